// The list's readers as a user of a large list meets them: a shown window of
// a host program, columns chosen in the columns dialog, and real files made
// here - a hundred thousand empty ones, a sparse file of gigabytes, files
// whose times are set to known values. Each case watches what the user would
// notice: the window freezing, quitting that hangs, dates that are wrong.

#include "FileListViewTestAccess.h"
#include "FileListView.h"

#include "FileListViewCellTexts.h"
#include "FileListWindowTestSupport.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "ScriptedDialogs.h"
#include "UiStallMeter.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

using C = TFileListViewColumnType;

namespace {

namespace fs = std::filesystem;

class FileListViewReadingWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        list = new TFileListView("d/M/yy", "HH:mm:ss");
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(list);
        EditStore(*list).SetAllowColumnCustomization(true);
        host.resize(900, 400);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override { LanguageStrings.SetLength(0); }

    // What a row shows in a column of the kind.
    std::string Cell(int ARow, C AKind) const { return filelisttest::CellText(*list, ARow, AKind); }
    int RowOf(const std::string& AName) const { return filelisttest::RowOfName(*list, AName); }

    // Opens the columns dialog, checks the columns of the kinds with the
    // mouse and the space key, and confirms with OK.
    void ShowColumns(std::vector<C> AKinds)
    {
        filelisttest::CheckColumnsAndConfirm(script, *list, std::move(AKinds));
        list->ShowColumnsDialog();
    }

    // A folder of ACount empty files f0, f1, ...
    fs::path MakeEmptyFiles(const std::string& AFolder, int ACount)
    {
        const fs::path folder = root / AFolder;
        fs::create_directories(folder);
        for (int i = 0; i < ACount; ++i) {
            const std::string name = (folder / ("f" + std::to_string(i))).string();
            const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            EXPECT_GE(file, 0) << name << ": " << std::strerror(errno);
            if (file >= 0)
                ::close(file);
        }
        return folder;
    }

    // A sparse file of ASize bytes: no disk space, but every byte is read and hashed.
    fs::path MakeSparseFile(const std::string& AName, uintmax_t ASize)
    {
        const fs::path path = root / AName;
        std::ofstream(path, std::ios::binary).flush();
        fs::resize_file(path, ASize);
        return path;
    }

    QTemporaryDir dir;
    fs::path root;
    tktest::DialogScript script;
    QWidget host;
    // A child of the host window, which ends it unless a case ends it first.
    QPointer<TFileListView> list;
};

} // namespace

// A folder of a hundred thousand files added with a checksum column shown:
// while the rows come in and the checksum reader starts, the window keeps
// answering, and every file gets its checksum.
TEST_F(FileListViewReadingWindow, LargeAddWithChecksumColumnKeepsTheWindowAnswering)
{
    constexpr int kFiles = 100000;
    const fs::path folder = MakeEmptyFiles("many", kFiles);
    ShowColumns({C::flvColCheckSumCRC32B});
    ASSERT_TRUE(EditStore(*list).Options().ReadOutCheckSums);

    tktest::TUiStallMeter meter;
    // Added as a host's command does, from the event loop, with the search's
    // progress window.
    QTimer::singleShot(0, [&] { EditStore(*list).AddFileNames({folder.string()}, true); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == kFiles; }, 60000));
    // The rows are in: the checksum queue is being built or read now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 120000));
    QTest::qWait(50);
    // An empty file's CRC-32, on every row.
    int missing = 0;
    for (int row = 0; row < kFiles; ++row)
        missing += Cell(row, C::flvColCheckSumCRC32B) == "00000000" ? 0 : 1;
    EXPECT_EQ(missing, 0) << "rows without their checksum";
    // The UI thread is never meant to be busy for more than a fifth of a
    // second; a frozen window is seconds.
    EXPECT_LT(meter.Longest(), tktest::CpuBound(1000)) << "the window was busy for " << meter.Longest() << " ms of CPU time";
}

