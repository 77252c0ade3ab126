/*
 * Unit tests of TVirtualListViewStore, the data behind the list view, and of its free formatting
 * functions, with no widget involved. MakeStore builds stores whose columns each own one cell, and
 * IDs reads the item IDs in storage order so that a whole ordering can be compared at once. The
 * tests cover how columns map to text and integer cells, how items are added, limited, sorted,
 * moved and erased, and how the filter's row list tracks those changes until the next ApplyFilter.
 * They also cover integer and packed-date formatting, option key and text lookups, and round trips
 * through export and import of string tables.
 */
#include "VirtualListViewStore.h"

#include "QorBasic.h"
#include "QorRegional.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using enum TVirtualListViewColumnType;
using enum TVirtualListViewFormatType;
using enum TVirtualListViewEditType;

// A store with text cells 0..ATexts-1 and integer cells 0..AInts-1, one
// visible column per cell, text columns first.
TVirtualListViewStore MakeStore(int32_t ATexts, int32_t AInts)
{
    // Text columns get IDs 100 and up, integer columns 200 and up, and each uses its own cell
    // index, so the store has ATexts text cells and AInts integer cells.
    TVirtualListViewStore store;
    for (int32_t i = 0; i < ATexts; ++i)
        store.AddColumn(vlvColCustomStr, i, "T" + std::to_string(i), 50, 100 + i, taLeftJustify, vlvEditText,
                        vlvFormatDefault, {});
    for (int32_t i = 0; i < AInts; ++i)
        store.AddColumn(vlvColCustomInt, i, "I" + std::to_string(i), 50, 200 + i, taRightJustify, vlvEditText,
                        vlvFormatDefault, {});
    return store;
}

// Item IDs in storage order, which tells the order of items after a sort or a move.
TIntArray IDs(const TVirtualListViewStore& AStore)
{
    TIntArray ids;
    for (const TVirtualListViewItem& item : AStore.Items())
        ids.push_back(item.ID);
    return ids;
}

TEST(VirtualListViewStore, AddItemCopiesOnlyArraysThatFit)
{
    TVirtualListViewStore store = MakeStore(2, 1);
    // Three texts for two text cells and two numbers for one integer cell: both arrays are too
    // long and are ignored whole, leaving blanks and zero.
    const int32_t tooMany = store.AddItem(1, false, {"a", "b", "c"}, {5, 6});
    const int32_t one = store.AddItem(2, false, {"a"}, {7});
    // AddItem returns the new item's index, which is used directly as a position in Items().
    EXPECT_EQ(store.Items()[static_cast<size_t>(tooMany)].StrCells, (TStrArray{"", ""}));
    EXPECT_EQ(store.Items()[static_cast<size_t>(tooMany)].IntCells, (TInt64Array{0}));
    EXPECT_EQ(store.Items()[static_cast<size_t>(one)].StrCells, (TStrArray{"a", ""}));
    EXPECT_EQ(store.Items()[static_cast<size_t>(one)].IntCells, (TInt64Array{7}));
    const TVirtualListViewItem& item = store.Items()[0];
    EXPECT_EQ(item.ImageIndex, -1);
    EXPECT_EQ(item.Tag, 0);
    EXPECT_EQ(item.BackgroundColor, 0xFFFFFFu);
    EXPECT_TRUE(item.Changeable);
    EXPECT_FALSE(item.Checked);
}

TEST(VirtualListViewStore, AddingAtTopShiftsTheOthersDown)
{
    TVirtualListViewStore store = MakeStore(1, 0);
    for (int32_t id : {1, 2, 3})
        store.AddItem(id, false, {}, {});
    // Adding at the top returns index 0 and pushes the three earlier items to indexes 1 to 3.
    EXPECT_EQ(store.AddItem(9, true, {"top"}, {}), 0);
    EXPECT_EQ(IDs(store), (TIntArray{9, 1, 2, 3}));
    EXPECT_EQ(store.Items()[0].StrCells[0], "top");
}

TEST(VirtualListViewStore, NextFreeID)
{
    TVirtualListViewStore store = MakeStore(1, 0);
    // With no items the given start is returned.
    EXPECT_EQ(store.GetNextFreeID(1), 1);
    for (int32_t id : {5, 3, 9})
        store.AddItem(id, false, {}, {});
    // IDs 5, 3 and 9 make 10 the next free ID from start 1, while start 20 is above every ID and
    // comes back unchanged.
    EXPECT_EQ(store.GetNextFreeID(1), 10);
    EXPECT_EQ(store.GetNextFreeID(20), 20);
}

