#include "QorDocumentInfoPDF.h"

#include "MetaTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// A PDF put together from object bodies: "%PDF-1.4", the objects (numbered from
// 1) at recorded offsets, a classic table and a trailer.
struct TPdfBuilder {
    std::string bytes = "%PDF-1.4\n";
    std::vector<size_t> offsets;

    int Add(const std::string& ABody)
    {
        offsets.push_back(bytes.size());
        const int number = int(offsets.size());
        bytes += std::to_string(number) + " 0 obj\n" + ABody + "\nendobj\n";
        return number;
    }
    static std::string Entry(size_t AOffset, const char* AKind = "n")
    {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 %s \n", AOffset, AKind);
        return line;
    }
    std::string Table() const
    {
        std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n" + Entry(0, "f");
        for (size_t offset : offsets)
            table += Entry(offset);
        return table;
    }
    // The file with a table and the trailer dictionary's entries ATrailer.
    std::string Finish(const std::string& ATrailer) const
    {
        const size_t xref = bytes.size();
        return bytes + Table() + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " " + ATrailer +
            " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    }
};

std::string Tail(size_t AOffset) { return "startxref\n" + std::to_string(AOffset) + "\n%%EOF\n"; }

std::string Deflate(const std::string& AData)
{
    uLongf size = compressBound(uLong(AData.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(AData.data()),
             uLong(AData.size()));
    out.resize(size);
    return out;
}

// Rows of a cross-reference stream, W [1 2 1]: plain, as writers without a
// predictor store them, or each tagged 2 as the PNG Up predictor writes them,
// with the predictor applied or not.
enum class TRows { Plain, Tagged, Up };
std::string XRefRows(const std::vector<std::array<int, 3>>& ARows, TRows AForm)
{
    std::string raw;
    std::array<uint8_t, 4> above{};
    for (const auto& row : ARows) {
        const std::array<uint8_t, 4> plain{uint8_t(row[0]), uint8_t(row[1] >> 8), uint8_t(row[1]), uint8_t(row[2])};
        if (AForm != TRows::Plain)
            raw += char(2);
        for (size_t i = 0; i < 4; ++i)
            raw += char(AForm == TRows::Up ? uint8_t(plain[i] - above[i]) : plain[i]);
        above = plain;
    }
    return raw;
}

struct TRead {
    bool ok = false;
    TDocumentInfoPDF pdf;
};

std::unique_ptr<TRead> ReadBytes(const std::string& ABytes)
{
    tktest::TempDir dir;
    const std::string path = dir.file("doc.pdf");
    tktest::WriteFileBytes(path, ABytes);
    auto r = std::make_unique<TRead>();
    r->ok = r->pdf.ReadFromFile(path);
    return r;
}

std::string Offsets(const TXRefTable& ATable)
{
    std::ostringstream out;
    ATable.ForEach([&](int32_t ANumber, const TXRefEntry& AEntry) {
        if (AEntry.StreamObject != 0)
            out << ANumber << ":" << AEntry.StreamObject << "." << AEntry.StreamIndex << AEntry.Kind << " ";
        else
            out << ANumber << ":" << AEntry.Offset << AEntry.Kind << " ";
    });
    return out.str();
}

TEST(DocumentInfoPDF, ClassicTables)
{
    TDocumentInfoPDF pdf;
    tktest::TempDir dir;
    const std::string path = dir.file("t.pdf");
    std::string body(200, ' ');
    const std::string table = "xref\n0 3\n0000000000 65535 f \n0000000015 00000 n \n0000000074 00000 n \n"
                              "5 1\n0000000100 00000 n \n0000009999 00000 n \n0000000120 00000 n \n"
                              "2000000000 1\n0000000130 00000 n \nbad line here 1 2\n"
                              "trailer\n<< /Info 12 0 R /Root 1 0 R >>\n";
    tktest::WriteFileBytes(path, body + table + Tail(body.size()));
    TMetaFileStream stream(path);
    pdf.ReadXRef(stream, int64_t(body.size()));
    // The entry past the end is not taken, yet the numbering goes on; object
    // two billion costs one entry.
    EXPECT_EQ(Offsets(pdf.XRef), "0:0f 1:15n 2:74n 5:100n 7:120n 2000000000:130n ");
    EXPECT_EQ(pdf.InfoObject, 12);
    EXPECT_EQ(pdf.RootObject, 1);

    // A table mixing CR LF with lone LF and CR line ends loses no entry.
    const std::string mixed = "xref\r\n0 4\r\n0000000000 65535 f\r\n0000000015 00000 n\n0000000074 00000 n\r"
                              "0000000090 00000 n\r\ntrailer\r\n<< >>\r\n";
    tktest::WriteFileBytes(path, body + mixed + Tail(body.size()));
    TMetaFileStream mixedStream(path);
    TDocumentInfoPDF second;
    second.ReadXRef(mixedStream, int64_t(body.size()));
    EXPECT_EQ(Offsets(second.XRef), "0:0f 1:15n 2:74n 3:90n ");
}

// Numbers taken in any order: close ones in the array, far ones aside until
// the array reaches them; each keeps its first entry, all are visited in order.
TEST(DocumentInfoPDF, TableOfCloseAndFarNumbers)
{
    TDocumentInfoPDF pdf;
    const int64_t size = int64_t(1) << 40;
    std::vector<int32_t> numbers = {5000, 2000000000, 7, 0};
    for (int32_t n = 1; n < 2000; ++n)
        numbers.push_back(n);
    numbers.insert(numbers.end(), {4999, 5001, 1999999999, 5000});
    std::vector<int32_t> taken;
    for (int32_t n : numbers)
        if (pdf.AddXRefEntry(n, 0, size, int64_t(n) + 10, "n"))
            taken.push_back(n);
    EXPECT_TRUE(pdf.AddCompressedXRefEntry(6000, 5000, 3));
    EXPECT_FALSE(pdf.AddCompressedXRefEntry(6000, 5000, 4));
    EXPECT_FALSE(pdf.AddXRefEntry(6000, 0, size, 1, "n"));
    taken.push_back(6000);
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    EXPECT_EQ(taken.size(), size_t(2000 + 6));
    EXPECT_EQ(pdf.XRef.size(), taken.size());

    std::vector<int32_t> visited;
    pdf.XRef.ForEach([&](int32_t ANumber, const TXRefEntry& AEntry) {
        visited.push_back(ANumber);
        if (AEntry.StreamObject == 0) {
            EXPECT_EQ(AEntry.Offset, int64_t(ANumber) + 10) << ANumber;
        }
    });
    EXPECT_EQ(visited, taken);
    for (int32_t n : {0, 7, 1999, 4999, 5000, 5001, 1999999999, 2000000000})
        EXPECT_EQ(pdf.XRef.at(n).Offset, int64_t(n) + 10) << n;
    EXPECT_EQ(pdf.XRef.at(6000).StreamIndex, 3);
    for (int32_t n : {-1, 2000, 4998, 5002, 2147483647})
        EXPECT_EQ(pdf.XRef.count(n), 0u) << n;
    EXPECT_THROW(pdf.XRef.at(2000), std::out_of_range);
    pdf.Clear();
    EXPECT_TRUE(pdf.XRef.empty());
    EXPECT_EQ(pdf.XRef.Find(5000), nullptr);
}

TEST(DocumentInfoPDF, IncrementalUpdatesAndPrevChains)
{
    TPdfBuilder b;
    b.Add("<< /Type /Catalog >>");
    b.Add("<< /Title (Old) >>");
    std::string file = b.Finish("/Root 1 0 R /Info 2 0 R");
    const size_t firstXref = file.find("xref");
    const size_t updated = file.size();
    file += "2 0 obj\n<< /Title (New) >>\nendobj\n";
    const size_t secondXref = file.size();
    file += "xref\n2 1\n" + TPdfBuilder::Entry(updated) + "trailer\n<< /Info 2 0 R /Prev " +
        std::to_string(firstXref) + " >>\n" + Tail(secondXref);
    auto r = ReadBytes(file);
    EXPECT_EQ(r->pdf.XRef.at(2).Offset, int64_t(updated));
    EXPECT_EQ(r->pdf.MetaTitle, "New");

    // Info 9 in the newest trailer wins over Info 4 of the older one.
    const std::string older = "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Info 4 0 R >>\n";
    const std::string newer =
        "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Info 9 0 R /Prev 1 >>\n";
    std::string chain = " " + older + newer;
    tktest::TempDir dir;
    const std::string path = dir.file("c.pdf");
    tktest::WriteFileBytes(path, chain + Tail(1 + older.size()));
    TDocumentInfoPDF pdf;
    TMetaFileStream stream(path);
    pdf.ReadXRef(stream, int64_t(1 + older.size()));
    EXPECT_EQ(pdf.InfoObject, 9);

    // A Prev naming its own section, or two sections naming each other, stop.
    for (const std::string& loop : {"xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Prev 1 >>\n"s,
                                    "xref\ntrailer\n<< /Prev 60 /Info 3 0 R >>\n"s}) {
        std::string bytes = " " + loop;
        bytes.resize(60, ' ');
        bytes += "xref\ntrailer\n<< /Prev 1 >>\n" + Tail(60);
        tktest::WriteFileBytes(path, bytes);
        TDocumentInfoPDF looped;
        TMetaFileStream s(path);
        looped.ReadXRef(s, 60);
        looped.ReadXRef(s, 1);
    }
}

TEST(DocumentInfoPDF, CrossReferenceStreams)
{
    // Rows: type 1 at 9, free, in object stream 5 at place 1, type 1 at 300.
    const std::vector<std::array<int, 3>> rows = {{1, 9, 0}, {0, 0, 0}, {2, 5, 1}, {1, 300, 0}};
    const auto build = [&](const std::string& ADict, const std::string& AData) {
        // Rows are deflated when the dictionary names FlateDecode.
        std::string file = "%PDF-1.5\n";
        file.resize(400, ' ');
        const size_t at = file.size();
        file += "7 0 obj\n<< /Type /XRef " + ADict + " /Length " + std::to_string(AData.size()) +
            " >>\nstream\r\n" + AData + "\nendstream\nendobj\n" + Tail(at);
        return std::pair{file, at};
    };
    struct Case {
        const char* name;
        std::string dict;
        TRows form;
        std::string expected;
        std::string filter = "/Filter /FlateDecode";
    };
    const std::string all = "0:9x 2:5.1c 3:300x 7:400n ";
    const Case cases[] = {
        // A stream without a filter holds its rows as they stand.
        {"no filter", "/W [1 2 1]", TRows::Plain, all, ""},
        {"no filter, predictor 12", "/W [1 2 1] /DecodeParms << /Columns 4 /Predictor 12 >>", TRows::Up, all, ""},
        {"empty filter array", "/W [1 2 1]", TRows::Plain, all, "/Filter []"},
        {"filter array", "/W [1 2 1]", TRows::Plain, all, "/Filter [/FlateDecode]"},
        {"filter without blank", "/W [1 2 1]", TRows::Plain, all, "/Filter/FlateDecode"},
        // Filters this reader does not decode leave the rows unread.
        {"other filter", "/W [1 2 1]", TRows::Plain, "7:400n ", "/Filter /ASCIIHexDecode"},
        {"filter chain", "/W [1 2 1]", TRows::Plain, "7:400n ", "/Filter [/ASCII85Decode /FlateDecode]"},
        {"predictor 12", "/W [1 2 1] /DecodeParms << /Columns 4 /Predictor 12 >>", TRows::Up, all},
        {"predictor 10", "/W [1 2 1] /Predictor 10", TRows::Tagged, all},
        // No predictor: plain rows, as current TeX engines write them.
        {"no parameters", "/W [1 2 1]", TRows::Plain, all},
        {"predictor 1", "/W [1 2 1] /DecodeParms << /Predictor 1 >>", TRows::Plain, all},
        {"plain rows that do not divide", "/W [1 2 2]", TRows::Plain, "7:400n "},
        {"predictor 2", "/W [1 2 1] /Predictor 2", TRows::Up, "7:400n "},
        {"two widths", "/W [1 3] /Predictor 12", TRows::Up, "7:400n "},
        {"negative width", "/W [1 -2 4] /Predictor 12", TRows::Up, "7:400n "},
        {"all widths 0", "/W [0 0 0]", TRows::Plain, "7:400n "},
        {"index pair", "/W [1 2 1] /Predictor 12 /Index [10 4]", TRows::Up, "7:400n 10:9x 12:5.1c 13:300x "},
        {"plain index pairs", "/W [1 2 1] /Index [20 1 30 3]", TRows::Plain, "7:400n 20:9x 31:5.1c 32:300x "},
        {"index pairs", "/W [1 2 1] /Predictor 12 /Index [20 1 30 3]", TRows::Up, "7:400n 20:9x 31:5.1c 32:300x "},
        {"index far", "/W [1 2 1] /Predictor 12 /Index [2000000000 4]", TRows::Up,
         "7:400n 2000000000:9x 2000000002:5.1c 2000000003:300x "},
        {"index huge count", "/W [1 2 1] /Predictor 12 /Index [0 1 0 2000000000]", TRows::Up,
         "0:9x 1:5.1c 2:300x 7:400n "},
        {"index odd", "/W [1 2 1] /Predictor 12 /Index [5 1 9]", TRows::Up, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string raw = XRefRows(rows, c.form);
        auto [file, at] =
            build(c.filter + " " + c.dict, c.filter.find("Flate") != std::string::npos ? Deflate(raw) : raw);
        auto r = ReadBytes(file);
        EXPECT_TRUE(r->ok);
        EXPECT_EQ(Offsets(r->pdf.XRef), c.expected);
    }

    // A "Length" given as a reference reads that many bytes, which do not
    // inflate; the section's Prev is still followed.
    std::string file = "%PDF-1.5\n";
    const size_t table = file.size();
    file += "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< >>\n";
    const size_t at = file.size();
    file += "3 0 obj\n<< /W [1 2 1] /Predictor 12 /Filter /FlateDecode /Length 12 0 R /Prev " + std::to_string(table) +
        " >>\nstream\n" + std::string(40, 'z') + "\nendstream\nendobj\n" + Tail(at);
    auto r = ReadBytes(file);
    EXPECT_EQ(Offsets(r->pdf.XRef), "0:0f 1:9n 3:" + std::to_string(at) + "n ");

    // A "Length" past the end of the file is the stream's read error.
    for (const char* filter : {"", "/Filter /FlateDecode"}) {
        file = "%PDF-1.5\n1 0 obj\n<< /W [1 2 1] " + std::string(filter) + " /Length 9999 >>\nstream\nabc\n" + Tail(9);
        EXPECT_THROW(ReadBytes(file), EMetadataError) << filter;
    }
}

TEST(DocumentInfoPDF, InfoStringsAndDates)
{
    struct Case {
        const char* name;
        std::string info;
        const char* title;
        const char* author;
        const char* created;
    };
    const Case cases[] = {
        {"example", "<< /Title (Report \\(final\\)) /Author <FEFF004A006F> /CreationDate (D:20210413100500Z) >>",
         "Report (final)", "Jo", "2021-04-13 10:05:00"},
        {"octal", "<< /Title (Caf\\351) /CreationDate (D:2021) >>", "Caf\xC3\xA9", "", "2021"},
        {"latin-1", "<< /Title (Caf\xE9) /Author <4A6F> >>", "Caf\xC3\xA9", "Jo", "0000-00-00 00:00:00"},
        {"angle in literal", "<< /Title (a > b) >>", "a > b", "", "0000-00-00 00:00:00"},
        {"odd hex", "<< /Title <414> /CreationDate (D:20210413100500+02'00') >>", "A@", "", "2021-04-13 10:05:00"},
        {"zone dropped", "<< /CreationDate (20211231235959-08'00') /Title (x) >>", "x", "", "2021-12-31 23:59:59"},
        {"bad date", "<< /CreationDate (D:2021AB) >>", "", "", ""},
        // A name value before a string entry is a value of its own.
        {"name value", "<< /Trapped /False/Title (A) >>", "A", "", "0000-00-00 00:00:00"},
        {"cut string", "<< /Author (Jo) /Title (never closed >>", "", "Jo", "0000-00-00 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPdfBuilder b;
        b.Add("<< /Type /Catalog /Pages 3 0 R >>");
        b.Add(c.info);
        b.Add("<< /Type /Pages /Count 1 >>");
        b.Add("<< /Type /Page >>");
        auto r = ReadBytes(b.Finish("/Root 1 0 R /Info 2 0 R"));
        EXPECT_TRUE(r->ok);
        EXPECT_EQ(r->pdf.MetaTitle, c.title);
        EXPECT_EQ(r->pdf.MetaAuthor, c.author);
        EXPECT_EQ(r->pdf.MetaCreated, c.created);
        EXPECT_EQ(r->pdf.PageCount, 1);
        EXPECT_EQ(r->pdf.PDFVersion, "1.4");
    }

    TDocumentInfoPDF pdf;
    // A partial date shows what it holds, never a month or day 00.
    const std::pair<const char*, const char*> dates[] = {
        {"", "0000-00-00 00:00:00"},
        {"D:1999", "1999"},
        {"1999", "1999"},
        {"D:19990", "1999"},
        {"D:199904", "1999-04"},
        {"D:1999041", "1999-04"},
        {"D:19990413", "1999-04-13"},
        {"D:1999041310", "1999-04-13 10:00:00"},
        {"D:199904131005", "1999-04-13 10:05:00"},
        {"D:19990413100559", "1999-04-13 10:05:59"},
        {"D:19990413100559+02'00'", "1999-04-13 10:05:59"},
        {"D:199", ""},
        {"D:", "0000-00-00 00:00:00"},
        {"D:Z", ""},
        {"D:2021AB", ""},
        {"D:2021-04-13", ""},
        {"D:2021-04'00'", "2021"},
    };
    for (const auto& [raw, text] : dates)
        EXPECT_EQ(TDocumentInfoPDF::DateToText(raw), text) << raw;
    TKeyValueArrayObj dict;
    EXPECT_EQ(pdf.ReadObjectText(*std::make_unique<TMetaMemoryStream>("x"), 3), "");
}

TEST(DocumentInfoPDF, XMPFallback)
{
    const std::string packet =
        "<x:xmpmeta><rdf:RDF><rdf:Description>"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Annual report</rdf:li></rdf:Alt>"
        "</dc:title><dc:creator><rdf:Seq><rdf:li>Jo</rdf:li><rdf:li>Al</rdf:li></rdf:Seq>"
        "</dc:creator><xmp:CreateDate>2021-04-13T10:05:00+02:00</xmp:CreateDate>"
        "<xmp:CreatorTool>Writer &amp; Co&#x2122;</xmp:CreatorTool><pdf:Producer>P</pdf:Producer>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>";
    TPdfBuilder b;
    b.Add("<< /Type /Catalog /Metadata 3 0 R >>");
    b.Add("<< /Producer (Maker) >>");
    b.Add("<< /Type /Metadata /Length " + std::to_string(packet.size()) + " >>\nstream\n" + packet + "\nendstream");
    auto r = ReadBytes(b.Finish("/Root 1 0 R /Info 2 0 R"));
    EXPECT_EQ(r->pdf.MetadataObject, 3);
    EXPECT_EQ(r->pdf.MetaTitle, "Annual report");
    EXPECT_EQ(r->pdf.MetaAuthor, "Jo, Al");
    EXPECT_EQ(r->pdf.MetaCreated, "2021-04-13 10:05:00");
    EXPECT_EQ(r->pdf.MetaModified, "");
    // XMP is XML: its character references are decoded.
    EXPECT_EQ(r->pdf.MetaApplication, "Writer & Co\u2122");
    EXPECT_EQ(r->pdf.MetaCreatedWith, "Maker");
    EXPECT_GT(r->pdf.MetaCreatedAsDateTime(), 44000.0);

    // An Info number without an entry gives no text.
    TPdfBuilder none;
    none.Add("<< /Type /Catalog >>");
    r = ReadBytes(none.Finish("/Root 1 0 R /Info 7 0 R"));
    EXPECT_EQ(r->pdf.MetaTitle, "");
    EXPECT_EQ(r->pdf.MetaCreated, "");
}

TEST(DocumentInfoPDF, PageScanAndFileEnds)
{
    TPdfBuilder b;
    b.Add("<< /Type /Pages /Kids [2 0 R 3 0 R 4 0 R] >>");
    b.Add("<< /Type /Page /PageLayout /OneColumn >>");
    b.Add("<< /Type/Page >>");
    b.Add("<< /Type\r\n /Page\n>>");
    b.Add("<< /Type /PageMode /Page1 /Type /Pagex >>");
    std::string file = b.Finish("/Root 1 0 R /Info 2 0 R");
    auto r = ReadBytes(file);
    EXPECT_EQ(r->pdf.PageCount, 3);
    EXPECT_EQ(r->pdf.RootObject, 1);

    // A mark at the very end has no byte after it; one cut by the scan's chunk
    // border still counts once.
    r = ReadBytes(std::string(65536 - 8, ' ') + "/Type /Page /Type /Page");
    EXPECT_EQ(r->pdf.PageCount, 1);
    for (size_t shift = 0; shift < 14; ++shift) {
        r = ReadBytes(std::string(65536 - shift, ' ') + "/Type /Page\n" + std::string(40, ' '));
        EXPECT_EQ(r->pdf.PageCount, 1) << shift;
    }

    // Blanks after "%%EOF" push "startxref" out of the last 34 bytes.
    r = ReadBytes(file + std::string(40, ' '));
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->pdf.PageCount, 3);
    EXPECT_EQ(r->pdf.PDFVersion, "1.4");
    EXPECT_TRUE(r->pdf.XRef.empty());

    // CR LF line ends around the offset.
    std::string crlf = file.substr(0, file.rfind("startxref")) + "startxref\r\n" +
        std::to_string(file.find("xref\n0")) + "\r\n%%EOF\r\n";
    r = ReadBytes(crlf);
    EXPECT_EQ(r->pdf.RootObject, 1);

    tktest::TempDir dir;
    const std::string path = dir.file("p.pdf");
    tktest::WriteFileBytes(path, file);
    TDocumentInfoPDF quick(path, false);
    EXPECT_EQ(quick.PageCount, 3);
    EXPECT_EQ(quick.FileName, path);
    EXPECT_EQ(quick.PDFVersion, "");
    EXPECT_EQ(quick.RootObject, 0);

    TDocumentInfoPDF missing;
    missing.Tag = 5;
    EXPECT_FALSE(missing.ReadFromFile(dir.file("none.pdf")));
    EXPECT_FALSE(missing.ReadFromFile(dir.path()));
    EXPECT_EQ(missing.FileName, "");
    EXPECT_EQ(missing.Tag, 5);
    r = ReadBytes("short");
    EXPECT_TRUE(r->ok);
    r = ReadBytes(std::string(40, 'x') + "startxref\n-5\n%%EOF");
    EXPECT_TRUE(r->ok);
}

// Hostile files must finish in bounded memory and time.
TEST(DocumentInfoPDF, HostileSections)
{
    // 1 MiB of deflated zeros that would inflate to 1 GiB.
    std::string bomb;
    {
        z_stream z{};
        deflateInit(&z, 1);
        std::string zeros(1 << 20, '\0');
        char out[1 << 16];
        for (int i = 0; i < 1024; ++i) {
            z.next_in = reinterpret_cast<Bytef*>(zeros.data());
            z.avail_in = uInt(zeros.size());
            do {
                z.next_out = reinterpret_cast<Bytef*>(out);
                z.avail_out = sizeof out;
                deflate(&z, i == 1023 ? Z_FINISH : Z_NO_FLUSH);
                bomb.append(out, sizeof out - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    std::string file = "%PDF-1.5\n";
    const size_t at = file.size();
    file += "1 0 obj\n<< /W [1 2 1] /Predictor 12 /Filter /FlateDecode /Length " + std::to_string(bomb.size()) +
        " >>\nstream\n" + bomb + "\nendstream\nendobj\n" + Tail(at);
    {
        metatest::TAllocationProbe probe;
        auto r = ReadBytes(file);
        EXPECT_EQ(Offsets(r->pdf.XRef), "1:9n ");
        EXPECT_LT(probe.Largest(), size_t(200) << 20);
    }

    // "startxref" 0 in a 100 MB file: the section text stops at its bound.
    tktest::TempDir dir;
    const std::string path = dir.file("big.pdf");
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string head = "%PDF-1.4\n1 0 obj << /Length 5 >>\nstream\n";
        ASSERT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
        ASSERT_EQ(ftruncate(fd, 100'000'000), 0);
        const std::string tail = Tail(0);
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), 100'000'000 - off_t(tail.size())), ssize_t(tail.size()));
        close(fd);
    }
    metatest::TAllocationProbe probe;
    TDocumentInfoPDF pdf;
    EXPECT_TRUE(pdf.ReadFromFile(path));
    EXPECT_LE(probe.Largest(), size_t(kPDFMaxObjectText) * 2 + (1 << 20));
}

// An object stream made by hand: Info, a page and an object whose offset lies
// past the stream's end, under a header that claims a billion objects.
TEST(DocumentInfoPDF, ObjectStreamsReadWhatIsThere)
{
    const std::string info = "<< /Title (Hand made) /Author <FEFF004A006F> >>";
    const std::string page = "<< /Type /Page >>";
    const std::string header = "2 0 3 " + std::to_string(info.size() + 1) + " 4 99999 ";
    const std::string objects = header + info + " " + page;
    std::string file = "%PDF-1.5\n";
    const size_t streamAt = file.size();
    const std::string packed = Deflate(objects);
    file += "1 0 obj\n<< /Type /ObjStm /N 1000000000 /First " + std::to_string(header.size()) + " /Length " +
        std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream\nendobj\n";
    const size_t at = file.size();
    // Rows: free, object 1 at its offset, then 2 to 5 in stream 1 at places 0 to 3.
    const std::string rows = XRefRows({{0, 0, 0}, {1, int(streamAt), 0}, {2, 1, 0}, {2, 1, 1}, {2, 1, 2}, {2, 1, 3}}, TRows::Up);
    const std::string data = Deflate(rows);
    file += "6 0 obj\n<< /Type /XRef /W [1 2 1] /Info 2 0 R /Root 5 0 R /Filter /FlateDecode "
            "/DecodeParms << /Columns 4 /Predictor 12 >> /Length " +
        std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n" + Tail(at);
    metatest::TAllocationProbe probe;
    auto r = ReadBytes(file);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->pdf.MetaTitle, "Hand made");
    EXPECT_EQ(r->pdf.MetaAuthor, "Jo");
    EXPECT_EQ(r->pdf.PageCount, 1);
    TMetaMemoryStream memory(file);
    EXPECT_EQ(r->pdf.ReadObjectText(memory, 3), page);
    EXPECT_EQ(r->pdf.ReadObjectText(memory, 4), "");
    EXPECT_EQ(r->pdf.ReadObjectText(memory, 5), "");
    EXPECT_LT(probe.Largest(), size_t(1) << 20);
    tktest::TempDir dir;
    const std::string path = dir.file("quick.pdf");
    tktest::WriteFileBytes(path, file);
    TDocumentInfoPDF quick(path, false);
    EXPECT_EQ(quick.PageCount, 1);
    EXPECT_EQ(quick.MetaTitle, "");

    // An object stream whose Length runs past the end of the file, or is given
    // by reference, reads up to "endstream" instead.
    for (const char* length : {"/Length 999999 ", "/Length 9 0 R "}) {
        SCOPED_TRACE(length);
        std::string changed = file;
        changed.replace(changed.find("/Length "), changed.find("/Filter") - changed.find("/Length "), length);
        const size_t keyword = changed.find("stream\n");
        changed.replace(keyword, 7, "stream\r\n");
        const int64_t shift = int64_t(changed.size()) - int64_t(file.size());
        // The cross-reference stream and its offset move with the change.
        const size_t tail = changed.rfind("startxref\n");
        changed = changed.substr(0, tail) + Tail(size_t(int64_t(at) + shift));
        auto moved = ReadBytes(changed);
        EXPECT_EQ(moved->pdf.MetaTitle, "Hand made");
        EXPECT_EQ(moved->pdf.PageCount, 1);
    }
}

const std::string& GsFixture()
{
    static const std::string path = metatest::ToolFixture(
        "docinfo-gs3.pdf", {"gs", "-q", "-sDEVICE=pdfwrite", "-o", "{out}", "-c",
                            "[/Title (Annual report) /Author (Jo) /CreationDate (D:20210413100500+02'00') "
                            "/DOCINFO pdfmark showpage showpage showpage"});
    return path;
}

// A fixture made by a tool from the Ghostscript file: "{src}" stands for it.
std::string FromGsFixture(const std::string& AKey, std::vector<std::string> AArgs)
{
    const std::string source = GsFixture();
    return metatest::CachedFixture(AKey, [&](const std::string& APath) {
        for (std::string& arg : AArgs)
            arg = arg == "{src}" ? source : arg == "{out}" ? APath : arg;
        metatest::RunToolOK(AArgs);
    });
}

std::vector<std::string> PdfFixtures()
{
    return {GsFixture(),
            FromGsFixture("docinfo-objstm.pdf", {"qpdf", "--object-streams=generate", "{src}", "{out}"}),
            FromGsFixture("docinfo-update.pdf", {"exiftool", "-q", "-o", "{out}", "-Title=New", "-Author=X", "{src}"}),
            FromGsFixture("docinfo-qdf.pdf", {"qpdf", "--qdf", "{src}", "{out}"})};
}

// The value pdfinfo prints for AName: from column 17 (the label padded to 16
// and a blank) to the line break before the next label, so a value holding
// line breaks or blanks at either end comes whole. "" when not printed.
std::string Field(const std::string& AText, const std::string& AName)
{
    static const char* const kLabels[] = {
        "Title",        "Subject",   "Keywords",        "Author",          "Creator",   "Producer",
        "CreationDate", "ModDate",   "Custom Metadata", "Metadata Stream", "Tagged",    "UserProperties",
        "Suspects",     "Form",      "JavaScript",      "Pages",           "Encrypted", "Page size",
        "Page rot",     "File size", "Optimized",       "PDF version"};
    const std::string label = AName + ":";
    const size_t at = AText.rfind(label, 0) == 0 ? 0 : AText.find("\n" + label);
    if (at == std::string::npos)
        return "";
    const size_t start = (at == 0 ? 0 : at + 1) + 17;
    size_t end = AText.size() - (AText.ends_with('\n') ? 1 : 0);
    for (const char* next : kLabels)
        end = std::min(end, AText.find("\n" + std::string(next) + ":", start));
    return start < end ? AText.substr(start, end - start) : "";
}

std::string ReferenceDate(const std::string& ARaw)
{
    return ARaw.empty() ? "" : TDocumentInfoPDF::DateToText(ARaw);
}

// The value we keep for a label pdfinfo prints, dates as we write them.
std::string InfoValue(const TDocumentInfoPDF& APdf, const std::string& ALabel)
{
    const std::pair<const char*, const std::string TDocumentInfoPDF::*> kFields[] = {
        {"Title", &TDocumentInfoPDF::MetaTitle},          {"Subject", &TDocumentInfoPDF::MetaSubject},
        {"Keywords", &TDocumentInfoPDF::MetaKeywords},    {"Author", &TDocumentInfoPDF::MetaAuthor},
        {"Creator", &TDocumentInfoPDF::MetaApplication},  {"Producer", &TDocumentInfoPDF::MetaCreatedWith},
        {"CreationDate", &TDocumentInfoPDF::MetaCreated}, {"ModDate", &TDocumentInfoPDF::MetaModified},
    };
    for (const auto& [label, field] : kFields)
        if (ALabel == label)
            return APdf.*field;
    ADD_FAILURE() << "no field for " << ALabel;
    return "";
}

// Every Info value as pdfinfo prints it (-rawdates): texts alike, dates as we
// write the raw date pdfinfo shows; a date the file lacks is all zeros.
void ExpectInfoAsPdfinfo(const TDocumentInfoPDF& APdf, const std::string& AInfo)
{
    for (const char* label : {"Title", "Subject", "Keywords", "Author", "Creator", "Producer"})
        EXPECT_EQ(InfoValue(APdf, label), Field(AInfo, label)) << label;
    for (const char* label : {"CreationDate", "ModDate"}) {
        const std::string raw = Field(AInfo, label);
        EXPECT_EQ(InfoValue(APdf, label), raw.empty() ? "0000-00-00 00:00:00" : ReferenceDate(raw)) << label;
    }
}

TEST(DocumentInfoPDF, PartialDatesWithAZoneAsPdfinfoReadsThem)
{
    // pdfinfo fills the fields a date leaves out (month and day 01, the clock
    // 00), so ours must be the start of its reading, as long as the date's
    // fields go; the zone is dropped, not applied, by both.
    const std::pair<const char*, const char*> dates[] = {
        {"D:20210413Z", "2021-04-13"},
        {"D:2021041312Z", "2021-04-13 12:00:00"},
        {"D:202104131230+02'00'", "2021-04-13 12:30:00"},
        {"D:202104131230-08'00'", "2021-04-13 12:30:00"},
        {"D:2021 ", "2021"},
        {"D:1999Z", "1999"},
        {"D:199904Z", "1999-04"},
        {"20210413Z", "2021-04-13"},
        {"2021041312Z", "2021-04-13 12:00:00"},
        {"D:20210413123059Z", "2021-04-13 12:30:59"},
        // A month or day of 00 is none given.
        {"D:19990000", "1999"},
        {"D:19990400", "1999-04"},
    };
    tktest::TempDir dir;
    for (const auto& [raw, text] : dates) {
        SCOPED_TRACE(raw);
        TPdfBuilder b;
        b.Add("<< /Type /Catalog /Pages 2 0 R >>");
        b.Add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
        b.Add(std::string("<< /Title (t) /CreationDate (") + raw + ") >>");
        const std::string path = dir.file("date.pdf");
        tktest::WriteFileBytes(path, b.Finish("/Root 1 0 R /Info 4 0 R"));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(path));
        EXPECT_EQ(pdf.MetaCreated, text);
        // "2021-04-13T12:30:00Z" as "2021-04-13 12:30:00".
        std::string reading = Field(metatest::RunToolOK({"pdfinfo", "-isodates", path}), "CreationDate");
        ASSERT_GE(reading.size(), 19u) << reading;
        reading[10] = ' ';
        EXPECT_EQ(pdf.MetaCreated, reading.substr(0, pdf.MetaCreated.size()));
    }
}

TEST(DocumentInfoPDF, FilesMadeByTools)
{
    const std::vector<std::string> files = PdfFixtures();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(file));
        const std::string info = metatest::RunToolOK({"pdfinfo", "-rawdates", file});
        EXPECT_EQ(pdf.PDFVersion, Field(info, "PDF version"));
        // Catalog, Info and pages in object streams read as they do elsewhere.
        EXPECT_EQ(std::to_string(pdf.PageCount), Field(info, "Pages"));
        EXPECT_EQ(pdf.MetaTitle, Field(info, "Title"));
        EXPECT_EQ(pdf.MetaAuthor, Field(info, "Author"));
        EXPECT_EQ(pdf.MetaCreatedWith, Field(info, "Producer"));
        EXPECT_EQ(pdf.MetaCreated, ReferenceDate(Field(info, "CreationDate")));
        EXPECT_EQ(pdf.MetaModified, ReferenceDate(Field(info, "ModDate")));
        EXPECT_EQ(pdf.MetaCreated, "2021-04-13 10:05:00");
        // No "Creator" in the Info dictionary: the XMP packet's tool.
        const std::string xmp = metatest::RunToolOK({"exiftool", "-j", "-XMP:all", file});
        EXPECT_EQ(pdf.MetaApplication, metatest::JsonField(xmp, "CreatorTool"));
        // Every object sits where qpdf finds it: at its offset, or in its
        // object stream at its place.
        const std::string xref = metatest::RunToolOK({"qpdf", "--show-xref", file});
        std::istringstream lines(xref);
        std::string line;
        int checked = 0, compressed = 0;
        while (std::getline(lines, line)) {
            const int32_t number = std::stoi(line.substr(0, line.find('/')));
            if (const size_t at = line.find("uncompressed; offset = "); at != std::string::npos) {
                ASSERT_TRUE(pdf.XRef.count(number)) << line;
                EXPECT_EQ(pdf.XRef.at(number).Offset, std::stoll(line.substr(at + 23))) << line;
                ++checked;
            } else if (const size_t in = line.find("compressed; stream = "); in != std::string::npos) {
                ASSERT_TRUE(pdf.XRef.count(number)) << line;
                EXPECT_EQ(pdf.XRef.at(number).StreamObject, std::stoi(line.substr(in + 21))) << line;
                EXPECT_EQ(pdf.XRef.at(number).StreamIndex, std::stoi(line.substr(line.find("index = ") + 8))) << line;
                ++compressed;
            }
        }
        EXPECT_GT(checked, 0);
        if (file.find("objstm") != std::string::npos) {
            EXPECT_GT(compressed, 0);
        }
    }
}

