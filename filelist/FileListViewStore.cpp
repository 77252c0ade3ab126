/*
 * Implements the store: shared immutable texts, turning locale date and time patterns into the
 * list's date format, setting up default columns and export formats, and every change to the item
 * array with the follow-up that change needs. Each public setter hands its ...Now counterpart to
 * Change, and the ...Now method does the work. Removals end in FinishRemoval, which rebuilds or
 * trims the filter map, updates the row count and fires OnDeletionDone. Reorders end in
 * ItemsReordered, which rebuilds the filter map or repaints. The filter index map turns rows into
 * item positions and must never name a position past the array, so every path that shrinks or
 * moves items goes through one of these endings.
 */
#include "FileListViewStore.h"

#include <unordered_map>

#include <algorithm>
#include <cctype>

namespace {

// Built once on first use as a function-local static, so every default-constructed TSharedText
// shares this one empty data block instead of allocating its own.
const std::shared_ptr<const TSharedText::TData>& EmptyText()
{
    static const auto empty = std::make_shared<const TSharedText::TData>();
    return empty;
}

// Replaces the first occurrence only, as the normalisation asks.
void ReplaceFirst(std::string& AText, const std::string& AOld, const std::string& ANew)
{
    const size_t at = AText.find(AOld);
    if (at != std::string::npos)
        AText.replace(at, AOld.size(), ANew);
}

} // namespace

TSharedText::TSharedText() : text_(EmptyText()) {}

TSharedText::TSharedText(std::string AText)
{
    // Worked out before AText is moved into the data, because after the move the argument's
    // content is unspecified; the flag is then stored with the text and never computed again.
    const bool plain = IsCaselessPlainText(AText);
    text_ = std::make_shared<const TData>(TData{std::move(AText), plain});
}

// Lower-cases ASCII letters, then widens each of day, month and year to its long form only when
// that form is missing; for example "D/M/YY" becomes "d/m/yy", then "dd/m/yy", "dd/mm/yy" and
// finally "dd/mm/yyyy".
std::string NormaliseDateFormat(const std::string& AFormat)
{
    std::string format;
    format.reserve(AFormat.size() + 4);
    for (const char c : AFormat)
        format += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (format.find("dd") == std::string::npos)
        ReplaceFirst(format, "d", "dd");
    if (format.find("mm") == std::string::npos)
        ReplaceFirst(format, "m", "mm");
    if (format.find("yyyy") == std::string::npos) {
        // "yy" is tried before a lone "y", because widening the first "y" of "yy" to "yyyy" would
        // give five y's.
        ReplaceFirst(format, "yy", "yyyy");
        if (format.find("yyyy") == std::string::npos)
            ReplaceFirst(format, "y", "yyyy");
    }
    return format;
}

