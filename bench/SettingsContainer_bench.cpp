// An options page of 500 mixed items on 10 tabs (labels, edits with and
// without caption, check boxes, radio groups, id and text combo boxes, number
// combo boxes, memos) against the same controls placed straight into a
// QVBoxLayout in a QScrollArea, in the same run: building, writing every value
// into its control, and relabelling every caption.
// Goal: the page at most 1.5 times as slow as the plain layout in each step.
//
// Also a list view whose stored value holds 100,000 rows of three cells,
// short ones and multi-line ones with escapes: loading it into a shown page
// (painted after) against the page model alone reading the same rows (the
// document loaded and the rows taken apart from the value, which is what the
// page cannot do with less), the two taken by turns, both for a first load
// into new objects and for loading again; the first load of the short rows
// also in a fresh process for each side (the bench runs itself), by turns,
// once from a document in memory and once from the settings file, the page
// registered with the program's settings object as a program registers it
// and the model reading the same file.
// Goal: the shown page at most 2 times as slow as the model in every row.

#include "SettingsContainerSpr.h"

#include "QorDocINI.h"
#include "QorSettingsObject.h"
#include "QorSettingsObjectControls.h"
#include "VirtualListView.h"

#include "AdvancedComboBox.h"
#include "CheckBoxML.h"
#include "ExpandablePanel.h"
#include "IDComboBox.h"
#include "LanguageStrings.h"
#include "NumberComboBox.h"
#include "QtBridge.h"
#include "RadioButtonML.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 500;
constexpr int kTabs = 10;
constexpr int32_t kTextId = 700;
using IK = TSettingsContainerItemKind;
const IK kMix[] = {IK::Label, IK::Edit, IK::CaptionedEdit, IK::CheckBox, IK::RadioGroup,
                   IK::IdList, IK::TextList, IK::Number, IK::Memo, IK::CheckBox};

std::unique_ptr<TSettingsContainerSpr> DeclarePage()
{
    auto page = std::make_unique<TSettingsContainerSpr>();
    page->resize(600, 800);
    for (int t = 0; t < kTabs; ++t)
        page->AddTab({.Key = "tab" + std::to_string(t), .Caption = "Tab", .DefaultActive = true, .DefaultOpen = true});
    for (int i = 0; i < kItems; ++i) {
        TSettingsContainerControl item;
        item.TabIndex = i % kTabs;
        item.Kind = kMix[i % std::size(kMix)];
        item.Key = "k" + std::to_string(i);
        item.Caption = "Caption " + std::to_string(i);
        item.CaptionTextId = kTextId;
        item.DefaultText = "10";
        item.DefaultInt = 10;
        if (item.Kind == IK::IdList) {
            item.IntList = {10, 20};
            item.IntList2 = {-1, -1};
            item.StrList = {"ten", "twenty"};
        } else if (item.Kind == IK::TextList) {
            item.StrList = {"x", "y"};
        } else if (item.Kind == IK::Number) {
            item.IntList = {0, 100, 5};
        } else if (item.Kind == IK::Memo) {
            item.IntList = {60};
        }
        const int32_t index = page->AddItem(item);
        if (item.Kind == IK::RadioGroup) {
            page->AddRadioOption(index, "One", kTextId, 10, "one");
            page->AddRadioOption(index, "Two", kTextId, 20, "two");
        }
    }
    return page;
}

// The same controls without the page: one layout, values and captions set directly.
struct PlainPage {
    QScrollArea Area;
    QWidget* Content = nullptr;
    std::vector<std::function<void()>> Writes;
    std::vector<std::function<void(const std::string&)>> Relabels;

