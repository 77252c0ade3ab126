// The picker's settings as the program object holds them: declarations,
// what a fresh save writes, how stored texts read back.

#include "u_progParts.h"

#include "../framework/SettingsTestSupport.h"
#include "PickerTestTexts.h"
#include "QorBasic.h"
#include "TestSupport.h"
#include "ZebProgObj.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class PickerSettingsTest : public settingstest::SettingsFolders {
protected:
    // The base SetUp runs first for its folders. The program name and settings extension are set
    // before the settings are declared. DeclarePickerSettings returns the ids that the tests use
    // to index the items.
    void SetUp() override
    {
        SettingsFolders::SetUp();
        pickertest::UseLanguage(0);
        FProg.SetProgName("Tinkola");
        FProg.SetProgFileExtSettings("xjs");
        // This pick mode becomes the tinkmode default "1", the value FreshSave passes to
        // DefaultGeneralSection.
        FIds = DeclarePickerSettings(FProg, kPickModeClickMoveClick);
    }

    // The lines of one section of a settings file, header excluded.
    static std::string Section(const std::string& AText, const std::string& AName)
    {
        // Returns the body up to and including the CR LF before the next header, or to the end of
        // the text. For example, "[a]\r\nk=1\r\n[b]" gives "k=1\r\n" for a, and any name not
        // present gives "(missing)".
        const std::string header = "[" + AName + "]\r\n";
        const size_t start = AText.find(header);
        if (start == std::string::npos)
            return "(missing)";
        const size_t body = start + header.size();
        const size_t end = AText.find("\r\n[", body);
        // end + 2 keeps the CR LF that ends the last line of the section.
        return AText.substr(body, end == std::string::npos ? std::string::npos : end + 2 - body);
    }

    TZebProgObj FProg;
    TPickerSettingIds FIds;
};

// Written from the settings tables: section, key, kind, caption text id, default.
struct TExpectedSetting {
    const char* Section;
    const char* Key;
    int32_t Kind;
    int32_t Caption;
    const char* Default;
};

// Builds the stored settings in the order they must be declared.
std::vector<TExpectedSetting> ExpectedSettings()
{
    std::vector<TExpectedSetting> list = {
        {"general", "decimalplaces", ctComboBoxTextRight, 324, "2"},
        {"general", "increment", ctComboBoxTextRight, 799 + 68, "1,0"},
        {"general", "colorlist_format", ctComboBoxTextRight, 799 + 69, "HEX"},
        {"general", "add_click", ctCheckBox, 799 + 71, "1"},
        {"general", "add_move", ctCheckBox, 799 + 72, "0"},
        {"general", "add_release", ctCheckBox, 799 + 73, "1"},
        {"general", "add_onlyifnotinlist", ctCheckBox, 799 + 74, "0"},
        {"general", "tinkmode", ctRadioGroup, -1, "1"},
        {"general", "alwaysontop", ctCheckBox, 632, "0"},
        {"clipboard", "copyunits", ctCheckBox, 799 + 78, "1"},
    };
    // Each prefix has one more unit text than it has values: before the first, between each pair
    // and after the last. RGB, for example, has three values and four texts "", " ", " ", "".
    const std::vector<std::pair<const char*, std::vector<const char*>>> grid = {
        {"hex", {"#", ""}},
        {"rgb", {"", " ", " ", ""}},
        {"rgbp", {"", "% ", "% ", "%"}},
        {"cmyk", {"", "% ", "% ", "% ", "%"}},
        {"cmy", {"", "% ", "% ", "%"}},
        {"hsv", {"", "° ", "% ", "%"}},
        {"tcolor", {"", ""}},
        {"xyz", {"", "% ", "% ", "%"}},
        {"xyzs", {"", " ", " ", ""}},
        {"yxy", {"", "% ", " ", ""}},
    };
    // The list keeps bare c_str() pointers. Reserving 64 places, more than the 37 keys, stops the
    // vector from reallocating and moving strings whose short text lives inside the string object.
    static std::vector<std::string> keys; // keeps the c_str() of the built keys alive
    keys.clear();
    keys.reserve(64);
    for (const auto& [prefix, units] : grid) {
        // The xyzs and yxy radio buttons are declared just before their own unit edits.
        if (std::string(prefix) == "xyzs")
            list.push_back({"clipboard", "xyzs", ctRadioButton, 799 + 9, "1"});
        if (std::string(prefix) == "yxy")
            list.push_back({"clipboard", "yxy", ctRadioButton, 799 + 10, "0"});
        for (size_t i = 0; i < units.size(); ++i) {
            keys.push_back(prefix + std::to_string(i));
            list.push_back({"clipboard", keys.back().c_str(), ctEdit, 0, units[i]});
        }
    }
    // colorlist belongs to the "settings" section, which maps to the save page below.
    list.push_back({"settings", "colorlist", ctCheckBox, 799 + 31, "0"});
    return list;
}

