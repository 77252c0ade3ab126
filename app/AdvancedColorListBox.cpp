/*
 * A list control that shows colours as rows, each painted as a swatch and a value text. Changes go
 * through TColorListModel, which wraps a TColorListStore and wraps each store change in the
 * model's begin and end calls; a private delegate sends painting back to DrawItem. Methods that
 * change rows or selection in code hold a TCodeChange, so selectionChanged reports only the user's
 * selections through OnSelectColor. Drags inside the list move the current item, while drags from
 * elsewhere are taken only as copies of local files and reported through OnDropFiles. Until the
 * first show, SetSelectedColor only records the colour, and showEvent then scales the swatch and
 * applies it.
 */
#include "AdvancedColorListBox.h"

#include "ValueRows.h"

#include "EventGuard.h"
#include "QorBasic.h"
#include "QtBridge.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <cmath>

namespace {

// The drag of an item inside one list: the payload is only a marker, the
// source is told by QDropEvent::source().
const char* const kItemDragMime = "application/x-tinkola-colorlist-item";

// Paints every row through the list's DrawItem, with the row, its rectangle and whether it is
// selected.
class TColorListDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's QObject parent, so Qt deletes the delegate with the list.
    explicit TColorListDelegate(TAdvancedColorListBox& AList) : QStyledItemDelegate(&AList), FList(AList) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        FList.DrawItem(*APainter, AIndex.row(), AOption.rect, AOption.state.testFlag(QStyle::State_Selected));
    }

    // No width of its own: the view makes every row as wide as itself. A
    // width taken from the view would be kept (rows share one cached size)
    // and scroll sideways once a scroll bar narrows the view.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Because setUniformItemSizes is on, this height is read once and cached, which is why
        // SetItemHeight forces a new layout pass.
        return QSize(0, FList.ItemHeight());
    }

private:
    TAdvancedColorListBox& FList;
};

} // namespace

// Finds the value row whose list format matches; a format with no row gives an empty text rather
// than failing.
std::string ColorListItemText(TColor AColor, TAdvancedColorListBoxColorFormat AFormat, int32_t ADecimalPlaces)
{
    for (const TValueRowRecord& row : ValueRows())
        if (row.ListFormat == AFormat)
            return row.ListText(AColor, ADecimalPlaces);
    return {};
}

std::vector<std::string> LocalFileNamesOf(const QMimeData* AData)
{
    std::vector<std::string> names;
    // A null payload gives an empty list.
    if (!AData)
        return names;
    // Non-local URLs, and local ones whose path comes out empty, are skipped, so the names keep
    // the order of the accepted URLs.
    for (const QUrl& url : AData->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            names.push_back(QStringToUtf8(url.toLocalFile()));
    return names;
}

bool AcceptFilesAsCopy(QDropEvent* AEvent)
{
    // Drag enter, drag move and drop all come here, so a drag the view refused while moving is
    // refused again at the drop.
    if (LocalFileNamesOf(AEvent->mimeData()).empty() || !(AEvent->possibleActions() & Qt::CopyAction)) {
        AEvent->ignore();
        return false;
    }
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
    return true;
}

// --- Model ---

TColorListModel::TColorListModel(QObject* AParent) : QAbstractListModel(AParent) {}

// The list is flat: any valid parent has no rows.
int TColorListModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FStore.Count(); }

QVariant TColorListModel::data(const QModelIndex& AIndex, int ARole) const
{
    // A row past the store's end gives an empty QVariant, not an out-of-range read.
    if (!AIndex.isValid() || AIndex.row() >= FStore.Count())
        return {};
    const TColor c = FStore.At(AIndex.row());
    if (ARole == Qt::DisplayRole)
        return Utf8ToQString(ColorListItemText(c, Format, DecimalPlaces));
    if (ARole == Qt::UserRole)
        return QVariant::fromValue(static_cast<uint>(c));
    return {};
}

Qt::ItemFlags TColorListModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable and ItemIsDropEnabled are absent: items are never edited in place, and drops
    // are handled by the view's own event overrides.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

int32_t TColorListModel::AddColor(TColor AColor)
{
    // The duplicate check comes before beginInsertRows so that a refused colour sends no signals;
    // it returns -1 just as the store would.
    if (!FStore.AllowDuplicates && FStore.Contains(AColor))
        return -1;
    const int32_t row = FStore.Count();
    beginInsertRows(QModelIndex(), row, row);
    FStore.AddColor(AColor);
    endInsertRows();
    return row;
}