std::string LocalePatternToListPattern(const std::string& APattern)
{
    // Qt's letters to the list's: month M becomes m, minute m becomes n, the
    // 24-hour H becomes h. The list's language writes no names: a month name
    // (MMM, MMMM) becomes the month's number, a day name is dropped, and so
    // are AM/PM markers and zone names. Brackets and blanks left empty by a
    // dropped part go with it, so no locale shows "()" or a doubled blank.
    // Quoted text stays.
    std::string out;
    // A quote is copied and flips the quoted state, and every character inside quotes is copied
    // unchanged, so letters in quoted text are never translated.
    bool quoted = false;
    size_t i = 0;
    // Counts the identical characters starting at i; this is at least 1, since the character at i
    // is always counted, so the loop always advances.
    const auto runOf = [&](char AChar) {
        size_t length = 0;
        while (i + length < APattern.size() && APattern[i + length] == AChar)
            ++length;
        return length;
    };
    while (i < APattern.size()) {
        const char c = APattern[i];
        if (c == '\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted) {
            out += c;
            ++i;
            continue;
        }
        const size_t run = runOf(c);
        switch (c) {
        // One or two M's become the same number of m's, while three or more (a month name) become
        // "mm"; for example "MMMM" gives "mm".
        case 'M': out.append(run >= 3 ? 2 : run, 'm'); break;
        case 'd':
            // A run of three or more d's is a day name and is dropped entirely.
            if (run <= 2)
                out.append(run, 'd');
            break;
        // Minutes keep their width under the list's letter, so "mm" becomes "nn".
        case 'm': out.append(run, 'n'); break;
        case 'H': out.append(run, 'h'); break;
        case 'A': case 'a': case 'P': case 'p': case 't': break;
        // Any other character, such as h, y, s or a separator, is copied as the whole run.
        default: out.append(APattern, i, run);
        }
        i += run;
    }

    // What the dropped parts leave behind: empty brackets, then doubled and
    // outer blanks.
    for (const char* empty : {"()", "[]", "\xEF\xBC\x88\xEF\xBC\x89"}) {
        // The search starts again from the front after each erase, so brackets that become empty
        // only after an inner pair is removed, as in "(())", go as well.
        for (size_t at = out.find(empty); at != std::string::npos; at = out.find(empty))
            out.erase(at, std::char_traits<char>::length(empty));
    }
    std::string tidy;
    for (const char c : out) {
        // A blank at the start or right after another blank is skipped, so runs of blanks collapse
        // to one.
        if (c == ' ' && (tidy.empty() || tidy.back() == ' '))
            continue;
        tidy += c;
    }
    // For example, "h:mm:ss AP" translates to "h:nn:ss " and loses its trailing blank here.
    while (!tidy.empty() && tidy.back() == ' ')
        tidy.pop_back();
    // A day name stood before the date with its separator ("dddd, d MMMM").
    while (!tidy.empty() && (tidy.front() == ',' || tidy.front() == ' '))
        tidy.erase(0, 1);
    // Worked through: "dddd, d MMMM" translates to ", d mm", and stripping the leading comma and
    // blank leaves "d mm".
    return tidy;
}

std::string DateFormatFromLocalePatterns(const std::string& AShortDate, const std::string& ALongTime)
{
    // The two patterns are joined with one blank and then normalised; for example "d/M/yy" and
    // "H:mm:ss" give "dd/mm/yyyy h:nn:ss".
    return NormaliseDateFormat(LocalePatternToListPattern(AShortDate) + " " + LocalePatternToListPattern(ALongTime));
}

TFileListViewStore::TFileListViewStore(const std::string& ALocaleShortDate, const std::string& ALocaleLongTime)
{
    // The list's date format is taken from the normalised locale patterns, while
    // LocaleShortDateFormat and LocaleLongTimeFormat keep the translated patterns as they are,
    // without normalisation.
    InitialDirSearch = GetProgramFolder();
    options_.DateFormat = DateFormatFromLocalePatterns(ALocaleShortDate, ALocaleLongTime);
    LocaleShortDateFormat = LocalePatternToListPattern(ALocaleShortDate);
    LocaleLongTimeFormat = LocalePatternToListPattern(ALocaleLongTime);
    ColumnCategoryCaptionFunc = [](TFileListViewColumnType, std::string& ACaption) { ACaption = "NOT IMPLEMENTED"; };

    // A column is added for every built-in kind, in declaration order, before the shown set is
    // chosen from them.
    for (const TFileListViewColumnType kind : BuiltInDeclarationOrder()) {
        const TFileListViewColumnKind& row = *FindColumnKind(kind);
        AddColumnNow(kind, 0, row.Caption, row.Width, 0, row.Alignment, TFileListViewEditType::flvEditNone,
                     TFileListViewFormatType::flvFormatDefault, {}, false, false);
    }
    duplicateFilter_ = std::make_unique<TBloomFilter>(4027);
    const std::span<const TFileListViewColumnType> shown = DefaultShownColumnKinds();
    SetShownColumnKindsNow(TFileListViewColumnTypeArr(shown.begin(), shown.end()));
    ResetToDefault();

    // Export defaults to four columns: name, size, date and path.
    options_.ExportColumns = {{TFileListViewColumnType::flvColName, 0},
                     {TFileListViewColumnType::flvColSize, 0},
                     {TFileListViewColumnType::flvColDate, 0},
                     {TFileListViewColumnType::flvColPath, 0}};
    // All four export date formats start as the list's own date format.
    ExportFormatInfo.DateFormat = ExportFormatInfo.DateModifiedFormat = ExportFormatInfo.DateAccessedFormat =
        ExportFormatInfo.DateCreatedFormat = options_.DateFormat;
    for (const TFileListViewColumnKind& row : ColumnKinds()) {
        if (row.Custom)
            continue;
        // Formats are indexed by kind minus one because kinds count from 1; custom rows are
        // skipped by the loop above.
        auto& format = ExportFormatInfo.ColumnFormats[static_cast<size_t>(row.Kind) - 1];
        format.Caption = row.Caption;
        format.IsNumeric = row.IsNumeric ? 1 : 0;
    }
    StatusTexts = DefaultStatusTexts();
}

