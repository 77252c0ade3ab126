#pragma once
// Short vector loads that touch no page the bytes they are for do not touch.
//
// A load of a whole vector around a short message (a masked load, or one
// that ends with the message and so starts before it) also names the bytes
// beside the message. Where those lie on another page, an unmasked load
// faults when that page is absent, and a masked one, although it reads none
// of them, costs a fault assist on every call while that page is absent or
// not yet mapped: hundreds of nanoseconds for a few bytes of work. So every
// such load takes its window from PageWindow, which moves it, where needed,
// to lie within the message's own pages; the caller then finds the message's
// bytes at the place the window gives.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pageloads {

// The smallest page the CPU maps.
inline constexpr std::uintptr_t kPageSize = 4096;

// A window of some width: where it starts and the place in it of the
// message's first byte.
struct TWindow {
    const uint8_t* Start;
    std::size_t Place;
};

// The window of AWidth bytes that holds the ALength bytes at AData (1 to
// AWidth) at APlace when that lies within the pages the message touches, or
// else the nearest that does: it starts at the first page's start or ends at
// the last page's end.
template <std::size_t AWidth> inline TWindow PageWindow(const uint8_t* AData, std::size_t ALength, std::size_t APlace)
{
    const auto data = reinterpret_cast<std::uintptr_t>(AData);
    const std::uintptr_t wanted = data - APlace;
    const std::uintptr_t lowest = data & ~(kPageSize - 1);
    const std::uintptr_t highest = ((data + ALength - 1) & ~(kPageSize - 1)) + kPageSize - AWidth;
    const std::uintptr_t start = wanted < lowest ? lowest : wanted > highest ? highest : wanted;
    return {AData - (data - start), data - start};
}

#if defined(__x86_64__)

// A mask of ALength bits from bit APlace (ALength + APlace at most 64).
inline uint64_t BitRun(std::size_t APlace, std::size_t ALength)
{
    return ALength == 0 ? 0 : (~uint64_t{0} >> (64 - ALength)) << APlace;
}

// The ALength bytes at AData (1 to 64) at the end of a 64-byte register,
// zeros before them.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i LoadEnding64(const uint8_t* AData,
                                                                                   std::size_t ALength)
{
    const std::size_t place = 64 - ALength;
    // Mostly the 64 bytes ending with the message lie in its last page.
    const auto end = reinterpret_cast<std::uintptr_t>(AData) + ALength;
    if (((end - 1) & (kPageSize - 1)) >= 63) [[likely]]
        return _mm512_maskz_loadu_epi8(~uint64_t{0} << place, AData - place);
    const TWindow window = PageWindow<64>(AData, ALength, place);
    const __m512i bytes = _mm512_maskz_loadu_epi8(BitRun(window.Place, ALength), window.Start);
    if (window.Place == place)
        return bytes;
    // The window starts at the page's start: the bytes move up to the end.
    const __m512i up = _mm512_sub_epi8(_mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48,
                                                       47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32,
                                                       31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                                       15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                                       _mm512_set1_epi8(static_cast<char>(place - window.Place)));
    return _mm512_maskz_permutexvar_epi8(BitRun(place, ALength), up, bytes);
}

#endif

} // namespace pageloads
