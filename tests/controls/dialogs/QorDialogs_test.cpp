/*
 * Tests the modal message, input and question dialogs by driving real dialogs with a script and
 * checking their answers, text and geometry. Each test queues steps on a tktest::DialogScript and
 * then calls a Show…, Ask… or MessageLines function. The tests rely on each queued step running,
 * in order, on the next dialog that call opens. Steps find controls by object name, record
 * geometry or text into locals, and close the dialog with a click, a key or close(). The test body
 * then checks the returned answer and the recorded values against sizes computed from the
 * application font's metrics.
 */
#include "MessageText.h"
#include "QorDialogs.h"
#include "ScriptedDialogs.h"

#include "QorTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Looks up a named child of any type. A missing child adds a non-fatal failure and returns null,
// so the test goes on and reports every missing control, not only the first.
template <class T> T* Child(QDialog& ADialog, const QString& AName)
{
    T* child = ADialog.findChild<T*>(AName);
    if (!child)
        ADD_FAILURE() << "no child " << AName.toStdString();
    return child;
}

// Clicks the named button with the left mouse button. When the button is missing, Child has
// already logged a failure and nothing is clicked, so the script does not crash on a null pointer.
void Click(QDialog& ADialog, const QString& AName)
{
    if (auto* button = Child<QPushButton>(ADialog, AName))
        QTest::mouseClick(button, Qt::LeftButton);
}

// Expected sizes are built from the application font's metrics. They therefore follow whatever
// font the test platform gives, not fixed pixel values.
QFontMetrics Metrics() { return QFontMetrics(QApplication::font()); }

// Pixel width of a UTF-8 string in the application font. Together with the fixed margins, it is
// the base for every expected dialog and button width below.
int Width(const std::string& AText) { return Metrics().horizontalAdvance(QString::fromStdString(AText)); }

// Geometry of what a step saw, read while the dialog is up.
struct Seen {
    // Client size of the dialog, read from QDialog::size().
    QSize client;
    QRect ok, cancel, edit;
    // Set because an absent cancel button leaves an empty rectangle, and the flag is what tells
    // the two cases apart.
    bool hasCancel = false;
    // True when minimum and maximum size are equal, which means the user cannot resize the dialog.
    bool fixed = false;
};

// Takes a snapshot by the fixed object names bt_ok, bt_cancel and e_input. It uses findChild
// directly, so a dialog without one of these controls leaves that rectangle empty instead of
// failing the test.
Seen Look(QDialog& ADialog)
{
    Seen seen;
    seen.client = ADialog.size();
    seen.fixed = ADialog.minimumSize() == ADialog.maximumSize();
    if (auto* ok = ADialog.findChild<QPushButton*>(QStringLiteral("bt_ok")))
        seen.ok = ok->geometry();
    if (auto* cancel = ADialog.findChild<QPushButton*>(QStringLiteral("bt_cancel"))) {
        seen.cancel = cancel->geometry();
        seen.hasCancel = true;
    }
    if (auto* edit = ADialog.findChild<QLineEdit*>(QStringLiteral("e_input")))
        seen.edit = edit->geometry();
    return seen;
}

// A step that records the geometry and confirms with OK.
tktest::DialogStep LookThenOK(Seen& ASeen)
{
    // The step captures ASeen by reference, so the Seen must outlive the ShowInput… call that runs
    // the step. Each caller keeps it as a local in the same test.
    return [&ASeen](QDialog& ADialog) {
        ASeen = Look(ADialog);
        Click(ADialog, QStringLiteral("bt_ok"));
    };
}

// --- message dialogs -------------------------------------------------------

TEST(QorDialogsMessage, OKDialogWidthFollowsLongestLineAndButtonFollowsCaption)
{
    // Forty wide glyphs make this the longest line of the three, so it alone decides the dialog
    // width.
    const std::string wide(40, 'W');
    Seen seen;
    QString shown;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        seen = Look(ADialog);
        shown = Child<QLabel>(ADialog, QStringLiteral("la_text"))->text();
        EXPECT_FALSE(Child<QPushButton>(ADialog, QStringLiteral("bt_ok"))->icon().isNull());
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    ShowOKDialog("Info", "short\r\n" + wide + "\r\nthird", "Fine");

    // The width is the longest line plus 50, but never below 330. If the wide line measures 400 px
    // the client is 450; if it measured 200 px the client would stay 330.
    const int clientWidth = std::max(330, Width(wide) + 50);
    const int buttonWidth = Width("Fine") + 40;
    // Three text lines, then the 14 top margin and an 8 gap before the button. With a 16 px line
    // height the button top is 48 + 22 = 70, and the client height is 70 + 27 + 14 = 111.
    const int buttonTop = 3 * Metrics().height() + 14 + 8;
    EXPECT_EQ(seen.client, QSize(clientWidth, buttonTop + 27 + 14));
    // The OK button sits 14 px from the right edge. Its width is its caption plus 40, and its
    // height is 27.
    EXPECT_EQ(seen.ok, QRect(clientWidth - 14 - buttonWidth, buttonTop, buttonWidth, 27));
    EXPECT_TRUE(seen.fixed);
    // The CR LF pairs in the given text reach the label as single LF breaks.
    EXPECT_EQ(shown, QStringLiteral("short\n") + QString::fromStdString(wide) + QStringLiteral("\nthird"));
}

