/*
 * Keeps an input file name split into folder, name and extension, the trimmed parts of the output
 * name, and a numbering, and rewrites the keep placeholder between languages. The constructor
 * calls Reset, which empties every stored part and sets the numbering to 1 of 1, so the old parts
 * stay empty until SetFileNameOld fills them. LocalizeKeepPlaceholder works in two passes: every
 * foreign form is first brought to the English one, then the English form is turned into the
 * target language's.
 */
#include "QorFileNameCreator.h"

#include "QorBasic.h"

namespace {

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
    SplitFilePath(AValue, FolderOld, NameOld, ExtensionOld);
}

void TFileNameCreatorObj::SetFolderNew(const std::string& AValue) { folderNew_ = Trim(AValue); }

void TFileNameCreatorObj::SetNameNew(const std::string& AValue) { nameNew_ = Trim(AValue); }

void TFileNameCreatorObj::SetExtensionNew(const std::string& AValue) { extensionNew_ = Trim(AValue); }

void LocalizeKeepPlaceholder(const std::string& AText, int32_t ALanguage, std::string& AResult)
{
    AResult = AText;
    // A text without '<' can hold no placeholder, so all replace passes are skipped and AResult
    // stays a copy of AText.
    if (AResult.find('<') == std::string::npos)
        return;
    // Folding to English first lets one foreign form become another: "<conserver>" with ALanguage
    // 1 turns into "<keep>" here and then into "<beibehalten>" below.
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
    // Any other code leaves the English form that the first pass produced.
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
