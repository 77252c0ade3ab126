#include "FileListViewStore.h"
#include "QorTextFiles.h"
#include "ReadBound.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

using C = TFileListViewColumnType;
namespace fs = std::filesystem;

namespace {

// A store whose host offers four selectable columns, in the order name,
// size, path, date, all shown.
void DeclareSelectable(TFileListViewStore& AStore)
{
    AStore.SetAllowColumnCustomization(true);
    TFileListViewColumnVisInfoArray set;
    for (const C kind : {C::flvColName, C::flvColSize, C::flvColPath, C::flvColDate})
        set.push_back({AStore.FindColumnInfo(kind, 0, false), true});
    AStore.SetDefaultColumnSet(set);
    AStore.SetColumns(false, false, set);
}

TFileListViewColumnTypeArr Kinds(const TFileListViewStore& AStore, const TIntArray& AIndexes)
{
    TFileListViewColumnTypeArr kinds;
    for (const int32_t index : AIndexes)
        kinds.push_back(AStore.ColumnInfos[static_cast<size_t>(index)].ColumnType);
    return kinds;
}

} // namespace

TEST(FileListViewStoreSettings, SaveWritesTheKeysByteForByte)
{
    TFileListViewStore store;
    store.InitialDirSearch = "/srv/in";
    store.FileNameFilter.SetFilter("abc", false, true);
    store.FileExtensionFilter.SetExtensions("TXT;PNG", "");
    store.SetShowFilterOptOnlyTextFiles(true);
    DeclareSelectable(store);
    store.SetColumns(false, false, {{store.FindColumnInfo(C::flvColSize, 0, false), true},
                                    {store.FindColumnInfo(C::flvColName, 0, false), true},
                                    {store.FindColumnInfo(C::flvColDate, 0, false), false}});
    store.OnReadHeaderWidths = [] { return TIntArray{220, 90}; };

    TDocINI without;
    store.SaveSettings(without, false, "list");
    EXPECT_EQ(without.GetText(), "[list]\r\n"
                                 "filter_name=abc\r\n"
                                 "filter_name_matchcase=1\r\n"
                                 "filter_name_regex=0\r\n"
                                 "filter_extension=TXT,PNG\r\n"
                                 "subdirectories=1\r\n"
                                 "hiddenfiles=0\r\n"
                                 "filtersinglefiles=0\r\n"
                                 "initialdir_search=/srv/in\r\n"
                                 "onlytextfiles=0\r\n"
                                 "columns=size=1|name=1|date=0\r\n");
    // With widths: only those that differ from their default, in declaration order.
    TDocINI with;
    store.SaveSettings(with, true, "list");
    EXPECT_EQ(with.GetText(), tktest::ReadFileBytes(tktest::DataFile("filelist/settings_with_widths.ini")));

    // Round trip through the document's text into a fresh store.
    TDocINI reread;
    ASSERT_TRUE(reread.SetText(with.GetText()));
    TFileListViewStore loaded;
    DeclareSelectable(loaded);
    int refreshes = 0;
    loaded.OnRefreshColumns = [&](bool ACaptions, bool AWidths, bool AStructure) {
        refreshes += ACaptions && AWidths && AStructure;
    };
    loaded.LoadSettings(reread, "list");
    EXPECT_EQ(loaded.FileNameFilter.FilterStr(), "abc");
    EXPECT_TRUE(loaded.FileNameFilter.FilterStrMatchCase());
    EXPECT_EQ(loaded.FileExtensionFilter.GetExtensionsText(","), "TXT,PNG");
    // Path, missing from the value, is appended and keeps its visibility.
    EXPECT_EQ(Kinds(loaded, loaded.ShownColumns),
              (TFileListViewColumnTypeArr{C::flvColSize, C::flvColName, C::flvColPath}));
    EXPECT_EQ(Kinds(loaded, loaded.ColumnOrder),
              (TFileListViewColumnTypeArr{C::flvColSize, C::flvColName, C::flvColDate, C::flvColPath}));
    EXPECT_EQ(loaded.ColumnInfos[static_cast<size_t>(loaded.FindColumnInfo(C::flvColSize, 0, false))].Width, 220);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(loaded.InitialDirSearch, GetProgramFolder()); // /srv/in does not exist
}

