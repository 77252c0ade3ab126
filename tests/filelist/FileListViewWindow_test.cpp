// The file list as its user meets it: a shown top-level window of a host
// program holding one TFileListView, real files made here, and only user
// input on the list itself (clicks on the header and the rows, the popup
// menu, the columns dialog's OK). The host fills the list the way a program
// does: through the batch hand-over of the command line, or by adding names.

// Mouse input goes through the window system's path, as a user's does (a
// right button press opens the context menu there).
#define QTEST_QPA_MOUSE_HANDLING

#include "FileListViewTestAccess.h"
#include "FileListView.h"

#include "FileListViewFilter.h"
#include "FileListWindowTestSupport.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorSysIcons.h"
#include "ScriptedDialogs.h"
#include "ZebProgObj.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using C = TFileListViewColumnType;

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& APath, const std::string& ABytes) { std::ofstream(APath, std::ios::binary) << ABytes; }

// A PCM wave file of ASeconds of silence: 8000 samples a second, 16 bit, mono.
void WriteWave(const fs::path& APath, int ASeconds)
{
    const uint32_t data = 8000U * 2U * static_cast<uint32_t>(ASeconds);
    std::string bytes;
    const auto put32 = [&](uint32_t AValue) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((AValue >> (8 * i)) & 0xFF);
    };
    const auto put16 = [&](uint16_t AValue) {
        bytes += static_cast<char>(AValue & 0xFF);
        bytes += static_cast<char>(AValue >> 8);
    };
    bytes += "RIFF";
    put32(36 + data);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    bytes += "data";
    put32(data);
    bytes.append(data, '\0');
    WriteBytes(APath, bytes);
}

// The CRC-32 of a file's bytes as zlib computes it, in upper-case hexadecimal.
std::string ZlibCrc32(const fs::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    char text[9];
    std::snprintf(text, sizeof text, "%08lX", crc);
    return text;
}

class FileListViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        fs::create_directories(root / "more");
        WriteBytes(root / "a.txt", std::string(10, 'a'));
        WriteBytes(root / "b.txt", std::string(5000, 'b'));
        WriteBytes(root / "more" / "c.txt", std::string(300, 'c'));
        WriteWave(root / "more" / "tone.wav", 2);
        QImage picture(37, 21, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(QString::fromStdString((root / "more" / "pic.png").string())));

        // The program object comes first, as in a program: the language is
        // chosen before the list is made.
        prog = std::make_unique<TZebProgObj>();
        list = new TFileListView("d/M/yy", "HH:mm:ss");
        prog->BatchFileList = list.data();

        host.setWindowTitle("Host");
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(list);
        EditStore(*list).SetAllowColumnCustomization(true);
        list->SetShowStandardPopUpMenu(true);
        EditStore(*list).OnSortingDone = [this] { ++sortings; };
        EditStore(*list).OnReadingOutDone = [this] { ++readingsDone; };
        list->Readers().OnReadingOutStatus = [this](int32_t AFileCurrent, int32_t AFileCount,
                                                    const TFileListViewReadingOutStatusInfoArray& ARows) {
            EXPECT_LE(AFileCurrent, AFileCount);
            for (const TFileListViewReadingOutStatusInfoRec& row : ARows) {
                EXPECT_LE(row.FileCurrent, row.FileCount) << row.Caption;
                captions.push_back(row.Caption);
            }
        };
        host.resize(1000, 400);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override
    {
        prog.reset();
        LanguageStrings.SetLength(0);
    }

    // What the visible rows show in a column of the kind.
    std::string Cell(int ARow, C AKind) const { return filelisttest::CellText(*list, ARow, AKind); }
    int RowOf(const std::string& AName) const { return filelisttest::RowOfName(*list, AName); }

    std::string Names() const
    {
        std::string names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names += (names.empty() ? "" : ",") + Cell(row, C::flvColName);
        return names;
    }

    void ClickHeader(int AColumn)
    {
        QHeaderView* header = list->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(AColumn) + header->sectionSize(AColumn) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    QPoint RowPoint(int ARow) const { return {60, list->rowViewportPosition(ARow) + 5}; }

    // Right-clicks a row and picks the popup entry whose caption starts with ACaption.
    void PopUp(int ARow, const std::string& ACaption) { filelisttest::PopUp(*list, RowPoint(ARow), ACaption); }

    // The columns dialog's step: checks the columns of the given kinds and confirms.
    void CheckColumnsAndConfirm(std::vector<C> AKinds)
    {
        filelisttest::CheckColumnsAndConfirm(script, *list, std::move(AKinds));
    }

    // Files whose checksums take a while: sparse, so they cost no disk space,
    // but every byte is read and hashed. Each takes about a second here.
    TStrArray MakeBigFiles(int ACount)
    {
        TStrArray names;
        fs::create_directories(root / "first");
        for (int i = 0; i < ACount; ++i) {
            const fs::path path = root / "first" / ("big" + std::to_string(i) + ".bin");
            WriteBytes(path, "");
            fs::resize_file(path, 256U << 20);
            names.push_back(path.string());
        }
        return names;
    }

    QTemporaryDir dir;
    fs::path root;
    tktest::DialogScript script;
    std::unique_ptr<TZebProgObj> prog;
    QWidget host;
    // A child of the host window, which ends it.
    QPointer<TFileListView> list;
    int sortings = 0, readingsDone = 0;
    TStrArray captions;
};

} // namespace

