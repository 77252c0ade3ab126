/*
 * Checks each language's overlay of the shared LanguageStrings table against expectations written
 * out by hand. These cover which ids it writes, the order of its rows, which markers and blanks
 * each text keeps from English, and which sample words and glossary entries it must match.
 * OverlayTest runs once per entry of Translations(): it reads the rows through rows() and applies
 * them through overlay() or through RegisterTranslations and SetLanguage. The table is global
 * state, so every fixture switches back to English in TearDown, and EnglishTexts captures English
 * once and then restores whatever it found.
 */
#include "Translations.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "SprConsts.h"
#include "TranslationChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

// Names a language in test output instead of dumping its bytes.
void PrintTo(const TTranslation& ATranslation, std::ostream* AOut) { *AOut << ATranslation.name; }

namespace {

using namespace translationchecks;

// What each overlay must set, written down independently of the tables.
struct TExpectedOverlay {
    int32_t language;
    // The ids the overlay writes, in ParseIds syntax, such as "1-3, 7".
    const char* ranges;
    // The number of ids in ranges; highest is the largest of them. AddUpToTheDocumentedCounts
    // derives both from the ranges, so a mistyped range fails there first.
    int32_t count;
    int32_t highest;
    // The sample rows: ids 3, 7, 11 and 12.
    const char* warning;
    const char* error;
    const char* settings;
    const char* languageWord;
};

// Shared by languages 3 and 8, whose kExpected entries both give count 648 and highest 734.
constexpr const char* kPortugueseDutchIds =
    "1-16, 18-37, 39-56, 58-62, 64-67, 70-79, 84-100, 102-109, 111, 113-116, 118-157, 159-166, 168-201, "
    "205-211, 214, 217-239, 242-250, 252-257, 261-268, 270-276, 278, 280, 282-283, 285-294, 297-306, "
    "308-352, 365-367, 371-384, 387-409, 411, 421-447, 449-458, 460-590, 593-597, 599, 601, 610-617, "
    "619-663, 666-715, 717, 719-720, 724-734";

// Shared by languages 5 and 7; its last range, 789-790, makes their highest 790.
constexpr const char* kChineseRussianIds =
    "1-16, 18-37, 39-56, 58-62, 64-80, 82, 84-109, 111-157, 159-166, 168-201, 205-212, 214, 217-239, "
    "242-250, 252-257, 261-268, 270-283, 285-306, 308-352, 360-384, 387-411, 421-447, 449-458, 460-590, "
    "593-597, 599-617, 619-734, 789-790";

// One entry per overlay, in language order. Language 11 has no entry, and the checks for languages
// without an overlay rely on that.
const TExpectedOverlay kExpected[] = {
    {1, "1-250, 252-352, 360-411, 421-447, 449-734, 789-798", 726, 798, "Warnung", "Fehler", "Einstellungen",
     "Sprache"},
    {2,
     "1-12, 14-16, 19-26, 28-37, 39-41, 43-56, 58, 60, 64-67, 70-72, 74-77, 79, 86-92, 95-100, 102-105, "
     "118-121, 123-153, 157, 159, 161-162, 164, 168-171, 173-175, 177-192, 195-199, 201, 205, 207-211, "
     "214, 217-226, 239, 245-247, 249-250, 261-262, 264-267, 270-276, 278, 280, 282-283, 286-290, "
     "293-294, 297-302, 304-306, 308-313, 315-331, 334-337, 339-352, 365-367, 371-379, 394-409, 421-424, "
     "426-429, 433-446, 450-458, 465-472, 474-486, 488-490, 493-542, 544-547, 549-550, 553-555, 565-577, "
     "579-581, 586-590, 593-594, 599, 610-617, 619-620, 626-628, 633-651, 654-663, 666-681, 683-715, 717, "
     "719-720, 724-734",
     518, 734, "Advarsel", "Fejl", "Indstillinger", "Sprog"},
    {3, kPortugueseDutchIds, 648, 734, "Aviso", "Erro", "Configurações", "Linguagem"},
    {4,
     "1-37, 39-62, 64-100, 102-250, 252-259, 261-283, 285-352, 360-385, 387-411, 421-447, 449-590, "
     "593-734, 789-798",
     718, 798, "Advertencia", "Error", "Configuración", "Idioma"},
    {5, kChineseRussianIds, 688, 790, "警告", "错误", "设置", "语言"},
    {6,
     "1-37, 39-62, 64-100, 102-228, 231-250, 252-259, 261-283, 285-352, 360-385, 387-411, 421-447, "
     "449-590, 593-734, 789-798",
     716, 798, "Avertissement", "Erreur", "Paramètres", "Langue"},
    {7, kChineseRussianIds, 688, 790, "Предупреждение", "Ошибка", "Параметры", "Язык"},
    {8, kPortugueseDutchIds, 648, 734, "Waarschuwing", "Fout", "Instellingen", "Taal"},
    {9,
     "1-16, 18-37, 39-56, 58-62, 64-67, 70-72, 74-79, 84-100, 102-109, 111, 113-116, 118-157, 159-166, "
     "168-201, 205-211, 214, 217-226, 229-239, 242-250, 254-255, 261-268, 270-276, 278, 280, 282-283, "
     "286-294, 297-306, 308-313, 315-352, 365-367, 371-384, 387-409, 411, 421-447, 449-458, 465-490, "
     "493-542, 544-562, 564-590, 593-597, 599, 601, 610-617, 619-620, 626-629, 631-661, 663, 666-715, "
     "717, 719-720, 724-734",
     623, 734, "Attenzione", "Errore", "Impostazioni", "Lingua"},
    {10,
     "1-16, 18-37, 39-56, 58-62, 64-67, 70-79, 84-109, 111-116, 118-157, 159-166, 168-201, 205-211, 214, "
     "217-239, 242-250, 252-257, 261-268, 270-276, 278, 280, 282-283, 285-294, 297-306, 308-352, 365-384, "
     "387-409, 411, 421-447, 449-458, 460-590, 593-597, 599-617, 619-734",
     669, 734, "警告", "エラー", "設定", "言語"},
    {12,
     "1-37, 39-56, 58-80, 82, 84-109, 111-157, 159-166, 168-201, 204-212, 214, 217-239, 242-250, 252-257, "
     "261-283, 285-352, 360-384, 387-411, 421-447, 449-458, 460-590, 593-597, 599-617, 619-734, 789-792",
     695, 792, "Ostrzeżenie", "Błąd", "Ustawienia", "Język"},
    {13, "1-352, 360-385, 387-411, 421-447, 449-734, 789-798", 726, 798, "تحذير", "خطأ", "الإعدادات", "اللغة"},
};

// Every id that English defines: 352 + 52 + 27 + 286 + 10 = 727. Ids 353-359, 412-420 and 448 are
// absent.
constexpr const char* kEnglishIds = "1-352, 360-411, 421-447, 449-734, 789-798";

// Ids that an overlay writes twice on purpose: the first text, then the one that stays.
struct TDoubleRow {
    int32_t language;
    int32_t id;
    // first is the earlier row's text and later is the text the table keeps, since both FinalTexts
    // and the overlay keep the last write.
    const char* first;
    const char* later;
};

// Listed in row order within each language, because RowsAscendAndRepeatOnlyTheKnownIds compares
// repeats position by position. Language 4 repeats 601 with the same text, so equal texts still
// count as a double row.
const TDoubleRow kDoubleRows[] = {
    {2, 198, "Størrelse", "Str."},
    {4, 601, "Acciones", "Acciones"},
};

const TExpectedOverlay& ExpectedFor(int32_t ALanguage)
{
    for (const TExpectedOverlay& e : kExpected)
        if (e.language == ALanguage)
            return e;
    // An overlay that Translations() lists but kExpected lacks makes its tests fail here instead
    // of being checked against some other language's row.
    throw std::out_of_range("no expected overlay");
}

// The English text of every id, as SetLanguage(0) leaves the table. Whatever
// the table held before is put back, so a test may ask for these at any point.
const std::map<int32_t, std::string>& EnglishTexts()
{
    // Runs once, on the first call: it saves every entry, switches to English, copies the 727
    // English ids, then writes back the saved length and texts.
    static const std::map<int32_t, std::string> texts = [] {
        std::vector<std::string> saved;
        for (int32_t id = 0; id < LanguageStrings.Length(); ++id)
            saved.push_back(LanguageStrings[id]);
        SetLanguage(0);
        std::map<int32_t, std::string> all;
        for (int32_t id : ParseIds(kEnglishIds))
            all[id] = LanguageStrings[id];
        LanguageStrings.SetLength(static_cast<int32_t>(saved.size()));
        for (size_t id = 0; id < saved.size(); ++id)
            LanguageStrings.Set(static_cast<int32_t>(id), saved[id]);
        return all;
    }();
    return texts;
}

// The text each id has once the overlay has run: the last row for that id.
std::map<int32_t, std::string> FinalTexts(TTranslationRows ARows)
{
    std::map<int32_t, std::string> texts;
    // Later rows overwrite earlier ones: for language 2, id 198 ends as "Str.", not "Størrelse".
    for (const TTranslationRow& row : ARows)
        texts[row.id] = row.text;
    return texts;
}

// "  Save" gives "  "; an all-blank text comes back whole, because find_first_not_of gives npos.
std::string LeadingBlanks(const std::string& AText) { return AText.substr(0, AText.find_first_not_of(' ')); }

std::string TrailingBlanks(const std::string& AText)
{
    const size_t last = AText.find_last_not_of(' ');
    // An empty or all-blank text comes back whole, so it only matches an equally blank English
    // text.
    return last == std::string::npos ? AText : AText.substr(last + 1);
}

std::string WithoutBlanks(const std::string& AText)
{
    const size_t first = AText.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // "  Save: " gives "Save:"; an all-blank text gives empty, which TextsKeepTheEnglishFrame
    // treats as a missing translation.
    return AText.substr(first, AText.find_last_not_of(' ') - first + 1);
}

// The expected id sets themselves: a slip in a range would weaken every other check.
TEST(TranslationRanges, AddUpToTheDocumentedCounts)
{
    const std::set<int32_t> english = ParseIds(kEnglishIds);
    ASSERT_EQ(english.size(), 727u);
    std::map<int32_t, int> setBy;
    size_t total = 0;
    for (const TExpectedOverlay& e : kExpected) {
        const std::set<int32_t> ids = ParseIds(e.ranges);
        EXPECT_EQ(ids.size(), static_cast<size_t>(e.count)) << e.language;
        EXPECT_EQ(*ids.rbegin(), e.highest) << e.language;
        // An overlay id outside English would have no English text to compare with in the later
        // tests.
        EXPECT_TRUE(std::includes(english.begin(), english.end(), ids.begin(), ids.end())) << e.language;
        total += ids.size();
        for (int32_t id : ids)
            ++setBy[id];
    }
    // 726 + 518 + 648 + 718 + 688 + 716 + 688 + 648 + 623 + 669 + 695 + 726 = 8063, the sum of the
    // count fields, here checked again through the parsed sets.
    EXPECT_EQ(total, 8063u);
    EXPECT_EQ(setBy.size(), english.size()) << "every English id is translated somewhere";
    // There are twelve overlays, so this counts the ids that every language translates: 517 of the
    // 727.
    EXPECT_EQ(std::count_if(setBy.begin(), setBy.end(), [](const auto& p) { return p.second == 12; }), 517);
}

TEST(TranslationRanges, OneOverlayPerTranslatedLanguage)
{
    std::vector<int32_t> languages;
    for (const TTranslation& t : Translations())
        languages.push_back(t.language);
    // The vector comparison also fixes the order: overlays ascend by language, and 11 is missing.
    EXPECT_EQ(languages, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}));
}

