/*
 * Converts between bytes and text: pieces of hexadecimal digits become bytes, a byte-order mark
 * decides how bytes become UTF-8 text, bytes become Base64, and a seekable stream is read whole
 * into an array. Two shared helpers support the functions: one reads a hex piece, and the other
 * views the bytes as characters without copying them.
 */
#include "QorByteArrays.h"

#include "QorBasic.h"
#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <string_view>

namespace {

// A piece of hexadecimal digits as a byte: 0 when it is empty or holds
// anything else, the low 8 bits of a longer number.
uint8_t HexPieceToByte(std::string_view APiece)
{
    if (APiece.empty())
        return 0;
    unsigned value = 0;
    for (char c : APiece) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return 0;
        // Each digit shifts in four bits, and the mask keeps only the last two digits: "1A3" goes
        // 0x1, 0x1A, 0x1A3 & 0xFF, giving 0xA3.
        value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFF;
    }
    return static_cast<uint8_t>(value);
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string_view AsView(const TByteArr& ABytes)
{
    return {reinterpret_cast<const char*>(ABytes.data()), ABytes.size()};
}

} // namespace

void HexToBytes(const std::string& AHex, const std::string& ASeparator, TByteArr& ABytes)
{
    ABytes.clear();
    if (!ASeparator.empty()) {
        TStrArray pieces;
        Explode(pieces, ASeparator, AHex);
        ABytes.reserve(pieces.size());
        for (const std::string& piece : pieces)
            ABytes.push_back(HexPieceToByte(piece));
        return;
    }
    ABytes.reserve(AHex.size() / 2);
    // The test i + 1 < size takes whole pairs only, so "ABC" gives the single byte 0xAB and drops
    // the lone C.
    for (size_t i = 0; i + 1 < AHex.size(); i += 2)
        ABytes.push_back(HexPieceToByte(std::string_view(AHex).substr(i, 2)));
}

std::string BytesToString(const TByteArr& ABytes) { return std::string(AsView(ABytes)); }

int32_t DetectBOMCodePage(const TByteArr& ABytes)
{
    if (ABytes.size() >= 2 && ABytes[0] == 0xFF && ABytes[1] == 0xFE)
        return kEncodingUTF16LE;
    if (ABytes.size() >= 2 && ABytes[0] == 0xFE && ABytes[1] == 0xFF)
        return kEncodingUTF16BE;
    if (ABytes.size() >= 3 && ABytes[0] == 0xEF && ABytes[1] == 0xBB && ABytes[2] == 0xBF)
        return kEncodingUTF8;
    return 0;
}

std::string BytesToText(const TByteArr& ABytes)
{
    switch (DetectBOMCodePage(ABytes)) {
    case kEncodingUTF16LE:
    case kEncodingUTF16BE: {
        std::string text;
        if (ABytes.size() == 2)
            return text;
        // Every unit is decoded, a U+0000 included; the mark becomes U+FEFF.
        textfiles_internal::AppendUTF16BytesAsUTF8(text, AsView(ABytes), DetectBOMCodePage(ABytes) == kEncodingUTF16BE);
        return text;
    }
    case kEncodingUTF8:
        // Dropping three bytes removes only the mark; the rest is returned without any UTF-8
        // check.
        return std::string(AsView(ABytes).substr(3));
    default:
        return BytesToString(ABytes);
    }
}

std::string EncodeBase64(std::string_view ABytes)
{
    std::string out;
    out.reserve((ABytes.size() + 2) / 3 * 4);
    const auto* s = reinterpret_cast<const unsigned char*>(ABytes.data());
    size_t i = 0;
    // Each full group of three bytes forms 24 bits, which are read out as four 6-bit indexes,
    // starting from the top.
    for (; i + 3 <= ABytes.size(); i += 3) {
        const uint32_t v = (uint32_t(s[i]) << 16) | (uint32_t(s[i + 1]) << 8) | s[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kBase64Alphabet[(v >> shift) & 63];
    }
    const size_t rest = ABytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two characters and "==", two give three and "=". For "M" (0x4D),
        // v is 0x4D0000, so the indexes are 19 and 16 and the result is "TQ==".
        const uint32_t v = (uint32_t(s[i]) << 16) | (rest == 2 ? uint32_t(s[i + 1]) << 8 : 0);
        out += kBase64Alphabet[v >> 18];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void StreamToBytes(std::istream& AStream, TByteArr& ABytes)
{
    ABytes.clear();
    // Clearing the flags first lets a stream already at its end, or failed, be measured again.
    AStream.clear();
    AStream.seekg(0, std::ios::end);
    const std::streamoff size = AStream.tellg();
    AStream.seekg(0, std::ios::beg);
    // If tellg reports 0 or -1, as it does when the stream cannot seek, the array stays empty.
    if (size > 0) {
        ABytes.resize(static_cast<size_t>(size));
        AStream.read(reinterpret_cast<char*>(ABytes.data()), size);
        // A stream shorter than it claimed keeps only what was read.
        ABytes.resize(static_cast<size_t>(AStream.gcount()));
    }
    // Reading to the end sets the end-of-file flag, which would make the seek back to the start
    // fail unless it is cleared first.
    AStream.clear();
    AStream.seekg(0, std::ios::beg);
}
