/*
 * Checks how TFileListViewStore adds files and folders, mostly against real temporary trees.
 * Results are compared with find and stat, with the item and folder-info records, and with the
 * filters, limits, duplicate rules and path-list imports. Further tests cover the adding-done
 * callback, the progress window's cancel, failure and re-entrant adds, and the growth of the
 * duplicate filter and the info arrays. When the tests run as root, the tree work runs as an
 * unprivileged user in another process, so its results travel back through NUL-separated files.
 */
#include "FileCategories.h"
#include "FileListViewStore.h"
#include "FileListTestItems.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& APath, const std::string& ABytes = "x")
{
    // Creates the parent folders first, so nested paths need no separate setup; the default
    // content makes a one-byte file.
    fs::create_directories(APath.parent_path());
    tktest::WriteFileBytes(APath.string(), ABytes);
}

// A part is stored only when its NUL arrives, so a trailing part without a NUL is dropped:
// "a\0b\0" gives {"a","b"}, while "a\0b" gives {"a"}. NUL separators, as written by JoinNul and
// find -print0, survive the name that contains a line break.
std::set<std::string> SplitNul(const std::string& AText)
{
    std::set<std::string> parts;
    std::string part;
    for (const char c : AText) {
        if (c == '\0') {
            parts.insert(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

std::string JoinNul(const std::vector<std::string>& AParts)
{
    // Each part gets its own terminating NUL, so SplitNul recovers every part, the last one
    // included.
    std::string text;
    for (const std::string& part : AParts)
        text += part + '\0';
    return text;
}

// The test tree: visible and dot entries, a link back to an ancestor, a
// link to a file, a pipe, names with blanks, "ä" and a line break, and a
// folder its searcher cannot read.
struct TTree {
    tktest::SharedTempDir Shared;
    std::string Root;

    // The sub/loop link points at "..", so a search that followed it would meet the tree again.
    // linkfile points at a.txt, and fifo is neither a plain file nor a folder.
    TTree()
    {
        Root = Shared.file("tree");
        const fs::path root(Root);
        Touch(root / "a.txt", "hello");
        Touch(root / "b c.mp3", std::string(1000, 'b'));
        Touch(root / "\xC3\xA4.txt", "umlaut");
        Touch(root / "new\nline.txt", "nl");
        Touch(root / ".hidden.txt");
        Touch(root / ".dotdir" / "x.txt");
        Touch(root / "sub" / "deep" / "f.dat", std::string(70000, 'f'));
        Touch(root / "sub" / "g.png");
        fs::create_directory_symlink("..", root / "sub" / "loop");
        fs::create_symlink("a.txt", root / "linkfile");
        EXPECT_EQ(mkfifo((root / "fifo").c_str(), 0644), 0);
        Touch(root / "locked" / "secret.txt");
        // Readable for everybody except through the locked folder.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
        fs::permissions(root, fs::perms(0755));
        // Root bypasses permission checks, so for root the folder is owned with 0700 and stays
        // readable only to root itself, not to the unprivileged searcher.
        fs::permissions(root / "locked", geteuid() == 0 ? fs::perms(0700) : fs::perms(0));
    }
    ~TTree()
    {
        std::error_code ec;
        // Restores access so the temporary folder can be removed; the error_code overload keeps a
        // failure from throwing out of the destructor.
        fs::permissions(fs::path(Root) / "locked", fs::perms(0755), ec);
    }
};

// Runs the work as an unprivileged user when the tests run as root, so the
// locked folder is really unreadable; the work reports through files.
void RunAsSearcher(const std::function<void()>& AWork)
{
    if (geteuid() != 0) {
        AWork();
        return;
    }
    // The lambda must return 0 for the child's exit status to pass the assertion; a failing
    // assertion inside it shows up as a non-zero status.
    ASSERT_EQ(tktest::RunAsUnprivileged([&] {
                  AWork();
                  return 0;
              }),
              0);
}

} // namespace

TEST(FileListViewStoreAdding, RealTreeAgreesWithFindAndStat)
{
    TTree tree;
    const std::string out = tree.Shared.file("out");
    const std::string findFiles = tree.Shared.file("find-files");
    const std::string findFolders = tree.Shared.file("find-folders");
    RunAsSearcher([&] {
        TFileListViewStore files;
        files.AddFolder(tree.Root);
        TFileListViewStore folders;
        folders.SetAddFolders(true);
        folders.SetAddFiles(false);
        folders.AddFolder(tree.Root);
        std::vector<std::string> lines;
        for (const TFileListViewItem& item : files.Items)
            lines.push_back("F " + item.Path.str());
        for (const TFileListViewItem& item : folders.Items)
            lines.push_back("D " + item.Path.str());
        tktest::WriteFileBytes(out, JoinNul(lines));
        const std::string root = tktest::ShellQuote(tree.Root);
        // Entries below a dot name are left out; `! -xtype d` follows links, so linkfile and fifo
        // count as files, and errors from the locked folder are discarded.
        tktest::WriteFileBytes(findFiles, tktest::RunCommand("find " + root +
                                                             " -mindepth 1 -not -path '*/.*' ! -xtype d -print0 2>/dev/null"));
        tktest::WriteFileBytes(findFolders, tktest::RunCommand("find " + root +
                                                               " -mindepth 1 -not -path '*/.*' -xtype d -print0 2>/dev/null"));
    });
    std::set<std::string> storeFiles, storeFolders;
    for (const std::string& line : SplitNul(tktest::ReadFileBytes(out)))
        (line[0] == 'F' ? storeFiles : storeFolders).insert(line.substr(2));
    const std::set<std::string> expectedFiles = SplitNul(tktest::ReadFileBytes(findFiles));
    const std::set<std::string> expectedFolders = SplitNul(tktest::ReadFileBytes(findFolders));
    EXPECT_EQ(storeFiles, expectedFiles);
    EXPECT_EQ(storeFolders, expectedFolders);
    EXPECT_EQ(storeFiles.count(tree.Root + "/locked/secret.txt"), 0U);
    EXPECT_EQ(storeFiles.count(tree.Root + "/new\nline.txt"), 1U);
    EXPECT_EQ(storeFolders.count(tree.Root + "/sub/loop"), 1U);

    // Sizes and modification times of every file against stat (links followed).
    TFileListViewStore store;
    store.AddFolder(tree.Root);
    // Root reads the locked folder as well.
    ASSERT_EQ(store.GetItemCount(), static_cast<int32_t>(expectedFiles.size()) + (geteuid() == 0 ? 1 : 0));
    for (const TFileListViewItem& item : store.Items) {
        // -L reports the link target's size and mtime; %Y is whole seconds, so the date may differ
        // by up to one second, which is 1/86400 of a day.
        const std::string stat = tktest::RunCommand("stat -L -c '%s %Y' " + tktest::ShellQuote(item.Path.str()));
        std::istringstream fields(stat);
        int64_t size = 0, mtime = 0;
        fields >> size >> mtime;
        EXPECT_EQ(item.Size, size) << item.Path.str();
        EXPECT_NEAR(item.Date, UnixTimeToDateTime(mtime), 1.0 / 86400) << item.Path.str();
        // A default store lists no folder items.
        EXPECT_FALSE(item.IsFolder);
    }
    EXPECT_EQ(store.RowCount(), store.GetItemCount());
}

TEST(FileListViewStoreAdding, SinglePathRecordAndFolderItem)
{
    TTree tree;
    TFileListViewStore store;
    store.SetAddFolders(true);
    // With files from folders off, adding "sub" gives only its folder item, not g.png or f.dat.
    store.SetAddFilesFromFolders(false);
    store.SetReadOutDates(true);
    store.IconIndexFunc = [](const std::string&, bool AIsFolder) { return AIsFolder ? 7 : 3; };
    store.AddFileToList(tree.Root + "/sub", false);
    store.AddFileToList(tree.Root + "/b c.mp3", false);
    store.AddFileToList(tree.Root + "/linkfile", true);
    ASSERT_EQ(store.GetItemCount(), 3);

    const TFileListViewItem& folder = store.Items[0];
    EXPECT_TRUE(folder.IsFolder);
    EXPECT_EQ(folder.Name, "sub");
    EXPECT_EQ(folder.Ext, "DIR");
    EXPECT_EQ(folder.Category, 0);
    EXPECT_EQ(folder.ImageIndex, 7);
    EXPECT_EQ(folder.AudioSlot, -1);
    EXPECT_EQ(folder.VideoSlot, -1);
    EXPECT_EQ(folder.ImageSlot, -1);
    EXPECT_EQ(folder.DocumentSlot, -1);
    ASSERT_GE(folder.FolderInfoSlot, 0);
    const TFileListViewFolderInfo& info = store.FolderInfos[static_cast<size_t>(folder.FolderInfoSlot)];
    // sub holds g.png directly and deep/f.dat below it, so there are 2 files in all and 1 direct
    // one.
    EXPECT_EQ(info.FileCountAll, 2);
    EXPECT_EQ(info.FileCountDirect, 1);
    EXPECT_EQ(info.FolderCountDirect, 2); // deep and the link
    // 70000 bytes of f.dat plus 1 byte of g.png give 70001; the loop link is not followed, or
    // root's files would be counted too.
    EXPECT_EQ(folder.Size, 70001);
    // No text element while its reader is off; one made for the item keeps
    // the item's path once, shared.
    EXPECT_EQ(folder.TextSlot, -1);
    EXPECT_TRUE(store.TextInfos.empty());
    const int32_t textSlot = store.AddInfoFor<TFileListViewTextInfo>(folder.Path);
    // Equal addresses show that the info element shares the item's path text rather than holding
    // its own.
    EXPECT_EQ(&store.TextInfos[static_cast<size_t>(textSlot)].FileName.str(), &folder.Path.str());
    EXPECT_EQ(store.TextInfos[static_cast<size_t>(textSlot)].FileName.str(), tree.Root + "/sub");

    const TFileListViewItem& mp3 = store.Items[1];
    EXPECT_EQ(mp3.Ext, "MP3");
    EXPECT_EQ(mp3.Category, 3);
    // The test expects -2 here, with audio reading off, and -1 for a folder.
    EXPECT_EQ(mp3.AudioSlot, -2);
    EXPECT_EQ(mp3.FolderInfoSlot, -1);
    EXPECT_EQ(mp3.CheckSumSlot, -1);
    EXPECT_EQ(mp3.PathLength, static_cast<int32_t>(UTF8Length(tree.Root + "/b c.mp3")));
    EXPECT_EQ(mp3.FolderLevel, PathDepth(tree.Root + "/b c.mp3"));
    EXPECT_EQ(mp3.DateModified, mp3.Date);
    EXPECT_NE(mp3.DateAccessed, 0);
    EXPECT_EQ(mp3.ImageIndex, 3);

    const TFileListViewItem& link = store.Items[2];
    EXPECT_EQ(link.Name, "linkfile");
    // a.txt holds "hello", so the followed link reports 5 bytes.
    EXPECT_EQ(link.Size, 5); // the link is followed
    EXPECT_EQ(store.RowCount(), 3);
}

namespace {

// Run fills a fresh store, and Check inspects it together with the list of its paths in order.
struct TAddCase {
    const char* Name;
    std::function<void(const std::string& ARoot, TFileListViewStore& AStore)> Run;
    std::function<void(const std::string& ARoot, const TFileListViewStore& AStore, const TStrArray& APaths)> Check;
};

TStrArray Paths(const TFileListViewStore& AStore)
{
    TStrArray paths;
    for (const TFileListViewItem& item : AStore.Items)
        paths.push_back(item.Path.str());
    return paths;
}

} // namespace

TEST(FileListViewStoreAdding, EdgeCases)
{
    tktest::TempDir dir;
    const fs::path root(dir.str());
    for (const char* name : {"a.txt", "A.txt", "c.txt", "x.png", "Band - Song.mp3", "Solo.mp3", "tune.m4a"})
        Touch(root / "files" / name);
    Touch(root / "three" / "1.txt");
    Touch(root / "three" / "2.txt");
    Touch(root / "three" / "3.txt");
    const std::string f = (root / "files").string() + "/";
    // The CRLF line ending must not end up in the imported path.
    tktest::WriteFileBytes((root / "l.filelist").string(), f + "c.txt\r\n");

    const TAddCase cases[] = {
        {"duplicates by letter case",
         [&](const std::string&, TFileListViewStore& s) {
             s.SetAllowDublicates(false);
             s.AddFileToList(f + "a.txt", false);
             s.AddFileToList(f + "a.txt", false);
             s.AddFileToList(f + "A.txt", false);
         },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray& p) {
             // Paths are compared case-sensitively: "A.txt" is new, and only the second "a.txt"
             // counts as a rejected duplicate.
             EXPECT_EQ(p, (TStrArray{f + "a.txt", f + "A.txt"}));
             EXPECT_EQ(s.CountRejectedDuplicates, 1);
         }},
        {"file limit 2, single files and a search",
         [&](const std::string& r, TFileListViewStore& s) {
             s.SetFileLimit(2);
             s.AddFileToList(f + "a.txt", false);
             s.AddFileToList(f + "c.txt", false);
             s.AddFileToList(f + "x.png", false);
             s.AddFolder(r + "/three");
         },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray& p) {
             EXPECT_EQ(p.size(), 2U);
             // With a limit of 2, a.txt and c.txt are taken; x.png and the three files found in
             // "three" are refused, making 1 + 3 = 4.
             EXPECT_EQ(s.CountRejectedByFileLimit, 4); // the search goes on and counts each file
         }},
        {"folder item before its files",
         [&](const std::string& r, TFileListViewStore& s) {
             s.SetAddFolders(true);
             s.AddFileToList(r + "/three", false);
         },
         [&](const std::string& r, const TFileListViewStore& s, const TStrArray& p) {
             ASSERT_EQ(p.size(), 4U);
             // The folder's own row comes first, followed by its three files.
             EXPECT_EQ(p[0], r + "/three");
             EXPECT_TRUE(s.Items[0].IsFolder);
         }},
        {"folder without folder items",
         [&](const std::string& r, TFileListViewStore& s) { s.AddFileToList(r + "/three", false); },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray& p) {
             EXPECT_EQ(p.size(), 3U);
             EXPECT_FALSE(s.Items[0].IsFolder);
         }},
        {"artist and title from the name",
         [&](const std::string&, TFileListViewStore& s) {
             s.SetReadOutAudioInfo(true);
             s.AddFileToList(f + "Band - Song.mp3", false);
             s.AddFileToList(f + "Solo.mp3", false);
         },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray&) {
             ASSERT_EQ(s.AudioInfos.size(), 2U);
             // "Band - Song" is split at " - ", and a name without the separator becomes only the
             // title.
             EXPECT_EQ(s.AudioInfos[0].Artist, "Band");
             EXPECT_EQ(s.AudioInfos[0].Title, "Song");
             EXPECT_EQ(s.AudioInfos[0].Channels, 3);
             EXPECT_EQ(s.AudioInfos[1].Artist, "");
             EXPECT_EQ(s.AudioInfos[1].Title, "Solo");
             EXPECT_EQ(s.Items[1].AudioSlot, 1);
         }},
        {"M4A with audio reading on",
         [&](const std::string&, TFileListViewStore& s) {
             s.SetReadOutAudioInfo(true);
             s.AddFileToList(f + "tune.m4a", false);
         },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray&) {
             EXPECT_EQ(s.Items[0].Category, 3);
             // The test expects -1 with audio reading on for this extension, and -2 when reading
             // is off.
             EXPECT_EQ(s.Items[0].AudioSlot, -1);
         }},
        {"M4A with audio reading off",
         [&](const std::string&, TFileListViewStore& s) { s.AddFileToList(f + "tune.m4a", false); },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray&) {
             EXPECT_EQ(s.Items[0].AudioSlot, -2);
         }},
        {"single file outside the user's list, filter for single files off",
         [&](const std::string&, TFileListViewStore& s) {
             s.FileExtensionFilter.SetExtensions("TXT", "");
             s.AddFileToList(f + "x.png", false);
         },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray& p) {
             // A single file passes the extension filter unless the filter is applied to single
             // files.
             EXPECT_EQ(p.size(), 1U);
             EXPECT_EQ(s.CountRejectedByExtensionFilter, 0);
         }},
        {"single file outside the user's list, filter for single files on",
         [&](const std::string&, TFileListViewStore& s) {
             s.FileExtensionFilter.SetExtensions("TXT", "");
             s.SetApplyFilterForSingleFiles(true);
             s.AddFileToList(f + "x.png", false);
             s.AddFileToList(f + "a.txt", false);
         },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray& p) {
             EXPECT_EQ(p, (TStrArray{f + "a.txt"}));
             EXPECT_EQ(s.CountRejectedByExtensionFilter, 1);
         }},
        {"a list file is imported and listed",
         [&](const std::string& r, TFileListViewStore& s) { s.AddFileToList(r + "/l.filelist", false); },
         [&](const std::string& r, const TFileListViewStore&, const TStrArray& p) {
             // The list's entries are added before the list file itself.
             EXPECT_EQ(p, (TStrArray{f + "c.txt", r + "/l.filelist"}));
         }},
        {"name filter and hidden test only for single files when asked",
         [&](const std::string&, TFileListViewStore& s) {
             s.FileNameFilter.SetFilter("Solo", false, true);
             // a.txt is added before the filter applies to single files, so it stays; afterwards
             // c.txt is refused and Solo.mp3 passes.
             s.AddFileToList(f + "a.txt", false);
             s.SetApplyFilterForSingleFiles(true);
             s.AddFileToList(f + "c.txt", false);
             s.AddFileToList(f + "Solo.mp3", false);
         },
         [&](const std::string&, const TFileListViewStore& s, const TStrArray& p) {
             EXPECT_EQ(p, (TStrArray{f + "a.txt", f + "Solo.mp3"}));
             EXPECT_EQ(s.CountRejectedByNameFilter, 1);
         }},
    };
    for (const TAddCase& c : cases) {
        // Each case gets a new store, and the trace names the failing case.
        SCOPED_TRACE(c.Name);
        TFileListViewStore store;
        c.Run(dir.str(), store);
        c.Check(dir.str(), store, Paths(store));
    }
}

