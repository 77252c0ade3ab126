/*
 * Tests the settings object against real files in temporary program, per-user and current folders.
 * Items are declared on pages, saved, compared byte for byte with reference files, and loaded back
 * to check text, value and integer reading per control kind. The tests also cover the file search
 * order and the messages it reports, and the merge that lets two instances save on closing without
 * undoing each other. Further tests cover the save page's profile, file and delete actions and the
 * hooks for registered controls. Each test builds its own TSettingsObj; a TDialogRecorder attached
 * to it stands in for dialogs and records every message, question and refresh the object asks for.
 */
#include "QorSettingsObject.h"

#include "PickerSettings.h"
#include "QorBasic.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace settingstest;

namespace {

// Fixture on top of the folder fixture from SettingsTestSupport, whose CurrentFolder,
// ProgramFolder and UserFolder give the places where files are written and searched.
class SettingsObject : public SettingsFolders {
protected:
    // Gives the object its program name and settings extension. With these, the start file is
    // named start.xjs rather than start.cfg, and a delete with no program name fails (see
    // SavePageActions).
    static void Identify(TSettingsObj& ASettings)
    {
        ASettings.ProgName = "Tinkola";
        ASettings.SetProgFileExtSettings("xjs");
    }

    // The picker's registry; its save event writes what the program object and
    // the picker add after the framework's own sections.
    void DeclarePicker(TSettingsObj& ASettings, int32_t ADefaultPickMode = 1)
    {
        // Identify comes first so the picker's items are declared on an object that already knows
        // its name and extension.
        Identify(ASettings);
        // The picker's item IDs are kept in FPicker so tests can reach TinkMode, Increment and
        // ColorList by ID.
        FPicker = pickersettings::DeclarePickerSettings(ASettings, ADefaultPickMode);
        // Fixed window values make the output independent of any real window, so picker.xjs can
        // match byte for byte; tests that want no such keys set this handler to nullptr.
        ASettings.OnSaveSettings = [](TConfigSaver& ADocument) {
            ADocument.WriteBool("windowsize", "maximized", false);
            ADocument.WriteInteger("windowsize", "top", 120);
            ADocument.WriteInteger("windowsize", "left", 80);
            ADocument.WriteInteger("windowsize", "width", 640);
            ADocument.WriteInteger("windowsize", "height", 480);
            ADocument.WriteString("main", "initial_dir", "");
        };
    }

    // Reads a reference file from the test data's framework folder, unchanged, so line endings are
    // compared as well.
    std::string Fixture(const std::string& AName)
    {
        return tktest::ReadFileBytes(tktest::DataFile("framework/" + AName));
    }

    // Saves to one fixed path in the current folder and returns the bytes written; each call
    // overwrites the previous file.
    std::string SavedBytes(TSettingsObj& ASettings)
    {
        // Mode 2 saves to exactly the path given, as SaveModesAndMessages contrasts with modes 0,
        // 1 and 3.
        const std::string path = CurrentFolder() + "saved.xjs";
        // The last argument false keeps the save silent, so recorder message lists are not touched
        // by this helper; if the save fails the test is marked failed and whatever is on disk is
        // still returned.
        EXPECT_TRUE(ASettings.SaveSettings(2, path, false));
        return tktest::ReadFileBytes(path);
    }

