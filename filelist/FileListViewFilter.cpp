#include "FileListViewFilter.h"

#include "QorBasic.h"
#include "QorRegExprA.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// An entry prepared once per ApplyFilter: its text upper-cased when asked,
// its pattern compiled, and a buffer for the upper-case forms of texts that
// need one.
struct TPreparedEntry {
    const TFileListViewFilterRec* Entry = nullptr;
    const TFileListViewColumnKind* Kind = nullptr;
    std::string Text;
    std::unique_ptr<TRegExFullMatch> Pattern;
    // The upper-case pattern compiled ignoring case, for ASCII texts as they
    // are (see CaselessForm); null where it could answer otherwise.
    std::unique_ptr<TRegExprA> AsciiPattern;
    std::string Upper;
};

// The upper-case pattern AUpper compiled ignoring case: on an ASCII text it
// matches where AUpper matches the text's upper-case form, without that
// form being made. Null when that may not hold: a pattern that is not ASCII,
// or one with an escape that names a character by number or a property
// ("\141", "\N{U+61}", "\P{LU}"), which ignoring case does not bend as
// upper-casing the text does.
std::unique_ptr<TRegExprA> CaselessForm(const std::string& AUpper)
{
    if (IsNotPlainText(AUpper))
        return nullptr;
    for (size_t i = 0; i + 1 < AUpper.size(); ++i) {
        if (AUpper[i] != '\\')
            continue;
        const char next = AUpper[++i];
        if ((next >= '0' && next <= '9') || next == 'N' || next == 'P' || next == 'p' || next == 'O' || next == 'o' ||
            next == 'X' || next == 'x')
            return nullptr;
    }
    auto pattern = std::make_unique<TRegExprA>(AUpper);
    pattern->SetModifierI(true);
    if (!pattern->Compile())
        return nullptr;
    return pattern;
}

// Every path is tested before its entry's test, so this is the cheapest
// way: 16 bytes at a time, the last 16 overlapping those before them (no
// byte loop for the tail), shorter texts as two overlapping words.
bool IsAscii(std::string_view AText)
{
    const char* p = AText.data();
    const size_t n = AText.size();
    const auto word = [](const char* AAt) {
        uint64_t value;
        std::memcpy(&value, AAt, sizeof(value));
        return value;
    };
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
#if defined(__SSE2__)
    if (n >= 16) {
        __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        for (size_t at = 0; at + 16 < n; at += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)));
        return _mm_movemask_epi8(any) == 0;
    }
#else
    if (n >= 16) {
        uint64_t any = word(p + n - 8);
        for (size_t at = 0; at + 8 < n; at += 8)
            any |= word(p + at);
        return (any & kHighBits) == 0;
    }
#endif
    if (n >= 8)
        return ((word(p) | word(p + n - 8)) & kHighBits) == 0;
    unsigned char any = 0;
    for (size_t at = 0; at < n; ++at)
        any |= static_cast<unsigned char>(p[at]);
    return any < 0x80;
}

// Whether AText upper-cased, at AAt, starts with AUpper (upper-case already):
// an ASCII text's upper-case form has its bytes in place, so it is compared
// byte by byte without being made.
bool AsciiUpperAt(std::string_view AText, size_t AAt, std::string_view AUpper)
{
    if (AText.size() - AAt < AUpper.size())
        return false;
    for (size_t i = 0; i < AUpper.size(); ++i)
        if (AsciiUpperCase(AText[AAt + i]) != AUpper[i])
            return false;
    return true;
}

bool AsciiUpperContains(std::string_view AText, std::string_view AUpper)
{
    if (AUpper.size() > AText.size())
        return false;
    const char first = AUpper[0];
    const size_t last = AText.size() - AUpper.size();
    for (size_t at = 0; at <= last; ++at)
        if (AsciiUpperCase(AText[at]) == first && AsciiUpperAt(AText, at, AUpper))
            return true;
    return false;
}

bool TextMatches(TPreparedEntry& AEntry, const std::string& AText)
{
    switch (AEntry.Entry->MatchMode) {
    case 0: return AText == AEntry.Text;
    case 1: return !AEntry.Text.empty() && AText.find(AEntry.Text) != std::string::npos;
    case 2: return !AEntry.Text.empty() && AText.compare(0, AEntry.Text.size(), AEntry.Text) == 0;
    case 3: return AEntry.Pattern->Matches(AText);
    default: return false;
    }
}

