// The file list view's commands: opening, the clipboard, properties, the
// removals and the file dialogs.

#include "FileListView.h"

#include "DialogRunner.h"
#include "FileCategories.h"
#include "FileListViewCellTexts.h"
#include "FileListViewFilter.h"
#include "LanguageStrings.h"
#include "QorBasic.h"
#include "QorDialogs.h"
#include "QorDirSelectDialog.h"
#include "QorFileFilterOptionsDialog.h"
#include "QorFileExtensions.h"
#include "QorRegional.h"
#include "QorTextFiles.h"
#include "QtBridge.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_set>

namespace {

// Any status error, including a path that no longer exists, counts as missing. A folder must still
// be a directory, while a file entry only has to exist as some kind of entry.
bool PathExists(const std::string& APath, bool AIsFolder)
{
    std::error_code error;
    const auto status = std::filesystem::status(APath, error);
    if (error)
        return false;
    return AIsFolder ? std::filesystem::is_directory(status) : std::filesystem::exists(status);
}

// The chosen files, none when the dialog was cancelled.
TStrArray RunFileDialog(QFileDialog& ADialog, QFileDialog::AcceptMode AAcceptMode, QFileDialog::FileMode AFileMode)
{
    ADialog.setAcceptMode(AAcceptMode);
    ADialog.setFileMode(AFileMode);
    TStrArray names;
    // Any result other than Accepted, such as Cancel or the dialog being closed, returns the empty
    // list, and callers treat that empty list as "nothing chosen".
    if (RunModalDialog(ADialog) != QDialog::Accepted)
        return names;
    // Names keep the dialog's own order and are converted to UTF-8 for the store.
    for (const QString& name : ADialog.selectedFiles())
        names.push_back(QStringToUtf8(name));
    return names;
}

// Always uses Qt's own dialog. The filter comes in the "text|pattern|text|pattern" form, is turned
// into Qt's ";;"-joined list, and is split into one name filter per entry. An empty folder leaves
// the dialog's default directory.
void PrepareFileDialog(QFileDialog& ADialog, const std::string& ATitle, const std::string& AFilter,
                       const std::string& AFolder)
{
    ADialog.setOption(QFileDialog::DontUseNativeDialog);
    ADialog.setWindowTitle(Utf8ToQString(ATitle));
    ADialog.setNameFilters(Utf8ToQString(DialogFilterToQtFilter(AFilter)).split(QStringLiteral(";;")));
    ADialog.setViewMode(QFileDialog::Detail);
    if (!AFolder.empty())
        ADialog.setDirectory(Utf8ToQString(AFolder));
}

// The extension of a name filter's first pattern ("File List (*.filelist)"
// gives "filelist"); empty for a pattern without one ("*" or "*.*").
QString FilterSuffix(const QString& AFilter)
{
    const qsizetype open = AFilter.lastIndexOf('(');
    // The closing bracket is cut only when the whole filter ends with one. A filter without '(' is
    // taken whole as its pattern list, so "*.txt" alone gives "txt".
    const QString patterns = open >= 0 ? AFilter.mid(open + 1).chopped(AFilter.endsWith(')') ? 1 : 0) : AFilter;
    const QString first = patterns.section(' ', 0, 0, QString::SectionSkipEmpty);
    // Patterns such as "*" or "file.*" give no suffix, and "*.htm?" is refused below for its
    // wildcard.
    if (!first.startsWith(QStringLiteral("*.")))
        return {};
    const QString suffix = first.mid(2);
    return suffix.contains('*') || suffix.contains('?') ? QString() : suffix;
}

// The program's texts where a language gives them, else the English ones.
std::string ProgramText(int32_t AID, const char* AEnglish)
{
    // An empty entry means the language has no text for this ID, so the English text passed in is
    // used.
    const std::string text = LanguageStrings[AID];
    return text.empty() ? std::string(AEnglish) : text;
}

std::string SavingFailedText() { return ProgramText(116, "Saving Failed"); }

std::string ReplaceQuestionCaption() { return ProgramText(122, "File already exists"); }

std::string ReplaceQuestionText(const std::string& APath)
{
    return ProgramText(123, "This file already exists:") + "\n" + APath + "\n\n" +
           ProgramText(124, "Should the file be overwritten?");
}

// The texts and values the folder chooser and the filter dialog share.
template <typename TDialog>
void PrepareFilterDialog(TDialog& ADialog, const TFileListViewStore& AStore)
{
    // Works for any dialog type that has these members. It fills in the labels and the store's
    // current options, so the dialog opens showing the filter now in force.
    const TFileListViewStrRes& texts = AStore.TextRes;
    ADialog.StrOk = texts.StrOK;
    ADialog.StrCancel = texts.StrCancel;
    ADialog.StrName = texts.StrName;
    ADialog.StrInterpretAsRegex = texts.StrRegularExpression;
    ADialog.StrExtension = texts.StrExtension;
    ADialog.StrFilterDesMultiCommaSemicolon = texts.StrMultipleTermsHint;
    ADialog.StrOptionen = texts.StrOptions;
    ADialog.StrSearchSubDirs = texts.StrSearchSubfolders;
    ADialog.StrIncludeHiddenFilesAndFolders = texts.StrIncludeHidden;
    ADialog.StrFormat = texts.StrFormat;
    ADialog.StrMatchCase = texts.StrMatchCase;
    ADialog.StrOnlyTextFiles = texts.StrOnlyTextFiles;
    ADialog.SearchSubDirs = AStore.Options().SearchSubDirectories;
    ADialog.AddHiddenFiles = AStore.Options().AddHiddenFiles;
    ADialog.AddOnlyTextFiles = AStore.Options().AddOnlyTextFiles;
    ADialog.ShowOptionOnlyTextFiles = AStore.Options().ShowFilterOptOnlyTextFiles;
    // Both extension lists are shown comma-joined, for example "TXT,LOG".
    ADialog.FilterExtensionCurrent = AStore.FileExtensionFilter.GetExtensionsText(",");
    ADialog.FilterExtensionGeneral = AStore.FileExtensionFilter.GetGeneralExtensionsText(",");
    ADialog.FilterNameStr = AStore.FileNameFilter.FilterStr();
    ADialog.FilterNameIsRegEx = AStore.FileNameFilter.FilterStrIsRegex();
    ADialog.FilterNameMatchCase = AStore.FileNameFilter.FilterStrMatchCase();
}

template <typename TDialog>
void TakeFilterDialogValues(const TDialog& ADialog, TFileListViewStore& AStore)
{
    // Only the current extension list is written back. The general list is shown but never taken
    // from the dialog.
    AStore.SetSearchSubDirectories(ADialog.SearchSubDirs);
    AStore.SetAddHiddenFiles(ADialog.AddHiddenFiles);
    AStore.SetAddOnlyTextFiles(ADialog.AddOnlyTextFiles);
    AStore.FileExtensionFilter.SetAllowedExtensions(ADialog.FilterExtensionCurrent);
    AStore.FileNameFilter.ApplyFilter(ADialog.FilterNameStr, ADialog.FilterNameIsRegEx, ADialog.FilterNameMatchCase);
}

} // namespace

