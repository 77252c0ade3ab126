/*
 * Fills a TAttributeInfo for one file: the constructor clears the fields and, given a name, reads
 * it. ReadFromFile first checks with stat that the file is there, then picks one reader by the
 * upper-case extension. Rated media and image extensions get a star rating, LNK files the target
 * the shortcut resolves to, and URL files the address the internet shortcut holds. Any other
 * existing file keeps only its FileName, with Rating 0 and Link empty.
 */
#include "QorAttributeInfo.h"

#include "QorBasic.h"
#include "QorShellFuncs.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

// The extensions whose files carry a star rating.
constexpr const char* kRatedExtensions[] = {"WMV", "WMA", "TIFF", "TIF", "MP4", "MP3",
                                            "MOV", "M4A", "JPG", "JFIF", "AVI"};

} // namespace

TAttributeInfo::TAttributeInfo(const std::string& AFileName)
{
    Clear();
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TAttributeInfo::Clear()
{
    FileName.clear();
    Link.clear();
    Rating = 0;
}

bool TAttributeInfo::ReadFromFile(const std::string& AFileName)
{
    // Clearing before FileName is set means a failed or foreign read never keeps the link or
    // rating of the previous file.
    Clear();
    FileName = AFileName;
    struct stat status { };
    // An empty name or a failing stat gives False, yet FileName already holds AFileName.
    if (AFileName.empty() || ::stat(AFileName.c_str(), &status) != 0)
        return false;
    const std::string extension = UTF8UpperCase(GetFileExtNoDot(AFileName));
    if (std::find(std::begin(kRatedExtensions), std::end(kRatedExtensions), extension) != std::end(kRatedExtensions))
        ReadRating(AFileName);
    else if (extension == "LNK")
        ReadShortcutLink(AFileName);
    else if (extension == "URL")
        ReadInternetShortcut(AFileName);
    return true;
}

bool TAttributeInfo::ReadRating(const std::string& AFileName)
{
    // The rating stored in the file comes first; 0 or below falls back to the rating attribute
    // that GetRatingStars reads.
    Rating = ReadFileRatingStars(AFileName, UTF8UpperCase(GetFileExtNoDot(AFileName)));
    if (Rating <= 0)
        Rating = GetRatingStars(AFileName, false);
    return true;
}

bool TAttributeInfo::ReadShortcutLink(const std::string& AFileName)
{
    Link = ResolveShortcut(AFileName);
    return true;
}

bool TAttributeInfo::ReadInternetShortcut(const std::string& AFileName)
{
    Link = GetInternetShortcutURL(AFileName);
    return true;
}
