/*
 * Serves a file list store to Qt views as a flat table and prepares path texts for right-to-left
 * layouts. Row and column counts are copied at construction and then change only through
 * RowCountChanged and ColumnsChanged, which the store's hooks reach through ForwardStoreHooks.
 * Every cell value is read from the store on each request in multiData, and data funnels into it.
 * A display text that starts with the path delimiter goes through IsolatePath, and a failure that
 * GetCellText reports is logged at most once per event-loop turn.
 */
#include "FileListViewModel.h"

#include "FileListViewCellTexts.h"
#include "QtBridge.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcFileList, "tinkola.filelist")

Qt::Alignment AlignmentOf(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignCenter;
    // Any other alignment value draws left-aligned.
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Unicode bidirectional controls: LRI opens a left-to-right isolate, FSI opens an isolate whose
// direction comes from its first strong letter, and PDI closes either.
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool HasRightToLeft(const QString& AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        char32_t code = AText[i].unicode();
        // A surrogate pair is joined into one code point so that letters outside the Basic
        // Multilingual Plane get their own direction; a lone surrogate is tested as it is.
        if (AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(AText[i], AText[i + 1]);
            ++i;
        }
        const QChar::Direction direction = QChar::direction(code);
        // Only the strong right-to-left classes count, R and AL, so digits and neutral characters
        // never trigger isolation.
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

QString IsolatePath(const QString& APath, bool ARightToLeft)
{
    // Two right-to-left elements in a row would make one run with the
    // delimiter between them and swap places ("a/X/Y" drawn as "a/Y/X"):
    // each element keeps its own direction in an isolate of its own.
    QString text = APath;
    if (HasRightToLeft(APath)) {
        text.clear();
        // Room for two isolate marks per element (delimiters + 1 elements) plus the outer pair:
        // "a/X/Y" has 2 delimiters, so 5 + 2*2 + 4 = 13 characters.
        text.reserve(APath.size() + 2 * APath.count(QChar(kPathDelim)) + 4);
        const QList<QStringView> elements = QStringView(APath).split(QChar(kPathDelim));
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (i > 0)
                text += QChar(kPathDelim);
            // Empty elements, such as the one before a leading delimiter, get no isolate, so
            // "/a/X" becomes "/", FSI a PDI, "/", FSI X PDI. Once any right-to-left letter is
            // found, left-to-right elements are isolated as well.
            if (!elements[i].isEmpty())
                text += QChar(kFirstStrongIsolate) + elements[i].toString() + QChar(kPopDirectionalIsolate);
        }
    }
    // Right to left, a path would be drawn with its delimiters moved
    // ("data/x.bin/"): as a whole it reads left to right, in an isolate.
    if (ARightToLeft)
        text = QChar(kLeftToRightIsolate) + text + QChar(kPopDirectionalIsolate);
    return text;
}

// After this the counts follow the store only through the hook methods below, so Qt always sees
// the counts its begin/end notifications announced.
FileListViewModel::FileListViewModel(TFileListViewStore& AStore, QObject* AParent)
    : QAbstractTableModel(AParent), store_(AStore), rows_(AStore.RowCount()),
      columns_(static_cast<int>(AStore.ShownColumns.size()))
{
}

// A table has no children, so any valid parent has zero rows.
int FileListViewModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : rows_; }

int FileListViewModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : columns_; }

QVariant FileListViewModel::data(const QModelIndex& AIndex, int ARole) const
{
    // A single role is served through multiData, so both paths give the same value.
    QModelRoleData role(ARole);
    multiData(AIndex, QModelRoleDataSpan(role));
    return role.data();
}

void FileListViewModel::multiData(const QModelIndex& AIndex, QModelRoleDataSpan ARoles) const
{
    // Rows map to item indices through RowToDataIndex, and the store's own item count is checked
    // too, because rows_ can lag behind the store between hook calls.
    const int32_t item = AIndex.isValid() ? RowToDataIndex(store_, AIndex.row()) : -1;
    const int column = AIndex.column();
    const bool valid = item >= 0 && item < store_.GetItemCount() && column >= 0 &&
                       static_cast<size_t>(column) < store_.ShownColumns.size();
    if (!valid) {
        for (QModelRoleData& role : ARoles)
            role.clearData();
        return;
    }
    const int32_t info = store_.ShownColumns[static_cast<size_t>(column)];
    for (QModelRoleData& role : ARoles) {
        // The host's dynamic-content handler may change the list while a
        // text is produced: every role looks its item and column up anew.
        const TFileListViewItem* record =
            item < store_.GetItemCount() ? &store_.Items[static_cast<size_t>(item)] : nullptr;
        const TFileListViewColumnInfo* columnInfo =
            static_cast<size_t>(info) < store_.ColumnInfos.size() ? &store_.ColumnInfos[static_cast<size_t>(info)]
                                                                  : nullptr;
        // A record that has vanished, or a column info index past ColumnInfos, gives no data for
        // this role, and the remaining roles are still tried.
        if (!record || !columnInfo) {
            role.clearData();
            continue;
        }
        switch (role.role()) {
        case Qt::DisplayRole: {
            bool failed = false;
            // The third argument tells GetCellText whether this is the first column. failed is set
            // when the handler failed, and the text it returns is still shown.
            QString text = Utf8ToQString(GetCellText(store_, item, info, column == 0, failed));
            // A text that begins with the path delimiter is taken as a path. The layout direction
            // is read on each request, so a change shows at the next paint.
            if (text.startsWith(QChar(kPathDelim)))
                text = IsolatePath(text, QGuiApplication::layoutDirection() == Qt::RightToLeft);
            role.setData(text);
            if (failed)
                ReportHandlerFailure();
            break;
        }
        case Qt::DecorationRole:
            // Icons appear only in the first column, and only when IconForIndex is set and
            // ImageIndex is not negative.
            if (column == 0 && IconForIndex && record->ImageIndex >= 0)
                role.setData(IconForIndex(record->ImageIndex));
            else
                role.clearData();
            break;
        case Qt::CheckStateRole:
            if (column == 0 && store_.Checkboxes)
                role.setData(record->Checked ? Qt::Checked : Qt::Unchecked);
            else
                role.clearData();
            break;
        case Qt::TextAlignmentRole: role.setData(QVariant::fromValue(AlignmentOf(columnInfo->Alignment))); break;
        default: role.clearData();
        }
    }
}

