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
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace {

template <typename Key> struct TSortEntry {
    Key KeyValue;
    int32_t Position;
};

bool IsAscii(std::string_view AText)
{
    unsigned char any = 0;
    for (const char c : AText)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Eight bytes with the ASCII letters "a" to "z" upper-cased, all at once
// (AsciiUpperCase on each byte).
uint64_t AsciiUpperCase8(uint64_t AWord)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t low7 = AWord & (0x7F * kOnes);
    const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;     // the high bit where at least "a"
    const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes; // the high bit where past "z"
    const uint64_t lower = fromA & ~pastZ & ~AWord & (0x80 * kOnes);
    return AWord - (lower >> 2);
}

// Eight bytes as one number whose order is theirs byte by byte.
uint64_t LoadBigEndian(const char* ABytes)
{
    uint64_t word;
    std::memcpy(&word, ABytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

// A text key with 24 bytes of its sort text (from some offset on) in three
// numbers, so most comparisons are decided without reading the text, which
// lies scattered over the items' memory. Known is how many of those bytes
// the text has (the rest are 0); kWhole marks a text that ends in them. The
// record stays small (32 bytes) since the sort moves it around; the text
// itself is looked up by position only when the prefixes cannot decide. A
// 24-byte prefix holds most file names whole, so equal names are settled
// without reading their texts.
//
// A key that compares upper-cased is compared as its UTF8UpperCase form:
// an ASCII key has its letters upper-cased in place; a key with other
// characters is upper-cased in full once. Upper-casing goes character by
// character and each character becomes at least one byte, so these forms
// compare byte by byte as the texts' upper-case forms do.
//
// Two records whose prefixes differ compare as their texts do: the first
// byte that differs decides, and where one text has ended its 0 stands
// before the other's byte, as the shorter text stands before the longer
// one it begins.
constexpr size_t kPrefixBytes = 24;
// Made by MakeTextRecord only: an array of them is not written when it is
// made (its pages are not faulted in twice).
struct TTextRecord {
    uint64_t High;
    uint64_t Low;
    uint64_t Tail;
    int32_t Position;
    uint32_t Known;
};
constexpr uint32_t kWhole = 0x80000000U;
constexpr uint32_t kKnownMask = 0xFF;

TTextRecord MakeTextRecord(std::string_view AText, bool AFold, int32_t APosition)
{
    TTextRecord record;
    record.Position = APosition;
    const size_t known = std::min<size_t>(AText.size(), kPrefixBytes);
    char bytes[kPrefixBytes] = {};
    if (known > 0)
        std::memcpy(bytes, AText.data(), known);
    record.High = LoadBigEndian(bytes);
    record.Low = LoadBigEndian(bytes + 8);
    record.Tail = LoadBigEndian(bytes + 16);
    if (AFold) {
        record.High = AsciiUpperCase8(record.High);
        record.Low = AsciiUpperCase8(record.Low);
        record.Tail = AsciiUpperCase8(record.Tail);
    }
    record.Known = static_cast<uint32_t>(known) | (known == AText.size() ? kWhole : 0);
    return record;
}

// What a text sort keeps of the keys beyond the records: each key's sort
// text from byte kPrefixBytes on (upper-cased where the kind folds), one
// after another in one array in the order the keys came, as the items lie
// in memory. Records of one prefix are made again from these bytes; in one
// array they are read from a few megabytes instead of from all over the
// items' memory.
struct TSortTexts {
    // Written by Add for every position (not when the array is made).
    struct TRest {
        uint64_t At;
        uint64_t Size;
    };
    TLargeArray<char> Bytes;
    // Where each position's rest lies in Bytes.
    TLargeArray<TRest> Rests;
    // How many keys have been added.
    size_t Added = 0;

    std::string_view RestOf(size_t APosition) const
    {
        const TRest& rest = Rests[APosition];
        return {Bytes.data() + rest.At, static_cast<size_t>(rest.Size)};
    }
    // The record of the key at APosition, its rest kept; AFolded holds the
    // upper-case form of a key that needs one made in full.
    template <bool AFold> TTextRecord Add(std::string_view AKey, int32_t APosition, std::string& AFolded)
    {
        std::string_view text = AKey;
        if (AFold && !IsAscii(text)) {
            AFolded = UTF8UpperCase(std::string(text));
            text = AFolded;
        }
        ++Added;
        if (text.size() > kPrefixBytes) {
            const size_t at = Bytes.size();
            const size_t size = text.size() - kPrefixBytes;
            const size_t needed = at + size;
            if (needed > Bytes.capacity()) {
                // Once a thousand keys tell how long they are, room for the
                // keys still to come as long as those so far, and a quarter
                // more: growing by doubling would copy the bytes again and
                // again, and fault in fresh pages for each copy.
                const size_t expected = Added >= 1024 ? needed / Added * Rests.size() : 0;
                Bytes.reserve(std::max({expected + expected / 4, 2 * Bytes.capacity(), size_t{64} << 10}));
            }
            // Made without being written first; upper-cased eight bytes at a time.
            Bytes.resize(needed);
            const char* from = text.data() + kPrefixBytes;
            char* to = Bytes.data() + at;
            if (AFold) {
                size_t i = 0;
                for (; i + 8 <= size; i += 8) {
                    uint64_t word;
                    std::memcpy(&word, from + i, 8);
                    word = AsciiUpperCase8(word);
                    std::memcpy(to + i, &word, 8);
                }
                for (; i < size; ++i)
                    to[i] = AsciiUpperCase(from[i]);
            } else {
                std::memcpy(to, from, size);
            }
            Rests[static_cast<size_t>(APosition)] = {at, size};
        } else {
            Rests[static_cast<size_t>(APosition)] = {0, 0};
        }
        return MakeTextRecord(text, AFold, APosition);
    }
};

bool SamePrefix(const TTextRecord& A, const TTextRecord& B)
{
    return A.High == B.High && A.Low == B.Low && A.Tail == B.Tail;
}

// Among records of one prefix: a text that ends in it is shorter than one
// that goes on (its length there; kPrefixBytes + 1 for one that goes on).
uint32_t LengthRank(const TTextRecord& ARecord)
{
    return (ARecord.Known & kWhole) != 0 ? (ARecord.Known & kKnownMask) : static_cast<uint32_t>(kPrefixBytes + 1);
}

// As comparing the whole sort texts would answer (records made from the
// texts' first bytes).
int CompareTextRecords(const TTextRecord& A, const TTextRecord& B, const TSortTexts& ATexts)
{
    if (A.High != B.High)
        return A.High < B.High ? -1 : 1;
    if (A.Low != B.Low)
        return A.Low < B.Low ? -1 : 1;
    if (A.Tail != B.Tail)
        return A.Tail < B.Tail ? -1 : 1;
    const uint32_t rankA = LengthRank(A);
    const uint32_t rankB = LengthRank(B);
    if (rankA != rankB || rankA <= kPrefixBytes)
        return (rankA > rankB) - (rankA < rankB);
    const int result = ATexts.RestOf(static_cast<size_t>(A.Position))
                           .compare(ATexts.RestOf(static_cast<size_t>(B.Position)));
    return (result > 0) - (result < 0);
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
    // The bytes in which some record differs from the first, in one pass:
    // paths of one folder share their first dozens of bytes, and a count of
    // each such byte would read every record again for nothing.
    TTextRecord differs{0, 0, 0, 0, 0};
    for (size_t i = 1; i < ACount; ++i) {
        differs.High |= ARecords[i].High ^ ARecords[0].High;
        differs.Low |= ARecords[i].Low ^ ARecords[0].Low;
        differs.Tail |= ARecords[i].Tail ^ ARecords[0].Tail;
    }
    for (size_t digit = ATop + 1; digit-- > 0;) {
        if (PrefixDigit(differs, digit, true) == 0)
            continue;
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

// Parts of at most this many records are put in order by their prefixes
// one record at a time: a radix pass would clear more counters than the
// part has bytes.
constexpr size_t kInsertionRecords = 32;

// A stable sort of ARecords[0, ACount) by their prefixes.
void SortPrefixesStable(TTextRecord* ARecords, TTextRecord* AScratch, size_t ACount, bool AAscending)
{
    if (ACount > kInsertionRecords) {
        SortPrefixes(ARecords, AScratch, ACount, kPrefixDigits - 1, AAscending);
        return;
    }
    const auto before = [AAscending](const TTextRecord& A, const TTextRecord& B) {
        if (A.High != B.High)
            return (A.High < B.High) == AAscending;
        if (A.Low != B.Low)
            return (A.Low < B.Low) == AAscending;
        return A.Tail != B.Tail && (A.Tail < B.Tail) == AAscending;
    };
    for (size_t i = 1; i < ACount; ++i) {
        const TTextRecord record = ARecords[i];
        size_t at = i;
        for (; at > 0 && before(record, ARecords[at - 1]); --at)
            ARecords[at] = ARecords[at - 1];
        ARecords[at] = record;
    }
}

// Sorts ARecords[0, ACount), made from the sort texts' first bytes and in
// the order of their positions, by the whole texts, stable (so equal texts
// keep the order of their positions), descending when not AAscending.
// AScratch holds as many records.
//
// A radix sort of the prefixes puts every record in place except among
// records of one prefix. Of those, the texts that end in the prefix come
// first, shorter before longer (equal ones stay as they are), and the ones
// that go on are made again from their next 24 bytes (ATexts' rests) and
// sorted the same way, and so on: each text is read once for each 24 bytes
// it shares with another, and no two texts are compared from their
// beginnings (paths that share a long beginning would otherwise be read
// through it at every comparison). The parts still to sort wait on a list,
// not on the stack, however long the texts they share.
void SortByTexts(TTextRecord* ARecords, TTextRecord* AScratch, size_t ACount, const TSortTexts& ATexts, bool AAscending)
{
    struct TPart {
        size_t First;
        size_t Count;
        size_t Offset; // where the records' prefixes begin in their texts
    };
    SortPrefixesStable(ARecords, AScratch, ACount, AAscending);
    std::vector<TPart> parts{{0, ACount, 0}};
    while (!parts.empty()) {
        const TPart part = parts.back();
        parts.pop_back();
        TTextRecord* records = ARecords + part.First;
        size_t start = 0;
        for (size_t i = 1; i <= part.Count; ++i) {
            if (i < part.Count && SamePrefix(records[i], records[start]))
                continue;
            TTextRecord* run = records + start;
            const size_t count = i - start;
            start = i;
            if (count < 2)
                continue;
            // By length where a text ends here: a counting sort, which keeps
            // the order of equal ranks.
            std::array<uint32_t, kPrefixBytes + 2> ranks{};
            for (size_t k = 0; k < count; ++k)
                ++ranks[LengthRank(run[k])];
            const uint32_t goingOn = ranks[kPrefixBytes + 1];
            if (std::find(ranks.begin(), ranks.end(), count) == ranks.end()) {
                std::array<uint32_t, kPrefixBytes + 2> next{};
                uint32_t sum = 0;
                for (size_t r = 0; r < ranks.size(); ++r) {
                    const size_t rank = AAscending ? r : ranks.size() - 1 - r;
                    next[rank] = sum;
                    sum += ranks[rank];
                }
                TTextRecord* scratch = AScratch + (run - ARecords);
                for (size_t k = 0; k < count; ++k)
                    scratch[next[LengthRank(run[k])]++] = run[k];
                std::copy(scratch, scratch + count, run);
            }
            if (goingOn < 2)
                continue;
            TTextRecord* longer = AAscending ? run + (count - goingOn) : run;
            const size_t offset = part.Offset + kPrefixBytes;
            for (size_t k = 0; k < goingOn; ++k) {
                const int32_t position = longer[k].Position;
                longer[k] = MakeTextRecord(ATexts.RestOf(static_cast<size_t>(position)).substr(offset - kPrefixBytes),
                                           false, position);
            }
            SortPrefixesStable(longer, AScratch + (longer - ARecords), goingOn, AAscending);
            parts.push_back({static_cast<size_t>(longer - ARecords), goingOn, offset});
        }
    }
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

// The fresh pages of a sort's arrays, faulted in on a thread of their own
// while the UI thread reads the keys: on a busy virtual machine the kernel's
// clearing of a fresh page costs more than the sort's work on it, and at
// 10^6 items the arrays take some 100 MB, which only the first sort of a
// list gets fresh (later ones reuse the kept mappings). The pages are
// populated without being written (MADV_POPULATE_WRITE), so the thread and
// the sort may reach the same page at once; each array is faulted in from
// its end, towards the sort that writes it from its start. Where the kernel
// cannot, the faults stay the sort's.
class TPagesFaultedAside {
public:
    // Arrays of fewer bytes are left to the sort.
    static constexpr size_t kFrom = size_t{4} << 20;

    void Add(const void* AData, size_t ABytes)
    {
        if (ABytes >= kFrom)
            regions_.push_back({reinterpret_cast<uintptr_t>(AData), ABytes});
    }
    void Start()
    {
        if (regions_.empty() || thread_.joinable())
            return;
        try {
            thread_ = std::thread([regions = regions_] {
                constexpr uintptr_t kStep = uintptr_t{2} << 20;
                for (const TRegion& region : regions) {
                    const uintptr_t begin = (region.Start + 4095) & ~uintptr_t{4095};
                    uintptr_t end = (region.Start + region.Bytes) & ~uintptr_t{4095};
                    while (end > begin) {
                        const uintptr_t from = std::max(begin, (end - 1) & ~(kStep - 1));
                        if (madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE) != 0)
                            return;
                        end = from;
                    }
                }
            });
        } catch (...) {
            // No thread: the sort faults its pages in itself.
        }
    }
    ~TPagesFaultedAside()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    struct TRegion {
        uintptr_t Start;
        size_t Bytes;
    };
    std::vector<TRegion> regions_;
    std::thread thread_;
};

template <bool AFold>
TLargeArray<int32_t> SortTexts(TFileListViewStore& AStore, const TFileListViewColumnKind& AKind, int32_t ACustomIndex,
                               bool AAscending, bool AStable)
{
    // Each key goes to its position: the keys arrive in memory order.
    TLargeArray<TTextRecord> records;
    TSortTexts texts;
    TLargeArray<TTextRecord> scratch;
    // Declared after the arrays: done with them before they go.
    TPagesFaultedAside aside;
    const auto sizeFor = [&](size_t ACount) {
        records.resize(ACount);
        texts.Rests.resize(ACount);
        if (AStable)
            scratch.resize(ACount);
        aside.Add(records.data(), records.size() * sizeof(TTextRecord));
        aside.Add(texts.Rests.data(), texts.Rests.size() * sizeof(TSortTexts::TRest));
        aside.Add(scratch.data(), scratch.size() * sizeof(TTextRecord));
        aside.Start();
    };
    std::string folded;
    RunKeyPass(AStore, AKind, ACustomIndex, sizeFor, [&](size_t, int32_t APosition, const TFileListViewSortKey& AKey) {
        records[static_cast<size_t>(APosition)] = texts.Add<AFold>(AKey.Text, APosition, folded);
    });
    if (AStable) {
        SortByTexts(records.data(), scratch.data(), records.size(), texts, AAscending);
    } else {
        const auto compare = [&texts](const TTextRecord& A, const TTextRecord& B) {
            return CompareTextRecords(A, B, texts);
        };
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

namespace {

void SortByColumnNow(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                     bool AAscending)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    if (AStore.GetItemCount() < 2 || !kind)
        return;
    const bool stable = AStore.Options().SortStable;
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
    AStore.CallEvent(AStore.OnSortingDone);
}

} // namespace

void SortByColumn(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                  bool AAscending)
{
    // A sort asked for while an adding lets events through runs on its whole result.
    AStore.Change([&AStore, AColumnType, ACustomIndex, AAscending] {
        SortByColumnNow(AStore, AColumnType, ACustomIndex, AAscending);
    });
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
        !AStore.Options().AllowSortingColumnHeaders)
        return;
    const bool descending = AStore.TakeHeaderSortDirection();
    SortByColumn(AStore, kind, customIndex, !descending);
}
