// The settings window: construction, layout, the flow of values between the
// controls and the registry, the built-in pages and the Qt dialogs.

#include "QorSettingsObjectWindow.h"

#include "QorSettingsObjectControls.h"
#include "QorSystemIntegrationDialogsSpr.h"

#include "AlignmentComboBox.h"
#include "AlignmentVerticalComboBox.h"
#include "CodePageNames.h"
#include "CodePageComboBox.h"
#include "ColorEdit.h"
#include "DialogRunner.h"
#include "FontNameEditSpr.h"
#include "HTMLPanel.h"
#include "LanguageStrings.h"
#include "PaddingButton.h"
#include "QorBasic.h"
#include "QorColorFuncs.h"
#include "QorConfig.h"
#include "QorControlArranger.h"
#include "QorControlHelpers.h"
#include "QorDialogs.h"
#include "QorFileExtensions.h"
#include "QorTextFiles.h"
#include "QtBridge.h"
#include "SprConsts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>

#include <array>
#include <cstdio>
#include <exception>
#include <map>

namespace {

constexpr int kPageMargin = 5;
// Room below the content for the tab bar and the window frame.
constexpr int kGrowReserve = 45;

// Names of the item kinds, as the developer message about unsupported placements shows them.
constexpr std::array<const char*, 27> kKindNames = {
    "ctHeading",
    "ctLabel",
    "ctCheckBox",
    "ctRadioButton",
    "ctEdit",
    "ctEditTextTop",
    "ctEditTextRight",
    "ctComboBox",
    "ctComboBoxTextTop",
    "ctComboBoxTextRight",
    "ctMemoButton",
    "ctButton",
    "ctRadioGroup",
    "ctRadioGroupButton",
    "ctColorEditTextTop",
    "ctColorEditTextRight",
    "ctFontNameEditTextTop",
    "ctFontNameEditTextRight",
    "ctCodePageComboBoxTextTop",
    "ctCodePageComboBoxTextRight",
    "ctAlignmentComboBoxTextTop",
    "ctAlignmentComboBoxTextRight",
    "ctAlignmentVerticalComboBoxTextTop",
    "ctAlignmentVerticalComboBoxTextRight",
    "ctResetButton",
    "ctFileListColumnsButton",
    "ctCharCheckBox",
};

std::string Text(int32_t AID) { return LanguageStrings[AID]; }
QString QText(int32_t AID) { return Utf8ToQString(LanguageStrings[AID]); }

int32_t TagOf(const QObject* AObject)
{
    if (!AObject)
        return -1;
    bool ok = false;
    const int32_t tag = AObject->property("tag").toInt(&ok);
    return ok ? tag : -1;
}

bool IntegerText(const std::string& AText, int32_t& AValue) { return TryStrToInt(Trim(AText), AValue); }

// The name prefix of an item's main control.
const char* ControlPrefix(int32_t AKind)
{
    switch (AKind) {
    case ctHeading:
    case ctLabel:
        return "la";
    case ctCheckBox:
    case ctCharCheckBox:
        return "cb";
    case ctRadioButton:
    case ctRadioGroupButton:
        return "rb";
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
        return "ed";
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
        return "co";
    case ctMemoButton:
    case ctButton:
    case ctResetButton:
    case ctFileListColumnsButton:
        return "bt";
    case ctColorEditTextTop:
    case ctColorEditTextRight:
        return "ce";
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight:
        return "fe";
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
        return "cp";
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
        return "ac";
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
        return "av";
    default:
        return nullptr;
    }
}

bool HasCaptionLabel(int32_t AKind)
{
    return AKind == ctEditTextTop || AKind == ctEditTextRight || AKind == ctComboBoxTextTop ||
        AKind == ctComboBoxTextRight || (AKind >= ctColorEditTextTop && AKind <= ctAlignmentVerticalComboBoxTextRight);
}

bool IsCaptionAbove(int32_t AKind)
{
    return AKind == ctEditTextTop || AKind == ctComboBoxTextTop || AKind == ctColorEditTextTop ||
        AKind == ctFontNameEditTextTop || AKind == ctCodePageComboBoxTextTop || AKind == ctAlignmentComboBoxTextTop ||
        AKind == ctAlignmentVerticalComboBoxTextTop;
}

// The kinds whose controls are centred with the rest of their row.
bool JoinsRow(int32_t AKind)
{
    switch (AKind) {
    case ctHeading:
    case ctLabel:
    case ctCheckBox:
    case ctRadioButton:
    case ctEdit:
    case ctEditTextRight:
    case ctButton:
    case ctRadioGroupButton:
    case ctColorEditTextRight:
    case ctFontNameEditTextRight:
    case ctCharCheckBox:
        return true;
    default:
        return false;
    }
}

template <class T> T* Find(QWidget* AWindow, const QString& AName)
{
    // By name, then by class: not every control class carries Qt's type information.
    return AWindow ? dynamic_cast<T*>(AWindow->findChild<QWidget*>(AName)) : nullptr;
}

template <class T> T* Make(QWidget* AParent, const QString& AName, int32_t ATag)
{
    auto* control = new T(AParent);
    control->setObjectName(AName);
    control->setProperty("tag", ATag);
    control->show();
    return control;
}

void SetCaption(QWidget* AControl, const std::string& ACaption)
{
    const QString caption = Utf8ToQString(ACaption);
    if (auto* button = qobject_cast<TPaddingButton*>(AControl))
        button->SetCaption(ACaption);
    else if (auto* label = qobject_cast<QLabel*>(AControl))
        label->setText(caption);
    else if (auto* box = qobject_cast<QAbstractButton*>(AControl))
        box->setText(caption);
    if (!qobject_cast<TPaddingButton*>(AControl))
        AControl->adjustSize();
}

TPaddingButton* MakeButton(QWidget* AParent, const QString& AName, int32_t ATag)
{
    auto* button = Make<TPaddingButton>(AParent, AName, ATag);
    button->SetPaddingHorizontal(12);
    button->SetPaddingVertical(4);
    button->SetAutoSize(true);
    return button;
}

QLabel* MakeHeading(QWidget* AParent, const QString& AName)
{
    auto* label = Make<QLabel>(AParent, AName, -1);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void SetComboText(QComboBox* ACombo, const std::string& AText)
{
    const QSignalBlocker blocker(ACombo);
    ACombo->setEditText(Utf8ToQString(AText));
}

void SetLeft(QWidget* AControl, int32_t ALeft) { AControl->move(ALeft, AControl->y()); }
void SetWidth(QWidget* AControl, int32_t AWidth) { AControl->resize(AWidth, AControl->height()); }

} // namespace

// ---------------------------------------------------------------------------

TSOWindow::TSOWindow(QWidget* AParent) : QWidget(AParent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    pc = new QTabWidget(this);
    pc->setObjectName("pc");
}

void TSOWindow::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    FitPageControl();
    if (OnResized)
        OnResized();
}

