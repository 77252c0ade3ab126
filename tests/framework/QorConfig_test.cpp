/*
 * Tests the config helpers against the per-test folders that SettingsFolders provides. The cases
 * cover where settings folders sit under the config home, and how text files are saved, loaded and
 * searched for key=value lines in the per-user and program folders. They also cover how INI
 * documents are saved and loaded from either place, and how deleting a settings folder treats
 * symbolic links and names it must refuse. Each test writes its own files, so the results depend
 * only on the fixture's empty folders.
 */
#include "QorConfig.h"

#include "QorSettingsObject.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace settingstest;

namespace {

class Config : public SettingsFolders { };

TEST_F(Config, SettingsFolderUnderConfigHome)
{
    std::string folder;
    // An empty program name yields the maker's folder itself, with a trailing slash.
    GetSettingsFolder("Tinkola", folder);
    EXPECT_EQ(folder, UserFolder());
    GetSettingsFolder("", folder);
    EXPECT_EQ(folder, FConfig.str() + "/Vendaro Media/");
    EXPECT_EQ(GetConfigProgramFolder(), ProgramFolder());
}

TEST_F(Config, TextFiles)
{
    // The program-folder save refuses empty text, while the per-user save below accepts it; empty
    // file or program names are refused, and no folder is created along the way.
    EXPECT_FALSE(SaveConfigTextFileToProgramFolder("lang.cfg", ""));
    EXPECT_FALSE(fs::exists(ProgramFolder() + "lang.cfg"));
    EXPECT_FALSE(SaveConfigTextFileToProgramFolder("", "lang=de"));
    EXPECT_FALSE(SaveConfigTextFile("", "lang.cfg", "lang=de"));
    EXPECT_FALSE(SaveConfigTextFile("Tinkola", "", "lang=de"));
    EXPECT_FALSE(fs::exists(UserFolder()));

    EXPECT_TRUE(SaveConfigTextFile("Tinkola", "empty.cfg", ""));
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "empty.cfg"), "");
    // Written as ASCII: every byte above 127 becomes "?".
    EXPECT_TRUE(SaveConfigTextFile("Tinkola", "lang.cfg", "lang=d\xC3\xA9"));
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder() + "lang.cfg"), "lang=d??");
    EXPECT_TRUE(SaveConfigTextFileToProgramFolder("lang.cfg", "lang=fr"));

    // The text is preset so the test can see that each load overwrites it.
    std::string text = "stale";
    LoadConfigTextFile("Tinkola", "lang.cfg", text);
    EXPECT_EQ(text, "lang=d??");
    LoadConfigTextFileFromProgramFolder("lang.cfg", text);
    EXPECT_EQ(text, "lang=fr");
    for (const auto& [prog, file] :
         {std::pair{"", "lang.cfg"}, std::pair{"Tinkola", ""}, std::pair{"Tinkola", "gone"}}) {
        // A load with an empty name or a missing file clears the text instead of leaving the old
        // value.
        text = "stale";
        LoadConfigTextFile(prog, file, text);
        EXPECT_EQ(text, "") << prog << "/" << file;
    }
}

TEST_F(Config, ReadConfigValue)
{
    // Each case is read through both the per-user and program-folder readers. The key matches a
    // whole name, case-sensitively. The value is everything after the first '=', spaces kept, and
    // the first matching line wins. CRLF endings are stripped, and an empty file or an empty key
    // yields an empty value.
    const struct {
        std::string content, key, expected;
    } cases[] = {
        {"language=de\r\nlang=fr", "lang", "fr"},
        {"Lang=fr", "lang", ""},
        {"lang=a=b\r\n", "lang", "a=b"},
        {"lang= fr ", "lang", " fr "},
        {"lang=de\nlang=fr\n", "lang", "de"},
        {"", "lang", ""},
        {"lang=fr", "", ""},
    };
    for (const auto& c : cases) {
        // The program-folder copy is written directly, because SaveConfigTextFileToProgramFolder
        // refuses empty text.
        tktest::WriteFileBytes(ProgramFolder() + "lang.cfg", c.content);
        ASSERT_TRUE(SaveConfigTextFile("Tinkola", "lang.cfg", c.content) || c.content.empty());
        std::string value = "stale";
        ReadConfigValue("Tinkola", "lang.cfg", c.key, value);
        EXPECT_EQ(value, c.expected) << c.content;
        value = "stale";
        ReadConfigValueFromProgramFolder("lang.cfg", c.key, value);
        EXPECT_EQ(value, c.expected) << c.content;
    }
    std::string value = "stale";
    ReadConfigValue("", "lang.cfg", "lang", value);
    EXPECT_EQ(value, "");
}

