// The program object's start and close: Init, the close query on the main
// window, the splash, the tray icon, the automatic maximize and the handlers
// of a later start's hand-over.

#include "ZebProgObj.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorPngPicture.h"
#include "QorSplashScreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdio>

namespace {

// Sits on the main window: the close query before the window's own
// closeEvent, and the window-state hook of the tray.
class TFormHook : public QObject {
public:
    TFormHook(TZebProgObj& AProgObj, QWidget* AForm, bool& ATrayWindowStateHook)
        : QObject(&AProgObj), FProgObj(AProgObj), FForm(AForm), FTrayWindowStateHook(ATrayWindowStateHook)
    {
        AForm->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AWatched != FForm)
            return false;
        if (AEvent->type() == QEvent::Close) {
            bool canClose = true;
            FProgObj.FormCloseQuery(AWatched, canClose);
            if (!canClose) {
                AEvent->ignore();
                return true;
            }
            // The window's closeEvent may still keep it open: look once it ran.
            QPointer<QWidget> form = FForm;
            QTimer::singleShot(0, this, [this, form] {
                if ((!form || !form->isVisible()) && FProgObj.ApplicationQuit)
                    FProgObj.ApplicationQuit();
            });
        } else if (AEvent->type() == QEvent::WindowStateChange) {
            FProgObj.FormWindowStateChanged(static_cast<QWindowStateChangeEvent*>(AEvent)->oldState());
            if (FTrayWindowStateHook)
                FProgObj.FormWindowStateChange(AWatched);
        } else if (AEvent->type() == QEvent::Show && !FShown) {
            // Once the window stands where the run starts it (placed, sized,
            // after the events the show queued), the settings note the
            // program's own values as they start.
            FShown = true;
            QTimer::singleShot(0, this, [this] {
                Guarded("noting the settings", [this] { FProgObj.Settings().NoteHostValues(); });
            });
        }
        return false;
    }

private:
    TZebProgObj& FProgObj;
    QPointer<QWidget> FForm;
    bool& FTrayWindowStateHook;
    bool FShown = false;
};

} // namespace

bool TZebProgObj::Init()
{
    // Everything a handler could throw is caught where it is called; the
    // barrier catches what is left, so the window's constructor never sees it.
    bool result = false;
    if (Guarded("start", [&] { result = InitSteps(); }))
        return result;
    return !ApplicationTerminated;
}

