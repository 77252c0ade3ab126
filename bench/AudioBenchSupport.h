#pragma once
// Shared by the audio benchmarks: a folder of files made for one run, and the
// comparison of a reader with exiftool and mediainfo on that folder.

#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace audiobench {

using benchprocess::MedianSeconds;
using benchprocess::Run;

// Times exiftool and mediainfo on the whole folder (one process each) and
// prints the time per file of both beside AOursPerFile, with the ratios.
inline void ReportAgainstTools(const std::string& AFolder, double AOursPerFile, int AFiles)
{
    const double exiftool = MedianSeconds([&] { Run({"exiftool", "-fast", "-j", "-q", AFolder}); }, 3) / AFiles;
    const double mediainfo = MedianSeconds([&] { Run({"mediainfo", "--Output=JSON", AFolder}); }, 3) / AFiles;
    std::printf("Per file: ours %.1f us, exiftool %.1f us, mediainfo %.1f us; ratio to exiftool %.3f, to "
                "mediainfo %.3f (goal: below 1)\n",
                AOursPerFile * 1e6, exiftool * 1e6, mediainfo * 1e6, AOursPerFile / exiftool,
                AOursPerFile / mediainfo);
}

// A folder of its own for one run, in /dev/shm when it exists so that the disk
// does not enter the comparison; removed with the object.
struct TBenchFolder {
    std::filesystem::path root;
    std::filesystem::path files; // the folder the tools read

    explicit TBenchFolder(const std::string& AName)
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        root = base / (AName + "-" + std::to_string(getpid()));
        files = root / "files";
        std::filesystem::create_directories(files);
    }
    ~TBenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;
};

// The body of a comparing benchmark: makes the files, runs the registered
// benchmarks, then times AReadAll against the tools on the same folder.
inline int RunComparison(int argc, char** argv, const std::function<const TBenchFolder&()>& AFolder,
                         const std::function<size_t()>& AReadAll, int AFiles)
{
    try {
        AFolder(); // make the files before any timing
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        const double ours = MedianSeconds([&] { benchmark::DoNotOptimize(AReadAll()); }, 5) / AFiles;
        ReportAgainstTools(AFolder().files.string(), ours, AFiles);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace audiobench
