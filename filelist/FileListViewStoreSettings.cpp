// The list's settings section and its plain-text path lists.
#include "FileListViewStore.h"
#include "QorTextFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <future>
#include <system_error>

namespace {

struct TColumnEntry {
    int32_t Index; // into ColumnInfos
    int32_t Number;
};

// The "key=number" fields of a "columns" or "columnwidths" value that name a
// declared column; malformed fields are skipped one by one.
std::vector<TColumnEntry> ParseColumnEntries(TFileListViewStore& AStore, const std::string& AValue,
                                             bool ASelectableOnly)
{
    std::vector<TColumnEntry> entries;
    TStrArray fields;
    Explode(fields, "|", AValue);
    for (const std::string& field : fields) {
        const size_t eq = field.find('=');
        if (eq == std::string::npos)
            continue;
        int32_t number = 0;
        if (!TryStrToIntOrHex(field.substr(eq + 1), number))
            continue;
        TFileListViewColumnType kind;
        int32_t customIndex = 0;
        if (!KeyToColumnType(field.substr(0, eq), kind, customIndex))
            continue;
        const int32_t index = AStore.FindColumnInfo(kind, customIndex, false);
        if (index < 0)
            continue;
        if (ASelectableOnly && !AStore.ColumnInfos[static_cast<size_t>(index)].Selectable)
            continue;
        entries.push_back({index, number});
    }
    return entries;
}

bool IsRegularFile(const std::string& APath)
{
    struct stat st { };
    return stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CanonicalPath(const std::string& APath)
{
    char* resolved = realpath(APath.c_str(), nullptr);
    if (!resolved)
        return APath;
    std::string result(resolved);
    free(resolved);
    return result;
}

} // namespace

namespace {

// Calls AEach with every path line of a list's text (cut at the text's own
// line break, blanks and control characters trimmed, empty lines left out),
// without keeping the lines: a list of short lines holds many of them.
template <typename TEach>
void ForEachPathListLine(const std::string& AText, TEach AEach)
{
    if (AText.empty())
        return;
    const std::string lineBreak = DetectLineBreakChars(AText);
    const std::string_view text(AText);
    size_t start = 0;
    while (true) {
        const size_t end = text.find(lineBreak, start);
        const std::string_view line = TrimView(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (!line.empty())
            AEach(line);
        if (end == std::string_view::npos)
            break;
        start = end + lineBreak.size();
    }
}

} // namespace

TStrArray PathListLines(const std::string& AText)
{
    TStrArray paths;
    ForEachPathListLine(AText, [&](std::string_view ALine) { paths.emplace_back(ALine); });
    return paths;
}

void TFileListViewStore::SaveSettings(TDocINI& ADoc, bool AWithWidths, const std::string& ASection)
{
    ADoc.WriteString(ASection, "filter_name", FileNameFilter.FilterStr());
    ADoc.WriteBool(ASection, "filter_name_matchcase", FileNameFilter.FilterStrMatchCase());
    ADoc.WriteBool(ASection, "filter_name_regex", FileNameFilter.FilterStrIsRegex());
    ADoc.WriteString(ASection, "filter_extension", FileExtensionFilter.GetExtensionsText(","));
    ADoc.WriteBool(ASection, "subdirectories", options_.SearchSubDirectories);
    ADoc.WriteBool(ASection, "hiddenfiles", options_.AddHiddenFiles);
    ADoc.WriteBool(ASection, "filtersinglefiles", options_.ApplyFilterForSingleFiles);
    ADoc.WriteString(ASection, "initialdir_search", InitialDirSearch);
    if (options_.ShowFilterOptOnlyTextFiles)
        ADoc.WriteBool(ASection, "onlytextfiles", options_.AddOnlyTextFiles);

    if (options_.AllowColumnCustomization) {
        MarkShownColumns();
        std::string value;
        for (const int32_t index : columnOrder_) {
            const TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(index)];
            if (!value.empty())
                value += '|';
            value += ColumnTypeToKey(info.ColumnType, info.CustomIndex) + (info.Visible ? "=1" : "=0");
        }
        if (!columnOrder_.empty())
            ADoc.WriteString(ASection, "columns", value);
    }

