/*
 * Paints the bar in one of three drawings and moves it along its axis while the left button drags
 * it. A press records the cursor's global position and the bar's offset. Each move adds the
 * cursor's travel along the axis to that offset, lets OnCanOffset adjust or refuse it, moves the
 * bar and fires OnMoved. Setters repaint only when the value changes.
 */
#include "StyleSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TStyleSplitter::TStyleSplitter(QWidget* AParent) : QWidget(AParent)
{
    resize(5, 100);
    UpdateCursor();
}

void TStyleSplitter::SetStyle(TStyleSplitterStyle AValue)
{
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    update();
}

void TStyleSplitter::SetAlign(TBarAlign AValue)
{
    if (AValue == FAlign)
        return;
    FAlign = AValue;
    UpdateCursor();
    update();
}

void TStyleSplitter::SetColor(TColor AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    update();
}

void TStyleSplitter::UpdateCursor() { setCursor(FAlign == baLeft ? Qt::SplitHCursor : Qt::SplitVCursor); }

void TStyleSplitter::paintEvent(QPaintEvent*)
{
    if (FStyle == ssStyleNone)
        return;
    QPainter painter(this);
    const QColor shadow = ColorToQColor(clBtnShadow, palette());
    switch (FStyle) {
    case ssStyleDefault: {
        QStyleOption option;
        option.initFrom(this);
        // A bar aligned left separates widgets placed side by side.
        if (FAlign == baLeft)
            option.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
        break;
    }
    case ssStyleDots: {
        const QColor fill = FColor == clDefault ? palette().color(QPalette::Window) : ColorToQColor(FColor, palette());
        painter.fillRect(rect(), fill);
        // Each dot is a 2 x 2 cell: its top-left pixel is the shadow, the other
        // three keep the bar's colour.
        const int centreX = width() / 2;
        const int centreY = height() / 2;
        // Five dots, three pixels apart, centred on the bar: for a bar aligned left that is 5 by
        // 100, centreX = 2 and the dots sit at y = 44, 47, 50, 53 and 56.
        for (int step = -2; step <= 2; ++step) {
            const int x = FAlign == baLeft ? centreX : centreX + 3 * step;
            const int y = FAlign == baLeft ? centreY + 3 * step : centreY;
            painter.fillRect(x, y, 1, 1, shadow);
        }
        break;
    }
    case ssStyleOrthLine:
        if (FAlign == baLeft)
            painter.fillRect(0, 45, width(), 1, shadow);
        else
            painter.fillRect(45, 0, 1, height(), shadow);
        break;
    case ssStyleNone:
        break;
    }
}

void TStyleSplitter::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(AEvent);
        return;
    }
    FDragging = true;
    FDragStartGlobal = AEvent->globalPosition().toPoint();
    FDragStartOffset = FAlign == baLeft ? x() : y();
}

void TStyleSplitter::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (!FDragging) {
        QWidget::mouseMoveEvent(AEvent);
        return;
    }
    // The travel is measured in global coordinates because the bar itself moves under the cursor,
    // which would shift any position taken relative to it.
    const QPoint delta = AEvent->globalPosition().toPoint() - FDragStartGlobal;
    int offset = FDragStartOffset + (FAlign == baLeft ? delta.x() : delta.y());
    // A move that keeps the current offset asks nothing and fires nothing.
    if (offset == (FAlign == baLeft ? x() : y()))
        return;
    bool accept = true;
    if (OnCanOffset)
        OnCanOffset(this, offset, accept);
    if (!accept)
        return;
    if (FAlign == baLeft)
        move(offset, y());
    else
        move(x(), offset);
    if (OnMoved)
        OnMoved(this);
}

void TStyleSplitter::mouseReleaseEvent(QMouseEvent* AEvent)
{
    // Only the left button ends a drag, matching the press that started it.
    if (AEvent->button() == Qt::LeftButton)
        FDragging = false;
    QWidget::mouseReleaseEvent(AEvent);
}
