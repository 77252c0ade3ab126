#pragma once
// An options page: a program declares tabs (collapsible sections with a
// header) and a flat list of items, each naming its tab and one of 37 kinds;
// CreateControls then builds every control once, stacked in item order inside
// a frameless scroll area.
//
// Every item keeps its value in its record (ValueText, ValueInt, and IntList
// for the list kinds 33/34). A user change moves the value from the control
// into the record and fires OnCustomTabValueChange (OnStandardTabValueChange on
// a standard tab); writes of the container's own (ValuesToControls, reset,
// load) run with Updating set and signals blocked, so they report nothing.
// What each kind does - its controls, how its value is written, read, stored,
// loaded and relabelled - is one row of the kind table (SettingsContainerKinds.h);
// nothing here asks for a kind by number.
//
// Settings documents hold one section per tab with a Key: "active" (not for
// label tabs), "open", then one key per stored item. Values from a document are
// never trusted: a stored list keeps only the item's own entries, and saving
// writes only indexes inside the item array.
//
// Every control carries its item index in the dynamic property "tag"; row
// buttons carry their button number. Items and tabs are addressed by index and
// never removed.

#include "QorColorFuncs.h"
#include "QorTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class TActionListObj;
class TAdvancedComboBox;
class TDocINI;
class TPaddingButton;

enum TSettingsContainerTabType : int32_t {
    scTabTypeDefault = 0,
    scTabTypeLabel = 1,
    scTabTypeCheckBox = 2,
    scTabTypeHeader = 3,
};

enum TSettingsContainerStandardTabType : int32_t {
    scStandardTabNone = 0,
    scStandardTabReplacement = 1,
    scStandardTabMultiReplacements = 2,
    scStandardTabTextEncoding = 3,
    scStandardTabLineBreaks = 4,
    scStandardTabWriting = 5,
};

using TSettingsContainerCustomTabValueChangeNotification = std::function<void(
    QObject* Sender, int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt, double ANewValueDouble)>;
using TSettingsContainerStandardTabValueChangeNotification =
    std::function<void(QObject* Sender, int32_t ATabID, TSettingsContainerStandardTabType ATabType)>;
using TSettingsContainerTabActivationChangeNotification =
    std::function<void(QObject* Sender, int32_t ATabID, bool ANewState)>;
using TSettingsContainerButtonClick = std::function<void(QObject* Sender, int32_t AControlID)>;

class TSettingsContainerTab {
public:
    std::string Caption;
    int32_t CaptionTextId = -1;
    std::string Key; // empty: neither saved nor loaded
    QWidget* ContentPanel = nullptr;
    QWidget* HeaderControl = nullptr; // label (types 1, 3) or check box (type 2)
    QWidget* HeaderButton = nullptr;  // arrow TImageCheckBox or options TPaddingButton
    bool Open = false;
    bool Active = false;
    TSettingsContainerTabType TabType = scTabTypeCheckBox;
    int32_t GroupHead = 0;
    TSettingsContainerStandardTabType StandardTabType = scStandardTabNone;
    bool DefaultActive = false;
    bool DefaultOpen = false;
    bool AlwaysExecuteValueChange = false;

    // Shows or hides the content; the arrow follows without reporting.
    void SetOpen(bool AValue);
    void SetCaption(const std::string& AValue);
    // A check-box tab's header box follows without reporting.
    void SetActive(bool AValue);
};

struct TSettingsContainerControl {
    int32_t TabIndex = 0;
    bool Included = true;
    int32_t RefIndex = -1;
    int32_t OptionIntId = 0;
    std::string OptionStrId;
    int32_t Kind = 0;
    std::string Key;
    int32_t ValueInt = 0;
    int32_t DefaultInt = 0;
    std::string ValueText;
    std::string DefaultText;
    int32_t DefaultTextId = -1;
    TIntArray IntList;
    TIntArray IntList2;
    TStrArray StrList;
    bool Stored = true;
    bool AllowEditing = false;
    std::string Caption;
    int32_t CaptionTextId = -1;
    int32_t AuxIndex = 0;
    TIntArray ChildIndexes;
    QWidget* Control = nullptr;
    QWidget* CaptionControl = nullptr;
    bool ValueSet = false;
    bool NewGroup = false;
    int32_t Placement = 0;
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

struct TSettingsContainerVirtualListViewColumnDefinition {
    int32_t ColumnType = 0; // 0 single-line text, 1 multi-line text, 2 check box
    int32_t CaptionTextId = -1;
};

// A tab as declared; no type takes DefaultTabType, no open state DefaultTabOpen.
struct TSettingsContainerTabDeclaration {
    std::string Key{};
    std::string Caption{}; // the fixed caption; with a text id the looked-up text wins
    int32_t CaptionTextId = -1;
    TSettingsContainerTabType TabType = scTabTypeDefault;
    TSettingsContainerStandardTabType StandardTabType = scStandardTabNone;
    int32_t GroupHead = 0;
    bool DefaultActive = false;
    std::optional<bool> DefaultOpen{};
    bool AlwaysExecuteValueChange = false;
};

using TSettingsContainerTabArray = std::vector<std::unique_ptr<TSettingsContainerTab>>;
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;
using TSettingsContainerActionListWrappers = std::vector<TSettingsContainerActionListWrapper>;
using TSettingsContainerVirtualListViewColumnDefinitions =
    std::vector<TSettingsContainerVirtualListViewColumnDefinition>;

class TSettingsContainer : public QWidget {
    Q_OBJECT
public:
    explicit TSettingsContainer(QWidget* AOwner = nullptr);
    ~TSettingsContainer() override;

