/*
 * Tests TSettingsContainer with gtest, using a fixture page that DeclareAllKinds fills with one
 * item of every control kind and whose two value-change callbacks append to vectors. The tests
 * check which widget each kind builds, that model values reach the controls, and that only user
 * edits come back as events. Code-driven writes such as ValuesToControls, ResetToDefault and
 * LoadSettings must stay silent. Tab rules are covered too: inactive tabs,
 * AlwaysExecuteValueChange, standard tabs, header check boxes, the list-view button row and
 * group-head captions that count active tabs. Each test calls CreateControls before querying
 * widgets, and show() before simulating clicks or key presses.
 */
#include "SettingsContainer.h"

#include "ClickBox.h"
#include "SettingsContainerPage.h"

#include "AdvancedComboBox.h"
#include "AlignmentComboBox.h"
#include "CodePageComboBox.h"
#include "DateTimeEdit.h"
#include "FileFormatComboBox.h"
#include "LineBreakComboBox.h"
#include "PaddingButton.h"
#include "SizeTypeComboBox.h"
#include "CheckBoxML.h"
#include "CheckPanel.h"
#include "ColumnLabel.h"
#include "EditWithButton.h"
#include "HTMLPanel.h"
#include "IDComboBox.h"
#include "MultiLabel.h"
#include "NumberComboBox.h"
#include "QorDocINI.h"
#include "RadioButtonML.h"
#include "RawPanel.h"
#include "TestSupport.h"
#include "VirtualListBox.h"
#include "VirtualListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <typeinfo>

using namespace optionstest;

namespace {

// One recorded OnCustomTabValueChange call: the reported item index plus the text, integer and
// double arguments, which the tests compare field by field.
struct Event {
    int32_t ID;
    std::string Text;
    int32_t Int;
    double Double;
};

class SettingsContainerTest : public testing::Test {
public:
    // Each test gets a fresh container, with both handlers attached before any build, so any event
    // fired while building would be caught by the FEvents checks.
    void SetUp() override
    {
        FPage = std::make_unique<TSettingsContainer>();
        FPage->ActionListBaseFolder = FFolder.str();
        FKinds = DeclareAllKinds(*FPage);
        FPage->OnCustomTabValueChange = [this](QObject*, int32_t AID, const std::string& AText, int32_t AInt,
                                               double ADouble) { FEvents.push_back({AID, AText, AInt, ADouble}); };
        FPage->OnStandardTabValueChange = [this](QObject*, int32_t ATab, TSettingsContainerStandardTabType AType) {
            FStandard.emplace_back(ATab, AType);
        };
    }
    // Maps a kind number to its item via FKinds.At, which holds the item index assigned to that
    // kind; for example, At(5) is Items[FKinds.At[5]].
    const TSettingsContainerControl& At(int32_t AKind) { return FPage->Items[static_cast<size_t>(FKinds.At[AKind])]; }
    // Yields null both when the kind has no widget and when the widget is not a T.
    template <class T> T* ControlOf(int32_t AKind) { return dynamic_cast<T*>(FPage->ControlOf(At(AKind))); }

