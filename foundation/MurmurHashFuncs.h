#pragma once
// The 32-bit MurmurHash2 used to place texts in the hash table and the Bloom filter.

#include <cstdint>
#include <string_view>

// Seed of every MurmurHash2 of the library: changing it moves every stored key.
inline constexpr uint32_t kMurmurHash2Seed = 0x9747B28Cu;

// MurmurHash2 of the text's bytes.
uint32_t MurmurHash2(std::string_view AText);