class OverlayTest : public testing::TestWithParam<TTranslation> {
protected:
    // The overlays write into the shared table; switching back to English keeps one parameter's
    // texts from reaching the next test.
    void TearDown() override { SetLanguage(0); }

    const TExpectedOverlay& Expected() const { return ExpectedFor(GetParam().language); }
    TTranslationRows Rows() const { return GetParam().rows(); }
};

// With every entry set to a sentinel, the entries the overlay changed are exactly its ids.
TEST_P(OverlayTest, WritesExactlyItsIds)
{
    // The leading control byte means no text that passes TextsKeepTheEnglishFrame can equal the
    // sentinel.
    const std::string sentinel = "\x01sentinel";
    // The table gets its full library length before the overlay runs; the overlay must write in
    // place, and the length assertion after it checks that it did not resize the table.
    LanguageStrings.SetLength(kLibraryStringCount);
    for (int32_t id = 0; id < kLibraryStringCount; ++id)
        LanguageStrings.Set(id, sentinel);
    GetParam().overlay();
    ASSERT_EQ(LanguageStrings.Length(), kLibraryStringCount);
    std::set<int32_t> written;
    // Id 0 is scanned too; every range starts at 1, so an overlay that touches id 0 makes written
    // differ.
    for (int32_t id = 0; id < kLibraryStringCount; ++id)
        if (LanguageStrings[id] != sentinel)
            written.insert(id);
    EXPECT_EQ(written, ParseIds(Expected().ranges));
    EXPECT_EQ(written.size(), static_cast<size_t>(Expected().count));
}

