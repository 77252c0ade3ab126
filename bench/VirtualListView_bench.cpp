// The virtual list view with 100,000 rows of 10 columns (5 text, 5 integer
// shown through formats) against QTableView over a QStandardItemModel with a
// QSortFilterProxyModel doing the same steps in the same run: fill, sort by a
// text and by an integer column, a "contains" filter on a text column, and
// painting a 1000 x 600 viewport at 50 scroll positions.
// Goal: ours at most as slow as Qt's stack in every step (ratio <= 1.0); the
// heap bytes per row of both are printed beside the ratios.
//
// The Qt side gets the same texts as QStrings and the same integers as
// numbers, formatted on display by a delegate with the same format routine,
// so both paint the same texts. Its model is filled before the proxy and the
// view are attached, which is its fastest way in.

#include "VirtualListView.h"
#include "ViewBenchSupport.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using enum TVirtualListViewColumnType;
using enum TVirtualListViewFormatType;
using enum TVirtualListViewEditType;

constexpr int kRows = 100000;
constexpr int kTextColumns = 5;
constexpr int kIntColumns = 5;
constexpr int kPaintPositions = 50;
// Matched case-sensitively in the second text column on both sides, so a word whose only "ab" is a
// leading "Ab" is not shown.
const char* const kFilterText = "ab";

// Each integer column takes the format at its position here; our AddColumn calls and the Qt
// delegates read the same entry, so a given column shows the same text on both sides.
const TVirtualListViewFormatType kIntFormats[kIntColumns] = {
    vlvFormatDefault, vlvFormatBytesToBestUnit, vlvFormatSecToHMS, vlvFormat100To1Percent, vlvFormatLeadingZeros4};

struct TRows {
    std::vector<TStrArray> Texts;
    std::vector<TIntArray> Integers;
};

// Built on the first call and kept for the run, so every Fill on either side gets identical rows
// without regenerating them.
const TRows& Rows()
{
    static const TRows rows = [] {
        TRows result;
        // A fixed xorshift seed gives the same rows in every run; the state must not be zero,
        // since xorshift keeps zero at zero.
        uint64_t state = 0x9E3779B97F4A7C15ULL;
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        result.Texts.resize(kRows);
        result.Integers.resize(kRows);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kTextColumns; ++c) {
                // Lengths run from 6 to 14 letters; for example, next() % 9 == 3 gives a 9-letter
                // word of random lowercase letters.
                std::string word(6 + next() % 9, ' ');
                for (char& ch : word)
                    ch = static_cast<char>('a' + next() % 26);
                // About one word in four gets a capital first letter, which the case-insensitive
                // Qt sort and the case-sensitive filter treat differently.
                if (next() % 4 == 0)
                    word[0] = static_cast<char>(word[0] - 'a' + 'A');
                result.Texts[r].push_back(std::move(word));
            }
            for (int c = 0; c < kIntColumns; ++c)
                result.Integers[r].push_back(static_cast<int32_t>(next() % 1000000));
        }
        return result;
    }();
    return rows;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void PaintScrolled(QAbstractItemView& AView) { PaintScrolled(AView, kPaintPositions); }

// --- Ours ----------------------------------------------------------------------------

struct TOurSide {
    std::unique_ptr<TVirtualListView> List;
    // Flips after each sort, so consecutive iterations alternate ascending and descending; both
    // sort steps share this one flag.
    bool Ascending = true;

    void Fill()
    {
        // Replaces any previous list, so each timed Fill builds the columns and all 100,000 rows
        // from scratch.
        List = std::make_unique<TVirtualListView>();
        for (int c = 0; c < kTextColumns; ++c)
            List->AddColumn(vlvColCustomStr, c, "Text " + std::to_string(c), 100, c, taLeftJustify, vlvEditNone,
                            vlvFormatDefault, {});
        for (int c = 0; c < kIntColumns; ++c)
            List->AddColumn(vlvColCustomInt, c, "Number " + std::to_string(c), 100, 10 + c, taRightJustify, vlvEditNone,
                            kIntFormats[c], {});
        const TRows& rows = Rows();
        List->BeginUpdate();
        for (int r = 0; r < kRows; ++r)
            List->AddItem(r, false, rows.Texts[r], rows.Integers[r]);
        List->EndUpdate();
    }
    void SortText()
    {
        List->SortItems(vlvColCustomStr, 0, Ascending);
        Ascending = !Ascending;
    }
    void SortInteger()
    {
        // Integer index 1 is the second integer column, which matches column kTextColumns + 1 = 6
        // on the Qt side; SortText likewise matches Qt column 0.
        List->SortItems(vlvColCustomInt, 1, Ascending);
        Ascending = !Ascending;
    }
    void Filter()
    {
        TVirtualListViewFilterRec filter;
        filter.Comparison = vlvFilterContains;
        filter.CellIndex = 1;
        filter.StrValue = kFilterText;
        // Clearing first keeps repeated calls from stacking copies of the same filter.
        List->ClearFilters();
        List->AddFilter(filter);
        List->SetFilterOn(true);
    }
    // Only switches filtering off; the filter record stays until the next Filter clears it.
    void Unfilter() { List->SetFilterOn(false); }
    int ShownRows() const { return List->model()->rowCount(); }
};

