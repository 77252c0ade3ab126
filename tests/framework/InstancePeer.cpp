// A process for the single-instance tests: runs the instance check for the
// program id in TK_PEER_PROGID (default "XJ") with its own command line as the
// parameters, as the program object configures the manager. Prints "first" or
// "second"; a first instance with TK_PEER_STAY=1 keeps running and prints
// "notify" and "params <batch 0/1> <parameters joined by |>" for each start
// that reaches it.

#include "QorInstanceManager.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* progId = std::getenv("TK_PEER_PROGID");
    TInstanceManager manager(progId ? progId : "XJ", nullptr);
    manager.SetFirstInstanceToForeground = false;
    manager.EnableNewInstanceNotifyProc = true;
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
    std::printf("%s\n", other ? "second" : "first");
    std::fflush(stdout);
    const char* stay = std::getenv("TK_PEER_STAY");
    if (!other && stay && std::string(stay) == "1")
        return app.exec();
    return 0;
}
