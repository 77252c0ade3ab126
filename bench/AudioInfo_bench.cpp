// TAudioInfo over 1,000 small files (FLAC, Vorbis, Opus, WMA, WavPack and MP3
// in turn) against TagLib reading the same values of the same files in the
// same process and run: duration, bit rate, sample rate, channels, title,
// artist and album. Before any timing both must agree on every file, and
// exiftool on one file of each format whose tags it reads. The figure that
// matters is the time per file and the ratio printed at the end (ours divided
// by TagLib's; goal at most 1). The files are made once by the encoders and
// copied; they live in /dev/shm when it exists, so the disk does not enter the
// comparison.

#include "AudioBenchSupport.h"
#include "QorAudioInfo.h"

#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using audiobench::Run;

namespace {

constexpr int kFiles = 1000;
constexpr double kGoal = 1.0;
const char* const kExtensions[] = {"flac", "ogg", "opus", "wma", "wv", "mp3"};

struct TFolder : benchprocess::TScratchFolder {
    std::vector<std::string> all;

    TFolder() : TScratchFolder("audioinfo-bench")
    {
        const std::string source = (root / "source.wav").string();
        Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", source, "synth", "1", "sine", "440"});
        const auto made = [&](const std::string& AExtension) { return (root / ("base." + AExtension)).string(); };
        Run({"flac", "-s", "-f", "-T", "TITLE=Title", "-T", "ARTIST=Artist", "-T", "ALBUM=Album", "-T", "TRACKNUMBER=3",
             source, "-o", made("flac")});
        Run({"oggenc", "-Q", "-b", "128", "-t", "Title", "-a", "Artist", "-l", "Album", "-N", "3", source, "-o",
             made("ogg")});
        Run({"opusenc", "--quiet", "--bitrate", "64", "--title", "Title", "--artist", "Artist", "--album", "Album",
             source, made("opus")});
        Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source, "-c:a", "wmav2", "-b:a", "128k",
             "-metadata", "title=Title", "-metadata", "artist=Artist", "-metadata", "album=Album", made("wma")});
        Run({"wavpack", "-q", "-y", "-w", "Artist=Artist", "-w", "Title=Title", "-w", "Album=Album", source, "-o",
             made("wv")});
        Run({"lame", "--quiet", "-b", "128", "--tt", "Title", "--ta", "Artist", "--tl", "Album", "--tn", "3",
             "--add-id3v2", source, made("mp3")});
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
    return size_t(ok) + info.Artist.size() + info.Title.size() + info.Album.size() + info.TrackNumber().size() +
        size_t(info.BitRate) + size_t(info.Duration) + size_t(info.SampleRate) + size_t(info.Channels);
}

size_t ReadOneWithTagLib(const std::string& AFile) { return audiobench::ReadWithTagLib(AFile).Sink(); }

size_t ReadAllWithTagLib()
{
    size_t sink = 0;
    for (const std::string& f : Folder().all)
        sink += ReadOneWithTagLib(f);
    return sink;
}

int ChannelCount(TAudioInfoChannels AChannels)
{
    return AChannels == aicMono ? 1 : AChannels == aicStereo ? 2 : AChannels == aicMultiChannel ? 3 : 0;
}

// How far ours may be from TagLib for each format, and why. Where the two
// define a value alike they must agree to the rounding; where a reader here
// defines it its own way, the check compares with TagLib's value of that
// meaning, or allows the difference that the definitions explain.
struct TFormatRule {
    const char* Extension;
    double DurationMs;   // the difference allowed
    double BitRateShare; // of TagLib's bit rate
};
const TFormatRule kRules[] = {
    {"flac", 1, 0.01},
    // Ours gives the nominal bit rate of the identification header, compared
    // with TagLib's bitrateNominal below.
    {"ogg", 1, 0.01},
    // Ours counts the encoder's pre-skip (312 samples) as ffprobe does; TagLib
    // drops it.
    {"opus", 10, 0.01},
    // Ours estimates the duration from the file size over the header's
    // maximum bit rate; TagLib takes the play duration less the preroll. On a
    // one-second file the header alone makes a fifth of the size.
    {"wma", 250, 0.01},
    // Both estimate the bit rate, ours without the tags, TagLib with them.
    {"wv", 1, 0.05},
    // Ours estimates the duration of a constant-rate file from its size,
    // TagLib counts the frames of the encoder's Info header (3% apart on one
    // second) and its bit rate includes the tags.
    {"mp3", 40, 0.05},
};

