// The picker end to end: a real X server (Xvfb), the real program, driven by
// xdotool, with the clipboard read by xclip and the root window painted and
// read back by ImageMagick's display and import. A missing tool fails the
// test: these runs are part of every test run.

#include "PortalBus.h"
#include "QorFileLock.h"
#include "QorBasic.h"
#include "TestEnvironment.h"
#include "TestSupport.h"
#include "XcbAtom.h"
#include "XvfbServer.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Waits up to ATimeout for a child to end; true when it ended (its status in
// AStatus).
bool WaitForExit(pid_t APid, std::chrono::milliseconds ATimeout, int* AStatus = nullptr)
{
    const auto until = std::chrono::steady_clock::now() + ATimeout;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(APid, &status, WNOHANG);
        if (r == APid) {
            if (AStatus)
                *AStatus = status;
            return true;
        }
        if (r < 0)
            return true; // not our child any more
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Ends a child we started: politely first, then for sure.
void StopChild(pid_t& APid)
{
    if (APid <= 0)
        return;
    kill(APid, SIGTERM);
    if (!WaitForExit(APid, 5s)) {
        kill(APid, SIGKILL);
        WaitForExit(APid, 5s);
    }
    APid = -1;
}

// Starts a program with extra environment entries; -1 on failure. AOutput,
// when given, receives its standard output and error.
pid_t Spawn(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnv,
            const std::string& AOutput = {}, const std::string& ADir = {})
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!ADir.empty() && chdir(ADir.c_str()) != 0)
        _exit(126);
    for (const std::string& e : AEnv)
        putenv(const_cast<char*>(e.c_str()));
    if (!AOutput.empty()) {
        const int fd = open(AOutput.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
    }
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) {
        dup2(devnull, 0);
        close(devnull);
    }
    std::vector<char*> argv;
    for (const std::string& a : AArgs)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The test's X server at 1280x1024x24, its output in EndToEnd_xvfb.log.
class TXServer {
public:
    std::string Start(int AWidth = kScreenWidth, int AHeight = kScreenHeight)
    {
        return FXvfb.Start(AWidth, AHeight, {}, (fs::current_path() / "EndToEnd_xvfb.log").string());
    }

    const std::string& Display() const { return FXvfb.Display(); }
    // Ends the server, as when the session's X server goes away.
    void Stop() { FXvfb.Stop(); }

    // Runs a tool on this display; its standard output, exit code in ACode.
    std::string Run(const std::string& ACommand, int* ACode = nullptr) const
    {
        return tktest::RunCommand("DISPLAY=" + Display() + " " + ACommand + " 2>>EndToEnd_tools.log", ACode);
    }

private:
    tktest::TXvfbServer FXvfb;
};

// A picture of the root window, written as a binary PPM (display reads it).
struct TPatch {
    int x, y, w, h;
    uint32_t rgb; // 0xRRGGBB
};

std::string MakePicture(uint32_t ABackground, const std::vector<TPatch>& APatches)
{
    std::string bytes = "P6\n" + std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) + "\n255\n";
    const size_t header = bytes.size();
    bytes.resize(header + static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    auto put = [&](int x, int y, uint32_t rgb) {
        const size_t at = header + (static_cast<size_t>(y) * kScreenWidth + x) * 3;
        bytes[at] = static_cast<char>(rgb >> 16);
        bytes[at + 1] = static_cast<char>(rgb >> 8);
        bytes[at + 2] = static_cast<char>(rgb);
    };
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            put(x, y, ABackground);
    for (const TPatch& p : APatches)
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x)
                put(x, y, p.rgb);
    return bytes;
}

// The known patches lie left of the centred main window.
const std::vector<TPatch> kFirstPatches = {
    {20, 40, 120, 120, 0xC83214},  {20, 200, 120, 120, 0x1E8C50}, {20, 360, 120, 120, 0x3C50DC},
    {20, 520, 120, 120, 0xF0E68C}, {250, 100, 1, 800, 0x123456}, // the one-pixel stripe
};
// The same places in other colours: painted behind the overlay in mode 1.
const std::vector<TPatch> kSecondPatches = {
    {20, 40, 120, 120, 0x0A0B0C},  {20, 200, 120, 120, 0xAB00CD}, {20, 360, 120, 120, 0x00FFEE},
    {20, 520, 120, 120, 0x654321}, {250, 100, 1, 800, 0xFEDCBA},
};
constexpr uint32_t kFirstBackground = 0x808080;
constexpr uint32_t kSecondBackground = 0x404040;

std::string HexOf(uint32_t ARGB)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", ARGB & 0xFFFFFF);
    return text;
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xclip", "display", "import", "xprop"})
            ASSERT_TRUE(tktest::HaveTool(tool)) << tool << " is missing: run scripts/install-deps.sh";
        const auto [width, height] = ScreenSize();
        const std::string error = FServer.Start(width, height);
        ASSERT_TRUE(error.empty()) << error;
    }

    void TearDown() override
    {
        if (HasFailure())
            SaveScreenshot();
    }

    // The test server's screen in its own pixels.
    virtual std::pair<int, int> ScreenSize() const { return {kScreenWidth, kScreenHeight}; }

    // Polls a condition until it holds or the deadline passes; the default
    // deadline is generous for a machine with more tasks than processors.
    template <typename F> static bool WaitFor(F&& ACondition, std::chrono::milliseconds ADeadline = 60s)
    {
        const auto until = std::chrono::steady_clock::now() + ADeadline;
        for (;;) {
            if (ACondition())
                return true;
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(40ms);
        }
    }

    // Paints the root window with a picture and waits until it shows.
    void PaintRoot(uint32_t ABackground, const std::vector<TPatch>& APatches)
    {
        const std::string file = FTemp.file("root.ppm");
        tktest::WriteFileBytes(file, MakePicture(ABackground, APatches));
        // display sets the root's background and ends with status 1 even then:
        // the pixels read back are the test of it.
        FServer.Run("display -window root " + tktest::ShellQuote(file));
        const TPatch& probe = APatches.front();
        WaitFor([&] { return RootPixel(probe.x, probe.y) == HexOf(probe.rgb); }, 5s);
        ASSERT_EQ(RootPixel(probe.x, probe.y), HexOf(probe.rgb)) << "display -window root did not paint the root";
    }

    // The root window's pixel as "#RRGGBB", read back by import. Its text
    // form gives "# ImageMagick pixel enumeration: 1,1,<max>,srgb" and then
    // "0,0: (r,g,b) ..." on the scale of <max> (65535 with a 16-bit build).
    std::string RootPixel(int AX, int AY) const
    {
        const std::string text =
            FServer.Run("import -window root -crop 1x1+" + std::to_string(AX) + "+" + std::to_string(AY) + " txt:-");
        unsigned w = 0, h = 0, max = 0, r = 0, g = 0, b = 0;
        const size_t line = text.find('\n');
        if (std::sscanf(text.c_str(), "# ImageMagick pixel enumeration: %u,%u,%u", &w, &h, &max) != 3 || max == 0 ||
            line == std::string::npos || std::sscanf(text.c_str() + line + 1, "0,0: (%u,%u,%u", &r, &g, &b) != 3)
            return "unreadable: " + text;
        auto byte = [max](unsigned v) { return static_cast<uint32_t>((v * 255 + max / 2) / max); };
        return HexOf(byte(r) << 16 | byte(g) << 8 | byte(b));
    }

    void SaveScreenshot() const
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        const fs::path shot = fs::current_path() / (std::string("EndToEnd_") + info->name() + "_root.png");
        FServer.Run("import -window root " + tktest::ShellQuote(shot.string()));
        std::fprintf(stderr, "screenshot of the root window: %s\n", shot.c_str());
    }

    TXServer FServer;
    tktest::TempDir FTemp;
};

TEST_F(EndToEnd, RootWindowShowsThePaintedPatches)
{
    PaintRoot(kFirstBackground, kFirstPatches);
    for (const TPatch& p : kFirstPatches) {
        EXPECT_EQ(RootPixel(p.x, p.y), HexOf(p.rgb)) << "corner of the patch at " << p.x << "," << p.y;
        EXPECT_EQ(RootPixel(p.x + p.w - 1, p.y + p.h - 1), HexOf(p.rgb));
    }
    // The stripe is one pixel wide: its neighbours show the background.
    EXPECT_EQ(RootPixel(249, 500), HexOf(kFirstBackground));
    EXPECT_EQ(RootPixel(251, 500), HexOf(kFirstBackground));

    PaintRoot(kSecondBackground, kSecondPatches);
    EXPECT_EQ(RootPixel(250, 500), HexOf(0xFEDCBA));
    EXPECT_EQ(RootPixel(700, 10), HexOf(kSecondBackground));
}

#if defined(TK_TINKOLA_PATH)

struct TItem {
    int x = 0, y = 0, w = 0, h = 0;
    std::string text;
    // The window it belongs to, whether it lies in a scroll area, and for a
    // label the size its whole text needs (see TestGeometry.h).
    std::string window;
    bool label = false, button = false, scrolled = false;
    int needW = 0, needH = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// An item of a block; a missing one fails the test and gives an empty item.
TItem ItemOf(const std::map<std::string, TItem>& AItems, const std::string& AName)
{
    const auto found = AItems.find(AName);
    if (found != AItems.end())
        return found->second;
    std::string names;
    for (const auto& [name, item] : AItems)
        names += " " + name;
    ADD_FAILURE() << "no item " << AName << " among:" << names;
    return {};
}

struct TBlock {
    std::string shown;
    std::map<std::string, TItem> items;
};

// Every complete block of a geometry file, oldest first.
std::vector<TBlock> Blocks(const std::string& AFile)
{
    std::vector<TBlock> blocks;
    TBlock current;
    std::istringstream in(tktest::ReadFileBytes(AFile));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("show\t", 0) == 0) {
            current = TBlock{line.substr(5), {}};
        } else if (line == "end") {
            blocks.push_back(current);
        } else {
            std::istringstream fields(line);
            std::string name, x, y, w, h, text, window, flags, needW, needH;
            std::getline(fields, name, '\t');
            std::getline(fields, x, '\t');
            std::getline(fields, y, '\t');
            std::getline(fields, w, '\t');
            std::getline(fields, h, '\t');
            std::getline(fields, text, '\t');
            std::getline(fields, window, '\t');
            std::getline(fields, flags, '\t');
            std::getline(fields, needW, '\t');
            std::getline(fields, needH, '\t');
            // The first of a name wins: the main window's swatch and the
            // overlay's share one.
            current.items.emplace(name,
                                  TItem{std::atoi(x.c_str()), std::atoi(y.c_str()), std::atoi(w.c_str()),
                                        std::atoi(h.c_str()), text, window, flags.find('l') != std::string::npos,
                                        flags.find('b') != std::string::npos, flags.find('s') != std::string::npos,
                                        std::atoi(needW.c_str()), std::atoi(needH.c_str())});
        }
    }
    return blocks;
}

// The named items of the latest block written after a show of AShown.
std::map<std::string, TItem> LatestBlock(const std::string& AFile, const std::string& AShown)
{
    const std::vector<TBlock> blocks = Blocks(AFile);
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
        if (b->shown == AShown)
            return b->items;
    return {};
}

class EndToEndProgram : public EndToEnd {
protected:
    // Openbox on the test's display, framing and placing windows as a
    // desktop does; its process in AWindowManager.
    void StartOpenbox(pid_t& AWindowManager)
    {
        // Openbox ends when it finds no theme: it reads the installed ones.
        const fs::path home = FTemp.path() / "wm";
        fs::create_directories(home);
        AWindowManager = Spawn({"openbox", "--sm-disable"},
                               {"DISPLAY=" + FServer.Display(), "HOME=" + home.string(),
                                "XDG_DATA_DIRS=/usr/local/share:/usr/share", "XDG_CONFIG_DIRS=/etc/xdg"},
                               (fs::current_path() / "EndToEnd_openbox.log").string());
        ASSERT_GT(AWindowManager, 0);
        ASSERT_TRUE(WaitFor([&] {
            return FServer.Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        }, 20s)) << "openbox did not come up";
    }

    void TearDown() override
    {
        EndToEnd::TearDown();
        StopChild(FProgram);
    }

    fs::path Home() const { return FTemp.path() / "home"; }
    fs::path Runtime() const
    {
        const fs::path runtime = FTemp.path() / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        return runtime;
    }
    fs::path UserFolder() const { return Home() / ".config" / "Vendaro Media" / "Tinkola"; }

    void WriteStartSettings(const std::string& AText)
    {
        fs::create_directories(UserFolder());
        tktest::WriteFileBytes((UserFolder() / "start.xjs").string(), AText);
    }

    // Starts the program with HOME and every XDG folder in a fresh tree and
    // its own working folder, and waits until its main window was shown. Each
    // run writes its own geometry file. AWindows: the program's windows once
    // the splash screen is gone (a message at start makes two).
    void StartProgram(const std::vector<std::string>& AExtraEnv = {}, int AWindows = 1)
    {
        fs::create_directories(Home() / ".config");
        const fs::path work = FTemp.path() / "work";
        fs::create_directories(work);
        FGeometry = (FTemp.path() / ("geometry" + std::to_string(++FRuns) + ".txt")).string();
        std::vector<std::string> env = {"DISPLAY=" + FServer.Display(),
                                        "HOME=" + Home().string(),
                                        "XDG_CONFIG_HOME=" + (Home() / ".config").string(),
                                        "XDG_DATA_HOME=" + (Home() / ".local/share").string(),
                                        "XDG_CACHE_HOME=" + (Home() / ".cache").string(),
                                        "XDG_STATE_HOME=" + (Home() / ".local/state").string(),
                                        "XDG_RUNTIME_DIR=" + Runtime().string(),
                                        "QT_QPA_PLATFORM=xcb",
                                        "QT_SCALE_FACTOR=1",
                                        std::string("TINKOLA_TEST_GEOMETRY=") + FGeometry};
        // An X11 session, even when the tests run inside a Wayland one.
        env.insert(env.end(), {"WAYLAND_DISPLAY=", "XDG_SESSION_TYPE=x11"});
        // Later entries win: putenv replaces an earlier one of the same name.
        env.insert(env.end(), FExtraEnv.begin(), FExtraEnv.end());
        env.insert(env.end(), AExtraEnv.begin(), AExtraEnv.end());
        FProgram = Spawn({TK_TINKOLA_PATH}, env, (fs::current_path() / "EndToEnd_tinkola.log").string(), work.string());
        ASSERT_GT(FProgram, 0);
        ASSERT_TRUE(WaitFor([&] { return LatestBlock(FGeometry, "prog").count("bt_tinkola") == 1; }))
            << "the main window did not show";
        FShownAt = std::chrono::steady_clock::now();
        // The splash screen shows just after the main window and lies over it
        // for its first seconds: wait until it came and went, so the main
        // window is the program's only one showing.
        EXPECT_TRUE(WaitFor([&] {
            const std::vector<TBlock> blocks = Blocks(FGeometry);
            return std::any_of(blocks.begin(), blocks.end(),
                               [](const TBlock& ABlock) { return ABlock.shown == "SplashScreen"; });
        })) << "the splash screen did not show";
        EXPECT_TRUE(WaitFor([&] {
            std::istringstream ids(FServer.Run("xdotool search --onlyvisible --class tinkola"));
            std::string id;
            int count = 0;
            while (ids >> id)
                ++count;
            return count == AWindows;
        })) << "the splash screen did not close";
    }

