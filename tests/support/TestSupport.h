#pragma once
// Helpers for tests: temporary folders, whole-file reads and writes, and
// running outside reference tools.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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

// A fresh folder that every user may enter and write (mode 0777), outside the
// run's private root, for tests that drop their rights; removed with the object.
class SharedTempDir {
public:
    SharedTempDir();
    ~SharedTempDir();
    SharedTempDir(const SharedTempDir&) = delete;
    SharedTempDir& operator=(const SharedTempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// True when the program is found on PATH.
bool HaveTool(const std::string& program);

// For ASSERT_TRUE: a test never skips for a missing outside tool, since
// `make test` installs every one (scripts/install-deps.sh); the failure says
// so. package names the Debian package where it differs from the program.
testing::AssertionResult ToolInstalled(const std::string& program, const std::string& package = {});

// Runs a shell command; gives its standard output and sets exitCode.
std::string RunCommand(const std::string& command, int* exitCode = nullptr);

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

// The root of the test run's temporary tree (HOME and the XDG folders live below it).
const std::filesystem::path& TestRoot();

// Runs AWork in a forked child as the unprivileged user and group 65534, with
// AGroups as its only supplementary groups; gives AWork's result (0..249), or
// -1 when the child could not be started or could not drop its rights. Needs
// root; AWork must not use the test framework's assertions.
int RunAsUnprivileged(const std::function<int()>& AWork, const std::vector<unsigned>& AGroups = {});

// Bytes this process has read through read(2) so far; -1 where the kernel
// does not tell.
int64_t BytesReadByThisProcess();

// Path of a file below tests/data.
std::string DataFile(const std::string& relative);

// For a test that checks what a process does only once (a plugin loaded, a
// loader made): unless this process was started for that test alone, runs the
// test alone in a new process of this program, reports that run's failure as
// the test's, and gives true (the caller returns). Gives false in that new
// process, where the test runs.
bool RanInFreshProcess();

} // namespace tktest
