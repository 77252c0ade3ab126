#include "ZebProgObj.h"

#include "DialogRunner.h"
#include "QorFileLock.h"
#include "QorSettingsObjectWindow.h"
#include "QorSplashScreen.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <cerrno>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A main window whose closeEvent records what the close query left on disk,
// and can refuse to close.
class TMainForm : public QWidget {
public:
    std::function<void()> OnCloseEvent;
    bool Veto = false;

protected:
    void closeEvent(QCloseEvent* AEvent) override
    {
        if (OnCloseEvent)
            OnCloseEvent();
        if (Veto)
            AEvent->ignore();
        else
            AEvent->accept();
    }
};

class ProgObjStart : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>();
        form->resize(400, 300);
        prog = new TZebProgObj(form.get());
        prog->ProgID = "XJ";
        prog->SetProgName("Tinkola");
        prog->SetProgFileExtSettings("xjs");
        prog->EnableBatchProcessor = true;
        prog->ShowWarningIfAppIsNotExtracted = false;
        prog->ScreenSizeSource = [] { return QSize(1280, 1024); };
        prog->ApplicationQuit = [this] { ++quits; };
        prog->SetImgSplashScreenEN(QImage(60, 40, QImage::Format_RGB32));
        prog->OnSettingsLoad = [this](TConfigSaver&) { events.push_back("load"); };
        prog->OnSettingsSave = [this](TConfigSaver&) { events.push_back("save"); };
        prog->OnBatchProcess = [this](const TStrArray&, const TStrArray&, const TStrArray& AParams,
                                      TKeyValueArrayObj&) {
            std::string e = "batch";
            for (const std::string& p : AParams)
                e += " " + p;
            events.push_back(e);
        };
    }
    void TearDown() override
    {
        if (!form)
            return;
        if (TSplashScreen* splash = CurrentSplash())
            splash->close();
        (void)QTest::qWaitFor([] { return CurrentSplash() == nullptr; }, 2000);
        std::error_code error;
        std::filesystem::remove(prog->GetSettingsFilePath("start.xjs"), error);
        form.reset();
    }
    void Params(const TStrArray& AParams)
    {
        prog->CommandLineSource = [AParams] { return AParams; };
    }
    std::string StartFile() const { return prog->GetSettingsFilePath("start.xjs"); }

    std::unique_ptr<TMainForm> form;
    TZebProgObj* prog = nullptr; // owned by the form
    std::vector<std::string> events;
    int quits = 0;
};

TEST_F(ProgObjStart, KindsOfStart)
{
    tktest::TempDir dir;
    const std::string settings = dir.file("extra.xjs");
    tktest::WriteFileBytes(settings, "[main]\n");
    struct Case {
        const char* name;
        TStrArray params;
        bool enableBatch, enableHide;
        bool result, shown, splash, menus;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"normal", {}, true, false, true, true, true, true, {}},
        // A settings file on the command line is read by the start step and
        // again by the command-line step.
        {"batch", {"-batch", settings, "word"}, true, false, false, false, false, false,
         {"load", "load", "batch word"}},
        // The batch keys always hold pairs, so a batch run always reaches the program.
        {"batch -cl", {"-cl"}, true, false, false, false, false, false, {"batch"}},
        {"batch switch off", {"-batch"}, false, false, true, true, true, true, {}},
        {"hide", {"-hide"}, true, true, true, false, false, true, {}},
        {"hide switch off", {"-hide"}, true, false, true, true, true, true, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        Params(c.params);
        prog->EnableBatchProcessor = c.enableBatch;
        prog->EnableParameterHide = c.enableHide;
        EXPECT_EQ(prog->Init(), c.result) << c.name;
        EXPECT_EQ(prog->ApplicationTerminated, !c.result) << c.name;
        EXPECT_EQ(prog->ApplicationShowMainForm, c.shown) << c.name;
        EXPECT_EQ(prog->BatchMode, !c.result) << c.name;
        EXPECT_EQ(prog->Settings().BatchMode, !c.result) << c.name;
        EXPECT_EQ(CurrentSplash() != nullptr, c.splash) << c.name;
        EXPECT_EQ(prog->MainMenu() != nullptr, c.menus) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(form->windowTitle().toStdString(), "Tinkola") << c.name;
        TearDown();
        events.clear();
    }
}

