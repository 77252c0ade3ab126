#pragma once
// Page count, header version and document information of PDF files. Not a
// PDF parser: the cross-reference sections found from the end of the file map
// object numbers to offsets, and the few objects needed (Info, catalog, XMP
// packet) are read as text with plain searches and a forgiving dictionary scan.
// Objects stored in object streams are reached through the type-2 entries of
// cross-reference streams: the object stream is inflated (within
// kPDFMaxInflated), its object offsets are read only as far as its header
// holds them, each checked against the stream, and the pages it holds count
// with those of the file (within kPDFMaxInflated for all object streams of a
// file together). A stream without a filter is read as it stands, one with
// FlateDecode inflated, and one with any other filter is not read.
// Cross-reference stream rows are read plain when no
// predictor is given (or 1), as current TeX engines write them, and tagged
// with the PNG None or Up predictor (10, 12) as qpdf and others write them.
// Every dictionary (trailers, stream dictionaries, Info, catalog) is read by
// one tokenizer of the object syntax: a key ends at any white space or
// delimiter, a later duplicate key wins, and a value given by reference
// ("12 0 R") is read from the object it names. An object ends where the
// syntax walk says, so "endobj" inside a string does not cut it. Pages in an
// object stream stored without a filter are counted by the scan of the whole
// file, and only there. An encrypted file is opened with the empty user
// password (QorPDFCrypt.h); where that fails its strings are no value, never
// ciphertext. Compressed XMP is not handled.
//
// Bounds that change nothing on real files and keep damaged ones cheap: a
// section or object text holds at most kPDFMaxObjectText bytes, an inflated
// cross-reference stream at most kPDFMaxInflated, and a Prev chain stops at an
// offset already read or after kPDFMaxSections sections. Object numbers up to
// a few times the count of entries sit in an array indexed by number (the
// usual dense numbering costs one slot each); a number far beyond goes to a
// map, so a section naming object two billion costs one entry.

#include "QorArrayObjects.h"
#include "QorBasic.h"
#include "QorMetaStreams.h"
#include "QorPDFCrypt.h"
#include "QorTypes.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int64_t kPDFMaxObjectText = 64ll * 1024 * 1024;
inline constexpr int64_t kPDFMaxInflated = 64ll * 1024 * 1024;
inline constexpr int32_t kPDFMaxSections = 1000;

// True when the name is that of an existing regular file (through links): the
// document readers' test before they read. A folder counts as missing, and so
// do a FIFO or a device, whose reading would block or never end.
bool DocumentFileExists(const std::string& AFileName);

struct TXRefEntry {
    int64_t Offset = 0;
    int32_t Generation = 0;
    // The letter: 'n'/'f' as a classic table writes it (its first character),
    // 'x' from a stream, 'c' compressed. A letter, not a text, keeps the table's
    // array small.
    char Kind = 0;
    bool Registered = false;
    // A compressed object: the object stream that holds it and its place there.
    int32_t StreamObject = 0;
    int32_t StreamIndex = 0;
};

// Object number to entry; only registered numbers count and are visited.
class TXRefTable {
public:
    // The registered entry of ANumber, or nullptr.
    const TXRefEntry* Find(int32_t ANumber) const;
    // The entry of ANumber (a number of 0 or more), made unregistered when new;
    // the caller registers it through Register.
    TXRefEntry& Slot(int32_t ANumber);
    void Register(TXRefEntry& AEntry);
    // Room for entries up to ACount in the array, so a large table is not copied
    // as it grows; capped, since the count comes from the file.
    void Reserve(size_t ACount) { dense_.reserve(std::min<size_t>(ACount, size_t(1) << 22)); }
    size_t size() const { return registered_; }
    bool empty() const { return registered_ == 0; }
    size_t count(int32_t ANumber) const { return Find(ANumber) ? 1 : 0; }
    // Raises std::out_of_range for a number without an entry.
    const TXRefEntry& at(int32_t ANumber) const;
    void clear();
    // Visits the registered entries in the order of their numbers.
    template <typename TVisit> void ForEach(TVisit&& AVisit) const
    {
        for (size_t i = 0; i < dense_.size(); ++i)
            if (dense_[i].Registered)
                AVisit(static_cast<int32_t>(i), dense_[i]);
        for (const auto& [number, entry] : sparse_)
            if (entry.Registered)
                AVisit(number, entry);
    }

private:
    // Every number in sparse_ lies beyond the end of dense_.
    std::vector<TXRefEntry> dense_;
    std::map<int32_t, TXRefEntry> sparse_;
    size_t registered_ = 0;
};

