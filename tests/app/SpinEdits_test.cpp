/*
 * Drives TSpinEdit and TFloatSpinEdit the way a user would, with QTest key clicks, focus changes
 * and stepBy, and reads back both the shown Text and the clamped Value. The fields parse decimals
 * with the current regional separator, so tests that change it call ResetRegionalSettings at their
 * end to keep later tests on the defaults. The OnChange and OnKeyDown hooks are replaced by
 * lambdas that record each call, which lets the tests count and order the events.
 */
#include "SpinEdits.h"

#include "QorRegional.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SpinEdits, DecimalTextWithTheRegionalSeparator)
{
    struct Case {
        const char* separator;
        const char* text;
        bool number;
        long double value;
    };
    // With "." as the separator, "1,5" fails because the comma is the other mark; "1e999999"
    // overflows and counts as no number, just like inf, nan and hex. With ",", "1,5e1" reads as
    // 1.5 × 10 = 15.
    const Case cases[] = {
        {".", "95.047", true, 95.047L}, {".", " -1.5 ", true, -1.5L}, {".", "+2", true, 2},
        {".", "1e2", true, 100},        {".", "5.", true, 5},         {".", ".5", true, 0.5L},
        {".", "1,5", false, 0},         {".", "", false, 0},          {".", "-", false, 0},
        {".", "1.2.3", false, 0},       {".", "inf", false, 0},       {".", "nan", false, 0},
        {".", "0x10", false, 0},        {".", "1e", false, 0},        {".", "1e999999", false, 0},
        {",", "95,047", true, 95.047L}, {",", "95.047", false, 0},    {",", "1,5e1", true, 15},
    };
    for (const Case& c : cases) {
        // The second field gets whichever mark the separator is not.
        SetRegionalSettings({c.separator, c.separator[0] == '.' ? "," : "."});
        // Starting from -7 means a success that wrote nothing would show up as a wrong value.
        long double v = -7;
        EXPECT_EQ(TryReadDecimalText(c.text, v), c.number) << c.separator << " " << c.text;
        if (c.number) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    ResetRegionalSettings();
}

TEST(SpinEdits, TypedNumbersStayAsTypedBeyondTheLimits)
{
    QWidget window;
    auto* whole = new TSpinEdit(&window);
    whole->SetLimits(0, 255);
    auto* other = new TSpinEdit(&window);
    window.show();
    std::vector<std::string> seen;
    whole->OnChange = [&](QObject* Sender) { seen.push_back(static_cast<TSpinEdit*>(Sender)->Text()); };
    whole->setFocus();
    whole->lineEdit()->selectAll();
    QTest::keyClicks(whole, "300");
    // OnChange fires on every keystroke with the text so far, and "300" goes through even though
    // the limit is 255.
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "30", "300"}));
    QTest::keyClick(whole, Qt::Key_Return);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(whole->Text(), "300");
    // The limit applies only to Value; Text keeps what was typed.
    EXPECT_EQ(whole->Value(), 255);
    // Letters are refused; a sign alone may stand while typing, and neither
    // it nor an empty field is corrected on Enter or when the focus leaves.
    for (const char* partial : {"-", ""}) {
        whole->setFocus();
        whole->lineEdit()->clear();
        // The trailing "a" checks that letters are refused, leaving only the partial text.
        QTest::keyClicks(whole->lineEdit(), QString(partial) + "a");
        EXPECT_EQ(whole->Text(), partial);
        QTest::keyClick(whole, Qt::Key_Return);
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(whole->Text(), partial);
    }
}

// The other separator is shown as typed and makes no number, in decimal and
// whole-number fields alike; the value stays the last one written.
TEST(SpinEdits, AForeignSeparatorIsRefusedNotDropped)
{
    QWidget window;
    auto* decimal = new TFloatSpinEdit(&window);
    decimal->SetLimits(0, 100);
    auto* whole = new TSpinEdit(&window);
    whole->SetLimits(0, 255);
    window.show();
    for (const char* separator : {".", ","}) {
        SetRegionalSettings({separator, separator[0] == '.' ? "," : "."});
        const char* foreign = separator[0] == '.' ? "5,5" : "5.5";
        decimal->SetValue(1);
        whole->SetValue(1);
        for (TValueSpinEdit* field : std::initializer_list<TValueSpinEdit*>{decimal, whole}) {
            field->setFocus();
            field->lineEdit()->selectAll();
            // A number written with the other separator stays in the field but is not parsed.
            QTest::keyClicks(field->lineEdit(), QString::fromLatin1(foreign));
            EXPECT_EQ(field->Text(), foreign) << separator;
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(field->Text(), foreign) << "typed text is not corrected";
        }
        // Both values are still the 1 set before typing, because the foreign text never became a
        // number.
        EXPECT_EQ(decimal->Value(), 1.0L) << separator;
        EXPECT_EQ(whole->Value(), 1) << separator;
    }
    ResetRegionalSettings();
}

