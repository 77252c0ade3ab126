// The program object: its data and defaults, the setters that keep the
// settings object and the info dialog in step, the event relays, the window
// size, and the settings declarations it forwards.

#include "ZebProgObj.h"

#include "QorScreenFit.h"

#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorSettingsObjectControls.h"
#include "QorSettingsObjectWindow.h"
#include "WatchedProcess.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

// ---------------------------------------------------------------------------
// Program text numbers and version texts
// ---------------------------------------------------------------------------

void TProgText::SetNumber(long double AValue)
{
    FNumeric = false;
    if (!std::isfinite(AValue))
        return;
    const long double rounded = std::nearbyint(AValue);
    // The caption id 799 + n must fit 32 bits as well.
    if (rounded < static_cast<long double>(std::numeric_limits<int32_t>::min()) ||
        rounded > static_cast<long double>(std::numeric_limits<int32_t>::max() - kLibraryStringCount))
        return;
    FNumber = static_cast<int32_t>(rounded);
    FNumeric = true;
}

namespace {

// Said, with the address, when no opener could show a page.
constexpr int32_t kTextPageNotOpened = 733;

// A text is a number when it reads as an integer (the same whatever the default).
bool IsNumberText(const std::string& AText)
{
    int32_t value = 0;
    return TryStrToInt(AText, value);
}

// Characters AFrom..ATo, counted from 1.
std::string Chars(const std::string& AText, size_t AFrom, size_t ATo) { return AText.substr(AFrom - 1, ATo - AFrom + 1); }

std::string WithoutLeadingZero(const std::string& AText) { return std::to_string(StrToIntDef(AText, 0)); }

} // namespace

