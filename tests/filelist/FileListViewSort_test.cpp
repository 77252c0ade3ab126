#include "FileListViewSort.h"

#include "FileListTestItems.h"
#include "FileListViewFilter.h"
#include "QorQuickSort.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <utility>

using C = TFileListViewColumnType;
using namespace tktest;

namespace {

TStrArray Names(const TFileListViewStore& AStore)
{
    TStrArray names;
    for (const TFileListViewItem& item : AStore.Items)
        names.push_back(item.Name);
    return names;
}

struct SortedStore {
    TFileListViewStore Store;
    int32_t SortingDone = 0;
    int32_t Repaints = 0;
    explicit SortedStore(std::initializer_list<const char*> ANames)
    {
        for (const char* name : ANames)
            AddTestItem(Store, std::string("/m/") + name);
        Store.OnSortingDone = [this] { ++SortingDone; };
        Store.OnRepaint = [this] { ++Repaints; };
    }
};

} // namespace

TEST(FileListViewSort, NamesCaseInsensitiveAndStable)
{
    struct Case {
        std::initializer_list<const char*> Before;
        bool Ascending;
        TStrArray After;
    };
    const Case cases[] = {
        {{"b", "A", "a"}, true, {"A", "a", "b"}},
        {{"b", "a", "A"}, true, {"a", "A", "b"}},
        {{"b", "A", "a"}, false, {"b", "A", "a"}}, // equal keys keep their order descending too
        {{"Zed", "abba"}, true, {"abba", "Zed"}},
        {{"x", "Q", "q", "y", "X"}, true, {"Q", "q", "x", "X", "y"}},
        {{"k", "K", "a", "A"}, true, {"a", "A", "k", "K"}}, // a run of two at the end
    };
    for (const Case& c : cases) {
        SortedStore list(c.Before);
        SortByColumn(list.Store, C::flvColName, 0, c.Ascending);
        EXPECT_EQ(Names(list.Store), c.After);
        EXPECT_EQ(list.SortingDone, 1);
        EXPECT_EQ(list.Repaints, 1);
    }
}

TEST(FileListViewSort, NothingToSort)
{
    SortedStore one({"a"});
    SortByColumn(one.Store, C::flvColName, 0, true);
    EXPECT_EQ(one.SortingDone, 0);
    EXPECT_EQ(one.Repaints, 0);
    SortedStore two({"b", "a"});
    SortByColumn(two.Store, C::flvColNone, 0, true);
    SortByColumn(two.Store, C::flvColMax, 0, true);
    EXPECT_EQ(two.SortingDone, 0);
    EXPECT_EQ(Names(two.Store), (TStrArray{"b", "a"}));
    // Numbering has one key for all: the stable pass keeps the order both ways.
    SortedStore numbered({"c", "a", "b", "d"});
    SortByColumn(numbered.Store, C::flvColNumbering, 0, false);
    SortByColumn(numbered.Store, C::flvColNumbering, 0, true);
    EXPECT_EQ(Names(numbered.Store), (TStrArray{"c", "a", "b", "d"}));
}