TFileListViewStore::~TFileListViewStore() = default;

void TFileListViewStore::ClearInfoArrays()
{
    folderInfos_.clear();
    volumeInfos_.clear();
    textInfos_.clear();
    audioInfos_.clear();
    imageInfos_.clear();
    videoInfos_.clear();
    documentInfos_.clear();
    attributeInfos_.clear();
    checkSumInfos_.clear();
    // The host is told only after all nine arrays are empty.
    if (OnInfoArraysCleared)
        OnInfoArraysCleared();
}

void TFileListViewStore::SetFileLimit(int32_t AValue)
{
    Change(&TFileListViewStore::SetFileLimitNow, AValue);
}

void TFileListViewStore::SetFileLimitNow(int32_t AValue)
{
    // Setting the same limit again returns before any truncation.
    if (fileLimit_ == AValue)
        return;
    fileLimit_ = AValue;
    // Cut as a removal, so rows, the filter map and the recently added
    // positions never name items beyond the array.
    if (AValue > 0 && GetItemCount() > AValue)
        TruncateItems(AValue);
}

void TFileListViewStore::SetFilters(TFileListViewFilterArray AFilters)
{
    Change(&TFileListViewStore::SetFiltersNow, std::move(AFilters));
}

void TFileListViewStore::SetFiltersNow(TFileListViewFilterArray AFilters) { filters_ = std::move(AFilters); }

void TFileListViewStore::SetFilterSuspended(bool AValue) { Change(&TFileListViewStore::SetFilterSuspendedNow, AValue); }

void TFileListViewStore::SetFilterSuspendedNow(bool AValue) { filterSuspended_ = AValue; }

void TFileListViewStore::SetSuppressAddingDone(bool AValue)
{
    Change(&TFileListViewStore::SetSuppressAddingDoneNow, AValue);
}

void TFileListViewStore::SetSuppressAddingDoneNow(bool AValue) { suppressAddingDone_ = AValue; }

void TFileListViewStore::SetUpdateMode(bool AValue) { Change(&TFileListViewStore::SetUpdateModeNow, AValue); }

void TFileListViewStore::SetUpdateModeNow(bool AValue)
{
    updateMode_ = AValue;
    // Leaving update mode drops the search progress.
    if (!AValue)
        searchProgress_.reset();
}

void TFileListViewStore::SetColumnAutoSize(bool AValue) { Change(&TFileListViewStore::SetColumnAutoSizeNow, AValue); }

void TFileListViewStore::SetColumnAutoSizeNow(bool AValue)
{
    if (columnAutoSize_ == AValue)
        return;
    columnAutoSize_ = AValue;
    RefreshColumns(false, true, false);
}

void TFileListViewStore::SetCheckboxes(bool AValue) { Change(&TFileListViewStore::SetCheckboxesNow, AValue); }

void TFileListViewStore::SetCheckboxesNow(bool AValue)
{
    if (checkboxes_ == AValue)
        return;
    checkboxes_ = AValue;
    if (OnRepaint)
        OnRepaint();
}

void TFileListViewStore::SetFilterOn(bool AValue)
{
    Change(&TFileListViewStore::SetFilterOnNow, AValue);
}

void TFileListViewStore::SetFilterOnNow(bool AValue)
{
    if (filterOn_ == AValue)
        return;
    filterOn_ = AValue;
    // Turning the filter on rebuilds the map; turning it off needs only a recount, since rows then
    // come straight from the items.
    if (AValue)
        RebuildFilterMap();
    else
        UpdateItemCount();
}

void TFileListViewStore::UpdateItemCount()
{
    // With the filter on, the rows are the map's entries; otherwise they are the items.
    // OnRowCountChanged fires on every call, even when the count is unchanged.
    rowCount_ = FilterOn ? static_cast<int32_t>(filterIndexMap_.size()) : static_cast<int32_t>(items_.size());
    if (items_.empty()) {
        ClearInfoArrays();
        LastSelectedIndex = -1;
    }
    if (OnRowCountChanged)
        OnRowCountChanged(rowCount_);
}