TEST_F(ProgObjStart, ThrowingProgramEventsEndNoStart)
{
    tktest::TempDir dir;
    const std::string settings = dir.file("extra.xjs");
    tktest::WriteFileBytes(settings, "[main]\n");
    prog->OnSettingsLoad = [](TConfigSaver&) { throw std::runtime_error("load"); };
    prog->OnOpenFiles = [](const TStrArray&, const TStrArray&) { throw std::runtime_error("open"); };
    Params({settings, dir.file("extra.xjs")});
    EXPECT_TRUE(prog->Init());
    EXPECT_NE(prog->MainMenu(), nullptr);
}

// The tray and the icons of file associations show the application's icon:
// a program that set none gets its info picture, one that set its own keeps it.
TEST_F(ProgObjStart, ApplicationIconIsTheProgramPictureUnlessSet)
{
    QApplication::setWindowIcon(QIcon());
    ASSERT_TRUE(prog->Init());
    const QImage picture(QStringLiteral(":/res/prog_xj"));
    ASSERT_FALSE(picture.isNull());
    const QImage icon = QApplication::windowIcon().pixmap(picture.size()).toImage();
    ASSERT_EQ(icon.size(), picture.size());
    for (const QPoint at : {QPoint(24, 24), QPoint(10, 30), QPoint(40, 8)})
        EXPECT_EQ(icon.pixelColor(at).rgba(), picture.pixelColor(at).rgba()) << at.x() << "," << at.y();

    QPixmap own(16, 16);
    own.fill(Qt::green);
    QApplication::setWindowIcon(QIcon(own));
    const qint64 key = QApplication::windowIcon().cacheKey();
    ASSERT_TRUE(prog->Init());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), key);
    QApplication::setWindowIcon(QIcon());
}

TEST_F(ProgObjStart, SaveOnCloseComesBeforeTheWindowsCloseEvent)
{
    struct Case {
        const char* name;
        TStrArray params;
        bool veto;
        bool saved, closed;
    };
    const Case cases[] = {
        {"close", {}, false, true, true},
        {"window vetoes", {}, true, true, false},
        {"batch saves nothing", {"-batch"}, false, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Params(c.params);
        prog->SplashScreenAutoShow = false;
        prog->SetSettingsAutoSaveOnExit(true);
        prog->Init();
        form->show();
        bool existedAtCloseEvent = false;
        form->OnCloseEvent = [&] { existedAtCloseEvent = std::filesystem::exists(StartFile()); };
        form->Veto = c.veto;
        form->close();
        EXPECT_EQ(existedAtCloseEvent, c.saved) << c.name;
        EXPECT_EQ(std::filesystem::exists(StartFile()), c.saved) << c.name;
        EXPECT_EQ(form->isVisible(), !c.closed) << c.name;
        // Closing the main window ends the program, whatever else is open.
        QTest::qWait(10);
        EXPECT_EQ(quits, c.closed ? 1 : 0) << c.name;
        TearDown();
        quits = 0;
        events.clear();
    }
}

TEST_F(ProgObjStart, AStartFileTooLargeToReadIsNamedAtStartAndKeptAtClose)
{
    namespace fs = std::filesystem;
    const std::string path = StartFile();
    fs::create_directories(fs::path(path).parent_path());
    tktest::WriteFileBytes(path, "[settings]\r\nautosave=1\r\n");
    fs::resize_file(path, 1ull << 30); // sparse
    const fs::file_time_type stamp = fs::last_write_time(path) - std::chrono::hours(48);
    fs::last_write_time(path, stamp);
    prog->SplashScreenAutoShow = false;
    prog->SetSettingsAutoSaveOnExit(true);
    {
        tktest::DialogScript script;
        script.Then([&path](QDialog& ADialog) {
            auto* label = qobject_cast<QLabel*>(tktest::FindDialogWidget(ADialog, "la_text"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), "The file \"" + path + "\" is larger than 64 MiB and was not read.");
            QTest::mouseClick(qobject_cast<QPushButton*>(tktest::FindDialogWidget(ADialog, "bt_ok")), Qt::LeftButton);
        });
        ASSERT_TRUE(prog->Init());
    }
    form->show();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(fs::file_size(path), 1ull << 30);
    EXPECT_EQ(fs::last_write_time(path), stamp);
}

// A start file that cannot be written at exit (a folder took its name) is
// said before the window goes, naming the file; the window still closes.
TEST_F(ProgObjStart, AFailedSaveAtExitIsSaid)
{
    const std::string path = StartFile();
    std::filesystem::create_directories(path);
    prog->SplashScreenAutoShow = false;
    prog->SetSettingsAutoSaveOnExit(true);
    ASSERT_TRUE(prog->Init());
    form->show();
    tktest::DialogScript script;
    bool said = false;
    script.Then([&](QDialog& ADialog) {
        auto* label = qobject_cast<QLabel*>(tktest::FindDialogWidget(ADialog, "la_text"));
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->text().toStdString().find(path), std::string::npos) << label->text().toStdString();
        said = true;
        QTest::mouseClick(qobject_cast<QPushButton*>(tktest::FindDialogWidget(ADialog, "bt_ok")), Qt::LeftButton);
    });
    form->close();
    EXPECT_TRUE(said);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A save killed between writing and renaming leaves its whole text in a
// temporary file. Written after the start file's last save, it is the
// newest: the next start takes all of it (the window's place of that run
// too) and says so; written before, only what the start file lacks.
TEST_F(ProgObjStart, AKilledSavesTemporaryIsTakenBackWithTheWindowsPlace)
{
    namespace fs = std::filesystem;
    for (const bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "newer" : "older");
        SetUp();
        fs::create_directories(fs::path(StartFile()).parent_path());
        tktest::WriteFileBytes(StartFile(), "[windowsize]\r\ntop=10\r\nleft=20\r\n");
        const std::string left = (fs::path(StartFile()).parent_path() / ".start.xjs.0123456789ab~").string();
        tktest::WriteFileBytes(left, "[windowsize]\r\ntop=300\r\nleft=200\r\n[main]\r\nflag=1\r\n");
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(newer ? StartFile() : left, now - std::chrono::minutes(5));
        fs::last_write_time(newer ? left : StartFile(), now - std::chrono::minutes(1));
        Params({});
        prog->SplashScreenAutoShow = false;
        ASSERT_TRUE(prog->Init());
        EXPECT_EQ(form->pos(), newer ? QPoint(200, 300) : QPoint(20, 10));
        EXPECT_EQ(prog->Settings().TakenBackSettings(), std::vector<std::string>{left});
        EXPECT_NE(tktest::ReadFileBytes(StartFile()).find("flag=1"), std::string::npos);
        EXPECT_FALSE(fs::exists(left));
        TearDown();
    }
}

