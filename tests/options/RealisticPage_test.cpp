// A program's options page used as its user uses it: clicks and keys in a
// shown window, OK, a restart on the saved file, Reset, language switches and
// a hand-edited settings file.
#include "RealisticPage.h"

#include "ClickBox.h"
#include "OptionsTestSupport.h"
#include "SettingsContainerPage.h"

#include "AdvancedComboBox.h"
#include "AlignmentComboBox.h"
#include "CheckPanel.h"
#include "CodePageComboBox.h"
#include "DateTimeEdit.h"
#include "FileFormatComboBox.h"
#include "LineBreakComboBox.h"
#include "CheckBoxML.h"
#include "IDComboBox.h"
#include "LanguageStrings.h"
#include "MultiLabel.h"
#include "NumberComboBox.h"
#include "QorDocINI.h"
#include "QtBridge.h"
#include "TestSupport.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <vector>
#include <gtest/gtest.h>

using namespace optionstest;

namespace {

// Language index used by the tests that switch language; index 0 is what SetUp and TearDown
// restore.
constexpr int32_t kGerman = 1;

// Each test gets its own temporary folder and a host built on it, so settings files written by one
// test never reach another.
class RealisticPageTest : public testing::Test {
protected:
    // Translations are registered once for the whole suite, before any test sets a language.
    static void SetUpTestSuite() { RegisterTranslations(); }
    // Each test starts in language 0, so a test that switched to German cannot change the captions
    // another test expects.
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        // The host is stopped before the language is restored, so the reset language is not
        // applied to a page that is still shown.
        FHost.Stop();
        SetLanguage(0);
    }

    const RealisticPage& Ids() const { return FHost.Ids(); }
    const TSettingsContainerControl& At(int32_t AIndex) const { return FHost.At(AIndex); }
    // Returns null when the control at that index is not a button; the tests dereference the
    // result directly, so they only pass indexes of check boxes and radio buttons.
    QAbstractButton* Button(int32_t AIndex) const { return qobject_cast<QAbstractButton*>(FHost.ControlOf(AIndex)); }
    // Parses the host's saved text again on every call, so it always reflects the most recent Ok.
    std::string Saved(const std::string& ASection, const std::string& AKey) const
    {
        TDocINI document;
        document.SetText(FHost.SavedText());
        return document.ReadString(ASection, AKey, "<none>");
    }
    // Types into an edit as a user does: select all, then the keys.
    void TypeInto(int32_t AIndex, const std::string& AText)
    {
        auto* edit = qobject_cast<QLineEdit*>(FHost.ControlOf(AIndex));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selecting everything first makes the typed text replace the old content instead of being
        // added to it.
        edit->selectAll();
        QTest::keyClicks(edit, Utf8ToQString(AText));
    }
    // Picks an entry of a drop-down list with the keys.
    void PickWithKeys(int32_t AIndex, int ASteps)
    {
        QWidget* combo = FHost.ControlOf(AIndex);
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        // Presses the key abs(ASteps) times, Down for a positive count and Up for a negative one;
        // for example, -1 gives a single Up press.
        for (int i = 0; i < std::abs(ASteps); ++i)
            QTest::keyClick(combo, ASteps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }

    tktest::TempDir FFolder;
    RealisticHost FHost{FFolder.str()};
};

TEST_F(RealisticPageTest, ChoicesComeBackAfterOkAndRestart)
{
    FHost.Start();
    TypeInto(Ids().Author, "Ada");
    ClickBox(FHost.ControlOf(Ids().Preview));
    ClickBox(FHost.ControlOf(Ids().ModeSlow));
    ClickBox(FHost.ControlOf(Ids().OrderDate));
    // One Up press on Confirm; the test then expects the text "never", which the model also holds
    // as the number 2 after the restart.
    PickWithKeys(Ids().Confirm, -1);
    EXPECT_EQ(At(Ids().Confirm).ValueText, "never");
    // The output block beside the page.
    const bool openAfter = FHost.Block().OptOpenFileAfterCreating();
    // The state is read before the click, so the check after the restart works whatever the
    // block's starting value was.
    ClickBox(FHost.Block().OpenAfterCheckBox());
    // Ok writes the settings file; every Saved call below reads what this call wrote.
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("general", "author"), "Ada");
    // The expected "0" shows that this single click turned the preview option off.
    EXPECT_EQ(Saved("choices", "preview"), "0");
    EXPECT_EQ(Saved("choices", "mode"), "slow");
    EXPECT_EQ(Saved("choices", "order"), "date");

