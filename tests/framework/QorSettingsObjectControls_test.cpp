/*
 * Binds a TSettingsObjControls to a TSettingsObj, registers plain Qt controls and custom widgets
 * with it, and drives saves, loads and resets through the settings object alone. Each test then
 * checks the widgets' states and the text of the written file. Save and Load go through real files
 * in the fixture's current folder, so every test sees exactly what the settings object writes and
 * reads. The cases cover keys missing from a file, empty list sections, splitter ratios of zero,
 * language-dependent defaults, and controls that were destroyed or registered under a kind that
 * does not match their class.
 */
#include "QorSettingsObjectControls.h"

#include "LanguageStrings.h"
#include "SettingsTestSupport.h"
#include "SplitterPanel.h"
#include "TextComboBox.h"
#include "VirtualListView.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using enum TVirtualListViewColumnType;
using enum TVirtualListViewFormatType;
using enum TVirtualListViewEditType;

// The fixture adds one settings object, its registered-control helper and a parent widget to the
// folders set up by SettingsFolders.
class RegisteredControlsTest : public settingstest::SettingsFolders {
protected:
    void SetUp() override
    {
        SettingsFolders::SetUp();
        FSettings.ProgName = "Tinkola";
    }
    void TearDown() override
    {
        // Puts the process-wide language back to 0 before the folders go, so that a language
        // switched inside one test does not carry over to the next.
        SetLanguage(0);
        SettingsFolders::TearDown();
    }
    // Saves to out.cfg and returns the file's bytes unchanged; the binary stream keeps line ends
    // as written. A failed save is reported, but the file is still read.
    std::string Save()
    {
        const std::string path = CurrentFolder() + "out.cfg";
        EXPECT_TRUE(FSettings.SaveSettings(2, path, false));
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Load(const std::string& AText)
    {
        const std::string path = CurrentFolder() + "in.cfg";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before LoadSettings opens the file.
        std::ofstream(path) << AText;
        EXPECT_TRUE(FSettings.LoadSettings(path, false));
    }

    TSettingsObj FSettings;
    // Declared after FSettings, so member initialisation has already built the settings object
    // that this helper is bound to.
    TSettingsObjControls FControls{FSettings};
    // Declared last, so it is destroyed first: the controls created with new as its children are
    // deleted before FControls and FSettings go away.
    QWidget FParent;
};

// The check box defaults to 1 and the editable combo to "first"; the save must write the live
// states, not those defaults.
TEST_F(RegisteredControlsTest, CheckBoxAndComboRoundTrip)
{
    auto* box = new QCheckBox(&FParent);
    auto* combo = new QComboBox(&FParent);
    combo->setEditable(true);
    FControls.RegisterControl(rcCheckBox, box, "main", "flag", 1);
    FControls.RegisterControl(rcComboBox, combo, "main", "choice", 0, "first");
    box->setChecked(true);
    combo->setCurrentText("typed");
    const std::string saved = Save();
    EXPECT_NE(saved.find("flag=1"), std::string::npos);
    EXPECT_NE(saved.find("choice=typed"), std::string::npos);

    // The file holds only the combo's key, so only the combo changes.
    Load("[main]\nchoice=other\n");
    EXPECT_TRUE(box->isChecked()) << "a missing key keeps the check box";
    EXPECT_EQ(combo->currentText(), "other");

    // Reset restores both defaults: the box stays checked because its default is 1, and the combo
    // falls back from "other" to "first".
    FSettings.ResetToDefaults();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(combo->currentText(), "first");
}

// A registered list view with two text columns is stored under one key of its own section.
TEST_F(RegisteredControlsTest, ListRowsAreKeptUnlessTheFileHoldsSome)
{
    auto* list = new TVirtualListView(&FParent);
    for (int32_t cell : {0, 1})
        list->AddColumn(vlvColCustomStr, cell, "c", 80, 10 + cell, taLeftJustify, vlvEditText, vlvFormatDefault, {});
    FControls.RegisterControl(rcVirtualListView, list, "lists", "rows");
    list->ImportFromArray2D(false, false, {{"a", "b"}, {"c", "d"}}, true);
    ASSERT_EQ(list->GetItemCount(), 2);

    // A section with no rows in it must not empty a list that already has rows.
    Load("[lists]\n");
    EXPECT_EQ(list->GetItemCount(), 2) << "an empty table keeps the rows";

    // Round trip: the saved table is loaded into the emptied list and must bring back both rows
    // cell by cell.
    const std::string saved = Save();
    list->ClearItems();
    Load(saved);
    EXPECT_EQ(list->GetItemCount(), 2) << saved;
    TStrArray2D rows;
    list->ExportToArray2D(false, false, false, rows);
    EXPECT_EQ(rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
}

// Splitter positions go through SaveSplitterPositions and LoadSplitterPositions directly, each
// with an in-memory TConfigSaver.
TEST_F(RegisteredControlsTest, SplitterRatioZeroIsNotWritten)
{
    auto* splitter = new TSplitterPanel(&FParent);
    splitter->resize(400, 300);
    FControls.RegisterControl(rcSplitterPanel, splitter, "window", "split");
    const struct {
        int32_t ratio;
        bool written;
    } cases[] = {{0, false}, {2500, true}};
    for (const auto& c : cases) {
        splitter->SetSplitterRatioInt(c.ratio);
        TConfigSaver document;
        EXPECT_TRUE(FSettings.SaveSplitterPositions(document));
        // The fallback -1 separates "not written" from any written ratio: ratio 0 must leave the
        // key absent, while 2500 must be read back as 2500.
        EXPECT_EQ(document.ReadInteger("window", "split", -1), c.written ? c.ratio : -1) << c.ratio;
    }
    // The loop leaves the ratio at 2500; loading a document without the key must not change it.
    TConfigSaver missing;
    EXPECT_TRUE(FSettings.LoadSplitterPositions(missing));
    EXPECT_EQ(splitter->GetSplitterRatioInt(), 2500) << "a missing key leaves the splitter";
}

// The stored default is the placeholder "<linebreak>"; after a reset in language 1 the raw text is
// that placeholder as converted for the language, and the replaced text is CRLF.
TEST_F(RegisteredControlsTest, TextComboResetShowsTheDefaultInTheCurrentLanguage)
{
    auto* combo = new TTextComboBox(&FParent);
    FControls.RegisterControl(rcTextComboBox, combo, "main", "separator", 0, "<linebreak>");
    FSettings.SetLanguage(1);
    FSettings.ResetToDefaults();
    EXPECT_EQ(combo->GetTextRaw(), combo->ConvertTextForLanguage("<linebreak>"));
    EXPECT_NE(combo->currentText(), "<linebreak>") << "shown with the German placeholder";
    EXPECT_EQ(combo->GetTextReplaced(), "\r\n");
}

// The first box is owned by a unique_ptr rather than by FParent. Destroying it while it is still
// registered checks that save, load, reset and the language switch all pass over it. The kept box
// is never checked by hand, so it saves 0; the load sets it to 1, and the reset keeps it checked
// because its default is 1.
TEST_F(RegisteredControlsTest, DestroyedControlIsSkipped)
{
    auto box = std::make_unique<QCheckBox>();
    auto* kept = new QCheckBox(&FParent);
    FControls.RegisterControl(rcCheckBox, box.get(), "main", "gone", 1);
    FControls.RegisterControl(rcCheckBox, kept, "main", "kept", 1);
    box.reset();
    const std::string saved = Save();
    EXPECT_EQ(saved.find("gone="), std::string::npos);
    EXPECT_NE(saved.find("kept=0"), std::string::npos);
    Load("[main]\ngone=1\nkept=1\n");
    FSettings.ResetToDefaults();
    FSettings.SetLanguageOfRegisteredControls(1);
    EXPECT_TRUE(kept->isChecked());
}

// A combo box registered as a check box is left out of the save.
TEST_F(RegisteredControlsTest, ControlOfAnotherClassIsSkipped)
{
    auto* combo = new QComboBox(&FParent);
    FControls.RegisterControl(rcCheckBox, combo, "main", "wrong", 1);
    EXPECT_EQ(Save().find("wrong="), std::string::npos);
}

} // namespace
