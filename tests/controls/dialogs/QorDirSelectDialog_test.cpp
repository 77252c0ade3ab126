/*
 * Tests the folder selection dialog by scripted runs. Each test registers a callback with
 * tktest::DialogScript, which the next Execute runs on the shown QDialog to inspect and drive it.
 * Execute's result then tells whether OK closed the form. Helpers find widgets by object name, and
 * the fixture builds a temporary tree of one/inner, two and three so that real paths exist. The
 * tests cover defaults by kind, which parts show for each FilterOptions value, and the two-way
 * link between the path edit and the tree. They also cover multi-select splitting, option controls
 * writing back into the dialog's fields, extension boxes, and how closing without OK still carries
 * the selection into the next run.
 */
#include "QorDirSelectDialog.h"

#include "DirTreeView.h"
#include "OptionsPanel.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

template <class T> T* Child(QDialog& ADialog, const char* AName)
{
    // qobject_cast gives nullptr when the named widget exists but is not a T, as well as when the
    // name is not found.
    return qobject_cast<T*>(tktest::FindDialogWidget(ADialog, AName));
}

QLineEdit* PathEdit(QDialog& ADialog) { return Child<QLineEdit>(ADialog, "PathEdit"); }
TDirTreeView* Tree(QDialog& ADialog) { return ADialog.findChild<TDirTreeView*>(QStringLiteral("DirTree")); }

void Click(QDialog& ADialog, const char* AName)
{
    // A name that is not found is skipped silently, so a wrong name only shows up through the
    // expectations that follow.
    if (QWidget* widget = tktest::FindDialogWidget(ADialog, AName))
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
}

// Makes the dialog the active window, so focus rules hold as for a user.
void Activate(QDialog& ADialog)
{
    QApplication::setActiveWindow(&ADialog);
    ADialog.activateWindow();
    // An ASSERT in a void helper ends only this helper, not the calling test; the failure is still
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ADialog));
}

// Selecting all and deleting first makes the edit hold exactly AText. The characters then arrive
// one key event at a time, so the dialog sees every partial text as it would from a user.
void TypeInto(QLineEdit* AEdit, const std::string& AText)
{
    AEdit->setFocus();
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Delete);
    QTest::keyClicks(AEdit, QString::fromStdString(AText));
}

class DirSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // create_directories builds "one" together with "one/inner", giving four folders in all.
        for (const char* sub : {"one/inner", "two", "three"})
            fs::create_directories(tmp.path() / sub);
    }
    std::string at(const std::string& ASub) const { return tmp.file(ASub); }
    tktest::TempDir tmp;
};

} // namespace

TEST(DirSelectDefaults, DependOnTheKindOfDialog)
{
    struct Case {
        bool fileSearch;
        const char* caption;
        TDirSelectDialogFilterOptions options;
    };
    // The file-search dialog defaults to dsfoCollapsible and the folder dialog to dsfoNone; both
    // start with subfolder search and case matching on.
    for (Case c : {Case{true, "Add Files from Folder", dsfoCollapsible}, Case{false, "Select Directory", dsfoNone}}) {
        TDirSelectDialog dialog(c.fileSearch);
        EXPECT_EQ(dialog.StrCaption, c.caption);
        EXPECT_EQ(dialog.FilterOptions, c.options);
        EXPECT_EQ(dialog.FileSearchDialog, c.fileSearch);
        EXPECT_TRUE(dialog.SearchSubDirs);
        EXPECT_TRUE(dialog.FilterNameMatchCase);
        EXPECT_FALSE(dialog.AddOnlyTextFiles || dialog.AddHiddenFiles || dialog.FilterNameIsRegEx ||
                     dialog.MultiSelect || dialog.ShowOptionOnlyTextFiles);
        EXPECT_EQ(dialog.MultiSelectSeparator, '|');
        EXPECT_TRUE(dialog.InitialDir().empty());
        EXPECT_TRUE(dialog.SelectedDirs().empty());
        // The plain dialog leaves the hint empty; only the language version fills it.
        EXPECT_EQ(dialog.StrFilterDesMultiCommaSemicolon, "");
        EXPECT_EQ(dialog.StrOnlyTextFiles, "Only Text Files");
    }
}

