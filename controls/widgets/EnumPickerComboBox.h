#pragma once
// The shared shape of the pickers of a small enumeration (horizontal and
// vertical alignment, size unit): a drop-down list with one item per value in
// a fixed order, the value kept in step with the selected item. A pick by the
// user sets the value, fires OnSelectionChange and then OnChange; writing the
// value or a caption from code fires nothing.

#include "QtBridge.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <functional>
#include <string>
#include <utility>
#include <vector>

template <class TValue> class TEnumPickerComboBox : public QComboBox {
public:
    std::function<void(QObject* Sender, TValue AValue)> OnSelectionChange;
    std::function<void(QObject* Sender)> OnChange;

protected:
    // Adds the items in order and selects the first, whose value is AValue's start.
    TEnumPickerComboBox(QWidget* AOwner, const std::vector<std::pair<std::string, TValue>>& AItems)
        : QComboBox(AOwner), value_(AItems.front().second)
    {
        setEditable(false);
        for (const auto& [caption, value] : AItems) {
            addItem(Utf8ToQString(caption));
            itemValues_.push_back(value);
        }
        setCurrentIndex(0);
        connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    }

    TValue Value() const { return value_; }

    // Stores the value and selects its item; a value without an item keeps
    // the selection where it is.
    void StoreAndSelect(TValue AValue)
    {
        value_ = AValue;
        const int index = ItemIndexOf(AValue);
        if (index >= 0) {
            const QSignalBlocker blocker(this);
            setCurrentIndex(index);
        }
    }

    int ItemIndexOf(TValue AValue) const
    {
        for (size_t i = 0; i < itemValues_.size(); ++i)
            if (itemValues_[i] == AValue)
                return static_cast<int>(i);
        return -1;
    }

    // Replaces a caption in place; the selection stays.
    void SetCaptionOf(TValue AValue, const std::string& ACaption)
    {
        const int index = ItemIndexOf(AValue);
        if (index >= 0)
            setItemText(index, Utf8ToQString(ACaption));
    }

    // Sets a stored caption text and, when it changed, its item's caption.
    void SetStoredCaption(std::string& AStored, TValue AValue, const std::string& ACaption)
    {
        if (AStored == ACaption)
            return;
        AStored = ACaption;
        SetCaptionOf(AValue, ACaption);
    }

    virtual void Change()
    {
        const int index = currentIndex();
        if (index < 0 || static_cast<size_t>(index) >= itemValues_.size())
            return;
        value_ = itemValues_[static_cast<size_t>(index)];
        if (OnSelectionChange)
            OnSelectionChange(this, value_);
        if (OnChange)
            OnChange(this);
    }

private:
    TValue value_;
    std::vector<TValue> itemValues_;
};