void TFileListViewStore::DoAddingDone()
{
    CallEvent(OnAddingDone, RecentlyAddedItems());
    // Its room too: a batch of 10^6 adds would keep megabytes.
    std::vector<TAddedItem>().swap(recentlyAdded_);
    importedLists_.clear();
    // The dates first: the other readers wait for them (opening a file may
    // set its access time).
    for (int32_t step = 0; step < kReaderKindCount; ++step) {
        // The rotation puts the last kind first. For n kinds, steps 0 to n-1 give n-1, 0, 1, …,
        // n-2, and the static_assert pins kind n-1 to Dates.
        const auto kind = static_cast<TFileListViewReaderKind>((step + kReaderKindCount - 1) % kReaderKindCount);
        static_assert(static_cast<int32_t>(TFileListViewReaderKind::Dates) == kReaderKindCount - 1);
        // A reader starts only when its option member is true and a handler is set.
        if (options_.*ReaderKindOption(kind) && OnStartReader)
            OnStartReader(kind);
    }
}

void TFileListViewStore::DoDeletionDone()
{
    if (items_.empty()) {
        // The duplicate filter is emptied only when no item is left; otherwise it keeps the paths
        // of removed items.
        duplicateFilter_->Clear();
        ClearInfoArrays();
    }
    // Removed paths must no longer count as listed.
    pathIndex_.Clear();
    pathIndexBuilt_ = false;
    CallEvent(OnDeletionDone);
    // Cleared only after OnDeletionDone, so handlers can still read the removed paths.
    RemovedFiles.clear();
}

TIntArray TFileListViewStore::RecentlyAddedItems() const
{
    TIntArray positions;
    positions.reserve(recentlyAdded_.size());
    // Mostly nothing moved since: each item still stands where it was added.
    const size_t count = items_.size();
    bool inPlace = true;
    for (const TAddedItem& added : recentlyAdded_) {
        const auto at = static_cast<size_t>(added.Position);
        // Items are matched by the address of their shared path text, not by its content, so a
        // different item with an equal path never counts as the added one.
        if (added.Position < 0 || at >= count || &items_[at].Path.str() != &added.Path.str()) {
            inPlace = false;
            break;
        }
        positions.push_back(added.Position);
    }
    if (inPlace)
        return positions;
    // A removal or a new order came meanwhile: each item is found where it
    // stands now, by its path's own text.
    std::unordered_map<const std::string*, size_t> order;
    order.reserve(recentlyAdded_.size());
    for (size_t k = 0; k < recentlyAdded_.size(); ++k)
        order.emplace(&recentlyAdded_[k].Path.str(), k);
    std::vector<int32_t> found(recentlyAdded_.size(), -1);
    for (size_t i = 0; i < count; ++i)
        if (const auto at = order.find(&items_[i].Path.str()); at != order.end())
            found[at->second] = static_cast<int32_t>(i);
    positions.clear();
    for (const int32_t position : found)
        if (position >= 0)
            positions.push_back(position);
    return positions;
}

void TFileListViewStore::FinishAdding()
{
    // While suppressed, even the row count is left alone.
    if (suppressAddingDone_)
        return;
    UpdateItemCount();
    DoAddingDone();
}

void TFileListViewStore::ClearAll()
{
    Change(&TFileListViewStore::ClearAllNow);
}

void TFileListViewStore::ClearAllNow()
{
    items_.clear();
    recentlyAdded_.clear();
    shownColumns_.clear();
    columnOrder_.clear();
    pathIndex_.Clear();
    pathIndexBuilt_ = false;
    duplicateFilter_->Clear();
    // Columns are cleared too. ItemsRemoved is called instead of FinishRemoval, so OnDeletionDone
    // does not fire and no removed paths are collected.
    RefreshColumns(false, false, true);
    ItemsRemoved();
}

int32_t TFileListViewStore::AppendPreparedItem(TFileListViewItem AItem)
{
    // The returned index is the item's position before the push. The item is not recorded among
    // the recently added ones here.
    const auto index = static_cast<int32_t>(items_.size());
    items_.push_back(std::move(AItem));
    AddToDuplicateFilter(items_.back().Path);
    return index;
}