// "Remove All" right after a large add, while the checksum elements of its
// files are still being added, and a new file added then: the new list has
// only its own element, and the file gets its checksum.
TEST_F(FileListViewReadingWindow, RemoveAllWhileALargeAddIsStartingReadsOnlyTheNewList)
{
    constexpr int kFiles = 3 * TFileListViewReaders::kCheckSumSlice;
    const fs::path folder = MakeEmptyFiles("many", kFiles);
    const fs::path single = MakeEmptyFiles("single", 1) / "f0";
    // One slice a step, so the later slices are surely still due.
    list->Readers().CheckSumStepBudget = 0;
    ShowColumns({C::flvColCheckSumCRC32B});
    bool removed = false;
    QTimer::singleShot(0, [&] {
        EditStore(*list).AddFileNames({folder.string()}, true);
        // After the add, before the later slices of its elements.
        QTimer::singleShot(0, [&] {
            removed = list->model()->rowCount() == kFiles && EditStore(*list).CheckSumInfos.size() < kFiles;
            list->RemoveAll();
            EditStore(*list).AddFileNames({single.string()}, true);
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 1; }, 60000));
    EXPECT_TRUE(removed) << "the list was emptied only once its elements were all there";
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 30000));
    QTest::qWait(50);
    EXPECT_EQ(Cell(0, C::flvColCheckSumCRC32B), "00000000");
    EXPECT_EQ(EditStore(*list).Items[0].CheckSumSlot, 0);
    EXPECT_EQ(EditStore(*list).CheckSumInfos.size(), 1U);
}

// Quitting, or "Remove All" and then quitting, while a file of gigabytes is
// being hashed: the program ends at once, not once the file is done.
TEST_F(FileListViewReadingWindow, StoppingDuringALargeFileEndsAtOnce)
{
    const fs::path big = MakeSparseFile("big.bin", uintmax_t{4} << 30);
    ShowColumns({C::flvColCheckSumSHA2_512});
    for (const bool removeFirst : {false, true}) {
        SCOPED_TRACE(removeFirst ? "Remove All, then quit" : "quit");
        if (!list) {
            list = new TFileListView("d/M/yy", "HH:mm:ss");
            host.layout()->addWidget(list);
            EditStore(*list).SetAllowColumnCustomization(true);
            ShowColumns({C::flvColCheckSumSHA2_512});
        }
        EditStore(*list).AddFileNames({big.string()}, true);
        ASSERT_EQ(list->model()->rowCount(), 1);
        QTest::qWait(300);
        ASSERT_TRUE(list->Readers().ReaderRunning(TFileListViewReaderKind::CheckSum));
        // The hash going on costs seconds of CPU time, whatever the load.
        const int64_t cpuBefore = tktest::ProcessCpuMilliseconds();
        if (removeFirst)
            list->RemoveAll();
        delete list.data();
        EXPECT_LT(tktest::ProcessCpuMilliseconds() - cpuBefore, tktest::CpuBound(1000)) << "the hash of the file in hand went on";
    }
}

// Dates the list did not read while adding: showing Modified, Accessed and
// Created from the columns dialog reads them, and they are the file's own
// (as stat gives them); the Date column agrees with Modified.
TEST_F(FileListViewReadingWindow, DateColumnsShownLaterShowTheFilesDates)
{
    ASSERT_FALSE(EditStore(*list).Options().ReadOutDates);
    const fs::path file = root / "dated.txt";
    std::ofstream(file) << "dated";
    // Access and modification times far apart, in whole seconds.
    const timespec times[2] = {{978321845, 0}, {1234567890, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EditStore(*list).AddFileNames({file.string()}, true);
    ASSERT_EQ(list->model()->rowCount(), 1);

    ShowColumns({C::flvColDateModified, C::flvColDateAccessed, C::flvColDateCreated});
    const auto text = [&](double AUnixSeconds) {
        std::time_t seconds = static_cast<std::time_t>(AUnixSeconds);
        std::tm local{};
        localtime_r(&seconds, &local);
        TDateTime date = 0, time = 0;
        EXPECT_TRUE(TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date));
        EXPECT_TRUE(TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0, time));
        return FormatListDateTime(date + time, EditStore(*list).Options().DateFormat);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(0, C::flvColDateAccessed) == text(978321845); }, 20000))
        << "Accessed shows \"" << Cell(0, C::flvColDateAccessed) << "\"";
    EXPECT_EQ(Cell(0, C::flvColDateModified), text(1234567890));
    EXPECT_EQ(Cell(0, C::flvColDateModified), Cell(0, C::flvColDate));

    struct statx status {};
    ASSERT_EQ(::statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &status), 0);
    // A file system that keeps no creation time leaves the cell blank.
    EXPECT_EQ(Cell(0, C::flvColDateCreated),
              (status.stx_mask & STATX_BTIME) ? text(static_cast<double>(status.stx_btime.tv_sec)) : "");
    for (const C kind : {C::flvColDateModified, C::flvColDateAccessed, C::flvColDateCreated})
        EXPECT_EQ(Cell(0, kind).find("1899"), std::string::npos);
}

