// The framework test program (FrameworkTestProgram.cpp) run as a child on a
// real X server (Xvfb, 1280 x 1024, started here).

#include "TestSupport.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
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
    EXPECT_TRUE(Has(lines, "exposed"));
    EXPECT_TRUE(Has(lines, "maximized 0"));
    // The start file is written before the window's closeEvent runs.
    EXPECT_LT(Index(lines, "save"), Index(lines, "closeevent start=1"));
    EXPECT_TRUE(Has(lines, "closeevent start=1"));
    EXPECT_TRUE(fs::exists(dir.path() / "config" / "Vendaro Media"));
    EXPECT_TRUE(Has(lines, "end 0"));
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
    }, 10000)) << firstOutput;
    first.kill();
    first.waitForFinished(5000);
}

} // namespace
