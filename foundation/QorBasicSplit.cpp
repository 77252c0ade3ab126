/*
 * Splits text into pieces at a delimiter, at a set of bytes or at line ends, and picks out the
 * first or last UTF-8 character. Every Explode variant and ExplodeLines ends in SplitAtText. It
 * counts the pieces in one pass, reserves once, and copies each piece in a second pass. Pieces are
 * appended to AResult, which is not cleared, and empty pieces are kept, so k delimiters give k + 1
 * pieces and an empty text gives one empty piece.
 */
#include "QorBasic.h"

#include <algorithm>
#include <cstring>

namespace {

// The next occurrence of the delimiter at or after APos, or nullptr. The
// first byte is found with memchr, which outruns a general substring search on
// the short delimiters texts are split at.
const char* FindNext(const char* APos, const char* AEnd, std::string_view ADelimiter)
{
    // ADelimiter must not be empty. memchr looks only at places where the whole delimiter still
    // fits: with 5 bytes left and a 3-byte delimiter, it checks 3 places.
    const size_t n = ADelimiter.size();
    const char first = ADelimiter[0];
    while (static_cast<size_t>(AEnd - APos) >= n) {
        const char* hit = static_cast<const char*>(std::memchr(APos, first, static_cast<size_t>(AEnd - APos) - n + 1));
        if (!hit)
            return nullptr;
        if (std::memcmp(hit + 1, ADelimiter.data() + 1, n - 1) == 0)
            return hit;
        APos = hit + 1;
    }
    return nullptr;
}

// Texts are split in two passes over the bytes: the first counts the pieces so
// the list grows once, the second copies each piece once, straight into it.
int32_t SplitAtText(TStrArray& AResult, std::string_view ADelimiter, std::string_view AText)
{
    // An empty delimiter splits nowhere, so the whole text is one piece.
    if (ADelimiter.empty()) {
        AResult.emplace_back(AText);
        return 1;
    }
    const char* begin = AText.data();
    const char* end = begin + AText.size();
    const size_t n = ADelimiter.size();
    size_t count = 1;
    if (n == 1)
        count += static_cast<size_t>(std::count(begin, end, ADelimiter[0]));
    else if (n == 2 && ADelimiter[0] != ADelimiter[1]) {
        // Two different bytes cannot overlap themselves, so every matching
        // pair counts; a branch-free loop the compiler can vectorise.
        const unsigned char first = static_cast<unsigned char>(ADelimiter[0]);
        const unsigned char second = static_cast<unsigned char>(ADelimiter[1]);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(begin);
        const size_t size = AText.size();
        size_t pairs = 0;
        for (size_t i = 1; i < size; ++i)
            pairs += static_cast<size_t>((bytes[i - 1] == first) & (bytes[i] == second));
        count += pairs;
    } else {
        // Matches do not overlap, since each search resumes past the last match: "aaaa" split at
        // "aa" has 2 matches and so 3 pieces. A repeated pair such as "--" comes here because the
        // pair count would see 2 matches in "---".
        for (const char* hit = FindNext(begin, end, ADelimiter); hit; hit = FindNext(hit + n, end, ADelimiter))
            ++count;
    }
    AResult.reserve(AResult.size() + count);
    const char* p = begin;
    // The second pass finds the same count - 1 matches in the same order, so hit is never null
    // here; the last piece runs from after the final match to the end.
    for (size_t i = 1; i < count; ++i) {
        const char* hit = n == 1 ? static_cast<const char*>(std::memchr(p, ADelimiter[0], static_cast<size_t>(end - p)))
                                 : FindNext(p, end, ADelimiter);
        AResult.emplace_back(p, hit);
        p = hit + n;
    }
    AResult.emplace_back(p, end);
    return static_cast<int32_t>(count);
}

int32_t SplitAtByte(TStrArray& AResult, char ADelimiter, std::string_view AText)
{
    // The view points at the parameter, so it holds only for this call.
    return SplitAtText(AResult, std::string_view(&ADelimiter, 1), AText);
}

bool IsContinuationByte(unsigned char AByte) { return (AByte & 0xC0) == 0x80; }

// The number of UTF-8 characters of a short text, stopping early past 2.
size_t ShortUTF8Length(std::string_view AText)
{
    size_t count = 0;
    for (unsigned char c : AText) {
        // Counts the bytes that are not continuation bytes and stops once the count passes 2, so
        // the result is 0, 1, 2 or 3.
        if (!IsContinuationByte(c) && ++count > 2)
            break;
    }
    return count;
}

} // namespace

int32_t ExplodeByChar(TStrArray& AResult, char ADelimiter, const std::string& AText)
{
    return SplitAtByte(AResult, ADelimiter, AText);
}

int32_t ExplodeByTwoChars(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText)
{
    return SplitAtText(AResult, ADelimiter, AText);
}

