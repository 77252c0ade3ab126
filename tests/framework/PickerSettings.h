/*
 * Declares the colour picker's settings, in order, on any object that offers the settings adders,
 * and returns the ids the caller needs later. DeclarePickerSettings first fills a general page
 * with combo boxes, check boxes and a two-button radio group. It then builds a clipboard page from
 * a table of unit lines, each a caption followed by edits with value labels between them, and
 * closes that page with a reset button that covers every edit. Last comes the save-page check box.
 * Program-local caption numbers go through Prog, which adds 799.
 */
#pragma once
// The colour picker's settings declared on a settings object, in the picker's
// order: the pages "general" and "clipboard", then "colorlist" on the save page.
// Shared by the framework tests and the settings-file benchmark.

#include "QorSettingsObject.h"

#include <string>
#include <vector>

namespace pickersettings {

// Maps a program-local text number to its id; for example, Prog(67) is 866.
inline int32_t Prog(int32_t ANumber) { return 799 + ANumber; }

// Ids handed back to the caller: TinkMode, ColorList and Increment stay -1 until declared, and
// UnitEdits collects every clipboard edit in declaration order.
struct TPickerIDs {
    int32_t TinkMode = -1;
    int32_t ColorList = -1;
    int32_t Increment = -1;
    TIntArray UnitEdits;
};

// ASettings is a settings object, or anything with the same adders.
template <class TDeclarer> TPickerIDs DeclarePickerSettings(TDeclarer& ASettings, int32_t ADefaultPickMode)
{
    TPickerIDs ids;
    const int32_t general = ASettings.AddPage(14, "general");
    ASettings.AddLabel(general, Prog(67), true, false, 0, 0);
    ASettings.AddComboBox(general, 324, true, "decimalplaces", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "2",
                          false, 0, 0);
    ids.Increment = ASettings.AddComboBox(general, Prog(68), true, "increment",
                                          {"0,01", "0,1", "0,25", "0,5", "0,75", "1,0", "1,5", "2,0", "5,0", "10,0"},
                                          "1,0", false, 0, 0);
    ASettings.AddComboBox(general, Prog(69), true, "colorlist_format",
                          {"HEX", "RGB", "RGB %", "CMYK", "CMY", "HSV", "TColor", "XYZ"}, "HEX", false, 0, 0);
    ASettings.AddLabel(general, Prog(70), true, false, 0, 0);
    ASettings.AddCheckBox(general, Prog(71), false, "add_click", true, false, 0);
    ASettings.AddCheckBox(general, Prog(72), false, "add_move", false, false, 0);
    ASettings.AddCheckBox(general, Prog(73), false, "add_release", true, false, 0);
    ASettings.AddCheckBox(general, Prog(74), false, "add_onlyifnotinlist", false, false, 0);
    ASettings.AddLabel(general, Prog(75), true, false, 0, 0);
    // The group's default comes from the caller; the buttons store the values 1 and 0, and the
    // button for 1 is added first.
    ids.TinkMode = ASettings.AddRadioGroup(general, "tinkmode", ADefaultPickMode);
    ASettings.AddRadioButton(general, ids.TinkMode, 1, "clickmoveclick", Prog(77), false, 0, 0);
    ASettings.AddRadioButton(general, ids.TinkMode, 0, "clickholdrelease", Prog(76), false, 0, 0);
    ASettings.AddLabel(general, 19, true, false, 0, 0);
    ASettings.AddCheckBox(general, 632, false, "alwaysontop", false, false, 0);

    const int32_t clipboard = ASettings.AddPage(465, "clipboard");
    ASettings.AddLabel(clipboard, 305, true, false, 0, 0);
    ASettings.AddCheckBox(clipboard, Prog(78), false, "copyunits", true, false, 0);
    ASettings.AddLabel(clipboard, Prog(79), false, false, 14, 0);
    // One row of the clipboard page: defaults holds one text per edit and valueLabels one caption
    // per edit after the first, so every row needs valueLabels.size() == defaults.size() - 1.
    struct TLine {
        int32_t caption;
        const char* radioKey; // a stand-alone radio button starts the line, else a label
        bool radioDefault;
        const char* prefix;
        std::vector<const char*> defaults;
        std::vector<int32_t> valueLabels;
    };
    const std::vector<TLine> lines = {
        {1, nullptr, false, "hex", {"#", ""}, {11}},
        {2, nullptr, false, "rgb", {"", " ", " ", ""}, {12, 13, 14}},
        {3, nullptr, false, "rgbp", {"", "% ", "% ", "%"}, {12, 13, 14}},
        {4, nullptr, false, "cmyk", {"", "% ", "% ", "% ", "%"}, {15, 16, 17, 18}},
        {5, nullptr, false, "cmy", {"", "% ", "% ", "%"}, {15, 16, 17}},
        {6, nullptr, false, "hsv", {"", "\xC2\xB0 ", "% ", "%"}, {11, 19, 20}},
        {7, nullptr, false, "tcolor", {"", ""}, {21}},
        {8, nullptr, false, "xyz", {"", "% ", "% ", "%"}, {22, 17, 23}},
        {9, "xyzs", true, "xyzs", {"", " ", " ", ""}, {24, 25, 26}},
        {10, "yxy", false, "yxy", {"", "% ", " ", ""}, {17, 24, 25}},
    };
    for (const TLine& line : lines) {
        if (line.radioKey)
            ASettings.AddCheckBox(clipboard, Prog(line.caption), true, line.radioKey, line.radioDefault, false, 14);
        else
            ASettings.AddLabel(clipboard, Prog(line.caption), false, false, 14, 0);
        // Edit e sits at x 70 + 80e, and the label before it sits at 130 + 80(e-1). For the rgb
        // line that puts the edits at 70, 150, 230 and 310 and the labels at 130, 210 and 290. The
        // edit keys are the prefix plus the index, rgb0 to rgb3.
        for (size_t e = 0; e < line.defaults.size(); ++e) {
            if (e > 0)
                ASettings.AddLabel(clipboard, Prog(line.valueLabels[e - 1]), false, true,
                                   130 + 80 * static_cast<int32_t>(e - 1), 0);
            ids.UnitEdits.push_back(ASettings.AddEdit(clipboard, line.prefix + std::to_string(e), line.defaults[e],
                                                      true, 70 + 80 * static_cast<int32_t>(e), 50));
        }
    }
    // The reset button covers every unit edit gathered in the loop, so it has to be added after
    // the loop.
    ASettings.AddResetButton(clipboard, 184, ids.UnitEdits, false, 14);

    // Takes no page argument, unlike the other adders; its id is the one returned as ColorList.
    ids.ColorList = ASettings.AddSaveSettingsCheckBox(Prog(31), "colorlist", false);
    return ids;
}

} // namespace pickersettings
