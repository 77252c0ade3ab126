#include "QorInstanceManager.h"

#include "TestSupport.h"
#include "UiStallMeter.h"
#include "XvfbServer.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;

std::string RuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

// One frame as it travels: id, size, body.
std::string Frame(uint32_t AId, const std::string& ABody)
{
    std::string f;
    for (uint32_t v : {AId, static_cast<uint32_t>(ABody.size())})
        for (int i = 0; i < 4; ++i)
            f.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return f + ABody;
}

// A peer process (see InstancePeer.cpp) with the given parameters.
struct TPeer {
    explicit TPeer(const QStringList& AArgs, bool AStay = false,
                   const QProcessEnvironment& AEnv = QProcessEnvironment::systemEnvironment())
    {
        QProcessEnvironment env = AEnv;
        env.insert(QStringLiteral("TK_PEER_STAY"), AStay ? QStringLiteral("1") : QStringLiteral("0"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TK_INSTANCE_PEER), AArgs);
    }
    ~TPeer()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // The next line the peer prints, pumping this process's events meanwhile.
    std::string NextLine(int ATimeoutMs = 10000)
    {
        (void)QTest::qWaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
                        ATimeoutMs);
        if (!process.canReadLine())
            process.waitForReadyRead(100);
        return process.readLine().trimmed().toStdString();
    }
    bool WaitEnd(int ATimeoutMs)
    {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, ATimeoutMs);
    }
    QProcess process;
};

// The wall time of a later start, from its process's start to its end.
// Beside a start that waits for a hand-over, a start answered at once tells
// what starting a process costs at the machine's load now; the wait is
// bounded by the hand-over limit plus a few such starts.
std::chrono::milliseconds TimedStart(const QStringList& AArgs, std::string* AFirstLine = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    TPeer peer(AArgs);
    const std::string line = peer.NextLine(kHandOverTimeoutMs + 60000);
    EXPECT_TRUE(peer.WaitEnd(kHandOverTimeoutMs + 60000));
    if (AFirstLine)
        *AFirstLine = line;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

std::chrono::milliseconds HandOverBound(std::chrono::milliseconds AAnsweredStart)
{
    using std::chrono::milliseconds;
    return milliseconds(kHandOverTimeoutMs) + std::max(milliseconds(5000), 3 * AAnsweredStart);
}

TEST(InstanceManagerNames, ProgIdKeepsOnlyLettersAndDigitsUpperCased)
{
    const TInstanceManager reference("XJ", nullptr);
    const std::string suffix = reference.MutexName().substr(6);
    EXPECT_EQ(reference.MutexName().substr(0, 6), "VDMXJM");
    EXPECT_EQ(reference.SharedBlockName(), "VDMXJF" + suffix);
    ASSERT_EQ(suffix.size(), 19u);
    for (char c : suffix)
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << suffix;
    for (const char* id : {"X-J", "xj", "X J!"}) {
        const TInstanceManager other(id, nullptr);
        EXPECT_EQ(other.MutexName(), reference.MutexName()) << id;
        EXPECT_EQ(other.SharedBlockName(), reference.SharedBlockName()) << id;
    }
}

TEST(InstanceManagerBlock, BuildAndParse)
{
    EXPECT_EQ(TInstanceManager::BuildParamBlock({"a", "bc"}), "a\0bc\0\0"s);
    EXPECT_EQ(TInstanceManager::BuildParamBlock({}), "\0"s);
    EXPECT_EQ(TInstanceManager::BuildParamBlock({"\xC3\xA4"}), "\xC3\xA4\0\0"s);

    struct Case {
        std::string block;
        TStrArray params;
        bool batch;
    };
    const Case cases[] = {
        {"a\0bc\0\0"s, {"a", "bc"}, false},
        {"-batch\0x\0\0"s, {"-batch", "x"}, true},
        {"x\0-cl\0\0"s, {"x", "-cl"}, true},
        {"-BATCH\0-cl2\0\0"s, {"-BATCH", "-cl2"}, false},
        // Reading stops at the first empty text, or at the end without one.
        {"a\0\0b\0\0"s, {"a"}, false},
        {"a\0b"s, {"a", "b"}, false},
        {""s, {}, false},
        {"\0"s, {}, false},
    };
    for (const Case& c : cases) {
        bool batch = !c.batch;
        EXPECT_EQ(TInstanceManager::ParseParamBlock(c.block, batch), c.params);
        EXPECT_EQ(batch, c.batch);
    }
}

// The test plays a first instance by hand: it holds the lock and listens, and
// records exactly what a later start sends.
class RawFirstInstance : public testing::Test {
protected:
    void SetUp() override
    {
        const TInstanceManager names("XJ", nullptr);
        lock = std::make_unique<QLockFile>(QString::fromStdString(RuntimeFolder() + "/" + names.MutexName()));
        ASSERT_TRUE(lock->tryLock(0));
        const QString path = QString::fromStdString(RuntimeFolder() + "/" + names.SharedBlockName());
        QLocalServer::removeServer(path);
        ASSERT_TRUE(server.listen(path));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            QLocalSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QLocalSocket::readyRead, [this, s] {
                received += s->readAll().toStdString();
                // Answer each complete frame as the real first instance does.
                while (received.size() - consumed >= 8) {
                    const uint32_t id = Get32(consumed), size = Get32(consumed + 4);
                    if (received.size() - consumed < 8 + size)
                        break;
                    consumed += 8 + size;
                    const char reply[4] = {id == 1134 ? '\0' : '\1', 0, 0, 0};
                    if (answer)
                        s->write(reply, 4);
                }
            });
        });
    }
    uint32_t Get32(size_t AAt) const
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(received[AAt + i]);
        return v;
    }
    std::unique_ptr<QLockFile> lock;
    QLocalServer server;
    std::string received;
    size_t consumed = 0;
    bool answer = true;
};