QVariant FileListViewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // Only horizontal sections within the shown columns have data, so vertical headers give
    // nothing.
    if (AOrientation != Qt::Horizontal || ASection < 0 || static_cast<size_t>(ASection) >= store_.ShownColumns.size())
        return {};
    // ShownColumns holds indices into ColumnInfos, so a section maps through both.
    const TFileListViewColumnInfo& info = store_.ColumnInfos[static_cast<size_t>(store_.ShownColumns[static_cast<size_t>(ASection)])];
    if (ARole == Qt::DisplayRole)
        return Utf8ToQString(info.Caption);
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(info.Alignment));
    return {};
}

Qt::ItemFlags FileListViewModel::flags(const QModelIndex& AIndex) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(AIndex);
    // Rows are dragged to rearrange them; the view decides whether a drag starts.
    if (AIndex.isValid())
        flags |= Qt::ItemIsDragEnabled;
    // Check boxes belong to the first column only, matching CheckStateRole in multiData.
    if (AIndex.isValid() && AIndex.column() == 0 && store_.Checkboxes)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void FileListViewModel::RowCountChanged(int32_t ARowCount)
{
    // A negative count is taken as zero. Growing from 5 to 8 inserts rows 5..7 at the end, and
    // shrinking from 8 to 3 removes rows 3..7, so the rows before them keep their numbers.
    const int rows = ARowCount < 0 ? 0 : ARowCount;
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    // All remaining rows are then marked changed, because their contents may have moved as well.
    Repaint();
}

void FileListViewModel::Repaint()
{
    // Skipped on an empty table, where index(0, 0) would be invalid.
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

void FileListViewModel::RowsChanged(int AFirst, int ALast)
{
    const int first = std::max(AFirst, 0);
    // Clamped to the rows that exist: (-2, 50) on 10 rows marks 0..9, and on an empty table last
    // is -1, so nothing is emitted.
    const int last = std::min(ALast, rows_ - 1);
    if (first <= last && columns_ > 0)
        emit dataChanged(index(first, 0), index(last, columns_ - 1));
}

void FileListViewModel::ColumnsChanged(bool ACaptions, bool AWidths, bool AStructure)
{
    (void)AWidths; // widths belong to the header widget
    const int columns = static_cast<int>(store_.ShownColumns.size());
    // A structural change or a new column count resets the model. The row count is reread as well,
    // since a reset replaces rows and columns together.
    if (AStructure || columns != columns_) {
        beginResetModel();
        columns_ = columns;
        rows_ = store_.RowCount();
        endResetModel();
        return;
    }
    // For a captions-only change, the header repaints its texts without a reset.
    if (ACaptions && columns_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void FileListViewModel::ReportHandlerFailure() const
{
    // At most one warning per event-loop turn: a zero-delay timer clears the flag, so a paint that
    // fails for many cells logs once.
    if (failureLogged_)
        return;
    failureLogged_ = true;
    qCWarning(lcFileList) << "The dynamic column handler failed; its cells show \"?\".";
    // The timer is tied to this object, so it does not fire after the model is destroyed.
    QTimer::singleShot(0, this, [this] { failureLogged_ = false; });
}

void ForwardStoreHooks(TFileListViewStore& AStore, FileListViewModel& AModel, bool AHeader)
{
    // The lambdas hold AModel by reference, so the model must outlive these hooks, or the hooks
    // must be replaced first.
    AStore.OnRowCountChanged = [&AModel](int32_t ARowCount) { AModel.RowCountChanged(ARowCount); };
    AStore.OnRepaint = [&AModel] { AModel.Repaint(); };
    // When AHeader is false, OnRefreshColumns is left as it is.
    if (AHeader)
        AStore.OnRefreshColumns = [&AModel](bool ACaptions, bool AWidths, bool AStructure) {
        AModel.ColumnsChanged(ACaptions, AWidths, AStructure);
    };
}
