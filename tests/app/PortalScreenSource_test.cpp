// The screen through the desktop's screenshot portal: requests against a fake
// portal on a private session bus, the screenshot's file and colour checks,
// and the fit of a desktop picture to one monitor.

#include "PortalBus.h"
#include "PortalScreenSource.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | g << 8 | b << 16); }

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// Spins the event loop until ADone holds or ADeadline passes.
template <typename F> bool ProcessUntil(F&& ADone, std::chrono::milliseconds ADeadline = 10s)
{
    const auto until = std::chrono::steady_clock::now() + ADeadline;
    while (!ADone()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

TEST(PortalRequestNames, PathsAndTokensFollowThePortalRules)
{
    struct Case {
        const char* unique;
        const char* token;
        const char* path;
    } cases[] = {
        {":1.42", "tinkola1_ab", "/org/freedesktop/portal/desktop/request/1_42/tinkola1_ab"},
        {":1.7", "t", "/org/freedesktop/portal/desktop/request/1_7/t"},
        {":12.345.6", "x_y", "/org/freedesktop/portal/desktop/request/12_345_6/x_y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPortalRequest::RequestPath(c.unique, c.token), QLatin1String(c.path)) << c.unique;

    // A token is one element of an object path, and no two requests share one.
    std::set<QString> tokens;
    const QRegularExpression element(QStringLiteral("^[A-Za-z0-9_]+$"));
    for (int i = 0; i < 100; ++i) {
        const QString token = TPortalRequest::NewToken();
        EXPECT_TRUE(element.match(token).hasMatch()) << token.toStdString();
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 100u);
}

TEST(PortalSession, WaylandIsTheDisplayOrTheSessionType)
{
    struct Case {
        const char* display; // null: unset
        const char* type;
        bool wayland;
    } cases[] = {
        {nullptr, nullptr, false},  {"wayland-0", nullptr, true}, {"", nullptr, false},
        {nullptr, "wayland", true}, {nullptr, "x11", false},      {"", "tty", false},
    };
    auto set = [](const char* AName, const char* AValue) {
        if (AValue)
            setenv(AName, AValue, 1);
        else
            unsetenv(AName);
    };
    for (const Case& c : cases) {
        set("WAYLAND_DISPLAY", c.display);
        set("XDG_SESSION_TYPE", c.type);
        EXPECT_EQ(IsWaylandSession(), c.wayland)
            << (c.display ? c.display : "(unset)") << " / " << (c.type ? c.type : "(unset)");
    }
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
}

// One private bus for the whole run, started before anything in this process
// talks to the session bus: Qt connects once and keeps that connection.
class TPrivateBusEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        Folder = std::make_unique<tktest::TempDir>();
        Error = Bus.Start(Folder->path() / "bus");
        if (Error.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address().c_str(), 1);
    }
    void TearDown() override
    {
        Bus.Stop();
        Folder.reset();
    }

    static inline std::unique_ptr<tktest::TempDir> Folder;
    static inline tktest::TPrivateSessionBus Bus;
    static inline std::string Error;
};

testing::Environment* const gBusEnvironment = testing::AddGlobalTestEnvironment(new TPrivateBusEnvironment);

class PortalTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TPrivateBusEnvironment::Error.empty()) << TPrivateBusEnvironment::Error;
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test's session bus is not the private one";
    }

    void StartPortal(tktest::TFakePortalOptions AOptions)
    {
        const std::string error =
            Portal.Start(TPrivateBusEnvironment::Bus, (FTemp.path() / "portal.log").string(), AOptions);
        ASSERT_TRUE(error.empty()) << error;
    }

    // The desktop as a picture the size of the virtual desktop times AScale:
    // grey with a green patch at (100, 60) and a magenta one at (400, 300),
    // each 40 x 30 logical pixels.
    std::string DesktopPng(int AScale)
    {
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        QImage picture(desktop.size() * AScale, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        QPainter p(&picture);
        p.fillRect(QRect(100 * AScale, 60 * AScale, 40 * AScale, 30 * AScale), QColor(10, 200, 30));
        p.fillRect(QRect(400 * AScale, 300 * AScale, 40 * AScale, 30 * AScale), QColor(220, 0, 210));
        p.end();
        const std::string file = (FTemp.path() / ("desktop" + std::to_string(AScale) + ".png")).string();
        EXPECT_TRUE(picture.save(Q(file), "PNG"));
        return file;
    }

    tktest::TempDir FTemp;
    tktest::TFakePortal Portal;
};

