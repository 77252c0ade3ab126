/*
 * Decodes character references in text, in two modes chosen by a template flag. XML mode knows the
 * numeric forms and five names. HTML mode adds a name table built once on first use, legacy names
 * read without ";", and 0x80 to 0x9F read as Windows-1252. Decode walks each "&" in turn, keeps in
 * done the start of text not yet copied, and leaves any reference it does not recognise as plain
 * text.
 */
#include "CharacterReferences.h"

#include "QorBasic.h"
#include "QorMetaStreams.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

namespace {

// A reference's name or number is short; a longer run after "&" is text.
constexpr size_t kMaxReferenceLength = 32;
// Written in place of a numeric reference whose value IsCharacter rejects.
constexpr uint32_t kReplacement = 0xFFFD;

// The Latin-1 set: the names of U+00A0 to U+00FF in order.
constexpr std::string_view kLatin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
// Index i stands for U+00A0 + i, so the table must hold exactly 96 names.
static_assert(std::size(kLatin1Names) == 0x100 - 0xA0);

struct TNamedReference {
    std::string_view Name;
    uint32_t CodePoint;
};

// The only names the XML mode decodes; HTMLNames also starts from them.
constexpr TNamedReference kXMLNames[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

// Typography beyond Latin-1 that titles and descriptions hold.
// clang-format off
constexpr TNamedReference kHTMLTypography[] = {
    {"OElig", 0x0152},  {"oelig", 0x0153},  {"Scaron", 0x0160}, {"scaron", 0x0161}, {"Yuml", 0x0178},
    {"fnof", 0x0192},   {"circ", 0x02C6},   {"tilde", 0x02DC},  {"ensp", 0x2002},   {"emsp", 0x2003},
    {"thinsp", 0x2009}, {"zwnj", 0x200C},   {"zwj", 0x200D},    {"lrm", 0x200E},    {"rlm", 0x200F},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"bull", 0x2022},   {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032},  {"Prime", 0x2033},
    {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},   {"trade", 0x2122},  {"minus", 0x2212},
    // Upper-case spellings HTML also knows.
    {"AMP", '&'},       {"LT", '<'},        {"GT", '>'},        {"QUOT", '"'},      {"COPY", 0x00A9},
    {"REG", 0x00AE},
};
// clang-format on

const std::unordered_map<std::string_view, uint32_t>& HTMLNames()
{
    // The function-local static is built on the first call only; emplace keeps the first code
    // point if a name comes again.
    static const std::unordered_map<std::string_view, uint32_t> names = [] {
        std::unordered_map<std::string_view, uint32_t> map;
        for (const TNamedReference& reference : kXMLNames)
            map.emplace(reference.Name, reference.CodePoint);
        for (size_t i = 0; i < std::size(kLatin1Names); ++i)
            map.emplace(kLatin1Names[i], static_cast<uint32_t>(0xA0 + i));
        for (const TNamedReference& reference : kHTMLTypography)
            map.emplace(reference.Name, reference.CodePoint);
        return map;
    }();
    return names;
}

bool IsAsciiLetter(char AChar) { return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z'); }
bool IsAsciiDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }

// The names HTML reads without their ";", as pages written before it needed
// one use them: the Latin-1 set and amp, lt, gt, quot, in either case where
// HTML has both (AMP, LT, GT, QUOT, COPY, REG).
bool IsLegacyName(std::string_view AName)
{
    // A linear search over the 96 Latin-1 names, then the ten listed ones; each of these is a key
    // of HTMLNames, so the at() in LongestLegacyName finds it.
    if (std::find(std::begin(kLatin1Names), std::end(kLatin1Names), AName) != std::end(kLatin1Names))
        return true;
    for (const std::string_view name : {"amp", "lt", "gt", "quot", "AMP", "LT", "GT", "QUOT", "COPY", "REG"})
        if (AName == name)
            return true;
    return false;
}

// The longest legacy name that starts ARun ("copy" of "copy2020", "not" of
// "notit"), its length in ALength; as browsers read a name without ";".
bool LongestLegacyName(std::string_view ARun, size_t& ALength, uint32_t& ACodePoint)
{
    // Lengths run down from 6 to 2, so the longest match wins: for "notit" the prefixes "noti" and
    // "not" are tried in turn, "notit" being too long, and "not" matches with ALength 3.
    for (size_t length = std::min<size_t>(ARun.size(), 6); length >= 2; --length) {
        const std::string_view name = ARun.substr(0, length);
        if (!IsLegacyName(name))
            continue;
        ALength = length;
        ACodePoint = HTMLNames().at(name);
        return true;
    }
    return false;
}

// The code point of a numeric reference's body ("#233", "#xE9"), or false
// when it is not one; a number past U+10FFFF stops growing there.
bool ParseNumber(std::string_view ABody, uint32_t& ACodePoint)
{
    // The body needs "#" and at least one more character; "#x" alone fails on its empty digits.
    if (ABody.size() < 2 || ABody[0] != '#')
        return false;
    const bool hex = ABody[1] == 'x' || ABody[1] == 'X';
    const std::string_view digits = ABody.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hex ? HexDigitValue(c) : (IsAsciiDigit(c) ? c - '0' : -1);
        if (digit < 0)
            return false;
        // Clamping at 0x110000 keeps the product within 32 bits: "#99999999999" stops at 0x110000,
        // which IsCharacter rejects, so it becomes U+FFFD.
        value = std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(digit), 0x110000);
    }
    ACodePoint = value;
    return true;
}

