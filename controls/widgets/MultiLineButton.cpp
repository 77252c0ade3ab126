/*
 * Cuts button captions into lines: a greedy word wrap measured by a width callback, a variant that
 * measures with font metrics, and the flattening of CR and LF in a caption into blanks.
 */
#include "MultiLineButton.h"

#include "QorBasic.h"

void WrapTextToWidth(const std::string& AText, int32_t AWidth,
                     const std::function<int32_t(const std::string&)>& ATextWidth, TStrArray& ALines)
{
    ALines.clear();
    if (AText.empty())
        return;
    TStrArray words;
    Explode(words, " ", AText);
    std::string line;
    for (const std::string& word : words) {
        // The first word of a line is taken whatever its width, so a word wider than AWidth stands
        // alone.
        if (line.empty()) {
            line = word;
            continue;
        }
        const std::string longer = line + " " + word;
        // Greedy: a word joins the line only while the joined text fits. Example at one unit per
        // character and width 10: "aaaa bbbb cc" gives "aaaa bbbb" (9), then "cc", because 12 is
        // over 10.
        if (ATextWidth(longer) > AWidth) {
            ALines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        ALines.push_back(line);
}

void WrapTextToWidth(const std::string& AText, int32_t AWidth, const QFontMetrics& AMetrics, TStrArray& ALines)
{
    WrapTextToWidth(
        AText, AWidth,
        [&AMetrics](const std::string& ALine) { return AMetrics.horizontalAdvance(Utf8ToQString(ALine)); }, ALines);
}

std::string FlattenCaptionLineBreaks(const std::string& ACaption)
{
    std::string text = StringReplaceAll(ACaption, "\r", " ");
    text = StringReplaceAll(text, "\n", " ");
    return StringReplaceAll(text, "  ", " ");
}
