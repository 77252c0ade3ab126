#include "QorDocumentInfo.h"

#include "CharacterReferences.h"
#include "QorBasic.h"
#include "QorDocDOM.h"
#include "QorDocumentInfoPDF.h"
#include "QorTextFiles.h"
#include "QorZIPObjects.h"

#include <vector>

namespace {

// Properties parts of real documents take a few kilobytes; a larger one is
// taken as absent, so a small archive cannot make the tag tree of a reader
// thread swallow tens of megabytes.
constexpr uint64_t kPropertiesMaxSize = 1024 * 1024;

std::string ExtractProperties(const std::string& AFileName, const std::string& AEntry)
{
    TZipFileExtractor extractor(AFileName);
    extractor.MaxEntrySize = kPropertiesMaxSize;
    return extractor.ExtractToString(AEntry);
}

bool IsDigit(char AChar) { return AChar >= '0' && AChar <= '9'; }

// The number of an RTF control word such as "nofpages3": the name is the text
// before the first digit from the second character on that gives a number.
// A digit run that reaches the end gives a number from the first position
// where the rest fits 32 bits; found without trying every position, so a long
// run of digits costs one pass.
bool SplitNameNumber(const std::string& APiece, std::string& AName, int32_t& ANumber)
{
    const size_t n = APiece.size();
    for (size_t j = 1; j < n; ++j) {
        if (!IsDigit(APiece[j]))
            continue;
        size_t runEnd = j;
        while (runEnd < n && IsDigit(APiece[runEnd]))
            ++runEnd;
        if (runEnd < n) {
            // A non-digit follows; the rest as a whole is no integer.
            AName = Trim(APiece.substr(0, j));
            if (!TryStrToInt(APiece.substr(j, runEnd - j), ANumber))
                ANumber = 0;
            return true;
        }
        // The run reaches the end: the first position whose rest, leading
        // zeros aside, has at most ten digits and fits.
        std::vector<size_t> nextNonZero(n - j + 1);
        nextNonZero[n - j] = n;
        for (size_t k = n; k-- > j;)
            nextNonZero[k - j] = APiece[k] == '0' ? nextNonZero[k + 1 - j] : k;
        for (size_t k = j; k < n; ++k) {
            const size_t significant = nextNonZero[k - j];
            if (n - significant > 10)
                continue;
            if (significant == n || TryStrToInt(APiece.substr(significant), ANumber)) {
                if (significant == n)
                    ANumber = 0;
                AName = Trim(APiece.substr(0, k));
                return true;
            }
        }
        return false;
    }
    return false;
}

// An element's text with its character references decoded, trimmed as the
// tree gives it; "" when there is no such element.
std::string XMLValue(TDocDOM& ADom, const std::string& ATagName)
{
    return DecodeXMLReferences(ADom.GetInnerHTMLByTagName(ATagName, true, ""));
}

} // namespace

