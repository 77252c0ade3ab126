/*
 * Tests TLineBreakComboBox, a non-editable picker of line-break codes. ItemCodes lists the code of
 * each row in order. The show switches add the auto detect, keep and system rows in front of the
 * three basic codes, and the extended rows after them. Through any rebuild the selection stays on
 * 1310, the CRLF row. Codes and strings that no row offers are refused, and only a pick by the
 * user fires events.
 */
#include "LineBreakComboBox.h"

#include "QtBridge.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(LineBreakComboBox, NewPickerOffersNineBreaksWithCrLfSelected)
{
    TLineBreakComboBox box;
    EXPECT_FALSE(box.isEditable());
    // A new box already shows the extended rows, which makes nine codes.
    const TIntArray expected = {1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11};
    EXPECT_EQ(box.ItemCodes(), expected);
    EXPECT_EQ(box.GetLineBreak(), 1310);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(QStringToUtf8(box.currentText()), "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)");
    EXPECT_EQ(QStringToUtf8(box.itemText(6)), "LS - Unicode Line Seperator (U+2028)");
    EXPECT_EQ(box.maxVisibleItems(), 9);
}

TEST(LineBreakComboBox, SwitchesShapeTheList)
{
    const struct {
        bool autoDetect, keep, system, extended;
        TIntArray codes;
    } cases[] = {
        {false, false, false, false, {1310, 10, 13}},
        {true, true, true, false, {2, 3, 4, 1310, 10, 13}},
        {false, false, true, true, {4, 1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11}},
    };
    for (const auto& c : cases) {
        TLineBreakComboBox box;
        box.SetShowItemAutoDetect(c.autoDetect);
        box.SetShowItemKeep(c.keep);
        box.SetShowItemSystem(c.system);
        box.SetShowExtendedItems(c.extended);
        EXPECT_EQ(box.ItemCodes(), c.codes);
        EXPECT_EQ(box.count(), static_cast<int>(c.codes.size()));
        // Rebuilding the list keeps 1310 selected, at whatever index it has moved to.
        EXPECT_EQ(box.GetLineBreak(), 1310);
        EXPECT_EQ(box.ItemCodes()[static_cast<size_t>(box.currentIndex())], 1310);
    }
    TLineBreakComboBox box;
    // The switches are set in a different order here, but the rows still come out as Auto Detect,
    // Keep, System.
    box.SetShowItemSystem(true);
    box.SetShowItemAutoDetect(true);
    box.SetShowItemKeep(true);
    EXPECT_EQ(box.itemText(0), "Auto Detect");
    EXPECT_EQ(box.itemText(1), "Keep");
    EXPECT_EQ(box.itemText(2), "System");
}

TEST(LineBreakComboBox, TextFormsAndCodesWithoutAnItem)
{
    TLineBreakComboBox box;
    EXPECT_EQ(box.GetLineBreakAsIsoString(), "CRLF");
    box.SetLineBreakAsIsoString("LF");
    EXPECT_EQ(box.GetLineBreak(), 10);
    EXPECT_EQ(box.currentIndex(), 1);
    // Without the extended rows, 12029 is not offered, so SetLineBreak keeps 10; an unknown ISO
    // string keeps it too.
    box.SetShowExtendedItems(false);
    box.SetLineBreak(12029);
    EXPECT_EQ(box.GetLineBreak(), 10);
    box.SetLineBreakAsIsoString("no such break");
    EXPECT_EQ(box.GetLineBreak(), 10);
    // Feeding the string form back in must give the same code.
    box.SetLineBreakAsString(box.GetLineBreakAsString());
    EXPECT_EQ(box.GetLineBreak(), 10);
}

TEST(LineBreakComboBox, UserPickFiresSelectionThenChangeAndSettersFireNothing)
{
    TLineBreakComboBox box;
    std::vector<std::string> log;
    box.OnSelectionChange = [&](QObject*, int32_t ACode) { log.push_back("selection " + std::to_string(ACode)); };
    box.OnChange = [&](QObject*) { log.push_back("change"); };
    // Setters and rebuilding the list must fire nothing.
    box.SetLineBreak(13);
    box.SetLineBreakAsIsoString("LF");
    box.SetShowItemSystem(true);
    EXPECT_TRUE(log.empty());
    box.show();
    box.setFocus();
    // Key_End jumps to the last row, 11; the system row added in front does not change the end of
    // the list.
    QTest::keyClick(&box, Qt::Key_End);
    EXPECT_EQ(box.GetLineBreak(), 11);
    EXPECT_EQ(log, (std::vector<std::string>{"selection 11", "change"}));
}

} // namespace
