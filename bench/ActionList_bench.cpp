// Reading an action list of 100,000 lines against Qt's QProcess::splitCommand,
// which a Qt developer would pick to split such lines, over the same lines in
// the same run: the reference decodes the UTF-8 text into a QString and splits
// each line; ours reads the text into the model (tokens, definitions, scopes
// and parameters). Each side gives its median of seven rounds, taken in turn.
// Before timing, our tokens of every distinct line must equal splitCommand's
// and python3's shlex.split's (the reference before splitCommand). Goal: our
// time over Qt's at most 1.0.
//
// Opening lists in the editor while the window's event loop runs, timed by the
// longest stretch the UI thread spent busy between two ticks of a 10 ms timer
// (its own processor time, so other work on the machine does not count; the
// wall-clock gap is shown beside it): a 10 MB list of one line (refused with
// a message, as the editor shows no line that long), the same at 5 MB (the
// ratio shows the cost grows with the size, no faster), and the largest list
// the editor accepts, 16 MiB of ordinary lines; then that list opened, saved
// unchanged with the Save button and the editor gone (the saved bytes must be
// the bytes read), and closed with Cancel; closing counts the 3 s after the
// editor is gone, while what it held is freed. Goal: every stall <= 200 ms of UI-thread time, and the
// 10 MB line at most 2.5 times the 5 MB one.
#include "BenchAgreement.h"
#include "BenchProcess.h"
#include "BenchUiStall.h"
#include "DialogRunner.h"
#include "QorActionListObjetcs.h"
#include "SettingsContainerDialogsSpr.h"
#include "VirtualListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr double kGoal = 1.0;

// Lines all three readers split alike: quoted blanks and commas, quotes inside
// a token, plain words and numbers. (Backslash escapes are left out: splitCommand
// has none, it writes a literal quote as three.)
const char* const kDistinctLines[] = {"replace \"old text here\" \"new text\"", "crop \"1-5, 8\" \"first word\" last",
                                      "insert pre\"fix with\"blanks \"say hi, then go\"", "number 42"};

// python3 prints shlex.split's tokens of each line of its standard input, one
// line of tokens separated by tab characters per input line.
constexpr const char* kShlexTokens = R"(import shlex, sys
for line in sys.stdin.read().split("\n"):
    if line:
        print("\t".join(shlex.split(line)))
)";

struct TListFile {
    benchprocess::TScratchFolder folder{"tk-actionlist-bench"};
    std::string path = (folder.root / "actions.txt").string();
    std::string text;
    TActionListObj model;

    TListFile()
    {
        const char* names[] = {"replace", "crop", "insert", "number"};
        const int32_t kinds[][3] = {{0, 1, 1}, {1, 1, 1}, {0, 2, 1}, {0, 3, 0}};
        for (size_t i = 0; i < std::size(names); ++i) {
            TActionListDefinitionRecord definition;
            definition.Name = names[i];
            definition.ScopeKind = static_cast<TActionListScopeKind>(kinds[i][0]);
            definition.ScopeListCount = kinds[i][0];
            definition.Param1Kind = static_cast<TActionListParamKind>(kinds[i][1]);
            definition.Param2Kind = static_cast<TActionListParamKind>(kinds[i][2]);
            model.AddDefinition(definition);
        }
        for (int i = 0; i < kLines; ++i) {
            text += kDistinctLines[i % 4];
            text += '\n';
        }
        std::ofstream(path, std::ios::binary) << text;
    }
};

TListFile& List()
{
    static TListFile list;
    return list;
}

size_t SplitWithQt(const std::string& AText)
{
    const QString text = QString::fromUtf8(AText.data(), qsizetype(AText.size()));
    size_t tokens = 0;
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts))
        tokens += size_t(QProcess::splitCommand(line).size());
    return tokens;
}

std::vector<std::vector<std::string>> ShlexTokens()
{
    std::string lines;
    for (const char* line : kDistinctLines)
        lines += std::string(line) + "\n";
    const std::string input = (List().folder.root / "lines.txt").string();
    std::ofstream(input, std::ios::binary) << lines;
    const std::string command = "/usr/bin/python3 -c '" + std::string(kShlexTokens) + "' < " + input;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run python3 (bash scripts/install-deps.sh installs it)");
    std::vector<std::vector<std::string>> result;
    std::string line;
    for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        std::vector<std::string> tokens;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            tokens.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        result.push_back(std::move(tokens));
        line.clear();
    }
    return result;
}

void CheckAgreement()
{
    const std::vector<std::vector<std::string>> shlex = ShlexTokens();
    if (shlex.size() != std::size(kDistinctLines))
        throw std::runtime_error("python3 shlex gave no tokens");
    for (size_t i = 0; i < std::size(kDistinctLines); ++i) {
        const std::string line = kDistinctLines[i];
        TStrArray ours;
        SplitActionLine(line, ours);
        std::vector<std::string> qt;
        for (const QString& token : QProcess::splitCommand(QString::fromStdString(line)))
            qt.push_back(token.toStdString());
        const auto joined = [](const auto& ATokens) {
            std::string text;
            for (const std::string& token : ATokens)
                text += "[" + token + "]";
            return text;
        };
        benchagreement::Agree(line, "splitCommand tokens", joined(ours), joined(qt));
        benchagreement::Agree(line, "shlex tokens", joined(ours), joined(shlex[i]));
    }
    TListFile& list = List();
    list.model.LoadFromText(list.text);
    benchagreement::Agree(list.path, "actions", list.model.ActionCount(), kLines);
}

