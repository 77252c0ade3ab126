// Reading every value of the MPEG, APE tag and WAV readers from 1,000 small
// files (MP3 with both ID3 tags, WAV, APE-tagged WavPack), against exiftool
// and mediainfo reading the same folder in the same run, one process each for
// all files. The figure that matters is the time per file and the two ratios
// printed at the end (ours divided by theirs; the goal is below 1 against
// exiftool). The files are made once by sox, lame and wavpack and copied; they
// live in /dev/shm when it exists, so the disk does not enter the comparison.

#include "QorAudioInfoAPE.h"
#include "QorAudioInfoMP3.h"
#include "QorAudioInfoWAV.h"

#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

using benchprocess::MedianSeconds;
using benchprocess::Run;

namespace {

constexpr int kFiles = 1000;

struct TFolder : benchprocess::TScratchFolder {
    std::vector<std::string> mp3, wav, wv;

    TFolder() : TScratchFolder("audiotags-bench")
    {
        const std::string source = (root / "source.wav").string();
        const std::string mp3Base = (root / "base.mp3").string();
        const std::string wvBase = (root / "base.wv").string();
        Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "1", "sine", "440"});
        Run({"lame", "--quiet", "-b",   "128",  "--tt", "Title", "--ta",    "Artist",      "--tl", "Album", "--ty",
             "2001", "--tn",    "3/12", "--tg", "Rock", "--tc",  "Comment", "--add-id3v2", source, mp3Base});
        Run({"wavpack", "-q", "-y", "-w", "Artist=A", "-w", "Title=T", "-w", "Track=3", source, "-o", wvBase});
        for (int i = 0; i < kFiles; ++i) {
            const std::string stem = (files / ("Artist " + std::to_string(i) + " - Song")).string();
            switch (i % 3) {
            case 0:
                fs::copy_file(mp3Base, stem + ".mp3");
                mp3.push_back(stem + ".mp3");
                break;
            case 1:
                fs::copy_file(source, stem + ".wav");
                wav.push_back(stem + ".wav");
                break;
            default:
                fs::copy_file(wvBase, stem + ".wv");
                wv.push_back(stem + ".wv");
            }
        }
    }
};

TFolder& Folder()
{
    static TFolder folder;
    return folder;
}

// Every value the readers offer, as the audio information collects them.
size_t ReadMp3(const std::string& AFile)
{
    TMetaFileStream stream(AFile);
    TID3v2Tag v2;
    v2.ReadFromStream(stream);
    size_t sink = v2.Artist().size() + v2.Title().size() + v2.Album().size() + v2.Year().size() + v2.Genre().size() +
        v2.Track().size() + v2.DiscNumber().size() + v2.Comment().size();
    TID3v1Tag v1;
    v1.ReadFromStream(stream);
    sink += v1.Title.size() + v1.GenreText().size() + v1.TrackText().size();
    stream.Seek(v2.Exists ? v2.Size : 0);
    TMpegInfo mpeg;
    mpeg.ReadFromStream(stream);
    return sink + mpeg.BitRate + size_t(mpeg.Duration) + size_t(mpeg.ChannelsOf());
}

size_t ReadWav(const std::string& AFile)
{
    TWAVTag wav;
    wav.ReadFromFile(AFile);
    return wav.Title.size() + size_t(wav.BitRate) + size_t(wav.Duration) + size_t(wav.Channels());
}

size_t ReadWv(const std::string& AFile)
{
    TMetaFileStream stream(AFile);
    TAPEv2Tag ape;
    ape.ReadFromStream(stream);
    return ape.Artist.size() + ape.Title.size() + ape.Track.size() + ape.Comment.size() + size_t(ape.FrameCount());
}

size_t ReadAll()
{
    TFolder& folder = Folder();
    size_t sink = 0;
    for (const std::string& f : folder.mp3)
        sink += ReadMp3(f);
    for (const std::string& f : folder.wav)
        sink += ReadWav(f);
    for (const std::string& f : folder.wv)
        sink += ReadWv(f);
    return sink;
}

void BM_ReadAllFiles(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadAll());
    AState.SetItemsProcessed(AState.iterations() * kFiles);
}
BENCHMARK(BM_ReadAllFiles)->Unit(benchmark::kMillisecond);

void BM_ReadMp3(benchmark::State& AState)
{
    const std::vector<std::string>& files = Folder().mp3;
    size_t i = 0;
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadMp3(files[i++ % files.size()]));
}
BENCHMARK(BM_ReadMp3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprocess::RunComparison(
        argc, argv, [] { Folder(); },
        [] {
            const std::string folder = Folder().files.string();
            const double ours = MedianSeconds([] { benchmark::DoNotOptimize(ReadAll()); }, 5) / kFiles;
            const double exiftool = MedianSeconds([&] { Run({"exiftool", "-fast", "-j", "-q", folder}); }, 3) / kFiles;
            const double mediainfo = MedianSeconds([&] { Run({"mediainfo", "--Output=JSON", folder}); }, 3) / kFiles;
            std::printf("Per file: ours %.1f us, exiftool %.1f us, mediainfo %.1f us; ratio to exiftool %.3f, to "
                        "mediainfo %.3f (goal: below 1)\n",
                        ours * 1e6, exiftool * 1e6, mediainfo * 1e6, ours / exiftool, ours / mediainfo);
        });
}
