#include "NumberComboBox.h"

#include "QtBridge.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

// Qt reads and lays out every row of a list before it drops it down, and
// searches typed letters row by row: longer lists are stepped through by
// keys and wheel only.
constexpr int kLongestShownList = 100000;

// The offered numbers, each computed from its row.
class TNumberListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void SetRange(int32_t AMin, int32_t AMax, int32_t AInterval)
    {
        beginResetModel();
        first_ = AMin;
        interval_ = AInterval;
        // The first number is always offered, the others while they do not
        // pass the maximum; 64 bits, so that no count or step wraps.
        int64_t count = 1;
        if (AInterval > 0 && int64_t{AMax} - AMin >= AInterval)
            count += (int64_t{AMax} - AMin) / AInterval;
        count_ = static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
        endResetModel();
    }

    int32_t NumberAt(int ARow) const { return static_cast<int32_t>(first_ + int64_t{ARow} * interval_); }
    int32_t LastNumber() const { return NumberAt(count_ - 1); }

    // The row that offers the number, or -1.
    int RowOf(int64_t ANumber) const
    {
        const int64_t offset = ANumber - first_;
        if (offset == 0)
            return 0;
        if (offset < 0 || interval_ <= 0 || offset % interval_ != 0 || offset / interval_ >= count_)
            return -1;
        return static_cast<int>(offset / interval_);
    }

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override { return AParent.isValid() ? 0 : count_; }

    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        if (!AIndex.isValid() || AIndex.row() >= count_ || (ARole != Qt::DisplayRole && ARole != Qt::EditRole))
            return {};
        return QString::number(NumberAt(AIndex.row()));
    }

    // Exact text searches (QComboBox::findText among them) by arithmetic
    // instead of reading every row; other searches as any model does.
    QModelIndexList match(const QModelIndex& AStart, int ARole, const QVariant& AValue, int AHits,
                          Qt::MatchFlags AFlags) const override
    {
        const Qt::MatchFlags kind = AFlags & Qt::MatchTypeMask;
        if ((ARole != Qt::DisplayRole && ARole != Qt::EditRole) ||
            (kind != Qt::MatchExactly && kind != Qt::MatchFixedString) || AStart.parent().isValid())
            return count_ > kLongestShownList ? QModelIndexList()
                                              : QAbstractListModel::match(AStart, ARole, AValue, AHits, AFlags);
        const QString text = AValue.toString();
        bool isNumber = false;
        const qlonglong number = text.toLongLong(&isNumber);
        // Only the row's own spelling matches ("+5" and "05" are no item's text).
        const int row = isNumber && QString::number(number) == text ? RowOf(number) : -1;
        if (row < 0 || AHits == 0 || (row < AStart.row() && !(AFlags & Qt::MatchWrap)))
            return {};
        return {index(row)};
    }

private:
    int32_t first_ = 0;
    int32_t interval_ = 1;
    int count_ = 1;
};

TNumberComboBox::TNumberComboBox(QWidget* AOwner) : QComboBox(AOwner), numbers_(new TNumberListModel(this))
{
    setEditable(false);
    setMaxVisibleItems(15);
    setModel(numbers_);
    // The box's width comes from the widest number, not from reading every
    // row; the open list lays its rows out in batches, all of one height.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* list = qobject_cast<QListView*>(view())) {
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
    }
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    FillItems();
}

void TNumberComboBox::SetValue(int32_t AValue)
{
    if (AValue == value_)
        return;
    const int index = numbers_->RowOf(AValue);
    if (index < 0 && !allowEditing_)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    // A box the user may type into shows any integer, offered or not.
    if (allowEditing_)
        setEditText(QString::number(AValue));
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

void TNumberComboBox::showPopup()
{
    if (count() <= kLongestShownList)
        QComboBox::showPopup();
}

void TNumberComboBox::FillItems()
{
    const QSignalBlocker blocker(this);
    numbers_->SetRange(valueMin_, valueMax_, valueInterval_);
    setMinimumContentsLength(static_cast<int>(std::max(QString::number(numbers_->NumberAt(0)).size(),
                                                       QString::number(numbers_->LastNumber()).size())));
    // Keeps the shown item in step with the value where the list still has it.
    setCurrentIndex(numbers_->RowOf(value_));
}

void TNumberComboBox::Change()
{
    int32_t number;
    if (TryReadIntegerText(QStringToUtf8(currentText()), number))
        value_ = number;
    if (OnChange)
        OnChange(this);
}
