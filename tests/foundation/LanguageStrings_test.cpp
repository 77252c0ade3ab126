/*
 * Tests the shared LanguageStrings table that SetLanguage fills. It starts from the English texts,
 * lets a filler registered for a language overlay some of them, and then builds the fixed, derived
 * and language-name entries. After that a program hook may grow the table past the library's own
 * entries. Reads outside the table give empty text.
 */
#include "LanguageStrings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class LanguageStringsTest : public testing::Test {
protected:
    // Clears the hook and the filler of language 1 and returns to English, so each test starts
    // from the plain table.
    void TearDown() override
    {
        ProgramStringsHook = nullptr;
        RegisterLanguageFiller(1, nullptr);
        SetLanguage(0);
    }

    // Copies every entry, so two languages can be compared as a whole.
    static std::vector<std::string> Snapshot()
    {
        std::vector<std::string> all;
        for (int32_t id = 0; id < LanguageStrings.Length(); ++id)
            all.push_back(LanguageStrings[id]);
        return all;
    }
};

TEST_F(LanguageStringsTest, EnglishTextsExactly)
{
    SetLanguage(0);
    struct Case {
        int32_t id;
        const char* text;
    };
    const Case cases[] = {
        {1, "Information"},
        {7, "Error"},
        {27, "Update"},
        {28, "Update"},
        {83, "The contents of the \"Find\" and \"Replace\" fields do not differ."},
        {251, "Trailing Path Delimiter"},
        {441, "You can drag Files onto the Application or you can click on \"Add Files/Folder\"."},
        {585, "Without leading zeros "},
        {681, "Loads the saved startup settings if available. "},
        {732, "This function is not available on your system."},
        {791, "Encode XML/HTML-Syntax Characters (<>&\"' → &lt;...)"},
        {798, "Characters from <X> to <Y>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageStrings[c.id], c.text) << c.id;
}

TEST_F(LanguageStringsTest, AddressTextsKeepTheirFrame)
{
    SetLanguage(0);
    const std::string contact = LanguageStrings[725];
    EXPECT_TRUE(contact.starts_with("If you should have any suggestions"));
    EXPECT_NE(contact.find("Simply use our contact form on <a="), std::string::npos);
    EXPECT_EQ(contact.substr(contact.size() - 5), "</a>.");
    EXPECT_TRUE(LanguageStrings[726].starts_with("On <a="));
    EXPECT_NE(LanguageStrings[728].find("following website:<p2><a="), std::string::npos);
    EXPECT_NE(LanguageStrings[730].find("visit the following website:<p2><a="), std::string::npos);
    const std::string zip = LanguageStrings[731];
    EXPECT_NE(zip.find("executed correctly.\r\n\r\nPlease unzip"), std::string::npos);
    EXPECT_NE(zip.find("afterwards.\r\n\r\nYou can find more information about that on:\r\nhttps://"),
              std::string::npos);
    // Each of these texts must carry the same site, so a change to one is caught.
    for (int32_t id : {725, 726, 728, 730, 731})
        EXPECT_NE(LanguageStrings[id].find("vendaromedia.example"), std::string::npos) << id;
}

TEST_F(LanguageStringsTest, EnglishSetsExactlyItsIds)
{
    LanguageStrings.SetLength(kLibraryStringCount);
    // Any id that still holds the sentinel afterwards was not written by SetEnglishStrings.
    const std::string sentinel = "\x01unset";
    for (int32_t id = 0; id < kLibraryStringCount; ++id)
        LanguageStrings.Set(id, sentinel);
    SetEnglishStrings();
    std::set<int32_t> expected;
    auto range = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i <= to; ++i)
            expected.insert(i);
    };
    // The five ranges hold 352 + 52 + 27 + 286 + 10 = 727 ids. The gaps (0, 353–359, 412–420, 448,
    // 735–788) are filled later by SetLanguage, as the next test shows.
    range(1, 352);
    range(360, 411);
    range(421, 447);
    range(449, 734);
    range(789, 798);
    std::set<int32_t> written;
    for (int32_t id = 0; id < kLibraryStringCount; ++id)
        if (LanguageStrings[id] != sentinel)
            written.insert(id);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.size(), 727u);
}

