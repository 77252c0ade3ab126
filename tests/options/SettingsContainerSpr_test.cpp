/*
 * Drives TSettingsContainerSpr pages as widgets in a running QApplication: relabelling on a
 * language switch, translated defaults, the memo dialog, save and load round trips, the folder
 * field, action-list files, registration with TSettingsObjControls and the layout a user sees in
 * left-to-right and right-to-left languages. Dialogs that a click opens are answered by steps
 * queued on a tktest::DialogScript before the click, each step receiving the next dialog. Tests
 * find dialogs and editors by scanning QApplication::topLevelWidgets for visible ones, so the
 * fixture's teardown closes leftover dialogs and flushes deferred deletes before the next test
 * runs.
 */
#include "SettingsContainerSpr.h"

#include "ClickBox.h"
#include "SettingsContainerPage.h"

#include "AdvancedComboBox.h"
#include "CheckBoxML.h"
#include "CheckPanel.h"
#include "EditWithButton.h"
#include "LanguageStrings.h"
#include "PaddingButton.h"
#include "QorConfig.h"
#include "QorSettingsObjectControls.h"
#include "RawPanel.h"
#include "ScriptedDialogs.h"
#include "SettingsContainerDialogsSpr.h"
#include "SettingsContainerSprFiles.h"
#include "Translations.h"
#include "TestSupport.h"
#include "LineBreakComboBox.h"
#include "MultiLabel.h"
#include "NumberComboBox.h"
#include "QorDocINI.h"
#include "QtBridge.h"
#include "VirtualListBox.h"
#include "VirtualListView.h"
#include "OptionsTestSupport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace optionstest;

namespace {

// Text ids whose strings each test sets through LanguageStrings.Set before it switches the page's
// language.
constexpr int32_t kCaptionId = 700;
constexpr int32_t kDefaultId = 701;

// Language 0 is set before and after each test, so a switch made by one test does not reach the
// next.
class SettingsContainerSprTest : public testing::Test {
protected:
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        SetLanguage(0);
        // Closing every top-level dialog and then sending deferred deletes removes dialogs a test
        // left open, which the next test's scan of top-level widgets would otherwise find.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Finds a row's push button by its integer "tag" property; tags 1 to 4 are the row buttons in
// order, and nullptr comes back when no button matches.
QPushButton* RowButton(QWidget* ARow, int32_t ANumber)
{
    for (auto* button : ARow->findChildren<QPushButton*>())
        if (button->property("tag").toInt() == ANumber)
            return button;
    return nullptr;
}

TEST_F(SettingsContainerSprTest, LanguageSwitchRelabelsByKind)
{
    TSettingsContainerSpr page;
    const int32_t tab = page.AddTab({.Key = "t", .CaptionTextId = kCaptionId, .DefaultActive = true});
    auto captioned = [&](int32_t AKind) {
        TSettingsContainerControl item = Item(tab, AKind, "k" + std::to_string(AKind));
        item.CaptionTextId = kCaptionId;
        return page.AddItem(item);
    };
    // Items of several kinds share kCaptionId, so one switch shows how each kind labels the same
    // text.
    const int32_t check = captioned(12);
    const int32_t panel = captioned(4);
    const int32_t button = captioned(9);
    const int32_t label = captioned(0);
    const int32_t labelled = captioned(6);
    TSettingsContainerControl fixed = Item(tab, 12, "fixed");
    const int32_t fixedBox = page.AddItem(fixed);
    TSettingsContainerControl row = Item(tab, 32, "");
    const int32_t rowIndex = page.AddItem(row);
    // The name callbacks are installed before the switch; SetLanguage then relabels the tab and
    // every item that has a caption id.
    page.InstallNameCallbacks();
    LanguageStrings.Set(kCaptionId, "Save & go");
    page.SetLanguage(1);
    EXPECT_EQ(page.Language, 1);
    auto control = [&](int32_t AIndex) { return page.ControlOf(AIndex); };
    // The check box and the check panel show "&" doubled as "&&", while the button, the plain
    // label and the tab caption keep one "&".
    EXPECT_EQ(qobject_cast<TCheckBoxML*>(control(check))->Caption(), "Save && go");
    EXPECT_EQ(qobject_cast<TCheckPanel*>(control(panel))->Caption(), "Save && go");
    EXPECT_EQ(qobject_cast<TPaddingButton*>(control(button))->Caption(), "Save & go");
    EXPECT_EQ(qobject_cast<QLabel*>(control(label))->text().toStdString(), "Save & go");
    // An item with a separate caption control gets its caption with a colon appended.
    EXPECT_EQ(qobject_cast<QLabel*>(page.CaptionControlOf(labelled))->text().toStdString(),
              "Save & go:");
    EXPECT_EQ(page.Tabs[0]->Caption, "Save & go");
    // A fixed caption stays.
    EXPECT_EQ(qobject_cast<TCheckBoxML*>(control(fixedBox))->Caption(), "Caption 12");
    // The kind-32 row has four buttons, found by tags 1 to 4, whose captions are checked after the
    // switch.
    const char* rowCaptions[] = {"Add...", "Edit...", "Remove Selected", "Remove All"};
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_EQ(qobject_cast<TPaddingButton*>(RowButton(control(rowIndex), n))->Caption(), rowCaptions[n - 1]);
}

TEST_F(SettingsContainerSprTest, UntouchedDefaultsFollowTheLanguageTypedOnesStay)
{
    TSettingsContainerSpr page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "T", .DefaultActive = true});
    // Both edits take their default from kDefaultId; the second is the same declaration under
    // another key.
    TSettingsContainerControl edit = Item(tab, 5, "untouched");
    edit.DefaultTextId = kDefaultId;
    const int32_t untouched = page.AddItem(edit);
    edit.Key = "typed";
    const int32_t typed = page.AddItem(edit);
    TSettingsContainerControl memo = Item(tab, 10, "memo");
    memo.IntList = {60};
    memo.DefaultTextId = kDefaultId;
    const int32_t memoIndex = page.AddItem(memo);
    int events = 0;
    // Counts value-change reports, to tell a user's edit apart from a language switch.
    page.OnCustomTabValueChange = [&](QObject*, int32_t, const std::string&, int32_t, double) { ++events; };
    page.InstallNameCallbacks();
    page.show();
    auto* typedEdit = qobject_cast<QLineEdit*>(page.ControlOf(typed));
    // One typed key sets the item and fires exactly one report; the count then restarts at zero.
    QTest::keyClick(typedEdit, 'x');
    ASSERT_EQ(events, 1);
    events = 0;
    // Two switches in a row show the untouched edit and the memo following each new translation
    // while staying unset.
    for (const char* text : {"Erster", "Zweiter"}) {
        LanguageStrings.Set(kDefaultId, text);
        page.SetLanguage(1);
        const TSettingsContainerControl& item = page.Items[static_cast<size_t>(untouched)];
        EXPECT_EQ(item.ValueText, text);
        EXPECT_FALSE(item.ValueSet);
        EXPECT_EQ(qobject_cast<QLineEdit*>(page.ControlOf(item))->text().toStdString(), text);
        EXPECT_EQ(page.Items[static_cast<size_t>(memoIndex)].ValueText, text);
    }
    EXPECT_EQ(typedEdit->text().toStdString(), "x");
    // Neither switch sent a report, and the typed "x" stayed.
    EXPECT_EQ(events, 0);
    // The reset takes the translated default too.
    page.ResetToDefault();
    EXPECT_EQ(typedEdit->text().toStdString(), "Zweiter");
}

