#pragma once
// The list's background readers: one worker thread per kind of information
// (audio, video, image, text, document, attributes, checksums, volume, the
// dates of Modified, Accessed and Created) fills
// the kind's info array of a TFileListViewStore while the user keeps working
// in the list. No Qt here: the hand-over into the UI thread is an injected
// invoker, the tick count an injected clock, and every reader an injected
// function, so tests replace all three.
//
// What holds:
// - everything that touches the store (starters, hand-overs, the end of a
//   run, the status and done reports) runs on the UI thread; a worker reads
//   only its private file list, built completely before it starts, and hands
//   results over through Invoker.RunBlocking, which blocks it until the UI
//   thread has run the call. No locks guard the arrays;
// - at most one run per kind; a start request while the kind runs only sets
//   Restart, and the end of the run starts the kind again from the start;
// - hand-overs write by slot (the dates into the item that shares the path
//   text) and starters only append, so a hand-over may run
//   inside any nested event loop of the UI thread;
// - a checksum slot may be handed out before its element exists: the
//   elements of a large add are added a slice per UI step while the run
//   reads, and a hand-over adds those its results need first; until then
//   the cell is blank, as for an empty element;
// - every emptying of the store's info arrays raises the generation of each
//   kind, and a hand-over of an older generation is dropped, so results of a
//   cleared list never land in the elements of files added afterwards; the
//   runs of the old generation are asked to stop (a metadata reader may
//   finish the file in hand; a checksum read stops within one block) and
//   their kinds are free at once, so the new list's readers
//   start without waiting; OnReadingOutDone follows once the removal is over;
// - a status row never reports a position beyond its count;
// - a reader that throws stores the values of a fresh reader for that file
//   (empty texts, zeros; an empty checksum) and the run goes on; the final
//   hand-over and the end of the run always happen, so a kind never stays
//   running and no exception leaves a worker. Every exception - a reader's,
//   a hand-over's, a host handler's - is reported through Guard (the Qt
//   layer installs the program's barrier, Guarded of EventGuard.h);
// - Shutdown (also run by the destructor) asks every worker to stop, delivers
//   the calls still waiting as no-ops until every worker has ended, then joins
//   them; afterwards nothing starts. The object must end before its store,
//   and not from inside one of its own reports (a worker waits on that
//   call): the reports reach the host through the store's CallEvent, inside
//   the owner's frames, so the list's end asked there (a close, a
//   deleteLater, also from a question the handler asks) comes only once the
//   report has returned and the worker is free.

#include "FileListViewStore.h"
#include "HashFuncs.h"
#include "QorBasic.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

struct TFileListViewThreadFileRec {
    TSharedText FileName;
    int32_t Slot = 0;
};
using TFileListViewThreadFileList = std::vector<TFileListViewThreadFileRec>;

// Checksum texts are indexed as the columns (kCheckSumKinds, with the store).
// The checksum indexes of the shown columns, one bit each.
uint32_t ShownCheckSums(const TFileListViewStore& AStore);

// One file of a checksum run: the checksums still missing, one bit per index.
struct TFileListViewCheckSumTempInfo {
    TSharedText FileName;
    int32_t Slot = 0;
    uint32_t Missing = 0;
};
using TFileListViewCheckSumTempInfoArray = std::vector<TFileListViewCheckSumTempInfo>;

// The three dates of a file the date reader reads; 0 for a date the file
// system does not keep.
struct TFileListViewDates {
    TDateTime Accessed = 0;
    TDateTime Modified = 0;
    TDateTime Created = 0;
};

struct TFileListViewReadingOutStatusInfoRec {
    std::string Caption;
    int32_t FileCurrent = 0;
    int32_t FileCount = 0;
};
using TFileListViewReadingOutStatusInfoArray = std::vector<TFileListViewReadingOutStatusInfoRec>;

// The checksum text of an element by its index.
std::string& CheckSumText(TFileListViewCheckSumInfo& AInfo, int32_t AIndex);
// The hash algorithm id of a checksum index (5003, 2001, 2002, 7001 to 7005).
int32_t CheckSumAlgorithmID(int32_t AIndex);
// The list's checksums of one file from one read (HashFileByIDList): the texts
// of AIDs in their order, the empty text for an id that is no checksum column.
// A stop request ends the read of a large file within one block (all texts
// empty then).
std::vector<std::string> HashFileByIDs(const std::string& AFileName, const std::vector<int32_t>& AIDs,
                                       std::stop_token AStop = {});

