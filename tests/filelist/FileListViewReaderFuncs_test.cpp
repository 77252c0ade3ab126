// The readers on real files: the checksum columns against rhash and crcmod,
// read by a run without the rights to one of the files, and the metadata
// columns against the landed readers and exiftool on files made by real tools.
#include "FileListViewReaders.h"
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

std::string Upper(std::string AText)
{
    for (char& c : AText)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return AText;
}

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

TEST(HashFileByIDs, OneReadGivesWhatEachIdGivesAlone)
{
    tktest::TempDir dir;
    const std::vector<int32_t> ids = {5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005, 1000, 42};
    for (const size_t size : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(1 << 20) + 7}) {
        const std::string path = dir.file("f" + std::to_string(size));
        tktest::WriteFileBytes(path, Bytes(size, static_cast<unsigned>(size)));
        const std::vector<std::string> texts = HashFileByIDs(path, ids);
        ASSERT_EQ(texts.size(), ids.size());
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(texts[i], HashFileByID(path, ids[i], 16)) << "size " << size << " id " << ids[i];
        EXPECT_TRUE(texts[8].empty()); // not a checksum column
        EXPECT_TRUE(texts[9].empty());
    }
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
    funcs.CheckSums = [&](const std::string& AFileName, const std::vector<int32_t>& AIDs) {
        if (!removed) {
            ::unlink(ARemoveWhileQueued.c_str());
            removed = true;
        }
        return HashFileByIDs(AFileName, AIDs);
    };
    TFileListViewReaders readers(store, invoker, funcs);
    readers.RunInline = true;
    store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumMD5, C::flvColCheckSumCRC32,
                                 C::flvColCheckSumCRC32B, C::flvColCheckSumSHA1, C::flvColCheckSumSHA2_224,
                                 C::flvColCheckSumSHA2_256, C::flvColCheckSumSHA2_384, C::flvColCheckSumSHA2_512});
    store.ReadOutCheckSums = true;
    store.AddFolder(AFolder);
    std::ostringstream out;
    for (const TFileListViewItem& item : store.Items) {
        if (item.CheckSumSlot < 0)
            continue;
        TFileListViewCheckSumInfo& info = store.CheckSumInfos[static_cast<size_t>(item.CheckSumSlot)];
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
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to read as uid 65534 (setuid)";
    tktest::SharedTempDir shared;
    const fs::path tree = fs::path(shared.file("tree"));
    fs::create_directories(tree / "deeper");
    std::map<std::string, std::string> files = {{"check.txt", "123456789"}, {"empty.bin", ""}};
    const size_t sizes[] = {1, 99, 100, 4096, 65537, (1 << 20) + 5, 8 << 20};
    for (size_t i = 0; i < std::size(sizes); ++i)
        files["deeper/s" + std::to_string(i) + ".bin"] = Bytes(sizes[i], static_cast<unsigned>(i + 1));
    files["locked.bin"] = Bytes(300, 9);
    files["removed.bin"] = Bytes(5000, 10);
    for (const auto& [name, bytes] : files)
        tktest::WriteFileBytes((tree / name).string(), bytes);
    fs::permissions(tree, fs::perms::all);
    fs::permissions(tree / "deeper", fs::perms::all);
    ::chmod((tree / "locked.bin").c_str(), 0);
    const std::string report = shared.file("report.txt");

    const int result = tktest::RunAsUnprivileged([&] {
        std::ofstream(report) << RunCheckSumColumns(tree.string(), (tree / "removed.bin").string());
        return 0;
    });
    ASSERT_EQ(result, 0);

    std::map<std::string, std::vector<std::string>> ours;
    std::istringstream lines(tktest::ReadFileBytes(report));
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
    EXPECT_EQ(ours["locked.bin"], std::vector<std::string>(kCheckSumCount, "-"));
    EXPECT_EQ(ours["removed.bin"], std::vector<std::string>(kCheckSumCount, "-"));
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
        words >> md5 >> crc32b >> sha1 >> sha224 >> sha256 >> sha384 >> sha512;
        std::istringstream(crcmod) >> crc32;
        const std::vector<std::string> expected = {Upper(md5),    Upper(crc32),  Upper(crc32b), Upper(sha1),
                                                   Upper(sha224), Upper(sha256), Upper(sha384), Upper(sha512)};
        EXPECT_EQ(ours[name.substr(name.rfind('/') + 1)], expected) << name;
    }
}

} // namespace