void TColorListModel::SetColor(int32_t AIndex, TColor AColor)
{
    // The index must be in range, since At is read without a check; an unchanged colour emits
    // nothing.
    if (FStore.At(AIndex) == AColor)
        return;
    FStore.SetColor(AIndex, AColor);
    emit dataChanged(index(AIndex), index(AIndex));
}

void TColorListModel::ClearColors()
{
    // A reset replaces any row-by-row removal, so views drop all their rows and the selection at
    // once.
    beginResetModel();
    FStore.Clear();
    endResetModel();
}

// Example with flags T,F,T,T,F over five rows: the scan removes rows 2 to 3 first, then row 0;
// rows past the end of AFlags count as unflagged.
void TColorListModel::RemoveFlagged(const std::vector<bool>& AFlags)
{
    // Runs of flagged rows go in one step each, from the end, so the rows
    // before a run keep their numbers.
    for (int32_t last = FStore.Count() - 1; last >= 0; --last) {
        if (static_cast<size_t>(last) >= AFlags.size() || !AFlags[static_cast<size_t>(last)])
            continue;
        int32_t first = last;
        while (first > 0 && AFlags[static_cast<size_t>(first - 1)])
            --first;
        // The store removes by flag position, so each run gets a fresh vector sized to the current
        // count.
        std::vector<bool> run(static_cast<size_t>(FStore.Count()), false);
        std::fill(run.begin() + first, run.begin() + last + 1, true);
        beginRemoveRows(QModelIndex(), first, last);
        FStore.RemoveFlagged(run);
        endRemoveRows();
        // Scanning goes on from first - 1, which is either unflagged or does not exist.
        last = first;
    }
}

void TColorListModel::MoveColor(int32_t AFrom, int32_t ATo)
{
    if (AFrom == ATo)
        return;
    // Qt's destination is the row before which the item lands, counted before the move. Moving row
    // 1 down to 3 passes 4; the store's rotate then leaves it at index 3.
    beginMoveRows(QModelIndex(), AFrom, AFrom, QModelIndex(), ATo > AFrom ? ATo + 1 : ATo);
    FStore.Move(AFrom, ATo);
    endMoveRows();
}

TColorListFileResult TColorListModel::LoadFromFile(const std::string& AFileName, bool AClearFirst)
{
    std::string text;
    // A failed read returns before any clearing, so the list stays untouched even when AClearFirst
    // is set.
    if (const TColorListFileResult result = ReadColorListFile(AFileName, text); result != TColorListFileResult::Loaded)
        return result;
    if (AClearFirst)
        ClearColors();
    // The store decides which lines it takes; the rows it took are then
    // announced in one step (cut back, announced, appended again unchecked).
    const int32_t before = FStore.Count();
    // The store's AddColor applies AllowDuplicates against the rows already present and against
    // earlier lines of the same file.
    ReadColorListText(text, [this](TColor c) { FStore.AddColor(c); });
    const int32_t after = FStore.Count();
    if (after > before) {
        // The new colours are copied, cut off and appended again inside the insert calls. Example:
        // with 10 rows and 4 taken, rows 10 to 13 are announced while the count still reads 10.
        std::vector<TColor> fresh(FStore.Colors().begin() + before, FStore.Colors().end());
        FStore.Truncate(before);
        beginInsertRows(QModelIndex(), before, after - 1);
        FStore.AppendUnchecked(fresh);
        endInsertRows();
    }
    return TColorListFileResult::Loaded;
}

void TColorListModel::Repaint()
{
    // An empty list emits nothing, because index(-1) would be invalid.
    if (FStore.Count() > 0)
        emit dataChanged(index(0), index(FStore.Count() - 1));
}

// --- List box ---

