#pragma once
// A generated tree of 100,000 files in 1,000 folders (10 top folders of 100
// sub-folders, 100 files each; every seventh file holds a line of text), made
// once in the temporary folder and removed at exit. The file-finding and
// file-list benchmarks read it.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchtree {

constexpr int kTopFolders = 10;
constexpr int kSubFolders = 100; // per top folder: 1,000 folders with files
constexpr int kFilesPerFolder = 100;

class TBenchTree {
public:
    // File f of a folder is named AStem + f + "." + AExtensions[f % 5].
    TBenchTree(const char* APrefix, const std::string& AStem, const std::array<const char*, 5>& AExtensions)
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / (std::string(APrefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = pattern;
        for (int t = 0; t < kTopFolders; ++t) {
            for (int s = 0; s < kSubFolders; ++s) {
                const fs::path folder = fs::path(root) / ("top" + std::to_string(t)) / ("sub" + std::to_string(s));
                fs::create_directories(folder);
                for (int f = 0; f < kFilesPerFolder; ++f) {
                    const std::string name = AStem + std::to_string(f) + "." + AExtensions[f % 5];
                    const int fd = open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
                    if (fd >= 0) {
                        if (f % 7 == 0)
                            (void)!write(fd, "some text\n", 10);
                        close(fd);
                    }
                }
            }
        }
    }
    ~TBenchTree()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TBenchTree(const TBenchTree&) = delete;
    TBenchTree& operator=(const TBenchTree&) = delete;

    std::string root;
};

} // namespace benchtree
