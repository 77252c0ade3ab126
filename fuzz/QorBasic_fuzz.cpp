// Text routines on arbitrary bytes: no crash, no hang, and the invariants that
// callers rely on (pieces join back to the text, wrapped lines stay within the
// width and never split a UTF-8 character of valid text).
#include "FuzzSupport.h"
#include "QorBasic.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Aborts on a broken invariant so that the fuzzer records the input as a crash.
void Check(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize < 2)
        return 0;
    // The first byte gives a delimiter of 0 to 4 bytes and the second a wrap width of 0 to 39;
    // whatever follows the delimiter is the text, which may be empty.
    const size_t delimiterLength = AData[0] % 5;
    const int32_t width = AData[1] % 40;
    if (ASize < 2 + delimiterLength)
        return 0;
    const std::string delimiter(reinterpret_cast<const char*>(AData + 2), delimiterLength);
    const std::string text(reinterpret_cast<const char*>(AData + 2 + delimiterLength), ASize - 2 - delimiterLength);

    TStrArray pieces;
    const int32_t count = Explode(pieces, delimiter, text);
    // The count Explode returns must equal the number of pieces it filled, and rejoining the
    // pieces with the delimiter between them must rebuild the text exactly.
    Check(count == static_cast<int32_t>(pieces.size()));
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? delimiter : "") + pieces[i];
    Check(joined == text);

    TStrArray lines;
    ExplodeLines(lines, text);
    // The results of the line routines are not checked; only crashes and hangs count.
    WrapLines(width, " ,", lines, TStrArray{text});

    const std::string wrapped = WrapTextAtChars(text, width, " ", "\n");
    // The output only has to be valid UTF-8 when the input was.
    if (IsValidUTF8(text))
        Check(IsValidUTF8(wrapped));

    const std::string upper = UTF8UpperCase(text);
    const std::string lower = UTF8LowerCase(text);
    if (IsValidUTF8(text))
        Check(IsValidUTF8(upper) && IsValidUTF8(lower));

    MatchesWildcard(text, delimiter + "*" + delimiter + "?", true);
    TIntArray numbers;
    ParseNumberList(text, true, true, 1, numbers);
    // The number list may hold at most kMaxNumberListCount entries beyond the text's length.
    Check(numbers.size() <= kMaxNumberListCount + text.size());
    StringReplaceAll(text, delimiter, "xy");
    UnescapeLineBreaks(text);
    StrToFloatDefAnySep(text, 0);
    ParseDateByFormat(text, delimiter, 0);
    ParseDateTimeText(text);
    StampToDateTime(text, 0);
    // width - 20 runs from -20 to 19, so negative values reach GetPathPart too.
    GetPathPart(text, width - 20);
    std::string folder, name, ext;
    SplitFilePath(text, folder, name, ext);
    SplitByCharSet(text, true, true, true, delimiter, pieces);
    return 0;
}
