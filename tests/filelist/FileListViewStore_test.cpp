/*
 * Checks TFileListViewStore from the outside: its defaults, the export format defaults, how locale
 * date and time patterns become a date format, and how row count, callbacks and item storage
 * behave as items are added, reordered and removed. Most tests build a fresh store and change its
 * internals through Writable or the store's own item methods. They then read results back through
 * public fields and callbacks. Compile-time checks in the anonymous namespace make sure no item
 * reference the store hands out lets a caller assign an item's Path.
 */
#include "FileListViewStore.h"
#include "FileListTestItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

using C = TFileListViewColumnType;

namespace {

// ShownColumns holds indexes into ColumnInfos, so each index is turned into that entry's column
// type, keeping display order.
TFileListViewColumnTypeArr ShownKinds(const TFileListViewStore& AStore)
{
    TFileListViewColumnTypeArr kinds;
    for (const int32_t index : AStore.ShownColumns)
        kinds.push_back(AStore.ColumnInfos[static_cast<size_t>(index)].ColumnType);
    return kinds;
}

// An item's path is written only by the store: the duplicate index points
// into it, so no reference handed out may reach a writable one.
template <class TItem>
concept PathAssignable = requires(TItem AItem) { AItem.Path = TSharedText(); };
static_assert(!PathAssignable<decltype(std::declval<TFileListViewStore&>().EditItem(0))>);
static_assert(!PathAssignable<decltype(std::declval<TFileListViewStore&>().Items[0])>);
// Without this positive case the two negative asserts above could pass only because the concept
// never matches anything.
static_assert(PathAssignable<TFileListViewItem&>, "the check must see a writable path");

} // namespace

TEST(FileListViewStore, DefaultsAfterConstruction)
{
    TFileListViewStore store;
    EXPECT_TRUE(store.Options().AddFiles);
    EXPECT_FALSE(store.Options().AddFolders);
    EXPECT_TRUE(store.Options().AddFilesFromFolders);
    EXPECT_TRUE(store.Options().SearchSubDirectories);
    EXPECT_FALSE(store.Options().AddHiddenFiles);
    EXPECT_TRUE(store.Options().AllowDublicates);
    EXPECT_FALSE(store.Options().AllowColumnCustomization);
    EXPECT_TRUE(store.Options().AllowFileListImport);
    EXPECT_EQ(store.Options().UpdateFileListAfterFilterChange, TAlwaysNeverAskOption::anaOptAsk);
    EXPECT_TRUE(store.Options().ShowFileSearchProgressDialog);
    EXPECT_TRUE(store.Options().SortStable);
    EXPECT_EQ(store.Options().FileSizeType, sizeTypeBestUnit);
    EXPECT_EQ(store.Options().FileSizeDecimalPlaces, 3);
    EXPECT_EQ(store.FileLimit, 0);
    EXPECT_EQ(store.Options().FileListExportExt, "filelist");
    EXPECT_TRUE(store.Options().ReadOutFolderInfo);
    EXPECT_FALSE(store.Options().ReadOutDates || store.Options().ReadOutTextInfo || store.Options().ReadOutImageInfo ||
                 store.Options().ReadOutVolumeInfo || store.Options().ReadOutAudioInfo ||
                 store.Options().ReadOutVideoInfo || store.Options().ReadOutDocumentInfo ||
                 store.Options().ReadOutCheckSums || store.Options().ReadOutAttributes);
    EXPECT_EQ(store.LastSelectedIndex, -1);
    // The duplicate filter starts with a fixed size and a separate threshold, and both are pinned
    // here.
    EXPECT_EQ(store.DuplicateFilter().FilterSize(), 4027U);
    EXPECT_EQ(store.DuplicateFilterThreshold(), 3500);
    EXPECT_EQ(store.RowCount(), 0);
    EXPECT_EQ(store.InitialDirSearch, GetProgramFolder());
    EXPECT_EQ(store.Options().DateFormat, "dd/mm/yyyy hh:nn:ss");
    std::string caption;
    store.GetColumnCategoryCaption(C::flvColName, caption);
    EXPECT_EQ(caption, "NOT IMPLEMENTED");

    // All 70 column entries start hidden, unselectable and without an ID, with their kind's
    // default width. Even so, four of them are listed as shown.
    ASSERT_EQ(store.ColumnInfos.size(), 70U);
    for (const TFileListViewColumnInfo& info : store.ColumnInfos) {
        EXPECT_FALSE(info.Selectable);
        EXPECT_FALSE(info.Visible);
        EXPECT_EQ(info.ColumnID, 0);
        EXPECT_EQ(info.Width, FindColumnKind(info.ColumnType)->Width);
    }
    EXPECT_EQ(ShownKinds(store), (TFileListViewColumnTypeArr{C::flvColName, C::flvColDate, C::flvColSize, C::flvColPath}));
    TIntArray widths;
    for (const int32_t index : store.ShownColumns)
        widths.push_back(store.ColumnInfos[static_cast<size_t>(index)].Width);
    EXPECT_EQ(widths, (TIntArray{150, 135, 100, 300}));
    TFileListViewColumnVisInfoArray set;
    // The current column set is empty even though four columns are shown by default.
    store.GetCurrentColumnSet(set);
    EXPECT_TRUE(set.empty());

    ASSERT_EQ(store.StatusTexts.size(), 11U);
    EXPECT_EQ(store.StatusTexts[8], "Error - Loading Failed");
    // With 11 status texts, both index -1 and index 11 fall outside the list and give "?" instead
    // of failing.
    EXPECT_EQ(store.GetStatusText(-1), "?");
    EXPECT_EQ(store.GetStatusText(11), "?");
    EXPECT_EQ(store.GetStatusText(1), "Changed");
    EXPECT_EQ(store.TextRes.StrRemoveAll, "Remove all");
    EXPECT_EQ(store.TextRes.StrFilter, "");
    EXPECT_EQ(store.TextRes.StrNotAllAdded, "It was not possible to add all Files to the List.");
    EXPECT_EQ(store.GetCategoryCaption(7, true), "Websites");
    EXPECT_EQ(store.GetCategoryCaption(0, false), "Folder");
}

