/*
 * Keeps an ordered list of pixmaps with a nominal image size, and fills one with the current
 * style's check-box indicator drawn off and then on. SetSize only records the size, Add appends
 * and returns the new index, and Image gives an empty pixmap for any index outside the list.
 */
#include "VirtualListViewImages.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

void TImageList::SetSize(int32_t AWidth, int32_t AHeight)
{
    width_ = AWidth;
    height_ = AHeight;
}

int32_t TImageList::Add(const QPixmap& AImage)
{
    images_.append(AImage);
    return Count() - 1;
}

QPixmap TImageList::Image(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return {};
    return images_[AIndex];
}

void CheckBoxStateImages(TImageList& AImageList)
{
    QStyle* style = QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight);
    AImageList.SetSize(width, height);
    for (const QStyle::StateFlag state : {QStyle::State_Off, QStyle::State_On}) {
        QPixmap image(width, height);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionButton option;
        option.rect = QRect(0, 0, width, height);
        option.state = QStyle::State_Enabled | state;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
        // Painting is ended before the pixmap is copied into the list, while the painter is still
        // in scope.
        painter.end();
        AImageList.Add(image);
    }
}