TDocumentInfo::TDocumentInfo(const std::string& AFileName)
{
    Clear();
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TDocumentInfo::Clear()
{
    FileName.clear();
    Format = difUnknow;
    for (std::string* text : {&MetaApplication, &MetaAuthor, &MetaCreated, &MetaCreatedWith, &MetaKeywords,
                              &MetaModified, &MetaPrinted, &MetaTitle, &MetaSubject, &MetaDescription, &PDFVersion})
        text->clear();
    PageCount = ParagraphCount = WordCount = CharCountWithSpaces = CharCountWithoutSpaces = EditingTime = Revision = 0;
}

bool TDocumentInfo::ReadFromFile(const std::string& AFileName)
{
    Clear();
    const std::string ext = AsciiUpperCase(GetFileExtNoDot(AFileName));
    // The PDF reader's open is its own existence test; the other readers
    // open the file their own ways and are asked only about existing files.
    if (ext != "PDF" && !DocumentFileExists(AFileName))
        return false;
    FileName = AFileName;
    struct TReader {
        const char* ext;
        bool (TDocumentInfo::*read)(const std::string&);
        TDocumentInfoFormat format;
    };
    static const TReader kReaders[] = {
        {"RTF", &TDocumentInfo::ReadRTF, difRTF},    {"PDF", &TDocumentInfo::ReadPDF, difPDF},
        {"ODT", &TDocumentInfo::ReadODT, difODT},    {"HTML", &TDocumentInfo::ReadHTML, difHTML},
        {"HTM", &TDocumentInfo::ReadHTML, difHTML},  {"DOCX", &TDocumentInfo::ReadDOCX, difDOCX},
        {"DOC", &TDocumentInfo::ReadDOC, difDOC},
    };
    for (const TReader& reader : kReaders) {
        if (ext != reader.ext)
            continue;
        const bool ok = (this->*reader.read)(AFileName);
        if (ok)
            Format = reader.format;
        return ok;
    }
    return false;
}

bool TDocumentInfo::ReadRTF(const std::string& AFileName)
{
    // Only the start counts, as in an HTML page: the rest is never read.
    std::string text = LoadTextFileHead(AFileName, kDocDOMMaxTextSize);
    const size_t info = text.find("{\\info");
    if (info != std::string::npos)
        text.erase(0, info);
    const size_t end = text.find("}}");
    text.resize(end == std::string::npos ? std::min<size_t>(text.size(), 1) : end + 2);

    TStrArray pieces;
    Explode(pieces, "{", text);
    for (const std::string& piece : pieces)
        ReadRTFPiece(TrimCharSet(piece, " \\}"));
    return true;
}

void TDocumentInfo::ReadRTFPiece(const std::string& APiece)
{
    const size_t blank = APiece.find(' ');
    if (blank != std::string::npos) {
        const std::string name = Trim(APiece.substr(0, blank));
        const std::string value = Trim(APiece.substr(blank + 1));
        if (name == "title")
            MetaTitle = value;
        else if (name == "subject")
            MetaSubject = value;
        else if (name == "keywords")
            MetaKeywords = value;
        else if (name == "doccomm")
            MetaDescription = value;
        else if (name == "author")
            MetaAuthor = value;
        return;
    }
    const size_t slash = APiece.find('\\');
    if (slash != std::string::npos) {
        const std::string name = Trim(APiece.substr(0, slash));
        const std::string value = Trim(APiece.substr(slash + 1));
        if (name == "revtim")
            MetaModified = value;
        else if (name == "printim")
            MetaPrinted = value;
        else if (name == "creatim")
            MetaCreated = value;
        return;
    }
    std::string name;
    int32_t number = 0;
    if (APiece.size() < 2 || !SplitNameNumber(APiece, name, number))
        return;
    if (name == "version")
        Revision = number;
    else if (name == "nofwords")
        WordCount = number;
    else if (name == "nofpages")
        PageCount = number;
    else if (name == "nofcharsws")
        CharCountWithSpaces = number;
    else if (name == "nofchars")
        CharCountWithoutSpaces = number;
    else if (name == "edmins")
        EditingTime = static_cast<int32_t>(static_cast<uint32_t>(number) * 60u);
}

bool TDocumentInfo::ReadDOCX(const std::string& AFileName)
{
    bool result = false;
    const std::string core = ExtractProperties(AFileName, "docProps/core.xml");
    if (!core.empty()) {
        TDocDOM dom;
        dom.LoadFromString(core);
        MetaTitle = XMLValue(dom, "dc:title");
        MetaAuthor = XMLValue(dom, "dc:creator");
        MetaSubject = XMLValue(dom, "dc:subject");
        MetaDescription = XMLValue(dom, "dc:description");
        MetaCreated = XMLValue(dom, "dcterms:created");
        MetaModified = XMLValue(dom, "dcterms:modified");
        MetaPrinted = XMLValue(dom, "cp:lastPrinted");
        MetaKeywords = XMLValue(dom, "cp:keywords");
        Revision = dom.GetIntByTagName("cp:revision", 0);
        result = true;
    }
    const std::string app = ExtractProperties(AFileName, "docProps/app.xml");
    if (!app.empty()) {
        TDocDOM dom;
        dom.LoadFromString(app);
        MetaCreatedWith = MetaApplication = XMLValue(dom, "Application");
        PageCount = dom.GetIntByTagName("Pages", 0);
        ParagraphCount = dom.GetIntByTagName("Paragraphs", 0);
        WordCount = dom.GetIntByTagName("Words", 0);
        CharCountWithSpaces = dom.GetIntByTagName("CharactersWithSpaces", 0);
        CharCountWithoutSpaces = dom.GetIntByTagName("Characters", 0);
        EditingTime = static_cast<int32_t>(static_cast<uint32_t>(dom.GetIntByTagName("TotalTime", 0)) * 60u);
        result = true;
    }
    return result;
}

bool TDocumentInfo::ReadODT(const std::string& AFileName)
{
    const std::string meta = ExtractProperties(AFileName, "meta.xml");
    if (meta.empty())
        return false;
    TDocDOM dom;
    dom.LoadFromString(meta);
    MetaTitle = XMLValue(dom, "dc:title");
    MetaKeywords = XMLValue(dom, "meta:keyword");
    MetaCreated = XMLValue(dom, "meta:creation-date");
    MetaModified = XMLValue(dom, "dc:date");
    MetaPrinted = XMLValue(dom, "meta:print-date");
    MetaSubject = XMLValue(dom, "dc:subject");
    MetaDescription = XMLValue(dom, "dc:description");
    MetaAuthor = XMLValue(dom, "dc:creator");
    MetaCreatedWith = MetaApplication = XMLValue(dom, "meta:generator");
    Revision = dom.GetIntByTagName("meta:editing-cycles", 0);
    if (const TDOMNode* stats = dom.GetElementByTagName("meta:document-statistic")) {
        PageCount = stats->GetAttributeInt("meta:page-count", 0);
        ParagraphCount = stats->GetAttributeInt("meta:paragraph-count", 0);
        WordCount = stats->GetAttributeInt("meta:word-count", 0);
        CharCountWithSpaces = stats->GetAttributeInt("meta:character-count", 0);
        CharCountWithoutSpaces = stats->GetAttributeInt("meta:non-whitespace-character-count", 0);
    }
    return true;
}

bool TDocumentInfo::ReadDOC(const std::string&) { return true; }

bool TDocumentInfo::ReadHTML(const std::string& AFileName)
{
    TDocDOM dom;
    dom.LoadFromFile(AFileName);
    PageCount = 1;
    // HTML names elements and metadata names without regard to case.
    TDOMNodeArray found;
    dom.GetElementsByTagNameIgnoringCase("title", found);
    if (!found.empty())
        MetaTitle = DecodeHTMLReferences(Trim(found.front()->GetInnerHTML()));
    dom.GetElementsByTagNameIgnoringCase("meta", found);
    for (const TDOMNode* meta : found) {
        const std::string name = AsciiUpperCase(meta->GetAttribute("name"));
        const std::string content = DecodeHTMLReferences(meta->GetAttribute("content"));
        if (name.empty() || content.empty())
            continue;
        if (name == "LAST-MODIFIED")
            MetaModified = content;
        else if (name == "KEYWORDS")
            MetaKeywords = content;
        else if (name == "DESCRIPTION")
            MetaDescription = content;
        else if (name == "AUTHOR")
            MetaAuthor = content;
        else if (name == "APPLICATION-NAME")
            MetaApplication = content;
        else if (name == "DC.CREATOR" && MetaAuthor.empty())
            MetaAuthor = content;
    }
    return true;
}

bool TDocumentInfo::ReadPDF(const std::string& AFileName)
{
    Clear();
    FileName = AFileName;
    TDocumentInfoPDF pdf("", true);
    if (!pdf.ReadFromFile(AFileName)) {
        // No name there: no file to read, as for the other formats.
        if (pdf.FileName.empty())
            FileName.clear();
        return false;
    }
    PageCount = pdf.PageCount;
    MetaApplication = pdf.MetaApplication;
    MetaAuthor = pdf.MetaAuthor;
    MetaCreated = pdf.MetaCreated;
    MetaKeywords = pdf.MetaKeywords;
    MetaModified = pdf.MetaModified;
    MetaTitle = pdf.MetaTitle;
    MetaSubject = pdf.MetaSubject;
    MetaCreatedWith = pdf.MetaCreatedWith;
    PDFVersion = pdf.PDFVersion;
    return true;
}
