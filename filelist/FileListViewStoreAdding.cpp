// Adding paths, folders and lists of names: the admission tests, the new
// item's fields and slots, and the duplicate test.
#include "FileCategories.h"
#include "FileListViewStore.h"
#include "QorFileAndDirFuncs.h"
#include "QorTextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 11> kAudioReaderExtensions{"MP3",  "OGG", "WMA", "WAV", "WAVE", "FLAC",
                                                                   "OPUS", "SPX", "APE", "WV",  "BWF"};
constexpr std::array<std::string_view, 6> kVideoReaderExtensions{"AVI", "MP4", "FLV", "M4V", "F4V", "MOV"};

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& AList, const std::string& AText)
{
    return std::find(AList.begin(), AList.end(), AText) != AList.end();
}

// The text after the last "." of a name, without the dot; "" without one.
std::string ExtensionOfName(const std::string& AName)
{
    const size_t dot = AName.rfind('.');
    return dot == std::string::npos ? std::string() : AName.substr(dot + 1);
}

int32_t ClampCount(int64_t ACount)
{
    return static_cast<int32_t>(std::min<int64_t>(ACount, std::numeric_limits<int32_t>::max()));
}

// A single path passes the text-only test when it is a regular file without
// binary content. Opened without blocking, so a pipe cannot hold the list.
bool IsTextFile(const std::string& APath)
{
    const int fd = open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st { };
    bool text = false;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        try {
            text = !IsBinaryFile(fd);
        } catch (const std::exception&) {
            text = false;
        }
    }
    close(fd);
    return text;
}

// Every allocation appends one new element; slots are never shared.
template <typename TArray>
int32_t AppendElement(TArray& AArray, const TSharedText& APath)
{
    AArray.emplace_back();
    AArray.back().FileName = APath;
    return static_cast<int32_t>(AArray.size()) - 1;
}

} // namespace

bool IsAudioReaderExtension(const std::string& AExt) { return OneOf(kAudioReaderExtensions, AExt); }

int32_t TFileListViewStore::AddAudioInfo(const std::string& APath)
{
    return AppendElement(audioInfos_, TSharedText(APath));
}

int32_t TFileListViewStore::AddVideoInfo(const std::string& APath)
{
    return AppendElement(videoInfos_, TSharedText(APath));
}

int32_t TFileListViewStore::AddImageInfo(const std::string& APath)
{
    return AppendElement(imageInfos_, TSharedText(APath));
}

int32_t TFileListViewStore::AddDocumentInfo(const std::string& APath)
{
    return AppendElement(documentInfos_, TSharedText(APath));
}

int32_t TFileListViewStore::AddAttributeInfo(const std::string& APath)
{
    return AppendElement(attributeInfos_, TSharedText(APath));
}

int32_t TFileListViewStore::AddTextInfo(const std::string& APath)
{
    return AppendElement(textInfos_, TSharedText(APath));
}

int32_t TFileListViewStore::AddVolumeInfo(const std::string& APath)
{
    return AppendElement(volumeInfos_, TSharedText(APath));
}

int32_t TFileListViewStore::AddFolderInfo(int64_t AFileCountAll, int64_t AFileCountDirect, int64_t AFolderCountAll,
                                          int64_t AFolderCountDirect, int32_t ADeepness)
{
    folderInfos_.push_back({ClampCount(AFileCountAll), ClampCount(AFileCountDirect), ClampCount(AFolderCountAll),
                           ClampCount(AFolderCountDirect), ADeepness});
    return static_cast<int32_t>(folderInfos_.size()) - 1;
}

void TFileListViewStore::TPathIndex::Clear()
{
    slots_.clear();
    count_ = 0;
}

void TFileListViewStore::TPathIndex::Reserve(size_t ACount)
{
    // At most half full, in a power of two of slots.
    size_t wanted = 16;
    while (wanted < 2 * ACount)
        wanted *= 2;
    if (wanted <= slots_.size())
        return;
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(wanted, TSlot());
    for (const TSlot& slot : old)
        if (slot.Text)
            Place(slot.Hash, slot.Text);
}

