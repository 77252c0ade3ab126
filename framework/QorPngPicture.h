#pragma once
// PNG pictures of the program's own resources, read by Qt's built-in PNG
// reader alone. Any other way of reading a picture (QPixmap::load, QIcon of a
// file name) first asks every image-format plugin whether it knows the
// bytes, which loads all of them (JPEG, TIFF, WebP, MNG, ... with their
// libraries: about 1.5 MiB and tens of milliseconds) at the first picture a
// program shows. Our resources are all PNG, so at start nothing needs them.

#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture at APath (a resource path such as ":/app/copy.png"); the null
// pixmap when it is missing or not a PNG.
QPixmap LoadPngPicture(const QString& APath);
// An icon of that picture; the null icon when it cannot be read.
QIcon LoadPngIcon(const QString& APath);
