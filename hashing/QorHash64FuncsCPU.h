#pragma once
// Which hardware paths the hash classes use. The CPU is asked once, when the
// unit starts. ForcePortableHashPaths switches every class to its portable
// code (for tests and for comparing speed) and back; AllowHashCpuFeatures
// switches single features off, so that each fallback can be tested too.

struct THashCpuFeatures {
    bool ShaNi = false;  // SHA-1 and SHA-256 instructions (with SSE4.1)
    bool Pclmul = false; // carry-less multiply (with SSE4.1)
    bool Avx2 = false;   // 256-bit integer vectors, BMI1 and BMI2, with the operating system's support
    bool Avx512 = false; // AVX-512 rotations on 128- and 256-bit vectors (AVX-512F and VL)
    // Carry-less multiply on 512-bit vectors (VPCLMULQDQ with AVX-512F, VL and
    // BW). Offered only: it is allowed while both Pclmul and Avx512 are.
    bool Vpclmul = false;
};

// What the CPU offers, whatever the switches say.
const THashCpuFeatures& HashCpuFeatures();
// What the classes use now: offered and allowed.
bool HashUseShaNi();
bool HashUsePclmul();
bool HashUseAvx2();
bool HashUseAvx512();
bool HashUseVpclmul();
void ForcePortableHashPaths(bool AForce);
void AllowHashCpuFeatures(const THashCpuFeatures& AAllowed);
