/*
 * Covers TSizeTypeComboBox: six unit items, the string form of the selected unit, values outside
 * the item range, renaming the best-unit item, and the order of the two events a user pick fires.
 */
#include "SizeTypeComboBox.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SizeTypeComboBox, TextFormAndValuesWithoutAnItem)
{
    TSizeTypeComboBox box;
    ASSERT_EQ(box.count(), 6);
    EXPECT_EQ(box.itemText(0), "Best Unit");
    EXPECT_EQ(box.itemText(5), "TB");
    EXPECT_EQ(box.GetSizeType(), sizeTypeBestUnit);
    // The string form "BestUnit" has no blank, unlike the item text "Best Unit".
    EXPECT_EQ(box.GetSizeTypeAsString(), "BestUnit");
    box.SetSizeTypeAsString("MB");
    EXPECT_EQ(box.GetSizeType(), sizeTypeMB);
    EXPECT_EQ(box.currentIndex(), 3);
    // An unknown string falls back to best unit at index 0.
    box.SetSizeTypeAsString("no unit");
    EXPECT_EQ(box.GetSizeType(), sizeTypeBestUnit);
    EXPECT_EQ(box.currentIndex(), 0);
    // A value outside the six units is stored; the selection stays.
    box.SetSizeType(sizeTypeKB);
    // Value 9 is kept by GetSizeType while the list still shows KB at index 2.
    box.SetSizeType(static_cast<TSizeType>(9));
    EXPECT_EQ(box.GetSizeType(), 9);
    EXPECT_EQ(box.currentIndex(), 2);
    // Renaming item 0 changes only its text, not the selection.
    box.SetStrBestUnit("Beste Einheit");
    EXPECT_EQ(box.itemText(0), "Beste Einheit");
    EXPECT_EQ(box.currentIndex(), 2);
}

TEST(SizeTypeComboBox, UserPickFiresSelectionThenChange)
{
    TSizeTypeComboBox box;
    std::vector<std::string> log;
    box.OnSelectionChange = [&](QObject*, TSizeType AValue) { log.push_back("selection " + std::to_string(AValue)); };
    box.OnChange = [&](QObject*) { log.push_back("change"); };
    // Setting the value in code fires neither event.
    box.SetSizeType(sizeTypeGB);
    EXPECT_TRUE(log.empty());
    box.show();
    box.showPopup();
    // Down moves from GB at index 4 to TB at index 5. Return commits the pick, which fires
    // OnSelectionChange with 5 first and then OnChange.
    QTest::keyClick(box.view(), Qt::Key_Down);
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_EQ(box.GetSizeType(), sizeTypeTB);
    EXPECT_EQ(log, (std::vector<std::string>{"selection 5", "change"}));
}

} // namespace
