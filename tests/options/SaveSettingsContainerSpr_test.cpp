/*
 * Tests TSaveSettingsContainerSpr, the language-aware output block. SetLanguage re-labels its
 * folder, name and format boxes and its captions. Each box keeps its selected index, and the
 * stored values stay in the form they were given. Captions come from LanguageStrings ids that the
 * fixture injects. The block is also driven through TSettingsObjControls as a registered control,
 * and its browse button is exercised through scripted dialogs. The fixture counts OnChange calls
 * to show that language changes, loads and resets report nothing, and that only a folder the user
 * actually chose does.
 */
#include "SaveSettingsContainerSpr.h"

#include "CheckBoxML.h"
#include "LanguageStrings.h"
#include "QorSettingsObject.h"
#include "QtBridge.h"
#include "RadioButtonML.h"
#include "ScriptedDialogs.h"
#include "OptionsTestSupport.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using optionstest::Items;

// Each test starts and ends in language 0, so that a language set by one test cannot leak into the
// next one's expected texts.
struct OutputBlockLanguage : testing::Test {
    TSaveSettingsContainerSpr block;
    // Counts OnChange calls from the block; most tests expect it to stay 0, since programmatic
    // changes must not report.
    int changes = 0;

    void SetUp() override
    {
        SetLanguage(0);
        block.OnChange = [this](QObject*) { ++changes; };
    }
    void TearDown() override { SetLanguage(0); }

    // The language's own texts stand in for a translation table.
    static void InjectTexts(const std::vector<std::pair<int32_t, const char*>>& ATexts)
    {
        // Overwrites each given language string id with the text, so captions can be checked
        // without a real translation table.
        for (const auto& [id, text] : ATexts)
            LanguageStrings.Set(id, text);
    }
};

// The selections are made before any language change: folder item 1, name item 5 and format item 2
// ("DAT") of the spTextDefFromFile lists.
TEST_F(OutputBlockLanguage, PlaceholdersFollowTheLanguage)
{
    block.SetStorageProfile(spTextDefFromFile);
    block.FolderBox()->setCurrentIndex(1);
    block.NameBox()->setCurrentIndex(5);
    block.FormatBox()->setCurrentIndex(2);
    struct Case {
        int32_t language;
        const char* folder;
        const char* keep;
        const char* name;
        const char* dated;
    };
    // The columns are the folder box's selected text, the keep item at index 0, the dated folder
    // at index 2 and the selected name. Language 3 has no forms of its own, so its row is the same
    // as language 0's.
    const Case cases[] = {
        {1, "%ordner%/neu", "<beibehalten>", "%ordner1%-%num%", "%ordner%/%jjjj%-%mm%-%tt%"},
        {6, "%dossier%/nouveau", "<conserver>", "%dossier1%-%num%", "%dossier%/%yyyy%-%mm%-%dd%"},
        {4, "%carpeta%/nuevo", "<preservar>", "%carpeta1%-%num%", "%carpeta%/%yyyy%-%mm%-%dd%"},
        {0, "%folder%/new", "<keep>", "%folder1%-%num%", "%folder%/%yyyy%-%mm%-%dd%"},
        {3, "%folder%/new", "<keep>", "%folder1%-%num%", "%folder%/%yyyy%-%mm%-%dd%"},
    };
    // The cases run in sequence on one block, so each row also checks that switching from the
    // previous language fully replaces its forms.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        block.SetLanguage(c.language);
        EXPECT_EQ(block.Language(), c.language);
        EXPECT_EQ(block.FolderBox()->currentText(), c.folder);
        EXPECT_EQ(block.FolderBox()->itemText(0), c.keep);
        EXPECT_EQ(block.FolderBox()->itemText(2), c.dated);
        EXPECT_EQ(block.NameBox()->currentText(), c.name);
        // The format box's keep item is translated too, while its format items such as "DAT" are
        // not.
        EXPECT_EQ(block.FormatBox()->itemText(0), c.keep);
        EXPECT_EQ(block.FolderBox()->currentIndex(), 1) << "the selected item stays";
        EXPECT_EQ(block.NameBox()->currentIndex(), 5);
        EXPECT_EQ(block.FormatBox()->currentIndex(), 2);
        EXPECT_EQ(block.FormatBox()->currentText(), "DAT");
    }
    // After all the language switches the folder value is still the English "<keep>", even though
    // the box showed each language's form.
    EXPECT_EQ(block.ValFolder(), "<keep>") << "values keep their form";
    // Re-labelling the boxes for a language fires no OnChange.
    EXPECT_EQ(changes, 0);
}