    void Build()
    {
        Area.resize(600, 800);
        Area.setWidgetResizable(true);
        Content = new QWidget;
        auto* layout = new QVBoxLayout(Content);
        auto label = [&](const std::string& AText) {
            auto* l = new QLabel(Utf8ToQString(AText), Content);
            layout->addWidget(l);
            Relabels.push_back([l](const std::string& A) { l->setText(Utf8ToQString(A)); });
        };
        for (int i = 0; i < kItems; ++i) {
            const std::string caption = "Caption " + std::to_string(i);
            switch (kMix[i % std::size(kMix)]) {
            case IK::Label:
                label(caption);
                break;
            case IK::CaptionedEdit:
                label(caption);
                [[fallthrough]];
            case IK::Edit: {
                auto* e = new QLineEdit(Content);
                layout->addWidget(e);
                Writes.push_back([e] { e->setText(QStringLiteral("10")); });
                break;
            }
            case IK::CheckBox: {
                auto* b = new TCheckBoxML(Content);
                b->SetCaption(caption);
                layout->addWidget(b);
                Writes.push_back([b] { b->setChecked(false); });
                Relabels.push_back([b](const std::string& A) { b->SetCaption(A); });
                break;
            }
            case IK::RadioGroup:
                for (const char* option : {"One", "Two"}) {
                    auto* r = new TRadioButtonML(Content);
                    r->SetCaption(option);
                    layout->addWidget(r);
                    Writes.push_back([r] { r->setChecked(true); });
                    Relabels.push_back([r](const std::string& A) { r->SetCaption(A); });
                }
                break;
            case IK::IdList: {
                auto* c = new TIDComboBox(Content);
                c->AddItem(-1, "ten", "ten", 10);
                c->AddItem(-1, "twenty", "twenty", 20);
                layout->addWidget(c);
                Writes.push_back([c] { c->SetSelectedStrId("ten"); });
                Relabels.push_back([c](const std::string&) {
                    c->setItemText(0, QStringLiteral("ten"));
                    c->setItemText(1, QStringLiteral("twenty"));
                });
                break;
            }
            case IK::TextList: {
                label(caption);
                auto* c = new TAdvancedComboBox(Content);
                c->setEditable(true);
                c->addItems({QStringLiteral("x"), QStringLiteral("y")});
                layout->addWidget(c);
                Writes.push_back([c] { c->setEditText(QStringLiteral("10")); });
                break;
            }
            case IK::Number: {
                auto* c = new TNumberComboBox(Content);
                c->SetValueMax(100);
                c->SetValueInterval(5);
                layout->addWidget(c);
                Writes.push_back([c] { c->SetValue(10); });
                break;
            }
            case IK::Memo: {
                auto* frame = new TExpandablePanel(Content);
                auto* frameLayout = new QVBoxLayout(frame);
                auto* memo = new QPlainTextEdit(frame);
                frameLayout->addWidget(memo);
                layout->addWidget(frame);
                Writes.push_back([memo] { memo->setPlainText(QStringLiteral("10")); });
                break;
            }
            default: // the mix holds only the kinds above
                break;
            }
        }
        Area.setWidget(Content);
    }
};