TEST_F(RawFirstInstance, WireFramesOfLaterStarts)
{
    struct Case {
        QStringList args;
        std::string startupId;
        std::string frames;
    };
    // Every start registers first, with the launcher's startup id.
    const Case cases[] = {
        {{"a", "bc"}, "", Frame(1135, "") + Frame(1134, "") + Frame(380329, "a\0bc\0\0"s)},
        // A batch start sends no notification; no parameters, no parameter frame.
        {{"-batch", "x"}, "", Frame(1135, "") + Frame(380329, "-batch\0x\0\0"s)},
        {{}, "launcher-7_TIME42", Frame(1135, "launcher-7_TIME42") + Frame(1134, "")},
    };
    for (const Case& c : cases) {
        received.clear();
        consumed = 0;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        if (!c.startupId.empty())
            env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromStdString(c.startupId));
        TPeer peer(c.args, false, env);
        EXPECT_EQ(peer.NextLine(), "second");
        ASSERT_TRUE(peer.WaitEnd(10000));
        EXPECT_EQ(peer.process.exitCode(), 0);
        // The peer has ended: what it sent waits in the socket for this loop.
        (void)QTest::qWaitFor([&] { return received.size() >= c.frames.size(); }, 5000);
        EXPECT_EQ(received, c.frames) << c.args.join(' ').toStdString();
    }
}

// A first instance that never answers holds a later start up only briefly;
// the hand-over failed, so the later start says so and runs on its own.
TEST_F(RawFirstInstance, UnansweredFirstHoldsTheSecondOnlyBriefly)
{
    const auto answered = TimedStart({"r"});
    answer = false;
    const auto start = std::chrono::steady_clock::now();
    TPeer peer({"a"});
    EXPECT_EQ(peer.NextLine(kHandOverTimeoutMs + 60000), "first");
    ASSERT_TRUE(peer.WaitEnd(kHandOverTimeoutMs + 60000));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, HandOverBound(answered)) << "a start answered at once took " << answered.count() << " ms";
    const std::string errors = peer.process.readAllStandardError().toStdString();
    EXPECT_NE(errors.find("did not take this start over"), std::string::npos) << errors;
}

