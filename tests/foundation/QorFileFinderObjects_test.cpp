/*
 * Tests TFileFinderObj, a folder walker that collects paths into FileList and FolderList and
 * records into FileRecords and FolderRecords. It counts found and accepted entries per run and
 * adds file sizes into TotalSize. Fixtures build small trees on disk: FinderTree has hidden
 * entries, nested folders and a link loop, and FinderSort has files of set sizes and ages. Each
 * test sets options, filters, sort keys or event callbacks, calls Execute, then checks the lists,
 * counters, records and the order of events. Other tests cover long names, local times across a
 * zone offset change, 64-bit totals, SortResults on its own, prefix lookup, text detection,
 * special files, threads, large folders and very deep trees.
 */
#include "QorFileFinderObjects.h"

#include "QorTextFiles.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Creates every missing parent first, so a nested path such as ".hidden/x.txt" needs one call; the
// bytes travel as a std::string, so zero bytes inside them are kept.
void Put(const fs::path& APath, const std::string& ABytes)
{
    fs::create_directories(APath.parent_path());
    tktest::WriteFileBytes(APath.string(), ABytes);
}

// The paths below ARoot, sorted, for comparing sets of results.
std::vector<std::string> Relative(const TStrArray& APaths, const fs::path& ARoot)
{
    std::vector<std::string> out;
    // Only paths that start with the root plus its separator are shortened; any other path is kept
    // with an "OUTSIDE:" mark, so a wrong result shows up in the comparison instead of
    // disappearing.
    const std::string prefix = ARoot.string() + "/";
    for (const std::string& p : APaths)
        out.push_back(p.starts_with(prefix) ? p.substr(prefix.size()) : "OUTSIDE:" + p);
    // Sorting removes the file system's listing order from every comparison.
    std::sort(out.begin(), out.end());
    return out;
}

// A small tree with hidden entries, nested folders and a link back to the root.
class FinderTree : public testing::Test {
protected:
    tktest::TempDir dir;
    // Members initialize in declaration order, so root can read dir only because it is declared
    // after it.
    fs::path root = dir.path();

