/*
 * Tests the layout helpers on plain, unshown Qt widgets. Heights and tops are gathered over
 * arguments or arrays that may hold null entries, which are skipped, and a row of controls is
 * aligned vertically by moving only their tops. Caption widths are checked against font metrics
 * for check boxes, push buttons and other controls, always comparing the returned width with what
 * the widget really took. Checking a button without events is tested both for silence and for
 * keeping the connected handlers, and the monospace font helpers for leaving null targets alone
 * and for keeping or deriving the point size.
 */
#include "QorControlHelpers.h"

#include "FontFuncs.h"
#include "QorTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A child of fixed size at a given top, not shown.
QWidget* Fixed(QWidget& AParent, int ATop, int AHeight, int AWidth = 50)
{
    // The parent owns the child, so it is deleted with the stack parent at the end of each test.
    auto* widget = new QWidget(&AParent);
    widget->setFixedSize(AWidth, AHeight);
    widget->move(5, ATop);
    return widget;
}

TEST(QorControlHelpers, MaxHeightAndMinTopSkipAbsentControls)
{
    QWidget parent;
    QWidget* a = Fixed(parent, 30, 21);
    QWidget* b = Fixed(parent, 12, 24);
    // With no arguments the maximum height is 0, the same as for an empty array below.
    EXPECT_EQ(GetMaxHeight(), 0);
    EXPECT_EQ(GetMaxHeight(nullptr, a, nullptr, b), 24);
    EXPECT_EQ(GetMaxHeightOfControls({}), 0);
    EXPECT_EQ(GetMaxHeightOfControls({nullptr, a}), 21);
    // 2147483647 is the largest int, which is what the minimum top gives when no control is
    // present.
    EXPECT_EQ(GetMinTopOfControls({}), 2147483647);
    EXPECT_EQ(GetMinTopOfControls({nullptr, nullptr}), 2147483647);
    EXPECT_EQ(GetMinTopOfControls({a, nullptr, b}), 12);
}

TEST(QorControlHelpers, CenterControlsVertically)
{
    QWidget parent;
    QWidget* small = Fixed(parent, 10, 21);
    QWidget* tall = Fixed(parent, 12, 24);
    // Only small's left is changed, to 3, so the check below can show that centring leaves left
    // positions alone.
    small->move(3, 10);
    TControlArray row = {small, nullptr, tall};
    // The tallest control, 24 high, goes to the smallest top, 10; small, 21 high, goes to 10 + (24
    // - 21) / 2, which is 11 after integer division.
    CenterControlsVertically(row);
    EXPECT_EQ(small->pos(), QPoint(3, 11));
    EXPECT_EQ(tall->pos(), QPoint(5, 10));
}

TEST(QorControlHelpers, SetWidthForCaption)
{
    QWidget parent;
    const QFontMetrics metrics(QApplication::font());
    auto* box = new QCheckBox(QStringLiteral("On"), &parent);
    box->resize(40, 20);
    // "On" needs less than 100, so the minimum 100 is returned and the box keeps its width of 40.
    EXPECT_EQ(SetWidthForCaption(box, metrics, 100, 13), 100);
    EXPECT_EQ(box->width(), 40);
    const QString longCaption = QStringLiteral("A rather long check box caption");
    box->setText(longCaption);
    // A caption wider than the minimum makes the check box width the text's advance plus 25.
    EXPECT_EQ(SetWidthForCaption(box, metrics, 100, 13), metrics.horizontalAdvance(longCaption) + 25);

    auto* button = new QPushButton(QStringLiteral("Apply the changes"), &parent);
    // Push buttons take their caption's advance plus 26, but never less than the minimum.
    const int buttonWidth = metrics.horizontalAdvance(button->text()) + 26;
    EXPECT_EQ(SetWidthForCaption(button, metrics, 75, 13), std::max(buttonWidth, 75));
    EXPECT_EQ(button->width(), std::max(buttonWidth, 75));
    button->setText(QStringLiteral("Go"));
    // A short caption falls back to the minimum of 75.
    EXPECT_EQ(SetWidthForCaption(button, metrics, 75, 13), 75);

    // Other controls get the width and report what they took.
    auto* radio = new QRadioButton(QStringLiteral("Choice"), &parent);
    radio->setMaximumWidth(60);
    // The radio button's maximum width of 60 caps the 200 asked for, and the return value is the
    // width it actually got.
    EXPECT_EQ(SetWidthForCaption(radio, metrics, 200, 5), 60);
    auto* label = new QLabel(QStringLiteral("Label text"), &parent);
    EXPECT_EQ(SetWidthForCaption(label, metrics, 0, 5), metrics.horizontalAdvance(label->text()) + 10);
    EXPECT_EQ(label->width(), metrics.horizontalAdvance(label->text()) + 10);
    // A null control takes no width and gives 0.
    EXPECT_EQ(SetWidthForCaption(nullptr, metrics, 75, 13), 0);
}

