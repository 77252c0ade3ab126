/*
 * Builds real trees under temporary folders and checks what the folder functions report for them:
 * statistics, sub-folder listings, special folders and XDG folder lists. The statistics tests
 * compare every output of GetFolderStatistics against hand-counted values, including hidden
 * entries, links, pipes and sizes beyond 32 bits. The special-folder tests point HOME and the XDG
 * variables into the temporary tree. EnvGuard objects restore those variables when each test ends,
 * so later tests see the environment as it was.
 */
#include "QorFileAndDirFuncs.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Every field starts at -1, so an output that GetFolderStatistics never writes shows up as -1
// instead of passing as zero.
struct Stats {
    bool ok = false;
    int64_t filesTotal = -1, filesDirect = -1, foldersTotal = -1, foldersDirect = -1, size = -1;
    int32_t depth = -1;
};

// Packs the bool result and all out-parameters of GetFolderStatistics into one value, so a case
// can be compared field by field.
Stats StatsOf(const std::string& AFolder, bool AIncludeHidden)
{
    Stats s;
    s.ok = GetFolderStatistics(AFolder, s.filesTotal, s.filesDirect, s.foldersTotal, s.foldersDirect, s.size, s.depth,
                               AIncludeHidden);
    return s;
}

// Creates the parent folders first, then writes ASize 'x' bytes, so the file's size is exactly
// ASize; the default makes an empty file.
void Touch(const fs::path& APath, size_t ASize = 0)
{
    fs::create_directories(APath.parent_path());
    tktest::WriteFileBytes(APath.string(), std::string(ASize, 'x'));
}

class FolderFuncs : public testing::Test {
protected:
    tktest::TempDir dir;
    // root is declared after dir and so is initialised after it, which lets it read the folder dir
    // has already created.
    fs::path root = dir.path();
};

TEST_F(FolderFuncs, StatisticsCountDirectAndNestedEntries)
{
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        bool hidden;
        Stats want;
    };
    // Fields of want are ok, filesTotal, filesDirect, foldersTotal, foldersDirect, size, depth. In
    // "nested" there are 3 files, only top.bin direct; 4 folders a, a/b, a/b/c, d, with a and d
    // direct; size 10+3+2=15; depth 3 from a/b/c. With hidden entries counted there are 3 files, 2
    // direct; one folder .cache; size 7+9+1=17.
    const Case cases[] = {
        {"empty", [](const fs::path&) {}, false, {true, 0, 0, 0, 0, 0, 0}},
        {"one sub with one file",
         [](const fs::path& r) { Touch(r / "sub/a.txt", 5); },
         false,
         {true, 1, 0, 1, 1, 5, 1}},
        {"nested",
         [](const fs::path& r) {
             Touch(r / "top.bin", 10);
             Touch(r / "a/b/c/deep.txt", 3);
             Touch(r / "a/side.txt", 2);
             fs::create_directories(r / "d");
         },
         false,
         {true, 3, 1, 4, 2, 15, 3}},
        {"hidden left out",
         [](const fs::path& r) {
             Touch(r / ".hidden", 7);
             Touch(r / ".cache/x", 9);
             Touch(r / "seen", 1);
         },
         false,
         {true, 1, 1, 0, 0, 1, 0}},
        {"hidden counted",
         [](const fs::path& r) {
             Touch(r / ".hidden", 7);
             Touch(r / ".cache/x", 9);
             Touch(r / "seen", 1);
         },
         true,
         {true, 3, 2, 1, 1, 17, 1}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder so no case sees another's files.
        tktest::TempDir d;
        c.make(d.path());
        const Stats s = StatsOf(d.str(), c.hidden);
        EXPECT_EQ(s.ok, c.want.ok) << c.name;
        EXPECT_EQ(s.filesTotal, c.want.filesTotal) << c.name;
        EXPECT_EQ(s.filesDirect, c.want.filesDirect) << c.name;
        EXPECT_EQ(s.foldersTotal, c.want.foldersTotal) << c.name;
        EXPECT_EQ(s.foldersDirect, c.want.foldersDirect) << c.name;
        EXPECT_EQ(s.size, c.want.size) << c.name;
        EXPECT_EQ(s.depth, c.want.depth) << c.name;
    }
}

TEST_F(FolderFuncs, StatisticsOfMissingFolderOrFileAreZero)
{
    Touch(root / "file.txt", 3);
    // A missing path, a regular file and an empty string must all fail; the outputs are then
    // checked through their sum, expected to be 0.
    for (const std::string& path : {(root / "missing").string(), (root / "file.txt").string(), std::string()}) {
        const Stats s = StatsOf(path, true);
        EXPECT_FALSE(s.ok) << path;
        EXPECT_EQ(s.filesTotal + s.filesDirect + s.foldersTotal + s.foldersDirect + s.size + s.depth, 0) << path;
    }
}

