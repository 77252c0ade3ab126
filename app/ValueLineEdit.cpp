#include "ValueLineEdit.h"

#include "PictureFill.h"
#include "WindowPicture.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPaintEngine>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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

} // namespace

// The characters of one font: a text made of them is laid out glyph after
// glyph, each at the sum of the advances before it, when every neighbouring
// pair is (no ligature, no mark between them); each pair is checked against
// a real layout once. A pair the font kerns moves its second glyph by the
// pair's own amount; a text with such a pair is checked whole against a real
// layout (kerning may depend on more than the pair).
class TValueFieldGlyphs {
public:
    explicit TValueFieldGlyphs(const QFont& AFont) : FFont(AFont), FMetrics(AFont)
    {
        const QFontMetrics whole(AFont);
        FHeight = whole.height();
        FAscent = whole.ascent();
        FUsable = !AFont.underline() && !AFont.overline() && !AFont.strikeOut();
    }

    const TGlyph* Glyph(QChar AChar)
    {
        // Only printable ASCII is ever usable (see Measure).
        const char16_t code = AChar.unicode();
        if (!FUsable || code >= kTableSize)
            return nullptr;
        if (!FGlyphKnown[code]) {
            FGlyphs[code] = Measure(AChar);
            FGlyphKnown[code] = true;
        }
        return FGlyphs[code].Usable ? &FGlyphs[code] : nullptr;
    }

    // How far the font moves the second glyph of the pair from the sum of
    // the first's advance (0 where it does not kern the pair); none where
    // the pair is not laid out glyph after glyph. Both characters are in the
    // table (Glyph gave their glyphs).
    std::optional<qreal> PairKerning(QChar AFirst, QChar ASecond, const TGlyph& AGlyph1, const TGlyph& AGlyph2)
    {
        const int at = AFirst.unicode() * kTableSize + ASecond.unicode();
        TPair& pair = FPairs[at];
        if (pair == TPair::Unknown) {
            const std::optional<int> kerning = CheckPair(AFirst, ASecond, AGlyph1, AGlyph2);
            pair = !kerning ? TPair::NotPlain : *kerning ? TPair::Kerned : TPair::Plain;
            FKerning[at] = kerning ? qint16(*kerning) : qint16(0);
        }
        if (pair == TPair::NotPlain)
            return std::nullopt;
        return pair == TPair::Plain ? 0 : qreal(FKerning[at]) / 64;
    }

    // Whether a real layout of the text gives these glyphs at these places,
    // on the table's face and baseline, and this width.
    bool LaysOutAs(const QString& AText, const QVarLengthArray<quint32, 32>& AIndexes,
                   const QVarLengthArray<QPointF, 32>& APositions, qreal AWidth) const
    {
        QTextLayout layout(AText, FFont);
        const QTextLine line = LayOut(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].rawFont() != FRaw || line.naturalTextWidth() != AWidth)
            return false;
        const QList<quint32> indexes = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        return std::equal(indexes.begin(), indexes.end(), AIndexes.begin(), AIndexes.end()) &&
            std::equal(positions.begin(), positions.end(), APositions.begin(), APositions.end());
    }

    const QRawFont& RawFont() const { return FRaw; }
    // The font's height and ascent in whole pixels, as a widget's
    // fontMetrics() gives them.
    int Height() const { return FHeight; }
    int Ascent() const { return FAscent; }
    qreal Baseline() const { return FBaseline; }

    // A row's pixels side by side: Values[First] .. Values[First + Count - 1].
    struct TCellRun {
        qint16 X;
        qint16 Y;
        quint16 Count;
        quint32 First;
    };
    // One glyph as the raster engine blends it onto a uniform background.
    struct TCell {
        bool Usable = false;
        // Per row, the pixels from the first to the last the glyph changes
        // on the background (those between keep the background's value),
        // and every pixel it covers at all (those it changes on a background
        // far from the pen), relative to the origin's pixel.
        std::vector<TCellRun> Runs;
        std::vector<quint32> Values;
        QRect Covered;
        // The pixels of the whole covered box, row after row (the glyph's
        // on the background, the background's elsewhere): written a row at
        // a time where the box lies inside the clip.
        std::vector<quint32> Block;
    };
    // The cells of one pen on one background pixel, device format and set
    // of painter hints, by glyph and the fractions of a pixel its origin
    // lies at (in the engine's 1/64 steps).
    class TCellSet {
    public:
        const TCell& Cell(quint32 AGlyph, qreal AXFraction, qreal AYFraction)
        {
            const quint64 key =
                (quint64(AGlyph) << 16) | (quint64(qRound(AXFraction * 64)) << 8) | quint64(qRound(AYFraction * 64));
            // The cells last found, by a few bits of their key: a text asks
            // for the same few again and again.
            TRecent& recent = FRecent[(key ^ (key >> 16) ^ (key >> 5)) % FRecent.size()];
            if (recent.Cell && recent.Key == key)
                return *recent.Cell;
            auto found = FCells.find(key);
            if (found == FCells.end()) {
                found = FCells.emplace(key, FOwner.RenderCell(AGlyph, AXFraction, AYFraction, FPen, FBack, FFormat,
                                                               FHints))
                            .first;
                ++FOwner.FCellCount;
            }
            recent = {key, &found->second};
            return found->second;
        }

        // The pixels of ACell's covered box (Block) with its glyph blended
        // onto a pixel of AUnder instead of the set's background: where an
        // earlier glyph of the text changed a pixel, the engine blends the
        // next one over what that glyph left there.
        const quint32* BlockOn(quint32 AUnder, const TCell& ACell, quint32 AGlyph, qreal AXFraction,
                               qreal AYFraction)
        {
            const TUnderKey key{AUnder, AGlyph, qRound(AXFraction * 64), qRound(AYFraction * 64)};
            auto found = FUnder.find(key);
            if (found == FUnder.end()) {
                found = FUnder.emplace(key, FOwner.RenderBlock(AGlyph, AXFraction, AYFraction, FPen, AUnder, FFormat,
                                                               FHints, ACell.Covered))
                            .first;
                ++FOwner.FCellCount;
            }
            return found->second.data();
        }

    private:
        friend class TValueFieldGlyphs;
        TCellSet(TValueFieldGlyphs& AOwner, const QColor& APen, quint32 ABack, QImage::Format AFormat,
                 QPainter::RenderHints AHints)
            : FOwner(AOwner), FPen(APen), FBack(ABack), FFormat(AFormat), FHints(AHints)
        {
        }
        TValueFieldGlyphs& FOwner;
        QColor FPen;
        quint32 FBack;
        QImage::Format FFormat;
        QPainter::RenderHints FHints;
        // Node-based: a cell stays where it is while others are added.
        std::unordered_map<quint64, TCell> FCells;
        struct TRecent {
            quint64 Key = 0;
            const TCell* Cell = nullptr;
        };
        std::array<TRecent, 128> FRecent{};
        struct TUnderKey {
            quint32 Under;
            quint32 Glyph;
            int X, Y;
            bool operator==(const TUnderKey&) const = default;
        };
        struct TUnderHash {
            std::size_t operator()(const TUnderKey& AKey) const
            {
                return std::hash<quint64>()((quint64(AKey.Under) << 32) ^ (quint64(AKey.Glyph) << 12) ^
                                            quint64(AKey.X << 6) ^ quint64(AKey.Y));
            }
        };
        std::unordered_map<TUnderKey, std::vector<quint32>, TUnderHash> FUnder;
    };

    // The cells of a pen, background, format and hints. Looked up once per
    // text; the cells it gives stay valid until the next call.
    TCellSet& Cells(const QColor& APen, quint32 ABack, QImage::Format AFormat, QPainter::RenderHints AHints)
    {
        // Bounded: a few pens on a few backgrounds, a few dozen glyphs at a
        // few fractions each are in use. Dropped only here, between texts.
        const auto drop = [this] {
            FCellSets.clear();
            FCellCount = 0;
        };
        if (FCellCount >= 4096)
            drop();
        const quint64 pen = APen.rgba64();
        for (const std::unique_ptr<TCellSet>& set : FCellSets)
            if (set->FPen.rgba64() == pen && set->FBack == ABack && set->FFormat == AFormat && set->FHints == AHints)
                return *set;
        if (FCellSets.size() >= 16)
            drop();
        FCellSets.push_back(std::unique_ptr<TCellSet>(new TCellSet(*this, APen, ABack, AFormat, AHints)));
        return *FCellSets.back();
    }

