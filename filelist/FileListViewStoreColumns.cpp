// Declaring columns, the shown set and its order, captions and lookups. The
// header itself belongs to the view, which OnRefreshColumns brings in line.
#include "FileListViewStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The listed elements ordered by a position field: an element whose
// position lies outside the list is left out, and of two elements with the
// same position the later one wins.
template <typename TPosition, typename TVisible>
void ColumnSetBy(const TFileListViewColumnInfos& AInfos, TPosition APosition, TVisible AVisible,
                 TFileListViewColumnVisInfoArray& AList)
{
    // Each selectable element is filed under its place, so a later element on the same place
    // overwrites an earlier one. For example, with A at place 1, B at 0 and C at 1, the result is
    // B then C, and A is dropped. Unselectable elements and places outside 0..count-1 never enter.
    const auto count = static_cast<int32_t>(AInfos.size());
    std::vector<int32_t> byPlace(AInfos.size(), -1);
    for (int32_t i = 0; i < count; ++i) {
        const TFileListViewColumnInfo& info = AInfos[static_cast<size_t>(i)];
        const int32_t place = APosition(info);
        if (info.Selectable && place >= 0 && place < count)
            byPlace[static_cast<size_t>(place)] = i;
    }
    // The output is refilled in place order, and the -1 gaps left by unused places are skipped.
    AList.clear();
    for (const int32_t index : byPlace)
        if (index >= 0)
            AList.push_back({index, AVisible(AInfos[static_cast<size_t>(index)])});
}

// A whole decimal number with an optional sign, nothing else.
bool ParseInt64(std::string_view AText, int64_t& AValue)
{
    // One leading '+' is dropped here because std::from_chars accepts only '-'. A second '+' is
    // rejected next, so "++1" fails while "+12" gives 12 and "-7" gives -7.
    if (!AText.empty() && AText.front() == '+')
        AText.remove_prefix(1);
    if (AText.empty() || AText.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
    // Trailing text ("12x"), empty text and out-of-range values all fail, because the whole span
    // must be consumed with no error.
    return error == std::errc() && end == AText.data() + AText.size();
}

} // namespace

// Picks a place that no other column uses as its current or default place. For example, with 4
// columns where the others hold 0 and 1, the result is 2. If they hold 0, 1 and 3, the end is
// full, so the first unused place (2) is returned. When every place is used, it falls back to
// count-1.
int32_t TFileListViewStore::FreeColumnPlace(int32_t AIndex) const
{
    const auto count = static_cast<int32_t>(columnInfos_.size());
    std::vector<bool> taken(columnInfos_.size(), false);
    int32_t last = -1;
    for (int32_t i = 0; i < count; ++i) {
        // The column being placed is ignored, so its own stale places do not count as taken.
        if (i == AIndex)
            continue;
        const TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(i)];
        for (const int32_t place : {info.Position, info.DefaultPosition}) {
            if (place >= 0 && place < count) {
                taken[static_cast<size_t>(place)] = true;
                last = std::max(last, place);
            }
        }
    }
    if (last + 1 < count)
        return last + 1;
    for (int32_t place = 0; place < count; ++place)
        if (!taken[static_cast<size_t>(place)])
            return place;
    return count - 1;
}

// Scales every width by the same factor so that the widths add up to AControlWidth minus 25. For
// example, widths 100 and 300 (sum 400) with a control width of 225 give a factor of 2, so the
// result is 50 and 150.
bool AutoSizeColumnWidths(TIntArray& AWidths, int32_t AControlWidth)
{
    long double sum = 0;
    for (const int32_t width : AWidths)
        sum += width;
    // A zero sum or a target of zero would divide by zero, so the widths are left as they are and
    // false is returned.
    if (sum == 0 || AControlWidth == 25)
        return false;
    const long double factor = sum / (AControlWidth - 25);
    for (int32_t& width : AWidths)
        width = static_cast<int32_t>(std::nearbyint(width / factor));
    return true;
}

