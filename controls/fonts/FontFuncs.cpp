#include "FontFuncs.h"

#include "QtBridge.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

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
    if (!QFontDatabase::isScalable(family))
        return WalkToHeight(font, APixelHeight);
    // Each size tried loads a face of that size (at start, a monospace face
    // costs about a millisecond a size). A scalable face's height grows with
    // its size: the search starts at the size the screen's resolution and a
    // usual line height of 1.15 em point to, corrects that once by the
    // height measured there, then steps to the first size that reaches the
    // height, as the walk from 1 would find it; mostly two sizes are loaded.
    constexpr double kUsualLineHeight = 1.15;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    const auto clampSize = [](int64_t ASize) {
        return static_cast<int32_t>(std::clamp<int64_t>(ASize, 1, kFontSizeSearchLimit));
    };
    int32_t size = clampSize(std::llround(APixelHeight * 72.0 / (dpi * kUsualLineHeight)));
    const int height = FontHeightAt(font, size);
    if (height <= 0)
        return WalkToHeight(font, APixelHeight);
    if (height != APixelHeight)
        size = clampSize((static_cast<int64_t>(APixelHeight) * size + height - 1) / height);
    while (size > 1 && FontHeightAt(font, size - 1) >= APixelHeight)
        --size;
    while (size < kFontSizeSearchLimit && FontHeightAt(font, size) < APixelHeight)
        ++size;
    return size;
}
