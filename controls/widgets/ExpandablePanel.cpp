/*
 * Tracks the mouse over a fixed-height panel. A press on the plus corner calls OnButtonPlusClick,
 * and a press in the bottom band records the start point and height. Moves while resizing set
 * FPreferredHeight, and release or leaving ends the drag. FPreferredHeight is shared by
 * SetPanelHeight, the drag and sizeHint, so each height change is both applied with resize and
 * announced to a layout with updateGeometry.
 */
#include "ExpandablePanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// The hit square is 12 pixels while the drawn button is 10, so the click area reaches two pixels
// past its outline.
constexpr int kButtonHitSize = 12;
constexpr int kInitialSize = 150;

} // namespace

TExpandablePanel::TExpandablePanel(QWidget* AParent) : QWidget(AParent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(kInitialSize, FPreferredHeight);
    // Cursor and hint follow the mouse without a button pressed.
    setMouseTracking(true);
}

QSize TExpandablePanel::sizeHint() const { return QSize(kInitialSize, FPreferredHeight); }

void TExpandablePanel::SetPanelHeight(int AValue)
{
    FPreferredHeight = std::max(AValue, minimumHeight());
    resize(width(), FPreferredHeight);
    updateGeometry();
}

void TExpandablePanel::SetShowButtonPlus(bool AValue)
{
    if (AValue == FShowButtonPlus)
        return;
    FShowButtonPlus = AValue;
    update();
}

bool TExpandablePanel::IsOnButtonPlus(int AX, int AY) const
{
    // The trailing bottom corner: the left one right to left.
    const bool onX = isRightToLeft() ? AX < kButtonHitSize : AX > width() - kButtonHitSize;
    // Example: with width 200 and height 150 (left to right), a hit needs x above 188 and y above
    // 138.
    return FShowButtonPlus && AY > height() - kButtonHitSize && onX;
}

bool TExpandablePanel::IsInResizeArea(int AY) const
{
    // A band of 0 or less turns resizing off; with 10 and height 150, a press at y 141 or below
    // starts a drag.
    return FResizeAreaBottom > 0 && AY > height() - FResizeAreaBottom;
}

void TExpandablePanel::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    // Kept here, so that a panel around this one does not start its own resize.
    AEvent->accept();
    const QPoint point = AEvent->position().toPoint();
    // The button is tested first, so where it overlaps the band a press clicks it instead of
    // resizing.
    if (IsOnButtonPlus(point.x(), point.y())) {
        if (OnButtonPlusClick)
            OnButtonPlusClick(this);
    } else if (IsInResizeArea(point.y())) {
        FResizing = true;
        FStartY = point.y();
        FStartHeight = height();
    }
}

void TExpandablePanel::mouseMoveEvent(QMouseEvent* AEvent)
{
    QWidget::mouseMoveEvent(AEvent);
    const QPoint point = AEvent->position().toPoint();
    if (IsOnButtonPlus(point.x(), point.y())) {
        setCursor(Qt::PointingHandCursor);
        // Without a hint the tooltip is left as it is.
        if (!FHintButtonPlus.empty())
            setToolTip(Utf8ToQString(FHintButtonPlus));
    } else {
        setCursor(IsInResizeArea(point.y()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
        if (!FHintButtonPlus.empty())
            setToolTip(QString());
    }
    if (FResizing) {
        // The new height is the start height plus the distance moved: pressed at y 145 with height
        // 150 and moved to y 185, it becomes 190.
        FPreferredHeight = std::max(point.y() + FStartHeight - FStartY, minimumHeight());
        // Outside a layout the height is set here; inside one the layout
        // follows the new hint.
        resize(width(), FPreferredHeight);
        updateGeometry();
    }
}

void TExpandablePanel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QWidget::mouseReleaseEvent(AEvent);
    FResizing = false;
}

void TExpandablePanel::leaveEvent(QEvent* AEvent)
{
    QWidget::leaveEvent(AEvent);
    FResizing = false;
    setCursor(Qt::ArrowCursor);
}

void TExpandablePanel::paintEvent(QPaintEvent* AEvent)
{
    QWidget::paintEvent(AEvent);
    if (!FShowButtonPlus)
        return;
    QPainter painter(this);
    const QColor ink(0x70, 0x70, 0x70);
    const int x0 = isRightToLeft() ? 0 : width() - 10;
    const int y0 = height() - 10;
    // A 10 x 10 outline with a plus of two-pixel strokes inside.
    painter.fillRect(x0, y0, 10, 1, ink);
    painter.fillRect(x0, y0 + 9, 10, 1, ink);
    painter.fillRect(x0, y0, 1, 10, ink);
    painter.fillRect(x0 + 9, y0, 1, 10, ink);
    painter.fillRect(x0 + 4, y0 + 2, 2, 6, ink);
    painter.fillRect(x0 + 2, y0 + 4, 6, 2, ink);
}
