// Laying out a 2 MB markup text in DejaVu Sans 10 pt: the markup panel's
// measuring pass against QTextDocument doing the same with equivalent HTML.
// Two comparisons, each reported as a ratio (panel / document) at the end of
// the run:
// - re-layout: both already hold the text and lay it out again at another
//   width (600 and 601 pixels in turn), as on a resize;
// - text to height: both start from the text (the panel stores it, the
//   document parses its HTML) and give the height at 600 pixels.
// Goal: both ratios at most 0.8.
#include "HTMLPanel.h"

#include <QApplication>
#include <QFont>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

struct TTexts {
    std::string Markup;
    std::string Html;
};

// Paragraphs of words with bold, coloured and linked stretches and line breaks,
// written once as markup and once as HTML.
const TTexts& GeneratedTexts()
{
    static const TTexts texts = [] {
        static const char* const kWords[] = {"colour", "picker", "value", "screen", "pixel", "list", "copy",
                                             "model", "hue",    "tint",  "a",      "of",    "the",  "clipboard",
                                             "saturation", "brightness", "eyedropper", "Tinkola"};
        std::mt19937 random(16);
        TTexts result;
        result.Html = "<html><body>";
        while (result.Markup.size() < 2 * 1024 * 1024) {
            std::string markup;
            std::string html = "<p>";
            const int words = 40 + static_cast<int>(random() % 160);
            for (int i = 0; i < words; ++i) {
                const std::string word = kWords[random() % std::size(kWords)];
                switch (random() % 12) {
                case 0:
                    markup += "<b>" + word + "</b> ";
                    html += "<b>" + word + "</b> ";
                    break;
                case 1:
                    markup += "<col=C03020>" + word + "</col> ";
                    html += "<span style=\"color:#C03020\">" + word + "</span> ";
                    break;
                case 2:
                    markup += "<a=vendaromedia.example/" + word + ">" + word + "</a> ";
                    html += "<a href=\"http://www.vendaromedia.example/" + word + "\">" + word + "</a> ";
                    break;
                case 3:
                    markup += word + "<br>";
                    html += word + "<br>";
                    break;
                default:
                    markup += word + " ";
                    html += word + " ";
                }
            }
            result.Markup += markup + "<p>";
            result.Html += html + "</p>";
        }
        result.Html += "</body></html>";
        return result;
    }();
    return texts;
}

QFont BenchFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    return font;
}

int WidthOfIteration(int64_t AIteration) { return AIteration % 2 == 0 ? 600 : 601; }

void BM_MarkupPanelRelayout(benchmark::State& state)
{
    THTMLPanel panel;
    panel.setFont(BenchFont());
    panel.resize(600, 50);
    panel.SetHTML(GeneratedTexts().Markup);
    panel.Layout(true);
    int64_t iteration = 0;
    for (auto _ : state) {
        panel.resize(WidthOfIteration(iteration++), 50);
        panel.Layout(true);
        benchmark::DoNotOptimize(panel.ContentHeight());
    }
    state.counters["height"] = panel.ContentHeight();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GeneratedTexts().Markup.size()));
}
BENCHMARK(BM_MarkupPanelRelayout)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_TextDocumentRelayout(benchmark::State& state)
{
    QTextDocument document;
    document.setDefaultFont(BenchFont());
    document.setHtml(QString::fromStdString(GeneratedTexts().Html));
    document.setTextWidth(600);
    double height = document.size().height();
    int64_t iteration = 0;
    for (auto _ : state) {
        document.setTextWidth(WidthOfIteration(iteration++));
        height = document.size().height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}
BENCHMARK(BM_TextDocumentRelayout)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MarkupPanelTextToHeight(benchmark::State& state)
{
    int32_t height = 0;
    for (auto _ : state) {
        // A new panel each time: nothing it measured before helps.
        THTMLPanel panel;
        panel.setFont(BenchFont());
        panel.resize(600, 50);
        panel.SetHTML(GeneratedTexts().Markup);
        panel.Layout(true);
        height = panel.ContentHeight();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GeneratedTexts().Markup.size()));
}
BENCHMARK(BM_MarkupPanelTextToHeight)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_TextDocumentTextToHeight(benchmark::State& state)
{
    const QString html = QString::fromStdString(GeneratedTexts().Html);
    double height = 0;
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultFont(BenchFont());
        document.setHtml(html);
        document.setTextWidth(600);
        height = document.size().height();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}
BENCHMARK(BM_TextDocumentTextToHeight)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One paint of the top 600 x 400 pixels of a long text: 10^6 bold letters
// (argument 0) or 300,000 pictures (argument 1). The pass still lays out the
// whole text; only what meets the painted area is drawn.
void BM_MarkupPanelPaintTop(benchmark::State& state)
{
    THTMLPanel panel;
    panel.setFont(BenchFont());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    panel.AddPicture("p", picture);
    std::string markup;
    if (state.range(0) == 0)
        for (int i = 0; i < 1000000; ++i)
            markup += "<b>x</b>";
    else
        for (int i = 0; i < 300000; ++i)
            markup += "<img=p>";
    panel.resize(600, 400);
    panel.SetHTML(markup);
    QImage target(600, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        panel.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    state.counters["height"] = panel.ContentHeight();
}
BENCHMARK(BM_MarkupPanelPaintTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The console report, plus the two ratios once every case has run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override
    {
        ConsoleReporter::ReportRuns(ARuns);
        for (const Run& run : ARuns)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        const struct {
            const char* Name;
            const char* Panel;
            const char* Document;
        } kPairs[] = {
            {"re-layout", "BM_MarkupPanelRelayout/min_time:3.000", "BM_TextDocumentRelayout/min_time:3.000"},
            {"text to height", "BM_MarkupPanelTextToHeight/min_time:3.000",
             "BM_TextDocumentTextToHeight/min_time:3.000"},
        };
        for (const auto& pair : kPairs) {
            const auto panel = FTimes.find(pair.Panel);
            const auto document = FTimes.find(pair.Document);
            if (panel != FTimes.end() && document != FTimes.end() && document->second > 0)
                std::printf("ratio panel / QTextDocument, %s: %.2f (goal <= 0.80)\n", pair.Name,
                            panel->second / document->second);
        }
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
