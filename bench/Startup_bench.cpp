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
// The picker starts on two settings folders, each run by turns with the
// others: an empty one (a first start) and a full one, which a session of the
// picker saved when its window was closed (every setting, the colour list
// kept with them). Neither changes: each run ends with SIGKILL once the
// window is mapped. Goal for each: at most 1.15 times the reference's time.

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
#include <sys/wait.h>
#include <thread>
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
    bool WaitForMap(const std::string& ATitle, std::chrono::milliseconds ATimeout,
                    xcb_window_t* AWindow = nullptr) const
    {
        const auto end = Clock::now() + ATimeout;
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                free(event);
                if (mapped && Title(window) == ATitle) {
                    if (AWindow)
                        *AWindow = window;
                    return true;
                }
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

// The two settings folders of the picker's runs.
std::filesystem::path EmptyConfig, FullConfig;

TStart StartTinkolaOn(const std::filesystem::path& AConfig)
{
    setenv("XDG_CONFIG_HOME", AConfig.c_str(), 1);
    return Start(TK_TINKOLA_PATH, kTinkolaTitle);
}
TStart StartTinkola() { return StartTinkolaOn(EmptyConfig); }
TStart StartTinkolaFull() { return StartTinkolaOn(FullConfig); }

xcb_atom_t Atom(xcb_connection_t* AConnection, const char* AName)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        AConnection, xcb_intern_atom(AConnection, 0, static_cast<uint16_t>(std::strlen(AName)), AName), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

// Fills AConfig as a session does: the picker started with the colour list
// kept with the settings, its window closed as a window manager's close
// button does (WM_DELETE_WINDOW), so it saves everything on its way out.
void FillSettingsFolder(const std::filesystem::path& AConfig)
{
    const std::filesystem::path folder = AConfig / "Vendaro Media" / "Tinkola";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "start.xjs", std::ios::binary)
        << "[general]\r\nadd_release=1\r\ntinkmode=0\r\n[settings]\r\ncolorlist=1\r\nautosave=1\r\n";
    setenv("XDG_CONFIG_HOME", AConfig.c_str(), 1);
    Watcher->Drain();
    std::string program = TK_TINKOLA_PATH;
    char* argv[] = {program.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start the picker");
    xcb_window_t window = 0;
    if (!Watcher->WaitForMap(kTinkolaTitle, std::chrono::seconds(20), &window))
        throw std::runtime_error("the picker never mapped its window");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(Watcher->connection, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(Watcher->connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Until it ends: a message that came before the window took its protocols in is lost.
    int status = 0;
    for (int attempt = 0; attempt < 40 && waitpid(pid, &status, WNOHANG) == 0; ++attempt) {
        xcb_send_event(Watcher->connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(Watcher->connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        throw std::runtime_error("the picker did not end when its window was closed");
    }
    std::size_t files = 0, bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AConfig))
        if (entry.is_regular_file()) {
            ++files;
            bytes += entry.file_size();
        }
    std::printf("The full settings folder: %zu files, %zu bytes\n", files, bytes);
}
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
            EmptyConfig = scratch.root / "config";
            FullConfig = scratch.root / "full-config";
            std::filesystem::create_directories(EmptyConfig);
            setenv("XDG_CONFIG_HOME", EmptyConfig.c_str(), 1);
            setenv("XDG_DATA_HOME", (scratch.root / "data").c_str(), 1);
            setenv("XDG_CACHE_HOME", (scratch.root / "cache").c_str(), 1);
            const std::filesystem::path runtime = scratch.root / "run";
            std::filesystem::create_directories(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            FillSettingsFolder(FullConfig);
            // One round unmeasured: the programs and their libraries in the page cache.
            StartTinkola();
            StartTinkolaFull();
            StartBare();
            StartText();
        },
        [&] {
            TRuns tinkola, full, bare, text;
            TRuns* const runs[] = {&tinkola, &full, &bare, &text};
            TStart (*const starts[])() = {StartTinkola, StartTinkolaFull, StartBare, StartText};
            // Each round starts the four in another order, so each goes
            // first, second, third and fourth equally often.
            for (int i = 0; i < kRounds; ++i)
                for (int k = 0; k < 4; ++k) {
                    const int which = (i + k) % 4;
                    runs[which]->Add(starts[which]());
                }
            const double time = Median(tinkola.Times), bareTime = Median(bare.Times), textTime = Median(text.Times);
            const double fullTime = Median(full.Times);
            const double memory = Median(tinkola.Memory), bareMemory = Median(bare.Memory),
                         textMemory = Median(text.Memory);
            const double cpu = Median(tinkola.Cpu), textCpu = Median(text.Cpu), bareCpu = Median(bare.Cpu);
            std::printf("Startup, exec to the mapped main window, medians of %d interleaved runs each:\n", kRounds);
            std::printf("  tinkola on an empty settings folder %.1f ms, Qt window with text and a menu %.1f ms: "
                        "ratio %.2f (goal: at most 1.15: %s)\n",
                        time * 1000, textTime * 1000, time / textTime, time / textTime <= 1.15 ? "met" : "MISSED");
            std::printf("  tinkola on a full settings folder %.1f ms, Qt window with text and a menu %.1f ms: "
                        "ratio %.2f (goal: at most 1.15: %s)\n",
                        fullTime * 1000, textTime * 1000, fullTime / textTime,
                        fullTime / textTime <= 1.15 ? "met" : "MISSED");
            std::printf("  resident memory: tinkola %.1f MiB, Qt window with text and a menu %.1f MiB: ratio %.2f "
                        "(goal: at most 1.15: %s)\n",
                        memory, textMemory, memory / textMemory, memory / textMemory <= 1.15 ? "met" : "MISSED");
            std::printf("  CPU time (user and system): tinkola %.1f ms (%.1f ms on the full folder), Qt window with "
                        "text and a menu %.1f ms: ratio %.2f and %.2f\n",
                        cpu * 1000, Median(full.Cpu) * 1000, textCpu * 1000, cpu / textCpu,
                        Median(full.Cpu) / textCpu);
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