// Measured once from a throwaway one-row list holding "Wg"; TQtSide uses this value as its fixed
// row height.
int OurRowHeight()
{
    static const int height = [] {
        TVirtualListView list;
        list.AddColumn(vlvColCustomStr, 0, "Text", 100, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
        list.AddItem(0, false, {"Wg"}, {});
        return list.sizeHintForRow(0);
    }();
    return height;
}

// --- Qt --------------------------------------------------------------------------------

class TFormatDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only qlonglong values, which are the integer cells, go through the shared format routine
    // with this column's format; text cells keep the default display.
    QString displayText(const QVariant& AValue, const QLocale& ALocale) const override
    {
        if (AValue.typeId() == QMetaType::LongLong)
            return Utf8ToQString(FormatVirtualListViewInteger(AValue.toLongLong(), format, {}));
        return QStyledItemDelegate::displayText(AValue, ALocale);
    }
    TVirtualListViewFormatType format = vlvFormatDefault;
};

struct TQtSide {
    std::unique_ptr<QStandardItemModel> Model;
    std::unique_ptr<QSortFilterProxyModel> Proxy;
    std::unique_ptr<QTableView> View;
    std::vector<std::unique_ptr<TFormatDelegate>> Delegates;
    bool Ascending = true;

    void Fill()
    {
        // The old view goes before the proxy it shows, and the proxy before the model it reads, so
        // nothing is left pointing at a destroyed object.
        View.reset();
        Proxy.reset();
        Model = std::make_unique<QStandardItemModel>(0, kTextColumns + kIntColumns);
        const TRows& rows = Rows();
        for (int r = 0; r < kRows; ++r) {
            QList<QStandardItem*> row;
            row.reserve(kTextColumns + kIntColumns);
            for (const std::string& text : rows.Texts[r])
                row.append(new QStandardItem(Utf8ToQString(text)));
            for (const int32_t value : rows.Integers[r]) {
                auto* item = new QStandardItem;
                // Kept as a number, not as text, so the proxy sorts numerically and the delegate's
                // LongLong check recognises the cell.
                item->setData(static_cast<qlonglong>(value), Qt::DisplayRole);
                row.append(item);
            }
            Model->appendRow(row);
        }
        Proxy = std::make_unique<QSortFilterProxyModel>();
        // Sorting ignores case while filtering respects it: "Abc" sorts beside "abc", but only a
        // lowercase "ab" matches the filter.
        Proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        Proxy->setFilterCaseSensitivity(Qt::CaseSensitive);
        Proxy->setSourceModel(Model.get());
        View = std::make_unique<QTableView>();
        View->verticalHeader()->hide();
        // The same row height as ours, so both paint the same number of rows.
        View->verticalHeader()->setMinimumSectionSize(1);
        View->verticalHeader()->setDefaultSectionSize(OurRowHeight());
        View->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        View->setSelectionBehavior(QAbstractItemView::SelectRows);
        View->setModel(Proxy.get());
        // Runs after the old view is gone; the view does not own its delegates, so this vector
        // keeps them alive.
        Delegates.clear();
        for (int c = 0; c < kIntColumns; ++c) {
            Delegates.push_back(std::make_unique<TFormatDelegate>());
            Delegates.back()->format = kIntFormats[c];
            View->setItemDelegateForColumn(kTextColumns + c, Delegates.back().get());
        }
    }
    void SortText()
    {
        Proxy->sort(0, Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        Ascending = !Ascending;
    }
    void SortInteger()
    {
        Proxy->sort(kTextColumns + 1, Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        Ascending = !Ascending;
    }
    void Filter()
    {
        Proxy->setFilterKeyColumn(1);
        // Takes effect at once: the proxy re-filters all 100,000 source rows on column 1, the
        // second text column.
        Proxy->setFilterFixedString(QString::fromLatin1(kFilterText));
    }
    void Unfilter() { Proxy->setFilterFixedString(QString()); }
    int ShownRows() const { return Proxy->rowCount(); }
};

// Filled once for the steps after filling; freed before the application.
std::unique_ptr<TOurSide> gOurs;
std::unique_ptr<TQtSide> gTheirs;

// The first call fills and sizes the list; BM_Step and BM_Filter call it before their loops, so
// that cost is never timed.
TOurSide& Ours()
{
    if (!gOurs) {
        gOurs = std::make_unique<TOurSide>();
        gOurs->Fill();
        SizeViewport(*gOurs->List);
    }
    return *gOurs;
}

TQtSide& Theirs()
{
    if (!gTheirs) {
        gTheirs = std::make_unique<TQtSide>();
        gTheirs->Fill();
        SizeViewport(*gTheirs->View);
    }
    return *gTheirs;
}

// Each iteration rebuilds everything on the given side; the rows counter only labels the output
// with the row count.
template <typename Side> void BM_Fill(benchmark::State& AState, Side& ASide)
{
    for (auto _ : AState)
        ASide.Fill();
    AState.counters["rows"] = kRows;
}

void BM_OurFill(benchmark::State& AState)
{
    TOurSide side;
    BM_Fill(AState, side);
}
void BM_QtFill(benchmark::State& AState)
{
    TQtSide side;
    BM_Fill(AState, side);
}
// One step on the side filled once before.
template <typename Side, Side& (*Get)(), void (Side::*Step)()> void BM_Step(benchmark::State& AState)
{
    Side& side = Get();
    for (auto _ : AState)
        (side.*Step)();
}

// The filter step; switching it off again is not timed.
template <typename Side, Side& (*Get)()> void BM_Filter(benchmark::State& AState)
{
    Side& side = Get();
    // The shown counter keeps the last iteration's matching row count; unfiltering before the next
    // iteration makes every Filter start from all rows.
    for (auto _ : AState) {
        side.Filter();
        AState.PauseTiming();
        AState.counters["shown"] = side.ShownRows();
        side.Unfilter();
        AState.ResumeTiming();
    }
}

void PaintOurs() { PaintScrolled(*Ours().List); }
void PaintTheirs() { PaintScrolled(*Theirs().View); }

template <void (*Paint)()> void BM_Paint(benchmark::State& AState)
{
    for (auto _ : AState)
        Paint();
}

// Each benchmark runs exactly the given number of iterations; six sorts flip a side's shared
// Ascending flag an even number of times, which leaves it where it was.
void RegisterBenchmarks()
{
    const auto add = [](const char* AName, void (*AFunction)(benchmark::State&), int AIterations) {
        benchmark::RegisterBenchmark(AName, AFunction)->Unit(benchmark::kMillisecond)->Iterations(AIterations);
    };
    add("BM_OurFill", BM_OurFill, 3);
    add("BM_QtFill", BM_QtFill, 3);
    add("BM_OurSortText", BM_Step<TOurSide, Ours, &TOurSide::SortText>, 6);
    add("BM_QtSortText", BM_Step<TQtSide, Theirs, &TQtSide::SortText>, 6);
    add("BM_OurSortInteger", BM_Step<TOurSide, Ours, &TOurSide::SortInteger>, 6);
    add("BM_QtSortInteger", BM_Step<TQtSide, Theirs, &TQtSide::SortInteger>, 6);
    add("BM_OurFilter", BM_Filter<TOurSide, Ours>, 6);
    add("BM_QtFilter", BM_Filter<TQtSide, Theirs>, 6);
    add("BM_OurPaint", BM_Paint<PaintOurs>, 3);
    add("BM_QtPaint", BM_Paint<PaintTheirs>, 3);
}


// The best round of each side, the sides taking turns, so that neither pays
// alone for warming caches (glyphs, allocator) or for a busy moment.
std::pair<double, double> BestOfBoth(int ARounds, const std::function<void()>& AOurs,
                                     const std::function<void()>& ATheirs, const std::function<void()>& AOursAfter,
                                     const std::function<void()>& ATheirsAfter)
{
    // Starting far above any real time lets the first round's measurement become the minimum.
    double ours = 1e300;
    double theirs = 1e300;
    for (int i = 0; i < ARounds; ++i) {
        ours = std::min(ours, TimedMs(AOurs));
        // Untimed clean-up between rounds, such as turning the filter off or sizing a freshly
        // built view.
        if (AOursAfter)
            AOursAfter();
        theirs = std::min(theirs, TimedMs(ATheirs));
        if (ATheirsAfter)
            ATheirsAfter();
    }
    return {ours, theirs};
}

void PrintComparison()
{
    // Each side's heap is the growth in malloc's in-use bytes across its Fill; the viewports are
    // sized after both measurements, so showing the widgets is not counted.
    const size_t before = HeapInUse();
    TOurSide ours;
    ours.Fill();
    const size_t oursHeap = HeapInUse() - before;
    const size_t middle = HeapInUse();
    TQtSide theirs;
    theirs.Fill();
    const size_t theirsHeap = HeapInUse() - middle;
    SizeViewport(*ours.List);
    SizeViewport(*theirs.View);
    // Rows per page is viewport height over row height, e.g. 600 / 20 = 30; the max(…, 1) keeps
    // the divisor from being zero.
    std::printf("\nrow height: ours %d, Qt %d; rows per page: ours %d, Qt %d\n", OurRowHeight(),
                theirs.View->rowHeight(0), ours.List->viewport()->height() / std::max(OurRowHeight(), 1),
                theirs.View->viewport()->height() / std::max(theirs.View->rowHeight(0), 1));

    struct Step {
        const char* name;
        int rounds;
        std::function<void()> ours, theirs, oursAfter, theirsAfter;
    };
    // Fill rebuilds the list and view widgets, so each fill round is followed by sizing the new
    // viewport before the paint rounds use it.
    const Step steps[] = {
        {"fill", 2, [&] { ours.Fill(); }, [&] { theirs.Fill(); }, [&] { SizeViewport(*ours.List); },
         [&] { SizeViewport(*theirs.View); }},
        {"sort by text", 4, [&] { ours.SortText(); }, [&] { theirs.SortText(); }, {}, {}},
        {"sort by integer", 4, [&] { ours.SortInteger(); }, [&] { theirs.SortInteger(); }, {}, {}},
        {"filter contains", 4, [&] { ours.Filter(); }, [&] { theirs.Filter(); }, [&] { ours.Unfilter(); },
         [&] { theirs.Unfilter(); }},
        {"paint 50 positions", 4, [&] { PaintScrolled(*ours.List); }, [&] { PaintScrolled(*theirs.View); }, {}, {}},
    };
    std::printf("\n%d rows x %d columns, virtual list view against QTableView + QStandardItemModel + "
                "QSortFilterProxyModel (goal: ratio <= 1.0)\n",
                kRows, kTextColumns + kIntColumns);
    for (const Step& step : steps) {
        const auto [o, t] = BestOfBoth(step.rounds, step.ours, step.theirs, step.oursAfter, step.theirsAfter);
        // A ratio below 1.0 means ours took less time than Qt's on the best round of each.
        std::printf("%-20s ours %9.1f ms, Qt %9.1f ms, ratio %.2f\n", step.name, o, t, o / t);
    }
    // Total bytes are spread over all 100,000 rows; for example, 80,000,000 B prints as 800 B per
    // row.
    std::printf("heap per row         ours %9.0f B,  Qt %9.0f B,  ratio %.2f\n", static_cast<double>(oursHeap) / kRows,
                static_cast<double>(theirsHeap) / kRows,
                static_cast<double>(oursHeap) / static_cast<double>(theirsHeap));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is created, overwriting any existing value, so the run needs no
    // display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // A fixed style and font keep text metrics and row heights the same from machine to machine.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    // A run of selected benchmarks (--benchmark_filter) skips the side-by-side table.
    const bool filtered = std::any_of(argv, argv + argc, [](const char* AArgument) {
        return std::string(AArgument).starts_with("--benchmark_filter");
    });
    RegisterBenchmarks();
    // Registering before Initialize lets the library's flags, including the filter, choose among
    // these benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed while the QApplication still exists, and freeing these means
    // PrintComparison builds its fresh sides without the old ones in memory.
    gOurs.reset();
    gTheirs.reset();
    if (!filtered)
        PrintComparison();
    return 0;
}