private:
    // The glyph drawn alone into a picture of the device's format filled
    // with one pixel value, as RenderCell draws it: the pixels of its
    // covered box, row after row.
    std::vector<quint32> RenderBlock(quint32 AGlyph, qreal AXFraction, qreal AYFraction, const QColor& APen,
                                     quint32 AUnder, QImage::Format AFormat, QPainter::RenderHints AHints,
                                     const QRect& ACovered) const
    {
        const QImage picture = RenderOn(AGlyph, AXFraction, AYFraction, APen, AUnder, AFormat, AHints);
        const int pad = Pad();
        std::vector<quint32> block;
        block.reserve(size_t(ACovered.width()) * size_t(ACovered.height()));
        for (int y = ACovered.top(); y <= ACovered.bottom(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y + pad)) + pad;
            block.insert(block.end(), line + ACovered.left(), line + ACovered.right() + 1);
        }
        return block;
    }

    // The margin around the glyph's origin in the pictures it is drawn into.
    int Pad() const { return std::max(8, qCeil(FMetrics.height()) + 2); }

    QImage RenderOn(quint32 AGlyph, qreal AXFraction, qreal AYFraction, const QColor& APen, quint32 ABackground,
                    QImage::Format AFormat, QPainter::RenderHints AHints) const
    {
        const int pad = Pad();
        QImage picture(3 * pad, 3 * pad, AFormat);
        picture.fill(ABackground);
        QPainter painter(&picture);
        painter.setRenderHints(AHints);
        painter.setPen(APen);
        QGlyphRun run;
        run.setRawFont(FRaw);
        run.setGlyphIndexes({AGlyph});
        run.setPositions({QPointF(AXFraction, AYFraction)});
        painter.drawGlyphRun(QPointF(pad, pad), run);
        painter.end();
        return picture;
    }

    // The glyph drawn alone by the raster engine into a picture of the
    // device's format filled with the background, at the same fractions of a
    // pixel: the engine places and blends a glyph the same at every whole
    // pixel offset, so its changed pixels are those it gives on the device.
    TCell RenderCell(quint32 AGlyph, qreal AXFraction, qreal AYFraction, const QColor& APen, quint32 ABack,
                     QImage::Format AFormat, QPainter::RenderHints AHints) const
    {
        TCell cell;
        const int pad = Pad();
        const auto render = [&](quint32 ABackground) {
            return RenderOn(AGlyph, AXFraction, AYFraction, APen, ABackground, AFormat, AHints);
        };
        // Each channel of the far background lies at least half the range
        // from the pen's: the least coverage changes it.
        const auto far = [](int AChannel) { return AChannel < 128 ? 255 : 0; };
        const quint32 farBack = 0xFF000000u | quint32(far(APen.red()) << 16) | quint32(far(APen.green()) << 8) |
            quint32(far(APen.blue()));
        QImage onBack;
        for (const quint32 background : {ABack, farBack}) {
            const QImage picture = render(background);
            if (background == ABack)
                onBack = picture;
            for (int y = 0; y < picture.height(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
                int first = -1, last = -1;
                for (int x = 0; x < picture.width(); ++x) {
                    if (line[x] == background)
                        continue;
                    // Ink on the picture's edge may have been cut: not usable.
                    if (x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1)
                        return {};
                    if (first < 0)
                        first = x;
                    last = x;
                    cell.Covered |= QRect(QPoint(x - pad, y - pad), QSize(1, 1));
                }
                if (background == ABack && first >= 0) {
                    cell.Runs.push_back(
                        {qint16(first - pad), qint16(y - pad), quint16(last - first + 1), quint32(cell.Values.size())});
                    cell.Values.insert(cell.Values.end(), line + first, line + last + 1);
                }
            }
        }
        for (int y = cell.Covered.top(); y <= cell.Covered.bottom(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(onBack.constScanLine(y + pad)) + pad;
            cell.Block.insert(cell.Block.end(), line + cell.Covered.left(), line + cell.Covered.right() + 1);
        }
        cell.Usable = true;
        return cell;
    }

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

    // The pair's kerning in 1/64 pixel (the layout's own unit), or none.
    std::optional<int> CheckPair(QChar AFirst, QChar ASecond, const TGlyph& AGlyph1, const TGlyph& AGlyph2) const
    {
        QTextLayout layout(QString(AFirst) + ASecond, FFont);
        const QTextLine line = LayOut(layout);
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].rawFont() != FRaw)
            return std::nullopt;
        const QList<quint32> indexes = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        if (indexes != QList<quint32>{AGlyph1.Index, AGlyph2.Index} || positions[0] != QPointF(0, FBaseline) ||
            positions[1].y() != FBaseline)
            return std::nullopt;
        const qreal kerning = (positions[1].x() - AGlyph1.Advance) * 64;
        if (kerning != std::round(kerning) || std::abs(kerning) > 4096 ||
            line.naturalTextWidth() != positions[1].x() + AGlyph2.Advance)
            return std::nullopt;
        return int(kerning);
    }

    QFont FFont;
    QFontMetricsF FMetrics;
    int FHeight = 0;
    int FAscent = 0;
    bool FUsable = true;
    bool FHaveRaw = false;
    QRawFont FRaw;
    qreal FBaseline = 0;
    // Indexed by the character (and by the pair's two): looked up for every
    // character of every value shown.
    static constexpr char16_t kTableSize = 0x80;
    enum class TPair : unsigned char { Unknown, Plain, Kerned, NotPlain };
    std::array<TGlyph, kTableSize> FGlyphs{};
    std::array<bool, kTableSize> FGlyphKnown{};
    std::array<TPair, kTableSize * kTableSize> FPairs{};
    std::array<qint16, kTableSize * kTableSize> FKerning{};
    std::vector<std::unique_ptr<TCellSet>> FCellSets;
    std::size_t FCellCount = 0;
};

