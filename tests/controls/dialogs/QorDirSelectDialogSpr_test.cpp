/*
 * Tests the language-table version of the folder dialog. With an empty table its captions equal
 * those of the plain TDirSelectDialog. With a filled table each caption comes from its own id, and
 * SetLanguage on a live dialog reads the table again. The shown form displays the table texts.
 * CaptionIds pairs each id with a member pointer, so both table tests loop over one list.
 */
#include "QorDirSelectDialogSpr.h"

#include "LanguageStrings.h"
#include "ScriptedDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Every caption with the id it comes from (445/435 by the kind of dialog).
std::vector<std::pair<int32_t, std::string TDirSelectDialog::*>> CaptionIds(bool AFileSearch)
{
    // Only the caption's id depends on AFileSearch; the other twelve pairs are the same for both
    // kinds of dialog.
    return {{AFileSearch ? 445 : 435, &TDirSelectDialog::StrCaption},
            {264, &TDirSelectDialog::StrSearchSubDirs},
            {149, &TDirSelectDialog::StrOk},
            {157, &TDirSelectDialog::StrCancel},
            {74, &TDirSelectDialog::StrFilter},
            {195, &TDirSelectDialog::StrName},
            {89, &TDirSelectDialog::StrInterpretAsRegex},
            {250, &TDirSelectDialog::StrExtension},
            {76, &TDirSelectDialog::StrFilterDesMultiCommaSemicolon},
            {19, &TDirSelectDialog::StrOptionen},
            {288, &TDirSelectDialog::StrIncludeHiddenFilesAndFolders},
            {246, &TDirSelectDialog::StrFormat},
            {86, &TDirSelectDialog::StrMatchCase}};
}

class DirSelectSpr : public ::testing::Test {
protected:
    // Tests overwrite entries of the global table, so SetLanguage(0) reloads it after each test
    // and the next test starts from the same texts.
    void TearDown() override { SetLanguage(0); }
};

} // namespace

TEST_F(DirSelectSpr, EmptyTableKeepsTheEnglishDefaults)
{
    // An empty table makes every lookup miss, so the language version must keep exactly the values
    // the plain dialog starts with.
    LanguageStrings.SetLength(0);
    for (bool fileSearch : {true, false}) {
        TDirSelectDialogSpr dialog(fileSearch);
        TDirSelectDialog plain(fileSearch);
        for (const auto& [id, field] : CaptionIds(fileSearch))
            EXPECT_EQ(dialog.*field, plain.*field) << id;
        // StrOnlyTextFiles has no id in CaptionIds, so it keeps its English default whether or not
        // the table is filled.
        EXPECT_EQ(dialog.StrOnlyTextFiles, "Only Text Files");
    }
}

TEST_F(DirSelectSpr, FilledTableGivesEveryCaption)
{
    SetLanguage(0);
    for (bool fileSearch : {true, false}) {
        // English texts first: the same as the defaults but for the hint.
        TDirSelectDialogSpr english(fileSearch);
        EXPECT_EQ(english.StrCaption, fileSearch ? "Add Files from Folder" : "Select Directory");
        EXPECT_EQ(english.StrFilterDesMultiCommaSemicolon,
                  "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)");

        for (const auto& [id, field] : CaptionIds(fileSearch))
            LanguageStrings.Set(id, "text " + std::to_string(id));
        // Filling the other kind's caption id shows that the dialog picks the caption id by its
        // own kind; reading the wrong one would give "the other caption".
        LanguageStrings.Set(fileSearch ? 435 : 445, "the other caption");
        TDirSelectDialogSpr dialog(fileSearch);
        for (const auto& [id, field] : CaptionIds(fileSearch))
            EXPECT_EQ(dialog.*field, "text " + std::to_string(id)) << id;
        EXPECT_EQ(dialog.StrOnlyTextFiles, "Only Text Files");

        // SetLanguage reads the table again.
        LanguageStrings.Set(149, "Go");
        // Calling SetLanguage on the dialog already built must pick up the changed entry 149.
        dialog.SetLanguage();
        EXPECT_EQ(dialog.StrOk, "Go");
        // Restores the English table, so the next pass's checks of the English caption and hint
        // see the stock texts.
        SetLanguage(0);
    }
}

TEST_F(DirSelectSpr, TheFormShowsTheTableTexts)
{
    SetLanguage(0);
    LanguageStrings.Set(149, "Los");
    LanguageStrings.Set(74, "Sieb");
    TDirSelectDialogSpr dialog(true);
    tktest::DialogScript script;
    script.Then([](QDialog& d) {
        EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("ButtonOk"))->text(), "Los");
        // The options button shows the id 74 text followed by "...", so "Sieb" becomes "Sieb...".
        EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("ButtonOptions"))->text(), "Sieb...");
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
    });
    // The script clicks OK, so Execute reports true.
    EXPECT_TRUE(dialog.Execute());
}
