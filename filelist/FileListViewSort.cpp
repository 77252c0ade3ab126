#include "FileListViewSort.h"

#include "FileListViewCellTexts.h"
#include "LargeArrayAllocator.h"
#include "QorBasic.h"
#include "QorQuickSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>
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
// A text key with its first 24 bytes (upper-cased ASCII where it folds) in
// three numbers, so most comparisons are decided without reading the text,
// which lies scattered over the items' memory. Known is how many of those
// bytes stand for the text (a byte after the text's end or from the first
// other character on does not); kWhole marks a text that lies whole in them.
// The record stays small (32 bytes) since the sort moves it around; the text
// itself is looked up by position only when the prefixes cannot decide. A
// 24-byte prefix holds most file names whole, so equal names are settled
// without reading their texts, which lie scattered over the whole list.
constexpr size_t kPrefixBytes = 24;
struct TTextRecord {
    uint64_t High = 0;
    uint64_t Low = 0;
    uint64_t Tail = 0;
    int32_t Position = 0;
    uint32_t Known = 0;
};
constexpr uint32_t kWhole = 0x80000000U;
// The prefix stops at a character that upper-cases to bytes not known yet.
constexpr uint32_t kCut = 0x40000000U;
constexpr uint32_t kKnownMask = 0xFF;

TTextRecord MakeTextRecord(std::string_view AText, bool AFold, int32_t APosition)
{
    TTextRecord record;
    record.Position = APosition;
    const size_t limit = std::min<size_t>(AText.size(), kPrefixBytes);
    uint32_t known = 0;
    for (size_t i = 0; i < limit; ++i) {
        auto byte = static_cast<unsigned char>(AText[i]);
        if (AFold) {
            if (byte >= 0x80)
                break;
            byte = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(byte)));
        }
        uint64_t& part = i < 8 ? record.High : (i < 16 ? record.Low : record.Tail);
        part |= uint64_t{byte} << (8 * (7 - i % 8));
        known = static_cast<uint32_t>(i + 1);
    }
    record.Known = known | (known == AText.size() ? kWhole : 0) | (known < limit ? kCut : 0);
    return record;
}

// As comparing the whole texts with AFold's rule (CompareFolded, else
// CompareBytes) would answer; ATexts holds each position's text.
template <bool AFold>
int CompareTextRecords(const TTextRecord& A, const TTextRecord& B, const TLargeArray<std::string_view>& ATexts)
{
    const uint32_t knownA = A.Known & kKnownMask;
    const uint32_t knownB = B.Known & kKnownMask;
    if (A.High != B.High || A.Low != B.Low || A.Tail != B.Tail) {
        const int word = A.High != B.High ? 0 : (A.Low != B.Low ? 1 : 2);
        const uint64_t wordA = word == 0 ? A.High : (word == 1 ? A.Low : A.Tail);
        const uint64_t wordB = word == 0 ? B.High : (word == 1 ? B.Low : B.Tail);
        const uint32_t at = 8U * static_cast<uint32_t>(word) + static_cast<uint32_t>(__builtin_clzll(wordA ^ wordB)) / 8;
        if (at < knownA && at < knownB)
            return wordA < wordB ? -1 : 1;
    } else if ((A.Known & B.Known & kWhole) != 0) {
        // Texts that lie whole in their prefixes need no second look either.
        return (knownA > knownB) - (knownA < knownB);
    }
    const std::string_view a = ATexts[static_cast<size_t>(A.Position)];
    const std::string_view b = ATexts[static_cast<size_t>(B.Position)];
    return AFold ? CompareFolded(a, b) : CompareBytes(a, b);
}

int CompareKeys(int64_t A, int64_t B) { return (A > B) - (A < B); }
// NaN is neither smaller nor larger: the scans stop at it.
int CompareKeys(double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); }

bool KeysEqual(int64_t A, int64_t B) { return A == B; }
// NaN equals nothing, itself included.
bool KeysEqual(double A, double B) { return A == B; }

