#pragma once
// The program object: the one framework object a program talks to.
//
// It carries the program's identity (id, name, web pages, years, build date),
// the languages it offers and the switches of the framework's features; it
// owns the settings object with its window and registered controls, and the
// info dialog's object, and relays their events to the program through its
// own OnX events (an unassigned event is skipped). The identity
// (TProgIdentity) is held once and shared with the settings object; the
// settings window's pages and save switches live in the settings object and
// are read and set through it. The program declares its
// settings here, reads them back by setting id, and receives its command line,
// its start language and generated menus from here.
//
// The constructor needs nothing else: it fills LanguageStrings with English
// (so the program installs ProgramStringsHook and the language fillers before
// it builds the object). The owner is the program's main window; every step
// that touches the window is skipped without one.
//
// No exception leaves a Qt slot of this object: a program event that throws
// from a menu, a label, a language switch or the command line ends that action
// with one line on stderr.

#include "EventGuard.h"
#include "QorArrayObjects.h"
#include "QorConfig.h"
#include "LanguageStrings.h"
#include "QorInfoDialogObj.h"
#include "QorInstanceManager.h"
#include "QorLockWaitWindow.h"
#include "QorSettingsObject.h"
#include "QorTextFiles.h"
#include "QorTypes.h"
#include "SprConsts.h"

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class QWidget;
class TFileExtensionFilterObj;
class TFileNameFilterObj;
class TSettingsObjControls;
class TSettingsWindow;

// ---------------------------------------------------------------------------
// Program text numbers
// ---------------------------------------------------------------------------

// A caption given as the number n of one of the program's own texts (text id
// 799 + n), or as anything else, which is no number. Integers and floating-point
// values are numbers (floats round half to even); texts are not, and a bool is
// refused outright. A value that is not finite or whose text id would leave 32
// bits counts as no number.
class TProgText {
public:
    TProgText() = default;
    template <typename T>
        requires std::is_integral_v<T> && (!std::is_same_v<T, bool>) && (!std::is_same_v<T, char>) &&
                 (!std::is_same_v<T, char8_t>) && (!std::is_same_v<T, char16_t>) &&
                 (!std::is_same_v<T, char32_t>) && (!std::is_same_v<T, wchar_t>)
    TProgText(T AValue) // NOLINT(google-explicit-constructor): callers pass plain numbers
    {
        SetNumber(static_cast<long double>(AValue));
    }
    TProgText(double AValue) { SetNumber(AValue); }       // NOLINT(google-explicit-constructor)
    TProgText(float AValue) { SetNumber(AValue); }        // NOLINT(google-explicit-constructor)
    TProgText(const char* AText) : FText(AText ? AText : "") {} // NOLINT(google-explicit-constructor)
    TProgText(std::string AText) : FText(std::move(AText)) {}   // NOLINT(google-explicit-constructor)
    TProgText(bool) = delete;
    TProgText(char) = delete;

    bool IsNumeric() const { return FNumeric; }
    // n, or -1 for no number.
    int32_t ProgStringID() const { return FNumeric ? FNumber : -1; }
    // 799 + n, or -1 for no number.
    int32_t ProgCaptionID() const { return FNumeric ? FNumber + kLibraryStringCount : -1; }
    const std::string& Text() const { return FText; }

private:
    void SetNumber(long double AValue);
    bool FNumeric = false;
    int32_t FNumber = 0;
    std::string FText;
};

// ---------------------------------------------------------------------------
// Version texts
// ---------------------------------------------------------------------------

struct TProgVersionTexts {
    std::string CompilationYear; // "2021"
    std::string Version;         // "21.4.13"
    std::string VersionAsYYMMDD; // "210413"
};

// The version texts of a build date written year/month/day ("2021/04/13") or
// day.month.year ("13.04.2021"); a date of 9 characters or fewer is its own
// version, and one of 5 or fewer has no year.
TProgVersionTexts ProgVersionTextsOf(const std::string& ACompilationDate);

// ---------------------------------------------------------------------------
// Start language
// ---------------------------------------------------------------------------