    // File sizes are 5, 7, 3, 1, 2, 1, 11, 13 and 16 bytes, the numbers the totals below add up.
    // sub/loop points back at root and would make a cycle if folder links were followed; link.txt
    // is a file link to a.txt.
    void SetUp() override
    {
        Put(root / "a.txt", "aaaaa");
        Put(root / "b.TXT", "bbbbbbb");
        Put(root / "c.doc", "ccc");
        Put(root / "noext", "n");
        Put(root / ".profile", "pp");
        Put(root / ".hidden/x.txt", "x");
        Put(root / "sub/d.txt", std::string(11, 'd'));
        Put(root / "sub/deeper/e.txt", std::string(13, 'e'));
        // The explicit length of 16 is needed because the literal holds zero bytes, and without it
        // the string would end at the first of them.
        Put(root / "sub/data.bin", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        fs::create_directories(root / "empty");
        fs::create_directory_symlink(root, root / "sub/loop");
        fs::create_symlink(root / "a.txt", root / "link.txt");
    }

    // Builds absolute paths in the form the finder reports. P("") gives root with a trailing
    // separator, because appending an empty component adds one, and this matches the folder text
    // OnFolderEntered receives.
    std::string P(const std::string& ARelative) const { return (root / ARelative).string(); }
};

TEST_F(FinderTree, DefaultSearchListsVisibleFilesOnceAndSurvivesTheLinkLoop)
{
    // The second constructor argument turns recursion on; the run on "sub" with false later in
    // this file finds only that folder's two files.
    TFileFinderObj finder(root.string(), true);
    int entriesDone = 0;
    finder.OnEntryDone = [&](TFileFinderObj&, const std::string&, const std::string&, int64_t, int64_t, int64_t,
                             int64_t) { ++entriesDone; };
    ASSERT_TRUE(finder.Execute());
    const std::vector<std::string> want = {"a.txt", "b.TXT",     "c.doc",        "link.txt",
                                           "noext", "sub/d.txt", "sub/data.bin", "sub/deeper/e.txt"};
    EXPECT_EQ(Relative(finder.FileList, root), want);
    // Hidden entries are skipped by default, so .profile and .hidden/x.txt are neither accepted
    // nor found.
    EXPECT_EQ(finder.FilesAccepted(), 8);
    EXPECT_EQ(finder.FilesFound(), 8);
    EXPECT_EQ(finder.FoldersAccepted(), 0);
    // The loop link counts as a found folder even though it is never searched.
    EXPECT_EQ(finder.FoldersFound(), 4); // sub, sub/deeper, sub/loop, empty
    // OnEntryDone fires once per entry met: 8 files plus 4 folders gives 12.
    EXPECT_EQ(entriesDone, 12);
    EXPECT_TRUE(finder.FolderList.empty());
    // link.txt adds 5, the size of a.txt it points to, and not the size of the link itself.
    EXPECT_EQ(finder.TotalSize, 5 + 7 + 3 + 1 + 5 + 11 + 16 + 13);
    ASSERT_EQ(finder.FileRecords.size(), 8u);
}

TEST_F(FinderTree, OptionsAndFiltersDecideWhatIsCountedAndAccepted)
{
    // Each row gives the options, the filters and the expected lists. filesFound and foldersFound
    // count every entry met, whatever the filters say, while the accepted counts must equal the
    // sizes of the expected lists.
    struct Case {
        const char* name;
        bool hidden, listFiles, listFolders, recursive;
        const char* extensions; // specific list of the extension filter
        const char* pattern;    // name filter
        bool regex;
        std::vector<std::string> files, folders;
        int64_t filesFound, foldersFound;
    };
    // Sample counts: with hidden entries included there are 10 files and 5 folders (.hidden joins
    // sub, sub/deeper, sub/loop and empty). A non-recursive run meets only the 5 top-level files
    // and the 2 folders sub and empty. With "doc" as the extension and "zzz" as the pattern every
    // file is rejected, yet both folders are still listed. The regex "[a-e]" rejects "data" even
    // though it contains 'a', so a regex must match the whole name without its extension, while a
    // plain pattern such as "a" matches anywhere in it.
    const Case cases[] = {
        {"hidden included",
         true,
         true,
         false,
         true,
         "",
         "",
         false,
         {".hidden/x.txt", ".profile", "a.txt", "b.TXT", "c.doc", "link.txt", "noext", "sub/d.txt", "sub/data.bin",
          "sub/deeper/e.txt"},
         {},
         10,
         5},
        {"not recursive",
         false,
         true,
         false,
         false,
         "",
         "",
         false,
         {"a.txt", "b.TXT", "c.doc", "link.txt", "noext"},
         {},
         5,
         2},
        {"files off, folders on",
         false,
         false,
         true,
         true,
         "",
         "",
         false,
         {},
         {"empty", "sub", "sub/deeper", "sub/loop"},
         8,
         4},
        {"folders are never filtered", false, true, true, false, "doc", "zzz", false, {}, {"empty", "sub"}, 5, 2},
        {"extension filter, case folded",
         false,
         true,
         false,
         true,
         "txt",
         "",
         false,
         {"a.txt", "b.TXT", "link.txt", "sub/d.txt", "sub/deeper/e.txt"},
         {},
         8,
         4},
        {"wildcard extension", false, true, false, true, "?o?", "", false, {"c.doc"}, {}, 8, 4},
        {"no extension", false, true, false, true, "", "noe*", false, {"noext"}, {}, 8, 4},
        {"name filter substring", false, true, false, true, "", "a", false, {"a.txt", "sub/data.bin"}, {}, 8, 4},
        {"name filter regex on the bare name",
         false,
         true,
         false,
         true,
         "",
         "[a-e]",
         true,
         {"a.txt", "b.TXT", "c.doc", "sub/d.txt", "sub/deeper/e.txt"},
         {},
         8,
         4},
        {"both filters", false, true, false, true, "txt", "[de]", true, {"sub/d.txt", "sub/deeper/e.txt"}, {}, 8, 4},
        {"hidden name has extension profile and an empty name",
         true,
         true,
         false,
         false,
         "profile",
         "",
         false,
         {".profile"},
         {},
         6,
         3},
    };
    // A fresh finder for each case, so no lists or counters carry over from the previous row.
    for (const Case& c : cases) {
        TFileFinderObj finder;
        finder.StartFolder = root.string();
        finder.IncludeHidden = c.hidden;
        finder.ListFiles = c.listFiles;
        finder.ListFolders = c.listFolders;
        finder.Recursive = c.recursive;
        finder.ExtensionFilter.SetExtensions(c.extensions, "");
        // The patterns are compared with the bare name: ".profile" has an empty name and the
        // extension "profile", as the last row shows.
        finder.NameFilter.SetFilter(c.pattern, c.regex, true);
        ASSERT_TRUE(finder.Execute()) << c.name;
        EXPECT_EQ(Relative(finder.FileList, root), c.files) << c.name;
        EXPECT_EQ(Relative(finder.FolderList, root), c.folders) << c.name;
        EXPECT_EQ(finder.FilesFound(), c.filesFound) << c.name;
        EXPECT_EQ(finder.FoldersFound(), c.foldersFound) << c.name;
        EXPECT_EQ(finder.FilesAccepted(), static_cast<int64_t>(c.files.size())) << c.name;
        EXPECT_EQ(finder.FoldersAccepted(), static_cast<int64_t>(c.folders.size())) << c.name;
        EXPECT_EQ(finder.FileRecords.size(), c.files.size()) << c.name;
        EXPECT_EQ(finder.FolderRecords.size(), c.folders.size()) << c.name;
    }
}

TEST_F(FinderTree, EventsSeeEveryEntryWithCountsAfterIt)
{
    // Read-only permissions let the record's IsReadOnly flag be checked for c.doc against a.txt.
    chmod(P("c.doc").c_str(), 0444);
    TFileFinderObj finder(root.string(), true);
    finder.ListFolders = true;
    // Accepts only .txt and .doc files, so noext and sub/data.bin are met and done but never
    // reported.
    finder.ExtensionFilter.SetExtensions("txt,doc", "");
    std::vector<std::string> log;
    finder.OnFolderEntered = [&](TFileFinderObj&, const std::string& AFolder, int64_t, int64_t, int64_t, int64_t) {
        EXPECT_EQ(AFolder.back(), '/');
        log.push_back("enter " + AFolder);
    };
    finder.OnFileFound = [&](TFileFinderObj& ASender, const std::string& APath, int64_t AFilesAccepted,
                             int64_t AFilesFound, int64_t AFoldersAccepted, int64_t AFoldersFound, bool AIsFolder) {
        EXPECT_EQ(&ASender, &finder);
        // The counts passed to the event equal the accessors at that moment.
        EXPECT_EQ(AFilesAccepted, finder.FilesAccepted());
        EXPECT_EQ(AFilesFound, finder.FilesFound());
        EXPECT_EQ(AFoldersAccepted, finder.FoldersAccepted());
        EXPECT_EQ(AFoldersFound, finder.FoldersFound());
        // The accepted count already equals the list's size, so the entry is appended before
        // OnFileFound runs.
        EXPECT_EQ(AIsFolder ? AFoldersAccepted : AFilesAccepted,
                  AIsFolder ? (int64_t)finder.FolderList.size() : (int64_t)finder.FileList.size());
        log.push_back(std::string(AIsFolder ? "folder " : "file ") + APath);
    };
    int64_t lastTotal = 0;
    finder.OnFileFoundEx = [&](TFileFinderObj&, const std::string& APath, int64_t ASize, TDateTime AModified,
                               int64_t ATotalSize, int64_t, int64_t, int64_t, int64_t, bool AIsFolder) {
        EXPECT_EQ(log.back(), std::string(AIsFolder ? "folder " : "file ") + APath); // right after OnFileFound
        // The running total grows by the file's size before the event and never grows for folders.
        EXPECT_EQ(ATotalSize, lastTotal + (AIsFolder ? 0 : ASize));
        lastTotal = ATotalSize;
        EXPECT_GT(AModified, 40000.0); // after the year 2009
        log.push_back("ex");
    };
    std::map<std::string, TFileSearchRec> recs;
    finder.OnFileFoundSearchRec = [&](TFileFinderObj&, const std::string& APath, const TFileSearchRec& ARec, int64_t,
                                      int64_t, int64_t, int64_t, int64_t, bool AIsFolder) {
        EXPECT_EQ(log.back(), "ex");
        EXPECT_EQ(ARec.IsFolder, AIsFolder);
        // Keys are paths relative to root, cut off after root and its separator.
        recs[APath.substr(root.string().size() + 1)] = ARec;
        log.push_back("rec");
    };
    finder.OnEntryDone = [&](TFileFinderObj&, const std::string& AFolder, const std::string& APath, int64_t, int64_t,
                             int64_t, int64_t) {
        // An entry's path always starts with the folder it was met in, trailing separator
        // included.
        EXPECT_TRUE(APath.starts_with(AFolder));
        log.push_back("done " + APath);
    };
    ASSERT_TRUE(finder.Execute());

    // A folder is reported, then searched, then done.
    const auto at = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
    EXPECT_LT(at("folder " + P("sub")), at("enter " + P("sub") + "/"));
    EXPECT_LT(at("enter " + P("sub") + "/"), at("file " + P("sub/d.txt")));
    EXPECT_LT(at("file " + P("sub/deeper/e.txt")), at("done " + P("sub")));
    // The first event of all is entering the start folder itself.
    EXPECT_EQ(log.front(), "enter " + P(""));
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter " + P("sub/loop/")), 0); // the link is not searched
    // Rejected files are done without being reported.
    EXPECT_EQ(at("file " + P("noext")), static_cast<ptrdiff_t>(log.size()));
    // noext is done but never reported as found.
    EXPECT_LT(at("done " + P("noext")), static_cast<ptrdiff_t>(log.size()));

    EXPECT_EQ(recs["a.txt"].Size, 5);
    EXPECT_EQ(recs["a.txt"].Name, "a.txt");
    EXPECT_FALSE(recs["a.txt"].IsSymlink);
    EXPECT_GT(recs["a.txt"].Accessed, 40000.0);
    EXPECT_GT(recs["a.txt"].Changed, 40000.0);
    EXPECT_TRUE(recs["link.txt"].IsSymlink);
    // A file link reports the target's size yet keeps IsSymlink set.
    EXPECT_EQ(recs["link.txt"].Size, 5); // the size of the target
    EXPECT_TRUE(recs["sub/loop"].IsSymlink);
    EXPECT_TRUE(recs["sub/loop"].IsFolder);
    EXPECT_TRUE(recs["c.doc"].IsReadOnly);
    EXPECT_FALSE(recs["a.txt"].IsReadOnly);
    EXPECT_FALSE(recs["a.txt"].IsHidden);
}

TEST_F(FinderTree, EventsChangedDuringARunDoNotTakeEffect)
{
    TFileFinderObj finder(root.string(), true);
    int found = 0;
    finder.OnFolderEntered = [&](TFileFinderObj& ASender, const std::string&, int64_t, int64_t, int64_t, int64_t) {
        // The run keeps its own copy of the callbacks and filters from its start, so clearing this
        // one has no effect until the next run.
        ASender.OnFileFound = nullptr; // would throw if the run called the field itself
        ASender.ExtensionFilter.SetExtensions("doc", "");
    };
    finder.OnFileFound = [&](TFileFinderObj&, const std::string&, int64_t, int64_t, int64_t, int64_t, bool) {
        ++found;
    };
    ASSERT_TRUE(finder.Execute());
    // Every visible file is still reported, because the new "doc" filter also waits for the next
    // run.
    EXPECT_EQ(found, 8);
    // The next run sees the changes.
    found = 0;
    // FileList is cleared because lists add up across runs, which would otherwise hide what the
    // second run found.
    finder.FileList.clear();
    ASSERT_TRUE(finder.Execute());
    // Nothing is reported the second time, since OnFileFound was cleared, and only c.doc passes
    // the filter.
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Relative(finder.FileList, root), std::vector<std::string>{"c.doc"});
}

