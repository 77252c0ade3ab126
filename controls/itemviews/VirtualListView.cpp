/*
 * Presents a tree view as a flat list with many columns, whose items, columns, filter and sort
 * live in a store owned by the model. The model reads cell text, icons, alignment, fonts and
 * colours from the store on demand, but it reports row and column counts only when UpdateRowCount
 * calls UpdateShape. Every store change must therefore be followed by UpdateRowCount, which is
 * deferred while updating_ is set, or by a repaint when only contents changed. Deleting,
 * rearranging by drag and drop, checking items and selecting report to the owner through the On
 * callbacks, and operations that move rows call EndEdit first.
 */
#include "VirtualListView.h"

#include <QAbstractTableModel>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace {

// Dragged rows carry nothing: a drop only rearranges the list it came from.
const QString kRowsMimeType = QStringLiteral("application/x-tinkola-list-rows");

// Left justification, and any value not listed, falls through to left; every result is also
// centred vertically.
Qt::Alignment ToQtAlignment(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// The flat model the view shows. It owns the item store, so the store lives
// as long as anything may still ask the model; the row and column counts it
// reports change only through UpdateRowCount, in single steps.
class TVirtualListViewModel : public QAbstractTableModel {
public:
    explicit TVirtualListViewModel(TVirtualListView* AView) : QAbstractTableModel(AView), view_(AView)
    {
        // The callback looks up the view's handler on each call, so a handler set or cleared later
        // takes effect, and with no handler AID and AContent stay as the store passed them.
        fetch_ = [this](int32_t AItemIndex, int32_t AStrColumnIndex, int32_t& AID, std::string& AContent) {
            if (view_->OnFetchDynamicStrColumnContent)
                view_->OnFetchDynamicStrColumnContent(view_, AItemIndex, AStrColumnIndex, AID, AContent);
        };
    }

    // Mutable: showing a dynamic column may store the ID its handler gives.
    mutable TVirtualListViewStore Store;

    // A flat table: only the invisible root has rows or columns.
    int rowCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : columns_; }

    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        // Single-role requests go through multiData, so both paths share one lookup of the item
        // and its column.
        QModelRoleData role(ARole);
        multiData(AIndex, QModelRoleDataSpan(role));
        return role.data();
    }

    // Painting asks for several roles of a cell at once: the item and its
    // column are looked up once for all of them.
    void multiData(const QModelIndex& AIndex, QModelRoleDataSpan ARoles) const override
    {
        // Rows map to items through the store, which applies the filter and the sort. A row with
        // no item, or a column with no visible info, clears every requested role.
        const int32_t item = AIndex.isValid() ? Store.RowToItem(AIndex.row()) : -1;
        const int32_t column = AIndex.column();
        const TVirtualListViewColumnInfo* info = item >= 0 ? Store.VisibleColumnInfo(column) : nullptr;
        for (QModelRoleData& role : ARoles) {
            if (info == nullptr)
                role.clearData();
            else
                role.setData(RoleData(item, column, *info, role.role()));
        }
    }

    QVariant RoleData(int32_t AItem, int32_t AColumn, const TVirtualListViewColumnInfo& AInfo, int ARole) const
    {
        // AItem is an index into the store's items, not a view row.
        const TVirtualListViewItem& record = Store.Items()[static_cast<size_t>(AItem)];
        switch (ARole) {
        case Qt::DisplayRole:
            // ShownText may call the fetch callback for dynamic columns, which is why Store is
            // declared mutable.
            return Utf8ToQString(Store.ShownText(AItem, AColumn, fetch_));
        case Qt::DecorationRole: {
            if (AColumn != 0 || !view_->showIcons_)
                return {};
            // Only column 0 shows an icon. With check boxes the image is 1 for checked and 0 for
            // unchecked, drawn from the images SetCheckboxes loads; otherwise it is the record's
            // ImageIndex.
            const int32_t image = view_->checkboxes_ ? (record.Checked ? 1 : 0) : record.ImageIndex;
            const QPixmap pixmap = view_->imageList_.Image(image);
            return pixmap.isNull() ? QVariant() : QVariant(pixmap);
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ToQtAlignment(AInfo.Alignment));
        case Qt::FontRole: {
            // With default drawing, or a style of 0, the font is left to the view.
            if (view_->defaultDraw_ || record.FontStyle == 0)
                return {};
            QFont font = view_->font();
            font.setBold((record.FontStyle & fsBold) != 0);
            font.setItalic((record.FontStyle & fsItalic) != 0);
            font.setUnderline((record.FontStyle & fsUnderline) != 0);
            font.setStrikeOut((record.FontStyle & fsStrikeOut) != 0);
            return font;
        }
        case Qt::ForegroundRole: {
            if (view_->defaultDraw_)
                return {};
            // A cell colour wins when the record has an entry for this column; otherwise the row's
            // FontColor applies. Example: a record with two cell colours falls back to FontColor
            // from column 2 on.
            const TColor colour = record.CellFontColors.size() > static_cast<size_t>(AColumn)
                ? record.CellFontColors[static_cast<size_t>(AColumn)]
                : record.FontColor;
            const QColor qcolour = ColorToQColor(colour, view_->palette());
            // The palette's own text colour needs no brush: the delegate uses it
            // anyway, and a brush of the role costs a palette copy per cell.
            if (!qcolour.isValid() || qcolour == view_->palette().color(QPalette::Text))
                return {};
            // One brush is cached between calls, so runs of cells in the same colour return the
            // same QVariant instead of building a new brush each time.
            if (!brushValid_ || brushColour_ != qcolour.rgba()) {
                brush_ = QVariant(QBrush(qcolour));
                brushColour_ = qcolour.rgba();
                brushValid_ = true;
            }
            return brush_;
        }
        default:
            return {};
        }
    }

    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override
    {
        const TVirtualListViewColumnInfo* info = Store.VisibleColumnInfo(ASection);
        // Only horizontal headers have content; their caption and alignment come from the visible
        // column's info.
        if (AOrientation != Qt::Horizontal || info == nullptr)
            return {};
        if (ARole == Qt::DisplayRole)
            return Utf8ToQString(info->Caption);
        if (ARole == Qt::TextAlignmentRole)
            return QVariant::fromValue(ToQtAlignment(info->Alignment));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& AIndex) const override
    {
        if (!AIndex.isValid())
            return Qt::NoItemFlags;
        // No ItemIsEditable flag is set, so edits never go through the model.
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (view_->allowItemRearranging_)
            result |= Qt::ItemIsDragEnabled;
        return result;
    }

    QStringList mimeTypes() const override { return {kRowsMimeType}; }
    QMimeData* mimeData(const QModelIndexList&) const override
    {
        // The payload is an empty marker; at drop time the view works out the moved rows from its
        // own selection.
        auto* data = new QMimeData;
        data->setData(kRowsMimeType, QByteArray());
        return data;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData* AData, Qt::DropAction, int, int, const QModelIndex&) const override
    {
        return AData != nullptr && AData->hasFormat(kRowsMimeType);
    }
    // Nothing is ever inserted through the model; the view's dropEvent rearranges the store
    // instead.
    bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override { return false; }

    // Brings the reported counts to the store's: new columns are inserted,
    // removed columns reset the model, rows come and go at the end.
    void UpdateShape()
    {
        const int columns = Store.VisibleColumnCount();
        const int rows = Store.RowCount();
        // Fewer columns cannot be matched to particular removals, so the model resets and takes
        // both counts in one step. Example: going from 3 to 5 rows inserts rows 3 and 4, and going
        // from 5 to 2 removes rows 2 to 4. Rows whose contents moved send no signal;
        // UpdateRowCount repaints the viewport for them.
        if (columns < columns_) {
            beginResetModel();
            columns_ = columns;
            rows_ = rows;
            endResetModel();
            return;
        }
        if (columns > columns_) {
            beginInsertColumns(QModelIndex(), columns_, columns - 1);
            columns_ = columns;
            endInsertColumns();
        }
        if (rows > rows_) {
            beginInsertRows(QModelIndex(), rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows(QModelIndex(), rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
    }

    void CaptionsChanged()
    {
        // Captions can change without any change of count, so the header is told to reread every
        // section.
        if (columns_ > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    }

private:
    TVirtualListView* view_;
    TVirtualListViewDynamicFetch fetch_;
    // Cache of the last foreground brush and its colour; it is mutable because the data calls are
    // const.
    mutable QVariant brush_;
    mutable QRgb brushColour_ = 0;
    mutable bool brushValid_ = false;
    // The counts last reported to the view, which may lag behind the store until UpdateShape runs.
    int rows_ = 0;
    int columns_ = 0;
};

// Draws empty sub-items of the selected row in the list's highlight colour,
// so a gap in the row does not break its highlight.
class TVirtualListViewDelegate : public QStyledItemDelegate {
public:
    explicit TVirtualListViewDelegate(TVirtualListView* AView) : QStyledItemDelegate(AView), view_(AView) { }

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // Applies only under owner drawing, to sub-items from column 1 on, in a selected row while
        // the view has focus, and only when the cell's text is empty. An invalid highlight colour
        // leaves the cell unpainted.
        if (!view_->defaultDraw_ && AIndex.column() >= 1 && (AOption.state & QStyle::State_Selected) &&
            view_->hasFocus() && AIndex.data(Qt::DisplayRole).toString().isEmpty()) {
            const QColor colour = ColorToQColor(view_->colorHighlight_, view_->palette());
            if (colour.isValid())
                APainter->fillRect(AOption.rect, colour);
            return;
        }
        QStyledItemDelegate::paint(APainter, AOption, AIndex);
    }

private:
    TVirtualListView* view_;
};

TVirtualListView::TVirtualListView(QWidget* AOwner) : QTreeView(AOwner)
{
    // The model is parented to the view, so the store it holds lives as long as the view does.
    model_ = new TVirtualListViewModel(this);
    setModel(model_);
    setItemDelegate(new TVirtualListViewDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Drops count only as copies; dropEvent turns them into a rearrangement of the store.
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);

    connect(header(), &QHeaderView::sectionClicked, this, [this](int AColumn) { HeaderClicked(AColumn); });
    // Pressing or resizing a header section, and scrolling either way, end any open edit first.
    connect(header(), &QHeaderView::sectionPressed, this, [this](int) { EndEdit(); });
    connect(header(), &QHeaderView::sectionResized, this, [this](int, int, int) { EndEdit(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { EndEdit(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { EndEdit(); });
    // Each selection change goes to SelectionChanged, which reports it row by row unless
    // quietSelection_ is raised.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
                SelectionChanged(ASelected, ADeselected);
            });
}

TVirtualListView::~TVirtualListView()
{
    // No editor may apply anything while the children go.
    if (editor_)
        editor_->removeEventFilter(this);
    editor_ = nullptr;
    editing_ = false;
    // The fetch handler is cleared so the model, which is destroyed later as a child, calls no
    // owner code.
    OnFetchDynamicStrColumnContent = nullptr;
}

TVirtualListViewStore& TVirtualListView::Store() { return model_->Store; }
const TVirtualListViewStore& TVirtualListView::Store() const { return model_->Store; }

void TVirtualListView::UpdateRowCount()
{
    // Raised while the model changes shape, so selections lost to a row removal or a reset are not
    // reported to the owner. It is a counter, so quiet sections can nest.
    ++quietSelection_;
    model_->UpdateShape();
    --quietSelection_;
    viewport()->update();
}

void TVirtualListView::Repaint() { viewport()->update(); }

// --- Items and columns -----------------------------------------------------------

void TVirtualListView::Clear()
{
    EndEdit();
    Store().Clear();
    UpdateRowCount();
}

int32_t TVirtualListView::AddItem(int32_t AID, bool AAtTop, TStrArray ATexts, const TIntArray& AIntegers)
{
    // Adding at the top shifts every row down, so an open edit ends first.
    if (AAtTop)
        EndEdit();
    const int32_t index = Store().AddItem(AID, AAtTop, std::move(ATexts), AIntegers);
    // While updating_ is set, both the shape update and OnAddingDone are skipped; EndUpdate
    // updates the shape but reports no additions.
    if (!updating_) {
        UpdateRowCount();
        if (OnAddingDone)
            OnAddingDone(this, TIntArray{index});
    }
    return index;
}

int32_t TVirtualListView::AddCheckItem(bool AChecked, int32_t AID, const std::string& AText1, const std::string& AText2,
                                       const std::string& AText3, const std::string& AText4, const std::string& AText5,
                                       const std::string& AText6)
{
    // Unlike AddItem, this sends no OnAddingDone and ends no edit.
    const int32_t index = Store().AddCheckItem(AChecked, AID, AText1, AText2, AText3, AText4, AText5, AText6);
    if (!updating_)
        UpdateRowCount();
    return index;
}

void TVirtualListView::ClearItems()
{
    // ClearItems is ClearItemsNoEvent followed by OnDeletionDone.
    ClearItemsNoEvent();
    if (OnDeletionDone)
        OnDeletionDone(this);
}

void TVirtualListView::ClearItemsNoEvent()
{
    EndEdit();
    Store().ClearItems();
    UpdateRowCount();
}

void TVirtualListView::ReserveItems(int32_t ACount) { Store().ReserveItems(ACount); }

int32_t TVirtualListView::GetItemCount() const { return Store().GetItemCount(); }

int32_t TVirtualListView::GetNextFreeID(int32_t AStart) const { return Store().GetNextFreeID(AStart); }

int32_t TVirtualListView::AddColumn(TVirtualListViewColumnType AColumnType, int32_t ACellIndex,
                                    const std::string& ACaption, int32_t AWidth, int32_t AColumnID,
                                    TAlignment AAlignment, TVirtualListViewEditType AEditType,
                                    TVirtualListViewFormatType AFormat, const TStrArray& AOptions)
{
    const int32_t column = Store().AddColumn(AColumnType, ACellIndex, ACaption, AWidth, AColumnID, AAlignment,
                                             AEditType, AFormat, AOptions);
    // A negative result from the store leaves the view untouched.
    if (column < 0)
        return -1;
    UpdateRowCount();
    // A shared description may have changed the caption of earlier columns.
    model_->CaptionsChanged();
    // Proportional mode recomputes every column; otherwise only the new column takes its width,
    // with negative widths clamped to 0.
    if (proportionalWidths_)
        RefreshColumnWidths();
    else
        header()->resizeSection(column, std::max(AWidth, 0));
    return column;
}

void TVirtualListView::SetColumnCaption(TVirtualListViewColumnType AColumnType, int32_t ACellIndex,
                                        const std::string& ACaption)
{
    if (Store().SetColumnCaption(AColumnType, ACellIndex, ACaption))
        model_->CaptionsChanged();
}

void TVirtualListView::BeginUpdate()
{
    setUpdatesEnabled(false);
    // updating_ is a flag, not a counter, so the first EndUpdate ends any deferral.
    updating_ = true;
}

void TVirtualListView::EndUpdate()
{
    updating_ = false;
    UpdateRowCount();
    setUpdatesEnabled(true);
}

void TVirtualListView::ExportToArray2D(bool AWithID, bool AWithChecked, bool AWithHeader, TStrArray2D& AResult) const
{
    Store().ExportToArray2D(AWithID, AWithChecked, AWithHeader, AResult);
}

void TVirtualListView::ImportFromArray2D(bool AWithID, bool AWithChecked, const TStrArray2D& AData, bool AClearFirst)
{
    if (AClearFirst)
        EndEdit();
    // The flag is saved and restored, so a caller already inside BeginUpdate keeps its deferral
    // and gets the shape update from its own EndUpdate.
    const bool wasUpdating = updating_;
    updating_ = true;
    Store().ImportFromArray2D(AWithID, AWithChecked, AData, AClearFirst);
    updating_ = wasUpdating;
    if (!wasUpdating)
        UpdateRowCount();
}

void TVirtualListView::SortItems(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, bool AAscending)
{
    EndEdit();
    // Nothing happens, and OnSortingDone is not sent, when the store reports that it did not sort.
    if (!Store().Sort(AColumnType, ACellIndex, AAscending, sortStable_))
        return;
    // With the filter on, the shape is brought up to date; without it a repaint is enough.
    if (Store().GetFilterOn())
        UpdateRowCount();
    else
        Repaint();
    if (OnSortingDone)
        OnSortingDone(this);
}

// --- Owner access ------------------------------------------------------------------

const TVirtualListViewItems& TVirtualListView::GetItems() const { return Store().Items(); }

namespace {

template <typename Setter> void SetItemField(TVirtualListViewStore& AStore, int32_t AIndex, const Setter& ASetter)
{
    // Indices out of range are ignored, but the setters still repaint.
    if (AStore.IsItemIndex(AIndex))
        ASetter(AStore.ItemRef(AIndex));
}

} // namespace

void TVirtualListView::SetItemImageIndex(int32_t AIndex, int32_t AImageIndex)
{
    SetItemField(Store(), AIndex, [AImageIndex](TVirtualListViewItem& AItem) { AItem.ImageIndex = AImageIndex; });
    Repaint();
}

void TVirtualListView::SetItemTag(int32_t AIndex, int32_t ATag)
{
    SetItemField(Store(), AIndex, [ATag](TVirtualListViewItem& AItem) { AItem.Tag = ATag; });
    Repaint();
}

void TVirtualListView::SetItemFontStyle(int32_t AIndex, TFontStyles AStyle)
{
    SetItemField(Store(), AIndex, [AStyle](TVirtualListViewItem& AItem) { AItem.FontStyle = AStyle; });
    Repaint();
}

void TVirtualListView::SetItemFontColor(int32_t AIndex, TColor AColor)
{
    SetItemField(Store(), AIndex, [AColor](TVirtualListViewItem& AItem) { AItem.FontColor = AColor; });
    Repaint();
}

void TVirtualListView::SetItemBackgroundColor(int32_t AIndex, TColor AColor)
{
    SetItemField(Store(), AIndex, [AColor](TVirtualListViewItem& AItem) { AItem.BackgroundColor = AColor; });
    Repaint();
}

void TVirtualListView::SetItemCellFontColors(int32_t AIndex, const std::vector<TColor>& AColors)
{
    SetItemField(Store(), AIndex, [&AColors](TVirtualListViewItem& AItem) { AItem.CellFontColors = AColors; });
    Repaint();
}

void TVirtualListView::SetItemChangeable(int32_t AIndex, bool AChangeable)
{
    SetItemField(Store(), AIndex, [AChangeable](TVirtualListViewItem& AItem) { AItem.Changeable = AChangeable; });
    Repaint();
}

void TVirtualListView::AddFilter(const TVirtualListViewFilterRec& AFilter) { Store().AddFilter(AFilter); }
void TVirtualListView::ClearFilters() { Store().ClearFilters(); }
const TIntArray& TVirtualListView::GetRowList() const { return Store().RowList(); }
const TVirtualListViewColumnInfos& TVirtualListView::ColumnInfos() const { return Store().ColumnInfos(); }

// --- Properties ----------------------------------------------------------------------

void TVirtualListView::SetAllowItemRearranging(bool AValue)
{
    allowItemRearranging_ = AValue;
    // The model's flags read allowItemRearranging_, so rows stop being draggable at once, and the
    // drag handlers refuse drops as well.
    setDragEnabled(AValue);
}

void TVirtualListView::SetShowIcons(bool AValue)
{
    showIcons_ = AValue;
    // The icon size follows the image list, and is an empty size when icons are off.
    setIconSize(AValue ? QSize(imageList_.Width(), imageList_.Height()) : QSize());
    Repaint();
}

int32_t TVirtualListView::GetItemLimit() const { return Store().GetItemLimit(); }

void TVirtualListView::SetItemLimit(int32_t AValue)
{
    if (AValue == Store().GetItemLimit())
        return;
    // Lowering the limit below the current count ends editing first, since rows may go.
    if (AValue < GetItemCount())
        EndEdit();
    Store().SetItemLimit(AValue);
    if (!updating_)
        UpdateRowCount();
}

void TVirtualListView::SetCheckboxes(bool AValue)
{
    if (AValue == checkboxes_)
        return;
    checkboxes_ = AValue;
    // The image list is emptied and icons turned off first. Turning check boxes on loads the check
    // box images and shows icons again, so any previous image list is lost either way.
    imageList_.Clear();
    SetShowIcons(false);
    if (AValue) {
        CheckBoxStateImages(imageList_);
        SetShowIcons(true);
    }
}

void TVirtualListView::SetDefaultDraw(bool AValue)
{
    defaultDraw_ = AValue;
    Repaint();
}

bool TVirtualListView::GetFilterOn() const { return Store().GetFilterOn(); }

void TVirtualListView::SetFilterOn(bool AValue)
{
    if (AValue == Store().GetFilterOn())
        return;
    EndEdit();
    Store().SetFilterOn(AValue);
    // The filter is applied only when it is switched on; switching it off applies nothing before
    // the shape update.
    if (AValue)
        Store().ApplyFilter();
    UpdateRowCount();
}

void TVirtualListView::SetColorHighlight(TColor AValue)
{
    colorHighlight_ = AValue;
    Repaint();
}

bool TVirtualListView::GetMultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TVirtualListView::SetMultiSelect(bool AValue)
{
    setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualListView::SetProportionalWidths(bool AValue)
{
    proportionalWidths_ = AValue;
    RefreshColumnWidths();
}

void TVirtualListView::RefreshColumnWidths()
{
    const int32_t columns = Store().VisibleColumnCount();
    // Fixed mode sets each visible column to its own width, clamped to 0.
    if (!proportionalWidths_) {
        for (int32_t c = 0; c < columns; ++c)
            header()->resizeSection(c, std::max(Store().VisibleColumnInfo(c)->Width, 0));
        return;
    }
    int64_t sum = 0;
    for (const TVirtualListViewColumnInfo& info : Store().ColumnInfos())
        sum += info.Width;
    // Weights that add up to nothing give no proportions: keep the widths.
    if (sum <= 0)
        return;
    // Each column gets its width's share of the view width less 25, rounded down. Example: two
    // columns of width 1 and 3 in a 425-pixel view share 400 pixels and get 100 and 300.
    const long double available = static_cast<long double>(width()) - 25.0L;
    for (int32_t c = 0; c < columns; ++c) {
        const long double share =
            std::floor(static_cast<long double>(Store().VisibleColumnInfo(c)->Width) * available / sum);
        // A view narrower than 25 pixels gives negative shares, which are clamped to 0.
        header()->resizeSection(c, std::max(static_cast<int>(share), 0));
    }
}

// --- Selection, sorting, deleting, rearranging ------------------------------------------

void TVirtualListView::ClearSelectionQuietly()
{
    ++quietSelection_;
    clearSelection();
    --quietSelection_;
}

void TVirtualListView::SelectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected)
{
    // Changes made while quietSelection_ is raised reach no callback and leave the last-selected
    // fields unchanged.
    if (quietSelection_ > 0)
        return;
    const auto report = [this](const QItemSelection& ARanges, bool ASelectedState) {
        for (const QItemSelectionRange& range : ARanges) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                const int32_t item = Store().RowToItem(row);
                if (item < 0)
                    continue;
                lastSelectedID_ = Store().Items()[static_cast<size_t>(item)].ID;
                lastSelectedRow_ = row;
                if (OnSelectVirtualListItem)
                    OnSelectVirtualListItem(this, row, ASelectedState, item, lastSelectedID_);
            }
        }
    };
    // Deselections are reported before selections. lastSelectedID_ and lastSelectedRow_ follow the
    // last row reported, so when anything was selected they end on a selected row. Rows with no
    // item are skipped.
    report(ADeselected, false);
    report(ASelected, true);
}

TIntArray TVirtualListView::SelectedRows() const
{
    TIntArray rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    // Selection ranges may overlap, so the rows are sorted and deduplicated and each row appears
    // once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TVirtualListView::HeaderClicked(int32_t AColumn)
{
    // A user's action: the owner hears of every row it deselects.
    clearSelection();
    const TVirtualListViewColumnInfo* info = Store().VisibleColumnInfo(AColumn);
    if (info == nullptr || info->ColumnType == TVirtualListViewColumnType::vlvColNone || !allowSortingColumnHeaders_)
        return;
    const bool ascending = headerSortToggle_;
    // One toggle serves every column, so successive clicks alternate direction even when they fall
    // on different columns.
    headerSortToggle_ = !headerSortToggle_;
    SortItems(info->ColumnType, info->CellIndex, ascending);
}

void TVirtualListView::DeleteSelected()
{
    const TIntArray rows = SelectedRows();
    if (rows.empty())
        return;
    EndEdit();
    // erase is indexed by item, not by row. It first marks the candidates, and with a handler it
    // is overwritten by each answer.
    std::vector<bool> erase(static_cast<size_t>(GetItemCount()), false);
    TIntArray candidates; // (row, item) pairs in row order
    for (const int32_t row : rows) {
        const int32_t item = Store().RowToItem(row);
        // A row whose item is already marked is skipped, so each item is asked about once.
        if (item >= 0 && !erase[static_cast<size_t>(item)]) {
            erase[static_cast<size_t>(item)] = true;
            candidates.push_back(row);
        }
    }
    // With the filter on, every shown row may be selected while hidden items
    // remain: only a selection of every item empties the list at once.
    if (static_cast<int32_t>(candidates.size()) == GetItemCount() && !OnDeleteItem) {
        // A quiet clear: the owner hears only OnDeletionDone, not each deselection.
        ClearSelectionQuietly();
        ClearItems();
        return;
    }
    setUpdatesEnabled(false);
    if (OnDeleteItem) {
        bool applyToAll = false;
        // Setting the handler's last flag makes its answer hold for every remaining candidate,
        // without further calls. Example: for rows 1, 4 and 6, row 1 follows its own answer; if
        // row 4 answers no and sets the flag, rows 4 and 6 are both kept.
        bool answerForAll = true;
        for (const int32_t row : candidates) {
            const int32_t item = Store().RowToItem(row);
            bool canDelete = true;
            if (applyToAll) {
                canDelete = answerForAll;
            } else {
                bool applyThis = false;
                OnDeleteItem(this, row, item, Store().Items()[static_cast<size_t>(item)].ID, canDelete, applyThis);
                if (applyThis) {
                    applyToAll = true;
                    answerForAll = canDelete;
                }
            }
            erase[static_cast<size_t>(item)] = canDelete;
        }
    }
    // All marked items are erased in one step after every question is answered, so item indices
    // stay valid throughout the loop.
    Store().EraseItems(erase);
    // Cleared quietly, because the selected rows no longer hold the same items.
    ClearSelectionQuietly();
    UpdateRowCount();
    setUpdatesEnabled(true);
    if (OnDeletionDone)
        OnDeletionDone(this);
}

void TVirtualListView::DropOnRow(int32_t ARow)
{
    EndEdit();
    // The target is the item under the drop row, or -1 for a drop below the last row. The moved
    // items are passed in item order, not row order.
    const int32_t target = ARow < 0 ? -1 : Store().RowToItem(ARow);
    TIntArray selected;
    for (const int32_t row : SelectedRows()) {
        const int32_t item = Store().RowToItem(row);
        if (item >= 0)
            selected.push_back(item);
    }
    std::sort(selected.begin(), selected.end());
    setUpdatesEnabled(false);
    Store().MoveItems(selected, target);
    // The rows the selection marked now hold other items, so it is cleared without reporting.
    ClearSelectionQuietly();
    UpdateRowCount();
    setUpdatesEnabled(true);
    if (OnRearrangingDone)
        OnRearrangingDone(this);
}

// --- Platform events -------------------------------------------------------------------

void TVirtualListView::resizeEvent(QResizeEvent* AEvent)
{
    QTreeView::resizeEvent(AEvent);
    if (proportionalWidths_)
        RefreshColumnWidths();
    if (OnResize)
        OnResize(this);
}

void TVirtualListView::mousePressEvent(QMouseEvent* AEvent)
{
    // A press on the list took the focus from the editor, which applied it.
    EndEdit();
    // The base handler runs first, so selection is settled before any check box toggles.
    QTreeView::mousePressEvent(AEvent);
    const QPoint point = AEvent->position().toPoint();
    // The check box sits at the start of the row: on the right when the
    // layout runs from right to left.
    const int fromStart = isRightToLeft() ? viewport()->width() - 1 - point.x() : point.x();
    // A toggle needs check boxes and a press within 17 pixels of the row's start edge, unless
    // checkboxViaRow_ lets the whole row toggle.
    if (!checkboxes_ || (fromStart > 17 && !checkboxViaRow_))
        return;
    const QModelIndex index = indexAt(point);
    const int32_t item = index.isValid() ? Store().RowToItem(index.row()) : -1;
    // A press on an item that is not Changeable leaves it unchecked or checked as before; only the
    // view's normal selection handling happens.
    if (item < 0 || !Store().Items()[static_cast<size_t>(item)].Changeable)
        return;
    TVirtualListViewItem& record = Store().ItemRef(item);
    record.Checked = !record.Checked;
    if (OnCheckItem)
        OnCheckItem(this, index.row(), record.Checked, item, record.ID);
    Repaint();
}

void TVirtualListView::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QTreeView::mouseReleaseEvent(AEvent);
    // OnClick follows the base handling, and only for left-button releases.
    if (AEvent->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    EndEdit();
    // The cell is read from the click position before the base handler runs.
    const TVirtualListViewCellInfo cell = CellAt(AEvent->position().toPoint());
    // The view's own handling first: it may treat the event as a new press,
    // which would end an editor opened before it.
    QTreeView::mouseDoubleClickEvent(AEvent);
    if (cell.ListItem >= 0 && cell.EditType != TVirtualListViewEditType::vlvEditNone)
        BeginEdit(cell);
    if (OnDblClick)
        OnDblClick(this);
}

void TVirtualListView::keyPressEvent(QKeyEvent* AEvent)
{
    // Only the four main modifiers are compared, so the keypad modifier does not stop a Ctrl
    // shortcut from matching.
    const Qt::KeyboardModifiers modifiers =
        AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier) {
        switch (AEvent->key()) {
        case Qt::Key_A:
            // Reported row by row, as a selection by mouse is.
            selectAll();
            AEvent->accept();
            return;
        // Copy and paste are left entirely to the owner; the key is consumed even when no handler
        // is set.
        case Qt::Key_C:
            if (OnCopy)
                OnCopy(this);
            AEvent->accept();
            return;
        case Qt::Key_V:
            if (OnPaste)
                OnPaste(this);
            AEvent->accept();
            return;
        default:
            break;
        }
    }
    // Delete, with any modifiers, is consumed when allowed; otherwise it falls through to the tree
    // view.
    if (AEvent->key() == Qt::Key_Delete && allowDelKey_) {
        DeleteSelected();
        AEvent->accept();
        return;
    }
    QTreeView::keyPressEvent(AEvent);
}

void TVirtualListView::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Only drags started in this view are taken. The base handler runs first to set up its drag
    // state, and then the action is forced to copy.
    if (allowItemRearranging_ && AEvent->source() == this) {
        QTreeView::dragEnterEvent(AEvent);
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    } else {
        AEvent->ignore();
    }
}

void TVirtualListView::dragMoveEvent(QDragMoveEvent* AEvent)
{
    // The view's handling scrolls near the edges and places the drop marker.
    QTreeView::dragMoveEvent(AEvent);
    if (allowItemRearranging_ && AEvent->source() == this) {
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    } else {
        // Refusing here after the base handling still leaves the auto-scroll and the marker it set
        // up.
        AEvent->ignore();
    }
}

void TVirtualListView::dropEvent(QDropEvent* AEvent)
{
    if (!allowItemRearranging_ || AEvent->source() != this) {
        AEvent->ignore();
        return;
    }
    const QModelIndex index = indexAt(AEvent->position().toPoint());
    // indexAt gives an invalid index below the last row, which DropOnRow turns into target -1.
    DropOnRow(index.isValid() ? index.row() : -1);
    // A copy action keeps the view from removing the dragged rows itself.
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
    // The base drop handler is never called, so the drag state the view entered is reset here.
    setState(QAbstractItemView::NoState);
}