// The start language among ALanguages: a stored "lang.cfg" value is compared
// whole with the lower-case language codes ("de", "ptbr"); without one, the
// locale and then its fallback ("pt_BR", "pt") by their language part, which
// must equal a two-letter code ("pt" counts only with the country BR).
// English (0) when nothing offered matches.
int32_t StartLanguageOf(const std::string& AConfigValue, const std::string& ALocale, const std::string& AFallback,
                        const TLanguageSet& ALanguages);

// ---------------------------------------------------------------------------
// Batch hand-over targets
// ---------------------------------------------------------------------------

// The calls a batch run makes on an attached file list view; the file list
// view (TFileListView) implements them, so a program attaches its list.
class TBatchFileList {
public:
    virtual ~TBatchFileList() = default;
    virtual void SetShowFileSearchProgressDialog(bool AValue) = 0;
    virtual void SetShowFileIcons(bool AValue) = 0;
    virtual void AddFileToList(const std::string& AFileName, bool AFlag) = 0;
    virtual void AddFolder(const std::string& AFolder) = 0;
    virtual void SetSearchSubDirectories(bool AValue) = 0;
    virtual void SetAddHiddenFiles(bool AValue) = 0;
    virtual void SetAddOnlyTextFiles(bool AValue) = 0;
    // Changes the filters of the adds that follow; given while the list is
    // adding, it waits with them until that adding has ended, so it must
    // hold what it needs by value.
    virtual void ChangeAddingFilters(
        std::function<void(TFileExtensionFilterObj& AExtensions, TFileNameFilterObj& ANames)> AChange) = 0;
};

// The calls a batch run makes on an attached output-settings block.
class TBatchSaveBlock {
public:
    virtual ~TBatchSaveBlock() = default;
    virtual void SetValFolder(const std::string& AValue) = 0;
    virtual void SetValName(const std::string& AValue) = 0;
    virtual void SetValFormat(const std::string& AValue) = 0;
    virtual void SetOptOpenFileAfterCreating(bool AValue) = 0;
    virtual void SetOptDeleteOriginalFile(bool AValue) = 0;
    // False for a text that is no usable path.
    virtual bool SetValPath(const std::string& AValue) = 0;
};

// ---------------------------------------------------------------------------
// The maker's programs and their links
// ---------------------------------------------------------------------------

// One of the maker's programs, as the Software menu and the info dialog list them.
struct TMakerProgram {
    const char* ID;      // two letters
    const char* Name;
    const char* Picture; // picture resource of the info dialog
    // Page name on each site (English, German, Spanish, French).
    const char* PageEN;
    const char* PageDE;
    const char* PageES;
    const char* PageFR;
    // One sentence in each language.
    const char* DescriptionEN;
    const char* DescriptionDE;
    const char* DescriptionES;
    const char* DescriptionFR;
};

// The maker's programs in menu order (nineteen, this program among them).
std::span<const TMakerProgram> MakerPrograms();
// The program's page address for a language, without scheme.
std::string MakerProgramAddress(const TMakerProgram& AProgram, int32_t ALanguage);
// The program's description for a language (German 1, Spanish 4, French 6, else English).
std::string MakerProgramDescription(const TMakerProgram& AProgram, int32_t ALanguage);

// ---------------------------------------------------------------------------
// The program object
// ---------------------------------------------------------------------------

using TProgObjOpenFilesNotification = std::function<void(const TStrArray& AFiles, const TStrArray& AFolders)>;
using TProgObjBatchProcessProc = std::function<void(const TStrArray& AFiles, const TStrArray& AFolders,
                                                    const TStrArray& AParameters, TKeyValueArrayObj& AKeyValues)>;
using TProgObjNewInstanceProc = std::function<void(const TStrArray& AParams, bool ABatchProcess)>;
using TWindowSizeLoadOrSaveNotification =
    std::function<void(const std::string& APreferredSection, TConfigSaver& ASettings)>;

// The section of the window size in a settings file.
inline constexpr const char* kWindowSizeSection = "windowsize";

class TZebProgObj : public QObject {
    // The identity, held once and shared with the settings object; first, so
    // that the identity's names below can refer to it.
    std::shared_ptr<TProgIdentity> FIdentity;

public:
    explicit TZebProgObj(QObject* AOwner = nullptr);
    ~TZebProgObj() override;
    TZebProgObj(const TZebProgObj&) = delete;
    TZebProgObj& operator=(const TZebProgObj&) = delete;