// A PDF as current TeX engines write one: the objects, then a cross-reference
// stream of plain rows (/W [1 3 1], no decode parameters). With AObjectStream
// the page tree and the Info dictionary sit in an object stream; with AUpdate
// an incremental update adds a newer Info through a second such stream, which
// AUnfilteredUpdate writes without a filter, its rows as they stand.
std::string PlainRowsPdf(int APages, bool AObjectStream, bool AUpdate, bool AUnfilteredUpdate = false)
{
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int p = 0; p < APages; ++p)
        kids += std::to_string(3 + p) + " 0 R ";
    bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + " >>");
    for (int p = 0; p < APages; ++p)
        bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    bodies.push_back("<< /Title (Plain rows) /Author (Jo Vendaro) /Producer (hand) /CreationDate (D:20240105093000Z) >>");
    const int info = int(bodies.size());

    struct TRow {
        int type, second, third;
    };
    std::vector<TRow> rows = {{0, 0, 255}};
    std::string file = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    const auto object = [&](int ANumber, const std::string& ABody) {
        rows.push_back({1, int(file.size()), 0});
        file += std::to_string(ANumber) + " 0 obj\n" + ABody + "\nendobj\n";
    };
    const auto stream = [](const std::string& ADict, const std::string& AData, bool AFlate = true) {
        return "<< " + ADict + " /Length " + std::to_string(AData.size()) + (AFlate ? " /Filter /FlateDecode" : "") +
            " >>\nstream\n" + AData + "\nendstream";
    };
    object(1, bodies[0]);
    int size = info + 1;
    if (AObjectStream) {
        // Objects 2 to Info in stream info + 1, at places 0, 1, ...
        std::string header, objects;
        for (int n = 2; n <= info; ++n) {
            header += std::to_string(n) + " " + std::to_string(objects.size()) + " ";
            objects += bodies[size_t(n - 1)] + "\n";
            rows.push_back({2, info + 1, n - 2});
        }
        const std::string data = Deflate(header + objects);
        rows.push_back({1, int(file.size()), 0});
        file += std::to_string(info + 1) + " 0 obj\n" +
            stream("/Type /ObjStm /N " + std::to_string(info - 1) + " /First " + std::to_string(header.size()),
                   data) +
            "\nendobj\n";
        size = info + 2;
    } else {
        for (int n = 2; n <= info; ++n)
            object(n, bodies[size_t(n - 1)]);
    }
    const auto plainRows = [](const std::vector<TRow>& ARows) {
        std::string raw;
        for (const TRow& row : ARows) {
            const uint32_t second = uint32_t(row.second);
            raw += {char(row.type), char(second >> 16), char(second >> 8), char(second), char(row.third)};
        }
        return raw;
    };
    const size_t xref = file.size();
    rows.push_back({1, int(xref), 0});
    const int xrefNumber = size;
    file += std::to_string(xrefNumber) + " 0 obj\n" +
        stream("/Type /XRef /Size " + std::to_string(size + 1) + " /W [1 3 1] /Root 1 0 R /Info " +
                   std::to_string(info) + " 0 R",
               Deflate(plainRows(rows))) +
        "\nendobj\n" + Tail(xref);
    if (!AUpdate)
        return file;
    // The update: a newer Info as object size + 1, and its own section.
    std::vector<TRow> update;
    const int newer = size + 1;
    update.push_back({1, int(file.size()), 0});
    file += std::to_string(newer) + " 0 obj\n<< /Title (Updated) /Author (Sam) /CreationDate (D:20250301120000+01'00') >>\nendobj\n";
    const size_t second = file.size();
    update.push_back({1, int(second), 0});
    file += std::to_string(newer + 1) + " 0 obj\n" +
        stream("/Type /XRef /Size " + std::to_string(newer + 2) + " /Index [" + std::to_string(newer) +
                   " 2] /W [1 3 1] /Root 1 0 R /Info " + std::to_string(newer) + " 0 R /Prev " + std::to_string(xref),
               AUnfilteredUpdate ? plainRows(update) : Deflate(plainRows(update)), !AUnfilteredUpdate) +
        "\nendobj\n" + Tail(second);
    return file;
}

