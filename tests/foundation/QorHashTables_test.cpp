/*
 * Tests the hash helpers. MurmurHash2 is checked against fixed values and against a Python
 * transcription that runs as a child process. TStrIntHashTable is checked for overwrite, lookup,
 * holding far more keys than buckets, and clearing. TBloomFilter is checked for counting,
 * membership and its false-hit rate. The Python route needs /usr/bin/python3 and first writes the
 * script into a temporary directory.
 */
#include "QorHashTables.h"

#include "MurmurHashFuncs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An independent MurmurHash2 in Python, the published algorithm written out.
const char* kPythonMurmur = R"(
import sys
def murmur2(data, seed=0x9747B28C):
    m = 0x5BD1E995; M = 0xFFFFFFFF
    h = (seed ^ len(data)) & M
    n = len(data) // 4 * 4
    for i in range(0, n, 4):
        k = int.from_bytes(data[i:i+4], 'little')
        k = (k * m) & M; k ^= k >> 24; k = (k * m) & M
        h = (h * m) & M; h ^= k
    rest = data[n:]
    if len(rest) >= 3: h ^= rest[2] << 16
    if len(rest) >= 2: h ^= rest[1] << 8
    if len(rest) >= 1:
        h ^= rest[0]; h = (h * m) & M
    h ^= h >> 13; h = (h * m) & M; h ^= h >> 15
    return h
for arg in sys.argv[1:]:
    print('%08X' % murmur2(bytes.fromhex(arg)))
)";

// Turns raw bytes into lowercase two-digit hex, the form bytes.fromhex in the script reads back,
// so NUL and non-ASCII bytes pass the shell intact; "\0\xff\x80" becomes "00ff80".
std::string Hex(const std::string& bytes)
{
    std::string out;
    char buf[3];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

TEST(MurmurHash2, KnownValues)
{
    EXPECT_EQ(MurmurHash2(""), 0x106E08D9u);
    EXPECT_EQ(MurmurHash2("abc"), 0x1C94221Bu);
    EXPECT_EQ(MurmurHash2("TXT"), 0x3F9AED96u);
}

TEST(MurmurHash2, MatchesAnOutsideImplementation)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    const std::vector<std::string> texts = {
        "a",
        "ab",
        "abc",
        "abcd",
        "abcde",
        "The quick brown fox jumps over the lazy dog",
        "Grüße, 中文 𝄞",
        std::string("\0\xff\x80", 3),
        std::string(1000, 'x'),
    };
    const tktest::TempDir dir;
    const std::string script = dir.file("murmur.py");
    tktest::WriteFileBytes(script, kPythonMurmur);
    std::string command = "/usr/bin/python3 " + tktest::ShellQuote(script);
    for (const auto& t : texts)
        command += " " + (t.empty() ? std::string("''") : Hex(t));
    int rc = -1;
    std::istringstream lines(tktest::RunCommand(command, &rc));
    ASSERT_EQ(rc, 0);
    for (const auto& t : texts) {
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        char got[9];
        // Eight uppercase hex digits, to compare byte for byte with the script's '%08X' output.
        std::snprintf(got, sizeof got, "%08X", MurmurHash2(t));
        EXPECT_EQ(got, expected) << t;
    }
}

TEST(TStrIntHashTable, PutGetContainsClear)
{
    TStrIntHashTable table(117);
    // 52 is 0x3F9AED96, the hash checked for "TXT" above, modulo 117.
    EXPECT_EQ(table.BucketOf("TXT"), 52u);
    EXPECT_FALSE(table.ContainsItems());
    table.Put("TXT", 1);
    // A second Put on the same key replaces the value: the count stays 1 and Get returns 5.
    table.Put("TXT", 5);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Get("TXT", -1), 5);
    EXPECT_FALSE(table.Contains("txt")); // keys compare byte for byte
    EXPECT_EQ(table.Get("txt", -1), -1);
    for (int i = 0; i < 500; ++i)
        table.Put("key" + std::to_string(i), i);
    // 501 is the 500 new keys plus "TXT"; with only 117 buckets, many buckets must hold several
    // keys.
    EXPECT_EQ(table.Count(), 501);
    EXPECT_TRUE(table.ContainsItems());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(table.Get("key" + std::to_string(i), -1), i);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.ContainsItems());
    EXPECT_FALSE(table.Contains("TXT"));
    // Clear drops every entry but keeps the bucket count given to the constructor; afterwards the
    // empty string works as a key.
    EXPECT_EQ(table.BucketCount(), 117u);
    table.Put("", 3);
    EXPECT_TRUE(table.Contains(""));
}

TEST(TBloomFilter, HitsCountAndClear)
{
    TBloomFilter filter(10);
    EXPECT_EQ(filter.FilterSize(), 10u);
    EXPECT_EQ(filter.ByteCount(), 2);
    EXPECT_FALSE(filter.Contains("never"));
    filter.Add("a.txt");
    filter.Add("a.txt");
    filter.Add("b.txt");
    // Duplicates are counted: three Add calls give 3 though only two distinct texts went in.
    EXPECT_EQ(filter.CountItemsAdded(), 3);
    EXPECT_TRUE(filter.Contains("a.txt"));
    EXPECT_TRUE(filter.Contains("b.txt"));
    filter.Clear();
    EXPECT_EQ(filter.CountItemsAdded(), 0);
    EXPECT_FALSE(filter.Contains("a.txt"));
    EXPECT_FALSE(filter.Contains("never"));

    // With room to spare, texts never added are mostly reported absent.
    TBloomFilter big(1 << 20);
    for (int i = 0; i < 1000; ++i)
        big.Add("/home/user/file" + std::to_string(i));
    int falseHits = 0;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(big.Contains("/home/user/file" + std::to_string(i)));
        falseHits += big.Contains("/home/other/file" + std::to_string(i));
    }
    // Allows fewer than 10 false hits in 1000 probes of paths never added; each bool result adds 0
    // or 1.
    EXPECT_LT(falseHits, 10);
}

} // namespace