class InstanceManagerFirst : public testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<TInstanceManager>("XJ", nullptr);
        manager->OnNewInstanceNotification = [this] { events.push_back("notify"); };
        manager->OnNewInstanceParams = [this](const TStrArray& AParams, bool ABatch) {
            std::string e = ABatch ? "batch" : "params";
            for (const std::string& p : AParams)
                e += " " + p;
            events.push_back(e);
        };
        ASSERT_FALSE(manager->CheckInstance());
    }
    std::unique_ptr<TInstanceManager> manager;
    std::vector<std::string> events;
};

TEST_F(InstanceManagerFirst, ReceivesLaterStarts)
{
    struct Case {
        QStringList args;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {{"a", "bc"}, {"notify", "params a bc"}},
        {{"-batch", "file.xjs"}, {"batch -batch file.xjs"}},
        {{"-cl"}, {"batch -cl"}},
        {{}, {"notify"}},
    };
    for (const Case& c : cases) {
        events.clear();
        TPeer peer(c.args);
        EXPECT_EQ(peer.NextLine(), "second");
        ASSERT_TRUE(peer.WaitEnd(10000));
        EXPECT_EQ(events, c.events) << c.args.join(' ').toStdString();
    }
}

// The first counts the starts it is told of and learns their startup ids;
// without a window (or off X11) it has no window handle to give.
TEST_F(InstanceManagerFirst, CountsLaterStarts)
{
    EXPECT_EQ(manager->InstanceCount(), 1);
    for (const char* id : {"first-launch_TIME1", ""}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        if (*id)
            env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromUtf8(id));
        TPeer peer({"-batch"}, false, env);
        EXPECT_EQ(peer.NextLine(), "second");
        ASSERT_TRUE(peer.WaitEnd(10000));
        EXPECT_EQ(manager->LastStartupId(), id);
    }
    EXPECT_EQ(manager->InstanceCount(), 3);
}

TEST_F(InstanceManagerFirst, ThrowingHandlerStillAnswers)
{
    manager->OnNewInstanceParams = [](const TStrArray&, bool) { throw std::runtime_error("handler"); };
    TPeer peer({"a"});
    EXPECT_EQ(peer.NextLine(), "second");
    ASSERT_TRUE(peer.WaitEnd(10000));
    // A second hand-over after the failure still reaches the first.
    TPeer again({"b"});
    EXPECT_EQ(again.NextLine(), "second");
    ASSERT_TRUE(again.WaitEnd(10000));
    EXPECT_EQ(events, (std::vector<std::string>{"notify", "notify"}));
}

// A handler that waits on the user (a message box runs its own event loop)
// can outlive the later start, which gives up and hangs up meanwhile: the
// first goes on with the next start.
TEST_F(InstanceManagerFirst, LaterStartHangsUpWhileTheHandlerWaits)
{
    auto client = std::make_unique<QLocalSocket>();
    manager->OnNewInstanceParams = [&](const TStrArray& AParams, bool) {
        events.push_back("params " + AParams.front());
        if (!client)
            return;
        client->abort();
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    };
    client->connectToServer(QString::fromStdString(RuntimeFolder() + "/" + manager->SharedBlockName()));
    ASSERT_TRUE(client->waitForConnected(2000));
    const std::string frame = Frame(380329, "a\0\0"s);
    client->write(frame.data(), static_cast<qint64>(frame.size()));
    client->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, 20000));
    client.reset();
    QTest::qWait(50);

    TPeer peer({"b"});
    EXPECT_EQ(peer.NextLine(), "second");
    ASSERT_TRUE(peer.WaitEnd(10000));
    EXPECT_EQ(events, (std::vector<std::string>{"params a", "notify", "params b"}));
}

