/*
 * Reads decimal numbers typed with ".", "," or the regional separator as the decimal point, and
 * formats booleans, size units, file sizes and aspect ratios as text. The unit names and suffixes
 * share the numbering of TSizeType, which StrToSizeType and SizeTypeToStr map to and from text;
 * file sizes are scaled by powers of 1024 and grouped with the regional thousands separator.
 */
#include "QorBasic.h"
#include "QorRegional.h"

#include <charconv>
#include <cmath>
#include <numeric>

namespace {

// A plain decimal number: optional sign, digits with at most one ".", an
// optional exponent. No "inf", "nan", hex or blanks.
bool ReadPlainNumber(const std::string& AText, long double& AValue)
{
    // The whole text is validated before converting: "5." and ".5" pass, while ".", "1e" and any
    // trailing character fail.
    size_t i = 0;
    if (i < AText.size() && (AText[i] == '+' || AText[i] == '-'))
        ++i;
    size_t digits = 0;
    bool dot = false;
    for (; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !dot)
            dot = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < AText.size() && (AText[i] == 'e' || AText[i] == 'E')) {
        ++i;
        if (i < AText.size() && (AText[i] == '+' || AText[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        while (i < AText.size() && AText[i] >= '0' && AText[i] <= '9') {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != AText.size())
        return false;
    const char* first = AText.data();
    // std::from_chars rejects a leading "+", so it is skipped after the check above.
    if (*first == '+')
        ++first;
    long double value;
    auto [end, ec] = std::from_chars(first, AText.data() + AText.size(), value);
    // Results too large to represent fail here rather than becoming infinite.
    if (ec != std::errc() || end != AText.data() + AText.size() || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}

const char* const kSizeTypeNames[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
const char* const kUnitSuffixes[] = {"", " Byte", " KB", " MB", " GB", " TB"};

long double PowerOf1024(int AExponent)
{
    long double result = 1.0L;
    for (int i = 0; i < AExponent; ++i)
        result *= 1024.0L;
    return result;
}

std::string DecimalText(long double AValue) { return FormatFixed(AValue, 2); }

} // namespace

long double StrToFloatDefAnySep(const std::string& AText, long double ADefault)
{
    std::string text = Trim(AText);
    const std::string decimal = RegionalSettings().DecimalSeparator;
    // Only the first separator is turned, so "1,234.5" holds two decimal
    // separators and is no number.
    if (decimal == ",") {
        const size_t dot = text.find('.');
        if (dot != std::string::npos)
            text[dot] = ',';
        const size_t comma = text.find(',');
        if (comma != std::string::npos) {
            if (text.find('.') != std::string::npos)
                return ADefault;
            text[comma] = '.';
        }
    } else {
        const size_t comma = text.find(',');
        if (comma != std::string::npos)
            text[comma] = '.';
        // A regional separator other than "." (say the Arabic one) counts as well.
        if (decimal != "." && !decimal.empty()) {
            const size_t at = text.find(decimal);
            if (at != std::string::npos) {
                if (text.find('.') != std::string::npos)
                    return ADefault;
                text = text.substr(0, at) + "." + text.substr(at + decimal.size());
            }
        }
    }
    long double value;
    return ReadPlainNumber(text, value) ? value : ADefault;
}

int32_t BoolToInt(bool AValue) { return AValue ? 1 : 0; }

std::string BoolToStr01(bool AValue) { return AValue ? "1" : "0"; }

std::string SizeTypeToStr(TSizeType ASizeType)
{
    const int index = static_cast<int>(ASizeType);
    return index >= 0 && index <= 5 ? kSizeTypeNames[index] : "";
}

TSizeType StrToSizeType(const std::string& AText, TSizeType ADefault)
{
    for (int i = 0; i <= 5; ++i) {
        if (AText == kSizeTypeNames[i])
            return static_cast<TSizeType>(i);
    }
    return ADefault;
}

std::string FileSizeToStr(int64_t ASize)
{
    // The unit follows the number of decimal digits while the steps are
    // binary, so 1000 bytes show as 0.977 KB.
    const uint64_t magnitude = ASize < 0 ? 0 - static_cast<uint64_t>(ASize) : static_cast<uint64_t>(ASize);
    // Digits are counted on the magnitude so a minus sign adds none; up to 3 digits the exact
    // count is shown in bytes.
    const size_t digits = std::to_string(magnitude).size();
    if (digits <= 3)
        return GroupThousands(std::to_string(ASize), RegionalSettings().ThousandsSeparator) + " Byte";
    int exponent;
    if (digits <= 6)
        exponent = 1;
    else if (digits <= 9)
        exponent = 2;
    else if (digits <= 12)
        exponent = 3;
    else
        exponent = 4;
    // Exponent 1 picks suffix index 2, " KB", since index 0 of kUnitSuffixes belongs to BestUnit.
    return FormatFixedThousands(static_cast<long double>(ASize) / PowerOf1024(exponent), 3) +
        kUnitSuffixes[exponent + 1];
}

std::string FileSizeToStrEx(TSizeType ASizeType, int32_t ADecimals, bool AShowUnit, int64_t ASize,
                            bool AThousandsSeparator)
{
    int type = static_cast<int>(ASizeType);
    if (type < 0 || type > 5)
        return "";
    // Unlike FileSizeToStr, the best unit follows binary thresholds: from 1024 bytes KB, from 1
    // MiB MB and so on; negative sizes stay in bytes.
    if (type == sizeTypeBestUnit) {
        if (ASize < 1024)
            type = sizeTypeByte;
        else if (ASize < (int64_t{1} << 20))
            type = sizeTypeKB;
        else if (ASize < (int64_t{1} << 30))
            type = sizeTypeMB;
        else if (ASize < (int64_t{1} << 40))
            type = sizeTypeGB;
        else
            type = sizeTypeTB;
    }
    const int exponent = type - sizeTypeByte;
    std::string number;
    // Without decimals or grouping the size is divided as an integer and truncated, so 1536 bytes
    // in KB gives "1". Negative ADecimals count as 0.
    if (ADecimals > 0 || AThousandsSeparator) {
        if (exponent == 0) {
            number = std::to_string(ASize);
            if (AThousandsSeparator)
                number = GroupThousands(number, RegionalSettings().ThousandsSeparator);
        } else {
            const long double value = static_cast<long double>(ASize) / PowerOf1024(exponent);
            const int decimals = ADecimals > 0 ? ADecimals : 0;
            number = AThousandsSeparator ? FormatFixedThousands(value, decimals) : FormatFixed(value, decimals);
        }
    } else
        number = std::to_string(ASize / (int64_t{1} << (10 * exponent)));
    if (AShowUnit)
        number += kUnitSuffixes[type];
    return number;
}

std::string AspectRatioToStr(int32_t AWidth, int32_t AHeight, int32_t AMode, bool ALargerFirst,
                             const std::string& ASeparator)
{
    // Equal sides give 1 whatever their size, in decimal form in mode 1.
    if (AWidth == AHeight)
        return AMode == 1 ? DecimalText(1.0L) : "1" + ASeparator + "1";
    // One side 0 has no ratio: every mode gives 0 as a decimal text for it
    // rather than reducing by a divisor of 0.
    if (AWidth == 0 || AHeight == 0)
        return DecimalText(0.0L);
    const int64_t w = AWidth;
    const int64_t h = AHeight;
    // Mode 1 gives the plain quotient, height over width only when ALargerFirst is set and the
    // height is not smaller.
    if (AMode == 1) {
        const bool heightFirst = ALargerFirst && h >= w;
        return DecimalText(heightFirst ? static_cast<long double>(h) / w : static_cast<long double>(w) / h);
    }
    // Other modes reduce by the greatest common divisor: 1920x1080 reduces by 120 to 16:9. Mode 2
    // always shows the reduced pair; other modes show it only when a term is below 20, so
    // 1366x768, reduced by 2 to 683:384, shows as the quotient 683/384.
    const int64_t divisor = std::gcd(w, h);
    const int64_t rw = w / divisor;
    const int64_t rh = h / divisor;
    const bool heightFirst = ALargerFirst && rh >= rw;
    const int64_t first = heightFirst ? rh : rw;
    const int64_t second = heightFirst ? rw : rh;
    if (AMode == 2 || rw < 20 || rh < 20)
        return std::to_string(first) + ASeparator + std::to_string(second);
    return DecimalText(static_cast<long double>(first) / second);
}
