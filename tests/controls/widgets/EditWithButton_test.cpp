/*
 * Tests a composite of a line edit and a "..." button. The edit is the focus proxy, its tooltip
 * mirrors its text, and the control reports OnChange and OnButtonClick with itself as the sender.
 * OnChange fires for a setter only when the value is new, and once for each typed key.
 */
#include "EditWithButton.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(EditWithButton, CreatedWithButtonAndNoOwnFocus)
{
    TEditWithButton control;
    EXPECT_EQ(control.width(), 100);
    EXPECT_EQ(control.Button()->text(), QStringLiteral("..."));
    // Because the edit is the focus proxy, focus asked of the control lands on the edit.
    EXPECT_EQ(control.focusProxy(), control.Edit());
    EXPECT_EQ(control.sizeHint().width(), 0);
    EXPECT_GT(control.sizeHint().height(), 0);
    EXPECT_TRUE(control.AutoSize());
}

TEST(EditWithButton, SetValueFiresOnChangeOnlyForANewValue)
{
    TEditWithButton control;
    int changes = 0;
    std::string seen;
    control.OnChange = [&](QObject* Sender) {
        ++changes;
        EXPECT_EQ(Sender, &control);
        seen = static_cast<TEditWithButton*>(Sender)->Value();
    };
    control.SetValue("/home/user/a folder/with a long name");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, "/home/user/a folder/with a long name");
    EXPECT_EQ(control.Edit()->text(), QStringLiteral("/home/user/a folder/with a long name"));
    // The tooltip repeats the text, so a long path can be read in full.
    EXPECT_EQ(control.Edit()->toolTip(), control.Edit()->text());
    // Setting the same value again fires nothing; the empty string counts as a new value.
    control.SetValue("/home/user/a folder/with a long name");
    EXPECT_EQ(changes, 1);
    control.SetValue("");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(control.Value(), "");
}

TEST(EditWithButton, TypingFiresOnChangeAndUpdatesValue)
{
    TEditWithButton control;
    control.show();
    int changes = 0;
    control.OnChange = [&](QObject*) { ++changes; };
    // keyClicks sends one key per character, and each one changes the text: 2 changes.
    QTest::keyClicks(control.Edit(), QStringLiteral("ab"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(control.Value(), "ab");
    EXPECT_EQ(control.Edit()->toolTip(), QStringLiteral("ab"));
}

TEST(EditWithButton, ButtonClickFiresOnButtonClick)
{
    TEditWithButton control;
    control.show();
    int clicks = 0;
    control.OnButtonClick = [&](QObject* Sender) {
        ++clicks;
        EXPECT_EQ(Sender, &control);
    };
    QTest::mouseClick(control.Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(EditWithButton, FocusGoesToTheEdit)
{
    QWidget window;
    auto* control = new TEditWithButton(&window);
    window.show();
    // hasFocus only turns true in the active window.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control->SetFocus();
    EXPECT_TRUE(control->Focused());
    EXPECT_TRUE(control->Edit()->hasFocus());
}

} // namespace
