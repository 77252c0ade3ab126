// Adding a generated tree of 100,000 files in 1,000 folders to the file
// list's store with the duplicate test on, against find(1) printing size and
// time of every file in the same run (the store reads both for each item):
// goal a ratio of at most 2. Then the heap bytes per listed item (mallinfo2)
// against a QStandardItemModel holding Name, Date, Size and Path per row:
// goal a ratio of at most 0.7.
#include "FileListViewStore.h"

#include "BenchProcess.h"
#include "BenchTree.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

benchtree::TBenchTree& TheTree()
{
    static benchtree::TBenchTree tree("tinkola-filelist-bench", "file number ", {"txt", "jpg", "png", "doc", "mp3"});
    return tree;
}

std::unique_ptr<TFileListViewStore> AddTree(bool ADuplicateTest = true)
{
    auto store = std::make_unique<TFileListViewStore>();
    store->AllowDublicates = !ADuplicateTest;
    store->AddFolder(TheTree().root);
    return store;
}

void RunFind()
{
    const std::string command = "find '" + TheTree().root + "' -type f -printf '%s %T@\\n' > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "find failed\n");
}

void BM_AddTreeWithDuplicateTest(benchmark::State& state)
{
    int32_t items = 0;
    for (auto _ : state)
        items = AddTree()->GetItemCount();
    state.counters["items"] = items;
}
BENCHMARK(BM_AddTreeWithDuplicateTest)->Unit(benchmark::kMillisecond);

// The same without the duplicate test, to show what the test costs.
void BM_AddTreeDuplicatesAllowed(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AddTree(false)->GetItemCount());
}
BENCHMARK(BM_AddTreeDuplicatesAllowed)->Unit(benchmark::kMillisecond);

// The folder search alone, with the record the store asks for.
void BM_FinderWithRecords(benchmark::State& state)
{
    for (auto _ : state) {
        TFileFinderObj finder(TheTree().root, true);
        finder.StoreResults = false;
        finder.KeepDetails = false;
        int64_t count = 0;
        finder.OnFileFoundSearchRec = [&](TFileFinderObj&, const std::string&, const TFileSearchRec&, int64_t,
                                          int64_t, int64_t, int64_t, int64_t, bool) { ++count; };
        finder.Execute();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_FinderWithRecords)->Unit(benchmark::kMillisecond);

void BM_FindSizesAndTimes(benchmark::State& state)
{
    for (auto _ : state)
        RunFind();
}
BENCHMARK(BM_FindSizesAndTimes)->Unit(benchmark::kMillisecond);

size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv)
{
    TheTree(); // build the tree before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Only the adding is timed; freeing the list happens between the runs.
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        auto kept = AddTree();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double store = times[times.size() / 2];
    const double find = benchprocess::MedianSeconds(RunFind, 5);
    std::printf("Adding 100,000 files: %.1f ms; find -printf '%%s %%T@': %.1f ms; ratio %.2f (goal: at most 2)\n",
                store * 1000, find * 1000, store / find);

    const size_t before = HeapInUse();
    auto list = AddTree();
    const size_t storeBytes = HeapInUse() - before;
    const auto count = static_cast<size_t>(list->GetItemCount());

    const size_t beforeModel = HeapInUse();
    auto model = std::make_unique<QStandardItemModel>(0, 4);
    for (const TFileListViewItem& item : list->Items) {
        QList<QStandardItem*> row;
        row << new QStandardItem(QString::fromStdString(item.Name));
        auto* date = new QStandardItem;
        date->setData(QDateTime::fromSecsSinceEpoch(static_cast<qint64>((item.Date - 25569.0) * 86400)),
                      Qt::DisplayRole);
        row << date;
        auto* size = new QStandardItem;
        size->setData(static_cast<qlonglong>(item.Size), Qt::DisplayRole);
        row << size << new QStandardItem(QString::fromStdString(item.Path.str()));
        model->appendRow(row);
    }
    const size_t modelBytes = HeapInUse() - beforeModel;
    std::printf("Heap per item: store %.0f bytes, QStandardItemModel (4 cells) %.0f bytes; ratio %.2f "
                "(goal: at most 0.7)\n",
                static_cast<double>(storeBytes) / count, static_cast<double>(modelBytes) / count,
                static_cast<double>(storeBytes) / static_cast<double>(modelBytes));
    return 0;
}
