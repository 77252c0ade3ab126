/*
 * Drives TVirtualListView's in-place cell editing with real mouse and key events on a shown,
 * active window, and checks what lands in the items. The fixture builds five columns over three
 * items and hooks OnCellChange and OnCellChangeDone, so each test can compare the proposed changes
 * and the finished edits with the stored cells. A test opens an editor by double-clicking a cell
 * and then reads the editor from GetEditor, which is null when none is open. Keys sent to that
 * editor decide whether it applies, moves to another cell or closes unapplied.
 */
#include "VirtualListView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using enum TVirtualListViewColumnType;
using enum TVirtualListViewFormatType;
using enum TVirtualListViewEditType;

// Columns: 0 name (text), 1 count (integer), 2 note (not editable),
// 3 level (integer shown as Low/Mid/High), 4 kind (text keys a and b shown
// as Alpha and Beta).
class VirtualListViewEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fifth AddColumn argument is the column ID that OnCellChange reports, so the Name edit
        // shows up as "1:..." and the Level edit as "4:...".
        list = std::make_unique<TVirtualListView>();
        list->resize(520, 300);
        list->AddColumn(vlvColCustomStr, 0, "Name", 100, 1, taLeftJustify, vlvEditText, vlvFormatDefault, {});
        list->AddColumn(vlvColCustomInt, 0, "Count", 70, 2, taRightJustify, vlvEditText, vlvFormatDefault, {});
        list->AddColumn(vlvColCustomStr, 1, "Note", 80, 3, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
        list->AddColumn(vlvColCustomInt, 1, "Level", 80, 4, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                        {"Low", "Mid", "High"});
        list->AddColumn(vlvColCustomStr, 2, "Kind", 80, 5, taLeftJustify, vlvEditDropDown, vlvFormatShowOption,
                        {"a=Alpha", "b=Beta"});
        // Items get IDs 10 to 12, texts nameN, note and a, a Count equal to their index, and Level
        // 1, which the Level column shows as "Mid".
        for (int32_t id = 0; id < 3; ++id)
            list->AddItem(10 + id, false, {"name" + std::to_string(id), "note", "a"}, {id, 1});
        // Each proposed change is logged as "ColumnID:old>new" before the answer, so refused
        // changes are logged too; allowChanges decides the answer.
        list->OnCellChange = [this](QObject*, const TVirtualListViewCellInfo& ACell, int32_t, int32_t,
                                    const std::string& AOld, const std::string& ANew, bool& ACanChange) {
            changes.push_back(std::to_string(ACell.ColumnID) + ":" + AOld + ">" + ANew);
            ACanChange = allowChanges;
        };
        list->OnCellChangeDone = [this](QObject*) { ++done; };
        list->show();
        list->activateWindow();
        // Editors take keyboard focus and clicks elsewhere work through focus loss, so the tests
        // need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }

    QRect CellRect(int ARow, int AColumn) const { return list->visualRect(list->model()->index(ARow, AColumn)); }

    QWidget* Open(int ARow, int AColumn)
    {
        // Clicks at the centre of the cell's visual rectangle, so the cell is picked by view row
        // and column; with a filter on, the row maps to another item index.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellRect(ARow, AColumn).center());
        return list->GetEditor();
    }

    QLineEdit* OpenText(int ARow, int AColumn) { return qobject_cast<QLineEdit*>(Open(ARow, AColumn)); }

    // Selecting everything first makes the typed text replace the old text instead of being
    // inserted into it.
    void Retype(QLineEdit* AEdit, const char* AText)
    {
        AEdit->selectAll();
        QTest::keyClicks(AEdit, AText);
    }

    // Indexes the stored items by item index, not by view row.
    const TVirtualListViewItem& Item(int AIndex) const { return list->GetItems()[static_cast<size_t>(AIndex)]; }

    std::unique_ptr<TVirtualListView> list;
    std::vector<std::string> changes;
    int done = 0;
    bool allowChanges = true;
};