    // DeclarePicker overwrites these IDs on every call. Tests that declare the picker on two
    // objects and use one FPicker for both rely on identical declarations producing identical IDs.
    pickersettings::TPickerIDs FPicker;
};

// The picker layout must match the reference exactly, first without and then with the code page
// section.
TEST_F(SettingsObject, PickerFileLayoutIsByteExact)
{
    TSettingsObj settings;
    DeclarePicker(settings);
    EXPECT_EQ(SavedBytes(settings), Fixture("picker.xjs"));

    // With TabCodePage on, the text-files section is added, which picker-codepage.xjs holds.
    settings.TabCodePage = true;
    EXPECT_EQ(SavedBytes(settings), Fixture("picker-codepage.xjs"));

    // Once the user picks a button, the group is stored by its value name.
    settings.TabCodePage = false;
    // Item returns a pointer into the object's items, so writing Text and Value here changes what
    // the next save writes.
    TSettingsObjItem* group = settings.Item(FPicker.TinkMode);
    group->Text = "clickholdrelease";
    group->Value = 0;
    std::string expected = Fixture("picker.xjs");
    // 10 is the length of "tinkmode=1"; the group line is swapped for its value-name form and the
    // rest of the reference must still match.
    expected.replace(expected.find("tinkmode=1"), 10, "tinkmode=clickholdrelease");
    EXPECT_EQ(SavedBytes(settings), expected);
}

// Both references must load and then save as the code page layout, so a file without the
// text-files section still gets it written once TabCodePage is on.
TEST_F(SettingsObject, PickerFileLoadsAndSavesUnchanged)
{
    for (const char* name : {"picker.xjs", "picker-codepage.xjs"}) {
        TSettingsObj settings;
        // The declared default mode is 0 here, so reading 1 at the check below proves the value
        // came from the file.
        DeclarePicker(settings, 0);
        settings.TabCodePage = true;
        const std::string path = CurrentFolder() + "in.xjs";
        tktest::WriteFileBytes(path, Fixture(name));
        ASSERT_TRUE(settings.LoadSettings(path, false));
        EXPECT_EQ(settings.GetSettingInt(FPicker.TinkMode, -1), 1) << name;
        EXPECT_EQ(SavedBytes(settings), Fixture("picker-codepage.xjs")) << name;
    }
}

// A radio group's stored text is either a number or a button's value name. With default 1: "0" and
// "clickholdrelease" give 0; "clickmoveclick" and "1" give 1. An unknown name and
// "ClickHoldRelease" fall back to 1, so name matching is case-sensitive. In every case the stored
// text itself is kept.
TEST_F(SettingsObject, RadioGroupLoadsNumberOrValueName)
{
    const struct {
        std::string stored;
        int32_t value;
    } cases[] = {{"0", 0}, {"clickholdrelease", 0}, {"clickmoveclick", 1},
                 {"1", 1}, {"unknown", 1},          {"ClickHoldRelease", 1}};
    for (const auto& c : cases) {
        TSettingsObj settings;
        DeclarePicker(settings, 1);
        // The file is written to the current folder and loaded by its bare name, which the loader
        // finds there.
        tktest::WriteFileBytes(CurrentFolder() + "g.xjs", "[general]\r\ntinkmode=" + c.stored + "\r\n");
        ASSERT_TRUE(settings.LoadSettings("g.xjs", false));
        // Text is kept exactly as stored, even when it names nothing the group knows.
        EXPECT_EQ(settings.GetSettingString(FPicker.TinkMode, ""), c.stored);
        EXPECT_EQ(settings.Items()[FPicker.TinkMode].Value, c.value) << c.stored;
        EXPECT_EQ(settings.GetSettingInt(FPicker.TinkMode, -1), c.value) << c.stored;
    }
}

// A page holding only labels writes no section header at all; the page after it still gets its
// section.
TEST_F(SettingsObject, LabelsOnlyPageGetsNoSection)
{
    TSettingsObj settings;
    // Turning the save page off keeps its settings section out, so only the declared pages appear
    // in the output.
    settings.TabSaveSettings = false;
    const int32_t first = settings.AddPage(1, "first");
    settings.AddLabel(first, 2, true, false, 0, 0);
    settings.AddLabel(first, 3, false, false, 0, 0);
    const int32_t second = settings.AddPage(4, "second");
    settings.AddLabel(second, 2, true, false, 0, 0);
    settings.AddCheckBox(second, 5, false, "flag", true, false, 0);
    EXPECT_EQ(SavedBytes(settings), Fixture("labels-page.xjs"));
}

// Items declared across pages in any order: the file still holds one section
// per page in page order, keys in declaration order; two pages naming the same
// section share it, the first page's keys first; each item reads its own back.
TEST_F(SettingsObject, SectionsFollowPageOrderWhateverTheDeclarationOrder)
{
    // Page three reuses the caption "first", which is also its section name, so its key c1 lands
    // in the first section after a1 and a2.
    TSettingsObj settings;
    settings.TabSaveSettings = false;
    const int32_t first = settings.AddPage(1, "first");
    const int32_t second = settings.AddPage(2, "second");
    const int32_t third = settings.AddPage(3, "first");
    const int32_t b1 = settings.AddEdit(second, "b1", "x", false, 0, 0);
    const int32_t c1 = settings.AddEdit(third, "c1", "y", false, 0, 0);
    const int32_t a1 = settings.AddEdit(first, "a1", "z", false, 0, 0);
    const int32_t b2 = settings.AddCheckBox(second, 4, false, "b2", true, false, 0);
    const int32_t a2 = settings.AddEdit(first, "a2", "w", false, 0, 0);
    // The expected text shows the order: first section a1, a2, c1, then second section b1, b2. The
    // checkbox's default true is written as 1.
    EXPECT_EQ(SavedBytes(settings), "[first]\r\na1=z\r\na2=w\r\nc1=y\r\n[second]\r\nb1=x\r\nb2=1\r\n");

    const std::string path = CurrentFolder() + "edited.xjs";
    // The hand-made file has bare LF line endings and keys in reverse order; items are matched by
    // section and key, so both differences must be harmless.
    tktest::WriteFileBytes(path, "[second]\nb2=0\nb1=B\n[first]\nc1=C\na2=A2\na1=A1\n");
    ASSERT_TRUE(settings.LoadSettings(path, false));
    EXPECT_EQ(settings.GetSettingString(a1, ""), "A1");
    EXPECT_EQ(settings.GetSettingString(a2, ""), "A2");
    EXPECT_EQ(settings.GetSettingString(b1, ""), "B");
    EXPECT_FALSE(settings.GetSettingBool(b2, true));
    EXPECT_EQ(settings.GetSettingString(c1, ""), "C");
}

// Loading recomputes every stored item's Value from its Text; the integer
// reader clamps what a hand-edited file may hold.
TEST_F(SettingsObject, LoadedValuesByKind)
{
    // Each case is the control kind, default text, stored text, the Value the load sets and what
    // GetSettingInt returns.
    const struct {
        int32_t kind;
        std::string defaultText, stored;
        int32_t value, asInt;
    } cases[] = {
        {ctEdit, "5", " 12 ", 12, 12},
        {ctEdit, "5", "abc", 0, 0},
        {ctEdit, "5", "2,5", 0, 2},
        {ctEdit, "5", "3.5", 0, 4},
        {ctEdit, "5", "-4.5", 0, -4},
        {ctEdit, "5", "99999999999", 0, std::numeric_limits<int32_t>::max()},
        {ctEdit, "5", "-99999999999.7", 0, std::numeric_limits<int32_t>::min()},
        {ctEdit, "5", "1e5000", 0, 0},
        {ctEdit, "5", "$10", 16, 16},
        {ctComboBoxTextRight, "1", " $FFFFFFFF", -1, -1},
        {ctComboBoxTextRight, "1", "7", 7, 7},
        {ctAlignmentComboBoxTextTop, "left", "right", 1, 1},
        {ctAlignmentComboBoxTextTop, "left", "Right", 0, 0},
        {ctAlignmentComboBoxTextRight, "left", "right ", 1, 1},
        {ctAlignmentComboBoxTextRight, "left", "center", 2, 2},
        {ctAlignmentVerticalComboBoxTextTop, "top", "bottom", 2, 2},
        {ctAlignmentVerticalComboBoxTextRight, "top", "Bottom", 0, 0},
        {ctAlignmentVerticalComboBoxTextRight, "top", " center", 1, 1},
        {ctCodePageComboBoxTextTop, "UTF-8", "UTF-16LE", 1200, 1200},
        {ctCodePageComboBoxTextRight, "UTF-8", "nonsense", 65001, 65001},
        {ctCodePageComboBoxTextRight, "UTF-8", "1e5000", 65001, 65001},
        {ctColorEditTextTop, "#000000", "#FF8000", 0, 0},
        {ctFontNameEditTextRight, "Sans", "Mono", 0, 0},
        {ctEditTextTop, "x", "-3", -3, -3},
    };
    // Each case gets a fresh object and file, so no value is carried over from the case before.
    for (const auto& c : cases) {
        TSettingsObj settings;
        const int32_t page = settings.AddPage(1, "p");
        // ctEdit and the plain combo box have their own add methods; the other kinds go through
        // AddCaptionedField, which returns -1 for ctEdit (see ReadingByIDAndDeclaration).
        const int32_t id = c.kind == ctEdit ? settings.AddEdit(page, "k", c.defaultText, false, 0, 0)
            : c.kind == ctComboBoxTextRight
            ? settings.AddComboBox(page, 2, true, "k", {}, c.defaultText, false, 0, 0)
            : settings.AddCaptionedField(page, c.kind, 2, "k", c.defaultText, false, 0, 0);
        // The single declared item gets ID 0, so checking this also confirms the declaration
        // succeeded.
        ASSERT_EQ(id, 0);
        tktest::WriteFileBytes(CurrentFolder() + "v.cfg", "[p]\r\nk=" + c.stored + "\r\n");
        ASSERT_TRUE(settings.LoadSettings("v.cfg", false));
        const std::string label = std::to_string(c.kind) + " [" + c.stored + "]";
        // Worked cases from the table: " 12 " gives Value 12. "2,5" gives Value 0, but the integer
        // reader takes 2. "3.5" reads as 4 and "-4.5" as -4. "99999999999" clamps to the int32
        // maximum, while "1e5000" gives 0. "$10" is read as hex 16, and " $FFFFFFFF" as -1.
        EXPECT_EQ(settings.GetSettingString(id, ""), c.stored) << label;
        EXPECT_EQ(settings.Items()[id].Value, c.value) << label;
        EXPECT_EQ(settings.GetSettingInt(id, -1), c.asInt) << label;
    }
}

// Covers the start file name, item IDs and values at declaration, and the fallbacks for IDs and
// pages that do not exist.
TEST_F(SettingsObject, ReadingByIDAndDeclaration)
{
    TSettingsObj settings;
    // Without an extension set, the start file name uses cfg; setting "xjs" changes it to
    // start.xjs.
    EXPECT_EQ(settings.GetStartFileName(), "start.cfg");
    settings.SetProgFileExtSettings("xjs");
    EXPECT_EQ(settings.GetStartFileName(), "start.xjs");

    const int32_t page = settings.AddPage(1, "p");
    const int32_t edit = settings.AddEdit(page, "e", " 12 ", false, 0, 0);
    // The radio group is declared with default 1; its buttons below are added with values 1 and 0.
    const int32_t group = settings.AddRadioGroup(page, "g", 1);
    const int32_t on = settings.AddRadioButton(page, group, 1, "one", 3, false, 0, 0);
    const int32_t off = settings.AddRadioButton(page, group, 0, "zero", 4, false, 0, 0);
    // A reset button's text is its ID list joined by commas: {3,4,7} gives "3,4,7", {5} gives "5"
    // and an empty list gives "".
    const int32_t reset = settings.AddResetButton(page, 5, {3, 4, 7}, false, 0);
    const int32_t single = settings.AddResetButton(page, 5, {5}, false, 0);
    const int32_t none = settings.AddResetButton(page, 5, {}, false, 0);
    const int32_t check = settings.AddCheckBox(settings.AddPage(2, "q"), 6, false, "c", true, false, 0);
    EXPECT_EQ(edit, 0);
    EXPECT_EQ(check, 7); // ids run across pages
    EXPECT_EQ(settings.GetSettingString(edit, ""), " 12 ");
    // Value is derived at declaration from the default text, so " 12 " already gives 12 before any
    // load.
    EXPECT_EQ(settings.Items()[edit].Value, 12);
    // A radio button's Text is its value as a decimal string.
    EXPECT_EQ(settings.Items()[on].Text, "1");
    EXPECT_EQ(settings.Items()[off].Text, "0");
    EXPECT_EQ(settings.Items()[on].ID, 1);
    // The group lists its buttons in the order they were added.
    EXPECT_EQ(settings.Items()[group].Children, (TIntArray{on, off}));
    EXPECT_EQ(settings.GetSettingString(reset, ""), "3,4,7");
    EXPECT_EQ(settings.GetSettingString(single, ""), "5");
    EXPECT_EQ(settings.GetSettingString(none, "x"), "");
    // AddCaptionedField refuses the plain edit kind and returns -1 rather than an ID.
    EXPECT_EQ(settings.AddCaptionedField(page, ctEdit, 1, "x", "", false, 0, 0), -1);
    EXPECT_EQ(settings.Items()[settings.AddEdit(page, "h", "$20", false, 0, 0)].Value, 32);

    // A checkbox Value of 2 is set directly; GetSettingBool then returns false, not the default
    // true.
    settings.Item(check)->Value = 2;
    EXPECT_FALSE(settings.GetSettingBool(check, true));
    // Both -1 and ItemCount(), one past the last ID, are out of range, so each getter returns the
    // default passed in.
    for (const int32_t id : {-1, settings.ItemCount()}) {
        EXPECT_EQ(settings.GetSettingString(id, "d"), "d");
        EXPECT_TRUE(settings.GetSettingBool(id, true));
        EXPECT_EQ(settings.GetSettingInt(id, 42), 42);
    }
    std::string caption = "kept";
    // The caption is an in/out string; for page 5 this call leaves "kept" as it was.
    settings.GetPageCaption(5, caption);
    EXPECT_EQ(caption, "kept");
    EXPECT_FALSE(settings.GetPageMenuDivider(5));
}

// A legacy fixture carrying the old save-page section is loaded from the program folder under the
// name "legacy"; the extension is added when searching.
TEST_F(SettingsObject, LegacySectionAndSavePageItems)
{
    TSettingsObj settings;
    settings.SetProgFileExtSettings("xjs");
    const int32_t keep = settings.AddSaveSettingsCheckBox(1, "keep", false);
    const int32_t missing = settings.AddSaveSettingsCheckBox(2, "missing", true);
    settings.SetSaveWindowSize(true);
    int32_t changes = 0;
    settings.OnSaveSettingsChange = [&] { ++changes; };
    // The file goes to the program folder, and the load finds it there by name.
    tktest::WriteFileBytes(ProgramFolder() + "legacy.xjs", Fixture("legacy.xjs"));
    ASSERT_TRUE(settings.LoadSettings("legacy", false));
    EXPECT_TRUE(settings.GetAutoSaveOnExit());
    EXPECT_TRUE(settings.GetSaveToAppDir());
    // Window size is true before the load and is not read when the old section is present, so it
    // keeps that value.
    EXPECT_TRUE(settings.GetSaveWindowSize()); // not read beside the old section
    // Loading the switches does not fire OnSaveSettingsChange; only the setters do (see
    // ResetAndSaveSwitches).
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(settings.GetSettingString(keep, ""), "7");
    EXPECT_EQ(settings.Items()[keep].Value, 7);
    EXPECT_EQ(settings.GetSettingString(missing, ""), "1");
    EXPECT_TRUE(settings.GetSettingBool(missing, false));

    // Without the old section all three come from "settings".
    TSettingsObj modern;
    // In the "settings" section, hex=$1 reads as a true checkbox, so the hex form works for
    // save-page items as well.
    const int32_t hex = modern.AddSaveSettingsCheckBox(1, "hex", false);
    tktest::WriteFileBytes(CurrentFolder() + "modern.cfg",
                           "[settings]\r\nautosave=1\r\nwindowsize=0\r\nhex=$1\r\n");
    ASSERT_TRUE(modern.LoadSettings("modern.cfg", false));
    EXPECT_TRUE(modern.GetSettingBool(hex, false));
    EXPECT_TRUE(modern.GetAutoSaveOnExit());
    EXPECT_FALSE(modern.GetSaveToAppDir());
    EXPECT_FALSE(modern.GetSaveWindowSize());
}

// With the save page off, the "settings" section is not read. With TabCodePage off, the
// "textfiles" section is not read either.
TEST_F(SettingsObject, SwitchesOffLeaveTheirSectionsUnread)
{
    TSettingsObj settings;
    // With the save page off, autosave stays false and keep keeps its default 0, though the file
    // holds 1 for both.
    settings.TabSaveSettings = false;
    const int32_t item = settings.AddSaveSettingsCheckBox(1, "keep", false);
    tktest::WriteFileBytes(CurrentFolder() + "s.cfg",
                           "[settings]\r\nautosave=1\r\nkeep=1\r\n[textfiles]\r\ncodepage=UTF-16LE\r\nbom=1\r\n");
    ASSERT_TRUE(settings.LoadSettings("s.cfg", false));
    EXPECT_FALSE(settings.GetAutoSaveOnExit());
    EXPECT_EQ(settings.GetSettingString(item, ""), "0");
    // 65001 is the UTF-8 code page; it stays because the text-files section was skipped.
    EXPECT_EQ(settings.CodePage, 65001);

    // Reloading the same file with the switch on reads code page UTF-16LE (1200) and the BOM flag.
    settings.TabCodePage = true;
    ASSERT_TRUE(settings.LoadSettings("s.cfg", false));
    EXPECT_EQ(settings.CodePage, 1200);
    EXPECT_TRUE(settings.CodePageWriteBOM);
}

// Shows where each save mode writes: 0 to the program folder, 1 to the per-user folder. Mode 3
// fails, creates nothing and reports kNotCreated.
TEST_F(SettingsObject, SaveModesAndMessages)
{
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    // Identify gives the object a name, which these saves need to build their target folders.
    Identify(settings);
    settings.AddCheckBox(settings.AddPage(1, "p"), 2, false, "c", true, false, 0);

    // The last argument true makes each save report its outcome to the recorder.
    EXPECT_TRUE(settings.SaveSettings(0, "a.xjs", true));
    EXPECT_TRUE(fs::is_regular_file(ProgramFolder() + "a.xjs"));
    EXPECT_TRUE(settings.SaveSettings(1, "b.xjs", true));
    EXPECT_TRUE(fs::is_regular_file(UserFolder() + "b.xjs"));
    int32_t events = 0;
    // The handler is set only after the two good saves, so its count covers only the mode 3
    // attempt.
    settings.OnSaveSettings = [&](TConfigSaver&) { ++events; };
    // The failing mode returns false before OnSaveSettings runs, so the count stays 0.
    EXPECT_FALSE(settings.SaveSettings(3, "c.xjs", true));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(fs::exists(ProgramFolder() + "c.xjs"));
    EXPECT_FALSE(fs::exists(UserFolder() + "c.xjs"));
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{kSaved, kSaved, kNotCreated}));
}