bool TZebProgObj::InitSteps()
{
    if (!ApplicationQuit)
        ApplicationQuit = [] { QCoreApplication::quit(); };

    BatchMode = EnableBatchProcessor && (HasParam("-cl") || HasParam("-batch"));
    FSettings->BatchMode = BatchMode;

    QWidget* form = OwnerForm();
    if (form && !FFormHook)
        FFormHook = new TFormHook(*this, form, FTrayWindowStateHook);

    if (!AllowMultipleInstances) {
        if (HasParam("-wait750"))
            QThread::msleep(750);
        FInstanceManager = std::make_unique<TInstanceManager>(ProgID, form);
        FInstanceManager->SendParamsToFistInstanceAutomatically = true;
        FInstanceManager->SetFirstInstanceToForeground = false;
        FInstanceManager->EnableNewInstanceNotifyProc = true;
        FInstanceManager->DisableNewInstanceNotifyProcForBatchVersion = true;
        if (FInstanceManager->CheckInstance()) {
            InstanceWillBeClosed = true;
            ApplicationShowMainForm = false;
            ApplicationTerminated = true;
            return false;
        }
        FInstanceManager->OnNewInstanceNotification = [this] { NewInstanceNotification(); };
        FInstanceManager->OnNewInstanceParams = [this](const TStrArray& AParams, bool ABatchProcess) {
            NewInstanceParams(AParams, ABatchProcess);
        };
    }

    DetectStartLanguage();
    SetTitle();
    UseProgramPictureAsIcon();

    if (ShowWarningIfAppIsNotExtracted && IsRunFromZipFolder())
        ShowOKDialog(LanguageStrings[3], LanguageStrings[731], "OK");

    // Without a tray to come back from, "-tray" would leave the program
    // running with no way to reach it: the window is shown then.
    const bool trayStart = GetEnableParameterTray() && HasParam("-tray");
    if (trayStart && !QSystemTrayIcon::isSystemTrayAvailable())
        std::fprintf(stderr, "%s: no system tray; \"-tray\" shows the window\n", GetProgName().c_str());
    if ((EnableParameterHide && HasParam("-hide")) || (trayStart && QSystemTrayIcon::isSystemTrayAvailable()) ||
        BatchMode) {
        ApplicationShowMainForm = false;
        SplashScreenAutoShow = false;
    }
    if (SplashScreenAutoShow)
        ShowSplashScreen();

    FSettings->SetLanguage(FLanguage);
    FSettings->TabAutoStart = SettingsTabAutoStart;
    FSettings->TabContextMenu = SettingsTabContextMenu;
    FSettings->TabFileAssociations = SettingsTabFileAssociations;
    FSettings->TabProgramShortCut = SettingsTabProgramShortCut;
    FSettings->ProgURLRef = BuildReferrer("e");
    FSettings->CodePage = FCodePage;
    FSettings->CodePageWriteBOM = FCodePageWriteBOM;
    FSettings->EnableBatchProcessor = EnableBatchProcessor;
    FSettings->ColorLinks = ColorLinks;

    const TStrArray params = CommandLineParams();
    Guarded("loading the start settings", [&] { FSettings->LoadStartSettings(params); });
    // A settings file that was there but not read stays untouched; the user
    // learns why their settings are missing now rather than never.
    if (const std::string& refusals = FSettings->StartRefusals(); !refusals.empty()) {
        if (BatchMode)
            std::fprintf(stderr, "%s: %s\n", GetProgName().c_str(), refusals.c_str());
        else
            ShowOKDialog(LanguageStrings[7], refusals, "OK");
    }
    // Changes an earlier run could not save are in the settings now.
    if (const TStrArray& taken = FSettings->TakenBackSettings(); !taken.empty() && !BatchMode) {
        std::string text = "Settings that an earlier run could not save were added to the settings from:";
        for (const std::string& file : taken)
            text += "\r\n" + file;
        // Said once the window shows, as the program's own start messages are.
        QTimer::singleShot(0, this, [this, text] {
            Guarded("settings message", [&] { ShowOKDialog(GetProgName(), text, "OK"); });
        });
    }
    // Kept changes whose start file could not take them now wait in their
    // files; the window does not wait for them.
    if (!BatchMode) {
        std::string text;
        for (const TSettingsObj::TWaitingKeptSettings& waiting : FSettings->WaitingKeptSettings()) {
            text += (text.empty() ? "" : "\r\n\r\n") +
                std::string("Settings that an earlier run could not save stay in the files below; a later start adds "
                            "them to ") +
                waiting.Target + " (now " + waiting.Reason + "):";
            for (const std::string& file : waiting.Files)
                text += "\r\n" + file;
        }
        if (!text.empty())
            QTimer::singleShot(0, this, [this, text] {
                Guarded("settings message", [&] { ShowOKDialog(GetProgName(), text, "OK"); });
            });
    }
    FSettings->InstallRegisteredNameCallbacks();

    FInfoDialog->SetLanguage(FLanguage);
    FInfoDialog->ProgCompilationYear = GetProgCompilationYear();
    FInfoDialog->ProgYear = ProgYear;
    FInfoDialog->ProgID = ProgID;
    FInfoDialog->ProgURLRef = BuildReferrer("h");
    FInfoDialog->ProgVersion = GetProgVersion();
    FInfoDialog->ProgVersionAsYYMMDD = GetProgVersionAsYYMMDD();
    FInfoDialog->InfoThanks = FInfoThanks;
    FInfoDialog->ColorLinks = ColorLinks;
    FInfoDialog->OnGetLink = [this](int32_t AIndex) { return GetLink(AIndex); };

    if (!params.empty())
        Guarded("the command line", [&] { ProcessParameters(BatchMode, params); });

    if (BatchMode) {
        ApplicationTerminated = true;
        return false;
    }

    BuildMenus();
    BuildProfilesMenu();
    if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || GetEnableParameterTray() || TrayIconAlwaysVisible)
        CreateTrayIcon();
    if (EnableAutoMaximizeIfProgIsTooBigForScreen)
        AutoMaximize();
    Guarded("applying the language", [&] { SetLanguage(FLanguage); });
    return true;
}