// Sorts by ACompare with the library's quicksort; with AStable every run of
// equal keys (AEqual) gets back its order before the sort, in either
// direction. The unstable order is the quicksort's own, so it stays the way
// for every unstable sort.
template <typename TEntries, typename Compare, typename Equal>
void QuickSortEntries(TEntries& AEntries, bool AAscending, bool AStable, const Compare& ACompare,
                      const Equal& AEqual)
{
    using TEntry = typename TEntries::value_type;
    const int64_t last = static_cast<int64_t>(AEntries.size()) - 1;
    QuickSortRange(AEntries, 0, last, [&](const TEntry& A, const TEntry& B) {
        const int result = ACompare(A, B);
        return AAscending ? result : -result;
    });
    if (!AStable)
        return;
    const auto byPosition = [](const TEntry& A, const TEntry& B) {
        return (A.Position > B.Position) - (A.Position < B.Position);
    };
    int64_t start = 0;
    for (int64_t i = 1; i <= last + 1; ++i) {
        if (i <= last && AEqual(AEntries[static_cast<size_t>(i)], AEntries[static_cast<size_t>(start)]))
            continue;
        if (i - 1 > start)
            QuickSortRange(AEntries, start, i - 1, byPosition);
        start = i;
    }
}

// A numeric key turned into an unsigned number of the same order (and
// reversed for a descending sort), for the radix sort.
struct TRadixEntry {
    uint64_t Key;
    int32_t Position;
};

