#pragma once
// The columns dialog of a file list: one row per selectable column with a
// check box (shown or not), its caption and the category of its kind; rows
// are dragged into the wanted order; Reset loads the list's default set into
// the rows (nothing reaches the list before OK). The window is built at the
// first Execute and runs through the dialog runner.

#include "FileListViewStore.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QDialog;
class QTreeWidget;

struct TFileListViewColumnsDialogColInfoRec {
    int32_t Index = 0; // into the list's ColumnInfos
    TFileListViewColumnType ColumnType = TFileListViewColumnType::flvColNone;
    std::string Caption;
    std::string CategoryCaption;
    bool Checked = false;
};
using TFileListViewColumnsDialogColInfoArr = std::vector<TFileListViewColumnsDialogColInfoRec>;

class TFileListViewColumnsDialog {
public:
    explicit TFileListViewColumnsDialog(TFileListViewStore& AList);
    ~TFileListViewColumnsDialog();
    TFileListViewColumnsDialog(const TFileListViewColumnsDialog&) = delete;
    TFileListViewColumnsDialog& operator=(const TFileListViewColumnsDialog&) = delete;

    std::string StrColumns = "Columns", StrColumn = "Column", StrCategory = "Category", StrOk = "OK",
                StrCancel = "Cancel", StrReset = "Reset", StrResetToDefault = "Reset to Default";

    void SetColumns(const TFileListViewColumnVisInfoArray& AColumns);
    void GetColumns(TFileListViewColumnVisInfoArray& AColumns) const;
    const TFileListViewColumnsDialogColInfoArr& Rows() const { return rows_; }
    // The modal result (kModalOK, kModalCancel).
    int Execute();
    // The window, once the first Execute has built it.
    QDialog* Window() const { return window_.get(); }

private:
    void Build();
    void Fill();

    TFileListViewStore& list_;
    TFileListViewColumnsDialogColInfoArr rows_;
    std::unique_ptr<QDialog> window_;
    QTreeWidget* tree_ = nullptr;
};