// A linear search that returns the first element matching both the type and the custom index, or
// -1 if none does.
int32_t TFileListViewStore::FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex) const
{
    for (size_t i = 0; i < columnInfos_.size(); ++i)
        if (columnInfos_[i].ColumnType == AColumnType && columnInfos_[i].CustomIndex == ACustomIndex)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TFileListViewStore::FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex, bool ACreate)
{
    if (const int32_t found = FindColumnInfo(AColumnType, ACustomIndex); found >= 0 || !ACreate)
        return found;
    // The appended element is default-constructed, so the caller has to fill in its type, custom
    // index and the other fields.
    columnInfos_.emplace_back();
    return static_cast<int32_t>(columnInfos_.size()) - 1;
}

std::optional<bool> TFileListViewStore::SetColumnInfo(int32_t AIndex, const std::string& ACaption, int32_t AWidth,
                                                      int32_t AColumnID, TAlignment AAlignment,
                                                      TFileListViewEditType AEditType,
                                                      TFileListViewFormatType AFormatType, const TStrArray& AItems,
                                                      bool ASelectable, bool AVisible)
{
    return Change(&TFileListViewStore::SetColumnInfoNow, AIndex, ACaption, AWidth, AColumnID, AAlignment, AEditType,
                  AFormatType, AItems, ASelectable, AVisible);
}

bool TFileListViewStore::SetColumnInfoNow(int32_t AIndex, const std::string& ACaption, int32_t AWidth,
                                          int32_t AColumnID, TAlignment AAlignment, TFileListViewEditType AEditType,
                                          TFileListViewFormatType AFormatType, const TStrArray& AItems,
                                          bool ASelectable, bool AVisible)
{
    // An out-of-range index changes nothing and reports false.
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(columnInfos_.size()))
        return false;
    TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(AIndex)];
    info.Caption = ACaption;
    // Width and default width start out equal, so SaveSettings writes no "columnwidths" entry for
    // this column until the user resizes it.
    info.DefaultWidth = info.Width = AWidth;
    info.ColumnID = AColumnID;
    info.Alignment = AAlignment;
    info.EditType = AEditType;
    info.FormatType = AFormatType;
    info.DropDownItems = AItems;
    info.Selectable = ASelectable;
    // Visible and DefaultVisible start out equal in the same way.
    info.DefaultVisible = info.Visible = AVisible;
    return true;
}

std::optional<int32_t> TFileListViewStore::AddColumn(TFileListViewColumnType AType, int32_t AIndex,
                                                     const std::string& ACaption, int32_t AWidth, int32_t AColumnID,
                                                     TAlignment AAlignment, TFileListViewEditType AEditType,
                                                     TFileListViewFormatType AFormatType, const TStrArray& AItems,
                                                     bool ASelectable, bool AVisible)
{
    return Change(&TFileListViewStore::AddColumnNow, AType, AIndex, ACaption, AWidth, AColumnID, AAlignment, AEditType,
                  AFormatType, AItems, ASelectable, AVisible);
}

int32_t TFileListViewStore::AddColumnNow(TFileListViewColumnType AType, int32_t AIndex, const std::string& ACaption,
                                         int32_t AWidth, int32_t AColumnID, TAlignment AAlignment,
                                         TFileListViewEditType AEditType, TFileListViewFormatType AFormatType,
                                         const TStrArray& AItems, bool ASelectable, bool AVisible)
{
    // The size before the lookup tells whether FindColumnInfo appended a new element or found an
    // existing one.
    const size_t declared = columnInfos_.size();
    const int32_t index = FindColumnInfo(AType, AIndex, true);
    // The reference is taken after the possible emplace_back, so a reallocation cannot leave it
    // dangling.
    TFileListViewColumnInfo& column = columnInfos_[static_cast<size_t>(index)];
    column.ColumnType = AType;
    column.CustomIndex = AIndex;
    // A new column takes a place of its own in the columns dialog, now and
    // after a reset: a place it shared would hide the earlier column there,
    // and confirming the dialog would then drop that one.
    if (columnInfos_.size() > declared)
        column.Position = column.DefaultPosition = FreeColumnPlace(index);
    // The index is known to be valid at this point, so SetColumnInfoNow cannot fail.
    SetColumnInfoNow(index, ACaption, AWidth, AColumnID, AAlignment, AEditType, AFormatType, AItems, ASelectable,
                     AVisible);
    return index;
}