void TSOWindow::FitPageControl()
{
    pc->setGeometry(kPageMargin, kPageMargin, width() - 2 * kPageMargin, height() - 2 * kPageMargin);
}

// ---------------------------------------------------------------------------

TSettingsWindow::TSettingsWindow(TSettingsObj& ASettings) : FSettings(ASettings)
{
    FSettings.Messenger = this;
    FSettings.LineInput = this;
    FSettings.ListInput = this;
    FSettings.FileNames = this;
    FSettings.WindowObserver = this;
}

TSettingsWindow::~TSettingsWindow()
{
    if (FSettings.Messenger == this)
        FSettings.Messenger = nullptr;
    if (FSettings.LineInput == this)
        FSettings.LineInput = nullptr;
    if (FSettings.ListInput == this)
        FSettings.ListInput = nullptr;
    if (FSettings.FileNames == this)
        FSettings.FileNames = nullptr;
    if (FSettings.WindowObserver == this)
        FSettings.WindowObserver = nullptr;
    delete FWindow.data();
}

void TSettingsWindow::ShowSettingsWindow(int32_t APage)
{
    if (!FWindow)
        BuildWindow();
    QString name;
    switch (APage) {
    case kSettingsPageCodePage:
        name = "tab_codepage";
        break;
    case kSettingsPageLanguage:
        name = "tab_lang";
        break;
    case kSettingsPageSave:
        name = "tab_save";
        break;
    case kSettingsPageSystemIntegration:
        name = "tab_systemintegration";
        break;
    default:
        name = "tab" + QString::number(APage);
    }
    if (QWidget* tab = Find<QWidget>(FWindow->pc, name)) {
        const QSignalBlocker blocker(FWindow->pc);
        FWindow->pc->setCurrentWidget(tab);
    }
    FWindow->show();
    FWindow->raise();
    FWindow->activateWindow();
    Relabel(FSettings.GetLanguage());
}

void TSettingsWindow::ConfigureArranger(TControlArranger& AArranger) const
{
    AArranger.GroupSpacingVertical = FSettings.ControlArrangementSpaceVertical;
    AArranger.SpacingVertical = FSettings.ControlArrangementSpaceVerticalBetweenControls;
    AArranger.SetStartPosition(FSettings.ControlArrangementStartPositionLeft,
                               FSettings.ControlArrangementStartPositionTop);
    AArranger.ResetPosition();
}

void TSettingsWindow::ConnectClick(QWidget* AControl, std::function<void()> AHandler)
{
    auto* button = qobject_cast<QAbstractButton*>(AControl);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, handler = std::move(AHandler)] { Guarded("click", handler); });
}

void TSettingsWindow::ConnectChange(QWidget* AControl)
{
    QPointer<QWidget> control(AControl);
    auto report = [this, control](QObject*) {
        if (control)
            ControlChanged(control);
    };
    if (auto* button = qobject_cast<QAbstractButton*>(AControl)) {
        QObject::connect(button, &QAbstractButton::clicked, button, [this, control] { ControlChanged(control); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(AControl)) {
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, control] { ControlChanged(control); });
    } else if (auto* colour = qobject_cast<TColorEdit*>(AControl)) {
        colour->OnChange = report;
    } else if (auto* font = qobject_cast<TFontNameEditSpr*>(AControl)) {
        font->OnChange = report;
    } else if (auto* codes = qobject_cast<TCodePageComboBox*>(AControl)) {
        codes->OnChange = report;
    } else if (auto* align = dynamic_cast<TAlignmentComboBox*>(AControl)) {
        align->OnChange = report;
    } else if (auto* vertical = dynamic_cast<TAlignmentVerticalComboBox*>(AControl)) {
        vertical->OnChange = report;
    } else if (auto* combo = qobject_cast<QComboBox*>(AControl)) {
        QObject::connect(combo, &QComboBox::activated, combo, [this, control] { ControlChanged(control); });
        if (combo->lineEdit())
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                             [this, control] { ControlChanged(control); });
    }
}

void TSettingsWindow::BuildWindow()
{
    auto* window = new TSOWindow();
    FWindow = window;
    window->setWindowTitle(QText(11));
    window->resize(720, 480);
    window->setMinimumSize(500, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());

    ++FCodeWrites;
    for (int32_t page = 0; page < FSettings.CustomTabCount(); ++page) {
        auto* tab = new QWidget();
        tab->setObjectName("tab" + QString::number(page));
        tab->setProperty("tag", page);
        window->pc->addTab(tab, QText(FSettings.Pages()[page].CaptionID));
        for (int32_t id = 0; id < FSettings.ItemCount(); ++id)
            if (FSettings.Items()[id].Page == page)
                CreateItemControls(tab, id);
    }
    CreateBuiltInPages();
    --FCodeWrites;

    QObject::connect(window->pc, &QTabWidget::currentChanged, window,
                     [this] { Guarded("page change", [this] { Relabel(FSettings.GetLanguage()); }); });
    window->OnResized = [this] {
        if (FLayingOut)
            return;
        // Fields and mirrored positions follow the width; the developer
        // message about a placement is not repeated for every resize.
        FFollowingResize = true;
        Guarded("resize", [this] { LayoutActivePage(); });
        FFollowingResize = false;
    };
}

