#include "QorNumbers.h"

#include "QorBasic.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t kMinBase = 2;
constexpr uint8_t kMaxBase = 62;
constexpr const char* kDigitAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool IsSupportedBase(uint8_t ABase) { return ABase >= kMinBase && ABase <= kMaxBase; }

std::string TrimBelow33(const std::string& AText)
{
    size_t first = 0;
    size_t last = AText.size();
    while (first < last && static_cast<unsigned char>(AText[first]) < 33)
        ++first;
    while (last > first && static_cast<unsigned char>(AText[last - 1]) < 33)
        --last;
    return AText.substr(first, last - first);
}

// Big numbers are carried in limbs of ABase^digits, the largest power of the
// base below 2^63, so that one pass over the limbs handles a whole chunk of
// source digits instead of one digit.
struct TLimbBase {
    uint64_t value = 1;
    int digits = 0;
};

TLimbBase LimbBaseOf(uint64_t ABase, uint64_t ALimit)
{
    TLimbBase base;
    while (base.value <= ALimit / ABase) {
        base.value *= ABase;
        ++base.digits;
    }
    return base;
}

// ALimb * AFactor + ACarry split by ADivisor; the quotient must fit 64 bits.
inline uint64_t MultiplyAddDivide(uint64_t ALimb, uint64_t AFactor, uint64_t ACarry, uint64_t ADivisor,
                                  uint64_t& ARemainder)
{
    const unsigned __int128 value = static_cast<unsigned __int128>(ALimb) * AFactor + ACarry;
#if defined(__x86_64__)
    // One hardware division of 128 by 64 bits; the compiler would call a
    // general 128-bit division here.
    uint64_t quotient;
    uint64_t remainder;
    __asm__("divq %4"
            : "=a"(quotient), "=d"(remainder)
            : "a"(static_cast<uint64_t>(value)), "d"(static_cast<uint64_t>(value >> 64)), "r"(ADivisor));
    ARemainder = remainder;
    return quotient;
#else
    ARemainder = static_cast<uint64_t>(value % ADivisor);
    return static_cast<uint64_t>(value / ADivisor);
#endif
}

// The digit values of AText (most significant first) read in ASourceBase,
// as digits of ATargetBase, least significant first, without leading zeros.
// Digit values at or above the source base are weighted like the others.
TIntArray ConvertDigits(const std::string& AText, uint8_t ASourceBase, uint8_t ATargetBase)
{
    // A chunk's value times the limb base, plus a carry, must stay below
    // limb base * 2^64 for the division; chunk values stay below 2^63 with
    // digit values up to 61.
    const TLimbBase chunk = LimbBaseOf(ASourceBase, uint64_t{1} << 57);
    const TLimbBase limb = LimbBaseOf(ATargetBase, (uint64_t{1} << 63) - 1);
    const bool limbIsPowerOfTwo = (limb.value & (limb.value - 1)) == 0;
    const int limbShift = limbIsPowerOfTwo ? __builtin_ctzll(limb.value) : 0;

    std::vector<uint64_t> limbs; // least significant first
    limbs.reserve(AText.size() / static_cast<size_t>(limb.digits) + 2);
    size_t position = 0;
    while (position < AText.size()) {
        const size_t count = std::min(AText.size() - position, static_cast<size_t>(chunk.digits));
        uint64_t value = 0;
        uint64_t factor = 1;
        for (size_t i = 0; i < count; ++i) {
            value = value * ASourceBase + static_cast<uint64_t>(DigitValue(AText[position + i]));
            factor *= ASourceBase;
        }
        position += count;
        uint64_t carry = value;
        if (limbIsPowerOfTwo) {
            const uint64_t mask = limb.value - 1;
            for (uint64_t& l : limbs) {
                const unsigned __int128 product = static_cast<unsigned __int128>(l) * factor + carry;
                l = static_cast<uint64_t>(product) & mask;
                carry = static_cast<uint64_t>(product >> limbShift);
            }
        } else {
            for (uint64_t& l : limbs)
                carry = MultiplyAddDivide(l, factor, carry, limb.value, l);
        }
        for (; carry != 0; carry /= limb.value)
            limbs.push_back(carry % limb.value);
    }

    TIntArray digits;
    digits.reserve(limbs.size() * static_cast<size_t>(limb.digits));
    for (uint64_t l : limbs)
        for (int k = 0; k < limb.digits; ++k, l /= ATargetBase)
            digits.push_back(static_cast<int32_t>(l % ATargetBase));
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
    return digits;
}

} // namespace

