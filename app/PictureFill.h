#pragma once
// An opaque colour written straight into the 32-bit picture a widget's paint
// goes to (QWidget::redirected), for the widgets a live pick repaints at
// every move: a painter of their own costs more than their whole fill.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRegion>

// Fills a widget's region (at AOffset in the picture) with an opaque colour
// as the raster engine's fill writes it; false (nothing written) where the
// picture is not 32-bit, is scaled or shared, or does not hold the region,
// or the colour is not opaque.
bool FillInPicture(QImage& APicture, QPoint AOffset, const QRegion& ARegion, const QColor& AColor);
bool FillInPicture(QImage& APicture, QPoint AOffset, const QRect& ARect, const QColor& AColor);
