// The settings window: construction, layout, the flow of values between the
// controls and the registry, the built-in pages and the Qt dialogs.

#include "QorSettingsObjectWindow.h"

#include "QorSettingsKindsControls.h"
#include "QorSettingsObjectControls.h"
#include "QorSystemIntegrationDialogsSpr.h"

#include "CodePageNames.h"
#include "DialogRunner.h"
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
#include "QorScreenFit.h"
#include "QorTextFiles.h"
#include "QtBridge.h"
#include "SprConsts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>

namespace {

// Builds the settings window on demand, filling its tabs from the settings registry (one tab per
// program page, then the built-in code page, system integration, language and save pages), and
// moves values between the registry and the controls in both directions. The constructor makes
// this object the settings object's messenger, input, file-name and window-observer provider, and
// the destructor withdraws only the roles still pointing to it. Only the current tab is laid out,
// on every relabel, tab change and resize, by a fresh TControlArranger, after which the window
// grows to fit and a right-to-left page is mirrored. Values reach controls through each kind's
// Write hook under the FCodeWrites counter, which silences the change handlers, and return through
// the Read hook in HandleChange, which stores them in the item and calls OnCustomControlChange.
constexpr int kPageMargin = 5;
// The narrowest the window gets, unless its tabs need more.
constexpr int kMinimumWidth = 500;
// Language string IDs for the Yes and No captions of the question that AskYesNo asks.
constexpr int32_t kTextYes = 150;
constexpr int32_t kTextNo = 151;
// Room below the content for the tab bar and the window frame.
constexpr int kGrowReserve = 45;

// Both helpers look up the language table by ID; QText converts the UTF-8 result for Qt.
std::string Text(int32_t AID) { return LanguageStrings[AID]; }
QString QText(int32_t AID) { return Utf8ToQString(LanguageStrings[AID]); }

// Returns the widget's integer "tag" property, or -1 for a null object and for a property that is
// missing or not an integer. The tag is the page number on a tab, the item ID on an item control,
// the code page on a code page radio and the language number on a language radio; the other
// built-in controls are given -1.
int32_t TagOf(const QObject* AObject)
{
    if (!AObject)
        return -1;
    bool ok = false;
    const int32_t tag = AObject->property("tag").toInt(&ok);
    return ok ? tag : -1;
}

// Returns null when the window is null, when no child carries the name, or when the widget found
// is not a T; Qt's findChild searches all descendants, not just direct children.
template <class T> T* Find(QWidget* AWindow, const QString& AName)
{
    // By name, then by class: not every control class carries Qt's type information.
    return AWindow ? dynamic_cast<T*>(AWindow->findChild<QWidget*>(AName)) : nullptr;
}

using settingskinds::Make;
using settingskinds::MakeButton;
using settingskinds::MakeHeading;
using settingskinds::SetCaption;

} // namespace

// ---------------------------------------------------------------------------

TSOWindow::TSOWindow(QWidget* AParent) : QWidget(AParent, Qt::Dialog)
{
    setObjectName("SettingsWindow");
    // Closing the window deletes it together with every control on it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog to the window manager: a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The scroll area holds the tab widget but does not size it (widgetResizable false);
    // FitPageControl sets its size. There is no horizontal bar because the page control always
    // takes the view's width.
    sa = new QScrollArea(this);
    sa->setObjectName("sa_pages");
    sa->setFrameShape(QFrame::NoFrame);
    sa->setWidgetResizable(false);
    sa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget makes the scroll area its parent.
    pc = new QTabWidget();
    pc->setObjectName("pc");
    sa->setWidget(pc);
}

// The page control is refitted first, so that OnResized, which lays out the current page again,
// sees the new width.
void TSOWindow::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    FitPageControl();
    if (OnResized)
        OnResized();
}

