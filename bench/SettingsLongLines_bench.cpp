// Loading a settings file whose lines are 10 bytes to 64 MiB long: the load
// must be linear in the file's size whatever its line lengths. Each row is a
// file of one size (16 MiB, 64 MiB for the 64 MiB line) of "key=value" lines
// of one length, CR LF breaks, values of mixed scripts; beside it a file of
// the same size of 40-byte lines, the document's usual shape, is the
// reference. Every load runs in a fresh process (this program started again
// with --load), the long-line file and the reference by turns, and takes
// the thread CPU time of LoadFromFile alone (the machine's load does not
// enter it, every page fault does); the row compares the medians per MB,
// and per line for lines shorter than the reference's (such a file holds
// more lines, each one an entry). A plain read in 64 KiB pieces split at LF
// with memchr, timed in the same processes, is shown for context.
// Goal: every row at most 1.5 times the reference's time per MB (per line
// below 40 bytes).
// TK_BENCH_MAX lowers the longest line (and so the run's time) for a build
// that is still quadratic.

#include "QorDocINI.h"

#include "BenchLimits.h"
#include "BenchProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kLoadFlag = "--load";
constexpr double kGoal = 1.5;
// The reference's lines, the usual length of a settings file's.
constexpr size_t kReferenceLine = 40;

// Letters of several scripts, one to four bytes each, ALength bytes of
// valid UTF-8.
std::string Value(size_t ALength, size_t ASeed)
{
    static const std::string kText = "Grüße aus Köln, Ωμέγα καλημέρα, Привет мир, 東京の夜 😀 plain ASCII words ";
    size_t start = ASeed % kText.size();
    while ((static_cast<unsigned char>(kText[start]) & 0xC0) == 0x80)
        ++start;
    std::string value;
    value.reserve(ALength + kText.size());
    for (size_t at = start; value.size() < ALength; at = 0)
        value.append(kText, at, std::string::npos);
    value.resize(ALength);
    // A character cut at the end goes whole.
    while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80)
        value.pop_back();
    if (!value.empty() && static_cast<unsigned char>(value.back()) >= 0xC0)
        value.pop_back();
    value.resize(ALength, 'x');
    return value;
}

// A file of ABytes: "[s]" and lines "key=value" of ALine bytes with their CR
// LF; the last line may be shorter, to fill the size.
std::string LinesText(size_t ABytes, size_t ALine)
{
    std::string text = "[s]\r\n";
    text.reserve(ABytes);
    for (size_t n = 0; text.size() < ABytes; ++n) {
        const std::string key = ALine < 40 ? "a" + std::to_string(n % 10) + "=" : "key" + std::to_string(n) + "=";
        const size_t line = std::min(ALine, ABytes - text.size());
        if (line < key.size() + 3) {
            text.append(ABytes - text.size(), ' ');
            break;
        }
        text += key;
        text += Value(line - key.size() - 2, n * 7);
        text += "\r\n";
    }
    return text;
}

std::string WriteFile(const std::filesystem::path& AFolder, const std::string& AName, const std::string& AText)
{
    const std::string path = (AFolder / AName).string();
    std::ofstream(path, std::ios::binary).write(AText.data(), static_cast<std::streamsize>(AText.size()));
    return path;
}

