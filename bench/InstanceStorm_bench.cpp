// The first instance's UI thread while four other processes of the user
// connect to its hand-over socket and close again as fast as they can (a
// buggy launcher, a hostile script): the longest time its event loop could
// not run a 10 ms timer. Goal: at most 200 ms.

#include "BenchUiStall.h"
#include "QorInstanceManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kStormProcesses = 4;
constexpr int kStormSeconds = 5;

// One storming process: connect, close, again, until the time is up; writes
// how many connections it made to AReport.
[[noreturn]] void Storm(const std::string& APath, int AReport)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, APath.data(), std::min(APath.size(), sizeof address.sun_path - 1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kStormSeconds);
    long made = 0;
    while (std::chrono::steady_clock::now() < until) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            ++made;
        ::close(fd);
    }
    (void)!::write(AReport, &made, sizeof made);
    _exit(0);
}

// The longest gap of a 10 ms timer on this thread over kStormSeconds + 1
// seconds while AProcesses processes storm the first's socket; AConnections
// receives how many connections they made.
qint64 LongestStall(QCoreApplication& AApp, const std::string& ASocket, int AProcesses, long& AConnections)
{
    int report[2];
    if (::pipe(report) != 0)
        std::exit(1);
    std::vector<pid_t> children;
    for (int i = 0; i < AProcesses; ++i) {
        const pid_t pid = fork();
        if (pid == 0)
            Storm(ASocket, report[1]);
        children.push_back(pid);
    }
    TUiStallMeter stalls;
    stalls.Start();
    QTimer::singleShot((kStormSeconds + 1) * 1000, &AApp, &QCoreApplication::quit);
    AApp.exec();
    const qint64 longest = stalls.Stop();
    AConnections = 0;
    for (const pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        long made = 0;
        if (::read(report[0], &made, sizeof made) == sizeof made)
            AConnections += made;
    }
    ::close(report[0]);
    ::close(report[1]);
    return longest;
}

} // namespace

int main(int argc, char** argv)
{
    std::string runtime = (fs::temp_directory_path() / "tinkola-storm-XXXXXX").string();
    if (!mkdtemp(runtime.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qint64 stormed = 0, quiet = 0;
    long connections = 0;
    {
        QCoreApplication app(argc, argv);
        TInstanceManager manager("BENCHSTORM", nullptr);
        if (manager.CheckInstance()) {
            std::fprintf(stderr, "another first instance answered\n");
            return 1;
        }
        const std::string socket = runtime + "/" + manager.SharedBlockName();
        // The same loop without the storm, by turns with it: what the machine
        // alone costs this thread.
        for (int round = 0; round < 2; ++round) {
            long none = 0, made = 0;
            quiet = std::max(quiet, LongestStall(app, socket, 0, none));
            stormed = std::max(stormed, LongestStall(app, socket, kStormProcesses, made));
            connections += made;
        }
    }
    std::error_code ec;
    fs::remove_all(runtime, ec);
    std::printf("%-36s ours %6lld ms longest UI stall (%ld connections in %d s)  reference (no storm) %6lld ms  "
                "goal 200 ms %s\n",
                "connect/close storm, 4 processes", static_cast<long long>(stormed), connections, 2 * kStormSeconds,
                static_cast<long long>(quiet), stormed <= 200 ? "met" : "NOT met");
    return 0;
}
