#include "PickerControls.h"

#include "EventGuard.h"
#include "QtBridge.h"

#include <QMouseEvent>
#include <QPainter>

TShape::TShape(QWidget* AParent) : QWidget(AParent)
{
    // Every pixel is painted opaque: a new colour repaints the swatch alone,
    // not the group box beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::SetBrushColor(TColor AColor)
{
    if (AColor == FBrushColor)
        return;
    FBrushColor = AColor;
    update();
}

void TShape::SetPenColor(TColor AColor)
{
    if (AColor == FPenColor)
        return;
    FPenColor = AColor;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(FPenColor & 0xFFFFFF));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), ColorToQColor(FBrushColor & 0xFFFFFF));
}

void TShape::mousePressEvent(QMouseEvent* AEvent)
{
    const QPoint at = AEvent->position().toPoint();
    FireGuarded("mouse down", OnMouseDown, this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
    AEvent->accept();
}

TSpeedButton::TSpeedButton(QWidget* AParent) : QToolButton(AParent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // Moves without a pressed button are reported too.
    setMouseTracking(true);
    connect(this, &QToolButton::clicked, this, [this] { FireGuarded("click", OnClick, this); });
}

void TSpeedButton::mousePressEvent(QMouseEvent* AEvent)
{
    const QPoint at = AEvent->position().toPoint();
    FireGuarded("mouse down", OnMouseDown, this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
    QToolButton::mousePressEvent(AEvent);
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint at = AEvent->position().toPoint();
    FireGuarded("mouse move", OnMouseMove, this, AEvent->modifiers(), at.x(), at.y());
    QToolButton::mouseMoveEvent(AEvent);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* AEvent)
{
    const QPoint at = AEvent->position().toPoint();
    FireGuarded("mouse up", OnMouseUp, this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
    QToolButton::mouseReleaseEvent(AEvent);
}
