// The options page's model: declaring, values, load, save, lists and counts.

#include "SettingsContainerModel.h"

#include "QorBasic.h"
#include "QorDocINI.h"
#include "QorTextFiles.h"
#include "controls/widgets/FileFormatItems.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Empty text never counts as a number, whatever TryStrToIntOrHex would make of it, so an empty
// stored value falls through to a kind's text conversion or to its default.
bool IsIntegerText(const std::string& AText, int32_t& AValue)
{
    return !AText.empty() && TryStrToIntOrHex(AText, AValue);
}

// Only the text and the integer go back. ValueSet, the lists and the choice's integer stay, and
// ItemToDefault and Settle handle those.
void ToDefault(TSettingsContainerControl& AItem)
{
    AItem.ValueText = AItem.DefaultText;
    AItem.ValueInt = AItem.DefaultInt;
}

// A linear search; the lists it scans are child indexes and small code lists.
bool Contains(const TIntArray& AList, int32_t AValue)
{
    return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

// Reads one switch from the item's integer list. A position past the end counts as off, and only
// exactly 1 counts as on. The encoding and line-break settles read positions 0 to 3 this way.
bool Flag(const TSettingsContainerControl& AItem, size_t AAt)
{
    return AAt < AItem.IntList.size() && AItem.IntList[AAt] == 1;
}

// ---- loaded texts that are no integer ----

int32_t LoadedGroupInt(const TSettingsContainerModel& AModel, int32_t AIndex, const std::string& AText)
{
    // Maps a stored option name to that option's integer id. A name no option of the group carries
    // gives the group's default integer.
    return AModel.OptionIntIdByStrId(AIndex, AText, AModel.Items[static_cast<size_t>(AIndex)].DefaultInt);
}

// Exact, case-sensitive match. "left" and any unknown text both give 0, which is the same number
// SettleAlignment gives "left".
int32_t LoadedAlignment(const TSettingsContainerModel&, int32_t, const std::string& AText)
{
    if (AText == "right")
        return 1;
    if (AText == "center")
        return 2;
    return 0;
}

// A text StrToSizeType cannot read becomes sizeTypeBestUnit.
int32_t LoadedSizeType(const TSettingsContainerModel&, int32_t, const std::string& AText)
{
    return static_cast<int32_t>(StrToSizeType(AText, sizeTypeBestUnit));
}

int32_t LoadedEncoding(const TSettingsContainerModel&, int32_t, const std::string& AText)
{
    return NameToEncoding(AText);
}

int32_t LoadedLineBreak(const TSettingsContainerModel&, int32_t, const std::string& AText)
{
    return NameToLineBreak(AText);
}

// ---- settling a loaded value on what its control can show ----

// A check box or radio button shows checked or not: a stored "0" or "1", with
// blanks around it or not.
void SettleFlag(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // Keeps the value only when the text is an integer 0 or 1 that agrees with ValueInt, so " 1 "
    // with ValueInt 1 keeps its blanks. "2" or "yes" become the default, and any default other
    // than 1 counts as 0.
    int32_t number = 0;
    if (IsIntegerText(Trim(AItem.ValueText), number) && (number == 0 || number == 1) && number == AItem.ValueInt)
        return;
    AItem.ValueInt = AItem.DefaultInt == 1 ? 1 : 0;
    AItem.ValueText = AItem.ValueInt == 1 ? "1" : "0";
}

// A group shows one of its options, named by text or by number.
void SettleGroup(const TSettingsContainerModel& AModel, TSettingsContainerControl& AItem)
{
    // A numbered text is matched on the integer alone. A named text must match both the option's
    // integer and its name. Example: an option (2, "b") keeps a loaded "b", whose integer
    // LoadedGroupInt already made 2. A loaded "7" with no option 7 goes back to the default.
    int32_t number = 0;
    const bool numbered = IsIntegerText(Trim(AItem.ValueText), number);
    for (const int32_t child : AItem.ChildIndexes) {
        if (!AModel.ValidItem(child))
            continue;
        const TSettingsContainerControl& option = AModel.Items[static_cast<size_t>(child)];
        if (option.OptionIntId == AItem.ValueInt && (numbered || option.OptionStrId == AItem.ValueText))
            return;
    }
    ToDefault(AItem);
}

// An id list shows one of its string ids, typing allowed or not (a typed text
// selects nothing).
void SettleIDList(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // The text must equal a string id exactly, blanks included. ValueInt is not checked here
    // because Settle's FollowChoice sets it from the text afterwards.
    if (std::find(AItem.StrList.begin(), AItem.StrList.end(), AItem.ValueText) == AItem.StrList.end())
        ToDefault(AItem);
}

// A number box shows a number between its minimum and maximum; one the user
// can only pick from shows only the numbers it offers (the minimum and every
// step above it up to the maximum), so a number between two of them becomes
// the nearer one (the lower one halfway).
void SettleNumber(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // The bounds default to 0 to 100 in steps of 1 when the item's list is shorter. A maximum
    // below the minimum is raised to it, which std::clamp needs.
    const int32_t minimum = AItem.IntList.size() > 0 ? AItem.IntList[0] : 0;
    const int32_t maximum = std::max(minimum, AItem.IntList.size() > 1 ? AItem.IntList[1] : 100);
    const int32_t step = AItem.IntList.size() > 2 ? AItem.IntList[2] : 1;
    int32_t value = 0;
    // A text that is no number is settled from the default integer instead and is always rewritten
    // below.
    const bool number = IsIntegerText(Trim(AItem.ValueText), value);
    if (!number)
        value = AItem.DefaultInt;
    // Held in 64 bits so that the distance between minimum and maximum, and the rounding sums on
    // it, cannot overflow.
    int64_t settled = std::clamp(value, minimum, maximum);
    if (!AItem.AllowEditing) {
        // A pick-only box with no positive step offers its minimum only.
        if (step <= 0) {
            settled = minimum;
        } else {
            // Example with minimum 0, maximum 10 and step 4: last is 2, so 0, 4 and 8 are offered.
            // A 6 rounds (6+1)/4 = 1 to 4, a 2 rounds (2+1)/4 = 0 to 0 (halfway goes down), and a
            // 10 rounds to 2 steps, which is 8.
            const int64_t last = (int64_t{maximum} - minimum) / step;
            const int64_t offset = settled - minimum;
            settled = minimum + std::min(last, (offset + (step - 1) / 2) / step) * step;
        }
    }
    // A number that was already on an offered value keeps its stored text as it stands, blanks
    // included. Anything else is rewritten in plain digits.
    if (number && settled == value)
        return;
    AItem.ValueInt = static_cast<int32_t>(settled);
    AItem.ValueText = std::to_string(AItem.ValueInt);
}

// A number 0 to 2 or one of the three names; the stored form stays.
void SettleAlignment(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // The positions in this list match the numbers LoadedAlignment gives, so a name keeps its text
    // while ValueInt holds its position.
    static const std::array<const char*, 3> kNames = {"left", "right", "center"};
    int32_t number = 0;
    if (IsIntegerText(Trim(AItem.ValueText), number) && number >= 0 && number <= 2) {
        AItem.ValueInt = number;
        return;
    }
    for (size_t i = 0; i < kNames.size(); ++i)
        if (AItem.ValueText == kNames[i]) {
            AItem.ValueInt = static_cast<int32_t>(i);
            return;
        }
    ToDefault(AItem);
}

void SettleSizeType(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // Kept only when ValueInt is a size type in the range and the text is that type's name or its
    // number. For example, ValueInt 2 with the text "2" stays.
    for (int32_t type = sizeTypeBestUnit; type <= sizeTypeTB; ++type)
        if (AItem.ValueInt == type &&
            (SizeTypeToStr(static_cast<TSizeType>(type)) == AItem.ValueText ||
             Trim(AItem.ValueText) == std::to_string(type)))
            return;
    ToDefault(AItem);
}

// A code-page or line-break list shows the codes its flags offer.
void SettleCodeList(TSettingsContainerControl& AItem, const TIntArray& ACodes, bool AKnown)
{
    // An unreadable text or a code the list does not offer both go back to the default.
    if (!AKnown || !Contains(ACodes, AItem.ValueInt))
        ToDefault(AItem);
}

void SettleEncoding(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // The base list of encodings, plus switch 0 for automatic detection and switch 1 for keeping
    // the current encoding.
    TIntArray codes;
    GetEncodingList(codes);
    if (Flag(AItem, 0))
        codes.push_back(kEncodingAutoDetect);
    if (Flag(AItem, 1))
        codes.push_back(kEncodingKeep);
    // A name the list does not know would show as UTF-8.
    int32_t number = 0;
    int32_t code = 0;
    // Only whether the text can be read matters here; ValueInt was already set by the load or by
    // SetValue.
    const bool known = IsIntegerText(Trim(AItem.ValueText), number) || TryNameToEncoding(AItem.ValueText, code);
    SettleCodeList(AItem, codes, known);
}

void SettleLineBreak(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    TIntArray codes;
    // Switch 3 is passed through to GetLineBreakList. Switches 0, 1 and 2 add the automatic, keep
    // and system codes.
    GetLineBreakList(Flag(AItem, 3), codes);
    if (Flag(AItem, 0))
        codes.push_back(kLineBreakAuto);
    if (Flag(AItem, 1))
        codes.push_back(kLineBreakKeep);
    if (Flag(AItem, 2))
        codes.push_back(kLineBreakSystem);
    SettleCodeList(AItem, codes, true);
}

// A date shows a stamp that names a real moment (digits for a calendar date
// and a clock time).
void SettleDate(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // The default text is always accepted, even when it is no stamp (an empty default, for
    // example). Any other text must parse; NaN is the fallback that marks a failed parse.
    if (AItem.ValueText == AItem.DefaultText || !std::isnan(StampToDateTime(AItem.ValueText, std::nan(""))))
        return;
    ToDefault(AItem);
}

// A pick-only file-format list shows one of its profile's formats; one with an
// edit field shows any text.
void SettleFileFormat(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    // A profile that takes typed extensions accepts any text.
    if (fileformatitems::TypedExtensions(AItem.AuxIndex))
        return;
    // Blanks around the stored extension are ignored when it is compared with the profile's items,
    // but the text itself keeps them.
    const std::string extension = Trim(AItem.ValueText);
    for (const char* item : fileformatitems::ItemsOf(AItem.AuxIndex))
        if (fileformatitems::ItemShows(item, extension))
            return;
    ToDefault(AItem);
}

using V = TSettingsContainerKindValue;
using IK = TSettingsContainerItemKind;

// The row of a kind: the behaviour of ABase under kind AKind.
constexpr V Row(IK AKind, V ABase)
{
    // Copies a shared base row and stamps the kind on it, so one base such as kFlag can serve
    // several kinds.
    ABase.Kind = AKind;
    return ABase;
}

// Base rows. Their designated initializers must follow the field order of
// TSettingsContainerKindValue, or they do not compile.
constexpr V kPlain{};
constexpr V kFlag{.Settle = SettleFlag};
constexpr V kLone{.LoneRadio = true, .Settle = SettleFlag};
constexpr V kNumber{.Settle = SettleNumber};
constexpr V kIDList{.IdList = true, .Settle = SettleIDList};
constexpr V kFileFormat{.Settle = SettleFileFormat};
constexpr V kDate{.Settle = SettleDate};
// A list box's value is its IntList of entry indexes, saved as entry names. These kinds have no
// Settle; TextToListValue keeps their entries valid instead.
constexpr V kList{.ListValue = true};

// One row per kind, in kind order.
constexpr std::array<V, kSettingsContainerKindCount> kValues = {{
    Row(IK::Label, kPlain),
    Row(IK::LabelAlike, kPlain),
    Row(IK::ColumnLabel, kPlain),
    Row(IK::Markup, kPlain),
    Row(IK::CheckPanel, {.HoldsPlaced = true, .Settle = SettleFlag}),
    Row(IK::Edit, kPlain),
    Row(IK::CaptionedEdit, kPlain),
    Row(IK::EditAlike, kPlain),
    Row(IK::TwoLabelEdit, kPlain),
    Row(IK::Button, kPlain),
    Row(IK::Memo, kPlain),
    Row(IK::CaptionedMemo, kPlain),
    Row(IK::CheckBox, kFlag),
    Row(IK::LoneRadio, kLone),
    Row(IK::RadioGroup, {.LoadedInt = LoadedGroupInt, .Settle = SettleGroup}),
    Row(IK::RadioOption, {.RadioOption = true}),
    Row(IK::IdList, kIDList),
    Row(IK::CaptionedIdList, kIDList),
    Row(IK::TextList, kPlain),
    Row(IK::Number, kNumber),
    Row(IK::CaptionedNumber, kNumber),
    Row(IK::FileFormat, kFileFormat),
    Row(IK::CaptionedFileFormat, kFileFormat),
    Row(IK::Alignment, {.LoadedInt = LoadedAlignment, .Settle = SettleAlignment}),
    Row(IK::SizeType, {.LoadedInt = LoadedSizeType, .Settle = SettleSizeType}),
    Row(IK::CodePage, {.LoadedInt = LoadedEncoding, .Settle = SettleEncoding}),
    Row(IK::LineBreak, {.LoadedInt = LoadedLineBreak, .Settle = SettleLineBreak}),
    Row(IK::Date, kDate),
    Row(IK::CaptionedDate, kDate),
    Row(IK::Folder, kPlain),
    Row(IK::ListView, kPlain),
    Row(IK::StoredValue, kPlain),
    Row(IK::ListViewRow, kPlain),
    Row(IK::ListBox, kList),
    Row(IK::ListBoxAlike, kList),
    Row(IK::StoredValueAlike, kPlain),
    // A stored list name stays while the list is missing (moved away for a
    // moment, a folder not mounted): the user's choice is not lost.
    Row(IK::ActionList, {}),
}};

// Row i is kind i: a new kind without its row, or a row out of place, does not build.
consteval bool ValueRowsInKindOrder()
{
    // Runs at compile time; KindNumber must be usable in a constant expression.
    for (size_t i = 0; i < kValues.size(); ++i)
        if (KindNumber(kValues[i].Kind) != static_cast<int32_t>(i))
            return false;
    return true;
}
static_assert(ValueRowsInKindOrder(), "a kind's value row must sit at its place, one row per kind");

// All fields default: no settling, no text conversion and no flags. It is returned for a kind
// outside the table.
constexpr V kNoKind{};

} // namespace

