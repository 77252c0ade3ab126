/*
 * Drives TVirtualListView through its Qt model, header, selection model and synthetic mouse and
 * key events. The fixture window is shown and active and holds two columns: a text "Name" column
 * and an integer "Size" column. Helpers fill it, read back the stored item IDs and aim clicks at
 * cells and header sections. The tests check that adding, sorting, selecting, checking, deleting,
 * filtering and dropping keep the stored items, the model's rows and the reported events in step,
 * and that colours, fonts and widths reach the view.
 */
#include "VirtualListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using enum TVirtualListViewColumnType;
using enum TVirtualListViewFormatType;
using enum TVirtualListViewEditType;

// Reaches the drop handling: a real drag needs a window system's drag loop.
class TestList : public TVirtualListView {
public:
    using TVirtualListView::DropOnRow;
};

// The fixture owns the list through a unique_ptr, so every test starts from a new 500 by 300 view
// with the same two columns and no items.
class VirtualListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<TestList>();
        list->resize(500, 300);
        // These two AddColumn calls become model columns 0 and 1, so a column added later by a
        // test, such as the dynamic one, is model column 2.
        list->AddColumn(vlvColCustomStr, 0, "Name", 120, 10, taLeftJustify, vlvEditText, vlvFormatDefault, {});
        list->AddColumn(vlvColCustomInt, 0, "Size", 80, 11, taRightJustify, vlvEditText, vlvFormatDefault, {});
        // The list is shown and activated before any test sends keys or clicks; the ASSERT stops
        // the test if the window never becomes active.
        list->show();
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }

    // Gives the items IDs 0, 1, 2 and so on, in the order listed, each with one string and one
    // integer. For example, {{"b", 1}, {"a", 2}} stores ID 0 with "b" and 1, and ID 1 with "a" and
    // 2. Every AddItem here runs outside BeginUpdate.
    void Fill(const std::vector<std::pair<std::string, int32_t>>& AItems)
    {
        int32_t id = 0;
        for (const auto& [text, size] : AItems)
            list->AddItem(id++, false, {text}, {size});
    }

    // Reads GetItems, the stored order of all items, not the model's rows; with a filter on,
    // hidden items appear here too, which the filter test relies on.
    TIntArray IDs() const
    {
        TIntArray ids;
        for (const TVirtualListViewItem& item : list->GetItems())
            ids.push_back(item.ID);
        return ids;
    }

    // Returns viewport coordinates, the space that mouseClick on list->viewport() expects.
    QPoint CellCenter(int ARow, int AColumn) const
    {
        return list->visualRect(list->model()->index(ARow, AColumn)).center();
    }

    // sectionViewportPosition is the section's left edge inside the header's viewport after
    // scrolling, so the click lands 10 pixels into the section at half the header's height.
    void ClickHeader(int AColumn)
    {
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(AColumn) + 10, header->height() / 2));
    }

    // Goes through the selection model rather than a click, so it adds to the current selection
    // and no mouse handling runs; the Rows flag selects the whole row, which selectedRows()
    // counts.
    void SelectRow(int ARow)
    {
        list->selectionModel()->select(list->model()->index(ARow, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    int SelectedRowCount() const { return static_cast<int>(list->selectionModel()->selectedRows().size()); }

    std::unique_ptr<TestList> list;
};

TEST_F(VirtualListViewTest, RowsFollowAddingOutsideAnUpdate)
{
    TIntArray added;
    int addingDone = 0;
    // Counts calls and keeps the last list passed; with two AddItem calls outside an update the
    // handler runs once per item, and the last call carries {1}, the ID of the second item.
    list->OnAddingDone = [&](QObject*, const TIntArray& AItems) {
        ++addingDone;
        added = AItems;
    };
    Fill({{"a", 1}, {"b", 2}});
    EXPECT_EQ(addingDone, 2);
    EXPECT_EQ(added, TIntArray{1});
    EXPECT_EQ(list->model()->rowCount(), 2);
    // The integer column is shown as text: the Size of row 1 is 2 and reads "2".
    EXPECT_EQ(list->model()->data(list->model()->index(1, 1)).toString(), QStringLiteral("2"));
    // Between BeginUpdate and EndUpdate the added item stays out of the model, which still has 2
    // rows. EndUpdate brings the count to 3 without another OnAddingDone call, as the counter
    // staying at 2 shows.
    list->BeginUpdate();
    list->AddItem(7, false, {"c"}, {3});
    EXPECT_EQ(list->model()->rowCount(), 2);
    list->EndUpdate();
    EXPECT_EQ(addingDone, 2);
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
    // Clear empties the columns as well as the items, so both counts drop to 0.
    list->Clear();
    EXPECT_EQ(list->model()->columnCount(), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(VirtualListViewTest, HeaderClicksShareOneToggle)
{
    Fill({{"b", 1}, {"c", 3}, {"a", 2}});
    int sorted = 0;
    list->OnSortingDone = [&](QObject*) { ++sorted; };
    // Items are b/1 (ID 0), c/3 (ID 1) and a/2 (ID 2). The first click sorts Name ascending: a, b,
    // c gives {2, 0, 1}. The second click, on Size, sorts descending: 3, 2, 1 gives {1, 2, 0}. The
    // third flips to ascending: 1, 2, 3 gives {0, 2, 1}. Each click fires OnSortingDone once.
    ClickHeader(0);
    EXPECT_EQ(IDs(), (TIntArray{2, 0, 1}));
    // The next click sorts descending, whichever header it hits.
    ClickHeader(1);
    EXPECT_EQ(IDs(), (TIntArray{1, 2, 0}));
    ClickHeader(1);
    EXPECT_EQ(IDs(), (TIntArray{0, 2, 1}));
    EXPECT_EQ(sorted, 3);

    // With header sorting turned off, a click leaves both the order and the counter as they were.
    list->SetAllowSortingColumnHeaders(false);
    ClickHeader(0);
    EXPECT_EQ(IDs(), (TIntArray{0, 2, 1}));
    EXPECT_EQ(sorted, 3);
}

TEST_F(VirtualListViewTest, DynamicColumnHeaderOnlyClearsTheSelection)
{
    // Adds model column 2, whose text comes from OnFetchDynamicStrColumnContent each time the
    // model asks for it.
    list->AddColumn(vlvColCustomStrDynamic, 1, "Live", 80, 12, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    Fill({{"b", 1}, {"a", 2}});
    int fetched = 0;
    list->OnFetchDynamicStrColumnContent = [&](QObject*, int32_t, int32_t, int32_t&, std::string& AContent) {
        ++fetched;
        AContent = "live";
    };
    // Reading the cell calls the handler, which writes "live" into the string it receives by
    // reference.
    EXPECT_EQ(list->model()->data(list->model()->index(0, 2)).toString(), QStringLiteral("live"));
    EXPECT_GT(fetched, 0);
    int sorted = 0;
    list->OnSortingDone = [&](QObject*) { ++sorted; };
    SelectRow(1);
    ASSERT_EQ(SelectedRowCount(), 1);
    // The rows hold b (ID 0) then a (ID 1). The click on the dynamic column's header leaves the
    // order {0, 1}, fires no OnSortingDone and only drops the selection made on row 1.
    ClickHeader(2);
    EXPECT_EQ(IDs(), (TIntArray{0, 1}));
    EXPECT_EQ(sorted, 0);
    EXPECT_EQ(SelectedRowCount(), 0);
}

TEST_F(VirtualListViewTest, CheckBoxesByMouse)
{
    Fill({{"a", 1}, {"b", 2}});
    // Turning checkboxes on also turns icons on and fills the image list with two state pictures,
    // so column 0 gets a decoration.
    list->SetCheckboxes(true);
    EXPECT_TRUE(list->GetShowIcons());
    EXPECT_EQ(list->GetImageList().Count(), 2);
    EXPECT_FALSE(list->model()->data(list->model()->index(0, 0), Qt::DecorationRole).isNull());
    std::vector<std::tuple<int32_t, bool, int32_t, int32_t>> checks;
    // The handler receives the row, the new checked state, the index and the ID; for row 1 of an
    // unsorted list all three numbers are 1.
    list->OnCheckItem = [&](QObject*, int32_t AItem, bool AChecked, int32_t AIndex, int32_t AID) {
        checks.emplace_back(AItem, AChecked, AIndex, AID);
    };
    const int y = CellCenter(1, 0).y();
    // Left to right, the box spans x 0 to 17. The click at 17 checks row 1, and the click at 18
    // misses, leaving one event and the item still checked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(17, y));
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0], std::make_tuple(1, true, 1, 1));
    EXPECT_TRUE(list->GetItems()[1].Checked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(18, y));
    EXPECT_EQ(checks.size(), 1u);
    // With SetCheckboxViaRow, a click anywhere in the row toggles it, here in the Size column at x
    // 150, which unchecks row 1.
    list->SetCheckboxViaRow(true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(150, y));
    EXPECT_EQ(checks.size(), 2u);
    EXPECT_FALSE(list->GetItems()[1].Checked);
    // Once the item is unchangeable, even a click on the box at x 5 neither reports an event nor
    // changes the state.
    list->SetItemChangeable(1, false);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, y));
    EXPECT_EQ(checks.size(), 2u);
    EXPECT_FALSE(list->GetItems()[1].Checked);

    // Right to left, the box is at the right end of the row.
    list->SetCheckboxViaRow(false);
    // Mirrored, the box spans the same 18 pixels counted from the right edge: right − 17 hits it
    // and checks row 0, while right − 18 misses. The ASSERT first makes sure column 0 reaches that
    // far.
    list->setLayoutDirection(Qt::RightToLeft);
    const int right = list->viewport()->width() - 1;
    const QRect box = list->visualRect(list->model()->index(0, 0));
    ASSERT_GE(box.right(), right - 17);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(right - 18, CellCenter(0, 0).y()));
    EXPECT_EQ(checks.size(), 2u);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(right - 17, CellCenter(0, 0).y()));
    EXPECT_EQ(checks.size(), 3u);
    EXPECT_TRUE(list->GetItems()[0].Checked);
}

