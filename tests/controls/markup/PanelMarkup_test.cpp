/*
 * Checks the markup layout pass by running it against fake canvases that record every draw as a
 * string and measure text with fixed widths, so each expected position can be worked out by hand.
 * LayOut sends markup through RunMarkupPass with a fresh TFixedCanvas and TMarkupMemory, then
 * returns the recorded draws together with the pass result. The right-to-left tests run
 * RunMarkupPassRightToLeft with separate measuring and drawing canvases, and also require the same
 * content height as the left-to-right pass. TVaryingCanvas and LinesOfTheCodePointWalk check
 * wrapping against a reference that measures every prefix. The remaining tests cover link
 * addresses, PrepareHTML, and agreement with a Python reference script.
 */
#include "PanelMarkup.h"

#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <climits>
#include <map>
#include <sstream>

namespace {

// TestSettings passes this as the default colour, and TFixedCanvas starts with it. Describe omits
// " c=" only while the font colour equals it, so a draw shows a colour only after a tag has
// changed it.
constexpr TColor kDefault = 0x20000000;
// Every text reports this height, so one line break in the expectations moves y by 16. For
// example, "a<br>b" draws b at 0,16.
constexpr int32_t kLine = 16;

// Every code point is 10 pixels wide (12 in bold), every text 16 high; draws
// are written down as "x,y text" with " s=<style bits>" and " c=<RRGGBB>"
// when they differ from the plain default.
class TFixedCanvas : public TMarkupCanvas {
public:
    // One entry per DrawText, DrawPicture or SetTextRightToLeft call, in call order; the tests
    // compare the whole vector, so extra or reordered draws fail.
    std::vector<std::string> Draws;
    // Maps a picture reference to its width and height. An unknown reference makes DrawPicture
    // return false, so "<img=none>a" draws only the text.
    std::map<std::string, std::pair<int32_t, int32_t>> Pictures;

    // Only stores the style and colour; they take effect in the Describe of the next draw.
    void SetFont(uint8_t AStyle, TColor AColor) override
    {
        FStyle = AStyle;
        FColor = AColor;
    }
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx) and multiplies by 10, or
    // by 12 in bold. Bold "cd" measures 24, so in "ab<b>cd</b>ef" the run ef starts at 20 + 24 =
    // 44.
    int32_t TextWidth(std::string_view AText) override
    {
        int32_t count = 0;
        for (char c : AText)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++count;
        return count * ((FStyle & mfsBold) ? 12 : 10);
    }
    int32_t TextHeight(std::string_view) override { return kLine; }
    // ASCII letters read left to right, Hebrew and Arabic letters right to left.
    int32_t StrongDirection(std::string_view AText) override
    {
        for (size_t at = 0; at < AText.size();) {
            uint32_t codePoint = 0;
            const size_t length = DecodeUTF8(AText, at, codePoint);
            // When DecodeUTF8 returns 0 the walk still advances one byte, so a byte that is no
            // UTF-8 cannot stall the loop.
            at += length == 0 ? 1 : length;
            // OR-ing 0x20 folds ASCII capitals onto lowercase, so one range test accepts both
            // cases.
            if ((codePoint | 0x20) >= 'a' && (codePoint | 0x20) <= 'z')
                return 1;
            if (codePoint >= 0x590 && codePoint <= 0x8FF)
                return -1;
        }
        return 0;
    }
    // Direction switches are recorded as their own entries, so the expectations show where each
    // paragraph chose "rtl" or "ltr".
    void SetTextRightToLeft(bool ARightToLeft) override { Draws.push_back(ARightToLeft ? "rtl" : "ltr"); }
    void DrawText(int32_t AX, int32_t AY, std::string_view AText) override
    {
        Draws.push_back(Describe(AX, AY, std::string(AText)));
    }
    // Reports the picture size through the out parameters; the pass advances by it. With pic at
    // 40x30, "<img=pic>a" puts a at x 40 and y 14, which is 30 minus the line height 16.
    bool DrawPicture(const std::string& AReference, int32_t AX, int32_t AY, int32_t& AWidth,
                     int32_t& AHeight) override
    {
        const auto found = Pictures.find(AReference);
        if (found == Pictures.end())
            return false;
        AWidth = found->second.first;
        AHeight = found->second.second;
        Draws.push_back(Describe(AX, AY, "[" + AReference + "]"));
        return true;
    }

private:
    // FStyle and FColor start plain, so draws before any SetFont describe without " s=" or " c=".
    uint8_t FStyle = 0;
    TColor FColor = kDefault;

    // Builds "x,y text", then adds " s=" with the style bits as a number and " c=" with the colour
    // in hex, each only when it differs from the starting value.
    std::string Describe(int32_t AX, int32_t AY, const std::string& AText) const
    {
        std::ostringstream out;
        out << AX << "," << AY << " " << AText;
        if (FStyle != 0)
            out << " s=" << int(FStyle);
        if (FColor != kDefault)
            out << " c=" << ColorToHex(FColor);
        return out.str();
    }
};