bool TFileListView::OpenPath(const std::string& APath, bool AIsFolder) const
{
    // Items that vanished from disk are skipped without a message.
    if (!PathExists(APath, AIsFolder) || !OpenDocumentFunc)
        return false;
    // A host's function: a call out like every event.
    bool opened = false;
    // The result stays false unless the lambda actually runs and the host's function reports
    // success.
    store_.CallEvent([&] { opened = OpenDocumentFunc(APath); });
    return opened;
}

void TFileListView::OpenSelected()
{
    // Each selected row is mapped to its item. Ending() is checked on every pass, so once the view
    // is ending no further item is opened, even partway through the selection.
    for (const int32_t row : SelectedRows()) {
        const int32_t index = RowToDataIndex(store_, row);
        if (index >= 0 && index < store_.GetItemCount() && !Ending())
            OpenPath(store_.Items[static_cast<size_t>(index)].Path.str(),
                     store_.Items[static_cast<size_t>(index)].IsFolder);
    }
}

std::string TFileListView::GetContainingFolder(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= store_.GetItemCount())
        return {};
    std::string path = store_.Items[static_cast<size_t>(AIndex)].Path.str();
    // Trailing delimiters are stripped from folders only, so "/a/b/" is cut back to "/a/b" and its
    // parent becomes "/a". The size check keeps a bare "/" intact.
    if (store_.Items[static_cast<size_t>(AIndex)].IsFolder)
        while (path.size() > 1 && path.back() == kPathDelim)
            path.pop_back();
    // "/a" has its delimiter at 0 and gives "/". A name with no delimiter at all gives empty,
    // meaning no folder to open.
    const size_t slash = path.rfind(kPathDelim);
    if (slash == std::string::npos)
        return {};
    // The root keeps its delimiter.
    return slash == 0 ? std::string(kPathDelimStr) : path.substr(0, slash);
}

