/*
 * Gives the folder chooser its captions from the language table. The constructor fills them over
 * the English defaults; an empty table keeps every default.
 */
#include "QorDirSelectDialogSpr.h"

#include "LanguageStrings.h"

TDirSelectDialogSpr::TDirSelectDialogSpr(bool AFileSearchDialog) : TDirSelectDialog(AFileSearchDialog)
{
    SetLanguage();
}

void TDirSelectDialogSpr::SetLanguage()
{
    if (LanguageStrings.Length() == 0)
        return;
    // Which of two entries becomes the caption depends on FileSearchDialog as it stands when this
    // runs.
    StrCaption = LanguageStrings[FileSearchDialog ? 445 : 435];
    StrSearchSubDirs = LanguageStrings[264];
    StrOk = LanguageStrings[149];
    StrCancel = LanguageStrings[157];
    StrFilter = LanguageStrings[74];
    StrName = LanguageStrings[195];
    StrInterpretAsRegex = LanguageStrings[89];
    StrExtension = LanguageStrings[250];
    StrFilterDesMultiCommaSemicolon = LanguageStrings[76];
    StrOptionen = LanguageStrings[19];
    StrIncludeHiddenFilesAndFolders = LanguageStrings[288];
    StrFormat = LanguageStrings[246];
    StrMatchCase = LanguageStrings[86];
}
