// An options page used further, as a user and other programs do: nothing on
// it changes unless the user changes it, and nothing the user did is undone
// unasked. The wheel over a box without the focus - on the page, in the
// output block and in the page's windows - changes nothing, and over the page
// scrolls it; text typed beside an open memo window survives its Cancel, and
// a text the page was given while the window was open survives it too; one editor per action
// list, whose Save asks when another program changed or deleted the list; a
// text typed into an editable id list is what is recorded and saved, or it is
// refused where the user sees it; a list name with dots comes back after a
// restart, and a stored one whose list is missing at load is kept; a label tab reports its changes whatever happened before; and a
// narrow page keeps every control within reach in every language.

#include "RealisticPage.h"
#include "RealWheel.h"

#include "DateTimeEdit.h"
#include "ExpandablePanel.h"
#include "LanguageStrings.h"
#include "OptionsDialogSupport.h"
#include "OptionsTestSupport.h"
#include "PaddingButton.h"
#include "QtBridge.h"
#include "SaveSettingsContainerSpr.h"
#include "ScriptedDialogs.h"
#include "SettingsContainerDialogsSpr.h"
#include "SettingsContainerKinds.h"
#include "TabPanel.h"
#include "TabbedLabel.h"
#include "VirtualListView.h"
#include "TestSupport.h"
#include "Translations.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QTextCursor>
#include <QWindow>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <tuple>

using namespace optionstest;

namespace {

// Language number for German; 0 is the language SetUp and TearDown restore, which the tests treat
// as English.
constexpr int32_t kGerman = 1;

// Everything the page's model holds that a save or an event could tell.
using Records = std::vector<std::tuple<std::string, int32_t, TIntArray, bool>>;

// Declared ahead because ShowEveryTabFilledForTheWheel in the fixture calls it; the definition
// follows the fixture.
void FillForTheWheel(RealisticHost& AHost);

// Fixture owning a temporary folder and a RealisticHost built on it. Each test starts the host
// itself, often after writing list files into its action folder, and TearDown stops it.
class OptionsPageBehindTheBack : public testing::Test {
protected:
    // Translations are registered once for the suite; SetLanguage then switches among them.
    static void SetUpTestSuite() { RegisterTranslations(); }
    void SetUp() override { ::SetLanguage(0); }
    // Stops the host, then resets the language, so a test that switched languages leaves the next
    // one in language 0.
    void TearDown() override
    {
        FHost.Stop();
        ::SetLanguage(0);
    }

    TSettingsContainerSpr& Page() { return FHost.Page(); }
    const RealisticPage& Ids() const { return FHost.Ids(); }

    // Flattens the page into comparable records. Each item gives its text, number and id list;
    // each tab gives its caption, its open state as 1 or 0 and its active flag. Two equal
    // snapshots mean no value and no tab state changed.
    Records Snapshot()
    {
        Records records;
        for (const TSettingsContainerControl& item : FHost.Page().Items)
            records.emplace_back(item.ValueText, item.ValueInt, item.IntList, false);
        for (const auto& tab : FHost.Page().Tabs)
            records.emplace_back(tab->Caption, tab->Open ? 1 : 0, TIntArray{}, tab->Active);
        return records;
    }

    // Opens a tab with its header button, as the user does.
    void OpenTab(int32_t ATab)
    {
        // Clicks only when the tab is closed, so an already open tab stays open. processEvents
        // lets the click take effect before the check.
        if (!Page().Tabs[static_cast<size_t>(ATab)]->Open)
            QTest::mouseClick(Page().TabWidgetsOf(ATab).HeaderButton, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(Page().Tabs[static_cast<size_t>(ATab)]->Open);
    }
    // Switches a check-box tab on with its header box.
    void ActivateTab(int32_t ATab)
    {
        auto* box = qobject_cast<QCheckBox*>(Page().TabWidgetsOf(ATab).HeaderControl);
        ASSERT_NE(box, nullptr);
        // Clicked 8 pixels in from the left, on the indicator, and only when unchecked, since a
        // click on a checked box would uncheck it and switch the tab off.
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_TRUE(Page().Tabs[static_cast<size_t>(ATab)]->Active);
    }

    std::string Saved(const std::string& ASection, const std::string& AKey) const
    {
        std::unique_ptr<TDocINI> document = TDocINI::CreateFromFile(FHost.SettingsFile());
        return document ? document->ReadString(ASection, AKey, "<none>") : "<no file>";
    }

    // The visible editors of action lists.
    static std::vector<TSettingsContainerActionListEditorSpr*> Editors()
    {
        std::vector<TSettingsContainerActionListEditorSpr*> editors;
        // A closed window stays among the top-level widgets until deleted, so only visible editors
        // count.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = dynamic_cast<TSettingsContainerActionListEditorSpr*>(w); editor && editor->isVisible())
                editors.push_back(editor);
        return editors;
    }
    static TSettingsContainerMemoDialogSpr* MemoWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TSettingsContainerMemoDialogSpr*>(w); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // Two action lists, the page shown AHeight high with every tab opened
    // once, values the wheel could change, and the list "alpha" picked.
    void ShowEveryTabFilledForTheWheel(int AHeight)
    {
        // Two empty list files written before Start, so the list box offers alpha and beta.
        tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", "");
        tktest::WriteFileBytes(FHost.ActionFolder() + "/beta.qal", "");
        FHost.Start();
        FHost.Window().resize(480, AHeight);
        // Each tab is opened and switched on, so that its controls are shown and can be put under
        // the pointer.
        for (const int32_t tab : {Ids().TabChoices, Ids().TabNumbers, Ids().TabFiles, Ids().TabLists}) {
            OpenTab(tab);
            ActivateTab(tab);
        }
        FillForTheWheel(FHost);
        PickList("alpha");
    }

    // Picks the action list ANAme in the page's box with the keyboard.
    void PickList(const QString& AName)
    {
        // Goes to the first entry with Home, then presses Down once per index, as a user would, so
        // the pick passes through the box's own key handling. A box still without a current entry
        // after Home gets one more Down.
        auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(Ids().Actions));
        ASSERT_NE(box, nullptr);
        const int at = box->findText(AName);
        ASSERT_GE(at, 0) << AName.toStdString();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < at; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        if (box->currentIndex() < 0)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), AName);
    }
    void ClickListButton(TPaddingButton* AButton) { QTest::mouseClick(AButton, Qt::LeftButton); }

    // Edit on the list picked: its one editor, shown whole and active (null, failing the test, for none).
    TSettingsContainerActionListEditorSpr* EditPickedList()
    {
        // Returns null after ADD_FAILURE instead of asserting, because gtest's ASSERT_ macros can
        // only be used in functions returning void.
        ClickListButton(List().ButtonEdit);
        if (Editors().size() != 1u) {
            ADD_FAILURE() << Editors().size() << " editors open";
            return nullptr;
        }
        TSettingsContainerActionListEditorSpr* editor = Editors().front();
        // The editor may still be loading its list. It counts as shown once Loading is false, and
        // it is then activated so keys and clicks reach it.
        const bool shown = QTest::qWaitFor([&] { return !editor->Loading(); });
        editor->activateWindow();
        if (!shown || !QTest::qWaitForWindowActive(editor)) {
            ADD_FAILURE() << "the editor was not shown";
            return nullptr;
        }
        return editor;
    }

    // Definitions of two one-line parameters, named ANames, for the editor's model.
    static void AddLineDefinitions(TActionListObj& AModel, std::initializer_list<const char*> ANames)
    {
        // One record is reused for every name: both parameters are single-line, and only Name
        // changes before each AddDefinition.
        TActionListDefinitionRecord definition;
        definition.Param1Kind = TActionListParamKind::Line;
        definition.Param2Kind = TActionListParamKind::Line;
        for (const char* name : ANames) {
            definition.Name = name;
            AModel.AddDefinition(definition);
        }
    }
    // The page's first action-list row, the one whose box is the Actions item in these tests.
    const TSettingsContainerActionListWrapper& List() { return Page().ActionLists[0]; }

    // Types AText over the whole text of an editable box and leaves it with Tab.
    static void TypeOver(QLineEdit* AEdit, const QString& AText)
    {
        // selectAll makes the typing replace the whole text, and Tab leaves the box as a user
        // would. Clearing the focus and processing events lets the box finish its edit before the
        // caller checks the record.
        AEdit->setFocus();
        AEdit->selectAll();
        QTest::keyClicks(AEdit, AText);
        QTest::keyClick(AEdit, Qt::Key_Tab);
        AEdit->clearFocus();
        QApplication::processEvents();
    }

    // The answer to the question a Save asks; keeps its text.
    static tktest::DialogStep Answer(const char* AButton, std::string& AText)
    {
        // The step copies the question's la_text label into AText, which must outlive the dialog
        // script, then clicks the named button; a missing button fails the test.
        return [AButton, &AText](QDialog& ADialog) {
            if (auto* label = ADialog.findChild<QLabel*>("la_text"))
                AText = label->text().toStdString();
            auto* button = qobject_cast<QPushButton*>(tktest::FindDialogWidget(ADialog, AButton));
            ASSERT_NE(button, nullptr);
            button->click();
        };
    }

    // Declared before FHost, so the folder exists when the host is built from its path and is
    // removed only after the host is destroyed.
    tktest::TempDir FFolder;
    RealisticHost FHost{FFolder.str(), spImgDefFromFile, true};
};

// ---- the wheel ----

// A list view with rows enough to scroll itself, and lists to pick from.
void FillForTheWheel(RealisticHost& AHost)
{
    // Forty rows "row N\t1" joined by '|', e.g. "row 0\t1|row 1\t1|…", enough to make the list
    // view scroll on its own.
    std::string rows;
    for (int r = 0; r < 40; ++r)
        rows += (r ? "|" : "") + std::string("row ") + std::to_string(r) + "\t1";
    AHost.Page().Model().SetValue(AHost.Ids().Table, rows, 0);
    // The value goes into the model directly, so ValuesToControls is needed for the list view to
    // show it.
    AHost.Page().ValuesToControls();
}

