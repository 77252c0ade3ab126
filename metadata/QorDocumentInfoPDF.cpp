#include "QorDocumentInfoPDF.h"

#include "QorByteArrays.h"
#include "QorDocDOM.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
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

const TCharSet kDictTrim(" \r\n[]");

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

int64_t TDocumentInfoPDF::ParseIntValue(const std::string& APiece, int32_t AKeyLength, int64_t ADefault)
{
    if (AKeyLength < 1 || static_cast<size_t>(AKeyLength) > APiece.size())
        return ADefault;
    const std::string digits = DigitsOnly(Trim(APiece.substr(static_cast<size_t>(AKeyLength) - 1)));
    if (digits.empty() || digits.size() > 19)
        return ADefault;
    const unsigned long long value = std::stoull(digits);
    if (value > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max()))
        return ADefault;
    return static_cast<int64_t>(value);
}

void TDocumentInfoPDF::ParseTrailer(const std::string& AText, TXRefTrailer& ATrailer)
{
    struct TNumberKey {
        const char* key;
        int32_t TXRefTrailer::*field;
    };
    static const TNumberKey kNumbers[] = {
        {"Info ", &TXRefTrailer::Info},       {"Size ", &TXRefTrailer::Size},
        {"Length ", &TXRefTrailer::Length},   {"Root ", &TXRefTrailer::Root},
        {"Columns ", &TXRefTrailer::Columns}, {"Predictor ", &TXRefTrailer::Predictor},
    };
    const auto intList = [](const std::string& APiece, size_t ANameLength, TIntArray& AList) {
        AList.clear();
        ExplodeToInts(AList, " ", TrimCharSet(APiece.substr(ANameLength), kDictTrim));
    };
    TStrArray pieces;
    Explode(pieces, "/", AText);
    for (const std::string& raw : pieces) {
        const std::string piece = Trim(raw);
        if (StartsWith(piece, "Prev ")) {
            ATrailer.Prev = ParseIntValue(piece, 5, 0);
            continue;
        }
        bool done = false;
        for (const TNumberKey& number : kNumbers) {
            const std::string key = number.key;
            if (StartsWith(piece, key)) {
                ATrailer.*number.field = static_cast<int32_t>(ParseIntValue(piece, int32_t(key.size()), 0));
                done = true;
                break;
            }
        }
        if (done)
            continue;
        if (StartsWith(piece, "W[") || StartsWith(piece, "W ["))
            intList(piece, 1, ATrailer.W);
        else if (StartsWith(piece, "Index[") || StartsWith(piece, "Index ["))
            intList(piece, 5, ATrailer.Index);
    }
}

void TDocumentInfoPDF::ApplyTrailer(const TXRefTrailer& ATrailer)
{
    if (InfoObject == 0)
        InfoObject = ATrailer.Info;
    if (RootObject == 0)
        RootObject = ATrailer.Root;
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

bool TDocumentInfoPDF::ReadStreamData(TMetaStream& AStream, int32_t ALength, size_t AKeywordPos, int64_t AOffset,
                                      std::string& AData)
{
    AData.clear();
    if (ALength < 1)
        return false;
    int64_t start = AOffset + static_cast<int64_t>(AKeywordPos) + 6;
    AStream.Seek(start);
    char eol[2] = {0, 0};
    const size_t got = AStream.Read(eol, 2);
    start += got == 2 && eol[0] == '\r' && eol[1] == '\n' ? 2 : 1;
    AStream.Seek(start);
    if (AStream.BytesLeft() < ALength)
        throw EMetadataError("Stream data runs past the end of the file");

    // Inflated straight from the file: nothing of "Length" is held twice, and
    // the output stops at kPDFMaxInflated.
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
    const size_t dictStart = open + 2;
    const size_t dictEnd = keyword >= 2 ? keyword - 2 : 0;
    const std::string dict =
        dictEnd > dictStart ? TrimCharSet(AText.substr(dictStart, dictEnd - dictStart), "\r\n<>") : "";
    TXRefTrailer trailer;
    ParseTrailer(dict, trailer);
    ApplyTrailer(trailer);

    std::string rows;
    if (!ReadStreamData(AStream, trailer.Length, keyword, AOffset, rows))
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

std::string TDocumentInfoPDF::ReadObjectText(TMetaStream& AStream, int32_t AObjectNumber)
{
    if (AObjectNumber <= 0)
        return "";
    const TXRefEntry* entry = XRef.Find(AObjectNumber);
    if (!entry)
        return "";
    if (entry->StreamObject != 0)
        return CompressedObjectText(AStream, *entry, AObjectNumber);
    std::string text;
    const size_t end = ReadBlocksUntil(AStream, entry->Offset, "endobj", text);
    if (end == kNotFound)
        return text;
    const size_t obj = text.find("obj");
    if (obj == kNotFound || obj + 3 > end)
        return "";
    return Trim(text.substr(obj + 3, end - obj - 3));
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
    int64_t count = -1, first = -1, length = 0;
    bool lengthIndirect = false;
    TStrArray pieces;
    Explode(pieces, "/", text.substr(open + 2, keyword - open - 2));
    for (const std::string& raw : pieces) {
        const std::string piece = TrimCharSet(raw, " \r\n<>");
        if (StartsWith(piece, "N "))
            count = ParseIntValue(piece, 2, -1);
        else if (StartsWith(piece, "First "))
            first = ParseIntValue(piece, 6, -1);
        else if (StartsWith(piece, "Length ")) {
            length = ParseIntValue(piece, 7, 0);
            lengthIndirect = !piece.empty() && piece.back() == 'R';
        }
    }
    if (count < 0 || first < 0)
        return false;
    // A length given by reference, or one past the end of the file, gives way
    // to the data up to "endstream": inflating stops at the data's own end.
    // The data starts one or two bytes (the line end) after the keyword.
    const int64_t room = AStream.Size() - (offset + static_cast<int64_t>(keyword) + 6) - 2;
    if (lengthIndirect || length <= 0 || length > room) {
        std::string whole;
        const size_t end = ReadBlocksUntil(AStream, offset, "endstream", whole);
        length = end == kNotFound ? room : static_cast<int64_t>(end) - static_cast<int64_t>(keyword + 6);
    }
    length = std::min(length, room);
    if (length < 1 || !FitsInt32(length) || !ReadStreamData(AStream, static_cast<int32_t>(length), keyword, offset,
                                                             AResult.Data))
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
    return Trim(lastObjectStream_.Data.substr(start, end - start));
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
        if (!ReadObjectStream(AStream, number, objectStream))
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
    const std::string text = [&] {
        std::string t = ReadObjectText(AStream, AObjectNumber);
        const size_t first = t.find_first_not_of("< \r\n");
        return first == kNotFound ? std::string() : t.substr(first);
    }();
    std::string key, value;
    bool inValue = false;
    // The last character is never looked at: it closes the dictionary.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (!inValue) {
            if (c == '(' || c == '<') {
                inValue = true;
                value = c;
            } else {
                key += c;
            }
            continue;
        }
        value += c;
        if ((c == ')' || c == '>') && text[i - 1] != '\\') {
            const std::string name = TrimCharSet(key, "/ \r\n");
            if (!name.empty())
                AResult.Add(name, DecodeString(value));
            key.clear();
            value.clear();
            inValue = false;
        }
    }
}

