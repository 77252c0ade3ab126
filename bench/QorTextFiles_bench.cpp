// Loading and saving 100 MB text files, timed against converting the same
// bytes with iconv alone in the same run. The counter "ratio" is our time
// divided by iconv's; detection, file reading and the safe save come on top
// of the conversion in our figure. Files live in /dev/shm when it exists, so
// the disk's speed does not enter the comparison.

#include "QorTextFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The Windows-1252 sample is built from this much UTF-8 text. The UTF-16 sample uses half, since
// UTF-16 takes two bytes for each ASCII character.
constexpr size_t kFileSize = 100u * 1024u * 1024u;

// The folder name carries the process id, so runs at the same time do not share files. The
// error_code overload keeps a failing check from throwing, and the temp directory is used instead.
std::string ScratchFolder()
{
    std::error_code error;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
        ? std::filesystem::path("/dev/shm")
        : std::filesystem::temp_directory_path();
    std::filesystem::path folder = base / ("textfiles-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// Removing the folder when the object is destroyed takes the sample and saved files with it; the
// error_code overload keeps failures from throwing.
struct TScratch {
    std::string folder = ScratchFolder();
    ~TScratch()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

// Created on first use and destroyed at program exit, after every benchmark has run.
TScratch& Scratch()
{
    static TScratch scratch;
    return scratch;
}

// The buffer and the number of bytes iconv wrote into it.
struct TConverted {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

// iconv over a whole buffer into an output sized for the worst case and left
// uninitialised, so the reference pays for nothing but the conversion.
TConverted IconvConvert(std::string_view AInput, const char* AFrom, const char* ATo)
{
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open(ATo, AFrom);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv_open failed");
    TConverted result;
    const size_t capacity = AInput.size() * 2 + 16;
    result.data.reset(new char[capacity]);
    // iconv takes non-const pointers and advances in and inLeft as it reads.
    char* in = const_cast<char*>(AInput.data());
    size_t inLeft = AInput.size();
    char* outPtr = result.data.get();
    size_t outLeft = capacity;
    // One call converts the whole buffer; a result of (size_t)-1 means it stopped early.
    const size_t status = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (status == static_cast<size_t>(-1))
        throw std::runtime_error("iconv failed");
    // Bytes written are the capacity less what is left. For example, 10 ASCII bytes to UTF-16LE
    // give capacity 36, 16 left, size 20.
    result.size = capacity - outLeft;
    return result;
}

// Only used to build the samples, outside any timed step.
std::string IconvToString(std::string_view AInput, const char* AFrom, const char* ATo)
{
    TConverted converted = IconvConvert(AInput, AFrom, ATo);
    return std::string(converted.data.get(), converted.size);
}

// About ASize bytes of UTF-8 text with the characters of the Western page, and
// optionally some that only Unicode encodings hold.
std::string SampleText(size_t ASize, bool AWithCJK)
{
    const std::string line = AWithCJK ? "Gr\xC3\xBC\xC3\x9F"
                                        "e aus K\xC3\xB6ln, caf\xC3\xA9 \xE2\x82\xAC"
                                        "12,50 \xE4\xB8\xAD\xE6\x96\x87 colour #1A2B3C\r\n"
                                      : "Gr\xC3\xBC\xC3\x9F"
                                        "e aus K\xC3\xB6ln, caf\xC3\xA9 \xE2\x82\xAC"
                                        "12,50 \xE2\x80\x93 colour #1A2B3C\r\n";
    // The text is made of whole lines, so it can pass ASize by up to one line, which the reserve
    // allows for.
    std::string text;
    text.reserve(ASize + line.size());
    while (text.size() < ASize)
        text += line;
    return text;
}

struct TSample {
    std::string file;
    std::string bytes; // the file's content
    std::string text;  // its UTF-8 text
};

// Built once, on the first benchmark that asks. The bytes start with the UTF-16 little-endian byte
// order mark, and the file is written to the scratch folder.
const TSample& UTF16Sample()
{
    static const TSample sample = [] {
        TSample s;
        s.text = SampleText(kFileSize / 2, true);
        s.bytes = "\xFF\xFE" + IconvToString(s.text, "UTF-8", "UTF-16LE");
        s.file = Scratch().folder + "/utf16le.txt";
        std::ofstream(s.file, std::ios::binary).write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
        return s;
    }();
    return sample;
}

// Built once; unlike the UTF-16 sample its bytes carry no mark before the text.
const TSample& Windows1252Sample()
{
    static const TSample sample = [] {
        TSample s;
        s.text = SampleText(kFileSize, false);
        s.bytes = IconvToString(s.text, "UTF-8", "CP1252");
        s.file = Scratch().folder + "/cp1252.txt";
        std::ofstream(s.file, std::ios::binary).write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
        return s;
    }();
    return sample;
}

double Seconds(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

// Each iteration times our step, then iconv on the same data. Only our time goes to the framework,
// through manual time. The totals give the ratio; for example 300 ms against 150 ms per iteration
// gives ratio 2.0 and iconv_ms 150.
template <typename TOurs, typename TIconv>
void Compare(benchmark::State& AState, size_t ABytes, TOurs AOurs, TIconv AIconv)
{
    double ours = 0, theirs = 0;
    for (auto _ : AState) {
        auto start = std::chrono::steady_clock::now();
        AOurs();
        const double oursNow = Seconds(start);
        start = std::chrono::steady_clock::now();
        AIconv();
        theirs += Seconds(start);
        ours += oursNow;
        // Needs UseManualTime, which every registration below sets.
        AState.SetIterationTime(oursNow);
    }
    AState.counters["ratio"] = ours / theirs;
    AState.counters["iconv_ms"] = 1000.0 * theirs / static_cast<double>(AState.iterations());
    // Throughput is counted in file bytes, for loads and saves alike.
    AState.SetBytesProcessed(static_cast<int64_t>(ABytes) * AState.iterations());
}

void BM_LoadUTF16LE(benchmark::State& AState)
{
    const TSample& s = UTF16Sample();
    Compare(
        AState, s.bytes.size(),
        [&] {
            // Only the UTF-8 length is checked against the sample text, not the content.
            std::string text = LoadTextFile(s.file);
            if (text.size() != s.text.size())
                AState.SkipWithError("wrong text");
            benchmark::DoNotOptimize(text.data());
        },
        [&] {
            // substr(2) drops the byte order mark, so iconv converts only the text that the
            // loader's output is checked against.
            benchmark::DoNotOptimize(IconvConvert(std::string_view(s.bytes).substr(2), "UTF-16LE", "UTF-8").data.get());
        });
}

void BM_Load1252(benchmark::State& AState)
{
    const TSample& s = Windows1252Sample();
    Compare(
        AState, s.bytes.size(),
        [&] {
            std::string text = LoadTextFile(s.file);
            if (text.size() != s.text.size())
                AState.SkipWithError("wrong text");
            benchmark::DoNotOptimize(text.data());
        },
        [&] { benchmark::DoNotOptimize(IconvConvert(s.bytes, "CP1252", "UTF-8").data.get()); });
}

void BM_SaveUTF16LE(benchmark::State& AState)
{
    const TSample& s = UTF16Sample();
    // Each iteration saves over the same file in the scratch folder.
    const std::string target = Scratch().folder + "/saved-utf16le.txt";
    Compare(
        AState, s.bytes.size(),
        [&] {
            if (!SaveTextFile(s.text, target, kEncodingUTF16LE, TSaveMode::Replace, TBOMMode::WriteBOM))
                AState.SkipWithError("save failed");
        },
        [&] { benchmark::DoNotOptimize(IconvConvert(s.text, "UTF-8", "UTF-16LE").data.get()); });
}

void BM_Save1252(benchmark::State& AState)
{
    const TSample& s = Windows1252Sample();
    const std::string target = Scratch().folder + "/saved-cp1252.txt";
    Compare(
        AState, s.bytes.size(),
        [&] {
            // Saved with the default modes, with no mark written.
            if (!SaveTextFile(s.text, target, kEncodingWindows1252))
                AState.SkipWithError("save failed");
        },
        [&] { benchmark::DoNotOptimize(IconvConvert(s.text, "UTF-8", "CP1252").data.get()); });
}

} // namespace

// Three iterations each, since one iteration handles a whole 100 MiB sample.
BENCHMARK(BM_LoadUTF16LE)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load1252)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUTF16LE)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save1252)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
