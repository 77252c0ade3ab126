/*
 * A line edit whose button opens the font selection dialog with the current name and, on OK,
 * writes the chosen name back.
 */
#include "FontNameEditSpr.h"

#include "QorFontSelectDialogSpr.h"

TFontNameEditSpr::TFontNameEditSpr(QWidget* AParent) : TEditWithButton(AParent)
{
    connect(Button(), &QToolButton::clicked, this, &TFontNameEditSpr::ChooseFont);
}

void TFontNameEditSpr::ChooseFont()
{
    TFontSelectDialogSpr dialog(true);
    dialog.InitialFont = FontName();
    if (dialog.Execute())
        SetFontName(dialog.InitialFont);
}
