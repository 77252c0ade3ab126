/*
 * Implements a list box that draws every row from its own array of records. The list widget holds
 * one blank item per record and supplies selection, scrolling and drag handling, while captions,
 * ids and enabled flags stay in FItems. A delegate sends each row's painting and height back to
 * the box. Every change to FItems is followed by SyncItemCount, or by a reselection in
 * SetItemsOrder, so that the widget's rows and the records stay in step. Each drag carries a token
 * naming this box. A drop that carries the token is turned into a new order by RearrangedOrder,
 * offered to OnRearrangingInit, which may veto it, and applied through SetItemsOrder.
 */
#include "VirtualListBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// The system's highlighted-text colour, as the platform numbers it.
constexpr TColor kHighlightText = 0x8000000E;
constexpr TColor kCaptionEnabled = 0x000000;
constexpr TColor kCaptionDisabled = 0x808080;

// A drag of ours carries the address of the list box it started in, so that a
// drop accepts only items dragged within the same list.
const QString kOwnDragFormat = QStringLiteral("application/x-tinkola-virtuallistbox");

// The token is the box's address written as decimal text. IsOwnDrag compares it byte for byte, so
// a drag that started in a different box carries a different token and is refused.
QByteArray OwnDragToken(const TVirtualListBox* ABox)
{
    return QByteArray::number(reinterpret_cast<quintptr>(ABox));
}

} // namespace

// Builds the order in three passes over ASelected: the unselected indices before the split, then
// every selected index, then the unselected indices from the split onward. A target below zero, or
// one past the end, puts the split at the end. Example: flags {F,T,F,T,F} with target 2 give split
// 2, so the passes yield 0, then 1 and 3, then 2 and 4, and the order is {0,1,3,2,4}.
TIntArray RearrangedOrder(const std::vector<bool>& ASelected, int ATarget)
{
    const int count = static_cast<int>(ASelected.size());
    const int split = ATarget < 0 || ATarget > count ? count : ATarget;
    TIntArray order;
    order.reserve(ASelected.size());
    for (int i = 0; i < split; ++i)
        if (!ASelected[static_cast<size_t>(i)])
            order.push_back(i);
    for (int i = 0; i < count; ++i)
        if (ASelected[static_cast<size_t>(i)])
            order.push_back(i);
    for (int i = split; i < count; ++i)
        if (!ASelected[static_cast<size_t>(i)])
            order.push_back(i);
    // Each index falls into exactly one pass, so the result is always a permutation of 0..count-1,
    // which is what SetItemsOrder demands.
    return order;
}

// Sends the painting and sizing of every row to the box, because the widget's own items carry no
// text.
class TVirtualListBoxDelegate : public QStyledItemDelegate {
public:
    explicit TVirtualListBoxDelegate(TVirtualListBox* ABox) : QStyledItemDelegate(ABox), FBox(ABox) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // Only the row number, its rectangle and its selected state are passed on; the box reads
        // everything else from FItems at that row.
        FBox->DrawItem(*APainter, AIndex.row(), AOption.rect, (AOption.state & QStyle::State_Selected) != 0);
    }

    // Rows ask for no width: the view makes every row as wide as itself,
    // and a width taken from the view would be kept (rows share one cached
    // size) and scroll sideways once the view is narrowed again.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, FBox->RowHeight()}; }

private:
    TVirtualListBox* FBox;
};

// Both highlighted font colours start at the system highlighted-text colour; the other colour
// fields keep their declared defaults.
TVirtualListBox::TVirtualListBox(QWidget* AParent)
    : QListWidget(AParent), ColorFontHighlightEnabled(kHighlightText), ColorFontHighlightDisabled(kHighlightText)
{
    setItemDelegate(new TVirtualListBoxDelegate(this));
    // With uniform sizes the view asks the delegate for a single row height, which is why
    // SetItemHeight must force a fresh layout.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rearranging starts enabled; the setter switches all the related drag and drop flags of the
    // view together.
    SetAllowItemRearranging(true);
}

