// Reading the image values of 1,000 generated images (JPEG, PNG, GIF, TIFF,
// BMP) and the video values of 1,000 small videos (MP4, AVI, FLV), each kind
// against the in-process reader a developer would pick for the same values:
// - JPEG: libjpeg-turbo in process (jpeg_create_decompress, jpeg_stdio_src over
//   the opened file, jpeg_read_header) asked for the width and height;
// - images other than JPEG: Qt's QImageReader asked for the size (width and
//   height);
// - videos: libavformat reading the headers only (avformat_open_input) where
//   the container has them (MP4, AVI); FLV announces its streams only with
//   their packets, so there avformat_find_stream_info reads the first ones;
//   asked for the width, height, duration and frame rate of the best video
//   stream.
// Before any timing ours and the reference must agree on every file, and
// exiftool on one file of each format. The figures that matter are the times
// per file and the ratios printed at the end (ours divided by the reference's;
// goal at most 1). The files are made once by ImageMagick and ffmpeg and
// copied; they live in /dev/shm when it exists, so the disk does not enter
// the comparison.

#include "QorImageInfo.h"
#include "QorVideoInfo.h"

#include "BenchProcess.h"
#include "tests/metadata/HostileFiles.h"

#include "BenchAgreement.h"

#include <QCoreApplication>
#include <QImageReader>
#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

extern "C" {
#include <jpeglib.h>
}

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using benchprocess::Run;

namespace {

constexpr int kFiles = 1000;

struct TFolders {
    fs::path root, images, videos;
    std::vector<std::string> imageFiles, videoFiles;
    std::vector<std::string> jpegImages;
    std::vector<std::string> otherImages; // the images other than JPEG

    TFolders()
    {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        root = base / ("imagevideo-bench-" + std::to_string(getpid()));
        images = root / "images";
        videos = root / "videos";
        fs::create_directories(images);
        fs::create_directories(videos);

        std::vector<std::string> imageBases;
        for (const char* target : {"a.jpg", "a.png", "a.gif", "a.tif", "a.bmp"}) {
            const std::string path = (root / target).string();
            Run({"convert", "-size", "640x480", "gradient:red-blue", "-density", "96", "-units", "PixelsPerInch",
                 path});
            imageBases.push_back(path);
        }
        std::vector<std::string> videoBases;
        for (const char* target : {"a.mp4", "a.avi", "a.flv"}) {
            const std::string path = (root / target).string();
            const std::string extension = fs::path(path).extension().string();
            const std::string codec = extension == ".mp4" ? "libx264" : extension == ".avi" ? "mpeg4" : "flv1";
            Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=25", "-t", "1", "-c:v",
                 codec, path});
            videoBases.push_back(path);
        }
        for (int i = 0; i < kFiles; ++i) {
            const std::string& image = imageBases[i % imageBases.size()];
            const fs::path imageCopy = images / ("image" + std::to_string(i) + fs::path(image).extension().string());
            fs::copy_file(image, imageCopy);
            imageFiles.push_back(imageCopy.string());
            (imageCopy.extension() == ".jpg" ? jpegImages : otherImages).push_back(imageCopy.string());
            const std::string& video = videoBases[i % videoBases.size()];
            const fs::path videoCopy = videos / ("video" + std::to_string(i) + fs::path(video).extension().string());
            fs::copy_file(video, videoCopy);
            videoFiles.push_back(videoCopy.string());
        }
    }
    ~TFolders()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
};

TFolders& Folders()
{
    static TFolders folders;
    return folders;
}

// The values the file list copies into its rows.
size_t ReadImages()
{
    size_t sink = 0;
    for (const std::string& file : Folders().imageFiles) {
        TImageInfo info(file);
        sink += size_t(info.Width) + size_t(info.Height) + size_t(info.ColorDepth) + size_t(info.ImageCount) +
            size_t(info.ResolutionHoriz) + size_t(info.AspectRatioFactor);
    }
    return sink;
}

size_t ReadVideos()
{
    size_t sink = 0;
    for (const std::string& file : Folders().videoFiles) {
        TVideoInfo info(file);
        sink += size_t(info.Width) + size_t(info.Height) + size_t(info.DurationExact) + size_t(info.FramesPerSecond) +
            size_t(info.AspectRatioFactor);
    }
    return sink;
}

