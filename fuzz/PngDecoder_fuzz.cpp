// Arbitrary bytes as a PNG file: no crash, no read past the bytes, and a
// decoded picture is exactly as large as its header says, within the caps.

#include "QorPngDecoder.h"

#include "FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TPngPixels pixels;
    const TPngDecodeResult result = DecodePng(std::string_view(reinterpret_cast<const char*>(AData), ASize), pixels);
    if (result == TPngDecodeResult::Decoded) {
        FuzzCheck(pixels.Width > 0 && pixels.Width <= 16384 && pixels.Height > 0 && pixels.Height <= 16384, "png",
                  "size");
        FuzzCheck(pixels.Pixels.size() == size_t(pixels.Width) * size_t(pixels.Height), "png", "pixel count");
    } else {
        FuzzCheck(pixels.Pixels.empty() && pixels.Width == 0, "png", "left over pixels");
    }
    return 0;
}
