#pragma once
// Regular expressions over UTF-16 text (wide engine). Positions and lengths
// are UTF-16 units, counted from 1. Errors never raise: they are recorded in
// ErrorText (UTF-8) and ErrorPos and clear OK, and matching then finds nothing.

#include "QorRegExprA.h"

#include <cstdint>
#include <string>
#include <string_view>

class TRegExprW : public TRegExprBase<16> {
public:
    using TRegExprBase::TRegExprBase;

    std::u16string ErrorMsg(int32_t AErrorID) const;

    // UTF-8 to UTF-16 and back without loss: a byte that is not part of valid
    // UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80), which matches
    // nothing, and turns back into the same byte.
    static std::u16string ToWide(std::string_view AText);
    static std::string FromWide(std::u16string_view AText);
};
