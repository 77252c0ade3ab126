// The file list view in a real X server: a small program hosting one list
// over a generated folder, driven with xdotool; the clipboard read back with
// xclip; opening checked through a stub xdg-open first in PATH.

#include "TestSupport.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileListViewEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string error = xvfb.Start(1024, 768);
        ASSERT_TRUE(error.empty()) << error;
        tree = fs::path(dir.path().toStdString()) / "tree";
        fs::create_directories(tree);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            std::ofstream(tree / name) << name;
        const fs::path bin = fs::path(dir.path().toStdString()) / "bin";
        fs::create_directories(bin);
        opened = fs::path(dir.path().toStdString()) / "opened.txt";
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        fs::create_directories(fs::path(dir.path().toStdString()) / "run");
        fs::permissions(fs::path(dir.path().toStdString()) / "run", fs::perms::owner_all, fs::perm_options::replace);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(xvfb.Display()));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("PATH", QString::fromStdString(bin.string()) + ":" + env.value("PATH"));
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
        env.insert("HOME", dir.path());
    }

    void Tool(const QStringList& AArgs)
    {
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start("xdotool", AArgs);
        ASSERT_TRUE(tool.waitForFinished(10000)) << AArgs.join(' ').toStdString();
        EXPECT_EQ(tool.exitCode(), 0) << AArgs.join(' ').toStdString() << tool.readAllStandardError().toStdString();
    }

    std::string Clipboard(const char* ATarget)
    {
        QProcess xclip;
        xclip.setProcessEnvironment(env);
        xclip.start("xclip", {"-selection", "clipboard", "-t", ATarget, "-o"});
        EXPECT_TRUE(xclip.waitForFinished(10000));
        return xclip.readAllStandardOutput().toStdString();
    }

    bool WaitFor(const std::string& AText)
    {
        return QTest::qWaitFor([&] {
            output += program.readAllStandardOutput().toStdString();
            return output.find(AText) != std::string::npos || program.state() == QProcess::NotRunning;
        }, 15000) && output.find(AText) != std::string::npos;
    }

    int RowY(int ARow) const { return header + rowHeight * ARow + rowHeight / 2; }

    void ClickRow(int ARow, int AButton = 1)
    {
        Tool({"mousemove", "60", QString::number(RowY(ARow)), "click", QString::number(AButton)});
        QTest::qWait(150);
    }

    tktest::TXvfbServer xvfb;
    QTemporaryDir dir;
    fs::path tree, opened;
    QProcessEnvironment env;
    QProcess program;
    std::string output;
    int rowHeight = 0, header = 0;
};

} // namespace

TEST_F(FileListViewEndToEnd, MouseKeysMenuClipboardAndOpening)
{
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TK_FILELIST_PROGRAM, {QString::fromStdString(tree.string())});
    ASSERT_TRUE(WaitFor("order a.txt,b.txt,c.txt,d.txt")) << output;
    std::istringstream ready(output.substr(output.find("ready")));
    std::string word;
    ready >> word >> word >> rowHeight >> word >> header;
    ASSERT_GT(rowHeight, 0);

    // Copy to Clipboard from the popup menu, with row 0 selected: the tenth
    // entry shown (Open, Add Files, Search Folder, four removals, Import,
    // Export, Copy).
    QTest::qWait(700);
    ClickRow(0);
    QTest::qWait(700);
    ClickRow(0, 3);
    QTest::qWait(300);
    for (int i = 0; i < 10; ++i)
        Tool({"key", "Down"});
    Tool({"key", "Return"});
    QTest::qWait(300);
    const std::string uri = "file://" + (tree / "a.txt").string();
    EXPECT_EQ(Clipboard("text/uri-list"), uri + "\r\n");
    EXPECT_EQ(Clipboard("x-special/gnome-copied-files"), "copy\n" + uri);

    // Delete removes the selected row.
    Tool({"key", "Delete"});
    ASSERT_TRUE(WaitFor("order b.txt,c.txt,d.txt")) << output;

    // A double click opens the file through xdg-open.
    QTest::qWait(700);
    Tool({"mousemove", "60", QString::number(RowY(0)), "click", "--repeat", "2", "--delay", "60", "1"});
    // The opener's shell makes the file before it writes the line: wait for the line's end.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::string text = fs::exists(opened) ? tktest::ReadFileBytes(opened.string()) : std::string();
            return !text.empty() && text.back() == '\n';
        },
        30000));
    std::ifstream in(opened);
    std::string line;
    std::getline(in, line);
    EXPECT_TRUE(line == (tree / "b.txt").string() || line == "file://" + (tree / "b.txt").string()) << line;

    // A real drag of B (now the first row) onto D.
    ClickRow(0);
    // Past the double-click interval, so the press starts a drag.
    QTest::qWait(700);
    Tool({"mousedown", "1"});
    for (int step = 1; step <= 8; ++step) {
        Tool({"mousemove", "60", QString::number(RowY(0) + (RowY(2) - RowY(0)) * step / 8)});
        QTest::qWait(40);
    }
    Tool({"mouseup", "1"});
    ASSERT_TRUE(WaitFor("order c.txt,d.txt,b.txt")) << output;

    program.kill();
    program.waitForFinished(5000);
}

// The columns dialog in a real X server: a row dragged down past two others
// lands there, and the row that stays highlighted is the one that moved, not
// the one that took its old place.
TEST_F(FileListViewEndToEnd, ADraggedColumnRowStaysTheHighlightedOne)
{
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TK_FILELIST_PROGRAM, {QString::fromStdString(tree.string()), "columns"});
    ASSERT_TRUE(WaitFor("\nrows ")) << output;
    std::istringstream shown(output.substr(output.find("columns ")));
    std::string word, rowsLine;
    int x = 0, y = 0, height = 0;
    shown >> word >> x >> y >> height;
    std::getline(shown, rowsLine);
    std::getline(shown, rowsLine);
    ASSERT_GT(height, 0) << output;
    ASSERT_EQ(rowsLine.rfind("rows ", 0), 0u) << output;
    std::vector<std::string> rows;
    std::istringstream names(rowsLine.substr(5));
    for (std::string name; std::getline(names, name, ',');)
        rows.push_back(name);
    ASSERT_EQ(rows.size(), 4u) << rowsLine;
    const auto rowY = [&](double ARow) { return QString::number(y + static_cast<int>(height * ARow)); };
    const QString column = QString::number(x + 60);

    // Row 0 pressed, dragged in steps and let go in the lower part of row 2.
    Tool({"mousemove", column, rowY(0.5), "click", "1"});
    QTest::qWait(700);
    output.clear();
    Tool({"mousedown", "1"});
    for (int step = 1; step <= 10; ++step) {
        Tool({"mousemove", column, rowY(0.5 + 2.3 * step / 10)});
        QTest::qWait(40);
    }
    Tool({"mouseup", "1"});
    const std::string moved = "rows " + rows[1] + "," + rows[2] + "," + rows[0] + "," + rows[3];
    ASSERT_TRUE(WaitFor(moved)) << output;
    QTest::qWait(300);
    output += program.readAllStandardOutput().toStdString();
    const size_t last = output.rfind("current ");
    ASSERT_NE(last, std::string::npos) << output;
    EXPECT_EQ(output.substr(last, output.find('\n', last) - last), "current " + rows[0]) << output;

    program.kill();
    program.waitForFinished(5000);
}
