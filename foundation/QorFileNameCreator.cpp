#include "QorFileNameCreator.h"

#include "QorBasic.h"
#include "QorTypes.h"

namespace {

// Folder (without the trailing delimiter), name and extension (without the
// dot), split at the last "." and, before it, at the last delimiter.
void SplitOldName(const std::string& AFileName, std::string& AFolder, std::string& AName, std::string& AExt)
{
    AFolder.clear();
    AName.clear();
    AExt.clear();
    const size_t dot = AFileName.rfind('.');
    if (dot == std::string::npos)
        return;
    AExt = AFileName.substr(dot + 1);
    const std::string rest = AFileName.substr(0, dot);
    const size_t delim = rest.rfind(kPathDelim);
    if (delim == std::string::npos) {
        AName = rest;
        return;
    }
    AFolder = rest.substr(0, delim);
    AName = rest.substr(delim + 1);
}

constexpr const char* kKeepEnglish = "<keep>";

} // namespace

TFileNameCreatorObj::TFileNameCreatorObj()
{
    ExtensionAlwaysLowerCase = true;
    Reset();
}

void TFileNameCreatorObj::Reset()
{
    fileNameOld_.clear();
    folderNew_.clear();
    nameNew_.clear();
    extensionNew_.clear();
    FolderOld.clear();
    NameOld.clear();
    ExtensionOld.clear();
    FileNumber = 1;
    FileCount = 1;
}

void TFileNameCreatorObj::SetFileNameOld(const std::string& AValue)
{
    fileNameOld_ = AValue;
    SplitOldName(AValue, FolderOld, NameOld, ExtensionOld);
}

void TFileNameCreatorObj::SetFolderNew(const std::string& AValue)
{
    folderNew_ = Trim(AValue);
}

void TFileNameCreatorObj::SetNameNew(const std::string& AValue)
{
    nameNew_ = Trim(AValue);
}

void TFileNameCreatorObj::SetExtensionNew(const std::string& AValue)
{
    extensionNew_ = Trim(AValue);
}

void LocalizeKeepPlaceholder(const std::string& AText, int32_t ALanguage, std::string& AResult)
{
    AResult = AText;
    if (AResult.find('<') == std::string::npos)
        return;
    AResult = StringReplaceAll(AResult, "<beibehalten>", kKeepEnglish);
    AResult = StringReplaceAll(AResult, "<preservar>", kKeepEnglish);
    AResult = StringReplaceAll(AResult, "<conserver>", kKeepEnglish);
    switch (ALanguage) {
    case 1:
        AResult = StringReplaceAll(AResult, kKeepEnglish, "<beibehalten>");
        break;
    case 4:
        AResult = StringReplaceAll(AResult, kKeepEnglish, "<preservar>");
        break;
    case 6:
        AResult = StringReplaceAll(AResult, kKeepEnglish, "<conserver>");
        break;
    default:
        break;
    }
}

std::string LocalizeKeepPlaceholder(const std::string& AText, int32_t ALanguage)
{
    std::string result;
    LocalizeKeepPlaceholder(AText, ALanguage, result);
    return result;
}
