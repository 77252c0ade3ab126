#include "FileListViewSort.h"

#include "FileListViewCellTexts.h"
#include "QorBasic.h"
#include "QorQuickSort.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

template <typename Key> struct TSortEntry {
    Key KeyValue;
    int32_t Position;
};

// Compares two texts as their UTF8UpperCase forms compare, without making
// them for the usual names: ASCII bytes fold in place; from the first byte of
// any other character on, the two rests are upper-cased and compared (such a
// character may even map to an ASCII letter).
int CompareFolded(std::string_view A, std::string_view B)
{
    const size_t common = std::min(A.size(), B.size());
    for (size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(A[i]);
        const auto b = static_cast<unsigned char>(B[i]);
        if (a >= 0x80 || b >= 0x80) {
            const int result = UTF8UpperCase(std::string(A.substr(i))).compare(UTF8UpperCase(std::string(B.substr(i))));
            return (result > 0) - (result < 0);
        }
        const auto upperA = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(a)));
        const auto upperB = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(b)));
        if (upperA != upperB)
            return upperA < upperB ? -1 : 1;
    }
    // Every character upper-cases to at least one byte: the shorter is first.
    return (A.size() > B.size()) - (A.size() < B.size());
}

int CompareBytes(std::string_view A, std::string_view B)
{
    const int result = A.compare(B);
    return (result > 0) - (result < 0);
}
// A text key with its first 16 bytes (upper-cased ASCII where it folds) in
// two numbers, so most comparisons are decided without reading the text,
// which lies scattered over the items' memory; Known is how many of those
// bytes stand for the text (a byte after the text's end or from the first
// other character on does not).
struct TTextKey {
    uint64_t High = 0;
    uint64_t Low = 0;
    uint32_t Known = 0;
    std::string_view Text;
};

TTextKey MakeTextKey(std::string_view AText, bool AFold)
{
    TTextKey key;
    key.Text = AText;
    const size_t limit = std::min<size_t>(AText.size(), 16);
    for (size_t i = 0; i < limit; ++i) {
        auto byte = static_cast<unsigned char>(AText[i]);
        if (AFold) {
            if (byte >= 0x80)
                break;
            byte = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(byte)));
        }
        uint64_t& part = i < 8 ? key.High : key.Low;
        part |= uint64_t{byte} << (8 * (7 - i % 8));
        key.Known = static_cast<uint32_t>(i + 1);
    }
    return key;
}

// AFull compares the whole texts when the prefixes cannot decide.
template <int (*AFull)(std::string_view, std::string_view)> int CompareTextKeys(const TTextKey& A, const TTextKey& B)
{
    if (A.High != B.High || A.Low != B.Low) {
        const bool high = A.High != B.High;
        const uint64_t difference = high ? A.High ^ B.High : A.Low ^ B.Low;
        const uint32_t at = (high ? 0U : 8U) + static_cast<uint32_t>(__builtin_clzll(difference)) / 8;
        if (at < A.Known && at < B.Known) {
            if (high)
                return A.High < B.High ? -1 : 1;
            return A.Low < B.Low ? -1 : 1;
        }
    }
    // Texts that lie whole in their prefixes need no second look either.
    if (A.Known == A.Text.size() && B.Known == B.Text.size() && A.High == B.High && A.Low == B.Low)
        return (A.Known > B.Known) - (A.Known < B.Known);
    return AFull(A.Text, B.Text);
}

int CompareKeys(int64_t A, int64_t B) { return (A > B) - (A < B); }
// NaN is neither smaller nor larger: the scans stop at it.
int CompareKeys(double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); }

bool KeysEqual(int64_t A, int64_t B) { return A == B; }
// NaN equals nothing, itself included.
bool KeysEqual(double A, double B) { return A == B; }

// Sorts by ACompare; with AStable every run of equal keys (AEqual) gets back
// its order before the sort, in either direction.
template <typename Key, typename Compare, typename Equal>
void SortEntries(std::vector<TSortEntry<Key>>& AEntries, bool AAscending, bool AStable, const Compare& ACompare,
                 const Equal& AEqual)
{
    const int64_t last = static_cast<int64_t>(AEntries.size()) - 1;
    QuickSortRange(AEntries, 0, last, [&](const TSortEntry<Key>& A, const TSortEntry<Key>& B) {
        const int result = ACompare(A.KeyValue, B.KeyValue);
        return AAscending ? result : -result;
    });
    if (!AStable)
        return;
    const auto byPosition = [](const TSortEntry<Key>& A, const TSortEntry<Key>& B) {
        return (A.Position > B.Position) - (A.Position < B.Position);
    };
    int64_t start = 0;
    for (int64_t i = 1; i <= last + 1; ++i) {
        if (i <= last && AEqual(AEntries[static_cast<size_t>(i)].KeyValue, AEntries[static_cast<size_t>(start)].KeyValue))
            continue;
        if (i - 1 > start)
            QuickSortRange(AEntries, start, i - 1, byPosition);
        start = i;
    }
}

// The positions (before the sort) in the order of the sorted entries.
template <typename Key> TIntArray OrderOf(const std::vector<TSortEntry<Key>>& AEntries)
{
    TIntArray order;
    order.reserve(AEntries.size());
    for (const TSortEntry<Key>& entry : AEntries)
        order.push_back(entry.Position);
    return order;
}

