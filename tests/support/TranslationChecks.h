#pragma once
// Checks shared by the tests of the translated texts: the library's overlays
// and the program's own texts. Header only; the test links the foundation.

#include "QorBasic.h"
#include "SprConsts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace translationchecks {

// "1-3, 7" -> {1, 2, 3, 7}
inline std::set<int32_t> ParseIds(const std::string& AText)
{
    std::set<int32_t> ids;
    std::stringstream in(AText);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t dash = item.find('-');
        const int32_t from = std::stoi(item.substr(0, dash));
        const int32_t to = dash == std::string::npos ? from : std::stoi(item.substr(dash + 1));
        for (int32_t id = from; id <= to; ++id)
            ids.insert(id);
    }
    return ids;
}

inline size_t CountOf(const std::string& AText, const std::string& APart)
{
    size_t count = 0;
    for (size_t pos = AText.find(APart); pos != std::string::npos; pos = AText.find(APart, pos + APart.size()))
        ++count;
    return count;
}

// The code points of a text, or nothing when it is no well-formed UTF-8.
inline std::optional<std::vector<uint32_t>> CodePoints(const std::string& AText)
{
    std::vector<uint32_t> points;
    for (size_t pos = 0; pos < AText.size();) {
        uint32_t cp = 0;
        const size_t length = DecodeUTF8(AText, pos, cp);
        if (length == 0)
            return std::nullopt;
        points.push_back(cp);
        pos += length;
    }
    return points;
}

// The marks and embeddings that force a writing direction (LRM, RLM, LRE..RLO, LRI..PDI).
inline bool IsDirectionMark(uint32_t ACodePoint)
{
    return ACodePoint == 0x200E || ACodePoint == 0x200F || (ACodePoint >= 0x202A && ACodePoint <= 0x202E) ||
        (ACodePoint >= 0x2066 && ACodePoint <= 0x2069);
}

// A text is well-formed UTF-8 with no direction mark and no control character
// (CR and LF allowed where ALineBreaks).
inline void ExpectPlainUTF8(const std::string& AText, bool ALineBreaks)
{
    const auto points = CodePoints(AText);
    ASSERT_TRUE(points.has_value()) << "not UTF-8";
    for (uint32_t cp : *points) {
        EXPECT_FALSE(IsDirectionMark(cp)) << std::hex << cp;
        EXPECT_TRUE(cp >= 0x20 || (ALineBreaks && (cp == '\r' || cp == '\n')))
            << "control character " << std::hex << cp;
    }
}

// How SortedMarkers takes a link.
enum class TLinks {
    Whole,    // the link with its address and caption
    TagsOnly, // its opening and closing tag, whatever the address (links to a site per language)
};

// Everything in a text that a caller finds and replaces or turns into a link:
// placeholders, links, paragraph marks, %tab% and plain web addresses, sorted.
// A translation may move them, not add, lose or change them.
inline std::vector<std::string> SortedMarkers(const std::string& AText, TLinks ALinks)
{
    static const std::regex whole(R"(<[A-Z]+>|<a=[^>]*>[^<]*</a>|<a=[^>]*>|</a>|<p2>|%tab%|https?://[^\s<>]*[^\s<>.])");
    static const std::regex tags(R"(<[A-Z]+>|<a=[^>]*>|</a>|<p2>|%tab%|https?://[^\s<>]*[^\s<>.])");
    const std::regex& marker = ALinks == TLinks::Whole ? whole : tags;
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(AText.begin(), AText.end(), marker); it != std::sregex_iterator(); ++it)
        found.push_back(ALinks == TLinks::TagsOnly && it->str().starts_with("<a=") ? "<a=...>" : it->str());
    std::sort(found.begin(), found.end());
    return found;
}

// A glossary: the fixed terms of a language and the ids whose text is the English one.
struct TGlossary {
    bool found = false;
    std::map<std::string, std::string> terms;
    std::set<int32_t> sameAsEnglish;
};

// Reads <AFolder>/<code>.md: a two-column table "| English | Term |" (its
// first row is the heading) and one line "<ASamePrefix> <ids>", the ids
// written as in "17, 63, 591-592", or "none".
inline TGlossary ReadGlossary(const std::string& AFolder, int32_t ALanguage, const std::string& ASamePrefix)
{
    TGlossary glossary;
    std::ifstream in(AFolder + "/" + UTF8LowerCase(LanguageCode(ALanguage)) + ".md");
    if (!in)
        return glossary;
    glossary.found = true;
    bool heading = true;
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(ASamePrefix)) {
            const std::string ids = ::Trim(line.substr(ASamePrefix.size()));
            if (ids != "none")
                glossary.sameAsEnglish = ParseIds(ids);
            continue;
        }
        if (!line.starts_with("|") || line.starts_with("|-") || line.starts_with("| -"))
            continue;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|'))
            cells.push_back(::Trim(cell));
        if (heading) {
            heading = false;
            continue;
        }
        if (cells.size() >= 2)
            glossary.terms[cells[0]] = cells[1];
    }
    return glossary;
}

} // namespace translationchecks
