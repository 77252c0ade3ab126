/*
 * Tests the two editor windows: the memo dialog and the action list editor. The memo dialog
 * reports every text change and the Cancel or OK result to its caller by index, until the caller
 * is destroyed. The action list editor shows a list file both as text and as rows of known
 * actions, and offers the definitions that pass its filter, with fields for the chosen one. Add
 * appends a line and a row, Save writes the text and reports, and Cancel writes nothing. Long
 * lists are read and saved beside the window without long stalls of the UI thread, and closed
 * editors free their parts in steps.
 */
#include "SettingsContainerDialogsSpr.h"

#include "LanguageStrings.h"
#include "QtBridge.h"
#include "TabPanel.h"
#include "OptionsTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "UiStallMeter.h"
#include "VirtualListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

using optionstest::FlushDeletes;

// One callback from the memo dialog: the index it was opened with and the text it reported.
struct Report {
    int32_t index;
    QString text;
};

struct MemoDialog : testing::Test {
    void SetUp() override { SetLanguage(0); }
    // Closing every top-level window and then running the deferred deletes keeps editors from one
    // test out of the next.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        FlushDeletes();
    }
};

TEST_F(MemoDialog, ReportsEveryChangeAndCancelOrOK)
{
    QObject caller;
    std::vector<Report> reports;
    // Records each report in order, so the tests can check both the count and the text of each
    // one.
    const auto record = [&](QObject*, int32_t AIndex, const QString& AText) { reports.push_back({AIndex, AText}); };

    // An empty title gives the default window title "Edit".
    QPointer<TSettingsContainerMemoDialogSpr> form = ShowMemoDialog(7, QString(), "start", &caller, record);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Edit");
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->Memo()->toPlainText(), "start");
    EXPECT_TRUE(reports.empty()) << "showing the text is no change";

    form->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo(), "ab");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].index, 7);
    EXPECT_EQ(reports[0].text, "starta");
    EXPECT_EQ(reports[1].text, "startab");

    // Cancel reports the text as it was when the dialog opened, undoing the keystrokes the caller
    // already saw.
    QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].text, "start");
    // The dialog deletes itself after closing, which the QPointer shows once the deferred delete
    // has run.
    FlushDeletes();
    EXPECT_FALSE(form) << "a closed memo window is freed";

    reports.clear();
    form = ShowMemoDialog(3, "Notes", "a\nb", &caller, record);
    EXPECT_EQ(form->windowTitle(), "Notes");
    form->Memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(form->Memo(), Qt::Key_Return);
    // The string is split so that "d" does not become part of the preceding hex escape.
    QTest::keyClicks(form->Memo(), "c\xc2\xa0" "d");
    QTest::mouseClick(form->OKButton(), Qt::LeftButton);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().index, 3);
    EXPECT_EQ(reports.back().text, QString::fromUtf8("a\nb\nc\xc2\xa0" "d")) << "lines and no-break spaces kept";
}