TEST(VirtualListViewStore, CheckItemsStoreOnlyIntoExistingCells)
{
    // Copy of kAbsentText, the marker that leaves a cell unwritten.
    const std::string absent = kAbsentText;
    TVirtualListViewStore store = MakeStore(2, 0);
    // Six texts on a list of two text cells: what fits is kept, nothing else is touched.
    const int32_t full = store.AddCheckItem(true, 4, "a", "b", "c", "d", "e", "f");
    // Of the six texts only "a" and "b" fit into the two text cells; the rest are dropped.
    EXPECT_EQ(store.Items()[static_cast<size_t>(full)].StrCells, (TStrArray{"a", "b"}));
    EXPECT_TRUE(store.Items()[static_cast<size_t>(full)].Checked);

    TVirtualListViewStore wide = MakeStore(6, 0);
    // kAbsentText positions leave their cells empty while the cells next to them are still
    // written.
    const int32_t skipped = wide.AddCheckItem(false, 5, "a", absent, "c", absent, "e", "f");
    EXPECT_EQ(wide.Items()[static_cast<size_t>(skipped)].StrCells, (TStrArray{"a", "", "c", "", "", ""}));
    const int32_t withFour = wide.AddCheckItem(false, 6, "a", "b", "c", "d", absent, "f");
    EXPECT_EQ(wide.Items()[static_cast<size_t>(withFour)].StrCells, (TStrArray{"a", "b", "c", "d", "", "f"}));
}

TEST(VirtualListViewStore, SameTypeAndCellShareOneDescription)
{
    TVirtualListViewStore store;
    // vlvColNone is rejected with -1 and adds no column.
    EXPECT_EQ(store.AddColumn(vlvColNone, 0, "x", 10, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}), -1);
    // AddColumn returns the visible column index; the second column of the same type and cell
    // index gets a new visible index but no new description.
    EXPECT_EQ(store.AddColumn(vlvColCustomStr, 2, "First", 10, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}), 0);
    EXPECT_EQ(store.AddColumn(vlvColCustomStr, 2, "Second", 20, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}),
              1);
    EXPECT_EQ(store.ColumnInfos().size(), 1u);
    // The text cell count is the highest cell index plus one: cell 2 gives three cells.
    EXPECT_EQ(store.GetStrCellCount(), 3);
    EXPECT_EQ(store.GetIntCellCount(), 0);
    EXPECT_TRUE(store.SetColumnCaption(vlvColCustomStr, 2, "Renamed"));
    EXPECT_EQ(store.VisibleColumnInfo(0)->Caption, "Renamed");
    EXPECT_EQ(store.VisibleColumnInfo(1)->Caption, "Renamed");
    EXPECT_FALSE(store.SetColumnCaption(vlvColCustomInt, 2, "None"));
    // A smaller cell index never shrinks the count.
    store.AddColumn(vlvColCustomStr, 0, "Zero", 20, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    EXPECT_EQ(store.GetStrCellCount(), 3);
    store.Clear();
    // Clear removes the visible columns but keeps the cell count at 3.
    EXPECT_EQ(store.VisibleColumnCount(), 0);
    EXPECT_EQ(store.GetStrCellCount(), 3);
}

TEST(VirtualListViewStore, IntegerFormats)
{
    // The first setting is the decimal separator, as the comma-separated percent result below
    // shows.
    SetRegionalSettings({".", ","});
    const TStrArray options{"a", "b"};
    struct Case {
        int64_t value;
        TVirtualListViewFormatType format;
        std::string shown;
    };
    // Worked example: 12345 in 100-to-1 percent is 12345 / 100 with two decimals, "123.45 %";
    // leading-zero formats pad to the width but keep longer numbers whole; option formats show the
    // option at that index and the plain number when the index is out of range.
    const Case cases[] = {
        {12345, vlvFormat100To1Percent, "123.45 %"},
        {-5, vlvFormat100To1Percent, "-0.05 %"},
        {7, vlvFormatLeadingZeros3, "007"},
        {7, vlvFormatLeadingZeros2, "07"},
        {12345, vlvFormatLeadingZeros4, "12345"},
        {1, vlvFormatShowOption, "b"},
        {5, vlvFormatShowOption, "5"},
        {-1, vlvFormatShowOption, "-1"},
        {5000000000LL, vlvFormatDefault, "5000000000"},
        // Every format but three reads the low 32 bits.
        {0x100000007LL, vlvFormatLeadingZeros3, "007"},
        {3725, vlvFormatSecToHMS, SecondsToHMS(3725, ":")},
        {125, vlvFormatSecToMSorHMS, SecondsToMS(125, ":")},
        {5000000000LL, vlvFormatBytesToBestUnit, FileSizeToStr(5000000000LL)},
    };
    // The value is streamed on failure so a broken case can be told apart from the others.
    for (const Case& c : cases)
        EXPECT_EQ(FormatVirtualListViewInteger(c.value, c.format, options), c.shown) << c.value;
    // Swapping the separators changes the percent decimal point to a comma.
    SetRegionalSettings({",", "."});
    EXPECT_EQ(FormatVirtualListViewInteger(12345, vlvFormat100To1Percent, {}), "123,45 %");
    // Restores the regional settings so later tests see the defaults.
    ResetRegionalSettings();
}

