// The main window's settings, captions and commands, in a real window.

#include "TestPicker.h"
#include "u_prog.h"
#include "ProgWidgets.h"
#include "u_progParts.h"

#include "../framework/SettingsTestSupport.h"
#include "PickerTestTexts.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "QorSettingsObjectWindow.h"
#include "RawPanel.h"
#include "ScreenSourceDouble.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ValueLineEdit.h"
#include "ZebProgObj.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QColorDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QUrl>

#include <array>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <filesystem>
#include <map>
#include <set>
#include <memory>

namespace {

// Records every address the desktop would open.
// Takes the program object's opener for its life: the addresses as the
// desktop would get them (a URL in tolerant mode), nothing started.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    // The member initialisers run in declaration order, so FProgram is bound before FOpener copies
    // the program object's current opener out of it; swapping the two field declarations would
    // copy from an unbound reference.
    explicit TUrlRecorder(Tprog& AProg) : FProgram(AProg.Program()), FOpener(FProgram.URLOpener)
    {
        // The lambda captures this, so the recorder must stay alive for as long as it is
        // installed; TolerantMode lets QUrl accept an address as the desktop would and hands back
        // its normalised text, which is what the tests compare.
        FProgram.URLOpener = [this](const std::string& AUrl) {
            Urls.push_back(QUrl(QString::fromStdString(AUrl), QUrl::TolerantMode).toString().toStdString());
        };
    }
    // Puts back the saved opener, so any trigger after the recorder's scope reaches the program's
    // own opener again. Tests declare the recorder after the fixture has built the window, so it
    // is destroyed before TearDown destroys the program object.
    ~TUrlRecorder() override { FProgram.URLOpener = FOpener; }
    // Filled in trigger order, one entry per opened address; tests clear it before each round they
    // count.
    std::vector<std::string> Urls;

private:
    // Bound to the object Tprog::Program() returns, so it is only valid while the window that owns
    // that object lives.
    TZebProgObj& FProgram;
    // The opener in place before the recorder, held so that the destructor can restore it.
    std::function<void(const std::string&)> FOpener;
};

// Each test owns at most one window through FProg. The base class supplies UserFolder,
// ProgramFolder and CurrentFolder, which the tests write into before they build a window.
class PickerWindowTest : public settingstest::SettingsFolders {
protected:
    // The base folders come first so that the settings the window reads at construction find them;
    // the regional settings and language 0 are fixed so that expected texts such as "0.25" and the
    // English captions hold.
    void SetUp() override
    {
        // Prepares the settings folders before anything can read from them.
        SettingsFolders::SetUp();
        SetRegionalSettings({".", ","});
        pickertest::UseLanguage(0);
    }
    // The window is destroyed first, while the settings folders and regional settings it was built
    // with still exist. Font and layout direction are reset because UseProgramFont and a
    // right-to-left language change the whole application, not just the window.
    void TearDown() override
    {
        // Destroying the window here, before the base TearDown, keeps any closing work away from
        // folders that are already gone.
        FProg.reset();
        QApplication::setFont(FTestFont);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ResetRegionalSettings();
        SettingsFolders::TearDown();
    }

    // Returns a reference that stays valid until the next Window call or TearDown; AMonitors only
    // affects construction, through the screen source in MakeWindow.
    Tprog& Window(int AMonitors = 1)
    {
        // The old window is released before the new one is built, so two fixture windows never
        // exist at once; a test that needs a second picker uses MakeWindow and owns it itself.
        FProg.reset();
        FProg = MakeWindow(AMonitors);
        return *FProg;
    }

    // A window of its own, as a second running picker has.
    static std::unique_ptr<Tprog> MakeWindow(int AMonitors = 1)
    {
        // The screen double lives only while the window is built, so the window sees AMonitors
        // monitors when it chooses its defaults: one monitor gives pick mode "1" and two give "0",
        // as FreshStartSavesEveryDefaultWithTheModeOfTheMonitors checks.
        tktest::ScopedScreenSource screen(AMonitors);
        return pickertest::NewTestPicker(true);
    }

    // As the user picks a language in the settings window.
    void SwitchLanguage(int32_t ALanguage) { FProg->Program().Settings().OnLanguageChange(ALanguage); }

    // Writes the item's text and value directly and calls no change handler, so only code that
    // reads the setting when it is used, such as the copy buttons, sees the new value. The value
    // is StrToIntDef(text, 0): "1" gives 1 and ", " gives 0.
    void SetSetting(int32_t AID, const std::string& AText)
    {
        TSettingsObjItem* item = FProg->Program().Settings().Item(AID);
        // An ASSERT in a void helper only returns from the helper; the calling test carries on and
        // reports the failure.
        ASSERT_NE(item, nullptr);
        // Text is set as well as Value, because some settings are read as text, such as the unit
        // separator ", ".
        item->Text = AText;
        item->Value = StrToIntDef(AText, 0);
    }

    // Writes a file in the per-user settings folder, which a fresh run has not made yet.
    void WriteUserFile(const std::string& AName, const std::string& ABytes)
    {
        // The per-user folder may not exist yet, so it is created before the write, which would
        // otherwise fail.
        std::filesystem::create_directories(UserFolder());
        tktest::WriteFileBytes(UserFolder() + AName, ABytes);
    }

    // Reads the system clipboard as text, which the copy tests compare with exact strings.
    std::string Clipboard() const { return QApplication::clipboard()->text().toStdString(); }

    // A missing menu item gives "(missing)" rather than a null dereference, so the failing EXPECT
    // shows a readable value.
    std::string Caption(const char* AItem) const
    {
        // Looks up the menu action by its object name through the window's own MenuItem.
        QAction* item = FProg->MenuItem(AItem);
        return item ? item->text().toStdString() : "(missing)";
    }

    // Reads the colours in list order from the widget named ColorList; it needs a window in FProg.
    std::vector<TColor> ListColors() const
    {
        // Find is the shared lookup by object name; every call site assumes the list exists.
        const TAdvancedColorListBox* list = Find<TAdvancedColorListBox>(*FProg, "ColorList");
        std::vector<TColor> colors;
        for (int32_t i = 0; i < list->Count(); ++i)
            colors.push_back(list->GetItemColor(i));
        // Returned by value, so a test can keep one snapshot and compare a later one with it.
        return colors;
    }

    // A font the project installs, at the size the program gets on a desktop
    // that sets none; the fixture puts the test font back.
    static void UseProgramFont(const char* AFamily) { QApplication::setFont(QFont(QString::fromLatin1(AFamily), 9)); }

    // Owned here so that TearDown can destroy the window in a fixed order.
    std::unique_ptr<Tprog> FProg;
    // Captured when the fixture object is constructed, which is before SetUp and before any
    // UseProgramFont, so TearDown restores the font the test run started with.
    const QFont FTestFont = QApplication::font();
};

// TColor keeps red in the low byte, so this value shows as "#FF8000" in the hex field and is
// written as that line to list files.
constexpr TColor kOrange = 0x0080FF;

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