void TFileListViewStore::SetShownColumnKinds(const TFileListViewColumnTypeArr& AKinds)
{
    Change(&TFileListViewStore::SetShownColumnKindsNow, AKinds);
}

void TFileListViewStore::SetShownColumnKindsNow(const TFileListViewColumnTypeArr& AKinds)
{
    // The shown list is rebuilt from scratch in the given order, and each kind is looked up with
    // custom index 0.
    shownColumns_.clear();
    // An undeclared kind gets an empty element and shows as an empty column.
    for (const TFileListViewColumnType kind : AKinds)
        shownColumns_.push_back(FindColumnInfo(kind, 0, true));
    // Captions, widths and structure all change, so the view gets a full refresh.
    RefreshColumns(true, true, true);
}

void TFileListViewStore::SetShownColumnKindsOf(std::initializer_list<TFileListViewColumnType> AKinds)
{
    // Kinds of flvColNone are dropped, and only the first 9 remaining kinds are kept. For example,
    // 11 valid kinds are cut to the first 9.
    TFileListViewColumnTypeArr kinds;
    for (const TFileListViewColumnType kind : AKinds)
        if (kind != TFileListViewColumnType::flvColNone && kinds.size() < 9)
            kinds.push_back(kind);
    SetShownColumnKinds(kinds);
}

void TFileListViewStore::SetColumns(bool ARefresh, bool AReadOut, const TFileListViewColumnVisInfoArray& AColumns)
{
    Change(&TFileListViewStore::SetColumnsNow, ARefresh, AReadOut, AColumns);
}

void TFileListViewStore::SetColumnsNow(bool ARefresh, bool AReadOut, const TFileListViewColumnVisInfoArray& AColumns)
{
    // The order and the shown list are both rebuilt from AColumns.
    columnOrder_.clear();
    shownColumns_.clear();
    // The place is the entry's slot in AColumns, so a skipped invalid entry leaves a gap. For
    // example, entries [5, 99, 2] give column 5 Position 0 and column 2 Position 2. An index
    // listed twice appears twice in the order and keeps the later place.
    for (size_t place = 0; place < AColumns.size(); ++place) {
        const TFileListViewColumnVisInfoRec& entry = AColumns[place];
        if (entry.Index < 0 || entry.Index >= static_cast<int32_t>(columnInfos_.size()))
            continue;
        columnOrder_.push_back(entry.Index);
        if (entry.Visible)
            shownColumns_.push_back(entry.Index);
        TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(entry.Index)];
        info.Visible = entry.Visible;
        info.Position = static_cast<int32_t>(place);
    }
    // The selectable columns the list leaves out follow it in their former
    // order, so none shares a place with a listed one and each stays offered.
    std::vector<bool> listed(columnInfos_.size(), false);
    for (const int32_t index : columnOrder_)
        listed[static_cast<size_t>(index)] = true;
    std::vector<int32_t> others;
    for (size_t i = 0; i < columnInfos_.size(); ++i)
        if (!listed[i] && columnInfos_[i].Selectable)
            others.push_back(static_cast<int32_t>(i));
    // A stable sort keeps columns that share a Position in index order.
    std::stable_sort(others.begin(), others.end(), [this](int32_t A, int32_t B) {
        return columnInfos_[static_cast<size_t>(A)].Position < columnInfos_[static_cast<size_t>(B)].Position;
    });
    // Numbering of the left-out columns continues from the length of the listed order.
    auto place = static_cast<int32_t>(columnOrder_.size());
    for (const int32_t index : others)
        columnInfos_[static_cast<size_t>(index)].Position = place++;
    // The view refresh comes first, then the read-out callback, each under its own flag.
    if (ARefresh)
        RefreshColumns(true, true, true);
    if (AReadOut && OnSetReadOutFromColumns)
        OnSetReadOutFromColumns();
}

