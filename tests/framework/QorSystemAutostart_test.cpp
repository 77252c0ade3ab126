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

// The program the helper writes: the one in its own folder.
std::string HelperProgram() { return (fs::canonical(TK_AUTOSTART_HELPER).parent_path() / "tinkola").string(); }

// The helper as the program starts it, run straight as root here; APrefix
// goes before it (e.g. "env XDG_CONFIG_DIRS=...").
int RunHelper(const std::vector<std::string>& AArguments, const std::string& APrefix = "")
{
    std::string command = APrefix + " " + tktest::ShellQuote(TK_AUTOSTART_HELPER);
    for (const std::string& argument : AArguments)
        command += " " + tktest::ShellQuote(argument);
    int code = -1;
    tktest::RunCommand(command + " 2>/dev/null", &code);
    return code;
}

std::string WithConfigDirs(const std::string& AFolders)
{
    return "env XDG_CONFIG_DIRS=" + tktest::ShellQuote(AFolders);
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

TEST_F(SystemAutostart, HelperWritesAndRemovesItsOwnEntriesWithItsOwnProgram)
{
    const std::string program = HelperProgram();
    ASSERT_EQ(RunHelper({"write", "Tinkola-run", "-tray", "write", "Tinkola", "", "write", "TinkolaTray", "-tray"}),
              kSystemAutostartDone);
    EXPECT_EQ(FolderNames(Folder()),
              (std::vector<std::string>{"Tinkola-run.desktop", "Tinkola.desktop", "TinkolaTray.desktop"}));
    EXPECT_EQ(Entry("Tinkola-run"), AutostartLauncherText("Tinkola", program, "-tray"));
    EXPECT_EQ(Entry("Tinkola"), "[Desktop Entry]\nType=Application\nName=Tinkola\nExec=\"" + program +
                                    "\"\nPath=" + FolderOfPath(program) + "\n");
    EXPECT_EQ(Entry("TinkolaTray"), AutostartLauncherText("TinkolaTray", program, "-tray"));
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
    ASSERT_EQ(RunHelper({"write", "Tinkola-run", ""}), kSystemAutostartDone);
    EXPECT_EQ(Entry("Tinkola-run"), AutostartLauncherText("Tinkola", program, ""));
    ASSERT_EQ(RunHelper({"remove", "Tinkola-run", "remove", "Tinkola", "remove", "TinkolaTray", "remove", "Tinkola"}),
              kSystemAutostartDone);
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

// Another package's entry, a name that is not the program's, a caller's
// folder or a caller's command: refused before anything is touched.
TEST_F(SystemAutostart, HelperRefusesWhatIsNotItsOwnAndTouchesNothing)
{
    const fs::path elsewhere = tktest::TestRoot() / "elsewhere/autostart";
    fs::create_directories(elsewhere);
    tktest::WriteFileBytes((Folder() / "Other.desktop").string(), "another package's");
    tktest::WriteFileBytes((Folder() / "Tinkola.desktop").string(), "kept");
    const std::vector<std::string> before = FolderNames(Folder());
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"a foreign entry written", {"write", "Other", ""}},
        {"a foreign entry removed", {"remove", "Other"}},
        {"a name with a line break", {"write", "Tinkola\nExec=/bin/sh", ""}},
        {"a removal with a line break", {"remove", "Tinkola\n"}},
        {"a name with a control character", {"write", "Tinkola\x1b[2J", ""}},
        {"parent in the name", {"remove", "../xdg/autostart/Tinkola"}},
        {"folder in the name", {"write", "a/b", ""}},
        {"dot dot", {"remove", ".."}},
        {"empty name", {"remove", ""}},
        {"other arguments", {"write", "Tinkola", "-c id"}},
        {"a caller's program and arguments", {"write", "Tinkola", "Tinkola", "/bin/sh", "-c id"}},
        {"a caller's folder", {elsewhere.string(), "write", "Tinkola", ""}},
        {"the system folder named by the caller", {Folder().string(), "remove", "Tinkola"}},
        {"checked before the first change", {"remove", "Tinkola", "write", "Other", ""}},
        {"unknown change", {"rename", "Tinkola", "X"}},
        {"incomplete write", {"write", "Tinkola"}},
        {"no change", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunHelper(c.arguments), kSystemAutostartRefused);
        EXPECT_EQ(FolderNames(Folder()), before);
        EXPECT_EQ(Entry("Tinkola"), "kept");
        EXPECT_TRUE(FolderNames(elsewhere).empty());
    }
}

