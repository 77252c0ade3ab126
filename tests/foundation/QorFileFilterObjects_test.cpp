#include "QorFileFilterObjects.h"
#include "QorBasic.h"
#include "QorCpuFeatures.h"
#include "QorRegExprW.h"
#include "GuardedPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ExtensionCase {
    const char* extension;
    bool specific; // IsAllowedExtension with the general flag off
    bool general;  // with it on
};

void ExpectExtensions(const TFileExtensionFilterObj& AFilter, const std::vector<ExtensionCase>& ACases)
{
    for (const auto& c : ACases) {
        EXPECT_EQ(AFilter.IsAllowedExtension(c.extension, false), c.specific) << c.extension;
        EXPECT_EQ(AFilter.IsAllowedExtension(c.extension, true), c.general) << c.extension << " (general)";
    }
}

TEST(TFileExtensionFilterObj, ListsAreNormalisedAndRestricted)
{
    const struct {
        const char* specific;
        const char* general;
        TStrArray specificList;
        TStrArray generalList;
    } cases[] = {
        {"txt, .CSV; *.htm*", "", {"TXT", "CSV", "*HTM*"}, {}},
        {"JPG,TXT", "JPG,PNG", {"JPG"}, {"JPG", "PNG"}},
        {"jpg", "jp*g", {}, {"JP*G"}}, // a general pattern admits only itself
        {" ,;. ; ", "", {}, {}},
        {"mp3,MP3", "", {"MP3", "MP3"}, {}}, // duplicates stay in the list
        {"äöü,ß", "", {"ÄÖÜ", "ß"}, {}},
        {"", "  tar.gz ; ", {}, {"TARGZ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.specific) + " / " + c.general);
        TFileExtensionFilterObj filter(c.specific, c.general);
        EXPECT_EQ(filter.SpecificExtensions(), c.specificList);
        EXPECT_EQ(filter.GeneralExtensions(), c.generalList);
        EXPECT_EQ(filter.ContainsGeneralAllowedExtensions(), !c.generalList.empty());
        EXPECT_EQ(filter.AllowAllExtensions, c.specificList.empty() && c.generalList.empty());
    }
}

TEST(TFileExtensionFilterObj, IsAllowedExtension)
{
    ExpectExtensions(TFileExtensionFilterObj("txt, .CSV; *.htm*", ""),
                     {{"TXT", true, true},
                      {"CSV", true, true},
                      {"HTML", true, true},
                      {"XML", false, true},
                      {"txt", false, true},
                      {"", false, true}});
    ExpectExtensions(TFileExtensionFilterObj("JPG,TXT", "JPG,PNG"),
                     {{"JPG", true, true}, {"PNG", false, true}, {"TXT", false, false}});
    ExpectExtensions(TFileExtensionFilterObj("", ""), {{"ANY", true, true}, {"", true, true}});
    // Without a specific list the general entries count, but only exactly.
    ExpectExtensions(TFileExtensionFilterObj("", "*"), {{"TXT", false, true}, {"*", true, true}});
    ExpectExtensions(TFileExtensionFilterObj("", "PNG,JP?G"),
                     {{"PNG", true, true}, {"JPEG", false, true}, {"JPG", false, false}});
    ExpectExtensions(TFileExtensionFilterObj("M??", ""),
                     {{"MP3", true, true}, {"MP", false, true}, {"MÄX", true, true}});
}

TEST(TFileExtensionFilterObj, AddExtensionsAppendsRawEntriesWithoutRebuilding)
{
    TFileExtensionFilterObj filter("PNG", "");
    filter.AddExtensions("txt-csv", "-", true);
    EXPECT_EQ(filter.SpecificExtensions(), (TStrArray{"txt", "csv"}));
    EXPECT_FALSE(filter.AllowAllExtensions);
    // The sets are still those of PNG.
    EXPECT_TRUE(filter.IsAllowedExtension("PNG", false));
    EXPECT_FALSE(filter.IsAllowedExtension("TXT", false));

    TFileExtensionFilterObj copy;
    copy.Assign(filter);
    EXPECT_EQ(copy.SpecificExtensions(), (TStrArray{"TXT", "CSV"}));
    EXPECT_TRUE(copy.IsAllowedExtension("TXT", false));

    filter.AddExtensions("gif", ",", false);
    EXPECT_EQ(filter.GetExtensionsText(";"), "txt;csv;gif");
    filter.AddExtensions("", "", true);
    EXPECT_EQ(filter.SpecificExtensions(), (TStrArray{""}));
}

TEST(TFileExtensionFilterObj, RevertAssignAndAllowedExtensions)
{
    TFileExtensionFilterObj filter("png", "png,gif,txt");
    filter.ApplyExtensions("txt", "txt");
    EXPECT_EQ(filter.GetExtensionsText(","), "TXT");
    filter.SetAllowedExtensions("gif;zip");
    EXPECT_EQ(filter.GetExtensionsText(","), ""); // GIF is outside the general list TXT
    filter.Revert();
    EXPECT_EQ(filter.GetExtensionsText(","), "PNG");
    EXPECT_EQ(filter.GetGeneralExtensionsText("|"), "PNG|GIF|TXT");

    filter.SetAllowedExtensions("gif;zip");
    EXPECT_EQ(filter.GetExtensionsText(","), "GIF");
    EXPECT_TRUE(filter.IsAllowedExtension("GIF", false));
    EXPECT_FALSE(filter.IsAllowedExtension("PNG", false));

    TFileExtensionFilterObj other("a", "");
    other.Assign(filter);
    EXPECT_EQ(other.GetExtensionsText(","), "GIF");
    EXPECT_EQ(other.GetGeneralExtensionsText(","), "PNG,GIF,TXT");
    other.Revert(); // its own stored texts
    EXPECT_EQ(other.GetExtensionsText(","), "A");
    EXPECT_EQ(other.GetGeneralExtensionsText(","), "");

    other.AllowAllExtensions = true; // lasts until the next rebuild
    EXPECT_TRUE(other.IsAllowedExtension("ZZZ", false));
    other.RebuildLookup();
    EXPECT_FALSE(other.IsAllowedExtension("ZZZ", false));
}

TEST(TFileExtensionFilterObj, DialogFilter)
{
    const struct {
        const char* specific;
        const char* general;
        const char* expected;
    } cases[] = {
        {"", "TXT,PNG,JPG", "Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg"},
        {"", "", "All Files|*.*"},
        {"", "mp3,doc,ttf,xyz,png,htm,avi,txt",
         "Files (*.mp3)|*.mp3|Documents (*.doc)|*.doc|Fonts (*.ttf)|*.ttf|Files (*.xyz)|*.xyz|"
         "Images (*.png)|*.png|Files (*.htm)|*.htm|Files (*.avi)|*.avi|Text Files (*.txt)|*.txt"},
        // A specific list alone: no group and no All Files entry.
        {"png", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFileExtensionFilterObj(c.specific, c.general).GetDialogFilter(), c.expected);

    TFileExtensionFilterObj translated("", "txt");
    translated.StrTextFiles = "Textdateien";
    translated.StrAllFiles = "Alle Dateien";
    translated.AllowAllExtensions = true;
    EXPECT_EQ(translated.GetDialogFilter(), "Textdateien (*.txt)|*.txt|Alle Dateien|*.*");
}

struct NameCase {
    const char* file;
    bool allowed;
};

void ExpectNames(const TFileNameFilterObj& AFilter, const std::vector<NameCase>& ACases)
{
    for (const auto& c : ACases)
        EXPECT_EQ(AFilter.IsAllowedName(c.file), c.allowed) << AFilter.FilterStr() << " on " << c.file;
}

TEST(TFileNameFilterObj, PlainAndWildcardPatterns)
{
    ExpectNames(TFileNameFilterObj("ab", false, false),
                {{"xaby.txt", true}, {"XABY.TXT", true}, {"/tmp/ab.d/x.txt", false}, {"x.ab", false}});
    ExpectNames(TFileNameFilterObj("ab", false, true), {{"xaby.txt", true}, {"xAby.txt", false}});
    ExpectNames(TFileNameFilterObj("a?", false, false),
                {{"ab.txt", true}, {"abc.txt", false}, {"aé.txt", true}, {"AB", true}});
    ExpectNames(TFileNameFilterObj("a?", false, true), {{"ab.txt", true}, {"AB.txt", false}});
    ExpectNames(TFileNameFilterObj("*ß*", false, false), {{"Straße.txt", true}, {"Strasse.txt", false}});
    ExpectNames(TFileNameFilterObj("äö", false, false), {{"xÄÖ.txt", true}});
    ExpectNames(TFileNameFilterObj("", false, true), {{"anything", true}, {".hidden", true}});
    ExpectNames(TFileNameFilterObj("*", false, false), {{".bashrc", true}});
}

TEST(TFileNameFilterObj, RegularExpressions)
{
    ExpectNames(TFileNameFilterObj("a|ab", true, false), {{"ab.txt", false}, {"a.txt", true}});
    ExpectNames(TFileNameFilterObj("a.*", true, false), {{"ab.txt", true}, {"ba.txt", false}});
    // Case-insensitive matching keeps the classes as typed: \d stays digits.
    ExpectNames(TFileNameFilterObj("img_\\d+", true, false),
                {{"IMG_0042.jpg", true}, {"img_12.png", true}, {"IMG_ABC.jpg", false}});
    ExpectNames(TFileNameFilterObj("\\w+", true, false), {{"Grüße.txt", true}, {"a b.txt", false}});
    ExpectNames(TFileNameFilterObj("img_\\d+", true, true), {{"IMG_0042.jpg", false}, {"img_0042.jpg", true}});
    ExpectNames(TFileNameFilterObj("grüße", true, false), {{"/home/u/GRÜSSE.txt", false}, {"GRÜẞE.txt", true}});
    ExpectNames(TFileNameFilterObj("..", true, true), {{"𝄞a.txt", true}, {"𝄞.txt", false}});
}

TEST(TFileNameFilterObj, InvalidExpressionActsAsPlainText)
{
    TFileNameFilterObj filter("a(b", true, false);
    EXPECT_FALSE(filter.FilterStrIsRegex());
    ExpectNames(filter, {{"xa(by.txt", true}, {"ab.txt", false}});
    TFileNameFilterObj wildcard("[x*", true, false);
    EXPECT_FALSE(wildcard.FilterStrIsRegex());
    ExpectNames(wildcard, {{"[xyz.txt", true}, {"x.txt", false}});
}

TEST(TFileNameFilterObj, SetFilterApplyFilterRevertAssign)
{
    TFileNameFilterObj filter("x", false, true);
    filter.ApplyFilter("y", true, false);
    EXPECT_TRUE(filter.FilterStrIsRegex());
    filter.Revert();
    EXPECT_EQ(filter.FilterStr(), "x");
    EXPECT_FALSE(filter.FilterStrIsRegex());
    EXPECT_FALSE(filter.FilterStrMatchCase());

    TFileNameFilterObj copy;
    EXPECT_TRUE(copy.AllowAllNames());
    copy.Assign(TFileNameFilterObj("\\d+", true, true));
    EXPECT_TRUE(copy.FilterStrIsRegex());
    EXPECT_FALSE(copy.AllowAllNames());
    ExpectNames(copy, {{"123.txt", true}, {"12a.txt", false}});
    copy.Revert(); // nothing was stored by Assign
    EXPECT_TRUE(copy.AllowAllNames());
    EXPECT_EQ(copy.FilterStr(), "");
}

TEST(TFileNameFilterObj, SettersKeepTheCompiledExpressionInStep)
{
    TFileNameFilterObj filter("ab+", false, false);
    ExpectNames(filter, {{"abbb.txt", false}, {"xab+.txt", true}});
    filter.SetFilterStrIsRegex(true);
    EXPECT_TRUE(filter.FilterStrIsRegex());
    ExpectNames(filter, {{"abbb.txt", true}, {"ABB.txt", true}});
    filter.SetFilterStrMatchCase(true);
    ExpectNames(filter, {{"abbb.txt", true}, {"ABB.txt", false}});
    filter.SetFilterStr("c\\d");
    ExpectNames(filter, {{"c1.txt", true}, {"c12.txt", false}});
    filter.SetFilterStr("(");
    EXPECT_FALSE(filter.FilterStrIsRegex());
    ExpectNames(filter, {{"a(.txt", true}});
    filter.SetFilterStr("");
    EXPECT_TRUE(filter.AllowAllNames());
    filter.SetAllowAllNames(false);
    ExpectNames(filter, {{"a.txt", true}});
}

} // namespace

namespace {

TEST(TFileExtensionFilterObj, AssignToItselfNormalisesAddedEntries)
{
    TFileExtensionFilterObj filter;
    filter.AddExtensions("txt;.md", ";", true);
    filter.Assign(filter);
    EXPECT_EQ(filter.SpecificExtensions(), (TStrArray{"TXT", "MD"}));
    EXPECT_TRUE(filter.IsAllowedExtension("MD", false));
}

} // namespace

// Names of ASCII only are tested byte by byte, and every name by the 8-bit
// expression; every answer must be the one of the code-point tests on the
// upper-cased name and of the wide expression, also for names with bytes
// that are no UTF-8 and for expressions that are not ASCII.
TEST(TFileNameFilterObj, AsciiNamesAnswerAsTheCodePointTests)
{
    std::vector<std::string> names = {"/a/report-2024.pdf",
                                      "/a/REPORT.txt",
                                      "/a/Rep.ort",
                                      "/a/img_1293.jpg",
                                      "/a/IMG_99.png",
                                      "/a/img_.jpg",
                                      "/a/straße.txt",
                                      "/a/STRASSE",
                                      "/a/ſun.doc",
                                      "/a/sun",
                                      "/a/.hidden",
                                      "/a/x.y.z",
                                      "/a/Grüße_19.jpg",
                                      "/a/k",
                                      "/a/K",
                                      "/a/\xE2\x84\xAA",
                                      "noslash.txt",
                                      "/a/img_1299",
                                      "/a/img_12\xff\x39.jpg",
                                      "/a/\xc3.txt",
                                      "/a/中文_42.txt",
                                      "/a/GRÜSSE_7",
                                      "/a/\xed\xa0\x80x",
                                      "/a/ımg_1299.jpg",
                                      "/a/ΑΒΓ_αβγ.txt",
                                      "/a/Привет_report",
                                      "a.b/c",
                                      "/a/b.c/d"};
    // Longer than the buffer the ASCII names are upper-cased in, with the
    // pattern at the very end, and the same beyond ASCII.
    names.push_back("/a/" + std::string(300, 'x') + "RePoRt.txt");
    names.push_back("/a/" + std::string(300, 'x') + "ü" + "report");
    struct TCase {
        const char* pattern;
        bool regex;
    };
    const TCase cases[] = {{"report", false},      {"REP", false},
                           {"αβγ", false},         {"ΑΒΓ_*", false},
                           {"xreport", false},     {"s", false},
                           {"ſ", false},           {"img_*9?", false},
                           {"*", false},           {"?un", false},
                           {"ſun", false},         {"K", false},
                           {"img_\\d+9\\d", true}, {"\\w+", true},
                           {"s.*", true},          {"k", true},
                           {"(?-i)rep.*", true},   {"x\\.y", true},
                           {"ſun", true},          {"grü*", false},
                           {"stra?e", false},      {"*\xE2\x84\xAA", false},
                           {".*", true},           {"(?s).*", true},
                           {"\\X*", true},         {"img_.*", true},
                           {"grü.*", true},        {"中文_\\d+", true},
                           {"[^x]*", true},        {"\xc3", false}};
    for (const TCase& c : cases) {
        for (const bool matchCase : {false, true}) {
            const TFileNameFilterObj filter(c.pattern, c.regex, matchCase);
            TRegExprW wide(TRegExprW::ToWide(c.pattern));
            wide.SetModifierI(!matchCase);
            ASSERT_TRUE(!c.regex || wide.Compile()) << c.pattern;
            // The second round after the filter's expression has searched
            // enough to run on the JIT, the reference still interpreted.
            for (int round = 0; round < 2; ++round)
                for (const std::string& path : names) {
                    if (round == 1 && &path == &names.front())
                        (void)filter.IsAllowedName(std::string(5000, 'x'));
                    const std::string name = GetFileNameOnly(path);
                    bool expected;
                    if (c.regex) {
                        const std::u16string w = TRegExprW::ToWide(name);
                        expected = wide.Exec(w) && static_cast<size_t>(wide.MatchLen(0)) == w.size();
                    } else if (std::string(c.pattern).find_first_of("*?") != std::string::npos) {
                        expected = matchCase ? MatchesWildcard(name, c.pattern, false)
                                             : MatchesWildcard(UTF8UpperCase(name), UTF8UpperCase(c.pattern), false);
                    } else {
                        expected = matchCase ? name.find(c.pattern) != std::string::npos
                                             : UTF8UpperCase(name).find(UTF8UpperCase(c.pattern)) != std::string::npos;
                    }
                    EXPECT_EQ(filter.IsAllowedName(path), expected)
                        << c.pattern << (c.regex ? " (regex)" : "") << (matchCase ? " (case)" : "") << " on " << path
                        << " in round " << round;
                }
        }
    }
}

// The bare name is found a word at a time from the end; delimiters and dots
// at every place within and across those words, and folders with dots or
// letters outside ASCII, must give GetFileNameOnly's name: a wildcard pattern
// of exactly its length matches, one character more does not.
TEST(TFileNameFilterObj, BareNameAtEveryPlaceOfTheWords)
{
    const std::string folders[] = {"", "/", "/a/", "d.ir/", "/ü/x/", "/very/long/folder.name/with/parts/"};
    const std::string extensions[] = {"", ".x", ".tar.gz", ".ñ"};
    for (const std::string& folder : folders)
        for (std::size_t length = 1; length <= 19; ++length)
            for (const std::string& extension : extensions) {
                std::string stem;
                for (std::size_t k = 0; k < length; ++k)
                    stem += static_cast<char>('a' + (k * 7 + length) % 26);
                const std::string path = folder + stem + extension;
                const std::string name = GetFileNameOnly(path);
                ASSERT_EQ(name.substr(0, stem.size()), stem) << path;
                const std::string exact = "?" + name.substr(1);
                EXPECT_TRUE(TFileNameFilterObj(exact).IsAllowedName(path)) << path;
                EXPECT_FALSE(TFileNameFilterObj(exact + "?").IsAllowedName(path)) << path;
                EXPECT_TRUE(TFileNameFilterObj(name.substr(length / 2), false, true).IsAllowedName(path)) << path;
            }
}

// A name is refused from its first characters, read after the last
// delimiter before the bare name is cut out, and a wildcard pattern of ASCII
// and "*" matches every name byte by byte. Every answer must be the one of
// the plain test: the bare name (GetFileNameOnly), upper-cased and matched
// character by character, or the wide expression. The names start with what
// the early refusal must not misjudge: characters outside ASCII that
// upper-case to ASCII (ſ, ı), dots where the bare name may end, no bare name
// at all, bytes that are no UTF-8, and delimiters at the end. A path of up
// to 128 bytes is taken apart in two masked loads, a longer one word by
// word: every name comes once more behind a long folder and a longer one,
// and at the lengths around 64 and 128.
TEST(TFileNameFilterObj, EarlyRefusalAnswersAsThePlainTest)
{
    const std::vector<std::string> names = {
        "/p/DSC01234.JPG", "/p/dsc0.jpg",      "/p/dsc.0jpg",     "/p/ds.c0.x",        "/p/DSC0",
        "/p/DSC",          "/p/ſsc01.jpg",     "dſc0x",           "/p/dsc0ſ.txt",      "/p/ıMG_2024.jpg",
        "/p/IMG_2024_1",   "/p/img.2024",      "/p/.dsc0",        "/p/",               "",
        "/p/..",           "/p/d\xffsc0.jpg",  "\xff" "dsc0",     "/p/Отчёт_2024.pdf", "/p/отчёт_2024",
        "/p/Фото 12",      "/p/Ñandú 7.png",   "/p/ñandú_2024",   "/p/Grüße 2024",     "/p/2024",
        "/p/x2024y.tar.gz", "/Отчёт/dsc0.x",   "/p/Dsc0\xc3\xa9", "/p/ä2024",          "d.ir/dsc0",
        "/p/K.txt",        "/p/\xE2\x84\xAA" "elvin", "/p/kelvin", "/p/ſ",             "/p/s"};
    std::vector<std::string> paths = names;
    for (const size_t folder : {70u, 140u})
        for (const std::string& name : names)
            paths.push_back("/" + std::string(folder, 'f') + "/" + name);
    for (const size_t length : {62u, 63u, 64u, 65u, 66u, 126u, 127u, 128u, 129u, 130u})
        for (const std::string& tail :
             {std::string("/dsc0_2024.jpg"), std::string("/Фото 2024.x"), std::string("/ds.c0")})
            paths.push_back("/" + std::string(length - tail.size() - 1, 'q') + tail);
    struct TCase {
        const char* pattern;
        bool regex;
    };
    const TCase cases[] = {{"dsc0*", false},   {"DSC?*", false},       {"ds.c*", false},     {"*2024*", false},
                           {"*2024", false},   {"2024*", false},       {"ſsc*", false},      {"SSC*", false},
                           {"img_*", false},   {"IMG*", false},        {"отчёт*", false},    {"ÑANDÚ*", false},
                           {"*s*", false},     {"*i*", false},         {"*K*", false},       {"k*", false},
                           {"*.*", false},     {".*", false},          {"*", false},         {"d\xff*", false},
                           // Several stars, a "?" before or between them.
                           {"?a*", false},     {"*sc0*", false},       {"d*0*2?*", false},   {"*_*_*", false},
                           {"??*??", false},   {"*0?4", false},
                           {"(img|dsc)\\w*\\d+", true}, {"[a-zа-я]+[ _]\\d+", true}, {"отчёт.*", true},
                           {"s.*", true},      {"k.*", true},          {"\\.?dsc0", true},   {"x*", true}};
    for (const TCase& c : cases) {
        for (const bool matchCase : {false, true}) {
            const TFileNameFilterObj filter(c.pattern, c.regex, matchCase);
            TRegExprW wide(TRegExprW::ToWide(c.pattern));
            wide.SetModifierI(!matchCase);
            ASSERT_TRUE(!c.regex || wide.Compile()) << c.pattern;
            // Rounds enough for an expression to go over to the JIT.
            for (int round = 0; round < 4; ++round) {
                for (const std::string& path : paths) {
                    const std::string name = GetFileNameOnly(path);
                    bool expected;
                    if (c.regex) {
                        const std::u16string w = TRegExprW::ToWide(name);
                        expected = wide.Exec(w) && static_cast<size_t>(wide.MatchLen(0)) == w.size();
                    } else {
                        expected = matchCase
                            ? MatchesWildcard(name, c.pattern, false)
                            : MatchesWildcard(UTF8UpperCase(name), UTF8UpperCase(c.pattern), false);
                    }
                    EXPECT_EQ(filter.IsAllowedName(path), expected)
                        << c.pattern << (c.regex ? " (regex)" : "") << (matchCase ? " (case)" : "") << " on " << path;
                }
            }
        }
    }
}

// A wildcard pattern of characters and "?" before trailing stars is decided
// from the first bytes after the last delimiter, read in one word. Every
// answer must be the plain test's (GetFileNameOnly's name, upper-cased and
// matched character by character): for names shorter than the pattern's
// head, with a dot where the head takes one (the bare name may end there),
// with a character outside ASCII or a byte that is no UTF-8 at each place of
// the head, characters that upper-case to ASCII (ſ, ı), heads of 8 bytes (one
// word) and 9 (more), behind folders and before extensions, and with the
// path right after and right before a page that may not be touched, with
// the vector paths and without. Patterns of other forms and an expression
// run over the same placed paths.
TEST(TFileNameFilterObj, HeadPatternsAnswerAsThePlainTestAtPageEdges)
{
    tktest::TGuardedText guard;
    ASSERT_TRUE(guard.Ready());
    const std::vector<std::string> bareNames = {
        "",         "d",          "ds",         "dsc",       "dsc0",         "DSC0",         "dsc01234",
        "Dsc0x",    "dsc.0",      "ds.c0",      "d.sc0x",    "\xC5\xBFsc0", "d\xC5\xBF" "c0", "dsc\xff",
        "\xff" "dsc0", "Фото 12", "ab.cd",     "aB.c",      "a.c",          "abc",          "xa",
        "xA",       "éa",         "aé",         "sun",       "SUN",          "ſun",          "ıa",
        "12345678", "123456789",  "1234567x9",  "12345678é", "........",     "\xE2\x84\xAA", "kx",
        ".hidden",  "..",         "a",          "中a",       "s",            "\xC3",         "a\xC3\xA9x"};
    std::vector<std::string> paths;
    for (const std::string& name : bareNames)
        for (const std::string& path :
             {name, name + ".txt", "/f/" + name, "/f.d/" + name + ".x.y", "d/" + name + ".é", name + ".",
              "/" + std::string(70, 'f') + "/" + name + ".jpg"})
            paths.push_back(path);
    const char* const patterns[] = {"dsc0*",  "DSC0**",     "?a*",       "?*",          "*",         "s*",
                                    "ab.c*",  "a?c*",       "?.?*",      "12345678*",   "123456789*", "????????*",
                                    "ſun*",   "ıA*",        "K*",        "..*",         "x*",         "d*0*",
                                    "*a",     "?"};
    const int places[] = {0, 1, 7, 31, 63, -1, -2, -8, -33};
    for (const bool portable : {false, true}) {
        ForcePortableCpuPaths(portable);
        for (const char* pattern : patterns)
            for (const bool matchCase : {false, true}) {
                const TFileNameFilterObj filter(pattern, false, matchCase);
                for (const std::string& path : paths) {
                    const std::string name = GetFileNameOnly(path);
                    const bool expected = matchCase
                        ? MatchesWildcard(name, pattern, false)
                        : MatchesWildcard(UTF8UpperCase(name), UTF8UpperCase(pattern), false);
                    for (const int place : places)
                        EXPECT_EQ(filter.IsAllowedName(guard.Place(path, place)), expected)
                            << pattern << (matchCase ? " (case)" : "") << " on " << path << " at " << place
                            << (portable ? ", portable" : "");
                }
            }
        // The bare name cut out at the page edges is the one an expression sees.
        const TFileNameFilterObj any("(?s).*", true, false);
        for (const std::string& path : paths)
            for (const int place : places)
                EXPECT_EQ(any.IsAllowedName(guard.Place(path, place)), IsValidUTF8(GetFileNameOnly(path)))
                    << path << " at " << place << (portable ? ", portable" : "");
    }
    ForcePortableCpuPaths(false);
}
