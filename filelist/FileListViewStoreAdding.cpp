// Adding paths, folders and lists of names: the admission tests, the new
// item's fields and slots, and the duplicate test.
#include "FileCategories.h"
#include "FileListViewStore.h"
#include "QorFileAndDirFuncs.h"
#include "QorTextFiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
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
std::string_view ExtensionOfName(std::string_view AName)
{
    const size_t dot = AName.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : AName.substr(dot + 1);
}

// A name's extension in capitals and its file category. Both depend on the
// extension's text alone and a list holds few distinct extensions, so the
// last ones seen are kept (short ones, a slot chosen by their bytes): a
// file then costs a comparison instead of a case conversion and a search
// through every category's list.
struct TExtensionClass {
    std::string Upper;
    int32_t Category = 0;
};

const TExtensionClass& ClassifyExtension(std::string_view AExt)
{
    struct TSlot {
        bool Used = false;
        std::string Raw;
        TExtensionClass Class;
    };
    constexpr size_t kSlots = 32;
    constexpr size_t kLongest = 15; // kept without a heap block
    thread_local std::array<TSlot, kSlots> slots;
    thread_local TExtensionClass uncached;
    const auto classify = [](std::string_view AText, TExtensionClass& AClass) {
        AClass.Upper = UTF8UpperCase(std::string(AText));
        AClass.Category = GetFileCategory(AClass.Upper);
    };
    if (AExt.size() > kLongest) {
        classify(AExt, uncached);
        return uncached;
    }
    size_t hash = AExt.size();
    for (const char c : AExt)
        hash = hash * 31 + static_cast<unsigned char>(c);
    TSlot& slot = slots[hash % kSlots];
    if (!slot.Used || slot.Raw != AExt) {
        slot.Raw.assign(AExt);
        classify(AExt, slot.Class);
        slot.Used = true;
    }
    return slot.Class;
}

// The length of a path in characters and its depth (PathDepth) in one pass.
void MeasurePath(const std::string& APath, int32_t& ALength, int32_t& ADepth)
{
    size_t characters = 0, delims = 0;
    for (const char c : APath) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        delims += c == kPathDelim;
    }
    ALength = static_cast<int32_t>(characters);
    ADepth = delims > 0 ? static_cast<int32_t>(delims) - 1 : 0;
}

