/*
 * Implements the combo box that reports the user's picks through OnChange and can remove items by
 * their text.
 */
#include "AdvancedComboBox.h"

#include "QtBridge.h"

#include <QSignalBlocker>

TAdvancedComboBox::TAdvancedComboBox(QWidget* AOwner) : QComboBox(AOwner)
{
    setMaxVisibleItems(kDefaultDropDownCount);
    // activated fires only on a pick by the user, not on changes made in code, so OnChange reports
    // user choices only.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnChange)
            OnChange(this);
    });
}

void TAdvancedComboBox::DeleteItemsWithText(const std::string& AText)
{
    // Signals stay blocked through the removal and the reselection, so no connected slot sees the
    // intermediate index changes.
    const QSignalBlocker blocker(this);
    const QString text = Utf8ToQString(AText);
    const bool shownDeleted = currentText() == text;
    // The loop runs backwards so that removing an item does not shift the indices still to be
    // visited.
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
