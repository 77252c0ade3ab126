/*
 * Maps the vertical alignments to the three picker items, listed top, bottom, center, and to the
 * texts "top", "center" and "bottom".
 */
#include "AlignmentVerticalComboBox.h"

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget* AOwner)
    : TEnumPickerComboBox<TAlignmentVertical>(AOwner, {{"Top", tavTop}, {"Bottom", tavBottom}, {"Center", tavCenter}})
{
    // Three items, so the drop-down shows all of them without scrolling.
    setMaxVisibleItems(3);
}

void TAlignmentVerticalComboBox::SetAlignment(TAlignmentVertical AValue)
{
    // An equal value returns early, so StoreAndSelect runs only on a real change.
    if (AValue != Value())
        StoreAndSelect(AValue);
}

std::string TAlignmentVerticalComboBox::GetAlignmentAsText() const
{
    switch (Value()) {
    case tavCenter:
        return "center";
    case tavBottom:
        return "bottom";
    // Any value other than center or bottom, tavTop included, reads as "top".
    default:
        return "top";
    }
}

void TAlignmentVerticalComboBox::SetAlignmentAsText(const std::string& AText)
{
    // An unknown text leaves the value: the current one is the default.
    SetAlignment(AlignmentVerticalFromText(AText, Value()));
}

void TAlignmentVerticalComboBox::SetCaptions(const std::string& ATop, const std::string& ABottom,
                                             const std::string& ACenter)
{
    SetCaptionOf(tavTop, ATop);
    SetCaptionOf(tavBottom, ABottom);
    SetCaptionOf(tavCenter, ACenter);
}
