#pragma once
// An Xvfb server of our own for tests and benchmarks that need a real X
// server. Xvfb picks a free display itself and reports its number through
// -displayfd once it accepts clients; the server is stopped (politely, then
// for sure) with the object. Header-only: the benchmarks include it too.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tktest {

class TXvfbServer {
public:
    TXvfbServer() = default;
    ~TXvfbServer() { Stop(); }
    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;

    // Starts Xvfb with one screen of AWidth x AHeight x 24, kept as it is
    // when its last client leaves, and waits until it reports its display,
    // at most ADeadline. AExtraArgs go after the screen; its output goes to
    // ALog (appended), or nowhere when ALog is empty.
    // Gives an empty string on success, else why it failed.
    std::string Start(int AWidth, int AHeight, const std::vector<std::string>& AExtraArgs = {},
                      const std::string& ALog = {}, std::chrono::milliseconds ADeadline = std::chrono::seconds(30))
    {
        Stop();
        const std::string seeLog = ALog.empty() ? std::string() : " (see " + ALog + ")";
        int fds[2];
        if (pipe(fds) != 0)
            return "Xvfb: no pipe for -displayfd";
        const std::string screen = std::to_string(AWidth) + "x" + std::to_string(AHeight) + "x24";
        // -noreset: without it the server resets whenever its last client
        // leaves, and a client connecting meanwhile (a window manager still
        // starting while a probe like xprop ends) is refused.
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                         "-nolisten", "tcp", "-noreset"};
        args.insert(args.end(), AExtraArgs.begin(), AExtraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string output = ALog.empty() ? std::string("/dev/null") : ALog;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            return "cannot run Xvfb (bash scripts/install-deps.sh installs it)";
        }
        FPid = pid;
        std::string number;
        const auto until = std::chrono::steady_clock::now() + ADeadline;
        bool ended = false;
        while (number.find('\n') == std::string::npos && !ended) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0) {
                char buffer[32];
                const ssize_t n = read(fds[0], buffer, sizeof buffer);
                if (n > 0)
                    number.append(buffer, static_cast<size_t>(n));
                else if (n == 0 || errno != EINTR)
                    ended = true;
            } else if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
                FPid = -1; // the server gave up before it reported a display
                ended = true;
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
            number.pop_back();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            Stop();
            return "Xvfb did not report a display" + seeLog;
        }
        FDisplay = ":" + number;
        return {};
    }

    // The display name (":N"); empty until the server started.
    const std::string& Display() const { return FDisplay; }

    // Ends the server: SIGTERM, then SIGKILL when it has not ended by ADeadline.
    void Stop(std::chrono::milliseconds ADeadline = std::chrono::seconds(5))
    {
        FDisplay.clear();
        if (FPid <= 0)
            return;
        kill(FPid, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + ADeadline;
        for (;;) {
            const pid_t r = waitpid(FPid, nullptr, WNOHANG);
            if (r == FPid || (r < 0 && errno != EINTR))
                break;
            if (std::chrono::steady_clock::now() >= until) {
                kill(FPid, SIGKILL);
                while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) { }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

} // namespace tktest