TEST(QorDialogsMessage, MarkupInTextIsShownAsTyped)
{
    tktest::DialogScript script;
    script.Then([](QDialog& ADialog) {
        auto* label = Child<QLabel>(ADialog, QStringLiteral("la_text"));
        // Plain-text format makes the tags appear literally instead of being rendered as rich
        // text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    ShowOKDialog("Info", "<b>not bold</b>", "OK");
}

TEST(QorDialogsMessage, TextMessageBelowLimitIsQuotedAtLimitGoesToMemo)
{
    // 399 and 400 characters sit on either side of the limit: the first is shown quoted in a
    // label, the second in a memo.
    const std::string short399(399, 'x');
    const std::string long400(400, 'y');
    tktest::DialogScript script;
    script
        .Then([&](QDialog& ADialog) {
            EXPECT_EQ(ADialog.windowTitle(), QStringLiteral("String"));
            EXPECT_EQ(Child<QLabel>(ADialog, QStringLiteral("la_text"))->text(),
                      QStringLiteral("\"") + QString::fromStdString(short399) + QStringLiteral("\""));
            EXPECT_EQ(Child<QPushButton>(ADialog, QStringLiteral("bt_ok"))->text(), QStringLiteral("OK"));
            // Below the limit no memo is created.
            EXPECT_EQ(ADialog.findChild<QPlainTextEdit*>(), nullptr);
            Click(ADialog, QStringLiteral("bt_ok"));
        })
        .Then([&](QDialog& ADialog) {
            EXPECT_EQ(Child<QPlainTextEdit>(ADialog, QStringLiteral("m_input"))->toPlainText(),
                      QString::fromStdString(long400));
            const Seen seen = Look(ADialog);
            EXPECT_FALSE(seen.fixed);
            EXPECT_FALSE(seen.hasCancel);
            // In the memo form OK has a fixed width of 85 and no caption, only an icon, and stays
            // 14 px from the right edge.
            EXPECT_EQ(seen.ok.width(), 85);
            EXPECT_EQ(seen.ok.left(), seen.client.width() - 14 - 85);
            auto* ok = Child<QPushButton>(ADialog, QStringLiteral("bt_ok"));
            EXPECT_TRUE(ok->text().isEmpty());
            EXPECT_FALSE(ok->icon().isNull());
            Click(ADialog, QStringLiteral("bt_ok"));
        });
    // Both calls consume the script's two steps in order.
    ShowTextMessage(short399);
    ShowTextMessage(long400);
}

// --- input dialogs ---------------------------------------------------------

TEST(QorDialogsInput, EditGeometryFollowsMetrics)
{
    Seen seen;
    tktest::DialogScript script;
    script.Then(LookThenOK(seen));
    std::string result;
    ShowInputEditDialog("Name", "Your name:", "OK", "Cancel", "Ann", false, result);
    EXPECT_EQ(result, "Ann");

    // An edit dialog with short prompt and captions keeps the minimum client width of 300.
    const int clientWidth = 300;
    // Both buttons share one width: the wider caption plus 40, but at least 85. For example, with
    // "OK" at 20 px and "Cancel" at 45 px, 45 + 40 = 85 and both are 85 wide.
    const int buttonWidth = std::max(std::max(Width("OK"), Width("Cancel")) + 40, 85);
    // One prompt line, then the 14 margin and an 8 gap, places the edit. The edit spans the width
    // less 14 on each side.
    const int editTop = Metrics().height() + 14 + 8;
    EXPECT_EQ(seen.edit.topLeft(), QPoint(14, editTop));
    EXPECT_EQ(seen.edit.width(), clientWidth - 28);
    const int next = editTop + seen.edit.height() + 14;
    // OK sits left of Cancel with a 10 px gap, and Cancel sits against the 14 px right margin.
    EXPECT_EQ(seen.ok, QRect(clientWidth - 14 - 2 * buttonWidth - 10, next, buttonWidth, 27));
    EXPECT_EQ(seen.cancel, QRect(clientWidth - 14 - buttonWidth, next, buttonWidth, 27));
    // This dialog has a 12 px bottom margin, unlike the 14 px margin of the OK dialog.
    EXPECT_EQ(seen.client, QSize(clientWidth, next + 27 + 12));
    EXPECT_TRUE(seen.fixed);
}

TEST(QorDialogsInput, LongCaptionsWidenTheButtonsPastTheMinimum)
{
    const std::string caption = "Accept every change now";
    Seen seen;
    tktest::DialogScript script;
    script.Then(LookThenOK(seen));
    std::string result;
    ShowInputEditDialog("Name", "Prompt", caption, "No", "", false, result);
    // A caption wider than 45 px pushes past the 85 minimum, and the short "No" button takes the
    // same width.
    EXPECT_EQ(seen.ok.width(), Width(caption) + 40);
    EXPECT_EQ(seen.cancel.width(), Width(caption) + 40);
}

TEST(QorDialogsInput, WidePromptLineWidensTheDialog)
{
    std::string prompt = "W";
    // Grows the prompt until it measures more than 250 px. Since width plus 50 must then exceed
    // 300, the prompt, not the minimum, sets the dialog width.
    while (Width(prompt) <= 250)
        prompt += "W";
    Seen seen;
    tktest::DialogScript script;
    script.Then(LookThenOK(seen));
    std::string result;
    ShowInputEditDialog("Wide", "short\r\n" + prompt, "OK", "Cancel", "", false, result);
    EXPECT_EQ(seen.client.width(), Width(prompt) + 50);
    // Two prompt lines move the edit down by a second line height.
    EXPECT_EQ(seen.edit.top(), 2 * Metrics().height() + 22);
}

TEST(QorDialogsInput, EditAnswers)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> step;
        std::string expected;
    };
    // Every way of closing is tried on a fresh dialog. Cancel paths must overwrite the preset
    // result with kAbsentText, while OK returns the edit's text even when it is empty.
    const Case cases[] = {
        {"Esc gives the absent marker",
         [](QDialog& ADialog) {
             QTest::keyClick(Child<QLineEdit>(ADialog, QStringLiteral("e_input")), Qt::Key_Escape);
         },
         kAbsentText},
        {"cancel button gives the absent marker", [](QDialog& ADialog) { Click(ADialog, QStringLiteral("bt_cancel")); },
         kAbsentText},
        {"window close gives the absent marker", [](QDialog& ADialog) { ADialog.close(); }, kAbsentText},
        {"OK on an emptied edit gives the empty text",
         [](QDialog& ADialog) {
             Child<QLineEdit>(ADialog, QStringLiteral("e_input"))->clear();
             Click(ADialog, QStringLiteral("bt_ok"));
         },
         ""},
        {"typed text and Enter",
         [](QDialog& ADialog) {
             auto* edit = Child<QLineEdit>(ADialog, QStringLiteral("e_input"));
             edit->selectAll();
             QTest::keyClicks(edit, QStringLiteral("new"));
             // insert adds a non-ASCII character that keyClicks would not type. The result is
             // compared as a byte string, so it must come back encoded in the std::string.
             edit->insert(QStringLiteral(u"\u00e9"));
             QTest::keyClick(edit, Qt::Key_Return);
         },
         "new\xC3\xA9"},
    };
    for (const Case& c : cases) {
        tktest::DialogScript script;
        script.Then(c.step);
        // The preset value shows whether the dialog wrote the result at all.
        std::string result = "unchanged";
        ShowInputEditDialog("Edit", "Value:", "OK", "Cancel", "old", false, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(QorDialogsInput, EmptyCancelCaptionLeavesOnlyOKAtTheRightAndEscDoesNothing)
{
    Seen seen;
    bool openAfterEsc = false;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        seen = Look(ADialog);
        // Without a cancel caption, Esc must not close the dialog. The visibility read right after
        // the key press proves it.
        QTest::keyClick(&ADialog, Qt::Key_Escape);
        openAfterEsc = ADialog.isVisible();
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    std::string result;
    ShowInputEditDialog("Edit", "Value:", "OK", "", "kept", false, result);
    EXPECT_FALSE(seen.hasCancel);
    // With only OK, the shared width is OK's caption plus 40 or 85. OK then takes Cancel's usual
    // place at the right margin.
    const int buttonWidth = std::max(Width("OK") + 40, 85);
    EXPECT_EQ(seen.ok.left(), seen.client.width() - 14 - buttonWidth);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(result, "kept");
}

TEST(QorDialogsInput, PasswordShowsStars)
{
    tktest::DialogScript script;
    script.Then([](QDialog& ADialog) {
        auto* edit = Child<QLineEdit>(ADialog, QStringLiteral("e_input"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // One star per character of the six-character default.
        EXPECT_EQ(edit->displayText(), QStringLiteral("******"));
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    std::string result;
    ShowInputEditDialog("Login", "Password:", "OK", "Cancel", "secret", true, result);
    EXPECT_EQ(result, "secret");
}

TEST(QorDialogsInput, ListAndComboDialogs)
{
    const TStrArray items = {"first", "second", "a much longer third item of the list"};
    int clientWidth = 0;
    tktest::DialogScript script;
    script
        .Then([&](QDialog& ADialog) {
            auto* combo = Child<QComboBox>(ADialog, QStringLiteral("cb_input"));
            EXPECT_FALSE(combo->isEditable());
            // The default "ignored" is not among the items, so the first item is selected.
            EXPECT_EQ(combo->currentIndex(), 0);
            clientWidth = ADialog.width();
            // Choosing the long third item checks that the answer is the item text and not its
            // index.
            combo->setCurrentIndex(2);
            Click(ADialog, QStringLiteral("bt_ok"));
        })
        .Then([&](QDialog& ADialog) {
            auto* combo = Child<QComboBox>(ADialog, QStringLiteral("cb_input"));
            EXPECT_TRUE(combo->isEditable());
            combo->setEditText(QStringLiteral("typed"));
            Click(ADialog, QStringLiteral("bt_ok"));
        });
    std::string result;
    ShowInputComboDialog("Pick", "Item:", "OK", "Cancel", "ignored", items, result);
    EXPECT_EQ(result, items[2]);
    // The combo dialog widens to the widest item plus 80, with 300 as the floor.
    EXPECT_EQ(clientWidth, std::max(300, Width(items[2]) + 80));
    // The second dialog comes through the general entry with kInputKindCombo. Its combo is
    // editable, and the typed text is the answer even though it is not in the list.
    ShowInputDialog("Pick", "Item:", "OK", "Cancel", "", items, kInputKindCombo, false, {}, result);
    EXPECT_EQ(result, "typed");
}

TEST(QorDialogsInput, MemoIsSizeableAndKeepsButtonsAtTheCorner)
{
    QRect memoBefore, memoAfter, okAfter;
    QSize minimum, client;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        auto* memo = Child<QPlainTextEdit>(ADialog, QStringLiteral("m_input"));
        memoBefore = memo->geometry();
        minimum = ADialog.minimumSize();
        // Resizes by 100 by 50 to check that the memo takes all the growth and the buttons follow
        // the corner.
        ADialog.resize(ADialog.width() + 100, ADialog.height() + 50);
        // Lets the resize event and relayout run before the geometries are read.
        QApplication::processEvents();
        client = ADialog.size();
        memoAfter = memo->geometry();
        okAfter = Child<QPushButton>(ADialog, QStringLiteral("bt_ok"))->geometry();
        memo->setPlainText(QStringLiteral("line 1\nline 2"));
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    std::string result;
    ShowInputMemoDialog("Notes", "Text:", "OK", "Cancel", "old", result);
    EXPECT_EQ(result, "line 1\r\nline 2") << "the memo's lines come back with CR LF breaks";
    // The memo starts 140 px high. The expected minimum height is the memo top plus 140 plus 10,
    // and the minimum width is 300.
    const int next = memoBefore.top() + 140 + 10;
    EXPECT_EQ(memoBefore.height(), 140);
    EXPECT_EQ(minimum, QSize(300, next));
    EXPECT_EQ(memoAfter.size(), memoBefore.size() + QSize(100, 50));
    const int buttonWidth = std::max(std::max(Width("OK"), Width("Cancel")) + 40, 85);
    // After the resize OK keeps its place relative to the bottom-right corner: 12 px above the
    // bottom and one button plus a 10 gap left of Cancel.
    EXPECT_EQ(okAfter.topLeft(), QPoint(client.width() - 14 - 2 * buttonWidth - 10, client.height() - 12 - 27));
}

// Enter and Tab belong to the memo's text: Ctrl+Enter confirms, Tab leaves
// the memo and Ctrl+Tab types a tab; Esc still cancels.
TEST(QorDialogsInput, MemoIsConfirmedAndLeftByKeys)
{
    struct Case {
        const char* Name;
        std::function<void(QPlainTextEdit&)> Keys;
        std::string Result;
    };
    const Case cases[] = {
        {"Ctrl+Enter",
         [](QPlainTextEdit& AMemo) {
             // Return adds a line break, Ctrl+Tab types a tab, and the plain Tab adds nothing. The
             // memo's lines therefore come back as "a", CR LF, tab and "b".
             QTest::keyClicks(&AMemo, "a");
             QTest::keyClick(&AMemo, Qt::Key_Return);
             QTest::keyClick(&AMemo, Qt::Key_Tab, Qt::ControlModifier);
             QTest::keyClicks(&AMemo, "b");
             QTest::keyClick(&AMemo, Qt::Key_Tab);
             QTest::keyClick(&AMemo, Qt::Key_Return, Qt::ControlModifier);
         },
         "a\r\n\tb"},
        {"Ctrl+Enter on the keypad",
         [](QPlainTextEdit& AMemo) {
             QTest::keyClicks(&AMemo, "c");
             // The keypad Enter with Ctrl confirms just like Ctrl+Return.
             QTest::keyClick(&AMemo, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
         },
         "c"},
        {"Esc", [](QPlainTextEdit& AMemo) { QTest::keyClick(&AMemo, Qt::Key_Escape); }, kAbsentText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto* memo = Child<QPlainTextEdit>(ADialog, QStringLiteral("m_input"));
            ASSERT_NE(memo, nullptr);
            // tabChangesFocus is what makes a plain Tab move focus instead of typing.
            EXPECT_TRUE(memo->tabChangesFocus());
            EXPECT_FALSE(memo->isReadOnly());
            c.Keys(*memo);
        });
        std::string result = "unchanged";
        ShowInputMemoDialog("Notes", "Text:", "OK", "Cancel", "", result);
        EXPECT_EQ(result, c.Result);
    }
}

// A long message in the memo is read-only and closes with Enter or Esc.
TEST(QorDialogsMessage, LongMessageClosesByKeysAndKeepsItsText)
{
    const std::string text(400, 'y');
    // Each of the three keys must close the read-only message memo on its own fresh dialog.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto* memo = Child<QPlainTextEdit>(ADialog, QStringLiteral("m_input"));
            ASSERT_NE(memo, nullptr);
            // Typing, Ctrl+Tab and Backspace are all tried, and the text must stay exactly as
            // given.
            QTest::keyClicks(memo, "zz");
            QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_Backspace);
            EXPECT_EQ(memo->toPlainText(), QString::fromStdString(text)) << "typing edits the message";
            QTest::keyClick(memo, key);
        });
        // There are no checks after the call: the test only needs each key press to end the dialog
        // so that ShowTextMessage returns.
        ShowTextMessage(text);
    }
}

TEST(QorDialogsInput, RadioGroupsDescriptionsAndDefault)
{
    // The text before "||" names a group and the rest is the radio caption, with blanks around
    // both trimmed. "plain" has no group, and the third item repeats "Colours" with extra blanks.
    const TStrArray items = {
        "Colours || Red", "plain", " Colours  ||  Green ", "Sizes||Small", "Sizes||Large",
    };
    // Descriptions go with the groups in order. The second has two lines separated by CR LF.
    const TStrArray descriptions = {"Pick a colour", "Pick a size\r\nor not"};
    struct Labels {
        int groups = 0, descriptions = 0;
        QRect group0, group1, description0, description1, radio1, radio2, radio3;
        bool checked2 = false, checked0 = false;
        QString caption2;
    } seen;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        for (QLabel* label : ADialog.findChildren<QLabel*>()) {
            // Counts group and description labels by object-name prefix, so extra labels of either
            // kind would show up in the totals.
            seen.groups += label->objectName().startsWith(QStringLiteral("la_group"));
            seen.descriptions += label->objectName().startsWith(QStringLiteral("la_description"));
        }
        seen.group0 = Child<QLabel>(ADialog, QStringLiteral("la_group0"))->geometry();
        seen.group1 = Child<QLabel>(ADialog, QStringLiteral("la_group1"))->geometry();
        seen.description0 = Child<QLabel>(ADialog, QStringLiteral("la_description0"))->geometry();
        seen.description1 = Child<QLabel>(ADialog, QStringLiteral("la_description1"))->geometry();
        EXPECT_TRUE(Child<QLabel>(ADialog, QStringLiteral("la_group0"))->font().bold());
        // Radios are named rb plus the item index: rb0 Red, rb1 plain, rb2 Green, rb3 Small, rb4
        // Large.
        seen.radio1 = Child<QRadioButton>(ADialog, QStringLiteral("rb1"))->geometry();
        seen.radio2 = Child<QRadioButton>(ADialog, QStringLiteral("rb2"))->geometry();
        seen.radio3 = Child<QRadioButton>(ADialog, QStringLiteral("rb3"))->geometry();
        seen.checked0 = Child<QRadioButton>(ADialog, QStringLiteral("rb0"))->isChecked();
        seen.checked2 = Child<QRadioButton>(ADialog, QStringLiteral("rb2"))->isChecked();
        seen.caption2 = Child<QRadioButton>(ADialog, QStringLiteral("rb2"))->text();
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    std::string result;
    ShowInputDialog("Choose", "Choose one:", "OK", "Cancel", items[2], items, kInputKindRadio, false, descriptions,
                    result);
    // The default, blanks and all, comes back unchanged.
    EXPECT_EQ(result, items[2]);
    // The default matches the third item only with its blanks, and that radio alone starts
    // checked.
    EXPECT_TRUE(seen.checked2);
    EXPECT_FALSE(seen.checked0);
    EXPECT_EQ(seen.caption2, QStringLiteral("Green"));
    // The plain item between two "Colours" items does not repeat the group label.
    EXPECT_EQ(seen.groups, 2);
    EXPECT_EQ(seen.descriptions, 2);
    // The first group label sits below one prompt line plus the 14 margin and 8 gap.
    EXPECT_EQ(seen.group0.top(), Metrics().height() + 22);
    // QRect::bottom() is top + height − 1, so bottom() + 1 is the first row below. Here the
    // description starts 2 px under the group label.
    EXPECT_EQ(seen.description0.top(), seen.group0.bottom() + 1 + 2);
    // One description line: its height + 2, then 10; the second group follows the
    // last radio button of the first with an extra 8.
    EXPECT_EQ(seen.group1.top(), seen.radio2.bottom() + 1 + 8);
    const int lineHeight = Metrics().height();
    // Each description line takes the line height plus 2, so the two lines of the second
    // description take 2 × (h + 2).
    EXPECT_EQ(seen.description1.height(), 2 * (lineHeight + 2));
    // The radio after a description starts 10 px below the description's lines.
    EXPECT_EQ(seen.radio3.top(), seen.description1.top() + 2 * (lineHeight + 2) + 10);
    // Radios follow one another with no gap.
    EXPECT_EQ(seen.radio2.top(), seen.radio1.bottom() + 1);
}

TEST(QorDialogsInput, RadioWithoutPromptStartsAtMarginAndNoneCheckedStaysAbsent)
{
    int firstTop = -1;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        firstTop = Child<QRadioButton>(ADialog, QStringLiteral("rb0"))->y();
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    std::string result;
    // A blank prompt takes no room, and a default that matches none of the items leaves every
    // radio unchecked.
    ShowInputDialog("Choose", "  ", "OK", "Cancel", "none of them", {"a", "b"}, kInputKindRadio, false, {}, result);
    // With no prompt the first radio starts at the 14 px top margin.
    EXPECT_EQ(firstTop, 14);
    // OK with nothing checked returns kAbsentText.
    EXPECT_EQ(result, kAbsentText);
}

TEST(QorDialogsInput, RadioClickedItemIsTheAnswer)
{
    tktest::DialogScript script;
    script.Then([](QDialog& ADialog) {
        QTest::mouseClick(Child<QRadioButton>(ADialog, QStringLiteral("rb1")), Qt::LeftButton);
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    std::string result;
    // The answer is the whole item, group prefix included, not just the caption shown on the
    // radio.
    ShowInputDialog("Choose", "Which?", "OK", "Cancel", "a", {"a", "g || b"}, kInputKindRadio, false, {}, result);
    EXPECT_EQ(result, "g || b");
}

// --- questions -------------------------------------------------------------

TEST(QorDialogsQuestion, Answers)
{
    struct Case {
        const char* name;
        std::string third, check;
        bool tick;
        std::function<void(QDialog&)> press;
        int expected;
    };
    // Builds a step that clicks the button with the given name. The C string outlives the step
    // because it is a literal.
    auto click = [](const char* AName) {
        return [AName](QDialog& ADialog) { Click(ADialog, QString::fromLatin1(AName)); };
    };
    auto esc = [](QDialog& ADialog) { QTest::keyClick(&ADialog, Qt::Key_Escape); };
    auto close = [](QDialog& ADialog) { ADialog.close(); };
    // The expected return codes follow the cases. Esc answers like No unless a third button
    // exists. Closing the window gives its own code. A ticked box turns Yes and No into their own
    // codes, while the third button ignores the box. The absent marker, not an empty caption, is
    // what removes the third button.
    const Case cases[] = {
        {"yes", kAbsentText, kAbsentText, false, click("bt_yes"), 6},
        {"no", kAbsentText, kAbsentText, false, click("bt_no"), 7},
        {"Esc without third is No", kAbsentText, kAbsentText, false, esc, 7},
        {"Esc with third is the third", "Skip", kAbsentText, false, esc, 3},
        {"close", "Skip", "All", true, close, 2},
        {"yes to all", kAbsentText, "All", true, click("bt_yes"), 10},
        {"no to all", kAbsentText, "All", true, click("bt_no"), 9},
        {"yes, box unticked", kAbsentText, "All", false, click("bt_yes"), 6},
        {"third ignores the box", "Skip", "All", true, click("bt_third"), 3},
        {"empty third caption still makes a button", "", kAbsentText, false, click("bt_third"), 3},
        {"Enter is Yes", kAbsentText, kAbsentText, false,
         [](QDialog& ADialog) {
             QTest::keyClick(Child<QPushButton>(ADialog, QStringLiteral("bt_yes")), Qt::Key_Return);
         },
         6},
    };
    for (const Case& c : cases) {
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            if (c.tick)
                Child<QCheckBox>(ADialog, QStringLiteral("cb_toall"))->setChecked(true);
            // The check box exists exactly when a check caption is given. The next check does the
            // same for the third button.
            EXPECT_EQ(ADialog.findChild<QCheckBox*>() != nullptr, c.check != kAbsentText) << c.name;
            EXPECT_EQ(ADialog.findChild<QPushButton*>(QStringLiteral("bt_third")) != nullptr, c.third != kAbsentText)
                << c.name;
            c.press(ADialog);
        });
        // TButtonIcons::None is used here because these cases test only the answers.
        EXPECT_EQ(ShowQuestionDialog("Q", "Replace?", "Yes", "No", c.third, c.check, TButtonIcons::None), c.expected)
            << c.name;
    }
}

TEST(QorDialogsQuestion, GeometryWithThirdButtonAndCheckBox)
{
    QRect yes, no, third, box;
    QSize client;
    bool icons = false;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        yes = Child<QPushButton>(ADialog, QStringLiteral("bt_yes"))->geometry();
        no = Child<QPushButton>(ADialog, QStringLiteral("bt_no"))->geometry();
        third = Child<QPushButton>(ADialog, QStringLiteral("bt_third"))->geometry();
        box = Child<QCheckBox>(ADialog, QStringLiteral("cb_toall"))->geometry();
        icons = !Child<QPushButton>(ADialog, QStringLiteral("bt_third"))->icon().isNull() &&
            !Child<QPushButton>(ADialog, QStringLiteral("bt_yes"))->icon().isNull();
        client = ADialog.size();
        Click(ADialog, QStringLiteral("bt_no"));
    });
    ShowQuestionDialog("Q", "Overwrite the file?", "Yes", "No", "A measured long third caption", "For all",
                       TButtonIcons::Shown);
    // Every button holds the longest caption, the third one's too, and the
    // dialog widens to hold the buttons.
    const int b = std::max({Width("Yes"), Width("No"), Width("A measured long third caption")}) + 40;
    const int width = std::max(350, 14 + 3 * b + 20 + 14);
    // The check box sits directly under one text line.
    const int top = Metrics().height() + 22;
    EXPECT_EQ(box.top(), top);
    // The buttons follow the check box after 8 + 8 px.
    const int buttonTop = top + box.height() + 8 + 8;
    EXPECT_EQ(client, QSize(width, buttonTop + 27 + 14));
    EXPECT_EQ(yes, QRect(width - 14 - 3 * b - 20, buttonTop, b, 27));
    EXPECT_EQ(no, QRect(width - 14 - 2 * b - 10, buttonTop, b, 27));
    EXPECT_EQ(third, QRect(width - 14 - b, buttonTop, b, 27));
    EXPECT_GE(yes.left(), 14);
    EXPECT_TRUE(icons);
}

TEST(QorDialogsQuestion, LongTextIsWrappedAtEightyCharacters)
{
    std::string text;
    // Thirty "word " pieces give 150 characters, which wrap at 80 into exactly two lines.
    for (int i = 0; i < 30; ++i)
        text += "word ";
    QString shown;
    QRect yes;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        shown = Child<QLabel>(ADialog, QStringLiteral("la_text"))->text();
        yes = Child<QPushButton>(ADialog, QStringLiteral("bt_yes"))->geometry();
        Click(ADialog, QStringLiteral("bt_yes"));
    });
    EXPECT_TRUE(AskYesNo("Q", text, "Yes", "No", TButtonIcons::None));
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 80);
    // The two wrapped lines push the Yes button down by a second line height.
    EXPECT_EQ(yes.top(), 2 * Metrics().height() + 22 + 8);
}

