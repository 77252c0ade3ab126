#include "ScreenCapture.h"

#include "QtBridge.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

std::unique_ptr<TScreenSource>& Installed()
{
    static std::unique_ptr<TScreenSource> source;
    return source;
}

QScreen* ScreenAt(QPoint APoint)
{
    if (QScreen* s = QGuiApplication::screenAt(APoint))
        return s;
    return QGuiApplication::primaryScreen();
}

} // namespace

int TQtScreenSource::MonitorCount() { return static_cast<int>(QGuiApplication::screens().size()); }

std::optional<TColor> TQtScreenSource::PixelAt(QPoint AGlobal)
{
    QScreen* screen = QGuiApplication::screenAt(AGlobal);
    if (!screen)
        return std::nullopt;
    const QPoint local = AGlobal - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1)
        return std::nullopt;
    return QColorToColor(pixel.pixelColor(0, 0)) & 0xFFFFFF;
}

QImage TQtScreenSource::CaptureScreen(QPoint AOnScreen)
{
    QScreen* screen = ScreenAt(AOnScreen);
    if (!screen)
        return {};
    return screen->grabWindow(0).toImage();
}

TScreenSource& ScreenSource()
{
    if (!Installed())
        Installed() = std::make_unique<TQtScreenSource>();
    return *Installed();
}

void SetScreenSource(std::unique_ptr<TScreenSource> ASource) { Installed() = std::move(ASource); }

QImage CaptureScreenBitmap()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSource().CaptureScreen(primary ? primary->geometry().topLeft() : QPoint());
}

QImage CaptureScreen() { return CaptureScreenBitmap(); }
