// The row filter and the sort by a text column on lists whose paths share a
// 34-byte beginning, at 100,000 and 1,000,000 items:
// - the row filter "contains, ignoring case" on Path right after a sort by
//   date (the items then lie in memory in another order than their
//   positions), against the same filter before that sort, when items and
//   positions are in one order: goal at most 1.5; and against strcasestr
//   over the same paths in the same order (the rows' order after the
//   sort): goal at most 1.5;
// - sorting by Path (a header click after a sort by date), against
//   std::stable_sort of the same texts, held in one contiguous array, with
//   the same comparison (upper-cased byte by byte, the rests of two texts
//   upper-cased in full from their first other character on): goal at most
//   1.5.
// - the row filter with a regular expression ignoring case on Path, against
//   PCRE2 with its JIT compiled caseless in UTF mode, anchored at both ends,
//   over the same paths read through the same items in the same order (no
//   sort before): goal at most 1.25. On the list above, on the same list
//   with every eighth path mixing scripts (a word of Greek, Cyrillic,
//   Turkish, German, Chinese... put in), and on up to 100,000 real paths
//   (below /usr, as a folder walk meets them) mixed alike, under the list's
//   expression and under ".*/share/.*\.(png|svg)"; and on those real paths
//   under patterns that hold letters of other scripts (Latin, Cyrillic,
//   Greek), ignoring case and not, against PCRE2 compiled alike (caseless
//   or not). Each row also says whether the rows found are PCRE2's. Each
//   side's time is its
//   thread's CPU time (a busy machine's other work does not land on one
//   side), the side that goes first changes from run to run, and the ratio
//   is the median of the runs' ratios.
// Ours and the references take turns, run by run; each row is the median.
// TK_BENCH_MAX lowers the largest size; --regex runs only the regular
// expression's rows, --scripts only those with patterns in other scripts.
#include "FileListViewFilter.h"
#include "FileListViewSort.h"

#include "BenchLimits.h"
#include "BenchTiming.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <string.h> // strcasestr

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using C = TFileListViewColumnType;

// Runs per row: the filter takes milliseconds, so it gets more of them.
constexpr int kFilterRuns = 9;
// The regular expression's row is held to a closer goal: more runs, so one
// slow run on a busy machine does not move its median.
constexpr int kRegexRuns = 25;
constexpr int kSortRuns = 5;
const std::string kShared = "/home/someone/shared/music/library"; // 34 bytes

// Paths in folders of about 100 files, added folder by folder (as a search
// adds them), with random dates and sizes; each item's ID is its first
// position.
void Fill(TFileListViewStore& AStore, int32_t ACount)
{
    std::mt19937 random(2024);
    const char* kinds[] = {"Album", "live", "Demo", "mix"};
    for (int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.Name = "track " + std::to_string(random() % 1000000) + ".mp3";
        item.Ext = "mp3";
        item.Path = TSharedText(kShared + "/" + kinds[(i / 100) % 4] + " " + std::to_string(i / 100) + "/" +
                                item.Name);
        item.Size = static_cast<int64_t>(random() % 20000000);
        item.Date = 40000.0 + static_cast<double>(random() % 5000000) / 1000.0;
        item.ID = i;
        AStore.AppendPreparedItem(std::move(item));
    }
    AStore.UpdateItemCount();
}

// The items back in their first order.
void Restore(TFileListViewStore& AStore)
{
    TIntArray order(AStore.Items.size());
    for (size_t at = 0; at < AStore.Items.size(); ++at)
        order[static_cast<size_t>(AStore.Items[at].ID)] = static_cast<int32_t>(at);
    AStore.ReorderItems(order);
}

using tkbench::Median;
using tkbench::Seconds;

void Row(const char* AStep, int32_t ACount, double AOurs, const char* AReference, double AReferenceSeconds,
         double AGoal)
{
    const double ratio = AOurs / AReferenceSeconds;
    std::printf("%-44s %8d items: ours %8.1f ms, %s %8.1f ms, ratio %.2f (goal: at most %.2f)%s\n", AStep, ACount,
                AOurs * 1000, AReference, AReferenceSeconds * 1000, ratio, AGoal, ratio <= AGoal ? "" : "  MISSED");
}