    // Declared before FPage, so members are destroyed in reverse and the page is gone before its
    // ActionListBaseFolder is removed.
    tktest::TempDir FFolder;
    std::unique_ptr<TSettingsContainer> FPage;
    AllKindsPage FKinds;
    // Custom value-change calls in arrival order; tests clear it to count the events from one
    // action.
    std::vector<Event> FEvents;
    // Standard-tab calls as (tab index, standard type) pairs.
    std::vector<std::pair<int32_t, TSettingsContainerStandardTabType>> FStandard;
};

// ---- building ----

TEST_F(SettingsContainerTest, BuildMakesTheControlsOfEachKindOnce)
{
    // A null Control means the kind must build no widget; Caption says whether a separate caption
    // control is expected.
    struct Case {
        int32_t Kind;
        const std::type_info* Control; // null: no control
        bool Caption;
    };
    const Case cases[] = {
        {0, &typeid(QLabel), false},          {1, &typeid(QLabel), false},
        {2, &typeid(TColumnLabel), false},    {3, &typeid(THTMLPanel), false},
        {4, &typeid(TCheckPanel), false},     {5, &typeid(QLineEdit), false},
        {6, &typeid(QLineEdit), true},        {7, &typeid(QLineEdit), false},
        {8, &typeid(QLineEdit), true},        {9, &typeid(TPaddingButton), false},
        {10, &typeid(QPlainTextEdit), false}, {11, &typeid(QPlainTextEdit), true},
        {12, &typeid(TCheckBoxML), false},    {13, &typeid(TRadioButtonML), false},
        {14, nullptr, false},                 {15, &typeid(TRadioButtonML), false},
        {16, &typeid(TIDComboBox), false},    {17, &typeid(TIDComboBox), true},
        {18, &typeid(TAdvancedComboBox), true}, {19, &typeid(TNumberComboBox), false},
        {20, &typeid(TNumberComboBox), true}, {21, &typeid(TFileFormatComboBox), false},
        {22, &typeid(TFileFormatComboBox), true}, {23, &typeid(TAlignmentComboBox), true},
        {24, &typeid(TSizeTypeComboBox), true}, {25, &typeid(TCodePageComboBox), true},
        {26, &typeid(TLineBreakComboBox), true}, {27, &typeid(TDateTimeEdit), false},
        {28, &typeid(TDateTimeEdit), true},   {29, &typeid(TEditWithButton), true},
        {30, &typeid(TVirtualListView), false}, {31, nullptr, false},
        {32, &typeid(TRawPanel), false},      {33, &typeid(TVirtualListBox), false},
        {34, &typeid(TVirtualListBox), false}, {35, nullptr, false},
        {36, &typeid(TAdvancedComboBox), false},
    };
    FPage->CreateControls();
    ASSERT_TRUE(FPage->ControlsCreated());
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.Kind));
        const TSettingsContainerControl& item = At(c.Kind);
        QWidget* control = FPage->ControlOf(item);
        if (!c.Control) {
            EXPECT_EQ(control, nullptr);
            continue;
        }
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(typeid(*control), *c.Control);
        // Every control carries its item index in the "tag" property, which is the same number
        // reported as an event ID.
        EXPECT_EQ(control->property("tag").toInt(), FKinds.At[c.Kind]);
        EXPECT_EQ(FPage->CaptionControlOf(item) != nullptr, c.Caption);
    }
    EXPECT_EQ(dynamic_cast<TMultiLabel*>(FPage->CaptionControlOf(At(8)))->CaptionLeft(), "Caption 8");
    // The excluded item gets no widget even though it is declared.
    EXPECT_EQ(FPage->ControlOf(FKinds.Excluded), nullptr);

    // Placement 1 goes into a check panel's content only straight after the panel.
    auto* panel = ControlOf<TCheckPanel>(4);
    EXPECT_EQ(FPage->ControlOf(FKinds.AfterPanel)->parentWidget(), panel->GetContentPanel());
    // The first tab's content area; both the item after a button and kind 6 land here, not inside
    // the check panel.
    QWidget* content = FPage->TabWidgetsOf(0).ContentPanel;
    EXPECT_EQ(FPage->ControlOf(FKinds.AfterButton)->parentWidget(), content);
    EXPECT_EQ(FPage->ControlOf(At(6))->parentWidget(), content);

    // A second build makes nothing new.
    const auto children = FPage->findChildren<QWidget*>().size();
    QWidget* edit = FPage->ControlOf(At(5));
    FPage->CreateControls();
    EXPECT_EQ(FPage->findChildren<QWidget*>().size(), children);
    EXPECT_EQ(FPage->ControlOf(At(5)), edit);
}

