// The page model alone: no widget and no QApplication.
#include "SettingsContainerModel.h"

#include "SettingsContainerPage.h"

#include "QorDocINI.h"
#include "QorTextFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace optionstest;

namespace {

// Saves the model into a fresh INI document and returns the whole text, so a test can compare it
// with a reference file byte for byte or search it for single key lines; the searches below expect
// each line to end in "\r\n".
std::string Saved(const TSettingsContainerModel& AModel)
{
    TDocINI document;
    AModel.SaveSettings(document);
    return document.GetText();
}

// Each test gets a new model carrying the all-kinds tab; FKinds maps a kind number to the index of
// its item, and At(kind) reads that item from FModel.Items.
class SettingsContainerModelTest : public testing::Test {
public:
    void SetUp() override { FKinds = DeclareAllKinds(FModel); }
    const TSettingsContainerControl& At(int32_t AKind) { return FModel.Items[static_cast<size_t>(FKinds.At[AKind])]; }
    // ASSERT_TRUE in a void helper leaves only this helper when the text does not parse, so
    // LoadSettings is skipped and the calling test goes on to fail on its own checks.
    void Load(const std::string& AText)
    {
        TDocINI document;
        ASSERT_TRUE(document.SetText(AText));
        FModel.LoadSettings(document);
    }