// Every caller gets a row, so callers test fields rather than the result.
const TSettingsContainerKindValue& SettingsContainerKindValue(TSettingsContainerItemKind AKind)
{
    const int32_t number = KindNumber(AKind);
    if (number < 0 || number >= kSettingsContainerKindCount)
        return kNoKind;
    return kValues[static_cast<size_t>(number)];
}

// A negative id or no lookup set gives the fixed text. Later lookups also pass the current text as
// the fixed one, so nothing changes when no lookup is installed.
std::string TSettingsContainerModel::TextOf(int32_t ATextId, const std::string& AFixed) const
{
    if (ATextId < 0 || !TextLookup)
        return AFixed;
    return TextLookup(ATextId);
}

int32_t TSettingsContainerModel::TabActiveCount() const
{
    // Label tabs count too, because SetTabActive keeps them active.
    return static_cast<int32_t>(std::count_if(Tabs.begin(), Tabs.end(), [](const auto& ATab) { return ATab->Active; }));
}

// ---- declaring ----

int32_t TSettingsContainerModel::AddTab(const TSettingsContainerTabDeclaration& ATab)
{
    auto tab = std::make_unique<TSettingsContainerTab>();
    tab->Key = ATab.Key;
    tab->CaptionTextId = ATab.CaptionTextId;
    tab->Caption = TextOf(ATab.CaptionTextId, ATab.Caption);
    // The declaration's default type takes the model's default type. If that is also the default,
    // the tab becomes a check-box tab.
    tab->TabType = ATab.TabType == scTabTypeDefault ? DefaultTabType : ATab.TabType;
    if (tab->TabType == scTabTypeDefault)
        tab->TabType = scTabTypeCheckBox;
    tab->StandardTabType = ATab.StandardTabType;
    tab->GroupHead = ATab.GroupHead;
    tab->DefaultActive = ATab.DefaultActive;
    tab->DefaultOpen = ATab.DefaultOpen.value_or(DefaultTabOpen);
    tab->AlwaysExecuteValueChange = ATab.AlwaysExecuteValueChange;
    FTabs.push_back(std::move(tab));
    const auto index = static_cast<int32_t>(FTabs.size()) - 1;
    // Called after the push, so that ValidTab accepts the new index and a label tab is forced on.
    SetTabActive(index, FTabs.back()->DefaultActive);
    FTabs.back()->Open = FTabs.back()->DefaultOpen;
    return index;
}

