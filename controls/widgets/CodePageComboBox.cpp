/*
 * Specializes the code picker for text encodings. It starts at UTF-8, uses the encoding names as
 * default captions and sends user picks to OnSelectionChange. The string setters turn a name into
 * a code with NameToEncoding and then go through SetCodePage, so a name whose code no item carries
 * leaves the value unchanged.
 */
#include "CodePageComboBox.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

TCodePageComboBox::TCodePageComboBox(QWidget* AOwner) : TCodeListComboBox(AOwner, kEncodingUTF8, EncodingToName)
{
    // Filled here and not in the base constructor, because CollectCodes is virtual and only
    // reaches this class's override once this constructor runs.
    FillItems();
}

std::string TCodePageComboBox::GetCodePageAsString() const { return EncodingToName(GetCodePage(), false); }

void TCodePageComboBox::SetCodePageAsString(const std::string& AText) { SetCodePage(NameToEncoding(AText)); }

std::string TCodePageComboBox::GetCodePageAsIsoString() const { return EncodingToCharsetName(GetCodePage()); }

void TCodePageComboBox::SetCodePageAsIsoString(const std::string& AText) { SetCodePage(NameToEncoding(AText)); }

void TCodePageComboBox::CollectCodes(TIntArray& ACodes) const
{
    if (showItemAutoDetect_)
        ACodes.push_back(kEncodingAutoDetect);
    if (showItemKeep_)
        ACodes.push_back(kEncodingKeep);
    TIntArray encodings;
    GetEncodingList(encodings);
    for (const int32_t code : encodings)
        if (code != kEncodingUTF8BOM && code != kEncodingUTF7Ansi)
            ACodes.push_back(code);
}

std::string TCodePageComboBox::AdjustCaption(const std::string& ACaption) const
{
    return StringReplaceAll(ACaption, "WINDOWS", "WIN");
}

void TCodePageComboBox::NotifySelection(int32_t ACode)
{
    if (OnSelectionChange)
        OnSelectionChange(this, ACode);
}
