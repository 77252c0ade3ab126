// Splitting large texts: Explode and ExplodeLines against the plain
// std::string::find loop, on the same text in the same run. Each benchmark runs
// at several sizes so the reported complexity shows linear time.
#include "QorBasic.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Three-byte UTF-8 sequence used as a delimiter, so a split has to match every byte of it and not
// a single char.
const std::string kArrow = "\xE2\x86\x92";

// Words of ASCII and two- and three-byte characters, a delimiter every few words.
std::string MakeText(size_t ASize, const std::string& ADelimiter)
{
    // Eight entries, picked by random() % 8, so the count has to stay at eight.
    static const char* const kWords[] = {
        "colour", "Farbe", "\xC3\xA4rger", "\xE4\xB8\xAD\xE6\x96\x87", "value", "\xD1\x86\xD0\xB2\xD0\xB5\xD1\x82",
        "x",      "picker"};
    // The fixed seed makes the text for a given size the same every time it is built. A rebuilt
    // text therefore matches the one the other benchmark split.
    std::mt19937 random(42);
    std::string text;
    text.reserve(ASize + 64);
    // The loop ends only after a whole group, so the text can pass ASize by one group. With at
    // most six words and one delimiter, that is under the 64 bytes reserved.
    while (text.size() < ASize) {
        // Between one and six words per delimiter.
        const int words = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < words; ++i) {
            text += kWords[random() % 8];
            text += ' ';
        }
        text += ADelimiter;
    }
    return text;
}

// Mostly CR LF, with lone LF and lone CR inside the lines.
std::string MakeLines(size_t ASize)
{
    std::mt19937 random(7);
    // An empty delimiter gives plain words; the line breaks are added after the spaces below.
    std::string text = MakeText(ASize, "");
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == ' ') {
            // With r in 0..15, three values in sixteen add CR LF, one adds a lone LF, one a lone
            // CR, and the other eleven add nothing.
            const unsigned r = random() % 16;
            if (r < 3)
                result += "\r\n";
            else if (r == 3)
                result += '\n';
            else if (r == 4)
                result += '\r';
        }
    }
    return result;
}

// Gives one piece more than there are delimiters. An empty text gives one empty piece, and a
// trailing delimiter gives a trailing empty piece. The delimiter must not be empty, or find would
// hit at pos every time.
std::vector<std::string> FindLoop(const std::string& AText, const std::string& ADelimiter)
{
    std::vector<std::string> result;
    size_t pos = 0;
    for (;;) {
        const size_t hit = AText.find(ADelimiter, pos);
        if (hit == std::string::npos) {
            // The rest after the last delimiter, empty when the text ends in one.
            result.emplace_back(AText, pos);
            return result;
        }
        result.emplace_back(AText, pos, hit - pos);
        // Steps past the whole delimiter, for example three bytes for kArrow.
        pos = hit + ADelimiter.size();
    }
}

// Keeps one text per kind (0 comma, 1 arrow, 2 lines) and rebuilds it only when the size changes.
// Runs of one size in a row skip generation, and the fixed seeds make a rebuilt text identical.
const std::string& CachedText(int AKind, size_t ASize)
{
    static std::string texts[3];
    static size_t sizes[3] = {0, 0, 0};
    if (sizes[AKind] != ASize) {
        texts[AKind] = AKind == 0 ? MakeText(ASize, ",") : AKind == 1 ? MakeText(ASize, kArrow) : MakeLines(ASize);
        sizes[AKind] = ASize;
    }
    return texts[AKind];
}

// Indexed by the same kind; kind 2 is split on CR LF only by FindLoop, since the Explode side
// calls ExplodeLines.
const std::string kDelimiters[3] = {",", kArrow, "\r\n"};

void BM_Explode(benchmark::State& state, int AKind)
{
    // Fetched before the timed loop, so building the text is never measured.
    const std::string& text = CachedText(AKind, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // A new array each iteration, so the allocations of every piece are part of the time.
        TStrArray pieces;
        if (AKind == 2)
            ExplodeLines(pieces, text);
        else
            Explode(pieces, kDelimiters[AKind], text);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // N is the text size in bytes, which the oN fit relates to the time.
    state.SetComplexityN(state.range(0));
}

void BM_FindLoop(benchmark::State& state, int AKind)
{
    const std::string& text = CachedText(AKind, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> pieces = FindLoop(text, kDelimiters[AKind]);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

// One MiB, so the sizes are 5, 20 and 50 MiB.
constexpr int64_t kMB = 1 << 20;

} // namespace

// Registers a benchmark under func/name at three sizes, reported in milliseconds with a linear
// fit.
#define SPLIT_BENCH(name, func, kind)                                                                                  \
    BENCHMARK_CAPTURE(func, name, kind)                                                                                \
        ->Arg(5 * kMB)                                                                                                 \
        ->Arg(20 * kMB)                                                                                                \
        ->Arg(50 * kMB)                                                                                                \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Complexity(benchmark::oN)

// The kind argument selects both the text in CachedText and the delimiter in kDelimiters.
SPLIT_BENCH(comma, BM_Explode, 0);
SPLIT_BENCH(comma, BM_FindLoop, 0);
SPLIT_BENCH(arrow, BM_Explode, 1);
SPLIT_BENCH(arrow, BM_FindLoop, 1);
SPLIT_BENCH(lines, BM_Explode, 2);
SPLIT_BENCH(lines, BM_FindLoop, 2);

BENCHMARK_MAIN();
