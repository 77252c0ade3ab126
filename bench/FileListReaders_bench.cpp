// The file list's background readers, end to end, against outside programs in
// the same run:
// - checksum columns MD5, SHA1, SHA256 and CRC32B over a generated tree of
//   2,000 files (about 500 MiB), from AddFolder until the list reports that
//   reading is done, against rhash -r with the same algorithms on the same
//   folder. Goal: ratio at most 1.5;
// - UI latency: a 10 ms timer on the UI thread while all eight kinds read a
//   generated media corpus (sox, lame, ImageMagick, ffmpeg, ghostscript and
//   text files), its 99th percentile and maximum delay against the same timer
//   idle. Goal: 99th percentile within 20 ms of idle, maximum under 100 ms;
// - the audio, video, image and document columns over 1,000 of those media
//   files against the libraries the media benchmarks compare with, in
//   process: TagLib (MP3 duration), libavformat (MP4 width from the headers),
//   QImageReader (PNG size) and poppler-cpp (PDF pages), one thread per kind
//   as our readers have, after the same walk of the folder. Goal: ratio at
//   most 1.
// Files live in /dev/shm when it exists, so the disk does not enter the figures.

#include "FileListViewReaderOwner.h"
#include "FileListViewReaders.h"

#include "BenchAgreement.h"
#include "BenchProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <poppler/cpp/poppler-document.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using benchprocess::MedianSeconds;
using benchprocess::Run;
using C = TFileListViewColumnType;

namespace {

constexpr int kCheckSumFiles = 2000;
constexpr int kMediaCopies = 200; // of each of the five media kinds: 1,000 files

struct TFolders {
    benchprocess::TScratchFolder scratch{"tk-filelist-readers"};
    fs::path sums = scratch.root / "sums";
    fs::path media = scratch.root / "media";
};

TFolders& Folders()
{
    static TFolders folders;
    return folders;
}

void MakeCheckSumTree(const fs::path& AFolder)
{
    // Sizes from 0 to 512 KiB, 256 KiB on average: about 500 MiB.
    std::vector<char> bytes(512 * 1024 + 1);
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525U + 1013904223U;
        c = static_cast<char>(state >> 24);
    }
    for (int i = 0; i < kCheckSumFiles; ++i) {
        const fs::path folder = AFolder / ("d" + std::to_string(i % 20));
        fs::create_directories(folder);
        const size_t size = (static_cast<size_t>(i) * 7919) % bytes.size();
        std::ofstream(folder / ("f" + std::to_string(i) + ".bin"), std::ios::binary)
            .write(bytes.data() + (i % 97), static_cast<std::streamsize>(std::min(size, bytes.size() - 97)));
    }
}

void MakeMediaCorpus(const fs::path& AFolder)
{
    const fs::path sources = AFolder.parent_path() / "sources";
    fs::create_directories(sources);
    fs::create_directories(AFolder);
    const auto at = [&](const char* AName) { return (sources / AName).string(); };
    Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", at("tone.wav"), "synth", "3", "sine", "440"});
    Run({"lame", "--quiet", "--tt", "Tone", "--ta", "Vendaro Media", at("tone.wav"), at("tone.mp3")});
    Run({"convert", "-size", "640x480", "gradient:red-blue", at("picture.png")});
    Run({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2",
         "-pix_fmt", "yuv420p", at("clip.mp4")});
    Run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", at("pages.pdf"), "-c",
         "showpage showpage showpage"});
    std::ofstream(at("notes.txt")) << "Plain words on a line.\nAnother line of text.\n";
    const char* names[] = {"tone.mp3", "picture.png", "clip.mp4", "pages.pdf", "notes.txt"};
    for (int i = 0; i < kMediaCopies; ++i) {
        const fs::path folder = AFolder / ("d" + std::to_string(i % 10));
        fs::create_directories(folder);
        for (const char* name : names)
            fs::copy_file(sources / name, folder / (std::to_string(i) + "-" + name));
    }
}

