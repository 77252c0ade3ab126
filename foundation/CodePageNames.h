#pragma once
// Display names of the encoding and line-break codes in the current language,
// for the storage-format page and the code-page and line-break pickers.

#include <cstdint>
#include <string>

std::string CodePageDisplayName(int32_t ACode, bool ALong);
std::string LineBreakDisplayName(int32_t ACode, bool ALong);