    // ---- identity ----
    std::string& ProgID = FIdentity->ID;
    // When not empty, the window title follows every language switch.
    std::string& ProgNameDE = FIdentity->NameDE;
    // The program's page on each of the maker's sites, without scheme.
    std::string& ProgWebsiteDE = FIdentity->WebsiteDE;
    std::string& ProgWebsiteEN = FIdentity->WebsiteEN;
    std::string& ProgWebsiteES = FIdentity->WebsiteES;
    std::string& ProgWebsiteFR = FIdentity->WebsiteFR;
    std::string ProgYear = "2008";

    void SetProgName(const std::string& AValue) { FIdentity->Name = AValue; }
    const std::string& GetProgName() const { return FIdentity->Name; }
    // Extension of settings files, without the dot.
    void SetProgFileExtSettings(const std::string& AValue) { FSettings->SetProgFileExtSettings(AValue); }
    const std::string& GetProgFileExtSettings() const { return FSettings->GetProgFileExtSettings(); }

    const std::string& GetProgCompilationDate() const { return FProgCompilationDate; }
    std::string GetProgCompilationYear() const;
    std::string GetProgVersion() const;
    std::string GetProgVersionAsYYMMDD() const;

    // ---- languages and storage format ----
    int32_t GetLanguage() const { return FLanguage; }
    void SetLanguages(const TLanguageSet& AValue) { FIdentity->Languages = AValue; }
    const TLanguageSet& GetLanguages() const { return FIdentity->Languages; }
    int32_t GetCodePage() const { return FCodePage; }
    bool GetCodePageWriteBOM() const { return FCodePageWriteBOM; }

    // ---- start ----
    bool ShowWarningIfAppIsNotExtracted = true;
    bool SplashScreenAutoShow = true;
    int32_t SplashScreenDuration = 2500;
    uint32_t ColorLinks = 0xB57254;
    // False turns single-instance handling on.
    bool AllowMultipleInstances = true;
    bool EnableParameterHide = false;
    void SetEnableParameterTray(bool AValue) { FSettings->EnableParameterTray = AValue; }
    bool GetEnableParameterTray() const { return FSettings->EnableParameterTray; }
    bool EnableBatchProcessor = false;
    bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
    bool BatchMode = false;
    bool InstanceWillBeClosed = false;

    // ---- pictures (copies are kept) ----
    void SetImgSplashScreenEN(const QImage& AValue) { FImgSplashScreenEN = AValue; }
    void SetImgSplashScreenDE(const QImage& AValue) { FImgSplashScreenDE = AValue; }
    void SetImgHeaderEN(const QImage& AValue) { FImgHeaderEN = AValue; }
    void SetImgHeaderDE(const QImage& AValue) { FImgHeaderDE = AValue; }
    const QImage& GetImgSplashScreenEN() const { return FImgSplashScreenEN; }
    const QImage& GetImgSplashScreenDE() const { return FImgSplashScreenDE; }
    const QImage& GetImgHeaderEN() const { return FImgHeaderEN; }
    const QImage& GetImgHeaderDE() const { return FImgHeaderDE; }