// One request against the fake portal, run to its answer.
struct TRequestRun {
    TPortalAnswer Answer;
    int Answers = 0;
    QString Token;
    QString HandlePath;
};

TRequestRun RunRequest(const QString& AMethod, std::chrono::milliseconds ATimeLimit = 5s)
{
    TRequestRun run;
    TPortalRequest request(AMethod, {}, ATimeLimit);
    request.OnAnswer = [&run](const TPortalAnswer& AAnswer) {
        run.Answer = AAnswer;
        ++run.Answers;
    };
    request.Start();
    run.Token = request.Token();
    ProcessUntil([&] { return run.Answers > 0; }, ATimeLimit + 5s);
    run.HandlePath = request.HandlePath();
    // A second answer would be a fault: give it the chance to come.
    QTest::qWait(150);
    return run;
}

struct TRequestCase {
    const char* name;
    const char* answer;
    const char* quirk;
    TPortalAnswer::TOutcome outcome;
    // The colour of the answer when it was answered.
    TColor color;
};

void PrintTo(const TRequestCase& ACase, std::ostream* AOut) { *AOut << ACase.name; }

class PortalRequestCases : public PortalTest, public testing::WithParamInterface<TRequestCase> { };

// Whatever the portal does, the request answers once: the Response's code, or
// a failure; a signal from another path or another sender is not the answer.
TEST_P(PortalRequestCases, AnswersOnceWithTheResponsesOutcome)
{
    const TRequestCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartPortal({.Color = "0.2,0.4,0.6", .Answer = c.answer, .Quirk = c.quirk}));
    const TRequestRun run = RunRequest(QStringLiteral("PickColor"));
    ASSERT_EQ(run.Answers, 1);
    EXPECT_EQ(run.Answer.Outcome, c.outcome) << run.Answer.Why.toStdString();
    if (c.outcome == TPortalAnswer::TOutcome::Answered) {
        EXPECT_EQ(TPortalScreenSource::ColorOfResults(run.Answer.Results), c.color);
    }
    if (c.outcome == TPortalAnswer::TOutcome::Failed) {
        EXPECT_FALSE(run.Answer.Why.isEmpty());
    }

    // The call carried the request's token, and the Response was taken from
    // the path the rules give (or the one an older portal named).
    const std::vector<std::string> calls = Portal.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1], "PickColor  " + run.Token.toStdString());
    const QString standard = TPortalRequest::RequestPath(QDBusConnection::sessionBus().baseService(), run.Token);
    if (std::string(c.quirk) == "legacy")
        EXPECT_TRUE(run.HandlePath.startsWith(QLatin1String("/org/freedesktop/portal/desktop/request/legacy/")))
            << run.HandlePath.toStdString();
    else
        EXPECT_EQ(run.HandlePath, standard);
}

const TRequestCase kRequestCases[] = {
    {"answered", "ok", "", TPortalAnswer::TOutcome::Answered, Rgb(51, 102, 153)},
    {"cancelled", "cancel", "", TPortalAnswer::TOutcome::Cancelled, 0},
    {"refused", "refuse", "", TPortalAnswer::TOutcome::Failed, 0},
    {"call fails", "error", "", TPortalAnswer::TOutcome::Failed, 0},
    {"response before the reply", "ok", "early", TPortalAnswer::TOutcome::Answered, Rgb(51, 102, 153)},
    {"portal chooses the path", "ok", "legacy", TPortalAnswer::TOutcome::Answered, Rgb(51, 102, 153)},
    {"another request's response first", "ok", "decoy", TPortalAnswer::TOutcome::Answered, Rgb(51, 102, 153)},
    {"forged sender first", "ok", "foreign", TPortalAnswer::TOutcome::Answered, Rgb(51, 102, 153)},
};