    // Ends the run with Escape, as a user would; the program saves on exit.
    void EndProgram()
    {
        FocusMainWindow();
        Key("Escape");
        int status = -1;
        ASSERT_TRUE(WaitForExit(FProgram, 15s, &status)) << "Escape did not end the program";
        FProgram = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    void Xdotool(const std::string& AArgs)
    {
        int code = -1;
        FServer.Run("xdotool " + AArgs, &code);
        EXPECT_EQ(code, 0) << "xdotool " << AArgs;
        std::this_thread::sleep_for(150ms);
    }
    void MoveTo(int AX, int AY) { Xdotool("mousemove " + std::to_string(AX) + " " + std::to_string(AY)); }
    void ClickAt(int AX, int AY, int AButton = 1)
    {
        Xdotool("mousemove " + std::to_string(AX) + " " + std::to_string(AY) + " click " + std::to_string(AButton));
    }
    void Click(const TItem& AItem) { ClickAt(FScale * AItem.cx(), FScale * AItem.cy()); }
    void Key(const std::string& AKeys) { Xdotool("key " + AKeys); }
    // Shortcuts reach only the active window, and without a window manager
    // nothing activates it: the input focus is set on it directly.
    void FocusWindowAt(const TItem& AItem)
    {
        MoveTo(FScale * AItem.cx(), FScale * AItem.cy());
        const std::string shell = FServer.Run("xdotool getmouselocation --shell");
        const size_t at = shell.find("WINDOW=");
        ASSERT_NE(at, std::string::npos) << shell;
        Xdotool("windowfocus --sync " + std::to_string(std::atol(shell.c_str() + at + 7)));
    }
    // Asks the window under the item to close, as its title bar's close
    // button does through a window manager: WM_DELETE_WINDOW sent to it. The
    // item's window (a dialog over the main window) may be reported a moment
    // before the server maps it, so the message goes out once a window other
    // than the main window lies under the pointer, and again while that
    // window stays there (a message that came before Qt took the window's
    // protocols in is lost).
    void CloseWindowAt(const TItem& AItem)
    {
        MoveTo(FScale * AItem.cx(), FScale * AItem.cy());
        auto windowUnderPointer = [&]() -> xcb_window_t {
            const std::string shell = FServer.Run("xdotool getmouselocation --shell");
            const size_t at = shell.find("WINDOW=");
            return at == std::string::npos ? 0 : static_cast<xcb_window_t>(std::atol(shell.c_str() + at + 7));
        };
        auto isMainWindow = [&](xcb_window_t AWindow) {
            const std::string name = FServer.Run("xdotool getwindowname " + std::to_string(AWindow));
            return name.rfind("Tinkola - Vendaro Media", 0) == 0;
        };
        xcb_window_t window = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                window = windowUnderPointer();
                return window != 0 && !isMainWindow(window);
            },
            10s))
            << "no window but the main window under the item";
        xcb_connection_t* connection = xcb_connect(FServer.Display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = tktest::InternAtom(connection, "WM_PROTOCOLS");
        event.data.data32[0] = tktest::InternAtom(connection, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        for (int attempt = 0; attempt < 5 && windowUnderPointer() == window; ++attempt) {
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            xcb_flush(connection);
            WaitFor([&] { return windowUnderPointer() != window; }, 2s);
        }
        xcb_disconnect(connection);
        std::this_thread::sleep_for(150ms);
    }
    // Waits until a closing dialog has left, so the main window is the
    // program's only one showing, then sets the focus on it until the server
    // reports it there: a dialog still on its way out can take the focus back
    // from a window it blocked.
    void FocusMainWindow()
    {
        auto firstLine = [](const std::string& AText) { return AText.substr(0, AText.find('\n')); };
        WaitFor([&] { return WindowManagerTitles().size() == 1; }, 10s);
        std::string main;
        const bool focused = WaitFor(
            [&] {
                main = firstLine(FServer.Run("xdotool search --onlyvisible --name '^Tinkola - Vendaro Media$'"));
                if (main.empty())
                    return false;
                FServer.Run("xdotool windowfocus " + main);
                std::this_thread::sleep_for(100ms);
                return firstLine(FServer.Run("xdotool getwindowfocus")) == main;
            },
            20s);
        EXPECT_TRUE(focused) << "the main window (" << main
                             << ") did not take the focus; showing: " << ::testing::PrintToString(WindowManagerTitles())
                             << ", focus on " << FServer.Run("xdotool getwindowfocus getwindowname");
        std::this_thread::sleep_for(150ms);
    }
    void Type(const std::string& AText) { Xdotool("type --delay 10 " + tktest::ShellQuote(AText)); }

    size_t BlockCount() const { return Blocks(FGeometry).size(); }

    // _NET_WM_NAME of every visible window of the program, as xprop reads it.
    std::vector<std::string> WindowManagerTitles() const
    {
        std::vector<std::string> titles;
        std::istringstream ids(FServer.Run("xdotool search --onlyvisible --class tinkola"));
        for (std::string id; ids >> id;) {
            const std::string line = FServer.Run("xprop -id " + id + " _NET_WM_NAME");
            const size_t open = line.find('"'), close = line.rfind('"');
            if (open != std::string::npos && close > open)
                titles.push_back(line.substr(open + 1, close - open - 1));
        }
        return titles;
    }

    // Waits for a block written after AAfter blocks that holds AName.
    std::optional<std::map<std::string, TItem>> WaitForBlockWith(const std::string& AName, size_t AAfter)
    {
        std::optional<std::map<std::string, TItem>> found;
        WaitFor([&] {
            const std::vector<TBlock> blocks = Blocks(FGeometry);
            for (size_t i = AAfter; i < blocks.size(); ++i)
                if (blocks[i].items.count(AName))
                    found = blocks[i].items;
            return found.has_value();
        });
        return found;
    }

    // Waits for a block written after AAfter blocks for the showing of AShown.
    // Another window (a tool tip) may show right after it, so any block since
    // counts, not only the last.
    std::map<std::string, TItem> WaitForShown(const std::string& AShown, size_t AAfter)
    {
        std::map<std::string, TItem> found;
        WaitFor([&] {
            const std::vector<TBlock> blocks = Blocks(FGeometry);
            for (size_t i = AAfter; i < blocks.size(); ++i)
                if (blocks[i].shown == AShown)
                    found = blocks[i].items;
            return !found.empty();
        });
        if (found.empty()) {
            std::string shown;
            const std::vector<TBlock> blocks = Blocks(FGeometry);
            for (size_t i = AAfter; i < blocks.size(); ++i)
                shown += " '" + blocks[i].shown + "'";
            ADD_FAILURE() << AShown << " did not show; shown since:" << shown;
        }
        return found;
    }

    // Opens a menu of the bar, clicks its item and waits for a block holding
    // AShown; nothing when the menu or AShown did not show.
    std::optional<std::map<std::string, TItem>> ChooseMenuItem(const std::string& AMenu, const std::string& AItem,
                                                               const std::string& AShown)
    {
        size_t before = BlockCount();
        Click(ItemOf(LatestBlock(FGeometry, "prog"), AMenu));
        const auto menu = WaitForBlockWith(AItem, before);
        EXPECT_TRUE(menu) << "the menu " << AMenu << " did not open";
        if (!menu)
            return std::nullopt;
        before = BlockCount();
        Click(ItemOf(*menu, AItem));
        return WaitForBlockWith(AShown, before);
    }

    // The main window as it stands now: the colour list's pop-up menu writes
    // a fresh block, then Escape closes the menu.
    std::map<std::string, TItem> Snapshot()
    {
        const TItem list = LatestBlock(FGeometry, "prog").at("ColorList");
        const size_t before = BlockCount();
        ClickAt(list.cx(), list.cy(), 3);
        const std::map<std::string, TItem> items = WaitForShown("pm_colorlist", before);
        Key("Escape");
        return items;
    }

    std::string ShownHex()
    {
        const auto items = Snapshot();
        return items.count("e_hex") ? items.at("e_hex").text : std::string();
    }

    std::string Clipboard() const { return FServer.Run("xclip -o -selection clipboard"); }
    bool ClipboardBecomes(const std::string& AText) const
    {
        return WaitFor([&] { return Clipboard() == AText; }, 5s);
    }

    // Ctrl+S, the path typed into the save dialog, Return.
    void SaveListAs(const std::string& APath)
    {
        const size_t before = BlockCount();
        const TItem button = LatestBlock(FGeometry, "prog").at("bt_tinkola");
        MoveTo(button.cx(), button.cy());
        FocusMainWindow();
        Key("ctrl+s");
        const auto dialog = WaitForBlockWith("sd", before);
        ASSERT_TRUE(dialog) << "Ctrl+S showed no save dialog";
        MoveTo(dialog->at("sd").cx(), dialog->at("sd").cy());
        Key("ctrl+a");
        Type(APath);
        Key("Return");
    }

    // Presses the eyedropper and opens the overlay (click-move-click mode).
    std::map<std::string, TItem> OpenOverlay()
    {
        const size_t before = BlockCount();
        Click(LatestBlock(FGeometry, "prog").at("bt_tinkola"));
        return WaitForBlockWith("fullscreen", before).value_or(std::map<std::string, TItem>{});
    }

    // The overlay as the X server has it: its window id, or empty when none shows.
    std::string OverlayWindow() const { return FServer.Run("xdotool search --onlyvisible --name '^Tinkola$'"); }

    // Holds the eyedropper down in click-move-click mode and waits until the
    // X server shows the overlay: on a busy machine a click given sooner
    // lands on the root, and the overlay then takes the next click anywhere.
    void PressEyedropperForTheOverlay(const TItem& AButton)
    {
        Xdotool("mousemove " + std::to_string(AButton.cx()) + " " + std::to_string(AButton.cy()) + " mousedown 1");
        ASSERT_TRUE(WaitFor([&] { return !OverlayWindow().empty(); })) << "the eyedropper opened no overlay";
    }

    pid_t FProgram = -1;
    // When the last StartProgram saw the main window show.
    std::chrono::steady_clock::time_point FShownAt;
    int FRuns = 0;
    std::string FGeometry;
    // Given to every program the test starts (before StartProgram's own).
    std::vector<std::string> FExtraEnv;
    // The programs' scale factor: items are in their pixels, the pointer in the server's.
    int FScale = 1;
};

TEST_F(EndToEndProgram, EyedropperPicksTheOnePixelStripe)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // Painted after the start: the root keeps its picture only while a client
    // is connected.
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    const TItem button = LatestBlock(FGeometry, "prog").at("bt_tinkola");
    // Press the eyedropper, move over the patches, release on the stripe;
    // with one monitor the mode is click-move-click: the press opened the
    // overlay and the click that follows on the stripe takes the colour.
    ASSERT_NO_FATAL_FAILURE(PressEyedropperForTheOverlay(button));
    MoveTo(80, 100);
    MoveTo(80, 260);
    MoveTo(249, 500);
    MoveTo(250, 500);
    Xdotool("mouseup 1");
    Xdotool("click 1");
    EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); })) << "the click left the overlay open";
    EXPECT_EQ(ShownHex(), "#123456");
}

// The picker talks to no network: neither at start nor while it picks or
// shows its info dialog does its process load Qt Network, or the Kerberos and
// proxy libraries that come with it.
TEST_F(EndToEndProgram, LoadsNoNetworkLibrary)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    const TItem button = LatestBlock(FGeometry, "prog").at("bt_tinkola");
    ASSERT_NO_FATAL_FAILURE(PressEyedropperForTheOverlay(button));
    MoveTo(250, 500);
    Xdotool("mouseup 1");
    Xdotool("click 1");
    EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); })) << "the click left the overlay open";
    EXPECT_EQ(ShownHex(), "#123456");
    ASSERT_TRUE(ChooseMenuItem("m_info", "m_info0", "InfoDialog")) << "the info dialog did not show";

    std::ifstream maps("/proc/" + std::to_string(FProgram) + "/maps");
    ASSERT_TRUE(maps.is_open());
    std::string line, found;
    size_t qtLibraries = 0;
    while (std::getline(maps, line)) {
        qtLibraries += line.find("libQt6Core") != std::string::npos;
        for (const char* library : {"libQt6Network", "libgssapi_krb5", "libkrb5", "libproxy"})
            if (line.find(library) != std::string::npos)
                found += line + "\n";
    }
    EXPECT_GT(qtLibraries, 0u) << "the maps do not list Qt at all";
    EXPECT_EQ(found, "");
}

// While the eyedropper is held (click-hold-release), each move over another
// patch shows its colour on the screen at once: the swatch the X server shows
// takes every colour in turn, back and forth, before the button is let go,
// and the release keeps the last one in the fields.
TEST_F(EndToEndProgram, LivePickShowsEveryMovesColourOnTheScreenWhileHeld)
{
    WriteStartSettings("[general]\r\ntinkmode=0\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    const auto items = LatestBlock(FGeometry, "prog");
    const TItem button = items.at("bt_tinkola"), swatch = items.at("farbfeld");
    Xdotool("mousemove " + std::to_string(button.cx()) + " " + std::to_string(button.cy()) + " mousedown 1");
    const TPatch* last = nullptr;
    for (const int patch : {0, 1, 2, 0, 1, 0, 2}) {
        last = &kFirstPatches[patch];
        MoveTo(last->x + 60, last->y + 60);
        EXPECT_TRUE(WaitFor([&] { return RootPixel(swatch.cx(), swatch.cy()) == HexOf(last->rgb); }))
            << "after the move to " << HexOf(last->rgb) << " the swatch shows " << RootPixel(swatch.cx(), swatch.cy());
    }
    Xdotool("mouseup 1");
    EXPECT_EQ(ShownHex(), HexOf(last->rgb));
}

// With the desktop scaled by two, the live pick (click-hold-release) reads
// the server's pixel under the pointer: the last column of a patch, and the
// background just right of it. (The scaled window covers the stripe.)
TEST_F(EndToEndProgram, ScaledLivePickReadsThePixelUnderThePointer)
{
    WriteStartSettings("[general]\r\ntinkmode=0\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_SCALE_FACTOR=2"}));
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    // The geometry file holds the window's own (scaled) pixels.
    const auto items = LatestBlock(FGeometry, "prog");
    const TItem button = items.at("bt_tinkola"), copy = items.at("copy_hex");
    for (const auto& [x, expected] : {std::pair{139, "C83214"}, std::pair{140, "808080"}}) {
        Xdotool("mousemove " + std::to_string(2 * button.cx()) + " " + std::to_string(2 * button.cy()) +
                " mousedown 1");
        MoveTo(80, 260);
        MoveTo(x, 100);
        Xdotool("mouseup 1");
        // Read through the HEX row's copy button: a click on the scaled list could select an item.
        ClickAt(2 * copy.cx(), 2 * copy.cy());
        EXPECT_TRUE(WaitFor([&] { return Clipboard().find(expected) != std::string::npos; }, 5s))
            << "at x " << x << " the clipboard holds " << Clipboard();
    }
}

// A colors.txt over the size limit is refused at start with a message in the
// window, and a pick and Escape (which saves on closing) leave it as it was;
// the picked colour is kept beside it, and closing says where.
TEST_F(EndToEndProgram, RefusedColorListIsKeptAfterAPickAndEscape)
{
    WriteStartSettings("[general]\r\nadd_release=1\r\ntinkmode=0\r\n[settings]\r\ncolorlist=1\r\nautosave=1\r\n");
    const std::string colors = (UserFolder() / "colors.txt").string();
    tktest::WriteFileBytes(colors, "#ABCDEF\r\n");
    const uintmax_t size = 16 * 1024 * 1024 + 1; // one byte over the colour list's cap
    fs::resize_file(colors, size);

    ASSERT_NO_FATAL_FAILURE(StartProgram({}, 2));
    const auto message = WaitForBlockWith("bt_ok", 0);
    ASSERT_TRUE(message) << "no message about the refused color list";
    EXPECT_NE(ItemOf(*message, "la_text").text.find(colors), std::string::npos) << ItemOf(*message, "la_text").text;
    Click(ItemOf(*message, "bt_ok"));
    EXPECT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the message stayed open";

    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    const TItem button = LatestBlock(FGeometry, "prog").at("bt_tinkola");
    Xdotool("mousemove " + std::to_string(button.cx()) + " " + std::to_string(button.cy()) + " mousedown 1");
    MoveTo(249, 500);
    MoveTo(250, 500);
    Xdotool("mouseup 1");
    EXPECT_TRUE(WaitFor([&] { return ShownHex() == "#123456"; })) << ShownHex();
    // Closing says where the picked colour went instead.
    FocusMainWindow();
    const size_t before = BlockCount();
    Key("Escape");
    const auto kept = WaitForBlockWith("bt_ok", before);
    ASSERT_TRUE(kept) << "closing said nothing about the picked colour";
    const std::string beside = (UserFolder() / "colors-unsaved.txt").string();
    EXPECT_NE(ItemOf(*kept, "la_text").text.find(beside), std::string::npos) << ItemOf(*kept, "la_text").text;
    Click(ItemOf(*kept, "bt_ok"));
    int status = -1;
    ASSERT_TRUE(WaitForExit(FProgram, 15s, &status)) << "the program did not end";
    FProgram = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(fs::file_size(colors), size);
    EXPECT_TRUE(tktest::ReadFileBytes(colors).starts_with("#ABCDEF\r\n"));
    EXPECT_NE(tktest::ReadFileBytes(beside).find("#123456"), std::string::npos);
}

// Three runs sharing one settings folder: a live pick with copies and saves,
// then a pick on the frozen overlay, then a run that changes nothing.
TEST_F(EndToEndProgram, PickSaveAndRestoreOverThreeRuns)
{
    WriteStartSettings("[general]\r\nadd_release=1\r\ntinkmode=0\r\n[settings]\r\ncolorlist=1\r\nautosave=1\r\n");
    const fs::path lists = FTemp.path() / "lists";
    fs::create_directories(lists);
    const std::string first = (lists / "first.txt").string();

    // Run 1, click-hold-release: the release on the stripe takes its colour.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    auto window = LatestBlock(FGeometry, "prog");
    const TItem button = window.at("bt_tinkola");
    Xdotool("mousemove " + std::to_string(button.cx()) + " " + std::to_string(button.cy()) + " mousedown 1");
    MoveTo(80, 100);
    MoveTo(80, 260);
    MoveTo(249, 500);
    MoveTo(250, 500);
    Xdotool("mouseup 1");
    Click(window.at("copy_hex"));
    EXPECT_TRUE(ClipboardBecomes("#123456")) << "HEX copied '" << Clipboard() << "'";
    Click(window.at("copy_rgb"));
    EXPECT_TRUE(ClipboardBecomes("18 52 86")) << "RGB copied '" << Clipboard() << "'";

    ASSERT_NO_FATAL_FAILURE(SaveListAs(first));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(first); })) << "Ctrl+S wrote no file";
    const std::string afterRun1 = "#FFFFFF\r\n#000000\r\n#123456\r\n";
    EXPECT_TRUE(WaitFor([&] { return tktest::ReadFileBytes(first) == afterRun1; })) << tktest::ReadFileBytes(first);
    // Saving there again asks first; No brings the dialog back, Escape ends it.
    const size_t before = BlockCount();
    ASSERT_NO_FATAL_FAILURE(SaveListAs(first));
    const auto question = WaitForBlockWith("bt_no", before);
    ASSERT_TRUE(question) << "saving over the file asked nothing";
    const size_t beforeNo = BlockCount();
    Click(question->at("bt_no"));
    // Escape given before the dialog is back would reach no window.
    const auto again = WaitForBlockWith("sd", beforeNo);
    ASSERT_TRUE(again) << "No did not bring the save dialog back";
    MoveTo(again->at("sd").cx(), again->at("sd").cy());
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "Escape left the save dialog open";
    EXPECT_EQ(tktest::ReadFileBytes(first), afterRun1);
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    EXPECT_EQ(tktest::ReadFileBytes((UserFolder() / "colors.txt").string()), afterRun1);

    // Run 2, click-move-click written into the saved settings.
    const std::string startFile = (UserFolder() / "start.xjs").string();
    std::string settings = tktest::ReadFileBytes(startFile);
    const size_t mode = settings.find("tinkmode=0\r\n");
    ASSERT_NE(mode, std::string::npos) << settings;
    settings.replace(mode, 12, "tinkmode=1\r\n");
    tktest::WriteFileBytes(startFile, settings);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    const std::string second = (lists / "second.txt").string();
    ASSERT_NO_FATAL_FAILURE(SaveListAs(second));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(second) && tktest::ReadFileBytes(second) == afterRun1; }))
        << "the list did not come back: " << tktest::ReadFileBytes(second);

    window = LatestBlock(FGeometry, "prog");
    ASSERT_FALSE(OpenOverlay().empty()) << "the eyedropper opened no overlay";
    ASSERT_TRUE(WaitFor([&] { return !OverlayWindow().empty(); }));
    // The overlay's swatch lies over the main swatch; a click on it does nothing.
    Click(window.at("farbfeld"));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(OverlayWindow().empty()) << "a click on the overlay swatch closed the overlay";
    // The screen changes behind the overlay; the click takes the frozen colour.
    tktest::WriteFileBytes(FTemp.file("second.ppm"), MakePicture(kSecondBackground, kSecondPatches));
    FServer.Run("display -window root " + tktest::ShellQuote(FTemp.file("second.ppm")));
    ClickAt(80, 100);
    EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); })) << "the click left the overlay open";
    EXPECT_TRUE(WaitFor([&] { return RootPixel(80, 100) == HexOf(0x0A0B0C); })) << "the root was not repainted";
    EXPECT_EQ(ShownHex(), "#C83214");
    const std::string afterRun2 = afterRun1 + "#C83214\r\n";
    const std::string third = (lists / "third.txt").string();
    ASSERT_NO_FATAL_FAILURE(SaveListAs(third));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(third) && tktest::ReadFileBytes(third) == afterRun2; }))
        << tktest::ReadFileBytes(third);
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    const std::string colors = tktest::ReadFileBytes((UserFolder() / "colors.txt").string());
    EXPECT_EQ(colors, afterRun2);

    // Run 3: the mode, the list and colors.txt as left.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::string fourth = (lists / "fourth.txt").string();
    ASSERT_NO_FATAL_FAILURE(SaveListAs(fourth));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(fourth) && tktest::ReadFileBytes(fourth) == afterRun2; }))
        << tktest::ReadFileBytes(fourth);
    ASSERT_FALSE(OpenOverlay().empty()) << "the mode did not stay click-move-click";
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); })) << "Escape left the overlay open";
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    EXPECT_EQ(tktest::ReadFileBytes((UserFolder() / "colors.txt").string()), colors);
    EXPECT_NE(tktest::ReadFileBytes(startFile).find("tinkmode=1\r\n"), std::string::npos);
}