// Both readers on every file: the same texts and channels, the same sample
// rate (for Opus the input's, which TagLib keeps apart), the duration and bit
// rate within kRules. Then exiftool, the reference before TagLib, on the first
// file of each format whose tags it reads.
void CheckAgreement()
{
    using benchagreement::Agree;
    using benchagreement::AgreeNear;
    for (size_t i = 0; i < Folder().all.size(); ++i) {
        const std::string& f = Folder().all[i];
        const TFormatRule& rule = kRules[i % 6];
        TAudioInfo ours;
        ours.ReadFromFile(f);
        const audiobench::TTagLibValues tagLib = audiobench::ReadWithTagLib(f);
        Agree(f, "read", true, tagLib.Ok);
        Agree(f, "title", ours.Title, tagLib.Title);
        Agree(f, "artist", ours.Artist, tagLib.Artist);
        Agree(f, "album", ours.Album, tagLib.Album);
        int sampleRate = tagLib.SampleRate;
        int bitRate = tagLib.BitRate;
        if (std::string(rule.Extension) == "opus")
            sampleRate = TagLib::Ogg::Opus::File(f.c_str()).audioProperties()->inputSampleRate();
        if (std::string(rule.Extension) == "ogg")
            bitRate = TagLib::Ogg::Vorbis::File(f.c_str()).audioProperties()->bitrateNominal() / 1000;
        Agree(f, "sample rate", ours.SampleRate, sampleRate);
        Agree(f, "channels", ChannelCount(ours.Channels), std::min(tagLib.Channels, 3));
        AgreeNear(f, "duration (ms)", ours.DurationExact * 1000, tagLib.LengthMs, rule.DurationMs);
        AgreeNear(f, "bit rate (kbit/s)", ours.BitRate, bitRate, std::max(1.0, rule.BitRateShare * bitRate));
    }
    // exiftool names the tags of WMA its own way and reads no WavPack tags.
    const std::vector<std::string> firsts = {Folder().all[0], Folder().all[1], Folder().all[2], Folder().all[3],
                                             Folder().all[5]};
    const auto exiftool = benchagreement::ExiftoolValues(firsts, {"Title", "Artist", "Album", "Author", "AlbumTitle"});
    for (const std::string& f : firsts) {
        TAudioInfo ours;
        ours.ReadFromFile(f);
        const QJsonObject& values = exiftool.at(f);
        const bool wma = fs::path(f).extension() == ".wma";
        Agree(f, "exiftool title", ours.Title, values.value("Title").toString().toStdString());
        Agree(f, "exiftool artist", ours.Artist, values.value(wma ? "Author" : "Artist").toString().toStdString());
        Agree(f, "exiftool album", ours.Album, values.value(wma ? "AlbumTitle" : "Album").toString().toStdString());
    }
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

// TagLib on the same files, format by format, beside ours above.
void BM_TagLibByFormat(benchmark::State& AState)
{
    const std::vector<std::string>& files = Folder().all;
    const size_t format = size_t(AState.range(0));
    size_t i = 0;
    for (auto _ : AState) {
        benchmark::DoNotOptimize(ReadOneWithTagLib(files[format + 6 * (i++ % (kFiles / 6))]));
    }
    static const char* const kNames[] = {"FLAC", "Vorbis", "Opus", "WMA", "WavPack", "MP3"};
    AState.SetLabel(kNames[format]);
}
BENCHMARK(BM_TagLibByFormat)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return audiobench::RunComparison(
        argc, argv, [] { Folder(); }, CheckAgreement, ReadAll, ReadAllWithTagLib, kFiles, kGoal);
}
