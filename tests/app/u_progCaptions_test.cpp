// Captions of the main window that follow the language, without the window.

#include "u_progParts.h"

#include "PickerTestTexts.h"

#include <gtest/gtest.h>

namespace {

// Each test starts in language 0, whose texts are the English ones checked below; a test that
// switches language leaves the next test to this reset.
class CaptionTextsTest : public testing::Test {
protected:
    void SetUp() override { pickertest::UseLanguage(0); }
    // Four site hosts. In the address cases, language 1 takes the second, 4 the third, 6 the
    // fourth, and 0, 2 and 11 the first.
    const TPickerSites FSites{"www.example.test", "de.example.test", "es.example.test", "fr.example.test"};
};

TEST_F(CaptionTextsTest, EnglishLexiconOrder)
{
    // The expected captions are in plain character order, so a blank sorts before a letter: "Color
    // Space" comes before "Colors" and "CMY Color Model" before "CMYK Color Model".
    const TStrArray expected = {"Additive Mixture of Color",
                                "Autotypical Mixture of Color",
                                "Blackness Value",
                                "CIE Norm Valent System",
                                "CMY Color Model",
                                "CMYK Color Model",
                                "Color Depth",
                                "Color Mixture",
                                "Color Model",
                                "Color Space",
                                "Colors",
                                "HSV Color Model",
                                "Hue",
                                "Light",
                                "Lightness",
                                "Process-Color Printing",
                                "RGB Color Model",
                                "Saturation",
                                "Spectral Composition",
                                "Subtractive Mixture of Color",
                                "Web Colors",
                                "XYZ (CIE Norm Valent System)"};
    // LexiconCaptions takes no language argument, so it reads the language set in SetUp.
    EXPECT_EQ(LexiconCaptions(), expected);
}

TEST_F(CaptionTextsTest, AddressItemsTakeTheSiteOfTheLanguage)
{
    // One row per case: the language number, the address item and the caption built from that
    // language's host plus a path.
    const struct {
        int32_t Language;
        TAddressItem Item;
        const char* Caption;
    } cases[] = {
        {1, TAddressItem::ColorLexicon, "de.example.test/farblexikon"},
        {1, TAddressItem::WebColors, "de.example.test/webfarben"},
        {4, TAddressItem::ColorModels, "es.example.test/modelos-de-color"},
        {4, TAddressItem::ColorNames, "es.example.test/nombres-de-color"},
        {6, TAddressItem::ColorCharts, "fr.example.test/tables-de-couleurs"},
        {6, TAddressItem::ColorLexicon, "fr.example.test/glossaire-des-couleurs"},
        {2, TAddressItem::ColorLexicon, "www.example.test/colorlexicon"},
        {2, TAddressItem::ColorCharts, "www.example.test/colorcharts"},
        {0, TAddressItem::WebColors, "www.example.test/webcolors"},
        {11, TAddressItem::ColorModels, "www.example.test/colormodels"},
    };
    // The language is streamed into the failure message so a failing row can be told apart from
    // the others.
    for (const auto& c : cases)
        EXPECT_EQ(AddressItemCaption(c.Item, c.Language, FSites), c.Caption) << c.Language;
}

// Each hint is its first text, then a blank and CR LF, then its second text, as every expected
// string below shows.
TEST_F(CaptionTextsTest, HintsJoinTheirTwoTextsWithBlankAndLineBreak)
{
    EXPECT_EQ(CopyButtonHint(TValueRow::Hex),
              "Copy HEX value to clipboard. \r\nSettings for this: \"Settings > Clipboard\"");
    EXPECT_EQ(CopyButtonHint(TValueRow::RGBPercent),
              "Copy RGB % values to clipboard. \r\nSettings for this: \"Settings > Clipboard\"");
    EXPECT_EQ(CopyButtonHint(TValueRow::TColor),
              "Copy TColor value to clipboard. \r\nSettings for this: \"Settings > Clipboard\"");
    EXPECT_EQ(CopyButtonHint(TValueRow::Xyz),
              "Copy xyz values to clipboard. \r\nSettings for this: \"Settings > Clipboard\"");

    EXPECT_EQ(TinkModeHint(0),
              "Click on \"Tinkola\" and hold the mouse button. \r\n"
              "Move the mouse over your screen and release the mouse to get a color.");
    EXPECT_EQ(TinkModeHint(1),
              "Click on \"Tinkola\" and move the mouse over the screen. \r\nClick again to get a color.");
    // TinkModeHint gives a value only for modes 0 and 1; a mode above or below that range gives an
    // empty optional rather than a text.
    EXPECT_FALSE(TinkModeHint(7).has_value());
    EXPECT_FALSE(TinkModeHint(-1).has_value());
}

TEST_F(CaptionTextsTest, ModelTextReplacesOnlyTheFirstPlaceholder)
{
    EXPECT_EQ(ColorModelText("HSV"), "HSV Color Model");
    // Only the first "<X>" is replaced; the second stays as it was.
    EXPECT_EQ(ReplaceFirst("<X> and <X>", "<X>", "RGB"), "RGB and <X>");
    // A text without the placeholder comes back unchanged.
    EXPECT_EQ(ReplaceFirst("none", "<X>", "RGB"), "none");
    // The filter is a description and a pattern joined by "|".
    EXPECT_EQ(ColorListFileFilter(), "Text Files (*.txt)|*.txt");
}

// The refusal of a colour list over the loader's bound is said in the
// user's language, the file named once.
TEST_F(CaptionTextsTest, TooLargeColourListIsRefusedInEveryLanguage)
{
    // The path holds a blank, so each text must carry the name exactly as given.
    const std::string file = "/home/user/big colors.txt";
    const std::string english = ColorListTooLargeText(file);
    // The English text is pinned word for word, including the 16 MiB bound.
    EXPECT_EQ(english, "The file " + file + " is larger than 16 MiB and was not read as a color list. "
                                            "The color list is unchanged.");
    // Languages 0 and 11 are not in this loop; every listed language must give a text other than
    // the English one.
    for (const int language : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) {
        pickertest::UseLanguage(language);
        const std::string text = ColorListTooLargeText(file);
        EXPECT_NE(text, english) << language;
        // The file name must appear, no "<X>" may be left unreplaced, and the bound's number must
        // survive translation.
        EXPECT_NE(text.find(file), std::string::npos) << language << ": " << text;
        EXPECT_EQ(text.find("<X>"), std::string::npos) << language << ": " << text;
        EXPECT_NE(text.find("16"), std::string::npos) << language << ": " << text;
    }
}

} // namespace
