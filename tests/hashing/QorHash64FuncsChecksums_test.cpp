// Adler-32, the parametrised CRC engine and the fast CRC-32 classes.

#include "CpuPaths.h"
#include "GuardedPage.h"
#include "HashFuncs.h"
#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"
#include "QorHash64FuncsNI.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "foundation/QorBasic.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

TBytes Text(const std::string& AText) { return TBytes(AText.begin(), AText.end()); }

TBytes Pattern(std::size_t ALength, uint32_t ASeed = 1)
{
    TBytes out(ALength);
    uint32_t x = ASeed;
    for (auto& b : out) {
        x = x * 1664525 + 1013904223;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

const TBytes kCheck = Text("123456789");

struct TCrcModel {
    const char* name;
    int32_t width;
    uint64_t polynomial;
    uint64_t init;
    bool refin;
    bool refout;
    uint64_t xorout;
    uint64_t check;
};

// Catalogue entries; the widths 17, 21 and 31 and the made-up width 37 keep
// registers wider than the next smaller digest.
const TCrcModel kModels[] = {
    {"CRC-3/GSM", 3, 0x3, 0x0, false, false, 0x7, 0x4},
    {"CRC-5/USB", 5, 0x05, 0x1f, true, true, 0x1f, 0x19},
    {"CRC-8/SMBUS", 8, 0x07, 0x00, false, false, 0x00, 0xf4},
    {"CRC-12/UMTS", 12, 0x80f, 0x000, false, true, 0x000, 0xdaf},
    {"CRC-16/ARC", 16, 0x8005, 0x0000, true, true, 0x0000, 0xbb3d},
    {"CRC-17/CAN-FD", 17, 0x1685b, 0x00000, false, false, 0x00000, 0x04f03},
    {"CRC-21/CAN-FD", 21, 0x102899, 0x000000, false, false, 0x000000, 0x0ed841},
    {"CRC-24/OPENPGP", 24, 0x864cfb, 0xb704ce, false, false, 0x000000, 0x21cf02},
    {"CRC-31/PHILIPS", 31, 0x04c11db7, 0x7fffffff, false, false, 0x7fffffff, 0x0ce9e46c},
    {"CRC-32/BZIP2", 32, 0x04c11db7, 0xffffffff, false, false, 0xffffffff, 0xfc891918},
    {"CRC-32/ISO-HDLC", 32, 0x04c11db7, 0xffffffff, true, true, 0xffffffff, 0xcbf43926},
    {"CRC-40/GSM", 40, 0x0004820009, 0x0000000000, false, false, 0xffffffffff, 0xd4164fc646},
    {"CRC-64/XZ", 64, 0x42f0e1eba9ea3693, 0xffffffffffffffff, true, true, 0xffffffffffffffff, 0x995dc9bbdf1939fa},
};

// A bit-at-a-time CRC straight from the parameter model, independent of the
// table engine.
uint64_t ReferenceCrc(const TCrcModel& AModel, const TBytes& AData)
{
    const uint64_t mask = AModel.width == 64 ? ~uint64_t{0} : (uint64_t{1} << AModel.width) - 1;
    auto reflect = [](uint64_t v, int bits) {
        uint64_t r = 0;
        for (int i = 0; i < bits; ++i)
            if (v >> i & 1)
                r |= uint64_t{1} << (bits - 1 - i);
        return r;
    };
    uint64_t reg = AModel.init & mask;
    for (uint8_t byte : AData) {
        const uint64_t c = AModel.refin ? reflect(byte, 8) : byte;
        for (int i = 7; i >= 0; --i) {
            const uint64_t top = (reg >> (AModel.width - 1)) & 1;
            reg = (reg << 1) & mask;
            if (top ^ ((c >> i) & 1))
                reg ^= AModel.polynomial;
        }
    }
    if (AModel.refout)
        reg = reflect(reg, AModel.width);
    return (reg ^ AModel.xorout) & mask;
}

std::unique_ptr<THashCRC> MakeCrc(const TCrcModel& AModel, bool AReverse = false)
{
    return std::make_unique<THashCRC>(AModel.width, AModel.polynomial, AModel.init, AModel.refin, AModel.refout,
                                      AModel.xorout, AModel.check, AReverse);
}

uint64_t DigestValue(const TBytes& ABytes)
{
    uint64_t v = 0;
    for (uint8_t b : ABytes)
        v = (v << 8) | b;
    return v;
}

std::size_t ExpectedDigestSize(int32_t AWidth) { return AWidth <= 7 ? 1 : AWidth <= 16 ? 2 : AWidth <= 32 ? 4 : 8; }

TEST(GenericCrc, CatalogueCheckValues)
{
    for (const TCrcModel& m : kModels) {
        auto crc = MakeCrc(m);
        const TBytes digest = crc->ComputeBytes(kCheck).GetBytes();
        EXPECT_EQ(digest.size(), ExpectedDigestSize(m.width)) << m.name;
        EXPECT_EQ(crc->GetHashSize(), static_cast<int32_t>(ExpectedDigestSize(m.width))) << m.name;
        EXPECT_EQ(DigestValue(digest), m.check) << m.name;
        EXPECT_EQ(ReferenceCrc(m, kCheck), m.check) << m.name;
    }
}

TEST(GenericCrc, WideRegistersAreKeptWhole)
{
    // Widths between the digest sizes keep every register bit.
    const TCrcModel odd[] = {
        {"width 20", 20, 0x8359f, 0xabcde, false, false, 0x12345, 0},
        {"width 23", 23, 0x41b7f3, 0x7fffff, true, true, 0x000000, 0},
        {"width 33", 33, 0x1e0d2a3b5, 0x1ffffffff, false, false, 0x100000001, 0},
        {"width 37", 37, 0x1a2b3c4d5f, 0x0, true, false, 0x1fffffffff, 0},
        {"width 39", 39, 0x4c11db7ab1, 0x7fffffffff, false, true, 0x0, 0},
    };
    const TBytes data = Pattern(1000, 7);
    for (const TCrcModel& m : odd) {
        auto crc = MakeCrc(m);
        const TBytes digest = crc->ComputeBytes(data).GetBytes();
        EXPECT_EQ(digest.size(), ExpectedDigestSize(m.width)) << m.name;
        EXPECT_EQ(DigestValue(digest), ReferenceCrc(m, data)) << m.name;
    }
}

TEST(GenericCrc, AgreesWithBitwiseReferenceOnEveryModel)
{
    for (std::size_t length : {0u, 1u, 2u, 7u, 100u, 1025u}) {
        const TBytes data = Pattern(length, static_cast<uint32_t>(length));
        for (const TCrcModel& m : kModels)
            EXPECT_EQ(DigestValue(MakeCrc(m)->ComputeBytes(data).GetBytes()), ReferenceCrc(m, data))
                << m.name << " length " << length;
    }
}

TEST(GenericCrc, ReversedResultBytes)
{
    EXPECT_EQ(THashCRC32_BZIP2_REVERSED().ComputeBytes(kCheck).ToString(), "181989FC");
    EXPECT_EQ(MakeCrc(kModels[4], true)->ComputeBytes(kCheck).ToString(), "3DBB");              // CRC-16/ARC
    EXPECT_EQ(MakeCrc(kModels[12], true)->ComputeBytes(kCheck).ToString(), "FA3919DFBBC95D99"); // CRC-64/XZ
    EXPECT_EQ(MakeCrc(kModels[0], true)->ComputeBytes(kCheck).ToString(), "04");                // 1 byte: no change
    // Width 21 is never reversed.
    EXPECT_EQ(MakeCrc(kModels[6], true)->ComputeBytes(kCheck).ToString(), "000ED841");
    EXPECT_EQ(MakeCrc(kModels[8], true)->ComputeBytes(kCheck).ToString(), "6CE4E90C"); // width 31
}

TEST(GenericCrc, ChangedParametersRebuildTheTable)
{
    THashCRC32_BZIP2_REVERSED crc;
    crc.ComputeBytes(kCheck);
    crc.SetReflectInput(true);
    crc.SetReflectOutput(true);
    crc.Initialize();
    // Now the zip CRC-32, still with reversed bytes.
    EXPECT_EQ(crc.ComputeBytes(kCheck).ToString(), "2639F4CB");
    crc.SetWidth(16);
    crc.SetPolynomial(0x8005);
    crc.SetInitialValue(0);
    crc.SetOutputXor(0);
    crc.Initialize();
    EXPECT_EQ(crc.ComputeBytes(kCheck).ToString(), "3DBB");
}

TEST(GenericCrc, UnsupportedWidthGivesAnEmptyDigest)
{
    for (int32_t width : {0, 2, 65, -1}) {
        THashCRC crc(width, 0x7, 0, false, false, 0, 0, false);
        EXPECT_EQ(crc.GetHashSize(), 0);
        EXPECT_TRUE(crc.ComputeBytes(kCheck).GetBytes().empty()) << width;
    }
}

TEST(GenericCrc, SplitFeedingMatchesOnePiece)
{
    const TBytes data = Pattern(200, 3);
    for (const TCrcModel& m : kModels) {
        auto crc = MakeCrc(m);
        const std::string whole = crc->ComputeBytes(data).ToString();
        for (std::ptrdiff_t k = 0; k <= 200; k += 7) {
            crc->TransformBytes(data, 0, k);
            crc->TransformBytes(data, k, 200 - k);
            EXPECT_EQ(crc->TransformFinal().ToString(), whole) << m.name << " split at " << k;
        }
    }
}

TEST(ChecksumClasses, CheckStringsAndEmptyMessage)
{
    const struct {
        std::unique_ptr<THashBase> hash;
        const char* check;
        const char* empty;
    } cases[] = {
        {std::make_unique<THashAdler32>(), "091E01DE", "00000001"},
        {std::make_unique<THashCRC32_PKZIP>(), "CBF43926", "00000000"},
        {std::make_unique<THashCRC32_PKZIP_REVERSED>(), "2639F4CB", "00000000"},
        {std::make_unique<THashCRC32_BZIP2_REVERSED>(), "181989FC", "00000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hash->ComputeBytes(kCheck).ToString(), c.check) << c.hash->GetName();
        EXPECT_EQ(c.hash->ComputeBytes({}).ToString(), c.empty) << c.hash->GetName();
        EXPECT_EQ(c.hash->GetHashSize(), 4);
        EXPECT_EQ(c.hash->GetBlockSize(), 1);
    }
    EXPECT_EQ(THashAdler32().ComputeBytes(Text("abc")).GetUInt32(), 0x024D0127u);
}

// The CRC-32 paths: everything the CPU offers (512-bit folding where there is
// VPCLMULQDQ), the 128-bit folding (AVX-512 switched off), the tables alone.
class Crc32Paths : public ::testing::TestWithParam<hashtest::TCpuPath> {
protected:
    void SetUp() override { AllowCpuFeatures(GetParam().allowed); }
    void TearDown() override { ForcePortableCpuPaths(false); }
};

INSTANTIATE_TEST_SUITE_P(Paths, Crc32Paths, ::testing::ValuesIn(hashtest::kVectorPaths),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_P(Crc32Paths, MatchesZlibOnEveryLengthAndOffset)
{
    const TBytes data = Pattern(5000, 11);
    THashCRC32_PKZIP crc;
    THashCRC32_PKZIP_REVERSED reversed;
    THashAdler32 adler;
    // Every length up to past the 512-bit path's minimum of 512 bytes and its
    // first whole step of 1024, then a sparser sweep; fed, and whole through
    // ComputeBytes (which has a way of its own).
    for (std::size_t offset = 0; offset < 16; offset += 3) {
        for (std::size_t length = 0; length + offset <= data.size(); length += (length < 1100 ? 1 : 97)) {
            const uint8_t* p = data.data() + offset;
            const auto expected = static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(length)));
            crc.Initialize();
            crc.TransformBytes(p, length);
            ASSERT_EQ(crc.TransformFinal().GetUInt32(), expected) << "offset " << offset << " length " << length;
            const TBytes message(p, p + length);
            ASSERT_EQ(crc.ComputeBytes(message).GetUInt32(), expected) << "offset " << offset << " length " << length;
            ASSERT_EQ(reversed.ComputeBytes(message).GetUInt32(), __builtin_bswap32(expected))
                << "offset " << offset << " length " << length;
            adler.Initialize();
            adler.TransformBytes(p, length);
            ASSERT_EQ(adler.TransformFinal().GetUInt32(), adler32(1, p, static_cast<uInt>(length)))
                << "offset " << offset << " length " << length;
        }
    }
}

TEST_P(Crc32Paths, PiecesOfAnySizeGiveTheSameValue)
{
    for (std::size_t length : {15u, 16u, 17u, 33u, 4099u}) {
        const TBytes data = Pattern(length, 5);
        const uint32_t expected = crc32(0, data.data(), static_cast<uInt>(length));
        for (std::size_t piece = 1; piece <= 20; ++piece) {
            THashCRC32_PKZIP crc;
            for (std::size_t at = 0; at < length; at += piece)
                crc.TransformBytes(data.data() + at, std::min(piece, length - at));
            EXPECT_EQ(crc.TransformFinal().GetUInt32(), expected) << length << "/" << piece;
        }
        // Large pieces straddling the hardware path's minimum.
        THashCRC32_PKZIP crc;
        crc.TransformBytes(data.data(), length / 2);
        crc.TransformBytes(data.data() + length / 2, length - length / 2);
        EXPECT_EQ(crc.TransformFinal().GetUInt32(), expected);
    }
}

// A message streamed in two parts, as a host feeds the class: every length
// up to past the short form's 128 bytes, split at every point, each part at
// the start or at the end of a page between pages that may not be read (the
// parts need not lie together), on every path. The class, the update chained
// and the short form carried on from the first part's CRC give zlib's value
// of the whole.
TEST_P(Crc32Paths, TwoPartsSplitAnywhereGiveTheWholeMessagesValue)
{
    tktest::TGuardedText firstGuard, secondGuard;
    ASSERT_TRUE(firstGuard.Ready() && secondGuard.Ready());
    const bool vpclmul = HashUseVpclmul();
    const bool pclmul = HashUsePclmul();
    const TBytes data = Pattern(200, 7);
    std::unique_ptr<THashBase> hash = std::make_unique<THashCRC32_PKZIP>();
    for (std::size_t length = 0; length <= data.size(); ++length) {
        const std::string_view message(reinterpret_cast<const char*>(data.data()), length);
        const auto expected = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(length)));
        for (std::size_t split = 0; split <= length; ++split)
            for (const int firstPlace : {0, -1})
                for (const int secondPlace : {0, -1}) {
                    const auto* first =
                        reinterpret_cast<const uint8_t*>(firstGuard.Place(message.substr(0, split), firstPlace).data());
                    const auto* second =
                        reinterpret_cast<const uint8_t*>(secondGuard.Place(message.substr(split), secondPlace).data());
                    const std::size_t rest = length - split;
                    hash->Initialize();
                    hash->TransformBytes(first, split);
                    hash->TransformBytes(second, rest);
                    ASSERT_EQ(hash->TransformFinal().GetUInt32(), expected)
                        << length << " split at " << split << ", places " << firstPlace << " " << secondPlace;
                    const uint32_t crc = Crc32PKZipUpdate(0, first, split);
                    ASSERT_EQ(Crc32PKZipUpdate(crc, second, rest), expected) << length << " split at " << split;
                    if (vpclmul && (rest >= 4 || rest == 0) && rest <= 128) {
                        ASSERT_EQ(Crc32UpdateVpclmul(crc, second, rest), expected) << length << " split at " << split;
                    }
                    if (pclmul && (rest >= 4 || rest == 0) && rest <= 128) {
                        ASSERT_EQ(Crc32UpdatePclmul(crc, second, rest), expected) << length << " split at " << split;
                    }
                }
    }
}

