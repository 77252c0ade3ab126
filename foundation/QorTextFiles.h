#pragma once
// Text encodings and line breaks by integer code, and the text-file reader and
// writer every other unit goes through. Text in memory is always UTF-8; files
// are converted only here.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "QorTypes.h"

// ---------------------------------------------------------------------------
// Encoding codes (stored in settings files, so the values never change)

inline constexpr int32_t kEncodingASCII = 0;
inline constexpr int32_t kEncodingAnsi = 1; // the Windows ANSI page: Windows-1252 here
inline constexpr int32_t kEncodingAutoDetect = 2;
inline constexpr int32_t kEncodingKeep = 3;
inline constexpr int32_t kEncodingBinary = 5;
inline constexpr int32_t kEncodingUTF1 = 100;
inline constexpr int32_t kEncodingSCSU = 101;
inline constexpr int32_t kEncodingBOCU1 = 102;
inline constexpr int32_t kEncodingUTFEBCDIC = 103;
inline constexpr int32_t kEncodingUTF16LE = 1200;
inline constexpr int32_t kEncodingUTF16BE = 1201;
inline constexpr int32_t kEncodingWindows1250 = 1250;
inline constexpr int32_t kEncodingWindows1251 = 1251;
inline constexpr int32_t kEncodingWindows1252 = 1252;
inline constexpr int32_t kEncodingWindows1253 = 1253;
inline constexpr int32_t kEncodingUTF32LE = 12000;
inline constexpr int32_t kEncodingUTF32BE = 12001;
inline constexpr int32_t kEncodingGB18030 = 54936;
inline constexpr int32_t kEncodingUTF7Ansi = 64999;
inline constexpr int32_t kEncodingUTF7 = 65000;
inline constexpr int32_t kEncodingUTF8 = 65001;
inline constexpr int32_t kEncodingUTF8BOM = 65002;
inline constexpr int32_t kEncodingLatin1 = 88591;
inline constexpr int32_t kEncodingLatin2 = 88592;

// Added to a detected code when the file began with a byte-order mark.
inline constexpr int32_t kEncodingBOMFlag = 100000;

// Line-break codes
inline constexpr int32_t kLineBreakNone = 0;
inline constexpr int32_t kLineBreakAuto = 2;
inline constexpr int32_t kLineBreakKeep = 3;
inline constexpr int32_t kLineBreakSystem = 4;
inline constexpr int32_t kLineBreakBinary = 5;
inline constexpr int32_t kLineBreakLF = 10;
inline constexpr int32_t kLineBreakVT = 11;
inline constexpr int32_t kLineBreakCR = 13;
inline constexpr int32_t kLineBreakNL = 21;
inline constexpr int32_t kLineBreakCRLF = 1310;
inline constexpr int32_t kLineBreakFF = 10000;
inline constexpr int32_t kLineBreakNEL = 10085;
inline constexpr int32_t kLineBreakLS = 12028;
inline constexpr int32_t kLineBreakPS = 12029;

// Fired when the user picks another code page for the files a program writes.
using TCodePageChangeNotification = std::function<void(int32_t ANewCodePage, bool AWriteBOM)>;

// ---------------------------------------------------------------------------
// Encoding and line-break names

std::string EncodingToName(int32_t ACode, bool ALong);
std::string EncodingToCharsetName(int32_t ACode);
std::string EncodingToCharsetNameBOM(int32_t ACode, bool AWithBOM);
// Any long, short or charset name back to its code; 65001 for a name it does not know.
int32_t NameToEncoding(const std::string& AName);
// The same, and whether the name is known (65001 in ACode when not).
bool TryNameToEncoding(const std::string& AName, int32_t& ACode);
// The codes offered to the user; the list is replaced. Returns the count.
int32_t GetEncodingList(TIntArray& AList);
int32_t GetLineBreakList(bool AExtended, TIntArray& AList);

// The first kind of line break the text holds (CR LF before LF before CR ...), 0 for none.
int32_t DetectLineBreak(const std::string& AText);
// The characters of a line-break code; CR LF for the special and unknown codes.
std::string LineBreakToChars(int32_t ACode);
std::string DetectLineBreakChars(const std::string& AText);
std::string LineBreakToName(int32_t ACode, bool ALong);
std::string LineBreakToKey(int32_t ACode);
// A key or a description back to its code; 0 for a text that names no line break.
int32_t NameToLineBreak(const std::string& AName);
// Appends the pieces of the text cut at its own line break; returns their number.
int32_t ExplodeByLineBreak(TStrArray& AList, const std::string& AText);
// Occurrences of the code's characters; a hit may overlap the previous one.
int32_t CountLineBreaks(const std::string& AText, int32_t ACode);

// ---------------------------------------------------------------------------
// Text files
//
// A file is read as far as it reached when it was opened, so one that grows
// meanwhile (a log) cannot make a read endless; a file that reports no size
// (those under /proc) is read to its end. A file that does not exist, or is a
// folder, reads as the empty text and is detected as 0. A file that exists
// but cannot be read raises EFoundationError, the only exception these
// routines let out.

// The detected code, plus kEncodingBOMFlag when AReportBOM is on and a mark was found.
int32_t DetectEncoding(const std::string& AFileName, bool AReportBOM);
// DetectEncoding split into code and mark; always True.
bool DetectTextFileEncoding(const std::string& AFileName, int32_t& ACode, bool& AHasBOM);
std::string LoadTextFile(const std::string& AFileName);
std::string LoadTextFileWithEncoding(const std::string& AFileName, int32_t ACode);