TEST(FileListViewStoreSettings, SaveLeavesOutWhatIsNotAsked)
{
    TFileListViewStore store;
    TDocINI doc;
    doc.WriteString("s", "onlytextfiles", "keep");
    store.SaveSettings(doc, true, "s");
    EXPECT_EQ(doc.ReadString("s", "onlytextfiles", ""), "keep");
    std::string value;
    EXPECT_FALSE(doc.TryReadString("s", "columns", value));
    EXPECT_FALSE(doc.TryReadString("s", "columnwidths", value));

    store.SetAddOnlyTextFiles(false);
    TDocINI load;
    load.WriteBool("s", "onlytextfiles", true);
    store.LoadSettings(load, "s");
    EXPECT_FALSE(store.Options().AddOnlyTextFiles);
}

TEST(FileListViewStoreSettings, ColumnsValueExample)
{
    TFileListViewStore store;
    DeclareSelectable(store);
    // Path shown, date hidden before loading.
    store.SetColumns(false, false, {{store.FindColumnInfo(C::flvColPath, 0, false), true},
                                    {store.FindColumnInfo(C::flvColDate, 0, false), false}});
    TDocINI doc;
    doc.WriteString("s", "columns", "size=1|name=0|bogus=1|path=x|=1|");
    bool readOut = false;
    store.OnSetReadOutFromColumns = [&] { readOut = true; };
    store.LoadSettings(doc, "s");
    // The missing columns follow in the order they were declared (date before path).
    EXPECT_EQ(Kinds(store, store.ColumnOrder),
              (TFileListViewColumnTypeArr{C::flvColSize, C::flvColName, C::flvColDate, C::flvColPath}));
    EXPECT_EQ(Kinds(store, store.ShownColumns), (TFileListViewColumnTypeArr{C::flvColSize, C::flvColPath}));
    EXPECT_TRUE(readOut);

    // Number 2 hides; a built-in column that is not selectable is skipped; widths need no selectable flag.
    doc.WriteString("s", "columns", "size=2|name=1|status=1");
    doc.WriteString("s", "columnwidths", "status=33|size=$20|name=|x=1");
    store.LoadSettings(doc, "s");
    EXPECT_EQ(Kinds(store, store.ShownColumns), (TFileListViewColumnTypeArr{C::flvColName, C::flvColPath}));
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(store.FindColumnInfo(C::flvColStatus, 0, false))].Width, 33);
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(store.FindColumnInfo(C::flvColSize, 0, false))].Width, 32);
}

TEST(FileListViewStoreSettings, ResetToDefault)
{
    TFileListViewStore store;
    store.SetAddHiddenFiles(true);
    store.SetSearchSubDirectories(false);
    store.InitialDirSearch = "/kept";
    store.FileNameFilter.SetFilter("stored", false, false);
    store.FileNameFilter.ApplyFilter("typed", false, false);
    store.SetShownColumnKinds({C::flvColPath, C::flvColSize});
    // The user widened the Path column.
    store.OnReadHeaderWidths = [] { return TIntArray{999}; };
    store.StoreColumnWidths();
    const auto& pathColumn = store.ColumnInfos[static_cast<size_t>(store.ShownColumns[0])];
    ASSERT_EQ(pathColumn.Width, 999);
    int widthRefreshes = 0;
    store.OnRefreshColumns = [&](bool ACaptions, bool AWidths, bool AStructure) {
        widthRefreshes += !ACaptions && AWidths && !AStructure;
    };
    store.ResetToDefault();
    EXPECT_FALSE(store.Options().AddHiddenFiles);
    EXPECT_TRUE(store.Options().SearchSubDirectories);
    EXPECT_EQ(store.InitialDirSearch, "/kept");
    EXPECT_EQ(store.FileNameFilter.FilterStr(), "stored");
    EXPECT_EQ(pathColumn.Width, pathColumn.DefaultWidth);
    EXPECT_EQ(widthRefreshes, 1);
    // Customisation off: the shown columns stay.
    EXPECT_EQ(Kinds(store, store.ShownColumns), (TFileListViewColumnTypeArr{C::flvColPath, C::flvColSize}));

    DeclareSelectable(store);
    store.SetColumns(false, false, {{store.FindColumnInfo(C::flvColDate, 0, false), true}});
    store.ResetToDefault();
    EXPECT_EQ(Kinds(store, store.ShownColumns),
              (TFileListViewColumnTypeArr{C::flvColName, C::flvColSize, C::flvColPath, C::flvColDate}));
}

