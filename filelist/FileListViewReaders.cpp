#include "FileListViewReaders.h"

#include "FileCategories.h"
#include "QorFileAndDirFuncs.h"

#include <algorithm>
#include <limits>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iterator>

namespace {

// Without the program's barrier: the same report on standard error.
bool ReportOnStandardError(const char* AWhere, const std::function<void()>& AAction)
{
    try {
        AAction();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", AWhere, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", AWhere);
    }
    return false;
}

using Kind = TFileListViewReaderKind;

// What differs between the kinds read by a reader object, one record per
// element type: the array, the item's slot, the "not yet decided" marker,
// which items are of the kind, the allocator and the reader.
template <class TInfo> struct TKindOf;
template <> struct TKindOf<TFileListViewAudioInfo> {
    static constexpr Kind kKind = Kind::Audio;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.AudioInfos; }
    static constexpr auto Reader = &TFileListViewReaderFuncs::Audio;
};
template <> struct TKindOf<TFileListViewVideoInfo> {
    static constexpr Kind kKind = Kind::Video;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.VideoInfos; }
    static constexpr auto Slot = &TFileListViewItem::VideoSlot;
    static constexpr int32_t kMarker = -2;
    static bool Applies(const TFileListViewItem& AItem) { return AItem.Category == kFileCategoryVideo; }
    static constexpr auto Add = &TFileListViewStore::AddVideoInfo;
    static constexpr auto Reader = &TFileListViewReaderFuncs::Video;
};
template <> struct TKindOf<TFileListViewImageInfo> {
    static constexpr Kind kKind = Kind::Image;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.ImageInfos; }
    static constexpr auto Slot = &TFileListViewItem::ImageSlot;
    static constexpr int32_t kMarker = -2;
    static bool Applies(const TFileListViewItem& AItem) { return AItem.Category == kFileCategoryImage; }
    static constexpr auto Add = &TFileListViewStore::AddImageInfo;
    static constexpr auto Reader = &TFileListViewReaderFuncs::Image;
};
template <> struct TKindOf<TFileListViewDocumentInfo> {
    static constexpr Kind kKind = Kind::Document;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.DocumentInfos; }
    static constexpr auto Slot = &TFileListViewItem::DocumentSlot;
    static constexpr int32_t kMarker = -2;
    static bool Applies(const TFileListViewItem& AItem)
    {
        return AItem.Category == kFileCategoryDocument || AItem.Category == kFileCategoryWebsite;
    }
    static constexpr auto Add = &TFileListViewStore::AddDocumentInfo;
    static constexpr auto Reader = &TFileListViewReaderFuncs::Document;
};
template <> struct TKindOf<TFileListViewTextInfo> {
    static constexpr Kind kKind = Kind::Text;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.TextInfos; }
    static constexpr auto Slot = &TFileListViewItem::TextSlot;
    static constexpr int32_t kMarker = -1;
    static bool Applies(const TFileListViewItem&) { return true; }
    static constexpr auto Add = &TFileListViewStore::AddTextInfo;
    static constexpr auto Reader = &TFileListViewReaderFuncs::Text;
};
template <> struct TKindOf<TFileListViewAttributeInfo> {
    static constexpr Kind kKind = Kind::Attribute;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.AttributeInfos; }
    static constexpr auto Slot = &TFileListViewItem::AttributeSlot;
    static constexpr int32_t kMarker = -1;
    static bool Applies(const TFileListViewItem&) { return true; }
    static constexpr auto Add = &TFileListViewStore::AddAttributeInfo;
    static constexpr auto Reader = &TFileListViewReaderFuncs::Attribute;
};
template <> struct TKindOf<TFileListViewVolumeInfo> {
    static constexpr Kind kKind = Kind::Volume;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.VolumeInfos; }
    static constexpr auto Slot = &TFileListViewItem::VolumeSlot;
    static constexpr int32_t kMarker = -1;
    static bool Applies(const TFileListViewItem&) { return true; }
    static constexpr auto Add = &TFileListViewStore::AddVolumeInfo;
    static constexpr auto Reader = &TFileListViewReaderFuncs::Volume;
};

