#pragma once
// The star rating of media and image files and the target of shortcut (.lnk)
// and internet-shortcut (.url) files, for the file list's attribute column.
// Nothing here raises: a rating or link that cannot be read stays 0 or empty.
//
// The rating is the one the file itself holds, where there is one above 0,
// else the file managers' "user.baloo.rating" attribute. What a file holds is
// turned into stars the way the Windows shell shows them:
// - XMP "xmp:Rating" (JPEG, TIFF, MP4/MOV/M4A): 1 to 5 are the stars; -1
//   (rejected) and 0 are none, more than 5 is 5.
// - ID3v2 "POPM" (MP3), the first one: 0 none, 1-31 one star, 32-95 two,
//   96-159 three, 160-223 four, 224-255 five (players write 1, 64, 128, 196, 255).
// - "WM/SharedUserRating" (WMA, WMV), 0 to 99, on the shell's own scale
//   (RatingValueToStars): 0 none, 1-11 one star, 12-35 two, 36-66 three,
//   67-85 four, 86-99 five (players write 1, 25, 50, 75, 99).
// Each format is read through a bounded walk of its headers; an XMP packet
// counts up to kRatingMaxPacket bytes.

#include <cstdint>
#include <string>

inline constexpr int64_t kRatingMaxPacket = 4 * 1024 * 1024;

// The stars of the file's own rating, chosen by the upper-case extension AExtension; 0 when it holds none.
int32_t ReadFileRatingStars(const std::string& AFileName, const std::string& AExtension);
int32_t XMPRatingToStars(int32_t AValue);
int32_t POPMRatingToStars(int32_t AValue);
// The xmp:Rating value of an XMP packet; AFound False when it has none.
int32_t XMPRatingOfPacket(const std::string& APacket, bool& AFound);

class TAttributeInfo {
public:
    explicit TAttributeInfo(const std::string& AFileName = {});
    void Clear();
    // False only for a missing file (FileName is set all the same).
    bool ReadFromFile(const std::string& AFileName);

    std::string FileName;
    std::string Link;
    int32_t Rating = 0;
    int32_t Tag = 0;

private:
    bool ReadRating(const std::string& AFileName);
    bool ReadShortcutLink(const std::string& AFileName);
    bool ReadInternetShortcut(const std::string& AFileName);
};
