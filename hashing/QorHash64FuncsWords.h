/*
 * Endian-specific loads and stores copy through memcpy, so AData and AOut may sit at any
 * alignment, and swap bytes only when the host order differs from the one asked for. The rotations
 * mask the opposite shift so that a shift of zero works.
 */
#pragma once
// Word loads, stores and rotations shared by the block functions (internal).

#include <cstdint>
#include <cstring>

namespace hashwords {

// The opposite shift is masked so that a shift of 0 gives (v << 0) | (v >> 0), the value itself,
// not a shift by the full width; AShift must stay within 0 to 31 here, 0 to 63 for Ror64.
inline uint32_t Rol32(uint32_t AValue, int AShift) { return (AValue << AShift) | (AValue >> ((32 - AShift) & 31)); }
inline uint32_t Ror32(uint32_t AValue, int AShift) { return (AValue >> AShift) | (AValue << ((32 - AShift) & 31)); }
inline uint64_t Ror64(uint64_t AValue, int AShift) { return (AValue >> AShift) | (AValue << ((64 - AShift) & 63)); }

inline uint32_t Load32LE(const uint8_t* AData)
{
    uint32_t v;
    std::memcpy(&v, AData, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}
inline uint32_t Load32BE(const uint8_t* AData)
{
    uint32_t v;
    std::memcpy(&v, AData, 4);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}
inline uint64_t Load64LE(const uint8_t* AData)
{
    uint64_t v;
    std::memcpy(&v, AData, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}
// On a little-endian host the swap makes the first byte the most significant: bytes 01 02 … 08
// load as 0x0102030405060708.
inline uint64_t Load64BE(const uint8_t* AData)
{
    uint64_t v;
    std::memcpy(&v, AData, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline void Store64BE(uint8_t* AOut, uint64_t AValue)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    AValue = __builtin_bswap64(AValue);
#endif
    std::memcpy(AOut, &AValue, 8);
}

} // namespace hashwords