void TSOWindow::keyPressEvent(QKeyEvent* AEvent)
{
    // Every change applies at once, so Esc only closes; it is the one way to
    // close the window from the keyboard, and without a window manager at all.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        AEvent->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

// The scroll area fills the window less kPageMargin on every side: a 720 by 480 window gives a 710
// by 470 area at (5, 5). FContentHeight is set by GrowToContent from the last layout.
void TSOWindow::FitPageControl()
{
    sa->setGeometry(kPageMargin, kPageMargin, width() - 2 * kPageMargin, height() - 2 * kPageMargin);
    // The page control fills the visible area, and is as tall as its content
    // needs: the part below the window scrolls.
    const Qt::ScrollBarPolicy bar = FContentHeight > sa->height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    sa->setVerticalScrollBarPolicy(bar);
    // The area places its scroll bar and view on its resize event, which Qt
    // may still hold back: the view's size is needed now.
    QResizeEvent placed(sa->size(), sa->size());
    QCoreApplication::sendEvent(sa, &placed);
    const QSize view = sa->viewport()->size();
    // Width is the view's width; height is at least the view's, so short content still fills the
    // area. With a view of 693 by 470 and content 900 high, the page control becomes 693 by 900
    // and the bar scrolls the last 430.
    pc->resize(view.width(), std::max(view.height(), FContentHeight));
}

// ---------------------------------------------------------------------------

TSettingsWindow::TSettingsWindow(TSettingsObj& ASettings) : FSettings(ASettings)
{
    // Only registers the roles; no window exists until the first ShowSettingsWindow.
    FSettings.Messenger = this;
    FSettings.LineInput = this;
    FSettings.ListInput = this;
    FSettings.FileNames = this;
    FSettings.WindowObserver = this;
}

TSettingsWindow::~TSettingsWindow()
{
    // Each role is cleared only if it still points here, so an object that took over a role later
    // keeps it.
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
    // Deleting a null pointer does nothing, so this also holds when no window was ever built.
    delete FWindow.data();
}

// The built-in page constants map to fixed tab names and every other number to "tab<N>", so page 2
// selects "tab2"; when no tab carries the name, the current tab stays. The signal blocker keeps
// currentChanged from laying out a page before the window is shown; Relabel at the end sets every
// caption and lays out the chosen page once.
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

// ResetPosition comes after SetStartPosition so the first control lands at the configured start.
void TSettingsWindow::ConfigureArranger(TControlArranger& AArranger) const
{
    AArranger.GroupSpacingVertical = FSettings.ControlArrangementSpaceVertical;
    AArranger.SpacingVertical = FSettings.ControlArrangementSpaceVerticalBetweenControls;
    AArranger.SetStartPosition(FSettings.ControlArrangementStartPositionLeft,
                               FSettings.ControlArrangementStartPositionTop);
    AArranger.ResetPosition();
}

// The button is also the connection's context object, so Qt drops the connection once the button
// is deleted. The handler runs inside Guarded under the label "click".
void TSettingsWindow::ConnectClick(QWidget* AControl, std::function<void()> AHandler)
{
    auto* button = qobject_cast<QAbstractButton*>(AControl);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, handler = std::move(AHandler)] { Guarded("click", handler); });
}

// Kinds whose control row has no Watch hook get no change notification at all. The guarded pointer
// makes a late callback after the control's deletion do nothing.
void TSettingsWindow::ConnectChange(QWidget* AControl, int32_t AKind)
{
    const auto watch = SettingsControl(SettingsKind(AKind).Control).Watch;
    if (!watch)
        return;
    QPointer<QWidget> control(AControl);
    watch(AControl, [this, control] {
        if (control)
            ControlChanged(control);
    });
}