TEST_F(FolderFuncs, StatisticsSurviveLinkLoopsAndSpecialFiles)
{
    Touch(root / "a/b/f.txt", 4);
    fs::create_directory_symlink(root, root / "a/b/up");       // back to an ancestor
    fs::create_symlink(root / "a/b/f.txt", root / "link.txt"); // a link to a file counts its target
    fs::create_symlink(root / "gone", root / "dangling");
    // A named pipe is neither a regular file nor a folder; the counts below rely on it existing,
    // hence ASSERT.
    ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
    const Stats s = StatsOf(root.string(), false);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.foldersTotal, 3); // a, a/b and the link up, which is not walked
    EXPECT_EQ(s.filesTotal, 4);   // f.txt, link.txt, dangling, pipe
    EXPECT_EQ(s.filesDirect, 3);
    EXPECT_EQ(s.size, 8); // the dangling link and the pipe add nothing
    // The depth of 3 is reached only through the link up inside a/b, since the real folders are a
    // and a/b.
    EXPECT_EQ(s.depth, 3);
}

TEST_F(FolderFuncs, TotalSizeIsNotLimitedTo32Bits)
{
    const fs::path big = root / "big.img";
    Touch(big);
    std::error_code ec;
    // 5 GiB is 5368709120 bytes, beyond the 32-bit range; the sparse file keeps the test from
    // needing that much disk.
    fs::resize_file(big, 5ll * 1024 * 1024 * 1024, ec); // sparse: takes no disk space
    if (ec)
        GTEST_SKIP() << "the temporary folder's file system has no sparse files";
    Touch(root / "sub/small", 1);
    const Stats s = StatsOf(root.string(), false);
    EXPECT_EQ(s.size, 5ll * 1024 * 1024 * 1024 + 1);
}

TEST_F(FolderFuncs, SubFolderListingAndHasSubFolders)
{
    fs::create_directories(root / "only-hidden/.git");
    fs::create_directories(root / "plain/inner");
    fs::create_directories(root / ".dot");
    Touch(root / "file.txt");
    fs::create_directory_symlink(root / "plain", root / "linked");

    EXPECT_TRUE(HasSubFolders(root.string()));
    EXPECT_TRUE(HasSubFolders((root / "plain").string() + "/"));
    // Its only child .git is hidden, which HasSubFolders ignores, while GetSubFolderInfos below
    // still lists it.
    EXPECT_FALSE(HasSubFolders((root / "only-hidden").string()));
    EXPECT_FALSE(HasSubFolders((root / "plain/inner").string()));
    EXPECT_FALSE(HasSubFolders((root / "missing").string()));

    // The list starts with a stale entry to show that the call replaces the contents rather than
    // appending to them.
    TDirInfoRecArr list{{"stale", "stale", true}};
    GetSubFolderInfos((root / "only-hidden").string(), list);
    ASSERT_EQ(list.size(), 1u); // the hidden folder is listed all the same
    EXPECT_EQ(list[0].Name, ".git");
    EXPECT_EQ(list[0].Path, (root / "only-hidden/.git").string());
    EXPECT_FALSE(list[0].HasSubFolders);

    GetSubFolderInfos(root.string() + "/", list);
    std::sort(list.begin(), list.end(), [](const TDirInfoRec& a, const TDirInfoRec& b) { return a.Name < b.Name; });
    ASSERT_EQ(list.size(), 4u);
    const char* names[] = {".dot", "linked", "only-hidden", "plain"};
    // linked is marked because it points to plain, which holds inner; file.txt is a file and is
    // not listed at all.
    const bool subs[] = {false, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].Name, names[i]);
        EXPECT_EQ(list[i].Path, (root / names[i]).string());
        EXPECT_EQ(list[i].HasSubFolders, subs[i]) << names[i];
    }

    // A missing folder leaves the list empty, not stale.
    GetSubFolderInfos((root / "missing").string(), list);
    EXPECT_TRUE(list.empty());

    // Without the per-child checks the same folders come back, none marked.
    GetSubFolderInfos(root.string(), list, false);
    std::sort(list.begin(), list.end(), [](const TDirInfoRec& a, const TDirInfoRec& b) { return a.Name < b.Name; });
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].Name, names[i]);
        EXPECT_EQ(list[i].Path, (root / names[i]).string());
        EXPECT_FALSE(list[i].HasSubFolders) << names[i];
    }
}

