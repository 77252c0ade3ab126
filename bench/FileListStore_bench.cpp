// Adding a generated tree of 100,000 files in 1,000 folders to the file
// list's store with the duplicate test on, against an fts walk in the same
// process keeping path, size and time of every file (what the store keeps
// at least), the two taking turns, in a warmed-up process and as the first
// add of a fresh process: goal a ratio of at most 2 in both. Then the heap bytes per listed item (mallinfo2)
// against a QStandardItemModel holding Name, Date, Size and Path per row:
// goal a ratio of at most 0.7.
#include "FileListViewStore.h"

#include "BenchAddReference.h"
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
    store->SetAllowDublicates(!ADuplicateTest);
    store->AddFolder(TheTree().root);
    return store;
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

// The reference alone.
void BM_FtsWalkKeepingPathSizeTime(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(benchadd::FtsWalk(TheTree().root).size());
}
BENCHMARK(BM_FtsWalkKeepingPathSizeTime)->Unit(benchmark::kMillisecond);

size_t HeapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv)
{
    // A fresh process's one step: left to the end of the process, as the
    // reference's files are.
    if (benchadd::FreshStep(argc, argv, "--fresh-add", [](const std::string& ARoot) {
            auto* store = new TFileListViewStore();
            store->SetAllowDublicates(false);
            store->AddFolder(ARoot);
        }))
        return 0;
    if (benchadd::FreshStep(argc, argv, "--fresh-fts",
                            [](const std::string& ARoot) { benchmark::DoNotOptimize(new auto(benchadd::FtsWalk(ARoot))); }))
        return 0;
    TheTree(); // build the tree before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Only the adding is timed; freeing the list happens between the runs.
    // The two take turns, so a change of the machine's load meets both.
    std::vector<double> ours, walk, oursFresh, walkFresh;
    for (int run = 0; run < 5; ++run) {
        std::unique_ptr<TFileListViewStore> kept;
        ours.push_back(benchadd::Seconds([&] { kept = AddTree(); }));
        kept.reset();
        std::vector<benchadd::TWalkedFile> walked;
        walk.push_back(benchadd::Seconds([&] { walked = benchadd::FtsWalk(TheTree().root); }));
        oursFresh.push_back(benchadd::FreshProcessSeconds("--fresh-add", TheTree().root));
        walkFresh.push_back(benchadd::FreshProcessSeconds("--fresh-fts", TheTree().root));
    }
    const auto median = [](std::vector<double> ATimes) {
        std::sort(ATimes.begin(), ATimes.end());
        return ATimes[ATimes.size() / 2];
    };
    std::printf("Adding 100,000 files, warm process: ours %.1f ms; fts walk keeping path, size, time %.1f ms; "
                "ratio %.2f (goal: at most 2)\n",
                median(ours) * 1000, median(walk) * 1000, median(ours) / median(walk));
    std::printf("Adding 100,000 files, fresh process: ours %.1f ms; fts walk keeping path, size, time %.1f ms; "
                "ratio %.2f (goal: at most 2)\n",
                median(oursFresh) * 1000, median(walkFresh) * 1000, median(oursFresh) / median(walkFresh));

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
