#pragma once
// A drop-down list of size units: "Best Unit", "Byte", "KB", "MB", "GB",
// "TB", stored by the size-type texts ("BestUnit", "Byte", ...).

#include "EnumPickerComboBox.h"
#include "QorTypes.h"

using TSizeTypeComboBoxChangeNotification = std::function<void(QObject* Sender, TSizeType ASizeType)>;

class TSizeTypeComboBox : public TEnumPickerComboBox<TSizeType> {
public:
    explicit TSizeTypeComboBox(QWidget* AOwner = nullptr);

    TSizeType GetSizeType() const { return Value(); }
    // Stored even when no item carries it; the selection then stays.
    void SetSizeType(TSizeType AValue) { StoreAndSelect(AValue); }
    std::string GetSizeTypeAsString() const;
    // An unknown text selects the best unit.
    void SetSizeTypeAsString(const std::string& AText);

    const std::string& GetStrBestUnit() const { return strBestUnit_; }
    void SetStrBestUnit(const std::string& AText) { SetStoredCaption(strBestUnit_, sizeTypeBestUnit, AText); }

private:
    std::string strBestUnit_ = "Best Unit";
};
