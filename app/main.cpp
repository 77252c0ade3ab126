// The picker's program: X11 only. Builds the main window (whose program
// object decides at start whether the window shows and the loop runs).

#include "ProgramStrings.h"
#include "TestGeometry.h"
#include "Translations.h"
#include "u_prog.h"
#include "ZebProgObj.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "Tinkola needs an X11 display, and DISPLAY is not set.\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    RegisterTranslations();
    // The program texts join every fill of the language table, the first one
    // included, which the program object makes while it is built.
    InstallProgramStringsHook();

    InstallTestGeometry();
    auto prog = std::make_unique<Tprog>();
    prog->CreatePicking();
    if (prog->Program().ApplicationTerminated)
        return 0;
    if (prog->Program().ApplicationShowMainForm) {
        // Centred on the screen only when no stored position placed it (the
        // program object marks a window it placed as moved).
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && !prog->testAttribute(Qt::WA_Moved)) {
            QRect frame = prog->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            prog->move(frame.topLeft());
        }
        prog->show();
    }
    return app.exec();
}