// Frames a later start would never send: other ids are answered with 1 and
// ignored; a frame over the size limit ends the connection.
TEST_F(InstanceManagerFirst, ForeignFrames)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(RuntimeFolder() + "/" + manager->SharedBlockName()));
    ASSERT_TRUE(socket.waitForConnected(2000));
    const std::string other = Frame(74, "zz");
    socket.write(other.data(), static_cast<qint64>(other.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.bytesAvailable() >= 4; }, 20000));
    EXPECT_EQ(socket.read(4), QByteArray("\1\0\0\0", 4));
    EXPECT_TRUE(events.empty());

    const std::string huge = Frame(380329, "").substr(0, 4) + "\xFF\xFF\xFF\x7F";
    socket.write(huge.data(), static_cast<qint64>(huge.size()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 20000));
    EXPECT_TRUE(events.empty());
}

TEST(InstanceManagerProcesses, StoppedOrKilledFirst)
{
    {
        TPeer first({}, true);
        ASSERT_EQ(first.NextLine(), "first");
        std::string line;
        const auto answered = TimedStart({"r"}, &line);
        EXPECT_EQ(line, "second");
        ::kill(static_cast<pid_t>(first.process.processId()), SIGSTOP);
        // A stopped first takes nothing over: the later start runs on its own.
        const auto waited = TimedStart({"a", "b"}, &line);
        EXPECT_LT(waited, HandOverBound(answered)) << "a start answered at once took " << answered.count() << " ms";
        EXPECT_EQ(line, "first");
        ::kill(static_cast<pid_t>(first.process.processId()), SIGKILL);
        first.process.waitForFinished(5000);
    }
    // The lock of the killed first is taken over.
    TPeer next({}, false);
    EXPECT_EQ(next.NextLine(), "first");
}

// Only a lock held by a live process stops a start.
TEST(InstanceManagerLock, UnusableLockStartsAsFirst)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"folder in its place", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"garbage", [](const std::string& p) { tktest::WriteFileBytes(p, "\x01\x02garbage"); }},
        {"empty", [](const std::string& p) { tktest::WriteFileBytes(p, ""); }},
    };
    for (const Case& c : cases) {
        const std::string lockPath = RuntimeFolder() + "/" + TInstanceManager("XJ", nullptr).MutexName();
        c.make(lockPath);
        {
            TInstanceManager manager("XJ", nullptr);
            EXPECT_FALSE(manager.CheckInstance()) << c.name;
        }
        std::error_code error;
        std::filesystem::remove_all(lockPath, error);
    }
}

TEST(InstanceManagerProcesses, BrokenRuntimeFolderStartsAsFirst)
{
    tktest::TempDir dir;
    tktest::WriteFileBytes(dir.file("plain"), "x");
    struct Case {
        const char* name;
        std::string runtime;
        std::string temp;
    };
    // Qt falls back to a folder under the temporary folder; when that cannot
    // be made either, there is no runtime folder at all.
    const Case cases[] = {
        {"folder under a regular file", dir.file("plain") + "/run", ""},
        {"regular file", dir.file("plain"), ""},
        {"no fallback either", dir.file("plain"), dir.file("plain")},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(c.runtime));
        if (!c.temp.empty())
            env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(c.temp));
        TPeer peer({"a"}, false, env);
        EXPECT_EQ(peer.NextLine(), "first") << c.name;
        ASSERT_TRUE(peer.WaitEnd(10000));
        EXPECT_EQ(peer.process.exitCode(), 0) << c.name;
        if (!c.temp.empty()) {
            EXPECT_TRUE(peer.process.readAllStandardError().contains("no runtime folder")) << c.name;
        }
    }
}

