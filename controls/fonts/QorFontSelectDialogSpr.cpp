/*
 * Gives the font selection dialog the captions of the current language. Each constructor first
 * builds the base dialog with its default captions, then calls SetLanguage, which overwrites most
 * caption strings with entries of the LanguageStrings table taken by fixed index.
 */
#include "QorFontSelectDialogSpr.h"

#include "LanguageStrings.h"

// SetLanguage runs after the base constructor has set its defaults, so the table's texts replace
// them.
TFontSelectDialogSpr::TFontSelectDialogSpr(bool AShowAdvanced) : TFontSelectDialog(AShowAdvanced) { SetLanguage(); }

TFontSelectDialogSpr::TFontSelectDialogSpr(bool AShowAdvanced, const TStrArray& AFontNames)
    : TFontSelectDialog(AShowAdvanced, AFontNames)
{
    SetLanguage();
}

void TFontSelectDialogSpr::SetLanguage()
{
    // With an empty table, every caption keeps the default set by the base class.
    if (LanguageStrings.Length() == 0)
        return;
    StrCaption = LanguageStrings[511];
    StrOk = LanguageStrings[149];
    StrCancel = LanguageStrings[157];
    StrFilter = LanguageStrings[74];
    StrAdvanced = LanguageStrings[20];
    StrName = LanguageStrings[195];
    StrExampleText = LanguageStrings[508];
    StrCharacterWidth = LanguageStrings[519];
    StrFixedWidth = LanguageStrings[520];
    StrVariableWidth = LanguageStrings[521];
    StrLineWeight = LanguageStrings[522];
    StrThin = LanguageStrings[554];
    StrAverage = LanguageStrings[316];
    StrThick = LanguageStrings[553];
    StrType = LanguageStrings[196];
    StrOthers = LanguageStrings[574];
    StrFilterDesMultiCommaSemicolon = LanguageStrings[76];
    StrInterpretAsRegex = LanguageStrings[89];
    StrOptionen = LanguageStrings[19];
    StrFormat = LanguageStrings[246];
}