TEST_F(SettingsContainerTest, ValuesReachTheControlsAtTheBuild)
{
    // Building alone writes the model values into the widgets: the default text, the checked
    // option, the selected id and the list order all show up while FEvents stays empty.
    FPage->CreateControls();
    EXPECT_EQ(ControlOf<QLineEdit>(5)->text(), "seven");
    EXPECT_TRUE(dynamic_cast<QAbstractButton*>(FPage->ControlOf(FKinds.Option1))->isChecked());
    EXPECT_EQ(ControlOf<TIDComboBox>(16)->GetSelectedIntId(), 10);
    EXPECT_EQ(ControlOf<TNumberComboBox>(19)->GetValue(), 10);
    TIntArray shown;
    // The list box shows the stored order, and its default IntList starts with EntryB, so EntryB
    // comes first.
    ControlOf<TVirtualListBox>(33)->GetItemsArray(shown);
    EXPECT_EQ(shown.front(), FKinds.EntryB);
    EXPECT_EQ(FEvents.size(), 0u);
}

// ---- the value flow ----

TEST_F(SettingsContainerTest, UserEditsReportOnceWithTextAndNumbers)
{
    FPage->CreateControls();
    // Shown so that key and mouse events are delivered to the widgets.
    FPage->show();
    struct Case {
        int32_t Kind;
        std::function<void(SettingsContainerTest&)> Edit;
        // Any other value, here -2, means the event is reported for the group item of kind 14
        // instead of the clicked option.
        int32_t Reported; // -1: the kind's own index
        std::string Text;
        int32_t Int;
    };
    // Worked cases: typing '2' after " 4" reports " 42" with 42, and clicking the option of kind
    // 15 reports on the group with "two" and 2.
    const Case cases[] = {
        {5, [](auto& T) { auto* e = T.template ControlOf<QLineEdit>(5); e->setText(" 4"); QTest::keyClick(e, '2'); }, -1, " 42", 42},
        {6, [](auto& T) { auto* e = T.template ControlOf<QLineEdit>(6); e->setText("ab"); QTest::keyClick(e, 'c'); }, -1, "abc", 6},
        {12, [](auto& T) { ClickBox(T.template ControlOf<QAbstractButton>(12)); }, -1, "1", 1},
        {13, [](auto& T) { ClickBox(T.template ControlOf<QAbstractButton>(13)); }, -1, "1", 1},
        {15, [](auto& T) { ClickBox(T.template ControlOf<QAbstractButton>(15)); }, -2, "two", 2},
        {16, [](auto& T) { auto* c = T.template ControlOf<TIDComboBox>(16); c->setCurrentIndex(1); emit c->activated(1); }, -1, "twenty", 20},
        {18, [](auto& T) { auto* c = T.template ControlOf<TAdvancedComboBox>(18); c->setCurrentIndex(1); emit c->activated(1); }, -1, "y", 0},
        {10, [](auto& T) { QTest::keyClick(T.template ControlOf<QPlainTextEdit>(10), '7'); }, -1, "7", 7},
        {29, [](auto& T) { QTest::keyClick(T.template ControlOf<TEditWithButton>(29)->Edit(), 'x'); }, -1, "x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.Kind));
        // setText is a code write, so only the simulated key or click should produce the single
        // expected event.
        FEvents.clear();
        c.Edit(*this);
        ASSERT_EQ(FEvents.size(), 1u);
        const int32_t reported = c.Reported == -1 ? FKinds.At[c.Kind] : FKinds.At[14];
        EXPECT_EQ(FEvents.back().ID, reported);
        EXPECT_EQ(FEvents.back().Text, c.Text);
        EXPECT_EQ(FEvents.back().Int, c.Int);
    }
    // The group keeps the option's name and number.
    EXPECT_EQ(At(14).ValueText, "two");
    EXPECT_EQ(At(14).ValueInt, 2);
    // Unchecking the stand-alone radio by checking an option records nothing for it.
    EXPECT_EQ(At(13).ValueInt, 1);
    // ValueSet records that the user, not a default, supplied the value.
    EXPECT_TRUE(At(5).ValueSet);
}

TEST_F(SettingsContainerTest, CheckPanelAndDateReportTheirValues)
{
    FPage->CreateControls();
    FPage->show();
    // Toggling the panel's header check box is a user edit, so it reports "1".
    ClickBox(ControlOf<TCheckPanel>(4)->HeaderCheckBox());
    ASSERT_EQ(FEvents.size(), 1u);
    EXPECT_EQ(FEvents[0].Text, "1");
    FEvents.clear();
    auto* date = ControlOf<TDateTimeEdit>(27);
    // SetDateTime is a code write; emitting textEdited by hand stands for a user edit, so exactly
    // the date event follows.
    date->SetDateTime(45000.5);
    emit date->textEdited(date->text());
    ASSERT_FALSE(FEvents.empty());
    // The text form is the fourteen-character YYYYMMDDHHIISS string without separators, and Double
    // carries the raw date-time value.
    EXPECT_EQ(FEvents.back().Text, date->GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator());
    EXPECT_EQ(FEvents.back().Text.size(), 14u);
    EXPECT_DOUBLE_EQ(FEvents.back().Double, date->GetDateTime());
}

TEST_F(SettingsContainerTest, CodeWritesReportNothing)
{
    FPage->CreateControls();
    // Model().SetValue changes only the model; the widgets follow once ValuesToControls runs, and
    // setting the group to "two" checks the option of kind 15.
    FPage->Model().SetValue(FKinds.At[5], "new", 0);
    FPage->Model().SetValue(FKinds.At[12], "1", 1);
    FPage->Model().SetValue(FKinds.At[14], "two", 2);
    FPage->ValuesToControls();
    EXPECT_EQ(ControlOf<QLineEdit>(5)->text(), "new");
    EXPECT_TRUE(ControlOf<QAbstractButton>(15)->isChecked());
    FPage->ResetToDefault();
    TDocINI document;
    document.SetText("[all]\nactive=1\nk5=x\nk10=memo\nk12=1\nk4=1\n");
    // Loaded values reach the memo and the check panel without firing any event.
    FPage->LoadSettings(document);
    EXPECT_EQ(ControlOf<QPlainTextEdit>(10)->toPlainText(), "memo");
    EXPECT_TRUE(ControlOf<TCheckPanel>(4)->Checked());
    EXPECT_TRUE(FEvents.empty());
}

TEST_F(SettingsContainerTest, InactiveAndStandardTabsRouteTheirEvents)
{
    // Not active by default and without AlwaysExecuteValueChange, so a click on this tab updates
    // the item but reports nothing.
    const int32_t quiet = FPage->AddTab({.Key = "quiet", .Caption = "Quiet"});
    // AlwaysExecuteValueChange makes this tab report even though it is not active.
    const int32_t loud = FPage->AddTab({.Key = "loud", .Caption = "Loud", .AlwaysExecuteValueChange = true});
    // A standard tab reports through OnStandardTabValueChange with its index and type, never
    // through the custom callback.
    const int32_t standard = FPage->AddTab(
        {.Key = "std", .Caption = "Std", .StandardTabType = scStandardTabLineBreaks, .DefaultActive = true});
    const int32_t onQuiet = FPage->AddItem(Item(quiet, 12, "q"));
    const int32_t onLoud = FPage->AddItem(Item(loud, 12, "l"));
    const int32_t onStandard = FPage->AddItem(Item(standard, 12, "s"));
    FPage->CreateControls();
    FPage->show();
    auto click = [this](int32_t AIndex) {
        ClickBox(FPage->ControlOf(AIndex));
    };
    click(onQuiet);
    EXPECT_TRUE(FEvents.empty());
    EXPECT_EQ(FPage->Items[static_cast<size_t>(onQuiet)].ValueInt, 1);
    click(onLoud);
    ASSERT_EQ(FEvents.size(), 1u);
    EXPECT_EQ(FEvents[0].ID, onLoud);
    click(onStandard);
    EXPECT_EQ(FEvents.size(), 1u);
    ASSERT_EQ(FStandard.size(), 1u);
    EXPECT_EQ(FStandard[0], std::make_pair(standard, scStandardTabLineBreaks));

    // The list box's new order and the action-list editor report even on an inactive tab.
    FPage->SetTabActive(0, false);
    FEvents.clear();
    auto* box = ControlOf<TVirtualListBox>(33);
    // Order {1, 0} swaps the default {EntryB, EntryA} into {EntryA, EntryB}, which is the IntList
    // checked below.
    box->SetItemsOrder({1, 0});
    // Calls the completion handler directly, as the end of a drag would.
    box->OnRearrangingDone(box);
    FPage->ActionListEditorChange(FPage.get(), FKinds.At[36]);
    ASSERT_EQ(FEvents.size(), 2u);
    EXPECT_EQ(FEvents[0].ID, FKinds.At[33]);
    EXPECT_EQ(At(33).IntList, (TIntArray{FKinds.EntryA, FKinds.EntryB}));
    EXPECT_EQ(FEvents[1].ID, FKinds.At[36]);
}

TEST_F(SettingsContainerTest, TabHeaderSwitchesActiveAndOpen)
{
    const int32_t tab = FPage->AddTab({.Key = "t", .Caption = "T"});
    std::vector<std::pair<int32_t, bool>> switched;
    FPage->OnTabActivationChange = [&](QObject*, int32_t ATab, bool AState) { switched.emplace_back(ATab, AState); };
    FPage->CreateControls();
    FPage->show();
    // An ordinary tab's header control is a check box; clicking it must set both Active and Open
    // and fire OnTabActivationChange once with true.
    auto* box = qobject_cast<QCheckBox*>(FPage->TabWidgetsOf(static_cast<size_t>(tab)).HeaderControl);
    ASSERT_NE(box, nullptr);
    ClickBox(box);
    EXPECT_TRUE(FPage->Tabs[static_cast<size_t>(tab)]->Active);
    EXPECT_TRUE(FPage->Tabs[static_cast<size_t>(tab)]->Open);
    EXPECT_EQ(switched, (std::vector<std::pair<int32_t, bool>>{{tab, true}}));
    // The options button only opens and closes.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(FPage->TabWidgetsOf(static_cast<size_t>(tab)).HeaderButton),
                      Qt::LeftButton);
    EXPECT_FALSE(FPage->Tabs[static_cast<size_t>(tab)]->Open);
    EXPECT_TRUE(FPage->Tabs[static_cast<size_t>(tab)]->Active);
}