// Raised by the bounded loaders below for a file longer than their bound; the
// message names the file and the bound, fit to be shown to the user.
class EFileTooLarge : public EFoundationError {
public:
    EFileTooLarge(const std::string& AFileName, uint64_t AMaxBytes);
    uint64_t MaxBytes;
};

// LoadTextFile and LoadTextFileWithEncoding for files of at most AMaxBytes
// bytes. The file is opened once and its size at opening decides before
// anything is read or allocated, so a file swapped or grown after a check by
// name cannot slip past; a file that reports no size is read only until it
// passes the bound. A longer file raises EFileTooLarge.
std::string LoadTextFileBounded(const std::string& AFileName, uint64_t AMaxBytes);
std::string LoadTextFileWithEncodingBounded(const std::string& AFileName, int32_t ACode, uint64_t AMaxBytes);

// The start of LoadTextFile's text, cut after AMaxTextBytes bytes (a cut may
// split a character, as cutting the whole text would). Only the start of the
// file is read: the encoding is detected, and the text decoded, from at most
// its first 4 x AMaxTextBytes + 4 bytes, and reading stops once the text is
// long enough. Every encoding but UTF-7 gives a byte of text for at most four
// bytes of file, so only a UTF-7 file can give less than the cut whole text.
std::string LoadTextFileHead(const std::string& AFileName, size_t AMaxTextBytes);

// The two switches of SaveTextFile are types of their own so that a call with
// them swapped does not compile.
enum class TSaveMode { Replace, Append };
enum class TBOMMode { NoBOM, WriteBOM };

// Writes the UTF-8 text in the given encoding. Replacing writes a temporary file
// beside the target and renames it over the old one, so a failed save leaves the
// old file as it was; an existing file the user may not write is refused, the
// new file keeps the old one's mode, owner and group (the group alone when the
// owner cannot be kept), and a symbolic link, dangling or not, is saved through
// to its target. Appending writes a mark only into a new or empty file, and a
// failed append cuts the file back to its old length. Only a regular file is
// replaced or appended to: a folder, pipe, socket or device of the name fails
// at once, never waiting for a reader. Missing folders are created. True only
// when every step succeeded; never raises.
// Saves what loads: a writer whose loader reads at most AMaxBytes bytes gives
// that bound, and a file that would be longer is not written (errno EFBIG):
// the old file stays as it was, where an append cuts it back.
bool SaveTextFile(const std::string& AText, const std::string& AFileName, int32_t ACode,
                  TSaveMode AMode = TSaveMode::Replace, TBOMMode ABOM = TBOMMode::NoBOM,
                  uint64_t AMaxBytes = UINT64_MAX);
// Why SaveTextFile could not write AFileName, fit to be shown to the user with
// the file's name: AError (errno after the failed save) in words, or, where
// the writer refused before any call that leaves one, what stands in the
// file's place ("Is a directory", "It is no regular file.").
std::string SaveTextFileFailure(const std::string& AFileName, int AError);

// True when the file's text holds a control byte other than TAB, LF, VT, FF, CR, 0x15 and 0x1A.
// The file is read in chunks only until the answer is certain.
bool IsBinaryFile(const std::string& AFileName);
// The same for an open file, read from its current position (its start for the
// answer above) to its end; a read error raises EFoundationError.
bool IsBinaryFile(int AFd);

// Converts the bytes of a file's content (ABytes, mark included) read as ACode
// into UTF-8, the way LoadTextFileWithEncoding does.
std::string DecodeTextBytes(std::string_view ABytes, int32_t ACode);
// Bytes of unknown encoding (the 8-bit texts of old tags and files, written
// in whatever code page their writer used) as UTF-8: kept as they are when
// they are valid UTF-8, else read as Windows-1252, the Windows ANSI page.
// The result is always valid UTF-8.
std::string LegacyBytesToUTF8(std::string_view ABytes);
// The text LoadTextFile gives for a file holding ABytes (encoding detected the
// same way), for a caller that read the file itself, with its own bound.
std::string DecodeTextFileBytes(std::string_view ABytes);
// The bytes SaveTextFile writes for the text in ACode, mark included when asked.
std::string EncodeText(std::string_view AText, int32_t ACode, TBOMMode ABOM);

// ---------------------------------------------------------------------------
// UTF-16 and UTF-7 helpers

// One code point as UTF-16 (a surrogate pair above U+FFFF); "?" for a value above
// U+10FFFF or a surrogate.
std::u16string CodePointToUTF16(uint32_t ACodePoint);
// Swaps the two bytes of every unit, from the start up to the first unit of value 0.
void SwapUTF16ByteOrder(std::u16string& AText);
std::string UTF16ToUTF7(const std::u16string& AText);
std::u16string UTF7ToUTF16(const std::string& AText);

// UTF-16 to UTF-8; a lone surrogate becomes "?".
std::string UTF16ToUTF8(std::u16string_view AText);
// UTF-8 to UTF-16; a byte that starts no valid sequence stands for the character
// of its own value, and a code point UTF-16 cannot hold becomes "?".
std::u16string UTF8ToUTF16(std::string_view AText);
