/*
 * Fills the enum picker with six size units and starts on the best unit. The string forms convert
 * through SizeTypeToStr and StrToSizeType.
 */
#include "SizeTypeComboBox.h"

#include "QorBasic.h"

TSizeTypeComboBox::TSizeTypeComboBox(QWidget* AOwner)
    : TEnumPickerComboBox<TSizeType>(AOwner,
                                     {{"Best Unit", sizeTypeBestUnit},
                                      {"Byte", sizeTypeByte},
                                      {"KB", sizeTypeKB},
                                      {"MB", sizeTypeMB},
                                      {"GB", sizeTypeGB},
                                      {"TB", sizeTypeTB}})
{
    // kDefaultDropDownCount limits how many items the open list shows before it scrolls.
    setMaxVisibleItems(kDefaultDropDownCount);
    SetSizeType(sizeTypeBestUnit);
}

std::string TSizeTypeComboBox::GetSizeTypeAsString() const { return SizeTypeToStr(GetSizeType()); }

void TSizeTypeComboBox::SetSizeTypeAsString(const std::string& AText)
{
    // The fallback is the best unit.
    SetSizeType(StrToSizeType(AText, sizeTypeBestUnit));
}
