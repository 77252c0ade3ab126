#pragma once
// Conversions between byte arrays and texts or streams, for tag payloads and
// embedded data of the metadata readers.

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "QorTypes.h"

// Hexadecimal text to bytes. With a separator, one byte per piece between
// separators; without one, one byte per two characters (an odd last character
// is ignored). A piece that is not hexadecimal gives 0; only the low 8 bits count.
void HexToBytes(const std::string& AHex, const std::string& ASeparator, TByteArr& ABytes);
// The bytes unchanged as an 8-bit text.
std::string BytesToString(const TByteArr& ABytes);
// 1200 (FF FE), 1201 (FE FF), 65001 (EF BB BF) or 0 for no mark.
int32_t DetectBOMCodePage(const TByteArr& ABytes);
// UTF-8 text of bytes by their mark. A UTF-16 mark stays as the character
// U+FEFF at the start (a mark alone gives the empty text); the UTF-8 mark is
// dropped; bytes without a mark are returned unchanged.
std::string BytesToText(const TByteArr& ABytes);
// Standard Base64 (RFC 4648 alphabet, "=" padding) of the bytes.
std::string EncodeBase64(std::string_view ABytes);
// The whole stream from its start; the stream is left at its start.
void StreamToBytes(std::istream& AStream, TByteArr& ABytes);
