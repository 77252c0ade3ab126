#pragma once
// The model of an options page, without widgets: the declared tabs and items,
// their values, reset, load and save, the cleaning of stored lists and the
// counts of group heads. The widget (SettingsContainer.h) builds and binds the
// controls over it, shows the values and relabels them, as a page view over a
// page model; this half needs no QApplication, so its tests and the fuzz
// target run without one.
//
// The model is the only writer of what is saved: Tabs, Items and the column
// definitions are read-only from outside, and every change goes through the
// operations below - a tab opened, switched or captioned - a value set
// by a control or the program, a radio choice, a list, the translated
// defaults, the names of the action lists found. Whether a page has controls
// or not, the same document gives the same records and the same saved text.
//
// Settings documents hold one section per tab with a Key: "active" (not for
// label tabs), "open", then one key per stored item. Load and save walk the
// items once, each to its tab's section. Values from a document are never
// trusted: a stored list keeps only the item's own entries, saving writes only
// indexes inside the item array, and a stored value its control cannot show
// (a number outside its range or between the steps of a box the user can only
// pick from, a choice no entry names, a date that is none, a file format or
// code page the picker does not offer, several lone radios of one set chosen)
// becomes what the control shows: clamped into the range or to the nearer
// step, the item's default, or the last of the radios chosen. A stored form
// the control can show stays as it is ("1" for an alignment stays "1").
//
// Reset brings back the values and the default entries of the list boxes;
// everything else of an item (ranges, units, ids, flags) is its
// configuration and stays.

#include "QorTypes.h"
#include "SettingsContainerItemKinds.h"

#include <cstdint>
#include <functional>
#include <iterator>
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
    TSettingsContainerItemKind Kind = TSettingsContainerItemKind::Label;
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

// The model's tabs, to read: each is written only through the model's
// operations. Indexing and walking give const tabs.
class TSettingsContainerTabList {
public:
    explicit TSettingsContainerTabList(const TSettingsContainerTabArray& ATabs) : FTabs(ATabs) {}

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const TSettingsContainerTab*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const TSettingsContainerTab*;

        const_iterator() = default;
        explicit const_iterator(TSettingsContainerTabArray::const_iterator AAt) : FAt(AAt) {}
        const TSettingsContainerTab* operator*() const { return FAt->get(); }
        const_iterator& operator++()
        {
            ++FAt;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++FAt;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        TSettingsContainerTabArray::const_iterator FAt{};
    };

    const TSettingsContainerTab* operator[](size_t AIndex) const { return FTabs[AIndex].get(); }
    size_t size() const { return FTabs.size(); }
    bool empty() const { return FTabs.empty(); }
    const_iterator begin() const { return const_iterator(FTabs.begin()); }
    const_iterator end() const { return const_iterator(FTabs.end()); }

private:
    const TSettingsContainerTabArray& FTabs;
};
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;

// An item's value as it stands, to be given back later: its text and number,
// and whether the user, the program or a document set it.
struct TSettingsContainerValue {
    std::string Text;
    int32_t Int = 0;
    bool Set = false;
};
using TSettingsContainerVirtualListViewColumnDefinitions =
    std::vector<TSettingsContainerVirtualListViewColumnDefinition>;

// What a kind means for its value, apart from any control: the Qt rows of
// SettingsContainerKinds.h add how the control shows and reports it.
struct TSettingsContainerKindValue {
    TSettingsContainerItemKind Kind = TSettingsContainerItemKind::Label;
    bool ListValue = false; // stored as the entries' names joined by "|"
    bool IdList = false;    // its integer is the id of the chosen string id
    bool HoldsPlaced = false; // items with Placement 1 right after it are placed inside it
    bool LoneRadio = false;   // chosen alone among the lone radios beside it
    bool RadioOption = false; // choosing it chooses its group's value
    // The integer of a loaded text that is no integer; none gives 0.
    int32_t (*LoadedInt)(const class TSettingsContainerModel& AModel, int32_t AIndex, const std::string& AText) =
        nullptr;
    // Brings a loaded or set value to one the control can show.
    void (*Settle)(const TSettingsContainerModel& AModel, TSettingsContainerControl& AItem) = nullptr;
};

// The value row of a kind; an empty row for a value outside the enumeration.
const TSettingsContainerKindValue& SettingsContainerKindValue(TSettingsContainerItemKind AKind);

class TSettingsContainerModel {
public:
    TSettingsContainerModel() = default;
    TSettingsContainerModel(const TSettingsContainerModel&) = delete;
    TSettingsContainerModel& operator=(const TSettingsContainerModel&) = delete;

    TSettingsContainerTabType DefaultTabType = scTabTypeCheckBox;
    bool DefaultTabOpen = false;
    bool ShowNumberOfCheckedTabs = true;

    // The tabs, in display order; written only by the operations below.
    const TSettingsContainerTabList Tabs{FTabs};
    // The item records, in declaration order; written only by the operations below.
    const TSettingsContainerControls& Items = FItems;
    // The list-view columns' definitions, in declaration order (AddListViewColumn).
    const TSettingsContainerVirtualListViewColumnDefinitions& ColumnDefinitions = FColumnDefinitions;

    // The text of a language text id; none: fixed captions only.
    std::function<std::string(int32_t ATextId)> TextLookup;
    // The item's text of a text id; an id below 0 gives AFixed.
    std::string TextOf(int32_t ATextId, const std::string& AFixed) const;

