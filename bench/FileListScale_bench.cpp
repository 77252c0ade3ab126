// How the file list's store grows from 100,000 to 1,000,000 files:
// - adding a generated tree (files of 0 to 99 bytes, 1,000 per folder) with
//   the duplicate test on, against an fts walk in the same process keeping
//   path, size and time of every file of the same tree, the two taking
//   turns: goal at most 2.0 times the walk at both sizes, in a warmed-up
//   process and as the first add of a fresh process, and a time per file at
//   10^6 of at most 1.3 times that at 10^5;
// - sorting items with sizes, names and artists by size, by artist and by
//   name, and by size right after a sort by date (the items then lie in
//   memory in the date order, not in the order of their positions): goal a
//   time per item at 10^6 of at most 1.4 times that at 10^5, the two sizes
//   taking turns run by run; for the second, also how much of it is the bare
//   read of each item's size; and at 10^6 the two-step sort against that
//   bare read (goal at most 3.5 times) and against gathering (size, slot)
//   pairs in memory order and a std::stable_sort of them (goal at most 0.5);
// - sorting 1,000 names against a QSortFilterProxyModel over a
//   QStandardItemModel sorting the same names case-insensitively: goal at
//   most 1.0.
// - the longest busy time of the UI thread (its own processor time between
//   two ticks of a 10 ms timer) while a shown list adds 10^5 and 10^6 files
//   with a CRC-32 column shown and its checksums read to the end, three runs
//   each: goal at most 200 ms ("--stall [count [runs]]" runs this step alone).
// - the minor page faults of a sort by size of 10^6 items repeated after
//   earlier sorts (date and size by turns), against the pages of the
//   scratch a sort touches: goal at most 1,000 faults per sort
//   ("--faults" runs this step alone).
// - header clicks on a shown list of 10^6 files (Name and Path shown): the
//   first click on Name, the second, and the first on Path, each a mouse
//   press and release on the header section as a user gives them, timed by
//   the UI thread's own processor time until the click's handling returns
//   (the wall time beside it): goal at most 500 ms for every click
//   ("--header [count [runs]]" runs this step alone).
// Pass "--small" to run the 10^5 steps alone, "--sort" to leave out adding.
#include "FileListView.h"
#include "FileListViewReaders.h"
#include "FileListViewSort.h"
#include "FileListViewStore.h"

#include "BenchAddReference.h"
#include "BenchTiming.h"
#include "BenchProcess.h"
#include "BenchUiStall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QStandardItemModel>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using C = TFileListViewColumnType;