void FilterAt(int32_t ACount)
{
    TFileListViewStore store;
    Fill(store, ACount);
    const char* needle = "LIVE 1";
    store.SetFilters({{C::flvColPath, 0, needle, 0, 1, true, 0}});
    std::vector<double> before, after, reference;
    size_t matched = 0;
    int32_t rowsBefore = 0;
    int32_t rowsAfter = 0;
    for (int run = 0; run < kFilterRuns; ++run) {
        Restore(store);
        SetFilterOn(store, false);
        before.push_back(Seconds([&] { SetFilterOn(store, true); }));
        rowsBefore = store.RowCount();
        SetFilterOn(store, false);
        SortAscending(store, C::flvColDate, 0);
        after.push_back(Seconds([&] { SetFilterOn(store, true); }));
        rowsAfter = store.RowCount();
        SetFilterOn(store, false);
        // The same paths in the same order: the rows' order after the sort.
        std::vector<const char*> paths;
        paths.reserve(store.Items.size());
        for (const TFileListViewItem& item : store.Items)
            paths.push_back(item.Path.str().c_str());
        matched = 0;
        reference.push_back(Seconds([&] {
            for (const char* path : paths)
                matched += strcasestr(path, needle) != nullptr;
        }));
    }
    std::printf("(rows: before the sort %d, after it %d, strcasestr %zu)\n", rowsBefore, rowsAfter, matched);
    const double ours = Median(after);
    Row("filter \"contains, ignoring case\" after a sort", ACount, ours, "before the sort", Median(before), 1.5);
    Row("filter \"contains, ignoring case\" after a sort", ACount, ours, "strcasestr", Median(reference), 1.5);
}

// Words of other scripts as they occur in real file names: accented Latin,
// Greek, Cyrillic, Turkish (with its dotless i), German with sharp s, and
// scripts without case.
const char* const kOtherScripts[] = {"Grüße",  "Ελληνικά", "Русский", "中文",   "façade",    "Ærøskøbing",
                                     "Türkçe", "Diyarbakır", "naïve",   "日本語", "한국어",    "Ökonomie",
                                     "Česky",  "Straße",   "Ђорђе",   "Ωmega",  "Łódź-ŻÓŁW", "ﬁle"};

// Every eighth path with a word of another script put in: before the file
// name, before its extension, or as a folder of its own, by turns; the
// other paths stay ASCII as they are.
std::vector<std::string> MixScripts(const std::vector<std::string>& APaths)
{
    std::vector<std::string> out;
    out.reserve(APaths.size());
    for (size_t i = 0; i < APaths.size(); ++i) {
        std::string path = APaths[i];
        if (i % 8 == 3) {
            const std::string word = kOtherScripts[(i / 8) % std::size(kOtherScripts)];
            const size_t slash = path.rfind('/');
            const size_t name = slash == std::string::npos ? 0 : slash + 1;
            const size_t dot = path.rfind('.');
            switch ((i / 8) % 3) {
            case 0: path.insert(name, word + " "); break;
            case 1: path.insert(dot != std::string::npos && dot > name ? dot : path.size(), " " + word); break;
            default: path.insert(name, word + "/"); break;
            }
        }
        out.push_back(std::move(path));
    }
    return out;
}

// Up to ACount paths below /usr, files and folders, in the order a folder
// walk meets them (no symbolic link followed).
std::vector<std::string> RealPaths(size_t ACount)
{
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr", fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator() && paths.size() < ACount; it.increment(ec))
        paths.push_back(it->path().string());
    return paths;
}

// The paths of a filled store, in its order.
std::vector<std::string> PathsOf(const TFileListViewStore& AStore)
{
    std::vector<std::string> paths;
    for (const TFileListViewItem& item : AStore.Items)
        paths.push_back(item.Path.str());
    return paths;
}

void FillWith(TFileListViewStore& AStore, const std::vector<std::string>& APaths)
{
    for (size_t i = 0; i < APaths.size(); ++i) {
        TFileListViewItem item;
        const size_t slash = APaths[i].rfind('/');
        item.Name = APaths[i].substr(slash == std::string::npos ? 0 : slash + 1);
        item.Path = TSharedText(APaths[i]);
        item.ID = static_cast<int32_t>(i);
        AStore.AppendPreparedItem(std::move(item));
    }
    AStore.UpdateItemCount();
}

