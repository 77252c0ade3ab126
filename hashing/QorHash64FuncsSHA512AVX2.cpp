// SHA-512, four blocks at a time, for CPUs with AVX2 and BMI2.

#include "QorHash64FuncsNI.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#define LANES_TARGET __attribute__((target("avx2,bmi2")))
#define LANES_ROR(v, n) _mm256_or_si256(_mm256_srli_epi64(v, n), _mm256_slli_epi64(v, 64 - (n)))
#define LANES_NAME Sha512Blocks4Avx2
#include "QorHash64FuncsSHA512Lanes.inc"

#else

void Sha512Blocks4Avx2(uint64_t*, const uint8_t*, std::size_t) { }

#endif
