#pragma once
// The panel markup: plain text with tags between "<" and ">" that switch font
// styles and colours, move a pen, break lines, open link and hint areas and
// place pictures. It is not HTML: no nesting, attributes, entities or escapes;
// tags are compared exactly, with case, and a tag that means nothing is drawn
// as text. This unit holds everything that needs no Qt: the layout pass over a
// small canvas interface, the preparation that turns plain text into markup,
// and the rule that turns a link target into the address to open. THTMLPanel
// supplies the canvas (QPainter and QFontMetrics of its own font).
//
// A paragraph break ("<p>", "<p2>") lands at least its extra height below the
// bottom of every picture drawn since the previous paragraph break: text set
// beside a picture by moving the pen back up may end above the picture's
// bottom, and the next paragraph must not start inside the picture.
//
// The pass keeps the pen in 64 bits, so pen tags with huge values cannot
// overflow; coordinates handed to the canvas, the areas and ContentHeight are
// clamped to 32 bits.
//
// Wrapping assumes that a longer prefix of a run is never narrower than a
// shorter one; it then finds the break positions of the code-point walk with
// a logarithmic number of measurements per line instead of one per code point,
// each of a prefix that ends just after a break unless a word must be cut.

#include "QorColorFuncs.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Font style switches, as bits.
enum TMarkupFontStyle : uint8_t {
    mfsBold = 1,
    mfsItalic = 2,
    mfsUnderline = 4,
    mfsStrikeOut = 8,
};

// What a layout pass draws on and measures with. Widths and heights are of the
// font last set; text is UTF-8 and is drawn with its top-left corner at (AX, AY).
class TMarkupCanvas {
public:
    virtual ~TMarkupCanvas() = default;
    // AStyle is a set of TMarkupFontStyle bits; AColor is a TColor or the
    // DefaultColor of the pass's settings.
    virtual void SetFont(uint8_t AStyle, TColor AColor) = 0;
    virtual int32_t TextWidth(std::string_view AText) = 0;
    virtual int32_t TextHeight(std::string_view AText) = 0;
    virtual void DrawText(int32_t AX, int32_t AY, std::string_view AText) = 0;
    // Draws (unless measuring) the picture a reference names with its top-left
    // corner at (AX, AY) and gives its size; False when the reference names no
    // picture that can be read, and nothing is drawn.
    virtual bool DrawPicture(const std::string& AReference, int32_t AX, int32_t AY, int32_t& AWidth,
                             int32_t& AHeight) = 0;
    // Which way the first letter of AText that has a direction reads: 1 left
    // to right, -1 right to left, 0 when AText holds none (digits, blanks and
    // punctuation have none) or the canvas cannot tell.
    virtual int32_t StrongDirection(std::string_view) { return 0; }
    // The base direction of the text drawn from now on; a right-to-left pass
    // sets it for each paragraph. A canvas starts in its panel's direction.
    virtual void SetTextRightToLeft(bool) {}
};

// A rectangle of the panel's client area; (AX, AY) lies in it when
// Left <= AX < Right and Top <= AY < Bottom.
struct TMarkupRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool Contains(int32_t AX, int32_t AY) const { return AX >= Left && AX < Right && AY >= Top && AY < Bottom; }
    bool operator==(const TMarkupRect&) const = default;
};

// A link target or hint text with the rectangle it covers.
struct TMarkupArea {
    std::string Text;
    TMarkupRect Rect;
};

// The panel's properties a pass reads.
struct TMarkupSettings {
    int32_t Width = 250;
    int32_t Padding = 0;
    int32_t PaddingTop = 0;
    int32_t PaddingRight = 0;
    int32_t PaddingBottom = 0;
    int32_t PaddingLeft = 0;
    int32_t StartX = 0;
    int32_t StartY = 0;
    int32_t EndX = 0;
    int32_t LineHeight = 0;
    int32_t ParagraphHeight = 10;
    int32_t ParagraphHeight2 = 10;
    TColor LinkColor = 0xFF0000;
    // The colour of text outside "<col=" and links, handed to the canvas as it is.
    TColor DefaultColor = 0;
    // The style of the panel's own font; every pass starts in it.
    uint8_t FontStyle = 0;
};

// The positions of "<remx>" and "<remy>", kept by the panel from pass to pass.
struct TMarkupMemory {
    int64_t RememberedX = 0;
    int64_t RememberedY = 0;
};

// What a pass leaves behind.
struct TMarkupPassResult {
    std::vector<TMarkupArea> LinkAreas;
    std::vector<TMarkupArea> HintAreas;
    int32_t ContentHeight = 0;
    // True when a hint area was completed (the panel then shows hints).
    bool HintCompleted = false;
};

// One layout pass over AMarkup: draws through ACanvas and fills AResult
// (emptied first). Never fails on markup.
void RunMarkupPass(const std::string& AMarkup, const TMarkupSettings& ASettings, TMarkupCanvas& ACanvas,
                   TMarkupMemory& AMemory, TMarkupPassResult& AResult);

// The same pass for a right-to-left panel: the left-to-right layout mirrored
// at the panel's width. A text or picture drawn from x to x + width there is
// drawn from Width - x - width to Width - x, so every line starts at the right
// margin (Padding + PaddingLeft + StartX from the right edge), a picture
// stands at the leading edge with the text beside it to its left, and runs
// follow each other leftwards; link and hint areas are mirrored the same way.
//
// That holds for right-to-left paragraphs. A paragraph (the text between
// "<p>" and "<p2>" breaks) reads the way its first letter with a direction
// reads (ACanvas.StrongDirection; tags and their values do not count), and
// right to left when it has none. A left-to-right paragraph keeps its lines
// where the mirrored layout puts them, but each stretch of a line (what is
// drawn between two places where the pen is set rather than advanced: line
// breaks, "<setx=", "<setremx>", "<setstartx=") keeps its runs and pictures
// in left-to-right order inside its mirrored extent, its text drawn with a
// left-to-right base direction, and its areas move with it.
// AMeasure gives the size of a picture before ACanvas draws it.
void RunMarkupPassRightToLeft(const std::string& AMarkup, const TMarkupSettings& ASettings, TMarkupCanvas& AMeasure,
                              TMarkupCanvas& ACanvas, TMarkupMemory& AMemory, TMarkupPassResult& AResult);

// The text as the panel stores it: with ACreateLineBreaks every CR LF becomes
// "<p>" (a lone CR or LF stays); then with ACreateLinks a blank followed by a
// lower-case host with a top-level part, one "/" and one path segment becomes a
// link around that candidate, keeping a sentence-ending dot outside it. A
// candidate must be followed by a blank, a dot and a blank, or end the text
// (optionally after a dot); a text ending in LF is not the end of a candidate.
std::string PrepareHTML(const std::string& AText, bool ACreateLineBreaks, bool ACreateLinks);

// The address a clicked link opens. Targets that already carry an http, https
// (any letter case) or mailto scheme are used as they are; "es." and "fr."
// hosts and "www." hosts get "http://"; anything else gets "http://www.", so no
// other scheme can come out. Then AAppendix is appended when
// AAppendixForURLPart is not empty and occurs in the address, compared without
// case.
std::string MarkupLinkAddress(const std::string& ATarget, const std::string& AAppendix,
                              const std::string& AAppendixForURLPart);
