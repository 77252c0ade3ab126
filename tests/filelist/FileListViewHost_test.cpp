// The file list as a host program and its user meet it over time and under
// load: a shown main window holding the list over hundreds of real files; an
// add arriving from a timer while a search with its progress window runs; a
// column the host declares, with the columns dialog's OK and Reset; rows in
// German, Japanese and Arabic; a checksum run to its end; and a path list
// longer than one import takes.

// Mouse input goes through the window system's path, as a user's does (a
// right button press opens the context menu there).
#define QTEST_QPA_MOUSE_HANDLING

#include "FileListView.h"

#include "DialogRunner.h"
#include "FileListViewCellTexts.h"
#include "FileListViewFilter.h"
#include "FileListViewSort.h"
#include "CpuTime.h"
#include "FileListWindowTestSupport.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "QorProgressDialogs.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

using C = TFileListViewColumnType;

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& APath, const std::string& ABytes) { std::ofstream(APath, std::ios::binary) << ABytes; }

// The modification time of a file, as local time.
void SetLocalModified(const fs::path& APath, int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
    std::tm when{};
    when.tm_year = AYear - 1900;
    when.tm_mon = AMonth - 1;
    when.tm_mday = ADay;
    when.tm_hour = AHour;
    when.tm_min = AMinute;
    when.tm_sec = ASecond;
    when.tm_isdst = -1;
    const timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(utimes(APath.c_str(), times), 0);
}

class FileListViewHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        ResetRegionalSettings();
    }

    void TearDown() override
    {
        host.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        ResetRegionalSettings();
        LanguageStrings.SetLength(0);
    }

    // The host's main window with the list, shown, its dates and numbers in ALocale.
    void Open(const QLocale& ALocale)
    {
        host = std::make_unique<QWidget>();
        host->setWindowTitle("Host");
        auto* layout = new QVBoxLayout(host.get());
        list = new TFileListView(ALocale);
        layout->addWidget(list);
        list->Change([&](TFileListViewStore& AStore) { AStore.SetAllowColumnCustomization(true); });
        list->SetShowStandardPopUpMenu(true);
        host->resize(1100, 500);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // The search's progress window lets events through at every file it is
    // told of, so a host's timer gets its turn early in the search, however
    // fast the machine.
    static void LetEventsThroughAtEveryFile(TFileListViewStore& AStore)
    {
        AStore.SearchProgressFactory = [] {
            auto progress = std::make_unique<TFileSearchProgressObj>();
            progress->EventInterval = 0;
            return progress;
        };
    }

    // Adds the folder AFolder while a host's timer acts once, at the first
    // pass over the events that finds more than AListed items listed during
    // the search; false when the search ended before it acted. The timer is
    // due at every pass (no interval), so on a busy machine a short search
    // is not over before a timer's interval has passed.
    bool AddFolderWhileTheHostActsOnce(const std::string& AFolder, int AListed, const std::function<void()>& AAct)
    {
        bool acted = false;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acted || !list->Store().InFolderSearch() || list->Store().GetItemCount() <= AListed)
                return;
            acted = true;
            AAct();
        });
        timer.start();
        list->AddFolder((root / AFolder).string());
        timer.stop();
        return acted;
    }

    // ACount files of ASize bytes in a folder of their own, named APrefix
    // and a number; their paths.
    TStrArray MakeFiles(const std::string& AFolder, int ACount, size_t ASize = 10, const std::string& APrefix = "f")
    {
        TStrArray paths;
        fs::create_directories(root / AFolder);
        for (int i = 0; i < ACount; ++i) {
            const fs::path path = root / AFolder / (APrefix + std::to_string(i) + ".dat");
            WriteBytes(path, std::string(ASize, 'x'));
            paths.push_back(path.string());
        }
        return paths;
    }

    int ColumnOf(C AKind) const
    {
        for (int column = 0; column < list->model()->columnCount(); ++column)
            if (list->Store()
                    .ColumnInfos[static_cast<size_t>(list->Store().ShownColumns[static_cast<size_t>(column)])]
                    .ColumnType == AKind)
                return column;
        return -1;
    }

    QString Cell(int ARow, C AKind) const
    {
        const int column = ColumnOf(AKind);
        return column < 0 ? QString("(not shown)") : list->model()->index(ARow, column).data().toString();
    }

    // Right-clicks the first row and picks the popup entry whose caption starts with ACaption.
    void PopUp(const std::string& ACaption)
    {
        filelisttest::PopUp(*list, QPoint(60, list->rowViewportPosition(0) + 5), ACaption);
    }

    // The captions the columns dialog offers, in order, with their check marks.
    static std::vector<std::pair<std::string, bool>> Offered(QDialog& ADialog)
    {
        std::vector<std::pair<std::string, bool>> rows;
        auto* tree = qobject_cast<QTreeWidget*>(tktest::FindDialogWidget(ADialog, "columns"));
        if (!tree)
            return rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows.emplace_back(tree->topLevelItem(i)->text(0).toStdString(),
                              tree->topLevelItem(i)->checkState(0) == Qt::Checked);
        return rows;
    }

    // The row showing the item of APath, -1 for none.
    int RowOfPath(const std::string& APath) const
    {
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->Store().Items[static_cast<size_t>(RowToDataIndex(list->Store(), row))].Path.str() == APath)
                return row;
        return -1;
    }

    std::vector<C> ShownKinds() const
    {
        std::vector<C> kinds;
        for (const int32_t index : list->Store().ShownColumns)
            kinds.push_back(list->Store().ColumnInfos[static_cast<size_t>(index)].ColumnType);
        return kinds;
    }

    // A main window that deletes itself on close, holding a list of AFiles
    // with the host's editable text column Note among the AShown columns;
    // not shown yet.
    QPointer<QMainWindow> MakeWindowWithANoteColumn(const TStrArray& AFiles, std::initializer_list<C> AShown)
    {
        auto* window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        list = new TFileListView(QLocale::c());
        window->setCentralWidget(list);
        list->Change([&](TFileListViewStore& AStore) {
            AStore.CustomStrColumnCount = 1;
            AStore.AddColumn(C::flvColCustomStr, 0, "Note", 120, 1, TAlignment::taLeftJustify,
                             TFileListViewEditType::flvEditText, TFileListViewFormatType::flvFormatDefault, {}, true,
                             true);
            AStore.SetShownColumnKindsOf(AShown);
            AStore.AddFileNames(AFiles, true);
        });
        return window;
    }

    // The host's question AText over AWindow: while it is open, the host's
    // timer ends the list (closes the window, or gives the list deleteLater),
    // setting AEndAsked, and then answers the question if it is still open.
    static void AskWhileTheListEnds(const QString& AText, QPointer<QMainWindow> AWindow, QPointer<TFileListView> AList,
                                    bool AClosesTheWindow, bool& AEndAsked)
    {
        QPointer<QMessageBox> question =
            new QMessageBox(QMessageBox::Question, "Host", AText, QMessageBox::Yes | QMessageBox::No, AWindow);
        QTimer::singleShot(0, [=, &AEndAsked] {
            AEndAsked = true;
            if (AClosesTheWindow)
                AWindow->close();
            else
                AList->deleteLater();
            QTimer::singleShot(0, [question] {
                if (question && question->isVisible())
                    question->done(QMessageBox::Yes);
            });
        });
        question->exec();
        if (question)
            question->deleteLater();
    }

    QTemporaryDir dir;
    fs::path root;
    tktest::DialogScript script;
    std::unique_ptr<QWidget> host;
    QPointer<TFileListView> list;
};

// The user searches a folder; while the progress window shows, a timer (the
// way a second instance's hand-over arrives) adds another folder. The second
// add runs after the search: both folders' files are listed once each, in
// two batches. Run in a child process, so a crash fails this test alone.
TEST_F(FileListViewHost, AnAddArrivingDuringASearchRunsAfterIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TStrArray first = MakeFiles("first", 300);
            const TStrArray second = MakeFiles("second", 300);
            Open(QLocale::c());
            list->Change([&](TFileListViewStore& AStore) { AStore.SetShowFileSearchProgressDialog(true); });
            std::vector<int> batches;
            list->Change([&](TFileListViewStore& AStore) {
                AStore.OnAddingDone = [&](const TIntArray& AAdded) {
                    batches.push_back(static_cast<int>(AAdded.size()));
                };
            });
            bool duringSearch = false;
            QTimer::singleShot(0, list, [&] {
                duringSearch = list->Store().InFolderSearch();
                list->AddFolder((root / "second").string());
            });
            list->AddFolder((root / "first").string());
            QApplication::processEvents();

            std::string problems;
            if (!duringSearch)
                problems += "the timer did not fire during the search; ";
            std::multiset<std::string> listed;
            for (const TFileListViewItem& item : list->Store().Items)
                listed.insert(item.Path.str());
            for (const TStrArray* paths : {&first, &second})
                for (const std::string& path : *paths)
                    if (listed.count(path) != 1)
                        problems += path + " listed " + std::to_string(listed.count(path)) + " times; ";
            if (list->model()->rowCount() != 600)
                problems += "rows: " + std::to_string(list->model()->rowCount()) + "; ";
            if (batches != std::vector<int>{300, 300})
                problems += "batches: " + std::to_string(batches.size()) + "; ";
            if (list->Store().SearchProgress())
                problems += "the progress window stayed; ";
            std::fprintf(stderr, "%s\n", problems.empty() ? "fine" : problems.c_str());
            std::fflush(stderr);
            // _Exit runs no destructor: the child's folders go first.
            dir.remove();
            tktest::CleanTestEnvironment();
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "fine");
}

// While a search of a large folder shows its progress window, the host's
// timer does one thing to the shown list: a header sort, Remove All, an
// import, a column change or a filter change. Afterwards the list holds
// exactly what was asked, each add is reported whole, and every row shows a
// value in every shown checksum column. The folder read before the search
// is read to its end first, so the search's files are the only unread ones.
TEST_F(FileListViewHost, WhatAHostDoesDuringASearchLosesNothing)
{
    constexpr int kRead = 2000, kSearched = 10000, kImported = 300;
    const TStrArray read = MakeFiles("read", kRead, 10, "r");
    const TStrArray searched = MakeFiles("searched", kSearched, 10, "s");
    const TStrArray imported = MakeFiles("imported", kImported, 10, "i");
    const fs::path listFile = root / "imported.filelist";
    {
        std::ofstream out(listFile, std::ios::binary);
        for (const std::string& path : imported)
            out << path << "\n";
    }
    const std::string filtered = (root / "searched" / "s1").string();

    struct TCase {
        const char* Name;
        std::function<void(TFileListView&)> Act;
        // What the list holds afterwards.
        bool Emptied;
        bool WithImported;
        bool Filtered;
        std::vector<C> Checksums;
    };
    const auto columns = [](TFileListView& AList, std::initializer_list<C> AKinds) {
        TFileListViewColumnVisInfoArray set;
        for (const C kind : AKinds)
            set.push_back({AList.Store().FindColumnInfo(kind, 0), true});
        AList.Change([set](TFileListViewStore& AStore) { AStore.SetColumns(true, true, set); });
    };
    const TCase cases[] = {
        {"a header sort",
         [](TFileListView& AList) { AList.ColClick(0); },
         false,
         false,
         false,
         {C::flvColCheckSumCRC32}},
        {"Remove All", [](TFileListView& AList) { AList.RemoveAll(); }, true, false, false, {C::flvColCheckSumCRC32}},
        {"an import",
         [&](TFileListView& AList) {
             AList.Change(
                 [file = listFile.string()](TFileListViewStore& AStore) { AStore.ImportFileList(file, true); });
         },
         false,
         true,
         false,
         {C::flvColCheckSumCRC32}},
        {"a column change",
         [&](TFileListView& AList) {
             columns(AList, {C::flvColName, C::flvColCheckSumCRC32, C::flvColCheckSumMD5, C::flvColPath});
         },
         false,
         false,
         false,
         {C::flvColCheckSumCRC32, C::flvColCheckSumMD5}},
        {"a filter change",
         [&](TFileListView& AList) {
             TFileListViewFilterRec entry;
             entry.ColumnType = C::flvColPath;
             entry.FilterStr = filtered;
             entry.MatchMode = 1;
             AList.Change([entry](TFileListViewStore& AStore) { AStore.SetFilters({entry}); });
             AList.SetFilterOn(true);
         },
         false,
         false,
         true,
         {C::flvColCheckSumCRC32}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        list->Change([&](TFileListViewStore& AStore) { AStore.SetShowFileSearchProgressDialog(true); });
        list->Change(LetEventsThroughAtEveryFile);
        columns(*list, {C::flvColName, C::flvColCheckSumCRC32, C::flvColPath});
        std::vector<int> batches;
        list->Change([&](TFileListViewStore& AStore) {
            AStore.OnAddingDone = [&](const TIntArray& AAdded) { batches.push_back(static_cast<int>(AAdded.size())); };
        });
        list->AddFolder((root / "read").string());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 120000));
        ASSERT_EQ(Cell(kRead - 1, C::flvColCheckSumCRC32).size(), 8);

        // The host acts once, at the first pass over the events that finds
        // files of the search listed.
        bool windowShown = false;
        ASSERT_TRUE(AddFolderWhileTheHostActsOnce("searched", kRead, [&] {
            windowShown = QApplication::activeModalWidget() != nullptr;
            c.Act(*list);
        })) << "the search ended before the host's timer acted";
        EXPECT_TRUE(windowShown);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list->Store().PendingAddCount() == 0 && list->Readers().AllReadersIdle(); }, 120000));
        QApplication::processEvents();

        // Exactly what was asked: each add whole, then the host's command.
        std::vector<int> wanted{kRead, kSearched};
        if (c.WithImported)
            wanted.push_back(kImported);
        EXPECT_EQ(batches, wanted);
        std::multiset<std::string> expected;
        if (!c.Emptied)
            for (const TStrArray* paths : {&read, &searched, &imported})
                if (paths != &imported || c.WithImported)
                    for (const std::string& path : *paths)
                        expected.insert(path);
        std::multiset<std::string> listed;
        for (const TFileListViewItem& item : list->Store().Items)
            listed.insert(item.Path.str());
        EXPECT_EQ(listed.size(), expected.size());
        EXPECT_TRUE(listed == expected);
        int shouldShow = static_cast<int>(expected.size());
        if (c.Filtered)
            shouldShow = static_cast<int>(std::count_if(expected.begin(), expected.end(), [&](const std::string& APath) {
                return APath.find(filtered) != std::string::npos;
            }));
        EXPECT_EQ(list->model()->rowCount(), shouldShow);

        // Every row, in whatever order, shows every checksum; the files
        // are alike, so they all show the first row's.
        for (const C kind : c.Checksums) {
            const QString first = list->model()->rowCount() > 0 ? Cell(0, kind) : QString();
            int blank = 0, other = 0;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QString value = Cell(row, kind);
                blank += value.isEmpty();
                other += !value.isEmpty() && value != first;
            }
            EXPECT_EQ(blank, 0) << "rows without a checksum of kind " << static_cast<int>(kind);
            EXPECT_EQ(other, 0);
        }
        // The sort ran on the whole list: the searched files' names come first.
        if (std::string(c.Name) == "a header sort") {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                if ((row < kSearched) != Cell(row, C::flvColName).startsWith('s')) {
                    ADD_FAILURE() << "row " << row << " out of order: " << Cell(row, C::flvColName).toStdString();
                    break;
                }
        }
        host.reset();
    }
}

