// Loading a colour list file with duplicates refused, against an in-process
// loop that reads the file, parses "#RRGGBB" lines and keeps a bit per
// colour seen (goal: at most 1.5 times); the list holds every fifth colour
// twice and lines in either case. Merging a list that another picker changed
// meanwhile, a base of 10^5 with 10^5 and 10^6 colours added here, each list
// without repeated colours and with 1 % and 50 % of them repeats, and a base
// of 10^6 with 10^6 added and 50 % repeats, against loading the merged list
// (goal: at most 1.5 times). Each pair is timed by turns, 15 rounds after
// one not counted, the first of the two changing every round; each row
// shows the medians and the reference's middle half.

#include "AdvancedColorListBoxFile.h"
#include "BenchLimits.h"
#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The colours of a list: ACount distinct ones from the multiplier's walk
// over all 2^24, starting at AFirst.
std::vector<TColor> Walk(int64_t AFirst, int64_t ACount)
{
    std::vector<TColor> colors;
    colors.reserve(static_cast<size_t>(ACount));
    // An odd multiplier walks all 2^24 colours before any repeats.
    for (int64_t i = AFirst; i < AFirst + ACount; ++i)
        colors.push_back(static_cast<TColor>((i * 2654435761LL) & 0xFFFFFF));
    return colors;
}

void WriteText(const std::string& APath, const std::string& AText)
{
    std::ofstream out(APath, std::ios::binary);
    out.write(AText.data(), static_cast<std::streamsize>(AText.size()));
    if (!out)
        throw std::runtime_error("cannot write " + APath);
}

struct Lists {
    Lists() : scratch("tinkola-colorlist")
    {
        // About 16 MiB of "#RRGGBB" CR LF lines; every fifth line repeats an
        // earlier colour, every third is written in lower case.
        const int64_t lines = BenchMax(16 << 20) / 9;
        const std::vector<TColor> distinct = Walk(0, lines - lines / 5);
        std::string text;
        text.reserve(static_cast<size_t>(lines) * 9);
        size_t next = 0;
        for (int64_t i = 0; i < lines; ++i) {
            const TColor c = i % 5 == 4 ? distinct[static_cast<size_t>(i * 7919) % next] : distinct[next++];
            std::string line = std::string(ColorListFileText({c}));
            if (i % 3 == 0)
                for (char& ch : line)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            text += line;
        }
        listPath = (scratch.files / "colors.txt").string();
        WriteText(listPath, text);
        listDistinct = static_cast<int32_t>(next);
    }
    benchprocess::TScratchFolder scratch;
    std::string listPath;
    int32_t listDistinct = 0;
};

Lists& TheLists()
{
    static Lists lists;
    return lists;
}

int32_t LoadOnce(const std::string& APath)
{
    TColorListStore store;
    if (!LoadColorListFile(store, APath, false))
        throw std::runtime_error("the colour list did not load");
    return store.Count();
}

// The reference: the whole file read, each "#RRGGBB" line parsed and kept
// unless its bit is set already.
std::vector<TColor> ReferenceLoad(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    std::vector<uint64_t> seen(size_t{1} << 18);
    std::vector<TColor> colors;
    const auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t p = 0; p + 7 <= text.size();) {
        if (text[p] != '#')
            throw std::runtime_error("the reference reads only #RRGGBB lines");
        TColor c = 0;
        for (int k = 0; k < 3; ++k)
            c |= static_cast<TColor>(hex(text[p + 1 + 2 * k]) * 16 + hex(text[p + 2 + 2 * k])) << (8 * k);
        uint64_t& word = seen[c >> 6];
        const uint64_t bit = uint64_t{1} << (c & 63);
        if (!(word & bit)) {
            word |= bit;
            colors.push_back(c);
        }
        p = text.find('\n', p + 7) + 1;
        if (p == 0)
            break;
    }
    return colors;
}

// The two timed by turns, ARounds rounds of one run each after a round
// that is not counted (it faults in the pages both then reuse); the medians,
// and the reference's middle half (its first and third quartile), which
// shows how steady it was.
struct TByTurns {
    double Ours = 0, Reference = 0, ReferenceLow = 0, ReferenceHigh = 0;
};

