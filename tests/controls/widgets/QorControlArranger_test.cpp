/*
 * Tests TControlArranger, which places widgets on a parent by moving a pen. AddControl puts each
 * widget below the last one, with a gap of SpacingVertical. The Right variants put widgets beside
 * the last, with a gap of SpacingHorizontal. Rows are centred vertically on their tallest control,
 * and buttons are widened to their caption with a minimum width. Rows or labels wider than the
 * parent wrap. CurrentLeft, CurrentTop, LastWidth and LastHeight carry the pen from one call to
 * the next.
 */
#include "QorControlArranger.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class ArrangerTest : public testing::Test {
protected:
    // Fixed sizes stop the arranger from resizing the box. As a child of parent_, the box is
    // deleted with the fixture and gives the parent width for wrapping and stretching.
    QWidget* Box(int AWidth, int AHeight)
    {
        auto* widget = new QWidget(&parent_);
        widget->setFixedSize(AWidth, AHeight);
        return widget;
    }
    QPushButton* Button(const QString& ACaption)
    {
        auto* button = new QPushButton(ACaption, &parent_);
        // The height of 25 is used in the expected positions; SizeButton replaces the width.
        button->resize(10, 25);
        return button;
    }

    QWidget parent_;
    TControlArranger arranger_;
};

TEST_F(ArrangerTest, DefaultsAfterCreation)
{
    EXPECT_EQ(arranger_.SpacingVertical, 7);
    EXPECT_EQ(arranger_.SpacingHorizontal, 7);
    EXPECT_EQ(arranger_.GroupSpacingVertical, 18);
    EXPECT_EQ(arranger_.GroupSpacingHorizontal, 18);
    EXPECT_EQ(arranger_.MinButtonWidth, 75);
    EXPECT_EQ(arranger_.ButtonTextPadding, 13);
    EXPECT_EQ(arranger_.CurrentLeft, 0);
    EXPECT_EQ(arranger_.LastHeight, 0);
}

TEST_F(ArrangerTest, ControlsBelowEachOtherFromTheStart)
{
    // SetStartPosition does not move the pen until ResetPosition.
    arranger_.SetStartPosition(10, 20);
    EXPECT_EQ(arranger_.CurrentTop, 0);
    arranger_.ResetPosition();
    // GetNextTop reports 20 + 7 = 27 even with nothing placed, but the first control still lands
    // at 20.
    EXPECT_EQ(arranger_.GetNextTop(), 27);
    QWidget* first = Box(100, 21);
    QWidget* second = Box(80, 30);
    arranger_.AddControl(first);
    arranger_.AddControl(second);
    EXPECT_EQ(first->pos(), QPoint(10, 20));
    // The second control goes below the first: 20 + 21 + 7 = 48.
    EXPECT_EQ(second->pos(), QPoint(10, 20 + 21 + 7));
    EXPECT_EQ(arranger_.LastHeight, 30);
    EXPECT_EQ(arranger_.LastWidth, 80);
}

TEST_F(ArrangerTest, SpacesMoveThePenBeforeTheNextGap)
{
    struct Case {
        void (TControlArranger::*space)();
        int extra;
    };
    // AddSpace adds GroupSpacingVertical (18) on top of the usual gap, AddHalfSpace adds 9 and
    // AddThirdSpace adds 6. With AddSpace, for example, the second control lands at 21 + 7 + 18 =
    // 46.
    for (const Case c : {Case{&TControlArranger::AddSpace, 18}, Case{&TControlArranger::AddHalfSpace, 9},
                         Case{&TControlArranger::AddThirdSpace, 6}}) {
        TControlArranger arranger;
        QWidget* first = Box(50, 21);
        QWidget* second = Box(50, 21);
        arranger.AddControl(first);
        (arranger.*c.space)();
        arranger.AddControl(second);
        EXPECT_EQ(second->y(), 21 + 7 + c.extra);
    }
}

TEST_F(ArrangerTest, SetPositionForgetsTheLastSize)
{
    arranger_.AddControl(Box(50, 40));
    // SetPosition clears the last height, so the next control lands exactly at (5, 100) and not at
    // 100 + 40 + 7.
    arranger_.SetPosition(5, 100);
    QWidget* next = Box(50, 21);
    arranger_.AddControl(next);
    EXPECT_EQ(next->pos(), QPoint(5, 100));
}