// A shown list whose CRC-32 column is read to its end takes a folder of
// 10^5 files more; the rows are reordered while the add runs (a header
// click, which waits for it) or in the event loop's turn right after it (the
// host's sort), so the new rows no longer sit at the end when their
// checksums are gathered. Every row gets its checksum, equal to zlib's, and
// the reading is reported done only when every row shows one.
TEST_F(FileListViewHost, ChecksumsOfAnAddAreReadWhateverOrderTheRowsAreIn)
{
    // A sanitized build writes and reads a quarter of the files: the
    // reorder lands among them all the same.
    constexpr int kRead = 1000, kAdded = 100000 / static_cast<int>(tktest::kCpuBoundScale);
    // Names that interleave when sorted, contents that differ.
    const auto makeDistinct = [&](const std::string& AFolder, int ACount, int AStep, const std::string& ASuffix) {
        fs::create_directories(root / AFolder);
        for (int i = 0; i < ACount; ++i)
            WriteBytes(root / AFolder / ("n" + std::to_string(i * AStep) + ASuffix + ".dat"),
                       ASuffix + std::to_string(i * 7919));
    };
    makeDistinct("read", kRead, kAdded / kRead, "r");
    makeDistinct("added", kAdded, 1, "");
    std::map<std::string, QString> crcs;
    for (const char* folder : {"read", "added"})
        for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                    static_cast<uInt>(bytes.size()));
            crcs[entry.path().string()] = QString::asprintf("%08lX", crc);
        }

    struct TCase {
        const char* Name;
        bool DuringTheAdd;
    };
    for (const TCase& c : {TCase{"a header click during the add", true},
                           TCase{"the host's sort in the turn after the add", false}}) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        TFileListViewColumnVisInfoArray set;
        for (const C kind : {C::flvColName, C::flvColCheckSumCRC32B, C::flvColPath})
            set.push_back({list->Store().FindColumnInfo(kind, 0), true});
        list->Change([set](TFileListViewStore& AStore) { AStore.SetColumns(true, true, set); });
        list->AddFolder((root / "read").string());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 120000));
        ASSERT_EQ(Cell(kRead - 1, C::flvColCheckSumCRC32B).size(), 8);

        // Rows without a checksum each time the reading is reported done.
        std::vector<int> blankWhenDone;
        const auto blanks = [&] {
            int blank = 0;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                blank += Cell(row, C::flvColCheckSumCRC32B).isEmpty();
            return blank;
        };
        list->Change([&](TFileListViewStore& AStore) {
            AStore.OnReadingOutDone = [&] { blankWhenDone.push_back(blanks()); };
        });
        if (c.DuringTheAdd) {
            // The window's own pace lets events through: at every file it
            // would make the add of 10^5 take minutes.
            list->Change([&](TFileListViewStore& AStore) { AStore.SetShowFileSearchProgressDialog(true); });
            // The progress window is modal: the click comes from the host.
            ASSERT_TRUE(AddFolderWhileTheHostActsOnce("added", kRead + kAdded / 4, [&] { list->ColClick(0); }))
                << "the add ended before the click";
        } else {
            list->Change([&](TFileListViewStore& AStore) {
                AStore.OnAddingDone = [&](const TIntArray&) {
                    QTimer::singleShot(0, list, [&] {
                        list->Change([](TFileListViewStore& AStore) { SortDescending(AStore, C::flvColName, 0); });
                    });
                };
            });
            list->AddFolder((root / "added").string());
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list->Store().PendingAddCount() == 0 && list->Readers().AllReadersIdle(); }, 300000));
        QApplication::processEvents();

        ASSERT_EQ(list->model()->rowCount(), kRead + kAdded);
        // The rows read before are spread among the new ones.
        int readInTheLastHalf = 0;
        for (size_t i = list->Store().Items.size() / 2; i < list->Store().Items.size(); ++i)
            readInTheLastHalf += list->Store().Items[i].Path.str().find("/read/") != std::string::npos;
        EXPECT_GT(readInTheLastHalf, kRead / 4);
        EXPECT_LT(readInTheLastHalf, kRead * 3 / 4);
        int wrong = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const std::string& path = list->Store().Items[static_cast<size_t>(RowToDataIndex(list->Store(), row))].Path.str();
            const QString shown = Cell(row, C::flvColCheckSumCRC32B);
            if (shown != crcs.at(path) && ++wrong <= 5)
                ADD_FAILURE() << path << " shows \"" << shown.toStdString() << "\", zlib gives "
                              << crcs.at(path).toStdString();
        }
        EXPECT_EQ(wrong, 0);
        ASSERT_FALSE(blankWhenDone.empty()) << "the reading was never reported done";
        for (const int blank : blankWhenDone)
            EXPECT_EQ(blank, 0) << "reported done with rows unread";
        host.reset();
    }
}

// Every reader kind finds its unread items wherever they stand. Eight files
// are added and read; then the host adds seven more without ending the add,
// sorts the list (a header click, or its own sort) so the new items stand
// among the read ones, and ends the add with the last file. Every row's cell
// then equals an outside reader's value, every item's record is read, and
// each report that the reading is done comes only when all are.
TEST_F(FileListViewHost, EveryReaderReadsItsItemsWhereverASortPutThem)
{
    for (const char* tool : {"exiftool", "ffmpeg", "ffprobe", "gs", "pdfinfo", "findmnt"})
        ASSERT_TRUE(tktest::ToolInstalled(tool));
    constexpr int kFiles = 16;
    const auto run = [](const std::string& ACommand) {
        int exitCode = 0;
        const std::string output = tktest::RunCommand(ACommand + " 2>&1", &exitCode);
        EXPECT_EQ(exitCode, 0) << ACommand << "\n" << output;
        return output;
    };
    const auto trimmed = [](std::string AText) {
        while (!AText.empty() && std::isspace(static_cast<unsigned char>(AText.back())))
            AText.pop_back();
        return AText;
    };
    // exiftool's value of ATag for each path, in one run.
    const auto exiftool = [&](const TStrArray& APaths, const std::string& ATag) {
        std::string command = "exiftool -q -T -n -FileName -" + ATag;
        for (const std::string& path : APaths)
            command += " " + tktest::ShellQuote(path);
        std::map<std::string, std::string> byName;
        std::istringstream lines(run(command));
        for (std::string line; std::getline(lines, line);)
            if (const size_t tab = line.find('\t'); tab != std::string::npos)
                byName[line.substr(0, tab)] = trimmed(line.substr(tab + 1));
        std::map<std::string, std::string> values;
        for (const std::string& path : APaths)
            values[path] = byName[fs::path(path).filename().string()];
        return values;
    };
    const auto name = [](int AIndex, const char* AExt) {
        return std::string("n") + (AIndex < 10 ? "0" : "") + std::to_string(AIndex) + "." + AExt;
    };
    // A kind's record says it was read.
    const auto readIn = [](const auto& AInfos, int32_t ASlot) {
        return ASlot >= 0 && static_cast<size_t>(ASlot) < AInfos.size() && AInfos[static_cast<size_t>(ASlot)].Read;
    };
    struct TKindCase {
        const char* Name;
        C Column;
        // Makes the files in AFolder; their paths in name order.
        std::function<TStrArray(const fs::path& AFolder)> Make;
        // What an outside reader gives for each path.
        std::function<std::map<std::string, std::string>(const TStrArray& APaths)> Reference;
        std::function<bool(const TFileListViewStore&, const TFileListViewItem&)> RecordRead;
    };
    const TKindCase kinds[] = {
        {"image", C::flvColImageWidth,
         [&](const fs::path& AFolder) {
             TStrArray paths;
             for (int i = 0; i < kFiles; ++i) {
                 QImage image(20 + 3 * i, 10 + i, QImage::Format_RGB32);
                 image.fill(QColor(10 * i, 80, 160));
                 paths.push_back((AFolder / name(i, "png")).string());
                 EXPECT_TRUE(image.save(QString::fromStdString(paths.back()), "PNG"));
             }
             return paths;
         },
         [&](const TStrArray& APaths) { return exiftool(APaths, "ImageWidth"); },
         [&](const TFileListViewStore& AStore, const TFileListViewItem& AItem) {
             return readIn(AStore.ImageInfos, AItem.ImageSlot);
         }},
        {"video", C::flvColVideoWidth,
         [&](const fs::path& AFolder) {
             TStrArray paths;
             std::string command =
                 "ffmpeg -loglevel error -y -f lavfi -t 0.4 -i testsrc=size=64x48:rate=5 -c:v mpeg4 -an";
             for (int i = 0; i < kFiles; ++i) {
                 paths.push_back((AFolder / name(i, "mp4")).string());
                 // Square pixels: the stored width is the shown one.
                 command += " -vf scale=" + std::to_string(32 + 2 * i) + ":24,setsar=1 " +
                            tktest::ShellQuote(paths.back());
                 if (i + 1 < kFiles)
                     command += " -c:v mpeg4 -an";
             }
             run(command);
             return paths;
         },
         [&](const TStrArray& APaths) {
             std::map<std::string, std::string> values;
             for (const std::string& path : APaths)
                 values[path] = trimmed(run("ffprobe -v error -select_streams v:0 -show_entries stream=width -of "
                                            "default=nw=1:nk=1 " + tktest::ShellQuote(path)));
             return values;
         },
         [&](const TFileListViewStore& AStore, const TFileListViewItem& AItem) {
             return readIn(AStore.VideoInfos, AItem.VideoSlot);
         }},
        {"text", C::flvColTextLineCount,
         [&](const fs::path& AFolder) {
             TStrArray paths;
             for (int i = 0; i < kFiles; ++i) {
                 std::string text;
                 for (int line = 0; line <= i; ++line)
                     text += "Zeile " + std::to_string(line) + " der Datei\n";
                 paths.push_back((AFolder / name(i, "txt")).string());
                 WriteBytes(paths.back(), text);
             }
             return paths;
         },
         [&](const TStrArray& APaths) {
             std::map<std::string, std::string> values;
             for (const std::string& path : APaths)
                 // The list counts the (empty) line after the last break, as an editor does.
                 values[path] = std::to_string(std::stoi(run("wc -l < " + tktest::ShellQuote(path))) + 1);
             return values;
         },
         [&](const TFileListViewStore& AStore, const TFileListViewItem& AItem) {
             return readIn(AStore.TextInfos, AItem.TextSlot);
         }},
        {"document", C::flvColDocumentPageCount,
         [&](const fs::path& AFolder) {
             TStrArray paths;
             for (int i = 0; i < kFiles; ++i) {
                 paths.push_back((AFolder / name(i, "pdf")).string());
                 std::string pages;
                 for (int page = 0; page <= i; ++page)
                     pages += "showpage ";
                 run("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + tktest::ShellQuote(paths.back()) + " -c " +
                     tktest::ShellQuote(pages));
             }
             return paths;
         },
         [&](const TStrArray& APaths) {
             std::map<std::string, std::string> values;
             for (const std::string& path : APaths)
                 values[path] = trimmed(run("pdfinfo " + tktest::ShellQuote(path) + " | sed -n 's/^Pages: *//p'"));
             return values;
         },
         [&](const TFileListViewStore& AStore, const TFileListViewItem& AItem) {
             return readIn(AStore.DocumentInfos, AItem.DocumentSlot);
         }},
        {"attribute", C::flvColAttributeRating,
         [&](const fs::path& AFolder) {
             TStrArray paths;
             std::map<int, std::string> byRating;
             for (int i = 0; i < kFiles; ++i) {
                 QImage image(8 + i, 8, QImage::Format_RGB32);
                 image.fill(Qt::darkGreen);
                 paths.push_back((AFolder / name(i, "jpg")).string());
                 EXPECT_TRUE(image.save(QString::fromStdString(paths.back()), "JPG"));
                 byRating[i % 5 + 1] += " " + tktest::ShellQuote(paths.back());
             }
             std::string command = "exiftool";
             for (const auto& [rating, files] : byRating)
                 command += (command.size() > 8 ? " -execute" : "") + std::string(" -XMP-xmp:Rating=") +
                            std::to_string(rating) + files;
             run(command + " -common_args -q -overwrite_original");
             return paths;
         },
         [&](const TStrArray& APaths) { return exiftool(APaths, "XMP-xmp:Rating"); },
         [&](const TFileListViewStore& AStore, const TFileListViewItem& AItem) {
             return readIn(AStore.AttributeInfos, AItem.AttributeSlot);
         }},
        {"volume", C::flvColVolumeName,
         [&](const fs::path& AFolder) {
             TStrArray paths;
             for (int i = 0; i < kFiles; ++i) {
                 paths.push_back((AFolder / name(i, "dat")).string());
                 WriteBytes(paths.back(), std::string(static_cast<size_t>(i + 1), 'v'));
             }
             return paths;
         },
         [&](const TStrArray& APaths) {
             std::map<std::string, std::string> values;
             for (const std::string& path : APaths)
                 values[path] = trimmed(run("findmnt -n -o LABEL -T " + tktest::ShellQuote(path)));
             return values;
         },
         [&](const TFileListViewStore& AStore, const TFileListViewItem& AItem) {
             return readIn(AStore.VolumeInfos, AItem.VolumeSlot);
         }},
        {"checksum", C::flvColCheckSumCRC32B,
         [&](const fs::path& AFolder) {
             TStrArray paths;
             for (int i = 0; i < kFiles; ++i) {
                 paths.push_back((AFolder / name(i, "bin")).string());
                 WriteBytes(paths.back(), "Inhalt " + std::to_string(i * 7919));
             }
             return paths;
         },
         [&](const TStrArray& APaths) {
             std::map<std::string, std::string> values;
             for (const std::string& path : APaths) {
                 const std::string bytes = tktest::ReadFileBytes(path);
                 const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                         static_cast<uInt>(bytes.size()));
                 values[path] = QString::asprintf("%08lX", crc).toStdString();
             }
             return values;
         },
         [&](const TFileListViewStore& AStore, const TFileListViewItem& AItem) {
             return AItem.CheckSumSlot >= 0 && static_cast<size_t>(AItem.CheckSumSlot) < AStore.CheckSumInfos.size() &&
                    !AStore.CheckSumInfos[static_cast<size_t>(AItem.CheckSumSlot)].CRC32B.empty();
         }},
    };
    struct TSortCase {
        const char* Name;
        std::function<void(TFileListView&)> Sort;
    };
    const TSortCase sorts[] = {
        {"a header click", [](TFileListView& AList) { AList.ColClick(0); }},
        {"the host's sort",
         [](TFileListView& AList) {
             AList.Change([](TFileListViewStore& AStore) { SortDescending(AStore, C::flvColName, 0); });
         }},
    };
    for (const TKindCase& kind : kinds) {
        const fs::path folder = root / kind.Name;
        fs::create_directories(folder);
        const TStrArray paths = kind.Make(folder);
        ASSERT_EQ(paths.size(), static_cast<size_t>(kFiles));
        const std::map<std::string, std::string> expected = kind.Reference(paths);
        for (const TSortCase& sort : sorts) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + sort.Name);
            Open(QLocale::c());
            TFileListViewColumnVisInfoArray set;
            for (const C column : {C::flvColName, kind.Column})
                set.push_back({list->Store().FindColumnInfo(column, 0), true});
            list->Change([set](TFileListViewStore& AStore) { AStore.SetColumns(true, true, set); });
            // The even files first, read to their end.
            for (int i = 0; i < kFiles; i += 2)
                list->AddFileToList(paths[static_cast<size_t>(i)], i + 2 >= kFiles);
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 60000));
            // What is wrong or unread in the rows, when the reading is said done.
            const auto problems = [&] {
                std::string found;
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const TFileListViewItem& item =
                        list->Store().Items[static_cast<size_t>(RowToDataIndex(list->Store(), row))];
                    const std::string shown = trimmed(Cell(row, kind.Column).toStdString());
                    if (shown != expected.at(item.Path.str()) || !kind.RecordRead(list->Store(), item))
                        found += item.Name + " shows \"" + shown + "\" (" + expected.at(item.Path.str()) +
                                 (kind.RecordRead(list->Store(), item) ? ")" : ", unread)") + "; ";
                }
                return found;
            };
            std::vector<std::string> whenDone;
            list->Change([&](TFileListViewStore& AStore) {
                AStore.OnReadingOutDone = [&] { whenDone.push_back(problems()); };
            });
            // The odd ones but the last, the reorder, then the add's end.
            for (int i = 1; i + 2 < kFiles; i += 2)
                list->AddFileToList(paths[static_cast<size_t>(i)], false);
            sort.Sort(*list);
            list->AddFileToList(paths.back(), true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 60000));
            QApplication::processEvents();
            ASSERT_EQ(list->model()->rowCount(), kFiles);
            EXPECT_EQ(problems(), "");
            ASSERT_FALSE(whenDone.empty()) << "the reading was never reported done";
            for (const std::string& atDone : whenDone)
                EXPECT_EQ(atDone, "") << "reported done with these rows";
            host.reset();
        }
    }
}

