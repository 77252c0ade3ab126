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
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using namespace optionstest;

namespace {

constexpr int32_t kCaptionId = 700;
constexpr int32_t kDefaultId = 701;

class SettingsContainerSprTest : public testing::Test {
protected:
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        SetLanguage(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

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
    const int32_t check = captioned(12);
    const int32_t panel = captioned(4);
    const int32_t button = captioned(9);
    const int32_t label = captioned(0);
    const int32_t labelled = captioned(6);
    TSettingsContainerControl fixed = Item(tab, 12, "fixed");
    const int32_t fixedBox = page.AddItem(fixed);
    TSettingsContainerControl row = Item(tab, 32, "");
    const int32_t rowIndex = page.AddItem(row);
    page.InstallNameCallbacks();
    LanguageStrings.Set(kCaptionId, "Save & go");
    page.SetLanguage(1);
    EXPECT_EQ(page.Language, 1);
    auto control = [&](int32_t AIndex) { return page.Items[static_cast<size_t>(AIndex)].Control; };
    EXPECT_EQ(qobject_cast<TCheckBoxML*>(control(check))->Caption(), "Save && go");
    EXPECT_EQ(qobject_cast<TCheckPanel*>(control(panel))->Caption(), "Save && go");
    EXPECT_EQ(qobject_cast<TPaddingButton*>(control(button))->Caption(), "Save & go");
    EXPECT_EQ(qobject_cast<QLabel*>(control(label))->text().toStdString(), "Save & go");
    EXPECT_EQ(qobject_cast<QLabel*>(page.Items[static_cast<size_t>(labelled)].CaptionControl)->text().toStdString(),
              "Save & go:");
    EXPECT_EQ(page.Tabs[0]->Caption, "Save & go");
    // A fixed caption stays.
    EXPECT_EQ(qobject_cast<TCheckBoxML*>(control(fixedBox))->Caption(), "Caption 12");
    const char* rowCaptions[] = {"Add...", "Edit...", "Remove Selected", "Remove All"};
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_EQ(qobject_cast<TPaddingButton*>(RowButton(control(rowIndex), n))->Caption(), rowCaptions[n - 1]);
}

TEST_F(SettingsContainerSprTest, UntouchedDefaultsFollowTheLanguageTypedOnesStay)
{
    TSettingsContainerSpr page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "T", .DefaultActive = true});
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
    page.OnCustomTabValueChange = [&](QObject*, int32_t, const std::string&, int32_t, double) { ++events; };
    page.InstallNameCallbacks();
    page.show();
    auto* typedEdit = qobject_cast<QLineEdit*>(page.Items[static_cast<size_t>(typed)].Control);
    QTest::keyClick(typedEdit, 'x');
    ASSERT_EQ(events, 1);
    events = 0;
    for (const char* text : {"Erster", "Zweiter"}) {
        LanguageStrings.Set(kDefaultId, text);
        page.SetLanguage(1);
        const TSettingsContainerControl& item = page.Items[static_cast<size_t>(untouched)];
        EXPECT_EQ(item.ValueText, text);
        EXPECT_FALSE(item.ValueSet);
        EXPECT_EQ(qobject_cast<QLineEdit*>(item.Control)->text().toStdString(), text);
        EXPECT_EQ(page.Items[static_cast<size_t>(memoIndex)].ValueText, text);
    }
    EXPECT_EQ(typedEdit->text().toStdString(), "x");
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
    std::vector<std::string> reported;
    page.OnCustomTabValueChange = [&](QObject*, int32_t AID, const std::string& AText, int32_t, double) {
        EXPECT_EQ(AID, index);
        reported.push_back(AText);
    };
    page.InstallNameCallbacks();
    page.show();
    auto* pageMemo = qobject_cast<QPlainTextEdit*>(page.Items[static_cast<size_t>(index)].Control);
    page.MemoEnlargeClick(pageMemo->parentWidget());
    TSettingsContainerMemoDialogSpr* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TSettingsContainerMemoDialogSpr*>(w); d && d->isVisible())
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    // Fixed captions stand for themselves: the tab's, then the item's.
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Tab - Caption 11");
    EXPECT_EQ(dialog->Memo()->toPlainText().toStdString(), "start");
    dialog->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog->Memo(), 'x');
    EXPECT_EQ(pageMemo->toPlainText().toStdString(), "startx");
    EXPECT_EQ(page.Items[static_cast<size_t>(index)].ValueText, "startx");
    EXPECT_TRUE(page.Items[static_cast<size_t>(index)].ValueSet);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), "startx");
    dialog->close();
}