// The keys of every item, each into its key cache, and into the entries when
// asked. A text key that is a field of the item or its info and compares
// upper-cased is compared in place (no copy); other text keys live in
// SortText. True when the dynamic-content handler raised for some item.
struct TKeyPass {
    std::vector<TSortEntry<std::string_view>>* Texts = nullptr;
    std::vector<TSortEntry<int64_t>>* Integers = nullptr;
    std::vector<TSortEntry<double>>* Floats = nullptr;
};

bool RunKeyPass(TFileListViewStore& AStore, const TFileListViewColumnKind& AKind, int32_t ACustomIndex,
                const TKeyPass& APass)
{
    bool handlerFailed = false;
    if (!AKind.SortKey) {
        // The host's content: the handler may change the list, so the bound is
        // read anew each step and the keys are taken once every fetch is done.
        for (int32_t i = 0; i < AStore.GetItemCount(); ++i) {
            std::string content = FetchDynamicContent(AStore, i, ACustomIndex, handlerFailed);
            if (i < AStore.GetItemCount())
                AStore.EditItem(i).SortText = std::move(content);
        }
        if (APass.Texts)
            for (int32_t i = 0; i < AStore.GetItemCount(); ++i)
                APass.Texts->push_back({AStore.Items[static_cast<size_t>(i)].SortText, i});
        return handlerFailed;
    }
    const int32_t count = AStore.GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        TFileListViewItem& item = AStore.EditItem(i);
        TFileListViewSortKey key = AKind.SortKey(AStore, item, ACustomIndex, item.SortText);
        switch (AKind.KeyType) {
        case TFileListViewSortKeyType::Text:
            if (!AKind.FoldCase && key.Text.data() != item.SortText.data()) {
                item.SortText.assign(key.Text);
                key.Text = item.SortText;
            }
            if (APass.Texts)
                APass.Texts->push_back({key.Text, i});
            break;
        case TFileListViewSortKeyType::Integer:
            item.SortInt = key.Int;
            if (APass.Integers)
                APass.Integers->push_back({key.Int, i});
            break;
        case TFileListViewSortKeyType::Float:
            item.SortFloat = key.Float;
            if (APass.Floats)
                APass.Floats->push_back({key.Float, i});
            break;
        }
    }
    return false;
}

} // namespace

bool SortKeyTypeOf(TFileListViewColumnType AColumnType, TFileListViewSortKeyType& AKeyType)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    if (!kind)
        return false;
    AKeyType = kind->KeyType;
    return true;
}

bool ComputeSortKeys(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    return kind && RunKeyPass(AStore, *kind, ACustomIndex, {});
}

void SortByColumn(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                  bool AAscending)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    if (AStore.GetItemCount() < 2 || !kind)
        return;
    const auto reserve = [&](auto& AEntries) { AEntries.reserve(static_cast<size_t>(AStore.GetItemCount())); };
    const bool stable = AStore.SortStable;
    switch (kind->KeyType) {
    case TFileListViewSortKeyType::Text: {
        std::vector<TSortEntry<std::string_view>> entries;
        reserve(entries);
        RunKeyPass(AStore, *kind, ACustomIndex, {&entries, nullptr, nullptr});
        std::vector<TSortEntry<TTextKey>> keys;
        keys.reserve(entries.size());
        for (const TSortEntry<std::string_view>& entry : entries)
            keys.push_back({MakeTextKey(entry.KeyValue, kind->FoldCase), entry.Position});
        const auto compare = kind->FoldCase ? CompareTextKeys<CompareFolded> : CompareTextKeys<CompareBytes>;
        SortEntries(keys, AAscending, stable, compare,
                    [compare](const TTextKey& A, const TTextKey& B) { return compare(A, B) == 0; });
        AStore.ReorderItems(OrderOf(keys));
        break;
    }
    case TFileListViewSortKeyType::Integer: {
        std::vector<TSortEntry<int64_t>> entries;
        reserve(entries);
        RunKeyPass(AStore, *kind, ACustomIndex, {nullptr, &entries, nullptr});
        SortEntries(entries, AAscending, stable, [](int64_t A, int64_t B) { return CompareKeys(A, B); },
                    [](int64_t A, int64_t B) { return KeysEqual(A, B); });
        AStore.ReorderItems(OrderOf(entries));
        break;
    }
    case TFileListViewSortKeyType::Float: {
        std::vector<TSortEntry<double>> entries;
        reserve(entries);
        RunKeyPass(AStore, *kind, ACustomIndex, {nullptr, nullptr, &entries});
        SortEntries(entries, AAscending, stable, [](double A, double B) { return CompareKeys(A, B); },
                    [](double A, double B) { return KeysEqual(A, B); });
        AStore.ReorderItems(OrderOf(entries));
        break;
    }
    }
    if (AStore.OnSortingDone)
        AStore.OnSortingDone();
}

void SortAscending(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    SortByColumn(AStore, AColumnType, ACustomIndex, true);
}

void SortDescending(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    SortByColumn(AStore, AColumnType, ACustomIndex, false);
}

void SortByHeaderClick(TFileListViewStore& AStore, int32_t AColumnPosition)
{
    TFileListViewColumnType kind = TFileListViewColumnType::flvColNone;
    int32_t customIndex = 0;
    if (!AStore.GetColumnTypeAt(AColumnPosition, kind, customIndex) || kind == TFileListViewColumnType::flvColNone ||
        !AStore.AllowSortingColumnHeaders)
        return;
    const bool descending = AStore.HeaderSortDescending;
    AStore.HeaderSortDescending = !descending;
    SortByColumn(AStore, kind, customIndex, !descending);
}
