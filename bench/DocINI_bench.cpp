// Loading and saving a 5 MB settings document, against parsing the same file
// with libinih (which only reports entries and keeps nothing).
// Goal: load plus save within three times inih's parse of the file.
// Documents just under the 64 MiB cap are loaded too, of empty entries
// ("a="), of tiny sections ("[N]" and "k="), of one section name repeated
// and of two names taking turns: the memory the loaded document holds and
// the peak while loading (resident growth of a fresh process), against the
// file's size (goal: at most three times each), and its load time against
// inih's parse (goal: at most three times). A document of one long line (a
// value of every script filling the file) is held once while it loads: its
// peak at most 1.3 times the file for a line of the 64 MiB cap (in smaller
// files the reader's pieces and the huge pages of the copy's steps weigh
// more: three times, as the others).

#include "QorDocINI.h"

#include "BenchLimits.h"
#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

#if __has_include(<ini.h>)
#include <ini.h>
#define TK_HAVE_INIH 1
#endif

namespace {

// Many sections of settings pages, lists, tables and comments, about 5 MB.
std::string MakeSettingsText()
{
    std::string text;
    text.reserve(5'400'000);
    text += "# Tinkola settings\r\n";
    for (int s = 0; text.size() < 5'000'000; ++s) {
        text += "[page" + std::to_string(s) + (s % 5 == 0 ? "|child]\r\n" : "]\r\n");
        if (s % 3 == 0)
            text += "# settings of page " + std::to_string(s) + "\r\n";
        for (int k = 0; k < 8; ++k)
            text += "option_" + std::to_string(k) + "=value " + std::to_string(s * 8 + k) + " of the option\r\n";
        text += "enabled=1\r\nwidth=" + std::to_string(400 + s % 900) + "\r\n";
        for (int i = 0; i < 3; ++i)
            text += "recent|" + std::to_string(i) + "=/home/user/Documents/file " + std::to_string(i) + ".txt\r\n";
        if (s % 4 == 0)
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    text += "columns|" + std::to_string(r) + "|" + std::to_string(c) + "=" +
                        std::to_string(r * 10 + c) + "\r\n";
        text += "note=line one\\r\\nline two\r\n";
    }
    return text;
}

struct BenchFiles {
    std::filesystem::path folder;
    std::string input;
    std::string output;
    size_t bytes = 0;

    BenchFiles()
    {
        folder = std::filesystem::temp_directory_path() / ("tinkola-docini-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        input = (folder / "settings.xjs").string();
        output = (folder / "saved.xjs").string();
        const std::string text = MakeSettingsText();
        bytes = text.size();
        std::ofstream(input, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ~BenchFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

const BenchFiles& Files()
{
    static const BenchFiles files;
    return files;
}

void LoadAndSave()
{
    TDocINI doc;
    if (!doc.LoadFromFile(Files().input) || !doc.SaveToFile(Files().output))
        std::abort();
}

#ifdef TK_HAVE_INIH
int CountEntry(void* AUser, const char*, const char*, const char*)
{
    ++*static_cast<size_t*>(AUser);
    return 1;
}

void InihParse()
{
    size_t entries = 0;
    if (ini_parse(Files().input.c_str(), CountEntry, &entries) < 0)
        std::abort();
    benchmark::DoNotOptimize(entries);
}
#endif

void BM_DocINI_Load(benchmark::State& state)
{
    for (auto _ : state) {
        TDocINI doc;
        benchmark::DoNotOptimize(doc.LoadFromFile(Files().input));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files().bytes));
}
BENCHMARK(BM_DocINI_Load)->Unit(benchmark::kMillisecond);

void BM_DocINI_Save(benchmark::State& state)
{
    TDocINI doc;
    doc.LoadFromFile(Files().input);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SaveToFile(Files().output));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files().bytes));
}
BENCHMARK(BM_DocINI_Save)->Unit(benchmark::kMillisecond);

void BM_DocINI_LoadAndSave(benchmark::State& state)
{
    for (auto _ : state)
        LoadAndSave();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files().bytes));
}
BENCHMARK(BM_DocINI_LoadAndSave)->Unit(benchmark::kMillisecond);

void BM_DocINI_ReadEveryPage(benchmark::State& state)
{
    TDocINI doc;
    doc.LoadFromFile(Files().input);
    for (auto _ : state) {
        int64_t sum = 0;
        for (size_t s = 0; s < doc.Sections().size(); s += 97)
            sum += doc.ReadInteger(doc.Sections()[s].Name, "width", 0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DocINI_ReadEveryPage)->Unit(benchmark::kMicrosecond);

#ifdef TK_HAVE_INIH
void BM_Inih_Parse(benchmark::State& state)
{
    for (auto _ : state)
        InihParse();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Files().bytes));
}
BENCHMARK(BM_Inih_Parse)->Unit(benchmark::kMillisecond);
#endif

