#pragma once
// The file list view: a QTableView over the list's model, with the list's
// keys (select all, the Delete variants), check boxes hit in the first 18
// pixels of a row (the last 18 right to left), double click opening the item,
// the cell under a point, an in-place cell editor for columns that declare
// one, the header kept in line with the shown columns, the selection event,
// rearranging by dragging selected rows, and the removal, opening and
// clipboard commands. It registers with the settings object as a file list
// view (TRegisteredFileListView).
//
// What holds:
// - rows are matched to items through RowToDataIndex: with the row filter on,
//   a row shows the item its FilterIndexMap entry names;
// - a one-row selection change fires OnSelectFileListItem per row; select
//   all and clearing are one change with index -1, which fires nothing and
//   leaves LastSelectedIndex at -1;
// - the commands on the selected (or not selected) rows consider only the
//   items rows show; the other removals consider every item; every removal
//   applies the row filter again before the row count is updated;
// - while the row filter is on, no drag starts: rows then stand for other
//   positions than the ones a drop rewrites;
// - every dialog the view opens (export, import, add files, filter options,
//   search folder, columns) ends with the view: destroyed while one is open,
//   the view closes it as Cancel, and nothing after the dialog reaches the
//   view; a search's progress window ends as its Cancel ends it;
// - opening goes through OpenDocumentFunc (a URL of the local file, never a
//   shell command line), so tests can replace it;
// - the view owns the store, the Qt model over it and the language layer
//   (a private companion over the store) and relabels itself once when built;
// - a click on a header section clears the selection and sorts by that
//   column (SortByHeaderClick, alternating direction), then Qt's own handling
//   runs; the header's sort indicator shows the column and direction of the
//   last click that sorted, until the rows are rearranged by a drop or the
//   shown columns change;
// - after every hand-over of reader results and at the end of the reading,
//   the visible rows are announced as changed (dataChanged), so results show
//   without any input;
// - ShowFileIcons on gives the first column the icon of each item's
//   ImageIndex from the view's system icon list (decoration role); off shows
//   none. Items take their ImageIndex when added, whatever the switch;
// - the designed reading options (DesignedReadOut) are taken by Loaded: a host
//   that sets reading options calls Loaded afterwards; otherwise the view
//   takes them when it is first shown;
// - the checksum reader is started by a header refresh only when a checksum
//   column is newly shown, so resizing (with ColumnAutoSize) never restarts it;
// - right to left, the header is mirrored and GetCellInfoAt counts the
//   columns from the right edge, and paths read left to right (the model
//   isolates them);
// - the date columns are at least as wide as a date in the locale's format;
// - with check boxes, the first column is wider by the check box's room, so
//   its values get the column's own width (the stored width leaves it out);
// - rows dropped to rearrange them stay selected where they land;
// - an import that reaches the row limit says so, once the list shows; an
//   import shows the search's progress window, and its Cancel keeps the
//   rows added and says how many, once the list shows;
// - a command that changes the items, their order, the columns or the row
//   filter (a header click, the removals, the dialogs, the filter switch,
//   the file limit, a drop), asked for while an adding lets events through,
//   runs once the adding has ended: each goes through the view's Change,
//   the store's gate;
// - the view is what a program attaches for a batch run (TBatchFileList).

#include "FileListViewModel.h"
#include "FileListViewReaderOwner.h"
#include "FileListViewSpr.h"
#include "QorSettingsObjectControls.h"
#include "ZebProgObj.h"

#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QLocale;
class QMenu;
class TSysIconsImageList;

// A locale's short date and long time patterns in Qt's pattern language, as
// the view takes them for its date columns.
struct TLocaleDatePatterns {
    std::string ShortDate;
    std::string LongTime;
};
TLocaleDatePatterns LocaleDatePatterns(const QLocale& ALocale);
// Makes ALocale's decimal and thousands separators the program's regional
// settings (the foundation's, which every number shown is formatted with).
void TakeRegionalSettings(const QLocale& ALocale);
// What a cell of AText shows in AWidth pixels, in a column whose kind keeps
// numbers whole (KeepsNumbersWhole): the text when it fits; a text that
// begins with a number (after direction marks) is never cut inside its
// digits: its unit goes first, then the whole number gives way to an
// ellipsis. Other texts are left to the view's own eliding.
QString WholeNumberCellText(const QString& AText, const QFontMetrics& AMetrics, int AWidth);
// What a cell of AText shows in AWidth pixels when AText holds right-to-left
// elements in isolates of their own (a path, IsolatePath): elided at its end
// as the style elides it, but with the isolates cut there closed before the
// ellipsis, so it stands at the end of the line and not inside the
// right-to-left name it cut ("misc/…" then the name's beginning, read the
// other way). An isolate of the whole text (right to left) stays around it.
QString IsolatedCellText(const QString& AText, const QFontMetrics& AMetrics, int AWidth);

