/*
 * Tests the virtual list box, whose captions, ids and values live in its own records, which must
 * follow every reorder, deletion and selection change of the Qt rows. The Box fixture fills it so
 * that integer id n gets caption "Item n", string id "sn" and user value 10n, with multi-select
 * on. Tests cover restoring stored orders, applying permutations, RearrangedOrder's placement
 * rule, drag and drop within the list with its veto and done events, deletion with a question per
 * item, and the size hint, width and painting of rows.
 */
#include "VirtualListBox.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Box {
    TVirtualListBox box;
    // Records with the given ids, captioned "Item <id>".
    explicit Box(const TIntArray& AIds)
    {
        for (const int32_t id : AIds)
            box.AddItem("Item " + std::to_string(id), id, "s" + std::to_string(id), true, id * 10);
        box.SetMultiSelect(true);
        box.resize(200, 300);
    }
    TIntArray Ids() const
    {
        TIntArray ids;
        // The ids in current row order.
        box.GetItemsArray(ids);
        return ids;
    }
    void Select(const std::vector<int>& ARows)
    {
        // Replaces the selection rather than adding to it.
        box.clearSelection();
        for (const int row : ARows)
            box.item(row)->setSelected(true);
    }
    std::vector<bool> Selected() const
    {
        std::vector<bool> result;
        for (int i = 0; i < box.count(); ++i)
            result.push_back(box.item(i)->isSelected());
        return result;
    }
};

TEST(VirtualListBox, RecordsAndStringsStayInStep)
{
    Box list({3, 4});
    EXPECT_EQ(list.box.count(), 2);
    // AddItem returns the new row, 2 after two records, and stores a disabled record as given.
    EXPECT_EQ(list.box.AddItem("Five", 5, "five", false, -7), 2);
    EXPECT_EQ(list.box.count(), 3);
    const TVirtualListBoxItem& added = list.box.Items()[2];
    EXPECT_EQ(added.Caption, "Five");
    EXPECT_EQ(added.StrID, "five");
    EXPECT_EQ(added.UserValue, -7);
    EXPECT_FALSE(added.Enabled);
    EXPECT_EQ(list.box.IndexOfIntId(5), 2);
    // An unknown id gives -1.
    EXPECT_EQ(list.box.IndexOfIntId(6), -1);
    // The Qt item carries no text; captions live only in the records.
    EXPECT_TRUE(list.box.item(0)->text().isEmpty());
}

TEST(VirtualListBox, SetItemsArrayRestoresAStoredOrder)
{
    struct Case {
        TIntArray stored;
        bool result;
        TIntArray order;     // the records afterwards
        TIntArray listAfter; // the caller's list afterwards
    };
    // Each case starts from {9, 7, 5}. Known ids go first in stored order and left-out records
    // follow in their current order, so {7, 5} gives {7, 5, 9}. A longer list holding every id
    // drops its unknown ones. An unknown id in a list of the same length, a repeated id, or no
    // known id at all is refused and leaves the records as they were. The caller's list becomes
    // the resulting order on success, is cleared when no id is known, and is otherwise left; an
    // empty list is accepted and filled.
    const Case cases[] = {
        {{7, 5}, true, {7, 5, 9}, {7, 5, 9}},          // missing records follow
        {{5, 9, 7}, true, {5, 9, 7}, {5, 9, 7}},       // a full order
        {{9, 7, 5}, true, {9, 7, 5}, {9, 7, 5}},       // unchanged is still True
        {{5, 8, 7}, false, {9, 7, 5}, {5, 8, 7}},      // an unknown id of the same length
        {{5, 8, 9, 7}, true, {5, 9, 7}, {5, 9, 7}},    // a longer list loses unknown ids
        {{5, 8, 9, 6, 7}, true, {5, 9, 7}, {5, 9, 7}}, //
        {{5, 5, 9}, false, {9, 7, 5}, {5, 5, 9}},      // a repeated id
        {{8, 8, 8, 8}, false, {9, 7, 5}, {}},          // nothing known
        {{}, true, {9, 7, 5}, {9, 7, 5}},
    };
    for (const Case& c : cases) {
        Box list({9, 7, 5});
        TIntArray stored = c.stored;
        EXPECT_EQ(list.box.SetItemsArray(stored), c.result) << ::testing::PrintToString(c.stored);
        EXPECT_EQ(list.Ids(), c.order) << ::testing::PrintToString(c.stored);
        EXPECT_EQ(stored, c.listAfter) << ::testing::PrintToString(c.stored);
    }
    Box list({9, 7, 5});
    TIntArray stored{7, 5};
    list.box.SetItemsArray(stored);
    // Whole records move with their ids: Item 7 leads, and the last row is id 9 with value 90.
    EXPECT_EQ(list.box.Items()[0].Caption, "Item 7");
    EXPECT_EQ(list.box.Items()[2].UserValue, 90);
}