TEST(VirtualListViewStore, PackedFileDates)
{
    // Packs a date and time into 32 bits: years since 1980 from bit 25, month from bit 21, day
    // from bit 16, hour from bit 11, minute from bit 5 and seconds halved in the low bits; 4 July
    // 2021 at midnight is (41 << 25) | (7 << 21) | (4 << 16) = 1390673920.
    const auto pack = [](int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond) {
        return static_cast<int32_t>((static_cast<uint32_t>(AYear - 1980) << 25) |
                                    (static_cast<uint32_t>(AMonth) << 21) | (static_cast<uint32_t>(ADay) << 16) |
                                    (static_cast<uint32_t>(AHour) << 11) | (static_cast<uint32_t>(AMinute) << 5) |
                                    static_cast<uint32_t>(ASecond / 2));
    };
    // The expected date comes from the system locale's short format, so the test holds under any
    // locale.
    const std::string date = QLocale::system().toString(QDate(2021, 7, 4), QLocale::ShortFormat).toStdString();
    // Midnight shows the date alone; another time follows it after a blank.
    EXPECT_EQ(FormatPackedFileDate(pack(2021, 7, 4, 0, 0, 0)), date);
    const std::string withTime = FormatPackedFileDate(pack(2021, 7, 4, 13, 45, 30));
    EXPECT_EQ(withTime.rfind(date + " ", 0), 0u) << withTime;
    // Only the minute is checked, since the time's layout depends on the locale.
    EXPECT_NE(withTime.find("45"), std::string::npos) << withTime;
    // Values that are no date (month 0, 31 February, hour 25, 0) show nothing.
    for (const int32_t invalid : {pack(2021, 0, 4, 0, 0, 0), pack(2021, 2, 31, 0, 0, 0), pack(2021, 7, 4, 25, 0, 0),
                                  pack(2021, 7, 4, 12, 60, 0), 0, -1}) {
        EXPECT_EQ(FormatPackedFileDate(invalid), "") << invalid;
        // The integer formatter with vlvFormatFileDate gives the same empty result for these
        // values.
        EXPECT_EQ(FormatVirtualListViewInteger(invalid, vlvFormatFileDate, {}), "") << invalid;
    }
}