int32_t TSettingsContainerModel::AddItem(const TSettingsContainerControl& AItem)
{
    // The declaration is copied, and the copy starts at its default value. A list kind's current
    // entries start as its default entries.
    TSettingsContainerControl item = AItem;
    item.ValueText = item.DefaultText;
    item.ValueInt = item.DefaultInt;
    if (SettingsContainerKindValue(item.Kind).ListValue)
        item.IntList = item.IntList2;
    // For id lists this aligns ValueInt with the default text's id. ValueSet false marks the item
    // as untouched until a load or user change.
    FollowChoice(item);
    item.ValueSet = false;
    FItems.push_back(std::move(item));
    return static_cast<int32_t>(FItems.size()) - 1;
}

int32_t TSettingsContainerModel::AddChild(int32_t AParent, TSettingsContainerControl AChild)
{
    // A child shares its parent's tab (tab 0 when the parent index is invalid) and is never saved
    // on its own. Its parent saves for it, as a group's choice or a list's names.
    AChild.TabIndex = ValidItem(AParent) ? FItems[static_cast<size_t>(AParent)].TabIndex : 0;
    AChild.Stored = false;
    const int32_t index = AddItem(AChild);
    // A child of an invalid parent is still added, but it belongs to no parent's list.
    if (ValidItem(AParent))
        FItems[static_cast<size_t>(AParent)].ChildIndexes.push_back(index);
    return index;
}

