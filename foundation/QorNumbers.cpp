#include "QorNumbers.h"

#include <algorithm>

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
    std::string text = AText;
    if (ASourceBase <= 36)
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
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

    // Horner's scheme from the most significant character: the same sum of
    // value * base^position as adding each weighted digit, in linear passes.
    // Digit values at or above the source base are weighted like the others.
    TBigNumber read(FBase);
    for (char c : text) {
        read.MultiplyBy(ASourceBase);
        const int32_t value = DigitValue(c);
        if (value != 0)
            read.SetValue(value);
    }
    AddDigits(read.FDigits);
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