TEST_F(VirtualListViewTest, SelectionEventsReportRowItemAndID)
{
    Fill({{"a", 1}, {"b", 2}, {"c", 3}});
    std::vector<std::tuple<int32_t, bool, int32_t, int32_t>> events;
    list->OnSelectVirtualListItem = [&](QObject*, int32_t AItem, bool ASelected, int32_t AIndex, int32_t AID) {
        events.emplace_back(AItem, ASelected, AIndex, AID);
    };
    // The first click selects row 1. The second, on row 2's Size cell, moves the selection, and
    // this is reported as the deselection of row 1 before the selection of row 2. Row, index and
    // ID are equal here because nothing was sorted.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(2, 1));
    const std::vector<std::tuple<int32_t, bool, int32_t, int32_t>> expected{
        {1, true, 1, 1}, {1, false, 1, 1}, {2, true, 2, 2}};
    EXPECT_EQ(events, expected);
    // The last selected ID and row follow the last selection event, not the first.
    EXPECT_EQ(list->GetLastSelectedID(), 2);
    EXPECT_EQ(list->GetLastSelectedRow(), 2);
}

TEST_F(VirtualListViewTest, SelectAllKeyAndHeaderClickReportTheirSelection)
{
    Fill({{"b", 1}, {"c", 3}, {"a", 2}});
    list->SetMultiSelect(true);
    std::vector<std::tuple<int32_t, bool, int32_t, int32_t>> events;
    list->OnSelectVirtualListItem = [&](QObject*, int32_t AItem, bool ASelected, int32_t AIndex, int32_t AID) {
        events.emplace_back(AItem, ASelected, AIndex, AID);
    };
    // The click selects row 0 and its events are cleared, so Ctrl+A reports only rows 1 and 2, the
    // rows it newly selects; row 0 was already selected and gives no event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(0, 0));
    events.clear();
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(events, (std::vector<std::tuple<int32_t, bool, int32_t, int32_t>>{{1, true, 1, 1}, {2, true, 2, 2}}));
    EXPECT_EQ(list->GetLastSelectedID(), 2);
    EXPECT_EQ(list->GetLastSelectedRow(), 2);

    // The header click clears the selection before it sorts: the rows and
    // ids reported are those of the order the user saw.
    events.clear();
    // Before the sort the rows hold b, c, a with IDs 0, 1, 2, and that is what the three
    // deselection events carry; sorting Name ascending then gives a, b, c, that is {2, 0, 1}.
    ClickHeader(0);
    EXPECT_EQ(events,
              (std::vector<std::tuple<int32_t, bool, int32_t, int32_t>>{
                  {0, false, 0, 0}, {1, false, 1, 1}, {2, false, 2, 2}}));
    EXPECT_EQ(IDs(), (TIntArray{2, 0, 1}));
    EXPECT_EQ(SelectedRowCount(), 0);
}