// A text is hashed straight from its bytes when it is valid UTF-8 (checked
// and hashed from the same loads) and through its clean-up otherwise: on
// every path, every length across the short form's 64 bytes and the block
// form's first blocks, then lengths up to past 64 KiB, with characters of
// every length, cut ones at the end and faults anywhere, both byte orders
// give zlib's value of the cleaned text. Texts of ASCII and two-byte
// characters only (which skip the whole check when valid) take each fault
// and more (a lead before a lead, overlong leads of every width, a value
// above U+10FFFF) from the first byte to after the last, and leads cut by
// the end.
TEST_P(Crc32Paths, TextsOfEveryShortLengthGiveTheCrcOfTheirUtf8)
{
    const std::vector<std::string> everyWidth = {"a", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                                 std::string(1, '\0')};
    const std::vector<std::string> twoBytes = {"a", "\xC3\xA4", "\xC2\x80", "\xDF\xBF", "\xCE\xA9"};
    const std::string faults[] = {"\xFF",         "\xC3",         "\xE2\x82",     "\x80",
                                  "\xED\xA0\x80", "\xC0\xAF",     "\xC3\xC3\xA4", "\xC1\xBF",
                                  "\xE0\x80\x80", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80"};
    const auto hex = [](uint32_t AValue) {
        char digits[9];
        std::snprintf(digits, sizeof(digits), "%08X", AValue);
        return std::string(digits);
    };
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 400; ++length)
        lengths.push_back(length);
    for (std::size_t length : {1023u, 1024u, 1025u, 4095u, 65535u, 65536u, 65537u, 70001u})
        lengths.push_back(length);
    for (const std::size_t length : lengths) {
        for (std::size_t variant = 0; variant < 24; ++variant) {
            const std::vector<std::string>& pieces = variant < 12 ? everyWidth : twoBytes;
            std::string text;
            for (std::size_t k = 0; text.size() < length; ++k)
                text += pieces[(k * 7 + variant) % pieces.size()];
            text.resize(length); // may cut the last character: the clean-up's case
            if (variant >= 6 && variant < 12 && length > 0)
                text.insert(length * (variant - 5) / 7, faults[variant - 6]); // from the start to the end
            if (variant >= 13 && length > 0) // each fault, from the first byte to after the last
                text.insert(length * (variant - 13) / 10, faults[variant - 13]);
            const std::string clean = CleanUTF8(text);
            const uint32_t crc =
                static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(clean.data()), static_cast<uInt>(clean.size())));
            ASSERT_EQ(HashStringCRC32_PKZIP(text), hex(crc)) << length << "/" << variant;
            ASSERT_EQ(HashStringCRC32_PKZIP_REVERSED(text), hex(__builtin_bswap32(crc))) << length << "/" << variant;
        }
    }
}

