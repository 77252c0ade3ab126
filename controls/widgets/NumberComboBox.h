#pragma once
// A drop-down list of the integers from ValueMin to ValueMax in steps of
// ValueInterval; with AllowEditing the user may also type any integer, which
// is taken without a range check.
//
// The list always holds at least the minimum: with the minimum above the
// maximum, or an interval of 0 or below, it is the only item. The numbers are
// counted in 64 bits, so a maximum of 2147483647 ends the list. Bounds come
// unchecked from item descriptions, so the rows are computed rather than
// stored (row i shows minimum + i x interval): a range of billions costs no
// memory, and finding a number's row is arithmetic. Qt counts rows in an int,
// so a list stops after 2147483647 numbers (only the whole 32-bit range in
// steps of 1 is longer). A list of more than 100,000 numbers does not drop
// down (Qt would lay out every row first); keys and the wheel step through it.
//
// A user's pick or a typed valid integer sets Value and fires OnChange;
// the setters fire nothing.

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

class TNumberListModel;

class TNumberComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TNumberComboBox(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnChange;

    int32_t GetValue() const { return value_; }
    // Selects the item of the number; a number no item carries changes
    // nothing, unless the user may type, when the box shows it as typed.
    void SetValue(int32_t AValue);
    std::string GetValueAsString() const;
    // A valid integer text sets the value through SetValue; others are ignored.
    void SetValueAsString(const std::string& AText);

    int32_t GetValueMin() const { return valueMin_; }
    void SetValueMin(int32_t AValue);
    int32_t GetValueMax() const { return valueMax_; }
    void SetValueMax(int32_t AValue);
    int32_t GetValueInterval() const { return valueInterval_; }
    void SetValueInterval(int32_t AValue);

    bool GetAllowEditing() const { return allowEditing_; }
    void SetAllowEditing(bool AValue);

    void FillItems();

    void showPopup() override;

protected:
    virtual void Change();

private:
    int32_t value_ = 0;
    int32_t valueMin_ = 0;
    int32_t valueMax_ = 10;
    int32_t valueInterval_ = 1;
    bool allowEditing_ = false;
    TNumberListModel* numbers_;
};
