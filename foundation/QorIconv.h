#pragma once
// Conversion between UTF-8 and the single-byte code pages of the text files
// (Windows-1250 to 1253 and ISO 8859-1/-2), with iconv as the source of the
// mapping tables. Each page is read once through iconv into a table; the
// conversions themselves are table look-ups and safe to run on several threads.

#include <cstdint>
#include <string>
#include <string_view>

// What happens to a character the code page cannot hold when writing.
enum class TUnmappableChars {
    Omit,    // left out
    BestFit, // iconv's transliteration when it has one, else "?"
};

// True for the encoding codes this unit converts (1, 1250 to 1253, 88591, 88592).
bool IsSingleByteCodePage(int32_t ACode);

// Appends the UTF-8 form of bytes in the code page. A byte the page leaves
// undefined becomes the character of the same value (0x81 gives U+0081).
void SingleByteToUTF8(int32_t ACode, std::string_view ABytes, std::string& AOut);

// Appends the text converted to the code page. A byte of the text that starts
// no valid UTF-8 sequence is treated as a character the page lacks.
void UTF8ToSingleByte(int32_t ACode, std::string_view AText, TUnmappableChars AMode, std::string& AOut);