void TFileListView::OpenContainingFolders()
{
    // Each folder is opened once: three selected files in "/a" open "/a" a single time, because
    // insert reports the duplicate.
    std::set<std::string> opened;
    for (const int32_t row : SelectedRows()) {
        const std::string folder = GetContainingFolder(RowToDataIndex(store_, row));
        if (folder.empty() || !opened.insert(folder).second)
            continue;
        OpenPath(folder, true);
    }
}

void TFileListView::CopySelectedToClipboard()
{
    TStrArray paths;
    for (const int32_t row : SelectedRows()) {
        const int32_t index = RowToDataIndex(store_, row);
        if (index >= 0 && index < store_.GetItemCount())
            paths.push_back(store_.Items[static_cast<size_t>(index)].Path.str());
    }
    if (paths.empty())
        return;
    // The MIME data is owned by the unique_ptr until setMimeData, where release hands ownership to
    // the clipboard.
    auto mime = std::make_unique<QMimeData>();
    // Each format name and byte block pair becomes one clipboard format, so other programs can
    // take the paths in whichever form they read.
    for (const auto& [format, bytes] : FileClipboardFormats(paths, 0))
        mime->setData(Utf8ToQString(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QApplication::clipboard()->setMimeData(mime.release());
}

void TFileListView::ShowItemProperties(int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= store_.GetItemCount() || !ShowPropertiesFunc)
        return;
    const std::string path = store_.Items[static_cast<size_t>(AIndex)].Path.str();
    // The host's function is called through the store's event call, like every other call out.
    store_.CallEvent(ShowPropertiesFunc, path);
}

void TFileListView::ShowSelectedProperties()
{
    for (const int32_t row : SelectedRows())
        ShowItemProperties(RowToDataIndex(store_, row));
}

// ---- removals ----
//
// A command that changes the list, asked for while an adding lets events
// through (its progress window, from a host's timer), runs once the adding
// has ended (the view's Change): it then finds the adding's whole result, and
// an export saves it.

std::vector<int32_t> TFileListView::ItemRows() const
{
    // Maps each item index to its visible row. Items the filter hides stay -1. Example: three
    // items with FilterIndexMap {2,0} give {1,-1,0}.
    std::vector<int32_t> rows(static_cast<size_t>(store_.GetItemCount()), -1);
    if (!store_.FilterOn) {
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<int32_t>(i);
        return rows;
    }
    for (size_t row = 0; row < store_.FilterIndexMap.size(); ++row) {
        const int32_t index = store_.FilterIndexMap[row];
        if (index >= 0 && static_cast<size_t>(index) < rows.size())
            rows[static_cast<size_t>(index)] = static_cast<int32_t>(row);
    }
    return rows;
}

void TFileListView::RemoveItems(const std::function<bool(int32_t AIndex)>& AGoes, bool AClearSelection)
{
    CloseCellEditor();
    // Rows are taken before anything is removed, so OnDeleteItem gets each item's row as it was
    // when the removal began, not one shifted by earlier removals.
    const std::vector<int32_t> rows = ItemRows();
    // A caller may keep the selection, as the filter, missing-file and status removals do.
    if (AClearSelection)
        ClearRowSelection();
    store_.RemoveItemsWhere([&](int32_t AIndex, const TFileListViewItem& AItem) {
        bool goes = AGoes(AIndex);
        if (goes && store_.OnDeleteItem) {
            // Once the list is ending, no item is asked about and none goes.
            bool canDelete = true;
            // An item goes only when the event call returns true and the handler left canDelete
            // set. A handler that clears it keeps the item.
            goes = store_.CallEvent(store_.OnDeleteItem, rows[static_cast<size_t>(AIndex)], AIndex, AItem.ID,
                                    canDelete) &&
                   canDelete;
        }
        return goes;
    });
    // Closed again after the removal, because the deletion events in between call out to the host.
    CloseCellEditor();
}

std::vector<std::pair<int32_t, int32_t>> TFileListView::SelectedRowRuns() const
{
    // Whole rows are selected, so the ranges name the rows.
    std::vector<std::pair<int32_t, int32_t>> ranges;
    // Each selection range is clamped to the model's rows, and empty ranges are dropped.
    const int count = model()->rowCount();
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        const int first = std::max(range.top(), 0);
        const int last = std::min(range.bottom(), count - 1);
        if (first <= last)
            ranges.emplace_back(first, last);
    }
    // Ranges are sorted and then merged when they overlap or touch. Example: (5,7), (0,2) and
    // (3,4) sort to (0,2), (3,4), (5,7) and merge into the single run (0,7).
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (const auto& range : ranges) {
        if (!runs.empty() && range.first <= runs.back().second + 1)
            runs.back().second = std::max(runs.back().second, range.second);
        else
            runs.push_back(range);
    }
    return runs;
}