    // The restart builds the page again from the saved file, so the checks that follow read what
    // was loaded, not what was clicked.
    FHost.Restart();
    EXPECT_EQ(qobject_cast<QLineEdit*>(FHost.ControlOf(Ids().Author))->text(), "Ada");
    EXPECT_FALSE(Button(Ids().Preview)->isChecked());
    EXPECT_TRUE(Button(Ids().ModeSlow)->isChecked());
    EXPECT_TRUE(Button(Ids().OrderDate)->isChecked());
    EXPECT_EQ(At(Ids().Mode).ValueText, "slow");
    EXPECT_EQ(Saved("choices", "confirm"), "never");
    EXPECT_EQ(At(Ids().Confirm).ValueInt, 2);
    EXPECT_EQ(FHost.Block().OptOpenFileAfterCreating(), !openAfter);
}

} // namespace

namespace {

// Everything of a record that is configuration, not value.
struct Configuration {
    // Only the declared lists and the editing flag are collected; ValueText and ValueInt are left
    // out, so comparing two of these shows whether a reset changed anything besides values.
    TIntArray IntList, IntList2, ChildIndexes;
    TStrArray StrList;
    bool AllowEditing;
    // The defaulted comparison checks every member in declaration order.
    bool operator==(const Configuration&) const = default;
};

Configuration ConfigurationOf(const TSettingsContainerControl& AItem)
{
    return {AItem.IntList, AItem.IntList2, AItem.ChildIndexes, AItem.StrList, AItem.AllowEditing};
}

// List boxes and list-box-like items are checked separately, because a reset is expected to
// replace their current entries.
bool IsListBox(const TSettingsContainerControl& AItem)
{
    return AItem.Kind == TSettingsContainerItemKind::ListBox || AItem.Kind == TSettingsContainerItemKind::ListBoxAlike;
}

TEST_F(RealisticPageTest, ResetKeepsEveryItemsConfiguration)
{
    FHost.Start();
    // The snapshot is taken before anything is changed, so it holds the declared configuration.
    std::vector<Configuration> declared;
    for (const auto& item : FHost.Page().Model().Items)
        declared.push_back(ConfigurationOf(item));
    // The steps list is cut down to a single entry, so the reset has to restore the full default
    // list.
    FHost.Page().Model().SetList(Ids().Steps, {Ids().StepSharpen});
    FHost.Reset();
    EXPECT_EQ(At(Ids().Steps).IntList, RealisticDefaultSteps(Ids()));
    const auto& items = FHost.Page().Model().Items;
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i) + " kind " + std::to_string(KindNumber(items[i].Kind)));
        if (IsListBox(items[i])) {
            // After the reset a list's current entries equal its default entries, and the defaults
            // themselves stay as declared.
            EXPECT_EQ(items[i].IntList, items[i].IntList2) << "a list takes its default entries back";
            EXPECT_EQ(items[i].IntList2, declared[i].IntList2);
        } else {
            EXPECT_TRUE(ConfigurationOf(items[i]) == declared[i]) << "configuration lost";
        }
    }

    // The two-part label keeps its texts and follows the language.
    FHost.SwitchLanguage(kGerman);
    auto* duration = qobject_cast<TMultiLabel*>(FHost.Page().CaptionControlOf(Ids().Duration));
    ASSERT_NE(duration, nullptr);
    EXPECT_EQ(duration->CaptionLeft(), LanguageStrings[realtext::Duration] + ":");
    EXPECT_EQ(duration->CaptionRight(), LanguageStrings[realtext::Seconds]);
    // Makes sure the right-hand caption is the translated text and not the English literal.
    EXPECT_NE(duration->CaptionRight(), "Seconds");

    // A hand-edited file loaded after the reset: the range still holds.
    FHost.WriteSettingsFile("[numbers]\nactive=1\nopen=1\nquality=50\nscale=7\n[choices]\nactive=1\nconfirm=never\n");
    ASSERT_TRUE(FHost.Settings().LoadSettings(FHost.SettingsFile(), false));
    EXPECT_EQ(At(Ids().Quality).ValueText, "10");
    EXPECT_EQ(qobject_cast<TNumberComboBox*>(FHost.ControlOf(Ids().Quality))->GetValue(), 10);
    EXPECT_EQ(At(Ids().Scale).ValueText, "10");
    // The loaded text "never" gives 2, the same number that the earlier keyboard pick saves.
    EXPECT_EQ(At(Ids().Confirm).ValueInt, 2) << "the choice's own id, not its caption's text id";
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("numbers", "quality"), "10");
}

