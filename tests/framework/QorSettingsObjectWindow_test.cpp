/*
 * Builds a TSettingsWindow over a TSettingsObj, opens it at a page number, and finds controls by
 * object name to check them. The tests cover the order and naming of the pages and the tag
 * property set to each setting's ID, geometry, and how an edit in the window reaches the registry
 * and OnCustomControlChange. They also cover loads and resets that update the window without
 * reporting, language switches including right-to-left, the save page's message and file dialogs
 * (answered through tktest::DialogScript), and the system-integration page. The window is created
 * lazily per fixture and dropped before the test folders are torn down; most fixtures first
 * declare the picker's settings.
 */
#include "QorSettingsObjectWindow.h"

#include "AlignmentComboBox.h"
#include "CaptionChecks.h"
#include "AlignmentVerticalComboBox.h"
#include "CodePageComboBox.h"
#include "ColorEdit.h"
#include "DialogRunner.h"
#include "FontNameEditSpr.h"
#include "LanguageStrings.h"
#include "PickerSettings.h"
#include "QorSystemIntegrationDialogsSpr.h"
#include "SprConsts.h"
#include "QorTextFiles.h"
#include "ScriptedDialogs.h"
#include "CaptionChecks.h"
#include "SettingsTestSupport.h"
#include "TestSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

using settingstest::SettingsFolders;

// Returns null while no window is open, as after a close, so tests can assert that a control or
// page is absent.
template <class T = QWidget> T* Child(TSettingsWindow& AWindow, const QString& AName)
{
    return AWindow.Window() ? AWindow.Window()->findChild<T*>(AName) : nullptr;
}

// Lists the pages' object names in the page control's tab order.
QStringList TabNames(TSettingsWindow& AWindow)
{
    QStringList names;
    QTabWidget* pc = AWindow.Window()->pc;
    for (int i = 0; i < pc->count(); ++i)
        names << pc->widget(i)->objectName();
    return names;
}