// The width and height of the images other than JPEG: ours, and Qt's
// QImageReader, which reads as far as the size and stops.
size_t ReadOtherImages()
{
    size_t sink = 0;
    for (const std::string& file : Folders().otherImages) {
        TImageInfo info(file);
        sink += size_t(info.Width) + size_t(info.Height);
    }
    return sink;
}

QSize QtImageSize(const std::string& AFile)
{
    QImageReader reader(QString::fromStdString(AFile));
    return reader.size();
}

size_t ReadOtherImagesWithQt()
{
    size_t sink = 0;
    for (const std::string& file : Folders().otherImages) {
        const QSize size = QtImageSize(file);
        sink += size_t(size.width()) + size_t(size.height());
    }
    return sink;
}

// The width and height of the JPEG images: ours, and libjpeg-turbo's header
// read the way its manual shows it, with an error handler that returns instead
// of ending the process. Both open, read and close every file.
size_t ReadJPEGImages()
{
    size_t sink = 0;
    for (const std::string& file : Folders().jpegImages) {
        TImageInfo info(file);
        sink += size_t(info.Width) + size_t(info.Height);
    }
    return sink;
}

struct TJPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

QSize LibJPEGSize(const std::string& AFile)
{
    FILE* input = std::fopen(AFile.c_str(), "rb");
    if (!input)
        return {};
    jpeg_decompress_struct info;
    TJPEGError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr AInfo) {
        std::longjmp(reinterpret_cast<TJPEGError*>(AInfo->err)->back, 1);
    };
    QSize size;
    if (setjmp(error.back) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, input);
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
            size = QSize(int(info.image_width), int(info.image_height));
    }
    jpeg_destroy_decompress(&info);
    std::fclose(input);
    return size;
}

size_t ReadJPEGImagesWithLibJPEG()
{
    size_t sink = 0;
    for (const std::string& file : Folders().jpegImages) {
        const QSize size = LibJPEGSize(file);
        sink += size_t(size.width()) + size_t(size.height());
    }
    return sink;
}

// libavformat's values of the best video stream of one file.
struct TAVValues {
    bool Ok = false;
    int Width = 0, Height = 0;
    double Duration = 0, FramesPerSecond = 0;
};

// Headers only where the container has them: MP4 and AVI list their streams
// with size, rate and length in their headers, so no frame is read. FLV
// announces its streams only with their packets and keeps the picture size in
// the frames: there avformat_find_stream_info has to read (and decode) the
// first ones.
TAVValues ReadWithAVFormat(const std::string& AFile)
{
    TAVValues values;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, AFile.c_str(), nullptr, nullptr) != 0)
        return values;
    if ((context->ctx_flags & AVFMTCTX_NOHEADER) && avformat_find_stream_info(context, nullptr) < 0) {
        avformat_close_input(&context);
        return values;
    }
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
        const AVStream* stream = context->streams[index];
        values.Ok = true;
        values.Width = stream->codecpar->width;
        values.Height = stream->codecpar->height;
        values.Duration = context->duration > 0 ? double(context->duration) / AV_TIME_BASE : 0;
        // Without reading the streams only the stream header may know it (AVI).
        if (values.Duration == 0 && stream->duration > 0)
            values.Duration = double(stream->duration) * av_q2d(stream->time_base);
        const AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
        values.FramesPerSecond = rate.den ? av_q2d(rate) : 0;
        if (values.FramesPerSecond == 0 && stream->time_base.num > 0)
            values.FramesPerSecond = av_q2d(av_inv_q(stream->time_base));
    }
    avformat_close_input(&context);
    return values;
}

size_t ReadVideosWithAVFormat()
{
    size_t sink = 0;
    for (const std::string& file : Folders().videoFiles) {
        const TAVValues values = ReadWithAVFormat(file);
        sink += size_t(values.Width) + size_t(values.Height) + size_t(values.Duration) + size_t(values.FramesPerSecond);
    }
    return sink;
}

