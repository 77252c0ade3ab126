/*
 * Checks the language tables: number to code and ISO code, enumeration to number and native name,
 * the right-to-left test and TLanguageSet. ExpectCodes runs the same case table under the C locale
 * and then under a Turkish locale built into a temporary folder. The locale test must restore the
 * C locale and LOCPATH on every exit path.
 */
#include "SprConsts.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

namespace {

struct CodeCase {
    int32_t number;
    const char* code;
    const char* iso;
    const char* isoUpper;
};
// Numbers with no language (14, -1, 99) give an empty code and the fallback "xx" or "XX".
const CodeCase kCodeCases[] = {
    {0, "EN", "en", "EN"}, {1, "DE", "de", "DE"},  {3, "PTBR", "pt", "PT"}, {5, "ZHSIMP", "zh", "ZH"},
    {9, "IT", "it", "IT"}, {11, "SR", "sr", "SR"}, {13, "AR", "ar", "AR"},  {14, "", "xx", "XX"},
    {-1, "", "xx", "XX"},  {99, "", "xx", "XX"},
};

void ExpectCodes(const char* AContext)
{
    for (const CodeCase& c : kCodeCases) {
        EXPECT_EQ(LanguageCode(c.number), c.code) << AContext << " " << c.number;
        EXPECT_EQ(LanguageIsoCode(c.number, false), c.iso) << AContext << " " << c.number;
        EXPECT_EQ(LanguageIsoCode(c.number, true), c.isoUpper) << AContext << " " << c.number;
    }
}

TEST(SprConsts, CodesByLanguageNumber) { ExpectCodes("C locale"); }

// A Qt program runs under the user's locale; in a Turkish one the C library
// does not upper-case "i", which turned the Italian code into "iT".
TEST(SprConsts, CodesIgnoreTheUsersLocale)
{
    tktest::TempDir dir;
    // localedef compiles the locale into the temporary folder, and LOCPATH then points the C
    // library there, so no system locale is needed.
    const std::string locale = (dir.path() / "tr_TR.UTF-8").string();
    int exitCode = -1;
    tktest::RunCommand("localedef -i tr_TR -f UTF-8 " + tktest::ShellQuote(locale) + " 2>&1", &exitCode);
    const char* oldPath = std::getenv("LOCPATH");
    // The old value is copied, because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> savedPath = oldPath ? std::optional<std::string>(oldPath) : std::nullopt;
    // Runs on both the failure and the success path, so later tests see the C locale and the
    // original LOCPATH.
    auto restore = [&] {
        std::setlocale(LC_ALL, "C");
        if (savedPath)
            setenv("LOCPATH", savedPath->c_str(), 1);
        else
            unsetenv("LOCPATH");
    };
    setenv("LOCPATH", dir.path().c_str(), 1);
    // setlocale gives null when the locale cannot be found, for example if localedef failed.
    if (!std::setlocale(LC_ALL, "tr_TR.UTF-8")) {
        restore();
        FAIL() << "no Turkish locale could be built (localedef exit " << exitCode
               << "): run make test, which installs localedef and the locale sources (libc-bin, locales)";
    }
    ExpectCodes("Turkish locale");
    restore();
}

TEST(SprConsts, EnumerationMapsToNumbersAndNativeNames)
{
    struct Case {
        TLanguages value;
        int32_t number;
        const char* native;
    };
    // The numbers do not follow enumeration order (langNL is 8, langIT is 9), so each pair is
    // checked on its own.
    const Case cases[] = {
        {langEN, 0, "English"},
        {langDE, 1, "Deutsch"},
        {langDA, 2, "Dansk"},
        {langES, 4, "Español"},
        {langFR, 6, "Français"},
        {langIT, 9, "Italiano"},
        {langNL, 8, "Nederlands"},
        {langPL, 12, "Polski"},
        {langPTBR, 3, "Português do Brasil"},
        {langRU, 7, "Русский"},
        {langSR, 11, "Српски"},
        {langAR, 13, "\u0627\u064E\u0644\u0652\u0639\u064E\u0631\u064E\u0628\u0650\u064A\u064E\u0651\u0629"},
        {langJA, 10, "日本語"},
        {langZHSIMP, 5, "简体中文"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageNumberOf(c.value), c.number);
        EXPECT_EQ(LanguageNativeName(c.value), c.native);
    }
}

TEST(SprConsts, OnlyArabicIsRightToLeft)
{
    // The range covers negatives and numbers past the last language, and only 13 may report
    // right-to-left.
    for (int32_t n = -2; n <= 20; ++n)
        EXPECT_EQ(IsRightToLeft(n), n == 13) << n;
}

TEST(SprConsts, LanguageSet)
{
    TLanguageSet set{langEN, langAR};
    EXPECT_TRUE(set.Contains(langEN));
    EXPECT_TRUE(set.Contains(langAR));
    EXPECT_FALSE(set.Contains(langDE));
    set.Exclude(langEN);
    EXPECT_FALSE(set.Contains(langEN));
    EXPECT_TRUE(TLanguageSet::All().Contains(langZHSIMP));
}

} // namespace