// Lists the radio buttons of a page, nested ones included, in the order findChildren returns them,
// which the tests compare against expected orders.
QStringList RadioNames(QWidget* ATab)
{
    QStringList names;
    for (QRadioButton* radio : ATab->findChildren<QRadioButton*>())
        names << radio->objectName();
    return names;
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadFile(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SettingsWindowTest : public SettingsFolders {
protected:
    void SetUp() override
    {
        SettingsFolders::SetUp();
        FSettings.ProgName = "Tinkola";
        // All languages are allowed, so the language page offers a radio button for each of them
        // unless a test excludes one.
        FSettings.Languages = TLanguageSet::All();
    }
    void TearDown() override
    {
        // The window is destroyed before the folders it may have written to are removed.
        FWindow.reset();
        SettingsFolders::TearDown();
    }
    // Creates the window on first use, so a test can set FSettings up before the window reads it;
    // after FWindow.reset() the next call builds a fresh window.
    TSettingsWindow& Window()
    {
        if (!FWindow)
            FWindow = std::make_unique<TSettingsWindow>(FSettings);
        return *FWindow;
    }

    TSettingsObj FSettings;
    std::unique_ptr<TSettingsWindow> FWindow;
};

// ---- structure ----

TEST_F(SettingsWindowTest, NoProgramPagesGiveLanguageAndSaveTabs)
{
    // With no program pages, page 0 still opens, and only the built-in language and save pages are
    // shown.
    Window().ShowSettingsWindow(0);
    EXPECT_EQ(TabNames(Window()), (QStringList{"tab_lang", "tab_save"}));
    EXPECT_EQ(Window().Window()->windowTitle(), "Settings");
    EXPECT_EQ(Window().Window()->pc->objectName(), "pc");
}

TEST_F(SettingsWindowTest, MissingPageKeepsTheFirstTab)
{
    // Without its switch the system-integration page does not exist, so asking for it leaves the
    // first tab current.
    Window().ShowSettingsWindow(kSettingsPageSystemIntegration);
    EXPECT_EQ(Window().Window()->pc->currentIndex(), 0);
    EXPECT_EQ(Child(Window(), "tab_systemintegration"), nullptr);
}

TEST_F(SettingsWindowTest, LanguageRadiosFollowTheLanguageOrder)
{
    // One language is excluded, and its number is missing from the expected order; the order is
    // the list below, not a numeric sort.
    FSettings.Languages.Exclude(langSR);
    Window().ShowSettingsWindow(kSettingsPageLanguage);
    QStringList expected;
    for (int n : {0, 1, 2, 4, 6, 9, 8, 12, 3, 7, 13, 10, 5})
        expected << "rb_language_" + QString::number(n);
    EXPECT_EQ(RadioNames(Child(Window(), "tab_lang")), expected);
    // Language 0 is current, so its button is the checked one.
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb_language_0")->isChecked());
    // Each language by its own name.
    const std::pair<const char*, const char*> names[] = {
        {"rb_language_1", "Deutsch"}, {"rb_language_5", "简体中文"}, {"rb_language_10", "日本語"}};
    for (const auto& [radio, name] : names)
        EXPECT_EQ(Child<QRadioButton>(Window(), radio)->text().toStdString(), name);
}

// TabCodePage adds the code-page tab, and it becomes the first page.
TEST_F(SettingsWindowTest, CodePageTabOffersFourteenCodes)
{
    FSettings.TabCodePage = true;
    Window().ShowSettingsWindow(kSettingsPageCodePage);
    QWidget* tab = Child(Window(), "tab_codepage");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(TabNames(Window()).first(), "tab_codepage");
    // The expected radio buttons are the encoding list less two codes that the tab does not offer,
    // leaving fourteen.
    TIntArray codes;
    GetEncodingList(codes);
    QStringList expected;
    for (int32_t code : codes)
        if (code != 65002 && code != 64999)
            expected << "rb_codepage_" + QString::number(code);
    EXPECT_EQ(expected.size(), 14);
    EXPECT_EQ(RadioNames(tab), expected);
    // The default code page is the one that starts checked.
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb_codepage_65001")->isChecked());
}

// ---- the picker's pages ----

class PickerPagesTest : public SettingsWindowTest {
protected:
    // The picker's settings are declared on page 0, and their IDs are kept for tests that build
    // object names from them.
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        FIDs = pickersettings::DeclarePickerSettings(FSettings, 0);
    }
    // Reports a missing control and returns an empty rectangle, so that a single missing name does
    // not stop the rest of the test.
    QRect Geometry(const QString& AName)
    {
        QWidget* control = Child(Window(), AName);
        EXPECT_NE(control, nullptr) << AName.toStdString();
        return control ? control->geometry() : QRect();
    }
    pickersettings::TPickerIDs FIDs;
};

// Every control is named with a two-letter kind prefix followed by its setting ID, and its tag
// property holds that same ID.
TEST_F(PickerPagesTest, ControlsAreNamedAndTaggedBySettingID)
{
    Window().ShowSettingsWindow(0);
    EXPECT_EQ(TabNames(Window()), (QStringList{"tab0", "tab1", "tab_lang", "tab_save"}));
    const struct {
        const char* name;
        int tag;
    } cases[] = {{"la0", 0}, {"co1", 1},   {"la1", 1},   {"co3", 3},   {"la4", 4},   {"cb5", 5},
                 {"cb8", 8}, {"rb11", 11}, {"rb12", 12}, {"cb14", 14}, {"la15", 15}, {"cb16", 16}};
    for (const auto& c : cases) {
        QWidget* control = Child(Window(), c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->property("tag").toInt(), c.tag) << c.name;
    }
    // Item 10 is the radio group itself; only its options, rb11 and rb12, get buttons, and rb12
    // starts checked.
    EXPECT_EQ(Child(Window(), "rb10"), nullptr) << "a radio group has no control";
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb12")->isChecked());
    EXPECT_EQ(Child<QComboBox>(Window(), "co2")->currentText(), "1,0");
    EXPECT_EQ(Child<QComboBox>(Window(), "co2")->count(), 10);
    EXPECT_EQ(Child<QLabel>(Window(), "la13")->text(), "Options");
    EXPECT_TRUE(Child<QLabel>(Window(), "la13")->font().bold());
    // the save page's own item
    EXPECT_NE(Child<QCheckBox>(Window(), "cb" + QString::number(FIDs.ColorList)), nullptr);
}

TEST_F(PickerPagesTest, GeneralPageRowsAndGroupGaps)
{
    Window().ShowSettingsWindow(0);
    // The first heading sits at the page's start position with no group gap above it.
    EXPECT_EQ(Geometry("la0").topLeft(), QPoint(12, 16)) << "the first heading gets no gap";
    for (const char* id : {"1", "2", "3"}) {
        const QRect box = Geometry(QString("co") + id), caption = Geometry(QString("la") + id);
        // Each combo's caption starts 7 pixels right of the combo, whose right() is its last
        // pixel, hence the +1.
        EXPECT_EQ(caption.left(), box.right() + 1 + 7) << id;
        EXPECT_EQ(box.width(), 100);
    }
    const QRect before = Geometry("co3"), heading = Geometry("la4");
    // A heading after a control gets the 7-pixel row gap plus a 12-pixel group gap, for example a
    // co3 bottom at y=100 gives a heading top of 120.
    EXPECT_EQ(heading.top(), before.bottom() + 1 + 7 + 12);
    const QRect check = Geometry("cb5");
    EXPECT_EQ(check.top(), heading.bottom() + 1 + 7) << "no gap before a check box";
}

TEST_F(PickerPagesTest, ClipboardGridIsPlacedByItsLefts)
{
    // Page 1 holds a grid placed by fixed left offsets from the 12-pixel margin.
    Window().ShowSettingsWindow(1);
    // The CMYK line: label, then five edits with four value labels between them.
    const int32_t first = FIDs.UnitEdits[10]; // "cmyk0"
    // The line's label has the setting ID just before the first edit, and sits at 12 + 14 = 26.
    const QRect label = Geometry("la" + QString::number(first - 1));
    EXPECT_EQ(label.left(), 12 + 14);
    for (int e = 0; e < 5; ++e) {
        const QRect edit = Geometry("ed" + QString::number(first + 2 * e));
        // Edits are 80 pixels apart: e=0 at 82, e=4 at 402. Each is 50 wide, so the first one ends
        // at pixel 131.
        EXPECT_EQ(edit.left(), 12 + 70 + 80 * e) << e;
        EXPECT_EQ(edit.width(), 50) << e;
        // Every control of the line shares the vertical centre of the row.
        EXPECT_NEAR(edit.center().y(), label.center().y(), 1) << e;
        if (e < 4) {
            // The value label after edit e sits at its odd ID, first + 2e + 1, at 12 + 130 + 80e:
            // 142 for e=0, ten pixels after the edit's last pixel.
            EXPECT_EQ(Geometry("la" + QString::number(first + 2 * e + 1)).left(), 12 + 130 + 80 * e) << e;
        }
    }
    // The radio option whose ID comes just before UnitEdits[29] starts checked.
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb" + QString::number(FIDs.UnitEdits[29] - 1))->isChecked());
}

TEST_F(SettingsWindowTest, CaptionRightOfAWideComboAndTheFieldStretch)
{
    // The combo is 150 wide, and two edits given width -1 stretch to the page's right edge; the
    // second one is indented by 30.
    const int32_t page = FSettings.AddPage(14, "p");
    const int32_t combo = FSettings.AddComboBox(page, 324, true, "c", {"a", "b"}, "a", false, 0, 150);
    const int32_t wide = FSettings.AddEdit(page, "e1", "", false, 0, -1);
    const int32_t indented = FSettings.AddEdit(page, "e2", "", false, 30, -1);
    Window().ShowSettingsWindow(page);
    const QRect box = Child(Window(), "co" + QString::number(combo))->geometry();
    EXPECT_EQ(box.width(), 150);
    EXPECT_EQ(Child(Window(), "la" + QString::number(combo))->x(), box.x() + 150 + 7);
    const QRect a = Child(Window(), "ed" + QString::number(wide))->geometry();
    const QRect b = Child(Window(), "ed" + QString::number(indented))->geometry();
    EXPECT_EQ(b.left(), a.left() + 30);
    // The indent moves only the left edge, so both edits end at the same pixel.
    EXPECT_EQ(b.right(), a.right());
    const int oldRight = a.right();
    // Widening the window by 100 pixels moves a stretched edit's right edge by exactly 100.
    Window().Window()->resize(Window().Window()->width() + 100, Window().Window()->height());
    EXPECT_EQ(Child(Window(), "ed" + QString::number(wide))->geometry().right(), oldRight + 100);
}

// The window grows for a long page as far as its screen's available area
// lets it, and never shrinks; what is still below scrolls into view.
TEST_F(SettingsWindowTest, WindowGrowsForALongPageUpToTheScreenAndScrollsTheRest)
{
    // Sixty check boxes on one page are far taller than the window's first height; the small page
    // holds one.
    const int32_t tall = FSettings.AddPage(14, "tall");
    for (int i = 0; i < 60; ++i)
        FSettings.AddCheckBox(tall, 632, false, "k" + std::to_string(i), false, false, 0);
    const int32_t small = FSettings.AddPage(19, "small");
    FSettings.AddCheckBox(small, 632, false, "x", false, false, 0);
    Window().ShowSettingsWindow(small);
    // Opened at the small page, the window keeps its first height of 480.
    EXPECT_EQ(Window().Window()->height(), 480);
    // The page numbers returned by AddPage are used here as tab indices, and processEvents lets
    // the window react to the switch.
    Window().Window()->pc->setCurrentIndex(tall);
    QCoreApplication::processEvents();
    const int grown = Window().Window()->height();
    const QRect available = Window().Window()->screen()->availableGeometry();
    EXPECT_GT(grown, 480);
    // The grown frame, title bar included, must still lie within the screen's available area.
    EXPECT_TRUE(available.contains(Window().Window()->frameGeometry()));
    QWidget* last = Child(Window(), "cb59");
    QWidget* tab = Window().Window()->pc->currentWidget();
    // The page itself is tall enough for its last box; only the scroll area's viewport is too
    // short, so the scroll range is positive.
    EXPECT_LE(last->geometry().bottom(), tab->rect().bottom());
    QScrollArea* area = Window().Window()->sa;
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "60 rows do not fit " << grown << " pixels";
    area->ensureWidgetVisible(last);
    // The box's rectangle in viewport coordinates must be fully inside the viewport once it has
    // been scrolled into view.
    const QRect shown(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown));
    Window().Window()->pc->setCurrentIndex(small);
    // Going back to the small page keeps the grown height.
    EXPECT_EQ(Window().Window()->height(), grown);
}