void TSettingsWindow::CreateItemControls(QWidget* ATab, int32_t AID)
{
    const TSettingsObjItem& item = FSettings.Items()[AID];
    const char* prefix = ControlPrefix(item.Kind);
    if (!prefix)
        return;
    const QString name = QString::fromLatin1(prefix) + QString::number(AID);
    if (HasCaptionLabel(item.Kind))
        Make<QLabel>(ATab, "la" + QString::number(AID), AID);

    QWidget* control = nullptr;
    switch (item.Kind) {
    case ctHeading:
        control = MakeHeading(ATab, name);
        control->setProperty("tag", AID);
        break;
    case ctLabel:
        control = Make<QLabel>(ATab, name, AID);
        break;
    case ctCheckBox:
    case ctCharCheckBox:
        control = Make<QCheckBox>(ATab, name, AID);
        break;
    case ctRadioButton:
    case ctRadioGroupButton: {
        auto* radio = Make<QRadioButton>(ATab, name, AID);
        // Stand-alone radios of a tab form one group, each radio group its own.
        const QString groupName =
            item.Kind == ctRadioButton ? QStringLiteral("grp_standalone") : "grp_radio" + QString::number(item.Group);
        auto* group = ATab->findChild<QButtonGroup*>(groupName, Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QButtonGroup(ATab);
            group->setObjectName(groupName);
        }
        group->addButton(radio);
        control = radio;
        break;
    }
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
        control = Make<QLineEdit>(ATab, name, AID);
        break;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight: {
        auto* combo = Make<QComboBox>(ATab, name, AID);
        combo->setEditable(true);
        control = combo;
        break;
    }
    case ctMemoButton:
    case ctButton:
    case ctResetButton:
    case ctFileListColumnsButton:
        control = MakeButton(ATab, name, AID);
        break;
    case ctColorEditTextTop:
    case ctColorEditTextRight:
        control = Make<TColorEdit>(ATab, name, AID);
        break;
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight:
        control = Make<TFontNameEditSpr>(ATab, name, AID);
        break;
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
        control = Make<TCodePageComboBox>(ATab, name, AID);
        break;
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
        control = Make<TAlignmentComboBox>(ATab, name, AID);
        break;
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
        control = Make<TAlignmentVerticalComboBox>(ATab, name, AID);
        break;
    default:
        return;
    }
    if (item.Kind >= ctEdit && item.Kind != ctMemoButton && item.Kind != ctButton && item.Kind != ctRadioGroupButton &&
        item.Kind < ctResetButton)
        SetWidth(control, 100);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && item.Kind <= ctComboBoxTextRight) {
        const QSignalBlocker blocker(combo);
        for (const std::string& entry : item.Items)
            combo->addItem(Utf8ToQString(entry));
    }
    ApplyItemValue(AID);

    switch (item.Kind) {
    case ctHeading:
    case ctLabel:
        break;
    case ctMemoButton:
    case ctButton:
    case ctResetButton:
    case ctFileListColumnsButton:
    case ctCharCheckBox:
        ConnectClick(control, [this, AID] { ItemButtonClicked(AID); });
        break;
    default:
        ConnectChange(control);
    }
}

void TSettingsWindow::PlaceHelpPanel(TControlArranger& AArranger, QWidget* ATab, const char* AName, int32_t APrefixID,
                                     const std::string& APath)
{
    auto* panel = Find<THTMLPanel>(ATab, AName);
    if (!panel)
        return;
    panel->SetLinkColor(FSettings.ColorLinks);
    panel->SetURLAppendix(FSettings.ProgURLRef);
    panel->SetURLAppendixForURLPart("vendaromedia");
    const std::string address = MakerWebHost(FSettings.GetLanguage()) + "/" + APath;
    const std::string link = "<a=" + address + ">" + address + "</a>";
    panel->SetHTML(APrefixID > 0 ? Text(APrefixID) + " " + link : link);
    AArranger.AddControl(panel);
    AArranger.StretchToParentWidth(panel, true);
}