uint64_t RadixKeyOf(int64_t AKey) { return static_cast<uint64_t>(AKey) ^ (uint64_t{1} << 63); }
// Only for numbers (no NaN); -0 and 0 compare equal, so they share a key.
uint64_t RadixKeyOf(double AKey)
{
    const uint64_t bits = std::bit_cast<uint64_t>(AKey == 0 ? 0.0 : AKey);
    return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// Turns the count of each byte value into the place where the first record
// with that value goes.
void CountsToStarts(std::array<uint32_t, 256>& AHistogram)
{
    uint32_t sum = 0;
    for (uint32_t& bucket : AHistogram) {
        const uint32_t size = bucket;
        bucket = sum;
        sum += size;
    }
}

// A stable sort by Key, byte by byte from the lowest (bytes that every key
// shares are passed over): linear in the count, and its passes run straight
// through memory, so it keeps its time per item from thousands of items to
// millions. Entries made in position order come out with equal keys in
// that order, which is what the stable sort asks.
//
// With APositionsFirst the entries come in any order and are first put in
// the order of their positions the same way (by the position's bytes): a
// few passes straight through memory instead of one write to a scattered
// place per entry, which would cost a cache miss each at millions.
void RadixSort(TLargeArray<TRadixEntry>& AEntries, bool APositionsFirst = false)
{
    const size_t count = AEntries.size();
    if (count == 0)
        return;
    constexpr size_t kPositionDigits = 4;
    // The position's bytes first (when asked), then the key's.
    const auto digitOf = [](const TRadixEntry& AEntry, size_t ADigit) -> uint32_t {
        if (ADigit < kPositionDigits)
            return (static_cast<uint32_t>(AEntry.Position) >> (8 * ADigit)) & 0xFF;
        return static_cast<uint32_t>((AEntry.Key >> (8 * (ADigit - kPositionDigits))) & 0xFF);
    };
    const size_t firstDigit = APositionsFirst ? 0 : kPositionDigits;
    std::array<std::array<uint32_t, 256>, kPositionDigits + 8> counts{};
    for (const TRadixEntry& entry : AEntries)
        for (size_t digit = firstDigit; digit < kPositionDigits + 8; ++digit)
            ++counts[digit][digitOf(entry, digit)];
    TLargeArray<TRadixEntry> other(count);
    for (size_t digit = firstDigit; digit < kPositionDigits + 8; ++digit) {
        std::array<uint32_t, 256>& histogram = counts[digit];
        if (histogram[digitOf(AEntries[0], digit)] == count)
            continue;
        CountsToStarts(histogram);
        for (const TRadixEntry& entry : AEntries)
            other[histogram[digitOf(entry, digit)]++] = entry;
        AEntries.swap(other);
    }
}

// Keys of at most this many packed numbers are sorted byte by byte from
// the lowest: their passes stay inside the caches.
constexpr size_t kCacheSizedKeys = 32768;

// Packed numbers with, beside each, the slot of the item it stands for;
// the two move together, so the sorted slots are the new order as the
// items lie in memory, and no position needs looking up afterwards (at
// millions a look-up in a table of millions costs a cache miss each).
struct TPackedSpan {
    uint64_t* Numbers;
    uint32_t* Slots;
    TPackedSpan operator+(size_t AOffset) const { return {Numbers + AOffset, Slots + AOffset}; }
};

void CopyPacked(TPackedSpan AFrom, TPackedSpan ATo, size_t ACount)
{
    std::copy(AFrom.Numbers, AFrom.Numbers + ACount, ATo.Numbers);
    std::copy(AFrom.Slots, AFrom.Slots + ACount, ATo.Slots);
}

// An LSD radix sort of AFrom[0, ACount) by the bits 0 to ABits - 1, passing
// between AFrom and AOther (bytes that every number shares are passed over);
// the span that holds the result.
TPackedSpan SortPackedFromLowest(TPackedSpan AFrom, TPackedSpan AOther, size_t ACount, unsigned ABits)
{
    constexpr size_t kMaxDigits = 8;
    const size_t digits = (ABits + 7) / 8;
    std::array<std::array<uint32_t, 256>, kMaxDigits> counts;
    for (size_t digit = 0; digit < digits; ++digit)
        counts[digit].fill(0);
    for (size_t i = 0; i < ACount; ++i)
        for (size_t digit = 0; digit < digits; ++digit)
            ++counts[digit][(AFrom.Numbers[i] >> (8 * digit)) & 0xFF];
    for (size_t digit = 0; digit < digits; ++digit) {
        std::array<uint32_t, 256>& histogram = counts[digit];
        if (histogram[(AFrom.Numbers[0] >> (8 * digit)) & 0xFF] == ACount)
            continue;
        CountsToStarts(histogram);
        for (size_t i = 0; i < ACount; ++i) {
            const uint32_t to = histogram[(AFrom.Numbers[i] >> (8 * digit)) & 0xFF]++;
            AOther.Numbers[to] = AFrom.Numbers[i];
            AOther.Slots[to] = AFrom.Slots[i];
        }
        std::swap(AFrom, AOther);
    }
    return AFrom;
}

void SortPackedInto(TPackedSpan AFrom, TPackedSpan ATo, size_t ACount, unsigned ABits);

// Sorts AData[0, ACount) by the bits 0 to ABits - 1 (the higher ones are
// equal), with AScratch of the same size. A part too large for the caches is
// first split by its highest byte (each part keeps its numbers' order) and
// each part is sorted on its own: byte-by-byte passes over millions of
// numbers would each scatter over megabytes, and the time per number would
// grow with the count.
void SortPackedInPlace(TPackedSpan AData, TPackedSpan AScratch, size_t ACount, unsigned ABits)
{
    if (ACount < 2 || ABits == 0)
        return;
    if (ACount <= kCacheSizedKeys || ABits <= 8) {
        if (SortPackedFromLowest(AData, AScratch, ACount, ABits).Numbers != AData.Numbers)
            CopyPacked(AScratch, AData, ACount);
        return;
    }
    const unsigned shift = ABits - 8;
    std::array<uint32_t, 256> histogram{};
    for (size_t i = 0; i < ACount; ++i)
        ++histogram[(AData.Numbers[i] >> shift) & 0xFF];
    if (histogram[(AData.Numbers[0] >> shift) & 0xFF] == ACount) {
        SortPackedInPlace(AData, AScratch, ACount, shift);
        return;
    }
    CountsToStarts(histogram);
    const std::array<uint32_t, 256> starts = histogram;
    for (size_t i = 0; i < ACount; ++i) {
        const uint32_t to = histogram[(AData.Numbers[i] >> shift) & 0xFF]++;
        AScratch.Numbers[to] = AData.Numbers[i];
        AScratch.Slots[to] = AData.Slots[i];
    }
    // histogram now holds where each part ends.
    for (size_t bucket = 0; bucket < 256; ++bucket)
        SortPackedInto(AScratch + starts[bucket], AData + starts[bucket], histogram[bucket] - starts[bucket], shift);
}

// As SortPackedInPlace, with the numbers in AFrom and the result in ATo
// (AFrom is the scratch).
void SortPackedInto(TPackedSpan AFrom, TPackedSpan ATo, size_t ACount, unsigned ABits)
{
    if (ACount == 0)
        return;
    if (ACount == 1 || ABits == 0) {
        CopyPacked(AFrom, ATo, ACount);
        return;
    }
    if (ACount <= kCacheSizedKeys || ABits <= 8) {
        if (SortPackedFromLowest(AFrom, ATo, ACount, ABits).Numbers != ATo.Numbers)
            CopyPacked(AFrom, ATo, ACount);
        return;
    }
    const unsigned shift = ABits - 8;
    std::array<uint32_t, 256> histogram{};
    for (size_t i = 0; i < ACount; ++i)
        ++histogram[(AFrom.Numbers[i] >> shift) & 0xFF];
    if (histogram[(AFrom.Numbers[0] >> shift) & 0xFF] == ACount) {
        SortPackedInto(AFrom, ATo, ACount, shift);
        return;
    }
    CountsToStarts(histogram);
    const std::array<uint32_t, 256> starts = histogram;
    for (size_t i = 0; i < ACount; ++i) {
        const uint32_t to = histogram[(AFrom.Numbers[i] >> shift) & 0xFF]++;
        ATo.Numbers[to] = AFrom.Numbers[i];
        ATo.Slots[to] = AFrom.Slots[i];
    }
    for (size_t bucket = 0; bucket < 256; ++bucket)
        SortPackedInPlace(ATo + starts[bucket], AFrom + starts[bucket], histogram[bucket] - starts[bucket], shift);
}

// Sorts APacked[0, ACount) (numbers below 2^ABits, the number of slot i at
// i; AHighest counts their bits ABits - 8 and up when ABits > 8) and writes
// the slots in the numbers' order to AOrder. AScratch and ASlotScratch hold
// as many.
void SortPackedToSlots(uint64_t* APacked, uint64_t* AScratch, uint32_t* ASlotScratch, size_t ACount, unsigned ABits,
                       std::array<uint32_t, 256> AHighest, uint32_t* AOrder)
{
    const TPackedSpan data{APacked, AOrder};
    const TPackedSpan scratch{AScratch, ASlotScratch};
    if (ACount <= kCacheSizedKeys || ABits <= 8) {
        for (size_t i = 0; i < ACount; ++i)
            AOrder[i] = static_cast<uint32_t>(i);
        if (SortPackedFromLowest(data, scratch, ACount, ABits).Slots != AOrder)
            std::copy(ASlotScratch, ASlotScratch + ACount, AOrder);
        return;
    }
    const unsigned shift = ABits - 8;
    CountsToStarts(AHighest);
    const std::array<uint32_t, 256> starts = AHighest;
    for (size_t i = 0; i < ACount; ++i) {
        const uint32_t to = AHighest[(APacked[i] >> shift) & 0xFF]++;
        AScratch[to] = APacked[i];
        ASlotScratch[to] = static_cast<uint32_t>(i);
    }
    // AHighest now holds where each part ends; each part is sorted on its
    // own, in the caches, and its slots end in AOrder.
    for (size_t bucket = 0; bucket < 256; ++bucket) {
        const size_t at = starts[bucket];
        const size_t count = AHighest[bucket] - at;
        if (count != 0)
            SortPackedInto(scratch + at, data + at, count, shift);
    }
}

// Byte ADigit of a record's prefix (0 the lowest of Tail, the last the
// highest of High), reversed for a descending sort.
constexpr size_t kPrefixDigits = kPrefixBytes;
uint32_t PrefixDigit(const TTextRecord& ARecord, size_t ADigit, bool AAscending)
{
    const uint64_t part = ADigit < 8 ? ARecord.Tail : (ADigit < 16 ? ARecord.Low : ARecord.High);
    const auto digit = static_cast<uint32_t>((part >> (8 * (ADigit % 8))) & 0xFF);
    return AAscending ? digit : 0xFF - digit;
}

// Parts of at most this many records are sorted byte by byte from the
// lowest: their passes stay inside the caches.
constexpr size_t kCacheSizedRecords = 32768;

// A stable radix sort of ARecords[0, ACount) by the prefix bytes 0 to
// ATop, from the lowest; AScratch holds as many records. Bytes that every
// record shares are passed over.
void SortPrefixesFromLowest(TTextRecord* ARecords, TTextRecord* AScratch, size_t ACount, size_t ATop,
                            bool AAscending)
{
    std::array<std::array<uint32_t, 256>, kPrefixDigits> counts{};
    for (size_t i = 0; i < ACount; ++i)
        for (size_t digit = 0; digit <= ATop; ++digit)
            ++counts[digit][PrefixDigit(ARecords[i], digit, AAscending)];
    TTextRecord* from = ARecords;
    TTextRecord* to = AScratch;
    for (size_t digit = 0; digit <= ATop; ++digit) {
        std::array<uint32_t, 256>& histogram = counts[digit];
        if (histogram[PrefixDigit(from[0], digit, AAscending)] == ACount)
            continue;
        CountsToStarts(histogram);
        for (size_t i = 0; i < ACount; ++i)
            to[histogram[PrefixDigit(from[i], digit, AAscending)]++] = from[i];
        std::swap(from, to);
    }
    if (from != ARecords)
        std::copy(from, from + ACount, ARecords);
}

// A stable radix sort of ARecords[0, ACount) by the prefix bytes 0 to
// ATop. A part too large for the caches is first split by its highest byte
// that differs (each part keeps its records' order) and each part is
// sorted on its own: the byte-by-byte passes of a million records would
// otherwise scatter over tens of megabytes each, and the time per record
// would grow with the count.
void SortPrefixes(TTextRecord* ARecords, TTextRecord* AScratch, size_t ACount, size_t ATop, bool AAscending)
{
    if (ACount < 2)
        return;
    if (ACount <= kCacheSizedRecords) {
        SortPrefixesFromLowest(ARecords, AScratch, ACount, ATop, AAscending);
        return;
    }
    for (size_t digit = ATop + 1; digit-- > 0;) {
        std::array<uint32_t, 256> histogram{};
        for (size_t i = 0; i < ACount; ++i)
            ++histogram[PrefixDigit(ARecords[i], digit, AAscending)];
        if (histogram[PrefixDigit(ARecords[0], digit, AAscending)] == ACount)
            continue;
        std::array<uint32_t, 257> starts{};
        for (size_t bucket = 0; bucket < 256; ++bucket)
            starts[bucket + 1] = starts[bucket] + histogram[bucket];
        std::array<uint32_t, 256> next{};
        std::copy(starts.begin(), starts.end() - 1, next.begin());
        for (size_t i = 0; i < ACount; ++i)
            AScratch[next[PrefixDigit(ARecords[i], digit, AAscending)]++] = ARecords[i];
        std::copy(AScratch, AScratch + ACount, ARecords);
        if (digit == 0)
            return;
        for (size_t bucket = 0; bucket < 256; ++bucket)
            SortPrefixes(ARecords + starts[bucket], AScratch + starts[bucket], histogram[bucket], digit - 1,
                         AAscending);
        return;
    }
}

// A stable radix sort of the records by their prefixes (High, Low, then
// Tail, as unsigned numbers), descending when not AAscending.
void RadixSortPrefixes(TLargeArray<TTextRecord>& ARecords, bool AAscending)
{
    TLargeArray<TTextRecord> scratch(ARecords.size());
    SortPrefixes(ARecords.data(), scratch.data(), ARecords.size(), kPrefixDigits - 1, AAscending);
}

// A sort's new order: for each new position, the position it takes the
// item from (Positions), or, from the packed number sort, the slot that
// item lies in (Slots).
struct TNewOrder {
    TLargeArray<int32_t> Positions;
    TLargeArray<uint32_t> Slots;
};

// The positions (before the sort) in the order of the sorted entries.
template <typename TEntries> TLargeArray<int32_t> OrderOf(const TEntries& AEntries)
{
    TLargeArray<int32_t> order;
    order.reserve(AEntries.size());
    for (const auto& entry : AEntries)
        order.push_back(entry.Position);
    return order;
}

// Asks for the line of the number key cache the key pass writes, in the item
// kFetchAhead places further in memory. The pass runs straight through each
// block of the store's array, but the hardware fetches ahead only inside a
// 4 KiB page (some 14 items), so at millions of items, which are not in the
// caches, nearly every item would wait for memory. Near a block's end the
// address lies past the block: a prefetch ignores an address it cannot
// reach, and the next block's first items are simply not fetched ahead.
// (A text key lies elsewhere for each kind, so text passes fetch nothing.)
constexpr size_t kFetchAhead = 16;
void FetchKeyCacheAhead(const TFileListViewItem& AItem, TFileListViewSortKeyType AKeyType)
{
    if (AKeyType == TFileListViewSortKeyType::Text)
        return;
    const void* field = AKeyType == TFileListViewSortKeyType::Integer ? static_cast<const void*>(&AItem.SortInt)
                                                                       : static_cast<const void*>(&AItem.SortFloat);
    __builtin_prefetch(
        reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(field) + kFetchAhead * sizeof(TFileListViewItem)), 1);
}

