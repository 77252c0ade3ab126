#include "WindowPicture.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

namespace {

// The window and its rectangle of AArea (in AWidget's coordinates) where
// the window shows AWidget's own pixels there; none where anything else is
// drawn over them or clips them.
std::optional<std::pair<QWidget*, QRect>> ShownArea(QWidget& AWidget, QRect AArea)
{
    // The area's edges, moved into each ancestor in turn (a widget's
    // geometry is its rectangle in its parent).
    int left = AArea.left(), top = AArea.top(), right = AArea.right(), bottom = AArea.bottom();
    QWidget* widget = &AWidget;
    while (!widget->isWindow()) {
        if (widget->graphicsEffect() || widget->internalWinId() || !widget->mask().isEmpty())
            return std::nullopt;
        QWidget* parent = widget->parentWidget();
        if (!parent)
            return std::nullopt;
        const QRect& at = widget->geometry();
        left += at.left();
        right += at.left();
        top += at.top();
        bottom += at.top();
        if (left < 0 || top < 0 || right >= parent->width() || bottom >= parent->height())
            return std::nullopt;
        // Qt paints a later child over an earlier one.
        const QObjectList& children = parent->children();
        for (qsizetype i = children.indexOf(widget) + 1; i < children.size(); ++i) {
            if (!children[i]->isWidgetType())
                continue;
            const auto* sibling = static_cast<const QWidget*>(children[i]);
            const QRect& over = sibling->geometry();
            if (!sibling->isWindow() && sibling->isVisible() && over.left() <= right && left <= over.right() &&
                over.top() <= bottom && top <= over.bottom())
                return std::nullopt;
        }
        widget = parent;
    }
    AArea = QRect(QPoint(left, top), QPoint(right, bottom));
    if (widget->graphicsEffect() || widget->testAttribute(Qt::WA_TranslucentBackground))
        return std::nullopt;
    return std::pair{widget, AArea};
}

// What was written this turn of the event loop, per window, still to be shown.
struct TPendingFlush {
    QPointer<QWidget> Window;
    QRegion Area;
};
std::vector<TPendingFlush>& PendingFlushes()
{
    static std::vector<TPendingFlush> pending;
    return pending;
}

void FlushPending()
{
    std::vector<TPendingFlush> pending;
    pending.swap(PendingFlushes());
    for (const TPendingFlush& flush : pending) {
        if (!flush.Window || !flush.Window->isVisible())
            continue;
        QWindow* handle = flush.Window->windowHandle();
        QBackingStore* store = flush.Window->backingStore();
        if (handle && store && store->window() == handle && handle->isExposed())
            store->flush(flush.Area, handle);
    }
}

void QueueFlush(QWidget* AWindow, const QRect& AArea)
{
    std::vector<TPendingFlush>& pending = PendingFlushes();
    if (pending.empty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &FlushPending, Qt::QueuedConnection);
    for (TPendingFlush& flush : pending)
        if (flush.Window == AWindow) {
            flush.Area += AArea;
            return;
        }
    pending.push_back({AWindow, QRegion(AArea)});
}

} // namespace

std::optional<TWindowPicture> BeginWindowPicture(QWidget& AWidget, const QRect& ARect)
{
    if (!AWidget.isVisible() || !AWidget.updatesEnabled() || AWidget.isWindow() || ARect.isEmpty())
        return std::nullopt;
    const std::optional<std::pair<QWidget*, QRect>> shown = ShownArea(AWidget, ARect);
    if (!shown)
        return std::nullopt;
    const auto& [window, area] = *shown;
    QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !store || store->window() != handle || !handle->isExposed() ||
        handle->surfaceType() != QSurface::RasterSurface || store->paintDevice()->paintingActive() ||
        !QRect(QPoint(), store->size()).contains(area))
        return std::nullopt;
    store->beginPaint(QRegion(area));
    QPaintDevice* device = store->paintDevice();
    auto* picture = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (!picture || picture->devicePixelRatio() != 1 ||
        (picture->format() != QImage::Format_RGB32 && picture->format() != QImage::Format_ARGB32_Premultiplied) ||
        !picture->rect().contains(area)) {
        store->endPaint();
        return std::nullopt;
    }
    return TWindowPicture{window, store, picture, area.topLeft() - ARect.topLeft(), area};
}

void EndWindowPicture(const TWindowPicture& AOpen, bool AWritten)
{
    AOpen.Store->endPaint();
    if (AWritten)
        QueueFlush(AOpen.Window, AOpen.Area);
}