    // ---- settings window pages and save options (kept by the settings object) ----
    void SetSettingsTabCodePage(bool AValue) { FSettings->TabCodePage = AValue; }
    void SetSettingsTabLanguage(bool AValue) { FSettings->TabLanguage = AValue; }
    void SetSettingsTabSaveSettings(bool AValue) { FSettings->TabSaveSettings = AValue; }
    bool GetSettingsTabCodePage() const { return FSettings->TabCodePage; }
    bool GetSettingsTabLanguage() const { return FSettings->TabLanguage; }
    bool GetSettingsTabSaveSettings() const { return FSettings->TabSaveSettings; }
    bool SettingsTabAutoStart = false;
    bool SettingsTabContextMenu = false;
    bool SettingsTabFileAssociations = true;
    bool SettingsTabProgramShortCut = false;
    void SetSettingsSaveToAppDir(bool AValue) { FSettings->SetSaveToAppDir(AValue); }
    void SetSettingsAutoSaveOnExit(bool AValue) { FSettings->SetAutoSaveOnExit(AValue); }
    void SetSettingsSaveWindowSize(bool AValue) { FSettings->SetSaveWindowSize(AValue); }
    bool GetSettingsSaveToAppDir() const { return FSettings->GetSaveToAppDir(); }
    bool GetSettingsAutoSaveOnExit() const { return FSettings->GetAutoSaveOnExit(); }
    bool GetSettingsSaveWindowSize() const { return FSettings->GetSaveWindowSize(); }
    // Lines "extension|description" offered for association.
    void SetFileExtensions(const TStrArray& AValue) { FIdentity->FileExtensions = AValue; }
    const TStrArray& GetFileExtensions() const { return FIdentity->FileExtensions; }
    void SetFileExtensionSettings(bool AValue) { FIdentity->FileExtensionSettings = AValue; }
    bool GetFileExtensionSettings() const { return FIdentity->FileExtensionSettings; }

    // ---- menus and tray ----
    bool MenuSettings = true;
    bool MenuSettingsShowReset = true;
    bool MenuSoftware = true;
    bool MenuInfo = true;
    bool TrayMinimizeToTrayIcon = false;
    bool TrayCloseToTrayIcon = false;
    bool TrayIconAlwaysVisible = false;

    // Credit lines of the about page.
    void SetInfoThanks(const TStrArray& AValue);
    const TStrArray& GetInfoThanks() const { return FInfoThanks; }

    // ---- events ----
    TProgObjOpenFilesNotification OnOpenFiles;
    TProgObjBatchProcessProc OnBatchProcess;
    TProgObjNewInstanceProc OnNewInstance;
    TLanguageChangeNotification OnLanguageChange;
    TCodePageChangeNotification OnCodePageChange;
    TTabCustomControlChangeNotification OnSettingsCustomInputChange;
    TSettingsButtonClickNotification OnSettingsButtonClick;
    TSettingsLoadOrSaveNotification OnSettingsLoad;
    // The program's own values into the settings document, nothing else
    // touched: called by every save before OnSettingsSave, and once the main
    // window first shows, to learn what the run started with.
    TSettingsLoadOrSaveNotification OnSettingsWriteValues;
    // What a save does beyond the document (files kept beside the settings).
    TSettingsLoadOrSaveNotification OnSettingsSave;
    TSettingsObjNotifyEvent OnSettingsReset;
    TWindowSizeLoadOrSaveNotification OnWindowSizeLoad;
    TWindowSizeLoadOrSaveNotification OnWindowSizeSave;

    // ---- owned and referenced objects ----
    // The owner when it is a widget; none otherwise or once it is gone.
    QWidget* OwnerForm() const { return FOwnerForm.data(); }
    // The owner's menu bar once BuildMenus found or made it.
    QMenuBar* MainMenu() const { return FMainMenu.data(); }
    TSettingsObj& Settings() { return *FSettings; }
    const TSettingsObj& Settings() const { return *FSettings; }
    TSettingsWindow& SettingsWindow() { return *FSettingsWindow; }
    TSettingsObjControls& SettingsControls() { return *FSettingsControls; }
    TInfoDialogObj& InfoDialog() { return *FInfoDialog; }
    // The batch keys with their defaults, in order.
    TKeyValueArrayObj BatchKeys;
    // Filled by a batch run when set; not owned, never set by this object.
    TBatchFileList* BatchFileList = nullptr;
    TBatchSaveBlock* BatchSaveBlock = nullptr;
    const std::vector<QPointer<QLabel>>& DonateLabels() const { return FDonateLabels; }
    // The tray icon and its menu, made at start when a tray feature is on.
    QPointer<QSystemTrayIcon> TrayIcon;
    QPointer<QMenu> TrayMenu;
    QPointer<QAction> TrayOpenItem;
    QPointer<QAction> TrayExitItem;
    bool TrayIconCreated = false;
    // Set by the tray's exit item: the next close query lets the window close.
    bool CloseRequested = false;
    // How far the program moved the window from where it was placed, only so
    // that it shows beside another instance's: the stored position leaves it
    // out, so it does not add up start after start.
    QPoint WindowPlacementOffset;

