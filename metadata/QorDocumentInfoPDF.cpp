#include "QorDocumentInfoPDF.h"

#include "CharacterReferences.h"
#include "QorDocDOM.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

constexpr size_t kNotFound = std::string::npos;
constexpr size_t kBlockSize = 1000;

bool FitsInt32(int64_t AValue)
{
    return AValue >= std::numeric_limits<int32_t>::min() && AValue <= std::numeric_limits<int32_t>::max();
}

// Reads from AOffset in blocks of 1000 bytes until the text holds AKeyword or a
// block shorter than 10 bytes came (the end of the file), at most
// kPDFMaxObjectText bytes. Each block is searched with the keyword's length - 1
// bytes before it, so the whole text is searched once. Gives the keyword's
// position or kNotFound.
size_t ReadBlocksUntil(TMetaStream& AStream, int64_t AOffset, const std::string& AKeyword, std::string& AText)
{
    AText.clear();
    if (AOffset < 0)
        return kNotFound;
    AStream.Seek(AOffset);
    char block[kBlockSize];
    while (static_cast<int64_t>(AText.size()) < kPDFMaxObjectText) {
        const size_t count = AStream.Read(block, kBlockSize);
        const size_t searchFrom = AText.size() >= AKeyword.size() - 1 ? AText.size() - (AKeyword.size() - 1) : 0;
        AText.append(block, count);
        const size_t found = AText.find(AKeyword, searchFrom);
        if (found != kNotFound)
            return found;
        if (count < 10)
            break;
    }
    return kNotFound;
}

bool StartsWith(const std::string& AText, const std::string& APrefix)
{
    return AText.compare(0, APrefix.size(), APrefix) == 0;
}

// ---------------------------------------------------------------------------
// Object syntax: blanks, names, strings, and whole objects stepped over
// ---------------------------------------------------------------------------

bool IsPDFBlank(char AChar)
{
    return AChar == ' ' || AChar == '\n' || AChar == '\r' || AChar == '\t' || AChar == '\f' || AChar == '\0';
}

