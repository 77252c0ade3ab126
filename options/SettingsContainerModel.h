#pragma once
// The model of an options page, without widgets: the declared tabs and items,
// their values, reset, load and save, the cleaning of stored lists and the
// counts of group heads. The widget (SettingsContainer.h) builds and binds the
// controls over it and relabels them, as a page view over a page model; this
// half needs no QApplication, so its tests and the fuzz target run without one.
//
// Settings documents hold one section per tab with a Key: "active" (not for
// label tabs), "open", then one key per stored item. Load and save walk the
// items once, each to its tab's section. Values from a document are never
// trusted: a stored list keeps only the item's own entries, saving writes only
// indexes inside the item array, and a stored value its control cannot show
// (a number outside its range, a choice no entry names) becomes what the
// control shows: clamped into the range, or the item's default.

#include "QorTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDocINI;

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

class TSettingsContainerTab {
public:
    std::string Caption;
    int32_t CaptionTextId = -1;
    std::string Key; // empty: neither saved nor loaded
    bool Open = false;
    bool Active = false;
    TSettingsContainerTabType TabType = scTabTypeCheckBox;
    int32_t GroupHead = 0;
    TSettingsContainerStandardTabType StandardTabType = scStandardTabNone;
    bool DefaultActive = false;
    bool DefaultOpen = false;
    bool AlwaysExecuteValueChange = false;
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
    bool ValueSet = false;
    bool NewGroup = false;
    int32_t Placement = 0;
};

struct TSettingsContainerVirtualListViewColumnDefinition {
    int32_t ColumnType = 0; // 0 single-line text, 1 multi-line text, 2 check box
    int32_t CaptionTextId = -1;
};

// A tab as declared; no type takes the page's default type, no open state its default.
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
using TSettingsContainerVirtualListViewColumnDefinitions =
    std::vector<TSettingsContainerVirtualListViewColumnDefinition>;

// What a kind means for its value, apart from any control: the Qt rows of
// SettingsContainerKinds.h add how the control shows and reports it.
struct TSettingsContainerKindValue {
    bool ListValue = false; // stored as the entries' names joined by "|"
    // The integer of a loaded text that is no integer; none gives 0.
    int32_t (*LoadedInt)(const class TSettingsContainerModel& AModel, int32_t AIndex, const std::string& AText) =
        nullptr;
    // Brings a loaded value to one the control can show.
    void (*Settle)(const TSettingsContainerModel& AModel, TSettingsContainerControl& AItem) = nullptr;
};

// The value row of a kind; an empty row for a number outside 0..36.
const TSettingsContainerKindValue& SettingsContainerKindValue(int32_t AKind);

class TSettingsContainerModel {
public:
    TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
    bool DefaultTabOpen = false;
    bool ShowNumberOfCheckedTabs = true;

    TSettingsContainerTabArray Tabs;
    TSettingsContainerControls Items;
    TSettingsContainerVirtualListViewColumnDefinitions ColumnDefinitions;

    // The text of a language text id; none: fixed captions only.
    std::function<std::string(int32_t ATextId)> TextLookup;
    // The item's text of a text id; an id below 0 gives AFixed.
    std::string TextOf(int32_t ATextId, const std::string& AFixed) const;

    // ---- declaring ----
    // The tab starts at its defaults.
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

    // ---- values ----
    // Tabs and included items back to their defaults.
    void ResetToDefault();
    void LoadSettings(TDocINI& ADocument);
    void SaveSettings(TDocINI& ADocument) const;
    int32_t OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const;
    std::string ListValueToText(int32_t AList) const;
    TIntArray TextToListValue(int32_t AList, const std::string& AText) const;

    // ---- counts ----
    // Brings every group head's caption to its count of active check-box tabs;
    // the indexes of the tabs whose caption changed.
    TIntArray UpdateTabCounts();

    bool ValidItem(int32_t AIndex) const { return AIndex >= 0 && AIndex < static_cast<int32_t>(Items.size()); }
    bool ValidTab(int32_t AIndex) const { return AIndex >= 0 && AIndex < static_cast<int32_t>(Tabs.size()); }
    int32_t TabActiveCount() const;

private:
    // Appends an item that belongs to AParent (option, column, entry), on its tab, not stored itself.
    int32_t AddChild(int32_t AParent, TSettingsContainerControl AChild);
};