bool IsCharacter(uint32_t ACodePoint)
{
    return ACodePoint != 0 && ACodePoint <= 0x10FFFF && !(ACodePoint >= 0xD800 && ACodePoint <= 0xDFFF);
}

template <bool AHTML> std::string Decode(std::string_view AText)
{
    // With no "&" the text is returned as a copy without building anything.
    size_t amp = AText.find('&');
    if (amp == std::string_view::npos)
        return std::string(AText);
    std::string out;
    out.reserve(AText.size());
    size_t done = 0;
    for (; amp != std::string_view::npos; amp = AText.find('&', amp + 1)) {
        // Only a reference's length is searched, so a run of "&" costs one pass.
        const size_t length = AText.substr(amp + 1, kMaxReferenceLength + 1).find(';');
        if constexpr (AHTML) {
            // A name that its ";" does not end right after its letters and digits.
            size_t run = amp + 1;
            while (run < AText.size() && run - amp <= kMaxReferenceLength &&
                   (IsAsciiLetter(AText[run]) || IsAsciiDigit(AText[run])))
                ++run;
            size_t nameLength = 0;
            uint32_t legacy = 0;
            // The legacy path runs when the letters and digits start with a letter and are not a
            // known name ended by ";" right after them. "&copy2020" gives "©2020", and "&notin;",
            // absent from the table, gives "¬in;".
            if (run > amp + 1 && IsAsciiLetter(AText[amp + 1]) &&
                (length == std::string_view::npos || amp + 1 + length != run ||
                 !HTMLNames().contains(AText.substr(amp + 1, run - amp - 1))) &&
                LongestLegacyName(AText.substr(amp + 1, run - amp - 1), nameLength, legacy)) {
                out.append(AText.substr(done, amp - done));
                AppendUTF8(out, legacy);
                done = amp + 1 + nameLength;
                // amp is set one before done so that the next find starts right after the name.
                amp = done - 1;
                continue;
            }
        }
        // With no ";" within reach the "&" stays as text and the search goes on from the next
        // character.
        if (length == std::string_view::npos)
            continue;
        const size_t semicolon = amp + 1 + length;
        const std::string_view body = AText.substr(amp + 1, length);
        uint32_t codePoint = 0;
        std::string decoded;
        if (ParseNumber(body, codePoint)) {
            // In HTML a numeric 0x80 to 0x9F is read as that Windows-1252 byte, not as the C1
            // control.
            if (AHTML && codePoint >= 0x80 && codePoint <= 0x9F)
                decoded = Windows1252ToUTF8(std::string(1, static_cast<char>(codePoint)));
            else
                AppendUTF8(decoded, IsCharacter(codePoint) ? codePoint : kReplacement);
        } else if (!body.empty() && IsAsciiLetter(body[0])) {
            if constexpr (AHTML) {
                const auto found = HTMLNames().find(body);
                // An unknown name leaves done where it was, so the "&" and the name are later
                // copied unchanged.
                if (found == HTMLNames().end())
                    continue;
                AppendUTF8(decoded, found->second);
            } else {
                const auto* found = std::find_if(std::begin(kXMLNames), std::end(kXMLNames),
                                                 [&](const TNamedReference& ARef) { return ARef.Name == body; });
                if (found == std::end(kXMLNames))
                    continue;
                AppendUTF8(decoded, found->CodePoint);
            }
        } else {
            continue;
        }
        // The text since the last decoded reference is copied first, then the decoded character.
        out.append(AText.substr(done, amp - done));
        out += decoded;
        done = semicolon + 1;
        // The next search starts after the ";", so an "&" inside a decoded reference is not
        // scanned again.
        amp = semicolon;
    }
    // Whatever follows the last decoded reference, undecoded references included, is copied as it
    // stands.
    out.append(AText.substr(done));
    return out;
}

} // namespace

std::string DecodeXMLReferences(std::string_view AText) { return Decode<false>(AText); }

std::string DecodeHTMLReferences(std::string_view AText) { return Decode<true>(AText); }
