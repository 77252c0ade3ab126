#pragma once
// A small PNG decoder on zlib for the program's own pictures, so that reading
// them never builds Qt's image-format plugin loader (which scans and reads the
// metadata of every plugin at the first picture).
//
// Decoded: non-interlaced images of bit depth 8 in grey, RGB, grey+alpha and
// RGBA; grey at depths 1, 2 and 4; palette images at depths 1, 2, 4 and 8
// with the palette's alpha from tRNS. All five row filters. No gamma or
// colour-space conversion is applied (as Qt's reader applies none).
//
// Unsupported (the caller reads these another way): interlaced and 16-bit
// images, tRNS for grey or RGB, unknown critical chunks, an ancillary chunk
// with a bad CRC, and other oddities a full reader may accept with a warning
// (IDAT not in one run, image data past the last row, a missing zlib end).
//
// Invalid: everything a reader must refuse. Every length read from the file is
// bounded by the bytes actually there; the size is capped at 16384 pixels a
// side and 256 MiB of pixels; a bad signature, a critical chunk's bad CRC, a
// bad header, truncated or short image data, a bad filter byte or a palette
// index past the palette end the decoding. Rows are decoded one at a time, so
// a small damaged file never allocates the whole picture.

#include <cstdint>
#include <string_view>
#include <vector>

enum class TPngDecodeResult { Decoded, Unsupported, Invalid };

struct TPngPixels {
    int Width = 0;
    int Height = 0;
    // An alpha channel or a tRNS chunk: the pixels may be translucent.
    bool HasAlpha = false;
    // 0xAARRGGBB, not premultiplied, row after row without padding.
    std::vector<uint32_t> Pixels;
};

// Decodes ABytes (a whole PNG file) into AOut; AOut is left empty unless the
// result is Decoded.
TPngDecodeResult DecodePng(std::string_view ABytes, TPngPixels& AOut);
