// The file list view with 100,000 items against QTableView holding the same
// texts, in the same run:
// - painting a 1000 x 600 viewport at 50 scroll positions, over a
//   QStandardItemModel;
// - removing the selected rows, over a table model of our own kind (rows of
//   texts in a vector) removing them the way a Qt developer removes many rows:
//   one removeRows per contiguous block, or one model reset when the
//   selection falls into many blocks. Two selections: every second row (a
//   reset) and the middle half in one block (one removeRows). Ours:
//   RemoveSelected over the same selection. Afterwards both must hold the same
//   rows.
// Goals: paint ratio <= 1.2, each removal ratio <= 1.0. TK_BENCH_MAX lowers
// the row count.

#include "BenchLimits.h"
#include "FileListView.h"
#include "FileListViewCellTexts.h"
#include "ViewBenchSupport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The printed label "paint 50 positions" near the end spells this number out, so it must change
// together with this value.
constexpr int kPaintPositions = 50;

// Read anew on every loop test; the fills, the copies into the reference models and the final
// report all take their row count from here.
int RowCount() { return static_cast<int>(BenchMax(100000)); }

void FillOurs(TFileListView& AView)
{
    // The store is emptied first, so each removal round can refill the view from scratch and start
    // from the same rows.
    AView.Change([](TFileListViewStore& AStore) {
        AStore.ClearItems();
        for (int i = 0; i < RowCount(); ++i) {
            TFileListViewItem item;
            item.Name = "file" + std::to_string(i) + ".txt";
            // Paths spread over 97 folders; for i = 1234 the path is
            // "/srv/bench/folder70/file1234.txt", the size 1234 * 1237 = 1526458 and the date
            // 45000 + 1.234 = 45001.234.
            item.Path = TSharedText("/srv/bench/folder" + std::to_string(i % 97) + "/" + item.Name);
            item.Ext = "txt";
            item.Size = static_cast<int64_t>(i) * 1237;
            item.Date = 45000.0 + i / 1000.0;
            AStore.AppendPreparedItem(std::move(item));
        }
        // Called once after all appends rather than once per item.
        AStore.UpdateItemCount();
    });
}

void FillStandardModel(TFileListView& AOurs, QStandardItemModel& AModel)
{
    // Each cell is copied from our view's display text, column by column, so both views paint the
    // same strings.
    AModel.clear();
    AModel.setColumnCount(4);
    for (int row = 0; row < RowCount(); ++row) {
        QList<QStandardItem*> items;
        for (int column = 0; column < 4; ++column)
            items.append(new QStandardItem(AOurs.model()->index(row, column).data().toString()));
        AModel.appendRow(items);
    }
}

// Binds the position count, so both views are painted at the same number of positions.
void PaintScrolled(QAbstractItemView& AView) { PaintScrolled(AView, kPaintPositions); }