// Texts of up to seven bytes are checked and hashed without vectors on every
// path: every text of one and two bytes, every first and second byte with
// third bytes on both sides of each range's edges (overlong forms,
// surrogates, cut characters, stray continuation bytes), and texts of four
// to seven bytes made of such edge bytes (a lead of two bytes in each place,
// the last one cut, C0 and C1, continuation bytes alone, longer characters
// that go the other way).
TEST_P(Crc32Paths, EveryTinyTextGivesTheCrcOfItsUtf8)
{
    std::vector<std::string> texts = {""};
    for (int a = 0; a < 256; ++a) {
        texts.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) {
            texts.push_back({static_cast<char>(a), static_cast<char>(b)});
            for (int c : {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xC3, 0xE2, 0xFF})
                texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        }
    }
    const auto addEvery = [&](std::size_t ALength, const std::vector<int>& AEdges) {
        std::vector<std::size_t> at(ALength, 0);
        while (true) {
            std::string text;
            for (const std::size_t i : at)
                text += static_cast<char>(AEdges[i]);
            texts.push_back(text);
            std::size_t k = 0;
            while (k < ALength && ++at[k] == AEdges.size())
                at[k++] = 0;
            if (k == ALength)
                return;
        }
    };
    addEvery(4, {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xF0, 0xF4, 0xF5, 0xFF});
    addEvery(5, {0x41, 0x80, 0xBF, 0xC1, 0xC2, 0xDF, 0xE0, 0xF0, 0xFF});
    addEvery(6, {0x41, 0x80, 0xC1, 0xC2, 0xE0, 0xFF});
    addEvery(7, {0x41, 0x80, 0xC2, 0xE0, 0xFF});
    for (const std::string& text : texts) {
        const std::string clean = CleanUTF8(text);
        const auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(clean.data()), static_cast<uInt>(clean.size())));
        char expected[9];
        std::snprintf(expected, sizeof(expected), "%08X", crc);
        ASSERT_EQ(HashStringCRC32_PKZIP(text), expected) << testing::PrintToString(text);
        std::snprintf(expected, sizeof(expected), "%08X", __builtin_bswap32(crc));
        ASSERT_EQ(HashStringCRC32_PKZIP_REVERSED(text), expected) << testing::PrintToString(text);
    }
}