// A command line of two files and a folder fills the list; file icons follow
// SetShowFileIcons (the batch run passes false).
TEST_F(FileListViewWindow, BatchHandOverFillsTheListAndIconsFollowTheSwitch)
{
    prog->ProcessParameters(true, {(root / "a.txt").string(), (root / "b.txt").string(), (root / "more").string()});
    ASSERT_EQ(list->model()->rowCount(), 5);
    // The files in command-line order, then the folder's in the order found.
    EXPECT_EQ(Names().substr(0, 12), "a.txt,b.txt,");
    for (const char* name : {"c.txt", "pic.png", "tone.wav"})
        EXPECT_GE(RowOf(name), 2) << name;
    EXPECT_FALSE(EditStore(*list).Options().ShowFileSearchProgressDialog);
    EXPECT_FALSE(EditStore(*list).Options().ShowFileIcons);

    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_FALSE(first.data(Qt::DecorationRole).isValid());
    QSignalSpy repaints(list->model(), &QAbstractItemModel::dataChanged);
    list->SetShowFileIcons(true);
    EXPECT_GE(repaints.count(), 1);
    EXPECT_GT(list->SysIcons().Count(), 0);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QIcon icon = list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        EXPECT_FALSE(icon.isNull()) << Cell(row, C::flvColName);
        // Only the first column carries the icon.
        EXPECT_FALSE(list->model()->index(row, 1).data(Qt::DecorationRole).isValid());
    }
    list->SetShowFileIcons(false);
    EXPECT_FALSE(first.data(Qt::DecorationRole).isValid());
}

// A click on a header section sorts by it, the next click the other way; the
// selection is cleared and OnSortingDone fires each time. The header's sort
// indicator shows the sorted column and its direction; a drop that
// rearranges the rows takes it away.
TEST_F(FileListViewWindow, HeaderClickSortsAndReverses)
{
    const auto indicator = [&] {
        const QHeaderView* header = list->horizontalHeader();
        return std::pair(header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1,
                         header->sortIndicatorOrder());
    };
    prog->ProcessParameters(true, {(root / "a.txt").string(), (root / "b.txt").string(), (root / "more").string()});
    ASSERT_EQ(list->model()->rowCount(), 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(1));
    ASSERT_EQ(list->SelectedRows(), TIntArray{1});

    EXPECT_EQ(indicator().first, -1);
    ClickHeader(2); // Size: the first click sorts descending
    EXPECT_EQ(sortings, 1);
    EXPECT_EQ(indicator(), std::pair(2, Qt::DescendingOrder));
    EXPECT_EQ(Names().substr(0, Names().find(',')), "tone.wav");
    EXPECT_EQ(Names().substr(Names().rfind(',') + 1), "a.txt");
    EXPECT_TRUE(list->SelectedRows().empty());

    ClickHeader(2);
    EXPECT_EQ(sortings, 2);
    EXPECT_EQ(indicator(), std::pair(2, Qt::AscendingOrder));
    EXPECT_EQ(Names().substr(0, Names().find(',')), "a.txt");
    EXPECT_EQ(Names().substr(Names().rfind(',') + 1), "tone.wav");

    ClickHeader(0); // Name, descending again
    EXPECT_EQ(sortings, 3);
    EXPECT_EQ(Names(), "tone.wav,pic.png,c.txt,b.txt,a.txt");
    EXPECT_EQ(indicator(), std::pair(0, Qt::DescendingOrder));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(0));
    list->DropSelectedRows(-1);
    EXPECT_EQ(Names(), "pic.png,c.txt,b.txt,a.txt,tone.wav");
    EXPECT_EQ(indicator().first, -1);
}

