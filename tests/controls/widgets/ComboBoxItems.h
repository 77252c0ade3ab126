#pragma once
// The item texts of a combo box as UTF-8, for comparing whole lists.

#include "QtBridge.h"

#include <QComboBox>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

inline Strings ItemTexts(const QComboBox& ABox)
{
    Strings texts;
    for (int i = 0; i < ABox.count(); ++i)
        texts.push_back(QStringToUtf8(ABox.itemText(i)));
    return texts;
}
