// In-cell editing of TVirtualListView: a child line edit or combo box on the
// cell's rectangle, moved through the table by Enter, Tab and Shift+Tab.
// The view's own editors are not used: they apply and move on their own.

#include "VirtualListView.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// Cells in this format store a value but the editor shows the option text for it; BeginEdit
// converts value to text and ApplyEdit converts the edited text back to a value.
bool IsShowOption(TVirtualListViewFormatType AFormat)
{
    return AFormat == TVirtualListViewFormatType::vlvFormatShowOption;
}

// An empty description has ListItem -1, so it is never editable, whatever its edit type.
bool IsEditable(const TVirtualListViewCellInfo& ACell)
{
    return ACell.ListItem >= 0 && ACell.EditType != TVirtualListViewEditType::vlvEditNone;
}

} // namespace

// ColumnIndex is the visible column and ColumnInfoIndex its index among the column descriptions,
// found through VisibleColumns. A row or column out of range, or a row the store maps to no item,
// yields the empty description.
TVirtualListViewCellInfo TVirtualListView::MakeCellInfo(int32_t ARow, int32_t AColumn) const
{
    TVirtualListViewCellInfo cell;
    if (ARow < 0 || ARow >= model()->rowCount() || AColumn < 0 || AColumn >= Store().VisibleColumnCount())
        return cell;
    const int32_t item = Store().RowToItem(ARow);
    const TVirtualListViewColumnInfo* info = Store().VisibleColumnInfo(AColumn);
    if (item < 0 || info == nullptr)
        return cell;
    const TVirtualListViewItem& record = Store().Items()[static_cast<size_t>(item)];
    cell.ItemID = record.ID;
    cell.ColumnID = info->ColumnID;
    cell.ItemTag = record.Tag;
    cell.ItemIndex = item;
    cell.ColumnIndex = AColumn;
    cell.ColumnInfoIndex = Store().VisibleColumns()[static_cast<size_t>(AColumn)];
    cell.ListItem = ARow;
    cell.ColumnType = info->ColumnType;
    cell.EditType = info->EditType;
    cell.Format = info->Format;
    cell.Text = Store().CellText(item, AColumn);
    return cell;
}

// A point outside every cell gives an invalid index and so the empty description.
TVirtualListViewCellInfo TVirtualListView::CellAt(const QPoint& APoint) const
{
    const QModelIndex index = indexAt(APoint);
    if (!index.isValid())
        return {};
    return MakeCellInfo(index.row(), index.column());
}

// Same column, one row down. From the last row it returns the empty cell, which EditorEnter takes
// as the end of editing.
TVirtualListViewCellInfo TVirtualListView::NextRowCell(const TVirtualListViewCellInfo& ACell) const
{
    if (ACell.ListItem < 0 || ACell.ListItem + 1 >= model()->rowCount())
        return {};
    return MakeCellInfo(ACell.ListItem + 1, ACell.ColumnIndex);
}

// Stays in the row and does not wrap; EditorTab does the wrapping to the next or previous row.
TVirtualListViewCellInfo TVirtualListView::NextColumnCell(const TVirtualListViewCellInfo& ACell) const
{
    if (ACell.ListItem < 0 || ACell.ColumnIndex + 1 >= Store().VisibleColumnCount())
        return {};
    return MakeCellInfo(ACell.ListItem, ACell.ColumnIndex + 1);
}

TVirtualListViewCellInfo TVirtualListView::PreviousColumnCell(const TVirtualListViewCellInfo& ACell) const
{
    if (ACell.ListItem < 0 || ACell.ColumnIndex <= 0)
        return {};
    return MakeCellInfo(ACell.ListItem, ACell.ColumnIndex - 1);
}

TVirtualListViewCellInfo TVirtualListView::FirstColumnCell(int32_t ARow) const { return MakeCellInfo(ARow, 0); }

// With no visible columns this asks for column -1 and gets the empty cell.
TVirtualListViewCellInfo TVirtualListView::LastColumnCell(int32_t ARow) const
{
    return MakeCellInfo(ARow, Store().VisibleColumnCount() - 1);
}

// The first and last columns go to the scroll ends. For a middle column cut off on the right, the
// view moves so its right edge lies 50 pixels inside. Example: position 100, width 400, left 450,
// section width 100: 500 < 550, so the value becomes 100 + 100 = 200, showing 200..600. For a
// column starting left of the view, the value becomes its left edge.
void TVirtualListView::ScrollColumnIntoView(int32_t AColumn)
{
    const int32_t columns = Store().VisibleColumnCount();
    if (AColumn < 0 || AColumn >= columns)
        return;
    QScrollBar* bar = horizontalScrollBar();
    if (AColumn == 0) {
        bar->setValue(bar->minimum());
        return;
    }
    if (AColumn == columns - 1) {
        bar->setValue(bar->maximum());
        return;
    }
    const int position = std::max(bar->value(), 0);
    const int visibleWidth = viewport()->width();
    const int left = header()->sectionPosition(AColumn);
    const int width = header()->sectionSize(AColumn);
    if (visibleWidth + position < left + width)
        bar->setValue(position + (left + width - visibleWidth - position + 50));
    else if (position >= left)
        bar->setValue(position + (left - position));
}

