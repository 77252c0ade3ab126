// Reading document information from 1,000 generated documents (PDF from
// Ghostscript, PDF with object streams from qpdf, DOCX, ODT, HTML and RTF).
// The PDFs among them are compared with poppler-cpp, the library a developer
// would pick, reading the same values (page count, title, author) of the same
// files in the same process and run. Before any timing both must agree on
// every PDF, and exiftool on one of each kind. The figure that matters is the
// time per PDF and the ratio printed at the end (ours divided by poppler's;
// goal at most 1). The folder lives in /dev/shm when it exists, so the disk
// does not enter it.

#include "QorDocumentInfo.h"
#include "QorDocumentInfoPDF.h"

#include "BenchLimits.h"
#include "BenchProcess.h"
#include "tests/metadata/HostileFiles.h"

#include "BenchAgreement.h"

#include <benchmark/benchmark.h>
#include <poppler/cpp/poppler-document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;
constexpr double kGoal = 1.0;

const char* const kMakeOffice = R"PY(
import sys
from docx import Document
from odf.opendocument import OpenDocumentText
from odf import dc, meta, text
d = Document()
d.add_paragraph('Quarterly figures and notes')
d.core_properties.title = 'Quarterly report'
d.core_properties.author = 'Vendaro Media'
d.save(sys.argv[1])
o = OpenDocumentText()
o.meta.addElement(dc.Title(text='Quarterly report'))
o.meta.addElement(dc.Creator(text='Vendaro Media'))
o.meta.addElement(meta.DocumentStatistic(pagecount='2', wordcount='300'))
o.text.addElement(text.P(text='Quarterly figures and notes'))
o.save(sys.argv[2])
)PY";

void WriteText(const fs::path& APath, const std::string& AText)
{
    std::ofstream(APath, std::ios::binary) << AText;
}

struct TFolder : benchprocess::TScratchFolder {
    std::vector<std::string> all;
    std::vector<std::string> pdfs;

    TFolder() : TScratchFolder("docinfo-bench")
    {
        const fs::path gs = root / "gs.pdf", objstm = root / "objstm.pdf";
        const fs::path docx = root / "base.docx", odt = root / "base.odt";
        const fs::path html = root / "base.html", rtf = root / "base.rtf";
        benchprocess::Run({"gs", "-q", "-sDEVICE=pdfwrite", "-o", gs.string(), "-c",
                           "[/Title (Quarterly report) /Author (Vendaro Media) /DOCINFO pdfmark showpage showpage"});
        benchprocess::Run({"qpdf", "--object-streams=generate", gs.string(), objstm.string()});
        benchprocess::Run({"/usr/bin/python3", "-c", kMakeOffice, docx.string(), odt.string()});
        std::string page = "<!DOCTYPE html>\n<html><head><title>Quarterly report</title>\n"
                           "<meta name=\"author\" content=\"Vendaro Media\">\n<meta name=\"keywords\" content=\"q\">\n"
                           "</head><body>\n";
        for (int i = 0; i < 200; ++i)
            page += "<p>Row " + std::to_string(i) + " of the <b>figures</b><br>and notes</p>\n";
        WriteText(html, page + "</body></html>\n");
        WriteText(rtf, "{\\rtf1\\ansi{\\info{\\title Quarterly report}{\\author Vendaro Media}{\\edmins12}"
                       "{\\nofpages2}{\\nofwords300}}\\pard Quarterly figures and notes\\par}");
        const fs::path sources[] = {gs, objstm, docx, odt, html, rtf};
        for (int i = 0; i < kFiles; ++i) {
            const fs::path& source = sources[i % 6];
            const fs::path target = files / ("doc" + std::to_string(i) + source.extension().string());
            fs::copy_file(source, target);
            all.push_back(target.string());
            if (source.extension() == ".pdf")
                pdfs.push_back(target.string());
        }
    }
};

TFolder& Folder()
{
    static TFolder folder;
    return folder;
}

size_t ReadAll()
{
    size_t sink = 0;
    for (const std::string& file : Folder().all) {
        TDocumentInfo info;
        info.ReadFromFile(file);
        sink += info.MetaTitle.size() + info.MetaAuthor.size() + size_t(info.PageCount);
    }
    return sink;
}

// The values poppler-cpp and ours both read: pages, title and author.
struct TPDFValues {
    int Pages = 0;
    std::string Title, Author;
};

TPDFValues ReadWithPoppler(const std::string& AFile)
{
    TPDFValues values;
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(AFile));
    if (!document)
        return values;
    values.Pages = document->pages();
    const poppler::byte_array title = document->get_title().to_utf8();
    const poppler::byte_array author = document->get_author().to_utf8();
    values.Title.assign(title.begin(), title.end());
    values.Author.assign(author.begin(), author.end());
    return values;
}

TPDFValues ReadOurs(const std::string& AFile)
{
    TDocumentInfo info;
    info.ReadFromFile(AFile);
    return {info.PageCount, info.MetaTitle, info.MetaAuthor};
}

size_t ReadPDFs(TPDFValues (*ARead)(const std::string&))
{
    size_t sink = 0;
    for (const std::string& file : Folder().pdfs) {
        const TPDFValues values = ARead(file);
        sink += size_t(values.Pages) + values.Title.size() + values.Author.size();
    }
    return sink;
}

