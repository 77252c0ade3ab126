#include "PanelMarkup.h"

#include "IntegerText.h"
#include "QorBasic.h"
#include "QorTypes.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

int32_t ClampToInt(int64_t AValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool IsTrimmed(char AChar) { return static_cast<unsigned char>(AChar) < 33; }

std::string_view TrimLeftView(std::string_view AText)
{
    size_t start = 0;
    while (start < AText.size() && IsTrimmed(AText[start]))
        ++start;
    return AText.substr(start);
}

bool IsBlankOnly(std::string_view AText)
{
    return std::all_of(AText.begin(), AText.end(), IsTrimmed);
}

bool StartsWith(std::string_view AText, std::string_view APrefix)
{
    return AText.size() >= APrefix.size() && AText.compare(0, APrefix.size(), APrefix) == 0;
}

// The value of a tag with a fixed prefix: everything between the prefix and
// the final ">".
std::string TagValue(std::string_view ATag, size_t APrefixLength)
{
    return std::string(ATag.substr(APrefixLength, ATag.size() - APrefixLength - 1));
}

// A prefix tag matches when it begins with its prefix and is longer than its
// minimum length.
bool IsValueTag(std::string_view ATag, std::string_view APrefix, size_t AMinimum)
{
    return ATag.size() > AMinimum && StartsWith(ATag, APrefix);
}

// Whether the pass takes ATag as markup rather than drawing it as text (the
// rules of TMarkupPass::ApplyTag); link and hint tags open and close
// ALinkOpen and AHintOpen as the pass would.
bool IsMarkupTag(std::string_view ATag, bool& ALinkOpen, bool& AHintOpen)
{
    static constexpr std::string_view kPlain[] = {"<b>",       "</b>",   "<i>",    "</i>",      "<u>",      "</u>",
                                                  "<s>",       "</s>",   "<br>",   "<p>",       "<p2>",     "</col>",
                                                  "</column>", "<remx>", "<remy>", "<setremx>", "<setremy>"};
    static constexpr struct {
        std::string_view Prefix;
        size_t Minimum;
    } kValued[] = {{"<setx=", 7},   {"<sety=", 7},       {"<movex=", 8},    {"<movey=", 8},
                   {"<column=", 9}, {"<setstartx=", 12}, {"<setendx=", 10}, {"<img=", 6}};
    if (std::find(std::begin(kPlain), std::end(kPlain), ATag) != std::end(kPlain))
        return true;
    if ((ATag.size() == 12 || ATag.size() == 9) && StartsWith(ATag, "<col="))
        return true;
    if (IsValueTag(ATag, "<a=", 5) || (ATag == "</a>" && ALinkOpen)) {
        ALinkOpen = ATag != "</a>";
        return true;
    }
    if (IsValueTag(ATag, "<hint=", 7) || (ATag == "</hint>" && AHintOpen)) {
        AHintOpen = ATag != "</hint>";
        return true;
    }
    return std::any_of(std::begin(kValued), std::end(kValued),
                       [&](const auto& AValued) { return IsValueTag(ATag, AValued.Prefix, AValued.Minimum); });
}

// Mirrors the draws of a left-to-right pass for a right-to-left panel: a box
// from x to x + width lands from Width - x - width to Width - x, so line
// starts, pen positions and pictures move to the right edge and runs follow
// each other leftwards. Pictures are measured first, because their width
// decides where they go.
//
// In a left-to-right paragraph the draws of a stretch are kept until the
// stretch ends; then the stretch as a whole goes where mirroring puts its
// extent, its draws in their own order inside it. Kept texts point into the
// pass's markup, which outlives the canvas.
class TMirroredCanvas : public TMarkupCanvas {
public:
    TMirroredCanvas(TMarkupCanvas& AMeasure, TMarkupCanvas& ACanvas, int64_t AWidth)
        : FMeasure(AMeasure), FCanvas(ACanvas), FWidth(AWidth)
    {
    }
    void SetFont(uint8_t AStyle, TColor AColor) override
    {
        FStyle = AStyle;
        FColor = AColor;
        FCanvas.SetFont(AStyle, AColor);
    }
    int32_t TextWidth(std::string_view AText) override { return FCanvas.TextWidth(AText); }
    int32_t TextHeight(std::string_view AText) override { return FCanvas.TextHeight(AText); }
    int32_t StrongDirection(std::string_view AText) override { return FCanvas.StrongDirection(AText); }
    void DrawText(int32_t AX, int32_t AY, std::string_view AText) override
    {
        const int32_t width = FCanvas.TextWidth(AText);
        if (FLeftToRight)
            FStretch.push_back({AText, {}, AX, AY, width, FStyle, FColor});
        else
            FCanvas.DrawText(Mirrored(AX, width), AY, AText);
    }
    bool DrawPicture(const std::string& AReference, int32_t AX, int32_t AY, int32_t& AWidth, int32_t& AHeight) override
    {
        if (!FMeasure.DrawPicture(AReference, AX, AY, AWidth, AHeight))
            return false;
        if (FLeftToRight) {
            FStretch.push_back({{}, AReference, AX, AY, AWidth, FStyle, FColor});
            return true;
        }
        int32_t width = 0;
        int32_t height = 0;
        return FCanvas.DrawPicture(AReference, Mirrored(AX, AWidth), AY, width, height);
    }

    // A paragraph begins; ALeftToRight tells which way it reads.
    void StartParagraph(bool ALeftToRight)
    {
        EndStretch();
        if (ALeftToRight == FLeftToRight && FDirectionSet)
            return;
        FLeftToRight = ALeftToRight;
        FDirectionSet = true;
        FCanvas.SetTextRightToLeft(!ALeftToRight);
    }

    // The pen is set rather than advanced: what follows starts a new stretch.
    void EndStretch()
    {
        if (FStretch.empty()) {
            ResolveAreas(std::nullopt);
            return;
        }
        int64_t left = std::numeric_limits<int64_t>::max();
        int64_t right = std::numeric_limits<int64_t>::min();
        for (const TKept& kept : FStretch) {
            left = std::min<int64_t>(left, kept.X);
            right = std::max<int64_t>(right, int64_t(kept.X) + kept.Width);
        }
        // The stretch's extent mirrored: from Width - right to Width - left.
        const int64_t shift = FWidth - left - right;
        for (const TKept& kept : FStretch) {
            FCanvas.SetFont(kept.Style, kept.Color);
            const int32_t x = ClampToInt(kept.X + shift);
            if (kept.Reference.empty()) {
                FCanvas.DrawText(x, kept.Y, kept.Text);
            } else {
                int32_t width = 0;
                int32_t height = 0;
                FCanvas.DrawPicture(kept.Reference, x, kept.Y, width, height);
            }
        }
        FCanvas.SetFont(FStyle, FColor);
        FStretch.clear();
        ResolveAreas(shift);
    }

    // An area was just added to AAreas: right to left it is mirrored now,
    // left to right it moves with the stretch it ends in.
    void AreaAdded(std::vector<TMarkupArea>& AAreas)
    {
        if (FLeftToRight)
            FPendingAreas.push_back({&AAreas, AAreas.size() - 1});
        else
            AAreas.back().Rect = Mirrored(AAreas.back().Rect);
    }

private:
    struct TKept {
        std::string_view Text;
        std::string Reference;
        int32_t X;
        int32_t Y;
        int32_t Width;
        uint8_t Style;
        TColor Color;
    };
    struct TPendingArea {
        std::vector<TMarkupArea>* Areas;
        size_t Index;
    };

    TMarkupCanvas& FMeasure;
    TMarkupCanvas& FCanvas;
    int64_t FWidth;
    uint8_t FStyle = 0;
    TColor FColor = 0;
    bool FLeftToRight = false;
    bool FDirectionSet = false;
    std::vector<TKept> FStretch;
    std::vector<TPendingArea> FPendingAreas;

    int32_t Mirrored(int32_t AX, int32_t AWidth) const { return ClampToInt(FWidth - AX - AWidth); }

    TMarkupRect Mirrored(const TMarkupRect& ARect) const
    {
        return {ClampToInt(FWidth - ARect.Right), ARect.Top, ClampToInt(FWidth - ARect.Left), ARect.Bottom};
    }

    // Areas of a stretch that drew nothing are mirrored as they are.
    void ResolveAreas(std::optional<int64_t> AShift)
    {
        for (const TPendingArea& pending : FPendingAreas) {
            TMarkupRect& rect = (*pending.Areas)[pending.Index].Rect;
            if (AShift)
                rect = {ClampToInt(rect.Left + *AShift), rect.Top, ClampToInt(rect.Right + *AShift), rect.Bottom};
            else
                rect = Mirrored(rect);
        }
        FPendingAreas.clear();
    }
};

class TMarkupPass {
public:
    TMarkupPass(const TMarkupSettings& ASettings, TMarkupCanvas& ACanvas, TMarkupMemory& AMemory,
                TMarkupPassResult& AResult, TMirroredCanvas* AMirror = nullptr)
        : FSettings(ASettings), FCanvas(ACanvas), FMemory(AMemory), FResult(AResult), FMirror(AMirror)
    {
    }

    void Run(const std::string& AMarkup)
    {
        FResult = TMarkupPassResult();
        // Each pass starts in the font's own style, so an unclosed style tag
        // cannot leak into the text before it on the next paint.
        FStyle = FSettings.FontStyle;
        FColor = FSettings.DefaultColor;
        ApplyFont();
        FLineHeight = int64_t(FCanvas.TextHeight("Wg")) + FSettings.LineHeight;
        FLineStart = int64_t(FSettings.Padding) + FSettings.PaddingLeft + FSettings.StartX;
        FPenX = FLineStart;
        FPenY = int64_t(FSettings.Padding) + FSettings.PaddingTop + FSettings.StartY;
        FInnerRight = int64_t(FSettings.Width) - FSettings.Padding - FSettings.PaddingRight;
        FRightLimit = FInnerRight - FSettings.EndX;
        FGreatestY = FPenY;

        const std::string_view text(AMarkup);
        size_t pos = 0;
        StartParagraph(text, 0);
        while (true) {
            const size_t open = text.find('<', pos);
            const size_t close = open == std::string_view::npos ? open : text.find('>', open + 1);
            if (close == std::string_view::npos) {
                DrawRun(text.substr(pos));
                break;
            }
            DrawRun(text.substr(pos, open - pos));
            // Lines a run wrapped onto count as reached even when the next tag
            // moves the pen up.
            FGreatestY = std::max(FGreatestY, FPenY);
            const std::string_view tag = text.substr(open, close - open + 1);
            ApplyTag(tag);
            FGreatestY = std::max(FGreatestY, FPenY);
            pos = close + 1;
            if (tag == "<p>" || tag == "<p2>")
                StartParagraph(text, pos);
        }
        if (FMirror)
            FMirror->EndStretch();
        const int64_t finalY = std::max(FPenY, FGreatestY);
        FResult.ContentHeight =
            ClampToInt(finalY + FLineHeight + FSettings.Padding + FSettings.PaddingBottom);
    }

private:
    const TMarkupSettings& FSettings;
    TMarkupCanvas& FCanvas;
    TMarkupMemory& FMemory;
    TMarkupPassResult& FResult;
    // Set for a right-to-left pass.
    TMirroredCanvas* FMirror;

    uint8_t FStyle = 0;
    TColor FColor = 0;
    int64_t FLineHeight = 0;
    int64_t FLineStart = 0;
    int64_t FPenX = 0;
    int64_t FPenY = 0;
    int64_t FInnerRight = 0;
    int64_t FRightLimit = 0;
    int64_t FGreatestY = 0;
    // The lowest bottom of the pictures drawn since the last paragraph break.
    int64_t FPictureBottom = std::numeric_limits<int64_t>::min();

    bool FLinkOpen = false;
    std::string FLinkTarget;
    int64_t FLinkX = 0;
    int64_t FLinkY = 0;
    TColor FLinkSavedColor = 0;

    bool FHintOpen = false;
    std::string FHintText;
    int64_t FHintX = 0;
    int64_t FHintY = 0;

    // Byte offsets of the code-point ends of the current wrap walk.
    std::vector<size_t> FEnds;

    void ApplyFont() { FCanvas.SetFont(FStyle, FColor); }

    // Which way the paragraph from AFrom on reads: its first letter with a
    // direction, in text the pass draws, decides; 0 when it has none.
    int32_t ParagraphDirection(std::string_view AText, size_t AFrom)
    {
        bool linkOpen = FLinkOpen;
        bool hintOpen = FHintOpen;
        size_t pos = AFrom;
        while (pos < AText.size()) {
            const size_t open = AText.find('<', pos);
            const size_t close = open == std::string_view::npos ? open : AText.find('>', open + 1);
            if (close == std::string_view::npos)
                return FCanvas.StrongDirection(AText.substr(pos));
            if (const int32_t direction = FCanvas.StrongDirection(AText.substr(pos, open - pos)))
                return direction;
            const std::string_view tag = AText.substr(open, close - open + 1);
            if (tag == "<p>" || tag == "<p2>")
                return 0;
            if (!IsMarkupTag(tag, linkOpen, hintOpen))
                if (const int32_t direction = FCanvas.StrongDirection(tag))
                    return direction;
            pos = close + 1;
        }
        return 0;
    }

    // A right-to-left pass lays out a paragraph without a letter that reads
    // left to right first as it did before; one whose first such letter does
    // keeps its stretches in left-to-right order.
    void StartParagraph(std::string_view AText, size_t AFrom)
    {
        if (FMirror)
            FMirror->StartParagraph(ParagraphDirection(AText, AFrom) > 0);
    }

    void EndStretch()
    {
        if (FMirror)
            FMirror->EndStretch();
    }

    void AreaAdded(std::vector<TMarkupArea>& AAreas)
    {
        if (FMirror)
            FMirror->AreaAdded(AAreas);
    }

    int64_t Width(std::string_view AText) { return AText.empty() ? 0 : FCanvas.TextWidth(AText); }

    void Draw(std::string_view AText)
    {
        if (!AText.empty())
            FCanvas.DrawText(ClampToInt(FPenX), ClampToInt(FPenY), AText);
    }

    void DrawAdvancing(std::string_view AText, int64_t AWidth)
    {
        Draw(AText);
        FPenX += AWidth;
    }

    TMarkupRect AreaRect(int64_t ALeft, int64_t ATop) const
    {
        return {ClampToInt(ALeft), ClampToInt(ATop), ClampToInt(FPenX), ClampToInt(FPenY + FLineHeight)};
    }

    void AutomaticLineBreak()
    {
        EndStretch();
        FPenX = FLineStart;
        FPenY += FLineHeight;
        if (FLinkOpen) {
            FLinkX = FPenX;
            FLinkY = FPenY;
        }
        if (FHintOpen) {
            FHintX = FPenX;
            FHintY = FPenY;
        }
    }

    void DrawRun(std::string_view ARun)
    {
        if (FPenX > FLineStart) {
            const std::string_view trimmed = TrimLeftView(ARun);
            const size_t blank = trimmed.find(' ');
            const std::string_view word = blank == std::string_view::npos ? trimmed : trimmed.substr(0, blank + 1);
            if (!word.empty() && Width(word) + FPenX >= FRightLimit) {
                AutomaticLineBreak();
                ARun = TrimLeftView(ARun);
            }
        }
        if (IsBlankOnly(ARun))
            return;
        const int64_t width = Width(ARun);
        if (width + FPenX < FRightLimit) {
            DrawAdvancing(ARun, width);
            return;
        }
        Wrap(ARun);
    }

    // The byte length of the first ACount code points of the walk, decoding
    // further only when needed (a byte that starts no character counts as one).
    size_t PrefixBytes(std::string_view AText, size_t ACount)
    {
        while (FEnds.size() < ACount) {
            const size_t at = FEnds.empty() ? 0 : FEnds.back();
            uint32_t codePoint = 0;
            const size_t length = DecodeUTF8(AText, at, codePoint);
            FEnds.push_back(at + (length == 0 ? 1 : length));
        }
        return FEnds[ACount - 1];
    }

    // ACount, or fewer when AText has fewer code points; decodes only as far
    // as needed.
    size_t CodePointLimit(std::string_view AText, size_t ACount)
    {
        while (FEnds.size() < ACount && (FEnds.empty() ? 0 : FEnds.back()) < AText.size())
            PrefixBytes(AText, FEnds.size() + 1);
        return std::min(ACount, FEnds.size());
    }

    bool PrefixFits(std::string_view AText, size_t ACount, int64_t& AWidth)
    {
        AWidth = Width(AText.substr(0, PrefixBytes(AText, ACount)));
        return AWidth + FPenX < FRightLimit;
    }

    // The number of leading code points of AText that fit before the right
    // limit (growing probes, then halving), and whether they are all of it.
    size_t FittingCodePoints(std::string_view AText, bool& AAll, int64_t& AAllWidth)
    {
        FEnds.clear();
        AAll = false;
        size_t fits = 0;
        size_t probe = 1;
        size_t fails = 0;
        int64_t width = 0;
        while (true) {
            const size_t count = CodePointLimit(AText, probe);
            if (count == 0)
                return 0;
            if (!PrefixFits(AText, count, width)) {
                fails = count;
                break;
            }
            fits = count;
            if (count < probe || FEnds[count - 1] == AText.size()) {
                AAll = true;
                AAllWidth = width;
                return fits;
            }
            probe *= 2;
        }
        while (fails - fits > 1) {
            const size_t middle = fits + (fails - fits) / 2;
            if (PrefixFits(AText, middle, width))
                fits = middle;
            else
                fails = middle;
        }
        return fits;
    }

    // Where the current wrap walk may end a line: a blank or a wide code point
    // after the first, with the byte after it.
    struct TBreak {
        size_t At;
        size_t End;
    };
    std::vector<TBreak> FBreaks;
    // How far the walk's text has been searched for breaks.
    size_t FBreakScan = 0;

    // Finds the next break of AText, searching only as far as it lies; False
    // at the text's end. Every blank and every byte from 0xC0 on starts a code
    // point of the walk, so the search needs to decode only candidates.
    bool NextBreak(std::string_view AText)
    {
        while (FBreakScan < AText.size()) {
            const size_t at = FBreakScan;
            const auto byte = static_cast<unsigned char>(AText[at]);
            size_t length = 1;
            uint32_t codePoint = byte;
            if (byte >= 0xE0) {
                length = DecodeUTF8(AText, at, codePoint);
                if (length == 0) {
                    length = 1;
                    codePoint = byte;
                }
            }
            FBreakScan = at + length;
            if (at > 0 && (codePoint == 0x20 || codePoint > 10000)) {
                FBreaks.push_back({at, at + length});
                return true;
            }
        }
        return false;
    }

    bool BytesFit(std::string_view AText, size_t ABytes, int64_t& AWidth)
    {
        AWidth = Width(AText.substr(0, ABytes));
        return AWidth + FPenX < FRightLimit;
    }

    // The byte offset of the last break whose text up to and including it
    // fits before the right limit, 0 when none does (growing probes over the
    // breaks, then halving). With AAskAll, AAll tells whether the whole text
    // fits, AAllWidth then its width. The breaks of the code-point walk are
    // the same: one lies among the code points that fit exactly when its
    // prefix fits.
    size_t LastFittingBreak(std::string_view AText, bool AAskAll, bool& AAll, int64_t& AAllWidth)
    {
        FBreaks.clear();
        FBreakScan = 0;
        AAll = false;
        size_t fits = 0;
        size_t fails = 0;
        int64_t width = 0;
        for (size_t probe = 1; fails == 0; probe *= 2) {
            while (FBreaks.size() < probe && NextBreak(AText)) { }
            if (FBreaks.size() <= fits) {
                // Every break fits; only the whole text is left to ask about.
                if (AAskAll && BytesFit(AText, AText.size(), width)) {
                    AAll = true;
                    AAllWidth = width;
                }
                return fits == 0 ? 0 : FBreaks[fits - 1].At;
            }
            const size_t count = std::min(probe, FBreaks.size());
            if (BytesFit(AText, FBreaks[count - 1].End, width))
                fits = count;
            else
                fails = count;
        }
        while (fails - fits > 1) {
            const size_t middle = fits + (fails - fits) / 2;
            if (BytesFit(AText, FBreaks[middle - 1].End, width))
                fits = middle;
            else
                fails = middle;
        }
        return fits == 0 ? 0 : FBreaks[fits - 1].At;
    }

    void Wrap(std::string_view ARest)
    {
        // The caller measured the whole run already and it did not fit; later
        // rounds ask whether the rest fits.
        bool firstRound = true;
        while (true) {
            bool all = false;
            int64_t allWidth = 0;
            size_t lineBytes = LastFittingBreak(ARest, !firstRound, all, allWidth);
            if (all) {
                DrawAdvancing(ARest, allWidth);
                return;
            }
            firstRound = false;
            if (lineBytes == 0) {
                // No break fits: the line ends inside a word, after the code
                // points that fit, or holds the whole rest when not even one does.
                bool whole = false;
                int64_t wholeWidth = 0;
                const size_t fits = FittingCodePoints(ARest, whole, wholeWidth);
                lineBytes = fits == 0 ? ARest.size() : FEnds[fits - 1];
            }
            Draw(ARest.substr(0, lineBytes));
            AutomaticLineBreak();
            ARest = TrimLeftView(ARest.substr(lineBytes));
            if (ARest.empty())
                return;
        }
    }

    void ApplyTag(std::string_view ATag)
    {
        if (ApplyStyleTag(ATag) || ApplyBreakTag(ATag) || ApplyColourTag(ATag) || ApplyAreaTag(ATag) ||
            ApplyPenTag(ATag) || ApplyPictureTag(ATag))
            return;
        // Anything else, including a closing tag with nothing open, is text.
        DrawAdvancing(ATag, Width(ATag));
    }

    bool ApplyStyleTag(std::string_view ATag)
    {
        static constexpr struct {
            std::string_view Open;
            std::string_view Close;
            uint8_t Bit;
        } kStyles[] = {
            {"<b>", "</b>", mfsBold},
            {"<i>", "</i>", mfsItalic},
            {"<u>", "</u>", mfsUnderline},
            {"<s>", "</s>", mfsStrikeOut},
        };
        for (const auto& style : kStyles) {
            if (ATag == style.Open)
                FStyle |= style.Bit;
            else if (ATag == style.Close)
                FStyle &= static_cast<uint8_t>(~style.Bit);
            else
                continue;
            ApplyFont();
            return true;
        }
        return false;
    }

    bool ApplyBreakTag(std::string_view ATag)
    {
        int64_t extra = 0;
        if (ATag == "<p>")
            extra = FSettings.ParagraphHeight;
        else if (ATag == "<p2>")
            extra = FSettings.ParagraphHeight2;
        else if (ATag != "<br>")
            return false;
        EndStretch();
        FPenX = FLineStart;
        FPenY += FLineHeight + extra;
        if (ATag != "<br>") {
            // A paragraph ends below the pictures beside it too: text set
            // beside a picture (the pen moved back up) may end above its
            // bottom, and the next paragraph must not start inside it.
            if (FPictureBottom != std::numeric_limits<int64_t>::min())
                FPenY = std::max(FPenY, FPictureBottom + extra);
            FPictureBottom = std::numeric_limits<int64_t>::min();
        }
        return true;
    }

    bool ApplyColourTag(std::string_view ATag)
    {
        if ((ATag.size() == 12 || ATag.size() == 9) && StartsWith(ATag, "<col=")) {
            std::string digits = TagValue(ATag, 5);
            if (digits.size() == 3)
                digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
            int32_t value = 0;
            if (TryReadIntegerText("$" + digits, value)) {
                // The digits read red first; a TColor holds red in its low byte.
                const auto rgb = static_cast<uint32_t>(value);
                FColor = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
                ApplyFont();
            }
            return true;
        }
        if (ATag == "</col>") {
            FColor = FSettings.DefaultColor;
            ApplyFont();
            return true;
        }
        return false;
    }

    bool ApplyAreaTag(std::string_view ATag)
    {
        if (IsValueTag(ATag, "<a=", 5)) {
            FLinkSavedColor = FColor;
            FColor = FSettings.LinkColor;
            ApplyFont();
            FLinkTarget = TagValue(ATag, 3);
            FLinkX = FPenX;
            FLinkY = FPenY;
            FLinkOpen = true;
            return true;
        }
        if (ATag == "</a>" && FLinkOpen) {
            FColor = FLinkSavedColor;
            ApplyFont();
            FResult.LinkAreas.push_back({FLinkTarget, AreaRect(FLinkX, FLinkY)});
            AreaAdded(FResult.LinkAreas);
            FLinkOpen = false;
            return true;
        }
        if (IsValueTag(ATag, "<hint=", 7)) {
            FHintText = TagValue(ATag, 6);
            FHintX = FPenX;
            FHintY = FPenY;
            FHintOpen = true;
            return true;
        }
        if (ATag == "</hint>" && FHintOpen) {
            FResult.HintAreas.push_back({FHintText, AreaRect(FHintX, FHintY)});
            AreaAdded(FResult.HintAreas);
            FResult.HintCompleted = true;
            FHintOpen = false;
            return true;
        }
        return false;
    }

    bool ApplyPenTag(std::string_view ATag)
    {
        int32_t value = 0;
        const auto number = [&](size_t APrefixLength) { return TryReadIntegerText(TagValue(ATag, APrefixLength), value); };
        if (IsValueTag(ATag, "<setx=", 7)) {
            EndStretch();
            if (number(6))
                FPenX = value;
        } else if (IsValueTag(ATag, "<sety=", 7)) {
            if (number(6))
                FPenY = value;
        } else if (IsValueTag(ATag, "<movex=", 8)) {
            if (number(7))
                FPenX += value;
        } else if (IsValueTag(ATag, "<movey=", 8)) {
            if (number(7))
                FPenY += value;
        } else if (IsValueTag(ATag, "<column=", 9)) {
            if (number(8))
                FRightLimit = FLineStart + value;
        } else if (ATag == "</column>") {
            FRightLimit = FInnerRight;
        } else if (ATag == "<remx>") {
            FMemory.RememberedX = FPenX;
        } else if (ATag == "<remy>") {
            FMemory.RememberedY = FPenY;
        } else if (ATag == "<setremx>") {
            EndStretch();
            FPenX = FMemory.RememberedX;
        } else if (ATag == "<setremy>") {
            FPenY = FMemory.RememberedY;
        } else if (IsValueTag(ATag, "<setstartx=", 12)) {
            EndStretch();
            if (number(11))
                FLineStart = int64_t(value) + FSettings.Padding + FSettings.PaddingLeft;
            FPenX = FLineStart;
        } else if (IsValueTag(ATag, "<setendx=", 10)) {
            if (number(9))
                FRightLimit = FInnerRight - value;
        } else {
            return false;
        }
        return true;
    }

    bool ApplyPictureTag(std::string_view ATag)
    {
        if (!IsValueTag(ATag, "<img=", 6))
            return false;
        int32_t width = 0;
        int32_t height = 0;
        if (FCanvas.DrawPicture(TagValue(ATag, 5), ClampToInt(FPenX), ClampToInt(FPenY), width, height)) {
            FPictureBottom = std::max(FPictureBottom, FPenY + height);
            // The line goes on to the right of the picture, its text bottom at
            // the picture's bottom.
            FPenY += int64_t(height) - FLineHeight;
            FPenX += width;
        }
        return true;
    }
};

} // namespace

