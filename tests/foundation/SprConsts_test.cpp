#include "SprConsts.h"

#include <gtest/gtest.h>

namespace {

TEST(SprConsts, CodesByLanguageNumber)
{
    struct Case { int32_t number; const char* code; const char* iso; const char* isoUpper; };
    const Case cases[] = {
        {0, "EN", "en", "EN"},     {1, "DE", "de", "DE"},         {3, "PTBR", "pt", "PT"},
        {5, "ZHSIMP", "zh", "ZH"}, {11, "SR", "sr", "SR"},        {13, "AR", "ar", "AR"},
        {14, "", "xx", "XX"},      {-1, "", "xx", "XX"},          {99, "", "xx", "XX"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageCode(c.number), c.code) << c.number;
        EXPECT_EQ(LanguageIsoCode(c.number, false), c.iso) << c.number;
        EXPECT_EQ(LanguageIsoCode(c.number, true), c.isoUpper) << c.number;
    }
}

TEST(SprConsts, EnumerationMapsToNumbersAndNativeNames)
{
    struct Case { TLanguages value; int32_t number; const char* native; };
    const Case cases[] = {
        {langEN, 0, "English"}, {langDE, 1, "Deutsch"}, {langDA, 2, "Dansk"},
        {langES, 4, "Español"}, {langFR, 6, "Français"}, {langIT, 9, "Italiano"},
        {langNL, 8, "Nederlands"}, {langPL, 12, "Polski"}, {langPTBR, 3, "Português do Brasil"},
        {langRU, 7, "Русский"}, {langSR, 11, "Српски"},
        {langAR, 13, "\u0627\u064E\u0644\u0652\u0639\u064E\u0631\u064E\u0628\u0650\u064A\u064E\u0651\u0629"},
        {langJA, 10, "日本語"}, {langZHSIMP, 5, "简化中国"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageNumberOf(c.value), c.number);
        EXPECT_EQ(LanguageNativeName(c.value), c.native);
    }
}

TEST(SprConsts, OnlyArabicIsRightToLeft)
{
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
