#include "AdvancedComboBox.h"

#include "QtBridge.h"

#include <QChildEvent>
#include <QLineEdit>
#include <QSignalBlocker>

TAdvancedComboBox::TAdvancedComboBox(QWidget* AOwner) : QComboBox(AOwner)
{
    // A plain combo box starts with an edit field; callers that want a list
    // switch editing off.
    SetComboEditable(*this, true);
    setMaxVisibleItems(kDefaultDropDownCount);
    connect(this, &QComboBox::activated, this, &TAdvancedComboBox::FireChange);
    ConnectEditField();
}

void TAdvancedComboBox::FireChange()
{
    if (OnChange)
        OnChange(this);
}

// Every edit field the box gets (also after a caller switches editing off and
// on again) reports typing, keeps typed texts out of the items and completes
// nothing.
void TAdvancedComboBox::ConnectEditField()
{
    if (QLineEdit* edit = lineEdit()) {
        setInsertPolicy(QComboBox::NoInsert);
        if (edit->completer())
            setCompleter(nullptr);
        connect(edit, &QLineEdit::textEdited, this, &TAdvancedComboBox::FireChange, Qt::UniqueConnection);
    }
}

void TAdvancedComboBox::childEvent(QChildEvent* AEvent)
{
    QComboBox::childEvent(AEvent);
    if (AEvent->type() == QEvent::ChildPolished)
        ConnectEditField();
}

void TAdvancedComboBox::DeleteItemsWithText(const std::string& AText)
{
    const QSignalBlocker blocker(this);
    const QString text = Utf8ToQString(AText);
    const bool shownDeleted = currentText() == text;
    for (int i = count() - 1; i >= 0; --i)
        if (itemText(i) == text)
            removeItem(i);
    if (!shownDeleted)
        return;
    if (count() > 0)
        setCurrentIndex(0);
    else if (isEditable())
        setEditText(QString());
    else
        setCurrentIndex(-1);
}
