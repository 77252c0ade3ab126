// Start-up of a program on the framework against a bare Qt Widgets program:
// the time from process start to the main window's first expose (reported by
// the child itself through a pipe), on the same Xvfb server, median of many
// runs. The framework program is minimal: one settings page, the framework's
// defaults, no splash picture, an existing start file. Goal: a ratio of at
// most 1.5.
//
// The benchmark is its own child: "--child framework" and "--child bare".

#include "BenchProcess.h"
#include "XvfbServer.h"
#include "ZebProgObj.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <fcntl.h>
#include <poll.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The child's side: builds its window, prints "exposed" at the first expose and ends.
class TExposeQuit : public QObject {
public:
    explicit TExposeQuit(QWidget& AWindow) : FWindow(AWindow) {}

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Expose && AWatched == FWindow.windowHandle() &&
            FWindow.windowHandle()->isExposed()) {
            std::printf("exposed\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    QWidget& FWindow;
};

int RunChild(const std::string& AKind)
{
    static int argc = 1;
    static char name[] = "startup";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(500, 400);
    if (AKind == "framework") {
        window.menuBar()->addMenu(QStringLiteral("Settings"))->setObjectName(QStringLiteral("m_settings"));
        auto* prog = new TZebProgObj(&window);
        prog->ProgID = "XJ";
        prog->SetProgName("Tinkola");
        prog->SetProgFileExtSettings("xjs");
        const int32_t page = prog->AddSettingsPage(0, "main");
        prog->AddSettingsCheckBox(page, 0, false, "flag", true, false, 0);
        prog->Init();
        if (std::getenv("TK_BENCH_SAVE_START")) {
            prog->Settings().SaveSettings(1, prog->Settings().GetStartFileName(), false);
            return 0;
        }
        if (prog->ApplicationTerminated)
            return 1;
    }
    TExposeQuit watch(window);
    app.installEventFilter(&watch);
    window.show();
    return app.exec();
}

// Starts the child and gives the seconds until it reported its first expose.
double TimeChild(const std::string& AKind)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>("--child"), const_cast<char*>(AKind.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start the child");
    }
    std::string output;
    char buffer[256];
    double seconds = -1;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
        if (output.find("exposed") != std::string::npos) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (seconds < 0)
        throw std::runtime_error("the " + AKind + " child never showed its window");
    return seconds;
}

// Xvfb on a display it picks itself; DISPLAY is set for the run.
struct TXServer {
    TXServer()
    {
        const std::string error = server.Start(1280, 1024);
        if (!error.empty())
            throw std::runtime_error(error);
        setenv("DISPLAY", server.Display().c_str(), 1);
    }
    tktest::TXvfbServer server;
};

void BM_Startup_Framework(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeChild("framework"));
}
BENCHMARK(BM_Startup_Framework)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Startup_BareQt(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeChild("bare"));
}
BENCHMARK(BM_Startup_BareQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--child")
        return RunChild(argv[2]);
    std::unique_ptr<TXServer> server;
    benchprocess::TScratchFolder scratch("tinkola-startup");
    return benchprocess::RunComparison(
        argc, argv,
        [&] {
            server = std::make_unique<TXServer>();
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("XDG_CONFIG_HOME", (scratch.root / "config").c_str(), 1);
            const std::filesystem::path runtime = scratch.root / "run";
            std::filesystem::create_directories(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // The start file the framework program reads at every start.
            setenv("TK_BENCH_SAVE_START", "1", 1);
            benchprocess::Run({"/proc/self/exe", "--child", "framework"});
            unsetenv("TK_BENCH_SAVE_START");
        },
        [&] {
            constexpr int kRuns = 21;
            const double framework = benchprocess::MedianSeconds([] { TimeChild("framework"); }, kRuns);
            const double bare = benchprocess::MedianSeconds([] { TimeChild("bare"); }, kRuns);
            std::printf("Startup: framework program %.1f ms, bare Qt program %.1f ms to the first expose "
                        "(medians of %d), ratio %.2f (goal: at most 1.5)\n",
                        framework * 1000, bare * 1000, kRuns, framework / bare);
        });
}