// Runs calls of the workers on the UI thread.
class TFileListViewInvoker {
public:
    virtual ~TFileListViewInvoker() = default;
    // From a worker thread only: runs AFunction on the UI thread and returns
    // when it has run.
    virtual void RunBlocking(const std::function<void()>& AFunction) = 0;
    // On the UI thread: runs the calls the workers are waiting on now.
    virtual void DeliverPending() = 0;
    // On the UI thread: runs AFunction later, once the current call is over.
    virtual void Defer(std::function<void()> AFunction) = 0;
    // On the UI thread: runs AFunction later, once the event loop has had a
    // turn (its timers and input among them): a chain of such calls never
    // holds the loop. Without a loop of its own, as Defer.
    virtual void DeferAfterEvents(std::function<void()> AFunction) { Defer(std::move(AFunction)); }
};

// An invoker for hosts without an event loop: the UI thread delivers the
// workers' calls itself (DeliverPending, or WaitAndDeliver).
class TFileListViewQueueInvoker : public TFileListViewInvoker {
public:
    void RunBlocking(const std::function<void()>& AFunction) override;
    void DeliverPending() override;
    void Defer(std::function<void()> AFunction) override;
    // Waits up to AMilliseconds for a call and delivers what is waiting;
    // false when nothing came.
    bool WaitAndDeliver(int32_t AMilliseconds);

private:
    struct TCall {
        const std::function<void()>* Function = nullptr;
        bool Done = false;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<TCall>> calls_;
    std::vector<std::function<void()>> deferred_;
};

// An invoker that runs every call at once on the calling thread, for hosts
// that run the readers inline.
class TFileListViewDirectInvoker : public TFileListViewInvoker {
public:
    void RunBlocking(const std::function<void()>& AFunction) override { AFunction(); }
    void DeliverPending() override { }
    void Defer(std::function<void()> AFunction) override { AFunction(); }
};

// How one file of each kind is read. Each reader fills the element it is
// given (a fresh one, FileName and Read aside) and may throw.
struct TFileListViewReaderFuncs {
    std::function<void(const std::string& AFileName, TFileListViewAudioInfo& AInfo)> Audio;
    std::function<void(const std::string& AFileName, TFileListViewVideoInfo& AInfo)> Video;
    std::function<void(const std::string& AFileName, TFileListViewImageInfo& AInfo)> Image;
    std::function<void(const std::string& AFileName, TFileListViewTextInfo& AInfo)> Text;
    std::function<void(const std::string& AFileName, TFileListViewDocumentInfo& AInfo)> Document;
    std::function<void(const std::string& AFileName, TFileListViewAttributeInfo& AInfo)> Attribute;
    std::function<void(const std::string& AFileName, TFileListViewVolumeInfo& AInfo)> Volume;
    // The texts of AIDs in their order; a reader that sees AStop may give up
    // (every text empty).
    std::function<std::vector<std::string>(const std::string& AFileName, const std::vector<int32_t>& AIDs,
                                           std::stop_token AStop)>
        CheckSums;
    // The file's dates; false when it cannot be examined.
    std::function<bool(const std::string& AFileName, TFileListViewDates& ADates)> Dates;

    // The metadata readers, HashFileByIDs and the file system's dates.
    static TFileListViewReaderFuncs Defaults();
};

// The reading options as the list was loaded: one per reader kind (indexed
// by kind), and the folder statistics, read while adding.
struct TFileListViewDesignedReadOut {
    std::array<bool, kReaderKindCount> Kinds{};
    bool Folder = true;
};

class TFileListViewReaders {
public:
    static constexpr int64_t kHandOverInterval = 1500; // milliseconds
    // Checksum elements added at a time (about 1 MiB).
    static constexpr int32_t kCheckSumSlice = 4096;
    // Checksum results handed over at most at a time: writing them is one
    // UI step, and small files are hashed by the ten thousand a second.
    static constexpr size_t kCheckSumHandOverMost = kCheckSumSlice;
    static constexpr int32_t kKindCount = kReaderKindCount;