// Rows ascend by id; only the known double rows repeat one, first text then the one that stays.
TEST_P(OverlayTest, RowsAscendAndRepeatOnlyTheKnownIds)
{
    std::vector<TDoubleRow> repeats;
    const TTranslationRows rows = Rows();
    // Only neighbouring rows are compared: a repeated id must follow directly, and every other
    // step must rise, so an id repeated far apart fails as a descent.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].id == rows[i - 1].id)
            repeats.push_back({GetParam().language, rows[i].id, rows[i - 1].text, rows[i].text});
        else
            EXPECT_GT(rows[i].id, rows[i - 1].id) << "row " << i;
    }
    std::vector<TDoubleRow> expected;
    for (const TDoubleRow& d : kDoubleRows)
        if (d.language == GetParam().language)
            expected.push_back(d);
    ASSERT_EQ(repeats.size(), expected.size());
    for (size_t i = 0; i < repeats.size(); ++i) {
        EXPECT_EQ(repeats[i].id, expected[i].id);
        // EXPECT_STREQ compares the characters, not the pointers, which come from different
        // tables.
        EXPECT_STREQ(repeats[i].first, expected[i].first);
        EXPECT_STREQ(repeats[i].later, expected[i].later);
    }
}

// Every text is well-formed, non-empty UTF-8 and keeps what callers look for in the English text.
TEST_P(OverlayTest, TextsKeepTheEnglishFrame)
{
    const auto& english = EnglishTexts();
    for (const TTranslationRow& row : Rows()) {
        SCOPED_TRACE(testing::Message() << "id " << row.id);
        const std::string text = row.text;
        // An id that English lacks ends the test here, because at() below would throw.
        ASSERT_TRUE(english.contains(row.id));
        const std::string& en = english.at(row.id);
        EXPECT_FALSE(WithoutBlanks(text).empty());
        ASSERT_NO_FATAL_FAILURE(ExpectPlainUTF8(text, true));
        // Whole keeps each link with its address and caption, so a translation may move a link but
        // must keep the caption exactly as in English.
        EXPECT_EQ(SortedMarkers(text, TLinks::Whole), SortedMarkers(en, TLinks::Whole));
        EXPECT_EQ(CountOf(text, "\r\n"), CountOf(en, "\r\n"));
        // Together with the check above, every LF must sit in a CR LF pair, and the number of
        // pairs must match English.
        EXPECT_EQ(CountOf(text, "\n"), CountOf(text, "\r\n")) << "a line break other than CR LF";
        EXPECT_EQ(LeadingBlanks(text), LeadingBlanks(en));
        EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(en));
        // The ellipsis and colon endings are compared after stripping blanks, which the two checks
        // above handle on their own.
        EXPECT_EQ(WithoutBlanks(text).ends_with("..."), WithoutBlanks(en).ends_with("..."));
        EXPECT_EQ(WithoutBlanks(text).ends_with(":"), WithoutBlanks(en).ends_with(":"));
    }
}

