#pragma once
// Block functions built on special instructions (internal): the SHA
// instructions, AVX2 and AVX-512 lanes, carry-less multiplication. Callers
// check the CPU features first; the state words are in the machine's word order.

#include <cstddef>
#include <cstdint>

void Sha1BlocksShaNi(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount);
void Sha256BlocksShaNi(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount);

// Eight blocks at a time with the schedule in vector lanes, for CPUs without
// the SHA instructions; AGroupCount groups of eight blocks.
void Sha1Blocks8Avx2(uint32_t* AState, const uint8_t* AData, std::size_t AGroupCount);
void Sha256Blocks8Avx2(uint32_t* AState, const uint8_t* AData, std::size_t AGroupCount);

// SHA-512 with the schedule of four blocks in vector lanes (AVX2 only); AGroupCount groups of four blocks.
void Sha512Blocks4Avx2(uint64_t* AState, const uint8_t* AData, std::size_t AGroupCount);
// SHA-512 one block at a time with the schedule in 128-bit registers; ABlockCount blocks.
void Sha512BlocksAvx2(uint64_t* AState, const uint8_t* AData, std::size_t ABlockCount);
void Sha512BlocksAvx512(uint64_t* AState, const uint8_t* AData, std::size_t ABlockCount);

// Folds the message with carry-less multiplication, 16-byte groups and the
// last 1 to 15 bytes as one more lane; at least 64 bytes. Takes and gives the
// running (complemented) register.
uint32_t Crc32FoldPclmul(uint32_t ARegister, const uint8_t* AData, std::size_t ALength);
// The same with 512-bit registers (AVX-512 with VPCLMULQDQ): eight of them
// from 512 bytes on, one below.
uint32_t Crc32FoldVpclmul(uint32_t ARegister, const uint8_t* AData, std::size_t ALength);
// Crc32PKZipUpdate with carry-less multiplies, on 512-bit vectors (AVX-512BW
// with VPCLMULQDQ) and on 128 bits: a message of up to 128 bytes in one step,
// from the start (ACRC 0, any length) or carried on from the CRC of the bytes
// before (4 bytes or more, or none), reading no byte outside the message; a
// longer one folded.
uint32_t Crc32UpdateVpclmul(uint32_t ACRC, const uint8_t* AData, std::size_t ALength);
uint32_t Crc32UpdatePclmul(uint32_t ACRC, const uint8_t* AData, std::size_t ALength);
// The same for a part of a message fed in parts, the CRC kept in place.
void Crc32PartVpclmul(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength);
void Crc32PartPclmul(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength);
// The CRC-32 of a text of up to 64 KiB that is valid UTF-8, as its eight
// hexadecimal digits (upper case, the most significant first, or the bytes in
// reversed order): the bytes of the word in memory order, given in a register
// so that no store and load stand between them and the caller's text; 0 for
// a text that is not valid UTF-8 (AVX-512BW and VBMI with VPCLMULQDQ). Each
// 64-byte block is checked and hashed from one load; reads no byte outside
// the text.
uint64_t Crc32TextDigitsVpclmul(const char* AText, std::size_t ALength, bool AReversed);
// The longest text Crc32TextDigitsVpclmul takes (0 for a longer one).
inline constexpr std::size_t kCrc32TextVpclmulMax = 64 * 1024;
