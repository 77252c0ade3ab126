/*
 * Tests how the file list view store keeps its column descriptions: scaling stored widths to fit a
 * control, shown kinds and lookups by position or kind, captions and their refreshes, declared
 * custom columns, and the current and default column sets. Each test builds a fresh store and
 * drives it only through its operations and callbacks. It then checks the results in ColumnInfos,
 * ShownColumns and ColumnOrder. Refresh callbacks are recorded so a test can tell which parts of
 * the header were asked to update, and how often.
 */
#include "FileListViewStore.h"

#include "FileListTestItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <utility>

using C = TFileListViewColumnType;

// The column descriptions change only through the store's operations, which
// do the follow-ups (header refresh, readers for a shown column, places).
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<TFileListViewStore&>().ColumnInfos)>>);
// The second assertion goes one level deeper: a single element's Width cannot be assigned either,
// so no column field can be changed from outside.
static_assert(!std::is_assignable_v<decltype((std::declval<TFileListViewStore&>().ColumnInfos[0].Width)), int>);

TEST(FileListViewStoreColumns, AutoSizeWidths)
{
    struct Case {
        TIntArray Stored;
        int32_t ControlWidth;
        bool Scaled;
        TIntArray Expected;
    };
    // Each case gives the stored widths, the control width, whether scaling is expected and the
    // widths afterwards. Empty or all-zero widths, and a control too narrow for the stored sum,
    // leave the widths untouched and report no scaling.
    const Case cases[] = {
        {{100, 300}, 425, true, {100, 300}},
        {{100, 300}, 825, true, {200, 600}},
        {{1, 1}, 26, true, {0, 0}}, // halves to even
        {{3, 1}, 27, true, {2, 0}},
        {{0, 0}, 500, false, {0, 0}},   // nothing to scale by
        {{100, 50}, 25, false, {100, 50}}, // no room to scale into
        {{}, 300, false, {}},
    };
    for (const Case& c : cases) {
        // Copied because AutoSizeColumnWidths rewrites the array in place.
        TIntArray widths = c.Stored;
        EXPECT_EQ(AutoSizeColumnWidths(widths, c.ControlWidth), c.Scaled);
        EXPECT_EQ(widths, c.Expected);
    }
}

TEST(FileListViewStoreColumns, ShownKindsAndLookups)
{
    TFileListViewStore store;
    std::vector<std::string> refreshes;
    // Each refresh becomes a string of the letters c, w and s, one for each of the caption, width
    // and structure flags that was set.
    store.OnRefreshColumns = [&](bool ACaptions, bool AWidths, bool AStructure) {
        refreshes.push_back(std::string(ACaptions ? "c" : "") + (AWidths ? "w" : "") + (AStructure ? "s" : ""));
    };
    // The flvColNone entry is dropped, so two columns are shown and one refresh asks for all three
    // parts.
    store.SetShownColumnKindsOf({C::flvColPath, C::flvColNone, C::flvColExt});
    ASSERT_EQ(store.ShownColumns.size(), 2U);
    EXPECT_EQ(refreshes, (std::vector<std::string>{"cws"}));
    C kind;
    // Preset to 9 so the failed lookup below is seen to reset the index to 0 and the kind to
    // flvColNone.
    int32_t index = 9;
    EXPECT_TRUE(store.GetColumnTypeAt(1, kind, index));
    EXPECT_EQ(kind, C::flvColExt);
    EXPECT_FALSE(store.GetColumnTypeAt(2, kind, index));
    EXPECT_EQ(kind, C::flvColNone);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(store.IsColumnShown(C::flvColPath));
    EXPECT_FALSE(store.IsColumnShown(C::flvColName));

    // An undeclared kind shows as an empty element of its own.
    store.SetShownColumnKinds({C::flvColCustomStr});
    // Showing the undeclared kind adds one element to ColumnInfos.
    EXPECT_EQ(store.ColumnInfos.size(), 71U);
    EXPECT_EQ(store.ColumnInfos.back().Caption, "");

    refreshes.clear();
    // A caption for a kind with no column changes nothing and sends no refresh.
    store.SetColumnCaption(C::flvColCustomInt, "none");
    EXPECT_TRUE(refreshes.empty());
    store.SetColumnCaption(C::flvColPath, "Where");
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(store.FindColumnInfo(C::flvColPath, 0, false))].Caption, "Where");
    EXPECT_EQ(refreshes, (std::vector<std::string>{"c"}));
    // While refreshes are suspended the caption is still stored, but no callback is made.
    store.ColumnRefreshSuspended = true;
    store.SetColumnCaption(C::flvColPath, "Folder and name");
    EXPECT_EQ(refreshes.size(), 1U);
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(store.FindColumnInfo(C::flvColPath, 0, false))].Caption,
              "Folder and name");
}