namespace {

// The tables of the fonts the fields use, shared by all of them (a window has
// one or two fonts; a language switch may bring another).
std::shared_ptr<TValueFieldGlyphs> GlyphsOf(const QFont& AFont)
{
    static QHash<QFont, std::shared_ptr<TValueFieldGlyphs>> tables;
    auto found = tables.find(AFont);
    if (found == tables.end()) {
        if (tables.size() >= 16)
            tables.clear();
        found = tables.insert(AFont, std::make_shared<TValueFieldGlyphs>(AFont));
    }
    return *found;
}

// A text laid out from the table: its glyphs and where they go on the baseline.
struct TTextGlyphs {
    // Held in place for a field's few dozen characters (a paint makes one).
    QVarLengthArray<quint32, 32> Indexes;
    QVarLengthArray<QPointF, 32> Positions;
    qreal Width = 0;
    // The text's box: the union of its glyphs' boxes, which all lie on one baseline.
    qreal BoxTop = 0;
    qreal BoxBottom = 0;
};

std::optional<TTextGlyphs> GlyphsOfText(TValueFieldGlyphs& ATable, const QString& AText)
{
    TTextGlyphs result;
    result.Indexes.reserve(AText.size());
    result.Positions.reserve(AText.size());
    const TGlyph* previous = nullptr;
    bool kerned = false;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const TGlyph* glyph = ATable.Glyph(AText[i]);
        if (!glyph)
            return std::nullopt;
        if (previous) {
            const std::optional<qreal> kerning = ATable.PairKerning(AText[i - 1], AText[i], *previous, *glyph);
            if (!kerning)
                return std::nullopt;
            result.Width += *kerning;
            kerned |= *kerning != 0;
        }
        result.Indexes.push_back(glyph->Index);
        result.Positions.push_back(QPointF(result.Width, ATable.Baseline()));
        result.Width += glyph->Advance;
        result.BoxTop = previous ? std::min(result.BoxTop, glyph->BoxTop) : glyph->BoxTop;
        result.BoxBottom = previous ? std::max(result.BoxBottom, glyph->BoxBottom) : glyph->BoxBottom;
        previous = glyph;
    }
    if (kerned && !ATable.LaysOutAs(AText, result.Indexes, result.Positions, result.Width))
        return std::nullopt;
    return result;
}

// Where QLineEdit::paintEvent puts a text that fits: the text line (as high
// as the font, or as the text's box where that is higher) and the scroll.
struct TTextPlace {
    QRect Contents;
    QPoint TopLeft;
};

std::optional<TTextPlace> PlaceText(const QRect& AContents, const TValueFieldGlyphs& ATable, Qt::Alignment AAlignment,
                                    const TTextGlyphs& AGlyphs, int AControlAscent)
{
    const int textHeight = AGlyphs.Indexes.isEmpty() ? 0 : qRound(AGlyphs.BoxBottom - AGlyphs.BoxTop);
    const int fontHeight = std::max(textHeight, ATable.Height());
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
    return TTextPlace{AContents, line.topLeft() - QPoint(scroll, AControlAscent - ATable.Ascent())};
}

} // namespace

namespace {

// A screen reader reads the line edit's own text: once accessibility comes
// on, every field shows its text as a line edit again.
class TAccessibilityWatch : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool AActive) override
    {
        if (!AActive)
            return;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* field = qobject_cast<TValueLineEdit*>(widget))
                field->EndValueOnly();
    }
};

