// The readers on real files: the checksum columns against rhash and crcmod,
// read by a run without the rights to one of the files, and the metadata
// columns against the landed readers and exiftool on files made by real tools.
#include "FileListViewReaders.h"
#include "FileListTestItems.h"
#include "HashFuncs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using C = TFileListViewColumnType;

// Turns the lowercase hex from rhash and Python into the uppercase the checksum columns hold; the
// unsigned char cast keeps toupper defined for bytes above 127.
std::string Upper(std::string AText)
{
    for (char& c : AText)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return AText;
}

// Deterministic pseudo-random content: each byte is the top eight bits of a linear congruential
// state seeded from ASeed, so the same size and seed always give the same bytes and both sides of
// a comparison hash identical data.
std::string Bytes(size_t ASize, unsigned ASeed)
{
    std::string bytes(ASize, '\0');
    uint32_t state = ASeed * 2654435761U + 1;
    for (char& c : bytes) {
        state = state * 1664525U + 1013904223U;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The combined read must match one single-id read per checksum id across sizes: empty, one byte,
// either side of 64 bytes, and just over 1 MiB.
TEST(HashFileByIDs, OneReadGivesWhatEachIdGivesAlone)
{
    tktest::TempDir dir;
    const std::vector<int32_t> ids = {5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005, 1000, 42};
    for (const size_t size : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(1 << 20) + 7}) {
        const std::string path = dir.file("f" + std::to_string(size));
        tktest::WriteFileBytes(path, Bytes(size, static_cast<unsigned>(size)));
        const std::vector<std::string> texts = HashFileByIDs(path, ids);
        ASSERT_EQ(texts.size(), ids.size());
        // Only the first eight ids are checksum ids; the last two must give empty texts while
        // keeping their places in the result.
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(texts[i], HashFileByID(path, ids[i], 16)) << "size " << size << " id " << ids[i];
        EXPECT_TRUE(texts[8].empty()); // not a checksum column
        EXPECT_TRUE(texts[9].empty());
    }
    // A missing file, a directory and an empty path all give one empty text per id, not an error
    // or a shorter vector.
    for (const std::string& missing : {dir.file("none"), dir.str(), std::string()})
        EXPECT_EQ(HashFileByIDs(missing, ids), std::vector<std::string>(ids.size()));
}

// Everything the run found, one line per file: the name and the eight texts.
std::string RunCheckSumColumns(const std::string& AFolder, const std::string& ARemoveWhileQueued)
{
    TFileListViewStore store;
    TFileListViewDirectInvoker invoker;
    TFileListViewReaderFuncs funcs = TFileListViewReaderFuncs::Defaults();
    bool removed = false;
    // Deletes ARemoveWhileQueued on the first checksum request, before any file is hashed but
    // after AddFolder has listed it, so that file reaches the reader already gone.
    funcs.CheckSums = [&](const std::string& AFileName, const std::vector<int32_t>& AIDs, std::stop_token) {
        if (!removed) {
            ::unlink(ARemoveWhileQueued.c_str());
            removed = true;
        }
        return HashFileByIDs(AFileName, AIDs);
    };
    TFileListViewReaders readers(store, invoker, funcs);
    // RunInline makes reading happen on this thread, so the infos are filled once AddFolder
    // returns and the loop below can read them at once.
    readers.RunInline = true;
    store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumMD5, C::flvColCheckSumCRC32,
                                 C::flvColCheckSumCRC32B, C::flvColCheckSumSHA1, C::flvColCheckSumSHA2_224,
                                 C::flvColCheckSumSHA2_256, C::flvColCheckSumSHA2_384, C::flvColCheckSumSHA2_512});
    store.SetReadOutCheckSums(true);
    store.AddFolder(AFolder);
    std::ostringstream out;
    for (const TFileListViewItem& item : store.Items) {
        // Items without a checksum slot were never read and are left out of the report.
        if (item.CheckSumSlot < 0)
            continue;
        TFileListViewCheckSumInfo& info = Writable(store).CheckSumInfos[static_cast<size_t>(item.CheckSumSlot)];
        out << item.Name;
        for (int32_t i = 0; i < kCheckSumCount; ++i)
            out << ' ' << (CheckSumText(info, i).empty() ? "-" : CheckSumText(info, i));
        out << '\n';
    }
    return out.str();
}