void RunMarkupPass(const std::string& AMarkup, const TMarkupSettings& ASettings, TMarkupCanvas& ACanvas,
                   TMarkupMemory& AMemory, TMarkupPassResult& AResult)
{
    TMarkupPass(ASettings, ACanvas, AMemory, AResult).Run(AMarkup);
}


void RunMarkupPassRightToLeft(const std::string& AMarkup, const TMarkupSettings& ASettings, TMarkupCanvas& AMeasure,
                              TMarkupCanvas& ACanvas, TMarkupMemory& AMemory, TMarkupPassResult& AResult)
{
    TMirroredCanvas mirrored(AMeasure, ACanvas, ASettings.Width);
    TMarkupPass(ASettings, mirrored, AMemory, AResult, &mirrored).Run(AMarkup);
}

std::string PrepareHTML(const std::string& AText, bool ACreateLineBreaks, bool ACreateLinks)
{
    std::string result = AText;
    if (ACreateLineBreaks)
        result = StringReplaceAll(result, "\r\n", "<p>");
    if (ACreateLinks) {
        // "\z" is the very end of the text: a candidate before a final LF is
        // not at the end.
        static constexpr struct {
            const char* Expression;
            const char* Replacement;
        } kLinkRules[] = {
            {R"( ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+)\. )", R"( <a=$1>$1</a>\. )"},
            {R"( ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+)\.\z)", R"( <a=$1>$1</a>\.)"},
            {R"( ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+) )", R"( <a=$1>$1</a> )"},
            {R"( ([a-z0-9.-]+\.[a-z]{2,4}/[a-z0-9.-]+)\z)", R"( <a=$1>$1</a>)"},
        };
        for (const auto& rule : kLinkRules)
            result = RegExReplaceAll(result, rule.Expression, rule.Replacement);
    }
    return result;
}

std::string MarkupLinkAddress(const std::string& ATarget, const std::string& AAppendix,
                              const std::string& AAppendixForURLPart)
{
    const std::string head = UTF8UpperCase(ATarget.substr(0, 8));
    std::string address;
    if (StartsWith(head, "HTTP://") || StartsWith(head, "HTTPS://") || StartsWith(head, "MAILTO:"))
        address = ATarget;
    // The German pages live on their own host, as the Spanish and French ones.
    else if (StartsWith(ATarget, "de.") || StartsWith(ATarget, "es.") || StartsWith(ATarget, "fr.") ||
             StartsWith(ATarget, "www."))
        address = "http://" + ATarget;
    else
        address = "http://www." + ATarget;
    if (!AAppendixForURLPart.empty() &&
        UTF8UpperCase(address).find(UTF8UpperCase(AAppendixForURLPart)) != std::string::npos)
        address += AAppendix;
    return address;
}