TEST_F(SettingsContainerSprTest, MemoDialogEditsTheItemAsTheUser)
{
    TSettingsContainerSpr page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "Tab", .DefaultActive = true, .DefaultOpen = true});
    TSettingsContainerControl memo = Item(tab, 11, "memo");
    memo.IntList = {60};
    memo.DefaultText = "start";
    const int32_t index = page.AddItem(memo);
    // Every report must name the memo's item index; the texts are kept to check the last one.
    std::vector<std::string> reported;
    page.OnCustomTabValueChange = [&](QObject*, int32_t AID, const std::string& AText, int32_t, double) {
        EXPECT_EQ(AID, index);
        reported.push_back(AText);
    };
    page.InstallNameCallbacks();
    page.show();
    auto* pageMemo = qobject_cast<QPlainTextEdit*>(page.ControlOf(index));
    // MemoEnlargeClick is given the frame around the memo, not the memo itself.
    page.MemoEnlargeClick(pageMemo->parentWidget());
    TSettingsContainerMemoDialogSpr* dialog = nullptr;
    // The dialog is the visible top-level TSettingsContainerMemoDialogSpr present after the click.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TSettingsContainerMemoDialogSpr*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    // Fixed captions stand for themselves: the tab's, then the item's.
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Tab - Caption 11");
    EXPECT_EQ(dialog->Memo()->toPlainText().toStdString(), "start");
    dialog->Memo()->moveCursor(QTextCursor::End);
    // Typing in the dialog reaches the page's memo and the item at once, before the dialog closes,
    // and the report carries the new text.
    QTest::keyClick(dialog->Memo(), 'x');
    EXPECT_EQ(pageMemo->toPlainText().toStdString(), "startx");
    EXPECT_EQ(page.Items[static_cast<size_t>(index)].ValueText, "startx");
    EXPECT_TRUE(page.Items[static_cast<size_t>(index)].ValueSet);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), "startx");
    dialog->close();
}

// What the user types into a memo comes back byte for byte after a save and
// a load into a new page, also a line that ends in a backslash.
TEST_F(SettingsContainerSprTest, TypedMemoComesBackAfterSaveAndLoad)
{
    // Declares the same tab and memo on any page, so the saved text can be loaded into a new page
    // whose item has the same key.
    const auto declare = [](TSettingsContainerSpr& APage) {
        const int32_t tab = APage.AddTab({.Key = "t", .Caption = "Tab", .DefaultActive = true, .DefaultOpen = true});
        TSettingsContainerControl memo = Item(tab, 11, "memo");
        memo.IntList = {60};
        return APage.AddItem(memo);
    };
    TSettingsContainerSpr page;
    const int32_t index = declare(page);
    page.InstallNameCallbacks();
    page.show();
    auto* memo = qobject_cast<QPlainTextEdit*>(page.ControlOf(index));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    // The memo gets a line ending in a backslash, a backslash followed by n, and two backslashes
    // at the end; the C++ literal in typed spells each backslash twice.
    QTest::keyClicks(memo, "C:\\");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "\\n literal\\");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "third\\\\");
    const std::string typed = "C:\\\n\\n literal\\\nthird\\\\";
    ASSERT_EQ(memo->toPlainText().toStdString(), typed);
    TConfigSaver saved;
    // The qualified call runs TSettingsContainer's SaveSettings directly, without virtual dispatch
    // to an override in the derived page.
    page.TSettingsContainer::SaveSettings(saved);

    TConfigSaver file;
    // Reparsing the saved text makes the new page read what a file would hold, not the saver in
    // memory.
    ASSERT_TRUE(file.SetText(saved.GetText()));
    TSettingsContainerSpr next;
    const int32_t nextIndex = declare(next);
    next.InstallNameCallbacks();
    next.show();
    next.TSettingsContainer::LoadSettings(file);
    EXPECT_EQ(next.Items[static_cast<size_t>(nextIndex)].ValueText, typed);
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(next.ControlOf(nextIndex))->toPlainText().toStdString(), typed);
}

// A second click on a memo's plus button raises the dialog already open: the
// text confirmed there is what the page keeps and saves.
TEST_F(SettingsContainerSprTest, TwoClicksOnAMemosPlusButtonOpenOneDialog)
{
    TSettingsContainerSpr page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "Tab", .DefaultActive = true, .DefaultOpen = true});
    TSettingsContainerControl item = Item(tab, 11, "memo");
    item.IntList = {80};
    item.DefaultText = "start";
    const int32_t index = page.AddItem(item);
    page.InstallNameCallbacks();
    page.resize(400, 300);
    page.show();
    QApplication::processEvents();
    auto* memo = qobject_cast<QPlainTextEdit*>(page.ControlOf(index));
    ASSERT_NE(memo, nullptr);
    QWidget* frame = memo->parentWidget();
    const auto clickPlus = [&] {
        // The click lands 5 pixels inside the frame's lower right corner, on the plus button;
        // processEvents lets the click's effects finish before the next step.
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() - 5, frame->height() - 5));
        QApplication::processEvents();
    };
    const auto openDialogs = [] {
        std::vector<TSettingsContainerMemoDialogSpr*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TSettingsContainerMemoDialogSpr*>(w); d && d->isVisible())
                open.push_back(d);
        return open;
    };

    clickPlus();
    clickPlus();
    std::vector<TSettingsContainerMemoDialogSpr*> open = openDialogs();
    // The second click raised the dialog that the first opened instead of opening another.
    EXPECT_EQ(open.size(), 1u);
    ASSERT_FALSE(open.empty());
    // The user types in the newest window and confirms, then cancels any other.
    TSettingsContainerMemoDialogSpr* typed = open.back();
    typed->Memo()->setFocus();
    typed->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(typed->Memo(), " and more");
    // OK on the typed dialog takes its text; Cancel on any other still open must not take it back.
    QTest::mouseClick(typed->OKButton(), Qt::LeftButton);
    for (TSettingsContainerMemoDialogSpr* other : openDialogs())
        QTest::mouseClick(other->CancelButton(), Qt::LeftButton);
    // FlushDeletes runs the pending deferred deletes, so the closed dialogs are gone before the
    // checks.
    FlushDeletes();
    EXPECT_EQ(memo->toPlainText().toStdString(), "start and more");
    EXPECT_EQ(page.Items[static_cast<size_t>(index)].ValueText, "start and more");
    TConfigSaver saved;
    page.TSettingsContainer::SaveSettings(saved);
    // The confirmed text is what the page saves under the tab key "t".
    EXPECT_EQ(saved.ReadString("t", "memo", ""), "start and more");

    // Once closed, the button opens a new one on the current text.
    clickPlus();
    open = openDialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->Memo()->toPlainText().toStdString(), "start and more");
    QTest::mouseClick(open[0]->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(memo->toPlainText().toStdString(), "start and more");
}