TEST_F(DirSelect, FormShowsCaptionsTheStartFolderAndTheRightParts)
{
    struct Case {
        bool fileSearch;
        TDirSelectDialogFilterOptions options;
        bool shortSwitch, column, optionsButton;
    };
    // For a file search, dsfoNone and dsfoCollapsible show the short subfolder switch and the
    // options button but not the column, while dsfoVisible shows the column in place of the
    // switch. A folder dialog shows none of the three even with dsfoVisible.
    for (Case c : {Case{true, dsfoNone, true, false, true}, Case{true, dsfoCollapsible, true, false, true},
                   Case{true, dsfoVisible, false, true, true}, Case{false, dsfoVisible, false, false, false}}) {
        TDirSelectDialog dialog(c.fileSearch);
        dialog.FilterOptions = c.options;
        dialog.SetInitialDir(at("one"));
        dialog.StrOk = "Fine";
        tktest::DialogScript script;
        script.Then([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), dialog.StrCaption);
            // The form opens at 400 by 550 pixels and cannot shrink below 400 by 350.
            EXPECT_EQ(d.size(), QSize(400, 550));
            EXPECT_EQ(d.minimumSize(), QSize(400, 350));
            EXPECT_EQ(Child<QPushButton>(d, "ButtonOk")->text(), "Fine");
            EXPECT_EQ(Child<QPushButton>(d, "ButtonCancel")->text(), "Cancel");
            EXPECT_EQ(Child<QPushButton>(d, "ButtonOptions")->text(), "Filter...");
            EXPECT_GE(Child<QPushButton>(d, "ButtonOk")->width(), 75);
            EXPECT_EQ(Child<QCheckBox>(d, "SubDirsOption")->text(), "Search Subfolders");
            EXPECT_EQ(PathEdit(d)->text().toStdString(), at("one"));
            EXPECT_EQ(Tree(d)->Path(), at("one"));
            // SelectedDirs already reflects the start folder while the form is open, before any
            // click.
            EXPECT_EQ(dialog.SelectedDirs(), TStrArray{at("one")});
            EXPECT_EQ(tktest::FindDialogWidget(d, "SubDirsShort")->isVisible(), c.shortSwitch);
            EXPECT_EQ(tktest::FindDialogWidget(d, "OptionsColumn")->isVisible(), c.column);
            EXPECT_EQ(tktest::FindDialogWidget(d, "ButtonOptions")->isVisible(), c.optionsButton);
            // isVisibleTo stays false because ShowOptionOnlyTextFiles is off, whatever the state
            // of the column holding it.
            EXPECT_FALSE(tktest::FindDialogWidget(d, "TextFiles")->isVisibleTo(&d));
            Click(d, "ButtonOk");
        });
        EXPECT_TRUE(dialog.Execute());
        // The form exists only during Execute; afterwards Form() is nullptr.
        EXPECT_EQ(dialog.Form(), nullptr);
    }
}