void WatchAccessibility()
{
    static TAccessibilityWatch watch;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    (void)installed;
}

} // namespace

TValueLineEdit::TValueLineEdit(QWidget* AParent) : QLineEdit(AParent)
{
    WatchAccessibility();
    // A write that is not ShowValue's (it has the signals) ends holding the value only.
    connect(this, &QLineEdit::textChanged, this, [this] { EndValueOnly(); });
}

TValueLineEdit::TLook TValueLineEdit::CurrentLook() const
{
    return TLook{size(), font(), layoutDirection(), alignment(), textMargins(), style(), hasFrame()};
}

struct TValueLineEdit::TOwnPaint {
    // The line edit's style option (kept by the field, see FPanel).
    const QStyleOptionFrame* Panel = nullptr;
    QRect Contents;
    std::shared_ptr<TValueFieldGlyphs> Table;
    TTextGlyphs Glyphs;
    QPoint TopLeft;
};

std::optional<TValueLineEdit::TOwnPaint> TValueLineEdit::OwnPaintOf(const QString& AText, const QPalette& APalette)
{
    // The states the line edit draws more than a text in.
    if (hasFocus() || hasSelectedText() || (echoMode() != Normal && !FValueOnly) || !inputMask().isEmpty() ||
        !actions().isEmpty() || ClearButtonEnabled() || testAttribute(Qt::WA_StyleSheet))
        return std::nullopt;
    if (AText.isEmpty() && !placeholderText().isEmpty())
        return std::nullopt;
    const TLook look = CurrentLook();
    if (!(look == FQtLook))
        return std::nullopt;

    TOwnPaint result;
    // The option holds nothing that changes without an event to the field
    // (focus, hover, activation, palette, font, style, size ...; each drops
    // it), but for the window's keyboard-focus mark and the look, which the
    // line edit's own paint gives a new serial.
    QWidget* const window = this->window();
    const bool keyboardFocusChange = window->testAttribute(Qt::WA_KeyboardFocusChange);
    if (!FPanel || FPanel->LookSerial != FLookSerial || FPanel->Window != window ||
        FPanel->KeyboardFocusChange != keyboardFocusChange || FPanel->Panel.palette.cacheKey() != APalette.cacheKey()) {
        FPanel.emplace();
        initStyleOption(&FPanel->Panel);
        FPanel->Contents =
            style()->subElementRect(QStyle::SE_LineEditContents, &FPanel->Panel, this).marginsRemoved(textMargins());
        FPanel->LookSerial = FLookSerial;
        FPanel->Window = window;
        FPanel->KeyboardFocusChange = keyboardFocusChange;
    }
    result.Panel = &FPanel->Panel;
    result.Contents = FPanel->Contents;
    // The line edit aligns by its text's direction, not the widget's: a text
    // of the table's characters is left to right.
    const Qt::Alignment visual = QStyle::visualAlignment(Qt::LeftToRight, look.Alignment);
    // The table of the last own paint is that of this look's font (the look
    // is the line edit's last paint's, which set it back).
    result.Table = FOwnTable ? FOwnTable : GlyphsOf(look.Font);
    TValueFieldGlyphs& table = *result.Table;
    const auto place = [&](const QString& AShown, TTextGlyphs* AGlyphs, TTextPlace* APlace) {
        std::optional<TTextGlyphs> glyphs = GlyphsOfText(table, AShown);
        if (!glyphs)
            return false;
        // The line's ascent, as the line edit rounds it (the table's glyphs
        // share one, known once a first glyph was measured).
        const int controlAscent = qRound(table.Baseline());
        const std::optional<TTextPlace> at = PlaceText(result.Contents, table, visual, *glyphs, controlAscent);
        if (!at)
            return false;
        if (AGlyphs)
            *AGlyphs = std::move(*glyphs);
        if (APlace)
            *APlace = *at;
        return true;
    };
    // The line edit's scroll state is that of its last paint: it must be one
    // this field gives as well.
    if (FQtTextPlain == TPlain::Unknown)
        FQtTextPlain = place(FQtText, nullptr, nullptr) ? TPlain::Yes : TPlain::No;
    if (FQtTextPlain != TPlain::Yes)
        return std::nullopt;
    TTextPlace at;
    if (!place(AText, &result.Glyphs, &at))
        return std::nullopt;
    result.TopLeft = at.TopLeft;
    return result;
}

namespace {

// The 32-bit picture a painter draws on unscaled, and the whole-pixel
// offset of its paints there; none for any other painter.
std::optional<std::pair<QImage*, QPoint>> PainterPicture(QPainter& APainter)
{
    QPaintEngine* engine = APainter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    const QTransform& transform = APainter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()) || APainter.opacity() != 1 ||
        APainter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    return std::pair{static_cast<QImage*>(engine->paintDevice()), QPoint(int(transform.dx()), int(transform.dy()))};
}