    TSettingsContainerModel FModel;
    AllKindsPage FKinds;
};

// Builds a page by hand with a label tab, an active and open tab, a tab with no Key, an item with
// Stored off, a radio group and a list, then checks the saved text against the reference file,
// which fixes what each of these writes.
TEST(SettingsContainerModelFile, SaveWritesTheDocumentedLayout)
{
    TSettingsContainerModel page;
    const int32_t label = page.AddTab({.Key = "intro", .Caption = "Intro", .TabType = scTabTypeLabel});
    const int32_t box = page.AddTab({.Key = "main", .Caption = "Main", .DefaultActive = true, .DefaultOpen = true});
    page.AddTab({.Caption = "Unsaved"});
    TSettingsContainerControl edit = Item(label, 5, "name");
    edit.DefaultText = " 12 ";
    page.AddItem(edit);
    TSettingsContainerControl hidden = Item(label, 5, "hidden");
    hidden.Stored = false;
    page.AddItem(hidden);
    TSettingsContainerControl group = Item(box, 14, "mode");
    group.DefaultText = "fast";
    const int32_t groupIndex = page.AddItem(group);
    // The option's key "fast" equals the group's default text, so the group starts on this option.
    page.AddRadioOption(groupIndex, "Fast", -1, 1, "fast");
    const int32_t list = page.AddItem(Item(box, 33, "order"));
    const int32_t a = page.AddListBoxEntry(list, "a", "A", -1);
    const int32_t b = page.AddListBoxEntry(list, "b", "B", -1);
    // The list is set to b, a, the reverse of the order the entries were added in, so the saved
    // line shows the value's order rather than the entries' order.
    page.SetList(list, {b, a});
    EXPECT_EQ(Saved(page), tktest::ReadFileBytes(tktest::DataFile("options/settings_container_save.ini")));
}

TEST_F(SettingsContainerModelTest, LoadTakesTheDocumentsValues)
{
    TDocINI document;
    // The reference load file supplies most keys; k34 is then written over so that it holds item
    // indices instead of entry keys.
    ASSERT_TRUE(document.SetText(tktest::ReadFileBytes(tktest::DataFile("options/settings_container_load.ini"))));
    // A number naming an entry's item, and one naming an item that is no entry.
    document.WriteString("all", "k34", std::to_string(FKinds.EntryB) + "|" + std::to_string(FKinds.At[5]));
    FModel.LoadSettings(document);
    EXPECT_TRUE(FModel.Tabs[0]->Active);
    EXPECT_FALSE(FModel.Tabs[0]->Open);
    // Blanks stay in the text; the number is read from inside them.
    EXPECT_EQ(At(5).ValueText, " 12 ");
    EXPECT_EQ(At(5).ValueInt, 12);
    // A text that is no number gives 0 when loaded.
    EXPECT_EQ(At(6).ValueInt, 0);
    // The radio group's integer is the value of the option that the stored text names.
    EXPECT_EQ(At(14).ValueInt, 2);
    EXPECT_EQ(At(23).ValueInt, 1);
    EXPECT_EQ(At(25).ValueInt, 65001);
    // Stored order, unknown names and out-of-range numbers dropped, a twice-named entry once,
    // the index of an entry counts as that entry.
    EXPECT_EQ(At(33).IntList, (TIntArray{FKinds.EntryC, FKinds.EntryA}));
    EXPECT_EQ(At(34).IntList, (TIntArray{FKinds.EntryB}));
    EXPECT_TRUE(At(5).ValueSet);
    // The excluded item keeps its value.
    EXPECT_EQ(FModel.Items[static_cast<size_t>(FKinds.Excluded)].ValueText, "kept");

    // Saving again names only entries.
    const std::string saved = Saved(FModel);
    // Entries are saved by their keys joined with "|", here c then a, in the order they were
    // stored.
    EXPECT_NE(saved.find("k33=c|a\r\n"), std::string::npos) << saved;
    // Of "EntryB|<kind-5 item>" only the entry survived the load, and it is written back as its
    // key "b".
    EXPECT_NE(saved.find("k34=b\r\n"), std::string::npos) << saved;
}

TEST_F(SettingsContainerModelTest, StoredValuesTheControlCannotShowBecomeWhatItShows)
{
    // One row per stored text: the kind whose item is written as k<kind>, the stored text, then
    // the text and integer the item must hold after loading.
    struct Case {
        int32_t Kind;
        const char* Stored;
        const char* Text; // the record's text after loading
        int32_t Int;
    };
    // The all-kinds page: numbers 0..100 in steps of 5, pick only, defaulting
    // to 10 (a number between two steps is the nearer one), radio group "one"/"two"
    // defaulting to "one" (1), id lists "ten"/"twenty" defaulting to "ten",
    // line breaks defaulting to 10 with no extra items, alignment "left".
    const Case cases[] = {
        {19, "500", "100", 100},          {20, "-4", "0", 0},        {19, "abc", "10", 10},
        {19, "55", "55", 55},             {20, " 5 ", " 5 ", 5},     {12, "7", "0", 0},
        {19, "7", "5", 5},                {20, "8", "10", 10},       {19, "98", "100", 100},
        {12, "1", "1", 1},                {13, "-1", "0", 0},         {4, "2", "0", 0},
        {14, "zzz", "one", 1},            {14, "two", "two", 2},      {14, "2", "2", 2},
        {14, "9", "one", 1},              {16, "zzz", "ten", 10},     {17, "twenty", "twenty", 20},
        {26, "99", "", 10},               {26, "zzz", "", 10},        {23, "middle", "left", 0},
        {23, "2", "2", 2},           {23, "right", "right", 1},  {24, "zzz", "", 0},
        {25, "424242", "", 65001},
    };
    // Each case starts from the defaults, since Load writes one key and a value left by an earlier
    // case would stay; worked rows: for kind 19, "7" lies between steps 5 and 10 and becomes 5,
    // "98" becomes 100 and "500" is cut to the top 100; kind 12 keeps "1" but turns "7" into "0";
    // kind 14 keeps "2" because an option has the value 2, while "9" falls back to "one".
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + c.Stored);
        FModel.ResetToDefault();
        Load("[all]\nk" + std::to_string(c.Kind) + "=" + c.Stored + "\n");
        EXPECT_EQ(At(c.Kind).ValueText, c.Text);
        EXPECT_EQ(At(c.Kind).ValueInt, c.Int);
    }
    // A line break the list offers reads as it is stored.
    TIntArray offered;
    // GetLineBreakList fills the line breaks offered for the flag false; the last one, stored
    // through LineBreakToKey, is kept as it is, unlike "99" above, which no entry offers.
    GetLineBreakList(false, offered);
    ASSERT_FALSE(offered.empty());
    FModel.ResetToDefault();
    Load("[all]\nk26=" + LineBreakToKey(offered.back()) + "\n");
    EXPECT_EQ(At(26).ValueText, LineBreakToKey(offered.back()));
    EXPECT_EQ(At(26).ValueInt, offered.back());
}