// A directory standing where the start file should be.
TEST_F(SettingsObject, FolderInPlaceOfStartFile)
{
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    Identify(settings);
    // Creating the directory also creates the per-user folder above it.
    fs::create_directories(UserFolder() + "start.xjs");
    EXPECT_FALSE(settings.SaveSettings(1, "start.xjs", true));
    // The load reports kNoStoredSettings rather than not-found, and the directory is left in
    // place.
    EXPECT_FALSE(settings.LoadSettings("start.xjs", true));
    EXPECT_TRUE(fs::is_directory(UserFolder() + "start.xjs"));
    // The failed save names the file and says what is in its way.
    const TRecordedMessage named{7, TDialogRecorder::kFreeText, TSettingsMessageKind::Error};
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{named, kNoStoredSettings}));
    ASSERT_EQ(recorder.FreeTexts.size(), 1u);
    EXPECT_EQ(recorder.FreeTexts[0], "File could not be created.\n" + UserFolder() + "start.xjs: Is a directory");
    // A failed load triggers no window refresh.
    EXPECT_EQ(recorder.Refreshes, 0);
}

// An empty settings file is one with nothing in it: read (the values stay as
// they are), never reported as missing, and the search ends there.
TEST_F(SettingsObject, EmptySettingsFileIsReadAsHoldingNothing)
{
    // The program folder's empty start file is searched first. It counts as found and stops the
    // search, so the per-user file's "user" is never read.
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    Identify(settings);
    const int32_t edit = settings.AddEdit(settings.AddPage(1, "p"), "k", "none", false, 0, 0);
    fs::create_directories(UserFolder());
    // The empty file in the program folder is enough to end the search.
    tktest::WriteFileBytes(ProgramFolder() + "start.xjs", "");
    tktest::WriteFileBytes(UserFolder() + "start.xjs", "[p]\r\nk=user\r\n");
    // The load returns true and reports kLoaded, yet the edit keeps "none".
    EXPECT_TRUE(settings.LoadSettings("start.xjs", true));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "none");
    // An empty file loaded from the current folder also succeeds with kLoaded.
    tktest::WriteFileBytes(CurrentFolder() + "blank.xjs", "");
    EXPECT_TRUE(settings.LoadSettings("blank.xjs", true));
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{kLoaded, kLoaded}));
}