// Cross-reference streams as current writers store them read as pdfinfo
// reads them: plain rows from our own hand, the same files rewritten by qpdf
// with the PNG predictor, and the PDFs Debian ships, which pdfTeX wrote.
TEST(DocumentInfoPDF, PlainAndPredictorRowsAgreeWithPdfinfo)
{
    tktest::TempDir dir;
    std::vector<std::string> files;
    struct Made {
        const char* name;
        int pages;
        bool objectStream, update, unfiltered = false;
    };
    for (const Made& m : {Made{"plain.pdf", 36, false, false}, Made{"plain-objstm.pdf", 17, true, false},
                          Made{"plain-update.pdf", 3, false, true}, Made{"plain-objstm-update.pdf", 5, true, true},
                          Made{"unfiltered-update.pdf", 4, false, true, true},
                          Made{"unfiltered-objstm-update.pdf", 2, true, true, true}}) {
        const std::string path = dir.file(m.name);
        tktest::WriteFileBytes(path, PlainRowsPdf(m.pages, m.objectStream, m.update, m.unfiltered));
        // qpdf finds nothing to repair: the hand-made file is sound.
        const metatest::TToolResult check = metatest::RunTool({"qpdf", "--check", path});
        EXPECT_EQ(check.exitCode, 0) << m.name << ": " << check.output << check.errors;
        files.push_back(path);
        const std::string rewritten = dir.file(std::string("qpdf-") + m.name);
        metatest::RunToolOK({"qpdf", "--object-streams=generate", path, rewritten});
        // qpdf writes its cross-reference streams with the PNG Up predictor.
        const std::string bytes = tktest::ReadFileBytes(rewritten);
        EXPECT_NE(bytes.find("/Predictor 12"), std::string::npos) << rewritten;
        files.push_back(rewritten);
    }
    for (const char* shipped :
         {"/usr/share/doc/libtasn1-doc/libtasn1.pdf", "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf",
          "/usr/share/doc/libimage-exiftool-perl/html/MIE1.1-20070121.pdf"}) {
        EXPECT_TRUE(std::filesystem::exists(shipped))
            << shipped << " (Debian's libtasn1-doc, shared-mime-info and libimage-exiftool-perl)";
        if (std::filesystem::exists(shipped))
            files.push_back(shipped);
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(file));
        const std::string info = metatest::RunToolOK({"pdfinfo", "-rawdates", file});
        EXPECT_EQ(std::to_string(pdf.PageCount), Field(info, "Pages"));
        EXPECT_GT(pdf.PageCount, 0);
        ExpectInfoAsPdfinfo(pdf, info);
        // The update's Info, also where its section has no filter.
        if (file.find("update") != std::string::npos) {
            EXPECT_EQ(pdf.MetaTitle, "Updated");
        }
    }
}

