/*
 * Declares one tab keyed "all" holding an item of every kind number from 0 to 36, on either a bare
 * model or a page widget, and returns each item's index in an AllKindsPage so tests can reach
 * items by kind. Items are added in kind order, each made by Item with key "k<kind>", filled with
 * the kind's own settings and then passed through the caller's tweak. Radio options, list-box
 * entries and list-view columns are attached right after their owning item, and two extra check
 * items, one after the button and one excluded, are added along the way.
 */
#pragma once
// A page that declares every item kind once, shared by the options-page tests:
// declared on the page model alone or on the page widget.

#include "SettingsContainerModel.h"

#include <array>
#include <cstdint>

namespace optionstest {

// At is indexed by kind number; slot 15 holds the index of the second radio option rather than an
// item added as kind 15.
struct AllKindsPage {
    std::array<int32_t, 37> At{}; // item index of each kind
    int32_t Tab = 0;
    int32_t Option1 = 0, Option2 = 0;
    int32_t EntryA = 0, EntryB = 0, EntryC = 0;
    int32_t AfterPanel = 0;  // Placement 1 after the check panel
    int32_t AfterButton = 0; // Placement 1 after a button
    int32_t Excluded = 0;    // Included off
};

// Builds an unfilled item on a tab; its caption is "Caption " and the kind number, e.g. kind 12
// gives "Caption 12", so tests can recognise a fixed caption.
inline TSettingsContainerControl Item(int32_t ATab, int32_t AKind, const std::string& AKey)
{
    TSettingsContainerControl item;
    item.TabIndex = ATab;
    item.Kind = static_cast<TSettingsContainerItemKind>(AKind);
    item.Key = AKey;
    item.Caption = "Caption " + std::to_string(AKind);
    return item;
}

// The model of a page: the page itself, or the model of a page widget.
template <class TPage> TSettingsContainerModel& ModelOf(TPage& APage)
{
    // Checked at compile time: a type with Model() gives its model, any other type is taken to be
    // the model itself.
    if constexpr (requires { APage.Model(); })
        return APage.Model();
    else
        return APage;
}

// ATweak may change every item of a kind before it is added.
template <class TPage, class TTweak = void (*)(TSettingsContainerControl&)>
AllKindsPage DeclareAllKinds(TPage& APage, TTweak ATweak = [](TSettingsContainerControl&) {})
{
    AllKindsPage page;
    page.Tab = APage.AddTab({.Key = "all", .Caption = "All", .DefaultActive = true, .DefaultOpen = true});
    // The kind's own settings are filled first and the tweak runs after them, so a tweak can
    // override any of them.
    auto add = [&](int32_t AKind, auto AFill) {
        TSettingsContainerControl item = Item(page.Tab, AKind, "k" + std::to_string(AKind));
        AFill(item);
        ATweak(item);
        page.At[static_cast<size_t>(AKind)] = APage.AddItem(item);
    };
    auto none = [](TSettingsContainerControl&) {};
    for (int32_t kind : {0, 1, 2, 3})
        add(kind, none);
    add(4, none);
    add(5, [](auto& I) { I.DefaultInt = 7; I.DefaultText = "seven"; I.Placement = 1; });
    // The kind-5 item has Placement 1 and comes right after the kind-4 item, the check panel.
    page.AfterPanel = page.At[5];
    add(6, [](auto& I) { I.DefaultInt = 6; });
    add(7, none);
    add(8, [](auto& I) { I.IntList = {-1, -1}; });
    add(9, none);
    {
        // An extra kind-12 item with Placement 1 right after the kind-9 item; it gets no slot in
        // At.
        TSettingsContainerControl item = Item(page.Tab, 12, "after_button");
        item.Placement = 1;
        page.AfterButton = APage.AddItem(item);
    }
    add(10, [](auto& I) { I.IntList = {80}; });
    add(11, [](auto& I) { I.IntList = {80}; });
    add(12, none);
    add(13, none);
    add(14, [](auto& I) { I.DefaultInt = 1; I.DefaultText = "one"; });
    page.Option1 = APage.AddRadioOption(page.At[14], "One", -1, 1, "one");
    page.Option2 = APage.AddRadioOption(page.At[14], "Two", -1, 2, "two");
    page.At[15] = page.Option2;
    for (int32_t kind : {16, 17})
        add(kind, [](auto& I) {
            I.IntList = {10, 20};
            I.IntList2 = {-1, -1};
            I.StrList = {"ten", "twenty"};
            I.DefaultText = "ten";
        });
    add(18, [](auto& I) { I.StrList = {"x", "y"}; });
    for (int32_t kind : {19, 20})
        add(kind, [](auto& I) { I.IntList = {0, 100, 5}; I.DefaultInt = 10; I.DefaultText = "10"; });
    add(21, [](auto& I) { I.AuxIndex = 0; });
    add(22, [](auto& I) { I.AuxIndex = 0; });
    add(23, [](auto& I) { I.DefaultText = "left"; });
    add(24, none);
    add(25, [](auto& I) { I.IntList = {0, 0}; I.DefaultInt = 65001; });
    add(26, [](auto& I) { I.IntList = {0, 0, 0, 0}; I.DefaultInt = 10; });
    add(27, none);
    add(28, none);
    add(29, none);
    add(30, [](auto& I) { I.Key.clear(); });
    APage.AddListViewColumn(page.At[30], 0, "Name", -1);
    APage.AddListViewColumn(page.At[30], 2, "On", -1);
    add(31, none);
    // Kind 32's DefaultInt holds the index of the kind-30 item, so kind 30 must be added first.
    add(32, [&](auto& I) { I.Key.clear(); I.DefaultInt = page.At[30]; });
    for (int32_t kind : {33, 34})
        add(kind, none);
    page.EntryA = APage.AddListBoxEntry(page.At[33], "a", "Entry A", -1);
    page.EntryB = APage.AddListBoxEntry(page.At[33], "b", "Entry B", -1);
    page.EntryC = APage.AddListBoxEntry(page.At[33], "c", "Entry C", -1);
    // List 34 shares the three entries added to list 33, so both offer a, b and c under the same
    // entry indices.
    for (const int32_t entry : {page.EntryA, page.EntryB, page.EntryC})
        ModelOf(APage).ShareListBoxEntry(page.At[34], entry);
    for (int32_t kind : {33, 34})
        ModelOf(APage).SetDefaultList(page.At[static_cast<size_t>(kind)], {page.EntryB, page.EntryA});
    add(35, none);
    // Only a page with AddActionList builds a real action list; on a bare model kind 36 becomes a
    // plain item.
    if constexpr (requires { APage.AddActionList(page.Tab, "k36", "lists", "txt", 0); })
        page.At[36] = APage.AddActionList(page.Tab, "k36", "lists", "txt", 0);
    else
        page.At[36] = APage.AddItem(Item(page.Tab, 36, "k36"));
    {
        TSettingsContainerControl item = Item(page.Tab, 12, "excluded");
        item.Included = false;
        item.DefaultText = "kept";
        page.Excluded = APage.AddItem(item);
    }
    return page;
}

} // namespace optionstest