void TSettingsWindow::CreateBuiltInPages()
{
    QTabWidget* pc = FWindow->pc;
    auto addTab = [pc](const char* AName, int32_t ATag) {
        auto* tab = new QWidget();
        tab->setObjectName(AName);
        tab->setProperty("tag", ATag);
        pc->addTab(tab, QString());
        return tab;
    };

    if (FSettings.TabCodePage) {
        QWidget* tab = addTab("tab_codepage", kSettingsPageCodePage);
        MakeHeading(tab, "la_storageformat");
        auto* group = new QButtonGroup(tab);
        TIntArray codes;
        GetEncodingList(codes);
        for (const int32_t code : codes) {
            if (code == 65002 || code == 64999)
                continue;
            auto* radio = Make<QRadioButton>(tab, "rb_codepage_" + QString::number(code), code);
            radio->setText(Utf8ToQString(EncodingToName(code, true)));
            group->addButton(radio);
            ConnectClick(radio, [this, radio] { StorageFormatChanged(radio); });
        }
        auto* bom = Make<QCheckBox>(tab, "cb_writebom", -1);
        ConnectClick(bom, [this, bom] { StorageFormatChanged(bom); });
        Make<THTMLPanel>(tab, "hp_codepage", -1)->resize(400, 20);
    }

    if (FSettings.TabFileAssociations || FSettings.TabAutoStart || FSettings.TabContextMenu ||
        FSettings.TabProgramShortCut) {
        QWidget* tab = addTab("tab_systemintegration", kSettingsPageSystemIntegration);
        auto part = [&](bool AOn, const QString& AName) -> TPaddingButton* {
            if (!AOn)
                return nullptr;
            MakeHeading(tab, "la_" + AName);
            Make<QLabel>(tab, "la_" + AName + "_desc", -1)->setWordWrap(false);
            return MakeButton(tab, "bt_" + AName, -1);
        };
        if (auto* button = part(FSettings.TabFileAssociations, "fileassociations"))
            ConnectClick(button, [this] {
                TKeyValueArrayObj fileTypes;
                FSettings.GetFileAssociationList(fileTypes);
                ShowFileAssociationsDialog(FSettings.ProgName, QStringToUtf8(QCoreApplication::applicationFilePath()),
                                           fileTypes);
            });
        if (auto* button = part(FSettings.TabProgramShortCut, "programshortcut"))
            ConnectClick(button, [] { ShowTextMessage("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED"); });
        if (auto* button = part(FSettings.TabContextMenu, "contextmenu"))
            ConnectClick(button, [] { ShowTextMessage("ShowSettingsDialogContextMenu NOT IMPLEMENTED"); });
        if (auto* button = part(FSettings.TabAutoStart, "autostart"))
            ConnectClick(button, [this] {
                const int32_t offered = kAutostartOfferOff | kAutostartOfferNormal |
                    (FSettings.EnableParameterTray ? kAutostartOfferTray : 0);
                ShowAutostartDialog(FSettings.ProgName, QStringToUtf8(QCoreApplication::applicationFilePath()), offered,
                                    FSettings.EnableBatchProcessor ? kAutostartMethodShortcut : kAutostartMethodRun);
            });
        Make<THTMLPanel>(tab, "hp_systemintegration", -1)->resize(400, 20);
    }

    if (FSettings.TabLanguage) {
        QWidget* tab = addTab("tab_lang", kSettingsPageLanguage);
        MakeHeading(tab, "la_languagesettings");
        auto* group = new QButtonGroup(tab);
        for (int l = langEN; l <= langZHSIMP; ++l) {
            const auto language = static_cast<TLanguages>(l);
            if (!FSettings.Languages.Contains(language))
                continue;
            const int32_t number = LanguageNumberOf(language);
            auto* radio = Make<QRadioButton>(tab, "rb_language_" + QString::number(number), number);
            group->addButton(radio);
            ConnectClick(radio, [this, radio] { LanguagePicked(radio); });
        }
        ConnectClick(MakeButton(tab, "bt_savelanguage", -1), [this] { SaveLanguageClicked(); });
        MakeHeading(tab, "la_languagemissing_head");
        Make<QLabel>(tab, "la_languagemissing_text", -1);
        Make<THTMLPanel>(tab, "hp_languagemissing", -1)->resize(400, 20);
    }

    if (FSettings.TabSaveSettings) {
        QWidget* tab = addTab("tab_save", kSettingsPageSave);
        MakeHeading(tab, "la_save_10");
        Make<QLabel>(tab, "la_save_11", -1);
        Make<QLabel>(tab, "la_save_12", -1);
        const std::pair<const char*, void (TSettingsObj::*)()> actions[] = {
            {"bt_save_save_start", &TSettingsObj::SaveStartClick},
            {"bt_save_load_start", &TSettingsObj::LoadStartClick},
            {"bt_save_save_profile", &TSettingsObj::SaveProfileClick},
            {"bt_save_load_profile", &TSettingsObj::LoadProfileClick},
            {"bt_save_save_file", &TSettingsObj::SaveFileClick},
            {"bt_save_load_file", &TSettingsObj::LoadFileClick},
            {"bt_save_delete", &TSettingsObj::DeleteClick},
        };
        auto button = [&](int AIndex) {
            auto* b = MakeButton(tab, actions[AIndex].first, -1);
            ConnectClick(b, [this, action = actions[AIndex].second] {
                try {
                    (FSettings.*action)();
                } catch (...) {
                    // A load stopped by the program's event has already taken
                    // the file's values; the controls show them all the same.
                    RefreshWindowControls();
                    throw;
                }
            });
        };
        button(0);
        button(1);
        auto* autoSave = Make<QCheckBox>(tab, "cb_save_auto", -1);
        ConnectClick(autoSave, [this, autoSave] { FSettings.SetAutoSaveOnExit(autoSave->isChecked()); });
        MakeHeading(tab, "la_save_20");
        Make<QLabel>(tab, "la_save_21", -1);
        Make<QLabel>(tab, "la_save_22", -1);
        for (int i = 2; i <= 5; ++i)
            button(i);
        MakeHeading(tab, "la_save_30");
        auto* group = new QButtonGroup(tab);
        for (const char* name : {"rb_save_appdir", "rb_save_system"}) {
            auto* radio = Make<QRadioButton>(tab, name, -1);
            group->addButton(radio);
            ConnectClick(radio, [this, radio] { SaveOptionClicked(radio); });
        }
        auto* windowSize = Make<QCheckBox>(tab, "cb_save_windowsize", -1);
        ConnectClick(windowSize, [this, windowSize] { FSettings.SetSaveWindowSize(windowSize->isChecked()); });
        for (int32_t id = 0; id < FSettings.ItemCount(); ++id) {
            const TSettingsObjItem& item = FSettings.Items()[id];
            if (item.Page == kSettingsPageSave && item.Kind == ctCheckBox) {
                auto* box = Make<QCheckBox>(tab, "cb" + QString::number(id), id);
                ApplyItemValue(id);
                ConnectChange(box);
            }
        }
        MakeHeading(tab, "la_save_40");
        Make<QLabel>(tab, "la_save_41", -1);
        button(6);
        Make<THTMLPanel>(tab, "hp_save", -1)->resize(400, 20);
    }
    RefreshWindowControls();
}

// ---------------------------------------------------------------------------
// Language setter and layout

void TSettingsWindow::Relabel(int32_t ALanguage)
{
    if (!FWindow)
        return;
    const Qt::LayoutDirection direction = IsRightToLeft(ALanguage) ? Qt::RightToLeft : Qt::LeftToRight;
    FWindow->setLayoutDirection(direction);
    FWindow->pc->setLayoutDirection(direction);
    FWindow->setWindowTitle(QText(11));

    QTabWidget* pc = FWindow->pc;
    for (int i = 0; i < pc->count(); ++i) {
        const int32_t tag = TagOf(pc->widget(i));
        int32_t caption = -1;
        switch (tag) {
        case kSettingsPageCodePage:
            caption = 486;
            break;
        case kSettingsPageSystemIntegration:
            caption = 633;
            break;
        case kSettingsPageLanguage:
            caption = 12;
            break;
        case kSettingsPageSave:
            caption = 161;
            break;
        default:
            if (tag >= 0 && tag < FSettings.CustomTabCount())
                caption = FSettings.Pages()[tag].CaptionID;
        }
        if (caption >= 0)
            pc->setTabText(i, QText(caption));
    }
    LayoutActivePage();
}

void TSettingsWindow::LayoutActivePage()
{
    if (!FWindow || FLayingOut)
        return;
    FLayingOut = true;
    ++FCodeWrites;
    struct TReset {
        TSettingsWindow* self;
        ~TReset()
        {
            --self->FCodeWrites;
            self->FLayingOut = false;
        }
    } reset{this};

    TControlArranger arranger;
    ConfigureArranger(arranger);
    const int32_t tag = TagOf(FWindow->pc->currentWidget());
    switch (tag) {
    case kSettingsPageCodePage:
        LayoutCodePage(arranger);
        break;
    case kSettingsPageSystemIntegration:
        LayoutSystemIntegration(arranger);
        break;
    case kSettingsPageLanguage:
        LayoutLanguagePage(arranger);
        break;
    case kSettingsPageSave:
        LayoutSavePage(arranger);
        break;
    default:
        if (tag >= 0 && tag < FSettings.CustomTabCount())
            LayoutProgramPage(tag, arranger);
        else
            return;
    }
    GrowToContent(arranger);
    MirrorActivePage();
}

void TSettingsWindow::GrowToContent(const TControlArranger& AArranger)
{
    const int32_t nextTop = AArranger.GetNextTop();
    if (nextTop + kGrowReserve <= FWindow->height())
        return;
    FWindow->resize(FWindow->width(), nextTop + AArranger.GroupSpacingVertical + kGrowReserve);
    // The first layout runs while the window is being shown: Qt keeps that
    // resize event pending and never sends it, since the platform window then
    // reports the size the widget already has. The page control follows here.
    FWindow->FitPageControl();
}

