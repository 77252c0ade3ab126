/*
 * Gives a bare widget click, resize and wheel callbacks and an optional fill colour. Each event
 * first runs or offers Qt's own handling, then the callback.
 */
#include "RawPanel.h"

#include <QMouseEvent>
#include <QWheelEvent>

TRawPanel::TRawPanel(QWidget* AParent) : QWidget(AParent)
{
    // Starts at 100 x 100 until a layout or caller sizes it.
    resize(100, 100);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(0, 0);
    setAutoFillBackground(false);
}

void TRawPanel::SetColor(TColor AColor)
{
    if (AColor == color_)
        return;
    color_ = AColor;
    const QColor colour = ColorToQColor(AColor, palette());
    // A colour that is invalid or fully transparent resets the palette and stops filling, so the
    // parent shows through.
    if (colour.isValid() && colour.alpha() > 0) {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setAutoFillBackground(true);
    } else {
        setPalette(QPalette());
        setAutoFillBackground(false);
    }
    update();
}

void TRawPanel::mousePressEvent(QMouseEvent* AEvent)
{
    // The base handler runs first, then OnClick once per press.
    QWidget::mousePressEvent(AEvent);
    if (OnClick)
        OnClick(this);
}

void TRawPanel::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    if (OnResize)
        OnResize(this);
}

void TRawPanel::wheelEvent(QWheelEvent* AEvent)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, AEvent->modifiers(), AEvent->angleDelta().y(), AEvent->position().toPoint(), handled);
    // An unhandled wheel event goes to the base handler, which leaves it free for the parent.
    if (handled)
        AEvent->accept();
    else
        QWidget::wheelEvent(AEvent);
}