TEST(VirtualListViewStore, ShownTextsOfTextAndDynamicColumns)
{
    TVirtualListViewStore store;
    store.AddColumn(vlvColCustomStr, 0, "Kind", 50, 0, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                    {" k1 = Alpha ", "plain", "b=Beta"});
    store.AddColumn(vlvColCustomStrDynamic, 1, "Live", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    // The two columns use different types, so the store keeps two descriptions and the Kind
    // column's is first.
    const TVirtualListViewColumnInfo& info = store.ColumnInfos()[0];
    // Options are split at "=" and trimmed: " k1 = Alpha " gives key "k1" and text "Alpha", and
    // "plain", which has no "=", keeps its text.
    EXPECT_EQ(info.Options, (TStrArray{"Alpha", "plain", "Beta"}));
    EXPECT_EQ(info.OptionMap.GetKey(0), "k1");
    store.AddItem(7, false, {"K1", "stored"}, {});
    store.AddItem(8, false, {"other", "stored"}, {});
    // Stored "K1" still finds key "k1", so keys match regardless of case; "other" matches no key
    // and is shown as stored.
    EXPECT_EQ(store.ShownText(0, 0, {}), "Alpha");
    EXPECT_EQ(store.ShownText(1, 0, {}), "other");
    EXPECT_EQ(store.ShownText(0, 1, {}), "stored");
    // The fetch handler gets the item index and the text cell index, and can change the item's ID
    // and the shown text, which starts as the stored text.
    const TVirtualListViewDynamicFetch fetch = [](int32_t AItemIndex, int32_t AStrColumnIndex, int32_t& AID,
                                                  std::string& AContent) {
        AContent += "/" + std::to_string(AItemIndex) + "/" + std::to_string(AStrColumnIndex);
        AID += 100;
    };
    EXPECT_EQ(store.ShownText(0, 1, fetch), "stored/0/1");
    // The handler's ID is stored; its text is not.
    EXPECT_EQ(store.Items()[0].ID, 107);
    EXPECT_EQ(store.Items()[0].StrCells[1], "stored");
    // Reading cell 5, which no column defines, or item 5, which does not exist, gives an empty
    // text.
    EXPECT_EQ(store.CellText(0, 5), "");
    EXPECT_EQ(store.ShownText(5, 0, {}), "");
}

TEST(VirtualListViewStore, ExportRowsAndHeader)
{
    TVirtualListViewStore store = MakeStore(2, 1);
    const int32_t index = store.AddItem(7, false, {"x", "y"}, {3});
    store.ItemRef(index).Checked = true;
    TStrArray2D table;
    // With all three flags on, the first row is a header whose first three cells are empty under
    // the ID, tag and checked columns, followed by one caption for each visible column.
    store.ExportToArray2D(true, true, true, table);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], (TStrArray{"", "", "", "T0", "T1", "I0"}));
    // ID 7, tag 0, checked written as "1", then the two texts and the integer.
    EXPECT_EQ(table[1], (TStrArray{"7", "0", "1", "x", "y", "3"}));
    // With all flags off, only the cell values of each item are written.
    store.ExportToArray2D(false, false, false, table);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], (TStrArray{"x", "y", "3"}));
}

TEST(VirtualListViewStore, ImportSkipsShortRowsAndReadsOnlyNumbers)
{
    TVirtualListViewStore store = MakeStore(1, 2);
    store.AddItem(1, false, {"old"}, {});
    // A row needs three leading cells plus one for each of the three data cells; the second row
    // has five and is skipped, while the third has one too many, and the extra cell is ignored.
    const TStrArray2D table{
        {"5", "6", "1", "text", "42", "12x"},
        {"5", "6", "1", "short", "42"},
        {"x", "$10", "yes", "t", "-3", "2147483648", "extra"},
    };
    // The final false keeps the existing item, so the new items come after it and their indexes 1
    // and 2 are returned.
    const TIntArray added = store.ImportFromArray2D(true, true, table, false);
    EXPECT_EQ(added, (TIntArray{1, 2}));
    ASSERT_EQ(store.GetItemCount(), 3);
    const TVirtualListViewItem& first = store.Items()[1];
    EXPECT_EQ(first.ID, 5);
    EXPECT_EQ(first.Tag, 6);
    EXPECT_TRUE(first.Checked);
    EXPECT_EQ(first.StrCells[0], "text");
    // "12x" is no number and becomes 0 instead of failing the row.
    EXPECT_EQ(first.IntCells, (TInt64Array{42, 0}));
    const TVirtualListViewItem& second = store.Items()[2];
    EXPECT_EQ(second.ID, 0);
    // "x" gives ID 0, "$10" reads as 16 and "yes" leaves the item unchecked.
    EXPECT_EQ(second.Tag, 16);
    EXPECT_FALSE(second.Checked);
    // "2147483648" is one past the 32-bit maximum and becomes 0.
    EXPECT_EQ(second.IntCells, (TInt64Array{-3, 0}));

    // What is exported comes back the same after a clearing import.
    TStrArray2D exported;
    // Two data rows are exported, not three, because the header flag is off.
    store.ExportToArray2D(true, true, false, exported);
    // The final true clears the items first, so the import replaces them instead of appending.
    store.ImportFromArray2D(true, true, exported, true);
    TStrArray2D again;
    store.ExportToArray2D(true, true, false, again);
    EXPECT_EQ(again, exported);
}