// After the caller is destroyed, neither later keystrokes nor OK call the callback.
TEST_F(MemoDialog, NoCallOnceTheCallerIsGone)
{
    int calls = 0;
    auto caller = std::make_unique<QObject>();
    QPointer<TSettingsContainerMemoDialogSpr> form =
        ShowMemoDialog(1, QString(), "x", caller.get(), [&](QObject*, int32_t, const QString&) { ++calls; });
    QTest::keyClicks(form->Memo(), "y");
    EXPECT_EQ(calls, 1);
    caller.reset();
    QTest::keyClicks(form->Memo(), "z");
    QTest::mouseClick(form->OKButton(), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------

struct ActionListEditor : testing::Test {
    // Each test gets its own temporary folder for list files.
    tktest::TempDir dir;
    TActionListObj model;
    // The definition indexes that AddDefinition returns, kept for the checks.
    int32_t replace = 0, crop = 0, memo = 0, num = 0, only2 = 0;

    void SetUp() override
    {
        SetLanguage(0);
        // Code is what FilterMode selects by. For example, crop and memo share code 2, so filter 2
        // lists just those two. The caption id of each definition is used in the radio button
        // texts.
        replace = Define("replace", 1, 0, 1, 1, 550);
        crop = Define("crop", 2, 1, 1, 0, 551);
        memo = Define("memo", 2, 0, 2, 4, 552);
        num = Define("num", 3, 0, 3, 0, 553);
        only2 = Define("only2", 1, 0, 0, 1, 554);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        FlushDeletes();
    }

    // Builds one definition record and adds it to the model; ScopeListCount is set to the scope
    // kind's number.
    int32_t Define(const char* AName, int32_t ACode, int32_t AScopeKind, int32_t AParam1, int32_t AParam2,
                   int32_t ACaption)
    {
        TActionListDefinitionRecord definition;
        definition.Name = AName;
        definition.Code = ACode;
        definition.ScopeKind = static_cast<TActionListScopeKind>(AScopeKind);
        definition.ScopeListCount = AScopeKind;
        definition.Param1Kind = static_cast<TActionListParamKind>(AParam1);
        definition.Param2Kind = static_cast<TActionListParamKind>(AParam2);
        definition.CaptionTextId = ACaption;
        definition.Param1TextId = 23;
        return model.AddDefinition(definition);
    }

    static void ClickRow(TSettingsContainerActionListEditorSpr& AEditor, int ARow)
    {
        // The rows are on tab 0. Events are processed so the list is laid out before its row
        // rectangle is read.
        AEditor.TabPanel()->SetTabIndex(0);
        QApplication::processEvents();
        TVirtualListView* list = AEditor.ListView();
        const QRect rect = list->visualRect(list->model()->index(ARow, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    static QStringList Lines(const TSettingsContainerActionListEditorSpr& AEditor)
    {
        // A trailing line break yields an empty last element, which the expectations list.
        return AEditor.TextView()->toPlainText().split('\n');
    }
};

TEST_F(ActionListEditor, OpeningShowsKnownActionsAsRowsAndEveryLine)
{
    const std::string file = dir.file("list.txt");
    // The file mixes a line for an unknown action with CR LF breaks.
    tktest::WriteFileBytes(file, "replace a b\r\nunknown x\r\ncrop \"1-3\" \"x y\"\r\n");
    QObject caller;
    // The editor is opened with index 4, the model, the file, 0, 2, the caller and no change
    // callback.
    QPointer<TSettingsContainerActionListEditorSpr> editor =
        ShowActionListEditor(4, &model, Utf8ToQString(file), 0, 2, &caller, nullptr);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Edit Action List - " + Utf8ToQString(file));
    EXPECT_EQ(editor->TabPanel()->TabIndex(), 1) << "the text view comes first";
    // The text view shows every line, including the unknown one, with the CR LF breaks shown as
    // single breaks.
    EXPECT_EQ(Lines(*editor), QStringList({"replace a b", "unknown x", "crop \"1-3\" \"x y\"", ""}));

    const TVirtualListViewItems& items = editor->ListView()->GetItems();
    ASSERT_EQ(items.size(), 2u);
    // A row's cells are the name, the scope, the two parameters and "-cr". Only the two known
    // actions become rows.
    EXPECT_EQ(items[0].StrCells, TStrArray({"replace", "", "a", "b", "-cr"}));
    EXPECT_EQ(items[1].StrCells, TStrArray({"crop", "1-3", "x y", "", "-cr"}));

    // Selecting a row checks its definition and fills its fields.
    editor->DetailEdit(2)->setText("stale");
    ClickRow(*editor, 1);
    EXPECT_EQ(editor->CheckedDefinition(), crop);
    EXPECT_EQ(editor->DetailEdit(2)->text(), "x y");
    EXPECT_EQ(editor->LastSelectedID(), 1);

    // A file that does not exist opens as an empty new list, with "New Action List" in the title.
    editor->OpenFile(Utf8ToQString(dir.file("none.txt")), &model, 1);
    EXPECT_EQ(editor->windowTitle(), "New Action List - " + Utf8ToQString(dir.file("none.txt")));
    EXPECT_TRUE(editor->TextView()->toPlainText().isEmpty());
    EXPECT_EQ(editor->ListView()->GetItemCount(), 0);

    TSettingsContainerActionListEditorSpr bare;
    EXPECT_EQ(bare.windowTitle(), "Action List");
    // Without a model, and with the other value 7 as the last argument, the file opens but gives
    // no rows and no checked definition; the text still shows the file's three lines plus the
    // empty last one.
    EXPECT_TRUE(bare.OpenFile(Utf8ToQString(file), nullptr, 7));
    EXPECT_EQ(bare.windowTitle(), "Action List") << "other kinds keep the caption";
    EXPECT_EQ(bare.ListView()->GetItemCount(), 0);
    EXPECT_EQ(bare.CheckedDefinition(), -1);
    EXPECT_EQ(Lines(bare).size(), 4);
}

TEST_F(ActionListEditor, FilterModeChoosesTheDefinitionsOffered)
{
    struct Case {
        int32_t filter;
        std::vector<int32_t> listed;
    };
    // Filters 0 and -1 list every definition, 2 lists those with code 2, and 9 matches no code.
    const Case cases[] = {{0, {replace, crop, memo, num, only2}}, {-1, {replace, crop, memo, num, only2}},
                          {2, {crop, memo}}, {9, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        TSettingsContainerActionListEditorSpr editor;
        editor.FilterMode = c.filter;
        editor.OpenFile(QString(), &model, 1);
        for (int32_t d = 0; d < model.DefinitionCount(); ++d) {
            const bool listed = std::find(c.listed.begin(), c.listed.end(), d) != c.listed.end();
            // A definition the filter leaves out has no radio button at all.
            EXPECT_EQ(editor.DefinitionRadioButton(d) != nullptr, listed) << d;
        }
        // The first listed definition starts checked; with none listed nothing is checked.
        EXPECT_EQ(editor.CheckedDefinition(), c.listed.empty() ? -1 : c.listed.front());
    }
    TSettingsContainerActionListEditorSpr editor;
    editor.OpenFile(QString(), &model, 1);
    // The button text is the definition's caption text followed by its name in brackets.
    EXPECT_EQ(editor.DefinitionRadioButton(crop)->text(), Utf8ToQString(LanguageStrings[551]) + " (crop)");
}

TEST_F(ActionListEditor, DefinitionFieldsFollowTheChosenDefinition)
{
    TSettingsContainerActionListEditorSpr editor;
    editor.OpenFile(QString(), &model, 1);
    editor.show();
    struct Case {
        int32_t definition;
        bool scope1, param1, edit1, memo1, param2, edit2;
    };
    // Detail row 0 is the scope and rows 2 and 3 are the parameters. Kind 0 hides a parameter's
    // row, kind 2 shows its memo, and kind 3 shows the row with neither field.
    const Case cases[] = {
        {replace, false, true, true, false, true, true},
        {crop, true, true, true, false, false, false},
        {memo, false, true, false, true, true, true},
        {num, false, true, false, false, false, false},
        {only2, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(model.Definitions[static_cast<size_t>(c.definition)].Name);
        editor.DefinitionRadioButton(c.definition)->click();
        EXPECT_EQ(editor.CheckedDefinition(), c.definition);
        EXPECT_EQ(editor.DetailRow(0)->isVisible(), c.scope1);
        // Detail row 1 stays hidden for every one of these definitions.
        EXPECT_FALSE(editor.DetailRow(1)->isVisible());
        EXPECT_EQ(editor.DetailRow(2)->isVisible(), c.param1);
        EXPECT_EQ(editor.DetailEdit(2)->isVisible(), c.edit1);
        EXPECT_EQ(editor.DetailMemo(2)->isVisible(), c.memo1);
        EXPECT_EQ(editor.DetailRow(3)->isVisible(), c.param2);
        EXPECT_EQ(editor.DetailEdit(3)->isVisible(), c.edit2);
    }
    // The first parameter's caption comes from text id 23; the second has no text id and keeps its
    // default caption.
    EXPECT_EQ(editor.DetailCaption(2)->text(), "Edit:");
    EXPECT_EQ(editor.DetailCaption(3)->text(), "Param 2") << "no text id keeps the caption";
}

TEST_F(ActionListEditor, AddedLinesReadBackAsTheirRows)
{
    struct Case {
        const char* name;
        int32_t definition;
        const char* param1;
        const char* param2;
        const char* line;
    };
    // Each case sets both parameters, adds, and checks the line written and that the line reads
    // back to the same parameters. Blanks, a leading blank and an empty first parameter are
    // quoted. Quotes, backslashes, line breaks and tabs are escaped, and a name alone means both
    // parameters are empty.
    const Case cases[] = {
        {"blank in parameter", crop, "x y", "", "crop \"Gesamter Text\" \"x y\""},
        {"plain words", replace, "a", "b", "replace a b"},
        {"empty first parameter", replace, "", "b", "replace \"\" b"},
        {"both empty", replace, "", "", "replace"},
        {"quotes", replace, "say \"hi\"", "\"", "replace \"say \\\"hi\\\"\" \\\""},
        {"line breaks and tab", memo, "one\ntwo\tthree", "r\tx", "memo one\\ntwo\\tthree r\\tx"},
        {"backslashes", replace, "a\\b", "c\\", "replace a\\\\b c\\\\"},
        {"leading blank", replace, " lead", "x", "replace \" lead\" x"},
        {"second only", only2, "", "z z", "only2 \"z z\""},
        {"number", num, "12", "", "num 12"},
    };
    TSettingsContainerActionListEditorSpr editor;
    editor.OpenFile(QString(), &model, 1);
    editor.show();
    int32_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.DefinitionRadioButton(c.definition)->click();
        const TActionListDefinitionRecord& definition = model.Definitions[static_cast<size_t>(c.definition)];
        for (int32_t p = 0; p < 2; ++p) {
            const QString value = QString::fromUtf8(p == 0 ? c.param1 : c.param2);
            const TActionListParamKind kind = p == 0 ? definition.Param1Kind : definition.Param2Kind;
            // Memo parameters are set through the memo, the others through the single-line edit.
            if (kind == TActionListParamKind::Lines)
                editor.DetailMemo(2 + p)->setPlainText(value);
            else
                editor.DetailEdit(2 + p)->setText(value);
        }
        QTest::mouseClick(editor.AddButton(), Qt::LeftButton);
        ++rows;

        const TVirtualListViewItems& items = editor.ListView()->GetItems();
        ASSERT_EQ(editor.ListView()->GetItemCount(), rows);
        const TVirtualListViewItem& row = items.back();
        // Rows added here are numbered from 1 in the order they were added.
        EXPECT_EQ(row.ID, rows);
        ASSERT_EQ(row.StrCells.size(), 5u);
        EXPECT_EQ(row.StrCells[0], definition.Name);
        // The scope cell holds "Gesamter Text" for every added row, including those of definitions
        // without a scope.
        EXPECT_EQ(row.StrCells[1], "Gesamter Text");
        EXPECT_EQ(row.StrCells[4], "-cr");

        const QStringList lines = Lines(editor);
        ASSERT_EQ(lines.size(), rows);
        EXPECT_EQ(QStringToUtf8(lines.back()), c.line);
        // A copy of the model parses just the new line, so the check sees how the line reads back
        // and leaves the editor's model untouched.
        TActionListObj reader = model;
        ASSERT_TRUE(reader.LoadFromText(QStringToUtf8(lines.back())));
        ASSERT_EQ(reader.ActionCount(), 1);
        const TActionListActionRecord& action = reader.Actions[0];
        EXPECT_EQ(action.DefinitionIndex, c.definition);
        EXPECT_EQ(action.Param1, row.StrCells[2]);
        EXPECT_EQ(action.Param2, row.StrCells[3]);
        // Only definitions with a scope write one into the line, so the scope is compared only for
        // them.
        if (definition.ScopeKind != TActionListScopeKind::None) {
            EXPECT_EQ(action.Scope, row.StrCells[1]);
        }
    }
    EXPECT_EQ(model.ActionCount(), 0) << "adding leaves the model's actions alone";
}

// What the line form cannot carry is refused at Add with a message naming the
// character; neither the list nor the text changes. Typed as the user types.
TEST_F(ActionListEditor, AddRefusesWhatTheLineCannotCarry)
{
    TSettingsContainerActionListEditorSpr editor;
    editor.OpenFile(QString(), &model, 1);
    editor.show();
    editor.TextView()->setPlainText("kept");
    struct Case {
        int32_t definition;
        const char* param1;
        const char* param2;
        // An empty list marks a case whose values must be added; otherwise it lists the parts the
        // refusal message must contain.
        std::vector<std::string> named; // in the message; empty: added
    };
    const Case cases[] = {
        {replace, "C:\\temp", "D:\\new", {"Parameter 1", "backslash (\\)", "letter \"t\"", "tab"}},
        {replace, "a", "D:\\new", {"Parameter 2", "letter \"n\"", "line break"}},
        {replace, "C:\\dir\\", "b", {"Parameter 1", "ends in a backslash (\\)"}},
        {memo, "C:\\r", "", {"Parameter 1", "letter \"r\"", "carriage return"}},
        {replace, "C:\\dir\\", "", {}},
    };
    int32_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param1) + " / " + c.param2);
        // The click at (6, 6) lands on the button's indicator, as a user's click would.
        QTest::mouseClick(editor.DefinitionRadioButton(c.definition), Qt::LeftButton, {}, QPoint(6, 6));
        ASSERT_EQ(editor.CheckedDefinition(), c.definition);
        const TActionListDefinitionRecord& definition = model.Definitions[static_cast<size_t>(c.definition)];
        for (int32_t p = 0; p < 2; ++p) {
            const TActionListParamKind kind = p == 0 ? definition.Param1Kind : definition.Param2Kind;
            QWidget* field = kind == TActionListParamKind::Lines ? static_cast<QWidget*>(editor.DetailMemo(2 + p))
                                                                 : editor.DetailEdit(2 + p);
            if (kind == TActionListParamKind::Lines)
                editor.DetailMemo(2 + p)->clear();
            else
                editor.DetailEdit(2 + p)->clear();
            // Focus is given to the field so the keystrokes go there.
            field->setFocus();
            QTest::keyClicks(field, QString::fromUtf8(p == 0 ? c.param1 : c.param2));
        }
        const QString before = editor.TextView()->toPlainText();
        std::string message;
        if (c.named.empty()) {
            QTest::mouseClick(editor.AddButton(), Qt::LeftButton);
            ++rows;
        } else {
            tktest::DialogScript script;
            // The message box opened by the refused Add is captured and closed by the script.
            script.Then(tktest::KeepMessage(message));
            QTest::mouseClick(editor.AddButton(), Qt::LeftButton);
        }
        for (const std::string& part : c.named)
            EXPECT_NE(message.find(part), std::string::npos) << message;
        ASSERT_EQ(editor.ListView()->GetItemCount(), rows);
        if (c.named.empty()) {
            EXPECT_EQ(editor.ListView()->GetItems().back().StrCells[2], c.param1);
            // The one accepted case writes its single parameter with each backslash doubled.
            EXPECT_EQ(Lines(editor).back(), "replace C:\\\\dir\\\\");
        } else {
            // A refused Add leaves the text view exactly as it was, here starting from "kept".
            EXPECT_EQ(editor.TextView()->toPlainText(), before);
        }
    }
}

// A definition offered alone starts chosen and stays chosen when clicked
// again, so Add adds.
TEST_F(ActionListEditor, ALoneDefinitionStaysChosenUnderClicks)
{
    TSettingsContainerActionListEditorSpr editor;
    editor.FilterMode = 3; // num alone
    editor.OpenFile(QString(), &model, 1);
    editor.show();
    QRadioButton* button = editor.DefinitionRadioButton(num);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(editor.AddButton()->isEnabled());
    for (int click = 0; click < 2; ++click) {
        // Clicking the only checked button twice must not leave no definition chosen.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        EXPECT_TRUE(button->isChecked()) << click;
        EXPECT_EQ(editor.CheckedDefinition(), num);
    }
    editor.DetailEdit(2)->setText("12");
    QTest::mouseClick(editor.AddButton(), Qt::LeftButton);
    ASSERT_EQ(editor.ListView()->GetItemCount(), 1);
    // The whole text is just the added line, with no line break after it.
    EXPECT_EQ(Lines(editor), QStringList({"num 12"}));

    // Among several, a click on the chosen one keeps it too.
    TSettingsContainerActionListEditorSpr all;
    all.OpenFile(QString(), &model, 1);
    all.show();
    QRadioButton* first = all.DefinitionRadioButton(replace);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(6, first->height() / 2));
    EXPECT_EQ(all.CheckedDefinition(), replace);

    // With nothing offered, Add cannot be clicked.
    TSettingsContainerActionListEditorSpr none;
    // Filter 9 lists nothing, so nothing is checked and Add is disabled.
    none.FilterMode = 9;
    none.OpenFile(QString(), &model, 1);
    EXPECT_EQ(none.CheckedDefinition(), -1);
    EXPECT_FALSE(none.AddButton()->isEnabled());
}

TEST_F(ActionListEditor, SaveWritesTheTextViewAndReports)
{
    // The saved file is compared byte for byte with cmp, so the test requires that tool.
    ASSERT_TRUE(tktest::ToolInstalled("cmp", "diffutils"));
    const std::string file = dir.file("saved.txt");
    // The file starts with a UTF-8 byte-order mark and uses CR LF breaks.
    tktest::WriteFileBytes(file, "\xef\xbb\xbfreplace a b\r\nkept line\r\n");
    QObject caller;
    std::vector<int32_t> changes;
    QPointer<TSettingsContainerActionListEditorSpr> editor = ShowActionListEditor(
        9, &model, Utf8ToQString(file), 0, 2, &caller, [&](QObject*, int32_t AIndex) { changes.push_back(AIndex); });
    // The added line has non-ASCII text and an empty second parameter.
    editor->DefinitionRadioButton(replace)->click();
    editor->DetailEdit(2)->setText(QString::fromUtf8("\xc3\xa4\xc2\xa0x"));
    editor->DetailEdit(3)->setText("");
    QTest::mouseClick(editor->AddButton(), Qt::LeftButton);
    QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    // Save reports the editor's index once, then closes the editor.
    EXPECT_EQ(changes, std::vector<int32_t>({9}));
    FlushDeletes();
    EXPECT_FALSE(editor) << "the editor frees itself when closed";

    const std::string expected = dir.file("expected.txt");
    // The expected bytes have no byte-order mark, LF breaks and no break after the last line.
    tktest::WriteFileBytes(expected, "replace a b\nkept line\nreplace \xc3\xa4\xc2\xa0x");
    int code = -1;
    // cmp exits with 0 only when the two files are equal.
    tktest::RunCommand("cmp " + tktest::ShellQuote(file) + " " + tktest::ShellQuote(expected), &code);
    EXPECT_EQ(code, 0) << tktest::ReadFileBytes(file);
}

// A list that cannot be written (a folder stands at its name) is told with the file's name and the reason;
// the editor stays open with the user's text and reports no change. A short
// text is written at once, a long one beside the window: the same either way.
TEST_F(ActionListEditor, FailedSaveIsToldWithItsReasonAndKeepsTheEditorOpen)
{
    // A folder with the list's name means the file cannot be created there.
    const std::string folder = dir.file("folder.txt");
    std::filesystem::create_directory(folder);
    std::string longText;
    // The long text is over 256 KiB, so it is written beside the window, while the short one is
    // written at once.
    while (longText.size() < (256u << 10))
        longText += "replace a b\n";
    longText += "replace a b";
    struct Case {
        std::string File;
        std::string Reason;
    };
    for (const Case& c : {Case{folder, "Is a directory"}})
        for (const std::string& text : {std::string("replace a b"), longText}) {
            SCOPED_TRACE(c.File + " with " + std::to_string(text.size()) + " bytes");
            int calls = 0;
            QObject caller;
            QPointer<TSettingsContainerActionListEditorSpr> editor = ShowActionListEditor(
                4, &model, Utf8ToQString(c.File), 0, 1, &caller, [&](QObject*, int32_t) { ++calls; });
            ASSERT_TRUE(editor);
            editor->TextView()->setPlainText(Utf8ToQString(text));
            std::string message;
            {
                tktest::DialogScript script;
                script.Then(tktest::KeepMessage(message));
                QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
                // The refusal message may come after a background write, so the test waits up to
                // 30 seconds for it.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !message.empty(); }, 30000));
            }
            FlushDeletes();
            // After the deferred deletes have run, the editor must still exist: the failure kept
            // it open.
            ASSERT_TRUE(editor) << "the editor closed with the unsaved text";
            EXPECT_TRUE(editor->isVisible());
            EXPECT_FALSE(editor->Saving());
            // Once the save has failed, the text is editable again and Save can be retried.
            EXPECT_FALSE(editor->TextView()->isReadOnly());
            EXPECT_TRUE(editor->SaveButton()->isEnabled());
            EXPECT_EQ(QStringToUtf8(editor->TextView()->toPlainText()), text);
            EXPECT_EQ(calls, 0);
            EXPECT_NE(message.find("This file could not be created:"), std::string::npos) << message;
            EXPECT_NE(message.find(c.File), std::string::npos) << message;
            EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
            editor->close();
            FlushDeletes();
        }
    // The failed writes left the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ActionListEditor, CancelWritesNothingAndAGoneCallerIsLeftAlone)
{
    const std::string file = dir.file("kept.txt");
    tktest::WriteFileBytes(file, "replace a b\n");
    int calls = 0;
    auto caller = std::make_unique<QObject>();
    QPointer<TSettingsContainerActionListEditorSpr> editor = ShowActionListEditor(
        1, &model, Utf8ToQString(file), 0, 2, caller.get(), [&](QObject*, int32_t) { ++calls; });
    editor->TextView()->setPlainText("changed");
    // Cancel closes the editor without writing, even though the text was changed.
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_FALSE(editor);
    EXPECT_EQ(tktest::ReadFileBytes(file), "replace a b\n");

    // The caller and its model go while the editor is open: the editor keeps
    // its own definitions and works on; only the caller is not called.
    auto callerModel = std::make_unique<TActionListObj>(model);
    editor = ShowActionListEditor(1, callerModel.get(), Utf8ToQString(file), 0, 2, caller.get(),
                                  [&](QObject*, int32_t) { ++calls; });
    // The caller and its model are destroyed while the editor is open; the editor's Model() must
    // still be usable for rows and Add.
    caller.reset();
    callerModel.reset();
    ASSERT_NE(editor->Model(), nullptr);
    // Selecting row 0 fills the fields from "replace a b"; changing the first to "c" and adding
    // gives "replace c b", with the second parameter kept from the row.
    ClickRow(*editor, 0);
    editor->DetailEdit(2)->setText("c");
    QTest::mouseClick(editor->AddButton(), Qt::LeftButton);
    EXPECT_EQ(editor->ListView()->GetItemCount(), 2);
    QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    // Save writes the file but no callback is made for the destroyed caller.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tktest::ReadFileBytes(file), "replace a b\nreplace c b");
}

// Runs the event loop, waiting for events, until ADone or a minute has passed.
template <typename Done> bool RunEventsUntil(Done ADone)
{
    QElapsedTimer clock;
    clock.start();
    // Each round waits up to 20 ms for events instead of spinning.
    while (!ADone() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The condition is checked once more, so a deadline reached just as the work finishes still
    // counts as done.
    return ADone();
}

// A list of ordinary lines of about ABytes: known and unknown actions,
// quotes, escapes, non-ASCII text, CR LF breaks, and a last line without one.
std::string LongList(size_t ABytes)
{
    std::string text;
    text.reserve(ABytes + 100);
    // The line kinds cycle every four lines. For example, i = 1 gives "crop 1-2" (1 % 90 + 1), and
    // i = 3 gives the first memo line with escaped quotes and a line break.
    for (int i = 0; text.size() < ABytes; ++i) {
        switch (i % 4) {
        case 0: text += "replace \"a " + std::to_string(i) + "\" b\r\n"; break;
        case 1: text += "crop 1-" + std::to_string(i % 90 + 1) + " \"x y\"\r\n"; break;
        case 2: text += "unknown \xc3\xa4\xe2\x82\xac " + std::to_string(i) + "\r\n"; break;
        default: text += "memo \\\"q\\\" line\\n" + std::to_string(i) + "\r\n"; break;
        }
    }
    // The last line has no break after it.
    return text + "replace last";
}

// Drops a CR only when an LF follows it directly, so a lone CR or a CR at the end is kept.
std::string WithLF(const std::string& AText)
{
    std::string text;
    text.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i)
        if (AText[i] != '\r' || i + 1 == AText.size() || AText[i + 1] != '\n')
            text += AText[i];
    return text;
}

TEST_F(ActionListEditor, ALineTooLongToShowIsRefusedAfterItsReadAndTheEditorCloses)
{
    // One line longer than the editor shows: the editor says it is loading,
    // then the user is told which line, the editor closes and the file is untouched.
    const std::string wide = dir.file("wide.txt");
    // The line is the action name plus kMaxActionListEditorLine letters, which is longer than the
    // limit.
    const std::string line = "replace " + std::string(kMaxActionListEditorLine, 'x');
    tktest::WriteFileBytes(wide, "replace a b\n" + line + "\n");
    std::string message;
    tktest::DialogScript script;
    script.Then(tktest::KeepMessage(message));
    QPointer<TSettingsContainerActionListEditorSpr> editor =
        ShowActionListEditor(1, &model, Utf8ToQString(wide), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(editor);
    // The file is read beside the window, so at first the editor shows the loading label and
    // blocks Save and Add.
    EXPECT_TRUE(editor->Loading());
    EXPECT_TRUE(editor->LoadingLabel()->isVisible());
    EXPECT_FALSE(editor->SaveButton()->isEnabled());
    EXPECT_FALSE(editor->AddButton()->isEnabled());
    // The deferred deletes are sent in each round so the closed editor is freed and the QPointer
    // turns null.
    ASSERT_TRUE(RunEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull();
    }));
    EXPECT_NE(message.find("\"" + wide + "\""), std::string::npos) << message;
    // The message names the line number and the line's full length in bytes.
    EXPECT_NE(message.find("line 2 is " + std::to_string(line.size()) + " bytes"), std::string::npos) << message;
    EXPECT_EQ(tktest::ReadFileBytes(wide), "replace a b\n" + line + "\n");
    // No editor stays registered for the refused file.
    EXPECT_EQ(OpenActionListEditorOf(Utf8ToQString(wide)), nullptr);
}

// A long list is read beside the window: the host's timer keeps ticking, the
// UI thread is never busy long at a time, Save and Add wait, and what is
// shown and saved at the end is the file byte for byte (breaks as LF).
TEST_F(ActionListEditor, ALongListIsReadBesideTheWindowAndShownByteForByte)
{
    const std::string tall = dir.file("tall.txt");
    // The list is 3 MiB (3 << 20 bytes), enough that reading it takes many event-loop rounds.
    const std::string text = LongList(3u << 20);
    tktest::WriteFileBytes(tall, text);
    const auto stamp = std::filesystem::last_write_time(tall);

    int ticks = 0;
    // A 10 ms host timer has to keep ticking while the list loads, which shows the event loop kept
    // running.
    QTimer host;
    host.setInterval(10);
    QObject::connect(&host, &QTimer::timeout, [&] { ++ticks; });
    host.start();
    const tktest::TUiStallMeter stalls;
    QPointer<TSettingsContainerActionListEditorSpr> editor =
        ShowActionListEditor(1, &model, Utf8ToQString(tall), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->Loading());
    EXPECT_TRUE(editor->LoadingLabel()->isVisible());
    EXPECT_TRUE(editor->TextView()->isReadOnly());
    EXPECT_FALSE(editor->SaveButton()->isEnabled());
    EXPECT_FALSE(editor->AddButton()->isEnabled());
    // Save and Add as the buttons would call them change nothing meanwhile.
    editor->SaveClick();
    editor->AddClick();
    EXPECT_TRUE(editor);
    EXPECT_EQ(std::filesystem::last_write_time(tall), stamp);

    const int ticksAtOpen = ticks;
    ASSERT_TRUE(RunEventsUntil([&] { return !editor->Loading(); }));
    EXPECT_GT(ticks, ticksAtOpen) << "the host's timer ran while the list loaded";
    // No stretch of UI-thread work between two ticks may exceed 200 ms, scaled by CpuBound.
    EXPECT_LE(stalls.Longest(), tktest::CpuBound(200)) << "UI-thread milliseconds between two ticks";
    EXPECT_FALSE(editor->LoadingLabel()->isVisible());
    EXPECT_FALSE(editor->TextView()->isReadOnly());
    EXPECT_TRUE(editor->SaveButton()->isEnabled());
    EXPECT_TRUE(editor->AddButton()->isEnabled());

    const std::string shown = QStringToUtf8(editor->TextView()->toPlainText());
    // The shown text is compared with the file after its CR LF breaks became LF.
    const std::string expected = WithLF(text);
    EXPECT_TRUE(shown == expected) << "shown " << shown.size() << " bytes of " << expected.size();
    TActionListObj reference = model;
    reference.LoadFromText(text);
    const TVirtualListViewItems& items = editor->ListView()->GetItems();
    ASSERT_EQ(static_cast<int32_t>(items.size()), reference.ActionCount());
    // Row 1 is the i = 1 crop line. Row 2 is the i = 3 memo line, since the i = 2 unknown line
    // gives no row; its escapes read as a quote pair and a line break.
    EXPECT_EQ(items[1].StrCells, TStrArray({"crop", "1-2", "x y", "", "-cr"}));
    EXPECT_EQ(items[2].StrCells, TStrArray({"memo", "", "\"q\"", "line\n3", "-cr"}));
    std::string name;
    for (int32_t i = 0; i < reference.ActionCount(); ++i) {
        const TActionListActionRecord& action = reference.Actions[static_cast<size_t>(i)];
        reference.GetActionName(i, name);
        // The first row that differs from the reference model is reported, and the check stops
        // there.
        if (items[static_cast<size_t>(i)].StrCells != TStrArray({name, action.Scope, action.Param1, action.Param2, "-cr"})) {
            ADD_FAILURE() << "row " << i << " differs from the model's action";
            break;
        }
    }
    EXPECT_EQ(items.back().StrCells, TStrArray({"replace", "", "last", "", "-cr"}));

    // Saved beside the window: the text waits read-only, and a close waits for the write.
    QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    ASSERT_TRUE(editor);
    // A save of this size runs beside the window; until it ends the text is read-only and Save is
    // disabled.
    EXPECT_TRUE(editor->Saving());
    EXPECT_TRUE(editor->TextView()->isReadOnly());
    EXPECT_FALSE(editor->SaveButton()->isEnabled());
    editor->close();
    // Closing during the save leaves the editor open until the write is done.
    EXPECT_TRUE(editor && editor->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        FlushDeletes();
        return !editor;
    }, 30000));
    // The file now holds the shown text: LF breaks, same lines.
    EXPECT_TRUE(tktest::ReadFileBytes(tall) == expected) << "saved back line for line, with LF";
}