TEST_F(VirtualListViewEditTest, EnterAppliesAndMovesDownEscCancels)
{
    QLineEdit* edit = OpenText(0, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("name0"));
    EXPECT_EQ(edit->geometry(), CellRect(0, 0));
    Retype(edit, "first");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Item(0).StrCells[0], "first");
    EXPECT_EQ(changes, (std::vector<std::string>{"1:name0>first"}));
    EXPECT_EQ(done, 1);

    // After Enter applies, the editor reopens one row down in the same column, holding that row's
    // text.
    QLineEdit* next = qobject_cast<QLineEdit*>(list->GetEditor());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(), QStringLiteral("name1"));
    Retype(next, "dropped");
    // Escape closes without applying and without OnCellChangeDone, so done stays at 1 from the
    // first row.
    QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(Item(1).StrCells[0], "name1");
    EXPECT_EQ(done, 1);
}

TEST_F(VirtualListViewEditTest, TabSkipsColumnsThatAreNotEditable)
{
    // Tab from Count (column 1) skips Note (column 2, vlvEditNone) and opens the Level combo box
    // at column 3.
    QLineEdit* count = OpenText(0, 1);
    ASSERT_NE(count, nullptr);
    QTest::keyClick(count, Qt::Key_Tab);
    auto* level = qobject_cast<QComboBox*>(list->GetEditor());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->geometry(), CellRect(0, 3));
    QTest::keyClick(level, Qt::Key_Backtab, Qt::ShiftModifier);
    QLineEdit* back = qobject_cast<QLineEdit*>(list->GetEditor());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geometry(), CellRect(0, 1));
    // Leaving an unchanged editor is done, but no change.
    EXPECT_TRUE(changes.empty());
    // One done for each editor left, the Count editor and then the Level editor, even though
    // neither changed.
    EXPECT_EQ(done, 2);

    // From the last column the next row starts at its first column; backwards
    // from the first column the previous row ends at its last.
    QTest::keyClick(back, Qt::Key_Tab);
    QTest::keyClick(list->GetEditor(), Qt::Key_Tab);
    ASSERT_NE(list->GetEditor(), nullptr);
    // Two Tabs go from Count through Level to Kind, the last column of row 0.
    EXPECT_EQ(list->GetEditor()->geometry(), CellRect(0, 4));
    QTest::keyClick(list->GetEditor(), Qt::Key_Tab);
    QWidget* firstOfNext = list->GetEditor();
    ASSERT_NE(firstOfNext, nullptr);
    EXPECT_EQ(firstOfNext->geometry(), CellRect(1, 0));
    QTest::keyClick(firstOfNext, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_NE(list->GetEditor(), nullptr);
    EXPECT_EQ(list->GetEditor()->geometry(), CellRect(0, 4));
}

TEST_F(VirtualListViewEditTest, TabOnTheLastCellAppliesAndStops)
{
    // Row 2 is the last row and column 4 the last column, so Tab has no next cell.
    auto* kind = qobject_cast<QComboBox*>(Open(2, 4));
    ASSERT_NE(kind, nullptr);
    // Index 1 is the "b=Beta" option, so the stored key becomes "b".
    kind->setCurrentIndex(1);
    QTest::keyClick(kind, Qt::Key_Tab);
    EXPECT_EQ(Item(2).StrCells[2], "b");
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_FALSE(list->IsEditing());
}

