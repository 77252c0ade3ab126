#include "WindowPicture.h"

#include "X11SideConnection.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// What the writes of one batch find out once for all of them (the batch
// lives in one call of the program's that moves, shows and hides no widget):
// per ancestor of a written widget, whether its whole rectangle is shown in
// its window, where it lies there; and per window, whether the program's
// own wait fits it and has been had.
struct TBatchWindow {
    const QWidget* Window = nullptr;
    const QBackingStore* Store = nullptr;
    // The store's picture where it can be written in its pixels.
    QImage* Picture = nullptr;
    bool OwnWait = false;
    bool CaughtUp = false;
};
struct TBatchAncestor {
    const QWidget* Widget = nullptr;
    std::optional<std::pair<QWidget*, QRect>> Shown;
};
struct TBatchFound {
    std::vector<TBatchAncestor> Ancestors;
    std::vector<TBatchWindow> Windows;
    // Forgotten between batches (the lists keep their room).
    void Clear()
    {
        Ancestors.clear();
        Windows.clear();
    }
};

// The batches open, whether a queued flush is on its way, and what the
// open batches found out.
struct TFlushing {
    int OpenBatches = 0;
    bool Queued = false;
    TBatchFound Found;
};
TFlushing& Flushing()
{
    static TFlushing flushing;
    return flushing;
}

// What the open batch found out; none outside a batch.
TBatchFound* BatchFound()
{
    TFlushing& flushing = Flushing();
    return flushing.OpenBatches > 0 ? &flushing.Found : nullptr;
}

std::optional<std::pair<QWidget*, QRect>> ShownArea(QWidget& AWidget, QRect AArea);

// Whether AWidget's whole rectangle is shown in its window, found once per
// batch: every part of it then is, whatever lies inside it.
std::optional<std::pair<QWidget*, QRect>> WholeShown(TBatchFound& AFound, QWidget& AWidget)
{
    for (const TBatchAncestor& known : AFound.Ancestors)
        if (known.Widget == &AWidget)
            return known.Shown;
    std::optional<std::pair<QWidget*, QRect>> shown = ShownArea(AWidget, AWidget.rect());
    AFound.Ancestors.push_back({&AWidget, shown});
    return shown;
}

// The window and its rectangle of AArea (in AWidget's coordinates) where
// the window shows AWidget's own pixels there; none where anything else is
// drawn over them or clips them.
std::optional<std::pair<QWidget*, QRect>> ShownArea(QWidget& AWidget, QRect AArea)
{
    // The area's edges, moved into each ancestor in turn (a widget's
    // geometry is its rectangle in its parent).
    int left = AArea.left(), top = AArea.top(), right = AArea.right(), bottom = AArea.bottom();
    QWidget* widget = &AWidget;
    TBatchFound* found = BatchFound();
    for (int level = 1; !widget->isWindow(); ++level) {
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
        // Inside an ancestor shown whole, the area is shown where it lies
        // in it (the ancestor was checked up to the window). Asked from the
        // second ancestor on: the first one is mostly the written widget's
        // own (a spin box's line edit), asked about once.
        if (found && level >= 2 && !widget->isWindow())
            if (const auto whole = WholeShown(*found, *widget))
                return std::pair{whole->first,
                                 QRect(QPoint(left, top), QPoint(right, bottom)).translated(whole->second.topLeft())};
    }
    AArea = QRect(QPoint(left, top), QPoint(right, bottom));
    if (widget->graphicsEffect() || widget->testAttribute(Qt::WA_TranslucentBackground))
        return std::nullopt;
    return std::pair{widget, AArea};
}