TEST(SpinEdits, WrittenValuesShowTheLimitAndTheDecimals)
{
    SetRegionalSettings({",", "."});
    TFloatSpinEdit x;
    x.SetLimits(0, 95.047L);
    x.SetDecimalPlaces(3);
    // 95.05 is clamped to the upper limit 95.047 and shown with three decimals; -1 is clamped to
    // 0,000.
    x.SetValue(95.05L);
    EXPECT_EQ(x.Text(), "95,047");
    x.SetValue(-1);
    EXPECT_EQ(x.Text(), "0,000");
    x.SetValue(12.3456L);
    x.SetDecimalPlaces(1);
    EXPECT_EQ(x.Text(), "12,3");
    int changes = 0;
    x.OnChange = [&](QObject*) { ++changes; };
    x.SetIncrement(0.25L);
    // 12.3456 + 2 × 0.25 = 12.8456, which shows as 12,8 at one decimal place. 1000 steps would
    // reach about 262, so the value is clamped to 95.047 and shown as 95,0.
    x.stepBy(2);
    EXPECT_EQ(x.Text(), "12,8");
    x.stepBy(1000);
    EXPECT_EQ(x.Text(), "95,0");
    // Only the two stepBy calls fire OnChange, because the handler is attached after the earlier
    // SetValue calls and SetIncrement does not fire it.
    EXPECT_EQ(changes, 2);
    ResetRegionalSettings();

    TSpinEdit whole;
    whole.SetLimits(0, 2147483647);
    whole.SetValue(-5);
    EXPECT_EQ(whole.Text(), "0");
    whole.SetIncrement(2.5L);
    whole.stepBy(1);
    // Stepping from 0 by 2.5 shows 2 in a whole-number field, not 3.
    EXPECT_EQ(whole.Text(), "2");
}

TEST(SpinEdits, KeyDownSeesKeysFirstAndLeavesThemToTheEdit)
{
    TSpinEdit edit;
    edit.SetLimits(0, 255);
    edit.show();
    edit.SetValue(12);
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    edit.OnKeyDown = [&](QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift) {
        EXPECT_EQ(Sender, &edit);
        keys.emplace_back(AKey, AShift);
        // The edit has not handled the key yet.
        EXPECT_EQ(edit.Text(), "12");
    };
    edit.setFocus();
    edit.lineEdit()->setCursorPosition(2);
    QTest::keyClick(&edit, Qt::Key_5);
    ASSERT_EQ(keys.size(), 1u);
    // 0x35 is the code for Qt::Key_5.
    EXPECT_EQ(keys[0].first, 0x35);
    EXPECT_EQ(edit.Text(), "125");
    // Sent to the line edit itself, a key is seen once as well.
    edit.SetValue(12);
    edit.lineEdit()->setCursorPosition(2);
    // A key sent straight to the inner line edit must reach OnKeyDown exactly once, not once for
    // each widget.
    QTest::keyClick(edit.lineEdit(), Qt::Key_C, Qt::ControlModifier);
    int cKeys = 0;
    for (const auto& [key, shift] : keys) {
        // 67 is Qt::Key_C.
        if (key == 67) {
            ++cKeys;
            EXPECT_EQ(shift, Qt::ControlModifier);
        }
    }
    EXPECT_EQ(cKeys, 1);
}

TEST(SpinEdits, AFailingChangeHandlerStaysInTheField)
{
    TSpinEdit field;
    int calls = 0;
    field.OnChange = [&](QObject*) {
        ++calls;
        throw std::runtime_error("handler failed");
    };
    // An exception thrown by the handler is caught inside the field, and the new value is still
    // shown.
    EXPECT_NO_THROW(field.SetValue(7));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(field.Text(), "7");
}

TEST(SpinEdits, FieldsRefuseDrops)
{
    TFloatSpinEdit edit;
    // Both the spin box and its inner line edit must refuse drops.
    EXPECT_FALSE(edit.acceptDrops());
    EXPECT_FALSE(edit.lineEdit()->acceptDrops());
}

// The line edit fills its own background so that a new value repaints it
// alone; the field must look exactly as it does when the spin box beneath
// shows through, in every state the rows use and with every style at hand.
TEST(SpinEdits, FilledLineEditLooksTheSame)
{
    struct Case {
        const char* name;
        bool enabled;
        bool selected;
    };
    const Case cases[] = {{"enabled", true, false}, {"disabled", false, false}, {"selected", true, true}};
    for (const QString& key : QStyleFactory::keys()) {
        std::unique_ptr<QStyle> style(QStyleFactory::create(key));
        for (const Case& c : cases) {
            TFloatSpinEdit edit;
            edit.setStyle(style.get());
            edit.resize(120, 25);
            edit.SetValue(33.73L);
            edit.setEnabled(c.enabled);
            if (c.selected)
                edit.lineEdit()->selectAll();
            const QImage filled = edit.grab().toImage();
            edit.lineEdit()->setAutoFillBackground(false);
            // A second grab without autofill shows the spin box's own background, so the two
            // images match only if the fill paints the same pixels.
            const QImage shownThrough = edit.grab().toImage();
            EXPECT_EQ(filled, shownThrough) << key.toStdString() << " " << c.name;
        }
    }
}

} // namespace