namespace {

// Says that the settings file could not be written at exit; not for a file
// the start refused to read (kept on purpose, and said then).
void TellSettingsNotSaved(const TSettingsObj& ASettings, const std::string& APath, bool AUnattended)
{
    if (ASettings.StartRefusals().find(APath) != std::string::npos)
        return;
    const std::string& reason = ASettings.LastSaveFailure();
    std::fprintf(stderr, "%s: the settings were not saved in %s%s%s\n", program_invocation_short_name, APath.c_str(),
                 reason.empty() ? "" : ": ", reason.c_str());
    if (!AUnattended)
        ShowOKDialog(LanguageStrings[7],
                     LanguageStrings[118] + "\r\n" + APath + (reason.empty() ? "" : ":\r\n" + reason), "OK");
}

} // namespace

void TZebProgObj::FormCloseQuery(QObject* ASender, bool& ACanClose)
{
    // Saving comes first, also when the close turns into hiding.
    bool abandoned = false;
    if (!FSavedUnattended) {
        SavingOnExit = true;
        Guarded("saving on exit", [&] {
            if (FSettings->SaveOnExit())
                return;
            // Cancelled by the user over a question the save asked: the
            // window stays open, and a failure nobody met is not said.
            abandoned = FSettings->SaveAbandoned();
            if (!abandoned)
                TellSettingsNotSaved(*FSettings, GetSettingsFilePath(FSettings->GetStartFileName()), Unattended);
        });
        SavingOnExit = false;
    }
    if (abandoned) {
        ACanClose = false;
        return;
    }
    QWidget* form = OwnerForm();
    if (TrayCloseToTrayIcon && TrayIconCreated && form) {
        if (CloseRequested) {
            ACanClose = true;
        } else {
            ACanClose = false;
            form->hide();
            if (TrayIcon)
                TrayIcon->show();
        }
    }
    (void)ASender;
}

void TZebProgObj::ShowSplashScreen()
{
    const QImage* picture = nullptr;
    if (FLanguage == 1 && !FImgSplashScreenDE.isNull())
        picture = &FImgSplashScreenDE;
    else if (!FImgSplashScreenEN.isNull())
        picture = &FImgSplashScreenEN;
    // Made now, shown once the main window was shown (at once when it already is).
    if (picture)
        ShowSplashPicture(QPixmap::fromImage(*picture), SplashScreenDuration, OwnerForm());
}

void TZebProgObj::AutoMaximize()
{
    QWidget* form = OwnerForm();
    if (!form)
        return;
    const QSize screen = ScreenSizeSource ? ScreenSizeSource() : QSize();
    const QRect frame = form->frameGeometry();
    if (frame.height() + 50 < screen.height() && frame.width() + 50 < screen.width())
        return;
    // A window the loaded settings maximised stays the user's.
    if (form->windowState() & Qt::WindowMaximized)
        return;
    // The place before the program's maximise and before the start centres
    // and fits the window to this screen (a scaled-up one): a position only
    // where stored settings gave one.
    FMaximizedByProgram = true;
    FNormalPlace = QRect(form->pos(), FSizeBeforeFit.isValid() ? FSizeBeforeFit : form->size());
    FNormalPlaced = form->testAttribute(Qt::WA_Moved);
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

void TZebProgObj::FormWindowStateChanged(Qt::WindowStates AOldState)
{
    // Restored by the user (minimising and back keeps the maximise): a
    // later maximise is the user's own.
    const QWidget* form = OwnerForm();
    if (!form || !FMaximizedByProgram || !(AOldState & Qt::WindowMaximized))
        return;
    if (!(form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        FMaximizedByProgram = false;
}

void TZebProgObj::CreateTrayIcon()
{
    if (TrayIconCreated)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fprintf(stderr, "%s: no system tray; no tray icon\n", GetProgName().c_str());
        return;
    }
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setIcon(QApplication::windowIcon());
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
        if (AReason == QSystemTrayIcon::DoubleClick)
            Guarded("tray", [this] { TrayRestore(); });
    });
    // A menu has no object owner; it goes with the icon.
    TrayMenu = new QMenu();
    connect(TrayIcon, &QObject::destroyed, TrayMenu, &QObject::deleteLater);
    TrayOpenItem = TrayMenu->addAction(QString());
    TrayMenu->addSeparator();
    TrayExitItem = TrayMenu->addAction(QString());
    connect(TrayOpenItem, &QAction::triggered, this, [this] { Guarded("tray", [this] { TrayRestore(); }); });
    connect(TrayExitItem, &QAction::triggered, this, [this] { Guarded("tray", [this] { TrayExit(); }); });
    TrayIcon->setContextMenu(TrayMenu);
    TrayIcon->setVisible(TrayIconAlwaysVisible || (GetEnableParameterTray() && HasParam("-tray")));
    if (TrayMinimizeToTrayIcon && OwnerForm())
        FTrayWindowStateHook = true;
    TrayIconCreated = true;
}