void TFileListView::RemoveItemRuns(const std::vector<std::pair<int32_t, int32_t>>& ARuns)
{
    CloseCellEditor();
    // The selection goes first, since its rows would name other items once the runs are gone.
    ClearRowSelection();
    store_.RemoveItemRuns(ARuns);
    CloseCellEditor();
}

void TFileListView::RemoveSelectedRows(bool ANotSelected)
{
    const TFrame frame(*this);
    // While an adding lets events through, the removal is deferred through Change, and the items
    // it acts on are captured now.
    if (store_.AddingLetsEventsThrough()) {
        // The command acts on the rows selected now, not on those selected
        // when it runs: their items are named by their paths' own texts,
        // which stay the same objects whatever the adding appends.
        std::vector<TSharedText> chosen;
        for (const int32_t row : SelectedRows()) {
            const int32_t index = RowToDataIndex(store_, row);
            if (index >= 0 && index < store_.GetItemCount())
                chosen.push_back(store_.Items[static_cast<size_t>(index)].Path);
        }
        Change([this, chosen = std::move(chosen), ANotSelected](TFileListViewStore&) {
            // Items are matched by the address of their path text, not by equal contents. An
            // appended item with the same path as a chosen one is therefore a different object and
            // stays.
            std::unordered_set<const std::string*> named;
            for (const TSharedText& path : chosen)
                named.insert(&path.str());
            std::vector<bool> selected(static_cast<size_t>(store_.GetItemCount()), false);
            size_t selectedCount = 0;
            for (size_t i = 0; i < selected.size(); ++i)
                if (named.contains(&store_.Items[i].Path.str())) {
                    selected[i] = true;
                    ++selectedCount;
                }
            // If every chosen item has already gone, for example through another queued removal,
            // nothing is removed.
            if (selectedCount > 0)
                RemoveMarkedItems(selected, selectedCount, ANotSelected);
        });
        return;
    }
    // This fast path needs no filter, no OnDeleteItem handler and one row per item, so row numbers
    // equal item indexes.
    if (!store_.FilterOn && !store_.OnDeleteItem && store_.RowCount() == store_.GetItemCount()) {
        // Rows are items and nobody is asked about each: the selection's
        // runs are the runs to remove (or to keep), taken as whole blocks.
        std::vector<std::pair<int32_t, int32_t>> runs = SelectedRowRuns();
        if (runs.empty())
            return;
        const int32_t count = store_.GetItemCount();
        // A single run covering every row while removing the selection is the same as clearing the
        // list.
        if (!ANotSelected && runs.size() == 1 && runs.front().first == 0 && runs.front().second == count - 1) {
            ClearRowSelection();
            RemoveAll();
            return;
        }
        if (ANotSelected) {
            // Keeping the selection removes the gaps between its runs. Example: with count 10 and
            // runs (2,3) and (6,9), the removal is (0,1) and (4,5); nothing follows 9, so no tail
            // run is added.
            std::vector<std::pair<int32_t, int32_t>> between;
            int32_t from = 0;
            for (const auto& [first, last] : runs) {
                if (first > from)
                    between.emplace_back(from, first - 1);
                from = last + 1;
            }
            if (from < count)
                between.emplace_back(from, count - 1);
            runs = std::move(between);
        }
        RemoveItemRuns(runs);
        return;
    }
    // The general path covers a filter being on, a deletion handler, or rows that differ from
    // items. Selected rows are turned into marks per item.
    const TIntArray selectedRows = SelectedRows();
    if (selectedRows.empty())
        return;
    std::vector<bool> selected(static_cast<size_t>(store_.GetItemCount()), false);
    size_t selectedCount = 0;
    for (const int32_t row : selectedRows) {
        const int32_t index = RowToDataIndex(store_, row);
        // A row that maps to an already marked item is counted once, so the count matches the
        // marks.
        if (index >= 0 && index < store_.GetItemCount() && !selected[static_cast<size_t>(index)]) {
            selected[static_cast<size_t>(index)] = true;
            ++selectedCount;
        }
    }
    RemoveMarkedItems(selected, selectedCount, ANotSelected);
}

