#include "MessageText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The text without the blanks and tabs at its end.
QString RightTrimmed(QString AText) { return AText.remove(QRegularExpression(QStringLiteral("[ \\t]+$"))); }

// The plain walk the breaking must agree with: each line measures the rest
// of the text, then every break opportunity in order from the line's start
// until one does not fit, else every character in order.
void WalkedBreakLine(const QString& ALine, const QFontMetrics& AMetrics, int AWidth, QStringList& ALines)
{
    if (AWidth <= 0 || AMetrics.horizontalAdvance(ALine) <= AWidth) {
        ALines << ALine;
        return;
    }
    std::vector<qsizetype> breaks;
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, ALine);
    for (qsizetype at = words.toNextBoundary(); at > 0 && at < ALine.size(); at = words.toNextBoundary())
        breaks.push_back(at);
    for (qsizetype i = 0; i + 1 < ALine.size(); ++i)
        if (ALine[i] == QLatin1Char('/'))
            breaks.push_back(i + 1);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, ALine);
    const auto fits = [&](qsizetype AStart, qsizetype AEnd) {
        return AMetrics.horizontalAdvance(RightTrimmed(ALine.mid(AStart, AEnd - AStart))) <= AWidth;
    };
    qsizetype start = 0;
    while (start < ALine.size()) {
        if (fits(start, ALine.size())) {
            ALines << RightTrimmed(ALine.mid(start));
            return;
        }
        qsizetype end = -1;
        for (const qsizetype at : breaks) {
            if (at <= start)
                continue;
            if (!fits(start, at))
                break;
            end = at;
        }
        if (end < 0) {
            characters.setPosition(start);
            end = characters.toNextBoundary();
            for (qsizetype next = characters.toNextBoundary(); next > 0 && fits(start, next);
                 next = characters.toNextBoundary())
                end = next;
            if (end <= start)
                end = ALine.size();
        }
        ALines << RightTrimmed(ALine.mid(start, end - start));
        start = end;
        while (start < ALine.size() && ALine[start] == QLatin1Char(' '))
            ++start;
    }
}

QStringList WalkedLines(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
    QStringList lines;
    for (const QString& line : MessageDisplayText(AText).split(QLatin1Char('\n')))
        WalkedBreakLine(line, AMetrics, AWidth, lines);
    return lines;
}

// Words of 1 to 14 letters between one to three blanks, now and then a path,
// a long word, a tab or a line break.
QString MixedText(int ALength, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    QString text;
    while (text.size() < ALength) {
        switch (random() % 40) {
        case 0:
            text += QStringLiteral("/usr/share/vendaromedia/tinkola/palettes/");
            break;
        case 1:
            text += QString(static_cast<qsizetype>(60 + random() % 200), QLatin1Char('w'));
            break;
        case 2:
            text += QLatin1Char('\t');
            break;
        case 3:
            text += QStringLiteral("\r\n");
            break;
        default:
            text +=
                QString(static_cast<qsizetype>(1 + random() % 14), QChar(static_cast<char16_t>(u'a' + random() % 26)));
        }
        text += QString(static_cast<qsizetype>(1 + random() % 3 / 2 + random() % 3 / 2), QLatin1Char(' '));
    }
    return text;
}

} // namespace

// A message's lines at every width are those the plain walk finds, for texts
// of every kind that breaks differently: words and blanks, paths, one long
// word, ideographs, combining marks and flags (characters of several code
// units), right-to-left words, a "/" before a combining mark, blanks at the
// end of a line that fits only without them, and texts of many lines.
TEST(MessageTextLines, BreakWhereThePlainWalkBreaks)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/home/someone/.config/Vendaro Media/Tinkola/start-unsaved.xjs");
    QString folders;
    for (int i = 0; i < 40; ++i)
        folders += QStringLiteral("/a-folder-of-some-length-%1").arg(i);
    QString marks, flags, rightToLeft;
    for (int i = 0; i < 150; ++i) {
        marks += QStringLiteral("e\u0301\u0323");
        flags += QStringLiteral("\U0001F1E9\U0001F1EA");
        rightToLeft += i % 5 == 4 ? QStringLiteral(" ") : QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    }
    const QString texts[] = {
        path,
        folders,
        QString(1500, QLatin1Char('x')),
        QString(500, QChar(0x8272)),
        marks,
        flags,
        rightToLeft,
        QStringLiteral("/\u0301/\u0301/\u0301 a/\u0301b ") + folders,
        QStringLiteral("short"),
        QStringLiteral("fits only without its blanks") + QString(300, QLatin1Char(' ')),
        QStringLiteral("   leading blanks and   inner   ones  ") + MixedText(600, 3),
        MixedText(2000, 1),
        MixedText(2000, 2),
    };
    const int digits = metrics.horizontalAdvance(QStringLiteral("0123456789"));
    for (const int width : {1, digits, 3 * digits, 760, 0}) {
        for (size_t i = 0; i < std::size(texts); ++i) {
            SCOPED_TRACE("text " + std::to_string(i) + " at " + std::to_string(width) + " px");
            EXPECT_EQ(MessageLines(texts[i], metrics, width), WalkedLines(texts[i], metrics, width));
        }
    }
}