TEST_F(PickerSettingsTest, StoredSettingsAreDeclaredInOrderWithTheirKindsCaptionsAndDefaults)
{
    const TSettingsObj& settings = FProg.Settings();
    ASSERT_EQ(settings.Pages().size(), 2u);
    EXPECT_EQ(settings.Pages()[0].Name, "general");
    EXPECT_EQ(settings.Pages()[0].CaptionID, 14);
    EXPECT_EQ(settings.Pages()[1].Name, "clipboard");
    EXPECT_EQ(settings.Pages()[1].CaptionID, 465);

    // Only stored items are compared, so labels and the reset button are left out of the count.
    std::vector<const TSettingsObjItem*> stored;
    for (const TSettingsObjItem& item : settings.Items())
        if (item.Store)
            stored.push_back(&item);
    const std::vector<TExpectedSetting> expected = ExpectedSettings();
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].Key);
        const TSettingsObjItem& item = *stored[i];
        EXPECT_EQ(item.Key, expected[i].Key);
        EXPECT_EQ(item.Kind, expected[i].Kind);
        EXPECT_EQ(item.DefaultText, expected[i].Default);
        if (expected[i].Caption != 0) {
            EXPECT_EQ(item.CaptionID, expected[i].Caption);
        }
        const std::string section = std::string(expected[i].Section);
        // Items of the "settings" section carry kSettingsPageSave rather than an index into
        // Pages().
        if (section == "settings") {
            EXPECT_EQ(item.Page, kSettingsPageSave);
        } else {
            EXPECT_EQ(settings.Pages()[static_cast<size_t>(item.Page)].Name, section);
        }
    }
}

TEST_F(PickerSettingsTest, UnitGridPlacesEditsAndLabelsAtTheirColumns)
{
    const TSettingsObj& settings = FProg.Settings();
    const TSettingsObjItem& hex0 = *std::find_if(settings.Items().begin(), settings.Items().end(),
                                                 [](const TSettingsObjItem& i) { return i.Key == "hex0"; });
    // Items() is contiguous, so the pointer difference is hex0's index.
    const auto at = static_cast<size_t>(&hex0 - settings.Items().data());
    // The line's label, then edit, value label, edit.
    const TSettingsObjItem& start = settings.Items()[at - 1];
    EXPECT_EQ(start.Kind, ctLabel);
    EXPECT_EQ(start.CaptionID, 799 + 1);
    EXPECT_FALSE(start.BesidePrevious);
    EXPECT_EQ(start.Left, 14);
    EXPECT_TRUE(hex0.BesidePrevious);
    EXPECT_EQ(hex0.Left, 70);
    EXPECT_EQ(hex0.Width, 50);
    // The value label sits at 70 + 50 + 10 = 130. Edits are 80 apart, so hex1 is at 150 and cmyk4
    // at 70 + 4 × 80 = 390.
    EXPECT_EQ(settings.Items()[at + 1].CaptionID, 799 + 11);
    EXPECT_EQ(settings.Items()[at + 1].Left, 130);
    EXPECT_EQ(settings.Items()[at + 2].Key, "hex1");
    EXPECT_EQ(settings.Items()[at + 2].Left, 150);

    const TSettingsObjItem& cmyk4 = settings.Items()[static_cast<size_t>(FIds.UnitID("cmyk4"))];
    EXPECT_EQ(cmyk4.Left, 390);
    // The Yxy radio button starts a new line at the margin instead of following the xyz units.
    const TSettingsObjItem& yxy = settings.Items()[static_cast<size_t>(FIds.Yxy)];
    EXPECT_EQ(yxy.Left, 14);
    EXPECT_FALSE(yxy.BesidePrevious);
}

