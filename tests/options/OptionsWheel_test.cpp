// The wheel rule in a window of its own, over every sort of widget it tells
// apart: a box that holds a value leaves the wheel alone without the focus; a
// view that holds none (a plain scroll area, a list marked as one) scrolls,
// also when the pointer rests on a box inside it, and at its end hands the
// notch to the view around it. Real wheel events throughout.

#include "OptionsDialogSupport.h"
#include "OptionsWheel.h"
#include "RealWheel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace optionstest;

namespace {

QListWidget* MakeList(QWidget* AParent, const char* AName, int ARows)
{
    auto* list = new QListWidget(AParent);
    list->setObjectName(QString::fromLatin1(AName));
    for (int r = 0; r < ARows; ++r)
        list->addItem(QStringLiteral("row %1").arg(r));
    list->setFixedHeight(90);
    return list;
}

QComboBox* MakeCombo(QWidget* AParent, const char* AName)
{
    auto* combo = new QComboBox(AParent);
    combo->setObjectName(QString::fromLatin1(AName));
    combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    combo->setCurrentIndex(1);
    return combo;
}

// A window as the options pages build theirs: a button with the focus, a
// scroll area holding a label, a box and a marked list, a marked list, a
// list that holds a value, and a box.
class OptionsWheelRule : public testing::Test {
protected:
    void SetUp() override
    {
        FWindow = new QDialog;
        SetToolWindowFlags(*FWindow);
        auto* layout = new QVBoxLayout(FWindow);
        FRest = new QPushButton(QStringLiteral("Rest"), FWindow);
        layout->addWidget(FRest);
        FArea = new QScrollArea(FWindow);
        FArea->setObjectName(QStringLiteral("area"));
        FArea->setFixedHeight(200);
        FArea->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        FLabel = new QLabel(QStringLiteral("Text inside the area"), content);
        inner->addWidget(FLabel);
        FInnerCombo = MakeCombo(content, "innerCombo");
        inner->addWidget(FInnerCombo);
        FInnerList = MakeList(content, "innerList", 40);
        TOptionsWheelRule::MarkViewWithoutValue(FInnerList);
        inner->addWidget(FInnerList);
        inner->addSpacing(1200);
        FArea->setWidget(content);
        layout->addWidget(FArea);
        FShown = MakeList(FWindow, "shownList", 60);
        TOptionsWheelRule::MarkViewWithoutValue(FShown);
        layout->addWidget(FShown);
        FValues = MakeList(FWindow, "valueList", 60);
        layout->addWidget(FValues);
        FCombo = MakeCombo(FWindow, "combo");
        layout->addWidget(FCombo);
        FWindow->resize(300, 600);
        ShowToolWindow(*FWindow);
        FWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow));
        FRest->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { delete FWindow; }

    std::map<std::string, int> Positions() const
    {
        return {{"area", FArea->verticalScrollBar()->value()},
                {"innerList", FInnerList->verticalScrollBar()->value()},
                {"shownList", FShown->verticalScrollBar()->value()},
                {"valueList", FValues->verticalScrollBar()->value()}};
    }
    std::map<std::string, int> Values() const
    {
        return {{"innerCombo", FInnerCombo->currentIndex()},
                {"combo", FCombo->currentIndex()},
                {"innerListRow", FInnerList->currentRow()},
                {"shownListRow", FShown->currentRow()},
                {"valueListRow", FValues->currentRow()}};
    }
    // One notch down with the pointer at the centre of AWidget.
    void NotchOver(QWidget& AWidget)
    {
        const QPoint at = AWidget.mapTo(FWindow, AWidget.rect().center());
        QWidget* under = FWindow->childAt(at);
        ASSERT_TRUE(under == &AWidget || AWidget.isAncestorOf(under)) << "the widget is not under the pointer";
        TurnWheel(*FWindow, at, -1);
    }

    QDialog* FWindow = nullptr;
    QPushButton* FRest = nullptr;
    QScrollArea* FArea = nullptr;
    QLabel* FLabel = nullptr;
    QComboBox* FInnerCombo = nullptr;
    QListWidget* FInnerList = nullptr;
    QListWidget* FShown = nullptr;
    QListWidget* FValues = nullptr;
    QComboBox* FCombo = nullptr;
};

TEST_F(OptionsWheelRule, AViewWithoutAValueScrollsWithoutTheFocusAndABoxWithOneWaitsForIt)
{
    struct Case {
        const char* Name;
        QWidget* Under;
        const char* Scrolls; // "" for nothing
    };
    const Case cases[] = {
        {"text inside the scroll area", FLabel, "area"},
        {"a box inside the scroll area", FInnerCombo, "area"},
        {"a marked list inside the scroll area", FInnerList->viewport(), "innerList"},
        {"a marked list", FShown->viewport(), "shownList"},
        {"a list that holds a value", FValues->viewport(), ""},
        {"a box", FCombo, ""},
    };
    const std::map<std::string, int> values = Values();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FArea->ensureWidgetVisible(c.Under, 0, 0);
        FArea->verticalScrollBar()->setValue(0);
        if (FArea->isAncestorOf(c.Under))
            FArea->verticalScrollBar()->setValue(c.Under->mapTo(FArea->widget(), QPoint(0, 0)).y() / 2);
        QApplication::processEvents();
        const std::map<std::string, int> before = Positions();
        ASSERT_NO_FATAL_FAILURE(NotchOver(*c.Under));
        for (const auto& [name, position] : Positions())
            if (name == c.Scrolls) {
                EXPECT_GT(position, before.at(name)) << name << " did not scroll";
            } else {
                EXPECT_EQ(position, before.at(name)) << name << " scrolled";
            }
        EXPECT_EQ(Values(), values) << "the wheel changed a value";
        EXPECT_EQ(QApplication::focusWidget(), FRest) << "the wheel moved the focus";
    }

    // A box given the focus (as Tab gives it) takes the wheel as its own.
    FCombo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(FCombo->hasFocus());
    ASSERT_NO_FATAL_FAILURE(NotchOver(*FCombo));
    EXPECT_EQ(FCombo->currentIndex(), 2);
}

TEST_F(OptionsWheelRule, AViewAtItsEndHandsTheNotchToTheViewAroundIt)
{
    FArea->ensureWidgetVisible(FInnerList, 0, 0);
    FInnerList->scrollToBottom();
    QApplication::processEvents();
    const int listEnd = FInnerList->verticalScrollBar()->value();
    ASSERT_GT(listEnd, 0);
    const int area = FArea->verticalScrollBar()->value();
    ASSERT_LT(area, FArea->verticalScrollBar()->maximum());
    ASSERT_NO_FATAL_FAILURE(NotchOver(*FInnerList->viewport()));
    EXPECT_EQ(FInnerList->verticalScrollBar()->value(), listEnd);
    EXPECT_GT(FArea->verticalScrollBar()->value(), area) << "the notch stopped at the list's end";
    EXPECT_EQ(QApplication::focusWidget(), FRest);
}

} // namespace
