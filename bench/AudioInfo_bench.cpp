// TAudioInfo over 1,000 small files (FLAC, Vorbis, Opus, WMA, WavPack and MP3
// in turn), against exiftool and mediainfo reading the same folder in the same
// run, one process each for all files. The figures that matter are the time
// per file and the two ratios printed at the end (ours divided by theirs; the
// goal is below 1 against exiftool). The files are made once by the encoders
// and copied; they live in /dev/shm when it exists, so the disk does not enter
// the comparison.

#include "AudioBenchSupport.h"
#include "QorAudioInfo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using audiobench::MedianSeconds;
using audiobench::Run;

namespace {

constexpr int kFiles = 1000;

struct TFolder : audiobench::TBenchFolder {
    std::vector<std::string> all;

    TFolder() : TBenchFolder("audioinfo-bench")
    {
        const std::string source = (root / "source.wav").string();
        Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "1", "sine", "440"});
        const auto made = [&](const std::string& AExtension) { return (root / ("base." + AExtension)).string(); };
        Run({"flac", "-s", "-f", "-T", "TITLE=Title", "-T", "ARTIST=Artist", "-T", "TRACKNUMBER=3", source, "-o",
             made("flac")});
        Run({"oggenc", "-Q", "-b", "128", "-t", "Title", "-a", "Artist", "-N", "3", source, "-o", made("ogg")});
        Run({"opusenc", "--quiet", "--bitrate", "64", "--title", "Title", "--artist", "Artist", source, made("opus")});
        Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source, "-c:a", "wmav2", "-b:a", "128k",
             "-metadata", "title=Title", "-metadata", "artist=Artist", made("wma")});
        Run({"wavpack", "-q", "-y", "-w", "Artist=Artist", "-w", "Title=Title", source, "-o", made("wv")});
        Run({"lame", "--quiet", "-b", "128", "--tt", "Title", "--ta", "Artist", "--tn", "3", "--add-id3v2", source,
             made("mp3")});
        static const char* const kExtensions[] = {"flac", "ogg", "opus", "wma", "wv", "mp3"};
        for (int i = 0; i < kFiles; ++i) {
            const char* extension = kExtensions[i % 6];
            const std::string name = (files / ("Artist " + std::to_string(i) + " - Song." + extension)).string();
            fs::copy_file(made(extension), name);
            all.push_back(name);
        }
    }
};

TFolder& Folder()
{
    static TFolder folder;
    return folder;
}

size_t ReadOne(const std::string& AFile)
{
    TAudioInfo info;
    info.RemoveLineBreaks = true;
    const bool ok = info.ReadFromFile(AFile);
    return size_t(ok) + info.Artist.size() + info.Title.size() + info.TrackNumber().size() + size_t(info.BitRate) +
           size_t(info.Duration) + size_t(info.SampleRate) + size_t(info.Channels);
}

size_t ReadAll()
{
    size_t sink = 0;
    for (const std::string& f : Folder().all)
        sink += ReadOne(f);
    return sink;
}

void BM_AudioInfoAllFiles(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadAll());
    AState.SetItemsProcessed(AState.iterations() * kFiles);
}
BENCHMARK(BM_AudioInfoAllFiles)->Unit(benchmark::kMillisecond);

void BM_AudioInfoByFormat(benchmark::State& AState)
{
    const std::vector<std::string>& files = Folder().all;
    const size_t format = size_t(AState.range(0));
    size_t i = 0;
    for (auto _ : AState) {
        benchmark::DoNotOptimize(ReadOne(files[format + 6 * (i++ % (kFiles / 6))]));
    }
    static const char* const kNames[] = {"FLAC", "Vorbis", "Opus", "WMA", "WavPack", "MP3"};
    AState.SetLabel(kNames[format]);
}
BENCHMARK(BM_AudioInfoByFormat)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return audiobench::RunComparison(
        argc, argv, []() -> const audiobench::TBenchFolder& { return Folder(); }, ReadAll, kFiles);
}