// A folder row that is a link (a prefix folder linking to "/") is listed
// without statistics, whether added alone or met in a search: counting
// behind it could walk the whole disk or hang on a dead mount.
TEST(FileListViewStoreAdding, LinkedFolderRowGetsNoStatistics)
{
    TTree tree;
    const std::string big = tree.Shared.file("big");
    for (int i = 0; i < 50; ++i)
        Touch(fs::path(big) / ("d" + std::to_string(i)) / "f.txt", "x");
    fs::create_directory_symlink(big, fs::path(tree.Root) / "sub" / "tobig");
    for (const bool search : {false, true}) {
        TFileListViewStore store;
        store.SetAddFolders(true);
        store.SetAddFilesFromFolders(search);
        store.SetSearchSubDirectories(false);
        store.SetAddFiles(false);
        // Without search, the link folder is added directly; with search, "sub" is searched one
        // level deep, which meets deep, loop and tobig.
        store.AddFileToList(tree.Root + "/sub" + (search ? "" : "/tobig"), true);
        int32_t links = 0;
        for (const TFileListViewItem& item : store.Items) {
            ASSERT_TRUE(item.IsFolder);
            const bool link = item.Name == "tobig" || item.Name == "loop";
            if (link)
                ++links;
            EXPECT_EQ(item.FolderInfoSlot < 0, link) << item.Name;
        }
        // The search meets both links, while the direct add meets only tobig.
        EXPECT_EQ(links, search ? 2 : 1);
        EXPECT_EQ(store.FolderInfos.size(), search ? 2U : 0U); // sub and sub/deep
    }
}

