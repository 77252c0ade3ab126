#pragma once
// The items of the file-format picker (FileFormatComboBox.h) by profile,
// without Qt: the picker fills itself from them, and the options page's model
// asks which extensions a profile offers. A profile number is that of
// TFileFormatComboBoxProfile: 0 custom (no items, an edit field), 1 and 2 the
// three default image formats, 3 and 4 all image formats, 5 and 6 the text
// formats with an edit field.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fileformatitems {

inline constexpr size_t kDefaultImageCount = 3;

inline constexpr const char* kImageItems[] = {
    "JPG - JPEG-Image",
    "PNG - Portable Network Graphics",
    "BMP - Bitmap",
    "DIP - Bitmap",
    "GIF - Graphics Interchange Format",
    "TIF - Tagged Image File Format",
    "TIFF - Tagged Image File Format",
    "ICO - Windows Icon",
    "ICNS - MacOS Icon",
    "CUR - Windows Cursor",
    "PSD - Photoshop Document",
    "PDD - Photoshop Document",
    "JFIF - JPEG-Image",
    "JPEG - JPEG-Image",
    "JPE - JPEG-Image",
    "JIF - JPEG-Image",
    "MNG - Multiple Image Network Graphics",
    "JNG - JPEG Network Graphics",
    "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map",
    "PAM - Portable Arbitrary Map",
    "PFM - Portable Float Map",
    "JP2 - JPEG2000",
    "J2K - JPEG2000",
    "J2C - JPEG2000",
    "JPX - JPEG2000",
    "JPC - JPEG2000",
    "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image",
};

inline constexpr const char* kTextItems[] = {"TXT", "LOG", "DAT"};

// The items a profile offers; none for the custom profile and unknown numbers.
inline std::span<const char* const> ItemsOf(int32_t AProfile)
{
    switch (AProfile) {
    case 1:
    case 2:
        return std::span<const char* const>(kImageItems, kDefaultImageCount);
    case 3:
    case 4:
        return kImageItems;
    case 5:
    case 6:
        return kTextItems;
    default:
        return {};
    }
}

// Whether the profile's picker has an edit field, in which any extension can be typed.
inline bool TypedExtensions(int32_t AProfile) { return AProfile < 1 || AProfile > 4; }

// Whether an item shows the extension: the item is it, or begins with it and a
// blank; ASCII case ignored.
inline bool ItemShows(std::string_view AItem, std::string_view AExtension)
{
    if (AExtension.empty() || AItem.size() < AExtension.size())
        return false;
    auto upper = [](char AChar) { return AChar >= 'a' && AChar <= 'z' ? static_cast<char>(AChar - 32) : AChar; };
    for (size_t i = 0; i < AExtension.size(); ++i)
        if (upper(AItem[i]) != upper(AExtension[i]))
            return false;
    return AItem.size() == AExtension.size() || AItem[AExtension.size()] == ' ';
}

} // namespace fileformatitems