// One row per kind, in the order of the status report.
struct TKindRow {
    Kind ReaderKind;
    std::string TFileListViewStrRes::*Caption;
    size_t (*Length)(const TFileListViewStore&);
};
template <class TInfo> size_t LengthOf(const TFileListViewStore& AStore) { return TKindOf<TInfo>::Array(AStore).size(); }
size_t CheckSumLength(const TFileListViewStore& AStore) { return AStore.CheckSumInfos.size(); }

constexpr TKindRow kStatusRows[] = {
    {Kind::Audio, &TFileListViewStrRes::StrAudioFiles, LengthOf<TFileListViewAudioInfo>},
    {Kind::Video, &TFileListViewStrRes::StrVideos, LengthOf<TFileListViewVideoInfo>},
    {Kind::Image, &TFileListViewStrRes::StrImages, LengthOf<TFileListViewImageInfo>},
    {Kind::Text, &TFileListViewStrRes::StrTextFiles, LengthOf<TFileListViewTextInfo>},
    {Kind::Document, &TFileListViewStrRes::StrDocuments, LengthOf<TFileListViewDocumentInfo>},
    {Kind::Attribute, &TFileListViewStrRes::StrAttributes, LengthOf<TFileListViewAttributeInfo>},
    {Kind::CheckSum, &TFileListViewStrRes::StrCheckSums, CheckSumLength},
    {Kind::Volume, &TFileListViewStrRes::StrDataMedium, LengthOf<TFileListViewVolumeInfo>},
};

// Checksum columns in the order of the checksum texts.
constexpr TFileListViewColumnType kCheckSumColumns[kCheckSumCount] = {
    TFileListViewColumnType::flvColCheckSumMD5,      TFileListViewColumnType::flvColCheckSumCRC32,
    TFileListViewColumnType::flvColCheckSumCRC32B,   TFileListViewColumnType::flvColCheckSumSHA1,
    TFileListViewColumnType::flvColCheckSumSHA2_224, TFileListViewColumnType::flvColCheckSumSHA2_256,
    TFileListViewColumnType::flvColCheckSumSHA2_384, TFileListViewColumnType::flvColCheckSumSHA2_512,
};
constexpr int32_t kCheckSumIDs[kCheckSumCount] = {5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005};

} // namespace

std::string& CheckSumText(TFileListViewCheckSumInfo& AInfo, int32_t AIndex)
{
    static_assert(std::size(kCheckSumFields) == kCheckSumCount);
    return AInfo.*kCheckSumFields[std::clamp(AIndex, 0, kCheckSumCount - 1)];
}

int32_t CheckSumAlgorithmID(int32_t AIndex)
{
    return AIndex >= 0 && AIndex < kCheckSumCount ? kCheckSumIDs[AIndex] : 0;
}

std::vector<std::string> HashFileByIDs(const std::string& AFileName, const std::vector<int32_t>& AIDs)
{
    std::vector<int32_t> ids = AIDs;
    for (int32_t& id : ids)
        if (std::find(std::begin(kCheckSumIDs), std::end(kCheckSumIDs), id) == std::end(kCheckSumIDs))
            id = 0;
    return HashFileByIDList(AFileName, ids);
}

// --- invokers ---------------------------------------------------------------

void TFileListViewQueueInvoker::RunBlocking(const std::function<void()>& AFunction)
{
    auto call = std::make_shared<TCall>();
    call->Function = &AFunction;
    std::unique_lock lock(mutex_);
    calls_.push_back(call);
    changed_.notify_all();
    changed_.wait(lock, [&] { return call->Done; });
}

void TFileListViewQueueInvoker::DeliverPending()
{
    std::unique_lock lock(mutex_);
    while (!calls_.empty() || !deferred_.empty()) {
        if (!calls_.empty()) {
            const std::shared_ptr<TCall> call = calls_.front();
            calls_.pop_front();
            lock.unlock();
            (*call->Function)();
            lock.lock();
            call->Done = true;
            changed_.notify_all();
        } else {
            std::vector<std::function<void()>> deferred;
            deferred.swap(deferred_);
            lock.unlock();
            for (auto& function : deferred)
                function();
            lock.lock();
        }
    }
}

void TFileListViewQueueInvoker::Defer(std::function<void()> AFunction)
{
    const std::lock_guard lock(mutex_);
    deferred_.push_back(std::move(AFunction));
}