TEST_F(ArrangerTest, ControlsRightAndResetLeft)
{
    arranger_.SetStartPosition(4, 0);
    arranger_.ResetPosition();
    QWidget* a = Box(60, 20);
    QWidget* b = Box(40, 30);
    arranger_.AddControlRight(a);
    arranger_.AddControlRight(b);
    EXPECT_EQ(a->pos(), QPoint(4, 0));
    EXPECT_EQ(b->pos(), QPoint(4 + 60 + 7, 0));
    arranger_.ResetLeft();
    QWidget* c = Box(10, 10);
    arranger_.AddControl(c);
    // ResetLeft returns to the start left of 4. The next control goes below the row's height of
    // 30: 30 + 7 = 37.
    EXPECT_EQ(c->pos(), QPoint(4, 30 + 7));
}

TEST_F(ArrangerTest, RowCentresOnTheTallestControl)
{
    struct Case {
        int small, tall, offset;
    };
    // The smaller control is offset by half the height difference, rounded down: 21 gives 2, 22
    // gives 1 (3 / 2), and 25 gives 0.
    for (const Case c : {Case{21, 25, 2}, Case{22, 25, 1}, Case{25, 25, 0}}) {
        TControlArranger arranger;
        arranger.SetPosition(3, 10);
        QWidget* edit = Box(100, c.small);
        QWidget* button = Box(75, c.tall);
        arranger.AddRow(edit, button);
        EXPECT_EQ(edit->pos(), QPoint(3, 10 + c.offset));
        EXPECT_EQ(button->pos(), QPoint(3 + 100 + 7, 10));
        EXPECT_EQ(arranger.LastHeight, c.tall);
        // LastWidth spans the whole row, and CurrentLeft stays at the row's left.
        EXPECT_EQ(arranger.LastWidth, 100 + 7 + 75);
        EXPECT_EQ(arranger.CurrentLeft, 3);
    }
}

TEST_F(ArrangerTest, RowSkipsAbsentOptionalControlsAndNextControlGoesBelow)
{
    QWidget* a = Box(10, 20);
    QWidget* b = Box(20, 20);
    QWidget* e = Box(30, 24);
    // Null slots are skipped without leaving a gap, so e lands at 10 + 7 + 20 + 7 = 44. The next
    // control goes below the tallest control in the row, at 24 + 7 = 31.
    arranger_.AddRow(a, b, nullptr, nullptr, e);
    EXPECT_EQ(e->pos(), QPoint(10 + 7 + 20 + 7, 0));
    EXPECT_EQ(arranger_.LastWidth, 10 + 7 + 20 + 7 + 30);
    QWidget* below = Box(5, 5);
    arranger_.AddControl(below);
    EXPECT_EQ(below->pos(), QPoint(0, 24 + 7));
}

TEST_F(ArrangerTest, RowRightStaysOnTheTop)
{
    arranger_.SetPosition(0, 50);
    QWidget* first = Box(40, 20);
    arranger_.AddControl(first);
    QWidget* a = Box(10, 20);
    QWidget* b = Box(10, 20);
    // AddRowRight starts to the right of the last control, on its top of 50, at 40 + 7 = 47.
    arranger_.AddRowRight(a, b);
    EXPECT_EQ(a->pos(), QPoint(40 + 7, 50));
    EXPECT_EQ(b->pos(), QPoint(40 + 7 + 10 + 7, 50));
}

TEST_F(ArrangerTest, ButtonsAreSizedToTheirCaptions)
{
    const QFontMetrics metrics(QApplication::font());
    QPushButton* shortButton = Button(QStringLiteral("OK"));
    // "OK" is narrower than MinButtonWidth, so the button gets 75. A longer caption gets its
    // advance plus 2 * ButtonTextPadding, which is 26.
    arranger_.SizeButton(shortButton);
    EXPECT_EQ(shortButton->width(), 75);
    QString caption = QStringLiteral("W");
    // The caption grows until its advance reaches 100, so that advance + 26 is sure to pass 75.
    while (metrics.horizontalAdvance(caption) < 100)
        caption += QStringLiteral("i");
    QPushButton* longButton = Button(caption);
    arranger_.SizeButton(longButton);
    EXPECT_EQ(longButton->width(), metrics.horizontalAdvance(caption) + 26);
}

TEST_F(ArrangerTest, ButtonRowAndAddButton)
{
    QPushButton* a = Button(QStringLiteral("One"));
    QPushButton* b = Button(QStringLiteral("Two"));
    // AddButtonRow sizes every button. AddButton then places its button below the row, at 25 + 7 =
    // 32, and sizes it as well.
    arranger_.AddButtonRow(a, b);
    EXPECT_EQ(a->width(), 75);
    EXPECT_EQ(b->pos(), QPoint(75 + 7, 0));
    QPushButton* c = Button(QStringLiteral("Three"));
    arranger_.AddButton(c);
    EXPECT_EQ(c->pos(), QPoint(0, 25 + 7));
    EXPECT_EQ(c->width(), 75);
}

