#include "ValueLineEdit.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <memory>
#include <optional>

namespace {

// QLineEdit keeps these margins around its text line (its private
// horizontalMargin and verticalMargin).
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// One character of a font as a line edit lays it out alone.
struct TGlyph {
    bool Usable = false;
    quint32 Index = 0;
    qreal Advance = 0;
    // Top and bottom of its box as QFontMetricsF::boundingRect gives it: the
    // font's line, grown where the ink reaches beyond it.
    qreal BoxTop = 0;
    qreal BoxBottom = 0;
};

QTextLine LayOut(QTextLayout& ALayout)
{
    // As QLineEdit's own layout: one line, trailing spaces counted.
    QTextOption option = ALayout.textOption();
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    ALayout.setTextOption(option);
    ALayout.beginLayout();
    QTextLine line = ALayout.createLine();
    ALayout.endLayout();
    return line;
}

// The characters of one font: a text made of them is laid out glyph after
// glyph, each at the sum of the advances before it, when every neighbouring
// pair is (no kerning, no ligature, no mark between them); each pair is
// checked against a real layout once.
class TFontGlyphs {
public:
    explicit TFontGlyphs(const QFont& AFont) : FFont(AFont), FMetrics(AFont)
    {
        FUsable = !AFont.underline() && !AFont.overline() && !AFont.strikeOut();
    }

    const TGlyph* Glyph(QChar AChar)
    {
        if (!FUsable)
            return nullptr;
        auto found = FGlyphs.find(AChar.unicode());
        if (found == FGlyphs.end())
            found = FGlyphs.insert(AChar.unicode(), Measure(AChar));
        return found->Usable ? &*found : nullptr;
    }

    bool PairPlain(QChar AFirst, QChar ASecond, const TGlyph& AGlyph1, const TGlyph& AGlyph2)
    {
        const quint32 key = (quint32(AFirst.unicode()) << 16) | ASecond.unicode();
        auto found = FPairs.find(key);
        if (found == FPairs.end())
            found = FPairs.insert(key, CheckPair(AFirst, ASecond, AGlyph1, AGlyph2));
        return *found;
    }

    const QRawFont& RawFont() const { return FRaw; }
    qreal Baseline() const { return FBaseline; }

private:
    TGlyph Measure(QChar AChar)
    {
        TGlyph glyph;
        // Printable ASCII only: no spaces or controls, which the line edit
        // shows otherwise, and no character of a right-to-left script, so
        // the line is left to right and shown in its own order.
        if (AChar.unicode() <= 0x20 || AChar.unicode() >= 0x7F)
            return glyph;
        QTextLayout layout(QString(AChar), FFont);
        const QTextLine line = LayOut(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1 || runs[0].glyphIndexes()[0] == 0)
            return glyph;
        const QPointF at = runs[0].positions()[0];
        if (at.x() != 0)
            return glyph;
        if (!FHaveRaw) {
            FRaw = runs[0].rawFont();
            FBaseline = at.y();
            FHaveRaw = true;
        } else if (runs[0].rawFont() != FRaw || at.y() != FBaseline) {
            return glyph; // another face (a fallback) or another baseline
        }
        const QRectF box = FMetrics.boundingRect(QString(AChar));
        glyph.Index = runs[0].glyphIndexes()[0];
        glyph.Advance = line.naturalTextWidth();
        glyph.BoxTop = box.y();
        glyph.BoxBottom = box.y() + box.height();
        glyph.Usable = true;
        return glyph;
    }

    bool CheckPair(QChar AFirst, QChar ASecond, const TGlyph& AGlyph1, const TGlyph& AGlyph2) const
    {
        QTextLayout layout(QString(AFirst) + ASecond, FFont);
        const QTextLine line = LayOut(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].rawFont() != FRaw)
            return false;
        const QList<quint32> indexes = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        return indexes == QList<quint32>{AGlyph1.Index, AGlyph2.Index} &&
            positions == QList<QPointF>{QPointF(0, FBaseline), QPointF(AGlyph1.Advance, FBaseline)} &&
            line.naturalTextWidth() == AGlyph1.Advance + AGlyph2.Advance;
    }

    QFont FFont;
    QFontMetricsF FMetrics;
    bool FUsable = true;
    bool FHaveRaw = false;
    QRawFont FRaw;
    qreal FBaseline = 0;
    QHash<char16_t, TGlyph> FGlyphs;
    QHash<quint32, bool> FPairs;
};

// The tables of the fonts the fields use, shared by all of them (a window has
// one or two fonts; a language switch may bring another).
TFontGlyphs& GlyphsOf(const QFont& AFont)
{
    static QHash<QFont, std::shared_ptr<TFontGlyphs>> tables;
    auto found = tables.find(AFont);
    if (found == tables.end()) {
        if (tables.size() >= 16)
            tables.clear();
        found = tables.insert(AFont, std::make_shared<TFontGlyphs>(AFont));
    }
    return **found;
}

// A text laid out from the table: its glyphs and where they go on the baseline.
struct TTextGlyphs {
    QList<quint32> Indexes;
    QList<QPointF> Positions;
    qreal Width = 0;
    // The text's box: the union of its glyphs' boxes, which all lie on one baseline.
    qreal BoxTop = 0;
    qreal BoxBottom = 0;
};

