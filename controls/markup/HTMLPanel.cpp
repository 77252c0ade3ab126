#include "HTMLPanel.h"

#include "QorBasic.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

QString ToQString(std::string_view AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

// Pieces longer than this (a line without blanks) are measured every time:
// they rarely repeat, and keeping them would cost more than it saves.
constexpr size_t kLongestKeptPiece = 64;
// A text of many different words empties the store rather than growing it.
constexpr size_t kMostKeptPieces = 1 << 16;

uint64_t PieceHash(std::string_view APiece)
{
    const auto mix = [](uint64_t AHash, uint64_t AWord) {
        AHash = (AHash ^ AWord) * 0xFF51AFD7ED558CCDull;
        return AHash ^ (AHash >> 32);
    };
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ APiece.size();
    size_t at = 0;
    for (; at + 8 <= APiece.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, APiece.data() + at, 8);
        hash = mix(hash, word);
    }
    if (at < APiece.size()) {
        uint64_t word = 0;
        std::memcpy(&word, APiece.data() + at, APiece.size() - at);
        hash = mix(hash, word);
    }
    hash = (hash ^ (hash >> 29)) * 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 32);
}

// The widths of the pieces measured in one font style, found by the pieces'
// bytes: open addressing over small slots that point into a list of entries,
// whose bytes share one block, so neither a look-up nor keeping a piece
// allocates per piece, and growing moves only the slots.
class TPieceWidths {
public:
    const int64_t* Find(std::string_view APiece, uint64_t AHash) const
    {
        if (FSlots.empty())
            return nullptr;
        const size_t mask = FSlots.size() - 1;
        const auto tag = static_cast<uint32_t>(AHash >> 32);
        for (size_t i = AHash & mask;; i = (i + 1) & mask) {
            const uint64_t slot = FSlots[i];
            if (slot == 0)
                return nullptr;
            if (static_cast<uint32_t>(slot >> 32) != tag)
                continue;
            const TEntry& entry = FEntries[static_cast<uint32_t>(slot) - 1];
            if (entry.Length == APiece.size() &&
                std::memcmp(FBytes.data() + entry.Offset, APiece.data(), APiece.size()) == 0)
                return &entry.Width;
        }
    }

    // APiece is not kept yet and not empty.
    void Add(std::string_view APiece, uint64_t AHash, int64_t AWidth)
    {
        if (FEntries.size() >= kMostKeptPieces)
            Clear();
        if (2 * (FEntries.size() + 1) > FSlots.size())
            Grow();
        FEntries.push_back({static_cast<uint32_t>(FBytes.size()), static_cast<uint32_t>(APiece.size()), AWidth});
        FBytes.append(APiece);
        Place(AHash, FEntries.size());
    }

    void Clear()
    {
        FSlots.clear();
        FEntries.clear();
        FBytes.clear();
    }

private:
    struct TEntry {
        uint32_t Offset;
        uint32_t Length;
        int64_t Width;
    };
    // The hash's upper half beside the entry's number plus one; 0 is free.
    std::vector<uint64_t> FSlots;
    std::vector<TEntry> FEntries;
    std::string FBytes;

    void Place(uint64_t AHash, size_t ANumber)
    {
        const size_t mask = FSlots.size() - 1;
        size_t i = AHash & mask;
        while (FSlots[i] != 0)
            i = (i + 1) & mask;
        FSlots[i] = (AHash & 0xFFFFFFFF00000000ull) | ANumber;
    }

    void Grow()
    {
        FSlots.assign(FSlots.empty() ? 256 : 2 * FSlots.size(), 0);
        for (size_t i = 0; i < FEntries.size(); ++i)
            Place(PieceHash(std::string_view(FBytes).substr(FEntries[i].Offset, FEntries[i].Length)), i + 1);
    }
};

bool IsBlankByte(char AChar) { return AChar == ' '; }

} // namespace