// Width 250 is what the right-to-left tests mirror against. ParagraphHeight2 4 makes "<p2>" move
// the next line to y 16 + 4 = 20.
TMarkupSettings TestSettings()
{
    TMarkupSettings settings;
    settings.Width = 250;
    settings.DefaultColor = kDefault;
    settings.ParagraphHeight2 = 4;
    return settings;
}

// Holds a pass's draws and its result together, so a test can check both from one call.
struct TLaidOut {
    std::vector<std::string> Draws;
    TMarkupPassResult Result;
};

// Each call gets a new canvas with pic at 40x30 and new memory, so remembered positions never
// carry over between cases. The draws are copied out before the canvas goes away.
TLaidOut LayOut(const std::string& AMarkup, const TMarkupSettings& ASettings = TestSettings())
{
    TFixedCanvas canvas;
    canvas.Pictures["pic"] = {40, 30};
    TMarkupMemory memory;
    TLaidOut laidOut;
    RunMarkupPass(AMarkup, ASettings, canvas, memory, laidOut.Result);
    laidOut.Draws = canvas.Draws;
    return laidOut;
}

struct TTagCase {
    const char* Markup;
    std::vector<std::string> Draws;
};

// Lays out each markup at width 250 and compares all draws. Text that is not a valid tag is drawn
// as text. "<col=F800>" is 10 code points wide, so a follows at 100. "<col=F80>" doubles each
// digit to FF8800. "<setx=$20>" reads hexadecimal and sets x 32. "<movex=5>a<movex=-3>b" puts b at
// 5 + 10 - 3 = 12.
TEST(PanelMarkup, EveryTagRow)
{
    const TTagCase cases[] = {
        {"ab<b>cd</b>ef", {"0,0 ab", "20,0 cd s=1", "44,0 ef"}},
        {"<i>a</i><u>b</u><s>c</s>d", {"0,0 a s=2", "10,0 b s=4", "20,0 c s=8", "30,0 d"}},
        {"<b><b>a</b>b", {"0,0 a s=1", "12,0 b"}},
        {"a<p>b", {"0,0 a", "0,26 b"}},
        {"a<p2>b", {"0,0 a", "0,20 b"}},
        {"a<br>b", {"0,0 a", "0,16 b"}},
        {"<col=FF8800>a</col>b", {"0,0 a c=FF8800", "10,0 b"}},
        {"<col=ff8800>a", {"0,0 a c=FF8800"}},
        {"<col=F80>a", {"0,0 a c=FF8800"}},
        {"<col=GG8800>a", {"0,0 a"}},
        {"<col=+12345>a", {"0,0 a"}},
        {"<col=F800>a", {"0,0 <col=F800>", "100,0 a"}},
        {"<col=F8000>a", {"0,0 <col=F8000>", "110,0 a"}},
        {"<B>a", {"0,0 <B>", "30,0 a"}},
        {"<b >a", {"0,0 <b >", "40,0 a"}},
        {"</a>a", {"0,0 </a>", "40,0 a"}},
        {"</hint>a", {"0,0 </hint>", "70,0 a"}},
        {"<a=x>a", {"0,0 <a=x>", "50,0 a"}},
        {"<col=F80>x<a=t1>a<a=t2>b</a>c", {"0,0 x c=FF8800", "10,0 a c=0000FF", "20,0 b c=0000FF", "30,0 c c=0000FF"}},
        {"<setx=50>a", {"50,0 a"}},
        {"<setx=$20>a", {"32,0 a"}},
        {"<setx=x>a", {"0,0 a"}},
        {"<setx=>a", {"0,0 <setx=>", "70,0 a"}},
        {"<sety=40>a", {"0,40 a"}},
        {"<movex=5>a<movex=-3>b", {"5,0 a", "12,0 b"}},
        {"<movey=7>a", {"0,7 a"}},
        {"<column=50>abc def", {"0,0 abc", "0,16 def"}},
        {"<column=50></column>abc def", {"0,0 abc def"}},
        {"<setendx=200>abc def", {"0,0 abc", "0,16 def"}},
        {"ab<remx><br><setremx>c", {"0,0 ab", "20,16 c"}},
        {"a<remy><br><br><setremy>b", {"0,0 a", "0,0 b"}},
        {"<setstartx=30>a<br>b", {"30,0 a", "30,16 b"}},
        {"zz<setstartx=x>a", {"0,0 zz", "0,0 a"}},
        {"<img=pic>a", {"0,0 [pic]", "40,14 a"}},
        {"<img=pic>a<p>b", {"0,0 [pic]", "40,14 a", "0,40 b"}},
        // Text set beside a picture: the paragraph still ends below the
        // picture; a plain line break does not.
        {"<remy><img=pic><setremy>a<p>b", {"0,0 [pic]", "40,0 a", "0,40 b"}},
        {"<remy><img=pic><setremy>a<p2>b", {"0,0 [pic]", "40,0 a", "0,34 b"}},
        {"<remy><img=pic><setremy>a<br>b", {"0,0 [pic]", "40,0 a", "0,16 b"}},
        {"<remy><img=pic><setremy>a<p><sety=0>b<p>c", {"0,0 [pic]", "40,0 a", "0,0 b", "0,26 c"}},
        {"<img=none>a", {"0,0 a"}},
        {"<img=>a", {"0,0 <img=>", "60,0 a"}},
        {"<b>ab</b> cd", {"0,0 ab s=1", "24,0  cd"}},
        {"<b>ab</b> <i>cd", {"0,0 ab s=1", "24,0 cd s=2"}},
        {"a<b", {"0,0 a<b"}},
        {"a<<b>b", {"0,0 a", "10,0 <<b>", "50,0 b"}},
    };
    // The markup is streamed into the failure message, so a failing row names itself.
    for (const TTagCase& c : cases)
        EXPECT_EQ(LayOut(c.Markup).Draws, c.Draws) << c.Markup;
}