TEST_F(PickerSettingsTest, ResetButtonListsTheThirtySevenUnitTextsInOrder)
{
    // 37 is the sum of the unit texts of the ten grid rows: 2+4+4+5+4+4+2+4+4+4.
    const char* const expected[] = {"hex0",    "hex1",  "rgb0",  "rgb1",  "rgb2",  "rgb3",  "rgbp0", "rgbp1",
                                    "rgbp2",   "rgbp3", "cmyk0", "cmyk1", "cmyk2", "cmyk3", "cmyk4", "cmy0",
                                    "cmy1",    "cmy2",  "cmy3",  "hsv0",  "hsv1",  "hsv2",  "hsv3",  "tcolor0",
                                    "tcolor1", "xyz0",  "xyz1",  "xyz2",  "xyz3",  "xyzs0", "xyzs1", "xyzs2",
                                    "xyzs3",   "yxy0",  "yxy1",  "yxy2",  "yxy3"};
    const TSettingsObj& settings = FProg.Settings();
    const TSettingsObjItem* reset = nullptr;
    // If several reset buttons existed, the last one found would be the one checked.
    for (const TSettingsObjItem& item : settings.Items())
        if (item.Kind == ctResetButton)
            reset = &item;
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->CaptionID, 184);
    EXPECT_EQ(reset->Left, 14);
    // The button keeps its list as the ids joined by ",".
    TStrArray ids;
    // Each text in DefaultText is an item index, read with stoi and used to look up the item in
    // Items().
    Explode(ids, ",", reset->DefaultText);
    ASSERT_EQ(ids.size(), std::size(expected));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(settings.Items()[static_cast<size_t>(std::stoi(ids[i]))].Key, expected[i]) << i;
}

TEST_F(PickerSettingsTest, FreshSaveWritesTheDefaults)
{
    const std::string path = CurrentFolder() + "fresh.xjs";
    ASSERT_TRUE(FProg.Settings().SaveSettings(2, path, false));
    const std::string text = tktest::ReadFileBytes(path);
    EXPECT_EQ(Section(text, "general"), pickertest::DefaultGeneralSection("1"));
    EXPECT_EQ(Section(text, "clipboard"), pickertest::kDefaultClipboardSection);
    // Only the colorlist line of the settings section is checked.
    EXPECT_NE(Section(text, "settings").find("colorlist=0\r\n"), std::string::npos);
}

TEST_F(PickerSettingsTest, PickModeReadsFromNumberOrValueText)
{
    const struct {
        const char* Stored;
        int32_t Mode;
    } cases[] = {{"clickholdrelease", 0}, {"0", 0}, {"clickmoveclick", 1}, {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        const std::string path = CurrentFolder() + "mode.xjs";
        // Each case overwrites the same file with only the tinkmode line.
        tktest::WriteFileBytes(path, std::string("[general]\r\ntinkmode=") + c.Stored + "\r\n");
        ASSERT_TRUE(FProg.Settings().LoadSettings(path, false));
        // The fallback -1 would show that the value was not read.
        EXPECT_EQ(FProg.GetSettingInt(FIds.TinkMode, -1), c.Mode);
    }
}

TEST(PickerSettingRules, DecimalPlacesClampToTheValueTextRange)
{
    // Values below 0 rise to 0 and values above 18 fall to 18; values in between are kept.
    EXPECT_EQ(ClampDecimalPlaces(-1), 0);
    EXPECT_EQ(ClampDecimalPlaces(4), 4);
    EXPECT_EQ(ClampDecimalPlaces(19), 18);
}

} // namespace
