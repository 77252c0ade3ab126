// Start-up of the real picker against a Qt 6 window program of its size, on
// one Xvfb without a window manager: the time from exec to the map of the
// program's main window (seen by the benchmark's own X connection on the root
// window, so neither program reports anything itself) and the program's
// resident memory at that moment. The reference is the window with one line
// of text and a one-menu menu bar, the least any window showing text and a
// menu pays before its map. Goals: at most 1.15 times its time and its
// memory. A third program takes turns with them: the same window bare, with
// neither text nor menu; its figures are context, not a goal. Each round
// starts the three in a rotated order, so the load of a busy machine falls on
// all of them alike.
//
// Every run of the picker starts as a first start: a fresh settings folder it
// never saves into, because the run ends with SIGKILL once the window is mapped.

#include "BenchProcess.h"
#include "BenchXServer.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTinkolaTitle = "Tinkola - Vendaro Media";
constexpr const char* kBareTitle = "Bare Qt window";
constexpr const char* kTextTitle = "Bare Qt window with text and a menu";
constexpr int kRounds = 15;

// The benchmark's own connection, told of every window mapped on the root.
struct TMapWatcher : benchx::TXConnection {
    TMapWatcher()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }

    std::string Title(xcb_window_t AWindow) const
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, AWindow, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (!reply)
            return {};
        std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<size_t>(xcb_get_property_value_length(reply)));
        free(reply);
        return title;
    }

    // Drops what earlier runs left.
    void Drain() const
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            free(event);
    }

    // Waits for a window with the title to be mapped; false after ATimeout.
    bool WaitForMap(const std::string& ATitle, std::chrono::milliseconds ATimeout) const
    {
        const auto end = Clock::now() + ATimeout;
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                free(event);
                if (mapped && Title(window) == ATitle)
                    return true;
            }
            if (xcb_connection_has_error(connection))
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            poll(&fd, 1, static_cast<int>(left));
        }
    }
};

struct TStart {
    double Seconds = 0;
    double ResidentMiB = 0;
    // User and system time of the process until it was stopped just after
    // the map: on a loaded machine the wall time also holds the waits for a CPU.
    double CpuSeconds = 0;
};

// The resident set of a running process, in MiB; 0 when /proc does not say.
double ResidentMiB(pid_t APid)
{
    std::ifstream status("/proc/" + std::to_string(APid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

std::unique_ptr<benchx::TXServer> Server;
std::unique_ptr<TMapWatcher> Watcher;

TStart Start(const std::string& AProgram, const std::string& ATitle)
{
    Watcher->Drain();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = AProgram;
    char* argv[] = {program.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + AProgram);
    const bool mapped = Watcher->WaitForMap(ATitle, std::chrono::seconds(20));
    TStart result;
    result.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.ResidentMiB = ResidentMiB(pid);
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!mapped)
        throw std::runtime_error(AProgram + " never mapped its window \"" + ATitle + "\"");
    return result;
}

TStart StartTinkola() { return Start(TK_TINKOLA_PATH, kTinkolaTitle); }
TStart StartBare() { return Start(TK_BARE_WINDOW_PATH, kBareTitle); }
TStart StartText() { return Start(TK_TEXT_WINDOW_PATH, kTextTitle); }

// The runs of one program.
struct TRuns {
    std::vector<double> Times, Memory, Cpu;

    void Add(const TStart& AStart)
    {
        Times.push_back(AStart.Seconds);
        Memory.push_back(AStart.ResidentMiB);
        Cpu.push_back(AStart.CpuSeconds);
    }
};

void BM_Startup_Tinkola(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(StartTinkola().Seconds);
}
BENCHMARK(BM_Startup_Tinkola)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Startup_QtTextAndMenu(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(StartText().Seconds);
}
BENCHMARK(BM_Startup_QtTextAndMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchprocess::TScratchFolder scratch("tinkola-startup");
    const int code = benchprocess::RunComparison(
        argc, argv,
        [&] {
            Server = std::make_unique<benchx::TXServer>();
            Watcher = std::make_unique<TMapWatcher>();
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("HOME", scratch.root.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (scratch.root / "config").c_str(), 1);
            setenv("XDG_DATA_HOME", (scratch.root / "data").c_str(), 1);
            setenv("XDG_CACHE_HOME", (scratch.root / "cache").c_str(), 1);
            const std::filesystem::path runtime = scratch.root / "run";
            std::filesystem::create_directories(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            // One round unmeasured: the programs and their libraries in the page cache.
            StartTinkola();
            StartBare();
            StartText();
        },
        [&] {
            TRuns tinkola, bare, text;
            TRuns* const runs[] = {&tinkola, &bare, &text};
            TStart (*const starts[])() = {StartTinkola, StartBare, StartText};
            // Each round starts the three in another order, so each goes
            // first, second and third equally often.
            for (int i = 0; i < kRounds; ++i)
                for (int k = 0; k < 3; ++k) {
                    const int which = (i + k) % 3;
                    runs[which]->Add(starts[which]());
                }
            const double time = Median(tinkola.Times), bareTime = Median(bare.Times), textTime = Median(text.Times);
            const double memory = Median(tinkola.Memory), bareMemory = Median(bare.Memory),
                         textMemory = Median(text.Memory);
            const double cpu = Median(tinkola.Cpu), textCpu = Median(text.Cpu), bareCpu = Median(bare.Cpu);
            std::printf("Startup, exec to the mapped main window, medians of %d interleaved runs each:\n", kRounds);
            std::printf("  tinkola %.1f ms, Qt window with text and a menu %.1f ms: ratio %.2f (goal: at most "
                        "1.15)\n",
                        time * 1000, textTime * 1000, time / textTime);
            std::printf("  resident memory: tinkola %.1f MiB, Qt window with text and a menu %.1f MiB: ratio %.2f "
                        "(goal: at most 1.15)\n",
                        memory, textMemory, memory / textMemory);
            std::printf("  CPU time (user and system): tinkola %.1f ms, Qt window with text and a menu %.1f ms: "
                        "ratio %.2f\n",
                        cpu * 1000, textCpu * 1000, cpu / textCpu);
            std::printf("Context, no goal: the bare window, neither text nor menu\n");
            std::printf("  %.1f ms, %.1f MiB, CPU %.1f ms; tinkola is %.2f, %.2f and %.2f times it, the window with "
                        "text and a menu %.2f, %.2f and %.2f times\n",
                        bareTime * 1000, bareMemory, bareCpu * 1000, time / bareTime, memory / bareMemory,
                        cpu / bareCpu, textTime / bareTime, textMemory / bareMemory, textCpu / bareCpu);
        });
    Watcher.reset();
    Server.reset();
    return code;
}
