// What the font dialog costs a desktop with many fonts: classifying every
// installed family (draw "D" at 50 pt, scan one row and one column, compare
// three advances) against only drawing the same "D" with a plain QPainter, in
// the same run. Goal: classification at most 1.5 times the drawing alone.
// Then a second dialog, whose fonts come from the process cache.

#include "DialogRunner.h"
#include "QorFontManager.h"
#include "QorFontSelectDialog.h"
#include "QtBridge.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string>& Families()
{
    static const std::vector<std::string> families = [] {
        std::vector<std::string> result;
        for (const QString& family : QFontDatabase::families())
            result.push_back(QStringToUtf8(family));
        return result;
    }();
    return families;
}

int DrawPlainD(const std::string& AFamily)
{
    QFont font(Utf8ToQString(AFamily));
    font.setPointSize(50);
    QImage sizing(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &sizing);
    QImage image(metrics.horizontalAdvance(QStringLiteral("D")) + 10, metrics.height() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(5, 5 + metrics.ascent(), QStringLiteral("D"));
    painter.end();
    return image.width();
}

double SecondsPerFont(void (*AWork)(const std::string&))
{
    const auto start = Clock::now();
    for (const std::string& family : Families())
        AWork(family);
    return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(Families().size());
}

void Classify(const std::string& AFamily) { benchmark::DoNotOptimize(MeasureFontClass(AFamily)); }
void Draw(const std::string& AFamily) { benchmark::DoNotOptimize(DrawPlainD(AFamily)); }

void BM_ClassifyAgainstPlainDrawing(benchmark::State& AState)
{
    double classify = 0;
    double draw = 0;
    for (auto _ : AState) {
        const double c = SecondsPerFont(Classify);
        const double d = SecondsPerFont(Draw);
        classify += c;
        draw += d;
        AState.SetIterationTime(c * static_cast<double>(Families().size()));
    }
    AState.counters["fonts"] = static_cast<double>(Families().size());
    AState.counters["classify_us_per_font"] = classify / static_cast<double>(AState.iterations()) * 1e6;
    AState.counters["draw_us_per_font"] = draw / static_cast<double>(AState.iterations()) * 1e6;
    AState.counters["ratio"] = classify / draw;
}
BENCHMARK(BM_ClassifyAgainstPlainDrawing)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The "..." button builds a fresh dialog each time: the object (which lists
// and classifies every font) and its form.
void BM_SecondDialog(benchmark::State& AState)
{
    SetDialogRunner([](QDialog&) { return kModalCancel; });
    {
        TFontSelectDialog warm(true);
    }
    const auto start = Clock::now();
    for (auto _ : AState) {
        TFontSelectDialog dialog(true);
        benchmark::DoNotOptimize(dialog.Execute());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    SetDialogRunner({});
    AState.counters["us_per_font"] =
        seconds * 1e6 / (static_cast<double>(Families().size()) * static_cast<double>(AState.iterations()));
}
BENCHMARK(BM_SecondDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