TEST(FileListViewCheckSumColumns, EqualRhashAndCrcmodOnAGeneratedTree)
{
    ASSERT_TRUE(tktest::ToolInstalled("rhash"));
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    // locked.bin is set to mode 0, which root still reads; the run must drop to an unprivileged
    // uid for that read to fail, and only root can switch uid.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to read as uid 65534 (setuid)";
    tktest::SharedTempDir shared;
    const fs::path tree = fs::path(shared.file("tree"));
    fs::create_directories(tree / "deeper");
    // Eleven files: check.txt, empty.bin, seven generated sizes under deeper, and the locked and
    // removed files; the report must list all of them, which needs AddFolder to descend into
    // deeper.
    std::map<std::string, std::string> files = {{"check.txt", "123456789"}, {"empty.bin", ""}};
    const size_t sizes[] = {1, 99, 100, 4096, 65537, (1 << 20) + 5, 8 << 20};
    for (size_t i = 0; i < std::size(sizes); ++i)
        files["deeper/s" + std::to_string(i) + ".bin"] = Bytes(sizes[i], static_cast<unsigned>(i + 1));
    files["locked.bin"] = Bytes(300, 9);
    files["removed.bin"] = Bytes(5000, 10);
    for (const auto& [name, bytes] : files)
        tktest::WriteFileBytes((tree / name).string(), bytes);
    // Opened up so the unprivileged run can read the files and unlink removed.bin.
    fs::permissions(tree, fs::perms::all);
    fs::permissions(tree / "deeper", fs::perms::all);
    ::chmod((tree / "locked.bin").c_str(), 0);
    const std::string report = shared.file("report.txt");

    const int result = tktest::RunAsUnprivileged([&] {
        // The report travels through a file in the shared directory, which the unprivileged run
        // can write.
        std::ofstream(report) << RunCheckSumColumns(tree.string(), (tree / "removed.bin").string());
        return 0;
    });
    ASSERT_EQ(result, 0);

    std::map<std::string, std::vector<std::string>> ours;
    std::istringstream lines(tktest::ReadFileBytes(report));
    // Splits each report line back into the name and eight texts.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::vector<std::string> texts(kCheckSumCount);
        for (std::string& text : texts)
            words >> text;
        ours[name] = texts;
    }
    ASSERT_EQ(ours.size(), files.size());
    // Neither the unreadable nor the removed file gets any checksum, only "-" in all eight places.
    EXPECT_EQ(ours["locked.bin"], std::vector<std::string>(kCheckSumCount, "-"));
    EXPECT_EQ(ours["removed.bin"], std::vector<std::string>(kCheckSumCount, "-"));
    // Columns 1 and 2 are the two CRC columns; check.txt holds "123456789", the usual CRC check
    // input.
    EXPECT_EQ(ours["check.txt"][1], "181989FC");
    EXPECT_EQ(ours["check.txt"][2], "CBF43926");

    for (const auto& [name, bytes] : files) {
        if (name == "locked.bin" || name == "removed.bin")
            continue;
        const std::string path = (tree / name).string();
        int exitCode = 0;
        const std::string rhash = tktest::RunCommand(
            "rhash --md5 --sha1 --sha224 --sha256 --sha384 --sha512 --crc32 "
            "--printf='%{md5} %{crc32} %{sha1} %{sha-224} %{sha-256} %{sha-384} %{sha-512}' " +
                tktest::ShellQuote(path),
            &exitCode);
        ASSERT_EQ(exitCode, 0) << rhash;
        const std::string crcmod = tktest::RunCommand(
            "/usr/bin/python3 -c \"import sys, crcmod.predefined; c = crcmod.predefined.PredefinedCrc('crc-32-bzip2'); "
            "c.update(open(sys.argv[1], 'rb').read()); print(c.crcValue.to_bytes(4, 'little').hex())\" " +
                tktest::ShellQuote(path),
            &exitCode);
        ASSERT_EQ(exitCode, 0) << crcmod;
        std::istringstream words(rhash);
        std::string md5, crc32b, sha1, sha224, sha256, sha384, sha512, crc32;
        // rhash prints md5, then its crc32, which the column order calls CRC32B, then the SHA
        // family; the CRC32 column is instead compared with crcmod's crc-32-bzip2 value, printed
        // as little-endian bytes.
        words >> md5 >> crc32b >> sha1 >> sha224 >> sha256 >> sha384 >> sha512;
        std::istringstream(crcmod) >> crc32;
        const std::vector<std::string> expected = {Upper(md5),    Upper(crc32),  Upper(crc32b), Upper(sha1),
                                                   Upper(sha224), Upper(sha256), Upper(sha384), Upper(sha512)};
        // Report names are base names, so deeper/sN.bin is looked up as sN.bin; the test's names
        // stay unique without their folder.
        EXPECT_EQ(ours[name.substr(name.rfind('/') + 1)], expected) << name;
    }
}

} // namespace