TEST_F(SettingsContainerSprTest, FolderFieldTakesTheChosenFolder)
{
    tktest::TempDir folders;
    std::filesystem::create_directories(folders.path() / "one");
    std::filesystem::create_directories(folders.path() / "two");
    TSettingsContainerSpr page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "T", .DefaultActive = true, .DefaultOpen = true});
    TSettingsContainerControl field = Item(tab, 29, "folder");
    field.DefaultText = folders.file("one");
    const int32_t index = page.AddItem(field);
    std::vector<std::string> reported;
    page.OnCustomTabValueChange = [&](QObject*, int32_t, const std::string& AText, int32_t, double) {
        reported.push_back(AText);
    };
    page.InstallNameCallbacks();
    page.show();
    auto* edit = qobject_cast<TEditWithButton*>(page.Items[static_cast<size_t>(index)].Control);
    ASSERT_NE(edit, nullptr);
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        auto* path = ADialog.findChild<QLineEdit*>("PathEdit");
        EXPECT_EQ(path->text().toStdString(), folders.file("one"));
        path->setText(QString::fromStdString(folders.file("two")));
        QTest::mouseClick(ADialog.findChild<QPushButton*>("ButtonOk"), Qt::LeftButton);
    });
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(edit->Value(), folders.file("two"));
    EXPECT_EQ(page.Items[static_cast<size_t>(index)].ValueText, folders.file("two"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], folders.file("two"));
}

// ---- action lists ----