TAdvancedColorListBox::TAdvancedColorListBox(QWidget* AParent) : QListView(AParent), FModel(new TColorListModel(this))
{
    setModel(FModel);
    setItemDelegate(new TColorListDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    // Drops land on the viewport, so it has to accept them as well as the widget.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // No indicator is shown, because the target row comes from indexAt at the drop and not from
    // Qt's drop position.
    setDropIndicatorShown(false);
}

int32_t TAdvancedColorListBox::AddColor(TColor AColor)
{
    // The view may move the current index while rows change; the guard keeps that from being
    // reported as the user's choice.
    TCodeChange change(*this);
    return FModel->AddColor(AColor);
}

int32_t TAdvancedColorListBox::IndexOfColor(TColor AColor) const { return FModel->Store().IndexOfColor(AColor); }

int32_t TAdvancedColorListBox::Count() const { return FModel->Store().Count(); }

const std::vector<TColor>& TAdvancedColorListBox::Colors() const { return FModel->Store().Colors(); }

TColor TAdvancedColorListBox::GetItemColor(int32_t AIndex) const { return FModel->Store().At(AIndex); }

void TAdvancedColorListBox::SetItemColor(int32_t AIndex, TColor AColor) { FModel->SetColor(AIndex, AColor); }

void TAdvancedColorListBox::ClearColors()
{
    TCodeChange change(*this);
    FModel->ClearColors();
}

void TAdvancedColorListBox::DeleteSelectedColors()
{
    TCodeChange change(*this);
    // In single selection the current item is the selection; in other modes every selected row is
    // flagged.
    std::vector<bool> flags(static_cast<size_t>(Count()), false);
    if (selectionMode() == QAbstractItemView::SingleSelection) {
        if (ItemIndex() >= 0)
            flags[static_cast<size_t>(ItemIndex())] = true;
    } else {
        for (const QModelIndex& i : selectionModel()->selectedIndexes())
            flags[static_cast<size_t>(i.row())] = true;
    }
    FModel->RemoveFlagged(flags);
}

void TAdvancedColorListBox::DeleteNotSelected()
{
    TCodeChange change(*this);
    // Every row starts flagged and selected rows are unflagged, so with nothing selected the whole
    // list goes.
    std::vector<bool> flags(static_cast<size_t>(Count()), true);
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        flags[static_cast<size_t>(i.row())] = false;
    FModel->RemoveFlagged(flags);
}

bool TAdvancedColorListBox::SaveToFile(const std::string& AFileName) const
{
    return SaveColorListFile(FModel->Store().Colors(), AFileName);
}

bool TAdvancedColorListBox::LoadFromFile(const std::string& AFileName, bool AClearFirst)
{
    // All failure reasons collapse to false.
    return LoadListFile(AFileName, AClearFirst) == TColorListFileResult::Loaded;
}

TColorListFileResult TAdvancedColorListBox::LoadListFile(const std::string& AFileName, bool AClearFirst)
{
    TCodeChange change(*this);
    return FModel->LoadFromFile(AFileName, AClearFirst);
}

void TAdvancedColorListBox::SetColorFormatText(const std::string& AName)
{
    // A name with no matching format leaves the format unchanged.
    if (const TValueRowRecord* row = ListFormatRowOfName(AName))
        SetColorFormat(*row->ListFormat);
}

TColor TAdvancedColorListBox::GetSelectedColor() const
{
    // Before the first show, or when no item is current, the recorded colour is returned.
    if (FWindowExists && ItemIndex() >= 0)
        return GetItemColor(ItemIndex());
    return FSelectedColor;
}

void TAdvancedColorListBox::SetSelectedColor(TColor AColor)
{
    if (!FWindowExists) {
        FSelectedColor = AColor;
        return;
    }
    // Finds the first occurrence. A colour not in the list leaves both the selection and the
    // recorded colour as they were.
    const int32_t i = IndexOfColor(AColor);
    if (i < 0)
        return;
    SelectCurrent(i);
    // Set here because a selection made under TCodeChange never reaches DoSelectionChange's
    // update.
    FSelectedColor = AColor;
}

void TAdvancedColorListBox::SelectCurrent(int32_t AIndex)
{
    TCodeChange change(*this);
    const QModelIndex index = FModel->index(AIndex);
    // ClearAndSelect leaves this row as the only selected one and makes it current.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

bool TAdvancedColorListBox::AllowDuplicates() const { return FModel->Store().AllowDuplicates; }

// Existing duplicates stay when this is turned off; only later additions are checked.
void TAdvancedColorListBox::SetAllowDuplicates(bool AValue) { FModel->Store().AllowDuplicates = AValue; }

void TAdvancedColorListBox::SetAllowItemRearranging(bool AValue)
{
    if (AValue == FAllowItemRearranging)
        return;
    FAllowItemRearranging = AValue;
    // startDrag checks the flag again through ListDragOver.
    setDragEnabled(AValue);
}

void TAdvancedColorListBox::SetColorRectWidth(int32_t AValue)
{
    if (AValue == FColorRectWidth)
        return;
    FColorRectWidth = AValue;
    viewport()->update();
}

void TAdvancedColorListBox::SetColorRectOffset(int32_t AValue)
{
    if (AValue == FColorRectOffset)
        return;
    FColorRectOffset = AValue;
    viewport()->update();
}

void TAdvancedColorListBox::SetColorFormat(TAdvancedColorListBoxColorFormat AValue)
{
    if (AValue == FModel->Format)
        return;
    FModel->Format = AValue;
    // dataChanged makes views ask for the new DisplayRole text. The widest text may change too, so
    // minimumSizeHint is refreshed.
    FModel->Repaint();
    updateGeometry();
}

void TAdvancedColorListBox::SetDecimalPlaces(int32_t AValue)
{
    if (AValue == FModel->DecimalPlaces)
        return;
    FModel->DecimalPlaces = AValue;
    FModel->Repaint();
    updateGeometry();
}

int TAdvancedColorListBox::ItemTextExtent() const
{
    // Values are padded to a fixed width; the extremes cover any sign or
    // digit count a format may still vary in.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const TColor color : {TColor(0x000000), TColor(0xFFFFFF), TColor(0x0080FF), TColor(0x7F7F7F)})
        widest = std::max(widest, metrics.horizontalAdvance(Utf8ToQString(
                                      ColorListItemText(color, FModel->Format, FModel->DecimalPlaces))));
    // The text starts where DrawItem puts it, at 3×offset + width, and one offset of margin
    // follows it. With defaults 3 and 14 and a 60 px text: 9 + 14 + 60 + 3 = 86.
    return 3 * FColorRectOffset + FColorRectWidth + widest + FColorRectOffset;
}

QSize TAdvancedColorListBox::minimumSizeHint() const
{
    // Room for a whole item beside the vertical scroll bar.
    const QSize base = QListView::minimumSizeHint();
    // The frame on both sides plus the scroll bar's width, so a whole item fits even when the bar
    // shows.
    const int width = ItemTextExtent() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    return {std::max(base.width(), width), base.height()};
}

void TAdvancedColorListBox::SetItemHeight(int32_t AValue)
{
    if (AValue == FItemHeight)
        return;
    FItemHeight = AValue;
    // Uniform sizes are cached by the view: a layout pass takes the new height.
    doItemsLayout();
}

int32_t TAdvancedColorListBox::ItemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool TAdvancedColorListBox::Selected(int32_t AIndex) const
{
    return selectionModel()->isRowSelected(AIndex, QModelIndex());
}

// Used both to allow a drag to start and to accept the drag's moves and drop.
bool TAdvancedColorListBox::ListDragOver() const { return FAllowItemRearranging && ItemIndex() >= 0; }

void TAdvancedColorListBox::ListDragDrop(int AX, int AY)
{
    if (!ListDragOver())
        return;
    const QModelIndex at = indexAt(QPoint(AX, AY));
    int32_t target = at.isValid() ? at.row() : -1;
    // A point below the last row targets the last row; with 5 items such a drop moves the current
    // item to row 4.
    if (target < 0 || target >= Count())
        target = Count() - 1;
    TCodeChange change(*this);
    FModel->MoveColor(ItemIndex(), target);
}

void TAdvancedColorListBox::DrawItem(QPainter& APainter, int32_t AIndex, const QRect& ARect, bool ASelected) const
{
    // Rows outside the list draw nothing.
    if (AIndex < 0 || AIndex >= Count())
        return;
    // Save and restore keep this row's clip, pen, font and layout direction from leaking into the
    // next row.
    APainter.save();
    APainter.fillRect(ARect, palette().color(ASelected ? QPalette::Highlight : QPalette::Base));

    // Edges as the item rectangle's exclusive right and bottom.
    const int right = ARect.x() + ARect.width();
    const int bottom = ARect.y() + ARect.height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // With defaults, left to right: the swatch spans x 3 to 17, inset 3 from the top and bottom,
    // so a 21 px row gives it 15 px of height. Right to left, it ends 3 px before the right edge.
    const int swatchRight = rtl ? right - FColorRectOffset : FColorRectOffset + FColorRectWidth;
    const int swatchLeft = swatchRight - FColorRectWidth;
    const QRect swatch(swatchLeft, ARect.y() + FColorRectOffset, swatchRight - swatchLeft,
                       bottom - FColorRectOffset - (ARect.y() + FColorRectOffset));
    // Offsets larger than the row leave an empty swatch, and then nothing is drawn.
    if (swatch.width() > 0 && swatch.height() > 0) {
        APainter.fillRect(swatch, Qt::black);
        const QRect inner = swatch.adjusted(1, 1, -1, -1);
        if (inner.width() > 0 && inner.height() > 0)
            APainter.fillRect(inner, ColorToQColor(GetItemColor(AIndex) & 0xFFFFFF));
    }

    const QString text = Utf8ToQString(ColorListItemText(GetItemColor(AIndex), FModel->Format, FModel->DecimalPlaces));
    APainter.setFont(font());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text);
    // Left to right, the text starts at 23 with defaults. Right to left, its right edge sits the
    // same distance from the row's right edge.
    const int x = rtl ? right - FColorRectWidth - 3 * FColorRectOffset - textWidth
                      : 3 * FColorRectOffset + FColorRectWidth;
    const int y = ARect.y() + (ARect.height() - metrics.height()) / 2;
    // The clip never starts left of the row, so a long right-to-left text is cut at the row's edge
    // instead of spilling into its neighbours.
    const QRect clip(std::max(x, ARect.x()), ARect.y(), right - std::max(x, ARect.x()), ARect.height());
    APainter.setClipRect(clip);
    APainter.setPen(palette().color(ASelected ? QPalette::HighlightedText : QPalette::Text));
    // Codes read left to right also in a mirrored list ("#FFFFFF", not
    // "FFFFFF#"); only their place is mirrored.
    APainter.setLayoutDirection(Qt::LeftToRight);
    APainter.drawText(QPoint(x, y + metrics.ascent()), text);
    APainter.restore();
}

void TAdvancedColorListBox::keyPressEvent(QKeyEvent* AEvent)
{
    // The keypad flag is removed so keypad keys act like the main ones.
    const Qt::KeyboardModifiers shift = AEvent->modifiers() & ~Qt::KeypadModifier;
    if (AEvent->key() == Qt::Key_A && (shift == Qt::ControlModifier || shift == Qt::MetaModifier)) {
        TCodeChange change(*this);
        // A select-all made from the keyboard is treated as code, so it fires no OnSelectColor.
        selectAll();
    } else if (AEvent->key() == Qt::Key_Delete && FAllowDelKey) {
        if (shift == Qt::ShiftModifier)
            DeleteNotSelected();
        else if (shift == Qt::ControlModifier)
            ClearColors();
        else
            DeleteSelectedColors();
    }
    // The base class still gets every key, including the handled ones, so its navigation keeps
    // working.
    QListView::keyPressEvent(AEvent);
}

void TAdvancedColorListBox::showEvent(QShowEvent* AEvent)
{
    QListView::showEvent(AEvent);
    // The scaling below runs only on the first show.
    if (FWindowExists)
        return;
    FWindowExists = true;
    // The swatch follows the screen's resolution once; the gaps stay.
    const long double proportion = static_cast<long double>(logicalDpiX()) / 96.0L;
    SetColorRectWidth(static_cast<int32_t>(std::nearbyint(FColorRectWidth * proportion)));
    // Now that FWindowExists is true, the colour recorded before the show is selected in the view.
    SetSelectedColor(FSelectedColor);
}

void TAdvancedColorListBox::selectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected)
{
    QListView::selectionChanged(ASelected, ADeselected);
    // A count of zero means no TCodeChange is alive, so the change came from the user.
    DoSelectionChange(FCodeChanges == 0);
}