    // Takes over the store's reader hooks (OnStartReader,
    // OnSetReadOutFromColumns, OnInfoArraysCleared).
    TFileListViewReaders(TFileListViewStore& AStore, TFileListViewInvoker& AInvoker,
                         TFileListViewReaderFuncs AReaders = TFileListViewReaderFuncs::Defaults());
    ~TFileListViewReaders();
    TFileListViewReaders(const TFileListViewReaders&) = delete;
    TFileListViewReaders& operator=(const TFileListViewReaders&) = delete;

    // Milliseconds of a steady clock; called from the workers.
    std::function<int64_t()> Clock;
    // The milliseconds one UI step of a checksum start, or of adding checksum
    // elements, runs for (one part at least: a slice of elements) before the
    // event loop gets its turn; 0 runs one part a step.
    int64_t CheckSumStepBudget = 25;
    // Runs AAction, reports an exception it throws naming AWhere, and gives
    // false for it; called from the workers and the UI thread. The default
    // reports on standard error.
    std::function<bool(const char* AWhere, const std::function<void()>& AAction)> Guard;
    // Runs each run on the calling thread at once instead of a worker (with an
    // invoker that calls directly): the logic without threads.
    bool RunInline = false;
    TFileListViewDesignedReadOut DesignedReadOut;

    std::function<void(int32_t AFileCurrent, int32_t AFileCount,
                       const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr)>
        OnReadingOutStatus;
    // Visible rows are to be drawn again (after a hand-over, after the end).
    std::function<void()> OnInvalidate;

    // The starters. Every kind finds the items it still has to read by their
    // records (its row's Unread), wherever a sort or a drop has put them;
    // AFromStart asks the checksum start to look again at the texts every
    // item misses (a column newly shown). Each kind's starter is its row's
    // (StartReader).
    void StartDateReader(bool AFromStart);
    void StartAudioReader(bool AFromStart);
    void StartVideoReader(bool AFromStart);
    void StartImageReader(bool AFromStart);
    void StartTextReader(bool AFromStart);
    void StartDocumentReader(bool AFromStart);
    void StartAttributeReader(bool AFromStart);
    void StartVolumeReader(bool AFromStart);
    void StartCheckSumReader(bool AFromStart);
    void StartReader(TFileListViewReaderKind AKind, bool AFromStart);

    void ReadFolderInfos();
    void SetReadOutFromColumns();
    void DoReadingOutStatus();
    void DoReadingOutDone();
    bool AllReadersIdle() const;

    // The reading-option setters.
    void SetReadOutAudioInfo(bool AValue);
    void SetReadOutVideoInfo(bool AValue);
    void SetReadOutImageInfo(bool AValue);
    void SetReadOutTextInfo(bool AValue);
    void SetReadOutDocumentInfo(bool AValue);
    void SetReadOutAttributes(bool AValue);
    void SetReadOutCheckSums(bool AValue);
    void SetReadOutFolderInfo(bool AValue);
    void SetReadOutVolumeInfo(bool AValue);
    void SetReadOutDates(bool AValue);
    // Takes the current options as the designed ones.
    void Loaded();

    // The store's option that switches a kind (its row's).
    static bool TFileListViewStoreOptions::*KindOption(TFileListViewReaderKind AKind);

    bool ReaderRunning(TFileListViewReaderKind AKind) const { return state(AKind).Running; }
    bool ReaderRestart(TFileListViewReaderKind AKind) const { return state(AKind).Restart; }
    int32_t ReaderPosition(TFileListViewReaderKind AKind) const { return state(AKind).Position; }

    // Stops every worker and waits for them; see the header comment.
    void Shutdown();

private:
    struct TWorker {
        std::jthread Thread;
        std::shared_ptr<std::atomic<bool>> Ended;
    };
    struct TKindState {
        bool Running = false;
        bool Restart = false;
        // Asked to start while the dates were being read: starts when they are.
        bool AfterDates = false;
        int32_t Position = 0;
        uint64_t Generation = 0;
        uint64_t RunGeneration = 0; // the generation the running run reads for
        uint64_t Runs = 0; // runs started, so a restart can tell whether one began
        TWorker Worker;
    };
    using TRunBody = std::function<void(std::stop_token)>;
    // What a reader kind is and does, one row per kind (FileListViewReaders.cpp).
    struct TKindRow;
    static const TKindRow& Row(TFileListViewReaderKind AKind);

