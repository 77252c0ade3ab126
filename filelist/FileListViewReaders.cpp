#include "FileListViewReaders.h"

#include "FileCategories.h"
#include "QorFileAndDirFuncs.h"
#include "QorFileFinderObjects.h"

#include <algorithm>
#include <limits>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iterator>
#include <unordered_map>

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
// which items are of the kind and the reader.
template <class TInfo> struct TKindOf;
template <> struct TKindOf<TFileListViewAudioInfo> {
    static constexpr Kind kKind = Kind::Audio;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.AudioInfos; }
    static constexpr auto Slot = &TFileListViewItem::AudioSlot;
    static constexpr int32_t kMarker = -2;
    static bool Applies(const TFileListViewItem& AItem) { return AItem.Category == kFileCategoryAudio; }
    // Only the files its reader knows get an element.
    static bool Reads(const TFileListViewItem& AItem) { return IsAudioReaderExtension(AItem.Ext); }
    static constexpr auto Reader = &TFileListViewReaderFuncs::Audio;
};
template <> struct TKindOf<TFileListViewVideoInfo> {
    static constexpr Kind kKind = Kind::Video;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.VideoInfos; }
    static constexpr auto Slot = &TFileListViewItem::VideoSlot;
    static constexpr int32_t kMarker = -2;
    static bool Applies(const TFileListViewItem& AItem) { return AItem.Category == kFileCategoryVideo; }
    static bool Reads(const TFileListViewItem&) { return true; }
    static constexpr auto Reader = &TFileListViewReaderFuncs::Video;
};
template <> struct TKindOf<TFileListViewImageInfo> {
    static constexpr Kind kKind = Kind::Image;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.ImageInfos; }
    static constexpr auto Slot = &TFileListViewItem::ImageSlot;
    static constexpr int32_t kMarker = -2;
    static bool Applies(const TFileListViewItem& AItem) { return AItem.Category == kFileCategoryImage; }
    static bool Reads(const TFileListViewItem&) { return true; }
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
    static bool Reads(const TFileListViewItem&) { return true; }
    static constexpr auto Reader = &TFileListViewReaderFuncs::Document;
};
template <> struct TKindOf<TFileListViewTextInfo> {
    static constexpr Kind kKind = Kind::Text;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.TextInfos; }
    static constexpr auto Slot = &TFileListViewItem::TextSlot;
    static constexpr int32_t kMarker = -1;
    static bool Applies(const TFileListViewItem&) { return true; }
    static bool Reads(const TFileListViewItem&) { return true; }
    static constexpr auto Reader = &TFileListViewReaderFuncs::Text;
};
template <> struct TKindOf<TFileListViewAttributeInfo> {
    static constexpr Kind kKind = Kind::Attribute;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.AttributeInfos; }
    static constexpr auto Slot = &TFileListViewItem::AttributeSlot;
    static constexpr int32_t kMarker = -1;
    static bool Applies(const TFileListViewItem&) { return true; }
    static bool Reads(const TFileListViewItem&) { return true; }
    static constexpr auto Reader = &TFileListViewReaderFuncs::Attribute;
};
template <> struct TKindOf<TFileListViewVolumeInfo> {
    static constexpr Kind kKind = Kind::Volume;
    static const auto& Array(const TFileListViewStore& AStore) { return AStore.VolumeInfos; }
    static constexpr auto Slot = &TFileListViewItem::VolumeSlot;
    static constexpr int32_t kMarker = -1;
    static bool Applies(const TFileListViewItem&) { return true; }
    static bool Reads(const TFileListViewItem&) { return true; }
    static constexpr auto Reader = &TFileListViewReaderFuncs::Volume;
};

template <class TInfo> size_t LengthOf(const TFileListViewStore& AStore) { return TKindOf<TInfo>::Array(AStore).size(); }

// Which items a kind still has to read, told by each item's own record,
// never by where it stands: a sort, a drop or a host's reorder may have put
// an item added last anywhere. A kind read into elements: an item of its
// kind whose slot is still undecided (the marker: the kind was off when it
// came, or its element is made when the kind starts) or whose element is
// unread. A slot past the array's end counts as unread.
template <class TInfo> bool UnreadListed(const TFileListViewStore& AStore, const TFileListViewItem& AItem)
{
    using K = TKindOf<TInfo>;
    if (!K::Applies(AItem))
        return false;
    const int32_t slot = AItem.*K::Slot;
    const auto& infos = K::Array(AStore);
    return slot == K::kMarker || (slot >= 0 && (static_cast<size_t>(slot) >= infos.size() || !infos[slot].Read));
}
// Checksums: an item of a known size without a slot yet (a slot is handed
// out when the start queues the item; which texts it still misses is the
// start's business).
bool UnreadCheckSum(const TFileListViewStore&, const TFileListViewItem& AItem)
{
    return AItem.CheckSumSlot == -1 && AItem.Size >= 0;
}
// Dates: a date that was read is never 0 (30 December 1899), so an item
// without a modification date has not been examined yet.
bool UnreadDates(const TFileListViewStore&, const TFileListViewItem& AItem) { return AItem.DateModified == 0; }

// Items a gather passes over per unit of work: passing one costs a comparison.
constexpr size_t kPassedPerWork = 16;