    // ---- declaring ----
    // The tab starts at its defaults.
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
    // Entry AEntry of another list box offered by AListBox too.
    void ShareListBoxEntry(int32_t AListBox, int32_t AEntry);
    // An item's default, which becomes its value (for a list-view row: the list view it works on).
    void SetDefault(int32_t AIndex, const std::string& AText, int32_t AInt);
    // A list box's default entries, which become its entries; only its own, each once.
    void SetDefaultList(int32_t AIndex, const TIntArray& AEntries);

    // ---- tabs ----
    // A tab's state as its header shows it; false for an index outside the tabs.
    bool SetTabOpen(int32_t ATab, bool AValue);
    // A label tab stays active whatever it is given: nothing can switch it.
    bool SetTabActive(int32_t ATab, bool AValue);
    bool SetTabCaption(int32_t ATab, const std::string& AValue);

    // ---- values ----
    // Tabs and included items back to their defaults; list boxes take their
    // default entries back. Everything else of an item stays.
    void ResetToDefault();
    void LoadSettings(TDocINI& ADocument);
    void SaveSettings(TDocINI& ADocument) const;
    // A value reported by a control or set by the program, brought to one its
    // control can show. False for an index outside the items.
    bool SetValue(int32_t AIndex, const std::string& AText, int32_t AInt);
    // The value of an item as it stands (an empty one for an index outside).
    TSettingsContainerValue ValueOf(int32_t AIndex) const;
    // Gives an item back a value ValueOf took: a set one as SetValue does, an
    // unset one as the item's default - translated in the language now in
    // use - and unset again. False for an index outside the items.
    bool RestoreValue(int32_t AIndex, const TSettingsContainerValue& AValue);
    // A radio is chosen: an option gives its group its ids; a lone radio is
    // chosen and the lone radios beside it are not. False for any other item.
    bool ChooseRadio(int32_t AIndex);
    // A list box's entries in a new order; only its own entries, each once.
    bool SetList(int32_t AIndex, const TIntArray& AEntries);
    // Every item with a default text id takes that text as its default.
    void ApplyTranslatedDefaults();
    // An item the user or a document never set takes its translated default as
    // its value; true when it has a default text id and was not set.
    bool ApplyTranslatedDefault(int32_t AIndex);
    // The action lists found for an action-list item. Its value stays what
    // it is: a stored name whose list is missing for now is kept and saved.
    void SetActionListNames(int32_t AIndex, const TStrArray& ANames);

    // ---- questions ----
    // The integer id of a choice of an id list, by its string id; -1 for none.
    int32_t ChoiceId(int32_t AIndex, const std::string& AStrId) const;
    int32_t OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const;
    std::string ListValueToText(int32_t AList) const;
    TIntArray TextToListValue(int32_t AList, const std::string& AText) const;
    // The check panel an item is placed in, -1 for its tab's own content.
    int32_t PanelOf(int32_t AIndex) const;
    // The lone radios that are one set with AIndex (itself included), in item order.
    TIntArray LoneRadioSet(int32_t AIndex) const;

    // ---- counts ----
    // Brings every group head's caption to its count of active check-box tabs;
    // the indexes of the tabs whose caption changed.
    TIntArray UpdateTabCounts();

    bool ValidItem(int32_t AIndex) const { return AIndex >= 0 && AIndex < static_cast<int32_t>(FItems.size()); }
    bool ValidTab(int32_t AIndex) const { return AIndex >= 0 && AIndex < static_cast<int32_t>(Tabs.size()); }
    int32_t TabActiveCount() const;

private:
    // Appends an item that belongs to AParent (option, column, entry), on its tab, not stored itself.
    int32_t AddChild(int32_t AParent, TSettingsContainerControl AChild);
    TSettingsContainerControl* Writable(int32_t AIndex);
    // The integer of an id list follows its text when a choice has that string id.
    void FollowChoice(TSettingsContainerControl& AItem) const;
    void Settle(int32_t AIndex);
    // The item's value back to its default, unset, as a reset does.
    void ItemToDefault(TSettingsContainerControl& AItem) const;
    // Of the lone radios of a set chosen together, the last stays chosen.
    void SettleLoneRadios();

    TSettingsContainerTabArray FTabs;
    TSettingsContainerControls FItems;
    TSettingsContainerVirtualListViewColumnDefinitions FColumnDefinitions;
};

// A list view's value: its rows as one line of text, cells joined by TAB,
// rows by "|"; a backslash, "|", TAB, LF and CR inside a cell are written
// \\, \|, \t, \n and \r, so the settings file keeps the text as it is. A
// backslash that ends the text stands for itself.
std::string ListViewRowsToText(const TStrArray2D& ARows);
// The rows of such a text, in one pass; each row reserves room for AColumns cells.
TStrArray2D ListViewTextToRows(const std::string& AText, size_t AColumns);
// The same rows handed to ARow one at a time, in order, as they are read (it
// may take the cells), so a reader that keeps them elsewhere builds no table.
void ForEachListViewRow(const std::string& AText, size_t AColumns, const std::function<void(TStrArray&)>& ARow);
// How many rows such a text holds.
size_t ListViewTextRowCount(const std::string& AText);