    TKindState& state(TFileListViewReaderKind AKind) { return states_[static_cast<size_t>(AKind)]; }
    const TKindState& state(TFileListViewReaderKind AKind) const { return states_[static_cast<size_t>(AKind)]; }

    // The common frame of every starter: true when the kind's selection may follow.
    bool MayStart(TFileListViewReaderKind AKind);
    // The starters of the rows.
    template <class TInfo> void StartListed(bool AFromStart);
    void StartCheckSums(bool AFromStart);
    // A checksum start over many items: gathering them, sorting them into
    // the queue's order and handing out their slots, a part per UI step.
    struct TCheckSumStart;
    // The next part of AStart; false once the run is launched or ended.
    bool CheckSumStartStep(TCheckSumStart& AStart);
    // Ends a start that launched no run; one that took several UI steps
    // ends as a run does (a restart asked meanwhile, the report).
    void EndCheckSumStart(bool ASeveralSteps);
    void StartDates(bool AFromStart);
    template <class TInfo> void Launch(TFileListViewReaderKind AKind, TFileListViewThreadFileList AFileList);
    void LaunchCheckSums(std::vector<int32_t> AIndexes, TFileListViewCheckSumTempInfoArray AQueue);
    void LaunchDates(TFileListViewThreadFileList AFileList);
    void Run(TFileListViewReaderKind AKind, TRunBody ABody);
    template <class TInfo>
    void PushResults(TFileListViewReaderKind AKind, uint64_t AGeneration,
                     std::vector<std::pair<int32_t, TInfo>>& AResults);
    struct TCheckSumResult {
        int32_t Slot = 0;
        uint32_t Computed = 0; // one bit per index, its text in Texts in index order
        std::vector<std::string> Texts;
    };
    void PushCheckSums(uint64_t AGeneration, const std::vector<TCheckSumResult>& ADone);
    // Writes a result into its element, which exists.
    void ApplyCheckSum(const TCheckSumResult& AResult);
    // The checksum slots handed out: every one below has an element, or gets
    // it from GrowCheckSumInfos or its hand-over.
    int32_t CheckSumSlots() const;
    // Adds the next slice of the elements of handed-out slots and, while some
    // are missing, the next slice later (one UI step never touches them all).
    void GrowCheckSumInfos();
    // Calls AStep on the UI thread until it returns false: for
    // CheckSumStepBudget milliseconds at a time (one call at least), the
    // event loop getting its turn in between (DeferAfterEvents).
    void RunInSteps(std::function<bool()> AStep);
    // As RunInSteps, the first step too after the event loop's turn.
    void RunInStepsAfterEvents(std::function<bool()> AStep);
    void PushDates(uint64_t AGeneration, const std::vector<std::pair<TSharedText, TFileListViewDates>>& ADone);
    void ReadingDone(TFileListViewReaderKind AKind, uint64_t AGeneration);
    bool Guarded(const char* AWhere, const std::function<void()>& AAction) const;
    // Runs a hand-over or the end of a run on the UI thread; nothing once
    // shutting down, and nothing thrown back into the worker.
    void HandOver(const std::function<void()>& AFunction);
    void JoinRetired();
    void RaiseGenerations();
    // What follows from setting a reading option (the store's OnReadOutChanged).
    void ReadOutChanged(bool TFileListViewStoreOptions::*AOption, bool AWasOn);
    int64_t Now() const;

    TFileListViewStore& store_;
    TFileListViewInvoker& invoker_;
    TFileListViewReaderFuncs readers_;
    std::array<TKindState, kKindCount> states_;
    std::vector<TWorker> retired_;
    int32_t checkSumSlots_ = 0;
    bool checkSumGrowing_ = false;
    // Results that came before the slices that add their elements, by
    // slot; each is written when its slice comes.
    std::map<int32_t, TCheckSumResult> earlyCheckSums_;
    bool closing_ = false;
    // Deferred calls check it, so one that comes after the end does nothing.
    std::shared_ptr<bool> alive_;
};