void TVirtualListBox::SetAllowItemRearranging(bool AValue)
{
    FAllowItemRearranging = AValue;
    setDragEnabled(AValue);
    setAcceptDrops(AValue);
    // DragDrop rather than InternalMove, because the drop is handled in dropEvent and the view
    // must not move items itself.
    setDragDropMode(AValue ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void TVirtualListBox::SetMultiSelect(bool AValue)
{
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualListBox::SetItemHeight(int AValue)
{
    if (AValue == FItemHeight)
        return;
    FItemHeight = AValue;
    // Uniform rows cache their height; a fresh layout asks the delegate again.
    doItemsLayout();
    // sizeHint depends on the row height, so any layout that holds the box must ask for it again.
    updateGeometry();
}

int TVirtualListBox::RowHeight() const
{
    // An item height of 0 or below gives one line of the widget's font.
    return FItemHeight > 0 ? FItemHeight : QFontMetrics(font()).height();
}

QSize TVirtualListBox::sizeHint() const
{
    // The height fits every record plus one spare row. With 4 records and 16-pixel rows the hint
    // is 80 pixels high; the width is the list widget's own.
    return {QListWidget::sizeHint().width(), (static_cast<int>(FItems.size()) + 1) * RowHeight()};
}

int TVirtualListBox::AddItem(const std::string& ACaption, int32_t AIntID, const std::string& AStrID, bool AEnabled,
                             int32_t AUserValue)
{
    // Duplicate IntIDs are accepted here, but IndexOfIntId and the order operations only ever find
    // the first record that carries an id.
    FItems.push_back({AUserValue, AStrID, AIntID, ACaption, AEnabled});
    SyncItemCount();
    // The new record is always the last, so its index is the record count minus one.
    return static_cast<int>(FItems.size()) - 1;
}

int TVirtualListBox::IndexOfIntId(int32_t AIntID) const
{
    const auto found =
        std::find_if(FItems.begin(), FItems.end(), [AIntID](const TVirtualListBoxItem& AItem) { return AItem.IntID == AIntID; });
    // Linear search that returns -1 when no record carries the id.
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

void TVirtualListBox::GetItemsArray(TIntArray& AList) const
{
    AList.clear();
    for (const TVirtualListBoxItem& item : FItems)
        AList.push_back(item.IntID);
}

bool TVirtualListBox::SetItemsArray(TIntArray& AList)
{
    // The list's length is matched to the records first. A longer list drops the ids that no
    // record has; if repeats keep it too long, the check below fails. A shorter list is completed
    // with the ids of the missing records, in their current order. Example: for records with ids
    // 5, 7 and 9, the list {7} becomes {7,5,9}.
    if (AList.size() > FItems.size()) {
        AList.erase(std::remove_if(AList.begin(), AList.end(), [this](int32_t AID) { return IndexOfIntId(AID) < 0; }),
                    AList.end());
    } else if (AList.size() < FItems.size()) {
        for (const TVirtualListBoxItem& item : FItems)
            if (std::find(AList.begin(), AList.end(), item.IntID) == AList.end())
                AList.push_back(item.IntID);
    }
    if (AList.size() != FItems.size())
        return false;
    TIntArray order;
    std::vector<bool> taken(FItems.size(), false);
    // Each id is turned into a record index. A repeated id, or a second record that shares an id,
    // finds an index already taken and fails before any record moves.
    for (const int32_t id : AList) {
        const int index = IndexOfIntId(id);
        if (index < 0 || taken[static_cast<size_t>(index)])
            return false;
        taken[static_cast<size_t>(index)] = true;
        order.push_back(index);
    }
    return SetItemsOrder(order);
}

bool TVirtualListBox::SetItemsOrder(const TIntArray& ANewOrder)
{
    // All of ANewOrder is checked before anything changes, so a false return leaves both the
    // records and the selection untouched.
    if (ANewOrder.size() != FItems.size())
        return false;
    std::vector<bool> seen(FItems.size(), false);
    for (const int32_t index : ANewOrder) {
        if (index < 0 || static_cast<size_t>(index) >= FItems.size() || seen[static_cast<size_t>(index)])
            return false;
        seen[static_cast<size_t>(index)] = true;
    }
    // The selection is read by old index before the move, because the widget's rows stay where
    // they are and only the records under them change.
    const std::vector<bool> selected = SelectedFlags();
    TVirtualListBoxItems reordered;
    reordered.reserve(FItems.size());
    for (const int32_t index : ANewOrder)
        reordered.push_back(std::move(FItems[static_cast<size_t>(index)]));
    FItems = std::move(reordered);
    // The selection moves with the records it marked.
    for (size_t k = 0; k < ANewOrder.size() && static_cast<int>(k) < count(); ++k)
        item(static_cast<int>(k))->setSelected(selected[static_cast<size_t>(ANewOrder[k])]);
    // The row count is unchanged, so a repaint is enough to show the new captions.
    viewport()->update();
    return true;
}

std::vector<bool> TVirtualListBox::SelectedFlags() const
{
    std::vector<bool> flags(FItems.size(), false);
    // Rows past the widget's item count read as unselected, which keeps this safe while the widget
    // lags behind FItems.
    const int rows = std::min(count(), static_cast<int>(FItems.size()));
    for (int i = 0; i < rows; ++i)
        flags[static_cast<size_t>(i)] = item(i)->isSelected();
    return flags;
}

void TVirtualListBox::DeleteItems(bool AInvert)
{
    const std::vector<bool> selected = SelectedFlags();
    const auto selectedCount = std::count(selected.begin(), selected.end(), true);
    // An empty selection deletes nothing, even with AInvert, where every record would otherwise
    // qualify.
    if (selectedCount == 0)
        return;
    // Only a plain deletion of everything may clear at once; an inverted one
    // with every item selected has nothing to delete.
    if (!AInvert && static_cast<size_t>(selectedCount) == FItems.size() && !OnDeleteItem) {
        // This shortcut skips OnDeleteItem, so it is taken only when no handler is set; ClearItems
        // still fires OnDeletionDone.
        ClearItems();
        return;
    }
    // A handler may touch the list; the decision is made on the records as they were.
    const TVirtualListBoxItems records = FItems;
    TVirtualListBoxItems kept;
    for (size_t i = 0; i < records.size(); ++i) {
        // A record is a candidate when its selected flag differs from AInvert: the selected ones
        // in a plain delete, the unselected ones when inverted.
        bool remove = selected[i] != AInvert;
        if (remove && OnDeleteItem) {
            bool canDelete = true;
            // The handler sees the record's index as it was before any deletion, and it keeps the
            // record by clearing canDelete.
            OnDeleteItem(this, static_cast<int>(i), records[i].IntID, records[i].StrID, canDelete);
            remove = canDelete;
        }
        if (!remove)
            kept.push_back(records[i]);
    }
    // The selection marks rows, not records, so it is dropped rather than left on whatever records
    // move up into the selected rows.
    clearSelection();
    FItems = std::move(kept);
    SyncItemCount();
    if (OnDeletionDone)
        OnDeletionDone(this);
}

void TVirtualListBox::ClearItems()
{
    FItems.clear();
    SyncItemCount();
    if (OnDeletionDone)
        OnDeletionDone(this);
}

void TVirtualListBox::SyncItemCount()
{
    const int records = static_cast<int>(FItems.size());
    if (count() == records)
        return;
    // Shrinking clears every item and adds blank ones back, which also drops the selection;
    // growing only appends blank items.
    if (count() > records)
        clear();
    while (count() < records)
        addItem(QString());
    viewport()->update();
}

void TVirtualListBox::keyPressEvent(QKeyEvent* AEvent)
{
    // Ctrl+A selects all only under extended selection; the key still reaches the list widget
    // afterwards.
    if (MultiSelect() && AEvent->key() == Qt::Key_A && AEvent->modifiers() == Qt::ControlModifier)
        selectAll();
    // Delete removes the selected records when the Delete key is allowed, and the event is passed
    // on to the base class either way.
    if (AEvent->key() == Qt::Key_Delete && FAllowDelKey)
        DeleteSelected();
    QListWidget::keyPressEvent(AEvent);
}

void TVirtualListBox::DrawItem(QPainter& APainter, int AIndex, const QRect& ARect, bool ASelected) const
{
    // The background is filled first, so a row index outside FItems still gets a plain background
    // and no text.
    const QColor fill = ASelected ? ColorToQColor(ColorHighlight, palette()) : palette().color(QPalette::Base);
    APainter.fillRect(ARect, fill);
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= FItems.size())
        return;
    const TVirtualListBoxItem& record = FItems[static_cast<size_t>(AIndex)];
    const QFontMetrics metrics(font());
    const int rowHeight = ARect.height();
    const int top = ARect.top() + (rowHeight - metrics.height()) / 2;
    APainter.setFont(font());
    // The caption colour depends only on Enabled; the selected state changes only the fill.
    APainter.setPen(ColorToQColor(record.Enabled ? kCaptionEnabled : kCaptionDisabled));
    const QString caption = Utf8ToQString(record.Caption);
    // Right to left the entry starts at the right edge.
    const int left = isRightToLeft() ? ARect.right() + 1 - rowHeight / 4 - metrics.horizontalAdvance(caption)
                                     : rowHeight / 4;
    APainter.drawText(QPoint(left, top + metrics.ascent()), caption);
}

QMimeData* TVirtualListBox::mimeData(const QList<QListWidgetItem*>& AItems) const
{
    QMimeData* data = QListWidget::mimeData(AItems);
    if (data != nullptr)
        data->setData(kOwnDragFormat, OwnDragToken(this));
    return data;
}

QStringList TVirtualListBox::mimeTypes() const { return QListWidget::mimeTypes() << kOwnDragFormat; }

bool TVirtualListBox::IsOwnDrag(const QDropEvent& AEvent) const
{
    // A drag is the box's own only when rearranging is allowed and the token matches this box; all
    // three drag handlers ignore anything else.
    return FAllowItemRearranging && AEvent.mimeData() != nullptr &&
           AEvent.mimeData()->data(kOwnDragFormat) == OwnDragToken(this);
}

void TVirtualListBox::dragEnterEvent(QDragEnterEvent* AEvent)
{
    if (!IsOwnDrag(*AEvent)) {
        AEvent->ignore();
        return;
    }
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
}

void TVirtualListBox::dragMoveEvent(QDragMoveEvent* AEvent)
{
    if (!IsOwnDrag(*AEvent)) {
        AEvent->ignore();
        return;
    }
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
}

void TVirtualListBox::dropEvent(QDropEvent* AEvent)
{
    if (!IsOwnDrag(*AEvent)) {
        AEvent->ignore();
        return;
    }
    // Reported as a copy: a move would make the drag source remove the rows.
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
    // A drop below the last row finds no index, and the target -1 makes RearrangedOrder put the
    // selected items at the end.
    const QModelIndex under = indexAt(AEvent->position().toPoint());
    const TIntArray order = RearrangedOrder(SelectedFlags(), under.isValid() ? under.row() : -1);
    bool canRearrange = true;
    // The owner sees the proposed order before it is applied and may clear canRearrange to cancel;
    // the drop has already been accepted by then.
    if (OnRearrangingInit)
        OnRearrangingInit(this, order, canRearrange);
    if (!canRearrange)
        return;
    // SetItemsOrder carries the selection along with the records, so the dropped items stay
    // selected at their new rows.
    SetItemsOrder(order);
    if (OnRearrangingDone)
        OnRearrangingDone(this);
}