// A write that fails half-way (here: the file-size limit) must leave the old
// start file exactly as it was and say so.
TEST_F(SettingsObject, FailedRewriteKeepsOldFile)
{
    // The old start file, 10 bytes, is written in the parent, where no size limit applies.
    const std::string path = UserFolder() + "start.xjs";
    fs::create_directories(UserFolder());
    tktest::WriteFileBytes(path, "[p]\r\nc=0\r\n");
    // The size limit must not hit the test process, so the save runs in a forked child and reports
    // through its exit status.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead
        // of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        // A 16-byte limit lets the new file's write start but not finish.
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        TSettingsObj settings;
        TDialogRecorder recorder;
        recorder.Attach(settings);
        settings.ProgName = "Tinkola";
        const int32_t page = settings.AddPage(1, "p");
        // Twenty checkboxes make the output well over 16 bytes.
        for (int i = 0; i < 20; ++i)
            settings.AddCheckBox(page, 2, false, "c" + std::to_string(i), true, false, 0);
        const bool saved = settings.SaveSettings(1, "start.xjs", true);
        const bool reported =
            recorder.Messages ==
                std::vector<TRecordedMessage>{{7, TDialogRecorder::kFreeText, TSettingsMessageKind::Error}} &&
            recorder.FreeTexts[0] == "File could not be created.\n" + UserFolder() + "start.xjs: File too large";
        // _exit ends the child without running the test framework's teardown or exit handlers in
        // the copied process.
        _exit(!saved && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The old bytes must survive the failed rewrite unchanged.
    EXPECT_EQ(tktest::ReadFileBytes(path), "[p]\r\nc=0\r\n");
    // No temporary file is left; the lock file beside the start file stays.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(UserFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".start.xjs.lock", "start.xjs"}));
}

// Each step adds a file that must beat those placed before it, which shows the search order for
// the name "prof" with search on.
TEST_F(SettingsObject, LoadSearchOrderAndMessages)
{
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    Identify(settings);
    const int32_t edit = settings.AddEdit(settings.AddPage(1, "p"), "k", "none", false, 0, 0);
    fs::create_directories(UserFolder());
    // Every placed file holds one value, so the edit's text shows which file was read.
    const auto place = [](const std::string& APath, const std::string& AValue) {
        tktest::WriteFileBytes(APath, "[p]\r\nk=" + AValue + "\r\n");
    };

    // Only the per-user prof.xjs exists, so it is read.
    place(UserFolder() + "prof.xjs", "user");
    ASSERT_TRUE(settings.LoadSettings("prof", true));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "user");
    // prof.xjs in the program folder beats the same name in the per-user folder.
    place(ProgramFolder() + "prof.xjs", "program");
    ASSERT_TRUE(settings.LoadSettings("prof", true));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "program");
    // The bare name "prof" in the per-user folder beats prof.xjs in both folders.
    place(UserFolder() + "prof", "bare");
    ASSERT_TRUE(settings.LoadSettings("prof", true));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "bare");
    // The bare name in the current folder beats everything placed so far.
    place(CurrentFolder() + "prof", "current");
    ASSERT_TRUE(settings.LoadSettings("prof", true));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "current");
    // Each of the four successful loads refreshes the window once.
    EXPECT_EQ(recorder.Refreshes, 4);

    // A missing start file reports kNoStoredSettings, any other missing name kNotFound, and
    // neither load changes the edit.
    EXPECT_FALSE(settings.LoadSettings("start.xjs", true));
    EXPECT_FALSE(settings.LoadSettings("other.xjs", true));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "current");
    EXPECT_EQ(recorder.Messages,
              (std::vector<TRecordedMessage>{kLoaded, kLoaded, kLoaded, kLoaded, kNoStoredSettings, kNotFound}));
}

// Start settings and command-line arguments, in batch mode and out of it.
TEST_F(SettingsObject, StartSettingsAndCommandLine)
{
    TSettingsObj settings;
    Identify(settings);
    const int32_t edit = settings.AddEdit(settings.AddPage(1, "p"), "k", "none", false, 0, 0);
    fs::create_directories(UserFolder());
    tktest::WriteFileBytes(UserFolder() + "start.xjs", "[p]\r\nk=start\r\n");
    tktest::WriteFileBytes(CurrentFolder() + "one.XJS", "[p]\r\nk=one\r\n");

    // In batch mode, loading the start settings with no arguments reads nothing and still returns
    // true.
    settings.BatchMode = true;
    EXPECT_TRUE(settings.LoadStartSettings({}));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "none");
    // The settings file named among the arguments is read, though its extension is upper case;
    // "-batch" and notes.txt do not stop it.
    EXPECT_TRUE(settings.LoadStartSettings({"-batch", "one.XJS", "notes.txt"}));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "one");

    // Out of batch mode, no arguments means the per-user start file is read.
    settings.BatchMode = false;
    EXPECT_TRUE(settings.LoadStartSettings({}));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "start");
    // The result is false because gone.xjs is missing, yet one.XJS has already been read.
    EXPECT_FALSE(settings.LoadStartSettings({"one.XJS", "gone.xjs"}));
    EXPECT_EQ(settings.GetSettingString(edit, ""), "one");
}

// Exceptions thrown by the save and load handlers reach the caller. They leave no file behind and
// record no message.
TEST_F(SettingsObject, HandlerExceptionPassesOn)
{
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    settings.AddCheckBox(settings.AddPage(1, "p"), 2, false, "c", true, false, 0);
    settings.OnSaveSettings = [](TConfigSaver&) { throw std::runtime_error("save"); };
    // The exception from OnSaveSettings propagates, and no x.cfg is left behind.
    EXPECT_THROW(settings.SaveSettings(2, CurrentFolder() + "x.cfg", true), std::runtime_error);
    EXPECT_FALSE(fs::exists(CurrentFolder() + "x.cfg"));
    // Clearing the handler lets the next save succeed, so there is a file for the load step.
    settings.OnSaveSettings = nullptr;
    ASSERT_TRUE(settings.SaveSettings(2, CurrentFolder() + "x.cfg", false));
    // An exception from OnLoadSettings also reaches the caller.
    settings.OnLoadSettings = [](TConfigSaver&) { throw std::runtime_error("load"); };
    EXPECT_THROW(settings.LoadSettings(CurrentFolder() + "x.cfg", true), std::runtime_error);
    EXPECT_TRUE(recorder.Messages.empty());
}

// Resetting single items and all items, and counting changes of the save-page switches.
TEST_F(SettingsObject, ResetAndSaveSwitches)
{
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    settings.SetProgFileExtSettings("xjs");
    const int32_t page = settings.AddPage(1, "p");
    const int32_t check = settings.AddCheckBox(page, 2, false, "c", true, false, 0);
    const int32_t colour = settings.AddCaptionedField(page, ctColorEditTextTop, 3, "col", "#000000", false, 0, 0);
    int32_t resets = 0, changes = 0;
    settings.OnResetSettings = [&](TSettingsObj& ASender) {
        EXPECT_EQ(&ASender, &settings);
        ++resets;
    };
    settings.OnSaveSettingsChange = [&] { ++changes; };

    // The second identical call is no change. Autosave is already false, while window size starts
    // true, so setting it false is a change; that gives 2 changes.
    settings.SetSaveToAppDir(true);
    settings.SetSaveToAppDir(true);
    settings.SetAutoSaveOnExit(false);
    settings.SetSaveWindowSize(false);
    // Worked count: save-to-app-dir (1) plus window size (1) makes 2.
    EXPECT_EQ(changes, 2);

    settings.Item(check)->Text = "0";
    settings.Item(check)->Value = 0;
    settings.Item(colour)->Text = "#FFFFFF";
    settings.CodePage = 1200;
    settings.CodePageWriteBOM = true;
    // Only the checkbox is refreshed at once; the colour edit's text is reset without a refresh.
    settings.ResetItemToDefault(check);
    settings.ResetItemToDefault(colour);
    // An ID out of range is ignored.
    settings.ResetItemToDefault(99);
    // Single-item resets do not fire OnResetSettings.
    EXPECT_EQ(recorder.RefreshedItems, TIntArray{check}); // a colour edit is not shown at once
    EXPECT_EQ(settings.GetSettingString(colour, ""), "#000000");
    EXPECT_EQ(resets, 0);

    settings.Item(check)->Value = 0;
    // A full reset restores items, the UTF-8 code page and the BOM flag. It fires OnResetSettings
    // once and refreshes once.
    settings.ResetToDefaults();
    EXPECT_TRUE(settings.GetSettingBool(check, false));
    EXPECT_EQ(settings.CodePage, 65001);
    EXPECT_FALSE(settings.CodePageWriteBOM);
    // The storage place is not a reset value: save-to-app-dir stays true.
    EXPECT_TRUE(settings.GetSaveToAppDir());
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(recorder.Refreshes, 1);
}

// Saving on closing writes only when autosave is on and batch mode is off. Even when it writes
// nothing it returns true.
TEST_F(SettingsObject, SaveOnExit)
{
    TSettingsObj settings;
    Identify(settings);
    // Autosave is off by default, so nothing is written.
    EXPECT_TRUE(settings.SaveOnExit());
    EXPECT_FALSE(fs::exists(UserFolder() + "start.xjs"));
    settings.SetAutoSaveOnExit(true);
    // In batch mode nothing is written, though autosave is on.
    settings.BatchMode = true;
    EXPECT_TRUE(settings.SaveOnExit());
    EXPECT_FALSE(fs::exists(UserFolder() + "start.xjs"));
    settings.BatchMode = false;
    EXPECT_TRUE(settings.SaveOnExit());
    EXPECT_TRUE(fs::exists(UserFolder() + "start.xjs"));
    // With save-to-app-dir on, the start file goes to the program folder.
    settings.SetSaveToAppDir(true);
    EXPECT_TRUE(settings.SaveOnExit());
    EXPECT_TRUE(fs::exists(ProgramFolder() + "start.xjs"));
}