struct TFileListViewCellInfo {
    int32_t ID = -1;
    int32_t ColumnID = -1;
    int32_t ItemIndex = -1;
    int32_t ColumnIndex = -1;
    int32_t ColumnInfoIndex = -1;
    int32_t Item = -1; // the row; -1 for none
    TFileListViewColumnType ColumnType = TFileListViewColumnType::flvColNone;
    TFileListViewEditType EditType = TFileListViewEditType::flvEditNone;
    TFileListViewFormatType FormatType = TFileListViewFormatType::flvFormatDefault;
    std::string Content;
};

// The new order of a list after the selected rows were dropped: AItems holds
// row n's item at position n; ASelected marks the selected rows; ATarget is
// the row dropped on, or -1 for a drop below the last row. A block dropped on
// a selected row with selected rows above it is kept inside the list.
template <typename T>
void RearrangeDroppedItems(std::vector<T>& AItems, const std::vector<bool>& ASelected, int32_t ATarget);

class TFileListView : public QTableView, public TRegisteredFileListView, public TBatchFileList {
public:
    // The date columns and the numbers follow QLocale::system().
    explicit TFileListView(QWidget* AParent = nullptr);
    // The date columns and the numbers follow ALocale: its separators become
    // the program's regional settings, so a row's dates and numbers have one
    // source.
    explicit TFileListView(const QLocale& ALocale, QWidget* AParent = nullptr);
    TFileListView(const std::string& ALocaleShortDate, const std::string& ALocaleLongTime, QWidget* AParent = nullptr);
    ~TFileListView() override;

private:
    // The view's frames and its end (see life_ below).
    class TLife;
    // Shared with an adding under way (the store's RunAdding), so the view
    // may go while the progress window lets events through: the store then
    // outlives it until the adding has unwound, cut loose from the view.
    std::shared_ptr<TFileListViewStore> storeOwner_;

    // The view's own way to change the store; see Change for everyone else's.
    TFileListViewStore& store_;

public:
    // The list as it is, to read.
    const TFileListViewStore& Store() const { return store_; }

    // A frame of the view's own code (see life_ below): while one is on the
    // stack, the view and the widgets holding it are not freed, whoever
    // asked (a window's close that deletes it, deleteLater on either); they
    // are freed once the outermost frame has returned. A host that deletes
    // the list with a plain delete from inside one of its events breaks
    // Qt's rule for every widget and is not covered.
    class TFrame {
    public:
        explicit TFrame(const TFileListView& AView);
        ~TFrame();
        TFrame(const TFrame&) = delete;
        TFrame& operator=(const TFrame&) = delete;

    private:
        std::shared_ptr<TLife> life_;
    };
    // The end of the view was asked while its code ran: it does nothing
    // more, calls no host, and is freed once that code has returned.
    bool Ending() const;
    // The one door through which the view's commands and a host change the
    // list (its options, events, columns, items), through the store's gate:
    // AChange runs now with the store, or, while an adding lets events
    // through, once the adding has ended, with what it captured when it was
    // given (so it must capture by value what the caller's frame holds).
    // True when it ran now.
    bool Change(std::function<void(TFileListViewStore& AStore)> AChange);
    FileListViewModel Model{store_};

private:
    // The language layer; it writes the store's texts, so only the view holds it.
    TFileListViewSpr spr_{store_};

public:
    // The host's own popup entries (see TFileListViewPopUpCustomItem).
    std::vector<TFileListViewPopUpCustomItem>& PopUpCustomItems() { return spr_.PopUpCustomItems; }
    TFileListViewReaders& Readers() { return readers_->Readers(); }
    // Takes the current reading options as the designed ones; see the header comment.
    void Loaded();
    // The system icon list the first column shows icons from.
    TSysIconsImageList& SysIcons() const { return *sysIcons_; }

