// Laying out a 2 MB markup text at 600 pixels in DejaVu Sans 10 pt: the markup
// panel's measuring pass against QTextDocument doing the same with equivalent
// HTML (setHtml, setTextWidth, size()). Goal: the panel takes no longer.
#include "HTMLPanel.h"

#include <QApplication>
#include <QFont>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <cstdlib>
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

void BM_MarkupPanelLayout(benchmark::State& state)
{
    THTMLPanel panel;
    panel.setFont(BenchFont());
    panel.resize(600, 50);
    panel.SetHTML(GeneratedTexts().Markup);
    for (auto _ : state) {
        panel.Layout(true);
        benchmark::DoNotOptimize(panel.ContentHeight());
    }
    state.counters["height"] = panel.ContentHeight();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(GeneratedTexts().Markup.size()));
}
BENCHMARK(BM_MarkupPanelLayout)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_TextDocumentLayout(benchmark::State& state)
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
BENCHMARK(BM_TextDocumentLayout)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
