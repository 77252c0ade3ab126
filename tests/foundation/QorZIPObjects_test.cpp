/*
 * Checks the ZIP extractor against archives built on the fly with libzip, patched by hand, or
 * written by Python's zipfile and the zip tool. MakeZip writes a list of Entry records into the
 * fixture's path, and each test opens that path with TZipFileExtractor and compares
 * ExtractToString results. Entries come back byte for byte. Missing, encrypted or over-cap entries
 * give an empty string. An unreadable archive, a folder or a pipe raises EFoundationError.
 */
#include "QorZIPObjects.h"

#include "QorTypes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string data;
    // Entries given with only a name and data are deflated and unencrypted.
    zip_int32_t method = ZIP_CM_DEFLATE;
    zip_uint16_t encryption = ZIP_EM_NONE;
};

// Writes an archive with libzip, the reader the extractor itself uses.
void MakeZip(const std::string& APath, const std::vector<Entry>& AEntries)
{
    int error = 0;
    zip_t* zip = zip_open(APath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const Entry& e : AEntries) {
        // With freep 0 libzip does not own the buffer and reads it only at zip_close, so AEntries
        // must outlive that call, which it does here.
        zip_source_t* source = zip_source_buffer(zip, e.data.data(), e.data.size(), 0);
        ASSERT_NE(source, nullptr);
        zip_int64_t index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(zip, index, e.method, 0), 0);
        if (e.encryption != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(zip, index, e.encryption, "secret"), 0);
        }
    }
    // The archive reaches disk only here; until zip_close succeeds nothing exists at APath.
    ASSERT_EQ(zip_close(zip), 0);
}

// Because 7 is odd, (i * 7) & 0xFF hits all 256 byte values, NUL included, in every run of 256.
// For example, i = 37 gives 259 & 0xFF = 3.
std::string Binary()
{
    std::string s;
    for (int i = 0; i < 3000; ++i)
        s.push_back(static_cast<char>((i * 7) & 0xFF));
    return s;
}

class ZipExtractor : public testing::Test {
protected:
    tktest::TempDir dir;
    // Initialised after dir, since members are built in declaration order; the archive lives
    // inside the temporary folder.
    std::string path = dir.file("doc.zip");
};

TEST_F(ZipExtractor, EntriesComeBackByteForByte)
{
    const std::string big(200000, 'x'); // more than any single read
    MakeZip(path,
            {{"stored.txt", "plain bytes\r\n", ZIP_CM_STORE},
             {"word/document.xml", "<w:document>\xC3\xA4</w:document>"},
             {"bin.dat", Binary()},
             {"big.txt", big},
             {"empty", ""}});
    TZipFileExtractor zip(path);
    EXPECT_EQ(zip.ExtractToString("stored.txt"), "plain bytes\r\n");
    EXPECT_EQ(zip.ExtractToString("word/document.xml"), "<w:document>\xC3\xA4</w:document>");
    EXPECT_EQ(zip.ExtractToString("bin.dat"), Binary());
    EXPECT_EQ(zip.ExtractToString("big.txt"), big);
    EXPECT_EQ(zip.ExtractToString("empty"), "");
}

TEST_F(ZipExtractor, MissingEncryptedAndOverCapEntriesAreEmpty)
{
    MakeZip(path,
            {{"a.xml", "<a/>"},
             {"locked.xml", "<secret/>", ZIP_CM_DEFLATE, ZIP_EM_AES_256},
             {"large.xml", std::string(5000, 'z')}});
    TZipFileExtractor zip(path);
    // A 5000-byte entry over a 4096 cap gives empty, and raising the cap to exactly 5000 returns
    // it, so an entry as large as the cap passes.
    zip.MaxEntrySize = 4096;
    EXPECT_EQ(zip.ExtractToString("a.xml"), "<a/>");
    EXPECT_EQ(zip.ExtractToString("A.XML"), ""); // names match as stored
    EXPECT_EQ(zip.ExtractToString("missing.xml"), "");
    EXPECT_EQ(zip.ExtractToString("locked.xml"), "");
    EXPECT_EQ(zip.ExtractToString("large.xml"), "");
    zip.MaxEntrySize = 5000;
    EXPECT_EQ(zip.ExtractToString("large.xml"), std::string(5000, 'z'));
}

TEST_F(ZipExtractor, DefaultCapRejectsHugeEntryWithoutInflatingIt)
{
    // 65 MiB of zeros deflate to a few dozen kilobytes: a classic zip bomb shape.
    const std::string zeros(kZipMaxEntrySize + 1024 * 1024, '\0');
    MakeZip(path, {{"bomb.bin", zeros}, {"ok.txt", "ok"}});
    TZipFileExtractor zip(path);
    EXPECT_EQ(zip.ExtractToString("bomb.bin"), "");
    EXPECT_EQ(zip.ExtractToString("ok.txt"), "ok");
}