int32_t TFileListViewStore::AddCheckSumInfo()
{
    checkSumInfos_.emplace_back();
    return static_cast<int32_t>(checkSumInfos_.size()) - 1;
}

int32_t TFileListViewStore::AddCheckSumInfos(int32_t ACount)
{
    // A count of 0 or below adds nothing and returns the current size.
    const auto first = static_cast<int32_t>(checkSumInfos_.size());
    for (int32_t i = 0; i < ACount; ++i)
        checkSumInfos_.AppendDefault();
    return first;
}

void TFileListViewStore::FinishRemoval()
{
    ItemsRemoved();
    DoDeletionDone();
}

void TFileListViewStore::ItemsRemoved()
{
    // The filter map names item positions, which the removal moved: made
    // again from the filters; without the filter on it is emptied, and while
    // the filter is suspended it keeps only entries inside the list.
    if (FilterOn && !filterSuspended_) {
        RebuildFilterMap();
        return;
    }
    if (!FilterOn)
        filterIndexMap_.clear();
    else
        DropFilterEntriesPastTheEnd();
    UpdateItemCount();
}

void TFileListViewStore::DropFilterEntriesPastTheEnd()
{
    const auto count = static_cast<int32_t>(items_.size());
    // Negative entries are dropped too.
    std::erase_if(filterIndexMap_, [count](int32_t AIndex) { return AIndex < 0 || AIndex >= count; });
}

void TFileListViewStore::RemoveItemsWhere(
    const std::function<bool(int32_t AIndex, const TFileListViewItem& AItem)>& AGoes)
{
    Change(&TFileListViewStore::RemoveItemsWhereNow, AGoes);
}

void TFileListViewStore::RemoveItemsWhereNow(
    const std::function<bool(int32_t AIndex, const TFileListViewItem& AItem)>& AGoes)
{
    // Every item is asked first, with the list as it is: a test that asks
    // the host lets events through (a repaint reads every row, a host's
    // timer may sort or remove), so the changes given meanwhile wait as
    // during an adding, and no item moves while one is asked about.
    std::vector<bool> goes;
    {
        struct TWaiting {
            int32_t& Depth;
            // The depth goes up while the predicate runs and comes down in the destructor, even
            // when the predicate throws.
            explicit TWaiting(int32_t& ADepth) : Depth(ADepth) { ++Depth; }
            ~TWaiting() { --Depth; }
        } waiting(pumpingDepth_);
        goes.reserve(items_.size());
        for (size_t i = 0; i < items_.size(); ++i)
            goes.push_back(AGoes(static_cast<int32_t>(i), items_[i]));
    }
    // The survivors close up in memory order, each moved at most once.
    items_.Normalize();
    size_t keep = 0;
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i) {
        TFileListViewItem& item = items_[i];
        // An item with no answer, past the end of the answers, is kept.
        if (i < goes.size() && goes[i]) {
            if (options_.CollectFilesRemoved)
                RemovedFiles.push_back(item.Path.str());
            continue;
        }
        // Skips the self-move while nothing has been removed yet.
        if (keep != i)
            items_[keep] = std::move(item);
        ++keep;
    }
    items_.resize(keep);
    FinishRemoval();
    // Runs only after the removal has been reported.
    RunPendingAdds();
}

void TFileListViewStore::RemoveItemRuns(const std::vector<std::pair<int32_t, int32_t>>& ARuns)
{
    Change(&TFileListViewStore::RemoveItemRunsNow, ARuns);
}

void TFileListViewStore::RemoveItemRunsNow(const std::vector<std::pair<int32_t, int32_t>>& ARuns)
{
    // Only runs in order and inside the list reach the array.
    std::vector<std::pair<int32_t, int32_t>> runs;
    runs.reserve(ARuns.size());
    const int32_t count = GetItemCount();
    for (const auto& [first, last] : ARuns) {
        // Runs are clipped to the list and made increasing and non-overlapping. For 10 items,
        // (2,4), (3,6), (8,12) and (1,1) become (2,4), (5,6) and (8,9); (1,1) gives from 10 and to
        // 1, so it is dropped.
        const int32_t from = std::max(first, runs.empty() ? 0 : runs.back().second + 1);
        // On an empty list, to is -1, so every run is dropped.
        const int32_t to = std::min(last, count - 1);
        if (from <= to)
            runs.emplace_back(from, to);
    }
    if (options_.CollectFilesRemoved)
        for (const auto& [first, last] : runs)
            for (int32_t i = first; i <= last; ++i)
                RemovedFiles.push_back(items_[static_cast<size_t>(i)].Path.str());
    items_.EraseRuns(runs);
    FinishRemoval();
}