// Text typed into the name box becomes the value exactly as typed. Only the box's display is
// rewritten when the block next translates, which LoadSettings does even from an empty document.
TEST_F(OutputBlockLanguage, TypedPatternsTakeTheFormOfTheLanguageAtTheNextTranslation)
{
    block.SetLanguage(4);
    block.NameBox()->lineEdit()->clear();
    QTest::keyClicks(block.NameBox()->lineEdit(), "%jjjj%-%mm%-%tt%");
    EXPECT_EQ(block.ValName(), "%jjjj%-%mm%-%tt%");
    TDocINI empty;
    block.LoadSettings(empty, "out");
    // Language 4 has no date forms of its own, so the typed "%jjjj%" form is shown as the English
    // "%yyyy%-%mm%-%dd%".
    EXPECT_EQ(block.NameBox()->currentText(), "%yyyy%-%mm%-%dd%");
    EXPECT_EQ(block.ValName(), "%jjjj%-%mm%-%tt%") << "the value keeps the typed form";

    block.SetLanguage(1);
    // The folder value is set in another language's keep form; after the reset the folder box
    // shows it in language 1's form, "<beibehalten>".
    block.SetValFolder("<conserver>");
    block.ResetToDefault();
    EXPECT_EQ(block.FolderBox()->currentText(), "<beibehalten>");
    EXPECT_EQ(block.NameBox()->currentText(), "%jjjj%-%mm%-%tt%");

    // A profile set later shows its lists in the language in use at once.
    block.SetStorageProfile(spImgDefNew);
    // Item 0 of the spImgDefNew name list is a date pattern, and it appears in language 1's form
    // without another SetLanguage call.
    EXPECT_EQ(block.NameBox()->itemText(0), "%jjjj%-%mm%-%tt%");
    block.SetLanguage(0);
    EXPECT_EQ(block.NameBox()->itemText(0), "%yyyy%-%mm%-%dd%");
}