    if (AWithWidths) {
        StoreColumnWidths();
        std::string value;
        for (const TFileListViewColumnInfo& info : columnInfos_) {
            if (info.Width == info.DefaultWidth)
                continue;
            if (!value.empty())
                value += '|';
            value += ColumnTypeToKey(info.ColumnType, info.CustomIndex) + "=" + std::to_string(info.Width);
        }
        if (!value.empty())
            ADoc.WriteString(ASection, "columnwidths", value);
    }
}

void TFileListViewStore::LoadSettings(const TDocINI& ADoc, const std::string& ASection)
{
    // The filters and columns an adding under way works with stay until it ends.
    Change(&TFileListViewStore::LoadSettingsNow, ADoc, ASection);
}

void TFileListViewStore::LoadSettingsNow(const TDocINI& ADoc, const std::string& ASection)
{
    FileExtensionFilter.SetAllowedExtensions(
        ADoc.ReadString(ASection, "filter_extension", FileExtensionFilter.GetExtensionsText(",")));
    const bool matchCase = ADoc.ReadBool(ASection, "filter_name_matchcase", FileNameFilter.FilterStrMatchCase());
    const bool isRegex = ADoc.ReadBool(ASection, "filter_name_regex", FileNameFilter.FilterStrIsRegex());
    const std::string pattern = ADoc.ReadString(ASection, "filter_name", FileNameFilter.FilterStr());
    FileNameFilter.ApplyFilter(pattern, isRegex, matchCase);
    options_.SearchSubDirectories = ADoc.ReadBool(ASection, "subdirectories", options_.SearchSubDirectories);
    options_.AddHiddenFiles = ADoc.ReadBool(ASection, "hiddenfiles", options_.AddHiddenFiles);
    options_.ApplyFilterForSingleFiles =
        ADoc.ReadBool(ASection, "filtersinglefiles", options_.ApplyFilterForSingleFiles);
    if (options_.ShowFilterOptOnlyTextFiles)
        options_.AddOnlyTextFiles = ADoc.ReadBool(ASection, "onlytextfiles", options_.AddOnlyTextFiles);
    const std::string initialDir = ADoc.ReadString(ASection, "initialdir_search", "");
    if (!initialDir.empty() && IsDirectory(initialDir))
        InitialDirSearch = initialDir;

    bool columnsTaken = false;
    if (options_.AllowColumnCustomization) {
        const std::string value = ADoc.ReadString(ASection, "columns", "");
        if (!value.empty()) {
            columnOrder_.clear();
            for (const TColumnEntry& entry : ParseColumnEntries(*this, value, true)) {
                columnOrder_.push_back(entry.Index);
                // Any number but 1 hides the column, as lists saved before expect.
                columnInfos_[static_cast<size_t>(entry.Index)].Visible = entry.Number == 1;
                columnsTaken = true;
            }
            for (size_t i = 0; i < columnInfos_.size(); ++i) {
                const auto index = static_cast<int32_t>(i);
                if (columnInfos_[i].Selectable &&
                    std::find(columnOrder_.begin(), columnOrder_.end(), index) == columnOrder_.end())
                    columnOrder_.push_back(index);
            }
            shownColumns_.clear();
            for (size_t place = 0; place < columnOrder_.size(); ++place) {
                TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(columnOrder_[place])];
                info.Position = static_cast<int32_t>(place);
                if (info.Visible)
                    shownColumns_.push_back(columnOrder_[place]);
            }
            if (OnSetReadOutFromColumns)
                OnSetReadOutFromColumns();
        }
    }

    bool widthsTaken = false;
    const std::string widths = ADoc.ReadString(ASection, "columnwidths", "");
    if (!widths.empty()) {
        for (const TColumnEntry& entry : ParseColumnEntries(*this, widths, false)) {
            columnInfos_[static_cast<size_t>(entry.Index)].Width = entry.Number;
            widthsTaken = true;
        }
    }