void TSettingsWindow::MirrorActivePage()
{
    if (FWindow->layoutDirection() != Qt::RightToLeft)
        return;
    QWidget* tab = FWindow->pc->currentWidget();
    if (!tab)
        return;
    // Positions are placed left to right; a right-to-left page shows their mirror image.
    for (QWidget* child : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(tab->width() - child->x() - child->width(), child->y());
}

void TSettingsWindow::LayoutProgramPage(int32_t APage, TControlArranger& AArranger)
{
    QWidget* tab = Find<QWidget>(FWindow->pc, "tab" + QString::number(APage));
    if (!tab)
        return;
    TControlArray row;
    int32_t handled = 0;
    for (int32_t id = 0; id < FSettings.ItemCount(); ++id) {
        const TSettingsObjItem& item = FSettings.Items()[id];
        if (item.Page != APage)
            continue;
        const QString number = QString::number(id);
        const char* prefix = ControlPrefix(item.Kind);
        QWidget* control = prefix ? Find<QWidget>(tab, QString::fromLatin1(prefix) + number) : nullptr;
        QLabel* caption = HasCaptionLabel(item.Kind) ? Find<QLabel>(tab, "la" + number) : nullptr;
        const int32_t left = item.Left + AArranger.StartLeft;

        auto place = [&](QWidget* AControl, bool AWidthStep) {
            if (item.BesidePrevious)
                AArranger.AddControlRight(AControl);
            else {
                AArranger.ResetLeft();
                AArranger.AddControl(AControl);
            }
            if (item.Left != 0)
                SetLeft(AControl, left);
            if (AWidthStep && item.Width != 0)
                SetWidth(AControl, item.Width);
        };
        auto widthRule = [&](QWidget* AField) {
            if (item.Width > 0)
                SetWidth(AField, item.Width);
            else if (item.Width == -1) {
                AArranger.StretchToParentWidth(AField, true);
                if (item.Left != 0) {
                    SetLeft(AField, left);
                    SetWidth(AField, AField->width() - item.Left);
                }
            }
        };

        TControlArray joined;
        if (item.Kind == ctRadioGroup || !prefix) {
            // nothing to place
        } else if (!control || (HasCaptionLabel(item.Kind) && !caption)) {
            ++handled;
            continue;
        } else if (item.Kind == ctHeading || item.Kind == ctLabel) {
            if (item.Kind == ctHeading && handled > 0 && item.Left == 0)
                AArranger.AddSpace();
            SetCaption(control, Text(item.CaptionID));
            place(control, true);
            joined = {control};
        } else if (item.Kind == ctCheckBox || item.Kind == ctRadioButton || item.Kind == ctRadioGroupButton ||
                   item.Kind == ctCharCheckBox) {
            SetCaption(control, Text(item.CaptionID));
            place(control, true);
            if (item.Kind == ctCharCheckBox)
                ApplyItemValue(id);
            joined = {control};
        } else if (item.Kind == ctEdit || item.Kind == ctComboBox) {
            place(control, false);
            widthRule(control);
            joined = {control};
        } else if (IsCaptionAbove(item.Kind)) {
            SetCaption(caption, Text(item.CaptionID));
            if (item.BesidePrevious) {
                if (!FFollowingResize)
                    ShowTextMessage(std::string(kKindNames[item.Kind]) + " AddBeside Not Implemented");
            } else {
                AArranger.ResetLeft();
                AArranger.AddControls(caption, control);
            }
            if (item.Left != 0) {
                SetLeft(caption, left);
                SetLeft(control, left);
            }
            widthRule(control);
        } else if (HasCaptionLabel(item.Kind)) {
            SetCaption(caption, Text(item.CaptionID));
            if (item.BesidePrevious)
                AArranger.AddRowRight(control, caption);
            else {
                AArranger.ResetLeft();
                AArranger.AddRow(control, caption);
            }
            auto captionAfterField = [&] {
                SetLeft(caption, control->x() + control->width() + AArranger.SpacingHorizontal);
            };
            if (item.Width > 0) {
                SetWidth(control, item.Width);
                captionAfterField();
            }
            if (item.Left != 0) {
                SetLeft(control, left);
                captionAfterField();
            }
            joined = {control, caption};
        } else if (item.Kind == ctMemoButton || item.Kind == ctResetButton || item.Kind == ctFileListColumnsButton) {
            SetCaption(control, Text(item.CaptionID));
            AArranger.SizeButton(control);
            place(control, true);
        } else if (item.Kind == ctButton) {
            SetCaption(control, Text(item.CaptionID));
            place(control, true);
            joined = {control};
        }
        if (item.Kind == ctAlignmentComboBoxTextTop || item.Kind == ctAlignmentComboBoxTextRight) {
            if (auto* picker = dynamic_cast<TAlignmentComboBox*>(control))
                picker->SetCaptions(Text(530), Text(531), Text(536));
        } else if (item.Kind == ctAlignmentVerticalComboBoxTextTop ||
                   item.Kind == ctAlignmentVerticalComboBoxTextRight) {
            if (auto* picker = dynamic_cast<TAlignmentVerticalComboBox*>(control))
                picker->SetCaptions(Text(527), Text(529), Text(536));
        }

        if (!item.BesidePrevious) {
            if (row.size() >= 2)
                CenterControlsVertically(row);
            row.clear();
        }
        if (JoinsRow(item.Kind))
            row.insert(row.end(), joined.begin(), joined.end());
        ++handled;
    }
}

void TSettingsWindow::LayoutCodePage(TControlArranger& AArranger)
{
    QWidget* tab = Find<QWidget>(FWindow->pc, "tab_codepage");
    if (!tab)
        return;
    auto* heading = Find<QLabel>(tab, "la_storageformat");
    SetCaption(heading, Text(186));
    AArranger.AddControl(heading);
    for (QRadioButton* radio : tab->findChildren<QRadioButton*>()) {
        SetCaption(radio, CodePageDisplayName(TagOf(radio), true));
        AArranger.AddControl(radio);
    }
    auto* bom = Find<QCheckBox>(tab, "cb_writebom");
    SetCaption(bom, Text(262));
    AArranger.AddControl(bom);
    AArranger.AddSpace();
    PlaceHelpPanel(AArranger, tab, "hp_codepage", 708,
                   FSettings.GetLanguageText("unicode-fileformats", "unicode-dateiformate",
                                             "unicode-formatos-de-archivo", "unicode-formats-de-fichier"));
}

void TSettingsWindow::LayoutSystemIntegration(TControlArranger& AArranger)
{
    QWidget* tab = Find<QWidget>(FWindow->pc, "tab_systemintegration");
    if (!tab)
        return;
    struct TPart {
        const char* name;
        int32_t heading, description;
    };
    for (const TPart& part : {TPart{"fileassociations", 636, 638}, TPart{"programshortcut", 654, 655},
                              TPart{"contextmenu", 650, 651}, TPart{"autostart", 656, 662}}) {
        const QString name = QString::fromLatin1(part.name);
        auto* heading = Find<QLabel>(tab, "la_" + name);
        auto* description = Find<QLabel>(tab, "la_" + name + "_desc");
        auto* button = Find<TPaddingButton>(tab, "bt_" + name);
        if (!heading || !description || !button)
            continue;
        SetCaption(heading, Text(part.heading));
        SetCaption(description, Text(part.description));
        SetCaption(button, Text(22) + "...");
        AArranger.AddControls(heading, description, button);
        AArranger.AddSpace();
    }
    PlaceHelpPanel(AArranger, tab, "hp_systemintegration", 709,
                   FSettings.GetLanguageText("systemintegration", "systemintegration", "integracion-del-sistema",
                                             "integration-systeme"));
}

void TSettingsWindow::LayoutLanguagePage(TControlArranger& AArranger)
{
    QWidget* tab = Find<QWidget>(FWindow->pc, "tab_lang");
    if (!tab)
        return;
    auto* heading = Find<QLabel>(tab, "la_languagesettings");
    SetCaption(heading, Text(676));
    AArranger.AddControl(heading);
    for (QRadioButton* radio : tab->findChildren<QRadioButton*>()) {
        for (int l = langEN; l <= langZHSIMP; ++l)
            if (LanguageNumberOf(static_cast<TLanguages>(l)) == TagOf(radio))
                SetCaption(radio, LanguageNativeName(static_cast<TLanguages>(l)));
        radio->setChecked(TagOf(radio) == FSettings.GetLanguage());
        AArranger.AddControl(radio);
    }
    auto* save = Find<TPaddingButton>(tab, "bt_savelanguage");
    SetCaption(save, Text(683));
    AArranger.AddControl(save);
    AArranger.AddSpace();
    auto* missingHead = Find<QLabel>(tab, "la_languagemissing_head");
    SetCaption(missingHead, Text(677));
    auto* missingText = Find<QLabel>(tab, "la_languagemissing_text");
    SetCaption(missingText, Text(678));
    AArranger.AddControls(missingHead, missingText);
    PlaceHelpPanel(AArranger, tab, "hp_languagemissing", 0, "translation");
}

void TSettingsWindow::LayoutSavePage(TControlArranger& AArranger)
{
    QWidget* tab = Find<QWidget>(FWindow->pc, "tab_save");
    if (!tab)
        return;
    auto get = [tab](const char* AName) { return Find<QWidget>(tab, AName); };
    auto caption = [&](const char* AName, const std::string& AText) {
        QWidget* control = get(AName);
        SetCaption(control, AText);
        return control;
    };
    AArranger.AddControls(caption("la_save_10", Text(679)), caption("la_save_11", Text(680)),
                          caption("la_save_12", Text(681)));
    QWidget* saveStart = caption("bt_save_save_start", Text(161));
    QWidget* loadStart = caption("bt_save_load_start", Text(179));
    QWidget* autoSave = caption("cb_save_auto", Text(692));
    AArranger.AddButtonRow(saveStart, loadStart, autoSave);
    AArranger.ArrangeButtonsInRow(saveStart, loadStart, autoSave);
    AArranger.AddSpace();
    AArranger.AddControls(caption("la_save_20", Text(684)), caption("la_save_21", Text(685)),
                          caption("la_save_22", Text(686)));
    AArranger.AddButtonRow(
        caption("bt_save_save_profile", Text(426) + "..."), caption("bt_save_load_profile", Text(427) + "..."),
        caption("bt_save_save_file", Text(428) + "..."), caption("bt_save_load_file", Text(429) + "..."));
    AArranger.AddSpace();
    AArranger.AddControls(caption("la_save_30", Text(185)), caption("rb_save_appdir", Text(690)),
                          caption("rb_save_system", Text(689)), caption("cb_save_windowsize", Text(682)));
    for (int32_t id = 0; id < FSettings.ItemCount(); ++id) {
        const TSettingsObjItem& item = FSettings.Items()[id];
        if (item.Page != kSettingsPageSave || item.Kind != ctCheckBox)
            continue;
        if (auto* box = Find<QCheckBox>(tab, "cb" + QString::number(id))) {
            SetCaption(box, Text(item.CaptionID));
            AArranger.AddControl(box);
        }
    }
    AArranger.AddSpace();
    AArranger.AddControls(caption("la_save_40", Text(687)), caption("la_save_41", Text(688)),
                          caption("bt_save_delete", Text(39)));
    AArranger.AddSpace();
    PlaceHelpPanel(AArranger, tab, "hp_save", 709,
                   FSettings.GetLanguageText("settings", "einstellungen", "configuraciones", "parametres"));
}

// ---------------------------------------------------------------------------
// Values between window and registry

void TSettingsWindow::ApplyItemValue(int32_t AID)
{
    const TSettingsObjItem* item = FSettings.Item(AID);
    if (!item || !FWindow)
        return;
    const QString number = QString::number(AID);
    QWidget* window = FWindow;
    switch (item->Kind) {
    case ctCheckBox:
        if (auto* box = Find<QCheckBox>(window, "cb" + number))
            box->setChecked(item->Value == 1);
        break;
    case ctRadioButton:
        if (auto* radio = Find<QRadioButton>(window, "rb" + number)) {
            // A checked radio of an exclusive group cannot be unchecked directly.
            auto* group = radio->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive && item->Value != 1)
                group->setExclusive(false);
            radio->setChecked(item->Value == 1);
            if (exclusive)
                group->setExclusive(true);
        }
        break;
    case ctRadioGroupButton:
        if (const TSettingsObjItem* group = FSettings.Item(item->Group); group && group->Value == item->ID)
            if (auto* radio = Find<QRadioButton>(window, "rb" + number))
                radio->setChecked(true);
        break;
    case ctRadioGroup:
        for (const int32_t child : item->Children) {
            const TSettingsObjItem* button = FSettings.Item(child);
            if (button && button->ID == item->Value) {
                if (auto* radio = Find<QRadioButton>(window, "rb" + QString::number(child)))
                    radio->setChecked(true);
                break;
            }
        }
        break;
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
        if (auto* edit = Find<QLineEdit>(window, "ed" + number))
            edit->setText(Utf8ToQString(item->Text));
        break;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
        if (auto* combo = Find<QComboBox>(window, "co" + number))
            SetComboText(combo, item->Text);
        break;
    case ctColorEditTextTop:
    case ctColorEditTextRight:
        if (auto* colour = Find<TColorEdit>(window, "ce" + number))
            colour->SetColorAsHexColor(item->Text);
        break;
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight:
        if (auto* font = Find<TFontNameEditSpr>(window, "fe" + number))
            font->SetFontName(item->Text);
        break;
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
        if (auto* codes = Find<TCodePageComboBox>(window, "cp" + number))
            codes->SetCodePage(NameToEncoding(item->Text));
        break;
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
        if (auto* align = Find<TAlignmentComboBox>(window, "ac" + number))
            align->SetAlignmentAsText(item->Text);
        break;
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
        if (auto* align = Find<TAlignmentVerticalComboBox>(window, "av" + number))
            align->SetAlignmentAsText(item->Text);
        break;
    case ctCharCheckBox:
        if (const TSettingsObjItem* linked = FSettings.Item(item->LinkedItem))
            if (auto* box = Find<QCheckBox>(window, "cb" + number))
                SetCheckedWithoutEvents(box, AllCharsInSet(linked->Text, item->Text));
        break;
    default:
        break;
    }
}

