#pragma once
// A report list over item records (owner data): the list keeps no items of
// its own; a flat model builds each shown text from the item store when a
// row is painted, so lists of 10^5 rows stay quick. Columns are bound to text
// or integer cells by column descriptions and formatted on display.
//
// - Rows are the items, or with FilterOn the items the filter let through.
//   Every operation a user starts on rows (deleting, dragging, checking,
//   drawing, editing) works on the items shown in those rows.
// - Adding items outside BeginUpdate/EndUpdate updates the row count at once;
//   row count changes add or remove rows at the end in one step, so the
//   selection stays on its rows as in any owner-data list.
// - The "platform item" of the events is the row (-1 for none).
// - In-cell editing puts a child line edit or combo box on the cell; Enter,
//   Tab and Shift+Tab move it through the table, Esc, a click on the list, a
//   scroll and a header press or resize end it without applying.

#include "VirtualListViewImages.h"
#include "QtBridge.h"
#include "VirtualListViewStore.h"

#include <QObject>
#include <QPointer>
#include <QTreeView>
#include <functional>

class TVirtualListViewModel;

// One cell as the editing events see it; an empty description has -1 in its
// IDs and indexes and no row.
struct TVirtualListViewCellInfo {
    int32_t ItemID = -1;
    int32_t ColumnID = -1;
    int32_t ItemTag = 0;
    int32_t ItemIndex = -1;
    int32_t ColumnIndex = -1;
    int32_t ColumnInfoIndex = -1;
    int32_t ListItem = -1; // the row
    TVirtualListViewColumnType ColumnType = TVirtualListViewColumnType::vlvColNone;
    TVirtualListViewEditType EditType = TVirtualListViewEditType::vlvEditNone;
    TVirtualListViewFormatType Format = TVirtualListViewFormatType::vlvFormatDefault;
    std::string Text;
};

using TVirtualListViewNotify = std::function<void(QObject* Sender)>;
using TVirtualListViewSelectEvent =
    std::function<void(QObject* Sender, int32_t AItem, bool ASelected, int32_t AIndex, int32_t AID)>;
using TVirtualListViewCheckEvent =
    std::function<void(QObject* Sender, int32_t AItem, bool AChecked, int32_t AIndex, int32_t AID)>;
using TVirtualListViewDeleteEvent = std::function<void(QObject* Sender, int32_t AItem, int32_t AIndex, int32_t AID,
                                                       bool& ACanDelete, bool& AApplyToAll)>;
using TVirtualListViewAddingDoneEvent = std::function<void(QObject* Sender, const TIntArray& ARecentlyAddedItems)>;
using TVirtualListViewReplacingDoneEvent = std::function<void(QObject* Sender, int32_t AItemIndexReplaced)>;
using TVirtualListViewCellChangeInitEvent =
    std::function<void(QObject* Sender, const TVirtualListViewCellInfo& ACellInfo, int32_t AIndex, int32_t AID,
                       std::string& AValue, bool& ACanChange, bool& AShowEditInput)>;
using TVirtualListViewCellChangeEvent =
    std::function<void(QObject* Sender, const TVirtualListViewCellInfo& ACellInfo, int32_t AIndex, int32_t AID,
                       const std::string& AOldContent, const std::string& ANewContent, bool& ACanChange)>;
using TVirtualListViewFetchDynamicEvent = std::function<void(
    QObject* Sender, int32_t AItemIndex, int32_t AStrColumnIndex, int32_t& AID, std::string& AContent)>;

class TVirtualListView : public QTreeView {
public:
    explicit TVirtualListView(QWidget* AOwner = nullptr);
    ~TVirtualListView() override;