// The render hints of a painter that has just begun (a widget's painter
// starts with them).
QPainter::RenderHints FreshPainterHints()
{
    static const QPainter::RenderHints hints = [] {
        QImage picture(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        return painter.renderHints();
    }();
    return hints;
}

// A row of pixels copied: a glyph's rows are a few pixels long, shorter
// than a call to memcpy costs.
Q_ALWAYS_INLINE void CopyPixels(quint32* ATo, const quint32* AFrom, int ACount)
{
    if (ACount >= 4) {
        // Four at a time, the last four overlapping those before.
        if (ACount <= 8) {
            std::memcpy(ATo, AFrom, 4 * sizeof(quint32));
            std::memcpy(ATo + ACount - 4, AFrom + ACount - 4, 4 * sizeof(quint32));
            return;
        }
        for (int i = 0; i + 4 < ACount; i += 4)
            std::memcpy(ATo + i, AFrom + i, 4 * sizeof(quint32));
        std::memcpy(ATo + ACount - 4, AFrom + ACount - 4, 4 * sizeof(quint32));
    } else if (ACount >= 2) {
        std::memcpy(ATo, AFrom, 2 * sizeof(quint32));
        std::memcpy(ATo + ACount - 2, AFrom + ACount - 2, 2 * sizeof(quint32));
    } else if (ACount == 1) {
        *ATo = *AFrom;
    }
}

// Whether two rectangles share a pixel (QRect's own test is a library call).
inline bool Overlap(const QRect& A, const QRect& B)
{
    return A.left() <= B.right() && B.left() <= A.right() && A.top() <= B.bottom() && B.top() <= A.bottom();
}

inline bool Holds(const QRect& AOuter, const QRect& AInner)
{
    return AOuter.left() <= AInner.left() && AInner.right() <= AOuter.right() && AOuter.top() <= AInner.top() &&
        AInner.bottom() <= AOuter.bottom();
}

// Writes the glyphs of a text straight into the picture a paint goes to
// (at AOffset), from their cells, where that gives the raster engine's own
// pixels: a 32-bit picture not scaled, the paint covering the clip, and
// every pixel a glyph covers of one colour after the panel. The engine
// blends each glyph onto the pixels as they are, one after the other: where
// a glyph's box meets an earlier glyph's, each of its pixels is taken from
// its cell drawn on what the earlier glyph left there. AFilled: the paint
// has just filled its whole region with one colour (no pixel need be
// checked); AFilledPart: a rectangle of the widget it has just filled with
// one colour (no row of it across the glyphs need be checked where that
// colour is the background). False where the engine must draw them
// (nothing is written then).
bool DrawFromCells(QImage& APicture, QPoint AOffset, QPainter::RenderHints AHints, TValueFieldGlyphs& ATable,
                   const TTextGlyphs& AGlyphs, QPoint ATopLeft, const QRect& AClip, const QRegion& APainted,
                   const QColor& APen, bool AFilled, QRect* AInk, const QRect* AFilledPart = nullptr)
{
    const QImage::Format format = APicture.format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        APicture.devicePixelRatio() != 1 || !APicture.isDetached() || AGlyphs.Indexes.isEmpty())
        return false;
    // The paint covers the clip (mostly in one of its rectangles).
    if (std::none_of(APainted.begin(), APainted.end(), [&](const QRect& ARect) { return Holds(ARect, AClip); }) &&
        !(QRegion(AClip) - APainted).isEmpty())
        return false;
    const QRect clip = AClip.translated(AOffset);
    if (clip.isEmpty() || !Holds(APicture.rect(), clip))
        return false;

    // Written in place: the picture is not shared (a write would copy it).
    uchar* bits = APicture.bits();
    const qsizetype stride = APicture.bytesPerLine();
    const auto pixel = [&](int AX, int AY) -> quint32& {
        return reinterpret_cast<quint32*>(bits + AY * stride)[AX];
    };

    // Each glyph's origin: whole pixels and the fractions the engine keeps.
    // The background is the panel's colour at the first origin; every pixel
    // a glyph covers must have it. (Left uninitialised: only the entries
    // placed are read.)
    struct TPlaced {
        const TValueFieldGlyphs::TCell* Cell;
        int X, Y;
        QRect Box() const { return QRect(QPoint(BoxLeft, BoxTop), QPoint(BoxRight, BoxBottom)); }
        int BoxLeft, BoxTop, BoxRight, BoxBottom;
        // Its box meets an earlier glyph's: drawn over what that one left.
        bool Over;
        QPointF Fraction;
    };
    std::array<TPlaced, 64> placed;
    const qsizetype count = AGlyphs.Indexes.size();
    if (count > qsizetype(placed.size()))
        return false;
    const QPointF origin = QPointF(ATopLeft + AOffset);
    // (Positions lie well inside an int: rounding towards zero, less one
    // below zero where that moved up, is the floor.)
    const auto floorOf = [](qreal AValue) {
        const int truncated = static_cast<int>(AValue);
        return truncated - (AValue < truncated ? 1 : 0);
    };
    const auto wholeOf = [&](qsizetype AIndex) {
        const QPointF at = origin + AGlyphs.Positions[AIndex];
        return std::pair{at, QPoint(floorOf(at.x()), floorOf(at.y()))};
    };
    const QPoint first = wholeOf(0).second;
    if (first.x() < clip.left() || first.x() > clip.right() || first.y() < clip.top() || first.y() > clip.bottom())
        return false;
    const quint32 back = pixel(first.x(), first.y());
    TValueFieldGlyphs::TCellSet& cells = ATable.Cells(APen, back, format, AHints);
    QRect covered;
    for (qsizetype i = 0; i < count; ++i) {
        const auto [at, whole] = wholeOf(i);
        const TValueFieldGlyphs::TCell& cell = cells.Cell(AGlyphs.Indexes[i], at.x() - whole.x(), at.y() - whole.y());
        if (!cell.Usable)
            return false;
        const QRect box = cell.Covered.translated(whole);
        bool over = false;
        for (qsizetype j = 0; j < i && !over; ++j)
            over = Overlap(box, placed[j].Box());
        placed[i] = {&cell, whole.x(), whole.y(), box.left(), box.top(), box.right(), box.bottom(), over, at - whole};
        covered = i == 0 ? box
                         : QRect(QPoint(std::min(covered.left(), box.left()), std::min(covered.top(), box.top())),
                                 QPoint(std::max(covered.right(), box.right()), std::max(covered.bottom(), box.bottom())));
    }
    covered &= clip;
    if (!AFilled && !covered.isEmpty()) {
        // Rows the paint has just filled across the glyphs' width hold it.
        const QRect known = AFilledPart ? AFilledPart->translated(AOffset) : QRect();
        const bool knownAcross = !known.isEmpty() && known.left() <= covered.left() &&
            covered.right() <= known.right() && pixel(known.left(), known.top()) == back;
        thread_local std::vector<quint32> backLine;
        backLine.assign(size_t(covered.width()), back);
        for (int y = covered.top(); y <= covered.bottom(); ++y)
            if (!(knownAcross && known.top() <= y && y <= known.bottom()) &&
                std::memcmp(&pixel(covered.left(), y), backLine.data(), backLine.size() * sizeof(quint32)) != 0)
                return false;
    }

    for (qsizetype i = 0; i < count; ++i) {
        const QPoint at(placed[i].X, placed[i].Y);
        const TValueFieldGlyphs::TCell& cell = *placed[i].Cell;
        const quint32* values = cell.Values.data();
        if (placed[i].Over) {
            // Pixel by pixel: the background's cell where the pixel still
            // holds the background, else the cell drawn on its value.
            const QRect part = placed[i].Box() & clip;
            const int width = cell.Covered.width();
            quint32 lastUnder = back;
            const quint32* lastBlock = cell.Block.data();
            for (int y = part.top(); y <= part.bottom(); ++y) {
                quint32* line = &pixel(0, y);
                const int row = (y - placed[i].BoxTop) * width - placed[i].BoxLeft;
                for (int x = part.left(); x <= part.right(); ++x) {
                    const quint32 under = line[x];
                    if (under != lastUnder) {
                        lastUnder = under;
                        lastBlock = under == back ? cell.Block.data()
                                                  : cells.BlockOn(under, cell, AGlyphs.Indexes[i],
                                                                  placed[i].Fraction.x(), placed[i].Fraction.y());
                    }
                    line[x] = lastBlock[row + x];
                }
            }
            continue;
        }
        if (Holds(clip, placed[i].Box())) {
            // The whole box, a row at a time: its pixels off the glyph hold
            // the background, as the picture does there.
            const int width = cell.Covered.width();
            const int height = cell.Covered.height();
            uchar* to = reinterpret_cast<uchar*>(&pixel(placed[i].BoxLeft, placed[i].BoxTop));
            const quint32* from = cell.Block.data();
            for (int row = 0; row < height; ++row, to += stride, from += width)
                CopyPixels(reinterpret_cast<quint32*>(to), from, width);
            continue;
        }
        for (const TValueFieldGlyphs::TCellRun& run : cell.Runs) {
            // The run cut to the clip.
            const int y = at.y() + run.Y;
            if (y < clip.top() || y > clip.bottom())
                continue;
            const int from = std::max(at.x() + run.X, clip.left());
            const int to = std::min(at.x() + run.X + int(run.Count), clip.right() + 1);
            if (from < to)
                CopyPixels(&pixel(from, y), values + run.First + quint32(from - at.x() - run.X), to - from);
        }
    }
    if (AInk)
        *AInk = covered.translated(-AOffset);
    return true;
}

} // namespace