TEST_F(OptionsPageBehindTheBack, TheWheelOverAControlWithoutTheFocusScrollsThePageAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ShowEveryTabFilledForTheWheel(560));
    ASSERT_TRUE(FHost.Ok());
    const std::string savedBefore = FHost.SavedText();
    // Nothing on the page has the focus; the host's window has it.
    FHost.Window().setFocus();
    QApplication::processEvents();
    QWidget* const focusBefore = QApplication::focusWidget();
    FHost.Events.clear();
    const Records before = Snapshot();

    QScrollArea* area = Page().ScrollBox();
    QWidget* viewport = area->viewport();
    QScrollBar* bar = area->verticalScrollBar();
    // Without a scroll range the page could not show that it took the notch.
    ASSERT_GT(bar->maximum(), 0) << "the page must be longer than its window";

    // The pointer resting on each control in turn, one notch each.
    std::set<TSettingsContainerItemKind> tried;
    // Each item's control in turn; controls that are missing or hidden are skipped, since the
    // pointer cannot rest on them.
    for (int32_t i = 0; i < static_cast<int32_t>(Page().Items.size()); ++i) {
        QWidget* control = FHost.ControlOf(i);
        if (!control || !control->isVisible())
            continue;
        const TSettingsContainerItemKind kind = Page().Items[static_cast<size_t>(i)].Kind;
        SCOPED_TRACE(testing::Message() << "item " << i << " kind " << KindNumber(kind));
        // Scrolled into view with a margin of a third of the viewport, so the control sits away
        // from the view's edges when the pointer is placed on it.
        area->ensureWidgetVisible(control, 0, viewport->height() / 3);
        QApplication::processEvents();
        const QRect shown = QRect(control->mapTo(viewport, QPoint(0, 0)), control->size()).intersected(viewport->rect());
        ASSERT_FALSE(shown.isEmpty());
        // The pointer goes 12 pixels in from the left of the shown part, or to its middle if
        // narrower, at its vertical centre. The childAt check then proves that the control, not a
        // neighbour, is under it.
        const QPoint at(shown.left() + std::min(12, shown.width() / 2), shown.center().y());
        QWidget* under = viewport->childAt(at);
        ASSERT_TRUE(under == control || control->isAncestorOf(under)) << "the pointer is not over the control";
        // Notch -1 scrolls down. At the bottom it turns to +1 instead, so every notch can move the
        // bar.
        const int notch = bar->value() < bar->maximum() ? -1 : 1;
        const int was = bar->value();
        TurnWheel(*viewport, at, notch);
        EXPECT_NE(bar->value(), was) << "the page did not scroll";
        // The page must scroll and no record may change, whatever kind of control the pointer
        // rests on.
        EXPECT_EQ(Snapshot(), before) << "the wheel changed a value";
        tried.insert(kind);
    }
    using K = TSettingsContainerItemKind;
    // Each listed kind must have been under the pointer at least once, so the page must hold
    // visible controls of all of them.
    for (const K kind : {K::Label, K::Markup, K::CheckPanel, K::Edit, K::Memo, K::CheckBox, K::RadioOption, K::IdList,
                         K::CaptionedIdList, K::TextList, K::Number, K::CaptionedNumber, K::FileFormat,
                         K::CaptionedFileFormat, K::Alignment, K::SizeType, K::CodePage, K::LineBreak, K::Date,
                         K::CaptionedDate, K::Folder, K::ListView, K::ListBox, K::ActionList})
        EXPECT_TRUE(tried.count(kind)) << "kind " << KindNumber(kind) << " was not under the pointer";

    // The pointer resting at one place while the page scrolls under it, down to the end and back.
    for (const int notch : {-1, 1}) {
        // The pointer stays on one spot while the page slides controls of every kind beneath it.
        const QPoint rest(Page().Indent() + 10, viewport->height() / 2);
        // At most 400 notches per direction, stopping at the end of the range. Each notch must
        // move the bar, so no control passing under the spot may swallow one.
        for (int n = 0; n < 400 && (notch < 0 ? bar->value() < bar->maximum() : bar->value() > 0); ++n) {
            const int was = bar->value();
            TurnWheel(*viewport, rest, notch);
            ASSERT_NE(bar->value(), was) << "the page stopped under " << viewport->childAt(rest)->metaObject()->className();
        }
        EXPECT_EQ(bar->value(), notch < 0 ? bar->maximum() : 0);
    }
    EXPECT_EQ(Snapshot(), before);
    // No change event may have fired. The stream after the check is evaluated only when it fails,
    // and then front() has an event to show.
    EXPECT_TRUE(FHost.Events.empty()) << "a change event fired for item " << FHost.Events.front().Index;
    EXPECT_EQ(QApplication::focusWidget(), focusBefore) << "a control took the focus by the wheel";
    ASSERT_TRUE(FHost.Ok());
    // The settings written by OK must equal those saved before the wheel was turned.
    EXPECT_EQ(FHost.SavedText(), savedBefore);
}

// A language switch keeps the control the user looks at where it was: the
// one at the top of the page's view stays at the top, in either direction.
TEST_F(OptionsPageBehindTheBack, ALanguageSwitchKeepsThePagesPlace)
{
    ASSERT_NO_FATAL_FAILURE(ShowEveryTabFilledForTheWheel(420));
    QScrollArea* area = Page().ScrollBox();
    QScrollBar* bar = area->verticalScrollBar();
    // More than 200 pixels of range, so the middle position lies well away from both ends.
    ASSERT_GT(bar->maximum(), 200);
    FHost.Window().resize(360, 420);
    QApplication::processEvents();
    for (const int32_t language : {kGerman, 0, RealisticHost::kArabic, kGerman, 0}) {
        SCOPED_TRACE(language);
        // The bar is put at the middle each round, so a switch can move the content either way.
        bar->setValue(bar->maximum() / 2);
        QApplication::processEvents();
        // The item control nearest below the view's top edge.
        QWidget* top = nullptr;
        int topAt = INT_MAX;
        // Picks the visible control whose top is nearest below the view's top edge; controls
        // partly scrolled above it have negative y and are skipped.
        for (int32_t i = 0; i < static_cast<int32_t>(Page().Items.size()); ++i)
            if (QWidget* control = FHost.ControlOf(i); control && control->isVisible()) {
                const int y = control->mapTo(area->viewport(), QPoint(0, 0)).y();
                if (y >= 0 && y < topAt) {
                    top = control;
                    topAt = y;
                }
            }
        ASSERT_NE(top, nullptr);
        FHost.SwitchLanguage(language);
        QApplication::processEvents();
        // After the switch, that control's top must be within 2 pixels of where it was.
        EXPECT_NEAR(top->mapTo(area->viewport(), QPoint(0, 0)).y(), topAt, 2)
            << top->metaObject()->className() << " moved in the view";
    }
}

TEST_F(OptionsPageBehindTheBack, ABoxGivenTheFocusByAClickTakesTheWheel)
{
    // The window must be active for the click to give the box the focus.
    FHost.Start();
    FHost.Window().resize(480, 560);
    FHost.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FHost.Window()));
    // The editable id list: a click into its text gives it the focus.
    const int32_t overwrite = Ids().Overwrite;
    auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(overwrite));
    ASSERT_NE(box, nullptr);
    Page().ScrollBox()->ensureWidgetVisible(box);
    QApplication::processEvents();
    // A click into the editable box's text gives the focus to the box or its line edit.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus() || box->lineEdit()->hasFocus());
    ASSERT_EQ(FHost.At(overwrite).ValueText, "ask");
    FHost.Events.clear();
    QScrollBar* bar = Page().ScrollBox()->verticalScrollBar();
    const int was = bar->value();
    // One notch up over the focused box changes its value from "ask" to "never" with exactly one
    // change event, and the page does not scroll.
    TurnWheel(*box->lineEdit(), box->lineEdit()->rect().center(), 1);
    EXPECT_EQ(FHost.At(overwrite).ValueText, "never") << "the focused box takes the wheel as its own";
    ASSERT_EQ(FHost.Events.size(), 1u);
    EXPECT_EQ(FHost.Events[0].Text, "never");
    EXPECT_EQ(bar->value(), was);
}

// What every box of a window shows: its value, checked state, text or page.
std::vector<std::string> BoxValues(const QWidget& AWindow)
{
    // Walks all descendants in findChildren order. A combo gives its index and text, any button
    // its checked state, a line edit or memo its text and a tab panel its page. A combo's inner
    // line edit is listed besides the combo. Equal lists before and after mean nothing shown
    // changed.
    std::vector<std::string> values;
    for (const QWidget* w : AWindow.findChildren<QWidget*>()) {
        if (const auto* combo = qobject_cast<const QComboBox*>(w))
            values.push_back("combo " + std::to_string(combo->currentIndex()) + " " + combo->currentText().toStdString());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            values.push_back(button->isChecked() ? "checked" : "unchecked");
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            values.push_back("edit " + edit->text().toStdString());
        else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
            values.push_back("memo " + memo->toPlainText().toStdString());
        else if (const auto* tabs = qobject_cast<const TTabPanel*>(w))
            values.push_back("tab " + std::to_string(tabs->TabIndex()));
    }
    return values;
}

// The widgets of AArea a click or Tab can give the focus to, shown and inside the window.
std::vector<QWidget*> BoxesOf(QWidget& AArea)
{
    std::vector<QWidget*> boxes;
    // A widget counts when it can take the focus, is visible and lies in AArea's own window.
    // Widgets in dialogs parented to it are left out, as they are windows or belong to another
    // window.
    for (QWidget* w : AArea.findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w->isVisible() && !w->isWindow() && w->window() == AArea.window())
            boxes.push_back(w);
    return boxes;
}

// Three notches with the pointer resting over ABox, where the window shows
// it: down, up, down. False when no part of it is under the pointer; AUnder,
// when given, gets the widget under the pointer.
bool ThreeNotchesOver(QWidget& ABox, const QRect& AVisible, QWidget** AUnder = nullptr)
{
    // The pointer goes to the centre of the part of ABox inside AVisible, in window coordinates.
    // If another widget covers that point, the box is not tried. The notches go down, up, down,
    // one net notch down.
    QWidget* window = ABox.window();
    const QRect shown = AVisible.intersected(QRect(ABox.mapTo(window, QPoint(0, 0)), ABox.size()));
    if (shown.isEmpty())
        return false;
    const QPoint at = shown.center();
    QWidget* under = window->childAt(at);
    if (under != &ABox && !ABox.isAncestorOf(under))
        return false;
    if (AUnder)
        *AUnder = under;
    for (const int notch : {-1, 1, -1})
        TurnWheel(*window, at, notch);
    return true;
}