// What was written this turn of the event loop, per window, still to be shown.
// Fills: rectangles that held one pixel value each when written, in the
// order they were written (pixels written later may lie over them).
struct TPendingFill {
    QRect Area;
    quint32 Pixel = 0;
};
struct TPendingFlush {
    QPointer<QWidget> Window;
    // Rectangles whose pixels are to be sent (they may overlap).
    std::vector<QRect> Areas;
    std::vector<TPendingFill> Fills;
    // Everything to be shown.
    QRegion All() const
    {
        QRegion all;
        for (const QRect& area : Areas)
            all += area;
        for (const TPendingFill& fill : Fills)
            all += fill.Area;
        return all;
    }
    QRect Bounds() const
    {
        QRect bounds;
        for (const QRect& area : Areas)
            bounds |= area;
        for (const TPendingFill& fill : Fills)
            bounds |= fill.Area;
        return bounds;
    }
};
std::vector<TPendingFlush>& PendingFlushes()
{
    static std::vector<TPendingFlush> pending;
    return pending;
}

// Per window, a rectangle these writes showed last that no write has opened
// since: the window server may still be reading it.
struct TShownWrite {
    QPointer<QWidget> Window;
    QRect Area;
};
std::vector<TShownWrite>& ShownWrites()
{
    static std::vector<TShownWrite> shown;
    return shown;
}

void ForgetShownWrite(const QWidget* AWindow)
{
    std::vector<TShownWrite>& shown = ShownWrites();
    std::erase_if(shown, [&](const TShownWrite& AShown) { return !AShown.Window || AShown.Window == AWindow; });
}

// The window's backing store where a write may open it now.
QBackingStore* OpenableStore(QWidget& AWindow, const QRect& AArea)
{
    QWindow* handle = AWindow.windowHandle();
    QBackingStore* store = AWindow.backingStore();
    if (!handle || !store || store->window() != handle || !handle->isExposed() ||
        handle->surfaceType() != QSurface::RasterSurface || store->paintDevice()->paintingActive() ||
        !QRect(QPoint(), store->size()).contains(AArea))
        return nullptr;
    return store;
}