// Controls of the shown page that lie above or below the page, and a page or
// page control that leaves part of the window uncovered, in words; empty when
// all fits.
std::string PageFitFaults(TSettingsWindow& AWindow)
{
    // Collects one line per fault, each prefixed with the page's object name, so a failing EXPECT
    // prints every misfit at once.
    std::string faults;
    TSOWindow* window = AWindow.Window();
    QTabWidget* pc = window->pc;
    QWidget* tab = pc->currentWidget();
    const QString where = tab->objectName() + ": ";
    const auto text = [](const QRect& ARect) {
        return QString("%1,%2 %3x%4").arg(ARect.x()).arg(ARect.y()).arg(ARect.width()).arg(ARect.height());
    };
    // The scrolled area covers the client area but for a thin margin; the
    // page control in it is as wide as what it shows, and not lower.
    QScrollArea* area = window->sa;
    // The scroll area must lie inside the client area and cover it all but a 10-pixel margin on
    // each side.
    if (!window->rect().contains(area->geometry()) ||
        !area->geometry().contains(window->rect().adjusted(10, 10, -10, -10)))
        faults += (where + "scrolled area " + text(area->geometry()) + " in window " + text(window->rect()) + "\n")
                      .toStdString();
    const QRect view = area->viewport()->rect();
    // The page control must match the viewport's width, and may be taller than the viewport (then
    // it scrolls) but never shorter.
    if (pc->width() != view.width() || pc->height() < view.height())
        faults += (where + "page control " + text(pc->geometry()) + " in view " + text(view) + "\n").toStdString();
    // The current page's rectangle is mapped into the page control's coordinates before being
    // compared with its rectangle.
    const QRect page(tab->mapTo(pc, QPoint(0, 0)), tab->size());
    if (!pc->rect().contains(page))
        faults += (where + "page " + text(page) + " in page control " + text(pc->rect()) + "\n").toStdString();
    // Captions are as wide as their text, which depends on the fonts at hand;
    // the page's height is the window's business.
    for (QWidget* child : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden() && (child->y() < 0 || child->geometry().bottom() > tab->rect().bottom()))
            faults += (where + child->objectName() + " " + text(child->geometry()) + " below page " +
                       text(tab->rect()) + "\n")
                          .toStdString();
    // An empty string means the shown page fits.
    return faults;
}

TEST_F(PickerPagesTest, EveryPageFitsItsWindowOnFirstShowAndAfterSwitches)
{
    // All three optional tabs are switched on, so the loop below covers every kind of page.
    FSettings.TabCodePage = true;
    FSettings.TabAutoStart = true;
    FSettings.TabFileAssociations = true;
    // A deeper start makes every page taller than the window's first size.
    FSettings.ControlArrangementStartPositionTop = 400;
    // Both picker pages and all four built-in pages are each tried as the page the window is
    // opened at.
    const int32_t pages[] = {0, 1, kSettingsPageCodePage, kSettingsPageSystemIntegration, kSettingsPageLanguage,
                             kSettingsPageSave};
    for (const int32_t page : pages) {
        SCOPED_TRACE(page);
        // A new window for each start page, in language 0, checks the layout of a first show
        // rather than one left by earlier switches.
        FWindow.reset();
        SetLanguage(0);
        Window().ShowSettingsWindow(page);
        EXPECT_EQ(PageFitFaults(Window()), "") << "first show";
        // Switching language relabels the open window, so the fit is checked again after each
        // switch, ending back in language 0.
        for (const int32_t language : {13, 10, 0}) {
            FSettings.SetLanguage(language);
            EXPECT_EQ(PageFitFaults(Window()), "") << "language " << language;
        }
        // Every other page, shown in the same window.
        QTabWidget* pc = Window().Window()->pc;
        // Then every tab is shown in turn in the same window.
        for (int i = 0; i < pc->count(); ++i) {
            pc->setCurrentIndex(i);
            EXPECT_EQ(PageFitFaults(Window()), "") << "then page " << i;
        }
    }
}

// Every label and button of every page shows its whole text, wrapped or
// widened, in every language the library speaks, in the window's first width
// and in its narrowest.
TEST_F(PickerPagesTest, EveryCaptionShowsItsWholeTextInEveryLanguage)
{
    FSettings.TabCodePage = true;
    FSettings.TabAutoStart = true;
    FSettings.TabFileAssociations = true;
    Window().ShowSettingsWindow(kSettingsPageSave);
    TSOWindow* window = Window().Window();
    // First the 720-pixel width, then the window's minimum width, which is the narrowest a user
    // can make it.
    for (const int width : {720, window->minimumWidth()}) {
        window->resize(width, window->height());
        // Walks the language enumerators from langEN to langZHSIMP and converts each to the number
        // that SetLanguage takes.
        for (int l = langEN; l <= langZHSIMP; ++l) {
            const int32_t language = LanguageNumberOf(static_cast<TLanguages>(l));
            FSettings.SetLanguage(language);
            for (int i = 0; i < window->pc->count(); ++i) {
                window->pc->setCurrentIndex(i);
                // Lets the wrapped captions and layouts settle before CutCaptions measures the
                // page; an empty result means no text is cut.
                QCoreApplication::processEvents();
                EXPECT_EQ(tktest::CutCaptions(*window->pc->currentWidget()), "")
                    << "language " << language << ", page " << i << ", width " << width;
            }
        }
    }
    // Leaves the settings in language 0 for the tests that follow.
    FSettings.SetLanguage(0);
}

// ---- values between window and registry ----

