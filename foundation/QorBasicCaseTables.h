#pragma once
// One-to-one Unicode case mappings above ASCII, sorted by code point.

#include <cstddef>
#include <cstdint>

struct TCaseMapping {
    uint32_t From;
    uint32_t To;
};

extern const TCaseMapping kUpperCaseMappings[];
extern const size_t kUpperCaseMappingsCount;
extern const TCaseMapping kLowerCaseMappings[];
extern const size_t kLowerCaseMappingsCount;