// The store's picture where it can be written in its pixels.
QImage* StorePicture(QBackingStore& AStore)
{
    QPaintDevice* device = AStore.paintDevice();
    auto* picture = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (!picture || picture->devicePixelRatio() != 1 ||
        (picture->format() != QImage::Format_RGB32 && picture->format() != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    return picture;
}

// The store's picture where the area can be written in its pixels.
QImage* WritablePicture(QBackingStore& AStore, const QRect& AArea)
{
    QImage* picture = StorePicture(AStore);
    return picture && picture->rect().contains(AArea) ? picture : nullptr;
}

// Per picture of a window's backing store, whether the server reads it from
// memory shared with the program.
struct TSharing {
    QPointer<QWidget> Window;
    WId Id = 0;
    const uchar* Bits = nullptr;
    QSize Size;
    bool Shared = false;
};
std::vector<TSharing>& Sharings()
{
    static std::vector<TSharing> sharings;
    return sharings;
}

// Whether the server takes AWindow's picture from memory shared with the
// program. Only then does a flush show pixels written without a paint of
// Qt's around them (else Qt sends the server only what its paints covered),
// and only then does Qt's paint begin with a wait. Found out once per
// picture: its top-left pixel shown again, then opened as a paint, which
// sends the wait on Qt's connection only where the memory is shared. The
// pixel shows what it showed.
bool SharesPicture(QWidget& AWindow, QBackingStore& AStore)
{
    QWindow* handle = AWindow.windowHandle();
    QImage* picture = WritablePicture(AStore, QRect(0, 0, 1, 1));
    if (!handle || !picture)
        return false;
    std::vector<TSharing>& sharings = Sharings();
    std::erase_if(sharings, [](const TSharing& AKnown) { return !AKnown.Window; });
    for (const TSharing& known : sharings)
        if (known.Window == &AWindow && known.Id == handle->winId() && known.Bits == picture->constBits() &&
            known.Size == picture->size())
            return known.Shared;
    const QRegion pixel(0, 0, 1, 1);
    AStore.beginPaint(pixel);
    AStore.endPaint();
    AStore.flush(pixel, handle);
    const bool shared = x11side::SendsRequests([&] {
        AStore.beginPaint(pixel);
        AStore.endPaint();
    });
    std::erase_if(sharings, [&](const TSharing& AKnown) { return AKnown.Window == &AWindow; });
    sharings.push_back({&AWindow, handle->winId(), picture->constBits(), picture->size(), shared});
    return shared;
}

// Whether the wait before a write into AWindow's backing store can be ours
// (X11SideConnection.h) instead of the one Qt's paint opens with: where the
// server shows the store's bytes as they are, so that the write needs none
// of what Qt does around a paint (no alpha to clear, no bytes to swap), and
// reads them from memory shared with the program.
bool OwnWaitFits(QWidget& AWindow, QBackingStore& AStore)
{
    const QWindow* handle = AWindow.windowHandle();
    return handle && !AWindow.testAttribute(Qt::WA_TranslucentBackground) && x11side::CanCatchUp() &&
        x11side::ShowsImageBytesAsTheyAre(static_cast<uint32_t>(handle->winId())) && SharesPicture(AWindow, AStore);
}

// Shows AArea of the window's picture from memory of our own the server
// shares, with the step after it in the same write (X11SideConnection.h),
// where our own wait fits the window: the picture holds the server's bytes
// as they are, and our last catch-up, which each write began with, covers
// the server's last read of that memory. False where it did not.
bool ShowOwnWay(QWidget& AWindow, QBackingStore& AStore, const TPendingFlush& AFlush)
{
    if (!OwnWaitFits(AWindow, AStore))
        return false;
    const QImage* picture = WritablePicture(AStore, AFlush.Bounds());
    if (!picture)
        return false;
    const auto areaOf = [](const QRect& ARect) {
        return x11side::TArea{static_cast<int16_t>(ARect.x()), static_cast<int16_t>(ARect.y()),
                              static_cast<uint16_t>(ARect.width()), static_cast<uint16_t>(ARect.height())};
    };
    std::vector<x11side::TArea> areas;
    areas.reserve(AFlush.Areas.size());
    for (const QRect& rect : AFlush.Areas)
        areas.push_back(areaOf(rect));
    std::vector<x11side::TFill> fills;
    for (const TPendingFill& fill : AFlush.Fills)
        fills.push_back({areaOf(fill.Area), fill.Pixel});
    return x11side::ShowPicture(static_cast<uint32_t>(AWindow.windowHandle()->winId()), picture->constBits(),
                                picture->width(), picture->height(), static_cast<int>(picture->bytesPerLine()), areas,
                                fills);
}

void FlushPending()
{
    std::vector<TPendingFlush> pending;
    pending.swap(PendingFlushes());
    bool shown = false;
    for (const TPendingFlush& flush : pending) {
        if (!flush.Window || !flush.Window->isVisible())
            continue;
        QWindow* handle = flush.Window->windowHandle();
        QBackingStore* store = flush.Window->backingStore();
        if (handle && store && store->window() == handle && handle->isExposed()) {
            if (ShowOwnWay(*flush.Window, *store, flush)) {
                ForgetShownWrite(flush.Window);
                continue;
            }
            const QRegion all = flush.All();
            store->flush(all, handle);
            ForgetShownWrite(flush.Window);
            ShownWrites().push_back({flush.Window, *all.begin()});
            shown = true;
        }
    }
    // Sent while the server takes what was just shown, the step spares the
    // next write's wait a write of its own to Qt's connection.
    if (shown)
        x11side::Step();
}

void QueueFlush(QWidget* AWindow, const QRect& AArea, std::optional<quint32> AFilledWith)
{
    std::vector<TPendingFlush>& pending = PendingFlushes();
    TFlushing& flushing = Flushing();
    if (flushing.OpenBatches == 0 && !flushing.Queued) {
        flushing.Queued = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                Flushing().Queued = false;
                FlushPending();
            },
            Qt::QueuedConnection);
    }
    // The server fills the rectangles in their order, then is sent the
    // pixels of the rest as the picture holds them at the flush: where
    // writes meet, the last one shows.
    const auto add = [&](TPendingFlush& AFlush) {
        if (AFilledWith)
            AFlush.Fills.push_back({AArea, *AFilledWith});
        else
            AFlush.Areas.push_back(AArea);
    };
    for (TPendingFlush& flush : pending)
        if (flush.Window == AWindow) {
            add(flush);
            return;
        }
    pending.push_back({AWindow, {}, {}});
    add(pending.back());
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
    QBackingStore* store = OpenableStore(*window, area);
    if (!store)
        return std::nullopt;
    // Waits, where the server may still read this area, for all it was sent:
    // with our own wait where it fits, else in Qt's paint. A batch finds out
    // once which wait fits the window's picture and has it once: its
    // writes are shown together when it ends.
    TBatchWindow* known = nullptr;
    if (TBatchFound* found = BatchFound()) {
        const auto same = [&](const TBatchWindow& AKnown) { return AKnown.Window == window && AKnown.Store == store; };
        const auto at = std::find_if(found->Windows.begin(), found->Windows.end(), same);
        if (at != found->Windows.end()) {
            known = &*at;
        } else {
            found->Windows.push_back({window, store, StorePicture(*store), OwnWaitFits(*window, *store), false});
            known = &found->Windows.back();
        }
    }
    if (known ? known->OwnWait : OwnWaitFits(*window, *store)) {
        QImage* picture = known ? known->Picture : StorePicture(*store);
        if (!picture || !picture->rect().contains(area))
            return std::nullopt;
        if (!known || !known->CaughtUp) {
            if (!x11side::CatchUp())
                return std::nullopt;
            if (known)
                known->CaughtUp = true;
        }
        return TWindowPicture{window, store, picture, area.topLeft() - ARect.topLeft(), area, false};
    }
    store->beginPaint(QRegion(area));
    ForgetShownWrite(window);
    QImage* picture = WritablePicture(*store, area);
    if (!picture) {
        store->endPaint();
        return std::nullopt;
    }
    return TWindowPicture{window, store, picture, area.topLeft() - ARect.topLeft(), area, true};
}