void TFileListViewStore::GetCurrentColumnSet(TFileListViewColumnVisInfoArray& AList) const
{
    // Visible is read as last stored; MarkShownColumns brings it into line with the shown columns.
    ColumnSetBy(
        columnInfos_, [](const TFileListViewColumnInfo& AInfo) { return AInfo.Position; },
        [](const TFileListViewColumnInfo& AInfo) { return AInfo.Visible; }, AList);
}

void TFileListViewStore::GetDefaultColumnSet(TFileListViewColumnVisInfoArray& AList) const
{
    ColumnSetBy(
        columnInfos_, [](const TFileListViewColumnInfo& AInfo) { return AInfo.DefaultPosition; },
        [](const TFileListViewColumnInfo& AInfo) { return AInfo.DefaultVisible; }, AList);
}

void TFileListViewStore::SetDefaultColumnSet(const TFileListViewColumnVisInfoArray& AColumns)
{
    Change(&TFileListViewStore::SetDefaultColumnSetNow, AColumns);
}

void TFileListViewStore::SetDefaultColumnSetNow(const TFileListViewColumnVisInfoArray& AColumns)
{
    // Every column is withdrawn from the offer first, so any column AColumns leaves out ends up
    // not selectable.
    std::vector<bool> offeredBefore(columnInfos_.size(), false);
    for (size_t i = 0; i < columnInfos_.size(); ++i) {
        offeredBefore[i] = columnInfos_[i].Selectable;
        columnInfos_[i].Selectable = false;
    }
    std::vector<int32_t> fresh;
    int32_t place = 0;
    for (const TFileListViewColumnVisInfoRec& entry : AColumns) {
        if (entry.Index < 0 || entry.Index >= static_cast<int32_t>(columnInfos_.size()))
            continue;
        TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(entry.Index)];
        // A column already made selectable in this pass is a duplicate entry and is skipped. Such
        // skips and invalid indices take no default place, so default places stay consecutive.
        if (info.Selectable)
            continue;
        info.Selectable = true;
        info.DefaultVisible = entry.Visible;
        info.DefaultPosition = place++;
        // Only columns that were not offered before need a new current Position. The others keep
        // the Position they had.
        if (!offeredBefore[static_cast<size_t>(entry.Index)])
            fresh.push_back(entry.Index);
    }
    // A column offered anew follows the places the others offered keep (or
    // takes a free one when the end is full): two on one place would show
    // only the later in the columns dialog, and confirming it would drop the
    // other.
    const size_t count = columnInfos_.size();
    std::vector<bool> taken(count, false);
    size_t next = 0;
    // Marks the current places of columns that stay offered, and starts the search just past the
    // highest of them.
    for (size_t i = 0; i < count; ++i) {
        const TFileListViewColumnInfo& info = columnInfos_[i];
        if (info.Selectable && offeredBefore[i] && info.Position >= 0 && static_cast<size_t>(info.Position) < count) {
            taken[static_cast<size_t>(info.Position)] = true;
            next = std::max(next, static_cast<size_t>(info.Position) + 1);
        }
    }
    for (const int32_t index : fresh) {
        while (next < count && taken[next])
            ++next;
        // When the end is full, the first unused place is taken instead. One always exists,
        // because each column adds at most one mark. For example, with 5 columns, kept places 0
        // and 4 and one fresh column, next becomes 5, so the fresh column gets place 1.
        const size_t place =
            next < count ? next : static_cast<size_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
        taken[place] = true;
        columnInfos_[static_cast<size_t>(index)].Position = static_cast<int32_t>(place);
    }
}

void TFileListViewStore::MarkShownColumns()
{
    // Visible is cleared everywhere and then set only for the indices in the shown list.
    for (TFileListViewColumnInfo& info : columnInfos_)
        info.Visible = false;
    for (const int32_t index : shownColumns_)
        columnInfos_[static_cast<size_t>(index)].Visible = true;
}