TEST_F(FinderTree, AbortStopsTheSearchAndTheNextRunStartsAfresh)
{
    TFileFinderObj finder(root.string(), true);
    finder.OnFileFound = [](TFileFinderObj& ASender, const std::string&, int64_t, int64_t, int64_t, int64_t, bool) {
        // Setting the flag in the first report stops the walk after one accepted file.
        ASender.AbortSearch = true;
    };
    int entered = 0;
    finder.OnFolderEntered = [&](TFileFinderObj&, const std::string&, int64_t, int64_t, int64_t, int64_t) {
        ++entered;
    };
    ASSERT_TRUE(finder.Execute());
    EXPECT_EQ(finder.FilesAccepted(), 1);
    EXPECT_EQ(finder.FileList.size(), 1u);
    EXPECT_TRUE(finder.AbortSearch);
    // The bound allows the start folder plus one sub-folder entered before the first file,
    // depending on listing order.
    EXPECT_LE(entered, 2);

    finder.OnFileFound = nullptr;
    ASSERT_TRUE(finder.Execute()); // clears the flag
    EXPECT_FALSE(finder.AbortSearch);
    // Counters start at zero each run, so 8 here, while FileList keeps the single path from the
    // aborted run and ends with 9.
    EXPECT_EQ(finder.FilesAccepted(), 8);
    EXPECT_EQ(finder.FileList.size(), 9u); // the lists accumulate
}

TEST_F(FinderTree, RunsAccumulateResultsButCountPerRun)
{
    TFileFinderObj finder(P("sub"), false);
    ASSERT_TRUE(finder.Execute());
    // Non-recursive on sub: d.txt and data.bin, without deeper/e.txt.
    EXPECT_EQ(finder.FilesAccepted(), 2);
    finder.StartFolder = P("sub/deeper");
    ASSERT_TRUE(finder.Execute());
    EXPECT_EQ(finder.FilesAccepted(), 1);
    EXPECT_EQ(finder.FilesFound(), 1);
    EXPECT_EQ(Relative(finder.FileList, root),
              (std::vector<std::string>{"sub/d.txt", "sub/data.bin", "sub/deeper/e.txt"}));
    // TotalSize adds up across runs like the lists: 11 + 16 from sub and 13 from sub/deeper.
    EXPECT_EQ(finder.TotalSize, 11 + 16 + 13);

    // A missing folder, a path to a file and an empty path each make Execute return false.
    finder.StartFolder = P("missing");
    EXPECT_FALSE(finder.Execute());
    finder.StartFolder = P("a.txt");
    EXPECT_FALSE(finder.Execute());
    finder.StartFolder = "";
    EXPECT_FALSE(finder.Execute());
    // The failed runs add nothing to the lists, but they still reset the counters to zero.
    EXPECT_EQ(finder.FileList.size(), 3u);
    EXPECT_EQ(finder.FilesFound(), 0);
}

