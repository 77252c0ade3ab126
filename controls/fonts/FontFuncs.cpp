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

int32_t FontSizeForHeight(const std::string& AFontName, int32_t APixelHeight)
{
    QFont font(Utf8ToQString(AFontName));
    int32_t size = 0;
    int bestHeight = -1;
    int32_t stalled = 0;
    while (size < kFontSizeSearchLimit) {
        ++size;
        font.setPointSize(size);
        // The text height of any text, "Wg" included, is the font's line height.
        const int height = QFontMetrics(font).height();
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
