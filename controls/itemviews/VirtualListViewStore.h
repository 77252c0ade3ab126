#pragma once
// The item store under TVirtualListView, without widgets: item records with
// their text and integer cells, the column descriptions that bind columns to
// cells, the shown texts, sorting, the filter and its row list, export and
// import as a text table, deletion and the arithmetic of rearranging.
//
// What holds:
// - every item has exactly as many text cells and integer cells as the store's
//   cell counts; the counts only grow, except that a count set to 0 empties
//   every item's cells of that kind;
// - "rows" are what the list shows: the items themselves, or with the filter
//   on the entries of the row list, which names item indexes in item order;
// - the row list keeps naming the same items when items are inserted at the
//   top, deleted, rearranged or cut by the item limit; items appended later
//   wait for the next filter run;
// - a valid number is a valid integer text (TryReadIntegerText), 32 bits.

#include "FontStyles.h"
#include "QorArrayObjects.h"
#include "QorColorFuncs.h"
#include "QorTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TVirtualListViewColumnType : int32_t {
    vlvColNone = 0,
    vlvColCustomStr = 1,
    vlvColCustomInt = 2,
    vlvColCustomStrDynamic = 3,
};

enum class TVirtualListViewFormatType : int32_t {
    vlvFormatDefault = 0,
    vlvFormatShowOption = 1,
    vlvFormatSecToHMS = 2,
    vlvFormatSecToMSorHMS = 3,
    vlvFormatBytesToBestUnit = 4,
    vlvFormatFileDate = 5,
    vlvFormat100To1Percent = 6,
    vlvFormatLeadingZeros2 = 7,
    vlvFormatLeadingZeros3 = 8,
    vlvFormatLeadingZeros4 = 9,
};

enum class TVirtualListViewEditType : int32_t {
    vlvEditNone = 0,
    vlvEditText = 1,
    vlvEditDropDown = 2,
    vlvEditDropDownList = 3,
};


struct TVirtualListViewItem {
    int32_t ImageIndex = -1;
    int32_t ID = 0;
    int32_t Tag = 0;
    TStrArray StrCells;
    TInt64Array IntCells;
    std::string SortKeyStr;
    int64_t SortKeyInt = 0;
    TFontStyles FontStyle = 0;
    TColor FontColor = 0;
    TColor BackgroundColor = 0xFFFFFF;
    std::vector<TColor> CellFontColors;
    int32_t PosBeforeSort = 0;
    bool Changeable = true;
    bool Checked = false;
};
using TVirtualListViewItems = std::vector<TVirtualListViewItem>;

struct TVirtualListViewColumnInfo {
    int32_t ColumnID = 0;
    TVirtualListViewColumnType ColumnType = TVirtualListViewColumnType::vlvColNone;
    std::string Caption;
    int32_t CellIndex = 0;
    int32_t Width = 0;
    TAlignment Alignment = taLeftJustify;
    TVirtualListViewFormatType Format = TVirtualListViewFormatType::vlvFormatDefault;
    TVirtualListViewEditType EditType = TVirtualListViewEditType::vlvEditNone;
    TStrArray Options;
    TKeyValueArrayObj OptionMap;
};
using TVirtualListViewColumnInfos = std::vector<TVirtualListViewColumnInfo>;

// Filter kinds and comparisons.
inline constexpr int32_t vlvFilterKindText = 0;
inline constexpr int32_t vlvFilterKindInt = 1;
inline constexpr int32_t vlvFilterEqual = 0;
inline constexpr int32_t vlvFilterNotEqual = 1;
inline constexpr int32_t vlvFilterContains = 2;
inline constexpr int32_t vlvFilterStartsWith = 3;

struct TVirtualListViewFilterRec {
    int32_t ColumnType = 1; // 1 text cell, 2 integer cell
    int32_t CellIndex = 0;
    std::string StrValue;
    int32_t IntValue = 0;
    int32_t Comparison = vlvFilterEqual;
    int32_t Reserved = 0; // kept for the owner; the list does not read it
    int32_t Kind = vlvFilterKindText;
};
using TVirtualListViewFilterArray = std::vector<TVirtualListViewFilterRec>;

// Supplies the shown content of a dynamic text column: item index, cell index,
// the item's ID (the handler may change the stored ID) and the content.
using TVirtualListViewDynamicFetch =
    std::function<void(int32_t AItemIndex, int32_t AStrColumnIndex, int32_t& AID, std::string& AContent)>;

// The shown text of an integer cell under a format (the part of the shown
// texts that needs no item). Options serve vlvFormatShowOption.
std::string FormatVirtualListViewInteger(int64_t AValue, TVirtualListViewFormatType AFormat, const TStrArray& AOptions);
// A 32-bit packed file date and time in the system's short date and long time
// (the time left out at 00:00:00); the empty text when it is no valid date.
std::string FormatPackedFileDate(int32_t AValue);

class TVirtualListViewStore {
public:
    // Items ---------------------------------------------------------------
    const TVirtualListViewItems& Items() const { return items_; }
    // Owner access to the fields the list only stores or draws with; the
    // cell vectors must keep their lengths.
    TVirtualListViewItem& ItemRef(int32_t AIndex) { return items_[static_cast<size_t>(AIndex)]; }
    int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
    bool IsItemIndex(int32_t AIndex) const { return AIndex >= 0 && AIndex < GetItemCount(); }

