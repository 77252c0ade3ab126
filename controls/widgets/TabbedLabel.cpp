/*
 * Draws a row of tab captions, with optional dividers and boxes, and turns a press into a tab
 * index. Painting records each tab's trailing edge in FTabEdges and the press handler searches
 * that list, so a press before the first paint selects nothing. Look-only setters repaint when the
 * value changes, and those that change the needed width go through SizeChanged so that layouts ask
 * sizeHint again. Every position is worked out from the leading edge and mirrored for
 * right-to-left layouts.
 */
#include "TabbedLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Setters that only change the look store the value and repaint.
template <typename T> bool Store(T& AField, const T& AValue)
{
    if (AField == AValue)
        return false;
    AField = AValue;
    return true;
}

} // namespace

TTabbedLabel::TTabbedLabel(QWidget* AParent) : QWidget(AParent)
{
    resize(250, 25);
    setCursor(Qt::PointingHandCursor);
}

void TTabbedLabel::UpdateCursor()
{
    // A single tab offers nothing to choose.
    setCursor(FTabs.size() >= 2 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TTabbedLabel::SizeChanged()
{
    updateGeometry();
    update();
}

void TTabbedLabel::SetTabs(const TStrArray& ATabs)
{
    // A non-empty list selects its first tab; an empty list keeps the old index.
    FTabs = ATabs;
    if (!FTabs.empty())
        FTabIndex = 0;
    UpdateCursor();
    SizeChanged();
}

void TTabbedLabel::SetTabCaption(int AIndex, const std::string& ACaption)
{
    if (AIndex < 0)
        return;
    // An index past the end grows the list with empty captions: with two tabs, index 4 gives five,
    // of which the third and fourth are empty.
    if (static_cast<size_t>(AIndex) >= FTabs.size())
        FTabs.resize(static_cast<size_t>(AIndex) + 1);
    FTabs[static_cast<size_t>(AIndex)] = ACaption;
    UpdateCursor();
    SizeChanged();
}

void TTabbedLabel::SetTabIndex(int AValue)
{
    if (Store(FTabIndex, AValue))
        update();
}

void TTabbedLabel::SetTabSelectedBold(bool AValue)
{
    if (Store(FTabSelectedBold, AValue))
        update();
}

void TTabbedLabel::SetFixedTabWidth(int AValue)
{
    if (Store(FFixedTabWidth, AValue))
        SizeChanged();
}

void TTabbedLabel::SetTabSpacing(int AValue)
{
    if (Store(FTabSpacing, AValue))
        SizeChanged();
}

void TTabbedLabel::SetDrawTabBorders(bool AValue)
{
    if (Store(FDrawTabBorders, AValue))
        update();
}

void TTabbedLabel::SetDrawTabRects(bool AValue)
{
    if (Store(FDrawTabRects, AValue))
        update();
}

void TTabbedLabel::SetTabBorderColor(TColor AValue)
{
    if (Store(FTabBorderColor, AValue))
        update();
}

void TTabbedLabel::SetTabSpacingSidewards(bool AValue)
{
    if (Store(FTabSpacingSidewards, AValue))
        SizeChanged();
}

void TTabbedLabel::SetTabStartPosition(int AValue)
{
    if (Store(FTabStartPosition, AValue))
        update();
}

void TTabbedLabel::SetTabAlignment(Qt::Alignment AValue)
{
    if (Store(FTabAlignment, AValue))
        update();
}

QSize TTabbedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int tabCount = TabCount();
    const int height = metrics.height() * 3 / 2;
    // This matches the painted widths: start 0, spacing 4 and captions 30 and 40 pixels wide give
    // 0 + 16 + 70 - 4 = 82 when spacing is not sidewards, the same as the last edge that paint
    // records; sidewards spacing gives 86.
    if (FFixedTabWidth > 0)
        return {tabCount * FFixedTabWidth + FTabStartPosition, height};
    int width = FTabStartPosition + tabCount * 2 * FTabSpacing;
    for (const std::string& caption : FTabs)
        width += metrics.horizontalAdvance(Utf8ToQString(caption));
    if (!FTabSpacingSidewards && tabCount > 0)
        width -= FTabSpacing;
    return {width, height};
}

void TTabbedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont normalFont = font();
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics normalMetrics(normalFont);
    const QFontMetrics boldMetrics(boldFont);
    const int bottom = height() - 1;
    const int textTop = (height() - normalMetrics.height()) / 2;
    const QColor borderColor = ColorToQColor(FTabBorderColor, palette());
    FTabEdges.clear();
    UpdateCursor();
    // Positions are worked out from the leading edge; right to left they are
    // mirrored, a column c landing on width - 1 - c and a text from l to
    // l + w on width - l - w.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const auto column = [&](int AX) { return mirrored ? width() - 1 - AX : AX; };
    const auto line = [&](int AX1, int AY1, int AX2, int AY2) {
        painter.drawLine(column(AX1), AY1, column(AX2), AY2);
    };

    painter.setPen(borderColor);
    if (FDrawTabRects && FTabStartPosition > 0)
        line(0, bottom, FTabStartPosition - 1, bottom);

    int x = FTabStartPosition;
    const int tabCount = TabCount();
    for (int i = 0; i < tabCount; ++i) {
        const QString caption = Utf8ToQString(FTabs[static_cast<size_t>(i)]);
        const int textWidth = normalMetrics.horizontalAdvance(caption);
        const int left = x;
        int textX;
        // With a fixed width each caption is centred in the i-th cell of that width. Otherwise it
        // follows the previous tab's edge after one spacing, and the first tab gets no leading
        // spacing unless spacing is sidewards.
        if (FFixedTabWidth > 0)
            textX = i * FFixedTabWidth + (FFixedTabWidth - textWidth) / 2;
        else if (i == 0 && !FTabSpacingSidewards)
            textX = x;
        else
            textX = x + FTabSpacing;

        const bool bold = i == FTabIndex && FTabSelectedBold;
        int drawX = textX;
        int drawWidth = textWidth;
        if (bold) {
            // Keep the bold caption centred where the normal one would stand.
            drawWidth = boldMetrics.horizontalAdvance(caption);
            // A caption 40 pixels wide that is 46 pixels in bold starts 3 pixels earlier, but
            // never left of 0.
            drawX = std::max(0, textX - (drawWidth - textWidth) / 2);
            painter.setFont(boldFont);
        } else {
            painter.setFont(normalFont);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPoint(mirrored ? width() - drawX - drawWidth : drawX, textTop + normalMetrics.ascent()),
                         caption);

        x = FFixedTabWidth > 0 ? (i + 1) * FFixedTabWidth : textX + textWidth + FTabSpacing;

        painter.setPen(borderColor);
        if (FDrawTabBorders) {
            // The last tab's divider is drawn only together with boxes, and boxes add a divider
            // before the first tab.
            if (i < tabCount - 1 || FDrawTabRects)
                line(x, 0, x, bottom);
            if (FDrawTabRects && i == 0)
                line(left, 0, left, bottom);
        }
        if (FDrawTabRects) {
            line(left, 0, x - 1, 0);
            // The selected tab stays open towards its page.
            if (i != FTabIndex)
                line(left, bottom, x - 1, bottom);
        }
        FTabEdges.push_back(x);
    }
    // The bottom line runs on from the last tab to the control's edge, so together with the line
    // before the start position only the selected tab's bottom stays open.
    if (FDrawTabRects)
        line(x, bottom, width() - 1, bottom);
}

void TTabbedLabel::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    // The press is the label's own: the panel or window around it must not
    // act on it as well.
    AEvent->accept();
    const int pressed = AEvent->position().toPoint().x();
    const int x = layoutDirection() == Qt::RightToLeft ? width() - 1 - pressed : pressed;
    // The first edge beyond the press gives the tab: with edges 34 and 82, x = 50 selects tab 1
    // and x = 90 selects nothing. Anything before the first edge, the start margin included,
    // selects tab 0.
    const auto edge = std::find_if(FTabEdges.begin(), FTabEdges.end(), [x](int AEdge) { return AEdge > x; });
    if (edge == FTabEdges.end())
        return;
    const int tab = static_cast<int>(edge - FTabEdges.begin());
    if (FOwnerTabClick)
        FOwnerTabClick(tab);
    // Outside a panel the handler sees the old selection; the label then
    // selects the tab itself.
    if (OnTabClick)
        OnTabClick(this, tab);
    // The index comes from the edges of the last paint, so it is checked against the current tab
    // count before it is stored.
    if (tab < TabCount())
        FTabIndex = tab;
    update();
}