// What the list draws in cells too narrow for their texts, in English,
// German and Arabic (right to left): a name or a digest that begins with
// digits shows its beginning and an ellipsis, as any plain text does; a size
// keeps its number whole as the cell narrows: the whole text, then the
// number without its unit, then an ellipsis alone. The texts are those the
// view draws, measured in the font it has.
TEST_F(FileListViewHost, ANarrowCellShowsTheBeginningOfItsTextOrItsWholeNumber)
{
    const QString ellipsis(QChar(0x2026));
    const auto bare = [](QString AText) {
        AText.removeIf([](QChar AChar) {
            const char16_t code = AChar.unicode();
            return code == 0x200E || code == 0x200F || code == 0x061C || (code >= 0x202A && code <= 0x202E) ||
                   (code >= 0x2066 && code <= 0x2069);
        });
        return AText;
    };
    // The same characters: the texts of a line are drawn in visual order.
    const auto sameCharacters = [](QString A, QString B) {
        std::sort(A.begin(), A.end());
        std::sort(B.begin(), B.end());
        return A == B;
    };
    // The drawn text, ellipsis aside, is the beginning of the cell's text.
    const auto isBeginningOf = [&](QString ADrawn, const QString& AText) {
        ADrawn.remove(QChar(0x2026));
        return !ADrawn.isEmpty() && ADrawn.size() < AText.size() && sameCharacters(ADrawn, AText.left(ADrawn.size()));
    };
    struct TCase {
        const char* Name;
        QLocale Locale;
        bool RightToLeft;
        std::vector<std::string> Names;
    };
    const TCase cases[] = {
        {"English", QLocale::c(), false, {"1989 annual report.pdf", "99 red balloons cover.png", "2023-sales.xlsx"}},
        {"German", QLocale(QLocale::German, QLocale::Germany), false,
         {"2024 Urlaub am Meer.jpg", "99 Luftballons Cover.png", "2023-Jahresbericht Vertrieb.pdf"}},
        {"Arabic", QLocale(QLocale::Arabic, QLocale::Egypt), true,
         {"\u0662\u0660\u0662\u0664 \u0635\u0648\u0631 \u0627\u0644\u0631\u062d\u0644\u0629.jpg",
          "2023 \u062a\u0642\u0631\u064a\u0631 \u0627\u0644\u0645\u0628\u064a\u0639\u0627\u062a.pdf",
          "99 \u0628\u0627\u0644\u0648\u0646.png"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = root / c.Name;
        fs::create_directories(folder);
        for (size_t i = 0; i < c.Names.size(); ++i)
            WriteBytes(folder / c.Names[i], "Inhalt " + std::to_string(i * 104729));
        // A size with a unit and a number of several digits, on no disk
        // space; small enough that its two digests are read in a few seconds
        // in a sanitized build too.
        fs::resize_file(folder / c.Names[0], 123456789);
        QGuiApplication::setLayoutDirection(c.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        Open(c.Locale);
        TFileListViewColumnVisInfoArray set;
        for (const C kind : {C::flvColName, C::flvColSize, C::flvColCheckSumMD5, C::flvColCheckSumSHA2_256})
            set.push_back({list->Store().FindColumnInfo(kind, 0), true});
        list->Change([set](TFileListViewStore& AStore) { AStore.SetColumns(true, true, set); });
        list->AddFolder(folder.string());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 60000));
        QApplication::processEvents();
        ASSERT_EQ(list->model()->rowCount(), static_cast<int>(c.Names.size()));
        const QFontMetrics metrics = list->fontMetrics();

        // Plain texts: each column at 60 % of its narrowest text.
        int beginsWithDigits = 0;
        for (const C kind : {C::flvColName, C::flvColCheckSumMD5, C::flvColCheckSumSHA2_256}) {
            int narrowest = std::numeric_limits<int>::max();
            for (int row = 0; row < list->model()->rowCount(); ++row)
                narrowest = std::min(narrowest, metrics.horizontalAdvance(Cell(row, kind)));
            list->horizontalHeader()->resizeSection(ColumnOf(kind), narrowest * 6 / 10);
        }
        QApplication::processEvents();
        const filelisttest::TDrawnTexts drawn(*list->viewport());
        for (const C kind : {C::flvColName, C::flvColCheckSumMD5, C::flvColCheckSumSHA2_256})
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QString text = bare(Cell(row, kind));
                const QString shown = bare(drawn.In(list->visualRect(list->model()->index(row, ColumnOf(kind)))));
                beginsWithDigits += !text.isEmpty() && text[0].isDigit();
                EXPECT_TRUE(shown.contains(ellipsis) && isBeginningOf(shown, text))
                    << "\"" << text.toStdString() << "\" shows \"" << shown.toStdString() << "\"";
            }
        EXPECT_GE(beginsWithDigits, 3);

        // The size: narrowed pixel by pixel, the whole text, the number, then
        // the ellipsis, in this order; nothing else.
        const int sizeColumn = ColumnOf(C::flvColSize);
        const int sizeRow = RowOfPath((folder / c.Names[0]).string());
        const QString size = bare(Cell(sizeRow, C::flvColSize));
        const QString number = size.left(size.indexOf(' '));
        ASSERT_GT(number.size(), 1) << size.toStdString();
        std::vector<QString> seen;
        for (int width = metrics.horizontalAdvance(size) + 40; width > 8; width -= 3) {
            list->horizontalHeader()->resizeSection(sizeColumn, width);
            QApplication::processEvents();
            const filelisttest::TDrawnTexts atWidth(*list->viewport());
            // In the order drawn: right to left, the unit comes first.
            QString shown = bare(atWidth.In(list->visualRect(list->model()->index(sizeRow, sizeColumn))));
            for (const QString& whole : {size, number})
                if (sameCharacters(shown, whole))
                    shown = whole;
            if (seen.empty() || seen.back() != shown)
                seen.push_back(shown);
        }
        EXPECT_EQ(seen, (std::vector<QString>{size, number, ellipsis}))
            << "shown in turn: " << [&] {
                   std::string all;
                   for (const QString& text : seen)
                       all += "\"" + text.toStdString() + "\" ";
                   return all;
               }();
        host.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
}

// A path that ends in an Arabic name, in a left-to-right list whose path
// column is too narrow for it: the path's beginning shows, and the
// ellipsis stands alone at the cell's right end, not inside the name it cut.
TEST_F(FileListViewHost, ANarrowPathEndingInARightToLeftNameShowsItsEllipsisAtItsEnd)
{
    const std::string name = "\u0645\u0644\u0641 \u0639\u0631\u0628\u064a \u0637\u0648\u064a\u0644.txt";
    fs::create_directories(root / "misc");
    WriteBytes(root / "misc" / name, "x");
    Open(QLocale::c());
    TFileListViewColumnVisInfoArray set;
    for (const C kind : {C::flvColName, C::flvColPath})
        set.push_back({list->Store().FindColumnInfo(kind, 0), true});
    list->Change([set](TFileListViewStore& AStore) { AStore.SetColumns(true, true, set); });
    list->AddFileToList((root / "misc" / name).string(), true);
    ASSERT_EQ(list->model()->rowCount(), 1);
    const int column = ColumnOf(C::flvColPath);
    const QString path = Cell(0, C::flvColPath);
    const int full = list->fontMetrics().horizontalAdvance(path);
    for (const int percent : {90, 75}) {
        SCOPED_TRACE(percent);
        list->horizontalHeader()->resizeSection(column, full * percent / 100);
        QApplication::processEvents();
        const filelisttest::TDrawnTexts drawn(*list->viewport());
        const QRect cell = list->visualRect(list->model()->index(0, column));
        // The texts drawn at the right end and at the left end of the cell,
        // direction controls and joiners aside (each drawn as an item of its
        // own, without width).
        qreal left = std::numeric_limits<qreal>::max(), right = -1;
        for (const auto& text : drawn.Texts())
            if (cell.contains(text.At.toPoint())) {
                left = std::min(left, text.At.x());
                right = std::max(right, text.At.x());
            }
        QString atLeft, atRight;
        for (const auto& text : drawn.Texts())
            if (cell.contains(text.At.toPoint())) {
                if (text.At.x() < left + 0.5)
                    atLeft += text.Text;
                if (text.At.x() > right - 0.5)
                    atRight += text.Text;
            }
        for (QString* text : {&atLeft, &atRight})
            text->removeIf([](QChar AChar) { return AChar.category() == QChar::Other_Format; });
        EXPECT_EQ(atRight, QString(QChar(0x2026))) << "drawn last: \"" << atRight.toStdString() << "\"";
        EXPECT_FALSE(atLeft.isEmpty());
        EXPECT_TRUE(path.startsWith(atLeft)) << atLeft.toStdString();
    }
}

// Every header caption at its column's default width shows its beginning,
// elided at its end when it does not fit, whatever the column's alignment:
// "Number of Pages" over a right-aligned column among them.
TEST_F(FileListViewHost, AHeaderCaptionTooLongForItsColumnIsElidedAtItsEnd)
{
    SetLanguage(0); // English
    Open(QLocale::c());
    TFileListViewColumnVisInfoArray set;
    for (const C kind : {C::flvColName, C::flvColDocumentPageCount, C::flvColImageResHoriz, C::flvColSize,
                         C::flvColTextLineCount})
        set.push_back({list->Store().FindColumnInfo(kind, 0), true});
    list->Change([set](TFileListViewStore& AStore) { AStore.SetColumns(true, true, set); });
    list->SetLanguage();
    QApplication::processEvents();
    QHeaderView& header = *list->horizontalHeader();
    const filelisttest::TDrawnTexts drawn(header);
    int elided = 0;
    for (int section = 0; section < header.count(); ++section) {
        const QString caption = list->model()->headerData(section, Qt::Horizontal).toString();
        const QRect rect(header.sectionViewportPosition(section), 0, header.sectionSize(section), header.height());
        QString shown = drawn.In(rect);
        SCOPED_TRACE(caption.toStdString() + " shows " + shown.toStdString());
        if (shown == caption)
            continue;
        ++elided;
        ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
        shown.chop(1);
        EXPECT_TRUE(!shown.isEmpty() && caption.startsWith(shown));
    }
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Number of Pages");
    EXPECT_GE(elided, 1);
}

// A host filters the rows (by the filter entries or by a map of its own)
// and then empties the list with ClearAll, once or twice: no row is left
// pointing at an item, the map and the info arrays are empty, and a later
// add shows its rows once the host filters again.
TEST_F(FileListViewHost, ClearAllUnderARowFilterLeavesNoRows)
{
    MakeFiles("hundred", 100, 10, "f");
    MakeFiles("ten", 10, 10, "t");
    struct TCase {
        const char* Name;
        bool HostMap;
        int Clears;
    };
    // The host's filter: every third item by a map of its own, or the names
    // ending in 0, 3, 6 or 9 (and every file of the later add) by an entry.
    const auto filter = [this](bool AHostMap) {
        list->Change([AHostMap](TFileListViewStore& AStore) {
            if (AHostMap) {
                TIntArray map;
                for (int32_t i = 0; i < AStore.GetItemCount(); i += 3)
                    map.push_back(i);
                AStore.SetFilterOn(true);
                AStore.SetFilterIndexMap(map);
                return;
            }
            TFileListViewFilterRec entry;
            entry.ColumnType = C::flvColPath;
            entry.MatchMode = 3;
            entry.FilterStr = ".*/(f[0-9]*[0369]|t[0-9])\\.dat";
            AStore.SetFilters({entry});
            AStore.SetFilterOn(true);
            ApplyFilter(AStore);
        });
    };
    for (const TCase& c : {TCase{"the filter entries", false, 1}, TCase{"a host's map", true, 1},
                           TCase{"a host's map, cleared twice", true, 2}}) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        TFileListViewColumnVisInfoArray set;
        for (const C kind : {C::flvColName, C::flvColCheckSumCRC32B})
            set.push_back({list->Store().FindColumnInfo(kind, 0), true});
        list->Change([set](TFileListViewStore& AStore) { AStore.SetColumns(true, true, set); });
        list->AddFolder((root / "hundred").string());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 60000));
        filter(c.HostMap);
        ASSERT_EQ(list->model()->rowCount(), c.HostMap ? 34 : 40);
        ASSERT_GT(list->Store().CheckSumInfos.size(), 0u);

        for (int i = 0; i < c.Clears; ++i)
            list->Change([](TFileListViewStore& AStore) { AStore.ClearAll(); });
        QApplication::processEvents();
        EXPECT_EQ(list->Store().GetItemCount(), 0);
        EXPECT_EQ(list->model()->rowCount(), 0);
        EXPECT_TRUE(list->Store().FilterIndexMap.empty());
        EXPECT_EQ(list->Store().CheckSumInfos.size(), 0u);
        EXPECT_EQ(list->Store().TextInfos.size() + list->Store().FolderInfos.size(), 0u);
        EXPECT_EQ(list->verticalHeader()->count(), 0);

        list->AddFolder((root / "ten").string());
        if (c.HostMap)
            // The host's map names ten items now; entries past them are dropped.
            list->Change([](TFileListViewStore& AStore) {
                AStore.SetFilterIndexMap({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 33, 99});
            });
        else
            list->Change([](TFileListViewStore& AStore) { ApplyFilter(AStore); });
        QApplication::processEvents();
        EXPECT_EQ(list->model()->rowCount(), 10);
        for (int32_t index : list->Store().FilterIndexMap)
            EXPECT_LT(index, list->Store().GetItemCount());
        std::set<std::string> names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names.insert(list->Store().Items[static_cast<size_t>(RowToDataIndex(list->Store(), row))].Name);
        EXPECT_EQ(names.size(), 10u);
        EXPECT_TRUE(names.contains("t0.dat") && names.contains("t9.dat"));
        host.reset();
    }
}