template <typename Ours, typename Reference> TByTurns ByTurns(Ours AOurs, Reference AReference, int ARounds)
{
    AOurs();
    AReference();
    std::vector<double> ours, reference;
    for (int i = 0; i < ARounds; ++i) {
        // Which goes first changes every round: neither always finds the
        // caches as the other left them.
        if (i % 2 == 0) {
            ours.push_back(benchprocess::MedianSeconds(AOurs, 1));
            reference.push_back(benchprocess::MedianSeconds(AReference, 1));
        } else {
            reference.push_back(benchprocess::MedianSeconds(AReference, 1));
            ours.push_back(benchprocess::MedianSeconds(AOurs, 1));
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    return {ours[ours.size() / 2], reference[reference.size() / 2], reference[reference.size() / 4],
            reference[reference.size() * 3 / 4]};
}

void Row(const char* AWhat, const char* AReference, const TByTurns& ATimes, double AGoal)
{
    const double ratio = ATimes.Ours / ATimes.Reference;
    std::printf("%s: ours %.2f ms; %s %.2f ms (middle half %.2f-%.2f ms); ratio %.2f (goal: at most %.1f: %s)\n",
                AWhat, ATimes.Ours * 1000, AReference, ATimes.Reference * 1000, ATimes.ReferenceLow * 1000,
                ATimes.ReferenceHigh * 1000, ratio, AGoal, ratio <= AGoal ? "met" : "MISSED");
}

// A list as read (ABase colours); another picker took 1 % of them out and
// added 1 % new ones; here 1 % others were taken out and AAdded added, a
// tenth of them ones the other picker added as well. With ARepeatPercent
// above 0 that share of each list's colours repeats an earlier one of the
// same list (lists a picker that allows duplicates keeps).
struct MergeCase {
    std::vector<TColor> base, ours, theirs, merged;
    std::string mergedPath;
};

// Replaces ARepeatPercent % of the colours from AFrom on with earlier ones.
void Repeat(std::vector<TColor>& AColors, size_t AFrom, int ARepeatPercent, uint64_t ASeed)
{
    uint64_t x = ASeed;
    for (size_t i = std::max<size_t>(AFrom, 1); i < AColors.size(); ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        if (static_cast<int>((x >> 33) % 100) < ARepeatPercent)
            AColors[i] = AColors[(x >> 20) % i];
    }
}

MergeCase MakeMergeCase(int64_t ABase, int64_t AAdded, int ARepeatPercent)
{
    MergeCase m;
    m.base = Walk(0, ABase);
    Repeat(m.base, 0, ARepeatPercent, 1);
    std::vector<TColor> theirAdded = Walk(ABase, ABase / 100);
    std::vector<TColor> ourAdded = Walk(ABase + ABase / 200, AAdded);
    for (size_t i = 0; i < m.base.size(); ++i) {
        if (i % 100 != 7)
            m.theirs.push_back(m.base[i]);
        if (i % 100 != 42)
            m.ours.push_back(m.base[i]);
    }
    const size_t theirsFrom = m.theirs.size(), oursFrom = m.ours.size();
    m.theirs.insert(m.theirs.end(), theirAdded.begin(), theirAdded.end());
    m.ours.insert(m.ours.end(), ourAdded.begin(), ourAdded.end());
    Repeat(m.theirs, theirsFrom, ARepeatPercent, 2);
    Repeat(m.ours, oursFrom, ARepeatPercent, 3);
    m.merged = MergeColorLists(m.base, m.ours, m.theirs, false);
    m.mergedPath = (TheLists().scratch.files / ("merged-" + std::to_string(ABase) + "-" + std::to_string(AAdded) +
                                                "-" + std::to_string(ARepeatPercent) + ".txt"))
                       .string();
    WriteText(m.mergedPath, ColorListFileText(m.merged));
    return m;
}

void BM_LoadColorListDuplicatesRefused(benchmark::State& state)
{
    int32_t loaded = 0;
    for (auto _ : state)
        loaded = LoadOnce(TheLists().listPath);
    state.counters["colours"] = loaded;
}
BENCHMARK(BM_LoadColorListDuplicatesRefused)->Unit(benchmark::kMillisecond);

void BM_ReferenceLoad(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceLoad(TheLists().listPath));
}
BENCHMARK(BM_ReferenceLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprocess::RunComparison(
        argc, argv, [] { TheLists(); },
        [] {
            const std::string& path = TheLists().listPath;
            // Both read the same colours, or the comparison proves nothing.
            TColorListStore store;
            if (!LoadColorListFile(store, path, false) || store.Colors() != ReferenceLoad(path) ||
                store.Count() != TheLists().listDistinct)
                throw std::runtime_error("the load and the reference read different colours");
            Row("ColorListFile load of 16 MiB with duplicates", "in-process loop with a bit per colour",
                ByTurns([&] { LoadOnce(path); }, [&] { benchmark::DoNotOptimize(ReferenceLoad(path)); }, 15), 1.5);

            struct TMergeRow {
                int64_t Base, Added;
                int Repeats;
            };
            const TMergeRow rows[] = {{100000, 100000, 0},   {100000, 100000, 1},   {100000, 100000, 50},
                                      {100000, 1000000, 0},  {100000, 1000000, 1},  {100000, 1000000, 50},
                                      {1000000, 1000000, 50}};
            for (const TMergeRow& row : rows) {
                const MergeCase m = MakeMergeCase(BenchMax(row.Base), BenchMax(row.Added), row.Repeats);
                const std::string what = "ColorListFile merge of a base of " + std::to_string(row.Base) + " with " +
                    std::to_string(row.Added) + " colours added, " + std::to_string(row.Repeats) + " % repeats";
                Row(what.c_str(), "loading the merged list",
                    ByTurns([&] { benchmark::DoNotOptimize(MergeColorLists(m.base, m.ours, m.theirs, false)); },
                            [&] { LoadOnce(m.mergedPath); }, 15),
                    1.5);
            }
        });
}
