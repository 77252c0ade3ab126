/*
 * Maps the alignment values to the three picker items and, both ways, to the texts "left", "right"
 * and "center" used when storing them.
 */
#include "AlignmentComboBox.h"

TAlignmentComboBox::TAlignmentComboBox(QWidget* AOwner)
    : TEnumPickerComboBox<TAlignment>(AOwner,
                                      {{"Left", taLeftJustify}, {"Right", taRightJustify}, {"Center", taCenter}})
{
    // Three items, so the drop-down shows all of them without scrolling.
    setMaxVisibleItems(3);
}

void TAlignmentComboBox::SetAlignment(TAlignment AValue)
{
    // An equal value returns early, so StoreAndSelect runs only on a real change.
    if (AValue != Value())
        StoreAndSelect(AValue);
}

std::string TAlignmentComboBox::GetAlignmentAsText() const
{
    switch (Value()) {
    case taRightJustify:
        return "right";
    case taCenter:
        return "center";
    // Any value other than right or center, taLeftJustify included, reads as "left".
    default:
        return "left";
    }
}

void TAlignmentComboBox::SetAlignmentAsText(const std::string& AText)
{
    if (AText == "left")
        SetAlignment(taLeftJustify);
    else if (AText == "right")
        SetAlignment(taRightJustify);
    else if (AText == "center")
        SetAlignment(taCenter);
}

void TAlignmentComboBox::SetCaptions(const std::string& ALeft, const std::string& ARight, const std::string& ACenter)
{
    SetCaptionOf(taLeftJustify, ALeft);
    SetCaptionOf(taRightJustify, ARight);
    SetCaptionOf(taCenter, ACenter);
}