// Adds the folder and waits, delivering hand-overs, until reading is done.
void ReadFolder(const fs::path& AFolder, const std::initializer_list<C>& AColumns, bool AAllKinds)
{
    TFileListViewStore store;
    TFileListViewQueueInvoker invoker;
    TFileListViewReaders readers(store, invoker);
    bool done = false;
    store.OnReadingOutDone = [&] { done = true; };
    store.SetShownColumnKindsOf(AColumns);
    readers.SetReadOutFromColumns();
    if (AAllKinds) {
        store.SetReadOutTextInfo(true);
        store.SetReadOutAttributes(true);
        store.SetReadOutVolumeInfo(true);
    }
    store.AddFolder(AFolder.string());
    while (!done)
        invoker.WaitAndDeliver(50);
}

void CheckSumColumns()
{
    ReadFolder(Folders().sums, {C::flvColName, C::flvColCheckSumMD5, C::flvColCheckSumSHA1,
                                C::flvColCheckSumSHA2_256, C::flvColCheckSumCRC32B},
               false);
}

void MediaColumns()
{
    ReadFolder(Folders().media, {C::flvColName, C::flvColAudioDuration, C::flvColVideoWidth, C::flvColImageWidth,
                                 C::flvColDocumentPageCount},
               false);
}

void BM_CheckSumColumns(benchmark::State& AState)
{
    for (auto _ : AState)
        CheckSumColumns();
}
BENCHMARK(BM_CheckSumColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MediaColumns(benchmark::State& AState)
{
    for (auto _ : AState)
        MediaColumns();
    AState.SetItemsProcessed(AState.iterations() * kMediaCopies * 5);
}
BENCHMARK(BM_MediaColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference for the media columns: the folder walked, then per kind one
// thread reading its files with the library a developer would pick, asked for
// the value the column shows.
size_t ReadAudioWithTagLib(const std::vector<std::string>& AFiles)
{
    size_t sink = 0;
    for (const std::string& file : AFiles) {
        const TagLib::FileRef ref(file.c_str(), true);
        if (!ref.isNull() && ref.audioProperties())
            sink += size_t(ref.audioProperties()->lengthInMilliseconds());
    }
    return sink;
}

// The stream headers only: MP4 keeps width and height in its header, so no
// frame is read or decoded.
size_t ReadVideosWithAVFormat(const std::vector<std::string>& AFiles)
{
    size_t sink = 0;
    for (const std::string& file : AFiles) {
        AVFormatContext* context = nullptr;
        if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) != 0)
            continue;
        const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0)
            sink += size_t(context->streams[index]->codecpar->width);
        avformat_close_input(&context);
    }
    return sink;
}

size_t ReadImagesWithQt(const std::vector<std::string>& AFiles)
{
    size_t sink = 0;
    for (const std::string& file : AFiles)
        sink += size_t(QImageReader(QString::fromStdString(file)).size().width());
    return sink;
}

size_t ReadDocumentsWithPoppler(const std::vector<std::string>& AFiles)
{
    size_t sink = 0;
    for (const std::string& file : AFiles) {
        const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(file));
        if (document)
            sink += size_t(document->pages());
    }
    return sink;
}

size_t MediaWithLibraries()
{
    std::vector<std::string> audio, video, image, document;
    for (const auto& entry : fs::recursive_directory_iterator(Folders().media)) {
        if (!entry.is_regular_file())
            continue;
        const std::string extension = entry.path().extension().string();
        std::vector<std::string>* kind = extension == ".mp3"   ? &audio
                                         : extension == ".mp4" ? &video
                                         : extension == ".png" ? &image
                                         : extension == ".pdf" ? &document
                                                               : nullptr;
        if (kind)
            kind->push_back(entry.path().string());
    }
    size_t sinks[4] = {};
    {
        std::jthread a([&] { sinks[0] = ReadAudioWithTagLib(audio); });
        std::jthread v([&] { sinks[1] = ReadVideosWithAVFormat(video); });
        std::jthread i([&] { sinks[2] = ReadImagesWithQt(image); });
        std::jthread d([&] { sinks[3] = ReadDocumentsWithPoppler(document); });
    }
    if (sinks[0] == 0 || sinks[1] == 0 || sinks[2] == 0 || sinks[3] == 0)
        throw std::runtime_error("a reference library read nothing from the media corpus");
    return sinks[0] + sinks[1] + sinks[2] + sinks[3];
}