    if (columnsTaken)
        RefreshColumns(true, true, true);
    else if (widthsTaken)
        RefreshColumns(false, true, false);
}

void TFileListViewStore::ResetToDefault()
{
    Change(&TFileListViewStore::ResetToDefaultNow);
}

void TFileListViewStore::ResetToDefaultNow()
{
    options_.SearchSubDirectories = true;
    options_.AddHiddenFiles = false;
    options_.ApplyFilterForSingleFiles = false;
    options_.AddOnlyTextFiles = options_.AddOnlyTextFilesDefault;
    FileExtensionFilter.Revert();
    FileNameFilter.Revert();
    bool widthChanged = false;
    for (TFileListViewColumnInfo& info : columnInfos_) {
        widthChanged = widthChanged || info.Width != info.DefaultWidth;
        info.Width = info.DefaultWidth;
    }
    if (options_.AllowColumnCustomization) {
        TFileListViewColumnVisInfoArray defaults;
        GetDefaultColumnSet(defaults);
        SetColumns(false, true, defaults);
        RefreshColumns(true, true, true);
    } else if (widthChanged) {
        RefreshColumns(false, true, false);
    }
}

bool TFileListViewStore::ExportFileList(const std::string& AFileName) const
{
    std::string text;
    for (const TFileListViewItem& item : Items) {
        text += item.Path.str();
        text += "\r\n";
    }
    // Saves what loads: an import reads at most kMaxPathListFileSize bytes.
    return SaveTextFile(text, AFileName, 65001, TSaveMode::Replace, TBOMMode::NoBOM, kMaxPathListFileSize);
}

bool TFileListViewStore::ImportFileList(const std::string& AFileName, bool AUpdate)
{
    if (!IsRegularFile(AFileName))
        return false;
    // Queued while an adding lets events through, it counts as taken.
    return Change([this, AFileName, AUpdate] {
               bool result = false;
               RunAdding([&] { result = ImportListAt(AFileName, AUpdate); });
               return result;
           })
        .value_or(true);
}

bool TFileListViewStore::ImportListAt(const std::string& AFileName, bool AUpdate)
{
    if (!IsRegularFile(AFileName))
        return false;
    // Each list is read at most once per batch, so a list that names itself,
    // directly or through other lists, ends, and so do lists that name each
    // other without a cycle (successive exports of a folder that holds the
    // earlier ones), which would otherwise be read once for every path that
    // leads to them.
    const std::string canonical = CanonicalPath(AFileName);
    if (static_cast<int32_t>(importsOpen_.size()) < kMaxNestedListImports &&
        importedLists_.insert(canonical).second) {
        const bool outermost = importsOpen_.empty();
        if (outermost) {
            importFirstItem_ = GetItemCount();
            importRefused_ = 0;
            importCanceled_ = false;
        }
        // The outermost import shows the progress window a folder search
        // shows (one an adding under way shows already serves it too).
        const bool shown = outermost && ShowImportProgress(AFileName);
        const auto progress = [this] {
            return options_.ShowFileSearchProgressDialog ? searchProgress_.get() : nullptr;
        };
        if (TFileSearchProgress* window = progress(); window && window->Canceled())
            importCanceled_ = true;
        std::string text;
        if (!importCanceled_)
            text = LoadListText(AFileName, progress());
        importsOpen_.push_back(canonical);
        int64_t lines = 0;
        const auto finish = [&] {
            importsOpen_.pop_back();
            if (shown && !updateMode_)
                searchProgress_.reset();
        };
        try {
            ForEachPathListLine(text, [&](std::string_view ALine) {
                ++lines;
                // After Cancel the lines are only counted, for the report.
                if (importCanceled_)
                    return;
                // A list holds full paths; a relative line would name a file
                // of whatever folder the program was started in.
                if (ALine.front() == '/') {
                    if (GetItemCount() - importFirstItem_ >= kMaxImportedRows) {
                        ++importRefused_;
                    } else {
                        // What a folder search lists as a file (a dangling
                        // link among them) is listed; a folder is not.
                        const std::string path(ALine);
                        TFileSearchRec rec;
                        if (GetFileSearchRec(path, rec) && !rec.IsFolder && options_.AddFiles && Admit(path, rec) &&
                            ExtensionAllowed(rec.Name))
                            AppendItem(path, rec, false);
                    }
                }
                // The window's refresh lets events through now and then
                // (Cancel, the host's timers); it may go meanwhile (the view's end).
                if (TFileSearchProgress* window = progress()) {
                    if (shown) {
                        window->SetCurrentFile(std::string(ALine));
                        window->SetSearchedFiles(lines);
                        window->SetSearchedFolders(GetItemCount() - importFirstItem_);
                    }
                    RefreshProgress(*window);
                    if (TFileSearchProgress* after = progress(); after && after->Canceled())
                        importCanceled_ = true;
                }
            });
        } catch (...) {
            finish();
            throw;
        }
        finish();
        if (outermost && importRefused_ > 0) {
            CountRejectedByImportLimit += importRefused_;
            CallEvent(OnImportLimitReached, AFileName, importRefused_);
        }
        // Cancel keeps what was added and says how much of the list that was.
        if (outermost && importCanceled_)
            CallEvent(OnImportCanceled, AFileName, GetItemCount() - importFirstItem_, lines);
    }
    if (AUpdate)
        FinishAdding();
    return true;
}