TEST_F(PickerWindowTest, LiveChangesTakeEffectAtOnce)
{
    Tprog& prog = Window();
    // As the settings window reports a change.
    prog.Program().Settings().OnCustomControlChange(prog.State().SettingIDs.ColorListFormat, "RGB %", 0);
    // The format text "RGB %" selects cfRGBP; the number argument is 0 because the text alone
    // picks the format.
    EXPECT_EQ(Find<TAdvancedColorListBox>(prog, "ColorList")->ColorFormat(), TAdvancedColorListBoxColorFormat::cfRGBP);

    // The increment is given with a comma, "0,25", and reaches every field as 0.25, whole-number
    // fields included.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.Increment, "0,25", 0);
    for (TFloatSpinEdit* field : prog.DecimalFields())
        EXPECT_EQ(field->Increment(), 0.25L) << field->objectName().toStdString();
    for (TSpinEdit* field : prog.WholeNumberFields())
        EXPECT_EQ(field->Increment(), 0.25L) << field->objectName().toStdString();
    // Black puts every field at 0, so one step up on the red percent field shows exactly "0.25".
    prog.SetColorAll(kColorBlack);
    Find<TFloatSpinEdit>(prog, "e_rgb_rp")->stepBy(1);
    EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_rgb_rp")->Text(), "0.25");
    Find<TSpinEdit>(prog, "e_rgb_g")->stepBy(1);
    EXPECT_EQ(Find<TSpinEdit>(prog, "e_rgb_g")->Text(), "1"); // whole-number fields step at least 1

    // Both the text and the number carry 4; the decimals reach every decimal field and the list's
    // own display.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.DecimalPlaces, "4", 4);
    for (TFloatSpinEdit* field : prog.DecimalFields())
        EXPECT_EQ(field->DecimalPlaces(), 4);
    EXPECT_EQ(Find<TAdvancedColorListBox>(prog, "ColorList")->DecimalPlaces(), 4);

    // A combo text that is no number changes nothing.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.DecimalPlaces, "four", 0);
    // Neither invalid text falls back to a default; both settings keep 4 and 0.25, as the two
    // checks on e_hsv_h that follow show.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.Increment, "step", 0);
    // e_hsv_h stands in for every decimal field, since the settings reach them all together.
    EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_hsv_h")->DecimalPlaces(), 4);
    EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_hsv_h")->Increment(), 0.25L);

    // The setting is the inverse of the list's flag: 1 forbids duplicates and 0 allows them again.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.AddOnlyIfNotInList, "1", 1);
    EXPECT_FALSE(Find<TAdvancedColorListBox>(prog, "ColorList")->AllowDuplicates());
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.AddOnlyIfNotInList, "0", 0);
    EXPECT_TRUE(Find<TAdvancedColorListBox>(prog, "ColorList")->AllowDuplicates());

    // A one-monitor window starts in mode 1; the change below has to move it to 0.
    ASSERT_EQ(prog.State().PickMode, 1);
    // The mode comes from the text, "clickholdrelease", not from the number argument, and the
    // eyedropper button's hint follows the new mode.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.TinkMode, "clickholdrelease", 0);
    EXPECT_EQ(prog.State().PickMode, 0);
    EXPECT_EQ(Find<TSpeedButton>(prog, "bt_tinkola")->toolTip().toStdString(), *TinkModeHint(0));

    // The window is shown first because changing window flags hides a visible Qt widget; the check
    // at the end of this block proves the window is shown again.
    prog.show();
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.AlwaysOnTop, "1", 1);
    EXPECT_TRUE(prog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Checks that the window is shown again after the flag change.
    EXPECT_TRUE(prog.isVisible());
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.AlwaysOnTop, "0", 0);
    EXPECT_FALSE(prog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(PickerWindowTest, StartSettingsApplyWithTheirReadingRules)
{
    // Written before the window exists, because the window reads start.xjs while it is being
    // built; lines end in CRLF, as the program writes them.
    WriteUserFile("start.xjs",
                  "[general]\r\ndecimalplaces=25\r\nincrement=0.5\r\ntinkmode=clickholdrelease\r\n"
                  "alwaysontop=1\r\n[main]\r\ninitial_dir=/tmp/lists/\r\n");
    Tprog& prog = Window();
    // 25 is not among the offered decimal choices, so the default 2 applies rather than a clamped
    // value.
    EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_xyz_x")->DecimalPlaces(), 2) << "25 is none of the choices";
    // An increment with a point, "0.5", is read like the comma form used elsewhere.
    EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_xyz_x")->Increment(), 0.5L);
    // tinkmode is given as text and maps to mode 0.
    EXPECT_EQ(prog.State().PickMode, 0);
    EXPECT_TRUE(prog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // initial_dir from the [main] section is kept as written, trailing slash included.
    EXPECT_EQ(prog.InitialDir(), "/tmp/lists/");
}

// A hand-edited start.xjs whose values none of the settings' choices has:
// the window works with the defaults, the settings window shows them, and
// the next save writes them.
TEST_F(PickerWindowTest, HandEditedValuesOutsideTheChoicesBecomeTheDefaults)
{
    // Three values that none of the settings' choices holds: non-numeric decimals, an unknown list
    // format and mode 7.
    WriteUserFile("start.xjs", "[general]\r\ndecimalplaces=abc\r\ncolorlist_format=NOPE\r\ntinkmode=7\r\n");
    Tprog& prog = Window();
    // A reference into the window's state, valid for as long as the window lives.
    const TPickerSettingIds& ids = prog.State().SettingIDs;
    for (TFloatSpinEdit* field : prog.DecimalFields())
        EXPECT_EQ(field->DecimalPlaces(), 2) << field->objectName().toStdString();
    EXPECT_EQ(Find<TAdvancedColorListBox>(prog, "ColorList")->ColorFormat(), TAdvancedColorListBoxColorFormat::cfHEX);
    // The default pick mode depends on the monitor count, so the test compares with
    // DefaultPickMode rather than a fixed number.
    EXPECT_EQ(prog.State().PickMode, prog.State().DefaultPickMode);

    prog.show();
    // Opens the settings window on the general page through the menu, the way a user would.
    ASSERT_NE(prog.MenuItem("m_settings_tab0"), nullptr);
    prog.MenuItem("m_settings_tab0")->trigger();
    // The window is asked for only after the trigger, since that is what creates it.
    QWidget* window = prog.Program().SettingsWindow().Window();
    ASSERT_NE(window, nullptr);
    // The general page's control of a setting.
    QWidget* general = window->findChild<QWidget*>("tab0");
    ASSERT_NE(general, nullptr);
    // Finds the control whose "tag" property holds the setting's id; labels carry the same tag, so
    // they are skipped to reach the editable control. It returns the first match or null.
    auto tagged = [&](int32_t AID) -> QWidget* {
        for (QWidget* w : general->findChildren<QWidget*>())
            if (w->property("tag").isValid() && w->property("tag").toInt() == AID && !qobject_cast<QLabel*>(w))
                return w;
        return nullptr;
    };
    // A null from the lookup makes qobject_cast return null, which the ASSERTs below turn into a
    // clean failure.
    auto* places = qobject_cast<QComboBox*>(tagged(ids.DecimalPlaces));
    auto* format = qobject_cast<QComboBox*>(tagged(ids.ColorListFormat));
    ASSERT_NE(places, nullptr);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(places->currentText(), "2");
    EXPECT_EQ(format->currentText(), "HEX");
    // TinkMode's Children are the ids of its radio items; exactly one checked radio shows that the
    // default mode was selected in place of the invalid 7.
    int checked = 0;
    for (const int32_t button : prog.Program().Settings().Item(ids.TinkMode)->Children)
        if (auto* radio = qobject_cast<QRadioButton*>(tagged(button)))
            checked += radio->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1) << "one of the mode radios is checked";
    // Closed before saving, so the save writes what the window holds, not an open dialog's state.
    window->close();

    // The save goes to the current folder under a new name, which leaves the hand-edited start.xjs
    // untouched.
    const std::string path = CurrentFolder() + "next.xjs";
    ASSERT_TRUE(prog.Program().Settings().SaveSettings(2, path, false));
    const std::string text = tktest::ReadFileBytes(path);
    // The defaults that replaced the invalid values are written out as ordinary values.
    EXPECT_NE(text.find("decimalplaces=2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("colorlist_format=HEX\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tinkmode=" + std::to_string(prog.State().DefaultPickMode) + "\r\n"), std::string::npos)
        << text;
}

// Too many decimals by hand are no choice either; more decimals that are
// widen the window, and going back to fewer (Reset) narrows it again.
TEST_F(PickerWindowTest, AWindowWidenedForLongerValuesNarrowsAgain)
{
    // 99 is outside the choices, so the window starts with 2 decimals.
    WriteUserFile("start.xjs", "[general]\r\ndecimalplaces=99\r\n");
    {
        Tprog& prog = Window();
        EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_xyz_x")->DecimalPlaces(), 2);
        prog.show();
        // Sized at its minimum, so any growth measured below is caused by the setting alone.
        prog.resize(prog.minimumSize());
        QApplication::processEvents();
        const int narrow = prog.width();
        // Nine decimals need wider fields, so the window grows past its minimum.
        prog.SPSettingsCustomInputChange(prog.State().SettingIDs.DecimalPlaces, "9", 9);
        QApplication::processEvents();
        EXPECT_GT(prog.width(), narrow);
        // Reset brings back 2 decimals, and the window shrinks to exactly its earlier width rather
        // than staying wide.
        prog.Program().Settings().ResetToDefaults();
        QApplication::processEvents();
        EXPECT_EQ(prog.width(), narrow) << "Reset brings the width back";
    }
    // The second half starts a window with 9 decimals already set, so it is wide from the start.
    WriteUserFile("start.xjs", "[general]\r\ndecimalplaces=9\r\n");
    Tprog& prog = Window();
    prog.show();
    QApplication::processEvents();
    const int wide = prog.width();
    prog.Program().Settings().ResetToDefaults();
    QApplication::processEvents();
    // After reset the window is narrower than at start and sits at its minimum width.
    EXPECT_LT(prog.width(), wide);
    EXPECT_EQ(prog.width(), prog.minimumWidth());
}

// A setting that widens the window, changed while it stands against the
// right edge of its screen: the window stays on the screen, moved left by no
// more than it grew. One that stands where the wider window still fits is
// not moved.
TEST_F(PickerWindowTest, AWindowASettingWidensStaysOnItsScreen)
{
    // One setting that widens the window; the member pointer lets the same loop address either
    // setting id in TPickerSettingIds.
    struct TDoor {
        const char* name;
        int32_t TPickerSettingIds::*setting;
        const char* value;
        int32_t number;
    };
    // Nine decimals and the XYZ list format both make the window wider; the format is chosen by
    // its text, so its number is 0.
    const TDoor doors[] = {{"decimal places", &TPickerSettingIds::DecimalPlaces, "9", 9},
                           {"list format", &TPickerSettingIds::ColorListFormat, "XYZ", 0}};
    // Each setting is tried at both positions, one fresh window per combination.
    for (const TDoor& door : doors) {
        // true places the window flush against the right edge; false places it at the left.
        for (const bool atTheEdge : {true, false}) {
            SCOPED_TRACE(std::string(door.name) + (atTheEdge ? ", at the right edge" : ", at the left"));
            Tprog& prog = Window();
            prog.show();
            prog.resize(prog.minimumSize());
            QApplication::processEvents();
            // The screen's available area, which excludes panels, is the area the window must stay
            // inside.
            const QRect screen = prog.screen()->availableGeometry();
            // At the edge, x = right + 1 - frame width puts the frame's last column on the
            // screen's last column; for example, right 1919 and width 400 give x 1520, covering
            // 1520 to 1919.
            const QPoint place(atTheEdge ? screen.right() + 1 - prog.frameGeometry().width() : screen.left(),
                               screen.top() + 10);
            prog.move(place);
            QApplication::processEvents();
            // The frame width, decorations included, because the position checks are made on the
            // frame.
            const int narrow = prog.frameGeometry().width();
            // As the settings window reports the change.
            prog.Program().Settings().OnCustomControlChange(prog.State().SettingIDs.*door.setting, door.value,
                                                            door.number);
            QApplication::processEvents();
            const QRect frame = prog.frameGeometry();
            // If the setting did not widen the window, the position checks would prove nothing, so
            // the test stops here.
            ASSERT_GT(frame.width(), narrow) << "the setting did not widen the window";
            EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                << frame.height() << " on " << screen.width() << "x" << screen.height();
            // Against the edge the window moves left by exactly its growth: 400 growing to 460
            // moves x from 1520 to 1460. At the left it stays put.
            EXPECT_EQ(frame.x(), atTheEdge ? place.x() - (frame.width() - narrow) : place.x());
            // The height may change, but the top edge must not move.
            EXPECT_EQ(frame.y(), place.y());
        }
    }
}

// After a load the colour list needs no sideways scroll bar, and an item's
// swatch and text fit beside the vertical one in every format and number of
// decimals, at the window's minimum size.
TEST_F(PickerWindowTest, ColorListShowsWholeItemsWithoutASidewaysBarAfterALoad)
{
    // 60 lines alternating between two colours; with the window's white and black this makes 62
    // entries, enough for a vertical scroll bar.
    std::string colors;
    for (int i = 0; i < 60; ++i)
        colors += "#" + std::string(i % 2 ? "FF8000" : "0080FF") + "\r\n";
    WriteUserFile("many.txt", colors);
    Tprog& prog = Window();
    prog.show();
    // 330 by 450 is below or at the window's minimum, so the window ends up at its minimum size.
    prog.resize(330, 450);
    QApplication::processEvents();
    auto* list = Find<TAdvancedColorListBox>(prog, "ColorList");
    tktest::DialogScript script;
    // The scripted file dialog chooses many.txt when it opens.
    script.Then(tktest::ChooseFile(UserFolder(), "many.txt"));
    prog.MenuItem("m_colload")->trigger();
    // 60 loaded colours plus the starting white and black.
    ASSERT_EQ(list->Count(), 62);
    // 8 formats times 3 decimal counts gives 24 combinations, each checked at minimum size.
    for (const char* format : {"HEX", "RGB", "RGB %", "CMYK", "CMY", "HSV", "TColor", "XYZ"})
        for (const char* decimals : {"0", "2", "9"}) {
            SCOPED_TRACE(std::string(format) + ", " + decimals + " decimals");
            // The decimals are set before the format so the list measures its text with both in
            // place.
            prog.SPSettingsCustomInputChange(prog.State().SettingIDs.DecimalPlaces, decimals, std::stoi(decimals));
            prog.SPSettingsCustomInputChange(prog.State().SettingIDs.ColorListFormat, format, 0);
            // Resized again because a format change may have widened the window.
            prog.resize(330, 450);
            QApplication::processEvents();
            EXPECT_TRUE(list->verticalScrollBar()->isVisible());
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            // The text starts three offsets and a swatch in, and keeps one offset free at the right.
            const int text = QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(
                ColorListItemText(0xFFFFFF, list->ColorFormat(), list->DecimalPlaces())));
            // For example, an offset of 2, a swatch of 20 and a text of 100 pixels need 128; the
            // viewport must be at least that wide.
            EXPECT_LE(4 * list->ColorRectOffset() + list->ColorRectWidth() + text, list->viewport()->width());
            // The item's rectangle equals the viewport width, so nothing extends past it sideways.
            EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).width(), list->viewport()->width());
        }
}