void TFileListViewStore::TPathIndex::Place(size_t AHash, const std::string* AText)
{
    const size_t mask = slots_.size() - 1;
    for (size_t at = AHash & mask;; at = (at + 1) & mask) {
        if (!slots_[at].Text) {
            slots_[at] = {AHash, AText};
            return;
        }
    }
}

void TFileListViewStore::TPathIndex::Insert(const std::string& AText)
{
    if (Contains(AText))
        return;
    Reserve(count_ + 1);
    Place(std::hash<std::string_view>{}(AText), &AText);
    ++count_;
}

bool TFileListViewStore::TPathIndex::Contains(std::string_view AText) const
{
    if (slots_.empty())
        return false;
    const size_t hash = std::hash<std::string_view>{}(AText);
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask; slots_[at].Text; at = (at + 1) & mask)
        if (slots_[at].Hash == hash && *slots_[at].Text == AText)
            return true;
    return false;
}

bool TFileListViewStore::IsPathListed(const std::string& APath)
{
    if (!DuplicateFilter->Contains(APath))
        return false;
    if (!pathIndexBuilt_) {
        pathIndex_.Clear();
        pathIndex_.Reserve(items_.size());
        for (const TFileListViewItem& item : items_)
            pathIndex_.Insert(item.Path.str());
        pathIndexBuilt_ = true;
    }
    return pathIndex_.Contains(APath);
}

bool TFileListViewStore::Admit(const std::string& APath, const TFileSearchRec& ARec)
{
    if (AllowFileListImport && SameFileExt(APath, FileListExportExt))
        ImportListAt(APath, false);
    if (FileLimit > 0 && GetItemCount() >= FileLimit) {
        ++CountRejectedByFileLimit;
        return false;
    }
    if (!AllowDublicates && IsPathListed(APath)) {
        ++CountRejectedDuplicates;
        return false;
    }
    if (ApplyFilterForSingleFiles) {
        if (!FileNameFilter.AllowAllNames() && !FileNameFilter.IsAllowedName(ARec.Name)) {
            ++CountRejectedByNameFilter;
            return false;
        }
        if (ARec.IsHidden && !AddHiddenFiles)
            return false;
        if (AddOnlyTextFiles && !InFolderSearch && !IsTextFile(APath))
            return false;
    }
    return true;
}

bool TFileListViewStore::ExtensionAllowed(const std::string& AName)
{
    if (FileExtensionFilter.AllowAllExtensions)
        return true;
    if (FileExtensionFilter.IsAllowedExtension(UTF8UpperCase(ExtensionOfName(AName)), !ApplyFilterForSingleFiles))
        return true;
    ++CountRejectedByExtensionFilter;
    return false;
}

void TFileListViewStore::AddToDuplicateFilter(const TSharedText& APath)
{
    DuplicateFilter->Add(APath.str());
    if (pathIndexBuilt_)
        pathIndex_.Insert(APath.str());
    if (DuplicateFilter->CountItemsAdded() <= DuplicateFilterThreshold)
        return;
    const uint32_t size = DuplicateFilter->FilterSize();
    const uint32_t newSize = size < 5000 ? 64937 : 3 * size + 13;
    DuplicateFilter = std::make_unique<TBloomFilter>(newSize);
    for (const TFileListViewItem& item : items_)
        DuplicateFilter->Add(item.Path.str());
    DuplicateFilterThreshold = static_cast<int32_t>(0.8 * newSize);
}