TEST_F(Config, ReadConfigValueFromEither)
{
    std::string value;
    ASSERT_TRUE(SaveConfigTextFile("Tinkola", "lang.cfg", "lang=de"));
    // The bool asks for the program folder first; a program-folder file that lacks the file or the
    // key falls back to the per-user value.
    ReadConfigValueFromEither("Tinkola", "lang.cfg", "lang", true, value);
    EXPECT_EQ(value, "de"); // the program folder has no file
    ASSERT_TRUE(SaveConfigTextFileToProgramFolder("lang.cfg", "other=1"));
    ReadConfigValueFromEither("Tinkola", "lang.cfg", "lang", true, value);
    EXPECT_EQ(value, "de"); // nor the key
    ASSERT_TRUE(SaveConfigTextFileToProgramFolder("lang.cfg", "lang=fr"));
    ReadConfigValueFromEither("Tinkola", "lang.cfg", "lang", true, value);
    EXPECT_EQ(value, "fr");
    ReadConfigValueFromEither("Tinkola", "lang.cfg", "lang", false, value);
    EXPECT_EQ(value, "de");
}

TEST_F(Config, Documents)
{
    TConfigSaver document;
    document.WriteString("s", "k", "user");
    EXPECT_TRUE(SaveINIToSettingsFolder(document, "d.cfg", "Tinkola"));
    document.WriteString("s", "k", "program");
    EXPECT_TRUE(SaveINIToProgramFolder(document, "d.cfg"));
    // A folder in the way: the writer's own result, and the folder stays.
    fs::create_directories(ProgramFolder() + "dir.cfg");
    EXPECT_FALSE(SaveINIToProgramFolder(document, "dir.cfg"));
    EXPECT_TRUE(fs::is_directory(ProgramFolder() + "dir.cfg"));

    // The two files hold different values, so the order flag decides which one is read.
    for (const bool programFirst : {true, false}) {
        TConfigSaver loaded;
        ASSERT_TRUE(LoadINIFromEither(loaded, "d.cfg", "Tinkola", programFirst));
        EXPECT_EQ(loaded.ReadString("s", "k", ""), programFirst ? "program" : "user");
    }
    fs::remove(ProgramFolder() + "d.cfg");
    TConfigSaver loaded;
    ASSERT_TRUE(LoadINIFromEither(loaded, "d.cfg", "Tinkola", true));
    EXPECT_EQ(loaded.ReadString("s", "k", ""), "user");
    EXPECT_FALSE(LoadINIFromSettingsFolder(loaded, "gone.cfg", "Tinkola"));
    // A folder named like the file is not loaded as a document.
    EXPECT_FALSE(LoadINIFromProgramFolder(loaded, "dir.cfg"));
}

