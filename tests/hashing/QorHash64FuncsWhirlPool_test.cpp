// Whirlpool against the ISO/IEC 10118-3 values and feeding in pieces. Padding
// cases around 32 bytes short of a block end are also compared with outside
// tools in HashFuncs_test.

#include "HashClassChecks.h"

namespace {

using namespace hashtest;

TEST(Whirlpool, PublishedValues)
{
    const struct {
        std::string Message;
        const char* Expected;
    } cases[] = {
        {"",
         "19FA61D75522A4669B44E39C1D2E1726C530232130D407F89AFEE0964997F7A7"
         "3E83BE698B288FEBCF88E3E03C4F0757EA8964E59B63D93708B138CC42A66EB3"},
        {"abc",
         "4E2448A4C6F486BB16B6562C73B4020BF3043E3A731BCE721AE1B303D97E6D4C"
         "7181EEBDB6C57E277D0E34957114CBD6C797FC9D95D8B582D225292076D4EEF5"},
        {"message digest",
         "378C84A4126E2DC6E56DCC7458377AAC838D00032230F53CE1F5700C0FFB4D3B"
         "8421557659EF55C106B4B52AC5A4AAA692ED920052838F3362E86DBD37A8903E"},
    };
    THashWhirlPool hash;
    for (const auto& c : cases)
        EXPECT_EQ(Hex(hash, c.Message), c.Expected) << c.Message;
    EXPECT_EQ(hash.GetHashSize(), 64);
    EXPECT_EQ(hash.GetBlockSize(), 64);
}

TEST(Whirlpool, PiecesAndReuseMatchOneCall) { ExpectPiecesMatchWhole(Make<THashWhirlPool>(), 300); }

} // namespace