// A host that puts the page and the output block into a scroll area of its
// own, the page shown whole: a notch over anything of either that no box
// takes (captions, boxes and radios without the focus, the page's texts)
// scrolls the host's area and changes nothing; so does a notch over the page
// scrolled to its end inside a host's area too short for it.
TEST_F(OptionsPageBehindTheBack, AHostsScrollAreaAroundThePageTakesTheNotchesNothingOnThePageUses)
{
    // A window of its own: a Rest button to hold the focus, and a resizable scroll area with the
    // page and the output block stacked inside it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rest = new QPushButton(QStringLiteral("Rest"), &window);
    layout->addWidget(rest);
    auto* hostArea = new QScrollArea(&window);
    hostArea->setObjectName(QStringLiteral("hostArea"));
    hostArea->setWidgetResizable(true);
    layout->addWidget(hostArea);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    auto* page = new TSettingsContainerSpr(content);
    page->ActionListBaseFolder = FFolder.str();
    const RealisticPage ids = DeclareRealisticPage(*page);
    // The page is declared, given its name callbacks and set to language 0 before it is laid out,
    // as a host would set it up.
    page->InstallNameCallbacks();
    page->SetLanguage(0);
    contentLayout->addWidget(page);
    auto* block = new TSaveSettingsContainerSpr(content);
    contentLayout->addWidget(block);
    hostArea->setWidget(content);
    window.resize(480, 500);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    rest->setFocus();
    // Shown whole: the page as high as its content.
    page->setMinimumHeight(page->ScrollBox()->widget()->sizeHint().height());
    QApplication::processEvents();
    // The first minimum height may still leave the page its own scroll range. Up to five rounds
    // add that range to the height until the page's bar has none; e.g. a page 900 high with a
    // range of 120 becomes 1020.
    for (int n = 0; n < 5 && page->ScrollBox()->verticalScrollBar()->maximum() > 0; ++n) {
        page->setMinimumHeight(page->height() + page->ScrollBox()->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    QScrollBar* host = hostArea->verticalScrollBar();
    // The host's area must scroll while the page itself cannot, so any scrolling seen belongs to
    // the host.
    ASSERT_GT(host->maximum(), 0) << "the host's area must be shorter than the page and the block";
    ASSERT_EQ(page->ScrollBox()->verticalScrollBar()->maximum(), 0);

    const std::vector<std::string> values = BoxValues(window);
    std::vector<QWidget*> under;
    // The pointer will rest on the block's visible labels, buttons, combos and line edits, and on
    // the page's texts and unfocused boxes named by the listed ids.
    for (QWidget* w : block->findChildren<QWidget*>())
        if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                               qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)))
            under.push_back(w);
    for (const int32_t item : {ids.Intro, ids.Hint, ids.Name, ids.Preview, ids.Confirm})
        if (QWidget* control = page->ControlOf(item); control && control->isVisible())
            under.push_back(control);
    // More than eight widgets, so both the block and the page contribute a fair share.
    ASSERT_GT(under.size(), 8u);
    int radios = 0;
    for (QWidget* w : under) {
        SCOPED_TRACE(testing::Message() << w->metaObject()->className() << " " << w->objectName().toStdString());
        hostArea->ensureWidgetVisible(w, 0, hostArea->viewport()->height() / 3);
        QApplication::processEvents();
        const QRect shown =
            QRect(w->mapTo(hostArea->viewport(), QPoint(0, 0)), w->size()).intersected(hostArea->viewport()->rect());
        ASSERT_FALSE(shown.isEmpty());
        // The point lies 8 pixels in from the shown part's left edge, or mid-width if narrower,
        // turned into window coordinates for TurnWheel and childAt.
        const QPoint at = hostArea->viewport()->mapTo(&window, QPoint(shown.left() + std::min(8, shown.width() / 2),
                                                                       shown.center().y()));
        QWidget* pointed = window.childAt(at);
        ASSERT_TRUE(pointed == w || w->isAncestorOf(pointed)) << "not under the pointer";
        // Down while the host's area can go further, otherwise up.
        const int notch = host->value() < host->maximum() ? -1 : 1;
        const int was = host->value();
        TurnWheel(window, at, notch);
        EXPECT_NE(host->value(), was) << "the host's area did not scroll";
        EXPECT_EQ(BoxValues(window), values) << "the wheel changed a value";
        // The wheel may not move the focus away from Rest.
        EXPECT_EQ(QApplication::focusWidget(), rest) << "the wheel moved the focus";
        radios += qobject_cast<QRadioButton*>(w) != nullptr;
    }
    // At least one of the block's radios must have been tried, so radios without the focus are
    // covered.
    EXPECT_GT(radios, 0) << "no radio of the block was under the pointer";

    // The page shorter than its content: it scrolls first, then at its end
    // the host's area takes the notches.
    page->setMinimumHeight(200);
    // Fixed at 200 pixels, the page now has its own range, and the window is shrunk so the host's
    // area still scrolls too.
    page->setMaximumHeight(200);
    window.resize(480, 260);
    QApplication::processEvents();
    QScrollBar* own = page->ScrollBox()->verticalScrollBar();
    ASSERT_GT(own->maximum(), 0);
    host->setValue(0);
    hostArea->ensureWidgetVisible(page, 0, 0);
    QApplication::processEvents();
    const QPoint over = page->ScrollBox()->viewport()->mapTo(&window, QPoint(page->Indent() + 10, 100));
    // Up to 200 notches down bring the page's own bar to its end.
    for (int n = 0; n < 200 && own->value() < own->maximum(); ++n)
        TurnWheel(window, over, -1);
    ASSERT_EQ(own->value(), own->maximum());
    const int hostBefore = host->value();
    ASSERT_LT(hostBefore, host->maximum());
    // With the page at its end, the next notch over it must move the host's area.
    TurnWheel(window, page->ScrollBox()->viewport()->mapTo(&window, QPoint(page->Indent() + 10, 100)), -1);
    EXPECT_GT(host->value(), hostBefore) << "the page at its end kept the notch";
    EXPECT_EQ(BoxValues(window), values);
}

TEST_F(OptionsPageBehindTheBack, EveryBoxOfThePageAndOfTheOutputBlockLeavesTheWheelAloneWithoutTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(ShowEveryTabFilledForTheWheel(760));
    // Gives the output block a name pattern and format that the saved text must contain, so a
    // wheel changing either would show in the file.
    TSaveSettingsContainerSpr& block = FHost.Block();
    block.SetValName(QStringLiteral("%yyyy%-%mm%-%dd%"));
    block.SetValFormat(QStringLiteral("jpg"));
    ASSERT_TRUE(FHost.Ok());
    const std::string savedBefore = FHost.SavedText();
    ASSERT_NE(savedBefore.find("%yyyy%-%mm%-%dd%"), std::string::npos);
    FHost.Window().setFocus();
    QApplication::processEvents();
    QWidget* const focusBefore = QApplication::focusWidget();
    FHost.Events.clear();
    const Records before = Snapshot();
    const std::vector<std::string> blockBefore = BoxValues(block);

    QScrollArea* area = Page().ScrollBox();
    QWidget* viewport = area->viewport();
    // The page's viewport as a rectangle of the window. A page box is tried only where it shows
    // through this rectangle, a block box anywhere in the window.
    const QRect pageShown(viewport->mapTo(&FHost.Window(), QPoint(0, 0)), viewport->size());
    int tried = 0;
    std::vector<QWidget*> boxes = BoxesOf(*viewport);
    const std::vector<QWidget*> blockBoxes = BoxesOf(block);
    ASSERT_GE(blockBoxes.size(), 6u) << "the block's radios, boxes, browse button and checks";
    boxes.insert(boxes.end(), blockBoxes.begin(), blockBoxes.end());
    for (QWidget* box : boxes) {
        SCOPED_TRACE(testing::Message() << box->metaObject()->className() << " " << box->objectName().toStdString()
                                        << " of " << box->parentWidget()->metaObject()->className());
        const bool onPage = viewport->isAncestorOf(box);
        // Page boxes are scrolled into view first; the block lies outside the page's scroll area.
        if (onPage) {
            area->ensureWidgetVisible(box, 0, viewport->height() / 3);
            QApplication::processEvents();
        }
        // Covered boxes are skipped; the count below makes sure enough of them were tried.
        if (!ThreeNotchesOver(*box, onPage ? pageShown : FHost.Window().rect()))
            continue;
        ++tried;
        EXPECT_EQ(Snapshot(), before) << "the wheel changed a record";
        EXPECT_EQ(BoxValues(block), blockBefore) << "the wheel changed the output block";
        EXPECT_EQ(QApplication::focusWidget(), focusBefore) << "the box took the focus by the wheel";
    }
    // At least 40 boxes must have been under the pointer.
    EXPECT_GE(tried, 40);
    // Every combo of the block must be reachable, so none escaped the check by being covered.
    for (QWidget* box : blockBoxes)
        if (qobject_cast<QComboBox*>(box)) {
            EXPECT_TRUE(ThreeNotchesOver(*box, FHost.Window().rect())) << "a box of the block was not under the pointer";
        }
    EXPECT_TRUE(FHost.Events.empty()) << "a change event fired for item " << FHost.Events.front().Index;
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(FHost.SavedText(), savedBefore);
}

TEST_F(OptionsPageBehindTheBack, ANotchOverThePageMovesItByATenthOfTheWheelsTurn)
{
    FHost.Start();
    FHost.Window().resize(480, 560);
    QScrollArea* area = Page().ScrollBox();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    // Over a label and over the page between its controls.
    for (const QPoint at : {QPoint(Page().Indent() + 10, 30), QPoint(2, area->viewport()->height() / 2)}) {
        // Starting from 50, one notch up gives 38 and two notches down give 62, a step of 12
        // pixels per notch, over a label and over bare page alike.
        bar->setValue(50);
        TurnWheel(*area->viewport(), at, 1);
        EXPECT_EQ(bar->value(), 38);
        TurnWheel(*area->viewport(), at, -1);
        TurnWheel(*area->viewport(), at, -1);
        EXPECT_EQ(bar->value(), 62);
    }
}

// Every scroll position of a window's views.
std::map<const QAbstractScrollArea*, int> ScrollPositions(const QWidget& AWindow)
{
    std::map<const QAbstractScrollArea*, int> positions;
    // Only scroll areas whose window is AWindow; views inside other windows are not included.
    for (const QAbstractScrollArea* area : AWindow.findChildren<QAbstractScrollArea*>())
        if (area->window() == &AWindow)
            positions[area] = area->verticalScrollBar()->value();
    return positions;
}

// Shows page ATab of the editor with a click on its tab.
void ClickEditorTab(TSettingsContainerActionListEditorSpr& AEditor, int ATab)
{
    TTabbedLabel* label = AEditor.TabPanel()->Label();
    // The tab edges exist only once the tab label has been painted, and until then there is
    // nothing to click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->TabEdges().size() >= 2; })) << "the tabs were never painted";
    // Tab ATab spans from the previous tab's edge, or the start position for the first tab, to its
    // own edge, and the click goes to the middle. With start 10 and edges 80 and 170, tab 0 is
    // clicked at 45 and tab 1 at 125.
    const int from = ATab == 0 ? label->TabStartPosition() : label->TabEdges()[static_cast<size_t>(ATab) - 1];
    QTest::mouseClick(label, Qt::LeftButton, {},
                      QPoint((from + label->TabEdges()[static_cast<size_t>(ATab)]) / 2, label->height() / 2));
    QApplication::processEvents();
    // The click must have switched the editor to that page.
    ASSERT_EQ(AEditor.TabPanel()->TabIndex(), ATab);
}