// Through the registered filler: the overlay's last text where it translates, English elsewhere,
// and the entries built from translated ones follow the language.
TEST_P(OverlayTest, SetLanguageShowsOverlayOverEnglish)
{
    // Read English first: its first read switches the table to English.
    const auto& english = EnglishTexts();
    RegisterTranslations();
    SetLanguage(GetParam().language);
    // The expected text per id is the last row's, as the overlay leaves it for double rows.
    const std::map<int32_t, std::string> translated = FinalTexts(Rows());
    // Ids the overlay leaves out must read as English, so no switch leaves stale or empty text
    // behind.
    for (const auto& [id, en] : english) {
        const auto it = translated.find(id);
        EXPECT_EQ(LanguageStrings[id], it == translated.end() ? en : it->second) << "id " << id;
    }
    const TExpectedOverlay& e = Expected();
    EXPECT_EQ(LanguageStrings[3], e.warning);
    EXPECT_EQ(LanguageStrings[7], e.error);
    EXPECT_EQ(LanguageStrings[11], e.settings);
    EXPECT_EQ(LanguageStrings[12], e.languageWord);
    // Ids 412, 448 and 781 lie outside the English id set, so the loop above skips them; they are
    // built from translated entries. For example, if 331 is "Suche", then 412 must be "Suche
    // (0-9)".
    EXPECT_EQ(LanguageStrings[412], LanguageStrings[331] + " (0-9)");
    EXPECT_EQ(LanguageStrings[448], LanguageStrings[447] + "...");
    const std::string german = LanguageStrings[388];
    // The parentheses are added only when 388 is not already "Deutsch".
    EXPECT_EQ(LanguageStrings[781], german == "Deutsch" ? german : "Deutsch (" + german + ")");
}

