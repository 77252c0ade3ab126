#pragma once
// The Qt table model over a file list store: as many rows as the store's
// RowCount, one column per shown column. Nothing is cached: every cell is
// produced from the store when the view asks (display text, icon, check
// state, alignment in one lookup), so a reader's hand-over shows at the next
// paint. A row that reaches no item gives nothing for every role.
//
// The owner forwards the store's hooks to RowCountChanged, Repaint and
// ColumnsChanged (ForwardStoreHooks). Row count changes add or remove rows at the end in one
// step, so a selection stays on its row numbers. An exception from the
// host's dynamic-content handler shows "?" and is logged once per turn of the
// event loop; none leaves the model. A path keeps its elements in their
// order whatever their writing direction (IsolatePath).

#include "FileListViewStore.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>

// A path cell's text as drawn: each element holding right-to-left letters
// in an isolate of its own, so elements never swap places, and, right to
// left (ARightToLeft), the whole path in a left-to-right isolate. A path of
// left-to-right elements only is left as it is left to right.
QString IsolatePath(const QString& APath, bool ARightToLeft);

class FileListViewModel : public QAbstractTableModel {
public:
    explicit FileListViewModel(TFileListViewStore& AStore, QObject* AParent = nullptr);

    // The icon of an item's ImageIndex; without it no icon is shown.
    std::function<QIcon(int32_t AImageIndex)> IconForIndex;

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& AIndex, QModelRoleDataSpan ARoles) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

    // The store's row count changed (OnRowCountChanged); the rows' data too.
    void RowCountChanged(int32_t ARowCount);
    // The rows' data changed in place (OnRepaint).
    void Repaint();
    // Rows AFirst to ALast changed in place (clamped to the rows there are):
    // the visible rows after a reader's hand-over.
    void RowsChanged(int AFirst, int ALast);
    // The header must follow the shown columns (OnRefreshColumns): captions
    // only, or the column set itself.
    void ColumnsChanged(bool ACaptions, bool AWidths, bool AStructure);

private:
    void ReportHandlerFailure() const;

    TFileListViewStore& store_;
    int rows_ = 0;
    int columns_ = 0;
    mutable bool failureLogged_ = false;
};

// Forwards the store's row count and repaint hooks to the model, and the
// header hook too unless AHeader is false (an owner that brings a header in
// line takes that hook and tells the model itself).
void ForwardStoreHooks(TFileListViewStore& AStore, FileListViewModel& AModel, bool AHeader = true);