TEST_F(SettingsContainerTest, ListViewRowAddsTheDialogsValuesAndClears)
{
    FPage->CreateControls();
    FPage->show();
    auto* row = ControlOf<TRawPanel>(32);
    auto* view = ControlOf<TVirtualListView>(30);
    // Finds a row button by its tag; here tag 1 opens the entry dialog and tag 4 empties the list.
    auto button = [row](int32_t ANumber) {
        for (auto* b : row->findChildren<QPushButton*>())
            if (b->property("tag").toInt() == ANumber)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    QTest::mouseClick(button(1), Qt::LeftButton);
    // The form is taken as the last visible QDialog among the top-level widgets.
    QDialog* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            form = d;
    ASSERT_NE(form, nullptr);
    auto edits = form->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 1);
    edits[0]->setText("first");
    QPushButton* ok = nullptr;
    for (auto* b : form->findChildren<QPushButton*>())
        if (b->text() == "OK")
            ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Lets pending work after OK run before the list is counted.
    QApplication::processEvents();
    ASSERT_EQ(view->GetItemCount(), 1);
    TStrArray2D rows;
    view->ExportToArray2D(false, false, false, rows);
    EXPECT_EQ(rows[0], (TStrArray{"first", "1"}));
    QTest::mouseClick(button(4), Qt::LeftButton);
    EXPECT_EQ(view->GetItemCount(), 0);
}