int32_t ExplodeUTF8(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText)
{
    // A delimiter that is valid UTF-8 can only match at character starts of
    // valid UTF-8 text, so the byte search gives the character walk's pieces.
    return SplitAtText(AResult, ADelimiter, AText);
}

int32_t ExplodeByPos(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText)
{
    return SplitAtText(AResult, ADelimiter, AText);
}

int32_t Explode(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText)
{
    if (ADelimiter.size() == 1)
        return ExplodeByChar(AResult, ADelimiter[0], AText);
    if (ADelimiter.size() == 2)
        return ExplodeByTwoChars(AResult, ADelimiter, AText);
    // Every branch ends in SplitAtText, so the pieces are the same whichever branch is taken.
    if (AText.size() >= 20000 && ShortUTF8Length(ADelimiter) <= 2)
        return ExplodeUTF8(AResult, ADelimiter, AText);
    return ExplodeByPos(AResult, ADelimiter, AText);
}

int32_t ExplodeLines(TStrArray& AResult, const std::string& AText)
{
    // One line end is chosen for the whole text: CRLF if it appears anywhere, else LF, else CR. So
    // in "a\r\nb\nc" the lone LF stays inside a piece.
    if (AText.find("\r\n") != std::string::npos)
        return SplitAtText(AResult, "\r\n", AText);
    if (AText.find('\n') != std::string::npos)
        return SplitAtByte(AResult, '\n', AText);
    return SplitAtByte(AResult, '\r', AText);
}

int32_t ExplodeByCharSet(TStrArray& AResult, const TCharSet& ASet, const std::string& AText, bool AKeepDelimiter)
{
    size_t start = 0;
    int32_t count = 0;
    for (size_t i = 0; i < AText.size(); ++i) {
        if (!ASet.Contains(static_cast<unsigned char>(AText[i])))
            continue;
        size_t length = i - start;
        // AKeepDelimiter ends only non-empty pieces with their delimiter byte: "a,,b" split at ','
        // gives "a,", "" and "b".
        if (AKeepDelimiter && length > 0)
            ++length;
        AResult.emplace_back(AText, start, length);
        ++count;
        start = i + 1;
    }
    // The piece after the last member byte is always added, even when it is empty.
    AResult.emplace_back(AText, start);
    return count + 1;
}

void SplitByCharSet(const std::string& AText, bool ATrimText, bool ATrimItems, bool ADropEmpty, const TCharSet& ASet,
                    TStrArray& AResult)
{
    AResult.clear();
    const std::string text = ATrimText ? Trim(AText) : AText;
    // AResult is cleared first, and unlike ExplodeByCharSet, a text that is empty, or trimmed to
    // empty, gives no pieces at all.
    if (text.empty())
        return;
    TStrArray pieces;
    ExplodeByCharSet(pieces, ASet, text, false);
    for (std::string& piece : pieces) {
        if (ATrimItems)
            piece = Trim(piece);
        if (!piece.empty() || !ADropEmpty)
            AResult.push_back(std::move(piece));
    }
}

int32_t ExplodeToInts(TIntArray& AResult, const std::string& ADelimiter, const std::string& AText)
{
    TStrArray pieces;
    Explode(pieces, ADelimiter, AText);
    int32_t count = 0;
    for (const std::string& piece : pieces) {
        int32_t value;
        // Pieces that do not parse after Trim are skipped, and the count covers appended numbers
        // only.
        if (TryStrToInt(Trim(piece), value)) {
            AResult.push_back(value);
            ++count;
        }
    }
    return count;
}

void Explode2D(TStrArray2D& AResult, const std::string& AText, const std::string& ARowDelimiter,
               const std::string& AColDelimiter)
{
    TStrArray rows;
    // An empty text still gives one row holding one empty cell.
    Explode(rows, ARowDelimiter, AText);
    for (const std::string& row : rows) {
        TStrArray cells;
        Explode(cells, AColDelimiter, row);
        AResult.push_back(std::move(cells));
    }
}

std::string FirstUTF8Char(const std::string& AText)
{
    if (AText.size() <= 1)
        return AText;
    size_t end = 1;
    // The lead byte is not checked; the continuation bytes after it join it, so a lead followed by
    // two continuation bytes gives three bytes.
    while (end < AText.size() && IsContinuationByte(static_cast<unsigned char>(AText[end])))
        ++end;
    return AText.substr(0, end);
}

std::string LastUTF8Char(const std::string& AText)
{
    if (AText.size() <= 1)
        return AText;
    size_t start = AText.size() - 1;
    // Walks back over continuation bytes to the byte before them; a text made only of continuation
    // bytes comes back whole.
    while (start > 0 && IsContinuationByte(static_cast<unsigned char>(AText[start])))
        --start;
    return AText.substr(start);
}
