// The panel markup on arbitrary bytes: the preparation with both switches, then
// a layout pass at several widths, down to none at all, left to right and
// right to left. No crash, no hang, and the pass always reports at least one
// line.
#include "PanelMarkup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Byte widths that differ a little per byte; bold adds one.
class TFuzzCanvas : public TMarkupCanvas {
public:
    void SetFont(uint8_t AStyle, TColor) override { FBold = (AStyle & mfsBold) != 0; }
    int32_t TextWidth(std::string_view AText) override
    {
        int32_t width = 0;
        for (char c : AText)
            width += (static_cast<unsigned char>(c) % 7) + 1 + (FBold ? 1 : 0);
        return width;
    }
    int32_t TextHeight(std::string_view) override { return 13; }
    // ASCII letters read left to right, lead bytes of Hebrew and Arabic right to left.
    int32_t StrongDirection(std::string_view AText) override
    {
        for (char c : AText) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')
                return 1;
            if (byte >= 0xD6 && byte <= 0xDF)
                return -1;
        }
        return 0;
    }
    void DrawText(int32_t, int32_t, std::string_view AText) override
    {
        if (AText.empty())
            std::abort();
    }
    bool DrawPicture(const std::string& AReference, int32_t, int32_t, int32_t& AWidth, int32_t& AHeight) override
    {
        if (AReference != "p" && AReference != "0")
            return false;
        AWidth = 17;
        AHeight = 29;
        return true;
    }

private:
    bool FBold = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    const std::string prepared = PrepareHTML(text, (AData[0] & 1) != 0, (AData[0] & 2) != 0);
    TFuzzCanvas canvas;
    TMarkupMemory memory;
    for (const int32_t width : {0, 1, 40, 600}) {
        TMarkupSettings settings;
        settings.Width = width;
        TMarkupPassResult result;
        RunMarkupPass(prepared, settings, canvas, memory, result);
        if (result.ContentHeight < 13)
            std::abort();
        TFuzzCanvas measure;
        TMarkupPassResult mirrored;
        RunMarkupPassRightToLeft(prepared, settings, measure, canvas, memory, mirrored);
        if (mirrored.ContentHeight < 13)
            std::abort();
    }
    return 0;
}