// Info strings as the format writes them, in files qpdf finds sound: each
// value is the one pdfinfo shows (but for the UTF-8 mark, which this
// poppler does not read yet) and the one the case names.
TEST(DocumentInfoPDF, InfoStringsAsPdfinfoReadsThem)
{
    struct Case {
        const char* name;
        std::string info;
        std::vector<std::pair<std::string, std::string>> values; // pdfinfo's label, our value
        bool pdfinfoReadsIt = true;
    };
    const Case cases[] = {
        {"every escape", "<< /Title (t\\tb\\bf\\fn\\nr\\r\\(\\)\\\\e) >>", {{"Title", "t\tb\bf\fn\nr\r()\\e"}}},
        {"octal",
         "<< /Title (The\\040kvoptions\\040package) /Author (Caf\\351 \\101\\60\\0615) >>",
         {{"Title", "The kvoptions package"}, {"Author", "Caf\xC3\xA9 A015"}}},
        {"line continuations, lone backslash",
         "<< /Title (The\\\nkv\\\r\nopt\\\rions \\q) >>",
         {{"Title", "Thekvoptions q"}}},
        {"UTF-16BE literal with its mark",
         "<< /Title (\\376\\377\\000T\\000i\\330\\075\\336\\000) >>",
         {{"Title", "Ti\xF0\x9F\x98\x80"}}},
        {"UTF-16BE hex with its mark",
         "<< /Title <FEFF 0043 00E9 0020 4E2D> >>",
         {{"Title", "C\xC3\xA9 \xE4\xB8\xAD"}}},
        {"UTF-16LE mark", "<< /Title <FFFE43006100> >>", {{"Title", "Ca"}}},
        {"PDFDocEncoding",
         "<< /Title (\\200\\205\\222\\240 \\030\\237) /Author (Copyright \\251 2024) >>",
         {{"Title", "\xE2\x80\xA2\xE2\x80\x93\xE2\x84\xA2\xE2\x82\xAC \xCB\x98\xEF\xBF\xBD"},
          {"Author", "Copyright \xC2\xA9 2024"}}},
        {"cairo",
         "<< /Producer (cairo 1.16.0 (https://cairographics.org)) /CreationDate (D:20240105093000+01'00) >>",
         {{"Producer", "cairo 1.16.0 (https://cairographics.org)"}, {"CreationDate", "2024-01-05 09:30:00"}}},
        {"nested and escaped parentheses",
         "<< /Subject (a\\)b(c\\() d) /Title (x) >>",
         {{"Subject", "a)b(c() d"}, {"Title", "x"}}},
        {"angle bracket in a literal",
         "<< /Author (\\253Jo> Vendaro\\273) /Title (after) >>",
         {{"Author", "\xC2\xABJo> Vendaro\xC2\xBB"}, {"Title", "after"}}},
        {"hex string", "<< /Title <48 65 6C6C\n6F2> /Keywords <> >>", {{"Title", "Hello "}, {"Keywords", ""}}},
        {"values of other kinds",
         "<< /Trapped /False /Custom << /Title (inner) /Deep [(x) << /A (y) >>] >> "
         "/Nums [1 2 (z)] /Title (outer) /Count 3 /Author (Jo) /ModDate (D:2024) >>",
         {{"Title", "outer"}, {"Author", "Jo"}, {"ModDate", "2024"}}},
        {"UTF-8 mark",
         "<< /Title <EFBBBF436166C3A9> /Author (\xEF\xBB\xBFJo \xE2\x80\x94 Al) >>",
         {{"Title", "Caf\xC3\xA9"}, {"Author", "Jo \xE2\x80\x94 Al"}},
         false},
    };
    tktest::TempDir dir;
    const std::string path = dir.file("info.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPdfBuilder b;
        b.Add("<< /Type /Catalog /Pages 3 0 R >>");
        b.Add(c.info);
        b.Add("<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
        b.Add("<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
        tktest::WriteFileBytes(path, b.Finish("/Root 1 0 R /Info 2 0 R"));
        const metatest::TToolResult check = metatest::RunTool({"qpdf", "--check", path});
        EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(path));
        for (const auto& [label, value] : c.values)
            EXPECT_EQ(InfoValue(pdf, label), value) << label;
        if (c.pdfinfoReadsIt)
            ExpectInfoAsPdfinfo(pdf, metatest::RunToolOK({"pdfinfo", "-rawdates", path}));
    }
}

// What a real cairo writes (pdftocairo, as GTK's print to PDF, Inkscape and
// Firefox): a Producer with parentheses, then the creation date.
TEST(DocumentInfoPDF, CairoFileAsPdfinfoReadsIt)
{
    const std::string cairo = FromGsFixture("docinfo-cairo.pdf", {"pdftocairo", "-pdf", "{src}", "{out}"});
    TDocumentInfoPDF pdf;
    ASSERT_TRUE(pdf.ReadFromFile(cairo));
    const std::string info = metatest::RunToolOK({"pdfinfo", "-rawdates", cairo});
    ASSERT_NE(Field(info, "Producer").find("(https://cairographics.org)"), std::string::npos) << info;
    ExpectInfoAsPdfinfo(pdf, info);
    EXPECT_NE(pdf.MetaCreated, "0000-00-00 00:00:00");
    EXPECT_EQ(std::to_string(pdf.PageCount), Field(info, "Pages"));
}

// A hand-made file qpdf finds sound (no repair, no warning), read as pdfinfo
// reads it: pages and every Info value.
void ExpectSoundAndAsPdfinfo(const std::string& APath, const TDocumentInfoPDF& APdf)
{
    const metatest::TToolResult check = metatest::RunTool({"qpdf", "--check", APath});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    const std::string info = metatest::RunToolOK({"pdfinfo", "-rawdates", APath});
    EXPECT_EQ(std::to_string(APdf.PageCount), Field(info, "Pages"));
    ExpectInfoAsPdfinfo(APdf, info);
}

// A page tree of APages pages after the catalog: objects 1 (catalog), 2
// (pages) and 3 on (pages), then AInfo's objects in turn; Info is the first of them.
TPdfBuilder PagedBuilder(int APages, const std::vector<std::string>& AInfo)
{
    TPdfBuilder b;
    b.Add("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int p = 0; p < APages; ++p)
        kids += std::to_string(3 + p) + " 0 R ";
    b.Add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(APages) + " >>");
    for (int p = 0; p < APages; ++p)
        b.Add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    for (const std::string& body : AInfo)
        b.Add(body);
    return b;
}

// A file whose dictionaries separate each key from its value by ASep and
// put one entry per line: a classic first revision, then an update through
// a cross-reference stream (Flate, PNG Up rows, decode parameters inside)
// that brings a newer Info, as a macOS append writes "/Length\n20".
std::string SeparatedPdf(const std::string& ASep)
{
    const auto entry = [&](const std::string& AKey, const std::string& AValue) {
        return "/" + AKey + ASep + AValue + "\n";
    };
    TPdfBuilder b = PagedBuilder(2, {"<<\n" + entry("Title", "(Old)") + entry("Producer", "(first)") + ">>"});
    std::string file = b.bytes;
    const size_t firstXRef = file.size();
    file += b.Table() + "trailer\n<<\n" + entry("Size", "6") + entry("Root", "1 0 R") + entry("Info", "5 0 R") +
        ">>\n" + Tail(firstXRef);
    const size_t info = file.size();
    file += "6 0 obj\n<<\n" + entry("Title", "(New)") + entry("Producer", "(macOS Quartz PDFContext, AppendMode 1.1)") +
        entry("ModDate", "(D:20240601101500Z)") + ">>\nendobj\n";
    const size_t xref = file.size();
    const std::string rows = Deflate(XRefRows({{1, int(info), 0}, {1, int(xref), 0}}, TRows::Up));
    file += "7 0 obj\n<<\n" + entry("Type", "/XRef") + entry("Size", "8") + entry("Index", "[6 2]") +
        entry("W", "[1 2 1]") + entry("Root", "1 0 R") + entry("Info", "6 0 R") +
        entry("Prev", std::to_string(firstXRef)) + entry("Filter", "/FlateDecode") +
        entry("DecodeParms", "<<" + entry("Columns", "4") + entry("Predictor", "12") + ">>") +
        entry("Length", std::to_string(rows.size())) + ">>\nstream\n" + rows + "\nendstream\nendobj\n" + Tail(xref);
    return file;
}

// Keys ended by any white space (or a comment) in trailers, cross-reference
// stream dictionaries, decode parameters and Info.
TEST(DocumentInfoPDF, KeysEndedByAnyWhiteSpace)
{
    tktest::TempDir dir;
    const std::string path = dir.file("separated.pdf");
    for (const char* sep : {" ", "\n", "\t", "\r\n", "\f", "  \n\t", "%note\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(sep)));
        tktest::WriteFileBytes(path, SeparatedPdf(sep));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(path));
        EXPECT_EQ(pdf.MetaTitle, "New");
        EXPECT_EQ(pdf.MetaCreatedWith, "macOS Quartz PDFContext, AppendMode 1.1");
        EXPECT_EQ(pdf.MetaModified, "2024-06-01 10:15:00");
        EXPECT_EQ(pdf.PageCount, 2);
        ExpectSoundAndAsPdfinfo(path, pdf);
    }
}

// A file with values given by reference, as Quartz writes its Info: the
// strings in objects of their own, each Info value and the object stream's
// "Length" by reference. AObjectStream puts the
// page tree, Info and the strings into an object stream (Flate).
std::string ReferencedValuesPdf(bool AObjectStream)
{
    const std::vector<std::string> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        "<< /Producer 5 0 R /CreationDate 6 0 R /ModDate 6 0 R /Title 7 0 R /Author (direct) >>",
        "(macOS Version 14.4 \\(Build 23E214\\) Quartz PDFContext)",
        "(D:20240415093000Z00'00')",
        "<FEFF00540069007400720065>",
    };
    if (!AObjectStream) {
        TPdfBuilder b;
        for (const std::string& body : bodies)
            b.Add(body);
        // A stream whose Length comes by reference, from after the stream.
        const std::string data = "BT ET";
        b.Add("<< /Length 9 0 R >>\nstream\n" + data + "\nendstream");
        b.Add(std::to_string(data.size()));
        return b.Finish("/Root 1 0 R /Info 4 0 R");
    }
    std::string file = "%PDF-1.5\n";
    std::vector<std::array<int, 3>> rows = {{0, 0, 255}};
    std::string header, objects;
    for (size_t n = 2; n <= bodies.size(); ++n) {
        header += std::to_string(n) + " " + std::to_string(objects.size()) + " ";
        objects += bodies[n - 1] + "\n";
    }
    rows.push_back({1, int(file.size()), 0});
    file += "1 0 obj\n" + bodies[0] + "\nendobj\n";
    for (size_t n = 2; n <= bodies.size(); ++n)
        rows.push_back({2, 8, int(n - 2)});
    const std::string data = Deflate(header + objects);
    rows.push_back({1, int(file.size()), 0}); // 8: the object stream
    file += "8 0 obj\n<< /Type /ObjStm /N " + std::to_string(bodies.size() - 1) + " /First " +
        std::to_string(header.size()) + " /Filter /FlateDecode /Length 9 0 R >>\nstream\n" + data +
        "\nendstream\nendobj\n";
    rows.push_back({1, int(file.size()), 0}); // 9: its length
    file += "9 0 obj\n" + std::to_string(data.size()) + "\nendobj\n";
    // A cross-reference stream's own entries are direct, its Length too.
    const size_t xref = file.size();
    rows.push_back({1, int(xref), 0}); // 10: the cross-reference stream
    const std::string plain = XRefRows(rows, TRows::Plain);
    file += "10 0 obj\n<< /Type /XRef /Size 11 /W [1 2 1] /Root 1 0 R /Info 4 0 R /Length " +
        std::to_string(plain.size()) + " >>\nstream\n" + plain + "\nendstream\nendobj\n" + Tail(xref);
    return file;
}

