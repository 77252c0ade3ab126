#include "FileListViewFilter.h"

#include "QorBasic.h"
#include "QorBasicCaseTables.h"
#include "QorRegExprA.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The characters of a set in UTF-8, to look for in texts that mostly hold
// none of them.
struct TCharsToFind {
    std::vector<std::string> Texts;

    explicit TCharsToFind(const std::vector<uint32_t>& AChars = {})
    {
        for (const uint32_t c : AChars) {
            Texts.emplace_back();
            AppendUTF8(Texts.back(), c);
        }
    }

    bool Empty() const { return Texts.empty(); }

    // Whether AText holds none of the characters (a search for each, which
    // looks for its first byte as memchr does; for more than two, past the
    // ASCII bytes, found in one pass, first).
    bool NoneIn(std::string_view AText) const
    {
        if (Texts.size() > 2)
            AText.remove_prefix(FirstNonAscii(AText));
        for (const std::string& text : Texts)
            if (AText.find(text) != std::string_view::npos)
                return false;
        return true;
    }
};

// An entry prepared once per ApplyFilter: its text upper-cased when asked,
// its pattern compiled, and a buffer for the upper-case forms of texts that
// need one.
struct TPreparedEntry {
    const TFileListViewFilterRec* Entry = nullptr;
    const TFileListViewColumnKind* Kind = nullptr;
    std::string Text;
    // The pattern on the 8-bit engine, which matches a text where it lies,
    // whatever its script (the wide engine would answer alike on a copy
    // made for each text); the tests in the loop over the rows through
    // PatternWhole, on texts seen to be valid UTF-8.
    std::unique_ptr<TRegExprA> Pattern;
    std::unique_ptr<TRegExprWholeA> PatternWhole;
    bool PatternCompiled = false;
    // Characters outside ASCII one of which every match of Pattern holds
    // (see TRequiredChars), when there are such: a text without any is
    // passed over without the engine, as most are.
    TCharsToFind PatternRequires;
    // The upper-case pattern compiled ignoring case, for texts as they are
    // (see CaselessForm); null where it could answer otherwise.
    std::unique_ptr<TRegExprA> CaselessPattern;
    std::unique_ptr<TRegExprWholeA> CaselessWhole;
    // The characters outside ASCII on which CaselessPattern parts from the
    // upper-case pattern on upper-case texts (see FindPartingChars), sorted,
    // and the same to look for in texts.
    std::vector<uint32_t> CaselessPartingChars;
    TCharsToFind CaselessParting;
    // The characters one of which every match of CaselessPattern holds on
    // the texts it takes (those the required characters match ignoring
    // case).
    TCharsToFind CaselessRequires;
    // CaselessPattern also answers for texts outside ASCII whose characters
    // all keep their answers ignoring case (see FitsEveryText).
    bool CaselessFitsEveryText = false;
    std::string Upper;
};

// The characters that upper- or lower-casing relates to ACodePoint, at any
// remove, with ACodePoint itself: the most that ignoring case may match it
// with.
std::vector<uint32_t> CaseRelatives(uint32_t ACodePoint)
{
    std::vector<uint32_t> found{ACodePoint};
    const auto add = [&found](uint32_t ACode) {
        if (std::find(found.begin(), found.end(), ACode) == found.end())
            found.push_back(ACode);
    };
    for (size_t done = 0; done < found.size(); ++done) {
        const uint32_t c = found[done];
        for (size_t i = 0; i < kUpperCaseMappingsCount; ++i)
            if (kUpperCaseMappings[i].From == c || kUpperCaseMappings[i].To == c)
                add(kUpperCaseMappings[i].From == c ? kUpperCaseMappings[i].To : kUpperCaseMappings[i].From);
        for (size_t i = 0; i < kLowerCaseMappingsCount; ++i)
            if (kLowerCaseMappings[i].From == c || kLowerCaseMappings[i].To == c)
                add(kLowerCaseMappings[i].From == c ? kLowerCaseMappings[i].To : kLowerCaseMappings[i].From);
    }
    return found;
}

// The characters that ACodePoint matches ignoring case, as PCRE2 answers.
std::vector<uint32_t> CaselessMatches(uint32_t ACodePoint)
{
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\x{%X}", static_cast<unsigned>(ACodePoint));
    TRegExprA caseless(escape);
    caseless.SetModifierI(true);
    std::vector<uint32_t> out;
    if (!caseless.Compile())
        return out;
    std::string text;
    for (const uint32_t relative : CaseRelatives(ACodePoint)) {
        text.clear();
        AppendUTF8(text, relative);
        if (caseless.ExecWhole(text, true))
            out.push_back(relative);
    }
    return out;
}

