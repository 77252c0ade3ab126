// SHA-512 for CPUs whose AVX-512 rotates 128-bit lanes in one instruction:
// one block at a time (with the rounds' chains as short as they are, the
// four-lane schedule does not pay here).

#include "QorHash64FuncsNI.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#define SINGLE_TARGET __attribute__((target("avx2,bmi,bmi2,avx512f,avx512vl")))
#define SINGLE_ROR(v, n) _mm_ror_epi64(v, n)
#define SINGLE_NAME Sha512BlocksAvx512
#include "QorHash64FuncsSHA512Single.inc"

#else

void Sha512BlocksAvx512(uint64_t*, const uint8_t*, std::size_t) { }

#endif