TEST_F(RealisticPageTest, ChoosingALoneRadioUnchoosesItsNeighbours)
{
    FHost.Start();
    // LoneB is the starting choice, so the click on LoneA has to clear it.
    ASSERT_TRUE(Button(Ids().LoneB)->isChecked());
    ClickBox(FHost.ControlOf(Ids().LoneA));
    EXPECT_TRUE(Button(Ids().LoneA)->isChecked());
    EXPECT_FALSE(Button(Ids().LoneB)->isChecked());
    // The record follows the control: LoneB's value becomes "0" as soon as LoneA is chosen.
    EXPECT_EQ(At(Ids().LoneB).ValueText, "0");
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("choices", "lone_a"), "1");
    EXPECT_EQ(Saved("choices", "lone_b"), "0");
    FHost.Restart();
    EXPECT_TRUE(Button(Ids().LoneA)->isChecked());
    EXPECT_FALSE(Button(Ids().LoneB)->isChecked());
    // And back, with the keys.
    Button(Ids().LoneB)->setFocus();
    // Space on the focused button selects it, the keyboard path to the same change as the click.
    QTest::keyClick(Button(Ids().LoneB), Qt::Key_Space);
    EXPECT_TRUE(Button(Ids().LoneB)->isChecked());
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("choices", "lone_a"), "0");
    EXPECT_EQ(Saved("choices", "lone_b"), "1");
}

TEST_F(RealisticPageTest, StoredValuesNoControlCanShowGiveTheDefaultEverywhere)
{
    // Each value here is one its control cannot show, for example extras=12345678901, which is
    // larger than the largest int32 value; align=2 is the only valid one.
    FHost.WriteSettingsFile("[general]\nopen=1\nextras=12345678901\n"
                            "[numbers]\nactive=1\nopen=1\ncodepage=klingon\nfrom=99999999999999\nuntil=not a date\n"
                            "align=2\nlinebreak=nonsense\n"
                            "[files]\nactive=1\nopen=1\nsave_format=exe\nimage_format=png\n");
    FHost.Start();
    // Each case names an item, where it is stored, and the text the record and the saved file are
    // expected to hold.
    struct Case {
        int32_t Index;
        const char* Section;
        const char* Key;
        const char* Record; // the record's text, which the file keeps
    };
    const Case cases[] = {
        {Ids().Panel, "general", "extras", "0"},
        {Ids().CodePage, "numbers", "codepage", "utf-8"},
        {Ids().From, "numbers", "from", "20240101000000"},
        {Ids().Until, "numbers", "until", "20241231235959"},
        {Ids().Align, "numbers", "align", "2"}, // a valid number keeps its form
        {Ids().LineBreak, "numbers", "linebreak", "LF"},
        {Ids().SaveFormat, "files", "save_format", "png"},
        {Ids().ImageFormat, "files", "image_format", "png"},
    };
    // Ok saves first, so each case checks both the model record and the written file.
    ASSERT_TRUE(FHost.Ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(At(c.Index).ValueText, c.Record);
        EXPECT_EQ(Saved(c.Section, c.Key), c.Record);
    }
    // What the controls show.
    EXPECT_FALSE(qobject_cast<TCheckPanel*>(FHost.ControlOf(Ids().Panel))->Checked());
    EXPECT_EQ(dynamic_cast<TCodePageComboBox*>(FHost.ControlOf(Ids().CodePage))->GetCodePage(), kEncodingUTF8);
    EXPECT_EQ(At(Ids().CodePage).ValueInt, kEncodingUTF8);
    EXPECT_EQ(qobject_cast<TDateTimeEdit*>(FHost.ControlOf(Ids().From))->GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(),
              "20240101000000");
    EXPECT_EQ(qobject_cast<TDateTimeEdit*>(FHost.ControlOf(Ids().Until))->GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(),
              "20241231235959");
    EXPECT_EQ(dynamic_cast<TAlignmentComboBox*>(FHost.ControlOf(Ids().Align))->GetAlignment(), taCenter);
    EXPECT_EQ(At(Ids().Align).ValueInt, 2);
    EXPECT_EQ(dynamic_cast<TLineBreakComboBox*>(FHost.ControlOf(Ids().LineBreak))->GetLineBreak(), kLineBreakLF);
    EXPECT_EQ(qobject_cast<TFileFormatComboBox*>(FHost.ControlOf(Ids().SaveFormat))->GetExtension(), "PNG");
    EXPECT_EQ(qobject_cast<TFileFormatComboBox*>(FHost.ControlOf(Ids().ImageFormat))->GetExtension(), "PNG");

    // A language switch shows the same.
    FHost.SwitchLanguage(kGerman);
    EXPECT_EQ(qobject_cast<TFileFormatComboBox*>(FHost.ControlOf(Ids().SaveFormat))->GetExtension(), "PNG");
    EXPECT_EQ(dynamic_cast<TAlignmentComboBox*>(FHost.ControlOf(Ids().Align))->GetAlignment(), taCenter);
}

