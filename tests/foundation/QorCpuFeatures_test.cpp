#include "QorCpuFeatures.h"
#include "QorBasic.h"
#include "QorFileFilterObjects.h"
#include "GuardedPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One setting of the switch: the plain code only, the 256-bit vectors, or
// everything the CPU offers.
struct TPathSetting {
    const char* name;
    TCpuFeatures allowed;
    bool (*offered)(const TCpuFeatures&);
};

void PrintTo(const TPathSetting& ASetting, std::ostream* AOut) { *AOut << ASetting.name; }

const TPathSetting kSettings[] = {
    {"Portable", {}, [](const TCpuFeatures&) { return true; }},
    {"Avx2", {false, false, true, false}, [](const TCpuFeatures& AFeatures) { return AFeatures.Avx2; }},
    {"Avx512Bw", {true, true, true, true}, [](const TCpuFeatures& AFeatures) { return AFeatures.Avx512Bw; }},
};

// Start alignments within a 64-byte line after the page before, and ends at
// and before the end of the page (the next page may not be touched either).
const int kPlaces[] = {0, 1, 7, 16, 31, 63, -1, -2, -8, -17, -33, -64};

std::string_view::size_type PlainValidPrefix(std::string_view AText)
{
    size_t i = 0;
    while (i < AText.size()) {
        uint32_t cp = 0;
        const size_t length = DecodeUTF8(AText, i, cp);
        if (length == 0)
            return i;
        i += length;
    }
    return i;
}

class CpuPaths : public testing::TestWithParam<TPathSetting> {
protected:
    void SetUp() override
    {
        if (!GetParam().offered(CpuFeatures()))
            GTEST_SKIP() << "this CPU does not offer the " << GetParam().name << " paths";
        AllowCpuFeatures(GetParam().allowed);
        ASSERT_TRUE(guard_.Ready());
    }
    void TearDown() override { ForcePortableCpuPaths(false); }

    // Each text, at each placement before an unmapped page, gets the valid
    // prefix and the verdict of the plain decoder.
    void ExpectAsThePlainDecoder(const std::vector<std::string>& ATexts)
    {
        for (const std::string& text : ATexts)
            for (const int place : kPlaces) {
                const std::string_view placed = guard_.Place(text, place);
                const size_t expected = PlainValidPrefix(placed);
                ASSERT_EQ(UTF8ValidPrefix(placed), expected) << text.size() << " at " << place;
                ASSERT_EQ(IsValidUTF8(placed), expected == text.size()) << text.size() << " at " << place;
            }
    }
    tktest::TGuardedText guard_;
};

// A valid text of exactly ALength bytes, of characters of every width.
std::string ValidText(size_t ALength, uint32_t ASeed)
{
    static const std::string kPieces[] = {
        "a", "Zq", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xC2\x80"};
    std::string text;
    uint32_t x = ASeed;
    while (true) {
        x = x * 1103515245 + 12345;
        const std::string& piece = kPieces[(x >> 8) % std::size(kPieces)];
        if (text.size() + piece.size() > ALength)
            break;
        text += piece;
    }
    text.append(ALength - text.size(), 'x');
    return text;
}

} // namespace

TEST(CpuSwitch, ForcesThePortablePathsAndBack)
{
    ForcePortableCpuPaths(true);
    for (unsigned feature : {cpu::kShaNi, cpu::kPclmul, cpu::kAvx2, cpu::kAvx512, cpu::kVpclmul, cpu::kAvx512Bw})
        EXPECT_FALSE(CpuUsable(feature)) << feature;
    ForcePortableCpuPaths(false);
    const TCpuFeatures& offered = CpuFeatures();
    EXPECT_EQ(CpuUsable(cpu::kAvx2), offered.Avx2);
    EXPECT_EQ(CpuUsable(cpu::kAvx512Bw), offered.Avx512Bw);
    EXPECT_EQ(CpuUsable(cpu::kVpclmul), offered.Vpclmul);
    // The features built on AVX-512 follow it when it is switched off.
    AllowCpuFeatures({true, true, true, false});
    EXPECT_FALSE(CpuUsable(cpu::kAvx512Bw));
    EXPECT_FALSE(CpuUsable(cpu::kVpclmul));
    EXPECT_EQ(CpuUsable(cpu::kAvx2), offered.Avx2);
    ForcePortableCpuPaths(false);
}

