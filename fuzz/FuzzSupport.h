#pragma once
// What the fuzz targets share.

#include "QorBasic.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

// Ends the run with a message naming the target when a property fails.
inline void FuzzCheck(bool ACondition, const char* ATarget, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "%s fuzz: %s\n", ATarget, AWhat);
        std::abort();
    }
}

// A file of the process's own in /tmp, ending in ASuffix, for targets that
// read through a file name; each call makes a new one.
inline std::string FuzzTempFile(const std::string& ASuffix)
{
    std::string name = "/tmp/tinkola-fuzz-XXXXXX" + ASuffix;
    const int fd = mkstemps(name.data(), static_cast<int>(ASuffix.size()));
    FuzzCheck(fd >= 0, "temporary file", "mkstemps");
    close(fd);
    return name;
}

inline void FuzzWriteFile(const std::string& APath, const std::string& ABytes)
{
    FILE* file = std::fopen(APath.c_str(), "wb");
    FuzzCheck(file != nullptr, "temporary file", "open");
    FuzzCheck(std::fwrite(ABytes.data(), 1, ABytes.size(), file) == ABytes.size(), "temporary file", "write");
    std::fclose(file);
}