// Two instances saving on closing: a value one changed is not undone by the
// other that did not; each one's own change wins; a value written by hand
// while both run stays when neither changed it.
TEST_F(SettingsObject, ClosingKeepsWhatAnotherInstanceChangedMeanwhile)
{
    // Two instances load the same start file; the test checks what each closing save leaves for
    // the other.
    const std::string start = UserFolder() + "start.xjs";
    {
        TSettingsObj first;
        DeclarePicker(first);
        // The first object writes the start file with every default, so both later instances load
        // identical values.
        first.SetAutoSaveOnExit(true);
        ASSERT_TRUE(first.SaveOnExit());
    }
    // The default increment is "1,0"; later checks look for its changed forms.
    ASSERT_NE(tktest::ReadFileBytes(start).find("increment=1,0\r\n"), std::string::npos);
    TSettingsObj a, b;
    DeclarePicker(a);
    DeclarePicker(b);
    ASSERT_TRUE(a.LoadStartSettings({}));
    ASSERT_TRUE(b.LoadStartSettings({}));
    // Only Text is changed, which is what the closing save compares against what was loaded.
    const auto set = [&](TSettingsObj& AObj, int32_t AID, const std::string& AText) {
        AObj.Item(AID)->Text = AText;
    };
    set(a, FPicker.Increment, "0,5");
    ASSERT_TRUE(a.SaveOnExit());
    // b changed nothing; a hand edit of another key comes meanwhile.
    std::string text = tktest::ReadFileBytes(start);
    ASSERT_NE(text.find("increment=0,5\r\n"), std::string::npos) << text;
    // 10 characters replace "tinkmode=1" with "tinkmode=0", standing in for a hand edit made while
    // b runs.
    text.replace(text.find("tinkmode=1"), 10, "tinkmode=0");
    tktest::WriteFileBytes(start, text);
    // b changed nothing, so its closing save must leave every byte, the hand edit included.
    ASSERT_TRUE(b.SaveOnExit());
    EXPECT_EQ(tktest::ReadFileBytes(start), text);
    // b's own change is saved, a's stays; a second save of b (closing to the
    // tray, then quitting) changes nothing more.
    set(b, FPicker.ColorList, "1");
    // The second save on closing must find nothing new to write.
    ASSERT_TRUE(b.SaveOnExit());
    ASSERT_TRUE(b.SaveOnExit());
    text = tktest::ReadFileBytes(start);
    EXPECT_NE(text.find("increment=0,5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tinkmode=0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("colorlist=1\r\n"), std::string::npos) << text;
    // A save by the user writes what the window shows.
    set(b, FPicker.Increment, "2,0");
    // SaveSettings in mode 1 with messages off writes all of b's values, so increment becomes
    // "2,0" and a's "0,5" is replaced.
    ASSERT_TRUE(b.SaveSettings(1, "start.xjs", false));
    EXPECT_NE(tktest::ReadFileBytes(start).find("increment=2,0\r\n"), std::string::npos);
}

// Registered controls holding values by section and key, as options pages,
// output blocks and file lists do.
class TValueControls : public TSettingsRegisteredControls {
public:
    // Values keyed by section and key, written and read as strings.
    std::map<std::pair<std::string, std::string>, std::string> Values;
    // Writes every held value, in the map's key order.
    void SaveRegisteredControls(TConfigSaver& ADocument) override
    {
        for (const auto& [where, value] : Values)
            ADocument.WriteString(where.first, where.second, value);
    }
    // Each held value is its own default, so a key missing from the file leaves it as it was.
    void LoadRegisteredControls(TConfigSaver& ADocument) override
    {
        for (auto& [where, value] : Values)
            value = ADocument.ReadString(where.first, where.second, value);
    }
    // The remaining hooks do nothing here; these tests need only save and load.
    void ResetRegisteredControls() override {}
    void SetLanguageOfRegisteredControls(int32_t) override {}
    void SetURLAppendixOfRegisteredControls(const std::string&, const std::string&) override {}
    void InstallRegisteredNameCallbacks() override {}
    void SaveSplitterPositions(TConfigSaver&) override {}
    void LoadSplitterPositions(TConfigSaver&) override {}
};

// At a first start no file is read: closing still merges every value the
// program writes, the registered controls' too, with what another instance
// saved meanwhile; with a file the same holds for controls the file lacks.
TEST_F(SettingsObject, FirstStartClosingKeepsWhatAnotherInstanceChangedInRegisteredControls)
{
    // Run once with no start file and once with a file that lacks the controls' keys.
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "start file without the controls" : "first start");
        // Removing the per-user folder gives each pass a clean start.
        fs::remove_all(UserFolder());
        if (withFile) {
            fs::create_directories(UserFolder());
            tktest::WriteFileBytes(UserFolder() + "start.xjs", "[settings]\r\nautosave=1\r\n");
        }
        TSettingsObj a, b;
        TValueControls aControls, bControls;
        // Both instances begin with the same control values, so any change either one makes
        // afterwards is its own.
        for (auto [settings, controls] : {std::pair{&a, &aControls}, std::pair{&b, &bControls}}) {
            DeclarePicker(*settings);
            settings->SetAutoSaveOnExit(true);
            controls->Values = {{{"page", "number"}, "4"}, {{"block", "format"}, "PNG"}};
            // The object only holds a pointer to the controls; the test owns them.
            settings->RegisteredControls = controls;
            // LoadStartSettings is false without a file and true with one.
            ASSERT_EQ(settings->LoadStartSettings({}), withFile);
        }
        // a changes page/number from 4 to 9. b later changes block/format to BMP and the picker
        // increment to "0,5". b's save must keep a's 9.
        aControls.Values[{"page", "number"}] = "9";
        ASSERT_TRUE(a.SaveOnExit());
        bControls.Values[{"block", "format"}] = "BMP";
        b.Item(FPicker.Increment)->Text = "0,5";
        ASSERT_TRUE(b.SaveOnExit());
        TConfigSaver file;
        ASSERT_TRUE(file.LoadFromFile(UserFolder() + "start.xjs"));
        EXPECT_EQ(file.ReadString("page", "number", ""), "9");
        EXPECT_EQ(file.ReadString("block", "format", ""), "BMP");
        EXPECT_EQ(file.ReadString("general", "increment", ""), "0,5");
    }
}

// The same for what the host writes itself (window size, a folder it
// remembers): noted as the window first stands, they are merged alike. A start
// file that holds them keeps its values as the base.
TEST_F(SettingsObject, FirstStartClosingKeepsWhatAnotherInstanceChangedInTheHostsValues)
{
    using THostValues = std::map<std::pair<std::string, std::string>, std::string>;
    // Host values here are a folder and the window's width and height, written through
    // OnWriteHostValues.
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "start file with the window's height only" : "first start");
        fs::remove_all(UserFolder());
        if (withFile) {
            fs::create_directories(UserFolder());
            tktest::WriteFileBytes(UserFolder() + "start.xjs", "[settings]\r\nautosave=1\r\n[window]\r\nheight=300\r\n");
        }
        TSettingsObj a, b;
        THostValues aValues, bValues;
        int32_t aFiles = 0;
        for (auto [settings, values] : {std::pair{&a, &aValues}, std::pair{&b, &bValues}}) {
            DeclarePicker(*settings);
            // The picker's fixed window keys would compete with the host's, so that handler is
            // cleared.
            settings->OnSaveSettings = nullptr;
            settings->SetAutoSaveOnExit(true);
            // Loading takes what the file holds, as a host restores its window.
            *values = {{{"main", "initial_dir"}, "/home/u/"}, {{"window", "width"}, "500"}, {{"window", "height"}, "400"}};
            // The lambda holds a pointer to the test's map, so loading updates the same values
            // that the writer below saves.
            settings->OnLoadSettings = [values](TConfigSaver& ADocument) {
                for (auto& [key, value] : *values)
                    value = ADocument.ReadString(key.first, key.second, value);
            };
            // Writes the current host values into the document being saved.
            settings->OnWriteHostValues = [values](TConfigSaver& ADocument) {
                for (const auto& [key, value] : *values)
                    ADocument.WriteString(key.first, key.second, value);
            };
            ASSERT_EQ(settings->LoadStartSettings({}), withFile);
            // Notes the host values as they stand after loading; these are the base a later save
            // compares with.
            settings->NoteHostValues();
        }
        // Counts OnSaveSettings calls: the closing save calls it once.
        a.OnSaveSettings = [&aFiles](TConfigSaver&) { ++aFiles; };
        aValues[{"main", "initial_dir"}] = "/data/";
        aValues[{"window", "height"}] = "350";
        ASSERT_TRUE(a.SaveOnExit());
        // Expected after b saves: folder "/data/" and height 350 from a, width 640 from b. Without
        // a file the base height is 400; with one it is 300, and 350 differs from both.
        EXPECT_EQ(aFiles, 1);
        bValues[{"window", "width"}] = "640";
        ASSERT_TRUE(b.SaveOnExit());
        TConfigSaver file;
        ASSERT_TRUE(file.LoadFromFile(UserFolder() + "start.xjs"));
        EXPECT_EQ(file.ReadString("main", "initial_dir", ""), "/data/");
        EXPECT_EQ(file.ReadString("window", "width", ""), "640");
        EXPECT_EQ(file.ReadString("window", "height", ""), "350");
        // A later load of the start file notes them at once: B's unchanged
        // folder does not undo A's next change either.
        ASSERT_TRUE(b.LoadSettings("start.xjs", false));
        // Because b's reload noted "/data/" as its base, its unchanged folder is not written over
        // a's "/data/more/".
        aValues[{"main", "initial_dir"}] = "/data/more/";
        ASSERT_TRUE(a.SaveOnExit());
        bValues[{"window", "width"}] = "700";
        ASSERT_TRUE(b.SaveOnExit());
        ASSERT_TRUE(file.LoadFromFile(UserFolder() + "start.xjs"));
        EXPECT_EQ(file.ReadString("main", "initial_dir", ""), "/data/more/");
        EXPECT_EQ(file.ReadString("window", "width", ""), "700");
    }
}

