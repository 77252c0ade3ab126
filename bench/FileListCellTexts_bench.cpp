// The file list's cell texts, sorting and row filter on 100,000 items with
// audio information, against a QStandardItemModel holding the same texts
// under a QSortFilterProxyModel, in the same run:
// - sorting by name, by size and by artist (proxy: sort() of that column;
//   sizes as numbers in the sort role): goal a ratio of at most 1;
// - a "contains" filter on the path (proxy: setFilterFixedString): goal at
//   most 1;
// - the row filter ignoring case on the path, against the same test done
//   in a plain loop over the same paths: "contains" against strcasestr, a
//   whole-text regular expression against PCRE2 compiled caseless with its
//   JIT: goal at most 1.5 and 1.25; "contains" also after a sort by date, when
//   the items lie in memory in another order than their positions;
// - the texts of a 40-row, 10-column viewport at 50 scroll positions (proxy:
//   data() of the same cells): goal at most 1.5.
#include "FileListViewCellTexts.h"
#include "FileListViewFilter.h"
#include "FileListViewSort.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <strings.h>
#include "QorRegional.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using C = TFileListViewColumnType;

constexpr int32_t kItems = 100000;
constexpr int kViewportRows = 40;
constexpr int kPositions = 50;
const C kViewportKinds[] = {C::flvColName,        C::flvColExt,        C::flvColSize,         C::flvColDate,
                            C::flvColPath,        C::flvColFolder,     C::flvColAudioArtist,  C::flvColAudioTitle,
                            C::flvColAudioDuration, C::flvColNumbering};

void Fill(TFileListViewStore& AStore)
{
    std::mt19937 random(2024);
    const char* artists[] = {"Zed", "abba", "The Band", "Orchestra", "Quartet", "solo", "Ensemble", "Duo"};
    for (int32_t i = 0; i < kItems; ++i) {
        TFileListViewItem item;
        item.Name = "track " + std::to_string(random() % 1000000) + ".mp3";
        item.Ext = "mp3";
        item.Path = TSharedText("/music/album " + std::to_string(i / 100) + "/" + item.Name);
        item.Size = static_cast<int64_t>(random() % 20000000);
        item.Date = 40000.0 + static_cast<double>(random() % 5000000) / 1000.0;
        item.CustomIntColumns = {i}; // the first position, to put the first order back
        TFileListViewAudioInfo audio;
        audio.Artist = artists[random() % std::size(artists)];
        audio.Title = "Title " + std::to_string(random() % 5000);
        audio.DurationExact = static_cast<double>(random() % 600000) / 1000.0;
        item.AudioSlot = AStore.AddAudioInfo(item.Path);
        *AStore.EditInfo<TFileListViewAudioInfo>(item.AudioSlot) = std::move(audio);
        AStore.AppendPreparedItem(std::move(item));
    }
    AStore.UpdateItemCount();
}

double MedianSeconds(const std::function<void()>& APrepare, const std::function<void()>& ARun, int ARuns = 5)
{
    std::vector<double> times;
    for (int run = 0; run < ARuns; ++run) {
        APrepare();
        const auto start = std::chrono::steady_clock::now();
        ARun();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* AStep, double AOurs, double AReference, double AGoal)
{
    std::printf("%-34s list %8.1f ms, proxy model %8.1f ms, ratio %.2f (goal: at most %.1f)\n", AStep,
                AOurs * 1000, AReference * 1000, AOurs / AReference, AGoal);
}

} // namespace

