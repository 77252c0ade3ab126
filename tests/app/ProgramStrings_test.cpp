#include "ProgramStrings.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorSettingsObject.h"
#include "SprConsts.h"
#include "TranslationChecks.h"
#include "Translations.h"
#include "ZebProgObj.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace translationchecks;

using TFiller = void (*)(int32_t);

// What each language's filler sets, written down apart from the fillers.
struct TExpectedLanguage {
    int32_t language;
    const char* code; // for test names
    TFiller filler;
    const char* ids;
    const char* text0;
    const char* host; // the maker's host that text 82 links to
};

constexpr const char* kAll = "0, 27-105";
constexpr const char* kWithout34And69 = "0, 27-33, 35-68, 70-105";

const TExpectedLanguage kExpected[] = {
    {1, "DE", SetProgramStringsDE, kAll, "Tinkola", "de.vendaromedia.example"},
    {2, "DA", SetProgramStringsDA, kWithout34And69, "Tinkola", "www.vendaromedia.example"},
    {3, "PTBR", SetProgramStringsPTBR, kWithout34And69, "Tinkora", "www.vendaromedia.example"},
    {4, "ES", SetProgramStringsES, kAll, "Tinkora", "es.vendaromedia.example"},
    {5, "ZHSIMP", SetProgramStringsZHSIMP, kWithout34And69, "汀可拉", "www.vendaromedia.example"},
    {6, "FR", SetProgramStringsFR, kAll, "Tinkola", "fr.vendaromedia.example"},
    {7, "RU", SetProgramStringsRU, kWithout34And69, "Тинкорка", "www.vendaromedia.example"},
    {8, "NL", SetProgramStringsNL, kWithout34And69, "Tinkor", "www.vendaromedia.example"},
    {9, "IT", SetProgramStringsIT, kWithout34And69, "Tinkola", "www.vendaromedia.example"},
    {10, "JA", SetProgramStringsJA, kWithout34And69, "ティンコラ", "www.vendaromedia.example"},
    {12, "PL", SetProgramStringsPL, kWithout34And69, "Tinkora", "www.vendaromedia.example"},
    {13, "AR", SetProgramStringsAR, kAll, "Tinkola برنامج", "www.vendaromedia.example"},
};

// The product's name where a text uses a declined form instead of text 0.
struct TDeclinedName {
    int32_t language;
    int32_t n;
    const char* name;
};

const TDeclinedName kDeclinedNames[] = {
    {12, 63, "Tinkorę"}, {12, 65, "Tinkorę"}, {12, 75, "tinkory"}, {7, 75, "тинкорки"}, {4, 63, "tinkora"},
};

const char* const kNeutral[] = {"HEX", "RGB", "RGB %", "CMYK", "CMY", "HSV", "TColor", "XYZ", "xyz",
                                "Yxy", "H",   "R",     "G",    "B",   "C",   "M",      "Y",   "K",
                                "S",   "V",   "T",     "X",    "Z",   "x",   "y",      "z"};

// Every language number the table can be filled for, unknown ones included.
const int32_t kAllLanguages[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99, -1};

// Names a language in test output instead of dumping its bytes.
void PrintTo(const TExpectedLanguage& ALanguage, std::ostream* AOut) { *AOut << ALanguage.code; }

std::string Text(int32_t An) { return LanguageStrings[kProgramStringBase + An]; }

// The program texts 0..84 as the table holds them now.
std::vector<std::string> ProgramTexts()
{
    std::vector<std::string> texts;
    for (int32_t n = 0; n < kProgramStringCount; ++n)
        texts.push_back(Text(n));
    return texts;
}

// The whole table, library entries included.
std::vector<std::string> WholeTable()
{
    std::vector<std::string> texts;
    for (int32_t id = 0; id < LanguageStrings.Length(); ++id)
        texts.push_back(LanguageStrings[id]);
    return texts;
}

// The table as the program fills it: translations registered, hook installed.
class ProgramStringsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterTranslations();
        InstallProgramStringsHook();
    }
    void TearDown() override { SetLanguage(0); }

    static const std::vector<std::string>& English()
    {
        static const std::vector<std::string> english = [] {
            SetLanguage(0);
            return ProgramTexts();
        }();
        return english;
    }
};

TEST_F(ProgramStringsTest, HookIsTheProgramTextsLoader)
{
    ASSERT_TRUE(ProgramStringsHook);
    LanguageStrings.SetLength(kLibraryStringCount);
    ProgramStringsHook(0);
    EXPECT_EQ(LanguageStrings.Length(), kProgramStringTableLength);
    EXPECT_EQ(Text(0), "Tinkola");
}

