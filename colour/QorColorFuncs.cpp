#include "QorColorFuncs.h"

#include <array>
#include <cmath>

// A channel typed as a decimal (a hue of 30 degrees, a cyan of 70 %) often
// lands exactly on a half; the binary value it arrives as misses the half by
// a few units of the last place, which would decide the rounding by noise.
// Values that close to a half count as the half.
long double SnapToHalf(long double AValue)
{
    const long double below = std::floor(AValue);
    if (std::fabs(AValue - below - 0.5L) < kHalfTolerance)
        return below + 0.5L;
    return AValue;
}

namespace {

// Round half to even (the default rounding mode) and keep the low eight bits,
// so that out-of-gamut channels wrap the way stored colours always have.
// std::rint rounds exactly like std::nearbyint; nearbyint saves and restores the
// x87 environment on every call, which made it 25 times slower.
uint8_t RoundToByte(long double AValue)
{
    const long double rounded = std::rint(SnapToHalf(AValue));
    if (!std::isfinite(rounded))
        return 0;
    if (std::fabs(rounded) < 9.0e18L)
        return static_cast<uint8_t>(static_cast<int64_t>(rounded) & 0xFF);
    // Too large for an integer conversion: the remainder of an integral value is exact.
    long double low = std::fmod(rounded, 256.0L);
    if (low < 0)
        low += 256.0L;
    return static_cast<uint8_t>(static_cast<int>(low));
}

// sRGB byte to linear light on the 0..100 scale. There are only 256 inputs, so
// the powers are taken once; the values are the same as computing them each time.
const std::array<long double, 256>& LinearChannels()
{
    static const std::array<long double, 256> table = [] {
        std::array<long double, 256> values{};
        for (int i = 0; i < 256; ++i) {
            long double v = static_cast<long double>(i) / 255.0L;
            if (v > 0.04045L)
                v = std::pow((v + 0.055L) / 1.055L, 2.4L);
            else
                v = v / 12.92L;
            values[i] = v * 100.0L;
        }
        return values;
    }();
    return table;
}

long double CompandChannel(long double AValue)
{
    if (AValue > 0.0031308L)
        return 1.055L * std::pow(AValue, 1.0L / 2.4L) - 0.055L;
    return 12.92L * AValue;
}

} // namespace

TRGBBytes ColorToRGBBytes(TColor AColor)
{
    return {static_cast<uint8_t>(AColor & 0xFF), static_cast<uint8_t>((AColor >> 8) & 0xFF),
            static_cast<uint8_t>((AColor >> 16) & 0xFF)};
}

TColor RGBBytesToColor(TRGBBytes ARGB)
{
    return static_cast<TColor>(ARGB.R) | (static_cast<TColor>(ARGB.G) << 8) | (static_cast<TColor>(ARGB.B) << 16);
}

TCMYValues RGBToCMY(TRGBBytes ARGB)
{
    TCMYValues result;
    result.C = static_cast<double>(1.0L - ARGB.R / 255.0L);
    result.M = static_cast<double>(1.0L - ARGB.G / 255.0L);
    result.Y = static_cast<double>(1.0L - ARGB.B / 255.0L);
    return result;
}

TRGBBytes CMYToRGB(const TCMYValues& ACMY)
{
    return {RoundToByte((1.0L - ACMY.C) * 255.0L), RoundToByte((1.0L - ACMY.M) * 255.0L),
            RoundToByte((1.0L - ACMY.Y) * 255.0L)};
}

TCMYKValues CMYToCMYK(const TCMYValues& ACMY)
{
    long double k = 1.0L;
    if (ACMY.C < k)
        k = ACMY.C;
    if (ACMY.M < k)
        k = ACMY.M;
    if (ACMY.Y < k)
        k = ACMY.Y;
    TCMYKValues result;
    result.K = static_cast<double>(k);
    if (k == 1.0L)
        return result; // C, M and Y stay 0
    result.C = static_cast<double>((ACMY.C - k) / (1.0L - k));
    result.M = static_cast<double>((ACMY.M - k) / (1.0L - k));
    result.Y = static_cast<double>((ACMY.Y - k) / (1.0L - k));
    return result;
}

TCMYValues CMYKToCMY(const TCMYKValues& ACMYK)
{
    const long double k = ACMYK.K;
    TCMYValues result;
    result.C = static_cast<double>(ACMYK.C * (1.0L - k) + k);
    result.M = static_cast<double>(ACMYK.M * (1.0L - k) + k);
    result.Y = static_cast<double>(ACMYK.Y * (1.0L - k) + k);
    return result;
}

