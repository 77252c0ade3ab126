#include "AdvancedComboBox.h"

#include "QtBridge.h"
#include "TypeAndLeave.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(AdvancedComboBox, DeletesEveryEqualItemAndReselects)
{
    const struct {
        bool editable;
        QStringList items;
        int selected;
        const char* text;
        QStringList itemsAfter;
        const char* shownAfter;
    } cases[] = {
        // The shown item goes: the first remaining one is shown.
        {false, {"a", "b", "a", "c"}, 2, "a", {"b", "c"}, "b"},
        // Another item goes: the shown one stays.
        {false, {"a", "b", "a", "c"}, 3, "a", {"b", "c"}, "c"},
        // Exact comparison only.
        {false, {"a", "A", "a "}, 1, "a", {"A", "a "}, "A"},
        // Down to an empty list: nothing is shown.
        {false, {"x", "x"}, 0, "x", {}, ""},
        {true, {"x", "x"}, 1, "x", {}, ""},
        {true, {"x", "y"}, 0, "x", {"y"}, "y"},
    };
    for (const auto& c : cases) {
        TAdvancedComboBox box;
        box.setEditable(c.editable);
        box.addItems(c.items);
        box.setCurrentIndex(c.selected);
        box.DeleteItemsWithText(c.text);
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        EXPECT_EQ(items, c.itemsAfter) << c.items.join(',').toStdString();
        EXPECT_EQ(box.currentText(), c.shownAfter) << c.items.join(',').toStdString();
    }
}

TEST(AdvancedComboBox, DeletingFiresNothingAndAPickFiresChange)
{
    TAdvancedComboBox box;
    int changes = 0;
    box.OnChange = [&](QObject*) { ++changes; };
    box.addItems({"a", "b", "c"});
    box.DeleteItemsWithText("a");
    EXPECT_EQ(changes, 0);
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.currentText(), "c");
}

TEST(AdvancedComboBox, EditableByDefaultAndTypingFiresChange)
{
    TAdvancedComboBox box;
    EXPECT_TRUE(box.isEditable());
    int changes = 0;
    box.OnChange = [&](QObject* ASender) {
        EXPECT_EQ(ASender, &box);
        ++changes;
    };
    box.addItems({"a", "b"});
    box.show();
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), "new");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(box.currentText(), "new");
    // Typed texts are values, not new items.
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.count(), 2);
    // A caller that switches to a list and back still hears the typing.
    box.setEditable(false);
    box.setEditable(true);
    changes = 0;
    QTest::keyClicks(box.lineEdit(), "x");
    EXPECT_EQ(changes, 1);
}

TEST(AdvancedComboBox, TypedPrefixOfAnItemIsNotCompleted)
{
    TTypingWindow<TAdvancedComboBox> w;
    w.box->addItems({"apple", "pear"});
    std::string reported;
    w.box->OnChange = [&](QObject*) { reported = QStringToUtf8(w.box->currentText()); };
    w.Show();
    w.TypeAndLeave("a");
    EXPECT_EQ(w.Shown(), "a");
    EXPECT_EQ(reported, "a");
    // Nor after a caller switches to a list and back.
    w.box->setEditable(false);
    w.box->setEditable(true);
    w.TypeAndLeave("p");
    EXPECT_EQ(w.Shown(), "p");
    EXPECT_EQ(reported, "p");
}

} // namespace
