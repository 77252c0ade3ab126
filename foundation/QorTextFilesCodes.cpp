// Names of the encoding and line-break codes, and line-break detection and splitting.
// The names are stored in settings files and compared by other programs of the
// family, so they are kept exactly as they have always been written, typos included.

#include "QorTextFiles.h"

#include "QorBasic.h"

#include <array>

namespace {

// One row of the encoding table, holding a code and three spellings of its name: longName and
// shortName feed EncodingToName, and charsetName feeds EncodingToCharsetName.
struct TEncodingNames {
    int32_t code;
    const char* longName;
    const char* shortName;
    const char* charsetName;
};

// FindEncoding searches this table in order. Some rows share a charset name (both UTF-7 codes, and
// UTF-8 with and without BOM), so a charset name does not lead back to a single code.
constexpr std::array<TEncodingNames, 24> kEncodingNames{{
    {kEncodingASCII, "ASCII (7 BIT)", "ASCII", "US-ASCII"},
    {kEncodingAnsi, "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI", "WIN-ANSI"},
    {kEncodingAutoDetect, "Auto Detect", "AUTO", "AUTO"},
    {kEncodingKeep, "Keep", "KEEP", "KEEP"},
    {kEncodingBinary, "BINARY", "BINARY", "BINARY"},
    {kEncodingUTF1, "UTF-1", "UTF-1", "UTF-1"},
    {kEncodingSCSU, "SCSU", "SCSU", "SCSU"},
    {kEncodingBOCU1, "BOCU-1", "BOCU-1", "BOCU-1"},
    {kEncodingUTFEBCDIC, "UTF-EBCDIC", "UTF-EBCDIC", "UTF-EBCDIC"},
    {kEncodingUTF16LE, "UTF-16 Little Endian", "UTF-16 LE", "UTF-16LE"},
    {kEncodingUTF16BE, "UTF-16 Big Endian", "UTF-16 BE", "UTF-16BE"},
    {kEncodingWindows1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250", "WIN-1250"},
    {kEncodingWindows1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251", "WIN-1251"},
    {kEncodingWindows1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252", "WIN-1252"},
    {kEncodingWindows1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253", "WIN-1253"},
    {kEncodingUTF32LE, "UTF-32 Little Endian", "UTF-32 LE", "UTF-32LE"},
    {kEncodingUTF32BE, "UTF-32 Big Endian", "UTF-32 BE", "UTF-32BE"},
    {kEncodingGB18030, "GB-18030", "GB-18030", "GB-18030"},
    {kEncodingUTF7Ansi, "UTF-7 ANSI", "UTF-7 ANSI", "UTF-7"},
    {kEncodingUTF7, "UTF-7", "UTF-7", "UTF-7"},
    {kEncodingUTF8, "UTF-8", "UTF-8", "UTF-8"},
    {kEncodingUTF8BOM, "UTF-8 BOM", "UTF-8 BOM", "UTF-8"},
    {kEncodingLatin1, "LATIN-1 (ISO 8859-1)", "LATIN-1", "ISO-8859-1"},
    {kEncodingLatin2, "LATIN-2 (ISO 8859-2)", "LATIN-2", "ISO-8859-2"},
}};

// Returns nullptr for a code that has no row, and each caller turns that into a fixed fallback
// name.
const TEncodingNames* FindEncoding(int32_t ACode)
{
    for (const auto& e : kEncodingNames)
        if (e.code == ACode)
            return &e;
    return nullptr;
}

struct TEncodingAlias {
    const char* normalised;
    int32_t code;
};

// Each key must already be in the normal form TryNameToEncoding builds: upper case, with no
// spaces, hyphens, underscores or parentheses. A key stored any other way can never match. For
// example, "Windows-1252 (Western European)" reduces to WINDOWS1252WESTERNEUROPEAN.
constexpr TEncodingAlias kEncodingAliases[] = {
    {"WINDOWSCODEPAGEANSI", 1},
    {"WINDOWSCODEPAGE", 1},
    {"WINDOWSANSI", 1},
    {"WINCODEPAGEANSI", 1},
    {"WINCODEPAGE", 1},
    {"WINANSI", 1},
    {"WINDOWS1250CENTRALEUROPEAN", 1250},
    {"WINDOWS1250", 1250},
    {"WIN1250", 1250},
    {"WINDOWS1251CYRILLIC", 1251},
    {"WINDOWS1251", 1251},
    {"WIN1251", 1251},
    {"WINDOWS1252WESTERNEUROPEAN", 1252},
    {"WINDOWS1252", 1252},
    {"WIN1252", 1252},
    {"WINDOWS1253GREEK", 1253},
    {"WINDOWS1253", 1253},
    {"WIN1253", 1253},
    {"UTFEBCDIC", 103},
    {"UTF8BOM", 65002},
    {"UTF8", 65001},
    {"UTF7ANSI", 64999},
    {"UTF7", 65000},
    {"UTF32LITTLEENDIAN", 12000},
    {"UTF32LE", 12000},
    {"UTF32BIGENDIAN", 12001},
    {"UTF32BE", 12001},
    {"UTF16LITTLEENDIAN", 1200},
    {"UTF16LE", 1200},
    {"UTF16BIGENDIAN", 1201},
    {"UTF16BE", 1201},
    {"UTF1", 100},
    {"USASCII", 0},
    {"ASCII7BIT", 0},
    {"ASCII", 0},
    {"SCSU", 101},
    {"LATIN2ISO88592", 88592},
    {"LATIN2", 88592},
    {"ISO88592", 88592},
    {"LATIN1ISO88591", 88591},
    {"LATIN1", 88591},
    {"ISO88591", 88591},
    {"KEEP", 3},
    {"GB18030", 54936},
    {"BOCU1", 102},
    {"BINARY", 5},
    {"AUTODETECT", 2},
    {"AUTO", 2},
};

// chars are the bytes that are written and searched for, and key is the short identifier
// LineBreakToKey returns. shortName is null where the long name also serves as the short one.
struct TLineBreakNames {
    int32_t code;
    const char* chars;
    const char* key;
    const char* longName;
    const char* shortName;
};

// Auto, Keep, System and Binary are not in kDetectionOrder, so DetectLineBreak never returns them,
// and LineBreakToChars gives them CRLF. NEL, LS and PS are stored as UTF-8 byte sequences, so they
// are found only in UTF-8 text.
constexpr TLineBreakNames kLineBreakNames[] = {
    {kLineBreakCRLF, "\r\n", "CRLF", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", nullptr},
    {kLineBreakLF, "\n", "LF", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", nullptr},
    {kLineBreakCR, "\r", "CR", "CR - Classic Mac OS, Apple II, Commodore (U+000D)", nullptr},
    {kLineBreakNL, "\x15", "NL", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", nullptr},
    {kLineBreakFF, "\x0C", "FF", "FF - Unicode Form Feed (U+000C)", nullptr},
    {kLineBreakNEL, "\xC2\x85", "NEL", "NEL - Unicode New Line (U+0085)", nullptr},
    {kLineBreakLS, "\xE2\x80\xA8", "LS", "LS - Unicode Line Seperator (U+2028)", nullptr},
    {kLineBreakPS, "\xE2\x80\xA9", "PS", "PS - Unicode Paragraph Separator (U+2029)", nullptr},
    {kLineBreakVT, "\x0B", "VT", "VT - Vertical Tab (U+000B)", nullptr},
    {kLineBreakAuto, "\r\n", "AUTO", "Auto Detect", "AUTO"},
    {kLineBreakKeep, "\r\n", "KEEP", "Keep", "KEEP"},
    {kLineBreakSystem, "\r\n", "SYSTEM", "System", "SYSTEM"},
    {kLineBreakBinary, "\r\n", "BINARY", "BINARY", "BINARY"},
};

// Detection order: the first kind the text holds decides.
constexpr int32_t kDetectionOrder[] = {kLineBreakCRLF, kLineBreakLF, kLineBreakCR, kLineBreakNL, kLineBreakFF,
                                       kLineBreakNEL,  kLineBreakLS, kLineBreakPS, kLineBreakVT};

const TLineBreakNames* FindLineBreak(int32_t ACode)
{
    for (const auto& l : kLineBreakNames)
        if (l.code == ACode)
            return &l;
    return nullptr;
}

} // namespace

// An unknown code gets a fixed fallback name rather than an empty string.
std::string EncodingToName(int32_t ACode, bool ALong)
{
    if (const auto* e = FindEncoding(ACode))
        return ALong ? e->longName : e->shortName;
    return ALong ? "Unknown" : "UNKOWN";
}

std::string EncodingToCharsetName(int32_t ACode)
{
    if (const auto* e = FindEncoding(ACode))
        return e->charsetName;
    return "UNKOWN";
}

// " BOM" is appended even to the fallback name, so an unknown code with AWithBOM still gives a
// non-empty result. For example, kEncodingUTF8 with true gives "UTF-8 BOM".
std::string EncodingToCharsetNameBOM(int32_t ACode, bool AWithBOM)
{
    std::string name = EncodingToCharsetName(ACode);
    if (AWithBOM)
        name += " BOM";
    return name;
}

bool TryNameToEncoding(const std::string& AName, int32_t& ACode)
{
    std::string normalised;
    // Trims the name, upper-cases it and strips the separator characters, so "utf-16 (little
    // endian)" becomes UTF16LITTLEENDIAN and matches an alias.
    for (char c : AsciiUpperCase(Trim(AName)))
        if (c != ' ' && c != '-' && c != '_' && c != '(' && c != ')')
            normalised += c;
    for (const auto& alias : kEncodingAliases)
        if (normalised == alias.normalised) {
            ACode = alias.code;
            return true;
        }
    // ACode is written on failure too, set to UTF-8, and the false result is the only sign that
    // the name was not recognised.
    ACode = kEncodingUTF8;
    return false;
}

int32_t NameToEncoding(const std::string& AName)
{
    int32_t code = kEncodingUTF8;
    // The result is ignored because a failed lookup already leaves UTF-8, so any unrecognised name
    // is read as UTF-8.
    TryNameToEncoding(AName, code);
    return code;
}

int32_t GetEncodingList(TIntArray& AList)
{
    // Replaces the list with the 16 encodings offered for selection, in display order. Auto, Keep,
    // Binary, UTF-1, SCSU, BOCU-1, UTF-EBCDIC and GB-18030 are not in it.
    AList = {kEncodingASCII,       kEncodingLatin1,      kEncodingLatin2,      kEncodingAnsi,
             kEncodingWindows1250, kEncodingWindows1251, kEncodingWindows1252, kEncodingWindows1253,
             kEncodingUTF7,        kEncodingUTF8,        kEncodingUTF16LE,     kEncodingUTF16BE,
             kEncodingUTF32LE,     kEncodingUTF32BE,     kEncodingUTF7Ansi,    kEncodingUTF8BOM};
    return static_cast<int32_t>(AList.size());
}

int32_t GetLineBreakList(bool AExtended, TIntArray& AList)
{
    AList = {kLineBreakCRLF, kLineBreakLF, kLineBreakCR};
    // The three basic kinds become nine when AExtended adds the six others.
    if (AExtended)
        AList.insert(AList.end(),
                     {kLineBreakNL, kLineBreakFF, kLineBreakNEL, kLineBreakLS, kLineBreakPS, kLineBreakVT});
    return static_cast<int32_t>(AList.size());
}

int32_t DetectLineBreak(const std::string& AText)
{
    // The first kind in kDetectionOrder that occurs anywhere in the text wins, not the most
    // frequent one. CRLF is tested before LF and CR because its bytes contain both. For example,
    // "a\nb\r\nc" gives CRLF. Every code in kDetectionOrder has a row, so the lookup is never null
    // here.
    for (int32_t code : kDetectionOrder)
        if (AText.find(FindLineBreak(code)->chars) != std::string::npos)
            return code;
    // A text without any of the nine kinds gives kLineBreakNone.
    return kLineBreakNone;
}

std::string LineBreakToChars(int32_t ACode)
{
    if (const auto* l = FindLineBreak(ACode))
        return l->chars;
    // A code without a row gets "\r\n". Every row has non-empty chars, so the result is never
    // empty.
    return "\r\n";
}

// Through LineBreakToChars, a text with no detected break still gets a non-empty separator.
std::string DetectLineBreakChars(const std::string& AText) { return LineBreakToChars(DetectLineBreak(AText)); }

std::string LineBreakToName(int32_t ACode, bool ALong)
{
    // Where shortName is null, the short form is also the full description; for LF, both give the
    // "LF - Unix, ..." text.
    if (const auto* l = FindLineBreak(ACode))
        return (ALong || !l->shortName) ? l->longName : l->shortName;
    return ALong ? "Unknown" : "UNKOWN";
}

std::string LineBreakToKey(int32_t ACode)
{
    if (const auto* l = FindLineBreak(ACode))
        return l->key;
    return "UNKOWN";
}

int32_t NameToLineBreak(const std::string& AName)
{
    std::string name = AsciiUpperCase(Trim(AName));
    // Accepts a key or a long name: only the text before " - " is kept, so "LF - Unix, Linux"
    // reduces to LF.
    size_t dash = name.find(" - ");
    if (dash != std::string::npos)
        name = Trim(name.substr(0, dash));
    // The keys map directly to numeric codes rather than going through kLineBreakNames. Matching
    // is exact, so the order of entries does not matter, and both AUTODETECT and AUTO are
    // accepted.
    static constexpr struct {
        const char* key;
        int32_t code;
    } kKeys[] = {{"VT", 11},    {"SYSTEM", 4}, {"PS", 12029},     {"NL", 21},    {"NEL", 10085},
                 {"LS", 12028}, {"LF", 10},    {"KEEP", 3},       {"FF", 10000}, {"CRLF", 1310},
                 {"CR", 13},    {"BINARY", 5}, {"AUTODETECT", 2}, {"AUTO", 2}};
    for (const auto& k : kKeys)
        if (name == k.key)
            return k.code;
    // An unrecognised name, including an empty one, gives kLineBreakNone.
    return kLineBreakNone;
}

int32_t ExplodeByLineBreak(TStrArray& AList, const std::string& AText)
{
    // Explode is given only the single kind that detection picked. In mixed text such as
    // "a\r\nb\nc", the lone LF is not that separator and stays inside a piece.
    return Explode(AList, DetectLineBreakChars(AText), AText);
}

int32_t CountLineBreaks(const std::string& AText, int32_t ACode)
{
    const std::string chars = LineBreakToChars(ACode);
    int32_t count = 0;
    // Each search resumes one byte after the last hit. For a code without a row, CRLF is counted.
    // Counting LF also counts the LF inside each CRLF, so "\r\n" counted with the LF code gives 1.
    for (size_t hit = AText.find(chars); hit != std::string::npos; hit = AText.find(chars, hit + 1))
        ++count;
    return count;
}