void TSettingsWindow::BuildWindow()
{
    // The maps are cleared because their entries belong to a previously built window.
    auto* window = new TSOWindow();
    FWindow = window;
    FItemControls.clear();
    FItemCaptions.clear();
    window->setWindowTitle(QText(11));
    window->resize(720, 480);
    // Starts at 720 by 480, never smaller than 500 by 300, centred on the primary screen when
    // there is one, then pulled onto the screen.
    window->setMinimumSize(kMinimumWidth, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    // Scaled up, the designed size can be larger than the screen.
    FitWindowOntoScreen(*window);

    // Raised for the whole build, so values written into new controls are not reported as user
    // changes.
    ++FCodeWrites;
    // Program pages come first, in page order, so each one's tab index equals its page number and
    // its tag; the built-in pages follow.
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

    // Relabel also lays out, so switching tabs places the newly shown page.
    QObject::connect(window->pc, &QTabWidget::currentChanged, window,
                     [this] { Guarded("page change", [this] { Relabel(FSettings.GetLanguage()); }); });
    // GrowToContent resizes the window during a layout, which calls back here; FLayingOut stops
    // that resize from starting a nested layout.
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

// Kinds without a name prefix or without a Make hook create nothing. The caption label is named
// "la<ID>" and the control prefix plus ID, so a prefix P with ID 7 gives "P7".
void TSettingsWindow::CreateItemControls(QWidget* ATab, int32_t AID)
{
    const TSettingsObjItem& item = FSettings.Items()[AID];
    const TSettingsKind& kind = SettingsKind(item.Kind);
    const TSettingsControlRow& row = SettingsControl(kind.Control);
    if (!kind.Prefix || !row.Make)
        return;
    if (kind.CaptionLabel)
        FItemCaptions[AID] = Make<QLabel>(ATab, "la" + QString::number(AID), AID);
    QWidget* control = row.Make(ATab, QString::fromLatin1(kind.Prefix) + QString::number(AID), AID, item);
    FItemControls[AID] = control;
    // A positive FieldWidth fixes the width and keeps the height that Make chose.
    if (kind.FieldWidth > 0)
        control->resize(kind.FieldWidth, control->height());
    // Written while BuildWindow holds FCodeWrites, so ControlChanged ignores it.
    ApplyItemValue(AID);

    // Clicking kinds go to ItemButtonClicked; all others report value changes through
    // ConnectChange.
    if (kind.Click != TSettingsClick::None)
        ConnectClick(control, [this, AID] { ItemButtonClicked(AID); });
    else
        ConnectChange(control, item.Kind);
}

// Does nothing if the panel was not created. The link points to the maker's host for the current
// language plus APath, written in the panel's own "<a=...>" markup, and is preceded by the text of
// APrefixID only when that ID is positive. The panel is stretched to the page's width.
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

// Each built-in tab exists only when its flag in the settings is on. Tabs start without captions
// and controls without texts: Relabel and the layout methods fill them in on every layout, so a
// language change shows at once.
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
            // These two code page numbers from the encoding list get no radio button.
            if (code == 65002 || code == 64999)
                continue;
            // The radio's tag is the code page, and RefreshWindowControls finds it again by the
            // name "rb_codepage_<code>". A QButtonGroup is exclusive by default, so one radio
            // stays checked.
            auto* radio = Make<QRadioButton>(tab, "rb_codepage_" + QString::number(code), code);
            radio->setText(Utf8ToQString(EncodingToName(code, true)));
            group->addButton(radio);
            ConnectClick(radio, [this, radio] { StorageFormatChanged(radio); });
        }
        auto* bom = Make<QCheckBox>(tab, "cb_writebom", -1);
        ConnectClick(bom, [this, bom] { StorageFormatChanged(bom); });
        Make<THTMLPanel>(tab, "hp_codepage", -1)->resize(400, 20);
    }

    // The tab appears when any of the four parts is on; part builds a heading, a description and a
    // button only for a part that is on and returns null otherwise, and LayoutSystemIntegration
    // skips parts whose controls are missing.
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
                // Passes the program's name, the path of the running executable and the file types
                // that the settings list.
                ShowFileAssociationsDialog(FSettings.ProgName, QStringToUtf8(QCoreApplication::applicationFilePath()),
                                           fileTypes);
            });
        if (auto* button = part(FSettings.TabProgramShortCut, "programshortcut"))
            ConnectClick(button, [] { ShowTextMessage("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED"); });
        if (auto* button = part(FSettings.TabContextMenu, "contextmenu"))
            ConnectClick(button, [] { ShowTextMessage("ShowSettingsDialogContextMenu NOT IMPLEMENTED"); });
        if (auto* button = part(FSettings.TabAutoStart, "autostart"))
            ConnectClick(button, [this] {
                // Off and normal start are always offered and tray start only when the tray
                // parameter is enabled; the method is a shortcut when the batch processor is
                // enabled, else the run method.
                const int32_t offered = kAutostartOfferOff | kAutostartOfferNormal |
                    (FSettings.EnableParameterTray ? kAutostartOfferTray : 0);
                ShowAutostartDialog(FSettings.ProgName, QStringToUtf8(QCoreApplication::applicationFilePath()), offered,
                                    FSettings.EnableBatchProcessor ? kAutostartMethodShortcut : kAutostartMethodRun);
            });
        Make<THTMLPanel>(tab, "hp_systemintegration", -1)->resize(400, 20);
    }

    // One radio for each language in the range langEN to langZHSIMP that the settings offer,
    // tagged with its language number, which LayoutLanguagePage compares with the current
    // language.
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
        using TSaveAction = void (*)(TSettingsObj&);
        // Captureless lambdas convert to plain function pointers. Indices 0 and 1 are start save
        // and load, 2 to 5 the profile and file buttons, 6 delete; button creates them in that
        // display order.
        const std::pair<const char*, TSaveAction> actions[] = {
            {"bt_save_save_start", [](TSettingsObj& ASettings) { ASettings.SaveStartClick(); }},
            {"bt_save_load_start", [](TSettingsObj& ASettings) { ASettings.LoadStartClick(); }},
            {"bt_save_save_profile", [](TSettingsObj& ASettings) { ASettings.SaveProfileClick(); }},
            {"bt_save_load_profile", [](TSettingsObj& ASettings) { ASettings.LoadProfileClick(); }},
            {"bt_save_save_file", [](TSettingsObj& ASettings) { ASettings.SaveFileClick(); }},
            {"bt_save_load_file", [](TSettingsObj& ASettings) { ASettings.LoadFileClick(); }},
            {"bt_save_delete", [](TSettingsObj& ASettings) { ASettings.DeleteClick(); }},
        };
        auto button = [&](int AIndex) {
            auto* b = MakeButton(tab, actions[AIndex].first, -1);
            ConnectClick(b, [this, action = actions[AIndex].second] {
                try {
                    action(FSettings);
                } catch (...) {
                    // A load stopped by the program's event has already taken
                    // the file's values; the controls show them all the same.
                    RefreshWindowControls();
                    // Rethrown, so the exception still reaches the Guarded wrapper that
                    // ConnectClick put around this handler.
                    throw;
                }
            });
        };
        button(0);
        button(1);
        auto* autoSave = Make<QCheckBox>(tab, "cb_save_auto", -1);
        // clicked, unlike toggled, is not emitted by setChecked, so RefreshWindowControls setting
        // this box does not call back here; the same holds for the other built-in buttons.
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
        // Registry check box items of the save page are made here as "cb<ID>" with the ID as tag
        // and kept in FItemControls, so ApplyItemValue and HandleChange treat them like any item
        // control.
        for (int32_t id = 0; id < FSettings.ItemCount(); ++id) {
            const TSettingsObjItem& item = FSettings.Items()[id];
            if (item.Page == kSettingsPageSave && item.Kind == ctCheckBox) {
                auto* box = Make<QCheckBox>(tab, "cb" + QString::number(id), id);
                FItemControls[id] = box;
                ApplyItemValue(id);
                ConnectChange(box, item.Kind);
            }
        }
        MakeHeading(tab, "la_save_40");
        Make<QLabel>(tab, "la_save_41", -1);
        button(6);
        Make<THTMLPanel>(tab, "hp_save", -1)->resize(400, 20);
    }
    // Sets the checked state of the built-in controls and of the registry items created so far.
    RefreshWindowControls();
}