void TFileListViewStore::StoreColumnWidths()
{
    // Without a reader callback the stored widths stay as they are.
    if (!OnReadHeaderWidths)
        return;
    const TIntArray widths = OnReadHeaderWidths();
    // Header widths arrive in shown order. Any extra on either side, header or shown list, is
    // ignored.
    for (size_t i = 0; i < widths.size() && i < shownColumns_.size(); ++i)
        columnInfos_[static_cast<size_t>(shownColumns_[i])].Width = widths[i];
}

bool TFileListViewStore::GetColumnTypeAt(int32_t AIndex, TFileListViewColumnType& AColumnType,
                                         int32_t& ACustomIndex) const
{
    // An index outside the shown list yields flvColNone, custom index 0 and false.
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(shownColumns_.size())) {
        AColumnType = TFileListViewColumnType::flvColNone;
        ACustomIndex = 0;
        return false;
    }
    // AIndex counts shown columns, and is mapped through the shown list to the declared element.
    const TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(shownColumns_[static_cast<size_t>(AIndex)])];
    AColumnType = info.ColumnType;
    ACustomIndex = info.CustomIndex;
    return true;
}

bool TFileListViewStore::IsColumnShown(TFileListViewColumnType AColumnType) const
{
    // Matches on type alone, so any custom index of that type counts.
    for (const int32_t index : shownColumns_)
        if (columnInfos_[static_cast<size_t>(index)].ColumnType == AColumnType)
            return true;
    return false;
}

void TFileListViewStore::RefreshColumns(bool ACaptions, bool AWidths, bool AStructure)
{
    // While suspended, the request is dropped rather than deferred, and nothing here replays it
    // later.
    if (ColumnRefreshSuspended)
        return;
    if (OnRefreshColumns)
        OnRefreshColumns(ACaptions, AWidths, AStructure);
}

void TFileListViewStore::SetColumnCaptionEx(TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                                            const std::string& ACaption)
{
    const int32_t index = FindColumnInfo(AColumnType, ACustomIndex, false);
    // An undeclared column is ignored and triggers no refresh.
    if (index < 0)
        return;
    columnInfos_[static_cast<size_t>(index)].Caption = ACaption;
    // Only captions changed, so only captions are refreshed.
    RefreshColumns(true, false, false);
}

void TFileListViewStore::OfferBuiltInColumns()
{
    // Visible stays as declared: it follows the shown columns
    // (MarkShownColumns) whenever it is read.
    int32_t position = 0;
    // First, the default-shown kinds take places 0 onward in the order DefaultShownColumnKinds
    // gives, and each is visible by default. Kinds not declared are skipped without using up a
    // place.
    for (const TFileListViewColumnType kind : DefaultShownColumnKinds()) {
        const int32_t index = FindColumnInfo(kind, 0, false);
        if (index < 0)
            continue;
        TFileListViewColumnInfo& column = columnInfos_[static_cast<size_t>(index)];
        column.Selectable = true;
        column.DefaultVisible = true;
        column.DefaultPosition = column.Position = position++;
    }
    // Next come the remaining built-in kinds with custom index 0. They are offered but hidden by
    // default, and they are numbered in declaration order.
    for (TFileListViewColumnInfo& column : columnInfos_) {
        const TFileListViewColumnKind* row = FindColumnKind(column.ColumnType);
        if (column.Selectable || !row || row->Custom || column.CustomIndex != 0)
            continue;
        column.Selectable = true;
        column.DefaultVisible = false;
        column.DefaultPosition = column.Position = position++;
    }
    // A column the host declared before keeps a place after them.
    for (size_t i = 0; i < columnInfos_.size(); ++i) {
        TFileListViewColumnInfo& column = columnInfos_[i];
        const TFileListViewColumnKind* row = FindColumnKind(column.ColumnType);
        if (column.Selectable && (!row || row->Custom || column.CustomIndex != 0))
            column.DefaultPosition = column.Position = position++;
    }
}