// Where the class that starts at AFrom ("[") ends, past its "]"; npos when
// it does not end.
size_t ClassEnd(std::string_view APattern, size_t AFrom)
{
    size_t i = AFrom + 1;
    if (i < APattern.size() && APattern[i] == '^')
        ++i;
    if (i < APattern.size() && APattern[i] == ']')
        ++i; // a "]" first is a member
    while (i < APattern.size()) {
        const char c = APattern[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '[' && i + 1 < APattern.size() &&
                   (APattern[i + 1] == ':' || APattern[i + 1] == '.' || APattern[i + 1] == '=')) {
            const size_t end = APattern.find(std::string{APattern[i + 1], ']'}, i + 2);
            if (end == std::string_view::npos)
                return std::string_view::npos;
            i = end + 2;
        } else if (c == ']') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

// The characters outside ASCII of which every match of a pattern holds one
// at least, as they stand: in a row of items, the first that gives such a
// set and that no quantifier may drop (a character outside ASCII, a class
// of such characters alone, a group "(...)" or "(?:...)" all of whose
// alternatives give one); for alternatives, all of theirs together, when
// every one gives a set. Empty where the pattern shows none that this scan
// is sure of; any other group (an option may switch ignoring case on, a
// lookaround or a condition holds no text), a verb or a quoted run makes
// it give none at all.
class TRequiredChars {
public:
    explicit TRequiredChars(std::string_view APattern) : pattern_(APattern) { }

    std::vector<uint32_t> Find()
    {
        std::vector<uint32_t> found = Alternatives();
        if (refused_ || at_ != pattern_.size())
            return {};
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    // Alternatives up to a ")" or the end.
    std::vector<uint32_t> Alternatives()
    {
        std::vector<uint32_t> all;
        bool everyOne = true;
        for (;;) {
            std::vector<uint32_t> first;
            while (!refused_ && at_ < pattern_.size() && pattern_[at_] != '|' && pattern_[at_] != ')') {
                std::vector<uint32_t> item = Item();
                if (first.empty())
                    first = std::move(item);
            }
            if (refused_)
                return {};
            everyOne = everyOne && !first.empty();
            all.insert(all.end(), first.begin(), first.end());
            if (at_ >= pattern_.size() || pattern_[at_] != '|')
                break;
            ++at_;
        }
        return everyOne ? all : std::vector<uint32_t>();
    }

    // One item and the quantifier after it.
    std::vector<uint32_t> Item()
    {
        const size_t n = pattern_.size();
        const char c = pattern_[at_];
        std::vector<uint32_t> found;
        if (c == '\\') {
            if (at_ + 1 < n && pattern_[at_ + 1] == 'Q')
                refused_ = true;
            at_ += 2;
            while (at_ < n && (static_cast<unsigned char>(pattern_[at_]) & 0xC0) == 0x80)
                ++at_;
        } else if (c == '[') {
            const size_t end = ClassEnd(pattern_, at_);
            if (end == std::string_view::npos) {
                refused_ = true;
                return {};
            }
            // Characters outside ASCII alone, each as itself.
            for (size_t i = at_ + 1; i + 1 < end;) {
                uint32_t codePoint = 0;
                const size_t length = static_cast<unsigned char>(pattern_[i]) < 0x80 ? 0 : DecodeUTF8(pattern_, i, codePoint);
                if (length == 0) {
                    found.clear();
                    break;
                }
                found.push_back(codePoint);
                i += length;
            }
            at_ = end;
        } else if (c == '(') {
            if (at_ + 1 < n &&
                (pattern_[at_ + 1] == '*' || (pattern_[at_ + 1] == '?' && (at_ + 2 >= n || pattern_[at_ + 2] != ':')))) {
                refused_ = true;
                return {};
            }
            at_ += at_ + 1 < n && pattern_[at_ + 1] == '?' ? 3 : 1;
            found = Alternatives();
            if (at_ >= n) {
                refused_ = true;
                return {};
            }
            ++at_; // ")"
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            uint32_t codePoint = 0;
            const size_t length = DecodeUTF8(pattern_, at_, codePoint);
            if (length == 0) {
                refused_ = true;
                return {};
            }
            found.push_back(codePoint);
            at_ += length;
        } else {
            ++at_;
        }
        if (at_ < n && (pattern_[at_] == '?' || pattern_[at_] == '*' || pattern_[at_] == '{'))
            found.clear();
        return found;
    }

    std::string_view pattern_;
    size_t at_ = 0;
    bool refused_ = false;
};

// The upper-case pattern AUpper's characters outside ASCII, each taken as a
// letter wherever it stands: ignoring case matches one of them with the
// characters PCRE2 relates to it, upper-casing with those whose upper-case
// form it is. The two part on a few characters only (the pattern's "ß"
// matches "ẞ" ignoring case, while the text's "ẞ" stays "ẞ" upper-cased),
// which are put in AParting, sorted: a text holding one is matched through
// its upper-case form. False when one of them is ASCII (the Kelvin sign
// matches "k" ignoring case, and "k" upper-cased is "K"), since ASCII texts
// are not looked through.
bool FindPartingChars(const std::string& AUpper, std::vector<uint32_t>& AParting)
{
    AParting.clear();
    std::vector<uint32_t> letters;
    for (size_t at = FirstNonAscii(AUpper); at < AUpper.size();) {
        if (static_cast<unsigned char>(AUpper[at]) < 0x80) {
            ++at;
            continue;
        }
        uint32_t codePoint = 0;
        const size_t length = DecodeUTF8(AUpper, at, codePoint);
        if (length == 0)
            return false;
        letters.push_back(codePoint);
        at += length;
    }
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    std::string letter, text;
    for (const uint32_t code : letters) {
        letter.clear();
        AppendUTF8(letter, code);
        const std::vector<uint32_t> caseless = CaselessMatches(code);
        for (const uint32_t relative : CaseRelatives(code)) {
            text.clear();
            AppendUTF8(text, relative);
            const bool matches = std::find(caseless.begin(), caseless.end(), relative) != caseless.end();
            if (matches == (UTF8UpperCase(text) == letter))
                continue;
            if (relative < 0x80)
                return false;
            AParting.push_back(relative);
        }
    }
    std::sort(AParting.begin(), AParting.end());
    AParting.erase(std::unique(AParting.begin(), AParting.end()), AParting.end());
    return true;
}

// The upper-case pattern AUpper compiled ignoring case: on an ASCII text it
// matches where AUpper matches the text's upper-case form, without that
// form being made, and on other texts too unless they hold one of
// AParting's characters (see FindPartingChars) or parted otherwise (see
// FitsEveryText). Null when that may not hold: a pattern with an escape
// that names a character by number or a property ("\141", "\N{U+61}",
// "\P{LU}"), which ignoring case does not bend as upper-casing the text
// does, or one whose letters outside ASCII relate to ASCII ones.
std::unique_ptr<TRegExprA> CaselessForm(const std::string& AUpper, std::vector<uint32_t>& AParting)
{
    for (size_t i = 0; i + 1 < AUpper.size(); ++i) {
        if (AUpper[i] != '\\')
            continue;
        const char next = AUpper[++i];
        if ((next >= '0' && next <= '9') || next == 'N' || next == 'P' || next == 'p' || next == 'O' || next == 'o' ||
            next == 'X' || next == 'x')
            return nullptr;
    }
    if (!FindPartingChars(AUpper, AParting))
        return nullptr;
    auto pattern = std::make_unique<TRegExprA>(AUpper);
    pattern->SetModifierI(true);
    if (!pattern->Compile())
        return nullptr;
    return pattern;
}

// Whether the caseless form of the upper-case pattern AUpper (see
// CaselessForm) also answers as AUpper on the upper-case form of texts
// outside ASCII, as long as their characters outside ASCII are plain
// (CaselessPlainText). Ignoring case and upper-casing part where a pattern
// relates two characters of the text or switches ignoring case off, and
// where a class holds a lower-case letter without its upper-case one (a
// range past "Z": "[`-{]" takes "a" ignoring case, while the upper-case
// "A" is not in it). So: no back-reference by name (those by number are
// kept out by CaselessForm), no "(?^", and every class such that each of
// its lower-case letters comes with its upper-case one and its characters
// outside ASCII stand alone (each answers as a letter of the pattern does,
// see FindPartingChars; a range that ends outside ASCII does not); a class
// this scan does not follow keeps the pattern out.
bool FitsEveryText(const std::string& AUpper)
{
    if (AUpper.find("(?P=") != std::string::npos || AUpper.find("(?^") != std::string::npos)
        return false;
    const size_t n = AUpper.size();
    size_t i = 0;
    while (i < n) {
        const char c = AUpper[i];
        if (c == '\\') {
            if (i + 1 < n && AUpper[i + 1] == 'Q') {
                // Quoted: literal up to \E, the letters upper-case already.
                const size_t end = AUpper.find("\\E", i + 2);
                i = end == std::string::npos ? n : end + 2;
            } else {
                i += 2;
            }
            continue;
        }
        if (c != '[') {
            ++i;
            continue;
        }
        // A class: the ASCII characters it names, and its ranges.
        std::array<bool, 128> in{};
        ++i;
        if (i < n && AUpper[i] == '^')
            ++i;
        bool first = true;
        int previous = -1; // the last single character, the start of a range
        while (i < n && (AUpper[i] != ']' || first)) {
            first = false;
            int value = -1;
            if (AUpper[i] == '[' && i + 1 < n && (AUpper[i + 1] == ':' || AUpper[i + 1] == '.' || AUpper[i + 1] == '='))
                return false;
            if (AUpper[i] == '\\') {
                if (i + 1 >= n)
                    return false;
                const char e = AUpper[i + 1];
                i += 2;
                if (e == 'D' || e == 'W' || e == 'S' || e == 'H' || e == 'V') {
                    previous = -1;
                    continue;
                }
                if ((e >= 'A' && e <= 'Z') || (e >= 'a' && e <= 'z') || (e >= '0' && e <= '9'))
                    return false;
                value = static_cast<unsigned char>(e);
            } else if (AUpper[i] == '-' && previous >= 0 && i + 1 < n && AUpper[i + 1] != ']') {
                ++i;
                int last = -1;
                if (AUpper[i] == '\\') {
                    if (i + 1 >= n)
                        return false;
                    const char e = AUpper[i + 1];
                    if ((e >= 'A' && e <= 'Z') || (e >= 'a' && e <= 'z') || (e >= '0' && e <= '9'))
                        return false;
                    last = static_cast<unsigned char>(e);
                    i += 2;
                } else if (AUpper[i] == '[') {
                    return false;
                } else {
                    last = static_cast<unsigned char>(AUpper[i++]);
                }
                if (last >= 128)
                    return false;
                for (int v = previous; v <= last && v < 128; ++v)
                    in[static_cast<size_t>(v)] = true;
                previous = -1;
                continue;
            } else if (static_cast<unsigned char>(AUpper[i]) >= 0x80) {
                // A character outside ASCII stands for itself, as a letter
                // of the pattern (see FindPartingChars); not in a range.
                uint32_t codePoint = 0;
                const size_t length = DecodeUTF8(AUpper, i, codePoint);
                i += length;
                if (length == 0 || (i + 1 < n && AUpper[i] == '-' && AUpper[i + 1] != ']'))
                    return false;
                previous = -1;
                continue;
            } else {
                value = static_cast<unsigned char>(AUpper[i++]);
            }
            if (value >= 128)
                return false;
            in[static_cast<size_t>(value)] = true;
            previous = value;
        }
        if (i >= n)
            return false;
        ++i; // the closing "]"
        for (char letter = 'a'; letter <= 'z'; ++letter)
            if (in[static_cast<size_t>(letter)] && !in[static_cast<size_t>(letter - 'a' + 'A')])
                return false;
    }
    return true;
}

// The characters outside ASCII that a caseless pattern of ASCII characters
// may answer for otherwise than its upper-case form does on the text's
// upper-case form: those whose upper- or lower-case form is ASCII (the
// dotless and the dotted i, the long s, the Kelvin sign), and those whose
// upper-case form PCRE2 puts in another class of \w, \d, \s, \h, \v or
// line breaks (the combining iota below becomes a letter), asked of PCRE2
// itself. Every other character outside ASCII is either one the pattern
// cannot name, or one that ignoring case relates to no ASCII character: the
// pattern's letters and classes leave it out on both sides, and its
// properties give it the answer they give its upper-case form. A bit per
// code point up to the last one with a case; made once.
class TCaselessPlainChars {
public:
    TCaselessPlainChars()
    {
        uint32_t last = 0;
        for (size_t i = 0; i < kUpperCaseMappingsCount; ++i)
            last = std::max(last, kUpperCaseMappings[i].From);
        for (size_t i = 0; i < kLowerCaseMappingsCount; ++i)
            last = std::max(last, kLowerCaseMappings[i].From);
        notPlain_.assign(last / 64 + 1, 0);
        for (size_t i = 0; i < kLowerCaseMappingsCount; ++i)
            if (kLowerCaseMappings[i].To < 0x80)
                Mark(kLowerCaseMappings[i].From);
        const char* const properties[] = {"\\w", "\\d", "\\s", "\\h", "\\v", "\\R", "."};
        std::vector<std::unique_ptr<TRegExprA>> patterns;
        for (const char* property : properties) {
            patterns.push_back(std::make_unique<TRegExprA>(property));
            patterns.back()->Compile();
        }
        std::string from, to;
        for (size_t i = 0; i < kUpperCaseMappingsCount; ++i) {
            const TCaseMapping& m = kUpperCaseMappings[i];
            if (m.To < 0x80) {
                Mark(m.From);
                continue;
            }
            from.clear();
            to.clear();
            AppendUTF8(from, m.From);
            AppendUTF8(to, m.To);
            for (const auto& pattern : patterns)
                if (pattern->ExecWhole(from, true) != pattern->ExecWhole(to, true)) {
                    Mark(m.From);
                    break;
                }
        }
    }

    bool IsPlain(uint32_t ACodePoint) const
    {
        const size_t word = ACodePoint / 64;
        return word >= notPlain_.size() || (notPlain_[word] & (uint64_t{1} << (ACodePoint % 64))) == 0;
    }

private:
    void Mark(uint32_t ACodePoint) { notPlain_[ACodePoint / 64] |= uint64_t{1} << (ACodePoint % 64); }

    std::vector<uint64_t> notPlain_;
};

// Whether AText is valid UTF-8 and every character of it outside ASCII is
// plain (see TCaselessPlainChars) and none of AParting (sorted); AFrom: the
// bytes before it are ASCII.
[[gnu::noinline]] bool CaselessPlainText(std::string_view AText, size_t AFrom,
                                         const std::vector<uint32_t>& AParting = {})
{
    static const TCaselessPlainChars plain;
    const size_t n = AText.size();
    for (size_t at = AFrom; at < n;) {
        const auto lead = static_cast<unsigned char>(AText[at]);
        if (lead < 0x80) {
            at += FirstNonAscii(AText.substr(at));
            continue;
        }
        uint32_t codePoint = 0;
        size_t length = 2;
        // Two-byte characters (the Latin, Greek and Cyrillic letters) read
        // here; the others as DecodeUTF8 reads them.
        if (lead >= 0xC2 && lead <= 0xDF && at + 1 < n && (static_cast<unsigned char>(AText[at + 1]) & 0xC0) == 0x80)
            codePoint = (uint32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(AText[at + 1]) & 0x3F);
        else
            length = DecodeUTF8(AText, at, codePoint);
        if (length == 0 || !plain.IsPlain(codePoint))
            return false;
        if (!AParting.empty() && std::binary_search(AParting.begin(), AParting.end(), codePoint))
            return false;
        at += length;
    }
    return true;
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

// The entry's pattern over the whole of AText; AIsValid: AText is known to
// be valid UTF-8. A text that is not is never matched whole.
bool PatternMatches(TPreparedEntry& AEntry, std::string_view AText, bool AIsValid)
{
    if (!AEntry.PatternCompiled || (!AEntry.PatternRequires.Empty() && AEntry.PatternRequires.NoneIn(AText)))
        return false;
    if (!AIsValid) {
        const size_t firstNonAscii = FirstNonAscii(AText);
        if (firstNonAscii < AText.size() && !IsValidUTF8(AText.substr(firstNonAscii)))
            return false;
    }
    return AEntry.PatternWhole->Matches(AText);
}

bool TextMatches(TPreparedEntry& AEntry, const std::string& AText)
{
    switch (AEntry.Entry->MatchMode) {
    case 0: return AText == AEntry.Text;
    case 1: return !AEntry.Text.empty() && AText.find(AEntry.Text) != std::string::npos;
    case 2: return !AEntry.Text.empty() && AText.compare(0, AEntry.Text.size(), AEntry.Text) == 0;
    case 3: return PatternMatches(AEntry, AText, false);
    default: return false;
    }
}

// The entry's test on the text's upper-case form when it ignores case: for
// ASCII texts and the plain tests without making that form, else through
// the entry's buffer.
[[gnu::noinline]] bool EntryMatchesInFull(TPreparedEntry& AEntry, const std::string& AText)
{
    if (!AEntry.Entry->IgnoreCase)
        return TextMatches(AEntry, AText);
    const int32_t mode = AEntry.Entry->MatchMode;
    const size_t firstNonAscii = FirstNonAscii(AText);
    if (firstNonAscii == AText.size()) {
        const std::string_view upper = AEntry.Text;
        switch (mode) {
        case 0: return AText.size() == upper.size() && AsciiUpperAt(AText, 0, upper);
        case 1: return !upper.empty() && AsciiUpperContains(AText, upper);
        case 2: return !upper.empty() && AsciiUpperAt(AText, 0, upper);
        case 3:
            // An ASCII text lacks a required character, all outside ASCII.
            if (AEntry.CaselessPattern)
                return AEntry.CaselessRequires.Empty() && AEntry.CaselessWhole->Matches(AText);
            // The pattern needs the form itself: made in the entry's buffer.
            AEntry.Upper.assign(AText);
            for (char& c : AEntry.Upper)
                c = AsciiUpperCase(c);
            return PatternMatches(AEntry, AEntry.Upper, true);
        default: return false;
        }
    }
    AEntry.Upper = UTF8UpperCase(AText);
    return TextMatches(AEntry, AEntry.Upper);
}

// EntryMatchesInFull, with the most common tests first: a pattern that
// heeds case, and a caseless pattern that answers for every text whose
// characters are ASCII or plain, run on the text as it is, with no copy
// made. AIsCaselessPlain: the text is known to be IsCaselessPlainText (a
// path's is found once, when it is listed).
bool EntryMatches(TPreparedEntry& AEntry, const std::string& AText, bool AIsCaselessPlain)
{
    // A caselessly plain text is valid UTF-8.
    if (AEntry.Entry->MatchMode == 3 && !AEntry.Entry->IgnoreCase)
        return PatternMatches(AEntry, AText, AIsCaselessPlain);
    if (AEntry.CaselessFitsEveryText) {
        if (AIsCaselessPlain ? AEntry.CaselessParting.NoneIn(AText)
                             : CaselessPlainText(AText, FirstNonAscii(AText), AEntry.CaselessPartingChars))
            return (AEntry.CaselessRequires.Empty() || !AEntry.CaselessRequires.NoneIn(AText)) &&
                AEntry.CaselessWhole->Matches(AText);
    }
    return EntryMatchesInFull(AEntry, AText);
}

} // namespace

bool IsCaselessPlainText(std::string_view AText)
{
    const size_t firstNonAscii = FirstNonAscii(AText);
    return firstNonAscii == AText.size() || CaselessPlainText(AText, firstNonAscii);
}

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
            prepared.Pattern = std::make_unique<TRegExprA>(prepared.Text);
            prepared.PatternCompiled = prepared.Pattern->Compile();
            prepared.PatternWhole = std::make_unique<TRegExprWholeA>(*prepared.Pattern);
            const std::vector<uint32_t> required = TRequiredChars(prepared.Text).Find();
            prepared.PatternRequires = TCharsToFind(required);
            if (entry.IgnoreCase && prepared.PatternCompiled)
                prepared.CaselessPattern = CaselessForm(prepared.Text, prepared.CaselessPartingChars);
            if (prepared.CaselessPattern) {
                prepared.CaselessWhole = std::make_unique<TRegExprWholeA>(*prepared.CaselessPattern);
                prepared.CaselessParting = TCharsToFind(prepared.CaselessPartingChars);
                std::vector<uint32_t> caselessRequired;
                for (const uint32_t c : required)
                    for (const uint32_t match : CaselessMatches(c))
                        caselessRequired.push_back(match);
                prepared.CaselessRequires = TCharsToFind(caselessRequired);
            }
            prepared.CaselessFitsEveryText = prepared.CaselessPattern && FitsEveryText(prepared.Text);
        }
        entries.push_back(std::move(prepared));
    }
    filterIndexMap_.clear();
    const auto matches = [&entries, this](const TFileListViewItem& AItem) {
        for (TPreparedEntry& entry : entries) {
            bool plain = false;
            const std::string* text =
                entry.Kind && entry.Kind->FilterText ? entry.Kind->FilterText(*this, AItem, plain) : nullptr;
            if (text && EntryMatches(entry, *text, plain))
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