// The one gather of every reader kind: walks the items below ANext towards
// the first (ANext ends at the first not examined), for at most ABudget
// units of work (an unread item one, an item passed over 1/kPassedPerWork),
// and hands the index of each item AUnread names to ATake. Gives the work
// done. A start that gathers in one step passes no budget.
template <class TUnread, class TTake>
size_t GatherUnread(const TFileListViewItems& AItems, size_t& ANext, const TUnread& AUnread, const TTake& ATake,
                    size_t ABudget = std::numeric_limits<size_t>::max())
{
    size_t work = 0;
    ANext = std::min(ANext, AItems.size());
    for (size_t passed = 0; ANext > 0 && work < ABudget;) {
        const size_t index = --ANext;
        if (!AUnread(AItems[index])) {
            if (++passed % kPassedPerWork == 0)
                ++work;
            continue;
        }
        ++work;
        ATake(index);
    }
    return work;
}
size_t CheckSumLength(const TFileListViewStore& AStore) { return AStore.CheckSumInfos.size(); }
size_t ItemCount(const TFileListViewStore& AStore) { return AStore.Items.size(); }

using S = TFileListViewSource;
using Col = TFileListViewColumnType;

} // namespace

// What a reader kind is and does. Adding a kind is its enumerator, its
// reading option, its row here and what the row names: its option, its
// starter, its info array and the item's slot.
struct TFileListViewReaders::TKindRow {
    Kind ReaderKind;
    // The store's option that switches it.
    bool TFileListViewStoreOptions::*Option;
    // Runs the kind's reader (the kind's selection of files and its run).
    void (TFileListViewReaders::*Start)(bool AFromStart);
    // Whether an item's record says the kind has still to read it; every
    // starter finds its items by it (GatherUnread), wherever they stand.
    bool (*Unread)(const TFileListViewStore& AStore, const TFileListViewItem& AItem);
    // Its row of the status report (null: none) and the count it reports against.
    std::string TFileListViewStrRes::*Caption;
    size_t (*Length)(const TFileListViewStore&);
    // The places of its status row and of its setter when the options follow
    // the shown columns (the folder statistics' setter is 6th).
    int32_t StatusRank;
    int32_t ColumnsRank;
    // The column sources and column kinds whose showing switches it on.
    std::array<S, 3> Sources;
    std::array<Col, 3> Columns;
    // Whether setting its option on when it is on already starts it again.
    bool StartWhenSetAgain;
    // Whether the shown columns also switch its option off (else they only
    // switch it on).
    bool ColumnsSwitchOff = true;
};

namespace {
constexpr S kNoSource = static_cast<S>(-1);
constexpr std::array<S, 3> Sources(std::initializer_list<S> A)
{
    // The places left free name no source.
    std::array<S, 3> sources{kNoSource, kNoSource, kNoSource};
    size_t i = 0;
    for (const S source : A)
        sources[i++] = source;
    return sources;
}
constexpr std::array<Col, 3> kNoColumns{Col::flvColNone, Col::flvColNone, Col::flvColNone};
} // namespace

// Row i is kind i.
const TFileListViewReaders::TKindRow& TFileListViewReaders::Row(Kind AKind)
{
    using R = TFileListViewReaders;
    using O = TFileListViewStoreOptions;
    using Res = TFileListViewStrRes;
    static constexpr TKindRow kRows[] = {
        {Kind::Audio, &O::ReadOutAudioInfo, &R::StartListed<TFileListViewAudioInfo>, UnreadListed<TFileListViewAudioInfo>, &Res::StrAudioFiles, LengthOf<TFileListViewAudioInfo>, 0, 3,
         Sources({S::AudioInfo, S::AudioElseVideo}), kNoColumns, false},
        {Kind::Video, &O::ReadOutVideoInfo, &R::StartListed<TFileListViewVideoInfo>, UnreadListed<TFileListViewVideoInfo>, &Res::StrVideos, LengthOf<TFileListViewVideoInfo>, 1, 4,
         Sources({S::VideoInfo, S::ImageElseVideo, S::AudioElseVideo}), kNoColumns, false},
        {Kind::Text, &O::ReadOutTextInfo, &R::StartListed<TFileListViewTextInfo>, UnreadListed<TFileListViewTextInfo>, &Res::StrTextFiles, LengthOf<TFileListViewTextInfo>, 3, 1,
         Sources({S::TextInfo}), kNoColumns, false},
        {Kind::CheckSum, &O::ReadOutCheckSums, &R::StartCheckSums, UnreadCheckSum, &Res::StrCheckSums, CheckSumLength, 6, 7, Sources({S::CheckSumInfo}),
         kNoColumns, false},
        {Kind::Image, &O::ReadOutImageInfo, &R::StartListed<TFileListViewImageInfo>, UnreadListed<TFileListViewImageInfo>, &Res::StrImages, LengthOf<TFileListViewImageInfo>, 2, 2,
         Sources({S::ImageInfo, S::ImageElseVideo}), kNoColumns, false},
        {Kind::Document, &O::ReadOutDocumentInfo, &R::StartListed<TFileListViewDocumentInfo>, UnreadListed<TFileListViewDocumentInfo>, &Res::StrDocuments,
         LengthOf<TFileListViewDocumentInfo>, 4, 5, Sources({S::DocumentInfo}), kNoColumns, false},
        {Kind::Attribute, &O::ReadOutAttributes, &R::StartListed<TFileListViewAttributeInfo>, UnreadListed<TFileListViewAttributeInfo>, &Res::StrAttributes,
         LengthOf<TFileListViewAttributeInfo>, 5, 0, Sources({S::AttributeInfo}), kNoColumns, false},
        {Kind::Volume, &O::ReadOutVolumeInfo, &R::StartListed<TFileListViewVolumeInfo>, UnreadListed<TFileListViewVolumeInfo>, &Res::StrDataMedium, LengthOf<TFileListViewVolumeInfo>,
         7, 8, Sources({S::VolumeInfo}), kNoColumns, true},
        // The dates live in the items; a stat per file needs no status row.
        {Kind::Dates, &O::ReadOutDates, &R::StartDates, UnreadDates, nullptr, ItemCount, 8, 9, Sources({}),
         {Col::flvColDateModified, Col::flvColDateAccessed, Col::flvColDateCreated}, false, false},
    };
    static_assert(std::size(kRows) == kReaderKindCount);
    static_assert([] {
        for (size_t i = 0; i < std::size(kRows); ++i) {
            if (static_cast<size_t>(kRows[i].ReaderKind) != i || kRows[i].Option == &O::ReadOutFolderInfo)
                return false;
            for (size_t j = i + 1; j < std::size(kRows); ++j)
                if (kRows[i].Option == kRows[j].Option)
                    return false;
        }
        return true;
    }(), "row i is kind i, with an option of its own");
    return kRows[static_cast<size_t>(AKind)];
}