    // Opens a path with the desktop's default application; true on success.
    std::function<bool(const std::string& APath)> OpenDocumentFunc;
    // Shows the file manager's properties of a path.
    std::function<void(const std::string& APath)> ShowPropertiesFunc;

    std::function<void(const TFileListViewCellInfo& ACellInfo, const std::string& AOldContent,
                       const std::string& ANewContent, bool& ACanChange)>
        OnCellChange;

    // Options with side effects; each waits, with its follow-ups, while an
    // adding lets events through (Change).
    bool MultiSelect() const;
    void SetMultiSelect(bool AValue);
    void SetCheckboxes(bool AValue);
    void SetAllowItemRearranging(bool AValue);
    void SetShowFileIcons(bool AValue) override;
    void SetFileLimit(int32_t AValue);
    void SetColumnAutoSize(bool AValue);
    void SetFilterOn(bool AValue);

    // Cell information and the editor.
    void GetCellInfoAt(int32_t AX, int32_t AY, TFileListViewCellInfo& ACellInfo) const;
    static void ClearCellInfo(TFileListViewCellInfo& ACellInfo);
    void CloseCellEditor();
    bool IsEditing() const { return editing_; }
    QWidget* CellEditor() const;

    // The header.
    void RefreshColumns(bool ACaptions, bool AWidths, bool AStructure);
    // A click on the header section of AColumn, as the user makes it.
    void ColClick(int32_t AColumn);

    // Selection.
    TIntArray SelectedRows() const;
    void SelectAllRows();
    void ClearRowSelection();
    // The selection event of one row (-1: none, as for select all and clearing).
    void ListSelectItem(int32_t ARow, bool ASelected);
    // Drops the selected rows on a row (-1: below the last one). Given while
    // an adding lets events through, it waits and then moves the items of
    // the rows selected when it was given, in the order it made of the rows
    // then; the items added meanwhile follow them.
    void DropSelectedRows(int32_t ATargetRow);

    // The standard popup menu.
    void SetShowStandardPopUpMenu(bool AValue);
    void RebuildPopUpMenu();
    void SetPopUpMenuCaptions();
    QMenu* PopUpMenu() const { return popUpMenu_.get(); }
    // Shows and hides the entries for the list's current state.
    void PreparePopUpMenu();
    std::function<void(int32_t APopUpItemID, int32_t ARow, int32_t AIndex, int32_t AID, const std::string& AFileName)>
        OnPopUpClick;

    // Commands.
    void OpenSelected();
    std::string GetContainingFolder(int32_t AIndex) const;
    void OpenContainingFolders();
    void CopySelectedToClipboard();
    void ShowItemProperties(int32_t AIndex);
    void ShowSelectedProperties();
    void RemoveSelected() { RemoveSelectedRows(false); }
    void RemoveNotSelected() { RemoveSelectedRows(true); }
    void RemoveSelectedRows(bool ANotSelected);
    void RemoveAll();
    void RemoveNotMatchingFilter();
    void RemoveNonexistent();
    void RemoveWithStatus(int32_t AStatus, bool AEqual);
    bool ItemMatchesAddingFilter(int32_t AIndex) const;
    bool AnyItemNotMatchingFilter() const;
    void ShowAddFilesDialog();
    void ShowImportDialog();
    void ShowExportDialog();
    void ShowSearchFolderDialog();
    void ShowFilterOptionsDialog();
    void BeginUpdate();
    void EndUpdate();

    // TRegisteredFileListView.
    void SetLanguage() override;
    void SaveSettings(TConfigSaver& ASettings, bool ASaveColumnWidths, const std::string& ASection) override;
    void LoadSettings(TConfigSaver& ASettings, const std::string& ASection) override;
    void ResetToDefault() override;
    void ShowColumnsDialog() override;

