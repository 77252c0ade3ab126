/*
 * Maps file extensions to category codes and names, and builds the clipboard data for a list of
 * files. kCategories holds one row per category code, in the order of the header's constants:
 * English names, language-table ids and the extensions of that category. GetFileCategory searches
 * the extension lists, the name functions read the row of a code, and FileClipboardFormats turns
 * paths into file URIs with FilePathToUri.
 */
#include "FileCategories.h"

#include "LanguageStrings.h"
#include "QorBasic.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace {

struct TCategoryRow {
    const char* Singular;
    const char* Plural;
    // With -1, LanguageName uses Singular or Plural instead of the language table.
    int32_t SingularId; // -1: the English literal in every language
    int32_t PluralId;
    std::initializer_list<std::string_view> Extensions;
};

// The row position is the category code, so rows must stay in the order of the header's constants;
// the Folder and Other rows list no extensions.
const std::array<TCategoryRow, kFileCategoryCount> kCategories{{
    {"Folder", "Folders", 205, 207, {}},
    {"Text", "Text Files", 484, 486, {"TXT"}},
    {"Image", "Images", 504, 505,
     {"BMP", "CUR", "DIB", "GIF", "ICNS", "ICO", "JFIF", "JPE", "JPEG", "JPG", "PAM", "PBM", "PDD", "PGM", "PNG",
      "PNM", "PPM", "PSD", "SVG", "TGA", "TIF", "TIFF"}},
    {"Audio", "Audio Files", 610, 611,
     {"AAC", "AC3", "AIFF", "AMR", "APE", "AU", "BWF", "FLAC", "M4A", "MID", "MKA", "MP3", "OGG", "OPUS", "RA", "SPX",
      "VOC", "WAV", "WAVE", "WMA", "WV"}},
    {"Video", "Videos", 627, 628,
     {"AVI", "F4V", "FLV", "M2TS", "M4V", "MKV", "MOV", "MP4", "MPEG", "MPG", "OGV", "TS", "WEBM", "WMV"}},
    {"Document", "Documents", 498, 499, {"DOC", "DOCX", "ODT", "PDF", "RTF"}},
    {"Spreadsheet", "Spreadsheets", 500, 501, {"ODS", "XLSX", "XLX"}},
    {"Website", "Websites", 493, 490, {"HTM", "HTML"}},
    {"Font", "Fonts", 509, 510, {"AFM", "DFONT", "FNT", "FON", "FOT", "MMM", "OTF", "PFA", "PFB", "PFM", "TTC", "TTF"}},
    {"Executable", "Executables", 283, 284, {"APP", "BAT", "EXE", "JAR", "SH"}},
    {"Archive", "Archives", 502, 503, {"7Z", "GZ", "ISO", "RAR", "TAR", "ZIP"}},
    {"Playlist", "Playlists", -1, -1, {"ASX", "EMP", "M3U", "M3U8", "PLS", "WPL", "XSPF"}},
    {"Other", "Others", 574, 574, {}},
}};

bool ValidCategory(int32_t ACategory) { return ACategory >= 0 && ACategory < kFileCategoryCount; }

void LanguageName(int32_t ACategory, bool APlural, std::string& AText)
{
    if (!ValidCategory(ACategory))
        return;
    const TCategoryRow& row = kCategories[static_cast<size_t>(ACategory)];
    const int32_t id = APlural ? row.PluralId : row.SingularId;
    AText = id < 0 ? (APlural ? row.Plural : row.Singular) : LanguageStrings[id];
}

} // namespace

int32_t GetFileCategory(const std::string& AExtension)
{
    const std::string upper = AsciiUpperCase(AExtension);
    // The search starts at row 1, so it never returns Folder; with an empty list, Other is reached
    // only through the fallback. If an extension were listed twice, the lower row would win.
    for (size_t category = 1; category < kCategories.size(); ++category) {
        const auto& list = kCategories[category].Extensions;
        // The extension must match a list entry whole, so "JPG" matches but "JP" and ".JPG" do
        // not.
        if (std::find(list.begin(), list.end(), upper) != list.end())
            return static_cast<int32_t>(category);
    }
    return kFileCategoryOther;
}

void GetDefaultCategoryName(int32_t ACategory, bool APlural, std::string& AText)
{
    if (ValidCategory(ACategory))
        AText = APlural ? kCategories[static_cast<size_t>(ACategory)].Plural
                        : kCategories[static_cast<size_t>(ACategory)].Singular;
}

void GetCategoryNameSingular(int32_t ACategory, std::string& AText) { LanguageName(ACategory, false, AText); }

void GetCategoryNamePlural(int32_t ACategory, std::string& AText) { LanguageName(ACategory, true, AText); }

std::string FilePathToUri(const std::string& APath)
{
    std::string uri = "file://";
    uri.reserve(uri.size() + APath.size());
    for (const char c : APath) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII letters, digits, the unreserved marks and '/' pass through; every other byte,
        // including each byte of a multibyte UTF-8 character, is percent-encoded.
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            // The high nibble is written first, so a space (0x20) becomes "%20".
            uri += HexDigitChar(byte >> 4);
            uri += HexDigitChar(byte);
        }
    }
    return uri;
}

std::vector<TClipboardFormat> FileClipboardFormats(const TStrArray& AFiles, int32_t ADropEffect)
{
    if (AFiles.empty())
        return {};
    // Only effect 2 counts as cut; every other value, including 3, is written as a copy.
    const bool cut = ADropEffect == 2;
    std::string uriList;
    std::string gnome = cut ? "cut" : "copy";
    std::string plain;
    for (const std::string& file : AFiles) {
        const std::string uri = FilePathToUri(file);
        uriList += uri + "\r\n";
        // The GNOME format starts with the word "copy" or "cut", and each URI follows a newline,
        // so no newline comes after the last one.
        gnome += '\n' + uri;
        // The plain text puts newlines only between paths, so "/a" and "/b" give "/a\n/b".
        if (!plain.empty())
            plain += '\n';
        plain += file;
    }
    std::vector<TClipboardFormat> formats{{"text/uri-list", uriList}, {"x-special/gnome-copied-files", gnome}};
    if (cut)
        formats.emplace_back("application/x-kde-cutselection", "1");
    formats.emplace_back("text/plain", plain);
    return formats;
}