// A stream's "Filter": none (the data as it stands), Flate, or any other
// (chains of several included), whose data cannot be read here.
enum class TPDFFilter { None, Flate, Other };

struct TXRefTrailer {
    int64_t Prev = 0;
    int32_t Info = 0;
    int32_t Size = 0;
    int32_t Length = 0;
    // A "Length" given by reference: the object that holds it.
    int32_t LengthObject = 0;
    int32_t Root = 0;
    int32_t Columns = 0;
    int32_t Predictor = 0;
    TPDFFilter Filter = TPDFFilter::None;
    TIntArray W;
    TIntArray Index;
    // The "Encrypt" value as written (a reference or a dictionary), and the
    // bytes of the first "ID" string.
    std::string Encrypt;
    std::string FirstID;
};

class TDocumentInfoPDF {
public:
    explicit TDocumentInfoPDF(const std::string& AFileName = "", bool AReadOutMetaInfo = true);

    // Empties every value and the table; Tag and ReadOutMetaInfo stay.
    void Clear();
    // False only for a missing file (a folder, FIFO or device counts as missing). Raises
    // EMetadataError when the file cannot be opened or a stream "Length"
    // runs past its end.
    bool ReadFromFile(const std::string& AFileName);

    TDateTime MetaCreatedAsDateTime() const { return ParseDateTimeText(MetaCreated); }
    TDateTime MetaModifiedAsDateTime() const { return ParseDateTimeText(MetaModified); }

    std::string FileName;
    int32_t PageCount = 0;
    std::string MetaApplication;
    std::string MetaAuthor;
    std::string MetaCreated;
    std::string MetaCreatedWith;
    std::string MetaKeywords;
    std::string MetaModified;
    std::string MetaTitle;
    std::string MetaSubject;
    std::string PDFVersion;
    int32_t Tag = 0;
    bool ReadOutMetaInfo = true;

    // The cross-reference layer, open for the tests and the catalog reader.
    TXRefTable XRef;
    int32_t InfoObject = 0;
    int32_t RootObject = 0;
    int32_t MetadataObject = 0;

