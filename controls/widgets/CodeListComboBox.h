#pragma once
// The shared part of the code-page and line-break pickers: a drop-down list
// of integer codes captioned by an exchangeable display-name function, the
// special items "Auto Detect" (2) and "Keep" (3) first when shown, and one
// value kept in step with the selected item.
//
// A pick by the user sets the value, fires the picker's typed event and then
// OnChange; writing the value or refilling the items fires nothing.

#include "QorTypes.h"

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

using TCodeDisplayNameFunc = std::function<std::string(int32_t ACode, bool ALong)>;

class TCodeListComboBox : public QComboBox {
    Q_OBJECT
public:
    // Asked for the long form of every caption. The options pages put the
    // localized names here and then call RefreshItems; an empty function
    // falls back to the picker's default.
    TCodeDisplayNameFunc DisplayNameFunc;

    std::function<void(QObject* Sender)> OnChange;

    bool GetShowItemAutoDetect() const { return showItemAutoDetect_; }
    void SetShowItemAutoDetect(bool AValue);
    bool GetShowItemKeep() const { return showItemKeep_; }
    void SetShowItemKeep(bool AValue);

    // The code of every item, in item order.
    const TIntArray& ItemCodes() const { return itemCodes_; }

    // Refills the items with fresh captions and keeps the selected position.
    void RefreshItems();

protected:
    TCodeListComboBox(QWidget* AOwner, int32_t AValue, TCodeDisplayNameFunc ADefaultDisplayName);

    int32_t Value() const { return value_; }
    // Selects the first item with the code; a code no item carries is ignored.
    void SelectCode(int32_t ACode);
    void FillItems();

    // The codes to offer, the special items first.
    virtual void CollectCodes(TIntArray& ACodes) const = 0;
    virtual std::string AdjustCaption(const std::string& ACaption) const { return ACaption; }
    // Fires the picker's typed selection event.
    virtual void NotifySelection(int32_t ACode) = 0;
    virtual void Change();

    bool showItemAutoDetect_ = false;
    bool showItemKeep_ = false;

private:
    int32_t value_;
    TIntArray itemCodes_;
    TCodeDisplayNameFunc defaultDisplayName_;
};