// The records of a page: every value, for comparing two pages.
std::vector<std::string> Records(const TSettingsContainerModel& AModel)
{
    std::vector<std::string> records;
    for (size_t i = 0; i < AModel.Items.size(); ++i) {
        const TSettingsContainerControl& item = AModel.Items[i];
        std::string text = std::to_string(i) + " kind " + std::to_string(KindNumber(item.Kind)) + ": \"" +
                           item.ValueText + "\" " + std::to_string(item.ValueInt) + " [";
        for (const int32_t entry : item.IntList)
            text += std::to_string(entry) + " ";
        records.push_back(text + "]");
    }
    return records;
}

std::string SavedPage(TSettingsContainer& APage)
{
    // A fresh document is used each time, so the text holds only what this page writes.
    TDocINI document;
    APage.SaveSettings(document);
    return document.GetText();
}

TEST_F(RealisticPageTest, TheSameFileGivesTheSameRecordsWithAndWithoutControls)
{
    // A list exists, so the action list can show one.
    std::ofstream(FHost.ActionFolder() + "/resize.qal") << "";
    const std::string file = "[general]\nname=Ada\nduration=x\nextras=1\n"
                             "[choices]\nactive=1\nmode=exact\norder=9\nlone_a=1\nlone_b=1\nconfirm=never\n"
                             "overwrite=twenty\nseparator=;;\n"
                             "[numbers]\nactive=1\nquality=50\nscale=15\nalign=center\nsize_unit=MB\n"
                             "codepage=latin1\nlinebreak=99\nfrom=20250101120000\n"
                             "[files]\nactive=1\nsave_format=gif\nimage_format=exe\ntarget=/srv\n"
                             "[lists]\nactive=0\nsteps=sharpen|crop|zzz\ntags=green|green\nlast_run=x\ncounter=12\n";
    for (const std::string& actions : {std::string("nolist"), std::string("resize")}) {
        SCOPED_TRACE(actions);
        // Adds the actions line just after the target line, so each pass uses the same file with a
        // different action name.
        FHost.WriteSettingsFile(StringReplaceAll(file, "target=/srv\n", "target=/srv\nactions=" + actions + "\n"));
        FHost.Start();
        // A second page that is declared and loaded the same way but never shown; the assertion
        // below confirms it has no controls.
        TSettingsContainerSpr bare;
        bare.ActionListBaseFolder = FHost.Page().ActionListBaseFolder;
        DeclareRealisticPage(bare);
        TConfigSaver document;
        ASSERT_TRUE(document.LoadFromFile(FHost.SettingsFile()));
        bare.LoadSettings(document);
        ASSERT_FALSE(bare.ControlsCreated());
        // Both the records and the saved text must match, so the presence of controls may not
        // change how a value is read or written.
        EXPECT_EQ(Records(bare.Model()), Records(FHost.Page().Model()));
        EXPECT_EQ(SavedPage(bare), SavedPage(FHost.Page()));
        // A name whose list is not there (now) is kept, with controls or without.
        EXPECT_EQ(At(Ids().Actions).ValueText, actions);
    }
}

} // namespace