TEST(FileListViewStoreSettings, ExportBytesEqualPrintf)
{
    tktest::TempDir dir;
    tktest::WriteFileBytes(dir.file("a b.txt"), "1");
    tktest::WriteFileBytes(dir.file("\xC3\xA4.txt"), "2");
    TFileListViewStore store;
    EXPECT_TRUE(store.ExportFileList(dir.file("empty.filelist")));
    EXPECT_EQ(tktest::ReadFileBytes(dir.file("empty.filelist")), "");
    store.SetAllowFileListImport(false);
    store.AddFileToList(dir.file("a b.txt"), false);
    store.AddFileToList(dir.file("\xC3\xA4.txt"), false);
    ASSERT_TRUE(store.ExportFileList(dir.file("out.filelist")));
    const std::string expected =
        tktest::RunCommand("printf '%s\\r\\n' " + tktest::ShellQuote(dir.file("a b.txt")) + " " +
                           tktest::ShellQuote(dir.file("\xC3\xA4.txt")));
    EXPECT_EQ(tktest::ReadFileBytes(dir.file("out.filelist")), expected);
    // Under a file no folder can be made: the failed save is reported.
    EXPECT_FALSE(store.ExportFileList(dir.file("a b.txt") + "/x.filelist"));
}

TEST(FileListViewStoreSettings, ImportDecodesTrimsAndSkips)
{
    ASSERT_TRUE(tktest::HaveTool("iconv"));
    tktest::TempDir dir;
    const std::string a = dir.file("\xC3\xA4 a.txt");
    tktest::WriteFileBytes(a, "1");
    fs::create_directory(dir.file("folder"));
    // UTF-16LE with a byte-order mark, lines ended by CR only, blanks around.
    const std::string utf8 = "  " + a + " \r" + dir.file("folder") + "\r\r" + dir.file("missing.txt") + "\r";
    tktest::WriteFileBytes(dir.file("in.txt"), utf8);
    tktest::RunCommand("(printf '\\377\\376'; iconv -f UTF-8 -t UTF-16LE " + tktest::ShellQuote(dir.file("in.txt")) +
                       ") > " + tktest::ShellQuote(dir.file("l16.filelist")));
    TFileListViewStore store;
    int done = 0;
    store.OnAddingDone = [&](const TIntArray&) { ++done; };
    EXPECT_TRUE(store.ImportFileList(dir.file("l16.filelist"), true));
    ASSERT_EQ(store.GetItemCount(), 1);
    EXPECT_EQ(store.Items[0].Path.str(), a);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(store.ImportFileList(dir.file("none.filelist"), true));
    EXPECT_FALSE(store.ImportFileList(dir.file("folder"), true));
    EXPECT_FALSE(store.ImportFileLists({}, true));
    EXPECT_TRUE(store.ImportFileLists({dir.file("none.filelist")}, true));
    EXPECT_EQ(PathListLines(" x \n\n\ty\n"), (TStrArray{"x", "y"}));
}

