// A helper started to live on its own: its exit code reaches the event loop,
// a program that is not there is said at once, and an owner that went first
// hears nothing.

#include "WatchedProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class WatchedProcessTest : public testing::Test {
protected:
    // Runs the loop until ADone or 20 s.
    template <typename F> bool WaitFor(F&& ADone)
    {
        QElapsedTimer timer;
        timer.start();
        while (!ADone() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        return ADone();
    }
    int FArgc = 1;
    char FName[8] = "watched";
    char* FArgv[2] = {FName, nullptr};
    QCoreApplication FApp{FArgc, FArgv};
};

TEST_F(WatchedProcessTest, ExitCodeReachesTheLoop)
{
    const struct {
        const char* script;
        int code;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 128 + 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        QObject owner;
        std::optional<int> ended;
        ASSERT_EQ(StartWatchedProcess({"sh", "-c", c.script}, &owner, [&](int ACode) { ended = ACode; }), 0);
        ASSERT_TRUE(WaitFor([&] { return ended.has_value(); })) << "no end learnt";
        EXPECT_EQ(*ended, c.code);
    }
}

TEST_F(WatchedProcessTest, MissingProgramIsSaidAtOnce)
{
    QObject owner;
    bool called = false;
    EXPECT_EQ(StartWatchedProcess({"tinkola-no-such-helper"}, &owner, [&](int) { called = true; }), ENOENT);
    EXPECT_EQ(StartWatchedProcess({}, &owner, [&](int) { called = true; }), EINVAL);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// The owner goes while the helper runs: no call, later watches still work.
TEST_F(WatchedProcessTest, OwnerGoneFirstHearsNothing)
{
    bool called = false;
    auto owner = std::make_unique<QObject>();
    ASSERT_EQ(StartWatchedProcess({"sleep", "1"}, owner.get(), [&](int) { called = true; }), 0);
    owner.reset();
    QObject later;
    std::optional<int> ended;
    ASSERT_EQ(StartWatchedProcess({"sh", "-c", "exit 5"}, &later, [&](int ACode) { ended = ACode; }), 0);
    ASSERT_TRUE(WaitFor([&] { return ended.has_value(); }));
    EXPECT_EQ(*ended, 5);
    EXPECT_FALSE(called);
}

} // namespace