int32_t TSettingsContainerModel::AddRadioOption(int32_t AGroup, const std::string& ACaption, int32_t ACaptionTextId,
                                                int32_t AOptionIntId, const std::string& AOptionStrId)
{
    TSettingsContainerControl option;
    option.Kind = TSettingsContainerItemKind::RadioOption;
    // RefIndex leads ChooseRadio from an option back to its group.
    option.RefIndex = AGroup;
    option.Caption = ACaption;
    option.CaptionTextId = ACaptionTextId;
    option.OptionIntId = AOptionIntId;
    option.OptionStrId = AOptionStrId;
    return AddChild(AGroup, option);
}

// Columns and entries are invisible items: only their captions, names and definitions are read.
int32_t TSettingsContainerModel::AddListViewColumn(int32_t AListView, int32_t AColumnType, const std::string& ACaption,
                                                   int32_t ACaptionTextId)
{
    // The definition goes in first, so that AuxIndex below points at this very definition.
    FColumnDefinitions.push_back({AColumnType, ACaptionTextId});
    TSettingsContainerControl column;
    column.Kind = TSettingsContainerItemKind::StoredValue;
    column.Included = false;
    column.Caption = ACaption;
    column.CaptionTextId = ACaptionTextId;
    column.AuxIndex = static_cast<int32_t>(FColumnDefinitions.size()) - 1;
    return AddChild(AListView, column);
}

int32_t TSettingsContainerModel::AddListBoxEntry(int32_t AListBox, const std::string& AOptionStrId,
                                                 const std::string& ACaption, int32_t ACaptionTextId)
{
    TSettingsContainerControl entry;
    entry.Kind = TSettingsContainerItemKind::StoredValueAlike;
    entry.Included = false;
    // The name that ListValueToText saves for this entry and that TextToListValue reads back.
    entry.OptionStrId = AOptionStrId;
    entry.Caption = ACaption;
    entry.CaptionTextId = ACaptionTextId;
    return AddChild(AListBox, entry);
}

void TSettingsContainerModel::ShareListBoxEntry(int32_t AListBox, int32_t AEntry)
{
    // Lets one entry item appear in several list boxes. An entry already listed is not added
    // twice, and its own parent and tab do not change.
    if (TSettingsContainerControl* list = Writable(AListBox); list && ValidItem(AEntry) && !Contains(list->ChildIndexes, AEntry))
        list->ChildIndexes.push_back(AEntry);
}

void TSettingsContainerModel::SetDefault(int32_t AIndex, const std::string& AText, int32_t AInt)
{
    // Also resets the current value, so a load or user change made before this call is
    // overwritten. ValueSet is left as it is.
    if (TSettingsContainerControl* item = Writable(AIndex)) {
        item->DefaultText = AText;
        item->DefaultInt = AInt;
        ToDefault(*item);
        FollowChoice(*item);
    }
}

void TSettingsContainerModel::SetDefaultList(int32_t AIndex, const TIntArray& AEntries)
{
    // Only entries that are children of this list are kept, in the given order and without
    // repeats. Example: with children {5, 6}, the entries {6, 9, 6, 5} become {6, 5}. Entries must
    // therefore be added before this call.
    TSettingsContainerControl* item = Writable(AIndex);
    if (!item)
        return;
    TIntArray entries;
    for (const int32_t entry : AEntries)
        if (Contains(item->ChildIndexes, entry) && !Contains(entries, entry))
            entries.push_back(entry);
    item->IntList2 = entries;
    item->IntList = entries;
}

// ---- tabs ----

bool TSettingsContainerModel::SetTabOpen(int32_t ATab, bool AValue)
{
    // Returns false for an unknown tab, changing nothing.
    if (!ValidTab(ATab))
        return false;
    FTabs[static_cast<size_t>(ATab)]->Open = AValue;
    return true;
}

bool TSettingsContainerModel::SetTabActive(int32_t ATab, bool AValue)
{
    if (!ValidTab(ATab))
        return false;
    TSettingsContainerTab& tab = *FTabs[static_cast<size_t>(ATab)];
    // A label tab has no box to switch it: it is always on, so its items always report.
    tab.Active = AValue || tab.TabType == scTabTypeLabel;
    return true;
}