bool IsPDFDelimiter(char AChar)
{
    switch (AChar) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

// The first position from AAt that is neither a blank nor inside a comment.
size_t SkipBlanks(std::string_view AText, size_t AAt)
{
    while (AAt < AText.size()) {
        if (AText[AAt] == '%') {
            AAt = AText.find_first_of("\r\n", AAt);
            if (AAt == kNotFound)
                return AText.size();
        } else if (!IsPDFBlank(AText[AAt])) {
            break;
        }
        ++AAt;
    }
    return AAt;
}

// The end of a name or other bare token starting at AAt.
size_t TokenEnd(std::string_view AText, size_t AAt)
{
    while (AAt < AText.size() && !IsPDFBlank(AText[AAt]) && !IsPDFDelimiter(AText[AAt]))
        ++AAt;
    return AAt;
}

// A name's characters with its "#xx" escapes undone.
std::string DecodeName(std::string_view AName)
{
    std::string name;
    for (size_t i = 0; i < AName.size(); ++i) {
        const int high = AName[i] == '#' && i + 2 < AName.size() ? HexDigitValue(AName[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(AName[i + 2]) : -1;
        if (low >= 0) {
            name += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            name += AName[i];
        }
    }
    return name;
}

// The position after the ")" that closes the literal string opening at AAt:
// parentheses inside balance, and an escaped one does not count. kNotFound
// when the text ends first.
size_t LiteralEnd(std::string_view AText, size_t AAt)
{
    size_t depth = 0;
    for (size_t i = AAt; i < AText.size(); ++i) {
        if (AText[i] == '\\')
            ++i;
        else if (AText[i] == '(')
            ++depth;
        else if (AText[i] == ')' && --depth == 0)
            return i + 1;
    }
    return kNotFound;
}

// The position after the object starting at AAt (blanks before it skipped);
// strings, arrays and dictionaries inside it are stepped over whole, walked
// rather than recursed. AAt itself when a dictionary or array closes there;
// kNotFound when the text ends inside the object.
size_t SkipObject(std::string_view AText, size_t AAt)
{
    size_t depth = 0;
    size_t at = AAt;
    do {
        at = SkipBlanks(AText, at);
        if (at >= AText.size())
            return kNotFound;
        const char c = AText[at];
        const bool pair = at + 1 < AText.size() && AText[at + 1] == c;
        if (c == '(') {
            at = LiteralEnd(AText, at);
            if (at == kNotFound)
                return kNotFound;
        } else if ((c == '<' && pair) || c == '[') {
            ++depth;
            at += c == '[' ? 1 : 2;
        } else if (c == '<') {
            at = AText.find('>', at);
            if (at == kNotFound)
                return kNotFound;
            ++at;
        } else if ((c == '>' && pair) || c == ']') {
            if (depth == 0)
                return at;
            --depth;
            at += c == ']' ? 1 : 2;
        } else if (c == '/') {
            at = TokenEnd(AText, at + 1);
        } else if (IsPDFDelimiter(c)) {
            ++at;
        } else {
            at = TokenEnd(AText, at);
        }
    } while (depth > 0);
    return at;
}

// ---------------------------------------------------------------------------
// Dictionaries: one tokenizer for every key and value
// ---------------------------------------------------------------------------

bool IsIntegerToken(std::string_view AToken)
{
    const size_t sign = !AToken.empty() && (AToken[0] == '+' || AToken[0] == '-') ? 1 : 0;
    if (AToken.size() <= sign)
        return false;
    for (size_t i = sign; i < AToken.size(); ++i)
        if (AToken[i] < '0' || AToken[i] > '9')
            return false;
    return true;
}

// The end of the value starting at AAt (a non-blank): one object, or the
// three tokens of a reference "12 0 R". As SkipObject otherwise.
size_t ValueEnd(std::string_view AText, size_t AAt)
{
    const size_t end = SkipObject(AText, AAt);
    if (end == kNotFound || end <= AAt || !IsIntegerToken(AText.substr(AAt, end - AAt)))
        return end;
    const size_t generation = SkipBlanks(AText, end);
    const size_t generationEnd = TokenEnd(AText, generation);
    if (generationEnd == generation || !IsIntegerToken(AText.substr(generation, generationEnd - generation)))
        return end;
    const size_t r = SkipBlanks(AText, generationEnd);
    if (r < AText.size() && AText[r] == 'R' && TokenEnd(AText, r) == r + 1)
        return r + 1;
    return end;
}

struct TDictEntry {
    std::string Key;
    std::string_view Value;
};
using TDictEntries = std::vector<TDictEntry>;

// The entries from AAt up to the ">>" that closes the dictionary (or the
// text's end), in order, duplicates kept: a name, then one value. A key ends
// at any white space or delimiter. Whatever is not a key is stepped over.
TDictEntries DictEntries(std::string_view AText, size_t AAt)
{
    TDictEntries entries;
    for (;;) {
        AAt = SkipBlanks(AText, AAt);
        if (AAt >= AText.size() || AText.compare(AAt, 2, ">>") == 0)
            return entries;
        if (AText[AAt] != '/') {
            const size_t next = SkipObject(AText, AAt);
            if (next == kNotFound)
                return entries;
            AAt = std::max(AAt + 1, next);
            continue;
        }
        const size_t keyEnd = TokenEnd(AText, AAt + 1);
        std::string key = DecodeName(AText.substr(AAt + 1, keyEnd - AAt - 1));
        const size_t value = SkipBlanks(AText, keyEnd);
        const size_t valueEnd = value < AText.size() ? ValueEnd(AText, value) : kNotFound;
        if (valueEnd == kNotFound)
            return entries;
        entries.push_back({std::move(key), AText.substr(value, valueEnd - value)});
        AAt = std::max(valueEnd, keyEnd);
    }
}

// The entries of the dictionary a text holds: from its "<<", or from its
// start when it holds the entries alone.
TDictEntries DictOf(std::string_view AText)
{
    size_t at = SkipBlanks(AText, 0);
    if (AText.compare(at, 2, "<<") == 0)
        at += 2;
    return DictEntries(AText, at);
}

// The value of the last entry with that key (a later duplicate wins, as in
// other readers): a view of the dictionary's text, not of the entries.
std::optional<std::string_view> LastValue(const TDictEntries& AEntries, std::string_view AKey)
{
    for (size_t i = AEntries.size(); i-- > 0;)
        if (AEntries[i].Key == AKey)
            return AEntries[i].Value;
    return std::nullopt;
}

bool IntegerOf(std::string_view AValue, int64_t& AResult)
{
    AValue = TrimView(AValue);
    if (!IsIntegerToken(AValue) || AValue.size() > 19)
        return false;
    const bool negative = AValue[0] == '-';
    int64_t value = 0;
    for (const char c : AValue.substr(AValue[0] == '+' || negative ? 1 : 0))
        value = value * 10 + (c - '0');
    AResult = negative ? -value : value;
    return true;
}

// "12 0 R" as its number and generation.
bool ReferenceOf(std::string_view AValue, int32_t& ANumber, int32_t& AGeneration)
{
    AValue = TrimView(AValue);
    if (AValue.empty() || AValue.back() != 'R')
        return false;
    const size_t numberEnd = TokenEnd(AValue, 0);
    const size_t generation = SkipBlanks(AValue, numberEnd);
    const size_t generationEnd = TokenEnd(AValue, generation);
    int64_t number = 0, gen = 0;
    if (!IntegerOf(AValue.substr(0, numberEnd), number) ||
        !IntegerOf(AValue.substr(generation, generationEnd - generation), gen) ||
        SkipBlanks(AValue, generationEnd) != AValue.size() - 1 || number <= 0 || !FitsInt32(number) || gen < 0 ||
        !FitsInt32(gen))
        return false;
    ANumber = static_cast<int32_t>(number);
    AGeneration = static_cast<int32_t>(gen);
    return true;
}

// A name value without its "/" and with its escapes undone; "" for another kind.
std::string NameOf(std::string_view AValue)
{
    AValue = TrimView(AValue);
    if (AValue.empty() || AValue[0] != '/')
        return "";
    return DecodeName(AValue.substr(1, TokenEnd(AValue, 1) - 1));
}

// The items of an array value; nothing for another kind.
std::vector<std::string_view> ArrayItems(std::string_view AValue)
{
    std::vector<std::string_view> items;
    AValue = TrimView(AValue);
    if (AValue.empty() || AValue[0] != '[')
        return items;
    size_t at = 1;
    for (;;) {
        at = SkipBlanks(AValue, at);
        if (at >= AValue.size() || AValue[at] == ']')
            return items;
        const size_t end = ValueEnd(AValue, at);
        if (end == kNotFound || end <= at)
            return items;
        items.push_back(AValue.substr(at, end - at));
        at = end;
    }
}

TIntArray IntegersOf(std::string_view AValue)
{
    TIntArray list;
    for (const std::string_view item : ArrayItems(AValue)) {
        int64_t value = 0;
        if (IntegerOf(item, value) && FitsInt32(value))
            list.push_back(static_cast<int32_t>(value));
    }
    return list;
}

// ---------------------------------------------------------------------------
// Strings: the bytes a literal or hex string stands for, and those bytes as text
// ---------------------------------------------------------------------------

// PDFDocEncoding: Latin-1 but for the accents at 0x18 to 0x1F and the
// punctuation, ligatures and letters from 0x80 to 0xA0; 0x7F, 0x9F and 0xAD
// stand for no character.
constexpr std::array<char16_t, 256> kPDFDocEncoding = [] {
    std::array<char16_t, 256> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<char16_t>(i);
    constexpr char16_t kAccents[] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
    for (size_t i = 0; i < std::size(kAccents); ++i)
        table[0x18 + i] = kAccents[i];
    constexpr char16_t kHigh[] = {
        0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, // 0x80
        0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, // 0x88
        0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, // 0x90
        0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, // 0x98
        0x20AC,                                                         // 0xA0
    };
    for (size_t i = 0; i < std::size(kHigh); ++i)
        table[0x80 + i] = kHigh[i];
    table[0x7F] = table[0xAD] = 0xFFFD;
    return table;
}();

std::string LiteralStringBytes(std::string_view AText)
{
    std::string bytes;
    bytes.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i >= AText.size())
            break;
        const char e = AText[i];
        switch (e) {
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case '(':
        case ')':
        case '\\':
            bytes += e;
            break;
        // A backslash before a line break continues the string on the next line.
        case '\r':
            if (i + 1 < AText.size() && AText[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            break;
        default:
            if (e >= '0' && e <= '7') {
                // One to three octal digits; what passes 255 (up to \777) is dropped.
                unsigned value = 0;
                size_t digits = 0;
                for (; digits < 3 && i < AText.size() && AText[i] >= '0' && AText[i] <= '7'; ++digits, ++i)
                    value = value * 8 + unsigned(AText[i] - '0');
                --i;
                bytes += static_cast<char>(value & 0xFF);
            } else {
                // Any other escaped character stands for itself.
                bytes += e;
            }
        }
    }
    return bytes;
}

std::string HexStringBytes(std::string_view AText)
{
    // Blanks and any other byte that is no digit are passed over; an odd last
    // digit counts as if a 0 followed it.
    std::string bytes;
    bytes.reserve(AText.size() / 2 + 1);
    int high = -1;
    for (const char c : AText) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    if (high >= 0)
        bytes += static_cast<char>(high * 16);
    return bytes;
}

std::string TextStringToUTF8(std::string_view ABytes)
{
    if (ABytes.starts_with("\xFE\xFF"))
        return UTF16BEToUTF8(ABytes.substr(2));
    // Not in the format, but written by some tools and read as meant by others.
    if (ABytes.starts_with("\xFF\xFE"))
        return UTF16LEToUTF8(ABytes.substr(2));
    if (ABytes.starts_with("\xEF\xBB\xBF"))
        return CleanUTF8(ABytes.substr(3));
    std::string text;
    text.reserve(ABytes.size() + ABytes.size() / 2);
    for (const char c : ABytes)
        AppendUTF8(text, kPDFDocEncoding[static_cast<uint8_t>(c)]);
    return text;
}

// The bytes of a literal or hex string value; False for another kind.
bool StringBytes(std::string_view AValue, std::string& ABytes)
{
    AValue = TrimView(AValue);
    const size_t n = AValue.size();
    if (n >= 2 && AValue.front() == '<' && AValue[1] != '<' && AValue.back() == '>') {
        ABytes = HexStringBytes(AValue.substr(1, n - 2));
        return true;
    }
    if (n >= 2 && AValue.front() == '(' && AValue.back() == ')') {
        ABytes = LiteralStringBytes(AValue.substr(1, n - 2));
        return true;
    }
    return false;
}

// The text of an object from AOffset, after its "obj": one object found by
// the syntax walk, with its stream up to "endstream" when one follows. Read
// in blocks that double, so a large object is walked a few times, not once
// per block. When the text ends inside the object, it runs to the first
// "endobj".
std::string ObjectBodyAt(TMetaStream& AStream, int64_t AOffset)
{
    std::string text;
    if (AOffset < 0)
        return text;
    AStream.Seek(AOffset);
    size_t chunk = kBlockSize;
    bool atEnd = false;
    std::string block;
    while (!atEnd) {
        const size_t want = std::min<size_t>(chunk, static_cast<size_t>(kPDFMaxObjectText) - text.size());
        block.resize(want);
        const size_t got = want > 0 ? AStream.Read(block.data(), want) : 0;
        text.append(block.data(), got);
        atEnd = got < want || want == 0;
        chunk = std::max(chunk, text.size());
        const size_t obj = text.find("obj");
        if (obj == kNotFound)
            continue;
        const size_t body = obj + 3;
        // Comments before the object are white space.
        const size_t start = SkipBlanks(text, body);
        if (start >= text.size())
            continue;
        const size_t end = ValueEnd(text, start);
        if (end == kNotFound || end <= start)
            continue;
        const size_t after = SkipBlanks(text, end);
        // The token after the object decides; it must be there whole.
        if (after + 9 > text.size() && !atEnd)
            continue;
        if (text.compare(after, 6, "stream") == 0) {
            const size_t close = text.find("endstream", after + 6);
            if (close != kNotFound)
                return Trim(text.substr(start, close + 9 - start));
            continue;
        }
        return text.substr(start, end - start);
    }
    const size_t obj = text.find("obj");
    if (obj == kNotFound)
        return "";
    const size_t endobj = text.find("endobj", obj + 3);
    return Trim(text.substr(obj + 3, endobj == kNotFound ? kNotFound : endobj - obj - 3));
}

} // namespace

// A number joins the array while it lies below this many slots per entry
// (and always below kDenseFloor): the array stays within a small multiple of
// what is registered, whatever numbers a section names.
constexpr size_t kDenseFloor = 4096;
constexpr size_t kDenseSlotsPerEntry = 4;

const TXRefEntry* TXRefTable::Find(int32_t ANumber) const
{
    if (ANumber < 0)
        return nullptr;
    if (static_cast<size_t>(ANumber) < dense_.size())
        return dense_[static_cast<size_t>(ANumber)].Registered ? &dense_[static_cast<size_t>(ANumber)] : nullptr;
    const auto found = sparse_.find(ANumber);
    return found != sparse_.end() && found->second.Registered ? &found->second : nullptr;
}

TXRefEntry& TXRefTable::Slot(int32_t ANumber)
{
    const auto number = static_cast<size_t>(ANumber);
    if (number < dense_.size())
        return dense_[number];
    if (number >= std::max(kDenseFloor, kDenseSlotsPerEntry * (registered_ + 1)))
        return sparse_[ANumber];
    dense_.resize(number + 1);
    // Numbers the array now covers move in from the map.
    while (!sparse_.empty() && static_cast<size_t>(sparse_.begin()->first) <= number) {
        dense_[static_cast<size_t>(sparse_.begin()->first)] = std::move(sparse_.begin()->second);
        sparse_.erase(sparse_.begin());
    }
    return dense_[number];
}

void TXRefTable::Register(TXRefEntry& AEntry)
{
    if (!AEntry.Registered)
        ++registered_;
    AEntry.Registered = true;
}

const TXRefEntry& TXRefTable::at(int32_t ANumber) const
{
    const TXRefEntry* entry = Find(ANumber);
    if (!entry)
        throw std::out_of_range("no cross-reference entry for object " + std::to_string(ANumber));
    return *entry;
}

void TXRefTable::clear()
{
    dense_.clear();
    sparse_.clear();
    registered_ = 0;
}

bool DocumentFileExists(const std::string& AFileName)
{
    struct stat st {};
    return !AFileName.empty() && stat(AFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TDocumentInfoPDF::TDocumentInfoPDF(const std::string& AFileName, bool AReadOutMetaInfo)
    : ReadOutMetaInfo(AReadOutMetaInfo)
{
    Clear();
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TDocumentInfoPDF::Clear()
{
    FileName.clear();
    PageCount = 0;
    MetaApplication.clear();
    MetaAuthor.clear();
    MetaCreated.clear();
    MetaCreatedWith.clear();
    MetaKeywords.clear();
    MetaModified.clear();
    MetaTitle.clear();
    MetaSubject.clear();
    PDFVersion.clear();
    XRef.clear();
    InfoObject = RootObject = MetadataObject = 0;
    lastObjectStream_ = TObjectStream{};
    Encrypted = false;
    decryptor_ = TPDFDecryptor{};
    encryptMetadata_ = true;
    encryptValue_.clear();
    firstID_.clear();
}

bool TDocumentInfoPDF::ReadFromFile(const std::string& AFileName)
{
    Clear();
    // The open is the existence test: a missing file, a folder, a FIFO or a
    // device gives False, as DocumentFileExists would; a file that is there
    // but cannot be read raises.
    TMetaFileStream stream(AFileName, std::nothrow);
    if (!stream.IsOpen() && (stream.IsMissingOrFolder() || stream.OpenError() == TMetaFileStream::kNotRegularFile))
        return false;
    FileName = AFileName;
    if (!stream.IsOpen())
        stream.RaiseOpenError();
    PageCount = CountPages(stream);
    const int64_t size = stream.Size();
    if (size < 35)
        return true;
    if (ReadOutMetaInfo)
        ReadVersion(stream);

    stream.Seek(size - 34);
    const std::string tail = stream.ReadBytes(34);
    const size_t start = tail.find("startxref");
    if (start == kNotFound)
        return true;
    const std::string afterStart = tail.substr(start + 9);
    const size_t eof = afterStart.find("%%EOF");
    if (eof == kNotFound)
        return true;
    int32_t offset;
    if (!TryStrToInt(Trim(afterStart.substr(0, eof)), offset) || offset < 0)
        return true;

    ReadXRef(stream, offset);
    OpenEncryption(stream);
    PageCount = static_cast<int32_t>(
        std::min<int64_t>(int64_t(PageCount) + CountPagesInObjectStreams(stream), std::numeric_limits<int32_t>::max()));
    if (!ReadOutMetaInfo) {
        // The sections were read for the pages in object streams alone.
        XRef.clear();
        InfoObject = RootObject = 0;
        return true;
    }
    if (InfoObject > 0)
        ReadInfo(stream);
    if (RootObject > 0)
        ReadCatalog(stream);
    if (MetadataObject > 0)
        ReadXMP(stream);
    return true;
}

int32_t TDocumentInfoPDF::CountPages(TMetaStream& AStream)
{
    // The file goes through in chunks; a chunk keeps the 8 bytes before the
    // next candidate and a "/Page" cut at its end for the next round.
    static const std::string kMark = "/Page";
    constexpr size_t kChunk = 1 << 16;
    constexpr size_t kLookBehind = 8;
    AStream.Seek(0);
    int32_t count = 0;
    std::string buffer;
    size_t scanFrom = 0;
    std::string chunk(kChunk, '\0');
    for (;;) {
        const size_t got = AStream.Read(chunk.data(), kChunk);
        const bool atEnd = got < kChunk;
        buffer.append(chunk.data(), got);
        for (;;) {
            const size_t found = buffer.find(kMark, scanFrom);
            if (found == kNotFound) {
                scanFrom = std::max(scanFrom, buffer.size() >= kMark.size() ? buffer.size() - kMark.size() + 1 : 0);
                break;
            }
            const size_t after = found + kMark.size();
            if (after >= buffer.size()) {
                scanFrom = found;
                break; // the byte after it comes with the next chunk, or never
            }
            const char next = buffer[after];
            const bool letter = (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z');
            if (!letter) {
                const size_t from = found >= kLookBehind ? found - kLookBehind : 0;
                const std::string before = Trim(buffer.substr(from, found - from));
                if (before.size() >= 5 && before.compare(before.size() - 5, 5, "/Type") == 0)
                    ++count;
            }
            scanFrom = found + 1;
        }
        if (atEnd)
            break;
        const size_t keepFrom = scanFrom >= kLookBehind ? scanFrom - kLookBehind : 0;
        buffer.erase(0, keepFrom);
        scanFrom -= keepFrom;
    }
    return count;
}

void TDocumentInfoPDF::ReadVersion(TMetaStream& AStream)
{
    AStream.Seek(0);
    char head[9];
    const size_t got = AStream.Read(head, sizeof head);
    const std::string text(head, got);
    if (StartsWith(text, "%PDF-"))
        PDFVersion = Trim(text.substr(5, 4));
}

// ---------------------------------------------------------------------------
// Cross-reference sections
// ---------------------------------------------------------------------------

bool TDocumentInfoPDF::AddXRefEntry(int32_t AObjectNumber, int32_t AGeneration, int64_t AFileSize, int64_t AOffset,
                                    const std::string& AKind)
{
    if (AOffset < 0 || AOffset > AFileSize || AObjectNumber < 0)
        return false;
    TXRefEntry& entry = XRef.Slot(AObjectNumber);
    if (entry.Registered)
        return false;
    entry.Offset = AOffset;
    entry.Generation = AGeneration;
    entry.Kind = AKind.empty() ? ' ' : AKind[0];
    XRef.Register(entry);
    return true;
}

bool TDocumentInfoPDF::AddCompressedXRefEntry(int32_t AObjectNumber, int32_t AStreamObject, int32_t AIndex)
{
    if (AObjectNumber < 0 || AStreamObject <= 0 || AIndex < 0 || AStreamObject == AObjectNumber)
        return false;
    TXRefEntry& entry = XRef.Slot(AObjectNumber);
    if (entry.Registered)
        return false;
    entry.Kind = 'c';
    entry.StreamObject = AStreamObject;
    entry.StreamIndex = AIndex;
    XRef.Register(entry);
    return true;
}

void TDocumentInfoPDF::ParseTrailer(const std::string& AText, TXRefTrailer& ATrailer)
{
    const auto number = [](std::string_view AValue, int32_t& AField) {
        int64_t value = 0;
        int32_t generation = 0;
        if (ReferenceOf(AValue, AField, generation))
            return;
        AField = IntegerOf(AValue, value) && FitsInt32(value) ? static_cast<int32_t>(value) : 0;
    };
    // The decode parameters: a dictionary, or an array of one per filter.
    const auto parameters = [&](std::string_view AValue) {
        std::vector<std::string_view> items = ArrayItems(AValue);
        if (items.empty())
            items.push_back(AValue);
        for (const std::string_view item : items)
            for (const TDictEntry& entry : DictOf(item)) {
                if (entry.Key == "Predictor")
                    number(entry.Value, ATrailer.Predictor);
                else if (entry.Key == "Columns")
                    number(entry.Value, ATrailer.Columns);
            }
    };
    for (const TDictEntry& entry : DictOf(AText)) {
        const std::string& key = entry.Key;
        const std::string_view value = entry.Value;
        if (key == "Info")
            number(value, ATrailer.Info);
        else if (key == "Root")
            number(value, ATrailer.Root);
        else if (key == "Size")
            number(value, ATrailer.Size);
        else if (key == "Prev") {
            int64_t prev = 0;
            ATrailer.Prev = IntegerOf(value, prev) ? prev : 0;
        } else if (key == "Length") {
            int32_t generation = 0;
            ATrailer.LengthObject = 0;
            ATrailer.Length = 0;
            if (!ReferenceOf(value, ATrailer.LengthObject, generation))
                number(value, ATrailer.Length);
        } else if (key == "Filter")
            ATrailer.Filter = ParseFilter(value);
        else if (key == "DecodeParms" || key == "Predictor" || key == "Columns") {
            if (key == "DecodeParms")
                parameters(value);
            else
                number(value, key == "Predictor" ? ATrailer.Predictor : ATrailer.Columns);
        } else if (key == "W")
            ATrailer.W = IntegersOf(value);
        else if (key == "Index")
            ATrailer.Index = IntegersOf(value);
        else if (key == "Encrypt")
            ATrailer.Encrypt = std::string(TrimView(value));
        else if (key == "ID") {
            const std::vector<std::string_view> ids = ArrayItems(value);
            std::string bytes;
            if (!ids.empty() && StringBytes(ids[0], bytes))
                ATrailer.FirstID = bytes;
        }
    }
}

TPDFFilter TDocumentInfoPDF::ParseFilter(std::string_view AValue)
{
    const std::string name = NameOf(AValue);
    if (!name.empty())
        return name == "FlateDecode" ? TPDFFilter::Flate : TPDFFilter::Other;
    const std::string_view trimmed = TrimView(AValue);
    // Anything but a name or an array (a reference, say) is a filter that cannot be read.
    if (trimmed.empty() || trimmed[0] != '[')
        return trimmed == "null" ? TPDFFilter::None : TPDFFilter::Other;
    const std::vector<std::string_view> names = ArrayItems(trimmed);
    if (names.empty())
        return TPDFFilter::None;
    return names.size() == 1 && NameOf(names[0]) == "FlateDecode" ? TPDFFilter::Flate : TPDFFilter::Other;
}

void TDocumentInfoPDF::ApplyTrailer(const TXRefTrailer& ATrailer)
{
    if (InfoObject == 0)
        InfoObject = ATrailer.Info;
    if (RootObject == 0)
        RootObject = ATrailer.Root;
    // The newest section that names them.
    if (encryptValue_.empty())
        encryptValue_ = ATrailer.Encrypt;
    if (firstID_.empty())
        firstID_ = ATrailer.FirstID;
}

void TDocumentInfoPDF::ReadXRef(TMetaStream& AStream, int64_t AOffset)
{
    // The Prev chain is walked, not recursed: a chain that comes back to a
    // section already read, or runs on without end, stops.
    std::set<int64_t> seen;
    int64_t offset = AOffset;
    while (offset >= 0 && static_cast<int32_t>(seen.size()) < kPDFMaxSections && seen.insert(offset).second) {
        const std::string text = ReadSectionText(AStream, offset);
        const int64_t prev =
            StartsWith(text, "xref") ? ReadXRefTable(AStream, text) : ReadXRefStream(AStream, text, offset);
        if (prev <= 0)
            break;
        offset = prev;
    }
}

std::string TDocumentInfoPDF::ReadSectionText(TMetaStream& AStream, int64_t AOffset)
{
    std::string text;
    const size_t found = ReadBlocksUntil(AStream, AOffset, "startxref", text);
    if (found != kNotFound)
        text = Trim(text.substr(0, found));
    const size_t trailer = text.find("trailer");
    if (trailer != kNotFound && text.find(">>", trailer) != kNotFound) {
        int depth = 0;
        bool opened = false;
        for (size_t i = trailer; i + 1 < text.size(); ++i) {
            if (text[i] == '<' && text[i + 1] == '<') {
                ++depth;
                opened = true;
            } else if (text[i] == '>' && text[i + 1] == '>') {
                --depth;
                if (opened && depth == 0) {
                    text.resize(i + 2);
                    break;
                }
            }
        }
    }
    return text;
}

int64_t TDocumentInfoPDF::ReadXRefTable(TMetaStream& AStream, const std::string& AText)
{
    const std::string body = Trim(AText.substr(4));
    const size_t trailerPos = body.find("trailer");
    const std::string table = trailerPos == kNotFound ? body : Trim(body.substr(0, trailerPos));
    const std::string trailerText = trailerPos == kNotFound ? "" : Trim(body.substr(trailerPos + 7));

    const int64_t fileSize = AStream.Size();
    // Lines are walked in place (a table can hold millions); an empty line
    // between CR and LF is a header without a blank, which changes nothing.
    // An entry line takes 20 bytes.
    XRef.Reserve(XRef.size() + table.size() / 20 + 1);
    int64_t number = 0;
    const auto toInt = [](std::string_view AText, int32_t& AValue) {
        return TryStrToInt(std::string(TrimView(AText)), AValue);
    };
    std::string_view rest(table);
    while (!rest.empty()) {
        const size_t lineEnd = rest.find_first_of("\r\n");
        const std::string_view line = TrimView(rest.substr(0, lineEnd));
        rest = lineEnd == kNotFound ? std::string_view() : rest.substr(lineEnd + 1);
        const size_t blank = line.find(' ');
        if (line.size() < 15) {
            int32_t first;
            if (blank != kNotFound && TryStrToInt(std::string(line.substr(0, blank)), first))
                number = first;
            continue;
        }
        const size_t blank2 = blank == kNotFound ? kNotFound : line.find(' ', blank + 1);
        if (blank2 == kNotFound)
            continue;
        int32_t offset, generation;
        if (!toInt(line.substr(0, blank), offset) || !toInt(line.substr(blank + 1, blank2 - blank - 1), generation))
            continue;
        if (FitsInt32(number))
            AddXRefEntry(static_cast<int32_t>(number), generation, fileSize, offset,
                         std::string(TrimView(line.substr(blank2 + 1))));
        ++number;
    }

    TXRefTrailer trailer;
    ParseTrailer(trailerText, trailer);
    ApplyTrailer(trailer);
    return trailer.Prev;
}

namespace {

// Inflates ALength bytes from the stream's position into AData, at most
// kPDFMaxInflated; False for damaged data.
bool InflateFrom(TMetaStream& AStream, int64_t ALength, std::string& AData)
{
    // Inflated straight from the stream: nothing of the input is held twice,
    // and the output stops at kPDFMaxInflated.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    int64_t left = ALength;
    char input[16384];
    char output[4096];
    int status = Z_OK;
    bool failed = false;
    while (status != Z_STREAM_END && !failed) {
        if (z.avail_in == 0) {
            if (left == 0)
                break;
            const size_t want = static_cast<size_t>(std::min<int64_t>(left, sizeof input));
            AStream.ReadBuffer(input, want);
            left -= static_cast<int64_t>(want);
            z.next_in = reinterpret_cast<Bytef*>(input);
            z.avail_in = static_cast<uInt>(want);
        }
        z.next_out = reinterpret_cast<Bytef*>(output);
        z.avail_out = sizeof output;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            failed = true;
            break;
        }
        const size_t produced = sizeof output - z.avail_out;
        if (static_cast<int64_t>(AData.size() + produced) > kPDFMaxInflated) {
            failed = true;
            break;
        }
        AData.append(output, produced);
        if (status == Z_BUF_ERROR && z.avail_in > 0 && produced == 0)
            failed = true;
    }
    inflateEnd(&z);
    if (failed)
        AData.clear();
    return !failed;
}

} // namespace

bool TDocumentInfoPDF::ReadStreamData(TMetaStream& AStream, int32_t ALength, TPDFFilter AFilter, size_t AKeywordPos,
                                      int64_t AOffset, std::string& AData, int32_t ADecryptNumber,
                                      int32_t ADecryptGeneration)
{
    AData.clear();
    if (ALength < 1 || AFilter == TPDFFilter::Other)
        return false;
    int64_t start = AOffset + static_cast<int64_t>(AKeywordPos) + 6;
    AStream.Seek(start);
    char eol[2] = {0, 0};
    const size_t got = AStream.Read(eol, 2);
    start += got == 2 && eol[0] == '\r' && eol[1] == '\n' ? 2 : 1;
    AStream.Seek(start);
    if (AStream.BytesLeft() < ALength)
        throw EMetadataError("Stream data runs past the end of the file");
    const bool encrypted = Encrypted && ADecryptNumber > 0;
    if (AFilter == TPDFFilter::None || encrypted) {
        if (ALength > kPDFMaxInflated || (encrypted && !decryptor_.IsOpen()))
            return false;
        AData.resize(static_cast<size_t>(ALength));
        AStream.ReadBuffer(AData.data(), AData.size());
        if (!encrypted)
            return true;
        std::string plain;
        const bool decrypted = decryptor_.Decrypt(ADecryptNumber, ADecryptGeneration, AData, false, plain);
        AData.clear();
        if (!decrypted)
            return false;
        if (AFilter == TPDFFilter::None) {
            AData = std::move(plain);
            return true;
        }
        const int64_t size = static_cast<int64_t>(plain.size());
        TMetaMemoryStream memory(std::move(plain));
        return InflateFrom(memory, size, AData);
    }
    return InflateFrom(AStream, ALength, AData);
}

int64_t TDocumentInfoPDF::ReadXRefStream(TMetaStream& AStream, const std::string& AText, int64_t AOffset)
{
    const int64_t fileSize = AStream.Size();
    int32_t own;
    if (TryStrToInt(DigitsOnly(AText), own))
        AddXRefEntry(own, 0, fileSize, AOffset, "n");

    const size_t open = AText.find("<<");
    const size_t keyword = AText.find("stream");
    if (open == kNotFound || keyword == kNotFound)
        return 0;
    if (open > keyword)
        return 0;
    TXRefTrailer trailer;
    ParseTrailer(AText.substr(open, keyword - open), trailer);
    ApplyTrailer(trailer);

    int64_t length = trailer.Length;
    if (trailer.LengthObject > 0)
        length = StreamLength(AStream, 0, trailer.LengthObject, AOffset, keyword);
    std::string rows;
    if (!FitsInt32(length) ||
        !ReadStreamData(AStream, static_cast<int32_t>(length), trailer.Filter, keyword, AOffset, rows))
        return trailer.Prev;
    // The row layout has three fields; other widths cannot be read.
    if (trailer.W.size() != 3 || trailer.W[0] < 0 || trailer.W[1] < 0 || trailer.W[2] < 0)
        return trailer.Prev;
    // Without a predictor (none given, or 1) the rows are the fields alone, as
    // pdfTeX, LuaTeX and other current writers store them; the PNG predictors
    // put a tag byte before each row.
    const bool tagged = trailer.Predictor != 0 && trailer.Predictor != 1;
    if (tagged && trailer.Predictor != 10 && trailer.Predictor != 12)
        return trailer.Prev;
    const size_t tag = tagged ? 1 : 0;
    const int64_t rowLength = int64_t(trailer.W[0]) + trailer.W[1] + trailer.W[2] + int64_t(tag);
    if (rows.empty() || rowLength < 1 || rows.size() % static_cast<uint64_t>(rowLength) != 0)
        return trailer.Prev;
    const size_t width = static_cast<size_t>(rowLength);
    const size_t rowCount = rows.size() / width;
    if (trailer.Predictor == 12) {
        for (size_t r = 1; r < rowCount; ++r)
            for (size_t b = 1; b < width; ++b)
                rows[r * width + b] = static_cast<char>(rows[r * width + b] + rows[(r - 1) * width + b]);
    }

    // Object numbers: counted from 0 or from Index's first number, or taken
    // from the (start, count) pairs, which are followed only as far as there
    // are rows.
    const TIntArray& index = trailer.Index;
    const bool pairs = index.size() > 2 && index.size() % 2 == 0;
    int64_t counted = index.size() == 2 ? index[0] : 0;
    size_t pair = 0;
    int64_t inPair = 0;
    const auto nextListed = [&](int64_t& ANumber) {
        while (pair < index.size() / 2 && inPair >= index[pair * 2 + 1]) {
            ++pair;
            inPair = 0;
        }
        if (pair >= index.size() / 2)
            return false;
        ANumber = int64_t(index[pair * 2]) + inPair++;
        return true;
    };
    const auto field = [&](size_t ARow, size_t AStart, int32_t AWidth) -> uint32_t {
        if (AWidth < 1 || AWidth > 4)
            return 0;
        uint32_t value = 0;
        for (int32_t i = 0; i < AWidth; ++i)
            value = (value << 8) | static_cast<uint8_t>(rows[ARow * width + AStart + static_cast<size_t>(i)]);
        return value;
    };
    const size_t w0 = static_cast<size_t>(trailer.W[0]), w1 = static_cast<size_t>(trailer.W[1]);
    for (size_t r = 0; r < rowCount; ++r) {
        int64_t number = counted;
        if (pairs && !nextListed(number))
            break;
        if (tagged && static_cast<uint8_t>(rows[r * width]) != 2)
            continue;
        const uint32_t type = field(r, tag, trailer.W[0]);
        const uint32_t second = field(r, tag + w0, trailer.W[1]);
        const uint32_t third = field(r, tag + w0 + w1, trailer.W[2]);
        if (type == 1 && FitsInt32(number))
            AddXRefEntry(static_cast<int32_t>(number), static_cast<int32_t>(third), fileSize,
                         static_cast<int32_t>(second), "x");
        else if (type == 2 && FitsInt32(number) && FitsInt32(second) && FitsInt32(third))
            AddCompressedXRefEntry(static_cast<int32_t>(number), static_cast<int32_t>(second),
                                   static_cast<int32_t>(third));
        ++counted;
    }
    return trailer.Prev;
}

// ---------------------------------------------------------------------------
// Objects, strings and dates
// ---------------------------------------------------------------------------

bool TDocumentInfoPDF::ReadObject(TMetaStream& AStream, int32_t AObjectNumber, TPDFObject& AObject)
{
    AObject = TPDFObject{};
    if (AObjectNumber <= 0)
        return false;
    const TXRefEntry* entry = XRef.Find(AObjectNumber);
    if (!entry)
        return false;
    AObject.Number = AObjectNumber;
    AObject.Generation = entry->Generation;
    AObject.Compressed = entry->StreamObject != 0;
    AObject.Text = AObject.Compressed ? CompressedObjectText(AStream, *entry, AObjectNumber)
                                      : ObjectBodyAt(AStream, entry->Offset);
    return true;
}

std::string TDocumentInfoPDF::ReadObjectText(TMetaStream& AStream, int32_t AObjectNumber)
{
    TPDFObject object;
    ReadObject(AStream, AObjectNumber, object);
    return object.Text;
}

TDocumentInfoPDF::TPDFObject TDocumentInfoPDF::Resolve(TMetaStream& AStream, std::string_view AValue,
                                                       const TPDFObject& AHolder)
{
    TPDFObject object;
    object.Text = std::string(TrimView(AValue));
    object.Number = AHolder.Number;
    object.Generation = AHolder.Generation;
    object.Compressed = AHolder.Compressed;
    int32_t number = 0, generation = 0;
    for (int step = 0; ReferenceOf(object.Text, number, generation); ++step) {
        if (step == 8 || !ReadObject(AStream, number, object))
            return TPDFObject{};
    }
    return object;
}

bool TDocumentInfoPDF::StringBytesOf(const TPDFObject& AObject, std::string& ABytes) const
{
    if (!StringBytes(AObject.Text, ABytes))
        return false;
    // Strings in an object stream were decrypted with their stream.
    if (!Encrypted || AObject.Compressed)
        return true;
    std::string plain;
    if (!decryptor_.Decrypt(AObject.Number, AObject.Generation, ABytes, true, plain))
        return false;
    ABytes = std::move(plain);
    return true;
}

int64_t TDocumentInfoPDF::StreamLength(TMetaStream& AStream, int64_t ALength, int32_t ALengthObject, int64_t AOffset,
                                       size_t AKeywordPos)
{
    int64_t length = ALength;
    if (ALengthObject > 0) {
        length = 0;
        const TXRefEntry* entry = XRef.Find(ALengthObject);
        // A length is never stored in an object stream (reading one there
        // could need this very stream, or one that needs it), nor is it the
        // stream itself.
        if (entry && entry->StreamObject == 0 && entry->Offset != AOffset) {
            int64_t value = 0;
            if (IntegerOf(ReadObjectText(AStream, ALengthObject), value))
                length = value;
        }
    }
    // The data starts after the keyword and its line end.
    const int64_t keywordEnd = AOffset + static_cast<int64_t>(AKeywordPos) + 6;
    AStream.Seek(keywordEnd);
    char eol[2] = {0, 0};
    const size_t got = AStream.Read(eol, 2);
    const int64_t dataStart = keywordEnd + (got == 2 && eol[0] == '\r' && eol[1] == '\n' ? 2 : 1);
    const int64_t room = std::max<int64_t>(0, AStream.Size() - dataStart);
    if (length > 0 && length <= room)
        return length;
    // Without a usable length the data runs to "endstream", less the line end before it.
    std::string whole;
    const size_t end = ReadBlocksUntil(AStream, AOffset, "endstream", whole);
    if (end == kNotFound)
        return room;
    size_t dataEnd = end;
    if (dataEnd > 0 && whole[dataEnd - 1] == '\n')
        --dataEnd;
    if (dataEnd > 0 && whole[dataEnd - 1] == '\r')
        --dataEnd;
    return std::clamp<int64_t>(AOffset + static_cast<int64_t>(dataEnd) - dataStart, 0, room);
}

void TDocumentInfoPDF::OpenEncryption(TMetaStream& AStream)
{
    if (encryptValue_.empty())
        return;
    Encrypted = true;
    const TPDFObject dict = Resolve(AStream, encryptValue_, TPDFObject{});
    const TDictEntries entries = DictOf(dict.Text);
    TPDFEncryptDict values;
    const auto integer = [&](const char* AKey, int32_t& AField) {
        int64_t value = 0;
        if (const auto found = LastValue(entries, AKey); found && IntegerOf(*found, value) && FitsInt32(value))
            AField = static_cast<int32_t>(value);
    };
    const auto bytes = [&](const char* AKey, std::string& AField) {
        if (const auto found = LastValue(entries, AKey))
            StringBytes(*found, AField);
    };
    if (const std::optional<std::string_view> filter = LastValue(entries, "Filter"))
        values.Filter = NameOf(*filter);
    integer("V", values.V);
    integer("R", values.R);
    integer("Length", values.Length);
    integer("P", values.P);
    bytes("O", values.O);
    bytes("U", values.U);
    bytes("OE", values.OE);
    bytes("UE", values.UE);
    if (const std::optional<std::string_view> metadata = LastValue(entries, "EncryptMetadata"))
        values.EncryptMetadata = TrimView(*metadata) != "false";
    // The crypt filters strings and streams name, by their method.
    const std::optional<std::string_view> filters = LastValue(entries, "CF");
    const TDictEntries filterEntries = filters ? DictOf(*filters) : TDictEntries{};
    const auto method = [&](const char* AKey) -> std::string {
        const std::optional<std::string_view> chosen = LastValue(entries, AKey);
        const std::string name = chosen ? NameOf(*chosen) : "Identity";
        if (name == "Identity")
            return name;
        const std::optional<std::string_view> filter = LastValue(filterEntries, name);
        const std::optional<std::string_view> cfm = filter ? LastValue(DictOf(*filter), "CFM") : std::nullopt;
        return cfm ? NameOf(*cfm) : "Unknown";
    };
    if (values.V >= 4) {
        values.StringMethod = method("StrF");
        values.StreamMethod = method("StmF");
    }
    encryptMetadata_ = values.EncryptMetadata;
    const bool known = (values.V >= 1 && values.V <= 2) || values.V == 4 || values.V == 5;
    const auto readable = [](const std::string& AMethod) {
        return AMethod.empty() || AMethod == "V2" || AMethod == "AESV2" || AMethod == "AESV3" || AMethod == "Identity";
    };
    if (known && readable(values.StringMethod) && readable(values.StreamMethod))
        decryptor_.Open(values, firstID_);
}

bool TDocumentInfoPDF::ReadObjectStream(TMetaStream& AStream, int32_t AStreamObject, TObjectStream& AResult)
{
    AResult = TObjectStream{};
    AResult.Number = AStreamObject;
    const TXRefEntry* found = XRef.Find(AStreamObject);
    if (AStreamObject <= 0 || !found || found->StreamObject != 0)
        return false;
    const int64_t offset = found->Offset;
    std::string text;
    const size_t keyword = ReadBlocksUntil(AStream, offset, "stream", text);
    const size_t open = text.find("<<");
    if (keyword == kNotFound || open == kNotFound || open > keyword)
        return false;
    const TDictEntries entries = DictOf(std::string_view(text).substr(open, keyword - open));
    int64_t count = -1, first = -1, length = 0;
    int32_t lengthObject = 0, generation = 0;
    TPDFFilter filter = TPDFFilter::None;
    if (const auto value = LastValue(entries, "N"); !value || !IntegerOf(*value, count))
        count = -1;
    if (const auto value = LastValue(entries, "First"); !value || !IntegerOf(*value, first))
        first = -1;
    if (const auto value = LastValue(entries, "Filter"))
        filter = ParseFilter(*value);
    if (const auto value = LastValue(entries, "Length"))
        if (!ReferenceOf(*value, lengthObject, generation) && !IntegerOf(*value, length))
            length = 0;
    if (count < 0 || first < 0)
        return false;
    // A length past the end of the file, or one that cannot be read, gives
    // way to the data up to "endstream".
    length = StreamLength(AStream, length, lengthObject, offset, keyword);
    AResult.PlainInFile = filter == TPDFFilter::None && !Encrypted;
    if (length < 1 || !FitsInt32(length) ||
        !ReadStreamData(AStream, static_cast<int32_t>(length), filter, keyword, offset, AResult.Data, AStreamObject,
                        found->Generation))
        return false;

    // The header holds pairs of object number and offset (from First); it is
    // read only as far as it goes, whatever N claims.
    const std::string& data = AResult.Data;
    const size_t headerEnd = static_cast<size_t>(std::min<int64_t>(first, static_cast<int64_t>(data.size())));
    size_t at = 0;
    const auto nextNumber = [&](int64_t& AValue) {
        while (at < headerEnd && (data[at] < '0' || data[at] > '9'))
            ++at;
        if (at >= headerEnd)
            return false;
        AValue = 0;
        for (; at < headerEnd && data[at] >= '0' && data[at] <= '9'; ++at)
            AValue = std::min<int64_t>(AValue * 10 + (data[at] - '0'), int64_t(1) << 40);
        return true;
    };
    int64_t number = 0, relative = 0;
    while (static_cast<int64_t>(AResult.Objects.size()) < count && nextNumber(number) && nextNumber(relative)) {
        const int64_t start = first + relative;
        // An offset outside the stream keeps its place in the order, without text.
        AResult.Objects.emplace_back(FitsInt32(number) ? static_cast<int32_t>(number) : -1,
                                     start < static_cast<int64_t>(data.size()) ? static_cast<size_t>(start)
                                                                               : kNotFound);
    }
    return true;
}

std::string TDocumentInfoPDF::CompressedObjectText(TMetaStream& AStream, const TXRefEntry& AEntry,
                                                   int32_t AObjectNumber)
{
    if (lastObjectStream_.Number != AEntry.StreamObject)
        ReadObjectStream(AStream, AEntry.StreamObject, lastObjectStream_);
    const auto& objects = lastObjectStream_.Objects;
    // The entry's place in the stream, or else the place the header gives the number.
    size_t index = static_cast<size_t>(AEntry.StreamIndex);
    if (index >= objects.size() || objects[index].first != AObjectNumber) {
        index = kNotFound;
        for (size_t i = 0; i < objects.size() && index == kNotFound; ++i)
            if (objects[i].first == AObjectNumber)
                index = i;
    }
    if (index == kNotFound || objects[index].second == kNotFound)
        return "";
    const size_t start = objects[index].second;
    size_t end = lastObjectStream_.Data.size();
    for (const auto& object : objects)
        if (object.second != kNotFound && object.second > start)
            end = std::min(end, object.second);
    // The member ends where its object's syntax ends, before the next
    // member at the latest; comments around it (a QDF file writes one after
    // each) are white space.
    const std::string_view member = std::string_view(lastObjectStream_.Data).substr(start, end - start);
    const size_t from = SkipBlanks(member, 0);
    const size_t to = from < member.size() ? ValueEnd(member, from) : kNotFound;
    if (to == kNotFound || to <= from)
        return Trim(std::string(member));
    return std::string(member.substr(from, to - from));
}

int32_t TDocumentInfoPDF::CountPagesInObjectStreams(TMetaStream& AStream)
{
    // Each object stream named by a compressed entry counts once, read in
    // turn; together they inflate to at most kPDFMaxInflated.
    std::set<int32_t> streams;
    XRef.ForEach([&](int32_t, const TXRefEntry& AEntry) {
        if (AEntry.StreamObject != 0)
            streams.insert(AEntry.StreamObject);
    });
    std::set<int64_t> offsets;
    int64_t inflated = 0;
    int64_t pages = 0;
    for (const int32_t number : streams) {
        const TXRefEntry* found = XRef.Find(number);
        if (!found || found->StreamObject != 0 || !offsets.insert(found->Offset).second)
            continue;
        TObjectStream objectStream;
        // The pages of a stream whose bytes stand in the file were counted
        // by the scan of the whole file.
        if (!ReadObjectStream(AStream, number, objectStream) || objectStream.PlainInFile)
            continue;
        inflated += static_cast<int64_t>(objectStream.Data.size());
        TMetaMemoryStream memory(std::move(objectStream.Data));
        pages += CountPages(memory);
        if (inflated >= kPDFMaxInflated)
            break;
    }
    return static_cast<int32_t>(std::min<int64_t>(pages, std::numeric_limits<int32_t>::max()));
}

void TDocumentInfoPDF::ReadObjectDict(TMetaStream& AStream, int32_t AObjectNumber, TKeyValueArrayObj& AResult)
{
    TPDFObject holder;
    if (!ReadObject(AStream, AObjectNumber, holder))
        return;
    const size_t open = holder.Text.find("<<");
    if (open == kNotFound)
        return;
    for (const TDictEntry& entry : DictEntries(holder.Text, open + 2)) {
        std::string bytes;
        if (!entry.Key.empty() && StringBytesOf(Resolve(AStream, entry.Value, holder), bytes))
            AResult.Add(entry.Key, TextStringToUTF8(bytes));
    }
}

std::string TDocumentInfoPDF::DecodeString(const std::string& AValue)
{
    const size_t n = AValue.size();
    if (n >= 2 && AValue.front() == '<' && AValue.back() == '>')
        return TextStringToUTF8(HexStringBytes(std::string_view(AValue).substr(1, n - 2)));
    if (n >= 2 && AValue.front() == '(' && AValue.back() == ')')
        return TextStringToUTF8(LiteralStringBytes(std::string_view(AValue).substr(1, n - 2)));
    return AValue;
}

std::string TDocumentInfoPDF::DateToText(const std::string& AValue)
{
    const std::string text = StartsWith(AValue, "D:") ? AValue.substr(2) : AValue;
    // The leading digits are the fields written; after fewer than 14 of them
    // only a time zone (Z, +hh'mm', -hh'mm') or a blank may follow, and the
    // zone is dropped, not applied. "2021-04-13" is no year with a zone.
    const auto isDigit = [&text](size_t AAt) { return AAt < text.size() && text[AAt] >= '0' && text[AAt] <= '9'; };
    size_t digits = 0;
    while (digits < 14 && isDigit(digits))
        ++digits;
    if (digits < text.size() && digits < 14) {
        const char next = text[digits];
        const bool offset = (next == '+' || next == '-') && isDigit(digits + 1) && isDigit(digits + 2) &&
            (digits + 3 == text.size() || text[digits + 3] == '\'' || text[digits + 3] == ' ');
        if (digits == 0 || (next != 'Z' && next != ' ' && !offset))
            return "";
    }
    const std::string stamp = text.substr(0, digits);
    const std::string full = StampToDateTimeText(stamp);
    if (stamp.empty() || stamp.size() == 14 || full.empty())
        return full;
    // A partial date shows the fields it holds (the year, then month and
    // day); from the hour on the clock shows whole, the minutes and seconds
    // the format leaves out being zero. Fewer than four digits hold no date.
    if (stamp.size() < 4)
        return "";
    if (stamp.size() >= 10)
        return full;
    size_t shown = stamp.size() >= 8 ? 10 : stamp.size() >= 6 ? 7 : 4;
    // A month or day of 00 is one not given: D:19990000 is the year 1999.
    if (shown >= 7 && full.compare(5, 2, "00") == 0)
        shown = 4;
    else if (shown == 10 && full.compare(8, 2, "00") == 0)
        shown = 7;
    return full.substr(0, shown);
}

void TDocumentInfoPDF::ReadInfo(TMetaStream& AStream)
{
    TKeyValueArrayObj dict;
    ReadObjectDict(AStream, InfoObject, dict);
    // An Info dictionary without strings (or with none that decrypts) still
    // gives its dates as missing ones.
    if (dict.Count() == 0 && ReadObjectText(AStream, InfoObject).find("<<") == kNotFound)
        return;
    // A key written twice gives its last value, as other readers take it.
    const auto last = [&](const std::string& AKey) {
        for (int32_t i = dict.Count(); i-- > 0;)
            if (dict.GetKey(i) == AKey)
                return dict.GetValueAt(i);
        return std::string();
    };
    MetaTitle = last("Title");
    MetaAuthor = last("Author");
    MetaSubject = last("Subject");
    MetaKeywords = last("Keywords");
    MetaApplication = last("Creator");
    MetaCreatedWith = last("Producer");
    MetaCreated = DateToText(last("CreationDate"));
    MetaModified = DateToText(last("ModDate"));
}

void TDocumentInfoPDF::ReadCatalog(TMetaStream& AStream)
{
    const std::string text = ReadObjectText(AStream, RootObject);
    const std::optional<std::string_view> metadata = LastValue(DictOf(text), "Metadata");
    int32_t number = 0, generation = 0;
    if (metadata && ReferenceOf(*metadata, number, generation))
        MetadataObject = number;
}

void TDocumentInfoPDF::ReadXMP(TMetaStream& AStream)
{
    TPDFObject object;
    ReadObject(AStream, MetadataObject, object);
    const std::string& text = object.Text;
    const size_t dictStart = SkipBlanks(text, 0);
    const size_t dictEnd = dictStart < text.size() ? ValueEnd(text, dictStart) : kNotFound;
    const size_t start = dictEnd == kNotFound ? kNotFound : SkipBlanks(text, dictEnd);
    const size_t end = text.rfind("endstream");
    if (start == kNotFound || end == kNotFound || text.compare(start, 6, "stream") != 0 || end < start + 6)
        return;
    std::string packet = text.substr(start + 6, end - start - 6);
    if (Encrypted && encryptMetadata_) {
        // The data lies between the keyword's line end and the one before "endstream".
        size_t from = 0, to = packet.size();
        if (packet.compare(0, 2, "\r\n") == 0)
            from = 2;
        else if (!packet.empty() && (packet[0] == '\n' || packet[0] == '\r'))
            from = 1;
        if (to > from && packet[to - 1] == '\n')
            --to;
        if (to > from && packet[to - 1] == '\r')
            --to;
        std::string plain;
        if (!decryptor_.Decrypt(object.Number, object.Generation, std::string_view(packet).substr(from, to - from),
                                false, plain))
            return;
        packet = std::move(plain);
    }
    TDocDOM dom;
    dom.LoadFromString(Trim(packet));
    // A value, or the items of its list (rdf:Seq, rdf:Bag) joined by ", " on
    // one line; of an rdf:Alt (one text per language) the first.
    const auto value = [&](const char* AName) {
        const TDOMNode* node = dom.GetElementByTagName(AName);
        if (!node)
            return std::string();
        std::vector<const TDOMNode*> pending{node};
        std::string joined;
        bool listed = false;
        while (!pending.empty()) {
            const TDOMNode* item = pending.back();
            pending.pop_back();
            if (item->TagName == "rdf:li") {
                const std::string text = Trim(item->GetInnerText(" "));
                if (!listed || !text.empty())
                    joined += (listed && !joined.empty() ? ", " : "") + text;
                listed = true;
                if (item->FindAncestor("rdf:Alt"))
                    break;
                continue;
            }
            for (int32_t i = item->Count(); i-- > 0;)
                pending.push_back(item->Child(i));
        }
        return DecodeXMLReferences(listed ? joined : Trim(node->GetInnerText(" ")));
    };
    const auto fill = [&](std::string& AField, const char* AName) {
        if (AField.empty())
            AField = value(AName);
    };
    fill(MetaTitle, "dc:title");
    fill(MetaAuthor, "dc:creator");
    fill(MetaSubject, "dc:subject");
    fill(MetaKeywords, "pdf:Keywords");
    fill(MetaApplication, "xmp:CreatorTool");
    fill(MetaCreatedWith, "pdf:Producer");
    const auto date = [&](std::string& AField, const char* AName) {
        if (!AField.empty() && AField != "0000-00-00 00:00:00")
            return;
        AField = StringReplaceAll(value(AName).substr(0, 19), "T", " ");
    };
    date(MetaCreated, "xmp:CreateDate");
    date(MetaModified, "xmp:ModifyDate");
}
