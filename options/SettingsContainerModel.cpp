// The options page's model: declaring, values, load, save, lists and counts.

#include "SettingsContainerModel.h"

#include "QorBasic.h"
#include "QorDocINI.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <array>

namespace {

bool IsIntegerText(const std::string& AText, int32_t& AValue)
{
    return !AText.empty() && TryStrToIntOrHex(AText, AValue);
}

void ToDefault(TSettingsContainerControl& AItem)
{
    AItem.ValueText = AItem.DefaultText;
    AItem.ValueInt = AItem.DefaultInt;
}

bool Contains(const TIntArray& AList, int32_t AValue)
{
    return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

bool Flag(const TSettingsContainerControl& AItem, size_t AAt)
{
    return AAt < AItem.IntList.size() && AItem.IntList[AAt] == 1;
}

// ---- loaded texts that are no integer ----

int32_t LoadedGroupInt(const TSettingsContainerModel& AModel, int32_t AIndex, const std::string& AText)
{
    return AModel.OptionIntIdByStrId(AIndex, AText, AModel.Items[static_cast<size_t>(AIndex)].DefaultInt);
}

int32_t LoadedAlignment(const TSettingsContainerModel&, int32_t, const std::string& AText)
{
    if (AText == "right")
        return 1;
    if (AText == "center")
        return 2;
    return 0;
}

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

// A check box or radio button shows checked or not.
void SettleFlag(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    if (AItem.ValueInt == 0 || AItem.ValueInt == 1)
        return;
    AItem.ValueInt = AItem.DefaultInt == 1 ? 1 : 0;
    AItem.ValueText = AItem.ValueInt == 1 ? "1" : "0";
}

// A group shows one of its options, named by text or by number.
void SettleGroup(const TSettingsContainerModel& AModel, TSettingsContainerControl& AItem)
{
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

// A pick-only id list shows one of its names.
void SettleIDList(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    if (AItem.AllowEditing ||
        std::find(AItem.StrList.begin(), AItem.StrList.end(), AItem.ValueText) != AItem.StrList.end())
        return;
    ToDefault(AItem);
}

// A number box shows a number between its minimum and maximum.
void SettleNumber(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    const int32_t minimum = AItem.IntList.size() > 0 ? AItem.IntList[0] : 0;
    const int32_t maximum = std::max(minimum, AItem.IntList.size() > 1 ? AItem.IntList[1] : 100);
    int32_t value = 0;
    if (!IsIntegerText(Trim(AItem.ValueText), value))
        value = AItem.DefaultInt;
    else if (value >= minimum && value <= maximum)
        return;
    AItem.ValueInt = std::clamp(value, minimum, maximum);
    AItem.ValueText = std::to_string(AItem.ValueInt);
}

void SettleAlignment(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    static const std::array<const char*, 3> kNames = {"left", "right", "center"};
    int32_t number = 0;
    if (IsIntegerText(Trim(AItem.ValueText), number) && number >= 0 && number <= 2) {
        AItem.ValueInt = number;
        AItem.ValueText = kNames[static_cast<size_t>(number)];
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
    for (int32_t type = sizeTypeBestUnit; type <= sizeTypeTB; ++type)
        if (AItem.ValueInt == type &&
            (SizeTypeToStr(static_cast<TSizeType>(type)) == AItem.ValueText ||
             Trim(AItem.ValueText) == std::to_string(type)))
            return;
    ToDefault(AItem);
}

// A code-page or line-break list shows the codes its flags offer.
void SettleCodeList(TSettingsContainerControl& AItem, TIntArray ACodes)
{
    if (!Contains(ACodes, AItem.ValueInt))
        ToDefault(AItem);
}

void SettleEncoding(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    TIntArray codes;
    GetEncodingList(codes);
    if (Flag(AItem, 0))
        codes.push_back(kEncodingAutoDetect);
    if (Flag(AItem, 1))
        codes.push_back(kEncodingKeep);
    SettleCodeList(AItem, codes);
}

void SettleLineBreak(const TSettingsContainerModel&, TSettingsContainerControl& AItem)
{
    TIntArray codes;
    GetLineBreakList(Flag(AItem, 3), codes);
    if (Flag(AItem, 0))
        codes.push_back(kLineBreakAuto);
    if (Flag(AItem, 1))
        codes.push_back(kLineBreakKeep);
    if (Flag(AItem, 2))
        codes.push_back(kLineBreakSystem);
    SettleCodeList(AItem, codes);
}

using V = TSettingsContainerKindValue;
const V kPlain{};
const V kFlag{.Settle = SettleFlag};
const V kGroup{.LoadedInt = LoadedGroupInt, .Settle = SettleGroup};
const V kIDList{.Settle = SettleIDList};
const V kNumber{.Settle = SettleNumber};
const V kAlignment{.LoadedInt = LoadedAlignment, .Settle = SettleAlignment};
const V kSizeType{.LoadedInt = LoadedSizeType, .Settle = SettleSizeType};
const V kEncoding{.LoadedInt = LoadedEncoding, .Settle = SettleEncoding};
const V kLineBreak{.LoadedInt = LoadedLineBreak, .Settle = SettleLineBreak};
const V kList{.ListValue = true};

const std::array<const V*, 37> kValues = {
    &kPlain, &kPlain, &kPlain, &kPlain,  &kFlag,      &kPlain,    &kPlain,    &kPlain,     &kPlain, &kPlain,
    &kPlain, &kPlain, &kFlag,  &kFlag,   &kGroup,     &kPlain,    &kIDList,   &kIDList,    &kPlain, &kNumber,
    &kNumber, &kPlain, &kPlain, &kAlignment, &kSizeType, &kEncoding, &kLineBreak, &kPlain, &kPlain, &kPlain,
    &kPlain, &kPlain, &kPlain, &kList,   &kList,      &kPlain,    &kPlain,
};

} // namespace

const TSettingsContainerKindValue& SettingsContainerKindValue(int32_t AKind)
{
    if (AKind < 0 || AKind >= static_cast<int32_t>(kValues.size()))
        return kPlain;
    return *kValues[static_cast<size_t>(AKind)];
}

std::string TSettingsContainerModel::TextOf(int32_t ATextId, const std::string& AFixed) const
{
    if (ATextId < 0 || !TextLookup)
        return AFixed;
    return TextLookup(ATextId);
}

int32_t TSettingsContainerModel::TabActiveCount() const
{
    return static_cast<int32_t>(std::count_if(Tabs.begin(), Tabs.end(), [](const auto& ATab) { return ATab->Active; }));
}

// ---- declaring ----

int32_t TSettingsContainerModel::AddTab(const TSettingsContainerTabDeclaration& ATab)
{
    auto tab = std::make_unique<TSettingsContainerTab>();
    tab->Key = ATab.Key;
    tab->CaptionTextId = ATab.CaptionTextId;
    tab->Caption = TextOf(ATab.CaptionTextId, ATab.Caption);
    tab->TabType = ATab.TabType == scTabTypeDefault ? DefaultTabType : ATab.TabType;
    if (tab->TabType == scTabTypeDefault)
        tab->TabType = scTabTypeCheckBox;
    tab->StandardTabType = ATab.StandardTabType;
    tab->GroupHead = ATab.GroupHead;
    tab->DefaultActive = ATab.DefaultActive;
    tab->DefaultOpen = ATab.DefaultOpen.value_or(DefaultTabOpen);
    tab->AlwaysExecuteValueChange = ATab.AlwaysExecuteValueChange;
    tab->Active = tab->DefaultActive;
    tab->Open = tab->DefaultOpen;
    Tabs.push_back(std::move(tab));
    return static_cast<int32_t>(Tabs.size()) - 1;
}

int32_t TSettingsContainerModel::AddItem(const TSettingsContainerControl& AItem)
{
    TSettingsContainerControl item = AItem;
    item.ValueText = item.DefaultText;
    item.ValueInt = item.DefaultInt;
    if (SettingsContainerKindValue(item.Kind).ListValue)
        item.IntList = item.IntList2;
    item.ValueSet = false;
    Items.push_back(std::move(item));
    return static_cast<int32_t>(Items.size()) - 1;
}

int32_t TSettingsContainerModel::AddChild(int32_t AParent, TSettingsContainerControl AChild)
{
    AChild.TabIndex = ValidItem(AParent) ? Items[static_cast<size_t>(AParent)].TabIndex : 0;
    AChild.Stored = false;
    const int32_t index = AddItem(AChild);
    if (ValidItem(AParent))
        Items[static_cast<size_t>(AParent)].ChildIndexes.push_back(index);
    return index;
}

int32_t TSettingsContainerModel::AddRadioOption(int32_t AGroup, const std::string& ACaption, int32_t ACaptionTextId,
                                                int32_t AOptionIntId, const std::string& AOptionStrId)
{
    TSettingsContainerControl option;
    option.Kind = 15;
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
    ColumnDefinitions.push_back({AColumnType, ACaptionTextId});
    TSettingsContainerControl column;
    column.Kind = 31;
    column.Included = false;
    column.Caption = ACaption;
    column.CaptionTextId = ACaptionTextId;
    column.AuxIndex = static_cast<int32_t>(ColumnDefinitions.size()) - 1;
    return AddChild(AListView, column);
}

int32_t TSettingsContainerModel::AddListBoxEntry(int32_t AListBox, const std::string& AOptionStrId,
                                                 const std::string& ACaption, int32_t ACaptionTextId)
{
    TSettingsContainerControl entry;
    entry.Kind = 35;
    entry.Included = false;
    entry.OptionStrId = AOptionStrId;
    entry.Caption = ACaption;
    entry.CaptionTextId = ACaptionTextId;
    return AddChild(AListBox, entry);
}

// ---- values ----

void TSettingsContainerModel::ResetToDefault()
{
    for (const auto& tab : Tabs) {
        tab->Active = tab->DefaultActive;
        tab->Open = tab->DefaultOpen;
    }
    for (auto& item : Items)
        if (item.Included) {
            ToDefault(item);
            item.IntList = item.IntList2;
            item.ValueSet = false;
        }
}

void TSettingsContainerModel::LoadSettings(TDocINI& ADocument)
{
    for (const auto& tab : Tabs) {
        if (tab->Key.empty())
            continue;
        tab->Active = tab->TabType == scTabTypeLabel || ADocument.ReadBool(tab->Key, "active", false);
        tab->Open = ADocument.ReadBool(tab->Key, "open", false);
    }
    for (size_t i = 0; i < Items.size(); ++i) {
        TSettingsContainerControl& item = Items[i];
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
        item.ValueSet = true;
        // A list's text names entries even when it is one number.
        if (kind.ListValue) {
            item.IntList = TextToListValue(index, text);
            continue;
        }
        int32_t value = 0;
        if (IsIntegerText(Trim(text), value))
            item.ValueInt = value;
        else
            item.ValueInt = kind.LoadedInt ? kind.LoadedInt(*this, index, text) : 0;
        if (kind.Settle)
            kind.Settle(*this, item);
    }
}

void TSettingsContainerModel::SaveSettings(TDocINI& ADocument) const
{
    // Every saved tab's section in tab order, then each item into its tab's section.
    for (const auto& tab : Tabs) {
        if (tab->Key.empty())
            continue;
        if (tab->TabType != scTabTypeLabel)
            ADocument.WriteBool(tab->Key, "active", tab->Active);
        ADocument.WriteBool(tab->Key, "open", tab->Open);
    }
    for (size_t i = 0; i < Items.size(); ++i) {
        const TSettingsContainerControl& item = Items[i];
        if (!ValidTab(item.TabIndex) || !item.Included || !item.Stored || item.Key.empty())
            continue;
        const std::string& section = Tabs[static_cast<size_t>(item.TabIndex)]->Key;
        if (section.empty())
            continue;
        const bool list = SettingsContainerKindValue(item.Kind).ListValue;
        ADocument.WriteString(section, item.Key, list ? ListValueToText(static_cast<int32_t>(i)) : item.ValueText);
    }
}

int32_t TSettingsContainerModel::OptionIntIdByStrId(int32_t AGroup, const std::string& AText, int32_t ADefault) const
{
    if (!ValidItem(AGroup))
        return ADefault;
    for (const int32_t child : Items[static_cast<size_t>(AGroup)].ChildIndexes)
        if (ValidItem(child) && Items[static_cast<size_t>(child)].OptionStrId == AText)
            return Items[static_cast<size_t>(child)].OptionIntId;
    return ADefault;
}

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
    std::string text = "|" + AText + "|";
    for (const int32_t entry : entries) {
        if (!ValidItem(entry))
            continue;
        const std::string name = "|" + Items[static_cast<size_t>(entry)].OptionStrId + "|";
        if (const size_t at = text.find(name); at != std::string::npos)
            text.replace(at, name.size(), "|" + std::to_string(entry) + "|");
    }
    size_t start = 0;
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
    TIntArray changed;
    int32_t head = -1;
    int32_t count = 0;
    auto finish = [this, &head, &count, &changed] {
        if (head < 0)
            return;
        TSettingsContainerTab& tab = *Tabs[static_cast<size_t>(head)];
        std::string caption = tab.Caption;
        if (size_t cut = caption.find('('); cut != std::string::npos) {
            // The character before it goes too (the blank of an earlier " (n)"),
            // whole: one that takes several bytes leaves no part behind.
            if (cut > 0)
                --cut;
            while (cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80)
                --cut;
            caption.resize(cut);
        }
        if (count > 0 && ShowNumberOfCheckedTabs)
            caption += " (" + std::to_string(count) + ")";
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