// A later start raises the first instance's window through the window
// manager, on a real X server with a window manager that honours
// _NET_ACTIVE_WINDOW (openbox).
class InstanceManagerX11 : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string error = xvfb.Start(1024, 768);
        ASSERT_EQ(error, "");
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(xvfb.Display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        // Openbox ends when it finds no theme: it reads the installed ones.
        QProcessEnvironment managerEnv = env;
        managerEnv.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        managerEnv.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        windowManager.setProcessEnvironment(managerEnv);
        // What it says goes into a file, shown if it does not come up.
        windowManager.setProcessChannelMode(QProcess::MergedChannels);
        windowManager.setStandardOutputFile(QString::fromStdString(managerLog.file("openbox.log")));
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted(10000)) << "openbox is missing (scripts/install-deps.sh installs it)";
        // The window manager is ready once it names itself on the root window;
        // the wait ends early when it ends.
        bool named = false;
        const auto settled = [&] {
            named = X("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
            return named || windowManager.state() != QProcess::Running;
        };
        static_cast<void>(QTest::qWaitFor(settled, 20000));
        if (named)
            QTest::qWait(200);
        const std::string said = tktest::ReadFileBytes(managerLog.file("openbox.log"));
        ASSERT_EQ(windowManager.state(), QProcess::Running)
            << "openbox ended (exit code " << windowManager.exitCode() << "); it said: " << said;
        ASSERT_TRUE(named) << "openbox did not name itself on the root window within 20 s; it said: " << said
                           << "; xprop -root gives: " << X("xprop -root");
    }
    void TearDown() override
    {
        windowManager.terminate();
        if (!windowManager.waitForFinished(5000))
            windowManager.kill();
    }
    // A command run against the test's display; its output.
    std::string X(const std::string& ACommand) const
    {
        return tktest::RunCommand("DISPLAY=" + xvfb.Display() + " " + ACommand + " 2>/dev/null");
    }
    std::string ActiveWindow() const
    {
        std::string id = X("xdotool getactivewindow");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
            id.pop_back();
        return id;
    }
    QProcessEnvironment Peer(const char* AProgId, bool AWindowOnly = false) const
    {
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("TK_PEER_WINDOW"), QStringLiteral("1"));
        e.insert(QStringLiteral("TK_PEER_PROGID"), QString::fromUtf8(AProgId));
        e.insert(QStringLiteral("TK_PEER_FOREGROUND"), AWindowOnly ? QStringLiteral("0") : QStringLiteral("1"));
        return e;
    }
    tktest::TXvfbServer xvfb;
    QProcessEnvironment env;
    tktest::TempDir managerLog;
    QProcess windowManager;
};

TEST_F(InstanceManagerX11, LaterStartRaisesTheFirstInstance)
{
    TPeer first({}, true, Peer("XJ"));
    const std::string firstLine = first.NextLine();
    ASSERT_TRUE(firstLine.starts_with("first ")) << firstLine;
    const std::string firstWindow = firstLine.substr(6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveWindow() == firstWindow; }, 20000))
        << "active: " << ActiveWindow() << ", first: " << firstWindow << " on " << xvfb.Display();

    // Another program's window takes the focus.
    TPeer other({}, true, Peer("ZZ"));
    const std::string otherLine = other.NextLine();
    ASSERT_TRUE(otherLine.starts_with("first ")) << otherLine;
    X("xdotool windowactivate --sync " + otherLine.substr(6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveWindow() == otherLine.substr(6); }, 20000));

    TPeer later({"a"}, false, Peer("XJ"));
    EXPECT_EQ(later.NextLine(), "second " + firstWindow);
    ASSERT_TRUE(later.WaitEnd(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveWindow() == firstWindow; }, 20000))
        << "active: " << ActiveWindow() << ", first: " << firstWindow;
}

