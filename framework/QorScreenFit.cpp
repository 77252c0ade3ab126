#include "QorScreenFit.h"

#include "DialogRunner.h"

#include <QApplication>
#include <QEvent>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <vector>

namespace {

// The top-level widget whose native window AWindow is.
QWidget* WidgetOf(const QWindow* AWindow)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == AWindow)
            return widget;
    return nullptr;
}

// Whether AWindow is of a kind the rule fits, whatever its state.
bool IsFittedKind(const QWidget& AWindow)
{
    if (!AWindow.isWindow())
        return false;
    const Qt::WindowType type = AWindow.windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop ||
        type == Qt::SubWindow)
        return false;
    return !AWindow.windowFlags().testFlag(Qt::FramelessWindowHint) &&
        !AWindow.windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

// Places a window that shows: as its code asked (CenterOnScreen and the
// like), with the size it shows with. A dialog its code did not place, which
// Qt centres over the window it belongs to while it shows, is centred so with
// the frame counted (Qt guesses the frame, and scaled up, far off); as with
// Qt, it is centred again each time it shows.
void PlaceWindow(QWidget& AWindow)
{
    if (PlaceAsAsked(AWindow))
        return;
    const QWidget* parent = AWindow.parentWidget();
    if (AWindow.testAttribute(Qt::WA_Moved) || AWindow.windowType() != Qt::Dialog || !parent)
        return;
    CenterOnWindow(AWindow, parent->window());
    AWindow.setAttribute(Qt::WA_Moved, false);
}

// A window manager frames a window after it was shown, and may maximise one
// that fills the screen. Until then the fit at show guessed the frame; once
// the window has its frame (within its first seconds), it is fitted again,
// once: from then on its place is the user's, who may drag it partly off the
// screen.
constexpr int kFramePollMs = 50;
constexpr int kFrameWaitMs = 5000;

class TScreenFitFilter : public QObject {
public:
    explicit TScreenFitFilter(QObject* AParent) : QObject(AParent)
    {
        FPoll.setInterval(kFramePollMs);
        connect(&FPoll, &QTimer::timeout, this, [this] { FitFramedWindows(); });
    }

protected:
    // Each window is placed first, then fitted: by its own code before it is
    // shown, or by Qt while the widget's show event is delivered (a dialog
    // that was not moved is centred over its parent then, and only when
    // nothing moved it before). The window system's show event of its
    // native window comes after that and before the window is mapped: the
    // fit goes there, so it keeps the place the window was given whenever
    // that lies within the screen.
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() != QEvent::Show || !AObject->isWindowType())
            return false;
        QWidget* window = WidgetOf(static_cast<QWindow*>(AObject));
        if (!window || !IsFittedKind(*window))
            return false;
        if (IsFittedWindow(*window)) {
            PlaceWindow(*window);
            FitWindowOntoScreen(*window);
        }
        QDeadlineTimer until(kFrameWaitMs);
        FPending.push_back({window, until});
        if (!FPoll.isActive())
            FPoll.start();
        return false;
    }

private:
    struct TPending {
        QPointer<QWidget> window;
        QDeadlineTimer until;
    };

    void FitFramedWindows()
    {
        std::vector<TPending> waiting;
        for (TPending& pending : FPending) {
            QWidget* window = pending.window.data();
            if (!window || !window->isVisible())
                continue;
            const QWindow* handle = window->windowHandle();
            if (handle && !handle->frameMargins().isNull()) {
                FitIntoScreen(*window);
                continue;
            }
            if (!pending.until.hasExpired())
                waiting.push_back(pending);
        }
        FPending = std::move(waiting);
        if (FPending.empty())
            FPoll.stop();
    }

    std::vector<TPending> FPending;
    QTimer FPoll;
};

} // namespace

bool IsFittedWindow(const QWidget& AWindow)
{
    return IsFittedKind(AWindow) && !(AWindow.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

void FitWindowOntoScreen(QWidget& AWindow)
{
    if (IsFittedWindow(AWindow))
        FitIntoScreen(AWindow);
}

void InstallScreenFit()
{
    static QPointer<QObject> installed;
    if (!qApp || installed)
        return;
    installed = new TScreenFitFilter(qApp);
    qApp->installEventFilter(installed);
}
