// GOST R 34.11-94 (test parameter set) against the standard's examples, the
// control sum's carry, and feeding in pieces. Padding cases are also compared
// with an outside tool in HashFuncs_test.

#include "HashClassChecks.h"

namespace {

using namespace hashtest;

TEST(Gost, PublishedValues)
{
    const struct {
        std::string Message;
        const char* Expected;
    } cases[] = {
        {"", "CE85B99CC46752FFFEE35CAB9A7B0278ABB4C2D2055CFF685AF4912C49490F8D"},
        {"abc", "F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D"},
        // One whole block: no padding block before the length and sum steps.
        {"This is message, length=32 bytes", "B1C466D37519B82E8319819FF32595E047A28CB6F83EFF1C6916A815A637FFFA"},
        // 50 bytes: the second block is completed with zeros.
        {"Suppose the original message has length = 50 bytes",
         "471ABA57A60A770D3A76130635C1FBEA4EF14DE51F78B4AE57DD893B62F55208"},
    };
    THashGost hash;
    for (const auto& c : cases)
        EXPECT_EQ(Hex(hash, c.Message), c.Expected) << c.Message;
}

// Two blocks of 0xFF carry through all eight words of the control sum; a sum
// that dropped the carry gives another digest (value from rhash --gost94).
TEST(Gost, ControlSumCarriesThroughEveryWord)
{
    THashGost hash;
    EXPECT_EQ(Hex(hash, std::string(64, '\xFF')), "13416C4EC74A63C3EC90CB1748FD462C7572C6C6B41844E48CC1184D1E916098");
}

TEST(Gost, PiecesAndReuseMatchOneCall)
{
    ExpectPiecesMatchWhole(Make<THashGost>(), 200);
    ExpectPiecesMatchWhole(Make<THashGost>(), 33);
}

} // namespace
