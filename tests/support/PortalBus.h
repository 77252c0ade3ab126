#pragma once
// A private session bus (dbus-daemon) and the fake screenshot portal on it,
// for tests of picking in a Wayland session. The bus listens on a socket in a
// folder the test owns, so nothing reaches the user's own session bus; both
// processes end with their objects. Header-only: the unit tests and the
// end-to-end run share it.

#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tktest {

// A child process started with extra environment entries; ended politely,
// then for sure, when the object goes.
class TChildProcess {
public:
    TChildProcess() = default;
    ~TChildProcess() { Stop(); }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // False when the program could not be started; its output goes to ALog.
    bool Start(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv, const std::string& ALog)
    {
        Stop();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.insert(env.end(), AEnv.begin(), AEnv.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : AArgs)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Later entries win, as putenv would have it.
        for (auto e = env.rbegin(); e != env.rend(); ++e) {
            const std::string name = e->substr(0, e->find('=') + 1);
            bool later = false;
            for (char* kept : envp)
                later = later || std::string(kept).rfind(name, 0) == 0;
            if (!later)
                envp.push_back(const_cast<char*>(e->c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, ALog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawnp(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            FPid = -1;
        return rc == 0;
    }

    bool Running() { return FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0; }

    void Stop()
    {
        if (FPid <= 0)
            return;
        kill(FPid, SIGTERM);
        for (int i = 0; i < 250 && waitpid(FPid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(FPid, nullptr, WNOHANG) == 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        FPid = -1;
    }

private:
    pid_t FPid = -1;
};

// Polls a condition every 20 ms until it holds or ADeadline passes.
template <typename F> bool PollUntil(F&& ACondition, std::chrono::milliseconds ADeadline)
{
    const auto until = std::chrono::steady_clock::now() + ADeadline;
    while (!ACondition()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// dbus-daemon with the session configuration on a socket in AFolder.
class TPrivateSessionBus {
public:
    // An empty string on success, else why it failed.
    std::string Start(const std::filesystem::path& AFolder)
    {
        if (!HaveTool("dbus-daemon"))
            return "dbus-daemon is missing: run scripts/install-deps.sh";
        std::filesystem::create_directories(AFolder);
        const std::filesystem::path socket = AFolder / "bus";
        std::filesystem::remove(socket);
        FAddress = "unix:path=" + socket.string();
        const std::string log = (AFolder / "dbus-daemon.log").string();
        std::filesystem::remove(log);
        if (!FDaemon.Start({"dbus-daemon", "--session", "--nofork", "--print-address", "--address=" + FAddress}, {},
                           log))
            return "cannot start dbus-daemon";
        // The socket file appears at bind, a moment before the daemon listens;
        // the address it prints comes once it accepts connections.
        auto printed = [&] {
            std::ifstream in(log);
            std::string line;
            return std::getline(in, line) && line.rfind("unix:", 0) == 0;
        };
        if (!PollUntil([&] { return printed() || !FDaemon.Running(); }, std::chrono::seconds(30)) ||
            !FDaemon.Running())
            return "dbus-daemon did not start (see " + log + ")";
        return {};
    }

    void Stop() { FDaemon.Stop(); }

    // DBUS_SESSION_BUS_ADDRESS for the bus.
    const std::string& Address() const { return FAddress; }
    std::string EnvironmentEntry() const { return "DBUS_SESSION_BUS_ADDRESS=" + FAddress; }

private:
    TChildProcess FDaemon;
    std::string FAddress;
};

// The fake portal of tests/support/FakePortal.cpp on a bus.
struct TFakePortalOptions {
    std::string Png{};
    std::string SaveTo{};        // a fresh copy of Png per request in this folder
    int DelayMs = 50;            // from the method's reply to the Response
    std::string Color = "0,0,0"; // three numbers 0..1
    std::string Answer = "ok";   // ok, cancel, refuse, error, silent
    std::string Quirk{};         // early, legacy, decoy, foreign, remote-uri
};

class TFakePortal {
public:
    // Starts the portal on ABus, logging to ALog, and waits until it owns
    // its name; an empty string on success.
    std::string Start(const TPrivateSessionBus& ABus, const std::string& ALog, const TFakePortalOptions& AOptions)
    {
        FLog = ALog;
        std::filesystem::remove(FLog);
        std::vector<std::string> args = {TK_FAKE_PORTAL_PATH, "--log",    FLog,           "--color",
                                         AOptions.Color,      "--answer", AOptions.Answer};
        if (!AOptions.Png.empty())
            args.insert(args.end(), {"--png", AOptions.Png});
        if (!AOptions.SaveTo.empty())
            args.insert(args.end(), {"--save-to", AOptions.SaveTo});
        args.insert(args.end(), {"--delay", std::to_string(AOptions.DelayMs)});
        if (!AOptions.Quirk.empty())
            args.insert(args.end(), {"--quirk", AOptions.Quirk});
        if (!FProcess.Start(args, {ABus.EnvironmentEntry(), "QT_QPA_PLATFORM=offscreen"}, FLog + ".out"))
            return "cannot start the fake portal";
        if (!PollUntil([&] { return Calls().size() > 0 || !FProcess.Running(); }, std::chrono::seconds(10)) ||
            Calls().empty() || Calls().front() != "ready")
            return "the fake portal did not start (see " + FLog + ".out)";
        return {};
    }

    void Stop() { FProcess.Stop(); }

    // The logged lines: "ready" first, then one per call.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        std::string text = ReadFileBytes(FLog);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

private:
    TChildProcess FProcess;
    std::string FLog;
};

} // namespace tktest