TEST(FileListViewSort, KeysOfOtherKinds)
{
    SortedStore list({"one", "two", "three"});
    auto& items = Writable(list.Store).Items;
    items[0].Size = 3LL << 30;
    items[1].Size = 1LL << 30;
    items[2].Size = 5;
    SortAscending(list.Store, C::flvColSize, 0);
    EXPECT_EQ(Names(list.Store), (TStrArray{"three", "two", "one"}));

    // Artists compare by bytes: Zed before abba; tracks as texts: 10 before 2.
    // Artists compare by bytes: Zed before abba, no artist first; tracks as
    // texts: 10 before 2.
    AddTestAudio(list.Store, 0, "Zed");  // three
    AddTestAudio(list.Store, 1, "abba"); // two
    Writable(list.Store).AudioInfos[0].Track = "2";
    Writable(list.Store).AudioInfos[1].Track = "10";
    SortAscending(list.Store, C::flvColAudioArtist, 0);
    EXPECT_EQ(Names(list.Store), (TStrArray{"one", "three", "two"}));
    EXPECT_EQ(list.Store.Items[2].SortText, "abba");
    SortAscending(list.Store, C::flvColAudioTrack, 0);
    EXPECT_EQ(Names(list.Store), (TStrArray{"one", "two", "three"}));

    // No image information (-1) before a width of 0.
    Writable(list.Store).ImageInfos.emplace_back();
    list.Store.EditItem(0).ImageSlot = 0; // "one"
    SortAscending(list.Store, C::flvColImageWidth, 0);
    EXPECT_EQ(Names(list.Store), (TStrArray{"two", "three", "one"}));
    EXPECT_EQ(list.Store.Items[0].SortInt, -1);

    // Custom values: -1 before 0; a missing value counts as 0.
    list.Store.EditItem(0).CustomIntColumns = {-1};
    list.Store.EditItem(1).CustomIntColumns = {0};
    SortDescending(list.Store, C::flvColCustomInt, 0);
    EXPECT_EQ(list.Store.Items.back().CustomIntColumns, (TInt64Array{-1}));
}

