// Breaking a message's long line into the lines it draws (MessageLines) at
// 760 pixels in DejaVu Sans 10 pt, a host passing a long text: words of 1 to
// 12 letters between blanks, and one word without a break opportunity, of
// 10,000, 40,000 and 160,000 characters. Goals: 160,000 characters under
// 0.2 s, and linear growth: the time per character at 160,000 at most 1.5
// times that at 10,000 (measured in the same run). Each time is the thread's
// CPU time, the median of runs taken in turn with Qt's own line breaking
// (QTextLayout over the same text at the same width), shown beside it as an
// equal-text reference. TK_BENCH_MAX lowers the largest length, to measure a
// build that is quadratic.
#include "MessageText.h"

#include "BenchLimits.h"
#include "BenchTiming.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 760;
constexpr int kRuns = 5;

QString Words(int ALength)
{
    std::mt19937 random(112);
    QString text;
    while (text.size() < ALength) {
        const int letters = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < letters; ++i)
            text += QChar(static_cast<char16_t>(u'a' + random() % 26));
        text += QLatin1Char(' ');
    }
    text.truncate(ALength);
    return text;
}

QString OneWord(int ALength) { return QString(ALength, QLatin1Char('w')); }

// The lines Qt's own layout breaks the text into at the width.
int QtLines(const QString& AText, const QFont& AFont)
{
    QTextLayout layout(AText, AFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kWidth);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

struct TTimes {
    double Ours = 0;
    double Qt = 0;
    qsizetype Lines = 0;
    int QtLineCount = 0;
};

TTimes Measure(const QString& AText, const QFont& AFont)
{
    const QFontMetrics metrics(AFont);
    std::vector<double> ours, qt;
    TTimes times;
    for (int run = 0; run < kRuns; ++run) {
        const auto runOurs = [&] {
            ours.push_back(tkbench::CpuSeconds([&] { times.Lines = MessageLines(AText, metrics, kWidth).size(); }));
        };
        const auto runQt = [&] {
            qt.push_back(tkbench::CpuSeconds([&] { times.QtLineCount = QtLines(AText, AFont); }));
        };
        if (run % 2 == 0) {
            runOurs();
            runQt();
        } else {
            runQt();
            runOurs();
        }
    }
    times.Ours = tkbench::Median(ours);
    times.Qt = tkbench::Median(qt);
    return times;
}

void Rows(const char* AKind, QString (*AMake)(int), const QFont& AFont)
{
    std::vector<int> lengths;
    for (int length = 10000; length <= BenchMax(160000); length *= 4)
        lengths.push_back(length);
    double perCharacterFirst = 0;
    for (const int length : lengths) {
        const TTimes times = Measure(AMake(length), AFont);
        const double perCharacter = times.Ours / length;
        if (perCharacterFirst == 0)
            perCharacterFirst = perCharacter;
        std::printf("message lines, %-8s %7d chars: ours %8.1f ms (%lld lines), QTextLayout %7.1f ms (%d lines)", AKind,
                    length, times.Ours * 1000, static_cast<long long>(times.Lines), times.Qt * 1000, times.QtLineCount);
        if (length == 160000)
            std::printf(", goal: under 200 ms%s", times.Ours < 0.2 ? "" : "  MISSED");
        if (length > lengths.front()) {
            const double growth = perCharacter / perCharacterFirst;
            std::printf(", per character %.2f of 10,000's (goal: at most 1.50)%s", growth,
                        growth <= 1.5 ? "" : "  MISSED");
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    Rows("words", Words, font);
    Rows("one word", OneWord, font);
    return 0;
}