// A handler of the exit save whose user went back (a Cancel on a question
// at closing) abandons the save: the window stays open, nothing is written,
// and a failure the save would have met is not said (no dialog at all);
// the next close saves as usual.
TEST_F(ProgObjStart, AnAbandonedExitSaveKeepsTheWindowOpenAndSaysNothing)
{
    const std::string path = StartFile();
    std::filesystem::create_directories(path);
    prog->SplashScreenAutoShow = false;
    prog->SetSettingsAutoSaveOnExit(true);
    bool goBack = true;
    prog->OnSettingsSave = [&](TConfigSaver&) {
        events.push_back("save");
        if (goBack)
            prog->Settings().AbandonSave();
    };
    ASSERT_TRUE(prog->Init());
    form->show();
    const size_t dialogs = tktest::ShownDialogCount();
    for (int close = 0; close < 2; ++close) {
        form->close();
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(tktest::ShownDialogCount(), dialogs);
    EXPECT_EQ(events, (std::vector<std::string>{"save", "save"}));
    QTest::qWait(10);
    EXPECT_EQ(quits, 0);

    goBack = false;
    std::filesystem::remove(path);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

// A save of the start file that waits for another instance's lock (a holder
// that never lets go) keeps the program answering: after a moment a window
// says what it waits for, "Stop waiting" ends the wait, and the save that did
// not happen is said as a failed one; the file stays as it was. The exit
// save and the settings window's Save alike.
TEST_F(ProgObjStart, WaitingForTheSettingsLockAnswersAndCanStop)
{
    // The window names whom it waits for as far as the lock file tells: a
    // window of this program, another program by its name, or another
    // program when the holder wrote nothing.
    // Each way a user stops the wait: the button, Escape and Return on the
    // focused button, the window manager's close.
    enum class TStop { Click, Escape, Return, Close };
    struct Case {
        const char* name;
        bool atExit;
        std::string holderName; // written into the lock file, with a live process
        std::string waitingFor;
        TStop stop = TStop::Click;
    };
    const std::string ours = program_invocation_short_name;
    for (const Case& c : {Case{"exit save", true, "", "another program that saves"},
                          Case{"settings window", false, ours, "another window of the program"},
                          Case{"exit save, a named program", true, "vim", "another program that saves"},
                          Case{"Escape", false, ours, "another window of the program", TStop::Escape},
                          Case{"Return", false, ours, "another window of the program", TStop::Return},
                          Case{"closed", false, ours, "another window of the program", TStop::Close}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        prog->SplashScreenAutoShow = false;
        prog->SetSettingsAutoSaveOnExit(true);
        ASSERT_TRUE(prog->Init());
        form->show();
        const std::string path = StartFile();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        tktest::WriteFileBytes(path, "[hand]\nkept=1\n");
        // Its own open file: the lock conflicts with the save's as another
        // process's would.
        const int holder = ::open(TFileLock::LockPathOf(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        if (!c.holderName.empty()) {
            const std::string line = c.holderName + " " + std::to_string(::getppid()) + "\n";
            ASSERT_EQ(::ftruncate(holder, 0), 0);
            ASSERT_EQ(::pwrite(holder, line.data(), line.size(), 0), static_cast<ssize_t>(line.size()));
        }

        // Ticks of a timer on the UI thread while the save waits: none when
        // the wait blocks the thread.
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        std::string waitText;
        int ticksWhenShown = -1;
        bool formEnabledWhileShown = true;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* window = form->findChild<QWidget*>("LockWait");
            if (!window || !window->isVisible())
                return;
            if (ticksWhenShown < 0) {
                ticksWhenShown = ticks;
                formEnabledWhileShown = form->isEnabled();
                if (auto* label = window->findChild<QLabel*>("la_text"))
                    waitText = label->text().toStdString();
            }
            // Some more ticks with the window up, then the user stops waiting.
            if (ticks >= ticksWhenShown + 5) {
                watcher.stop();
                auto* button = window->findChild<QPushButton*>("bt_stopwaiting");
                if (c.stop == TStop::Click) {
                    QTest::mouseClick(button, Qt::LeftButton);
                } else if (c.stop == TStop::Close) {
                    // As the window system delivers the window manager's close.
                    QCloseEvent close;
                    QCoreApplication::sendEvent(window->windowHandle(), &close);
                } else {
                    QTest::keyClick(button, c.stop == TStop::Escape ? Qt::Key_Escape : Qt::Key_Return);
                }
            }
        });
        std::string message;
        tktest::DialogScript script;
        if (c.atExit) {
            script.Then(tktest::KeepMessage(message));
        } else {
            script.Then(tktest::KeepMessage(message));
        }
        ticker.start();
        watcher.start();
        if (c.atExit) {
            form->close();
        } else {
            prog->SettingsWindow().ShowSettingsWindow(kSettingsPageSave);
            auto* save = prog->SettingsWindow().Window()->findChild<QPushButton*>("bt_save_save_start");
            ASSERT_NE(save, nullptr);
            save->click();
        }
        watcher.stop();
        ticker.stop();
        ::close(holder);

        EXPECT_GE(ticksWhenShown, 1) << "the wait window never showed, or the UI thread did not run before it";
        EXPECT_NE(waitText.find(path), std::string::npos) << waitText;
        EXPECT_NE(waitText.find(c.waitingFor), std::string::npos) << waitText;
        EXPECT_EQ(waitText.find("(" + c.holderName + ")") != std::string::npos,
                  !c.holderName.empty() && c.holderName != ours)
            << waitText;
        EXPECT_FALSE(formEnabledWhileShown);
        EXPECT_EQ(form->findChild<QWidget*>("LockWait"), nullptr);
        EXPECT_TRUE(form->isEnabled() || !form->isVisible());
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_EQ(tktest::ReadFileBytes(path), "[hand]\nkept=1\n");
        if (!c.atExit) {
            EXPECT_NE(message.find("waiting for it was stopped"), std::string::npos) << message;
        }
        TearDown();
    }
}

TEST_F(ProgObjStart, CloseToTray)
{
    Params({});
    prog->SplashScreenAutoShow = false;
    prog->SetSettingsAutoSaveOnExit(true);
    prog->TrayCloseToTrayIcon = true;
    ASSERT_TRUE(prog->Init());
    // The offscreen platform has no tray: one made by hand stands in.
    prog->TrayIcon = new QSystemTrayIcon(prog);
    prog->TrayIconCreated = true;
    form->show();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(std::filesystem::exists(StartFile()));
    EXPECT_EQ(events, (std::vector<std::string>{"save"}));
    QTest::qWait(10);
    EXPECT_EQ(quits, 0);

    // A later start brings the hidden window back.
    prog->NewInstanceNotification();
    EXPECT_TRUE(form->isVisible());

    prog->TrayExit();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prog->CloseRequested);
    QTest::qWait(10);
    EXPECT_EQ(quits, 1);
}

TEST_F(ProgObjStart, AutoMaximizeWhenTheWindowDoesNotFit)
{
    struct Case {
        QSize size;
        bool maximized;
    };
    const Case cases[] = {
        {QSize(800, 1000), true},  // 1050 is not less than 1024
        {QSize(800, 974), true},
        {QSize(800, 973), false},
        {QSize(1230, 600), true},
        {QSize(1229, 600), false},
    };
    for (const Case& c : cases) {
        SetUp();
        Params({});
        prog->SplashScreenAutoShow = false;
        form->resize(c.size);
        ASSERT_TRUE(prog->Init());
        EXPECT_EQ(bool(form->windowState() & Qt::WindowMaximized), c.maximized) << c.size.width() << "x"
                                                                              << c.size.height();
        TearDown();
    }
}

// The maximise the start does for a window that does not fit is the
// program's: the settings store the place the window stood in before it, so
// a later start (on a larger screen, at a smaller scale) is not maximised
// for it. Once the user restored the window, a maximise is theirs and kept.
TEST_F(ProgObjStart, OnlyTheUsersMaximiseIsStored)
{
    tktest::TempDir dir;
    const std::string file = dir.file("size.xjs");
    const auto stored = [&] {
        EXPECT_TRUE(prog->Settings().SaveSettings(2, file, false));
        const std::string text = tktest::ReadFileBytes(file);
        return text.substr(text.find("[windowsize]"), text.find("width=") - text.find("[windowsize]"));
    };
    Params({});
    prog->SplashScreenAutoShow = false;
    // Too high for the screen the start rule measures, narrower than the one
    // it shows on.
    form->resize(500, 990);
    ASSERT_TRUE(prog->Init());
    ASSERT_TRUE(form->isMaximized());
    // Placed and fitted after Init, as the start centres the window on this
    // screen: no place of the user's, so none is stored, and the size is
    // the one from before the fit.
    form->move(100, 12);
    form->resize(500, 500);
    form->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    EXPECT_EQ(stored(), "[windowsize]\r\nmaximized=0\r\n");
    EXPECT_NE(tktest::ReadFileBytes(file).find("width=500\r\nheight=990\r\n"), std::string::npos)
        << tktest::ReadFileBytes(file);
    // Minimised and back: still the program's.
    form->setWindowState(form->windowState() | Qt::WindowMinimized);
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    EXPECT_EQ(stored(), "[windowsize]\r\nmaximized=0\r\n");

    form->showNormal();
    QCoreApplication::processEvents();
    form->resize(600, 400);
    form->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    EXPECT_EQ(stored().substr(0, 27), "[windowsize]\r\nmaximized=1\r\n");
    form->hide();
}

// Settings that stored the user's maximise open maximised, and the start's
// own rule leaves that maximise theirs.
TEST_F(ProgObjStart, LoadedMaximiseStaysTheUsers)
{
    std::filesystem::create_directories(std::filesystem::path(StartFile()).parent_path());
    tktest::WriteFileBytes(StartFile(), "[windowsize]\r\nmaximized=1\r\n");
    Params({});
    prog->SplashScreenAutoShow = false;
    // Too high for the screen the start rule measures.
    form->resize(500, 990);
    ASSERT_TRUE(prog->Init());
    ASSERT_TRUE(form->isMaximized());
    tktest::TempDir dir;
    const std::string file = dir.file("size.xjs");
    EXPECT_TRUE(prog->Settings().SaveSettings(2, file, false));
    EXPECT_NE(tktest::ReadFileBytes(file).find("[windowsize]\r\nmaximized=1\r\n"), std::string::npos)
        << tktest::ReadFileBytes(file);
}

TEST_F(ProgObjStart, NewInstanceParamsReachTheProgram)
{
    std::vector<std::pair<TStrArray, bool>> calls;
    prog->OnNewInstance = [&](const TStrArray& AParams, bool ABatch) { calls.emplace_back(AParams, ABatch); };
    prog->NewInstanceParams({"-batch", "a"}, true);
    prog->EnableBatchProcessor = false;
    prog->NewInstanceParams({"-batch"}, true);
    prog->OnNewInstance = [](const TStrArray&, bool) { throw std::runtime_error("handler"); };
    prog->NewInstanceParams({"x"}, false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::pair<TStrArray, bool>{{"-batch", "a"}, true}));
    EXPECT_EQ(calls[1], (std::pair<TStrArray, bool>{{"-batch"}, false}));
}

} // namespace