// A path typed into the load dialog and confirmed with Enter: the list
// loads, and nothing of the dialog (its completer's pop-up included) stays
// on the screen.
TEST_F(PickerWindowTest, NothingOfTheLoadDialogStaysAfterATypedPathAndEnter)
{
    WriteUserFile("colors-a.txt", "#112233\r\n");
    WriteUserFile("colors-b.txt", "#445566\r\n");
    Tprog& prog = Window();
    prog.show();
    // Lists the visible top-level widgets other than the window, by class and object name, so a
    // failure names what stayed on screen.
    auto shownWindows = [&] {
        std::vector<std::string> names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &prog && w->isVisible())
                names.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString());
        return names;
    };
    bool popupShown = false;
    tktest::DialogScript script;
    // The dialog is driven by keys: typing a prefix, showing the completer's pop-up, typing the
    // rest and pressing Return.
    script.Then([&](QDialog& ADialog) {
        auto* edit = ADialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromStdString(UserFolder() + "colors-"));
        // The completer's list of the names that fit, as it shows them.
        QAbstractItemView* popup = edit->completer()->popup();
        // The pop-up is shown explicitly so the test does not depend on when the completer opens
        // it by itself.
        popup->show();
        // Recorded so the test can prove the pop-up really appeared before it checks that it is
        // gone.
        popupShown = popup->isVisible();
        QTest::keyClicks(edit, QStringLiteral("a.txt"));
        // Return confirms the typed path as the dialog's choice.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    prog.MenuItem("m_colload")->trigger();
    // Gives the dialog and the pop-up time to hide before the windows are counted.
    QTest::qWait(300);
    EXPECT_TRUE(popupShown);
    // Compared with an empty vector so that a failure prints the names of the windows left behind.
    EXPECT_EQ(shownWindows(), std::vector<std::string>{});
    // The file's "#112233" is stored as 0x332211 and appended after the starting white and black.
    EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorWhite, kColorBlack, 0x332211}));
}

TEST_F(PickerWindowTest, ResetRestoresSaveFolderAndPickMode)
{
    // Two monitors make the default pick mode 0, so the change below to mode 1 is a real change.
    Tprog& prog = Window(2);
    ASSERT_EQ(prog.State().DefaultPickMode, 0);
    // Mode 1 is chosen by the text "clickmoveclick" with the number 1.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.TinkMode, "clickmoveclick", 1);
    // One reset restores both the save folder and the mode.
    prog.Program().Settings().ResetToDefaults();
    // After reset the window reports the current folder as its save folder.
    EXPECT_EQ(prog.InitialDir(), CurrentFolder());
    EXPECT_EQ(prog.State().PickMode, 0);
    EXPECT_EQ(Find<TSpeedButton>(prog, "bt_tinkola")->toolTip().toStdString(), *TinkModeHint(0));
}

TEST_F(PickerWindowTest, ResetAppliesEveryDefaultAtOnce)
{
    // Non-default values for every live setting, including an increment written with a comma.
    WriteUserFile("start.xjs",
                  "[general]\r\ndecimalplaces=4\r\nincrement=0,5\r\ncolorlist_format=RGB\r\n"
                  "add_onlyifnotinlist=1\r\nalwaysontop=1\r\n");
    Tprog& prog = Window();
    prog.show();
    auto* list = Find<TAdvancedColorListBox>(prog, "ColorList");
    // These preconditions prove that the file was read, so the reset below has something to undo.
    ASSERT_EQ(list->ColorFormat(), TAdvancedColorListBoxColorFormat::cfRGB);
    ASSERT_TRUE(prog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // A single reset call, with nothing else between it and the checks below.
    prog.Program().Settings().ResetToDefaults();
    for (TFloatSpinEdit* field : prog.DecimalFields()) {
        EXPECT_EQ(field->DecimalPlaces(), 2) << field->objectName().toStdString();
        // Increment 1.0 is the default that replaces the file's 0.5.
        EXPECT_EQ(field->Increment(), 1.0L) << field->objectName().toStdString();
    }
    EXPECT_EQ(list->DecimalPlaces(), 2);
    EXPECT_EQ(list->ColorFormat(), TAdvancedColorListBoxColorFormat::cfHEX);
    // Duplicates are allowed again, which is the inverse of add_onlyifnotinlist=0.
    EXPECT_TRUE(list->AllowDuplicates());
    EXPECT_FALSE(prog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Still shown after the stay-on-top flag is cleared, which hides a visible Qt window.
    EXPECT_TRUE(prog.isVisible());
}

TEST_F(PickerWindowTest, SavedSettingsHoldTheSaveFolder)
{
    Tprog& prog = Window();
    // The path is absolute here, unlike the bare "start.xjs" the colors.txt tests pass.
    const std::string path = CurrentFolder() + "s.xjs";
    ASSERT_TRUE(prog.Program().Settings().SaveSettings(2, path, false));
    // A fresh window has no chosen folder and writes initial_dir as an empty value directly under
    // the [main] header.
    EXPECT_NE(tktest::ReadFileBytes(path).find("[main]\r\ninitial_dir=\r\n"), std::string::npos);
}

TEST_F(PickerWindowTest, FreshStartSavesEveryDefaultWithTheModeOfTheMonitors)
{
    // One monitor expects mode "1" and two expect "0".
    for (const auto& [monitors, mode] : {std::pair{1, "1"}, std::pair{2, "0"}}) {
        SCOPED_TRACE(monitors);
        Tprog& prog = Window(monitors);
        // One file per monitor count, so the second round cannot match the first round's output.
        const std::string path = CurrentFolder() + "fresh" + std::to_string(monitors) + ".xjs";
        ASSERT_TRUE(prog.Program().Settings().SaveSettings(2, path, false));
        const std::string text = tktest::ReadFileBytes(path);
        // The search starts at the header, so the default lines must directly follow "[general]"
        // in this order.
        EXPECT_NE(text.find("[general]\r\n" + pickertest::DefaultGeneralSection(mode)), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("[clipboard]\r\n") + pickertest::kDefaultClipboardSection), std::string::npos)
            << text;
        // The colour list file is off in a fresh start.
        EXPECT_NE(text.find("colorlist=0\r\n"), std::string::npos);
        EXPECT_NE(text.find("[main]\r\ninitial_dir=\r\n"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// colors.txt
// ---------------------------------------------------------------------------

TEST_F(PickerWindowTest, ColorListFileOffWritesNothing)
{
    // With colorlist off in a fresh start, saving settings creates no colors.txt in the user
    // folder.
    Tprog& prog = Window();
    ASSERT_TRUE(prog.Program().Settings().SaveSettings(1, "start.xjs", false));
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "colors.txt"));
}

TEST_F(PickerWindowTest, ColorListFileOnReplacesWhiteAndBlack)
{
    // Turns on the colors.txt list for this start.
    WriteUserFile("start.xjs", "[settings]\r\ncolorlist=1\r\n");
    WriteUserFile("colors.txt", "#112233\r\n#445566\r\n");
    Tprog& prog = Window();
    // The file's colours replace the starting white and black rather than being appended to them.
    EXPECT_EQ(ListColors(), (std::vector<TColor>{0x332211, 0x665544}));
    // Loading the list leaves the current colour at its starting white.
    EXPECT_EQ(Find<QLineEdit>(prog, "e_hex")->text(), "#FFFFFF");
    prog.AddColorToList(kOrange);
    ASSERT_TRUE(prog.Program().Settings().SaveSettings(1, "start.xjs", false));
    // The picked colour is appended as a CRLF line after the lines that were read.
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "colors.txt"), "#112233\r\n#445566\r\n#FF8000\r\n");
}

TEST_F(PickerWindowTest, ColorListFilesInBothFoldersStayAsTheyAreOverRuns)
{
    // Two different files, so the test can tell which folder's copy the window read.
    const std::string user = "#112233\r\n";
    const std::string program = "#445566\r\n";
    WriteUserFile("start.xjs", "[settings]\r\ncolorlist=1\r\nautosave=1\r\n");
    WriteUserFile("colors.txt", user);
    // A copy in the program folder, which the test expects the window to ignore in favour of the
    // user's copy.
    tktest::WriteFileBytes(ProgramFolder() + "colors.txt", program);
    // Three runs in a row; each saves without a change and must leave both files byte for byte as
    // they were.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Tprog& prog = Window();
        // The user folder's copy is the one shown.
        EXPECT_EQ(ListColors(), (std::vector<TColor>{0x332211}));
        // What closing the window does when saving on exit is on.
        ASSERT_TRUE(prog.Program().Settings().SaveSettings(1, "start.xjs", false));
        EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "colors.txt"), user);
        EXPECT_EQ(tktest::ReadFileBytes(ProgramFolder() + "colors.txt"), program);
    }
}

// Two pickers share one colors.txt; only the one whose list changed may write.
TEST_F(PickerWindowTest, PickerThatChangedNothingLeavesColorsTxtAlone)
{
    WriteUserFile("start.xjs", "[settings]\r\ncolorlist=1\r\n");
    WriteUserFile("colors.txt", "#112233\r\n");
    Tprog& first = Window();
    // The second window is owned here and lives alongside the fixture's window.
    std::unique_ptr<Tprog> second = MakeWindow();
    // Only the first window's list changes.
    first.AddColorToList(kOrange);
    // What closing each window does when saving on exit is on.
    ASSERT_TRUE(first.Program().Settings().SaveSettings(1, "start.xjs", false));
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "colors.txt"), "#112233\r\n#FF8000\r\n");
    // Had the second window written its unchanged list, the orange line the first one saved would
    // be lost.
    ASSERT_TRUE(second->Program().Settings().SaveSettings(1, "start.xjs", false));
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "colors.txt"), "#112233\r\n#FF8000\r\n");

    // Once written, a list is written again only after it changed again.
    ASSERT_TRUE(first.Program().Settings().SaveSettings(1, "start.xjs", false));
    // The file changed outside the picker; the next save must leave that content alone.
    tktest::WriteFileBytes(UserFolder() + "colors.txt", "#445566\r\n");
    // No list change since the last write, so the file keeps its new content.
    ASSERT_TRUE(first.Program().Settings().SaveSettings(1, "start.xjs", false));
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "colors.txt"), "#445566\r\n");
    // A picker whose list changed saves its change into what the file holds
    // now, and shows the merged list from then on.
    second->AddColorToList(kColorBlack);
    ASSERT_TRUE(second->Program().Settings().SaveSettings(1, "start.xjs", false));
    // The change is added to the file's current content, "#445566", rather than to the list the
    // window started with.
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "colors.txt"), "#445566\r\n#000000\r\n");
    // The window now shows the merged list, and its old "#112233" is gone.
    EXPECT_EQ(Find<TAdvancedColorListBox>(*second, "ColorList")->Colors(), (std::vector<TColor>{0x665544, kColorBlack}));
}

// ---------------------------------------------------------------------------
// Captions and language
// ---------------------------------------------------------------------------

