// The RIPEMD family against the designers' published values, and feeding in
// pieces. RIPEMD-160 is also compared with outside tools in HashFuncs_test.

#include "HashClassChecks.h"

namespace {

using namespace hashtest;

// Each row carries a factory, so one table can hold all five classes; Name only labels failure
// messages, and Expected is written in uppercase hex, as Hex's result is compared with it
// directly.
struct TVector {
    const char* Name;
    TFactory Factory;
    std::string Message;
    const char* Expected;
};

// Built once and shared by the 128, 160, 256 and 320 rows; a million bytes are 15625 blocks of 64
// bytes, so the long run of whole blocks is covered as well as padding.
const std::string kMillionA(1000000, 'a');

TEST(RipemdFamily, PublishedValues)
{
    const TVector cases[] = {
        // The original RIPEMD of the RIPE project differs from RIPEMD-128.
        {"RIPEMD", Make<THashRIPEMD>(), "", "9F73AA9B372A9DACFB86A6108852E2D9"},
        {"RIPEMD", Make<THashRIPEMD>(), "abc", "3F14BAD4C2F9B0EA805E5485D3D6882D"},
        {"RIPEMD-128", Make<THashRIPEMD128>(), "", "CDF26213A150DC3ECB610F18F6B38B46"},
        {"RIPEMD-128", Make<THashRIPEMD128>(), "abc", "C14A12199C66E4BA84636B0F69144C77"},
        {"RIPEMD-128", Make<THashRIPEMD128>(), kMillionA, "4A7F5723F954EBA1216C9D8F6320431F"},
        {"RIPEMD-160", Make<THashRIPEMD160>(), "", "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
        {"RIPEMD-160", Make<THashRIPEMD160>(), "abc", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        {"RIPEMD-160", Make<THashRIPEMD160>(), kMillionA, "52783243C1697BDBE16D37F97F68F08325DC1528"},
        {"RIPEMD-256", Make<THashRIPEMD256>(), "", "02BA4C4E5F8ECD1877FC52D64D30E37A2D9774FB1E5D026380AE0168E3C5522D"},
        {"RIPEMD-256", Make<THashRIPEMD256>(), "abc",
         "AFBD6E228B9D8CBBCEF5CA2D03E6DBA10AC0BC7DCBE4680E1E42D2E975459B65"},
        {"RIPEMD-256", Make<THashRIPEMD256>(), kMillionA,
         "AC953744E10E31514C150D4D8D7B677342E33399788296E43AE4850CE4F97978"},
        {"RIPEMD-320", Make<THashRIPEMD320>(), "",
         "22D65D5661536CDC75C1FDF5C6DE7B41B9F27325EBC61E8557177D705A0EC880151C3A32A00899B8"},
        {"RIPEMD-320", Make<THashRIPEMD320>(), "abc",
         "DE4C01B3054F8930A79D09AE738E92301E5A17085BEFFDC1B8D116713E74F82FA942D64CDBC4682D"},
        {"RIPEMD-320", Make<THashRIPEMD320>(), kMillionA,
         "BDEE37F4371E20646B8B0D862DDA16292AE36F40965E8C8509E63D1DBDDECC503E2B63EB9245BB66"},
    };
    // Each row gets a new object from its factory, so no state from an earlier row can reach the
    // next digest.
    for (const TVector& c : cases) {
        auto hash = c.Factory();
        // The failure message gives the message's size, not its text, so a failing million-byte
        // case does not flood the output.
        EXPECT_EQ(Hex(*hash, c.Message), c.Expected) << c.Name << " of " << c.Message.size() << " bytes";
    }
}

TEST(RipemdFamily, SizesAndNames)
{
    const struct {
        TFactory Factory;
        int32_t HashSize;
        const char* Name;
    } cases[] = {
        {Make<THashRIPEMD>(), 16, "THashRIPEMD"},       {Make<THashRIPEMD128>(), 16, "THashRIPEMD128"},
        {Make<THashRIPEMD160>(), 20, "THashRIPEMD160"}, {Make<THashRIPEMD256>(), 32, "THashRIPEMD256"},
        {Make<THashRIPEMD320>(), 40, "THashRIPEMD320"},
    };
    // Every class reports a 64-byte block, and the empty digest's length must equal GetHashSize,
    // for example 40 bytes for RIPEMD-320, so the declared size and the digest actually produced
    // cannot disagree.
    for (const auto& c : cases) {
        auto hash = c.Factory();
        EXPECT_EQ(hash->GetHashSize(), c.HashSize) << c.Name;
        EXPECT_EQ(hash->GetBlockSize(), 64) << c.Name;
        EXPECT_EQ(hash->GetName(), c.Name);
        EXPECT_EQ(hash->ComputeBytes({}).GetBytes().size(), static_cast<std::size_t>(c.HashSize)) << c.Name;
    }
}

TEST(RipemdFamily, PiecesAndReuseMatchOneCall)
{
    // All five classes go through the shared helper with the same argument, so none of them is
    // checked more lightly than the others.
    for (const TFactory& factory : {Make<THashRIPEMD>(), Make<THashRIPEMD128>(), Make<THashRIPEMD160>(),
                                    Make<THashRIPEMD256>(), Make<THashRIPEMD320>()})
        ExpectPiecesMatchWhole(factory, 300);
}

TEST(RipemdFamily, GroupedRipemd160IsFiveGroups)
{
    // ToString(true) splits the 40 hex digits of the 20-byte digest into five groups of eight
    // joined by hyphens; the digits are the same as the plain "abc" value above.
    THashRIPEMD160 hash;
    EXPECT_EQ(hash.ComputeString("abc", TEncoding::UTF8()).ToString(true),
              "8EB208F7-E05D987A-9B044A8E-98C6B087-F15A0BFC");
}

} // namespace