void TAdvancedColorListBox::DoSelectionChange(bool AUser)
{
    if (!AUser)
        return;
    const int32_t index = ItemIndex();
    // When no item is current nothing is recorded or fired, so the last chosen colour stays.
    if (index < 0)
        return;
    FSelectedColor = GetItemColor(index);
    FireGuarded("colour list selection", OnSelectColor, this, index, FSelectedColor);
}

void TAdvancedColorListBox::startDrag(Qt::DropActions)
{
    // Only the current item moves, however many are selected; nothing is
    // removed by the drag itself.
    if (!ListDragOver())
        return;
    auto* data = new QMimeData;
    // The row is only a marker: a drop recognises the list's own drags by their source and moves
    // the current item.
    data->setData(kItemDragMime, QByteArray::number(ItemIndex()));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The drag's result is not used, so nothing is removed when it ends.
    drag->exec(Qt::MoveAction);
}

void TAdvancedColorListBox::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // A drag from another widget or application, including one with no source, counts only if it
    // carries local files.
    if (AEvent->source() != this)
        AcceptFilesAsCopy(AEvent);
    else if (ListDragOver())
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TAdvancedColorListBox::dragMoveEvent(QDragMoveEvent* AEvent)
{
    if (AEvent->source() != this)
        AcceptFilesAsCopy(AEvent);
    else if (ListDragOver())
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TAdvancedColorListBox::dropEvent(QDropEvent* AEvent)
{
    if (AEvent->source() == this) {
        // The position is in viewport coordinates, as ListDragDrop expects.
        const QPoint at = AEvent->position().toPoint();
        ListDragDrop(at.x(), at.y());
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
        return;
    }
    if (!AcceptFilesAsCopy(AEvent))
        return;
    // The names are read again from the payload, in URL order, once the drop has been accepted.
    FireGuarded("colour list drop", OnDropFiles, this, LocalFileNamesOf(AEvent->mimeData()));
}