TEST_F(SettingsContainerSprTest, FolderFieldTakesTheChosenFolder)
{
    tktest::TempDir folders;
    std::filesystem::create_directories(folders.path() / "one");
    std::filesystem::create_directories(folders.path() / "two");
    TSettingsContainerSpr page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "T", .DefaultActive = true, .DefaultOpen = true});
    TSettingsContainerControl field = Item(tab, 29, "folder");
    // The default is the path of folder "one", which the folder dialog must show first.
    field.DefaultText = folders.file("one");
    const int32_t index = page.AddItem(field);
    std::vector<std::string> reported;
    page.OnCustomTabValueChange = [&](QObject*, int32_t, const std::string& AText, int32_t, double) {
        reported.push_back(AText);
    };
    page.InstallNameCallbacks();
    page.show();
    auto* edit = qobject_cast<TEditWithButton*>(page.ControlOf(index));
    ASSERT_NE(edit, nullptr);
    tktest::DialogScript script;
    // The step runs when the button opens the dialog: it checks that PathEdit shows the current
    // value, types folder "two" and presses ButtonOk.
    script.Then([&](QDialog& ADialog) {
        auto* path = ADialog.findChild<QLineEdit*>("PathEdit");
        EXPECT_EQ(path->text().toStdString(), folders.file("one"));
        path->setText(QString::fromStdString(folders.file("two")));
        QTest::mouseClick(ADialog.findChild<QPushButton*>("ButtonOk"), Qt::LeftButton);
    });
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(edit->Value(), folders.file("two"));
    EXPECT_EQ(page.Items[static_cast<size_t>(index)].ValueText, folders.file("two"));
    // The chosen folder is reported once, as one user change.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], folders.file("two"));
}

// ---- action lists ----