TEST(VirtualListBox, SetItemsOrderTakesOnlyAPermutation)
{
    // Refused: too short, too long, a repeat, an index past the end, a negative index, and one
    // index three times; the records stay put each time.
    const TIntArray refused[] = {{0, 1}, {0, 1, 2, 3}, {0, 0, 1}, {0, 1, 3}, {-1, 0, 1}, {2, 2, 2}};
    for (const TIntArray& order : refused) {
        Box list({9, 7, 5});
        EXPECT_FALSE(list.box.SetItemsOrder(order)) << ::testing::PrintToString(order);
        EXPECT_EQ(list.Ids(), (TIntArray{9, 7, 5}));
    }
    Box list({9, 7, 5});
    list.Select({0});
    // Row i takes the record at old row order[i]: {2, 0, 1} on {9, 7, 5} gives {5, 9, 7}, and id
    // 9, selected at row 0, is now row 1.
    EXPECT_TRUE(list.box.SetItemsOrder({2, 0, 1}));
    EXPECT_EQ(list.Ids(), (TIntArray{5, 9, 7}));
    // The selection follows its record.
    EXPECT_EQ(list.Selected(), (std::vector<bool>{false, true, false}));
}

TEST(VirtualListBox, RearrangedOrderMovesTheSelectionInFrontOfTheTarget)
{
    struct Case {
        std::vector<bool> selected;
        int target;
        TIntArray order;
    };
    // The result lists old row indices: unselected rows before the target, then the selected rows
    // in order, then the rest. For example, rows 1 and 3 selected with target 2 give {0, 1, 3, 2,
    // 4}, and targeting selected row 1 gives the same. A target of -1 or past the end means the
    // end, and no selection leaves the order as it is.
    const Case cases[] = {
        {{false, false, true, true}, 0, {2, 3, 0, 1}},            // onto the first item
        {{true, true, false, false}, -1, {2, 3, 0, 1}},           // below the last item
        {{false, true, false, true, false}, 2, {0, 1, 3, 2, 4}},  // onto an item between them
        {{false, true, false, true, false}, 1, {0, 1, 3, 2, 4}},  // onto a selected item
        {{false, false, false}, 1, {0, 1, 2}},
        {{true, false, true}, 3, {1, 0, 2}},                      // a target past the end is the end
        {{}, -1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RearrangedOrder(c.selected, c.target), c.order) << ::testing::PrintToString(c.selected) << c.target;
}

// Drags data over the viewport and drops it at a point, as a drag within the
// list would; the application delivers the drop only to a widget that accepted
// the drag when it entered.
void Drop(TVirtualListBox& ABox, QPoint APoint, const QMimeData* AData)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(APoint, actions, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ABox.viewport(), &enter);
    // Sent only after the enter event, in the order a real drag delivers them.
    QDropEvent drop(QPointF(APoint), actions, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ABox.viewport(), &drop);
    if (drop.isAccepted()) {
        // A copy, so that the drag source removes nothing.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
}

std::unique_ptr<QMimeData> DragData(TVirtualListBox& ABox)
{
    // The model's own payload for the current selection, which is what a drag started in this list
    // would carry; the caller owns it.
    return std::unique_ptr<QMimeData>(ABox.model()->mimeData(ABox.selectionModel()->selectedIndexes()));
}

TEST(VirtualListBox, DropReordersThroughTheRearrangingEvents)
{
    struct Case {
        std::vector<int> selectedRows;
        int targetRow; // -1: below the last item
        TIntArray order;
    };
    // Ids 1 to 4: rows 2 and 3 dropped on row 0 give {3, 4, 1, 2}; rows 0 and 2 dropped below the
    // end give {2, 4, 1, 3}; row 3 dropped on row 1 gives {1, 4, 2, 3}.
    for (const Case& c : {Case{{2, 3}, 0, {3, 4, 1, 2}}, Case{{0, 2}, -1, {2, 4, 1, 3}}, Case{{3}, 1, {1, 4, 2, 3}}}) {
        Box list({1, 2, 3, 4});
        list.box.show();
        list.Select(c.selectedRows);
        TIntArray offered;
        int done = 0;
        // The proposed order, one entry per row, arrives before the done event.
        list.box.OnRearrangingInit = [&](QObject*, const TIntArray& AOrder, bool&) {
            offered = AOrder;
            EXPECT_EQ(done, 0);
        };
        list.box.OnRearrangingDone = [&](QObject*) { ++done; };
        // Aims at the target row's centre, or 3 pixels above the viewport's bottom, below the four
        // rows.
        const QPoint point = c.targetRow >= 0 ? list.box.visualItemRect(list.box.item(c.targetRow)).center()
                                              : QPoint(20, list.box.viewport()->height() - 3);
        auto data = DragData(list.box);
        Drop(list.box, point, data.get());
        EXPECT_EQ(list.Ids(), c.order) << c.targetRow;
        EXPECT_EQ(done, 1);
        EXPECT_EQ(offered.size(), 4u);
        // The moved items stay selected.
        EXPECT_EQ(list.box.selectedItems().size(), static_cast<qsizetype>(c.selectedRows.size()));
    }
}

TEST(VirtualListBox, DropIsRefusedByVetoOrFromElsewhere)
{
    Box list({1, 2, 3});
    Box other({1, 2, 3});
    list.Select({2});
    other.Select({2});
    int done = 0;
    list.box.OnRearrangingDone = [&](QObject*) { ++done; };
    const QPoint first = list.box.visualItemRect(list.box.item(0)).center();

    // Data dragged from another box is refused, even though its ids match.
    auto foreign = DragData(other.box);
    Drop(list.box, first, foreign.get());
    EXPECT_EQ(list.Ids(), (TIntArray{1, 2, 3}));

    // A handler that clears ACanRearrange vetoes the move.
    list.box.OnRearrangingInit = [](QObject*, const TIntArray&, bool& ACanRearrange) { ACanRearrange = false; };
    auto own = DragData(list.box);
    Drop(list.box, first, own.get());
    EXPECT_EQ(list.Ids(), (TIntArray{1, 2, 3}));

    list.box.OnRearrangingInit = nullptr;
    // With rearranging off, the drop is refused outright; no done event has fired so far.
    list.box.SetAllowItemRearranging(false);
    Drop(list.box, first, own.get());
    EXPECT_EQ(list.Ids(), (TIntArray{1, 2, 3}));
    EXPECT_EQ(done, 0);

    list.box.SetAllowItemRearranging(true);
    // Allowed again, the same payload moves row 2 (id 3) before row 0.
    Drop(list.box, first, own.get());
    EXPECT_EQ(list.Ids(), (TIntArray{3, 1, 2}));
    EXPECT_EQ(done, 1);
}

TEST(VirtualListBox, KeysSelectAllAndDelete)
{
    Box list({1, 2, 3});
    list.box.show();
    // Ctrl+Shift+A does not select all rows; only Ctrl alone does.
    QTest::keyClick(&list.box, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list.Selected(), (std::vector<bool>{false, false, false}));
    QTest::keyClick(&list.box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list.Selected(), (std::vector<bool>{true, true, true}));

    list.Select({1});
    // Delete removes the selection only while it is allowed.
    list.box.SetAllowDelKey(false);
    QTest::keyClick(&list.box, Qt::Key_Delete);
    EXPECT_EQ(list.Ids(), (TIntArray{1, 2, 3}));
    list.box.SetAllowDelKey(true);
    QTest::keyClick(&list.box, Qt::Key_Delete);
    EXPECT_EQ(list.Ids(), (TIntArray{1, 3}));

    // Without multiple selection Ctrl+A selects nothing more.
    list.box.SetMultiSelect(false);
    list.Select({0});
    QTest::keyClick(&list.box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list.Selected(), (std::vector<bool>{true, false}));
}

TEST(VirtualListBox, DeletionAsksTheOwnerForEachItem)
{
    struct Case {
        std::vector<int> selectedRows;
        bool invert;
        std::vector<int32_t> vetoed;
        TIntArray idsAfter;
        std::vector<int> askedRows;
    };
    // invert deletes the unselected rows instead: with rows 1 and 3 selected it asks about rows 0
    // and 2 and leaves {2, 4}. Rows are reported by their position before any deletion, as the
    // case with id 2 vetoed shows.
    const Case cases[] = {
        {{1, 3}, false, {}, {1, 3}, {1, 3}},
        {{1, 3}, true, {}, {2, 4}, {0, 2}},
        {{0, 1, 2, 3}, false, {1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 2, 3}}, // every deletion vetoed
        {{0, 1, 2}, false, {2}, {2, 4}, {0, 1, 2}},
        {{}, false, {}, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        Box list({1, 2, 3, 4});
        list.Select(c.selectedRows);
        std::vector<int> asked;
        int done = 0;
        list.box.OnDeleteItem = [&](QObject*, int AIndex, int32_t AIntID, const std::string& AStrID, bool& ACanDelete) {
            asked.push_back(AIndex);
            // The string id passed is the record's own.
            EXPECT_EQ(AStrID, "s" + std::to_string(AIntID));
            if (std::find(c.vetoed.begin(), c.vetoed.end(), AIntID) != c.vetoed.end())
                ACanDelete = false;
        };
        list.box.OnDeletionDone = [&](QObject*) { ++done; };
        list.box.DeleteItems(c.invert);
        EXPECT_EQ(list.Ids(), c.idsAfter);
        EXPECT_EQ(asked, c.askedRows);
        // One done event whenever something was selected, even when every deletion was vetoed;
        // none for an empty selection.
        EXPECT_EQ(done, c.selectedRows.empty() ? 0 : 1);
        EXPECT_EQ(list.box.count(), static_cast<int>(c.idsAfter.size()));
        // The selection is cleared in every case.
        EXPECT_EQ(list.box.selectedItems().size(), 0);
    }
}

TEST(VirtualListBox, DeletingEverythingWithoutAHandlerClearsOnce)
{
    Box list({1, 2, 3});
    int done = 0;
    list.box.OnDeletionDone = [&](QObject*) { ++done; };
    list.Select({0, 1, 2});
    // Inverted, with every item selected, there is nothing to delete.
    list.box.DeleteItems(true);
    EXPECT_EQ(list.Ids(), (TIntArray{1, 2, 3}));
    list.Select({0, 1, 2});
    list.box.DeleteSelected();
    EXPECT_TRUE(list.Ids().empty());
    EXPECT_EQ(list.box.count(), 0);
    // Both calls raise the done event, the inverted one although it removed nothing.
    EXPECT_EQ(done, 2);
}

TEST(VirtualListBox, PreferredHeightLeavesRoomForOneMoreRow)
{
    TVirtualListBox box;
    const int textHeight = QFontMetrics(box.font()).height();
    // Empty, the hint is one text line; with n rows it is n + 1 rows, so two rows give 3 lines, or
    // 60 pixels once rows are 20 high.
    EXPECT_EQ(box.sizeHint().height(), textHeight);
    box.AddItem("a", 1, "", true, 0);
    box.AddItem("b", 2, "", true, 0);
    EXPECT_EQ(box.sizeHint().height(), 3 * textHeight);
    box.SetItemHeight(20);
    EXPECT_EQ(box.sizeHint().height(), 60);
    EXPECT_EQ(box.visualItemRect(box.item(1)).height(), 20);
}

// In a window widened and narrowed again, rows follow the list's width and
// no sideways scroll bar stays behind.
TEST(VirtualListBox, RowsFollowTheWidthAfterTheWindowIsNarrowedAgain)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new TVirtualListBox(&window);
    layout->addWidget(box);
    for (int i = 0; i < 30; ++i)
        box->AddItem("Action " + std::to_string(i), i, "", true, 0);
    window.resize(220, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The widths alternate so that each narrowing follows a widening; after each resize the rows
    // must be exactly as wide as the viewport, with no horizontal range.
    for (const int width : {700, 220, 500, 180}) {
        SCOPED_TRACE(width);
        window.resize(width, 300);
        QApplication::processEvents();
        EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
        EXPECT_EQ(box->visualItemRect(box->item(0)).width(), box->viewport()->width());
    }
}

TEST(VirtualListBox, RowsAreDrawnBlackOrGreyOnTheHighlight)
{
    TVirtualListBox box;
    box.SetItemHeight(24);
    box.AddItem("WWWW", 1, "", true, 0);
    box.AddItem("WWWW", 2, "", false, 0);
    box.AddItem("WWWW", 3, "", true, 0);
    box.ColorHighlight = 0x0000FF00; // green
    box.resize(120, 100);
    box.show();
    box.item(2)->setSelected(true);
    const QImage image = box.viewport()->grab().toImage();
    // Searches the first 60 pixels of one 24-pixel row for an exact colour.
    auto rowHas = [&](int ARow, QRgb AColour) {
        for (int y = ARow * 24; y < ARow * 24 + 24; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.pixel(x, y) == AColour)
                    return true;
        return false;
    };
    const QRgb black = qRgb(0, 0, 0);
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    const QRgb green = qRgb(0, 0xFF, 0);
    // Enabled captions are black and the disabled one is grey without black; the selected row
    // paints green behind black text, and an unselected row shows no green.
    EXPECT_TRUE(rowHas(0, black));
    EXPECT_TRUE(rowHas(1, grey));
    EXPECT_FALSE(rowHas(1, black));
    EXPECT_TRUE(rowHas(2, green));
    EXPECT_TRUE(rowHas(2, black));
    EXPECT_FALSE(rowHas(0, green));
    // The caption starts a quarter of the row height from the left.
    int leftmost = 1000;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            if (image.pixel(x, y) == black)
                leftmost = std::min(leftmost, x);
    // A quarter of 24 is 6; up to 8 leaves room for the space a glyph leaves at its own left edge.
    EXPECT_GE(leftmost, 6);
    EXPECT_LE(leftmost, 8);
}

} // namespace
