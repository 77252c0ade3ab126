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
//
// A line that does not fit breaks at the last break opportunity up to which
// its text fits, else after as many characters as fit (one at least); the
// blanks at a break go. Every candidate is measured as a whole, as it will
// be drawn, but text only grows wider as it grows longer, so the last
// candidate that fits is found by steps that double from a guess (the line
// before's count), then halve: a line measures a few times its own length,
// never the rest of the text, and breaking stays linear in the line's length.
void BreakLine(const QString& ALine, const QFontMetrics& AMetrics, int AWidth, QStringList& ALines)
{
    if (AWidth <= 0 || ALine.isEmpty()) {
        ALines << ALine;
        return;
    }
    const qsizetype size = ALine.size();
    // The ends of the line's characters (grapheme clusters), in order.
    std::vector<qsizetype> ends;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, ALine);
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary())
        ends.push_back(at);
    if (ends.empty() || ends.back() != size)
        ends.push_back(size);
    // Where the line may break: Unicode's line-break opportunities (after
    // blanks, between ideographs) and after every "/".
    std::vector<qsizetype> breaks;
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, ALine);
    for (qsizetype at = words.toNextBoundary(); at > 0 && at < size; at = words.toNextBoundary())
        breaks.push_back(at);
    for (qsizetype i = 0; i + 1 < size; ++i)
        if (ALine[i] == QLatin1Char('/'))
            breaks.push_back(i + 1);
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

    const auto fits = [&](qsizetype AStart, qsizetype AEnd, bool ATrim) {
        const QString part = ALine.mid(AStart, AEnd - AStart);
        return AMetrics.horizontalAdvance(ATrim ? RightTrimmed(part) : part) <= AWidth;
    };
    // Of ACandidates[AFirst..] (past AStart, in order), the index of the last
    // one up to which the text from AStart fits, AFirst - 1 when none does.
    // AGuess: how many are likely to fit.
    const auto lastFitting = [&](const std::vector<qsizetype>& ACandidates, size_t AFirst, qsizetype AStart,
                                 size_t AGuess, bool ATrim) {
        auto fit = static_cast<ptrdiff_t>(AFirst) - 1;
        auto fail = static_cast<ptrdiff_t>(ACandidates.size());
        if (fit + 1 >= fail)
            return fit;
        const ptrdiff_t guess = std::min(fit + static_cast<ptrdiff_t>(std::max<size_t>(AGuess, 1)), fail - 1);
        const bool guessFits = fits(AStart, ACandidates[static_cast<size_t>(guess)], ATrim);
        (guessFits ? fit : fail) = guess;
        // Steps that double away from the guess, until the other answer.
        for (ptrdiff_t step = 1; fail - fit > 1; step *= 2) {
            const ptrdiff_t probe = guessFits ? std::min(fit + step, fail - 1) : std::max(fail - step, fit + 1);
            const bool probeFits = fits(AStart, ACandidates[static_cast<size_t>(probe)], ATrim);
            (probeFits ? fit : fail) = probe;
            if (probeFits != guessFits)
                break;
        }
        // Then halves between the last that fits and the first that does not.
        while (fail - fit > 1) {
            const ptrdiff_t middle = fit + (fail - fit) / 2;
            (fits(AStart, ACandidates[static_cast<size_t>(middle)], ATrim) ? fit : fail) = middle;
        }
        return fit;
    };
    const auto firstAfter = [](const std::vector<qsizetype>& ACandidates, qsizetype AAt) {
        return static_cast<size_t>(std::upper_bound(ACandidates.begin(), ACandidates.end(), AAt) - ACandidates.begin());
    };

    // A whole line that fits stays as it is, blanks and all.
    const auto lastEnd = static_cast<ptrdiff_t>(ends.size()) - 1;
    if (lastFitting(ends, 0, 0, static_cast<size_t>(AWidth / std::max(AMetrics.averageCharWidth(), 1)), false) ==
        lastEnd) {
        ALines << ALine;
        return;
    }
    size_t breaksGuess = 1;
    size_t endsGuess = static_cast<size_t>(AWidth / std::max(AMetrics.averageCharWidth(), 1));
    qsizetype start = 0;
    while (start < size) {
        const size_t nextBreak = firstAfter(breaks, start);
        const size_t nextEnd = firstAfter(ends, start);
        // The breaks that fit; when all of them do, the rest may fit too.
        const ptrdiff_t lastBreak = lastFitting(breaks, nextBreak, start, breaksGuess, true);
        ptrdiff_t lastCharacter = -1;
        if (lastBreak == static_cast<ptrdiff_t>(breaks.size()) - 1) {
            const size_t from = lastBreak >= static_cast<ptrdiff_t>(nextBreak)
                ? firstAfter(ends, breaks[static_cast<size_t>(lastBreak)])
                : nextEnd;
            lastCharacter = lastFitting(ends, from, start, endsGuess - std::min(endsGuess, from - nextEnd), true);
            if (lastCharacter == lastEnd) {
                ALines << RightTrimmed(ALine.mid(start));
                return;
            }
            if (from != nextEnd)
                lastCharacter = -1;
        }
        qsizetype end = 0;
        if (lastBreak >= static_cast<ptrdiff_t>(nextBreak)) {
            end = breaks[static_cast<size_t>(lastBreak)];
            breaksGuess = static_cast<size_t>(lastBreak) - nextBreak + 1;
        } else {
            // No break fits: as many characters as fit, one at least.
            if (lastCharacter < 0)
                lastCharacter = lastFitting(ends, nextEnd, start, endsGuess, true);
            const size_t taken =
                lastCharacter >= static_cast<ptrdiff_t>(nextEnd) ? static_cast<size_t>(lastCharacter) : nextEnd;
            end = ends[taken];
            endsGuess = taken - nextEnd + 1;
        }
        ALines << RightTrimmed(ALine.mid(start, end - start));
        start = end;
        // The blanks at a break are the break.
        while (start < size && ALine[start] == QLatin1Char(' '))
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