TEST_F(OptionsPageBehindTheBack, EveryBoxOfThePagesWindowsLeavesTheWheelAloneWithoutTheFocusAndEveryViewScrolls)
{
    // Lists and texts long enough to scroll: a box that took the wheel would show it.
    const std::string file = FHost.ActionFolder() + "/alpha.qal";
    // Two hundred lines serve as the list file and as the memo's text, so each view has something
    // to scroll.
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "replace a" + std::to_string(i) + " b\n";
    tktest::WriteFileBytes(file, lines);
    TActionListObj model;
    AddLineDefinitions(model, {"replace", "insert"});
    FHost.Start();
    // The model with the replace and insert definitions is set after Start, before any editor
    // opens.
    Page().ActionListModel = &model;
    OpenTab(Ids().TabFiles);
    OpenTab(Ids().TabLists);
    PickList("alpha");
    Page().Model().SetValue(Ids().Memo, lines, 0);
    Page().ShowValue(Ids().Memo);

    // The memo window, the list-item window and the editor, each open.
    auto* memo = qobject_cast<QPlainTextEdit*>(FHost.ControlOf(Ids().Memo));
    auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
    // A click 5 pixels in from the bottom-right corner of the memo's frame opens the memo window.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
    TSettingsContainerMemoDialogSpr* memoWindow = MemoWindow();
    ASSERT_NE(memoWindow, nullptr);
    QPushButton* add = nullptr;
    // The row's button with tag 1 opens the list-item window, which is then found by its "field0"
    // line edit.
    for (auto* button : FHost.ControlOf(Ids().TableRow)->findChildren<QPushButton*>())
        if (button->property("tag").toInt() == 1)
            add = button;
    ASSERT_NE(add, nullptr);
    Page().ScrollBox()->ensureWidgetVisible(add);
    QTest::mouseClick(add, Qt::LeftButton);
    QDialog* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && w != memoWindow && w->findChild<QLineEdit*>("field0"))
            form = d;
    ASSERT_NE(form, nullptr);
    ClickListButton(List().ButtonEdit);
    ASSERT_EQ(Editors().size(), 1u);
    TSettingsContainerActionListEditorSpr* editor = Editors().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Loading(); }));
    // The editor must have read all 200 lines before its list is tried.
    ASSERT_EQ(editor->ListView()->GetItemCount(), 200);

    // The views the wheel only scrolls, by name: the list of actions and the
    // windows' text fields; every other box holds a value the wheel could change.
    const std::set<QString> views = {QStringLiteral("lv_actions"), QStringLiteral("m_textview"),
                                     QStringLiteral("m_text"), QStringLiteral("m_param1"), QStringLiteral("m_param2")};
    struct Shown {
        QDialog* Window;
        int EditorTab; // the editor's page shown first, -1 for another window
    };
    const Records before = Snapshot();
    int viewsScrolled = 0;
    // The memo window, the list-item window, then the editor on its text page and on its list
    // page, so the boxes of both editor pages are tried.
    for (const Shown& shown : {Shown{memoWindow, -1}, Shown{form, -1}, Shown{editor, 1}, Shown{editor, 0}}) {
        QDialog* window = shown.Window;
        SCOPED_TRACE(testing::Message() << window->metaObject()->className() << " page " << shown.EditorTab);
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (shown.EditorTab >= 0) {
            ASSERT_NO_FATAL_FAILURE(ClickEditorTab(*editor, shown.EditorTab));
        }
        // The focus rests on a button, which the wheel leaves alone.
        QPushButton* rest = window->findChildren<QPushButton*>().front();
        // The window's first push button holds the focus, and every other box is tried without it.
        rest->setFocus();
        QApplication::processEvents();
        const std::vector<std::string> values = BoxValues(*window);
        for (QWidget* box : BoxesOf(*window)) {
            if (box == rest)
                continue;
            SCOPED_TRACE(testing::Message() << box->metaObject()->className() << " " << box->objectName().toStdString());
            // Positions before the notches; afterwards only the view under the pointer may have
            // moved.
            const std::map<const QAbstractScrollArea*, int> positions = ScrollPositions(*window);
            QWidget* under = nullptr;
            EXPECT_TRUE(ThreeNotchesOver(*box, window->rect(), &under)) << "the box is not under the pointer";
            // The view the pointer rests on, if any: a box around one (a page of tabs) counts too.
            const QWidget* view = nullptr;
            // Walks from the widget under the pointer up to the window. Each named view found
            // replaces the last, so the outermost one below the window is the one expected to
            // scroll.
            for (const QWidget* w = under; w && w != window; w = w->parentWidget())
                if (views.count(w->objectName()))
                    view = w;
            EXPECT_EQ(BoxValues(*window), values) << "the wheel changed the window";
            EXPECT_EQ(QApplication::focusWidget(), rest) << "the box took the focus by the wheel";
            for (const auto& [area, position] : ScrollPositions(*window)) {
                if (area == view) {
                    // One net notch down, so the view's position must be greater than before.
                    EXPECT_GT(position, positions.at(area)) << "the view did not scroll";
                    ++viewsScrolled;
                } else {
                    EXPECT_EQ(position, positions.at(area))
                        << area->metaObject()->className() << " " << area->objectName().toStdString()
                        << " scrolled without the focus";
                }
            }
        }
    }
    // At least one named view must have been scrolled, or the view check proved nothing.
    EXPECT_GE(viewsScrolled, 1) << "a view was never under the pointer";
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(OptionsPageBehindTheBack, TheEditorsListOfActionsScrollsUnderTheWheelAsFarWithoutTheFocusAsWithIt)
{
    std::string lines;
    // Five hundred actions make the list far longer than its view.
    for (int i = 0; i < 500; ++i)
        lines += "replace a" + std::to_string(i) + " b\n";
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", lines);
    TActionListObj model;
    AddLineDefinitions(model, {"replace"});
    FHost.Start();
    Page().ActionListModel = &model;
    OpenTab(Ids().TabFiles);
    PickList("alpha");
    TSettingsContainerActionListEditorSpr* editor = EditPickedList();
    ASSERT_NE(editor, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickEditorTab(*editor, 0));
    TVirtualListView* list = editor->ListView();
    ASSERT_FALSE(list->hasFocus());
    const QPoint at = list->viewport()->rect().center();
    // The row at the view's top-left, 4 pixels in and 2 down, shows how far the list scrolled.
    auto topRow = [&] { return list->indexAt(QPoint(4, 2)).row(); };
    auto fiveNotches = [&] {
        for (int n = 0; n < 5; ++n)
            TurnWheel(*list->viewport(), at, -1);
        return topRow();
    };
    // Five notches down before the list ever had the focus.
    const int withoutFocus = fiveNotches();
    EXPECT_GT(withoutFocus, 0) << "the list did not move under the wheel";
    EXPECT_FALSE(list->hasFocus()) << "the wheel gave the list the focus";
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty()) << "the wheel chose a row";

    // The same notches once the list has the focus, from the top again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(topRow(), 0)).center());
    ASSERT_TRUE(list->hasFocus());
    // After the click gave the list the focus, scrollToTop resets the start, so the same five
    // notches must reach the same row.
    list->scrollToTop();
    EXPECT_EQ(fiveNotches(), withoutFocus);
}

// The editor opens on its text view whatever the list's size (read at once
// or on a thread), and a click on a tab takes the focus along to that page.
TEST_F(OptionsPageBehindTheBack, TheEditorOpensOnItsTextViewForEveryListAndATabClickTakesTheFocusAlong)
{
    // Grows line by line until it reaches 96 KiB, against the small list of one action and an
    // empty line.
    std::string large;
    for (int i = 0; large.size() < (96u << 10); ++i)
        large += "replace a" + std::to_string(i) + " b\n";
    tktest::WriteFileBytes(FHost.ActionFolder() + "/small.qal", "x a b\n\n");
    tktest::WriteFileBytes(FHost.ActionFolder() + "/large.qal", large);
    TActionListObj model;
    AddLineDefinitions(model, {"replace"});
    FHost.Start();
    Page().ActionListModel = &model;
    OpenTab(Ids().TabFiles);
    for (const char* list : {"small", "large"}) {
        SCOPED_TRACE(list);
        ASSERT_NO_FATAL_FAILURE(PickList(list));
        TSettingsContainerActionListEditorSpr* editor = EditPickedList();
        ASSERT_NE(editor, nullptr);
        QApplication::processEvents();
        auto* text = editor->findChild<QPlainTextEdit*>("m_textview");
        // Both editors must open on page 1, the text view.
        EXPECT_EQ(editor->TabPanel()->TabIndex(), 1) << "not opened on the text view";
        EXPECT_TRUE(text->isVisible());

        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(text->hasFocus());
        // After a click into the text view, switching to page 0 must move the focus into that
        // page, and switching back must return it to the text view.
        ASSERT_NO_FATAL_FAILURE(ClickEditorTab(*editor, 0));
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && editor->TabPanel()->Page(0)->isAncestorOf(focus))
            << "the focus went to " << (focus ? focus->metaObject()->className() : "nothing") << " "
            << (focus ? focus->objectName().toStdString() : "");
        ASSERT_NO_FATAL_FAILURE(ClickEditorTab(*editor, 1));
        EXPECT_TRUE(text->hasFocus()) << "the text view did not get the focus back";
        editor->close();
        // Processes pending deletions, so the closed editor is gone before the next list is
        // picked.
        FlushDeletes();
    }
}

// The page with a list view whose list-item window has a multi-line field.
class NotesTableHost : public RealisticHost {
public:
    using RealisticHost::RealisticHost;
    // Indices of the notes list view and of its row item, filled in by Declare.
    int32_t Notes = 0, NotesRow = 0;

protected:
    RealisticPage Declare(TSettingsContainerSpr& APage) override
    {
        // The realistic page first, then a two-column list view on the lists tab and a row item
        // whose DefaultInt names that list view's index.
        const RealisticPage page = RealisticHost::Declare(APage);
        Notes = APage.AddItem(RealItem(page.TabLists, TSettingsContainerItemKind::ListView, "notes_table", -1));
        APage.AddListViewColumn(Notes, 0, "Title", -1);
        APage.AddListViewColumn(Notes, 1, "Notes", -1);
        TSettingsContainerControl row = RealItem(page.TabLists, TSettingsContainerItemKind::ListViewRow, "", -1);
        row.DefaultInt = Notes;
        NotesRow = APage.AddItem(row);
        return page;
    }
};

// The text fields of the windows (the editor's text view, the list-item
// window's multi-line field, the memo window's text) scroll under the wheel
// as far without a click as with one, and the wheel changes no text.
TEST_F(OptionsPageBehindTheBack, TheTextFieldsOfThePagesWindowsScrollUnderTheWheelWithoutAClick)
{
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "replace a" + std::to_string(i) + " b\n";
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", lines);
    // A host of its own with the notes table. It is stopped at the end, since TearDown stops only
    // FHost.
    NotesTableHost host(FFolder.str());
    host.Start();
    TSettingsContainerSpr& page = host.Page();
    page.Model().SetValue(host.Ids().Memo, lines, 0);
    page.ShowValue(host.Ids().Memo);
    auto open = [&](int32_t ATab) {
        if (!page.Tabs[static_cast<size_t>(ATab)]->Open)
            QTest::mouseClick(page.TabWidgetsOf(ATab).HeaderButton, Qt::LeftButton);
    };
    open(host.Ids().TabFiles);
    open(host.Ids().TabLists);
    // Returns the first visible dialog for which AWhich is true, or null.
    auto visibleDialog = [](auto AWhich) -> QDialog* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && AWhich(*d))
                return d;
        return nullptr;
    };
    struct Window {
        const char* Name;
        std::function<QPlainTextEdit*()> Open;
    };
    const Window windows[] = {
        {"the editor's text view",
         [&]() -> QPlainTextEdit* {
             // Down on the focused list box picks a list before Edit is pressed. Each failure
             // returns null, so the caller's check reports it.
             auto* box = qobject_cast<QComboBox*>(host.ControlOf(host.Ids().Actions));
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Down);
             QTest::mouseClick(page.ActionLists[0].ButtonEdit, Qt::LeftButton);
             if (Editors().size() != 1)
                 return nullptr;
             TSettingsContainerActionListEditorSpr* editor = Editors().front();
             if (!QTest::qWaitFor([&] { return !editor->Loading(); }))
                 return nullptr;
             editor->activateWindow();
             if (!QTest::qWaitForWindowActive(editor))
                 return nullptr;
             ClickEditorTab(*editor, 1);
             return editor->findChild<QPlainTextEdit*>("m_textview");
         }},
        {"the list-item window's multi-line field",
         [&]() -> QPlainTextEdit* {
             // Every tag-1 button of the notes row is clicked. The window with a multi-line field1
             // is then found and filled with the 200 lines so it can scroll.
             for (auto* button : host.ControlOf(host.NotesRow)->findChildren<QPushButton*>())
                 if (button->property("tag").toInt() == 1) {
                     page.ScrollBox()->ensureWidgetVisible(button);
                     QTest::mouseClick(button, Qt::LeftButton);
                 }
             QDialog* form = visibleDialog([](QDialog& D) { return D.findChild<QPlainTextEdit*>("field1") != nullptr; });
             auto* field = form ? form->findChild<QPlainTextEdit*>("field1") : nullptr;
             if (field)
                 field->setPlainText(Utf8ToQString(lines));
             return field;
         }},
        {"the memo window's text",
         [&]() -> QPlainTextEdit* {
             auto* memo = qobject_cast<QPlainTextEdit*>(host.ControlOf(host.Ids().Memo));
             auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
             QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
             TSettingsContainerMemoDialogSpr* window = MemoWindow();
             // Null when no memo window opened.
             return window ? window->Memo() : nullptr;
         }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.Name);
        QPlainTextEdit* text = w.Open();
        ASSERT_NE(text, nullptr);
        QWidget* window = text->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The focus rests on a button of the window.
        QPushButton* rest = window->findChildren<QPushButton*>().front();
        // A button of the window keeps the focus, so the first five notches reach the text without
        // a click.
        rest->setFocus();
        QApplication::processEvents();
        const QString shown = text->toPlainText();
        auto fiveNotches = [&] {
            for (int n = 0; n < 5; ++n)
                TurnWheel(*text->viewport(), text->viewport()->rect().center(), -1);
            return text->verticalScrollBar()->value();
        };
        // Scrolled to the top before each run of five notches, so both runs start from the same
        // place.
        text->verticalScrollBar()->setValue(0);
        const int withoutClick = fiveNotches();
        EXPECT_GT(withoutClick, 0) << "the text did not move under the wheel";
        EXPECT_EQ(QApplication::focusWidget(), rest) << "the wheel moved the focus";
        // The same notches after a click into the text, from the top again.
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(text->hasFocus());
        text->verticalScrollBar()->setValue(0);
        // After a click gives the text the focus, the same five notches must reach the same
        // position.
        EXPECT_EQ(fiveNotches(), withoutClick);
        EXPECT_EQ(text->toPlainText(), shown) << "the wheel changed the text";
        window->close();
        // Closed and deleted before the next window opens.
        FlushDeletes();
    }
    host.Stop();
}

