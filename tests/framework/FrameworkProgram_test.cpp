// The framework test program (FrameworkTestProgram.cpp) run as a child on a
// real X server (Xvfb, 1280 x 1024, started here).

#include "QorInstanceManager.h"
#include "TestSupport.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

tktest::TXvfbServer* gXvfb = nullptr;
std::string gXvfbError;

class FrameworkProgram : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        gXvfb = new tktest::TXvfbServer();
        gXvfbError = gXvfb->Start(1280, 1024);
    }
    static void TearDownTestSuite()
    {
        delete gXvfb;
        gXvfb = nullptr;
    }
    void SetUp() override
    {
        ASSERT_FALSE(gXvfb->Display().empty())
            << "Xvfb did not start: " << gXvfbError;
        fs::create_directories(dir.path() / "config");
        fs::create_directories(dir.path() / "run");
        fs::permissions(dir.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    QProcessEnvironment Environment(const std::vector<std::pair<const char*, std::string>>& AExtra) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(gXvfb->Display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((dir.path() / "config").string()));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((dir.path() / "run").string()));
        for (const auto& [name, value] : AExtra)
            env.insert(QString::fromUtf8(name), QString::fromStdString(value));
        return env;
    }
    void Start(QProcess& AProcess, const QStringList& AArgs,
               const std::vector<std::pair<const char*, std::string>>& AExtra = {}) const
    {
        AProcess.setProcessEnvironment(Environment(AExtra));
        AProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        AProcess.start(QStringLiteral(TK_FRAMEWORK_PROGRAM), AArgs);
    }
    // Runs the program to its end; its printed lines.
    std::vector<std::string> Run(const QStringList& AArgs,
                                 const std::vector<std::pair<const char*, std::string>>& AExtra = {},
                                 int* AExitCode = nullptr) const
    {
        QProcess process;
        Start(process, AArgs, AExtra);
        EXPECT_TRUE(process.waitForFinished(30000));
        if (AExitCode)
            *AExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return Lines(process.readAllStandardOutput());
    }
    static std::vector<std::string> Lines(const QByteArray& AOutput)
    {
        std::vector<std::string> lines;
        for (const QByteArray& line : AOutput.split('\n'))
            if (!line.isEmpty())
                lines.push_back(line.toStdString());
        return lines;
    }
    static bool Has(const std::vector<std::string>& ALines, const std::string& APrefix)
    {
        return std::any_of(ALines.begin(), ALines.end(), [&](const std::string& l) { return l.starts_with(APrefix); });
    }
    static size_t Index(const std::vector<std::string>& ALines, const std::string& APrefix)
    {
        return std::find_if(ALines.begin(), ALines.end(), [&](const std::string& l) { return l.starts_with(APrefix); }) -
               ALines.begin();
    }
    // Reads AProcess's standard output into AOutput until it holds AText or
    // the process ends.
    static bool WaitForOutput(QProcess& AProcess, std::string& AOutput, const std::string& AText,
                              int ATimeoutMs = 20000)
    {
        return QTest::qWaitFor([&] {
            AOutput += AProcess.readAllStandardOutput().toStdString();
            return AOutput.find(AText) != std::string::npos || AProcess.state() == QProcess::NotRunning;
        }, ATimeoutMs) && AOutput.find(AText) != std::string::npos;
    }
    // A single-instance first start, shown on screen; AOutput collects its output.
    void StartFirst(QProcess& AFirst, std::string& AOutput) const
    {
        Start(AFirst, {}, {{"TK_PROG_SINGLE", "1"}, {"TK_PROG_QUIT_AFTER_MS", "60000"}});
        ASSERT_TRUE(WaitForOutput(AFirst, AOutput, "exposed")) << AOutput;
    }
    // A later start with the parameters a and bc reaches the running first.
    void ExpectHandOver(QProcess& AFirst, std::string& AOutput) const
    {
        int code = -1;
        const auto second = Run({QStringLiteral("a"), QStringLiteral("bc")}, {{"TK_PROG_SINGLE", "1"}}, &code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(Has(second, "init 0 show 0"));
        EXPECT_TRUE(WaitForOutput(AFirst, AOutput, "newinstance a|bc", 10000)) << AOutput;
    }
    std::string SocketPath() const
    {
        return (dir.path() / "run" / TInstanceManager("XJ", nullptr).SharedBlockName()).string();
    }
    // Peak resident memory of a process, in KiB.
    static long PeakMemoryKiB(qint64 APid)
    {
        std::ifstream status("/proc/" + std::to_string(APid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("VmHWM:"))
                return std::stol(line.substr(6));
        return -1;
    }
    bool MakerFolderExists() const { return fs::exists(dir.path() / "config" / "Vendaro Media"); }

    tktest::TempDir dir;
};

TEST_F(FrameworkProgram, BatchRunEndsByItselfAndWritesNothing)
{
    const std::string settings = dir.file("job.xjs");
    tktest::WriteFileBytes(settings, "[main]\nflag=0\n");
    int code = -1;
    const auto lines = Run({QStringLiteral("-batch"), QString::fromStdString(settings)},
                           {{"TK_PROG_SPLASH", "1"}, {"TK_PROG_AUTOSAVE", "1"}, {"TK_PROG_QUIT_AFTER_MS", "20000"}},
                           &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Has(lines, "load"));
    EXPECT_TRUE(Has(lines, "batch"));
    EXPECT_LT(Index(lines, "load"), Index(lines, "batch"));
    EXPECT_TRUE(Has(lines, "init 0 show 0 splash 0"));
    EXPECT_FALSE(Has(lines, "exposed"));
    EXPECT_FALSE(Has(lines, "save"));
    EXPECT_FALSE(MakerFolderExists());
}

TEST_F(FrameworkProgram, StartsShowsAndSavesOnClose)
{
    int code = -1;
    const auto lines = Run({}, {{"TK_PROG_AUTOSAVE", "1"}, {"TK_PROG_SPLASH", "1"}, {"TK_PROG_CLOSE_AFTER_EXPOSE", "1"},
                                {"TK_PROG_QUIT_AFTER_MS", "20000"}},
                           &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Has(lines, "init 1 show 1 splash 1"));
    // The splash made at the start shows once the window was shown, above it.
    EXPECT_TRUE(Has(lines, "splash shown, window visible 1"));
    EXPECT_TRUE(Has(lines, "exposed"));
    EXPECT_TRUE(Has(lines, "maximized 0"));
    // The start file is written before the window's closeEvent runs.
    EXPECT_LT(Index(lines, "save"), Index(lines, "closeevent start=1"));
    EXPECT_TRUE(Has(lines, "closeevent start=1"));
    EXPECT_TRUE(fs::exists(dir.path() / "config" / "Vendaro Media"));
    EXPECT_TRUE(Has(lines, "end 0"));
}

// Two instances of a first start (no start file yet), each changing another
// registered control (A also its window's size) and closing one after the
// other: the later close keeps the earlier one's changes.
TEST_F(FrameworkProgram, FirstStartTwoInstancesKeepEachOthersChangesOnClosing)
{
    const std::vector<std::pair<const char*, std::string>> env{
        {"TK_PROG_AUTOSAVE", "1"}, {"TK_PROG_CONTROLS", "1"}, {"TK_PROG_QUIT_AFTER_MS", "60000"}};
    QProcess a, b;
    std::string aOutput, bOutput;
    Start(a, {}, env);
    Start(b, {}, env);
    ASSERT_TRUE(WaitForOutput(a, aOutput, "exposed")) << aOutput;
    ASSERT_TRUE(WaitForOutput(b, bOutput, "exposed")) << bOutput;
    const auto command = [](QProcess& AProcess, std::string& AOutput, const std::string& ALine) {
        AProcess.write(QByteArray::fromStdString(ALine + "\n"));
        ASSERT_TRUE(WaitForOutput(AProcess, AOutput, "done " + ALine)) << AOutput;
    };
    command(a, aOutput, "click first");
    command(a, aOutput, "resize 620 450");
    command(a, aOutput, "close");
    ASSERT_TRUE(WaitForOutput(a, aOutput, "end 0")) << aOutput;
    const fs::path start = dir.path() / "config" / "Vendaro Media" / "Tinkola" / "start.xjs";
    ASSERT_NE(tktest::ReadFileBytes(start.string()).find("first=1"), std::string::npos);
    command(b, bOutput, "click second");
    command(b, bOutput, "close");
    ASSERT_TRUE(WaitForOutput(b, bOutput, "end 0")) << bOutput;
    // waitForFinished answers false for a process already seen ending.
    for (QProcess* process : {&a, &b}) {
        process->waitForFinished(60000);
        EXPECT_EQ(process->state(), QProcess::NotRunning);
        EXPECT_EQ(process->exitCode(), 0);
    }
    const std::string text = tktest::ReadFileBytes(start.string());
    EXPECT_NE(text.find("[controls]\r\nfirst=1\r\nsecond=1\r\n"), std::string::npos) << text;
    // The window size is written by the program object itself, not by a
    // registered control: B's unchanged size does not undo A's.
    EXPECT_NE(text.find("width=620\r\nheight=450\r\n"), std::string::npos) << text;
}

TEST_F(FrameworkProgram, HideRunsUnshown)
{
    int code = -1;
    const auto lines = Run({QStringLiteral("-hide")}, {{"TK_PROG_SPLASH", "1"}, {"TK_PROG_QUIT_AFTER_MS", "700"}},
                           &code);
    EXPECT_EQ(code, 3); // ended by the timer, still running
    EXPECT_TRUE(Has(lines, "init 1 show 0 splash 0"));
    EXPECT_FALSE(Has(lines, "exposed"));
}

TEST_F(FrameworkProgram, TooHighWindowEndsMaximized)
{
    const auto lines = Run({}, {{"TK_PROG_HEIGHT", "1000"}, {"TK_PROG_CLOSE_AFTER_EXPOSE", "1"},
                                {"TK_PROG_QUIT_AFTER_MS", "20000"}});
    EXPECT_TRUE(Has(lines, "maximized 1"));
}

TEST_F(FrameworkProgram, SecondInstanceHandsOverAndEnds)
{
    QProcess first;
    Start(first, {}, {{"TK_PROG_SINGLE", "1"}, {"TK_PROG_QUIT_AFTER_MS", "20000"}});
    std::string firstOutput;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        firstOutput += first.readAllStandardOutput().toStdString();
        return firstOutput.find("exposed") != std::string::npos || first.state() == QProcess::NotRunning;
    }, 20000));
    ASSERT_NE(firstOutput.find("exposed"), std::string::npos);

    int code = -1;
    const auto second = Run({QStringLiteral("a"), QStringLiteral("bc")}, {{"TK_PROG_SINGLE", "1"}}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Has(second, "init 0 show 0"));
    EXPECT_FALSE(Has(second, "exposed"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        firstOutput += first.readAllStandardOutput().toStdString();
        return firstOutput.find("newinstance a|bc") != std::string::npos;
    }, 20000)) << firstOutput;
    first.kill();
    first.waitForFinished(5000);
}