// What a folder search lists, an exported list of it imports back: files,
// a dangling link and two links that lead to each other, each once.
TEST(FileListViewStoreSettings, ASearchedFolderExportsAndImportsBackWhole)
{
    tktest::TempDir dir;
    fs::create_directory(dir.file("folder"));
    for (int i = 0; i < 35; ++i)
        tktest::WriteFileBytes(dir.file("folder/f" + std::to_string(i) + ".txt"), "x");
    fs::create_symlink(dir.file("folder/nowhere"), dir.file("folder/dangling"));
    fs::create_symlink(dir.file("folder/loop2"), dir.file("folder/loop1"));
    fs::create_symlink(dir.file("folder/loop1"), dir.file("folder/loop2"));
    TFileListViewStore searched;
    searched.AddFolder(dir.file("folder"));
    ASSERT_EQ(searched.GetItemCount(), 38);
    ASSERT_TRUE(searched.ExportFileList(dir.file("all.filelist")));

    TFileListViewStore imported;
    EXPECT_TRUE(imported.ImportFileList(dir.file("all.filelist"), true));
    std::multiset<std::string> before, after;
    for (const TFileListViewItem& item : searched.Items)
        before.insert(item.Path.str());
    for (const TFileListViewItem& item : imported.Items)
        after.insert(item.Path.str());
    EXPECT_EQ(after, before);
}

// Saves what loads: an export the import would refuse as too long is not
// written (the save fails with the reason, and the old list stays byte for
// byte); the longest list the import takes is written and imports back whole.
// The rows list real files of long paths, so the lists reach the bound.
TEST(FileListViewStoreSettings, ExportedListsAreOnlyThoseTheImportTakes)
{
    tktest::TempDir dir;
    const uint64_t bound = TFileListViewStore::kMaxPathListFileSize;
    const std::string old = "/kept/old list\r\n";
    struct Case {
        const char* name;
        uint64_t size;
        bool saved;
    };
    const Case cases[] = {
        {"at", bound, true},
        {"over", bound + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder deep enough that every path is nearly as long as a path can be.
        std::string folder = dir.file(c.name);
        while (folder.size() < 3500)
            folder += "/" + std::string(250, 'd');
        fs::create_directories(folder);
        const uint64_t longest = std::min<uint64_t>(255, 4095 - folder.size() - 1);
        const uint64_t line = folder.size() + 1 + longest + 2;
        const uint64_t files = (c.size + line - 1) / line;
        uint64_t shorter = files * line - c.size; // taken from the names, from the first on
        uint64_t listed = 0;
        for (uint64_t i = 0; i < files; ++i) {
            const uint64_t cut = std::min<uint64_t>(shorter, longest - 16);
            shorter -= cut;
            std::string name = std::to_string(i) + "-";
            name += std::string(longest - cut - name.size(), 'f');
            tktest::WriteFileBytes(folder + "/" + name, "");
            listed += folder.size() + 1 + name.size() + 2;
        }
        ASSERT_EQ(listed, c.size);
        TFileListViewStore store;
        store.AddFolder(folder);
        ASSERT_EQ(static_cast<uint64_t>(store.GetItemCount()), files);

        fs::create_directory(dir.file(std::string(c.name) + "-list"));
        const std::string list = dir.file(std::string(c.name) + "-list/paths.filelist");
        tktest::WriteFileBytes(list, old);
        errno = 0;
        EXPECT_EQ(store.ExportFileList(list), c.saved);
        if (!c.saved) {
            EXPECT_EQ(SaveTextFileFailure(list, errno), std::strerror(EFBIG));
            const std::string kept = tktest::ReadFileBytes(list);
            EXPECT_TRUE(kept == old) << "the list now holds " << kept.size() << " bytes";
            EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(list).parent_path()), {}), 1)
                << "no temporary file is left";
            continue;
        }
        ASSERT_EQ(fs::file_size(list), c.size);
        TFileListViewStore imported;
        EXPECT_TRUE(imported.ImportFileList(list, true));
        std::set<std::string> before, after;
        for (const TFileListViewItem& item : store.Items)
            before.insert(item.Path.str());
        for (const TFileListViewItem& item : imported.Items)
            after.insert(item.Path.str());
        EXPECT_EQ(after.size(), files);
        EXPECT_TRUE(after == before);
    }
}