// SetList gets 9999, -1, one past the last item index and EntryA; only EntryA is an entry of list
// 33, so the other three are dropped before the value is stored.
TEST_F(SettingsContainerModelTest, HostileListValuesNeverReachTheSave)
{
    // Values set by a program or left from an old file.
    FModel.SetList(FKinds.At[33], {9999, -1, FKinds.EntryA, static_cast<int32_t>(FModel.Items.size())});
    EXPECT_EQ(At(33).IntList, (TIntArray{FKinds.EntryA}));
    const std::string saved = Saved(FModel);
    EXPECT_NE(saved.find("k33=a\r\n"), std::string::npos) << saved;
    // TextToListValue applies the same rule to stored text: 9999 and -1 name no entry and go,
    // while the key "b" maps to EntryB.
    EXPECT_EQ(FModel.TextToListValue(FKinds.At[33], "9999|-1|b"), (TIntArray{FKinds.EntryB}));
}

TEST_F(SettingsContainerModelTest, MissingSectionSwitchesTheTabOffAndKeepsValues)
{
    // The document has no "all" section, so both tab flags go off while every item keeps what it
    // had, here the declared defaults "seven" and the list b, a.
    Load("[other]\nx=1\n");
    EXPECT_FALSE(FModel.Tabs[0]->Active);
    EXPECT_FALSE(FModel.Tabs[0]->Open);
    EXPECT_EQ(At(5).ValueText, "seven");
    EXPECT_EQ(At(33).IntList, (TIntArray{FKinds.EntryB, FKinds.EntryA}));
}

TEST_F(SettingsContainerModelTest, ResetBringsBackTheDefaults)
{
    Load("[all]\nactive=0\nopen=0\nk5=typed\nk33=c\n");
    EXPECT_EQ(At(5).ValueText, "typed");
    // ResetToDefault restores the tab flags, the default text and integer and the default list
    // order, and clears ValueSet; the excluded item ends on "kept", which is also its declared
    // default.
    FModel.ResetToDefault();
    EXPECT_TRUE(FModel.Tabs[0]->Active);
    EXPECT_TRUE(FModel.Tabs[0]->Open);
    EXPECT_EQ(At(5).ValueText, "seven");
    EXPECT_EQ(At(5).ValueInt, 7);
    EXPECT_FALSE(At(5).ValueSet);
    EXPECT_EQ(At(33).IntList, (TIntArray{FKinds.EntryB, FKinds.EntryA}));
    EXPECT_EQ(FModel.Items[static_cast<size_t>(FKinds.Excluded)].ValueText, "kept");
}

TEST_F(SettingsContainerModelTest, ResetKeepsEveryItemsConfiguration)
{
    // The parts of an item that describe its choices, ranges and entries rather than its current
    // value.
    struct Configuration {
        TIntArray IntList, IntList2;
        TStrArray StrList;
        bool operator==(const Configuration&) const = default;
    };
    auto configurations = [this] {
        std::vector<Configuration> all;
        // For kinds whose value is a list, IntList holds that value and changes on load, so it is
        // left out and only IntList2 and StrList are compared for them.
        for (const auto& item : FModel.Items)
            all.push_back({SettingsContainerKindValue(item.Kind).ListValue ? TIntArray() : item.IntList, item.IntList2,
                           item.StrList});
        return all;
    };
    const auto declared = configurations();
    Load("[all]\nk19=55\nk33=c\nk16=twenty\n");
    FModel.ResetToDefault();
    EXPECT_TRUE(configurations() == declared);
    EXPECT_EQ(At(33).IntList, (TIntArray{FKinds.EntryB, FKinds.EntryA}));
    // A range still holds after the reset; an id list's integer is its choice's id.
    Load("[all]\nk19=500\nk16=twenty\n");
    EXPECT_EQ(At(19).ValueText, "100");
    EXPECT_EQ(At(16).ValueInt, 20);
    FModel.ResetToDefault();
    EXPECT_EQ(At(16).ValueText, "ten");
    EXPECT_EQ(At(16).ValueInt, 10);
    // ChoiceId maps a choice's text to its id and gives -1 for a text that is no choice.
    EXPECT_EQ(FModel.ChoiceId(FKinds.At[16], "twenty"), 20);
    EXPECT_EQ(FModel.ChoiceId(FKinds.At[16], "zzz"), -1);
}