// Every length up to 200 (the short masked check, the 256-bit blocks and
// their tails), each placement: valid texts, a stray byte at every place,
// and a character cut short at every place.
TEST_P(CpuPaths, UTF8CheckAnswersAsTheDecoder)
{
    for (size_t length = 0; length <= 200; ++length) {
        const std::string valid = ValidText(length, static_cast<uint32_t>(length) + 1);
        std::vector<std::string> texts = {valid, std::string(length, 'a')};
        for (size_t at = 0; at < length; ++at) {
            std::string stray = valid;
            stray[at] = '\xFF';
            texts.push_back(stray);
            std::string cut = std::string(length, 'b');
            cut[at] = '\xE2';
            texts.push_back(cut);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectAsThePlainDecoder(texts));
    }
}

// Texts of ASCII and two-byte characters, which a few masks show valid
// without the whole check: every length across the 32- and 64-byte checks
// and the two blocks of texts up to 128 bytes, each placement, with a fault
// of each kind written at every place (a lead alone, a lead before a lead, a
// continuation without a lead, overlong leads, a character of three bytes,
// which is valid but needs the whole check, a cut one), and the last
// character cut by the end.
TEST_P(CpuPaths, TextsOfTwoByteCharactersAnswerAsTheDecoder)
{
    static const std::string kPieces[] = {"a", "\xC3\xA9", "\xC2\x80", "\xDF\xBF", "\xCE\xA9"};
    static const std::string kFaults[] = {"\xC3",     "\xC3\xC3",     "\xA9", "\xC0\xAF",
                                          "\xC1\xBF", "\xE2\x82\xAC", "\xE2\x82"};
    for (size_t length = 0; length <= 130; ++length) {
        std::string base;
        uint32_t x = static_cast<uint32_t>(length) + 1;
        while (base.size() < length) {
            x = x * 1103515245 + 12345;
            base += kPieces[(x >> 8) % std::size(kPieces)];
        }
        base.resize(length); // may cut the last character
        std::vector<std::string> texts = {base};
        for (size_t at = 0; at < length; ++at)
            for (const std::string& fault : kFaults) {
                std::string text = base;
                text.replace(at, std::min(fault.size(), length - at), fault);
                text.resize(length);
                texts.push_back(text);
            }
        ASSERT_NO_FATAL_FAILURE(ExpectAsThePlainDecoder(texts));
    }
}

// The bare name and the text after the delimiter of paths of every length up
// to 200, each placement: a delimiter, a dot and a byte outside ASCII at
// every place, and paths mixed of all three.
TEST_P(CpuPaths, BareNameCutAsThePlainOne)
{
    uint32_t x = 7;
    const auto next = [&x](uint32_t AModulo) {
        x = x * 1103515245 + 12345;
        return (x >> 8) % AModulo;
    };
    for (size_t length = 0; length <= 200; ++length) {
        std::vector<std::string> paths = {std::string(length, 'n')};
        for (size_t at = 0; at < length; ++at)
            for (const char mark : {'/', '.', '\xC3'}) {
                std::string path(length, 'n');
                path[at] = mark;
                paths.push_back(path);
            }
        for (int round = 0; round < 20; ++round) {
            std::string path;
            while (path.size() < length) {
                const uint32_t pick = next(12);
                path += pick == 0 ? '/' : pick == 1 ? '.' : pick == 2 ? '\xA4' : static_cast<char>('a' + pick);
            }
            paths.push_back(path);
        }
        for (const std::string& path : paths)
            for (const int place : kPlaces) {
                const std::string_view placed = guard_.Place(path, place);
                const size_t afterDelim = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
                bool ascii = false;
                const std::string_view bare = BareName(placed, ascii);
                ASSERT_EQ(std::string(bare), GetFileNameOnly(path)) << path << " at " << place;
                ASSERT_EQ(static_cast<size_t>(bare.data() - placed.data()), afterDelim) << path << " at " << place;
                bool plainAscii = true;
                for (size_t i = afterDelim; i < path.size(); ++i)
                    plainAscii = plainAscii && static_cast<unsigned char>(path[i]) < 0x80;
                ASSERT_EQ(ascii, plainAscii) << path << " at " << place;
                const std::string_view rest = AfterDelimiter(placed);
                ASSERT_EQ(rest.data(), placed.data() + afterDelim) << path << " at " << place;
                ASSERT_EQ(rest.size(), length - afterDelim) << path << " at " << place;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(EachSetting, CpuPaths, testing::ValuesIn(kSettings),
                         [](const testing::TestParamInfo<TPathSetting>& AInfo) { return AInfo.param.name; });
