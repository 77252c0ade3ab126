/*
 * Holds the rows of a virtual list view: items with an ID, a tag, a check state and two vectors of
 * cells (texts and 64-bit integers), plus column infos that say which cell a column shows and how.
 * A visible column maps to a column info, and the info's cell index picks the cell, so CellText,
 * ShownText and WriteCellText all go through VisibleColumnInfo. Items made here get cell vectors
 * sized to strCellCount_ and intCellCount_, which AddColumn grows. With the filter on, rows come
 * from rowList_, item indices kept in ascending order, and sorting, erasing and moving items
 * rebuild it through an old-to-new index table.
 */
#include "VirtualListViewStore.h"

#include "QorBasic.h"
#include "QorQuickSort.h"
#include "QorRegional.h"
#include "QtBridge.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <numeric>

namespace {

// Keeps only the low 32 bits, read as signed: 4294967301 (2^32 + 5) becomes 5 and -1 stays -1.
int32_t Low32(int64_t AValue) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AValue))); }

// Negative indices are rejected before the unsigned comparison, so -1 cannot wrap to a huge size_t
// and pass.
bool CellIndexIn(int32_t AIndex, size_t ACount) { return AIndex >= 0 && static_cast<size_t>(AIndex) < ACount; }

// The system's long time format without its time-zone letters: a packed file
// time has no zone, and Qt's long formats name one.
QString LongTimeFormatWithoutZone()
{
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // Drops every 't' outside single quotes: a format such as "HH:mm:ss t" becomes "HH:mm:ss "
    // and, after trimming, "HH:mm:ss".
    for (const QChar c : format) {
        // The quote is toggled before the test and still copied, so quoted literal text, a quoted
        // t included, is kept as written.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

std::string FormatPackedFileDate(int32_t AValue)
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Values no file system writes (month 0, hour 25, second 60) show nothing
    // instead of a made-up date.
    if (!UnpackFileDate(AValue, year, month, day, hour, minute, second))
        return {};
    const QLocale locale = QLocale::system();
    QString text = locale.toString(QDate(year, month, day), QLocale::ShortFormat);
    const QTime time(hour, minute, second);
    // The date uses the system locale's short format; the time is added only when it is not
    // exactly midnight, so a value packed at 00:00:00 shows the date alone.
    if (time != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(time, LongTimeFormatWithoutZone());
    return QStringToUtf8(text);
}

// Turns an integer cell into its shown text. The default, byte-size and percent formats use the
// full 64-bit value; every other format works on the low 32 bits. Example: 12345 with
// vlvFormat100To1Percent is divided by 100 and shown with two decimals and " %", and 7 with
// vlvFormatLeadingZeros3 is padded with zeros to width 3.
std::string FormatVirtualListViewInteger(int64_t AValue, TVirtualListViewFormatType AFormat, const TStrArray& AOptions)
{
    using enum TVirtualListViewFormatType;
    const int32_t value = Low32(AValue);
    switch (AFormat) {
    case vlvFormatDefault:
        return std::to_string(AValue);
    case vlvFormatShowOption:
        // The value indexes the column's option list; a value outside it, such as 5 with three
        // options or any negative value, shows as the number.
        if (CellIndexIn(value, AOptions.size()))
            return AOptions[static_cast<size_t>(value)];
        return std::to_string(value);
    case vlvFormatSecToHMS:
        return SecondsToHMS(value, ":");
    case vlvFormatSecToMSorHMS:
        return SecondsToMS(value, ":");
    case vlvFormatBytesToBestUnit:
        return FileSizeToStr(AValue);
    case vlvFormatFileDate:
        return FormatPackedFileDate(value);
    case vlvFormat100To1Percent:
        return FormatFixed(static_cast<long double>(AValue) / 100.0L, 2) + " %";
    case vlvFormatLeadingZeros2:
        return PadLeft(std::to_string(value), '0', 2);
    case vlvFormatLeadingZeros3:
        return PadLeft(std::to_string(value), '0', 3);
    case vlvFormatLeadingZeros4:
        return PadLeft(std::to_string(value), '0', 4);
    }
    // Reached only for a format value outside the enumerators handled above.
    return std::to_string(value);
}

// --- Items -------------------------------------------------------------------

int32_t TVirtualListViewStore::CreateItem(int32_t AID, bool AAtTop)
{
    TVirtualListViewItem item;
    item.ID = AID;
    item.StrCells.resize(static_cast<size_t>(strCellCount_));
    return InsertItem(std::move(item), AAtTop);
}

int32_t TVirtualListViewStore::InsertItem(TVirtualListViewItem AItem, bool AAtTop)
{
    AItem.IntCells.resize(static_cast<size_t>(intCellCount_));
    if (AAtTop) {
        items_.insert(items_.begin(), std::move(AItem));
        // The row list names items, not places: every shown item moved down one.
        for (int32_t& entry : rowList_)
            ++entry;
        // The new top item itself gets no row entry, so while the filter is on it stays hidden
        // until ApplyFilter runs again.
        return 0;
    }
    items_.push_back(std::move(AItem));
    return GetItemCount() - 1;
}

int32_t TVirtualListViewStore::AddItem(int32_t AID, bool AAtTop, TStrArray ATexts, const TIntArray& AIntegers)
{
    // Appended items are made in place: lists of 10^5 rows add them one by one.
    int32_t index = 0;
    if (AAtTop) {
        index = InsertItem(TVirtualListViewItem{}, true);
    } else {
        items_.emplace_back().IntCells.resize(static_cast<size_t>(intCellCount_));
        index = GetItemCount() - 1;
    }
    // The reference is taken only after the insertion, which may reallocate items_.
    TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
    item.ID = AID;
    const auto cells = static_cast<size_t>(strCellCount_);
    // Texts that fill every cell become the cells as they are.
    if (ATexts.size() == cells) {
        item.StrCells = std::move(ATexts);
    } else {
        item.StrCells.resize(cells);
        if (ATexts.size() < cells)
            std::move(ATexts.begin(), ATexts.end(), item.StrCells.begin());
    }
    // Integers are copied only when they fit; otherwise every integer cell keeps the zero it was
    // created with.
    if (AIntegers.size() <= item.IntCells.size())
        std::copy(AIntegers.begin(), AIntegers.end(), item.IntCells.begin());
    return index;
}

int32_t TVirtualListViewStore::AddCheckItem(bool AChecked, int32_t AID, const std::string& AText1,
                                            const std::string& AText2, const std::string& AText3,
                                            const std::string& AText4, const std::string& AText5,
                                            const std::string& AText6)
{
    // Appends at the bottom, so the row list is left unchanged.
    const int32_t index = CreateItem(AID, false);
    TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
    item.Checked = AChecked;
    // A list with fewer text cells than texts keeps what fits.
    auto store = [&item](size_t ACell, const std::string& AText) {
        if (ACell < item.StrCells.size())
            item.StrCells[ACell] = AText;
    };
    // The first text is always stored; the others are skipped when equal to kAbsentText, and the
    // fifth and sixth are looked at only when the fourth is given.
    store(0, AText1);
    if (AText2 != kAbsentText)
        store(1, AText2);
    if (AText3 != kAbsentText)
        store(2, AText3);
    if (AText4 != kAbsentText) {
        store(3, AText4);
        if (AText5 != kAbsentText)
            store(4, AText5);
        if (AText6 != kAbsentText)
            store(5, AText6);
    }
    return index;
}

void TVirtualListViewStore::ClearItems()
{
    items_.clear();
    rowList_.clear();
}

int32_t TVirtualListViewStore::GetNextFreeID(int32_t AStart) const
{
    // Gives the larger of AStart and one past the highest item ID: IDs 3 and 9 with AStart 5 give
    // 10, and an empty list gives AStart. The 64-bit sum keeps an ID of INT32_MAX from
    // overflowing, and the result is capped at INT32_MAX.
    int64_t result = AStart;
    for (const TVirtualListViewItem& item : items_)
        result = std::max<int64_t>(result, static_cast<int64_t>(item.ID) + 1);
    return static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
}

void TVirtualListViewStore::SetItemLimit(int32_t AValue)
{
    if (AValue == itemLimit_)
        return;
    itemLimit_ = AValue;
    // A negative limit keeps every item; a limit below the item count drops the items past it and
    // the row entries that named them.
    if (AValue >= 0 && AValue < GetItemCount()) {
        items_.resize(static_cast<size_t>(AValue));
        std::erase_if(rowList_, [AValue](int32_t AEntry) { return AEntry >= AValue; });
    }
}

// --- Cell counts -----------------------------------------------------------------

void TVirtualListViewStore::SetStrCellCount(int32_t AValue)
{
    // Counts only grow: a smaller or negative nonzero value is ignored, while 0 empties every
    // item's string cells. Growing keeps existing texts, e.g. going from 4 to 6 adds two empty
    // cells.
    if (AValue != 0 && AValue <= strCellCount_)
        return;
    strCellCount_ = std::max(AValue, 0);
    for (TVirtualListViewItem& item : items_)
        item.StrCells.resize(static_cast<size_t>(strCellCount_));
}

void TVirtualListViewStore::SetIntCellCount(int32_t AValue)
{
    // Same rule as for string cells: only 0 or a larger count changes anything.
    if (AValue != 0 && AValue <= intCellCount_)
        return;
    intCellCount_ = std::max(AValue, 0);
    for (TVirtualListViewItem& item : items_)
        item.IntCells.resize(static_cast<size_t>(intCellCount_));
}

// --- Columns -------------------------------------------------------------------

const TVirtualListViewColumnInfo* TVirtualListViewStore::VisibleColumnInfo(int32_t AColumn) const
{
    // Null when the visible column is out of range or names a column info that does not exist.
    if (!CellIndexIn(AColumn, visibleColumns_.size()))
        return nullptr;
    const int32_t info = visibleColumns_[static_cast<size_t>(AColumn)];
    return CellIndexIn(info, columnInfos_.size()) ? &columnInfos_[static_cast<size_t>(info)] : nullptr;
}

int32_t TVirtualListViewStore::AddColumn(TVirtualListViewColumnType AColumnType, int32_t ACellIndex,
                                         const std::string& ACaption, int32_t AWidth, int32_t AColumnID,
                                         TAlignment AAlignment, TVirtualListViewEditType AEditType,
                                         TVirtualListViewFormatType AFormat, const TStrArray& AOptions)
{
    using enum TVirtualListViewColumnType;
    // Returns -1 and changes nothing for vlvColNone or a negative cell.
    if (AColumnType == vlvColNone || ACellIndex < 0)
        return -1;
    // A column info is keyed by column type and cell: adding the same pair again overwrites that
    // info's settings instead of making another.
    auto found = std::find_if(columnInfos_.begin(), columnInfos_.end(), [&](const TVirtualListViewColumnInfo& AInfo) {
        return AInfo.ColumnType == AColumnType && AInfo.CellIndex == ACellIndex;
    });
    if (found == columnInfos_.end()) {
        columnInfos_.emplace_back();
        found = columnInfos_.end() - 1;
    }
    TVirtualListViewColumnInfo& info = *found;
    info.ColumnID = AColumnID;
    info.ColumnType = AColumnType;
    info.Caption = ACaption;
    info.CellIndex = ACellIndex;
    info.Width = AWidth;
    info.Alignment = AAlignment;
    info.Format = AFormat;
    info.EditType = AEditType;
    if (AOptions.empty()) {
        info.Options.clear();
    } else if (AColumnType == vlvColCustomInt) {
        info.Options = AOptions;
    } else if (AColumnType == vlvColCustomStr) {
        info.Options.clear();
        info.OptionMap.Items.clear();
        for (const std::string& option : AOptions) {
            const size_t equals = option.find('=');
            if (equals == std::string::npos) {
                info.Options.push_back(option);
                info.OptionMap.Add(option, option);
            } else {
                const std::string key = Trim(option.substr(0, equals));
                const std::string value = Trim(option.substr(equals + 1));
                info.Options.push_back(value);
                info.OptionMap.Add(key, value);
            }
        }
    }
    // The info's index is appended even when the info was reused, so one info can back several
    // visible columns, and the result is the new visible column's index.
    visibleColumns_.push_back(static_cast<int32_t>(found - columnInfos_.begin()));
    // The cell count grows to cover the new cell: integer columns use integer cells, every other
    // type string cells. The max passed is never 0, so the setter never clears cells here.
    if (AColumnType == vlvColCustomInt)
        SetIntCellCount(std::max(intCellCount_, ACellIndex + 1));
    else
        SetStrCellCount(std::max(strCellCount_, ACellIndex + 1));
    return VisibleColumnCount() - 1;
}

bool TVirtualListViewStore::SetColumnCaption(TVirtualListViewColumnType AColumnType, int32_t ACellIndex,
                                             const std::string& ACaption)
{
    // Changes the first info with this type and cell; every visible column that uses it shows the
    // new caption.
    for (TVirtualListViewColumnInfo& info : columnInfos_) {
        if (info.ColumnType == AColumnType && info.CellIndex == ACellIndex) {
            info.Caption = ACaption;
            return true;
        }
    }
    return false;
}

// Drops items, rows and columns but keeps the cell counts, so items added afterwards still get
// cells of the old sizes.
void TVirtualListViewStore::Clear()
{
    items_.clear();
    rowList_.clear();
    visibleColumns_.clear();
    columnInfos_.clear();
}

// --- Texts ---------------------------------------------------------------------

std::string TVirtualListViewStore::CellText(int32_t AItemIndex, int32_t AColumn) const
{
    using enum TVirtualListViewColumnType;
    // Gives the stored cell text, with integer cells as plain decimals; an unknown column, item or
    // cell gives an empty string.
    const TVirtualListViewColumnInfo* info = VisibleColumnInfo(AColumn);
    if (info == nullptr || !IsItemIndex(AItemIndex))
        return {};
    const TVirtualListViewItem& item = items_[static_cast<size_t>(AItemIndex)];
    switch (info->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
        return CellIndexIn(info->CellIndex, item.StrCells.size()) ? item.StrCells[static_cast<size_t>(info->CellIndex)]
                                                                  : std::string();
    case vlvColCustomInt:
        return CellIndexIn(info->CellIndex, item.IntCells.size())
            ? std::to_string(item.IntCells[static_cast<size_t>(info->CellIndex)])
            : std::string();
    // A column of type vlvColNone gives "?".
    case vlvColNone:
        break;
    }
    return "?";
}

std::string TVirtualListViewStore::ShownText(int32_t AItemIndex, int32_t AColumn,
                                             const TVirtualListViewDynamicFetch& AFetch)
{
    using enum TVirtualListViewColumnType;
    const TVirtualListViewColumnInfo* info = VisibleColumnInfo(AColumn);
    if (info == nullptr || !IsItemIndex(AItemIndex))
        return {};
    TVirtualListViewItem& item = items_[static_cast<size_t>(AItemIndex)];
    // With vlvFormatShowOption the text is looked up case-insensitively as an option key, with the
    // text itself passed as the fallback; other formats show the text unchanged.
    const auto showOption = [info](const std::string& AText) {
        if (info->Format != TVirtualListViewFormatType::vlvFormatShowOption)
            return AText;
        std::string value;
        info->OptionMap.TryGetValueCI(AText, value, AText);
        return value;
    };
    switch (info->ColumnType) {
    case vlvColCustomStr:
        return showOption(CellText(AItemIndex, AColumn));
    case vlvColCustomInt:
        if (!CellIndexIn(info->CellIndex, item.IntCells.size()))
            return {};
        return FormatVirtualListViewInteger(item.IntCells[static_cast<size_t>(info->CellIndex)], info->Format,
                                            info->Options);
    case vlvColCustomStrDynamic: {
        std::string text = CellText(AItemIndex, AColumn);
        if (AFetch) {
            // The handler gets copies of the ID and text, and item is not used after the call,
            // since the handler may change items_ and leave that reference dangling. The fetched
            // text is shown but not stored; only the ID is written back.
            int32_t id = item.ID;
            AFetch(AItemIndex, info->CellIndex, id, text);
            // The handler may have added or removed items.
            if (IsItemIndex(AItemIndex))
                items_[static_cast<size_t>(AItemIndex)].ID = id;
        }
        return showOption(text);
    }
    case vlvColNone:
        break;
    }
    return {};
}

bool TVirtualListViewStore::WriteCellText(int32_t AItemIndex, int32_t AColumn, const std::string& AText)
{
    using enum TVirtualListViewColumnType;
    const TVirtualListViewColumnInfo* info = VisibleColumnInfo(AColumn);
    if (info == nullptr || !IsItemIndex(AItemIndex))
        return false;
    TVirtualListViewItem& item = items_[static_cast<size_t>(AItemIndex)];
    // A negative cell index converts to a huge size_t here and fails the bound checks below.
    const size_t cell = static_cast<size_t>(info->CellIndex);
    switch (info->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
        if (cell >= item.StrCells.size())
            return false;
        item.StrCells[cell] = AText;
        return true;
    case vlvColCustomInt: {
        int32_t value = 0;
        // Integer cells take the trimmed text read as a 32-bit integer; text that does not parse
        // leaves the cell as it was and gives false.
        if (cell >= item.IntCells.size() || !TryReadIntegerText(Trim(AText), value))
            return false;
        item.IntCells[cell] = value;
        return true;
    }
    case vlvColNone:
        break;
    }
    return false;
}

// --- Sorting -------------------------------------------------------------------

bool TVirtualListViewStore::Sort(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, bool AAscending,
                                 bool AStable)
{
    using enum TVirtualListViewColumnType;
    // Only stored text and integer columns can be sorted; with fewer than two items nothing
    // changes and the result is false.
    if (items_.size() < 2 || (AColumnType != vlvColCustomStr && AColumnType != vlvColCustomInt))
        return false;
    const bool byText = AColumnType == vlvColCustomStr;
    const size_t cell = static_cast<size_t>(std::max(ACellIndex, 0));
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        TVirtualListViewItem& item = items_[static_cast<size_t>(i)];
        // Keys are computed once per item: uppercased text for a case-insensitive order, or the
        // integer; a missing or negative cell gives an empty key or 0, which sorts first when
        // ascending.
        if (byText)
            item.SortKeyStr =
                (ACellIndex >= 0 && cell < item.StrCells.size()) ? UTF8UpperCase(item.StrCells[cell]) : std::string();
        else
            item.SortKeyInt = (ACellIndex >= 0 && cell < item.IntCells.size()) ? item.IntCells[cell] : 0;
        item.PosBeforeSort = i;
    }
    // Three-way comparison of two items' keys in the chosen direction.
    const auto compare = [this, byText, AAscending](int32_t A, int32_t B) -> int {
        const TVirtualListViewItem& a = items_[static_cast<size_t>(A)];
        const TVirtualListViewItem& b = items_[static_cast<size_t>(B)];
        int result;
        if (byText)
            result = a.SortKeyStr.compare(b.SortKeyStr);
        else
            result = a.SortKeyInt < b.SortKeyInt ? -1 : (a.SortKeyInt > b.SortKeyInt ? 1 : 0);
        return AAscending ? result : -result;
    };
    // The sort orders a list of indices, then each item is moved once. Example: keys c, a, b
    // ascending give order 1, 2, 0 and oldToNew 2, 0, 1.
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps items with equal keys in their current order.
    if (AStable)
        std::stable_sort(order.begin(), order.end(), [&compare](int32_t A, int32_t B) { return compare(A, B) < 0; });
    else
        QuickSortRange(order, 0, count - 1, compare);

    TVirtualListViewItems sorted;
    sorted.reserve(items_.size());
    TIntArray oldToNew(items_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(items_[static_cast<size_t>(order[i])]));
        oldToNew[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
    }
    items_.swap(sorted);
    // The row list is remapped first and, with the filter on, rebuilt from the new order.
    RemapRowList(oldToNew);
    if (filterOn_)
        ApplyFilter();
    return true;
}

// --- Filter --------------------------------------------------------------------

void TVirtualListViewStore::ApplyFilter()
{
    // Rebuilds the row list whatever filterOn_ is, in ascending item order, which ItemToRow's
    // binary search needs.
    rowList_.clear();
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        const TVirtualListViewItem& item = items_[static_cast<size_t>(i)];
        // An item shows when the last filter that applies to it passes; filters of another kind,
        // or whose cell the item lacks, are skipped, a comparison the kind does not handle keeps
        // the earlier result, and an item no filter applies to stays hidden.
        bool pass = false;
        for (const TVirtualListViewFilterRec& filter : filters_) {
            const size_t cell = static_cast<size_t>(filter.CellIndex);
            if (filter.Kind == vlvFilterKindText && filter.ColumnType == 1) {
                if (filter.CellIndex < 0 || cell >= item.StrCells.size())
                    continue;
                // Text comparisons are exact and case-sensitive; Contains and StartsWith never
                // pass with an empty filter value.
                const std::string& text = item.StrCells[cell];
                switch (filter.Comparison) {
                case vlvFilterEqual:
                    pass = text == filter.StrValue;
                    break;
                case vlvFilterNotEqual:
                    pass = text != filter.StrValue;
                    break;
                case vlvFilterContains:
                    pass = !filter.StrValue.empty() && text.find(filter.StrValue) != std::string::npos;
                    break;
                case vlvFilterStartsWith:
                    pass = !filter.StrValue.empty() && text.starts_with(filter.StrValue);
                    break;
                default:
                    break;
                }
            } else if (filter.Kind == vlvFilterKindInt && filter.ColumnType == 2) {
                if (filter.CellIndex < 0 || cell >= item.IntCells.size())
                    continue;
                // Integer filters handle only equal and not equal.
                const int64_t value = item.IntCells[cell];
                if (filter.Comparison == vlvFilterEqual)
                    pass = value == filter.IntValue;
                else if (filter.Comparison == vlvFilterNotEqual)
                    pass = value != filter.IntValue;
            }
        }
        if (pass)
            rowList_.push_back(i);
    }
}