QRect TVirtualListView::CellRect(int32_t ARow, int32_t AColumn) const
{
    return visualRect(model()->index(ARow, AColumn));
}

// Refuses cells without a row or edit type, stale item indexes and items marked not Changeable.
// OnCellChangeInit may replace the value, veto, or ask for no editor. A value of kAbsentText
// cancels the edit just as a veto does.
void TVirtualListView::BeginEdit(const TVirtualListViewCellInfo& ACell)
{
    using enum TVirtualListViewEditType;
    if (!IsEditable(ACell) || !Store().IsItemIndex(ACell.ItemIndex) ||
        !Store().Items()[static_cast<size_t>(ACell.ItemIndex)].Changeable)
        return;
    std::string value = ACell.Text;
    bool canChange = true;
    bool showEditInput = true;
    if (OnCellChangeInit)
        OnCellChangeInit(this, ACell, ACell.ItemIndex, ACell.ItemID, value, canChange, showEditInput);
    if (value == kAbsentText || !canChange)
        return;
    // Without an editor, the handler's value is applied at once, through the same OnCellChange
    // check a typed value passes. An unchanged value does nothing.
    if (!showEditInput) {
        if (value == ACell.Text)
            return;
        bool allow = true;
        if (OnCellChange)
            OnCellChange(this, ACell, ACell.ItemIndex, ACell.ItemID, ACell.Text, value, allow);
        if (!allow)
            return;
        Store().WriteCellText(ACell.ItemIndex, ACell.ColumnIndex, value);
        if (OnCellChangeDone)
            OnCellChangeDone(this);
        Repaint();
        return;
    }
    const TVirtualListViewColumnInfo* info = Store().VisibleColumnInfo(ACell.ColumnIndex);
    if (info == nullptr)
        return;
    const std::string editorText = IsShowOption(ACell.Format) ? Store().OptionTextOfValue(*info, value) : value;

    // Scrolling ends any edit, so the column moves into view before the editor exists.
    ScrollColumnIntoView(ACell.ColumnIndex);
    // A line edit takes the column header's alignment. Other edit types get a combo box that
    // accepts free text only for vlvEditDropDown. A fixed combo with no option matching the text
    // exactly gets index -1, so no option is selected.
    QWidget* editor;
    if (ACell.EditType == vlvEditText) {
        auto* edit = new QLineEdit(viewport());
        edit->setText(Utf8ToQString(editorText));
        edit->setAlignment(
            model()->headerData(ACell.ColumnIndex, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>());
        editor = edit;
    } else {
        auto* combo = new QComboBox(viewport());
        SetComboEditable(*combo, ACell.EditType == vlvEditDropDown);
        combo->setMaxVisibleItems(16);
        for (const std::string& option : info->Options)
            combo->addItem(Utf8ToQString(option));
        if (combo->isEditable())
            combo->setEditText(Utf8ToQString(editorText));
        else
            combo->setCurrentIndex(
                combo->findText(Utf8ToQString(editorText), Qt::MatchExactly | Qt::MatchCaseSensitive));
        editor = combo;
    }
    // The filter is installed and the state set before the editor shows and takes the focus, so
    // its key and focus events find the cell from the start.
    editor->installEventFilter(this);
    editor->setGeometry(CellRect(ACell.ListItem, ACell.ColumnIndex));
    currentCell_ = ACell;
    editing_ = true;
    editor_ = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

// Reads the text from whichever editor is open, maps option text back to a value, and passes only
// a real difference through OnCellChange. OnCellChangeDone fires even when nothing changed. The
// editor stays open; callers end it.
void TVirtualListView::ApplyEdit()
{
    if (!editing_)
        return;
    std::string text = kAbsentText;
    if (auto* edit = qobject_cast<QLineEdit*>(editor_.data()))
        text = QStringToUtf8(edit->text());
    else if (auto* combo = qobject_cast<QComboBox*>(editor_.data()))
        text = QStringToUtf8(combo->currentText());
    const TVirtualListViewColumnInfo* info = Store().VisibleColumnInfo(currentCell_.ColumnIndex);
    if (info != nullptr && text != kAbsentText && IsShowOption(currentCell_.Format))
        text = Store().ValueOfOptionText(*info, text);
    if (text != kAbsentText && text != currentCell_.Text) {
        bool allow = true;
        if (OnCellChange)
            OnCellChange(this, currentCell_, currentCell_.ItemIndex, currentCell_.ItemID, currentCell_.Text, text,
                         allow);
        // A veto returns without writing, firing the done event or repainting. On focus loss the
        // editor then stays open. Enter and Tab end the edit anyway, dropping the text.
        if (!allow)
            return;
        // The handler may have changed the list under the editor.
        if (editing_ && Store().IsItemIndex(currentCell_.ItemIndex)) {
            Store().WriteCellText(currentCell_.ItemIndex, currentCell_.ColumnIndex, text);
            // A second apply of the same editor (focus lost, then Enter) is no new change.
            currentCell_.Text = Store().CellText(currentCell_.ItemIndex, currentCell_.ColumnIndex);
        }
    }
    if (OnCellChangeDone)
        OnCellChangeDone(this);
    Repaint();
}

// The state is cleared first, so any event the closing raises sees no edit in progress.
void TVirtualListView::EndEdit()
{
    if (!editing_ && !editor_)
        return;
    QWidget* editor = editor_;
    editor_ = nullptr;
    editing_ = false;
    currentCell_ = {};
    if (editor != nullptr) {
        QWidget* focused = QApplication::focusWidget();
        const bool hadFocus = focused != nullptr && (focused == editor || editor->isAncestorOf(focused));
        // Detached first, so that losing the focus applies nothing.
        editor->removeEventFilter(this);
        editor->hide();
        // Deleted later, because EndEdit can run inside the editor's own key event.
        editor->deleteLater();
        // The focus goes back to the list only when the editor held it, so focus the user moved
        // elsewhere is not taken back.
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
    Repaint();
}

bool TVirtualListView::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (editor_ && AWatched == editor_) {
        if (AEvent->type() == QEvent::KeyPress)
            return EditorKey(static_cast<QKeyEvent*>(AEvent));
        // The combo's popup list takes the focus with PopupFocusReason, and focus may also move
        // into a child of the editor. Neither is a real leave, so neither applies. A real leave
        // applies the text but keeps the editor open.
        if (AEvent->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(AEvent)->reason() != Qt::PopupFocusReason) {
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr || (focused != editor_ && !editor_->isAncestorOf(focused)))
                ApplyEdit();
        }
    }
    return QTreeView::eventFilter(AWatched, AEvent);
}

// Returning true consumes the key; every other key goes on to the editor. Shift+Tab usually
// arrives as Key_Backtab, but a Tab carrying Shift also moves backwards.
bool TVirtualListView::EditorKey(QKeyEvent* AEvent)
{
    switch (AEvent->key()) {
    case Qt::Key_Escape:
        EndEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditorEnter();
        return true;
    case Qt::Key_Tab:
        EditorTab((AEvent->modifiers() & Qt::ShiftModifier) == 0);
        return true;
    case Qt::Key_Backtab:
        EditorTab(false);
        return true;
    default:
        return false;
    }
}

// The next cell is taken before ApplyEdit and EndEdit clear currentCell_. The scroll aims one row
// further, so the row below the new editor also shows. With 10 rows, from row 4 the next cell is
// row 5 and the view scrolls to row 6; from row 8, row 9 itself. On the last row editing just
// ends. A read-only next cell opens nothing.
void TVirtualListView::EditorEnter()
{
    const TVirtualListViewCellInfo next = NextRowCell(currentCell_);
    ApplyEdit();
    EndEdit();
    Repaint();
    if (next.ListItem < 0)
        return;
    const int32_t rows = model()->rowCount();
    const int32_t shownRow = next.ListItem + 1 < rows ? next.ListItem + 1 : next.ListItem;
    scrollTo(model()->index(shownRow, next.ColumnIndex), QAbstractItemView::EnsureVisible);
    // Made again: the change handlers may have changed the list.
    BeginEdit(MakeCellInfo(next.ListItem, next.ColumnIndex));
}

// Moves along the row past cells whose column has no edit type. Example: editing column 1 with
// column 2 read-only, Tab opens column 3. Past the row's end it wraps to the first editable cell
// of the next row, or backwards to the last of the previous row. The row is kept before EndEdit
// clears currentCell_. An item not Changeable still stops the walk, and BeginEdit then opens
// nothing.
void TVirtualListView::EditorTab(bool AForward)
{
    const auto step = [this, AForward](const TVirtualListViewCellInfo& ACell) {
        return AForward ? NextColumnCell(ACell) : PreviousColumnCell(ACell);
    };
    const auto skipReadOnly = [&step](TVirtualListViewCellInfo ACell) {
        while (ACell.ListItem >= 0 && ACell.EditType == TVirtualListViewEditType::vlvEditNone)
            ACell = step(ACell);
        return ACell;
    };
    const int32_t row = currentCell_.ListItem;
    TVirtualListViewCellInfo cell = skipReadOnly(step(currentCell_));
    ApplyEdit();
    EndEdit();
    Repaint();
    if (cell.ListItem < 0) {
        if (AForward && row + 1 < model()->rowCount())
            cell = skipReadOnly(FirstColumnCell(row + 1));
        else if (!AForward && row > 0)
            cell = skipReadOnly(LastColumnCell(row - 1));
    }
    if (cell.ListItem >= 0)
        BeginEdit(MakeCellInfo(cell.ListItem, cell.ColumnIndex));
}