TEST_F(ZipExtractor, SizeThatLiesInTheDirectoryIsStillCapped)
{
    MakeZip(path, {{"e.txt", std::string(3000, 'q')}});
    std::string bytes = tktest::ReadFileBytes(path);
    // Claim 100 uncompressed bytes in both the local header and the central
    // directory; the deflated data still inflates to 3000.
    auto patch = [&bytes](size_t at) {
        bytes[at] = 100;
        bytes[at + 1] = 0;
        bytes[at + 2] = 0;
        bytes[at + 3] = 0;
    };
    const size_t local = bytes.find("PK\x03\x04");
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // In the ZIP format, offset 22 of a local header and offset 24 of a central directory record
    // hold the little-endian uncompressed size.
    patch(local + 22);
    patch(central + 24);
    tktest::WriteFileBytes(path, bytes);
    TZipFileExtractor zip(path);
    // 1000 lies between the claimed 100 and the real 3000, so only counting the inflated bytes can
    // reject the entry.
    zip.MaxEntrySize = 1000;
    // Starts non-empty so the check passes only if extraction returned empty or threw.
    std::string got = "unset";
    try {
        got = zip.ExtractToString("e.txt");
    } catch (const EFoundationError&) {
        got.clear(); // a reader that notices the lie itself is fine too
    }
    EXPECT_EQ(got, "");
}

TEST_F(ZipExtractor, MissingOrDamagedArchiveRaises)
{
    tktest::WriteFileBytes(dir.file("garbage.zip"), "this is not a zip archive at all");
    MakeZip(path, {{"a.txt", std::string(10000, 'a') + Binary()}});
    std::string bytes = tktest::ReadFileBytes(path);
    tktest::WriteFileBytes(dir.file("truncated.zip"), bytes.substr(0, bytes.size() / 2));
    // Flip bytes inside the compressed data: the checksum no longer matches.
    std::string corrupt = bytes;
    // XOR with 0x5A changes every byte it touches. The 30-byte local header plus the five-byte
    // name end before offset 60.
    for (size_t i = 60; i < 90; ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    tktest::WriteFileBytes(dir.file("corrupt.zip"), corrupt);

    for (const char* name : {"nothere.zip", "garbage.zip", "truncated.zip", "corrupt.zip"}) {
        TZipFileExtractor zip(dir.file(name));
        EXPECT_THROW(zip.ExtractToString("a.txt"), EFoundationError) << name;
    }
    // The temporary folder itself is opened as if it were an archive.
    TZipFileExtractor folder(dir.str());
    EXPECT_THROW(folder.ExtractToString("a.txt"), EFoundationError);
    // A named pipe with no writer must not block the reader.
    ASSERT_EQ(mkfifo(dir.file("pipe.zip").c_str(), 0600), 0);
    TZipFileExtractor pipe(dir.file("pipe.zip"));
    EXPECT_THROW(pipe.ExtractToString("a.txt"), EFoundationError);
}

TEST_F(ZipExtractor, ReadsArchivesMadeByOtherTools)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    ASSERT_TRUE(tktest::ToolInstalled("zip"));
    const std::string script =
        "import zipfile,sys\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        "  z.writestr(zipfile.ZipInfo('stored.txt'),'stored by python')\n"
        "  z.writestr('content.xml','<office>'+'x'*5000+'</office>',compress_type=zipfile.ZIP_DEFLATED)\n";
    tktest::WriteFileBytes(dir.file("make.py"), script);
    int code = -1;
    tktest::RunCommand("/usr/bin/python3 " + tktest::ShellQuote(dir.file("make.py")) + " " +
                           tktest::ShellQuote(dir.file("py.zip")),
                       &code);
    ASSERT_EQ(code, 0);
    TZipFileExtractor py(dir.file("py.zip"));
    EXPECT_EQ(py.ExtractToString("stored.txt"), "stored by python");
    EXPECT_EQ(py.ExtractToString("content.xml"), "<office>" + std::string(5000, 'x') + "</office>");

    // Traditional zip encryption, as the zip tool writes it.
    tktest::WriteFileBytes(dir.file("plain.txt"), "hidden text");
    // The zip tool uses traditional PKWARE encryption, unlike the AES used in MakeZip; both must
    // give empty results.
    tktest::RunCommand("cd " + tktest::ShellQuote(dir.str()) + " && zip -q -P secret enc.zip plain.txt", &code);
    ASSERT_EQ(code, 0);
    TZipFileExtractor enc(dir.file("enc.zip"));
    EXPECT_EQ(enc.ExtractToString("plain.txt"), "");
}

} // namespace