bool TSettingsContainerModel::SetTabCaption(int32_t ATab, const std::string& AValue)
{
    if (!ValidTab(ATab))
        return false;
    // UpdateTabCounts later cuts this caption from its first "(", so a caption set here may be
    // shortened there.
    FTabs[static_cast<size_t>(ATab)]->Caption = AValue;
    return true;
}

// ---- values ----

TSettingsContainerControl* TSettingsContainerModel::Writable(int32_t AIndex)
{
    // Null for any index outside the item list; every setter returns early on null.
    return ValidItem(AIndex) ? &FItems[static_cast<size_t>(AIndex)] : nullptr;
}

void TSettingsContainerModel::FollowChoice(TSettingsContainerControl& AItem) const
{
    // Only id lists have a choice integer. StrList and IntList are read in parallel up to the
    // shorter one, the first equal string wins, and no match leaves ValueInt as it is.
    if (!SettingsContainerKindValue(AItem.Kind).IdList)
        return;
    for (size_t i = 0; i < AItem.StrList.size() && i < AItem.IntList.size(); ++i)
        if (AItem.StrList[i] == AItem.ValueText) {
            AItem.ValueInt = AItem.IntList[i];
            return;
        }
}

void TSettingsContainerModel::Settle(int32_t AIndex)
{
    // No bounds check: callers pass an index they have already checked.
    TSettingsContainerControl& item = FItems[static_cast<size_t>(AIndex)];
    if (const auto settle = SettingsContainerKindValue(item.Kind).Settle)
        settle(*this, item);
    // After the kind's settle, so that an id list reset to its default text also gets that text's
    // integer.
    FollowChoice(item);
}

void TSettingsContainerModel::ResetToDefault()
{
    // Tabs return to their declared active and open states. A label tab stays active through
    // SetTabActive.
    for (size_t t = 0; t < FTabs.size(); ++t) {
        SetTabActive(static_cast<int32_t>(t), FTabs[t]->DefaultActive);
        FTabs[t]->Open = FTabs[t]->DefaultOpen;
    }
    // Only values go back: a list box's entries are its value, the lists of
    // every other kind its configuration.
    for (auto& item : FItems)
        if (item.Included)
            ItemToDefault(item);
}

// Shared by the reset and RestoreValue: the value, a list's entries and the choice integer go
// back, and the item is marked untouched.
void TSettingsContainerModel::ItemToDefault(TSettingsContainerControl& AItem) const
{
    ToDefault(AItem);
    if (SettingsContainerKindValue(AItem.Kind).ListValue)
        AItem.IntList = AItem.IntList2;
    FollowChoice(AItem);
    AItem.ValueSet = false;
}

void TSettingsContainerModel::LoadSettings(TDocINI& ADocument)
{
    for (size_t t = 0; t < FTabs.size(); ++t) {
        const auto& tab = FTabs[t];
        if (tab->Key.empty())
            continue;
        // An absent key reads as false, not as the tab's default. Tabs without a key keep their
        // current state.
        SetTabActive(static_cast<int32_t>(t), ADocument.ReadBool(tab->Key, "active", false));
        tab->Open = ADocument.ReadBool(tab->Key, "open", false);
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
        TSettingsContainerControl& item = FItems[i];
        // Children are not stored, so group options and list entries are skipped here and read
        // through their parent.
        if (!ValidTab(item.TabIndex) || !item.Included || !item.Stored || item.Key.empty())
            continue;
        const std::string& section = Tabs[static_cast<size_t>(item.TabIndex)]->Key;
        if (section.empty())
            continue;
        const TSettingsContainerKindValue& kind = SettingsContainerKindValue(item.Kind);
        const auto index = static_cast<int32_t>(i);
        // A missing key keeps the value, also a list's.
        const std::string text =
            ADocument.ReadString(section, item.Key, kind.ListValue ? ListValueToText(index) : item.ValueText);
        item.ValueText = text;
        // Marked as set even when the key was absent and the value kept.
        item.ValueSet = true;
        // A list's text names entries even when it is one number.
        if (kind.ListValue) {
            item.IntList = TextToListValue(index, text);
            continue;
        }
        int32_t value = 0;
        // A numeric text is taken as the integer directly. Otherwise the kind converts the text,
        // or the integer becomes 0 when the kind has no conversion; the settle then decides.
        if (IsIntegerText(Trim(text), value))
            item.ValueInt = value;
        else
            item.ValueInt = kind.LoadedInt ? kind.LoadedInt(*this, index, text) : 0;
        Settle(index);
    }
    // Runs after every item is loaded, so each set of lone radios is judged on its final values.
    SettleLoneRadios();
}

void TSettingsContainerModel::SettleLoneRadios()
{
    // A hand-edited document may choose several lone radios of one set; the
    // page can show one, so the last chosen is chosen, as if it were clicked.
    TIntArray seen;
    for (size_t i = 0; i < FItems.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        // seen holds every radio of a set already handled, so no set is resolved twice.
        if (!FItems[i].Included || !SettingsContainerKindValue(FItems[i].Kind).LoneRadio || Contains(seen, index))
            continue;
        const TIntArray set = LoneRadioSet(index);
        seen.insert(seen.end(), set.begin(), set.end());
        int32_t chosen = -1;
        int32_t count = 0;
        for (const int32_t radio : set)
            if (FItems[static_cast<size_t>(radio)].ValueInt == 1) {
                chosen = radio;
                ++count;
            }
        // With one choice, or none, the set stays as loaded. With several, ChooseRadio marks every
        // radio of the set as set.
        if (count > 1)
            ChooseRadio(chosen);
    }
}