// Ours and poppler on every PDF; then exiftool, the reference before poppler,
// on one document of each kind.
void CheckAgreement()
{
    using benchagreement::Agree;
    for (const std::string& file : Folder().pdfs) {
        const TPDFValues ours = ReadOurs(file), poppler = ReadWithPoppler(file);
        Agree(file, "pages", ours.Pages, poppler.Pages);
        Agree(file, "title", ours.Title, poppler.Title);
        Agree(file, "author", ours.Author, poppler.Author);
    }
    const std::vector<std::string> firsts(Folder().all.begin(), Folder().all.begin() + 6);
    const auto exiftool = benchagreement::ExiftoolValues(firsts, {"Title", "Author", "Creator"});
    for (const std::string& file : firsts) {
        const TPDFValues ours = ReadOurs(file);
        const QJsonObject& values = exiftool.at(file);
        // DOCX calls the author Creator, the others Author.
        const QString author = values.value(values.contains("Author") ? "Author" : "Creator").toString();
        Agree(file, "exiftool title", ours.Title, values.value("Title").toString().toStdString());
        Agree(file, "exiftool author", ours.Author, author.toStdString());
    }
}

void BM_ReadAllDocuments(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadAll());
    AState.SetItemsProcessed(AState.iterations() * kFiles);
}
BENCHMARK(BM_ReadAllDocuments)->Unit(benchmark::kMillisecond);

// A package whose properties part is nothing but bare start tags, as DOCX and
// as ODT: 22 million of them (66 MB of markup in 64 KB), and 349,000 (just
// under 1 MiB, so the tag tree is built). Goal: under 0.2 s and 200 MB a read
// (the memory is checked by the reader's tests).
constexpr double kSoupGoal = 0.2;

std::filesystem::path SoupPackage(bool AODT, int64_t ATags)
{
    const std::filesystem::path path =
        Folder().root / ("soup" + std::to_string(ATags) + (AODT ? ".odt" : ".docx"));
    benchprocess::Run({"/usr/bin/python3", "-c", hostile::kTagSoupPackage, path.string(),
                       AODT ? "meta.xml" : "docProps/core.xml", std::to_string(ATags)});
    return path;
}

void BM_TagSoupPackage(benchmark::State& AState)
{
    const std::filesystem::path path = SoupPackage(AState.range(0) == 1, AState.range(1));
    for (auto _ : AState) {
        TDocumentInfo info(path.string());
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_TagSoupPackage)
    ->ArgsProduct({{0, 1}, {22000000, 349000}})
    ->Unit(benchmark::kMillisecond);

// The median and the slowest of a few single reads of the 349,000-tag
// packages, each against the goal.
void ReportTagSoup()
{
    constexpr int kReads = 7;
    for (const bool odt : {false, true}) {
        const std::filesystem::path path = SoupPackage(odt, 349000);
        std::vector<double> seconds;
        for (int i = 0; i < kReads; ++i) {
            const auto start = std::chrono::steady_clock::now();
            TDocumentInfo info(path.string());
            benchmark::DoNotOptimize(info.MetaTitle);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::filesystem::remove(path);
        std::sort(seconds.begin(), seconds.end());
        const double median = seconds[kReads / 2];
        std::printf("%s of 349,000 nested tags: median %.1f ms, slowest %.1f ms of %d reads "
                    "(goal: at most %.0f ms a read: %s)\n",
                    odt ? "ODT" : "DOCX", median * 1e3, seconds.back() * 1e3, kReads, kSoupGoal * 1e3,
                    median <= kSoupGoal ? "met" : "MISSED");
    }
}

// A PDF of AObjects objects numbered 1 to AObjects (a page tree and pages)
// and a classic cross-reference table of them all.
std::string PagesPDF(int64_t AObjects)
{
    std::string file = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    offsets.reserve(size_t(AObjects));
    for (int64_t number = 1; number <= AObjects; ++number) {
        offsets.push_back(file.size());
        file += std::to_string(number) + " 0 obj\n" +
            (number == 1 ? std::string("<< /Type /Pages /Count ") + std::to_string(AObjects - 1) + " >>"
                         : std::string("<< /Type /Page /Parent 1 0 R >>")) +
            "\nendobj\n";
    }
    const size_t table = file.size();
    file += "xref\n0 " + std::to_string(AObjects + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t offset : offsets) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    return file + "trailer\n<< /Size " + std::to_string(AObjects + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(table) + "\n%%EOF\n";
}

// Reading a PDF whose table has N entries, fitted to linear growth: the RMS
// of the fit shows whether the cross-reference layer stays linear (a table
// kept in a std::map fits N log N). Goal: linear up to 200,000 objects.
void BM_CrossReferenceTable(benchmark::State& AState)
{
    const std::filesystem::path path = Folder().root / ("pages" + std::to_string(AState.range(0)) + ".pdf");
    WriteText(path, PagesPDF(AState.range(0)));
    for (auto _ : AState) {
        TDocumentInfoPDF pdf(path.string());
        benchmark::DoNotOptimize(pdf.PageCount);
    }
    AState.SetComplexityN(AState.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_CrossReferenceTable)
    ->RangeMultiplier(2)
    ->Range(2000, BenchMax(200000))
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprocess::RunComparison(
        argc, argv,
        [] {
            Folder();
            CheckAgreement();
        },
        [] {
            const auto [ours, poppler] = benchagreement::PairedMedians(
                [] { benchmark::DoNotOptimize(ReadPDFs(ReadOurs)); },
                [] { benchmark::DoNotOptimize(ReadPDFs(ReadWithPoppler)); }, 7);
            const double files = double(Folder().pdfs.size());
            benchagreement::Report("PDF", "poppler-cpp", ours / files, poppler / files, kGoal);
            ReportTagSoup();
        });
}
