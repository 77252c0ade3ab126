#pragma once
// The reference of the adding benchmarks: an fts(3) walk in the same process
// that keeps, for every file, what the list keeps of it at least (the path,
// the size and the modification time), in fts's faster form (it changes into
// each folder). And the fresh-process rows: the first add in a new process
// pays for memory the process has never used, which warmed-up rows hide, so
// the program runs itself again for one timed step (ours or the reference)
// and reads the seconds it prints.

#include <fts.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace benchadd {

struct TWalkedFile {
    std::string Path;
    int64_t Size = 0;
    timespec Modified{};
};

// The files below ARoot as the reference keeps them.
inline std::vector<TWalkedFile> FtsWalk(const std::string& ARoot)
{
    std::string root = ARoot;
    char* roots[] = {root.data(), nullptr};
    std::vector<TWalkedFile> files;
    FTS* fts = fts_open(roots, FTS_PHYSICAL, nullptr);
    if (!fts)
        return files;
    while (FTSENT* e = fts_read(fts))
        if (e->fts_info == FTS_F)
            files.push_back({std::string(e->fts_path, e->fts_pathlen), static_cast<int64_t>(e->fts_statp->st_size),
                             e->fts_statp->st_mtim});
    fts_close(fts);
    return files;
}

inline double Seconds(const std::function<void()>& AWork)
{
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The seconds a fresh run of this program prints for "AFlag ARoot"; the
// program answers such a call with FreshStep.
inline double FreshProcessSeconds(const char* AFlag, const std::string& ARoot)
{
    const std::string command = "'/proc/" + std::to_string(getpid()) + "/exe' " + AFlag + " '" + ARoot + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double seconds = 0;
    if (std::fscanf(pipe, "%lf", &seconds) != 1)
        seconds = 0;
    pclose(pipe);
    return seconds;
}

// In the fresh process: times one step and prints its seconds; true when
// the arguments asked for it (the program then ends).
inline bool FreshStep(int argc, char** argv, const char* AFlag, const std::function<void(const std::string&)>& AStep)
{
    if (argc < 3 || std::strcmp(argv[1], AFlag) != 0)
        return false;
    const std::string root = argv[2];
    std::printf("%.6f\n", Seconds([&] { AStep(root); }));
    return true;
}

} // namespace benchadd
