// Laying out a markup text of 50,000 distinct words (each used once, about
// 0.6 MB) in DejaVu Sans 10 pt: the markup panel's measuring pass against
// QTextDocument doing the same with equivalent HTML.
// Two comparisons, each reported as a ratio (panel / document) at the end of
// the run, from rounds of both taken in turn:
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
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct TTexts {
    std::string Markup;
    std::string Html;
};

constexpr int kDistinctWords = 50000;

// The word of number AIndex: three syllables spell the number (40^3 > 50,000),
// so no two are alike; up to two more vary the length.
std::string DistinctWord(int AIndex)
{
    static const char* const kSyllables[] = {"ka",  "lo",  "mi",  "ne",  "su",  "ta",  "vo",  "ri",  "pe",  "du",
                                             "ba",  "ce",  "fi",  "go",  "hu",  "ja",  "ke",  "li",  "mo",  "nu",
                                             "pa",  "qu",  "ro",  "sa",  "te",  "vi",  "wo",  "xa",  "ye",  "zu",
                                             "bra", "cli", "dro", "fle", "gri", "pla", "sto", "tre", "sch", "ng"};
    std::string word;
    int rest = AIndex;
    for (int i = 0; i < 3; ++i) {
        word += kSyllables[rest % 40];
        rest /= 40;
    }
    for (int i = 0; i < AIndex % 3; ++i)
        word += kSyllables[(AIndex * 7 + i * 13) % 40];
    return word;
}

// Paragraphs of 50,000 words, each used once (so that no width the panel
// measured for one word serves another), with bold, coloured and linked
// stretches and line breaks, written once as markup and once as HTML.
const TTexts& GeneratedTexts()
{
    static const TTexts texts = [] {
        std::vector<int> order(kDistinctWords);
        for (int i = 0; i < kDistinctWords; ++i)
            order[size_t(i)] = i;
        std::mt19937 random(16);
        std::shuffle(order.begin(), order.end(), random);
        TTexts result;
        result.Html = "<html><body>";
        size_t next = 0;
        while (next < order.size()) {
            std::string markup;
            std::string html = "<p>";
            const int words = 40 + static_cast<int>(random() % 160);
            for (int i = 0; i < words && next < order.size(); ++i) {
                const std::string word = DistinctWord(order[next++]);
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

// The two ratios, each from rounds of panel and document taken in turn (the
// benchmarks above run one after the other, so a change of the machine's load
// between them would enter their ratio): the median of seven rounds each.
double MedianOfRounds(std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    return ATimes[ATimes.size() / 2];
}

template <typename Panel, typename Document> void PrintRatio(const char* AName, Panel APanel, Document ADocument)
{
    std::vector<double> panel, document;
    const auto ms = [](auto& AWork) {
        const auto start = std::chrono::steady_clock::now();
        AWork();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int round = 0; round < 7; ++round) {
        panel.push_back(ms(APanel));
        document.push_back(ms(ADocument));
    }
    const double p = MedianOfRounds(panel), d = MedianOfRounds(document);
    std::printf("%s: panel %.1f ms, QTextDocument %.1f ms, ratio %.2f (goal <= 0.80: %s)\n", AName, p, d, p / d,
                p / d <= 0.80 ? "met" : "MISSED");
}

void PrintRatios()
{
    const QString html = QString::fromStdString(GeneratedTexts().Html);
    {
        THTMLPanel panel;
        panel.setFont(BenchFont());
        panel.resize(600, 50);
        panel.SetHTML(GeneratedTexts().Markup);
        panel.Layout(true);
        QTextDocument document;
        document.setDefaultFont(BenchFont());
        document.setHtml(html);
        document.setTextWidth(600);
        benchmark::DoNotOptimize(document.size().height());
        int width = 600;
        PrintRatio(
            "re-layout",
            [&] {
                panel.resize(width, 50);
                panel.Layout(true);
                benchmark::DoNotOptimize(panel.ContentHeight());
            },
            [&] {
                document.setTextWidth(width);
                benchmark::DoNotOptimize(document.size().height());
                width = width == 600 ? 601 : 600;
            });
    }
    PrintRatio(
        "text to height",
        [&] {
            THTMLPanel panel;
            panel.setFont(BenchFont());
            panel.resize(600, 50);
            panel.SetHTML(GeneratedTexts().Markup);
            panel.Layout(true);
            benchmark::DoNotOptimize(panel.ContentHeight());
        },
        [&] {
            QTextDocument document;
            document.setDefaultFont(BenchFont());
            document.setHtml(html);
            document.setTextWidth(600);
            benchmark::DoNotOptimize(document.size().height());
        });
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