// Started under a file-size limit, the helper's write fails: it says so and
// leaves neither the entry nor its temporary file behind.
TEST_F(SystemAutostart, HelperUnderAFileSizeLimitFailsAndLeavesNothing)
{
    tktest::WriteFileBytes((Folder() / "Tinkola.desktop").string(), "kept");
    EXPECT_EQ(RunHelper({"write", "Tinkola", "", "write", "TinkolaTray", "-tray"}, "ulimit -f 0;"),
              kSystemAutostartFailed);
    EXPECT_EQ(FolderNames(Folder()), std::vector<std::string>{"Tinkola.desktop"});
    EXPECT_EQ(Entry("Tinkola"), "kept");
}

// The folder is opened from "/" without following a link anywhere on the way,
// and must be root's and writable by root alone.
TEST_F(SystemAutostart, HelperReachesItsFolderWithoutLinks)
{
    const fs::path root = tktest::TestRoot() / "reach";
    fs::remove_all(root);
    for (const char* sub : {"real/xdg/autostart", "open/xdg/autostart", "linkedfolder", "parent"})
        fs::create_directories(root / sub);
    fs::permissions(root / "open/xdg/autostart", fs::perms::group_write, fs::perm_options::add);
    fs::create_symlink(root / "real", root / "parent/link");
    fs::create_symlink(root / "real/xdg/autostart", root / "linkedfolder/autostart");
    struct Case {
        const char* what;
        std::string configDirs;
        int expected;
    };
    const Case cases[] = {
        {"a link in a parent", (root / "parent/link/xdg").string(), kSystemAutostartRefused},
        {"a link as the folder", (root / "linkedfolder").string(), kSystemAutostartRefused},
        {"through /proc/self/root", "/proc/self/root" + (root / "real/xdg").string(), kSystemAutostartRefused},
        {"through /proc/<pid>/root", "/proc/1/root" + (root / "real/xdg").string(), kSystemAutostartRefused},
        {"a folder others may write", (root / "open/xdg").string(), kSystemAutostartRefused},
        {"a missing folder", (root / "missing/xdg").string(), kSystemAutostartRefused},
        {"upwards", (root / "open/../real/xdg").string(), kSystemAutostartRefused},
        {"the folder itself", (root / "real/xdg").string(), kSystemAutostartDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunHelper({"write", "Tinkola", ""}, WithConfigDirs(c.configDirs)), c.expected);
        const bool written = c.expected == kSystemAutostartDone;
        EXPECT_EQ(FolderNames(root / "real/xdg/autostart"),
                  written ? std::vector<std::string>{"Tinkola.desktop"} : std::vector<std::string>{});
        EXPECT_TRUE(FolderNames(root / "open/xdg/autostart").empty());
    }
    EXPECT_EQ(RunHelper({"remove", "Tinkola"}, WithConfigDirs((root / "real/xdg").string())), kSystemAutostartDone);
    EXPECT_TRUE(FolderNames(root / "real/xdg/autostart").empty());
}

// pkexec sets PKEXEC_UID and its caller cannot remove it: then the helper
// reads nothing of the environment and writes the system's own folder.
TEST_F(SystemAutostart, UnderPkexecTheEnvironmentChoosesNoFolder)
{
    EXPECT_EQ(HelperSystemAutostartFolder(), Folder().string());
    setenv("PKEXEC_UID", "1000", 1);
    EXPECT_EQ(HelperSystemAutostartFolder(), kDefaultSystemAutostartFolder);
    unsetenv("PKEXEC_UID");

    // The helper itself, with a private /etc/xdg of its own so the machine's
    // folder stays untouched (needs mount namespaces, which a container may lack).
    int code = -1;
    const std::string probe = tktest::RunCommand("unshare -m true 2>&1", &code);
    if (code != 0)
        GTEST_SKIP() << "no mount namespaces here: " << probe;
    const std::string script =
        "mount -t tmpfs -o mode=755 tinkola-test /etc/xdg && mkdir -m 755 /etc/xdg/autostart && "
        "env PKEXEC_UID=1000 XDG_CONFIG_DIRS=" +
        tktest::ShellQuote((tktest::TestRoot() / "etc/xdg").string()) + " " + tktest::ShellQuote(TK_AUTOSTART_HELPER) +
        " write Tinkola '' && cat /etc/xdg/autostart/Tinkola.desktop";
    const std::string output = tktest::RunCommand("unshare -m sh -c " + tktest::ShellQuote(script), &code);
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output, AutostartLauncherText("Tinkola", HelperProgram(), ""));
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