// The glossary exists, agrees with the sample rows and the tables, and names every
// id whose text is left as the English one.
TEST_P(OverlayTest, GlossaryAgreesWithTheTable)
{
    // TK_GLOSSARY_DIR comes from the build; the file is the lowercased language code plus .md, and
    // the ids after the prefix are read with ParseIds.
    const TGlossary glossary = ReadGlossary(TK_GLOSSARY_DIR, GetParam().language, "Same as English:");
    ASSERT_TRUE(glossary.found);
    const TExpectedOverlay& e = Expected();
    const std::pair<const char*, const char*> samples[] = {
        {"Warning", e.warning}, {"Error", e.error}, {"Settings", e.settings}, {"Language", e.languageWord}};
    // The four sample words must appear in the glossary with exactly the kExpected texts, so the
    // glossary and the table cannot drift apart.
    for (const auto& [term, text] : samples) {
        ASSERT_TRUE(glossary.terms.contains(term)) << term;
        EXPECT_EQ(glossary.terms.at(term), text) << term;
    }
    const auto& english = EnglishTexts();
    std::vector<int32_t> unlisted;
    std::vector<int32_t> listedButTranslated;
    // Walks the final text of each written id, so a double row is judged only by its later text.
    for (const auto& [id, text] : FinalTexts(Rows())) {
        const std::string& en = english.at(id);
        if (text == en && !glossary.sameAsEnglish.contains(id))
            unlisted.push_back(id);
        if (text != en && glossary.sameAsEnglish.contains(id))
            listedButTranslated.push_back(id);
        // A text that is exactly a glossary term is translated as the glossary says.
        const auto term = glossary.terms.find(en);
        if (term != glossary.terms.end()) {
            EXPECT_EQ(text, term->second) << "id " << id;
        }
    }
    EXPECT_EQ(unlisted, std::vector<int32_t>{}) << "texts equal to English, missing from \"Same as English\"";
    EXPECT_EQ(listedButTranslated, std::vector<int32_t>{}) << "listed as \"Same as English\", but translated";
    // Parses the ranges again for each listed id; an empty "Same as English" list checks nothing
    // here.
    for (int32_t id : glossary.sameAsEnglish)
        EXPECT_TRUE(ParseIds(e.ranges).contains(id)) << "glossary lists id " << id << ", which is not translated";
}

