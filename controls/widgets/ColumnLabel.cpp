/*
 * Draws a caption split into rows and tab-separated cells as a grid of text lines. SetCaption
 * parses the caption once into FCells and a parallel FSpanning table, then resizes and repaints.
 * paintEvent works out the column offsets from those tables on every paint and, with formatting
 * on, reads each cell's leading codes just before drawing it. The height follows the rows through
 * sizeHint and is re-applied when the caption or the font changes.
 */
#include "ColumnLabel.h"

#include "QtBridge.h"
#include "QorBasic.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

namespace {

const std::string kSpanningMark = "#CLS#";

// The text of a cell and the font and colour it asks for through its codes.
struct TCellFormat {
    std::string Text;
    bool Bold = false;
    TColor Color = kColorBlack;
};

TCellFormat ReadCellFormat(const std::string& ACell)
{
    TCellFormat format;
    const size_t blank = ACell.find(' ');
    // A cell that does not start with a backslash, or has no blank to end its codes, is kept
    // whole, codes included.
    if (ACell.empty() || ACell[0] != '\\' || blank == std::string::npos) {
        format.Text = ACell;
        return format;
    }
    format.Text = ACell.substr(blank + 1);
    TStrArray codes;
    // Example: "\b\cFF0000 Total" is split at the backslashes into codes that include "b" and
    // "cFF0000", giving the text "Total" in bold red.
    Explode(codes, "\\", ACell.substr(0, blank));
    for (const std::string& code : codes) {
        if (code == "b")
            format.Bold = true;
        else if (code.size() == 7 && code[0] == 'c')
            format.Color = HexToColorDef(code.substr(1), kColorBlack);
    }
    return format;
}

} // namespace

TColumnLabel::TColumnLabel(QWidget* AOwner) : QWidget(AOwner)
{
    SetAutoSize(true);
    SetCaption("");
}

void TColumnLabel::SetCaption(const std::string& AValue)
{
    FCaption = AValue;
    FCells.clear();
    FSpanning.clear();
    // An empty caption leaves no rows, so sizeHint falls back to the 21-pixel height.
    if (!AValue.empty())
        Explode2D(FCells, AValue, "\r\n", "\t");
    for (TStrArray& row : FCells) {
        TBooleanArray spanning;
        for (std::string& cell : row) {
            // compare on a cell shorter than the mark simply reports a mismatch, so short cells
            // never count as spanning.
            const bool spans = cell.compare(0, kSpanningMark.size(), kSpanningMark) == 0;
            if (spans)
                cell.erase(0, kSpanningMark.size());
            spanning.push_back(spans);
        }
        FSpanning.push_back(std::move(spanning));
    }
    ApplyAutoSize();
    update();
}

void TColumnLabel::SetFormattingEnabled(bool AValue)
{
    if (AValue == FFormattingEnabled)
        return;
    FFormattingEnabled = AValue;
    update();
}

void TColumnLabel::SetFixedColumnWidth(int32_t AValue)
{
    if (AValue == FFixedColumnWidth)
        return;
    FFixedColumnWidth = AValue;
    update();
}

void TColumnLabel::SetAutoSize(bool AValue)
{
    FAutoSize = AValue;
    setSizePolicy(QSizePolicy::Preferred, AValue ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    ApplyAutoSize();
}

QSize TColumnLabel::sizeHint() const
{
    const int rows = static_cast<int>(FCells.size());
    return QSize(0, rows == 0 ? 21 : fontMetrics().height() * rows);
}

void TColumnLabel::ApplyAutoSize()
{
    if (!FAutoSize)
        return;
    updateGeometry();
    // Inside a layout the fixed size policy and the updated hint set the height; a label without a
    // layout is resized directly and keeps its width.
    if (!parentWidget() || !parentWidget()->layout())
        resize(width(), sizeHint().height());
}

void TColumnLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();

    // Left edge of every column from the widest cell that does not span.
    std::vector<int64_t> left;
    // With a fixed width the offsets are the width times the column index, so nothing is measured
    // and left stays empty.
    if (FFixedColumnWidth <= 0) {
        std::vector<int64_t> widths;
        for (size_t i = 0; i < FCells.size(); ++i)
            for (size_t j = 0; j < FCells[i].size(); ++j) {
                if (widths.size() <= j)
                    widths.resize(j + 1, 0);
                // Spanning cells still extend widths so that later columns exist, but they add no
                // width; a column of only spanning cells is 0 wide.
                if (!FSpanning[i][j])
                    widths[j] = std::max<int64_t>(widths[j], metrics.horizontalAdvance(Utf8ToQString(FCells[i][j])) + 20);
            }
        left.resize(widths.size(), 0);
        // Example: widths 50, 80 and 30 give left edges 0, 50 and 130.
        for (size_t j = 1; j < widths.size(); ++j)
            left[j] = left[j - 1] + widths[j - 1];
    }

    const QColor textColour = palette().color(QPalette::WindowText);
    for (size_t i = 0; i < FCells.size(); ++i)
        for (size_t j = 0; j < FCells[i].size(); ++j) {
            // The fixed-width test must come before left is read, because left is empty in fixed
            // mode.
            const int64_t x = j == 0 ? 0 : FFixedColumnWidth > 0 ? int64_t(FFixedColumnWidth) * int64_t(j) : left[j];
            const int y = static_cast<int>(i) * lineHeight;
            QFont cellFont = font();
            std::string text = FCells[i][j];
            QColor colour = textColour;
            if (FFormattingEnabled) {
                const TCellFormat format = ReadCellFormat(text);
                text = format.Text;
                cellFont.setBold(format.Bold);
                cellFont.setItalic(false);
                cellFont.setUnderline(false);
                cellFont.setStrikeOut(false);
                colour = ColorToQColor(format.Color);
            }
            // Offsets are summed in 64 bits; a cell whose offset does not fit an int is not drawn.
            if (x > std::numeric_limits<int>::max())
                continue;
            painter.setFont(cellFont);
            painter.setPen(colour);
            const QString shown = Utf8ToQString(text);
            // Right to left the columns run from the right edge, each cell ending where it began.
            const int64_t drawX =
                isRightToLeft() ? int64_t(width()) - x - QFontMetrics(cellFont).horizontalAdvance(shown) : x;
            // The mirroring is already done by hand, so the painter is kept from reversing the
            // layout again.
            painter.setLayoutDirection(Qt::LeftToRight);
            // y is the top of the row; drawText wants the baseline, so the ascent of the cell's
            // own font is added.
            painter.drawText(QPoint(static_cast<int>(drawX), y + QFontMetrics(cellFont).ascent()), shown);
        }
}

void TColumnLabel::wheelEvent(QWheelEvent* AEvent)
{
    if (!FireMouseWheel(OnMouseWheel, this, AEvent))
        QWidget::wheelEvent(AEvent);
}

void TColumnLabel::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    // A new font changes the line height that sizeHint multiplies by the rows.
    if (AEvent->type() == QEvent::FontChange)
        ApplyAutoSize();
}