// The language switches while a search's progress window is up: the window
// shows the new texts at once, and the window kept for the next search of
// the update bracket shows them too.
TEST_F(FileListViewHost, TheProgressWindowFollowsALanguageSwitch)
{
    MakeFiles("first", 400);
    MakeFiles("second", 400);
    SetLanguage(0);
    Open(QLocale::c());
    list->Change([&](TFileListViewStore& AStore) { AStore.SetShowFileSearchProgressDialog(true); });
    list->Change(LetEventsThroughAtEveryFile);
    list->SetLanguage();
    const auto texts = [] {
        const QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return std::string("(no window)");
        const auto* cancel = window->findChild<QPushButton*>("cancel");
        const auto* found = window->findChild<QLabel*>("statuscaption");
        return window->windowTitle().toStdString() + "|" + (cancel ? cancel->text().toStdString() : "") + "|" +
               (found ? found->text().toStdString() : "");
    };
    std::string before, after;
    list->BeginUpdate();
    ASSERT_TRUE(AddFolderWhileTheHostActsOnce("first", 10, [&] {
        before = texts();
        LanguageStrings.Set(157, "Abbrechen");
        LanguageStrings.Set(438, "Dateien hinzuf\u00fcgen");
        LanguageStrings.Set(454, "Gefunden");
        list->SetLanguage();
        after = texts();
    })) << "the search ended before the switch";
    EXPECT_EQ(before, "Add Files|Cancel|Found:");
    EXPECT_EQ(after, "Dateien hinzuf\u00fcgen|Abbrechen|Gefunden:");
    std::string next;
    ASSERT_TRUE(AddFolderWhileTheHostActsOnce("second", 0, [&] { next = texts(); }));
    EXPECT_EQ(next, after);
    list->EndUpdate();
}

// The user opens one of the list's dialogs; while it is open, the host
// closes the main window (which deletes itself on close) or deletes the
// list, as a timer, another instance's message or a logout would. The
// dialog ends as Cancel ends it, nothing reaches the freed list (the
// sanitizer build runs this too), and no dialog is left open.
TEST_F(FileListViewHost, TheListsOwnDialogsEndWithIt)
{
    MakeFiles("some", 3);
    struct TDialogCase {
        const char* Name;
        std::function<void(TFileListView&)> Open;
    };
    const TDialogCase dialogs[] = {
        {"Export", [](TFileListView& AList) { AList.ShowExportDialog(); }},
        {"Import", [](TFileListView& AList) { AList.ShowImportDialog(); }},
        {"Add Files", [](TFileListView& AList) { AList.ShowAddFilesDialog(); }},
        {"Filter options", [](TFileListView& AList) { AList.ShowFilterOptionsDialog(); }},
        {"Search Folder", [](TFileListView& AList) { AList.ShowSearchFolderDialog(); }},
        {"Columns", [](TFileListView& AList) { AList.ShowColumnsDialog(); }},
    };
    struct TEndCase {
        const char* Name;
        std::function<void(QWidget& AWindow, TFileListView& AList)> End;
    };
    const TEndCase ends[] = {
        {"the window closed",
         [](QWidget& AWindow, TFileListView&) {
             AWindow.close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"the list deleted", [](QWidget&, TFileListView& AList) { delete &AList; }},
    };
    for (const TDialogCase& dialog : dialogs)
        for (const TEndCase& end : ends) {
            SCOPED_TRACE(std::string(dialog.Name) + ", " + end.Name);
            Open(QLocale::c());
            list->AddFolder((root / "some").string());
            host->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<QWidget> window = host.release(); // it goes by its own hand now
            bool opened = false;
            script.Then([&](QDialog& ADialog) {
                opened = true;
                ASSERT_TRUE(ADialog.isVisible());
                end.End(*window, *list);
                // Ended as Cancel ends it, and out of the freed list's children.
                EXPECT_FALSE(ADialog.isVisible());
                EXPECT_NE(ADialog.result(), kModalOK);
            });
            dialog.Open(*list);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(opened) << "the dialog never opened";
            EXPECT_TRUE(list.isNull());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            for (QWidget* widget : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QDialog*>(widget) && widget->isVisible())
                    << widget->windowTitle().toStdString() << " left open";
            delete window.data();
        }
}

// The user right-clicks a row and picks one of the entries that open a
// dialog; the menu's own mouse release runs the command, so the menu's code
// waits under the dialog. While the dialog runs its loop, the host's timer
// closes the main window (which deletes itself on close) or deletes the
// list. The list ends there (the window's freeing waits until the command
// has returned), the dialog ends as Cancel, the menu outlives the handler it
// runs and is freed after it, and nothing reaches a freed object (the memory
// checkers see Qt's frames: run this under valgrind). The last case answers
// Export's replace question after the window closed.
TEST_F(FileListViewHost, ADialogOpenedFromThePopUpMenuEndsWithTheWindow)
{
    MakeFiles("some", 3);
    const std::string existing = (root / "kept.filelist").string();
    WriteBytes(existing, "/elsewhere/a.txt\n");
    using TCaption = std::string TFileListViewStrRes::*;
    struct TDialogCase {
        const char* Name;
        TCaption Entry;
        bool ReplaceQuestion;
    };
    const TDialogCase dialogs[] = {
        {"Columns", &TFileListViewStrRes::StrColumns, false},
        {"Filter", &TFileListViewStrRes::StrFilter, false},
        {"Export", &TFileListViewStrRes::StrExportFileList, false},
        {"Import", &TFileListViewStrRes::StrImportFileList, false},
        {"Search Folder", &TFileListViewStrRes::StrSearchFolder, false},
        {"Add Files", &TFileListViewStrRes::StrAddFiles, false},
        {"Export, its replace question", &TFileListViewStrRes::StrExportFileList, true},
    };
    struct TEndCase {
        const char* Name;
        bool DeleteTheList;
    };
    for (const TDialogCase& dialog : dialogs)
        for (const TEndCase& end : {TEndCase{"the window closed", false}, TEndCase{"the list deleted", true}}) {
            SCOPED_TRACE(std::string(dialog.Name) + ", " + end.Name);
            auto* window = new QMainWindow;
            window->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<QMainWindow> windowAlive(window);
            list = new TFileListView(QLocale::c());
            window->setCentralWidget(list);
            list->Change([&](TFileListViewStore& AStore) { AStore.SetAllowColumnCustomization(true); });
            list->SetShowStandardPopUpMenu(true);
            window->resize(900, 400);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            list->AddFolder((root / "some").string());
            QPointer<QMenu> menu = list->PopUpMenu();

            // The host's timer fires in the dialog's own loop, as under a modal dialog.
            bool ended = false, menuLivedOn = false;
            const auto endInTheDialogsLoop = [&](QDialog& ADialog, bool AUntilTheListIsGone) {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    if (end.DeleteTheList)
                        delete list.data();
                    else
                        windowAlive->close();
                });
                QObject::connect(&ADialog, &QDialog::finished, &loop, &QEventLoop::quit);
                const auto listEnded = [&] { return list.isNull() || list->Ending(); };
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                    if (listEnded() && (AUntilTheListIsGone || !ADialog.isVisible()))
                        loop.quit();
                });
                poll.start(5);
                QTimer::singleShot(10000, &loop, &QEventLoop::quit);
                loop.exec();
                ended = listEnded();
                menuLivedOn = !menu.isNull();
            };
            if (dialog.ReplaceQuestion)
                script
                    .Then([&](QDialog& ADialog) {
                        auto& files = dynamic_cast<QFileDialog&>(ADialog);
                        files.setDirectory(QString::fromStdString(root.string()));
                        auto* name = ADialog.findChild<QLineEdit*>("fileNameEdit");
                        ASSERT_NE(name, nullptr);
                        name->clear();
                        QTest::keyClicks(name, "kept");
                        QTest::keyClick(name, Qt::Key_Return);
                    })
                    .Then([&](QDialog& ADialog) {
                        // The question stays until answered; then nothing
                        // reaches the list.
                        endInTheDialogsLoop(ADialog, true);
                        EXPECT_TRUE(ADialog.isVisible());
                        for (QPushButton* button : ADialog.findChildren<QPushButton*>())
                            if (button->text() == "Yes")
                                QTest::mouseClick(button, Qt::LeftButton);
                    });
            else
                script.Then([&](QDialog& ADialog) {
                    endInTheDialogsLoop(ADialog, false);
                    EXPECT_FALSE(ADialog.isVisible());
                    EXPECT_NE(ADialog.result(), kModalOK);
                });
            PopUp(list->Store().TextRes.*dialog.Entry);
            EXPECT_TRUE(ended) << "the host's timer never ended the list";
            EXPECT_TRUE(menuLivedOn) << "the popup menu was freed under its own handler";
            // Back in the outer loop, the list, its window and the menu go.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(list.isNull()) << "the list was never freed";
            EXPECT_EQ(windowAlive.isNull(), !end.DeleteTheList);
            EXPECT_TRUE(menu.isNull()) << "the popup menu was never freed";
            EXPECT_EQ(tktest::ReadFileBytes(existing), "/elsewhere/a.txt\n") << "the export wrote after the close";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            for (QWidget* widget : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QDialog*>(widget) && widget->isVisible())
                    << widget->windowTitle().toStdString() << " left open";
            delete windowAlive.data();
        }
}