TEST_F(DirSelect, OptionsButtonOpensTheColumnEvenWithoutFilterOptions)
{
    TDirSelectDialog dialog(true);
    dialog.FilterOptions = dsfoNone;
    tktest::DialogScript script;
    script.Then([&](QDialog& d) {
        const int width = d.width();
        Click(d, "ButtonOptions");
        // Opening the column widens the form by 200 pixels and replaces both the short switch and
        // the options button.
        EXPECT_EQ(d.width(), width + 200);
        EXPECT_FALSE(tktest::FindDialogWidget(d, "SubDirsShort")->isVisible());
        EXPECT_TRUE(tktest::FindDialogWidget(d, "OptionsColumn")->isVisible());
        EXPECT_FALSE(tktest::FindDialogWidget(d, "ButtonOptions")->isVisible());
        Click(d, "ButtonCancel");
    });
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(DirSelect, TypingMovesTheTreeButKeepsTheTypedText)
{
    TDirSelectDialog dialog(false);
    dialog.SetInitialDir(at("two"));
    tktest::DialogScript script;
    script.Then([&](QDialog& d) {
        Activate(d);
        QLineEdit* edit = PathEdit(d);
        // The path edit holds the focus when the form first shows.
        ASSERT_TRUE(edit->hasFocus());
        TypeInto(edit, at("one"));
        EXPECT_EQ(Tree(d)->Path(), at("one"));
        EXPECT_EQ(edit->text().toStdString(), at("one"));
        EXPECT_EQ(dialog.SelectedDir(), at("one"));
        TypeInto(edit, at("one/inner") + "/");
        EXPECT_EQ(Tree(d)->Path(), at("one/inner"));
        EXPECT_EQ(edit->text().toStdString(), at("one/inner") + "/");
        // While the edit has the focus, SelectedDir returns the text as typed, trailing slash
        // included, while the tree holds the path without it.
        EXPECT_EQ(dialog.SelectedDir(), at("one/inner") + "/"); // as typed

        // The tree moving while the edit has the focus leaves the edit alone;
        // Enter moves the tree back to the text and does not close the form.
        Tree(d)->SetPath(at("three"));
        EXPECT_EQ(edit->text().toStdString(), at("one/inner") + "/");
        // The edit keeps the typed text, yet SelectedDir already follows the tree; Enter then
        // moves the tree back to the edit's text.
        EXPECT_EQ(dialog.SelectedDir(), at("three"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Tree(d)->Path(), at("one/inner"));
        EXPECT_EQ(dialog.SelectedDir(), at("one/inner"));

        // With the focus elsewhere, a tree selection rewrites the edit.
        Tree(d)->setFocus();
        Tree(d)->SetPath(at("two"));
        EXPECT_EQ(edit->text().toStdString(), at("two"));
        Click(d, "ButtonOk");
    });
    EXPECT_TRUE(dialog.Execute());
    // After OK, SelectedDir and the single entry of SelectedDirs are the tree's path.
    EXPECT_EQ(dialog.SelectedDir(), at("two"));
    EXPECT_EQ(dialog.SelectedDirs(), TStrArray{at("two")});
}

TEST_F(DirSelect, MultiSelectSplitsTheTypedTextAtTheSeparator)
{
    struct Case {
        std::string text;
        std::string selectedDir;
        TStrArray selectedDirs;
        TStrArray treePaths;
    };
    // The separator splits the text and drops blank pieces. Two paths select two tree nodes, "|"
    // alone selects nothing so SelectedDir is empty, and "two| |" keeps only the first path.
    const Case cases[] = {
        {at("one") + "|" + at("three"), at("one"), {at("one"), at("three")}, {at("one"), at("three")}},
        {"|", "", {}, {}},
        {at("two") + "| |", at("two"), {at("two")}, {at("two")}},
    };
    for (const Case& c : cases) {
        TDirSelectDialog dialog(false);
        dialog.MultiSelect = true;
        tktest::DialogScript script;
        script.Then([&](QDialog& d) {
            Activate(d);
            TypeInto(PathEdit(d), c.text);
            EXPECT_EQ(Tree(d)->Paths(), c.treePaths) << c.text;
            Click(d, "ButtonOk");
        });
        EXPECT_TRUE(dialog.Execute());
        // SelectedDir is the first entry of SelectedDirs, or empty when there is none.
        EXPECT_EQ(dialog.SelectedDir(), c.selectedDir) << c.text;
        EXPECT_EQ(dialog.SelectedDirs(), c.selectedDirs) << c.text;
    }

    // Selecting in the tree writes every selected folder into the edit.
    TDirSelectDialog dialog(false);
    dialog.MultiSelect = true;
    tktest::DialogScript script;
    script.Then([&](QDialog& d) {
        Tree(d)->setFocus();
        // With MultiSelect, a second SetPath adds to the selection instead of replacing it; the
        // edit lists one|two although two was picked first.
        Tree(d)->SetPath(at("two"));
        Tree(d)->SetPath(at("one"));
        EXPECT_EQ(PathEdit(d)->text().toStdString(), at("one") + "|" + at("two"));
        Click(d, "ButtonOk");
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedDirs(), (TStrArray{at("one"), at("two")}));
}

TEST_F(DirSelect, OptionControlsFollowIntoTheProperties)
{
    TDirSelectDialog dialog(true);
    dialog.ShowOptionOnlyTextFiles = true;
    tktest::DialogScript script;
    script.Then([&](QDialog& d) {
        auto* shortSwitch = Child<QCheckBox>(d, "SubDirsShort");
        auto* option = Child<QCheckBox>(d, "SubDirsOption");
        Click(d, "SubDirsShort");
        // SearchSubDirs starts true, so the first click clears it and unticks the column's option
        // too; the two check boxes mirror each other.
        EXPECT_FALSE(dialog.SearchSubDirs);
        EXPECT_FALSE(option->isChecked());
        Click(d, "ButtonOptions");
        EXPECT_TRUE(tktest::FindDialogWidget(d, "TextFiles")->isVisible());
        Click(d, "SubDirsOption");
        EXPECT_TRUE(dialog.SearchSubDirs);
        EXPECT_TRUE(shortSwitch->isChecked());

        // Each click flips a default: case matching goes from on to off, and regex, hidden files
        // and text files go from off to on.
        for (const char* name : {"MatchCase", "RegEx", "HiddenFiles", "TextFiles"})
            Click(d, name);
        QTest::keyClicks(Child<QLineEdit>(d, "NameEdit"), "abc");
        QTest::keyClicks(Child<QLineEdit>(d, "ExtensionEdit"), "txt;log");
        Click(d, "ButtonOk");
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_FALSE(dialog.FilterNameMatchCase);
    EXPECT_TRUE(dialog.FilterNameIsRegEx);
    EXPECT_TRUE(dialog.AddHiddenFiles);
    EXPECT_TRUE(dialog.AddOnlyTextFiles);
    EXPECT_EQ(dialog.FilterNameStr, "abc");
    EXPECT_EQ(dialog.FilterExtensionCurrent, "txt;log");
}

TEST_F(DirSelect, ExtensionBoxesJoinTheTickedEntriesWithCommas)
{
    TDirSelectDialog dialog(true);
    dialog.FilterOptions = dsfoVisible;
    // The general list has three entries split at the comma and the semicolon with spaces dropped,
    // so the panel gets three boxes and "doc" ticks the second one.
    dialog.FilterExtensionGeneral = "txt, doc;pdf";
    dialog.FilterExtensionCurrent = "doc";
    tktest::DialogScript script;
    script.Then([&](QDialog& d) {
        auto* panel = d.findChild<TOptionsPanel*>(QStringLiteral("ExtensionBoxes"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Columns(), 3);
        ASSERT_EQ(panel->Options().size(), 3u);
        EXPECT_TRUE(panel->Options()[1].Control->isChecked());
        // When the extension boxes are shown, no free-text extension edit is built.
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("ExtensionEdit")), nullptr);
        panel->Options()[2].Control->click();
        // Each tick rewrites FilterExtensionCurrent from the ticked boxes in panel order, joined
        // by commas: ticking pdf gives "doc,pdf", then txt on and doc off gives "txt,pdf".
        EXPECT_EQ(dialog.FilterExtensionCurrent, "doc,pdf");
        panel->Options()[0].Control->click();
        panel->Options()[1].Control->click();
        EXPECT_EQ(dialog.FilterExtensionCurrent, "txt,pdf");
        Click(d, "ButtonOk");
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FilterExtensionCurrent, "txt,pdf");
}

TEST_F(DirSelect, CancelEscAndCloseGiveFalseAndTheNextRunStartsWhereThisEnded)
{
    struct Case {
        const char* how;
        std::function<void(QDialog&)> close;
    };
    // The three ways to end the run without OK: the Cancel button, the Escape key and closing the
    // window.
    const Case cases[] = {
        {"cancel", [](QDialog& d) { Click(d, "ButtonCancel"); }},
        {"escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close", [](QDialog& d) { d.close(); }},
    };
    for (const Case& c : cases) {
        TDirSelectDialog dialog(false);
        dialog.SetInitialDir(at("one"));
        tktest::DialogScript script;
        script.Then([&](QDialog& d) {
            Tree(d)->setFocus();
            Tree(d)->SetPath(at("three"));
            c.close(d);
        });
        EXPECT_FALSE(dialog.Execute()) << c.how;
        EXPECT_EQ(dialog.SelectedDir(), at("three")) << c.how;
        // Execute reports false, yet SelectedDir and InitialDir both follow the tree to "three",
        // so the next run starts there.
        EXPECT_EQ(dialog.InitialDir(), at("three")) << c.how;

        // A second callback on the same script drives the next run of the same dialog object.
        script.Then([&](QDialog& d) {
            EXPECT_EQ(Tree(d)->Path(), at("three"));
            EXPECT_EQ(PathEdit(d)->text().toStdString(), at("three"));
            Click(d, "ButtonOk");
        });
        EXPECT_TRUE(dialog.Execute()) << c.how;
    }
}