TEST(QorDialogsQuestion, AskYesNoIsTrueOnlyForYes)
{
    tktest::DialogScript script;
    // Four dialogs in turn. Yes gives true, No and closing give false, and the fourth checks that
    // TButtonIcons::None leaves the No button without an icon.
    script.Then([](QDialog& ADialog) { Click(ADialog, QStringLiteral("bt_yes")); })
        .Then([](QDialog& ADialog) { Click(ADialog, QStringLiteral("bt_no")); })
        .Then([](QDialog& ADialog) { ADialog.close(); })
        .Then([](QDialog& ADialog) {
            EXPECT_TRUE(Child<QPushButton>(ADialog, QStringLiteral("bt_no"))->icon().isNull());
            Click(ADialog, QStringLiteral("bt_yes"));
        });
    EXPECT_TRUE(AskYesNo("Q", "Sure?", "Yes", "No", TButtonIcons::Shown));
    EXPECT_FALSE(AskYesNo("Q", "Sure?", "Yes", "No", TButtonIcons::Shown));
    EXPECT_FALSE(AskYesNo("Q", "Sure?", "Yes", "No", TButtonIcons::Shown));
    EXPECT_TRUE(AskYesNo("Q", "Sure?", "Yes", "No", TButtonIcons::None));
}

// A host whose text table is empty passes empty captions: the buttons then
// say Qt's own Yes and No, are wide enough for them, and still answer.
TEST(QorDialogsQuestion, EmptyCaptionsShowQtsStandardButtonTexts)
{
    QString yesText, noText;
    int yesWidth = 0;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        auto* yes = Child<QPushButton>(ADialog, QStringLiteral("bt_yes"));
        yesText = yes->text();
        noText = Child<QPushButton>(ADialog, QStringLiteral("bt_no"))->text();
        yesWidth = yes->width();
        Click(ADialog, QStringLiteral("bt_yes"));
    });
    script.Then([&](QDialog& ADialog) {
        // The second dialog keeps the given "Ja" caption.
        EXPECT_EQ(Child<QPushButton>(ADialog, QStringLiteral("bt_yes"))->text(), QStringLiteral("Ja"));
        Click(ADialog, QStringLiteral("bt_no"));
    });
    EXPECT_TRUE(AskYesNo("", "Delete the settings?", "", "", TButtonIcons::Shown));
    // The expected texts come from Qt's own standard Yes and No buttons, so they follow whatever
    // language Qt is running in.
    EXPECT_EQ(yesText, QDialogButtonBox(QDialogButtonBox::Yes).button(QDialogButtonBox::Yes)->text());
    EXPECT_EQ(noText, QDialogButtonBox(QDialogButtonBox::No).button(QDialogButtonBox::No)->text());
    EXPECT_FALSE(yesText.isEmpty());
    EXPECT_FALSE(noText.isEmpty());
    EXPECT_GE(yesWidth, Width(yesText.toStdString()));
    // Only a missing caption is replaced.
    EXPECT_FALSE(AskYesNo("", "Delete the settings?", "Ja", "", TButtonIcons::None));
}