std::optional<TTextGlyphs> GlyphsOfText(TFontGlyphs& ATable, const QString& AText)
{
    TTextGlyphs result;
    result.Indexes.reserve(AText.size());
    result.Positions.reserve(AText.size());
    const TGlyph* previous = nullptr;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const TGlyph* glyph = ATable.Glyph(AText[i]);
        if (!glyph || (previous && !ATable.PairPlain(AText[i - 1], AText[i], *previous, *glyph)))
            return std::nullopt;
        result.Indexes.push_back(glyph->Index);
        result.Positions.push_back(QPointF(result.Width, ATable.Baseline()));
        result.Width += glyph->Advance;
        result.BoxTop = previous ? std::min(result.BoxTop, glyph->BoxTop) : glyph->BoxTop;
        result.BoxBottom = previous ? std::max(result.BoxBottom, glyph->BoxBottom) : glyph->BoxBottom;
        previous = glyph;
    }
    return result;
}

// Where QLineEdit::paintEvent puts a text that fits: the text line (as high
// as the font, or as the text's box where that is higher) and the scroll.
struct TTextPlace {
    QRect Contents;
    QPoint TopLeft;
};

std::optional<TTextPlace> PlaceText(const QRect& AContents, const QFontMetrics& AMetrics, Qt::Alignment AAlignment,
                                    const TTextGlyphs& AGlyphs, int AControlAscent)
{
    const int textHeight = AGlyphs.Indexes.isEmpty() ? 0 : qRound(AGlyphs.BoxBottom - AGlyphs.BoxTop);
    const int fontHeight = std::max(textHeight, AMetrics.height());
    int top = 0;
    switch (AAlignment & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom:
        top = AContents.y() + AContents.height() - fontHeight - kVerticalMargin;
        break;
    case Qt::AlignTop:
        top = AContents.y() + kVerticalMargin;
        break;
    default:
        top = AContents.y() + (AContents.height() - fontHeight + 1) / 2;
        break;
    }
    const QRect line(AContents.x() + kHorizontalMargin, top, AContents.width() - 2 * kHorizontalMargin, fontHeight);
    const int widthUsed = qRound(AGlyphs.Width) + 1;
    if (widthUsed > line.width())
        return std::nullopt; // scrolled text: the line edit's
    int scroll = 0;
    switch (AAlignment & ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask)) {
    case Qt::AlignRight:
        scroll = widthUsed - line.width() + 1;
        break;
    case Qt::AlignHCenter:
        scroll = (widthUsed - line.width()) / 2;
        break;
    default:
        break;
    }
    return TTextPlace{AContents, line.topLeft() - QPoint(scroll, AControlAscent - AMetrics.ascent())};
}

} // namespace

TValueLineEdit::TValueLineEdit(QWidget* AParent) : QLineEdit(AParent) {}

TValueLineEdit::TLook TValueLineEdit::CurrentLook() const
{
    return TLook{size(), font(), layoutDirection(), alignment(), textMargins(), style(), hasFrame()};
}

bool TValueLineEdit::PaintOwnText()
{
    // The states the line edit draws more than a text in.
    if (hasFocus() || hasSelectedText() || echoMode() != Normal || !inputMask().isEmpty() || isClearButtonEnabled() ||
        !actions().isEmpty() || testAttribute(Qt::WA_StyleSheet))
        return false;
    const QString content = text();
    if (content.isEmpty() && !placeholderText().isEmpty())
        return false;
    const TLook look = CurrentLook();
    if (!(look == FQtLook))
        return false;

    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    // The line edit aligns by its text's direction, not the widget's: a text
    // of the table's characters is left to right.
    const Qt::Alignment visual = QStyle::visualAlignment(Qt::LeftToRight, look.Alignment);
    TFontGlyphs& table = GlyphsOf(look.Font);
    const auto place = [&](const QString& AText) -> std::optional<std::pair<TTextGlyphs, TTextPlace>> {
        std::optional<TTextGlyphs> glyphs = GlyphsOfText(table, AText);
        if (!glyphs)
            return std::nullopt;
        // The line's ascent, as the line edit rounds it (the table's glyphs share one).
        const int controlAscent = qRound(table.Baseline());
        const std::optional<TTextPlace> at = PlaceText(contents, metrics, visual, *glyphs, controlAscent);
        if (!at)
            return std::nullopt;
        return std::make_pair(std::move(*glyphs), *at);
    };
    // The line edit's scroll state is that of its last paint: it must be one
    // this field gives as well.
    if (FQtTextPlain == TPlain::Unknown)
        FQtTextPlain = place(FQtText) ? TPlain::Yes : TPlain::No;
    if (FQtTextPlain != TPlain::Yes)
        return false;
    const auto shown = place(content);
    if (!shown)
        return false;

    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(contents);
    painter.setPen(palette().text().color());
    if (!shown->first.Indexes.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(table.RawFont());
        run.setGlyphIndexes(shown->first.Indexes);
        run.setPositions(shown->first.Positions);
        painter.drawGlyphRun(QPointF(shown->second.TopLeft), run);
    }
    return true;
}

void TValueLineEdit::paintEvent(QPaintEvent* AEvent)
{
    if (PaintOwnText()) {
        FLastPaintOwn = true;
        FOwnSinceQt = true;
        return;
    }
    QLineEdit::paintEvent(AEvent);
    FQtLook = CurrentLook();
    FQtText = text();
    FQtTextPlain = TPlain::Unknown;
    FLastPaintOwn = false;
    FOwnSinceQt = false;
}

void TValueLineEdit::focusInEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusInEvent(AEvent);
    // The line edit places a click's cursor by the scroll of its own last
    // paint: one paint of its own first, for the text it shows now.
    if (FOwnSinceQt)
        repaint();
}