    // ---- outside services (replaceable) ----
    // The command-line parameters without the program path; by default the
    // application's arguments.
    std::function<TStrArray()> CommandLineSource;
    // The user's locale with country ("de_DE") and its plain language ("de");
    // by default the system locale, read once per process.
    std::function<void(std::string& ALocale, std::string& AFallback)> LocaleCodesSource;
    // The size of the screen the window-size rules test against; by default the primary screen's.
    std::function<QSize()> ScreenSizeSource;
    // Opens a complete address; by default in the desktop's browser.
    std::function<void(const std::string& AURL)> URLOpener;

    // ---- data helpers ----
    // The info dialog's help paragraphs: 799 + n for each argument that is a number, in order.
    void SetInfoHelpTexts(const TProgText& AText1, const TProgText& AText2, const TProgText& AText3);
    static int32_t ProgStringID(const TProgText& AValue) { return AValue.ProgStringID(); }
    static int32_t ProgCaptionID(const TProgText& AValue) { return AValue.ProgCaptionID(); }
    // Hand cursor, a click that opens the donation page, and a caption on every language switch.
    void RegisterDonateLabel(QLabel* ALabel);

    // ---- window size, kept with the settings ----
    void SaveWindowSize(TConfigSaver& ASettings);
    void LoadWindowSize(TConfigSaver& ASettings);

    // ---- command line ----
    TStrArray CommandLineParams() const;
    // True when a parameter equals AText exactly.
    bool HasParam(const std::string& AText) const;
    // Sorts the parameters into settings files, folders, files, key=value pairs
    // and other words, and hands them to the program.
    void ProcessParameters(bool ABatchMode, const TStrArray& AParams);

    // ---- languages ----
    // The start language from "lang.cfg" (program folder, then the per-user
    // folder) or else the locale, among the offered languages; applied.
    void DetectStartLanguage();
    // The language id that DetectStartLanguage would choose.
    int32_t ChooseStartLanguage() const;
    // Applies a language to the settings object, the info dialog, the
    // generated menus, the donate labels and the window's direction, and
    // loads Qt's own texts (qtbase_<language>.qm) for it.
    void SetLanguage(int32_t ALanguage);
    // Sets the window title from the program name.
    void SetTitle();
    std::string WindowTitle() const;

    // ---- settings declaration (forwarded to the settings registry) ----
    int32_t AddSettingsPage(int32_t ACaptionID, const std::string& AName);
    int32_t AddSettingsLabel(int32_t APage, int32_t ACaptionID, bool AHeading, bool ABesidePrevious, int32_t ALeft,
                             int32_t AWidth);
    int32_t AddSettingsLabelProg(int32_t APage, const TProgText& ACaption, bool AHeading, bool ABesidePrevious,
                                 int32_t ALeft, int32_t AWidth);
    int32_t AddSettingsCheckBox(int32_t APage, int32_t ACaptionID, bool AIsRadioButton, const std::string& AKey,
                                bool ADefault, bool ABesidePrevious, int32_t ALeft);
    int32_t AddSettingsCheckBoxProg(int32_t APage, const TProgText& ACaption, bool AIsRadioButton,
                                    const std::string& AKey, bool ADefault, bool ABesidePrevious, int32_t ALeft);
    int32_t AddSettingsRadioGroup(int32_t APage, const std::string& AKey, int32_t ADefault);
    int32_t AddSettingsRadioButton(int32_t APage, int32_t AGroupID, int32_t AValue, const std::string& AValueText,
                                   const TProgText& ACaption, bool ABesidePrevious, int32_t ALeft);
    int32_t AddSaveSettingsCheckBox(const TProgText& ACaption, const std::string& AKey, bool ADefault);
    int32_t AddSettingsEdit(int32_t APage, const std::string& AKey, const std::string& ADefault, bool ABesidePrevious,
                            int32_t ALeft, int32_t AWidth, int32_t AIgnored = 0);
    int32_t AddSettingsComboBox(int32_t APage, int32_t ACaptionID, bool AKind9, const std::string& AKey,
                                const TStrArray& AItems, const std::string& ADefault, bool ABesidePrevious,
                                int32_t ALeft, int32_t AWidth);
    int32_t AddSettingsComboBoxProg(int32_t APage, const TProgText& ACaption, bool AKind9, const std::string& AKey,
                                    const TStrArray& AItems, const std::string& ADefault, bool ABesidePrevious,
                                    int32_t ALeft, int32_t AWidth);
    int32_t AddSettingsResetButton(int32_t APage, int32_t ACaptionID, const TIntArray& AIDs, bool ABesidePrevious,
                                   int32_t ALeft);
    std::string GetSettingString(int32_t AID, const std::string& ADefault) const;
    bool GetSettingBool(int32_t AID, bool ADefault) const;
    int32_t GetSettingInt(int32_t AID, int32_t ADefault) const;
    // The path of AFileName in the active settings folder.
    std::string GetSettingsFilePath(const std::string& AFileName) const;
    // AFileName in the per-user settings folder and in the program folder, in that order.
    TStrArray FindSettingsFiles(const std::string& AFileName, bool AOnlyExisting) const;