bool TFileListViewQueueInvoker::WaitAndDeliver(int32_t AMilliseconds)
{
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(AMilliseconds),
                               [&] { return !calls_.empty() || !deferred_.empty(); }))
            return false;
    }
    DeliverPending();
    return true;
}

// --- owner --------------------------------------------------------------------

TFileListViewReaders::TFileListViewReaders(TFileListViewStore& AStore, TFileListViewInvoker& AInvoker,
                                           TFileListViewReaderFuncs AReaders)
    : store_(AStore), invoker_(AInvoker), readers_(std::move(AReaders)), alive_(std::make_shared<bool>(true))
{
    Guard = ReportOnStandardError;
    Clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    Loaded();
    store_.OnStartReader = [this](TFileListViewReaderKind AKind) { StartReader(AKind, false); };
    store_.OnSetReadOutFromColumns = [this] { SetReadOutFromColumns(); };
    store_.OnInfoArraysCleared = [this] { RaiseGenerations(); };
}

TFileListViewReaders::~TFileListViewReaders()
{
    Shutdown();
    store_.OnStartReader = nullptr;
    store_.OnSetReadOutFromColumns = nullptr;
    store_.OnInfoArraysCleared = nullptr;
}

int64_t TFileListViewReaders::Now() const { return Clock(); }

void TFileListViewReaders::Loaded()
{
    DesignedReadOut = {store_.ReadOutTextInfo,  store_.ReadOutImageInfo,    store_.ReadOutAudioInfo,
                       store_.ReadOutVideoInfo, store_.ReadOutDocumentInfo, store_.ReadOutFolderInfo,
                       store_.ReadOutCheckSums, store_.ReadOutAttributes,   store_.ReadOutVolumeInfo};
}

void TFileListViewReaders::RaiseGenerations()
{
    // The list was emptied: a run still reading its files has nothing left
    // to give. Its worker is asked to stop (it may finish the file in hand)
    // and is joined later; the kind is free at once, so a new list's run
    // starts without waiting for it.
    bool stopped = false;
    for (TKindState& kind : states_) {
        ++kind.Generation;
        kind.Position = 0;
        // A run on the calling thread (RunInline) cannot be stopped: it ends
        // as usual and its results are dropped by generation.
        if (!kind.Running || !kind.Worker.Thread.joinable())
            continue;
        kind.Running = false;
        kind.Restart = false;
        stopped = true;
        kind.Worker.Thread.request_stop();
        retired_.push_back(std::move(kind.Worker));
        kind.Worker = TWorker();
    }
    if (!stopped)
        return;
    // Reported once the removal is over; a run started meanwhile reports its own end.
    std::weak_ptr<bool> alive = alive_;
    invoker_.Defer([this, alive] {
        if (!alive.lock())
            return;
        JoinRetired();
        DoReadingOutDone();
    });
}

bool TFileListViewReaders::Guarded(const char* AWhere, const std::function<void()>& AAction) const
{
    if (Guard)
        return Guard(AWhere, AAction);
    return ReportOnStandardError(AWhere, AAction);
}

bool TFileListViewReaders::AllReadersIdle() const
{
    return std::none_of(states_.begin(), states_.end(), [](const TKindState& AKind) { return AKind.Running; });
}

bool TFileListViewReaders::MayStart(TFileListViewReaderKind AKind)
{
    TKindState& kind = state(AKind);
    if (closing_)
        return false;
    if (store_.Items.empty()) {
        kind.Restart = false;
        return false;
    }
    if (kind.Running) {
        kind.Restart = true;
        return false;
    }
    return true;
}

void TFileListViewReaders::StartReader(TFileListViewReaderKind AKind, bool AFromStart)
{
    switch (AKind) {
    case Kind::Audio: StartAudioReader(AFromStart); break;
    case Kind::Video: StartVideoReader(AFromStart); break;
    case Kind::Image: StartImageReader(AFromStart); break;
    case Kind::Text: StartTextReader(AFromStart); break;
    case Kind::Document: StartDocumentReader(AFromStart); break;
    case Kind::Attribute: StartAttributeReader(AFromStart); break;
    case Kind::CheckSum: StartCheckSumReader(AFromStart); break;
    case Kind::Volume: StartVolumeReader(AFromStart); break;
    }
}