// Keys and sections the program does not write, added by hand or by another
// version, stay in the start file and the profiles where they stand, through
// the user's saves and the one on closing; so do comments. What the program
// no longer writes of its own goes.
TEST_F(SettingsObject, SavesKeepWhatTheProgramDoesNotOwn)
{
    // Hand-made content in the start file and a profile must survive saves, while keys the program
    // owns but no longer writes are dropped.
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    TValueControls controls;
    DeclarePicker(settings);
    settings.SetAutoSaveOnExit(true);
    // Three list entries in one section; two are removed later to show that owned keys go.
    controls.Values = {{{"list", "item|0"}, "a"}, {{"list", "item|1"}, "b"}, {{"list", "item|2"}, "c"}};
    settings.RegisteredControls = &controls;
    const std::string start = UserFolder() + "start.xjs";
    ASSERT_TRUE(settings.SaveSettings(1, "start.xjs", false));
    ASSERT_TRUE(settings.SaveSettings(1, "profile.xjs", false));
    for (const std::string& path : {start, UserFolder() + "profile.xjs"}) {
        std::string text = tktest::ReadFileBytes(path);
        text.insert(0, "# kept by hand\r\n");
        // A hand key and a comment go just before increment; the check later expects them in that
        // same place.
        text.replace(text.find("increment="), 0, "hand=1\r\n# about hand\r\n");
        // A hand section goes just before [clipboard].
        text.replace(text.find("[clipboard]"), 0, "[extra]\r\nx=y\r\n");
        // The old name of the save page's section is the program's: replaced.
        text += "[savesetting]\r\nautosave=0\r\n";
        // The same edits are written to both the start file and the profile.
        tktest::WriteFileBytes(path, text);
    }
    // The old [savesetting] section holds autosave=0 and is read on load, so autosave turns off.
    ASSERT_TRUE(settings.LoadStartSettings({}));
    // Confirms the old section was read; autosave is then turned back on.
    ASSERT_FALSE(settings.GetAutoSaveOnExit());
    settings.SetAutoSaveOnExit(true);
    const auto expectKept = [&](const std::string& APath, const std::string& AIncrement) {
        const std::string text = tktest::ReadFileBytes(APath);
        EXPECT_TRUE(text.starts_with("# kept by hand\r\n")) << text;
        const size_t hand = text.find("hand=1\r\n# about hand\r\nincrement=" + AIncrement + "\r\n");
        const size_t extra = text.find("[extra]\r\nx=y\r\n[clipboard]");
        EXPECT_NE(hand, std::string::npos) << text;
        EXPECT_NE(extra, std::string::npos) << text;
        EXPECT_EQ(text.find("[savesetting]"), std::string::npos) << text;
    };
    // The user's OK, a profile saved again, closing.
    settings.Item(FPicker.Increment)->Text = "0,5";
    // The user's OK saves the start file and must keep the hand content in place.
    settings.SaveStartClick();
    expectKept(start, "0,5");
    // A fresh object loads the start file; autosave is true, so the old section was dropped by the
    // save.
    TSettingsObj later;
    DeclarePicker(later);
    ASSERT_TRUE(later.LoadStartSettings({}));
    EXPECT_TRUE(later.GetAutoSaveOnExit());
    recorder.LineAnswer = "profile";
    // The line dialog answers "profile", so the profile file is written again and must keep its
    // hand content.
    settings.SaveProfileClick();
    expectKept(UserFolder() + "profile.xjs", "0,5");
    // After these two keys are removed, the closing save must drop item|1 and item|2 from the file
    // and keep item|0.
    controls.Values.erase({"list", "item|2"});
    controls.Values.erase({"list", "item|1"});
    settings.Item(FPicker.Increment)->Text = "2,0";
    ASSERT_TRUE(settings.SaveOnExit());
    expectKept(start, "2,0");
    const std::string text = tktest::ReadFileBytes(start);
    EXPECT_NE(text.find("item|0=a\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("item|1"), std::string::npos) << text;
    EXPECT_EQ(text.find("item|2"), std::string::npos) << text;
    // Only the two click actions report; saves with messages off and the closing save are silent.
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{kSaved, kSaved}));
    // A file the user picks gets the program's settings alone.
    const std::string picked = CurrentFolder() + "picked.xjs";
    tktest::WriteFileBytes(picked, "[extra]\r\nx=y\r\n");
    // A file saved by an explicit path gets only the program's settings, and its [extra] section
    // is gone.
    ASSERT_TRUE(settings.SaveSettings(2, picked, false));
    EXPECT_EQ(tktest::ReadFileBytes(picked).find("[extra]"), std::string::npos);
}

// After Delete nothing is written back by closing, until the user saves.
TEST_F(SettingsObject, DeletedSettingsStayDeletedOnClosing)
{
    // Deleting the settings stops the closing save from writing them back, until the user saves
    // explicitly.
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    DeclarePicker(settings);
    settings.SetAutoSaveOnExit(true);
    ASSERT_TRUE(settings.SaveOnExit());
    ASSERT_TRUE(fs::exists(UserFolder() + "start.xjs"));
    recorder.YesAnswer = true;
    // With Yes answered, the whole per-user folder is removed.
    settings.DeleteClick();
    ASSERT_FALSE(fs::exists(UserFolder()));
    EXPECT_TRUE(settings.SettingsDeleted());
    // The closing save returns true and writes nothing while the deleted flag is set.
    EXPECT_TRUE(settings.SaveOnExit());
    EXPECT_FALSE(fs::exists(UserFolder()));
    // The user's save writes the start file again and clears the flag.
    settings.SaveStartClick();
    EXPECT_TRUE(fs::exists(UserFolder() + "start.xjs"));
    EXPECT_FALSE(settings.SettingsDeleted());
}

// A settings file that is there but too large to read: the search stops at
// it, and only a save to a path the user picks may replace it.
TEST_F(SettingsObject, RefusedFileIsKeptUntilTheUserPicksIt)
{
    // A start file larger than 64 MiB in the program folder is not read, and nothing written by
    // the program may replace it.
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    Identify(settings);
    const int32_t edit = settings.AddEdit(settings.AddPage(1, "p"), "k", "none", false, 0, 0);
    fs::create_directories(UserFolder());
    const std::string big = ProgramFolder() + "start.xjs";
    tktest::WriteFileBytes(big, "[p]\r\nk=big\r\n");
    // Grows the file to 1 GiB without writing the data, far above the 64 MiB limit.
    fs::resize_file(big, 1ull << 30); // sparse
    // The timestamp is moved 48 hours back so that any rewrite would show up in it.
    const fs::file_time_type stamp = fs::last_write_time(big) - std::chrono::hours(48);
    fs::last_write_time(big, stamp);
    tktest::WriteFileBytes(UserFolder() + "start.xjs", "[p]\r\nk=user\r\n");
    // Another name for the refused file.
    fs::create_symlink(big, ProgramFolder() + "alias.xjs");
    // The exact refusal text; the later message is this reason plus a second line saying the file
    // was kept.
    const std::string reason = "The file \"" + big + "\" is larger than 64 MiB and was not read.";
    const std::string kept = reason + "\nThe file is kept as it is; the settings were not saved to it.";
    const TRecordedMessage freeError{7, TDialogRecorder::kFreeText, TSettingsMessageKind::Error};

    // The search stops at the refused file, so the load fails and StartRefusals holds the reason.
    EXPECT_FALSE(settings.LoadStartSettings({}));
    EXPECT_EQ(settings.StartRefusals(), reason);
    // The per-user start file is not read instead.
    EXPECT_EQ(settings.GetSettingString(edit, ""), "none") << "the per-user file does not stand in for it";
    EXPECT_FALSE(settings.LoadSettings("start.xjs", true));

    settings.SetSaveToAppDir(true);
    settings.SetAutoSaveOnExit(true);
    // With save-to-app-dir on, the closing save targets the refused file and fails.
    EXPECT_FALSE(settings.SaveOnExit());
    settings.SaveStartClick();
    // Saving through the symbolic link is refused as well, so the refusal follows the file and not
    // the name.
    EXPECT_FALSE(settings.SaveSettings(0, "alias.xjs", true));
    settings.SetSaveToAppDir(false);
    // The per-user start file is a different file, so this save succeeds.
    EXPECT_TRUE(settings.SaveOnExit()) << "the per-user start file is another file";
    EXPECT_EQ(fs::file_size(big), 1ull << 30);
    EXPECT_EQ(fs::last_write_time(big), stamp);
    // Three error messages in all: the reason once, then the kept text twice.
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{freeError, freeError, freeError}));
    EXPECT_EQ(recorder.FreeTexts, (TStrArray{reason, kept, kept}));

    // The user picks the file to save to: it is replaced, and ours again.
    recorder.FileAnswer = big;
    // A file the user picks in the dialog may be replaced, even the refused one.
    settings.SaveFileClick();
    EXPECT_LT(fs::file_size(big), 1000u);
    settings.SetSaveToAppDir(true);
    // After the replacement, the file is small, so saves to it and loads from it work and no
    // refusal remains.
    EXPECT_TRUE(settings.SaveOnExit());
    EXPECT_TRUE(settings.LoadStartSettings({}));
    EXPECT_EQ(settings.StartRefusals(), "");
}

