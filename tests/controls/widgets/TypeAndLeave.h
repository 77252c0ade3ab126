#pragma once
// A user typing into an editable combo box and leaving it with Tab. The box
// stands in a shown window next to a second field, so Tab really moves the
// focus on (and the box gets every key a user's typing produces).

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

template <class TBox> struct TTypingWindow {
    QWidget window;
    TBox* box = new TBox(&window);
    QLineEdit* next = new QLineEdit(&window);

    TTypingWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
    }

    // Shows the window; call after the box is set up, so that every edit
    // field it has by then is the one a user types into.
    void Show()
    {
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }

    // Replaces the field's text by AText, key by key, then presses Tab.
    void TypeAndLeave(const char* AText)
    {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), AText);
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
    }

    QString Shown() const { return box->lineEdit()->text(); }
};
