#pragma once
// The star rating of media and image files and the target of shortcut (.lnk)
// and internet-shortcut (.url) files, for the file list's attribute column.
// Nothing here raises: a rating or link that cannot be read stays 0 or empty.

#include <cstdint>
#include <string>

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