// ---- the memo window ----

TEST_F(OptionsPageBehindTheBack, TextTypedBesideTheOpenMemoWindowSurvivesItsCancel)
{
    FHost.Start();
    const int32_t index = Ids().Memo;
    auto* memo = qobject_cast<QPlainTextEdit*>(FHost.ControlOf(index));
    ASSERT_NE(memo, nullptr);
    auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
    ASSERT_NE(frame, nullptr);
    memo->setFocus();
    // Typing updates the item at once, before any window is involved.
    QTest::keyClicks(memo, "first");
    ASSERT_EQ(FHost.At(index).ValueText, "first");
    auto openWindow = [&] {
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
        return MemoWindow();
    };

    TSettingsContainerMemoDialogSpr* dialog = openWindow();
    ASSERT_NE(dialog, nullptr);
    // While the window is open, the user types into the page's own memo beside it.
    memo->setFocus();
    QTest::keyClicks(memo, " typed beside");
    const QString shown = memo->toPlainText();
    // Cancel must keep the text typed beside the window in the control, in the record and in the
    // saved file.
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(memo->toPlainText(), shown) << "Cancel changed the text the page showed";
    EXPECT_EQ(FHost.At(index).ValueText, QStringToUtf8(shown));
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("general", "notes"), QStringToUtf8(shown));

    // With the window gone the page's memo takes typing again.
    memo->setFocus();
    QTest::keyClicks(memo, "!");
    EXPECT_EQ(FHost.At(index).ValueText, QStringToUtf8(shown) + "!");

    // Typing in the window and its Cancel: the text the window started with comes back.
    const std::string start = FHost.At(index).ValueText;
    // Typing in the window reaches the item while the window is open, and Cancel returns the item
    // to start, its text when the window opened.
    dialog = openWindow();
    ASSERT_NE(dialog, nullptr);
    dialog->Memo()->setFocus();
    dialog->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog->Memo(), " in the window");
    EXPECT_EQ(FHost.At(index).ValueText, start + " in the window");
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(FHost.At(index).ValueText, start);
    EXPECT_EQ(QStringToUtf8(memo->toPlainText()), start);
}

TEST_F(OptionsPageBehindTheBack, TheMemoWindowsCancelKeepsAResetOrALoadedProfile)
{
    // A profile: a settings file of its own with the memo's text.
    const std::string profile = FFolder.file("profile.cfg");
    FHost.Start();
    const int32_t index = Ids().Memo;
    auto* memo = qobject_cast<QPlainTextEdit*>(FHost.ControlOf(index));
    ASSERT_NE(memo, nullptr);
    auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
    ASSERT_NE(frame, nullptr);
    Page().Model().SetValue(index, "PROFILE-TEXT", 0);
    // Saves the settings, memo text included, into the profile file that the load case reads back.
    ASSERT_TRUE(FHost.Settings().SaveSettings(2, profile, false));

    struct Case {
        const char* Name;
        std::function<void()> Act;
        std::string Kept;
    };
    // Each case changes the item from outside while the window is open. A reset gives the page's
    // default, so its Kept is empty and only the other checks apply.
    const std::vector<Case> cases = {
        {"reset", [&] { FHost.Reset(); }, ""},
        {"load profile", [&] { ASSERT_TRUE(FHost.Settings().LoadSettings(profile, false)); }, "PROFILE-TEXT"},
        {"the program's write", [&] {
             Page().Model().SetValue(index, "WRITTEN", 0);
             Page().ShowValue(index);
         }, "WRITTEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, "CHANGED");
        ASSERT_EQ(FHost.At(index).ValueText, "CHANGED");
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
        TSettingsContainerMemoDialogSpr* dialog = MemoWindow();
        ASSERT_NE(dialog, nullptr);
        dialog->Memo()->setFocus();
        dialog->Memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog->Memo(), " and more");
        // The window's typing has already reached the item when the outside change comes.
        ASSERT_EQ(FHost.At(index).ValueText, "CHANGED and more");

        c.Act();
        const std::string kept = FHost.At(index).ValueText;
        if (!c.Kept.empty()) {
            ASSERT_EQ(kept, c.Kept);
        }
        // The open window must show the text the page was just given.
        EXPECT_EQ(QStringToUtf8(dialog->Memo()->toPlainText()), kept) << "the open window shows a stale text";

        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        FlushDeletes();
        // Cancel keeps the page's new text, and the saved file holds it.
        EXPECT_EQ(FHost.At(index).ValueText, kept) << "Cancel undid what the page was given";
        EXPECT_EQ(QStringToUtf8(memo->toPlainText()), kept);
        ASSERT_TRUE(FHost.Ok());
        EXPECT_EQ(Saved("general", "notes"), kept);
    }

    // Typing in the window after the page was given a text: Cancel goes back to that text.
    FHost.Reset();
    // BEFORE is the page's text when the window opens, and the profile is loaded while it is open.
    // Cancel after typing must then go back to the profile's text, not to BEFORE.
    Page().Model().SetValue(index, "BEFORE", 0);
    Page().ShowValue(index);
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
    TSettingsContainerMemoDialogSpr* dialog = MemoWindow();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(FHost.Settings().LoadSettings(profile, false));
    dialog->Memo()->setFocus();
    dialog->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog->Memo(), "!");
    EXPECT_EQ(FHost.At(index).ValueText, "PROFILE-TEXT!");
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(FHost.At(index).ValueText, "PROFILE-TEXT");
}

TEST_F(OptionsPageBehindTheBack, TheMemoWindowsCancelAfterALanguageSwitchLeavesAnUntouchedItemUntouched)
{
    struct Case {
        const char* Name;
        int32_t From;
        int32_t To;
    };
    for (const Case& c : {Case{"German to English", kGerman, 0}, Case{"English to German", 0, kGerman}}) {
        SCOPED_TRACE(c.Name);
        // What the page saves with the memo untouched: the same start and switch, no window.
        std::filesystem::remove(FHost.SettingsFile());
        FHost.Start(c.From);
        FHost.SwitchLanguage(c.To);
        ASSERT_TRUE(FHost.Ok());
        // The baseline: the settings saved after the same start and switch with the comment never
        // touched, plus the target language's default text.
        const std::string untouched = FHost.SavedText();
        const std::string newDefault = FHost.At(Ids().Comment).ValueText;
        std::filesystem::remove(FHost.SettingsFile());

        FHost.Start(c.From);
        const int32_t index = Ids().Comment;
        const std::string oldDefault = FHost.At(index).ValueText;
        // The two languages' defaults must differ, or the switch could not be seen.
        ASSERT_NE(oldDefault, newDefault);
        ASSERT_FALSE(FHost.At(index).ValueSet);
        auto* memo = qobject_cast<QPlainTextEdit*>(FHost.ControlOf(index));
        ASSERT_NE(memo, nullptr);
        auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
        TSettingsContainerMemoDialogSpr* dialog = MemoWindow();
        ASSERT_NE(dialog, nullptr);
        dialog->Memo()->setFocus();
        dialog->Memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog->Memo(), " U");
        // Typing " U" in the window sets the item.
        ASSERT_EQ(FHost.At(index).ValueText, oldDefault + " U");

        // The language switches while the window is open. Events are cleared so that only Cancel's
        // are counted.
        FHost.SwitchLanguage(c.To);
        FHost.Events.clear();
        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
        FlushDeletes();
        EXPECT_EQ(MemoWindow(), nullptr);
        // Cancel must make the item unset, show the new language's default, fire one change event
        // and leave the saved file equal to the baseline.
        EXPECT_FALSE(FHost.At(index).ValueSet) << "Cancel left the item set";
        EXPECT_EQ(FHost.At(index).ValueText, newDefault) << "not the default of the language in use";
        EXPECT_EQ(QStringToUtf8(memo->toPlainText()), newDefault);
        ASSERT_EQ(FHost.Events.size(), 1u) << "the text going back is a change the program hears of";
        EXPECT_EQ(FHost.Events[0].Text, newDefault);
        ASSERT_TRUE(FHost.Ok());
        EXPECT_EQ(FHost.SavedText(), untouched);
        EXPECT_EQ(Saved("general", "comment"), newDefault);

        // Still untouched: the next switch shows the next language's default.
        FHost.SwitchLanguage(c.From);
        // Switching back shows the first language's default, so the item still follows the
        // language.
        EXPECT_EQ(FHost.At(index).ValueText, oldDefault);
        EXPECT_EQ(QStringToUtf8(memo->toPlainText()), oldDefault);
    }

    // An item the user had set keeps its text and stays set.
    FHost.Start(kGerman);
    const int32_t index = Ids().Comment;
    auto* memo = qobject_cast<QPlainTextEdit*>(FHost.ControlOf(index));
    // Here the user's own text sets the item before the window opens; Cancel after a switch must
    // keep that text and leave the item set.
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, "Mein Text");
    auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
    TSettingsContainerMemoDialogSpr* dialog = MemoWindow();
    ASSERT_NE(dialog, nullptr);
    dialog->Memo()->setFocus();
    QTest::keyClicks(dialog->Memo(), "x");
    FHost.SwitchLanguage(0);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_TRUE(FHost.At(index).ValueSet);
    EXPECT_EQ(FHost.At(index).ValueText, "Mein Text");
    EXPECT_EQ(QStringToUtf8(memo->toPlainText()), "Mein Text");
}

