#pragma once
// The folder chooser with its captions from the language table.

#include "QorDirSelectDialog.h"

class TDirSelectDialogSpr : public TDirSelectDialog {
public:
    explicit TDirSelectDialogSpr(bool AFileSearchDialog);

    // Copies the captions from LanguageStrings when the table holds any
    // entries; the text-files caption keeps its English default.
    void SetLanguage();
};