// Two pickers at once, saving on closing: the second opens beside the first,
// not over it; each picks a colour, the second closes, then the first, and
// colors.txt keeps both colours.
TEST_F(EndToEndProgram, TwoPickersClosedInTurnKeepBothColours)
{
    WriteStartSettings("[general]\r\nadd_release=1\r\ntinkmode=0\r\n[settings]\r\ncolorlist=1\r\nautosave=1\r\n");
    const std::vector<TPatch> patches = {{20, 40, 120, 120, 0x123456}, {20, 200, 120, 120, 0x2E8B57}};
    // Presses the eyedropper of the window described by AWindow, releases
    // over APatch and waits until the window shows its colour.
    const auto pick = [&](const std::map<std::string, TItem>& AWindow, const TPatch& APatch) {
        const TItem button = AWindow.at("bt_tinkola");
        Xdotool("mousemove " + std::to_string(button.cx()) + " " + std::to_string(button.cy()) + " mousedown 1");
        MoveTo(APatch.x + 60, APatch.y + 30);
        MoveTo(APatch.x + 60, APatch.y + 60);
        Xdotool("mouseup 1");
        Click(AWindow.at("copy_hex"));
        EXPECT_TRUE(ClipboardBecomes(HexOf(APatch.rgb))) << "HEX copied '" << Clipboard() << "'";
    };
    // Focuses the window under AWindow's eyedropper, presses Escape and waits
    // for the program to end.
    const auto close = [&](const std::map<std::string, TItem>& AWindow, pid_t& APid) {
        FocusWindowAt(AWindow.at("bt_tinkola"));
        Key("Escape");
        int status = -1;
        ASSERT_TRUE(WaitForExit(APid, 15s, &status)) << "Escape did not end the program";
        APid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    };

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, patches));
    pid_t first = FProgram;
    struct TStopFirst {
        pid_t& pid;
        ~TStopFirst() { StopChild(pid); }
    } stopFirst{first};
    const auto firstWindow = LatestBlock(FGeometry, "prog");
    pick(firstWindow, patches[1]);

    ASSERT_NO_FATAL_FAILURE(StartProgram({}, 2));
    const auto secondWindow = LatestBlock(FGeometry, "prog");
    const TItem a = ItemOf(firstWindow, "prog"), b = ItemOf(secondWindow, "prog");
    EXPECT_GE(std::abs(b.x - a.x) + std::abs(b.y - a.y), 20) << "the second window opened over the first";
    pick(secondWindow, patches[0]);

    ASSERT_NO_FATAL_FAILURE(close(secondWindow, FProgram));
    EXPECT_EQ(tktest::ReadFileBytes((UserFolder() / "colors.txt").string()), "#FFFFFF\r\n#000000\r\n#123456\r\n");
    ASSERT_NO_FATAL_FAILURE(close(firstWindow, first));
    EXPECT_EQ(tktest::ReadFileBytes((UserFolder() / "colors.txt").string()),
              "#FFFFFF\r\n#000000\r\n#123456\r\n#2E8B57\r\n");
}

// Arabic mirrors the main window and keeps its title; English again puts
// every named item back where it was.
TEST_F(EndToEndProgram, LanguageSwitchMirrorsTheWindowAndEnglishRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The settings window stays open over the main window, leaving its menu
    // bar free: a click on the File menu writes a fresh block of every window.
    // Mirrored, the File menu lies as far from the bar's right end as it lay
    // from its left.
    const auto start = LatestBlock(FGeometry, "prog");
    const TItem window = ItemOf(start, "prog"), file = ItemOf(start, "m_file_item");
    auto snapshot = [&](bool AMirrored) {
        const size_t before = BlockCount();
        ClickAt(AMirrored ? window.x + window.w - (file.cx() - window.x) : file.cx(), file.cy());
        const std::map<std::string, TItem> items = WaitForShown("m_file", before);
        Key("Escape");
        return items;
    };
    const auto english = snapshot(false);

    const auto settings = ChooseMenuItem("m_settings_item", "m_settings_language", "rb_language_13");
    ASSERT_TRUE(settings) << "the language page showed no Arabic";
    // What a window manager shows is _NET_WM_NAME: each window's own title,
    // with nothing of the program's name appended.
    std::vector<std::string> titles = WindowManagerTitles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Settings", "Tinkola - Vendaro Media"}));
    Click(ItemOf(*settings, "rb_language_13"));

    const auto arabic = snapshot(true);
    EXPECT_EQ(ItemOf(arabic, "prog").text, "Tinkola - Vendaro Media");
    EXPECT_EQ(ItemOf(arabic, "bt_tinkola").text, "Tinkola برنامج");
    EXPECT_LE(ItemOf(arabic, "ColorList").x + ItemOf(arabic, "ColorList").w, ItemOf(arabic, "gb_tinkola").x)
        << "the list does not lie left of the swatch group";

    Click(ItemOf(arabic, "rb_language_0"));
    const auto back = snapshot(false);
    for (const auto& [name, item] : english) {
        // Qt's own names (a scroll area's viewport) recur in the settings
        // window's scroll area: only the program's names are the main window's.
        if (name.starts_with("qt_"))
            continue;
        const TItem b = ItemOf(back, name);
        EXPECT_TRUE(b.x == item.x && b.y == item.y && b.w == item.w && b.h == item.h) << name << " moved";
    }
}

// The info dialog too shows the window manager its own title alone.
TEST_F(EndToEndProgram, InfoDialogTitleIsItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const auto dialog = ChooseMenuItem("m_info", "m_info0", "InfoDialog");
    ASSERT_TRUE(dialog) << "the info dialog did not show";
    const std::string title = ItemOf(*dialog, "InfoDialog").text;
    ASSERT_FALSE(title.empty());
    std::vector<std::string> titles;
    ASSERT_TRUE(WaitFor([&] {
        titles = WindowManagerTitles();
        std::sort(titles.begin(), titles.end());
        return titles.size() == 2;
    }));
    std::vector<std::string> expected = {title, "Tinkola - Vendaro Media"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(titles, expected);
}

// The stored top and left are the window's outer corner (its frame; with no
// window manager, as here, the frame is the client area); only a start
// without them centres the window.
TEST_F(EndToEndProgram, StoredPositionOpensThereAndAFirstStartIsCentred)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const TItem centred = ItemOf(LatestBlock(FGeometry, "prog"), "prog");
    EXPECT_NEAR(centred.cx(), kScreenWidth / 2, 1);
    EXPECT_NEAR(centred.cy(), kScreenHeight / 2, 1);
    StopChild(FProgram);

    WriteStartSettings("[windowsize]\r\ntop=300\r\nleft=200\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const TItem stored = ItemOf(LatestBlock(FGeometry, "prog"), "prog");
    EXPECT_EQ(stored.x, 200);
    EXPECT_EQ(stored.y, 300);
}

// Scaled by 2 the screen is 640 by 512 logical pixels, less than the window's
// designed height: it still opens wholly on the screen, menu bar included.
TEST_F(EndToEndProgram, ScaledWindowOpensWhollyOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_SCALE_FACTOR=2"}));
    const auto items = LatestBlock(FGeometry, "prog");
    const TItem window = ItemOf(items, "prog"), file = ItemOf(items, "m_file_item");
    EXPECT_GE(window.x, 0);
    EXPECT_GE(window.y, 0);
    EXPECT_LE(window.x + window.w, kScreenWidth / 2);
    EXPECT_LE(window.y + window.h, kScreenHeight / 2);
    EXPECT_GE(file.y, 0) << "the menu bar lies off the screen";
}

// Scaled by 2 the settings window's designed size is larger than the screen
// (640 by 512 logical pixels): it opens fitted into it, its pages and their
// tabs on the screen.
// At twice the scale on 1280x1024, with nine decimals and the XYZ list: the
// window opens within the screen, its minimum no wider than the screen, and
// the last value column, its copy button and the menu bar inside the window.
TEST_F(EndToEndProgram, ScaledWindowWithLongValuesStaysOnTheScreen)
{
    // With either of two common sans-serif fonts as the desktop's.
    for (const char* font : {"DejaVu Sans", "Noto Sans"}) {
        SCOPED_TRACE(font);
        WriteStartSettings("[general]\r\ndecimalplaces=9\r\ncolorlist_format=XYZ\r\n");
        ASSERT_NO_FATAL_FAILURE(
            StartProgram({"QT_SCALE_FACTOR=2", std::string("FONTCONFIG_FILE=") + tktest::SansSerifFontConfig(font)}));
        const auto items = LatestBlock(FGeometry, "prog");
        const TItem window = ItemOf(items, "prog");
        EXPECT_GE(window.x, 0);
        EXPECT_GE(window.y, 0);
        EXPECT_LE(window.x + window.w, kScreenWidth / 2);
        EXPECT_LE(window.y + window.h, kScreenHeight / 2);
        const std::string id = FServer.Run("xdotool search --onlyvisible --name '^Tinkola - Vendaro Media$'");
        const std::string hints = FServer.Run("xprop -id " + id.substr(0, id.find('\n')) + " WM_NORMAL_HINTS");
        const size_t at = hints.find("minimum size: ");
        ASSERT_NE(at, std::string::npos) << hints;
        EXPECT_LE(std::atoi(hints.c_str() + at + 14), kScreenWidth) << hints;
        // What does not fit scrolls: the scroll bar lies in the window, and
        // scrolled to its end it brings the last column and copy buttons in.
        const TItem bar = ItemOf(items, "clientScrollBar");
        EXPECT_GE(bar.x, window.x);
        EXPECT_LE(bar.x + bar.w, window.x + window.w);
        EXPECT_LE(bar.y + bar.h, window.y + window.h);
        // The pointer works in the screen's pixels, twice the window's.
        // To its end: a wider font makes a longer way.
        for (int i = 0; i < 40; ++i)
            ClickAt(2 * (bar.x + bar.w) - 12, 2 * bar.cy());
        // The File menu (outside the scrolled part) writes the window as it stands.
        const size_t before = BlockCount();
        const TItem file = ItemOf(items, "m_file_item");
        ClickAt(2 * file.cx(), 2 * file.cy());
        const std::map<std::string, TItem> scrolled =
            WaitForBlockWith("copy_xyzk", before).value_or(std::map<std::string, TItem>{});
        Key("Escape");
        for (const char* name : {"e_xyz_z", "copy_xyzk", "copy_hex"}) {
            const TItem item = ItemOf(scrolled, name);
            EXPECT_GE(item.x, window.x) << name;
            EXPECT_LE(item.x + item.w, window.x + window.w) << name;
        }
        EXPECT_LE(ItemOf(items, "m_file_item").x + ItemOf(items, "m_file_item").w, window.x + window.w);
        StopChild(FProgram);
    }
}

TEST_F(EndToEndProgram, ScaledSettingsWindowOpensWhollyOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_SCALE_FACTOR=2"}));
    // The geometry file holds logical pixels; the pointer moves in the server's.
    size_t before = BlockCount();
    const TItem menu = ItemOf(LatestBlock(FGeometry, "prog"), "m_settings_item");
    ClickAt(2 * menu.cx(), 2 * menu.cy());
    const auto items = WaitForBlockWith("m_settings_tab0", before);
    ASSERT_TRUE(items) << "the settings menu did not open";
    before = BlockCount();
    const TItem general = ItemOf(*items, "m_settings_tab0");
    ClickAt(2 * general.cx(), 2 * general.cy());
    const auto settings = WaitForBlockWith("tab0", before);
    ASSERT_TRUE(settings) << "the settings window did not open";
    for (const char* name : {"SettingsWindow", "sa_pages"}) {
        const TItem item = ItemOf(*settings, name);
        EXPECT_GE(item.x, 0) << name;
        EXPECT_GE(item.y, 0) << name;
        EXPECT_LE(item.x + item.w, kScreenWidth / 2) << name;
        EXPECT_LE(item.y + item.h, kScreenHeight / 2) << name;
    }
}

// Settings loaded while the program runs (here the start settings, loaded
// again from the Save page) place the window as a start does: a stored place
// above the screen, or a size far larger than it, is fitted onto the screen.
TEST_F(EndToEndProgram, LoadedSettingsPlaceTheWindowOnTheScreen)
{
    for (const char* stored : {"top=-300\r\nleft=200\r\nwidth=432\r\nheight=562\r\n",
                               "top=-5000\r\nleft=200\r\nwidth=432\r\nheight=100000\r\n"}) {
        SCOPED_TRACE(stored);
        WriteStartSettings("[windowsize]\r\ntop=300\r\nleft=200\r\n");
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        size_t before = BlockCount();
        Click(ItemOf(LatestBlock(FGeometry, "prog"), "m_settings_item"));
        const auto menu = WaitForBlockWith("m_settings_save", before);
        ASSERT_TRUE(menu) << "the settings menu did not open";
        before = BlockCount();
        Click(ItemOf(*menu, "m_settings_save"));
        const auto page = WaitForBlockWith("bt_save_load_start", before);
        ASSERT_TRUE(page) << "the save page did not show";
        WriteStartSettings(std::string("[windowsize]\r\n") + stored);
        before = BlockCount();
        Click(ItemOf(*page, "bt_save_load_start"));
        // The message that says the settings were loaded writes every window
        // as the load left it.
        std::map<std::string, TItem> shown;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<TBlock> blocks = Blocks(FGeometry);
            for (size_t i = before; i < blocks.size(); ++i)
                if (blocks[i].items.count("prog") && blocks[i].items.count("m_file_item"))
                    shown = blocks[i].items;
            return !shown.empty();
        })) << "nothing showed after the load";
        const TItem window = ItemOf(shown, "prog");
        EXPECT_GE(window.y, 0);
        EXPECT_GE(window.x, 0);
        EXPECT_LE(window.y + window.h, kScreenHeight);
        EXPECT_LE(window.x + window.w, kScreenWidth);
        EXPECT_GE(ItemOf(shown, "m_file_item").y, 0) << "the menu bar lies above the screen";
        StopChild(FProgram);
    }
}

// What the earlier shell run covered: typing a hex colour, Ctrl+C on a field,
// dragging a list item.
TEST_F(EndToEndProgram, TypedHexCopiedFieldAndListDrag)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const auto window = LatestBlock(FGeometry, "prog");
    Click(window.at("e_hex"));
    Key("ctrl+a");
    Type("ff8000");
    std::this_thread::sleep_for(300ms);
    Click(window.at("e_rgb_g"));
    Key("ctrl+c");
    EXPECT_TRUE(ClipboardBecomes("128")) << "the G field copied '" << Clipboard() << "'";

    // The list starts with white, then black (current). Dragging black above
    // white moves it; Down then makes white current, whose text Ctrl+C copies.
    // Rows are 21 pixels high: the second row's middle lies 32 pixels down.
    constexpr int kSecondRowY = 32;
    const TItem list = window.at("ColorList");
    Xdotool("mousemove " + std::to_string(list.x + 20) + " " + std::to_string(list.y + kSecondRowY) + " mousedown 1");
    for (int y = kSecondRowY - 3; y >= 2; y -= 4)
        MoveTo(list.x + 22, list.y + y);
    Xdotool("mouseup 1");
    Key("Down");
    Key("ctrl+c");
    EXPECT_TRUE(ClipboardBecomes("#FFFFFF")) << "after the drag the second item is '" << Clipboard() << "'";
}

// --- The window's state under a window manager ---

// The program under openbox, which frames, maximises and restores windows as
// a desktop does.
class EndToEndWindowManager : public EndToEndProgram {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tktest::HaveTool("openbox")) << "openbox is missing: run scripts/install-deps.sh";
        ASSERT_TRUE(tktest::HaveTool("xwininfo")) << "xwininfo is missing: run scripts/install-deps.sh";
        EndToEndProgram::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartOpenbox(FWindowManager));
    }

    void TearDown() override
    {
        EndToEndProgram::TearDown();
        StopChild(FWindowManager);
    }

    std::string MainWindowId() const
    {
        const std::string ids = FServer.Run("xdotool search --onlyvisible --name '^Tinkola - Vendaro Media$'");
        return ids.substr(0, ids.find('\n'));
    }
    // Whether the window manager shows the main window maximised.
    bool MainWindowMaximized() const
    {
        const std::string state = FServer.Run("xprop -id " + MainWindowId() + " _NET_WM_STATE");
        return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
            state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
    }
    // Whether the main window shows maximised, once its state settled (the
    // same for a second).
    bool SettledMaximized() const
    {
        bool last = MainWindowMaximized();
        int same = 0;
        WaitFor([&] {
            std::this_thread::sleep_for(250ms);
            const bool now = MainWindowMaximized();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 4;
        }, 20s);
        return last;
    }
    std::string StoredWindowState() const
    {
        const std::string text = tktest::ReadFileBytes((UserFolder() / "start.xjs").string());
        const size_t at = text.find("[windowsize]\r\n");
        return at == std::string::npos ? "no [windowsize] in: " + text : text.substr(at + 14, text.find("\r\n", at + 14) - at - 14);
    }
    // A double click on the main window's title bar, as a user maximises or
    // restores a window.
    void DoubleClickTitleBar()
    {
        const std::string id = MainWindowId();
        ASSERT_FALSE(id.empty()) << "no main window shows";
        const std::string info = FServer.Run("xwininfo -id " + id);
        auto number = [&](const char* AField) {
            const size_t at = info.find(AField);
            return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(AField));
        };
        int left = 0, right = 0, top = 0, bottom = 0;
        const std::string extents = FServer.Run("xprop -id " + id + " _NET_FRAME_EXTENTS");
        if (const size_t at = extents.find('='); at != std::string::npos)
            std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
        ASSERT_GT(top, 4) << "the main window has no title bar: " << extents;
        const int x = number("Absolute upper-left X:") + number("Width:") / 3;
        const int y = number("Absolute upper-left Y:") - top / 2;
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat 2 --delay 80 1");
    }

    // Maximises or restores the main window as a task bar's menu does: asks
    // the window manager to toggle its maximised state.
    // Asks the window manager to maximise the main window (or restore it) as
    // a task bar does: an add or remove, so a request taken twice changes
    // nothing more.
    void MaximizeFromTheTaskBar(bool AMaximized)
    {
        const std::string id = MainWindowId();
        ASSERT_FALSE(id.empty()) << "no main window shows";
        xcb_connection_t* connection = xcb_connect(FServer.Display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(std::atol(id.c_str()));
        event.type = tktest::InternAtom(connection, "_NET_WM_STATE");
        event.data.data32[0] = AMaximized ? 1 : 0; // add or remove
        event.data.data32[1] = tktest::InternAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
        event.data.data32[2] = tktest::InternAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
        event.data.data32[3] = 2; // from a pager or task bar
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
        xcb_disconnect(connection);
    }

    pid_t FWindowManager = -1;
};

// A first start at twice the scale on 1280x1024: the window fitted into the
// screen fills its height, and the start maximises it. That maximise and that
// fit are the program's: closing stores the window's size from before them,
// and the next start at the normal scale opens it whole and centred, not
// maximised (nor any start after).
TEST_F(EndToEndWindowManager, MaximiseAtALargeScaleIsNotStoredAsTheUsers)
{
    WriteStartSettings("[settings]\r\nautosave=1\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_SCALE_FACTOR=2"}));
    EXPECT_TRUE(SettledMaximized()) << "the start did not maximise the window too large for the screen";
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    EXPECT_EQ(StoredWindowState(), "maximized=0");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        EXPECT_FALSE(SettledMaximized());
        // The size from before the fit to the scaled-up screen (taller than
        // that screen), and, no place of the user's, centred: not against
        // the top edge.
        const TItem window = ItemOf(LatestBlock(FGeometry, "prog"), "prog");
        EXPECT_GT(window.h, kScreenHeight / 2) << "the stored normal size is the one fitted to the scaled screen";
        EXPECT_GT(window.y, 100) << "the window opens against the top edge";
        ASSERT_NO_FATAL_FAILURE(EndProgram());
        EXPECT_EQ(StoredWindowState(), "maximized=0");
    }
}

// A window the user maximised (a double click on its title bar) opens
// maximised at the next start; one the start maximised and the user restored
// and maximised again (from the task bar: at twice the scale its title bar
// lies above the screen) is theirs as well.
TEST_F(EndToEndWindowManager, UsersMaximiseIsKept)
{
    WriteStartSettings("[settings]\r\nautosave=1\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_FALSE(SettledMaximized());
    ASSERT_NO_FATAL_FAILURE(DoubleClickTitleBar());
    ASSERT_TRUE(SettledMaximized()) << "the double click did not maximise the window";
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    EXPECT_EQ(StoredWindowState(), "maximized=1");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_TRUE(SettledMaximized());
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    EXPECT_EQ(StoredWindowState(), "maximized=1");

    WriteStartSettings("[settings]\r\nautosave=1\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_SCALE_FACTOR=2"}));
    ASSERT_TRUE(SettledMaximized());
    // A request the window manager took before it had the window settled is
    // lost on a busy machine: asked again while the state is not the wanted one.
    const auto toggleUntil = [&](bool AMaximized) {
        for (int attempt = 0; attempt < 5 && SettledMaximized() != AMaximized; ++attempt)
            MaximizeFromTheTaskBar(AMaximized);
        return SettledMaximized() == AMaximized;
    };
    ASSERT_TRUE(toggleUntil(false)) << "the window was not restored";
    ASSERT_TRUE(toggleUntil(true)) << "the window was not maximised again";
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    EXPECT_EQ(StoredWindowState(), "maximized=1");
}