// The list views that closed editors left to be freed in parts.
int LeftListViews()
{
    int views = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        views += dynamic_cast<TVirtualListView*>(window) != nullptr ? 1 : 0;
    return views;
}

// A long list closed while it is still being shown, and closed once shown,
// then opened again at once while the first editors' text and rows are
// still being freed: the UI thread is never busy long at a time, the file is
// untouched, the next editor shows it whole and saves the same bytes, and in
// the end nothing the closed editors held is left.
TEST_F(ActionListEditor, ALongListClosedWhileShownOrOnceShownLeavesTheNextEditorWhole)
{
    const std::string tall = dir.file("tall.txt");
    // The file is written with LF breaks already, so saving it unchanged must reproduce the same
    // bytes.
    const std::string text = WithLF(LongList(3u << 20));
    tktest::WriteFileBytes(tall, text);
    TActionListObj reference = model;
    reference.LoadFromText(text);
    // Over 65536 rows, so freeing a closed editor's rows takes more than one step.
    ASSERT_GT(reference.ActionCount(), 65536) << "more rows than a closed editor frees at once";

    // The longest stall of the event loop's work, the test's own checks left out.
    int64_t longest = 0;
    std::optional<tktest::TUiStallMeter> stalls;
    // Takes the longest stall of the current meter; the meter is replaced at each phase so time
    // spent in the test's own checks is left out.
    const auto measured = [&] { longest = std::max(longest, stalls->Longest()); };

    // Cancel while the rows and text are being shown.
    stalls.emplace();
    QPointer<TSettingsContainerActionListEditorSpr> editor =
        ShowActionListEditor(1, &model, Utf8ToQString(tall), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(editor);
    // Stops once more than 32768 rows are shown, or loading has ended, which the next line treats
    // as a failure.
    ASSERT_TRUE(RunEventsUntil([&] { return editor->ListView()->GetItemCount() > 32768 || !editor->Loading(); }));
    ASSERT_TRUE(editor->Loading()) << "closed while it is still being shown";
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_FALSE(editor);

    // Cancel once shown whole.
    editor = ShowActionListEditor(1, &model, Utf8ToQString(tall), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return !editor->Loading(); }));
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_FALSE(editor);
    measured();
    EXPECT_EQ(tktest::ReadFileBytes(tall), text);
    // Right after the editor is gone, at least one of its list views is still waiting to be freed.
    EXPECT_GE(LeftListViews(), 1) << "the rows are freed after the editor is gone";

    // At once the next editor, while the first ones' parts are still freed.
    stalls.emplace();
    // The next editor opens while those parts are still being freed.
    editor = ShowActionListEditor(1, &model, Utf8ToQString(tall), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return !editor->Loading(); }));
    measured();
    EXPECT_TRUE(QStringToUtf8(editor->TextView()->toPlainText()) == text);
    EXPECT_EQ(editor->ListView()->GetItemCount(), reference.ActionCount());
    stalls.emplace();
    QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    ASSERT_TRUE(RunEventsUntil([&] {
        FlushDeletes();
        return !editor;
    }));
    // In the end every list view the closed editors left is freed.
    ASSERT_TRUE(RunEventsUntil([&] { return LeftListViews() == 0; })) << "what the closed editors held is freed";
    measured();
    EXPECT_TRUE(tktest::ReadFileBytes(tall) == text) << "saved unchanged, byte for byte";
    EXPECT_LE(longest, tktest::CpuBound(200)) << "UI-thread milliseconds between two ticks";
}