    // ---- menus and links ----
    void BuildMenus();
    void BuildProfilesMenu();
    // The address of a link of the maker for the current language, without
    // scheme; the empty text for an unknown index.
    std::string GetLink(int32_t AIndex) const;
    std::string SelectByLanguage(const std::string& AEnglish, const std::string& AGerman, const std::string& ASpanish,
                                 const std::string& AFrench) const;
    // "&rf=", the program id, ATag, "w", the language code and the version as yymmdd.
    std::string BuildReferrer(const std::string& ATag) const;
    // The complete address OpenURL opens (scheme, cut description, referrer).
    std::string CompleteURL(const std::string& AURL, const std::string& ATag) const;
    // Opens an address in the browser; ATag empty means no referrer.
    void OpenURL(const std::string& AURL, const std::string& ATag);
    // OpenURL with a menu item's caption and the tag "m"; nothing for anything else.
    void OpenMenuItemURL(QObject* ASender);
    void MenuItemURLClick(QObject* ASender) { OpenMenuItemURL(ASender); }
    void SettingsMenuItemClick(QObject* ASender);
    void InfoMenuItemClick(QObject* ASender);
    void ProfileMenuItemClick(QObject* ASender);
    void ResetMenuClick();
    void DonateLabelClick();

    // ---- start and close ----
    // Brings the framework up as the last step of the main window's
    // constructor: batch and hidden starts, the close query, the instance
    // check, language, title, splash, the start settings, the command line,
    // menus, tray and size. False when the program ends at once (another
    // instance runs, or a batch run is done). Program events that throw are
    // logged and the start goes on.
    bool Init();
    // Read by main() after the window is built: show the window only when
    // ApplicationShowMainForm, and return at once without the event loop when
    // ApplicationTerminated (a quit before the loop runs would be lost).
    bool ApplicationShowMainForm = true;
    bool ApplicationTerminated = false;
    // Ends the program once the main window has closed, even with other
    // windows open; by default QCoreApplication::quit.
    std::function<void()> ApplicationQuit;
    // The close query Init hooks on the main window: saves on exit (a failed
    // save of the settings is said), then hides to the tray when configured.
    // The window's own closeEvent runs after it.
    void FormCloseQuery(QObject* ASender, bool& ACanClose);
    // Closes the main window as the user closing it does (saving on exit
    // included), also when it would hide to the tray: for a request to end
    // from outside (the tray's exit item, a signal, the session's end).
    void CloseProgram();
    // A request to end from outside (a signal, the session's end): the
    // window closes on the path that never waits for another program nor
    // asks. Nothing is shown (Unattended), and a save that finds its file
    // locked waits kEndRequestLockWaitMs at most (another window's save
    // takes milliseconds) and then keeps what it would have written beside
    // the file for the next start. A request while the exit save already
    // runs (a wait window or a message at exit shows) ends that wait and the
    // run at once.
    void EndOnRequest();
    static constexpr int kEndRequestLockWaitMs = 1000;
    // Set by EndOnRequest.
    bool EndRequested = false;
    // The save on exit when the program ends without its window being closed
    // and with nobody to answer (the display went away): Unattended is set,
    // so nothing of it waits for the user; what it would say goes to the
    // standard error. Runs once; a later close saves nothing twice.
    void SaveUnattended();
    // Set while nobody can answer a message: closing says what it would ask
    // or show on the standard error only.
    bool Unattended = false;
    // Set while the close query saves on exit.
    bool SavingOnExit = false;
    // A save waiting for another process's lock on its file (the settings
    // files, a host's own files): the poll of the wait, which keeps the
    // program answering and shows the wait window over the main window (see
    // QorLockWaitWindow.h), in the words of LockWaitTexts. Only sleeps
    // without a main window; only waits while Unattended; stops once an end
    // request is kEndRequestLockWaitMs old.
    std::function<bool()> WhileWaitingForLock(const std::string& APath);
    TLockWaitTexts LockWaitTexts;
    void ShowSplashScreen();
    // Maximizes the main window when it does not fit the screen with 50 pixels
    // to spare. That maximise is the program's, not the user's: the settings
    // store the window's normal place for it, until the user restores the
    // window (a maximise after that is theirs).
    void AutoMaximize();
    // The main window's state changed (its window-state event); AOldState
    // is the state before.
    void FormWindowStateChanged(Qt::WindowStates AOldState);
    // Only where the desktop offers a tray.
    void CreateTrayIcon();
    void FormWindowStateChange(QObject* ASender);
    void TrayRestore();
    void TrayExit();
    // Handlers of a later start's hand-over.
    void NewInstanceParams(const TStrArray& AParams, bool ABatchProcess);
    void UseProgramPictureAsIcon();
    void NewInstanceNotification();
    // The single-instance manager, made by Init when AllowMultipleInstances is False.
    TInstanceManager* InstanceManager() const { return FInstanceManager.get(); }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // The start-up steps of Init, run inside the barrier.
    bool InitSteps();
    void HookSettingsEvents();
    void ApplyMenuCaptions();
    // The caption (and, for the maker's programs, the visibility) of a
    // generated menu item in the current language; False for other names.
    bool GeneratedMenuCaption(const std::string& AName, std::string& ACaption, bool& AVisible) const;
    QMenu* FindMenu(const char* AName) const;
    QAction* AddMenuAction(QMenu* AMenu, const std::string& AName, int32_t ATag,
                           void (TZebProgObj::*AClick)(QObject*));
    QMenu* NewSubMenu(const char* AName);