// Ours and the reference on every file; the duration within 50 ms (the
// containers give it to the millisecond, libavformat sums it from the streams
// in its own way), the frame rate within 0.01. Then exiftool, the reference
// before these, on the first file of each format.
void CheckAgreement()
{
    using benchagreement::Agree;
    using benchagreement::AgreeNear;
    for (const std::string& file : Folders().jpegImages) {
        const TImageInfo ours(file);
        const QSize reference = LibJPEGSize(file);
        Agree(file, "width", ours.Width, reference.width());
        Agree(file, "height", ours.Height, reference.height());
    }
    for (const std::string& file : Folders().otherImages) {
        const TImageInfo ours(file);
        const QSize qt = QtImageSize(file);
        Agree(file, "width", ours.Width, qt.width());
        Agree(file, "height", ours.Height, qt.height());
    }
    for (const std::string& file : Folders().videoFiles) {
        const TVideoInfo ours(file);
        const TAVValues av = ReadWithAVFormat(file);
        Agree(file, "read", true, av.Ok);
        Agree(file, "width", ours.Width, av.Width);
        Agree(file, "height", ours.Height, av.Height);
        AgreeNear(file, "duration (s)", ours.DurationExact, av.Duration, 0.05);
        AgreeNear(file, "frames per second", ours.FramesPerSecond, av.FramesPerSecond, 0.01);
    }
    std::vector<std::string> firsts(Folders().imageFiles.begin(), Folders().imageFiles.begin() + 5);
    firsts.insert(firsts.end(), Folders().videoFiles.begin(), Folders().videoFiles.begin() + 3);
    const auto exiftool = benchagreement::ExiftoolValues(firsts, {"ImageWidth", "ImageHeight"});
    for (const std::string& file : firsts) {
        const bool video = fs::path(file).parent_path() == Folders().videos;
        const int width = video ? TVideoInfo(file).Width : TImageInfo(file).Width;
        const int height = video ? TVideoInfo(file).Height : TImageInfo(file).Height;
        Agree(file, "exiftool width", width, exiftool.at(file).value("ImageWidth").toInt());
        Agree(file, "exiftool height", height, exiftool.at(file).value("ImageHeight").toInt());
    }
}

void BM_ReadImages(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadImages());
    AState.SetItemsProcessed(AState.iterations() * kFiles);
}
BENCHMARK(BM_ReadImages)->Unit(benchmark::kMillisecond);

void BM_ReadVideos(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadVideos());
    AState.SetItemsProcessed(AState.iterations() * kFiles);
}
BENCHMARK(BM_ReadVideos)->Unit(benchmark::kMillisecond);

// A 786 KB TIFF of 65,535 sample-size entries, each claiming the whole file,
// read by name and, behind a JPEG name, by content. Goal: under 50 ms a read.
void BM_HostileTIFF(benchmark::State& AState)
{
    const fs::path path = Folders().root / (AState.range(0) ? "hostile.tif" : "hostile.jpg");
    std::ofstream(path, std::ios::binary) << hostile::SampleSizeTIFF(65535);
    for (auto _ : AState) {
        TImageInfo info(path.string());
        benchmark::DoNotOptimize(info.ColorDepth);
    }
    fs::remove(path);
}
BENCHMARK(BM_HostileTIFF)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// ARounds rounds in turn; a set read in a few milliseconds takes more of
// them, so that a round the scheduler cuts into does not set the median.
void Compare(const char* AKind, const char* AReference, size_t (*AOurs)(), size_t (*AReferenceRead)(), size_t AFiles,
             int ARounds = 7)
{
    const auto [ours, reference] = benchagreement::PairedMedians(
        [&] { benchmark::DoNotOptimize(AOurs()); }, [&] { benchmark::DoNotOptimize(AReferenceRead()); }, ARounds);
    benchagreement::Report(AKind, AReference, ours / double(AFiles), reference / double(AFiles), 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // QImageReader finds its format plugins through it
    try {
        av_log_set_level(AV_LOG_QUIET);
        Folders(); // make the files before any timing
        CheckAgreement();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        Compare("JPEG width and height", "libjpeg-turbo", ReadJPEGImages, ReadJPEGImagesWithLibJPEG,
                Folders().jpegImages.size(), 51);
        Compare("Images other than JPEG", "QImageReader", ReadOtherImages, ReadOtherImagesWithQt,
                Folders().otherImages.size());
        Compare("Videos", "libavformat", ReadVideos, ReadVideosWithAVFormat, Folders().videoFiles.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