bool TValueLineEdit::OwnFillHolds(const QPalette& APalette) const
{
    // Qt's own fill of such a widget is one opaque colour over the paint's
    // region (QWidget's paintBackground), which the field can write itself.
    const QBrush& background = APalette.brush(backgroundRole());
    return autoFillBackground() && !isWindow() && !testAttribute(Qt::WA_NoSystemBackground) &&
        !testAttribute(Qt::WA_StyledBackground) && !testAttribute(Qt::WA_StyleSheet) && !graphicsEffect() &&
        (FOwnFill || !testAttribute(Qt::WA_OpaquePaintEvent)) && background.style() == Qt::SolidPattern &&
        background.isOpaque();
}

void TValueLineEdit::FillWithPainter(QPainter& APainter, const QRegion& ARegion, const QPalette& APalette) const
{
    const QBrush& background = APalette.brush(backgroundRole());
    for (const QRect& rect : ARegion)
        APainter.fillRect(rect, background);
}

bool TValueLineEdit::PanelLeavesBackground(const QStyleOptionFrame& APanel, const QPalette& APalette,
                                           qreal ADevicePixelRatio)
{
    const QBrush& background = APalette.brush(backgroundRole());
    // Qt fills the background before the paint only where the widget asks
    // for it and does not promise to cover every pixel itself; the field
    // fills it in Qt's place while it holds a value only.
    const bool filled = autoFillBackground() &&
        (FOwnFill || (!testAttribute(Qt::WA_OpaquePaintEvent) && !testAttribute(Qt::WA_NoSystemBackground))) &&
        background.style() == Qt::SolidPattern && ADevicePixelRatio == 1;
    const TPanelKey key{FLookSerial, APalette.cacheKey(), int(APanel.state), int(backgroundRole()), filled};
    if (FPanelPlain && FPanelPlain->first == key)
        return FPanelPlain->second;
    bool plain = false;
    if (key.Filled) {
        // The panel drawn over the filled background, as the paint draws
        // it, against the background alone.
        QImage bare(size(), QImage::Format_ARGB32_Premultiplied);
        bare.fill(background.color());
        QImage panel = bare;
        {
            QPainter painter(&panel);
            painter.setFont(font());
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &APanel, &painter, this);
        }
        plain = panel == bare;
    }
    FPanelPlain = {key, plain};
    return plain;
}