// The piece sums of the text measured last in a pass. A wrapped line is
// measured prefix after prefix of the same text; each probe starts from the
// sum at the last piece boundary the texts share instead of at the start.
struct TPrefixSums {
    uint8_t Style = 0;
    std::string Text;
    // Where each piece of Text ends, and the sum of the widths up to there.
    std::vector<std::pair<size_t, int64_t>> Ends;
};

// Kerning, ligatures and joining act inside words, never across a blank, so
// a text's width is the sum of the widths of its words and runs of blanks,
// each shaped on its own; summed in Qt's 1/64 pixels and rounded as Qt rounds
// a whole text, it is the very width QFontMetrics gives for the whole. A pass
// measures the same words again and again (each probe of a wrapped line
// re-measures a prefix of it), so every piece is shaped once per font style.
struct THTMLPanel::TCaches {
    std::array<TPieceWidths, 16> PieceWidths;
    // Decoded resource pictures by reference; a null picture for one that
    // cannot be read.
    std::map<std::string, QImage, std::less<>> Pictures;
    // One text of UTF-16 reused for every piece shaped.
    QString Shaped;

    // APiece in UTF-16; ASCII, the common case, is copied into the one reused text.
    const QString& ShapedText(std::string_view APiece)
    {
        const bool ascii = std::all_of(APiece.begin(), APiece.end(),
                                       [](char AChar) { return static_cast<unsigned char>(AChar) < 0x80; });
        if (!ascii) {
            Shaped = ToQString(APiece);
            return Shaped;
        }
        Shaped.resize(static_cast<qsizetype>(APiece.size()));
        QChar* out = Shaped.data();
        for (size_t i = 0; i < APiece.size(); ++i)
            out[i] = QChar(static_cast<char16_t>(APiece[i]));
        return Shaped;
    }

    int64_t PieceWidth(uint8_t AStyle, std::string_view APiece, const QFontMetricsF& AMetrics)
    {
        auto& widths = PieceWidths[AStyle & 15];
        const bool kept = !APiece.empty() && APiece.size() <= kLongestKeptPiece;
        const uint64_t hash = kept ? PieceHash(APiece) : 0;
        if (kept)
            if (const int64_t* found = widths.Find(APiece, hash))
                return *found;
        const auto width = static_cast<int64_t>(std::llround(AMetrics.horizontalAdvance(ShapedText(APiece)) * 64));
        if (kept)
            widths.Add(APiece, hash, width);
        return width;
    }

    // The width of AText in the style (the sum of its pieces in 1/64 pixels,
    // rounded), continuing from ASums where AText shares a start with the text
    // measured before.
    int32_t TextWidth(uint8_t AStyle, std::string_view AText, const QFontMetricsF& AMetrics, TPrefixSums& ASums)
    {
        // A tab's width depends on where it stands: such a text is measured whole.
        if (AText.find('\t') != std::string_view::npos)
            return static_cast<int32_t>((PieceWidth(AStyle, AText, AMetrics) + 32) >> 6);
        const size_t shared = std::min(AText.size(), ASums.Text.size());
        if (ASums.Style != AStyle || std::memcmp(AText.data(), ASums.Text.data(), shared) != 0) {
            ASums.Style = AStyle;
            ASums.Text.clear();
            ASums.Ends.clear();
        }
        // The last boundary that is one of AText too: a piece that ended before
        // the end of the text measured then, or one that ends where AText ends.
        size_t start = 0;
        int64_t sum = 0;
        size_t kept = 0;
        for (size_t i = ASums.Ends.size(); i > 0; --i) {
            const auto& [end, total] = ASums.Ends[i - 1];
            if (end <= AText.size() && (end < ASums.Text.size() || end == AText.size())) {
                start = end;
                sum = total;
                kept = i;
                break;
            }
        }
        const bool extends = AText.size() > ASums.Text.size();
        if (extends) {
            ASums.Ends.resize(kept);
            ASums.Text.assign(AText);
        }
        while (start < AText.size()) {
            const bool blank = IsBlankByte(AText[start]);
            size_t end = start + 1;
            while (end < AText.size() && IsBlankByte(AText[end]) == blank)
                ++end;
            sum += PieceWidth(AStyle, AText.substr(start, end - start), AMetrics);
            if (extends)
                ASums.Ends.emplace_back(end, sum);
            start = end;
        }
        return static_cast<int32_t>((sum + 32) >> 6);
    }
};

