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

// Text from one character set to another by iconv's names ("UTF-8",
// "UTF-16LE", "WINDOWS-1252", ...). A character that is invalid in the source
// or that the target lacks becomes AReplacement (already in the target set)
// and the conversion goes on: one UTF-8 character or byte that starts none,
// else one unit of the source set, at a time. The empty text when iconv knows
// either set by no such name.
std::string ConvertCharset(std::string_view AText, const char* AFrom, const char* ATo, std::string_view AReplacement);

// True for the encoding codes this unit converts (1, 1250 to 1253, 88591, 88592).
bool IsSingleByteCodePage(int32_t ACode);

// Appends the UTF-8 form of bytes in the code page. A byte the page leaves
// undefined becomes the character of the same value (0x81 gives U+0081).
void SingleByteToUTF8(int32_t ACode, std::string_view ABytes, std::string& AOut);

// Appends the text converted to the code page. A byte of the text that starts
// no valid UTF-8 sequence is treated as a character the page lacks.
void UTF8ToSingleByte(int32_t ACode, std::string_view AText, TUnmappableChars AMode, std::string& AOut);