TEST(VirtualListViewStore, ItemLimitCutsAndZeroEmpties)
{
    TVirtualListViewStore store = MakeStore(1, 0);
    for (int32_t id = 1; id <= 5; ++id)
        store.AddItem(id, false, {}, {});
    // The limit keeps the first items and removes the later ones.
    store.SetItemLimit(2);
    EXPECT_EQ(IDs(store), (TIntArray{1, 2}));
    // Adding does not consult the limit.
    store.AddItem(3, false, {}, {});
    EXPECT_EQ(store.GetItemCount(), 3);
    // A limit of zero removes every item.
    store.SetItemLimit(0);
    EXPECT_EQ(store.GetItemCount(), 0);
}

TEST(VirtualListViewStore, StableSortKeepsEqualKeysInOrder)
{
    // Each case is the starting texts, the direction and the expected order of IDs, and every ID
    // is its item's starting index.
    struct Case {
        TStrArray texts;
        bool ascending;
        TIntArray ids;
    };
    // IDs are the items' first positions.
    const Case cases[] = {
        {{"b", "A", "a"}, true, {1, 2, 0}},
        {{"b", "A", "a"}, false, {0, 1, 2}},
        {{"2", "1", "2"}, true, {1, 0, 2}},
        {{"1", "2", "1"}, false, {1, 0, 2}},
        {{"\xC3\xA4", "\xC3\x84", "z"}, true, {2, 0, 1}},
    };
    // In the first case "A" and "a" are equal keys, so they keep their order 1 then 2 in both
    // directions while "b" goes last ascending and first descending.
    for (const Case& c : cases) {
        TVirtualListViewStore store = MakeStore(1, 0);
        for (size_t i = 0; i < c.texts.size(); ++i)
            store.AddItem(static_cast<int32_t>(i), false, {c.texts[i]}, {});
        EXPECT_TRUE(store.Sort(vlvColCustomStr, 0, c.ascending, true));
        EXPECT_EQ(IDs(store), c.ids) << c.texts[0] << c.ascending;
    }
}

TEST(VirtualListViewStore, QuickSortOrdersSigned64BitKeys)
{
    TVirtualListViewStore store = MakeStore(0, 1);
    // Equal values (two 5s, two -3s) appear together with both 64-bit extremes.
    const TInt64Array values{5, -3, INT64_MAX, 0, INT64_MIN, 5, 12, -3, 7, 1};
    for (size_t i = 0; i < values.size(); ++i) {
        const int32_t index = store.AddItem(static_cast<int32_t>(i), false, {}, {});
        store.ItemRef(index).IntCells[0] = values[i];
    }
    for (const bool ascending : {true, false}) {
        EXPECT_TRUE(store.Sort(vlvColCustomInt, 0, ascending, false));
        // Only neighbouring values are compared, since this sort may swap items with equal keys.
        for (int32_t i = 1; i < store.GetItemCount(); ++i) {
            const int64_t previous = store.Items()[static_cast<size_t>(i - 1)].IntCells[0];
            const int64_t current = store.Items()[static_cast<size_t>(i)].IntCells[0];
            EXPECT_TRUE(ascending ? previous <= current : previous >= current) << i;
        }
    }
}

TEST(VirtualListViewStore, SortNeedsTwoItemsAndASortableColumn)
{
    // A single item gives false, as there is nothing to sort.
    TVirtualListViewStore store = MakeStore(1, 0);
    store.AddItem(1, false, {"b"}, {});
    EXPECT_FALSE(store.Sort(vlvColCustomStr, 0, true, true));
    store.AddItem(2, false, {"a"}, {});
    // Dynamic and vlvColNone columns are not sortable, so the call fails and the order is
    // unchanged.
    EXPECT_FALSE(store.Sort(vlvColCustomStrDynamic, 0, true, true));
    EXPECT_FALSE(store.Sort(vlvColNone, 0, true, true));
    EXPECT_EQ(IDs(store), (TIntArray{1, 2}));
}