TEST(SettingsContainerModelRadios, ALoneRadioIsChosenAloneInItsPlace)
{
    using IK = TSettingsContainerItemKind;
    TSettingsContainerModel page;
    const int32_t tab = page.AddTab({.Key = "t", .Caption = "T"});
    const int32_t other = page.AddTab({.Key = "o", .Caption = "O"});
    // Adds a lone radio on a tab at a placement; the default text is the default integer written
    // out, e.g. 1 gives "1", so text and integer agree.
    auto radio = [&](int32_t ATab, const std::string& AKey, int32_t APlacement, int32_t ADefault) {
        TSettingsContainerControl item = Item(ATab, KindNumber(IK::LoneRadio), AKey);
        item.Placement = APlacement;
        item.DefaultInt = ADefault;
        item.DefaultText = std::to_string(ADefault);
        return page.AddItem(item);
    };
    const int32_t a = radio(tab, "a", 0, 1);
    const int32_t b = radio(tab, "b", 0, 0);
    // Items with Placement 1 that follow this check panel belong to it, as PanelOf shows for
    // inner1; "after" is back at placement 0 and belongs to no panel.
    const int32_t panel = page.AddItem(Item(tab, KindNumber(IK::CheckPanel), "panel"));
    const int32_t inner1 = radio(tab, "inner1", 1, 1);
    const int32_t inner2 = radio(tab, "inner2", 1, 0);
    const int32_t after = radio(tab, "after", 0, 0);
    const int32_t elsewhere = radio(other, "elsewhere", 0, 1);
    EXPECT_EQ(page.PanelOf(inner1), panel);
    EXPECT_EQ(page.PanelOf(after), -1);
    // A lone-radio set holds the radios of one tab at one place: a, b and after share placement 0
    // though the panel lies between them, inner1 and inner2 form their own set, and elsewhere on
    // the other tab is in neither.
    EXPECT_EQ(page.LoneRadioSet(a), (TIntArray{a, b, after}));
    EXPECT_EQ(page.LoneRadioSet(inner2), (TIntArray{inner1, inner2}));

    // Choosing b sets it to "1" and every other radio of its set to "0"; radios in another place
    // or on another tab keep their values.
    EXPECT_TRUE(page.ChooseRadio(b));
    EXPECT_EQ(page.Items[static_cast<size_t>(a)].ValueText, "0");
    EXPECT_EQ(page.Items[static_cast<size_t>(b)].ValueText, "1");
    EXPECT_EQ(page.Items[static_cast<size_t>(after)].ValueInt, 0);
    EXPECT_EQ(page.Items[static_cast<size_t>(inner1)].ValueInt, 1) << "another place";
    EXPECT_EQ(page.Items[static_cast<size_t>(elsewhere)].ValueInt, 1) << "another tab";
    EXPECT_FALSE(page.ChooseRadio(panel));
}

TEST_F(SettingsContainerModelTest, ProgramValuesAreSettledLikeLoadedOnes)
{
    // SetValue settles a value as a load does: 500 is cut to the top of the range and stored as
    // "100".
    EXPECT_TRUE(FModel.SetValue(FKinds.At[19], "500", 500));
    EXPECT_EQ(At(19).ValueText, "100");
    // For an id list the integer comes from the text's choice, so the 0 passed in becomes 20.
    EXPECT_TRUE(FModel.SetValue(FKinds.At[17], "twenty", 0));
    EXPECT_EQ(At(17).ValueInt, 20);
    // The kind-27 text packs a date and time; one naming a day the month does not have is emptied,
    // a valid one is kept as given.
    EXPECT_TRUE(FModel.SetValue(FKinds.At[27], "20250230000000", 0));
    EXPECT_EQ(At(27).ValueText, "") << "no 30th of February";
    EXPECT_TRUE(FModel.SetValue(FKinds.At[27], "20250228123000", 0));
    EXPECT_EQ(At(27).ValueText, "20250228123000");
    EXPECT_FALSE(FModel.SetValue(-1, "x", 0));
    // A list keeps only its own entries, once each.
    EXPECT_TRUE(FModel.SetList(FKinds.At[34], {FKinds.EntryC, FKinds.EntryC, FKinds.At[5]}));
    EXPECT_EQ(At(34).IntList, (TIntArray{FKinds.EntryC}));
    EXPECT_FALSE(FModel.SetList(FKinds.At[5], {FKinds.EntryC}));
}

