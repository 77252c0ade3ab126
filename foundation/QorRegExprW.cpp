/*
 * Converts text between UTF-8 and UTF-16 for the wide regex engine so that a round trip keeps
 * every byte, including bytes that are not valid UTF-8, and gives error messages as UTF-16.
 */
#include "QorRegExprW.h"
#include "QorBasic.h"

std::u16string TRegExprW::ToWide(std::string_view AText)
{
    std::u16string out;
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size();) {
        uint32_t cp = 0;
        // DecodeUTF8 reports how many bytes it consumed and sets cp; a zero length means the byte
        // at i is treated as undecodable and is escaped one byte at a time.
        const size_t length = DecodeUTF8(AText, i, cp);
        if (length == 0) {
            // A lone low surrogate carries the byte, so FromWide gives it back unchanged.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(AText[i]));
            ++i;
            continue;
        }
        // Code points above U+FFFF split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

std::string TRegExprW::FromWide(std::u16string_view AText)
{
    std::string out;
    out.reserve(AText.size());
    const size_t n = AText.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t cp = AText[i];
        // A high surrogate followed by a low one is recombined into one code point, undoing the
        // split in ToWide.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
            out += static_cast<char>(cp - 0xDC00);
            continue;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUTF8(out, cp);
    }
    return out;
}

std::u16string TRegExprW::ErrorMsg(int32_t AErrorID) const { return ToWide(RegExprErrorText(AErrorID, Language)); }
