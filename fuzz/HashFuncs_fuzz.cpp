// Feeds arbitrary data to the RIPEMD, SHA-3, GOST and Whirlpool classes in
// pieces chosen by the input and checks the digest against the one of the whole
// data and against hashing by id from a stream: the block buffer and the
// padding must not depend on how the message arrives.

#include "HashFuncs.h"
#include "QorHash64Funcs.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

template <class T> void Check(const uint8_t* AData, std::size_t ASize, int32_t AID)
{
    if (ASize < 1)
        return;
    // The first byte chooses the piece sizes, the rest is the message.
    const unsigned seed = AData[0];
    const TBytes message(AData + 1, AData + ASize);
    T whole;
    const std::string expected = whole.ComputeBytes(message).ToString();
    T pieces;
    pieces.Initialize();
    std::size_t index = 0;
    unsigned step = seed;
    while (index < message.size()) {
        step = step * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>((step >> 16) % 300, message.size() - index);
        pieces.TransformBytes(message, static_cast<std::ptrdiff_t>(index), static_cast<std::ptrdiff_t>(piece));
        index += piece;
    }
    if (pieces.TransformFinal().ToString() != expected)
        std::abort();
    std::istringstream stream(std::string(message.begin(), message.end()));
    if (HashStreamByID(&stream, AID, 16) != expected)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, std::size_t ASize)
{
    Check<THashRIPEMD>(AData, ASize, 6000);
    Check<THashRIPEMD160>(AData, ASize, 6002);
    Check<THashRIPEMD320>(AData, ASize, 6004);
    Check<THashSHA3_224>(AData, ASize, 7006);
    Check<THashSHA3_512>(AData, ASize, 7009);
    Check<THashGost>(AData, ASize, 3001);
    Check<THashWhirlPool>(AData, ASize, 1001);
    return 0;
}