// A second "<a=" before "</a>" replaces the open link, so only t2 is reported, covering "bc" from
// x 20 to 40. HintCompleted is true only when the hint was closed.
TEST(PanelMarkup, LinkAndHintAreas)
{
    const TLaidOut replaced = LayOut("x<a=t1>a<a=t2>bc</a>");
    ASSERT_EQ(replaced.Result.LinkAreas.size(), 1u);
    EXPECT_EQ(replaced.Result.LinkAreas[0].Text, "t2");
    EXPECT_EQ(replaced.Result.LinkAreas[0].Rect, (TMarkupRect{20, 0, 40, 16}));

    const TLaidOut hint = LayOut("<hint=tip>ab</hint><a=l>c</a>");
    ASSERT_EQ(hint.Result.HintAreas.size(), 1u);
    EXPECT_EQ(hint.Result.HintAreas[0].Text, "tip");
    EXPECT_EQ(hint.Result.HintAreas[0].Rect, (TMarkupRect{0, 0, 20, 16}));
    EXPECT_TRUE(hint.Result.HintCompleted);
    EXPECT_FALSE(LayOut("<hint=tip>ab").Result.HintCompleted);

    // Wrapped onto a second line, the link is clickable only where it ends.
    TMarkupSettings narrow = TestSettings();
    // At width 100 the link wraps. Its area is only the last line, 0..90 by 16..32. The Contains
    // checks show the left and top edges are inside and the right edge is not.
    narrow.Width = 100;
    const TLaidOut wrapped = LayOut("xx <a=tt>aaaa bbbb cccc</a> yy", narrow);
    EXPECT_EQ(wrapped.Draws, (std::vector<std::string>{"0,0 xx ", "30,0 aaaa c=0000FF", "0,16 bbbb cccc c=0000FF",
                                                        "0,32 yy"}));
    ASSERT_EQ(wrapped.Result.LinkAreas.size(), 1u);
    const TMarkupRect area = wrapped.Result.LinkAreas[0].Rect;
    EXPECT_EQ(area, (TMarkupRect{0, 16, 90, 32}));
    EXPECT_FALSE(area.Contains(40, 5));
    EXPECT_TRUE(area.Contains(0, 16));
    EXPECT_FALSE(area.Contains(90, 20));
}

// One memory is shared by three passes. The first "<setremx>" finds nothing remembered and draws
// at 0. "abc<remx>" stores 30. The third pass draws a at 30.
TEST(PanelMarkup, RememberedPositionsOutliveThePass)
{
    TFixedCanvas canvas;
    TMarkupMemory memory;
    TMarkupPassResult result;
    RunMarkupPass("<setremx>a", TestSettings(), canvas, memory, result);
    RunMarkupPass("abc<remx>", TestSettings(), canvas, memory, result);
    RunMarkupPass("<setremx>a", TestSettings(), canvas, memory, result);
    EXPECT_EQ(canvas.Draws, (std::vector<std::string>{"0,0 a", "0,0 abc", "30,0 a"}));
}