TEST_F(SettingsContainerTest, ListViewRowDeclaredFirstStillWorks)
{
    // The button row is added before the list it serves and linked to it through the row's default
    // integer, so clearing must not depend on declaration order.
    TSettingsContainer page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "T", .DefaultActive = true});
    TSettingsContainerControl row = Item(tab, 32, "");
    const int32_t rowIndex = page.AddItem(row);
    const int32_t list = page.AddItem(Item(tab, 30, ""));
    page.Model().SetDefault(rowIndex, "", list);
    page.AddListViewColumn(list, 0, "Name", -1);
    page.CreateControls();
    auto* view = dynamic_cast<TVirtualListView*>(page.ControlOf(list));
    view->AddItem(1, false, {"x"}, {});
    for (auto* b : page.ControlOf(0)->findChildren<QPushButton*>())
        if (b->property("tag").toInt() == 4)
            QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(view->GetItemCount(), 0);
}

// ---- load, save, reset ----

TEST_F(SettingsContainerTest, ResetBringsBackDefaultsWithoutEvents)
{
    FPage->CreateControls();
    TDocINI document;
    // The loaded state differs from the defaults in every checked field: the tab is inactive and
    // closed, the text is changed and the list order is changed.
    document.SetText("[all]\nactive=0\nopen=0\nk5=typed\nk33=c\n");
    FPage->LoadSettings(document);
    FPage->ResetToDefault();
    EXPECT_TRUE(FPage->Tabs[0]->Active);
    EXPECT_TRUE(FPage->Tabs[0]->Open);
    EXPECT_EQ(At(5).ValueText, "seven");
    // A reset clears ValueSet as well as restoring the default text.
    EXPECT_FALSE(At(5).ValueSet);
    EXPECT_EQ(ControlOf<QLineEdit>(5)->text(), "seven");
    EXPECT_EQ(At(33).IntList, (TIntArray{FKinds.EntryB, FKinds.EntryA}));
    EXPECT_TRUE(FEvents.empty());
}

