#pragma once
// What the fuzz targets share.

#include "QorBasic.h"

#include <string_view>

// True when every byte belongs to a well-formed UTF-8 character, by the
// foundation's one decoder.
inline bool IsValidUTF8(std::string_view AText)
{
    uint32_t codePoint = 0;
    for (size_t i = 0; i < AText.size();) {
        const size_t length = DecodeUTF8(AText, i, codePoint);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}
