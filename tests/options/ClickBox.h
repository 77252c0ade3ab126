#pragma once

#include <QTest>
#include <QWidget>

namespace optionstest {

// Clicks a check box or radio button on its indicator, where a wide one takes clicks.
inline void ClickBox(QWidget* AButton)
{
    QTest::mouseClick(AButton, Qt::LeftButton, {}, QPoint(6, AButton->height() / 2));
}

} // namespace optionstest