void TFileListViewReaders::StartVideoReader(bool AFromStart) { StartListed<TFileListViewVideoInfo>(Kind::Video, AFromStart); }
void TFileListViewReaders::StartImageReader(bool AFromStart) { StartListed<TFileListViewImageInfo>(Kind::Image, AFromStart); }
void TFileListViewReaders::StartTextReader(bool AFromStart) { StartListed<TFileListViewTextInfo>(Kind::Text, AFromStart); }
void TFileListViewReaders::StartDocumentReader(bool AFromStart)
{
    StartListed<TFileListViewDocumentInfo>(Kind::Document, AFromStart);
}
void TFileListViewReaders::StartAttributeReader(bool AFromStart)
{
    StartListed<TFileListViewAttributeInfo>(Kind::Attribute, AFromStart);
}
void TFileListViewReaders::StartVolumeReader(bool AFromStart)
{
    StartListed<TFileListViewVolumeInfo>(Kind::Volume, AFromStart);
}

template <class TInfo> void TFileListViewReaders::StartListed(TFileListViewReaderKind AKind, bool AFromStart)
{
    using K = TKindOf<TInfo>;
    if (!MayStart(AKind))
        return;
    const TFileListViewItems& items = store_.Items;
    const std::vector<TInfo>& infos = K::Array(store_);
    const auto isRead = [&](int32_t ASlot) { return static_cast<size_t>(ASlot) < infos.size() && infos[ASlot].Read; };

    size_t start = 0;
    if (!AFromStart) {
        bool found = false;
        for (size_t i = items.size(); i-- > 0;) {
            const TFileListViewItem& item = items[i];
            if (!K::Applies(item))
                continue;
            const int32_t slot = item.*K::Slot;
            if (slot == K::kMarker || (slot >= 0 && !isRead(slot))) {
                start = i;
                found = true;
            } else if (slot >= 0) {
                break;
            }
        }
        if (!found) {
            state(AKind).Restart = false;
            return;
        }
    }

    TFileListViewThreadFileList files;
    for (size_t i = start; i < items.size(); ++i) {
        TFileListViewItem& item = store_.EditItem(static_cast<int32_t>(i));
        if (!K::Applies(item))
            continue;
        int32_t& slot = item.*K::Slot;
        if (slot == K::kMarker) {
            slot = (store_.*K::Add)(item.Path);
            files.push_back({item.Path, slot});
        } else if (slot >= 0 && !isRead(slot)) {
            files.push_back({item.Path, slot});
        }
    }
    if (!files.empty())
        Launch<TInfo>(AKind, std::move(files));
}

void TFileListViewReaders::StartAudioReader(bool AFromStart)
{
    if (!MayStart(Kind::Audio))
        return;
    if (AFromStart) {
        for (int32_t i = 0; i < store_.GetItemCount(); ++i)
            if (TFileListViewItem& item = store_.EditItem(i); item.AudioSlot == -2)
                item.AudioSlot = IsAudioReaderExtension(item.Ext) ? store_.AddAudioInfo(item.Path) : -1;
    }
    const auto& infos = store_.AudioInfos;
    if (infos.empty() || infos.back().Read) {
        state(Kind::Audio).Restart = false;
        return;
    }
    size_t start = infos.size();
    while (start > 0 && !infos[start - 1].Read)
        --start;
    TFileListViewThreadFileList files;
    for (size_t i = start; i < infos.size(); ++i)
        files.push_back({infos[i].FileName, static_cast<int32_t>(i)});
    Launch<TFileListViewAudioInfo>(Kind::Audio, std::move(files));
}