void TSettingsWindow::RefreshWindowControls()
{
    if (!FWindow)
        return;
    ++FCodeWrites;
    for (int32_t id = 0; id < FSettings.ItemCount(); ++id)
        ApplyItemValue(id);
    if (auto* radio = Find<QRadioButton>(FWindow, "rb_codepage_" + QString::number(FSettings.CodePage)))
        radio->setChecked(true);
    if (auto* bom = Find<QCheckBox>(FWindow, "cb_writebom"))
        bom->setChecked(FSettings.CodePageWriteBOM);
    if (auto* box = Find<QCheckBox>(FWindow, "cb_save_auto"))
        box->setChecked(FSettings.GetAutoSaveOnExit());
    if (auto* box = Find<QCheckBox>(FWindow, "cb_save_windowsize"))
        box->setChecked(FSettings.GetSaveWindowSize());
    if (auto* radio = Find<QRadioButton>(FWindow, FSettings.GetSaveToAppDir() ? "rb_save_appdir" : "rb_save_system"))
        radio->setChecked(true);
    --FCodeWrites;
}

void TSettingsWindow::RefreshItemControl(int32_t AID, bool ANotify)
{
    const TSettingsObjItem* item = FSettings.Item(AID);
    if (!item || !FWindow)
        return;
    ++FCodeWrites;
    ApplyItemValue(AID);
    --FCodeWrites;
    const bool notifies = (item->Kind >= ctCheckBox && item->Kind <= ctComboBoxTextRight) ||
        (item->Kind >= ctColorEditTextTop && item->Kind <= ctAlignmentVerticalComboBoxTextRight);
    if (!ANotify || !notifies)
        return;
    if (QWidget* control = Find<QWidget>(FWindow, ControlPrefix(item->Kind) + QString::number(AID)))
        HandleChange(control);
}