// Startup ids reach the window manager one X message per 20 bytes, on the
// first instance's UI thread: only short ids of the characters launchers use
// are passed on; the start still counts and later frames are still handled.
TEST_F(InstanceManagerFirst, StartupIdsAreBounded)
{
    struct Case {
        const char* name;
        std::string id;
        bool kept;
    };
    const Case cases[] = {
        {"launcher id", "host-4211-tinkola-3_TIME12345", true},
        {"semicolons", "host;1702;0;42_TIME9", true},
        {"1 KiB", std::string(kInstanceMaxStartupId, 'a'), true},
        {"1 KiB and one", std::string(kInstanceMaxStartupId + 1, 'a'), false},
        {"4 MB", std::string(kInstanceMaxFrame, 'a'), false},
        {"space", "host 1_TIME2", false},
        {"quote", "host\"1", false},
        {"backslash", "host\\1", false},
        {"control", "host\n1", false},
        {"UTF-8", "h\xC3\xA4st", false},
    };
    int count = manager->InstanceCount();
    for (const Case& c : cases) {
        events.clear();
        EXPECT_EQ(TInstanceManager::IsStartupId(c.id), c.kept) << c.name;
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(RuntimeFolder() + "/" + manager->SharedBlockName()));
        ASSERT_TRUE(socket.waitForConnected(2000)) << c.name;
        const std::string frames = Frame(1135, c.id) + Frame(380329, "p\0\0"s);
        socket.write(frames.data(), static_cast<qint64>(frames.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket.bytesAvailable() >= 8; }, 20000)) << c.name;
        EXPECT_EQ(socket.read(8), QByteArray("\0\0\0\0\1\0\0\0", 8)) << c.name;
        EXPECT_EQ(manager->InstanceCount(), ++count) << c.name;
        EXPECT_EQ(manager->LastStartupId(), c.kept ? c.id : "") << c.name;
        EXPECT_EQ(events, std::vector<std::string>{"params p"}) << c.name;
    }
}

// A peer that floods the first instance with registrations, each with a
// startup id that goes on to the X server, holds up neither the first
// instance's UI nor a real later start. Two peers send 4 MiB of such frames
// per connection, again and again, while a timer on the UI thread measures
// the most CPU time the thread spent between its ticks.
TEST_F(InstanceManagerFirst, FloodingPeersStallNeitherTheUINorALaterStart)
{
    tktest::TXvfbServer xvfb;
    ASSERT_EQ(xvfb.Start(640, 480), "");
    struct TRestore {
        bool had = qEnvironmentVariableIsSet("DISPLAY");
        QByteArray display = qgetenv("DISPLAY");
        ~TRestore()
        {
            if (had)
                qputenv("DISPLAY", display);
            else
                qunsetenv("DISPLAY");
        }
    } restore;
    qputenv("DISPLAY", QByteArray::fromStdString(xvfb.Display()));

    const std::string path = RuntimeFolder() + "/" + manager->SharedBlockName();
    std::string flood;
    const std::string frame = Frame(kInstanceRegisterId, std::string(kInstanceMaxStartupId, 'a'));
    while (flood.size() + frame.size() <= kInstanceMaxFrame)
        flood += frame;
    std::atomic<bool> stop{false};
    std::atomic<int> floods{0};
    const auto floodLoop = [&] {
        while (!stop) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            timeval limit{0, 200000};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                size_t sent = 0;
                while (!stop && sent < flood.size()) {
                    const ssize_t n = ::send(fd, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL);
                    if (n > 0)
                        sent += static_cast<size_t>(n);
                    else if (!(n < 0 && (errno == EINTR || errno == EAGAIN)))
                        break;
                }
                ++floods;
            }
            ::close(fd);
        }
    };

    tktest::TUiStallMeter meter;
    std::thread first(floodLoop), second(floodLoop);
    QTest::qWait(1500);
    TPeer later({"a"});
    EXPECT_EQ(later.NextLine(), "second");
    EXPECT_TRUE(later.WaitEnd(10000));
    QTest::qWait(500);
    stop = true;
    first.join();
    second.join();
    const int64_t longest = meter.Longest();
    EXPECT_GT(floods.load(), 0);
    EXPECT_LT(longest, tktest::CpuBound(1000)) << "the UI thread was busy for " << longest << " ms of CPU time";
    EXPECT_NE(std::find(events.begin(), events.end(), "params a"), events.end());
}