// A host's content handler may add or remove items while a sort fetches
// the keys: the sort takes the list as the fetching left it, every item with
// its key.
TEST(FileListViewSort, HostContentThatAddsOrRemovesItemsIsSortedAsItEnds)
{
    struct Case {
        const char* Name;
        bool Adds;
        TStrArray After;
    };
    const Case cases[] = {
        {"an item added during the first fetch", true, {"four", "two", "three", "one"}},
        {"the last item removed during the first fetch", false, {"two", "one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SortedStore list({"one", "two", "three"});
        const std::map<std::string, std::string> contents = {
            {"/m/one", "c"}, {"/m/two", "a"}, {"/m/three", "b"}, {"/m/four", "0"}};
        bool changed = false;
        list.Store.OnFetchDynamicColumnContent = [&](int32_t, int32_t, const std::string& AFileName, int32_t&,
                                                     std::string& AContent) {
            if (!std::exchange(changed, true)) {
                if (c.Adds) {
                    TFileListViewItem item;
                    item.Name = "four";
                    item.Path = TSharedText("/m/four");
                    list.Store.AppendPreparedItem(std::move(item));
                } else {
                    list.Store.TruncateItems(2);
                }
                list.Store.UpdateItemCount();
            }
            AContent = contents.at(AFileName);
        };
        SortAscending(list.Store, C::flvColCustomDynamicContent, 0);
        EXPECT_EQ(Names(list.Store), c.After);
        EXPECT_EQ(list.SortingDone, 1);
    }
}

TEST(FileListViewSort, HeaderClicksAlternate)
{
    SortedStore list({"b", "c", "a"});
    list.Store.SetShownColumnKindsOf({C::flvColName, C::flvColPath});
    SortByHeaderClick(list.Store, 0);
    EXPECT_EQ(Names(list.Store), (TStrArray{"c", "b", "a"}));
    SortByHeaderClick(list.Store, 1);
    EXPECT_EQ(Names(list.Store), (TStrArray{"a", "b", "c"}));
    SortByHeaderClick(list.Store, 5); // no such column
    EXPECT_EQ(list.SortingDone, 2);
    list.Store.SetAllowSortingColumnHeaders(false);
    SortByHeaderClick(list.Store, 0);
    EXPECT_EQ(Names(list.Store), (TStrArray{"a", "b", "c"}));
    EXPECT_TRUE(list.Store.HeaderSortDescending);
}

TEST(FileListViewSort, FilterFollowsTheSort)
{
    SortedStore list({"b.txt", "c.jpg", "a.txt"});
    list.Store.SetFilters({{C::flvColPath, 0, ".TXT", 0, 1, true, 0}});
    SetFilterOn(list.Store, true);
    EXPECT_EQ(list.Store.FilterIndexMap, (TIntArray{0, 2}));
    SortDescending(list.Store, C::flvColName, 0);
    EXPECT_EQ(Names(list.Store), (TStrArray{"c.jpg", "b.txt", "a.txt"}));
    EXPECT_EQ(list.Store.FilterIndexMap, (TIntArray{1, 2}));
    EXPECT_EQ(list.Store.RowCount(), 2);
    EXPECT_EQ(list.Repaints, 0);
}

TEST(FileListViewSort, NanDurationsKeepTheSortSound)
{
    TFileListViewStore store;
    std::mt19937 random(99);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 2000; ++i) {
        const int32_t item = AddTestItem(store, "/m/" + std::to_string(i));
        const int pick = static_cast<int>(random() % 5);
        AddTestAudio(store, item, "", "", pick == 0 ? nan : static_cast<double>(random() % 50));
    }
    // The order around a NaN is not defined; every item stays, and the
    // numbers alone sort as numbers.
    for (const bool ascending : {true, false}) {
        SortByColumn(store, C::flvColAudioDuration, 0, ascending);
        std::vector<std::string> names;
        for (const TFileListViewItem& item : store.Items)
            names.push_back(item.Name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::unique(names.begin(), names.end()) - names.begin(), 2000);
    }
    for (TFileListViewAudioInfo& audio : Writable(store).AudioInfos)
        if (std::isnan(audio.DurationExact))
            audio.DurationExact = 7;
    SortAscending(store, C::flvColAudioDuration, 0);
    for (size_t i = 1; i < store.Items.size(); ++i)
        EXPECT_LE(store.Items[i - 1].SortFloat, store.Items[i].SortFloat);
}

// Ascending names against python3's sorted(key=str.upper), on names whose
// upper case keeps the byte length (so both upper-case the same way).
TEST(FileListViewSort, NamesMatchPythonUpperSort)
{
    ASSERT_TRUE(ToolInstalled("python3"));
    const char* alphabet[] = {"a", "B", "c", "Z", "_", "1", "é", "É", "ü", "Ü", "x", "Y", "-"};
    std::mt19937 random(7);
    TFileListViewStore store;
    TStrArray names;
    for (int i = 0; i < 300; ++i) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < length; ++k)
            name += alphabet[random() % std::size(alphabet)];
        names.push_back(name);
        AddTestItem(store, "/m/" + name);
    }
    const TempDir dir;
    {
        std::ofstream out(dir.file("names"));
        for (const std::string& name : names)
            out << name << '\n';
    }
    const std::string script =
        "import sys\nnames=open(sys.argv[1],encoding='utf-8').read().split('\\n')[:-1]\n"
        "sys.stdout.write('\\n'.join(sorted(names,key=str.upper))+'\\n')";
    const std::string expected = RunCommand("python3 -c " + ShellQuote(script) + " " + ShellQuote(dir.file("names")));
    SortAscending(store, C::flvColName, 0);
    std::string actual;
    for (const std::string& name : Names(store))
        actual += name + "\n";
    EXPECT_EQ(actual, expected);
}

namespace {

// The order the list has always given: the library's quicksort over the
// positions by the key, then, when stable, each run of equal keys by
// position. Every faster path must give exactly this order.
template <class TKey, class TCompare>
std::vector<int32_t> ReferenceOrder(const std::vector<TKey>& AKeys, bool AAscending, bool AStable,
                                    const TCompare& ACompare)
{
    struct Entry {
        TKey Key;
        int32_t Position;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < AKeys.size(); ++i)
        entries.push_back({AKeys[i], static_cast<int32_t>(i)});
    const int64_t last = static_cast<int64_t>(entries.size()) - 1;
    QuickSortRange(entries, 0, last, [&](const Entry& A, const Entry& B) {
        const int result = ACompare(A.Key, B.Key);
        return AAscending ? result : -result;
    });
    if (AStable) {
        int64_t start = 0;
        for (int64_t i = 1; i <= last + 1; ++i) {
            // Equal as the keys' own == says: NaN equals nothing.
            if (i <= last && entries[static_cast<size_t>(i)].Key == entries[static_cast<size_t>(start)].Key)
                continue;
            if (i - 1 > start)
                QuickSortRange(entries, start, i - 1, [](const Entry& A, const Entry& B) {
                    return (A.Position > B.Position) - (A.Position < B.Position);
                });
            start = i;
        }
    }
    std::vector<int32_t> order;
    for (const Entry& entry : entries)
        order.push_back(entry.Position);
    return order;
}

int Sign(int AValue) { return (AValue > 0) - (AValue < 0); }

std::vector<int32_t> IDs(const TFileListViewStore& AStore)
{
    std::vector<int32_t> ids;
    for (const TFileListViewItem& item : AStore.Items)
        ids.push_back(item.ID);
    return ids;
}

} // namespace