    // Reads the section at AOffset and the older ones its "Prev" chain names.
    void ReadXRef(TMetaStream& AStream, int64_t AOffset);
    // True when the entry was taken: the offset lies in the file and the
    // number has no entry yet (the newest section is read first).
    bool AddXRefEntry(int32_t AObjectNumber, int32_t AGeneration, int64_t AFileSize, int64_t AOffset,
                      const std::string& AKind);
    // The same for an object stored in object stream AStreamObject at AIndex.
    bool AddCompressedXRefEntry(int32_t AObjectNumber, int32_t AStreamObject, int32_t AIndex);
    // The entries of a trailer or stream dictionary (the text from its "<<",
    // or its entries alone); the decode parameters are read from their own
    // dictionary.
    static void ParseTrailer(const std::string& AText, TXRefTrailer& ATrailer);
    // The filter a "Filter" value names: a name, or an array of names.
    static TPDFFilter ParseFilter(std::string_view AValue);
    // A literal "(...)" or hex "<...>" string as text: its escapes undone, then
    // its bytes read by their mark (FE FF UTF-16BE, EF BB BF UTF-8; FF FE as
    // UTF-16LE, which some tools write) or else as PDFDocEncoding. Any other
    // value is given back unchanged.
    static std::string DecodeString(const std::string& AValue);
    // "D:yyyymmddhhnnss..." ("D:" may be missing) as "yyyy-mm-dd hh:nn:ss";
    // the zone is dropped. A partial date gives the fields it holds ("D:1999"
    // and "D:19990000" give "1999", "D:199904Z" "1999-04", from the hour on
    // the whole clock), its zone or a blank may follow its digits; an empty
    // one gives "0000-00-00 00:00:00", one with any other character after
    // fewer than 14 digits, or fewer than four digits, the empty text.
    static std::string DateToText(const std::string& AValue);
    // Pages by their "/Type /Page" marks, read in chunks.
    static int32_t CountPages(TMetaStream& AStream);
    // The string entries of an object's dictionary, in order, duplicates kept,
    // read by the object syntax: balanced parentheses end a literal string,
    // a value given by reference is read from its object, and values of
    // other kinds (inner dictionaries and arrays whole) are stepped over.
    // Strings of an encrypted file come decrypted, or not at all.
    void ReadObjectDict(TMetaStream& AStream, int32_t AObjectNumber, TKeyValueArrayObj& AResult);
    // The object's text after "obj": one object, with its stream up to
    // "endstream" when it has one.
    std::string ReadObjectText(TMetaStream& AStream, int32_t AObjectNumber);
    // True when the trailer names an "Encrypt" dictionary; Decryptor tells
    // whether the empty user password opened it.
    bool Encrypted = false;
    const TPDFDecryptor& Decryptor() const { return decryptor_; }

private:
    // An object's text and where it lives: strings of an object in an object
    // stream are not encrypted on their own.
    struct TPDFObject {
        std::string Text;
        int32_t Number = 0;
        int32_t Generation = 0;
        bool Compressed = false;
    };
    bool ReadObject(TMetaStream& AStream, int32_t AObjectNumber, TPDFObject& AObject);
    // AValue as it stands, or the object a reference names (references to
    // references followed a few steps); AHolder is the object AValue sits in.
    TPDFObject Resolve(TMetaStream& AStream, std::string_view AValue, const TPDFObject& AHolder);
    // The bytes of a string object, decrypted where the file is encrypted;
    // False for another kind of object or a string that cannot be decrypted.
    bool StringBytesOf(const TPDFObject& AObject, std::string& ABytes) const;
    // The stream's length: its "Length", read from the object a reference
    // names, or else the data up to "endstream".
    int64_t StreamLength(TMetaStream& AStream, int64_t ALength, int32_t ALengthObject, int64_t AOffset,
                         size_t AKeywordPos);
    void OpenEncryption(TMetaStream& AStream);
    TPDFDecryptor decryptor_;
    bool encryptMetadata_ = true;
    std::string encryptValue_;
    std::string firstID_;

    // An inflated object stream: its bytes and, in header order, each object's
    // number and where its text starts in the bytes.
    struct TObjectStream {
        int32_t Number = 0;
        std::string Data;
        std::vector<std::pair<int32_t, size_t>> Objects;
        // Stored without filter nor encryption: its bytes stand in the file.
        bool PlainInFile = false;
    };
    bool ReadObjectStream(TMetaStream& AStream, int32_t AStreamObject, TObjectStream& AResult);
    std::string CompressedObjectText(TMetaStream& AStream, const TXRefEntry& AEntry, int32_t AObjectNumber);
    int32_t CountPagesInObjectStreams(TMetaStream& AStream);
    // The object stream read last: Info and catalog often share one.
    TObjectStream lastObjectStream_;

    void ApplyTrailer(const TXRefTrailer& ATrailer);
    std::string ReadSectionText(TMetaStream& AStream, int64_t AOffset);
    int64_t ReadXRefTable(TMetaStream& AStream, const std::string& AText);
    int64_t ReadXRefStream(TMetaStream& AStream, const std::string& AText, int64_t AOffset);
    // The stream's data as it stands or inflated, by its filter; False for
    // other filters, damaged data or more than kPDFMaxInflated bytes. The
    // data of object ADecryptNumber (0: a cross-reference stream, never
    // encrypted) is decrypted first in an encrypted file.
    bool ReadStreamData(TMetaStream& AStream, int32_t ALength, TPDFFilter AFilter, size_t AKeywordPos, int64_t AOffset,
                        std::string& AData, int32_t ADecryptNumber = 0, int32_t ADecryptGeneration = 0);
    void ReadVersion(TMetaStream& AStream);
    void ReadInfo(TMetaStream& AStream);
    void ReadCatalog(TMetaStream& AStream);
    void ReadXMP(TMetaStream& AStream);
};