TEST_F(FinderTree, RecordsSplitPathFolderAndName)
{
    TFileFinderObj finder(root.string(), true);
    finder.IncludeHidden = true;
    ASSERT_TRUE(finder.Execute());
    std::map<std::string, TAdvandedFileRec> byPath;
    for (const TAdvandedFileRec& r : finder.FileRecords)
        byPath[r.Path] = r;
    // Folder keeps its trailing separator and Name drops the extension, so "e.txt" gives the name
    // "e".
    EXPECT_EQ(byPath[P("sub/deeper/e.txt")].Folder, P("sub/deeper") + "/");
    EXPECT_EQ(byPath[P("sub/deeper/e.txt")].Name, "e");
    EXPECT_EQ(byPath[P("sub/deeper/e.txt")].Size, 13);
    // A name made only of a dot and an extension gives an empty Name; a name without a dot keeps
    // all of it.
    EXPECT_EQ(byPath[P(".profile")].Name, "");
    EXPECT_EQ(byPath[P("noext")].Name, "noext");
    // A start folder given with its delimiter gives the same paths.
    TFileFinderObj again(P("sub") + "/", false);
    ASSERT_TRUE(again.Execute());
    // The trailing separator is not doubled, so the paths are the same as those from "sub".
    EXPECT_EQ(Relative(again.FileList, root), (std::vector<std::string>{"sub/d.txt", "sub/data.bin"}));
}

// Names of every length in folders above and below: a sub-folder's listing
// must not disturb the entries its parent has still to go through.
TEST(FileFinder, LongNamesAboveAndBelowEverySubFolder)
{
    tktest::TempDir dir;
    std::vector<std::string> want;
    for (int folder = 0; folder < 4; ++folder) {
        const std::string stem = "folder" + std::to_string(folder);
        for (int i = 0; i < 60; ++i) {
            // Lengths run from 1 to 200 characters in a mixed order, (i * 37 + folder) % 200 + 1,
            // so long and short names sit next to each other in every listing; the ".i" suffix
            // keeps them distinct.
            const std::string name = std::string(static_cast<size_t>(1 + (i * 37 + folder) % 200), 'n') + "." +
                std::to_string(i);
            Put(dir.path() / stem / "inner" / name, "");
            want.push_back(stem + "/inner/" + name);
            // Every third name is also placed in the folder above "inner", so the parent still has
            // entries left to read after the sub-folder is searched.
            if (i % 3 == 0) {
                Put(dir.path() / stem / name, "");
                want.push_back(stem + "/" + name);
            }
        }
    }
    std::sort(want.begin(), want.end());
    TFileFinderObj finder(dir.str(), true);
    ASSERT_TRUE(finder.Execute());
    EXPECT_EQ(Relative(finder.FileList, dir.path()), want);
    ASSERT_EQ(finder.FileRecords.size(), want.size());
    for (const TAdvandedFileRec& r : finder.FileRecords)
        EXPECT_EQ(r.Folder + r.Name + r.Path.substr(r.Path.rfind('.')), r.Path);
}

