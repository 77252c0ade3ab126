// SHA-3 against the FIPS 202 example values, sizes, and feeding in pieces.
// Messages around the rate (the 0x86 padding byte) are compared with an
// outside implementation in HashFuncs_test.

#include "HashClassChecks.h"

namespace {

using namespace hashtest;

TEST(Sha3, PublishedValues)
{
    // A fresh hasher per row; the failure message gives the class name and the quoted message.
    const struct {
        TFactory Factory;
        std::string Message;
        const char* Expected;
    } cases[] = {
        {Make<THashSHA3_224>(), "", "6B4E03423667DBB73B6E15454F0EB1ABD4597F9A1B078E3F5B5A6BC7"},
        {Make<THashSHA3_224>(), "abc", "E642824C3F8CF24AD09234EE7D3C766FC9A3A5168D0C94AD73B46FDF"},
        {Make<THashSHA3_256>(), "", "A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A"},
        {Make<THashSHA3_256>(), "abc", "3A985DA74FE225B2045C172D6BD390BD855F086E3E9D525B46BFE24511431532"},
        {Make<THashSHA3_384>(), "",
         "0C63A75B845E4F7D01107D852E4C2485C51A50AAAA94FC61995E71BBEE983A2AC3713831264ADB47FB6BD1E058D5F004"},
        {Make<THashSHA3_384>(), "abc",
         "EC01498288516FC926459F58E2C6AD8DF9B473CB0FC08C2596DA7CF0E49BE4B298D88CEA927AC7F539F1EDF228376D25"},
        {Make<THashSHA3_512>(), "",
         "A69F73CCA23A9AC5C8B567DC185A756E97C982164FE25859E0D1DCC1475C80A6"
         "15B2123AF1F5F94C11E3E9402C3AC558F500199D95B6D3E301758586281DCD26"},
        {Make<THashSHA3_512>(), "abc",
         "B751850B1A57168A5693CD924B6B096E08F621827444F70D884F5D0240D2712E"
         "10E116E9192AF3C91A7EC57647E3934057340B4CF408D5A56592F8274EEC53F0"},
    };
    for (const auto& c : cases) {
        auto hash = c.Factory();
        EXPECT_EQ(Hex(*hash, c.Message), c.Expected) << hash->GetName() << " of \"" << c.Message << "\"";
    }
}

// The block size is the sponge rate: the 200-byte state minus twice the digest size, for example
// 200-2*32=136 for SHA3-256 and 200-2*64=72 for SHA3-512.
TEST(Sha3, RateIsBlockSize)
{
    const struct {
        TFactory Factory;
        int32_t HashSize, BlockSize;
    } cases[] = {
        {Make<THashSHA3_224>(), 28, 144},
        {Make<THashSHA3_256>(), 32, 136},
        {Make<THashSHA3_384>(), 48, 104},
        {Make<THashSHA3_512>(), 64, 72},
    };
    for (const auto& c : cases) {
        auto hash = c.Factory();
        // The digest size is checked separately from the rate, since the two are not tied one to
        // one by this table.
        EXPECT_EQ(hash->GetHashSize(), c.HashSize) << hash->GetName();
        EXPECT_EQ(hash->GetBlockSize(), c.BlockSize) << hash->GetName();
    }
}

// Reuse also shows that Initialize clears the capacity lanes beyond the rate.
TEST(Sha3, PiecesAndReuseMatchOneCall)
{
    // The four variants differ only in rate and output size, so running the same argument through
    // each covers four different ways a message of one length is split into blocks.
    for (const TFactory& factory :
         {Make<THashSHA3_224>(), Make<THashSHA3_256>(), Make<THashSHA3_384>(), Make<THashSHA3_512>()})
        ExpectPiecesMatchWhole(factory, 500);
}

} // namespace