    // TBatchFileList.
    void SetShowFileSearchProgressDialog(bool AValue) override { store_.SetShowFileSearchProgressDialog(AValue); }
    void AddFileToList(const std::string& AFileName, bool AFlag) override { store_.AddFileToList(AFileName, AFlag); }
    void AddFolder(const std::string& AFolder) override { store_.AddFolder(AFolder); }
    void SetSearchSubDirectories(bool AValue) override { store_.SetSearchSubDirectories(AValue); }
    void SetAddHiddenFiles(bool AValue) override { store_.SetAddHiddenFiles(AValue); }
    void SetAddOnlyTextFiles(bool AValue) override { store_.SetAddOnlyTextFiles(AValue); }
    void ChangeAddingFilters(
        std::function<void(TFileExtensionFilterObj& AExtensions, TFileNameFilterObj& ANames)> AChange) override
    {
        Change([AChange = std::move(AChange)](TFileListViewStore& AStore) {
            AChange(AStore.FileExtensionFilter, AStore.FileNameFilter);
        });
    }

protected:
    bool event(QEvent* AEvent) override;
    bool viewportEvent(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void startDrag(Qt::DropActions AActions) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;
    // The cell editor's keys and focus (see OpenCellEditor).
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    // Tests build states directly (items, info elements, the filter map)
    // through an access struct of their own.
    friend struct TFileListViewTestAccess;
    void Init();
    // The bodies of the commands of the same names, which reach them through Change.
    void SetFileLimitNow(int32_t AValue);
    void SetFilterOnNow(bool AValue);
    void ColClickNow(int32_t AColumn);
    void DropSelectedRowsNow(int32_t ATargetRow);
    // The order a drop on ATargetRow makes of the items, the selected rows
    // marked in ASelected; empty when rows cannot be rearranged now.
    TIntArray DroppedOrder(int32_t ATargetRow, std::vector<bool>& ASelected) const;
    // Puts the items in AOrder and keeps the rows marked in ASelected (by
    // their positions before) selected where they land.
    void FinishDrop(const TIntArray& AOrder, const std::vector<bool>& ASelected);
    void ShowColumnsDialogNow();
    void RemoveAllNow();
    void RemoveNotMatchingFilterNow();
    void RemoveNonexistentNow();
    void RemoveWithStatusNow(int32_t AStatus, bool AEqual);
    void ShowAddFilesDialogNow();
    void ShowImportDialogNow();
    void ShowExportDialogNow();
    void BeginUpdateNow();
    void EndUpdateNow();
    void ShowSearchFolderDialogNow();
    void ShowFilterOptionsDialogNow();
    // Tells the user that an import stopped at the row limit.
    void ReportImportLimit(const std::string& AFileName, int64_t ARefused);
    // Tells the user how many rows a cancelled import added, of the lines its list held.
    void ReportImportCanceled(const std::string& AFileName, int64_t AAdded, int64_t ALines);
    // The width the check boxes take from the first column (0 without them);
    // the header gives it the column's own width besides.
    int CheckBoxRoom() const;
    // Widens the date columns to a date in the list's format.
    void FitDateColumns();
    // The visible rows are to be drawn again with what the readers handed over.
    void InvalidateVisibleRows();
    void SelectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected);
    void ToggleCheckAt(const QPoint& APos);
    // The editor commits its text on Enter, or when the focus moves from it
    // into the list (a click on another row); Escape closes it keeping the
    // old text, and so does every other end (the list hidden with its
    // window, a scroll, a header change). The focus leaving the window
    // leaves it open.
    void OpenCellEditor(const TFileListViewCellInfo& ACell);
    void CommitCellEditor();
    bool OpenPath(const std::string& APath, bool AIsFolder) const;
    // Removes the items AGoes names (by item position), asking OnDeleteItem.
    void RemoveItems(const std::function<bool(int32_t AIndex)>& AGoes, bool AClearSelection);
    // The store's removal of whole runs of items, with the editor closed and
    // the selection cleared.
    void RemoveItemRuns(const std::vector<std::pair<int32_t, int32_t>>& ARuns);
    // Removes the shown items ASelected marks (ASelectedCount of them), or
    // with ANotSelected the shown items it does not mark.
    void RemoveMarkedItems(const std::vector<bool>& ASelected, size_t ASelectedCount, bool ANotSelected);
    // The selected rows as runs (first, last), in order, merged where they touch.
    std::vector<std::pair<int32_t, int32_t>> SelectedRowRuns() const;
    std::vector<int32_t> ItemRows() const;
    void PopUpClick(int32_t ATag);
    // Shows the sort indicator the last sorting click left.
    void ShowSortIndicator();
    // The row Qt's current index names when selected, else the first selected row; -1 for none.
    int32_t SelectedRow() const;

