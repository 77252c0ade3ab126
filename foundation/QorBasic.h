#pragma once
// The vocabulary of the library: splitting texts into lists, list operations,
// character filters, trimming and case, numbers and sizes as text, file names
// and paths, dates and durations.
//
// Texts are UTF-8 in std::string. Positions and lengths are bytes unless a
// routine says characters. Routines that fill a list append to the list they
// are given and return a count; callers empty it first. Nothing here keeps
// state or raises.

#include "QorTypes.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

// A set of byte values, tested byte by byte; meant for ASCII delimiters.
// Written as the bytes it holds: TCharSet(",;").
class TCharSet {
public:
    TCharSet() = default;
    TCharSet(std::string_view AChars)
    {
        for (unsigned char c : AChars)
            bits_.set(c);
    }
    TCharSet(const char* AChars) : TCharSet(std::string_view(AChars)) { }
    TCharSet(const std::string& AChars) : TCharSet(std::string_view(AChars)) { }
    bool Contains(unsigned char AByte) const { return bits_.test(AByte); }
    TCharSet& Add(unsigned char AByte)
    {
        bits_.set(AByte);
        return *this;
    }
    bool Empty() const { return bits_.none(); }

private:
    std::bitset<256> bits_;
};

// ---------------------------------------------------------------------------
// Text splitting
// ---------------------------------------------------------------------------

// Cuts AText at every occurrence of ADelimiter (scanning from the left, matches
// not overlapping) and appends the pieces, empty ones included: n occurrences
// give n + 1 pieces. An empty delimiter gives one piece, the whole text.
int32_t Explode(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText);
// The strategies Explode chooses from; all give the same pieces.
int32_t ExplodeByChar(TStrArray& AResult, char ADelimiter, const std::string& AText);
int32_t ExplodeByTwoChars(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText);
int32_t ExplodeUTF8(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText);
int32_t ExplodeByPos(TStrArray& AResult, const std::string& ADelimiter, const std::string& AText);

// Splits at CR LF when the text holds one, else at LF, else at CR; a text
// without a line break is one line. Returns the number of lines appended.
int32_t ExplodeLines(TStrArray& AResult, const std::string& AText);

// Cuts at every byte of ASet. With AKeepDelimiter a non-empty piece keeps the
// byte that closed it.
int32_t ExplodeByCharSet(TStrArray& AResult, const TCharSet& ASet, const std::string& AText, bool AKeepDelimiter);
// Empties AResult, then fills it with the pieces of AText cut at the bytes of
// ASet, optionally trimming the text and the pieces and dropping empty pieces.
void SplitByCharSet(const std::string& AText, bool ATrimText, bool ATrimItems, bool ADropEmpty, const TCharSet& ASet,
                    TStrArray& AResult);
// Appends every trimmed piece that is a decimal integer; returns how many.
int32_t ExplodeToInts(TIntArray& AResult, const std::string& ADelimiter, const std::string& AText);
// Appends one row per piece at ARowDelimiter, each cut at AColDelimiter.
void Explode2D(TStrArray2D& AResult, const std::string& AText, const std::string& ARowDelimiter,
               const std::string& AColDelimiter);

// The first and the last UTF-8 character of a text ("" for "").
std::string FirstUTF8Char(const std::string& AText);
std::string LastUTF8Char(const std::string& AText);

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

// The given texts in order, leaving out every argument equal to kAbsentText.
TStrArray MakeStrArray(const std::string& A1 = kAbsentText, const std::string& A2 = kAbsentText,
                       const std::string& A3 = kAbsentText, const std::string& A4 = kAbsentText,
                       const std::string& A5 = kAbsentText, const std::string& A6 = kAbsentText,
                       const std::string& A7 = kAbsentText, const std::string& A8 = kAbsentText,
                       const std::string& A9 = kAbsentText, const std::string& A10 = kAbsentText,
                       const std::string& A11 = kAbsentText, const std::string& A12 = kAbsentText,
                       const std::string& A13 = kAbsentText, const std::string& A14 = kAbsentText,
                       const std::string& A15 = kAbsentText);
TIntArray MakeIntArray(int32_t AValue);
TBooleanArray MakeBooleanArray(int32_t ALength, bool AValue);
int32_t AddToStrArray(TStrArray& AList, const std::string& AText);
int32_t AddToIntArray(TIntArray& AList, int32_t AValue);
void AddRowToStrArray2D(TStrArray2D& AList, const TStrArray& ARow);
void OffsetIntArray(TIntArray& AList, int32_t AOffset);
// Sum with 32-bit wrap-around.
int32_t SumIntArray(const TIntArray& AList);