std::string TDocumentInfoPDF::DecodeString(const std::string& AValue)
{
    const size_t n = AValue.size();
    if (n >= 2 && AValue.front() == '<' && AValue.back() == '>') {
        std::string hex = AValue.substr(1, n - 2);
        if (hex.size() % 2)
            hex += '0';
        TByteArr bytes;
        HexToBytes(hex, "", bytes);
        const int32_t mark = DetectBOMCodePage(bytes);
        std::string text = BytesToText(bytes);
        // The UTF-16 mark stays as U+FEFF in the conversion; a title has no use for it.
        if ((mark == 1200 || mark == 1201) && StartsWith(text, "\xEF\xBB\xBF"))
            text.erase(0, 3);
        return text;
    }
    if (n >= 2 && AValue.front() == '(' && AValue.back() == ')') {
        std::string text = AValue.substr(1, n - 2);
        if (text.find('\\') != kNotFound)
            text = StringReplaceAll(StringReplaceAll(text, "\\(", "("), "\\)", ")");
        return Latin1ToUTF8(text);
    }
    return AValue;
}

std::string TDocumentInfoPDF::DateToText(const std::string& AValue)
{
    std::string stamp = StartsWith(AValue, "D:") ? AValue.substr(2) : AValue;
    return StampToDateTimeText(stamp.substr(0, 14));
}

void TDocumentInfoPDF::ReadInfo(TMetaStream& AStream)
{
    TKeyValueArrayObj dict;
    ReadObjectDict(AStream, InfoObject, dict);
    if (dict.Count() == 0)
        return;
    MetaTitle = dict.GetValueDef("Title", "");
    MetaAuthor = dict.GetValueDef("Author", "");
    MetaSubject = dict.GetValueDef("Subject", "");
    MetaKeywords = dict.GetValueDef("Keywords", "");
    MetaApplication = dict.GetValueDef("Creator", "");
    MetaCreatedWith = dict.GetValueDef("Producer", "");
    MetaCreated = DateToText(dict.GetValueDef("CreationDate", ""));
    MetaModified = DateToText(dict.GetValueDef("ModDate", ""));
}

void TDocumentInfoPDF::ReadCatalog(TMetaStream& AStream)
{
    TStrArray pieces;
    Explode(pieces, "/", ReadObjectText(AStream, RootObject));
    for (const std::string& raw : pieces) {
        const std::string piece = Trim(raw);
        if (!StartsWith(piece, "Metadata "))
            continue;
        const int64_t number = ParseIntValue(piece, 9, 0);
        if (number > 0 && FitsInt32(number))
            MetadataObject = static_cast<int32_t>(number);
    }
}

void TDocumentInfoPDF::ReadXMP(TMetaStream& AStream)
{
    const std::string text = ReadObjectText(AStream, MetadataObject);
    const size_t start = text.find("stream");
    const size_t end = text.find("endstream");
    if (start == kNotFound || end == kNotFound || end < start + 6)
        return;
    TDocDOM dom;
    dom.LoadFromString(Trim(text.substr(start + 6, end - start - 6)));
    const auto value = [&](const char* AName) {
        const TDOMNode* node = dom.GetElementByTagName(AName);
        return node ? Trim(node->GetInnerText(" ")) : std::string();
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