bool TFileListViewStoreOptions::*ReaderKindOption(TFileListViewReaderKind AKind)
{
    return TFileListViewReaders::KindOption(AKind);
}

uint32_t ShownCheckSums(const TFileListViewStore& AStore)
{
    uint32_t shown = 0;
    for (const int32_t column : AStore.ShownColumns) {
        if (column < 0 || static_cast<size_t>(column) >= AStore.ColumnInfos.size())
            continue;
        const int32_t index = CheckSumIndexOf(AStore.ColumnInfos[static_cast<size_t>(column)].ColumnType);
        if (index >= 0)
            shown |= 1U << index;
    }
    return shown;
}

bool TFileListViewStoreOptions::*TFileListViewReaders::KindOption(TFileListViewReaderKind AKind)
{
    return Row(AKind).Option;
}

std::string& CheckSumText(TFileListViewCheckSumInfo& AInfo, int32_t AIndex)
{
    return AInfo.*kCheckSumKinds[std::clamp(AIndex, 0, kCheckSumCount - 1)].Field;
}

int32_t CheckSumAlgorithmID(int32_t AIndex)
{
    return AIndex >= 0 && AIndex < kCheckSumCount ? kCheckSumKinds[AIndex].AlgorithmID : 0;
}

std::vector<std::string> HashFileByIDs(const std::string& AFileName, const std::vector<int32_t>& AIDs,
                                       std::stop_token AStop)
{
    std::vector<int32_t> ids = AIDs;
    for (int32_t& id : ids)
        if (std::none_of(std::begin(kCheckSumKinds), std::end(kCheckSumKinds),
                         [id](const TFileListViewCheckSumKind& AKind) { return AKind.AlgorithmID == id; }))
            id = 0;
    return HashFileByIDList(AFileName, ids, AStop);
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
    store_.OnReadOutChanged = [this](bool TFileListViewStoreOptions::*AOption, bool AWasOn) {
        ReadOutChanged(AOption, AWasOn);
    };
}

TFileListViewReaders::~TFileListViewReaders()
{
    Shutdown();
    store_.OnStartReader = nullptr;
    store_.OnSetReadOutFromColumns = nullptr;
    store_.OnInfoArraysCleared = nullptr;
    store_.OnReadOutChanged = nullptr;
}

int64_t TFileListViewReaders::Now() const { return Clock(); }

void TFileListViewReaders::Loaded()
{
    for (int32_t kind = 0; kind < kReaderKindCount; ++kind)
        DesignedReadOut.Kinds[static_cast<size_t>(kind)] = store_.Options().*Row(static_cast<Kind>(kind)).Option;
    DesignedReadOut.Folder = store_.Options().ReadOutFolderInfo;
}

