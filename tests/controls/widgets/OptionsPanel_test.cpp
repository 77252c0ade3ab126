/*
 * Tests TOptionsPanel, which makes one QCheckBox per option and reports the names of the checked
 * ones. SetOptions builds the options from a checked list and a full list of names. SetOptionList
 * takes records made by AddOption, and a record with a user object gets no box. When Columns is
 * above 1, the boxes go into one TRawPanel per row of Columns boxes. Building again replaces every
 * earlier box and row panel.
 */
#include "OptionsPanel.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Boxes returns the caption and checked state of each option that has a box, in option order.
std::vector<std::pair<std::string, bool>> Boxes(const TOptionsPanel& APanel)
{
    std::vector<std::pair<std::string, bool>> boxes;
    for (const TOptionsPanelOption& option : APanel.Options()) {
        if (option.Control)
            boxes.emplace_back(option.Control->text().toStdString(), option.Control->isChecked());
    }
    return boxes;
}

TEST(OptionsPanel, Defaults)
{
    TOptionsPanel panel;
    EXPECT_EQ(panel.size(), QSize(300, 50));
    EXPECT_EQ(panel.Columns(), 1);
    EXPECT_EQ(panel.FixedControlWidth(), 0);
    EXPECT_TRUE(panel.Options().empty());
}

TEST(OptionsPanel, SetOptionsSplitsTrimsAndChecks)
{
    struct Case {
        const char *checked, *all;
        std::vector<std::pair<std::string, bool>> boxes;
        const char* text;
    };
    const Case cases[] = {
        {"a;b", " a , b ,c", {{"a", true}, {"b", true}, {"c", false}}, "a,b"},
        {"x;c", "a,,b;c;", {{"a", false}, {"b", false}, {"c", true}}, "c"},
        {"A", "a", {{"a", false}}, ""},
        {"a", "", {}, ""},
    };
    for (const Case& c : cases) {
        TOptionsPanel panel;
        panel.SetOptions(c.checked, c.all);
        EXPECT_EQ(Boxes(panel), c.boxes) << c.all;
        EXPECT_EQ(panel.findChildren<QCheckBox*>().size(), static_cast<qsizetype>(c.boxes.size())) << c.all;
        std::string text = "stale";
        panel.GetCheckedOptionsText(",", text);
        EXPECT_EQ(text, c.text) << c.all;
    }
}

TEST(OptionsPanel, SecondSetOptionsLeavesOnlyTheNewBoxes)
{
    TOptionsPanel panel;
    panel.SetColumns(2);
    panel.SetOptions("one", "one,two,three");
    panel.show();
    // The first build had 2 columns and the second has 1, so its boxes sit straight on the panel
    // and no row panel is left. Because the panel is already shown, the new boxes are visible at
    // once.
    panel.SetColumns(1);
    panel.SetOptions("", "four,five");
    const QList<QCheckBox*> boxes = panel.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("four"));
    EXPECT_EQ(panel.findChildren<TRawPanel*>().size(), 0);
    for (QCheckBox* box : boxes)
        EXPECT_TRUE(box->isVisible());
    TStrArray checked;
    boxes[1]->setChecked(true);
    panel.GetCheckedOptions(checked);
    EXPECT_EQ(checked, TStrArray{"five"});
}

TEST(OptionsPanel, ColumnsMakeRowPanels)
{
    TOptionsPanel panel;
    panel.SetColumns(3);
    panel.SetOptions("", "a,b,c,d,e,f,g");
    // Seven options in 3 columns give rows of 3, 3 and 1. Searching only direct children counts
    // just the row panels.
    const QList<TRawPanel*> rows = panel.findChildren<TRawPanel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rows.size(), 3);
    std::vector<qsizetype> counts;
    for (TRawPanel* row : rows)
        counts.push_back(row->findChildren<QCheckBox*>().size());
    EXPECT_EQ(counts, (std::vector<qsizetype>{3, 3, 1}));
    // Columns 0: one row straight on the panel; 1: one column.
    for (int columns : {0, 1}) {
        TOptionsPanel flat;
        flat.SetColumns(columns);
        flat.SetOptions("", "a,b,c");
        flat.show();
        // Processing events lets the layout place the boxes before their x and y are read.
        QApplication::processEvents();
        EXPECT_TRUE(flat.findChildren<TRawPanel*>().isEmpty());
        const QList<QCheckBox*> boxes = flat.findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(boxes.size(), 3);
        if (columns == 0) {
            EXPECT_EQ(boxes[0]->y(), boxes[2]->y());
            EXPECT_LT(boxes[0]->x(), boxes[2]->x());
        } else {
            EXPECT_EQ(boxes[0]->x(), boxes[2]->x());
            EXPECT_LT(boxes[0]->y(), boxes[2]->y());
        }
    }
}

TEST(OptionsPanel, ColumnWidthsFollowThePanelWidth)
{
    TOptionsPanel panel;
    panel.resize(300, 50);
    panel.SetColumns(3);
    panel.SetOptions("", "a,b,c,d");
    panel.show();
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        EXPECT_EQ(box->minimumWidth(), 97);
    panel.resize(600, panel.height());
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        EXPECT_EQ(box->minimumWidth(), 197);

    TOptionsPanel fixed;
    fixed.SetFixedControlWidth(120);
    fixed.SetColumns(3);
    fixed.SetOptions("", "a,b");
    fixed.resize(300, 50);
    // A fixed control width of 120 ignores the panel width.
    for (QCheckBox* box : fixed.findChildren<QCheckBox*>())
        EXPECT_EQ(box->minimumWidth(), 120);
}

TEST(OptionsPanel, OptionListKeepsRecordsAndSkipsUserObjects)
{
    QObject userObject;
    TOptionsPanelOptions options;
    // AddOption returns the index of the new record; its Control stays null until a panel builds
    // the boxes.
    EXPECT_EQ(TOptionsPanel::AddOption(options, nullptr, "Caption A", true, 7, "a"), 0);
    EXPECT_EQ(TOptionsPanel::AddOption(options, &userObject, "Own", true, 8, "own"), 1);
    EXPECT_EQ(TOptionsPanel::AddOption(options, nullptr, "Caption B", false, 9, "b"), 2);
    EXPECT_EQ(options[0].Control, nullptr);
    TOptionsPanel panel;
    panel.SetOptionList(options);
    ASSERT_EQ(panel.Options().size(), 3u);
    EXPECT_EQ(panel.Options()[1].Control, nullptr);
    // Each box's "Tag" property holds the index of its option, here 2.
    EXPECT_EQ(panel.Options()[2].Control->property("Tag").toInt(), 2);
    EXPECT_EQ(panel.Options()[0].Control->text(), QStringLiteral("Caption A"));
    EXPECT_EQ(panel.findChildren<QCheckBox*>().size(), 2);
    // Names, not captions, are reported; the option without a box never is.
    std::string text;
    panel.GetCheckedOptionsText(";", text);
    EXPECT_EQ(text, "a");
}

TEST(OptionsPanel, UserClickFiresOnChange)
{
    TOptionsPanel panel;
    panel.SetOptions("", "a,b");
    panel.show();
    int changes = 0;
    panel.OnChange = [&](QObject* Sender) {
        ++changes;
        EXPECT_EQ(Sender, &panel);
    };
    QCheckBox* box = panel.Options()[1].Control;
    // The click lands 5 pixels in, on the check indicator. OnChange then reports the panel, not
    // the box, as sender.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    EXPECT_EQ(changes, 1);
    std::string text;
    panel.GetCheckedOptionsText(",", text);
    EXPECT_EQ(text, "b");
}

} // namespace