struct TDelays {
    double P99 = 0, Max = 0;
    size_t Ticks = 0;
};

// Delays of a 10 ms timer past its due time while AWork's condition holds.
TDelays MeasureTimer(const std::function<bool()>& AKeepGoing)
{
    std::vector<double> delays;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        delays.push_back(std::max(0.0, (static_cast<double>(now - last) / 1e6) - 10.0));
        last = now;
    });
    timer.start(10);
    while (AKeepGoing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    timer.stop();
    TDelays result;
    result.Ticks = delays.size();
    if (delays.empty())
        return result;
    std::sort(delays.begin(), delays.end());
    result.P99 = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
    result.Max = delays.back();
    return result;
}

void UiLatency()
{
    QElapsedTimer idleClock;
    idleClock.start();
    const TDelays idle = MeasureTimer([&] { return idleClock.elapsed() < 3000; });

    TFileListViewStore store;
    TFileListViewReaderOwner owner(store);
    bool done = false;
    store.OnReadingOutDone = [&] { done = true; };
    store.SetShownColumnKindsOf({C::flvColName, C::flvColAudioDuration, C::flvColVideoWidth, C::flvColImageWidth,
                                 C::flvColTextLineCount, C::flvColDocumentPageCount, C::flvColAttributeRating,
                                 C::flvColCheckSumSHA1, C::flvColVolumeName});
    owner.Readers().SetReadOutFromColumns();
    // Both folders, so the checksum run has the large files to chew on too.
    store.AddFolder(Folders().media.string());
    store.AddFolder(Folders().sums.string());
    QElapsedTimer busyClock;
    busyClock.start();
    const TDelays busy = MeasureTimer([&] { return !done; });
    std::printf("UI latency, 10 ms timer: idle p99 %.2f ms, max %.2f ms (%zu ticks); while all eight kinds read "
                "%zu files for %.1f s: p99 %.2f ms, max %.2f ms (%zu ticks) (goal: p99 within 20 ms of idle, max "
                "under 100 ms)\n",
                idle.P99, idle.Max, idle.Ticks, store.Items.size(), busyClock.elapsed() / 1000.0, busy.P99,
                busy.Max, busy.Ticks);
}

void Report()
{
    const double ours = MedianSeconds(CheckSumColumns, 3);
    const std::string sums = Folders().sums.string();
    const double rhash = MedianSeconds([&] { Run({"rhash", "-r", "--md5", "--sha1", "--sha256", "--crc32", sums}); }, 3);
    std::printf("Checksum columns MD5, SHA1, SHA256, CRC32B over %d files (about 500 MiB): ours %.0f ms, rhash -r "
                "%.0f ms; ratio %.2f (goal: at most 1.5)\n",
                kCheckSumFiles, ours * 1e3, rhash * 1e3, ours / rhash);

    // Ours and the libraries take turns, so that a change of the load falls on both.
    const auto [media, libraries] = benchagreement::PairedMedians(
        MediaColumns, [] { benchmark::DoNotOptimize(MediaWithLibraries()); }, 5);
    std::printf("Audio, video, image and document columns over %d media files: ours %.0f ms, TagLib + "
                "libavformat + QImageReader + poppler-cpp (a thread per kind) %.0f ms; ratio %.2f (goal: at most 1)\n",
                kMediaCopies * 5, media * 1e3, libraries * 1e3, media / libraries);

    UiLatency();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // QImageReader finds its format plugins through it
    av_log_set_level(AV_LOG_QUIET);
    return benchprocess::RunComparison(
        argc, argv,
        [] {
            MakeCheckSumTree(Folders().sums);
            MakeMediaCorpus(Folders().media);
        },
        Report);
}