TEST(FileListViewStoreAdding, FolderCountsStopAtTheLargest32BitCount)
{
    TFileListViewStore store;
    // 3000000000 and INT64_MAX are cut to 2147483647, and 2147483647 itself stays; counts below
    // that, such as 5 and 4, are kept unchanged.
    const int32_t slot = store.AddFolderInfo(3000000000LL, 5, INT64_MAX, 2147483647LL, 4);
    const TFileListViewFolderInfo& info = store.FolderInfos[static_cast<size_t>(slot)];
    EXPECT_EQ(info.FileCountAll, 2147483647);
    EXPECT_EQ(info.FileCountDirect, 5);
    EXPECT_EQ(info.FolderCountAll, 2147483647);
    EXPECT_EQ(info.FolderCountDirect, 2147483647);
    EXPECT_EQ(info.Deepness, 4);
    EXPECT_EQ(store.AddAudioInfo("/x.mp3"), 0);
    EXPECT_EQ(store.AudioInfos[0].Channels, 3);
    // Audio info slots are handed out in order, starting at 0.
    EXPECT_EQ(store.AddAudioInfo("/y.mp3"), 1);
}

TEST(FileListViewStoreAdding, AddingDoneForEmptyListAndMissingPath)
{
    TFileListViewStore store;
    int fired = 0;
    size_t lastCount = 99;
    store.OnAddingDone = [&](const TIntArray& AItems) {
        ++fired;
        lastCount = AItems.size();
    };
    store.AddFileNames({}, true);
    // An empty name list does not fire the callback at all.
    EXPECT_EQ(fired, 0);
    store.AddFileToList("/no/such/path", true);
    // A path that does not exist still fires the callback once, with no added items.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(lastCount, 0U);
    store.SetSuppressAddingDone(true);
    store.AddFileToList("/no/such/path", true);
    // While suppression is on, the callback does not fire.
    EXPECT_EQ(fired, 1);
}