bool TValueLineEdit::PanelInPicture(QImage& APicture, QPoint AOffset, const QRegion& APainted,
                                    const QStyleOptionFrame& APanel, const QPalette& APalette)
{
    // Only over the field's own fill: one opaque colour (see OwnFillHolds),
    // the same under the panel at every paint.
    const QImage::Format format = APicture.format();
    const QRect bounds = APainted.boundingRect();
    if (!FOwnFill || !FPanelPlain || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        APicture.devicePixelRatio() != 1 || !APicture.isDetached() || !rect().contains(bounds) ||
        !APicture.rect().contains(bounds.translated(AOffset)))
        return false;
    // The key of this paint's panel (PanelLeavesBackground has just found it).
    const TPanelKey& key = FPanelPlain->first;
    const int foreground = int(foregroundRole());
    if (!FPanelPicture || !(FPanelPicture->Key == key) || FPanelPicture->Foreground != foreground ||
        FPanelPicture->Picture.format() != format || FPanelPicture->Picture.size() != size()) {
        // The panel as the widget's own painter draws it over the fill.
        QImage picture(size(), format);
        if (!FillInPicture(picture, QPoint(), QRegion(picture.rect()), APalette.brush(backgroundRole()).color()))
            return false;
        {
            QPainter painter(&picture);
            painter.setPen(APalette.color(foregroundRole()));
            painter.setBrush(APalette.brush(backgroundRole()));
            painter.setFont(font());
            painter.setLayoutDirection(layoutDirection());
            style()->drawPrimitive(QStyle::PE_PanelLineEdit, &APanel, &painter, this);
        }
        FPanelPicture = TPanelPicture{key, foreground, std::move(picture)};
    }
    const QImage& from = FPanelPicture->Picture;
    uchar* bits = APicture.bits();
    const qsizetype stride = APicture.bytesPerLine();
    for (const QRect& rect : APainted) {
        const QPoint to = rect.topLeft() + AOffset;
        for (int y = 0; y < rect.height(); ++y)
            std::memcpy(bits + (to.y() + y) * stride + to.x() * qsizetype(sizeof(quint32)),
                        from.constScanLine(rect.top() + y) + rect.left() * qsizetype(sizeof(quint32)),
                        size_t(rect.width()) * sizeof(quint32));
    }
    return true;
}

bool TValueLineEdit::PaintOwnText(const QRegion& APainted, bool AFill, const QPalette& APalette,
                                  const TWindowPicture* AInWindow, QRect* AChanged, const TOwnPaint* AOwn)
{
    std::optional<TOwnPaint> found;
    if (!AOwn) {
        found = OwnPaintOf(text(), APalette);
        if (!found)
            return false;
    }
    const TOwnPaint* own = AOwn ? AOwn : &*found;
    FOwnTable = own->Table;
    const QColor pen = APalette.text().color();
    // Where nothing but the glyphs is to be drawn, no painter is needed:
    // they go straight into the picture the paint is redirected to (not
    // where the widget is rendered through another painter, which may be
    // transformed). The picture has the widget's pixel ratio (asking the
    // widget costs more than the rest of the paint).
    QPoint offset;
    QPaintDevice* target = nullptr;
    if (AInWindow) {
        target = AInWindow->Picture;
        offset = -AInWindow->Offset;
    } else if (!sharedPainter()) {
        target = redirected(&offset);
    }
    QImage* picture = target && target->devType() == QInternal::Image ? static_cast<QImage*>(target) : nullptr;
    const bool panel =
        !PanelLeavesBackground(*own->Panel, APalette, picture ? picture->devicePixelRatio() : devicePixelRatio());
    const bool glyphs = !own->Glyphs.Indexes.isEmpty();
    if (!glyphs)
        picture = nullptr;
    // A write into the window after a paint from cells over the same panel
    // renews only the pixels the last glyphs covered: the rest of the field
    // holds that panel still, and the new glyphs' box is checked to hold it
    // before they are drawn (so that the server is sent only what changed).
    // Not where Qt's paint opened the write in a picture with alpha: that
    // clears the whole field first.
    const std::optional<QRect> lastInk = AInWindow && picture && FLastPaintFromCells && FInk && FPanelPlain &&
            FInk->Picture == picture && FInk->Key == FPanelPlain->first && FInk->Panel == panel &&
            !(AInWindow->InPaint && picture->hasAlphaChannel())
        ? std::optional<QRect>(FInk->Area)
        : std::nullopt;
    FInk.reset();
    // Filled here just now: the whole region holds the background.
    bool filled = false;
    // Everything but the glyphs is in the picture.
    bool ready = false;
    if (picture && !panel) {
        const QColor& background = APalette.brush(backgroundRole()).color();
        filled = AFill &&
            (lastInk ? FillInPicture(*picture, -offset, *lastInk, background)
                     : FillInPicture(*picture, -offset, APainted, background));
        if (filled)
            AFill = false;
        ready = !AFill;
    } else if (picture && AFill) {
        ready = PanelInPicture(*picture, -offset, lastInk ? QRegion(*lastInk) : APainted, *own->Panel, APalette);
    }
    QRect ink;
    FLastPaintFromCells = ready &&
        DrawFromCells(*picture, -offset, FreshPainterHints(), *own->Table, own->Glyphs, own->TopLeft, own->Contents,
                      APainted, pen, filled && !lastInk, &ink, filled && lastInk ? &*lastInk : nullptr);
    if (FLastPaintFromCells) {
        FInk = TInk{ink, picture, FPanelPlain->first, panel};
        if (AChanged)
            *AChanged = lastInk ? (*lastInk | ink) : APainted.boundingRect();
        return true;
    }
    // Between paints nothing but the picture can be drawn on.
    if (AInWindow)
        return false;
    QPainter painter(this);
    if (AFill)
        FillWithPainter(painter, APainted, APalette);
    if (panel)
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, own->Panel, &painter, this);
    if (glyphs)
        if (const auto picture = PainterPicture(painter))
            FLastPaintFromCells = DrawFromCells(*picture->first, picture->second, painter.renderHints(), *own->Table,
                                                own->Glyphs, own->TopLeft, own->Contents, APainted, pen, false, nullptr);
    if (!FLastPaintFromCells && !own->Glyphs.Indexes.isEmpty()) {
        painter.setClipRect(own->Contents);
        painter.setPen(pen);
        QGlyphRun run;
        run.setRawFont(own->Table->RawFont());
        run.setGlyphIndexes(QList<quint32>(own->Glyphs.Indexes.begin(), own->Glyphs.Indexes.end()));
        run.setPositions(QList<QPointF>(own->Glyphs.Positions.begin(), own->Glyphs.Positions.end()));
        painter.drawGlyphRun(QPointF(own->TopLeft), run);
    }
    return true;
}