// Records on construction whether the variable was set and its value; the destructor puts that
// value back or unsets the variable. FName keeps only the pointer, so the name must outlive the
// guard, as string literals do.
class EnvGuard {
public:
    explicit EnvGuard(const char* AName) : FName(AName)
    {
        if (const char* v = std::getenv(AName)) {
            FHad = true;
            FValue = v;
        }
    }
    ~EnvGuard()
    {
        if (FHad)
            setenv(FName, FValue.c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    const char* FName;
    bool FHad = false;
    std::string FValue;
};

TEST_F(FolderFuncs, SpecialFoldersFollowHomeAndXdg)
{
    EnvGuard home("HOME"), config("XDG_CONFIG_HOME"), configDirs("XDG_CONFIG_DIRS");
    const fs::path h = root / "home";
    // The list is h/xdg1, a relative entry, an empty entry and h/xdg2; CommonStartup below is
    // expected to take h/xdg1, the first absolute entry.
    setenv("XDG_CONFIG_DIRS", (h / "xdg1:relative:").string().append((h / "xdg2").string()).c_str(), 1);
    setenv("HOME", h.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h / "cfg").c_str(), 1);
    fs::create_directories(h / "cfg");

    std::string path = "stale";
    // Kind 0 is the desktop folder. It comes back empty while no such folder exists, and the
    // "stale" start shows the output is overwritten.
    GetSpecialFolder(0, path);
    EXPECT_EQ(path, ""); // no desktop folder exists yet
    fs::create_directories(h / "Desktop");
    GetSpecialFolder(0, path);
    EXPECT_EQ(path, (h / "Desktop").string());

    // Once user-dirs.dirs names a desktop folder with $HOME in it, and that folder exists, it wins
    // over ~/Desktop.
    tktest::WriteFileBytes((h / "cfg/user-dirs.dirs").string(),
                           "# written by the desktop\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                           "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    fs::create_directories(h / "Schreibtisch");
    GetSpecialFolder(0, path);
    EXPECT_EQ(path, (h / "Schreibtisch").string());

    GetSpecialFolder(1, path);
    EXPECT_EQ(path, h.string());
    // Kinds 2, 3 and -1 all give an empty path.
    for (int kind : {2, 3, -1}) {
        path = "stale";
        GetSpecialFolder(kind, path);
        EXPECT_EQ(path, "") << kind;
    }

    struct Case {
        TShellSpecialFolder folder;
        std::string want;
    };
    const Case cases[] = {
        {TShellSpecialFolder::LocalAppData, (h / "cfg").string()},
        {TShellSpecialFolder::Desktop, (h / "Schreibtisch").string()},
        {TShellSpecialFolder::CommonDesktop, ""},
        {TShellSpecialFolder::Startup, (h / "cfg/autostart").string()},
        {TShellSpecialFolder::CommonStartup, (h / "xdg1/autostart").string()},
        {TShellSpecialFolder::SendTo, ""},
        {TShellSpecialFolder::Profile, h.string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShellSpecialFolderPath(c.folder), c.want) << static_cast<int>(c.folder);

    unsetenv("XDG_CONFIG_HOME"); // falls back to ~/.config
    EXPECT_EQ(GetShellSpecialFolderPath(TShellSpecialFolder::LocalAppData), (h / ".config").string());
}

TEST_F(FolderFuncs, XdgFolderListsKeepAbsoluteEntriesInOrderElseDefaults)
{
    EnvGuard configDirs("XDG_CONFIG_DIRS"), dataDirs("XDG_DATA_DIRS"), dataHome("XDG_DATA_HOME");
    struct Case {
        const char* value; // nullptr: unset
        std::vector<std::string> want;
    };
    // Unset, empty, or only relative entries fall back to the two defaults. In "/a/:rel::/b" the
    // absolute entries stay in order with the trailing slash dropped, while the relative and empty
    // entries are skipped.
    const Case cases[] = {
        {nullptr, {"/usr/local/share", "/usr/share"}},
        {"", {"/usr/local/share", "/usr/share"}},
        {"rel:other", {"/usr/local/share", "/usr/share"}},
        {"/a/:rel::/b", {"/a", "/b"}},
    };
    for (const Case& c : cases) {
        if (c.value)
            setenv("XDG_DATA_DIRS", c.value, 1);
        else
            unsetenv("XDG_DATA_DIRS");
        EXPECT_EQ(XdgDataDirs(), c.want) << (c.value ? c.value : "unset");
    }
    unsetenv("XDG_CONFIG_DIRS");
    EXPECT_EQ(XdgConfigDirs(), std::vector<std::string>{"/etc/xdg"});
    EXPECT_EQ(GetShellSpecialFolderPath(TShellSpecialFolder::CommonStartup), "/etc/xdg/autostart");
    // A relative XDG_DATA_HOME is ignored in favour of $HOME/.local/share.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(XdgDataHome(), std::string(getenv("HOME")) + "/.local/share");
}

} // namespace
