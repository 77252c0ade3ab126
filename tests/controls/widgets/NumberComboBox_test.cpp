/*
 * Tests TNumberComboBox, which lists the numbers from ValueMin to ValueMax in steps of
 * ValueInterval. It accepts only listed values unless editing is allowed. The cases cover the
 * default 0..10 list and ranges at the ends of int32 that must not wrap. They also cover lists too
 * long to drop down, parsing of value strings, and which calls fire OnChange.
 */
#include "NumberComboBox.h"

#include "ComboBoxItems.h"
#include "QtBridge.h"
#include "TypeAndLeave.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(NumberComboBox, NewPickerOffersZeroToTen)
{
    TNumberComboBox box;
    EXPECT_FALSE(box.isEditable());
    EXPECT_EQ(box.maxVisibleItems(), 15);
    // ItemTexts returns every row text in order.
    EXPECT_EQ(ItemTexts(box), (Strings{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.GetValue(), 0);
}

// The bounds and interval in the order the options pages write them.
TEST(NumberComboBox, FillRunsFromMinimumToMaximum)
{
    const struct {
        int32_t min, max, interval;
        Strings items;
    } cases[] = {
        {5, 20, 5, {"5", "10", "15", "20"}},
        {5, 21, 5, {"5", "10", "15", "20"}},
        // A raised minimum followed by its maximum: both are taken.
        {20, 50, 10, {"20", "30", "40", "50"}},
        {30, 20, 1, {"30"}}, // minimum above maximum: only the minimum
        {1, 5, 0, {"1"}},    // no step: only the minimum, no endless fill
        {1, 5, -3, {"1"}},
        {2147483645, 2147483647, 1, {"2147483645", "2147483646", "2147483647"}},
        {2147483600, 2147483647, 40, {"2147483600", "2147483640"}},
        {-2147483647 - 1, -2147483647, 1, {"-2147483648", "-2147483647"}},
    };
    for (const auto& c : cases) {
        // The setters run as minimum, maximum, interval. A minimum of 20 is kept even while the
        // old maximum is still 10, and the list is rebuilt on each call.
        TNumberComboBox box;
        box.SetValueMin(c.min);
        box.SetValueMax(c.max);
        box.SetValueInterval(c.interval);
        EXPECT_EQ(box.GetValueMin(), c.min);
        EXPECT_EQ(box.GetValueMax(), c.max);
        // The list must stop at the maximum without wrapping. For example, 2147483640 + 40 would
        // pass the int32 limit, so 2147483640 is the last row.
        EXPECT_EQ(ItemTexts(box), c.items) << c.min << ".." << c.max << " by " << c.interval;
    }
}

TEST(NumberComboBox, HugeRangesOfferEveryNumber)
{
    const struct {
        int32_t min, max, interval;
        int count;
        int32_t pick;
    } cases[] = {
        {0, 10000000, 1, 10000001, 5000000},
        {-2147483647 - 1, 2147483647, 1 << 16, 65536, 2147418112},
        {1, 2000000000, 3, 666666667, 1999999999},
        // Qt counts rows in an int: the one range longer than that stops there.
        {-2147483647 - 1, 2147483647, 1, 2147483647, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        TNumberComboBox box;
        box.SetValueMin(c.min);
        box.SetValueMax(c.max);
        box.SetValueInterval(c.interval);
        // Example counts: the full int32 range by 65536 gives 65536 rows, the last being
        // -2147483648 + 65535 * 65536 = 2147418112. 1..2000000000 by 3 gives 666666667 rows,
        // ending at 1999999999.
        ASSERT_EQ(box.count(), c.count);
        EXPECT_EQ(box.itemText(0), QString::number(c.min));
        // The expected last value is computed in int64 so the test's own arithmetic cannot
        // overflow.
        EXPECT_EQ(box.itemText(c.count - 1), QString::number(int64_t{c.min} + int64_t{c.count - 1} * c.interval));
        box.SetValue(c.pick);
        EXPECT_EQ(box.GetValue(), c.pick);
        EXPECT_EQ(box.currentText(), QString::number(c.pick));
        EXPECT_EQ(box.findText(QString::number(c.pick)), box.currentIndex());
        // A number between two offered ones is still refused.
        if (c.interval > 1) {
            // For intervals above 1, pick + 1 is not a listed number, so SetValue keeps the old
            // value.
            box.SetValue(c.pick + 1);
            EXPECT_EQ(box.GetValue(), c.pick);
            EXPECT_EQ(box.findText(QString::number(c.pick + 1)), -1);
        }
    }
}

TEST(NumberComboBox, ListsTooLongToDropDownAreSteppedByKeys)
{
    TNumberComboBox small;
    small.SetValueMax(100);
    small.show();
    // A list of 101 rows opens its popup, but a list of 2000000001 rows below does not; the keys
    // still step through it.
    small.showPopup();
    EXPECT_TRUE(small.view()->isVisible());
    small.hidePopup();

    TNumberComboBox box;
    box.SetValueMax(2000000000);
    box.show();
    box.setFocus();
    box.SetValue(1999999998);
    box.showPopup();
    EXPECT_FALSE(box.view()->isVisible());
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.GetValue(), 1999999999);
    // Typed letters search nothing in such a list (and so cannot take long).
    QTest::keyClicks(&box, "-7");
    EXPECT_EQ(box.GetValue(), 1999999999);
}

TEST(NumberComboBox, ValueMustBeAnOfferedNumber)
{
    TNumberComboBox box;
    box.SetValueMin(5);
    box.SetValueMax(20);
    box.SetValueInterval(5);
    const struct {
        std::string text;
        int32_t value;
        const char* shown;
    } steps[] = {
        {"15", 15, "15"}, {"12", 15, "15"},  {"", 15, "15"},   {"abc", 15, "15"},
        {"$A", 10, "10"}, {"+20", 20, "20"}, {"25", 20, "20"}, {" 5", 20, "20"},
    };
    for (const auto& s : steps) {
        box.SetValueAsString(s.text);
        EXPECT_EQ(box.GetValue(), s.value) << s.text;
        // The string form always mirrors GetValue in decimal.
        EXPECT_EQ(box.GetValueAsString(), std::to_string(s.value));
        EXPECT_EQ(box.currentText(), s.shown) << s.text;
    }
    box.SetValue(12);
    EXPECT_EQ(box.GetValue(), 20);
    box.SetValue(5);
    EXPECT_EQ(box.currentText(), "5");
}

TEST(NumberComboBox, UserPickAndTypingSetTheValueAndFireChange)
{
    TNumberComboBox box;
    box.SetValueMax(3);
    int changes = 0;
    box.OnChange = [&](QObject* ASender) {
        EXPECT_EQ(ASender, &box);
        ++changes;
    };
    // None of these setters may fire OnChange, even when they change the value or rebuild the
    // list.
    box.SetValue(2);
    box.SetValueAsString("1");
    box.SetValueInterval(2);
    box.SetValueMin(1);
    EXPECT_EQ(changes, 0);

    box.show();
    box.setFocus();
    box.SetValue(1);
    // The list is now 1 and 3, so Key_Down from 1 gives 3 and fires one change.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.GetValue(), 3);
    EXPECT_EQ(changes, 1);

    // Typed numbers are taken without a range check; other texts leave the value.
    box.SetAllowEditing(true);
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(box.currentText(), "3");
    box.lineEdit()->selectAll();
    // Each keystroke fires OnChange: "9" and then "99" make changes 2 and 3. Appending "x" gives
    // text that does not parse, which still fires a change but keeps 99.
    QTest::keyClicks(box.lineEdit(), "99");
    EXPECT_EQ(box.GetValue(), 99);
    EXPECT_EQ(changes, 3);
    QTest::keyClicks(box.lineEdit(), "x");
    EXPECT_EQ(box.GetValue(), 99);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(box.count(), 2); // typing adds no item
    box.SetAllowEditing(false);
    EXPECT_FALSE(box.isEditable());
}

TEST(NumberComboBox, TypedPrefixOfANumberIsNotCompletedAfterAnySwitchToEditing)
{
    TTypingWindow<TNumberComboBox> w;
    // The list is 0, 10 and 20. Typing "1" must not complete to "10", and the value 1 is taken
    // even though no row offers it, because editing is on.
    w.box->SetValueMax(20);
    w.box->SetValueInterval(10);
    w.box->SetAllowEditing(true);
    int32_t reported = -1;
    w.box->OnChange = [&](QObject*) { reported = w.box->GetValue(); };
    w.Show();
    w.TypeAndLeave("1");
    EXPECT_EQ(w.Shown(), "1");
    EXPECT_EQ(reported, 1);
    w.box->SetAllowEditing(false);
    w.box->SetAllowEditing(true);
    w.TypeAndLeave("2");
    EXPECT_EQ(w.Shown(), "2");
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(w.box->GetValue(), 2);
}

} // namespace