class ActionListTest : public SettingsContainerSprTest {
protected:
    // The base folder is set before AddActionList; the list keeps its files in the subfolder
    // "lists" with extension "txt", and SetLanguage(0) gives the captions the checks expect.
    void Build()
    {
        FPage.ActionListBaseFolder = FBase.str();
        FTab = FPage.AddTab({.Key = "t", .Caption = "T", .DefaultActive = true, .DefaultOpen = true});
        FItem = FPage.AddActionList(FTab, "list", "lists", "txt", 0);
        FPage.InstallNameCallbacks();
        FPage.SetLanguage(0);
        FPage.show();
    }
    const TSettingsContainerActionListWrapper& List() const { return FPage.ActionLists[0]; }
    std::string Folder() const { return FBase.str() + "/lists/"; }
    // Row buttons share the parent of ButtonNew; tag 1 is New, 2 Edit and 3 Delete, as the tests
    // use them.
    void Click(int32_t ANumber) { QTest::mouseClick(RowButton(List().ButtonNew->parentWidget(), ANumber), Qt::LeftButton); }
    // Queues a step that types the name into "e_input" and presses "bt_ok" on the next dialog.
    static void TypeName(tktest::DialogScript& AScript, const std::string& AName)
    {
        AScript.Then([AName](QDialog& ADialog) {
            ADialog.findChild<QLineEdit*>("e_input")->setText(QString::fromStdString(AName));
            QTest::mouseClick(ADialog.findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
        });
    }
    // Queues a step that checks the message in "la_text" and closes it with "bt_ok".
    static void ExpectMessage(tktest::DialogScript& AScript, const std::string& AText)
    {
        AScript.Then([AText](QDialog& ADialog) {
            EXPECT_EQ(ADialog.findChild<QLabel*>("la_text")->text().toStdString(), AText);
            QTest::mouseClick(ADialog.findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
        });
    }
    // Counts the visible action-list editors among the top-level widgets.
    int OpenEditors() const
    {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TSettingsContainerActionListEditorSpr*>(w) && w->isVisible())
                ++count;
        return count;
    }

    tktest::TempDir FBase;
    TSettingsContainerSpr FPage;
    int32_t FTab = 0;
    int32_t FItem = 0;
};

TEST_F(ActionListTest, ButtonsFollowTheNumberOfLists)
{
    Build();
    // With no list files only New is shown; Edit, Delete and the box stay hidden.
    EXPECT_TRUE(List().ButtonNew->isVisibleTo(&FPage));
    EXPECT_FALSE(List().ButtonEdit->isVisibleTo(&FPage));
    EXPECT_FALSE(List().ButtonDelete->isVisibleTo(&FPage));
    EXPECT_FALSE(List().ComboBox->isVisibleTo(&FPage));
    EXPECT_EQ(List().ButtonNew->Caption(), "New Action List...");
}

TEST_F(ActionListTest, ExistingFilesAreListedWithoutFolderAndFinalExtension)
{
    std::filesystem::create_directories(FBase.path() / "lists");
    // Only the final extension is cut, so "one.txt.txt" is listed as "one.txt"; "other.csv" has
    // another extension and is not listed.
    tktest::WriteFileBytes(FBase.file("lists/one.txt.txt"), "");
    tktest::WriteFileBytes(FBase.file("lists/other.csv"), "");
    Build();
    ASSERT_EQ(List().ComboBox->count(), 1);
    EXPECT_EQ(List().ComboBox->itemText(0).toStdString(), "one.txt") << "only the final extension goes";
    EXPECT_TRUE(List().ButtonDelete->isVisibleTo(&FPage));
}

TEST_F(ActionListTest, NewEditAndDelete)
{
    Build();
    {
        tktest::DialogScript script;
        // New creates an empty file under the typed name, selects it, stores the name as the
        // item's value and opens an editor on it.
        TypeName(script, "mine");
        Click(1);
    }
    EXPECT_TRUE(std::filesystem::exists(Folder() + "mine.txt"));
    EXPECT_EQ(tktest::ReadFileBytes(Folder() + "mine.txt"), "");
    EXPECT_EQ(List().ComboBox->currentText().toStdString(), "mine");
    EXPECT_TRUE(List().ButtonEdit->isVisibleTo(&FPage));
    EXPECT_EQ(FPage.Items[static_cast<size_t>(FItem)].ValueText, "mine");
    EXPECT_EQ(OpenEditors(), 1);

    {
        tktest::DialogScript script;
        // A second "mine" is refused with the existing-name message and adds nothing.
        TypeName(script, "mine");
        ExpectMessage(script, "Eine Actionlist mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen.");
        Click(1);
    }
    EXPECT_EQ(List().ComboBox->count(), 1);

    Click(2);
    EXPECT_EQ(OpenEditors(), 1) << "Edit raises the editor open on the list";

    // Delete removes the file at once, empties the box and hides Delete.
    Click(3); // no question
    EXPECT_FALSE(std::filesystem::exists(Folder() + "mine.txt"));
    EXPECT_EQ(List().ComboBox->count(), 0);
    EXPECT_FALSE(List().ButtonDelete->isVisibleTo(&FPage));
}

// Delete closes the editor open on the deleted list, so its Save cannot write
// the list back while the page shows none; an editor on another list stays.
TEST_F(ActionListTest, DeleteClosesTheEditorOfTheDeletedList)
{
    Build();
    for (const char* name : {"other", "mine"}) {
        tktest::DialogScript script;
        TypeName(script, name);
        Click(1);
    }
    ASSERT_EQ(OpenEditors(), 2);
    // QPointer becomes null when its editor is deleted, so the checks below read a deleted editor
    // as closed.
    QPointer<TSettingsContainerActionListEditorSpr> other, mine;
    // The two editors are told apart by the file each has open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = dynamic_cast<TSettingsContainerActionListEditorSpr*>(w); editor && editor->isVisible())
            (editor->FileName().endsWith("mine.txt") ? mine : other) = editor;
    ASSERT_TRUE(mine && other);
    // The deleted list's editor holds unsaved text, which must not be written back.
    mine->TextView()->setPlainText("replace a b");
    ASSERT_EQ(List().ComboBox->currentText().toStdString(), "mine");

    Click(3);
    FlushDeletes();
    EXPECT_FALSE(std::filesystem::exists(Folder() + "mine.txt"));
    EXPECT_EQ(Items(*List().ComboBox), QStringList({"other"}));
    EXPECT_TRUE(other && other->isVisible()) << "an editor on another list stays";
    EXPECT_FALSE(mine && mine->isVisible()) << "the editor of the deleted list stays open";
    // Were it left open, its Save would bring the list back.
    if (mine && mine->isVisible())
        QTest::mouseClick(mine->SaveButton(), Qt::LeftButton);
    // The file must be absent whether or not Save was clicked.
    EXPECT_FALSE(std::filesystem::exists(Folder() + "mine.txt"));

    // A new page on the same folder offers only the list that is left.
    TSettingsContainerSpr next;
    next.ActionListBaseFolder = FBase.str();
    const int32_t tab = next.AddTab({.Key = "t", .Caption = "T", .DefaultActive = true, .DefaultOpen = true});
    next.AddActionList(tab, "list", "lists", "txt", 0);
    next.InstallNameCallbacks();
    EXPECT_EQ(Items(*next.ActionLists[0].ComboBox), QStringList({"other"}));
}

// An action with awkward parameters, typed in the editor of a new list, saved
// and opened again with Edit, shows the parameters as they were typed; one the
// list cannot store is refused with a message before anything is saved.
TEST_F(ActionListTest, AwkwardParametersComeBackWhenTheListIsEditedAgain)
{
    // A model with two definitions: "replace" takes one line for each parameter, "insert" takes
    // several lines as its first parameter and one line as its second.
    TActionListObj model;
    const auto define = [&](const char* AName, TActionListParamKind AParam1) {
        TActionListDefinitionRecord definition;
        definition.Name = AName;
        definition.Code = 1;
        definition.Param1Kind = AParam1;
        definition.Param2Kind = TActionListParamKind::Line;
        return model.AddDefinition(definition);
    };
    const int32_t replace = define("replace", TActionListParamKind::Line);
    const int32_t insert = define("insert", TActionListParamKind::Lines);
    FPage.ActionListModel = &model;
    Build();
    {
        tktest::DialogScript script;
        TypeName(script, "mine");
        Click(1);
    }
    const auto editor = [] {
        TSettingsContainerActionListEditorSpr* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = dynamic_cast<TSettingsContainerActionListEditorSpr*>(w); e && e->isVisible())
                found = e;
        return found;
    };
    TSettingsContainerActionListEditorSpr* first = editor();
    ASSERT_NE(first, nullptr);

    struct Action {
        int32_t definition;
        std::string param1, param2;
    };
    // Parameters with quotes, backslashes, line breaks and a leading backslash pair; the fourth
    // action is refused, so only the first three must appear as rows.
    const Action actions[] = {
        {replace, "say \"hi\" to C:\\dir", ""},
        {replace, "", "ends in\\"},
        {insert, "line one\n  \"two\"\\x", "\\\\server\\share"},
        {replace, "C:\\temp", "D:\\new"},
    };
    std::string message;
    for (const Action& a : actions) {
        QRadioButton* button = first->DefinitionRadioButton(a.definition);
        // The click lands on the radio's indicator, 6 pixels from its left edge, which selects the
        // definition and shows its parameter fields.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        for (int32_t p = 0; p < 2; ++p) {
            // Only the first parameter of "insert" is a multi-line memo; every other parameter is
            // a single-line edit, and the fields are numbered 2 and 3 in the editor.
            const bool lines = p == 0 && a.definition == insert;
            QWidget* field = lines ? static_cast<QWidget*>(first->DetailMemo(2 + p)) : first->DetailEdit(2 + p);
            if (lines)
                first->DetailMemo(2 + p)->clear();
            else
                first->DetailEdit(2 + p)->clear();
            field->setFocus();
            const std::string& text = p == 0 ? a.param1 : a.param2;
            // Multi-line text is typed part by part with a Return key between the parts, as a user
            // enters it.
            const QStringList parts = Utf8ToQString(text).split('\n');
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(field, Qt::Key_Return);
                QTest::keyClicks(field, parts[i]);
            }
        }
        tktest::DialogScript script;
        // A message step is queued only for the fourth action, and KeepMessage stores its text for
        // the check below.
        if (&a == &actions[3])
            script.Then(tktest::KeepMessage(message));
        QTest::mouseClick(first->AddButton(), Qt::LeftButton);
    }
    // The refusal names the letter "t".
    EXPECT_NE(message.find("letter \"t\""), std::string::npos) << message;
    // Name and parameters of each row the editor shows.
    const auto shownRows = [](const TSettingsContainerActionListEditorSpr& AEditor) {
        // Cells 0, 2 and 3 hold the definition name and the two parameters.
        std::vector<TStrArray> shown;
        for (const TVirtualListViewItem& row : AEditor.ListView()->GetItems())
            shown.push_back({row.StrCells[0], row.StrCells[2], row.StrCells[3]});
        return shown;
    };
    const std::vector<TStrArray> added = shownRows(*first);
    EXPECT_EQ(added.size(), 3u) << "the refused action is not added";
    for (size_t i = 0; i < std::min<size_t>(added.size(), 3); ++i)
        EXPECT_EQ(added[i],
                  TStrArray({model.Definitions[static_cast<size_t>(actions[i].definition)].Name, actions[i].param1,
                             actions[i].param2}));
    // Save writes the list and closes the editor, so Edit must open a new editor read back from
    // the file.
    QTest::mouseClick(first->SaveButton(), Qt::LeftButton);
    FlushDeletes();
    ASSERT_EQ(OpenEditors(), 0);

    Click(2);
    TSettingsContainerActionListEditorSpr* again = editor();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shownRows(*again), added);
}

