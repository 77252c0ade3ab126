#include "PickerControls.h"

#include "EventGuard.h"
#include "PictureFill.h"
#include "QtBridge.h"
#include "WindowPicture.h"

#include <QMouseEvent>
#include <QPaintEvent>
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
    // The outline keeps its colour: only the inside changes, written
    // straight into the window where it can be.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    if (const std::optional<TWindowPicture> open = BeginWindowPicture(*this, inner)) {
        const bool written = FillInPicture(*open->Picture, open->Offset, inner, ColorToQColor(FBrushColor & 0xFFFFFF));
        // One pixel value over all of it: the window server may fill it.
        std::optional<quint32> filledWith;
        if (written) {
            const QPoint at = inner.topLeft() + open->Offset;
            filledWith = reinterpret_cast<const quint32*>(open->Picture->constScanLine(at.y()))[at.x()];
        }
        EndWindowPicture(*open, written, filledWith);
        if (written)
            return;
    }
    update(inner);
}

void TShape::SetPenColor(TColor AColor)
{
    if (AColor == FPenColor)
        return;
    FPenColor = AColor;
    update();
}

void TShape::paintEvent(QPaintEvent* AEvent)
{
    // A one-pixel outline around the fill, each pixel painted once: the
    // swatch is repainted at every move of a live pick.
    const QRect all = rect();
    const QRect inner = all.adjusted(1, 1, -1, -1);
    const QColor pen = ColorToQColor(FPenColor & 0xFFFFFF);
    const QColor brush = ColorToQColor(FBrushColor & 0xFFFFFF);
    // Written straight into the picture the paint goes to where that is a
    // 32-bit one (the window's backing store), not through another painter.
    QPoint offset;
    QPaintDevice* target = sharedPainter() ? nullptr : redirected(&offset);
    if (target && target->devType() == QInternal::Image) {
        auto& picture = *static_cast<QImage*>(target);
        const QRegion painted = AEvent->region() & all;
        if (FillInPicture(picture, -offset, painted - inner, pen) && FillInPicture(picture, -offset, painted & inner, brush))
            return;
    }
    QPainter painter(this);
    if (inner.isEmpty()) {
        painter.fillRect(all, pen);
        return;
    }
    painter.fillRect(QRect(all.left(), all.top(), all.width(), 1), pen);
    painter.fillRect(QRect(all.left(), all.bottom(), all.width(), 1), pen);
    painter.fillRect(QRect(all.left(), inner.top(), 1, inner.height()), pen);
    painter.fillRect(QRect(all.right(), inner.top(), 1, inner.height()), pen);
    painter.fillRect(inner, brush);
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
    // A move the button's handler followed is the button's: the button
    // ignores a held move off itself, which would go on to every widget
    // beneath the pointer's press (the group box tests its parts on each).
    if (OnMouseMove)
        AEvent->accept();
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* AEvent)
{
    const QPoint at = AEvent->position().toPoint();
    FireGuarded("mouse up", OnMouseUp, this, AEvent->button(), AEvent->modifiers(), at.x(), at.y());
    QToolButton::mouseReleaseEvent(AEvent);
}