// Integer, float and text keys (ties, extremes, -0, NaN, shared prefixes
// longer than 16 bytes, non-ASCII letters), stable and not, both directions,
// each from an order left by the sort before: the order is exactly the one
// the quicksort and its stable pass give.
TEST(FileListViewSort, OrderMatchesTheQuicksortAndItsStablePass)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string prefix = "a long shared beginning of names ";
    const std::vector<const char*> mixed = {"a", "B", "é", "É", "ı", "I", "i", "z", "_", "10", "2", "ß"};
    // Plain ASCII names, so upper-cased prefixes decide most comparisons.
    const std::vector<const char*> plain = {"a", "B", "A", "b", "z", "_", "10", "2", "", " ", "~"};
    for (const auto& [withNan, parts] : {std::pair{false, mixed}, std::pair{true, mixed}, std::pair{false, plain}}) {
        TFileListViewStore store;
        std::mt19937 random(withNan ? 5 : static_cast<unsigned>(parts.size()));
        const int64_t sizes[] = {0, 1, -1, 7, 1LL << 40, std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max()};
        const double durations[] = {0.0, -0.0, 1.5, -2.25, 1e300, withNan ? nan : 3.0, 0.5};
        for (int32_t i = 0; i < 3000; ++i) {
            std::string name = random() % 3 == 0 ? prefix : std::string();
            for (int k = static_cast<int>(random() % 4); k >= 0; --k)
                name += parts[random() % parts.size()];
            const int32_t item = AddTestItem(store, "/m/" + name, sizes[random() % std::size(sizes)]);
            store.EditItem(item).ID = i;
            AddTestAudio(store, item, random() % 2 ? name : std::string(parts[random() % 3]) + "\x01", "",
                         durations[random() % std::size(durations)]);
        }
        for (const bool stable : {true, false}) {
            store.SetSortStable(stable);
            for (const C kind : {C::flvColSize, C::flvColName, C::flvColAudioArtist, C::flvColAudioDuration}) {
                for (const bool ascending : {true, false}) {
                    const std::vector<int32_t> before = IDs(store);
                    std::vector<int32_t> order;
                    if (kind == C::flvColSize) {
                        std::vector<int64_t> keys;
                        for (const TFileListViewItem& item : store.Items)
                            keys.push_back(item.Size);
                        order = ReferenceOrder(keys, ascending, stable,
                                               [](int64_t A, int64_t B) { return (A > B) - (A < B); });
                    } else if (kind == C::flvColAudioDuration) {
                        std::vector<double> keys;
                        for (const TFileListViewItem& item : store.Items)
                            keys.push_back(store.AudioInfos[static_cast<size_t>(item.AudioSlot)].DurationExact);
                        order = ReferenceOrder(keys, ascending, stable,
                                               [](double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); });
                    } else if (kind == C::flvColName) {
                        std::vector<std::string> keys;
                        for (const TFileListViewItem& item : store.Items)
                            keys.push_back(UTF8UpperCase(item.Name));
                        order = ReferenceOrder(keys, ascending, stable, [](const std::string& A, const std::string& B) {
                            return Sign(A.compare(B));
                        });
                    } else {
                        std::vector<std::string> keys;
                        for (const TFileListViewItem& item : store.Items)
                            keys.push_back(store.AudioInfos[static_cast<size_t>(item.AudioSlot)].Artist);
                        order = ReferenceOrder(keys, ascending, stable, [](const std::string& A, const std::string& B) {
                            return Sign(A.compare(B));
                        });
                    }
                    std::vector<int32_t> expected;
                    for (const int32_t position : order)
                        expected.push_back(before[static_cast<size_t>(position)]);
                    SortByColumn(store, kind, 0, ascending);
                    EXPECT_EQ(IDs(store), expected) << "kind " << static_cast<int>(kind) << " stable " << stable
                                                    << " ascending " << ascending << " NaN " << withNan;
                }
            }
        }
    }
}

