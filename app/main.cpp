// The picker's program: an X11 client, through XWayland in a Wayland session.
// Builds the main window (whose program object decides at start whether the
// window shows and the loop runs).

#include "DialogRunner.h"
#include "PortalScreenSource.h"
#include "QorScreenFit.h"
#include "ProgramStrings.h"
#include "ScreenCapture.h"
#include "EventGuard.h"
#include "StartupStyle.h"
#include "TerminationSignals.h"
#include "TestGeometry.h"
#include "Translations.h"
#include "u_prog.h"
#include "ZebProgObj.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Pickers running at once each hold one of these lock files in the runtime
// folder, the first free one; the n-th opens n steps down and to the right of
// where the first opens, so a second window is never hidden exactly under the
// first. A lock of a process that ended is free again.
constexpr int kWindowSlots = 10;
constexpr int kWindowSlotStep = 32;

std::unique_ptr<QLockFile> TakeWindowSlot(int& ASlot)
{
    ASlot = 0;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return nullptr;
    for (int slot = 0; slot < kWindowSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/tinkola-window-%1.lock").arg(slot));
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            ASlot = slot;
            return lock;
        }
    }
    return nullptr;
}

// The window that runs, while the event loop runs.
Tprog* gRunningWindow = nullptr;

// Qt's X11 plugin ends the program with exit(1) when its connection to the X
// server breaks (the server ended, the session went away): the main window
// never closes. This last chance, run by exit(), saves what closing the
// window would have saved; nothing of it touches the display.
void SaveWhenTheDisplayIsLost()
{
    Tprog* window = gRunningWindow;
    gRunningWindow = nullptr;
    if (window)
        window->Program().SaveUnattended();
}

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "Tinkola needs an X11 display, and DISPLAY is not set.\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    InstallStartupStyle();
    RegisterTranslations();
    // The program texts join every fill of the language table, the first one
    // included, which the program object makes while it is built.
    InstallProgramStringsHook();

    InstallScreenFit();
    InstallTestGeometry();
    InstallDesktopScreenSource();
    auto prog = std::make_unique<Tprog>();
    // The dialogs that belong to the main window open over it.
    SetMainForm(prog.get());
    prog->CreatePicking();
    if (prog->Program().ApplicationTerminated)
        return 0;
    int windowSlot = 0;
    const std::unique_ptr<QLockFile> windowSlotLock = TakeWindowSlot(windowSlot);
    if (prog->Program().ApplicationShowMainForm) {
        // Centred on the screen only when no stored position placed it (the
        // program object marks a window it placed as moved).
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && !prog->testAttribute(Qt::WA_Moved)) {
            QRect frame = prog->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            prog->move(frame.topLeft());
        }
        const QPoint placed = prog->pos();
        if (windowSlot > 0)
            prog->move(placed + QPoint(windowSlot, windowSlot) * kWindowSlotStep);
        FitIntoScreen(*prog);
        // The step aside is for this run only: the position a later window
        // stores is the one it was given (a first window keeps where fitting
        // into the screen put it).
        if (windowSlot > 0)
            prog->Program().WindowPlacementOffset = prog->pos() - placed;
        prog->show();
    }
    // A logout (SIGTERM, or the session manager's end), a lost terminal
    // (SIGHUP) and Ctrl+C (SIGINT) close the window on the path that never
    // waits for another program nor asks: what cannot be saved at once is
    // kept beside for the next start (see TZebProgObj::EndOnRequest).
    const auto endAsAsked = [&prog] { Guarded("a request to end", [&] { prog->Program().EndOnRequest(); }); };
    TTerminationSignals endRequests;
    endRequests.OnSignal = [&endAsAsked](int) { endAsAsked(); };
    // The window closes within the request (the program ends only once the
    // event loop runs again, after Qt answered the session manager).
    QObject::connect(&app, &QGuiApplication::commitDataRequest, prog.get(),
                     [&endAsAsked](QSessionManager&) { endAsAsked(); });
    gRunningWindow = prog.get();
    std::atexit(SaveWhenTheDisplayIsLost);
    const int result = app.exec();
    gRunningWindow = nullptr;
    return result;
}