// The user shows the CRC32B, duration and width columns through the popup
// menu and the columns dialog; the readers' results then appear in the
// visible rows with no further input: the rows are announced as changed
// while they hold the results, and the status rows speak the program's
// language from the start.
TEST_F(FileListViewWindow, ReaderResultsShowWithoutInput)
{
    prog->ProcessParameters(true, {(root / "a.txt").string(), (root / "b.txt").string(), (root / "more").string()});
    ASSERT_EQ(list->model()->rowCount(), 5);
    EXPECT_EQ(EditStore(*list).TextRes.StrCheckSums, LanguageStrings[293]);
    ASSERT_FALSE(EditStore(*list).TextRes.StrCheckSums.empty());

    // What every visible row shows whenever the view is told rows changed.
    struct TSeen {
        int Top = 0, Bottom = -1;
        std::map<std::string, std::string> Crc, Duration, Width;
    };
    std::vector<TSeen> seen;
    QObject::connect(list->model(), &QAbstractItemModel::dataChanged, list,
                     [&](const QModelIndex& ATopLeft, const QModelIndex& ABottomRight) {
                         TSeen now{ATopLeft.row(), ABottomRight.row(), {}, {}, {}};
                         for (int row = 0; row < list->model()->rowCount(); ++row) {
                             const std::string name = Cell(row, C::flvColName);
                             now.Crc[name] = Cell(row, C::flvColCheckSumCRC32B);
                             now.Duration[name] = Cell(row, C::flvColAudioDuration);
                             now.Width[name] = Cell(row, C::flvColImageWidth);
                         }
                         seen.push_back(std::move(now));
                     });

    CheckColumnsAndConfirm({C::flvColCheckSumCRC32B, C::flvColAudioDuration, C::flvColImageWidth});
    PopUp(0, EditStore(*list).TextRes.StrColumns);
    ASSERT_EQ(list->model()->columnCount(), 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readingsDone > 0 && list->Readers().AllReadersIdle(); }, 20000));
    QApplication::processEvents();

    std::map<std::string, std::string> crcs;
    for (const char* name : {"a.txt", "b.txt", "more/c.txt", "more/pic.png", "more/tone.wav"})
        crcs[fs::path(name).filename().string()] = ZlibCrc32(root / name);
    const std::string duration = DurationToStr(false, ":", 2.0);
    // The last announcement that covers every row finds every result in it.
    const auto complete = [&](const TSeen& ASeen) {
        if (ASeen.Top > 0 || ASeen.Bottom < list->model()->rowCount() - 1)
            return false;
        return ASeen.Crc == crcs && ASeen.Duration.at("tone.wav") == duration && ASeen.Width.at("pic.png") == "37";
    };
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), complete))
        << seen.size() << " announcements; the last one showed CRC32B of a.txt \""
        << (seen.empty() ? "" : seen.back().Crc["a.txt"]) << "\"";
    for (const auto& [name, crc] : crcs)
        EXPECT_EQ(Cell(RowOf(name), C::flvColCheckSumCRC32B), crc) << name;
    EXPECT_EQ(Cell(RowOf("tone.wav"), C::flvColAudioDuration), duration);
    EXPECT_EQ(Cell(RowOf("pic.png"), C::flvColImageWidth), "37");
    ASSERT_FALSE(captions.empty());
    for (const std::string& caption : captions)
        EXPECT_FALSE(caption.empty());
}

