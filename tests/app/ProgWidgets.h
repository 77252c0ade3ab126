#pragma once
// A component of the picker's main window found by its form name, as the
// end-to-end run finds it; a missing one fails the test.

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

template <typename T> T* Find(const QObject& AWindow, const char* AName)
{
    for (QObject* candidate : AWindow.findChildren<QObject*>(QString::fromLatin1(AName)))
        if (auto* found = dynamic_cast<T*>(candidate))
            return found;
    ADD_FAILURE() << "no component " << AName;
    return nullptr;
}
