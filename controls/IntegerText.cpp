/*
 * Both functions go through the foundation's TryStrToIntOrHex, so controls and settings files
 * accept the same integer texts.
 */
#include "IntegerText.h"

#include "QorBasic.h"

bool TryReadIntegerText(const std::string& AText, int32_t& AValue) { return TryStrToIntOrHex(AText, AValue); }

bool IsIntegerText(const std::string& AText)
{
    int32_t ignored = 0;
    return TryReadIntegerText(AText, ignored);
}