namespace {

// Every kind, each with a stored value its control can show and one it cannot.
TEST_F(RealisticPageTest, EveryKindLoadsTheSameWithAndWithoutControls)
{
    // Both arrays hold 37 entries, one for each kind, read by kind number up to
    // kSettingsContainerKindCount.
    const char* shown[] = {"x", "x", "x", "x", "1", " 12 ", "typed", "7", "8", "x", "memo", "memo\\n2", "1", "1",
                           "two", "x", "twenty", "twenty", "y", "55", "35", "gif", "tif", "1", "MB", "latin1",
                           "CRLF", "20250101120000", "20250102", "/srv", "x", "stored", "x", "c|a", "b", "5",
                           "lists"};
    const char* hostile[] = {"", "", "", "", "12345678901", "", "", "x", "", "", "", "", "7", "-1", "9", "x", "zzz",
                             "20", "", "500", "-4", "exe", "", "right", "zzz", "klingon", "99", "99999999999999",
                             "not a date", "", "", "", "", "zzz|9999|-1", "a|a|a", "", "nolist"};
    // The first pass uses values the controls can show; the second uses empty, too large,
    // malformed or unknown ones.
    for (const auto* values : {shown, hostile}) {
        std::string file = "[all]\nactive=1\nopen=1\n";
        for (int32_t kind = 0; kind < kSettingsContainerKindCount; ++kind)
            file += "k" + std::to_string(kind) + "=" + values[kind] + "\n";
        SCOPED_TRACE(file);
        tktest::TempDir lists;
        std::filesystem::create_directories(lists.str() + "/lists");
        // An empty lists.txt under lists makes "lists" name an existing list and "nolist" a
        // missing one.
        std::ofstream(lists.str() + "/lists/lists.txt") << "";
        TDocINI document;
        ASSERT_TRUE(document.SetText(file));

        QWidget window;
        // The window is the parent, so it owns the shown page and deletes it when the window goes
        // out of scope.
        auto* shownPage = new TSettingsContainerSpr(&window);
        shownPage->ActionListBaseFolder = lists.str();
        DeclareAllKinds(*shownPage);
        shownPage->InstallNameCallbacks();
        window.show();
        // The events are processed so that the page's controls exist before anything is loaded.
        QApplication::processEvents();
        TSettingsContainerSpr bare;
        bare.ActionListBaseFolder = lists.str();
        DeclareAllKinds(bare);

        // The same document is loaded into both pages, so any difference between them comes from
        // having controls or not.
        shownPage->LoadSettings(document);
        bare.LoadSettings(document);
        EXPECT_EQ(Records(bare.Model()), Records(shownPage->Model()));
        EXPECT_EQ(SavedPage(bare), SavedPage(*shownPage));
        // Saved, loaded again: the same page.
        TDocINI saved;
        ASSERT_TRUE(saved.SetText(SavedPage(*shownPage)));
        shownPage->LoadSettings(saved);
        // Saving the reloaded text must give the same text again, so one save and load round trip
        // already reaches a stable result.
        EXPECT_EQ(SavedPage(*shownPage), saved.GetText());
        // A reset, too, gives the same records either way.
        shownPage->ResetToDefault();
        bare.ResetToDefault();
        EXPECT_EQ(Records(bare.Model()), Records(shownPage->Model()));
    }
}

} // namespace
