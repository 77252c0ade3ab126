/*
 * Tests a date-time edit whose display format, input mask and shown text follow a QLocale. The
 * value is a TDateTime, where one day is 1.0 and the time is a fraction of it. The tests cover the
 * format steps, the fourteen-digit YYYYMMDDHHIISS stamp and how bad stamps are refused. A fixture,
 * focused in an active window, logs which events typing, Enter and the setters fire.
 */
#include "DateTimeEdit.h"

#include "QtBridge.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// 5 March 2024, 17:08:09.
TDateTime KnownValue()
{
    // If an encode fails, the test is marked as failed but the function still returns the sum.
    TDateTime date = 0, time = 0;
    EXPECT_TRUE(TryEncodeDate(2024, 3, 5, date));
    EXPECT_TRUE(TryEncodeTime(17, 8, 9, 0, time));
    return date + time;
}

TEST(DateTimeEdit, DisplayFormatAndMaskFollowTheLocale)
{
    // For each locale: the display format, the mask with every digit field written as 9, and the
    // text expected for KnownValue.
    const struct {
        const char* locale;
        std::string format, mask, shown;
    } cases[] = {
        {"de_DE", "dd.mm.yyyy hh:nn:ss", "99.99.9999 99:99:99", "05.03.2024 17:08:09"},
        // AM/PM and the time zone go with their blanks; the hour is 24-hour.
        {"en_US", "mm/dd/yyyy hh:nn:ss", "99/99/9999 99:99:99", "03/05/2024 17:08:09"},
        // A leading AM/PM or time zone takes the blank after it.
        {"ko_KR", "yyyy. mm. dd. hh\xEC\x8B\x9C nn\xEB\xB6\x84 ss\xEC\xB4\x88",
         "9999. 99. 99. 99\xEC\x8B\x9C 99\xEB\xB6\x84 99\xEC\xB4\x88",
         "2024. 03. 05. 17\xEC\x8B\x9C 08\xEB\xB6\x84 09\xEC\xB4\x88"},
        {"zh_CN", "yyyy/mm/dd hh:nn:ss", "9999/99/99 99:99:99", "2024/03/05 17:08:09"},
        // Quoted text stays as a separator.
        {"bg_BG", "dd.mm.yyyy \xD0\xB3. hh:nn:ss \xD1\x87.", "99.99.9999 \xD0\xB3. 99:99:99 \xD1\x87.",
         "05.03.2024 \xD0\xB3. 17:08:09 \xD1\x87."},
    };
    for (const auto& c : cases) {
        TDateTimeEdit edit(nullptr, QLocale(c.locale));
        EXPECT_EQ(edit.GetDisplayFormat(), c.format) << c.locale;
        EXPECT_EQ(TDateTimeEdit::MaskTextFromDisplayFormat(edit.GetDisplayFormat()), c.mask) << c.locale;
        // The Qt input mask gets ";_" appended, so blank positions show as underscores.
        EXPECT_EQ(edit.inputMask(), Utf8ToQString(c.mask) + ";_") << c.locale;
        edit.SetDateTime(KnownValue());
        EXPECT_EQ(QStringToUtf8(edit.text()), c.shown) << c.locale;
        // The shown text reads back as the same value.
        EXPECT_FALSE(edit.ReadFromText()) << c.locale;
        EXPECT_EQ(edit.GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240305170809") << c.locale;
    }
}

TEST(DateTimeEdit, FormatStepsPadFieldsAndLowerTheFirstCapital)
{
    // Single-letter fields are not padded, and yy keeps only the last two year digits: 2024
    // becomes 24.
    EXPECT_EQ(TDateTimeEdit::FormatDateTimeText(KnownValue(), "d.m.yy h:n:s"), "5.3.24 17:8:9");
    // Mixed-case letters still mean month and day and are padded to two digits.
    EXPECT_EQ(TDateTimeEdit::FormatDateTimeText(KnownValue(), "yyyy-mM-Dd"), "2024-03-05");
    // Mask letters among the separators are escaped for Qt.
    EXPECT_EQ(TDateTimeEdit::EditMaskFromDisplayFormat("dd#mm"), "99\\#99;_");
}

TEST(DateTimeEdit, NewEditShowsTheCurrentTime)
{
    // The constructor's value must fall between the two readings, so a new edit takes the current
    // time.
    const TDateTime before = NowDateTime();
    TDateTimeEdit edit(nullptr, QLocale("de_DE"));
    const TDateTime after = NowDateTime();
    EXPECT_GE(edit.GetDateTime(), before);
    EXPECT_LE(edit.GetDateTime(), after);
    EXPECT_EQ(edit.GetFormat(), defDefault);
    EXPECT_EQ(QStringToUtf8(edit.text()), TDateTimeEdit::FormatDateTimeText(edit.GetDateTime(), "dd.mm.yyyy hh:nn:ss"));
}

TEST(DateTimeEdit, StampRoundTripAndBadStampsIgnored)
{
    TDateTimeEdit edit(nullptr, QLocale("de_DE"));
    // The stamp holds year, month, day, hour, minute and second as 14 digits with no separators.
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20240305170809");
    EXPECT_DOUBLE_EQ(edit.GetDateTime(), KnownValue());
    EXPECT_EQ(edit.text(), "05.03.2024 17:08:09");
    // The refused stamps are: empty, not digits, 15 digits, with separators, month 13, 30 February
    // and hour 25. Each one leaves the value unchanged.
    for (const char* bad :
         {"", "abc", "202403051708090", "2024-03-05", "20241305170809", "20240230000000", "20240305250000"}) {
        edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(bad);
        EXPECT_DOUBLE_EQ(edit.GetDateTime(), KnownValue()) << bad;
        EXPECT_EQ(edit.GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240305170809") << bad;
    }
}

TEST(DateTimeEdit, TheSameValueDoesNotRewriteTheText)
{
    TDateTimeEdit edit(nullptr, QLocale("de_DE"));
    edit.SetDateTime(KnownValue());
    // setText changes only the text; setting the value the edit already holds does not rewrite it.
    edit.setText("01.01.2000 00:00:00");
    edit.SetDateTime(KnownValue());
    EXPECT_EQ(edit.text(), "01.01.2000 00:00:00");
}

struct DateTimeTyping : testing::Test {
    // With de_DE the text is dd.mm.yyyy hh:nn:ss, so cursor 0 is the day, 3 the month and 11 the
    // hour.
    TDateTimeEdit edit{nullptr, QLocale("de_DE")};
    std::vector<std::string> log;

    void SetUp() override
    {
        edit.SetDateTime(KnownValue());
        edit.OnDateTimeChange = [this](QObject* ASender, TDateTime AValue) {
            EXPECT_EQ(ASender, &edit);
            log.push_back("datetime " + DateTimeToStampText(AValue));
        };
        edit.OnChange = [this](QObject*) { log.push_back("change"); };
        edit.OnEditingDone = [this](QObject*) { log.push_back("done"); };
        edit.show();
        edit.activateWindow();
        // Key clicks reach the edit only once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
    }
};

TEST_F(DateTimeTyping, SettersFireNothing)
{
    edit.SetDateTime(KnownValue() + 1);
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20200101000000");
    edit.SetFormat(defDefault);
    EXPECT_TRUE(log.empty());
}

TEST_F(DateTimeTyping, EachChangedValueIsReportedOnce)
{
    edit.setCursorPosition(0);
    // The mask overwrites in place, so "06" replaces the day "05".
    QTest::keyClicks(&edit, "06");
    EXPECT_EQ(edit.text(), "06.03.2024 17:08:09");
    EXPECT_EQ(edit.GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240306170809");
    QTest::keyClick(&edit, Qt::Key_Return);
    // Only one datetime entry appears, for the one new value, although two keys were typed and
    // Return ended the edit with done.
    EXPECT_EQ(log, (std::vector<std::string>{"change", "datetime 20240306170809", "change", "done"}));
}

TEST_F(DateTimeTyping, EndOfEditingKeepsMillisecondsTheTextCannotShow)
{
    // Half a second as a fraction of a day, which has 86,400,000 ms; the text shows only whole
    // seconds.
    const TDateTime withMilliseconds = KnownValue() + 500.0 / 86400000.0;
    edit.SetDateTime(withMilliseconds);
    QTest::keyClick(&edit, Qt::Key_Return);
    // Return fires only done and does not read the text back over the value, so the milliseconds
    // survive.
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_DOUBLE_EQ(edit.GetDateTime(), withMilliseconds);
}

TEST_F(DateTimeTyping, ImpossibleMonthKeepsTheLastValue)
{
    edit.setCursorPosition(3);
    QTest::keyClicks(&edit, "13");
    EXPECT_EQ(edit.text(), "05.13.2024 17:08:09");
    EXPECT_EQ(edit.GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240305170809");
    QTest::keyClick(&edit, Qt::Key_Return);
    // Each key reports a change, but no datetime is logged, because month 13 is no date.
    EXPECT_EQ(log, (std::vector<std::string>{"change", "change", "done"}));
    // Enter refuses the text that is no date: the field shows the value it keeps.
    EXPECT_EQ(edit.text(), "05.03.2024 17:08:09");
    // Digits only: letters go nowhere.
    edit.setCursorPosition(11);
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.text(), "05.03.2024 17:08:09");
}

} // namespace
