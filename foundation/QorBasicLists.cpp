/*
 * Helpers for the string, integer and boolean vector types: building them, appending with the new
 * index returned, searching by exact, substring or wildcard match, trimming, replacing, sorting
 * and removing duplicates. ParseNumberList ties several together, turning text such as "1-3;7"
 * into numbers through SplitRange and then optionally sorting, de-duplicating and offsetting them.
 */
#include "QorBasic.h"

#include <algorithm>
#include <numeric>

// Drops every argument equal to kAbsentText wherever it stands and keeps the rest in order.
TStrArray MakeStrArray(const std::string& A1, const std::string& A2, const std::string& A3, const std::string& A4,
                       const std::string& A5, const std::string& A6, const std::string& A7, const std::string& A8,
                       const std::string& A9, const std::string& A10, const std::string& A11, const std::string& A12,
                       const std::string& A13, const std::string& A14, const std::string& A15)
{
    TStrArray result;
    for (const std::string* text : {&A1, &A2, &A3, &A4, &A5, &A6, &A7, &A8, &A9, &A10, &A11, &A12, &A13, &A14, &A15}) {
        if (*text != kAbsentText)
            result.push_back(*text);
    }
    return result;
}

TIntArray MakeIntArray(int32_t AValue) { return TIntArray{AValue}; }

TBooleanArray MakeBooleanArray(int32_t ALength, bool AValue)
{
    // A negative length gives an empty array.
    return TBooleanArray(static_cast<size_t>(std::max(ALength, 0)), AValue);
}

int32_t AddToStrArray(TStrArray& AList, const std::string& AText)
{
    AList.push_back(AText);
    return static_cast<int32_t>(AList.size() - 1);
}

int32_t AddToIntArray(TIntArray& AList, int32_t AValue)
{
    AList.push_back(AValue);
    return static_cast<int32_t>(AList.size() - 1);
}

void AddRowToStrArray2D(TStrArray2D& AList, const TStrArray& ARow) { AList.push_back(ARow); }

void OffsetIntArray(TIntArray& AList, int32_t AOffset)
{
    // Adding as unsigned wraps around at 32 bits instead of overflowing a signed int, so INT32_MAX
    // plus 1 becomes INT32_MIN.
    for (int32_t& value : AList)
        value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(AOffset));
}

int32_t SumIntArray(const TIntArray& AList)
{
    // Sums with the same 32-bit wrap-around as OffsetIntArray.
    uint32_t sum = 0;
    for (int32_t value : AList)
        sum += static_cast<uint32_t>(value);
    return static_cast<int32_t>(sum);
}

// Exact mode compares whole texts, so an empty text finds an empty item. Otherwise the first item
// containing the text wins, and only if none does and AReverse is set, the first item contained in
// the text; empty items never match by substring. Case-insensitive search compares upper-cased
// forms.
int32_t StrArrayIndexOf(const std::string& AText, bool AExact, bool ACaseInsensitive, const TStrArray& AList,
                        bool AReverse)
{
    const std::string text = ACaseInsensitive ? UTF8UpperCase(AText) : AText;
    auto form = [&](const std::string& item) { return ACaseInsensitive ? UTF8UpperCase(item) : item; };
    const int32_t count = static_cast<int32_t>(AList.size());
    if (AExact) {
        for (int32_t i = 0; i < count; ++i) {
            if (form(AList[i]) == text)
                return i;
        }
        return -1;
    }
    if (text.empty())
        return -1;
    // The forms are kept for the reverse pass, which runs only after the loop has filled all of
    // them.
    TStrArray forms;
    forms.reserve(AList.size());
    for (int32_t i = 0; i < count; ++i) {
        forms.push_back(form(AList[i]));
        if (!forms.back().empty() && forms.back().find(text) != std::string::npos)
            return i;
    }
    if (AReverse) {
        for (int32_t i = 0; i < count; ++i) {
            if (!forms[i].empty() && text.find(forms[i]) != std::string::npos)
                return i;
        }
    }
    return -1;
}

