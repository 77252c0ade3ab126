/*
 * Fills the line-break list and converts its codes to and from text. Each setter stores its flag
 * and refills the list only when the flag changes. CollectCodes supplies the codes in the order
 * they are shown, and NotifySelection hands a chosen code to OnSelectionChange when one is set.
 */
#include "LineBreakComboBox.h"

#include "QorTextFiles.h"

TLineBreakComboBox::TLineBreakComboBox(QWidget* AOwner) : TCodeListComboBox(AOwner, kLineBreakCRLF, LineBreakToName)
{
    FillItems();
}

void TLineBreakComboBox::SetShowItemSystem(bool AValue)
{
    if (AValue == showItemSystem_)
        return;
    showItemSystem_ = AValue;
    FillItems();
}

void TLineBreakComboBox::SetShowExtendedItems(bool AValue)
{
    if (AValue == showExtendedItems_)
        return;
    showExtendedItems_ = AValue;
    FillItems();
}

std::string TLineBreakComboBox::GetLineBreakAsString() const { return LineBreakToName(GetLineBreak(), false); }

void TLineBreakComboBox::SetLineBreakAsString(const std::string& AText) { SetLineBreak(NameToLineBreak(AText)); }

std::string TLineBreakComboBox::GetLineBreakAsIsoString() const { return LineBreakToKey(GetLineBreak()); }

// Reads the text through NameToLineBreak, the same as the plain setter, so either a key or a short
// name selects the code.
void TLineBreakComboBox::SetLineBreakAsIsoString(const std::string& AText) { SetLineBreak(NameToLineBreak(AText)); }

// Items come in this order: Auto Detect, Keep and System first (each only when switched on), then
// the breaks from GetLineBreakList, with or without the extended ones.
void TLineBreakComboBox::CollectCodes(TIntArray& ACodes) const
{
    if (showItemAutoDetect_)
        ACodes.push_back(kLineBreakAuto);
    if (showItemKeep_)
        ACodes.push_back(kLineBreakKeep);
    if (showItemSystem_)
        ACodes.push_back(kLineBreakSystem);
    TIntArray breaks;
    GetLineBreakList(showExtendedItems_, breaks);
    ACodes.insert(ACodes.end(), breaks.begin(), breaks.end());
}

void TLineBreakComboBox::NotifySelection(int32_t ACode)
{
    if (OnSelectionChange)
        OnSelectionChange(this, ACode);
}