void BM_LoadFromText(benchmark::State& AState)
{
    TListFile& list = List();
    for (auto _ : AState) {
        list.model.LoadFromText(list.text);
        benchmark::DoNotOptimize(list.model.Actions.data());
    }
    AState.SetItemsProcessed(AState.iterations() * kLines);
}
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);

void BM_SplitCommand(benchmark::State& AState)
{
    TListFile& list = List();
    for (auto _ : AState)
        benchmark::DoNotOptimize(SplitWithQt(list.text));
    AState.SetItemsProcessed(AState.iterations() * kLines);
}
BENCHMARK(BM_SplitCommand)->Unit(benchmark::kMillisecond);

// ---- opening in the editor ----

struct TOpening {
    double WallMs = 0;
    qint64 StallMs = 0;
    double StallCpuMs = 0;
    bool Shown = false;
    std::string Message;
};

// Opens APath as the Edit button does, from the running event loop, until
// the editor shows all of it (or the user was told why not) and has painted.
TOpening OpenInEditor(const std::string& APath)
{
    TOpening opening;
    SetDialogRunner([&](QDialog& ADialog) {
        if (const auto* label = ADialog.findChild<QLabel*>("la_text"))
            opening.Message = label->text().toStdString();
        return kModalOK;
    });
    TUiStallMeter stalls;
    QElapsedTimer clock;
    QPointer<TSettingsContainerActionListEditorSpr> editor;
    bool done = false;
    stalls.Start();
    clock.start();
    QTimer::singleShot(0, [&] {
        editor = ShowActionListEditor(0, &List().model, QString::fromStdString(APath), 0, 2, nullptr, nullptr);
        done = true;
    });
    while (!done || (editor && editor->Loading()))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    opening.StallMs = stalls.Stop();
    opening.StallCpuMs = stalls.LongestCpuMs();
    opening.WallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // A list refused after its read closes its editor.
    opening.Shown = editor && editor->isVisible() && !editor->Refused();
    if (editor)
        editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDialogRunner(nullptr);
    return opening;
}

struct TSaving {
    double OpenCpuMs = 0;
    double SaveCloseCpuMs = 0;
    qint64 SaveCloseWallStallMs = 0;
    bool Identical = false;
};

