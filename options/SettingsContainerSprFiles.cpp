/*
 * Joins a folder, a list name and an extension into a file path, and splits a found file's path
 * back into a list name. ActionListPath joins only names that IsSafeActionListName accepts, and
 * only when the result lies directly in the folder. ActionListNameOf drops any name that
 * IsOfferedActionListName refuses.
 */
#include "SettingsContainerSprFiles.h"

#include "QorBasic.h"
#include "QorTypes.h"

#include <algorithm>

bool IsSafeActionListName(const std::string& AName)
{
    // A control character in a name is taken for a typing slip, not a name.
    return IsPlainFileName(AName) && std::none_of(AName.begin(), AName.end(), [](char AChar) {
        const auto byte = static_cast<unsigned char>(AChar);
        // Bytes 0 to 31 and 127 are the ASCII control characters; bytes above 127, as in UTF-8
        // names, pass.
        return byte < 32 || byte == 127;
    });
}

bool ActionListPath(const std::string& AFolder, const std::string& AName, const std::string& AExtension,
                    std::string& APath)
{
    APath.clear();
    if (!IsSafeActionListName(AName) || AFolder.empty() || AFolder.back() != kPathDelim ||
        AExtension.find(kPathDelim) != std::string::npos)
        return false;
    // Example: "/l/" + "x" + "." + "qal" gives "/l/x.qal".
    const std::string path = AFolder + AName + "." + AExtension;
    // The file must sit in the folder itself, not below or beside it.
    if (path.compare(0, AFolder.size(), AFolder) != 0 || path.find(kPathDelim, AFolder.size()) != std::string::npos)
        return false;
    APath = path;
    return true;
}

bool IsOfferedActionListName(const std::string& AName)
{
    return IsSafeActionListName(AName) && AName.front() != '.';
}

std::string ActionListNameOf(const std::string& AFolder, const std::string& APath, const std::string& AExtension)
{
    const std::string ending = "." + AExtension;
    // The size check keeps the substr length below from going negative when folder and ending
    // overlap: folder "d/." with path "d/.qal" has 6 < 3 + 4.
    if (!APath.starts_with(AFolder) || !APath.ends_with(ending) || APath.size() < AFolder.size() + ending.size())
        return {};
    // Example: folder "/l/", extension "qal", path "/l/a.b.qal" gives "a.b".
    std::string name = APath.substr(AFolder.size(), APath.size() - AFolder.size() - ending.size());
    return IsOfferedActionListName(name) ? name : std::string();
}