class ChangeHandlerTest : public PickerPagesTest {
protected:
    void SetUp() override
    {
        PickerPagesTest::SetUp();
        // Every change report is recorded as ID, text and value, in order.
        FSettings.OnCustomControlChange = [this](int32_t AID, const std::string& AText, int32_t AValue) {
            FReports.push_back({AID, AText, AValue});
        };
    }
    struct TReport {
        int32_t ID;
        std::string Text;
        int32_t Value;
        // Defaulted equality lets whole report lists be compared, and PrintTo makes gtest print a
        // mismatch readably.
        bool operator==(const TReport&) const = default;
        friend void PrintTo(const TReport& AReport, std::ostream* AOut)
        {
            *AOut << "{" << AReport.ID << ", " << testing::PrintToString(AReport.Text) << ", " << AReport.Value << "}";
        }
    };
    std::vector<TReport> FReports;
};

TEST_F(ChangeHandlerTest, EditedTextsAndTheirValues)
{
    // An edit whose text does not parse as a whole number gets its DefaultValue, here 42.
    const int32_t edit = FSettings.AddEdit(0, "free", "d", false, 0, 0);
    FSettings.Item(edit)->DefaultValue = 42;
    const struct {
        const char* typed;
        int32_t value;
    } cases[] = {{"12a", 42}, {" 7 ", 7}, {"-3", -3}};
    Window().ShowSettingsWindow(0);
    auto* field = Child<QLineEdit>(Window(), "ed" + QString::number(edit));
    for (const auto& c : cases) {
        FReports.clear();
        // Clearing may report too, so only the last report, made after the final key, is compared.
        field->clear();
        QTest::keyClicks(field, c.typed);
        ASSERT_FALSE(FReports.empty()) << c.typed;
        EXPECT_EQ(FReports.back(), (TReport{edit, c.typed, c.value}));
        EXPECT_EQ(FSettings.Item(edit)->Text, c.typed);
        EXPECT_EQ(FSettings.Item(edit)->Value, c.value);
    }
}

TEST_F(ChangeHandlerTest, RadioButtonReportsItsGroup)
{
    Window().ShowSettingsWindow(0);
    // A click on one option of the group reports once, under the group's ID, with that option's
    // text and its value 1.
    Child<QRadioButton>(Window(), "rb11")->click();
    ASSERT_EQ(FReports.size(), 1u) << "only the button that became checked reports";
    EXPECT_EQ(FReports[0], (TReport{FIDs.TinkMode, "clickmoveclick", 1}));
    EXPECT_EQ(FSettings.Item(FIDs.TinkMode)->Text, "clickmoveclick");
    EXPECT_EQ(FSettings.Item(FIDs.TinkMode)->Value, 1);
}

TEST_F(ChangeHandlerTest, CheckBoxAndComboReport)
{
    Window().ShowSettingsWindow(0);
    Child<QCheckBox>(Window(), "cb6")->click();
    auto* combo = Child<QComboBox>(Window(), "co1");
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a pick
    // from the list would.
    combo->setCurrentIndex(5);
    emit combo->activated(5);
    // The check box reports "1" and 1; the combo reports its new text "5" and value 5, and the
    // registry holds 5 as well.
    EXPECT_EQ(FReports, (std::vector<TReport>{{6, "1", 1}, {1, "5", 5}}));
    EXPECT_EQ(FSettings.GetSettingInt(1, 0), 5);
}