// The program object's captions by text number read the same entries.
TEST_F(ProgramStringsTest, ProgramObjectFindsEveryTextByItsNumber)
{
    SetLanguage(13);
    for (int32_t n = 0; n < kProgramStringCount; ++n)
        EXPECT_EQ(LanguageStrings[TZebProgObj::ProgCaptionID(n)], Text(n)) << "text " << n;
}

// After every fill: the whole table, none of the program texts empty, 1..26 neutral,
// one "<X>" in text 47, the language's product name.
TEST_F(ProgramStringsTest, EveryFillHoldsAllProgramTexts)
{
    for (int32_t language : kAllLanguages) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        SetLanguage(language);
        ASSERT_EQ(LanguageStrings.Length(), kProgramStringTableLength);
        for (int32_t id = kProgramStringBase; id < kProgramStringTableLength; ++id)
            EXPECT_FALSE(LanguageStrings[id].empty()) << "entry " << id;
        for (int32_t n = 1; n <= 26; ++n)
            EXPECT_EQ(Text(n), kNeutral[n - 1]) << "text " << n;
        EXPECT_EQ(CountOf(Text(47), "<X>"), 1u) << Text(47);
        const char* text0 = "Tinkola";
        for (const TExpectedLanguage& e : kExpected)
            if (e.language == language)
                text0 = e.text0;
        EXPECT_EQ(Text(0), text0);
    }
}

TEST_F(ProgramStringsTest, LanguagesWithoutTranslationShowEnglish)
{
    const std::vector<std::string>& english = English();
    EXPECT_EQ(english[34], "Create Random Color");
    EXPECT_EQ(english[69], "Used Color Model in the Color List");
    for (int32_t language : {11, 99, -1, 14}) {
        SetLanguage(1);
        SetLanguage(language);
        EXPECT_EQ(ProgramTexts(), english) << "language " << language;
    }
}

// A switch leaves the whole table as a fill of the new language from nothing
// would: no text of the language before survives.
TEST_F(ProgramStringsTest, SwitchLeavesNothingOfTheLanguageBefore)
{
    std::map<int32_t, std::vector<std::string>> fresh;
    for (int32_t language : kAllLanguages) {
        LanguageStrings.SetLength(0);
        SetLanguage(language);
        fresh[language] = WholeTable();
    }
    for (int32_t from : kAllLanguages)
        for (int32_t to : kAllLanguages) {
            SetLanguage(from);
            SetLanguage(to);
            EXPECT_EQ(WholeTable(), fresh[to]) << from << " -> " << to;
        }
}

TEST_F(ProgramStringsTest, GermanThenDanishThenEnglishLeavesNoGerman)
{
    const std::vector<std::string>& english = English();
    SetLanguage(1);
    const std::vector<std::string> german = ProgramTexts();
    SetLanguage(2);
    for (int32_t n = 0; n < kProgramStringCount; ++n) {
        if (german[n] != english[n]) {
            EXPECT_NE(Text(n), german[n]) << "text " << n << " still German in Danish";
        }
    }
    SetLanguage(0);
    for (int32_t n = 0; n < kProgramStringCount; ++n) {
        if (german[n] != english[n]) {
            EXPECT_NE(Text(n), german[n]) << "text " << n << " still German in English";
        }
    }
    EXPECT_EQ(ProgramTexts(), english);
}

class ProgramTextsByLanguage : public ProgramStringsTest, public testing::WithParamInterface<TExpectedLanguage> { };

// With every entry set to a sentinel, the filler changes exactly base + n for
// the language's ids, whatever the base.
TEST_P(ProgramTextsByLanguage, FillerWritesExactlyItsTexts)
{
    const std::string sentinel = "\x01sentinel";
    for (int32_t base : {kProgramStringBase, 1000}) {
        LanguageStrings.SetLength(base + kProgramStringCount + 20);
        for (int32_t id = 0; id < LanguageStrings.Length(); ++id)
            LanguageStrings.Set(id, sentinel);
        GetParam().filler(base);
        std::set<int32_t> written;
        for (int32_t id = 0; id < LanguageStrings.Length(); ++id)
            if (LanguageStrings[id] != sentinel) {
                written.insert(id - base);
                EXPECT_FALSE(LanguageStrings[id].empty()) << "entry " << id;
            }
        EXPECT_EQ(written, ParseIds(GetParam().ids)) << "base " << base;
    }
}