// Every way out of the memo window but OK is a Cancel, and OK with the text
// as it started is no change: the item nobody set stays unset, so after a
// switch from German to English the file is byte for byte the untouched
// page's.
TEST_F(OptionsPageBehindTheBack, EveryWayOutOfTheMemoWindowButOkTakesBackAndOkWithoutAChangeKeepsAnItemUntouched)
{
    // What the page saves with the memo untouched: the same start and switch, no window.
    std::filesystem::remove(FHost.SettingsFile());
    FHost.Start(kGerman);
    FHost.SwitchLanguage(0);
    ASSERT_TRUE(FHost.Ok());
    // The baseline file saved after a German start and a switch to English with the comment
    // untouched, and the English default it holds.
    const std::string untouched = FHost.SavedText();
    const std::string english = FHost.At(Ids().Comment).ValueText;

    enum class Out { CancelButton, EscapeKey, TitleBarClose, OkUnchanged, OkTypedAndErased };
    struct Case {
        const char* Name;
        Out Way;
        bool Typed;       // the user typed in the window
        bool SwitchFirst; // the language switches while the window is open
    };
    const Case cases[] = {
        {"Cancel button", Out::CancelButton, true, true},
        {"Escape key", Out::EscapeKey, true, true},
        {"the title bar's close", Out::TitleBarClose, true, true},
        {"OK without a change", Out::OkUnchanged, false, false},
        {"OK after typing erased again", Out::OkTypedAndErased, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(FHost.SettingsFile());
        FHost.Start(kGerman);
        const int32_t index = Ids().Comment;
        ASSERT_FALSE(FHost.At(index).ValueSet);
        auto* memo = qobject_cast<QPlainTextEdit*>(FHost.ControlOf(index));
        auto* frame = qobject_cast<TExpandablePanel*>(memo->parentWidget());
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
        // A QPointer becomes null once the dialog is deleted, which shows whether the window
        // really went away.
        QPointer<TSettingsContainerMemoDialogSpr> dialog = MemoWindow();
        ASSERT_TRUE(dialog);
        dialog->activateWindow();
        dialog->Memo()->setFocus();
        dialog->Memo()->moveCursor(QTextCursor::End);
        if (c.Typed) {
            QTest::keyClicks(dialog->Memo(), " U");
            // Typing marks the item set, and each way out must undo that.
            ASSERT_TRUE(FHost.At(index).ValueSet);
        }
        if (c.SwitchFirst)
            FHost.SwitchLanguage(0);
        switch (c.Way) {
        case Out::CancelButton:
            QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
            break;
        case Out::EscapeKey:
            QTest::keyClick(dialog->Memo(), Qt::Key_Escape);
            break;
        case Out::TitleBarClose:
            // What the window system's close request does.
            dialog->windowHandle()->close();
            break;
        case Out::OkTypedAndErased:
            // Two Backspaces erase the " U" typed above, so OK is pressed on the starting text.
            QTest::keyClick(dialog->Memo(), Qt::Key_Backspace);
            QTest::keyClick(dialog->Memo(), Qt::Key_Backspace);
            [[fallthrough]];
        case Out::OkUnchanged:
            QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
            break;
        }
        // Deleting the closed dialog lets the QPointer check see it gone.
        FlushDeletes();
        EXPECT_FALSE(dialog) << "the window stayed";
        // When no switch happened while the window was open, it happens now, so every case ends as
        // the baseline did: started in German, switched to English.
        if (!c.SwitchFirst)
            FHost.SwitchLanguage(0);
        EXPECT_FALSE(FHost.At(index).ValueSet) << "the item counts as set";
        EXPECT_EQ(FHost.At(index).ValueText, english);
        EXPECT_EQ(QStringToUtf8(memo->toPlainText()), english);
        ASSERT_TRUE(FHost.Ok());
        EXPECT_EQ(FHost.SavedText(), untouched);
    }
}

// ---- the action-list editor ----

TEST_F(OptionsPageBehindTheBack, OneEditorPerListAndItsSaveAsksWhenAnotherProgramChangedTheList)
{
    const std::string file = FHost.ActionFolder() + "/alpha.qal";
    // The list starts as one line ending in a newline, and the user's text goes after it.
    tktest::WriteFileBytes(file, "replace a b\n");
    FHost.Start();
    OpenTab(Ids().TabFiles);
    PickList("alpha");

    // Edit, Edit again: one editor, raised.
    ClickListButton(List().ButtonEdit);
    // A second Edit must raise the existing editor instead of opening another.
    ClickListButton(List().ButtonEdit);
    ASSERT_EQ(Editors().size(), 1u) << "a second editor on the same list";
    TSettingsContainerActionListEditorSpr* editor = Editors()[0];
    QPlainTextEdit* text = editor->TextView();
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "replace c d");
    QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_TRUE(Editors().empty());
    // The file is the text view's text as typed; no newline is added after the last line.
    EXPECT_EQ(tktest::ReadFileBytes(file), "replace a b\nreplace c d");

    // Another program writes the list while the editor is open: Save asks.
    ClickListButton(List().ButtonEdit);
    ASSERT_EQ(Editors().size(), 1u);
    editor = Editors()[0];
    editor->TextView()->setFocus();
    // Typed at the start of the text, where the cursor sits when the editor opens, as the Yes
    // result below shows.
    QTest::keyClicks(editor->TextView(), "mine ");
    // The shell overwrites the list while the editor is open. With sh -c, the file name is passed
    // as $0, so it needs no quoting inside the command.
    ASSERT_EQ(QProcess::execute("/bin/sh", {"-c", "printf 'theirs\\n' > \"$0\"", QString::fromStdString(file)}), 0);
    std::string question;
    {
        // The scripted answer runs when Save's question appears, and the script's scope ends after
        // the click.
        tktest::DialogScript script;
        script.Then(Answer("bt_no", question));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    }
    EXPECT_NE(question.find("changed"), std::string::npos) << question;
    // No leaves the other program's text in the file and keeps the editor open with the user's
    // text.
    EXPECT_EQ(tktest::ReadFileBytes(file), "theirs\n") << "No must keep the other program's list";
    ASSERT_EQ(Editors().size(), 1u) << "the editor closed with the user's text";
    {
        tktest::DialogScript script;
        script.Then(Answer("bt_yes", question));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    }
    FlushDeletes();
    // Yes writes the user's text over the other program's and closes the editor.
    EXPECT_EQ(tktest::ReadFileBytes(file), "mine replace a b\nreplace c d");
    EXPECT_TRUE(Editors().empty());

    // Another program deletes the list: Save asks before bringing it back.
    ClickListButton(List().ButtonEdit);
    ASSERT_EQ(Editors().size(), 1u);
    editor = Editors()[0];
    // The list file is removed from outside while the editor is open.
    ASSERT_EQ(QProcess::execute("/bin/rm", {QString::fromStdString(file)}), 0);
    {
        tktest::DialogScript script;
        script.Then(Answer("bt_no", question));
        QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    }
    EXPECT_NE(question.find("deleted"), std::string::npos) << question;
    // No must leave the file deleted; the editor stays open, and Cancel then closes it.
    EXPECT_FALSE(std::filesystem::exists(file)) << "a list deleted elsewhere came back unasked";
    ASSERT_EQ(Editors().size(), 1u);
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    FlushDeletes();
}

TEST_F(OptionsPageBehindTheBack, AHostsRefillOfTheActionListsKeepsTheRecordsListShownAndEdited)
{
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", "replace a b\n");
    tktest::WriteFileBytes(FHost.ActionFolder() + "/beta.qal", "replace c d\n");
    FHost.Start();
    OpenTab(Ids().TabFiles);
    ActivateTab(Ids().TabFiles);
    const int32_t index = Ids().Actions;
    auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(index));
    ASSERT_NE(box, nullptr);

    // The program names the second list and looks for the lists again, with
    // no other call; then a third list appears before the others and it looks again.
    Page().Model().SetValue(index, "beta", 0);
    // Two refills: the first with only the record set to beta by the program. aaa.qal, written at
    // the end of that round, sorts before the others and shifts beta's position for the second
    // refill.
    for (const char* step : {"the program's refill", "a refill after a new list"}) {
        SCOPED_TRACE(step);
        Page().FillActionLists();
        QApplication::processEvents();
        // After each refill, the box must show the record's list and Edit must be enabled.
        EXPECT_EQ(box->currentText().toStdString(), "beta") << "the box shows another list than the record";
        EXPECT_EQ(FHost.At(index).ValueText, "beta");
        EXPECT_TRUE(List().ButtonEdit->isEnabled());
        tktest::WriteFileBytes(FHost.ActionFolder() + "/aaa.qal", "");
    }
    EXPECT_EQ(Items(*box), QStringList({"aaa", "alpha", "beta"}));

    // Edit opens the record's list, and the record stays.
    ClickListButton(List().ButtonEdit);
    ASSERT_EQ(Editors().size(), 1u);
    TSettingsContainerActionListEditorSpr* editor = Editors()[0];
    // Edit opens the file of the recorded list, beta, with its content.
    EXPECT_TRUE(editor->FileName().endsWith(QStringLiteral("/beta.qal"))) << editor->FileName().toStdString();
    EXPECT_EQ(PlainTextOf(*editor->TextView()).toStdString(), "replace c d\n");
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(FHost.At(index).ValueText, "beta");
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("files", "actions"), "beta");

    // A record naming a list that is not there: the refill shows it kept and marked.
    Page().Model().SetValue(index, "gone", 0);
    Page().FillActionLists();
    // A record naming no existing list keeps its name in the box, shown with an icon as a mark.
    EXPECT_EQ(box->currentText().toStdString(), "gone");
    EXPECT_FALSE(box->itemIcon(box->currentIndex()).isNull());
}

// ---- a typed choice ----

TEST_F(OptionsPageBehindTheBack, AValueTypedIntoAnEditableIdListIsRecordedOrRefusedVisibly)
{
    FHost.Start();
    const int32_t index = Ids().Overwrite;
    auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(index));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEditable());
    ASSERT_TRUE(Page().Tabs[static_cast<size_t>(Ids().TabChoices)]->Active);
    // The shown text for "ask", kept to compare with after the refused typing.
    const QString shownAsk = box->currentText();
    ASSERT_EQ(FHost.At(index).ValueText, "ask");

    // A text that names no choice: the box shows what the record holds.
    TypeOver(box->lineEdit(), "my own");
    // Text naming no choice is refused: the box returns to the recorded choice and no event fires.
    EXPECT_EQ(box->currentText(), shownAsk) << "the box shows a text nothing recorded";
    EXPECT_EQ(FHost.At(index).ValueText, "ask");
    EXPECT_TRUE(FHost.Events.empty());

    // A choice typed as shown, in another case: recorded, reported, saved, shown after a restart.
    TypeOver(box->lineEdit(), "NEVER");
    // "NEVER" matches the choice shown as "Never" regardless of case. The record gets "never" and
    // number 2, one event reports it, and the box shows the choice's own caption.
    EXPECT_EQ(FHost.At(index).ValueText, "never");
    EXPECT_EQ(FHost.At(index).ValueInt, 2);
    ASSERT_EQ(FHost.Events.size(), 1u);
    EXPECT_EQ(FHost.Events[0].Index, index);
    EXPECT_EQ(FHost.Events[0].Text, "never");
    EXPECT_EQ(box->currentText(), "Never");
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("choices", "overwrite"), "never");
    // After a restart the saved "never" is shown as the choice again.
    FHost.Restart();
    auto* again = qobject_cast<QComboBox*>(FHost.ControlOf(index));
    EXPECT_EQ(again->currentText(), "Never");
    EXPECT_EQ(FHost.At(index).ValueText, "never");
}