void TSettingsContainerModel::SaveSettings(TDocINI& ADocument) const
{
    // Every saved tab's section in tab order, then each item into its tab's section.
    for (const auto& tab : Tabs) {
        if (tab->Key.empty())
            continue;
        // A label tab is always on, so no active key is written for it. Its open state is still
        // saved.
        if (tab->TabType != scTabTypeLabel)
            ADocument.WriteBool(tab->Key, "active", tab->Active);
        ADocument.WriteBool(tab->Key, "open", tab->Open);
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TSettingsContainerControl& item = FItems[i];
        if (!ValidTab(item.TabIndex) || !item.Included || !item.Stored || item.Key.empty())
            continue;
        const std::string& section = Tabs[static_cast<size_t>(item.TabIndex)]->Key;
        if (section.empty())
            continue;
        const bool list = SettingsContainerKindValue(item.Kind).ListValue;
        // A list saves its entry names joined by "|"; every other kind saves its text exactly as
        // held.
        ADocument.WriteString(section, item.Key, list ? ListValueToText(static_cast<int32_t>(i)) : item.ValueText);
    }
}

// The user's value is marked as set and then settled, so the record only holds what the control
// can show. Returns false for an unknown index.
bool TSettingsContainerModel::SetValue(int32_t AIndex, const std::string& AText, int32_t AInt)
{
    TSettingsContainerControl* item = Writable(AIndex);
    if (!item)
        return false;
    item->ValueText = AText;
    item->ValueInt = AInt;
    item->ValueSet = true;
    Settle(AIndex);
    return true;
}

bool TSettingsContainerModel::ChooseRadio(int32_t AIndex)
{
    if (!ValidItem(AIndex))
        return false;
    const TSettingsContainerKindValue& kind = SettingsContainerKindValue(FItems[static_cast<size_t>(AIndex)].Kind);
    // The option is marked set before the group is looked up, and a missing group returns false
    // after that.
    if (kind.RadioOption) {
        TSettingsContainerControl& option = FItems[static_cast<size_t>(AIndex)];
        option.ValueSet = true;
        TSettingsContainerControl* group = Writable(option.RefIndex);
        if (!group)
            return false;
        // An option's integer and name are its group's value.
        group->ValueInt = option.OptionIntId;
        group->ValueText = option.OptionStrId;
        group->ValueSet = true;
        return true;
    }
    if (!kind.LoneRadio)
        return false;
    // The set includes the clicked radio itself: it gets 1 and every other radio of the set gets
    // 0. All of them are marked set, so all of them save.
    for (const int32_t radio : LoneRadioSet(AIndex)) {
        TSettingsContainerControl& item = FItems[static_cast<size_t>(radio)];
        item.ValueInt = radio == AIndex ? 1 : 0;
        item.ValueText = radio == AIndex ? "1" : "0";
        item.ValueSet = true;
    }
    return true;
}

// Filtered like SetDefaultList: entries of other lists and repeats are dropped. It is refused for
// any non-list kind.
bool TSettingsContainerModel::SetList(int32_t AIndex, const TIntArray& AEntries)
{
    TSettingsContainerControl* item = Writable(AIndex);
    if (!item || !SettingsContainerKindValue(item->Kind).ListValue)
        return false;
    TIntArray entries;
    for (const int32_t entry : AEntries)
        if (Contains(item->ChildIndexes, entry) && !Contains(entries, entry))
            entries.push_back(entry);
    item->IntList = entries;
    item->ValueSet = true;
    return true;
}

// Only the text, the integer and the set flag are captured, which is what RestoreValue takes back.
// An unknown index gives a default value.
TSettingsContainerValue TSettingsContainerModel::ValueOf(int32_t AIndex) const
{
    if (!ValidItem(AIndex))
        return {};
    const TSettingsContainerControl& item = FItems[static_cast<size_t>(AIndex)];
    return {item.ValueText, item.ValueInt, item.ValueSet};
}

bool TSettingsContainerModel::RestoreValue(int32_t AIndex, const TSettingsContainerValue& AValue)
{
    TSettingsContainerControl* item = Writable(AIndex);
    if (!item)
        return false;
    // A touched value goes back through SetValue, so it is settled again.
    if (AValue.Set)
        return SetValue(AIndex, AValue.Text, AValue.Int);
    // Untouched again: its default as a reset gives it, in the language now
    // in use, so it saves as an item nobody touched.
    ItemToDefault(*item);
    ApplyTranslatedDefault(AIndex);
    return true;
}

// Only the defaults follow the language; the values do not. Items whose values are untouched are
// updated one at a time through ApplyTranslatedDefault.
void TSettingsContainerModel::ApplyTranslatedDefaults()
{
    for (auto& item : FItems)
        if (item.DefaultTextId != -1)
            item.DefaultText = TextOf(item.DefaultTextId, item.DefaultText);
}

bool TSettingsContainerModel::ApplyTranslatedDefault(int32_t AIndex)
{
    TSettingsContainerControl* item = Writable(AIndex);
    // Skipped for items the user or a load has set, and for items without a text id. Only the text
    // follows the language; the integer stays.
    if (!item || item->DefaultTextId < 0 || item->ValueSet)
        return false;
    item->DefaultText = TextOf(item->DefaultTextId, item->DefaultText);
    item->ValueText = item->DefaultText;
    return true;
}

void TSettingsContainerModel::SetActionListNames(int32_t AIndex, const TStrArray& ANames)
{
    TSettingsContainerControl* item = Writable(AIndex);
    // Only action lists take names. The row has no settle, so a stored name stays even when it is
    // not among these names.
    if (!item || item->Kind != TSettingsContainerItemKind::ActionList)
        return;
    item->StrList = ANames;
}