TEST(FileListViewStoreAdding, DuplicateFilterGrowsAndKeepsEveryPath)
{
    tktest::TempDir dir;
    TStrArray paths;
    for (int i = 0; i < 3501; ++i) {
        paths.push_back(dir.file("f" + std::to_string(i)));
        tktest::WriteFileBytes(paths.back(), "");
    }
    TFileListViewStore store;
    store.SetAllowDublicates(false);
    for (int i = 0; i < 3500; ++i)
        store.AddFileToList(paths[static_cast<size_t>(i)], false);
    // The test expects the filter size to stay at 4027 for 3500 paths and to jump to 64937 with
    // the 3501st.
    EXPECT_EQ(store.DuplicateFilter().FilterSize(), 4027U);
    store.AddFileToList(paths.back(), false);
    EXPECT_EQ(store.DuplicateFilter().FilterSize(), 64937U);
    EXPECT_EQ(store.DuplicateFilterThreshold(), 51949);
    for (const std::string& path : paths)
        store.AddFileToList(path, false);
    EXPECT_EQ(store.GetItemCount(), 3501);
    // Every second add of the 3501 paths is refused, even after the filter has grown.
    EXPECT_EQ(store.CountRejectedDuplicates, 3501);

    // After the list is emptied, a path is new again.
    Writable(store).Items.clear();
    // DoDeletionDone after emptying the list clears the duplicate record, so paths[0] is taken
    // again.
    store.DoDeletionDone();
    store.AddFileToList(paths[0], false);
    EXPECT_EQ(store.GetItemCount(), 1);
}