void TFileListViewReaders::StartCheckSumReader(bool AFromStart)
{
    if (!MayStart(Kind::CheckSum))
        return;
    const TFileListViewItems& items = store_.Items;
    size_t start = 0;
    if (!AFromStart) {
        start = items.size();
        while (start > 0 && items[start - 1].CheckSumSlot == -1)
            --start;
        if (start == items.size()) {
            state(Kind::CheckSum).Restart = false;
            return;
        }
    }

    TFileListViewCheckSumAlgorithms algorithms;
    for (const int32_t shown : store_.ShownColumns) {
        if (shown < 0 || static_cast<size_t>(shown) >= store_.ColumnInfos.size())
            continue;
        const TFileListViewColumnType type = store_.ColumnInfos[static_cast<size_t>(shown)].ColumnType;
        for (int32_t index = 0; index < kCheckSumCount; ++index)
            if (kCheckSumColumns[index] == type)
                algorithms.push_back({kCheckSumIDs[index], index});
    }
    if (algorithms.empty()) {
        state(Kind::CheckSum).Restart = false;
        return;
    }

    // Smallest files first, in bands of 100 bytes, list order within a band:
    // a stable sort gives the order of scanning the bands one by one without
    // a pass over the list per band.
    std::vector<size_t> order;
    for (size_t i = start; i < items.size(); ++i)
        if (items[i].Size >= 0)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t A, size_t B) { return items[A].Size / 100 < items[B].Size / 100; });

    TFileListViewCheckSumTempInfoArray queue;
    for (const size_t i : order) {
        TFileListViewItem& item = store_.EditItem(static_cast<int32_t>(i));
        TFileListViewCheckSumTempInfo entry;
        entry.FileName = item.Path;
        if (item.CheckSumSlot == -1) {
            item.CheckSumSlot = store_.AddCheckSumInfo();
        } else if (item.CheckSumSlot >= 0 && static_cast<size_t>(item.CheckSumSlot) < store_.CheckSumInfos.size()) {
            TFileListViewCheckSumInfo& element = store_.EditInfo<TFileListViewCheckSumInfo>(item.CheckSumSlot);
            bool missing = false;
            for (const TFileListViewCheckSumAlgorithm& algorithm : algorithms) {
                const std::string& text = CheckSumText(element, algorithm.Index);
                if (text.empty())
                    missing = true;
                else
                    entry.CheckSums[static_cast<size_t>(algorithm.Index)] = text;
            }
            if (!missing)
                continue;
        } else {
            continue;
        }
        entry.Slot = item.CheckSumSlot;
        queue.push_back(std::move(entry));
    }
    if (queue.empty()) {
        state(Kind::CheckSum).Restart = false;
        return;
    }
    LaunchCheckSums(std::move(algorithms), std::move(queue));
}

// --- runs ---------------------------------------------------------------------