TEST_F(ActionListTest, AListTooLargeToReadIsNamedAndNeverOverwritten)
{
    namespace fs = std::filesystem;
    fs::create_directories(FBase.path() / "lists");
    const std::string big = Folder() + "big.txt";
    tktest::WriteFileBytes(big, "replace a b\n");
    // The file is stretched to 1 GiB without writing the space, and its time is moved back 48
    // hours so any rewrite would change size or time.
    fs::resize_file(big, 1ull << 30); // sparse
    // An old time, so that any rewrite shows.
    const fs::file_time_type stamp = fs::last_write_time(big) - std::chrono::hours(48);
    fs::last_write_time(big, stamp);
    Build();
    ASSERT_EQ(List().ComboBox->count(), 1);
    List().ComboBox->setCurrentIndex(0); // the user picks the list
    ASSERT_EQ(List().ComboBox->currentText().toStdString(), "big");
    {
        tktest::DialogScript script;
        ExpectMessage(script, "The file \"" + big + "\" is larger than 16 MiB and was not read.");
        // Edit refuses the file with a message naming it and the 16 MiB limit, and opens no
        // editor.
        Click(2);
    }
    EXPECT_EQ(OpenEditors(), 0) << "no editor whose Save would empty the list";

    // The editor itself, opened on the list, writes nothing over it either.
    TSettingsContainerActionListEditorSpr editor;
    {
        tktest::DialogScript script;
        script.Then([](QDialog& ADialog) { QTest::mouseClick(ADialog.findChild<QPushButton*>("bt_ok"), Qt::LeftButton); });
        // Opened directly, the editor shows a message, answered here with OK, returns false and
        // marks itself refused with Save disabled.
        EXPECT_FALSE(editor.OpenFile(Utf8ToQString(big), nullptr, 2));
    }
    EXPECT_TRUE(editor.Refused());
    EXPECT_FALSE(editor.SaveButton()->isEnabled());
    // Even a direct SaveClick leaves the file's size and time unchanged.
    editor.SaveClick();
    EXPECT_EQ(fs::file_size(big), 1ull << 30);
    EXPECT_EQ(fs::last_write_time(big), stamp);
}