void TSettingsWindow::ControlChanged(QObject* ASender)
{
    if (FCodeWrites > 0 || !ASender)
        return;
    Guarded("change", [this, ASender] { HandleChange(ASender); });
}

void TSettingsWindow::HandleChange(QObject* ASender)
{
    const int32_t id = TagOf(ASender);
    TSettingsObjItem* item = FSettings.Item(id);
    if (!item)
        return;
    std::string text = kAbsentText;
    int32_t value = 0;
    auto fromText = [&](const std::string& AText) {
        text = AText;
        if (!IntegerText(AText, value))
            value = item->DefaultValue;
    };
    const int32_t kind = item->Kind;
    if (kind == ctCheckBox || kind == ctRadioButton || kind == ctRadioGroupButton) {
        auto* button = qobject_cast<QAbstractButton*>(ASender);
        if (!button)
            return;
        value = button->isChecked() ? 1 : 0;
        text = std::to_string(value);
        if (kind != ctCheckBox && !button->isChecked())
            return;
    } else if (kind >= ctEdit && kind <= ctEditTextRight) {
        if (auto* edit = qobject_cast<QLineEdit*>(ASender))
            fromText(QStringToUtf8(edit->text()));
    } else if (kind >= ctComboBox && kind <= ctComboBoxTextRight) {
        if (auto* combo = qobject_cast<QComboBox*>(ASender))
            fromText(QStringToUtf8(combo->currentText()));
    } else if (kind == ctColorEditTextTop || kind == ctColorEditTextRight) {
        if (auto* colour = qobject_cast<TColorEdit*>(ASender)) {
            const std::string hex = colour->GetColorAsHexColor();
            value = static_cast<int32_t>(colour->GetColorAsTColor());
            if (IsHexColor(hex))
                text = hex;
        }
    } else if (kind == ctFontNameEditTextTop || kind == ctFontNameEditTextRight) {
        if (auto* font = qobject_cast<TFontNameEditSpr*>(ASender))
            text = font->FontName();
    } else if (kind == ctCodePageComboBoxTextTop || kind == ctCodePageComboBoxTextRight) {
        if (auto* codes = qobject_cast<TCodePageComboBox*>(ASender)) {
            text = codes->GetCodePageAsString();
            value = codes->GetCodePage();
        }
    } else if (kind == ctAlignmentComboBoxTextTop || kind == ctAlignmentComboBoxTextRight) {
        if (auto* align = dynamic_cast<TAlignmentComboBox*>(ASender)) {
            value = static_cast<int32_t>(align->GetAlignment());
            text = value == 1 ? "right" : value == 2 ? "center" : "left";
        }
    } else if (kind == ctAlignmentVerticalComboBoxTextTop || kind == ctAlignmentVerticalComboBoxTextRight) {
        if (auto* align = dynamic_cast<TAlignmentVerticalComboBox*>(ASender)) {
            value = static_cast<int32_t>(align->GetAlignment());
            text = value == 0 ? "top" : value == 1 ? "center" : "bottom";
        }
    } else if (kind == ctMemoButton) {
        fromText(item->Text);
    }
    if (text == kAbsentText)
        return;
    item->Text = text;
    item->Value = value;
    int32_t reported = id;
    if (kind == ctRadioGroupButton) {
        TSettingsObjItem* group = FSettings.Item(item->Group);
        if (!group)
            return;
        value = item->ID;
        text = item->ValueText;
        group->Text = text;
        group->Value = value;
        reported = item->Group;
    }
    if (FSettings.OnCustomControlChange)
        FSettings.OnCustomControlChange(reported, text, value);
}