// ---------------------------------------------------------------------------
// Language setter and layout

void TSettingsWindow::Relabel(int32_t ALanguage)
{
    // Before the window is built this does nothing.
    if (!FWindow)
        return;
    const Qt::LayoutDirection direction = IsRightToLeft(ALanguage) ? Qt::RightToLeft : Qt::LeftToRight;
    FWindow->setLayoutDirection(direction);
    FWindow->pc->setLayoutDirection(direction);
    FWindow->setWindowTitle(QText(11));

    QTabWidget* pc = FWindow->pc;
    // Built-in tags map to fixed string IDs, program page tags to their page's CaptionID; a tab
    // with any other tag keeps its text.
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

// Returns at once during a layout, so resize events raised by its own window changes cannot start
// another.
void TSettingsWindow::LayoutActivePage()
{
    if (!FWindow || FLayingOut)
        return;
    FLayingOut = true;
    ++FCodeWrites;
    // Its destructor undoes both flags on every exit from here, the early return for an unknown
    // tag and exceptions included.
    struct TReset {
        TSettingsWindow* self;
        ~TReset()
        {
            --self->FCodeWrites;
            self->FLayingOut = false;
        }
    } reset{this};

    // A fresh arranger for each layout, so placing always starts again from the start position.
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

// The content height is nextTop plus the group spacing plus kGrowReserve, less both margins:
// nextTop 600 and spacing 10 give 600 + 10 + 45 - 10 = 645. With the window 480 high, 600 + 45
// exceeds it, so the window is resized to 655 and then pulled back onto the screen.
void TSettingsWindow::GrowToContent(const TControlArranger& AArranger)
{
    const int32_t nextTop = AArranger.GetNextTop();
    const int pageWidth = FWindow->pc->width();
    FWindow->SetContentHeight(nextTop + AArranger.GroupSpacingVertical + kGrowReserve - 2 * kPageMargin);
    if (nextTop + kGrowReserve > FWindow->height()) {
        // The window grows as far as its screen lets it; the rest scrolls.
        FWindow->resize(FWindow->width(), nextTop + AArranger.GroupSpacingVertical + kGrowReserve);
        FitWindowOntoScreen(*FWindow);
    }
    // Captions that do not wrap show whole: every tab, and the check boxes,
    // radio buttons and buttons of the page (labels wrap as they are placed).
    // The window is at least as wide as they need, as far as its screen lets it.
    int need = FWindow->pc->tabBar()->sizeHint().width() + 2 * kPageMargin +
        FWindow->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FWindow);
    if (QWidget* tab = FWindow->pc->currentWidget(); tab && tab->width() > 0) {
        int right = 0;
        for (QWidget* child : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden() && qobject_cast<QAbstractButton*>(child))
                right = std::max(right, child->x() + std::max(child->width(), child->sizeHint().width()));
        if (right > 0)
            need = std::max(need, right + AArranger.StartLeft + FWindow->width() - tab->width());
    }
    FWindow->setMinimumWidth(std::max(kMinimumWidth, need));
    if (FWindow->width() < need) {
        FWindow->resize(need, FWindow->height());
        FitWindowOntoScreen(*FWindow);
    }
    // The first layout runs while the window is being shown: Qt keeps that
    // resize event pending and never sends it, since the platform window then
    // reports the size the widget already has. The page control follows here.
    FWindow->FitPageControl();
    // A scroll bar that came or went changed the pages' width: lay out again.
    if (FWindow->pc->width() != pageWidth)
        QTimer::singleShot(0, FWindow, [this] { Guarded("relayout", [this] { LayoutActivePage(); }); });
}

// Only right-to-left layouts are changed. Each direct child is moved to x' = page width - x -
// width: on a 690 wide page, a control 200 wide at x 10 moves to 480.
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

// Walks the page's items in ID order. An item whose control or needed caption is missing still
// counts as handled, so FirstOnPage is true only for the page's first item, even when that item
// was skipped.
void TSettingsWindow::LayoutProgramPage(int32_t APage, TControlArranger& AArranger)
{
    if (!Find<QWidget>(FWindow->pc, "tab" + QString::number(APage)))
        return;
    TControlArray row;
    int32_t handled = 0;
    for (int32_t id = 0; id < FSettings.ItemCount(); ++id) {
        const TSettingsObjItem& item = FSettings.Items()[id];
        if (item.Page != APage)
            continue;
        const TSettingsKind& kind = SettingsKind(item.Kind);
        TSettingsPlacing placing(AArranger, item);
        if (kind.Prefix) {
            placing.Control = ItemControl(id);
            placing.Caption = kind.CaptionLabel ? ItemCaption(id) : nullptr;
            if (!placing.Control || (kind.CaptionLabel && !placing.Caption)) {
                ++handled;
                continue;
            }
            placing.FirstOnPage = handled == 0;
            placing.FollowingResize = FFollowingResize;
            PlaceSettingsItem(kind.Placement, placing);
            // Kinds marked RewritesOnLayout get their value written again after placing, then the
            // control row's Relabel hook, if it has one.
            if (kind.RewritesOnLayout)
                ApplyItemValue(id);
            if (const auto relabel = SettingsControl(kind.Control).Relabel)
                relabel(placing.Control);
        }

        // An item not marked BesidePrevious ends the row before it: a finished row of two or more
        // joined controls is centred vertically, then the current item's joined controls start the
        // next row.
        if (!item.BesidePrevious) {
            if (row.size() >= 2)
                CenterControlsVertically(row);
            row.clear();
        }
        if (kind.JoinsRow)
            row.insert(row.end(), placing.Joined.begin(), placing.Joined.end());
        ++handled;
    }
}

// Radios are captioned and placed in findChildren order; GetLanguageText chooses one of the four
// help paths.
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
    // Each part has a heading and a description string ID; every button gets the same caption,
    // string 22 plus "...".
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
    // Each layout also checks the radio of the current language; setChecked emits no clicked, so
    // LanguagePicked is not called.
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
    // A prefix ID of 0 shows the link alone.
    PlaceHelpPanel(AArranger, tab, "hp_languagemissing", 0, "translation");
}

