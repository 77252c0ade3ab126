// The end requests of a desktop (SIGTERM at a logout, SIGHUP, SIGINT) reach
// the event loop as calls, never inside the signal handler.

#include "TerminationSignals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

namespace {

bool HandlerIs(int ASignal, void (*AHandler)(int))
{
    struct sigaction current {};
    ::sigaction(ASignal, nullptr, &current);
    return current.sa_handler == AHandler;
}

class TerminationSignalsTest : public testing::Test {
protected:
    int FArgc = 1;
    char FName[8] = "signals";
    char* FArgv[2] = {FName, nullptr};
    QCoreApplication FApp{FArgc, FArgv};
};

TEST_F(TerminationSignalsTest, EachSignalIsCalledOnTheEventLoopInOrder)
{
    TTerminationSignals watch;
    ASSERT_TRUE(watch.Installed());
    std::vector<int> received;
    watch.OnSignal = [&received](int ASignal) { received.push_back(ASignal); };
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGTERM})
        ASSERT_EQ(::raise(signal), 0);
    // The process is still here, and nothing ran inside the handlers.
    EXPECT_TRUE(received.empty());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received.size() < 4 && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP, SIGINT, SIGTERM}));
}

TEST_F(TerminationSignalsTest, DefaultsComeBackAndAnIgnoredSignalStaysIgnored)
{
    ::signal(SIGHUP, SIG_IGN);
    {
        TTerminationSignals watch;
        ASSERT_TRUE(watch.Installed());
        EXPECT_FALSE(HandlerIs(SIGTERM, SIG_DFL));
        EXPECT_TRUE(HandlerIs(SIGHUP, SIG_IGN)) << "a program started under nohup keeps ignoring SIGHUP";
        // One watch per process: a second one installs nothing.
        TTerminationSignals second;
        EXPECT_FALSE(second.Installed());
    }
    EXPECT_TRUE(HandlerIs(SIGTERM, SIG_DFL));
    EXPECT_TRUE(HandlerIs(SIGINT, SIG_DFL));
    EXPECT_TRUE(HandlerIs(SIGHUP, SIG_IGN));
    ::signal(SIGHUP, SIG_DFL);
}

} // namespace
