#include "FileListViewFilter.h"

#include "QorBasic.h"

#include <memory>

namespace {

// The item's text an entry compares; null when the entry does not apply.
const std::string* EntryText(const TFileListViewStore& AStore, const TFileListViewItem& AItem,
                             TFileListViewColumnType AKind)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AKind);
    return kind && kind->FilterText ? kind->FilterText(AStore, AItem) : nullptr;
}

// An entry prepared once per ApplyFilter: its text upper-cased when asked,
// its pattern compiled.
struct TPreparedEntry {
    const TFileListViewFilterRec* Entry = nullptr;
    std::string Text;
    std::unique_ptr<TRegExFullMatch> Pattern;
};

bool EntryMatches(TPreparedEntry& AEntry, const std::string& AText)
{
    const std::string upper = AEntry.Entry->IgnoreCase ? UTF8UpperCase(AText) : std::string();
    const std::string& text = AEntry.Entry->IgnoreCase ? upper : AText;
    switch (AEntry.Entry->MatchMode) {
    case 0: return text == AEntry.Text;
    case 1: return !AEntry.Text.empty() && text.find(AEntry.Text) != std::string::npos;
    case 2: return !AEntry.Text.empty() && text.compare(0, AEntry.Text.size(), AEntry.Text) == 0;
    case 3: return AEntry.Pattern->Matches(text);
    default: return false;
    }
}

} // namespace

void TFileListViewStore::RebuildFilterMap()
{
    if (FilterSuspended)
        return;
    std::vector<TPreparedEntry> entries;
    for (const TFileListViewFilterRec& entry : Filters) {
        if (entry.FilterKind != 0)
            continue;
        TPreparedEntry prepared;
        prepared.Entry = &entry;
        prepared.Text = entry.IgnoreCase ? UTF8UpperCase(entry.FilterStr) : entry.FilterStr;
        if (entry.MatchMode == 3)
            prepared.Pattern = std::make_unique<TRegExFullMatch>(prepared.Text);
        entries.push_back(std::move(prepared));
    }
    filterIndexMap_.clear();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const TFileListViewItem& item = items_[static_cast<size_t>(i)];
        for (TPreparedEntry& entry : entries) {
            const std::string* text = EntryText(*this, item, entry.Entry->ColumnType);
            if (text && EntryMatches(entry, *text)) {
                filterIndexMap_.push_back(i);
                break;
            }
        }
    }
    if (FilterOn)
        UpdateItemCount();
}

void ApplyFilter(TFileListViewStore& AStore) { AStore.RebuildFilterMap(); }

void SetFilterOn(TFileListViewStore& AStore, bool AValue) { AStore.SetFilterOn(AValue); }