// --- A Wayland session: the screen through the desktop's screenshot portal ---

// The message the program shows once when the portal cannot be used.
constexpr const char* kPortalMissingMessage = "Picking colors anywhere on the screen needs the desktop's screenshot "
                                              "portal, which is missing or refused access. Colors can still be "
                                              "picked from X11 windows.";

// The fake portal's options: the defaults but for what AChange sets.
template <class TChange> tktest::TFakePortalOptions Portal(TChange AChange)
{
    tktest::TFakePortalOptions options;
    AChange(options);
    return options;
}

// The program in a Wayland session (WAYLAND_DISPLAY set; still drawn through
// the X server, as XWayland would) with a fake portal on a private bus. The
// portal's screenshot shows kSecondPatches at twice the screen's size, as a
// scaled desktop takes it; the X server shows kFirstPatches.
class EndToEndPortal : public EndToEndProgram {
protected:
    void SetUp() override
    {
        EndToEndProgram::SetUp();
        const std::string error = FBus.Start(FTemp.path() / "bus");
        ASSERT_TRUE(error.empty()) << error;
    }

    void TearDown() override
    {
        EndToEndProgram::TearDown();
        FPortal.Stop();
    }

    std::string PortalPng()
    {
        QImage picture(kScreenWidth * 2, kScreenHeight * 2, QImage::Format_RGB32);
        picture.fill(QColor::fromRgb(kSecondBackground));
        QPainter painter(&picture);
        for (const TPatch& p : kSecondPatches)
            painter.fillRect(p.x * 2, p.y * 2, p.w * 2, p.h * 2, QColor::fromRgb(p.rgb));
        painter.end();
        const std::string file = FTemp.file("portal-shot.png");
        EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
        return file;
    }

    void StartInSession(const std::string& ASettings, tktest::TFakePortalOptions AOptions, bool AWayland = true,
                        const std::string& ATimeLimit = "1500")
    {
        AOptions.Png = PortalPng();
        const std::string error = FPortal.Start(FBus, FTemp.file("portal.log"), AOptions);
        ASSERT_TRUE(error.empty()) << error;
        WriteStartSettings(ASettings);
        std::vector<std::string> env = {FBus.EnvironmentEntry(), "TINKOLA_TEST_PORTAL_TIME_LIMIT=" + ATimeLimit};
        if (AWayland)
            env.push_back("WAYLAND_DISPLAY=wayland-tinkola-test");
        ASSERT_NO_FATAL_FAILURE(StartProgram(env));
        ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    }

    // The calls the portal had (its "ready" line left out).
    std::vector<std::string> PortalCalls() const
    {
        std::vector<std::string> calls = FPortal.Calls();
        if (!calls.empty() && calls.front() == "ready")
            calls.erase(calls.begin());
        return calls;
    }

    // A click on the eyedropper; waits for the message and closes it with OK.
    void ExpectPortalMessage()
    {
        const size_t before = BlockCount();
        Click(LatestBlock(FGeometry, "prog").at("bt_tinkola"));
        const auto message = WaitForBlockWith("bt_ok", before);
        ASSERT_TRUE(message) << "no message about the missing portal";
        EXPECT_EQ(ItemOf(*message, "la_text").text, kPortalMissingMessage);
        Click(ItemOf(*message, "bt_ok"));
        EXPECT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the message stayed open";
    }

    // After the portal failed: mode 1 picks the X server's pixel, with no
    // second message and no second call to the portal.
    void ExpectX11PickWithoutMessage()
    {
        const size_t before = BlockCount();
        ASSERT_FALSE(OpenOverlay().empty()) << "the eyedropper opened no overlay after the message";
        ClickAt(80, 100);
        EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); }));
        EXPECT_EQ(ShownHex(), "#C83214");
        for (size_t i = before; i < Blocks(FGeometry).size(); ++i)
            EXPECT_EQ(Blocks(FGeometry)[i].items.count("bt_ok"), 0u) << "a second message";
        const std::vector<std::string> calls = PortalCalls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& ACall) { return ACall.starts_with("Screenshot "); }),
                  1)
            << "the portal was asked again";
    }

    tktest::TPrivateSessionBus FBus;
    tktest::TFakePortal FPortal;
};

TEST_F(EndToEndPortal, ClickMoveClickPicksFromThePortalsScreenshot)
{
    ASSERT_NO_FATAL_FAILURE(StartInSession("[general]\r\ntinkmode=1\r\n", {}));
    ASSERT_EQ(RootPixel(80, 100), HexOf(0xC83214));
    ASSERT_FALSE(OpenOverlay().empty()) << "the eyedropper opened no overlay";
    ASSERT_TRUE(WaitFor([&] { return !OverlayWindow().empty(); }));
    ClickAt(80, 100);
    EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); })) << "the click left the overlay open";
    EXPECT_EQ(ShownHex(), "#0A0B0C") << "not the portal's pixel";
    const std::vector<std::string> calls = PortalCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].starts_with("Screenshot ") && calls[0].ends_with(" interactive=0")) << calls[0];
    EXPECT_TRUE(fs::exists(FTemp.file("portal-shot.png"))) << "the portal's file was deleted";
}

// The desktop saves each screenshot in the Pictures folder: the pick leaves
// none of its own behind, and an older screenshot there stays.
TEST_F(EndToEndPortal, ClickMoveClickLeavesNoScreenshotBehind)
{
    const fs::path pictures = FTemp.file("Pictures");
    fs::create_directories(pictures);
    tktest::WriteFileBytes((pictures / "Screenshot.png").string(), "an older screenshot");
    ASSERT_NO_FATAL_FAILURE(
        StartInSession("[general]\r\ntinkmode=1\r\n",
                       Portal([&](tktest::TFakePortalOptions& AOptions) { AOptions.SaveTo = pictures.string(); })));
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(pick);
        ASSERT_FALSE(OpenOverlay().empty()) << "the eyedropper opened no overlay";
        ASSERT_TRUE(WaitFor([&] { return !OverlayWindow().empty(); }));
        ClickAt(80, 100);
        EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); })) << "the click left the overlay open";
        EXPECT_EQ(ShownHex(), "#0A0B0C") << "not the portal's pixel";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(pictures))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"Screenshot.png"});
    }
    EXPECT_EQ(tktest::ReadFileBytes((pictures / "Screenshot.png").string()), "an older screenshot");
    EXPECT_TRUE(fs::exists(FTemp.file("portal-shot.png")));
}

TEST_F(EndToEndPortal, ClickHoldReleaseTakesTheDesktopPickersColour)
{
    ASSERT_NO_FATAL_FAILURE(
        StartInSession("[general]\r\nadd_release=1\r\ntinkmode=0\r\n[settings]\r\ncolorlist=1\r\nautosave=1\r\n",
                       Portal([](tktest::TFakePortalOptions& AOptions) { AOptions.Color = "0.2,0.4,0.6"; })));
    const auto window = LatestBlock(FGeometry, "prog");
    Click(window.at("bt_tinkola"));
    EXPECT_TRUE(WaitFor([&] { return ShownHex() == "#336699"; })) << ShownHex();
    Click(window.at("copy_hex"));
    EXPECT_TRUE(ClipboardBecomes("#336699")) << "HEX copied '" << Clipboard() << "'";
    const std::vector<std::string> calls = PortalCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].starts_with("PickColor ")) << calls[0];
    ASSERT_NO_FATAL_FAILURE(EndProgram());
    EXPECT_EQ(tktest::ReadFileBytes((UserFolder() / "colors.txt").string()), "#FFFFFF\r\n#000000\r\n#336699\r\n");
}

TEST_F(EndToEndPortal, ARefusingPortalIsSaidOnceAndX11PickingGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(
        StartInSession("[general]\r\ntinkmode=1\r\n",
                       Portal([](tktest::TFakePortalOptions& AOptions) { AOptions.Answer = "refuse"; })));
    ASSERT_NO_FATAL_FAILURE(ExpectPortalMessage());
    ASSERT_NO_FATAL_FAILURE(ExpectX11PickWithoutMessage());
}

TEST_F(EndToEndPortal, ASilentPortalIsSaidOnceAfterTheTimeLimit)
{
    ASSERT_NO_FATAL_FAILURE(
        StartInSession("[general]\r\ntinkmode=1\r\n",
                       Portal([](tktest::TFakePortalOptions& AOptions) { AOptions.Answer = "silent"; })));
    ASSERT_NO_FATAL_FAILURE(ExpectPortalMessage());
    ASSERT_NO_FATAL_FAILURE(ExpectX11PickWithoutMessage());
}

// The user ends the program while the desktop's picker is still open.
TEST_F(EndToEndPortal, QuittingWhileTheDesktopIsAskedEndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartInSession(
        "[general]\r\ntinkmode=0\r\n", Portal([](tktest::TFakePortalOptions& AOptions) { AOptions.Answer = "silent"; }),
        true, "600000"));
    Click(LatestBlock(FGeometry, "prog").at("bt_tinkola"));
    ASSERT_TRUE(WaitFor([&] { return PortalCalls().size() == 1; })) << "the desktop was not asked";
    ASSERT_NO_FATAL_FAILURE(EndProgram());
}

TEST_F(EndToEndPortal, WithoutWaylandTheX11ScreenIsRead)
{
    ASSERT_NO_FATAL_FAILURE(StartInSession("[general]\r\ntinkmode=1\r\n", {}, false));
    ASSERT_FALSE(OpenOverlay().empty()) << "the eyedropper opened no overlay";
    ClickAt(80, 100);
    EXPECT_TRUE(WaitFor([&] { return OverlayWindow().empty(); }));
    EXPECT_EQ(ShownHex(), "#C83214");
    EXPECT_TRUE(PortalCalls().empty()) << PortalCalls().front();
}

// Several pickers at once, each run by its own process with its own geometry
// file, all sharing one settings folder; each closes with Escape as a user
// closes it, or all at once as a logout does.
class EndToEndPickers : public EndToEndProgram {
protected:
    struct TPicker {
        pid_t pid = -1;
        std::string geometry;
        std::map<std::string, TItem> window;
    };

    void TearDown() override
    {
        EndToEndProgram::TearDown();
        for (TPicker& picker : FPickers)
            StopChild(picker.pid);
        ReleaseLocks();
        if (!FMounted.empty())
            tktest::RunCommand("umount -l " + tktest::ShellQuote(FMounted));
    }

    std::string ColorsPath() const { return (UserFolder() / "colors.txt").string(); }
    std::string StartPath() const { return (UserFolder() / "start.xjs").string(); }

    // Starts one more picker; all the pickers before it still show. Its
    // saves of colors.txt take ASlowRenameMs longer when given.
    TPicker& StartPicker(int ASlowRenameMs = 0, int AExtraWindows = 0, const std::string& ASlowName = "colors.txt")
    {
        std::vector<std::string> env;
        if (ASlowRenameMs > 0) {
            env = {std::string("LD_PRELOAD=") + TK_SLOW_RENAME_PATH, "TINKOLA_SLOW_RENAME_NAME=" + ASlowName,
                   "TINKOLA_SLOW_RENAME_MS=" + std::to_string(ASlowRenameMs)};
            // Under AddressSanitizer a preloaded library comes before its
            // runtime, which it refuses unless told that this is meant.
            const char* asan = std::getenv("ASAN_OPTIONS");
            env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                          "verify_asan_link_order=0");
        }
        StartProgram(env, static_cast<int>(FPickers.size()) + 1 + AExtraWindows);
        FPickers.push_back({FProgram, FGeometry, LatestBlock(FGeometry, "prog")});
        FProgram = -1;
        return FPickers.back();
    }

    // Presses the eyedropper of the topmost picker, releases over APatch and
    // waits until its colour is copied.
    void Pick(const TPicker& APicker, const TPatch& APatch)
    {
        const TItem button = APicker.window.at("bt_tinkola");
        Xdotool("mousemove " + std::to_string(button.cx()) + " " + std::to_string(button.cy()) + " mousedown 1");
        MoveTo(APatch.x + 60, APatch.y + 30);
        MoveTo(APatch.x + 60, APatch.y + 60);
        Xdotool("mouseup 1");
        Click(APicker.window.at("copy_hex"));
        EXPECT_TRUE(ClipboardBecomes(HexOf(APatch.rgb))) << "HEX copied '" << Clipboard() << "'";
    }

    // The main window of a picker, found by its process: the windows lie over
    // one another, so the pointer cannot pick one out.
    std::string MainWindowOf(const TPicker& APicker) const
    {
        const std::string ids = FServer.Run("xdotool search --all --onlyvisible --pid " + std::to_string(APicker.pid) +
                                            " --name '^Tinkola - Vendaro Media$'");
        return ids.substr(0, ids.find('\n'));
    }

    // Gives the picker's main window the focus and presses Escape; does not
    // wait for the picker to end.
    void PressEscapeIn(const TPicker& APicker)
    {
        const std::string id = MainWindowOf(APicker);
        ASSERT_FALSE(id.empty()) << "no main window of process " << APicker.pid;
        Xdotool("windowfocus --sync " + id);
        Key("Escape");
    }

    void ExpectEnds(TPicker& APicker)
    {
        int status = -1;
        ASSERT_TRUE(WaitForExit(APicker.pid, 40s, &status)) << "process " << APicker.pid << " did not end";
        APicker.pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    void Close(TPicker& APicker)
    {
        ASSERT_NO_FATAL_FAILURE(PressEscapeIn(APicker));
        ASSERT_NO_FATAL_FAILURE(ExpectEnds(APicker));
    }

    // A dialog a picker shows (a block of its geometry file with AButton and
    // a text, written after AAfter blocks): its items, or nothing.
    std::optional<std::map<std::string, TItem>> DialogOf(const TPicker& APicker, const char* AButton, size_t AAfter)
    {
        std::optional<std::map<std::string, TItem>> found;
        WaitFor(
            [&] {
                const std::vector<TBlock> blocks = Blocks(APicker.geometry);
                for (size_t i = AAfter; i < blocks.size(); ++i)
                    if (blocks[i].items.count(AButton) && blocks[i].items.count("la_text"))
                        found = blocks[i].items;
                return found.has_value();
            },
            15s);
        return found;
    }
    // The message a picker shows (an OK button), or nothing.
    std::optional<std::map<std::string, TItem>> MessageOf(const TPicker& APicker, size_t AAfter = 0)
    {
        return DialogOf(APicker, "bt_ok", AAfter);
    }
    // The question a picker asks (a Yes button), or nothing.
    std::optional<std::map<std::string, TItem>> QuestionOf(const TPicker& APicker, size_t AAfter)
    {
        return DialogOf(APicker, "bt_yes", AAfter);
    }

    // Unticks "Copy to Clipboard with Units" in the topmost picker's settings
    // window and closes it with Escape.
    void UntickCopyUnits()
    {
        const auto page = ChooseMenuItem("m_settings_item", "m_settings_tab1", "tab1");
        ASSERT_TRUE(page) << "the clipboard page did not show";
        std::optional<TItem> box;
        for (const auto& [name, item] : *page)
            if (item.text == "Copy to Clipboard with Units" && name.starts_with("cb"))
                box = item;
        ASSERT_TRUE(box) << "no check box \"Copy to Clipboard with Units\"";
        Click(*box);
        Key("Escape");
        ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == FPickers.size(); }))
            << "the settings window stayed open";
    }

    // Mounts a tmpfs of 256 KiB over AFolder (made first), unmounted when the
    // test ends; an empty string, or why it could not.
    std::string MountSmallTmpfsOver(const std::string& AFolder)
    {
        fs::create_directories(AFolder);
        int code = -1;
        const std::string output =
            tktest::RunCommand("mount -t tmpfs -o size=256k tmpfs " + tktest::ShellQuote(AFolder) + " 2>&1", &code);
        if (code != 0)
            return "cannot mount a tmpfs (needs CAP_SYS_ADMIN): " + output;
        FMounted = AFolder;
        return {};
    }

    // Another program takes the lock of AFile, as flock(1) in a shell does,
    // and holds it until ReleaseLocks.
    void HoldLockElsewhere(const std::string& AFile)
    {
        ASSERT_TRUE(tktest::HaveTool("flock")) << "flock is missing: run scripts/install-deps.sh";
        fs::create_directories(fs::path(AFile).parent_path());
        const pid_t holder = Spawn({"flock", "--no-fork", TFileLock::LockPathOf(AFile), "sleep", "600"}, {});
        ASSERT_GT(holder, 0);
        FLockHolders.push_back(holder);
        ASSERT_TRUE(WaitFor([&] { return !TFileLock(AFile, 0).Held(); }, 10s)) << "flock did not take the lock";
    }
    void ReleaseLocks()
    {
        for (pid_t& holder : FLockHolders)
            StopChild(holder);
        FLockHolders.clear();
    }
    // True when a picker showed a window with one of the buttons in a block
    // written after AAfter blocks.
    static bool ShowedAny(const TPicker& APicker, size_t AAfter, std::initializer_list<const char*> AButtons)
    {
        const std::vector<TBlock> blocks = Blocks(APicker.geometry);
        for (size_t i = AAfter; i < blocks.size(); ++i)
            for (const char* button : AButtons)
                if (blocks[i].items.count(button))
                    return true;
        return false;
    }

    // A deque: a picker started later leaves the earlier ones where they are.
    std::deque<TPicker> FPickers;
    std::vector<pid_t> FLockHolders;
    std::string FMounted;
};

constexpr const char* kSaveColorsOnExit =
    "[general]\r\nadd_release=1\r\ntinkmode=0\r\n[settings]\r\ncolorlist=1\r\nautosave=1\r\n";
const std::vector<TPatch> kThreePatches = {
    {20, 40, 120, 120, 0x2E8B57}, {20, 200, 120, 120, 0x123456}, {20, 360, 120, 120, 0xC83214}};

// Three pickers closed within a second while each one's replacing of
// colors.txt takes three seconds (a slow disk): the file keeps every colour.
TEST_F(EndToEndPickers, ThreePickersClosedAtOnceKeepEveryColour)
{
    WriteStartSettings(kSaveColorsOnExit);
    for (size_t i = 0; i < kThreePatches.size(); ++i) {
        TPicker& picker = StartPicker(3000);
        if (i == 0) {
            ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
        }
        ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[i]));
    }
    for (TPicker& picker : FPickers) {
        ASSERT_NO_FATAL_FAILURE(PressEscapeIn(picker));
        std::this_thread::sleep_for(150ms);
    }
    for (TPicker& picker : FPickers)
        ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
    const std::string colors = tktest::ReadFileBytes(ColorsPath());
    EXPECT_TRUE(colors.starts_with("#FFFFFF\r\n#000000\r\n")) << colors;
    for (const TPatch& patch : kThreePatches)
        EXPECT_NE(colors.find(HexOf(patch.rgb) + "\r\n"), std::string::npos) << HexOf(patch.rgb) << " lost: " << colors;
    EXPECT_EQ(colors.size(), 5 * 9u) << colors;
}

