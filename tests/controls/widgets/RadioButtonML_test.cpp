/*
 * Covers the multi-line radio button and check box: how caption text is wrapped against a width
 * function, how line breaks in a caption become blanks, the height they ask for at a given width,
 * and painting, clicking and vertical centring across wrapped lines. The typed tests run the same
 * checks on TRadioButtonML and TCheckBoxML. Expected heights come from the button's own font
 * metrics. The tests treat the advance of "ww" as room kept beside the text, and each wrapped line
 * as adding one metrics.height(). One wrapped line gives the stock widget's height instead.
 */
#include "RadioButtonML.h"

#include "CheckBoxML.h"
#include "QorControlHelpers.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <type_traits>
#include <gtest/gtest.h>

namespace {

TEST(WrapTextToWidth, OverAWidthFunction)
{
    // Ten pixels per byte.
    const auto width = [](const std::string& AText) { return static_cast<int32_t>(AText.size()) * 10; };
    struct Case {
        const char* text;
        int32_t width;
        TStrArray lines;
    };
    // At 70, "one two" measures exactly 70 and still fits, so the limit is inclusive; at 69 it
    // does not, and every word stands alone. A word wider than the limit ("verylongword", 120
    // against 50) takes a line of its own unbroken. Inner blank runs survive inside a line, but at
    // width 20 "a  b" breaks after the first blank and keeps it as "a ". A leading blank is
    // dropped while a trailing one stays.
    const Case cases[] = {
        {"", 100, {}},
        {"one", 100, {"one"}},
        {"one two three", 70, {"one two", "three"}},
        {"one two three", 69, {"one", "two", "three"}},
        {"aaa bbb ccc", 10, {"aaa", "bbb", "ccc"}},
        {"x verylongword y", 50, {"x", "verylongword", "y"}},
        {"a  b", 100, {"a  b"}},
        {"a  b", 20, {"a ", "b"}},
        {" lead", 100, {"lead"}},
        {"trail ", 100, {"trail "}},
    };
    for (const Case& c : cases) {
        // Seeded with a stale entry, so each case proves the output array is replaced rather than
        // appended to. For the empty text it must come back empty.
        TStrArray lines = {"stale"};
        WrapTextToWidth(c.text, c.width, width, lines);
        EXPECT_EQ(lines, c.lines) << '"' << c.text << "\" at " << c.width;
    }
}

TEST(MultiLineButton, CaptionLineBreaksBecomeSingleBlanks)
{
    struct Case {
        const char* caption;
        const char* flattened;
    };
    // A CR LF pair, a lone LF and a lone CR each become one blank. Two breaks in a row give two
    // blanks, and a blank already next to a break is kept, so "x \r\ny" becomes "x" followed by
    // two blanks and "y".
    const Case cases[] = {
        {"one\r\ntwo", "one two"}, {"one\ntwo", "one two"}, {"one\rtwo", "one two"},
        {"a\r\n\r\nb", "a  b"},    {"plain", "plain"},      {"x \r\ny", "x  y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlattenCaptionLineBreaks(c.caption), c.flattened) << c.caption;
        // A fresh box has word wrap on, so SetCaption stores the flattened form, the same string
        // FlattenCaptionLineBreaks returns.
        TCheckBoxML box;
        box.SetCaption(c.caption);
        EXPECT_EQ(box.Caption(), c.flattened) << c.caption;
    }
    // Without word wrap the caption stays as given; switching wrap on rewrites it.
    TRadioButtonML radio;
    radio.SetWordWrap(false);
    radio.SetCaption("one\r\ntwo");
    EXPECT_EQ(radio.Caption(), "one\r\ntwo");
    // Turning wrap on flattens the caption already stored, not just captions set later.
    radio.SetWordWrap(true);
    EXPECT_EQ(radio.Caption(), "one two");
}

// Empty fixture that only lets the typed tests run once per button type.
template <class T> class MultiLineButtons : public testing::Test {
};
using ButtonTypes = testing::Types<TRadioButtonML, TCheckBoxML>;
TYPED_TEST_SUITE(MultiLineButtons, ButtonTypes);

TYPED_TEST(MultiLineButtons, PreferredHeightFollowsLineCount)
{
    TypeParam button;
    button.SetCaption("alpha beta gamma");
    const QFontMetrics metrics = button.fontMetrics();
    // Every width below is built as this reserve plus the advance of the text meant to fit on one
    // line.
    const int reserve = metrics.horizontalAdvance(QStringLiteral("ww"));
    // The platform's own one-line height, from a plain button of the same caption.
    std::conditional_t<std::is_base_of_v<QRadioButton, TypeParam>, QRadioButton, QCheckBox> plain(
        QStringLiteral("alpha beta gamma"));
    // The conditional picks QRadioButton for the radio type and QCheckBox otherwise, so the
    // one-line height comes from the matching stock widget with the same caption.
    const int oneLine = plain.sizeHint().height();

    // Fits within the width minus the reserve: the one-line height stays.
    const int wide = reserve + metrics.horizontalAdvance(QStringLiteral("alpha beta gamma")) + 1;
    // A single line reports the stock height, which can differ from metrics.height(); two or more
    // lines report exactly lines times metrics.height(). With reserve + 1 only one pixel is left
    // for text, so each of the three words needs its own line.
    EXPECT_EQ(button.heightForWidth(wide), oneLine);
    // Two of the three words per line: two lines.
    const int twoWords = reserve + metrics.horizontalAdvance(QStringLiteral("alpha beta"));
    EXPECT_EQ(button.heightForWidth(twoWords), 2 * metrics.height());
    // Narrower than every word: one line per word.
    EXPECT_EQ(button.heightForWidth(reserve + 1), 3 * metrics.height());

    // sizeHint uses the current width.
    button.resize(twoWords, 20);
    // After the resize, sizeHint wraps at the current width, twoWords, and so reports two lines.
    EXPECT_EQ(button.sizeHint().height(), 2 * metrics.height());
    button.SetWordWrap(false);
    EXPECT_EQ(button.sizeHint().height(), oneLine);
    // With wrap off, the hint falls back to the stock height, and the button no longer asks its
    // layout for height-for-width.
    EXPECT_FALSE(button.hasHeightForWidth());
}

// A button on a background-filled parent whose caption wraps into three
// lines of one word each at the returned width and above it, up to 20 more.
template <class T> std::pair<T*, int> ThreeLineButton(QWidget& AParent)
{
    // A filled parent gives the grab a known background colour, so any differing pixel can be
    // counted as ink.
    AParent.setAutoFillBackground(true);
    auto* button = new T(&AParent);
    button->SetCaption("WWWW WWWW WWWW");
    const QFontMetrics metrics = button->fontMetrics();
    // The width is the reserve plus one "WWWW", so one word fits per line. Two words would need
    // another "WWWW" plus a blank, far more than 20 extra pixels.
    return {button,
            metrics.horizontalAdvance(QStringLiteral("ww")) + metrics.horizontalAdvance(QStringLiteral("WWWW"))};
}

TYPED_TEST(MultiLineButtons, WrappedCaptionIsDrawnAndClickableOnEveryLine)
{
    QWidget parent;
    const auto [button, width] = ThreeLineButton<TypeParam>(parent);
    const QFontMetrics metrics = button->fontMetrics();
    // The height comes from heightForWidth at the same width, so the geometry holds all three
    // lines.
    button->setGeometry(0, 0, width + 20, button->heightForWidth(width + 20));
    parent.resize(200, 200);
    parent.show();
    ASSERT_GE(button->height(), 3 * metrics.height());

    // Ink on the third line.
    const QImage image = button->grab().toImage();
    // The bottom-right pixel serves as the background reference, so that corner is expected to
    // carry no ink.
    const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
    bool ink = false;
    // Only the band of the third line is scanned, from 2 to 3 times metrics.height(). The y bound
    // also guards against an image shorter than that band.
    for (int y = 2 * metrics.height(); y < 3 * metrics.height() && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink = ink || image.pixelColor(x, y) != background;
    EXPECT_TRUE(ink);

    int changes = 0;
    button->OnChange = [&](QObject*) { ++changes; };
    // The click lands at x = width, on the text and away from the indicator, and two pixels into
    // the third line. This shows the clickable area covers wrapped lines, not only the first.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(width, 2 * metrics.height() + 2));
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(changes, 1);
    // Unchecking this way must leave the OnChange count at 1.
    SetCheckedWithoutEvents(button, false);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(changes, 1);
}

TYPED_TEST(MultiLineButtons, WrappedCaptionAndIndicatorAreCentredVertically)
{
    QWidget parent;
    const auto [button, oneWord] = ThreeLineButton<TypeParam>(parent);
    const QFontMetrics metrics = button->fontMetrics();
    const int width = oneWord + 20;
    // The height expected for three lines at this width. The assertion below holds the test to
    // exactly that before stretching.
    const int block = 3 * metrics.height();
    ASSERT_EQ(button->heightForWidth(width), block);
    // Taller than its three lines, as a stretched row would make it.
    const int height = block + 40;
    button->setGeometry(0, 0, width, height);
    parent.resize(200, 200);
    parent.show();

    const bool radio = std::is_base_of_v<QRadioButton, TypeParam>;
    // The indicator width comes from the style. Radio buttons use the exclusive-indicator metric,
    // check boxes the plain one.
    const int indicatorWidth =
        button->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth);
    const QImage image = button->grab().toImage();
    const QColor background = image.pixelColor(image.width() - 1, image.height() - 1);
    // First and last row with ink between the columns.
    auto inkRows = [&](int AFrom, int ATo) {
        // Row indices stay -1 when no column in range has ink. That is why the callers assert a
        // non-negative top.
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = AFrom; x < ATo; ++x)
                if (image.pixelColor(x, y) != background) {
                    first = first < 0 ? y : first;
                    last = y;
                    // One inked pixel is enough for a row, so the scan moves on to the next row.
                    break;
                }
        return std::pair{first, last};
    };
    const auto [indicatorTop, indicatorBottom] = inkRows(0, indicatorWidth);
    ASSERT_GE(indicatorTop, 0);
    // The indicator's middle row must lie within 2 pixels of the middle of the full height, not of
    // the text block.
    EXPECT_NEAR((indicatorTop + indicatorBottom) / 2.0, height / 2.0, 2.0);
    // The text columns start two pixels past the indicator width.
    const auto [textTop, textBottom] = inkRows(indicatorWidth + 2, width);
    ASSERT_GE(textTop, 0);
    // The text must stay inside the centred block band. With 40 spare pixels that band runs from
    // row 20 to row block + 20.
    EXPECT_GE(textTop, (height - block) / 2);
    EXPECT_LT(textBottom, (height + block) / 2 + 1);
}

TEST(RadioButtonML, RadioButtonsOfOneParentStayExclusive)
{
    QWidget parent;
    auto* first = new TRadioButtonML(&parent);
    auto* second = new TRadioButtonML(&parent);
    first->SetCaption("first option with a long caption");
    second->SetCaption("second option with a long caption");
    first->setChecked(true);
    // Both radio buttons share a parent, so checking the second unchecks the first, even with long
    // captions that may wrap.
    second->setChecked(true);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
}

TEST(RadioButtonML, DefaultsAfterCreation)
{
    TRadioButtonML radio;
    TCheckBoxML box;
    EXPECT_TRUE(radio.WordWrap());
    EXPECT_TRUE(box.WordWrap());
    EXPECT_TRUE(radio.hasHeightForWidth());
    // With no caption there is nothing to wrap, and width 10 still yields the stock one-line
    // height rather than zero.
    EXPECT_EQ(radio.heightForWidth(10), radio.QRadioButton::sizeHint().height());
}

} // namespace