// False only where SameFileExt(APath, AExt) is false for sure: a path ends
// with its extension, so it must end with the last letter of AExt that is
// not a dot (in either case). Spares the full test for nearly every file.
bool MayHaveExtension(const std::string& APath, const std::string& AExt)
{
    const size_t last = AExt.find_last_not_of('.');
    if (last == std::string::npos || APath.empty())
        return true;
    return AsciiUpperCase(APath.back()) == AsciiUpperCase(AExt[last]);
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

// Faults in the whole pages of [APlace, APlace + ABytes) with one call: a
// large array written front to back would otherwise fault each page on its
// first write, and on a virtual machine a fault costs more than filling the
// page. Small ranges are left to the heap, which mostly reuses memory.
void PrefaultForWriting(void* APlace, size_t ABytes)
{
    constexpr size_t kLeast = size_t{64} << 10;
    if (ABytes < kLeast)
        return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<uintptr_t>(APlace) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(APlace) + ABytes) & ~(page - 1);
    if (end <= first)
        return;
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    const uintptr_t hugeFirst = (first + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t hugeEnd = end & ~(kHuge - 1);
    if (hugeEnd > hugeFirst)
        (void)madvise(reinterpret_cast<void*>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// Every allocation appends one new element; slots are never shared.
template <typename TArray>
int32_t AppendElement(TArray& AArray, const TSharedText& APath)
{
    AArray.AppendDefault().FileName = APath;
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
    slots_.reserve(wanted);
    PrefaultForWriting(slots_.data(), wanted * sizeof(TSlot));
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

// The text is not looked up first: a path entered twice (a list that allows
// duplicates) only takes a second slot, and Contains answers the same.
void TFileListViewStore::TPathIndex::Insert(const std::string& AText)
{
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
    if (!duplicateFilter_->Contains(APath))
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
    if (options_.AllowFileListImport && MayHaveExtension(APath, options_.FileListExportExt) &&
        SameFileExt(APath, options_.FileListExportExt))
        ImportListAt(APath, false);
    if (FileLimit > 0 && GetItemCount() >= FileLimit) {
        ++CountRejectedByFileLimit;
        return false;
    }
    if (!options_.AllowDublicates && IsPathListed(APath)) {
        ++CountRejectedDuplicates;
        return false;
    }
    if (options_.ApplyFilterForSingleFiles) {
        if (!FileNameFilter.AllowAllNames() && !FileNameFilter.IsAllowedName(ARec.Name)) {
            ++CountRejectedByNameFilter;
            return false;
        }
        if (ARec.IsHidden && !options_.AddHiddenFiles)
            return false;
        if (options_.AddOnlyTextFiles && !inFolderSearch_ && !IsTextFile(APath))
            return false;
    }
    return true;
}

bool TFileListViewStore::ExtensionAllowed(const std::string& AName)
{
    if (FileExtensionFilter.AllowAllExtensions)
        return true;
    if (FileExtensionFilter.IsAllowedExtension(ClassifyExtension(ExtensionOfName(AName)).Upper,
                                               !options_.ApplyFilterForSingleFiles))
        return true;
    ++CountRejectedByExtensionFilter;
    return false;
}

void TFileListViewStore::AddToDuplicateFilter(const TSharedText& APath)
{
    duplicateFilter_->Add(APath.str());
    if (pathIndexBuilt_)
        pathIndex_.Insert(APath.str());
    if (duplicateFilter_->CountItemsAdded() <= duplicateFilterThreshold_)
        return;
    const uint32_t size = duplicateFilter_->FilterSize();
    const uint32_t newSize = size < 5000 ? 64937 : 3 * size + 13;
    duplicateFilter_ = std::make_unique<TBloomFilter>(newSize);
    for (const TFileListViewItem& item : items_)
        duplicateFilter_->Add(item.Path.str());
    duplicateFilterThreshold_ = static_cast<int32_t>(0.8 * newSize);
}

void TFileListViewStore::AppendItem(const std::string& APath, const TFileSearchRec& ARec, bool AIsFolder)
{
    const auto n = static_cast<int32_t>(items_.size());
    TFileListViewItem& item = items_.AppendDefault();
    item.Name = ARec.Name;
    item.Path = TSharedText(APath);
    recentlyAdded_.push_back({item.Path, n});
    MeasurePath(APath, item.PathLength, item.FolderLevel);
    item.Size = ARec.Size;
    item.IsFolder = AIsFolder;
    item.ImageIndex = IconIndexFunc ? IconIndexFunc(APath, AIsFolder) : -1;
    item.Date = ARec.Modified;
    item.Hidden = ARec.IsHidden;
    item.ReadOnly = ARec.IsReadOnly;
    // The dates are the directory entry's at the add, whether a date column
    // shows yet or not: read later, the access date would be the list's own
    // (a checksum or metadata reader opening the file meanwhile).
    item.DateAccessed = ARec.Accessed;
    item.DateModified = ARec.Modified;
    item.DateCreated = ARec.Created;
    if (AIsFolder) {
        item.Ext = "DIR";
        item.Category = kFileCategoryFolder;
        // A folder that is a link may lead anywhere (a prefix folder linking
        // to "/", a mount that no longer answers): it gets no statistics, so
        // neither adding nor the folder-info reader walks behind it.
        item.FolderInfoSlot = ARec.IsSymlink ? -1 : -2;
        if (options_.ReadOutFolderInfo && !ARec.IsSymlink) {
            int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, totalSize = 0;
            int32_t depth = 0;
            if (GetFolderStatistics(APath, filesAll, filesDirect, foldersAll, foldersDirect, totalSize, depth,
                                    false)) {
                item.FolderInfoSlot = AddFolderInfo(filesAll, filesDirect, foldersAll, foldersDirect, depth);
                item.Size = totalSize;
            }
        }
    } else {
        const TExtensionClass& extension = ClassifyExtension(ExtensionOfName(ARec.Name));
        item.Ext = extension.Upper;
        item.Category = extension.Category;
    }

    item.CustomStrColumns.resize(static_cast<size_t>(std::max(CustomStrColumnCount, 0)));
    item.CustomIntColumns.resize(static_cast<size_t>(std::max(CustomIntColumnCount, 0)));
    if (CustomStrColumnCount > 0 || CustomIntColumnCount > 0)
        CallEvent(OnFetchCustomColumnContent, n, APath, item.ID, item.CustomStrColumns, item.CustomIntColumns);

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
    if (category == kFileCategoryAudio && options_.ReadOutAudioInfo && OneOf(kAudioReaderExtensions, added.Ext)) {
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
        added.AudioSlot = categorySlot(category == kFileCategoryAudio, options_.ReadOutAudioInfo, false, audioInfos_);
    }
    added.VideoSlot = categorySlot(category == kFileCategoryVideo, options_.ReadOutVideoInfo,
                                   OneOf(kVideoReaderExtensions, added.Ext), videoInfos_);
    added.ImageSlot = categorySlot(category == kFileCategoryImage, options_.ReadOutImageInfo, true, imageInfos_);
    added.DocumentSlot = categorySlot(category == kFileCategoryDocument || category == kFileCategoryWebsite,
                                      options_.ReadOutDocumentInfo, true, documentInfos_);
    // Text, attribute and volume elements are made by their readers when
    // they start (for every item still without one): a list whose readers
    // are off keeps none.
    added.TextSlot = -1;
    added.AttributeSlot = -1;
    added.VolumeSlot = -1;
    added.CheckSumSlot = -1;

    AddToDuplicateFilter(added.Path);
}

void TFileListViewStore::RunAdding(const std::function<void()>& ANow)
{
    // The progress window lets events through, and one of them may destroy
    // the owner: a store held by shared ownership then lives on until the
    // adding has unwound (DetachFromOwner has cut it loose by then).
    const std::shared_ptr<TFileListViewStore> keepAlive = weak_from_this().lock();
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

void TFileListViewStore::CancelAdding()
{
    if (searchProgress_)
        searchProgress_->Cancel();
}

void TFileListViewStore::OwnerEnding()
{
    ownerEnding_ = true;
    CancelAdding();
    pendingAdds_.clear();
}

void TFileListViewStore::DetachFromOwner()
{
    OwnerEnding();
    OwnerFrames.reset();
    for (auto* hook : {&OnDeletionDone, &OnSortingDone, &OnRearrangingDone, &OnReadingOutDone, &OnSetReadOutFromColumns,
                       &OnInfoArraysCleared, &OnBeginItemsUpdate, &OnEndItemsUpdate, &OnRepaint})
        *hook = nullptr;
    ColumnCategoryCaptionFunc = nullptr;
    OnAddingDone = nullptr;
    OnFetchCustomColumnContent = nullptr;
    OnFetchDynamicColumnContent = nullptr;
    OnSelectFileListItem = nullptr;
    OnCheckItem = nullptr;
    OnDblClickItem = nullptr;
    OnPopUpClick = nullptr;
    OnDeleteItem = nullptr;
    OnImportLimitReached = nullptr;
    OnImportCanceled = nullptr;
    OnRowCountChanged = nullptr;
    OnStartReader = nullptr;
    OnRefreshColumns = nullptr;
    OnReadHeaderWidths = nullptr;
    OnReadOutChanged = nullptr;
    IconIndexFunc = nullptr;
    SearchProgressFactory = nullptr;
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

void TFileListViewStore::LabelSearchProgress(TFileSearchProgress& AProgress) const
{
    AProgress.StrCaption = options_.AddFolders ? TextRes.StrSearchFolder : TextRes.StrAddFiles;
    AProgress.StrStatus = TextRes.StrFound + ":";
    AProgress.StrCurrentFile = TextRes.StrLastFound + ":";
    AProgress.StrCurrentFolder = TextRes.StrCurrentFolder + ":";
    AProgress.StrSearchedFiles = TextRes.StrSearchedFiles + ":";
    AProgress.StrSearchedFolders = TextRes.StrSearchedFolders + ":";
    AProgress.StrCancel = TextRes.StrCancel;
}

void TFileListViewStore::RelabelSearchProgress()
{
    if (!searchProgress_)
        return;
    LabelSearchProgress(*searchProgress_);
    searchProgress_->Relabel();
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
    Change([this, APath, AUpdate] { RunAdding([&] { AddPathNow(APath, AUpdate); }); });
}

void TFileListViewStore::AddPathNow(const std::string& APath, bool AUpdate)
{
    TFileSearchRec rec;
    if (GetFileSearchRec(APath, rec)) {
        if (rec.IsFolder) {
            if (options_.AddFolders && Admit(APath, rec))
                AppendItem(APath, rec, true);
            if (options_.AddFilesFromFolders)
                SearchFolderNow(APath, options_.SearchSubDirectories, false);
        } else if (options_.AddFiles && Admit(APath, rec) && ExtensionAllowed(rec.Name)) {
            AppendItem(APath, rec, false);
        }
    }
    if (AUpdate)
        FinishAdding();
}

void TFileListViewStore::AddFolder(const std::string& APath)
{
    SearchFolder(APath, options_.SearchSubDirectories, true);
}

void TFileListViewStore::AddFileNames(const TStrArray& AStrings, bool AUpdate)
{
    if (AStrings.empty())
        return;
    Change(&TFileListViewStore::AddFileNamesAdding, AStrings, AUpdate);
}

void TFileListViewStore::AddFileNamesAdding(const TStrArray& AStrings, bool AUpdate)
{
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
    if (TFileSearchProgress* progress = searchProgress_.get(); progress && options_.ShowFileSearchProgressDialog) {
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
    Change([this, APath, ARecursive, AUpdate] { RunAdding([&] { SearchFolderNow(APath, ARecursive, AUpdate); }); });
}

void TFileListViewStore::SearchFolderNow(const std::string& APath, bool ARecursive, bool AUpdate)
{
    if (!options_.AddFiles && !options_.AddFolders)
        return;
    bool shown = false;
    if (options_.ShowFileSearchProgressDialog && (searchProgress_ || SearchProgressFactory)) {
        if (!searchProgress_)
            searchProgress_ = SearchProgressFactory();
        if (searchProgress_) {
            TFileSearchProgress& progress = *searchProgress_;
            // Inside an update bracket a cancelled search cancels the rest.
            if (progress.Canceled())
                return;
            LabelSearchProgress(progress);
            progress.AutoRefreshGUIOnValueChange = false;
            progress.Show();
            shown = true;
        }
    }

    inFolderSearch_ = true;
    if (!updateMode_ && OnBeginItemsUpdate)
        OnBeginItemsUpdate();
    // Whatever happens in the search, the bracket closes, the flag clears and
    // the progress window goes (outside an update bracket).
    const auto finish = [&]() {
        if (!updateMode_ && OnEndItemsUpdate)
            OnEndItemsUpdate();
        inFolderSearch_ = false;
        if (shown && !updateMode_)
            searchProgress_.reset();
    };
    try {
        TFileFinderObj finder(APath, ARecursive);
        finder.StoreResults = false;
        finder.KeepDetails = false;
        finder.ListFiles = options_.AddFiles;
        finder.ListFolders = options_.AddFolders;
        finder.IncludeHidden = options_.AddHiddenFiles;
        finder.OnlyTextFiles = options_.AddOnlyTextFiles;
        finder.ExtensionFilter.Assign(FileExtensionFilter);
        finder.ExtensionFilter.AllowAllExtensions = FileExtensionFilter.AllowAllExtensions;
        finder.NameFilter.Assign(FileNameFilter);
        finder.OnFileFoundSearchRec = [&](TFileFinderObj& AFinder, const std::string& AFound,
                                          const TFileSearchRec& ARec, int64_t, int64_t, int64_t AFilesFound,
                                          int64_t, int64_t AFoldersFound, bool AIsFolder) {
            SearchFileFound(AFinder, AFound, ARec, AFilesFound, AFoldersFound, AIsFolder);
        };
        if (shown) {
            const auto refresh = [this](TFileFinderObj& AFinder, const std::string* AFolder, int64_t AFilesFound,
                                        int64_t AFoldersFound) {
                TFileSearchProgress* progress = searchProgress_.get();
                if (!progress)
                    return;
                if (AFolder)
                    progress->SetCurrentFolder(*AFolder);
                progress->SetSearchedFiles(AFilesFound);
                progress->SetSearchedFolders(AFoldersFound);
                RefreshProgress(*progress);
                if (progress->Canceled())
                    AFinder.AbortSearch = true;
            };
            // The finder runs after this block: each call keeps its own copy of refresh.
            finder.OnFolderEntered = [refresh](TFileFinderObj& AFinder, const std::string& AFolder, int64_t,
                                               int64_t AFilesFound, int64_t, int64_t AFoldersFound) {
                refresh(AFinder, &AFolder, AFilesFound, AFoldersFound);
            };
            // Every entry, also those the finder's filters pass over (a folder
            // of thousands of files none of which is taken, each perhaps read
            // for the text test): the window gets its turn by time whatever
            // is found.
            finder.OnEntryDone = [refresh](TFileFinderObj& AFinder, const std::string&, const std::string&,
                                           int64_t, int64_t AFilesFound, int64_t, int64_t AFoldersFound) {
                refresh(AFinder, nullptr, AFilesFound, AFoldersFound);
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