TEST(FileListViewStoreSettings, SelfNamingListsEnd)
{
    tktest::TempDir dir;
    const std::string self = dir.file("self.filelist");
    const std::string one = dir.file("one.filelist");
    const std::string two = dir.file("two.filelist");
    const std::string file = dir.file("f.txt");
    tktest::WriteFileBytes(file, "x");
    tktest::WriteFileBytes(self, self + "\n" + file + "\n");
    tktest::WriteFileBytes(one, two + "\n" + file + "\n");
    tktest::WriteFileBytes(two, one + "\n");

    TFileListViewStore store;
    store.SetAllowDublicates(false);
    EXPECT_TRUE(store.ImportFileList(self, true));
    TStrArray paths;
    for (const TFileListViewItem& item : store.Items)
        paths.push_back(item.Path.str());
    EXPECT_EQ(paths, (TStrArray{self, file}));

    TFileListViewStore cycle;
    cycle.SetAllowDublicates(false);
    EXPECT_TRUE(cycle.ImportFileList(one, true));
    paths.clear();
    for (const TFileListViewItem& item : cycle.Items)
        paths.push_back(item.Path.str());
    EXPECT_EQ(paths, (TStrArray{one, two, file}));

    // A chain deeper than the nesting limit stops there.
    const int chain = TFileListViewStore::kMaxNestedListImports + 4;
    for (int i = 0; i < chain; ++i) {
        const std::string next = i + 1 < chain ? dir.file("c" + std::to_string(i + 1) + ".filelist") : file;
        tktest::WriteFileBytes(dir.file("c" + std::to_string(i) + ".filelist"), next + "\n");
    }
    TFileListViewStore deep;
    EXPECT_TRUE(deep.ImportFileList(dir.file("c0.filelist"), true));
    EXPECT_EQ(deep.GetItemCount(), TFileListViewStore::kMaxNestedListImports);
}

TEST(FileListViewStoreSettings, ListsNamingEachOtherAreImportedOnceEachPerBatch)
{
    // Nine lists, each naming all nine and a file of its own; duplicates are
    // allowed, so every read of a list would show as ten more rows.
    tktest::TempDir dir;
    constexpr int kLists = 9;
    std::string names;
    for (int i = 0; i < kLists; ++i)
        names += dir.file("l" + std::to_string(i) + ".filelist") + "\n";
    for (int i = 0; i < kLists; ++i) {
        const std::string own = dir.file("d" + std::to_string(i) + ".txt");
        tktest::WriteFileBytes(own, "x");
        tktest::WriteFileBytes(dir.file("l" + std::to_string(i) + ".filelist"), names + own + "\n");
    }
    TFileListViewStore store;
    store.SetAllowDublicates(true);
    int batches = 0;
    store.OnAddingDone = [&](const TIntArray&) { ++batches; };
    EXPECT_TRUE(store.ImportFileList(dir.file("l0.filelist"), true));
    EXPECT_EQ(store.GetItemCount(), kLists * (kLists + 1));
    std::map<std::string, int> rows;
    for (const TFileListViewItem& item : store.Items)
        ++rows[item.Path.str()];
    for (int i = 0; i < kLists; ++i) {
        // Each list's line in each of the nine lists, and its own file once.
        EXPECT_EQ(rows[dir.file("l" + std::to_string(i) + ".filelist")], kLists) << i;
        EXPECT_EQ(rows[dir.file("d" + std::to_string(i) + ".txt")], 1) << i;
    }

    // Naming a list twice in one batch, also through a link, reads it once.
    fs::create_symlink(dir.file("l3.filelist"), dir.file("link.filelist"));
    TFileListViewStore twice;
    twice.SetAllowDublicates(true);
    EXPECT_TRUE(twice.ImportFileLists({dir.file("l3.filelist"), dir.file("link.filelist")}, true));
    EXPECT_EQ(twice.GetItemCount(), kLists * (kLists + 1));

    // The next batch reads the lists again.
    EXPECT_TRUE(store.ImportFileList(dir.file("l5.filelist"), true));
    EXPECT_EQ(store.GetItemCount(), 2 * kLists * (kLists + 1));
    EXPECT_EQ(batches, 2);
}