// Stable sorts of lists too large for one cache-sized pass (so the numbers are
// first split by their highest bits, some parts again), from an order left by
// an earlier sort: keys whose spread still leaves room for the position next
// to them, up to the last bit, ties, -0 and 0, and keys just too far apart;
// both directions give exactly the quicksort's stable order.
TEST(FileListViewSort, LargeStableNumberSortsKeepTheStableOrder)
{
    constexpr int32_t kCount = 70000; // positions take 17 bits
    constexpr int64_t kHalfSpan = int64_t{1} << 46;
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* Name;
        std::vector<int64_t> Sizes;
        std::vector<double> Durations;
    };
    const Case cases[] = {
        {"few values, mostly ties", {0, 1, 2, 5, 5, 5, 5, 5, 5, 5}, {}},
        {"one far value over close ones", {0, 1, 2, 3, int64_t{1} << 40}, {}},
        {"one value nearly everywhere", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 << 20, int64_t{1} << 40}, {}},
        {"key and position fill 64 bits", {-kHalfSpan, kHalfSpan - 1, 0, 17, -3, kHalfSpan - 2}, {}},
        {"one bit too many", {-kHalfSpan, kHalfSpan, 0, 17}, {}},
        {"zeroes and the smallest numbers", {}, {0.0, -0.0, tiny, -tiny, 2 * tiny}},
        {"close dates", {}, {40000.0, 40000.0 + 1.0 / 1024, 40000.5, 40000.0 + 999.0 / 1024}},
    };
    for (const Case& c : cases) {
        TFileListViewStore store;
        std::mt19937 random(11);
        const bool bySize = !c.Sizes.empty();
        for (int32_t i = 0; i < kCount; ++i) {
            const int32_t item = AddTestItem(store, "/m/" + std::to_string(random() % 1000000),
                                             bySize ? c.Sizes[random() % c.Sizes.size()] : 0);
            store.EditItem(item).ID = i;
            AddTestAudio(store, item, "", "", bySize ? 0.0 : c.Durations[random() % c.Durations.size()]);
        }
        const C kind = bySize ? C::flvColSize : C::flvColAudioDuration;
        for (const bool ascending : {true, false}) {
            SortAscending(store, C::flvColName, 0); // the items now lie apart from their positions
            const std::vector<int32_t> before = IDs(store);
            std::vector<int32_t> order;
            if (bySize) {
                std::vector<int64_t> keys;
                for (const TFileListViewItem& item : store.Items)
                    keys.push_back(item.Size);
                order = ReferenceOrder(keys, ascending, true, [](int64_t A, int64_t B) { return (A > B) - (A < B); });
            } else {
                std::vector<double> keys;
                for (const TFileListViewItem& item : store.Items)
                    keys.push_back(store.AudioInfos[static_cast<size_t>(item.AudioSlot)].DurationExact);
                order = ReferenceOrder(keys, ascending, true,
                                       [](double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); });
            }
            std::vector<int32_t> expected;
            for (const int32_t position : order)
                expected.push_back(before[static_cast<size_t>(position)]);
            SortByColumn(store, kind, 0, ascending);
            EXPECT_EQ(IDs(store), expected) << c.Name << " ascending " << ascending;
        }
    }
}