    // ---- properties ----
    TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
    bool DefaultTabOpen = false;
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

    bool ShowNumberOfCheckedTabs() const { return FShowNumberOfCheckedTabs; }
    void SetShowNumberOfCheckedTabs(bool AValue);
    const std::string& StrCaptionOptionButtons() const { return FStrCaptionOptionButtons; }
    void SetStrCaptionOptionButtons(const std::string& AValue);
    const std::string& URLAppendix() const { return FURLAppendix; }
    const std::string& URLAppendixForURLPart() const { return FURLAppendixForURLPart; }
    void SetURLAppendixValue(const std::string& AValue) { FURLAppendix = AValue; }
    void SetURLAppendixForURLPartValue(const std::string& AValue) { FURLAppendixForURLPart = AValue; }
    int32_t TabCount() const { return static_cast<int32_t>(Tabs.size()); }
    int32_t TabActiveCount() const;
    bool ControlsCreated() const { return FControlsCreated; }
    bool Updating() const { return FUpdating; }
    QScrollArea* ScrollBox() const { return FScrollBox.get(); }

    TSettingsContainerCustomTabValueChangeNotification OnCustomTabValueChange;
    TSettingsContainerStandardTabValueChangeNotification OnStandardTabValueChange;
    TSettingsContainerTabActivationChangeNotification OnTabActivationChange;
    TSettingsContainerButtonClick OnButtonClick;

    // The text of a language text id; none: fixed captions only.
    std::function<std::string(int32_t ATextId)> TextLookup;
    // Lets the user edit an item's text (the memo dialog).
    std::function<void(int32_t AControlIndex, const std::string& ACaption, const std::string& AText)> MemoEditor;
    // Runs when an action-list row button is clicked (the language layer's commands).
    std::function<void(QObject* Sender)> OnActionListButton;

    // ---- the page ----
    TSettingsContainerTabArray Tabs;
    TSettingsContainerControls Items;
    TSettingsContainerActionListWrappers ActionLists;
    TSettingsContainerVirtualListViewColumnDefinitions ColumnDefinitions;

    // ---- declaring (before CreateControls) ----
    int32_t AddTab(const TSettingsContainerTabDeclaration& ATab);
    // Values start at the defaults; list kinds start with their default entries.
    int32_t AddItem(const TSettingsContainerControl& AItem);
    // An option (kind 15) of radio group AGroup.
    int32_t AddRadioOption(int32_t AGroup, const std::string& ACaption, int32_t ACaptionTextId, int32_t AOptionIntId,
                           const std::string& AOptionStrId);
    // A column of list view AListView with its definition.
    int32_t AddListViewColumn(int32_t AListView, int32_t AColumnType, const std::string& ACaption,
                              int32_t ACaptionTextId);
    // A possible entry of list box AListBox, stored as AOptionStrId.
    int32_t AddListBoxEntry(int32_t AListBox, const std::string& AOptionStrId, const std::string& ACaption,
                            int32_t ACaptionTextId);
    // An action-list item (kind 36) with its wrapper.
    int32_t AddActionList(int32_t ATabIndex, const std::string& AKey, const std::string& AFolder,
                          const std::string& AExtension, int32_t AFilterMode);

    // ---- operations ----
    void CreateControls();
    void ValuesToControls();
    void ResetToDefault();
    void LoadSettings(TDocINI& ADocument);
    void SaveSettings(TDocINI& ADocument);
    void UpdateTabCounts();
    void FillActionLists();
    bool GetActionListInfo(int32_t AIndex, std::string& AFolder, std::string& AName, std::string& AExtension) const;
    int32_t OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const;
    std::string ListValueToText(int32_t AList) const;
    TIntArray TextToListValue(int32_t AList, const std::string& AText) const;
    // The item's text of a text id; an id below 0 gives AFixed.
    std::string TextOf(int32_t ATextId, const std::string& AFixed) const;

    // ---- handlers (also called by the language layer and the dialogs) ----
    void ControlChange(QObject* Sender);
    void ButtonClick(QObject* Sender);
    void ListBoxRearranged(QObject* Sender);
    void MemoEnlargeClick(QObject* Sender);
    void MemoDialogChange(QObject* Sender, int32_t AControlIndex, const std::string& AText);
    void ListButtonClick(QObject* Sender);
    void ActionListEditorChange(QObject* Sender, int32_t AControlIndex);
    // The list-item dialog's values become a new row of list view AListIndex.
    void ListItemDialogOK(int32_t AListIndex, const TStrArray& AValues);
    // Switches a tab as its header check box does.
    void TabHeaderCheckClick(int32_t ATabID, bool AChecked);

    // The item index a control carries, -1 when it carries none inside the item array.
    int32_t ItemIndexOf(const QObject* AControl) const;
    bool ValidItem(int32_t AIndex) const { return AIndex >= 0 && AIndex < static_cast<int32_t>(Items.size()); }
    // Runs AWrite with Updating set; restores the earlier state after.
    void WithUpdating(const std::function<void()>& AWrite);
    // Left indent of every item control, measured at the build.
    int32_t Indent() const { return FIndent; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FireValueChange(int32_t AReported, int32_t ATabIndex, const std::string& AText, int32_t AInt,
                         double ADouble);
    void AddTabWidgets(int32_t ATabID, TSettingsContainerTab& ATab);
    // Appends an item that belongs to AParent (option, column, entry), on its tab, not stored itself.
    int32_t AddChild(int32_t AParent, TSettingsContainerControl AChild);

    bool FControlsCreated = false;
    bool FUpdating = false;
    bool FShowNumberOfCheckedTabs = true;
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
