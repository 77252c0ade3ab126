// Hashing by algorithm id: every id through text, stream and file input, every
// output base, the failure cases, and every id that Debian has a tool for
// against that tool on the same generated files (MD2 and the RIPEMD variants
// other than RIPEMD-160 have none).

#include "HashFuncs.h"
#include "CpuPaths.h"
#include "QorHash64Funcs.h"
#include "TestSupport.h"
#include "foundation/QorBasic.h"
#include "foundation/QorCpuFeatures.h"
#include "foundation/QorNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Lower(std::string AText)
{
    std::transform(AText.begin(), AText.end(), AText.begin(), [](unsigned char c) { return std::tolower(c); });
    return AText;
}

// One published value per id: the catalogue check value of "123456789" for the
// CRCs, the standards' "abc" value for the others.
struct TIdVector {
    int32_t ID;
    const char* Message;
    const char* Expected;
};

const TIdVector kIdVectors[] = {
    {1000, "abc", "024D0127"},
    {1001, "abc",
     "4E2448A4C6F486BB16B6562C73B4020BF3043E3A731BCE721AE1B303D97E6D4C"
     "7181EEBDB6C57E277D0E34957114CBD6C797FC9D95D8B582D225292076D4EEF5"},
    {2001, "123456789", "181989FC"},
    {2002, "123456789", "CBF43926"},
    {2003, "123456789", "2639F4CB"},
    {3001, "abc", "F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D"},
    {5001, "abc", "DA853B0D3F88D99B30283A69E6DED6BB"},
    {5002, "abc", "A448017AAF21D8525FC10AE87AA6729D"},
    {5003, "abc", "900150983CD24FB0D6963F7D28E17F72"},
    {6000, "abc", "3F14BAD4C2F9B0EA805E5485D3D6882D"},
    {6001, "abc", "C14A12199C66E4BA84636B0F69144C77"},
    {6002, "abc", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
    {6003, "abc", "AFBD6E228B9D8CBBCEF5CA2D03E6DBA10AC0BC7DCBE4680E1E42D2E975459B65"},
    {6004, "abc", "DE4C01B3054F8930A79D09AE738E92301E5A17085BEFFDC1B8D116713E74F82FA942D64CDBC4682D"},
    {7001, "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
    {7002, "abc", "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
    {7003, "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
    {7004, "abc",
     "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED"
     "8086072BA1E7CC2358BAECA134C825A7"},
    {7005, "abc",
     "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
     "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
    {7006, "abc", "E642824C3F8CF24AD09234EE7D3C766FC9A3A5168D0C94AD73B46FDF"},
    {7007, "abc", "3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532"},
    {7008, "abc",
     "EC01498288516FC926459F58E2C6AD8DF9B473CB0FC08C2596DA7CF0E49BE4B2"
     "98D88CEA927AC7F539F1EDF228376D25"},
    {7009, "abc",
     "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E"
     "10E116E9192AF3C91A7EC57647E3934057340B4CF408D5A56592F8274EEC53F0"},
};

TEST(HashByID, EveryIdThroughTextStreamAndFile)
{
    tktest::TempDir dir;
    for (const TIdVector& v : kIdVectors) {
        EXPECT_EQ(HashStringByID(v.Message, v.ID, 16), v.Expected) << "text, id " << v.ID;
        std::istringstream stream(v.Message);
        EXPECT_EQ(HashStreamByID(&stream, v.ID, 16), v.Expected) << "stream, id " << v.ID;
        const std::string file = dir.file(std::to_string(v.ID) + ".txt");
        tktest::WriteFileBytes(file, v.Message);
        EXPECT_EQ(HashFileByID(file, v.ID, 16), v.Expected) << "file, id " << v.ID;
    }
}

TEST(HashByID, EveryIdFromOneReadOfAFile)
{
    tktest::TempDir dir;
    const std::string file = dir.file("abc.txt");
    tktest::WriteFileBytes(file, "abc");
    std::vector<int32_t> ids;
    for (const TIdVector& v : kIdVectors)
        if (v.Message == std::string("abc"))
            ids.push_back(v.ID);
    ids.push_back(42); // unknown
    const std::vector<std::string> texts = HashFileByIDList(file, ids);
    ASSERT_EQ(texts.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(texts[i], HashFileByID(file, ids[i], 16)) << "id " << ids[i];
    EXPECT_EQ(texts.back(), "");
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {dir.file("missing"), dir.str(), fifo, std::string()})
        EXPECT_EQ(HashFileByIDList(name, ids), std::vector<std::string>(ids.size())) << name;
}

TEST(HashByID, EmptyTextKeepsLeadingZerosOnlyInBase16)
{
    EXPECT_EQ(HashStringByID("", 2002, 16), "00000000");
    EXPECT_EQ(HashStringByID("", 2002, 10), "0");
    EXPECT_EQ(HashStringByID("", 1000, 16), "00000001");
    EXPECT_EQ(HashStringByID("abc", 1000, 10), "38600999");
}

TEST(HashByID, UnknownIdsAndBasesGiveEmptyText)
{
    tktest::TempDir dir;
    const std::string file = dir.file("abc.txt");
    tktest::WriteFileBytes(file, "abc");
    for (int32_t id : {0, -1, 7000, 1002, 6005, 2000}) {
        for (int32_t base : {16, 10}) {
            EXPECT_EQ(HashStringByID("abc", id, base), "") << id;
            std::istringstream stream("abc");
            EXPECT_EQ(HashStreamByID(&stream, id, base), "") << id;
            EXPECT_EQ(HashFileByID(file, id, base), "") << id;
        }
    }
    // 272 would wrap to 16 in a byte.
    for (int32_t base : {0, 1, 63, 272, -16})
        EXPECT_EQ(HashStringByID("abc", 5003, base), "") << base;
}

TEST(HashByID, OtherBasesWithoutLeadingZeros)
{
    EXPECT_EQ(HashStringByID("abc", 5003, 10), "191415658344158766168031473277922803570");
    EXPECT_EQ(HashStringByID("abc", 5003, 2),
              "1001000000000001010100001001100000111100110100100100111110110000"
              "1101011010010110001111110111110100101000111000010111111101110010");
    // Bases 37 to 62 use lower-case letters as digits of their own: read back.
    for (const TIdVector& v : kIdVectors) {
        const std::string expected = v.Expected;
        for (int32_t base = 37; base <= 62; ++base) {
            const std::string text = HashStringByID(v.Message, v.ID, base);
            ASSERT_FALSE(text.empty());
            EXPECT_TRUE(text == "0" || text[0] != '0') << text;
            std::string back;
            ConvertBase(text, static_cast<uint8_t>(base), 16, back);
            // Written back in base 16 without the digest's leading zeros.
            ASSERT_LE(back.size(), expected.size());
            EXPECT_EQ(std::string(expected.size() - back.size(), '0') + back, expected)
                << "id " << v.ID << ", base " << base;
        }
    }
}

// Bases 2 to 36 checked by Python's int(), which reads any of them.
TEST(HashByID, EveryBaseUpTo36AgreesWithPython)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    std::string lines;
    for (const TIdVector& v : kIdVectors)
        for (int32_t base = 2; base <= 36; ++base)
            lines += std::to_string(base) + " " + HashStringByID(v.Message, v.ID, base) + " " + v.Expected + "\n";
    tktest::TempDir dir;
    const std::string input = dir.file("numbers.txt");
    tktest::WriteFileBytes(input, lines);
    const std::string script =
        "import sys\n"
        "for line in open(sys.argv[1]):\n"
        "    base, text, hexa = line.split()\n"
        "    if int(text, int(base)) != int(hexa, 16) or (base != '16' and len(text) > 1 and text[0] == '0'):\n"
        "        print(line.strip())\n";
    int code = -1;
    const std::string bad = tktest::RunCommand(
        "/usr/bin/python3 -c " + tktest::ShellQuote(script) + " " + tktest::ShellQuote(input), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bad, "");
}

TEST(HashByID, TextIsHashedAsUtf8)
{
    THashMD5 md5;
    EXPECT_EQ(HashStringByID("\xC3\xA4", 5003, 16), md5.ComputeBytes(TBytes{0xC3, 0xA4}).ToString());
    EXPECT_EQ(HashStringByID("", 7007, 16), "A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A");
}

// A valid text is hashed in place, an invalid one after its clean-up: both
// must give the digest of the cleaned bytes, for every id, whatever text the
// same thread hashed before.
TEST(HashByID, TextsInPlaceAndCleanedGiveTheDigestOfTheirUtf8)
{
    std::string mixed;
    for (int i = 0; i < 40; ++i)
        mixed += "Gr\xC3\xBC\xC3\x9F" + std::string(static_cast<size_t>(i % 7), 'e') + "\xE2\x82\xAC\xF0\x9F\x98\x80 ";
    const std::string texts[] = {"",
                                 "abc",
                                 std::string(1000, 'q'),
                                 mixed,
                                 std::string(31, 'a') + "\xC3\xA4" + std::string(40, 'b'),
                                 "a\xC0\xAF" "b",
                                 std::string(33, 'a') + "\xFF",
                                 mixed + "\xE2\x82",
                                 std::string("\0\xED\xA0\x80z", 5),
                                 // Long texts are checked in pieces of 64 KiB: a character across
                                 // the border, a fault after it and one just before it.
                                 std::string(65535, 'a') + "\xE2\x82\xAC" + std::string(70000, 'b'),
                                 std::string(65534, 'a') + "\xF0\x9F\x98\x80\xFF" + std::string(10, 'b'),
                                 std::string(65533, 'a') + "\xFF\xC3\xA4" + std::string(65536 * 2, 'c') + "\xE2"};
    for (const TIdVector& v : kIdVectors) {
        for (const std::string& text : texts) {
            std::istringstream clean(CleanUTF8(text));
            const std::string expected = HashStreamByID(&clean, v.ID, 16);
            EXPECT_EQ(HashStringByID(text, v.ID, 16), expected) << v.ID << " of " << text.size() << " bytes";
        }
    }
    for (const std::string& text : texts) {
        const std::string clean = CleanUTF8(text);
        const TBytes bytes(clean.begin(), clean.end());
        THashSHA2_512 hash;
        const std::string expected = hash.ComputeBytes(bytes).ToString();
        EXPECT_EQ(hash.ComputeString(text, TEncoding::UTF8()).ToString(), expected);
    }
}

TEST(HashByID, StreamIsHashedFromItsPosition)
{
    std::istringstream stream("xyzabc");
    stream.seekg(3);
    EXPECT_EQ(HashStreamByID(&stream, 6002, 16), "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC");
    // At its end but sound: the digest of the empty message.
    stream.clear();
    stream.seekg(0, std::ios::end);
    EXPECT_EQ(HashStreamByID(&stream, 6002, 16), HashStringByID("", 6002, 16));
}

// A stream that has already failed, or none at all, has no content to vouch
// for: the empty text, not the digest of the empty message.
TEST(HashByID, FailedOrMissingStreamsGiveEmptyText)
{
    for (const TIdVector& v : kIdVectors) {
        EXPECT_EQ(HashStreamByID(nullptr, v.ID, 16), "") << v.ID;
        std::istringstream read("abc");
        std::string all;
        read >> all >> all; // the second read fails at the end
        ASSERT_TRUE(read.fail());
        EXPECT_EQ(HashStreamByID(&read, v.ID, 16), "") << v.ID;
        std::ifstream missing("/nonexistent/file", std::ios::binary);
        EXPECT_EQ(HashStreamByID(&missing, v.ID, 16), "") << v.ID;
    }
    std::istringstream failed("abc");
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(HashStreamMD5(&failed), "");
    EXPECT_EQ(HashStreamSHA2_256(nullptr), "");
}

// A file swapped for a pipe between a check of its name and the opening must
// not block the reader thread: the name is hashed as a file or not at all.
TEST(HashByID, FileSwappedForAPipeNeverBlocks)
{
    tktest::TempDir dir;
    const std::string target = dir.file("target");
    const std::string other = dir.file("other");
    tktest::WriteFileBytes(target, "abc");
    ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    const std::string digest = HashStringByID("abc", 5003, 16);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    });
    auto hashing = std::async(std::launch::async, [&] {
        int unexpected = 0;
        for (int i = 0; i < 3000; ++i) {
            const std::string result = HashFileByID(target, 5003, 16);
            if (!result.empty() && result != digest)
                ++unexpected;
        }
        return unexpected;
    });
    // A reader stuck in opening the pipe is released by a writer, so a fault
    // fails the test instead of hanging the run.
    const bool finished = hashing.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    stop = true;
    swapper.join();
    if (!finished) {
        for (const std::string& name : {target, other}) {
            const int writer = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    }
    EXPECT_TRUE(finished) << "a reader blocked on the pipe";
    EXPECT_EQ(hashing.get(), 0);
}

TEST(HashByID, FilesThatCannotBeHashedGiveEmptyText)
{
    tktest::TempDir dir;
    EXPECT_EQ(HashFileByID(dir.file("missing.bin"), 3001, 16), "");
    EXPECT_EQ(HashFileByID(dir.str(), 3001, 16), "");
    EXPECT_EQ(HashFileByID("", 3001, 16), "");
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes to the pipe: opening it must not block.
    EXPECT_EQ(HashFileByID(fifo, 3001, 16), "");
    // A file that exists but cannot be opened (root may open anything).
    const std::string locked = dir.file("locked.bin");
    tktest::WriteFileBytes(locked, "abc");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    if (::geteuid() != 0) {
        EXPECT_EQ(HashFileByID(locked, 3001, 16), "");
    }
}

// Kernel files that refuse to seek to their end (version) or claim a size of 0
// (environ) are hashed with their whole content.
TEST(HashByID, FilesWithoutATrueSizeAreHashedWhole)
{
    for (const char* name : {"/proc/version", "/proc/self/environ"}) {
        std::ifstream in(name, std::ios::binary);
        if (!in.is_open())
            continue;
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(content.empty()) << name;
        EXPECT_EQ(HashFileByID(name, 5003, 16), HashStringByID(content, 5003, 16)) << name;
    }
}

// A stream whose device fails after some bytes, as a disk or a network share can.
class TFailingBuf : public std::streambuf {
public:
    explicit TFailingBuf(std::string AData) : data_(std::move(AData))
    {
        setg(data_.data(), data_.data(), data_.data() + data_.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string data_;
};

// A read error gives the empty text: the digest of the bytes read before it
// would pass for the checksum of the whole content.
TEST(HashByID, ReadErrorsGiveEmptyText)
{
    for (const TIdVector& v : kIdVectors) {
        for (std::size_t readable : {std::size_t{0}, std::size_t{100}, std::size_t{70000}}) {
            TFailingBuf buf(std::string(readable, 'x'));
            std::istream stream(&buf);
            EXPECT_EQ(HashStreamByID(&stream, v.ID, 16), "") << v.ID << " after " << readable;
        }
    }
    // Reading the process's memory from address 0 fails with an I/O error.
    EXPECT_EQ(HashFileByID("/proc/self/mem", 5003, 16), "");
}

// The reader threads of the file list hash files at the same time.
TEST(HashByID, ThreadsHashAtTheSameTime)
{
    tktest::TempDir dir;
    const std::string file = dir.file("data.bin");
    std::string data(100000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + (i >> 10));
    tktest::WriteFileBytes(file, data);
    std::vector<std::string> expected;
    for (const TIdVector& v : kIdVectors)
        expected.push_back(HashFileByID(file, v.ID, 16));
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&file, &result] {
            for (const TIdVector& v : kIdVectors)
                result.push_back(HashFileByID(file, v.ID, 16));
        });
    for (std::thread& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}

TEST(HashByID, EmptyAndMultiChunkFiles)
{
    tktest::TempDir dir;
    const std::string empty = dir.file("empty.bin");
    tktest::WriteFileBytes(empty, "");
    std::string big(3 * 65536 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 13 + (i >> 9));
    const std::string bigFile = dir.file("big.bin");
    tktest::WriteFileBytes(bigFile, big);
    for (const TIdVector& v : kIdVectors) {
        EXPECT_EQ(HashFileByID(empty, v.ID, 16), HashStringByID("", v.ID, 16)) << v.ID;
        std::istringstream whole(big);
        EXPECT_EQ(HashFileByID(bigFile, v.ID, 16), HashStreamByID(&whole, v.ID, 16)) << v.ID;
    }
}

// ---------------------------------------------------------------------------
// Outside references on the same generated files.

// Lengths around every block size and padding boundary of the algorithms
// (32-byte GOST blocks, 64-byte blocks, the SHA-3 rates 72, 104, 136, 144) and
// across the 65,536-byte read chunk.
const std::size_t kFileSizes[] = {0,   1,   3,   31,  32,  33,   55,    56,    63,    64,    65,
                                  71,  72,  73,  103, 104, 105,  119,   120,   128,   135,   136,
                                  137, 143, 144, 145, 200, 1000, 65535, 65536, 65537, 200003};

struct TReference {
    int32_t ID;
    const char* Tool;
    // Run with the file names appended; prints "digest name" (name maybe after "*").
    std::string Command;
};

// AExpression turns the file's bytes d into the digest text.
std::string Python(const std::string& AImports, const std::string& AExpression)
{
    return "/usr/bin/python3 -c " +
        tktest::ShellQuote("import sys, " + AImports +
                           "\nfor p in sys.argv[1:]:\n"
                           "    d = open(p, 'rb').read()\n"
                           "    print(" +
                           AExpression + ", p)\n");
}

std::string PythonHashlib(const std::string& AName)
{
    return Python("hashlib", "hashlib.new('" + AName + "', d).hexdigest()");
}

bool PythonHas(const std::string& AName)
{
    int code = -1;
    tktest::RunCommand("/usr/bin/python3 -c " +
                           tktest::ShellQuote("import hashlib; hashlib.new('" + AName + "', b'')") + " 2>/dev/null",
                       &code);
    return code == 0;
}

bool OpenSslHas(const std::string& AOption)
{
    int code = -1;
    tktest::RunCommand("echo | openssl dgst -provider legacy -provider default " + AOption + " >/dev/null 2>&1", &code);
    return code == 0;
}

class HashByIDTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t size : kFileSizes) {
            std::string bytes(size, '\0');
            for (std::size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
            files_.push_back(dir_.file(std::to_string(size) + ".bin"));
            tktest::WriteFileBytes(files_.back(), bytes);
        }
        // 64 bytes of 0xFF: GOST's control sum carries through all its words.
        files_.push_back(dir_.file("ones.bin"));
        tktest::WriteFileBytes(files_.back(), std::string(64, '\xFF'));
    }

    void Check(const TReference& AReference)
    {
        std::string names;
        for (const std::string& f : files_)
            names.append(" ").append(tktest::ShellQuote(f));
        int code = -1;
        const std::string output = tktest::RunCommand(AReference.Command + names, &code);
        ASSERT_EQ(code, 0) << AReference.Command;
        std::map<std::string, std::string> digests;
        std::istringstream lines(output);
        std::string digest, name;
        while (lines >> digest >> name)
            digests[name[0] == '*' ? name.substr(1) : name] = Lower(digest);
        for (const std::string& f : files_) {
            ASSERT_TRUE(digests.count(f)) << AReference.Tool << " gave nothing for " << f;
            EXPECT_EQ(Lower(HashFileByID(f, AReference.ID, 16)), digests[f])
                << "id " << AReference.ID << " against " << AReference.Tool << " on " << f;
        }
    }

    tktest::TempDir dir_;
    std::vector<std::string> files_;
};

TEST_F(HashByIDTools, Rhash)
{
    ASSERT_TRUE(tktest::ToolInstalled("rhash"));
    const std::pair<int32_t, const char*> algorithms[] = {
        {1001, "whirlpool"}, {2002, "crc32"},    {3001, "gost94"},   {5002, "md4"},      {5003, "md5"},
        {6002, "ripemd160"}, {7001, "sha1"},     {7002, "sha-224"},  {7003, "sha-256"},  {7004, "sha-384"},
        {7005, "sha-512"},   {7006, "sha3-224"}, {7007, "sha3-256"}, {7008, "sha3-384"}, {7009, "sha3-512"},
    };
    for (const auto& [id, name] : algorithms)
        Check({id, "rhash", "rhash -p " + tktest::ShellQuote(std::string("%{") + name + "} %p\\n")});
}

TEST_F(HashByIDTools, OpenSsl)
{
    ASSERT_TRUE(tktest::ToolInstalled("openssl"));
    const std::pair<int32_t, const char*> algorithms[] = {
        {1001, "-whirlpool"}, {5002, "-md4"},      {5003, "-md5"},      {6002, "-ripemd160"}, {7001, "-sha1"},
        {7002, "-sha224"},    {7003, "-sha256"},   {7004, "-sha384"},   {7005, "-sha512"},    {7006, "-sha3-224"},
        {7007, "-sha3-256"},  {7008, "-sha3-384"}, {7009, "-sha3-512"},
    };
    for (const auto& [id, option] : algorithms) {
        if (!OpenSslHas(option)) {
            ADD_FAILURE() << "openssl cannot " << option;
            continue;
        }
        Check({id, "openssl", std::string("openssl dgst -provider legacy -provider default -r ") + option});
    }
}

// SHA-384 and SHA-512 of texts, which a valid text of up to 64 KiB reaches
// without the hash object: every length up to three blocks and across 64 KiB,
// letters of one to four bytes, and faulty texts (a stray continuation byte,
// a cut character at the end) that take the cleaned way, through every CPU
// path, against openssl on the bytes the texts stand for.
TEST(HashByIDText, ShaFiveTwelveTextsOfEveryLengthAgainstOpenssl)
{
    ASSERT_TRUE(tktest::ToolInstalled("openssl"));
    const std::string letters[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", " "};
    std::vector<std::string> texts;
    uint32_t x = 7;
    auto textOf = [&](std::size_t ALength) {
        std::string text;
        while (text.size() < ALength) {
            x = x * 1103515245 + 12345;
            const std::string& letter = letters[(x >> 16) % std::size(letters)];
            text += text.size() + letter.size() <= ALength ? letter : std::string(ALength - text.size(), 'z');
        }
        return text;
    };
    for (std::size_t n = 0; n <= 400; ++n)
        texts.push_back(textOf(n));
    for (std::size_t n : {65535, 65536, 65537})
        texts.push_back(textOf(n));
    for (std::size_t n : {1, 50, 111, 112, 130, 65535}) {
        std::string stray = textOf(n);
        stray.insert(stray.size() / 2, "\x80");
        texts.push_back(stray);
        texts.push_back(textOf(n) + "\xE2\x82");
    }
    tktest::TempDir dir;
    std::string names;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string file = dir.file(std::to_string(i) + ".txt");
        tktest::WriteFileBytes(file, CleanUTF8(texts[i]));
        names.append(" ").append(tktest::ShellQuote(file));
    }
    const std::pair<std::string (*)(const std::string&), const char*> algorithms[] = {
        {HashStringSHA2_384, "-sha384"}, {HashStringSHA2_512, "-sha512"}};
    for (const auto& [hash, option] : algorithms) {
        int code = -1;
        const std::string output = tktest::RunCommand(std::string("openssl dgst -r ") + option + names, &code);
        ASSERT_EQ(code, 0) << option;
        std::istringstream lines(output);
        std::vector<std::string> expected;
        std::string digest, name;
        while (lines >> digest >> name)
            expected.push_back(Lower(digest));
        ASSERT_EQ(expected.size(), texts.size()) << option;
        for (const auto& path : hashtest::kVectorPaths) {
            AllowCpuFeatures(path.allowed);
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(Lower(hash(texts[i])), expected[i])
                    << option << " " << path.name << ", text " << i << " of " << texts[i].size() << " bytes";
        }
        ForcePortableCpuPaths(false);
    }
}

TEST_F(HashByIDTools, PythonHashlib)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    const std::pair<int32_t, const char*> algorithms[] = {
        {5003, "md5"},      {6002, "ripemd160"}, {7001, "sha1"},     {7002, "sha224"},
        {7003, "sha256"},   {7004, "sha384"},    {7005, "sha512"},   {7006, "sha3_224"},
        {7007, "sha3_256"}, {7008, "sha3_384"},  {7009, "sha3_512"},
    };
    for (const auto& [id, name] : algorithms) {
        if (!PythonHas(name)) {
            // Python's ripemd160 comes from OpenSSL's legacy provider, which the
            // machine's OpenSSL configuration may leave off; the openssl test
            // above loads that provider itself and checks ripemd160 anyway.
            if (std::string_view(name) != "ripemd160")
                ADD_FAILURE() << "python3's hashlib has no " << name;
            continue;
        }
        Check({id, "python3 hashlib", PythonHashlib(name)});
    }
}

// The checksums: zlib's Adler-32 and CRC-32, crcmod's CRC-32/BZIP2; the
// reversed classes give the CRC least significant byte first.
TEST_F(HashByIDTools, PythonChecksums)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    Check({1000, "python3 zlib", Python("zlib", "'%08x' % zlib.adler32(d)")});
    Check({2002, "python3 zlib", Python("zlib", "'%08x' % zlib.crc32(d)")});
    Check({2003, "python3 zlib", Python("zlib", "zlib.crc32(d).to_bytes(4, 'little').hex()")});
    Check({2001, "python3 crcmod",
           Python("crcmod.predefined", "crcmod.predefined.mkCrcFun('crc-32-bzip2')(d).to_bytes(4, 'little').hex()")});
}

} // namespace