// Settings file paths follow the storage place, and FindSettingsFiles can list candidates or only
// existing files.
TEST_F(SettingsObject, SettingsFilePaths)
{
    TSettingsObj settings;
    settings.ProgName = "Tinkola";
    std::string path;
    settings.GetSettingsFilePath("colors.txt", path);
    EXPECT_EQ(path, UserFolder() + "colors.txt");
    TStrArray files;
    // With false, both candidate paths come back whether they exist or not, per-user first.
    settings.FindSettingsFiles("colors.txt", false, files);
    EXPECT_EQ(files, (TStrArray{UserFolder() + "colors.txt", ProgramFolder() + "colors.txt"}));
    // With true, only existing files are listed. The list is replaced on each call, so it is empty
    // here.
    settings.FindSettingsFiles("colors.txt", true, files);
    EXPECT_TRUE(files.empty());
    tktest::WriteFileBytes(ProgramFolder() + "colors.txt", "#FFFFFF\r\n");
    settings.FindSettingsFiles("colors.txt", true, files);
    EXPECT_EQ(files, TStrArray{ProgramFolder() + "colors.txt"});
    // With save-to-app-dir on, the path points into the program folder.
    settings.SetSaveToAppDir(true);
    settings.GetSettingsFilePath("colors.txt", path);
    EXPECT_EQ(path, ProgramFolder() + "colors.txt");
}

// Which files count as profiles, and how their names are listed.
TEST_F(SettingsObject, ProfileNames)
{
    TSettingsObj settings;
    Identify(settings);
    fs::create_directories(UserFolder() + "sub");
    for (const char* name : {"start.xjs", "Start.xjs", "A.xjs", "b.xjs", "note.txt", "X.XJS", "sub/c.xjs"})
        tktest::WriteFileBytes(UserFolder() + name, "[p]\r\nk=1\r\n");
    tktest::WriteFileBytes(ProgramFolder() + "b.xjs", "[p]\r\nk=1\r\n");
    // The lowercase start.xjs is left out, while Start.xjs is listed. X.XJS, note.txt and the
    // subfolder file are not listed. b.xjs, in both folders, appears once. The order A, b, Start
    // ignores case.
    EXPECT_EQ(settings.GetProfileNames(true, true), (TStrArray{"A", "b", "Start"}));
    // The first flag selects the program folder and the second the per-user folder.
    EXPECT_EQ(settings.GetProfileFiles(true, false), TStrArray{ProgramFolder() + "b.xjs"});
    EXPECT_EQ(settings.GetProfileFiles(false, true),
              (TStrArray{UserFolder() + "A.xjs", UserFolder() + "b.xjs", UserFolder() + "Start.xjs"}));
}

// "start" names the start settings file, never a profile: saving a profile
// of that name (in any case) fails and leaves the start settings alone.
TEST_F(SettingsObject, StartIsNoProfileName)
{
    // The name "start" in any case is refused as a profile name, and the start file stays
    // untouched.
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    Identify(settings);
    settings.AddEdit(settings.AddPage(1, "p"), "k", "v", false, 0, 0);
    fs::create_directories(UserFolder());
    tktest::WriteFileBytes(UserFolder() + "start.xjs", "[p]\r\nk=kept\r\n");
    // The start file's content is checked after the loop, so a refused name must not change it.
    for (const char* name : {"start", "Start", "START", "sTaRt"}) {
        recorder.Messages.clear();
        recorder.LineAnswer = name;
        recorder.FreeTexts.clear();
        settings.SaveProfileClick();
        EXPECT_EQ(recorder.Messages,
                  (std::vector<TRecordedMessage>{{7, TDialogRecorder::kFreeText, TSettingsMessageKind::Error}}))
            << name;
        ASSERT_EQ(recorder.FreeTexts.size(), 1u);
        EXPECT_NE(recorder.FreeTexts[0].find(std::string(name) + ": this name belongs to the start settings"),
                  std::string::npos)
            << recorder.FreeTexts[0];
        // start.xjs already exists, so only the other spellings can be checked for a file that
        // must not appear.
        if (std::string(name) != "start") {
            EXPECT_FALSE(fs::exists(UserFolder() + name + ".xjs")) << name;
        }
    }
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "start.xjs"), "[p]\r\nk=kept\r\n");
    // No profile was created by any of the refused names.
    EXPECT_TRUE(settings.GetProfileNames(true, true).empty());
    // Names that only begin with it are profiles like any other.
    recorder.LineAnswer = "starter";
    // "starter" is saved as an ordinary profile.
    settings.SaveProfileClick();
    EXPECT_EQ(settings.GetProfileNames(true, true), TStrArray{"starter"});
}