// The child: one load, then the plain split of the same file; prints both
// times in milliseconds and the entries loaded.
double ThreadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int LoadChild(const char* APath)
{
    const double start = ThreadCpuMilliseconds();
    size_t entries = 0;
    {
        TDocINI doc;
        if (!doc.LoadFromFile(APath))
            return 1;
        for (const TDocINISection& section : doc.Sections())
            entries += section.Entries.size();
    }
    const double load = ThreadCpuMilliseconds() - start;
    const double splitStart = ThreadCpuMilliseconds();
    const int fd = open(APath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    std::vector<char> piece(size_t{64} << 10);
    size_t breaks = 0;
    for (ssize_t n; (n = read(fd, piece.data(), piece.size())) > 0;) {
        const char* at = piece.data();
        const char* end = at + n;
        while (const void* hit = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
            ++breaks;
            at = static_cast<const char*>(hit) + 1;
        }
    }
    close(fd);
    const double split = ThreadCpuMilliseconds() - splitStart;
    std::printf("%.3f %.3f %zu %zu\n", load, split, entries, breaks);
    return 0;
}

struct TLoad {
    double Load = 0;
    double Split = 0;
    size_t Entries = 0;
};

TLoad LoadInFreshProcess(const std::string& APath)
{
    std::string output;
    const bool ended = benchprocess::RunSelf({kLoadFlag, APath}, output);
    TLoad load;
    size_t breaks = 0;
    if (!ended ||
        std::sscanf(output.c_str(), "%lf %lf %zu %zu", &load.Load, &load.Split, &load.Entries, &breaks) != 4) {
        std::fprintf(stderr, "the loading child failed on %s: %s\n", APath.c_str(), output.c_str());
        std::abort();
    }
    return load;
}

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kLoadFlag)
        return LoadChild(argv[2]);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tinkola-long-lines-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    constexpr size_t kMiB = size_t{1} << 20;
    constexpr size_t kPiece = size_t{64} << 10;
    const size_t longest = static_cast<size_t>(BenchMax(static_cast<int64_t>(kDocINIMaxFileSize)));
    struct TRow {
        size_t Line;
        size_t FileBytes;
    };
    std::vector<TRow> rows;
    for (const size_t line : {size_t{10}, size_t{100}, size_t{1000}, size_t{10000}, kPiece - 1, kPiece, kPiece + 1,
                              size_t{100000}, kMiB, 4 * kMiB, 16 * kMiB, size_t{kDocINIMaxFileSize}})
        if (line <= longest)
            rows.push_back({line, line > 16 * kMiB ? size_t{kDocINIMaxFileSize} : 16 * kMiB});
    const int rounds = 9;
    std::printf("Settings file load over line lengths, each load in a fresh process, by turns with a file of the same "
                "size of 40-byte lines; thread CPU time, median of %d rounds.\n",
                rounds);
    std::printf("Goal: time per MB at most %.1f x the 40-byte lines' (per line for shorter lines): linear in the "
                "file's size whatever its line lengths.\n",
                kGoal);
    std::printf("%10s %8s %9s %9s %9s %9s %7s %4s %s\n", "line B", "file MB", "entries", "cpu ms", "ref ms", "split ms",
                "ratio", "per", "goal");
    int missed = 0;
    std::string referencePath;
    size_t referenceBytes = 0;
    for (const TRow& row : rows) {
        if (row.FileBytes != referenceBytes) {
            referenceBytes = row.FileBytes;
            referencePath = WriteFile(folder, "short-" + std::to_string(referenceBytes) + ".xjs",
                                      LinesText(referenceBytes, kReferenceLine));
        }
        const std::string path = WriteFile(folder, "long.xjs", LinesText(row.FileBytes, row.Line));
        std::vector<double> ours, reference, split;
        size_t entries = 0, referenceEntries = 0;
        for (int round = 0; round < rounds; ++round) {
            // Which goes first takes turns too.
            const bool longFirst = round % 2 == 0;
            const TLoad first = LoadInFreshProcess(longFirst ? path : referencePath);
            const TLoad second = LoadInFreshProcess(longFirst ? referencePath : path);
            const TLoad& mine = longFirst ? first : second;
            ours.push_back(mine.Load);
            split.push_back(mine.Split);
            reference.push_back((longFirst ? second : first).Load);
            entries = mine.Entries;
            referenceEntries = (longFirst ? second : first).Entries;
        }
        const double ms = Median(ours), ref = Median(reference);
        const bool perLine = row.Line < kReferenceLine;
        const double ratio = perLine
            ? (ms / static_cast<double>(entries)) / (ref / static_cast<double>(referenceEntries))
            : (ms / static_cast<double>(row.FileBytes)) / (ref / static_cast<double>(referenceBytes));
        const bool met = ratio <= kGoal;
        missed += met ? 0 : 1;
        std::printf("%10zu %8.1f %9zu %9.1f %9.1f %9.2f %7.2f %4s %s\n", row.Line,
                    static_cast<double>(row.FileBytes) / 1e6, entries, ms, ref, Median(split), ratio,
                    perLine ? "line" : "MB", met ? "met" : "MISSED");
        std::fflush(stdout);
        std::filesystem::remove(path);
    }
    std::printf("Settings file load over line lengths: %zu rows, %d missing the goal\n", rows.size(), missed);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
