#include "IntegerText.h"

#include <charconv>

bool TryReadIntegerText(const std::string& AText, int32_t& AValue)
{
    const char* first = AText.data();
    const char* last = AText.data() + AText.size();
    if (first != last && *first == '$') {
        ++first;
        // from_chars skips no prefix and takes no sign for an unsigned target.
        uint32_t bits = 0;
        const auto [end, error] = std::from_chars(first, last, bits, 16);
        if (first == last || error != std::errc() || end != last)
            return false;
        AValue = static_cast<int32_t>(bits);
        return true;
    }
    // from_chars takes "-" but not "+"; a "+" must not hide a second sign.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-')
            return false;
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, 10);
    if (first == last || error != std::errc() || end != last)
        return false;
    AValue = value;
    return true;
}

bool IsIntegerText(const std::string& AText)
{
    int32_t ignored = 0;
    return TryReadIntegerText(AText, ignored);
}