// Texts that share long beginnings (up to, just below and just past the
// bytes a sort record holds, and twice that), differ in case, hold
// characters whose upper case is ASCII or longer or shorter, bytes that are
// no UTF-8, control bytes and NUL, end exactly where a record does, or are
// equal: sorted by Path, by Name (both upper-cased) and by Artist (bytes),
// both ways, small lists and one large enough to be split by its highest
// bytes first, each from the order left by the sort before. The order is
// exactly that of std::stable_sort over the texts in position order with
// the plain comparison (of the UTF8UpperCase forms where the kind folds),
// and without SortStable exactly the quicksort's.
TEST(FileListViewSort, TextOrderMatchesThePlainComparison)
{
    const std::string shared24 = "/home/someone/music/abc/"; // 24 bytes
    ASSERT_EQ(shared24.size(), 24U);
    const std::vector<std::string> beginnings = {"", "x", shared24.substr(0, 23), shared24, shared24 + "d",
                                                 shared24 + shared24, shared24 + shared24 + "Q"};
    const std::vector<std::string> parts = {"a", "A", "b", "B", "_", "~", "é", "É", "ß", "ſ", "s", "S", "ı", "I",
                                            "i", "\u212a", "k", "\xff", "\xc3", "\x01", std::string(1, '\0'),
                                            "10", "2", " ", "Ω"};
    for (const int32_t count : {3000, 70000}) {
        TFileListViewStore store;
        std::mt19937 random(static_cast<unsigned>(count));
        for (int32_t i = 0; i < count; ++i) {
            std::string text = beginnings[random() % beginnings.size()];
            for (int k = static_cast<int>(random() % 4); k > 0; --k)
                text += parts[random() % parts.size()];
            if (random() % 5 == 0)
                text = shared24 + shared24.substr(0, random() % 25); // ends on or near a record's edge
            else if (random() % 150 == 0) // a few texts that differ first in their third eight bytes
                text = "/srv/other/place/abc/xy/0123456789abcdef" + parts[random() % parts.size()] +
                       parts[random() % parts.size()];
            const int32_t item = AddTestItem(store, text, static_cast<int64_t>(random() % 1000));
            store.EditItem(item).ID = i;
            AddTestAudio(store, item, text);
        }
        for (const bool stable : {true, false}) {
            if (!stable && count > 3000)
                continue; // the quicksort's own order is the same at any length
            store.SetSortStable(stable);
            for (const C kind : {C::flvColPath, C::flvColName, C::flvColAudioArtist}) {
                for (const bool ascending : {true, false}) {
                    SortAscending(store, C::flvColSize, 0); // leaves the items apart from their positions
                    const bool fold = kind != C::flvColAudioArtist;
                    std::vector<std::string> keys;
                    for (const TFileListViewItem& item : store.Items) {
                        const std::string& text =
                            kind == C::flvColName ? item.Name
                            : kind == C::flvColPath
                                ? item.Path.str()
                                : store.AudioInfos[static_cast<size_t>(item.AudioSlot)].Artist;
                        keys.push_back(fold ? UTF8UpperCase(text) : text);
                    }
                    const auto compare = [](const std::string& A, const std::string& B) { return Sign(A.compare(B)); };
                    std::vector<int32_t> order;
                    if (stable) {
                        for (int32_t i = 0; i < count; ++i)
                            order.push_back(i);
                        std::stable_sort(order.begin(), order.end(), [&](int32_t A, int32_t B) {
                            const int result = compare(keys[static_cast<size_t>(A)], keys[static_cast<size_t>(B)]);
                            return ascending ? result < 0 : result > 0;
                        });
                    } else {
                        order = ReferenceOrder(keys, ascending, false, compare);
                    }
                    const std::vector<int32_t> before = IDs(store);
                    std::vector<int32_t> expected;
                    for (const int32_t position : order)
                        expected.push_back(before[static_cast<size_t>(position)]);
                    SortByColumn(store, kind, 0, ascending);
                    EXPECT_EQ(IDs(store), expected) << "count " << count << " kind " << static_cast<int>(kind)
                                                    << " stable " << stable << " ascending " << ascending;
                }
            }
        }
    }
}