TEST_F(ActionListTest, HostileNamesCreateNothingOutsideTheFolder)
{
    Build();
    // Names that climb out of the folder, hold a separator, are absolute, are "." or "..", or hold
    // a line break.
    for (const std::string& name : {std::string("../x"), std::string("a/b"), std::string("/tmp/x"), std::string(".."), std::string("."), std::string("a\nb")}) {
        SCOPED_TRACE(name);
        tktest::DialogScript script;
        TypeName(script, name);
        // Each is refused with the creation-failure message followed by the lists folder, and
        // nothing is created or opened.
        ExpectMessage(script, "Actionliste konnte nicht erstellt werden.\n" + Folder());
        Click(1);
    }
    EXPECT_FALSE(std::filesystem::exists(FBase.path() / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(FBase.path() / "lists" / "a"));
    EXPECT_EQ(OpenEditors(), 0);
    // A cancelled or empty name does nothing.
    tktest::DialogScript script;
    // An empty name gets no message step and changes nothing.
    TypeName(script, "");
    Click(1);
    EXPECT_EQ(List().ComboBox->count(), 0);
}

TEST_F(ActionListTest, AFolderThatCannotBeWrittenIsNamedAndTheBoxIsPickOnly)
{
    // A file where the folder should be: no user, root included, can make lists in it.
    tktest::WriteFileBytes(FBase.file("plain"), "");
    Build();
    // After Build the base folder is pointed at a plain file, so no lists folder can be made
    // beneath it.
    FPage.ActionListBaseFolder = FBase.file("plain");
    EXPECT_FALSE(List().ComboBox->isEditable()) << "a typed name would name no list";
    tktest::DialogScript script;
    TypeName(script, "mine");
    // New then fails with the creation-failure message naming the file's path plus "/lists/".
    ExpectMessage(script, "Actionliste konnte nicht erstellt werden.\n" + FBase.file("plain") + "/lists/");
    Click(1);
    EXPECT_EQ(List().ComboBox->count(), 0);
}

TEST(ActionListNames, OnlyPlainNamesMakePaths)
{
    struct Case {
        const char* Name;
        bool Safe;
    };
    // Safe is the expected result: true means ActionListPath returns true and fills the path,
    // false means it refuses and leaves the path empty.
    const Case cases[] = {{"list", true}, {"my list.v2", true}, {"", false}, {".", false}, {"..", false},
                          {"../x", false}, {"a/b", false}, {"/abs", false}, {"tab\there", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path;
        EXPECT_EQ(ActionListPath("/base/lists/", c.Name, "txt", path), c.Safe);
        EXPECT_EQ(path.empty(), !c.Safe);
    }
    std::string path;
    // A name with an embedded zero byte is refused, and so is an extension that holds path parts.
    EXPECT_FALSE(IsSafeActionListName(std::string("a\0b", 3)));
    EXPECT_FALSE(ActionListPath("/base/lists/", "x", "t/../../y", path));
}

// ---- registration ----

TEST_F(SettingsContainerSprTest, RegisteredPagesAreBuiltSavedLoadedAndRelabelled)
{
    // Both pages declare the same tab and check box, so what the first saves the second can load.
    auto declare = [](TSettingsContainerSpr& APage) {
        const int32_t tab = APage.AddTab({.Key = "page", .CaptionTextId = kCaptionId, .DefaultActive = true});
        TSettingsContainerControl box = Item(tab, 12, "flag");
        box.CaptionTextId = kCaptionId;
        return APage.AddItem(box);
    };
    TSettingsObj settings;
    TSettingsObjControls controls{settings};
    auto* first = new TSettingsContainerSpr;
    std::unique_ptr<TSettingsContainerSpr> firstOwner(first);
    const int32_t flag = declare(*first);
    // Registration alone makes no controls; InstallRegisteredNameCallbacks creates them, as
    // ControlsCreated shows.
    controls.RegisterControl(rcSettingsContainer, first, "", "");
    controls.InstallRegisteredNameCallbacks();
    ASSERT_TRUE(first->ControlsCreated());
    first->show();
    // One click turns the check box on, which the registry saves as "1".
    ClickBox(first->ControlOf(flag));
    TConfigSaver document;
    controls.SaveRegisteredControls(document);
    EXPECT_EQ(document.ReadString("page", "flag", ""), "1");

    TSettingsObj otherSettings;
    TSettingsObjControls otherControls{otherSettings};
    TSettingsContainerSpr second;
    declare(second);
    otherControls.RegisterControl(rcSettingsContainer, &second, "", "");
    otherControls.InstallRegisteredNameCallbacks();
    // Loading through the second registry checks the second page's box.
    otherControls.LoadRegisteredControls(document);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(second.ControlOf(flag))->isChecked());

    LanguageStrings.Set(kCaptionId, "Schalter");
    // A language switch through the registry sets the page's language and relabels the box.
    otherControls.SetLanguageOfRegisteredControls(1);
    EXPECT_EQ(second.Language, 1);
    EXPECT_EQ(qobject_cast<TCheckBoxML*>(second.ControlOf(flag))->Caption(), "Schalter");
}

// ---- the page as its user sees it ----

constexpr int32_t kGerman = 1;
// Language numbers passed to SetLanguage; Build lays the window out right to left only for
// kArabic.
constexpr int32_t kArabic = 13;

// The first and last column of a picture that differ from its background, or {-1, -1}.
std::pair<int, int> InkColumns(const QImage& AImage, QRgb ABackground)
{
    int first = -1, last = -1;
    for (int x = 0; x < AImage.width(); ++x)
        for (int y = 0; y < AImage.height(); ++y)
            if (AImage.pixel(x, y) != ABackground) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Names a widget in traces: class name, its text when it is a label or button, and its tag.
std::string Described(const QWidget* AWidget)
{
    std::string text = AWidget->metaObject()->className();
    if (auto* label = qobject_cast<const QLabel*>(AWidget))
        text += " '" + label->text().toStdString() + "'";
    else if (auto* button = qobject_cast<const QAbstractButton*>(AWidget))
        text += " '" + button->text().toStdString() + "'";
    return text + " tag " + AWidget->property("tag").toString().toStdString();
}

// A page with one item of every kind, a second radio group and a second lone
// radio on the same tab, captions from the language table where a caption can
// be translated, in a shown window.
class PageAsItsUserSeesIt : public SettingsContainerSprTest {
protected:
    // Translations are registered once for the whole suite.
    static void SetUpTestSuite() { RegisterTranslations(); }
    void TearDown() override
    {
        // The window, and with it the page it parents, goes before the direction is reset and the
        // base teardown closes dialogs.
        FWindow.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        SettingsContainerSprTest::TearDown();
    }

    // Makes a fresh window on each call, so a test can build in a loop; replacing FWindow deletes
    // the previous window and page.
    void Build(int32_t ALanguage, int AWidth)
    {
        SetLanguage(ALanguage);
        // The application-wide direction is set before the window and page are made.
        QGuiApplication::setLayoutDirection(ALanguage == kArabic ? Qt::RightToLeft : Qt::LeftToRight);
        FWindow = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(FWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        FPage = new TSettingsContainerSpr(FWindow.get());
        layout->addWidget(FPage);
        FPage->ActionListBaseFolder = FFolder.str();
        // Long captions where the language table gives them; the pickers keep fixed captions.
        FKinds = DeclareAllKinds(*FPage, [](TSettingsContainerControl& AItem) {
            // Each listed kind takes the caption id at its position modulo five, e.g. kind 12,
            // sixth in the list, takes ids[0].
            static const int32_t kinds[] = {0, 4, 6, 9, 11, 12, 13, 17, 18, 20, 28, 29};
            static const int32_t ids[] = {78, 288, 289, 290, 487};
            const auto at = std::find(std::begin(kinds), std::end(kinds), KindNumber(AItem.Kind));
            if (at != std::end(kinds))
                AItem.CaptionTextId = ids[static_cast<size_t>(at - std::begin(kinds)) % std::size(ids)];
        });
        TSettingsContainerControl group = Item(FKinds.Tab, 14, "second_group");
        group.DefaultInt = 1;
        group.DefaultText = "a";
        FGroup2 = FPage->AddItem(group);
        FOptionA = FPage->AddRadioOption(FGroup2, "A", 289, 1, "a");
        FOptionB = FPage->AddRadioOption(FGroup2, "B", 290, 2, "b");
        FRadio2 = FPage->AddItem(Item(FKinds.Tab, 13, "second_radio"));
        // A group head whose caption has a bracket after a character of several bytes.
        FHead = FPage->AddTab({.Caption = "输出(PDF)", .TabType = scTabTypeHeader, .GroupHead = 1});
        // An active tab after the head gives the head one tab to count.
        FPage->AddTab({.Key = "pdf", .Caption = "PDF", .DefaultActive = true});
        FPage->InstallNameCallbacks();
        FPage->SetLanguage(ALanguage);
        QWidget* content = FPage->ScrollBox()->widget();
        // Width 0 sizes the window to the content's hinted width plus one scroll bar's extent and
        // the scroll area's frame on both sides; 360 makes a narrow window.
        const int natural = content->sizeHint().width() +
                            FPage->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * FPage->ScrollBox()->frameWidth();
        FWindow->resize(AWidth > 0 ? AWidth : natural, 700);
        FWindow->show();
        QApplication::processEvents();
    }

    const TSettingsContainerControl& At(int32_t AKind) { return FPage->Items[static_cast<size_t>(FKinds.At[AKind])]; }
    QWidget* ControlAt(int32_t AIndex) { return FPage->ControlOf(AIndex); }
    QAbstractButton* Radio(int32_t AIndex) { return qobject_cast<QAbstractButton*>(ControlAt(AIndex)); }

    // Every widget a user reads or clicks: item controls and captions, row
    // buttons, the check panel's header, the tabs' headers.
    std::vector<QWidget*> Seen()
    {
        // Null controls and captions are skipped here; action-list buttons and tab headers go in
        // as they are, and the checks skip nulls.
        std::vector<QWidget*> seen;
        for (const auto& item : FPage->Items) {
            for (QWidget* w : {FPage->ControlOf(item), FPage->CaptionControlOf(item)})
                if (w)
                    seen.push_back(w);
            if (auto* row = qobject_cast<TRawPanel*>(FPage->ControlOf(item)))
                for (auto* button : row->findChildren<TPaddingButton*>())
                    seen.push_back(button);
        }
        for (const auto& list : FPage->ActionLists)
            for (QWidget* w : {static_cast<QWidget*>(list.ButtonNew), static_cast<QWidget*>(list.ButtonEdit),
                               static_cast<QWidget*>(list.ButtonDelete)})
                seen.push_back(w);
        if (auto* panel = qobject_cast<TCheckPanel*>(FPage->ControlOf(At(4))))
            seen.push_back(panel->HeaderCheckBox());
        for (int32_t t = 0; t < FPage->TabCount(); ++t)
            seen.insert(seen.end(), {FPage->TabWidgetsOf(t).HeaderControl, FPage->TabWidgetsOf(t).HeaderButton});
        return seen;
    }

    // Checks each visible widget from Seen against the width a user can scroll to, and checks that
    // no caption is cut.
    void ExpectEverythingReachableAndReadable()
    {
        QScrollArea* area = FPage->ScrollBox();
        QWidget* content = area->widget();
        const bool scrolls = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        // The reachable width is the viewport's, plus the scroll range when horizontal scrolling
        // is allowed.
        const int reach = area->viewport()->width() + (scrolls ? area->horizontalScrollBar()->maximum() : 0);
        for (QWidget* w : Seen()) {
            if (!w || !w->isVisibleTo(FWindow.get()))
                continue;
            SCOPED_TRACE(Described(w));
            // A button row scrolls sideways on its own; the row's scroller is on the page.
            QScrollArea* inner = nullptr;
            // Looks for a scroll area other than the page's own between the widget and the
            // content; the row it belongs to then counts as one piece on the page, and the widget
            // is checked inside the row.
            for (QWidget* p = w->parentWidget(); p && p != content && !inner; p = p->parentWidget())
                if (auto* a = qobject_cast<QScrollArea*>(p); a && a != area)
                    inner = a;
            QWidget* onPage = inner ? inner : w;
            const QRect place(onPage->mapTo(content, QPoint(0, 0)), onPage->size());
            EXPECT_GE(place.left(), 0);
            EXPECT_LE(place.right() + 1, reach) << "out of the user's reach";
            if (inner) {
                const QRect inRow(w->mapTo(inner->widget(), QPoint(0, 0)), w->size());
                EXPECT_GE(inRow.left(), 0);
                EXPECT_LE(inRow.right() + 1, inner->viewport()->width() + inner->horizontalScrollBar()->maximum())
                    << "out of the row's reach";
            }
            // No caption wider than its control.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
                // A wrapping caption must fit its height at its width; any other must be at least
                // as wide as its minimum size hint.
                if (w->hasHeightForWidth())
                    EXPECT_LE(w->heightForWidth(w->width()), w->height());
                else
                    EXPECT_GE(w->width(), w->minimumSizeHint().width());
            }
            // The left part of a two-part label must fit in the label's width in its font.
            if (auto* multi = qobject_cast<TMultiLabel*>(w)) {
                EXPECT_LE(multi->fontMetrics().horizontalAdvance(QString::fromStdString(multi->CaptionLeft())),
                          multi->width());
            }
        }
    }

    std::unique_ptr<QWidget> FWindow;
    TSettingsContainerSpr* FPage = nullptr;
    AllKindsPage FKinds;
    tktest::TempDir FFolder;
    int32_t FGroup2 = 0, FOptionA = 0, FOptionB = 0, FRadio2 = 0, FHead = 0;
};

TEST_F(PageAsItsUserSeesIt, EveryControlReachableAndEveryCaptionWhole)
{
    // Three languages at two widths make six builds, each checked in full.
    for (const int32_t language : {0, kGerman, kArabic})
        for (const int width : {0, 360}) {
            SCOPED_TRACE("language " + std::to_string(language) + " width " + std::to_string(width));
            Build(language, width);
            ExpectEverythingReachableAndReadable();
            // A button is as wide as its caption, not as the page.
            auto* button = qobject_cast<TPaddingButton*>(FPage->ControlOf(At(9)));
            EXPECT_LE(button->width(), button->sizeHint().width());
            // Only the lists there are can be picked.
            EXPECT_FALSE(qobject_cast<QComboBox*>(FPage->ControlOf(At(36)))->isEditable());
            // The two-part label of a fixed caption shows the caption alone.
            auto* multi = qobject_cast<TMultiLabel*>(FPage->CaptionControlOf(At(8)));
            EXPECT_EQ(multi->CaptionCenter(), "");
            EXPECT_EQ(multi->CaptionRight(), "");
            // Choices follow the language also under a fixed caption.
            EXPECT_TRUE(Items(*qobject_cast<QComboBox*>(FPage->ControlOf(At(23)))).contains(QString::fromStdString(LanguageStrings[530])));
            EXPECT_TRUE(Items(*qobject_cast<QComboBox*>(FPage->ControlOf(At(24)))).contains(QString::fromStdString(LanguageStrings[306])));
        }
}

TEST_F(PageAsItsUserSeesIt, ControlsShowWhatTheProgramReads)
{
    for (const int32_t language : {0, kGerman, kArabic}) {
        SCOPED_TRACE(language);
        Build(language, 360);
        // The head's count keeps the caption readable text.
        const QString head = qobject_cast<QLabel*>(FPage->TabWidgetsOf(FHead).HeaderControl)->text();
        // The head's label shows the model's caption; only the "pdf" tab under it is active, so
        // "输出(PDF)" becomes "输 (1)".
        EXPECT_EQ(head.toStdString(), FPage->Tabs[static_cast<size_t>(FHead)]->Caption);
        EXPECT_EQ(head, QString::fromUtf8("输 (1)"));
        // Stored values no control can show.
        TDocINI document;
        // Values no control can show: 500 beyond the range, 7 on a check box, "zzz" naming no
        // option and 99 naming no offered line break.
        ASSERT_TRUE(document.SetText("[all]\nactive=1\nopen=1\nk19=500\nk12=7\nk14=zzz\nk26=99\n"));
        FPage->TSettingsContainer::LoadSettings(document);
        // Each control shows the value the model settled on, so what the program reads matches
        // what the user sees.
        EXPECT_EQ(qobject_cast<TNumberComboBox*>(FPage->ControlOf(At(19)))->GetValue(), At(19).ValueInt);
        EXPECT_EQ(At(19).ValueText, "100");
        EXPECT_EQ(qobject_cast<QAbstractButton*>(FPage->ControlOf(At(12)))->isChecked(), At(12).ValueInt == 1);
        EXPECT_EQ(At(12).ValueText, "0");
        EXPECT_TRUE(Radio(FKinds.Option1)->isChecked());
        EXPECT_EQ(At(14).ValueText, "one");
        EXPECT_EQ(qobject_cast<TLineBreakComboBox*>(FPage->ControlOf(At(26)))->GetLineBreak(), At(26).ValueInt);
        // What is saved loads back to the same page.
        TDocINI saved;
        // Save, load and save again give the same text, so the settled values stay as they are.
        FPage->TSettingsContainer::SaveSettings(saved);
        FPage->TSettingsContainer::LoadSettings(saved);
        TDocINI again;
        FPage->TSettingsContainer::SaveSettings(again);
        EXPECT_EQ(again.GetText(), saved.GetText());
    }
}

// Clicks a radio button on its indicator, at its leading edge.
void ClickRadio(QWidget* AButton)
{
    // In right to left the indicator sits at the right edge, so the click goes 7 pixels in from
    // it; otherwise it goes 6 pixels from the left.
    const int x = AButton->isRightToLeft() ? AButton->width() - 7 : 6;
    QTest::mouseClick(AButton, Qt::LeftButton, {}, QPoint(x, AButton->height() / 2));
}

TEST_F(PageAsItsUserSeesIt, EachRadioGroupIsItsOwnUnderClicks)
{
    for (const int32_t language : {0, kGerman, kArabic}) {
        SCOPED_TRACE(language);
        Build(language, 360);
        // Right after the build both groups show their values.
        EXPECT_TRUE(Radio(FKinds.Option1)->isChecked());
        EXPECT_TRUE(Radio(FOptionA)->isChecked());
        // Choosing B of the second group leaves the first group on its choice.
        ClickRadio(Radio(FOptionB));
        EXPECT_TRUE(Radio(FOptionB)->isChecked());
        EXPECT_TRUE(Radio(FKinds.Option1)->isChecked()) << "the other group keeps its choice";
        EXPECT_EQ(FPage->Items[static_cast<size_t>(FGroup2)].ValueText, "b");
        EXPECT_EQ(At(14).ValueText, "one");
        ClickRadio(Radio(FKinds.Option2));
        EXPECT_TRUE(Radio(FKinds.Option2)->isChecked());
        EXPECT_TRUE(Radio(FOptionB)->isChecked());
        // The lone radios are one set of their own.
        ClickRadio(Radio(FKinds.At[13]));
        EXPECT_TRUE(Radio(FKinds.At[13])->isChecked());
        // Choosing the second lone radio clears the first while both groups keep their choices.
        ClickRadio(Radio(FRadio2));
        EXPECT_TRUE(Radio(FRadio2)->isChecked());
        EXPECT_FALSE(Radio(FKinds.At[13])->isChecked());
        EXPECT_TRUE(Radio(FKinds.Option2)->isChecked());
        EXPECT_TRUE(Radio(FOptionB)->isChecked());
        // What is saved is what is shown.
        TDocINI saved;
        FPage->TSettingsContainer::SaveSettings(saved);
        // The saved texts are the keys of the shown options, "two" and "b".
        EXPECT_EQ(saved.ReadString("all", "k14", ""), "two");
        EXPECT_EQ(saved.ReadString("all", "second_group", ""), "b");
    }
}

TEST_F(PageAsItsUserSeesIt, ListItemDialogSpeaksThePagesLanguage)
{
    for (const int32_t language : {0, kGerman, kArabic}) {
        SCOPED_TRACE(language);
        Build(language, 360);
        // Row button 1 of the kind-32 item opens the list item dialog.
        QTest::mouseClick(RowButton(FPage->ControlOf(At(32)), 1), Qt::LeftButton);
        QDialog* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                form = d;
        ASSERT_NE(form, nullptr);
        // Title, buttons and options label come from the current language's table.
        EXPECT_EQ(form->windowTitle().toStdString(), LanguageStrings[444]);
        EXPECT_EQ(form->findChild<QPushButton*>("bt_cancel")->text().toStdString(), LanguageStrings[157]);
        EXPECT_EQ(form->findChild<QPushButton*>("bt_ok")->text().toStdString(), LanguageStrings[149]);
        EXPECT_EQ(form->findChild<QLabel*>("la_options")->text().toStdString(), LanguageStrings[19]);
        EXPECT_EQ(form->layoutDirection(), language == kArabic ? Qt::RightToLeft : Qt::LeftToRight);
        form->close();
        // The dialog is closed and deleted before the next language's build.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PageAsItsUserSeesIt, RightToLeftMirrorsTheGeometry)
{
    Build(kArabic, 360);
    const int indent = FPage->Indent();
    QWidget* content = FPage->TabWidgetsOf(0).ContentPanel;
    // Controls start at the right edge, the indent on the right.
    for (const int32_t kind : {6, 9, 12, 16, 19}) {
        SCOPED_TRACE(kind);
        QWidget* w = FPage->ControlOf(At(kind));
        ASSERT_EQ(w->parentWidget(), content);
        // In right to left each control's right edge lies the page's indent in from the content's
        // right edge.
        EXPECT_EQ(content->width() - (w->x() + w->width()), indent);
    }
    auto inkAtTheRight = [](QWidget* AWidget, const QRect& AArea, QRgb ABackground) {
        const QImage image = AWidget->grab(AArea).toImage();
        const auto [first, last] = InkColumns(image, ABackground);
        EXPECT_GE(first, 0) << "nothing drawn";
        // The last ink column lies within 12 pixels of the right edge and the first beyond a third
        // of the width.
        EXPECT_GT(last, image.width() - 12) << "the text ends at the right edge";
        EXPECT_GT(first, image.width() / 3) << "and does not start at the left";
    };
    {
        SCOPED_TRACE("two-part label");
        QWidget* label = FPage->CaptionControlOf(At(8));
        // Filling the background gives the grabbed picture's empty pixels the palette's window
        // colour, which InkColumns treats as background.
        label->setAutoFillBackground(true);
        inkAtTheRight(label, label->rect(), label->palette().color(QPalette::Window).rgb());
    }
    {
        SCOPED_TRACE("column label");
        QWidget* label = FPage->ControlOf(At(2));
        label->setAutoFillBackground(true);
        inkAtTheRight(label, label->rect(), label->palette().color(QPalette::Window).rgb());
    }
    {
        SCOPED_TRACE("list box");
        auto* box = qobject_cast<TVirtualListBox*>(FPage->ControlOf(At(33)));
        QWidget* viewport = box->viewport();
        // Only the list box's first row is grabbed, against the base colour.
        const QRect row(0, 0, viewport->width(), box->RowHeight());
        inkAtTheRight(viewport, row, viewport->palette().color(QPalette::Base).rgb());
    }
    // Back to left to right, as a language switch does: the indent goes back to the left.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // processEvents lets the layout follow the direction change before x is read.
    QApplication::processEvents();
    EXPECT_EQ(FPage->ControlOf(At(6))->x(), indent);
}

} // namespace
