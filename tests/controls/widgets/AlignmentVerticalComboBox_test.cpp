/*
 * Tests the vertical alignment picker: its three items in the order Top, Bottom, Center, setting
 * the value from exact lowercase texts, caption setters that rename items in place, and that
 * setters fire no events while a user pick fires selection and then change. Value and item index
 * differ, because the enum and the item order do not match.
 */
#include "AlignmentVerticalComboBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(AlignmentVerticalComboBox, ItemsAreTopBottomCenterAndTextsFollowTheValue)
{
    TAlignmentVerticalComboBox box;
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), "Top");
    EXPECT_EQ(box.itemText(1), "Bottom");
    EXPECT_EQ(box.itemText(2), "Center");
    EXPECT_EQ(box.maxVisibleItems(), 3);
    EXPECT_EQ(box.GetAlignment(), tavTop);
    EXPECT_EQ(box.currentIndex(), 0);

    const struct {
        const char* text;
        TAlignmentVertical value;
        int index;
        const char* readBack;
    } steps[] = {
        {"center", tavCenter, 2, "center"}, {"Left", tavCenter, 2, "center"}, // not a stored text
        {"Bottom", tavCenter, 2, "center"},                                   // case counts
        {"bottom", tavBottom, 1, "bottom"}, {"top", tavTop, 0, "top"},
    };
    // Steps carry over, so after "center" the ignored texts "Left" and "Bottom" keep Center and
    // still read back "center".
    for (const auto& s : steps) {
        box.SetAlignmentAsText(s.text);
        EXPECT_EQ(box.GetAlignment(), s.value) << s.text;
        EXPECT_EQ(box.currentIndex(), s.index) << s.text;
        EXPECT_EQ(box.GetAlignmentAsText(), s.readBack) << s.text;
    }
}

TEST(AlignmentVerticalComboBox, CaptionsChangeInPlace)
{
    TAlignmentVerticalComboBox box;
    box.SetAlignment(tavCenter);
    box.SetStrAlignCenter("Mitte");
    EXPECT_EQ(box.itemText(2), "Mitte");
    EXPECT_EQ(box.GetStrAlignCenter(), "Mitte");
    EXPECT_EQ(box.currentIndex(), 2);
    // SetCaptions rewrites all three items, but the checks below show the StrAlign properties keep
    // their own texts; only the earlier SetStrAlignCenter changed one.
    box.SetCaptions("Oben", "Unten", "Zentriert");
    EXPECT_EQ(box.itemText(0), "Oben");
    EXPECT_EQ(box.itemText(1), "Unten");
    EXPECT_EQ(box.itemText(2), "Zentriert");
    // The caption properties keep their own texts.
    EXPECT_EQ(box.GetStrAlignTop(), "Top");
    EXPECT_EQ(box.GetStrAlignCenter(), "Mitte");
    EXPECT_EQ(box.GetAlignment(), tavCenter);
}

TEST(AlignmentVerticalComboBox, UserPickFiresSelectionThenChangeAndSettersFireNothing)
{
    TAlignmentVerticalComboBox box;
    std::vector<std::string> log;
    box.OnSelectionChange = [&](QObject* ASender, TAlignmentVertical AValue) {
        EXPECT_EQ(ASender, &box);
        log.push_back("selection " + std::to_string(AValue));
    };
    box.OnChange = [&](QObject*) { log.push_back("change"); };
    // None of these three setters, for value, text and caption, may reach the log.
    box.SetAlignment(tavCenter);
    box.SetAlignmentAsText("top");
    box.SetStrAlignBottom("Unten");
    EXPECT_TRUE(log.empty());
    box.show();
    box.setFocus();
    // Down from Top at index 0 goes to Bottom at index 1, yet the handler receives 2, the enum
    // value of tavBottom rather than its index.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.GetAlignment(), tavBottom);
    EXPECT_EQ(log, (std::vector<std::string>{"selection 2", "change"}));
}

} // namespace
