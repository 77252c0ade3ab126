#pragma once
// The code paths a CPU may take, for the tests that run a hash through each:
// everything the CPU offers, without the SHA instructions, without the
// AVX-512 variants (the 128-bit folding and the 256-bit vectors), and the
// portable code alone.

#include "foundation/QorCpuFeatures.h"

namespace hashtest {

struct TCpuPath {
    const char* name;
    TCpuFeatures allowed;
};

inline constexpr TCpuPath kNative{"Native", {true, true, true, true}};
inline constexpr TCpuPath kNoShaNi{"NoShaNi", {false, true, true, true}};
inline constexpr TCpuPath kNoAvx512{"NoAvx512", {true, true, true, false}};
inline constexpr TCpuPath kPortable{"Portable", {false, false, false, false}};

// The paths of the vector code: with and without AVX-512, and none.
inline constexpr TCpuPath kVectorPaths[] = {kNative, kNoAvx512, kPortable};

} // namespace hashtest