TEST(SettingsContainerModelValues, AValueGivenBackKeepsWhetherItWasSetAndAnUnsetOneFollowsTheLanguage)
{
    TSettingsContainerModel page;
    std::string language = "en";
    // The lookup captures language by reference, so changing the variable changes what every later
    // lookup returns.
    page.TextLookup = [&](int32_t) { return language == "en" ? std::string("Comment") : std::string("Kommentar"); };
    const int32_t tab = page.AddTab({.Key = "main", .Caption = "Main"});
    TSettingsContainerControl memo = Item(tab, 10, "comment");
    memo.DefaultTextId = 1;
    memo.DefaultText = "Comment";
    const int32_t index = page.AddItem(memo);
    const TSettingsContainerControl& item = page.Items[static_cast<size_t>(index)];

    // Untouched, then changed, then the language switches and the first value comes back.
    const TSettingsContainerValue untouched = page.ValueOf(index);
    EXPECT_FALSE(untouched.Set);
    page.SetValue(index, "Comment U", 0);
    language = "de";
    // A value set through SetValue does not follow a language switch.
    EXPECT_FALSE(page.ApplyTranslatedDefault(index)) << "a set item took the default";
    // Restoring the unset snapshot does not bring back its old text "Comment"; it clears ValueSet
    // and takes the current language's default, "Kommentar".
    ASSERT_TRUE(page.RestoreValue(index, untouched));
    EXPECT_FALSE(item.ValueSet);
    EXPECT_EQ(item.ValueText, "Kommentar");
    // Once unset again the item follows the language, so ApplyTranslatedDefault reports a change.
    EXPECT_TRUE(page.ApplyTranslatedDefault(index)) << "the item no longer follows the language";

    // A set value comes back as it was, set.
    page.SetValue(index, "Mine", 0);
    const TSettingsContainerValue mine = page.ValueOf(index);
    page.SetValue(index, "Other", 0);
    ASSERT_TRUE(page.RestoreValue(index, mine));
    EXPECT_TRUE(item.ValueSet);
    EXPECT_EQ(item.ValueText, "Mine");

    // index + 1 is past the last item, so RestoreValue refuses it, and ValueOf(-1) gives an unset
    // value.
    EXPECT_FALSE(page.RestoreValue(index + 1, mine));
    EXPECT_FALSE(page.ValueOf(-1).Set);
}

TEST(SettingsContainerModelCounts, GroupHeadsCountTheirActiveCheckBoxTabs)
{
    struct Case {
        const char* Caption;
        int32_t Active;
        bool Show;
        const char* Expected;
    };
    // The cut starts one character before the opening bracket: "Group (old)" loses " (old)" and
    // becomes "Group" plus " (1)"; without a bracket the count is appended, and "Group" with no
    // active tab or with counts off stays "Group".
    const Case cases[] = {
        {"Group", 2, true, "Group (2)"},
        {"Group", 0, true, "Group"},
        {"Group", 2, false, "Group"},
        {"Group (old)", 1, true, "Group (1)"},
        // The character before the bracket goes whole, however many bytes it takes.
        {"输出(PDF)", 1, true, "输 (1)"},
        {"(x)", 1, true, " (1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        TSettingsContainerModel page;
        page.ShowNumberOfCheckedTabs = c.Show;
        // The head has GroupHead 1; of the three plain tabs after it, those with i below Active
        // start active.
        const int32_t head = page.AddTab({.Caption = c.Caption, .TabType = scTabTypeHeader, .GroupHead = 1});
        for (int32_t i = 0; i < 3; ++i)
            page.AddTab({.Caption = "T", .DefaultActive = i < c.Active});
        // An active label tab is not counted: with Active 2 the head shows (2), not (3).
        page.AddTab({.Caption = "Label", .TabType = scTabTypeLabel, .DefaultActive = true});
        // UpdateTabCounts returns the heads whose caption changed, so it is empty exactly when the
        // expected caption equals the one given.
        const TIntArray changed = page.UpdateTabCounts();
        EXPECT_EQ(page.Tabs[static_cast<size_t>(head)]->Caption, c.Expected);
        EXPECT_EQ(changed.empty(), std::string(c.Caption) == c.Expected);
        // Counting again changes nothing.
        EXPECT_TRUE(page.UpdateTabCounts().empty());
    }
}

} // namespace