void TSettingsWindow::LayoutSavePage(TControlArranger& AArranger)
{
    QWidget* tab = Find<QWidget>(FWindow->pc, "tab_save");
    if (!tab)
        return;
    // caption returns the control it captioned, so it can be passed straight to the arranger.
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
    // Side by side where the page is wide enough, else in rows below.
    AArranger.AddButtonRow(saveStart, loadStart, autoSave);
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
        // dynamic_cast skips IDs whose control is missing or is not a check box.
        if (auto* box = dynamic_cast<QCheckBox*>(ItemControl(id))) {
            SetCaption(box, Text(item.CaptionID));
            AArranger.AddControl(box);
        }
    }
    AArranger.AddSpace();
    AArranger.AddControls(caption("la_save_40", Text(687)), caption("la_save_41", FSettings.DeleteExplained()),
                          caption("bt_save_delete", Text(39)));
    AArranger.AddSpace();
    PlaceHelpPanel(AArranger, tab, "hp_save", 709,
                   FSettings.GetLanguageText("settings", "einstellungen", "configuraciones", "parametres"));
}

// ---------------------------------------------------------------------------
// Values between window and registry

void TSettingsWindow::ApplyItemValue(int32_t AID)
{
    // IDs that name no item, and calls made before the window exists, do nothing; otherwise the
    // kind's Write hook, if it has one, puts the item's value into its control.
    const TSettingsObjItem* item = FSettings.Item(AID);
    if (!item || !FWindow)
        return;
    if (const auto write = SettingsControl(SettingsKind(item->Kind).Control).Write)
        write(*this, *item, ItemControl(AID));
}

