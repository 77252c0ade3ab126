#include "FontFuncs.h"

#include "QtBridge.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <algorithm>

std::string GetMonospaceFontName(const std::string& ADefault, const TStrArray& AInstalled)
{
    for (const char* candidate : kMonospaceFontCandidates) {
        if (std::find(AInstalled.begin(), AInstalled.end(), candidate) != AInstalled.end())
            return candidate;
    }
    return ADefault;
}

std::string GetMonospaceFontName(const std::string& ADefault)
{
    TStrArray installed;
    for (const QString& family : QFontDatabase::families())
        installed.push_back(QStringToUtf8(family));
    return GetMonospaceFontName(ADefault, installed);
}

namespace {

int FontHeightAt(QFont& AFont, int32_t ASize)
{
    AFont.setPointSize(ASize);
    // The text height of any text, "Wg" included, is the font's line height.
    return QFontMetrics(AFont).height();
}

// Every size from 1 up, for faces whose height need not grow with the size.
int32_t WalkToHeight(QFont& AFont, int32_t APixelHeight)
{
    int32_t size = 0;
    int bestHeight = -1;
    int32_t stalled = 0;
    while (size < kFontSizeSearchLimit) {
        ++size;
        const int height = FontHeightAt(AFont, size);
        if (height >= APixelHeight)
            break;
        if (height > bestHeight) {
            bestHeight = height;
            stalled = 0;
        } else if (++stalled >= kFontSizeStallSteps) {
            break;
        }
    }
    return size;
}

} // namespace

int32_t FontSizeForHeight(const std::string& AFontName, int32_t APixelHeight)
{
    const QString family = Utf8ToQString(AFontName);
    QFont font(family);
    // Each size tried loads a face of that size: a scalable face, whose
    // height grows with its size, is measured once far up and the search
    // starts where that points to, then steps to the first size that
    // reaches the height, as the walk from 1 would find it.
    constexpr int32_t kProbeSize = 100;
    if (!QFontDatabase::isScalable(family) || FontHeightAt(font, 1) >= APixelHeight)
        return WalkToHeight(font, APixelHeight);
    const int probe = FontHeightAt(font, kProbeSize);
    if (probe <= 0)
        return WalkToHeight(font, APixelHeight);
    const int64_t guess = (static_cast<int64_t>(APixelHeight) * kProbeSize + probe - 1) / probe;
    auto size = static_cast<int32_t>(std::clamp<int64_t>(guess, 2, kFontSizeSearchLimit));
    // The height at 1 is below the one asked for, so 2 is the least answer.
    while (size > 2 && FontHeightAt(font, size - 1) >= APixelHeight)
        --size;
    while (size < kFontSizeSearchLimit && FontHeightAt(font, size) < APixelHeight)
        ++size;
    return size;
}
