#pragma once
// An options page: the widget over a page model (SettingsContainerModel.h),
// which holds the declared tabs and items with their values, load, save,
// reset and counts. CreateControls builds every control once, stacked in item
// order inside a frameless scroll area that scrolls both ways when the window
// is narrower or lower than the page; the page binds the controls to the
// records and relabels them.
//
// A user change reads the control and hands the value to the model, which
// records it, and fires OnCustomTabValueChange (OnStandardTabValueChange on a
// standard tab); writes of the container's own (ValuesToControls, reset,
// load) run with Updating set and signals blocked, so they report nothing.
// The model alone decides values: showing a record in its control never
// changes the record, so a page loads, resets and saves the same with
// controls or without. What each kind does - its controls, how its value is
// shown, read and relabelled - is one row of the kind table
// (SettingsContainerKinds.h); nothing here asks for a kind by number. Each
// radio group is its own exclusive set; the lone radios of one place (a tab's
// content or a check panel) are one set, apart from every group's options,
// and choosing one records the others as not chosen.
//
// The wheel scrolls the page by a tenth of its turn, except over the control
// that has the focus (given by a click or Tab, never by the wheel), which
// takes it as its own, and over a view that holds no value, which scrolls
// (OptionsWheel.h); every item's control holds its value.
//
// A host may call FillActionLists at any time: the refilled boxes go on
// showing their records' lists. A window's Cancel gives an item back its whole
// value (RestoreValue), also that nobody had set it, so an untouched item
// keeps following the language.
//
// Every control carries its item index in the dynamic property "tag"; row
// buttons carry their button number. Items and tabs are addressed by index and
// never removed.

#include "QorColorFuncs.h"
#include "SettingsContainerModel.h"
#include "QorTypes.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class TActionListObj;
class TAdvancedComboBox;
class TDocINI;
class TPaddingButton;
class TSettingsContainerVirtualListViewDialog;
class QDialog;

using TSettingsContainerCustomTabValueChangeNotification = std::function<void(
    QObject* Sender, int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt, double ANewValueDouble)>;
using TSettingsContainerStandardTabValueChangeNotification =
    std::function<void(QObject* Sender, int32_t ATabID, TSettingsContainerStandardTabType ATabType)>;
using TSettingsContainerTabActivationChangeNotification =
    std::function<void(QObject* Sender, int32_t ATabID, bool ANewState)>;
using TSettingsContainerButtonClick = std::function<void(QObject* Sender, int32_t AControlID)>;

// The widgets the page made for an item and for a tab, beside the model's
// records under the same index.
struct TSettingsContainerItemWidgets {
    QWidget* Control = nullptr;
    QWidget* CaptionControl = nullptr;
};

struct TSettingsContainerTabWidgets {
    QWidget* ContentPanel = nullptr;
    QWidget* HeaderControl = nullptr; // label (types 1, 3) or check box (type 2)
    QWidget* HeaderButton = nullptr;  // arrow TImageCheckBox or options TPaddingButton
};

struct TSettingsContainerActionListWrapper {
    int32_t ItemIndex = -1;
    std::string Folder;
    std::string Extension;
    TAdvancedComboBox* ComboBox = nullptr;
    TPaddingButton* ButtonNew = nullptr;
    TPaddingButton* ButtonDelete = nullptr;
    TPaddingButton* ButtonEdit = nullptr;
    int32_t FilterMode = 0;
};

using TSettingsContainerActionListWrappers = std::vector<TSettingsContainerActionListWrapper>;

class TSettingsContainer : public QWidget {
    Q_OBJECT
public:
    explicit TSettingsContainer(QWidget* AOwner = nullptr);
    ~TSettingsContainer() override;

private:
    // Declared first: the names below refer into it.
    TSettingsContainerModel FModel;

public:
    // ---- properties ----
    TSettingsContainerTabType& DefaultTabType = FModel.DefaultTabType;
    bool& DefaultTabOpen = FModel.DefaultTabOpen;
    TColor ColorTabContentBackground = 0xFFFFFF;
    TColor ColorLinks = 0xB57254;
    bool ShowOptionButtons = true;
    bool OpenWithCheckBox = true;
    bool ExecuteValueChangeOnlyIfTabActive = true;
    // Not owned; handed to the action-list editor.
    TActionListObj* ActionListModel = nullptr;
    // Action lists live in ActionListBaseFolder + Folder + "/"; an installed
    // program points it at a writable folder.
    std::string ActionListBaseFolder;

