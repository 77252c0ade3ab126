#pragma once
// For fuzz targets whose readers take a file name: the input written to a file
// of a private folder, its extension picked by the first byte.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzinput {

inline void Check(bool ACondition, const char* ATarget, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "%s fuzz: %s\n", ATarget, AWhat);
        std::abort();
    }
}

// Writes all but the first byte to "<folder>/input.<extension>", the first byte
// choosing among AExtensions, and gives the path.
template <size_t N>
std::string WriteInput(const uint8_t* AData, size_t ASize, const char* const (&AExtensions)[N])
{
    static const std::string folder = [] {
        char name[] = "/tmp/tinkola-fuzz-XXXXXX";
        Check(mkdtemp(name) != nullptr, "input", "mkdtemp");
        return std::string(name);
    }();
    const std::string path = folder + "/input." + AExtensions[ASize == 0 ? 0 : AData[0] % N];
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "input", "fopen");
    if (ASize > 1)
        std::fwrite(AData + 1, 1, ASize - 1, file);
    std::fclose(file);
    return path;
}

} // namespace fuzzinput