TEST_F(VirtualListViewTest, ControlKeysAndDeleteWithVeto)
{
    Fill({{"a", 1}, {"b", 2}, {"c", 3}});
    list->SetMultiSelect(true);
    int copies = 0;
    int pastes = 0;
    int deletionsDone = 0;
    list->OnCopy = [&](QObject*) { ++copies; };
    list->OnPaste = [&](QObject*) { ++pastes; };
    list->OnDeletionDone = [&](QObject*) { ++deletionsDone; };
    // Ctrl+C and Ctrl+V each fire their handler once; Ctrl+Shift+C fires neither, as copies
    // staying at 1 shows.
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(list.get(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(pastes, 1);
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedRowCount(), 3);

    int asked = 0;
    // A veto with AApplyToAll set answers for every selected item: the handler runs once for three
    // rows, nothing is deleted, and OnDeletionDone still fires.
    list->OnDeleteItem = [&](QObject*, int32_t, int32_t, int32_t, bool& ACanDelete, bool& AApplyToAll) {
        ++asked;
        ACanDelete = false;
        AApplyToAll = true;
    };
    QTest::keyClick(list.get(), Qt::Key_Delete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(deletionsDone, 1);

    // Asked one by one: the second item is kept.
    std::vector<int32_t> askedIDs;
    // Without AApplyToAll, the handler is asked once for each selected ID, in the order 0, 1, 2;
    // ID 1 is refused, so only that item remains.
    list->OnDeleteItem = [&](QObject*, int32_t, int32_t, int32_t AID, bool& ACanDelete, bool&) {
        askedIDs.push_back(AID);
        ACanDelete = AID != 1;
    };
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list.get(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(askedIDs, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(IDs(), TIntArray{1});
    EXPECT_EQ(deletionsDone, 2);

    list->OnDeleteItem = nullptr;
    // With the Delete key turned off, the key does nothing. Turned back on, with no OnDeleteItem
    // handler and the row still selected from Ctrl+A, Delete removes the last item without asking
    // and fires OnDeletionDone a third time.
    list->SetAllowDelKey(false);
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list.get(), Qt::Key_Delete);
    EXPECT_EQ(list->GetItemCount(), 1);
    list->SetAllowDelKey(true);
    QTest::keyClick(list.get(), Qt::Key_Delete);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(deletionsDone, 3);
}

TEST_F(VirtualListViewTest, WithTheFilterOnDeletingAndDraggingTouchOnlyShownItems)
{
    // IDs 0 to 5 hold a0, b1, a2, b3, a4, b5; the "contains a" filter shows a0, a2, a4 as rows 0,
    // 1, 2, so row 1 reads a2.
    Fill({{"a0", 0}, {"b1", 1}, {"a2", 2}, {"b3", 3}, {"a4", 4}, {"b5", 5}});
    TVirtualListViewFilterRec filter;
    filter.Comparison = vlvFilterContains;
    filter.StrValue = "a";
    list->AddFilter(filter);
    list->SetFilterOn(true);
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->data(list->model()->index(1, 0)).toString(), QStringLiteral("a2"));

    // Row 2 (a4) dropped on row 0 (a0): the hidden items keep their places.
    SelectRow(2);
    int rearranged = 0;
    list->OnRearrangingDone = [&](QObject*) { ++rearranged; };
    // ID 4 moves in the full list to just before ID 0, giving {4, 0, 1, 2, 3, 5}, and a4 becomes
    // the first shown row. The drop fires OnRearrangingDone once and clears the selection.
    list->DropOnRow(0);
    EXPECT_EQ(rearranged, 1);
    EXPECT_EQ(IDs(), (TIntArray{4, 0, 1, 2, 3, 5}));
    EXPECT_EQ(list->model()->data(list->model()->index(0, 0)).toString(), QStringLiteral("a4"));
    EXPECT_EQ(SelectedRowCount(), 0);

    // Every shown row selected is not every item: the hidden ones stay.
    list->SetMultiSelect(true);
    // Ctrl+A selects the three shown rows, IDs 4, 0 and 2, and Delete removes them. That leaves
    // {1, 3, 5}, all hidden by the filter, so no rows show until the filter is turned off.
    QTest::keyClick(list.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list.get(), Qt::Key_Delete);
    EXPECT_EQ(IDs(), (TIntArray{1, 3, 5}));
    EXPECT_EQ(list->model()->rowCount(), 0);
    list->SetFilterOn(false);
    EXPECT_EQ(list->model()->rowCount(), 3);
}

TEST_F(VirtualListViewTest, FilterWithoutRecordsShowsNoRows)
{
    Fill({{"a", 1}, {"b", 2}});
    // Turning the filter on with no filter records shows no rows at all, while GetItemCount still
    // gives 2.
    list->SetFilterOn(true);
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(VirtualListViewTest, DropsMoveSelectedRows)
{
    Fill({{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}});
    list->SetMultiSelect(true);
    SelectRow(0);
    SelectRow(1);
    // Rows 0 and 1 (IDs 0 and 1) dropped on row 4 end up right after ID 4, the item that was on
    // that row: {2, 3, 4, 0, 1, 5}.
    list->DropOnRow(4);
    EXPECT_EQ(IDs(), (TIntArray{2, 3, 4, 0, 1, 5}));
    SelectRow(4);
    SelectRow(5);
    // Rows 4 and 5 now hold IDs 1 and 5; dropping them on row 5, one of the moved rows, leaves the
    // order as it was.
    list->DropOnRow(5);
    EXPECT_EQ(IDs(), (TIntArray{2, 3, 4, 0, 1, 5}));
    SelectRow(0);
    // A drop on row -1 moves the selected row 0, ID 2, to the end of the list.
    list->DropOnRow(-1);
    EXPECT_EQ(IDs(), (TIntArray{3, 4, 0, 1, 5, 2}));
}

TEST_F(VirtualListViewTest, ProportionalWidths)
{
    // Once proportional widths are on, the column widths 1 and 3 act as weights: the 425-wide view
    // gives sections of 100 and 300, a 1 to 3 split of 400 pixels.
    TVirtualListView weights;
    weights.resize(425, 200);
    weights.AddColumn(vlvColCustomStr, 0, "A", 1, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    weights.AddColumn(vlvColCustomStr, 1, "B", 3, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    weights.SetProportionalWidths(true);
    EXPECT_EQ(weights.header()->sectionSize(0), 100);
    EXPECT_EQ(weights.header()->sectionSize(1), 300);

    // Weights that add up to 0 leave the widths alone.
    TVirtualListView zero;
    zero.resize(425, 200);
    zero.AddColumn(vlvColCustomStr, 0, "A", 0, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    // The section is set to 70 by hand first; neither SetProportionalWidths nor the later resize
    // to 600 touches it.
    zero.header()->resizeSection(0, 70);
    zero.SetProportionalWidths(true);
    zero.resize(600, 200);
    EXPECT_EQ(zero.header()->sectionSize(0), 70);
}

TEST_F(VirtualListViewTest, EmptyCellsOfTheSelectedRowTakeTheHighlightColour)
{
    TVirtualListView twoTexts;
    twoTexts.resize(300, 150);
    twoTexts.AddColumn(vlvColCustomStr, 0, "A", 100, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    twoTexts.AddColumn(vlvColCustomStr, 1, "B", 100, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    // The second string is empty, so column 1 of the row has no text over its background.
    twoTexts.AddItem(1, false, {"text", ""}, {});
    // Colours are given with red in the low byte, so 0x0000FF is the red that isRed looks for.
    twoTexts.SetColorHighlight(0x0000FF);
    twoTexts.show();
    twoTexts.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&twoTexts));
    twoTexts.setFocus();
    twoTexts.selectionModel()->select(twoTexts.model()->index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QImage image = twoTexts.viewport()->grab().toImage();
    const QPoint point = twoTexts.visualRect(twoTexts.model()->index(0, 1)).center();
    // The style may lay a light selection gloss over the cell.
    const auto isRed = [](QRgb APixel) { return qRed(APixel) > 200 && qGreen(APixel) < 60 && qBlue(APixel) < 60; };
    EXPECT_TRUE(isRed(image.pixel(point))) << std::hex << image.pixel(point);
    // With default drawing on, the custom highlight is no longer used, so the same point is not
    // red.
    twoTexts.SetDefaultDraw(true);
    const QImage plain = twoTexts.viewport()->grab().toImage();
    EXPECT_FALSE(isRed(plain.pixel(point))) << std::hex << plain.pixel(point);
}

TEST(CheckBoxStateImages, TwoImagesOfTheStylesCheckBoxSize)
{
    TImageList images;
    // Fills the list with two pictures the size of the current style's check box indicator: an
    // unchecked one at index 0 and a different, checked one at index 1.
    CheckBoxStateImages(images);
    QStyle* style = QApplication::style();
    EXPECT_EQ(images.Width(), style->pixelMetric(QStyle::PM_IndicatorWidth));
    EXPECT_EQ(images.Height(), style->pixelMetric(QStyle::PM_IndicatorHeight));
    ASSERT_EQ(images.Count(), 2);
    const QImage unchecked = images.Image(0).toImage();
    const QImage checked = images.Image(1).toImage();
    EXPECT_EQ(unchecked.size(), QSize(images.Width(), images.Height()));
    EXPECT_NE(unchecked, checked);
    // Index 2 is past the list and gives a null pixmap.
    EXPECT_TRUE(images.Image(2).isNull());
}

} // namespace

namespace {

TEST_F(VirtualListViewTest, RowFontsAndColoursReachTheirCells)
{
    Fill({{"a", 1}, {"b", 2}});
    // The font style is set for the whole row, so column 1 reports bold and italic. The row's font
    // colour likewise reaches both cells as QColor(255, 0, 0).
    list->SetItemFontStyle(0, fsBold | fsItalic);
    list->SetItemFontColor(0, 0x0000FF);
    // Per-cell colours for row 1: green for column 0 and 0x000000 for column 1.
    list->SetItemCellFontColors(1, {0x00FF00, 0x000000});
    const auto brush = [this](int ARow, int AColumn) {
        return list->model()->data(list->model()->index(ARow, AColumn), Qt::ForegroundRole).value<QBrush>().color();
    };
    const QFont font = list->model()->data(list->model()->index(0, 1), Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(brush(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(brush(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(brush(1, 0), QColor(0, 255, 0));
    // Black is the palette's text colour here: the cell keeps the palette.
    EXPECT_FALSE(list->model()->data(list->model()->index(1, 1), Qt::ForegroundRole).isValid());
    // With default drawing on, the model gives neither a colour nor a font, leaving both to the
    // view.
    list->SetDefaultDraw(true);
    EXPECT_FALSE(list->model()->data(list->model()->index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(list->model()->data(list->model()->index(0, 0), Qt::FontRole).isValid());
}

} // namespace