// Every even row becomes a range of its own: 100,000 rows give 50,000 ranges, which RemoveTheirs
// keeps apart and removes with one reset.
void SelectEverySecondRow(QAbstractItemView& AView)
{
    QItemSelection selection;
    const int columns = AView.model()->columnCount() - 1;
    for (int row = 0; row < AView.model()->rowCount(); row += 2)
        selection.select(AView.model()->index(row, 0), AView.model()->index(row, columns));
    AView.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Rows of texts in a vector: the table model a Qt developer writes for a list
// this long, with removal in blocks or by reset.
class TTextRowsModel : public QAbstractTableModel {
public:
    // One array per row, holding the four column texts in column order.
    std::vector<std::array<QString, 4>> Rows;

    // A flat table: only the invisible root has rows, and no index has children.
    int rowCount(const QModelIndex& AParent = {}) const override { return AParent.isValid() ? 0 : int(Rows.size()); }
    int columnCount(const QModelIndex& AParent = {}) const override { return AParent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        // Only the display role carries text; every other role gets an empty QVariant.
        if (ARole != Qt::DisplayRole || !AIndex.isValid())
            return {};
        return Rows[size_t(AIndex.row())][size_t(AIndex.column())];
    }

    void Assign(std::vector<std::array<QString, 4>> ARows)
    {
        // A reset around the swap, so attached views drop their indexes and selection instead of
        // pointing into the replaced rows.
        beginResetModel();
        Rows = std::move(ARows);
        endResetModel();
    }

    // ABlocks are [first, last] row ranges, sorted and not touching.
    void RemoveBlocks(const std::vector<std::pair<int, int>>& ABlocks)
    {
        // Zero blocks remove nothing; one block goes through removeRows, erasing up to last + 1
        // because the block's ends are inclusive.
        if (ABlocks.size() <= 1) {
            for (const auto& [first, last] : ABlocks) {
                beginRemoveRows({}, first, last);
                Rows.erase(Rows.begin() + first, Rows.begin() + last + 1);
                endRemoveRows();
            }
            return;
        }
        // Several blocks: the kept rows are moved into a new vector in one pass. For 6 rows and
        // blocks [0,0], [2,2], [4,4], rows 1 and 3 are taken before the next block and row 5 after
        // the last, leaving 1, 3, 5. Blocks out of order would let row move backwards.
        beginResetModel();
        std::vector<std::array<QString, 4>> kept;
        kept.reserve(Rows.size());
        int row = 0;
        for (const auto& [first, last] : ABlocks) {
            for (; row < first; ++row)
                kept.push_back(std::move(Rows[size_t(row)]));
            row = last + 1;
        }
        for (; row < int(Rows.size()); ++row)
            kept.push_back(std::move(Rows[size_t(row)]));
        Rows = std::move(kept);
        endResetModel();
    }
};

void FillTheirs(TFileListView& AOurs, TTextRowsModel& AModel)
{
    // Copies the texts from our view rather than generating them again, so after a refill both
    // sides start from identical rows.
    std::vector<std::array<QString, 4>> rows(static_cast<size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        for (int column = 0; column < 4; ++column)
            rows[size_t(row)][size_t(column)] = AOurs.model()->index(row, column).data().toString();
    AModel.Assign(std::move(rows));
}

void SelectMiddleHalf(QAbstractItemView& AView)
{
    const int rows = AView.model()->rowCount();
    // For 100,000 rows this is rows 25,000 through 74,999, a single range of 50,000 rows, which
    // reaches RemoveBlocks as one block.
    const QItemSelection selection(AView.model()->index(rows / 4, 0),
                                   AView.model()->index(rows / 4 + rows / 2 - 1, AView.model()->columnCount() - 1));
    AView.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void RemoveTheirs(QTableView& AView, TTextRowsModel& AModel)
{
    // The selected rows as contiguous blocks, read from the ranges
    // (selectedRows() is quadratic in the ranges).
    std::vector<std::pair<int, int>> blocks;
    for (const QItemSelectionRange& range : AView.selectionModel()->selection())
        blocks.emplace_back(range.top(), range.bottom());
    // Ranges can come unsorted and adjacent. After sorting, [3,5] and [6,8] merge to [3,8],
    // because 6 <= 5 + 1; every-second-row ranges such as [0,0] and [2,2] stay apart.
    std::sort(blocks.begin(), blocks.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& block : blocks) {
        if (!merged.empty() && block.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, block.second);
        else
            merged.push_back(block);
    }
    AModel.RemoveBlocks(merged);
}

// Both views show the same texts, row by row; raises where they do not.
void CheckSameRows(TFileListView& AOurs, const TTextRowsModel& ATheirs, const char* ACase)
{
    const int rows = AOurs.model()->rowCount();
    // The row count is compared first, so the cell loop below never indexes past the end of Rows.
    if (rows != ATheirs.rowCount())
        throw std::runtime_error(std::string(ACase) + ": ours keeps " + std::to_string(rows) +
                                 " rows, the reference " + std::to_string(ATheirs.rowCount()));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 4; ++column)
            if (AOurs.model()->index(row, column).data().toString() != ATheirs.Rows[size_t(row)][size_t(column)])
                throw std::runtime_error(std::string(ACase) + ": row " + std::to_string(row) + " differs");
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the views paint without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // A fixed style and font, so both views lay out and measure text alike.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));

    TFileListView ours{"dd.MM.yyyy", "HH:mm:ss"};
    FillOurs(ours);
    QStandardItemModel model;
    FillStandardModel(ours, model);
    QTableView theirs;
    theirs.setModel(&model);
    theirs.verticalHeader()->hide();
    theirs.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row heights taken from our view, so both viewports hold the same number of rows at
    // every scroll position.
    theirs.verticalHeader()->setDefaultSectionSize(ours.verticalHeader()->defaultSectionSize());
    theirs.setSelectionBehavior(QAbstractItemView::SelectRows);
    theirs.setShowGrid(false);
    for (int column = 0; column < 4; ++column)
        theirs.horizontalHeader()->resizeSection(column, ours.horizontalHeader()->sectionSize(column));
    SizeViewport(ours);
    SizeViewport(theirs);

    TTextRowsModel rowsModel;
    // A view of its own over the text-rows model, so removals never touch the QStandardItemModel
    // used for painting.
    QTableView removing;
    removing.setModel(&rowsModel);
    removing.verticalHeader()->hide();
    removing.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    removing.verticalHeader()->setDefaultSectionSize(ours.verticalHeader()->defaultSectionSize());
    removing.setSelectionBehavior(QAbstractItemView::SelectRows);
    SizeViewport(removing);

    // The best of four rounds; the two views take turns, so a change in the machine's load meets
    // both.
    double paintOurs = 1e300, paintTheirs = 1e300;
    for (int round = 0; round < 4; ++round) {
        paintOurs = std::min(paintOurs, TimedMs([&] { PaintScrolled(ours); }));
        paintTheirs = std::min(paintTheirs, TimedMs([&] { PaintScrolled(theirs); }));
    }
    // Select is applied to both views; Ours and Theirs keep the lowest time in milliseconds over
    // the rounds.
    struct TRemoval {
        const char* Name;
        void (*Select)(QAbstractItemView&);
        double Ours = 1e300, Theirs = 1e300;
    } removals[] = {{"remove every second row", SelectEverySecondRow},
                    {"remove the middle half", SelectMiddleHalf}};
    try {
        for (TRemoval& removal : removals)
            for (int round = 0; round < 3; ++round) {
                // Each round refills both sides, since a removal halves the rows; FillTheirs must
                // run after FillOurs, because it reads our new rows.
                FillOurs(ours);
                FillTheirs(ours, rowsModel);
                removal.Select(ours);
                removal.Select(removing);
                removal.Ours = std::min(removal.Ours, TimedMs([&] { ours.RemoveSelected(); }));
                removal.Theirs = std::min(removal.Theirs, TimedMs([&] { RemoveTheirs(removing, rowsModel); }));
                // A mismatch throws; the exception is caught below, which exits with status 1
                // before any timings are printed.
                CheckSameRows(ours, rowsModel, removal.Name);
            }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const auto line = [](const char* AName, const char* AReference, double AOurs, double ATheirs, double AGoal) {
        // The goal is met when ours / theirs is at or below AGoal; for example 90 ms against 100
        // ms gives 0.90, which meets the removal goal of 1.0.
        std::printf("%-28s ours %9.1f ms, %s %9.1f ms, ratio %.2f (goal <= %.1f: %s)\n", AName, AOurs, AReference,
                    ATheirs, AOurs / ATheirs, AGoal, AOurs / ATheirs <= AGoal ? "met" : "MISSED");
    };
    std::printf("\n%d rows, file list view against QTableView\n", RowCount());
    line("paint 50 positions", "QStandardItemModel", paintOurs, paintTheirs, 1.2);
    for (const TRemoval& removal : removals)
        line(removal.Name, "table model", removal.Ours, removal.Theirs, 1.0);
    return 0;
}