TEST_F(ChangeHandlerTest, LoadingWithTheWindowOpenShowsValuesAndReportsNothing)
{
    Window().ShowSettingsWindow(0);
    const std::string path = CurrentFolder() + "p.cfg";
    // The file sets a combo, a check box and the radio group, all for controls on the page that is
    // open.
    std::ofstream(path) << "[general]\ndecimalplaces=5\nadd_move=1\ntinkmode=clickmoveclick\n";
    ASSERT_TRUE(FSettings.LoadSettings(path, false));
    EXPECT_EQ(Child<QComboBox>(Window(), "co1")->currentText(), "5");
    EXPECT_TRUE(Child<QCheckBox>(Window(), "cb6")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb11")->isChecked());
    // Values put into the window by a load are not user edits, so nothing is reported.
    EXPECT_TRUE(FReports.empty());
}

TEST_F(ChangeHandlerTest, ResetToDefaultsShowsDefaultsAndFiresOnce)
{
    int resets = 0;
    FSettings.OnResetSettings = [&](TSettingsObj&) { ++resets; };
    Window().ShowSettingsWindow(1);
    auto* hex0 = Child<QLineEdit>(Window(), "ed" + QString::number(FIDs.UnitEdits[0]));
    // A keystroke first, so that the reset has something to undo; "#" is the edit's default text.
    QTest::keyClicks(hex0, "x");
    FReports.clear();
    FSettings.ResetToDefaults();
    // The reset event fires once, and the default text shown by the reset is not reported as a
    // change.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(hex0->text(), "#");
    EXPECT_TRUE(FReports.empty());
}

TEST_F(ChangeHandlerTest, ResetButtonSkipsIDsThatNameNoItem)
{
    const int32_t edit = FSettings.AddEdit(0, "free", "d", false, 0, 0);
    // Two of the three IDs name no item; the click must still reset the edit that does exist, in
    // the window and in the registry.
    const int32_t reset = FSettings.AddResetButton(0, 184, {edit, 9999, -2}, false, 0);
    Window().ShowSettingsWindow(0);
    auto* field = Child<QLineEdit>(Window(), "ed" + QString::number(edit));
    QTest::keyClicks(field, "zz");
    Child<QPushButton>(Window(), "bt" + QString::number(reset))->click();
    EXPECT_EQ(field->text(), "d");
    EXPECT_EQ(FSettings.Item(edit)->Text, "d");
}

TEST_F(ChangeHandlerTest, CharacterCheckBoxEditsTheLinkedText)
{
    const int32_t edit = FSettings.AddEdit(0, "chars", "abc", false, 0, 0);
    // The box is linked to the edit and stands for the character "-", which "abc" lacks, so it
    // starts unchecked.
    const int32_t box = FSettings.AddCharCheckBox(0, 19, "-", edit, false, 0);
    Window().ShowSettingsWindow(0);
    auto* check = Child<QCheckBox>(Window(), "cb" + QString::number(box));
    EXPECT_FALSE(check->isChecked());
    check->click();
    // Checking the box appends its character to the edit, and the report is made under the edit's
    // ID, not the box's.
    EXPECT_EQ(Child<QLineEdit>(Window(), "ed" + QString::number(edit))->text(), "abc-");
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_EQ(FReports[0], (TReport{edit, "abc-", 42 * 0}));
}

TEST_F(ChangeHandlerTest, ExceptionFromTheProgramEndsTheActionOnly)
{
    // Both handlers throw, one a std::exception and the other an int; each click must end without
    // the exception leaving the window.
    FSettings.OnCustomControlChange = [](int32_t, const std::string&, int32_t) { throw std::runtime_error("boom"); };
    int clicks = 0;
    FSettings.OnButtonClick = [&](int32_t) {
        ++clicks;
        throw 1;
    };
    const int32_t button = FSettings.AddButton(0, 19, "", false, 0);
    Window().ShowSettingsWindow(0);
    Child<QCheckBox>(Window(), "cb6")->click();
    Child<QPushButton>(Window(), "bt" + QString::number(button))->click();
    // The button's handler ran once and its throw ended only that action.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(FSettings.Item(6)->Value, 1) << "the value is stored before the program hears of it";
}

// Selects item AIndex as a pick from the drop-down list does.
void PickIndex(QComboBox* ACombo, int AIndex)
{
    // Being an ASSERT in a void function, a failure here returns from PickIndex alone, before the
    // combo is touched.
    ASSERT_GE(AIndex, 0);
    ACombo->setCurrentIndex(AIndex);
    emit ACombo->activated(AIndex);
}

TEST_F(ChangeHandlerTest, FieldKindsStoreAUserEditAndReportItOnce)
{
    using TAction = std::function<void(QWidget*)>;
    // Selects all text first, so the keys replace the colour rather than add to it.
    auto typeColour = [](const char* AKeys) {
        return TAction([AKeys](QWidget* AControl) {
            auto* colour = dynamic_cast<TColorEdit*>(AControl);
            ASSERT_NE(colour, nullptr);
            colour->Edit()->selectAll();
            QTest::keyClicks(colour->Edit(), AKeys);
        });
    };
    const TAction appendToFontName = [](QWidget* AControl) {
        auto* font = dynamic_cast<TFontNameEditSpr*>(AControl);
        ASSERT_NE(font, nullptr);
        QTest::keyClicks(font->Edit(), "X");
    };
    // A fresh box of the same class lists the same items: its selection gives the index to pick.
    const TAction pickWindows1252 = [](QWidget* AControl) {
        auto* codes = dynamic_cast<TCodePageComboBox*>(AControl);
        ASSERT_NE(codes, nullptr);
        TCodePageComboBox sameItems;
        sameItems.SetCodePage(1252);
        PickIndex(codes, sameItems.currentIndex());
    };
    const TAction pickRight = [](QWidget* AControl) {
        auto* align = dynamic_cast<TAlignmentComboBox*>(AControl);
        ASSERT_NE(align, nullptr);
        TAlignmentComboBox sameItems;
        sameItems.SetAlignment(taRightJustify);
        PickIndex(align, sameItems.currentIndex());
    };
    const TAction pickBottom = [](QWidget* AControl) {
        auto* align = dynamic_cast<TAlignmentVerticalComboBox*>(AControl);
        ASSERT_NE(align, nullptr);
        TAlignmentVerticalComboBox sameItems;
        sameItems.SetAlignment(tavBottom);
        PickIndex(align, sameItems.currentIndex());
    };
    // One row per field kind: its object-name prefix, the stored start text, the user action, and
    // the text and value that should be stored and reported.
    struct TCase {
        int32_t kind;
        const char* prefix;
        const char* stored;
        TAction edit;
        const char* text; // null: nothing stored, nothing reported
        int32_t value;
    };
    // A colour's value puts the first hex pair in the low byte: "12AB34" gives 0x34AB12. Five
    // digits are no colour, so nothing changes, and typed lower-case hex is stored upper-case.
    const TCase cases[] = {
        {ctColorEditTextTop, "ce", "FF0000", typeColour("12AB34"), "12AB34", 0x34AB12},
        {ctColorEditTextTop, "ce", "FF0000", typeColour("12AB3"), nullptr, 0},
        {ctColorEditTextRight, "ce", "#00FF00", typeColour("0a0b0c"), "0A0B0C", 0x0C0B0A},
        {ctFontNameEditTextTop, "fe", "Sans", appendToFontName, "SansX", 0},
        {ctFontNameEditTextRight, "fe", "Serif", appendToFontName, "SerifX", 0},
        {ctCodePageComboBoxTextTop, "cp", "UTF-8", pickWindows1252, "WINDOWS-1252", 1252},
        {ctCodePageComboBoxTextRight, "cp", "UTF-8", pickWindows1252, "WINDOWS-1252", 1252},
        {ctAlignmentComboBoxTextTop, "ac", "left", pickRight, "right", 1},
        {ctAlignmentComboBoxTextRight, "ac", "center", pickRight, "right", 1},
        {ctAlignmentVerticalComboBoxTextTop, "av", "top", pickBottom, "bottom", 2},
        {ctAlignmentVerticalComboBoxTextRight, "av", "center", pickBottom, "bottom", 2},
    };
    const int32_t page = FSettings.AddPage(14, "fields");
    std::vector<int32_t> ids;
    // Every field goes on one new page, in table order, so ids[k] belongs to cases[k].
    for (size_t k = 0; k < std::size(cases); ++k)
        ids.push_back(FSettings.AddCaptionedField(page, cases[k].kind, 19, "f" + std::to_string(k), cases[k].stored,
                                                  false, 0, 0));
    Window().ShowSettingsWindow(page);
    // Filling the fields while the window is built must not count as edits.
    EXPECT_TRUE(FReports.empty()) << "building the window reports nothing";
    for (size_t k = 0; k < std::size(cases); ++k) {
        const TCase& c = cases[k];
        const int32_t id = ids[k];
        SCOPED_TRACE(testing::Message() << "case " << k << ", kind " << c.kind);
        QWidget* control = Child(Window(), c.prefix + QString::number(id));
        ASSERT_NE(control, nullptr);
        // The value before the action is kept for the case where nothing may change.
        const int32_t oldValue = FSettings.Item(id)->Value;
        FReports.clear();
        c.edit(control);
        if (!c.text) {
            EXPECT_TRUE(FReports.empty());
            EXPECT_EQ(FSettings.Item(id)->Text, c.stored);
            EXPECT_EQ(FSettings.Item(id)->Value, oldValue);
            continue;
        }
        // A stored edit is reported exactly once, with the same text and value the registry then
        // holds.
        EXPECT_EQ(FReports, (std::vector<TReport>{{id, c.text, c.value}}));
        EXPECT_EQ(FSettings.Item(id)->Text, c.text);
        EXPECT_EQ(FSettings.Item(id)->Value, c.value);
    }
}

TEST_F(ChangeHandlerTest, TextDialogKeepsCRLFAndReportsEveryConfirmation)
{
    // The memo item's text has a CRLF line break; its button opens a text dialog.
    const int32_t memo = FSettings.AddMemoButton(0, 19, 0, "notes", "one\r\ntwo", false, 0);
    const struct {
        const char* name;
        const char* addedLine; // null: the text is left as it is
        const char* button;
        const char* stored;
        // Confirming an unchanged text still reports, while cancelling reports nothing and keeps
        // the text that the previous case stored.
        bool reported;
    } cases[] = {
        {"confirmed unchanged", nullptr, "bt_ok", "one\r\ntwo", true},
        {"edited", "three", "bt_ok", "one\r\ntwo\r\nthree", true},
        {"cancelled", "four", "bt_cancel", "one\r\ntwo\r\nthree", false},
    };
    Window().ShowSettingsWindow(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FReports.clear();
        // The script's step runs on the next dialog that opens, here the one opened by the click
        // below.
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto* text = qobject_cast<QPlainTextEdit*>(tktest::FindDialogWidget(ADialog, "m_input"));
            ASSERT_NE(text, nullptr);
            if (c.addedLine) {
                // Return at the end adds a line, and the stored text must join it with CRLF, not
                // with a bare LF.
                text->moveCursor(QTextCursor::End);
                QTest::keyClick(text, Qt::Key_Return);
                QTest::keyClicks(text, c.addedLine);
            }
            qobject_cast<QPushButton*>(tktest::FindDialogWidget(ADialog, c.button))->click();
        });
        Child<QPushButton>(Window(), "bt" + QString::number(memo))->click();
        EXPECT_EQ(FSettings.Item(memo)->Text, c.stored);
        if (c.reported) {
            EXPECT_EQ(FReports, (std::vector<TReport>{{memo, c.stored, 0}}));
        } else {
            EXPECT_TRUE(FReports.empty());
        }
    }
}