INSTANTIATE_TEST_SUITE_P(Portal, PortalRequestCases, testing::ValuesIn(kRequestCases),
                         [](const testing::TestParamInfo<TRequestCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(PortalTest, ASilentPortalFailsAtTheTimeLimitAndTheRequestIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(StartPortal({.Answer = "silent"}));
    const auto start = std::chrono::steady_clock::now();
    const TRequestRun run = RunRequest(QStringLiteral("PickColor"), 400ms);
    ASSERT_EQ(run.Answers, 1);
    EXPECT_EQ(run.Answer.Outcome, TPortalAnswer::TOutcome::Failed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    EXPECT_TRUE(ProcessUntil(
        [&] {
            const std::vector<std::string> calls = Portal.Calls();
            return std::find(calls.begin(), calls.end(), "Close " + run.HandlePath.toStdString()) != calls.end();
        },
        5s))
        << "the request was not closed";
}

TEST_F(PortalTest, NoPortalOnTheBusFails)
{
    const TRequestRun run = RunRequest(QStringLiteral("Screenshot"));
    ASSERT_EQ(run.Answers, 1);
    EXPECT_EQ(run.Answer.Outcome, TPortalAnswer::TOutcome::Failed);
}

// The screenshot is asked without the desktop's dialog and cut to the
// monitor; a scaled desktop's picture is brought to logical pixels.
TEST_F(PortalTest, CaptureIsThePortalsScreenshotOfTheMonitor)
{
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ASSERT_NO_FATAL_FAILURE(StartPortal({.Png = DesktopPng(scale)}));
        TPortalScreenSource source(5s);
        int unavailable = 0;
        source.OnUnavailable = [&] { ++unavailable; };
        std::optional<QImage> capture;
        ASSERT_TRUE(source.CaptureScreenLater(monitor.center(), [&](QImage AImage) { capture = AImage; }));
        ASSERT_TRUE(ProcessUntil([&] { return capture.has_value(); }));
        ASSERT_FALSE(capture->isNull());
        EXPECT_EQ(capture->size(), monitor.size());
        EXPECT_EQ(capture->devicePixelRatio(), 1.0);
        EXPECT_EQ(capture->pixelColor(110, 70), QColor(10, 200, 30));
        EXPECT_EQ(capture->pixelColor(439, 329), QColor(220, 0, 210));
        EXPECT_EQ(capture->pixelColor(441, 331), QColor(90, 90, 90));
        const std::vector<std::string> calls = Portal.Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_TRUE(calls[1].starts_with("Screenshot ") && calls[1].ends_with(" interactive=0")) << calls[1];
        EXPECT_TRUE(source.Usable(TPortalScreenSource::kScreenshot));
        EXPECT_EQ(unavailable, 0);
        // The file was there before the request: it stays.
        EXPECT_TRUE(fs::exists(FTemp.path() / ("desktop" + std::to_string(scale) + ".png")));
        Portal.Stop();
    }
}

struct TColorCase {
    const char* sent;
    TColor expected;
};

TEST_F(PortalTest, PickedColourIsRoundedAndClampedToBytes)
{
    const TColorCase cases[] = {
        {"0.5,0,1", Rgb(128, 0, 255)},
        {"0.2,0.4,0.6", Rgb(51, 102, 153)},
        {"1.5,-0.25,0.999", Rgb(255, 0, 255)},
        {"0.00196,0.00197,0.998", Rgb(0, 1, 254)},
    };
    for (const TColorCase& c : cases) {
        SCOPED_TRACE(c.sent);
        ASSERT_NO_FATAL_FAILURE(StartPortal({.Color = c.sent}));
        TPortalScreenSource source(5s);
        std::optional<std::optional<TColor>> picked;
        ASSERT_TRUE(source.PickColorLater([&](std::optional<TColor> AColor) { picked = AColor; }));
        ASSERT_TRUE(ProcessUntil([&] { return picked.has_value(); }));
        EXPECT_EQ(*picked, c.expected);
        Portal.Stop();
    }
}

// A cancel is the user's answer: nothing picked, the portal stays in use.
TEST_F(PortalTest, ACancelPicksNothingAndKeepsThePortal)
{
    ASSERT_NO_FATAL_FAILURE(StartPortal({.Answer = "cancel"}));
    TPortalScreenSource source(5s);
    int unavailable = 0;
    source.OnUnavailable = [&] { ++unavailable; };
    std::optional<std::optional<TColor>> picked;
    ASSERT_TRUE(source.PickColorLater([&](std::optional<TColor> AColor) { picked = AColor; }));
    ASSERT_TRUE(ProcessUntil([&] { return picked.has_value(); }));
    EXPECT_FALSE(picked->has_value());
    QTest::qWait(50);
    EXPECT_EQ(unavailable, 0);
    EXPECT_TRUE(source.Usable(TPortalScreenSource::kPickColor));
    std::optional<QImage> capture;
    EXPECT_TRUE(source.CaptureScreenLater(QPoint(), [&](QImage AImage) { capture = AImage; }));
    ASSERT_TRUE(ProcessUntil([&] { return capture.has_value(); }));
}

// Refused, failed, silent or with a screenshot that is no local regular file
// (a FIFO is refused at once, not waited on): the caller gets nothing, the
// user one message, and from then on the X11 source answers the screenshot
// at once, while the desktop's colour picker is still asked.
TEST_F(PortalTest, AFailingScreenshotIsSaidOnceAndGivenUp)
{
    const std::string fifo = (FTemp.path() / "shot.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const tktest::TFakePortalOptions cases[] = {
        {.Answer = "refuse"},
        {.Answer = "error"},
        {.Answer = "silent"},
        {.Png = "/nonexistent/shot.png"},
        {.Png = DesktopPng(1), .Quirk = "remote-uri"},
        {.Png = fifo},
        {.Png = "/dev/zero"},
    };
    for (const tktest::TFakePortalOptions& c : cases) {
        SCOPED_TRACE(c.Answer + " " + c.Quirk + " " + c.Png);
        ASSERT_NO_FATAL_FAILURE(StartPortal(c));
        TPortalScreenSource source(500ms);
        int unavailable = 0;
        source.OnUnavailable = [&] { ++unavailable; };
        std::optional<QImage> capture;
        ASSERT_TRUE(source.CaptureScreenLater(QPoint(), [&](QImage AImage) { capture = AImage; }));
        ASSERT_TRUE(ProcessUntil([&] { return capture.has_value() && unavailable > 0; }));
        EXPECT_TRUE(capture->isNull());
        EXPECT_FALSE(source.Usable(TPortalScreenSource::kScreenshot));
        EXPECT_TRUE(source.Usable(TPortalScreenSource::kPickColor));
        EXPECT_FALSE(source.CaptureScreenLater(QPoint(), [](QImage) { ADD_FAILURE() << "called"; }));
        EXPECT_FALSE(source.CaptureScreen(QPoint()).isNull()) << "the X11 source's capture";
        EXPECT_TRUE(source.PickColorLater([](std::optional<TColor>) {}));
        QTest::qWait(100);
        EXPECT_EQ(unavailable, 1);
        const std::vector<std::string> calls = Portal.Calls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& ALine) { return ALine.starts_with("Screenshot "); }),
                  1)
            << "the portal was asked again";
        Portal.Stop();
    }
}