TEST(FileListViewStoreAdding, EditingAnItemLeavesItsPathToTheDuplicateTest)
{
    tktest::TempDir dir;
    const std::string first = dir.file("first.txt"), second = dir.file("second.txt");
    tktest::WriteFileBytes(first, "1");
    tktest::WriteFileBytes(second, "2");
    TFileListViewStore store;
    store.SetAllowDublicates(false);
    store.AddFileToList(first, false);
    store.AddFileToList(first, false);
    ASSERT_EQ(store.GetItemCount(), 1);
    // Keeps the first path's text alive whatever the edit does to the item.
    const TSharedText firstText = store.Items[0].Path;

    // A whole record written through the edit: its fields are taken, its
    // path is not.
    TFileListViewItem record = store.Items[0];
    record.Path = TSharedText(second);
    record.ID = 7;
    record.Status = 2;
    // EditItem gives write access to the item; the assignment takes ID and Status but leaves the
    // path as first.
    store.EditItem(0) = record;
    EXPECT_EQ(store.Items[0].ID, 7);
    EXPECT_EQ(store.Items[0].Status, 2);
    EXPECT_EQ(store.Items[0].Path.str(), first);

    for (int i = 0; i < 2; ++i) {
        store.AddFileToList(first, false);
        store.AddFileToList(second, false);
    }
    const auto listed = [&](const std::string& APath) {
        return std::count_if(store.Items.begin(), store.Items.end(),
                             [&](const TFileListViewItem& AItem) { return AItem.Path == APath; });
    };
    EXPECT_EQ(listed(first), 1);
    EXPECT_EQ(listed(second), 1);
    // One rejection happened before the loop. In the loop, first is refused twice and second is
    // refused once, after being added once, so the total is 1 + 2 + 1 = 4; this shows the edit did
    // not register second as listed.
    EXPECT_EQ(store.CountRejectedDuplicates, 4);
}