TProgVersionTexts ProgVersionTextsOf(const std::string& ACompilationDate)
{
    const std::string& d = ACompilationDate;
    TProgVersionTexts result;
    if (d.size() > 5) {
        if (IsNumberText(Chars(d, 1, 4)))
            result.CompilationYear = Chars(d, 1, 4);
        else if (IsNumberText(d.substr(d.size() - 4)))
            result.CompilationYear = d.substr(d.size() - 4);
    }
    result.Version = d;
    result.VersionAsYYMMDD = d;
    if (d.size() <= 9)
        return result;
    if (IsNumberText(Chars(d, 3, 4)) && IsNumberText(Chars(d, 6, 7)) && IsNumberText(Chars(d, 9, 10))) {
        result.Version = Chars(d, 3, 4) + "." + WithoutLeadingZero(Chars(d, 6, 7)) + "." +
                         WithoutLeadingZero(Chars(d, 9, 10));
        result.VersionAsYYMMDD = Chars(d, 3, 4) + Chars(d, 6, 7) + Chars(d, 9, 10);
    } else if (IsNumberText(Chars(d, 1, 2)) && IsNumberText(Chars(d, 4, 5)) && IsNumberText(Chars(d, 9, 10))) {
        result.Version = Chars(d, 9, 10) + "." + WithoutLeadingZero(Chars(d, 4, 5)) + "." +
                         WithoutLeadingZero(Chars(d, 1, 2));
        result.VersionAsYYMMDD = Chars(d, 9, 10) + Chars(d, 4, 5) + Chars(d, 1, 2);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

namespace {

TStrArray ApplicationParams()
{
    TStrArray params;
    if (!QCoreApplication::instance())
        return params;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        params.push_back(arguments[i].toStdString());
    return params;
}

void SystemLocaleCodes(std::string& ALocale, std::string& AFallback)
{
    // The locale does not change while the program runs; read it once.
    static const std::string locale = QLocale::system().name().toStdString();
    ALocale = locale;
    AFallback = locale.substr(0, locale.find_first_of("_.@"));
}

QSize PrimaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

// A program's identity until the program names itself.
std::shared_ptr<TProgIdentity> ProgramIdentity()
{
    auto identity = std::make_shared<TProgIdentity>();
    identity->Name = "ProgName";
    identity->ID = "XX";
    identity->Languages = TLanguageSet{langEN, langDE};
    identity->WebsiteEN = MakerWebHost(0) + "/prog";
    identity->WebsiteDE = MakerWebHost(1) + "/prog";
    identity->WebsiteES = MakerWebHost(4) + "/prog";
    identity->WebsiteFR = MakerWebHost(6) + "/prog";
    return identity;
}

} // namespace

TZebProgObj::TZebProgObj(QObject* AOwner)
    : QObject(AOwner), FIdentity(ProgramIdentity()), FOwnerForm(qobject_cast<QWidget*>(AOwner)),
      FSettings(std::make_unique<TSettingsObj>(FIdentity))
{
    FSettingsWindow = std::make_unique<TSettingsWindow>(*FSettings);
    FSettingsControls = std::make_unique<TSettingsObjControls>(*FSettings);
    HookSettingsEvents();

    FInfoDialog = std::make_unique<TInfoDialogObj>();
    FInfoDialog->OnFetchHeaderImage = [this](int32_t ALanguage, QImage& AHeaderImage) {
        if (ALanguage == 1 && !FImgHeaderDE.isNull())
            AHeaderImage = FImgHeaderDE;
        else if (!FImgHeaderEN.isNull())
            AHeaderImage = FImgHeaderEN;
    };

    FIdentity->VersionAsYYMMDD = GetProgVersionAsYYMMDD();

    const std::pair<const char*, const char*> batchKeys[] = {
        {"save", ""},
        {"save-folder", "keep"},
        {"save-name", "keep"},
        {"save-ext", "keep"},
        {"save-format", "keep"},
        {"search-subdirs", "1"},
        {"filter-ext", ""},
        {"filter-name", ""},
        {"filter-name-matchcase", "0"},
        {"filter-name-regex", "0"},
        {"filter-hiddenfiles", "0"},
        {"filter-onlytextfiles", "0"},
        {"openfile", "0"},
        {"delfile", "0"},
    };
    for (const auto& [key, value] : batchKeys)
        BatchKeys.Add(key, value);

    ::SetLanguage(0);

    CommandLineSource = ApplicationParams;
    LocaleCodesSource = SystemLocaleCodes;
    ScreenSizeSource = PrimaryScreenSize;
    URLOpener = [this](const std::string& AURL) {
        // Without a browser to hand the page to, the click would do nothing
        // visible; the user learns the address instead. The desktop's opener
        // is watched until it ends (it may wait for the browser it started)
        // and a failure it reports is said; without one, Qt looks for a browser.
        const auto cannotOpen = [this, AURL] {
            ShowOKDialog(GetProgName(), LanguageStrings[kTextPageNotOpened] + "\r\n" + AURL, "OK");
        };
        const int error = StartWatchedProcess({"xdg-open", AURL}, this, [cannotOpen](int AExitCode) {
            if (AExitCode != 0)
                cannotOpen();
        });
        if (error != 0 && !QDesktopServices::openUrl(QUrl(QString::fromStdString(AURL), QUrl::TolerantMode)))
            cannotOpen();
    };
}

TZebProgObj::~TZebProgObj()
{
    for (const QPointer<QLabel>& label : FDonateLabels)
        if (label)
            label->removeEventFilter(this);
    FDonateLabels.clear();
    // The window and the registered controls detach themselves from the settings object.
    FSettingsControls.reset();
    FSettingsWindow.reset();
}

void TZebProgObj::HookSettingsEvents()
{
    TSettingsObj& s = *FSettings;
    s.OnLanguageChange = [this](int32_t ANewLanguage) {
        FLanguage = ANewLanguage;
        SetLanguage(ANewLanguage);
        if (OnLanguageChange)
            Guarded("language change", [&] { OnLanguageChange(ANewLanguage); });
    };
    s.OnCodePageChange = [this](int32_t ANewCodePage, bool AWriteBOM) {
        FCodePage = ANewCodePage;
        FCodePageWriteBOM = AWriteBOM;
        if (OnCodePageChange)
            Guarded("storage format change", [&] { OnCodePageChange(ANewCodePage, AWriteBOM); });
    };
    s.OnProfilesChange = [this] { BuildProfilesMenu(); };
    // Changes, clicks, loads, saves and resets come through the settings
    // object's own callers, which end a throwing action there.
    s.OnCustomControlChange = [this](int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt) {
        if (OnSettingsCustomInputChange)
            OnSettingsCustomInputChange(AControlID, ANewValue, ANewValueInt);
    };
    s.OnButtonClick = [this](int32_t AControlID) {
        if (OnSettingsButtonClick)
            OnSettingsButtonClick(AControlID);
    };
    s.OnLoadSettings = [this](TConfigSaver& ASettings) {
        // The save switches just loaded hold: a window size the user chose
        // not to keep is neither restored nor written again.
        if (FSettings->GetSaveWindowSize())
            LoadWindowSize(ASettings);
        if (OnSettingsLoad)
            OnSettingsLoad(ASettings);
    };
    s.OnWriteHostValues = [this](TConfigSaver& ASettings) {
        if (FSettings->GetSaveWindowSize())
            SaveWindowSize(ASettings);
        if (OnSettingsWriteValues)
            OnSettingsWriteValues(ASettings);
    };
    s.OnSaveSettings = [this](TConfigSaver& ASettings) {
        if (OnSettingsSave)
            OnSettingsSave(ASettings);
    };
    s.OnLockWait = [this](const std::string& APath) { return WhileWaitingForLock(APath); };
    s.OnResetSettings = [this](TSettingsObj& ASender) {
        if (OnSettingsReset)
            OnSettingsReset(ASender);
    };
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

std::string TZebProgObj::GetProgCompilationYear() const { return ProgVersionTextsOf(FProgCompilationDate).CompilationYear; }

std::string TZebProgObj::GetProgVersion() const { return ProgVersionTextsOf(FProgCompilationDate).Version; }

std::string TZebProgObj::GetProgVersionAsYYMMDD() const
{
    return ProgVersionTextsOf(FProgCompilationDate).VersionAsYYMMDD;
}

void TZebProgObj::SetInfoThanks(const TStrArray& AValue)
{
    FInfoThanks = AValue;
    FInfoDialog->InfoThanks = AValue;
}

void TZebProgObj::SetInfoHelpTexts(const TProgText& AText1, const TProgText& AText2, const TProgText& AText3)
{
    TIntArray ids;
    for (const TProgText* text : {&AText1, &AText2, &AText3})
        if (text->IsNumeric())
            ids.push_back(text->ProgCaptionID());
    FInfoDialog->HelpTexts = ids;
}

// ---------------------------------------------------------------------------
// Donate labels
// ---------------------------------------------------------------------------

void TZebProgObj::RegisterDonateLabel(QLabel* ALabel)
{
    if (!ALabel)
        return;
    ALabel->setCursor(Qt::PointingHandCursor);
    ALabel->installEventFilter(this);
    FDonateLabels.emplace_back(ALabel);
}

bool TZebProgObj::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(AEvent);
        auto* label = qobject_cast<QLabel*>(AWatched);
        if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            for (const QPointer<QLabel>& donate : FDonateLabels)
                if (donate == label) {
                    Guarded("donate link", [this] { DonateLabelClick(); });
                    return true;
                }
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}

void TZebProgObj::DonateLabelClick() { OpenURL(GetLink(0), "s"); }

// ---------------------------------------------------------------------------
// Window size
// ---------------------------------------------------------------------------

void TZebProgObj::SaveWindowSize(TConfigSaver& ASettings)
{
    QWidget* form = OwnerForm();
    if (!form)
        return;
    // pos() and size() belong together: the frame's corner and the client size
    // are what move() and resize() take back.
    QPoint corner = form->pos();
    QSize size = form->size();
    bool maximized = form->isMaximized();
    bool placed = true;
    if (maximized && FMaximizedByProgram) {
        // The program's own maximise (the window did not fit at start) is
        // no choice of the user's, nor is the fit to that screen: the place
        // it had before both is stored. A window the start centred had no
        // place of its own: the next start centres it again.
        maximized = false;
        corner = FNormalPlace.topLeft();
        size = FNormalPlace.size();
        placed = FNormalPlaced;
    }
    // Any other maximise is the user's (a window too large for the screen
    // was maximised by the start, before a window manager could): kept.
    ASettings.WriteBool(kWindowSizeSection, "maximized", maximized);
    const QPoint position = corner - WindowPlacementOffset;
    if (placed) {
        ASettings.WriteInteger(kWindowSizeSection, "top", position.y());
        ASettings.WriteInteger(kWindowSizeSection, "left", position.x());
    } else {
        ASettings.DeleteKey(kWindowSizeSection, "top");
        ASettings.DeleteKey(kWindowSizeSection, "left");
    }
    ASettings.WriteInteger(kWindowSizeSection, "width", size.width());
    ASettings.WriteInteger(kWindowSizeSection, "height", size.height());
    FSettings->SaveSplitterPositions(ASettings);
    if (OnWindowSizeSave)
        OnWindowSizeSave(kWindowSizeSection, ASettings);
}

void TZebProgObj::LoadWindowSize(TConfigSaver& ASettings)
{
    QWidget* form = OwnerForm();
    if (!form)
        return;
    if (ASettings.ReadBool(kWindowSizeSection, "maximized", false)) {
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    } else {
        const QSize screen = ScreenSizeSource ? ScreenSizeSource() : QSize();
        QPoint position = form->pos();
        QSize size = form->size();
        int32_t value = 0;
        bool placed = false;
        if (ASettings.TryReadInteger(kWindowSizeSection, "top", value) &&
            static_cast<int64_t>(value) + 50 < screen.height()) {
            position.setY(value);
            placed = true;
        }
        if (ASettings.TryReadInteger(kWindowSizeSection, "left", value) &&
            static_cast<int64_t>(value) + 50 < screen.width()) {
            position.setX(value);
            placed = true;
        }
        if (ASettings.TryReadInteger(kWindowSizeSection, "width", value))
            size.setWidth(value);
        if (ASettings.TryReadInteger(kWindowSizeSection, "height", value))
            size.setHeight(value);
        // Marked as moved only when a stored position placed it: the program
        // centres a window that was not placed.
        if (placed)
            form->move(position);
        form->resize(size);
        // A stored place off the screen, or a size larger than it, is fitted
        // onto the screen: at start and for settings loaded while running.
        // Fitting does not count as placing: a window no stored position
        // placed is still centred at start.
        const bool moved = form->testAttribute(Qt::WA_Moved);
        FSizeBeforeFit = size;
        FitWindowOntoScreen(*form);
        form->setAttribute(Qt::WA_Moved, moved);
    }
    FSettings->LoadSplitterPositions(ASettings);
    if (OnWindowSizeLoad)
        OnWindowSizeLoad(kWindowSizeSection, ASettings);
}

// ---------------------------------------------------------------------------
// Settings declaration and reading
// ---------------------------------------------------------------------------

int32_t TZebProgObj::AddSettingsPage(int32_t ACaptionID, const std::string& AName)
{
    return FSettings->AddPage(ACaptionID, AName);
}

int32_t TZebProgObj::AddSettingsLabel(int32_t APage, int32_t ACaptionID, bool AHeading, bool ABesidePrevious,
                                      int32_t ALeft, int32_t AWidth)
{
    return FSettings->AddLabel(APage, ACaptionID, AHeading, ABesidePrevious, ALeft, AWidth);
}

int32_t TZebProgObj::AddSettingsLabelProg(int32_t APage, const TProgText& ACaption, bool AHeading,
                                          bool ABesidePrevious, int32_t ALeft, int32_t AWidth)
{
    if (!ACaption.IsNumeric())
        return -1;
    return FSettings->AddLabel(APage, ACaption.ProgCaptionID(), AHeading, ABesidePrevious, ALeft, AWidth);
}

int32_t TZebProgObj::AddSettingsCheckBox(int32_t APage, int32_t ACaptionID, bool AIsRadioButton,
                                         const std::string& AKey, bool ADefault, bool ABesidePrevious, int32_t ALeft)
{
    return FSettings->AddCheckBox(APage, ACaptionID, AIsRadioButton, AKey, ADefault, ABesidePrevious, ALeft);
}

int32_t TZebProgObj::AddSettingsCheckBoxProg(int32_t APage, const TProgText& ACaption, bool AIsRadioButton,
                                             const std::string& AKey, bool ADefault, bool ABesidePrevious,
                                             int32_t ALeft)
{
    if (!ACaption.IsNumeric())
        return -1;
    return FSettings->AddCheckBox(APage, ACaption.ProgCaptionID(), AIsRadioButton, AKey, ADefault, ABesidePrevious,
                                  ALeft);
}

int32_t TZebProgObj::AddSettingsRadioGroup(int32_t APage, const std::string& AKey, int32_t ADefault)
{
    return FSettings->AddRadioGroup(APage, AKey, ADefault);
}

int32_t TZebProgObj::AddSettingsRadioButton(int32_t APage, int32_t AGroupID, int32_t AValue,
                                            const std::string& AValueText, const TProgText& ACaption,
                                            bool ABesidePrevious, int32_t ALeft)
{
    if (!ACaption.IsNumeric())
        return -1;
    return FSettings->AddRadioButton(APage, AGroupID, AValue, AValueText, ACaption.ProgCaptionID(), ABesidePrevious,
                                     ALeft, 0);
}

int32_t TZebProgObj::AddSaveSettingsCheckBox(const TProgText& ACaption, const std::string& AKey, bool ADefault)
{
    return FSettings->AddSaveSettingsCheckBox(ACaption.ProgCaptionID(), AKey, ADefault);
}

int32_t TZebProgObj::AddSettingsEdit(int32_t APage, const std::string& AKey, const std::string& ADefault,
                                     bool ABesidePrevious, int32_t ALeft, int32_t AWidth, int32_t /*AIgnored*/)
{
    return FSettings->AddEdit(APage, AKey, ADefault, ABesidePrevious, ALeft, AWidth);
}

int32_t TZebProgObj::AddSettingsComboBox(int32_t APage, int32_t ACaptionID, bool AKind9, const std::string& AKey,
                                         const TStrArray& AItems, const std::string& ADefault, bool ABesidePrevious,
                                         int32_t ALeft, int32_t AWidth)
{
    return FSettings->AddComboBox(APage, ACaptionID, AKind9, AKey, AItems, ADefault, ABesidePrevious, ALeft, AWidth);
}

int32_t TZebProgObj::AddSettingsComboBoxProg(int32_t APage, const TProgText& ACaption, bool AKind9,
                                             const std::string& AKey, const TStrArray& AItems,
                                             const std::string& ADefault, bool ABesidePrevious, int32_t ALeft,
                                             int32_t AWidth)
{
    return FSettings->AddComboBox(APage, ACaption.ProgCaptionID(), AKind9, AKey, AItems, ADefault, ABesidePrevious,
                                  ALeft, AWidth);
}

int32_t TZebProgObj::AddSettingsResetButton(int32_t APage, int32_t ACaptionID, const TIntArray& AIDs,
                                            bool ABesidePrevious, int32_t ALeft)
{
    return FSettings->AddResetButton(APage, ACaptionID, AIDs, ABesidePrevious, ALeft);
}

std::string TZebProgObj::GetSettingString(int32_t AID, const std::string& ADefault) const
{
    return FSettings->GetSettingString(AID, ADefault);
}

bool TZebProgObj::GetSettingBool(int32_t AID, bool ADefault) const { return FSettings->GetSettingBool(AID, ADefault); }

int32_t TZebProgObj::GetSettingInt(int32_t AID, int32_t ADefault) const
{
    return FSettings->GetSettingInt(AID, ADefault);
}

std::string TZebProgObj::GetSettingsFilePath(const std::string& AFileName) const
{
    std::string path;
    FSettings->GetSettingsFilePath(AFileName, path);
    return path;
}

TStrArray TZebProgObj::FindSettingsFiles(const std::string& AFileName, bool AOnlyExisting) const
{
    TStrArray files;
    FSettings->FindSettingsFiles(AFileName, AOnlyExisting, files);
    return files;
}
