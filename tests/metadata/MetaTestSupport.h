#pragma once
// Shared by the metadata tests: fixtures made by outside tools, and the sweep
// of damaged copies every reader must survive.
//
// Tools run from an argument list (no shell). A tool that is not installed
// fails the test that needs it, it never skips: the tools are listed in
// scripts/packages/metadata.txt and CI installs them. A fixture is made once
// per key into a cache folder of the build tree and shared by every test
// process of the run (made under a temporary name and renamed, so parallel
// test processes never see half a file).

#include "TestSupport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace metatest {

struct TToolResult {
    int exitCode = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs AArgs[0] (searched on PATH) with the other arguments. Records a test
// failure and throws when the program is missing.
TToolResult RunTool(const std::vector<std::string>& AArgs);
// As RunTool, and records a failure (and throws) unless the exit code is 0.
std::string RunToolOK(const std::vector<std::string>& AArgs);
// Records a failure and throws unless every program is installed.
void RequireTools(const std::vector<std::string>& APrograms);

// The cached fixture AKey (a file name with its extension). On the first call
// of the run AMake is given a path to write it to; later calls give the cached
// file. AMake throws or fails the test when it cannot make it.
std::string CachedFixture(const std::string& AKey, const std::function<void(const std::string& APath)>& AMake);
// A fixture made by one tool run: "{out}" in AArgs stands for the output path
// and "{in:<key>}" for another cached fixture's path, which must exist already.
std::string ToolFixture(const std::string& AKey, const std::vector<std::string>& AArgs);

// Damaged copies of ABytes: the file cut at 20 lengths spread over its size
// (the first and last bytes densely), then 200 copies with one bit flipped at
// a position from a fixed seed. AVisit gets a short label and the copy.
void ForEachDamagedCopy(const std::string& ABytes,
                        const std::function<void(const std::string& ALabel, const std::string& ACopy)>& AVisit);
// The 20 cut lengths alone (all below the size, distinct, ascending).
std::vector<size_t> CutLengths(size_t ASize);

// Counts the heap allocations of the calling thread while it lives, through
// the global operator new of the metadata tests.
class TAllocationProbe {
public:
    TAllocationProbe();
    ~TAllocationProbe();
    TAllocationProbe(const TAllocationProbe&) = delete;
    TAllocationProbe& operator=(const TAllocationProbe&) = delete;
    size_t Largest() const; // the largest single request
    size_t Total() const;   // all requests together
};

// Runs ARead on every file single-threaded, then on eight threads at once
// (each thread all files, several rounds), and expects the same texts.
void ExpectSameOnThreads(const std::vector<std::string>& AFiles,
                         const std::function<std::string(const std::string& AFile)>& ARead);

// The value of a top-level "AKey": in the first object of a JSON text, as its
// raw text (a string without quotes and with \" \\ \/ \uXXXX undone); "" when
// absent. Enough for the flat objects exiftool and mediainfo print.
std::string JsonField(const std::string& AJson, const std::string& AKey);

// A reader object with ReadFromFile (the information readers), its result and
// the values it read.
template <typename TInfo> struct TInfoRead {
    bool ok = false;
    TInfo info;
};
template <typename TInfo> TInfoRead<TInfo> ReadInfo(const std::string& APath)
{
    TInfoRead<TInfo> read;
    read.ok = read.info.ReadFromFile(APath);
    return read;
}
// ABytes written to a temporary file named AName, then read.
template <typename TInfo> TInfoRead<TInfo> ReadInfoBytes(const std::string& ABytes, const std::string& AName)
{
    tktest::TempDir dir;
    const std::string path = dir.file(AName);
    tktest::WriteFileBytes(path, ABytes);
    return ReadInfo<TInfo>(path);
}

// Numbers as the bytes of a file.
std::string BE16(uint32_t AValue);
std::string BE32(uint32_t AValue);
std::string LE16(uint32_t AValue);
std::string LE32(uint32_t AValue);

} // namespace metatest
