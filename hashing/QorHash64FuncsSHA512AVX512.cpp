// SHA-512 for CPUs whose AVX-512 rotates 128- and 256-bit lanes in one
// instruction: four blocks at a time, and one block at a time for what is too
// short for four.

#include "QorHash64FuncsNI.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#define LANES_TARGET __attribute__((target("avx2,bmi,bmi2,avx512f,avx512vl")))
#define LANES_ROR(v, n) _mm256_ror_epi64(v, n)
#define LANES_NAME Sha512Blocks4Avx512
#include "QorHash64FuncsSHA512Lanes.inc"

#define SINGLE_TARGET __attribute__((target("avx2,bmi,bmi2,avx512f,avx512vl")))
#define SINGLE_ROR(v, n) _mm_ror_epi64(v, n)
#define SINGLE_NAME Sha512BlocksAvx512
#include "QorHash64FuncsSHA512Single.inc"

#else

void Sha512Blocks4Avx512(uint64_t*, const uint8_t*, std::size_t) { }
void Sha512BlocksAvx512(uint64_t*, const uint8_t*, std::size_t) { }

#endif
