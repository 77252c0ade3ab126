/*
 * Tests a colour field with a browse button. Typed or pasted text is filtered to hex digits and
 * taken over only at six digits; it is then rewritten as #RRGGBB, with the colour as background
 * and black or white text. Code setters accept only valid hex and fire OnChange once per change,
 * the button opens a colour dialog, and sizing and focus follow the inner line edit.
 */
#include "ColorEdit.h"

#include "QtBridge.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The handler records the colour and field background at call time, so tests can tell whether the
// widget updated both before reporting.
struct ColorEditFixture : testing::Test {
    TColorEdit edit;
    QLineEdit* field = edit.Edit();
    int changes = 0;
    // TColor holds red in the low byte and blue in the high byte: the text #FF0000 reads back as
    // 0x0000FF.
    TColor colorAtChange = 0;
    QColor backgroundAtChange;

    void SetUp() override
    {
        edit.OnChange = [this](QObject* ASender) {
            EXPECT_EQ(ASender, &edit);
            ++changes;
            colorAtChange = edit.GetColorAsTColor();
            backgroundAtChange = field->palette().color(QPalette::Base);
        };
        edit.show();
        edit.SetFocus();
    }

    QColor Background() const { return field->palette().color(QPalette::Base); }
    QColor TextColour() const { return field->palette().color(QPalette::Text); }

    void TypeOverAll(const char* AText)
    {
        field->selectAll();
        QTest::keyClicks(field, AText);
    }
};

TEST_F(ColorEditFixture, NewEditShowsWhiteWithBlackText)
{
    TColorEdit fresh;
    EXPECT_EQ(fresh.Edit()->text(), "#FFFFFF");
    EXPECT_EQ(fresh.GetColorAsHexColor(), "FFFFFF");
    EXPECT_EQ(fresh.GetColorAsTColor(), 0xFFFFFFu);
    EXPECT_EQ(fresh.Edit()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(fresh.Edit()->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(fresh.Button()->text(), "...");
    EXPECT_EQ(fresh.focusPolicy(), Qt::NoFocus);
}

TEST_F(ColorEditFixture, TypedColourIsTakenOverAfterTheSixthDigit)
{
    // Five digits are not yet a colour, so the field keeps the raw lowercase text and the value
    // stays white.
    TypeOverAll("ff000");
    EXPECT_EQ(field->text(), "ff000");
    EXPECT_EQ(edit.GetColorAsTColor(), 0xFFFFFFu);
    EXPECT_EQ(changes, 0);
    QTest::keyClicks(field, "0");
    EXPECT_EQ(field->text(), "#FF0000");
    EXPECT_EQ(edit.GetColorAsTColor(), 0x0000FFu);
    EXPECT_EQ(edit.GetColorAsHexColor(), "FF0000");
    EXPECT_EQ(Background(), QColor(255, 0, 0));
    EXPECT_EQ(TextColour(), QColor(Qt::white));
    EXPECT_EQ(changes, 1);
    // The handler saw the new colours already in place.
    EXPECT_EQ(colorAtChange, 0x0000FFu);
    EXPECT_EQ(backgroundAtChange, QColor(255, 0, 0));
}

TEST_F(ColorEditFixture, IncompleteTextChangesNothing)
{
    edit.SetColorAsTColor(0x00336699);
    changes = 0;
    TypeOverAll("ff00");
    EXPECT_EQ(field->text(), "ff00");
    EXPECT_EQ(edit.GetColorAsTColor(), 0x00336699u);
    // 0x00336699 shows as the background (0x99, 0x66, 0x33), the byte order reversed.
    EXPECT_EQ(Background(), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(changes, 0);
}

TEST_F(ColorEditFixture, KeyFilterDropsOtherCharactersButKeepsEditingKeys)
{
    // The cursor at 7 sits after the full "#FFFFFF", so any accepted key would lengthen it.
    field->setCursorPosition(7);
    for (const char* key : {"#", "g", " ", "z", "-"})
        QTest::keyClicks(field, key);
    EXPECT_EQ(field->text(), "#FFFFFF");
    // A "#" that got through would have been taken over and reported.
    EXPECT_EQ(changes, 0);
    // Arrows, Delete, Home, End and Backspace still edit.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "#FFFFF");
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "#FFFF");
    // X11 gives Delete the text DEL; it is a key all the same.
    field->setCursorPosition(1);
    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
    QApplication::sendEvent(field, &deleteKey);
    EXPECT_EQ(field->text(), "#FFF");
    // Return still ends editing.
    bool returned = false;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { returned = true; });
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(returned);
    QTest::keyClick(field, Qt::Key_End);
    // "#FFFFa" has five digits and stays as typed; after Backspace, "aB" makes six, so the field
    // becomes "#FFFFAB" and AB lands in the blue byte, 0xABFFFF.
    QTest::keyClicks(field, "Fa");
    EXPECT_EQ(field->text(), "#FFFFa");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "aB");
    EXPECT_EQ(field->text(), "#FFFFAB");
    EXPECT_EQ(edit.GetColorAsTColor(), 0xABFFFFu);
    EXPECT_EQ(changes, 1);
}