void TFileListView::RemoveMarkedItems(const std::vector<bool>& ASelected, size_t ASelectedCount, bool ANotSelected)
{
    // Only items on a visible row can go. Items the filter hides are never removed, neither as
    // selected nor as the complement of the selection.
    std::vector<bool> shown(ASelected.size(), false);
    for (int32_t row = 0; row < store_.RowCount(); ++row) {
        const int32_t index = RowToDataIndex(store_, row);
        if (index >= 0 && index < store_.GetItemCount())
            shown[static_cast<size_t>(index)] = true;
    }
    // With every item marked, no complement wanted and nobody to ask, the whole list is cleared at
    // once.
    if (ASelectedCount == ASelected.size() && !ANotSelected && !store_.OnDeleteItem) {
        ClearRowSelection();
        RemoveAll();
        return;
    }
    if (!store_.OnDeleteItem) {
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (size_t i = 0; i < ASelected.size(); ++i) {
            // An item goes when it is shown and its mark differs from ANotSelected. Example: marks
            // {T,T,F,T} with ANotSelected false give the runs (0,1) and (3,3).
            if (!shown[i] || ASelected[i] == ANotSelected)
                continue;
            const auto index = static_cast<int32_t>(i);
            if (!runs.empty() && runs.back().second == index - 1)
                runs.back().second = index;
            else
                runs.emplace_back(index, index);
        }
        RemoveItemRuns(runs);
        return;
    }
    // With a deletion handler, each item is asked about one by one through RemoveItems, and the
    // selection is cleared.
    RemoveItems(
        [&](int32_t AIndex) {
            const auto i = static_cast<size_t>(AIndex);
            return shown[i] && ASelected[i] != ANotSelected;
        },
        true);
}

void TFileListView::RemoveAll()
{
    // Runs through Change like the other list changes, so during an adding the list is cleared
    // after the adding ends; RemoveAllNow does the work.
    Change([this](TFileListViewStore&) { RemoveAllNow(); });
}

void TFileListView::RemoveAllNow()
{
    CloseCellEditor();
    ClearRowSelection();
    // The editor and the selection are dropped before the items, so neither refers to a row that
    // is gone.
    store_.ClearItems();
}

void TFileListView::RemoveNotMatchingFilter()
{
    Change([this](TFileListViewStore&) { RemoveNotMatchingFilterNow(); });
}

void TFileListView::RemoveNotMatchingFilterNow()
{
    // The selection is kept, and only items the current adding filter would refuse are removed.
    RemoveItems([this](int32_t AIndex) { return !ItemMatchesAddingFilter(AIndex); }, false);
}

void TFileListView::RemoveNonexistent()
{
    Change([this](TFileListViewStore&) { RemoveNonexistentNow(); });
}

void TFileListView::RemoveNonexistentNow()
{
    RemoveItems(
        [this](int32_t AIndex) {
            const TFileListViewItem& item = store_.Items[static_cast<size_t>(AIndex)];
            // An item also goes when its kind has changed, such as a folder entry whose path is
            // now a file.
            return !PathExists(item.Path.str(), item.IsFolder);
        },
        false);
}

void TFileListView::RemoveWithStatus(int32_t AStatus, bool AEqual)
{
    Change([=, this](TFileListViewStore&) { RemoveWithStatusNow(AStatus, AEqual); });
}

void TFileListView::RemoveWithStatusNow(int32_t AStatus, bool AEqual)
{
    // With AEqual true, items with this status go; with AEqual false, every item with any other
    // status goes.
    RemoveItems([this, AStatus, AEqual](
                    int32_t AIndex) { return (store_.Items[static_cast<size_t>(AIndex)].Status == AStatus) == AEqual; },
                false);
}

bool TFileListView::ItemMatchesAddingFilter(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= store_.GetItemCount())
        return false;
    const TFileListViewItem& item = store_.Items[static_cast<size_t>(AIndex)];
    const std::string& path = item.Path.str();
    // The checks run in order of the adding options: kind, name filter, extension (files only,
    // compared upper-case without the dot), hidden flag, and the text-only option (files only).
    if (item.IsFolder ? !store_.Options().AddFolders : !store_.Options().AddFiles)
        return false;
    if (!store_.FileNameFilter.AllowAllNames() && !store_.FileNameFilter.IsAllowedName(path))
        return false;
    if (!item.IsFolder && !store_.FileExtensionFilter.AllowAllExtensions &&
        !store_.FileExtensionFilter.IsAllowedExtension(UTF8UpperCase(GetFileExtNoDot(path)), false))
        return false;
    if (!store_.Options().AddHiddenFiles && item.Hidden)
        return false;
    return !store_.Options().AddOnlyTextFiles || item.IsFolder || !IsBinaryFile(path);
}