// Each method is given up on its own: a screenshot that cannot be read leaves
// the colour picker in use, a malformed colour leaves the screenshot.
TEST_F(PortalTest, OneFailedMethodLeavesTheOther)
{
    const std::string fifo = (FTemp.path() / "shot.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        ASSERT_NO_FATAL_FAILURE(StartPortal({.Png = fifo, .Color = "0.2,0.4,0.6"}));
        TPortalScreenSource source(5s);
        std::optional<QImage> capture;
        ASSERT_TRUE(source.CaptureScreenLater(QPoint(), [&](QImage AImage) { capture = AImage; }));
        ASSERT_TRUE(ProcessUntil([&] { return capture.has_value(); }));
        EXPECT_TRUE(capture->isNull());
        std::optional<std::optional<TColor>> picked;
        ASSERT_TRUE(source.PickColorLater([&](std::optional<TColor> AColor) { picked = AColor; }));
        ASSERT_TRUE(ProcessUntil([&] { return picked.has_value(); }));
        EXPECT_EQ(*picked, Rgb(51, 102, 153));
        EXPECT_TRUE(source.Usable(TPortalScreenSource::kPickColor));
        EXPECT_FALSE(source.Usable(TPortalScreenSource::kScreenshot));
        Portal.Stop();
    }
    {
        ASSERT_NO_FATAL_FAILURE(StartPortal({.Png = DesktopPng(1), .Color = "inf,0,0"}));
        TPortalScreenSource source(5s);
        std::optional<std::optional<TColor>> picked;
        ASSERT_TRUE(source.PickColorLater([&](std::optional<TColor> AColor) { picked = AColor; }));
        ASSERT_TRUE(ProcessUntil([&] { return picked.has_value(); }));
        EXPECT_FALSE(picked->has_value());
        EXPECT_FALSE(source.Usable(TPortalScreenSource::kPickColor));
        std::optional<QImage> capture;
        ASSERT_TRUE(source.CaptureScreenLater(QPoint(), [&](QImage AImage) { capture = AImage; }));
        ASSERT_TRUE(ProcessUntil([&] { return capture.has_value(); }));
        EXPECT_FALSE(capture->isNull());
        EXPECT_TRUE(source.Usable(TPortalScreenSource::kScreenshot));
        Portal.Stop();
    }
}

