#pragma once
// Kinds of files by extension, grouping of extension lists by kind, and the
// entries of an open-dialog filter text.

#include "QorTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// File-type codes.
inline constexpr int32_t kFileTypeText = 0;
inline constexpr int32_t kFileTypeImage = 1;
inline constexpr int32_t kFileTypeAudio = 2;
inline constexpr int32_t kFileTypeVideo = 3;
inline constexpr int32_t kFileTypeDocument = 4;
inline constexpr int32_t kFileTypeWebPage = 5;
inline constexpr int32_t kFileTypeFont = 6;
inline constexpr int32_t kFileTypeOther = 7;

struct TFileExtensionFileTypeRec {
    int32_t FileType = kFileTypeOther;
    TStrArray Extensions;
};
using TFileExtensionFileTypeRecArr = std::vector<TFileExtensionFileTypeRec>;

// The file-type code of an extension given without the dot, in any case.
int32_t FileTypeOfExtension(std::string_view AExtension);

// Replaces AGroups with one record per file-type code found in AExtensions, in
// the order each code first occurs; extensions keep their order and spelling.
void GroupExtensionsByType(TFileExtensionFileTypeRecArr& AGroups, const TStrArray& AExtensions);

// "Caption (*.a;*.b)|*.a;*.b", or "Caption (*.*)|*.*" for an empty list.
std::string MakeDialogFilterEntry(const std::string& ACaption, const TStrArray& AExtensions);

// An open-dialog filter text ("Caption (*.a;*.b)|*.a;*.b|All Files|*.*") in
// the form Qt's file dialogs take ("Caption (*.a *.b);;All Files (*)"). "*.*"
// becomes "*", so that names without a dot are listed too.
std::string DialogFilterToQtFilter(const std::string& AFilter);