// Everything written here is silenced by FCodeWrites. When no radio is named after the current
// code page, as for the two skipped ones, no code page radio changes.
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

// The value is written silently; only when ANotify is set and the kind reports refreshes does
// HandleChange run, called directly and outside Guarded, so an exception thrown by the change
// event reaches the caller.
void TSettingsWindow::RefreshItemControl(int32_t AID, bool ANotify)
{
    const TSettingsObjItem* item = FSettings.Item(AID);
    if (!item || !FWindow)
        return;
    ++FCodeWrites;
    ApplyItemValue(AID);
    --FCodeWrites;
    if (!ANotify || !SettingsKind(item->Kind).ReportsRefresh)
        return;
    if (QWidget* control = ItemControl(AID))
        HandleChange(control);
}

// Changes made by code are dropped here; user changes go to HandleChange inside Guarded.
void TSettingsWindow::ControlChanged(QObject* ASender)
{
    if (FCodeWrites > 0 || !ASender)
        return;
    Guarded("change", [this, ASender] { HandleChange(ASender); });
}

// The item ID is the sender's tag. A Read hook that leaves kAbsentText, or a kind without one,
// stores and reports nothing.
void TSettingsWindow::HandleChange(QObject* ASender)
{
    const int32_t id = TagOf(ASender);
    TSettingsObjItem* item = FSettings.Item(id);
    if (!item)
        return;
    const TSettingsKind& kind = SettingsKind(item->Kind);
    std::string text = kAbsentText;
    int32_t value = 0;
    if (const auto read = SettingsControl(kind.Control).Read)
        read(ASender, *item, text, value);
    if (text == kAbsentText)
        return;
    item->Text = text;
    item->Value = value;
    int32_t reported = id;
    // For group-reporting kinds the group item takes this item's ID as value and its ValueText as
    // text, and the event names the group: item 12 in group 10 with ValueText "b" makes group 10
    // hold 12 and "b" and reports (10, "b", 12). With no group found, the item keeps its new value
    // but nothing is reported.
    if (kind.ReportsGroup) {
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
    // The kind's Click decides what happens, with this window serving any dialogs.
    ClickSettingsItem(SettingsKind(item->Kind).Click, *this, *item, AID);
}

// Null for IDs that have no control in the map.
QWidget* TSettingsWindow::ItemControl(int32_t AID) const
{
    const auto found = FItemControls.find(AID);
    return found == FItemControls.end() ? nullptr : found->second.data();
}

QLabel* TSettingsWindow::ItemCaption(int32_t AID) const
{
    const auto found = FItemCaptions.find(AID);
    return found == FItemCaptions.end() ? nullptr : found->second.data();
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
    // Stores "lang=" and the lowercase code of the current language in lang.cfg, in the program
    // folder or in the program's own config folder as the save option says.
    const std::string text = "lang=" + UTF8LowerCase(LanguageCode(FSettings.GetLanguage()));
    const bool saved = FSettings.GetSaveToAppDir() ? SaveConfigTextFileToProgramFolder("lang.cfg", text)
                                                   : SaveConfigTextFile(FSettings.ProgName, "lang.cfg", text);
    // No message is shown when no messenger is registered.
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
    // Decided by object name; any other sender changes nothing.
    if (ASender->objectName() == "rb_save_system")
        FSettings.SetSaveToAppDir(false);
    else if (ASender->objectName() == "rb_save_appdir")
        FSettings.SetSaveToAppDir(true);
}

// ---------------------------------------------------------------------------
// Dialogs

void TSettingsWindow::ShowMessage(int32_t ACaptionID, int32_t ATextID, TSettingsMessageKind AKind)
{
    ShowMessageText(ACaptionID, Text(ATextID), AKind);
}

// Error maps to the platform's error message, every other kind to information, with the settings
// window as parent.
void TSettingsWindow::ShowMessageText(int32_t ACaptionID, const std::string& AText, TSettingsMessageKind AKind)
{
    ShowPlatformMessage(AKind == TSettingsMessageKind::Error ? TMessageKind::Error : TMessageKind::Information,
                        Text(ACaptionID), AText, FWindow);
}

// Yes and No captions come from the language strings.
bool TSettingsWindow::AskYesNo(int32_t ACaptionID, const std::string& AText)
{
    // The one question asked here deletes every stored setting: Enter keeps them.
    return ::AskYesNo(Text(ACaptionID), AText, Text(kTextYes), Text(kTextNo), TButtonIcons::Shown,
                      TDefaultAnswer::No);
}

std::string TSettingsWindow::ShowInputEditDialog(int32_t ACaptionID, int32_t APromptID, int32_t AOkID,
                                                 int32_t ACancelID, const std::string& ADefault, bool APasswordMask)
{
    // The dialog's own return value is not used: the caller gets only the text written into
    // result, which starts empty.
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
    // Qt's own dialog rather than the platform's, in save mode whether saving or loading.
    QFileDialog dialog(FWindow, QText(ATitleID));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Loading goes through the same save-type dialog; picking the existing file
    // to load must not ask whether to replace it.
    if (ATitleID == 483)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(Utf8ToQString(DialogFilterToQtFilter(AFilter)));
    dialog.setDefaultSuffix(Utf8ToQString(ADefaultExt));
    // The dialog starts where settings files are kept, not in the working folder.
    std::string folder;
    FSettings.GetActiveSettingsFolder(folder);
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (std::filesystem::is_directory(folder, ignored))
            dialog.setDirectory(Utf8ToQString(folder));
    }
    if (!AFileName.empty())
        dialog.selectFile(Utf8ToQString(AFileName));
    // Cancelling, an empty selection or an empty path returns false; APath is written only when a
    // file was accepted.
    if (RunModalDialog(dialog) != kModalOK || dialog.selectedFiles().isEmpty())
        return false;
    APath = QStringToUtf8(dialog.selectedFiles().first());
    return !APath.empty();
}
