// SHA-512 for CPUs with AVX2 and BMI2: four blocks at a time, and one block
// at a time for what is too short for four.

#include "QorHash64FuncsNI.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#define LANES_TARGET __attribute__((target("avx2,bmi,bmi2")))
#define LANES_ROR(v, n) _mm256_or_si256(_mm256_srli_epi64(v, n), _mm256_slli_epi64(v, 64 - (n)))
#define LANES_NAME Sha512Blocks4Avx2
#include "QorHash64FuncsSHA512Lanes.inc"

#define SINGLE_TARGET __attribute__((target("avx2,bmi,bmi2")))
#define SINGLE_ROR(v, n) _mm_or_si128(_mm_srli_epi64(v, n), _mm_slli_epi64(v, 64 - (n)))
#define SINGLE_NAME Sha512BlocksAvx2
#include "QorHash64FuncsSHA512Single.inc"

#else

void Sha512Blocks4Avx2(uint64_t*, const uint8_t*, std::size_t) { }
void Sha512BlocksAvx2(uint64_t*, const uint8_t*, std::size_t) { }

#endif