// A later start sends only a startup id the first would accept.
// Connections that send nothing, as many as the first keeps and far more,
// made before a later start and held while it runs: the later start still
// hands over, its parameters arrive, and it ends as the second.
TEST_F(InstanceManagerFirst, IdlePeersNeverKeepALaterStartOut)
{
    const std::string socket = RuntimeFolder() + "/" + manager->SharedBlockName();
    for (const int idle : {static_cast<int>(kInstanceMaxConnections), 1000}) {
        SCOPED_TRACE(idle);
        events.clear();
        QProcess flood;
        flood.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        flood.start(QStringLiteral("python3"), {QStringLiteral(TK_INSTANCE_FLOOD_SCRIPT), QString::fromStdString(socket),
                                                QStringLiteral("--idle"), QString::number(idle), QStringLiteral("--hold"),
                                                QStringLiteral("60")});
        ASSERT_TRUE(flood.waitForStarted(10000)) << "python3 is missing (scripts/install-deps.sh installs it)";
        std::string opened;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            opened += flood.readAllStandardOutput().toStdString();
            return opened.find("opened") != std::string::npos;
        }, 60000)) << opened;
        EXPECT_NE(opened.find("opened idle=" + std::to_string(idle)), std::string::npos) << opened;
        TPeer peer({"x", "y"});
        EXPECT_EQ(peer.NextLine(), "second");
        ASSERT_TRUE(peer.WaitEnd(10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() >= 2; }, 20000));
        EXPECT_EQ(events, (std::vector<std::string>{"notify", "params x y"}));
        flood.kill();
        flood.waitForFinished(5000);
        // The first forgets the flood's connections within the hand-over limit.
        QTest::qWait(kHandOverTimeoutMs + 200);
    }
}

TEST_F(RawFirstInstance, LaterStartSendsOnlyAUsableStartupId)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString(static_cast<int>(kInstanceMaxStartupId) + 1, u'x'));
    TPeer peer({}, false, env);
    EXPECT_EQ(peer.NextLine(), "second");
    ASSERT_TRUE(peer.WaitEnd(10000));
    const std::string frames = Frame(1135, "") + Frame(1134, "");
    (void)QTest::qWaitFor([&] { return received.size() >= frames.size(); }, 5000);
    EXPECT_EQ(received, frames);
}

// Only the user's own processes reach the first instance: the socket file is
// the user's alone, and a process of another user that gets to it anyway is
// hung up on before anything it sends is handled.
TEST_F(InstanceManagerFirst, PeersOfOtherUsersAreRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const std::string path = RuntimeFolder() + "/" + manager->SharedBlockName();
    struct stat info { };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Connects to the socket at APath and sends a parameter frame: 0 when
    // connected, 1 when refused by the file system, 2 on other failures.
    const auto connectAndSend = [](const std::string& APath) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", APath.c_str());
        if (fd < 0)
            return 2;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return errno == EACCES ? 1 : 2;
        const std::string frame = Frame(380329, "intruder\0\0"s);
        const bool sent = send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
        close(fd);
        return sent ? 0 : 2;
    };
    EXPECT_EQ(tktest::RunAsUnprivileged([&] { return connectAndSend(path); }), 1);

    // Reached through a link in a folder open to everyone, with the file
    // opened too, the credential check still refuses the connection; the same
    // frame from this user is handled.
    tktest::SharedTempDir shared;
    const std::string open = shared.file("socket");
    ASSERT_EQ(link(path.c_str(), open.c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(open.c_str(), 0666), 0);
    EXPECT_EQ(tktest::RunAsUnprivileged([&] { return connectAndSend(open); }), 0);
    QTest::qWait(500);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(connectAndSend(open), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, 20000));
    EXPECT_EQ(events, std::vector<std::string>{"params intruder"});
}

} // namespace