// ---- questions ----

int32_t TSettingsContainerModel::ChoiceId(int32_t AIndex, const std::string& AStrId) const
{
    // -1 for an unknown index or a string id the item does not list. The first equal id wins.
    if (!ValidItem(AIndex))
        return -1;
    const TSettingsContainerControl& item = FItems[static_cast<size_t>(AIndex)];
    for (size_t i = 0; i < item.StrList.size() && i < item.IntList.size(); ++i)
        if (item.StrList[i] == AStrId)
            return item.IntList[i];
    return -1;
}

int32_t TSettingsContainerModel::PanelOf(int32_t AIndex) const
{
    if (!ValidItem(AIndex))
        return -1;
    const TSettingsContainerControl& target = FItems[static_cast<size_t>(AIndex)];
    // The walk of the build: a change of placement to 1 right after a check
    // panel of the same tab enters it, a change to 0 leaves it, anything else
    // keeps the place.
    int32_t panel = -1;
    int32_t previousPlacement = 0;
    // Example: item 3 is a check panel at placement 0, and items 4 and 5 are at placement 1, so
    // both lie in panel 3. A later item at placement 0 leaves the panel. A change to 1 after a
    // non-panel item keeps the previous answer.
    for (int32_t i = 0; i <= AIndex; ++i) {
        const TSettingsContainerControl& item = FItems[static_cast<size_t>(i)];
        if (item.TabIndex != target.TabIndex || !item.Included)
            continue;
        if (item.Placement != previousPlacement) {
            if (item.Placement == 0) {
                panel = -1;
            } else if (item.Placement == 1 && i > 0) {
                // The panel must be the item directly before, by index, not the previous item of
                // the same tab.
                const TSettingsContainerControl& before = FItems[static_cast<size_t>(i) - 1];
                if (before.Included && before.TabIndex == item.TabIndex &&
                    SettingsContainerKindValue(before.Kind).HoldsPlaced)
                    panel = i - 1;
            }
        }
        previousPlacement = item.Placement;
    }
    return panel;
}

// Radios of the same tab that share a panel, or that all lie outside panels (panel -1). The set
// includes AIndex. PanelOf walks the items once for each item checked.
TIntArray TSettingsContainerModel::LoneRadioSet(int32_t AIndex) const
{
    TIntArray set;
    if (!ValidItem(AIndex) || !SettingsContainerKindValue(FItems[static_cast<size_t>(AIndex)].Kind).LoneRadio)
        return set;
    const TSettingsContainerControl& radio = FItems[static_cast<size_t>(AIndex)];
    const int32_t panel = PanelOf(AIndex);
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TSettingsContainerControl& item = FItems[i];
        if (item.Included && item.TabIndex == radio.TabIndex && SettingsContainerKindValue(item.Kind).LoneRadio &&
            PanelOf(static_cast<int32_t>(i)) == panel)
            set.push_back(static_cast<int32_t>(i));
    }
    return set;
}

// The first option with exactly that name wins. Both an unknown group and an unknown name give
// ADefault.
int32_t TSettingsContainerModel::OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const
{
    if (!ValidItem(AGroup))
        return ADefault;
    for (const int32_t child : FItems[static_cast<size_t>(AGroup)].ChildIndexes)
        if (ValidItem(child) && FItems[static_cast<size_t>(child)].OptionStrId == AText)
            return FItems[static_cast<size_t>(child)].OptionIntId;
    return ADefault;
}

// Example: entries {5, 7} named "a" and "b" give "a|b". An empty list gives an empty text, and an
// entry without a name leaves an empty field between bars.
std::string TSettingsContainerModel::ListValueToText(int32_t AList) const
{
    std::string result;
    if (!ValidItem(AList))
        return result;
    bool first = true;
    for (const int32_t value : Items[static_cast<size_t>(AList)].IntList) {
        // A value from an old or edited file may name no item at all.
        if (!ValidItem(value))
            continue;
        if (!first)
            result += '|';
        result += Items[static_cast<size_t>(value)].OptionStrId;
        first = false;
    }
    return result;
}

TIntArray TSettingsContainerModel::TextToListValue(int32_t AList, const std::string& AText) const
{
    TIntArray result;
    if (!ValidItem(AList))
        return result;
    const TIntArray& entries = Items[static_cast<size_t>(AList)].ChildIndexes;
    // Bars around the text and around each name make only whole names match. Each entry's first
    // occurrence is replaced by its index, so the split below sees numbers only.
    std::string text = "|" + AText + "|";
    for (const int32_t entry : entries) {
        if (!ValidItem(entry))
            continue;
        const std::string name = "|" + Items[static_cast<size_t>(entry)].OptionStrId + "|";
        // Example: entries 5 "a" and 7 "b" with the text "b|a": "|b|a|" becomes "|b|5|" and then
        // "|7|5|". This splits into "", "7", "5" and "", which gives {7, 5}, in the order of the
        // text.
        if (const size_t at = text.find(name); at != std::string::npos)
            text.replace(at, name.size(), "|" + std::to_string(entry) + "|");
    }
    size_t start = 0;
    // Runs through the empty field after the final bar and stops when start passes the end. Names
    // that were not replaced are not integers and are dropped.
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        int32_t value = 0;
        // Only the list's own entries: a stored number may name anything.
        if (IsIntegerText(text.substr(start, end - start), value) && Contains(entries, value) &&
            !Contains(result, value))
            result.push_back(value);
        start = end + 1;
    }
    return result;
}

// ---- counts ----

