#include "CharacterReferences.h"

#include "MetaTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// Texts as titles, descriptions and properties hold them. Each goes to the
// outside references one per line, so none holds a line break.
const std::vector<std::string> kTexts = {
    "Caf&#233; &amp; Cr&#xE8;me",
    "Caf\xC3\xA9 &amp; Cr\xC3\xA8me",
    "&lt;draft&gt; &quot;one&quot; &apos;two&apos;",
    "&#X4E2D;&#x1F600;&#65;",
    "a &amp;amp; b",
    "&&amp;;",
    "no reference & none;",
    "&unknown; &#; &#x; &# 65;",
    "&copy; 2024 Vendaro&reg;&nbsp;Media &eacute;t&eacute; &Eacute;T&Eacute;",
    "&iexcl;&laquo;&raquo;&frac12;&szlig;&yuml;&THORN;&times;&divide;",
    "&ndash; &mdash; &lsquo;x&rsquo; &ldquo;y&rdquo; &hellip; &bull; &euro; &trade; &OElig;",
    "&#150; &#128; &#153; &#x9F;",
    "&#0; &#xD800; &#x110000; &#99999999999;",
    "&AMP; &LT;&GT; &QUOT; &COPY; &REG;",
    "&" + std::string(40, 'x') + ";",
    // Names HTML reads without ";": the longest that starts the letters.
    "&copy 2020 &amp x &ampfoo &notit; &notin &apos &ndash x &COPY2 &copy=x &sup23 &frac125 &Amp",
    "&eacute&egrave &copyx; &AElig &lt3 &gtgt; &QUOTx &reg",
    "&amp",
};

// Python's HTML unescaping and its XML parser, on each text.
std::vector<std::string> Reference(const char* AScript)
{
    std::string input;
    for (const std::string& text : kTexts)
        input += text + "\n";
    tktest::TempDir dir;
    const std::string path = dir.file("texts.txt");
    tktest::WriteFileBytes(path, input);
    const std::string output = metatest::RunToolOK({"/usr/bin/python3", "-c", AScript, path});
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

// HTML as browsers read it: Python's html.unescape follows the HTML standard.
TEST(CharacterReferences, HTMLAsTheHTMLStandardReadsThem)
{
    const std::vector<std::string> expected =
        Reference("import sys, html\n"
                  "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
                  "    print(html.unescape(line))\n");
    ASSERT_EQ(expected.size(), kTexts.size());
    for (size_t i = 0; i < kTexts.size(); ++i) {
        SCOPED_TRACE(kTexts[i]);
        EXPECT_EQ(DecodeHTMLReferences(kTexts[i]), expected[i]);
    }
    // Names are read without their ";" as browsers read them; numbers need it.
    EXPECT_EQ(DecodeHTMLReferences("&amp &copy 2024 &#12a"), "& \xC2\xA9 2024 &#12a");
    EXPECT_EQ(DecodeHTMLReferences("Caf&#233; &amp; Cr&#xE8;me"), "Caf\xC3\xA9 & Cr\xC3\xA8me");
    EXPECT_EQ(DecodeHTMLReferences("&#150;&#x80;"), "\xE2\x80\x93\xE2\x82\xAC");
}

// XML as an XML parser reads it: the five entities and numbers; HTML's names
// are no XML entities and stay as written. Texts an XML parser refuses (a
// number naming no character, an unknown entity) are left out; they become
// U+FFFD or stay as written.
TEST(CharacterReferences, XMLAsAnXMLParserReadsThem)
{
    const std::vector<std::string> expected =
        Reference("import sys\n"
                  "import xml.etree.ElementTree as ET\n"
                  "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
                  "    try:\n"
                  "        print(ET.fromstring('<t>' + line + '</t>').text or '')\n"
                  "    except ET.ParseError:\n"
                  "        print('REFUSED')\n");
    ASSERT_EQ(expected.size(), kTexts.size());
    size_t compared = 0;
    for (size_t i = 0; i < kTexts.size(); ++i) {
        SCOPED_TRACE(kTexts[i]);
        if (expected[i] == "REFUSED")
            continue;
        EXPECT_EQ(DecodeXMLReferences(kTexts[i]), expected[i]);
        ++compared;
    }
    EXPECT_GE(compared, 4u);
    EXPECT_EQ(DecodeXMLReferences("&copy; &#0; &#xD800; &#x110000;"), "&copy; \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD");
    EXPECT_EQ(DecodeXMLReferences("&#150;"), "\xC2\x96");
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A run of "&" with a ";" far behind costs what as many references cost:
// each "&" looks only as far as a reference can reach.
TEST(CharacterReferences, LongRunsOfAmpersandsTakeOnePass)
{
    const std::string run = std::string(1 << 20, '&') + ";";
    std::string references;
    while (references.size() < run.size())
        references += "&amp;";
    double start = ThreadSeconds();
    EXPECT_EQ(DecodeHTMLReferences(references).size(), references.size() / 5);
    const double reference = ThreadSeconds() - start;
    start = ThreadSeconds();
    EXPECT_EQ(DecodeHTMLReferences(run), run);
    EXPECT_EQ(DecodeXMLReferences(run), run);
    EXPECT_LT(ThreadSeconds() - start, 50 * reference + 0.05);
}

} // namespace
