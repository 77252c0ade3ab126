#pragma once
// Descriptive metadata of documents: PDF, RTF, DOCX, ODT and HTML, chosen by
// the file's extension; DOC files are accepted without being read. Values are
// the characters the document means: character references of DOCX, ODT and
// HTML values decoded (CharacterReferences.h), PDF strings as the PDF reader
// decodes them; dates stay as written (but for PDF dates), and so do RTF
// escapes. HTML element and metadata names match without regard to case.
//
// ReadFromFile raises only what the archive reader (EFoundationError for a
// damaged DOCX or ODT) and the PDF reader (EMetadataError) raise; every other
// outcome is its result. RTF and HTML texts count up to their first 4 MiB; a
// DOCX or ODT properties part larger than 1 MiB is taken as absent.

#include <cstdint>
#include <string>

enum TDocumentInfoFormat { difUnknow = 0, difPDF, difRTF, difDOCX, difODT, difDOC, difHTML };

class TDocumentInfo {
public:
    explicit TDocumentInfo(const std::string& AFileName = "");

    // Empties every value; Tag stays.
    void Clear();
    // True when the reader the extension chooses succeeded.
    bool ReadFromFile(const std::string& AFileName);

    std::string FileName; // set only when the file exists
    TDocumentInfoFormat Format = difUnknow;
    std::string MetaApplication;
    std::string MetaAuthor;
    std::string MetaCreated;
    std::string MetaCreatedWith;
    std::string MetaKeywords;
    std::string MetaModified;
    std::string MetaPrinted;
    std::string MetaTitle;
    std::string MetaSubject;
    std::string MetaDescription;
    int32_t PageCount = 0;
    int32_t ParagraphCount = 0;
    int32_t WordCount = 0;
    int32_t CharCountWithSpaces = 0;
    int32_t CharCountWithoutSpaces = 0;
    int32_t EditingTime = 0; // seconds
    int32_t Revision = 0;
    std::string PDFVersion;
    int32_t Tag = 0;

private:
    bool ReadPDF(const std::string& AFileName);
    bool ReadRTF(const std::string& AFileName);
    bool ReadDOCX(const std::string& AFileName);
    bool ReadODT(const std::string& AFileName);
    bool ReadDOC(const std::string& AFileName);
    bool ReadHTML(const std::string& AFileName);
    void ReadRTFPiece(const std::string& APiece);
};