// Index of the first element equal to AText (AExact) or containing it; without
// AExact and with AReverse, else the first element contained in AText. Case is
// ignored through the UTF-8 upper-case forms. -1 when nothing matches.
int32_t StrArrayIndexOf(const std::string& AText, bool AExact, bool ACaseInsensitive, const TStrArray& AList,
                        bool AReverse = false);
// Index of the first element that matches by wildcard ("*" any run, "?" one
// character): the elements are the patterns with AEntriesArePatterns, else
// AText is. -1 when none matches.
int32_t StrArrayWildcardIndexOf(const std::string& AText, bool AIgnoreCase, bool AEntriesArePatterns,
                                const TStrArray& AList);
void StrArrayReplaceAll(TStrArray& AList, const std::string& AOld, const std::string& ANew);
void TrimStrArray(TStrArray& AList);
// Sorts ignoring case (UTF-8 upper-case forms compared byte by byte); not stable.
void SortStrArray(TStrArray& AList);
void SortIntArray(TIntArray& AList);
// Without repeated values: input order for short lists, ascending from 75 elements on.
TIntArray UniqueIntArray(const TIntArray& AList);
// True when AText holds ADelimiter and the trimmed texts before and after its
// first occurrence are integers; else False with both 0.
bool SplitRange(const std::string& AText, const std::string& ADelimiter, int32_t& AFirst, int32_t& ASecond);

// The most numbers ParseNumberList produces; a range that would pass it is
// skipped, and so is a single number once the list is full.
inline constexpr size_t kMaxNumberListCount = 1000000;
// Fills AResult (emptied first) with the numbers a list such as "1;3,5-9" names.
void ParseNumberList(const std::string& AText, bool ASort, bool AUnique, int32_t AOffset, TIntArray& AResult);

// ---------------------------------------------------------------------------
// Characters, case, trimming, padding, wrapping and replacing
// ---------------------------------------------------------------------------

// The value of a hexadecimal digit of either case, -1 for any other byte.
constexpr int HexDigitValue(char AChar)
{
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'A' && AChar <= 'F')
        return AChar - 'A' + 10;
    if (AChar >= 'a' && AChar <= 'f')
        return AChar - 'a' + 10;
    return -1;
}
// The upper-case digit of the low four bits.
constexpr char HexDigitChar(unsigned AValue) { return "0123456789ABCDEF"[AValue & 0x0F]; }
// Only "a" to "z" change: under a Turkish locale std::toupper leaves "i" as it is.
constexpr char AsciiUpperCase(char AChar)
{
    return AChar >= 'a' && AChar <= 'z' ? static_cast<char>(AChar - 32) : AChar;
}
// Only the ASCII letters upper-cased, so every byte keeps its position: for
// matching ASCII keywords inside any UTF-8 text.
std::string AsciiUpperCase(std::string AText);

// Upper and lower case of UTF-8 text by the one-to-one Unicode mappings;
// bytes that are no valid UTF-8 are kept as they are.
std::string UTF8UpperCase(const std::string& AText);
std::string UTF8LowerCase(const std::string& AText);
// The one UTF-8 decoder: the well-formed character at AText[APos] (no overlong
// forms, no surrogates, nothing above U+10FFFF) into ACodePoint; gives its
// length, or 0 for a byte that starts no well-formed character. What such a
// byte becomes is the caller's rule.
size_t DecodeUTF8(std::string_view AText, size_t APos, uint32_t& ACodePoint);
// The length of the longest leading part of AText that is well-formed UTF-8 by
// DecodeUTF8's rules; runs of ASCII are checked a word at a time, so a valid
// text is checked at close to memory speed and can be used in place.
size_t UTF8ValidPrefix(std::string_view AText);
bool IsValidUTF8(std::string_view AText);
// Where AText's first byte outside ASCII lies, its size when there is none:
// 16 bytes at a time, the last 16 overlapping those before them (no byte
// loop for the tail), shorter texts a word or a byte at a time.
size_t FirstNonAscii(std::string_view AText);
// The text with every byte that starts no well-formed character replaced by
// U+FFFD, as the platform's UTF-8 decoders do.
std::string CleanUTF8(std::string_view AText);
// Writes the UTF-8 form of a code point (up to 4 bytes) to AOut; gives its length.
size_t EncodeUTF8(uint32_t ACodePoint, char* AOut);
// Appends the UTF-8 form of a code point.
void AppendUTF8(std::string& AOut, uint32_t ACodePoint);
// The number of UTF-8 characters (every byte that is not a continuation byte).
size_t UTF8Length(const std::string& AText);
// Without blanks and control characters (bytes up to 32) at both ends / at the end / at the start.
std::string Trim(const std::string& AText);
// Trim without a copy: the part of AText it keeps.
std::string_view TrimView(std::string_view AText);
std::string TrimRight(const std::string& AText);
std::string TrimLeft(const std::string& AText);
// True for an optionally signed decimal integer that fits 32 bits, nothing around it.
bool TryStrToInt(const std::string& AText, int32_t& AValue);
int32_t StrToIntDef(const std::string& AText, int32_t ADefault);
// TryStrToInt, or "$" and one to eight hexadecimal digits taken as the 32-bit
// pattern ("$FFFFFFFF" is -1): the integer text of settings files and controls.
bool TryStrToIntOrHex(const std::string& AText, int32_t& AValue);