TXYZValues RGBToXYZ(TRGBBytes ARGB)
{
    const auto& linear = LinearChannels();
    const long double r = linear[ARGB.R];
    const long double g = linear[ARGB.G];
    const long double b = linear[ARGB.B];
    TXYZValues result;
    result.X = static_cast<double>(0.4124L * r + 0.3576L * g + 0.1805L * b);
    result.Y = static_cast<double>(0.2126L * r + 0.7152L * g + 0.0722L * b);
    result.Z = static_cast<double>(0.0193L * r + 0.1192L * g + 0.9505L * b);
    return result;
}

TXYZValues XYZToChromaticity(const TXYZValues& AXYZ)
{
    const long double sum = static_cast<long double>(AXYZ.X) + AXYZ.Y + AXYZ.Z;
    if (sum == 0)
        return {};
    return {static_cast<double>(AXYZ.X / sum), static_cast<double>(AXYZ.Y / sum), static_cast<double>(AXYZ.Z / sum)};
}

TRGBBytes XYZToRGB(const TXYZValues& AXYZ)
{
    const long double x = AXYZ.X / 100.0L;
    const long double y = AXYZ.Y / 100.0L;
    const long double z = AXYZ.Z / 100.0L;
    const long double r = 3.2406L * x - 1.5372L * y - 0.4986L * z;
    const long double g = -0.9689L * x + 1.8758L * y + 0.0415L * z;
    const long double b = 0.0557L * x - 0.2040L * y + 1.0570L * z;
    return {RoundToByte(CompandChannel(r) * 255.0L), RoundToByte(CompandChannel(g) * 255.0L),
            RoundToByte(CompandChannel(b) * 255.0L)};
}

THSVValues RGBToHSV(TRGBBytes ARGB)
{
    // The channels are kept as doubles: the hue branch compares them for equality.
    const double r = static_cast<double>(ARGB.R / 255.0L);
    const double g = static_cast<double>(ARGB.G / 255.0L);
    const double b = static_cast<double>(ARGB.B / 255.0L);
    double low = r < g ? r : g;
    low = low < b ? low : b;
    double high = r > g ? r : g;
    high = high > b ? high : b;
    const long double delta = static_cast<long double>(high) - low;

    THSVValues result;
    result.V = high;
    if (delta == 0.0L)
        return result; // greys have no hue and no saturation

    result.S = static_cast<double>(delta / high);
    const long double distanceR = ((high - r) / 6.0L + delta / 2.0L) / delta;
    const long double distanceG = ((high - g) / 6.0L + delta / 2.0L) / delta;
    const long double distanceB = ((high - b) / 6.0L + delta / 2.0L) / delta;
    long double hue;
    if (r == high)
        hue = distanceB - distanceG;
    else if (g == high)
        hue = 1.0L / 3.0L + distanceR - distanceB;
    else
        hue = 2.0L / 3.0L + distanceG - distanceR;
    if (hue < 0.0L)
        hue += 1.0L;
    if (hue > 1.0L)
        hue -= 1.0L;
    result.H = static_cast<double>(hue);
    return result;
}

TRGBBytes HSVToRGB(const THSVValues& AHSV)
{
    const long double s = AHSV.S;
    const long double v = AHSV.V;
    if (AHSV.S == 0.0) {
        const uint8_t grey = RoundToByte(v * 255.0L);
        return {grey, grey, grey};
    }
    long double h = AHSV.H * 6.0L;
    if (h == 6.0L)
        h = 0.0L; // a hue of 1 is red again
    // The sector stays a long double: a hue far outside 0..1 must not overflow an int.
    const long double sector = std::floor(h);
    const long double f = h - sector;
    const long double p = (1.0L - s) * v;
    const long double q = (1.0L - f * s) * v;
    const long double t = (1.0L - (1.0L - f) * s) * v;
    long double red, green, blue;
    if (sector == 0.0L) {
        red = v;
        green = t;
        blue = p;
    } else if (sector == 1.0L) {
        red = q;
        green = v;
        blue = p;
    } else if (sector == 2.0L) {
        red = p;
        green = v;
        blue = t;
    } else if (sector == 3.0L) {
        red = p;
        green = q;
        blue = v;
    } else if (sector == 4.0L) {
        red = t;
        green = p;
        blue = v;
    } else {
        red = v;
        green = p;
        blue = q;
    }
    return {RoundToByte(red * 255.0L), RoundToByte(green * 255.0L), RoundToByte(blue * 255.0L)};
}