TEST(FileListViewStoreColumns, ColumnSetsOrderAndDeclarations)
{
    TFileListViewStore store;
    // AddColumn yields the index of the new element in ColumnInfos, read here through the
    // dereference.
    const int32_t a = *store.AddColumn(C::flvColCustomStr, 0, "A", 50, 7, TAlignment::taCenter,
                                       TFileListViewEditType::flvEditDropDown,
                                       TFileListViewFormatType::flvFormatDefault, {"x", "y"}, true, true);
    const int32_t b = *store.AddColumn(C::flvColCustomInt, 3, "B", 60, 8, TAlignment::taRightJustify,
                                       TFileListViewEditType::flvEditNone, TFileListViewFormatType::flvFormatFileDate,
                                       {}, true, false);
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(a)].DropDownItems, (TStrArray{"x", "y"}));
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(b)].CustomIndex, 3);
    // The lookup matches on kind and custom index together, so index 4 finds nothing and gives -1.
    EXPECT_EQ(store.FindColumnInfo(C::flvColCustomInt, 3, false), b);
    EXPECT_EQ(store.FindColumnInfo(C::flvColCustomInt, 4, false), -1);
    // An index of -1 names no column, so SetColumnInfo reports failure.
    EXPECT_FALSE(*store.SetColumnInfo(-1, "", 0, 0, TAlignment::taLeftJustify, TFileListViewEditType::flvEditNone,
                                      TFileListViewFormatType::flvFormatDefault, {}, false, false));

    // Each declared column takes a place of its own, now and after a reset:
    // both are offered, in the order declared.
    TFileListViewColumnVisInfoArray set;
    store.GetCurrentColumnSet(set);
    ASSERT_EQ(set.size(), 2U);
    EXPECT_EQ(set[0].Index, a);
    EXPECT_EQ(set[1].Index, b);
    // The default set keeps declaration order, with a visible and b hidden.
    store.GetDefaultColumnSet(set);
    ASSERT_EQ(set.size(), 2U);
    EXPECT_EQ(set[0].Index, a);
    EXPECT_TRUE(set[0].Visible);
    EXPECT_FALSE(set[1].Visible);

    bool readOut = false;
    store.OnSetReadOutFromColumns = [&] { readOut = true; };
    // The set's order becomes ColumnOrder, and only its visible entries become ShownColumns; the
    // read-out callback fires as well.
    store.SetColumns(false, true, {{b, true}, {a, false}});
    EXPECT_TRUE(readOut);
    EXPECT_EQ(store.ColumnOrder, (TIntArray{b, a}));
    EXPECT_EQ(store.ShownColumns, (TIntArray{b}));
    store.GetCurrentColumnSet(set);
    ASSERT_EQ(set.size(), 2U);
    EXPECT_EQ(set[0].Index, b);
    EXPECT_TRUE(set[0].Visible);
    EXPECT_FALSE(set[1].Visible);

    // Writable lets the test set ShownColumns directly. MarkShownColumns then derives each Visible
    // flag from membership in that list.
    Writable(store).ShownColumns = {a};
    store.MarkShownColumns();
    EXPECT_TRUE(store.ColumnInfos[static_cast<size_t>(a)].Visible);
    EXPECT_FALSE(store.ColumnInfos[static_cast<size_t>(b)].Visible);

    // With only a shown, the header's first width, 77, becomes a's Width, while DefaultWidth keeps
    // its declared 50.
    store.OnReadHeaderWidths = [] { return TIntArray{77, 88}; };
    store.StoreColumnWidths();
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(a)].Width, 77);
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(a)].DefaultWidth, 50);
}

TEST(FileListViewStoreColumns, DefaultSetOffersItsColumnsEachInAPlaceOfItsOwn)
{
    // A store as constructed offers nothing and has every column at place 0;
    // the view's store offers every built-in column.
    for (const bool builtInsOffered : {false, true}) {
        SCOPED_TRACE(builtInsOffered);
        TFileListViewStore store;
        store.SetAllowColumnCustomization(true);
        if (builtInsOffered)
            store.OfferBuiltInColumns();
        const int32_t name = store.FindColumnInfo(C::flvColName, 0, false);
        const int32_t size = store.FindColumnInfo(C::flvColSize, 0, false);
        const int32_t date = store.FindColumnInfo(C::flvColDate, 0, false);
        // One past the last valid index, so this entry must be rejected.
        const auto outside = static_cast<int32_t>(store.ColumnInfos.size());
        // Entries outside the columns and a second Date are left out.
        store.SetDefaultColumnSet(
            {{date, true}, {name, false}, {-1, true}, {date, false}, {outside, true}, {size, true}});

        TFileListViewColumnVisInfoArray set;
        store.GetDefaultColumnSet(set);
        // Of the six entries, the -1, the out-of-range index and the second Date are dropped. The
        // first Date keeps its visible flag.
        ASSERT_EQ(set.size(), 3U);
        EXPECT_EQ(std::make_pair(set[0].Index, set[0].Visible), std::make_pair(date, true));
        EXPECT_EQ(std::make_pair(set[1].Index, set[1].Visible), std::make_pair(name, false));
        EXPECT_EQ(std::make_pair(set[2].Index, set[2].Visible), std::make_pair(size, true));
        // The columns dialog offers all three and nothing else: none hides
        // another by sharing its place.
        store.GetCurrentColumnSet(set);
        TIntArray offered;
        for (const TFileListViewColumnVisInfoRec& entry : set)
            offered.push_back(entry.Index);
        std::sort(offered.begin(), offered.end());
        TIntArray expected{name, size, date};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected);

        // Reset applies the default set: ColumnOrder follows the set's order, and only its visible
        // entries, Date and Size, are shown.
        store.ResetToDefault();
        EXPECT_EQ(store.ShownColumns, (TIntArray{date, size}));
        EXPECT_EQ(store.ColumnOrder, (TIntArray{date, name, size}));
    }
}