class ActionListTest : public SettingsContainerSprTest {
protected:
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
    void Click(int32_t ANumber) { QTest::mouseClick(RowButton(List().ButtonNew->parentWidget(), ANumber), Qt::LeftButton); }
    static void TypeName(tktest::DialogScript& AScript, const std::string& AName)
    {
        AScript.Then([AName](QDialog& ADialog) {
            ADialog.findChild<QLineEdit*>("e_input")->setText(QString::fromStdString(AName));
            QTest::mouseClick(ADialog.findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
        });
    }
    static void ExpectMessage(tktest::DialogScript& AScript, const std::string& AText)
    {
        AScript.Then([AText](QDialog& ADialog) {
            EXPECT_EQ(ADialog.findChild<QLabel*>("la_text")->text().toStdString(), AText);
            QTest::mouseClick(ADialog.findChild<QPushButton*>("bt_ok"), Qt::LeftButton);
        });
    }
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
    EXPECT_TRUE(List().ButtonNew->isVisibleTo(&FPage));
    EXPECT_FALSE(List().ButtonEdit->isVisibleTo(&FPage));
    EXPECT_FALSE(List().ButtonDelete->isVisibleTo(&FPage));
    EXPECT_FALSE(List().ComboBox->isVisibleTo(&FPage));
    EXPECT_EQ(List().ButtonNew->Caption(), "New Action List...");
}

TEST_F(ActionListTest, ExistingFilesAreListedWithoutFolderAndExtension)
{
    std::filesystem::create_directories(FBase.path() / "lists");
    tktest::WriteFileBytes(FBase.file("lists/one.txt.txt"), "");
    tktest::WriteFileBytes(FBase.file("lists/other.csv"), "");
    Build();
    ASSERT_EQ(List().ComboBox->count(), 1);
    EXPECT_EQ(List().ComboBox->itemText(0).toStdString(), "one");
    EXPECT_TRUE(List().ButtonDelete->isVisibleTo(&FPage));
}

TEST_F(ActionListTest, NewEditAndDelete)
{
    Build();
    {
        tktest::DialogScript script;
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
        TypeName(script, "mine");
        ExpectMessage(script, "Eine Actionlist mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen.");
        Click(1);
    }
    EXPECT_EQ(List().ComboBox->count(), 1);

    Click(2);
    EXPECT_EQ(OpenEditors(), 2);

    Click(3); // no question
    EXPECT_FALSE(std::filesystem::exists(Folder() + "mine.txt"));
    EXPECT_EQ(List().ComboBox->count(), 0);
    EXPECT_FALSE(List().ButtonDelete->isVisibleTo(&FPage));
}

TEST_F(ActionListTest, HostileNamesCreateNothingOutsideTheFolder)
{
    Build();
    for (const std::string& name : {std::string("../x"), std::string("a/b"), std::string("/tmp/x"), std::string(".."), std::string("."), std::string("a\nb")}) {
        SCOPED_TRACE(name);
        tktest::DialogScript script;
        TypeName(script, name);
        ExpectMessage(script, "Actionliste konnte nicht erstellt werden.\n" + Folder());
        Click(1);
    }
    EXPECT_FALSE(std::filesystem::exists(FBase.path() / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(FBase.path() / "lists" / "a"));
    EXPECT_EQ(OpenEditors(), 0);
    // A cancelled or empty name does nothing.
    tktest::DialogScript script;
    TypeName(script, "");
    Click(1);
    EXPECT_EQ(List().ComboBox->count(), 0);
}

TEST_F(ActionListTest, AFolderThatCannotBeWrittenIsNamedAndTheBoxIsPickOnly)
{
    // A file where the folder should be: no user, root included, can make lists in it.
    tktest::WriteFileBytes(FBase.file("plain"), "");
    Build();
    FPage.ActionListBaseFolder = FBase.file("plain");
    EXPECT_FALSE(List().ComboBox->isEditable()) << "a typed name would name no list";
    tktest::DialogScript script;
    TypeName(script, "mine");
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
    const Case cases[] = {{"list", true}, {"my list.v2", true}, {"", false}, {".", false}, {"..", false},
                          {"../x", false}, {"a/b", false}, {"/abs", false}, {"tab\there", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path;
        EXPECT_EQ(ActionListPath("/base/lists/", c.Name, "txt", path), c.Safe);
        EXPECT_EQ(path.empty(), !c.Safe);
    }
    std::string path;
    EXPECT_FALSE(IsSafeActionListName(std::string("a\0b", 3)));
    EXPECT_FALSE(ActionListPath("/base/lists/", "x", "t/../../y", path));
}

// ---- registration ----

TEST_F(SettingsContainerSprTest, RegisteredPagesAreBuiltSavedLoadedAndRelabelled)
{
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
    controls.RegisterControl(rcSettingsContainer, first, "", "");
    controls.InstallRegisteredNameCallbacks();
    ASSERT_TRUE(first->ControlsCreated());
    first->show();
    ClickBox(first->Items[static_cast<size_t>(flag)].Control);
    TConfigSaver document;
    controls.SaveRegisteredControls(document);
    EXPECT_EQ(document.ReadString("page", "flag", ""), "1");

    TSettingsObj otherSettings;
    TSettingsObjControls otherControls{otherSettings};
    TSettingsContainerSpr second;
    declare(second);
    otherControls.RegisterControl(rcSettingsContainer, &second, "", "");
    otherControls.InstallRegisteredNameCallbacks();
    otherControls.LoadRegisteredControls(document);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(second.Items[static_cast<size_t>(flag)].Control)->isChecked());

    LanguageStrings.Set(kCaptionId, "Schalter");
    otherControls.SetLanguageOfRegisteredControls(1);
    EXPECT_EQ(second.Language, 1);
    EXPECT_EQ(qobject_cast<TCheckBoxML*>(second.Items[static_cast<size_t>(flag)].Control)->Caption(), "Schalter");
}

} // namespace