TEST_F(SystemAutostart, ValuesCannotAddLinesToTheEntry)
{
    const std::string program = "/opt/x\nHidden=true";
    ASSERT_TRUE(ApplySystemAutostartChanges({{false, "Evil", "Evil", program, "-a\n-b"}}));
    const std::string text = Entry("Evil");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
    std::string value;
    ASSERT_TRUE(ReadKeyFileValue(text, "Desktop Entry", "Exec", value));
    EXPECT_NE(value.find("Hidden=true"), std::string::npos);
    EXPECT_FALSE(ReadKeyFileValue(text, "Desktop Entry", "Hidden", value));
}

TEST_F(SystemAutostart, NulOrControlCharactersInANameAreRefusedBeforeAnyChange)
{
    using namespace std::string_literals;
    const std::string program = "/opt/Tinkola/tinkola";
    tktest::WriteFileBytes((Folder() / "Keep.desktop").string(), "kept");
    const TSystemAutostartChanges cases[] = {
        {Removal("Keep"), {false, "a\0b"s, "X", program, ""}},
        {Removal("Keep"), Removal("Keep\n")},
        {{false, "X\tY", "X", program, ""}},
        {{false, "X", "X\nExec=/bin/sh", program, ""}},
        {{false, "X", "X\0Y"s, program, ""}},
        {{false, "X", "X", program + "\0/x"s, ""}},
        {{false, "X", "X", program, "-a\0-b"s}},
    };
    for (const TSystemAutostartChanges& changes : cases) {
        EXPECT_FALSE(ApplySystemAutostartChanges(changes));
        EXPECT_EQ(FolderNames(Folder()), std::vector<std::string>{"Keep.desktop"});
    }
    EXPECT_TRUE(ApplySystemAutostartChanges({Removal("Keep")}));
    EXPECT_TRUE(FolderNames(Folder()).empty());
}

// What the program asks of the helper is what the helper would make.
TEST(SystemAutostartHelperChange, OnlyTheProgramsOwnEntriesAndCommandLine)
{
    const std::string helper = "/opt/Tinkola/tinkola-autostart";
    const std::string program = "/opt/Tinkola/tinkola";
    struct Case {
        const char* what;
        TSystemAutostartChange change;
        bool helperMakesIt;
    } cases[] = {
        {"run entry", {false, "Tinkola-run", "Tinkola", program, ""}, true},
        {"run entry for the tray", {false, "Tinkola-run", "Tinkola", program, "-tray"}, true},
        {"startup entry", {false, "Tinkola", "Tinkola", program, ""}, true},
        {"tray entry", {false, "TinkolaTray", "TinkolaTray", program, "-tray"}, true},
        {"removal", {true, "TinkolaTray", "", "", ""}, true},
        {"foreign removal", {true, "Other", "", "", ""}, false},
        {"another program", {false, "Tinkola", "Tinkola", "/home/u/tinkola", ""}, false},
        {"other arguments", {false, "Tinkola", "Tinkola", program, "-x"}, false},
        {"another name", {false, "Tinkola", "Other", program, ""}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSystemAutostartHelperChange(c.change, helper), c.helperMakesIt) << c.what;
    EXPECT_EQ(SystemAutostartHelperArguments({{true, "Tinkola", "", "", ""}, {false, "TinkolaTray", "TinkolaTray",
                                                                               program, "-tray"}}),
              (std::vector<std::string>{"remove", "Tinkola", "write", "TinkolaTray", "-tray"}));
}

// The installed helper's polkit action names the helper where it is
// installed, beside the program it writes entries for.
TEST(SystemAutostartPolicy, PinsTheInstalledHelper)
{
    int code = -1;
    const std::string policy = tktest::ShellQuote(TK_AUTOSTART_POLICY);
    std::string output = tktest::RunCommand("xmllint --noout " + policy + " 2>&1", &code);
    ASSERT_EQ(code, 0) << output;
    output = tktest::RunCommand(
        "xmllint --xpath 'string(//action[@id=\"example.vendaromedia.tinkola.autostart\"]"
        "/annotate[@key=\"org.freedesktop.policykit.exec.path\"])' " + policy,
        &code);
    output = Trim(output);
    EXPECT_EQ(output, TK_AUTOSTART_HELPER_INSTALLED);
    EXPECT_EQ(FolderOfPath(SystemAutostartHelperProgram(output)), FolderOfPath(TK_AUTOSTART_HELPER_INSTALLED));
    output = tktest::RunCommand("xmllint --xpath 'string(//defaults/allow_active)' " + policy, &code);
    EXPECT_EQ(Trim(output), "auth_admin");
}

} // namespace