// ---- list names ----

TEST_F(OptionsPageBehindTheBack, AListNameWithDotsComesBackAndAHiddenOneIsRefusedAtNew)
{
    FHost.Start();
    OpenTab(Ids().TabFiles);
    auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(Ids().Actions));
    // Returns a dialog step that types AName into the name dialog's e_input and clicks OK.
    auto typeName = [](const std::string& AName) {
        return [AName](QDialog& ADialog) {
            ADialog.findChild<QLineEdit*>("e_input")->setText(QString::fromStdString(AName));
            QTest::mouseClick(ADialog.findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
        };
    };
    {
        tktest::DialogScript script;
        script.Then(typeName("v1.qal.old"));
        // New asks for a name, and the script types "v1.qal.old".
        ClickListButton(List().ButtonNew);
    }
    for (TSettingsContainerActionListEditorSpr* editor : Editors())
        editor->close();
    FlushDeletes();
    // The extension is added to the whole name, dots included, making v1.qal.old.qal.
    EXPECT_TRUE(std::filesystem::exists(FHost.ActionFolder() + "/v1.qal.old.qal"));
    EXPECT_EQ(box->currentText(), "v1.qal.old");

    // A hidden file would never be offered: refused with a message, nothing made.
    std::string message;
    {
        tktest::DialogScript script;
        script.Then(typeName(".hidden"));
        // After the hidden name, the script records the text of the message that follows.
        script.Then(tktest::KeepMessage(message));
        ClickListButton(List().ButtonNew);
    }
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(std::filesystem::exists(FHost.ActionFolder() + "/.hidden.qal"));
    EXPECT_TRUE(Editors().empty());
    // Only the first list is offered; the refused name produced no file.
    EXPECT_EQ(Items(*box), QStringList({"v1.qal.old"}));

    // OK, restart: offered by its name, and Edit opens that list.
    ASSERT_TRUE(FHost.Ok());
    FHost.Restart();
    OpenTab(Ids().TabFiles);
    box = qobject_cast<QComboBox*>(FHost.ControlOf(Ids().Actions));
    EXPECT_EQ(Items(*box), QStringList({"v1.qal.old"}));
    EXPECT_EQ(box->currentText(), "v1.qal.old");
    ClickListButton(List().ButtonEdit);
    ASSERT_EQ(Editors().size(), 1u);
    EXPECT_TRUE(Editors()[0]->FileName().endsWith("/v1.qal.old.qal")) << Editors()[0]->FileName().toStdString();
    Editors()[0]->close();
    FlushDeletes();
    // No file with a shortened name was made from the dotted one.
    EXPECT_FALSE(std::filesystem::exists(FHost.ActionFolder() + "/v1.old.qal"));
}

TEST_F(OptionsPageBehindTheBack, EditAndDeleteSayWhyTheyRefuseANameOrAMissingList)
{
    // A file beside the lists' folder, which a name leaving the folder would reach.
    const std::string victim = FFolder.file("victim.qal");
    tktest::WriteFileBytes(victim, "keep me\n");
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", "");
    FHost.Start();
    ASSERT_TRUE(FHost.Ok());
    const std::string saved = FHost.SavedText();
    // The saved line of the empty actions key is "actions=" plus CR LF, 10 characters in all;
    // handEdit replaces those characters with the name to store.
    const size_t at = saved.find("actions=\r\n");
    ASSERT_NE(at, std::string::npos) << saved;
    auto handEdit = [&](const std::string& AName) {
        std::string text = saved;
        text.replace(at, 10, "actions=" + AName + "\r\n");
        // The edited file is written and the host restarted, so the page loads the hand-written
        // name.
        FHost.WriteSettingsFile(text);
        FHost.Restart();
        OpenTab(Ids().TabFiles);
        ASSERT_EQ(FHost.At(Ids().Actions).ValueText, AName);
        // Edit must be enabled even for such a name, so the click reaches the refusal.
        ASSERT_TRUE(List().ButtonEdit->isEnabled());
    };
    struct Case {
        const char* Name;
        std::string Stored;
        std::function<TPaddingButton*()> Button;
        const char* Says;
    };
    // Each case stores a name, clicks a button and expects a message quoting the name in double
    // quotes together with the case's phrase.
    const std::vector<Case> cases = {
        {"Edit on a name leaving the folder", "../victim", [&] { return List().ButtonEdit; }, "nicht geöffnet"},
        {"Delete on a name leaving the folder", "../victim", [&] { return List().ButtonDelete; }, "nicht gelöscht"},
        {"Delete on a list missing from its folder", "gone", [&] { return List().ButtonDelete; }, "fehlt"},
        {"Edit on a list missing from its folder", "gone", [&] { return List().ButtonEdit; }, "nicht geöffnet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(handEdit(c.Stored));
        std::string message;
        {
            tktest::DialogScript script;
            script.Then(tktest::KeepMessage(message));
            ClickListButton(c.Button());
        }
        EXPECT_NE(message.find("\"" + c.Stored + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.Says), std::string::npos) << message;
        EXPECT_TRUE(Editors().empty());
        // The file outside the folder must be unchanged, and the stored name kept in the record
        // and the box.
        EXPECT_EQ(tktest::ReadFileBytes(victim), "keep me\n");
        EXPECT_EQ(FHost.At(Ids().Actions).ValueText, c.Stored) << "the stored name was dropped";
        auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(Ids().Actions));
        EXPECT_EQ(box->currentText().toStdString(), c.Stored);
    }
}

// A second action-list row on the folder of the page's first one.
class TwoListRowsHost : public RealisticHost {
public:
    using RealisticHost::RealisticHost;
    int32_t Second = 0;

protected:
    RealisticPage Declare(TSettingsContainerSpr& APage) override
    {
        const RealisticPage page = RealisticHost::Declare(APage);
        // A second action-list row on the files tab, saved under actions_too, listing the same
        // actions folder and qal files.
        Second = APage.AddActionList(page.TabFiles, "actions_too", "actions", "qal", 0);
        return page;
    }
};

TEST_F(OptionsPageBehindTheBack, EveryRowOnAFolderFollowsANewOrDeletedList)
{
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", "");
    tktest::WriteFileBytes(FHost.ActionFolder() + "/beta.qal", "");
    TwoListRowsHost host(FFolder.str());
    host.Start();
    const RealisticPage& ids = host.Ids();
    QTest::mouseClick(host.Page().TabWidgetsOf(ids.TabFiles).HeaderButton, Qt::LeftButton);
    auto* first = qobject_cast<QComboBox*>(host.ControlOf(ids.Actions));
    auto* second = qobject_cast<QComboBox*>(host.ControlOf(host.Second));
    ASSERT_TRUE(first && second);
    const TSettingsContainerActionListWrapper& firstRow = host.Page().ActionLists[0];
    const TSettingsContainerActionListWrapper& secondRow = host.Page().ActionLists[1];
    // Moves to the first entry, then down until the name or the last entry is reached.
    auto pick = [](QComboBox* ABox, const QString& AName) {
        ABox->setFocus();
        QTest::keyClick(ABox, Qt::Key_Home);
        while (ABox->currentText() != AName && ABox->currentIndex() < ABox->count() - 1)
            QTest::keyClick(ABox, Qt::Key_Down);
        ASSERT_EQ(ABox->currentText(), AName);
    };
    ASSERT_NO_FATAL_FAILURE(pick(first, "beta"));
    ASSERT_NO_FATAL_FAILURE(pick(second, "beta"));

    // Delete through the first row: the second keeps its stored name, marked missing.
    QTest::mouseClick(firstRow.ButtonDelete, Qt::LeftButton);
    // No dialog is scripted, and the file is gone right after the click.
    ASSERT_FALSE(std::filesystem::exists(FHost.ActionFolder() + "/beta.qal"));
    // The second row's found names no longer include beta, while its box keeps showing beta with a
    // mark and its record keeps the name.
    EXPECT_EQ(FoundActionListNames(*second), TStrArray({"alpha"}));
    EXPECT_EQ(second->currentText(), "beta");
    EXPECT_EQ(host.At(host.Second).ValueText, "beta");
    EXPECT_FALSE(second->itemIcon(second->currentIndex()).isNull()) << "the deleted list is not marked";
    // Its Edit says the list is missing instead of opening an empty editor.
    std::string message;
    {
        tktest::DialogScript script;
        script.Then(tktest::KeepMessage(message));
        QTest::mouseClick(secondRow.ButtonEdit, Qt::LeftButton);
    }
    // The message must quote the missing list's name, and no editor opens.
    EXPECT_NE(message.find("\"beta\""), std::string::npos) << message;
    EXPECT_TRUE(Editors().empty());

    // New through the first row: the second offers it too, its own pick kept.
    {
        tktest::DialogScript script;
        script.Then([](QDialog& ADialog) {
            ADialog.findChild<QLineEdit*>("e_input")->setText(QStringLiteral("gamma"));
            QTest::mouseClick(ADialog.findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
        });
        QTest::mouseClick(firstRow.ButtonNew, Qt::LeftButton);
    }
    for (TSettingsContainerActionListEditorSpr* editor : Editors())
        editor->close();
    FlushDeletes();
    // The first row shows the new list. The second offers it but keeps its own pick until the user
    // changes it.
    EXPECT_EQ(first->currentText(), "gamma");
    EXPECT_EQ(FoundActionListNames(*second), TStrArray({"alpha", "gamma"}));
    EXPECT_EQ(second->currentText(), "beta");
    ASSERT_NO_FATAL_FAILURE(pick(second, "gamma"));
    EXPECT_EQ(host.At(host.Second).ValueText, "gamma");

    // OK: each row saves what it shows.
    ASSERT_TRUE(host.Ok());
    std::unique_ptr<TDocINI> saved = TDocINI::CreateFromFile(host.SettingsFile());
    ASSERT_TRUE(saved);
    // After OK both keys hold gamma, each row saving what it shows.
    EXPECT_EQ(saved->ReadString("files", "actions", ""), "gamma");
    EXPECT_EQ(saved->ReadString("files", "actions_too", ""), "gamma");
    host.Stop();
}

TEST_F(OptionsPageBehindTheBack, AStoredListNameWhoseFileIsMissingAtLoadIsKept)
{
    const std::string alpha = FHost.ActionFolder() + "/alpha.qal";
    tktest::WriteFileBytes(alpha, "replace a b\n");
    tktest::WriteFileBytes(FHost.ActionFolder() + "/beta.qal", "");
    FHost.Start();
    OpenTab(Ids().TabFiles);
    ActivateTab(Ids().TabFiles);
    PickList("alpha");
    ASSERT_TRUE(FHost.Ok());
    ASSERT_EQ(Saved("files", "actions"), "alpha");

    // Another program renames the list for a moment while the page starts.
    std::filesystem::rename(alpha, alpha + ".moving");
    // The page starts while the file is away, and the stored name must survive the load.
    FHost.Restart();
    OpenTab(Ids().TabFiles);
    auto* box = qobject_cast<QComboBox*>(FHost.ControlOf(Ids().Actions));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(FHost.At(Ids().Actions).ValueText, "alpha");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->currentText(), "alpha");
    EXPECT_FALSE(box->itemIcon(box->currentIndex()).isNull()) << "the missing list is not marked";
    // Its hint in the language in use, also after a switch.
    const QString englishHint = box->itemData(box->currentIndex(), Qt::ToolTipRole).toString();
    // The hint on the marked entry is the English text while language 0 is in use.
    EXPECT_EQ(englishHint, "File not found.");
    FHost.SwitchLanguage(kGerman);
    // After switching to German, the hint must be the German table's entry and no longer the
    // English one.
    EXPECT_EQ(box->itemData(box->currentIndex(), Qt::ToolTipRole).toString(), QString::fromUtf8(LanguageStrings[119]));
    EXPECT_NE(box->itemData(box->currentIndex(), Qt::ToolTipRole).toString(), englishHint);
    FHost.SwitchLanguage(0);
    // The file is put back, and OK must save the name unchanged.
    std::filesystem::rename(alpha + ".moving", alpha);
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("files", "actions"), "alpha");

    // Back, the list is offered as any other; picking another one drops the mark.
    FHost.Restart();
    OpenTab(Ids().TabFiles);
    box = qobject_cast<QComboBox*>(FHost.ControlOf(Ids().Actions));
    EXPECT_EQ(Items(*box), QStringList({"alpha", "beta"}));
    // With the file present, the current entry has no mark.
    EXPECT_TRUE(box->itemIcon(box->currentIndex()).isNull());
    EXPECT_EQ(box->currentText(), "alpha");

    // Missing again, and the user picks another list: the choice is the user's.
    std::filesystem::remove(alpha);
    FHost.Restart();
    OpenTab(Ids().TabFiles);
    // The user picks beta while alpha is missing, and that pick is what gets saved.
    PickList("beta");
    ASSERT_TRUE(FHost.Ok());
    EXPECT_EQ(Saved("files", "actions"), "beta");
}