void TValueLineEdit::ShowValue(const QString& AText)
{
    if (text() == AText)
        return;
    const QSignalBlocker quiet(this);
    // Only a value this field would paint itself now, and only while no
    // screen reader reads the line edit's text. How it paints it is found
    // out here once: writing the text into the line edit changes none of it.
    const QPalette& palette = this->palette();
    std::optional<TOwnPaint> own;
    if (!hasFocus() && !QAccessible::isActive())
        own = OwnPaintOf(AText, palette);
    if (own) {
        if (!FValueOnly) {
            FHintsBefore = inputMethodHints();
            FValueOnly = true;
            setEchoMode(NoEcho);
            // Qt's fill of the background takes a painter of its own for
            // each paint: while the field holds a value only, it writes that
            // fill itself (Qt then treats it as opaque, which it is anyway).
            if (OwnFillHolds(palette)) {
                setAttribute(Qt::WA_OpaquePaintEvent);
                FOwnFill = true;
            }
        }
        // The program writes only numbers its fields take: the line edit
        // need not hand each one to the validator (a spin box's validator
        // reads the text back as a number) to find it acceptable.
        const QValidator* validator = this->validator();
        if (validator)
            setValidator(nullptr);
        // A text of another length moves the line edit's cursor, for which
        // it asks for a paint of the whole field: the field shows the value
        // itself just below, so that request is left out (updates are off
        // for this one call only; setUpdatesEnabled(true) would ask for a
        // paint of its own).
        const bool updates = updatesEnabled();
        if (updates)
            setAttribute(Qt::WA_UpdatesDisabled);
        {
            // What the line edit's own text control tells the line edit
            // about the change (its repaints, cursor, input method and side
            // widgets, the line edit's signals) is all for a text it shows:
            // it shows none now, and sends no signal either.
            const QSignalBlocker control(TextControl());
            setText(AText);
        }
        if (updates)
            setAttribute(Qt::WA_UpdatesDisabled, false);
        if (validator)
            setValidator(validator);
        if (!WriteInWindow(*own, palette))
            update();
        return;
    }
    EndValueOnly();
    setText(AText);
}

QObject* TValueLineEdit::TextControl()
{
    if (!FTextControlLooked) {
        FTextControlLooked = true;
        for (QObject* child : children())
            if (!child->isWidgetType() && std::strcmp(child->metaObject()->className(), "QWidgetLineControl") == 0) {
                FTextControl = child;
                break;
            }
    }
    return FTextControl;
}

bool TValueLineEdit::WriteInWindow(const TOwnPaint& AOwn, const QPalette& APalette)
{
    // Only after a paint of its own from cells over its own fill: the look,
    // panel and glyph table are those of this text's paint. AOwn's panel is
    // the one the field keeps, which any event other than a paint drops.
    if (!FOwnFill || !FLastPaintOwn || !FLastPaintFromCells || !FPanel || AOwn.Panel != &FPanel->Panel)
        return false;
    if (!OwnFillHolds(APalette))
        return false;
    std::optional<TWindowPicture> open = BeginWindowPicture(*this, rect());
    if (!open)
        return false;
    QRect changed;
    if (FWholeArea.boundingRect() != rect())
        FWholeArea = QRegion(rect());
    const bool written = PaintOwnText(FWholeArea, true, APalette, &*open, &changed, &AOwn);
    // Only what changed is shown (in the window's coordinates); nothing
    // where no pixel did.
    if (written)
        open->Area = changed.translated(open->Offset);
    EndWindowPicture(*open, written && !changed.isEmpty());
    if (written)
        ++FWindowWrites;
    return written;
}

void TValueLineEdit::EndValueOnly()
{
    if (!FValueOnly)
        return;
    FValueOnly = false;
    if (FOwnFill) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        FOwnFill = false;
    }
    setEchoMode(Normal);
    setInputMethodHints(FHintsBefore);
}

bool TValueLineEdit::KeepsValueOnly(const QEvent& AEvent)
{
    switch (AEvent.type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::Timer:
    case QEvent::Move:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        return true;
    default:
        return false;
    }
}

bool TValueLineEdit::ClearButtonEnabled()
{
    if (FClearButton == TPlain::Unknown)
        FClearButton = isClearButtonEnabled() ? TPlain::Yes : TPlain::No;
    return FClearButton == TPlain::Yes;
}

bool TValueLineEdit::event(QEvent* AEvent)
{
    // The clear button comes and goes as a child action.
    if (AEvent->type() == QEvent::ChildAdded || AEvent->type() == QEvent::ChildRemoved)
        FClearButton = TPlain::Unknown;
    if (FValueOnly && !KeepsValueOnly(*AEvent))
        EndValueOnly();
    if (AEvent->type() != QEvent::Paint)
        FPanel.reset();
    return QLineEdit::event(AEvent);
}

void TValueLineEdit::paintEvent(QPaintEvent* AEvent)
{
    // Qt did not fill the background: this paint does.
    const bool fill = FOwnFill;
    const QPalette& palette = this->palette();
    if (fill && !OwnFillHolds(palette)) {
        // The background changed in a way no event tells (auto-fill or the
        // background role): Qt fills it again from the next paint on.
        EndValueOnly();
        update();
    }
    if (PaintOwnText(AEvent->region(), fill, palette)) {
        FLastPaintOwn = true;
        FOwnSinceQt = true;
        return;
    }
    // A value it no longer paints itself (its look changed): the line edit
    // lays it out and shows it.
    EndValueOnly();
    if (fill) {
        QPainter painter(this);
        FillWithPainter(painter, AEvent->region(), palette);
    }
    QLineEdit::paintEvent(AEvent);
    FQtLook = CurrentLook();
    ++FLookSerial;
    FOwnTable.reset();
    FQtText = text();
    FQtTextPlain = TPlain::Unknown;
    FLastPaintOwn = false;
    FLastPaintFromCells = false;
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