TEST(QorDialogsLayout, RightToLeftMirrorsPositions)
{
    // The layout direction is application-wide, so it is set back right after the dialog and
    // before any check can stop the test.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QRect ok, cancel;
    int width = 0;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        ok = Child<QPushButton>(ADialog, QStringLiteral("bt_ok"))->geometry();
        cancel = Child<QPushButton>(ADialog, QStringLiteral("bt_cancel"))->geometry();
        width = ADialog.width();
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    std::string result;
    ShowInputEditDialog("E", "P", "OK", "Cancel", "", false, result);
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    const int b = std::max(std::max(Width("OK"), Width("Cancel")) + 40, 85);
    // In right-to-left layout, Cancel takes the left margin and OK follows it after a 10 gap,
    // mirroring the left-to-right order.
    EXPECT_EQ(cancel.left(), 14);
    EXPECT_EQ(ok.left(), 14 + b + 10);
    EXPECT_EQ(width, 300);
}

// --- every message within the screen ------------------------------------

// The lines a message draws at a width are what the text holds, broken where
// it must: at a blank, else after a "/", else between characters.
TEST(QorDialogsMessageText, LinesBreakAtBlanksThenAfterSlashesThenAnywhere)
{
    const QFontMetrics metrics = Metrics();
    // The break width equals thirty digits, narrow enough that every long case needs several
    // lines.
    const int width = metrics.horizontalAdvance(QStringLiteral("0123456789")) * 3;
    struct Case {
        const char* name;
        QString text;
        std::function<void(const QStringList&)> check;
    };
    // The path holds one blank, so a line of it may end either at a "/" or just before that blank.
    const QString path = QStringLiteral("/home/someone/.config/Vendaro Media/Tinkola/start-unsaved.xjs");
    const Case cases[] = {
        {"a path breaks between its folders", path,
         [&](const QStringList& ALines) {
             // Every line except the last must end at a folder separator or be followed by a blank
             // in the path.
             for (qsizetype i = 0; i + 1 < ALines.size(); ++i)
                 EXPECT_TRUE(ALines[i].endsWith(QLatin1Char('/')) || path.contains(ALines[i] + QLatin1Char(' ')))
                     << ALines[i].toStdString();
         }},
        {"words break at blanks", QStringLiteral("one two three four five six seven eight nine ten eleven twelve"),
         [](const QStringList& ALines) {
             for (const QString& line : ALines)
                 EXPECT_FALSE(line.startsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ')));
             EXPECT_EQ(ALines.join(QLatin1Char(' ')),
                       QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
         }},
        {"a word longer than the width is cut", QString(200, QLatin1Char('x')),
         [](const QStringList& ALines) {
             EXPECT_GT(ALines.size(), 2);
             EXPECT_EQ(ALines.join(QString()), QString(200, QLatin1Char('x')));
         }},
        {"every break counts, mixed as they come", QStringLiteral("a\nb\r\nc\rd\r\n\ne"),
         [](const QStringList& ALines) {
             // CR, LF and CR LF each count as one break. The LF after a CR LF makes an empty line.
             EXPECT_EQ(ALines, (QStringList{"a", "b", "c", "d", "", "e"}));
         }},
        {"ideographs break between them", QString(120, QChar(0x8272)),
         [](const QStringList& ALines) { EXPECT_GT(ALines.size(), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = MessageLines(c.text, metrics, width);
        // No drawn line may be wider than the break width.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        // Nothing is lost but the blanks a line broke at.
        QString all = lines.join(QString());
        // Compares with the display text after removing line breaks and blanks, because wrapping
        // drops only the blanks it breaks at.
        QString given = MessageDisplayText(c.text);
        given.remove(QLatin1Char('\n'));
        given.remove(QLatin1Char(' '));
        all.remove(QLatin1Char(' '));
        EXPECT_EQ(all, given);
        c.check(lines);
    }
}

// A message whose text mixes LF and CR LF is as tall as the lines it draws.
TEST(QorDialogsMessage, MixedLineBreaksAllCount)
{
    Seen seen;
    int labelHeight = 0;
    tktest::DialogScript script;
    script.Then([&](QDialog& ADialog) {
        seen = Look(ADialog);
        labelHeight = Child<QLabel>(ADialog, QStringLiteral("la_text"))->height();
        Click(ADialog, QStringLiteral("bt_ok"));
    });
    // Lines joined with LF, the whole joined to another line with CR LF.
    ShowOKDialog("Info",
                 "The settings were not saved.\nThe changes are kept in\n/tmp/start-unsaved.xjs\r\nand come back at "
                 "the next start.",
                 "OK");
    const int lineHeight = Metrics().height();
    // The LF and CR LF breaks give four drawn lines: three from the joined lines plus the
    // wrapped-free last one. The label is exactly four line heights tall.
    EXPECT_EQ(labelHeight, 4 * lineHeight);
    // OK starts below the four lines, the 14 margin and the 8 gap.
    EXPECT_EQ(seen.ok.top(), 4 * lineHeight + 14 + 8);
}

// What a user sees of a message: its frame within the screen, every label's
// whole text within its place (a scrolled one within its scroll area's
// content), every other control inside the client, and the text as given.
// Every door a message comes through, with texts that are too wide (a path,
// one long word, ideographs), too tall, or both.
TEST(QorDialogsMessage, EveryMessageLiesWithinTheScreenWithItsWholeText)
{
    std::string path = "/home/someone";
    for (int i = 0; i < 12; ++i)
        path += "/a-folder-of-some-length-" + std::to_string(i);
    path += "/start-unsaved.xjs";
    std::string manyLines;
    for (int i = 1; i <= 150; ++i)
        manyLines += "colors-unsaved-" + std::to_string(i) + ".txt was taken back" + (i % 2 ? "\r\n" : "\n");
    std::string ideographs;
    for (int i = 0; i < 150; ++i)
        ideographs += "\xE8\x89\xB2";
    // Every text is shown through every door. The map gives a fixed, name-ordered run, and
    // SCOPED_TRACE names the failing pair.
    const std::map<std::string, std::string> texts = {
        {"long path", "The changes are kept in\n" + path + "\r\nand come back at the next start."},
        {"one long word", std::string(400, 'W')},
        {"many lines", manyLines},
        {"ideographs", ideographs},
        {"short", "Saved."},
    };
    using TDoor = std::function<void(const std::string&)>;
    const std::map<std::string, TDoor> doors = {
        {"OK dialog", [](const std::string& AText) { ShowOKDialog("Caption", AText, "OK"); }},
        {"platform message",
         [](const std::string& AText) { ShowPlatformMessage(TMessageKind::Error, "Error", AText); }},
        {"question",
         [](const std::string& AText) {
             ShowQuestionDialog("Q", AText, "Save As", "Close without them", "Cancel", "For all", TButtonIcons::Shown,
                                TDefaultAnswer::Yes);
         }},
        {"input prompt",
         [](const std::string& AText) {
             std::string result;
             ShowInputEditDialog("Name", AText, "OK", "Cancel", "", false, result);
         }},
        {"text message", [](const std::string& AText) { ShowTextMessage(AText.substr(0, 390)); }},
    };
    // A main window shows, as in the program: its frame is the guess of the
    // frame a message will get.
    QWidget form;
    // The available geometry excludes panels and docks, so dialogs must fit inside it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    form.resize(200, 100);
    form.show();
    // SetMainForm registers the centered form. Its frame is the guess this test gives for where a
    // message frame will go.
    CenterOnScreen(form);
    SetMainForm(&form);
    for (const auto& [door, show] : doors) {
        for (const auto& [name, text] : texts) {
            SCOPED_TRACE(door + ", " + name);
            QString shown;
            tktest::DialogScript script;
            script.Then([&](QDialog& ADialog) {
                EXPECT_LE(ADialog.width(), screen.width());
                EXPECT_LE(ADialog.height(), screen.height());
                EXPECT_TRUE(screen.contains(ADialog.frameGeometry()))
                    << ADialog.frameGeometry().x() << "," << ADialog.frameGeometry().y() << " "
                    << ADialog.frameGeometry().width() << "x" << ADialog.frameGeometry().height();
                // Only direct visible children are checked against the client rectangle. Nested
                // ones, such as the label inside a scroll area, are checked through their own
                // labels below.
                for (QWidget* child : ADialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (child->isVisibleTo(&ADialog)) {
                        EXPECT_TRUE(ADialog.rect().contains(child->geometry()))
                            << child->objectName().toStdString() << " outside the client";
                    }
                for (QLabel* label : ADialog.findChildren<QLabel*>()) {
                    if (!label->isVisibleTo(&ADialog))
                        continue;
                    // A word-wrapped label needs heightForWidth at its own width to fit. Other
                    // labels need their whole size hint to fit.
                    if (label->wordWrap())
                        EXPECT_LE(label->heightForWidth(label->width()), label->height())
                            << label->objectName().toStdString() << " cut at the bottom";
                    else
                        EXPECT_TRUE(label->sizeHint().width() <= label->width() &&
                                    label->sizeHint().height() <= label->height())
                            << label->objectName().toStdString() << " cut";
                    // A TMessageText also checks its own broken lines against its contents width.
                    if (auto* message = dynamic_cast<TMessageText*>(label)) {
                        for (const QString& line : message->Lines(message->contentsRect().width()))
                            EXPECT_LE(message->fontMetrics().horizontalAdvance(line), message->contentsRect().width())
                                << line.toStdString();
                    }
                }
                if (auto* label = ADialog.findChild<QLabel*>(QStringLiteral("la_text")))
                    shown = label->text();
                // A scrolled message must hold the la_text label as the scroll area's widget.
                if (auto* area = ADialog.findChild<QScrollArea*>(QStringLiteral("sa_text"))) {
                    EXPECT_EQ(area->widget()->objectName(), QStringLiteral("la_text"));
                }
                // reject() closes every kind of dialog without depending on its buttons.
                ADialog.reject();
            });
            show(text);
            // The text message shows its text quoted and the question wraps at 80 characters, so
            // only the other doors are compared with the plain display text.
            if (door != "text message" && door != "question") {
                EXPECT_EQ(shown, MessageDisplayText(QString::fromStdString(text)));
            }
        }
    }
    // Clears the main form before the stack QWidget is destroyed, so later dialogs are not placed
    // against it.
    SetMainForm(nullptr);
}

} // namespace