// What a key pass leaves besides the keys.
struct TKeyPass {
    // The dynamic-content handler raised for some item.
    bool HandlerFailed = false;
    // The position of the item each key came from, by the key's place in
    // the order the keys arrived (slot); empty when that place is the
    // position.
    TLargeArray<uint32_t> SlotPositions;
    size_t PositionAt(size_t ASlot) const
    {
        return SlotPositions.empty() ? ASlot : static_cast<size_t>(SlotPositions[ASlot]);
    }
};

// The keys of every item, each into its key cache and to AOnKey(slot,
// position, key): the items are read in memory order (slot), which after
// an earlier sort is not the order of their positions, and a text key views
// memory that stays put until the items change. AOnCount hears first how
// many keys follow, one for each slot below it: a host's content handler
// may add or remove items while the keys are fetched. A text key that is a
// field of the item or its info and compares upper-cased is compared in
// place (no copy); other text keys live in SortText.
template <class TOnCount, class TOnKey>
TKeyPass RunKeyPass(TFileListViewStore& AStore, const TFileListViewColumnKind& AKind, int32_t ACustomIndex,
                    const TOnCount& AOnCount, const TOnKey& AOnKey)
{
    TKeyPass pass;
    if (!AKind.SortKey) {
        // The host's content: the handler may change the list, so the bound is
        // read anew each step and the keys are taken once every fetch is done.
        for (int32_t i = 0; i < AStore.GetItemCount(); ++i) {
            std::string content = FetchDynamicContent(AStore, i, ACustomIndex, pass.HandlerFailed);
            if (i < AStore.GetItemCount())
                AStore.EditItem(i).SortText = std::move(content);
        }
        AOnCount(static_cast<size_t>(AStore.GetItemCount()));
        for (int32_t i = 0; i < AStore.GetItemCount(); ++i) {
            TFileListViewSortKey key;
            key.Text = AStore.Items[static_cast<size_t>(i)].SortText;
            AOnKey(static_cast<size_t>(i), i, key);
        }
        return pass;
    }
    // In memory order: after an earlier sort the items' positions are
    // scattered over memory, and reading them in position order would cost
    // a cache and TLB miss per item.
    pass.SlotPositions = AStore.ItemSlotPositions();
    AOnCount(static_cast<size_t>(AStore.GetItemCount()));
    AStore.EditItemsBySlot([&](size_t ASlot, const TFileListViewItem& AItem, TFileListViewItemFields& AFields) {
        FetchKeyCacheAhead(AItem, AKind.KeyType);
        TFileListViewSortKey key = AKind.SortKey(AStore, AItem, ACustomIndex, AFields.SortText);
        switch (AKind.KeyType) {
        case TFileListViewSortKeyType::Text:
            if (!AKind.FoldCase && key.Text.data() != AFields.SortText.data()) {
                AFields.SortText.assign(key.Text);
                key.Text = AFields.SortText;
            }
            break;
        case TFileListViewSortKeyType::Integer: AFields.SortInt = key.Int; break;
        case TFileListViewSortKeyType::Float: AFields.SortFloat = key.Float; break;
        }
        AOnKey(ASlot, static_cast<int32_t>(pass.PositionAt(ASlot)), key);
    });
    return pass;
}

