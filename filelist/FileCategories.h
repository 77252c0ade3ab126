#pragma once
// File categories of extensions (which readers apply to a file, and the type
// column), their names, and the data a list of files puts on the clipboard.

#include "QorTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// 0 Folder, 1 Text, 2 Image, 3 Audio, 4 Video, 5 Document, 6 Spreadsheet,
// 7 Website, 8 Font, 9 Executable, 10 Archive, 11 Playlist, 12 Other.
constexpr int32_t kFileCategoryFolder = 0;
constexpr int32_t kFileCategoryImage = 2;
constexpr int32_t kFileCategoryAudio = 3;
constexpr int32_t kFileCategoryVideo = 4;
constexpr int32_t kFileCategoryDocument = 5;
constexpr int32_t kFileCategoryWebsite = 7;
constexpr int32_t kFileCategoryOther = 12;
constexpr int32_t kFileCategoryCount = 13;

// The category of an extension (without the dot), compared whole after ASCII
// upper-casing: 1 to 12, never 0 (folders are the caller's decision).
int32_t GetFileCategory(const std::string& AExtension);
// The English name; a code outside 0 to 12 leaves AText as it is.
void GetDefaultCategoryName(int32_t ACategory, bool APlural, std::string& AText);
// The names from the language table (literals for the playlists); a code
// outside 0 to 12 leaves AText as it is.
void GetCategoryNameSingular(int32_t ACategory, std::string& AText);
void GetCategoryNamePlural(int32_t ACategory, std::string& AText);

// One clipboard format and its bytes.
using TClipboardFormat = std::pair<std::string, std::string>;

// The formats a file manager reads for a list of copied or cut files:
// "text/uri-list" (file URIs, CR LF after each), "x-special/gnome-copied-files"
// ("copy", or "cut" for drop effect 2, then one URI per line),
// "application/x-kde-cutselection" ("1", only for drop effect 2) and
// "text/plain" (the paths, one per line). A link (effect 3) has no form here
// and is offered as a copy. Nothing for an empty list.
std::vector<TClipboardFormat> FileClipboardFormats(const TStrArray& AFiles, int32_t ADropEffect);
// "file://" and the path with every byte outside the unreserved characters
// and "/" percent-encoded (upper-case hex), as file managers write them.
std::string FilePathToUri(const std::string& APath);