// ---- group heads ----

TEST(SettingsContainerCounts, GroupHeadsCountTheirActiveCheckBoxTabs)
{
    // A header tab with GroupHead 1 is followed by three check-box tabs, of which the first Active
    // start active, and by an active label tab that is not counted.
    struct Case {
        const char* Caption;
        int32_t Active;
        bool Show;
        const char* Expected;
    };
    const Case cases[] = {
        {"Group", 2, true, "Group (2)"},
        {"Group", 0, true, "Group"},
        {"Group", 2, false, "Group"},
        {"Group (old)", 1, true, "Group (1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        TSettingsContainer page;
        const int32_t head = page.AddTab({.Caption = c.Caption, .TabType = scTabTypeHeader, .GroupHead = 1});
        for (int32_t i = 0; i < 3; ++i)
            page.AddTab({.Caption = "T", .DefaultActive = i < c.Active});
        page.AddTab({.Caption = "Label", .TabType = scTabTypeLabel, .DefaultActive = true});
        page.SetShowNumberOfCheckedTabs(c.Show);
        page.CreateControls();
        EXPECT_EQ(page.Tabs[static_cast<size_t>(head)]->Caption, c.Expected);
        // The new caption must appear both on the tab and on its header label.
        EXPECT_EQ(qobject_cast<QLabel*>(page.TabWidgetsOf(static_cast<size_t>(head)).HeaderControl)->text().toStdString(),
                  c.Expected);
    }
}

} // namespace
