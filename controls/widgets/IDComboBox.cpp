/*
 * Keeps items_ and the combo box's items parallel by index: AddItem appends to both, and every
 * lookup or selection turns a combo index into a record. The selected ids are a cache written only
 * by SelectRecord, for code, and by Change, for a user's pick; they start as an empty text and -1.
 */
#include "IDComboBox.h"

#include "QtBridge.h"

#include <QSignalBlocker>

TIDComboBox::TIDComboBox(QWidget* AOwner) : QComboBox(AOwner)
{
    SetAllowEditing(true);
    setMaxVisibleItems(kDefaultDropDownCount);
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
}

int32_t TIDComboBox::AddItem(int32_t ACaptionTextId, const std::string& ACaption, const std::string& AStrId,
                             int32_t AIntId)
{
    items_.push_back({ACaptionTextId, AStrId, AIntId, ACaption});
    const QSignalBlocker blocker(this);
    // Qt would select the first item added to an empty box.
    const int selected = currentIndex();
    addItem(QString());
    setCurrentIndex(selected);
    return GetCount() - 1;
}

int32_t TIDComboBox::AddItemByTextId(int32_t ACaptionTextId, const std::string& AStrId, int32_t AIntId)
{
    const int32_t index = AddItem(ACaptionTextId, std::string(), AStrId, AIntId);
    const QSignalBlocker blocker(this);
    setItemText(index, QString());
    return index;
}

int32_t TIDComboBox::FindIntId(int32_t AIntId) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].IntId == AIntId)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TIDComboBox::FindStrId(const std::string& AStrId) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].StrId == AStrId)
            return static_cast<int32_t>(i);
    return -1;
}

void TIDComboBox::SelectRecord(int32_t AIndex)
{
    // Expects an index from FindStrId or FindIntId, that is, a valid record.
    const QSignalBlocker blocker(this);
    setCurrentIndex(AIndex);
    selectedStrId_ = items_[static_cast<size_t>(AIndex)].StrId;
    selectedIntId_ = items_[static_cast<size_t>(AIndex)].IntId;
}

void TIDComboBox::SetSelectedStrId(const std::string& AStrId)
{
    // An id already selected returns at once, so on a new box SetSelectedIntId(-1) selects
    // nothing; an id without a record keeps the selection too.
    if (AStrId == selectedStrId_)
        return;
    const int32_t index = FindStrId(AStrId);
    if (index >= 0)
        SelectRecord(index);
}

void TIDComboBox::SetSelectedIntId(int32_t AIntId)
{
    if (AIntId == selectedIntId_)
        return;
    const int32_t index = FindIntId(AIntId);
    if (index >= 0)
        SelectRecord(index);
}

int32_t TIDComboBox::GetCaptionTextIdAt(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        return -1;
    return items_[static_cast<size_t>(AIndex)].CaptionTextId;
}

std::string TIDComboBox::GetCaptionAt(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        return std::string();
    return items_[static_cast<size_t>(AIndex)].Caption;
}

void TIDComboBox::SetAllowEditing(bool AValue)
{
    const QSignalBlocker blocker(this);
    SetComboEditable(*this, AValue);
    // NoInsert keeps Enter in the edit field from appending an item with no record, which would
    // break the index match with items_.
    if (AValue)
        setInsertPolicy(QComboBox::NoInsert);
}

void TIDComboBox::Change()
{
    const int index = currentIndex();
    // An empty box or a selection past the records leaves the ids and events untouched.
    if (index < 0 || index >= GetCount())
        return;
    selectedStrId_ = items_[static_cast<size_t>(index)].StrId;
    selectedIntId_ = items_[static_cast<size_t>(index)].IntId;
    if (OnSelectionChange)
        OnSelectionChange(this, selectedStrId_, selectedIntId_);
    if (OnChange)
        OnChange(this);
}