// The short forms read no byte before or after the message: at every length
// across the lane, the block and the two blocks, placed at every offset from
// 0 to 63 into a page after one that may not be touched and ending 0 to 63
// bytes before such a page, the message and the text (valid UTF-8,
// characters of every width) give zlib's value, through the short forms and
// the update every caller's bytes go through. (A masked load
// whose window reaches into such a page does not fault there, it only costs
// time: that the windows stay within the message's pages is the page-window
// test's, and the time Hash_bench's rows beside an absent page.)
TEST(Crc32Folding, ShortFormsReadOnlyTheMessage)
{
    tktest::TGuardedText guard;
    ASSERT_TRUE(guard.Ready());
    const bool vpclmul = CpuFeatures().Vpclmul;
    const bool pclmul = CpuFeatures().Pclmul;
    const std::string pieces[] = {"a", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "Zq"};
    for (std::size_t length = 0; length <= 200; ++length) {
        std::string text;
        for (std::size_t k = 0; text.size() + 4 <= length; ++k)
            text += pieces[(k * 3 + length) % std::size(pieces)];
        text.append(length - text.size(), 'x');
        const auto expected =
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(length)));
        char digits[9];
        std::snprintf(digits, sizeof(digits), "%08X", expected);
        for (int place = -64; place < 64; ++place) {
            const std::string_view placed = guard.Place(text, place);
            const auto* bytes = reinterpret_cast<const uint8_t*>(placed.data());
            ASSERT_EQ(Crc32PKZipUpdate(0, bytes, length), expected) << length << " at " << place;
            if (pclmul && length <= 128) {
                ASSERT_EQ(Crc32UpdatePclmul(0, bytes, length), expected) << length << " at " << place;
            }
            if (!vpclmul)
                continue;
            if (length <= 128) {
                ASSERT_EQ(Crc32UpdateVpclmul(0, bytes, length), expected) << length << " at " << place;
            }
            const uint64_t word = Crc32TextDigitsVpclmul(placed.data(), length, false);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(&word), 8), digits) << length << " at " << place;
        }
    }
}