// ---- a label tab ----

TEST_F(OptionsPageBehindTheBack, ALabelTabReportsItsChangesOnAFirstStartAfterResetAndAfterALoad)
{
    // Types one character into the general tab's name field and expects exactly one change event
    // for that item.
    auto typeAndExpectEvent = [&](const char* AWhen) {
        SCOPED_TRACE(AWhen);
        const int32_t name = Ids().Name;
        ASSERT_TRUE(Page().Tabs[static_cast<size_t>(Ids().TabGeneral)]->Active);
        auto* edit = qobject_cast<QLineEdit*>(FHost.ControlOf(name));
        ASSERT_NE(edit, nullptr);
        FHost.Events.clear();
        edit->setFocus();
        QTest::keyClicks(edit, "x");
        ASSERT_EQ(FHost.Events.size(), 1u) << "the change was not reported";
        EXPECT_EQ(FHost.Events[0].Index, name);
    };
    FHost.Start();
    typeAndExpectEvent("first start");
    ASSERT_TRUE(FHost.Ok());
    // Restart loads the settings just saved, and Reset then goes back to defaults; the event must
    // fire in each state.
    FHost.Restart();
    typeAndExpectEvent("loaded");
    FHost.Reset();
    typeAndExpectEvent("after Reset");
}

// ---- German at 360 pixels ----

TEST_F(OptionsPageBehindTheBack, EveryControlOfANarrowPageIsWithinReachInEveryLanguage)
{
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", "");
    // Every listed language, Arabic last, with the page started 360 pixels wide.
    for (const int32_t language : {kGerman, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, RealisticHost::kArabic}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        FHost.Start(language, spImgDefFromFile, 360);
        // Opens every tab that has a content panel, so its controls are checked too.
        for (int32_t t = 0; t < Page().TabCount(); ++t)
            if (Page().TabWidgetsOf(t).ContentPanel)
                OpenTab(t);
        QWidget* content = Page().ScrollBox()->widget();
        QWidget& window = FHost.Window();
        int checked = 0;
        for (QWidget* w : content->findChildren<QWidget*>()) {
            if (!w->isVisible() || (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) &&
                                    !qobject_cast<QLineEdit*>(w)))
                continue;
            // A combo's own line edit is skipped; the combo itself is checked.
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            const auto* button = qobject_cast<QAbstractButton*>(w);
            SCOPED_TRACE(testing::Message() << w->metaObject()->className() << " \""
                                            << (button ? button->text().toStdString() : std::string()) << "\"");
            // Scrolled to as the keyboard's focus does: each scroller around it brings it in.
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (auto* scroller = qobject_cast<QScrollArea*>(p))
                    scroller->ensureWidgetVisible(w, 0, 0);
            // Each enclosing scroll area has brought the control into view; processing events lets
            // the layout settle before measuring.
            QApplication::processEvents();
            const QRect rect(w->mapTo(&window, QPoint(0, 0)), w->size());
            // The control's centre must lie in the window and hit the control itself, and its
            // sides must stay within the window's width.
            ASSERT_TRUE(window.rect().contains(rect.center()))
                << "outside the window at " << rect.center().x() << "," << rect.center().y();
            QWidget* hit = window.childAt(rect.center());
            EXPECT_TRUE(hit == w || w->isAncestorOf(hit))
                << "covered by " << (hit ? hit->metaObject()->className() : "nothing");
            EXPECT_GE(rect.left(), 0) << "cut off at the left";
            EXPECT_LE(rect.right(), window.width()) << "cut off at the right: " << rect.left() << "-" << rect.right();
            ++checked;
        }
        // More than twenty controls must be checked for each language.
        EXPECT_GT(checked, 20);
    }
}

// ---- the page's windows and fields over time ----

TEST_F(OptionsPageBehindTheBack, TheOpenMemoListItemAndEditorWindowsFollowALanguageSwitch)
{
    tktest::WriteFileBytes(FHost.ActionFolder() + "/alpha.qal", "");
    FHost.Start();
    OpenTab(Ids().TabFiles);
    const int32_t comment = Ids().Comment;
    auto* frame = qobject_cast<TExpandablePanel*>(FHost.ControlOf(comment)->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Opens the comment's memo window, then picks alpha and opens its editor.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
    TSettingsContainerMemoDialogSpr* dialog = MemoWindow();
    ASSERT_NE(dialog, nullptr);
    PickList("alpha");
    ClickListButton(List().ButtonEdit);
    ASSERT_EQ(Editors().size(), 1u);
    TSettingsContainerActionListEditorSpr* editor = Editors()[0];
    const QString englishMemo = dialog->windowTitle(), englishEditor = editor->windowTitle();
    // Two list-item windows, one with a text typed in.
    QPushButton* add = nullptr;
    for (auto* button : FHost.ControlOf(Ids().TableRow)->findChildren<QPushButton*>())
        if (button->property("tag").toInt() == 1)
            add = button;
    ASSERT_NE(add, nullptr);
    Page().ScrollBox()->ensureWidgetVisible(add);
    // Two clicks on the add button open two list-item windows.
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    std::vector<QDialog*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && w->findChild<QLineEdit*>("field0"))
            forms.push_back(d);
    ASSERT_EQ(forms.size(), 2u);
    // Text typed into the first window's field0 must survive the switch.
    QTest::keyClicks(forms[0]->findChild<QLineEdit*>("field0"), "typed");
    ASSERT_EQ(forms[0]->windowTitle().toStdString(), "Add");

    // Switches to German while all the windows are open.
    FHost.SwitchLanguage(kGerman);
    for (QDialog* form : forms) {
        SCOPED_TRACE("list-item window");
        // Each list-item window's title, buttons, options label, check box and field caption must
        // match the German table's entries.
        EXPECT_EQ(QStringToUtf8(form->windowTitle()), LanguageStrings[444]);
        EXPECT_EQ(QStringToUtf8(form->findChild<QPushButton*>("bt_cancel")->text()), LanguageStrings[157]);
        EXPECT_EQ(QStringToUtf8(form->findChild<QPushButton*>("bt_ok")->text()), LanguageStrings[149]);
        EXPECT_EQ(QStringToUtf8(form->findChild<QLabel*>("la_options")->text()), LanguageStrings[19]);
        EXPECT_EQ(QStringToUtf8(form->findChild<QCheckBox*>("field1")->text()), LanguageStrings[realtext::Color]);
        std::vector<std::string> captions;
        for (const QLabel* label : form->findChild<QWidget*>("p_fields")->findChildren<QLabel*>())
            captions.push_back(QStringToUtf8(label->text()));
        EXPECT_NE(std::find(captions.begin(), captions.end(), LanguageStrings[realtext::Title]), captions.end())
            << "the text field's caption stayed English";
    }
    EXPECT_EQ(forms[0]->findChild<QLineEdit*>("field0")->text().toStdString(), "typed") << "the switch lost the typing";
    EXPECT_NE(dialog->windowTitle(), englishMemo);
    // The memo window's title must equal the page's memo caption for the comment item in the
    // language now in use.
    EXPECT_EQ(dialog->windowTitle(), Utf8ToQString(Page().MemoCaption(comment)));
    EXPECT_EQ(QStringToUtf8(dialog->CancelButton()->text()), LanguageStrings[157]);
    EXPECT_EQ(QStringToUtf8(dialog->OKButton()->text()), LanguageStrings[149]);
    EXPECT_NE(editor->windowTitle(), englishEditor);
    // The editor's title must start with the German table's entry; more text may follow it.
    EXPECT_TRUE(editor->windowTitle().startsWith(Utf8ToQString(LanguageStrings[605]))) << editor->windowTitle().toStdString();
    EXPECT_EQ(QStringToUtf8(editor->SaveButton()->text()), LanguageStrings[161]);
    EXPECT_EQ(QStringToUtf8(editor->CancelButton()->text()), LanguageStrings[157]);
}

TEST_F(OptionsPageBehindTheBack, ADateFieldReportsOnlyTextsThatAreDates)
{
    FHost.Start();
    OpenTab(Ids().TabNumbers);
    ActivateTab(Ids().TabNumbers);
    const int32_t until = Ids().Until;
    auto* edit = qobject_cast<TDateTimeEdit*>(FHost.ControlOf(until));
    ASSERT_NE(edit, nullptr);
    // The new date as the field shows one, typed over the whole text key by key.
    TDateTimeEdit probe(nullptr, edit->locale());
    probe.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20270315083000");
    // A field with the same locale shows how the date looks, and only that text's digits are
    // typed, starting from position 0.
    const QString typed = probe.text();
    FHost.Events.clear();
    edit->setFocus();
    edit->setCursorPosition(0);
    int keys = 0;
    for (const QChar c : typed) {
        if (!c.isDigit())
            continue;
        QTest::keyClick(edit, c.toLatin1());
        ++keys;
    }
    QTest::keyClick(edit, Qt::Key_Tab);
    edit->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(FHost.At(until).ValueText, "20270315083000");
    ASSERT_FALSE(FHost.Events.empty());
    // Fewer events than keys: texts that are not yet dates are not reported.
    EXPECT_LT(static_cast<int>(FHost.Events.size()), keys) << "a change event on every key";
    std::string last;
    for (const auto& event : FHost.Events) {
        // Each event carries a full 14-digit date, no two in a row are alike, and the last one is
        // the typed date.
        EXPECT_EQ(event.Text.size(), 14u) << event.Text;
        EXPECT_NE(event.Text, last) << "the same date reported twice";
        last = event.Text;
    }
    EXPECT_EQ(last, "20270315083000");
}

} // namespace