int main()
{
    SetRegionalSettings({".", ","});
    TFileListViewStore store;
    Fill(store);
    store.SetShownColumnKinds(TFileListViewColumnTypeArr(std::begin(kViewportKinds), std::end(kViewportKinds)));

    // The reference: the same texts, with sizes also as numbers to sort by.
    QStandardItemModel model(0, static_cast<int>(std::size(kViewportKinds)));
    for (int32_t i = 0; i < kItems; ++i) {
        QList<QStandardItem*> row;
        bool failed = false;
        for (size_t column = 0; column < std::size(kViewportKinds); ++column) {
            auto* cell = new QStandardItem(QString::fromStdString(
                GetCellText(store, i, store.ShownColumns[column], column == 0, failed)));
            if (kViewportKinds[column] == C::flvColSize)
                cell->setData(static_cast<qlonglong>(store.Items[static_cast<size_t>(i)].Size), Qt::UserRole);
            else
                cell->setData(cell->text(), Qt::UserRole);
            row << cell;
        }
        model.appendRow(row);
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(Qt::UserRole);

    const auto restore = [&] {
        TIntArray order(store.Items.size());
        for (size_t at = 0; at < store.Items.size(); ++at)
            order[static_cast<size_t>(store.Items[at].CustomIntColumns[0])] = static_cast<int32_t>(at);
        store.ReorderItems(order);
    };
    struct SortStep {
        const char* Name;
        C Kind;
        int Column;
    };
    const SortStep sorts[] = {{"sort by name", C::flvColName, 0},
                              {"sort by size", C::flvColSize, 2},
                              {"sort by artist", C::flvColAudioArtist, 6}};
    for (const SortStep& step : sorts) {
        const double ours = MedianSeconds(restore, [&] { SortAscending(store, step.Kind, 0); });
        const double reference = MedianSeconds([&] { proxy.sort(-1); }, [&] { proxy.sort(step.Column); });
        Report(step.Name, ours, reference, 1.0);
    }

    restore();
    proxy.sort(-1);
    store.SetFilters({{C::flvColPath, 0, "album 7", 0, 1, false, 0}});
    const double oursFilter = MedianSeconds([&] { SetFilterOn(store, false); }, [&] { SetFilterOn(store, true); });
    proxy.setFilterKeyColumn(4);
    const double referenceFilter = MedianSeconds([&] { proxy.setFilterFixedString(QString()); },
                                                 [&] { proxy.setFilterFixedString(QStringLiteral("album 7")); });
    std::printf("(filter rows: list %d, proxy model %d)\n", store.RowCount(), proxy.rowCount());
    Report("\"contains\" filter on Path", oursFilter, referenceFilter, 1.0);

    SetFilterOn(store, false);
    proxy.setFilterFixedString(QString());

    // Ignoring case, against a plain loop over the same paths.
    std::vector<const char*> paths;
    for (const TFileListViewItem& item : store.Items)
        paths.push_back(item.Path.str().c_str());
    const auto ratioRow = [](const char* AStep, double AOurs, const char* AReference, double AReferenceSeconds,
                             double AGoal = 1.5) {
        std::printf("%-34s list %8.1f ms, %s %8.1f ms, ratio %.2f (goal: at most %.2f)\n", AStep, AOurs * 1000,
                    AReference, AReferenceSeconds * 1000, AOurs / AReferenceSeconds, AGoal);
    };
    size_t matched = 0;
    for (int round = 0; round < 2; ++round) { // taking turns: the reference, then ours, twice
        store.SetFilters({{C::flvColPath, 0, "ALBUM 7", 0, 1, true, 0}});
        const double reference = MedianSeconds([&] { matched = 0; }, [&] {
            for (const char* path : paths)
                matched += strcasestr(path, "ALBUM 7") != nullptr;
        });
        const double ours = MedianSeconds([&] { SetFilterOn(store, false); }, [&] { SetFilterOn(store, true); });
        std::printf("(rows: list %d, strcasestr %zu)\n", store.RowCount(), matched);
        ratioRow("\"contains\" ignoring case on Path", ours, "strcasestr", reference);
        SetFilterOn(store, false);
    }
    // After a sort by date the items lie in memory in another order than
    // their positions; the reference reads the paths in the rows' order.
    SortAscending(store, C::flvColDate, 0);
    std::vector<const char*> sortedPaths;
    for (const TFileListViewItem& item : store.Items)
        sortedPaths.push_back(item.Path.str().c_str());
    for (int round = 0; round < 2; ++round) {
        const double reference = MedianSeconds([&] { matched = 0; }, [&] {
            for (const char* path : sortedPaths)
                matched += strcasestr(path, "ALBUM 7") != nullptr;
        });
        const double ours = MedianSeconds([&] { SetFilterOn(store, false); }, [&] { SetFilterOn(store, true); });
        std::printf("(rows: list %d, strcasestr %zu)\n", store.RowCount(), matched);
        ratioRow("the same after a sort by date", ours, "strcasestr", reference);
        SetFilterOn(store, false);
    }
    restore();
    {
        const char* pattern = ".*/ALBUM 7[0-9]*/TRACK 1.*";
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                         PCRE2_CASELESS | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr);
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
        for (int round = 0; round < 2; ++round) {
            store.SetFilters({{C::flvColPath, 0, pattern, 0, 3, true, 0}});
            const double reference = MedianSeconds([&] { matched = 0; }, [&] {
                for (const char* path : paths)
                    matched += pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(path), PCRE2_ZERO_TERMINATED, 0, 0,
                                           data, nullptr) >= 0;
            });
            const double ours = MedianSeconds([&] { SetFilterOn(store, false); }, [&] { SetFilterOn(store, true); });
            std::printf("(rows: list %d, PCRE2 %zu)\n", store.RowCount(), matched);
            ratioRow("regular expression ignoring case", ours, "PCRE2 JIT", reference, 1.25);
            SetFilterOn(store, false);
        }
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    const int columns = static_cast<int>(std::size(kViewportKinds));
    size_t sink = 0;
    const double oursViewport = MedianSeconds([] {}, [&] {
        bool failed = false;
        for (int position = 0; position < kPositions; ++position) {
            const int first = position * (kItems / kPositions);
            for (int row = first; row < first + kViewportRows; ++row)
                for (int column = 0; column < columns; ++column)
                    sink += GetCellText(store, RowToDataIndex(store, row),
                                        store.ShownColumns[static_cast<size_t>(column)], column == 0, failed)
                                .size();
        }
    });
    const double referenceViewport = MedianSeconds([] {}, [&] {
        for (int position = 0; position < kPositions; ++position) {
            const int first = position * (kItems / kPositions);
            for (int row = first; row < first + kViewportRows; ++row)
                for (int column = 0; column < columns; ++column)
                    sink += static_cast<size_t>(proxy.data(proxy.index(row, column)).toString().size());
        }
    });
    Report("viewport texts (40 x 10, 50 times)", oursViewport, referenceViewport, 1.5);
    std::printf("(%zu characters)\n", sink);
    return 0;
}
