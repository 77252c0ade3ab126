#pragma once
// What the desktop knows about a file: its star rating, the target of a
// Windows shell link (.lnk), the address of an internet shortcut (.url) and
// the canonical form of a path. Every function is safe to call from any
// thread, never raises and survives any file.

#include <cstdint>
#include <string>

// A property of a shell item: format id and property id.
struct TPropertyKey {
    std::string FormatId;
    uint32_t PropertyId = 0;
};

// The star rating, 1 to 99 (0: none). Stored here in the extended attribute
// that Linux file managers use (user.baloo.rating: 0 to 10, half stars).
inline const TPropertyKey kPropertyKeyRating{"{64440492-4C8B-11D1-8B70-080036B11A03}", 9};

// A folder whose items can be asked for properties.
class TShellFolder {
public:
    const std::string& Folder() const { return FFolder; }
    // The property of the item AName inside the folder, as text; false when
    // the item or the property does not exist or the key is not known.
    bool GetDetailsEx(const std::string& AName, const TPropertyKey& AKey, std::string& AValue) const;

private:
    friend bool GetShellFolderOf(const std::string& AFolder, TShellFolder& AShellFolder);
    std::string FFolder;
};

// Binds an existing folder; false when it does not exist.
bool GetShellFolderOf(const std::string& AFolder, TShellFolder& AShellFolder);

// The property AKey of the file APath through the shell folder of its parent.
bool GetShellItemProperty(const std::string& APath, const TPropertyKey& AKey, std::string& AValue);

// Stars for a rating value: 1-11 give 1, 12-35 give 2, 36-66 give 3, 67-85
// give 4, 86 and more give 5; 0 and less stay as they are.
int32_t RatingValueToStars(int32_t AValue);

// The file's rating in stars, 0 when it has none. AInitCOM is kept for
// callers written for the Windows shell and has no effect here.
int32_t GetRatingStars(const std::string& APath, bool AInitCOM);

// The local target path stored in a shell link file, as the link stores it
// (a Windows path); the empty text when the file does not exist or holds no
// readable target. The link is not resolved against this file system.
std::string GetShortcutTarget(const std::string& AShortcutFile);
std::string ResolveShortcut(const std::string& AShortcutFile);

// The same for the bytes of a shell link file.
std::string ShellLinkTargetFromBytes(const std::string& ABytes);

// The value of key "URL" in section "InternetShortcut"; the empty text when
// the file does not exist or has no such key.
std::string GetInternetShortcutURL(const std::string& AFileName);

// The canonical absolute path (links, "." and ".." resolved); the empty text
// when the path does not exist.
std::string ExpandLongPath(const std::string& APath);