bool TFileListView::AnyItemNotMatchingFilter() const
{
    // Stops at the first item that fails, so a list that mostly mismatches is not scanned to its
    // end.
    for (int32_t i = 0; i < store_.GetItemCount(); ++i)
        if (!ItemMatchesAddingFilter(i))
            return true;
    return false;
}

// ---- file dialogs ----

void TFileListView::ShowAddFilesDialog()
{
    // Deferred like the other commands, so during an adding the dialog opens after the adding
    // ends.
    Change([this](TFileListViewStore&) { ShowAddFilesDialogNow(); });
}

void TFileListView::ShowAddFilesDialogNow()
{
    TStrArray names;
    {
        // The dialog goes before the adding, during which the view may go;
        // the view's end while it is open closes it (TOwnDialog).
        QFileDialog dialog(this);
        // Gives TOwnDialog the dialog to close if the view ends while it is open. ViewAlive then
        // tells whether the view is still there.
        const TOwnDialog own(*this, [&dialog] { return &dialog; });
        PrepareFileDialog(dialog, store_.TextRes.StrAddFilesDialogCaption, store_.FileExtensionFilter.GetDialogFilter(),
                          store_.InitialDirSearch);
        names = RunFileDialog(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
        // A cancel, or a view that ended while the dialog was open, adds nothing and leaves the
        // remembered folder as it was.
        if (!own.ViewAlive() || names.empty())
            return;
        store_.InitialDirSearch = QStringToUtf8(dialog.directory().absolutePath());
    }
    // Runs after the block, so the dialog is already destroyed when the adding begins.
    store_.AddFileNames(names, true);
}

void TFileListView::ShowImportDialog()
{
    Change([this](TFileListViewStore&) { ShowImportDialogNow(); });
}

void TFileListView::ShowImportDialogNow()
{
    const TFileListViewStrRes& texts = store_.TextRes;
    TStrArray names;
    {
        // The dialog goes before the import, during which the view may go;
        // the view's end while it is open closes it (TOwnDialog).
        QFileDialog dialog(this);
        const TOwnDialog own(*this, [&dialog] { return &dialog; });
        // With an export extension of lst, the filter is "File Lists|*.lst|Text Files|*.txt|All
        // Files|*.*", using the language's texts.
        PrepareFileDialog(dialog, texts.StrImportFileList,
                          texts.StrFileLists + "|*." + store_.Options().FileListExportExt + "|" + texts.StrTextFiles +
                              "|*.txt|" + texts.StrAllFiles + "|*.*",
                          listFolder_.empty() ? store_.InitialDirSearch : listFolder_);
        names = RunFileDialog(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
        if (!own.ViewAlive())
            return;
        if (!names.empty())
            listFolder_ = QStringToUtf8(dialog.directory().absolutePath());
    }
    // Only the first chosen name is checked. If it is gone, nothing is imported.
    if (names.empty() || !PathExists(names.front(), false))
        return;
    store_.ImportFileLists(names, true);
}

void TFileListView::ReportImportLimit(const std::string& AFileName, int64_t ARefused)
{
    const TFileListViewStrRes& texts = store_.TextRes;
    const std::string separator = RegionalSettings().ThousandsSeparator;
    // Numbers are grouped with the regional thousands separator before they are shown.
    const auto number = [&](int64_t AValue) { return GroupThousands(std::to_string(AValue), separator); };
    // Added of listed: the paths past the limit were not added.
    ShowOKDialog(texts.StrNote,
                 texts.StrNotAllAdded + "\n\n" + AFileName + "\n" +
                     number(TFileListViewStore::kMaxImportedRows) + " / " +
                     number(TFileListViewStore::kMaxImportedRows + ARefused),
                 texts.StrOK);
}

void TFileListView::ReportImportCanceled(const std::string& AFileName, int64_t AAdded, int64_t ALines)
{
    const TFileListViewStrRes& texts = store_.TextRes;
    const std::string separator = RegionalSettings().ThousandsSeparator;
    const auto number = [&](int64_t AValue) { return GroupThousands(std::to_string(AValue), separator); };
    // The user's own Cancel, said as such, with the rows added of the lines
    // listed, as the row limit's report counts them.
    ShowOKDialog(texts.StrNote,
                 ProgramText(158, "Canceled") + "\n\n" + AFileName + "\n" + number(AAdded) + " / " + number(ALines),
                 texts.StrOK);
}

void TFileListView::ShowExportDialog()
{
    Change([this](TFileListViewStore&) { ShowExportDialogNow(); });
}

// Export, unlike add and import, keeps the dialog for the whole save, so asking again about an
// existing file reopens the same dialog.
void TFileListView::ShowExportDialogNow()
{
    const TFileListViewStrRes& texts = store_.TextRes;
    QFileDialog dialog(this);
    const TOwnDialog own(*this, [&dialog] { return &dialog; });
    PrepareFileDialog(dialog, texts.StrExportFileList,
                      texts.StrFileList + "|*." + store_.Options().FileListExportExt + "|" + texts.StrTextFile +
                          "|*.txt",
                      listFolder_);
    // The suggested name goes into the save form, which the accept mode builds.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(Utf8ToQString(texts.StrFileList));
    // Qt's own question would open outside the dialog runner, and would ask
    // about the name as typed: the question below asks, through the runner,
    // about the name that will be written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name without an extension gets the chosen filter's, as file dialogs
    // give it, so the import dialog's own filter finds the list again.
    const auto takeSuffix = [&dialog] { dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter())); };
    // The suffix is set once for the filter selected at the start, and again on every filter
    // change through the signal.
    takeSuffix();
    // The dialog is the connection's context, so the connection ends with the dialog.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
    std::string target;
    // Repeats until a name can be written or the user gives up. Only an answer of No to the
    // replace question goes round again.
    for (;;) {
        const TStrArray names = RunFileDialog(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile);
        if (!own.ViewAlive() || names.empty() || names.front().empty())
            return;
        // The filter may have been picked without its signal (a script, a
        // platform dialog): the name is made again with the one chosen last.
        takeSuffix();
        // value(0) gives an empty string when nothing was selected, which ends the command without
        // saving.
        target = QStringToUtf8(dialog.selectedFiles().value(0));
        if (target.empty())
            return;
        // A folder is not replaced: saving onto it fails and says so.
        if (const QFileInfo existing(Utf8ToQString(target)); !existing.exists() || existing.isDir())
            break;
        const bool replace = AskYesNo(ReplaceQuestionCaption(), ReplaceQuestionText(target), texts.StrYes,
                                      texts.StrNo, TButtonIcons::Shown, TDefaultAnswer::No);
        // The view may have gone while the question was open.
        if (!own.ViewAlive())
            return;
        if (replace)
            break;
        // No: the user picks another name in the same dialog.
        dialog.selectFile(Utf8ToQString(target));
    }
    // A failed save must not look done.
    if (!store_.ExportFileList(target)) {
        ShowOKDialog(texts.StrError, SavingFailedText(), texts.StrOK);
        return;
    }
    // The import dialog opens where the list went.
    listFolder_ = QStringToUtf8(QFileInfo(Utf8ToQString(target)).absolutePath());
}