// A setting changed in one picker is not undone when another one that
// changed nothing closes after it.
TEST_F(EndToEndPickers, SettingChangedInOneSurvivesTheOthersClose)
{
    WriteStartSettings(kSaveColorsOnExit);
    StartPicker();
    StartPicker();
    TPicker& first = FPickers[0];
    TPicker& second = FPickers[1];
    // In the second (the top one).
    ASSERT_NO_FATAL_FAILURE(UntickCopyUnits());
    ASSERT_NO_FATAL_FAILURE(Close(second));
    ASSERT_NE(tktest::ReadFileBytes(StartPath()).find("copyunits=0\r\n"), std::string::npos)
        << tktest::ReadFileBytes(StartPath());
    ASSERT_NO_FATAL_FAILURE(Close(first));
    const std::string settings = tktest::ReadFileBytes(StartPath());
    EXPECT_NE(settings.find("copyunits=0\r\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("copyunits=1"), std::string::npos) << settings;
}

// Three days of two pickers, the second closing last: the stored place is
// where the first opens, each day.
TEST_F(EndToEndPickers, TwoWindowsADayLeaveTheStoredPlaceWhereItWas)
{
    WriteStartSettings(std::string(kSaveColorsOnExit) + "[windowsize]\r\ntop=60\r\nleft=100\r\n");
    for (int day = 1; day <= 3; ++day) {
        const TPicker& first = StartPicker();
        EXPECT_EQ(ItemOf(first.window, "prog").x, 100) << "day " << day;
        EXPECT_EQ(ItemOf(first.window, "prog").y, 60) << "day " << day;
        StartPicker();
        EXPECT_EQ(ItemOf(FPickers.back().window, "prog").x, 132) << "day " << day;
        ASSERT_NO_FATAL_FAILURE(Close(FPickers[FPickers.size() - 2]));
        ASSERT_NO_FATAL_FAILURE(Close(FPickers.back()));
        const std::string settings = tktest::ReadFileBytes(StartPath());
        EXPECT_NE(settings.find("top=60\r\n"), std::string::npos) << "day " << day << ": " << settings;
        EXPECT_NE(settings.find("left=100\r\n"), std::string::npos) << "day " << day << ": " << settings;
        FPickers.clear();
    }
}

// A colors.txt that cannot take the colours at exit: the picker says so
// before its window goes, naming the file and why, and keeps the colours
// beside it where the folder lets it.
TEST_F(EndToEndPickers, FailedSaveAtExitIsSaidAndTheColoursKeptBeside)
{
    struct TCase {
        const char* name;
        std::function<void(const std::string&)> spoil; // done to colors.txt while the picker runs
        const char* reason;
        bool keptBeside;
    };
    const std::vector<TCase> cases = {
        {"fifo",
         [](const std::string& APath) {
             fs::remove(APath);
             ASSERT_EQ(mkfifo(APath.c_str(), 0600), 0);
         },
         "it is no regular file", true},
        {"oversized",
         [](const std::string& APath) {
             std::string list;
             for (int i = 0; list.size() < 17u * 1024 * 1024; ++i) {
                 char line[16];
                 std::snprintf(line, sizeof line, "#%06X\r\n", i & 0xFFFFFF);
                 list += line;
             }
             tktest::WriteFileBytes(APath, list);
         },
         "it is larger than 16 MiB", true},
        {"folder",
         [](const std::string& APath) {
             fs::remove(APath);
             ASSERT_TRUE(fs::create_directory(APath));
         },
         "it is a folder", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(UserFolder());
        WriteStartSettings(kSaveColorsOnExit);
        TPicker& picker = StartPicker();
        ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
        ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[1]));
        ASSERT_NO_FATAL_FAILURE(c.spoil(ColorsPath()));
        const size_t before = Blocks(picker.geometry).size();
        ASSERT_NO_FATAL_FAILURE(PressEscapeIn(picker));
        const auto message = MessageOf(picker, before);
        ASSERT_TRUE(message) << "closing said nothing";
        const std::string text = ItemOf(*message, "la_text").text;
        EXPECT_NE(text.find(ColorsPath()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        const std::string kept = (UserFolder() / "colors-unsaved.txt").string();
        EXPECT_NE(text.find(kept), std::string::npos) << text;
        Click(ItemOf(*message, "bt_ok"));
        ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
        EXPECT_EQ(tktest::ReadFileBytes(kept), "#FFFFFF\r\n#000000\r\n#123456\r\n");
        FPickers.clear();
    }
}

// A full disk, and a folder that takes no change (read-only, as an immutable
// one): nothing can be kept beside either. Closing says so and asks: Cancel
// keeps the window open with the colours; Save As keeps them in another
// folder. The settings file that could not be written is said as well.
// Needs a tmpfs mounted over the settings folder.
TEST_F(EndToEndPickers, FullOrReadOnlyFolderAtExitOffersSaveAsOrCancel)
{
    struct TCase {
        const char* name;
        const char* spoil; // a shell command run on the folder while the picker runs
        int error;
    };
    const TCase cases[] = {
        {"full disk", "dd if=/dev/zero of=FOLDER/filler bs=4k 2>/dev/null", ENOSPC},
        {"read-only folder", "mount -o remount,ro FOLDER", EROFS},
    };
    const std::string folder = UserFolder().string();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (const std::string why = MountSmallTmpfsOver(folder); !why.empty())
            GTEST_SKIP() << why;
        WriteStartSettings(kSaveColorsOnExit);
        tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
        TPicker& picker = StartPicker();
        ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
        ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[1]));
        std::string spoil = c.spoil;
        spoil.replace(spoil.find("FOLDER"), 6, tktest::ShellQuote(folder));
        tktest::RunCommand(spoil);

        // Cancel, Escape and the question's close button each keep the
        // window open with its colours; the settings save then does not run,
        // so nothing more is said (its failure once the window closes).
        enum class TAnswer { CancelButton, Escape, CloseButton };
        for (const TAnswer answer : {TAnswer::CancelButton, TAnswer::Escape, TAnswer::CloseButton}) {
            SCOPED_TRACE(answer == TAnswer::CancelButton ? "Cancel" : answer == TAnswer::Escape ? "Escape" : "close");
            size_t before = Blocks(picker.geometry).size();
            ASSERT_NO_FATAL_FAILURE(PressEscapeIn(picker));
            auto question = QuestionOf(picker, before);
            ASSERT_TRUE(question) << "closing asked nothing";
            // The question wraps its lines at spaces.
            const std::string text = StringReplaceAll(ItemOf(*question, "la_text").text, "\\n", " ");
            EXPECT_NE(text.find(ColorsPath()), std::string::npos) << text;
            EXPECT_NE(text.find(std::strerror(c.error)), std::string::npos) << text;
            EXPECT_NE(text.find("cancel to keep the window open"), std::string::npos) << text;
            EXPECT_EQ(ItemOf(*question, "bt_yes").text, "Save As…");
            EXPECT_EQ(ItemOf(*question, "bt_third").text, "Cancel");
            before = Blocks(picker.geometry).size();
            if (answer == TAnswer::CancelButton) {
                Click(ItemOf(*question, "bt_third"));
            } else if (answer == TAnswer::Escape) {
                ASSERT_NO_FATAL_FAILURE(FocusWindowAt(ItemOf(*question, "la_text")));
                Key("Escape");
            } else {
                ASSERT_NO_FATAL_FAILURE(CloseWindowAt(ItemOf(*question, "la_text")));
            }
            EXPECT_FALSE(WaitForExit(picker.pid, 2s)) << "the window closed and the colours were lost";
            EXPECT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; }, 10s))
                << "after the answer: " << ::testing::PrintToString(WindowManagerTitles());
            const std::vector<TBlock> shown = Blocks(picker.geometry);
            EXPECT_FALSE(std::any_of(shown.begin() + static_cast<std::ptrdiff_t>(std::min(before, shown.size())),
                                     shown.end(), [](const TBlock& ABlock) { return ABlock.items.count("bt_ok") > 0; }))
                << "a cancelled close said more";
            EXPECT_FALSE(MainWindowOf(picker).empty()) << "the window closed and the colours were lost";
        }

        // Save As into another folder: the picker ends with the colours there.
        size_t before = Blocks(picker.geometry).size();
        ASSERT_NO_FATAL_FAILURE(PressEscapeIn(picker));
        auto question = QuestionOf(picker, before);
        ASSERT_TRUE(question) << "the second close asked nothing";
        before = Blocks(picker.geometry).size();
        Click(ItemOf(*question, "bt_yes"));
        const auto dialog = WaitForBlockWith("sd", before);
        ASSERT_TRUE(dialog) << "Save As showed no save dialog";
        const std::string elsewhere = (Home() / ("kept " + std::string(c.name) + ".txt")).string();
        MoveTo(dialog->at("sd").cx(), dialog->at("sd").cy());
        Key("ctrl+a");
        Type(elsewhere);
        before = Blocks(picker.geometry).size();
        Key("Return");
        const auto settings = MessageOf(picker, before);
        ASSERT_TRUE(settings) << "the settings file's failure was not said";
        EXPECT_NE(ItemOf(*settings, "la_text").text.find(StartPath()), std::string::npos)
            << ItemOf(*settings, "la_text").text;
        Click(ItemOf(*settings, "bt_ok"));
        ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
        EXPECT_EQ(tktest::ReadFileBytes(elsewhere), "#FFFFFF\r\n#000000\r\n#123456\r\n");
        EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#FFFFFF\r\n#000000\r\n");
        tktest::RunCommand("umount -l " + tktest::ShellQuote(folder));
        FMounted.clear();
        FPickers.clear();
    }
}

// A logout sends SIGTERM, a lost terminal SIGHUP: two pickers each close as
// their windows would, keeping both picked colours and a setting changed in one.
TEST_F(EndToEndPickers, EndSignalsSaveAsClosingDoes)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(UserFolder());
        WriteStartSettings(kSaveColorsOnExit);
        for (size_t i = 0; i < 2; ++i) {
            TPicker& picker = StartPicker();
            if (i == 0 && signal == SIGTERM) {
                ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
            }
            ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[i]));
        }
        ASSERT_NO_FATAL_FAILURE(UntickCopyUnits());
        for (TPicker& picker : FPickers)
            ASSERT_EQ(kill(picker.pid, signal), 0);
        for (TPicker& picker : FPickers)
            ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
        const std::string colors = tktest::ReadFileBytes(ColorsPath());
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NE(colors.find(HexOf(kThreePatches[i].rgb) + "\r\n"), std::string::npos)
                << HexOf(kThreePatches[i].rgb) << " lost: " << colors;
        const std::string settings = tktest::ReadFileBytes(StartPath());
        EXPECT_NE(settings.find("copyunits=0\r\n"), std::string::npos) << settings;
        EXPECT_FALSE(fs::exists(UserFolder() / "colors-unsaved.txt"));
        FPickers.clear();
    }
}

// A logout (SIGTERM) while another program holds the colour list's lock:
// the picker neither waits for it nor asks; it ends at once with its colours
// kept beside colors.txt, and the next start takes them back, each once.
TEST_F(EndToEndPickers, EndRequestBesideAHeldLockEndsAtOnceAndKeepsTheColours)
{
    WriteStartSettings(kSaveColorsOnExit);
    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
    TPicker& picker = StartPicker();
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
    std::string picked;
    for (const TPatch& patch : kThreePatches) {
        ASSERT_NO_FATAL_FAILURE(Pick(picker, patch));
        picked += HexOf(patch.rgb) + "\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(HoldLockElsewhere(ColorsPath()));
    const size_t before = Blocks(picker.geometry).size();
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(picker.pid, SIGTERM), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 6s) << "the end waited for the lock";
    EXPECT_FALSE(ShowedAny(picker, before, {"bt_ok", "bt_yes", "bt_stopwaiting"})) << "the end showed a window";
    const std::string kept = (UserFolder() / "colors-unsaved.txt").string();
    EXPECT_EQ(tktest::ReadFileBytes(kept), "#FFFFFF\r\n#000000\r\n" + picked);
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#FFFFFF\r\n#000000\r\n");
    // The settings were saved as ever (their lock was free).
    EXPECT_NE(tktest::ReadFileBytes(StartPath()).find("colorlist=1"), std::string::npos);

    ReleaseLocks();
    FPickers.clear();
    TPicker& next = StartPicker(0, 1);
    const auto message = MessageOf(next);
    ASSERT_TRUE(message) << "the next start said nothing";
    EXPECT_NE(ItemOf(*message, "la_text").text.find(kept), std::string::npos) << ItemOf(*message, "la_text").text;
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#FFFFFF\r\n#000000\r\n" + picked);
    EXPECT_FALSE(fs::exists(kept));
    Click(ItemOf(*message, "bt_ok"));
}

// The X server goes away under a picker: what closing would save is saved
// before the program ends.
TEST_F(EndToEndPickers, LostDisplaySavesWhatClosingWould)
{
    WriteStartSettings(kSaveColorsOnExit);
    TPicker& picker = StartPicker();
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
    ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[1]));
    FServer.Stop();
    int status = -1;
    ASSERT_TRUE(WaitForExit(picker.pid, 40s, &status)) << "the picker outlived its display";
    picker.pid = -1;
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#FFFFFF\r\n#000000\r\n#123456\r\n");
    EXPECT_NE(tktest::ReadFileBytes(StartPath()).find("colorlist=1"), std::string::npos);
}

// Two pickers that cannot save into colors.txt (a pipe took its place),
// closed 0.3 s apart while naming a kept file takes three seconds: each keeps
// its own colours in a file of its own, and says which.
TEST_F(EndToEndPickers, TwoPickersKeepTheirOwnColoursBeside)
{
    WriteStartSettings(kSaveColorsOnExit);
    for (size_t i = 0; i < 2; ++i) {
        TPicker& picker = StartPicker(3000, 0, "colors-unsaved.txt");
        if (i == 0) {
            ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
        }
        ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[i]));
    }
    fs::remove(ColorsPath());
    ASSERT_EQ(mkfifo(ColorsPath().c_str(), 0600), 0);
    std::vector<size_t> before;
    for (TPicker& picker : FPickers) {
        before.push_back(Blocks(picker.geometry).size());
        ASSERT_NO_FATAL_FAILURE(PressEscapeIn(picker));
        std::this_thread::sleep_for(300ms);
    }
    std::vector<std::string> kept;
    for (size_t i = 0; i < 2; ++i) {
        const auto message = MessageOf(FPickers[i], before[i]);
        ASSERT_TRUE(message) << "picker " << i << " said nothing";
        const std::string text = ItemOf(*message, "la_text").text;
        const std::string mark = "They are kept in ";
        const size_t at = text.find(mark);
        ASSERT_NE(at, std::string::npos) << text;
        std::string path = text.substr(at + mark.size());
        path = path.substr(0, path.rfind('.'));
        kept.push_back(path);
        EXPECT_EQ(tktest::ReadFileBytes(path), "#FFFFFF\r\n#000000\r\n" + HexOf(kThreePatches[i].rgb) + "\r\n")
            << "picker " << i << " in " << path;
    }
    EXPECT_NE(kept[0], kept[1]);
    // A request to end while the message shows ends the picker.
    for (TPicker& picker : FPickers)
        ASSERT_EQ(kill(picker.pid, SIGTERM), 0);
    for (TPicker& picker : FPickers)
        ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
}

// Colours kept beside colors.txt by an earlier run, and the temporary file a
// picker killed mid-save left, come back at the next start: merged into the
// list, saved, the files removed, and said.
TEST_F(EndToEndPickers, NextStartTakesKeptColoursBack)
{
    WriteStartSettings(kSaveColorsOnExit);
    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
    const std::string kept = (UserFolder() / "colors-unsaved.txt").string();
    const std::string left = (UserFolder() / ".colors.txt.0123456789ab~").string();
    // A keep killed before it named its file.
    const std::string keeping = (UserFolder() / ".colors-unsaved.Xy12Zq").string();
    // A killed settings save, holding nothing the file lacks.
    const std::string settingsLeft = (UserFolder() / ".start.xjs.00ff00ff00ff~").string();
    // The user's own files of like names are none of the program's.
    const std::string users = (UserFolder() / "colors-unsaved-my-palette-2024.txt").string();
    const std::string usersNumbered = (UserFolder() / "colors-unsaved-100.txt").string();
    tktest::WriteFileBytes(kept, "#123456\r\n#000000\r\n");
    tktest::WriteFileBytes(left, "#FFFFFF\r\n#000000\r\n#ABCDEF\r\n#12");
    tktest::WriteFileBytes(keeping, "#FFFFFF\r\n#000000\r\n#3214C8\r\n");
    tktest::WriteFileBytes(settingsLeft, kSaveColorsOnExit);
    tktest::WriteFileBytes(users, "#0A0B0C\r\n");
    tktest::WriteFileBytes(usersNumbered, "#0D0E0F\r\n");
    TPicker& picker = StartPicker(0, 1);
    const auto message = MessageOf(picker);
    ASSERT_TRUE(message) << "the start said nothing";
    const std::string text = ItemOf(*message, "la_text").text;
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    EXPECT_NE(text.find(left), std::string::npos) << text;
    EXPECT_NE(text.find(keeping), std::string::npos) << text;
    EXPECT_EQ(text.find(users), std::string::npos) << text;
    const std::string expected = "#FFFFFF\r\n#000000\r\n#3214C8\r\n#ABCDEF\r\n#123456\r\n";
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), expected);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(keeping));
    EXPECT_FALSE(fs::exists(settingsLeft));
    EXPECT_EQ(tktest::ReadFileBytes(users), "#0A0B0C\r\n");
    EXPECT_EQ(tktest::ReadFileBytes(usersNumbered), "#0D0E0F\r\n");
    Click(ItemOf(*message, "bt_ok"));
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the message stayed open";
    ASSERT_NO_FATAL_FAILURE(Close(picker));
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), expected);
}

// Kept colours are taken by the very file, not by its name. B starts while
// another program holds colors.txt's lock: it takes colors-unsaved.txt into
// its list and leaves the file. C starts once the lock is free, takes the
// same file, saves it into colors.txt and removes it. D closes while the
// lock is held again and keeps its own list under the same free name. When
// B closes at last, the colour it took counts once, and D's file, which B
// never took, stays for the next start.
TEST_F(EndToEndPickers, KeptColoursCountOnceAndAFileKeptLaterUnderTheirNameStays)
{
    WriteStartSettings(kSaveColorsOnExit);
    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
    const std::string kept = (UserFolder() / "colors-unsaved.txt").string();
    tktest::WriteFileBytes(kept, "#123456\r\n");
    const auto dismissMessage = [&](TPicker& APicker, const char* AWhat) {
        const auto message = MessageOf(APicker);
        ASSERT_TRUE(message) << AWhat << " said nothing";
        EXPECT_NE(ItemOf(*message, "la_text").text.find(kept), std::string::npos) << ItemOf(*message, "la_text").text;
        Click(ItemOf(*message, "bt_ok"));
        ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == FPickers.size(); })) << "the message stayed";
    };

    ASSERT_NO_FATAL_FAILURE(HoldLockElsewhere(ColorsPath()));
    TPicker& b = StartPicker(0, 1);
    ASSERT_NO_FATAL_FAILURE(dismissMessage(b, "B's start"));
    EXPECT_EQ(tktest::ReadFileBytes(kept), "#123456\r\n");
    ReleaseLocks();

    TPicker& c = StartPicker(0, 1);
    ASSERT_NO_FATAL_FAILURE(dismissMessage(c, "C's start"));
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#FFFFFF\r\n#000000\r\n#123456\r\n");
    EXPECT_FALSE(fs::exists(kept));
    ASSERT_NO_FATAL_FAILURE(Close(c));

    // D adds a colour (Ctrl+R, a random one) and closes beside a held lock:
    // it stops waiting, and its list goes beside under the free name.
    ASSERT_NO_FATAL_FAILURE(HoldLockElsewhere(ColorsPath()));
    TPicker& d = StartPicker();
    Xdotool("windowfocus --sync " + MainWindowOf(d));
    Key("ctrl+r");
    size_t before = Blocks(d.geometry).size();
    ASSERT_NO_FATAL_FAILURE(PressEscapeIn(d));
    FGeometry = d.geometry;
    const auto wait = WaitForBlockWith("bt_stopwaiting", before);
    ASSERT_TRUE(wait) << "D's close showed no wait";
    before = Blocks(d.geometry).size();
    Click(ItemOf(*wait, "bt_stopwaiting"));
    const auto said = MessageOf(d, before);
    ASSERT_TRUE(said) << "D's close said nothing";
    EXPECT_NE(ItemOf(*said, "la_text").text.find(kept), std::string::npos) << ItemOf(*said, "la_text").text;
    Click(ItemOf(*said, "bt_ok"));
    ASSERT_NO_FATAL_FAILURE(ExpectEnds(d));
    const std::string dsList = tktest::ReadFileBytes(kept);
    ASSERT_EQ(dsList.size(), 4 * 9u) << dsList;
    ReleaseLocks();

    ASSERT_NO_FATAL_FAILURE(Close(b));
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#FFFFFF\r\n#000000\r\n#123456\r\n");
    EXPECT_EQ(tktest::ReadFileBytes(kept), dsList) << "B removed a file it never took";
}

