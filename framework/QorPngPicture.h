#pragma once
// PNG pictures of the program's own resources, decoded by our own PNG decoder
// (QorPngDecoder.h) on the file's bytes. Any Qt way of reading a picture
// (QImageReader even with the format given, QPixmap::load, QIcon of a file
// name) first builds Qt's image-format plugin loader, which scans the plugin
// folder and reads every plugin's metadata (or loads them all, when the
// format is not given) at the first picture a program shows: milliseconds
// before the first window maps. A PNG the decoder does not handle (interlaced,
// 16-bit, grey or RGB with tRNS, ...) is read by Qt's PNG reader instead, so
// every PNG Qt reads still reads; a damaged one gives the null picture.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// The picture at APath (a resource path such as ":/app/copy.png") as an
// image: Format_ARGB32 when it has alpha, Format_RGB32 otherwise (or what Qt's
// reader gives, for the PNGs left to it); the null image when it is missing or
// not a readable PNG.
QImage LoadPngImage(const QString& APath);
// The same picture as a pixmap; the null pixmap when it cannot be read.
QPixmap LoadPngPicture(const QString& APath);
// An icon of that picture; the null icon when it cannot be read.
QIcon LoadPngIcon(const QString& APath);