// A tree of ACount files, 1,000 per folder, removed at exit.
class TScaleTree {
public:
    explicit TScaleTree(int32_t ACount)
    {
        std::string pattern = (fs::temp_directory_path() / "tinkola-filelist-scale-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = pattern;
        const std::string bytes(100, 'x');
        for (int32_t i = 0; i < ACount; ++i) {
            const fs::path folder = fs::path(root) / ("f" + std::to_string(i / 1000));
            if (i % 1000 == 0)
                fs::create_directory(folder);
            const std::string name = "file number " + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".jpg");
            const int fd = open((folder / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) {
                (void)!write(fd, bytes.data(), static_cast<size_t>(i % 100));
                close(fd);
            }
        }
    }
    ~TScaleTree()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    TScaleTree(const TScaleTree&) = delete;
    TScaleTree& operator=(const TScaleTree&) = delete;

    std::string root;
};

using tkbench::Median;
using tkbench::Seconds;

void AddTreeTo(TFileListViewStore& AStore, const std::string& ARoot)
{
    AStore.SetAllowDublicates(false);
    AStore.AddFolder(ARoot);
}

// Adding the tree's files to a new store (its freeing is not timed) and the
// fts walk over the same tree, taking turns; medians of ARuns, in this
// process and as the first step of a fresh one.
void AddingAt(int32_t ACount, int ARuns, double& AOurs, double& AFts)
{
    TScaleTree tree(ACount);
    std::vector<double> ours, walk, oursFresh, walkFresh;
    int32_t items = 0;
    for (int run = 0; run < ARuns; ++run) {
        auto store = std::make_unique<TFileListViewStore>();
        ours.push_back(Seconds([&] { AddTreeTo(*store, tree.root); }));
        items = store->GetItemCount();
        store.reset();
        std::vector<benchadd::TWalkedFile> walked;
        walk.push_back(Seconds([&] { walked = benchadd::FtsWalk(tree.root); }));
        oursFresh.push_back(benchadd::FreshProcessSeconds("--fresh-add", tree.root));
        walkFresh.push_back(benchadd::FreshProcessSeconds("--fresh-fts", tree.root));
    }
    AOurs = Median(ours);
    AFts = Median(walk);
    std::printf("Adding %d files (%d listed), warm process: ours %.0f ms, fts walk keeping path, size, time %.0f ms, "
                "ratio %.2f (goal: at most 2.0)\n",
                ACount, items, AOurs * 1000, AFts * 1000, AOurs / AFts);
    std::printf("Adding %d files, fresh process: ours %.0f ms, fts walk keeping path, size, time %.0f ms, "
                "ratio %.2f (goal: at most 2.0)\n",
                ACount, Median(oursFresh) * 1000, Median(walkFresh) * 1000, Median(oursFresh) / Median(walkFresh));
}

// The UI thread while a shown list adds ACount files (1,000 per folder)
// with a CRC-32 column, from the start of the add until the readers report
// every checksum read: its own processor time in the longest stretch between
// two ticks of a 10 ms timer (the busy time a user feels, whatever else the
// machine runs), and the longest gap on the wall clock.
struct TStall {
    double CpuMs = 0;
    double WallMs = 0;
    int64_t ElapsedMs = 0;
};

TStall StallOnce(const std::string& ARoot)
{
    TFileListView view("d/M/yy", "HH:mm:ss");
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents();
    view.Change([&](TFileListViewStore& AStore) {
        AStore.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumCRC32});
    });
    view.Readers().SetReadOutFromColumns();
    bool added = false;
    bool done = false;
    view.Change([&](TFileListViewStore& AStore) { AStore.OnReadingOutDone = [&] { done = added; }; });
    TUiStallMeter meter;
    QElapsedTimer clock;
    clock.start();
    meter.Start();
    QTimer::singleShot(0, [&] {
        view.AddFolder(ARoot);
        added = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    TStall stall;
    stall.WallMs = static_cast<double>(std::max<qint64>(meter.Stop() - 10, 0));
    stall.CpuMs = meter.LongestCpuMs();
    stall.ElapsedMs = clock.elapsed();
    return stall;
}

void StallAt(int32_t ACount, int ARuns)
{
    TScaleTree tree(ACount);
    for (int run = 0; run < ARuns; ++run) {
        const TStall stall = StallOnce(tree.root);
        std::printf("Longest UI-thread busy time, shown list adding %d files with a CRC-32 column read to the end "
                    "(%lld ms): ours %.0f ms of its CPU between ticks of a 10 ms timer (wall %.0f ms), goal 200 ms, "
                    "ratio %.2f (goal: at most 1)\n",
                    ACount, static_cast<long long>(stall.ElapsedMs), stall.CpuMs, stall.WallMs, stall.CpuMs / 200.0);
        std::fflush(stdout);
    }
}

// A user's click on the header section of AColumn: its processor time on
// the UI thread and its wall time, in milliseconds, until its handling returns.
struct TClick {
    double CpuMs = 0;
    double WallMs = 0;
};

TClick ClickHeader(TFileListView& AView, int AColumn)
{
    QHeaderView* header = AView.horizontalHeader();
    const QPointF at(header->sectionViewportPosition(AColumn) + header->sectionSize(AColumn) / 2.0,
                     header->height() / 2.0);
    const QPointF global = header->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QElapsedTimer clock;
    clock.start();
    const double cpu = TUiStallMeter::ThreadCpuMs();
    QApplication::sendEvent(header->viewport(), &press);
    QApplication::sendEvent(header->viewport(), &release);
    TClick click;
    click.CpuMs = TUiStallMeter::ThreadCpuMs() - cpu;
    click.WallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    return click;
}

void HeaderClicksAt(int32_t ACount, int ARuns)
{
    TScaleTree tree(ACount);
    for (int run = 0; run < ARuns; ++run) {
        TFileListView view("d/M/yy", "HH:mm:ss");
        view.resize(1000, 600);
        view.Change([&](TFileListViewStore& AStore) { AStore.SetShownColumnKindsOf({C::flvColName, C::flvColPath}); });
        view.show();
        QApplication::processEvents();
        view.Change([&](TFileListViewStore& AStore) { AddTreeTo(AStore, tree.root); });
        QApplication::processEvents();
        const int32_t rows = view.model()->rowCount();
        const struct {
            const char* What;
            int Column;
        } clicks[] = {{"first click on Name", 0}, {"second click on Name", 0}, {"first click on Path", 1}};
        for (const auto& c : clicks) {
            const TClick click = ClickHeader(view, c.Column);
            std::printf("Header click on a shown list of %d rows, %s: ours %.0f ms of the UI thread's CPU (wall %.0f "
                        "ms), goal 500 ms: %s\n",
                        rows, c.What, click.CpuMs, click.WallMs, click.CpuMs <= 500 ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void FaultsPerRepeatedSort();

const char* kArtists[] = {"Zed", "abba", "The Band", "Orchestra", "Quartet", "solo", "Ensemble", "Duo"};

// Items with random names, sizes and artists; CustomIntColumns[0] holds the
// first position, so the first order can be put back untimed.
void Fill(TFileListViewStore& AStore, int32_t ACount)
{
    std::mt19937 random(2024);
    for (int32_t i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.Name = "Track " + std::to_string(random() % 10000000) + ".mp3";
        item.Ext = "MP3";
        item.Path = TSharedText("/music/album " + std::to_string(i / 100) + "/" + item.Name);
        item.Size = static_cast<int64_t>(random() % 20000000);
        item.Date = 40000.0 + static_cast<double>(random() % 10000000) / 1000.0;
        item.CustomIntColumns = {i};
        const int32_t index = AStore.AppendPreparedItem(std::move(item));
        TFileListViewItemFields& added = AStore.EditItem(index);
        added.AudioSlot = AStore.AddAudioInfo(AStore.Items[static_cast<size_t>(index)].Path);
        AStore.EditInfo<TFileListViewAudioInfo>(added.AudioSlot)->Artist = kArtists[random() % std::size(kArtists)];
    }
    AStore.UpdateItemCount();
}

void FaultsPerRepeatedSort()
{
    constexpr int32_t kCount = 1000000;
    TFileListViewStore store;
    Fill(store, kCount);
    // The first sorts fault their scratch in; the later ones should not.
    const long first = MinorFaults();
    SortByColumn(store, C::flvColSize, 0, true);
    const long firstFaults = MinorFaults() - first;
    for (int i = 0; i < 2; ++i) {
        SortByColumn(store, C::flvColDate, 0, true);
        SortByColumn(store, C::flvColSize, 0, true);
    }
    // A smaller list sorted in between, as a program with two lists would
    // (and as the timed steps above take turns): its scratch comes and goes
    // from the same heap.
    TFileListViewStore other;
    Fill(other, 100000);
    constexpr int kRuns = 5;
    long repeated = 0;
    for (int i = 0; i < kRuns; ++i) {
        SortByColumn(other, C::flvColName, 0, true);
        SortByColumn(other, C::flvColSize, 0, true);
        SortByColumn(store, C::flvColDate, 0, true);
        const long before = MinorFaults();
        SortByColumn(store, C::flvColSize, 0, true);
        repeated += MinorFaults() - before;
    }
    const double ours = static_cast<double>(repeated) / kRuns;
    std::printf("Minor faults of a repeated sort by size of 10^6 items: ours %.0f per sort, first sort %ld, "
                "ratio %.2f (goal: at most 1,000 faults)\n",
                ours, firstFaults, firstFaults > 0 ? ours / static_cast<double>(firstFaults) : 0.0);
}

void Restore(TFileListViewStore& AStore)
{
    TIntArray order(AStore.Items.size());
    for (size_t at = 0; at < AStore.Items.size(); ++at)
        order[static_cast<size_t>(AStore.Items[at].CustomIntColumns[0])] = static_cast<int32_t>(at);
    AStore.ReorderItems(order);
}

struct TSortStep {
    const char* Name;
    C Kind;
    // A sort done first, untimed: the timed one starts from its order.
    C Before = C::flvColNone;
};
const TSortStep kSorts[] = {{"by size", C::flvColSize},
                            {"by artist", C::flvColAudioArtist},
                            {"by name", C::flvColName},
                            {"by date, then by size", C::flvColSize, C::flvColDate}};

// The lists the sorts are timed at, each with its runs per step: a sort of
// 10^5 takes a few milliseconds, so enough runs that one slow run on a
// shared machine does not decide the median.
struct TSortSize {
    TSortSize(int32_t ACount, int ARuns) : Count(ACount), Runs(ARuns) {}
    int32_t Count;
    int Runs;
    std::unique_ptr<TFileListViewStore> Store = std::make_unique<TFileListViewStore>();
    // Seconds per item of each step (median of Runs).
    std::vector<double> PerItem;
    // After each two-step run: seconds per item of reading every item's size
    // as the items lie in memory, with nothing else done (the least a sort by
    // size must do; each item's key lies in its own cache line), prepared
    // the same way.
    double ReadPerItem = 0;
    // The same, gathering every item's (size, slot) pair as the items lie in
    // memory and putting the pairs in order with std::stable_sort (what a
    // plain program would do).
    double GatherPerItem = 0;
};

// Times every step at every size, the sizes taking turns run by run, so a
// change in the shared machine's load between the sizes' runs weighs on
// both alike.
void SortingAt(std::vector<TSortSize>& ASizes)
{
    for (TSortSize& size : ASizes)
        Fill(*size.Store, size.Count);
    int mostRuns = 0;
    for (const TSortSize& size : ASizes)
        mostRuns = std::max(mostRuns, size.Runs);
    for (const TSortStep& step : kSorts) {
        std::vector<std::vector<double>> times(ASizes.size()), reads(ASizes.size()), gathers(ASizes.size());
        for (int run = 0; run < mostRuns; ++run)
            for (size_t at = 0; at < ASizes.size(); ++at) {
                if (run >= ASizes[at].Runs)
                    continue;
                TFileListViewStore& store = *ASizes[at].Store;
                Restore(store);
                if (step.Before != C::flvColNone)
                    SortAscending(store, step.Before, 0);
                times[at].push_back(Seconds([&] { SortAscending(store, step.Kind, 0); }));
                if (step.Before == C::flvColNone)
                    continue;
                Restore(store);
                SortAscending(store, step.Before, 0);
                int64_t sum = 0;
                reads[at].push_back(Seconds([&] {
                    store.EditItemsBySlot(
                        [&](size_t, const TFileListViewItem& AItem, TFileListViewItemFields&) { sum += AItem.Size; });
                }));
                benchmark::DoNotOptimize(sum);
                Restore(store);
                SortAscending(store, step.Before, 0);
                gathers[at].push_back(Seconds([&] {
                    std::vector<std::pair<int64_t, uint32_t>> pairs;
                    pairs.reserve(store.Items.size());
                    store.EditItemsBySlot([&](size_t ASlot, const TFileListViewItem& AItem, TFileListViewItemFields&) {
                        pairs.emplace_back(AItem.Size, static_cast<uint32_t>(ASlot));
                    });
                    std::stable_sort(pairs.begin(), pairs.end(),
                                     [](const auto& A, const auto& B) { return A.first < B.first; });
                    benchmark::DoNotOptimize(pairs.data());
                }));
            }
        for (size_t at = 0; at < ASizes.size(); ++at) {
            TSortSize& size = ASizes[at];
            size.PerItem.push_back(Median(times[at]) / size.Count);
            std::printf("Sorting %d items %-21s: %.1f ms (%.0f ns per item)\n", size.Count, step.Name,
                        Median(times[at]) * 1000, size.PerItem.back() * 1e9);
            if (!reads[at].empty())
                size.ReadPerItem = Median(reads[at]) / size.Count;
            if (!gathers[at].empty())
                size.GatherPerItem = Median(gathers[at]) / size.Count;
        }
    }
}

void NamesAgainstProxy()
{
    constexpr int32_t kCount = 1000;
    constexpr int kRounds = 200;
    TFileListViewStore store;
    Fill(store, kCount);
    QStandardItemModel model(0, 1);
    for (const TFileListViewItem& item : store.Items)
        model.appendRow(new QStandardItem(QString::fromStdString(item.Name)));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    std::vector<double> ours, theirs;
    for (int round = 0; round < kRounds; ++round) {
        Restore(store);
        ours.push_back(Seconds([&] { SortAscending(store, C::flvColName, 0); }));
        proxy.sort(-1);
        theirs.push_back(Seconds([&] { proxy.sort(0); }));
    }
    const double a = Median(ours);
    const double b = Median(theirs);
    std::printf("Sorting 1,000 names: list %.1f us, proxy model %.1f us, ratio %.2f (goal: at most 1.0)\n", a * 1e6,
                b * 1e6, a / b);
}

} // namespace

int main(int argc, char** argv)
{
    // A fresh process's one step (see AddingAt).
    if (benchadd::FreshStep(argc, argv, "--fresh-add", [](const std::string& ARoot) {
            // Left to the end of the process, as the reference's files are.
            AddTreeTo(*new TFileListViewStore(), ARoot);
        }))
        return 0;
    if (benchadd::FreshStep(argc, argv, "--fresh-fts",
                            [](const std::string& ARoot) { benchmark::DoNotOptimize(new auto(benchadd::FtsWalk(ARoot))); }))
        return 0;
    // The stall is measured with a shown list; without a display it shows offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--faults") == 0) {
        FaultsPerRepeatedSort();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--stall") == 0) {
        if (argc > 2) {
            StallAt(std::atoi(argv[2]), argc > 3 ? std::atoi(argv[3]) : 1);
        } else {
            StallAt(100000, 3);
            StallAt(1000000, 3);
        }
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--header") == 0) {
        HeaderClicksAt(argc > 2 ? std::atoi(argv[2]) : 1000000, argc > 3 ? std::atoi(argv[3]) : 1);
        return 0;
    }
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    const bool sortOnly = argc > 1 && std::strcmp(argv[1], "--sort") == 0;
    NamesAgainstProxy();

    std::vector<TSortSize> sizes;
    sizes.emplace_back(100000, 11);
    if (!small)
        sizes.emplace_back(1000000, 7);
    SortingAt(sizes);
    if (!small)
        FaultsPerRepeatedSort();
    if (!small) {
        const std::vector<double>& sortSmall = sizes[0].PerItem;
        const std::vector<double>& sortLarge = sizes[1].PerItem;
        for (size_t i = 0; i < std::size(kSorts); ++i)
            std::printf("Sorting %-21s: ours %.0f ns per item at 10^6, reference %.0f ns per item at 10^5, "
                        "ratio %.2f (goal: at most 1.4)\n",
                        kSorts[i].Name, sortLarge[i] * 1e9, sortSmall[i] * 1e9, sortLarge[i] / sortSmall[i]);
        // What the two-step sort's ratio is made of: the read of one line per
        // item, which at 10^5 the sort by date has partly left in the caches,
        // and the rest of the sort.
        const double twoStepLarge = sortLarge.back();
        const double twoStepSmall = sortSmall.back();
        const double readLarge = sizes[1].ReadPerItem;
        const double readSmall = sizes[0].ReadPerItem;
        std::printf("  of which reading each item's size as it lies in memory, nothing else: %.1f ns per item at "
                    "10^6, %.1f at 10^5, ratio %.2f; the rest of the sort: %.1f and %.1f, ratio %.2f\n",
                    readLarge * 1e9, readSmall * 1e9, readLarge / readSmall, (twoStepLarge - readLarge) * 1e9,
                    (twoStepSmall - readSmall) * 1e9, (twoStepLarge - readLarge) / (twoStepSmall - readSmall));
        const double gatherLarge = sizes[1].GatherPerItem;
        std::printf("Sorting 10^6 items by date, then by size: ours %.1f ns per item, the bare read of each item's "
                    "size in memory order %.1f ns, ratio %.2f (goal: at most 3.5)\n",
                    twoStepLarge * 1e9, readLarge * 1e9, twoStepLarge / readLarge);
        std::printf("Sorting 10^6 items by date, then by size: ours %.1f ns per item, gathering (size, slot) pairs "
                    "and std::stable_sort %.1f ns, ratio %.2f (goal: at most 0.5)\n",
                    twoStepLarge * 1e9, gatherLarge * 1e9, twoStepLarge / gatherLarge);
    }
    sizes.clear();

    if (sortOnly)
        return 0;
    double oursSmall = 0, findSmall = 0;
    AddingAt(100000, 5, oursSmall, findSmall);
    if (!small) {
        double oursLarge = 0, findLarge = 0;
        AddingAt(1000000, 3, oursLarge, findLarge);
        std::printf("Adding: time per file at 10^6 / at 10^5 = %.2f (goal: at most 1.3)\n",
                    (oursLarge / 1e6) / (oursSmall / 1e5));
        StallAt(100000, 3);
        StallAt(1000000, 3);
        HeaderClicksAt(1000000, 1);
    }
    return 0;
}