// Values given by reference in a classic file and in object streams; a
// stream "Length" by reference.
TEST(DocumentInfoPDF, ValuesByReference)
{
    tktest::TempDir dir;
    for (const bool objectStream : {false, true}) {
        SCOPED_TRACE(objectStream ? "object stream" : "classic");
        const std::string path = dir.file(objectStream ? "ref-objstm.pdf" : "ref.pdf");
        tktest::WriteFileBytes(path, ReferencedValuesPdf(objectStream));
        // As written, with object streams qpdf makes, and that file in QDF
        // form (a comment line after each member of an object stream).
        for (const std::string& file : {path, path + ".qpdf.pdf", path + ".qdf.pdf"}) {
            SCOPED_TRACE(file);
            if (file == path + ".qpdf.pdf")
                metatest::RunToolOK({"qpdf", "--object-streams=generate", path, file});
            else if (file != path)
                metatest::RunToolOK({"qpdf", "--qdf", "--object-streams=preserve", path + ".qpdf.pdf", file});
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadFromFile(file));
            EXPECT_EQ(pdf.MetaCreatedWith, "macOS Version 14.4 (Build 23E214) Quartz PDFContext");
            EXPECT_EQ(pdf.MetaCreated, "2024-04-15 09:30:00");
            EXPECT_EQ(pdf.MetaModified, "2024-04-15 09:30:00");
            EXPECT_EQ(pdf.MetaTitle, "Titre");
            EXPECT_EQ(pdf.MetaAuthor, "direct");
            if (objectStream && file == path) {
                EXPECT_EQ(pdf.XRef.at(7).StreamObject, 8);
            }
            ExpectSoundAndAsPdfinfo(file, pdf);
        }
    }
}