TEST_F(PickerWindowTest, LexiconItemsInEnglishOrderAroundTColor)
{
    // Built only to set FProg; the captions are read through Caption.
    Window();
    // The lexicon captions in sorted order, 22 of them, TColor not included.
    const TStrArray sorted = LexiconCaptions();
    // 22 sorted entries plus the fixed TColor item give the 23 items m_onl_cl2 to m_onl_cl24.
    ASSERT_EQ(sorted.size(), 22u);
    EXPECT_EQ(Caption("m_onl_cl2"), "Additive Mixture of Color");
    EXPECT_EQ(Caption("m_onl_cl12"), "Colors");
    EXPECT_EQ(Caption("m_onl_cl21"), "Subtractive Mixture of Color");
    EXPECT_EQ(Caption("m_onl_cl22"), "TColor");
    EXPECT_EQ(Caption("m_onl_cl23"), "Web Colors");
    EXPECT_EQ(Caption("m_onl_cl24"), "XYZ (CIE Norm Valent System)");
    for (size_t i = 0; i < sorted.size(); ++i) {
        // Items are numbered from 2, and number 22 is skipped because TColor holds it: i = 19 maps
        // to m_onl_cl21 and i = 20 to m_onl_cl23.
        const int item = static_cast<int>(i) + (i < 20 ? 2 : 3);
        EXPECT_EQ(Caption(("m_onl_cl" + std::to_string(item)).c_str()), sorted[i]);
    }
    EXPECT_EQ(Caption("m_colsave"), "Save Color List...");
    // The group box title is also the default name of a saved list.
    EXPECT_EQ(Find<QGroupBox>(*FProg, "gb_farbliste")->title(), "Color List");
    // The dialogs take their titles from the current language.
    EXPECT_EQ(FProg->SaveDialog().windowTitle(), "Save Color List");
    EXPECT_EQ(FProg->ColorChooser().windowTitle(), "Select Color");
    // The load dialog offers only text files.
    EXPECT_EQ(FProg->OpenDialog().nameFilters(), QStringList{"Text Files (*.txt)"});
}

TEST_F(PickerWindowTest, DialogsAreMadeAtFirstUseInTheLanguageOfThen)
{
    // No dialog exists before first use.
    Tprog& prog = Window();
    EXPECT_TRUE(prog.findChildren<QFileDialog*>().isEmpty());
    EXPECT_TRUE(prog.findChildren<QColorDialog*>().isEmpty());
    // The dialogs will first be made in language 1, not English.
    SwitchLanguage(1);
    // chopped(3) removes the "..." of the menu caption: "Save Color List..." becomes "Save Color
    // List".
    const QString saveCaption = QString::fromStdString(Caption("m_colsave")).chopped(3);
    // Confirms that language 1 really translates the caption; otherwise the checks below could not
    // tell the languages apart.
    ASSERT_NE(saveCaption, "Save Color List");
    EXPECT_EQ(prog.SaveDialog().windowTitle(), saveCaption);
    // The default file name is the translated list title plus ".txt".
    EXPECT_EQ(prog.SaveDialog().selectedFiles().value(0).section('/', -1),
              Find<QGroupBox>(prog, "gb_farbliste")->title() + ".txt");
    // Asking for the save dialog made exactly one file dialog.
    EXPECT_EQ(prog.findChildren<QFileDialog*>().size(), 1);
    // A dialog made earlier follows a later language change.
    const QString loadCaption = QString::fromStdString(Caption("m_colload")).chopped(3);
    // Made now, in language 1, with the caption of the load item.
    EXPECT_EQ(prog.OpenDialog().windowTitle(), loadCaption);
    SwitchLanguage(0);
    // The open dialog is retitled in place when the language changes back.
    EXPECT_EQ(prog.OpenDialog().windowTitle(), "Load Color List");
    EXPECT_EQ(prog.SaveDialog().windowTitle(), "Save Color List");
    // Two file dialogs: the retitling reused them rather than making new ones.
    EXPECT_EQ(prog.findChildren<QFileDialog*>().size(), 2);
    EXPECT_EQ(prog.ColorChooser().windowTitle(), "Select Color");
}

TEST_F(PickerWindowTest, MakingADialogLeavesTheOthersAsTheyAre)
{
    Tprog& prog = Window();
    // Kept as a reference so the test can check that later calls leave this very object and its
    // selection alone.
    QFileDialog& save = prog.SaveDialog();
    save.selectFile(QStringLiteral("chosen.txt"));
    // Making the other two dialogs must neither replace nor reset the save dialog.
    prog.OpenDialog();
    prog.ColorChooser();
    EXPECT_EQ(save.selectedFiles().value(0).section('/', -1), "chosen.txt");
}

TEST_F(PickerWindowTest, EveryLanguageKeepsTColorAndTakesItsSite)
{
    Window();
    // Four languages with their lexicon and web colour addresses; language 2 shares the www host
    // with language 0.
    const struct {
        int32_t Language;
        const char* Lexicon;
        const char* WebColors;
    } sites[] = {
        {1, "de.vendaromedia.example/farblexikon", "de.vendaromedia.example/webfarben"},
        {4, "es.vendaromedia.example/glosario-de-colores", "es.vendaromedia.example/colores-web"},
        {6, "fr.vendaromedia.example/glossaire-des-couleurs", "fr.vendaromedia.example/couleurs-du-web"},
        {2, "www.vendaromedia.example/colorlexicon", "www.vendaromedia.example/webcolors"},
    };
    // The address items show the address itself as their caption.
    for (const auto& s : sites) {
        SwitchLanguage(s.Language);
        EXPECT_EQ(Caption("m_onl_cl1"), s.Lexicon);
        EXPECT_EQ(Caption("m_onl2"), s.WebColors);
    }
    // Every language from 0 to 13 keeps the caption "TColor" in both menus that list it.
    for (int32_t language = 0; language <= 13; ++language) {
        SwitchLanguage(language);
        EXPECT_EQ(Caption("m_onl_cl22"), "TColor") << language;
        EXPECT_EQ(Caption("m_onl_cm5"), "TColor") << language;
    }
}

TEST_F(PickerWindowTest, HintsOfCopyButtonsAndEyedropper)
{
    Tprog& prog = Window();
    // Hints use CRLF line breaks and point to the settings page that governs them.
    EXPECT_EQ(Find<TSpeedButton>(prog, "copy_rgbp")->toolTip().toStdString(),
              "Copy RGB % values to clipboard. \r\nSettings for this: \"Settings > Clipboard\"");
    EXPECT_EQ(Find<TSpeedButton>(prog, "copy_tcol")->toolTip().toStdString(),
              "Copy TColor value to clipboard. \r\nSettings for this: \"Settings > Clipboard\"");
    EXPECT_EQ(Find<TSpeedButton>(prog, "ColorDialogShow")->toolTip(), "Select Color via Color Dialog.");
    EXPECT_EQ(Find<TSpeedButton>(prog, "bt_tinkola")->toolTip().toStdString(),
              "Click on \"Tinkola\" and move the mouse over the screen. \r\nClick again to get a color.");
    // A mode without a hint keeps the one shown.
    prog.SPSettingsCustomInputChange(prog.State().SettingIDs.TinkMode, "7", 7);
    EXPECT_EQ(Find<TSpeedButton>(prog, "bt_tinkola")->toolTip().toStdString(),
              "Click on \"Tinkola\" and move the mouse over the screen. \r\nClick again to get a color.");
}

// Records the rectangle of every visible descendant in window coordinates, keyed by object name.
// Unnamed widgets get "#n" in findChildren order, so two maps only compare equal when that order
// is stable; a repeated name keeps the last rectangle.
std::map<std::string, QRect> Rectangles(QWidget& AWindow)
{
    std::map<std::string, QRect> rects;
    int unnamed = 0;
    for (QWidget* w : AWindow.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const std::string name =
            w->objectName().isEmpty() ? "#" + std::to_string(unnamed++) : w->objectName().toStdString();
        rects[name] = QRect(w->mapTo(&AWindow, QPoint(0, 0)), w->size());
    }
    return rects;
}