std::string TrimCharSet(const std::string& AText, const TCharSet& ASet);
std::string TrimRightCharSet(const std::string& AText, const TCharSet& ASet);
// Every run of blanks (byte 32) shortened to one blank; nothing trimmed.
std::string CollapseSpaces(const std::string& AText);
// Left-padded with APadChar to AWidth UTF-8 characters.
std::string PadLeft(const std::string& AText, char APadChar, int32_t AWidth);
// The first run of decimal digits ("" when there is none).
std::string DigitsOnly(const std::string& AText);
// Only the chosen ASCII classes kept, then upper-cased when AUpperCase.
std::string FilterCharClasses(const std::string& AText, bool AKeepDigits, bool AKeepUpper, bool AKeepLower,
                              bool AUpperCase);
// The number of runs of other bytes that a blank, "!", ".", "?", CR or LF ends.
int32_t CountSentences(const std::string& AText);
// The same count, as the text-file statistics call it.
int32_t CountWords(const std::string& AText);
// Every occurrence of AOld replaced by ANew, case-sensitively; an empty AOld changes nothing.
std::string StringReplaceAll(const std::string& AText, const std::string& AOld, const std::string& ANew);
// Turns the settings files' \r and \n escapes back into CR and LF.
std::string UnescapeLineBreaks(const std::string& AText);
// Cuts AText into lines of at most AWidth bytes, after the last break character
// within the width, else hard at the width (never inside a UTF-8 character);
// each line is trimmed, lines are joined by ALineBreak.
std::string WrapTextAtChars(const std::string& AText, int32_t AWidth, const TCharSet& ABreakChars,
                            const std::string& ALineBreak);
// Empties AResult and fills it with the input lines, each line longer than
// AWidth characters (or holding CR LF) wrapped.
void WrapLines(int32_t AWidth, const TCharSet& ABreakChars, TStrArray& AResult, const TStrArray& ALines);
// True when a byte below 32 other than 9-13, 21 and 26 occurs.
bool IsBinaryText(const std::string& AText);

// Wildcard match of a whole text: "*" any run of characters, "?" one UTF-8 character.
bool MatchesWildcard(const std::string& AText, const std::string& APattern, bool AIgnoreCase);
// The greedy "*"/"?" match behind MatchesWildcard over any two indexable
// sequences; AText[i] passes through AFold before it is compared with the
// pattern. It falls back to the last "*" instead of recursing, so long texts
// and patterns with many stars cannot blow the stack.
template <class TText, class TPattern, class TFold>
bool MatchesWildcardSequence(const TText& AText, const TPattern& APattern, TFold AFold)
{
    size_t t = 0, p = 0;
    size_t starP = static_cast<size_t>(-1), starT = 0;
    while (t < AText.size()) {
        if (p < APattern.size() && (APattern[p] == '?' || (APattern[p] != '*' && APattern[p] == AFold(AText[t])))) {
            ++t;
            ++p;
        } else if (p < APattern.size() && APattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != static_cast<size_t>(-1)) {
            p = starP + 1;
            t = ++starT;
        } else
            return false;
    }
    while (p < APattern.size() && APattern[p] == '*')
        ++p;
    return p == APattern.size();
}

// ---------------------------------------------------------------------------
// Numbers, sizes, file names and paths
// ---------------------------------------------------------------------------

// The number AText holds with "," or "." as decimal separator, else ADefault.
long double StrToFloatDefAnySep(const std::string& AText, long double ADefault);
int32_t BoolToInt(bool AValue);
std::string BoolToStr01(bool AValue);
// "BestUnit", "Byte", "KB", "MB", "GB", "TB"; "" for a value outside the type.
std::string SizeTypeToStr(TSizeType ASizeType);
TSizeType StrToSizeType(const std::string& AText, TSizeType ADefault);
// Size text with a unit chosen by the number of decimal digits ("0.977 KB").
std::string FileSizeToStr(int64_t ASize);
// Size text in the given or the best unit; "" for a size type outside the type.
std::string FileSizeToStrEx(TSizeType ASizeType, int32_t ADecimals, bool AShowUnit, int64_t ASize,
                            bool AThousandsSeparator);