// An earlier run kept settings and colours beside start.xjs and colors.txt,
// and a stuck process still holds both files' locks. A start does not wait
// for it (a save waits up to 20 seconds for a lock): its window shows at
// once, it says which kept files wait, and nothing of them is lost. The
// colours are in the list now and reach colors.txt when closing finds the
// lock free; the settings come in at the next start.
TEST_F(EndToEndPickers, StartBesideAStuckLockHolderShowsItsWindowAtOnce)
{
    WriteStartSettings(kSaveColorsOnExit);
    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
    const std::string keptSettings = (UserFolder() / "start-unsaved.xjs").string();
    const std::string keptColors = (UserFolder() / "colors-unsaved.txt").string();
    tktest::WriteFileBytes(keptSettings, "[general]\r\ndecimalplaces=5\r\n");
    tktest::WriteFileBytes(keptColors, "#123456\r\n");
    auto settingsLock = std::make_unique<TFileLock>(StartPath(), 0);
    auto colorsLock = std::make_unique<TFileLock>(ColorsPath(), 0);
    ASSERT_TRUE(settingsLock->Held() && colorsLock->Held());
    const auto spawned = std::chrono::steady_clock::now();
    // The main window and a message for each kind of kept file.
    TPicker& picker = StartPicker(0, 2);
    // Less than the wait for either lock: a start that waited shows nothing
    // for 20 seconds.
    EXPECT_LT(FShownAt - spawned, 15s) << "the window waited for the lock";
    // Each block holds every window showing, the first of a name only: the
    // texts of both are read from the file's lines.
    std::set<std::string> texts;
    std::istringstream lines(tktest::ReadFileBytes(picker.geometry));
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("la_text\t"))
            texts.insert(line.substr(line.find('\t', line.find('\t', line.find('\t', line.find('\t', 8) + 1) + 1) + 1) + 1));
    ASSERT_EQ(texts.size(), 2u) << "the start did not say both";
    std::string said;
    for (const std::string& text : texts)
        said += text + "\n";
    EXPECT_NE(said.find(keptSettings), std::string::npos) << said;
    EXPECT_NE(said.find(keptColors), std::string::npos) << said;
    EXPECT_NE(said.find("a later start adds them to " + StartPath()), std::string::npos) << said;
    // The holder is this test, no Tinkola window: both name it as it is known.
    EXPECT_EQ(said.find("Tinkola window"), std::string::npos) << said;
    EXPECT_NE(said.find("EndToEnd_test kept it locked"), std::string::npos) << said;
    EXPECT_NE(said.find("another program kept it locked (EndToEnd_test)"), std::string::npos) << said;
    EXPECT_EQ(tktest::ReadFileBytes(keptSettings), "[general]\r\ndecimalplaces=5\r\n");
    EXPECT_EQ(tktest::ReadFileBytes(keptColors), "#123456\r\n");
    // The messages lie over one another, the later one modal over the
    // first: the latest made gets the focus, and Return answers it.
    for (size_t i = 0; i < texts.size(); ++i) {
        std::istringstream ids(FServer.Run("xdotool search --onlyvisible --class tinkola"));
        long latest = 0;
        for (std::string id; ids >> id;)
            if (FServer.Run("xdotool getwindowname " + id).rfind("Tinkola - Vendaro Media", 0) != 0)
                latest = std::max(latest, std::atol(id.c_str()));
        ASSERT_NE(latest, 0) << "no message shows";
        Xdotool("windowfocus --sync " + std::to_string(latest));
        Key("Return");
        WaitFor([&] { return WindowManagerTitles().size() == texts.size() - i; }, 5s);
    }
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; }, 15s)) << "a message stayed open";

    settingsLock.reset();
    colorsLock.reset();
    ASSERT_NO_FATAL_FAILURE(Close(picker));
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#FFFFFF\r\n#000000\r\n#123456\r\n");
    EXPECT_FALSE(fs::exists(keptColors));
    EXPECT_TRUE(fs::exists(keptSettings));

    FPickers.clear();
    TPicker& next = StartPicker(0, 1);
    const auto message = MessageOf(next);
    ASSERT_TRUE(message) << "the next start said nothing";
    EXPECT_NE(ItemOf(*message, "la_text").text.find(keptSettings), std::string::npos)
        << ItemOf(*message, "la_text").text;
    EXPECT_NE(tktest::ReadFileBytes(StartPath()).find("decimalplaces=5\r\n"), std::string::npos)
        << tktest::ReadFileBytes(StartPath());
    EXPECT_FALSE(fs::exists(keptSettings));
    Click(ItemOf(*message, "bt_ok"));
}

// A fresh home: two pickers each pick a colour, the settings folder is not
// there (yet, or any more) and a logout sends SIGTERM to both. Each makes the
// folder before it takes the lock, so neither writes past the other: both
// colours are kept.
TEST_F(EndToEndPickers, TwoPickersWithoutASettingsFolderKeepBothColours)
{
    WriteStartSettings(kSaveColorsOnExit);
    for (size_t i = 0; i < 2; ++i) {
        TPicker& picker = StartPicker(2000);
        if (i == 0) {
            ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
        }
        ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[i]));
    }
    fs::remove_all(UserFolder());
    for (TPicker& picker : FPickers)
        ASSERT_EQ(kill(picker.pid, SIGTERM), 0);
    for (TPicker& picker : FPickers)
        ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
    std::string colors = tktest::ReadFileBytes(ColorsPath());
    // Where one could not have the lock, its colours were kept beside.
    for (const auto& entry : fs::directory_iterator(UserFolder()))
        if (entry.path().filename().string().starts_with("colors-unsaved"))
            colors += tktest::ReadFileBytes(entry.path().string());
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(colors.find(HexOf(kThreePatches[i].rgb) + "\r\n"), std::string::npos)
            << HexOf(kThreePatches[i].rgb) << " lost: " << colors;
}

// A picker whose replacing of start.xjs is held up: another picker, ended
// by a logout meanwhile, does not wait for it; its changed setting is not
// written without the lock, and not lost when the first one's save lands: it
// is kept beside start.xjs, without a word (nobody may be there to answer),
// and taken into it by the next start, which says so.
TEST_F(EndToEndPickers, StalledSettingsSaveKeepsTheOthersChangeBeside)
{
    WriteStartSettings(kSaveColorsOnExit);
    TPicker& stalled = StartPicker(26000, 0, "start.xjs");
    TPicker& other = StartPicker();
    ASSERT_NO_FATAL_FAILURE(UntickCopyUnits());
    ASSERT_EQ(kill(stalled.pid, SIGTERM), 0);
    const std::string lock = (UserFolder() / ".start.xjs.lock").string();
    ASSERT_TRUE(WaitFor([&] { return tktest::ReadFileBytes(lock) == "tinkola " + std::to_string(stalled.pid) + "\n"; },
                        20s))
        << "the first picker did not take the lock: " << tktest::ReadFileBytes(lock);
    std::this_thread::sleep_for(1s);
    const size_t before = Blocks(other.geometry).size();
    ASSERT_EQ(kill(other.pid, SIGTERM), 0);
    const std::string kept = (UserFolder() / "start-unsaved.xjs").string();
    ASSERT_NO_FATAL_FAILURE(ExpectEnds(other));
    EXPECT_TRUE(fs::exists(kept)) << "the change was not kept beside: " << tktest::ReadFileBytes(StartPath());
    EXPECT_FALSE(ShowedAny(other, before, {"bt_ok", "bt_stopwaiting"})) << "the end showed a window";
    ASSERT_NO_FATAL_FAILURE(ExpectEnds(stalled));
    EXPECT_NE(tktest::ReadFileBytes(kept).find("copyunits=0\r\n"), std::string::npos) << tktest::ReadFileBytes(kept);
    EXPECT_EQ(tktest::ReadFileBytes(StartPath()).find("copyunits=0"), std::string::npos)
        << "written without the lock: " << tktest::ReadFileBytes(StartPath());

    FPickers.clear();
    TPicker& next = StartPicker(0, 1);
    const auto message = MessageOf(next);
    ASSERT_TRUE(message) << "the next start said nothing";
    EXPECT_NE(ItemOf(*message, "la_text").text.find(kept), std::string::npos) << ItemOf(*message, "la_text").text;
    EXPECT_NE(tktest::ReadFileBytes(StartPath()).find("copyunits=0\r\n"), std::string::npos)
        << tktest::ReadFileBytes(StartPath());
    EXPECT_FALSE(fs::exists(kept));
    Click(ItemOf(*message, "bt_ok"));
}

// A read-only settings folder holding colours an earlier run kept: the start
// takes them into the list and says that their file stays, because the
// folder takes no change; nothing claims they are lost. Needs a tmpfs
// mounted over the settings folder.
TEST_F(EndToEndPickers, ReadOnlyFolderWithKeptColoursSaysWhatHappened)
{
    const std::string folder = UserFolder().string();
    if (const std::string why = MountSmallTmpfsOver(folder); !why.empty())
        GTEST_SKIP() << why;
    WriteStartSettings(kSaveColorsOnExit);
    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
    const std::string kept = (UserFolder() / "colors-unsaved.txt").string();
    tktest::WriteFileBytes(kept, "#123456\r\n");
    tktest::RunCommand("mount -o remount,ro " + tktest::ShellQuote(folder));
    TPicker& picker = StartPicker(0, 1);
    const auto message = MessageOf(picker);
    ASSERT_TRUE(message) << "the start said nothing";
    const std::string text = StringReplaceAll(ItemOf(*message, "la_text").text, "\\n", " ");
    EXPECT_EQ(text.find("lost"), std::string::npos) << text;
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    EXPECT_NE(text.find("their files stay as they are"), std::string::npos) << text;
    EXPECT_NE(text.find(std::strerror(EROFS)), std::string::npos) << text;
    EXPECT_EQ(tktest::ReadFileBytes(kept), "#123456\r\n");
    Click(ItemOf(*message, "bt_ok"));
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the message stayed open";
    // The list holds the kept colour: Ctrl+S writes it elsewhere.
    const std::string elsewhere = (Home() / "list.txt").string();
    ASSERT_NO_FATAL_FAILURE(SaveListAs(elsewhere));
    EXPECT_TRUE(WaitFor([&] { return tktest::ReadFileBytes(elsewhere) == "#FFFFFF\r\n#000000\r\n#123456\r\n"; }, 10s))
        << tktest::ReadFileBytes(elsewhere);
}

// A picker stuck in the middle of its save keeps the lock: another picker's
// close waits with its window answering, says what it waits for and stops
// when asked; its colours then go beside, the message naming the other
// Tinkola window.
TEST_F(EndToEndPickers, WaitingForAStuckSaveAnswersAndCanStop)
{
    WriteStartSettings(kSaveColorsOnExit);
    TPicker& stuck = StartPicker(600000);
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
    ASSERT_NO_FATAL_FAILURE(Pick(stuck, kThreePatches[0]));
    TPicker& waiting = StartPicker();
    ASSERT_NO_FATAL_FAILURE(Pick(waiting, kThreePatches[1]));
    ASSERT_NO_FATAL_FAILURE(PressEscapeIn(stuck));
    const std::string lock = (UserFolder() / ".colors.txt.lock").string();
    ASSERT_TRUE(
        WaitFor([&] { return tktest::ReadFileBytes(lock) == "tinkola " + std::to_string(stuck.pid) + "\n"; }, 20s))
        << "the first picker did not take the lock: " << tktest::ReadFileBytes(lock);
    size_t before = Blocks(waiting.geometry).size();
    ASSERT_NO_FATAL_FAILURE(PressEscapeIn(waiting));
    const auto wait = WaitForBlockWith("bt_stopwaiting", before);
    ASSERT_TRUE(wait) << "the waiting picker showed nothing";
    EXPECT_NE(ItemOf(*wait, "la_text").text.find(ColorsPath()), std::string::npos) << ItemOf(*wait, "la_text").text;
    EXPECT_FALSE(WaitForExit(waiting.pid, 1s));
    before = Blocks(waiting.geometry).size();
    Click(ItemOf(*wait, "bt_stopwaiting"));
    const auto message = MessageOf(waiting, before);
    ASSERT_TRUE(message) << "stopping the wait said nothing";
    const std::string text = ItemOf(*message, "la_text").text;
    EXPECT_NE(text.find("another Tinkola window kept it locked"), std::string::npos) << text;
    const std::string kept = (UserFolder() / "colors-unsaved.txt").string();
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    Click(ItemOf(*message, "bt_ok"));
    ASSERT_NO_FATAL_FAILURE(ExpectEnds(waiting));
    EXPECT_EQ(tktest::ReadFileBytes(kept), "#FFFFFF\r\n#000000\r\n#123456\r\n");
}

// Another picker saved its cleared list (an empty colors.txt): the colours it
// removed stay removed when this picker saves what it picked.
TEST_F(EndToEndPickers, AnotherWindowsClearedListStaysCleared)
{
    WriteStartSettings(kSaveColorsOnExit);
    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
    TPicker& picker = StartPicker();
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
    // As another picker saves: a new file put in place by a rename.
    const std::string next = (UserFolder() / ".colors.txt.another~").string();
    tktest::WriteFileBytes(next, "");
    fs::rename(next, ColorsPath());
    ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[1]));
    ASSERT_NO_FATAL_FAILURE(Close(picker));
    EXPECT_EQ(tktest::ReadFileBytes(ColorsPath()), "#123456\r\n");
}

// colors.txt a link to the user's notes: refused at start, said; at exit the
// notes stay as they were and the colours go beside.
TEST_F(EndToEndPickers, ColorListLinkedToNotesIsNeverOverwritten)
{
    WriteStartSettings(kSaveColorsOnExit);
    const std::string notes = (Home() / "notes.txt").string();
    const std::string noteText = "my notes\nsecond line\n#BBBBBB\n";
    tktest::WriteFileBytes(notes, noteText);
    fs::create_symlink(notes, ColorsPath());
    TPicker& picker = StartPicker(0, 1);
    const auto refused = MessageOf(picker);
    ASSERT_TRUE(refused) << "the start said nothing";
    EXPECT_NE(ItemOf(*refused, "la_text").text.find("lines that are not colors"), std::string::npos)
        << ItemOf(*refused, "la_text").text;
    Click(ItemOf(*refused, "bt_ok"));
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the message stayed open";
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
    ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[1]));
    const size_t before = Blocks(picker.geometry).size();
    ASSERT_NO_FATAL_FAILURE(PressEscapeIn(picker));
    const auto message = MessageOf(picker, before);
    ASSERT_TRUE(message) << "closing said nothing";
    EXPECT_NE(ItemOf(*message, "la_text").text.find("lines that are not colors"), std::string::npos);
    Click(ItemOf(*message, "bt_ok"));
    ASSERT_NO_FATAL_FAILURE(ExpectEnds(picker));
    EXPECT_EQ(tktest::ReadFileBytes(notes), noteText);
    EXPECT_TRUE(fs::is_symlink(ColorsPath()));
    EXPECT_NE(tktest::ReadFileBytes((UserFolder() / "colors-unsaved.txt").string()).find("#123456"), std::string::npos);
}

// Delete Settings with saving on closing: the page and the question say that
// the colour list goes too; Enter answers No; Yes deletes, and closing writes
// nothing back.
TEST_F(EndToEndPickers, DeletedSettingsStayDeletedAfterClosing)
{
    WriteStartSettings(kSaveColorsOnExit);
    TPicker& picker = StartPicker();
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kThreePatches));
    ASSERT_NO_FATAL_FAILURE(Pick(picker, kThreePatches[1]));
    const auto page = ChooseMenuItem("m_settings_item", "m_settings_save", "bt_save_delete");
    ASSERT_TRUE(page) << "the save page did not show";
    const std::string colorListGoes = "The color list stored with them (colors.txt) is deleted too.";
    EXPECT_NE(ItemOf(*page, "la_save_41").text.find(colorListGoes), std::string::npos)
        << ItemOf(*page, "la_save_41").text;
    size_t before = BlockCount();
    Click(ItemOf(*page, "bt_save_delete"));
    auto question = WaitForBlockWith("bt_no", before);
    ASSERT_TRUE(question) << "Delete asked nothing";
    // The message wraps its lines where they fit.
    const std::string asked = StringReplaceAll(ItemOf(*question, "la_text").text, "\\n", " ");
    EXPECT_NE(asked.find(colorListGoes), std::string::npos) << asked;
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 2; })) << "Enter left the question open";
    EXPECT_TRUE(fs::exists(StartPath())) << "Enter deleted the settings";
    before = BlockCount();
    Click(ItemOf(*page, "bt_save_delete"));
    question = WaitForBlockWith("bt_yes", before);
    ASSERT_TRUE(question) << "Delete asked nothing";
    Click(ItemOf(*question, "bt_yes"));
    // "Deleted successfully." shows over the settings window; Return ends it.
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 3; })) << "no message after deleting";
    EXPECT_FALSE(fs::exists(UserFolder()));
    Key("Return");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 2; })) << "the message stayed open";
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the settings window stayed open";
    ASSERT_NO_FATAL_FAILURE(Close(picker));
    EXPECT_FALSE(fs::exists(StartPath()));
    EXPECT_FALSE(fs::exists(ColorsPath()));
}

