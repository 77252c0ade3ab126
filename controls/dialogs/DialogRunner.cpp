#include "DialogRunner.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <algorithm>

namespace {

TDialogRunner& InstalledRunner()
{
    static TDialogRunner runner;
    return runner;
}

const TDialogRunner& DefaultRunner()
{
    static const TDialogRunner runner = [](QDialog& ADialog) { return ADialog.exec(); };
    return runner;
}

QPointer<QWidget>& MainForm()
{
    static QPointer<QWidget> form;
    return form;
}

// The frame the window system reports now (none before the window manager
// framed the window). Asked of it each time: the widget's own copy follows
// only the moves and resizes it was told of. move() places this frame.
QMargins ReportedFrameMargins(const QWidget& AWindow)
{
    const QWindow* handle = AWindow.windowHandle();
    if (!handle || !AWindow.testAttribute(Qt::WA_WState_Created))
        return {};
    return handle->frameMargins();
}

void CenterOnRect(QWidget& AWidget, const QRect& AArea)
{
    // Created, the window reports what its move() places: the client, or the
    // frame once the window system knows it.
    if (AWidget.isWindow() && !AWidget.testAttribute(Qt::WA_WState_Created))
        AWidget.winId();
    const QMargins frame = WindowFrameMargins(AWidget);
    const QSize outer = AWidget.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QPoint topLeft =
        AArea.topLeft() + QPoint((AArea.width() - outer.width()) / 2, (AArea.height() - outer.height()) / 2);
    // move() places the frame the window system reports; where that is none
    // yet, it places the client, which then goes inside the coming frame.
    const QMargins reported = ReportedFrameMargins(AWidget);
    AWidget.move(topLeft + QPoint(frame.left() - reported.left(), frame.top() - reported.top()));
}

} // namespace

int RunModalDialog(QDialog& ADialog)
{
    // A copy, so a runner that installs another one while it runs stays alive.
    const TDialogRunner runner = GetDialogRunner();
    return runner(ADialog);
}

void SetDialogRunner(TDialogRunner ARunner) { InstalledRunner() = std::move(ARunner); }

const TDialogRunner& GetDialogRunner() { return InstalledRunner() ? InstalledRunner() : DefaultRunner(); }

void SetMainForm(QWidget* AForm) { MainForm() = AForm; }

QWidget* GetMainForm() { return MainForm().data(); }

namespace {

// What a window's placement asked for, kept with the window: the screen fit
// places it so again as it shows, with the size it shows with.
class TPlacement : public QObject {
public:
    explicit TPlacement(QWidget& AWindow) : QObject(&AWindow) { setObjectName(QStringLiteral("tk_placement")); }
    QPointer<const QWidget> over; // none: the screen
};

TPlacement& PlacementOf(QWidget& AWindow)
{
    auto* placement = AWindow.findChild<TPlacement*>(QStringLiteral("tk_placement"), Qt::FindDirectChildrenOnly);
    return placement ? *placement : *new TPlacement(AWindow);
}

void CenterOnMainFormScreen(QWidget& ADialog)
{
    QScreen* screen = nullptr;
    if (QWidget* form = GetMainForm())
        screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        CenterOnRect(ADialog, screen->availableGeometry());
}

} // namespace

bool PlaceAsAsked(QWidget& AWindow)
{
    const auto* placement = AWindow.findChild<TPlacement*>(QStringLiteral("tk_placement"), Qt::FindDirectChildrenOnly);
    if (!placement)
        return false;
    const QWidget* over = placement->over.data();
    if (over && over->isVisible())
        CenterOnRect(AWindow, over->frameGeometry());
    else
        CenterOnMainFormScreen(AWindow);
    return true;
}

void CenterOnScreen(QWidget& ADialog)
{
    PlacementOf(ADialog).over = nullptr;
    CenterOnMainFormScreen(ADialog);
}

void CenterOnMainForm(QWidget& ADialog) { CenterOnWindow(ADialog, GetMainForm()); }

void CenterOnWindow(QWidget& ADialog, const QWidget* AWindow)
{
    if (!AWindow)
        AWindow = GetMainForm();
    if (!AWindow) {
        CenterOnScreen(ADialog);
        return;
    }
    PlacementOf(ADialog).over = AWindow->window();
    PlaceAsAsked(ADialog);
}

