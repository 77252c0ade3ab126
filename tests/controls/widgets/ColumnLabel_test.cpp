/*
 * Tests a column label that draws a caption as a grid: tabs split cells, CRLF splits rows, and
 * each column starts 20 pixels past its widest cell unless a fixed width is set. The drawing test
 * grabs the label's pixels and compares them with a picture the test paints at the expected
 * positions. Other tests check the cell and spanning arrays, the height derived from the row
 * count, and whether a wheel event stays accepted according to the handler's answer.
 */
#include "ColumnLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// One text the label should draw: where, and in which weight and colour.
struct TExpectedCell {
    int X;
    int Row;
    const char* Text;
    bool Bold = false;
    QColor Colour = Qt::black;
};

// What the label should look like, drawn by the test itself.
QImage DrawExpected(const TColumnLabel& ALabel, const std::vector<TExpectedCell>& ACells)
{
    // The expected picture starts from the label's own size and window colour, so only the drawn
    // texts can differ.
    QPixmap picture(ALabel.size());
    picture.fill(ALabel.palette().color(QPalette::Window));
    QPainter painter(&picture);
    // Row r is drawn with its baseline at r * lineHeight + ascent; for example, row 1 sits one
    // full font line below row 0.
    const int lineHeight = QFontMetrics(ALabel.font()).height();
    for (const TExpectedCell& cell : ACells) {
        QFont font = ALabel.font();
        font.setBold(cell.Bold);
        painter.setFont(font);
        painter.setPen(cell.Colour);
        // The ascent comes from the cell's own font, so a bold cell is placed on the same baseline
        // the label would use for it.
        painter.drawText(QPoint(cell.X, cell.Row * lineHeight + QFontMetrics(font).ascent()), QString::fromUtf8(cell.Text));
    }
    painter.end();
    return picture.toImage();
}

// Pixel width of a text in the label's font, used to predict where the next column starts.
int Advance(const TColumnLabel& ALabel, const char* AText)
{
    return QFontMetrics(ALabel.font()).horizontalAdvance(QString::fromUtf8(AText));
}

TEST(ColumnLabel, DrawsCellsInColumns)
{
    // The probe label only supplies the font for measuring, before any case runs.
    TColumnLabel probe;
    const int wide = Advance(probe, "longer text");
    const int narrow = Advance(probe, "ab");
    // FixedColumnWidth 0 means the widths come from the texts. In the cases below, the formatting
    // codes (\b bold, \c plus six hex digits for the colour) are removed from the drawn text, but
    // the column is still measured on the raw cell. An unreadable colour code leaves the text
    // black.
    struct {
        const char* Caption;
        int32_t FixedColumnWidth;
        bool Formatting;
        std::vector<TExpectedCell> Cells;
    } const cases[] = {
        // The second column starts at the wider first cell + 20.
        {"ab\tX\r\nlonger text\tY", 0, false,
         {{0, 0, "ab"}, {wide + 20, 0, "X"}, {0, 1, "longer text"}, {wide + 20, 1, "Y"}}},
        // A spanning heading does not widen its column and is not clipped.
        {"#CLS#a much longer heading line\tZ\r\nab\tX", 0, false,
         {{0, 0, "a much longer heading line"}, {narrow + 20, 0, "Z"}, {0, 1, "ab"}, {narrow + 20, 1, "X"}}},
        // Rows of different lengths; an empty cell still counts for its column.
        {"ab\t\tC\r\nlonger text", 0, false, {{0, 0, "ab"}, {wide + 20 + 20, 0, "C"}, {0, 1, "longer text"}}},
        {"a\tb\tc", 100, false, {{0, 0, "a"}, {100, 0, "b"}, {200, 0, "c"}}},
        {"\\b\\cFF0000 word", 0, true, {{0, 0, "word", true, QColor(255, 0, 0)}}},
        {"\\b\\cFF0000 word", 0, false, {{0, 0, "\\b\\cFF0000 word"}}},
        {"\\x\\c12 plain\t\\b", 0, true, {{0, 0, "plain"}, {Advance(probe, "\\x\\c12 plain") + 20, 0, "\\b"}}},
        {"\\cGG0000 dark", 0, true, {{0, 0, "dark"}}},
    };
    for (const auto& c : cases) {
        TColumnLabel label;
        label.resize(400, 60);
        label.SetFixedColumnWidth(c.FixedColumnWidth);
        label.SetFormattingEnabled(c.Formatting);
        label.SetCaption(c.Caption);
        // SetCaption can resize the label because AutoSize is on by default, so the second resize
        // makes the grab the same size as the expected picture.
        label.resize(400, 60);
        EXPECT_EQ(label.grab().toImage(), DrawExpected(label, c.Cells)) << c.Caption;
    }
}

TEST(ColumnLabel, SplitsTheCaptionAndSizesToItsRows)
{
    TColumnLabel label;
    EXPECT_TRUE(label.AutoSize());
    EXPECT_TRUE(label.Cells().empty());
    EXPECT_EQ(label.sizeHint(), QSize(0, 21));
    EXPECT_EQ(label.height(), 21);

    // The #CLS# prefix marks a row as spanning and is stripped from the cell text.
    label.SetCaption("#CLS#head\r\na\tb\tc");
    ASSERT_EQ(label.Cells().size(), 2u);
    EXPECT_EQ(label.Cells()[0], TStrArray({"head"}));
    EXPECT_EQ(label.Cells()[1], TStrArray({"a", "b", "c"}));
    EXPECT_EQ(label.Spanning()[0], TBooleanArray({true}));
    EXPECT_EQ(label.Spanning()[1], TBooleanArray({false, false, false}));
    const int lineHeight = QFontMetrics(label.font()).height();
    // Two rows give twice the font's line height, replacing the empty label's 21.
    EXPECT_EQ(label.sizeHint().height(), 2 * lineHeight);
    EXPECT_EQ(label.height(), 2 * lineHeight);
}

} // namespace

namespace {

TEST(ColumnLabel, WheelGoesToTheParentUnlessHandled)
{
    TColumnLabel label;
    int seen = 0;
    bool take = false;
    // Counts only calls whose sender is this label and whose delta is one notch of 120, then
    // answers with the current value of take.
    label.OnMouseWheel = [&](QObject* ASender, Qt::KeyboardModifiers, int ADelta, QPoint, bool& AHandled) {
        seen += ASender == &label && ADelta == 120;
        AHandled = take;
    };
    for (const bool handled : {false, true}) {
        take = handled;
        QWheelEvent wheel(QPointF(3, 3), QPointF(3, 3), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event starts out unaccepted, so the accepted state afterwards reflects only the
        // label's decision: an unhandled wheel stays ignored and Qt can pass it on to the parent.
        wheel.setAccepted(false);
        QApplication::sendEvent(&label, &wheel);
        EXPECT_EQ(wheel.isAccepted(), handled);
    }
    // The handler runs in both passes, whether or not it claims the event.
    EXPECT_EQ(seen, 2);
}

} // namespace