void TFileListViewStore::AppendItem(const std::string& APath, const TFileSearchRec& ARec, bool AIsFolder)
{
    const auto n = static_cast<int32_t>(items_.size());
    RecentlyAddedItems.push_back(n);
    items_.emplace_back();
    TFileListViewItem& item = items_.back();
    item.Name = ARec.Name;
    item.Path = TSharedText(APath);
    item.PathLength = static_cast<int32_t>(UTF8Length(APath));
    item.FolderLevel = PathDepth(APath);
    item.Size = ARec.Size;
    item.IsFolder = AIsFolder;
    item.ImageIndex = IconIndexFunc ? IconIndexFunc(APath, AIsFolder) : -1;
    item.Date = ARec.Modified;
    item.Hidden = ARec.IsHidden;
    item.ReadOnly = ARec.IsReadOnly;
    if (ReadOutDates) {
        item.DateAccessed = ARec.Accessed;
        item.DateModified = ARec.Modified;
        item.DateCreated = ARec.Created;
    }
    if (AIsFolder) {
        item.Ext = "DIR";
        item.Category = kFileCategoryFolder;
        // A folder that is a link may lead anywhere (a prefix folder linking
        // to "/", a mount that no longer answers): it gets no statistics, so
        // neither adding nor the folder-info reader walks behind it.
        item.FolderInfoSlot = ARec.IsSymlink ? -1 : -2;
        if (ReadOutFolderInfo && !ARec.IsSymlink) {
            int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, totalSize = 0;
            int32_t depth = 0;
            if (GetFolderStatistics(APath, filesAll, filesDirect, foldersAll, foldersDirect, totalSize, depth,
                                    false)) {
                item.FolderInfoSlot = AddFolderInfo(filesAll, filesDirect, foldersAll, foldersDirect, depth);
                item.Size = totalSize;
            }
        }
    } else {
        item.Ext = UTF8UpperCase(ExtensionOfName(ARec.Name));
        item.Category = GetFileCategory(item.Ext);
    }

    item.CustomStrColumns.resize(static_cast<size_t>(std::max(CustomStrColumnCount, 0)));
    item.CustomIntColumns.resize(static_cast<size_t>(std::max(CustomIntColumnCount, 0)));
    if ((CustomStrColumnCount > 0 || CustomIntColumnCount > 0) && OnFetchCustomColumnContent) {
        OnFetchCustomColumnContent(n, APath, item.ID, item.CustomStrColumns, item.CustomIntColumns);
    }

    // The elements share the item's path.
    const TSharedText& path = items_[static_cast<size_t>(n)].Path;
    const auto allocate = [&](auto& AArray) { return AppendElement(AArray, path); };
    const auto categorySlot = [&](bool AApplies, bool AReading, bool AReadable, auto& AArray) {
        if (!AApplies)
            return -1;
        if (!AReading)
            return -2;
        return AReadable ? allocate(AArray) : -1;
    };
    TFileListViewItem& added = items_[static_cast<size_t>(n)];
    const int32_t category = added.Category;
    if (category == kFileCategoryAudio && ReadOutAudioInfo && OneOf(kAudioReaderExtensions, added.Ext)) {
        added.AudioSlot = allocate(audioInfos_);
        // "Artist - Title" names give both before the tags are read.
        TFileListViewAudioInfo& audio = audioInfos_.back();
        const std::string bare = GetFileNameOnly(ARec.Name);
        const size_t dash = bare.find(" - ");
        if (dash != std::string::npos) {
            audio.Artist = Trim(bare.substr(0, dash));
            audio.Title = Trim(bare.substr(dash + 3));
        } else {
            audio.Title = bare;
        }
    } else {
        added.AudioSlot = categorySlot(category == kFileCategoryAudio, ReadOutAudioInfo, false, audioInfos_);
    }
    added.VideoSlot = categorySlot(category == kFileCategoryVideo, ReadOutVideoInfo,
                                   OneOf(kVideoReaderExtensions, added.Ext), videoInfos_);
    added.ImageSlot = categorySlot(category == kFileCategoryImage, ReadOutImageInfo, true, imageInfos_);
    added.DocumentSlot =
        categorySlot(category == kFileCategoryDocument || category == kFileCategoryWebsite, ReadOutDocumentInfo,
                     true, documentInfos_);
    added.TextSlot = ReadOutTextInfo ? -1 : allocate(textInfos_);
    added.AttributeSlot = ReadOutAttributes ? -1 : allocate(attributeInfos_);
    added.VolumeSlot = ReadOutVolumeInfo ? -1 : allocate(volumeInfos_);
    added.CheckSumSlot = -1;

    AddToDuplicateFilter(added.Path);
}