// A section holding a list of n items with other keys around it; DeleteList
// removes the list, WriteStrArray2D rewrites a table of n cells in place of an
// existing one. Both must be linear in the section's entries.
TDocINI MakeListSection(int64_t AItems)
{
    TDocINI doc;
    std::string text = "[recent]\r\nbefore=1\r\n";
    for (int64_t i = 0; i < AItems; ++i)
        text += "files|" + std::to_string(i) + "=/home/user/file " + std::to_string(i) + ".txt\r\n";
    text += "after=2\r\n";
    doc.SetText(text);
    return doc;
}

void BM_DocINI_DeleteList(benchmark::State& state)
{
    const TDocINI original = MakeListSection(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TDocINI doc = original;
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.DeleteList("recent", "files|"));
    }
    state.SetComplexityN(state.range(0));
}

void BM_DocINI_WriteStrArray2DOverExisting(benchmark::State& state)
{
    const int64_t rows = state.range(0) / 4;
    TStrArray2D table(static_cast<size_t>(rows), TStrArray{"a", "b", "c", "d"});
    TDocINI original;
    original.WriteString("grid", "before", "1");
    original.WriteStrArray2D("grid", "cells", table);
    original.WriteString("grid", "after", "2");
    for (auto _ : state) {
        state.PauseTiming();
        TDocINI doc = original;
        state.ResumeTiming();
        doc.WriteStrArray2D("grid", "cells", table);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_DocINI_DeleteList)
    ->RangeMultiplier(10)
    ->Range(1000, BenchMax(100000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocINI_WriteStrArray2DOverExisting)
    ->RangeMultiplier(10)
    ->Range(1000, BenchMax(100000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

template <typename F> double MedianMilliseconds(F AWork)
{
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        const auto start = std::chrono::steady_clock::now();
        AWork();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The file of empty entries, "[s]" and then "a=" lines up to ABytes.
std::string EmptyEntriesText(size_t ABytes)
{
    std::string text = "[s]\r\n";
    text.reserve(ABytes);
    while (text.size() + 4 <= ABytes)
        text += "a=\r\n";
    return text;
}

// The file of tiny sections, "[N]" and one empty entry each, LF breaks, up
// to ABytes.
std::string TinySectionsText(size_t ABytes)
{
    std::string text;
    text.reserve(ABytes);
    for (size_t n = 0;; ++n) {
        const std::string section = "[" + std::to_string(n) + "]\nk=\n";
        if (text.size() + section.size() > ABytes)
            break;
        text += section;
    }
    return text;
}

// One section name, "[s]" with one empty entry, repeated up to ABytes: every
// section is a later one of the same name.
std::string RepeatedSectionText(size_t ABytes)
{
    const std::string section = "[s]\nk=\n";
    std::string text;
    text.reserve(ABytes);
    while (text.size() + section.size() <= ABytes)
        text += section;
    return text;
}

// One section with one entry whose value fills the file to ABytes: letters
// of several scripts, one to four bytes each, CR LF breaks.
std::string LongLineText(size_t ABytes)
{
    static const std::string kText = "Grüße aus Köln, Ωμέγα καλημέρα, Привет мир, 東京の夜 😀 plain ASCII words ";
    std::string text = "[s]\r\nkey=";
    text.reserve(ABytes);
    while (text.size() + kText.size() + 2 <= ABytes)
        text += kText;
    text.append(ABytes - 2 - text.size(), 'x');
    text += "\r\n";
    return text;
}

// Two names taking turns, "[a]" and "[b]": no run of later sections.
std::string AlternatingSectionsText(size_t ABytes)
{
    const std::string sections = "[a]\nk=\n[b]\nk=\n";
    std::string text;
    text.reserve(ABytes);
    while (text.size() + sections.size() <= ABytes)
        text += sections;
    return text;
}

std::string WriteBenchFile(const char* AName, const std::string& AText)
{
    const std::string path = (Files().folder / AName).string();
    std::ofstream(path, std::ios::binary).write(AText.data(), static_cast<std::streamsize>(AText.size()));
    return path;
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const char* AField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(AField) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

constexpr const char* kHeldChildFlag = "--held-child";

// The child's part of a memory row: a fresh process loads the file and
// prints its resident set before and after (freed blocks and kept mappings
// handed back to the system first, so what is left is what the document holds), its peak, and
// the document's sections and entries.
int HeldChild(const char* APath)
{
    const long before = StatusKiB("VmRSS");
    auto doc = std::make_unique<TDocINI>();
    if (!doc->LoadFromFile(APath))
        return 1;
    malloc_trim(0);
    LargeArrayTrim();
    const long after = StatusKiB("VmRSS");
    const long peak = StatusKiB("VmHWM");
    size_t entries = 0;
    for (const TDocINISection& section : doc->Sections())
        entries += section.Entries.size();
    std::printf("%ld %ld %ld %zu %zu\n", before, after, peak, doc->Sections().size(), entries);
    return 0;
}

struct THeld {
    double HeldBytes = 0;
    double PeakBytes = 0;
    size_t Sections = 0;
    size_t Entries = 0;
};

// Runs this program as the child of a memory row and reads what it prints.
THeld MeasureHeld(const std::string& APath)
{
    std::string output;
    const bool ended = benchprocess::RunSelf({kHeldChildFlag, APath}, output);
    long before = 0, after = 0, peak = 0;
    THeld held;
    if (!ended ||
        std::sscanf(output.c_str(), "%ld %ld %ld %zu %zu", &before, &after, &peak, &held.Sections, &held.Entries) !=
            5) {
        std::fprintf(stderr, "the memory child failed: %s\n", output.c_str());
        std::abort();
    }
    held.HeldBytes = static_cast<double>(after - before) * 1024;
    held.PeakBytes = static_cast<double>(peak - before) * 1024;
    return held;
}

// One large file: the memory the loaded document holds against the file's
// size, and its load time against inih's parse, the two taken in turn.
void LargeFileRows(const char* AWhat, const char* AName, const std::string& AText, double APeakGoal = 3,
                   bool ATimed = true)
{
    const std::string path = WriteBenchFile(AName, AText);
    const auto bytes = static_cast<double>(AText.size());
    const THeld held = MeasureHeld(path);
    const double ratio = held.HeldBytes / bytes;
    const double peakRatio = held.PeakBytes / bytes;
    const bool perSection = held.Sections * 2 > held.Entries;
    std::printf("DocINI of %s (%zu sections, %zu entries, %.1f MB): holds %.1f MB resident (%.1f bytes %s); "
                "ratio to the file %.2f (goal: at most 3: %s)\n",
                AWhat, held.Sections, held.Entries, bytes / 1e6, held.HeldBytes / 1e6,
                held.HeldBytes / static_cast<double>(perSection ? held.Sections : held.Entries),
                perSection ? "a section" : "an entry", ratio, ratio <= 3 ? "met" : "MISSED");
    std::printf("DocINI of %s: peak resident growth while loading %.1f MB; ratio to the file %.2f (goal: at most "
                "%.1f: %s)\n",
                AWhat, held.PeakBytes / 1e6, peakRatio, APeakGoal, peakRatio <= APeakGoal ? "met" : "MISSED");
    // inih reads lines of a bounded length only.
    if (!ATimed)
        return;
#ifdef TK_HAVE_INIH
    // A small file takes a few milliseconds: more rounds, so that the
    // medians hold on a busy machine.
    const int rounds = bytes >= 32e6 ? 5 : bytes >= 4e6 ? 15 : 41;
    std::vector<double> ours, inih;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        {
            TDocINI doc;
            if (!doc.LoadFromFile(path))
                std::abort();
            ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const auto inihStart = std::chrono::steady_clock::now();
        size_t counted = 0;
        if (ini_parse(path.c_str(), CountEntry, &counted) < 0 || counted != held.Entries)
            std::abort();
        inih.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inihStart).count());
    }
    std::sort(ours.begin(), ours.end());
    std::sort(inih.begin(), inih.end());
    const size_t middle = ours.size() / 2;
    const double timeRatio = ours[middle] / inih[middle];
    std::printf("DocINI load of %s: %.1f ms; inih parse: %.1f ms; ratio %.2f (goal: at most 3: %s)\n", AWhat,
                ours[middle], inih[middle], timeRatio, timeRatio <= 3 ? "met" : "MISSED");
#else
    std::printf("DocINI load of %s: no reference (inih missing; scripts/install-deps.sh installs it)\n", AWhat);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kHeldChildFlag)
        return HeldChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Just under the cap, and small documents (1 and 8 MiB), where what is
    // made once per document weighs most.
    for (const size_t bytes : {size_t{kDocINIMaxFileSize}, size_t{1} << 20, size_t{8} << 20}) {
        const std::string size = bytes == kDocINIMaxFileSize ? "" : ", " + std::to_string(bytes >> 20) + " MiB";
        const std::string tag = std::to_string(bytes);
        LargeFileRows(("empty entries" + size).c_str(), ("empty-entries-" + tag + ".xjs").c_str(),
                      EmptyEntriesText(bytes));
        LargeFileRows(("tiny sections" + size).c_str(), ("tiny-sections-" + tag + ".xjs").c_str(),
                      TinySectionsText(bytes));
        LargeFileRows(("one section name repeated" + size).c_str(), ("repeated-section-" + tag + ".xjs").c_str(),
                      RepeatedSectionText(bytes));
        LargeFileRows(("two section names taking turns" + size).c_str(),
                      ("alternating-sections-" + tag + ".xjs").c_str(), AlternatingSectionsText(bytes));
        LargeFileRows(("one long line" + size).c_str(), ("long-line-" + tag + ".xjs").c_str(), LongLineText(bytes),
                      bytes == kDocINIMaxFileSize ? 1.3 : 3, false);
    }
#ifdef TK_HAVE_INIH
    const double ours = MedianMilliseconds(LoadAndSave);
    const double inih = MedianMilliseconds(InihParse);
    std::printf("DocINI load+save of %.1f MB: %.1f ms; inih parse: %.1f ms; ratio %.2f (goal: at most 3)\n",
                static_cast<double>(Files().bytes) / 1e6, ours, inih, ours / inih);
#endif
    benchmark::Shutdown();
    return 0;
}