int32_t TVirtualListViewStore::RowCount() const
{
    // Without the filter every item is a row, in item order.
    return filterOn_ ? static_cast<int32_t>(rowList_.size()) : GetItemCount();
}

int32_t TVirtualListViewStore::RowToItem(int32_t ARow) const
{
    // With the filter on, a row is a position in rowList_; out-of-range rows give -1.
    if (filterOn_) {
        if (!CellIndexIn(ARow, rowList_.size()))
            return -1;
        ARow = rowList_[static_cast<size_t>(ARow)];
    }
    return IsItemIndex(ARow) ? ARow : -1;
}

int32_t TVirtualListViewStore::ItemToRow(int32_t AItemIndex) const
{
    if (!IsItemIndex(AItemIndex))
        return -1;
    if (!filterOn_)
        return AItemIndex;
    // Binary search over the sorted row list; an item the filter hides gives -1.
    const auto found = std::lower_bound(rowList_.begin(), rowList_.end(), AItemIndex);
    return (found != rowList_.end() && *found == AItemIndex) ? static_cast<int32_t>(found - rowList_.begin()) : -1;
}

void TVirtualListViewStore::RemapRowList(const TIntArray& AOldToNew)
{
    // Entries of erased items, mapped to -1, are dropped. Example: rows 0 and 2 with oldToNew 2,
    // 0, 1 become 2 and 1, then sorted to 1 and 2.
    TIntArray mapped;
    mapped.reserve(rowList_.size());
    for (const int32_t entry : rowList_) {
        if (CellIndexIn(entry, AOldToNew.size()) && AOldToNew[static_cast<size_t>(entry)] >= 0)
            mapped.push_back(AOldToNew[static_cast<size_t>(entry)]);
    }
    // Rows show items in item order.
    std::sort(mapped.begin(), mapped.end());
    rowList_.swap(mapped);
}