void TFileListViewReaders::RaiseGenerations()
{
    // The list was emptied: a run still reading its files has nothing left
    // to give. Its worker is asked to stop (it may finish the file in hand)
    // and is joined later; the kind is free at once, so a new list's run
    // starts without waiting for it.
    // The checksum elements went with the arrays; slots start again at 0.
    checkSumSlots_ = 0;
    earlyCheckSums_.clear();
    bool stopped = false;
    for (TKindState& kind : states_) {
        ++kind.Generation;
        kind.Position = 0;
        kind.AfterDates = false;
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
    // Opening a file may set its access time: every other reader waits until
    // the dates of the files have been taken, so that Accessed shows the last
    // access before the list, not the list's own.
    if (AKind != Kind::Dates && state(Kind::Dates).Running) {
        kind.AfterDates = true;
        return false;
    }
    return true;
}

void TFileListViewReaders::StartReader(TFileListViewReaderKind AKind, bool AFromStart)
{
    if (static_cast<int32_t>(AKind) < 0 || static_cast<int32_t>(AKind) >= kReaderKindCount)
        return;
    (this->*Row(AKind).Start)(AFromStart);
}

void TFileListViewReaders::StartAudioReader(bool AFromStart) { StartReader(Kind::Audio, AFromStart); }
void TFileListViewReaders::StartVideoReader(bool AFromStart) { StartReader(Kind::Video, AFromStart); }
void TFileListViewReaders::StartImageReader(bool AFromStart) { StartReader(Kind::Image, AFromStart); }
void TFileListViewReaders::StartTextReader(bool AFromStart) { StartReader(Kind::Text, AFromStart); }
void TFileListViewReaders::StartDocumentReader(bool AFromStart) { StartReader(Kind::Document, AFromStart); }
void TFileListViewReaders::StartAttributeReader(bool AFromStart) { StartReader(Kind::Attribute, AFromStart); }
void TFileListViewReaders::StartVolumeReader(bool AFromStart) { StartReader(Kind::Volume, AFromStart); }
void TFileListViewReaders::StartCheckSumReader(bool AFromStart) { StartReader(Kind::CheckSum, AFromStart); }
void TFileListViewReaders::StartDateReader(bool AFromStart) { StartReader(Kind::Dates, AFromStart); }

// Every kind read into elements alike: the items its row's record test
// names, in list order. AFromStart asks for nothing more: the records tell
// every item still to read, wherever it stands.
template <class TInfo> void TFileListViewReaders::StartListed(bool)
{
    using K = TKindOf<TInfo>;
    constexpr Kind kind = K::kKind;
    if (!MayStart(kind))
        return;
    const TFileListViewItems& items = store_.Items;
    std::vector<size_t> unread;
    size_t next = items.size();
    GatherUnread(
        items, next, [this](const TFileListViewItem& AItem) { return Row(kind).Unread(store_, AItem); },
        [&unread](size_t AIndex) { unread.push_back(AIndex); });
    TFileListViewThreadFileList files;
    files.reserve(unread.size());
    // Gathered from the last item back.
    for (auto at = unread.rbegin(); at != unread.rend(); ++at) {
        const auto index = static_cast<int32_t>(*at);
        const TFileListViewItem& item = items[*at];
        int32_t slot = item.*K::Slot;
        if (slot == K::kMarker) {
            slot = K::Reads(item) ? store_.AddInfoFor<TInfo>(item.Path) : -1;
            store_.EditItem(index).*K::Slot = slot;
        }
        if (slot >= 0)
            files.push_back({item.Path, slot});
    }
    if (files.empty()) {
        state(kind).Restart = false;
        return;
    }
    Launch<TInfo>(kind, std::move(files));
}

// A checksum start between its UI steps. It finds the items to read by
// their record (no slot yet), not by their place, so a sort that lands
// between an add's end and the start changes nothing. Its items are named by
// position and by their path text, which it holds (so no other item can come
// to have it): a sort or a removal in between moves them, the path no longer
// agrees, and the start begins again from the first item.
struct TFileListViewReaders::TCheckSumStart {
    struct TEntry {
        int64_t Band = 0; // size in bands of 100 bytes
        uint32_t Position = 0;
        TSharedText Path;
    };
    enum class TPhase { Gather, SortRuns, Merge, Build };
    // Items examined, entries sorted, merged or queued by one step: a list of
    // thousands is started in one.
    static constexpr size_t kPart = size_t{1} << 16;

    uint64_t Generation = 0;
    bool FromStart = false;
    bool SeveralSteps = false;
    uint32_t Shown = 0;
    std::vector<int32_t> Indexes;
    TPhase Phase = TPhase::Gather;
    // Gather: the items below it are still to examine (from the last one
    // back); the other phases: the next entry.
    size_t Next = 0;
    // The steps the gather took: more than one let events through.
    size_t GatherSteps = 0;
    // Merge: the length of the sorted runs of Entries.
    size_t Run = 0;
    std::vector<TEntry> Entries, Merged;
    // The slots handed out before this start, and the next one to hand out.
    int32_t Slots = 0;
    int32_t NextSlot = 0;
    TFileListViewCheckSumTempInfoArray Queue;

    void Begin(size_t AItemCount, int32_t ASlots)
    {
        GatherAgain(AItemCount);
        Queue.clear();
        Slots = ASlots;
        NextSlot = ASlots;
    }
    // Gathers the items still without a slot, keeping what is queued.
    void GatherAgain(size_t AItemCount)
    {
        Phase = TPhase::Gather;
        Next = AItemCount;
        GatherSteps = 0;
        Entries.clear();
        Merged.clear();
    }
};

void TFileListViewReaders::StartCheckSums(bool AFromStart)
{
    if (!MayStart(Kind::CheckSum))
        return;
    TKindState& kind = state(Kind::CheckSum);
    const uint32_t shown = ShownCheckSums(store_);
    if (shown == 0) {
        kind.Restart = false;
        return;
    }
    auto start = std::make_shared<TCheckSumStart>();
    start->Generation = kind.Generation;
    start->FromStart = AFromStart;
    start->Shown = shown;
    for (int32_t index = 0; index < kCheckSumCount; ++index)
        if (shown & (1U << index))
            start->Indexes.push_back(index);
    // Reserved, not touched: the pages come with the entries, step by step.
    start->Entries.reserve(store_.Items.size());
    start->Queue.reserve(store_.Items.size());
    start->Begin(store_.Items.size(), CheckSumSlots());
    // The kind runs from here: a start asked for meanwhile waits for the run.
    kind.Running = true;
    kind.Restart = false;
    kind.RunGeneration = kind.Generation;
    // A start of more than one part begins after the event loop's turn: it
    // is asked for at the end of an add, in the UI step that has just put
    // the new rows into the view, and the two together would hold the loop
    // twice as long.
    if (store_.Items.size() > TCheckSumStart::kPart) {
        start->SeveralSteps = true;
        RunInStepsAfterEvents([this, start] { return CheckSumStartStep(*start); });
        return;
    }
    RunInSteps([this, start] { return CheckSumStartStep(*start); });
    start->SeveralSteps = true;
}

// Smallest files first, in bands of 100 bytes, list order within a band:
// the entries are sorted by (band, position) in runs, which are then merged,
// a part per step. An entry of the queue keeps only its name, its slot and
// what it misses: the texts a file has already stay in its element. Slots
// are handed out in queue order; their elements come a slice at a time
// (GrowCheckSumInfos), as a hundred thousand of them take a while to touch.
// A slot handed out earlier whose element is not there yet misses every
// shown checksum.
bool TFileListViewReaders::CheckSumStartStep(TCheckSumStart& AStart)
{
    using TEntry = TCheckSumStart::TEntry;
    using TPhase = TCheckSumStart::TPhase;
    constexpr size_t kPart = TCheckSumStart::kPart;
    if (closing_)
        return false;
    // The list was emptied meanwhile: nothing of it is left to read.
    if (state(Kind::CheckSum).Generation != AStart.Generation) {
        EndCheckSumStart(AStart.SeveralSteps);
        return false;
    }
    const TFileListViewItems& items = store_.Items;
    std::vector<TEntry>& entries = AStart.Entries;
    const auto before = [](const TEntry& A, const TEntry& B) {
        return A.Band < B.Band || (A.Band == B.Band && A.Position < B.Position);
    };
    size_t work = 0;
    while (work < kPart) {
        switch (AStart.Phase) {
        case TPhase::Gather:
            // Without FromStart the items without a slot, wherever they are:
            // the list may have been sorted since they were added. An item
            // passed over costs a comparison, so many go to a unit of work.
            ++AStart.GatherSteps;
            work += GatherUnread(
                items, AStart.Next,
                [&AStart, this](const TFileListViewItem& AItem) {
                    return (AStart.FromStart && AItem.Size >= 0) || UnreadCheckSum(store_, AItem);
                },
                [&](size_t AIndex) {
                    const TFileListViewItem& item = items[AIndex];
                    entries.push_back({item.Size / 100, static_cast<uint32_t>(AIndex), item.Path});
                },
                kPart - work);
            if (AStart.Next == 0)
                AStart.Phase = TPhase::SortRuns;
            break;
        case TPhase::SortRuns: {
            const size_t end = std::min(AStart.Next + kPart, entries.size());
            std::sort(entries.begin() + static_cast<ptrdiff_t>(AStart.Next),
                      entries.begin() + static_cast<ptrdiff_t>(end), before);
            work += end - AStart.Next;
            AStart.Next = end;
            if (end == entries.size()) {
                AStart.Phase = TPhase::Merge;
                AStart.Run = kPart;
                AStart.Next = 0;
            }
            break;
        }
        case TPhase::Merge: {
            const size_t size = entries.size();
            if (AStart.Run >= size) {
                std::vector<TEntry>().swap(AStart.Merged);
                AStart.Phase = TPhase::Build;
                AStart.Next = 0;
                break;
            }
            if (AStart.Merged.capacity() < size)
                AStart.Merged.reserve(size);
            const auto at = [&](size_t AIndex) {
                return std::make_move_iterator(entries.begin() + static_cast<ptrdiff_t>(AIndex));
            };
            const size_t middle = std::min(AStart.Next + AStart.Run, size);
            const size_t end = std::min(AStart.Next + 2 * AStart.Run, size);
            std::merge(at(AStart.Next), at(middle), at(middle), at(end), std::back_inserter(AStart.Merged), before);
            work += end - AStart.Next;
            AStart.Next = end;
            if (end == size) {
                entries.swap(AStart.Merged);
                AStart.Merged.clear();
                AStart.Run *= 2;
                AStart.Next = 0;
            }
            break;
        }
        case TPhase::Build:
            for (; AStart.Next < entries.size() && work < kPart; ++AStart.Next, ++work) {
                TEntry& entry = entries[AStart.Next];
                if (entry.Position >= items.size() || &items[entry.Position].Path.str() != &entry.Path.str()) {
                    // Moved since it was gathered: again, every item.
                    checkSumSlots_ = std::max(checkSumSlots_, AStart.NextSlot);
                    AStart.FromStart = true;
                    AStart.Begin(items.size(), CheckSumSlots());
                    break;
                }
                TFileListViewItemFields& item = store_.EditItem(static_cast<int32_t>(entry.Position));
                uint32_t missing = AStart.Shown;
                if (item.CheckSumSlot == -1) {
                    item.CheckSumSlot = AStart.NextSlot++;
                } else if (item.CheckSumSlot >= 0 && item.CheckSumSlot < AStart.Slots) {
                    if (static_cast<size_t>(item.CheckSumSlot) < store_.CheckSumInfos.size()) {
                        const TFileListViewCheckSumInfo& element =
                            store_.CheckSumInfos[static_cast<size_t>(item.CheckSumSlot)];
                        for (const int32_t index : AStart.Indexes)
                            if (!(element.*kCheckSumKinds[index].Field).empty())
                                missing &= ~(1U << index);
                    }
                    if (missing == 0)
                        continue;
                } else {
                    continue;
                }
                AStart.Queue.push_back({std::move(entry.Path), item.CheckSumSlot, missing});
            }
            if (AStart.Phase != TPhase::Build || AStart.Next < entries.size())
                break;
            // A gather of several steps let events through: a reorder between
            // them can have carried an item without a slot into the part
            // already walked. Those are gathered again, the queue kept.
            if (AStart.GatherSteps > 1 && std::any_of(items.begin(), items.end(), [this](const TFileListViewItem& AItem) {
                    return UnreadCheckSum(store_, AItem);
                })) {
                AStart.FromStart = false;
                AStart.GatherAgain(items.size());
                break;
            }
            // Every entry is queued or known.
            std::vector<TEntry>().swap(entries);
            if (AStart.NextSlot > AStart.Slots) {
                checkSumSlots_ = std::max(checkSumSlots_, AStart.NextSlot);
                GrowCheckSumInfos();
            }
            if (AStart.Queue.empty())
                EndCheckSumStart(AStart.SeveralSteps);
            else
                LaunchCheckSums(std::move(AStart.Indexes), std::move(AStart.Queue));
            return false;
        }
    }
    return true;
}

void TFileListViewReaders::EndCheckSumStart(bool ASeveralSteps)
{
    TKindState& kind = state(Kind::CheckSum);
    kind.Running = false;
    if (!ASeveralSteps) {
        kind.Restart = false;
        return;
    }
    if (kind.Restart)
        StartReader(Kind::CheckSum, true);
    if (!kind.Running)
        DoReadingOutDone();
}

// The items without dates (UnreadDates), wherever they stand.
void TFileListViewReaders::StartDates(bool)
{
    if (!MayStart(Kind::Dates))
        return;
    const TFileListViewItems& items = store_.Items;
    TFileListViewThreadFileList files;
    size_t next = items.size();
    GatherUnread(
        items, next, [this](const TFileListViewItem& AItem) { return UnreadDates(store_, AItem); },
        [&](size_t AIndex) { files.push_back({items[AIndex].Path, 0}); });
    // Gathered from the last item back: read in list order.
    std::reverse(files.begin(), files.end());
    if (files.empty()) {
        state(Kind::Dates).Restart = false;
        return;
    }
    LaunchDates(std::move(files));
}

// --- runs ---------------------------------------------------------------------

void TFileListViewReaders::Run(TFileListViewReaderKind AKind, TRunBody ABody)
{
    TKindState& kind = state(AKind);
    JoinRetired();
    // A checksum start runs from its first step on: a restart asked for
    // while it prepared its queue stays for the end of the run.
    if (!kind.Running)
        kind.Restart = false;
    kind.Running = true;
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
    int32_t last = 0;
    for (auto& [slot, info] : AResults) {
        last = slot;
        TInfo* element = store_.EditInfo<TInfo>(slot);
        if (!element)
            continue;
        TSharedText name = element->FileName;
        *element = std::move(info);
        element->FileName = std::move(name);
        element->Read = true;
    }
    kind.Position = last;
    DoReadingOutStatus();
    if (OnInvalidate)
        OnInvalidate();
}

void TFileListViewReaders::LaunchCheckSums(std::vector<int32_t> AIndexes, TFileListViewCheckSumTempInfoArray AQueue)
{
    const uint64_t generation = state(Kind::CheckSum).Generation;
    auto hash = readers_.CheckSums;
    Run(Kind::CheckSum, [this, generation, indexes = std::move(AIndexes), queue = std::move(AQueue),
                         hash](std::stop_token AStop) {
        // Results since the last hand-over.
        std::vector<TCheckSumResult> done;
        const auto push = [&] {
            HandOver([&] { PushCheckSums(generation, done); });
            done.clear();
        };
        Guarded("computing checksums", [&] {
            int64_t reference = Now();
            std::vector<int32_t> ids;
            for (const TFileListViewCheckSumTempInfo& entry : queue) {
                if (AStop.stop_requested())
                    break;
                TCheckSumResult result;
                result.Slot = entry.Slot;
                ids.clear();
                for (const int32_t index : indexes)
                    if (entry.Missing & (1U << index)) {
                        ids.push_back(kCheckSumKinds[index].AlgorithmID);
                        result.Computed |= 1U << index;
                    }
                if (!ids.empty() && hash) {
                    // An unreadable file has empty checksums.
                    if (!Guarded("computing the checksums of a file",
                                 [&] { result.Texts = hash(entry.FileName, ids, AStop); }))
                        result.Texts.clear();
                    // A read cut short by the stop has nothing to give.
                    if (AStop.stop_requested())
                        break;
                    result.Texts.resize(ids.size());
                }
                done.push_back(std::move(result));
                // Writing the results is one UI step: small files come by
                // the hundred thousand in an interval on a fast machine.
                if (Now() - reference > kHandOverInterval || done.size() >= kCheckSumHandOverMost) {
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

void TFileListViewReaders::PushCheckSums(uint64_t AGeneration, const std::vector<TCheckSumResult>& ADone)
{
    TKindState& kind = state(Kind::CheckSum);
    if (AGeneration != kind.Generation)
        return;
    const auto size = static_cast<int32_t>(store_.CheckSumInfos.size());
    for (const TCheckSumResult& result : ADone) {
        kind.Position = result.Slot;
        if (result.Slot < 0 || result.Slot >= CheckSumSlots())
            continue;
        // A result that comes before the slice that adds its element waits
        // for it (GrowCheckSumInfos): adding every element up to it here
        // would touch hundreds of thousands of them in one step.
        if (result.Slot >= size)
            earlyCheckSums_.insert_or_assign(result.Slot, result);
        else
            ApplyCheckSum(result);
    }
    DoReadingOutStatus();
    if (OnInvalidate)
        OnInvalidate();
}

void TFileListViewReaders::ApplyCheckSum(const TCheckSumResult& AResult)
{
    TFileListViewCheckSumInfo* element = store_.EditInfo<TFileListViewCheckSumInfo>(AResult.Slot);
    if (!element)
        return;
    size_t text = 0;
    for (int32_t index = 0; index < kCheckSumCount; ++index)
        if (AResult.Computed & (1U << index)) {
            element->*kCheckSumKinds[index].Field = text < AResult.Texts.size() ? AResult.Texts[text] : std::string();
            ++text;
        }
}

int32_t TFileListViewReaders::CheckSumSlots() const
{
    return std::max(checkSumSlots_, static_cast<int32_t>(store_.CheckSumInfos.size()));
}

void TFileListViewReaders::GrowCheckSumInfos()
{
    if (closing_ || checkSumGrowing_ || static_cast<int32_t>(store_.CheckSumInfos.size()) >= checkSumSlots_)
        return;
    checkSumGrowing_ = true;
    RunInSteps([this] {
        const auto size = static_cast<int32_t>(store_.CheckSumInfos.size());
        if (size < checkSumSlots_)
            store_.AddCheckSumInfos(std::min(checkSumSlots_ - size, kCheckSumSlice));
        // The results that waited for these elements.
        const auto grown = static_cast<int32_t>(store_.CheckSumInfos.size());
        auto early = earlyCheckSums_.begin();
        for (; early != earlyCheckSums_.end() && early->first < grown; ++early)
            ApplyCheckSum(early->second);
        if (early != earlyCheckSums_.begin()) {
            earlyCheckSums_.erase(earlyCheckSums_.begin(), early);
            if (OnInvalidate)
                OnInvalidate();
        }
        checkSumGrowing_ = grown < checkSumSlots_;
        return checkSumGrowing_;
    });
}

void TFileListViewReaders::RunInSteps(std::function<bool()> AStep)
{
    // A time budget, not a count: however slow the machine (the kernel
    // zeroes every fresh page), a step leaves the event loop its turn.
    const auto begin = std::chrono::steady_clock::now();
    while (AStep()) {
        if (closing_)
            return;
        if (std::chrono::steady_clock::now() - begin >= std::chrono::milliseconds(CheckSumStepBudget)) {
            RunInStepsAfterEvents(std::move(AStep));
            return;
        }
    }
}

void TFileListViewReaders::RunInStepsAfterEvents(std::function<bool()> AStep)
{
    std::weak_ptr<bool> alive = alive_;
    invoker_.DeferAfterEvents([this, alive, step = std::move(AStep)]() mutable {
        if (alive.lock() && !closing_)
            RunInSteps(std::move(step));
    });
}

void TFileListViewReaders::LaunchDates(TFileListViewThreadFileList AFileList)
{
    const uint64_t generation = state(Kind::Dates).Generation;
    auto read = readers_.Dates;
    Run(Kind::Dates, [this, generation, files = std::move(AFileList), read](std::stop_token AStop) {
        std::vector<std::pair<TSharedText, TFileListViewDates>> done;
        const auto push = [&] {
            HandOver([&] { PushDates(generation, done); });
            done.clear();
        };
        Guarded("reading file dates", [&] {
            int64_t reference = Now();
            for (size_t i = 0; i < files.size() && !AStop.stop_requested(); ++i) {
                TFileListViewDates dates;
                bool examined = false;
                if (read && !Guarded("reading the dates of a file", [&] { examined = read(files[i].FileName, dates); }))
                    examined = false;
                if (examined)
                    done.emplace_back(files[i].FileName, dates);
                if (Now() - reference > kHandOverInterval) {
                    push();
                    reference = Now();
                }
            }
        });
        if (!done.empty())
            Guarded("handing over file dates", push);
        HandOver([this, generation] { ReadingDone(Kind::Dates, generation); });
    });
}

// The dates live in the items, which a removal or a sort moves: a result
// finds its item by the path text they share (the run holds it, so no other
// item can have it).
void TFileListViewReaders::PushDates(uint64_t AGeneration,
                                     const std::vector<std::pair<TSharedText, TFileListViewDates>>& ADone)
{
    TKindState& kind = state(Kind::Dates);
    if (AGeneration != kind.Generation || ADone.empty())
        return;
    std::unordered_map<const std::string*, const TFileListViewDates*> byPath;
    byPath.reserve(ADone.size());
    for (const auto& [path, dates] : ADone)
        byPath.emplace(&path.str(), &dates);
    for (int32_t i = 0; i < store_.GetItemCount(); ++i) {
        const auto found = byPath.find(&store_.Items[static_cast<size_t>(i)].Path.str());
        if (found == byPath.end())
            continue;
        TFileListViewItemFields& item = store_.EditItem(i);
        item.DateAccessed = found->second->Accessed;
        item.DateModified = found->second->Modified;
        item.DateCreated = found->second->Created;
        kind.Position = std::max(kind.Position, i);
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
    bool started = kind.Runs != runs;
    if (AKind == Kind::Dates && !kind.Running) {
        for (int32_t other = 0; other < kReaderKindCount; ++other) {
            TKindState& waiting = states_[static_cast<size_t>(other)];
            if (!waiting.AfterDates)
                continue;
            waiting.AfterDates = false;
            const uint64_t before = waiting.Runs;
            StartReader(static_cast<Kind>(other), true);
            started = started || waiting.Runs != before;
        }
    }
    // A restart that finds nothing to read ends like a run.
    if (!started)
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
    std::array<Kind, kReaderKindCount> kinds{};
    for (int32_t kind = 0; kind < kReaderKindCount; ++kind)
        kinds[static_cast<size_t>(kind)] = static_cast<Kind>(kind);
    std::sort(kinds.begin(), kinds.end(), [](Kind A, Kind B) { return Row(A).StatusRank < Row(B).StatusRank; });
    TFileListViewReadingOutStatusInfoArray rows;
    int32_t current = 0, count = 0;
    for (const Kind kindOf : kinds) {
        const TKindRow& row = Row(kindOf);
        const TKindState& kind = state(kindOf);
        if (!kind.Running || !row.Caption)
            continue;
        const auto length = static_cast<int32_t>(row.Length(store_));
        const int32_t position = std::clamp(kind.Position, 0, length);
        rows.push_back({store_.TextRes.*row.Caption, position, length});
        current += position;
        count += length;
    }
    if (!rows.empty())
        store_.CallEvent(OnReadingOutStatus, current, count, rows);
}

void TFileListViewReaders::DoReadingOutDone()
{
    if (!AllReadersIdle())
        return;
    store_.CallEvent(store_.OnReadingOutDone);
    if (OnInvalidate)
        OnInvalidate();
}

void TFileListViewReaders::ReadFolderInfos()
{
    for (int32_t i = 0; i < store_.GetItemCount(); ++i) {
        const TFileListViewItem& item = store_.Items[static_cast<size_t>(i)];
        if (item.Category != kFileCategoryFolder || item.FolderInfoSlot != -2)
            continue;
        int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, totalSize = 0;
        int32_t depth = 0;
        if (GetFolderStatistics(item.Path, filesAll, filesDirect, foldersAll, foldersDirect, totalSize, depth,
                                false)) {
            TFileListViewItemFields& fields = store_.EditItem(i);
            fields.FolderInfoSlot = store_.AddFolderInfo(filesAll, filesDirect, foldersAll, foldersDirect, depth);
            fields.Size = totalSize;
        }
    }
}

// A reader switched on starts from the first item (a kind whose row says so
// also when it was on already); the folder statistics are read at once.
void TFileListViewReaders::ReadOutChanged(bool TFileListViewStoreOptions::*AOption, bool AWasOn)
{
    const bool on = store_.Options().*AOption;
    if (AOption == &TFileListViewStoreOptions::ReadOutFolderInfo) {
        if (on)
            ReadFolderInfos();
        return;
    }
    for (int32_t kind = 0; kind < kReaderKindCount; ++kind) {
        const TKindRow& row = Row(static_cast<Kind>(kind));
        if (row.Option == AOption && on && (!AWasOn || row.StartWhenSetAgain))
            StartReader(static_cast<Kind>(kind), true);
    }
}

void TFileListViewReaders::SetReadOutAudioInfo(bool AValue) { store_.SetReadOutAudioInfo(AValue); }
void TFileListViewReaders::SetReadOutVideoInfo(bool AValue) { store_.SetReadOutVideoInfo(AValue); }
void TFileListViewReaders::SetReadOutImageInfo(bool AValue) { store_.SetReadOutImageInfo(AValue); }
void TFileListViewReaders::SetReadOutTextInfo(bool AValue) { store_.SetReadOutTextInfo(AValue); }
void TFileListViewReaders::SetReadOutDocumentInfo(bool AValue) { store_.SetReadOutDocumentInfo(AValue); }
void TFileListViewReaders::SetReadOutAttributes(bool AValue) { store_.SetReadOutAttributes(AValue); }
void TFileListViewReaders::SetReadOutCheckSums(bool AValue) { store_.SetReadOutCheckSums(AValue); }
void TFileListViewReaders::SetReadOutVolumeInfo(bool AValue) { store_.SetReadOutVolumeInfo(AValue); }
void TFileListViewReaders::SetReadOutDates(bool AValue) { store_.SetReadOutDates(AValue); }
void TFileListViewReaders::SetReadOutFolderInfo(bool AValue) { store_.SetReadOutFolderInfo(AValue); }

// Every kind whose columns are shown reads, besides those designed on; the
// setters run in the order of the rows' ColumnsRank, the folder statistics
// after the document information (and the dates once more before all).
void TFileListViewReaders::SetReadOutFromColumns()
{
    std::array<bool, kReaderKindCount> on = DesignedReadOut.Kinds;
    for (int32_t kind = 0; kind < kReaderKindCount; ++kind)
        if (!Row(static_cast<Kind>(kind)).ColumnsSwitchOff)
            on[static_cast<size_t>(kind)] =
                on[static_cast<size_t>(kind)] || store_.Options().*Row(static_cast<Kind>(kind)).Option;
    bool folder = DesignedReadOut.Folder;
    for (const int32_t shown : store_.ShownColumns) {
        if (shown < 0 || static_cast<size_t>(shown) >= store_.ColumnInfos.size())
            continue;
        const TFileListViewColumnType type = store_.ColumnInfos[static_cast<size_t>(shown)].ColumnType;
        const TFileListViewColumnKind* column = FindColumnKind(type);
        if (!column)
            continue;
        if (column->Source == TFileListViewSource::FolderInfo)
            folder = true;
        for (int32_t kind = 0; kind < kReaderKindCount; ++kind) {
            const TKindRow& row = Row(static_cast<Kind>(kind));
            if (std::find(row.Sources.begin(), row.Sources.end(), column->Source) != row.Sources.end() ||
                std::find(row.Columns.begin(), row.Columns.end(), type) != row.Columns.end())
                on[static_cast<size_t>(kind)] = true;
        }
    }
    std::array<Kind, kReaderKindCount> kinds{};
    for (int32_t kind = 0; kind < kReaderKindCount; ++kind)
        kinds[static_cast<size_t>(kind)] = static_cast<Kind>(kind);
    std::sort(kinds.begin(), kinds.end(), [](Kind A, Kind B) { return Row(A).ColumnsRank < Row(B).ColumnsRank; });
    constexpr int32_t kFolderColumnsRank = 6;
    bool folderSet = false;
    // The dates are set going before the rest, so that their run starts
    // first and the readers that open files wait for it; set again in their
    // turn below, which changes nothing.
    store_.SetReadOut(Row(Kind::Dates).Option, on[static_cast<size_t>(Kind::Dates)]);
    for (const Kind kind : kinds) {
        if (Row(kind).ColumnsRank > kFolderColumnsRank && !folderSet) {
            SetReadOutFolderInfo(folder);
            folderSet = true;
        }
        store_.SetReadOut(Row(kind).Option, on[static_cast<size_t>(kind)]);
    }
}
