// Reading the image values of 1,000 generated images (JPEG, PNG, GIF, TIFF,
// BMP) and the video values of 1,000 small videos (MP4, AVI, FLV), against
// exiftool and mediainfo reading the same folders in the same run, one process
// each for all files. The figures that matter are the times per file and the
// ratios printed at the end (ours divided by theirs; the goal is below 1
// against exiftool). The files are made once by ImageMagick and ffmpeg and
// copied; they live in /dev/shm when it exists, so the disk does not enter
// the comparison.

#include "QorImageInfo.h"
#include "QorVideoInfo.h"

#include "BenchProcess.h"
#include "tests/metadata/HostileFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using benchprocess::MedianSeconds;
using benchprocess::Run;

namespace {

constexpr int kFiles = 1000;

struct TFolders {
    fs::path root, images, videos;
    std::vector<std::string> imageFiles, videoFiles;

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
            Run({"convert", "-size", "640x480", "gradient:red-blue", "-density", "96", "-units", "PixelsPerInch", path});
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

void Compare(const char* AKind, size_t (*ARead)(), const fs::path& AFolder)
{
    const std::string folder = AFolder.string();
    const double ours = MedianSeconds([&] { benchmark::DoNotOptimize(ARead()); }, 5) / kFiles;
    const double exiftool = MedianSeconds([&] { Run({"exiftool", "-fast", "-j", "-q", folder}); }, 3) / kFiles;
    const double mediainfo = MedianSeconds([&] { Run({"mediainfo", "--Output=JSON", folder}); }, 3) / kFiles;
    std::printf("%s per file: ours %.1f us, exiftool %.1f us, mediainfo %.1f us; ratio to exiftool %.4f, to "
                "mediainfo %.4f (goal: below 1 against exiftool)\n",
                AKind, ours * 1e6, exiftool * 1e6, mediainfo * 1e6, ours / exiftool, ours / mediainfo);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        Folders(); // make the files before any timing
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        Compare("Images", ReadImages, Folders().images);
        Compare("Videos", ReadVideos, Folders().videos);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
