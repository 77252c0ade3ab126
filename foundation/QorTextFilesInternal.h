#pragma once
// Byte-level converters shared by the text-file sources and the byte arrays.

#include <cstdint>
#include <string>
#include <string_view>

namespace textfiles_internal {

// Complete units only; a trailing odd byte (or partial UTF-32 unit) is ignored.
void AppendUTF16BytesAsUTF8(std::string& AOut, std::string_view ABytes, bool ABigEndian);
void AppendUTF32BytesAsUTF8(std::string& AOut, std::string_view ABytes, bool ABigEndian);
void AppendUTF8AsUTF16Bytes(std::string& AOut, std::string_view AText, bool ABigEndian);
void AppendUTF8AsUTF32Bytes(std::string& AOut, std::string_view AText, bool ABigEndian);

// Decodes the character at APos (APos < size) and returns its length in bytes.
// Overlong forms and surrogates are taken as they are written; a byte that
// starts no complete sequence is one character of its own value.
size_t NextCodePoint(std::string_view AText, size_t APos, uint32_t& ACodePoint);

} // namespace textfiles_internal

namespace textfiles_internal {

// The first bytes of a file as the mark tests see them: up to five, the rest 0.
struct THeader {
    unsigned char bytes[5] = {0, 0, 0, 0, 0};
    size_t fileSize = 0;
};
THeader HeaderOf(std::string_view ABytes);
// The code of the byte-order mark the header starts with, 0 when none.
int32_t MarkedEncoding(const THeader& AHeader);
// Content detection of a file without a mark (the whole file in ABytes).
int32_t DetectUnmarkedEncoding(std::string_view ABytes);

enum class TReadResult { Read, Missing };
// Reads the whole file, or at most AMaxBytes of it. Missing files and folders
// give Missing; a file that exists but cannot be read raises EFoundationError.
TReadResult ReadFileBytes(const std::string& AFileName, std::string& ABytes, size_t AMaxBytes = SIZE_MAX);

} // namespace textfiles_internal
