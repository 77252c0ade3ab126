#pragma once
// The font selection dialog with its captions from LanguageStrings.

#include "QorFontSelectDialog.h"

class TFontSelectDialogSpr : public TFontSelectDialog {
public:
    explicit TFontSelectDialogSpr(bool AShowAdvanced);
    TFontSelectDialogSpr(bool AShowAdvanced, const TStrArray& AFontNames);

    // Copies the captions of the current language; an empty table changes nothing.
    void SetLanguage();
};
