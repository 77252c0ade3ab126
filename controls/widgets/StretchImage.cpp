/*
 * Paints a picture unscaled at one of three horizontal and three vertical anchors, fills each
 * side's free space by stretching the picture's outermost row or column out to the control's edge,
 * and then draws the chosen one-pixel borders over everything. The look setters store the value
 * and call update, so the next paint uses it. Mouse presses and releases are paired through
 * FPressed to report a click, and double clicks are reported on their own.
 */
#include "StretchImage.h"

#include <QMouseEvent>
#include <QPainter>

TStretchImage::TStretchImage(QWidget* AOwner) : QWidget(AOwner) { resize(100, 100); }

void TStretchImage::SetPicture(const QImage& AValue)
{
    if (&AValue != &FPicture)
        FPicture = AValue;
}

void TStretchImage::SetOrientationHorizontal(TOrientationHorizontal AValue)
{
    FOrientationHorizontal = AValue;
    update();
}

void TStretchImage::SetOrientationVertical(TOrientationVertical AValue)
{
    FOrientationVertical = AValue;
    update();
}

void TStretchImage::SetDrawBorderTop(bool AValue)
{
    FDrawBorderTop = AValue;
    update();
}

void TStretchImage::SetDrawBorderLeft(bool AValue)
{
    FDrawBorderLeft = AValue;
    update();
}

void TStretchImage::SetDrawBorderRight(bool AValue)
{
    FDrawBorderRight = AValue;
    update();
}

void TStretchImage::SetDrawBorderBottom(bool AValue)
{
    FDrawBorderBottom = AValue;
    update();
}

void TStretchImage::SetBorderColor(TColor AValue)
{
    FBorderColor = AValue;
    update();
}

void TStretchImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull() || FPicture.width() < 1 || FPicture.height() < 1)
        return;
    QPainter painter(this);
    const int W = width();
    const int H = height();
    const int w = FPicture.width();
    const int h = FPicture.height();
    // The centre and right anchors go negative when the picture is wider than the control: W = 50,
    // w = 100, centred gives x = -25, so the picture is clipped on both sides and neither
    // leftSpace nor right holds.
    const int x = FOrientationHorizontal == ohLeft ? 0 : FOrientationHorizontal == ohCenter ? (W - w) / 2 : W - w;
    const int y = FOrientationVertical == ovTop ? 0 : FOrientationVertical == ovMiddle ? (H - h) / 2 : H - h;
    painter.drawImage(QPoint(x, y), FPicture);

    // Edge colours are read from a 32-bit copy whatever the picture's format.
    const QImage pixels = FPicture.convertToFormat(QImage::Format_ARGB32);
    const auto colourAt = [&pixels](int AX, int AY) { return QColor(pixels.pixel(AX, AY)).toRgb(); };
    // Edge strips are drawn fully opaque, so a translucent edge pixel still covers the background
    // it is stretched over.
    const auto opaque = [](QColor AColour) {
        AColour.setAlpha(255);
        return AColour;
    };
    const bool right = x + w < W;
    const bool below = y + h < H;
    const bool leftSpace = x > 0;
    const bool above = y > 0;
    // Each picture row r becomes a one-pixel-high strip from the picture's right edge to the
    // control's, in the colour of that row's last pixel. The other three sides do the same with
    // their outermost row or column.
    if (right)
        for (int r = 0; r < h; ++r)
            painter.fillRect(QRect(x + w, y + r, W - x - w, 1), opaque(colourAt(w - 1, r)));
    if (below)
        for (int c = 0; c < w; ++c)
            painter.fillRect(QRect(x + c, y + h, 1, H - y - h), opaque(colourAt(c, h - 1)));
    if (leftSpace)
        for (int r = 0; r < h; ++r)
            painter.fillRect(QRect(0, y + r, x, 1), opaque(colourAt(0, r)));
    if (above)
        for (int c = 0; c < w; ++c)
            painter.fillRect(QRect(x + c, 0, 1, y), opaque(colourAt(c, 0)));

    // The corner areas meet no picture row or column, so each takes the single colour of the
    // nearest corner pixel. The two-point QRect includes both of its corners.
    if (right && below)
        painter.fillRect(QRect(QPoint(x + w, y + h), QPoint(W - 1, H - 1)), opaque(colourAt(w - 1, h - 1)));
    if (leftSpace && above)
        painter.fillRect(QRect(QPoint(0, 0), QPoint(x - 1, y - 1)), opaque(colourAt(0, 0)));
    if (right && above)
        painter.fillRect(QRect(QPoint(x + w, 0), QPoint(W - 1, y - 1)), opaque(colourAt(w - 1, 0)));
    if (leftSpace && below)
        painter.fillRect(QRect(QPoint(0, y + h), QPoint(x - 1, H - 1)), opaque(colourAt(0, h - 1)));

    const QColor border = ColorToQColor(FBorderColor, palette());
    if (FDrawBorderTop)
        painter.fillRect(QRect(0, 0, W, 1), border);
    if (FDrawBorderLeft)
        painter.fillRect(QRect(0, 0, 1, H), border);
    if (FDrawBorderRight)
        painter.fillRect(QRect(W - 1, 0, 1, H), border);
    if (FDrawBorderBottom)
        painter.fillRect(QRect(0, H - 1, W, 1), border);
}

void TStretchImage::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    FPressed = AEvent->button() == Qt::LeftButton;
}

void TStretchImage::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QWidget::mouseReleaseEvent(AEvent);
    // A click needs a left press on this control and a left release inside its rectangle. A press
    // of another button clears FPressed, so pressing left, then right, then releasing left reports
    // nothing.
    const bool click = FPressed && AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint());
    FPressed = false;
    if (click && OnClick)
        OnClick(this);
}

void TStretchImage::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    QWidget::mouseDoubleClickEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}