TEST_F(LanguageStringsTest, FixedDerivedAndLanguageNameEntries)
{
    SetLanguage(0);
    struct Case {
        int32_t id;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {353, "Capitalize Words (Abc)"},
        {412, "Digits (0-9)"},
        {417, "Uppercase Cyrillic Letters (А-Я)"},
        {448, "Configure Columns..."},
        {776, "Ελληνικά"},
        {781, "Deutsch (German)"},
        {782, "Ελληνικά (Greek)"},
        {783, "English"},
        {784, "Español (Spanish)"},
        {786, "Русский (Russian)"},
        {787, "URL-Encode (ab cd → ab%20cd)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageStrings[c.id], c.text) << c.id;
}

TEST_F(LanguageStringsTest, LanguagesWithoutTranslationShowEnglish)
{
    SetLanguage(0);
    const auto english = Snapshot();
    // Ids 0 to 798.
    EXPECT_EQ(english.size(), 799u);
    // Language 1 has no filler after TearDown, so it falls back to English just like the unknown
    // numbers do.
    for (int32_t lang : {11, 42, -1, 1}) {
        SetLanguage(lang);
        EXPECT_EQ(Snapshot(), english) << lang;
    }
}

void FakeGermanFiller()
{
    LanguageStrings.Set(387, "Englisch");
    LanguageStrings.Set(388, "Deutsch");
    LanguageStrings.Set(341, "Wörter groß");
    LanguageStrings.Set(7, "Fehler");
}

TEST_F(LanguageStringsTest, FillerOverlaysEnglishAndDerivedEntriesFollow)
{
    RegisterLanguageFiller(1, FakeGermanFiller);
    SetLanguage(1);
    EXPECT_EQ(LanguageStrings[7], "Fehler");
    EXPECT_EQ(LanguageStrings[251], "Trailing Path Delimiter");
    // The derived entry 353 follows the overlaid 341 and keeps its " (Abc)" suffix.
    EXPECT_EQ(LanguageStrings[353], "Wörter groß (Abc)");
    // A language name shows the native name plus the translated one in parentheses, and drops the
    // parentheses when both are the same. Under this filler 388 is "Deutsch", so 781 is plain
    // "Deutsch", while 387 "Englisch" gives "English (Englisch)".
    EXPECT_EQ(LanguageStrings[781], "Deutsch");
    EXPECT_EQ(LanguageStrings[783], "English (Englisch)");

    SetLanguage(0);
    EXPECT_EQ(LanguageStrings[7], "Error");
    EXPECT_EQ(LanguageStrings[781], "Deutsch (German)");
}

TEST_F(LanguageStringsTest, HookGrowsTableAndIsCutBackFirst)
{
    std::vector<int32_t> lengthsSeen;
    ProgramStringsHook = [&](int32_t ALanguage) {
        lengthsSeen.push_back(LanguageStrings.Length());
        LanguageStrings.SetLength(882);
        LanguageStrings.Set(799, "program text " + std::to_string(ALanguage));
    };
    SetLanguage(0);
    EXPECT_EQ(LanguageStrings.Length(), 882);
    SetLanguage(4);
    // Both calls found the table cut back to 799 before the hook ran, so the hook never sees the
    // previous language's 882 entries.
    EXPECT_EQ(lengthsSeen, (std::vector<int32_t>{799, 799}));
    EXPECT_EQ(LanguageStrings[799], "program text 4");

    ProgramStringsHook = nullptr;
    SetLanguage(0);
    // Without the hook, the table keeps only the library's own entries.
    EXPECT_EQ(LanguageStrings.Length(), 799);
}

TEST_F(LanguageStringsTest, ReadingOutsideTheTableGivesEmptyText)
{
    SetLanguage(0);
    EXPECT_EQ(LanguageStrings[-1], "");
    EXPECT_EQ(LanguageStrings[799], "");
    EXPECT_EQ(LanguageStrings[100000], "");
    // The copy keeps its text after the table is emptied.
    std::string kept = LanguageStrings[1];
    LanguageStrings.SetLength(0);
    EXPECT_EQ(kept, "Information");
    EXPECT_EQ(LanguageStrings[1], "");
}

} // namespace