int32_t DigitValue(char AChar)
{
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'A' && AChar <= 'Z')
        return AChar - 'A' + 10;
    if (AChar >= 'a' && AChar <= 'z')
        return AChar - 'a' + 36;
    return 0;
}

std::string DigitChar(int32_t AValue)
{
    if (AValue < 0 || AValue > 61)
        return std::string();
    return std::string(1, kDigitAlphabet[AValue]);
}

TBigNumber::TBigNumber(uint8_t ABase) : FBase(std::clamp(ABase, kMinBase, kMaxBase)) { }

void TBigNumber::SetValue(int32_t A)
{
    if (A < 0)
        return;
    if (FDigits.empty())
        FDigits.push_back(0);
    AddDigits(TIntArray{A});
}

void TBigNumber::AddDigits(const TIntArray& ADigits)
{
    if (FDigits.size() < ADigits.size())
        FDigits.resize(ADigits.size(), 0);
    // Carry while adding: the sum of two digits may not fit a 32-bit digit.
    int64_t carry = 0;
    size_t i = 0;
    for (; i < ADigits.size(); ++i) {
        const int64_t sum = static_cast<int64_t>(FDigits[i]) + std::max<int32_t>(ADigits[i], 0) + carry;
        FDigits[i] = static_cast<int32_t>(sum % FBase);
        carry = sum / FBase;
    }
    for (; carry != 0 && i < FDigits.size(); ++i) {
        const int64_t sum = static_cast<int64_t>(FDigits[i]) + carry;
        FDigits[i] = static_cast<int32_t>(sum % FBase);
        carry = sum / FBase;
    }
    for (; carry != 0; carry /= FBase)
        FDigits.push_back(static_cast<int32_t>(carry % FBase));
    Normalise();
}

void TBigNumber::MultiplyBy(int32_t A)
{
    if (A < 0)
        return;
    // Each product is carried at once in 64 bits, so any 32-bit factor is exact.
    int64_t carry = 0;
    for (int32_t& digit : FDigits) {
        const int64_t product = static_cast<int64_t>(digit) * A + carry;
        digit = static_cast<int32_t>(product % FBase);
        carry = product / FBase;
    }
    for (; carry != 0; carry /= FBase)
        FDigits.push_back(static_cast<int32_t>(carry % FBase));
}

void TBigNumber::Normalise()
{
    // Digits only grow through the routines above, which already carry; this
    // pass keeps the invariant for digits that were set from outside the base.
    int64_t carry = 0;
    for (int32_t& digit : FDigits) {
        const int64_t value = static_cast<int64_t>(digit) + carry;
        digit = static_cast<int32_t>(value % FBase);
        carry = value / FBase;
    }
    for (; carry != 0; carry /= FBase)
        FDigits.push_back(static_cast<int32_t>(carry % FBase));
}

void TBigNumber::SetFromText(const std::string& AText, uint8_t ASourceBase)
{
    std::string text = ASourceBase <= 36 ? AsciiUpperCase(AText) : AText;
    text = TrimBelow33(text);
    if (text.empty())
        return;

    if (ASourceBase == FBase) {
        FDigits.clear();
        FDigits.reserve(text.size());
        for (auto it = text.rbegin(); it != text.rend(); ++it)
            FDigits.push_back(DigitValue(*it));
        // Characters may name values at or above the base; they are weighted
        // like any other digit.
        Normalise();
        return;
    }

    AddDigits(ConvertDigits(text, ASourceBase, FBase));
}

void TBigNumber::GetDigits(TIntArray& ADigits) const { ADigits = FDigits; }

void TBigNumber::ToText(std::string& AText) const
{
    if (FDigits.empty()) {
        AText.assign(1, '0');
        return;
    }
    AText.clear();
    AText.reserve(FDigits.size());
    for (auto it = FDigits.rbegin(); it != FDigits.rend(); ++it)
        AText += kDigitAlphabet[*it];
}

void ConvertBase(const std::string& AText, uint8_t ASourceBase, uint8_t ATargetBase, std::string& AResult)
{
    if (!IsSupportedBase(ASourceBase) || !IsSupportedBase(ATargetBase)) {
        AResult.clear();
        return;
    }
    TBigNumber number(ATargetBase);
    number.SetFromText(AText, ASourceBase);
    number.ToText(AResult);
}