    bool ShowNumberOfCheckedTabs() const { return FModel.ShowNumberOfCheckedTabs; }
    void SetShowNumberOfCheckedTabs(bool AValue);
    const std::string& StrCaptionOptionButtons() const { return FStrCaptionOptionButtons; }
    void SetStrCaptionOptionButtons(const std::string& AValue);
    const std::string& URLAppendix() const { return FURLAppendix; }
    const std::string& URLAppendixForURLPart() const { return FURLAppendixForURLPart; }
    void SetURLAppendixValue(const std::string& AValue) { FURLAppendix = AValue; }
    void SetURLAppendixForURLPartValue(const std::string& AValue) { FURLAppendixForURLPart = AValue; }
    int32_t TabCount() const { return static_cast<int32_t>(Tabs.size()); }
    int32_t TabActiveCount() const { return FModel.TabActiveCount(); }
    TSettingsContainerModel& Model() { return FModel; }
    const TSettingsContainerModel& Model() const { return FModel; }
    bool ControlsCreated() const { return FControlsCreated; }
    bool Updating() const { return FUpdating; }
    QScrollArea* ScrollBox() const { return FScrollBox.get(); }

    TSettingsContainerCustomTabValueChangeNotification OnCustomTabValueChange;
    TSettingsContainerStandardTabValueChangeNotification OnStandardTabValueChange;
    TSettingsContainerTabActivationChangeNotification OnTabActivationChange;
    TSettingsContainerButtonClick OnButtonClick;

    // The text of a language text id; none: fixed captions only.
    std::function<std::string(int32_t ATextId)>& TextLookup = FModel.TextLookup;
    // Lets the user edit an item's text (the memo dialog).
    std::function<void(int32_t AControlIndex, const std::string& ACaption, const std::string& AText)> MemoEditor;
    // Runs when an action-list row button is clicked (the language layer's commands).
    std::function<void(QObject* Sender)> OnActionListButton;

    // ---- the page: the model's records (written through Model()), and the action lists' widgets ----
    const TSettingsContainerTabList& Tabs = FModel.Tabs;
    const TSettingsContainerControls& Items = FModel.Items;
    const TSettingsContainerVirtualListViewColumnDefinitions& ColumnDefinitions = FModel.ColumnDefinitions;
    TSettingsContainerActionListWrappers ActionLists;

    // ---- declaring (before CreateControls) ----
    int32_t AddTab(const TSettingsContainerTabDeclaration& ATab);
    // Values start at the defaults; list kinds start with their default entries.
    int32_t AddItem(const TSettingsContainerControl& AItem);
    // An option of radio group AGroup.
    int32_t AddRadioOption(int32_t AGroup, const std::string& ACaption, int32_t ACaptionTextId, int32_t AOptionIntId,
                           const std::string& AOptionStrId);
    // A column of list view AListView with its definition.
    int32_t AddListViewColumn(int32_t AListView, int32_t AColumnType, const std::string& ACaption,
                              int32_t ACaptionTextId);
    // A possible entry of list box AListBox, stored as AOptionStrId.
    int32_t AddListBoxEntry(int32_t AListBox, const std::string& AOptionStrId, const std::string& ACaption,
                            int32_t ACaptionTextId);
    // An action-list item with its wrapper.
    int32_t AddActionList(int32_t ATabIndex, const std::string& AKey, const std::string& AFolder,
                          const std::string& AExtension, int32_t AFilterMode);

    // ---- operations ----
    void CreateControls();
    void ValuesToControls();
    void ResetToDefault();
    void LoadSettings(TDocINI& ADocument);
    void SaveSettings(TDocINI& ADocument);
    void UpdateTabCounts();
    // Looks for the action lists of every action-list item: the model learns
    // their names, and the lists show them, each still showing its record's list.
    void FillActionLists();
    // The lists found for wrapper AWrapper are offered in its box, which goes
    // on showing its record's list (a missing one marked).
    void OfferActionLists(int32_t AWrapper, const TStrArray& ANames);
    // The lists of wrapper AWrapper's folder are now ANames (a list was made
    // or deleted through it): every other wrapper of that folder and
    // extension offers them, without a search of the folder.
    void ActionListsChanged(int32_t AWrapper, const TStrArray& ANames);
    // Where wrapper AWrapper's lists live, ending in the path delimiter.
    std::string ActionListFolderOf(int32_t AWrapper) const;
    // An action list's box and its Edit and Delete show while there are lists;
    // Edit and Delete are enabled while one is picked.
    void ShowActionListState(int32_t AWrapper);
    bool GetActionListInfo(int32_t AIndex, std::string& AFolder, std::string& AName, std::string& AExtension) const;
    int32_t OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const;
    std::string ListValueToText(int32_t AList) const { return FModel.ListValueToText(AList); }
    TIntArray TextToListValue(int32_t AList, const std::string& AText) const
    {
        return FModel.TextToListValue(AList, AText);
    }
    // The item's text of a text id; an id below 0 gives AFixed.
    std::string TextOf(int32_t ATextId, const std::string& AFixed) const { return FModel.TextOf(ATextId, AFixed); }