TEST(FileListViewStore, ExportFormatInfoDefaults)
{
    TFileListViewStore store;
    const TFileListViewExportFormatInfo& info = store.ExportFormatInfo;
    EXPECT_EQ(info.DateFormat, store.Options().DateFormat);
    EXPECT_EQ(info.DateCreatedFormat, store.Options().DateFormat);
    EXPECT_EQ(info.FolderPathPart, -1);
    EXPECT_EQ(info.SizeDecimalPlaces, 3);
    EXPECT_EQ(info.MaxPathLength, 65);
    EXPECT_TRUE(info.AudioSampleRateUnit && info.AudioBitRateUnit);
    EXPECT_EQ(info.Title, "File List");
    EXPECT_EQ(info.CSVSeparator, ";");
    EXPECT_EQ(info.CSVQuote, "\"");
    EXPECT_EQ(info.TextIndent, "  ");
    EXPECT_EQ(info.HTMLBackgroundColor, 0xFFFFFFU);
    EXPECT_FLOAT_EQ(info.PDFMarginBottom, 2.0F);
    // Export column formats are indexed by kind minus one and run to kind 74, while ColumnInfos
    // has only 70 kinds. So formats above 70 have no caption to copy and stay empty.
    const std::set<int> numeric = {4,  8,  9,  10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 30, 31, 32,
                                   33, 37, 38, 39, 43, 44, 46, 47, 49, 50, 53, 56, 66, 67, 69};
    for (int kind = 1; kind <= 74; ++kind) {
        const auto& format = info.ColumnFormats[static_cast<size_t>(kind - 1)];
        EXPECT_EQ(format.IsNumeric, numeric.count(kind) ? 1 : 0) << kind;
        if (kind <= 70)
            EXPECT_EQ(format.Caption, FindColumnKind(static_cast<C>(kind))->Caption);
        else
            EXPECT_EQ(format.Caption, "");
    }
    EXPECT_EQ(store.Options().ExportColumns.size(), 4U);
    EXPECT_EQ(store.Options().ExportColumns[1].ColumnType, C::flvColSize);
}

