#pragma once
// Block functions built on the SHA instructions (internal). Callers check
// HashUseShaNi() first; the state words are in the machine's word order.

#include <cstddef>
#include <cstdint>

void Sha1BlocksShaNi(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount);
void Sha256BlocksShaNi(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount);
