// How the file list's store grows from 100,000 to 1,000,000 files:
// - adding a generated tree (files of 0 to 99 bytes, 1,000 per folder) with
//   the duplicate test on, against find(1) printing size and time of every
//   file of the same tree: goal at most 2.0 times find at both sizes, and a
//   time per file at 10^6 of at most 1.3 times that at 10^5;
// - sorting items with sizes, names and artists by size, by artist and by
//   name: goal a time per item at 10^6 of at most 1.4 times that at 10^5;
// - sorting 1,000 names against a QSortFilterProxyModel over a
//   QStandardItemModel sorting the same names case-insensitively: goal at
//   most 1.0.
// Pass "--small" to run the 10^5 steps alone, "--sort" to leave out adding.
#include "FileListViewSort.h"
#include "FileListViewStore.h"

#include "BenchProcess.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

double Seconds(const std::function<void()>& AWork)
{
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    return ATimes[ATimes.size() / 2];
}

// Adding the tree's files to a new store (its freeing is not timed); median
// of ARuns, and find's median over the same tree.
void AddingAt(int32_t ACount, int ARuns, double& AOurs, double& AFind)
{
    TScaleTree tree(ACount);
    std::vector<double> times;
    int32_t items = 0;
    for (int run = 0; run < ARuns; ++run) {
        auto store = std::make_unique<TFileListViewStore>();
        store->AllowDublicates = false;
        times.push_back(Seconds([&] { store->AddFolder(tree.root); }));
        items = store->GetItemCount();
    }
    AOurs = Median(times);
    const std::string command = "find '" + tree.root + "' -type f -printf '%s %T@\\n' > /dev/null";
    AFind = benchprocess::MedianSeconds([&] { (void)!std::system(command.c_str()); }, ARuns);
    std::printf("Adding %d files (%d listed): list %.0f ms, find -printf '%%s %%T@' %.0f ms, ratio %.2f "
                "(goal: at most 2.0)\n",
                ACount, items, AOurs * 1000, AFind * 1000, AOurs / AFind);
}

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
        item.CustomIntColumns = {i};
        const int32_t index = AStore.AppendPreparedItem(std::move(item));
        TFileListViewItem& added = AStore.EditItem(index);
        added.AudioSlot = AStore.AddAudioInfo(added.Path);
        AStore.EditInfo<TFileListViewAudioInfo>(added.AudioSlot).Artist = kArtists[random() % std::size(kArtists)];
    }
    AStore.UpdateItemCount();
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
};
const TSortStep kSorts[] = {{"by size", C::flvColSize}, {"by artist", C::flvColAudioArtist}, {"by name", C::flvColName}};

// Seconds per item of each sort at ACount items (median of ARuns).
std::vector<double> SortingAt(int32_t ACount, int ARuns)
{
    TFileListViewStore store;
    Fill(store, ACount);
    std::vector<double> perItem;
    for (const TSortStep& step : kSorts) {
        std::vector<double> times;
        for (int run = 0; run < ARuns; ++run) {
            Restore(store);
            times.push_back(Seconds([&] { SortAscending(store, step.Kind, 0); }));
        }
        perItem.push_back(Median(times) / ACount);
        std::printf("Sorting %d items %-9s: %.1f ms (%.0f ns per item)\n", ACount, step.Name, Median(times) * 1000,
                    perItem.back() * 1e9);
    }
    return perItem;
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
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    const bool sortOnly = argc > 1 && std::strcmp(argv[1], "--sort") == 0;
    NamesAgainstProxy();

    const std::vector<double> sortSmall = SortingAt(100000, 5);
    if (!small) {
        const std::vector<double> sortLarge = SortingAt(1000000, 3);
        for (size_t i = 0; i < std::size(kSorts); ++i)
            std::printf("Sorting %-9s: time per item at 10^6 / at 10^5 = %.2f (goal: at most 1.4)\n", kSorts[i].Name,
                        sortLarge[i] / sortSmall[i]);
    }

    if (sortOnly)
        return 0;
    double oursSmall = 0, findSmall = 0;
    AddingAt(100000, 5, oursSmall, findSmall);
    if (!small) {
        double oursLarge = 0, findLarge = 0;
        AddingAt(1000000, 3, oursLarge, findLarge);
        std::printf("Adding: time per file at 10^6 / at 10^5 = %.2f (goal: at most 1.3)\n",
                    (oursLarge / 1e6) / (oursSmall / 1e5));
    }
    return 0;
}
