#include "QorSystemAutostart.h"

#include "QorBasic.h"
#include "TestSupport.h"
#include "XdgDesktopEntry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = "/opt/Tinkola/tinkola";

// The helper as the program starts it, run straight as root here; APrefix
// goes before it (e.g. "env -u XDG_CONFIG_DIRS", the environment pkexec leaves).
int RunHelper(const std::vector<std::string>& AArguments, const std::string& APrefix = "")
{
    std::string command = APrefix + " " + tktest::ShellQuote(TK_AUTOSTART_HELPER);
    for (const std::string& argument : AArguments)
        command += " " + tktest::ShellQuote(argument);
    int code = -1;
    tktest::RunCommand(command + " 2>/dev/null", &code);
    return code;
}

std::vector<std::string> FolderNames(const fs::path& AFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(AFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TSystemAutostartChange Removal(const std::string& AFile)
{
    TSystemAutostartChange change;
    change.Remove = true;
    change.FileName = AFile;
    return change;
}

class SystemAutostart : public testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        ASSERT_EQ(SystemAutostartFolder(), Folder().string());
    }
    static fs::path Folder() { return tktest::TestRoot() / "etc/xdg/autostart"; }
    static std::string Entry(const std::string& AFile)
    {
        return tktest::ReadFileBytes((Folder() / (AFile + ".desktop")).string());
    }
};