// Even empty markup reports a height made of the paddings, the start offset and one line, and
// reports no areas.
TEST(PanelMarkup, ContentHeight)
{
    TMarkupSettings padded = TestSettings();
    padded.Padding = 2;
    padded.PaddingTop = 3;
    padded.StartY = 4;
    padded.PaddingBottom = 5;
    padded.LineHeight = 1;
    const TLaidOut empty = LayOut("", padded);
    // The expected sum lists each contribution this configuration must add: Padding, PaddingTop,
    // StartY, a line, Padding again and PaddingBottom.
    EXPECT_EQ(empty.Result.ContentHeight, 2 + 3 + 4 + 17 + 2 + 5);
    EXPECT_TRUE(empty.Result.LinkAreas.empty());
    EXPECT_TRUE(empty.Result.HintAreas.empty());

    // Moving the pen back up never lowers the height below the lowest line already reached. In
    // "a<br><br>b<sety=0>c" that is three lines, 48. Two moves of 2000000000 saturate at INT_MAX
    // rather than wrap; two negative moves leave one line, 16.
    struct {
        const char* Markup;
        int32_t Height;
    } const cases[] = {
        {"a", 16},
        {"a<br><br>b<sety=0>c", 48},
        // Lines a run wrapped onto stay reached when the next tag moves up.
        {"<column=50>abcdefghijkl<sety=0>x", 48},
        {"<img=pic>", 30},
        {"<img=pic><sety=0>", 30},
        {"<movey=2000000000><movey=2000000000>a", INT_MAX},
        {"<movey=-2000000000><movey=-2000000000>a", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayOut(c.Markup).Result.ContentHeight, c.Height) << c.Markup;
    // Pen values past 32 bits reach the canvas clamped.
    EXPECT_EQ(LayOut("<movey=2000000000><movey=2000000000>a").Draws, (std::vector<std::string>{"0,2147483647 a"}));
    // A pen moved past 32 bits is clamped in the link area as well, giving right edge INT_MAX.
    EXPECT_EQ(LayOut("<a=tt>x<movex=2000000000><movex=2000000000></a>").Result.LinkAreas[0].Rect,
              (TMarkupRect{0, 0, INT_MAX, 16}));
}

// Each row sets its own width. At width 50, "abcd" measures 40 and fits; adding e reaches 50,
// which does not fit, so each line holds four letters. In "one two three fou" at 100, "one two t"
// (90) fits and the last blank among the fitted letters ends the line at "one two".
TEST(PanelMarkup, Wrapping)
{
    struct {
        int32_t Width;
        const char* Markup;
        std::vector<std::string> Draws;
    } const cases[] = {
        // Hard breaks at the last code point that fits.
        {50, "abcdefghijkl", {"0,0 abcd", "0,16 efgh", "0,32 ijkl"}},
        {50, "ab\xC3\xA4\xC3\xB6" "cdefg", {"0,0 ab\xC3\xA4\xC3\xB6", "0,16 cdef", "0,32 g"}},
        // Ideographs break before any of them.
        {50, "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD",
         {"0,0 \xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89", "0,16 \xE5\x9B\x9B\xE4\xBA\x94\xE5\x85\xAD"}},
        // At the blank that fits last; leading blanks of the rest dropped.
        {100, "one two three fou", {"0,0 one two", "0,16 three fou"}},
        {100, "one   two three", {"0,0 one  ", "0,16 two three"}},
        // The first word that does not fit after other text starts a new line.
        {100, "abcdefgh<b>ij kl</b>", {"0,0 abcdefgh", "0,16 ij kl s=1"}},
        // Narrower than the margins: every run whole on its own line.
        {0, "abc def<b>gh", {"0,0 abc def", "0,16 gh s=1"}},
        {-40, "a b<br>c", {"0,0 a b", "0,32 c"}},
    };
    for (const auto& c : cases) {
        TMarkupSettings settings = TestSettings();
        settings.Width = c.Width;
        EXPECT_EQ(LayOut(c.Markup, settings).Draws, c.Draws) << c.Markup;
    }
    // Padding 20 on both sides of width 30 leaves no room, so each run stays whole on its own
    // line, starting at x 20.
    TMarkupSettings margins = TestSettings();
    margins.Width = 30;
    margins.Padding = 20;
    const TLaidOut narrow = LayOut("abc<br>de fg", margins);
    EXPECT_EQ(narrow.Draws, (std::vector<std::string>{"20,20 abc", "20,52 de fg"}));
    EXPECT_EQ(narrow.Result.ContentHeight, 68 + 16 + 20);
}

// Widths that differ per byte (never per context), so that where a line
// breaks depends on which code points it holds, not only on how many.
class TVaryingCanvas : public TMarkupCanvas {
public:
    // Only the text of each DrawText is kept; positions do not matter to the wrapping comparison.
    std::vector<std::string> Lines;

    void SetFont(uint8_t, TColor) override { }
    int32_t TextWidth(std::string_view AText) override
    {
        int32_t width = 0;
        for (const char c : AText)
            width += static_cast<unsigned char>(c) % 11 + 1;
        return width;
    }
    int32_t TextHeight(std::string_view) override { return kLine; }
    void DrawText(int32_t, int32_t, std::string_view AText) override { Lines.emplace_back(AText); }
    // Every picture is reported missing, since the wrapping texts contain none.
    bool DrawPicture(const std::string&, int32_t, int32_t, int32_t&, int32_t&) override { return false; }
};

// The lines of one run of text without tags, walking every code point: a line
// holds the code points that fit and ends after the last blank or wide code
// point among them (not the first), else after the code points that fit, else
// it holds the whole rest; the rest loses its leading blanks.
std::vector<std::string> LinesOfTheCodePointWalk(std::string_view AText, int32_t ALimit)
{
    // The reference uses the same byte widths as the pass under test, so both compare identical
    // measurements.
    TVaryingCanvas canvas;
    // A prefix fits only when strictly narrower than the limit, so at width 50 a 50-wide prefix
    // already breaks.
    const auto fits = [&](std::string_view APrefix) { return canvas.TextWidth(APrefix) < ALimit; };
    // Drops leading bytes below 33, blanks and control bytes alike, from the rest of the text.
    const auto trimmed = [](std::string_view AText) {
        while (!AText.empty() && static_cast<unsigned char>(AText.front()) < 33)
            AText.remove_prefix(1);
        return AText;
    };
    std::vector<std::string> lines;
    // A text of only blanks yields no lines at all.
    if (trimmed(AText).empty())
        return lines;
    while (true) {
        // A whole rest that fits becomes the last line, with its trailing blanks kept.
        if (fits(AText)) {
            lines.emplace_back(AText);
            return lines;
        }
        size_t fitBytes = 0;
        size_t breakAt = 0;
        size_t count = 0;
        // Measures every prefix in code-point steps. count keeps a blank or wide code point at the
        // very start from counting as a break, which would give an empty line.
        for (size_t at = 0; at < AText.size(); ++count) {
            uint32_t codePoint = 0;
            size_t length = DecodeUTF8(AText, at, codePoint);
            // A byte that is no UTF-8 counts as one code point whose value is the byte, so a lone
            // byte of 128 or above is not taken as wide.
            if (length == 0) {
                length = 1;
                codePoint = static_cast<unsigned char>(AText[at]);
            }
            if (!fits(AText.substr(0, at + length)))
                break;
            // breakAt is the start of the last fitting blank or code point above 10000, so the
            // line ends just before it. In "one   two three" at 100 that is the third blank,
            // giving "one  ".
            if (count > 0 && (codePoint == 0x20 || codePoint > 10000))
                breakAt = at;
            at += length;
            fitBytes = at;
        }
        // The order is: the last break, else everything that fitted, else the whole rest when not
        // even the first code point fits, as at width 1.
        const size_t lineBytes = breakAt > 0 ? breakAt : fitBytes > 0 ? fitBytes : AText.size();
        lines.emplace_back(AText.substr(0, lineBytes));
        AText = trimmed(AText.substr(lineBytes));
        if (AText.empty())
            return lines;
    }
}

// The pass measures only some prefixes of a line; its lines must be those of
// measuring every one, for texts of words, runs of blanks, ideographs, long
// words and bytes that are no UTF-8, at widths from one code point up.
TEST(PanelMarkup, WrappingBreaksWhereTheCodePointWalkDoes)
{
    // The pieces mix words, blank runs, multi-byte sequences, truncated sequences and lone bytes.
    // Random joins then produce break points at every kind of boundary.
    const char* const pieces[] = {"a", "word", "Longer", " ", "  ", "   ", "\xE4\xB8\x80", "\xE5\x9B\x9B\xE4\xBA\x94",
                                  "\xC3\xA4", "\xFF", "\xE2\x82", "\xF0\x9F\x98\x80", "\xE2\x9C\x90",
                                  "\xE2\x9C\x8F", "supercalifragilistic", "x,"};
    // A fixed-seed linear congruential generator makes all 300 texts identical on every run. Its
    // upper bits are used because the low bits repeat quickly.
    uint32_t seed = 5;
    const auto next = [&](uint32_t ABound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % ABound;
    };
    for (int text = 0; text < 300; ++text) {
        std::string run;
        for (uint32_t i = 0, count = 1 + next(40); i < count; ++i)
            run += pieces[next(std::size(pieces))];
        // Width 1 fits nothing and 250 fits much, so both fallbacks and the blank break are all
        // reached.
        for (const int32_t width : {1, 9, 30, 64, 100, 250}) {
            TVaryingCanvas canvas;
            TMarkupSettings settings;
            settings.Width = width;
            TMarkupMemory memory;
            TMarkupPassResult result;
            RunMarkupPass(run, settings, canvas, memory, result);
            // ASSERT stops at the first mismatch, and the message shows the width and the text
            // needed to reproduce it.
            ASSERT_EQ(canvas.Lines, LinesOfTheCodePointWalk(run, width)) << "width " << width << ": " << run;
        }
    }
}

// Right to left, x is mirrored against width 250. "اب" (20 wide) starts at 230. Padding 3 and
// StartX 5 give 250 - 3 - 5 - 20 = 222. "<setx=50>ا" gives 250 - 50 - 10 = 190.
TEST(PanelMarkup, RightToLeftMirrorsTheLayout)
{
    TMarkupSettings padded = TestSettings();
    padded.Padding = 3;
    padded.StartX = 5;
    const struct {
        const char* Markup;
        TMarkupSettings Settings;
        std::vector<std::string> Draws;
    } cases[] = {
        {"اب", TestSettings(), {"230,0 اب"}},
        {"اب<br>ابتث", TestSettings(), {"230,0 اب", "210,16 ابتث"}},
        // Runs follow each other leftwards.
        {"خد <a=tt>رابط</a>", TestSettings(), {"220,0 خد ", "180,0 رابط c=0000FF"}},
        {"اب<b>جح</b>", TestSettings(), {"230,0 اب", "206,0 جح s=1"}},
        // A line starts as far from the right as it would from the left.
        {"اب", padded, {"222,3 اب"}},
        {"<setx=50>ا", TestSettings(), {"190,0 ا"}},
        // A picture stands at the leading edge, the text beside it to its left.
        {"<img=pic>اب<br>ج", TestSettings(), {"210,0 [pic]", "190,14 اب", "240,30 ج"}},
        {"<remy><img=pic><setremy><setstartx=55>اسمه<br>نصوص<p>", TestSettings(),
         {"210,0 [pic]", "155,0 اسمه", "155,16 نصوص"}},
        // Each wrapped line starts at the right.
        {"سسسس صصصص ضضضض طططط ظظظظ عععع غغغغ", TestSettings(),
         {"60,0 سسسس صصصص ضضضض طططط", "110,16 ظظظظ عععع غغغغ"}},
    };
    for (const auto& c : cases) {
        TFixedCanvas measure;
        TFixedCanvas canvas;
        // The measuring and drawing canvases both need the picture, because each is asked for its
        // size.
        measure.Pictures["pic"] = canvas.Pictures["pic"] = {40, 30};
        TMarkupMemory memory;
        TMarkupPassResult result;
        // Only the drawing canvas records output, and its first entry is the paragraph's
        // direction, so "rtl" is prepended to each expectation.
        RunMarkupPassRightToLeft(c.Markup, c.Settings, measure, canvas, memory, result);
        std::vector<std::string> expected{"rtl"};
        expected.insert(expected.end(), c.Draws.begin(), c.Draws.end());
        EXPECT_EQ(canvas.Draws, expected) << c.Markup;
        TMarkupPassResult leftToRight;
        TMarkupMemory memory2;
        RunMarkupPass(c.Markup, c.Settings, measure, memory2, leftToRight);
        // Mirroring must not change how tall the content is, so the left-to-right height is the
        // reference.
        EXPECT_EQ(result.ContentHeight, leftToRight.ContentHeight) << c.Markup;
    }
}

// Right to left, a paragraph whose first letter reads left to right keeps
// the runs of each stretch of a line in left-to-right order where the
// mirrored layout puts the stretch; one starting with a right-to-left letter,
// or with no letter at all, is mirrored as before.
TEST(PanelMarkup, RightToLeftParagraphsFollowTheirFirstLetter)
{
    // "<b>Mark</b> with." is 48 + 60 = 108 wide. The stretch is placed at 250 - 108 = 142, and its
    // runs are drawn left to right from there, with " with." at 190.
    const struct {
        const char* Markup;
        std::vector<std::string> Draws;
    } cases[] = {
        {"<b>Mark</b> with.", {"ltr", "142,0 Mark s=1", "190,0  with."}},
        // Each paragraph decides for itself.
        {"اب <b>جح</b><p>ab <b>cd</b>",
         {"rtl", "220,0 اب ", "196,0 جح s=1", "ltr", "196,26 ab ", "226,26 cd s=1"}},
        {"ab <b>cd</b><p2>اب <b>جح</b>",
         {"ltr", "196,0 ab ", "226,0 cd s=1", "rtl", "220,20 اب ", "196,20 جح s=1"}},
        // A line break inside a paragraph decides nothing.
        {"ab<br>اب <b>جح</b>", {"ltr", "230,0 ab", "196,16 اب ", "226,16 جح s=1"}},
        {"اب <b>cd</b>", {"rtl", "220,0 اب ", "196,0 cd s=1"}},
        // Digits, blanks and tag values do not decide; a tag drawn as text does.
        {"12 34", {"rtl", "200,0 12 34"}},
        {"<a=اب>12 ab</a>", {"ltr", "200,0 12 ab c=0000FF"}},
        {"<foo>اب", {"ltr", "180,0 <foo>", "230,0 اب"}},
        // Wrapped lines and pen settings start new stretches; a pen move does not.
        {"aaaa bbbb cccc dddd eeee ffff gggg", {"ltr", "60,0 aaaa bbbb cccc dddd", "110,16 eeee ffff gggg"}},
        {"<remy><img=pic><setremy><setstartx=55>name<br>text<p>",
         {"ltr", "210,0 [pic]", "155,0 name", "155,16 text", "rtl"}},
        {"<img=pic>ab", {"ltr", "190,0 [pic]", "230,14 ab"}},
        {"ab<setx=100>cd", {"ltr", "230,0 ab", "130,0 cd"}},
        {"ab<movex=10>cd", {"ltr", "200,0 ab", "230,0 cd"}},
    };
    // Each row gets its own canvases and memories, so no picture sizes or remembered pens leak
    // between rows.
    for (const auto& c : cases) {
        TFixedCanvas measure;
        TFixedCanvas canvas;
        measure.Pictures["pic"] = canvas.Pictures["pic"] = {40, 30};
        TMarkupMemory memory;
        TMarkupPassResult result;
        RunMarkupPassRightToLeft(c.Markup, TestSettings(), measure, canvas, memory, result);
        EXPECT_EQ(canvas.Draws, c.Draws) << c.Markup;
        TMarkupPassResult leftToRight;
        TMarkupMemory memory2;
        RunMarkupPass(c.Markup, TestSettings(), measure, memory2, leftToRight);
        EXPECT_EQ(result.ContentHeight, leftToRight.ContentHeight) << c.Markup;
    }
}

// The areas of a left-to-right paragraph move with the stretch they end in.
TEST(PanelMarkup, RightToLeftAreasOfLeftToRightParagraphs)
{
    // The link "this" in the first paragraph keeps its left-to-right place, 200..240. The last
    // paragraph starts with a right-to-left letter, so its link cd is mirrored to 200..220.
    TFixedCanvas measure;
    TFixedCanvas canvas;
    TMarkupMemory memory;
    TMarkupPassResult result;
    RunMarkupPassRightToLeft("Read <a=tt>this</a>.<p><hint=h>ab</hint> <a=pp>اب</a><p>اب <a=qq>cd</a>", TestSettings(),
                             measure, canvas, memory, result);
    EXPECT_EQ(canvas.Draws, (std::vector<std::string>{"ltr", "150,0 Read ", "200,0 this c=0000FF", "240,0 .",
                                                      "210,26 ab", "230,26 اب c=0000FF", "rtl",
                                                      "220,52 اب ", "200,52 cd c=0000FF"}));
    ASSERT_EQ(result.LinkAreas.size(), 3u);
    EXPECT_EQ(result.LinkAreas[0].Rect, (TMarkupRect{200, 0, 240, kLine}));
    EXPECT_EQ(result.LinkAreas[1].Rect, (TMarkupRect{230, 26, 250, 26 + kLine}));
    EXPECT_EQ(result.LinkAreas[2].Rect, (TMarkupRect{200, 52, 220, 52 + kLine}));
    ASSERT_EQ(result.HintAreas.size(), 1u);
    EXPECT_EQ(result.HintAreas[0].Rect, (TMarkupRect{210, 26, 230, 26 + kLine}));
}

TEST(PanelMarkup, RightToLeftAreasAreMirrored)
{
    // "رابط" is 40 wide, so its link covers 210..250. The picture link covers the 40x30 picture
    // where it is drawn on the third line, y 32..62.
    TFixedCanvas measure;
    TFixedCanvas canvas;
    measure.Pictures["pic"] = canvas.Pictures["pic"] = {40, 30};
    TMarkupMemory memory;
    TMarkupPassResult result;
    RunMarkupPassRightToLeft("<a=tt>رابط</a> ج<br><hint=h>اب</hint><br><a=pp><img=pic></a>", TestSettings(), measure,
                             canvas, memory, result);
    ASSERT_EQ(result.LinkAreas.size(), 2u);
    EXPECT_EQ(result.LinkAreas[0].Rect, (TMarkupRect{210, 0, 250, kLine}));
    // A picture's link covers the picture where it is drawn.
    EXPECT_EQ(result.LinkAreas[1].Rect, (TMarkupRect{210, 2 * kLine, 250, 2 * kLine + 30}));
    EXPECT_EQ(canvas.Draws.back(), "210,32 [pic] c=0000FF");
    ASSERT_EQ(result.HintAreas.size(), 1u);
    EXPECT_EQ(result.HintAreas[0].Rect, (TMarkupRect{230, kLine, 250, 2 * kLine}));
}

// Starting from a remembered x of 7, "<setremx>" places "اب" at 250 - 7 - 20 = 223. The pass with
// separate measuring and drawing canvases stores the new position once, 7 + 20 = 27, not twice.
TEST(PanelMarkup, RightToLeftKeepsTheRememberedPenOnce)
{
    TFixedCanvas measure;
    TFixedCanvas canvas;
    TMarkupMemory memory;
    memory.RememberedX = 7;
    TMarkupPassResult result;
    RunMarkupPassRightToLeft("<setremx>اب<remx>", TestSettings(), measure, canvas, memory, result);
    EXPECT_EQ(canvas.Draws, (std::vector<std::string>{"rtl", "223,0 اب"}));
    EXPECT_EQ(memory.RememberedX, 27);
}

TEST(PanelMarkup, LinkAddresses)
{
    struct {
        const char* Target;
        const char* Address;
    } const cases[] = {
        {"vendaromedia.example/help", "http://www.vendaromedia.example/help"},
        {"es.vendaromedia.example/ayuda", "http://es.vendaromedia.example/ayuda"},
        {"fr.vendaromedia.example", "http://fr.vendaromedia.example"},
        {"de.vendaromedia.example/tinkola", "http://de.vendaromedia.example/tinkola"},
        {"www.vendaromedia.example", "http://www.vendaromedia.example"},
        {"http://www.vendaromedia.example", "http://www.vendaromedia.example"},
        {"https://www.vendaromedia.example", "https://www.vendaromedia.example"},
        {"https://host.example/x", "https://host.example/x"},
        {"HTTPS://Host.example/x", "HTTPS://Host.example/x"},
        {"Http://host.example", "Http://host.example"},
        {"mailto:info@vendaromedia.example", "mailto:info@vendaromedia.example"},
        {"MailTo:info@vendaromedia.example", "MailTo:info@vendaromedia.example"},
        // No other scheme passes as it is.
        {"file:///etc/passwd", "http://www.file:///etc/passwd"},
        {"javascript:alert(1)", "http://www.javascript:alert(1)"},
        {"ftp://host.example", "http://www.ftp://host.example"},
        {"ES.host.example", "http://www.ES.host.example"},
    };
    // With empty second and third arguments, no suffix is ever appended.
    for (const auto& c : cases)
        EXPECT_EQ(MarkupLinkAddress(c.Target, "", ""), c.Address) << c.Target;

    // The suffix is appended only for the matching third argument; another name or an empty one
    // leaves the address without it.
    EXPECT_EQ(MarkupLinkAddress("vendaromedia.example/x", "?ref=tk", "VendaroMedia"),
              "http://www.vendaromedia.example/x?ref=tk");
    EXPECT_EQ(MarkupLinkAddress("vendaromedia.example/x", "?ref=tk", "other.example"),
              "http://www.vendaromedia.example/x");
    EXPECT_EQ(MarkupLinkAddress("vendaromedia.example/x", "?ref=tk", ""), "http://www.vendaromedia.example/x");
}

// With both flags set, a dotted word with a slash that follows a blank becomes a link, and a
// trailing dot stays outside the link. A match followed by a newline or starting the text stays
// plain. "\r\n" becomes "<p>", while a lone "\n" or "\r" is kept.
TEST(PanelMarkup, PreparedTexts)
{
    struct {
        const char* Text;
        const char* Prepared;
    } const cases[] = {
        {"see vendaromedia.info/help. More",
         "see <a=vendaromedia.info/help>vendaromedia.info/help</a>. More"},
        {"see vendaromedia.info/help.", "see <a=vendaromedia.info/help>vendaromedia.info/help</a>."},
        {"see vendaromedia.info/help here",
         "see <a=vendaromedia.info/help>vendaromedia.info/help</a> here"},
        {"see vendaromedia.info/help", "see <a=vendaromedia.info/help>vendaromedia.info/help</a>"},
        {"see vendaromedia.info/help\n", "see vendaromedia.info/help\n"},
        {"see vendaromedia.info/help.\n", "see vendaromedia.info/help.\n"},
        {"vendaromedia.info/help at start", "vendaromedia.info/help at start"},
        {"see vendaromedia.example here", "see vendaromedia.example here"},
        {"see Vendaromedia.example/help here", "see Vendaromedia.example/help here"},
        {"a b.cd/e f.gh/i j", "a <a=b.cd/e>b.cd/e</a> f.gh/i j"},
        {"a b.cd/e f.gh/i", "a <a=b.cd/e>b.cd/e</a> <a=f.gh/i>f.gh/i</a>"},
        {"one\r\ntwo\nthree\rfour", "one<p>two\nthree\rfour"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareHTML(c.Text, true, true), c.Prepared) << c.Text;
    // The first flag controls only the "\r\n" conversion and the second only the links, as these
    // two calls show each alone.
    EXPECT_EQ(PrepareHTML("a\r\nb x.de/y", false, true), "a\r\nb <a=x.de/y>x.de/y</a>");
    EXPECT_EQ(PrepareHTML("a\r\nb x.de/y", true, false), "a<p>b x.de/y");
}

// python3's re module runs the same four expressions (its "\Z" is the very end)
// over the same texts.
TEST(PanelMarkup, PreparationAgreesWithPythonRe)
{
    // The test fails rather than skips when python3 is absent, so a missing tool cannot pass
    // unnoticed.
    ASSERT_TRUE(tktest::ToolInstalled("python3"));
    const std::vector<std::string> texts = {
        "see vendaromedia.info/help. More",
        "see vendaromedia.info/help.",
        "see vendaromedia.info/help here and fr.vendaromedia.info/aide",
        "see vendaromedia.info/help\n",
        "see vendaromedia.info/help.\n",
        "vendaromedia.info/help at start",
        "see vendaromedia.example here",
        "see Vendaromedia.example/help here",
        "a b.cd/e f.gh/i j",
        "a b.cd/e f.gh/i",
        "a b.cd/e  f.gh/i j",
        "x a-b.c-d.info/p.q. y a.bcdef/x z a.b/c",
        "one\r\ntwo x.de/y\r\nthree\nfour x.de/z.\r\n",
        "gr\xC3\xBC\xC3\x9F" "e s\xC3\xBC.de/x y.de/\xC3\xA4 z.de/ok",
        "  ..a.bb/c.. a.bb/c. . a.bb/c",
    };
    tktest::TempDir dir;
    std::string input;
    // Each text is written as lowercase hex, one per line, so newlines, carriage returns and raw
    // bytes reach the script intact.
    for (const std::string& text : texts) {
        for (unsigned char c : text) {
            static const char kHex[] = "0123456789abcdef";
            input += kHex[c >> 4];
            input += kHex[c & 15];
        }
        input += '\n';
    }
    tktest::WriteFileBytes(dir.file("in.txt"), input);
    int exitCode = -1;
    // Reading the file through shell redirection with quoted paths keeps blanks in the paths from
    // splitting the command.
    const std::string output =
        tktest::RunCommand("python3 " + tktest::ShellQuote(tktest::DataFile("controls/prepare_html_reference.py")) +
                               " < " + tktest::ShellQuote(dir.file("in.txt")),
                           &exitCode);
    ASSERT_EQ(exitCode, 0);
    std::istringstream lines(output);
    std::string line;
    size_t index = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(index, texts.size());
        std::string expected;
        // Pairs of hex digits decode back to bytes; a trailing odd character, such as a carriage
        // return, is ignored.
        for (size_t i = 0; i + 1 < line.size(); i += 2)
            expected += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        EXPECT_EQ(PrepareHTML(texts[index], true, true), expected) << texts[index];
        ++index;
    }
    // The script must print exactly one line per text, so a short output fails here and a long one
    // fails the ASSERT_LT above.
    EXPECT_EQ(index, texts.size());
}

} // namespace
