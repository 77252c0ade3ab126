#pragma once
// Which hardware paths the hash classes use. The CPU is asked once, when the
// unit starts; ForcePortableHashPaths switches every class to its portable
// code (for tests and for comparing speed), and back.

struct THashCpuFeatures {
    bool ShaNi = false;     // SHA-1 and SHA-256 instructions (with SSE4.1)
    bool Pclmul = false;    // carry-less multiply (with SSE4.1)
    bool Avx2 = false;      // 256-bit integer vectors, with the operating system's support
};

// What the CPU offers, whatever the switch says.
const THashCpuFeatures& HashCpuFeatures();
// What the classes use now: the CPU's features unless the portable paths are forced.
bool HashUseShaNi();
bool HashUsePclmul();
bool HashUseAvx2();
void ForcePortableHashPaths(bool AForce);
bool PortableHashPathsForced();