TEST_F(SystemAutostart, HelperWritesAndRemovesEntries)
{
    const std::string folder = Folder().string();
    ASSERT_EQ(RunHelper({folder, "write", "Tinkola-run", "Tinkola", kProgram, "-tray", "write", "Tinkola", "Tinkola",
                         kProgram, ""}),
              kSystemAutostartDone);
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"Tinkola-run.desktop", "Tinkola.desktop"}));
    EXPECT_EQ(Entry("Tinkola-run"), AutostartLauncherText("Tinkola", kProgram, "-tray"));
    EXPECT_EQ(Entry("Tinkola-run"), "[Desktop Entry]\nType=Application\nName=Tinkola\nExec=\"/opt/Tinkola/tinkola\" "
                                    "-tray\nPath=/opt/Tinkola\n");
    struct stat info;
    ASSERT_EQ(stat((Folder() / "Tinkola.desktop").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    int code = -1;
    const std::string output =
        tktest::RunCommand("desktop-file-validate " + tktest::ShellQuote((Folder() / "Tinkola.desktop").string()) +
                               " 2>&1",
                           &code);
    EXPECT_EQ(code, 0) << output;

    // A rewrite replaces the entry; removing a missing entry succeeds.
    ASSERT_EQ(RunHelper({folder, "write", "Tinkola", "Tinkola", kProgram, "-tray"}), kSystemAutostartDone);
    EXPECT_EQ(Entry("Tinkola"), AutostartLauncherText("Tinkola", kProgram, "-tray"));
    ASSERT_EQ(RunHelper({folder, "remove", "Tinkola-run", "remove", "Tinkola", "remove", "Never"}),
              kSystemAutostartDone);
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

TEST_F(SystemAutostart, ValuesCannotAddLinesToTheEntry)
{
    const std::string name = "Evil\nExec=/bin/sh -c id\n[Other]";
    const std::string program = "/opt/x\nHidden=true";
    ASSERT_EQ(RunHelper({Folder().string(), "write", "Evil", name, program, "-a\n-b"}), kSystemAutostartDone);
    const std::string text = Entry("Evil");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
    std::string value;
    ASSERT_TRUE(ReadKeyFileValue(text, "Desktop Entry", "Name", value));
    EXPECT_EQ(value, name);
    EXPECT_FALSE(ReadKeyFileValue(text, "Desktop Entry", "Hidden", value));
    EXPECT_EQ(text.find("\n[Other]"), std::string::npos);
}

TEST_F(SystemAutostart, HelperRefusesNamesAndFoldersOutsideTheRuleAndTouchesNothing)
{
    const std::string folder = Folder().string();
    const fs::path elsewhere = tktest::TestRoot() / "elsewhere/autostart";
    fs::create_directories(elsewhere);
    fs::create_directories(tktest::TestRoot() / "etc/other");
    fs::create_symlink(Folder(), tktest::TestRoot() / "etc/link");
    tktest::WriteFileBytes((Folder() / "Keep.desktop").string(), "kept");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const std::string up = (tktest::TestRoot() / "etc/xdg/../xdg/autostart").string();
    const Case cases[] = {
        {"parent in the name", {folder, "write", "../x", "X", kProgram, ""}},
        {"folder in the name", {folder, "write", "a/b", "X", kProgram, ""}},
        {"dot dot", {folder, "remove", ".."}},
        {"removing upwards", {folder, "remove", "../xdg/autostart/Keep"}},
        {"empty name", {folder, "remove", ""}},
        {"empty program", {folder, "write", "X", "X", "", ""}},
        {"checked before the first change", {folder, "remove", "Keep", "write", "a/b", "X", kProgram, ""}},
        {"not the first config folder", {elsewhere.string(), "write", "X", "X", kProgram, ""}},
        {"the first config folder reached upwards", {up, "write", "X", "X", kProgram, ""}},
        {"unknown change", {folder, "rename", "Keep", "X"}},
        {"incomplete write", {folder, "write", "X", "X", kProgram}},
        {"no change", {folder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunHelper(c.arguments), kSystemAutostartRefused);
        EXPECT_EQ(FolderNames(Folder()), std::vector<std::string>{"Keep.desktop"});
        EXPECT_TRUE(FolderNames(elsewhere).empty());
    }
}

// Under pkexec the helper sees no XDG_CONFIG_DIRS: then any absolute folder
// named autostart that only root may write is the target.
TEST_F(SystemAutostart, WithoutTheConfigListTheFolderShapeAndOwnerDecide)
{
    const fs::path root = tktest::TestRoot() / "shape";
    for (const char* sub : {"a/autostart", "open/autostart", "b/notautostart", "real/autostart"})
        fs::create_directories(root / sub);
    fs::permissions(root / "open/autostart", fs::perms::group_write, fs::perm_options::add);
    fs::create_directories(root / "link");
    fs::create_symlink(root / "real/autostart", root / "link/autostart");
    struct Case {
        std::string folder;
        int expected;
    };
    const Case cases[] = {
        {(root / "a/autostart").string(), kSystemAutostartDone},
        {(root / "a/autostart").string() + "/", kSystemAutostartRefused},
        {(root / "b/notautostart").string(), kSystemAutostartRefused},
        {(root / "a/../a/autostart").string(), kSystemAutostartRefused},
        {(root / "a/./autostart").string(), kSystemAutostartRefused},
        {(root / "a//autostart").string(), kSystemAutostartRefused},
        {"relative/autostart", kSystemAutostartRefused},
        {(root / "missing/autostart").string(), kSystemAutostartRefused},
        {(root / "open/autostart").string(), kSystemAutostartRefused},
        {(root / "link/autostart").string(), kSystemAutostartRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(RunHelper({c.folder, "write", "X", "X", kProgram, ""}, "env -u XDG_CONFIG_DIRS"), c.expected);
    }
    EXPECT_TRUE(fs::exists(root / "a/autostart/X.desktop"));
    EXPECT_TRUE(FolderNames(root / "real/autostart").empty());
    EXPECT_TRUE(FolderNames(root / "open/autostart").empty());
}

TEST_F(SystemAutostart, NulInANameOrValueIsRefusedBeforeAnyChange)
{
    using namespace std::string_literals;
    tktest::WriteFileBytes((Folder() / "Keep.desktop").string(), "kept");
    const TSystemAutostartChanges cases[] = {
        {Removal("Keep"), {false, "a\0b"s, "X", kProgram, ""}},
        {{false, "X", "X\0Y"s, kProgram, ""}},
        {{false, "X", "X", kProgram + "\0/x"s, ""}},
        {{false, "X", "X", kProgram, "-a\0-b"s}},
    };
    for (const TSystemAutostartChanges& changes : cases) {
        EXPECT_FALSE(ApplySystemAutostartChanges(Folder().string(), changes));
        EXPECT_EQ(FolderNames(Folder()), std::vector<std::string>{"Keep.desktop"});
    }
    EXPECT_FALSE(IsPlainFileName("a\0b"s));
    EXPECT_TRUE(ApplySystemAutostartChanges(Folder().string(), {Removal("Keep")}));
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

} // namespace