// Each OverlayTest runs once per entry of Translations(), and each run is named by LanguageCode
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Languages, OverlayTest, testing::ValuesIn(Translations().begin(), Translations().end()),
                         [](const testing::TestParamInfo<TTranslation>& info) {
                             return LanguageCode(info.param.language);
                         });

class TranslationSwitchTest : public testing::Test {
protected:
    // Registered before each test so that SetLanguage applies the overlays.
    void SetUp() override { RegisterTranslations(); }
    void TearDown() override { SetLanguage(0); }
};

TEST_F(TranslationSwitchTest, LanguagesWithoutOverlayShowEnglish)
{
    // Pins the English of the four sample ids, so the per-language samples are compared with the
    // right ids.
    EXPECT_EQ(EnglishTexts().at(3), "Warning");
    EXPECT_EQ(EnglishTexts().at(7), "Error");
    EXPECT_EQ(EnglishTexts().at(11), "Settings");
    EXPECT_EQ(EnglishTexts().at(12), "Language");
    // 0 is English; 11 and 14 have no overlay, and 42 and -1 lie outside the list. Each must show
    // English for every id.
    for (int32_t language : {0, 11, 14, 42, -1}) {
        SetLanguage(language);
        for (const auto& [id, en] : EnglishTexts())
            EXPECT_EQ(LanguageStrings[id], en) << "language " << language << ", id " << id;
    }
}

TEST_F(TranslationSwitchTest, DoubleRowsLeaveTheLaterText)
{
    for (const TDoubleRow& d : kDoubleRows) {
        SetLanguage(d.language);
        // The later text must win, even for language 4, whose two rows hold the same word.
        EXPECT_EQ(LanguageStrings[d.id], d.later) << "language " << d.language;
    }
}

// Danish leaves 13 and translates 662; Italian the other way round: nothing Danish survives.
TEST_F(TranslationSwitchTest, DanishThenItalian)
{
    const auto& english = EnglishTexts();
    // Danish writes 662 (its ranges hold 654-663) and skips 13; Italian holds 1-16 but goes from
    // 661 straight to 663.
    SetLanguage(2);
    const std::string danish662 = LanguageStrings[662];
    SetLanguage(9);
    EXPECT_EQ(LanguageStrings[13], FinalTexts(ItalianRows()).at(13));
    EXPECT_NE(LanguageStrings[13], english.at(13));
    // 662 must fall back to English after the switch, so SetLanguage has to reset entries that the
    // previous overlay wrote.
    EXPECT_EQ(LanguageStrings[662], english.at(662));
    // Without this, the previous check would prove nothing if Danish had left 662 unchanged.
    EXPECT_NE(danish662, english.at(662));
}

TEST_F(TranslationSwitchTest, GermanNameOfGermanIsTheNativeNameAlone)
{
    SetLanguage(1);
    EXPECT_EQ(LanguageStrings[781], "Deutsch");
    // 251 lies outside the German ranges (1-250, 252-352, ...), so it keeps its English text.
    EXPECT_EQ(LanguageStrings[251], "Trailing Path Delimiter");
}

} // namespace