// --- the metadata columns on files made by real tools -------------------------

#include "QorAudioInfo.h"
#include "QorDocumentInfo.h"
#include "QorImageInfo.h"
#include "QorTextInfo.h"
#include "QorVideoInfo.h"

namespace {

// Joins shell-quoted arguments into one command, merges stderr into stdout, and fails the test
// with the full output when the tool exits nonzero; an ASSERT in a void helper returns only from
// the helper, so the caller keeps going.
void MakeTool(const std::vector<std::string>& AArgs)
{
    std::string command;
    for (const std::string& arg : AArgs)
        command += tktest::ShellQuote(arg) + " ";
    int exitCode = 0;
    const std::string output = tktest::RunCommand(command + "2>&1", &exitCode);
    ASSERT_EQ(exitCode, 0) << command << "\n" << output;
}

// Each field stays -1 when exiftool reports no such tag, matching the defaults in the Python
// filter.
struct ExifValues {
    double Duration = -1;
    int Width = -1, Height = -1, Pages = -1;
};

std::map<std::string, ExifValues> ExiftoolValues(const std::string& AFolder)
{
    int exitCode = 0;
    // -j gives JSON, -n numeric values and -r recursion; Python prints one line per file with its
    // base name and four tags, which the loop splits on whitespace, so file names must not contain
    // spaces.
    const std::string output = tktest::RunCommand(
        "exiftool -q -j -n -r " + tktest::ShellQuote(AFolder) +
            " | /usr/bin/python3 -c \"import json, sys\n"
            "for d in json.load(sys.stdin):\n"
            "    print(d['SourceFile'].rsplit('/', 1)[-1], d.get('Duration', -1), d.get('ImageWidth', -1), "
            "d.get('ImageHeight', -1), d.get('PageCount', -1))\"",
        &exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    std::map<std::string, ExifValues> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        ExifValues v;
        words >> name >> v.Duration >> v.Width >> v.Height >> v.Pages;
        values[name] = v;
    }
    return values;
}

TEST(FileListViewMetadataColumns, EqualTheReadersAndExiftoolOnAMediaCorpus)
{
    for (const char* tool : {"sox", "lame", "flac", "oggenc", "ffmpeg", "convert", "gs", "iconv", "exiftool"})
        ASSERT_TRUE(tktest::ToolInstalled(tool));
    tktest::TempDir dir;
    const auto at = [&](const char* AName) { return dir.file(AName); };
    MakeTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", at("tone.wav"), "synth", "2.5", "sine", "440"});
    // The title carries a line break, which the audio column must drop as the reader does with
    // RemoveLineBreaks set.
    MakeTool({"lame", "--quiet", "--tt", "Line\nBreak", "--ta", "Vendaro Media", at("tone.wav"), at("tone.mp3")});
    MakeTool({"flac", "--silent", "-T", "ARTIST=Vendaro Media", "-o", at("tone.flac"), at("tone.wav")});
    MakeTool({"oggenc", "--quiet", "-t", "Ogg Tone", "-o", at("tone.ogg"), at("tone.wav")});
    MakeTool({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2",
              "-pix_fmt", "yuv420p", at("clip.mp4")});
    MakeTool({"convert", "-size", "64x48", "gradient:red-blue", at("picture.png")});
    MakeTool({"convert", "-size", "30x70", "xc:green", at("photo.jpg")});
    MakeTool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-o", at("pages.pdf"), "-c",
              "showpage showpage showpage"});
    tktest::WriteFileBytes(at("utf8.txt"), "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\n");
    // The second text file holds the same text re-encoded to Windows-1252, giving the encoding
    // column a non-UTF-8 case.
    MakeTool({"sh", "-c", "iconv -f UTF-8 -t WINDOWS-1252 " + tktest::ShellQuote(at("utf8.txt")) + " > " +
                              tktest::ShellQuote(at("cp1252.txt"))});

    TFileListViewStore store;
    TFileListViewDirectInvoker invoker;
    TFileListViewReaders readers(store, invoker);
    readers.RunInline = true;
    store.SetShownColumnKindsOf({C::flvColName, C::flvColAudioDuration, C::flvColVideoWidth, C::flvColImageWidth,
                                 C::flvColTextEncoding, C::flvColDocumentPageCount});
    readers.SetReadOutFromColumns();
    store.AddFolder(dir.str());
    // Ten files: four audio, one video, two images, one PDF and two texts.
    ASSERT_EQ(store.GetItemCount(), 10);

    const std::map<std::string, ExifValues> exif = ExiftoolValues(dir.str());
    int audio = 0, video = 0, image = 0, text = 0, document = 0;
    for (const TFileListViewItem& item : store.Items) {
        SCOPED_TRACE(item.Name);
        const std::string& path = item.Path;
        // at throws if exiftool left a file out, which fails the test.
        const ExifValues& expected = exif.at(item.Name);
        if (item.AudioSlot >= 0) {
            ++audio;
            const TFileListViewAudioInfo& ours = store.AudioInfos[static_cast<size_t>(item.AudioSlot)];
            TAudioInfo reader;
            reader.RemoveLineBreaks = true;
            reader.ReadFromFile(path);
            EXPECT_TRUE(ours.Read);
            EXPECT_EQ(ours.Artist, reader.Artist);
            EXPECT_EQ(ours.Title, reader.Title);
            EXPECT_EQ(ours.Title.find('\n'), std::string::npos);
            EXPECT_EQ(ours.SampleRate, reader.SampleRate);
            EXPECT_EQ(ours.BitRate, reader.BitRate);
            EXPECT_EQ(ours.Channels, static_cast<int32_t>(reader.Channels));
            EXPECT_DOUBLE_EQ(ours.DurationExact, reader.DurationExact);
            // exiftool estimates an Ogg file's duration from its bit rate: the
            // generated length stands for it there.
            EXPECT_NEAR(ours.DurationExact, item.Ext == "OGG" ? 2.5 : expected.Duration, 0.06);
        }
        if (item.VideoSlot >= 0) {
            ++video;
            const TFileListViewVideoInfo& ours = store.VideoInfos[static_cast<size_t>(item.VideoSlot)];
            TVideoInfo reader;
            reader.ReadFromFile(path);
            EXPECT_EQ(ours.Width, reader.Width);
            EXPECT_EQ(ours.Height, reader.Height);
            EXPECT_DOUBLE_EQ(ours.FramesPerSecond, reader.FramesPerSecond);
            EXPECT_DOUBLE_EQ(ours.AspectRatioFactor, reader.AspectRatioFactor);
            // Width and height are checked against both the reader and exiftool.
            EXPECT_EQ(ours.Width, expected.Width);
            EXPECT_EQ(ours.Height, expected.Height);
            EXPECT_NEAR(ours.DurationExact, expected.Duration, 0.06);
        }
        if (item.ImageSlot >= 0) {
            ++image;
            const TFileListViewImageInfo& ours = store.ImageInfos[static_cast<size_t>(item.ImageSlot)];
            TImageInfo reader;
            reader.ReadFromFile(path);
            EXPECT_EQ(ours.ColorDepth, reader.ColorDepth);
            EXPECT_DOUBLE_EQ(ours.AspectRatio, reader.AspectRatioFactor);
            EXPECT_EQ(ours.ResolutionHorizontal, reader.ResolutionHoriz);
            EXPECT_EQ(ours.Width, expected.Width);
            EXPECT_EQ(ours.Height, expected.Height);
        }
        if (item.DocumentSlot >= 0) {
            ++document;
            const TFileListViewDocumentInfo& ours = store.DocumentInfos[static_cast<size_t>(item.DocumentSlot)];
            TDocumentInfo reader;
            reader.ReadFromFile(path);
            EXPECT_EQ(ours.MetaTitle, reader.MetaTitle);
            EXPECT_EQ(ours.PageCount, expected.Pages);
        }
        // Every file, binary or not, must have text info, so the text counter marks only the
        // cp1252 file.
        ASSERT_GE(item.TextSlot, 0);
        const TFileListViewTextInfo& ours = store.TextInfos[static_cast<size_t>(item.TextSlot)];
        TTextInfo reader;
        reader.ReadFromFile(path);
        EXPECT_TRUE(ours.Read);
        EXPECT_EQ(ours.Encoding, static_cast<int32_t>(reader.Encoding));
        EXPECT_EQ(ours.Words, reader.Words);
        EXPECT_EQ(ours.Lines, reader.Lines);
        if (item.Name == "cp1252.txt") {
            ++text;
            EXPECT_EQ(ours.Encoding, 1); // Windows-1252
        }
    }
    // Each count equals the files made above for that kind, so a kind that was never read shows up
    // here.
    EXPECT_EQ(audio, 4);
    EXPECT_EQ(video, 1);
    EXPECT_EQ(image, 2);
    EXPECT_EQ(document, 1);
    EXPECT_EQ(text, 1);
}

} // namespace
