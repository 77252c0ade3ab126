#include "ImageCheckBox.h"

#include <QMouseEvent>
#include <QPainter>

TImageCheckBox::TImageCheckBox(QWidget* AParent) : QWidget(AParent) { resize(25, 25); }

void TImageCheckBox::SetChecked(bool AValue)
{
    if (AValue == FChecked)
        return;
    FChecked = AValue;
    if (OnChange)
        OnChange(this);
    update();
}

void TImageCheckBox::SetIconSize(int AValue)
{
    if (AValue == FIconSize)
        return;
    FIconSize = AValue;
    updateGeometry();
    update();
}

void TImageCheckBox::SetIconType(TImageCheckBoxIconType AValue)
{
    if (AValue == FIconType)
        return;
    FIconType = AValue;
    update();
}

QSize TImageCheckBox::sizeHint() const { return {FIconSize + 2, FIconSize + 2}; }

void TImageCheckBox::mousePressEvent(QMouseEvent*)
{
    SetChecked(!FChecked);
    update();
}

void TImageCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink(Qt::black);
    const int size = FIconSize;
    const int x = (width() - size) / 2;
    switch (FIconType) {
    case itArrow: {
        // Rows of a triangle, each one pixel further in at both ends; checked
        // it points up (its base at the bottom), unchecked down.
        const int top = height() / 2 - size / 4;
        int row = FChecked ? top + size / 2 : top;
        const int step = FChecked ? -1 : 1;
        for (int left = x, length = size; length > 0; ++left, length -= 2, row += step)
            painter.fillRect(left, row, length, 1, ink);
        break;
    }
    case itSquare:
    case itCircle: {
        const int y = (height() - size) / 2;
        if (size <= 0)
            break;
        painter.setPen(ink);
        if (FChecked)
            painter.setBrush(ink);
        if (FIconType == itSquare) {
            if (FChecked)
                painter.fillRect(x, y, size, size, ink);
            else
                painter.drawRect(x, y, size, size);
        } else {
            // An outlined QRect covers one pixel more than its size; the circle
            // keeps to the size pixels the filled square covers.
            painter.drawEllipse(QRect(x, y, size - 1, size - 1));
        }
        break;
    }
    }
}