TIntArray TSettingsContainerModel::UpdateTabCounts()
{
    // Each tab with GroupHead 1 counts the active check-box tabs that follow it, up to the next
    // head. Tabs before the first head count for nobody, and a head does not count itself.
    TIntArray changed;
    int32_t head = -1;
    int32_t count = 0;
    auto finish = [this, &head, &count, &changed] {
        if (head < 0)
            return;
        TSettingsContainerTab& tab = *FTabs[static_cast<size_t>(head)];
        std::string caption = tab.Caption;
        // Everything from the first "(" is removed, so a count added earlier is not shown twice.
        // Example: "Search (3)" cuts at the "(" and steps back over the blank, giving "Search".
        if (size_t cut = caption.find('('); cut != std::string::npos) {
            // The character before it goes too (the blank of an earlier " (n)"),
            // whole: one that takes several bytes leaves no part behind.
            if (cut > 0)
                --cut;
            // UTF-8 continuation bytes have the form 10xxxxxx. Stepping back to the lead byte and
            // cutting there removes the whole character.
            while (cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80)
                --cut;
            caption.resize(cut);
        }
        // With no count, or with counts switched off, the caption stays without a number.
        if (count > 0 && ShowNumberOfCheckedTabs)
            caption += " (" + std::to_string(count) + ")";
        // Only heads whose caption really changed are returned, so the caller relabels just those.
        if (caption != tab.Caption) {
            tab.Caption = caption;
            changed.push_back(head);
        }
    };
    for (size_t t = 0; t < Tabs.size(); ++t) {
        const TSettingsContainerTab& tab = *Tabs[t];
        if (tab.GroupHead == 1) {
            finish();
            head = static_cast<int32_t>(t);
            count = 0;
        } else if (tab.Active && tab.TabType == scTabTypeCheckBox) {
            ++count;
        }
    }
    finish();
    return changed;
}

std::string ListViewRowsToText(const TStrArray2D& ARows)
{
    std::string text;
    // Rows are joined by "|" and cells by TAB. The backslash is escaped as well as the separators
    // and line breaks, so a cell "a|b" becomes "a\|b" and reads back as one cell.
    for (size_t r = 0; r < ARows.size(); ++r) {
        if (r > 0)
            text += '|';
        for (size_t c = 0; c < ARows[r].size(); ++c) {
            if (c > 0)
                text += '\t';
            for (const char ch : ARows[r][c]) {
                switch (ch) {
                case '\\': text += "\\\\"; break;
                case '|': text += "\\|"; break;
                case '\t': text += "\\t"; break;
                case '\n': text += "\\n"; break;
                case '\r': text += "\\r"; break;
                default: text += ch; break;
                }
            }
        }
    }
    return text;
}

size_t ListViewTextRowCount(const std::string& AText)
{
    // Counts every "|", escaped ones too, so the result can be higher than the number of rows.
    // ListViewTextToRows uses it only to reserve space.
    return AText.empty() ? 0 : static_cast<size_t>(std::count(AText.begin(), AText.end(), '|')) + 1;
}

void ForEachListViewRow(const std::string& AText, size_t AColumns, const std::function<void(TStrArray&)>& ARow)
{
    if (AText.empty())
        return;
    TStrArray row;
    // AColumns only reserves space; a row holds as many cells as its text has.
    row.reserve(AColumns);
    const char* const text = AText.data();
    const size_t size = AText.size();
    size_t start = 0;
    while (true) {
        // A cell runs to the next TAB or "|" that no backslash takes.
        size_t end = start;
        size_t escapes = 0;
        while (end < size && text[end] != '|' && text[end] != '\t') {
            // A backslash takes the character after it, so an escaped "|" or TAB does not end the
            // cell. A backslash that is the last character of the text takes nothing and is not
            // counted.
            if (text[end] == '\\' && end + 1 < size) {
                ++escapes;
                ++end;
            }
            ++end;
        }
        std::string cell;
        if (escapes == 0) {
            // A cell without escapes is copied in one piece.
            cell.assign(text + start, end - start);
        } else {
            // Made once at its size: the plain runs between the backslashes go in whole.
            cell.reserve(end - start - escapes);
            size_t i = start;
            while (i < end) {
                const auto* slash = static_cast<const char*>(std::memchr(text + i, '\\', end - i));
                const size_t run = slash ? static_cast<size_t>(slash - text) : end;
                cell.append(text + i, run - i);
                // The run reaches the cell's end when no backslash is left (run equals end), or
                // when the backslash is the last character, which only happens at the end of the
                // text.
                if (run + 1 >= end) {
                    // A backslash that ends the text stands for itself.
                    if (run < end)
                        cell += '\\';
                    break;
                }
                const char next = text[run + 1];
                // t, n and r stand for TAB, line feed and carriage return. Any other character
                // after a backslash stands for itself, which covers the backslash and "|".
                cell += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
                i = run + 2;
            }
        }
        row.push_back(std::move(cell));
        // A "|" or the end of the text closes the row, while a TAB only closes the cell. Example:
        // "a", TAB, "b|c" gives rows {a, b} and {c}, and "a|" gives {a} and then a row with one
        // empty cell.
        if (end == size || text[end] == '|') {
            // The callback gets the row by reference and may move from it; row is cleared next
            // either way.
            ARow(row);
            row = TStrArray();
            if (end == size)
                break;
            row.reserve(AColumns);
        }
        start = end + 1;
    }
}

TStrArray2D ListViewTextToRows(const std::string& AText, size_t AColumns)
{
    TStrArray2D rows;
    // Reserves the upper bound that the row count gives, then takes each row by moving it.
    rows.reserve(ListViewTextRowCount(AText));
    ForEachListViewRow(AText, AColumns, [&rows](TStrArray& ARow) { rows.push_back(std::move(ARow)); });
    return rows;
}