// The save page's buttons: profiles, start settings, file dialogs and delete.
TEST_F(SettingsObject, SavePageActions)
{
    TSettingsObj settings;
    TDialogRecorder recorder;
    recorder.Attach(settings);
    Identify(settings);
    const int32_t edit = settings.AddEdit(settings.AddPage(1, "p"), "k", "v", false, 0, 0);
    int32_t profileChanges = 0;
    settings.OnProfilesChange = [&] { ++profileChanges; };

    // No profiles: an error, and no dialog opens.
    settings.LoadProfileClick();
    // With no profiles, the list dialog is never opened and kNoStoredSettings is reported.
    EXPECT_EQ(recorder.ListDialogs, 0);
    EXPECT_EQ(recorder.Messages, std::vector<TRecordedMessage>{kNoStoredSettings});

    recorder.LineAnswer = "mine";
    settings.SaveProfileClick();
    EXPECT_TRUE(fs::is_regular_file(UserFolder() + "mine.xjs"));
    EXPECT_EQ(profileChanges, 1);
    // The line dialog's absent answer and an empty name both save nothing, and the profile count
    // stays 1.
    recorder.LineAnswer = kAbsentText;
    settings.SaveProfileClick();
    recorder.LineAnswer = "";
    settings.SaveProfileClick();
    EXPECT_EQ(profileChanges, 1);

    // Names that would leave the settings folder fail like a save that
    // cannot be made, and the message names the name and the reason.
    for (const std::string& name : {std::string("a/b"), std::string("../outside"), std::string("."),
                                    std::string(".."), std::string("n\0ul", 4)}) {
        // Each rejected name is reported once, with the name and the reason.
        recorder.Messages.clear();
        recorder.FreeTexts.clear();
        recorder.LineAnswer = name;
        settings.SaveProfileClick();
        EXPECT_EQ(recorder.Messages,
                  (std::vector<TRecordedMessage>{{7, TDialogRecorder::kFreeText, TSettingsMessageKind::Error}}))
            << name;
        ASSERT_EQ(recorder.FreeTexts.size(), 1u);
        // The name with an embedded NUL is shown with "?" in place of the NUL.
        const std::string shown = name.find('\0') != std::string::npos ? "n?ul" : name;
        EXPECT_NE(recorder.FreeTexts[0].find(shown + ": a profile name is a plain file name"), std::string::npos)
            << recorder.FreeTexts[0];
    }
    // Count: 1 plus one change for each of the five rejected names gives 6.
    EXPECT_EQ(profileChanges, 6);
    // A name whose files (the lock file is the longest) would pass the file
    // system's bound is said to be too long before anything is tried; the
    // longest that fits is saved.
    const std::string longest(255 - std::string(".xjs").size() - std::string("..lock").size(), 'p');
    // The length limit comes from the lock file: 245 name characters give a 249-character
    // name.xjs, and adding "." and ".lock" makes 255. One more character is rejected before any
    // file is tried.
    recorder.Messages.clear();
    recorder.FreeTexts.clear();
    recorder.LineAnswer = longest + "p";
    settings.SaveProfileClick();
    ASSERT_EQ(recorder.FreeTexts.size(), 1u);
    EXPECT_NE(recorder.FreeTexts[0].find(longest + "p: this name is too long"), std::string::npos)
        << recorder.FreeTexts[0];
    // The longest name that fits is saved, and the file is then removed so the profile list stays
    // at "mine".
    recorder.LineAnswer = longest;
    settings.SaveProfileClick();
    EXPECT_TRUE(fs::is_regular_file(UserFolder() + longest + ".xjs"));
    fs::remove(UserFolder() + longest + ".xjs");
    // No rejected name created a folder or a file outside the per-user folder.
    EXPECT_FALSE(fs::exists(UserFolder() + "a"));
    EXPECT_FALSE(fs::exists(UserFolder() + "../outside.xjs"));
    EXPECT_EQ(settings.GetProfileNames(true, true), TStrArray{"mine"});

    settings.Item(edit)->Text = "changed";
    recorder.Messages.clear();
    // The list dialog answers "mine", so loading restores the edit's saved "v".
    recorder.ListAnswer = "mine";
    settings.LoadProfileClick();
    EXPECT_EQ(recorder.ListItems, TStrArray{"mine"});
    EXPECT_EQ(settings.GetSettingString(edit, ""), "v");
    EXPECT_EQ(recorder.Messages, std::vector<TRecordedMessage>{kLoaded});

    // Start settings follow the storage place.
    recorder.Messages.clear();
    // The start settings are saved to and loaded from the program folder once save-to-app-dir is
    // on.
    settings.SetSaveToAppDir(true);
    settings.SaveStartClick();
    EXPECT_TRUE(fs::is_regular_file(ProgramFolder() + "start.xjs"));
    settings.LoadStartClick();
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{kSaved, kLoaded}));

    // Files: the dialog's path, or nothing when it is cancelled.
    recorder.Messages.clear();
    // With no file answer set, the dialog counts as cancelled, and nothing is saved or reported.
    settings.SaveFileClick();
    recorder.FileAnswer = CurrentFolder() + "chosen.xjs";
    settings.SaveFileClick();
    settings.LoadFileClick();
    EXPECT_TRUE(fs::is_regular_file(CurrentFolder() + "chosen.xjs"));
    // Two save dialogs and one load dialog, recorded by their title IDs.
    EXPECT_EQ(recorder.FileTitles, (std::vector<int32_t>{482, 482, 483}));
    // The filter is built from the program name and the settings extension.
    EXPECT_EQ(recorder.FileFilter, "Tinkola Settings (*.xjs)|*.xjs");
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{kSaved, kLoaded}));

    // Delete asks first; No keeps everything.
    recorder.Messages.clear();
    // Answering No keeps the per-user folder.
    recorder.YesAnswer = false;
    settings.DeleteClick();
    EXPECT_TRUE(fs::exists(UserFolder()));
    // The question names what else the program keeps in the folder.
    settings.DeletedAlsoTextID = 39;
    // The question text gains a space and then the text of DeletedAlsoTextID.
    settings.DeleteClick();
    EXPECT_TRUE(fs::exists(UserFolder()));
    EXPECT_EQ(recorder.Questions, (std::vector<std::pair<int32_t, std::string>>{
                                      {687, LanguageStrings[688]}, {687, LanguageStrings[688] + " " + LanguageStrings[39]}}));
    EXPECT_TRUE(recorder.Messages.empty());
    EXPECT_EQ(profileChanges, 8);
    // Yes: the per-user folder goes, the program folder stays.
    recorder.YesAnswer = true;
    // Yes removes the per-user folder and leaves the program folder's start file.
    settings.DeleteClick();
    EXPECT_FALSE(fs::exists(UserFolder()));
    EXPECT_TRUE(fs::exists(ProgramFolder() + "start.xjs"));
    EXPECT_EQ(profileChanges, 9);
    // Deleting when nothing is stored still reports kDeleted.
    settings.DeleteClick(); // nothing stored: still a success
    // With no program name, the delete reports kNotDeleted.
    settings.ProgName = "";
    settings.DeleteClick();
    EXPECT_EQ(recorder.Messages, (std::vector<TRecordedMessage>{kDeleted, kDeleted, kNotDeleted}));
    EXPECT_EQ(profileChanges, 10);
    // The parent folder under FConfig is left standing after all the deletes.
    EXPECT_TRUE(fs::is_directory(FConfig.str() + "/Vendaro Media"));
}

// Controls kept elsewhere come first in the file and are read before the
// pages, so a page's section can never hide theirs.
class TControlsRecorder : public TSettingsRegisteredControls {
public:
    // Records each hook call in order. Save writes list/columns=3, and load records the value it
    // reads back.
    TStrArray Calls;
    void SaveRegisteredControls(TConfigSaver& ADocument) override
    {
        Calls.push_back("save");
        ADocument.WriteString("list", "columns", "3");
    }
    void LoadRegisteredControls(TConfigSaver& ADocument) override
    {
        Calls.push_back("load " + ADocument.ReadString("list", "columns", ""));
    }
    void ResetRegisteredControls() override { Calls.push_back("reset"); }
    void SetLanguageOfRegisteredControls(int32_t ALanguage) override
    {
        Calls.push_back("language " + std::to_string(ALanguage));
    }
    void SetURLAppendixOfRegisteredControls(const std::string& A, const std::string& B) override
    {
        Calls.push_back("url " + A + " " + B);
    }
    void InstallRegisteredNameCallbacks() override { Calls.push_back("callbacks"); }
    void SaveSplitterPositions(TConfigSaver&) override { Calls.push_back("save splitters"); }
    void LoadSplitterPositions(TConfigSaver&) override { Calls.push_back("load splitters"); }
};

// Shows the order in which the object calls the registered controls' hooks, and how it behaves
// without them.
TEST_F(SettingsObject, RegisteredControls)
{
    TSettingsObj settings;
    settings.TabSaveSettings = false;
    settings.AddCheckBox(settings.AddPage(1, "p"), 2, false, "c", true, false, 0);
    // Without registered controls, the splitter calls return true and setting the language does
    // nothing.
    TConfigSaver document;
    // Without hooks every operation does nothing and the splitter calls succeed.
    EXPECT_TRUE(settings.SaveSplitterPositions(document));
    EXPECT_TRUE(settings.LoadSplitterPositions(document));
    settings.SetLanguageOfRegisteredControls(1);

    TControlsRecorder controls;
    settings.RegisteredControls = &controls;
    settings.OnLoadSettings = [&](TConfigSaver&) { controls.Calls.push_back("event"); };
    // The controls' section is written before the page's section.
    EXPECT_EQ(SavedBytes(settings), "[list]\r\ncolumns=3\r\n[p]\r\nc=1\r\n");
    ASSERT_TRUE(settings.LoadSettings("saved.xjs", false));
    settings.ResetToDefaults();
    settings.SetLanguageOfRegisteredControls(6);
    settings.SetURLAppendixOfRegisteredControls("?r=x", "vendaromedia");
    settings.InstallRegisteredNameCallbacks();
    EXPECT_TRUE(settings.SaveSplitterPositions(document));
    EXPECT_TRUE(settings.LoadSplitterPositions(document));
    // On load, the controls read "3" before OnLoadSettings runs. The reset, language, URL,
    // callbacks and splitter calls then follow in the order they were made.
    EXPECT_EQ(controls.Calls,
              (TStrArray{"save", "load 3", "event", "reset", "language 6", "url ?r=x vendaromedia", "callbacks",
                         "save splitters", "load splitters"}));
}

// SetLanguage stores the language, and relabels the window only once a recorder is attached.
TEST_F(SettingsObject, LanguageSetterRelabelsWindow)
{
    TSettingsObj settings;
    TDialogRecorder recorder;
    settings.SetLanguage(0);
    EXPECT_EQ(settings.GetLanguage(), 0);
    // The call made before Attach is missing from the relabel list.
    recorder.Attach(settings);
    settings.SetLanguage(1);
    settings.SetLanguage(0);
    // Returning to 0 relabels as well; each call after attaching is recorded.
    EXPECT_EQ(recorder.Relabels, (TIntArray{1, 0}));
}

// Each line is split at its first bar, with spaces around the bar trimmed: "txt | Text file" gives
// txt and "Text file", "csv|a|b" gives csv and "a|b", and "nobar" is dropped.
TEST_F(SettingsObject, FileAssociationListSplitsLinesAtTheFirstBar)
{
    const struct {
        bool settingsExtension;
        TStrArray lines;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {false, {"txt | Text file", "nobar", "csv|a|b"}, {{"txt", "Text file"}, {"csv", "a|b"}}},
        {true, {}, {{"cfg", "Settings"}}},
    };
    for (const auto& c : cases) {
        TSettingsObj settings;
        // With FileExtensionSettings on and no lines, the list holds only the settings extension
        // cfg with the description "Settings".
        settings.FileExtensionSettings = c.settingsExtension;
        settings.FileExtensions = c.lines;
        TKeyValueArrayObj list;
        settings.GetFileAssociationList(list);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (int32_t i = 0; i < list.Count(); ++i)
            pairs.emplace_back(list.GetKey(i), list.GetValueAt(i));
        // The pairs are compared in order, so the list keeps the order of the lines.
        EXPECT_EQ(pairs, c.pairs);
    }
}

} // namespace
