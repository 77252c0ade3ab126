// Adding a generated tree of 100,000 files in 1,000 folders to the file
// list's store with the duplicate test on, against an fts walk in the same
// process keeping path, size and time of every file (what the store keeps
// at least), the two taking turns, in a warmed-up process and as the first
// add of a fresh process: goal a ratio of at most 2 in both. Then the memory
// per listed file, counted as the growth of resident memory in a fresh
// process (the store's mapped blocks and malloc's large chunks included),
// against a QStandardItemModel holding Name, Date, Size and Path per row,
// built in a fresh process of its own from the same files: goal a ratio of
// at most 0.5, at 100,000 files and at 1,000,000 (the tree added ten times,
// duplicates allowed).
#include "FileListViewStore.h"

#include "BenchAddReference.h"
#include "BenchProcess.h"
#include "BenchTree.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The process's resident memory in bytes.
size_t Resident()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    size_t kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %zu kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib * 1024;
}

// In a fresh process (argv: flag, root, copies): the resident growth per
// file of the store, or of the model, holding the tree ACopies times;
// printed as one number. True when the arguments asked for it.
bool ResidentStep(int argc, char** argv)
{
    if (argc < 4)
        return false;
    const bool store = std::strcmp(argv[1], "--resident-store") == 0;
    if (!store && std::strcmp(argv[1], "--resident-model") != 0)
        return false;
    const std::string root = argv[2];
    const int copies = std::atoi(argv[3]);
    size_t files = 0;
    size_t grown = 0;
    if (store) {
        const size_t before = Resident();
        auto* list = new TFileListViewStore(); // left to the end of the process
        for (int copy = 0; copy < copies; ++copy)
            list->AddFolder(root);
        grown = Resident() - before;
        files = static_cast<size_t>(list->GetItemCount());
    } else {
        const std::vector<benchadd::TWalkedFile> walked = benchadd::FtsWalk(root);
        const size_t before = Resident();
        auto* model = new QStandardItemModel(0, 4);
        for (int copy = 0; copy < copies; ++copy)
            for (const benchadd::TWalkedFile& file : walked) {
                QList<QStandardItem*> row;
                const std::string name = std::filesystem::path(file.Path).filename().string();
                row << new QStandardItem(QString::fromStdString(name));
                auto* date = new QStandardItem;
                date->setData(QDateTime::fromSecsSinceEpoch(file.Modified.tv_sec), Qt::DisplayRole);
                row << date;
                auto* size = new QStandardItem;
                size->setData(static_cast<qlonglong>(file.Size), Qt::DisplayRole);
                row << size << new QStandardItem(QString::fromStdString(file.Path));
                model->appendRow(row);
            }
        grown = Resident() - before;
        files = static_cast<size_t>(model->rowCount());
    }
    std::printf("%.1f\n", files ? static_cast<double>(grown) / static_cast<double>(files) : 0.0);
    return true;
}

double ResidentPerFile(const char* AFlag, const std::string& ARoot, int ACopies)
{
    const std::string command = "'/proc/" + std::to_string(getpid()) + "/exe' " + AFlag + " '" + ARoot + "' " +
                                std::to_string(ACopies);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double bytes = 0;
    if (std::fscanf(pipe, "%lf", &bytes) != 1)
        bytes = 0;
    pclose(pipe);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (ResidentStep(argc, argv))
        return 0;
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

    // Each measure in a fresh process of its own, the two by turns; the
    // median of three.
    for (const int copies : {1, 10}) {
        std::vector<double> store, model;
        for (int run = 0; run < 3; ++run) {
            store.push_back(ResidentPerFile("--resident-store", TheTree().root, copies));
            model.push_back(ResidentPerFile("--resident-model", TheTree().root, copies));
        }
        const double ours = median(store);
        const double reference = median(model);
        std::printf("Resident memory per file, fresh process, %s files: store %.0f bytes; QStandardItemModel "
                    "(4 cells) %.0f bytes; ratio %.2f (goal: at most 0.5)\n",
                    copies == 1 ? "100,000" : "1,000,000", ours, reference, reference > 0 ? ours / reference : 0.0);
    }
    return 0;
}
