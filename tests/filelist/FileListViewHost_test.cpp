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

#include "FileListViewCellTexts.h"
#include "FileListWindowTestSupport.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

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
        list->Store.SetAllowColumnCustomization(true);
        list->SetShowStandardPopUpMenu(true);
        host->resize(1100, 500);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // ACount files of ASize bytes in a folder of their own; their paths.
    TStrArray MakeFiles(const std::string& AFolder, int ACount, size_t ASize = 10)
    {
        TStrArray paths;
        fs::create_directories(root / AFolder);
        for (int i = 0; i < ACount; ++i) {
            const fs::path path = root / AFolder / ("f" + std::to_string(i) + ".dat");
            WriteBytes(path, std::string(ASize, 'x'));
            paths.push_back(path.string());
        }
        return paths;
    }

    int ColumnOf(C AKind) const
    {
        for (int column = 0; column < list->model()->columnCount(); ++column)
            if (list->Store.ColumnInfos[static_cast<size_t>(list->Store.ShownColumns[static_cast<size_t>(column)])]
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

    std::vector<C> ShownKinds() const
    {
        std::vector<C> kinds;
        for (const int32_t index : list->Store.ShownColumns)
            kinds.push_back(list->Store.ColumnInfos[static_cast<size_t>(index)].ColumnType);
        return kinds;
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
            list->Store.SetShowFileSearchProgressDialog(true);
            std::vector<int> batches;
            list->Store.OnAddingDone = [&](const TIntArray& AAdded) {
                batches.push_back(static_cast<int>(AAdded.size()));
            };
            bool duringSearch = false;
            QTimer::singleShot(0, list, [&] {
                duringSearch = list->Store.InFolderSearch;
                list->AddFolder((root / "second").string());
            });
            list->AddFolder((root / "first").string());
            QApplication::processEvents();

            std::string problems;
            if (!duringSearch)
                problems += "the timer did not fire during the search; ";
            std::multiset<std::string> listed;
            for (const TFileListViewItem& item : list->Store.Items)
                listed.insert(item.Path.str());
            for (const TStrArray* paths : {&first, &second})
                for (const std::string& path : *paths)
                    if (listed.count(path) != 1)
                        problems += path + " listed " + std::to_string(listed.count(path)) + " times; ";
            if (list->model()->rowCount() != 600)
                problems += "rows: " + std::to_string(list->model()->rowCount()) + "; ";
            if (batches != std::vector<int>{300, 300})
                problems += "batches: " + std::to_string(batches.size()) + "; ";
            if (list->Store.SearchProgressDialog)
                problems += "the progress window stayed; ";
            std::fprintf(stderr, "%s\n", problems.empty() ? "fine" : problems.c_str());
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "fine");
}

// A host declares a column of its own; the user opens the columns dialog,
// confirms it, then resets it and confirms again. Name and every built-in
// column stay offered and shown as before; the host's column is offered too.
TEST_F(FileListViewHost, AHostColumnLeavesEveryBuiltInColumnOffered)
{
    Open(QLocale::c());
    list->Store.CustomStrColumnCount = 1;
    list->Store.AddColumn(C::flvColCustomStr, 0, "Note", 80, 1, TAlignment::taLeftJustify,
                          TFileListViewEditType::flvEditText, TFileListViewFormatType::flvFormatDefault, {}, true,
                          true);
    list->Store.AddFileNames(MakeFiles("files", 3), true);
    ASSERT_EQ(list->model()->rowCount(), 3);
    const std::vector<C> designed{C::flvColName, C::flvColDate, C::flvColSize, C::flvColPath};
    ASSERT_EQ(ShownKinds(), designed);

    std::vector<std::pair<std::string, bool>> first, reset;
    script.Then([&](QDialog& ADialog) {
        first = Offered(ADialog);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
    });
    PopUp(list->Store.TextRes.StrColumns);
    ASSERT_EQ(first.size(), static_cast<size_t>(kBuiltInColumnKindCount) + 1);
    EXPECT_EQ(first[0], std::make_pair(std::string("Name"), true));
    EXPECT_EQ(first.back(), std::make_pair(std::string("Note"), false));
    EXPECT_EQ(ShownKinds(), designed);

    script.Then([&](QDialog& ADialog) {
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "reset"), Qt::LeftButton);
        reset = Offered(ADialog);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
    });
    PopUp(list->Store.TextRes.StrColumns);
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
        list->Store.AddFileNames(files, true);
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
        const TDateTime when = list->Store.Items[0].Date;
        const int localeText = list->fontMetrics().horizontalAdvance(date);
        const int plainText = list->fontMetrics().horizontalAdvance(
            QString::fromStdString(FormatListDateTime(when, plain.DateFormat)));
        EXPECT_GE(section - localeText, 135 - plainText) << date.toStdString();
        host.reset();
    }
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
    list->Store.OnReadingOutDone = [&] { ++done; };
    list->Store.SetColumns(true, true, {{list->Store.FindColumnInfo(C::flvColName, 0, false), true},
                                        {list->Store.FindColumnInfo(C::flvColCheckSumCRC32, 0, false), true}});
    ASSERT_TRUE(list->Store.ReadOutCheckSums);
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
    const fs::path listFile = root / ("big." + list->Store.FileListExportExt);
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
    list->Store.ImportFileList(listFile.string(), true);
    QTest::qWait(50);
    fs::current_path(previous);
    EXPECT_EQ(list->model()->rowCount(), 1'000'000);
    EXPECT_NE(message.find(list->Store.TextRes.StrNotAllAdded), std::string::npos) << message;
    EXPECT_NE(message.find("1,200,000"), std::string::npos) << message;
    EXPECT_EQ(list->Store.CountRejectedByImportLimit, 200'000);
    list->RemoveAll();
}

} // namespace