TEST_F(PickerWindowTest, ArabicMirrorsAndEnglishRestoresTheLayout)
{
    // The window needs a fixed size, because mirroring and restoring are compared rectangle for
    // rectangle.
    Tprog& prog = Window();
    prog.resize(431, 562);
    prog.show();
    QApplication::processEvents();
    const std::map<std::string, QRect> before = Rectangles(prog);
    // Maps a widget's left edge into window coordinates, so widgets in different parents can be
    // compared.
    const auto x = [&](QWidget* AWidget) { return AWidget->mapTo(&prog, QPoint(0, 0)).x(); };
    QLabel* hexLabel = Find<TRawPanel>(prog, "pa_hex")->findChild<QLabel*>("la_hex");
    ASSERT_NE(hexLabel, nullptr);
    // In English the eyedropper group lies left of the colour list, and the hex label left of its
    // field.
    ASSERT_LT(x(Find<QGroupBox>(prog, "gb_tinkola")), x(Find<QGroupBox>(prog, "gb_farbliste")));
    ASSERT_LT(x(hexLabel), x(Find<QLineEdit>(prog, "e_hex")));

    // Language 13 lays the window out right to left, so both orders reverse.
    SwitchLanguage(13);
    QApplication::processEvents();
    EXPECT_GT(x(Find<QGroupBox>(prog, "gb_tinkola")), x(Find<QGroupBox>(prog, "gb_farbliste")));
    EXPECT_GT(x(hexLabel), x(Find<QLineEdit>(prog, "e_hex")));
    // The direction reaches nested row panels as well, not only the top level.
    EXPECT_EQ(Find<TRawPanel>(prog, "pa_xyzk")->layoutDirection(), Qt::RightToLeft);
    const std::map<std::string, QRect> arabic = Rectangles(prog);
    // Switching to the language already in effect must not move anything.
    SwitchLanguage(13);
    QApplication::processEvents();
    EXPECT_EQ(Rectangles(prog), arabic);

    // Returning to English gives back exactly the rectangles recorded before.
    SwitchLanguage(0);
    QApplication::processEvents();
    EXPECT_EQ(Rectangles(prog), before);
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

TEST_F(PickerWindowTest, ResizingSizesTheEditsAndTheList)
{
    // The font is set before the window exists so its sizes are computed in this font.
    UseProgramFont("Liberation Sans");
    Tprog& prog = Window();
    prog.resize(431, 562);
    prog.show();
    QApplication::processEvents();
    // Guards against the window clamping the requested width.
    ASSERT_EQ(prog.width(), 431);
    const int w = Find<QLineEdit>(prog, "e_hex")->width();
    // 0.45 × 431 = 193.95, truncated to 193, the same rule the minimum-size check uses.
    EXPECT_EQ(Find<QGroupBox>(prog, "gb_farbliste")->width(), 193);
    // Three fields share the hex field's width with two 7-pixel gaps: a hex width of 150 gives
    // (150 − 14) / 3 = 45 each.
    EXPECT_EQ(Find<TSpinEdit>(prog, "e_rgb_r")->width(), (w - 14) / 3);
    EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_xyz_zk")->width(), (w - 14) / 3);
    // Four CMYK fields leave three 7-pixel gaps: 150 wide gives (150 − 21) / 4 = 32.
    EXPECT_EQ(Find<TFloatSpinEdit>(prog, "e_cmyk_k")->width(), (w - 21) / 4);
    // Shrinking still works, down to what the longest values need.
    prog.resize(330, 450);
    QApplication::processEvents();
    EXPECT_LT(prog.width(), 431);
    EXPECT_EQ(prog.width(), prog.minimumWidth());
    // The list group keeps 45 percent of the width at the minimum as well.
    EXPECT_EQ(Find<QGroupBox>(prog, "gb_farbliste")->width(), static_cast<int>(0.45 * prog.width()));
    EXPECT_EQ(Find<TSpinEdit>(prog, "e_rgb_b")->width(), (Find<QLineEdit>(prog, "e_hex")->width() - 14) / 3);
}

TEST_F(PickerWindowTest, CopyButtonsPutTheRowOnTheClipboard)
{
    Tprog& prog = Window();
    // Orange is #FF8000 in every row.
    prog.SetColorAll(kOrange);
    Find<TSpeedButton>(prog, "copy_hex")->click();
    EXPECT_EQ(Clipboard(), "#FF8000");
    Find<TSpeedButton>(prog, "copy_hsv")->click();
    // With units on, HSV carries a degree sign and percent signs at 2 decimals.
    EXPECT_EQ(Clipboard(), "30.12° 100.00% 100.00%");
    Find<TSpeedButton>(prog, "copy_xyzk")->click();
    EXPECT_EQ(Clipboard(), "0.54 0.41 0.05");
    // SetSetting calls no handler; the copy button reads the Yxy setting when clicked and copies Y
    // as a percentage followed by x and y.
    SetSetting(prog.State().SettingIDs.Yxy, "1");
    Find<TSpeedButton>(prog, "copy_xyzk")->click();
    EXPECT_EQ(Clipboard(), "36.70% 0.54 0.41");
    // The separator ", " applies after the first RGB value only, giving "255, 128 0".
    SetSetting(prog.State().SettingIDs.UnitID("rgb1"), ", ");
    Find<TSpeedButton>(prog, "copy_rgb")->click();
    EXPECT_EQ(Clipboard(), "255, 128 0");

    // With units off, the hash sign and the percent sign are dropped from the copied text.
    SetSetting(prog.State().SettingIDs.CopyUnits, "0");
    Find<TSpeedButton>(prog, "copy_hex")->click();
    EXPECT_EQ(Clipboard(), "FF8000");
    Find<TSpeedButton>(prog, "copy_rgb")->click();
    EXPECT_EQ(Clipboard(), "255 128 0");
    Find<TSpeedButton>(prog, "copy_xyzk")->click();
    EXPECT_EQ(Clipboard(), "36.70 0.54 0.41");
    // What the field shows, also a value still being typed.
    Find<TFloatSpinEdit>(prog, "e_cmyk_m")->lineEdit()->setText("4");
    Find<TSpeedButton>(prog, "copy_cmyk")->click();
    EXPECT_EQ(Clipboard(), "0.00 4 100.00 0.00");
}

TEST_F(PickerWindowTest, ColorDialogConfirmedAddsTheColourAndCancelledChangesNothing)
{
    Tprog& prog = Window();
    // The dialog should open with the swatch's colour, 0x332211, which is #112233.
    Find<TShape>(prog, "farbfeld")->SetBrushColor(0x332211);
    {
        tktest::DialogScript script;
        script.Then([](QDialog& ADialog) {
            auto* dialog = qobject_cast<QColorDialog*>(&ADialog);
            ASSERT_NE(dialog, nullptr);
            // Checks that the dialog opens with the swatch's colour.
            EXPECT_EQ(dialog->currentColor(), QColor(0x11, 0x22, 0x33));
            EXPECT_EQ(QColorDialog::customColor(1), QColor(0x80, 0, 0));
            dialog->setCurrentColor(QColor(0xFF, 0x80, 0x00));
            // Accepting sets the swatch and the hex field and appends the colour to the list.
            dialog->accept();
        });
        Find<TSpeedButton>(prog, "ColorDialogShow")->click();
    }
    EXPECT_EQ(Find<TShape>(prog, "farbfeld")->BrushColor(), kOrange);
    EXPECT_EQ(Find<QLineEdit>(prog, "e_hex")->text(), "#FF8000");
    EXPECT_EQ(ListColors().back(), kOrange);
    // A snapshot of the list, kept to prove that cancelling adds nothing.
    const std::vector<TColor> list = ListColors();
    {
        tktest::DialogScript script;
        // Rejecting leaves the swatch, the fields and the list as they were.
        script.Then([](QDialog& ADialog) { ADialog.reject(); });
        Find<TSpeedButton>(prog, "ColorDialogShow")->click();
    }
    EXPECT_EQ(Find<TShape>(prog, "farbfeld")->BrushColor(), kOrange);
    EXPECT_EQ(ListColors(), list);
}

TEST_F(PickerWindowTest, SaveRemembersTheFolderForTheNextSave)
{
    Tprog& prog = Window();
    // A subfolder, so the remembered folder differs from the default one.
    const std::string folder = CurrentFolder() + "lists";
    std::filesystem::create_directory(folder);
    {
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
            ASSERT_NE(dialog, nullptr);
            // The file name box starts with the list's title.
            EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "Color List");
            // Choosing "mine" with no extension writes mine.txt, as the read below shows.
            tktest::ChooseFile(folder, "mine")(ADialog);
        });
        Find<QAction>(prog, "m_colsave")->trigger();
    }
    // A fresh window's list is white then black, one CRLF line each.
    EXPECT_EQ(tktest::ReadFileBytes(folder + "/mine.txt"), "#FFFFFF\r\n#000000\r\n");
    // The chosen folder is remembered with a trailing slash.
    EXPECT_EQ(prog.InitialDir(), folder + "/");
    {
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
            ASSERT_NE(dialog, nullptr);
            // The next save dialog, here opened from the list's pop-up menu, starts in the
            // remembered folder.
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder);
            ADialog.reject();
        });
        Find<QAction>(prog, "pm_colorlist_save")->trigger();
    }
    // Loading appends the file's colours.
    {
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Load Color List");
            tktest::ChooseFile(folder, "mine.txt")(ADialog);
        });
        Find<QAction>(prog, "m_colload")->trigger();
    }
    // Loading appends, and duplicates are allowed by default, so white and black appear twice.
    EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorWhite, kColorBlack, kColorWhite, kColorBlack}));
}

// Saving the list over a named pipe fails at once with a message naming the
// file; the list and the pipe stay as they were, and the list saves elsewhere.
// A watchdog opens the pipe for reading should the save wait for a reader, so
// a save that blocks fails the test instead of hanging it.
TEST_F(PickerWindowTest, SavingOverAPipeTellsTheFailureAndKeepsTheList)
{
    Tprog& prog = Window();
    prog.show();
    // The window must be active so that the Ctrl+S below reaches its shortcut.
    QApplication::setActiveWindow(&prog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
    const std::string folder = CurrentFolder();
    const std::string pipe = folder + "pipe.txt";
    // A named pipe: opening it for writing would block until a reader appears.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<TColor> before = ListColors();
    // Set by the test thread once the save has returned; the watchdog polls it.
    std::atomic<bool> finished{false};
    // Set by the watchdog only if it had to open the pipe to unblock a hanging save.
    std::atomic<bool> released{false};
    // Polls every 10 ms for at most 3000 rounds, about 30 seconds; if the save has not returned by
    // then, it opens the pipe for reading, without blocking, to release a writer blocked in open,
    // and keeps that end open for 5 seconds.
    std::thread watchdog([&] {
        for (int i = 0; i < 3000 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (finished)
            return;
        released = true;
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        if (reader >= 0)
            ::close(reader);
    });
    // Filled in by the scripted message box the failed save shows.
    std::string message, caption;
    {
        tktest::DialogScript script;
        script.Then(tktest::ChooseFile(folder, "pipe.txt"));
        // Saving over the pipe asks first.
        script.Then(tktest::Press("bt_yes"));
        script.Then(tktest::KeepMessage(message, &caption));
        // Ctrl+S runs the save: the scripted file choice, the overwrite question and the error
        // message follow in that order.
        QTest::keyClick(&prog, Qt::Key_S, Qt::ControlModifier);
    }
    // Set before the join, so a watchdog still polling exits at once instead of waiting out its 30
    // seconds.
    finished = true;
    // Joined before any assertion, so the thread never outlives the pipe path and flags it refers
    // to.
    watchdog.join();
    EXPECT_FALSE(released) << "the save waited for a reader of the pipe";
    EXPECT_EQ(caption, "Error");
    EXPECT_NE(message.find("This file could not be created:"), std::string::npos) << message;
    EXPECT_NE(message.find(pipe), std::string::npos) << message;
    // The save must not have replaced the pipe with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(ListColors(), before);
    // Nothing is lost: the same list saves under another name.
    {
        tktest::DialogScript script;
        script.Then(tktest::ChooseFile(folder, "elsewhere.txt"));
        Find<QAction>(prog, "pm_colorlist_save")->trigger();
    }
    EXPECT_EQ(tktest::ReadFileBytes(folder + "elsewhere.txt"), "#FFFFFF\r\n#000000\r\n");
}

// A list file over the cap, made sparse so the test writes no 16 MiB.
void MakeOversizedListFile(const std::string& APath)
{
    // A real first line, so the file starts like a valid list.
    tktest::WriteFileBytes(APath, "#123456\r\n");
    // Growing the file past the cap makes a sparse tail, ending one byte over the cap.
    std::filesystem::resize_file(APath, kMaxColorListFileSize + 1);
}

TEST_F(PickerWindowTest, OversizedListFileIsRefusedOnLoadWithAMessage)
{
    Tprog& prog = Window();
    const std::string big = CurrentFolder() + "big.txt";
    MakeOversizedListFile(big);
    std::string message;
    {
        tktest::DialogScript script;
        // The file dialog chooses the oversized file, and the next scripted step records the
        // message.
        script.Then(tktest::ChooseFile(CurrentFolder(), "big.txt"));
        script.Then(tktest::KeepMessage(message));
        Find<QAction>(prog, "m_colload")->trigger();
    }
    EXPECT_NE(message.find("big.txt"), std::string::npos) << message;
    // The message gives the limit and names the file.
    EXPECT_NE(message.find("16 MiB"), std::string::npos) << message;
    // The refused file adds nothing to the list.
    EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorWhite, kColorBlack}));
}

// A list grown past what a load reads back is not written by Save As, and
// the message says why; a file already standing there keeps its colours.
// Files dropped on the window and on the list, as a file manager drops them
// asking for a move: the picker answers Copy (it reads the files, it never
// takes them); a list too large to be read is said as File > Load says it,
// once the drop was answered, and the list stays as it was.
TEST_F(PickerWindowTest, DroppedListFilesAreCopiedAndOneTooLargeIsSaid)
{
    // The oversized file, as in the load test.
    const std::string big = CurrentFolder() + "big.txt";
    MakeOversizedListFile(big);
    // A small list with one colour, which is added as 0x563412.
    const std::string small = CurrentFolder() + "small.txt";
    tktest::WriteFileBytes(small, "#123456\r\n");
    // file is a reference to big or small, so the cases are told apart by address below.
    struct TCase {
        const char* door;
        const std::string& file;
        std::vector<TColor> expected;
    };
    // Each file is dropped both on the window and on the list's viewport.
    const TCase cases[] = {{"window", big, {kColorWhite, kColorBlack}},
                           {"list", big, {kColorWhite, kColorBlack}},
                           {"window", small, {kColorWhite, kColorBlack, 0x563412}},
                           {"list", small, {kColorWhite, kColorBlack, 0x563412}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.door) + " " + c.file);
        Tprog& prog = Window();
        prog.show();
        // A drop on the list goes to its viewport, the widget that receives drag events in an item
        // view.
        QWidget* target = &prog;
        if (std::string(c.door) == "list")
            target = Find<TAdvancedColorListBox>(prog, "ColorList")->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(c.file))});
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        // Shift: the source proposes a move.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        // The picker changes the action to Copy when it accepts the drag.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
        // Confirms the source really proposed a move, so the Copy checked below is the picker's
        // own choice.
        ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
        std::string message;
        {
            tktest::DialogScript script;
            // Only the oversized file is expected to show a message.
            if (&c.file == &big)
                script.Then(tktest::KeepMessage(message));
            QCoreApplication::sendEvent(target, &drop);
            // While sendEvent is still handling the drop, no message may have been shown: it must
            // come only after the drop has been answered.
            EXPECT_TRUE(message.empty()) << "said while the drop waits for its answer";
            // Runs the deferred message inside the script's scope, so the script can answer it.
            QApplication::processEvents();
        }
        EXPECT_TRUE(drop.isAccepted());
        // The drop is answered as a copy, never a move.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        EXPECT_EQ(ListColors(), c.expected);
        // The message for a dropped file matches what File > Load says.
        if (&c.file == &big) {
            EXPECT_NE(message.find("big.txt"), std::string::npos) << message;
            EXPECT_NE(message.find("16 MiB"), std::string::npos) << message;
        }
    }
}