void TFileListViewStore::TruncateItems(int32_t ACount)
{
    Change(&TFileListViewStore::TruncateItemsNow, ACount);
}

void TFileListViewStore::TruncateItemsNow(int32_t ACount)
{
    // A negative count clears the whole list, while a count at or above the size returns without
    // any event.
    const auto limit = static_cast<size_t>(std::max(ACount, 0));
    if (limit >= items_.size())
        return;
    if (options_.CollectFilesRemoved)
        for (size_t i = limit; i < items_.size(); ++i)
            RemovedFiles.push_back(items_[i].Path.str());
    items_.resize(limit);
    FinishRemoval();
}

void TFileListViewStore::ClearItems()
{
    Change(&TFileListViewStore::ClearItemsNow);
}

void TFileListViewStore::ClearItemsNow()
{
    // Paths are collected before the items go.
    if (options_.CollectFilesRemoved)
        for (const TFileListViewItem& item : items_)
            RemovedFiles.push_back(item.Path.str());
    items_.clear();
    recentlyAdded_.clear();
    FinishRemoval();
}

std::optional<bool> TFileListViewStore::ReorderItems(std::span<const int32_t> AOrder)
{
    return Change(
        [this, order = std::vector<int32_t>(AOrder.begin(), AOrder.end())] { return ReorderItemsNow(order); });
}

bool TFileListViewStore::ReorderItemsNow(std::span<const int32_t> AOrder)
{
    const size_t count = items_.size();
    // The order must be a permutation of the positions. With the size equal and no duplicates,
    // every position appears exactly once; for 3 items, {2,0,1} passes while {0,0,1} fails at the
    // second 0. On failure nothing is changed.
    if (AOrder.size() != count)
        return false;
    std::vector<bool> placed(count, false);
    for (const int32_t from : AOrder) {
        if (from < 0 || static_cast<size_t>(from) >= count || placed[static_cast<size_t>(from)])
            return false;
        placed[static_cast<size_t>(from)] = true;
    }
    items_.Permute(AOrder);
    ItemsReordered();
    return true;
}

void TFileListViewStore::ReorderItemsBySlots(TFileListViewSlotOrder AOrder)
{
    // Items are marked reordered only when the slot order is accepted.
    if (items_.SetSlotOrder(std::move(AOrder.slots_)))
        ItemsReordered();
}

bool TFileListViewStore::TakeHeaderSortDirection()
{
    // Returns the stored direction and stores the opposite, so successive calls alternate.
    const bool descending = headerSortDescending_;
    headerSortDescending_ = !descending;
    return descending;
}

void TFileListViewStore::SetReadOutNow(bool TFileListViewStoreOptions::*AOption, bool AValue)
{
    // The old value goes to OnReadOutChanged, which fires even when the value did not change.
    const bool was = options_.*AOption;
    options_.*AOption = AValue;
    if (OnReadOutChanged)
        OnReadOutChanged(AOption, was);
}

void TFileListViewStore::ItemsReordered()
{
    // The map names positions that the reorder moved, so it is rebuilt.
    if (FilterOn)
        RebuildFilterMap();
    else if (OnRepaint)
        OnRepaint();
}

void TFileListViewStore::SetFilterIndexMap(TIntArray AMap)
{
    Change(&TFileListViewStore::SetFilterIndexMapNow, std::move(AMap));
}

void TFileListViewStore::SetFilterIndexMapNow(TIntArray AMap)
{
    filterIndexMap_ = std::move(AMap);
    // A row names an item of the list, never one past its end.
    DropFilterEntriesPastTheEnd();
    // Rows are recounted only with the filter on, because otherwise they do not come from the map.
    if (FilterOn)
        UpdateItemCount();
}