// The run converts many times through its own converter; each must be the
// local time a single path gives, also for files on both sides of a change
// of the zone's offset and an hour apart around it.
TEST(FileFinder, TimesAgreeWithASinglePathAcrossAnOffsetChange)
{
    // The caller's TZ is saved so it can be restored at the end; tzset makes the C library read
    // the new rule now.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    tktest::TempDir dir;
    const int64_t change = 1711846800; // 2024-03-31 01:00 UTC, clocks go forward
    int count = 0;
    // Moments one second and one hour on each side of the change, one a month later, a second pair
    // one second apart, and two near the epoch, one of them before it.
    for (const int64_t moment : {change - 3601, change - 1, change, change + 1, change + 3599, change + 86400 * 30,
                                 int64_t{1729990800} - 1, int64_t{1729990800}, int64_t{86399}, int64_t{-86401}}) {
        const fs::path file = dir.path() / ("f" + std::to_string(count++));
        Put(file, "t");
        // times[0] sets the access time with a quarter second added and times[1] sets the
        // modification time, so both fields are compared at sub-second detail.
        const timespec times[2] = {{static_cast<time_t>(moment), 250000000}, {static_cast<time_t>(moment), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    TFileFinderObj finder(dir.str(), true);
    int seen = 0;
    finder.OnFileFoundSearchRec = [&](TFileFinderObj&, const std::string& APath, const TFileSearchRec& ARec, int64_t,
                                      int64_t, int64_t, int64_t, int64_t, bool) {
        TFileSearchRec single;
        // GetFileSearchRec converts one path on its own and serves as the reference for the run's
        // own conversions.
        ASSERT_TRUE(GetFileSearchRec(APath, single));
        EXPECT_EQ(ARec.Modified, single.Modified) << APath;
        EXPECT_EQ(ARec.Accessed, single.Accessed) << APath;
        ++seen;
    };
    EXPECT_TRUE(finder.Execute());
    EXPECT_EQ(seen, count);
    for (const TAdvandedFileRec& r : finder.FileRecords) {
        TFileSearchRec single;
        ASSERT_TRUE(GetFileSearchRec(r.Path, single));
        EXPECT_EQ(r.Modified, single.Modified) << r.Path;
    }
    // Restores the caller's zone, or removes TZ if it was not set, so later tests see the usual
    // local time.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(FileFinder, TotalsAreSixtyFourBit)
{
    tktest::TempDir dir;
    // 3 GiB is more than the largest 32-bit signed value, and two such files give 6 GiB, so any
    // 32-bit size or total would be wrong here.
    const int64_t big = 3ll * 1024 * 1024 * 1024;
    for (const char* name : {"one.img", "two.img"}) {
        Put(dir.path() / name, "");
        std::error_code ec;
        // Resizing an empty file makes it sparse, so the test needs no real disk space; the test
        // is skipped where this fails.
        fs::resize_file(dir.path() / name, big, ec); // sparse
        if (ec)
            GTEST_SKIP() << "the temporary folder's file system has no sparse files";
    }
    TFileFinderObj finder(dir.str(), true);
    int64_t seenTotal = 0;
    finder.OnFileFoundEx = [&](TFileFinderObj&, const std::string&, int64_t ASize, TDateTime, int64_t ATotalSize,
                               int64_t, int64_t, int64_t, int64_t, bool) {
        EXPECT_EQ(ASize, big);
        seenTotal = ATotalSize;
    };
    ASSERT_TRUE(finder.Execute());
    EXPECT_EQ(finder.TotalSize, 2 * big);
    EXPECT_EQ(seenTotal, 2 * big);
}

// Files with set sizes and times, for the sort keys.
class FinderSort : public testing::Test {
protected:
    tktest::TempDir dir;
    fs::path root = dir.path();

    // Writes ASize bytes and sets the modification time AAgeDays days back from now, so the date
    // order is fixed: m.txt is oldest at 9 days and A/b.txt newest at 1 day.
    void Make(const std::string& ARelative, size_t ASize, int AAgeDays)
    {
        Put(root / ARelative, std::string(ASize, 'z'));
        fs::last_write_time(root / ARelative, fs::file_time_type::clock::now() - std::chrono::hours(24 * AAgeDays));
    }

    void SetUp() override
    {
        Make("A/b.txt", 30, 1);
        Make("A/C.txt", 10, 3);
        Make("A/a.doc", 20, 2);
        Make("B/a.txt", 5, 5);
        Make("B/Z.txt", 50, 4);
        Make("b/m.txt", 1, 9);
    }

    std::vector<std::string> Run(bool AByName, bool AByDate, bool ABySize, bool AByFolder, bool AAscending,
                                 bool AStore = true)
    {
        // Each call makes its own finder, so the keys of one call never leak into the next.
        TFileFinderObj finder(root.string(), true);
        finder.SortByName = AByName;
        finder.SortByDate = AByDate;
        finder.SortBySize = ABySize;
        finder.SortByFolder = AByFolder;
        finder.SortAscending = AAscending;
        finder.StoreResults = AStore;
        EXPECT_TRUE(finder.Execute());
        std::vector<std::string> out;
        for (const std::string& p : finder.FileList)
            out.push_back(p.substr(root.string().size() + 1));
        std::vector<std::string> recs;
        for (const TAdvandedFileRec& r : finder.FileRecords)
            recs.push_back(r.Path.substr(root.string().size() + 1));
        // With only folder grouping nothing is sorted and FileList stays in listing order, so the
        // check applies just when a real key is set.
        if (AByName || AByDate || ABySize) {
            EXPECT_EQ(out, recs); // FileList is rebuilt in record order
        }
        return out;
    }
};

TEST_F(FinderSort, KeysDirectionAndFolderGrouping)
{
    using V = std::vector<std::string>;
    // Folders compare upper-cased, so B/ and b/ form one group, and the
    // extension is no part of the name (a.doc and a.txt compare equal).
    EXPECT_EQ(Run(true, false, false, true, true),
              (V{"A/a.doc", "A/b.txt", "A/C.txt", "B/a.txt", "b/m.txt", "B/Z.txt"}));
    // Descending reverses the whole order, the folder groups included.
    EXPECT_EQ(Run(true, false, false, true, false),
              (V{"B/Z.txt", "b/m.txt", "B/a.txt", "A/C.txt", "A/b.txt", "A/a.doc"}));

    // By size: 1, 5, 10, 20, 30, 50 bytes.
    EXPECT_EQ(Run(false, false, true, false, true),
              (V{"b/m.txt", "B/a.txt", "A/C.txt", "A/a.doc", "A/b.txt", "B/Z.txt"}));
    EXPECT_EQ(Run(false, false, true, false, false),
              (V{"B/Z.txt", "A/b.txt", "A/a.doc", "A/C.txt", "B/a.txt", "b/m.txt"}));
    // By date, oldest first: 9, 5, 4, 3, 2, 1 days old.
    EXPECT_EQ(Run(false, true, false, false, true),
              (V{"b/m.txt", "B/a.txt", "B/Z.txt", "A/C.txt", "A/a.doc", "A/b.txt"}));
    // With folder grouping the A group comes first, oldest first within it (3, 2, 1 days), then
    // the B and b group (9, 5, 4).
    EXPECT_EQ(Run(false, true, false, true, true),
              (V{"A/C.txt", "A/a.doc", "A/b.txt", "b/m.txt", "B/a.txt", "B/Z.txt"}));
    // Name wins over date and size.
    EXPECT_EQ(Run(true, true, true, false, true)[5], "B/Z.txt");
    // Results are sorted into FileList even when it stores nothing.
    EXPECT_EQ(Run(false, false, true, false, true, false).size(), 6u);
}

TEST_F(FinderSort, FolderAloneOrSingleResultSortsNothing)
{
    TFileFinderObj finder((root / "A").string(), true);
    finder.SortByFolder = true;
    ASSERT_TRUE(finder.Execute());
    // Folder grouping alone keeps the listing order, so FileList must equal the record order.
    const TStrArray unsorted = finder.FileList;
    TStrArray listed;
    for (const TAdvandedFileRec& r : finder.FileRecords)
        listed.push_back(r.Path);
    EXPECT_EQ(unsorted, listed); // file-system order kept

    TFileFinderObj single((root / "b").string(), true);
    single.SortBySize = true;
    single.StoreResults = false;
    // Folder b holds one file, so nothing is sorted; with StoreResults off nothing is appended,
    // and the preset content stays as it is.
    single.FileList = {"kept as it is"};
    ASSERT_TRUE(single.Execute());
    EXPECT_EQ(single.FileList, TStrArray{"kept as it is"});
}

TEST(FileFinder, SortingOrderedInputWithManyEqualKeys)
{
    // Sorted and all-equal inputs are the classic deep cases of a quicksort.
    TFileFinderObj finder;
    finder.SortBySize = true;
    finder.SortByFolder = false;
    // Sizes equal i, except every third record, which has size 7, so a third of the keys tie.
    for (int i = 0; i < 20000; ++i)
        finder.FileRecords.push_back({"/p/" + std::to_string(i), "/p/", std::to_string(i), i % 3 == 0 ? 7 : i, 0});
    finder.SortResults(0, static_cast<int64_t>(finder.FileRecords.size()) - 1);
    for (size_t i = 1; i < finder.FileRecords.size(); ++i)
        ASSERT_LE(finder.FileRecords[i - 1].Size, finder.FileRecords[i].Size) << i;
    // The second sort gets input that is already sorted; the descending one then leaves 19999, the
    // largest size, in front.
    finder.SortResults(0, static_cast<int64_t>(finder.FileRecords.size()) - 1);
    finder.SortAscending = false;
    finder.SortResults(0, static_cast<int64_t>(finder.FileRecords.size()) - 1);
    EXPECT_EQ(finder.FileRecords.front().Size, 19999);
    finder.SortResults(5, 2); // an empty or reversed range changes nothing
    finder.SortResults(-1, 10);
    EXPECT_EQ(finder.FileRecords.front().Size, 19999);
}

TEST(FileFinder, FilesByPrefixAndExtension)
{
    TFileFinderObj finder;
    // Candidates differ in prefix, extension case and double extension.
    finder.FileList = {"/x/sub/a.txt", "/x/a.TXT", "/y/b.txt", "/x/c.txt.bak", "/x/d.txt", "/x.txt"};
    TStrArray result = {"stale"};
    finder.GetFilesByPrefixAndExt("/x/", "txt", result);
    // "/x/a.TXT" is left out, so extensions compare with case here; "c.txt.bak" is left out
    // because only the last extension counts; the old "stale" entry is gone, so the result is
    // cleared first.
    EXPECT_EQ(result, (TStrArray{"/x/sub/a.txt", "/x/d.txt"}));
    finder.GetFilesByPrefixAndExt("", "txt", result);
    // An empty prefix selects nothing at all.
    EXPECT_TRUE(result.empty());
    finder.GetFilesByPrefixAndExt("/x", "txt", result);
    // Without the trailing separator "/x" is a plain text prefix and also matches "/x.txt".
    EXPECT_EQ(result, (TStrArray{"/x/sub/a.txt", "/x/d.txt", "/x.txt"}));
}

// The only-text-files switch and IsBinaryFile read files in chunks; their
// answers must be those of the rule itself: a control byte in the text the
// whole file loads and decodes to.
TEST(FileFinder, OnlyTextFilesAgreesWithTheTextFileReader)
{
    tktest::TempDir dir;
    const fs::path root = dir.path();
    // One byte short of 64 KiB, so the bytes that follow it straddle a 64 KiB boundary.
    const std::string chunkEdge(64 * 1024 - 1, 'a');
    const std::string utf16Text = std::string("h\0e\0l\0l\0o\0\r\0\n\0", 14);
    struct Fixture {
        const char* name;
        std::string bytes;
    };
    std::vector<Fixture> fixtures = {
        {"empty", ""},
        {"one-control", "\x01"},
        {"one-letter", "a"},
        {"ascii", "plain text\r\n\twith tab and \x1A and \x15"},
        {"utf8", "gr\xC3\xBC\xC3\x9F dich"},
        {"utf8-bom-control",
         "\xEF\xBB\xBF"
         "abc\x02"},
        {"ansi", "caf\xE9 \x81 ok"},
        {"nul-everywhere", std::string("ab\0cd\0ef\0gh\0ij\0kl\0", 18)},
        {"png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20)},
        {"utf16le-bom", "\xFF\xFE" + utf16Text},
        {"utf16le-bom-control", "\xFF\xFE" + utf16Text + std::string("\x01\0", 2)},
        {"utf16le-bom-odd", "\xFF\xFE" + utf16Text + "\x01"},
        {"utf16be-bom", "\xFE\xFF" + std::string("\0h\0i\0\x01", 6)},
        {"utf16le-nobom", utf16Text},
        {"utf16be-nobom", std::string("\0h\0e\0l\0l\0o", 10)},
        {"utf16le-nobom-raw-control", std::string("\x01\x01h\0i\0", 6)},
        {"utf32le-bom", std::string("\xFF\xFE\0\0h\0\0\0i\0\0\0", 12)},
        {"utf32be-bom-control", std::string("\0\0\xFE\xFF\0\0\0h\0\0\0\x02", 12)},
        {"utf32le-nobom", std::string("h\0\0\0i\0\0\0", 8)},
        {"ffe-short", std::string("\xFF\xFE\0", 3)},
        {"scsu-mark",
         "\x0E\xFE\xFF"
         "abc"},
        {"utf7-signature", "+/v8-Hi +AAE-"},
        {"utf7-plain", "+/v8-Hi there"},
        {"utf7-short-signature", "+/v8Hi"},
        {"utf7-control-in-run", "+/v8-ok +AAEAQQ- ok"},
        {"utf7-run-ended-by-control", "+/v8-+AGE\x01"},
        {"utf7-plus-inside-run", "+/v8-+AGE+AAE-"},
        {"utf7-plus-minus", "+/v8-a+-b\tc"},
        {"utf7-high-byte", "+/v8-+AG\xE9\x03"},
        {"utf7-unfinished-run", "+/v8-tail +AA"},
        {"utf7-across-chunks", "+/v8-" + chunkEdge + "+AAg-"},
        {"late-high-stops-counting", std::string(600, 'x') + "\xE9" + std::string("\0\0\0\0", 4)},
        // Zero bytes count up to the first high byte past offset 500.
        {"high-at-500", std::string(500, 'x') + "\xE9q" + std::string("a\0b\0", 4)},
        {"high-at-501", std::string(501, 'x') + "\xE9" + std::string("a\0b\0", 4)},
        {"early-high", "\xE9" + std::string(600, 'x') + std::string("y\0", 2)},
        {"binary-after-chunk", chunkEdge + "bb" + std::string("\0", 1)},
        {"text-across-chunks", chunkEdge + std::string(70000, 'c')},
        {"utf16-across-chunks", std::string("\xFF\xFE") + chunkEdge + "a" + std::string("\x05\0", 2)},
    };
    // A fixed seed makes the random fixtures the same on every run.
    std::mt19937 random(12345);
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        const size_t length = random() % 1200;
        // Styles: 0 letters with rare low bytes; 1 zero at odd offsets; 2 and 3 zeros at three of
        // every four offsets; 4 rare high bytes and zeros; 5 any byte.
        const int style = static_cast<int>(random() % 6);
        for (size_t k = 0; k < length; ++k) {
            unsigned char c = static_cast<unsigned char>('a' + random() % 26);
            switch (style) {
            case 0:
                if (random() % 200 == 0)
                    c = static_cast<unsigned char>(random() % 32);
                break;
            case 1:
                if (k % 2 == 1)
                    c = random() % 50 == 0 ? 1 : 0;
                break;
            case 2:
                if (k % 4 != 0)
                    c = random() % 50 == 0 ? 3 : 0;
                break;
            case 3:
                if (k % 4 != 3)
                    c = 0;
                break;
            case 4:
                if (random() % 100 == 0)
                    c = static_cast<unsigned char>(128 + random() % 128);
                else if (random() % 300 == 0)
                    c = 0;
                break;
            default:
                c = static_cast<unsigned char>(random() % 256);
                break;
            }
            bytes.push_back(static_cast<char>(c));
        }
        // One file in five gets one of the two-byte marks from the fixtures above in front,
        // whatever its style.
        if (random() % 5 == 0)
            bytes.insert(0, random() % 2 ? "\xFF\xFE" : "\xFE\xFF");
        if (style == 5 && random() % 2 == 0) {
            // UTF-7 with base64 runs whose units may be control characters.
            static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/-. \x01";
            // The UTF-7 variant sometimes omits the '-' after the signature, and '+' occurs often,
            // so shifted runs start, end and break off at random.
            bytes = random() % 4 ? "+/v8-" : "+/v8";
            for (size_t k = 0; k < length; ++k)
                bytes.push_back(random() % 8 == 0 ? '+' : kAlphabet[random() % (sizeof kAlphabet - 1)]);
        }
        fixtures.push_back({nullptr, bytes});
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < fixtures.size(); ++i) {
        names.push_back(fixtures[i].name ? fixtures[i].name : "random-" + std::to_string(i));
        Put(root / names.back(), fixtures[i].bytes);
    }

    TFileFinderObj finder(root.string(), false);
    finder.OnlyTextFiles = true;
    ASSERT_TRUE(finder.Execute());
    const std::set<std::string> accepted(finder.FileList.begin(), finder.FileList.end());
    for (const std::string& name : names) {
        const std::string path = (root / name).string();
        // The reference answer: load and decode the whole file, then look for a control character.
        const bool binary = IsBinaryText(LoadTextFile(path));
        EXPECT_EQ(accepted.count(path) == 1, !binary) << name;
        // Both IsBinaryFile overloads, by path and by open descriptor, must give the reference
        // answer.
        EXPECT_EQ(IsBinaryFile(path), binary) << name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(IsBinaryFile(fd), binary) << name;
        ::close(fd);
    }
    // Files rejected as binary still count as found.
    EXPECT_EQ(finder.FilesFound(), static_cast<int64_t>(names.size()));
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(accepted.size(), names.size() / 5);
    EXPECT_LT(accepted.size(), names.size() * 4 / 5);
}

// A large file with a control character near its start is told apart without
// reading the rest, whatever the encoding its start announces.
TEST(FileFinder, OnlyTextFilesStopsAtTheFirstControlCharacter)
{
    if (tktest::BytesReadByThisProcess() < 0)
        GTEST_SKIP() << "the kernel gives no read accounting (/proc/self/io)";
    // 256 MiB of zeros after the start; reading all of it would exceed the 4 MiB bound by far.
    constexpr uintmax_t kSize = 256ull * 1024 * 1024;
    const struct Case {
        const char* name;
        std::string start;
    } cases[] = {
        {"unmarked", "plain\x01"},
        {"utf8-bom", "\xEF\xBB\xBFplain\x02"},
        {"utf16le-bom", std::string("\xFF\xFEh\0\x03\0", 6)},
        {"utf32be-bom", std::string("\0\0\xFE\xFF\0\0\0\x04", 8)},
        {"utf7-direct", "+/v8-Hi\x05"},
        {"utf7-shifted", "+/v8-Hi +AAY-"},
    };
    for (const Case& c : cases) {
        tktest::TempDir dir;
        const fs::path file = dir.path() / c.name;
        Put(file, c.start);
        std::error_code ec;
        fs::resize_file(file, kSize, ec); // sparse: the rest reads as zero bytes
        struct stat st { };
        // st_blocks counts 512-byte units; if at least half the size is really allocated the file
        // is not sparse, and the test is skipped.
        if (ec || stat(file.c_str(), &st) != 0 || static_cast<uintmax_t>(st.st_blocks) * 512 >= kSize / 2)
            GTEST_SKIP() << "the temporary folder's file system has no sparse files";
        // Each case gets its own folder, so the run sees just that one file.
        TFileFinderObj finder(dir.str(), false);
        finder.OnlyTextFiles = true;
        const int64_t before = tktest::BytesReadByThisProcess();
        ASSERT_TRUE(finder.Execute()) << c.name;
        const int64_t read = tktest::BytesReadByThisProcess() - before;
        EXPECT_TRUE(finder.FileList.empty()) << c.name;
        EXPECT_LT(read, 4 * 1024 * 1024) << c.name;
    }
}

TEST(FileFinder, OnlyTextFilesSkipsSpecialFilesWithoutBlocking)
{
    tktest::TempDir dir;
    Put(dir.path() / "text.txt", "hello");
    // A FIFO named like a text file would block a plain open for reading until a writer came; the
    // dangling link has no target to read.
    ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling.txt");
    TFileFinderObj finder(dir.str(), false);
    finder.OnlyTextFiles = true;
    ASSERT_TRUE(finder.Execute());
    EXPECT_EQ(finder.FileList, TStrArray{dir.file("text.txt")});
    // All three are counted as found, but only the regular file is accepted.
    EXPECT_EQ(finder.FilesFound(), 3);
}

TEST(FileFinder, FindersOnSeveralThreadsAreIndependent)
{
    tktest::TempDir dir;
    // 20 folders of 20 files; the 10 odd-numbered ones are .txt with sizes 1, 3, …, 19, so each
    // run should accept 200 files totalling 2000 bytes.
    for (int f = 0; f < 20; ++f)
        for (int i = 0; i < 20; ++i)
            Put(dir.path() / ("d" + std::to_string(f)) / ("f" + std::to_string(i) + (i % 2 ? ".txt" : ".bin")),
                std::string(static_cast<size_t>(i), 'q'));
    std::vector<int64_t> totals(4, -1);
    std::vector<size_t> counts(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread owns its finder and writes only its own slot; the main thread reads the
        // slots after join.
        threads.emplace_back([&, t] {
            TFileFinderObj finder(dir.str(), true);
            finder.ExtensionFilter.SetExtensions("txt", "");
            finder.OnlyTextFiles = true;
            finder.SortByName = true;
            finder.Execute();
            totals[t] = finder.TotalSize;
            counts[t] = finder.FileList.size();
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(counts[t], 200u);
        EXPECT_EQ(totals[t], 20 * (1 + 3 + 5 + 7 + 9 + 11 + 13 + 15 + 17 + 19));
    }
}

// A chain of ALevels folders "d" below ARoot with a file at the bottom, made
// and removed through descriptors: its paths are longer than the system takes.
void MakeDeepChain(const fs::path& ARoot, int ALevels, const std::string& ALeaf)
{
    // Each level is reached through openat relative to its parent, so no path longer than one
    // component is ever passed to the system, and at most two descriptors are open at once.
    int fd = ::open(ARoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < ALevels; ++level) {
        ::mkdirat(fd, "d", 0755);
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    ASSERT_GE(fd, 0);
    const int leaf = ::openat(fd, ALeaf.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(leaf, 0);
    // The leaf holds 4 bytes, "leaf".
    ASSERT_EQ(::write(leaf, "leaf", 4), 4);
    ::close(leaf);
    ::close(fd);
}

void RemoveDeepChain(const fs::path& ARoot, int ALevels, const std::string& ALeaf)
{
    // Descends the same way, then removes the leaf and climbs back through "..", removing one "d"
    // per level from the bottom up.
    int fd = ::open(ARoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < ALevels; ++level) {
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    if (fd < 0)
        return;
    ::unlinkat(fd, ALeaf.c_str(), 0);
    for (int level = 0; level < ALevels; ++level) {
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        ::unlinkat(fd, "d", AT_REMOVEDIR);
    }
    ::close(fd);
}

// A tree far deeper than the path limit, searched with few file descriptors
// to spare: every level is searched, and other work still gets descriptors.
// A folder of thousands of names with sub-folders among them: every entry is
// found once, those of the sub-folders too, whatever batch of the listing a
// sub-folder falls in; and the search reports a large folder's first files
// as it reads it, not after reading it whole: files removed once the first
// is reported are not reported any more.
TEST(FileFinder, LargeFoldersAreReportedAsTheyAreRead)
{
    tktest::TempDir dir;
    constexpr int kFiles = 3000;
    std::vector<std::string> expected;
    // 3000 empty files in one folder, enough that the listing is read in more than one batch.
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "file" + std::to_string(i) + ".dat";
        tktest::WriteFileBytes((dir.path() / name).string(), "");
        expected.push_back(name);
    }
    // Three sub-folders among them, each with one file, wherever the listing puts them.
    for (const char* sub : {"sub1", "sub2", "sub3"}) {
        Put(dir.path() / sub / "inner.txt", "i");
        expected.push_back(std::string(sub) + "/inner.txt");
    }
    std::sort(expected.begin(), expected.end());

    TFileFinderObj whole(dir.str(), true);
    ASSERT_TRUE(whole.Execute());
    EXPECT_EQ(Relative(whole.FileList, dir.path()), expected);
    EXPECT_EQ(whole.FilesFound(), kFiles + 3);
    EXPECT_EQ(whole.FoldersFound(), 3);

    TFileFinderObj flat(dir.str(), false);
    int64_t reported = 0;
    flat.OnFileFound = [&](TFileFinderObj&, const std::string&, int64_t, int64_t, int64_t, int64_t, bool) {
        // Only the first report deletes the files; the post-increment lets later calls just count.
        if (reported++ > 0)
            return;
        for (int i = 0; i < kFiles; ++i)
            ::unlink((dir.path() / ("file" + std::to_string(i) + ".dat")).c_str());
    };
    ASSERT_TRUE(flat.Execute());
    // If the folder were read whole before reporting, every file would still be reported after the
    // deletion.
    EXPECT_LT(reported, kFiles / 2) << "the files were listed before the first was reported";
}

TEST(FileFinder, DeepTreesNeedFewFileDescriptors)
{
    tktest::TempDir dir;
    constexpr int kLevels = 3000;
    MakeDeepChain(dir.path(), kLevels, "leaf.txt");
    std::string deepest = dir.str();
    for (int level = 0; level < kLevels; ++level)
        deepest += "/d";
    deepest += "/leaf.txt";

    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    // A limit of 256 descriptors is far below the 3000 levels, so a walk that kept one descriptor
    // open per level would run out.
    lowered.rlim_cur = 256;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
    TFileFinderObj finder(dir.str(), true);
    finder.ListFolders = true;
    int mostOpen = 0;
    // Counts the entries of /proc/self/fd, which include the one the count itself opens.
    finder.OnFolderEntered = [&](TFileFinderObj&, const std::string&, int64_t, int64_t, int64_t, int64_t) {
        // No descriptor left even to look counts as too many.
        std::error_code error;
        int open = 0;
        for (fs::directory_iterator it("/proc/self/fd", error); !error && it != fs::directory_iterator();
             it.increment(error))
            ++open;
        if (error)
            open = 1 << 20;
        mostOpen = std::max(mostOpen, open);
    };
    const bool searched = finder.Execute();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    RemoveDeepChain(dir.path(), kLevels, "leaf.txt");

    ASSERT_TRUE(searched);
    // Every level is found, with no loss at depth.
    EXPECT_EQ(finder.FoldersFound(), kLevels);
    ASSERT_EQ(finder.FileList.size(), 1u);
    EXPECT_TRUE(finder.FileList[0] == deepest) << "the file at the bottom is listed under its full path";
    EXPECT_LT(mostOpen, 16);
}

} // namespace