TEST_F(ChangeHandlerTest, ExceptionFromTheLoadEventIsCaughtAndTheLoadedValuesShow)
{
    // The program's settings extension is set so that the save page finds start.xjs in the current
    // folder.
    FSettings.SetProgFileExtSettings("xjs");
    FSettings.TabSaveSettings = true;
    std::ofstream(CurrentFolder() + "start.xjs") << "[general]\ndecimalplaces=5\nadd_move=1\n";
    int loads = 0;
    // The load event throws after the file has been read into the settings.
    FSettings.OnLoadSettings = [&](TConfigSaver&) {
        ++loads;
        throw std::runtime_error("bad file");
    };
    Window().ShowSettingsWindow(kSettingsPageSave);
    const size_t shown = tktest::ShownDialogCount();
    Child<QPushButton>(Window(), "bt_save_load_start")->click();
    EXPECT_EQ(loads, 1);
    // No new dialog may appear, and the window must stay open.
    EXPECT_EQ(tktest::ShownDialogCount(), shown) << "the load fails without a message";
    ASSERT_NE(Window().Window(), nullptr);
    // The values read before the event stay in the settings; the window must mirror them.
    EXPECT_EQ(FSettings.GetSettingInt(1, 0), 5);
    EXPECT_EQ(Child<QComboBox>(Window(), "co1")->currentText(), "5");
    EXPECT_TRUE(Child<QCheckBox>(Window(), "cb6")->isChecked());
    EXPECT_TRUE(FReports.empty());
}

// ---- language ----

TEST_F(SettingsWindowTest, ArabicTurnsTheWindowRightToLeftAndBack)
{
    std::vector<int32_t> changes;
    // Each language change is recorded, so a click on the language that is already current can be
    // seen to report too.
    FSettings.OnLanguageChange = [&](int32_t ALanguage) { changes.push_back(ALanguage); };
    Window().ShowSettingsWindow(kSettingsPageLanguage);
    QWidget* button = Child(Window(), "bt_savelanguage");
    // The save-language button's left edge is taken before the switch, as the reference for the
    // mirrored position.
    const int leftToRightX = button->x();
    Child<QRadioButton>(Window(), "rb_language_13")->click();
    EXPECT_EQ(FSettings.GetLanguage(), 13);
    EXPECT_EQ(Window().Window()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Window().Window()->pc->layoutDirection(), Qt::RightToLeft);
    QWidget* tab = Child(Window(), "tab_lang");
    // In right-to-left the right edge lies where the left edge was, measured from the page's right
    // side: with a 600-wide page and x=12 it ends at 588.
    EXPECT_EQ(button->x() + button->width(), tab->width() - leftToRightX) << "positions are mirrored";
    Child<QRadioButton>(Window(), "rb_language_0")->click();
    EXPECT_EQ(Window().Window()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(Window().Window()->pc->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(button->x(), leftToRightX);
    // The current language's button still relabels and reports.
    Child<QRadioButton>(Window(), "rb_language_0")->click();
    EXPECT_EQ(changes, (std::vector<int32_t>{13, 0, 0}));
}

// A text ID is given a new string, and then the current language is set again through the settings
// object.
TEST_F(SettingsWindowTest, LanguageSwitchFromOutsideRelabelsTheOpenWindow)
{
    Window().ShowSettingsWindow(kSettingsPageSave);
    LanguageStrings.Set(179, "Laden-Test");
    FSettings.SetLanguage(FSettings.GetLanguage());
    EXPECT_EQ(Child<QPushButton>(Window(), "bt_save_load_start")->text(), "Laden-Test");
    // Puts the global language back to 0 for later tests.
    SetLanguage(0);
}

// ---- page 7002 ----

class SavePageTest : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // Profiles and settings files use the extension xjs; the two counters record the profile
        // and save-switch events.
        FSettings.SetProgFileExtSettings("xjs");
        FSettings.OnProfilesChange = [this] { ++FProfileChanges; };
        FSettings.OnSaveSettingsChange = [this] { ++FSaveChanges; };
    }
    void Click(const char* AName) { Child<QPushButton>(Window(), AName)->click(); }
    // The next message box must show ATextID; it is confirmed.
    static tktest::DialogStep ExpectMessage(int32_t ATextID)
    {
        // Fails unless the label shows the current language's string for ATextID, then closes the
        // message as confirmed.
        return [ATextID](QDialog& ADialog) {
            auto* text = ADialog.findChild<QLabel*>(QStringLiteral("la_text"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(), QText(ATextID));
            ADialog.done(kModalOK);
        };
    }
    static QString QText(int32_t AID) { return QString::fromStdString(LanguageStrings[AID]); }
    int FProfileChanges = 0;
    int FSaveChanges = 0;
};

TEST_F(SavePageTest, SaveLanguageWritesTheLanguageCode)
{
    Window().ShowSettingsWindow(kSettingsPageSave);
    // The language is switched before the click, so the button saves the new language's code.
    FSettings.SetLanguage(LanguageNumberOf(langPTBR));
    tktest::DialogScript script;
    script.Then(ExpectMessage(143));
    Window().Window()->findChild<QPushButton*>("bt_savelanguage")->click();
    // The file holds just the key and code, with no line break.
    EXPECT_EQ(ReadFile(UserFolder() + "lang.cfg"), "lang=ptbr");
    SetLanguage(0);
}

TEST_F(SavePageTest, SaveAndLoadProfile)
{
    Window().ShowSettingsWindow(kSettingsPageSave);
    {
        tktest::DialogScript script;
        // The first dialog asks for the profile name; the next one is the confirmation message.
        script.Then([](QDialog& ADialog) {
            auto* input = qobject_cast<QLineEdit*>(tktest::FindDialogWidget(ADialog, "e_input"));
            ASSERT_NE(input, nullptr);
            QTest::keyClicks(input, "P");
            qobject_cast<QPushButton*>(tktest::FindDialogWidget(ADialog, "bt_ok"))->click();
        });
        script.Then(ExpectMessage(143));
        Click("bt_save_save_profile");
    }
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "P.xjs"));
    // Saving a profile fires the profiles event once.
    EXPECT_EQ(FProfileChanges, 1);
    // Delete asks first; No deletes nothing and says nothing more.
    const auto answer = [](const char* AButton) {
        // Checks that the question carries the expected title and text, then clicks the given
        // answer with the mouse.
        return [AButton](QDialog& ADialog) {
            auto* text = qobject_cast<QLabel*>(tktest::FindDialogWidget(ADialog, "la_text"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(ADialog.windowTitle(), QText(687));
            EXPECT_EQ(text->text(), QText(688));
            QTest::mouseClick(tktest::FindDialogWidget(ADialog, AButton), Qt::LeftButton);
        };
    };
    {
        const size_t shown = tktest::ShownDialogCount();
        tktest::DialogScript script;
        script.Then(answer("bt_no"));
        Click("bt_save_delete");
        // Only the question appears, since No shows no further message and fires no profiles
        // event.
        EXPECT_EQ(tktest::ShownDialogCount(), shown + 1);
    }
    EXPECT_EQ(FProfileChanges, 1);
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "P.xjs"));
    {
        tktest::DialogScript script;
        script.Then(answer("bt_yes"));
        // Yes deletes the profile, then a message follows and the profiles event fires a second
        // time.
        script.Then(ExpectMessage(140));
        Click("bt_save_delete");
    }
    EXPECT_EQ(FProfileChanges, 2);
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "P.xjs"));
    {
        const size_t shown = tktest::ShownDialogCount();
        tktest::DialogScript script;
        script.Then(ExpectMessage(698));
        Click("bt_save_load_profile");
        // With no profile left, loading shows only a message and no list to choose from.
        EXPECT_EQ(tktest::ShownDialogCount(), shown + 1) << "no list of profiles without profiles";
    }
}

