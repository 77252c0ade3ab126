/*
 * Computes the library's 32-bit MurmurHash2 over a text's bytes. Each four-byte block is assembled
 * as a little-endian word from single bytes, so a text gets the same hash whatever the machine's
 * byte order.
 */
#include "MurmurHashFuncs.h"

uint32_t MurmurHash2(std::string_view AText)
{
    constexpr uint32_t m = 0x5BD1E995u;
    constexpr int r = 24;
    const auto* data = reinterpret_cast<const unsigned char*>(AText.data());
    size_t len = AText.size();
    // Only the low 32 bits of the length take part, as in the published algorithm.
    uint32_t h = kMurmurHash2Seed ^ static_cast<uint32_t>(len);

    while (len >= 4) {
        uint32_t k = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
            (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        len -= 4;
    }
    // The one to three bytes left after the block loop are mixed in here: a 6-byte text runs the
    // loop once and enters at case 2.
    switch (len) {
    case 3:
        h ^= static_cast<uint32_t>(data[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint32_t>(data[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= data[0];
        h *= m;
        break;
    default:
        break;
    }
    // The final shifts and multiply spread the last bytes' influence over all 32 bits.
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