// A host answers one of the list's events with a question of its own (a
// heap message box owned by the window, guarded by a pointer); while it is
// open, the host's timer closes the window (which deletes itself on close)
// or gives the list deleteLater, as another instance's message or a logout
// would. Each door is opened as its user opens it. The list ends at once:
// the question over the window ends with it, nothing reaches the host after
// the end, and the list and its window are freed only once the list's code
// has returned (the sanitizer build and valgrind see Qt's frames).
TEST_F(FileListViewHost, AHostsQuestionInAnyEventSurvivesTheListsEnd)
{
    enum class TDoor { DoubleClick, DeleteKey, RemoveSelected, RemoveNonexistent, CheckBox, RowClick, EditorCommit };
    struct TDoorCase {
        const char* Name;
        TDoor Door;
    };
    const TDoorCase doors[] = {
        {"a double click on a row", TDoor::DoubleClick},
        {"the Delete key", TDoor::DeleteKey},
        {"the popup's Remove selected", TDoor::RemoveSelected},
        {"the popup's Remove nonexistent Files", TDoor::RemoveNonexistent},
        {"a click on a check box", TDoor::CheckBox},
        {"a click on a row", TDoor::RowClick},
        {"the cell editor's Enter", TDoor::EditorCommit},
    };
    struct TEndCase {
        const char* Name;
        bool ClosesTheWindow;
    };
    const TEndCase ends[] = {{"the window closed", true}, {"the list given deleteLater", false}};
    for (const TDoorCase& door : doors)
        for (const TEndCase& end : ends) {
            SCOPED_TRACE(std::string(door.Name) + ", " + end.Name);
            const TStrArray files = MakeFiles("some", 3);
            const QPointer<QMainWindow> windowAlive =
                MakeWindowWithANoteColumn(files, {C::flvColName, C::flvColCustomStr, C::flvColSize});
            QMainWindow* window = windowAlive;
            list->OpenDocumentFunc = [](const std::string&) { return true; };
            list->SetShowStandardPopUpMenu(true);
            if (door.Door == TDoor::CheckBox)
                list->SetCheckboxes(true);
            window->resize(900, 400);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            ASSERT_EQ(list->model()->rowCount(), 3);

            // The host: every event is counted; the door's own event asks.
            bool asked = false, returned = false, endAsked = false;
            int afterEnd = 0;
            const auto event = [&](TDoor AAsking) {
                if (endAsked) {
                    ++afterEnd;
                    return;
                }
                if (AAsking != door.Door || asked)
                    return;
                asked = true;
                AskWhileTheListEnds("Go on?", windowAlive, list, end.ClosesTheWindow, endAsked);
                returned = true;
            };
            list->Change([&](TFileListViewStore& AStore) {
                AStore.OnSelectFileListItem = [&](int32_t, bool, int32_t, int32_t, const std::string&) {
                    event(TDoor::RowClick);
                };
                AStore.OnCheckItem = [&](int32_t, bool, int32_t, int32_t, const std::string&) {
                    event(TDoor::CheckBox);
                };
                AStore.OnDblClickItem = [&](int32_t, int32_t, int32_t, const std::string&) {
                    event(TDoor::DoubleClick);
                };
                AStore.OnDeleteItem = [&](int32_t, int32_t, int32_t, bool&) {
                    event(door.Door == TDoor::RemoveNonexistent   ? TDoor::RemoveNonexistent
                          : door.Door == TDoor::RemoveSelected ? TDoor::RemoveSelected
                                                               : TDoor::DeleteKey);
                };
                AStore.OnDeletionDone = [&] { event(TDoor::DoubleClick); };
                AStore.OnSortingDone = [&] { event(TDoor::DoubleClick); };
                AStore.OnRearrangingDone = [&] { event(TDoor::DoubleClick); };
            });
            list->OnCellChange = [&](const TFileListViewCellInfo&, const std::string&, const std::string&, bool&) {
                event(TDoor::EditorCommit);
            };
            // Only the door's own event asks; the counting above starts clean.
            const auto rowAt = [&](int ARow, int AX) { return QPoint(AX, list->rowViewportPosition(ARow) + 5); };
            const int noteX = list->columnViewportPosition(1) + 10;
            switch (door.Door) {
            case TDoor::DoubleClick:
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowAt(0, 40));
                break;
            case TDoor::DeleteKey:
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(0, 40));
                QTest::keyClick(list, Qt::Key_Delete);
                break;
            case TDoor::RemoveSelected:
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(0, 40));
                filelisttest::PopUp(*list, rowAt(0, 40), list->Store().TextRes.StrRemoveSelected);
                break;
            case TDoor::RemoveNonexistent:
                fs::remove(files[1]);
                filelisttest::PopUp(*list, rowAt(0, 40), list->Store().TextRes.StrRemoveNonexistent);
                break;
            case TDoor::CheckBox:
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(0, 5));
                break;
            case TDoor::RowClick:
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowAt(1, 40));
                break;
            case TDoor::EditorCommit: {
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowAt(0, noteX));
                ASSERT_TRUE(list->IsEditing());
                auto* editor = qobject_cast<QLineEdit*>(list->CellEditor());
                ASSERT_NE(editor, nullptr);
                QTest::keyClicks(editor, "typed");
                QTest::keyClick(editor, Qt::Key_Return);
                break;
            }
            }
            EXPECT_TRUE(asked) << "the door's event never came";
            EXPECT_TRUE(returned) << "the question never returned";
            EXPECT_EQ(afterEnd, 0) << "events reached the host after the list's end";
            // Back in the loop, what the host ended goes.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(list.isNull()) << "the list was never freed";
            EXPECT_EQ(windowAlive.isNull(), end.ClosesTheWindow);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            for (QWidget* widget : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QDialog*>(widget) && widget->isVisible())
                    << widget->windowTitle().toStdString() << " left open";
            delete windowAlive.data();
            fs::remove_all(root / "some");
        }
}

// The user selects every row and presses Delete; the host asks about each
// item and its user keeps every second one. While a question is open the
// list repaints its rows, and in one case the host's timer removes all rows.
// No row reads an item the removal moved, the kept items stay in order, and
// the host's removal runs after the user's, on what it left.
TEST_F(FileListViewHost, AQuestionAboutEachRemovedItemSeesTheListWhole)
{
    for (const bool removeAllMeanwhile : {false, true}) {
        SCOPED_TRACE(removeAllMeanwhile ? "the host removes all meanwhile" : "the rows repaint meanwhile");
        const QPointer<QMainWindow> windowAlive = MakeWindowWithANoteColumn(MakeFiles("some", 6), {C::flvColName});
        windowAlive->resize(600, 300);
        windowAlive->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowAlive));
        std::vector<std::string> asked, shownDuring;
        int deletionsDone = 0;
        list->Change([&](TFileListViewStore& AStore) {
            AStore.OnDeletionDone = [&] { ++deletionsDone; };
            AStore.OnDeleteItem = [&](int32_t, int32_t AIndex, int32_t, bool& ACanDelete) {
                asked.push_back(list->Store().Items[static_cast<size_t>(AIndex)].Name);
                QPointer<QMessageBox> question =
                    new QMessageBox(QMessageBox::Question, "Host", "Remove?", QMessageBox::Yes | QMessageBox::No,
                                    windowAlive);
                const bool keep = AIndex % 2 == 1;
                QTimer::singleShot(0, [&, question, keep] {
                    list->viewport()->repaint();
                    std::string names;
                    for (int row = 0; row < list->model()->rowCount(); ++row)
                        names += filelisttest::CellText(*list, row, C::flvColName) + " ";
                    shownDuring.push_back(names);
                    if (removeAllMeanwhile && asked.size() == 3)
                        list->RemoveAll();
                    QTimer::singleShot(0, [question, keep] {
                        if (question)
                            question->done(keep ? QMessageBox::No : QMessageBox::Yes);
                    });
                });
                ACanDelete = question->exec() == QMessageBox::Yes;
                if (question)
                    question->deleteLater();
            };
        });
        list->SelectAllRows();
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(asked.size(), 6U);
        // Every question saw the whole list as it was.
        for (const std::string& names : shownDuring)
            EXPECT_EQ(names, "f0.dat f1.dat f2.dat f3.dat f4.dat f5.dat ");
        std::vector<std::string> left;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            left.push_back(filelisttest::CellText(*list, row, C::flvColName));
        const std::vector<std::string> kept{"f1.dat", "f3.dat", "f5.dat"};
        EXPECT_EQ(left, removeAllMeanwhile ? std::vector<std::string>() : kept);
        EXPECT_EQ(deletionsDone, removeAllMeanwhile ? 2 : 1);
        delete windowAlive.data();
        fs::remove_all(root / "some");
    }
}

// A checksum column over a dozen files; the host answers the end of the
// reading with a question, and while it is open the window is closed or the
// list given deleteLater. The end waits for no reader that waits for the
// question's own hand-over: the list and its readers end once the question
// is answered, and nothing of the list's reaches the host afterwards. Run in
// a child process with an alarm, so a hang fails this test alone.
TEST_F(FileListViewHost, TheListEndsInTheEndOfTheReadingWithoutAHang)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool closesTheWindow : {true, false}) {
        SCOPED_TRACE(closesTheWindow ? "the window closed" : "the list given deleteLater");
        const auto child = [&] {
            alarm(20);
            const TStrArray files = MakeFiles("some", 12, 5000);
            auto* window = new QMainWindow;
            window->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<QMainWindow> windowAlive(window);
            list = new TFileListView(QLocale::c());
            window->setCentralWidget(list);
            window->resize(700, 300);
            window->show();
            std::string problems;
            if (!QTest::qWaitForWindowExposed(window))
                problems += "not shown; ";
            int done = 0, afterEnd = 0;
            bool returned = false, endAsked = false;
            list->Change([&](TFileListViewStore& AStore) {
                AStore.SetColumns(true, true,
                                  {{AStore.FindColumnInfo(C::flvColName, 0, false), true},
                                   {AStore.FindColumnInfo(C::flvColCheckSumSHA2_256, 0, false), true}});
                AStore.OnDeletionDone = [&] { afterEnd += endAsked; };
                AStore.OnReadingOutDone = [&] {
                    if (endAsked || ++done > 1) {
                        ++afterEnd;
                        return;
                    }
                    AskWhileTheListEnds("All read. Go on?", windowAlive, list, closesTheWindow, endAsked);
                    returned = true;
                };
            });
            list->Readers().OnReadingOutStatus = [&](int32_t, int32_t,
                                                     const TFileListViewReadingOutStatusInfoArray&) {
                afterEnd += endAsked;
            };
            for (size_t i = 0; i < files.size(); ++i)
                list->AddFileToList(files[i], i + 1 == files.size());
            if (!QTest::qWaitFor([&] { return list.isNull(); }, 15000))
                problems += "the list never ended; ";
            if (done != 1 || !returned)
                problems += "the reading's end came " + std::to_string(done) + " times; ";
            if (afterEnd != 0)
                problems += "events after the end: " + std::to_string(afterEnd) + "; ";
            if (windowAlive.isNull() != closesTheWindow)
                problems += "the window's end is wrong; ";
            delete windowAlive.data();
            std::fprintf(stderr, "%s\n", problems.empty() ? "fine" : problems.c_str());
            std::fflush(stderr);
            dir.remove();
            tktest::CleanTestEnvironment();
            std::_Exit(problems.empty() ? 0 : 1);
        };
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "fine");
    }
}