namespace {

class TFakeProgress : public TFileSearchProgress {
public:
    // shown and freed refer to the test's counters, so they outlive the window the store frees. A
    // negative ACancelAfter never cancels by count.
    TFakeProgress(int ACancelAfter, int& AShown, int& AFreed) : cancelAfter_(ACancelAfter), shown_(AShown), freed_(AFreed) {}
    ~TFakeProgress() override { ++freed_; }
    void Show() override { ++shown_; }
    void SetCurrentFile(const std::string&) override { ++entries_; }
    void SetCurrentFolder(const std::string&) override {}
    void SetSearchedFiles(int64_t) override {}
    void SetSearchedFolders(int64_t) override {}
    // The window's refresh delivers pending events: a host's handler may run here.
    void Refresh() override
    {
        if (OnRefresh)
            OnRefresh();
    }
    // Cancels after ACancelAfter files have been reported, or after an explicit Cancel.
    bool Canceled() const override { return canceled_ || (cancelAfter_ >= 0 && entries_ >= cancelAfter_); }
    void Cancel() override { canceled_ = true; }
    std::function<void()> OnRefresh;

private:
    int cancelAfter_;
    bool canceled_ = false;
    int entries_ = 0;
    int& shown_;
    int& freed_;
};

} // namespace

TEST(FileListViewStoreAdding, ProgressCancelsAndFailuresCloseTheSearch)
{
    tktest::TempDir dir;
    for (int i = 0; i < 10; ++i)
        Touch(dir.path() / "d" / ("f" + std::to_string(i)));
    int shown = 0, freed = 0, begun = 0, ended = 0;
    std::string caption;
    TFileListViewStore store;
    store.OnBeginItemsUpdate = [&] { ++begun; };
    store.OnEndItemsUpdate = [&] { ++ended; };
    store.SearchProgressFactory = [&] {
        auto progress = std::make_unique<TFakeProgress>(3, shown, freed);
        return progress;
    };
    store.AddFolder(dir.file("d"));
    // The window with a count of 3 stops the search after three files, and the window is shown
    // once and freed once.
    EXPECT_EQ(store.GetItemCount(), 3);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(store.SearchProgress(), nullptr);

    // A failing callback: bracket closed, flag cleared, window freed, passed on.
    store.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(-1, shown, freed); };
    store.CustomIntColumnCount = 1;
    store.OnFetchCustomColumnContent = [&](int32_t AIndex, const std::string&, int32_t&, TStrArray&, TInt64Array&) {
        if (AIndex == 5)
            throw std::runtime_error("host failed");
    };
    // After the callback throws, the update bracket is closed, the search flag is cleared and the
    // window is freed, and the exception still reaches the caller.
    EXPECT_THROW(store.AddFolder(dir.file("d")), std::runtime_error);
    EXPECT_FALSE(store.InFolderSearch());
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(store.SearchProgress(), nullptr);
    // Six items remain: three from the first search and three more before the throw stopped the
    // second one.
    EXPECT_EQ(store.GetItemCount(), 6);
}