double Milliseconds(const std::function<void()>& AStep)
{
    const auto start = std::chrono::steady_clock::now();
    AStep();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Times {
    double Build = 1e300, Values = 1e300, Language = 1e300;
};

constexpr int kRounds = 7;

// Best of several rounds; the writes and switches repeat on one built page.
Times TimeOurs()
{
    Times best;
    for (int round = 0; round < kRounds; ++round) {
        auto page = DeclarePage();
        best.Build = std::min(best.Build, Milliseconds([&] { page->InstallNameCallbacks(); }));
        for (int repeat = 0; repeat < kRounds; ++repeat) {
            best.Values = std::min(best.Values, Milliseconds([&] { page->ValuesToControls(); }));
            LanguageStrings.Set(kTextId, repeat % 2 ? "Eins" : "Zwei");
            best.Language = std::min(best.Language, Milliseconds([&] { page->SetLanguage(1); }));
        }
    }
    return best;
}

Times TimeTheirs()
{
    Times best;
    for (int round = 0; round < kRounds; ++round) {
        PlainPage page;
        best.Build = std::min(best.Build, Milliseconds([&] { page.Build(); }));
        for (int repeat = 0; repeat < kRounds; ++repeat) {
            best.Values = std::min(best.Values, Milliseconds([&] {
                                       for (const auto& write : page.Writes)
                                           write();
                                   }));
            const std::string text = repeat % 2 ? "Eins" : "Zwei";
            best.Language = std::min(best.Language, Milliseconds([&] {
                                         for (const auto& relabel : page.Relabels)
                                             relabel(text);
                                     }));
        }
    }
    return best;
}

// ---- a list view of many rows ----

constexpr int kListRows = 100000;

// Rows as the page stores them: cells by TAB, rows by "|". Short rows are a
// title and a flag; multi-line rows hold escaped backslashes, bars and line
// breaks inside their cells.
std::string StoredRows(bool AMultiLine)
{
    std::string text;
    for (int r = 0; r < kListRows; ++r) {
        if (r > 0)
            text += '|';
        if (!AMultiLine) {
            text += "row " + std::to_string(r) + "\t\t" + (r % 2 ? "1" : "0");
            continue;
        }
        text += "row " + std::to_string(r) + " C:\\\\data\\|" + std::to_string(r % 97) + "\t";
        text += "note\\nline two " + std::to_string(r * 7);
        text += r % 2 ? "\t1" : "\t0";
    }
    return text;
}

template <typename Page> int32_t DeclareListPage(Page& APage)
{
    APage.AddTab({.Key = "lists", .Caption = "Lists", .DefaultActive = true, .DefaultOpen = true});
    TSettingsContainerControl list;
    list.TabIndex = 0;
    list.Kind = IK::ListView;
    list.Key = "table";
    const int32_t index = APage.AddItem(list);
    APage.AddListViewColumn(index, 0, "Title", -1);
    APage.AddListViewColumn(index, 1, "Notes", -1);
    APage.AddListViewColumn(index, 2, "On", -1);
    return index;
}

// The model alone reading the rows: the document loaded, and the rows taken
// apart from the value, as a program without the page would read them.
struct ModelReader {
    TSettingsContainerModel Model;
    int32_t List = DeclareListPage(Model);
    TStrArray2D Rows;

    void Load(TDocINI& ADocument)
    {
        Model.LoadSettings(ADocument);
        Rows = ListViewTextToRows(Model.Items[static_cast<size_t>(List)].ValueText, 3);
    }
};

// A shown page in its window.
struct ShownPage {
    QWidget Window;
    TSettingsContainerSpr* Page = new TSettingsContainerSpr(&Window);
    int32_t List = 0;
    TVirtualListView* View = nullptr;

    ShownPage()
    {
        auto* layout = new QVBoxLayout(&Window);
        layout->addWidget(Page);
        List = DeclareListPage(*Page);
        Page->InstallNameCallbacks();
        Window.resize(700, 600);
        Window.show();
        QApplication::processEvents();
        View = dynamic_cast<TVirtualListView*>(Page->ControlOf(List));
        if (!View)
            throw std::runtime_error("the page made no list view");
    }
    void Load(TDocINI& ADocument)
    {
        Page->LoadSettings(ADocument);
        QApplication::processEvents();
    }
};

double Median(std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    return ATimes[ATimes.size() / 2];
}

void PrintListRow(const char* AShape, const char* AWhen, double AOurs, double AReference)
{
    const double ratio = AOurs / AReference;
    std::printf("list view of %d %s rows, %s: shown page %.1f ms, model alone %.1f ms; ratio %.2f "
                "(goal <= 2.00: %s)\n",
                kListRows, AShape, AWhen, AOurs, AReference, ratio, ratio <= 2.0 ? "met" : "MISSED");
}

void CompareListLoading(bool AMultiLine)
{
    const char* const shape = AMultiLine ? "multi-line" : "short";
    TDocINI document;
    document.WriteString("lists", "table", StoredRows(AMultiLine));
    TDocINI empty;
    empty.WriteString("lists", "table", "");

    // A first load: a new page and a new model each round, by turns.
    std::vector<double> firstOurs, firstReference;
    for (int round = 0; round < 11; ++round) {
        {
            ModelReader reader;
            firstReference.push_back(Milliseconds([&] { reader.Load(document); }));
        }
        ShownPage page;
        firstOurs.push_back(Milliseconds([&] { page.Load(document); }));
    }

    // Loading again into the same objects, from an empty list (not timed), by turns.
    ModelReader reader;
    ShownPage page;
    std::vector<double> ours, reference;
    for (int round = 0; round < 21; ++round) {
        reader.Load(empty);
        reference.push_back(Milliseconds([&] { reader.Load(document); }));
        page.Load(empty);
        ours.push_back(Milliseconds([&] { page.Load(document); }));
    }
    if (page.View->GetItemCount() != kListRows || static_cast<int>(reader.Rows.size()) != kListRows ||
        page.Page->Items[static_cast<size_t>(page.List)].ValueText !=
            reader.Model.Items[static_cast<size_t>(reader.List)].ValueText)
        throw std::runtime_error("the shown page and the model loaded different rows");
    for (const int r : {0, 1, kListRows - 1})
        if (page.View->GetItems()[static_cast<size_t>(r)].StrCells != reader.Rows[static_cast<size_t>(r)])
            throw std::runtime_error("the shown page read a row other than the model");
    if (AMultiLine && page.View->GetItems()[1].StrCells != TStrArray{"row 1 C:\\data|1", "note\nline two 7", "1"})
        throw std::runtime_error("the shown page read a row wrong");
    PrintListRow(shape, "first load", Median(firstOurs), Median(firstReference));
    PrintListRow(shape, "loaded again", Median(ours), Median(reference));
}

// A shown page registered with the program's settings object, which loads
// the settings file.
struct RegisteredPage {
    TSettingsObj Settings;
    TSettingsObjControls Controls{Settings};
    ShownPage Shown;

    RegisteredPage()
    {
        Controls.RegisterControl(rcSettingsContainer, Shown.Page, "", "");
        Settings.InstallRegisteredNameCallbacks();
    }
};

// One first load in this process, as a child of the bench runs it: the
// milliseconds of the page's (or the model's) load of the short rows, from a
// document in memory or, given AFile, from that settings file.
double FirstLoadHere(bool APage, const std::string& AFile)
{
    if (!AFile.empty()) {
        if (!APage) {
            ModelReader reader;
            const double ms = Milliseconds([&] {
                TDocINI document;
                if (!document.LoadFromFile(AFile))
                    throw std::runtime_error("the model read no settings file");
                reader.Load(document);
            });
            if (static_cast<int>(reader.Rows.size()) != kListRows)
                throw std::runtime_error("the model read other rows");
            return ms;
        }
        RegisteredPage page;
        const double ms = Milliseconds([&] {
            if (!page.Settings.LoadSettings(AFile, false))
                throw std::runtime_error("the settings object read no settings file");
            QApplication::processEvents();
        });
        if (page.Shown.View->GetItemCount() != kListRows)
            throw std::runtime_error("the shown page read other rows");
        return ms;
    }
    TDocINI document;
    document.WriteString("lists", "table", StoredRows(false));
    if (!APage) {
        ModelReader reader;
        const double ms = Milliseconds([&] { reader.Load(document); });
        if (static_cast<int>(reader.Rows.size()) != kListRows)
            throw std::runtime_error("the model read other rows");
        return ms;
    }
    ShownPage page;
    const double ms = Milliseconds([&] { page.Load(document); });
    if (page.View->GetItemCount() != kListRows)
        throw std::runtime_error("the shown page read other rows");
    return ms;
}

// The first load of each side in a fresh process of its own, the two by
// turns; from the settings file AFile when given.
void CompareFirstLoadsInFreshProcesses(const char* AProgram, const std::string& AFile)
{
    const auto child = [AProgram, &AFile](const char* ASide) {
        std::string command = std::string("'") + AProgram + "' --first-load-once " + ASide;
        if (!AFile.empty())
            command += " '" + AFile + "'";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        double ms = -1;
        if (!pipe || std::fscanf(pipe.get(), "%lf", &ms) != 1 || ms < 0)
            throw std::runtime_error(std::string("the fresh process timing the ") + ASide + " failed");
        return ms;
    };
    std::vector<double> ours, reference;
    for (int round = 0; round < 9; ++round) {
        reference.push_back(child("model"));
        ours.push_back(child("page"));
    }
    PrintListRow("short",
                 AFile.empty() ? "first load in a fresh process"
                               : "first load from the settings file through the settings object, in a fresh process",
                 Median(ours), Median(reference));
}

void BM_BuildPage(benchmark::State& AState)
{
    for (auto _ : AState) {
        AState.PauseTiming();
        auto page = DeclarePage();
        AState.ResumeTiming();
        page->InstallNameCallbacks();
        AState.PauseTiming();
        page.reset();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ValuesToControls(benchmark::State& AState)
{
    auto page = DeclarePage();
    page->InstallNameCallbacks();
    for (auto _ : AState)
        page->ValuesToControls();
}
BENCHMARK(BM_ValuesToControls)->Unit(benchmark::kMillisecond);

void BM_SetLanguage(benchmark::State& AState)
{
    auto page = DeclarePage();
    page->InstallNameCallbacks();
    for (auto _ : AState)
        page->SetLanguage(1);
}
BENCHMARK(BM_SetLanguage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
    SetLanguage(0);
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--first-load-once") {
        std::printf("%.3f\n", FirstLoadHere(std::string(argv[2]) == "page", argc == 4 ? argv[3] : ""));
        return 0;
    }
    std::printf("\n");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    CompareFirstLoadsInFreshProcesses(self.c_str(), "");
    {
        char folder[] = "/tmp/settings-container-bench-XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("no folder for the settings file");
        const std::string file = std::string(folder) + "/start.cfg";
        TDocINI document;
        document.WriteString("lists", "table", StoredRows(false));
        if (!document.SaveToFile(file))
            throw std::runtime_error("the settings file was not written");
        CompareFirstLoadsInFreshProcesses(self.c_str(), file);
        std::filesystem::remove_all(folder);
    }
    // First, on a fresh heap: the many pages built below leave it in a state
    // that slows the big allocations of both sides unevenly.
    std::printf("\n");
    CompareListLoading(false);
    CompareListLoading(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Times ours = TimeOurs();
    const Times theirs = TimeTheirs();
    std::printf("\n%d mixed items on %d tabs, options page against a plain QVBoxLayout in a QScrollArea "
                "(goal: ratio <= 1.5)\n",
                kItems, kTabs);
    const struct {
        const char* Name;
        double Ours, Theirs;
    } rows[] = {{"build", ours.Build, theirs.Build},
                {"values to controls", ours.Values, theirs.Values},
                {"set language", ours.Language, theirs.Language}};
    for (const auto& row : rows)
        std::printf("%-20s ours %8.2f ms, plain %8.2f ms, ratio %.2f\n", row.Name, row.Ours, row.Theirs,
                    row.Ours / row.Theirs);
    return 0;
}