void TFileListViewReaders::Run(TFileListViewReaderKind AKind, TRunBody ABody)
{
    TKindState& kind = state(AKind);
    JoinRetired();
    kind.Running = true;
    kind.Restart = false;
    kind.RunGeneration = kind.Generation;
    ++kind.Runs;
    if (RunInline) {
        ABody(std::stop_token());
        return;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    const bool started = Guarded("starting a file list reader", [&] {
        kind.Worker.Thread = std::jthread([this, body = std::move(ABody), ended](std::stop_token AStop) {
            // The run's own guards end it; nothing may leave the thread.
            Guarded("a file list reader", [&] { body(AStop); });
            ended->store(true);
        });
        kind.Worker.Ended = std::move(ended);
    });
    if (!started) {
        // No thread to be had: the kind ends at once, as after a run.
        kind.Running = false;
        DoReadingOutDone();
    }
}

void TFileListViewReaders::HandOver(const std::function<void()>& AFunction)
{
    invoker_.RunBlocking([this, &AFunction] {
        if (closing_)
            return;
        // A handler's failure must not reach the event loop or the worker.
        Guarded("handing over file information", AFunction);
    });
}

template <class TInfo>
void TFileListViewReaders::Launch(TFileListViewReaderKind AKind, TFileListViewThreadFileList AFileList)
{
    const uint64_t generation = state(AKind).Generation;
    auto read = readers_.*TKindOf<TInfo>::Reader;
    Run(AKind, [this, AKind, generation, files = std::move(AFileList), read](std::stop_token AStop) {
        std::vector<std::pair<int32_t, TInfo>> results;
        const auto push = [&] {
            HandOver([&] { PushResults<TInfo>(AKind, generation, results); });
            results.clear();
        };
        // A failure falls through to the final hand-over and the end of the run.
        Guarded("reading file information", [&] {
            int64_t reference = Now();
            for (size_t i = 0; i < files.size() && !AStop.stop_requested(); ++i) {
                TInfo info;
                // A file that breaks its reader shows what a fresh reader holds.
                if (read && !Guarded("reading the information of a file", [&] { read(files[i].FileName, info); }))
                    info = TInfo();
                results.emplace_back(files[i].Slot, std::move(info));
                // The audio run counts by slot, as its list starts mid-array.
                const int64_t counter = AKind == Kind::Audio ? files[i].Slot : static_cast<int64_t>(i);
                if (counter % 2 == 1 && Now() - reference > kHandOverInterval) {
                    push();
                    reference = Now();
                }
            }
        });
        if (!results.empty())
            Guarded("handing over file information", push);
        HandOver([this, AKind, generation] { ReadingDone(AKind, generation); });
    });
}

template <class TInfo>
void TFileListViewReaders::PushResults(TFileListViewReaderKind AKind, uint64_t AGeneration,
                                       std::vector<std::pair<int32_t, TInfo>>& AResults)
{
    TKindState& kind = state(AKind);
    if (AGeneration != kind.Generation)
        return; // read for a list that has been emptied since
    const std::vector<TInfo>& infos = TKindOf<TInfo>::Array(store_);
    int32_t last = 0;
    for (auto& [slot, info] : AResults) {
        last = slot;
        if (slot < 0 || static_cast<size_t>(slot) >= infos.size())
            continue;
        TInfo& element = store_.EditInfo<TInfo>(slot);
        TSharedText name = element.FileName;
        element = std::move(info);
        element.FileName = std::move(name);
        element.Read = true;
    }
    kind.Position = last;
    DoReadingOutStatus();
    if (OnInvalidate)
        OnInvalidate();
}

void TFileListViewReaders::LaunchCheckSums(TFileListViewCheckSumAlgorithms AAlgorithms,
                                           TFileListViewCheckSumTempInfoArray AQueue)
{
    const uint64_t generation = state(Kind::CheckSum).Generation;
    auto hash = readers_.CheckSums;
    Run(Kind::CheckSum, [this, generation, algorithms = std::move(AAlgorithms), queue = std::move(AQueue),
                         hash](std::stop_token AStop) mutable {
        // Entries done since the last hand-over; the earlier ones were copied.
        std::vector<TFileListViewCheckSumTempInfo> done;
        const auto push = [&] {
            HandOver([&] { PushCheckSums(generation, algorithms, done); });
            done.clear();
        };
        Guarded("computing checksums", [&] {
            int64_t reference = Now();
            for (TFileListViewCheckSumTempInfo& entry : queue) {
                if (AStop.stop_requested())
                    break;
                std::vector<int32_t> ids, indexes;
                for (const TFileListViewCheckSumAlgorithm& algorithm : algorithms) {
                    if (entry.CheckSums[static_cast<size_t>(algorithm.Index)].empty()) {
                        ids.push_back(algorithm.ID);
                        indexes.push_back(algorithm.Index);
                    }
                }
                if (!ids.empty() && hash) {
                    std::vector<std::string> texts;
                    // An unreadable file has empty checksums.
                    if (!Guarded("computing the checksums of a file", [&] { texts = hash(entry.FileName, ids); }))
                        texts.clear();
                    for (size_t k = 0; k < indexes.size() && k < texts.size(); ++k)
                        entry.CheckSums[static_cast<size_t>(indexes[k])] = std::move(texts[k]);
                }
                entry.Done = true;
                done.push_back(entry);
                if (Now() - reference > kHandOverInterval) {
                    push();
                    reference = Now();
                }
            }
        });
        if (!queue.empty())
            Guarded("handing over checksums", push);
        HandOver([this, generation] { ReadingDone(Kind::CheckSum, generation); });
    });
}

void TFileListViewReaders::PushCheckSums(uint64_t AGeneration, const TFileListViewCheckSumAlgorithms& AAlgorithms,
                                         const std::vector<TFileListViewCheckSumTempInfo>& ADone)
{
    TKindState& kind = state(Kind::CheckSum);
    if (AGeneration != kind.Generation)
        return;
    for (const TFileListViewCheckSumTempInfo& entry : ADone) {
        kind.Position = entry.Slot;
        if (entry.Slot < 0 || static_cast<size_t>(entry.Slot) >= store_.CheckSumInfos.size())
            continue;
        TFileListViewCheckSumInfo& element = store_.EditInfo<TFileListViewCheckSumInfo>(entry.Slot);
        for (const TFileListViewCheckSumAlgorithm& algorithm : AAlgorithms)
            CheckSumText(element, algorithm.Index) = entry.CheckSums[static_cast<size_t>(algorithm.Index)];
    }
    DoReadingOutStatus();
    if (OnInvalidate)
        OnInvalidate();
}

void TFileListViewReaders::ReadingDone(TFileListViewReaderKind AKind, uint64_t AGeneration)
{
    TKindState& kind = state(AKind);
    if (!kind.Running || AGeneration != kind.RunGeneration) {
        // A run stopped when the list was emptied: its kind was freed then.
        std::weak_ptr<bool> alive = alive_;
        invoker_.Defer([this, alive] {
            if (alive.lock())
                JoinRetired();
        });
        return;
    }
    // The run is through: its row ends at the whole count, not at the slot
    // of the last file handed over.
    if (!kind.Worker.Thread.joinable() || !kind.Worker.Thread.get_stop_token().stop_requested()) {
        kind.Position = std::numeric_limits<int32_t>::max();
        DoReadingOutStatus();
    }
    kind.Running = false;
    if (kind.Worker.Thread.joinable()) {
        // The worker is still blocked in this call: it is joined once it ends.
        retired_.push_back(std::move(kind.Worker));
        kind.Worker = TWorker();
        std::weak_ptr<bool> alive = alive_;
        invoker_.Defer([this, alive] {
            if (alive.lock())
                JoinRetired();
        });
    }
    const uint64_t runs = kind.Runs;
    if (kind.Restart)
        StartReader(AKind, true);
    // A restart that finds nothing to read ends like a run.
    if (kind.Runs == runs)
        DoReadingOutDone();
}

void TFileListViewReaders::JoinRetired()
{
    std::erase_if(retired_, [](TWorker& AWorker) {
        if (!AWorker.Ended || !AWorker.Ended->load())
            return false;
        AWorker.Thread.join();
        return true;
    });
}

void TFileListViewReaders::Shutdown()
{
    if (closing_)
        return;
    closing_ = true;
    std::vector<TWorker*> workers;
    for (TKindState& kind : states_)
        workers.push_back(&kind.Worker);
    for (TWorker& worker : retired_)
        workers.push_back(&worker);
    for (TWorker* worker : workers)
        if (worker->Thread.joinable())
            worker->Thread.request_stop();
    const auto running = [&] {
        return std::any_of(workers.begin(), workers.end(), [](const TWorker* AWorker) {
            return AWorker->Thread.joinable() && !AWorker->Ended->load();
        });
    };
    // Calls still waiting are delivered as no-ops so that every worker gets
    // out of its hand-over and ends.
    while (running()) {
        invoker_.DeliverPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (TWorker* worker : workers)
        if (worker->Thread.joinable())
            worker->Thread.join();
    retired_.clear();
    for (TKindState& kind : states_)
        kind.Running = false;
}

// --- reports and options ------------------------------------------------------

void TFileListViewReaders::DoReadingOutStatus()
{
    if (!OnReadingOutStatus)
        return;
    TFileListViewReadingOutStatusInfoArray rows;
    int32_t current = 0, count = 0;
    for (const TKindRow& row : kStatusRows) {
        const TKindState& kind = state(row.ReaderKind);
        if (!kind.Running)
            continue;
        const auto length = static_cast<int32_t>(row.Length(store_));
        const int32_t position = std::clamp(kind.Position, 0, length);
        rows.push_back({store_.TextRes.*row.Caption, position, length});
        current += position;
        count += length;
    }
    if (!rows.empty())
        OnReadingOutStatus(current, count, rows);
}

void TFileListViewReaders::DoReadingOutDone()
{
    if (!AllReadersIdle())
        return;
    if (store_.OnReadingOutDone)
        store_.OnReadingOutDone();
    if (OnInvalidate)
        OnInvalidate();
}

void TFileListViewReaders::ReadFolderInfos()
{
    for (int32_t i = 0; i < store_.GetItemCount(); ++i) {
        TFileListViewItem& item = store_.EditItem(i);
        if (item.Category != kFileCategoryFolder || item.FolderInfoSlot != -2)
            continue;
        int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, totalSize = 0;
        int32_t depth = 0;
        if (GetFolderStatistics(item.Path, filesAll, filesDirect, foldersAll, foldersDirect, totalSize, depth,
                                false)) {
            item.FolderInfoSlot = store_.AddFolderInfo(filesAll, filesDirect, foldersAll, foldersDirect, depth);
            item.Size = totalSize;
        }
    }
}

bool TFileListViewReaders::SetOption(bool& AOption, bool AValue, TFileListViewReaderKind AKind)
{
    if (AOption == AValue)
        return false;
    AOption = AValue;
    if (AValue)
        StartReader(AKind, true);
    return true;
}

void TFileListViewReaders::SetReadOutAudioInfo(bool AValue) { SetOption(store_.ReadOutAudioInfo, AValue, Kind::Audio); }
void TFileListViewReaders::SetReadOutVideoInfo(bool AValue) { SetOption(store_.ReadOutVideoInfo, AValue, Kind::Video); }
void TFileListViewReaders::SetReadOutImageInfo(bool AValue) { SetOption(store_.ReadOutImageInfo, AValue, Kind::Image); }
void TFileListViewReaders::SetReadOutTextInfo(bool AValue) { SetOption(store_.ReadOutTextInfo, AValue, Kind::Text); }
void TFileListViewReaders::SetReadOutDocumentInfo(bool AValue)
{
    SetOption(store_.ReadOutDocumentInfo, AValue, Kind::Document);
}
void TFileListViewReaders::SetReadOutAttributes(bool AValue)
{
    SetOption(store_.ReadOutAttributes, AValue, Kind::Attribute);
}
void TFileListViewReaders::SetReadOutCheckSums(bool AValue) { SetOption(store_.ReadOutCheckSums, AValue, Kind::CheckSum); }

void TFileListViewReaders::SetReadOutFolderInfo(bool AValue)
{
    store_.ReadOutFolderInfo = AValue;
    if (AValue)
        ReadFolderInfos();
}

void TFileListViewReaders::SetReadOutVolumeInfo(bool AValue)
{
    store_.ReadOutVolumeInfo = AValue;
    if (AValue)
        StartVolumeReader(true);
}

void TFileListViewReaders::SetReadOutFromColumns()
{
    TFileListViewDesignedReadOut on = DesignedReadOut;
    for (const int32_t shown : store_.ShownColumns) {
        if (shown < 0 || static_cast<size_t>(shown) >= store_.ColumnInfos.size())
            continue;
        const TFileListViewColumnKind* row = FindColumnKind(store_.ColumnInfos[static_cast<size_t>(shown)].ColumnType);
        if (!row)
            continue;
        switch (row->Source) {
        case TFileListViewSource::FolderInfo: on.Folder = true; break;
        case TFileListViewSource::VolumeInfo: on.Volume = true; break;
        case TFileListViewSource::TextInfo: on.Text = true; break;
        case TFileListViewSource::ImageInfo: on.Image = true; break;
        case TFileListViewSource::AudioInfo: on.Audio = true; break;
        case TFileListViewSource::VideoInfo: on.Video = true; break;
        case TFileListViewSource::DocumentInfo: on.Document = true; break;
        case TFileListViewSource::AttributeInfo: on.Attributes = true; break;
        case TFileListViewSource::CheckSumInfo: on.CheckSums = true; break;
        case TFileListViewSource::ImageElseVideo: on.Image = on.Video = true; break;
        case TFileListViewSource::AudioElseVideo: on.Audio = on.Video = true; break;
        default: break;
        }
    }
    SetReadOutAttributes(on.Attributes);
    SetReadOutTextInfo(on.Text);
    SetReadOutImageInfo(on.Image);
    SetReadOutAudioInfo(on.Audio);
    SetReadOutVideoInfo(on.Video);
    SetReadOutDocumentInfo(on.Document);
    SetReadOutFolderInfo(on.Folder);
    SetReadOutCheckSums(on.CheckSums);
    SetReadOutVolumeInfo(on.Volume);
}
