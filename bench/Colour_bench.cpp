// What one picked colour costs: the conversions and every value text the main
// window shows, against the same conversions done with Qt's QColor.

#include "QorColorFuncs.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#if __has_include(<QtGui/QColor>)
#include <QtCore/QString>
#include <QtGui/QColor>
#define TK_HAVE_QCOLOR 1
#endif

namespace {

// A spread of colours so that no branch or cache line is always the same.
const std::vector<TColor>& SampleColours()
{
    static const std::vector<TColor> colours = [] {
        std::vector<TColor> result;
        uint32_t state = 12345;
        for (int i = 0; i < 4096; ++i) {
            state = state * 1664525u + 1013904223u;
            result.push_back(state >> 8);
        }
        return result;
    }();
    return colours;
}

void BM_OurConversions(benchmark::State& state)
{
    const auto& colours = SampleColours();
    size_t i = 0;
    for (auto _ : state) {
        const TRGBBytes rgb = ColorToRGBBytes(colours[i++ & 4095]);
        benchmark::DoNotOptimize(RGBToHSV(rgb));
        benchmark::DoNotOptimize(CMYToCMYK(RGBToCMY(rgb)));
        benchmark::DoNotOptimize(RGBToXYZ(rgb));
    }
}
BENCHMARK(BM_OurConversions);

// The hex text and the six value texts at two decimals, as the picker shows them.
void BM_OurValueTexts(benchmark::State& state)
{
    const auto& colours = SampleColours();
    size_t i = 0;
    for (auto _ : state) {
        const TColor c = colours[i++ & 4095];
        benchmark::DoNotOptimize(ColorToHex(c));
        benchmark::DoNotOptimize(ColorToRGBText(c));
        benchmark::DoNotOptimize(ColorToRGBPercentText(c, 2));
        benchmark::DoNotOptimize(ColorToHSVText(c, 2));
        benchmark::DoNotOptimize(ColorToCMYText(c, 2));
        benchmark::DoNotOptimize(ColorToCMYKText(c, 2));
        benchmark::DoNotOptimize(ColorToXYZText(c, 2));
    }
}
BENCHMARK(BM_OurValueTexts);

#ifdef TK_HAVE_QCOLOR
// QColor has no XYZ; HSV and CMYK are what it offers.
void BM_QColorConversions(benchmark::State& state)
{
    const auto& colours = SampleColours();
    size_t i = 0;
    for (auto _ : state) {
        const TColor c = colours[i++ & 4095];
        const QColor colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        benchmark::DoNotOptimize(colour.toHsv());
        benchmark::DoNotOptimize(colour.toCmyk());
    }
}
BENCHMARK(BM_QColorConversions);

// The texts a Qt developer would write for the same fields: the hex name, the
// padded bytes and QString::number of each component at two decimals (no XYZ).
void BM_QColorValueTexts(benchmark::State& state)
{
    const auto& colours = SampleColours();
    size_t i = 0;
    for (auto _ : state) {
        const TColor c = colours[i++ & 4095];
        const QColor colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        benchmark::DoNotOptimize(colour.name(QColor::HexRgb));
        benchmark::DoNotOptimize(QStringLiteral("%1 %2 %3")
                                     .arg(colour.red(), 3, 10, QLatin1Char('0'))
                                     .arg(colour.green(), 3, 10, QLatin1Char('0'))
                                     .arg(colour.blue(), 3, 10, QLatin1Char('0')));
        const QColor hsv = colour.toHsv();
        const QColor cmyk = colour.toCmyk();
        for (float value : {colour.redF(), colour.greenF(), colour.blueF()})
            benchmark::DoNotOptimize(QString::number(value * 100.0, 'f', 2));
        for (float value : {hsv.hsvHueF() * 3.6f, hsv.hsvSaturationF(), hsv.valueF()})
            benchmark::DoNotOptimize(QString::number(value * 100.0, 'f', 2));
        for (float value : {1 - colour.redF(), 1 - colour.greenF(), 1 - colour.blueF()})
            benchmark::DoNotOptimize(QString::number(value * 100.0, 'f', 2));
        for (float value : {cmyk.cyanF(), cmyk.magentaF(), cmyk.yellowF(), cmyk.blackF()})
            benchmark::DoNotOptimize(QString::number(value * 100.0, 'f', 2));
    }
}
BENCHMARK(BM_QColorValueTexts);
#endif

} // namespace

BENCHMARK_MAIN();