// An Online item hands its address to the desktop's opener (a stand-in
// xdg-open on PATH here, which waits for a release as an opener waits for the
// browser it started): an opener that fails is said with the address, one that
// succeeds says nothing, and one still running when the picker closes is not
// ended with it. The stand-in gives up waiting after 30 s.
TEST_F(EndToEndPickers, OnlineItemSaysWhenTheOpenerFails)
{
    const fs::path bin = FTemp.path() / "bin";
    fs::create_directories(bin);
    const fs::path log = FTemp.path() / "opener.log";
    const fs::path release = FTemp.path() / "release";
    const fs::path code = FTemp.path() / "code";
    tktest::WriteFileBytes((bin / "xdg-open").string(),
                           "#!/bin/sh\necho \"$$ $1\" >> " + tktest::ShellQuote(log.string()) + "\ni=0\nwhile [ ! -e " +
                               tktest::ShellQuote(release.string()) +
                               " ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\necho \"$$ ended\" >> " +
                               tktest::ShellQuote(log.string()) + "\nexit $(cat " + tktest::ShellQuote(code.string()) +
                               ")\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    StartProgram({"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")});
    FPickers.push_back({FProgram, FGeometry, LatestBlock(FGeometry, "prog")});
    FProgram = -1;
    TPicker& picker = FPickers.back();
    const auto lines = [&] {
        std::vector<std::string> result;
        std::istringstream text(tktest::ReadFileBytes(log.string()));
        for (std::string line; std::getline(text, line);)
            result.push_back(line);
        return result;
    };
    // Clicks "m_onl1" and waits until the opener got its address.
    const auto openPage = [&](size_t AOpened) {
        const size_t before = BlockCount();
        Click(ItemOf(LatestBlock(FGeometry, "prog"), "m_online_item"));
        const auto menu = WaitForBlockWith("m_onl1", before);
        ASSERT_TRUE(menu) << "the Online menu did not open";
        Click(ItemOf(*menu, "m_onl1"));
        ASSERT_TRUE(WaitFor([&] { return lines().size() == AOpened + 1; })) << "the opener was not run";
    };

    struct TCase {
        const char* code;
        bool said;
    };
    for (const TCase& c : {TCase{"3", true}, TCase{"0", false}}) {
        SCOPED_TRACE(std::string("exit code ") + c.code);
        fs::remove(release);
        tktest::WriteFileBytes(code.string(), c.code);
        const size_t opened = lines().size();
        ASSERT_NO_FATAL_FAILURE(openPage(opened));
        const std::string line = lines().back();
        const std::string address = line.substr(line.find(' ') + 1);
        EXPECT_TRUE(address.starts_with("http://")) << line;
        const size_t before = BlockCount();
        tktest::WriteFileBytes(release.string(), "");
        ASSERT_TRUE(WaitFor([&] { return lines().size() == opened + 2; })) << "the opener did not end";
        if (c.said) {
            const auto message = MessageOf(picker, before);
            ASSERT_TRUE(message) << "the failed opener was not said";
            const std::string text = ItemOf(*message, "la_text").text;
            EXPECT_NE(text.find("could not be opened"), std::string::npos) << text;
            EXPECT_NE(text.find(address), std::string::npos) << text;
            Click(ItemOf(*message, "bt_ok"));
            ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the message stayed open";
        } else {
            std::this_thread::sleep_for(1500ms);
            EXPECT_EQ(WindowManagerTitles().size(), 1u) << "a message after an opener that succeeded";
        }
    }

    // An opener still waiting for its browser outlives the picker.
    fs::remove(release);
    const size_t opened = lines().size();
    ASSERT_NO_FATAL_FAILURE(openPage(opened));
    const pid_t opener = std::stoi(lines().back());
    ASSERT_NO_FATAL_FAILURE(Close(picker));
    EXPECT_EQ(::kill(opener, 0), 0) << "the opener ended with the picker";
    EXPECT_EQ(lines().size(), opened + 1) << "the opener ended with the picker";
    tktest::WriteFileBytes(release.string(), "");
    EXPECT_TRUE(WaitFor([&] { return lines().size() == opened + 2; })) << "the opener did not end";
}

// What the window manager learns of the picker's dialogs - the settings window,
// a question, a file dialog, the help dialog: each is a dialog, and its Motif
// hints offer neither minimising nor maximising (a window manager that honours
// them draws no such buttons).
TEST_F(EndToEndPickers, DialogsOfferNoMinimiseOrMaximise)
{
    StartPicker();
    const auto expectDialog = [&](const std::string& ATitle) {
        SCOPED_TRACE(ATitle);
        std::string id;
        ASSERT_TRUE(WaitFor([&] {
            id = FServer.Run("xdotool search --onlyvisible --name " + tktest::ShellQuote("^" + ATitle + "$"));
            id = id.substr(0, id.find('\n'));
            return !id.empty();
        })) << "no window "
            << ATitle;
        const std::string type = FServer.Run("xprop -id " + id + " _NET_WM_WINDOW_TYPE");
        EXPECT_NE(type.find("= _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << type;
        // flags, functions, decorations: functions only count with flag 1,
        // decorations with flag 2.
        const std::string motif = FServer.Run("xprop -id " + id + " _MOTIF_WM_HINTS");
        unsigned long flags = 0, functions = 0, decorations = 0;
        ASSERT_EQ(std::sscanf(motif.c_str() + motif.find('=') + 1, " %lx, %lx, %lx", &flags, &functions, &decorations),
                  3)
            << motif;
        ASSERT_TRUE(flags & 1) << "no functions given, so all of them are allowed: " << motif;
        EXPECT_EQ(functions & (0x1 | 0x8 | 0x10), 0u) << "minimise or maximise allowed: " << motif;
        if (flags & 2) {
            EXPECT_EQ(decorations & (0x1 | 0x20 | 0x40), 0u) << "minimise or maximise button: " << motif;
        }
    };
    const auto chooseItem = [&](const std::string& AMenu, const std::string& AItem) {
        const size_t before = BlockCount();
        Click(ItemOf(LatestBlock(FGeometry, "prog"), AMenu));
        const auto menu = WaitForBlockWith(AItem, before);
        ASSERT_TRUE(menu) << "the menu " << AMenu << " did not open";
        Click(ItemOf(*menu, AItem));
    };
    const auto page = ChooseMenuItem("m_settings_item", "m_settings_save", "bt_save_delete");
    ASSERT_TRUE(page) << "the save page did not show";
    ASSERT_NO_FATAL_FAILURE(expectDialog("Settings"));
    size_t before = BlockCount();
    Click(ItemOf(*page, "bt_save_delete"));
    ASSERT_TRUE(WaitForBlockWith("bt_no", before)) << "Delete asked nothing";
    ASSERT_NO_FATAL_FAILURE(expectDialog("Delete Settings"));
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 2; })) << "the question stayed open";
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the settings window stayed open";
    ASSERT_NO_FATAL_FAILURE(chooseItem("m_file_item", "m_colload"));
    ASSERT_NO_FATAL_FAILURE(expectDialog("Load Color List"));
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the file dialog stayed open";
    ASSERT_NO_FATAL_FAILURE(chooseItem("m_info", "m_info5"));
    ASSERT_NO_FATAL_FAILURE(expectDialog("Help and Introduction"));
    Key("Escape");
    ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 1; })) << "the help dialog stayed open";
    ASSERT_NO_FATAL_FAILURE(Close(FPickers.back()));
}

// --- Every window and dialog on its screen ---
//
// One table: a row for each window and dialog the picker opens, a column for
// each of two screens (1280x1024 and 1024x768) at scale 1 and at scale 2, the
// desktop's font one of two common sans-serif fonts, under a window manager
// (openbox) that frames the windows. Each window, its frame included, must lie
// within the screen's available area as the X server has it; a dialog's frame
// is centred over the frame of the window it belongs to (or over the screen,
// where the program centres it there), as far as the screen allows; and what
// a window holds lies inside it: every label shows its whole text (the height
// of its lines at its width fits the height it got) and every button lies
// within the client. Rows that need the same situation share one program
// start. The pick overlay (frameless, placed over the whole screen by the
// program) is no row.
struct TScreenFitCase {
    int width, height;
    int scale;
    const char* font;
};

std::string ScreenFitColumn(const TScreenFitCase& ACase)
{
    std::string font = ACase.font;
    std::erase(font, ' ');
    return std::to_string(ACase.width) + "x" + std::to_string(ACase.height) + "Scale" + std::to_string(ACase.scale) +
        font;
}

// A top-level window as the X server shows it: the client's place and the
// frame the window manager put around it.
struct TServerWindow {
    std::string title;
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const TServerWindow&) const = default;
    int outerLeft() const { return x - left; }
    int outerTop() const { return y - top; }
    int outerRight() const { return x + w + right; }
    int outerBottom() const { return y + h + bottom; }
};

class EndToEndScreenFit : public EndToEndPickers, public testing::WithParamInterface<TScreenFitCase> {
public:
    // The table, printed once every column ran: row, column, what was found.
    static std::vector<std::pair<std::string, std::map<std::string, std::string>>>& Table()
    {
        static std::vector<std::pair<std::string, std::map<std::string, std::string>>> table;
        return table;
    }

    static void TearDownTestSuite()
    {
        std::set<std::string> columns;
        for (const auto& [row, cells] : Table())
            for (const auto& [column, cell] : cells)
                columns.insert(column);
        std::string text = "every window within the screen, centred, its content inside:\n";
        for (const auto& [row, cells] : Table()) {
            text += "  " + row + ":";
            for (const std::string& column : columns) {
                const auto found = cells.find(column);
                text += " | " + column + " " + (found == cells.end() ? "-" : found->second);
            }
            text += "\n";
        }
        std::fputs(text.c_str(), stderr);
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(tktest::HaveTool("openbox")) << "openbox is missing: run scripts/install-deps.sh";
        ASSERT_TRUE(tktest::HaveTool("xwininfo")) << "xwininfo is missing: run scripts/install-deps.sh";
        EndToEndPickers::SetUp();
        if (HasFatalFailure())
            return;
        FScale = GetParam().scale;
        FExtraEnv = {"QT_SCALE_FACTOR=" + std::to_string(FScale),
                     "FONTCONFIG_FILE=" + tktest::SansSerifFontConfig(GetParam().font)};
        ASSERT_NO_FATAL_FAILURE(StartOpenbox(FWindowManager));
        std::this_thread::sleep_for(200ms);
    }

    void TearDown() override
    {
        EndToEndPickers::TearDown();
        StopChild(FWindowManager);
    }

    std::pair<int, int> ScreenSize() const override { return {GetParam().width, GetParam().height}; }

    // The screen's available area in the server's pixels: the window
    // manager's work area.
    std::array<int, 4> WorkArea() const
    {
        const std::string line = FServer.Run("xprop -root _NET_WORKAREA");
        std::array<int, 4> area = {0, 0, GetParam().width, GetParam().height};
        const size_t at = line.find('=');
        if (at != std::string::npos)
            std::sscanf(line.c_str() + at + 1, " %d, %d, %d, %d", &area[0], &area[1], &area[2], &area[3]);
        return area;
    }

    TServerWindow ServerWindow(const std::string& AId) const
    {
        TServerWindow window;
        const std::string info = FServer.Run("xwininfo -id " + AId);
        auto number = [&](const char* AField) {
            const size_t at = info.find(AField);
            return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(AField));
        };
        window.x = number("Absolute upper-left X:");
        window.y = number("Absolute upper-left Y:");
        window.w = number("Width:");
        window.h = number("Height:");
        const std::string extents = FServer.Run("xprop -id " + AId + " _NET_FRAME_EXTENTS");
        if (const size_t at = extents.find('='); at != std::string::npos)
            std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &window.left, &window.right, &window.top,
                        &window.bottom);
        const std::string name = FServer.Run("xprop -id " + AId + " _NET_WM_NAME");
        const size_t open = name.find('"'), close = name.rfind('"');
        if (open != std::string::npos && close > open)
            window.title = name.substr(open + 1, close - open - 1);
        return window;
    }

    // Every window of the programs that shows, as the server has it.
    std::vector<TServerWindow> ServerWindows() const
    {
        std::vector<TServerWindow> windows;
        std::istringstream ids(FServer.Run("xdotool search --onlyvisible --class tinkola"));
        for (std::string id; ids >> id;)
            windows.push_back(ServerWindow(id));
        std::sort(windows.begin(), windows.end(),
                  [](const TServerWindow& A, const TServerWindow& B) { return A.title < B.title; });
        return windows;
    }

    // Where a row's dialog is centred: over the main window, over the
    // settings window, over the screen's available area, or not checked (a
    // window that is no dialog of another).
    enum class TOver { None, Main, Settings, Screen };

    // The row ARow of the table: waits until AWindows windows show and keep
    // their places, then checks that each lies, frame and all, within the
    // screen's available area, that the row's dialog (the window that is
    // neither a main window nor the settings window) is centred as AOver says,
    // and that what every window of the latest block holds lies inside it.
    // AMayBeLarger: a window whose layout needs more than the screen keeps
    // that size; it then lies with its top left corner on the screen.
    void ExpectRow(const std::string& ARow, size_t AWindows, TOver AOver = TOver::None, bool AMayBeLarger = false)
    {
        // Settled: the same for a second (the rule fits a window again once
        // the window manager framed it).
        std::vector<TServerWindow> windows, last;
        int same = 0;
        const bool settled = WaitFor(
            [&] {
                windows = ServerWindows();
                same = windows.size() >= AWindows && windows == last ? same + 1 : 0;
                last = windows;
                if (same < 4)
                    std::this_thread::sleep_for(250ms);
                return same >= 4;
            },
            30s);
        const std::array<int, 4> area = WorkArea();
        // The program places windows in its own pixels, FScale of the
        // server's: a border one server pixel wide can fall half a program
        // pixel off.
        const int slack = FScale - 1;
        std::string outside;
        for (const TServerWindow& w : windows) {
            const bool wide = AMayBeLarger && w.outerRight() - w.outerLeft() > area[2];
            const bool tall = AMayBeLarger && w.outerBottom() - w.outerTop() > area[3];
            if (w.outerLeft() < area[0] - slack || w.outerTop() < area[1] - slack ||
                (wide ? w.outerLeft() > area[0] + slack : w.outerRight() > area[0] + area[2] + slack) ||
                (tall ? w.outerTop() > area[1] + slack : w.outerBottom() > area[1] + area[3] + slack))
                outside += "'" + w.title + "' " + std::to_string(w.outerLeft()) + "," + std::to_string(w.outerTop()) +
                    " to " + std::to_string(w.outerRight()) + "," + std::to_string(w.outerBottom()) + "; ";
        }
        if (!settled)
            outside += std::to_string(windows.size()) + " of " + std::to_string(AWindows) + " windows showed; ";
        const std::string offCentre = AOver == TOver::None ? std::string() : CentreProblem(windows, area, AOver);
        const std::string content = ContentProblems();
        std::string cell = outside.empty() && offCentre.empty() && content.empty()
            ? "fits"
            : (outside.empty() ? "" : "OUTSIDE " + outside) + (offCentre.empty() ? "" : "OFF CENTRE " + offCentre) +
                (content.empty() ? "" : "CUT " + content);
        auto& table = Table();
        auto row = std::find_if(table.begin(), table.end(), [&](const auto& ARow2) { return ARow2.first == ARow; });
        if (row == table.end())
            row = table.insert(table.end(), {ARow, {}});
        row->second[ScreenFitColumn(GetParam())] = cell;
        EXPECT_TRUE(outside.empty()) << ARow << ": " << outside << "the screen's available area is " << area[0] << ","
                                     << area[1] << " " << area[2] << "x" << area[3];
        EXPECT_TRUE(offCentre.empty()) << ARow << ": " << offCentre;
        EXPECT_TRUE(content.empty()) << ARow << ": " << content;
    }

    static bool IsMainTitle(const std::string& ATitle) { return ATitle.rfind("Tinkola - Vendaro Media", 0) == 0; }
    bool IsSettingsTitle(const std::string& ATitle) const
    {
        const TItem settings = LatestItem("SettingsWindow");
        return !settings.text.empty() && ATitle == settings.text;
    }

    // The latest place of a window item in any block (an empty item when none).
    TItem LatestItem(const std::string& AName) const
    {
        const std::vector<TBlock> blocks = Blocks(FGeometry);
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
            if (const auto found = b->items.find(AName); found != b->items.end())
                return found->second;
        return {};
    }

    // What is wrong with the place of the row's dialog: its frame's centre
    // where the centre of what it belongs to is, moved only as far as keeps
    // the frame within the available area. The window manager's frame is known
    // to the program only once it is drawn: a few of its pixels of tolerance.
    std::string CentreProblem(const std::vector<TServerWindow>& AWindows, const std::array<int, 4>& AArea,
                              TOver AOver) const
    {
        const TServerWindow* dialog = nullptr;
        const TServerWindow* over = nullptr;
        for (const TServerWindow& w : AWindows) {
            if (IsMainTitle(w.title)) {
                if (AOver == TOver::Main)
                    over = &w;
            } else if (IsSettingsTitle(w.title)) {
                if (AOver == TOver::Settings)
                    over = &w;
            } else if (dialog) {
                return "two dialogs: '" + dialog->title + "' and '" + w.title + "'; ";
            } else {
                dialog = &w;
            }
        }
        if (!dialog)
            return "no dialog; ";
        int centreX = AArea[0] + AArea[2] / 2, centreY = AArea[1] + AArea[3] / 2;
        if (AOver != TOver::Screen) {
            if (!over)
                return "nothing it belongs to; ";
            centreX = (over->outerLeft() + over->outerRight()) / 2;
            centreY = (over->outerTop() + over->outerBottom()) / 2;
        }
        const int width = dialog->outerRight() - dialog->outerLeft();
        const int height = dialog->outerBottom() - dialog->outerTop();
        const int left = std::clamp(centreX - width / 2, AArea[0], std::max(AArea[0], AArea[0] + AArea[2] - width));
        const int top = std::clamp(centreY - height / 2, AArea[1], std::max(AArea[1], AArea[1] + AArea[3] - height));
        const int tolerance = 16 * FScale;
        const int dx = dialog->outerLeft() - left, dy = dialog->outerTop() - top;
        if (std::abs(dx) <= tolerance && std::abs(dy) <= tolerance)
            return {};
        return "'" + dialog->title + "' at " + std::to_string(dialog->outerLeft()) + "," +
            std::to_string(dialog->outerTop()) + ", expected " + std::to_string(left) + "," + std::to_string(top) +
            "; ";
    }

    // What of the windows of the latest block does not lie inside them: a
    // label whose whole text needs more than its place, a button or label
    // (outside a scroll area) that reaches past its window's client. The main
    // window's own content has tests of its own.
    std::string ContentProblems() const
    {
        const std::vector<TBlock> blocks = Blocks(FGeometry);
        if (blocks.empty())
            return "no block; ";
        const std::map<std::string, TItem>& items = blocks.back().items;
        std::string problems;
        for (const auto& [name, item] : items) {
            if (item.window.empty() || item.window == "prog" || name == item.window)
                continue;
            const auto window = items.find(item.window);
            if (window == items.end())
                continue;
            if (item.label && (item.needW > item.w || item.needH > item.h))
                problems += "'" + item.window + "' " + name + " \"" + item.text.substr(0, 40) + "\" needs " +
                    std::to_string(item.needW) + "x" + std::to_string(item.needH) + ", has " + std::to_string(item.w) +
                    "x" + std::to_string(item.h) + "; ";
            const TItem& w = window->second;
            if ((item.label || item.button) && !item.scrolled &&
                (item.x < w.x || item.y < w.y || item.x + item.w > w.x + w.w || item.y + item.h > w.y + w.h))
                problems += "'" + item.window + "' " + name + " outside the client; ";
        }
        return problems;
    }

    // An item of a block where the server shows it now, in its pixels: the
    // window (AWindow, an item of the block) may have moved since the block
    // was written, when the window manager framed it.
    TItem OnServer(const std::map<std::string, TItem>& ABlock, const std::string& AWindow, const std::string& AItem)
    {
        const TItem window = ItemOf(ABlock, AWindow), item = ItemOf(ABlock, AItem);
        const std::string ids = FServer.Run("xdotool search --onlyvisible --name " +
                                            tktest::ShellQuote("^" + window.text + "$"));
        // Windows may share a title (a lock-wait window takes its main
        // window's): the one of the window's size is meant.
        std::vector<std::string> candidates;
        for (size_t start = 0; start < ids.size();) {
            const size_t end = std::min(ids.find('\n', start), ids.size());
            if (end > start)
                candidates.push_back(ids.substr(start, end - start));
            start = end + 1;
        }
        TServerWindow shown;
        int nearest = -1;
        for (const std::string& id : candidates) {
            const TServerWindow candidate = ServerWindow(id);
            const int off = std::abs(candidate.w - FScale * window.w) + std::abs(candidate.h - FScale * window.h);
            if (nearest < 0 || off < nearest) {
                shown = candidate;
                nearest = off;
            }
        }
        TItem placed = item;
        placed.x = shown.x + FScale * (item.x - window.x);
        placed.y = shown.y + FScale * (item.y - window.y);
        placed.w = FScale * item.w;
        placed.h = FScale * item.h;
        return placed;
    }
    void ClickOnServer(const TItem& AItem) { ClickAt(AItem.cx(), AItem.cy()); }

    // The latest block that holds the main window.
    std::map<std::string, TItem> MainBlock() const
    {
        const std::vector<TBlock> blocks = Blocks(FGeometry);
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
            if (b->items.count("prog") && b->items.count("m_file_item"))
                return b->items;
        return {};
    }

    // The main window's block as it lies now: a scaled-up start maximises the
    // window after it showed, which lays its content out anew (in a long
    // language its controls move); a menu shown and closed writes a block.
    std::map<std::string, TItem> CurrentMainBlock()
    {
        const size_t before = BlockCount();
        ClickOnServer(OnServer(MainBlock(), "prog", "m_info"));
        EXPECT_TRUE(WaitForBlockWith("m_info0", before)) << "the menu m_info did not open";
        const size_t shown = ServerWindows().size();
        Key("Escape");
        EXPECT_TRUE(WaitFor([&] { return ServerWindows().size() < shown || shown <= 1; }, 10s))
            << "the menu m_info did not close";
        return MainBlock();
    }

    // Opens a menu of the main window's bar and clicks its item (menus are
    // not framed: their block places them); the number of blocks before the
    // click on the item.
    size_t ChooseScaled(const std::string& AMenu, const std::string& AItem)
    {
        size_t before = BlockCount();
        ClickOnServer(OnServer(MainBlock(), "prog", AMenu));
        const auto menu = WaitForBlockWith(AItem, before);
        EXPECT_TRUE(menu) << "the menu " << AMenu << " did not open";
        before = BlockCount();
        if (menu) {
            const TItem item = ItemOf(*menu, AItem);
            ClickAt(FScale * item.cx(), FScale * item.cy());
        }
        return before;
    }

    // Closes the topmost dialog with AKey and waits until AWindows windows show.
    void CloseWith(const std::string& AKey, size_t AWindows)
    {
        Key(AKey);
        EXPECT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == AWindows; }, 15s))
            << AKey << " left a window open: " << ::testing::PrintToString(WindowManagerTitles());
    }

    // Opens a settings page through the Settings menu: the block it showed.
    std::map<std::string, TItem> OpenSettingsPage(const std::string& AMenuItem, const std::string& APage)
    {
        const size_t before = ChooseScaled("m_settings_item", AMenuItem);
        const auto page = WaitForBlockWith(APage, before);
        EXPECT_TRUE(page) << APage << " did not show";
        return page.value_or(std::map<std::string, TItem>{});
    }

    pid_t FWindowManager = -1;
};