// Draws and measures a pass in the panel's own font; without a painter it
// only measures.
class THTMLPanelCanvas : public TMarkupCanvas {
public:
    THTMLPanelCanvas(const THTMLPanel& APanel, QPainter* APainter, const QRect& APaintArea = QRect())
        : FPanel(APanel), FPainter(APainter), FBaseFont(APanel.font()), FPaintArea(APaintArea),
          FRightToLeft(APanel.layoutDirection() == Qt::RightToLeft)
    {
    }

    int32_t StrongDirection(std::string_view AText) override
    {
        size_t at = 0;
        while (at < AText.size()) {
            const auto byte = static_cast<unsigned char>(AText[at]);
            if (byte < 0x80) {
                // Every ASCII letter reads left to right; nothing else in ASCII has a direction.
                if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
                    return 1;
                ++at;
                continue;
            }
            uint32_t codePoint = 0;
            const size_t length = DecodeUTF8(AText, at, codePoint);
            at += length == 0 ? 1 : length;
            if (length == 0)
                continue;
            switch (QChar::direction(char32_t(codePoint))) {
            case QChar::DirL:
                return 1;
            case QChar::DirR:
            case QChar::DirAL:
                return -1;
            default:
                break;
            }
        }
        return 0;
    }

    void SetTextRightToLeft(bool ARightToLeft) override
    {
        if (ARightToLeft != FRightToLeft)
            FPainterSet = false;
        FRightToLeft = ARightToLeft;
    }

    void SetFont(uint8_t AStyle, TColor AColor) override
    {
        if (!FFonts[AStyle]) {
            QFont font = FBaseFont;
            font.setBold(AStyle & mfsBold);
            font.setItalic(AStyle & mfsItalic);
            font.setUnderline(AStyle & mfsUnderline);
            font.setStrikeOut(AStyle & mfsStrikeOut);
            FFonts[AStyle] = font;
            FMetrics[AStyle].emplace(font);
            FWidthMetrics[AStyle].emplace(font);
        }
        FStyle = AStyle;
        FColor = AColor;
    }

    int32_t TextWidth(std::string_view AText) override
    {
        return FPanel.FCaches->TextWidth(FStyle, AText, *FWidthMetrics[FStyle], FSums);
    }

    int32_t TextHeight(std::string_view) override { return LineBoxHeight(); }