TEST_F(VirtualListViewEditTest, OptionListsEditKeysAndNumbers)
{
    auto* level = qobject_cast<QComboBox*>(Open(1, 3));
    ASSERT_NE(level, nullptr);
    // vlvEditDropDownList gives a combo box that cannot be typed into; vlvEditDropDown gives an
    // editable one.
    EXPECT_FALSE(level->isEditable());
    EXPECT_EQ(level->currentText(), QStringLiteral("Mid"));
    QTest::keyClick(level, Qt::Key_Down);
    EXPECT_EQ(level->currentText(), QStringLiteral("High"));
    QTest::keyClick(level, Qt::Key_Return);
    // The option index is what is stored: "High" is index 2 of Low/Mid/High, and the change log
    // holds the stored numbers 1 and 2, not the shown texts.
    EXPECT_EQ(Item(1).IntCells[1], 2);
    EXPECT_EQ(changes, (std::vector<std::string>{"4:1>2"}));
    // Return opened an editor on the next row; Escape closes it so the next double-click starts
    // clean.
    QTest::keyClick(list->GetEditor(), Qt::Key_Escape);

    auto* kind = qobject_cast<QComboBox*>(Open(0, 4));
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->isEditable());
    // Stored key "a" is shown as its option text "Alpha".
    EXPECT_EQ(kind->currentText(), QStringLiteral("Alpha"));
    kind->setCurrentIndex(1);
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_EQ(Item(0).StrCells[2], "b");
    QTest::keyClick(list->GetEditor(), Qt::Key_Escape);

    // A typed text that is no option's value stores the empty key.
    kind = qobject_cast<QComboBox*>(Open(2, 4));
    // Typing goes into the combo box's own line edit, as happens when a user types a value that is
    // no option.
    ASSERT_NE(kind, nullptr);
    kind->lineEdit()->selectAll();
    QTest::keyClicks(kind->lineEdit(), "Gamma");
    QTest::keyClick(kind, Qt::Key_Return);
    EXPECT_EQ(Item(2).StrCells[2], "");
}

TEST_F(VirtualListViewEditTest, InvalidNumbersLeaveTheCell)
{
    QLineEdit* count = OpenText(2, 1);
    ASSERT_NE(count, nullptr);
    // The editor takes its alignment from the column, which was added with taRightJustify.
    EXPECT_EQ(count->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // "12x" is no integer, so the stored Count of item 2 (its index, 2) stays.
    Retype(count, "12x");
    QTest::keyClick(count, Qt::Key_Return);
    EXPECT_EQ(Item(2).IntCells[0], 2);
    // The last row has no next row: no new editor.
    EXPECT_EQ(list->GetEditor(), nullptr);
}

TEST_F(VirtualListViewEditTest, RefusedChangesKeepTheOldText)
{
    allowChanges = false;
    QLineEdit* edit = OpenText(0, 0);
    ASSERT_NE(edit, nullptr);
    Retype(edit, "refused");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Item(0).StrCells[0], "name0");
    // The handler was asked once and refused; nothing was stored and OnCellChangeDone did not
    // fire.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(done, 0);
}

TEST_F(VirtualListViewEditTest, ScrollingOrAHeaderPressEndsWithoutApplying)
{
    // Sixty rows in a 300-pixel-high view give the vertical scroll bar a range, so setValue(3)
    // really scrolls.
    for (int32_t id = 3; id < 60; ++id)
        list->AddItem(10 + id, false, {"more"}, {});
    QLineEdit* edit = OpenText(0, 0);
    ASSERT_NE(edit, nullptr);
    Retype(edit, "scrolled");
    // Scrolling moves the cell away from the editor, which closes with its typed text dropped.
    list->verticalScrollBar()->setValue(3);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(Item(0).StrCells[0], "name0");

    list->verticalScrollBar()->setValue(0);
    edit = OpenText(0, 0);
    ASSERT_NE(edit, nullptr);
    Retype(edit, "resized");
    // A header section resize closes the editor the same way, and neither case counts as done.
    list->header()->resizeSection(1, 90);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(Item(0).StrCells[0], "name0");
    EXPECT_EQ(done, 0);
}

TEST_F(VirtualListViewEditTest, AClickOnTheListAppliesThroughTheFocusAndEnds)
{
    QLineEdit* edit = OpenText(0, 0);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->hasFocus());
    Retype(edit, "clicked");
    // Clicking Note on row 2 takes focus from the editor; losing focus applies the typed text, and
    // no new editor opens there because Note is not editable.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(2, 2).center());
    EXPECT_EQ(Item(0).StrCells[0], "clicked");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(list->GetEditor(), nullptr);
}