// Any process of the same user may connect to the first instance: peers that
// send nothing, or park most of a large frame, must neither use up its file
// descriptors (Qt then closes the server for good and every later start
// quits with its parameters lost) nor its memory.
TEST_F(FrameworkProgram, IdleAndHalfSendingPeersLeaveTheServerWorking)
{
    QProcess first;
    // The descriptor limit of a usual desktop session.
    first.setChildProcessModifier([] {
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
    std::string output;
    StartFirst(first, output);
    const long memoryBefore = PeakMemoryKiB(first.processId());

    QProcess flood;
    flood.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    flood.start(QStringLiteral("python3"), {QStringLiteral(TK_INSTANCE_FLOOD_SCRIPT), QString::fromStdString(SocketPath()),
                                            QStringLiteral("--half"), QStringLiteral("100"), QStringLiteral("--idle"),
                                            QStringLiteral("1100"), QStringLiteral("--hold"),
                                            QString::number((kHandOverTimeoutMs + 1500) / 1000.0)});
    std::string floodOutput;
    ASSERT_TRUE(WaitForOutput(flood, floodOutput, "held", 120000)) << floodOutput;

    ASSERT_EQ(first.state(), QProcess::Running);
    ExpectHandOver(first, output);
    const long growth = PeakMemoryKiB(first.processId()) - memoryBefore;
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine: the bound holds for
    // ordinary builds only.
    EXPECT_LT(growth, 64 * 1024) << "peak memory grew by " << growth << " KiB";
#else
    (void)growth;
#endif

    flood.closeWriteChannel();
    EXPECT_TRUE(flood.waitForFinished(10000));
    first.kill();
    first.waitForFinished(5000);
}

// When accepting fails (here: no descriptor left), Qt closes the server
// without a word; the first instance notices, logs it and listens again.
TEST_F(FrameworkProgram, ServerListensAgainAfterRunningOutOfDescriptors)
{
    QProcess first;
    first.setProcessEnvironment(Environment({{"TK_PROG_SINGLE", "1"}, {"TK_PROG_QUIT_AFTER_MS", "60000"}}));
    first.start(QStringLiteral(TK_FRAMEWORK_PROGRAM), QStringList());
    std::string output;
    ASSERT_TRUE(WaitForOutput(first, output, "exposed")) << output;

    // Room for a few connections more than the descriptors in use now.
    const pid_t pid = static_cast<pid_t>(first.processId());
    size_t inUse = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++inUse;
    rlimit original{};
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, nullptr, &original), 0);
    const rlimit tight{inUse + 4, original.rlim_max};
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);

    QProcess flood;
    flood.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    flood.start(QStringLiteral("python3"), {QStringLiteral(TK_INSTANCE_FLOOD_SCRIPT),
                                            QString::fromStdString(SocketPath()), QStringLiteral("--idle"),
                                            QStringLiteral("20")});
    std::string floodOutput;
    ASSERT_TRUE(WaitForOutput(flood, floodOutput, "held", 60000)) << floodOutput;

    std::string errors;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        errors += first.readAllStandardError().toStdString();
        return errors.find("listening again") != std::string::npos;
    }, 20000)) << errors;
    ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &original, nullptr), 0);
    ExpectHandOver(first, output);

    flood.closeWriteChannel();
    EXPECT_TRUE(flood.waitForFinished(10000));
    first.kill();
    first.waitForFinished(5000);
}

} // namespace
