// The main window's commands that need no window: copy texts, resize widths
// and the pages behind the Online menu's lists.

#include "u_progParts.h"

#include "PickerTestTexts.h"
#include "QorRegional.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr TColor kOrange = 0x0080FF; // red FF, green 80, blue 00

class CopyTextTest : public testing::Test {
protected:
    void SetUp() override { SetRegionalSettings({".", ","}); }
    void TearDown() override { ResetRegionalSettings(); }

    // The unit texts as a fresh start has them.
    static std::string DefaultUnit(const std::string& AKey)
    {
        for (const TPickerSettingDecl& d : PickerSettingDecls())
            if (d.Key == AKey)
                return d.Default;
        ADD_FAILURE() << "no unit " << AKey;
        return {};
    }
};

TEST_F(CopyTextTest, EveryRowOfOrangeWithUnitsOnAndOff)
{
    const struct {
        TValueRow Row;
        bool Yxy;
        const char* WithUnits;
        const char* Plain;
    } cases[] = {
        {TValueRow::Hex, false, "#FF8000", "FF8000"},
        {TValueRow::RGB, false, "255 128 0", "255 128 0"},
        {TValueRow::RGBPercent, false, "100.00% 50.20% 0.00%", "100.00 50.20 0.00"},
        {TValueRow::CMYK, false, "0.00% 49.80% 100.00% 0.00%", "0.00 49.80 100.00 0.00"},
        {TValueRow::CMY, false, "0.00% 49.80% 100.00%", "0.00 49.80 100.00"},
        {TValueRow::HSV, false, "30.12° 100.00% 100.00%", "30.12 100.00 100.00"},
        {TValueRow::TColor, false, "33023", "33023"},
        {TValueRow::XYZ, false, "48.96% 36.70% 4.50%", "48.96 36.70 4.50"},
        {TValueRow::Xyz, false, "0.54 0.41 0.05", "0.54 0.41 0.05"},
        {TValueRow::Xyz, true, "36.70% 0.54 0.41", "36.70 0.54 0.41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ValueRowName(c.Row)) + (c.Yxy ? " Yxy" : ""));
        EXPECT_EQ(CopyTextOfColor(c.Row, kOrange, 2, true, c.Yxy, DefaultUnit), c.WithUnits);
        EXPECT_EQ(CopyTextOfColor(c.Row, kOrange, 2, false, c.Yxy, DefaultUnit), c.Plain);
    }
}

TEST_F(CopyTextTest, FieldsHoldValuesWithinTheirLimitsAndTheUsersSeparator)
{
    // White's X and Z lie above the X and Z fields' limits.
    EXPECT_EQ(RowFieldTexts(TValueRow::XYZ, kColorWhite, 3, false), (TStrArray{"95.047", "100.000", "108.883"}));
    SetRegionalSettings({",", "."});
    EXPECT_EQ(RowFieldTexts(TValueRow::HSV, kOrange, 1, false), (TStrArray{"30,1", "100,0", "100,0"}));
    // Black has no chromaticity: the xyz row shows zeros.
    EXPECT_EQ(RowFieldTexts(TValueRow::Xyz, kColorBlack, 0, false), (TStrArray{"0", "0", "0"}));
}

TEST_F(CopyTextTest, JoinTakesTheTextsAsGivenAndUnitsByPosition)
{
    // A half-typed value is copied as it stands.
    EXPECT_EQ(JoinCopyText({"25", "1x", ""}, {"(", ",", ",", ")"}, true), "(25,1x,)");
    EXPECT_EQ(JoinCopyText({"25", "1x", ""}, {"(", ",", ",", ")"}, false), "25 1x ");
    EXPECT_EQ(JoinCopyText({"FF8000"}, {}, true), "FF8000");
    EXPECT_EQ(UnitKeysOfRow(TValueRow::Xyz, false), (TStrArray{"xyzs0", "xyzs1", "xyzs2", "xyzs3"}));
    EXPECT_EQ(UnitKeysOfRow(TValueRow::Xyz, true), (TStrArray{"yxy0", "yxy1", "yxy2", "yxy3"}));
    EXPECT_EQ(UnitKeysOfRow(TValueRow::CMYK, false).size(), 5u);
}

TEST(ResizeWidthsTest, EditsAndListFollowTheWindow)
{
    const struct {
        int32_t Hex, Form, Three, Four, List;
    } cases[] = {
        {304, 431, 96, 70, 193}, // designed size: 0.45 x 431 = 193.95
        {203, 330, 63, 45, 148}, // minimum width
        {10, 100, -1, -2, 45},   // narrower than the gaps: the division cuts toward zero
    };
    for (const auto& c : cases) {
        const TResizeWidths w = ResizeWidths(c.Hex, c.Form);
        EXPECT_EQ(w.ThreeValueEdit, c.Three) << c.Hex;
        EXPECT_EQ(w.FourValueEdit, c.Four) << c.Hex;
        EXPECT_EQ(w.ColorListGroup, c.List) << c.Form;
    }
}

class OnlinePagesTest : public testing::Test {
protected:
    void SetUp() override { pickertest::UseLanguage(0); }
    void TearDown() override { pickertest::UseLanguage(0); }
    const TPickerSites FSites{"www.example.test", "de.example.test", "es.example.test", "fr.example.test"};
};

TEST_F(OnlinePagesTest, EveryLexiconItemFindsItsOwnPageInEachSiteLanguage)
{
    for (const int32_t language : {0, 1, 4, 6, 2}) {
        SCOPED_TRACE(language);
        pickertest::UseLanguage(language);
        TStrArray captions = LexiconCaptions();
        captions.push_back("TColor");
        std::set<std::string> pages;
        for (const std::string& caption : captions) {
            const std::string address = BrowseToColorsAddress("m_onl_cl2", caption, language, FSites);
            EXPECT_FALSE(address.empty()) << caption;
            pages.insert(address);
        }
        EXPECT_EQ(pages.size(), captions.size());
    }
}

TEST_F(OnlinePagesTest, PagesComeFromTheSiteOfTheLanguage)
{
    const struct {
        int32_t Language;
        const char* Item;
        const char* Caption;
        const char* Address;
    } cases[] = {
        {0, "m_onl_cl2", "Additive Mixture of Color", "www.example.test/colorlexicon1#Additive_Mixture_of_Color"},
        {0, "m_onl_cl22", "TColor", "www.example.test/colorlexicon4#TColor"},
        {0, "m_onl_cl5", "CMYK Color Model", "www.example.test/colorlexicon1#CMYK_Farbmodell"},
        {0, "m_onl_cl24", "XYZ (CIE Norm Valent System)", "www.example.test/colorlexicon4#XYZ"},
        {2, "m_onl_cl22", "TColor", "www.example.test/colorlexicon4#TColor"},
        // An English caption is no entry once the table holds Danish.
        {2, "m_onl_cl24", "XYZ (CIE Norm Valent System)", ""},
        {1, "m_onl_cl22", "TColor", "de.example.test/farblexikon4#tcolor"},
        {4, "m_onl_cl22", "TColor", "es.example.test/glosario-de-colores4#tcolor"},
        {6, "m_onl_cl22", "TColor", "fr.example.test/glossaire-des-couleurs4#tcolor"},
        {0, "m_onl_cm2", "anything", "www.example.test/colormodel-cmyk"},
        {1, "m_onl_cm5", "TColor", "de.example.test/farbmodelle-tcolor"},
        {4, "m_onl_cc3", "", "es.example.test/carta-de-colores-luminosidad"},
        {6, "m_onl_cc7", "", "fr.example.test/couleurs-du-web"},
        {13, "m_onl_cc5", "", "www.example.test/colorchart-grey"},
        // No entry: nothing opens.
        {0, "m_onl_cl2", "Not a lexicon entry", ""},
        {0, "m_onl_cl2", "", ""},
        {0, "m_onl_cl2", "tcolor", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Item) + " " + c.Caption);
        pickertest::UseLanguage(c.Language);
        EXPECT_EQ(BrowseToColorsAddress(c.Item, c.Caption, c.Language, FSites), c.Address);
    }
}

} // namespace