TEST_F(SavePageTest, LoadFileAsksNoOverwriteQuestion)
{
    std::ofstream(CurrentFolder() + "mine.xjs") << "[settings]\n";
    Window().ShowSettingsWindow(kSettingsPageSave);
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
        ASSERT_NE(dialog, nullptr);
        // Loading opens an existing file, so the file dialog must not ask about overwriting; xjs
        // is its default suffix.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->defaultSuffix(), "xjs");
        tktest::ChooseFile(CurrentFolder(), "mine.xjs")(ADialog);
    });
    // After the file is chosen and loaded, a confirmation message follows.
    script.Then(ExpectMessage(144));
    Click("bt_save_load_file");
}

TEST_F(SavePageTest, SaveFileStartsInTheSettingsFolderAndKeepsTheOverwriteQuestion)
{
    Window().ShowSettingsWindow(kSettingsPageSave);
    tktest::DialogScript script;
    script.Then([this](QDialog& ADialog) {
        auto* dialog = qobject_cast<QFileDialog*>(&ADialog);
        ASSERT_NE(dialog, nullptr);
        // Saving keeps the overwrite question, and the dialog opens in the user settings folder.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->directory().absolutePath().toStdString() + "/", UserFolder())
            << "not the working folder";
        dialog->reject();
    });
    Click("bt_save_save_file");
}

TEST_F(SavePageTest, AStartFileTooLargeToReadIsNamedAndNeverReplaced)
{
    namespace fs = std::filesystem;
    const std::string path = UserFolder() + "start.xjs";
    fs::create_directories(UserFolder());
    std::ofstream(path) << "[settings]\nautosave=1\n";
    // Resizing to 1 GiB makes a sparse file that is past the size limit without writing its bytes.
    fs::resize_file(path, 1ull << 30); // sparse
    // The timestamp is moved back two days, so that any rewrite, even one keeping the size, would
    // show.
    const fs::file_time_type stamp = fs::last_write_time(path) - std::chrono::hours(48);
    fs::last_write_time(path, stamp);
    // With saving on exit switched on, the test can check below that the refusal switches it off.
    FSettings.SetAutoSaveOnExit(true);

    // The oversized start file is refused, and the refusal names the quoted path and the limit.
    EXPECT_FALSE(FSettings.LoadStartSettings({}));
    EXPECT_NE(FSettings.StartRefusals().find("\"" + path + "\" is larger than 64 MiB"), std::string::npos)
        << FSettings.StartRefusals();

    Window().ShowSettingsWindow(kSettingsPageSave);
    const auto expectNamed = [&path](bool AKept) {
        return [&path, AKept](QDialog& ADialog) {
            auto* label = ADialog.findChild<QLabel*>(QStringLiteral("la_text"));
            ASSERT_NE(label, nullptr);
            EXPECT_NE(ADialog.findChild<QLabel*>(QStringLiteral("la_icon_error")), nullptr);
            const std::string text = label->text().toStdString();
            EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << text;
            EXPECT_EQ(text.find("is kept") != std::string::npos, AKept) << text;
            ADialog.done(kModalOK);
        };
    };
    {
        // Each message must be an error naming the path; the loading message does not say the file
        // is kept, but the one from saving over it does.
        tktest::DialogScript script;
        script.Then(expectNamed(false));
        Click("bt_save_load_start");
        // The second step is queued after the first click has used up the first one.
        script.Then(expectNamed(true));
        Click("bt_save_save_start");
    }
    // Saving on exit is off afterwards, and the file's size and timestamp are what they were.
    EXPECT_FALSE(FSettings.SaveOnExit());
    EXPECT_EQ(fs::file_size(path), 1ull << 30);
    EXPECT_EQ(fs::last_write_time(path), stamp);
}

TEST_F(SavePageTest, SaveSwitchesFireOnlyOnChange)
{
    Window().ShowSettingsWindow(kSettingsPageSave);
    ASSERT_FALSE(FSettings.GetSaveToAppDir());
    // Saving to the system folder is already selected, so this click fires no event.
    Child<QRadioButton>(Window(), "rb_save_system")->click();
    EXPECT_EQ(FSaveChanges, 0);
    Child<QRadioButton>(Window(), "rb_save_appdir")->click();
    EXPECT_TRUE(FSettings.GetSaveToAppDir());
    Child<QCheckBox>(Window(), "cb_save_auto")->click();
    EXPECT_TRUE(FSettings.GetAutoSaveOnExit());
    // The switch to the program folder and the autosave box each fire one event.
    EXPECT_EQ(FSaveChanges, 2);
}

