#include "u_fullscreen.h"

#include "EventGuard.h"
#include "QtBridge.h"
#include "ScreenCapture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cstdio>
#include <exception>
#include <limits>

namespace {

long long SquaredDistance(const QRect& ARect, QPoint APoint)
{
    const long long dx = APoint.x() < ARect.left() ? ARect.left() - APoint.x()
        : APoint.x() > ARect.right()               ? APoint.x() - ARect.right()
                                                   : 0;
    const long long dy = APoint.y() < ARect.top() ? ARect.top() - APoint.y()
        : APoint.y() > ARect.bottom()              ? APoint.y() - ARect.bottom()
                                                   : 0;
    return dx * dx + dy * dy;
}

} // namespace

TOverlaySwatch::TOverlaySwatch(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("farbfeld"));
    setCursor(Qt::CrossCursor);
    // Without tracking, Qt would pass a plain move on to the overlay.
    setMouseTracking(true);
}

void TOverlaySwatch::SetColor(TColor AColor)
{
    if (FColor == AColor)
        return;
    FColor = AColor;
    update();
}

void TOverlaySwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(ColorToQColor(Tfullscreen::kSwatchOutline));
    p.setBrush(ColorToQColor(FColor));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TOverlaySwatch::mousePressEvent(QMouseEvent* AEvent) { AEvent->accept(); }
void TOverlaySwatch::mouseMoveEvent(QMouseEvent* AEvent) { AEvent->accept(); }
void TOverlaySwatch::mouseReleaseEvent(QMouseEvent* AEvent) { AEvent->accept(); }
void TOverlaySwatch::mouseDoubleClickEvent(QMouseEvent* AEvent) { AEvent->accept(); }

Tfullscreen::Tfullscreen(QWidget* AParent)
    : QWidget(AParent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FSwatch(new TOverlaySwatch(this))
{
    setObjectName(QStringLiteral("fullscreen"));
    setWindowTitle(QStringLiteral("Tinkola"));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(kDesignedRect);
    FSwatch->setGeometry(10, 6, 143, 112);
    FormCreate();
}

QRect Tfullscreen::NearestMonitor(const QRect& ADesigned, const std::vector<QRect>& AMonitors)
{
    QRect best;
    long long bestArea = 0;
    for (const QRect& m : AMonitors) {
        const QRect overlap = m.intersected(ADesigned);
        const long long area = overlap.isEmpty() ? 0 : 1LL * overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = m;
        }
    }
    if (bestArea > 0)
        return best;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const QRect& m : AMonitors) {
        const long long d = SquaredDistance(m, ADesigned.center());
        if (d < bestDistance) {
            bestDistance = d;
            best = m;
        }
    }
    return best;
}

void Tfullscreen::FormCreate()
{
    std::vector<QRect> monitors;
    for (const QScreen* s : QGuiApplication::screens())
        monitors.push_back(s->geometry());
    FMonitorRect = NearestMonitor(kDesignedRect, monitors);
    if (FMonitorRect.isEmpty())
        FMonitorRect = kDesignedRect;
    setGeometry(FMonitorRect);
}

void Tfullscreen::ShowWithCapture() { ShowWithCapture(ScreenSource().CaptureScreen(FMonitorRect.topLeft())); }

void Tfullscreen::ShowWithCapture(QImage ACapture)
{
    FCapture = std::move(ACapture);
    FPressed = false;
    FClicked = false;
    if (isVisible())
        FormShow(); // a pick while still shown starts over on the new capture
    else
        show();
    update();
}

std::optional<TColor> Tfullscreen::CapturedPixel(QPoint AGlobal) const
{
    if (FCapture.isNull())
        return std::nullopt;
    // The capture is drawn unscaled from the client origin: a logical point
    // covers devicePixelRatio pixels of it, the first of which is taken.
    const QPointF local = mapFromGlobal(AGlobal) * FCapture.devicePixelRatio();
    const QPoint pixel(static_cast<int>(local.x()), static_cast<int>(local.y()));
    if (!FCapture.rect().contains(pixel) || local.x() < 0 || local.y() < 0)
        return std::nullopt;
    const QRgb p = FCapture.pixel(pixel);
    return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

void Tfullscreen::FormShow()
{
    if (OnPickStart)
        OnPickStart();
    // Over the main swatch on whichever monitor: the overlay's client origin
    // is the monitor's corner, not the desktop's.
    if (MainSwatch)
        FSwatch->setGeometry(QRect(mapFromGlobal(MainSwatch->mapToGlobal(QPoint(0, 0))), MainSwatch->size()));
    FSwatch->raise();
}

void Tfullscreen::FormMouseMove()
{
    const std::optional<TColor> color = CapturedPixel(QCursor::pos());
    if (color)
        FSwatch->SetColor(*color);
    if (OnPickMove)
        OnPickMove(color);
}

void Tfullscreen::FormClick()
{
    const std::optional<TColor> color = CapturedPixel(QCursor::pos());
    // A click whose handler failed half way counts as no click: the hide
    // then ends the pick, so the flags cannot stay set.
    FClicked = !OnPickClick || Guarded("click", [&] { OnPickClick(color); });
    close();
}

void Tfullscreen::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    Guarded("show", [this] {
        FormShow();
        // Esc needs the keyboard; without a window manager nobody else gives it.
        activateWindow();
        setFocus(Qt::ActiveWindowFocusReason);
    });
}

void Tfullscreen::hideEvent(QHideEvent* AEvent)
{
    QWidget::hideEvent(AEvent);
    FPressed = false;
    if (AEvent->spontaneous())
        return; // minimised or unmapped by others: the window is still ours
    const bool clicked = FClicked;
    FClicked = false;
    // Any close that is not a click ends the pick without taking a colour;
    // left running, the value fields would ignore typing from now on.
    if (!clicked && OnPickCancel)
        Guarded("cancel", [this] { OnPickCancel(); });
}

void Tfullscreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (FCapture.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // The capture carries its device pixel ratio, so it lands 1:1 on the
    // monitor's pixels from the origin.
    p.drawImage(QPoint(0, 0), FCapture);
}

void Tfullscreen::mousePressEvent(QMouseEvent* AEvent)
{
    FPressed = true;
    AEvent->accept();
}

void Tfullscreen::mouseMoveEvent(QMouseEvent* AEvent)
{
    AEvent->accept();
    Guarded("move", [this] { FormMouseMove(); });
}

void Tfullscreen::mouseReleaseEvent(QMouseEvent* AEvent)
{
    AEvent->accept();
    if (!FPressed)
        return; // the release of the press that opened the overlay
    FPressed = false;
    FormClick();
}

void Tfullscreen::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}