namespace {

// 300 files whose access time is 978321845, none read yet; empty when the
// file system does not record access times (the test is skipped then).
std::vector<std::string> MakeFilesAccessedIn2001(const fs::path& AFolder)
{
    fs::create_directories(AFolder);
    const timespec times[2] = {{978321845, 0}, {1234567890, 0}};
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        const fs::path file = AFolder / ("t" + std::to_string(i) + ".txt");
        std::ofstream(file) << std::string(static_cast<size_t>(1000 + i), 'x');
        EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        names.push_back(file.string());
    }
    // Reading sets the access time here (relatime: it is older than the change).
    std::ifstream probe(names[0]);
    std::string content;
    probe >> content;
    struct stat status {};
    EXPECT_EQ(::stat(names[0].c_str(), &status), 0);
    if (status.st_atime == 978321845)
        return {};
    EXPECT_EQ(::utimensat(AT_FDCWD, names[0].c_str(), times, 0), 0);
    return names;
}

} // namespace

// Accessed and a checksum on files the list has added: the checksum reader
// opens every file, which sets its access time. Whether Accessed is shown
// with the checksum or after the checksums were read, every row shows the
// access before the list's (the directory entry's at the add).
TEST_F(FileListViewReadingWindow, AccessedShowsTheAccessBeforeTheListWhateverTheChecksumDid)
{
    // The fresh list first: no date column has been shown in it yet.
    for (const bool afterChecksums : {true, false}) {
        SCOPED_TRACE(afterChecksums ? "Accessed shown after the checksums were read" : "shown together");
        const std::vector<std::string> names =
            MakeFilesAccessedIn2001(root / (afterChecksums ? "after" : "together"));
        if (names.empty())
            GTEST_SKIP() << "the file system does not record access times (noatime)";
        if (afterChecksums) {
            ASSERT_FALSE(EditStore(*list).Options().ReadOutDates);
        }
        // Each case starts from a list showing only the names.
        list->RemoveAll();
        EditStore(*list).SetColumns(true, true, {{EditStore(*list).FindColumnInfo(C::flvColName, 0, false), true}});
        EditStore(*list).AddFileNames(names, true);
        ASSERT_EQ(list->model()->rowCount(), 300);

        const auto allShow = [&](std::initializer_list<C> AKinds) {
            return QTest::qWaitFor(
                [&] {
                    for (int row = 0; row < 300; ++row)
                        for (const C kind : AKinds)
                            if (Cell(row, kind).empty() || Cell(row, kind) == "(not shown)")
                                return false;
                    return true;
                },
                20000);
        };
        if (afterChecksums) {
            ShowColumns({C::flvColCheckSumCRC32});
            ASSERT_TRUE(allShow({C::flvColCheckSumCRC32}));
            ShowColumns({C::flvColDateAccessed});
        } else {
            ShowColumns({C::flvColCheckSumCRC32, C::flvColDateAccessed});
        }
        ASSERT_TRUE(allShow({C::flvColCheckSumCRC32, C::flvColDateAccessed}));
        std::time_t seconds = 978321845;
        std::tm local{};
        localtime_r(&seconds, &local);
        TDateTime date = 0, time = 0;
        ASSERT_TRUE(TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date));
        ASSERT_TRUE(TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0, time));
        const std::string before = FormatListDateTime(date + time, EditStore(*list).Options().DateFormat);
        int touched = 0;
        for (int row = 0; row < 300; ++row)
            touched += Cell(row, C::flvColDateAccessed) != before;
        EXPECT_EQ(touched, 0) << "rows showing the list's own access";
        // The checksum reader did open them.
        struct stat status {};
        ASSERT_EQ(::stat(names[0].c_str(), &status), 0);
        EXPECT_NE(status.st_atime, 978321845);
    }
}