// The property that keeps the frame a window had when it last showed framed.
constexpr const char* kLastFrameProperty = "tk_last_frame_margins";

QMargins WindowFrameMargins(const QWidget& AWindow)
{
    if (const QMargins margins = ReportedFrameMargins(AWindow); !margins.isNull()) {
        if (AWindow.property(kLastFrameProperty).value<QMargins>() != margins)
            const_cast<QWidget&>(AWindow).setProperty(kLastFrameProperty, QVariant::fromValue(margins));
        return margins;
    }
    // Shown again: the window manager frames it again as it did before, and
    // until it did, the window system reports no frame.
    if (const QVariant last = AWindow.property(kLastFrameProperty); last.isValid())
        return last.value<QMargins>();
    // Not framed yet (the window manager frames a window once it is shown):
    // the frame the program's other windows got is the best guess, so the
    // first fit already leaves room for the title bar and borders. A
    // maximised window may have lost its borders: it is the last resort.
    QMargins guess, maximised;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &AWindow || !other->isVisible() || other->windowType() == Qt::Popup ||
            other->windowType() == Qt::ToolTip || other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        const QMargins margins = ReportedFrameMargins(*other);
        QMargins& into = other->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) ? maximised : guess;
        into = QMargins(std::max(into.left(), margins.left()), std::max(into.top(), margins.top()),
                        std::max(into.right(), margins.right()), std::max(into.bottom(), margins.bottom()));
    }
    return guess.isNull() ? maximised : guess;
}

void FitIntoScreen(QWidget& AWindow)
{
    // The frame as the window manager draws it (or will); the one Qt knows
    // of now, which move() places, may still be none.
    const QMargins frame = WindowFrameMargins(AWindow);
    const QRect client = AWindow.geometry();
    const QRect outer = client.marginsAdded(frame);
    const QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = AWindow.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = available.size() - frameExtra;
    // A layout that sets the window's size itself (Qt's colour dialog fixes
    // it) has nothing that scrolls: squeezed below what it needs, its widgets
    // would lie over one another, so such a window keeps that size, its top
    // left corner on the screen. Any other minimum larger than the screen (a
    // designed one, scaled up, or a layout's with a wide font) gives way:
    // what no longer fits scrolls.
    if (room.isValid() && !room.isEmpty()) {
        const QLayout* layout = AWindow.layout();
        const QLayout::SizeConstraint constraint = layout ? layout->sizeConstraint() : QLayout::SetNoConstraint;
        const bool keepsWhole = constraint != QLayout::SetNoConstraint && constraint != QLayout::SetDefaultConstraint;
        const QSize whole = keepsWhole ? layout->totalMinimumSize() : QSize(0, 0);
        const QSize minimum =
            AWindow.minimumSize().boundedTo(room).expandedTo(whole.boundedTo(AWindow.minimumSize()));
        if (minimum != AWindow.minimumSize())
            AWindow.setMinimumSize(minimum);
        if (constraint == QLayout::SetDefaultConstraint) {
            const QSize wanted = layout->totalMinimumSize();
            if (wanted.width() > room.width() || wanted.height() > room.height())
                AWindow.setMinimumSize(wanted.boundedTo(room));
        }
    }
    // A maximised or full-screen window is the window manager's to size,
    // within that minimum.
    if (AWindow.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize size = AWindow.size().boundedTo(room).expandedTo(AWindow.minimumSize());
    if (size != AWindow.size())
        AWindow.resize(size);
    const QRect wanted(outer.topLeft(), size + frameExtra);
    const int x = std::max(available.left(), std::min(wanted.left(), available.right() + 1 - wanted.width()));
    const int y = std::max(available.top(), std::min(wanted.top(), available.bottom() + 1 - wanted.height()));
    if (QPoint(x, y) == wanted.topLeft())
        return;
    // move() places the frame the window system reports; where that is none
    // yet, it places the client, which then goes inside the coming frame.
    const QMargins reported = ReportedFrameMargins(AWindow);
    AWindow.move(x + frame.left() - reported.left(), y + frame.top() - reported.top());
}