// A batch added over time (two files without an update, then one with it)
// while the user or the host reorders or removes rows in between: the
// batch's report names the items it added, at the rows they stand at now,
// in the order added, and none of an earlier batch or one that went.
TEST_F(FileListViewHost, TheEndOfABatchNamesItsOwnItemsWhereverTheyAre)
{
    struct TCase {
        const char* Name;
        std::function<void(TFileListView&)> Between;
        std::vector<std::string> Reported;
    };
    const auto clickRow = [](TFileListView& AList, const std::string& AName) {
        const int row = filelisttest::RowOfName(AList, AName);
        ASSERT_GE(row, 0) << AName;
        QTest::mouseClick(AList.viewport(), Qt::LeftButton, {},
                          QPoint(40, AList.rowViewportPosition(row) + 5));
    };
    const TCase cases[] = {
        {"nothing", [](TFileListView&) {}, {"f9.dat", "f10.dat", "f11.dat"}},
        {"a click on the Name header",
         [](TFileListView& AList) {
             QHeaderView* header = AList.horizontalHeader();
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
         },
         {"f9.dat", "f10.dat", "f11.dat"}},
        {"the host's sort",
         [](TFileListView& AList) {
             AList.Change([](TFileListViewStore& AStore) { SortDescending(AStore, C::flvColName, 0); });
         },
         {"f9.dat", "f10.dat", "f11.dat"}},
        {"the Delete key on a row of the batch before",
         [clickRow](TFileListView& AList) {
             clickRow(AList, "f1.dat");
             QTest::keyClick(&AList, Qt::Key_Delete);
         },
         {"f9.dat", "f10.dat", "f11.dat"}},
        {"the host's removal of a file of this batch gone from the disk",
         [](TFileListView& AList) {
             for (const TFileListViewItem& item : AList.Store().Items)
                 if (item.Name == "f9.dat")
                     fs::remove(item.Path.str());
             AList.RemoveNonexistent();
         },
         {"f10.dat", "f11.dat"}},
        {"a header click, then the Delete key",
         [clickRow](TFileListView& AList) {
             AList.ColClick(0);
             clickRow(AList, "f2.dat");
             QTest::keyClick(&AList, Qt::Key_Delete);
         },
         {"f9.dat", "f10.dat", "f11.dat"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        fs::remove_all(root / "batch");
        fs::create_directories(root / "batch");
        const auto path = [&](const std::string& AName) {
            const fs::path file = root / "batch" / AName;
            if (!fs::exists(file))
                WriteBytes(file, AName);
            return file.string();
        };
        std::vector<std::vector<std::string>> reports;
        list->Change([&](TFileListViewStore& AStore) {
            AStore.OnAddingDone = [&](const TIntArray& AAdded) {
                std::vector<std::string> names;
                for (const int32_t index : AAdded)
                    names.push_back(index >= 0 && index < list->Store().GetItemCount()
                                        ? list->Store().Items[static_cast<size_t>(index)].Name
                                        : "(" + std::to_string(index) + ")");
                reports.push_back(names);
            };
        });
        list->AddFileToList(path("f1.dat"), false);
        list->AddFileToList(path("f2.dat"), false);
        list->AddFileToList(path("f3.dat"), true);
        list->AddFileToList(path("f9.dat"), false);
        list->AddFileToList(path("f10.dat"), false);
        c.Between(*list);
        list->AddFileToList(path("f11.dat"), true);
        ASSERT_EQ(reports.size(), 2U);
        EXPECT_EQ(reports[0], (std::vector<std::string>{"f1.dat", "f2.dat", "f3.dat"}));
        EXPECT_EQ(reports[1], c.Reported);
        host.reset();
    }
}

// The user double-clicks a cell of the host's text column and types. Escape
// closes the editor and keeps the old text: a click on another row and the
// window's close afterwards change nothing. Without Escape, closing the
// window (which deletes itself) commits nothing either; Enter and a click on
// another row of the list commit what was typed.
TEST_F(FileListViewHost, EscapeInTheCellEditorKeepsTheOldText)
{
    struct TCase {
        const char* Name;
        std::function<void(TFileListView& AList, QLineEdit& AEditor, QMainWindow& AWindow)> Then;
        std::vector<std::string> Committed;
    };
    const auto clickRow = [](TFileListView& AList, int ARow) {
        QTest::mouseClick(AList.viewport(), Qt::LeftButton, {}, QPoint(40, AList.rowViewportPosition(ARow) + 5));
    };
    const TCase cases[] = {
        {"Escape, a click on another row, the window's close",
         [clickRow](TFileListView& AList, QLineEdit& AEditor, QMainWindow& AWindow) {
             QTest::keyClick(&AEditor, Qt::Key_Escape);
             EXPECT_FALSE(AList.IsEditing());
             EXPECT_TRUE(AList.hasFocus());
             EXPECT_EQ(filelisttest::CellText(AList, 0, C::flvColCustomStr), "old");
             clickRow(AList, 1);
             AWindow.close();
         },
         {}},
        {"the window's close with the editor open",
         [](TFileListView&, QLineEdit&, QMainWindow& AWindow) { AWindow.close(); },
         {}},
        {"Enter", [](TFileListView&, QLineEdit& AEditor, QMainWindow&) { QTest::keyClick(&AEditor, Qt::Key_Return); },
         {"typed"}},
        {"a click on another row",
         [clickRow](TFileListView& AList, QLineEdit&, QMainWindow&) { clickRow(AList, 1); },
         {"typed"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QPointer<QMainWindow> windowAlive =
            MakeWindowWithANoteColumn(MakeFiles("some", 2), {C::flvColName, C::flvColCustomStr});
        QMainWindow* window = windowAlive;
        list->Change([](TFileListViewStore& AStore) { AStore.SetCustomCellValue(0, AStore.ShownColumns[1], "old"); });
        std::vector<std::string> committed;
        list->OnCellChange = [&](const TFileListViewCellInfo&, const std::string& AOld, const std::string& ANew,
                                 bool&) {
            EXPECT_EQ(AOld, "old");
            committed.push_back(ANew);
        };
        window->resize(700, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           QPoint(list->columnViewportPosition(1) + 10, list->rowViewportPosition(0) + 5));
        ASSERT_TRUE(list->IsEditing());
        auto* editor = qobject_cast<QLineEdit*>(list->CellEditor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }, 3000));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "typed");
        c.Then(*list, *editor, *window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(committed, c.Committed);
        if (list) {
            EXPECT_FALSE(list->IsEditing());
            EXPECT_EQ(Cell(0, C::flvColCustomStr).toStdString(), c.Committed.empty() ? "old" : "typed");
        }
        EXPECT_EQ(windowAlive.isNull(), c.Committed.empty());
        delete windowAlive.data();
        fs::remove_all(root / "some");
    }
}

// During a search with its progress window, the host's timer or the user
// does one thing by a way other than the list's own commands: ends the
// update bracket (which waits for the search), closes or destroys the
// window holding the list, closes the progress window, removes the selected rows and then selects others, or
// removes items by a test of its own. Nothing reaches a freed object (the
// sanitizer build runs this too), the search ends as Cancel ends it where
// that is asked, and the rows and the reported batches are exactly what was
// asked.
TEST_F(FileListViewHost, WhatAHostAndItsUserDoDuringASearchEndsAsAsked)
{
    constexpr int kRead = 100, kSearched = 3000;
    const TStrArray read = MakeFiles("read", kRead, 10, "r");
    const TStrArray searched = MakeFiles("searched", kSearched, 10, "s");
    enum class TEnd { Whole, Cancelled, Gone };
    struct TCase {
        const char* Name;
        TEnd End;
        // Done once, early in the search; adds to AGone the paths it removes.
        std::function<void(std::set<std::string>& AGone)> Act;
    };
    const auto selectRows = [this](int AFirst, int ALast) {
        const QModelIndex top = list->model()->index(AFirst, 0);
        const QModelIndex bottom = list->model()->index(ALast, 0);
        list->selectionModel()->select(QItemSelection(top, bottom),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    const TCase cases[] = {
        {"EndUpdate", TEnd::Whole, [this](std::set<std::string>&) { list->EndUpdate(); }},
        {"closing the window", TEnd::Gone, [this](std::set<std::string>&) { list->window()->close(); }},
        {"destroying the window", TEnd::Gone, [this](std::set<std::string>&) { delete list->window(); }},
        {"closing the progress window", TEnd::Cancelled,
         [](std::set<std::string>&) { QApplication::activeModalWidget()->close(); }},
        {"Escape on the progress window", TEnd::Cancelled,
         [](std::set<std::string>&) { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); }},
        {"RemoveSelected, then another selection", TEnd::Whole,
         [&](std::set<std::string>& AGone) {
             selectRows(0, 9);
             for (int row = 0; row < 10; ++row)
                 AGone.insert(list->Store().Items[static_cast<size_t>(row)].Path.str());
             list->RemoveSelected();
             selectRows(20, 29);
         }},
        {"RemoveItemsWhere", TEnd::Whole,
         [this](std::set<std::string>& AGone) {
             for (const TFileListViewItem& item : list->Store().Items)
                 if (item.Name.starts_with("r1"))
                     AGone.insert(item.Path.str());
             list->Change([](TFileListViewStore& AStore) {
                 AStore.RemoveItemsWhere(
                     [](int32_t, const TFileListViewItem& AItem) { return AItem.Name.starts_with("r1"); });
             });
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        // The window is the host's main window: closing it destroys it.
        host->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> window = host.get();
        list->Change([&](TFileListViewStore& AStore) { AStore.SetShowFileSearchProgressDialog(true); });
        list->Change(LetEventsThroughAtEveryFile);
        std::vector<int> batches;
        list->Change([&](TFileListViewStore& AStore) {
            AStore.OnAddingDone = [&](const TIntArray& AAdded) { batches.push_back(static_cast<int>(AAdded.size())); };
        });
        list->AddFolder((root / "read").string());
        ASSERT_EQ(batches, std::vector<int>{kRead});

        std::set<std::string> gone;
        bool acted = false;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acted || !list || !list->Store().InFolderSearch() || list->Store().GetItemCount() <= kRead + 50)
                return;
            acted = true;
            if (c.End == TEnd::Gone)
                (void)host.release(); // the window goes by its own hand now
            c.Act(gone);
        });
        timer.start();
        list->BeginUpdate();
        list->AddFolder((root / "searched").string());
        if (list)
            list->EndUpdate();
        timer.stop();
        ASSERT_TRUE(acted) << "the search ended before the timer acted";
        QApplication::processEvents();
        // No progress window is left up, blocking the program.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (c.End == TEnd::Gone) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window.isNull());
            EXPECT_TRUE(list.isNull());
            continue;
        }
        ASSERT_FALSE(list.isNull());
        EXPECT_FALSE(list->Store().UpdateMode());
        EXPECT_FALSE(list->Store().SearchProgress());
        EXPECT_TRUE(list->updatesEnabled());
        ASSERT_EQ(batches.size(), 2u);
        const int found = batches[1];
        if (c.End == TEnd::Whole)
            EXPECT_EQ(found, kSearched);
        else
            EXPECT_LT(found, kSearched) << "the search ran on to its end";
        EXPECT_EQ(list->Store().GetItemCount(), kRead + found - static_cast<int>(gone.size()));
        EXPECT_EQ(list->model()->rowCount(), list->Store().GetItemCount());
        for (const TFileListViewItem& item : list->Store().Items)
            EXPECT_FALSE(gone.contains(item.Path.str())) << item.Path.str() << " stayed";
        for (const std::string& path : read)
            EXPECT_EQ(RowOfPath(path) >= 0, !gone.contains(path)) << path;
        host.reset();
    }
}

// The user searches a folder of 5,000 files through the Search Folder
// dialog; while its progress window shows, a host's timer ends an update
// bracket, alone or as a whole bracket around an add of its own. The end of
// the bracket waits for the search: every file is listed, each add is
// reported whole, and the bracket is closed afterwards.
TEST_F(FileListViewHost, EndUpdateDuringTheUsersSearchWaitsForIt)
{
    constexpr int kSearched = 5000, kHosts = 100;
    MakeFiles("searched", kSearched, 10, "s");
    MakeFiles("hosts", kHosts, 10, "h");
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        std::vector<int> Batches;
    };
    const TCase cases[] = {
        {"EndUpdate alone", [this] { list->EndUpdate(); }, {kSearched}},
        {"a whole bracket",
         [this] {
             list->BeginUpdate();
             list->AddFolder((root / "hosts").string());
             list->EndUpdate();
         },
         {kSearched, kHosts}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        list->Change([&](TFileListViewStore& AStore) { AStore.SetShowFileSearchProgressDialog(true); });
        list->Change(LetEventsThroughAtEveryFile);
        std::vector<int> batches;
        list->Change([&](TFileListViewStore& AStore) {
            AStore.OnAddingDone = [&](const TIntArray& AAdded) { batches.push_back(static_cast<int>(AAdded.size())); };
        });
        bool acted = false;
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acted || !list->Store().InFolderSearch() || list->Store().GetItemCount() < 50)
                return;
            acted = true;
            c.Act();
        });
        script.Then([&](QDialog& ADialog) {
            qobject_cast<QLineEdit*>(tktest::FindDialogWidget(ADialog, "PathEdit"))
                ->setText(QString::fromStdString((root / "searched").string()));
            QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ButtonOk"), Qt::LeftButton);
            timer.start();
        });
        list->ShowSearchFolderDialog();
        timer.stop();
        ASSERT_TRUE(acted) << "the search ended before the timer acted";
        QApplication::processEvents();

        EXPECT_EQ(batches, c.Batches);
        EXPECT_EQ(list->model()->rowCount(), kSearched + (c.Batches.size() > 1 ? kHosts : 0));
        EXPECT_EQ(list->Store().PendingAddCount(), 0u);
        EXPECT_FALSE(list->Store().UpdateMode());
        EXPECT_FALSE(list->Store().SearchProgress());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(list->updatesEnabled());
        host.reset();
    }
}