std::string TFileListViewStore::LoadListText(const std::string& AFileName, TFileSearchProgress* AProgress)
{
    const auto load = [&AFileName]() -> std::string {
        try {
            return LoadTextFileBounded(AFileName, kMaxPathListFileSize);
        } catch (...) {
            return {}; // too large or unreadable: nothing to add
        }
    };
    if (!AProgress)
        return load();
    // Reading and decoding a long list takes a while: it happens on a thread
    // of its own while the progress window lets events through.
    std::future<std::string> reading;
    try {
        reading = std::async(std::launch::async, load);
    } catch (const std::system_error&) {
        return load();
    }
    while (reading.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (TFileSearchProgress* window = options_.ShowFileSearchProgressDialog ? searchProgress_.get() : nullptr)
            RefreshProgress(*window);
    if (TFileSearchProgress* window = options_.ShowFileSearchProgressDialog ? searchProgress_.get() : nullptr;
        window && window->Canceled())
        importCanceled_ = true;
    return reading.get();
}

bool TFileListViewStore::ShowImportProgress(const std::string& AFileName)
{
    if (!options_.ShowFileSearchProgressDialog || searchProgress_ || !SearchProgressFactory)
        return false;
    searchProgress_ = SearchProgressFactory();
    if (!searchProgress_)
        return false;
    TFileSearchProgress& progress = *searchProgress_;
    progress.StrCaption = TextRes.StrImportFileList;
    // The status row counts the lines read, the searched-folders row the rows found.
    progress.StrStatus = (TextRes.StrLines.empty() ? std::string("Lines") : TextRes.StrLines) + ":";
    progress.StrCurrentFile = TextRes.StrCurrentFile + ":";
    progress.StrCurrentFolder = TextRes.StrImportFileList + ":";
    progress.StrSearchedFiles = TextRes.StrSearchedFiles + ":";
    progress.StrSearchedFolders = TextRes.StrFound + ":";
    progress.StrCancel = TextRes.StrCancel;
    progress.AutoRefreshGUIOnValueChange = false;
    progress.SetCurrentFolder(AFileName);
    progress.Show();
    return true;
}

bool TFileListViewStore::ImportFileLists(const TStrArray& AFileNames, bool AUpdate)
{
    if (AFileNames.empty())
        return false;
    Change(&TFileListViewStore::ImportFileListsAdding, AFileNames, AUpdate);
    return true;
}

void TFileListViewStore::ImportFileListsAdding(const TStrArray& AFileNames, bool AUpdate)
{
    RunAdding([&] {
        // Cancel ends the import of every list named.
        for (const std::string& name : AFileNames)
            if (ImportListAt(name, false) && importCanceled_)
                break;
        if (AUpdate)
            FinishAdding();
    });
}
