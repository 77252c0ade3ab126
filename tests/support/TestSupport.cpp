/*
 * Builds the run's private temporary tree and the helpers tests share on top of it. TestRoot makes
 * the tree once with mkdtemp; TempDir makes per-object folders below it, while SharedTempDir lives
 * under /tmp so that a lowered user can reach it. RunCommand runs shell commands, and HaveTool and
 * RanInFreshProcess build on it with ShellQuote. RunAsUnprivileged and RanInFreshProcess start
 * child processes, one by fork and the other by running this program again.
 */
#include "TestSupport.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tktest {

namespace {
std::atomic<int> gCounter{0};
}

const fs::path& TestRoot()
{
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "tinkola-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a writable,
        // NUL-terminated copy of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        if (!made) {
            std::perror("mkdtemp");
            std::abort();
        }
        return fs::path(made);
    }();
    return root;
}

TempDir::TempDir()
{
    // For example tmp4242_0, then tmp4242_1; any leftover folder with that name is removed before
    // use.
    path_ = TestRoot() / ("tmp" + std::to_string(getpid()) + "_" + std::to_string(gCounter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable before removing.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Symlinks are skipped because permissions follows links and would otherwise change a
        // target outside the tree.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The top folder is not visited by the iterator, so it is handled here; the error_code
    // overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // Each quote closes the quoting, adds an escaped quote and opens it again: it's becomes
        // 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool HaveTool(const std::string& program)
{
    int code = 0;
    // command -v is a shell builtin: it runs nothing and exits 0 only when the name resolves.
    RunCommand("command -v " + ShellQuote(program) + " >/dev/null 2>&1", &code);
    return code == 0;
}

testing::AssertionResult ToolInstalled(const std::string& program, const std::string& package)
{
    if (HaveTool(program))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << program << " is missing: run make test, which installs it"
                                       << (package.empty() ? std::string() : " (package " + package + ")");
}

std::string RunCommand(const std::string& command, int* exitCode)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (exitCode)
            *exitCode = -1;
        return output;
    }
    std::array<char, 65536> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    int status = pclose(pipe);
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

SharedTempDir::SharedTempDir()
{
    // /tmp itself, not TMPDIR: that may lie below a folder others cannot enter.
    std::error_code ec;
    const fs::path base = fs::is_directory("/tmp", ec) ? fs::path("/tmp") : fs::temp_directory_path();
    std::string pattern = (base / "tinkola-shared-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    path_ = pattern;
    // mkdtemp creates the folder as 0700 and the umask does not apply to this call, so this opens
    // it to every user.
    fs::permissions(path_, fs::perms::all);
}

SharedTempDir::~SharedTempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

int RunAsUnprivileged(const std::function<int()>& AWork, const std::vector<unsigned>& AGroups)
{
    constexpr unsigned kNobody = 65534;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::vector<gid_t> groups(AGroups.begin(), AGroups.end());
        // The groups and group id change first, because once the user id drops the process can no
        // longer change either. Exit code 250 marks this failure.
        if (setgroups(groups.size(), groups.data()) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(250);
        // 249 means AWork threw; _exit skips destructors and the test framework's exit handling in
        // the child.
        int result = 249;
        try {
            result = AWork();
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    // Codes from 250 up mean the child could not drop its rights; these, and a death by signal,
    // give -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 250)
        return -1;
    return WEXITSTATUS(status);
}

int64_t BytesReadByThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

std::string DataFile(const std::string& relative) { return std::string(TK_TEST_DATA_DIR) + "/" + relative; }

bool RanInFreshProcess()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const char* marker = std::getenv("TK_FRESH_PROCESS_TEST");
    if (marker && name == marker)
        return false;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        ADD_FAILURE() << "cannot find this program to run " << name << " alone: " << ec.message();
        return true;
    }
    int code = -1;
    // For example: TK_FRESH_PROCESS_TEST='Suite.Case' '/path/to/test' '--gtest_filter=Suite.Case'
    // 2>&1. The child inherits this process's environment.
    const std::string output = RunCommand("TK_FRESH_PROCESS_TEST=" + ShellQuote(name) + " " +
                                              ShellQuote(self.string()) + " " +
                                              ShellQuote("--gtest_filter=" + name) + " 2>&1",
                                          &code);
    EXPECT_EQ(code, 0) << name << " run alone in a new process:\n" << output;
    return true;
}

} // namespace tktest