bool TFileListViewStore::QueueWhilePumping(std::function<void()> ALater)
{
    if (pumpingDepth_ == 0)
        return false;
    pendingAdds_.push_back(std::move(ALater));
    return true;
}

void TFileListViewStore::RunAdding(const std::function<void()>& ANow)
{
    ++addingDepth_;
    try {
        ANow();
    } catch (...) {
        --addingDepth_;
        throw;
    }
    --addingDepth_;
    RunPendingAdds();
}

void TFileListViewStore::RunPendingAdds()
{
    // Each queued add ends with its own RunPendingAdds; the loop takes what
    // is left once the outermost one returns.
    while (addingDepth_ == 0 && pumpingDepth_ == 0 && !pendingAdds_.empty()) {
        std::function<void()> work = std::move(pendingAdds_.front());
        pendingAdds_.pop_front();
        work();
    }
}

void TFileListViewStore::RefreshProgress(TFileSearchProgress& AProgress)
{
    struct TPumping {
        int32_t& Depth;
        explicit TPumping(int32_t& ADepth) : Depth(ADepth) { ++Depth; }
        ~TPumping() { --Depth; }
    } pumping(pumpingDepth_);
    AProgress.Refresh();
}

void TFileListViewStore::AddFileToList(const std::string& APath, bool AUpdate)
{
    if (pumpingDepth_ > 0 && QueueWhilePumping([this, APath, AUpdate] { AddFileToList(APath, AUpdate); }))
        return;
    RunAdding([&] { AddPathNow(APath, AUpdate); });
}

void TFileListViewStore::AddPathNow(const std::string& APath, bool AUpdate)
{
    TFileSearchRec rec;
    if (GetFileSearchRec(APath, rec)) {
        if (rec.IsFolder) {
            if (AddFolders && Admit(APath, rec))
                AppendItem(APath, rec, true);
            if (AddFilesFromFolders)
                SearchFolderNow(APath, SearchSubDirectories, false);
        } else if (AddFiles && Admit(APath, rec) && ExtensionAllowed(rec.Name)) {
            AppendItem(APath, rec, false);
        }
    }
    if (AUpdate)
        FinishAdding();
}

void TFileListViewStore::AddFolder(const std::string& APath) { SearchFolder(APath, SearchSubDirectories, true); }

void TFileListViewStore::AddFileNames(const TStrArray& AStrings, bool AUpdate)
{
    if (AStrings.empty())
        return;
    if (pumpingDepth_ > 0 && QueueWhilePumping([this, AStrings, AUpdate] { AddFileNames(AStrings, AUpdate); }))
        return;
    RunAdding([&] { AddFileNamesNow(AStrings, AUpdate); });
}

void TFileListViewStore::AddFileNamesNow(const TStrArray& AStrings, bool AUpdate)
{
    if (OnBeginItemsUpdate)
        OnBeginItemsUpdate();
    try {
        for (const std::string& name : AStrings)
            AddPathNow(name, false);
        if (AUpdate)
            FinishAdding();
    } catch (...) {
        if (OnEndItemsUpdate)
            OnEndItemsUpdate();
        throw;
    }
    if (OnEndItemsUpdate)
        OnEndItemsUpdate();
}

void TFileListViewStore::SearchFileFound(TFileFinderObj& AFinder, const std::string& APath,
                                         const TFileSearchRec& ARec, int64_t AFilesFound, int64_t AFoldersFound,
                                         bool AIsFolder)
{
    if (Admit(APath, ARec) && (AIsFolder || ExtensionAllowed(ARec.Name)))
        AppendItem(APath, ARec, AIsFolder);
    if (TFileSearchProgress* progress = SearchProgressDialog.get(); progress && ShowFileSearchProgressDialog) {
        progress->SetCurrentFile(APath);
        progress->SetSearchedFiles(AFilesFound);
        progress->SetSearchedFolders(AFoldersFound);
        RefreshProgress(*progress);
        if (progress->Canceled())
            AFinder.AbortSearch = true;
    }
}

