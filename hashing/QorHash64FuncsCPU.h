#pragma once
// Which hardware paths the hash classes use. The CPU is asked once, when the
// unit starts. ForcePortableHashPaths switches every class to its portable
// code (for tests and for comparing speed) and back; AllowHashCpuFeatures
// switches single features off, so that each fallback can be tested too.

#include <atomic>

struct THashCpuFeatures {
    bool ShaNi = false;  // SHA-1 and SHA-256 instructions (with SSE4.1)
    bool Pclmul = false; // carry-less multiply (with SSE4.1)
    bool Avx2 = false;   // 256-bit integer vectors, BMI1 and BMI2, with the operating system's support
    bool Avx512 = false; // AVX-512 rotations on 128- and 256-bit vectors (AVX-512F and VL)
    // Carry-less multiply on 512-bit vectors (VPCLMULQDQ with AVX-512F, VL and
    // BW). Offered only: it is allowed while both Pclmul and Avx512 are.
    bool Vpclmul = false;
};

namespace hashcpu {
enum : unsigned { kShaNi = 1, kPclmul = 2, kAvx2 = 4, kAvx512 = 8, kVpclmul = 16 };
// Offered and allowed, one bit per feature: kept by the switches below and
// read inline, since a short message is hashed in a few nanoseconds.
extern std::atomic<unsigned> gUsable;
inline bool Usable(unsigned AFeature) { return (gUsable.load(std::memory_order_relaxed) & AFeature) != 0; }
} // namespace hashcpu

// What the CPU offers, whatever the switches say.
const THashCpuFeatures& HashCpuFeatures();
// What the classes use now: offered and allowed.
inline bool HashUseShaNi() { return hashcpu::Usable(hashcpu::kShaNi); }
inline bool HashUsePclmul() { return hashcpu::Usable(hashcpu::kPclmul); }
inline bool HashUseAvx2() { return hashcpu::Usable(hashcpu::kAvx2); }
inline bool HashUseAvx512() { return hashcpu::Usable(hashcpu::kAvx512); }
inline bool HashUseVpclmul() { return hashcpu::Usable(hashcpu::kVpclmul); }
void ForcePortableHashPaths(bool AForce);
void AllowHashCpuFeatures(const THashCpuFeatures& AAllowed);