template <bool AFold>
TLargeArray<int32_t> SortTexts(TFileListViewStore& AStore, const TFileListViewColumnKind& AKind, int32_t ACustomIndex,
                    bool AAscending, bool AStable)
{
    // Each key goes to its position: the keys arrive in memory order.
    TLargeArray<TTextRecord> records;
    TLargeArray<std::string_view> texts;
    const auto sizeFor = [&](size_t ACount) {
        records.resize(ACount);
        texts.resize(ACount);
    };
    RunKeyPass(AStore, AKind, ACustomIndex, sizeFor, [&](size_t, int32_t APosition, const TFileListViewSortKey& AKey) {
        records[static_cast<size_t>(APosition)] = MakeTextRecord(AKey.Text, AFold, APosition);
        texts[static_cast<size_t>(APosition)] = AKey.Text;
    });
    const auto compare = [&texts](const TTextRecord& A, const TTextRecord& B) {
        return CompareTextRecords<AFold>(A, B, texts);
    };
    // Equal keys keep their order: the position decides between them, so
    // the order is the one the quicksort and its stable pass make.
    const auto before = [&](const TTextRecord& A, const TTextRecord& B) {
        const int result = compare(A, B);
        if (result != 0)
            return AAscending ? result < 0 : result > 0;
        return A.Position < B.Position;
    };
    const bool cut = std::any_of(records.begin(), records.end(),
                                 [](const TTextRecord& ARecord) { return (ARecord.Known & kCut) != 0; });
    if (AStable && !cut) {
        // Where two prefixes differ, their order is the texts' order (a text
        // that ends there comes first, as in the texts). So the prefixes are
        // radix-sorted, and only runs of equal prefixes need a second look.
        RadixSortPrefixes(records, AAscending);
        size_t start = 0;
        for (size_t i = 1; i <= records.size(); ++i) {
            if (i < records.size() && records[i].High == records[start].High && records[i].Low == records[start].Low &&
                records[i].Tail == records[start].Tail)
                continue;
            // Whole texts of one length in a run are equal: already in order.
            const bool settled = std::all_of(records.begin() + static_cast<ptrdiff_t>(start),
                                             records.begin() + static_cast<ptrdiff_t>(i),
                                             [&](const TTextRecord& ARecord) { return ARecord.Known == records[start].Known && (ARecord.Known & kWhole) != 0; });
            if (i - start > 1 && !settled)
                std::sort(records.begin() + static_cast<ptrdiff_t>(start), records.begin() + static_cast<ptrdiff_t>(i),
                          before);
            start = i;
        }
    } else if (AStable) {
        std::sort(records.begin(), records.end(), before);
    } else {
        QuickSortEntries(records, AAscending, false, compare,
                         [&](const TTextRecord& A, const TTextRecord& B) { return compare(A, B) == 0; });
    }
    return OrderOf(records);
}