TEST_F(ColorEditFixture, PastedColourWithBlanksIsTakenOver)
{
    QApplication::clipboard()->setText(" #00ff00 ");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // Surrounding blanks are trimmed and the digits uppercased.
    EXPECT_EQ(field->text(), "#00FF00");
    EXPECT_EQ(edit.GetColorAsTColor(), 0x0000FF00u);
    EXPECT_EQ(Background(), QColor(0, 255, 0));
    EXPECT_EQ(TextColour(), QColor(Qt::black));
    EXPECT_EQ(changes, 1);
}

TEST_F(ColorEditFixture, CodeWritesTakeValidColoursAndFireOncePerChange)
{
    const struct {
        std::string text;
        TColor expected;
        int changes;
    } steps[] = {
        {"xyz", 0xFFFFFF, 0},       {"#12345", 0xFFFFFF, 0},  {"", 0xFFFFFF, 0},         {"#1234567", 0xFFFFFF, 0},
        {" 00ff00\t", 0x00FF00, 1}, {"#00FF00", 0x00FF00, 1}, {"##aabbcc", 0xCCBBAA, 2},
    };
    // Steps carry over: five or seven digits, an empty text and non-hex text keep white; blanks
    // around six digits are accepted; the same colour again adds no change; and "##aabbcc" is
    // still taken, giving 0xCCBBAA.
    for (const auto& s : steps) {
        edit.SetColorAsHexColor(s.text);
        EXPECT_EQ(edit.GetColorAsTColor(), s.expected) << s.text;
        EXPECT_EQ(changes, s.changes) << s.text;
    }
    edit.SetColorAsTColor(0x000000);
    EXPECT_EQ(field->text(), "#000000");
    EXPECT_EQ(TextColour(), QColor(Qt::white));
    EXPECT_EQ(changes, 3);
    // The same colour again rewrites the field but changes no text.
    field->setText("12");
    changes = 0;
    edit.SetColorAsTColor(0x000000);
    EXPECT_EQ(field->text(), "#000000");
    EXPECT_EQ(changes, 1);
    edit.SetColorAsTColor(0x000000);
    EXPECT_EQ(changes, 1);
}

TEST_F(ColorEditFixture, DialogOkSetsTheColourAndCancelChangesNothing)
{
    edit.SetColorAsTColor(0x00204080);
    changes = 0;
    QColor presetColour;
    {
        // The scripted step receives the dialog that the button click in the same block opens.
        tktest::DialogScript script;
        script.Then([&](QDialog& ADialog) {
            auto& dialog = dynamic_cast<QColorDialog&>(ADialog);
            presetColour = dialog.currentColor();
            dialog.setCurrentColor(QColor(10, 20, 30));
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        QTest::mouseClick(edit.Button(), Qt::LeftButton);
    }
    // The dialog opens preset to the current colour, 0x00204080 as RGB (0x80, 0x40, 0x20).
    EXPECT_EQ(presetColour, QColor(0x80, 0x40, 0x20));
    EXPECT_EQ(edit.GetColorAsTColor(), 0x00204080u);
    EXPECT_EQ(changes, 0);
    {
        tktest::DialogScript script;
        script.Then([](QDialog& ADialog) {
            auto& dialog = dynamic_cast<QColorDialog&>(ADialog);
            dialog.setCurrentColor(QColor(10, 20, 30));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(edit.Button(), Qt::LeftButton);
    }
    // RGB (10, 20, 30) is stored as 0x1E140A and written as #0A141E.
    EXPECT_EQ(edit.GetColorAsTColor(), 0x001E140Au);
    EXPECT_EQ(field->text(), "#0A141E");
    EXPECT_EQ(changes, 1);
}

TEST_F(ColorEditFixture, AutoSizeFollowsTheEditHeightOnly)
{
    EXPECT_TRUE(edit.GetAutoSize());
    // With AutoSize on, the width hint is 0 so the layout sets the width, while the height hint
    // covers the line edit and the vertical policy is fixed.
    EXPECT_EQ(edit.sizeHint().width(), 0);
    EXPECT_GE(edit.sizeHint().height(), field->sizeHint().height());
    EXPECT_EQ(edit.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    edit.SetAutoSize(false);
    EXPECT_GT(edit.sizeHint().width(), 0);
}

TEST_F(ColorEditFixture, FocusBelongsToTheEdit)
{
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    // The widget itself has NoFocus, so SetFocus passes focus to the line edit and Focused reports
    // on it.
    edit.SetFocus();
    EXPECT_TRUE(edit.Focused());
    EXPECT_TRUE(field->hasFocus());
}

} // namespace