// Comments before and after an object's value, in a classic object and in
// an object stream's member, are white space.
TEST(DocumentInfoPDF, CommentsAroundObjectsAreWhiteSpace)
{
    TPdfBuilder b = PagedBuilder(1, {"<< /Title 5 0 R /Author 6 0 R /Subject 7 0 R >>"});
    b.Add("% the title\n(Commented title) % after it\n");
    b.Add("%a\r%b\n  <FEFF00540069007400720065>%c");
    b.Add("(Plain)");
    const std::string classic = b.Finish("/Root 1 0 R /Info 4 0 R");
    tktest::TempDir dir;
    const std::string path = dir.file("comments.pdf");
    tktest::WriteFileBytes(path, classic);
    for (const std::string& file : {path, path + ".qdf.pdf"}) {
        SCOPED_TRACE(file);
        if (file != path)
            metatest::RunToolOK({"qpdf", "--qdf", "--object-streams=generate", path, file});
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(file));
        EXPECT_EQ(pdf.MetaTitle, "Commented title");
        EXPECT_EQ(pdf.MetaAuthor, "Titre");
        EXPECT_EQ(pdf.MetaSubject, "Plain");
        ExpectSoundAndAsPdfinfo(file, pdf);
    }
}

// Object streams whose "Length" names an object inside the other one (the
// format forbids it): each length gives way to the data up to "endstream",
// and reading stops.
TEST(DocumentInfoPDF, LengthsInsideObjectStreamsDoNotLoop)
{
    std::string file = "%PDF-1.5\n";
    std::vector<std::array<int, 3>> rows = {{0, 0, 255}};
    rows.push_back({1, int(file.size()), 0}); // 1: catalog
    file += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    // Stream 5 holds 2 (pages), 3 (Info) and 6, the length of stream 7; stream 7 holds 4 (page) and 8, the length of 5.
    const auto objectStream = [&](int ANumber, const std::vector<std::pair<int, std::string>>& AObjects,
                                  int ALength) {
        std::string header, objects;
        for (const auto& [number, body] : AObjects) {
            header += std::to_string(number) + " " + std::to_string(objects.size()) + " ";
            objects += body + "\n";
        }
        rows.push_back({1, int(file.size()), 0});
        const std::string data = Deflate(header + objects);
        file += std::to_string(ANumber) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(AObjects.size()) +
            " /First " + std::to_string(header.size()) + " /Filter /FlateDecode /Length " + std::to_string(ALength) +
            " 0 R >>\nstream\n" + data + "\nendstream\nendobj\n";
    };
    rows.push_back({2, 5, 0}); // 2
    rows.push_back({2, 5, 1}); // 3
    rows.push_back({2, 7, 0}); // 4
    objectStream(5, {{2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"}, {3, "<< /Title (Loop) >>"}, {6, "999"}}, 8);
    rows.push_back({2, 5, 2}); // 6
    objectStream(7, {{4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >>"}, {8, "999"}}, 6);
    rows.push_back({2, 7, 1}); // 8
    const size_t xref = file.size();
    rows.push_back({1, int(xref), 0}); // 9
    const std::string plain = XRefRows(rows, TRows::Plain);
    file += "9 0 obj\n<< /Type /XRef /Size 10 /W [1 2 1] /Root 1 0 R /Info 3 0 R /Length " +
        std::to_string(plain.size()) + " >>\nstream\n" + plain + "\nendstream\nendobj\n" + Tail(xref);
    auto r = ReadBytes(file);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->pdf.MetaTitle, "Loop");
    EXPECT_EQ(r->pdf.PageCount, 1);
}

// Info dictionaries the text search got wrong: "endobj" inside a string,
// and a key written twice (the last one counts, as in pdfinfo and qpdf).
TEST(DocumentInfoPDF, InfoEndsByItsSyntaxAndLastKeyWins)
{
    struct Case {
        const char* name;
        std::string info;
        std::string title, author;
    };
    const Case cases[] = {
        {"endobj in a string", "<< /Title (how endobj works) /Author (r) >>", "how endobj works", "r"},
        {"endobj and a stream keyword", "<< /Title (x endobj\nendstream stream) /Author <656E646F626A> >>",
         "x endobj\nendstream stream", "endobj"},
        {"duplicate keys", "<< /Title (first) /Author (a) /Title (second) /Author (b) >>", "second", "b"},
        {"duplicate with a reference", "<< /Title (first) /Title 6 0 R >>", "by reference", ""},
    };
    tktest::TempDir dir;
    const std::string path = dir.file("info.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPdfBuilder b = PagedBuilder(1, {c.info, "(unused)", "(by reference)"});
        tktest::WriteFileBytes(path, b.Finish("/Root 1 0 R /Info 4 0 R"));
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(path));
        EXPECT_EQ(pdf.MetaTitle, c.title);
        EXPECT_EQ(pdf.MetaAuthor, c.author);
        const std::string info = metatest::RunToolOK({"pdfinfo", "-rawdates", path});
        EXPECT_EQ(pdf.MetaTitle, Field(info, "Title"));
        EXPECT_EQ(pdf.MetaAuthor, Field(info, "Author"));
        const metatest::TToolResult check = metatest::RunTool({"qpdf", "--check", path});
        EXPECT_TRUE(check.exitCode == 0 || (check.exitCode == 3 && check.errors.find("duplicate") != std::string::npos))
            << check.output << check.errors;
    }
}

// Object streams stored without a filter: their bytes stand in the file, so
// the scan of the whole file sees their pages, and they count once.
TEST(DocumentInfoPDF, UnfilteredObjectStreamPagesCountOnce)
{
    tktest::TempDir dir;
    for (const int pages : {1, 3, 20}) {
        SCOPED_TRACE(pages);
        const std::string source = dir.file("pages.pdf");
        TPdfBuilder b = PagedBuilder(pages, {"<< /Title (Pages) >>"});
        tktest::WriteFileBytes(source, b.Finish("/Root 1 0 R /Info " + std::to_string(3 + pages) + " 0 R"));
        for (const bool compress : {false, true}) {
            const std::string copy = dir.file(compress ? "flate.pdf" : "plain.pdf");
            metatest::RunToolOK({"qpdf", "--object-streams=generate", compress ? "--compress-streams=y" : "--compress-streams=n",
                                 "--decode-level=all", source, copy});
            if (!compress) {
                EXPECT_NE(tktest::ReadFileBytes(copy).find("/Type /ObjStm"), std::string::npos);
            }
            TDocumentInfoPDF pdf;
            ASSERT_TRUE(pdf.ReadFromFile(copy));
            EXPECT_EQ(pdf.PageCount, pages) << copy;
            EXPECT_EQ(pdf.MetaTitle, "Pages");
            ExpectSoundAndAsPdfinfo(copy, pdf);
        }
    }
}

// Files encrypted by qpdf: with the empty user password every value is the
// one pdfinfo shows; with another user password no value at all, never
// ciphertext.
TEST(DocumentInfoPDF, EncryptedFiles)
{
    tktest::TempDir dir;
    const std::string source = dir.file("plain.pdf");
    TPdfBuilder b = PagedBuilder(2, {"<< /Title (T) /Author (Jo Vendaro) /Subject <FEFF0053007500620020263A> "
                                     "/Keywords (a, b) /Creator (hand) /Producer (Tinkola tests) "
                                     "/CreationDate (D:20240105093000Z) /ModDate 6 0 R >>",
                                     "(D:20250607080910+02'00')"});
    tktest::WriteFileBytes(source, b.Finish("/Root 1 0 R /Info 5 0 R"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool opens = true;
    };
    const Case cases[] = {
        {"RC4 40", {"--allow-weak-crypto", "--encrypt", "", "owner", "40", "--"}},
        {"RC4 128", {"--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--"}},
        {"AES 128", {"--encrypt", "", "owner", "128", "--use-aes=y", "--"}},
        {"AES 256", {"--encrypt", "", "owner", "256", "--"}},
        {"AES 256 revision 5", {"--allow-weak-crypto", "--encrypt", "", "owner", "256", "--force-R5", "--"}},
        {"AES 128, object streams", {"--object-streams=generate", "--encrypt", "", "owner", "128", "--use-aes=y", "--"}},
        {"AES 256, object streams", {"--object-streams=generate", "--encrypt", "", "owner", "256", "--"}},
        {"RC4 128, metadata plain",
         {"--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--cleartext-metadata", "--"}},
        {"user password", {"--encrypt", "secret", "owner", "256", "--"}, false},
        {"user password, RC4", {"--allow-weak-crypto", "--encrypt", "secret", "owner", "128", "--use-aes=n", "--"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("encrypted.pdf");
        std::vector<std::string> args = {"qpdf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(source);
        args.push_back(path);
        metatest::RunToolOK(args);
        TDocumentInfoPDF pdf;
        ASSERT_TRUE(pdf.ReadFromFile(path));
        EXPECT_TRUE(pdf.Encrypted);
        EXPECT_EQ(pdf.Decryptor().IsOpen(), c.opens);
        EXPECT_EQ(pdf.PageCount, 2);
        if (c.opens) {
            EXPECT_EQ(pdf.MetaTitle, "T");
            EXPECT_EQ(pdf.MetaSubject, "Sub \xE2\x98\xBA");
            EXPECT_EQ(pdf.MetaCreated, "2024-01-05 09:30:00");
            EXPECT_EQ(pdf.MetaModified, "2025-06-07 08:09:10");
            ExpectSoundAndAsPdfinfo(path, pdf);
        } else {
            for (const std::string* value : {&pdf.MetaTitle, &pdf.MetaAuthor, &pdf.MetaSubject, &pdf.MetaKeywords,
                                             &pdf.MetaApplication, &pdf.MetaCreatedWith})
                EXPECT_EQ(*value, "");
            EXPECT_EQ(pdf.MetaCreated, "0000-00-00 00:00:00");
            const std::string info = metatest::RunToolOK({"pdfinfo", "-upw", "secret", "-rawdates", path});
            EXPECT_EQ(Field(info, "Title"), "T");
        }
    }
}

// An XMP packet as writers indent it: list items join on one line with ", "
// as exiftool shows them; of a language alternative the first text.
TEST(DocumentInfoPDF, XMPListsOnOneLine)
{
    const std::string packet = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                               " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                               "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                               "   <dc:title>\n    <rdf:Alt>\n     <rdf:li xml:lang=\"x-default\">Report</rdf:li>\n"
                               "     <rdf:li xml:lang=\"de\">Bericht</rdf:li>\n    </rdf:Alt>\n   </dc:title>\n"
                               "   <dc:creator>\n    <rdf:Seq>\n     <rdf:li>Jo Vendaro</rdf:li>\n"
                               "     <rdf:li>Sam &amp; Al</rdf:li>\n    </rdf:Seq>\n   </dc:creator>\n"
                               "   <dc:subject>\n    <rdf:Bag>\n     <rdf:li>colour</rdf:li>\n"
                               "     <rdf:li>picker</rdf:li>\n    </rdf:Bag>\n   </dc:subject>\n"
                               "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    TPdfBuilder b = PagedBuilder(1, {"<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) +
                                     " >>\nstream\n" + packet + "\nendstream"});
    b.bytes.insert(b.bytes.find("/Pages 2 0 R"), "/Metadata 4 0 R ");
    // The catalog grew: the offsets after it move.
    for (size_t i = 1; i < b.offsets.size(); ++i)
        b.offsets[i] += std::string("/Metadata 4 0 R ").size();
    tktest::TempDir dir;
    const std::string path = dir.file("xmp.pdf");
    tktest::WriteFileBytes(path, b.Finish("/Root 1 0 R"));
    const metatest::TToolResult check = metatest::RunTool({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
    TDocumentInfoPDF pdf;
    ASSERT_TRUE(pdf.ReadFromFile(path));
    EXPECT_EQ(pdf.MetaAuthor, "Jo Vendaro, Sam & Al");
    EXPECT_EQ(pdf.MetaSubject, "colour, picker");
    EXPECT_EQ(pdf.MetaTitle, "Report");
    const std::string exif = metatest::RunToolOK({"exiftool", "-s3", "-XMP-dc:Creator", "-XMP-dc:Subject", path});
    EXPECT_EQ(exif, pdf.MetaAuthor + "\n" + pdf.MetaSubject + "\n");
}

TEST(DocumentInfoPDF, DamagedCopiesAndThreads)
{
    const std::vector<std::string> files = PdfFixtures();
    tktest::TempDir dir;
    const std::string path = dir.file("damaged.pdf");
    for (const std::string& file : files) {
        metatest::ForEachDamagedCopy(tktest::ReadFileBytes(file),
                                     [&](const std::string& ALabel, const std::string& ACopy) {
                                         SCOPED_TRACE(ALabel);
                                         tktest::WriteFileBytes(path, ACopy);
                                         TDocumentInfoPDF pdf;
                                         try {
                                             EXPECT_TRUE(pdf.ReadFromFile(path));
                                         } catch (const EMetadataError&) {
                                         }
                                         EXPECT_GE(pdf.PageCount, 0);
                                     });
    }
    metatest::ExpectSameOnThreads(files, [](const std::string& AFile) {
        TDocumentInfoPDF pdf(AFile, true);
        return pdf.MetaTitle + "|" + pdf.MetaAuthor + "|" + pdf.MetaCreated + "|" + std::to_string(pdf.PageCount) +
            "|" + std::to_string(pdf.XRef.size());
    });
}

} // namespace