// "Remove All" from the popup menu during a long checksum run: the next
// list's checksums arrive at once (the old run stops after the file in
// hand), nothing of the old run lands in the new list, and no status row
// reports a position beyond its count.
TEST_F(FileListViewWindow, EmptyingTheListMidRunLetsTheNextListRead)
{
    CheckColumnsAndConfirm({C::flvColCheckSumCRC32B});
    list->ShowColumnsDialog();
    ASSERT_TRUE(EditStore(*list).Options().ReadOutCheckSums);

    EditStore(*list).AddFileNames(MakeBigFiles(20), true);
    ASSERT_EQ(list->model()->rowCount(), 20);
    QTest::qWait(100);
    ASSERT_TRUE(list->Readers().ReaderRunning(TFileListViewReaderKind::CheckSum));

    PopUp(0, EditStore(*list).TextRes.StrRemoveAll);
    ASSERT_EQ(list->model()->rowCount(), 0);

    EditStore(*list).AddFileNames({(root / "a.txt").string(), (root / "b.txt").string()}, true);
    ASSERT_EQ(list->model()->rowCount(), 2);
    // The old run would need many seconds more; its file in hand about one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(RowOf("b.txt"), C::flvColCheckSumCRC32B) != ""; }, 20000))
        << "the new list's checksums wait for the old run";
    EXPECT_EQ(Cell(RowOf("a.txt"), C::flvColCheckSumCRC32B), ZlibCrc32(root / "a.txt"));
    EXPECT_EQ(Cell(RowOf("b.txt"), C::flvColCheckSumCRC32B), ZlibCrc32(root / "b.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->Readers().AllReadersIdle(); }, 20000));
    QTest::qWait(200);
    EXPECT_EQ(EditStore(*list).CheckSumInfos.size(), 2U);
    EXPECT_EQ(Cell(RowOf("a.txt"), C::flvColCheckSumCRC32B), ZlibCrc32(root / "a.txt"));
    EXPECT_GE(readingsDone, 1);
}

// Reading options a host sets after building the list are the designed ones:
// confirming the columns dialog without such columns keeps them on.
TEST_F(FileListViewWindow, DesignedReadingOptionsSurviveTheColumnsDialog)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new TFileListView("d/M/yy", "HH:mm:ss");
    layout->addWidget(other);
    EditStore(*other).SetAllowColumnCustomization(true);
    other->Readers().SetReadOutAudioInfo(true);
    other->Readers().SetReadOutCheckSums(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    script.Then([](QDialog& ADialog) { QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton); });
    other->ShowColumnsDialog();
    EXPECT_TRUE(EditStore(*other).Options().ReadOutAudioInfo);
    EXPECT_TRUE(EditStore(*other).Options().ReadOutCheckSums);
    EXPECT_FALSE(EditStore(*other).Options().ReadOutImageInfo);

    // A host that sets them before showing the list and says so.
    auto* third = new TFileListView("d/M/yy", "HH:mm:ss");
    layout->addWidget(third);
    third->Readers().SetReadOutImageInfo(true);
    third->Loaded();
    third->Readers().SetReadOutImageInfo(false);
    third->Readers().SetReadOutFromColumns();
    EXPECT_TRUE(EditStore(*third).Options().ReadOutImageInfo);
}

// The columns dialog offers the built-in columns; its Reset gives Name, Date,
// Size and Path in this order, and the export options carry the monospace font.
TEST_F(FileListViewWindow, ColumnsDialogResetGivesTheDefaultColumns)
{
    EXPECT_FALSE(EditStore(*list).ExportFormatInfo.MonospaceFontName.empty());
    EditStore(*list).SetShownColumnKindsOf({C::flvColExt, C::flvColSize});
    script.Then([](QDialog& ADialog) {
        auto* tree = qobject_cast<QTreeWidget*>(tktest::FindDialogWidget(ADialog, "columns"));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->topLevelItemCount(), kBuiltInColumnKindCount);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "reset"), Qt::LeftButton);
        QTest::mouseClick(tktest::FindDialogWidget(ADialog, "ok"), Qt::LeftButton);
    });
    PopUp(0, EditStore(*list).TextRes.StrColumns);
    ASSERT_EQ(list->model()->columnCount(), 4);
    EXPECT_EQ(EditStore(*list).ColumnInfos[static_cast<size_t>(EditStore(*list).ShownColumns[0])].ColumnType,
              C::flvColName);
    EXPECT_EQ(EditStore(*list).ColumnInfos[static_cast<size_t>(EditStore(*list).ShownColumns[1])].ColumnType,
              C::flvColDate);
    EXPECT_EQ(EditStore(*list).ColumnInfos[static_cast<size_t>(EditStore(*list).ShownColumns[2])].ColumnType,
              C::flvColSize);
    EXPECT_EQ(EditStore(*list).ColumnInfos[static_cast<size_t>(EditStore(*list).ShownColumns[3])].ColumnType,
              C::flvColPath);
}

