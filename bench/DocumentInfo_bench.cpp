// Reading document information from 1,000 generated documents (PDF from
// Ghostscript, PDF with object streams from qpdf, DOCX, ODT, HTML and RTF),
// against exiftool reading the same folder in the same run, one process for
// all files. The figure that matters is the time per file and the ratio
// printed at the end (ours divided by exiftool's; the goal is below 1). The
// folder lives in /dev/shm when it exists, so the disk does not enter it.

#include "QorDocumentInfo.h"
#include "QorDocumentInfoPDF.h"

#include "BenchLimits.h"
#include "BenchProcess.h"
#include "tests/metadata/HostileFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;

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

void BM_ReadAllDocuments(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadAll());
    AState.SetItemsProcessed(AState.iterations() * kFiles);
}
BENCHMARK(BM_ReadAllDocuments)->Unit(benchmark::kMillisecond);

// A package whose properties part is nothing but bare start tags, as DOCX and
// as ODT: 22 million of them (66 MB of markup in 64 KB), and 349,000 (just
// under 1 MiB, so the tag tree is built). Goal: under 0.2 s and 200 MB a read.
void BM_TagSoupPackage(benchmark::State& AState)
{
    const bool odt = AState.range(0) == 1;
    const std::filesystem::path path = Folder().root / (odt ? "soup.odt" : "soup.docx");
    benchprocess::Run({"/usr/bin/python3", "-c", hostile::kTagSoupPackage, path.string(),
                       odt ? "meta.xml" : "docProps/core.xml", std::to_string(AState.range(1))});
    for (auto _ : AState) {
        TDocumentInfo info(path.string());
        benchmark::DoNotOptimize(info.MetaTitle);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_TagSoupPackage)
    ->ArgsProduct({{0, 1}, {22000000, 349000}})
    ->Unit(benchmark::kMillisecond);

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
        argc, argv, [] { Folder(); },
        [] {
            const std::string folder = Folder().files.string();
            const double ours = benchprocess::MedianSeconds([] { benchmark::DoNotOptimize(ReadAll()); }, 5) / kFiles;
            const double exiftool = benchprocess::MedianSeconds(
                                        [&] { benchprocess::Run({"exiftool", "-fast", "-j", "-q", folder}); }, 3) /
                kFiles;
            std::printf("Per file: ours %.1f us, exiftool %.1f us; ratio to exiftool %.3f (goal: below 1)\n",
                        ours * 1e6, exiftool * 1e6, ours / exiftool);
        });
}