// The entry's test on the text's upper-case form when it ignores case: for
// ASCII texts and the plain tests without making that form, else through
// the entry's buffer (no allocation once it has grown).
bool EntryMatches(TPreparedEntry& AEntry, const std::string& AText)
{
    if (!AEntry.Entry->IgnoreCase)
        return TextMatches(AEntry, AText);
    const int32_t mode = AEntry.Entry->MatchMode;
    if (IsAscii(AText)) {
        const std::string_view upper = AEntry.Text;
        switch (mode) {
        case 0: return AText.size() == upper.size() && AsciiUpperAt(AText, 0, upper);
        case 1: return !upper.empty() && AsciiUpperContains(AText, upper);
        case 2: return !upper.empty() && AsciiUpperAt(AText, 0, upper);
        case 3:
            if (AEntry.AsciiPattern)
                return AEntry.AsciiPattern->ExecWhole(AText, true);
            // The pattern needs the form itself: made in the entry's buffer.
            AEntry.Upper.assign(AText);
            for (char& c : AEntry.Upper)
                c = AsciiUpperCase(c);
            return AEntry.Pattern->Matches(AEntry.Upper, true);
        default: return false;
        }
    }
    AEntry.Upper = UTF8UpperCase(AText);
    return TextMatches(AEntry, AEntry.Upper);
}

} // namespace

void TFileListViewStore::RebuildFilterMap()
{
    if (filterSuspended_)
        return;
    std::vector<TPreparedEntry> entries;
    for (const TFileListViewFilterRec& entry : filters_) {
        if (entry.FilterKind != 0)
            continue;
        TPreparedEntry prepared;
        prepared.Entry = &entry;
        prepared.Kind = FindColumnKind(entry.ColumnType);
        prepared.Text = entry.IgnoreCase ? UTF8UpperCase(entry.FilterStr) : entry.FilterStr;
        if (entry.MatchMode == 3) {
            prepared.Pattern = std::make_unique<TRegExFullMatch>(prepared.Text);
            if (entry.IgnoreCase && prepared.Pattern->Compiled())
                prepared.AsciiPattern = CaselessForm(prepared.Text);
        }
        entries.push_back(std::move(prepared));
    }
    filterIndexMap_.clear();
    const auto matches = [&entries, this](const TFileListViewItem& AItem) {
        for (TPreparedEntry& entry : entries) {
            const std::string* text =
                entry.Kind && entry.Kind->FilterText ? entry.Kind->FilterText(*this, AItem) : nullptr;
            if (text && EntryMatches(entry, *text))
                return true;
        }
        return false;
    };
    // The items are tested as they lie in memory: after a sort their
    // positions are scattered over it, and testing them in position order
    // would wait for memory twice per item (the item and its path) once the
    // list leaves the caches. The matches are marked by position in a bit
    // table (an eighth of a byte per item, so it stays in the caches) and
    // read out in position order.
    const TLargeArray<uint32_t> positionOf = entries.empty() ? TLargeArray<uint32_t>() : items_.SlotPositions();
    if (entries.empty()) {
        // Nothing to test.
    } else if (positionOf.empty()) {
        items_.ForEachSlot([&](size_t ASlot, const TFileListViewItem& AItem) {
            if (matches(AItem))
                filterIndexMap_.push_back(static_cast<int32_t>(ASlot));
        });
    } else {
        constexpr size_t kWordBits = 64;
        std::vector<uint64_t> matched((positionOf.size() + kWordBits - 1) / kWordBits, 0);
        size_t count = 0;
        items_.ForEachSlot([&](size_t ASlot, const TFileListViewItem& AItem) {
            if (!matches(AItem))
                return;
            const uint32_t position = positionOf[ASlot];
            matched[position / kWordBits] |= uint64_t{1} << (position % kWordBits);
            ++count;
        });
        filterIndexMap_.reserve(count);
        for (size_t word = 0; word < matched.size(); ++word)
            for (uint64_t bits = matched[word]; bits != 0; bits &= bits - 1)
                filterIndexMap_.push_back(
                    static_cast<int32_t>(word * kWordBits + static_cast<size_t>(std::countr_zero(bits))));
    }
    if (FilterOn)
        UpdateItemCount();
}

void ApplyFilter(TFileListViewStore& AStore) { AStore.RebuildFilterMap(); }

void SetFilterOn(TFileListViewStore& AStore, bool AValue) { AStore.SetFilterOn(AValue); }