void EndWindowPicture(const TWindowPicture& AOpen, bool AWritten, std::optional<quint32> AFilledWith)
{
    if (AOpen.InPaint)
        AOpen.Store->endPaint();
    if (AWritten)
        QueueFlush(AOpen.Window, AOpen.Area, AFilledWith);
}

std::function<void()> WindowPictureWait(QWidget& AWindow)
{
    // Our own wait passes with any read on our connection (the read comes
    // after it), and costs no round trip where nothing is due.
    if (QBackingStore* store = OpenableStore(AWindow, QRect(0, 0, 1, 1)); store && OwnWaitFits(AWindow, *store))
        return {};
    const std::vector<TShownWrite>& shown = ShownWrites();
    const auto found =
        std::find_if(shown.begin(), shown.end(), [&](const TShownWrite& AShown) { return AShown.Window == &AWindow; });
    if (found == shown.end())
        return {};
    return [window = QPointer<QWidget>(&AWindow), area = found->Area] {
        if (!window || !window->isVisible())
            return;
        QBackingStore* store = OpenableStore(*window, area);
        // Opening the store of a window with an alpha channel clears the
        // area: only where the write that follows fills it again.
        if (!store || !WritablePicture(*store, area) || window->testAttribute(Qt::WA_TranslucentBackground) ||
            window->windowHandle()->format().hasAlpha())
            return;
        // The area holds what the window shows, so opening it and closing
        // it unwritten changes nothing but the wait.
        store->beginPaint(QRegion(area));
        store->endPaint();
        ForgetShownWrite(window);
    };
}

TWindowPictureBatch::TWindowPictureBatch()
{
    TFlushing& flushing = Flushing();
    if (flushing.OpenBatches++ == 0)
        flushing.Found.Clear();
}

TWindowPictureBatch::~TWindowPictureBatch()
{
    TFlushing& flushing = Flushing();
    if (--flushing.OpenBatches == 0) {
        flushing.Found.Clear();
        FlushPending();
    }
}
