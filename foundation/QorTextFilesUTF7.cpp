// UTF-7 (RFC 2152) and the small UTF-16 helpers of the text files.

#include "QorTextFiles.h"

#include <array>

namespace {

// A character's position in this string is its six-bit value, so index 0 is 'A' and index 63 is
// '/'.
constexpr char kBase64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Characters written as themselves outside a run; together with the next two sets they are the
// only ASCII bytes whose mustShift entry is cleared.
constexpr char kDirectChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
constexpr char kOptionalDirectChars[] = "!\"#$%&*;<=>@[]^_`{|}";
constexpr char kSpaceChars[] = "\t\r\n ";

// mustShift is true for each ASCII byte outside the three direct sets, so '+', '\\', '~' and
// control characters other than tab, CR and LF are written in base64; base64Value is -1 for any
// byte that is not in the alphabet.
struct TUTF7Tables {
    std::array<bool, 128> mustShift{};
    std::array<int8_t, 128> base64Value{};
};

// Built once, before any thread can see them.
const TUTF7Tables& Tables()
{
    static const TUTF7Tables tables = [] {
        TUTF7Tables t;
        // Every entry starts as shifted and invalid; the loops below then clear the direct
        // characters and number the alphabet.
        t.mustShift.fill(true);
        t.base64Value.fill(-1);
        for (const char* set : {kDirectChars, kOptionalDirectChars, kSpaceChars})
            for (const char* c = set; *c; ++c)
                t.mustShift[static_cast<unsigned char>(*c)] = false;
        for (int i = 0; i < 64; ++i)
            t.base64Value[static_cast<unsigned char>(kBase64Chars[i])] = static_cast<int8_t>(i);
        return t;
    }();
    return tables;
}

} // namespace

// Values above 0x10FFFF and lone surrogate values give "?"; a value from 0x10000 up is split into
// a pair, e.g. 0x1F600 gives v = 0xF600, high unit 0xD800 + 0x3D = 0xD83D and low unit 0xDC00 +
// 0x200 = 0xDE00.
std::u16string CodePointToUTF16(uint32_t ACodePoint)
{
    if (ACodePoint > 0x10FFFF || (ACodePoint >= 0xD800 && ACodePoint <= 0xDFFF))
        return u"?";
    if (ACodePoint < 0x10000)
        return std::u16string(1, static_cast<char16_t>(ACodePoint));
    const uint32_t v = ACodePoint - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

// Swapping stops at the first zero unit, so units after it keep their byte order.
void SwapUTF16ByteOrder(std::u16string& AText)
{
    for (char16_t& unit : AText) {
        if (unit == 0)
            break;
        unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    }
}

std::string UTF16ToUTF7(const std::u16string& AText)
{
    const TUTF7Tables& tables = Tables();
    std::string out;
    out.reserve(AText.size() + AText.size() / 2 + 4);
    bool inBase64 = false;
    uint32_t bits = 0;
    int bitCount = 0;
    // The loop runs once past the last unit, with atEnd set, to flush the pending bits and close a
    // run that is still open.
    for (size_t i = 0; i <= AText.size(); ++i) {
        const bool atEnd = i == AText.size();
        const char16_t unit = atEnd ? 0 : AText[i];
        const bool needsShift = !atEnd && (unit >= 128 || tables.mustShift[unit]);
        if (needsShift && !inBase64) {
            out += '+';
            // A '+' outside a run becomes "+-"; inside a run it is encoded in base64 like any
            // other shifted unit.
            if (unit == u'+') {
                out += '-';
                continue;
            }
            inBase64 = true;
        }
        if (inBase64) {
            if (needsShift) {
                // bitCount is below 6 before each unit is added, so at most 21 bits are held and
                // they fit in 32.
                bits = (bits << 16) | unit;
                bitCount += 16;
            } else if (bitCount % 6 != 0) {
                const int pad = 6 - bitCount % 6;
                bits <<= pad;
                bitCount += pad;
            }
            while (bitCount >= 6) {
                bitCount -= 6;
                out += kBase64Chars[(bits >> bitCount) & 0x3F];
            }
            bits &= (1u << bitCount) - 1;
            if (!needsShift) {
                inBase64 = false;
                // A '-' closes the run only when the next character could be read as part of it, a
                // '-' or a base64 character; at the end of the text none is written.
                if (!atEnd && (unit == u'-' || (unit < 128 && tables.base64Value[unit] >= 0)))
                    out += '-';
            }
        }
        if (!needsShift && !atEnd)
            out += static_cast<char>(unit);
    }
    return out;
}

// Bytes outside a run become units of their own value, bytes from 128 up included; inside a run
// each character adds six bits and every 16 bits give one unit.
std::u16string UTF7ToUTF16(const std::string& AText)
{
    const TUTF7Tables& tables = Tables();
    std::u16string out;
    out.reserve(AText.size());
    bool inBase64 = false;
    // first stays true until a base64 character follows the '+', so "+-" decodes to a single '+'.
    bool first = false;
    uint32_t bits = 0;
    int bitCount = 0;
    size_t i = 0;
    for (;;) {
        bool atEnd = i >= AText.size();
        unsigned char c = atEnd ? 0 : static_cast<unsigned char>(AText[i]);
        if (inBase64) {
            // A run ends at any byte outside the alphabet or at the end of the text; leftover
            // bits, fewer than 16, are dropped, as the two padding bits of "+AOk" are.
            if (atEnd || c >= 128 || tables.base64Value[c] < 0) {
                inBase64 = false;
                bits = 0;
                bitCount = 0;
                // After a consumed '-', the byte that follows is handled below as a direct
                // character or as the start of a new run.
                if (!atEnd && (c == '+' || c == '-')) {
                    if (first && c == '-')
                        out += u'+';
                    ++i; // the run's "+" or "-" is consumed
                    atEnd = i >= AText.size();
                    c = atEnd ? 0 : static_cast<unsigned char>(AText[i]);
                }
            } else {
                bits = (bits << 6) | static_cast<uint32_t>(tables.base64Value[c]);
                bitCount += 6;
                first = false;
                if (bitCount >= 16) {
                    bitCount -= 16;
                    out += static_cast<char16_t>((bits >> bitCount) & 0xFFFF);
                }
                bits &= (1u << bitCount) - 1;
            }
        }
        if (atEnd)
            break;
        if (!inBase64) {
            if (c == '+') {
                inBase64 = true;
                first = true;
                bits = 0;
                bitCount = 0;
            } else {
                out += static_cast<char16_t>(c);
            }
        }
        ++i;
    }
    return out;
}
