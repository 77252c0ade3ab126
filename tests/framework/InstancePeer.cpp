// A process for the single-instance tests: runs the instance check for the
// program id in TK_PEER_PROGID (default "XJ") with its own command line as the
// parameters, as the program object configures the manager. Prints "first" or
// "second"; a first instance with TK_PEER_STAY=1 keeps running and prints
// "notify" and "params <batch 0/1> <parameters joined by |>" for each start
// that reaches it.
// With TK_PEER_WINDOW=1 the peer is a GUI process: a first instance shows a
// small window named "peer <program id>" and prints "first <X11 window id>";
// a later start prints "second <HandleOfFirstInstance>". TK_PEER_FOREGROUND=1
// makes a later start raise the first's window (SetFirstInstanceToForeground)
// instead of notifying it.

#include "QorInstanceManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool EnvIs(const char* AName, const char* AValue)
{
    const char* value = std::getenv(AName);
    return value && std::string(value) == AValue;
}

} // namespace

int main(int argc, char** argv)
{
    const bool windowed = EnvIs("TK_PEER_WINDOW", "1");
    std::unique_ptr<QCoreApplication> app =
        windowed ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const char* progId = std::getenv("TK_PEER_PROGID");
    std::unique_ptr<QWidget> window;
    if (windowed) {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("peer ") + QString::fromUtf8(progId ? progId : "XJ"));
        window->resize(200, 100);
    }
    TInstanceManager manager(progId ? progId : "XJ", window.get());
    const bool foreground = EnvIs("TK_PEER_FOREGROUND", "1");
    manager.SetFirstInstanceToForeground = foreground;
    manager.EnableNewInstanceNotifyProc = !foreground;
    manager.OnNewInstanceNotification = [] {
        std::printf("notify\n");
        std::fflush(stdout);
    };
    manager.OnNewInstanceParams = [](const TStrArray& AParams, bool ABatch) {
        std::string joined;
        for (size_t i = 0; i < AParams.size(); ++i)
            joined += (i ? "|" : "") + AParams[i];
        std::printf("params %d %s\n", ABatch ? 1 : 0, joined.c_str());
        std::fflush(stdout);
    };
    const bool other = manager.CheckInstance();
    std::string line = other ? "second" : "first";
    if (windowed && !other) {
        window->show();
        line += " " + std::to_string(window->winId());
    } else if (windowed) {
        line += " " + std::to_string(manager.HandleOfFirstInstance());
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (!other && EnvIs("TK_PEER_STAY", "1"))
        return app->exec();
    return 0;
}