// Every command that changes the list, given by a host's timer while a shown
// list searches with its progress window, waits: at the call it is queued
// once and the list stays as it is; once the search has ended it runs once,
// on the whole result (one deletion or sort told, the rows it asked for).
TEST_F(FileListViewHost, EveryChangeDuringASearchWaitsAndThenRunsOnce)
{
    constexpr int kRead = 100, kSearched = 1000, kAll = kRead + kSearched;
    const TStrArray read = MakeFiles("read", kRead, 10, "r");
    MakeFiles("searched", kSearched, 10, "s");
    const TStrArray late = MakeFiles("late", 1, 10, "l");
    const auto onStore = [this](std::function<void(TFileListViewStore&)> AChange) { list->Change(std::move(AChange)); };
    const auto namesOrdered = [this](bool ADescending) {
        const TFileListViewItems& items = list->Store().Items;
        for (size_t i = 1; i < items.size(); ++i)
            if (ADescending ? items[i - 1].Name < items[i].Name : items[i].Name < items[i - 1].Name)
                return false;
        return true;
    };
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        int Rows;
        int Deletions;
        int Sortings;
        // What else must hold afterwards; none when empty.
        std::function<bool()> Holds;
    };
    const TCase cases[] = {
        {"the view's SetFileLimit", [&] { list->SetFileLimit(50); }, 50, 1, 0, {}},
        {"the view's RemoveAll", [&] { list->RemoveAll(); }, 0, 1, 0, {}},
        {"the view's RemoveNonexistent",
         [&] {
             fs::remove(read[5]);
             list->RemoveNonexistent();
         },
         kAll - 1, 1, 0, {}},
        {"the view's ColClick", [&] { list->ColClick(ColumnOf(C::flvColName)); }, kAll, 0, 1,
         [&] { return namesOrdered(false) || namesOrdered(true); }},
        {"the view's SetFilterOn", [&] { list->SetFilterOn(true); }, kRead, 0, 0, {}},
        {"the store's ClearItems", [&] { onStore([](TFileListViewStore& AStore) { AStore.ClearItems(); }); }, 0, 1, 0,
         {}},
        {"the store's TruncateItems", [&] { onStore([](TFileListViewStore& AStore) { AStore.TruncateItems(10); }); },
         10, 1, 0, {}},
        {"the store's RemoveItemRuns",
         [&] { onStore([](TFileListViewStore& AStore) { AStore.RemoveItemRuns({{0, 9}}); }); }, kAll - 10, 1, 0, {}},
        {"the store's ClearAll", [&] { onStore([](TFileListViewStore& AStore) { AStore.ClearAll(); }); }, 0, 0, 0,
         [&] { return list->Store().ShownColumns.empty(); }},
        {"the store's SetColumns",
         [&] {
             onStore([](TFileListViewStore& AStore) {
                 AStore.SetColumns(true, true, {{AStore.FindColumnInfo(C::flvColName, 0), true}});
             });
         },
         kAll, 0, 0, [&] { return list->Store().ShownColumns.size() == 1; }},
        {"a sort", [&] { onStore([](TFileListViewStore& AStore) { SortByColumn(AStore, C::flvColName, 0, false); }); },
         kAll, 0, 1, [&] { return namesOrdered(true); }},
        {"the store's AddFileNames",
         [&] { onStore([late](TFileListViewStore& AStore) { AStore.AddFileNames(late, true); }); }, kAll + 1, 0, 0,
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(root / "read");
        MakeFiles("read", kRead, 10, "r");
        Open(QLocale::c());
        int deletions = 0, sortings = 0;
        list->Change([&](TFileListViewStore& AStore) {
            AStore.SetShowFileSearchProgressDialog(true);
            LetEventsThroughAtEveryFile(AStore);
            AStore.OnDeletionDone = [&] { ++deletions; };
            AStore.OnSortingDone = [&] { ++sortings; };
            TFileListViewFilterRec entry;
            entry.ColumnType = C::flvColPath;
            entry.FilterStr = "/read/";
            entry.MatchMode = 1;
            AStore.SetFilters({entry});
        });
        list->AddFolder((root / "read").string());
        ASSERT_EQ(list->Store().GetItemCount(), kRead);

        ASSERT_TRUE(AddFolderWhileTheHostActsOnce("searched", kRead + 50, [&] {
            const size_t queued = list->Store().PendingAddCount();
            const int items = list->Store().GetItemCount();
            const int rows = list->model()->rowCount();
            const TIntArray shown = list->Store().ShownColumns;
            c.Act();
            // Queued once, and nothing changed yet.
            EXPECT_EQ(list->Store().PendingAddCount(), queued + 1);
            EXPECT_EQ(list->Store().GetItemCount(), items);
            EXPECT_EQ(list->model()->rowCount(), rows);
            EXPECT_EQ(list->Store().ShownColumns, shown);
            EXPECT_EQ(deletions + sortings, 0);
        })) << "the search ended before the timer acted";
        QApplication::processEvents();

        EXPECT_EQ(list->Store().PendingAddCount(), 0u);
        EXPECT_EQ(list->model()->rowCount(), c.Rows);
        EXPECT_EQ(list->Store().RowCount(), c.Rows);
        EXPECT_EQ(deletions, c.Deletions);
        EXPECT_EQ(sortings, c.Sortings);
        if (c.Holds) {
            EXPECT_TRUE(c.Holds());
        }
        host.reset();
    }
}

// A rearrangement given while a shown list searches with its progress
// window acts on what it named when it was given: the user drops rows 0 to 9
// on row 50 and then selects rows 20 to 29; the host puts the rows it sees
// in reverse order, which after the search names too few items and is
// refused, the host told so. The files the search found meanwhile follow.
TEST_F(FileListViewHost, ARearrangementGivenDuringASearchActsOnWhatItNamed)
{
    constexpr int kRead = 100, kSearched = 1000;
    MakeFiles("read", kRead, 10, "r");
    MakeFiles("searched", kSearched, 10, "s");
    const auto selectRows = [this](int AFirst, int ALast) {
        list->selectionModel()->select(QItemSelection(list->model()->index(AFirst, 0), list->model()->index(ALast, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    const auto paths = [this] {
        std::vector<std::string> listed;
        for (const TFileListViewItem& item : list->Store().Items)
            listed.push_back(item.Path.str());
        return listed;
    };
    std::optional<bool> reordered;
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        // The order of the items listed at the call, afterwards.
        std::function<std::vector<std::string>(std::vector<std::string>)> Named;
        // The rows (by their items' paths) selected afterwards.
        std::function<std::set<std::string>(const std::vector<std::string>&)> Selected;
    };
    const TCase cases[] = {
        {"a drop of the selected rows, then another selection",
         [&] {
             selectRows(0, 9);
             list->DropSelectedRows(50);
             selectRows(20, 29);
         },
         [](std::vector<std::string> ABefore) {
             std::vector<bool> selected(ABefore.size(), false);
             std::fill(selected.begin(), selected.begin() + 10, true);
             RearrangeDroppedItems(ABefore, selected, 50);
             return ABefore;
         },
         [](const std::vector<std::string>& ABefore) {
             return std::set<std::string>(ABefore.begin(), ABefore.begin() + 10);
         }},
        {"a host's reorder of the rows it sees",
         [&] {
             TIntArray order(static_cast<size_t>(list->Store().GetItemCount()));
             for (size_t at = 0; at < order.size(); ++at)
                 order[at] = static_cast<int32_t>(order.size() - 1 - at);
             list->Change([&reordered, order](TFileListViewStore& AStore) { reordered = AStore.ReorderItems(order); });
         },
         [](std::vector<std::string> ABefore) { return ABefore; },
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        int rearranged = 0;
        list->Change([&](TFileListViewStore& AStore) {
            AStore.SetShowFileSearchProgressDialog(true);
            AStore.SetAllowItemRearranging(true);
            LetEventsThroughAtEveryFile(AStore);
            AStore.OnRearrangingDone = [&] { ++rearranged; };
        });
        list->AddFolder((root / "read").string());
        ASSERT_EQ(list->Store().GetItemCount(), kRead);
        reordered.reset();

        std::vector<std::string> before;
        ASSERT_TRUE(AddFolderWhileTheHostActsOnce("searched", kRead + 50, [&] {
            before = paths();
            c.Act();
            EXPECT_EQ(paths(), before) << "it ran during the search";
        })) << "the search ended before the timer acted";
        QApplication::processEvents();

        const std::vector<std::string> after = paths();
        ASSERT_EQ(after.size(), static_cast<size_t>(kRead + kSearched));
        const std::vector<std::string> named = c.Named(before);
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + static_cast<ptrdiff_t>(named.size())), named);
        // The files found after the call follow.
        const std::set<std::string> listedThen(before.begin(), before.end());
        EXPECT_TRUE(std::none_of(after.begin() + static_cast<ptrdiff_t>(named.size()), after.end(),
                                 [&](const std::string& APath) { return listedThen.contains(APath); }));
        if (c.Selected) {
            std::set<std::string> selected;
            for (const int32_t row : list->SelectedRows())
                selected.insert(after[static_cast<size_t>(row)]);
            EXPECT_EQ(selected, c.Selected(before));
            EXPECT_EQ(rearranged, 1);
        } else {
            EXPECT_EQ(reordered, std::optional<bool>(false)) << "the refusal was not told";
            EXPECT_EQ(rearranged, 0);
        }
        host.reset();
    }
}

// An option a host sets while a shown list searches with its progress
// window waits for the search, as the commands do: it comes after a reset
// the host gave before it, so the host's last word holds, and the search
// under way keeps letting events through even when the option switches the
// progress window off.
TEST_F(FileListViewHost, AnOptionGivenDuringASearchWaitsAndHoldsAfterIt)
{
    constexpr int kRead = 100, kSearched = 1000;
    MakeFiles("read", kRead, 10, "r");
    MakeFiles("searched", kSearched, 10, "s");
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        std::function<bool(const TFileListViewStoreOptions& AOptions)> Holds;
    };
    const TCase cases[] = {
        {"a reset, then the view's SetAddHiddenFiles",
         [&] {
             list->ResetToDefault();
             list->SetAddHiddenFiles(true);
         },
         [](const TFileListViewStoreOptions& AOptions) { return AOptions.AddHiddenFiles; }},
        {"a reset, then the view's SetSearchSubDirectories",
         [&] {
             list->ResetToDefault();
             list->SetSearchSubDirectories(false);
         },
         [](const TFileListViewStoreOptions& AOptions) { return !AOptions.SearchSubDirectories; }},
        {"a reset, then the readers' SetReadOutCheckSums",
         [&] {
             list->ResetToDefault();
             list->Readers().SetReadOutCheckSums(true);
         },
         [](const TFileListViewStoreOptions& AOptions) { return AOptions.ReadOutCheckSums; }},
        {"the view's SetShowFileSearchProgressDialog", [&] { list->SetShowFileSearchProgressDialog(false); },
         [](const TFileListViewStoreOptions& AOptions) { return !AOptions.ShowFileSearchProgressDialog; }},
        // As a second instance's batch hand-over sets its filters before
        // its own folders: the search under way keeps the files it finds.
        {"the batch hand-over's extension filter",
         [&] {
             list->ChangeAddingFilters([](TFileExtensionFilterObj& AExtensions, TFileNameFilterObj&) {
                 AExtensions.AddExtensions("txt", "-", true);
             });
         },
         [this](const TFileListViewStoreOptions&) { return !list->Store().FileExtensionFilter.AllowAllExtensions; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(QLocale::c());
        list->Change([&](TFileListViewStore& AStore) {
            AStore.SetShowFileSearchProgressDialog(true);
            // The extension filter applies to every file a search finds.
            AStore.SetApplyFilterForSingleFiles(true);
            LetEventsThroughAtEveryFile(AStore);
        });
        list->AddFolder((root / "read").string());
        ASSERT_EQ(list->Store().GetItemCount(), kRead);

        // The host's timer keeps its turns while the search goes on.
        bool acted = false;
        int turnsAfter = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            if (acted && list->Store().InFolderSearch())
                ++turnsAfter;
        });
        turns.start();
        const TFileListViewStoreOptions before = list->Store().Options();
        ASSERT_TRUE(AddFolderWhileTheHostActsOnce("searched", kRead + 50, [&] {
            c.Act();
            acted = true;
            EXPECT_EQ(list->Store().Options().AddHiddenFiles, before.AddHiddenFiles);
            EXPECT_EQ(list->Store().Options().SearchSubDirectories, before.SearchSubDirectories);
            EXPECT_EQ(list->Store().Options().ReadOutCheckSums, before.ReadOutCheckSums);
            EXPECT_EQ(list->Store().Options().ShowFileSearchProgressDialog, before.ShowFileSearchProgressDialog);
            EXPECT_TRUE(list->Store().FileExtensionFilter.AllowAllExtensions);
        })) << "the search ended before the timer acted";
        turns.stop();
        QApplication::processEvents();

        EXPECT_EQ(list->Store().PendingAddCount(), 0u);
        EXPECT_EQ(list->Store().GetItemCount(), kRead + kSearched);
        EXPECT_TRUE(c.Holds(list->Store().Options()));
        EXPECT_GT(turnsAfter, 0) << "the search let no event through after the call";
        host.reset();
    }
}

// A host declares a column of its own; the user opens the columns dialog,
// confirms it, then resets it and confirms again. Name and every built-in
// column stay offered and shown as before; the host's column is offered too.
TEST_F(FileListViewHost, AHostColumnLeavesEveryBuiltInColumnOffered)
{
    Open(QLocale::c());
    list->Change([&](TFileListViewStore& AStore) { AStore.CustomStrColumnCount = 1; });
    list->Change([](TFileListViewStore& AStore) {
        AStore.AddColumn(C::flvColCustomStr, 0, "Note", 80, 1, TAlignment::taLeftJustify,
                         TFileListViewEditType::flvEditText, TFileListViewFormatType::flvFormatDefault, {}, true, true);
    });
    list->Change([&](TFileListViewStore& AStore) { AStore.AddFileNames(MakeFiles("files", 3), true); });
    ASSERT_EQ(list->model()->rowCount(), 3);
    const std::vector<C> designed{C::flvColName, C::flvColDate, C::flvColSize, C::flvColPath};
    ASSERT_EQ(ShownKinds(), designed);

    std::vector<std::pair<std::string, bool>> first, reset;
    script.Then([&](QDialog& ADialog) {
        first = Offered(ADialog);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
    });
    PopUp(list->Store().TextRes.StrColumns);
    ASSERT_EQ(first.size(), static_cast<size_t>(kBuiltInColumnKindCount) + 1);
    EXPECT_EQ(first[0], std::make_pair(std::string("Name"), true));
    EXPECT_EQ(first.back(), std::make_pair(std::string("Note"), false));
    EXPECT_EQ(ShownKinds(), designed);
    // The two encoding columns of one category read apart.
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const auto& ARow) { return ARow.first == "Encoding"; }), 1);
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [](const auto& ARow) { return ARow.first == "Encoding + BOM"; }),
              1);

    script.Then([&](QDialog& ADialog) {
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "reset"), Qt::LeftButton);
        reset = Offered(ADialog);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
    });
    PopUp(list->Store().TextRes.StrColumns);
    ASSERT_EQ(reset.size(), static_cast<size_t>(kBuiltInColumnKindCount) + 1);
    std::set<std::string> captions;
    for (const auto& [caption, checked] : reset)
        captions.insert(caption);
    for (const TFileListViewColumnKind& row : ColumnKinds()) {
        if (!row.Custom) {
            EXPECT_TRUE(captions.contains(row.Caption)) << row.Caption << " not offered after Reset";
        }
    }
    // The host declared its column visible: Reset shows it after the designed set.
    EXPECT_EQ(ShownKinds(), (std::vector<C>{C::flvColName, C::flvColDate, C::flvColSize, C::flvColPath,
                                            C::flvColCustomStr}));
}