    // Items and columns ----------------------------------------------------
    // Removes items, the row list, the columns and their descriptions; the
    // cell counts stay.
    void Clear();
    int32_t AddItem(int32_t AID, bool AAtTop, TStrArray ATexts, const TIntArray& AIntegers);
    int32_t AddCheckItem(bool AChecked, int32_t AID, const std::string& AText1, const std::string& AText2,
                         const std::string& AText3, const std::string& AText4, const std::string& AText5,
                         const std::string& AText6);
    void DeleteSelected();
    void ClearItems();
    void ClearItemsNoEvent();
    // Room for ACount items in all, before adding many.
    void ReserveItems(int32_t ACount);
    int32_t GetItemCount() const;
    int32_t GetNextFreeID(int32_t AStart) const;
    // The new column's index, or -1 for vlvColNone.
    int32_t AddColumn(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, const std::string& ACaption,
                      int32_t AWidth, int32_t AColumnID, TAlignment AAlignment, TVirtualListViewEditType AEditType,
                      TVirtualListViewFormatType AFormat, const TStrArray& AOptions);
    void SetColumnCaption(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, const std::string& ACaption);
    // A flag, not a counter.
    void BeginUpdate();
    void EndUpdate();
    void ExportToArray2D(bool AWithID, bool AWithChecked, bool AWithHeader, TStrArray2D& AResult) const;
    void ImportFromArray2D(bool AWithID, bool AWithChecked, const TStrArray2D& AData, bool AClearFirst);
    // Sorts every item (not only the shown rows) by a column's cells.
    void SortItems(TVirtualListViewColumnType AColumnType, int32_t ACellIndex, bool AAscending);

    // The items, by index, and the fields the owner sets; each setter repaints.
    const TVirtualListViewItems& GetItems() const;
    void SetItemImageIndex(int32_t AIndex, int32_t AImageIndex);
    void SetItemTag(int32_t AIndex, int32_t ATag);
    void SetItemFontStyle(int32_t AIndex, TFontStyles AStyle);
    void SetItemFontColor(int32_t AIndex, TColor AColor);
    void SetItemBackgroundColor(int32_t AIndex, TColor AColor);
    void SetItemCellFontColors(int32_t AIndex, const std::vector<TColor>& AColors);
    void SetItemChangeable(int32_t AIndex, bool AChangeable);

    // Filter records: the last record that applies to an item decides.
    void AddFilter(const TVirtualListViewFilterRec& AFilter);
    void ClearFilters();
    const TIntArray& GetRowList() const;

    const TVirtualListViewColumnInfos& ColumnInfos() const;
    TImageList& GetImageList() { return imageList_; }
    int32_t GetLastSelectedID() const { return lastSelectedID_; }
    int32_t GetLastSelectedRow() const { return lastSelectedRow_; }

    // Properties -------------------------------------------------------------
    bool GetAllowDublicates() const { return allowDublicates_; }
    void SetAllowDublicates(bool AValue) { allowDublicates_ = AValue; }
    bool GetAllowItemRearranging() const { return allowItemRearranging_; }
    void SetAllowItemRearranging(bool AValue);
    bool GetAllowDelKey() const { return allowDelKey_; }
    void SetAllowDelKey(bool AValue) { allowDelKey_ = AValue; }
    bool GetAllowSortingColumnHeaders() const { return allowSortingColumnHeaders_; }
    void SetAllowSortingColumnHeaders(bool AValue) { allowSortingColumnHeaders_ = AValue; }
    bool GetShowIcons() const { return showIcons_; }
    void SetShowIcons(bool AValue);
    int32_t GetItemLimit() const;
    void SetItemLimit(int32_t AValue);
    bool GetCheckboxes() const { return checkboxes_; }
    void SetCheckboxes(bool AValue);
    bool GetCheckboxViaRow() const { return checkboxViaRow_; }
    void SetCheckboxViaRow(bool AValue) { checkboxViaRow_ = AValue; }
    bool GetDefaultDraw() const { return defaultDraw_; }
    void SetDefaultDraw(bool AValue);
    bool GetFilterOn() const;
    void SetFilterOn(bool AValue);
    TColor GetColorHighlight() const { return colorHighlight_; }
    void SetColorHighlight(TColor AValue);
    bool GetSortStable() const { return sortStable_; }
    void SetSortStable(bool AValue) { sortStable_ = AValue; }
    bool GetMultiSelect() const;
    void SetMultiSelect(bool AValue);
    // Column widths as weights of the list's width.
    bool GetProportionalWidths() const { return proportionalWidths_; }
    void SetProportionalWidths(bool AValue);