// A button row wider than the parent goes on below; a label wider than the
// room left to it wraps there, and unwraps when the room comes back.
TEST_F(ArrangerTest, RowsAndLabelsWiderThanTheParentWrap)
{
    // The parent is 5 + 75 + 7 + 75 + 5 = 167 wide, which holds two buttons between 5-pixel
    // margins. The third button goes on a new line at (5, 32).
    parent_.resize(5 + 75 + 7 + 75 + 5, 300);
    arranger_.SetStartPosition(5, 0);
    arranger_.ResetPosition();
    QPushButton* a = Button(QStringLiteral("One"));
    QPushButton* b = Button(QStringLiteral("Two"));
    QPushButton* c = Button(QStringLiteral("Three"));
    arranger_.AddButtonRow(a, b, c);
    EXPECT_EQ(a->pos(), QPoint(5, 0));
    EXPECT_EQ(b->pos(), QPoint(5 + 75 + 7, 0));
    EXPECT_EQ(c->pos(), QPoint(5, 25 + 7));

    auto* label = new QLabel(QStringLiteral("A caption far wider than the narrow parent it is placed on"), &parent_);
    label->adjustSize();
    const int natural = label->width();
    arranger_.AddControl(label);
    EXPECT_TRUE(label->wordWrap());
    // The wrapped label fills the parent minus the 5-pixel margin on each side, which is 157. It
    // is made tall enough for its wrapped lines.
    EXPECT_EQ(label->width(), parent_.width() - 10);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    // Widening the parent to the label's natural width + 20 turns wrapping off and restores the
    // natural width.
    parent_.resize(natural + 20, 300);
    arranger_.ResetPosition();
    arranger_.AddControl(label);
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->width(), natural);
}

TEST_F(ArrangerTest, ArrangeButtonsInRowWithGaps)
{
    QPushButton* b2 = Button(QStringLiteral("Two"));
    QPushButton* b4 = Button(QStringLiteral("Four"));
    b2->move(30, 40);
    b4->move(0, 90);
    arranger_.SetPosition(1, 2);
    // Null buttons are skipped, and the first button present keeps its place. Each later button
    // goes to the right of the one before it but keeps its own top: b4 stays at y 90. The pen and
    // LastWidth are not touched.
    arranger_.ArrangeButtonsInRow(nullptr, b2, nullptr, b4);
    EXPECT_EQ(b2->pos(), QPoint(30, 40));
    EXPECT_EQ(b4->pos(), QPoint(30 + 75 + 7, 90));
    EXPECT_EQ(arranger_.CurrentLeft, 1);
    EXPECT_EQ(arranger_.CurrentTop, 2);
    EXPECT_EQ(arranger_.LastWidth, 0);
}

TEST_F(ArrangerTest, StretchToParentWidth)
{
    parent_.resize(400, 300);
    QWidget* control = Box(10, 20);
    // Box fixed the size, so the width limits are relaxed here to let stretching change the width.
    control->setMinimumSize(0, 20);
    control->setMaximumSize(QWIDGETSIZE_MAX, 20);
    control->move(50, 60);
    arranger_.SetPosition(12, 0);
    // Passing true keeps a margin of CurrentLeft on both sides: x 12 and width 400 - 24. Passing
    // false gives the full width from x 0. Both keep the control's own top of 60.
    arranger_.StretchToParentWidth(control, true);
    EXPECT_EQ(control->geometry(), QRect(12, 60, 400 - 24, 20));
    arranger_.StretchToParentWidth(control, false);
    EXPECT_EQ(control->geometry(), QRect(0, 60, 400, 20));
}

TEST_F(ArrangerTest, StretchInsideScrollAreaLeavesOutTheScrollBar)
{
    QScrollArea area;
    area.resize(300, 200);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* page = new QWidget;
    page->resize(280, 1000);
    area.setWidget(page);
    area.show();
    QApplication::processEvents();
    auto* control = new QWidget(page);
    control->resize(10, 20);
    // Inside a scroll area, the usable width is the viewport's, which excludes the vertical scroll
    // bar. The assertion makes sure the scroll bar really takes room before the stretched width is
    // compared with it.
    const int room = area.viewport()->width();
    ASSERT_LT(room, 300 - area.verticalScrollBar()->width() + 1);
    arranger_.StretchToParentWidth(control, false);
    EXPECT_EQ(control->width(), room);
}

} // namespace
