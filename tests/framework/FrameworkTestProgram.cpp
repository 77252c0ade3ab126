// A minimal program on the framework, run as a child by the framework tests
// and the start-up benchmark: a main window with a menu bar and one settings
// page, the program object set up as the picker sets it up, and Init as the
// window constructor's last step. What happens is printed on standard output,
// one line each:
//   "load", "save", "batch", "newinstance <parameters joined by |>",
//   "init <0/1> show <0/1> splash <0/1>", "splash shown, window visible <0/1>",
//   "maximized <0/1>", "exposed <ms since start>",
//   "closeevent start=<0/1>", "end <exit code>".
// Environment switches: TK_PROG_SINGLE=1 (one instance only), TK_PROG_HEIGHT
// (window height), TK_PROG_AUTOSAVE=1, TK_PROG_SPLASH=1 (a splash picture),
// TK_PROG_CLOSE_AFTER_EXPOSE=1 (close the window once shown),
// TK_PROG_QUIT_AFTER_MS (quit after this many ms whatever else happens),
// TK_PROG_CONTROLS=1 (two check boxes "first" and "second" in the window,
// registered with the settings, section "controls"; standard input then takes
// the lines "click <name>", pressed and released with the left button, "resize <width> <height>",
// and "close", which closes the window as its user does; each is answered "done <line>").

#include "QorSettingsObjectControls.h"
#include "QorSplashScreen.h"
#include "ZebProgObj.h"

#include <QApplication>
#include <QCheckBox>
#include <QSocketNotifier>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const auto gStart = std::chrono::steady_clock::now();

std::string Env(const char* AName)
{
    const char* value = std::getenv(AName);
    return value ? value : "";
}

void Say(const std::string& ALine)
{
    std::printf("%s\n", ALine.c_str());
    std::fflush(stdout);
}

class TProgForm : public QMainWindow {
public:
    TProgForm()
    {
        setObjectName(QStringLiteral("prog"));
        resize(500, Env("TK_PROG_HEIGHT").empty() ? 400 : std::atoi(Env("TK_PROG_HEIGHT").c_str()));
        auto* settingsMenu = menuBar()->addMenu(QStringLiteral("Settings"));
        settingsMenu->setObjectName(QStringLiteral("m_settings"));
        SP = new TZebProgObj(this);
        SP->ProgID = "XJ";
        SP->SetProgName("Tinkola");
        SP->ProgYear = "2007";
        SP->SetProgFileExtSettings("xjs");
        SP->EnableBatchProcessor = true;
        SP->EnableParameterHide = true;
        SP->AllowMultipleInstances = Env("TK_PROG_SINGLE") != "1";
        SP->SetSettingsAutoSaveOnExit(Env("TK_PROG_AUTOSAVE") == "1");
        if (Env("TK_PROG_SPLASH") == "1") {
            QImage splash(120, 80, QImage::Format_RGB32);
            splash.fill(Qt::darkCyan);
            SP->SetImgSplashScreenEN(splash);
        }
        SP->OnSettingsLoad = [](TConfigSaver&) { Say("load"); };
        SP->OnSettingsSave = [](TConfigSaver&) { Say("save"); };
        SP->OnBatchProcess = [](const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj&) {
            Say("batch");
        };
        SP->OnNewInstance = [](const TStrArray& AParams, bool ABatch) {
            std::string joined;
            for (size_t i = 0; i < AParams.size(); ++i)
                joined += (i ? "|" : "") + AParams[i];
            Say("newinstance " + std::string(ABatch ? "batch " : "") + joined);
        };
        const int32_t page = SP->AddSettingsPage(0, "main");
        SP->AddSettingsCheckBox(page, 0, false, "flag", true, false, 0);
        if (Env("TK_PROG_CONTROLS") == "1")
            AddRegisteredControls();
        const bool result = SP->Init();
        Say("init " + std::to_string(result) + " show " + std::to_string(SP->ApplicationShowMainForm) + " splash " +
            std::to_string(CurrentSplash() != nullptr));
    }
    TZebProgObj* SP;

    // The first expose of the window's native window: the window is on screen.
    void Exposed()
    {
        if (FExposed)
            return;
        FExposed = true;
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - gStart).count();
        Say("exposed " + std::to_string(us / 1000.0));
        Say("maximized " + std::to_string(bool(windowState() & Qt::WindowMaximized)));
        if (Env("TK_PROG_CLOSE_AFTER_EXPOSE") == "1")
            QTimer::singleShot(0, this, [this] { close(); });
    }

protected:
    void closeEvent(QCloseEvent* AEvent) override
    {
        const std::string start = SP->GetSettingsFilePath("start.xjs");
        Say("closeevent start=" + std::to_string(std::filesystem::exists(start)));
        AEvent->accept();
    }

private:
    void AddRegisteredControls()
    {
        auto* panel = new QWidget(this);
        auto* layout = new QVBoxLayout(panel);
        for (const char* name : {"first", "second"}) {
            auto* box = new QCheckBox(QString::fromLatin1(name), panel);
            box->setObjectName(QString::fromLatin1(name));
            // No wider than its box and caption, so that its middle takes a click.
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            layout->addWidget(box);
            SP->SettingsControls().RegisterControl(rcCheckBox, box, "controls", name, 0, "", false, false);
        }
        setCentralWidget(panel);
        FInput = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(FInput, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
    }
    // A left click in the middle of AWidget, pressed and released as the mouse does.
    static void Click(QWidget* AWidget)
    {
        const QPointF local = QRectF(AWidget->rect()).center();
        const QPointF global = AWidget->mapToGlobal(local);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(AWidget, &event);
        }
    }
    void ReadCommands()
    {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            FInput->setEnabled(false);
            return;
        }
        FPending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = FPending.find('\n')) != std::string::npos;) {
            const std::string line = FPending.substr(0, end);
            FPending.erase(0, end + 1);
            if (line.starts_with("click ")) {
                if (auto* box = findChild<QCheckBox*>(QString::fromStdString(line.substr(6))))
                    Click(box);
            } else if (line.starts_with("resize ")) {
                int width = 0, height = 0;
                if (std::sscanf(line.c_str() + 7, "%d %d", &width, &height) == 2)
                    resize(width, height);
            } else if (line == "close") {
                Say("done " + line);
                close();
                continue;
            }
            Say("done " + line);
        }
    }
    bool FExposed = false;
    QSocketNotifier* FInput = nullptr;
    std::string FPending;
};

class TExposeWatch : public QObject {
public:
    explicit TExposeWatch(TProgForm& AForm) : FForm(AForm) {}

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Expose && AWatched == FForm.windowHandle() && FForm.windowHandle()->isExposed())
            FForm.Exposed();
        if (AEvent->type() == QEvent::Show && AWatched == CurrentSplash())
            Say("splash shown, window visible " + std::to_string(FForm.isVisible()));
        return false;
    }

private:
    TProgForm& FForm;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProgForm form;
    if (form.SP->ApplicationTerminated) {
        Say("end 0");
        return 0;
    }
    TExposeWatch watch(form);
    app.installEventFilter(&watch);
    if (form.SP->ApplicationShowMainForm)
        form.show();
    if (!Env("TK_PROG_QUIT_AFTER_MS").empty())
        QTimer::singleShot(std::atoi(Env("TK_PROG_QUIT_AFTER_MS").c_str()), &app, [] { QCoreApplication::exit(3); });
    const int code = app.exec();
    Say("end " + std::to_string(code));
    return code;
}
