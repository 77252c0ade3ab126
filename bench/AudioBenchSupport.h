#pragma once
// Shared by the audio benchmarks: TagLib reading what a developer would ask it
// for (the reference, in process), and the main that checks both read the
// same values before timing them.

#include "BenchAgreement.h"
#include "BenchProcess.h"

#include <benchmark/benchmark.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace audiobench {

using benchprocess::MedianSeconds;
using benchprocess::Run;

// TagLib's values of one file, read through FileRef as its documentation
// shows; the stream values only when AProperties (they cost a read of the
// stream headers, which TagLib skips otherwise).
struct TTagLibValues {
    bool Ok = false;
    std::string Title, Artist, Album, Comment, Genre;
    unsigned Year = 0, Track = 0;
    int LengthMs = 0, BitRate = 0, SampleRate = 0, Channels = 0;

    size_t Sink() const
    {
        return size_t(Ok) + Title.size() + Artist.size() + Album.size() + Comment.size() + Genre.size() + Year +
            Track + size_t(LengthMs) + size_t(BitRate) + size_t(SampleRate) + size_t(Channels);
    }
};

inline TTagLibValues ReadWithTagLib(const std::string& AFile, bool AProperties = true)
{
    TTagLibValues values;
    const TagLib::FileRef file(AFile.c_str(), AProperties);
    if (file.isNull())
        return values;
    values.Ok = true;
    if (const TagLib::Tag* tag = file.tag()) {
        values.Title = tag->title().to8Bit(true);
        values.Artist = tag->artist().to8Bit(true);
        values.Album = tag->album().to8Bit(true);
        values.Comment = tag->comment().to8Bit(true);
        values.Genre = tag->genre().to8Bit(true);
        values.Year = tag->year();
        values.Track = tag->track();
    }
    if (const TagLib::AudioProperties* properties = file.audioProperties()) {
        values.LengthMs = properties->lengthInMilliseconds();
        values.BitRate = properties->bitrate();
        values.SampleRate = properties->sampleRate();
        values.Channels = properties->channels();
    }
    return values;
}

// The body of a comparing benchmark: makes the files, checks that ours and
// TagLib read the same values (AAgree raises where they differ), runs the
// registered benchmarks, then times AReadAll against AReadAllWithTagLib on the
// same files, each in turn, and prints both per file with the ratio.
inline int RunComparison(int argc, char** argv, const std::function<void()>& AMakeFiles,
                         const std::function<void()>& AAgree, const std::function<size_t()>& AReadAll,
                         const std::function<size_t()>& AReadAllWithTagLib, int AFiles, double AGoal)
{
    try {
        AMakeFiles(); // before any timing
        AAgree();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        const auto [ours, tagLib] = benchagreement::PairedMedians(
            [&] { benchmark::DoNotOptimize(AReadAll()); }, [&] { benchmark::DoNotOptimize(AReadAllWithTagLib()); },
            7);
        benchagreement::Report("Audio", "TagLib", ours / AFiles, tagLib / AFiles, AGoal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace audiobench
