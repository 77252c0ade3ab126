#pragma once
// The one switch for the library's hardware paths (UTF-8 checks, the bare
// name of a path, the hash classes). The CPU is asked once, at start, with
// cpuid and the operating system's saved vector state. Every fast path reads
// the switch where it chooses, so ForcePortableCpuPaths sends every unit to
// its plain code (for tests and for comparing speed) and back, and
// AllowCpuFeatures switches single features off, so that each fallback can
// be tested on one machine.

#include <atomic>

struct TCpuFeatures {
    bool ShaNi = false;  // SHA-1 and SHA-256 instructions (with SSE4.1)
    bool Pclmul = false; // carry-less multiply (with SSE4.1)
    bool Avx2 = false;   // 256-bit integer vectors, BMI1 and BMI2, with the operating system's support
    bool Avx512 = false; // AVX-512F and VL, on top of Avx2
    // Offered only, allowed while the features they build on are: carry-less
    // multiply on 512-bit vectors (VPCLMULQDQ with AVX-512BW and VBMI, as
    // every processor with it has them; needs Pclmul and Avx512), and byte
    // masks on 512-bit vectors (AVX-512BW, needs Avx512).
    bool Vpclmul = false;
    bool Avx512Bw = false;
};

namespace cpu {
enum : unsigned { kShaNi = 1, kPclmul = 2, kAvx2 = 4, kAvx512 = 8, kVpclmul = 16, kAvx512Bw = 32 };
// Offered and allowed, one bit per feature: kept by the switches below and
// read inline, since a short message or name is handled in a few nanoseconds.
extern std::atomic<unsigned> gUsable;
} // namespace cpu

// Whether a path that needs AFeature (a cpu::k... bit) may run now.
inline bool CpuUsable(unsigned AFeature) { return (cpu::gUsable.load(std::memory_order_relaxed) & AFeature) != 0; }

// What the CPU offers, whatever the switches say.
const TCpuFeatures& CpuFeatures();
// True: every unit takes its plain path; false: everything offered again.
void ForcePortableCpuPaths(bool AForce);
// Only the features offered and allowed in AAllowed (Vpclmul and Avx512Bw
// there are not read; they follow the features they build on).
void AllowCpuFeatures(const TCpuFeatures& AAllowed);
