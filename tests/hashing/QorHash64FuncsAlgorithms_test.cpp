// Published test vectors of MD2, MD4, MD5, SHA-0, SHA-1 and SHA-2, padding
// boundaries and split feeding, on the hardware and on the portable paths.

#include "QorHash64Funcs.h"
#include "CpuPaths.h"
#include "QorHash64FuncsCPU.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using THashFactory = std::function<std::unique_ptr<THashBase>()>;

// Each call of the returned factory builds a new T, so every vector and every CPU path set below
// hashes with an object that has no earlier state.
template <typename T> THashFactory Make()
{
    return [] { return std::unique_ptr<THashBase>(new T()); };
}

// Copies the characters as bytes with no terminating zero, so the empty string hashes as the empty
// message.
TBytes Text(const std::string& AText) { return TBytes(AText.begin(), AText.end()); }

// Fills the buffer from a fixed linear congruential sequence, so every run, path set and algorithm
// sees the same bytes without any stored data.
TBytes Pattern(std::size_t ALength)
{
    TBytes out(ALength);
    uint32_t x = 12345;
    for (auto& b : out) {
        // The arithmetic is on uint32_t, so the product wraps modulo 2^32 on every platform and
        // the sequence never depends on the width of int.
        x = x * 1103515245 + 12345;
        // Keeps bits 16 to 23 of the state, because the low bits of this generator repeat with a
        // short period.
        b = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

// The expected digests below are lowercase hex; lowering the output means the comparison does not
// depend on the case ToString uses. Only ASCII A to Z are changed, which covers every hex digit.
std::string Lower(std::string AText)
{
    for (char& c : AText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return AText;
}

using hashtest::TCpuPath;
// kNative comes first, so HashPathsAgree compares every other set against the digest of the
// unrestricted path.
const TCpuPath kPathSets[] = {hashtest::kNative, hashtest::kNoShaNi, hashtest::kNoAvx512, hashtest::kPortable};

// Each test runs once per path set.
class HashPaths : public ::testing::TestWithParam<TCpuPath> {
protected:
    // Restricts the CPU features before each test body, so the hash objects created in the test
    // run on that path set.
    void SetUp() override { AllowCpuFeatures(GetParam().allowed); }
    // Runs after every parameterised test, so the non-parameterised tests below do not start with
    // the portable paths forced.
    void TearDown() override { ForcePortableCpuPaths(false); }
};

// The last argument names each instance after its path set, so a failure report shows which path
// produced it.
INSTANTIATE_TEST_SUITE_P(Paths, HashPaths, ::testing::ValuesIn(kPathSets),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";
const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Eighty characters, "1234567890" eight times, which fills one MD4 or MD5 block of 64 bytes and
// part of a second.
const std::string kDigits80 = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
// 56 bytes, or 448 bits: with the 0x80 byte and the 8-byte length, 56 + 1 + 8 = 65 exceeds 64, so
// padding needs a second block.
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes, or 896 bits: for the 128-byte block hashes, 112 + 1 + 16 = 129 exceeds 128, so
// padding again needs a block of its own.
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

// One published vector: the display name for failure messages, a factory, the message text, and
// its digest in lowercase hex.
struct TVector {
    const char* name;
    THashFactory factory;
    std::string message;
    const char* digest;
};

TEST_P(HashPaths, PublishedVectors)
{
    const std::vector<TVector> vectors = {
        {"MD2", Make<THashMD2>(), "", "8350e5a3e24c153df2275c9f80692773"},
        {"MD2", Make<THashMD2>(), "a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
        {"MD2", Make<THashMD2>(), "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
        {"MD2", Make<THashMD2>(), "message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
        {"MD2", Make<THashMD2>(), kAlphabet, "4e8ddff3650292ab5a4108c3aa47940b"},
        {"MD2", Make<THashMD2>(), kAlnum, "da33def2a42df13975352846c30338cd"},
        {"MD2", Make<THashMD2>(), kDigits80, "d5976f79d83d3a0dc9806c3c66f3efd8"},
        {"MD4", Make<THashMD4>(), "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"MD4", Make<THashMD4>(), "a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"MD4", Make<THashMD4>(), "abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"MD4", Make<THashMD4>(), "message digest", "d9130a8164549fe818874806e1c7014b"},
        {"MD4", Make<THashMD4>(), kAlphabet, "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"MD4", Make<THashMD4>(), kAlnum, "043f8582f241db351ce627e153e7f0e4"},
        {"MD4", Make<THashMD4>(), kDigits80, "e33b4ddc9c38f2199c3e7b164fcc0536"},
        {"MD5", Make<THashMD5>(), "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"MD5", Make<THashMD5>(), "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"MD5", Make<THashMD5>(), "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"MD5", Make<THashMD5>(), "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"MD5", Make<THashMD5>(), kAlphabet, "c3fcd3d76192e4007dfb496cca67e13b"},
        {"MD5", Make<THashMD5>(), kAlnum, "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"MD5", Make<THashMD5>(), kDigits80, "57edf4a22be3c955ac49da2e2107b67a"},
        {"SHA0", Make<THashSHA0>(), "abc", "0164b8a914cd2a5e74c4f7ff082c4d97f1edf880"},
        {"SHA0", Make<THashSHA0>(), k448, "d2516ee1acfa5baf33dfc1c471e438449ef134c8"},
        {"SHA1", Make<THashSHA1>(), "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"SHA1", Make<THashSHA1>(), "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA1", Make<THashSHA1>(), k448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"SHA1", Make<THashSHA1>(), k896, "a49b2446a02c645bf419f995b67091253a04a259"},
        {"SHA224", Make<THashSHA2_224>(), "", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
        {"SHA224", Make<THashSHA2_224>(), "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"SHA224", Make<THashSHA2_224>(), k448, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
        {"SHA256", Make<THashSHA2_256>(), "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"SHA256", Make<THashSHA2_256>(), "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"SHA256", Make<THashSHA2_256>(), k448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"SHA384", Make<THashSHA2_384>(), "",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {"SHA384", Make<THashSHA2_384>(), "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"SHA384", Make<THashSHA2_384>(), k896,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
        {"SHA512", Make<THashSHA2_512>(), "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd4741"
         "7a81a538327af927da3e"},
        {"SHA512", Make<THashSHA2_512>(), "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643c"
         "e80e2a9ac94fa54ca49f"},
        {"SHA512", Make<THashSHA2_512>(), k896,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd"
         "26545e96e55b874be909"},
    };
    for (const TVector& v : vectors) {
        auto hash = v.factory();
        // Each vector gets a new object from its factory and is hashed in a single ComputeBytes
        // call; the streamed forms are covered further down.
        EXPECT_EQ(Lower(hash->ComputeBytes(Text(v.message)).ToString()), v.digest)
            << v.name << " of \"" << v.message << "\"";
    }
}

// One million 'a' bytes is exactly 15625 blocks of 64 bytes, so the 64-byte algorithms finish with
// a block made of padding alone; MD2 has no entry here.
TEST_P(HashPaths, MillionA)
{
    const struct {
        THashFactory factory;
        const char* digest;
    } vectors[] = {
        {Make<THashMD4>(), "bbce80cc6bb65e5c6745e30d4eeca9a4"},
        {Make<THashMD5>(), "7707d6ae4e027c70eea2a935c2296f21"},
        {Make<THashSHA1>(), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {Make<THashSHA2_224>(), "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
        {Make<THashSHA2_256>(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {Make<THashSHA2_384>(),
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
        {Make<THashSHA2_512>(),
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c4"
         "9aa2e4eadb217ad8cc09b"},
    };
    const TBytes million(1000000, 'a');
    for (const auto& v : vectors) {
        auto hash = v.factory();
        EXPECT_EQ(Lower(hash->ComputeBytes(million).ToString()), v.digest) << hash->GetName();
    }
}

// Nine algorithms that work on fixed-size blocks; AllHashes adds the four 32-bit checksum classes,
// which use a block size of 1.
std::vector<THashFactory> AllBlockHashes()
{
    return {Make<THashMD2>(),      Make<THashMD4>(),      Make<THashMD5>(),
            Make<THashSHA0>(),     Make<THashSHA1>(),     Make<THashSHA2_224>(),
            Make<THashSHA2_256>(), Make<THashSHA2_384>(), Make<THashSHA2_512>()};
}

std::vector<THashFactory> AllHashes()
{
    auto all = AllBlockHashes();
    all.push_back(Make<THashAdler32>());
    all.push_back(Make<THashCRC32_PKZIP>());
    all.push_back(Make<THashCRC32_PKZIP_REVERSED>());
    all.push_back(Make<THashCRC32_BZIP2_REVERSED>());
    return all;
}

// Every split of a message into two pieces, and single bytes, give the digest
// of the whole; the lengths cover one and two padding blocks.
TEST_P(HashPaths, EverySplitGivesTheSameDigest)
{
    // 300 bytes leave a remainder of 44 for both block sizes (300 = 4·64 + 44 = 2·128 + 44). That
    // remainder is below 56 and below 112, so the padding fits in the last block.
    const TBytes message = Pattern(300);
    for (const auto& factory : AllHashes()) {
        auto hash = factory();
        // The reference digest comes from ComputeBytes on the same object, so each later pass also
        // checks that the object can be used again after ComputeBytes.
        const std::string whole = hash->ComputeBytes(message).ToString();
        for (std::size_t k = 0; k <= message.size(); ++k) {
            // Each split starts from a reset state; without Initialize, a failed pass could carry
            // bytes into the next one.
            hash->Initialize();
            // k = 0 makes the first piece empty and k = 300 makes the second piece empty, so
            // zero-length feeds at both ends are covered.
            hash->TransformBytes(message, 0, static_cast<std::ptrdiff_t>(k));
            hash->TransformBytes(message, static_cast<std::ptrdiff_t>(k), static_cast<std::ptrdiff_t>(300 - k));
            // ASSERT ends the test at the first split that differs, instead of reporting up to 301
            // failures for each algorithm.
            ASSERT_EQ(hash->TransformFinal().ToString(), whole) << hash->GetName() << " split at " << k;
        }
        hash->Initialize();
        // Three hundred calls of one byte each: every byte arrives while a partial block is
        // buffered.
        for (std::size_t i = 0; i < message.size(); ++i)
            hash->TransformBytes(message, static_cast<std::ptrdiff_t>(i), 1);
        EXPECT_EQ(hash->TransformFinal().ToString(), whole) << hash->GetName() << " byte by byte";
    }
}

// The digest written into the caller's array and the digest text give what
// the result value gives, for every algorithm and for the classes of the
// other families too; each leaves the object ready for the next message. Too
// small an array gets nothing.
TEST(HashFinalForms, IntoAnArrayAndAsTextMatchTheResultObject)
{
    std::vector<THashFactory> factories = AllHashes();
    // Adds classes outside the MD and SHA-2 families, so the three finishing forms are checked
    // beyond the algorithms in AllHashes.
    for (const THashFactory& more : {Make<THashSHA3_256>(), Make<THashSHA3_512>(), Make<THashWhirlPool>(),
                                     Make<THashRIPEMD160>(), Make<THashGost>()})
        factories.push_back(more);
    // 111 and 112 lie on either side of the point where SHA-384 and SHA-512 padding spills into an
    // extra block; 0 covers the empty message.
    for (std::size_t length : {0u, 3u, 111u, 112u, 1024u, 5000u}) {
        const TBytes message = Pattern(length);
        for (const THashFactory& factory : factories) {
            auto hash = factory();
            const THashResult expected = hash->ComputeBytes(message);
            // 128 bytes leaves room for a 64-byte digest; the buffer is zeroed so bytes that were
            // never written would show up in the comparison.
            uint8_t out[128] = {};
            // Feeds the same object that ComputeBytes just finished, which only works if
            // ComputeBytes left it ready for a new message.
            hash->TransformBytes(message);
            const std::size_t written = hash->TransformFinalInto(out, sizeof(out));
            // Only the first written bytes are compared, so a count that is too large or too small
            // shows up as a length mismatch.
            EXPECT_EQ(TBytes(out, out + written), expected.GetBytes()) << hash->GetName() << " " << length;
            hash->TransformBytes(message);
            EXPECT_EQ(hash->TransformFinalText(), expected.ToString()) << hash->GetName() << " " << length;
            // Too small an array: nothing written, and the next message starts afresh.
            hash->TransformBytes(message);
            // One byte short of the digest size, for example 3 for the 4-byte CRC classes, must
            // make the call return 0.
            EXPECT_EQ(hash->TransformFinalInto(out, expected.Size() - 1), 0u) << hash->GetName();
            EXPECT_EQ(hash->ComputeBytes(message).ToString(), expected.ToString()) << hash->GetName();
        }
    }
}

TEST(HashSizes, DigestAndBlockSizes)
{
    const struct {
        THashFactory factory;
        const char* name;
        int32_t hashSize;
        int32_t blockSize;
    } cases[] = {
        {Make<THashMD2>(), "THashMD2", 16, 16},
        {Make<THashMD4>(), "THashMD4", 16, 64},
        {Make<THashMD5>(), "THashMD5", 16, 64},
        {Make<THashSHA0>(), "THashSHA0", 20, 64},
        {Make<THashSHA1>(), "THashSHA1", 20, 64},
        {Make<THashSHA2_224>(), "THashSHA2_224", 28, 64},
        {Make<THashSHA2_256>(), "THashSHA2_256", 32, 64},
        {Make<THashSHA2_384>(), "THashSHA2_384", 48, 128},
        {Make<THashSHA2_512>(), "THashSHA2_512", 64, 128},
    };
    for (const auto& c : cases) {
        auto hash = c.factory();
        EXPECT_EQ(hash->GetName(), c.name);
        EXPECT_EQ(hash->GetHashSize(), c.hashSize) << c.name;
        EXPECT_EQ(hash->GetBlockSize(), c.blockSize) << c.name;
        // Hashing the empty message must give exactly GetHashSize bytes, which ties the reported
        // size to the produced digest.
        EXPECT_EQ(static_cast<int32_t>(hash->ComputeBytes({}).GetBytes().size()), c.hashSize) << c.name;
    }
}

TEST(HashSizes, TruncatedVariantsStartFromTheirOwnValues)
{
    // SHA-224 and SHA-384 are truncations of SHA-256 and SHA-512 that start from different initial
    // values, so their digests of "abc" must differ from the wider digest cut to the same length.
    const std::string sha224 = THashSHA2_224().ComputeBytes(Text("abc")).ToString();
    const std::string sha256 = THashSHA2_256().ComputeBytes(Text("abc")).ToString();
    const std::string sha384 = THashSHA2_384().ComputeBytes(Text("abc")).ToString();
    const std::string sha512 = THashSHA2_512().ComputeBytes(Text("abc")).ToString();
    EXPECT_NE(sha224, sha256.substr(0, sha224.size()));
    EXPECT_NE(sha384, sha512.substr(0, sha384.size()));
}

// The hardware and portable paths agree on lengths around the padding boundaries.
TEST(HashPathsAgree, HardwareAndPortableGiveTheSameDigests)
{
    // One buffer supplies every length as a prefix, so all path sets hash identical bytes.
    const TBytes message = Pattern(4097);
    for (const auto& factory : AllBlockHashes()) {
        // 55 is the longest message whose padding fits in one 64-byte block and 56 the shortest
        // that needs two; 111 and 112 mark the same edge for 128-byte blocks; 63, 64, 65, 127, 128
        // and 129 sit around the block edges themselves.
        for (std::size_t length : {0, 1, 55, 56, 63, 64, 65, 111, 112, 119, 127, 128, 129, 640, 1000, 1024, 4097}) {
            const TBytes part(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(length));
            std::vector<std::string> digests;
            for (const TCpuPath& paths : kPathSets) {
                AllowCpuFeatures(paths.allowed);
                // A new object is built after each AllowCpuFeatures call, so no object outlives a
                // change of path set.
                digests.push_back(factory()->ComputeBytes(part).ToString());
            }
            // Resets once after the last path set, because this test is not parameterised and has
            // no TearDown to reset for it.
            ForcePortableCpuPaths(false);
            // Index 0 holds the kNative digest, so every other path set is compared with the
            // unrestricted one.
            for (std::size_t i = 1; i < digests.size(); ++i)
                EXPECT_EQ(digests[i], digests[0])
                    << factory()->GetName() << " length " << length << " " << kPathSets[i].name;
        }
    }
}

} // namespace