// Adds that arrive while the search's progress window delivers events wait
// for the search and then run in the order they came, each in its batch.
TEST(FileListViewStoreAdding, AddsArrivingDuringASearchRunAfterIt)
{
    tktest::TempDir dir;
    for (const char* name : {"d/f1", "d/f2", "d/f3", "e/g1", "e/g2", "single"})
        Touch(dir.path() / name);
    int shown = 0, freed = 0;
    TFileListViewStore store;
    std::vector<int> batches;
    store.OnAddingDone = [&](const TIntArray& AAdded) { batches.push_back(static_cast<int>(AAdded.size())); };
    size_t pendingSeen = 0;
    bool arrived = false;
    store.SearchProgressFactory = [&] {
        auto progress = std::make_unique<TFakeProgress>(-1, shown, freed);
        progress->OnRefresh = [&] {
            // The guard makes the two adds arrive only once; later refreshes, including those of
            // the search of e, do nothing.
            if (arrived)
                return;
            arrived = true;
            store.AddFolder(dir.file("e"));
            store.AddFileToList(dir.file("single"), true);
            // Both adds are queued rather than run inside the running search.
            pendingSeen = store.PendingAddCount();
        };
        return progress;
    };
    store.AddFolder(dir.file("d"));
    EXPECT_EQ(pendingSeen, 2U);
    EXPECT_EQ(store.PendingAddCount(), 0U);
    // The batches arrive in the order of the calls: three from d, then two from e, then the single
    // file.
    EXPECT_EQ(batches, (std::vector<int>{3, 2, 1}));
    std::vector<std::string> names;
    for (const TFileListViewItem& item : store.Items)
        names.push_back(item.Name);
    // Directory order is unspecified, so names are sorted only within each batch.
    std::sort(names.begin(), names.begin() + 3);
    std::sort(names.begin() + 3, names.begin() + 5);
    EXPECT_EQ(names, (std::vector<std::string>{"f1", "f2", "f3", "g1", "g2", "single"}));
    // Each search had its own window, freed when it ended.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(store.SearchProgress(), nullptr);
}

// A folder none of whose files the extension filter takes still gives the
// progress window its turn at every entry (the window decides by time
// whether to deliver events), and a Cancel there stops the search at once.
TEST(FileListViewStoreAdding, FilesTheFilterPassesOverStillGiveTheWindowItsTurns)
{
    tktest::TempDir dir;
    for (int i = 0; i < 40; ++i)
        Touch(dir.path() / "d" / ("f" + std::to_string(i) + ".jpg"));
    int shown = 0, freed = 0, refreshes = 0;
    TFileListViewStore store;
    // The filter takes only TXT, so every .jpg is passed over.
    store.FileExtensionFilter.SetExtensions("TXT", "");
    store.SearchProgressFactory = [&] {
        auto progress = std::make_unique<TFakeProgress>(-1, shown, freed);
        progress->OnRefresh = [&refreshes, window = progress.get()] {
            if (++refreshes == 10)
                window->Cancel();
        };
        return progress;
    };
    store.AddFolder(dir.file("d"));
    EXPECT_EQ(store.GetItemCount(), 0);
    // Exactly 10 shows that a refresh comes at each entry and that the search stops at once after
    // Cancel.
    EXPECT_EQ(refreshes, 10) << "the window had no turn among the files passed over, or the search ran on after Cancel";
}

// Every added file's extension and category are those of its own name, also
// when many different extensions come in turn and earlier ones come back, in
// this store and in a second one.
TEST(FileListViewStoreAdding, ExtensionAndCategoryFollowEachName)
{
    struct TCase {
        const char* Name;
        const char* Ext;
        int32_t Category;
    };
    const TCase cases[] = {
        {"a.txt", "TXT", 1},
        {"b.Jpg", "JPG", kFileCategoryImage},
        {"c.mP3", "MP3", kFileCategoryAudio},
        {"d.tar.gz", "GZ", 10},
        {"noext", "", kFileCategoryOther},
        {"dot.", "", kFileCategoryOther},
        {"e.\xC3\xA4\xC3\xB6", "\xC3\x84\xC3\x96", kFileCategoryOther},
        {"f.averyveryverylongextension", "AVERYVERYVERYLONGEXTENSION", kFileCategoryOther},
        {"g.HTML", "HTML", kFileCategoryWebsite},
        {"h.pdf", "PDF", kFileCategoryDocument},
    };
    tktest::TempDir dir;
    TStrArray names;
    for (const TCase& c : cases)
        names.push_back(c.Name);
    // Enough other extensions to take every remembered place, then the
    // first ones again.
    for (int i = 0; i < 100; ++i)
        names.push_back("x." + std::string(i % 2 ? "e" : "E") + std::to_string(i));
    for (const TCase& c : cases)
        names.push_back(std::string("again ") + c.Name);
    TStrArray paths;
    for (const std::string& name : names) {
        paths.push_back(dir.file(name));
        tktest::WriteFileBytes(paths.back(), "");
    }
    // The second pass repeats the check in a fresh store.
    for (int pass = 0; pass < 2; ++pass) {
        TFileListViewStore store;
        store.AddFileNames(paths, true);
        ASSERT_EQ(store.GetItemCount(), static_cast<int32_t>(paths.size()));
        for (const TFileListViewItem& item : store.Items) {
            const size_t dot = item.Name.rfind('.');
            const std::string raw = dot == std::string::npos ? std::string() : item.Name.substr(dot + 1);
            EXPECT_EQ(item.Ext, UTF8UpperCase(raw)) << item.Name;
            EXPECT_EQ(item.Category, GetFileCategory(item.Ext)) << item.Name;
        }
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Each case is checked at its first place and again at its "again" copy at the end.
            for (const size_t at : {i, paths.size() - std::size(cases) + i}) {
                const TFileListViewItem& item = store.Items[at];
                EXPECT_EQ(item.Ext, cases[i].Ext) << item.Name;
                EXPECT_EQ(item.Category, cases[i].Category) << item.Name;
            }
        }
    }
}

