#pragma once
// Shared by the audio benchmarks: running the outside tools that make the
// files and that the readers are compared with, and a median of timed runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace audiobench {

// Runs a program with its output sent to /dev/null; raises when it fails.
inline void Run(const std::vector<std::string>& AArgs)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01 /* O_WRONLY */, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 01, 0);
    std::vector<char*> argv;
    for (const std::string& a : AArgs)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot run " + AArgs[0] + " (bash scripts/install-deps.sh installs it)");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(AArgs[0] + " failed");
}

inline double MedianSeconds(const std::function<void()>& AWork, int ARuns)
{
    std::vector<double> times;
    for (int i = 0; i < ARuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        AWork();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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
