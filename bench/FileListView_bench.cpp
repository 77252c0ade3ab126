// The file list view with 100,000 items against QTableView over a
// QStandardItemModel holding the same texts, in the same run: painting a
// 1000 x 600 viewport at 50 scroll positions, and removing every second row
// (ours: RemoveSelected over the selection; Qt's: removeRows per selected
// row, from the bottom up). Goals: paint ratio <= 1.2, removal ratio <= 1.0.
// TK_BENCH_MAX lowers the row count.

#include "BenchLimits.h"
#include "FileListView.h"
#include "FileListViewCellTexts.h"
#include "ViewBenchSupport.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kPaintPositions = 50;

int RowCount() { return static_cast<int>(BenchMax(100000)); }

void FillOurs(TFileListView& AView)
{
    AView.Store.ClearItems();
    for (int i = 0; i < RowCount(); ++i) {
        TFileListViewItem item;
        item.Name = "file" + std::to_string(i) + ".txt";
        item.Path = TSharedText("/srv/bench/folder" + std::to_string(i % 97) + "/" + item.Name);
        item.Ext = "txt";
        item.Size = static_cast<int64_t>(i) * 1237;
        item.Date = 45000.0 + i / 1000.0;
        AView.Store.AppendPreparedItem(std::move(item));
    }
    AView.Store.UpdateItemCount();
}

void FillTheirs(TFileListView& AOurs, QStandardItemModel& AModel)
{
    AModel.clear();
    AModel.setColumnCount(4);
    for (int row = 0; row < RowCount(); ++row) {
        QList<QStandardItem*> items;
        for (int column = 0; column < 4; ++column)
            items.append(new QStandardItem(AOurs.model()->index(row, column).data().toString()));
        AModel.appendRow(items);
    }
}

void PaintScrolled(QAbstractItemView& AView) { PaintScrolled(AView, kPaintPositions); }

void SelectEverySecondRow(QAbstractItemView& AView)
{
    QItemSelection selection;
    const int columns = AView.model()->columnCount() - 1;
    for (int row = 0; row < AView.model()->rowCount(); row += 2)
        selection.select(AView.model()->index(row, 0), AView.model()->index(row, columns));
    AView.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void RemoveTheirs(QTableView& AView, QStandardItemModel& AModel)
{
    // The rows from the ranges (selectedRows() is quadratic in the ranges).
    std::vector<int> rows;
    for (const QItemSelectionRange& range : AView.selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows)
        AModel.removeRows(row, 1);
}


} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));

    TFileListView ours{"dd.MM.yyyy", "HH:mm:ss"};
    FillOurs(ours);
    QStandardItemModel model;
    FillTheirs(ours, model);
    QTableView theirs;
    theirs.setModel(&model);
    theirs.verticalHeader()->hide();
    theirs.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    theirs.verticalHeader()->setDefaultSectionSize(ours.verticalHeader()->defaultSectionSize());
    theirs.setSelectionBehavior(QAbstractItemView::SelectRows);
    theirs.setShowGrid(false);
    for (int column = 0; column < 4; ++column)
        theirs.horizontalHeader()->resizeSection(column, ours.horizontalHeader()->sectionSize(column));
    SizeViewport(ours);
    SizeViewport(theirs);

    double paintOurs = 1e300, paintTheirs = 1e300, removeOurs = 1e300, removeTheirs = 1e300;
    for (int round = 0; round < 4; ++round) {
        paintOurs = std::min(paintOurs, TimedMs([&] { PaintScrolled(ours); }));
        paintTheirs = std::min(paintTheirs, TimedMs([&] { PaintScrolled(theirs); }));
    }
    for (int round = 0; round < 2; ++round) {
        FillOurs(ours);
        FillTheirs(ours, model);
        SelectEverySecondRow(ours);
        SelectEverySecondRow(theirs);
        removeOurs = std::min(removeOurs, TimedMs([&] { ours.RemoveSelected(); }));
        if (ours.Store.GetItemCount() != RowCount() / 2)
            std::printf("unexpected item count after removal: %d\n", ours.Store.GetItemCount());
        removeTheirs = std::min(removeTheirs, TimedMs([&] { RemoveTheirs(theirs, model); }));
    }
    std::printf("\n%d rows, file list view against QTableView + QStandardItemModel\n", RowCount());
    std::printf("%-28s ours %9.1f ms, Qt %9.1f ms, ratio %.2f (goal <= 1.2)\n", "paint 50 positions", paintOurs,
                paintTheirs, paintOurs / paintTheirs);
    std::printf("%-28s ours %9.1f ms, Qt %9.1f ms, ratio %.2f (goal <= 1.0)\n", "remove every second row",
                removeOurs, removeTheirs, removeOurs / removeTheirs);
    return 0;
}