TEST_F(OutputBlockLanguage, CaptionsFromTheLanguageTable)
{
    struct Case {
        const char* extension;
        TCaptionFormatSpr mode;
        const char* caption;
    };
    // Text 249 gives the caption for the file extension and text 250 a short form. Each row lists
    // the injected 249 text, the caption mode and the expected label; for "Extension de fichie"
    // the label uses text 250.
    const Case cases[] = {
        {"File Extension", capFormat, "Format:"},
        {"File Extension", capFileExtension, "File Extension:"},
        {"File Extension", capFormatAndFileExt, "Format/File Extension:"},
        {"Extension de fichie", capFileExtension, "Ext:"},
        {"Extension de fichie", capFormatAndFileExt, "Format/Ext:"},
        {"Dateierweiterung1", capFileExtension, "Dateierweiterung1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        SetLanguage(0);
        InjectTexts({{249, c.extension}, {250, "Ext"}});
        block.SetCaptionFormatSpr(c.mode);
        // SetCaptionFormatSpr alone does not re-label. The label only matches already in the
        // capFormat case, whose caption is the "Format:" the block shows from an earlier pass.
        EXPECT_EQ(block.FormatCaptionLabel()->text() == c.caption, c.mode == capFormat) << "set at SetLanguage";
        block.SetLanguage(0);
        EXPECT_EQ(block.FormatCaptionLabel()->text(), c.caption);
    }
    // Mode 7 matches no enumerator; the label keeps the caption left by the last case.
    block.SetCaptionFormatSpr(static_cast<TCaptionFormatSpr>(7));
    block.SetLanguage(0);
    EXPECT_EQ(block.FormatCaptionLabel()->text(), "Dateierweiterung1:") << "an unknown mode keeps the caption";

    // These ids give the captions of the other controls; only the new-file radio button and the
    // two caption labels get a trailing colon.
    InjectTexts({{431, "Ersetzen"}, {430, "Neu speichern"}, {205, "Ordner"}, {195, "Dateiname, lang"},
                 {146, "Danach oeffnen"}, {432, "Original loeschen"}});
    block.SetLanguage(1);
    EXPECT_EQ(block.OverwriteRadioButton()->text(), "Ersetzen");
    EXPECT_EQ(block.NewFileRadioButton()->text(), "Neu speichern:");
    EXPECT_EQ(block.FolderCaptionLabel()->text(), "Ordner:");
    EXPECT_EQ(block.NameCaptionLabel()->text(), "Dateiname, lang:");
    EXPECT_EQ(block.OpenAfterCheckBox()->text(), "Danach oeffnen");
    EXPECT_EQ(block.DeleteOriginalCheckBox()->text(), "Original loeschen");
    // The folder caption's minimum width is set to the widest caption of the rows, here the longer
    // of the name and format captions, so the boxes line up.
    const int widest = std::max(TextWidthForFont(block.font(), "Dateiname, lang:"),
                                TextWidthForFont(block.font(), "Dateierweiterung1:"));
    EXPECT_EQ(block.FolderCaptionLabel()->minimumWidth(), widest) << "the layout follows the widest caption";
}

// The block is registered under section "output". Saving, language changes, resets and loads then
// reach it only through the TSettingsObjControls calls.
TEST_F(OutputBlockLanguage, TheSettingsObjectDrivesItAsARegisteredBlock)
{
    TSettingsObj settings;
    TSettingsObjControls controls(settings);
    controls.RegisterControl(rcSaveSettingsContainer, &block, "output", "");
    // SetValPath splits the path at its last "/" and last ".": the folder becomes
    // "/srv/out/%folder%" and the format becomes "png"; the file's own name part is not checked
    // here.
    block.SetValPath("/srv/out/%folder%/x.png");
    block.SetOptOverwriteFile(true);
    TConfigSaver saved;
    controls.SaveRegisteredControls(saved);
    EXPECT_EQ(saved.ReadString("output", "folder", "?"), "/srv/out/%folder%");
    EXPECT_EQ(saved.ReadString("output", "format", "?"), "png");
    // A true overwrite option is saved as "1".
    EXPECT_EQ(saved.ReadString("output", "overwrite_file", "?"), "1");

    controls.SetLanguageOfRegisteredControls(1);
    EXPECT_EQ(block.Language(), 1);
    // The folder value holds a placeholder, so the language change shows it as
    // "/srv/out/%ordner%".
    EXPECT_EQ(block.FolderBox()->currentText(), "/srv/out/%ordner%");

    // Resetting through the controls sets the overwrite option back to false.
    controls.ResetRegisteredControls();
    EXPECT_FALSE(block.OptOverwriteFile());

    // This document holds only a name key; loading it sets the name value as written and shows it
    // in language 1's form.
    TConfigSaver loaded;
    loaded.WriteString("output", "name", "%folder2%");
    controls.LoadRegisteredControls(loaded);
    EXPECT_EQ(block.ValName(), "%folder2%");
    EXPECT_EQ(block.NameBox()->currentText(), "%ordner2%");
    // None of the calls made through the settings object fired OnChange.
    EXPECT_EQ(changes, 0);
}

TEST_F(OutputBlockLanguage, BrowsingChoosesTheFolder)
{
    // Two temporary folders: one where the browse dialog must start and one the user picks.
    tktest::TempDir start, chosen;
    block.SetValFolder(Utf8ToQString(start.str()));
    tktest::DialogScript script;
    // The first dialog must open at a path beginning with the value's folder. The script then
    // types the other folder and presses OK.
    script.Then([&](QDialog& d) {
        auto* edit = qobject_cast<QLineEdit*>(tktest::FindDialogWidget(d, "PathEdit"));
        ASSERT_TRUE(edit);
        EXPECT_EQ(QStringToUtf8(edit->text()).rfind(start.str(), 0), 0u) << "starts at the value's folder";
        edit->setText(Utf8ToQString(chosen.str()));
        QTest::mouseClick(qobject_cast<QPushButton*>(tktest::FindDialogWidget(d, "ButtonOk")), Qt::LeftButton);
    });
    // The second dialog, opened by the direct BrowseFolderClick call below, is cancelled.
    script.Then([&](QDialog& d) {
        QTest::mouseClick(qobject_cast<QPushButton*>(tktest::FindDialogWidget(d, "ButtonCancel")), Qt::LeftButton);
    });
    QTest::mouseClick(block.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(block.ValFolder(), Utf8ToQString(chosen.str()));
    EXPECT_EQ(block.FolderBox()->currentText(), Utf8ToQString(chosen.str()));
    // Only the accepted choice counts as a user change: one OnChange.
    EXPECT_EQ(changes, 1);

    block.BrowseFolderClick();
    // Cancelling the dialog leaves both the value and the change count as they were.
    EXPECT_EQ(block.ValFolder(), Utf8ToQString(chosen.str())) << "a cancelled choice changes nothing";
    EXPECT_EQ(changes, 1);
}

} // namespace
