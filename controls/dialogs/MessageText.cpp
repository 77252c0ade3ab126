#include "MessageText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace {

QString RightTrimmed(QString AText)
{
    qsizetype end = AText.size();
    while (end > 0 && (AText[end - 1] == QLatin1Char(' ') || AText[end - 1] == QLatin1Char('\t')))
        --end;
    AText.truncate(end);
    return AText;
}

// Appends the lines ALine (no break in it) draws at AWidth pixels.
void BreakLine(const QString& ALine, const QFontMetrics& AMetrics, int AWidth, QStringList& ALines)
{
    if (AWidth <= 0 || AMetrics.horizontalAdvance(ALine) <= AWidth) {
        ALines << ALine;
        return;
    }
    // Where the line may break: Unicode's line-break opportunities (after
    // blanks, between ideographs) and after every "/".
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
            // No break fits: as many characters as fit, one at least.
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
        // The blanks at a break are the break.
        while (start < ALine.size() && ALine[start] == QLatin1Char(' '))
            ++start;
    }
}

} // namespace

QString MessageDisplayText(const QString& AText)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QStringList MessageLines(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
    QStringList lines;
    for (const QString& line : MessageDisplayText(AText).split(QLatin1Char('\n')))
        BreakLine(line, AMetrics, AWidth, lines);
    return lines;
}

TMessageText::TMessageText(const QString& AText, QWidget* AParent) : QLabel(AParent)
{
    // Outside text: never interpreted as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(MessageDisplayText(AText));
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TMessageText::SetWrapWidth(int AWidth)
{
    FWrapWidth = std::max(AWidth, 0);
    updateGeometry();
}

QStringList TMessageText::Lines(int AWidth) const { return MessageLines(text(), fontMetrics(), AWidth); }

int TMessageText::heightForWidth(int AWidth) const
{
    const QMargins margins = contentsMargins();
    const int width = AWidth - margins.left() - margins.right();
    return static_cast<int>(Lines(std::max(width, 1)).size()) * fontMetrics().height() + margins.top() +
        margins.bottom();
}

QSize TMessageText::sizeHint() const
{
    int natural = 0;
    for (const QString& line : Lines(0))
        natural = std::max(natural, fontMetrics().horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int width = (FWrapWidth > 0 ? std::min(natural, FWrapWidth) : natural) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize TMessageText::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = std::min(sizeHint().width(), 20 * fontMetrics().averageCharWidth());
    return {width, fontMetrics().height() + margins.top() + margins.bottom()};
}

void TMessageText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const int lineHeight = fontMetrics().height();
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop);
    int top = area.top();
    for (const QString& line : Lines(std::max(area.width(), 1))) {
        style()->drawItemText(&painter, QRect(area.left(), top, area.width(), lineHeight), alignment, palette(),
                              isEnabled(), line, foregroundRole());
        top += lineHeight;
    }
}