// The main window with its longest values (nine decimals, the XYZ list), the
// splash screen, every settings page and the dialogs of the system
// integration page, every info page, the colour dialog.
TEST_P(EndToEndScreenFit, EveryWindowLiesWithinTheScreen)
{
    WriteStartSettings("[general]\r\ndecimalplaces=9\r\ncolorlist_format=XYZ\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ExpectRow("main window", 1);
    for (const TBlock& block : Blocks(FGeometry))
        if (block.shown == "SplashScreen") {
            const TItem splash = ItemOf(block.items, "SplashScreen");
            EXPECT_TRUE(splash.x >= 0 && splash.y >= 0 && splash.x + splash.w <= GetParam().width / FScale &&
                        splash.y + splash.h <= GetParam().height / FScale)
                << "the splash screen at " << splash.x << "," << splash.y << " " << splash.w << "x" << splash.h;
        }

    const std::pair<const char*, const char*> pages[] = {{"m_settings_tab0", "tab0"},
                                                         {"m_settings_tab1", "tab1"},
                                                         {"m_settings_language", "tab_lang"},
                                                         {"m_settings_save", "tab_save"},
                                                         {"m_settings_systemintegeration", "tab_systemintegration"}};
    for (const auto& [menuItem, page] : pages) {
        const auto settings = OpenSettingsPage(menuItem, page);
        if (settings.empty())
            continue;
        ExpectRow(std::string("settings window, page ") + page, 2);
        if (std::string(page) == "tab_systemintegration") {
            for (const char* button : {"bt_autostart", "bt_fileassociations"}) {
                ClickOnServer(OnServer(settings, "SettingsWindow", button));
                ExpectRow(std::string("dialog of ") + button, 3, TOver::Main);
                CloseWith("Escape", 2);
            }
        }
        CloseWith("Escape", 1);
    }

    for (const char* item : {"m_info0", "m_info1", "m_info2", "m_info3", "m_info4", "m_info5"}) {
        const size_t before = ChooseScaled("m_info", item);
        EXPECT_TRUE(WaitForBlockWith("InfoDialog", before)) << "the info dialog did not show";
        ExpectRow(std::string("info dialog, ") + item, 2, TOver::Screen);
        CloseWith("Escape", 1);
    }

    ClickOnServer(OnServer(MainBlock(), "prog", "ColorDialogShow"));
    ExpectRow("colour dialog", 2, TOver::Main, true);
    CloseWith("Escape", 1);
}

// The file dialogs of the File menu and of the settings' Save page, the
// questions and messages they lead to, the profile dialogs, and the message
// of an Online item whose opener failed.
TEST_P(EndToEndScreenFit, FileAndSettingsDialogsLieWithinTheScreen)
{
    const fs::path bin = FTemp.path() / "bin";
    fs::create_directories(bin);
    tktest::WriteFileBytes((bin / "xdg-open").string(), "#!/bin/sh\nexit 3\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(StartProgram({"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")}));

    size_t before = ChooseScaled("m_file_item", "m_colload");
    EXPECT_TRUE(WaitForBlockWith("od", before)) << "no open dialog";
    ExpectRow("Load Color List (file dialog)", 2, TOver::Main);
    CloseWith("Escape", 1);

    before = ChooseScaled("m_file_item", "m_colsave");
    EXPECT_TRUE(WaitForBlockWith("sd", before)) << "no save dialog";
    ExpectRow("Save Color List (file dialog)", 2, TOver::Main);
    CloseWith("Escape", 1);

    // The Save page's buttons, each opening a dialog; a second window may
    // follow (a message after saving).
    struct TButton {
        const char* name;
        const char* row;
        const char* answer; // typed into the dialog, then Return; nothing: Escape
        const char* followRow;
        TOver over = TOver::None, followOver = TOver::None;
    };
    // The file dialogs belong to the settings window; the input dialogs are
    // centred on the main window; the messages after saving belong to the
    // settings window.
    const TButton buttons[] = {
        {"bt_save_save_file", "Save as File (file dialog)", nullptr, nullptr, TOver::Settings},
        {"bt_save_load_file", "Load File (file dialog)", nullptr, nullptr, TOver::Settings},
        {"bt_save_save_profile", "Save as Profile (profile name)", "my profile", "message: profile saved", TOver::Main,
         TOver::Settings},
        {"bt_save_save_profile", "Save as Profile (profile name)", "a/b", "message: profile name refused", TOver::Main,
         TOver::Settings},
        {"bt_save_load_profile", "Load Profile (profile list)", nullptr, nullptr, TOver::Main},
        {"bt_save_save_start", nullptr, "", "message: settings saved", TOver::None, TOver::Settings},
    };
    for (const TButton& button : buttons) {
        SCOPED_TRACE(button.name);
        const auto page = OpenSettingsPage("m_settings_save", "tab_save");
        if (page.empty())
            continue;
        before = BlockCount();
        ClickOnServer(OnServer(page, "SettingsWindow", button.name));
        if (button.row) {
            ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 3; }, 20s))
                << button.name << " opened nothing";
            ExpectRow(button.row, 3, button.over);
            if (button.answer) {
                Type(button.answer);
                Key("Return");
            } else {
                CloseWith("Escape", 2);
            }
        }
        if (button.followRow) {
            ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 3; }, 20s))
                << button.name << " said nothing";
            ExpectRow(button.followRow, 3, button.followOver);
            CloseWith("Return", 2);
        }
        CloseWith("Escape", 1);
    }

    before = ChooseScaled("m_online_item", "m_onl1");
    EXPECT_TRUE(WaitForBlockWith("bt_ok", before)) << "the failed opener was not said";
    ExpectRow("message: the page could not be opened", 2, TOver::Screen);
    CloseWith("Return", 1);
}

// The messages of a start and an exit: a colors.txt refused at start; colours
// kept by an earlier run taken back at start; colours that could not be saved
// at exit, kept beside.
TEST_P(EndToEndScreenFit, StartAndExitMessagesLieWithinTheScreen)
{
    WriteStartSettings(kSaveColorsOnExit);
    const uintmax_t size = 16 * 1024 * 1024 + 1;
    tktest::WriteFileBytes(ColorsPath(), "#ABCDEF\r\n");
    fs::resize_file(ColorsPath(), size);
    ASSERT_NO_FATAL_FAILURE(StartProgram({}, 2));
    EXPECT_TRUE(WaitForBlockWith("bt_ok", 0)) << "no message about the refused color list";
    ExpectRow("message at start: colors.txt refused", 2, TOver::Screen);
    CloseWith("Return", 1);
    StopChild(FProgram);

    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n#000000\r\n");
    tktest::WriteFileBytes((UserFolder() / "colors-unsaved.txt").string(), "#123456\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram({}, 2));
    EXPECT_TRUE(WaitForBlockWith("bt_ok", 0)) << "no message about the colours taken back";
    ExpectRow("message at start: kept colours taken back", 2, TOver::Screen);
    CloseWith("Return", 1);

    fs::remove(ColorsPath());
    fs::create_directory(ColorsPath());
    FocusMainWindow();
    Key("ctrl+r");
    const size_t before = BlockCount();
    Key("Escape");
    EXPECT_TRUE(WaitForBlockWith("bt_ok", before)) << "closing said nothing";
    ExpectRow("message at exit: colours kept beside", 2, TOver::Screen);
    Key("Return");
    int status = -1;
    EXPECT_TRUE(WaitForExit(FProgram, 15s, &status)) << "the program did not end";
    FProgram = -1;
}

// A full settings folder at exit: the question (Save As, Close without them,
// Cancel), the save dialog its Save As opens, and the message that the
// settings were not saved. Needs a tmpfs mounted over the settings folder.
TEST_P(EndToEndScreenFit, ExitQuestionOnAFullFolderLiesWithinTheScreen)
{
    if (const std::string why = MountSmallTmpfsOver(UserFolder().string()); !why.empty())
        GTEST_SKIP() << why;
    WriteStartSettings(kSaveColorsOnExit);
    tktest::WriteFileBytes(ColorsPath(), "#FFFFFF\r\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // A colour to keep: Ctrl+R adds a random one.
    FocusMainWindow();
    Key("ctrl+r");
    tktest::RunCommand("dd if=/dev/zero of=" + tktest::ShellQuote((UserFolder() / "filler").string()) +
                       " bs=4k 2>/dev/null");
    size_t before = BlockCount();
    FocusMainWindow();
    Key("Escape");
    ASSERT_TRUE(WaitForBlockWith("bt_third", before)) << "closing asked nothing";
    ExpectRow("question at exit: Save As / Close without them / Cancel", 2, TOver::Main);
    before = BlockCount();
    Key("Return"); // Save As
    ASSERT_TRUE(WaitForBlockWith("sd", before)) << "Save As showed no save dialog";
    ExpectRow("save dialog of the question at exit", 2, TOver::Main);
    before = BlockCount();
    Key("Escape");
    const auto again = WaitForBlockWith("bt_third", before);
    ASSERT_TRUE(again) << "the question did not come back";
    // Close without them: the window goes, and the settings save that
    // follows fails on the full folder and says so. (Cancel keeps the window
    // and saves nothing.)
    before = BlockCount();
    ClickOnServer(OnServer(*again, ItemOf(*again, "bt_no").window, "bt_no"));
    ASSERT_TRUE(WaitForBlockWith("bt_ok", before)) << "the settings file's failure was not said";
    ExpectRow("message at exit: settings not saved", 1, TOver::Screen);
    Key("Return");
    int status = -1;
    EXPECT_TRUE(WaitForExit(FProgram, 15s, &status)) << "the program did not end";
    FProgram = -1;
}

// Qt's colour dialog, scaled up, in the languages whose labels are among
// the longest: its layout stays whole (every label shows its whole text),
// larger than the screen where it must be, its title bar on the screen.
TEST_P(EndToEndScreenFit, ColourDialogKeepsItsLayoutWholeInLongLanguages)
{
    if (FScale == 1)
        GTEST_SKIP() << "the colour dialog fits the screen at scale 1";
    for (const char* locale : {"de_DE.UTF-8", "zh_CN.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NO_FATAL_FAILURE(StartProgram({std::string("LANG=") + locale, std::string("LC_ALL=") + locale}));
        ClickOnServer(OnServer(CurrentMainBlock(), "prog", "ColorDialogShow"));
        ExpectRow(std::string("colour dialog, ") + locale, 2, TOver::Main, true);
        CloseWith("Escape", 1);
        StopChild(FProgram);
    }
}

// The main window in the screen's top left corner and on its right half:
// the dialogs that belong to it (an input dialog, a question) open over it,
// as far as the screen lets them (where it starts centred, over it and over
// the screen are one place). Scaled up, the window fills the screen: one
// place and one dialog say enough there.
TEST_P(EndToEndScreenFit, DialogsOverAMainWindowInACornerOrAtTheRightHalf)
{
    const int width = GetParam().width / FScale;
    std::vector<std::pair<const char*, std::string>> places = {{"corner", "[windowsize]\r\ntop=0\r\nleft=0\r\n"}};
    std::vector<std::pair<const char*, const char*>> buttons = {{"bt_save_save_profile", "Save as Profile"}};
    if (FScale == 1) {
        places.push_back({"right half", "[windowsize]\r\ntop=0\r\nleft=" + std::to_string(width * 2 / 3) + "\r\n"});
        buttons.push_back({"bt_save_delete", "Delete"});
    }
    for (const auto& [place, settings] : places) {
        SCOPED_TRACE(place);
        WriteStartSettings(settings);
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ExpectRow(std::string("main window, ") + place, 1);
        for (const auto& [button, row] : buttons) {
            const auto page = OpenSettingsPage("m_settings_save", "tab_save");
            ASSERT_FALSE(page.empty());
            ClickOnServer(OnServer(page, "SettingsWindow", button));
            ASSERT_TRUE(WaitFor([&] { return WindowManagerTitles().size() == 3; }, 20s)) << button << " opened nothing";
            ExpectRow(std::string(row) + ", main window at the " + place, 3, TOver::Main);
            CloseWith("Escape", 2);
            CloseWith("Escape", 1);
        }
        StopChild(FProgram);
    }
}

// Two pickers, the first stuck in its save: the second's lock-wait window,
// and the message after "Stop waiting".
TEST_P(EndToEndScreenFit, LockWaitWindowLiesWithinTheScreen)
{
    WriteStartSettings(kSaveColorsOnExit);
    TPicker& stuck = StartPicker(600000);
    TPicker& waiting = StartPicker();
    for (TPicker* picker : {&stuck, &waiting}) {
        const std::string id = MainWindowOf(*picker);
        ASSERT_FALSE(id.empty());
        Xdotool("windowfocus --sync " + id);
        Key("ctrl+r");
    }
    ASSERT_NO_FATAL_FAILURE(PressEscapeIn(stuck));
    const std::string lock = (UserFolder() / ".colors.txt.lock").string();
    ASSERT_TRUE(
        WaitFor([&] { return tktest::ReadFileBytes(lock) == "tinkola " + std::to_string(stuck.pid) + "\n"; }, 20s))
        << "the first picker did not take the lock";
    size_t before = Blocks(waiting.geometry).size();
    ASSERT_NO_FATAL_FAILURE(PressEscapeIn(waiting));
    FGeometry = waiting.geometry;
    const auto wait = WaitForBlockWith("bt_stopwaiting", before);
    ASSERT_TRUE(wait) << "the waiting picker showed nothing";
    ExpectRow("lock-wait window", 3);
    before = BlockCount();
    ClickOnServer(OnServer(*wait, "LockWait", "bt_stopwaiting"));
    ASSERT_TRUE(MessageOf(waiting, before)) << "stopping the wait said nothing";
    ExpectRow("message: colours kept beside after the wait", 3, TOver::Screen);
    Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectEnds(waiting));
}

// A dialog dragged partly off the screen in its first seconds stays where
// the user put it: the fit acts when the window shows and once the window
// manager framed it, never on the user's moves. One screen says it.
TEST_P(EndToEndScreenFit, WindowMovedPartlyOffTheScreenStaysThere)
{
    if (FScale != 1 || GetParam().width != 1280)
        GTEST_SKIP() << "one screen says it";
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const size_t before = ChooseScaled("m_info", "m_info0");
    const auto dialog = WaitForBlockWith("InfoDialog", before);
    ASSERT_TRUE(dialog) << "the info dialog did not show";
    const std::string title = ItemOf(*dialog, "InfoDialog").text;
    std::string id;
    ASSERT_TRUE(WaitFor([&] {
        id = FServer.Run("xdotool search --onlyvisible --name " + tktest::ShellQuote("^" + title + "$"));
        id = id.substr(0, id.find('\n'));
        return !id.empty() && ServerWindow(id).top > 0;
    })) << "the info dialog was not framed";
    // Its left third past the screen's left edge, as a drag by the title
    // bar leaves it.
    const TServerWindow framed = ServerWindow(id);
    const int left = -framed.w / 3;
    Xdotool("windowmove " + id + " " + std::to_string(left) + " " + std::to_string(framed.y));
    // The fit polled every 50 ms for the window's first seconds: a jump back
    // came well within a second.
    EXPECT_FALSE(WaitFor([&] { return ServerWindow(id).x >= 0; }, 1500ms))
        << "moved to " << left << "," << framed.y << ", the dialog lies at " << ServerWindow(id).x << ","
        << ServerWindow(id).y;
    CloseWith("Escape", 1);
}

// Each screen at both scales; the fonts alternate, so each font meets each
// screen and each scale once.
INSTANTIATE_TEST_SUITE_P(
    Screens, EndToEndScreenFit,
    testing::Values(TScreenFitCase{1280, 1024, 1, "DejaVu Sans"}, TScreenFitCase{1280, 1024, 2, "Noto Sans"},
                    TScreenFitCase{1024, 768, 1, "Noto Sans"}, TScreenFitCase{1024, 768, 2, "DejaVu Sans"}),
    [](const testing::TestParamInfo<TScreenFitCase>& AInfo) { return ScreenFitColumn(AInfo.param); });

#endif // TK_TINKOLA_PATH

// Without an X display the program says so and ends with code 1.
TEST(EndToEndNoDisplay, ProgramNeedsX11)
{
#if defined(TK_TINKOLA_PATH)
    tktest::TempDir home;
    int code = -1;
    const std::string message =
        tktest::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + tktest::ShellQuote(home.str()) + " " +
                               tktest::ShellQuote(TK_TINKOLA_PATH) + " 2>&1",
                           &code);
    EXPECT_EQ(code, 1) << message;
    EXPECT_NE(message.find("X11"), std::string::npos) << message;
#else
    FAIL() << "the program was not built with the tests";
#endif
}

} // namespace
