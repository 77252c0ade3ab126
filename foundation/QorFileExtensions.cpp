/*
 * Maps file extensions to file-type codes by looking them up in a fixed upper-case table, and
 * builds open-dialog filter texts. GroupExtensionsByType and MakeDialogFilterEntry produce
 * "Caption (patterns)|patterns" entries, and DialogFilterToQtFilter turns such a '|'-separated
 * text into Qt's ";;"-separated form.
 */
#include "QorFileExtensions.h"
#include "QorBasic.h"

#include <array>

namespace {

struct TKnownExtension {
    std::string_view extension;
    int32_t fileType;
};

// Every entry is upper-case and has no dot; lookups upper-case their input before comparing.
constexpr std::array kKnownExtensions{
    TKnownExtension{"TXT", kFileTypeText},

    TKnownExtension{"TIFF", kFileTypeImage},    TKnownExtension{"TIF", kFileTypeImage},
    TKnownExtension{"SVG", kFileTypeImage},     TKnownExtension{"PSD", kFileTypeImage},
    TKnownExtension{"PNG", kFileTypeImage},     TKnownExtension{"JPG", kFileTypeImage},
    TKnownExtension{"JPEG", kFileTypeImage},    TKnownExtension{"ICO", kFileTypeImage},
    TKnownExtension{"ICNS", kFileTypeImage},    TKnownExtension{"GIF", kFileTypeImage},
    TKnownExtension{"BMP", kFileTypeImage},

    TKnownExtension{"WMA", kFileTypeAudio},     TKnownExtension{"OGG", kFileTypeAudio},
    TKnownExtension{"MP3", kFileTypeAudio},     TKnownExtension{"FLAC", kFileTypeAudio},

    TKnownExtension{"MPEG", kFileTypeVideo},    TKnownExtension{"MP4", kFileTypeVideo},
    TKnownExtension{"FLV", kFileTypeVideo},     TKnownExtension{"AVI", kFileTypeVideo},

    TKnownExtension{"RTF", kFileTypeDocument},  TKnownExtension{"ODT", kFileTypeDocument},
    TKnownExtension{"DOCX", kFileTypeDocument}, TKnownExtension{"DOC", kFileTypeDocument},

    TKnownExtension{"HTML", kFileTypeWebPage},  TKnownExtension{"HTM", kFileTypeWebPage},

    TKnownExtension{"TTF", kFileTypeFont},      TKnownExtension{"TTC", kFileTypeFont},
    TKnownExtension{"PFM", kFileTypeFont},      TKnownExtension{"PFB", kFileTypeFont},
    TKnownExtension{"PFA", kFileTypeFont},      TKnownExtension{"OTF", kFileTypeFont},
    TKnownExtension{"MMM", kFileTypeFont},      TKnownExtension{"FOT", kFileTypeFont},
    TKnownExtension{"FON", kFileTypeFont},      TKnownExtension{"FNT", kFileTypeFont},
    TKnownExtension{"DFONT", kFileTypeFont},    TKnownExtension{"AFM", kFileTypeFont},
};

// Only ASCII letters change case, so bytes outside ASCII are copied as they are.
std::string AsciiCase(std::string_view AText, bool AUpper)
{
    std::string result(AText);
    for (char& c : result) {
        if (AUpper)
            c = AsciiUpperCase(c);
        else if (!AUpper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

} // namespace

int32_t FileTypeOfExtension(std::string_view AExtension)
{
    // Search is linear and the first match wins. ".jpg" keeps its dot and so gives kFileTypeOther,
    // while "jpg" and "JPG" both give kFileTypeImage.
    const std::string upper = AsciiCase(AExtension, true);
    for (const TKnownExtension& known : kKnownExtensions)
        if (known.extension == upper)
            return known.fileType;
    return kFileTypeOther;
}

void GroupExtensionsByType(TFileExtensionFileTypeRecArr& AGroups, const TStrArray& AExtensions)
{
    AGroups.clear();
    for (const std::string& extension : AExtensions) {
        const int32_t fileType = FileTypeOfExtension(extension);
        TFileExtensionFileTypeRec* group = nullptr;
        // Trace of {"png","txt","jpg"}: image {png,jpg} comes first, then text {txt}. A linear
        // scan suffices because there are at most eight codes.
        for (auto& g : AGroups)
            if (g.FileType == fileType)
                group = &g;
        if (!group) {
            AGroups.push_back({fileType, {}});
            group = &AGroups.back();
        }
        group->Extensions.push_back(extension);
    }
}

std::string MakeDialogFilterEntry(const std::string& ACaption, const TStrArray& AExtensions)
{
    std::string patterns;
    for (const std::string& extension : AExtensions) {
        if (!patterns.empty())
            patterns += ';';
        // Patterns are lower-cased and captions are not, so {"PNG","Jpg"} with caption "Images"
        // gives "Images (*.png;*.jpg)|*.png;*.jpg".
        patterns += "*." + AsciiCase(extension, false);
    }
    if (patterns.empty())
        patterns = "*.*";
    return ACaption + " (" + patterns + ")|" + patterns;
}

std::string DialogFilterToQtFilter(const std::string& AFilter)
{
    if (AFilter.empty())
        return {};
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t bar = AFilter.find('|', start);
        // The text splits at every '|'. Even-indexed pieces are captions, and the piece after each
        // is its pattern list.
        pieces.push_back(AFilter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::string result;
    for (size_t i = 0; i < pieces.size(); i += 2) {
        std::string caption = pieces[i];
        // The patterns in brackets are rebuilt from the pattern half below.
        const size_t open = caption.rfind(" (");
        // The caption loses its trailing " (...)" only when it ends with ')'. "All Files" stays
        // whole.
        if (!caption.empty() && caption.back() == ')' && open != std::string::npos)
            caption.erase(open);
        std::string patterns;
        // A caption with no pattern piece after it gets "*" below.
        const std::string source = i + 1 < pieces.size() ? pieces[i + 1] : std::string();
        size_t from = 0;
        for (;;) {
            const size_t semi = source.find(';', from);
            std::string pattern = source.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
            while (!pattern.empty() && pattern.front() == ' ')
                pattern.erase(0, 1);
            while (!pattern.empty() && pattern.back() == ' ')
                pattern.pop_back();
            // Trace: "Images (*.png;*.jpg)|*.png;*.jpg|All Files|*.*" gives "Images (*.png
            // *.jpg);;All Files (*)". Patterns are trimmed and empty ones dropped.
            if (pattern == "*.*")
                pattern = "*";
            if (!pattern.empty()) {
                if (!patterns.empty())
                    patterns += ' ';
                patterns += pattern;
            }
            if (semi == std::string::npos)
                break;
            from = semi + 1;
        }
        if (patterns.empty())
            patterns = "*";
        if (!result.empty())
            result += ";;";
        result += caption + " (" + patterns + ")";
    }
    return result;
}
