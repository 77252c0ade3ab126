#include "QorSettingsKindsControls.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <unordered_map>

namespace {

// The window as the rows see it: the registry and the controls by id.
class TKindWindow : public TSettingsKindWindow {
public:
    TSettingsObj Settings;
    std::unordered_map<int32_t, QWidget*> Controls;
    int32_t Reports = 0;

    TSettingsObj& KindSettings() override { return Settings; }
    QWidget* ItemControl(int32_t AID) const override
    {
        const auto found = Controls.find(AID);
        return found == Controls.end() ? nullptr : found->second;
    }
    void ReportChange(QWidget*) override { ++Reports; }
    void RefreshAndReport(int32_t) override { ++Reports; }
};

// Every kind that shows a value reads back what it was written: a row whose
// write and read disagree would change a setting just by opening the window.
TEST(SettingsKinds, ControlsReadBackWhatTheyShow)
{
    const struct {
        int32_t kind;
        std::string text;
        std::string readText;
        int32_t readValue;
    } cases[] = {
        {ctCheckBox, "1", "1", 1},
        {ctRadioButton, "1", "1", 1},
        {ctEdit, "12", "12", 12},
        {ctEditTextTop, "some text", "some text", 0},
        {ctComboBoxTextRight, "7", "7", 7},
        {ctColorEditTextTop, "12AB34", "12AB34", 0x34AB12},
        {ctFontNameEditTextRight, "Sans Serif", "Sans Serif", 0},
        {ctCodePageComboBoxTextTop, "UTF-8", "UTF-8", 65001},
        {ctAlignmentComboBoxTextTop, "center", "center", 2},
        {ctAlignmentComboBoxTextRight, "right", "right", 1},
        {ctAlignmentVerticalComboBoxTextTop, "bottom", "bottom", 2},
        {ctAlignmentVerticalComboBoxTextRight, "top", "top", 0},
    };
    for (const auto& c : cases) {
        TKindWindow window;
        const int32_t page = window.Settings.AddPage(1, "page");
        const int32_t id = window.Settings.AddItem(page, 1, true, "key", 0, c.text, false, 0, 0);
        TSettingsObjItem& item = *window.Settings.Item(id);
        item.Kind = c.kind;
        item.Value = c.readValue;
        const TSettingsKind& kind = SettingsKind(c.kind);
        const TSettingsControlRow& row = SettingsControl(kind.Control);
        ASSERT_TRUE(kind.Prefix && row.Make && row.Write && row.Read) << kind.Name;

        QWidget tab;
        std::unique_ptr<QWidget> control(row.Make(&tab, "control", id, item));
        EXPECT_EQ(control->property("tag").toInt(), id) << kind.Name;
        window.Controls[id] = control.get();
        row.Write(window, item, control.get());
        std::string text = kAbsentText;
        int32_t value = 0;
        row.Read(control.get(), item, text, value);
        EXPECT_EQ(text, c.readText) << kind.Name;
        EXPECT_EQ(value, c.readValue) << kind.Name;
    }
}

// The stored forms of the alignments and their numbers agree both ways.
TEST(SettingsKinds, AlignmentTextsRoundTrip)
{
    for (int32_t value = 0; value <= 2; ++value) {
        EXPECT_EQ(AlignmentFromText(AlignmentText(value)), value);
        EXPECT_EQ(static_cast<int32_t>(AlignmentVerticalFromText(AlignmentVerticalText(value), tavTop)), value);
    }
}

// A number that names no kind gets a row without control, so neither the
// registry nor the window acts on it.
TEST(SettingsKinds, UnknownKindHasNoControl)
{
    for (const int32_t kind : {-1, 27, 1000}) {
        EXPECT_EQ(SettingsKind(kind).Prefix, nullptr);
        EXPECT_EQ(SettingsControl(SettingsKind(kind).Control).Make, nullptr);
        EXPECT_EQ(SettingsKind(kind).ValueOfName, nullptr);
    }
}

} // namespace