// Closing the editor, or opening another list in it, while a long list is
// read: the read's result reaches no editor, and the next opening is whole.
TEST_F(ActionListEditor, AReadDroppedByClosingOrReopeningReachesNoEditor)
{
    const std::string tall = dir.file("tall.txt");
    const std::string text = LongList(2u << 20);
    tktest::WriteFileBytes(tall, text);
    const std::string small = dir.file("small.txt");
    tktest::WriteFileBytes(small, "replace a b\n");

    QPointer<TSettingsContainerActionListEditorSpr> editor =
        ShowActionListEditor(1, &model, Utf8ToQString(tall), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(editor && editor->Loading());
    // Cancel while the long list is still being read.
    QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
    FlushDeletes();
    EXPECT_FALSE(editor);

    editor = ShowActionListEditor(1, &model, Utf8ToQString(tall), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(editor && editor->Loading());
    // Opening a short file in the same editor drops the running read; the short list is shown at
    // once.
    editor->OpenFile(Utf8ToQString(small), &model, 2);
    EXPECT_FALSE(editor->Loading()) << "a short list is shown at once";
    EXPECT_EQ(Lines(*editor), QStringList({"replace a b", ""}));

    // A third editor reads the long list whole; by then the dropped reads
    // have had as long, and have changed nothing.
    QPointer<TSettingsContainerActionListEditorSpr> third =
        ShowActionListEditor(1, &model, Utf8ToQString(tall), 0, 2, nullptr, nullptr);
    ASSERT_TRUE(third);
    ASSERT_TRUE(RunEventsUntil([&] { return !third->Loading(); }));
    // Twenty more event-loop rounds give a dropped read's result time to arrive and be ignored.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(Lines(*editor), QStringList({"replace a b", ""}));
    // The reopened editor still shows only the short list's one row.
    EXPECT_EQ(editor->ListView()->GetItemCount(), 1);
    EXPECT_TRUE(editor->SaveButton()->isEnabled());
    EXPECT_TRUE(QStringToUtf8(third->TextView()->toPlainText()) == WithLF(text));
    EXPECT_EQ(tktest::ReadFileBytes(tall), text);
}

} // namespace
