/*
 * Lets the user choose and order the list's columns. SetColumns turns a visibility array into rows
 * whose captions and categories come from the store, and Fill copies those rows into a tree with
 * check boxes and drag-to-reorder. GetColumns reads the order and the checks back from the tree,
 * or from the stored rows when no window has been built yet. Execute builds and fills the window
 * once, and Reset replaces the rows with the store's default set.
 */
#include "QorFileListViewColumnsDialog.h"

#include "DialogRunner.h"
#include "QtBridge.h"

#include <QDialog>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The rows of the dialog. Qt moves a dropped row itself but leaves the
// selection on the row that took the dropped one's old place; the moved row
// is made current and selected again, as after any drag the user makes.
class TColumnRows : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void dropEvent(QDropEvent* AEvent) override
    {
        // The moved row is taken from the selection before the base handler runs, because after
        // the move the selection points at another row.
        QTreeWidgetItem* moved = selectedItems().value(0, nullptr);
        QTreeWidget::dropEvent(AEvent);
        // With nothing selected, or with the row no longer in this tree, the selection stays as Qt
        // left it.
        if (!moved || moved->treeWidget() != this)
            return;
        setCurrentItem(moved);
        scrollToItem(moved);
    }
};

} // namespace

TFileListViewColumnsDialog::TFileListViewColumnsDialog(TFileListViewStore& AList) : list_(AList) { }

TFileListViewColumnsDialog::~TFileListViewColumnsDialog() = default;

void TFileListViewColumnsDialog::SetColumns(const TFileListViewColumnVisInfoArray& AColumns)
{
    rows_.clear();
    for (const TFileListViewColumnVisInfoRec& entry : AColumns) {
        // Indexes outside ColumnInfos are dropped, so GetColumns can return fewer entries than it
        // was given.
        if (entry.Index < 0 || static_cast<size_t>(entry.Index) >= list_.ColumnInfos.size())
            continue;
        const TFileListViewColumnInfo& info = list_.ColumnInfos[static_cast<size_t>(entry.Index)];
        TFileListViewColumnsDialogColInfoRec row;
        row.Index = entry.Index;
        row.ColumnType = info.ColumnType;
        row.Caption = info.Caption;
        // Both encoding columns are captioned the same in the header; here,
        // where they stand side by side, the one with the byte order mark
        // names it as its neighbour column does.
        if (info.ColumnType == TFileListViewColumnType::flvColTextEncodingWithBOM) {
            const int32_t bom = list_.FindColumnInfo(TFileListViewColumnType::flvColTextBOM, 0, false);
            // A caption C becomes C, then " + ", then the BOM column's caption, or C + BOM when no
            // such column exists.
            row.Caption += " + " + (bom >= 0 ? list_.ColumnInfos[static_cast<size_t>(bom)].Caption : std::string("BOM"));
        }
        list_.GetColumnCategoryCaption(info.ColumnType, row.CategoryCaption);
        row.Checked = entry.Visible;
        rows_.push_back(std::move(row));
    }
    // Before Build, Fill does nothing and the rows wait in rows_ until Execute.
    Fill();
}

void TFileListViewColumnsDialog::GetColumns(TFileListViewColumnVisInfoArray& AColumns) const
{
    AColumns.clear();
    // Before Build, rows_ is the only copy. Afterwards the tree holds the user's order and checks,
    // which are never written back to rows_.
    if (!tree_) {
        for (const TFileListViewColumnsDialogColInfoRec& row : rows_)
            AColumns.push_back({row.Index, row.Checked});
        return;
    }
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree_->topLevelItem(i);
        // The column index comes from the user-role data that Fill stored in each item.
        AColumns.push_back({item->data(0, Qt::UserRole).toInt(), item->checkState(0) == Qt::Checked});
    }
}

void TFileListViewColumnsDialog::Build()
{
    window_ = std::make_unique<QDialog>();
    window_->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window_->setWindowTitle(Utf8ToQString(StrColumns));
    window_->resize(430, 480);
    window_->setMinimumSize(350, 350);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(10, 10, 10, 10);
    tree_ = new TColumnRows(window_.get());
    tree_->setObjectName("columns");
    tree_->setRootIsDecorated(false);
    tree_->setHeaderLabels({Utf8ToQString(StrColumn), Utf8ToQString(StrCategory)});
    tree_->header()->resizeSection(0, 190);
    tree_->header()->resizeSection(1, 190);
    // InternalMove lets rows be reordered only within this tree.
    tree_->setDragDropMode(QAbstractItemView::InternalMove);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_);
    auto* buttons = new QHBoxLayout();
    auto* cancel = new QPushButton(Utf8ToQString(StrCancel), window_.get());
    auto* ok = new QPushButton(Utf8ToQString(StrOk), window_.get());
    auto* reset = new QPushButton(Utf8ToQString(StrReset), window_.get());
    cancel->setObjectName("cancel");
    ok->setObjectName("ok");
    reset->setObjectName("reset");
    reset->setToolTip(Utf8ToQString(StrResetToDefault));
    for (QPushButton* button : {cancel, ok, reset})
        button->setMinimumWidth(75);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    buttons->addStretch();
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, window_.get(), [this] { window_->done(kModalCancel); });
    QObject::connect(ok, &QPushButton::clicked, window_.get(), [this] { window_->done(kModalOK); });
    // Reset rebuilds the rows and refills the tree through SetColumns, discarding any order and
    // checks the user has not confirmed.
    QObject::connect(reset, &QPushButton::clicked, window_.get(), [this] {
        TFileListViewColumnVisInfoArray defaults;
        list_.GetDefaultColumnSet(defaults);
        SetColumns(defaults);
    });
    ok->setFocus();
}

void TFileListViewColumnsDialog::Fill()
{
    if (!tree_)
        return;
    // Signals are blocked while the tree is cleared and refilled, so setCheckState sends no
    // per-row change signals.
    const QSignalBlocker blocker(tree_);
    tree_->clear();
    for (const TFileListViewColumnsDialogColInfoRec& row : rows_) {
        auto* item = new QTreeWidgetItem(tree_);
        item->setText(0, Utf8ToQString(row.Caption));
        item->setText(1, Utf8ToQString(row.CategoryCaption));
        item->setData(0, Qt::UserRole, row.Index);
        // Rows are dragged, never dropped into each other.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
        item->setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

int TFileListViewColumnsDialog::Execute()
{
    if (!window_) {
        Build();
        // Any SetColumns call made before Build filled only rows_, so the new tree is filled here.
        Fill();
    }
    return RunModalDialog(*window_);
}