TEST(FileListViewStoreSettings, SuccessiveExportsOfAFolderHoldingThemStayLinear)
{
    // The folder holds two files; each export lists the folder as it is then,
    // earlier exports included, so export k names the two files and the k - 1
    // exports before it.
    tktest::TempDir dir;
    tktest::WriteFileBytes(dir.file("a.txt"), "a");
    tktest::WriteFileBytes(dir.file("b.txt"), "b");
    constexpr int kFiles = 2;
    constexpr int kExports = 20;
    for (int k = 1; k <= kExports; ++k) {
        TFileListViewStore exporter;
        exporter.SetAllowDublicates(false);
        exporter.AddFolder(dir.str());
        ASSERT_EQ(exporter.GetItemCount(), kFiles + k - 1);
        ASSERT_TRUE(exporter.ExportFileList(dir.file("export" + std::to_string(k) + ".filelist")));
    }
    // With duplicates allowed, the search lists the folder's entries and
    // every export's lines, each export read once.
    TFileListViewStore store;
    store.SetAllowDublicates(true);
    store.AddFolder(dir.str());
    int expected = kFiles + kExports;
    for (int k = 1; k <= kExports; ++k)
        expected += kFiles + k - 1;
    EXPECT_EQ(store.GetItemCount(), expected);
}

TEST(FileListViewStoreSettings, ListsOverTheBoundAreNotRead)
{
    tktest::TempDir dir;
    const std::string file = dir.file("f.txt");
    tktest::WriteFileBytes(file, "x");
    const std::string huge = dir.file("huge.filelist");
    tktest::WriteFileBytes(huge, file + "\n");
    fs::resize_file(huge, 1ull << 30);
    const std::string over = dir.file("over.filelist");
    tktest::WriteFileBytes(over, file + "\n");
    fs::resize_file(over, TFileListViewStore::kMaxPathListFileSize + 1);
    const std::string at = dir.file("at.filelist");
    tktest::WriteFileBytes(at, file + "\n");
    fs::resize_file(at, TFileListViewStore::kMaxPathListFileSize);

    TFileListViewStore store;
    // Refused from their size: neither is read, and the import still says the list exists.
    tktest::ExpectReadWithin(64 * 1024, 200 << 20, [&] {
        EXPECT_TRUE(store.ImportFileList(huge, true));
        EXPECT_TRUE(store.ImportFileList(over, true));
    });
    EXPECT_EQ(store.GetItemCount(), 0);
    // A list of exactly the bound is read (its zero bytes end the one path's line).
    TFileListViewStore atBound;
    EXPECT_TRUE(atBound.ImportFileList(at, true));
    ASSERT_EQ(atBound.GetItemCount(), 1);
    EXPECT_EQ(atBound.Items[0].Path.str(), file);
    // Met by a folder search, the huge list is listed as a file but not imported.
    TFileListViewStore search;
    search.AddFileToList(huge, true);
    ASSERT_EQ(search.GetItemCount(), 1);
    EXPECT_EQ(search.Items[0].Path.str(), huge);
}