    void DrawText(int32_t AX, int32_t AY, std::string_view AText) override
    {
        if (!FPainter || !MeetsPaintArea(AY, LineBoxHeight()))
            return;
        // The painter takes font and colour only for text it draws: a long
        // text switches styles far more often than a paint draws lines.
        if (!FPainterSet || FPainterStyle != FStyle || FPainterColor != FColor) {
            // Right to left, runs follow each other leftwards: a run's leading
            // blank belongs at its right end, where a right-to-left painter puts
            // it. A paragraph that reads left to right is drawn left to right.
            FPainter->setLayoutDirection(FRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            FPainter->setFont(*FFonts[FStyle]);
            const QColor colour = ColorToQColor(FColor, FPanel.palette());
            FPainter->setPen(colour.isValid() ? colour : FPanel.palette().color(QPalette::WindowText));
            FPainterSet = true;
            FPainterStyle = FStyle;
            FPainterColor = FColor;
        }
        FPainter->drawText(QPoint(AX, AY + FMetrics[FStyle]->ascent()), ToQString(AText));
    }

    bool DrawPicture(const std::string& AReference, int32_t AX, int32_t AY, int32_t& AWidth,
                     int32_t& AHeight) override
    {
        const QImage picture = FPanel.FindPicture(AReference);
        if (picture.isNull())
            return false;
        if (FPainter && MeetsPaintArea(AY, picture.height()))
            FPainter->drawImage(QPoint(AX, AY), picture);
        AWidth = picture.width();
        AHeight = picture.height();
        return true;
    }

private:
    const THTMLPanel& FPanel;
    QPainter* FPainter;
    QFont FBaseFont;
    QRect FPaintArea;
    // The base direction of the text drawn now.
    bool FRightToLeft;
    uint8_t FStyle = 0;
    TColor FColor = 0;
    bool FPainterSet = false;
    uint8_t FPainterStyle = 0;
    TColor FPainterColor = 0;
    std::array<std::optional<QFont>, 16> FFonts;
    std::array<std::optional<QFontMetrics>, 16> FMetrics;
    // Widths in Qt's 1/64 pixels, before rounding.
    std::array<std::optional<QFontMetricsF>, 16> FWidthMetrics;
    TPrefixSums FSums;

    int32_t LineBoxHeight() const { return FMetrics[FStyle]->height(); }

    // A line box that ends above the area or starts below it is not drawn; a
    // line's height of slack on either side keeps accents and descenders that
    // reach out of their box.
    bool MeetsPaintArea(int32_t ATop, int32_t AHeight) const
    {
        if (!FPaintArea.isValid())
            return true;
        const int64_t slack = LineBoxHeight();
        return int64_t(ATop) + AHeight + slack > FPaintArea.top() && int64_t(ATop) - slack <= FPaintArea.bottom();
    }
};

THTMLPanel::THTMLPanel(QWidget* AOwner) : QWidget(AOwner), FCaches(std::make_unique<TCaches>())
{
    setMouseTracking(true);
    FSettings.DefaultColor = clDefault;
    resize(250, 50);
}

THTMLPanel::~THTMLPanel() = default;

void THTMLPanel::SetHTML(const std::string& AValue)
{
    FHTML = FAutoCreateLinks || FAutoCreateLineBreaks ? PrepareHTML(AValue) : AValue;
    ApplyAutoSize();
    repaint();
}

std::string THTMLPanel::PrepareHTML(const std::string& AText) const
{
    return ::PrepareHTML(AText, FAutoCreateLineBreaks, FAutoCreateLinks);
}

void THTMLPanel::Changed()
{
    ApplyAutoSize();
    update();
}

void THTMLPanel::SetLineHeight(int32_t AValue)
{
    FSettings.LineHeight = AValue;
    Changed();
}

void THTMLPanel::SetParagraphHeight(int32_t AValue)
{
    FSettings.ParagraphHeight = AValue;
    Changed();
}

void THTMLPanel::SetParagraphHeight2(int32_t AValue)
{
    FSettings.ParagraphHeight2 = AValue;
    Changed();
}

void THTMLPanel::SetLinkColor(TColor AValue)
{
    FSettings.LinkColor = AValue;
    update();
}

void THTMLPanel::SetPadding(int32_t AValue)
{
    FSettings.Padding = AValue;
    Changed();
}

void THTMLPanel::SetPaddingTop(int32_t AValue)
{
    FSettings.PaddingTop = AValue;
    Changed();
}

void THTMLPanel::SetPaddingRight(int32_t AValue)
{
    FSettings.PaddingRight = AValue;
    Changed();
}

void THTMLPanel::SetPaddingBottom(int32_t AValue)
{
    FSettings.PaddingBottom = AValue;
    Changed();
}

void THTMLPanel::SetPaddingLeft(int32_t AValue)
{
    FSettings.PaddingLeft = AValue;
    Changed();
}

void THTMLPanel::SetStartX(int32_t AValue)
{
    FSettings.StartX = AValue;
    Changed();
}

void THTMLPanel::SetStartY(int32_t AValue)
{
    FSettings.StartY = AValue;
    Changed();
}

void THTMLPanel::SetEndX(int32_t AValue)
{
    FSettings.EndX = AValue;
    Changed();
}

void THTMLPanel::SetTransparentColorBitmapRes(TColor AValue)
{
    if (AValue != FTransparentColorBitmapRes)
        FCaches->Pictures.clear();
    FTransparentColorBitmapRes = AValue;
    update();
}

void THTMLPanel::SetColor(TColor AValue)
{
    FColor = AValue;
    const QColor colour = ColorToQColor(AValue, palette());
    setAutoFillBackground(colour.isValid());
    if (colour.isValid()) {
        QPalette background = palette();
        background.setColor(QPalette::Window, colour);
        setPalette(background);
    }
    update();
}

void THTMLPanel::SetAutoSize(bool AValue)
{
    FAutoSize = AValue;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(AValue);
    setSizePolicy(policy);
    ApplyAutoSize();
}

std::string THTMLPanel::Hint() const { return QStringToUtf8(toolTip()); }

void THTMLPanel::AddPicture(const std::string& AName, const QImage& APicture)
{
    FPictures.push_back({AName, APicture});
    Changed();
}

TMarkupSettings THTMLPanel::PassSettings(int32_t AWidth) const
{
    TMarkupSettings settings = FSettings;
    settings.Width = AWidth;
    const QFont own = font();
    settings.FontStyle = static_cast<uint8_t>((own.bold() ? mfsBold : 0) | (own.italic() ? mfsItalic : 0) |
                                              (own.underline() ? mfsUnderline : 0) |
                                              (own.strikeOut() ? mfsStrikeOut : 0));
    return settings;
}

void THTMLPanel::RunPass(int32_t AWidth, QPainter* APainter, const QRect& APaintArea) const
{
    THTMLPanelCanvas canvas(*this, APainter, APaintArea);
    if (layoutDirection() == Qt::RightToLeft) {
        THTMLPanelCanvas measure(*this, nullptr);
        RunMarkupPassRightToLeft(FHTML, PassSettings(AWidth), measure, canvas, FMemory, FResult);
    } else {
        RunMarkupPass(FHTML, PassSettings(AWidth), canvas, FMemory, FResult);
    }
    if (FResult.HintCompleted)
        FShowHint = true;
}

void THTMLPanel::Layout(bool AMeasureOnly)
{
    if (AMeasureOnly) {
        RunPass(width(), nullptr);
        return;
    }
    QPainter painter(this);
    RunPass(width(), &painter);
}

QSize THTMLPanel::sizeHint() const
{
    RunPass(width(), nullptr);
    return QSize(width(), FResult.ContentHeight > 0 ? FResult.ContentHeight : height());
}

int THTMLPanel::heightForWidth(int AWidth) const
{
    // A layout asking about another width must not disturb the areas of the
    // shown text.
    THTMLPanelCanvas canvas(*this, nullptr);
    TMarkupMemory memory = FMemory;
    TMarkupPassResult result;
    RunMarkupPass(FHTML, PassSettings(AWidth), canvas, memory, result);
    return result.ContentHeight > 0 ? result.ContentHeight : height();
}

void THTMLPanel::ApplyAutoSize()
{
    if (!FAutoSize)
        return;
    updateGeometry();
    // A panel that no layout manages sizes itself.
    if (!parentWidget() || !parentWidget()->layout()) {
        RunPass(width(), nullptr);
        if (FResult.ContentHeight > 0 && FResult.ContentHeight != height())
            resize(width(), FResult.ContentHeight);
    }
}

QImage THTMLPanel::FindPicture(const std::string& AReference) const
{
    int32_t index = -1;
    if (TryReadIntegerText(AReference, index) && index >= 0) {
        if (static_cast<size_t>(index) < FPictures.size() && !FPictures[index].Picture.isNull())
            return FPictures[index].Picture;
    } else {
        for (const TPicture& entry : FPictures)
            if (entry.Name == AReference) {
                if (!entry.Picture.isNull())
                    return entry.Picture;
                break;
            }
    }
    return LoadResourcePicture(AReference);
}

QImage THTMLPanel::LoadResourcePicture(const std::string& AReference) const
{
    if (const auto kept = FCaches->Pictures.find(AReference); kept != FCaches->Pictures.end())
        return kept->second;
    QImage& picture = FCaches->Pictures[AReference];
    QImageReader reader(QStringLiteral(":/res/") + Utf8ToQString(UTF8LowerCase(AReference)));
    reader.setDecideFormatFromContent(true);
    const bool bitmap = reader.format() == "bmp";
    // A picture that cannot be read counts as not found.
    if (!reader.read(&picture)) {
        picture = QImage();
        return picture;
    }
    if (bitmap && FTransparentColorBitmapRes != clNone) {
        const QRgb key = ColorToQColor(FTransparentColorBitmapRes, palette()).rgb() & RGB_MASK;
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if ((line[x] & RGB_MASK) == key)
                    line[x] = 0;
        }
    }
    return picture;
}