TEST_F(PickerWindowTest, SaveAsOfAListTooLongToBeReadBackSaysWhy)
{
    Tprog& prog = Window();
    // Every colour once, as many as fit under the cap with nine bytes each:
    // the loaded list plus the window's two starting colours is too long
    // for Save As, which also writes its three-byte mark.
    const size_t count = static_cast<size_t>(kMaxColorListFileSize) / 9;
    std::string text;
    text.reserve(count * 9);
    char line[16];
    for (size_t i = 0; i < count; ++i) {
        // Each index is written as a six-digit hex colour, so every colour is different.
        std::snprintf(line, sizeof line, "#%06zX\r\n", i);
        text += line;
    }
    tktest::WriteFileBytes(CurrentFolder() + "long.txt", text);
    {
        tktest::DialogScript script;
        script.Then(tktest::ChooseFile(CurrentFolder(), "long.txt"));
        // The load appends these after white and black, making the list count + 2 long.
        Find<QAction>(prog, "m_colload")->trigger();
    }
    // At least count entries, since white and black are in the list as well.
    ASSERT_GE(Find<TAdvancedColorListBox>(prog, "ColorList")->Count(), static_cast<int32_t>(count));

    const std::string saved = CurrentFolder() + "saved.txt";
    // A file already there, which the refused save must leave as it is.
    tktest::WriteFileBytes(saved, "#123456\r\n");
    std::string message;
    {
        tktest::DialogScript script;
        script.Then(tktest::ChooseFile(CurrentFolder(), "saved.txt"));
        // Saving over the file asks first.
        script.Then(tktest::Press("bt_yes"));
        script.Then(tktest::KeepMessage(message));
        Find<QAction>(prog, "m_colsave")->trigger();
    }
    EXPECT_NE(message.find(saved), std::string::npos) << message;
    // The message names the file and gives the reason.
    EXPECT_NE(message.find("it is larger than 16 MiB"), std::string::npos) << message;
    // The refused save leaves the existing file untouched.
    EXPECT_EQ(tktest::ReadFileBytes(saved), "#123456\r\n");
}

// A colors.txt the start refuses (too large, a pipe) is told in the window,
// kept as the list, and never written over on closing; saving the list over
// it with Save As is the user's choice, after which it is the list's file again.
TEST_F(PickerWindowTest, RefusedColorsTxtIsToldAndNeverWrittenOver)
{
    // The user's colors.txt, which each case replaces with a file the start refuses.
    const std::string path = UserFolder() + "colors.txt";
    // make creates the refused file, and unchanged checks that it is still what make made.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> unchanged;
        const char* said;    // what the message says the file is
        const char* notSaid; // the other reason, which is not this file's
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         [&] { return std::filesystem::is_fifo(path); }, "it is no regular file", "16 MiB"},
        {"larger than the cap",
         [&] { MakeOversizedListFile(path); },
         [&] {
             // Still one byte over the cap, with the first line intact.
             return std::filesystem::file_size(path) == static_cast<uintmax_t>(kMaxColorListFileSize + 1) &&
                 tktest::ReadFileBytes(path).starts_with("#123456\r\n");
         },
         "larger than 16 MiB", "regular file"},
    };
    // Each case builds its own window; the last, larger case's window stays in FProg for the Save
    // As part below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's window is destroyed before its file is removed and replaced.
        FProg.reset();
        std::filesystem::remove(path);
        // colorlist and autosave on, so the start reads colors.txt and saving on exit writes it.
        WriteUserFile("start.xjs", "[settings]\r\ncolorlist=1\r\nautosave=1\r\n");
        c.make();
        std::string message;
        // The refusal is also written to standard error, which is checked below.
        testing::internal::CaptureStderr();
        {
            tktest::DialogScript script;
            script.Then(tktest::KeepMessage(message));
            // The number of dialogs shown so far, so the loop below can wait for exactly one more.
            const size_t shown = tktest::ShownDialogCount();
            Window().show();
            // The message comes after the window is shown; this waits up to 200 × 10 ms for it.
            for (int i = 0; i < 200 && tktest::ShownDialogCount() == shown; ++i)
                QTest::qWait(10);
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(path), std::string::npos) << errors;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("is not overwritten"), std::string::npos) << message;
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
        EXPECT_EQ(message.find(c.notSaid), std::string::npos) << message;
        // The reason given is the file's own, not a general read failure.
        EXPECT_EQ(message.find("cannot be read"), std::string::npos) << message;
        // The refused file leaves the starting white and black in place.
        EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorWhite, kColorBlack}));
        // A pick, then what closing the window does when saving on exit is
        // on: the colours go beside the file, and that is said.
        FProg->AddColorToList(kOrange);
        std::string kept;
        {
            tktest::DialogScript script;
            script.Then(tktest::KeepMessage(kept));
            // The save on exit writes the list beside the refused file and says so; the script
            // records that message.
            ASSERT_TRUE(FProg->Program().Settings().SaveSettings(1, "start.xjs", false));
        }
        // The refused file itself is never written over.
        EXPECT_TRUE(c.unchanged());
        const std::string beside = UserFolder() + "colors-unsaved.txt";
        EXPECT_NE(kept.find(path), std::string::npos) << kept;
        EXPECT_NE(kept.find(beside), std::string::npos) << kept;
        // Written beside the refused file: the list including the pick.
        EXPECT_EQ(tktest::ReadFileBytes(beside), "#FFFFFF\r\n#000000\r\n#FF8000\r\n");
        // Removed so the next case starts without it.
        std::filesystem::remove(beside);
    }

    // Save As over the refused file (the large one: the last case).
    {
        tktest::DialogScript script;
        script.Then(tktest::ChooseFile(UserFolder(), "colors.txt"));
        // Saving over the file asks first.
        script.Then(tktest::Press("bt_yes"));
        // FProg here is the last case's window, the one whose file was too large.
        Find<QAction>(*FProg, "m_colsave")->trigger();
    }
    // Save As wrote the list over the refused file, as the user chose.
    EXPECT_EQ(tktest::ReadFileBytes(path), "#FFFFFF\r\n#000000\r\n#FF8000\r\n");
    // After Save As the file is the list's own again, so the save on exit below writes to it.
    FProg->AddColorToList(0x123456);
    ASSERT_TRUE(FProg->Program().Settings().SaveSettings(1, "start.xjs", false));
    // The new colour is appended in file form: 0x123456 becomes "#563412".
    EXPECT_EQ(tktest::ReadFileBytes(path), "#FFFFFF\r\n#000000\r\n#FF8000\r\n#563412\r\n");
}

TEST_F(PickerWindowTest, PopUpMenuShowsWhatTheListAllows)
{
    Tprog& prog = Window();
    // Calls the pop-up handler to recompute which items show, then returns their six visible flags
    // in a fixed order.
    const auto visible = [&] {
        prog.pm_colorlistPopup(Find<QMenu>(prog, "pm_colorlist"));
        return std::vector<bool>{Find<QAction>(prog, "pm_colorlist_load")->isVisible(),
                                 Find<QAction>(prog, "pm_colorlist_save")->isVisible(),
                                 Find<QAction>(prog, "pm_colorlist_divider1")->isVisible(),
                                 Find<QAction>(prog, "pm_colorlist_remove_selected")->isVisible(),
                                 Find<QAction>(prog, "pm_colorlist_remove_not_selected")->isVisible(),
                                 Find<QAction>(prog, "pm_colorlist_remove_all")->isVisible()};
    };
    // With nothing selected, both removal items that act on the selection are hidden.
    Find<TAdvancedColorListBox>(prog, "ColorList")->clearSelection();
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true, false, false, true}));
    Find<TAdvancedColorListBox>(prog, "ColorList")
        ->selectionModel()
        ->select(Find<TAdvancedColorListBox>(prog, "ColorList")->model()->index(1, 0), QItemSelectionModel::Select);
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true, true, true, true}));
    // Removing what is not selected leaves only black.
    Find<QAction>(prog, "pm_colorlist_remove_not_selected")->trigger();
    EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorBlack}));
    // Clearing the list leaves only Load, since an empty list has nothing to save or remove.
    Find<QAction>(prog, "m_coldel")->trigger();
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false, false, false, false}));
}

TEST_F(PickerWindowTest, SelectingAListItemShowsItWithoutAdding)
{
    Tprog& prog = Window();
    // Index 1 with orange: the colour is shown in the swatch and the fields but not added to the
    // list.
    prog.ColorListSelectColor(Find<TAdvancedColorListBox>(prog, "ColorList"), 1, kOrange);
    EXPECT_EQ(Find<TShape>(prog, "farbfeld")->BrushColor(), kOrange);
    EXPECT_EQ(Find<QLineEdit>(prog, "e_hex")->text(), "#FF8000");
    EXPECT_EQ(ListColors(), (std::vector<TColor>{kColorWhite, kColorBlack}));
}

TEST_F(PickerWindowTest, OnlineItemsOpenTheirPagesInEachLanguage)
{
    Tprog& prog = Window();
    TUrlRecorder recorder(prog);
    // Collects the plain items of the four online menus, skipping separators and submenus.
    const auto items = [&] {
        std::vector<QAction*> list;
        for (QMenu* menu : {Find<QMenu>(prog, "m_onl_cl"), Find<QMenu>(prog, "m_onl_cm"), Find<QMenu>(prog, "m_onl_cc"),
                            Find<QMenu>(prog, "m_online")})
            for (QAction* item : menu->actions())
                if (!item->isSeparator() && !item->menu())
                    list.push_back(item);
        return list;
    };
    // 24 lexicon, 6 model, 7 chart and 8 online items, 45 in all.
    ASSERT_EQ(items().size(), 24u + 6 + 7 + 8);
    const struct {
        int32_t Language;
        const char* Host;
    } languages[] = {{0, "www."}, {1, "de."}, {4, "es."}, {6, "fr."}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.Language);
        SwitchLanguage(l.Language);
        recorder.Urls.clear();
        // Each trigger should open exactly one address.
        for (QAction* item : items())
            item->trigger();
        ASSERT_EQ(recorder.Urls.size(), items().size());
        // Every item but the last (a further site of the maker) opens a page on the language's site.
        for (size_t i = 0; i + 1 < recorder.Urls.size(); ++i)
            EXPECT_EQ(recorder.Urls[i].rfind(std::string("http://") + l.Host + "vendaromedia.example/", 0), 0u)
                << recorder.Urls[i];
        // Entries 1 to 23 are the lexicon items after its address item; 23 distinct addresses mean
        // no two entries open the same page.
        std::set<std::string> lexicon(recorder.Urls.begin() + 1, recorder.Urls.begin() + 24);
        EXPECT_EQ(lexicon.size(), 23u);
    }
    // Language 1 gives both TColor items their own pages on that site.
    SwitchLanguage(1);
    recorder.Urls.clear();
    prog.MenuItem("m_onl_cl22")->trigger();
    prog.MenuItem("m_onl_cm5")->trigger();
    EXPECT_EQ(recorder.Urls,
              (std::vector<std::string>{"http://de.vendaromedia.example/farblexikon4#tcolor",
                                        "http://de.vendaromedia.example/farbmodelle-tcolor&rf=xjmwde210413"}));
}