// A row's date and number come from one locale: the date in its pattern, the
// size with its thousands separator. Right to left, a path keeps its own
// direction; a locale whose date is longer widens the date column.
TEST_F(FileListViewHost, RowsInTheLocalesOfTheirUsers)
{
    struct TCase {
        QLocale Locale;
        Qt::LayoutDirection Direction;
        const char* DatePrefix; // "" when the locale's own digits decide
    };
    const TCase cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), Qt::LeftToRight, "13.12.2026"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), Qt::RightToLeft, ""},
        {QLocale(QLocale::Japanese, QLocale::Japan), Qt::LeftToRight, "2026/12/13"},
    };
    const TStrArray files = MakeFiles("sized", 1, 1000);
    SetLocalModified(files[0], 2026, 12, 13, 9, 30, 5);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        QGuiApplication::setLayoutDirection(c.Direction);
        Open(c.Locale);
        list->Change([&](TFileListViewStore& AStore) { AStore.AddFileNames(files, true); });
        ASSERT_EQ(list->model()->rowCount(), 1);

        const QString date = Cell(0, C::flvColDate);
        EXPECT_TRUE(date.startsWith(QString::fromUtf8(c.DatePrefix))) << date.toStdString();
        const QString size = Cell(0, C::flvColSize);
        EXPECT_TRUE(size.startsWith("1" + c.Locale.groupSeparator() + "000")) << size.toStdString();

        const std::string path = Cell(0, C::flvColPath).toStdString();
        const std::string folder = files[0];
        if (c.Direction == Qt::RightToLeft)
            EXPECT_EQ(path, "\u2066" + folder + "\u2069");
        else
            EXPECT_EQ(path, folder);

        // The date column leaves a date of this locale as much room as the
        // designed width leaves a date of the C locale.
        const int section = list->horizontalHeader()->sectionSize(ColumnOf(C::flvColDate));
        const TFileListViewStore plain;
        const TDateTime when = list->Store().Items[0].Date;
        const int localeText = list->fontMetrics().horizontalAdvance(date);
        const int plainText = list->fontMetrics().horizontalAdvance(
            QString::fromStdString(FormatListDateTime(when, plain.Options().DateFormat)));
        EXPECT_GE(section - localeText, 135 - plainText) << date.toStdString();
        host.reset();
    }
}

// Two right-to-left folder levels in a row keep their order in the Path
// column, in either layout direction: drawn, the first level lies left of
// the second, as the path names them.
TEST_F(FileListViewHost, RightToLeftFolderLevelsKeepTheirOrder)
{
    const std::string first = "\u0635\u0648\u0631";            // the folder
    const std::string second = "\u0635\u0648\u0631\u0629.bmp"; // the file in it
    fs::create_directories(root / "images" / first);
    const fs::path file = root / "images" / first / second;
    WriteBytes(file, "BM");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QGuiApplication::setLayoutDirection(direction);
        Open(QLocale::c());
        list->Change([&](TFileListViewStore& AStore) { AStore.AddFileNames({file.string()}, true); });
        ASSERT_EQ(list->model()->rowCount(), 1);
        const QString shown = Cell(0, C::flvColPath);
        const QString plain = QString(shown).remove(QChar(0x2066)).remove(QChar(0x2068)).remove(QChar(0x2069));
        EXPECT_EQ(plain.toStdString(), file.string());

        // Where Qt draws each level: the folder's letters left of the file's.
        QTextLayout layout(shown, list->font());
        QTextOption option;
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const auto span = [&](const QString& AText) {
            // The folder's name starts the file's too: its first place is the folder's.
            // The cursor places between its letters lie inside its glyphs,
            // whatever sits next to it (the path's edge, an isolate's mark).
            const auto at = static_cast<int>(shown.indexOf(AText));
            qreal low = 1e9, high = -1e9;
            for (int place = at + 1; place < at + static_cast<int>(AText.size()); ++place) {
                low = std::min(low, line.cursorToX(place));
                high = std::max(high, line.cursorToX(place));
            }
            return std::make_pair(low, high);
        };
        const auto folder = span(QString::fromStdString(first));
        const auto name = span(QString::fromStdString(second));
        EXPECT_LE(folder.second, name.first + 0.5)
            << "folder at " << folder.first << "-" << folder.second << ", file at " << name.first << "-"
            << name.second;
        host.reset();
    }
}

// With check boxes on, the user moves Size to the first column: its values
// show whole beside the check box, as they do in any other column; the
// width kept for the column is still its own.
TEST_F(FileListViewHost, BesideCheckBoxesTheFirstColumnShowsItsValuesWhole)
{
    Open(QLocale::c());
    const TStrArray files = MakeFiles("sized", 1, 230'500);
    const int32_t size = list->Store().FindColumnInfo(C::flvColSize, 0);
    const int designed = list->Store().ColumnInfos[static_cast<size_t>(size)].Width;
    list->SetCheckboxes(true);
    list->Change([size](TFileListViewStore& AStore) {
        AStore.SetColumns(true, true, {{size, true}, {AStore.FindColumnInfo(C::flvColName, 0, false), true}});
    });
    list->Change([&](TFileListViewStore& AStore) { AStore.AddFileNames(files, true); });
    ASSERT_EQ(list->model()->rowCount(), 1);
    QApplication::processEvents();

    const QModelIndex index = list->model()->index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.font = list->font();
    option.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    EXPECT_GE(text.width() - 2 * margin, QFontMetrics(list->font()).horizontalAdvance(option.text))
        << option.text.toStdString() << " in " << text.width() << " pixels";

    // The header's widths go back into the columns without the check box's room.
    list->Change([&](TFileListViewStore& AStore) { AStore.StoreColumnWidths(); });
    EXPECT_EQ(list->Store().ColumnInfos[static_cast<size_t>(size)].Width, designed);
    list->SetCheckboxes(false);
    EXPECT_EQ(list->horizontalHeader()->sectionSize(0), designed);
}

// Hundreds of files read to the end: the last status report of the
// checksum run stands at its whole count.
TEST_F(FileListViewHost, TheLastStatusRowEndsAtItsCount)
{
    Open(QLocale::c());
    std::vector<TFileListViewReadingOutStatusInfoRec> last;
    list->Readers().OnReadingOutStatus = [&](int32_t, int32_t,
                                             const TFileListViewReadingOutStatusInfoArray& ARows) { last = ARows; };
    int done = 0;
    list->Change([&](TFileListViewStore& AStore) { AStore.OnReadingOutDone = [&] { ++done; }; });
    list->Change([](TFileListViewStore& AStore) {
        AStore.SetColumns(true, true,
                          {{AStore.FindColumnInfo(C::flvColName, 0, false), true},
                           {AStore.FindColumnInfo(C::flvColCheckSumCRC32, 0, false), true}});
    });
    ASSERT_TRUE(list->Store().Options().ReadOutCheckSums);
    // Sizes that differ, so the queue's order is not the list's.
    TStrArray files;
    fs::create_directories(root / "many");
    for (int i = 0; i < 409; ++i) {
        const fs::path path = root / "many" / ("f" + std::to_string(i) + ".dat");
        WriteBytes(path, std::string(static_cast<size_t>((i * 7919) % 4000), 'y'));
    }
    list->AddFolder((root / "many").string());
    ASSERT_EQ(list->model()->rowCount(), 409);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0 && list->Readers().AllReadersIdle(); }, 60000));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().FileCurrent, 409);
    EXPECT_EQ(last.back().FileCount, 409);
}

// A long import shows the search's progress window and lets the user's
// clicks through; Cancel there keeps the rows added so far and says how
// many, of the lines the list held.
TEST_F(FileListViewHost, CancelStopsAnImportAndSaysHowManyWereAdded)
{
    Open(QLocale::c());
    list->Change(LetEventsThroughAtEveryFile);
    const TStrArray files = MakeFiles("listed", 50);
    constexpr int kLines = 20000;
    const fs::path listFile = root / "long.filelist";
    {
        std::ofstream out(listFile, std::ios::binary);
        for (int i = 0; i < kLines; ++i)
            out << files[static_cast<size_t>(i) % files.size()] << "\n";
    }
    int atCancel = -1;
    QString caption;
    std::map<std::string, int> windowCaptions;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (atCancel >= 0 || !window || list->Store().GetItemCount() < 100)
            return;
        caption = window->windowTitle();
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && label->text().endsWith(':'))
                ++windowCaptions[label->text().toStdString()];
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == "Cancel") {
                atCancel = list->Store().GetItemCount();
                QTest::mouseClick(button, Qt::LeftButton);
            }
    });
    std::string message;
    script.Then(tktest::KeepMessage(message));
    timer.start();
    list->Change([&](TFileListViewStore& AStore) { AStore.ImportFileList(listFile.string(), true); });
    timer.stop();
    ASSERT_GE(atCancel, 100) << "no progress window with Cancel showed";
    EXPECT_EQ(caption.toStdString(), list->Store().TextRes.StrImportFileList);
    const int rows = list->model()->rowCount();
    EXPECT_GE(rows, atCancel);
    EXPECT_LT(rows, kLines);
    EXPECT_EQ(list->Store().GetItemCount(), rows);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !message.empty(); }, 20000));
    // Said as the user's own Cancel, not as a failure to add.
    EXPECT_NE(message.find("Canceled"), std::string::npos) << message;
    EXPECT_EQ(message.find(list->Store().TextRes.StrNotAllAdded), std::string::npos) << message;
    // The progress window named each of its rows once.
    for (const auto& [caption, count] : windowCaptions)
        EXPECT_EQ(count, 1) << caption;
    EXPECT_NE(message.find(listFile.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GroupThousands(std::to_string(rows), ",") + " / 20,000"), std::string::npos) << message;
    EXPECT_EQ(list->Store().SearchProgress(), nullptr);
}

// A path list over the row limit: one import adds 1,000,000 rows and says
// that the rest were not added; relative lines name nothing.
TEST_F(FileListViewHost, AnImportStopsAtTheRowLimitAndSaysSo)
{
    Open(QLocale::c());
    const TStrArray files = MakeFiles("listed", 1);
    // A relative line would name this folder's file when the program was
    // started here.
    const fs::path previous = fs::current_path();
    fs::current_path(root / "listed");
    const fs::path listFile = root / ("big." + list->Store().Options().FileListExportExt);
    {
        std::ofstream out(listFile, std::ios::binary);
        for (int i = 0; i < 1000; ++i)
            out << "f0.dat\n";
        const std::string line = files[0] + "\n";
        for (int i = 0; i < 1'200'000; ++i)
            out << line;
    }
    std::string message;
    script.Then(tktest::KeepMessage(message));
    list->Change([&](TFileListViewStore& AStore) { AStore.ImportFileList(listFile.string(), true); });
    QTest::qWait(50);
    fs::current_path(previous);
    EXPECT_EQ(list->model()->rowCount(), 1'000'000);
    EXPECT_NE(message.find(list->Store().TextRes.StrNotAllAdded), std::string::npos) << message;
    EXPECT_NE(message.find("1,200,000"), std::string::npos) << message;
    EXPECT_EQ(list->Store().CountRejectedByImportLimit, 200'000);
    list->RemoveAll();
}

} // namespace