TEST(QorControlHelpers, SetCheckedWithoutEventsIsSilentAndKeepsHandlers)
{
    QWidget parent;
    auto* first = new QRadioButton(QStringLiteral("one"), &parent);
    auto* second = new QRadioButton(QStringLiteral("two"), &parent);
    auto* box = new QCheckBox(QStringLiteral("box"), &parent);
    int events = 0;
    // Both casts are needed so the braced list has a single element type.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(second), static_cast<QAbstractButton*>(box)}) {
        QObject::connect(b, &QAbstractButton::clicked, [&] { ++events; });
        QObject::connect(b, &QAbstractButton::toggled, [&] { ++events; });
    }
    // The window must be shown for the simulated mouse click to reach the check box.
    parent.show();
    first->setChecked(true);
    // The radio buttons share a parent and so are exclusive: checking second unchecks first, and
    // this too must raise no event.
    SetCheckedWithoutEvents(second, true);
    SetCheckedWithoutEvents(box, true);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(events, 0);
    // The handlers are still in place for the user.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    // One real click unchecks the box and fires both clicked and toggled, giving 2.
    EXPECT_EQ(events, 2);

    // Anything else is left alone.
    QPushButton push(QStringLiteral("push"));
    push.setCheckable(true);
    SetCheckedWithoutEvents(&push, true);
    // A push button is not handled even when checkable, so it stays unchecked.
    EXPECT_FALSE(push.isChecked());
    SetCheckedWithoutEvents(nullptr, true);
}

TEST(QorControlHelpers, SetMonospaceFontSkipsAbsentAndMatchesReferenceHeight)
{
    // Passing kAbsentText as the fallback lets the assertion tell that no listed font was found.
    const std::string name = GetMonospaceFontName(kAbsentText);
    ASSERT_NE(name, kAbsentText) << "no monospace font of the list is installed: run make test, which installs "
                                    "fonts-liberation";
    QWidget reference;
    QFont referenceFont(QStringLiteral("DejaVu Sans"));
    referenceFont.setPointSize(11);
    reference.setFont(referenceFont);
    QLabel first, second, third;
    const QFont before = second.font();
    // Null targets are skipped; only third gets the monospace font.
    SetMonospaceFont(&reference, nullptr, nullptr, &third);
    EXPECT_EQ(third.font().family().toStdString(), name);
    // The point size is derived from the line height of the reference widget's 11-point font.
    EXPECT_EQ(third.font().pointSize(), FontSizeForHeight(name, QFontMetrics(referenceFont).height()));
    EXPECT_EQ(second.font(), before);
    EXPECT_EQ(first.font(), before);

    QLabel sized;
    QFont big = sized.font();
    big.setPointSize(23);
    sized.setFont(big);
    // Only the family changes; the 23-point size set above stays.
    SetMonospaceFontName(&sized);
    EXPECT_EQ(sized.font().family().toStdString(), name);
    EXPECT_EQ(sized.font().pointSize(), 23);
}

} // namespace
