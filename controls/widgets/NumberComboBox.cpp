#include "NumberComboBox.h"

#include "QtBridge.h"

#include <QLineEdit>
#include <QSignalBlocker>

TNumberComboBox::TNumberComboBox(QWidget* AOwner) : QComboBox(AOwner)
{
    setEditable(false);
    setMaxVisibleItems(15);
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    FillItems();
}

void TNumberComboBox::SetValue(int32_t AValue)
{
    if (AValue == value_)
        return;
    const int index = findText(QString::number(AValue), Qt::MatchExactly);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    value_ = AValue;
}

std::string TNumberComboBox::GetValueAsString() const { return std::to_string(value_); }

void TNumberComboBox::SetValueAsString(const std::string& AText)
{
    int32_t number;
    if (TryReadIntegerText(AText, number))
        SetValue(number);
}

// Both bounds are always stored: options pages write the minimum before the
// maximum, and a guard against a minimum above the maximum would refuse a
// maximum given right after a raised minimum.
void TNumberComboBox::SetValueMin(int32_t AValue)
{
    if (AValue == valueMin_)
        return;
    valueMin_ = AValue;
    FillItems();
}

void TNumberComboBox::SetValueMax(int32_t AValue)
{
    if (AValue == valueMax_)
        return;
    valueMax_ = AValue;
    FillItems();
}

void TNumberComboBox::SetValueInterval(int32_t AValue)
{
    if (AValue == valueInterval_)
        return;
    valueInterval_ = AValue;
    FillItems();
}

void TNumberComboBox::SetAllowEditing(bool AValue)
{
    if (AValue == allowEditing_)
        return;
    allowEditing_ = AValue;
    const QSignalBlocker blocker(this);
    const QString shown = currentText();
    SetComboEditable(*this, AValue);
    if (AValue) {
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->setText(shown);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { Change(); });
    }
}

void TNumberComboBox::FillItems()
{
    const QSignalBlocker blocker(this);
    clear();
    QStringList items{QString::number(valueMin_)};
    // 64-bit steps: a 32-bit count would wrap before passing a maximum near
    // the top of the range, and an interval of 0 or below would never reach it.
    if (valueInterval_ > 0)
        for (int64_t number = int64_t{valueMin_} + valueInterval_;
             number <= valueMax_ && items.size() < kMaxNumberItems; number += valueInterval_)
            items.append(QString::number(number));
    addItems(items);
    // Keeps the shown item in step with the value where the list still has it.
    setCurrentIndex(findText(QString::number(value_), Qt::MatchExactly));
}

void TNumberComboBox::Change()
{
    int32_t number;
    if (TryReadIntegerText(QStringToUtf8(currentText()), number))
        value_ = number;
    if (OnChange)
        OnChange(this);
}