// The user may look for a colour as long as they like; a screenshot that
// takes as long is given up.
TEST_F(PortalTest, OnlyTheScreenshotHasATimeLimit)
{
    ASSERT_NO_FATAL_FAILURE(StartPortal({.Png = DesktopPng(1), .DelayMs = 1500, .Color = "0.2,0.4,0.6"}));
    TPortalScreenSource source(300ms);
    std::optional<std::optional<TColor>> picked;
    ASSERT_TRUE(source.PickColorLater([&](std::optional<TColor> AColor) { picked = AColor; }));
    ASSERT_TRUE(ProcessUntil([&] { return picked.has_value(); }));
    EXPECT_EQ(*picked, Rgb(51, 102, 153));
    EXPECT_TRUE(source.Usable(TPortalScreenSource::kPickColor));
    std::optional<QImage> capture;
    ASSERT_TRUE(source.CaptureScreenLater(QPoint(), [&](QImage AImage) { capture = AImage; }));
    ASSERT_TRUE(ProcessUntil([&] { return capture.has_value(); }));
    EXPECT_TRUE(capture->isNull());
    EXPECT_FALSE(source.Usable(TPortalScreenSource::kScreenshot));
}

std::vector<std::string> FolderNames(const fs::path& AFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(AFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The desktop saves each screenshot as a new file in the Pictures folder: the
// one made for the pick goes once it is read; a file that was there before
// the request stays, also when the portal answers with it.
TEST_F(PortalTest, TheScreenshotMadeForThePickIsRemovedOlderFilesStay)
{
    const fs::path pictures = FTemp.path() / "Pictures";
    fs::create_directories(pictures);
    const std::string shot = DesktopPng(1);
    fs::copy_file(shot, pictures / "Screenshot.png");
    const std::string older = tktest::ReadFileBytes((pictures / "Screenshot.png").string());
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    auto capture = [&](TPortalScreenSource& ASource) {
        std::optional<QImage> picture;
        EXPECT_TRUE(ASource.CaptureScreenLater(monitor.center(), [&](QImage AImage) { picture = AImage; }));
        EXPECT_TRUE(ProcessUntil([&] { return picture.has_value(); }));
        return picture.value_or(QImage());
    };

    ASSERT_NO_FATAL_FAILURE(StartPortal({.Png = shot, .SaveTo = pictures.string()}));
    TPortalScreenSource source(5s);
    for (int pick = 0; pick < 2; ++pick) {
        SCOPED_TRACE(pick);
        const QImage picture = capture(source);
        ASSERT_FALSE(picture.isNull()) << "the portal's new file was not read";
        EXPECT_EQ(picture.pixelColor(110, 70), QColor(10, 200, 30));
        EXPECT_EQ(FolderNames(pictures), std::vector<std::string>{"Screenshot.png"});
    }
    EXPECT_TRUE(fs::exists(shot));
    Portal.Stop();

    // A portal that answers with the older file.
    ASSERT_NO_FATAL_FAILURE(StartPortal({.Png = (pictures / "Screenshot.png").string()}));
    TPortalScreenSource again(5s);
    EXPECT_FALSE(capture(again).isNull());
    EXPECT_EQ(FolderNames(pictures), std::vector<std::string>{"Screenshot.png"});
    EXPECT_EQ(tktest::ReadFileBytes((pictures / "Screenshot.png").string()), older);
}

// A file the portal names that was made during the request but is no
// picture (the user's own document, saved meanwhile) is not the screenshot:
// the pick fails and the file stays as it was.
TEST_F(PortalTest, ANewFileThatIsNoPictureStays)
{
    const fs::path pictures = FTemp.path() / "Pictures";
    fs::create_directories(pictures);
    const std::string text = (FTemp.path() / "notes.txt").string();
    tktest::WriteFileBytes(text, "the user's notes, not a picture");
    ASSERT_NO_FATAL_FAILURE(StartPortal({.Png = text, .SaveTo = pictures.string()}));
    TPortalScreenSource source(5s);
    std::optional<QImage> picture;
    EXPECT_TRUE(source.CaptureScreenLater(QGuiApplication::primaryScreen()->geometry().center(),
                                          [&](QImage AImage) { picture = AImage; }));
    ASSERT_TRUE(ProcessUntil([&] { return picture.has_value(); }));
    EXPECT_TRUE(picture->isNull());
    EXPECT_EQ(FolderNames(pictures), std::vector<std::string>{"Screenshot.png"});
    EXPECT_EQ(tktest::ReadFileBytes((pictures / "Screenshot.png").string()), "the user's notes, not a picture");
}

TEST(PortalScreenshotFile, OnlyALocalRegularPngIsRead)
{
    tktest::TempDir temp;
    const std::string png = (temp.path() / "shot.png").string();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(1, 2, 3));
    ASSERT_TRUE(picture.save(Q(png), "PNG"));
    const std::string text = (temp.path() / "shot.txt").string();
    tktest::WriteFileBytes(text, "not a picture");
    // Neither waited on nor read without end.
    const std::string fifo = (temp.path() / "shot.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = (temp.path() / "link.png").string();
    fs::create_symlink(png, link);
    const QString local = QUrl::fromLocalFile(Q(png)).toString();
    struct Case {
        QString uri;
        bool read;
    } cases[] = {
        {local, true},
        {QUrl::fromLocalFile(Q(text)).toString(), false},
        {QUrl::fromLocalFile(Q((temp.path() / "missing.png").string())).toString(), false},
        {QStringLiteral("https://example.invalid") + Q(png), false},
        {QStringLiteral("file://otherhost") + Q(png), false},
        {Q(png), false}, // a bare path is no uri
        {QString(), false},
        {QUrl::fromLocalFile(Q(fifo)).toString(), false},
        {QStringLiteral("file:///dev/zero"), false},
        {QStringLiteral("file:///dev/urandom"), false},
        {QUrl::fromLocalFile(Q(link)).toString(), false},
        {QUrl::fromLocalFile(Q(temp.path().string())).toString(), false},
    };
    for (const Case& c : cases) {
        const QImage image = TPortalScreenSource::ReadScreenshot(c.uri);
        EXPECT_EQ(!image.isNull(), c.read) << c.uri.toStdString();
        if (c.read) {
            EXPECT_EQ(image.pixelColor(3, 2), QColor(1, 2, 3));
        }
    }
}

TEST(PortalScreenshotFit, TheMonitorsPartInLogicalPixels)
{
    // Two monitors side by side; the picture marks each one's corner.
    const QRect desktop(0, 0, 300, 100), left(0, 0, 200, 100), right(200, 0, 100, 100);
    auto picture = [&](int AScale) {
        QImage image(desktop.size() * AScale, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.fillRect(QRect(QPoint(0, 0), QSize(10, 10) * AScale), Qt::red);
        p.fillRect(QRect(QPoint(200, 0) * AScale, QSize(10, 10) * AScale), Qt::green);
        return image;
    };
    struct Case {
        const char* name;
        QImage desktop;
        QRect monitor;
        QSize size;
        QColor corner;
    } cases[] = {
        {"left, unscaled", picture(1), left, left.size(), Qt::red},
        {"right, unscaled", picture(1), right, right.size(), Qt::green},
        {"right, scaled desktop", picture(2), right, right.size(), Qt::green},
        {"left, odd scale", picture(1).scaled(450, 150), left, left.size(), Qt::red},
    };
    for (const Case& c : cases) {
        const QImage fit = TPortalScreenSource::FitToMonitor(c.desktop, desktop, c.monitor);
        ASSERT_EQ(fit.size(), c.size) << c.name;
        EXPECT_EQ(fit.pixelColor(2, 2), c.corner) << c.name;
        EXPECT_EQ(fit.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(Qt::black)) << c.name;
    }
    EXPECT_TRUE(TPortalScreenSource::FitToMonitor(QImage(), desktop, left).isNull());
    EXPECT_TRUE(TPortalScreenSource::FitToMonitor(picture(1), desktop, QRect(250, 0, 100, 100)).isNull());
}

} // namespace
