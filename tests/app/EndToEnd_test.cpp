// The picker end to end: a real X server (Xvfb), the real program, driven by
// xdotool, with the clipboard read by xclip and the root window painted and
// read back by ImageMagick's display and import. A missing tool fails the
// test: these runs are part of every test run.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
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
            const std::string& AOutput = {}, int AKeepFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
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
    (void)AKeepFd;
    std::vector<char*> argv;
    for (const std::string& a : AArgs)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// An Xvfb server of our own at 1280x1024x24; it tells its display number
// through -displayfd once it accepts clients.
class TXServer {
public:
    ~TXServer() { StopChild(FPid); }

    std::string Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return "pipe failed";
        const std::string fd = std::to_string(fds[1]);
        FPid = Spawn({"Xvfb", "-displayfd", fd, "-screen", "0",
                      std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
                      "tcp", "-noreset"},
                     {}, (fs::current_path() / "EndToEnd_xvfb.log").string(), fds[1]);
        close(fds[1]);
        if (FPid < 0) {
            close(fds[0]);
            return "Xvfb could not be started";
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            if (poll(&p, 1, 200) > 0) {
                char buffer[32];
                const ssize_t n = read(fds[0], buffer, sizeof buffer);
                if (n <= 0)
                    break;
                number.append(buffer, static_cast<size_t>(n));
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
            number.pop_back();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return "Xvfb did not report a display (see EndToEnd_xvfb.log)";
        FDisplay = ":" + number;
        return {};
    }

    const std::string& Display() const { return FDisplay; }

    // Runs a tool on this display; its standard output, exit code in ACode.
    std::string Run(const std::string& ACommand, int* ACode = nullptr) const
    {
        return tktest::RunCommand("DISPLAY=" + FDisplay + " " + ACommand + " 2>>EndToEnd_tools.log", ACode);
    }

private:
    pid_t FPid = -1;
    std::string FDisplay;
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
        for (const char* tool : {"Xvfb", "xdotool", "xclip", "display", "import"})
            ASSERT_TRUE(tktest::HaveTool(tool)) << tool << " is missing: run scripts/install-deps.sh";
        const std::string error = FServer.Start();
        ASSERT_TRUE(error.empty()) << error;
    }

    void TearDown() override
    {
        if (HasFailure())
            SaveScreenshot();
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
        for (int i = 0; i < 100 && RootPixel(probe.x, probe.y) != HexOf(probe.rgb); ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_EQ(RootPixel(probe.x, probe.y), HexOf(probe.rgb)) << "display -window root did not paint the root";
    }

    // The root window's pixel as "#RRGGBB", read back by import. Its text
    // form gives "# ImageMagick pixel enumeration: 1,1,<max>,srgb" and then
    // "0,0: (r,g,b) ..." on the scale of <max> (65535 with a 16-bit build).
    std::string RootPixel(int AX, int AY) const
    {
        const std::string text = FServer.Run("import -window root -crop 1x1+" + std::to_string(AX) + "+" +
                                             std::to_string(AY) + " txt:-");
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
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// The named items of the latest block written after a show of AShown.
std::map<std::string, TItem> LatestBlock(const std::string& AFile, const std::string& AShown)
{
    std::map<std::string, TItem> items, current;
    std::istringstream in(tktest::ReadFileBytes(AFile));
    std::string line;
    bool wanted = false;
    while (std::getline(in, line)) {
        if (line.rfind("show\t", 0) == 0) {
            wanted = line.substr(5) == AShown;
            current.clear();
        } else if (line == "end") {
            if (wanted)
                items = current;
        } else {
            std::istringstream fields(line);
            std::string name, x, y, w, h, text;
            std::getline(fields, name, '\t');
            std::getline(fields, x, '\t');
            std::getline(fields, y, '\t');
            std::getline(fields, w, '\t');
            std::getline(fields, h, '\t');
            std::getline(fields, text);
            current[name] = TItem{std::atoi(x.c_str()), std::atoi(y.c_str()), std::atoi(w.c_str()),
                                  std::atoi(h.c_str()), text};
        }
    }
    return items;
}

class EndToEndProgram : public EndToEnd {
protected:
    void TearDown() override
    {
        EndToEnd::TearDown();
        StopChild(FProgram);
    }

    // Starts the program with HOME and every XDG folder in a fresh tree and
    // waits until its main window was shown.
    void StartProgram()
    {
        const fs::path home = FTemp.path() / "home";
        fs::create_directories(home / ".config");
        FGeometry = (FTemp.path() / "geometry.txt").string();
        FProgram = Spawn({TK_TINKOLA_PATH},
                         {"DISPLAY=" + FServer.Display(), "HOME=" + home.string(),
                          "XDG_CONFIG_HOME=" + (home / ".config").string(),
                          "XDG_DATA_HOME=" + (home / ".local/share").string(),
                          "XDG_CACHE_HOME=" + (home / ".cache").string(),
                          "XDG_STATE_HOME=" + (home / ".local/state").string(), "QT_QPA_PLATFORM=xcb",
                          "QT_SCALE_FACTOR=1", std::string("TINKOLA_TEST_GEOMETRY=") + FGeometry},
                         (fs::current_path() / "EndToEnd_tinkola.log").string());
        ASSERT_GT(FProgram, 0);
        for (int i = 0; i < 200 && LatestBlock(FGeometry, "prog").count("bt_tinkola") == 0; ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_EQ(LatestBlock(FGeometry, "prog").count("bt_tinkola"), 1u) << "the main window did not show";
    }

    void Xdotool(const std::string& AArgs)
    {
        int code = -1;
        FServer.Run("xdotool " + AArgs, &code);
        EXPECT_EQ(code, 0) << "xdotool " << AArgs;
        std::this_thread::sleep_for(150ms);
    }

    // The HEX field as the window shows it, read from the block written when
    // the colour list's pop-up menu opens.
    std::string ShownHex()
    {
        const TItem list = LatestBlock(FGeometry, "prog").at("ColorList");
        Xdotool("mousemove " + std::to_string(list.cx()) + " " + std::to_string(list.cy()) + " click 3");
        std::string hex;
        for (int i = 0; i < 100 && hex.empty(); ++i) {
            const auto block = LatestBlock(FGeometry, "pm_colorlist");
            if (block.count("e_hex"))
                hex = block.at("e_hex").text;
            else
                std::this_thread::sleep_for(50ms);
        }
        Xdotool("key Escape");
        return hex;
    }

    pid_t FProgram = -1;
    std::string FGeometry;
};

TEST_F(EndToEndProgram, EyedropperPicksTheOnePixelStripe)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // Painted after the start: the root keeps its picture only while a client
    // is connected.
    ASSERT_NO_FATAL_FAILURE(PaintRoot(kFirstBackground, kFirstPatches));
    const TItem button = LatestBlock(FGeometry, "prog").at("bt_tinkola");
    // Press the eyedropper, move over the patches, release on the stripe; in
    // click-move-click mode the overlay opened at the press and the click
    // that follows on the stripe takes the colour, in click-hold-release mode
    // that click lands on the bare root and changes nothing.
    Xdotool("mousemove " + std::to_string(button.cx()) + " " + std::to_string(button.cy()) + " mousedown 1");
    Xdotool("mousemove 80 100");
    Xdotool("mousemove 80 260");
    Xdotool("mousemove 249 500");
    Xdotool("mousemove 250 500");
    Xdotool("mouseup 1");
    Xdotool("click 1");
    EXPECT_EQ(ShownHex(), "#123456");
}

#endif // TK_TINKOLA_PATH

} // namespace