// The row filter with a regular expression (ignoring case unless
// ACaseSensitive), against PCRE2's JIT compiled alike in UTF mode, anchored
// at both ends, over the same paths in the same order, by turns (which of
// the two goes first changes from run to run). Each side's time is its
// thread's CPU time; the ratio is the median of the runs' ratios.
void RegexFilterOn(const char* ALabel, const std::vector<std::string>& APaths, const char* APattern,
                   bool ACaseSensitive = false)
{
    TFileListViewStore store;
    FillWith(store, APaths);
    store.SetFilters({{C::flvColPath, 0, APattern, 0, 3, !ACaseSensitive, 0}});
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern), PCRE2_ZERO_TERMINATED,
                      PCRE2_UTF | (ACaseSensitive ? 0u : PCRE2_CASELESS) | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error,
                      &offset, nullptr);
    if (code == nullptr || pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        std::printf("PCRE2 did not compile the expression\n");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    // Not sorted: the items lie in memory in the rows' order. The reference
    // reads each path where the list keeps it, through its item, as a loop
    // over the list's items would.
    std::vector<double> ours, reference, ratios;
    size_t matched = 0;
    int32_t rows = 0;
    TIntArray shown;
    std::vector<int32_t> found;
    const auto runOurs = [&] {
        SetFilterOn(store, false);
        ours.push_back(tkbench::CpuSeconds([&] { SetFilterOn(store, true); }));
        rows = store.RowCount();
        shown = store.FilterIndexMap;
    };
    const auto runReference = [&] {
        matched = 0;
        reference.push_back(tkbench::CpuSeconds([&] {
            for (const TFileListViewItem& item : store.Items) {
                const std::string& path = item.Path.str();
                matched += pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(path.data()), path.size(), 0, 0, data,
                                           nullptr) >= 0;
            }
        }));
    };
    for (int run = 0; run < kRegexRuns; ++run) {
        if (run % 2 == 0) {
            runOurs();
            runReference();
        } else {
            runReference();
            runOurs();
        }
        ratios.push_back(ours.back() / reference.back());
    }
    SetFilterOn(store, false);
    // The rows PCRE2 finds, by position (the items lie in the rows' order).
    for (size_t at = 0; at < store.Items.size(); ++at) {
        const std::string& path = store.Items[at].Path.str();
        if (pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(path.data()), path.size(), 0, 0, data, nullptr) >= 0)
            found.push_back(static_cast<int32_t>(at));
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    size_t mixed = 0;
    for (const std::string& path : APaths)
        mixed += !std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::printf("(%s: \"%s\"%s, %zu of them outside ASCII; rows: list %d, PCRE2 %zu, %s)\n", ALabel, APattern,
                ACaseSensitive ? " case-sensitive" : " ignoring case", mixed, rows, matched,
                shown == TIntArray(found.begin(), found.end()) ? "the same" : "THEY DIFFER");
    const double ratio = Median(ratios);
    std::printf("%-44s %8zu items: ours %8.1f ms, PCRE2-JIT %8.1f ms, ratio %.2f (goal: at most 1.25)%s\n",
                ALabel, APaths.size(), Median(ours) * 1000, Median(reference) * 1000, ratio,
                ratio <= 1.25 ? "" : "  MISSED");
}

// The expression rejects most paths late (every path has a "/" for ".*/"
// to try, many a "live" folder).
const char* const kLibraryPattern = ".*/live 1[0-9]*/track 1.*";
// Real paths that mix scripts: most have a "/share/" for ".*/" to try, and
// it is the extension, at the end, that decides.
const char* const kSharePattern = ".*/share/.*\\.(png|svg)";

void RegexFilterAt(int32_t ACount)
{
    TFileListViewStore library;
    Fill(library, ACount);
    const std::vector<std::string> libraryPaths = PathsOf(library);
    RegexFilterOn("filter \"regular expression, ignoring case\"", libraryPaths, kLibraryPattern);
    RegexFilterOn("the same, 1 in 8 names mixing scripts", MixScripts(libraryPaths), kLibraryPattern);
}

// Real paths, 1 in 8 of them mixing scripts, under both expressions.
void RegexFilterOnRealPaths(int32_t ACount)
{
    const std::vector<std::string> real = MixScripts(RealPaths(static_cast<size_t>(ACount)));
    RegexFilterOn("real paths, 1 in 8 mixing scripts", real, kSharePattern);
    RegexFilterOn("real paths, 1 in 8 mixing scripts", real, kLibraryPattern);
}