    // A new item with default fields and empty cells; at the top or appended.
    int32_t CreateItem(int32_t AID, bool AAtTop);
    // Takes texts and integers only when the array is not longer than the
    // cell count; a longer array is ignored entirely. Texts handed over as a
    // temporary are moved, not copied.
    int32_t AddItem(int32_t AID, bool AAtTop, TStrArray ATexts, const TIntArray& AIntegers);
    // Texts equal to kAbsentText are not given; texts 5 and 6 only count when
    // text 4 was given. A text is stored only into a cell that exists.
    int32_t AddCheckItem(bool AChecked, int32_t AID, const std::string& AText1, const std::string& AText2,
                         const std::string& AText3, const std::string& AText4, const std::string& AText5,
                         const std::string& AText6);
    void ClearItems();
    // Room for ACount items in all, so that adding up to them moves none.
    void ReserveItems(int32_t ACount) { items_.reserve(static_cast<size_t>(std::max(ACount, 0))); }
    int32_t GetNextFreeID(int32_t AStart) const;
    // Cuts the item array when the limit is below the count (0 removes all).
    void SetItemLimit(int32_t AValue);
    int32_t GetItemLimit() const { return itemLimit_; }

    // Cell counts ---------------------------------------------------------
    int32_t GetStrCellCount() const { return strCellCount_; }
    int32_t GetIntCellCount() const { return intCellCount_; }
    void SetStrCellCount(int32_t AValue);
    void SetIntCellCount(int32_t AValue);

    // Columns -------------------------------------------------------------
    const TVirtualListViewColumnInfos& ColumnInfos() const { return columnInfos_; }
    const TIntArray& VisibleColumns() const { return visibleColumns_; }
    int32_t VisibleColumnCount() const { return static_cast<int32_t>(visibleColumns_.size()); }
    // The description behind a visible column; null outside the columns.
    const TVirtualListViewColumnInfo* VisibleColumnInfo(int32_t AColumn) const;
    // Shares the description of the same type and cell index or appends one;
    // gives the new visible column's index, or -1 for vlvColNone.
    int32_t AddColumn(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, const std::string& ACaption,
                      int32_t AWidth, int32_t AColumnID, TAlignment AAlignment, TVirtualListViewEditType AEditType,
                      TVirtualListViewFormatType AFormat, const TStrArray& AOptions);
    // False when no description has that type and cell index.
    bool SetColumnCaption(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, const std::string& ACaption);
    // Items, row list, visible columns and descriptions; the cell counts stay.
    void Clear();

    // Texts ---------------------------------------------------------------
    // The raw content of an item's cell under a visible column: the text cell,
    // the decimal integer, "?" for vlvColNone, empty outside the columns.
    std::string CellText(int32_t AItemIndex, int32_t AColumn) const;
    // The text the list shows for an item under a visible column.
    std::string ShownText(int32_t AItemIndex, int32_t AColumn, const TVirtualListViewDynamicFetch& AFetch);
    // Stores a text into a cell: text columns take it as it stands, integer
    // columns only a valid number (trimmed). False when nothing was stored.
    bool WriteCellText(int32_t AItemIndex, int32_t AColumn, const std::string& AText);

    // Sorting -------------------------------------------------------------
    // False (nothing happens) with fewer than two items or a column type that
    // does not sort. Stable keeps equal keys in their prior order.
    bool Sort(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, bool AAscending, bool AStable);

    // Filter --------------------------------------------------------------
    const TVirtualListViewFilterArray& Filters() const { return filters_; }
    void AddFilter(const TVirtualListViewFilterRec& AFilter) { filters_.push_back(AFilter); }
    void ClearFilters() { filters_.clear(); }
    bool GetFilterOn() const { return filterOn_; }
    void SetFilterOn(bool AValue) { filterOn_ = AValue; }
    // Rebuilds the row list: the last record that applies to an item decides.
    void ApplyFilter();
    const TIntArray& RowList() const { return rowList_; }
    // Rows shown: the row list's length with the filter on, else the items.
    int32_t RowCount() const;
    // The item shown in a row; -1 when there is none.
    int32_t RowToItem(int32_t ARow) const;
    // The row showing an item; -1 when it is not shown.
    int32_t ItemToRow(int32_t AItemIndex) const;

    // Deleting and rearranging ---------------------------------------------
    // Removes the items whose flag is set (AErase as long as the items).
    void EraseItems(const std::vector<bool>& AErase);
    // Takes the items out (ascending item indexes) and puts them back as a
    // block: after all others when ATarget is -1, else at ATarget, or at
    // ATarget - (b - 1) when b of them stood before it, never past the end.
    void MoveItems(const TIntArray& ASelected, int32_t ATarget);

    // Export and import ----------------------------------------------------
    void ExportToArray2D(bool AWithID, bool AWithChecked, bool AWithHeader, TStrArray2D& AResult) const;
    // Appends one item per row that is long enough; gives the indexes added.
    TIntArray ImportFromArray2D(bool AWithID, bool AWithChecked, const TStrArray2D& AData, bool AClearFirst);

    // Options of a column, for in-cell editing -----------------------------
    // The text an editor shows for a cell value under vlvFormatShowOption.
    std::string OptionTextOfValue(const TVirtualListViewColumnInfo& AInfo, const std::string& AValue) const;
    // The cell value of a chosen option text: an integer column gives the
    // option's index or kAbsentText, a text column the key or "".
    std::string ValueOfOptionText(const TVirtualListViewColumnInfo& AInfo, const std::string& AText) const;

private:
    void RemapRowList(const TIntArray& AOldToNew);

    // The item at the top or appended, its integer cells made to the cell
    // count (its text cells already fit); its index.
    int32_t InsertItem(TVirtualListViewItem AItem, bool AAtTop);

    TVirtualListViewItems items_;
    TVirtualListViewColumnInfos columnInfos_;
    TIntArray visibleColumns_;
    int32_t strCellCount_ = 0;
    int32_t intCellCount_ = 0;
    int32_t itemLimit_ = 0;
    TVirtualListViewFilterArray filters_;
    TIntArray rowList_;
    bool filterOn_ = false;
};