template <typename Key>
TNewOrder SortNumbers(TFileListViewStore& AStore, const TFileListViewColumnKind& AKind, int32_t ACustomIndex,
                      bool AAscending, bool AStable)
{
    // The keys arrive slot by slot, in memory order, which after an earlier
    // sort is not the order of the positions. Each slot's key is kept as its
    // eight bytes alone, in the slot's place (the positions are known apart,
    // from the pass), and the packed numbers below take their places. The
    // lowest and highest radix key (reversed for a descending sort) say how
    // many bits the keys differ in.
    const uint64_t flip = AAscending ? 0 : ~uint64_t{0};
    TLargeArray<uint64_t> keys;
    bool numbersOnly = true;
    uint64_t lowest = ~uint64_t{0};
    uint64_t highest = 0;
    TKeyPass pass = RunKeyPass(
        AStore, AKind, ACustomIndex, [&](size_t ACount) { keys.resize(ACount); },
        [&](size_t ASlot, int32_t, const TFileListViewSortKey& AKey) {
            Key key;
            if constexpr (std::is_same_v<Key, int64_t>)
                key = AKey.Int;
            else
                key = AKey.Float;
            keys[ASlot] = std::bit_cast<uint64_t>(key);
            if (key != key) {
                numbersOnly = false;
                return;
            }
            const uint64_t radix = RadixKeyOf(key) ^ flip;
            lowest = std::min(lowest, radix);
            highest = std::max(highest, radix);
        });
    const size_t count = keys.size();
    const auto keyAt = [&keys](size_t ASlot) { return std::bit_cast<Key>(keys[ASlot]); };
    // A NaN compares neither way, so only the quicksort's own scans say
    // where it ends; every other stable order is one order, which a radix
    // sort finds in linear time.
    if (AStable && numbersOnly) {
        const auto positionBits = static_cast<unsigned>(std::bit_width(count - 1));
        const auto keyBits = static_cast<unsigned>(std::bit_width(highest - lowest));
        if (positionBits + keyBits <= 64) {
            // Key and position in one number (the key's offset above the
            // lowest, then the position), in place of the key: the order of
            // these numbers, all different, is the stable order, and sorting
            // eight bytes per item moves half of what key and position side
            // by side would. Each number's slot moves with it, so the sorted
            // slots are the new order as it lies in memory.
            const unsigned bits = positionBits + keyBits;
            const unsigned highestShift = bits > 8 ? bits - 8 : 0;
            std::array<uint32_t, 256> highestBytes{};
            for (size_t i = 0; i < count; ++i) {
                const uint64_t number =
                    (((RadixKeyOf(keyAt(i)) ^ flip) - lowest) << positionBits) | pass.PositionAt(i);
                keys[i] = number;
                ++highestBytes[(number >> highestShift) & 0xFF];
            }
            pass.SlotPositions = {};
            TNewOrder order;
            order.Slots.resize(count);
            {
                TLargeArray<uint64_t> scratch(count);
                TLargeArray<uint32_t> slotScratch(count);
                SortPackedToSlots(keys.data(), scratch.data(), slotScratch.data(), count, bits, highestBytes,
                                  order.Slots.data());
            }
            return order;
        }
        // Keys too far apart to share a number with the position: key and
        // position side by side, put in the order of the positions first
        // when they are not.
        TLargeArray<TRadixEntry> radix(count);
        for (size_t i = 0; i < count; ++i)
            radix[i] = {RadixKeyOf(keyAt(i)) ^ flip, static_cast<int32_t>(pass.PositionAt(i))};
        keys = {};
        RadixSort(radix, !pass.SlotPositions.empty());
        return {OrderOf(radix), {}};
    }
    // The quicksort takes the entries in position order.
    TLargeArray<TSortEntry<Key>> entries(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t position = pass.PositionAt(i);
        entries[position] = {keyAt(i), static_cast<int32_t>(position)};
    }
    keys = {};
    QuickSortEntries(
        entries, AAscending, AStable,
        [](const TSortEntry<Key>& A, const TSortEntry<Key>& B) { return CompareKeys(A.KeyValue, B.KeyValue); },
        [](const TSortEntry<Key>& A, const TSortEntry<Key>& B) { return KeysEqual(A.KeyValue, B.KeyValue); });
    return {OrderOf(entries), {}};
}

} // namespace