// Patterns holding letters of other scripts, ignoring case and not; the
// words are among those MixScripts puts in (as a word, or as a folder).
struct TOtherScriptPattern {
    const char* Pattern;
    bool CaseSensitive;
};
const TOtherScriptPattern kOtherScriptPatterns[] = {
    {".*grüße.*", false},  {".*straße.*", false},   {".*Straße.*", true},    {".*русский.*", false},
    {".*Русский.*", true}, {".*/Русский/.*", true}, {".*ελληνικά.*", false}, {".*Ελληνικά.*", true},
    {".*(grüße|straße).*", false}, {".*(grüße|straße).*", true}, {".*[äöü].*", false},
    {".*(русский|ελληνικά).*", false}, {".*/(Ελληνικά|Русский)/.*", true},
};

void RegexFilterOtherScripts(int32_t ACount)
{
    const std::vector<std::string> real = MixScripts(RealPaths(static_cast<size_t>(ACount)));
    for (const TOtherScriptPattern& pattern : kOtherScriptPatterns)
        RegexFilterOn("real paths, a pattern in another script", real, pattern.Pattern, pattern.CaseSensitive);
}

// The comparison the sort by Path uses, on whole texts.
int CompareUpperCased(std::string_view A, std::string_view B)
{
    const size_t common = std::min(A.size(), B.size());
    for (size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(A[i]);
        const auto b = static_cast<unsigned char>(B[i]);
        if (a >= 0x80 || b >= 0x80) {
            const int result =
                UTF8UpperCase(std::string(A.substr(i))).compare(UTF8UpperCase(std::string(B.substr(i))));
            return (result > 0) - (result < 0);
        }
        const auto upperA = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(a)));
        const auto upperB = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(b)));
        if (upperA != upperB)
            return upperA < upperB ? -1 : 1;
    }
    return (A.size() > B.size()) - (A.size() < B.size());
}

void SortAt(int32_t ACount)
{
    TFileListViewStore store;
    Fill(store, ACount);
    std::vector<double> ours, reference;
    bool agree = true;
    for (int run = 0; run < kSortRuns; ++run) {
        // The reference: the texts in the rows' order, one after another in
        // one buffer.
        SortAscending(store, C::flvColDate, 0);
        std::string buffer;
        for (const TFileListViewItem& item : store.Items)
            buffer += item.Path.str();
        std::vector<std::string_view> texts;
        texts.reserve(store.Items.size());
        size_t at = 0;
        for (const TFileListViewItem& item : store.Items) {
            texts.emplace_back(buffer.data() + at, item.Path.str().size());
            at += item.Path.str().size();
        }
        reference.push_back(Seconds([&] {
            std::stable_sort(texts.begin(), texts.end(), [](std::string_view A, std::string_view B) {
                return CompareUpperCased(A, B) < 0;
            });
        }));
        ours.push_back(Seconds([&] { SortAscending(store, C::flvColPath, 0); }));
        for (size_t i = 0; i < texts.size() && agree; ++i)
            agree = texts[i] == std::string_view(store.Items[i].Path.str());
    }
    if (!agree)
        std::printf("(the two orders differ)\n");
    Row("sort by Path after a sort by date", ACount, Median(ours), "std::stable_sort", Median(reference), 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int32_t> sizes = {100000};
    if (BenchMax(1000000) >= 1000000)
        sizes.push_back(1000000);
    // --regex runs only the regular expression's rows, --scripts only those
    // with patterns in other scripts.
    if (argc > 1 && std::string(argv[1]) == "--scripts") {
        RegexFilterOtherScripts(100000);
        return 0;
    }
    const bool onlyRegex = argc > 1 && std::string(argv[1]) == "--regex";
    if (onlyRegex) {
        for (const int32_t count : sizes)
            RegexFilterAt(count);
        RegexFilterOnRealPaths(100000);
        RegexFilterOtherScripts(100000);
        return 0;
    }
    for (const int32_t count : sizes)
        FilterAt(count);
    for (const int32_t count : sizes)
        RegexFilterAt(count);
    RegexFilterOnRealPaths(100000);
    RegexFilterOtherScripts(100000);
    for (const int32_t count : sizes)
        SortAt(count);
    return 0;
}
