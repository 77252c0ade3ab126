// Reading every value of the MPEG, APE tag and WAV readers from 1,000 small
// files (MP3 with both ID3 tags, WAV, APE-tagged WavPack) against TagLib
// reading the same values of the same files in the same process and run (its
// stream values only where ours reads them: MP3 and WAV). Before any timing
// both must agree on every file, and exiftool on the first MP3 and WAV. The
// figure that matters is the time per file and the ratio printed at the end
// (ours divided by TagLib's; goal at most 1). The files are made once by sox,
// lame and wavpack and copied; they live in /dev/shm when it exists, so the
// disk does not enter the comparison.

#include "QorAudioInfoAPE.h"
#include "QorAudioInfoMP3.h"
#include "QorAudioInfoWAV.h"

#include "AudioBenchSupport.h"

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

using benchprocess::Run;

namespace {

constexpr int kFiles = 1000;
constexpr double kGoal = 1.0;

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

size_t ReadAllWithTagLib()
{
    TFolder& folder = Folder();
    size_t sink = 0;
    for (const std::string& f : folder.mp3)
        sink += audiobench::ReadWithTagLib(f).Sink();
    for (const std::string& f : folder.wav)
        sink += audiobench::ReadWithTagLib(f).Sink();
    for (const std::string& f : folder.wv)
        sink += audiobench::ReadWithTagLib(f, false).Sink();
    return sink;
}

unsigned TrackNumber(const std::string& AText) { return unsigned(std::atoi(AText.c_str())); }

// Both readers on every file: the same texts (a WAV file's title comes from
// its name here, so only its stream values are compared), the duration within a
// millisecond and the bit rate within one kilobit per second (each rounds its
// own way), except for MP3: ours estimates the duration of a constant-rate
// file from the bytes after the encoder's Info frame, TagLib from the frame
// count in it, and TagLib's bit rate includes the tags. Then
// exiftool, the reference before TagLib, on the first MP3 and WAV (it reads no
// WavPack tags).
void CheckAgreement()
{
    using benchagreement::Agree;
    using benchagreement::AgreeNear;
    TFolder& folder = Folder();
    for (const std::string& f : folder.mp3) {
        TMetaFileStream stream(f);
        TID3v2Tag v2;
        v2.ReadFromStream(stream);
        stream.Seek(v2.Exists ? v2.Size : 0);
        TMpegInfo mpeg;
        mpeg.ReadFromStream(stream);
        const audiobench::TTagLibValues tagLib = audiobench::ReadWithTagLib(f);
        Agree(f, "title", v2.Title(), tagLib.Title);
        Agree(f, "artist", v2.Artist(), tagLib.Artist);
        Agree(f, "album", v2.Album(), tagLib.Album);
        Agree(f, "comment", v2.Comment(), tagLib.Comment);
        Agree(f, "genre", v2.Genre(), tagLib.Genre);
        Agree(f, "year", TrackNumber(v2.Year()), tagLib.Year);
        Agree(f, "track", TrackNumber(v2.Track()), tagLib.Track);
        Agree(f, "channels", mpeg.ChannelsOf() == aicMono ? 1 : 2, tagLib.Channels);
        AgreeNear(f, "duration (ms)", mpeg.Duration * 1000, tagLib.LengthMs, 40);
        AgreeNear(f, "bit rate (kbit/s)", mpeg.BitRate, tagLib.BitRate, 0.05 * tagLib.BitRate);
    }
    for (const std::string& f : folder.wav) {
        TWAVTag wav;
        wav.ReadFromFile(f);
        const audiobench::TTagLibValues tagLib = audiobench::ReadWithTagLib(f);
        Agree(f, "sample rate", wav.SampleRate, tagLib.SampleRate);
        Agree(f, "channels", wav.Channels() == aicMono ? 1 : 2, tagLib.Channels);
        AgreeNear(f, "duration (ms)", wav.Duration * 1000, tagLib.LengthMs, 1);
        AgreeNear(f, "bit rate (kbit/s)", wav.BitRate / 1000.0, tagLib.BitRate, 1);
    }
    for (const std::string& f : folder.wv) {
        TMetaFileStream stream(f);
        TAPEv2Tag ape;
        ape.ReadFromStream(stream);
        const audiobench::TTagLibValues tagLib = audiobench::ReadWithTagLib(f, false);
        Agree(f, "title", ape.Title, tagLib.Title);
        Agree(f, "artist", ape.Artist, tagLib.Artist);
        Agree(f, "track", TrackNumber(ape.Track), tagLib.Track);
    }
    const std::string& mp3 = folder.mp3.front();
    const std::string& wav = folder.wav.front();
    const auto exiftool = benchagreement::ExiftoolValues({mp3, wav}, {"Title", "Artist", "Duration"});
    TMetaFileStream stream(mp3);
    TID3v2Tag v2;
    v2.ReadFromStream(stream);
    Agree(mp3, "exiftool title", v2.Title(), exiftool.at(mp3).value("Title").toString().toStdString());
    Agree(mp3, "exiftool artist", v2.Artist(), exiftool.at(mp3).value("Artist").toString().toStdString());
    TWAVTag wavTag;
    wavTag.ReadFromFile(wav);
    benchagreement::AgreeNear(wav, "exiftool duration (s)", wavTag.Duration,
                              exiftool.at(wav).value("Duration").toDouble(), 0.001);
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
    return audiobench::RunComparison(
        argc, argv, [] { Folder(); }, CheckAgreement, ReadAll, ReadAllWithTagLib, kFiles, kGoal);
}
