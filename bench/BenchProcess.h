#pragma once
// What the benchmarks that compare against outside programs share: running a
// program without a shell, a scratch folder for generated files, the median
// time of a piece of work and the main of such a benchmark.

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

namespace benchprocess {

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

// Runs this program again with AArgs and gives what it printed, or nothing
// when it did not end with 0: a row measured in a fresh process.
inline bool RunSelf(const std::vector<std::string>& AArgs, std::string& AOutput)
{
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = AArgs;
    std::vector<char*> argv{self.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    AOutput.clear();
    if (rc == 0) {
        char buffer[256];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
            AOutput.append(buffer, static_cast<size_t>(n));
    }
    close(ends[0]);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// A folder below /dev/shm when it exists (so the disk does not enter the
// timing), else below the temporary folder, removed with the object. Generated
// files go to "files"; sources and other makings to the root.
struct TScratchFolder {
    explicit TScratchFolder(const std::string& APrefix)
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
        root = base / (APrefix + "-" + std::to_string(getpid()));
        files = root / "files";
        std::filesystem::create_directories(files);
    }
    ~TScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    std::filesystem::path root;
    std::filesystem::path files;
};

// The main of a comparison: APrepare makes the files before any timing, then
// the registered benchmarks run, then AReport times the outside programs and
// prints the figures. What raises is printed and gives 1.
template <typename Prepare, typename Report> int RunComparison(int argc, char** argv, Prepare APrepare, Report AReport)
{
    try {
        APrepare();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        AReport();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace benchprocess
