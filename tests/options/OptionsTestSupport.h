#pragma once
// What the options pages' widget tests share.

#include <QApplication>
#include <QComboBox>
#include <QStringList>

namespace optionstest {

// Runs the deferred deletes of windows closed with WA_DeleteOnClose.
inline void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

inline QStringList Items(const QComboBox& ABox)
{
    QStringList items;
    for (int i = 0; i < ABox.count(); ++i)
        items << ABox.itemText(i);
    return items;
}

} // namespace optionstest