// --- Deleting and rearranging ----------------------------------------------------

void TVirtualListViewStore::EraseItems(const std::vector<bool>& AErase)
{
    // Keeps the survivors in order, compacting in place; items past the end of AErase are kept.
    // Example: four items with flags false, true give oldToNew 0, -1, 1, 2.
    TIntArray oldToNew(items_.size(), -1);
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i < AErase.size() && AErase[i])
            continue;
        if (kept != i)
            items_[kept] = std::move(items_[i]);
        oldToNew[i] = static_cast<int32_t>(kept);
        ++kept;
    }
    items_.resize(kept);
    RemapRowList(oldToNew);
}

void TVirtualListViewStore::MoveItems(const TIntArray& ASelected, int32_t ATarget)
{
    const size_t count = items_.size();
    // Duplicate indices in ASelected collapse into one flag and invalid ones are ignored.
    std::vector<bool> selected(count, false);
    for (const int32_t index : ASelected) {
        if (IsItemIndex(index))
            selected[static_cast<size_t>(index)] = true;
    }
    TIntArray taken;
    TIntArray others;
    // before counts selected items above ATarget, an item index in the current order.
    int32_t before = 0;
    for (size_t i = 0; i < count; ++i) {
        if (selected[i]) {
            taken.push_back(static_cast<int32_t>(i));
            if (static_cast<int32_t>(i) < ATarget)
                ++before;
        } else {
            others.push_back(static_cast<int32_t>(i));
        }
    }
    if (taken.empty())
        return;
    const int32_t remaining = static_cast<int32_t>(others.size());
    int32_t position = remaining;
    // A negative or out-of-range target puts the block at the end. When no selected item is above
    // the target the block lands before it, otherwise after it. Example with five items: moving
    // item 1 onto 3 gives 0, 2, 3, 1, 4, and moving item 3 onto 1 gives 0, 3, 1, 2, 4.
    if (ATarget >= 0 && ATarget < static_cast<int32_t>(count))
        position = before == 0 ? ATarget : ATarget - (before - 1);
    // Items dragged down onto the last rows would land past the end.
    position = std::clamp(position, 0, remaining);

    // Selected items keep their relative order as one block: the others before position, then the
    // block, then the remaining others.
    TIntArray order(others.begin(), others.begin() + position);
    order.insert(order.end(), taken.begin(), taken.end());
    order.insert(order.end(), others.begin() + position, others.end());

    TVirtualListViewItems moved;
    moved.reserve(count);
    TIntArray oldToNew(count);
    for (size_t i = 0; i < order.size(); ++i) {
        moved.push_back(std::move(items_[static_cast<size_t>(order[i])]));
        oldToNew[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
    }
    items_.swap(moved);
    RemapRowList(oldToNew);
}

// --- Export and import -------------------------------------------------------------

void TVirtualListViewStore::ExportToArray2D(bool AWithID, bool AWithChecked, bool AWithHeader,
                                            TStrArray2D& AResult) const
{
    // Each row is ID and Tag (with AWithID), the check state as "1" or "0" (with AWithChecked),
    // then every string cell and every integer cell in decimal; k counts the leading fields. Every
    // item is exported, whatever the filter hides.
    const size_t k = (AWithID ? 2 : 0) + (AWithChecked ? 1 : 0);
    const size_t length = k + static_cast<size_t>(strCellCount_) + static_cast<size_t>(intCellCount_);
    AResult.clear();
    AResult.reserve(items_.size() + (AWithHeader ? 1 : 0));
    if (AWithHeader) {
        TStrArray header(length);
        // Header captions go in visible-column order starting after the k leading fields; columns
        // past the row length are left out.
        for (size_t c = 0; c < visibleColumns_.size() && k + c < length; ++c) {
            if (const TVirtualListViewColumnInfo* info = VisibleColumnInfo(static_cast<int32_t>(c)))
                header[k + c] = info->Caption;
        }
        AResult.push_back(std::move(header));
    }
    for (const TVirtualListViewItem& item : items_) {
        TStrArray row;
        row.reserve(length);
        if (AWithID) {
            row.push_back(std::to_string(item.ID));
            row.push_back(std::to_string(item.Tag));
        }
        if (AWithChecked)
            row.push_back(item.Checked ? "1" : "0");
        row.insert(row.end(), item.StrCells.begin(), item.StrCells.end());
        for (const int64_t value : item.IntCells)
            row.push_back(std::to_string(value));
        AResult.push_back(std::move(row));
    }
}

TIntArray TVirtualListViewStore::ImportFromArray2D(bool AWithID, bool AWithChecked, const TStrArray2D& AData,
                                                   bool AClearFirst)
{
    // AClearFirst drops all items and rows but keeps the columns and cell counts that the layout
    // is read with.
    if (AClearFirst)
        ClearItems();
    const size_t k = (AWithID ? 2 : 0) + (AWithChecked ? 1 : 0);
    const size_t length = k + static_cast<size_t>(strCellCount_) + static_cast<size_t>(intCellCount_);
    const auto numberOrZero = [](const std::string& AText) {
        int32_t value = 0;
        return TryReadIntegerText(AText, value) ? value : 0;
    };
    TIntArray added;
    for (const TStrArray& row : AData) {
        // Rows shorter than the layout are skipped and extra entries ignored; texts that do not
        // read as an integer give 0. Returns the indices of the appended items, which get no row
        // entry until ApplyFilter runs.
        if (row.size() < length)
            continue;
        const int32_t index = CreateItem(AWithID ? numberOrZero(row[0]) : 0, false);
        TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
        size_t entry = 0;
        if (AWithID) {
            item.Tag = numberOrZero(row[1]);
            entry = 2;
        }
        if (AWithChecked)
            item.Checked = row[entry++] == "1";
        for (std::string& cell : item.StrCells)
            cell = row[entry++];
        for (int64_t& cell : item.IntCells)
            cell = numberOrZero(row[entry++]);
        added.push_back(index);
    }
    return added;
}

// --- Options -----------------------------------------------------------------------

std::string TVirtualListViewStore::OptionTextOfValue(const TVirtualListViewColumnInfo& AInfo,
                                                     const std::string& AValue) const
{
    // For integer columns AValue is read as an option index: "1" with options a, b gives b; a
    // value outside the list shows as its number, and unreadable text as -1.
    if (AInfo.ColumnType == TVirtualListViewColumnType::vlvColCustomInt) {
        int32_t index = -1;
        if (!TryReadIntegerText(AValue, index))
            index = -1;
        return CellIndexIn(index, AInfo.Options.size()) ? AInfo.Options[static_cast<size_t>(index)]
                                                        : std::to_string(index);
    }
    std::string text;
    // Text columns look AValue up case-insensitively as a key, with AValue itself as the fallback.
    AInfo.OptionMap.TryGetValueCI(AValue, text, AValue);
    return text;
}

std::string TVirtualListViewStore::ValueOfOptionText(const TVirtualListViewColumnInfo& AInfo,
                                                     const std::string& AText) const
{
    // Reverse of OptionTextOfValue: an exact, case-sensitive match gives the option's index as
    // text, and no match gives kAbsentText.
    if (AInfo.ColumnType == TVirtualListViewColumnType::vlvColCustomInt) {
        const auto found = std::find(AInfo.Options.begin(), AInfo.Options.end(), AText);
        return found == AInfo.Options.end() ? kAbsentText : std::to_string(found - AInfo.Options.begin());
    }
    // Text columns give the key whose shown value is AText, passing an empty string as the
    // fallback.
    return AInfo.OptionMap.GetKeyOfValue(AText, "");
}