    QPointer<QWidget> FOwnerForm;
    QPointer<QMenuBar> FMainMenu;
    std::unique_ptr<TSettingsObj> FSettings;
    std::unique_ptr<TSettingsWindow> FSettingsWindow;
    std::unique_ptr<TSettingsObjControls> FSettingsControls;
    std::unique_ptr<TInfoDialogObj> FInfoDialog;
    // Qt's own texts (its dialogs, context menus and buttons) in the current
    // language; none for English and for languages Qt has no texts for.
    std::unique_ptr<QTranslator> FQtTranslator;
    void LoadQtTranslations(int32_t ALanguage);

    std::string FProgCompilationDate = "2021/04/13";
    int32_t FLanguage = 0;
    int32_t FCodePage = 65001;
    bool FCodePageWriteBOM = false;
    TStrArray FInfoThanks;
    QImage FImgSplashScreenEN, FImgSplashScreenDE, FImgHeaderEN, FImgHeaderDE;
    std::vector<QPointer<QLabel>> FDonateLabels;
    std::unique_ptr<TInstanceManager> FInstanceManager;
    // Watches the main window's close and window-state events once Init ran.
    QPointer<QObject> FFormHook;
    bool FTrayWindowStateHook = false;
    // SaveUnattended ran: the settings were saved for this run.
    bool FSavedUnattended = false;
    // Since EndOnRequest.
    QElapsedTimer FEndRequestedSince;
    // AutoMaximize maximised the window and the user has not restored it
    // since; FNormalPlace is its frame's corner and client size before (the
    // corner counts only where FNormalPlaced: stored settings placed it).
    bool FMaximizedByProgram = false;
    QRect FNormalPlace;
    bool FNormalPlaced = false;
    // The size settings gave the main window before it was fitted to its
    // screen (none: not loaded).
    QSize FSizeBeforeFit;
};