bool THTMLPanel::event(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::ToolTip && !FShowHint) {
        AEvent->ignore();
        return true;
    }
    return QWidget::event(AEvent);
}

void THTMLPanel::paintEvent(QPaintEvent* AEvent)
{
    QPainter painter(this);
    RunPass(width(), &painter, AEvent->rect());
}

void THTMLPanel::mouseMoveEvent(QMouseEvent* AEvent)
{
    QWidget::mouseMoveEvent(AEvent);
    const QPoint at = AEvent->position().toPoint();
    QString hint;
    for (const TMarkupArea& area : FResult.HintAreas)
        if (area.Rect.Contains(at.x(), at.y()))
            hint = Utf8ToQString(area.Text);
    setToolTip(hint);
    bool overLink = false;
    for (const TMarkupArea& area : FResult.LinkAreas)
        overLink = overLink || area.Rect.Contains(at.x(), at.y());
    if (overLink)
        setCursor(Qt::PointingHandCursor);
    else if (cursor().shape() != Qt::ArrowCursor)
        unsetCursor();
}

void THTMLPanel::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget::mousePressEvent(AEvent);
    // A press that may open a link is the panel's own.
    AEvent->accept();
    FPressed = AEvent->button() == Qt::LeftButton;
}

void THTMLPanel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QWidget::mouseReleaseEvent(AEvent);
    const bool click = FPressed && AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint());
    FPressed = false;
    // The position comes from the event: the screen cursor does not follow
    // synthetic clicks.
    if (click)
        OpenLinkAt(AEvent->position().toPoint());
}

void THTMLPanel::OpenLinkAt(QPoint APosition)
{
    for (const TMarkupArea& area : FResult.LinkAreas) {
        if (!area.Rect.Contains(APosition.x(), APosition.y()))
            continue;
        const QUrl url(Utf8ToQString(MarkupLinkAddress(area.Text, FURLAppendix, FURLAppendixForURLPart)));
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == u"http" || scheme == u"https" || scheme == u"mailto"))
            QDesktopServices::openUrl(url);
        return;
    }
}

void THTMLPanel::wheelEvent(QWheelEvent* AEvent)
{
    if (!FireMouseWheel(OnMouseWheel, this, AEvent))
        QWidget::wheelEvent(AEvent);
}

void THTMLPanel::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    ApplyAutoSize();
}

void THTMLPanel::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        for (auto& widths : FCaches->PieceWidths)
            widths.Clear();
        ApplyAutoSize();
    } else if (AEvent->type() == QEvent::PaletteChange) {
        // The transparent colour may be a system colour of the palette.
        FCaches->Pictures.clear();
    }
    else if (AEvent->type() == QEvent::LayoutDirectionChange)
        update();
}