TEST_F(VirtualListViewEditTest, NothingOpensOnReadOnlyColumnsOrItems)
{
    EXPECT_EQ(Open(0, 2), nullptr);
    // Item index 1 becomes unchangeable, so double-clicking its Name cell opens nothing.
    list->SetItemChangeable(1, false);
    EXPECT_EQ(Open(1, 0), nullptr);
    // Enter moves no editor into an unchangeable item.
    QLineEdit* edit = OpenText(0, 0);
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(list->GetEditor(), nullptr);
}

TEST_F(VirtualListViewEditTest, InitHandlerCanCancelOrApplyWithoutAnEditor)
{
    // OnCellChangeInit runs before an editor opens and can alter the start value, refuse the edit
    // or hide the editor; the cell info it gets matches the index and ID arguments.
    list->OnCellChangeInit = [](QObject*, const TVirtualListViewCellInfo& ACell, int32_t AIndex, int32_t AID,
                                std::string& AValue, bool& ACanChange, bool& AShowEditInput) {
        EXPECT_EQ(ACell.ItemIndex, AIndex);
        EXPECT_EQ(ACell.ItemID, AID);
        if (AIndex == 0) {
            // Without an editor the new value is applied at once, through OnCellChange and
            // OnCellChangeDone, as the next expectations show.
            AShowEditInput = false;
            AValue = "direct";
        } else if (AIndex == 1) {
            // With kAbsentText as the value no editor opens and, since done stays at 1 below,
            // nothing is finished.
            AValue = kAbsentText;
        } else {
            ACanChange = false;
        }
    };
    EXPECT_EQ(Open(0, 0), nullptr);
    EXPECT_EQ(Item(0).StrCells[0], "direct");
    EXPECT_EQ(changes, (std::vector<std::string>{"1:name0>direct"}));
    EXPECT_EQ(done, 1);
    // Rows 1 and 2 both open nothing and add no done, one through kAbsentText, the other through
    // the refusal.
    EXPECT_EQ(Open(1, 0), nullptr);
    EXPECT_EQ(Open(2, 0), nullptr);
    EXPECT_EQ(done, 1);
}

TEST_F(VirtualListViewEditTest, WithTheFilterOnTheRowsItemIsEdited)
{
    // A filter record left at its defaults except StrValue keeps only item 2, whose name is
    // "name2".
    TVirtualListViewFilterRec filter;
    filter.StrValue = "name2";
    list->AddFilter(filter);
    list->SetFilterOn(true);
    ASSERT_EQ(list->model()->rowCount(), 1);
    // View row 0 is item index 2 here, so the editor must load and store item 2's text.
    QLineEdit* edit = OpenText(0, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("name2"));
    Retype(edit, "two");
    QTest::keyClick(edit, Qt::Key_Return);
    // The edit lands in item 2 while item 0, which holds the same view row number, is untouched.
    EXPECT_EQ(Item(2).StrCells[0], "two");
    EXPECT_EQ(Item(0).StrCells[0], "name0");
}

} // namespace

namespace {

// An open editor belongs to an item index: anything that moves or removes
// items closes it unapplied, so its text never lands in another item.
TEST_F(VirtualListViewEditTest, ReorderingItemsClosesTheEditor)
{
    // Each action changes which item sits at an index: sorting reorders, adding at the top shifts
    // everything down by one, and the limit removes items.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"sort", [this] { list->SortItems(vlvColCustomStr, 0, false); }},
        {"add at top", [this] { list->AddItem(99, true, {"top"}, {}); }},
        {"limit", [this] { list->SetItemLimit(2); }},
    };
    // Each round reopens row 0, types text and runs one action; the typed text must appear in no
    // item afterwards.
    for (const auto& [name, change] : changes) {
        QLineEdit* edit = OpenText(0, 0);
        ASSERT_NE(edit, nullptr) << name;
        Retype(edit, "stray");
        change();
        EXPECT_EQ(list->GetEditor(), nullptr) << name;
        for (const TVirtualListViewItem& item : list->GetItems())
            EXPECT_NE(item.StrCells[0], "stray") << name;
    }
    // None of the closed editors was finished, over all three actions.
    EXPECT_EQ(done, 0);
}

} // namespace