void TFileListViewStore::SearchFolder(const std::string& APath, bool ARecursive, bool AUpdate)
{
    if (pumpingDepth_ > 0 &&
        QueueWhilePumping([this, APath, ARecursive, AUpdate] { SearchFolder(APath, ARecursive, AUpdate); }))
        return;
    RunAdding([&] { SearchFolderNow(APath, ARecursive, AUpdate); });
}

void TFileListViewStore::SearchFolderNow(const std::string& APath, bool ARecursive, bool AUpdate)
{
    if (!AddFiles && !AddFolders)
        return;
    bool shown = false;
    if (ShowFileSearchProgressDialog && (SearchProgressDialog || SearchProgressFactory)) {
        if (!SearchProgressDialog)
            SearchProgressDialog = SearchProgressFactory();
        if (SearchProgressDialog) {
            TFileSearchProgress& progress = *SearchProgressDialog;
            // Inside an update bracket a cancelled search cancels the rest.
            if (progress.Canceled())
                return;
            progress.StrCaption = AddFolders ? TextRes.StrSearchFolder : TextRes.StrAddFiles;
            progress.StrStatus = TextRes.StrFound + ":";
            progress.StrCurrentFile = TextRes.StrLastFound + ":";
            progress.StrCurrentFolder = TextRes.StrCurrentFolder + ":";
            progress.StrSearchedFiles = TextRes.StrSearchedFiles + ":";
            progress.StrSearchedFolders = TextRes.StrSearchedFolders + ":";
            progress.StrCancel = TextRes.StrCancel;
            progress.AutoRefreshGUIOnValueChange = false;
            progress.Show();
            shown = true;
        }
    }

    InFolderSearch = true;
    if (!UpdateMode && OnBeginItemsUpdate)
        OnBeginItemsUpdate();
    // Whatever happens in the search, the bracket closes, the flag clears and
    // the progress window goes (outside an update bracket).
    const auto finish = [&]() {
        if (!UpdateMode && OnEndItemsUpdate)
            OnEndItemsUpdate();
        InFolderSearch = false;
        if (shown && !UpdateMode)
            SearchProgressDialog.reset();
    };
    try {
        TFileFinderObj finder(APath, ARecursive);
        finder.StoreResults = false;
        finder.KeepDetails = false;
        finder.ListFiles = AddFiles;
        finder.ListFolders = AddFolders;
        finder.IncludeHidden = AddHiddenFiles;
        finder.OnlyTextFiles = AddOnlyTextFiles;
        finder.ExtensionFilter.Assign(FileExtensionFilter);
        finder.ExtensionFilter.AllowAllExtensions = FileExtensionFilter.AllowAllExtensions;
        finder.NameFilter.Assign(FileNameFilter);
        finder.OnFileFoundSearchRec = [&](TFileFinderObj& AFinder, const std::string& AFound,
                                          const TFileSearchRec& ARec, int64_t, int64_t, int64_t AFilesFound,
                                          int64_t, int64_t AFoldersFound, bool AIsFolder) {
            SearchFileFound(AFinder, AFound, ARec, AFilesFound, AFoldersFound, AIsFolder);
        };
        if (shown) {
            finder.OnFolderEntered = [&](TFileFinderObj& AFinder, const std::string& AFolder, int64_t,
                                         int64_t AFilesFound, int64_t, int64_t AFoldersFound) {
                TFileSearchProgress* progress = SearchProgressDialog.get();
                if (!progress)
                    return;
                progress->SetCurrentFolder(AFolder);
                progress->SetSearchedFiles(AFilesFound);
                progress->SetSearchedFolders(AFoldersFound);
                RefreshProgress(*progress);
                if (progress->Canceled())
                    AFinder.AbortSearch = true;
            };
        }
        finder.Execute();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (AUpdate)
        FinishAdding();
}
