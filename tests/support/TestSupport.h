#pragma once
// Helpers for tests: temporary folders, whole-file reads and writes, and
// running outside reference tools.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tktest {

// A fresh folder below the test run's temporary root, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// True when the program is found on PATH.
bool HaveTool(const std::string& program);

// Runs a shell command; gives its standard output and sets exitCode.
std::string RunCommand(const std::string& command, int* exitCode = nullptr);

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

// The root of the test run's temporary tree (HOME and the XDG folders live below it).
const std::filesystem::path& TestRoot();

// Path of a file below tests/data.
std::string DataFile(const std::string& relative);

} // namespace tktest
