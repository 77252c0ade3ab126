/*
 * Tests the horizontal alignment picker: its three captions, how SetAlignmentAsText maps lowercase
 * stored texts onto the value and index, how SetCaptions relabels items without changing the
 * caption properties, and that only a user pick fires events, selection before change.
 */
#include "AlignmentComboBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(AlignmentComboBox, StoredTextsSetTheValueAndOthersAreIgnored)
{
    TAlignmentComboBox box;
    EXPECT_EQ(box.itemText(0), "Left");
    EXPECT_EQ(box.itemText(1), "Right");
    EXPECT_EQ(box.itemText(2), "Center");
    EXPECT_EQ(box.GetAlignment(), taLeftJustify);
    EXPECT_EQ(box.GetAlignmentAsText(), "left");
    const struct {
        const char* text;
        TAlignment value;
        int index;
    } steps[] = {
        {"right", taRightJustify, 1}, {"Left", taRightJustify, 1}, {"center", taCenter, 2}, {"", taCenter, 2},
        {"left", taLeftJustify, 0},
    };
    // Each step runs on the box the previous step left, so an ignored text such as "Left" or ""
    // must keep the last value and index.
    for (const auto& s : steps) {
        box.SetAlignmentAsText(s.text);
        EXPECT_EQ(box.GetAlignment(), s.value) << s.text;
        EXPECT_EQ(box.currentIndex(), s.index) << s.text;
    }
    box.SetCaptions("Links", "Rechts", "Mitte");
    EXPECT_EQ(box.itemText(1), "Rechts");
    EXPECT_EQ(box.GetStrAlignRight(), "Right");
}

TEST(AlignmentComboBox, UserPickFiresSelectionThenChange)
{
    TAlignmentComboBox box;
    std::vector<std::string> log;
    box.OnSelectionChange = [&](QObject*, TAlignment AValue) { log.push_back("selection " + std::to_string(AValue)); };
    box.OnChange = [&](QObject*) { log.push_back("change"); };
    box.SetAlignment(taCenter);
    EXPECT_TRUE(log.empty());
    box.show();
    box.setFocus();
    // Up from Center at index 2 lands on Right, so the selection handler receives 1, the value of
    // taRightJustify.
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.GetAlignment(), taRightJustify);
    EXPECT_EQ(log, (std::vector<std::string>{"selection 1", "change"}));
}

} // namespace