// Mode 0: reduced ratio, a decimal when both terms are 20 or more; mode 1:
// always a decimal; mode 2: always the reduced ratio.
std::string AspectRatioToStr(int32_t AWidth, int32_t AHeight, int32_t AMode, bool ALargerFirst,
                             const std::string& ASeparator);

bool SameFileExt(const std::string& AFileName, const std::string& AExt);
std::string GetFileNameOnly(const std::string& AFileName);
std::string GetFileExtNoDot(const std::string& AFileName);
bool SplitFileExt(const std::string& AFileName, std::string& AName, std::string& AExt);
bool SplitFilePath(const std::string& AFileName, std::string& AFolder, std::string& AName, std::string& AExt);
// A name that stays a file directly in the folder it is put in: not empty,
// ".", "..", and without "/" or NUL.
bool IsPlainFileName(const std::string& AName);
// One folder name of the path's folder part: 0 the first (the empty text before
// the leading "/" of an absolute path), -1 the innermost.
std::string GetPathPart(const std::string& APath, int32_t AIndex);
int32_t PathDepth(const std::string& APath);
// The folder of the program file, ending with "/".
std::string GetProgramFolder();
bool IsRunFromZipFolder();
// The command-line parameters as the program was started, the program path not
// counted.
TStrArray CommandLineParams();
// True when a command-line parameter (the program path not counted) equals AText.
bool HasCmdLineParam(const std::string& AText);
bool IsDirectory(const std::string& APath);

// ---------------------------------------------------------------------------
// Dates and durations
// ---------------------------------------------------------------------------

// Days since 30 December 1899, the time of day in the fraction.
using TDateTime = double;

bool TryEncodeDate(int32_t AYear, int32_t AMonth, int32_t ADay, TDateTime& AResult);
bool TryEncodeTime(int32_t AHour, int32_t AMinute, int32_t ASecond, int32_t AMilliSecond, TDateTime& AResult);
void DecodeDateTime(TDateTime AValue, int32_t& AYear, int32_t& AMonth, int32_t& ADay, int32_t& AHour, int32_t& AMinute,
                    int32_t& ASecond, int32_t& AMilliSecond);
// Local wall-clock time of a moment in seconds since 1970 (UTC).
TDateTime UnixTimeToDateTime(int64_t ASeconds);

// UnixTimeToDateTime for many moments, as a folder walk converts them: the
// zone's offset is asked of the C library once per UTC day and kept for a
// few dozen days, instead of a localtime_r per moment. A day is taken as one
// offset only when its first and last second have the same one; that relies
// on a zone changing its offset at most once in a day (the time-zone
// database's closest changes are four days apart). A day with a change, and
// any moment the shortcut cannot encode, takes UnixTimeToDateTime itself, so
// the results are the same. The zone is the one of the first conversion:
// use one converter per walk, not across a change of TZ.
class TLocalTimeConverter {
public:
    TDateTime ToDateTime(int64_t ASeconds);

private:
    struct TDaySlot {
        int64_t Day = INT64_MIN;
        int64_t Offset = 0;
        bool Uniform = false;
    };
    TDaySlot slots_[64];
};
// The current local time.
TDateTime NowDateTime();

// The 14-digit time stamp yyyymmddhhnnss of a date-time.
std::string DateTimeToStampText(TDateTime AValue);
TDateTime StampToDateTime(const std::string& AStamp, TDateTime ADefault);
// yyyy-mm-dd hh:nn:ss of a stamp, or "".
std::string StampToDateTimeText(const std::string& AStamp);
// yyyy?mm?dd or yyyy?mm?dd?hh?nn?ss, or 0.
TDateTime ParseDateTimeText(const std::string& AText);
// The text's runs of digits read by the format's letters d, m, y, h, n, s.
TDateTime ParseDateByFormat(const std::string& AText, const std::string& AFormat, TDateTime ADefault);
// The parts of an MS-DOS packed date and time (date in the high 16 bits, time
// in the low 16, seconds in steps of two). False for values no file system
// writes (month 0, day 31 of a 30-day month, hour 24, second 60).
bool UnpackFileDate(int32_t AValue, int32_t& AYear, int32_t& AMonth, int32_t& ADay, int32_t& AHour, int32_t& AMinute,
                    int32_t& ASecond);
std::string SecondsToHMS(int32_t ASeconds, const std::string& ASeparator);
std::string SecondsToMS(int32_t ASeconds, const std::string& ASeparator);
std::string DurationToStr(bool AWithMilliseconds, const std::string& ASeparator, double ASeconds);