TEST_F(Config, DeleteSettingsFolder)
{
    // Deleting a folder that was never created counts as success.
    EXPECT_TRUE(DeleteSettingsFolder("Tinkola")); // nothing saved yet

    // Links inside lead outside; only the links go.
    tktest::TempDir outside;
    tktest::WriteFileBytes(outside.file("keep.txt"), "keep");
    fs::create_directories(UserFolder() + "sub/deeper");
    tktest::WriteFileBytes(UserFolder() + "start.xjs", "x");
    tktest::WriteFileBytes(UserFolder() + "sub/deeper/f", "x");
    fs::create_directory_symlink(outside.path(), UserFolder() + "linked");
    fs::create_directory_symlink(outside.path(), UserFolder() + "sub/linked");
    fs::create_symlink(outside.file("keep.txt"), UserFolder() + "file-link");
    EXPECT_TRUE(DeleteSettingsFolder("Tinkola"));
    // symlink_status does not follow links, so a surviving link, even a dangling one, would still
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(UserFolder())));
    EXPECT_EQ(tktest::ReadFileBytes(outside.file("keep.txt")), "keep");

    // The settings folder itself a link: the link goes, its target stays.
    fs::create_directories(FConfig.str() + "/Vendaro Media");
    fs::create_directory_symlink(outside.path(), FConfig.str() + "/Vendaro Media/Tinkola");
    EXPECT_TRUE(DeleteSettingsFolder("Tinkola"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(FConfig.str() + "/Vendaro Media/Tinkola")));
    EXPECT_EQ(tktest::ReadFileBytes(outside.file("keep.txt")), "keep");

    // Names that would reach the maker's folder or beyond are refused.
    fs::create_directories(UserFolder("Other"));
    tktest::WriteFileBytes(UserFolder("Other") + "start.xjs", "other");
    fs::create_directories(FConfig.str() + "/a/b");
    // std::string("Other\0x", 7) keeps the embedded NUL, so a name that a C call would cut short
    // to Other is refused instead of deleting Other's folder.
    for (const std::string& name : {std::string(), std::string("  "), std::string("."), std::string(".."),
                                    std::string("a/b"), std::string("../a"), std::string("Other\0x", 7)}) {
        EXPECT_FALSE(DeleteSettingsFolder(name)) << name;
    }
    EXPECT_EQ(tktest::ReadFileBytes(UserFolder("Other") + "start.xjs"), "other");
    EXPECT_TRUE(fs::is_directory(FConfig.str() + "/a/b"));
}

// A file where the maker's folder would be: no settings folder exists, so
// there is nothing to delete, and the file stays.
TEST_F(Config, DeleteWithFileInPlaceOfMakerFolder)
{
    tktest::WriteFileBytes(FConfig.str() + "/Vendaro Media", "not a folder");
    EXPECT_TRUE(DeleteSettingsFolder("Tinkola"));
    EXPECT_EQ(tktest::ReadFileBytes(FConfig.str() + "/Vendaro Media"), "not a folder");
}

// Without a known per-user folder nothing is read from or written to a path
// built on the empty text. Only root can drop to a user the system does not
// know, whose home the platform cannot tell.
TEST_F(Config, UnknownPerUserFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run as a user without a home";
    // The checks run in a forked child because setuid cannot be undone; the child sums its
    // failures into its exit status, so the parent asserts one clean exit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("HOME");
        unsetenv("XDG_CONFIG_HOME");
        const gid_t nobody = 2147480001;
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        int failures = 0;
        std::string text;
        GetSettingsFolder("Tinkola", text);
        failures += !text.empty();
        failures += SaveConfigTextFile("Tinkola", "lang.cfg", "lang=de");
        failures += DeleteSettingsFolder("Tinkola");
        LoadConfigTextFile("Tinkola", "lang.cfg", text);
        failures += !text.empty();
        TConfigSaver document;
        document.WriteString("s", "k", "v");
        failures += SaveINIToSettingsFolder(document, "start.xjs", "Tinkola");
        TSettingsObj settings;
        settings.ProgName = "Tinkola";
        failures += settings.SaveSettings(1, "start.cfg", false);
        settings.GetSettingsFilePath("colors.txt", text);
        failures += !text.empty();
        TStrArray files;
        settings.FindSettingsFiles("colors.txt", false, files);
        // With no per-user folder, only the program folder's path is found.
        failures += files != TStrArray{ProgramFolder() + "colors.txt"};
        failures += !settings.GetProfileNames(false, true).empty();
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The maker's folder must not appear at the filesystem root.
    EXPECT_FALSE(fs::exists("/Vendaro Media"));
}

} // namespace