// The pages of the Online lists on each site: address item, then the list's items.
struct TSitePages {
    int32_t Language;
    const char* Host;
    std::array<const char*, 5> Addresses; // m_onl_cl1, m_onl_cm1, m_onl_cc1, m_onl1, m_onl2
    std::array<const char*, 5> Models;    // m_onl_cm2 .. m_onl_cm6
    std::array<const char*, 6> Charts;    // m_onl_cc2 .. m_onl_cc7
    std::array<const char*, 23> Lexicon;  // every lexicon entry, TColor included
};

// One row per language tested, with its host and every path the Online menus open.
const TSitePages kSitePages[] = {
    {0,
     "www.vendaromedia.example",
     {"colorlexicon", "colormodels", "colorcharts", "colornames", "webcolors"},
     {"colormodel-cmyk", "colormodel-hsv", "colormodel-rgb", "colormodel-tcolor", "colormodel-xyz"},
     {"colorchart", "colorchart-lightness", "colorchart-saturation", "colorchart-grey", "colornames", "webcolors"},
     {"colorlexicon1#Additive_Mixture_of_Color", "colorlexicon1#Autotypical_Mixture_of_Color",
      "colorlexicon1#Blackness_Value", "colorlexicon1#CIE_Norm_Valent_System", "colorlexicon1#CMY_Farbmodell",
      "colorlexicon1#CMYK_Farbmodell", "colorlexicon2#Colors", "colorlexicon2#Color_Depth",
      "colorlexicon2#Color_Mixture", "colorlexicon2#Color_Model", "colorlexicon2#Color_Space", "colorlexicon3#Hue",
      "colorlexicon3#HSV_Color_Model", "colorlexicon3#Light", "colorlexicon3#Lightness",
      "colorlexicon3#Process-Color_Printing", "colorlexicon3#RGB_Color_Model", "colorlexicon4#Saturation",
      "colorlexicon4#Spectral_Composition", "colorlexicon4#Subtractive_Mixture_of_Color", "colorlexicon4#TColor",
      "colorlexicon4#Web_Colors", "colorlexicon4#XYZ"}},
    {1,
     "de.vendaromedia.example",
     {"farblexikon", "farbmodelle", "farbtabellen", "farbnamen", "webfarben"},
     {"farbmodelle-cmyk", "farbmodelle-hsv", "farbmodelle-rgb", "farbmodelle-tcolor", "farbmodelle-xyz"},
     {"farbtabelle", "farbtabelle-hellwert", "farbtabelle-saettigung", "farbtabelle-grauwerte", "farbnamen",
      "webfarben"},
     {"farblexikon1#additive_farbmischung", "farblexikon1#autotypische_farbmischung", "farblexikon1#dunkelstufe",
      "farblexikon1#cie-normvalenzsystem", "farblexikon1#cmy-farbmodell", "farblexikon1#cmyk-farbmodell",
      "farblexikon2#farben", "farblexikon2#farbtiefe", "farblexikon2#farbmischung", "farblexikon2#farbmodell",
      "farblexikon2#farbraum", "farblexikon2#farbton", "farblexikon3#hsv-farbmodell", "farblexikon3#licht",
      "farblexikon3#hellwert", "farblexikon4#vierfarbdruck", "farblexikon3#rgb-farbmodell",
      "farblexikon4#saettigung", "farblexikon4#spektrale_zusammensetzung", "farblexikon4#subtraktive_farbmischung",
      "farblexikon4#tcolor", "farblexikon4#websichere_farben", "farblexikon4#xyz"}},
    {4,
     "es.vendaromedia.example",
     {"glosario-de-colores", "modelos-de-color", "tablas-de-colores", "nombres-de-color", "colores-web"},
     {"modelo-de-color-cmyk", "modelo-de-color-hsv", "modelo-de-color-rgb", "modelo-de-color-tcolor",
      "modelo-de-color-xyz"},
     {"tablas-de-colores", "carta-de-colores-luminosidad", "carta-de-colores-saturacion", "carta-de-colores-gris",
      "nombres-de-color", "colores-web"},
     {"glosario-de-colores3#mezcla-aditiva-de-color", "glosario-de-colores3#mezcla-autotipica-de-color",
      "glosario-de-colores4#valor-de-negrura", "glosario-de-colores1#espacio-de-color-cie",
      "glosario-de-colores1#modelo-de-color-cmy", "glosario-de-colores1#modelo-de-color-cmyk",
      "glosario-de-colores1#colores", "glosario-de-colores4#profundidad-de-color",
      "glosario-de-colores3#mezcla-de-colores", "glosario-de-colores3#modelo-de-color",
      "glosario-de-colores1#espacio-de-color", "glosario-de-colores3#tono", "glosario-de-colores2#modelo-de-color-hsv",
      "glosario-de-colores2#Luz", "glosario-de-colores2#luminosidad", "glosario-de-colores2#impresion-en-cuatricromia",
      "glosario-de-colores4#modelo-de-color-rgb", "glosario-de-colores4#saturation",
      "glosario-de-colores1#composicion-espectral", "glosario-de-colores3#mezcla-sustractiva-de-color",
      "glosario-de-colores4#tcolor", "glosario-de-colores1#colores-web", "glosario-de-colores4#xyz"}},
    {6,
     "fr.vendaromedia.example",
     {"glossaire-des-couleurs", "modeles-de-couleur", "tables-de-couleurs", "noms-de-couleur", "couleurs-du-web"},
     {"modele-de-couleur-cmyk", "modele-de-couleur-hsv", "modele-de-couleur-rgb", "modele-de-couleur-tcolor",
      "modele-de-couleur-xyz"},
     {"tables-de-couleurs", "charte-de-couleurs-luminosite", "charte-de-couleurs-saturation",
      "charte-de-couleurs-gris", "noms-de-couleur", "couleurs-du-web"},
     {"glossaire-des-couleurs3#melange-additif-de-coleur", "glossaire-des-couleurs3#melange-autotypique-de-coleur",
      "glossaire-des-couleurs4#valeur-de-noirceur", "glossaire-des-couleurs4#systeme-cie-norm-valent",
      "glossaire-des-couleurs1#modele-de-coleur-cmy", "glossaire-des-couleurs1#modele-de-coleur-cmyk",
      "glossaire-des-couleurs1#couleurs", "glossaire-des-couleurs3#profondeur-de-couleur",
      "glossaire-des-couleurs3#melange-de-couleur", "glossaire-des-couleurs3#modele-de-coleur",
      "glossaire-des-couleurs2#espace-de-coleur", "glossaire-des-couleurs4#teinte",
      "glossaire-des-couleurs2#modele-de-coleur-hsv", "glossaire-des-couleurs2#lumiere",
      "glossaire-des-couleurs2#luminosite", "glossaire-des-couleurs2#impression-couleur-process",
      "glossaire-des-couleurs4#modele-de-coleur-rgb", "glossaire-des-couleurs4#Saturation",
      "glossaire-des-couleurs1#composition-spectrale", "glossaire-des-couleurs3#melange-soustractif-de-coleur",
      "glossaire-des-couleurs4#tcolor", "glossaire-des-couleurs1#couleurs-du-web", "glossaire-des-couleurs4#xyz"}},
};

// Opens every item once per language and compares the path after the host.
TEST_F(PickerWindowTest, OnlineListsOpenTheSitesPagesInEachLanguage)
{
    Tprog& prog = Window();
    TUrlRecorder recorder(prog);
    for (const TSitePages& site : kSitePages) {
        SCOPED_TRACE(site.Language);
        // The captions, and so the lexicon order, change with the language.
        SwitchLanguage(site.Language);
        const std::string prefix = std::string("http://") + site.Host + "/";
        // The page of one item; the referrer tag is the program object's business.
        const auto page = [&](const std::string& AItem) -> std::string {
            recorder.Urls.clear();
            QAction* item = prog.MenuItem(QString::fromStdString(AItem));
            if (!item)
                return "(missing " + AItem + ")";
            item->trigger();
            if (recorder.Urls.size() != 1)
                return "(" + std::to_string(recorder.Urls.size()) + " pages)";
            std::string url = recorder.Urls[0];
            // The address must start with this language's host.
            if (url.rfind(prefix, 0) != 0)
                return "(other site) " + url;
            url.erase(0, prefix.size());
            // The referrer tag is cut together with the character before it: "page&rf=x" becomes
            // "page".
            if (const size_t tag = url.find("rf="); tag != std::string::npos && tag > 0)
                url.erase(tag - 1);
            return url;
        };
        const char* const addressItems[] = {"m_onl_cl1", "m_onl_cm1", "m_onl_cc1", "m_onl1", "m_onl2"};
        for (size_t i = 0; i < std::size(addressItems); ++i)
            EXPECT_EQ(page(addressItems[i]), site.Addresses[i]) << addressItems[i];
        for (size_t i = 0; i < site.Models.size(); ++i)
            EXPECT_EQ(page("m_onl_cm" + std::to_string(i + 2)), site.Models[i]);
        for (size_t i = 0; i < site.Charts.size(); ++i)
            EXPECT_EQ(page("m_onl_cc" + std::to_string(i + 2)), site.Charts[i]);
        // The lexicon is sorted by the language's captions: every entry's page, each once.
        std::multiset<std::string> lexicon;
        // The lexicon is sorted by caption, so the pages are compared as a multiset; a page opened
        // twice would show up as a mismatch.
        for (int i = 2; i <= 24; ++i)
            lexicon.insert(page("m_onl_cl" + std::to_string(i)));
        EXPECT_EQ(lexicon, std::multiset<std::string>(site.Lexicon.begin(), site.Lexicon.end()));
    }
}

TEST_F(PickerWindowTest, LexiconCaptionWithoutEntryOpensNothing)
{
    Tprog& prog = Window();
    TUrlRecorder recorder(prog);
    // The page is chosen by the item's caption, so a caption that names no entry opens nothing.
    prog.MenuItem("m_onl_cl5")->setText("Not a lexicon entry");
    prog.MenuItem("m_onl_cl5")->trigger();
    EXPECT_TRUE(recorder.Urls.empty());
}

