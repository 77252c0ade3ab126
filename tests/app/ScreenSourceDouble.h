#pragma once
// A screen source for tests: a picture stands for the desktop.

#include "ScreenCapture.h"

#include <QImage>

namespace tktest {

class PictureScreenSource : public TScreenSource {
public:
    PictureScreenSource(int AMonitors, QImage APicture) : Monitors(AMonitors), Picture(std::move(APicture)) {}

    int MonitorCount() override { return Monitors; }
    std::optional<TColor> PixelAt(QPoint AGlobal) override
    {
        ++PixelReads;
        if (FailReads || !Picture.rect().contains(AGlobal))
            return std::nullopt;
        const QRgb p = Picture.pixel(AGlobal);
        return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
    }
    QImage CaptureScreen(QPoint) override
    {
        ++Captures;
        return Picture;
    }

    int Monitors;
    QImage Picture;
    // Every pixel read fails, as a grab the X server refuses.
    bool FailReads = false;
    int PixelReads = 0;
    int Captures = 0;
};

// Installs a picture source for the life of the object.
class ScopedScreenSource {
public:
    ScopedScreenSource(int AMonitors, QImage APicture = QImage())
    {
        auto source = std::make_unique<PictureScreenSource>(AMonitors, std::move(APicture));
        Source = source.get();
        SetScreenSource(std::move(source));
    }
    ~ScopedScreenSource() { SetScreenSource(nullptr); }
    ScopedScreenSource(const ScopedScreenSource&) = delete;
    ScopedScreenSource& operator=(const ScopedScreenSource&) = delete;

    PictureScreenSource* Source;
};

} // namespace tktest