void TZebProgObj::FormWindowStateChange(QObject* ASender)
{
    auto* form = qobject_cast<QWidget*>(ASender);
    if (!form || !form->isWindow() || !TrayIconCreated || !(form->windowState() & Qt::WindowMinimized))
        return;
    if (TrayIcon)
        TrayIcon->show();
    form->hide();
}

void TZebProgObj::TrayRestore()
{
    QWidget* form = OwnerForm();
    if (!form || !TrayIconCreated)
        return;
    form->setWindowState(Qt::WindowNoState);
    form->show();
    form->activateWindow();
    form->setFocus();
    if (TrayIcon && !TrayIconAlwaysVisible)
        TrayIcon->hide();
}

void TZebProgObj::TrayExit() { CloseProgram(); }

void TZebProgObj::CloseProgram()
{
    QWidget* form = OwnerForm();
    if (!form)
        return;
    CloseRequested = true;
    form->close();
}

void TZebProgObj::SaveUnattended()
{
    if (FSavedUnattended)
        return;
    FSavedUnattended = true;
    Unattended = true;
    SavingOnExit = true;
    Guarded("saving on exit", [this] {
        if (!FSettings->SaveOnExit())
            TellSettingsNotSaved(*FSettings, GetSettingsFilePath(FSettings->GetStartFileName()), true);
    });
    SavingOnExit = false;
}

void TZebProgObj::EndOnRequest()
{
    if (!EndRequested)
        FEndRequestedSince.start();
    EndRequested = true;
    Unattended = true;
    // The exit save runs already (its wait polls, or a message at exit
    // shows): the wait stops at its next poll, and every loop ends.
    if (SavingOnExit)
        QCoreApplication::exit(0);
    else
        CloseProgram();
}

std::function<bool()> TZebProgObj::WhileWaitingForLock(const std::string& APath)
{
    QWidget* form = OwnerForm();
    std::function<bool()> poll = form ? LockWaitPoll(*form, APath, LockWaitTexts, Unattended) : nullptr;
    // An end request never waits long for another program, also when it
    // comes while the wait runs.
    return [self = QPointer<TZebProgObj>(this), poll = std::move(poll)] {
        if (self && self->EndRequested && self->FEndRequestedSince.elapsed() >= kEndRequestLockWaitMs)
            return false;
        return poll ? poll() : true;
    };
}

void TZebProgObj::UseProgramPictureAsIcon()
{
    // The tray and the icons installed for file associations show the
    // application's icon; a program that set none gets its info picture.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QApplication::windowIcon().isNull())
        return;
    for (const TMakerProgram& program : MakerPrograms())
        if (AsciiUpperCase(ProgID) == program.ID)
            QApplication::setWindowIcon(LoadPngIcon(QStringLiteral(":/res/") + QString::fromLatin1(program.Picture)));
}

void TZebProgObj::NewInstanceParams(const TStrArray& AParams, bool ABatchProcess)
{
    if (OnNewInstance)
        Guarded("a new start", [&] { OnNewInstance(AParams, ABatchProcess && EnableBatchProcessor); });
}

void TZebProgObj::NewInstanceNotification()
{
    QWidget* form = OwnerForm();
    if (!form || BatchMode)
        return;
    if (form->isVisible()) {
        TInstanceManager::BringToForeground(form);
        form->setFocus();
        return;
    }
    form->setWindowState(Qt::WindowNoState);
    form->show();
    form->activateWindow();
    form->setFocus();
    if (TrayIconCreated && TrayIcon && !TrayIconAlwaysVisible)
        TrayIcon->hide();
}