int32_t StrArrayWildcardIndexOf(const std::string& AText, bool AIgnoreCase, bool AEntriesArePatterns,
                                const TStrArray& AList)
{
    for (size_t i = 0; i < AList.size(); ++i) {
        // AEntriesArePatterns swaps which of the two texts is passed first to MatchesWildcard.
        const bool match = AEntriesArePatterns ? MatchesWildcard(AText, AList[i], AIgnoreCase)
                                               : MatchesWildcard(AList[i], AText, AIgnoreCase);
        if (match)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void StrArrayReplaceAll(TStrArray& AList, const std::string& AOld, const std::string& ANew)
{
    for (std::string& item : AList)
        item = StringReplaceAll(item, AOld, ANew);
}

void TrimStrArray(TStrArray& AList)
{
    for (std::string& item : AList)
        item = Trim(item);
}

void SortStrArray(TStrArray& AList)
{
    if (AList.size() < 2)
        return;
    // Upper-case every text once, then sort the keys with their texts.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(AList.size());
    for (std::string& item : AList) {
        std::string key = UTF8UpperCase(item);
        keyed.emplace_back(std::move(key), std::move(item));
    }
    // std::sort is not stable, so texts whose upper-case forms are equal can end in any order.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        AList[i] = std::move(keyed[i].second);
}

void SortIntArray(TIntArray& AList) { std::sort(AList.begin(), AList.end()); }

TIntArray UniqueIntArray(const TIntArray& AList)
{
    TIntArray result;
    // Small arrays keep each first occurrence in its original order; from 75 items on the result
    // comes back sorted, so the order depends on the size.
    if (AList.size() < 75) {
        for (int32_t value : AList) {
            if (std::find(result.begin(), result.end(), value) == result.end())
                result.push_back(value);
        }
        return result;
    }
    result = AList;
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

bool SplitRange(const std::string& AText, const std::string& ADelimiter, int32_t& AFirst, int32_t& ASecond)
{
    AFirst = 0;
    ASecond = 0;
    // Splits at the first occurrence; both outputs stay 0 unless both trimmed halves read as
    // integers.
    const size_t at = ADelimiter.empty() ? std::string::npos : AText.find(ADelimiter);
    if (at == std::string::npos)
        return false;
    int32_t first, second;
    if (!TryStrToInt(Trim(AText.substr(0, at)), first) ||
        !TryStrToInt(Trim(AText.substr(at + ADelimiter.size())), second))
        return false;
    AFirst = first;
    ASecond = second;
    return true;
}

// ";" counts as ",". Each item is a number or an inclusive range "a-b", a reversed one swapped;
// other items are skipped. Sorting, de-duplicating and offsetting follow in that order, so
// "5;1-3,3" with all three gives 1, 2, 3, 5 plus the offset.
void ParseNumberList(const std::string& AText, bool ASort, bool AUnique, int32_t AOffset, TIntArray& AResult)
{
    AResult.clear();
    const std::string text = StringReplaceAll(AText, ";", ",");
    TStrArray items;
    if (text.find(',') == std::string::npos)
        items.push_back(Trim(text));
    else {
        Explode(items, ",", text);
        TrimStrArray(items);
    }
    for (const std::string& item : items) {
        int32_t value, first, second;
        if (TryStrToInt(item, value)) {
            // A single number past the cap is dropped while later items are still read.
            if (AResult.size() < kMaxNumberListCount)
                AResult.push_back(value);
        } else if (SplitRange(item, "-", first, second)) {
            if (first > second)
                std::swap(first, second);
            // A typed range can name billions of numbers; one that would pass
            // the cap is skipped rather than filling memory.
            const int64_t span = static_cast<int64_t>(second) - first + 1;
            if (static_cast<int64_t>(AResult.size()) + span > static_cast<int64_t>(kMaxNumberListCount))
                continue;
            for (int64_t v = first; v <= second; ++v)
                AResult.push_back(static_cast<int32_t>(v));
        }
    }
    if (text.empty())
        return;
    if (ASort)
        SortIntArray(AResult);
    if (AUnique)
        AResult = UniqueIntArray(AResult);
    if (AOffset != 0)
        OffsetIntArray(AResult, AOffset);
}