void TFileListView::BeginUpdate()
{
    // Deferred through Change, so it pairs in order with EndUpdate and with the changes queued
    // between them.
    Change([this](TFileListViewStore&) { BeginUpdateNow(); });
}

void TFileListView::BeginUpdateNow()
{
    // The store enters update mode, and the widget stops repainting until EndUpdateNow.
    store_.SetUpdateMode(true);
    setUpdatesEnabled(false);
}

// Given during a search it waits like every other change: the search runs
// to its end (only its user's Cancel stops it), and the bracket closes after
// it, after the changes queued before.
void TFileListView::EndUpdate()
{
    Change([this](TFileListViewStore&) { EndUpdateNow(); });
}

void TFileListView::EndUpdateNow()
{
    store_.SetUpdateMode(false);
    // Repainting resumes after the store leaves update mode, so the first paint shows the finished
    // list.
    setUpdatesEnabled(true);
}

void TFileListView::ShowSearchFolderDialog()
{
    Change([this](TFileListViewStore&) { ShowSearchFolderDialogNow(); });
}

void TFileListView::ShowSearchFolderDialogNow()
{
    const TFileListViewStrRes& texts = store_.TextRes;
    TDirSelectDialog dialog(true);
    dialog.FilterOptions = dsfoCollapsible;
    PrepareFilterDialog(dialog, store_);
    dialog.StrFilter = texts.StrFilter;
    // A caption given by the host wins. Otherwise the search-folder caption is used, unless only
    // files are added (files on, folders off), which picks the add-files-from-folder caption.
    if (!texts.StrAddFolderCaption.empty())
        dialog.StrCaption = texts.StrAddFolderCaption;
    else if (!store_.Options().AddFiles || store_.Options().AddFolders)
        dialog.StrCaption = texts.StrSearchFolder;
    else
        dialog.StrCaption = texts.StrAddFilesFromFolder;

    dialog.SetInitialDir(store_.InitialDirSearch);
    dialog.MultiSelect = true;
    const TOwnDialog own(*this, [&dialog] { return dialog.Form(); });
    // A cancel, a view that ended while the dialog was open, or no folder chosen returns before
    // any option is taken from the dialog.
    if (!dialog.Execute() || !own.ViewAlive() || dialog.SelectedDir().empty())
        return;

    store_.InitialDirSearch = dialog.SelectedDir();
    TakeFilterDialogValues(dialog, store_);

    // With multi-select the chosen folders are used. If that list is empty, the single selected
    // folder stands in.
    TStrArray folders = dialog.SelectedDirs();
    if (folders.empty())
        folders.push_back(dialog.SelectedDir());
    // Every folder is checked before any is searched. One missing folder stops them all with one
    // message.
    for (const std::string& folder : folders)
        if (!PathExists(folder, true)) {
            ShowOKDialog(texts.StrError, texts.StrDirectoryNotFound, texts.StrOK);
            return;
        }
    // The view may go during a search (its window closed meanwhile).
    BeginUpdate();
    for (const std::string& folder : folders) {
        store_.AddFolder(folder);
        // If the view ended during a folder's search, the rest are skipped and EndUpdate is never
        // queued.
        if (!own.ViewAlive())
            return;
    }
    EndUpdate();
}

