// Loads arbitrary bytes as a settings file into a registry holding every item
// kind, with the code-page and save sections switched on, and checks that
// nothing escapes, that every reader stays in range, and that saving what was
// loaded, loading that into a fresh registry and saving again gives the same
// bytes.

#include "QorConfig.h"
#include "QorSettingsObject.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Prints the reason to stderr and aborts, so the fuzzer keeps the input as a crash.
void Fail(const char* AWhat)
{
    std::fprintf(stderr, "SettingsFile fuzz: %s\n", AWhat);
    std::abort();
}

const std::string& WorkFolder()
{
    // Runs once per process: the folder is made on the first call, and its path, with a trailing
    // slash, is reused by every later run.
    static const std::string folder = [] {
        char pattern[] = "/tmp/settingsfile-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr)
            Fail("no work folder");
        // Every settings folder the object may reach lies inside it.
        setenv("XDG_CONFIG_HOME", made, 1);
        // WorkFolder is called at the start of every run, so both settings locations are set
        // before any TSettingsObj is created.
        SetConfigProgramFolder(made);
        return std::string(made) + "/";
    }();
    return folder;
}

// Declares the same pages and items on every object it is given; both registries in a run are
// declared through it, so the two saved files can differ only through loading and saving.
void Declare(TSettingsObj& ASettings)
{
    ASettings.ProgName = "Fuzz";
    ASettings.SetProgFileExtSettings("xjs");
    ASettings.TabCodePage = true;
    ASettings.TabSaveSettings = true;
    const int32_t page = ASettings.AddPage(1, "page");
    ASettings.AddLabel(page, 2, true, false, 0, 0);
    ASettings.AddLabel(page, 3, false, false, 0, 0);
    ASettings.AddCheckBox(page, 4, false, "check", true, false, 0);
    ASettings.AddCheckBox(page, 5, true, "radio", false, false, 0);
    const int32_t edit = ASettings.AddEdit(page, "edit", "12", false, 0, 0);
    // Adds one captioned field for each of twelve kinds, all with the same second argument.
    for (int32_t kind : {5, 6, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})
        ASettings.AddCaptionedField(page, kind, 6, "field" + std::to_string(kind), "", false, 0, 0);
    ASettings.AddPlainComboBox(page, "plain", {"a", "b"}, "a", false, 0, 0);
    ASettings.AddComboBox(page, 7, false, "top", {"1", "2"}, "1", false, 0, 0);
    ASettings.AddComboBox(page, 7, true, "right", {"1", "2"}, "2", false, 0, 0);
    ASettings.AddMemoButton(page, 8, 9, "memo", "text", false, 0);
    ASettings.AddButton(page, 10, "button", false, 0);
    // The radio group goes on a second page created inside the call, and its id and the edit's id
    // are the ones the reset button names.
    const int32_t group = ASettings.AddRadioGroup(ASettings.AddPage(11, "other"), "group", 1);
    ASettings.AddRadioButton(1, group, 1, "one", 12, false, 0, 0);
    ASettings.AddRadioButton(1, group, 0, "zero", 13, false, 0, 0);
    ASettings.AddResetButton(1, 14, {edit, group}, false, 0);
    ASettings.AddFileListColumnsButton(1, 15, nullptr, false, 0);
    ASettings.AddCharCheckBox(1, 16, "-", edit, false, 0);
    ASettings.AddSaveSettingsCheckBox(17, "saved", false);
}

// Returns the file's bytes unchanged; a file that cannot be opened reads as empty.
std::string ReadAll(const std::string& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckReaders(const TSettingsObj& ASettings)
{
    // Walks ids from -1 up to ItemCount inclusive, so one id below and one above the declared
    // range are read as well; the values are discarded, and only a crash or an abort counts.
    for (int32_t id = -1; id <= ASettings.ItemCount(); ++id) {
        ASettings.GetSettingInt(id, 0);
        ASettings.GetSettingBool(id, false);
        ASettings.GetSettingString(id, "");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string folder = WorkFolder();
    const std::string input = folder + "input.xjs";
    const std::string first = folder + "first.xjs";
    const std::string second = folder + "second.xjs";
    {
        // The stream closes at the end of this block, so the bytes are on disk before LoadSettings
        // opens the file.
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ASize));
    }
    try {
        TSettingsObj loaded;
        Declare(loaded);
        // The load's result is ignored because arbitrary input may be refused, and the registry
        // must still save whatever it then holds.
        loaded.LoadSettings(input, false);
        CheckReaders(loaded);
        if (!loaded.SaveSettings(2, first, false))
            Fail("first save failed");

        TSettingsObj again;
        Declare(again);
        // A file this program has just written must load.
        if (!again.LoadSettings(first, false))
            Fail("saved file does not load");
        CheckReaders(again);
        if (!again.SaveSettings(2, second, false))
            Fail("second save failed");
        // The input itself is not compared, since any bytes are accepted; only the first save and
        // the save after reloading it must agree byte for byte.
        if (ReadAll(first) != ReadAll(second))
            Fail("load and save changed the file");
    } catch (...) {
        Fail("exception escaped");
    }
    return 0;
}