    // ---- the widgets of items and tabs (null before the build, and for an index outside) ----
    QWidget* ControlOf(int32_t AIndex) const { return WidgetsOf(AIndex).Control; }
    QWidget* ControlOf(const TSettingsContainerControl& AItem) const { return ControlOf(IndexOf(AItem)); }
    QWidget* CaptionControlOf(int32_t AIndex) const { return WidgetsOf(AIndex).CaptionControl; }
    QWidget* CaptionControlOf(const TSettingsContainerControl& AItem) const
    {
        return CaptionControlOf(IndexOf(AItem));
    }
    // The item index of a record of Items, -1 for another one.
    int32_t IndexOf(const TSettingsContainerControl& AItem) const;
    // Records the widgets made for an item; its control only once.
    void SetControlOf(int32_t AIndex, QWidget* AControl);
    void SetCaptionControlOf(int32_t AIndex, QWidget* ACaption);
    const TSettingsContainerTabWidgets& TabWidgetsOf(int32_t ATab) const;

    // ---- tabs (the model records, the widgets follow without reporting) ----
    // Shows or hides the content; the arrow follows.
    void SetTabOpen(int32_t ATab, bool AValue);
    void SetTabCaption(int32_t ATab, const std::string& AValue);
    // A check-box tab's header box follows.
    void SetTabActive(int32_t ATab, bool AValue);

    // ---- handlers (also called by the language layer and the dialogs) ----
    void ControlChange(QObject* Sender);
    // The item's control shows its record again, reporting nothing (the end
    // of typing into a box whose text the record did not take as it is).
    void ShowValue(int32_t AIndex);
    void ButtonClick(QObject* Sender);
    // The entries a list box shows after a drag or the Delete key become its value.
    void ListBoxRearranged(QObject* Sender);
    void MemoEnlargeClick(QObject* Sender);
    // The memo window's caption of a memo item: its tab's and its own caption.
    std::string MemoCaption(int32_t AIndex) const;
    void MemoDialogChange(QObject* Sender, int32_t AControlIndex, const std::string& AText);
    // The item takes back a value it had (Model().ValueOf), unset state
    // included; its control shows it and the change is reported.
    void RestoreValue(int32_t AIndex, const TSettingsContainerValue& AValue);
    void ListButtonClick(QObject* Sender);
    void ActionListEditorChange(QObject* Sender, int32_t AControlIndex);
    // The list-item dialog's values become a new row of list view AListIndex.
    void ListItemDialogOK(int32_t AListIndex, const TStrArray& AValues);
    // The list-item windows still open take the texts of the language now in use.
    void RelabelListItemWindows();
    // A list view's value is its rows (cells joined by TAB, rows by "|", with
    // backslash escapes); the user's changes store it and report it, and
    // writing values shows it.
    void ListViewToValue(int32_t AListIndex);
    void ListViewFromValue(int32_t AListIndex);
    // Switches a tab as its header check box does.
    void TabHeaderCheckClick(int32_t ATabID, bool AChecked);

    // The item index a control carries, -1 when it carries none inside the item array.
    int32_t ItemIndexOf(const QObject* AControl) const;
    bool ValidItem(int32_t AIndex) const { return FModel.ValidItem(AIndex); }
    // Runs AWrite with Updating set; restores the earlier state after.
    void WithUpdating(const std::function<void()>& AWrite);
    // Left indent of every item control, measured at the build.
    int32_t Indent() const { return FIndent; }

    // The item control at the top of the page's view and how far below the
    // view's top edge it is; after texts of other heights (a language
    // switch) KeepPlace scrolls it back to where it was.
    struct TPlace {
        QPointer<QWidget> Control;
        int Offset = 0;
    };
    TPlace Place() const;
    void KeepPlace(const TPlace& APlace);

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    // The texts and fields of the list-item window of list view AListIndex.
    void DescribeListItemDialog(int32_t AListIndex, TSettingsContainerVirtualListViewDialog& ADialog) const;

    void FireValueChange(int32_t AReported, int32_t ATabIndex, const std::string& AText, int32_t AInt,
                         double ADouble);
    void AddTabWidgets(int32_t ATabID, const TSettingsContainerTab& ATab);
    // Every tab's widgets show its record.
    void TabsToWidgets();
    // Each radio group its own exclusive set, the lone radios one per place (the model's sets).
    void GroupRadios();

    const TSettingsContainerItemWidgets& WidgetsOf(int32_t AIndex) const;

    std::vector<TSettingsContainerItemWidgets> FItemWidgets;
    // The list-item windows the page opened, with their list views.
    std::vector<std::pair<QPointer<QDialog>, int32_t>> FListItemWindows;
    std::vector<TSettingsContainerTabWidgets> FTabWidgets;
    bool FControlsCreated = false;
    bool FUpdating = false;
    std::string FStrCaptionOptionButtons = "Options";
    std::string FURLAppendix;
    std::string FURLAppendixForURLPart;
    QWidget* FScrollContent = nullptr;
    QVBoxLayout* FScrollLayout = nullptr;
    int32_t FIndent = 0;
    // Declared last, so it goes first: the controls are gone before the
    // records their handlers read.
    std::unique_ptr<QScrollArea> FScrollBox;
};