TEST_F(PickerWindowTest, EscapeClosesTheWindow)
{
    Tprog& prog = Window();
    prog.show();
    QApplication::setActiveWindow(&prog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
    // Escape closes the window, leaving it hidden.
    QTest::keyClick(&prog, Qt::Key_Escape);
    EXPECT_FALSE(prog.isVisible());
}


// Counts the paint events of every line edit of the window, and the values
// written straight into the window without one, by the name of the value
// field it belongs to.
class TPaintCounter : public QObject {
public:
    // A field is a line edit named e_ itself, such as e_hex, or the e_ widget it sits in, such as
    // a spin box. Each counted edit gets this filter, and value line edits also record their
    // window-write count as a baseline.
    explicit TPaintCounter(QWidget& AWindow)
    {
        for (QLineEdit* edit : AWindow.findChildren<QLineEdit*>()) {
            // A spin box's line edit has no e_ name of its own, so its parent gives the field's
            // name.
            QWidget* field = edit->objectName().startsWith(QLatin1String("e_")) ? edit : edit->parentWidget();
            if (field && field->objectName().startsWith(QLatin1String("e_"))) {
                FNames[edit] = field->objectName().toStdString();
                edit->installEventFilter(this);
                if (const auto* value = qobject_cast<TValueLineEdit*>(edit))
                    FWritesBefore[FNames[edit]] = {value, value->WindowWrites()};
            }
        }
    }
    // Paint events per field name, counted from construction on.
    std::map<std::string, int> Paints;
    // Paint events and writes into the window of the field.
    int Shown(const std::string& AName)
    {
        const auto painted = Paints.find(AName);
        const auto written = FWritesBefore.find(AName);
        return (painted == Paints.end() ? 0 : painted->second) +
            (written == FWritesBefore.end() ? 0 : written->second.first->WindowWrites() - written->second.second);
    }
    // Whether no field was shown anew.
    bool NoneShown()
    {
        for (const auto& [name, before] : FWritesBefore)
            if (Shown(name) > 0)
                return false;
        return Paints.empty();
    }

protected:
    // Counts paint events only and returns false, so every event still reaches its edit.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Paints[FNames[AWatched]];
        return false;
    }

private:
    // Maps each watched edit to its field name; a spin box's edit takes its parent's name.
    std::map<QObject*, std::string> FNames;
    // For each value field: the edit to ask and its write count when the counter was made.
    std::map<std::string, std::pair<const TValueLineEdit*, int>> FWritesBefore;
};

TEST_F(PickerWindowTest, OnlyFieldsWhoseTextChangesAreRepainted)
{
    Tprog& prog = Window();
    prog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
    // Setting a colour and processing events first means only the changes made after the counter
    // exists are counted.
    prog.SetColorAll(0x123456);
    QApplication::processEvents();
    TPaintCounter counter(prog);
    ASSERT_TRUE(counter.NoneShown());
    // The same colour again must show nothing anew.
    prog.SetColorAll(0x123456);
    QApplication::processEvents();
    EXPECT_TRUE(counter.NoneShown());

    // Only the red byte changes: green and blue keep their texts.
    prog.SetColorAll(0x123457);
    QApplication::processEvents();
    // The hex, red and TColor texts all include the changed byte.
    for (const char* changed : {"e_hex", "e_rgb_r", "e_tcolor"})
        EXPECT_GT(counter.Shown(changed), 0) << changed;
    for (const char* kept : {"e_rgb_g", "e_rgb_b", "e_rgb_gp", "e_rgb_bp"})
        EXPECT_EQ(counter.Shown(kept), 0) << kept;
}

// Written rows (a live pick writes them on every move) hold their values
// without the line edits' text layout; a click, keys and copying find every
// field a plain line edit again, and the rows written from typing hold theirs
// as before.
TEST_F(PickerWindowTest, WrittenFieldsTakeClicksTypingAndCopyAsLineEdits)
{
    Tprog& prog = Window();
    prog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
    prog.SetColorAll(0x123456);
    QApplication::processEvents();
    const QList<TValueLineEdit*> fields = prog.findChildren<TValueLineEdit*>();
    // 24 value line edits in the window.
    ASSERT_EQ(fields.size(), 24);
    std::vector<QString> before;
    for (const TValueLineEdit* field : fields)
        before.push_back(field->text());
    // A colour different from the one before, so most fields get new texts.
    prog.SetColorAll(kOrange);
    QApplication::processEvents();
    // Every field given a new text (a few keep theirs: C of CMYK is 0 for both).
    int written = 0;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i]->text() != before[size_t(i)]) {
            ++written;
            // A written field shows its value without the line edit's own text layout.
            EXPECT_TRUE(fields[i]->ShowsValueOnly() && fields[i]->PaintedOwnText())
                << fields[i]->parentWidget()->objectName().toStdString();
        }
    // At least 20 of the 24 fields got a new text.
    EXPECT_GE(written, 20);

    auto* green = Find<TSpinEdit>(prog, "e_rgb_g");
    QLineEdit* greenEdit = green->lineEdit();
    // A click gives the field focus, after which it behaves as a plain line edit.
    QTest::mouseClick(greenEdit, Qt::LeftButton, {}, greenEdit->rect().center());
    ASSERT_TRUE(green->hasFocus());
    // Orange's green byte is 0x80, which is 128.
    EXPECT_EQ(greenEdit->displayText(), "128");
    QTest::keyClick(green, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "128");
    // Select all, then type 64: green 0x40 turns the hex field to #FF4000.
    QTest::keyClick(green, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(green, "64");
    QApplication::processEvents();
    auto* hex = Find<TValueLineEdit>(prog, "e_hex");
    EXPECT_EQ(hex->text(), "#FF4000");
    EXPECT_TRUE(hex->ShowsValueOnly());
    // The field being typed in keeps the plain line edit display.
    EXPECT_FALSE(qobject_cast<TValueLineEdit*>(greenEdit)->ShowsValueOnly()) << "the field being typed in";

    QTest::mouseClick(hex, Qt::LeftButton, {}, hex->rect().center());
    ASSERT_TRUE(hex->hasFocus());
    EXPECT_EQ(hex->displayText(), "#FF4000");
    QTest::keyClick(hex, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(hex, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "#FF4000");
    // Typing green into the hex field rewrites the RGB fields.
    QTest::keyClicks(hex, "#00FF00");
    QApplication::processEvents();
    EXPECT_EQ(green->Text(), "255");
    EXPECT_EQ(Find<TSpinEdit>(prog, "e_rgb_r")->Text(), "0");
    // The green field, written from the hex typing, shows its value only again.
    EXPECT_TRUE(qobject_cast<TValueLineEdit*>(green->lineEdit())->ShowsValueOnly());
}

// A new value repaints the fields' line edits, never what lies beneath them:
// the row panels, the group box with its frame, the client area and the window.
TEST_F(PickerWindowTest, NewValuesRepaintNothingBeneathTheFields)
{
    Tprog& prog = Window();
    prog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
    prog.SetColorAll(0x123456);
    QApplication::processEvents();

    // Counts paint events by object name for every widget beneath the fields.
    struct TBeneath : QObject {
        std::map<std::string, int> Paints;
        bool eventFilter(QObject* AWatched, QEvent* AEvent) override
        {
            if (AEvent->type() == QEvent::Paint)
                ++Paints[AWatched->objectName().toStdString()];
            return false;
        }
    } beneath;
    std::set<QWidget*> watched;
    // For e_hex the walk starts at its parent; for a spin box's edit it starts at the spin box's
    // parent. Either way it climbs to the window.
    for (QLineEdit* edit : prog.findChildren<QLineEdit*>())
        if (edit->objectName() == QLatin1String("e_hex") || edit->parentWidget()->objectName().startsWith("e_"))
            for (QWidget* under = edit->objectName() == QLatin1String("e_hex") ? edit->parentWidget()
                                                                                : edit->parentWidget()->parentWidget();
                 under; under = under->parentWidget())
                if (watched.insert(under).second)
                    under->installEventFilter(&beneath);
    // The group box of the value rows must be among the watched widgets, so the test covers the
    // frame as well.
    ASSERT_TRUE(watched.count(prog.findChild<QWidget*>("gb_systeme")));

    // A colour that changes every row.
    prog.SetColorAll(0xA9CB87);
    QApplication::processEvents();
    EXPECT_TRUE(beneath.Paints.empty()) << beneath.Paints.begin()->first;
}

// Whether the line edit shows the text whole, unscrolled: QLineEdit keeps 2
// pixels each side and scrolls once the text, the cursor after it and the
// font's overhang on the right pass its text rectangle.
testing::AssertionResult ShowsWhole(const QLineEdit& AEdit, const QString& AText)
{
    // needed is the text's advance, plus 1 for the cursor, plus any overhang on the right, plus 4
    // for 2 pixels on each side. A 60-pixel text with a right bearing of −1 needs 66 pixels.
    const QFontMetrics metrics(AEdit.font());
    const int needed = metrics.horizontalAdvance(AText) + 1 + std::max(0, -metrics.minRightBearing()) + 4;
    const int frame = AEdit.hasFrame() ? AEdit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins margins = AEdit.textMargins();
    // room is the contents width less the frame on both sides and the text margins.
    const int room = AEdit.contentsRect().width() - 2 * frame - margins.left() - margins.right();
    if (needed <= room)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << AText.toStdString() << "\" needs " << needed << " pixels, has "
                                       << room;
}

TEST_F(PickerWindowTest, AtItsMinimumSizeEveryFieldShowsItsLongestValueWhole)
{
    // The decimals the settings offer, fewest and most.
    constexpr int32_t kDecimals[] = {0, 2, 9};
    // The three fonts the project installs, each in its own window.
    for (const char* family : {"DejaVu Sans", "Liberation Sans", "WenQuanYi Micro Hei"}) {
        UseProgramFont(family);
        Tprog& prog = Window();
        prog.show();
        // Runs over the language range, skipping languages the program does not offer.
        for (int l = langEN; l <= langZHSIMP; ++l) {
            if (!prog.Program().GetLanguages().Contains(static_cast<TLanguages>(l)))
                continue;
            SwitchLanguage(LanguageNumberOf(static_cast<TLanguages>(l)));
            for (const int32_t decimals : kDecimals) {
                SCOPED_TRACE(std::string(family) + ", language " + std::to_string(l) + ", " +
                             std::to_string(decimals) + " decimals");
                // Set directly, without the settings handler.
                prog.SetDecimalPlaces(decimals);
                prog.resize(330, 450);
                QApplication::processEvents();
                // The resize must land exactly on the minimum size, which is where the checks
                // apply.
                ASSERT_EQ(prog.size(), prog.minimumSize());

                for (TFloatSpinEdit* field : prog.DecimalFields()) {
                    // The maximum value gives the longest text the field can show.
                    field->SetValue(field->MaxValue());
                    EXPECT_TRUE(ShowsWhole(*field->lineEdit(), field->lineEdit()->text()))
                        << field->objectName().toStdString();
                }
                for (TSpinEdit* field : prog.WholeNumberFields()) {
                    field->SetValue(field->MaxValue());
                    EXPECT_TRUE(ShowsWhole(*field->lineEdit(), field->lineEdit()->text()))
                        << field->objectName().toStdString();
                }
                auto* hex = Find<QLineEdit>(prog, "e_hex");
                // Each digit repeated six times, because digit widths differ between fonts.
                for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
                    EXPECT_TRUE(ShowsWhole(*hex, QStringLiteral("#") + QString(6, digit)));

                // Nothing cut at the bottom, and the swatch a patch, not a strip.
                auto* values = Find<QGroupBox>(prog, "gb_systeme");
                // The bottom of the value group box must lie inside the window.
                EXPECT_LE(values->mapTo(&prog, QPoint(0, values->height())).y(), prog.height());
                auto* swatch = Find<TShape>(prog, "farbfeld");
                EXPECT_GE(swatch->height(), 40);
                EXPECT_GE(swatch->width(), 40);
            }
        }
        // In the fonts the project installs, the rows and a sensible swatch fit the window's own height.
        EXPECT_EQ(prog.minimumHeight(), 450) << family;
    }
}

} // namespace

#include "u_progWindow_test.moc"
