// Feeds arbitrary data to every hash class in pieces chosen by the input and
// checks that the digest equals the one-piece digest, on the hardware, the
// vector-lane and the portable paths; a generic CRC with parameters taken from the input must
// agree with itself fed byte by byte.

#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Creates one object of each fixed-parameter hash class; the caller keeps the list in a static, so
// the same objects serve every run and each run still has to produce matching digests whatever
// state the previous run left behind.
std::vector<std::unique_ptr<THashBase>> AllHashes()
{
    std::vector<std::unique_ptr<THashBase>> out;
    out.push_back(std::make_unique<THashAdler32>());
    out.push_back(std::make_unique<THashCRC32_PKZIP>());
    out.push_back(std::make_unique<THashCRC32_PKZIP_REVERSED>());
    out.push_back(std::make_unique<THashCRC32_BZIP2_REVERSED>());
    out.push_back(std::make_unique<THashMD2>());
    out.push_back(std::make_unique<THashMD4>());
    out.push_back(std::make_unique<THashMD5>());
    out.push_back(std::make_unique<THashSHA0>());
    out.push_back(std::make_unique<THashSHA1>());
    out.push_back(std::make_unique<THashSHA2_224>());
    out.push_back(std::make_unique<THashSHA2_256>());
    out.push_back(std::make_unique<THashSHA2_384>());
    out.push_back(std::make_unique<THashSHA2_512>());
    return out;
}

// Copies eight bytes into a 64-bit value in host byte order without an aligned load; the caller
// guarantees that eight bytes remain.
uint64_t Read64(const uint8_t* AData)
{
    uint64_t v;
    std::memcpy(&v, AData, 8);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, std::size_t ASize)
{
    if (ASize < 4)
        return 0;
    // The step is never zero, so the piece loop always advances: a first byte of 200 gives 1 + 200
    // % 131 = 70 bytes per piece.
    const std::size_t step = 1 + AData[0] % 131;
    const std::size_t first = AData[1] * 7u;
    const TBytes message(AData + 2, AData + ASize);

    static auto hashes = AllHashes();
    for (auto& hash : hashes) {
        ForcePortableCpuPaths(false);
        const TBytes whole = hash->ComputeBytes(message).GetBytes();
        ForcePortableCpuPaths(true);
        hash->Initialize();
        // The head may be empty or may cover the whole message: with a 5-byte message and a second
        // byte of 3, first is 21, head is clamped to 5 and no piece follows.
        const std::size_t head = std::min(first, message.size());
        hash->TransformBytes(message.data(), head);
        // The last piece is shorter than the step: 10 bytes after the head with a step of 4 go in
        // as 4, 4 and 2.
        for (std::size_t at = head; at < message.size(); at += step)
            hash->TransformBytes(message.data() + at, std::min(step, message.size() - at));
        const TBytes pieces = hash->TransformFinal().GetBytes();
        AllowCpuFeatures({false, true, true, false});
        const TBytes vectorLanes = hash->ComputeBytes(message).GetBytes();
        // Portable paths are switched off again so that the next hash's reference digest again
        // comes from the default paths.
        ForcePortableCpuPaths(false);
        // A mismatch between the three digests, or a digest whose length differs from GetHashSize,
        // traps, and the fuzzer reports that as a crash.
        if (whole != pieces || whole != vectorLanes || static_cast<int32_t>(whole.size()) != hash->GetHashSize())
            __builtin_trap();
    }

    // The CRC needs the two header bytes plus eighteen parameter bytes at the end of the input,
    // and those trailing bytes also belong to the message.
    if (ASize >= 2 + 8 + 8 + 2) {
        const uint8_t* p = AData + ASize - 18;
        // Width is 0 to 69, so a byte of 200 gives 60; the low three bits of p[1] set three
        // boolean options.
        const int32_t width = p[0] % 70;
        THashCRC crc(width, Read64(p + 2), Read64(p + 10), p[1] & 1, p[1] & 2, Read64(p + 2) ^ Read64(p + 10), 0,
                     p[1] & 4);
        const TBytes whole = crc.ComputeBytes(message).GetBytes();
        // Feeds the message one byte at a time into the object that produced the one-shot digest;
        // its final digest must equal that one.
        for (uint8_t b : message)
            crc.TransformBytes(&b, 1);
        if (crc.TransformFinal().GetBytes() != whole)
            __builtin_trap();
    }
    return 0;
}