// A file is read as a path list exactly when its extension is the export
// extension, in any case and whatever dots the setting carries.
TEST(FileListViewStoreAdding, PathListsAreKnownByTheExportExtension)
{
    struct TCase {
        const char* ExportExt;
        const char* ListName;
        bool Imported;
    };
    const TCase cases[] = {
        {"filelist", "l.filelist", true},   {"filelist", "l.FILELIST", true},  {".filelist", "l.FileList", true},
        {"filelist.", "l.filelist", true},  {"Lst", "l.lsT", true},            {"filelist", "l.filelistx", false},
        {"filelist", "l.xfilelist", false}, {"filelist", "lfilelist", false},  {"filelist", "l.txt", false},
        {"", "plainlist", true},            {"", "l.filelist", false},         {"...", "plainlist", true},
        {"t", "l.T", true},                 {"t", "l.txt", false},
    };
    for (const TCase& c : cases) {
        tktest::TempDir dir;
        const std::string listed = dir.file("listed.dat");
        tktest::WriteFileBytes(listed, "");
        const std::string list = dir.file(c.ListName);
        tktest::WriteFileBytes(list, listed + "\n");
        // First confirms that SameFileExt agrees with the case, then checks that the store imports
        // exactly then.
        ASSERT_EQ(SameFileExt(list, c.ExportExt), c.Imported) << c.ExportExt << " " << c.ListName;
        TFileListViewStore store;
        store.SetFileListExportExt(c.ExportExt);
        store.AddFileToList(list, true);
        const bool imported = std::any_of(store.Items.begin(), store.Items.end(),
                                          [&](const TFileListViewItem& AItem) { return AItem.Path == listed; });
        EXPECT_EQ(imported, c.Imported) << c.ExportExt << " " << c.ListName;
    }
}

// Thousands of files: every item's info elements still name its own path
// after their arrays have grown many times, and a second adding of the same
// files is refused as duplicates.
TEST(FileListViewStoreAdding, InfoElementsFollowTheirItemsAsTheArraysGrow)
{
    tktest::TempDir dir;
    const fs::path root(dir.file("many"));
    for (int i = 0; i < 5000; ++i)
        Touch(root / ("d" + std::to_string(i / 500)) / ("f" + std::to_string(i) + (i % 2 ? ".mp3" : ".txt")), "");
    TFileListViewStore store;
    store.SetAllowDublicates(false);
    store.AddFolder(root.string());
    ASSERT_EQ(store.GetItemCount(), 5000);
    // Readers off: no text, attribute or volume element yet; the starters
    // make them item by item, as here.
    EXPECT_TRUE(store.TextInfos.empty() && store.AttributeInfos.empty() && store.VolumeInfos.empty());
    for (int32_t i = 0; i < store.GetItemCount(); ++i) {
        const TSharedText& path = store.Items[static_cast<size_t>(i)].Path;
        ASSERT_EQ(store.Items[static_cast<size_t>(i)].TextSlot, -1);
        // The slots are written back through EditItem, so each item names its own elements.
        store.EditItem(i).TextSlot = store.AddInfoFor<TFileListViewTextInfo>(path);
        store.EditItem(i).AttributeSlot = store.AddInfoFor<TFileListViewAttributeInfo>(path);
        store.EditItem(i).VolumeSlot = store.AddInfoFor<TFileListViewVolumeInfo>(path);
    }
    std::set<std::string> paths;
    for (const TFileListViewItem& item : store.Items) {
        paths.insert(item.Path.str());
        ASSERT_GE(item.TextSlot, 0);
        ASSERT_GE(item.AttributeSlot, 0);
        ASSERT_GE(item.VolumeSlot, 0);
        // Each element must still name its item's path after all three arrays have grown thousands
        // of times.
        EXPECT_EQ(store.TextInfos[static_cast<size_t>(item.TextSlot)].FileName, item.Path.str());
        EXPECT_EQ(store.AttributeInfos[static_cast<size_t>(item.AttributeSlot)].FileName, item.Path.str());
        EXPECT_EQ(store.VolumeInfos[static_cast<size_t>(item.VolumeSlot)].FileName, item.Path.str());
        EXPECT_FALSE(store.TextInfos[static_cast<size_t>(item.TextSlot)].Read);
        EXPECT_EQ(item.PathLength, static_cast<int32_t>(item.Path.str().size()));
        EXPECT_EQ(item.FolderLevel, PathDepth(item.Path.str()));
    }
    EXPECT_EQ(paths.size(), 5000U);
    EXPECT_EQ(store.TextInfos.size(), 5000U);
    store.AddFolder(root.string());
    EXPECT_EQ(store.GetItemCount(), 5000);
    // Every file of the second search is refused, and the item count stays at 5000.
    EXPECT_EQ(store.CountRejectedDuplicates, 5000);
}