void TSettingsWindow::ItemButtonClicked(int32_t AID)
{
    TSettingsObjItem* item = FSettings.Item(AID);
    if (!item || !FWindow)
        return;
    switch (item->Kind) {
    case ctMemoButton: {
        std::string result;
        ::ShowInputMemoDialog(Text(item->CaptionID), item->DescriptionID > 0 ? Text(item->DescriptionID) : "",
                              Text(149), Text(157), item->Text, result);
        if (result == kAbsentText)
            return;
        item->Text = result;
        if (QWidget* button = Find<QWidget>(FWindow, "bt" + QString::number(AID)))
            HandleChange(button);
        break;
    }
    case ctButton:
        if (FSettings.OnButtonClick)
            FSettings.OnButtonClick(AID);
        break;
    case ctResetButton: {
        TIntArray ids;
        ExplodeToInts(ids, ",", item->Text);
        // An id that names no item is the declaring program's slip; skip it.
        for (const int32_t id : ids)
            if (id >= 0 && id < FSettings.ItemCount())
                FSettings.ResetItemToDefault(id);
        break;
    }
    case ctFileListColumnsButton:
        // A columns button's linked object is the QObject of a file list view.
        if (auto* list = dynamic_cast<TRegisteredFileListView*>(static_cast<QObject*>(item->LinkedObject)))
            list->ShowColumnsDialog();
        break;
    case ctCharCheckBox: {
        TSettingsObjItem* linked = FSettings.Item(item->LinkedItem);
        auto* box = Find<QCheckBox>(FWindow, "cb" + QString::number(AID));
        if (!linked || !box)
            return;
        linked->Text =
            box->isChecked() ? AddCharsToSet(linked->Text, item->Text) : RemoveCharsFromSet(linked->Text, item->Text);
        RefreshItemControl(item->LinkedItem, true);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Built-in pages' handlers

void TSettingsWindow::StorageFormatChanged(QObject* ASender)
{
    if (FCodeWrites > 0)
        return;
    if (auto* radio = qobject_cast<QRadioButton*>(ASender)) {
        if (!radio->isChecked())
            return;
        FSettings.CodePage = TagOf(radio);
    } else if (auto* box = qobject_cast<QCheckBox*>(ASender)) {
        FSettings.CodePageWriteBOM = box->isChecked();
    }
    if (FSettings.OnCodePageChange)
        FSettings.OnCodePageChange(FSettings.CodePage, FSettings.CodePageWriteBOM);
}

void TSettingsWindow::LanguagePicked(QObject* ASender)
{
    auto* radio = qobject_cast<QRadioButton*>(ASender);
    if (FCodeWrites > 0 || !radio || !radio->isChecked())
        return;
    const int32_t language = TagOf(radio);
    FSettings.SetLanguage(language);
    if (FSettings.OnLanguageChange)
        FSettings.OnLanguageChange(language);
}

void TSettingsWindow::SaveLanguageClicked()
{
    const std::string text = "lang=" + UTF8LowerCase(LanguageCode(FSettings.GetLanguage()));
    const bool saved = FSettings.GetSaveToAppDir() ? SaveConfigTextFileToProgramFolder("lang.cfg", text)
                                                   : SaveConfigTextFile(FSettings.ProgName, "lang.cfg", text);
    if (FSettings.Messenger) {
        if (saved)
            FSettings.Messenger->ShowMessage(1, 143, TSettingsMessageKind::Information);
        else
            FSettings.Messenger->ShowMessage(7, 118, TSettingsMessageKind::Error);
    }
}

void TSettingsWindow::SaveOptionClicked(QObject* ASender)
{
    if (FCodeWrites > 0 || !ASender)
        return;
    if (ASender->objectName() == "rb_save_system")
        FSettings.SetSaveToAppDir(false);
    else if (ASender->objectName() == "rb_save_appdir")
        FSettings.SetSaveToAppDir(true);
}

// ---------------------------------------------------------------------------
// Dialogs

void TSettingsWindow::ShowMessage(int32_t ACaptionID, int32_t ATextID, TSettingsMessageKind AKind)
{
    QMessageBox box(AKind == TSettingsMessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QText(ACaptionID), QText(ATextID), QMessageBox::Ok, FWindow);
    RunModalDialog(box);
}

std::string TSettingsWindow::ShowInputEditDialog(int32_t ACaptionID, int32_t APromptID, int32_t AOkID,
                                                 int32_t ACancelID, const std::string& ADefault, bool APasswordMask)
{
    std::string result;
    ::ShowInputEditDialog(Text(ACaptionID), Text(APromptID), Text(AOkID), Text(ACancelID), ADefault, APasswordMask,
                          result);
    return result;
}

std::string TSettingsWindow::ShowInputComboDialog(int32_t ACaptionID, int32_t APromptID, int32_t AOkID,
                                                  int32_t ACancelID, const TStrArray& AItems)
{
    std::string result;
    ::ShowInputComboDialog(Text(ACaptionID), Text(APromptID), Text(AOkID), Text(ACancelID), "", AItems, result);
    return result;
}

bool TSettingsWindow::ChooseSaveFileName(int32_t ATitleID, const std::string& AFileName, const std::string& ADefaultExt,
                                         const std::string& AFilter, std::string& APath)
{
    QFileDialog dialog(FWindow, QText(ATitleID));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Loading goes through the same save-type dialog; picking the existing file
    // to load must not ask whether to replace it.
    if (ATitleID == 483)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(Utf8ToQString(DialogFilterToQtFilter(AFilter)));
    dialog.setDefaultSuffix(Utf8ToQString(ADefaultExt));
    if (!AFileName.empty())
        dialog.selectFile(Utf8ToQString(AFileName));
    if (RunModalDialog(dialog) != kModalOK || dialog.selectedFiles().isEmpty())
        return false;
    APath = QStringToUtf8(dialog.selectedFiles().first());
    return !APath.empty();
}