TEST(VirtualListViewStore, DropsMoveTheSelectedBlock)
{
    struct Case {
        TIntArray selected;
        int32_t target;
        TIntArray ids;
    };
    // Worked example: dropping items 0 and 1 on target 4 puts them after item 4 and ahead of item
    // 5; target -1 moves the block to the end, and an empty selection moves nothing.
    const Case cases[] = {
        {{0, 1}, 4, {2, 3, 4, 0, 1, 5}},
        {{4}, 1, {0, 4, 1, 2, 3, 5}},
        {{1, 4}, 3, {0, 2, 3, 1, 4, 5}},
        {{0}, -1, {1, 2, 3, 4, 5, 0}},
        // Dragged down onto the last row: the block would start past the end.
        {{4, 5}, 5, {0, 1, 2, 3, 4, 5}},
        {{0, 5}, 5, {1, 2, 3, 4, 0, 5}},
        {{}, 2, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        TVirtualListViewStore store = MakeStore(1, 0);
        for (int32_t id = 0; id < 6; ++id)
            store.AddItem(id, false, {}, {});
        // The target is passed on failure so a broken case can be told apart from the others.
        store.MoveItems(c.selected, c.target);
        EXPECT_EQ(IDs(store), c.ids) << c.target;
    }
}

TEST(VirtualListViewStore, FilterRecordsDecideInOrder)
{
    TVirtualListViewStore store = MakeStore(1, 1);
    // Each item's integer cell equals its ID, so a number filter can pick out items by value.
    const std::pair<const char*, int32_t> items[] = {{"apple", 1}, {"banana", 2}, {"cherry", 3}, {"", 4}};
    for (const auto& [text, number] : items)
        store.AddItem(number, false, {text}, {number});
    store.SetFilterOn(true);
    store.ApplyFilter();
    // With the filter on but no records, no row is shown.
    EXPECT_EQ(store.RowCount(), 0);

    // Text records keep their default kind and column; only the comparison and value are set.
    const auto text = [](int32_t AComparison, const std::string& AValue) {
        TVirtualListViewFilterRec filter;
        filter.Comparison = AComparison;
        filter.StrValue = AValue;
        return filter;
    };
    // Number records switch the kind to integer and set ColumnType to 2.
    const auto number = [](int32_t AComparison, int32_t AValue) {
        TVirtualListViewFilterRec filter;
        filter.Kind = vlvFilterKindInt;
        filter.ColumnType = 2;
        filter.Comparison = AComparison;
        filter.IntValue = AValue;
        return filter;
    };
    struct Case {
        std::vector<TVirtualListViewFilterRec> filters;
        TIntArray rows;
    };
    // A text record with the integer records' ColumnType, which, as the last case shows, leaves
    // the decision to the records before it.
    TVirtualListViewFilterRec mismatched = text(vlvFilterEqual, "apple");
    mismatched.ColumnType = 2;
    const Case cases[] = {
        {{text(vlvFilterContains, "an")}, {1}},
        {{text(vlvFilterContains, "")}, {}},
        {{text(vlvFilterStartsWith, "ch")}, {2}},
        {{text(vlvFilterEqual, "")}, {3}},
        {{text(vlvFilterNotEqual, "apple")}, {1, 2, 3}},
        {{number(vlvFilterEqual, 2)}, {1}},
        {{number(vlvFilterNotEqual, 2)}, {0, 2, 3}},
        // The last record that applies decides; one of another kind leaves the flag.
        {{text(vlvFilterContains, "a"), number(vlvFilterNotEqual, 1)}, {1, 2, 3}},
        {{text(vlvFilterContains, "e"), mismatched}, {0, 2}},
    };
    for (const Case& c : cases) {
        store.ClearFilters();
        for (const TVirtualListViewFilterRec& filter : c.filters)
            store.AddFilter(filter);
        store.ApplyFilter();
        // RowList holds the item indexes of the shown rows, in order.
        EXPECT_EQ(store.RowList(), c.rows);
    }
}

TEST(VirtualListViewStore, RowListFollowsItsItems)
{
    TVirtualListViewStore store = MakeStore(1, 0);
    for (int32_t id = 0; id < 6; ++id)
        store.AddItem(id, false, {id % 2 == 0 ? "even" : "odd"}, {});
    TVirtualListViewFilterRec even;
    even.StrValue = "even";
    store.AddFilter(even);
    store.SetFilterOn(true);
    store.ApplyFilter();
    // Maps each shown row back through RowToItem to its item's ID.
    const auto shownIDs = [&store] {
        TIntArray ids;
        for (int32_t row = 0; row < store.RowCount(); ++row)
            ids.push_back(store.Items()[static_cast<size_t>(store.RowToItem(row))].ID);
        return ids;
    };
    EXPECT_EQ(shownIDs(), (TIntArray{0, 2, 4}));
    // After adding ID 10 at the top the items are 10, 0, 1, 2, 3, 4, 5, and the row list moves
    // with its items.
    store.AddItem(10, true, {"even"}, {});
    // New items wait for the next filter run; the shown ones stay.
    EXPECT_EQ(shownIDs(), (TIntArray{0, 2, 4}));
    // Indexes 1 and 2 now hold IDs 0 and 1, since the top insert shifted everything down.
    std::vector<bool> erase(static_cast<size_t>(store.GetItemCount()), false);
    erase[1] = true; // ID 0
    erase[2] = true; // ID 1
    store.EraseItems(erase);
    EXPECT_EQ(shownIDs(), (TIntArray{2, 4}));
    // Items are now 10, 2, 3, 4, 5, so ID 4 sits at index 3; after the move they are 4, 10, 2, 3,
    // 5.
    store.MoveItems({3}, 0); // ID 4 to the top
    EXPECT_EQ(shownIDs(), (TIntArray{4, 2}));
    EXPECT_EQ(store.ItemToRow(0), 0);
    // Limit 2 leaves items 4 and 10, but only 4 was shown, so one row is left.
    store.SetItemLimit(2);
    EXPECT_EQ(shownIDs(), (TIntArray{4}));
    // Filtering again picks up ID 10, whose text is "even".
    store.ApplyFilter();
    EXPECT_EQ(shownIDs(), (TIntArray{4, 10}));
}

TEST(VirtualListViewStore, WritingCellTexts)
{
    TVirtualListViewStore store = MakeStore(1, 1);
    store.AddItem(1, false, {"a"}, {5});
    // Text cells are stored as given, spaces included.
    EXPECT_TRUE(store.WriteCellText(0, 0, " spaced "));
    EXPECT_EQ(store.Items()[0].StrCells[0], " spaced ");
    // Arguments are item index, visible column and text; column 1 is the integer column, and
    // surrounding blanks are trimmed before the text is read as a number.
    EXPECT_TRUE(store.WriteCellText(0, 1, " 42\t"));
    EXPECT_EQ(store.Items()[0].IntCells[0], 42);
    // Trailing letters, an empty text, a value past the 32-bit range and a hex prefix all fail and
    // leave 42.
    for (const char* invalid : {"12x", "", "2147483648", "0x10"}) {
        EXPECT_FALSE(store.WriteCellText(0, 1, invalid)) << invalid;
        EXPECT_EQ(store.Items()[0].IntCells[0], 42);
    }
    // Visible column 2 and item 3 do not exist, so both writes fail.
    EXPECT_FALSE(store.WriteCellText(0, 2, "x"));
    EXPECT_FALSE(store.WriteCellText(3, 0, "x"));
}

TEST(VirtualListViewStore, OptionTextsForEditing)
{
    TVirtualListViewStore store;
    store.AddColumn(vlvColCustomInt, 0, "Level", 50, 0, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                    {"Low", "Mid", "High"});
    store.AddColumn(vlvColCustomStr, 0, "Kind", 50, 0, taLeftJustify, vlvEditDropDown, vlvFormatShowOption,
                    {"a=Alpha", "b=Beta"});
    const TVirtualListViewColumnInfo& level = store.ColumnInfos()[0];
    const TVirtualListViewColumnInfo& kind = store.ColumnInfos()[1];
    // For an integer option column the value is an option index: "1" is "Mid", and "7", past the
    // list, comes back as given.
    EXPECT_EQ(store.OptionTextOfValue(level, "1"), "Mid");
    EXPECT_EQ(store.OptionTextOfValue(level, "7"), "7");
    // A value that is no number reads as -1.
    EXPECT_EQ(store.OptionTextOfValue(level, "x"), "-1");
    EXPECT_EQ(store.ValueOfOptionText(level, "High"), "2");
    // Text lookup in an integer column matches case exactly: "high" finds nothing and gives
    // kAbsentText.
    EXPECT_EQ(store.ValueOfOptionText(level, "high"), kAbsentText);
    // Text column keys match regardless of case, so "A" finds "Alpha"; an unknown key "z" comes
    // back as given.
    EXPECT_EQ(store.OptionTextOfValue(kind, "A"), "Alpha");
    EXPECT_EQ(store.OptionTextOfValue(kind, "z"), "z");
    EXPECT_EQ(store.ValueOfOptionText(kind, "Beta"), "b");
    // Unlike the integer column, an unknown option text gives the empty key here instead of
    // kAbsentText.
    EXPECT_EQ(store.ValueOfOptionText(kind, "Gamma"), "");
}

} // namespace