TEST_F(SettingsWindowTest, ClosingForgetsTheWindowAndReopeningShowsNewValues)
{
    const int32_t page = FSettings.AddPage(14, "p");
    const int32_t box = FSettings.AddCheckBox(page, 632, false, "k", false, false, 0);
    Window().ShowSettingsWindow(page);
    // The closed window is deleted later; handling the deferred deletion lets Window() return
    // null.
    Window().Window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window().Window(), nullptr);
    const std::string path = CurrentFolder() + "p.cfg";
    std::ofstream(path) << "[p]\nk=1\n";
    // The file is loaded while no window is open; the new window must read the loaded value.
    ASSERT_TRUE(FSettings.LoadSettings(path, false));
    Window().ShowSettingsWindow(page);
    EXPECT_TRUE(Child<QCheckBox>(Window(), "cb" + QString::number(box))->isChecked());
}

TEST_F(SettingsWindowTest, EscapeClosesTheWindow)
{
    Window().ShowSettingsWindow(kSettingsPageLanguage);
    QWidget* window = Window().Window();
    // Key events need a shown window, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Pressed on a control of a page, as a user would after a click there.
    auto* radio = Child<QRadioButton>(Window(), "rb_language_1");
    QTest::keyClick(radio, Qt::Key_Escape);
    // Escape closes the window, and the deferred deletion then leaves no window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window().Window(), nullptr);
    // Opened again, the plain window takes Esc too.
    Window().ShowSettingsWindow(kSettingsPageSave);
    ASSERT_NE(Window().Window(), nullptr);
    QTest::keyClick(Window().Window(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window().Window(), nullptr);
}

// ---- pages 7000 and 7003 ----

TEST_F(SettingsWindowTest, StorageFormatClicksSetTheCodePage)
{
    FSettings.TabCodePage = true;
    std::vector<std::pair<int32_t, bool>> changes;
    // Each click reports the code page and whether a BOM is written.
    FSettings.OnCodePageChange = [&](int32_t ACode, bool ABOM) { changes.emplace_back(ACode, ABOM); };
    Window().ShowSettingsWindow(kSettingsPageCodePage);
    Child<QRadioButton>(Window(), "rb_codepage_1252")->click();
    Child<QCheckBox>(Window(), "cb_writebom")->click();
    // The radio click reports 1252 without BOM, and the box click reports 1252 with BOM.
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{{1252, false}, {1252, true}}));
    EXPECT_EQ(FSettings.CodePage, 1252);
    // Reset checks the default code page again and clears the BOM box.
    FSettings.ResetToDefaults();
    EXPECT_TRUE(Child<QRadioButton>(Window(), "rb_codepage_65001")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(Window(), "cb_writebom")->isChecked());
}

TEST_F(SettingsWindowTest, SystemIntegrationShowsOnlyTheSwitchedOnParts)
{
    FSettings.TabAutoStart = true;
    Window().ShowSettingsWindow(kSettingsPageSystemIntegration);
    QWidget* tab = Child(Window(), "tab_systemintegration");
    ASSERT_NE(tab, nullptr);
    QStringList names;
    // Only the page's direct children are listed: with just autostart switched on, exactly these
    // four appear, in this order.
    for (QWidget* child : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names << child->objectName();
    EXPECT_EQ(names, (QStringList{"la_autostart", "la_autostart_desc", "bt_autostart", "hp_systemintegration"}));
    EXPECT_EQ(Child<QPushButton>(Window(), "bt_autostart")->text(), "Configure...");
    // The autostart button ends above the element named hp_systemintegration.
    EXPECT_LT(Child(Window(), "bt_autostart")->geometry().bottom(), Child(Window(), "hp_systemintegration")->y());
}

TEST_F(SettingsWindowTest, ShortcutButtonSaysItIsNotBuilt)
{
    FSettings.TabProgramShortCut = true;
    Window().ShowSettingsWindow(kSettingsPageSystemIntegration);
    // The shortcut button shows a message whose text contains the quoted phrase.
    tktest::DialogScript script;
    script.Then([](QDialog& ADialog) {
        EXPECT_NE(ADialog.findChild<QLabel*>("la_text")->text().indexOf("ShowSettingsDialogProgramShortCut  NOT"), -1);
        ADialog.done(kModalOK);
    });
    Child<QPushButton>(Window(), "bt_programshortcut")->click();
}

TEST_F(SettingsWindowTest, CaptionAboveBesideItsPredecessorIsReported)
{
    const int32_t page = FSettings.AddPage(14, "p");
    FSettings.AddEdit(page, "a", "", false, 0, 0);
    // A captioned field with its caption above, placed beside the previous item, is a case that
    // the window reports with a message.
    FSettings.AddCaptionedField(page, ctEditTextTop, 19, "b", "", true, 0, 0);
    // The script is set before the window is shown, because the message appears while the page is
    // being built.
    tktest::DialogScript script;
    script.Then([](QDialog& ADialog) {
        EXPECT_NE(ADialog.findChild<QLabel*>("la_text")->text().indexOf("ctEditTextTop AddBeside Not Implemented"), -1);
        ADialog.done(kModalOK);
    });
    Window().ShowSettingsWindow(page);
}

TEST_F(SavePageTest, ExceptionFromTheSaveEventFailsWithoutMessage)
{
    // The save event throws; the save fails, no dialog appears, and the window stays open.
    FSettings.OnSaveSettings = [](TConfigSaver&) { throw std::runtime_error("disk"); };
    Window().ShowSettingsWindow(kSettingsPageSave);
    const size_t shown = tktest::ShownDialogCount();
    Click("bt_save_save_start");
    EXPECT_EQ(tktest::ShownDialogCount(), shown);
    EXPECT_NE(Window().Window(), nullptr);
}

TEST_F(SettingsWindowTest, SystemIntegrationButtonsOpenTheirDialogs)
{
    FSettings.TabAutoStart = true;
    FSettings.TabFileAssociations = true;
    // One extension is given, so the file-association part has an entry to offer.
    FSettings.FileExtensions = {"txt | Text file"};
    Window().ShowSettingsWindow(kSettingsPageSystemIntegration);
    // The two steps answer the dialogs in the order the buttons are clicked, checking each
    // dialog's class and then rejecting it.
    tktest::DialogScript script;
    script.Then([](QDialog& ADialog) {
        EXPECT_NE(dynamic_cast<TSystemIntegrationAutostartDialog*>(&ADialog), nullptr);
        ADialog.reject();
    });
    script.Then([](QDialog& ADialog) {
        EXPECT_NE(dynamic_cast<TSystemIntegrationFileAssociationsDialog*>(&ADialog), nullptr);
        ADialog.reject();
    });
    Child<QPushButton>(Window(), "bt_autostart")->click();
    Child<QPushButton>(Window(), "bt_fileassociations")->click();
}

} // namespace
