#pragma once
// A value field as the window's backing store holds it (what was flushed to
// the screen), and as a plain line edit set up alike shows a text: the two
// must be the same pixels whichever way the field wrote its value.

#include "ValueLineEdit.h"

#include <QBackingStore>
#include <QImage>
#include <QLineEdit>
#include <QPaintDevice>
#include <QWidget>
#include <QWindow>

// A null image where the backing store is not an image in memory.
inline QImage FieldInTheBackingStore(TValueLineEdit& AField)
{
    QPaintDevice* store = AField.window()->backingStore()->paintDevice();
    if (store->devType() != QInternal::Image)
        return {};
    return static_cast<QImage*>(store)
        ->copy(QRect(AField.mapTo(AField.window(), QPoint(0, 0)), AField.size()))
        .convertToFormat(QImage::Format_ARGB32);
}

// Beside the field in its window, not in a spin box: a child added there
// ends the value the field holds.
inline QImage PlainLineEditShowing(TValueLineEdit& AField, const QString& AText)
{
    QLineEdit plain(AField.window());
    plain.setGeometry(AField.geometry());
    plain.setFrame(AField.hasFrame());
    plain.setFont(AField.font());
    plain.setPalette(AField.palette());
    plain.setStyle(AField.style());
    plain.setAlignment(AField.alignment());
    plain.setTextMargins(AField.textMargins());
    plain.setBackgroundRole(AField.backgroundRole());
    plain.setAutoFillBackground(AField.autoFillBackground());
    plain.setEnabled(AField.isEnabled());
    plain.setText(AText);
    return plain.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}