// With ColumnAutoSize every resize refreshes the header; a checksum run in
// progress goes on without a restart.
TEST_F(FileListViewWindow, ResizingDoesNotRestartTheChecksumReader)
{
    CheckColumnsAndConfirm({C::flvColCheckSumCRC32B});
    list->ShowColumnsDialog();
    list->SetColumnAutoSize(true);
    EditStore(*list).AddFileNames(MakeBigFiles(10), true);
    QTest::qWait(100);
    ASSERT_TRUE(list->Readers().ReaderRunning(TFileListViewReaderKind::CheckSum));
    const int columnWidth = list->horizontalHeader()->sectionSize(0);
    for (const int width : {700, 800, 900})
        host.resize(width, 400);
    QApplication::processEvents();
    EXPECT_NE(list->horizontalHeader()->sectionSize(0), columnWidth);
    EXPECT_FALSE(list->Readers().ReaderRestart(TFileListViewReaderKind::CheckSum));
    // A newly shown checksum column still has its texts computed.
    CheckColumnsAndConfirm({C::flvColCheckSumMD5});
    list->ShowColumnsDialog();
    EXPECT_TRUE(list->Readers().ReaderRestart(TFileListViewReaderKind::CheckSum));
    list->RemoveAll();
}

// With the host's row filter on, header clicks sort the list and the rows
// still show exactly the matching files, in the new order; a filter the
// host changes after the sorts, and the filter switched off, show the
// files in the sorted order too.
TEST_F(FileListViewWindow, RowFilterFollowsHeaderSorts)
{
    prog->ProcessParameters(true, {(root / "a.txt").string(), (root / "b.txt").string(), (root / "more").string()});
    ASSERT_EQ(list->model()->rowCount(), 5);
    EditStore(*list).SetFilters({{C::flvColPath, 0, ".TXT", 0, 1, true, 0}});
    list->SetFilterOn(true);
    ASSERT_EQ(list->model()->rowCount(), 3);

    ClickHeader(3); // Path, descending: "more/c.txt" after "b.txt" upper-cased
    EXPECT_EQ(Names(), "c.txt,b.txt,a.txt");
    ClickHeader(3);
    EXPECT_EQ(Names(), "a.txt,b.txt,c.txt");
    ClickHeader(2); // Size, descending
    EXPECT_EQ(Names(), "b.txt,c.txt,a.txt");
    EXPECT_EQ(sortings, 3);

    // The files of "more" as the list holds them now.
    const auto inOrder = [this](bool AOnlyMore) {
        std::string names;
        for (const TFileListViewItem& item : EditStore(*list).Items)
            if (!AOnlyMore || item.Path.str().find("/more/") != std::string::npos)
                names += (names.empty() ? "" : ",") + item.Name;
        return names;
    };
    EditStore(*list).SetFilters({{C::flvColPath, 0, "/MORE/", 0, 1, true, 0}});
    ApplyFilter(EditStore(*list));
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(Names(), inOrder(true));
    EXPECT_EQ(Names().substr(0, Names().find(',')), "tone.wav");
    list->SetFilterOn(false);
    EXPECT_EQ(list->model()->rowCount(), 5);
    EXPECT_EQ(Names(), inOrder(false));
}
