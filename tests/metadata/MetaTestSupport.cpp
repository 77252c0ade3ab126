/*
 * Implements the shared helpers of the metadata tests: running outside tools through posix_spawnp
 * with both output streams captured, caching the fixtures they make in one folder per build,
 * making cut and bit-flipped copies of a file, counting one thread's heap requests through
 * replaced global operator new and delete, running a reader on eight threads at once, and taking
 * one field out of flat JSON. ToolFixture turns its arguments into a cache key and hands a maker
 * to CachedFixture, which writes under a temporary name and then renames. Every helper reports
 * trouble through Fail, which records a failure and throws, so the caller stops at the first
 * missing tool or failed run.
 */
#include "MetaTestSupport.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <new>
#include <stdexcept>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// Per-thread counters, so a probe on one test thread never sees allocations made by other threads;
// tProbing gates all counting.
thread_local bool tProbing = false;
thread_local size_t tLargest = 0;
thread_local size_t tTotal = 0;

// Backs every replaced operator new: while probing, it keeps the largest single request and the
// running sum, then allocates with malloc.
void* CountedAllocate(size_t ASize)
{
    if (tProbing) {
        tLargest = ASize > tLargest ? ASize : tLargest;
        tTotal += ASize;
    }
    // A request of 0 bytes still gets a distinct non-null block, because operator new may not
    // return null; a failed malloc becomes std::bad_alloc, as a throwing new requires.
    if (void* p = std::malloc(ASize ? ASize : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

// The global replacements route all C++ heap traffic of the test program through CountedAllocate.
// The sized and unsized deletes all free, matching the malloc above.
void* operator new(size_t ASize) { return CountedAllocate(ASize); }
void* operator new[](size_t ASize) { return CountedAllocate(ASize); }
void operator delete(void* APointer) noexcept { std::free(APointer); }
void operator delete[](void* APointer) noexcept { std::free(APointer); }
void operator delete(void* APointer, size_t) noexcept { std::free(APointer); }
void operator delete[](void* APointer, size_t) noexcept { std::free(APointer); }

namespace fs = std::filesystem;

namespace metatest {

namespace {

// Records a non-fatal gtest failure with the message, then throws so the helper's caller stops at
// once instead of using a missing result.
[[noreturn]] void Fail(const std::string& AMessage)
{
    ADD_FAILURE() << AMessage;
    throw std::runtime_error(AMessage);
}

// Decides whether posix_spawnp could find AProgram. A name with a slash is checked directly.
// Otherwise each PATH entry is tried in turn, with an empty entry meaning the current directory,
// so "/a::/b" tries /a, then ., then /b. The candidate must be a regular executable file.
bool OnPath(const std::string& AProgram)
{
    if (AProgram.find('/') != std::string::npos)
        return ::access(AProgram.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    // With PATH unset, the same fallback directories are searched.
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= bound lets a trailing ':' produce one last empty entry, which is searched as ".".
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        const std::string candidate = dir + "/" + AProgram;
        struct stat st { };
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Joins the arguments with single spaces. The result is used in messages and also as the input of
// the fixture key hash.
std::string Describe(const std::vector<std::string>& AArgs)
{
    std::string text;
    for (const std::string& a : AArgs)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

// One folder per build of the test program: the processes of one run share
// it, a rebuilt program (changed fixtures) starts a new one.
const fs::path& CacheDir()
{
    // Built once per process, since a function-local static is initialised only once. The folder
    // name is the executable's name plus its modification time in seconds and nanoseconds, so
    // every process started from the same build shares one folder.
    static const fs::path dir = [] {
        std::error_code ec;
        // The error_code overloads keep a missing /proc entry or a folder that another process
        // removes at the same moment from throwing.
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        struct stat st { };
        ::stat(exe.c_str(), &st);
        const std::string prefix = exe.filename().string() + "-";
        const std::string stamp = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        const fs::path root = TK_META_FIXTURE_DIR;
        fs::create_directories(root);
        for (const auto& entry : fs::directory_iterator(root, ec)) {
            const std::string name = entry.path().filename().string();
            // Removes older sibling folders of this executable, those with the same prefix but
            // another stamp, so fixtures made by an earlier build are never reused.
            if (name.rfind(prefix, 0) == 0 && name != prefix + stamp)
                fs::remove_all(entry.path(), ec);
        }
        fs::path d = root / (prefix + stamp);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A 64-bit hash of the text: each byte is XORed into the state, which is then multiplied by the
// constant. Equal argument lists always give equal keys.
uint64_t HashText(const std::string& AText)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : AText)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

} // namespace

void RequireTools(const std::vector<std::string>& APrograms)
{
    for (const std::string& p : APrograms)
        if (!OnPath(p))
            Fail("The tool \"" + p + "\" is not installed (bash scripts/install-deps.sh installs it)");
}

// Spawns the tool with stdin on /dev/null and its stdout and stderr on two pipes. Both pipes are
// drained until they close, then the child is reaped. The exit code is -1 when the child did not
// exit normally, for example when a signal killed it.
TToolResult RunTool(const std::vector<std::string>& AArgs)
{
    if (AArgs.empty())
        Fail("RunTool without a program");
    // Checking first turns a missing tool into the install hint rather than a spawn error.
    RequireTools({AArgs[0]});
    int outPipe[2], errPipe[2];
    // The O_CLOEXEC flag keeps these pipe ends out of the child. The dup2 copies onto descriptors
    // 1 and 2 come without that flag, so only the child's own stdout and stderr stay open in it.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        Fail("pipe: " + std::string(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<char*> argv;
    for (const std::string& a : AArgs)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, which is why rc is what gets
    // passed to strerror.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent's write ends are closed before this point. Otherwise read would never see
    // end-of-file, because the parent itself would still hold a writer.
    if (rc != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        Fail("Cannot run " + Describe(AArgs) + ": " + std::strerror(rc));
    }
    TToolResult result;
    // Both pipes are polled together. If only stdout were read, a tool that filled the stderr pipe
    // would block, and so would this process.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.errors};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are accepted as well, so a closed pipe gets one more read, which
            // returns 0 and retires it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    // Retries when a signal interrupts the wait, so status always comes from the real child.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Returns only stdout. A non-zero exit fails and throws, with stderr in the message.
std::string RunToolOK(const std::vector<std::string>& AArgs)
{
    TToolResult r = RunTool(AArgs);
    if (r.exitCode != 0)
        Fail(Describe(AArgs) + " failed (" + std::to_string(r.exitCode) + "): " + r.errors);
    return r.output;
}

// Returns the cached file when it already exists. Otherwise AMake writes to a temporary name in
// the same folder, and the file is then renamed into place. For key "tagged-7.wv" in process 4242,
// the temporary file is ".tmp-4242-tagged-7.wv".
std::string CachedFixture(const std::string& AKey, const std::function<void(const std::string& APath)>& AMake)
{
    const fs::path target = CacheDir() / AKey;
    std::error_code ec;
    if (fs::is_regular_file(target, ec))
        return target.string();
    const std::string extension = target.extension().string();
    // The process id keeps parallel processes from writing the same temporary file. The extension
    // stays last so a tool that picks its output format from the file name still sees it.
    const fs::path temp =
        CacheDir() / (".tmp-" + std::to_string(::getpid()) + "-" + target.stem().string() + extension);
    // Clears a leftover from an earlier failed attempt by this same process id.
    fs::remove(temp, ec);
    AMake(temp.string());
    if (!fs::is_regular_file(temp, ec))
        Fail("The fixture " + AKey + " was not made");
    // Another process may have finished first; either copy is the same file.
    fs::rename(temp, target, ec);
    if (ec)
        Fail("Cannot store the fixture " + AKey + ": " + ec.message());
    return target.string();
}

// The key is the stem of AKey, a hash of the argument list reduced modulo 1000000007, and the
// original extension. "source.wav" becomes "source-<number>.wav", so a change to any argument
// makes a new fixture. The hash covers the placeholders as written, not the files they name.
std::string ToolFixture(const std::string& AKey, const std::vector<std::string>& AArgs)
{
    if (AArgs.empty())
        Fail("ToolFixture without a program");
    RequireTools({AArgs[0]});
    const std::string key = fs::path(AKey).stem().string() + "-" +
        std::to_string(HashText(Describe(AArgs)) % 1000000007ull) + fs::path(AKey).extension().string();
    return CachedFixture(key, [&](const std::string& APath) {
        std::vector<std::string> args;
        for (const std::string& a : AArgs) {
            // "{out}" becomes the temporary path that CachedFixture hands over. "{in:name}"
            // becomes CacheDir()/name, so it must give the full cached file name.
            if (a == "{out}") {
                args.push_back(APath);
            } else if (a.rfind("{in:", 0) == 0 && a.back() == '}') {
                const fs::path input = CacheDir() / a.substr(4, a.size() - 5);
                if (!fs::exists(input))
                    Fail("The input fixture " + input.string() + " is missing");
                args.push_back(input.string());
            } else {
                args.push_back(a);
            }
        }
        RunToolOK(args);
    });
}

// Chooses up to 20 distinct ascending lengths below ASize. For ASize 1000000 the result is 0, 1,
// 2, 3, 4, 8, 10, then the seven eighths from 125000 to 875000, then 999871, 999872, 999990,
// 999997, 999998 and 999999.
std::vector<size_t> CutLengths(size_t ASize)
{
    std::vector<size_t> lengths;
    if (ASize == 0)
        return lengths;
    // The edges of a file hold the headers and tags, so they are cut densely.
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(8), size_t(10)})
        lengths.push_back(n);
    // Only lengths that stay above zero are added, so 128 and 129 bytes are cut from the end only
    // when the file is larger than that.
    for (size_t n : {size_t(1), size_t(2), size_t(3), size_t(10), size_t(128), size_t(129)})
        if (ASize > n)
            lengths.push_back(ASize - n);
    // Adds eighths of the size until 40 candidates exist. Eighths at or above the size are dropped
    // below. For ASize 100 only 18 distinct lengths remain: 0, 1, 2, 3, 4, 8, 10, 12, 25, 37, 50,
    // 62, 75, 87, 90, 97, 98 and 99.
    for (int i = 1; lengths.size() < 40 && i < 40; ++i)
        lengths.push_back(ASize * static_cast<size_t>(i) / 8);
    std::vector<size_t> result;
    std::sort(lengths.begin(), lengths.end());
    for (size_t n : lengths)
        if (n < ASize && (result.empty() || result.back() != n) && result.size() < 20)
            result.push_back(n);
    return result;
}

// Visits every cut first, then 200 single-bit flips, each on a fresh full copy. An empty input
// only gets its cuts, and those are none.
void ForEachDamagedCopy(const std::string& ABytes,
                        const std::function<void(const std::string& ALabel, const std::string& ACopy)>& AVisit)
{
    for (size_t length : CutLengths(ABytes.size()))
        AVisit("cut at " + std::to_string(length), ABytes.substr(0, length));
    if (ABytes.empty())
        return;
    // The fixed seed makes the same positions and bits come up on every run, so a failing label
    // can be reproduced.
    std::mt19937_64 random(0x5eed31u);
    for (int i = 0; i < 200; ++i) {
        // Half of the flips land in the first and last 4 KiB, where the headers are.
        size_t pos;
        // Taking the minimum keeps the edge within the file. For a 100-byte file, every flip can
        // land anywhere.
        const size_t edge = std::min<size_t>(ABytes.size(), 4096);
        switch (i % 4) {
        case 0:
            pos = random() % edge;
            break;
        case 1:
            // The count runs back from the last byte, so the result lies in the last edge bytes of
            // the file.
            pos = ABytes.size() - 1 - random() % edge;
            break;
        default:
            pos = random() % ABytes.size();
        }
        const int bit = static_cast<int>(random() % 8);
        std::string copy = ABytes;
        copy[pos] = static_cast<char>(copy[pos] ^ (1 << bit));
        AVisit("bit " + std::to_string(bit) + " of byte " + std::to_string(pos), copy);
    }
}

// Resets the counters, then turns counting on for this thread. A second probe on the same thread
// would reset and share the same counters.
TAllocationProbe::TAllocationProbe()
{
    tLargest = 0;
    tTotal = 0;
    tProbing = true;
}

TAllocationProbe::~TAllocationProbe() { tProbing = false; }
size_t TAllocationProbe::Largest() const { return tLargest; }
size_t TAllocationProbe::Total() const { return tTotal; }

// Each file is first read on the calling thread as the reference. Then eight threads each read
// every file four times, starting at different offsets. The last round's texts are compared in the
// same rotated order.
void ExpectSameOnThreads(const std::vector<std::string>& AFiles,
                         const std::function<std::string(const std::string& AFile)>& ARead)
{
    std::vector<std::string> expected;
    for (const std::string& f : AFiles)
        expected.push_back(ARead(f));
    constexpr int kThreads = 8;
    constexpr int kRounds = 4;
    std::vector<std::vector<std::string>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes only its own got[t], and expected is only read, so the vectors need
        // no lock.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (size_t i = 0; i < AFiles.size(); ++i) {
                    // Each thread starts at another file, so different readers overlap.
                    const size_t at = (i + static_cast<size_t>(t)) % AFiles.size();
                    std::string value;
                    // An exception escaping a std::thread would terminate the process, so it is
                    // turned into text and compared like any other result.
                    try {
                        value = ARead(AFiles[at]);
                    } catch (const std::exception& e) {
                        value = std::string("exception: ") + e.what();
                    }
                    // Earlier rounds add an entry only when a result differs. Any such entry makes
                    // got[t] longer than the file list, which the ASSERT_EQ on its size reports.
                    if (round == kRounds - 1)
                        got[t].push_back(value);
                    else if (value != expected[at])
                        got[t].push_back("differs: " + AFiles[at]);
                }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(got[t].size(), AFiles.size()) << "thread " << t;
        for (size_t i = 0; i < AFiles.size(); ++i) {
            const size_t at = (i + static_cast<size_t>(t)) % AFiles.size();
            EXPECT_EQ(got[t][i], expected[at]) << "thread " << t << ", " << AFiles[at];
        }
    }
}

namespace {

size_t SkipJsonValue(const std::string& AJson, size_t APos);

// Returns the index just past the closing quote. A backslash skips two characters, so \" does not
// end the string. An unterminated string returns size plus one.
size_t SkipJsonString(const std::string& AJson, size_t APos)
{
    ++APos; // opening quote
    while (APos < AJson.size() && AJson[APos] != '"')
        APos += AJson[APos] == '\\' ? 2 : 1;
    return APos + 1;
}

// Returns the end of the value starting at APos. Objects and arrays count both bracket kinds
// together on one depth, and skip strings so brackets inside them are ignored. A scalar runs up to
// the next delimiter or whitespace.
size_t SkipJsonValue(const std::string& AJson, size_t APos)
{
    if (APos >= AJson.size())
        return APos;
    if (AJson[APos] == '"')
        return SkipJsonString(AJson, APos);
    if (AJson[APos] == '{' || AJson[APos] == '[') {
        int depth = 0;
        while (APos < AJson.size()) {
            const char c = AJson[APos];
            if (c == '"') {
                APos = SkipJsonString(AJson, APos);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return APos + 1;
            ++APos;
        }
        return APos;
    }
    while (APos < AJson.size() && !std::strchr(",}] \t\r\n", AJson[APos]))
        ++APos;
    return APos;
}

std::string UnescapeJsonString(const std::string& ARaw)
{
    std::string out;
    for (size_t i = 0; i < ARaw.size(); ++i) {
        if (ARaw[i] != '\\' || i + 1 >= ARaw.size()) {
            out += ARaw[i];
            continue;
        }
        const char c = ARaw[++i];
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            uint32_t cp = static_cast<uint32_t>(std::strtoul(ARaw.substr(i + 1, 4).c_str(), nullptr, 16));
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < ARaw.size() && ARaw.compare(i + 1, 2, "\\u") == 0) {
                const uint32_t low = static_cast<uint32_t>(std::strtoul(ARaw.substr(i + 3, 4).c_str(), nullptr, 16));
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            AppendUTF8(out, cp);
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// Scans from the first '{' onward, so exiftool's "[{...}]" output gives its first object. Keys are
// compared after unescaping. A string value comes back unquoted and unescaped; any other value
// comes back as raw text, so {"Rating": 4} gives "4". A non-string where a key should stand,
// including the closing '}', ends the search with "".
std::string JsonField(const std::string& AJson, const std::string& AKey)
{
    size_t pos = AJson.find('{');
    if (pos == std::string::npos)
        return "";
    ++pos;
    while (pos < AJson.size()) {
        while (pos < AJson.size() && std::strchr(" \t\r\n,", AJson[pos]))
            ++pos;
        if (pos >= AJson.size() || AJson[pos] != '"')
            return "";
        const size_t keyEnd = SkipJsonString(AJson, pos);
        // keyEnd - pos - 2 leaves out both quotes of the key.
        const std::string key = UnescapeJsonString(AJson.substr(pos + 1, keyEnd - pos - 2));
        pos = keyEnd;
        while (pos < AJson.size() && std::strchr(" \t\r\n:", AJson[pos]))
            ++pos;
        const size_t valueEnd = SkipJsonValue(AJson, pos);
        if (key == AKey) {
            if (pos < AJson.size() && AJson[pos] == '"')
                return UnescapeJsonString(AJson.substr(pos + 1, valueEnd - pos - 2));
            return AJson.substr(pos, valueEnd - pos);
        }
        pos = valueEnd;
    }
    return "";
}

// Byte-order helpers: BE32(0x01020304) gives the bytes 01 02 03 04, and LE32 gives 04 03 02 01.
// Only the low 16 bits reach a 16-bit helper.
std::string BE16(uint32_t AValue) { return {char((AValue >> 8) & 255), char(AValue & 255)}; }
std::string BE32(uint32_t AValue) { return BE16(AValue >> 16) + BE16(AValue & 0xFFFF); }
std::string LE16(uint32_t AValue) { return {char(AValue & 255), char((AValue >> 8) & 255)}; }
std::string LE32(uint32_t AValue) { return LE16(AValue & 0xFFFF) + LE16(AValue >> 16); }

} // namespace metatest
