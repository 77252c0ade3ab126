// Hex colour texts and out-of-range model values from arbitrary bytes: no
// crash, no undefined behaviour, and the hex routines agree with each other.

#include "QorColorFuncs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Consumes sizeof(double) raw bytes, so it can yield NaN, infinities or huge values; with too few
// bytes left it returns 0 and consumes nothing, so later calls give 0 too.
double TakeDouble(const uint8_t*& AData, size_t& ASize)
{
    double value = 0;
    if (ASize >= sizeof value) {
        std::memcpy(&value, AData, sizeof value);
        AData += sizeof value;
        ASize -= sizeof value;
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);
    const bool isHex = IsHexColor(text);
    TColor parsed = 0;
    bool raised = false;
    try {
        parsed = HexToColor(text);
    } catch (const EColourError&) {
        raised = true;
    }
    // 0x01000000 is one past 24 bits, so no valid parse can equal it, which makes it a clear
    // default.
    if (isHex && (raised || HexToColorDef(text, 0x01000000) != parsed || parsed > 0xFFFFFF))
        std::abort();
    if (!isHex && HexToColorDef(text, 0x01000000) != 0x01000000)
        std::abort();
    // Any colour that parsed without raising must format as six characters.
    if (!raised && ColorToHex(parsed).size() != 6)
        std::abort();

    // The doubles come from the start of the same bytes that were just read as text.
    const double a = TakeDouble(AData, ASize);
    const double b = TakeDouble(AData, ASize);
    const double c = TakeDouble(AData, ASize);
    const double d = TakeDouble(AData, ASize);
    // The volatile sink keeps every conversion's result in use, so the calls are not dropped as
    // dead code.
    volatile uint8_t sink = 0;
    sink = sink + HSVToRGB({a, b, c}).R + CMYToRGB({a, b, c}).G + XYZToRGB({a, b, c}).B;
    const TCMYValues cmy = CMYKToCMY(CMYToCMYK({a, b, c}));
    sink = sink + CMYToRGB(CMYKToCMY({a, b, c, d})).R + CMYToRGB(cmy).B;
    return 0;
}