bool TFileListViewStore::SetCustomCellValue(int32_t AIndex, int32_t AColumnInfo, const std::string& AValue)
{
    // Both the item index and the column element are bounds-checked before anything is written.
    if (AIndex < 0 || AIndex >= GetItemCount() || AColumnInfo < 0 ||
        static_cast<size_t>(AColumnInfo) >= columnInfos_.size())
        return false;
    const TFileListViewColumnInfo& column = columnInfos_[static_cast<size_t>(AColumnInfo)];
    const TFileListViewColumnKind* row = FindColumnKind(column.ColumnType);
    // Only the host's columns whose values the item keeps take a typed value.
    if (!row || !row->Custom || row->Source != TFileListViewSource::Item || column.CustomIndex < 0)
        return false;
    TFileListViewItem& item = items_[static_cast<size_t>(AIndex)];
    // The custom index selects the slot in the item's per-type value vector.
    const auto slot = static_cast<size_t>(column.CustomIndex);
    switch (row->KeyType) {
    case TFileListViewSortKeyType::Text:
        // The vector grows on demand. Writing slot 3 into an empty vector resizes it to 4, and
        // slots 0 to 2 stay default values.
        if (item.CustomStrColumns.size() <= slot)
            item.CustomStrColumns.resize(slot + 1);
        item.CustomStrColumns[slot] = AValue;
        return true;
    case TFileListViewSortKeyType::Integer: {
        int64_t number = 0;
        // Surrounding blanks are trimmed first, so " 42 " stores 42. Text that is not a whole
        // number leaves the item unchanged and returns false.
        if (!ParseInt64(TrimView(AValue), number))
            return false;
        if (item.CustomIntColumns.size() <= slot)
            item.CustomIntColumns.resize(slot + 1);
        item.CustomIntColumns[slot] = number;
        return true;
    }
    // Float columns take no value through this path.
    case TFileListViewSortKeyType::Float: return false;
    }
    // Reached only by a key type the switch does not list.
    return false;
}

void TFileListViewStore::SetItemChecked(int32_t AIndex, bool AChecked)
{
    // An out-of-range index is ignored.
    if (AIndex >= 0 && AIndex < GetItemCount())
        items_[static_cast<size_t>(AIndex)].Checked = AChecked;
}

// Raises the default width and never lowers it.
void TFileListViewStore::WidenColumn(TFileListViewColumnType AColumnType, int32_t AWidth)
{
    const int32_t index = FindColumnInfo(AColumnType, 0, false);
    if (index < 0)
        return;
    TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(index)];
    if (info.DefaultWidth >= AWidth)
        return;
    // The current width follows only if the user had not changed it. For example, with a default
    // of 80 and AWidth 120, a width of 80 becomes 120, while a width of 100 stays 100. Either way
    // the default becomes 120.
    if (info.Width == info.DefaultWidth)
        info.Width = AWidth;
    info.DefaultWidth = AWidth;
    RefreshColumns(false, true, false);
}

void TFileListViewStore::SetColumnCaption(TFileListViewColumnType AColumnType, const std::string& ACaption)
{
    SetColumnCaptionEx(AColumnType, 0, ACaption);
}

void TFileListViewStore::GetColumnCategoryCaption(TFileListViewColumnType AColumnType, std::string& ACaption) const
{
    // Without the callback, ACaption is left exactly as passed in.
    if (ColumnCategoryCaptionFunc)
        ColumnCategoryCaptionFunc(AColumnType, ACaption);
}

std::string TFileListViewStore::GetCategoryCaption(int32_t ACategory, bool APlural) const
{
    // The index is checked against the singular name list only, and then picks the plural or the
    // singular name. An out-of-range index yields an empty string.
    if (ACategory < 0 || ACategory >= static_cast<int32_t>(TextRes.StrCategoryNames.size()))
        return {};
    return APlural ? TextRes.StrCategoryNamesPlural[static_cast<size_t>(ACategory)]
                   : TextRes.StrCategoryNames[static_cast<size_t>(ACategory)];
}

std::string TFileListViewStore::GetStatusText(int32_t AStatus) const
{
    // An out-of-range status yields "?" rather than an empty string.
    if (AStatus < 0 || AStatus >= static_cast<int32_t>(StatusTexts.size()))
        return "?";
    return StatusTexts[static_cast<size_t>(AStatus)];
}
