#pragma once
// The settings window of a settings object and the Qt dialogs behind the
// object's user interfaces.
//
// TSettingsWindow installs itself on the settings object as its messenger,
// inputs, file-name chooser and window observer, and builds the window
// (TSOWindow) on the first ShowSettingsWindow: one tab per program page, then
// the built-in pages. Every change applies at once; there is no OK button.
//
// Controls are children of their tab, named by a kind prefix and the setting
// id ("cb12", "ed30") or by the built-in names ("rb_language_1", "bt_save_delete"),
// and carry their setting id or code in the dynamic property "tag". An item's
// controls are kept by setting id; what they are and do comes from the table of
// settings kinds (QorSettingsKindsControls.h). Positions are absolute, set by
// the arranger on each language switch, page change and resize; no Qt layouts
// are used inside tabs.
//
// Only user actions reach ControlChanged: code that writes a control (refresh,
// reset, load, relabel) runs behind a guard, so a control that reports code
// writes too reports nothing then. An exception thrown by a program event is
// caught at the slot: the action fails silently, with one line on stderr.

#include "EventGuard.h"
#include "QorSettingsKindsControls.h"
#include "QorSettingsObject.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class QLabel;
class QTabWidget;
class TControlArranger;

class QScrollArea;

class TSOWindow : public QWidget {
public:
    explicit TSOWindow(QWidget* AParent = nullptr);
    QTabWidget* pc = nullptr;
    // Holds the page control; scrolls it when its pages are taller than the
    // window the screen leaves room for.
    QScrollArea* sa = nullptr;
    // The height the page control needs for the active page's content.
    void SetContentHeight(int AHeight) { FContentHeight = AHeight; }
    // The client area changed size; the active page follows it.
    std::function<void()> OnResized;
    // The page control covers the client area but for a margin.
    void FitPageControl();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    // Esc closes the window.
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    int FContentHeight = 0;
};

class TSettingsWindow : public TSettingsMessenger,
                        public TSettingsLineInput,
                        public TSettingsListInput,
                        public TSettingsFileNames,
                        public TSettingsWindowObserver,
                        private TSettingsKindWindow {
public:
    explicit TSettingsWindow(TSettingsObj& ASettings);
    ~TSettingsWindow() override;
    TSettingsWindow(const TSettingsWindow&) = delete;
    TSettingsWindow& operator=(const TSettingsWindow&) = delete;

    // Builds the window when none exists, shows it, activates the tab of APage
    // when there is one and relabels the window in the current language.
    void ShowSettingsWindow(int32_t APage);
    // The open window, or none.
    TSOWindow* Window() const { return FWindow; }

    // The common change handler of the item controls.
    void ControlChanged(QObject* ASender);
    void RefreshWindowControls() override;
    void RefreshItemControl(int32_t AID) override { RefreshItemControl(AID, false); }
    // With ANotify the control then reports as if the user had changed it.
    void RefreshItemControl(int32_t AID, bool ANotify);
    void Relabel(int32_t ALanguage) override;

    // Qt backings of the object's user interfaces; dialogs run through the dialog runner.
    void ShowMessage(int32_t ACaptionID, int32_t ATextID, TSettingsMessageKind AKind) override;
    void ShowMessageText(int32_t ACaptionID, const std::string& AText, TSettingsMessageKind AKind) override;
    bool AskYesNo(int32_t ACaptionID, const std::string& AText) override;
    std::string ShowInputEditDialog(int32_t ACaptionID, int32_t APromptID, int32_t AOkID, int32_t ACancelID,
                                    const std::string& ADefault, bool APasswordMask) override;
    std::string ShowInputComboDialog(int32_t ACaptionID, int32_t APromptID, int32_t AOkID, int32_t ACancelID,
                                     const TStrArray& AItems) override;
    bool ChooseSaveFileName(int32_t ATitleID, const std::string& AFileName, const std::string& ADefaultExt,
                            const std::string& AFilter, std::string& APath) override;

private:
    void BuildWindow();
    void CreateItemControls(QWidget* ATab, int32_t AID);
    void CreateBuiltInPages();
    void ConnectClick(QWidget* AControl, std::function<void()> AHandler);
    // The user's changes of an item control of kind AKind reach ControlChanged.
    void ConnectChange(QWidget* AControl, int32_t AKind);

    void LayoutActivePage();
    void LayoutProgramPage(int32_t APage, TControlArranger& AArranger);
    void LayoutCodePage(TControlArranger& AArranger);
    void LayoutSystemIntegration(TControlArranger& AArranger);
    void LayoutLanguagePage(TControlArranger& AArranger);
    void LayoutSavePage(TControlArranger& AArranger);
    void GrowToContent(const TControlArranger& AArranger);
    void MirrorActivePage();
    void ConfigureArranger(TControlArranger& AArranger) const;

    void ApplyItemValue(int32_t AID);
    // The change handler's work, also for code that reports as the user would.
    void HandleChange(QObject* ASender);
    void ItemButtonClicked(int32_t AID);
    void StorageFormatChanged(QObject* ASender);
    void LanguagePicked(QObject* ASender);
    void SaveLanguageClicked();
    void SaveOptionClicked(QObject* ASender);
    // Fills a help panel with its link in the current language and places it below, tab-wide.
    void PlaceHelpPanel(TControlArranger& AArranger, QWidget* ATab, const char* AName, int32_t APrefixID,
                        const std::string& APath);

    // What the kinds' rows reach in the window.
    TSettingsObj& KindSettings() override { return FSettings; }
    QWidget* ItemControl(int32_t AID) const override;
    void ReportChange(QWidget* AControl) override { HandleChange(AControl); }
    void RefreshAndReport(int32_t AID) override { RefreshItemControl(AID, true); }
    QLabel* ItemCaption(int32_t AID) const;

    TSettingsObj& FSettings;
    QPointer<TSOWindow> FWindow;
    // The open window's item controls and caption labels, by setting id.
    std::unordered_map<int32_t, QPointer<QWidget>> FItemControls;
    std::unordered_map<int32_t, QPointer<QLabel>> FItemCaptions;
    int32_t FCodeWrites = 0; // > 0 while code writes controls
    bool FLayingOut = false;
    bool FFollowingResize = false;
};