    // A dialog the view opens, while its runner shows it: a frame of the
    // view's, whose end closes it as Cancel does and takes it out of the
    // view's children (its runner and its owner in the opening call still
    // hold it). After the run the opening call asks ViewAlive and, with the
    // view ending or gone, touches nothing of it any more.
    class TOwnDialog {
    public:
        TOwnDialog(TFileListView& AView, std::function<QDialog*()> AWindow);
        ~TOwnDialog();
        TOwnDialog(const TOwnDialog&) = delete;
        TOwnDialog& operator=(const TOwnDialog&) = delete;
        bool ViewAlive() const { return !view_.isNull() && !view_->Ending(); }
        // Closes the dialog as Cancel and frees it from the view.
        void End();

    private:
        TFrame frame_;
        QPointer<TFileListView> view_;
        std::function<QDialog*()> window_;
    };
    std::vector<TOwnDialog*> ownDialogs_;

    // The view's end while its own code runs. A host's handler (any event,
    // a question it asks), a dialog or a search's progress window may run a
    // nested loop in which the window is closed or the view is given
    // deleteLater. One guard holds for every door: each of the view's
    // frames (its Qt event handlers, the slots it connects, its commands
    // and every call out to a host, CallEvent) holds a TFrame; while any is
    // on the stack, the freeing of the view or of a widget holding it is put
    // off until the outermost frame has returned, and the view ends at once
    // all the same: it ends its dialogs as Cancel, closes the cell editor,
    // cancels an adding and calls no host event any more (Ending), so its
    // own work after the event stops. Objects the view frees whose code may
    // be on the stack (the popup menu, the cell editors) are freed by the
    // outermost frame too (FreeWhenIdle).
    std::shared_ptr<TLife> life_;
    // Runs AHandler, code of an object the view frees, in a frame and inside
    // the barrier.
    void RunHandler(const char* AWhere, const std::function<void()>& AHandler);
    // Frees AObject, or hands it to the outermost frame, which frees it once
    // it has returned.
    void FreeWhenIdle(QObject* AObject);
    // The end was asked while a frame runs (AGoing: the view or a widget
    // holding it): what the end does, but freeing.
    void BeginEnd(QObject* AGoing);

    // The folder of the list last exported or imported, where the import and
    // export dialogs open; empty before the first.
    std::string listFolder_;
    // The sort indicator's section (-1: none) and direction.
    int sortSection_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::unique_ptr<QMenu> popUpMenu_;
    std::unique_ptr<TFileListViewReaderOwner> readers_;
    TSysIconsImageList* sysIcons_ = nullptr; // a child of the view
    bool loaded_ = false;
    // The checksum columns (by checksum index) shown at the last header refresh.
    uint32_t shownCheckSums_ = 0;
    bool editing_ = false;
    bool bulkSelection_ = false;
    QLineEdit* editLine_ = nullptr;
    QComboBox* editCombo_ = nullptr;
    TFileListViewCellInfo editCell_;
};

template <typename T>
void RearrangeDroppedItems(std::vector<T>& AItems, const std::vector<bool>& ASelected, int32_t ATarget)
{
    const auto count = static_cast<int32_t>(std::min(AItems.size(), ASelected.size()));
    const bool atEnd = ATarget < 0 || ATarget >= count;
    const int32_t target = atEnd ? count : ATarget;
    std::vector<T> moved;
    int32_t write = 0;
    int32_t above = 0;
    for (int32_t n = 0; n < count; ++n) {
        if (!ASelected[static_cast<size_t>(n)]) {
            if (write != n)
                AItems[static_cast<size_t>(write)] = std::move(AItems[static_cast<size_t>(n)]);
            ++write;
        } else {
            moved.push_back(std::move(AItems[static_cast<size_t>(n)]));
            if (n < target)
                ++above;
        }
    }
    const auto movedCount = static_cast<int32_t>(moved.size());
    if (movedCount == 0)
        return;
    int32_t position = count - movedCount;
    if (!atEnd) {
        position = above <= 1 ? target : target - (above - 1);
        // A target that is itself selected with selected rows above it would
        // put the block past the end: the block goes after the last unselected item.
        position = std::clamp(position, 0, write);
        for (int32_t n = count - movedCount - 1; n >= position; --n)
            AItems[static_cast<size_t>(n + movedCount)] = std::move(AItems[static_cast<size_t>(n)]);
    }
    for (int32_t k = 0; k < movedCount; ++k)
        AItems[static_cast<size_t>(position + k)] = std::move(moved[static_cast<size_t>(k)]);
}
