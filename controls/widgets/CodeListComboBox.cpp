/*
 * Implements the shared picker of integer codes. FillItems asks the subclass for the codes through
 * CollectCodes, captions each one with the display-name function and AdjustCaption, and keeps
 * itemCodes_ parallel to the items. value_ changes only in SelectCode and Change. Refills and
 * SelectCode run with signals blocked, so only a user pick reaches NotifySelection and OnChange. A
 * subclass must call FillItems itself once it is constructed.
 */
#include "CodeListComboBox.h"

#include "QtBridge.h"

#include <QSignalBlocker>

TCodeListComboBox::TCodeListComboBox(QWidget* AOwner, int32_t AValue, TCodeDisplayNameFunc ADefaultDisplayName)
    : QComboBox(AOwner), DisplayNameFunc(ADefaultDisplayName), value_(AValue),
      defaultDisplayName_(std::move(ADefaultDisplayName))
{
    setEditable(false);
    // activated is emitted only for choices made by the user, not for setCurrentIndex, so
    // selections made by code never reach Change.
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
}

void TCodeListComboBox::SetShowItemAutoDetect(bool AValue)
{
    if (AValue == showItemAutoDetect_)
        return;
    showItemAutoDetect_ = AValue;
    FillItems();
}

void TCodeListComboBox::SetShowItemKeep(bool AValue)
{
    if (AValue == showItemKeep_)
        return;
    showItemKeep_ = AValue;
    FillItems();
}

void TCodeListComboBox::SelectCode(int32_t ACode)
{
    // A code equal to the current value returns at once, even when no item carries it.
    if (ACode == value_)
        return;
    for (size_t i = 0; i < itemCodes_.size(); ++i)
        if (itemCodes_[i] == ACode) {
            const QSignalBlocker blocker(this);
            setCurrentIndex(static_cast<int>(i));
            value_ = ACode;
            return;
        }
}

void TCodeListComboBox::FillItems()
{
    const QSignalBlocker blocker(this);
    clear();
    TIntArray codes;
    CollectCodes(codes);
    const TCodeDisplayNameFunc& displayName = DisplayNameFunc ? DisplayNameFunc : defaultDisplayName_;
    itemCodes_.clear();
    int selected = -1;
    for (const int32_t code : codes) {
        addItem(Utf8ToQString(AdjustCaption(displayName(code, true))));
        itemCodes_.push_back(code);
        // With duplicate codes the last matching item is selected, while SelectCode picks the
        // first.
        if (code == value_)
            selected = count() - 1;
    }
    // Qt selects the first item added to an empty box; only the value's item
    // may be selected.
    setCurrentIndex(selected);
    setMaxVisibleItems(count());
}

void TCodeListComboBox::RefreshItems()
{
    const int position = currentIndex();
    FillItems();
    const QSignalBlocker blocker(this);
    // If the refill leaves fewer items than the old position, nothing is selected; value_ is left
    // as it was, so it can differ from the shown item.
    setCurrentIndex(position < count() ? position : -1);
}

void TCodeListComboBox::Change()
{
    const int index = currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= itemCodes_.size())
        return;
    value_ = itemCodes_[static_cast<size_t>(index)];
    NotifySelection(value_);
    if (OnChange)
        OnChange(this);
}