// Opens APath in the editor, then Save (or, with ACancel, Cancel) is clicked
// from the running event loop: the longest UI-thread stretch while opening,
// and while saving and closing until the editor is gone and 3 s after; the
// file must hold the bytes it held.
TSaving SaveInEditor(const std::string& APath, const std::string& AText, bool ACancel = false)
{
    TSaving saving;
    TUiStallMeter stalls;
    QPointer<TSettingsContainerActionListEditorSpr> editor;
    bool opened = false;
    stalls.Start();
    QTimer::singleShot(0, [&] {
        editor = ShowActionListEditor(0, &List().model, QString::fromStdString(APath), 0, 2, nullptr, nullptr);
        opened = true;
    });
    while (!opened || (editor && editor->Loading()))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    stalls.Stop();
    saving.OpenCpuMs = stalls.LongestCpuMs();
    if (!editor)
        throw std::runtime_error("the largest accepted list got no editor");
    stalls.Start();
    QTimer::singleShot(0, [&] { (ACancel ? editor->CancelButton() : editor->SaveButton())->click(); });
    QElapsedTimer clock;
    clock.start();
    while (editor && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The editor's text is freed after it is gone, from the event loop: that counts too.
    clock.restart();
    while (clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    saving.SaveCloseWallStallMs = stalls.Stop();
    saving.SaveCloseCpuMs = stalls.LongestCpuMs();
    if (editor)
        throw std::runtime_error("the editor did not close after its Save");
    std::ifstream in(APath, std::ios::binary);
    saving.Identical = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == AText;
    return saving;
}

std::string WriteList(const std::string& AName, const std::string& AText)
{
    const std::string path = (List().folder.root / AName).string();
    std::ofstream(path, std::ios::binary) << AText;
    return path;
}

// One line of AMegabytes megabytes: actions separated by blanks, no line break.
std::string OneLine(size_t AMegabytes)
{
    std::string text;
    text.reserve(AMegabytes << 20);
    while (text.size() < (AMegabytes * 1000000))
        text += "replace \"old text\" new ";
    return text;
}

// Ordinary lines up to the size the editor accepts.
std::string LargestAcceptedList()
{
    std::string text;
    for (int i = 0; text.size() + 64 < kMaxActionListFileSize; ++i) {
        text += kDistinctLines[i % 4];
        text += '\n';
    }
    return text;
}

// Runs the event loop until what closed editors left is freed (the texts the
// application holds, the list views out of their windows), at most 30 s, and
// one second more for the threads that free the rest: an opening timed next
// does not share the machine with that.
void SettleAfterClosing()
{
    QElapsedTimer clock;
    clock.start();
    const auto pending = [] {
        if (!qApp->findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).isEmpty())
            return true;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<TVirtualListView*>(window))
                return true;
        return false;
    };
    while (pending() && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    clock.restart();
    while (clock.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void ReportOpenings()
{
    const std::string oneLine10 = WriteList("one-line-10mb.txt", OneLine(10));
    const std::string oneLine5 = WriteList("one-line-5mb.txt", OneLine(5));
    const std::string largest = WriteList("largest.txt", LargestAcceptedList());
    // Interleaved, median of five each.
    std::vector<TOpening> rounds[3];
    for (int round = 0; round < 5; ++round) {
        rounds[0].push_back(OpenInEditor(oneLine10));
        rounds[1].push_back(OpenInEditor(oneLine5));
        rounds[2].push_back(OpenInEditor(largest));
        SettleAfterClosing();
    }
    const auto median = [](std::vector<TOpening> ARounds) {
        std::sort(ARounds.begin(), ARounds.end(), [](const TOpening& A, const TOpening& B) { return A.WallMs < B.WallMs; });
        TOpening m = ARounds[ARounds.size() / 2];
        for (const TOpening& o : ARounds) {
            m.StallMs = std::max(m.StallMs, o.StallMs);
            m.StallCpuMs = std::max(m.StallCpuMs, o.StallCpuMs);
        }
        return m;
    };
    const TOpening line10 = median(rounds[0]), line5 = median(rounds[1]), big = median(rounds[2]);
    if (line10.Shown || line10.Message.find("line 1 ") == std::string::npos)
        throw std::runtime_error("the 10 MB line was not refused with a message naming it: " + line10.Message);
    if (!big.Shown)
        throw std::runtime_error("the largest accepted list got no editor: " + big.Message);
    const auto row = [](const char* AName, const TOpening& AOpening) {
        std::printf("editor opening %-34s %8.1f ms, longest UI stall %5.1f ms of its CPU, %4lld ms wall "
                    "(goal <= 200 CPU: %s)\n",
                    AName, AOpening.WallMs, AOpening.StallCpuMs, static_cast<long long>(AOpening.StallMs),
                    AOpening.StallCpuMs <= 200 ? "met" : "MISSED");
    };
    row("10 MB one line (refused)", line10);
    row("5 MB one line (refused)", line5);
    row("16 MiB of ordinary lines (shown)", big);
    // Saving it again unchanged and closing, then closing it with Cancel: three
    // rounds each, the longest stretches.
    const std::string largestText = LargestAcceptedList();
    for (const bool cancel : {false, true}) {
        TSaving worst;
        for (int round = 0; round < 3; ++round) {
            const TSaving one = SaveInEditor(largest, largestText, cancel);
            if (!one.Identical)
                throw std::runtime_error(cancel ? "the list changed when its editor was cancelled"
                                                : "the saved list differs from the list read");
            worst.OpenCpuMs = std::max(worst.OpenCpuMs, one.OpenCpuMs);
            worst.SaveCloseCpuMs = std::max(worst.SaveCloseCpuMs, one.SaveCloseCpuMs);
            worst.SaveCloseWallStallMs = std::max(worst.SaveCloseWallStallMs, one.SaveCloseWallStallMs);
        }
        std::printf("editor %s of 16 MiB of ordinary lines: longest UI stall %5.1f ms of its CPU, %4lld ms wall; "
                    "opening %5.1f ms of its CPU (goal <= 200 CPU: %s)\n",
                    cancel ? "Cancel, closing and 3 s after," : "Save and close (bytes identical), and 3 s after,",
                    worst.SaveCloseCpuMs, static_cast<long long>(worst.SaveCloseWallStallMs), worst.OpenCpuMs,
                    std::max(worst.SaveCloseCpuMs, worst.OpenCpuMs) <= 200 ? "met" : "MISSED");
    }
    const double growth = line10.WallMs / line5.WallMs;
    std::printf("editor opening, 10 MB line over 5 MB line: %.2f (goal <= 2.5: %s)\n", growth,
                growth <= 2.5 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return benchprocess::RunComparison(
        argc, argv,
        [] {
            List();
            CheckAgreement();
        },
        [] {
            ReportOpenings();
            TListFile& list = List();
            const auto [ours, qt] =
                benchagreement::PairedMedians([&] { list.model.LoadFromText(list.text); },
                                              [&] { benchmark::DoNotOptimize(SplitWithQt(list.text)); }, 7);
            std::printf("action list of %d lines: ours %.4f s, QProcess::splitCommand %.4f s, ratio %.3f "
                        "(goal <= %.1f: %s)\n",
                        kLines, ours, qt, ours / qt, kGoal, ours / qt <= kGoal ? "met" : "MISSED");
        });
}