    // The in-cell editor while an edit is open, else null.
    bool IsEditing() const { return editing_; }
    QWidget* GetEditor() const { return editor_; }

    // Events -----------------------------------------------------------------
    TVirtualListViewSelectEvent OnSelectVirtualListItem;
    TVirtualListViewCheckEvent OnCheckItem;
    TVirtualListViewDeleteEvent OnDeleteItem;
    TVirtualListViewAddingDoneEvent OnAddingDone;
    TVirtualListViewNotify OnDeletionDone;
    TVirtualListViewNotify OnRearrangingDone;
    TVirtualListViewNotify OnSortingDone;
    TVirtualListViewNotify OnCopy;
    TVirtualListViewNotify OnPaste;
    TVirtualListViewNotify OnCellChangeDone;
    // Kept for the owner; the list never fires it.
    TVirtualListViewReplacingDoneEvent OnReplacingDone;
    TVirtualListViewCellChangeInitEvent OnCellChangeInit;
    TVirtualListViewCellChangeEvent OnCellChange;
    TVirtualListViewFetchDynamicEvent OnFetchDynamicStrColumnContent;
    TVirtualListViewNotify OnClick;
    TVirtualListViewNotify OnDblClick;
    TVirtualListViewNotify OnResize;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

    // Moves the selected items as a drop on a row does (-1: below the rows).
    void DropOnRow(int32_t ARow);
    // The cell under a point of the viewport.
    TVirtualListViewCellInfo CellAt(const QPoint& APoint) const;
    // Opens an editor on the cell (when its column and item allow it).
    void BeginEdit(const TVirtualListViewCellInfo& ACell);

private:
    friend class TVirtualListViewModel;
    friend class TVirtualListViewDelegate;

    TVirtualListViewStore& Store();
    const TVirtualListViewStore& Store() const;
    void UpdateRowCount();
    void Repaint();
    void RefreshColumnWidths();
    void HeaderClicked(int32_t AColumn);
    void SelectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected);
    // Ascending rows that are selected.
    TIntArray SelectedRows() const;
    void ClearSelectionQuietly();

    // Editing (VirtualListViewEdit.cpp)
    TVirtualListViewCellInfo MakeCellInfo(int32_t ARow, int32_t AColumn) const;
    TVirtualListViewCellInfo NextRowCell(const TVirtualListViewCellInfo& ACell) const;
    TVirtualListViewCellInfo NextColumnCell(const TVirtualListViewCellInfo& ACell) const;
    TVirtualListViewCellInfo PreviousColumnCell(const TVirtualListViewCellInfo& ACell) const;
    TVirtualListViewCellInfo FirstColumnCell(int32_t ARow) const;
    TVirtualListViewCellInfo LastColumnCell(int32_t ARow) const;
    void ScrollColumnIntoView(int32_t AColumn);
    QRect CellRect(int32_t ARow, int32_t AColumn) const;
    void ApplyEdit();
    void EndEdit();
    bool EditorKey(QKeyEvent* AEvent);
    void EditorEnter();
    void EditorTab(bool AForward);

    TVirtualListViewModel* model_ = nullptr;
    TImageList imageList_;
    bool allowDublicates_ = false;
    bool allowItemRearranging_ = true;
    bool allowDelKey_ = true;
    bool allowSortingColumnHeaders_ = true;
    bool showIcons_ = false;
    bool checkboxes_ = false;
    bool checkboxViaRow_ = false;
    bool defaultDraw_ = false;
    TColor colorHighlight_ = clHighlight;
    bool sortStable_ = true;
    bool proportionalWidths_ = false;
    bool updating_ = false;
    bool headerSortToggle_ = true;
    int32_t lastSelectedID_ = -1;
    int32_t lastSelectedRow_ = -1;
    // Selection changes the list makes itself (after a delete, a drop, a new
    // row count) fire no selection event; the user's own, Ctrl+A and the
    // clearing by a header click among them, do.
    int quietSelection_ = 0;

    bool editing_ = false;
    QPointer<QWidget> editor_;
    TVirtualListViewCellInfo currentCell_;
};
