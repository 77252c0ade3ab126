// Loading and saving a 5 MB settings document, against parsing the same file
// with libinih (which only reports entries and keeps nothing).
// Goal: load plus save within three times inih's parse of the file.
// A document just under the 64 MiB cap made of empty entries ("a=") is
// loaded too: the memory the loaded document holds, against the file's
// size (goal: at most three times), and its load time against inih's parse.

#include "QorDocINI.h"

#include "BenchLimits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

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

// The file of empty entries, written once.
std::string EmptyEntriesFile(size_t& ABytes)
{
    const std::string path = (Files().folder / "empty-entries.xjs").string();
    std::string text = "[s]\r\n";
    text.reserve(kDocINIMaxFileSize);
    while (text.size() + 4 <= kDocINIMaxFileSize)
        text += "a=\r\n";
    ABytes = text.size();
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

void EmptyEntriesRow()
{
    size_t bytes = 0;
    const std::string path = EmptyEntriesFile(bytes);
    // Large blocks are mapped on their own and counted apart.
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    malloc_trim(0);
    const size_t before = inUse();
    const auto start = std::chrono::steady_clock::now();
    auto doc = std::make_unique<TDocINI>();
    if (!doc->LoadFromFile(path))
        std::abort();
    const double ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const size_t held = inUse() - before;
    const size_t entries = doc->Sections().front().Entries.size();
    doc.reset();
    std::printf("DocINI of %zu empty entries (%.1f MB): holds %.1f MB, %.1f bytes an entry; ratio to the file %.2f "
                "(goal: at most 3)\n",
                entries, static_cast<double>(bytes) / 1e6, static_cast<double>(held) / 1e6,
                static_cast<double>(held) / static_cast<double>(entries),
                static_cast<double>(held) / static_cast<double>(bytes));
#ifdef TK_HAVE_INIH
    const auto inihStart = std::chrono::steady_clock::now();
    size_t counted = 0;
    if (ini_parse(path.c_str(), CountEntry, &counted) < 0)
        std::abort();
    const double inih =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inihStart).count();
    std::printf("DocINI load of the empty entries: %.0f ms; inih parse: %.0f ms; ratio %.2f (goal: at most 3)\n",
                ours, inih, ours / inih);
#else
    std::printf("DocINI load of the empty entries: %.0f ms (inih missing: no reference)\n", ours);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    EmptyEntriesRow();
#ifdef TK_HAVE_INIH
    const double ours = MedianMilliseconds(LoadAndSave);
    const double inih = MedianMilliseconds(InihParse);
    std::printf("DocINI load+save of %.1f MB: %.1f ms; inih parse: %.1f ms; ratio %.2f (goal: at most 3)\n",
                static_cast<double>(Files().bytes) / 1e6, ours, inih, ours / inih);
#endif
    benchmark::Shutdown();
    return 0;
}