// Texts keep the English frame: placeholders and markup, the closing colon of
// 79; 34 and 69 stay English exactly where the language has no text for them;
// a translated text equals its English one only where the glossary says so.
TEST_P(ProgramTextsByLanguage, TextsKeepTheEnglishFrame)
{
    const std::vector<std::string>& english = English();
    const std::set<int32_t> ids = ParseIds(GetParam().ids);
    const TGlossary glossary = ReadGlossary(TK_GLOSSARY_DIR, GetParam().language, "Program texts same as English:");
    ASSERT_TRUE(glossary.found);
    SetLanguage(GetParam().language);
    std::set<int32_t> sameAsEnglish;
    for (int32_t n = 27; n < kProgramStringCount; ++n) {
        SCOPED_TRACE(testing::Message() << "text " << n);
        const std::string text = Text(n);
        if (!ids.contains(n)) {
            EXPECT_EQ(text, english[n]);
            continue;
        }
        if (text == english[n])
            sameAsEnglish.insert(n);
        ASSERT_NO_FATAL_FAILURE(ExpectPlainUTF8(text, false));
        EXPECT_EQ(SortedMarkers(text, TLinks::TagsOnly), SortedMarkers(english[n], TLinks::TagsOnly));
        EXPECT_EQ(text.ends_with(":"), english[n].ends_with(":"));
        EXPECT_FALSE(text.front() == ' ' || text.back() == ' ') << "edge blank";
        const auto term = glossary.terms.find(english[n]);
        if (term != glossary.terms.end()) {
            EXPECT_EQ(text, term->second) << "glossary term";
        }
    }
    EXPECT_EQ(sameAsEnglish, glossary.sameAsEnglish) << "\"Program texts same as English\" in the glossary";
}

// The product's name: text 0 of the language, declined where the grammar asks;
// the picking instructions quote the button's caption.
TEST_P(ProgramTextsByLanguage, TextsNameTheProductInTheLanguagesForm)
{
    SetLanguage(GetParam().language);
    for (int32_t n : {63, 65, 75, 81}) {
        std::string name = GetParam().text0;
        for (const TDeclinedName& d : kDeclinedNames)
            if (d.language == GetParam().language && d.n == n)
                name = d.name;
        if (n != 75)
            name = "\"" + name + "\"";
        EXPECT_NE(Text(n).find(name), std::string::npos) << "text " << n << ": " << Text(n);
    }
}

// The copy buttons' hint sends the user to the settings page by the captions
// the settings window shows for it in the same language.
TEST_P(ProgramTextsByLanguage, SettingsPathUsesTheWindowsCaptions)
{
    SetLanguage(GetParam().language);
    const std::string path = "\"" + LanguageStrings[11] + " > " + LanguageStrings[465] + "\"";
    EXPECT_NE(Text(62).find(path), std::string::npos) << Text(62) << " lacks " << path;
}

// Text 80 names the maker; text 82 holds exactly one link, to the maker's site
// for the language (the host the program object's links use too).
TEST_P(ProgramTextsByLanguage, DescriptionNamesTheMakerAndLinksItsSite)
{
    SetLanguage(GetParam().language);
    EXPECT_NE(Text(80).find("Vendaro Media"), std::string::npos) << Text(80);
    const std::string host = GetParam().host;
    EXPECT_EQ(MakerWebHost(GetParam().language), host);
    const std::string link = "<a=" + host + "/tinkola>" + host + "/tinkola</a>";
    EXPECT_EQ(CountOf(Text(82), link), 1u) << Text(82);
    EXPECT_EQ(CountOf(Text(82), "<a="), 1u);
    EXPECT_EQ(CountOf(Text(82), "</a>"), 1u);
}

// The Online menu finds a lexicon page by comparing captions; two entries with
// the same text in one language would open the wrong page.
TEST_P(ProgramTextsByLanguage, LexiconCaptionsAreDistinct)
{
    SetLanguage(GetParam().language);
    std::vector<std::string> lexicon = {LanguageStrings[524], LanguageStrings[557], "TColor"};
    for (int32_t n : {37, 38, 39, 40, 41, 44, 45, 48, 49, 50, 51, 52, 54, 55, 56, 57})
        lexicon.push_back(Text(n));
    for (const char* model : {"CMY", "CMYK", "HSV", "RGB"})
        lexicon.push_back(StringReplaceAll(Text(47), "<X>", model));
    const std::set<std::string> distinct(lexicon.begin(), lexicon.end());
    EXPECT_EQ(distinct.size(), lexicon.size());
}

INSTANTIATE_TEST_SUITE_P(ProgramTexts, ProgramTextsByLanguage, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<TExpectedLanguage>& info) { return info.param.code; });

TEST(ProgramStringsDeclarations, ExpectedIdSetsMatchTheirCounts)
{
    size_t languagesWithAll = 0;
    for (const TExpectedLanguage& e : kExpected) {
        const size_t count = ParseIds(e.ids).size();
        EXPECT_TRUE(count == 80 || count == 78) << e.code;
        languagesWithAll += count == 80 ? 1 : 0;
    }
    EXPECT_EQ(languagesWithAll, 4u);
}

} // namespace
