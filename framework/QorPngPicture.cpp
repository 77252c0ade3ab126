#include "QorPngPicture.h"

#include <QImage>
#include <QImageReader>

QPixmap LoadPngPicture(const QString& APath)
{
    QImageReader reader(APath, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon LoadPngIcon(const QString& APath)
{
    const QPixmap picture = LoadPngPicture(APath);
    return picture.isNull() ? QIcon() : QIcon(picture);
}