TEST(FileListViewStore, DateFormatFromLocalePatterns)
{
    struct Case {
        const char* ShortDate;
        const char* LongTime;
        const char* Expected;
    };
    // Worked case: "M/d/yyyy" with "h:mm:ss AP t" gives "mm/dd/yyyy h:nn:ss". Day and month are
    // widened to two letters, minutes become nn, and the AP and t markers are dropped, while a
    // single h stays single. A two-digit yy is widened to yyyy as well.
    const Case cases[] = {
        {"M/d/yyyy", "h:mm:ss AP t", "mm/dd/yyyy h:nn:ss"},
        {"dd.MM.yy", "HH:mm:ss", "dd.mm.yyyy hh:nn:ss"},
        {"yyyy-MM-dd", "HH:mm:ss tttt", "yyyy-mm-dd hh:nn:ss"},
        {"d/M/yy", "HH:mm:ss t", "dd/mm/yyyy hh:nn:ss"},
        {"d. M. y", "H:mm", "dd. mm. yyyy h:nn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateFormatFromLocalePatterns(c.ShortDate, c.LongTime), c.Expected) << c.ShortDate;
    // The two-pattern constructor runs the same conversion to set Options().DateFormat.
    EXPECT_EQ(TFileListViewStore("M/d/yyyy", "hh:mm:ss").Options().DateFormat, "mm/dd/yyyy hh:nn:ss");
}

TEST(FileListViewStore, RowCountFollowsItemsOrRowList)
{
    TFileListViewStore store;
    int notified = 0;
    // Counts calls so the test can show a notification fires on each recount that changes the
    // count: 3 rows, then 1.
    store.OnRowCountChanged = [&](int32_t) { ++notified; };
    Writable(store).Items.resize(3);
    store.LastSelectedIndex = 2;
    store.UpdateItemCount();
    EXPECT_EQ(store.RowCount(), 3);
    // With the filter on, the row count follows FilterIndexMap (one entry) instead of the three
    // items.
    Writable(store).FilterOn = true;
    Writable(store).FilterIndexMap = {2};
    store.UpdateItemCount();
    EXPECT_EQ(store.RowCount(), 1);
    EXPECT_EQ(notified, 2);
    // The selection is kept while items remain, even when the filtered list has fewer rows than
    // its value.
    EXPECT_EQ(store.LastSelectedIndex, 2);
    Writable(store).Items.clear();
    Writable(store).TextInfos.resize(2);
    Writable(store).FilterOn = false;
    store.UpdateItemCount();
    // Recounting with no items resets the selection to -1 and drops the text infos too.
    EXPECT_EQ(store.LastSelectedIndex, -1);
    EXPECT_TRUE(store.TextInfos.empty());
}

TEST(FileListViewStore, AddingAndDeletionDoneOrder)
{
    TFileListViewStore store;
    std::vector<std::string> log;
    AddTestItem(store, "/a");
    AddTestItem(store, "/b");
    Writable(store).SetRecentlyAdded({0, 1});
    store.OnAddingDone = [&](const TIntArray& AItems) { log.push_back("done " + std::to_string(AItems.size())); };
    store.OnStartReader = [&](TFileListViewReaderKind AKind) { log.push_back(std::to_string(static_cast<int>(AKind))); };
    store.SetReadOutVolumeInfo(true);
    store.SetReadOutAudioInfo(true);
    store.SetReadOutCheckSums(true);
    // DoAddingDone first reports the recently added items, here 2 of them. It then starts one
    // reader per enabled read-out, in the order of the kind numbers logged, and finally empties
    // the recently added list.
    store.DoAddingDone();
    EXPECT_EQ(log, (std::vector<std::string>{"done 2", "0", "3", "7"}));
    EXPECT_TRUE(store.RecentlyAddedItems().empty());

    // The last item gone: the duplicate filter is emptied too.
    Writable(store).Items.clear();
    store.RemovedFiles = {"/x"};
    size_t seen = 0;
    // The callback reads RemovedFiles while it still holds the paths; only afterwards does
    // DoDeletionDone clear it.
    store.OnDeletionDone = [&] { seen = store.RemovedFiles.size(); };
    Writable(store).DuplicateFilter->Add("/x");
    store.DoDeletionDone();
    EXPECT_EQ(seen, 1U);
    EXPECT_TRUE(store.RemovedFiles.empty());
    EXPECT_FALSE(store.DuplicateFilter().Contains("/x"));
}

// A new order is kept as a table until a removal needs the items in place:
// whatever follows a reorder (another reorder, adding, removing some,
// truncating, clearing) sees the items exactly as a plain array in that
// order would hold them.
TEST(FileListViewStore, ItemsFollowEveryReorder)
{
    TFileListViewStore store;
    // model is the plain array of IDs the store's items must match after every step.
    std::vector<int32_t> model;
    int32_t next = 0;
    const auto add = [&](int32_t ACount) {
        for (int32_t i = 0; i < ACount; ++i) {
            TFileListViewItem item;
            item.ID = next;
            // Names and paths are made long so they are stored on the heap, so items that are
            // moved or copied wrongly show up as bad strings rather than passing by chance.
            item.Name = "a name long enough to live on the heap " + std::to_string(next);
            item.Path = TSharedText("/m/" + item.Name);
            store.AppendPreparedItem(std::move(item));
            model.push_back(next++);
        }
        store.UpdateItemCount();
    };
    const auto expectModel = [&](const char* AStep) {
        ASSERT_EQ(store.Items.size(), model.size()) << AStep;
        for (size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(store.Items[i].ID, model[i]) << AStep << " at " << i;
            ASSERT_EQ(store.Items[i].Name, "a name long enough to live on the heap " + std::to_string(model[i]));
        }
        std::vector<int32_t> iterated;
        for (const TFileListViewItem& item : store.Items)
            iterated.push_back(item.ID);
        EXPECT_EQ(iterated, model) << AStep;
    };
    // A fixed seed keeps every shuffle, and so every failure, repeatable.
    std::mt19937 random(11);
    const auto shuffle = [&] {
        TIntArray order(model.size());
        std::iota(order.begin(), order.end(), 0);
        // order[i] names the old position that moves to position i. For example, order {2,0,1}
        // turns model {a,b,c} into {c,a,b}, which is how ReorderItems must read it too.
        std::shuffle(order.begin(), order.end(), random);
        std::vector<int32_t> moved;
        for (const int32_t from : order)
            moved.push_back(model[static_cast<size_t>(from)]);
        model = moved;
        store.ReorderItems(order);
    };

    add(5000); // more than two blocks
    shuffle();
    expectModel("shuffled");
    shuffle();
    expectModel("shuffled twice");
    add(300);
    expectModel("added after a shuffle");
    // The predicate gets each item's position and the item itself; here every ID divisible by 3
    // goes, in whatever order the shuffles left.
    store.RemoveItemsWhere([](int32_t, const TFileListViewItem& AItem) { return AItem.ID % 3 == 0; });
    std::erase_if(model, [](int32_t AID) { return AID % 3 == 0; });
    expectModel("removed some");
    shuffle();
    // Truncating after a shuffle keeps the first 1000 items of the shuffled order, not the first
    // 1000 added.
    store.TruncateItems(1000);
    model.resize(1000);
    expectModel("truncated");
    // An order that puts every item back where it lies is no order at all.
    TIntArray identity(model.size());
    std::iota(identity.begin(), identity.end(), 0);
    store.ReorderItems(identity);
    expectModel("the same order");
    shuffle();
    // All zeros repeats position 0, so it is not a permutation and the model is left as it was.
    TIntArray broken(model.size(), 0);
    store.ReorderItems(broken); // not a permutation: nothing happens
    expectModel("a broken order");
    store.ClearItems();
    model.clear();
    expectModel("cleared");
    // Adding after ClearItems must start from an empty store with no leftover order table.
    add(10);
    expectModel("added to an empty list");
}

// Runs are removed whole, after a reorder too; parts outside the list or
// overlapping a run before them are left alone.
TEST(FileListViewStore, RemoveItemRunsTakesWholeRuns)
{
    TFileListViewStore store;
    for (int32_t i = 0; i < 10; ++i) {
        TFileListViewItem item;
        item.ID = i;
        item.Path = TSharedText("/m/a path long enough for the heap " + std::to_string(i));
        store.AppendPreparedItem(std::move(item));
    }
    store.UpdateItemCount();
    // After the reversal, position p holds ID 9 - p, and each path ends in its ID's digit.
    store.ReorderItems(TIntArray{9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    // Removed paths are collected only when this is on, and OnDeletionDone reads them.
    store.SetCollectFilesRemoved(true);
    std::string removed;
    store.OnDeletionDone = [&] {
        for (const std::string& path : store.RemovedFiles)
            removed += path.back();
    };
    // Runs are {first, last} positions, both inclusive. {-5,1} is cut to 0..1 (IDs 9, 8). {1,3}
    // overlaps it, so only 2..3 go (IDs 7, 6). {2,2} lies wholly inside an earlier run and is
    // skipped. {8,100} is cut to 8..9 (IDs 1, 0).
    store.RemoveItemRuns({{-5, 1}, {1, 3}, {2, 2}, {8, 100}});
    std::vector<int32_t> ids;
    for (const TFileListViewItem& item : store.Items)
        ids.push_back(item.ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 4, 3, 2}));
    EXPECT_EQ(removed, "987610");
    EXPECT_EQ(store.RowCount(), 4);
    // With inclusive ends, {0,3} covers all four remaining items. The removed text grows by only
    // "5432", so RemovedFiles was emptied after the first call.
    store.RemoveItemRuns({{0, 3}});
    EXPECT_EQ(store.GetItemCount(), 0);
    EXPECT_EQ(removed, "9876105432");
}

// A reader kind whose elements are made only when its reader starts has no
// element behind a slot yet: editing it is refused instead of writing
// through a slot that is not there.
TEST(FileListViewStore, EditingAMissingElementIsRefused)
{
    TFileListViewStore store;
    // No text info or checksum info exists yet, so slot 0 and slot -1 both give null.
    EXPECT_EQ(store.EditInfo<TFileListViewTextInfo>(0), nullptr);
    EXPECT_EQ(store.EditInfo<TFileListViewCheckSumInfo>(-1), nullptr);
    const int32_t slot = store.AddTextInfo("/a");
    // AddTextInfo returns the slot of the new element, and the pointer edits that element in
    // TextInfos in place.
    TFileListViewTextInfo* text = store.EditInfo<TFileListViewTextInfo>(slot);
    ASSERT_NE(text, nullptr);
    text->Lines = 3;
    EXPECT_EQ(store.TextInfos[static_cast<size_t>(slot)].Lines, 3);
    EXPECT_EQ(store.EditInfo<TFileListViewTextInfo>(slot + 1), nullptr);
}