// The one maker of orders by slot: the packed number sort's slots, read
// from the items just before.
struct TFileListViewSortAccess {
    static TFileListViewSlotOrder SlotOrder(TLargeArray<uint32_t> ASlots)
    {
        return TFileListViewSlotOrder(std::move(ASlots));
    }
};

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
    return kind &&
           RunKeyPass(AStore, *kind, ACustomIndex, [](size_t) {}, [](size_t, int32_t, const TFileListViewSortKey&) {})
               .HandlerFailed;
}

void SortByColumn(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                  bool AAscending)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    if (AStore.GetItemCount() < 2 || !kind)
        return;
    const bool stable = AStore.SortStable;
    TNewOrder order;
    switch (kind->KeyType) {
    case TFileListViewSortKeyType::Text:
        order.Positions = kind->FoldCase ? SortTexts<true>(AStore, *kind, ACustomIndex, AAscending, stable)
                                         : SortTexts<false>(AStore, *kind, ACustomIndex, AAscending, stable);
        break;
    case TFileListViewSortKeyType::Integer:
        order = SortNumbers<int64_t>(AStore, *kind, ACustomIndex, AAscending, stable);
        break;
    case TFileListViewSortKeyType::Float:
        order = SortNumbers<double>(AStore, *kind, ACustomIndex, AAscending, stable);
        break;
    }
    if (!order.Slots.empty())
        AStore.ReorderItemsBySlots(TFileListViewSortAccess::SlotOrder(std::move(order.Slots)));
    else
        AStore.ReorderItems(order.Positions);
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
    const bool descending = AStore.TakeHeaderSortDirection();
    SortByColumn(AStore, kind, customIndex, !descending);
}