void TFileListView::ShowFilterOptionsDialog()
{
    Change([this](TFileListViewStore&) { ShowFilterOptionsDialogNow(); });
}

void TFileListView::ShowFilterOptionsDialogNow()
{
    const TFileListViewStrRes& texts = store_.TextRes;
    TFileFilterOptionsDialog dialog;
    PrepareFilterDialog(dialog, store_);
    dialog.StrCaption = texts.StrFilter;
    dialog.StrApplyFilterOnlyForFolderSearch = texts.StrFilterOnlyFolders;
    dialog.StrApplyFilterAlsoForSingleFiles = texts.StrFilterAlsoSingleFiles;
    dialog.StrUpdateFileListAfterFilterChange = texts.StrUpdateAfterFilterChange;
    dialog.StrAlways = texts.StrAlways;
    dialog.StrAsk = texts.StrAsk;
    dialog.StrNever = texts.StrNever;
    dialog.StrSettings = texts.StrSettings;
    dialog.StrUpdateN = texts.StrUpdate;
    dialog.StrApplicationApply = texts.StrApplication;
    dialog.ApplyFilterForSingleFiles = store_.Options().ApplyFilterForSingleFiles;
    dialog.UpdateFileListAfterFilterChange = store_.Options().UpdateFileListAfterFilterChange;
    const TOwnDialog own(*this, [&dialog] { return dialog.Window(); });
    // Options are taken only after OK, and only while the view still exists.
    if (dialog.Execute() != kModalOK || !own.ViewAlive())
        return;

    // The new filter goes into the store first, so the mismatch check below tests the items
    // against it.
    TakeFilterDialogValues(dialog, store_);
    store_.SetApplyFilterForSingleFiles(dialog.ApplyFilterForSingleFiles);
    store_.SetUpdateFileListAfterFilterChange(dialog.UpdateFileListAfterFilterChange);
    // The stored setting, just updated from the dialog, decides the follow-up. Any setting other
    // than always or ask leaves the list as it is.
    switch (store_.Options().UpdateFileListAfterFilterChange) {
    case anaOptAlways:
        // With always, mismatching items are removed without a question, and only if at least one
        // exists.
        if (AnyItemNotMatchingFilter())
            RemoveNotMatchingFilter();
        break;
    case anaOptAsk:
        // The view may go while the question is open.
        if (AnyItemNotMatchingFilter() &&
            AskYesNo(texts.StrNote, texts.StrFilterMismatch + "\r\n\r\n" + texts.StrRemoveMismatching, texts.StrYes,
                     texts.StrNo, TButtonIcons::Shown) &&
            own.ViewAlive())
            RemoveNotMatchingFilter();
        break;
    default: break;
    }
}