// The two folding forms against each other and zlib on the lengths and
// alignments they take (at least 64 bytes; a last partial group of every
// size; the wide form's one register below 512 bytes and eight from there),
// straight through the fold functions so that no table code hides a
// difference.
TEST(Crc32Folding, WideAndNarrowFoldsAgreeWithZlib)
{
    if (!CpuFeatures().Pclmul)
        GTEST_SKIP() << "the CPU has no carry-less multiply";
    // Without the 512-bit form the narrow one is checked alone.
    const bool wide = CpuFeatures().Vpclmul;
    const TBytes data = Pattern(70000, 23);
    for (std::size_t offset : {0u, 1u, 7u, 16u, 33u, 63u}) {
        for (std::size_t length = 64; length + offset <= data.size(); length += (length < 3072 ? 1 : 16 * 997 + 5)) {
            const uint8_t* p = data.data() + offset;
            const uint32_t expected = static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(length)));
            if (wide) {
                ASSERT_EQ(~Crc32FoldVpclmul(~0u, p, length), expected) << "offset " << offset << " length " << length;
            }
            ASSERT_EQ(~Crc32FoldPclmul(~0u, p, length), expected) << "offset " << offset << " length " << length;
        }
    }
    // A running register from an earlier piece is taken over.
    const uint32_t first = static_cast<uint32_t>(crc32(0, data.data(), 100));
    const auto carriedOn = static_cast<uint32_t>(crc32(first, data.data() + 100, 4096));
    EXPECT_EQ(~Crc32FoldPclmul(~first, data.data() + 100, 4096), carriedOn);
    if (wide) {
        EXPECT_EQ(~Crc32FoldVpclmul(~first, data.data() + 100, 4096), carriedOn);
    }
}

TEST(ChecksumClasses, AdlerLongRunsOfHighBytes)
{
    const TBytes ff(100000, 0xFF);
    for (std::size_t length : {3799u, 3800u, 3801u, 5552u, 5553u, 100000u})
        EXPECT_EQ(THashAdler32()
                      .ComputeBytes(TBytes(ff.begin(), ff.begin() + static_cast<std::ptrdiff_t>(length)))
                      .GetUInt32(),
                  adler32(1, ff.data(), static_cast<uInt>(length)))
            << length;
}

} // namespace
