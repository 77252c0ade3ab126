/*
 * Checks how the file-list view readers pick the items each kind reads, hand out slots and
 * elements, report status, pace their hand-overs, and cope with failures and with list changes
 * during a run. The first group uses InlineReaders: runs happen on the calling thread, a fake
 * clock moves by MsPerFile for each file, and fake reader functions record the names they get. The
 * second group uses ThreadedReaders with real worker threads. There the fakes wait at a Gate and
 * the hand-overs are deferred through a queue invoker, which lets the tests control when results
 * land. Every test builds its own fixture and compares the recorded read order with what it
 * expects.
 */
#include "FileCategories.h"
#include "FileListTestItems.h"
#include "FileListViewReaders.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using Kind = TFileListViewReaderKind;
using C = TFileListViewColumnType;

// Builds a bare item whose Path and Name are both APath. Every slot keeps the item's default. The
// size defaults to 1, so the item is queued by the checksum tests, which never queue a negative
// size.
TFileListViewItem MakeItem(const std::string& APath, const std::string& AExt, int32_t ACategory, int64_t ASize = 1)
{
    TFileListViewItem item;
    item.Path = TSharedText(APath);
    item.Name = APath;
    item.Ext = AExt;
    item.Category = ACategory;
    item.Size = ASize;
    return item;
}

// A store with readers that run inline, a fake clock each file advances by
// MsPerFile, and fake readers that record what they read.
struct InlineReaders {
    TFileListViewStore store;
    // With RunInline set, the tests expect every hand-over through this invoker to have landed by
    // the time the start call returns.
    TFileListViewDirectInvoker invoker;
    std::unique_ptr<TFileListViewReaders> readers;
    // The fake time that the readers' Clock returns. Only note advances it, so the pacing of
    // hand-overs depends on how many files were read and not on the real time.
    int64_t now = 0;
    int64_t MsPerFile = 1;
    // Per kind, the file names the fake readers were called with, in call order.
    std::map<Kind, std::vector<std::string>> reads;
    // The algorithm IDs each CheckSums call asked for, one entry per file read.
    std::vector<std::vector<int32_t>> checkSumIDs;
    // The rows from each OnReadingOutStatus call. The entry at the same index in statusSums holds
    // that call's current and count values.
    std::vector<TFileListViewReadingOutStatusInfoArray> statusRows;
    std::vector<std::pair<int32_t, int32_t>> statusSums;
    // Counts OnReadingOutDone calls, so a test can tell whether several runs ended as one or as
    // separate runs.
    int doneCount = 0;
    // The name of a file whose read throws after it has been recorded.
    std::string throwOn;

    InlineReaders()
    {
        // Folder reading starts off. FolderInfosReadForUnreadFolders switches it on through the
        // readers, which then starts the read.
        store.SetReadOutFolderInfo(false);
        TFileListViewReaderFuncs funcs;
        // Shared by every fake. It advances the clock, records the name and only then throws for
        // throwOn, so a failing file still counts as read and as time spent.
        const auto note = [this](Kind AKind, const std::string& AFileName) {
            now += MsPerFile;
            reads[AKind].push_back(AFileName);
            if (AFileName == throwOn)
                throw std::runtime_error("unreadable");
        };
        funcs.Audio = [note](const std::string& F, TFileListViewAudioInfo& I) { note(Kind::Audio, F); I.Title = "t:" + F; };
        funcs.Video = [note](const std::string& F, TFileListViewVideoInfo& I) { note(Kind::Video, F); I.Width = 640; };
        funcs.Image = [note](const std::string& F, TFileListViewImageInfo& I) { note(Kind::Image, F); I.Width = 32; };
        funcs.Text = [note](const std::string& F, TFileListViewTextInfo& I) {
            // Lines is set before note can throw. ThrowingReaderKeepsFreshValuesAndEnds expects 0
            // in the store for the failing file, so the store gets nothing from a read that
            // throws.
            I.Lines = 7;
            note(Kind::Text, F);
        };
        funcs.Document = [note](const std::string& F, TFileListViewDocumentInfo& I) { note(Kind::Document, F); I.PageCount = 3; };
        funcs.Attribute = [note](const std::string& F, TFileListViewAttributeInfo& I) { note(Kind::Attribute, F); I.Rating = 2; };
        funcs.Volume = [note](const std::string& F, TFileListViewVolumeInfo& I) { note(Kind::Volume, F); I.VolumeName = F; };
        // Returns one text per requested ID, the ID followed by the file name. This lets the tests
        // see which algorithm ID filled which field. The stop token is ignored.
        funcs.CheckSums = [this, note](const std::string& F, const std::vector<int32_t>& AIDs, std::stop_token) {
            note(Kind::CheckSum, F);
            checkSumIDs.push_back(AIDs);
            std::vector<std::string> texts;
            for (const int32_t id : AIDs)
                texts.push_back(std::to_string(id) + ":" + F);
            return texts;
        };
        readers = std::make_unique<TFileListViewReaders>(store, invoker, funcs);
        // Each start runs its whole kind on the calling thread, so by the time it returns the run
        // has ended and its done call has fired.
        readers->RunInline = true;
        readers->Clock = [this] { return now; };
        readers->OnReadingOutStatus = [this](int32_t ACurrent, int32_t ACount,
                                             const TFileListViewReadingOutStatusInfoArray& ARows) {
            statusRows.push_back(ARows);
            statusSums.emplace_back(ACurrent, ACount);
        };
        store.OnReadingOutDone = [this] { ++doneCount; };
    }

    // Pushes straight into the store's items instead of going through AddFileToList, which
    // AddingDoneStartsTheKindsWhoseOptionIsOn shows starting readers. The item keeps exactly the
    // slots it was built with.
    void Add(TFileListViewItem AItem) { Writable(store).Items.push_back(std::move(AItem)); }
    // An image item with an element of its own, read or not.
    void AddImage(const std::string& APath, bool ARead)
    {
        auto item = MakeItem(APath, "PNG", kFileCategoryImage);
        // AddImageInfo appends an element and returns its index, so back() below is this item's
        // element.
        item.ImageSlot = store.AddImageInfo(APath);
        Writable(store).ImageInfos.back().Read = ARead;
        Add(std::move(item));
    }
};

// On an empty list, a start from the start of any kind must run nothing, leave no restart request,
// read nothing and fire no done.
TEST(FileListViewReaderStarters, EmptyListClearsRestartAndStartsNothing)
{
    InlineReaders fix;
    for (const Kind kind : {Kind::Audio, Kind::Video, Kind::Image, Kind::Text, Kind::Document, Kind::Attribute,
                            Kind::CheckSum, Kind::Volume}) {
        // The second argument asks for a start from the first item. The tests use false to take in
        // only what is not yet read.
        fix.readers->StartReader(kind, true);
        EXPECT_FALSE(fix.readers->ReaderRunning(kind));
        EXPECT_FALSE(fix.readers->ReaderRestart(kind));
    }
    EXPECT_TRUE(fix.reads.empty());
    EXPECT_EQ(fix.doneCount, 0);
}

// A start finds its items by their records, not by where they stand: an
// unread item before a read one is read as well as those after it.
TEST(FileListViewReaderStarters, UnreadItemsAreFoundWhereverTheyStand)
{
    // a and c have unread elements, b's element is read, and d is not an image. e is undecided and
    // f is decided as having no element. The start reads a, c and e in list order. e gets element
    // 3, after the three elements that already exist.
    InlineReaders fix;
    fix.AddImage("a.png", false); // before a read one
    fix.AddImage("b.png", true);
    fix.AddImage("c.png", false);
    fix.Add(MakeItem("d.txt", "TXT", kFileCategoryOther));
    auto marked = MakeItem("e.png", "PNG", kFileCategoryImage);
    // -2 means not decided yet: the start gives this item a new element at the end of ImageInfos.
    marked.ImageSlot = -2;
    fix.Add(marked);
    auto notImage = MakeItem("f.png", "PNG", kFileCategoryImage);
    notImage.ImageSlot = -1; // decided: no image element
    fix.Add(notImage);

    fix.readers->StartImageReader(false);
    EXPECT_EQ(fix.reads[Kind::Image], (std::vector<std::string>{"a.png", "c.png", "e.png"}));
    EXPECT_EQ(fix.store.Items[4].ImageSlot, 3);
    EXPECT_TRUE(fix.store.ImageInfos[0].Read);
    EXPECT_TRUE(fix.store.ImageInfos[3].Read);
    EXPECT_EQ(fix.store.ImageInfos[3].Width, 32);
    EXPECT_EQ(fix.store.ImageInfos[3].FileName.str(), "e.png");
    EXPECT_EQ(fix.store.Items[5].ImageSlot, -1);
    EXPECT_FALSE(fix.readers->ReaderRunning(Kind::Image));
    // One run fires one done, however many files it read.
    EXPECT_EQ(fix.doneCount, 1);

    // Everything read: nothing to start, also from the start.
    fix.reads.clear();
    // Once every element is read, neither kind of start finds anything to read.
    fix.readers->StartImageReader(false);
    fix.readers->StartImageReader(true);
    EXPECT_TRUE(fix.reads.empty());

    // Clearing Read on element 0 is enough to make a.png due again, which shows the start goes by
    // the element's record.
    Writable(fix.store).ImageInfos[0].Read = false;
    fix.readers->StartImageReader(false);
    EXPECT_EQ(fix.reads[Kind::Image], (std::vector<std::string>{"a.png"}));
}

// Text has no category filter here: a folder and an unknown file are both read. Each gets a new
// text element in list order, so the second item lands in slot 1.
TEST(FileListViewReaderStarters, KindsOfEveryItemAllocateForSlotMinusOne)
{
    InlineReaders fix;
    fix.Add(MakeItem("folder", "DIR", kFileCategoryFolder));
    fix.Add(MakeItem("x.bin", "BIN", kFileCategoryOther));
    fix.readers->StartTextReader(false);
    EXPECT_EQ(fix.reads[Kind::Text], (std::vector<std::string>{"folder", "x.bin"}));
    ASSERT_EQ(fix.store.TextInfos.size(), 2U);
    EXPECT_EQ(fix.store.Items[1].TextSlot, 1);
    EXPECT_EQ(fix.store.TextInfos[1].Lines, 7);
    EXPECT_TRUE(fix.store.TextInfos[1].Read);
}

// The three items start undecided. The start decides each one by its extension: MP3 and FLAC get
// elements 0 and 1 and are read, while M4A is set to -1 and is skipped.
TEST(FileListViewReaderStarters, AudioClassifiesUndecidedItemsByExtension)
{
    InlineReaders fix;
    for (const auto& [name, ext] : {std::pair{"a.mp3", "MP3"}, {"b.m4a", "M4A"}, {"c.flac", "FLAC"}}) {
        auto item = MakeItem(name, ext, kFileCategoryAudio);
        item.AudioSlot = -2;
        fix.Add(item);
    }
    // Undecided items are decided by any start, as for the other kinds.
    fix.readers->StartAudioReader(false);
    EXPECT_EQ(fix.reads[Kind::Audio], (std::vector<std::string>{"a.mp3", "c.flac"}));
    EXPECT_EQ(fix.store.Items[0].AudioSlot, 0);
    EXPECT_EQ(fix.store.Items[1].AudioSlot, -1); // M4A: no audio reader
    EXPECT_EQ(fix.store.Items[2].AudioSlot, 1);
    EXPECT_EQ(fix.store.AudioInfos[1].Title, "t:c.flac");

    // The one audio element is read: nothing to start, the request is cleared.
    fix.reads.clear();
    // With nothing left to read, the start does nothing and also clears any restart request for
    // the kind.
    fix.readers->StartAudioReader(false);
    EXPECT_TRUE(fix.reads.empty());
    EXPECT_FALSE(fix.readers->ReaderRestart(Kind::Audio));
}

// When video reading is on at add time, the MKV is decided at once as having no video element
// (-1). When it is off, the item stays undecided (-2), and only then does the later start read it
// and give it element 0.
TEST(FileListViewReaderStarters, MkvIsReadOnlyWhenAddedWhileVideoReadingWasOff)
{
    tktest::TempDir dir;
    // The fake video reader never opens the file, so its content does not matter.
    tktest::WriteFileBytes(dir.file("clip.mkv"), "not really a film");
    for (const bool onWhenAdded : {true, false}) {
        SCOPED_TRACE(onWhenAdded);
        InlineReaders fix;
        fix.store.SetReadOutVideoInfo(onWhenAdded);
        fix.store.AddFileToList(dir.file("clip.mkv"), true);
        ASSERT_EQ(fix.store.GetItemCount(), 1);
        EXPECT_EQ(fix.store.Items[0].VideoSlot, onWhenAdded ? -1 : -2);
        // Switching the option on comes first so that StartVideoReader has reading allowed.
        fix.readers->SetReadOutVideoInfo(true);
        fix.readers->StartVideoReader(true);
        EXPECT_EQ(fix.reads[Kind::Video].size(), onWhenAdded ? 0U : 1U);
        EXPECT_EQ(fix.store.Items[0].VideoSlot, onWhenAdded ? -1 : 0);
    }
}

// Adding a file with the text and volume options on starts those two kinds and no others. The done
// count of 2 shows that each inline run ends before the next one starts.
TEST(FileListViewReaderStarters, AddingDoneStartsTheKindsWhoseOptionIsOn)
{
    tktest::TempDir dir;
    tktest::WriteFileBytes(dir.file("a.txt"), "abc");
    InlineReaders fix;
    fix.store.SetReadOutTextInfo(true);
    fix.store.SetReadOutVolumeInfo(true);
    fix.store.AddFileToList(dir.file("a.txt"), true);
    EXPECT_EQ(fix.reads[Kind::Text], (std::vector<std::string>{dir.file("a.txt")}));
    EXPECT_EQ(fix.reads[Kind::Volume], (std::vector<std::string>{dir.file("a.txt")}));
    EXPECT_EQ(fix.reads.count(Kind::Image), 0U);
    EXPECT_EQ(fix.doneCount, 2); // each inline run ends before the next starts
}

struct CheckSumFixture : InlineReaders {
    // Every sized item is a plain BIN file, so only its size decides its place in the checksum
    // queue.
    void AddSized(const std::string& APath, int64_t ASize) { Add(MakeItem(APath, "BIN", kFileCategoryOther, ASize)); }
};

// Items are queued by 100-byte bands and keep list order within a band. 50, 60, 10 and 90 all fall
// in 0 to 99, 120 falls in 100 to 199 and 250 in 200 to 299, giving 50, 60, 10, 90, 120, 250. The
// -1 size is left out.
TEST(FileListViewCheckSumReader, SmallFilesFirstInBandsOfHundredBytes)
{
    CheckSumFixture fix;
    // Only the CRC32B column is shown, so each file is asked for that one algorithm and MD5 stays
    // empty.
    fix.store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumCRC32B});
    for (const auto& [name, size] : std::vector<std::pair<std::string, int64_t>>{
             {"250", 250}, {"50", 50}, {"120", 120}, {"60", 60}, {"neg", -1}, {"10", 10}, {"90", 90}})
        fix.AddSized(name, size);
    fix.readers->StartCheckSumReader(false);
    EXPECT_EQ(fix.reads[Kind::CheckSum], (std::vector<std::string>{"50", "60", "10", "90", "120", "250"}));
    EXPECT_EQ(fix.store.Items[4].CheckSumSlot, -1); // a negative size is never queued
    // Slots are handed out in queue order.
    EXPECT_EQ(fix.store.Items[1].CheckSumSlot, 0);
    // The 250-byte item is queued last of six, so it gets slot 5.
    EXPECT_EQ(fix.store.Items[0].CheckSumSlot, 5);
    // The fake's text starts with the ID it was given, which shows that the CRC32B field got the
    // ID this column asked for.
    EXPECT_EQ(fix.store.CheckSumInfos[5].CRC32B, "2002:250");
    EXPECT_TRUE(fix.store.CheckSumInfos[5].MD5.empty());
}

// With no checksum column shown, even a start from the start queues nothing, and the item keeps
// slot -1.
TEST(FileListViewCheckSumReader, NoChecksumColumnShownStartsNothing)
{
    CheckSumFixture fix;
    fix.AddSized("a", 5);
    fix.readers->StartCheckSumReader(true);
    EXPECT_TRUE(fix.reads.empty());
    EXPECT_EQ(fix.store.Items[0].CheckSumSlot, -1);
}

// The first run asks one ID per file for CRC32. After the MD5 column is added, a restart from the
// start asks each file only for the MD5 ID and keeps the CRC32 text it already had.
TEST(FileListViewCheckSumReader, NewColumnComputesOnlyItsAlgorithm)
{
    CheckSumFixture fix;
    fix.store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumCRC32});
    fix.AddSized("a", 5);
    fix.AddSized("b", 6);
    fix.readers->StartCheckSumReader(false);
    ASSERT_EQ(fix.checkSumIDs.size(), 2U);
    EXPECT_EQ(fix.checkSumIDs[0], (std::vector<int32_t>{2001}));

    fix.checkSumIDs.clear();
    fix.store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumCRC32, C::flvColCheckSumMD5});
    fix.readers->StartCheckSumReader(true);
    ASSERT_EQ(fix.checkSumIDs.size(), 2U);
    EXPECT_EQ(fix.checkSumIDs[0], (std::vector<int32_t>{5003}));
    EXPECT_EQ(fix.store.CheckSumInfos[0].CRC32, "2001:a");
    EXPECT_EQ(fix.store.CheckSumInfos[0].MD5, "5003:a");

    // Everything known: nothing queued.
    fix.checkSumIDs.clear();
    // Once every shown algorithm is known, a third start queues nothing and leaves no restart
    // pending.
    fix.readers->StartCheckSumReader(true);
    EXPECT_TRUE(fix.checkSumIDs.empty());
    EXPECT_FALSE(fix.readers->ReaderRestart(Kind::CheckSum));
}

// Twenty undecided videos at 1000 ms each. Every status report has exactly one row, for the one
// kind running, with the video caption and a file count of 20.
TEST(FileListViewReaderStatus, OneRowPerRunningKind)
{
    InlineReaders fix;
    for (int i = 0; i < 20; ++i) {
        auto item = MakeItem("v" + std::to_string(i) + ".mp4", "MP4", kFileCategoryVideo);
        item.VideoSlot = -2;
        fix.Add(item);
    }
    fix.store.TextRes.StrVideos = "Videos";
    fix.MsPerFile = 1000;
    // With no kind running, a status request reports nothing at all.
    fix.readers->DoReadingOutStatus(); // nothing runs: no report
    EXPECT_TRUE(fix.statusRows.empty());

    fix.readers->StartVideoReader(true);
    bool seen = false;
    for (size_t i = 0; i < fix.statusRows.size(); ++i) {
        ASSERT_EQ(fix.statusRows[i].size(), 1U);
        EXPECT_EQ(fix.statusRows[i][0].Caption, "Videos");
        EXPECT_EQ(fix.statusRows[i][0].FileCount, 20);
        // The sums passed next to a row must match that row's current and count values.
        if (fix.statusRows[i][0].FileCurrent == 7) {
            seen = true;
            EXPECT_EQ(fix.statusSums[i], (std::pair<int32_t, int32_t>{7, 20}));
        }
    }
    EXPECT_TRUE(seen);
    // The last hand-over reports the slot of its file; the run's end, still
    // counting the kind, reports it through.
    ASSERT_GE(fix.statusRows.size(), 2U);
    EXPECT_EQ(fix.statusRows[fix.statusRows.size() - 2][0].FileCurrent, 19);
    EXPECT_EQ(fix.statusRows.back()[0].FileCurrent, 20);
}

struct ThrottleCase {
    Kind ReaderKind;
    int64_t MsPerFile;
    int Files;
    // The read count seen at each status report. Every run ends with two reports: the final
    // hand-over and the end of the run.
    std::vector<int> ReadCountAtHandOver; // the final hand-over and the run's end included
};

class FileListViewReaderThrottle : public testing::TestWithParam<ThrottleCase> { };

// Each status report records how many files the kind has read by then. The comparison is against
// the expected count at each hand-over.
TEST_P(FileListViewReaderThrottle, HandsOverAfterMoreThanOneAndAHalfSeconds)
{
    const ThrottleCase& param = GetParam();
    CheckSumFixture fix;
    // The MD5 column lets the CheckSum case queue the files. The Text and Attribute cases read
    // every item anyway.
    fix.store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumMD5});
    fix.MsPerFile = param.MsPerFile;
    for (int i = 0; i < param.Files; ++i)
        fix.AddSized("f" + std::to_string(i), 1);
    std::vector<int> counts;
    fix.readers->OnReadingOutStatus = [&](int32_t, int32_t, const TFileListViewReadingOutStatusInfoArray&) {
        counts.push_back(static_cast<int>(fix.reads[param.ReaderKind].size()));
    };
    fix.readers->StartReader(param.ReaderKind, true);
    EXPECT_EQ(counts, param.ReadCountAtHandOver);
}

// A hand-over happens once more than 1500 ms have passed since the last one. Text and attributes
// check the clock after every second file. At 1000 ms a file, two files take 2000 ms, so
// hand-overs come at 2, 4 and 6, then the final one at 7 and the end at 7. At 500 ms, two files
// take only 1000 ms, so the first hand-over waits until 4. At 10 ms, five files never reach the
// limit. Checksums check after every file, so at 1600 ms each file hands over on its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileListViewReaderThrottle,
    testing::Values(ThrottleCase{Kind::Text, 1000, 7, {2, 4, 6, 7, 7}},
                    ThrottleCase{Kind::Text, 500, 9, {4, 8, 9, 9}}, ThrottleCase{Kind::Text, 1600, 3, {2, 3, 3}},
                    ThrottleCase{Kind::Attribute, 10, 5, {5, 5}},
                    // Checksums test after every file, not every second one.
                    ThrottleCase{Kind::CheckSum, 1600, 3, {1, 2, 3, 3, 3}},
                    ThrottleCase{Kind::CheckSum, 1000, 5, {2, 4, 5, 5}}));

// Three volume elements are allocated for the run. During the first read the last one is removed,
// and the result for that slot is then dropped without touching other elements. Element 1 still
// gets "b", and the run ends with one done.
TEST(FileListViewReaderHandOver, SlotsOutsideTheArrayAreDropped)
{
    InlineReaders fix;
    for (const char* name : {"a", "b", "c"})
        fix.Add(MakeItem(name, "BIN", kFileCategoryOther));
    fix.MsPerFile = 0;
    fix.readers->OnReadingOutStatus = nullptr;
    // While the run reads the first file, the array loses its last element.
    bool shrunk = false;
    TFileListViewReaderFuncs funcs;
    // The readers are rebuilt with only a Volume function, so the fixture's recording fakes play
    // no part here.
    fix.readers.reset();
    funcs.Volume = [&](const std::string& F, TFileListViewVolumeInfo& I) {
        if (!shrunk) {
            Writable(fix.store).VolumeInfos.pop_back();
            shrunk = true;
        }
        I.VolumeName = F;
    };
    fix.readers = std::make_unique<TFileListViewReaders>(fix.store, fix.invoker, funcs);
    fix.readers->RunInline = true;
    fix.readers->StartVolumeReader(true);
    ASSERT_EQ(fix.store.VolumeInfos.size(), 2U);
    EXPECT_EQ(fix.store.VolumeInfos[1].VolumeName, "b");
    EXPECT_TRUE(fix.store.VolumeInfos[1].Read);
    EXPECT_EQ(fix.doneCount, 1);
}

// While old1 is read, the list is emptied and refilled with two new items that have their own
// elements. The old run's results must not land in them, and the restart request reads the new
// files. Each element's VolumeName must therefore equal its own FileName.
TEST(FileListViewReaderHandOver, ResultsOfAnEmptiedListAreDropped)
{
    InlineReaders fix;
    fix.Add(MakeItem("old1", "BIN", kFileCategoryOther));
    fix.Add(MakeItem("old2", "BIN", kFileCategoryOther));
    TFileListViewReaderFuncs funcs;
    fix.readers.reset();
    bool emptied = false;
    funcs.Volume = [&](const std::string& F, TFileListViewVolumeInfo& I) {
        I.VolumeName = F;
        if (emptied)
            return;
        emptied = true;
        // The user empties the list and adds other files while "old1" is read.
        Writable(fix.store).Items.clear();
        fix.store.UpdateItemCount();
        for (const char* name : {"new1", "new2"}) {
            auto item = MakeItem(name, "BIN", kFileCategoryOther);
            item.VolumeSlot = fix.store.AddVolumeInfo(name);
            Writable(fix.store).Items.push_back(item);
        }
        fix.readers->StartVolumeReader(false); // runs: only the request is noted
    };
    fix.readers = std::make_unique<TFileListViewReaders>(fix.store, fix.invoker, funcs);
    fix.readers->RunInline = true;
    fix.readers->StartVolumeReader(true);
    ASSERT_EQ(fix.store.VolumeInfos.size(), 2U);
    // The restart read the new files; nothing of the old run landed in them.
    for (const auto& info : fix.store.VolumeInfos) {
        EXPECT_TRUE(info.Read);
        EXPECT_EQ(info.VolumeName, info.FileName.str());
    }
    EXPECT_EQ(fix.doneCount, 1);
}

// One file fails in each of two kinds. The failing file's element is still marked read but keeps
// default values, and the run goes on to read c. Both kinds end, each with its own done.
TEST(FileListViewReaderHandOver, ThrowingReaderKeepsFreshValuesAndEnds)
{
    CheckSumFixture fix;
    fix.store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumMD5});
    for (const char* name : {"a", "bad", "c"})
        fix.AddSized(name, 1);
    fix.throwOn = "bad";
    fix.readers->StartTextReader(true);
    fix.readers->StartCheckSumReader(true);
    ASSERT_EQ(fix.store.TextInfos.size(), 3U);
    EXPECT_TRUE(fix.store.TextInfos[1].Read);
    EXPECT_EQ(fix.store.TextInfos[1].Lines, 0); // the fake had set 7 before it threw
    EXPECT_EQ(fix.store.TextInfos[2].Lines, 7);
    EXPECT_TRUE(fix.store.CheckSumInfos[1].MD5.empty());
    EXPECT_EQ(fix.store.CheckSumInfos[2].MD5, "5003:c");
    EXPECT_FALSE(fix.readers->ReaderRunning(Kind::Text));
    EXPECT_FALSE(fix.readers->ReaderRunning(Kind::CheckSum));
    EXPECT_EQ(fix.doneCount, 2);
}

// Failures are reported through Guard, naming where they happened, and the
// run goes on: a reader's, and the host's OnReadingOutDone at the end.
TEST(FileListViewReaderHandOver, FailuresAreReportedThroughTheGuard)
{
    InlineReaders fix;
    std::vector<std::string> reports;
    fix.readers->Guard = [&](const char* AWhere, const std::function<void()>& AAction) {
        try {
            AAction();
            return true;
        } catch (const std::exception& e) {
            reports.push_back(std::string(AWhere) + ": " + e.what());
        }
        return false;
    };
    for (const char* name : {"a", "bad", "c"})
        fix.Add(MakeItem(name, "TXT", kFileCategoryOther));
    fix.throwOn = "bad";
    fix.store.OnReadingOutDone = [] { throw std::runtime_error("host handler"); };
    fix.readers->StartTextReader(true);
    EXPECT_EQ(reports, (std::vector<std::string>{"reading the information of a file: unreadable",
                                                 "handing over file information: host handler"}));
    EXPECT_FALSE(fix.readers->ReaderRunning(Kind::Text));
    EXPECT_EQ(fix.store.TextInfos[2].Lines, 7);
}

struct ReadOutCase {
    C Column;
    // The options that must be on after SetReadOutFromColumns. Every option not listed must be
    // off.
    std::vector<bool TFileListViewStoreOptions::*> On;
};

class FileListViewReadOutFromColumns : public testing::TestWithParam<ReadOutCase> { };

TEST_P(FileListViewReadOutFromColumns, ShownColumnSwitchesItsOptionsOn)
{
    InlineReaders fix;
    // Starting from an empty designed set with folder reading off means any option that ends up on
    // comes from the shown column.
    fix.readers->DesignedReadOut = {};
    fix.readers->DesignedReadOut.Folder = false;
    fix.store.SetShownColumnKindsOf({C::flvColName, GetParam().Column});
    // Dates are switched on beforehand and must stay on, because dates are not among the options
    // the columns decide.
    fix.store.SetReadOutDates(true);
    fix.readers->SetReadOutFromColumns();
    const std::vector<bool TFileListViewStoreOptions::*> all = {
        &TFileListViewStoreOptions::ReadOutFolderInfo,   &TFileListViewStoreOptions::ReadOutVolumeInfo,
        &TFileListViewStoreOptions::ReadOutTextInfo,     &TFileListViewStoreOptions::ReadOutImageInfo,
        &TFileListViewStoreOptions::ReadOutAudioInfo,    &TFileListViewStoreOptions::ReadOutVideoInfo,
        &TFileListViewStoreOptions::ReadOutDocumentInfo, &TFileListViewStoreOptions::ReadOutAttributes,
        &TFileListViewStoreOptions::ReadOutCheckSums};
    for (size_t i = 0; i < all.size(); ++i) {
        const bool expected = std::find(GetParam().On.begin(), GetParam().On.end(), all[i]) != GetParam().On.end();
        EXPECT_EQ(fix.store.Options().*all[i], expected) << "option " << i;
    }
    EXPECT_TRUE(fix.store.Options().ReadOutDates);
}

using S = TFileListViewStoreOptions;
// A path length column or a hidden-attribute column switches nothing on, while a link attribute
// column switches on attribute reading. Aspect ratio needs both image and video info, and duration
// needs both audio and video info.
INSTANTIATE_TEST_SUITE_P(
    Table, FileListViewReadOutFromColumns,
    testing::Values(ReadOutCase{C::flvColPathLength, {}}, ReadOutCase{C::flvColFileCountDirect, {&S::ReadOutFolderInfo}},
                    ReadOutCase{C::flvColFolderDeepness, {&S::ReadOutFolderInfo}},
                    ReadOutCase{C::flvColVolumeName, {&S::ReadOutVolumeInfo}},
                    ReadOutCase{C::flvColTextWordCount, {&S::ReadOutTextInfo}},
                    ReadOutCase{C::flvColImageImgCount, {&S::ReadOutImageInfo}},
                    ReadOutCase{C::flvColAudioChannels, {&S::ReadOutAudioInfo}},
                    ReadOutCase{C::flvColVideoFPS, {&S::ReadOutVideoInfo}},
                    ReadOutCase{C::flvColDocumentPageCount, {&S::ReadOutDocumentInfo}},
                    ReadOutCase{C::flvColAttributeHidden, {}},
                    ReadOutCase{C::flvColAttributeLink, {&S::ReadOutAttributes}},
                    ReadOutCase{C::flvColCheckSumSHA2_384, {&S::ReadOutCheckSums}},
                    ReadOutCase{C::flvColCombinedAspectRatio, {&S::ReadOutImageInfo, &S::ReadOutVideoInfo}},
                    ReadOutCase{C::flvColCombinedDuration, {&S::ReadOutAudioInfo, &S::ReadOutVideoInfo}}));

// The image setter starts a read from the start only when the value changes: false onto false does
// nothing, true reads the unread a.png, and true again does nothing even though a.png was made
// unread.
TEST(FileListViewReadOutSetters, SwitchingOnStartsTheKindFromTheStart)
{
    InlineReaders fix;
    fix.AddImage("a.png", false);
    fix.AddImage("b.png", true);
    fix.readers->SetReadOutImageInfo(false); // unchanged: nothing
    EXPECT_TRUE(fix.reads.empty());
    fix.readers->SetReadOutImageInfo(true);
    EXPECT_EQ(fix.reads[Kind::Image], (std::vector<std::string>{"a.png"}));
    fix.reads.clear();
    Writable(fix.store).ImageInfos[0].Read = false;
    fix.readers->SetReadOutImageInfo(true); // unchanged: nothing
    EXPECT_TRUE(fix.reads.empty());

    // The volume setter starts also when the option was on already.
    fix.store.SetReadOutVolumeInfo(true);
    // Unlike the image setter, the volume setter starts a read even though the option was already
    // on, and reads both items.
    fix.readers->SetReadOutVolumeInfo(true);
    EXPECT_EQ(fix.reads[Kind::Volume].size(), 2U);
}

// No fake reader is given for folders, so the size and counts come from the real tree. sub holds a
// 5-byte file directly and a 3-byte file one level down, giving a size of 8, two files in all and
// one direct. The missing folder stays undecided.
TEST(FileListViewReadOutSetters, FolderInfosReadForUnreadFolders)
{
    tktest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub" / "deeper");
    tktest::WriteFileBytes(dir.file("sub/a.txt"), "12345");
    tktest::WriteFileBytes(dir.file("sub/deeper/b.txt"), "123");
    InlineReaders fix;
    auto folder = MakeItem(dir.file("sub"), "DIR", kFileCategoryFolder);
    folder.FolderInfoSlot = -2;
    fix.Add(folder);
    auto missing = MakeItem(dir.file("gone"), "DIR", kFileCategoryFolder);
    missing.FolderInfoSlot = -2;
    fix.Add(missing);
    fix.readers->SetReadOutFolderInfo(true);
    ASSERT_EQ(fix.store.Items[0].FolderInfoSlot, 0);
    EXPECT_EQ(fix.store.Items[0].Size, 8);
    EXPECT_EQ(fix.store.FolderInfos[0].FileCountAll, 2);
    EXPECT_EQ(fix.store.FolderInfos[0].FileCountDirect, 1);
    EXPECT_EQ(fix.store.Items[1].FolderInfoSlot, -2);
}

// --- with worker threads ------------------------------------------------------

// A gate the fake readers wait at until the test opens it.
class Gate {
public:
    // Sets the flag under the lock and wakes every waiter. Nothing closes the gate again, so every
    // later Pass goes straight through.
    void Open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Counts itself as waiting before it blocks, so WaitForReaders can tell a worker has reached
    // its file even while the gate is shut.
    void Pass(std::atomic<int>& AWaiting)
    {
        std::unique_lock lock(mutex_);
        ++AWaiting;
        changed_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A queue invoker that, while Hold is set, keeps the deferred calls for the
// test to run one UI step at a time.
class HoldingInvoker : public TFileListViewQueueInvoker {
public:
    bool Hold = false;

    // While Hold is set, calls are kept in arrival order. Clearing Hold later does not release
    // them: only Step runs the kept calls.
    void Defer(std::function<void()> AFunction) override
    {
        if (Hold)
            held_.push_back(std::move(AFunction));
        else
            TFileListViewQueueInvoker::Defer(std::move(AFunction));
    }
    // Runs the first call kept; false when none is left.
    bool Step()
    {
        if (held_.empty())
            return false;
        std::function<void()> call = std::move(held_.front());
        held_.pop_front();
        call();
        return true;
    }

private:
    std::deque<std::function<void()>> held_;
};

// No RunInline here, so each kind runs on a worker thread. Its hand-overs are deferred through the
// invoker and land only when RunToEnd or Step delivers them.
struct ThreadedReaders {
    TFileListViewStore store;
    HoldingInvoker invoker;
    std::unique_ptr<TFileListViewReaders> readers;
    Gate gate;
    std::atomic<int> waiting{0};
    // Guards reads, because several workers may record files at the same time.
    std::mutex readsMutex;
    std::vector<std::string> reads;
    int doneCount = 0;
    std::string throwOn;

    ThreadedReaders()
    {
        TFileListViewReaderFuncs funcs;
        // Every fake first waits at the gate, then records the name under the lock, then throws
        // for throwOn.
        const auto note = [this](const std::string& AFileName) {
            gate.Pass(waiting);
            const std::lock_guard lock(readsMutex);
            reads.push_back(AFileName);
            if (AFileName == throwOn)
                throw std::runtime_error("unreadable");
        };
        funcs.Image = [note](const std::string& F, TFileListViewImageInfo& I) { note(F); I.Width = 1; };
        funcs.Text = [note](const std::string& F, TFileListViewTextInfo& I) { note(F); I.Lines = 1; };
        funcs.Volume = [note](const std::string& F, TFileListViewVolumeInfo& I) { note(F); I.VolumeName = F; };
        funcs.CheckSums = [this, note](const std::string& F, const std::vector<int32_t>& AIDs, std::stop_token) {
            note(F);
            return std::vector<std::string>(AIDs.size(), "sum:" + F);
        };
        // The name is recorded with a "dates " prefix so the date reads can be told apart from the
        // image reads of the same files.
        funcs.Dates = [note](const std::string& F, TFileListViewDates& D) {
            note("dates " + F);
            D = {1.0, 2.0, 3.0};
            return true;
        };
        readers = std::make_unique<TFileListViewReaders>(store, invoker, funcs);
        store.OnReadingOutDone = [this] { ++doneCount; };
    }
    ~ThreadedReaders()
    {
        gate.Open(); // a failed test must not leave workers waiting for good
        // Destroyed only after the gate is open, so workers blocked in Pass can finish and the
        // readers' shutdown does not wait on them forever.
        readers.reset();
    }

    // Image items start undecided (-2) so the image kind decides them. Other categories are set to
    // -1, meaning no image element.
    void AddFiles(const std::vector<std::string>& ANames, int32_t ACategory = kFileCategoryImage)
    {
        for (const std::string& name : ANames) {
            auto item = MakeItem(name, "PNG", ACategory);
            item.ImageSlot = ACategory == kFileCategoryImage ? -2 : -1;
            Writable(store).Items.push_back(item);
        }
    }
    // Polls every millisecond until ACount fake calls have reached the gate. There is no timeout.
    void WaitForReaders(int ACount)
    {
        while (waiting.load() < ACount)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Delivers hand-overs until every kind has ended.
    void RunToEnd()
    {
        // The 30-second deadline turns a hang into a failed assertion. Whatever is still queued
        // once all kinds are idle is delivered afterwards.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!readers->AllReadersIdle() && std::chrono::steady_clock::now() < deadline)
            invoker.WaitAndDeliver(10);
        invoker.DeliverPending();
        ASSERT_TRUE(readers->AllReadersIdle());
    }
};

// c is added while the worker waits at a.png. The second start only notes a restart. Once the gate
// opens, each of the three files is read once and a single done fires for the whole run.
TEST(FileListViewReaderThreads, AddingDuringARunReadsExactlyTheNewFiles)
{
    ThreadedReaders fix;
    fix.AddFiles({"a.png", "b.png"});
    fix.readers->StartImageReader(false);
    EXPECT_TRUE(fix.readers->ReaderRunning(Kind::Image));
    fix.WaitForReaders(1);
    fix.AddFiles({"c.png"});
    fix.readers->StartImageReader(false);
    EXPECT_TRUE(fix.readers->ReaderRestart(Kind::Image));
    fix.gate.Open();
    fix.RunToEnd();
    EXPECT_EQ(fix.reads, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    for (const auto& info : fix.store.ImageInfos)
        EXPECT_TRUE(info.Read);
    EXPECT_EQ(fix.doneCount, 1);
}

// Waiting for four callers shows that all four kinds are at their first file together. Done must
// still fire only once, after the last kind ends.
TEST(FileListViewReaderThreads, DoneFiresOnceAfterSeveralKinds)
{
    ThreadedReaders fix;
    fix.store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumSHA1});
    fix.AddFiles({"a.png", "b.png", "c.png"});
    fix.readers->StartImageReader(true);
    fix.readers->StartTextReader(true);
    fix.readers->StartCheckSumReader(true);
    fix.readers->StartVolumeReader(true);
    fix.WaitForReaders(4);
    fix.gate.Open();
    fix.RunToEnd();
    EXPECT_EQ(fix.doneCount, 1);
    EXPECT_EQ(fix.store.CheckSumInfos[2].SHA1, "sum:c.png");
    EXPECT_EQ(fix.store.VolumeInfos[1].VolumeName, "b.png");
}

// Opening a file may set its access time: a kind asked to start while the
// dates are read waits, and starts when they are all taken.
TEST(FileListViewReaderThreads, OtherKindsWaitForTheDates)
{
    ThreadedReaders fix;
    fix.AddFiles({"a.png", "b.png"});
    fix.readers->StartDateReader(true);
    fix.WaitForReaders(1);
    fix.readers->StartImageReader(true);
    EXPECT_FALSE(fix.readers->ReaderRunning(Kind::Image));
    fix.gate.Open();
    fix.RunToEnd();
    EXPECT_EQ(fix.reads, (std::vector<std::string>{"dates a.png", "dates b.png", "a.png", "b.png"}));
    EXPECT_TRUE(fix.store.ImageInfos[1].Read);
    EXPECT_EQ(fix.store.Items[1].DateAccessed, 1.0);
    EXPECT_EQ(fix.doneCount, 1);
}

// The gate is open before the start, so the worker never blocks. The failing file's element is
// marked read with width 0, and c is still read after it.
TEST(FileListViewReaderThreads, ThrowingReaderEndsItsKind)
{
    ThreadedReaders fix;
    fix.AddFiles({"a.png", "bad.png", "c.png"});
    fix.throwOn = "bad.png";
    fix.gate.Open();
    fix.readers->StartImageReader(true);
    fix.RunToEnd();
    EXPECT_EQ(fix.doneCount, 1);
    EXPECT_TRUE(fix.store.ImageInfos[1].Read);
    EXPECT_EQ(fix.store.ImageInfos[1].Width, 0);
    EXPECT_EQ(fix.store.ImageInfos[2].Width, 1);
}

// The same mid-run emptying as ResultsOfAnEmptiedListAreDropped, but on a worker thread: only the
// new files' results may land in the two new elements.
TEST(FileListViewReaderThreads, EmptyingMidRunKeepsOldResultsOut)
{
    ThreadedReaders fix;
    fix.AddFiles({"old1", "old2", "old3"}, kFileCategoryOther);
    fix.readers->StartVolumeReader(true);
    fix.WaitForReaders(1);
    Writable(fix.store).Items.clear();
    fix.store.UpdateItemCount();
    fix.AddFiles({"new1", "new2"}, kFileCategoryOther);
    fix.readers->StartVolumeReader(false);
    fix.gate.Open();
    fix.RunToEnd();
    ASSERT_EQ(fix.store.VolumeInfos.size(), 2U);
    for (const auto& info : fix.store.VolumeInfos) {
        EXPECT_TRUE(info.Read);
        EXPECT_EQ(info.VolumeName, info.FileName.str());
    }
    EXPECT_EQ(fix.doneCount, 1);
}

// Emptying the list stops the run at the file in hand and frees its kind:
// the next list's run starts at once instead of waiting as a restart.
TEST(FileListViewReaderThreads, EmptyingMidRunStopsTheOldRun)
{
    // Clearing the list makes the kind stop running at once. The new start therefore runs right
    // away and leaves no restart pending.
    ThreadedReaders fix;
    fix.AddFiles({"old1", "old2", "old3"}, kFileCategoryOther);
    fix.readers->StartVolumeReader(true);
    fix.WaitForReaders(1);
    Writable(fix.store).Items.clear();
    fix.store.UpdateItemCount();
    EXPECT_FALSE(fix.readers->ReaderRunning(Kind::Volume));
    fix.AddFiles({"new1", "new2"}, kFileCategoryOther);
    fix.readers->StartVolumeReader(false);
    EXPECT_TRUE(fix.readers->ReaderRunning(Kind::Volume));
    EXPECT_FALSE(fix.readers->ReaderRestart(Kind::Volume));
    fix.gate.Open();
    fix.RunToEnd();
    // The stopped worker no longer counts for the kind: it may still be
    // finishing its file in hand when the new run is idle. Every worker has
    // ended once the readers shut down.
    fix.readers->Shutdown();
    std::sort(fix.reads.begin(), fix.reads.end());
    EXPECT_EQ(fix.reads, (std::vector<std::string>{"new1", "new2", "old1"}));
    EXPECT_EQ(fix.store.VolumeInfos.size(), 2U);
    EXPECT_EQ(fix.store.VolumeInfos[0].VolumeName, "new1");
    EXPECT_EQ(fix.doneCount, 1);
}

// Three kinds wait at their first file when the readers are destroyed, and the gate opens 20 ms
// later from another thread. No done fires, and fewer than 150 reads (three kinds of 50 files)
// show that the runs stopped early.
TEST(FileListViewReaderThreads, DestroyingMidRunWaitsForTheWorkers)
{
    auto fix = std::make_unique<ThreadedReaders>();
    fix->store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumSHA1});
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i)
        names.push_back("f" + std::to_string(i));
    fix->AddFiles(names);
    fix->readers->StartImageReader(true);
    fix->readers->StartTextReader(true);
    fix->readers->StartCheckSumReader(true);
    fix->WaitForReaders(3);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fix->gate.Open();
    });
    fix->readers.reset(); // stops, delivers what waits as no-ops, joins
    opener.join();
    EXPECT_EQ(fix->doneCount, 0);
    EXPECT_LT(fix->reads.size(), 150U);
    fix.reset();
}

// A large add: the slots are handed out in queue order at once, but their
// elements come a slice at a time over several UI steps (here one slice a
// step: a step's time budget of 0), so no step touches them all; every file
// still gets its checksum.
struct LargeCheckSumRun : ThreadedReaders {
    // Two full slices and ten more, so the elements arrive in three parts.
    static constexpr int32_t kSlice = TFileListViewReaders::kCheckSumSlice;
    static constexpr int32_t kCount = 2 * kSlice + 10;

    LargeCheckSumRun()
    {
        // Hold keeps every deferred call, and a step budget of 0 makes each held call add one
        // slice.
        invoker.Hold = true;
        readers->CheckSumStepBudget = 0;
        store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumSHA1});
        std::vector<std::string> names;
        for (int32_t i = 0; i < kCount; ++i)
            names.push_back("f" + std::to_string(i));
        AddFiles(names, kFileCategoryOther);
    }
    // The items whose element lacks "sum:" and the item's name.
    int32_t WrongSums() const
    {
        int32_t wrong = 0;
        for (const TFileListViewItem& item : store.Items) {
            const auto slot = static_cast<size_t>(item.CheckSumSlot);
            if (slot >= store.CheckSumInfos.size() || store.CheckSumInfos[slot].SHA1 != "sum:" + item.Name)
                ++wrong;
        }
        return wrong;
    }
};

// Right after the start, the first item, the first item of the second slice and the last item
// already have slots equal to their indices. The start adds the first slice of elements, and each
// step adds one more. The last step adds only the ten left, giving sizes kSlice, 2·kSlice and
// kCount.
TEST(FileListViewCheckSumSlices, ElementsComeASlicePerStep)
{
    LargeCheckSumRun fix;
    fix.readers->StartCheckSumReader(false);
    ASSERT_TRUE(fix.readers->ReaderRunning(Kind::CheckSum));
    for (const int32_t i : {0, LargeCheckSumRun::kSlice, LargeCheckSumRun::kCount - 1})
        EXPECT_EQ(fix.store.Items[static_cast<size_t>(i)].CheckSumSlot, i);
    std::vector<size_t> sizes{fix.store.CheckSumInfos.size()};
    while (fix.invoker.Step())
        sizes.push_back(fix.store.CheckSumInfos.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{LargeCheckSumRun::kSlice, 2 * LargeCheckSumRun::kSlice,
                                          LargeCheckSumRun::kCount}));
    fix.gate.Open();
    fix.RunToEnd();
    EXPECT_EQ(fix.WrongSums(), 0);
    EXPECT_EQ(fix.doneCount, 1);
}

// Results that arrive before the slices add their elements wait for them:
// a hand-over adds no element (which would touch every element up to its
// last result in one step), and each result lands when its slice comes; a
// second add during the run is read too.
TEST(FileListViewCheckSumSlices, HandOversBeforeTheSlicesKeepTheirResults)
{
    // late is added while the first file waits at the gate, so its read comes as a restart and it
    // gets slot kCount.
    LargeCheckSumRun fix;
    fix.readers->StartCheckSumReader(false);
    fix.WaitForReaders(1);
    fix.AddFiles({"late"}, kFileCategoryOther);
    fix.readers->StartCheckSumReader(false);
    EXPECT_TRUE(fix.readers->ReaderRestart(Kind::CheckSum));
    fix.gate.Open();
    // RunToEnd does not deliver the calls Hold keeps, so the slices are still waiting after the
    // run has ended.
    fix.RunToEnd();
    // Only whole slices so far, not every element up to the last result.
    EXPECT_LT(fix.store.CheckSumInfos.size(), static_cast<size_t>(LargeCheckSumRun::kCount + 1));
    EXPECT_EQ(fix.store.CheckSumInfos.size() % LargeCheckSumRun::kSlice, 0U);
    EXPECT_EQ(fix.store.Items.back().CheckSumSlot, LargeCheckSumRun::kCount);
    // Each held step adds at most one slice, even though all the results are already in.
    for (size_t before = fix.store.CheckSumInfos.size(); fix.invoker.Step(); before = fix.store.CheckSumInfos.size())
        EXPECT_LE(fix.store.CheckSumInfos.size() - before, static_cast<size_t>(LargeCheckSumRun::kSlice));
    EXPECT_EQ(fix.store.CheckSumInfos.size(), static_cast<size_t>(LargeCheckSumRun::kCount + 1));
    EXPECT_EQ(fix.WrongSums(), 0);
    // Everything known: a restart from the start queues nothing.
    fix.readers->StartCheckSumReader(true);
    EXPECT_FALSE(fix.readers->ReaderRunning(Kind::CheckSum));
}

// A start over more items than one UI step takes on (here one part a step),
// the user sorting the list or removing items between its steps: every item
// left is read exactly once and its element holds its own sum; no two share
// a slot, and no removed item is read.
TEST(FileListViewCheckSumSlices, ItemsMovedWhileTheStartIsInStepsAreEachReadOnce)
{
    // 150000 items are more than one step takes on. After the first step the list is either cut by
    // every third item or reversed. Then every remaining item must be read exactly once with its
    // own sum in its own slot, and no removed item may be read.
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "every third item removed" : "the list reversed");
        LargeCheckSumRun fix;
        fix.gate.Open();
        std::vector<std::string> names;
        for (int32_t i = 0; i < 150000; ++i)
            names.push_back("g" + std::to_string(i));
        fix.AddFiles(names, kFileCategoryOther);
        fix.readers->StartCheckSumReader(false);
        ASSERT_TRUE(fix.readers->ReaderRunning(Kind::CheckSum));
        fix.invoker.Step();
        // An item still without a slot after one step shows that the start did not take in the
        // whole list at once.
        ASSERT_TRUE(std::any_of(fix.store.Items.begin(), fix.store.Items.end(),
                                [](const TFileListViewItem& AItem) { return AItem.CheckSumSlot == -1; }))
            << "the start was not in steps";
        if (remove) {
            fix.store.RemoveItemsWhere([](int32_t AIndex, const TFileListViewItem&) { return AIndex % 3 == 0; });
        } else {
            // order[at] names the old index that moves to at, so the last item becomes the first.
            TIntArray order(fix.store.Items.size());
            for (size_t at = 0; at < order.size(); ++at)
                order[at] = static_cast<int32_t>(order.size() - 1 - at);
            fix.store.ReorderItems(order);
        }
        // New deferred calls now go to the base queue. The loop below runs the calls kept while
        // Hold was set.
        fix.invoker.Hold = false;
        while (fix.invoker.Step()) {
        }
        fix.RunToEnd();
        fix.invoker.DeliverPending();
        EXPECT_EQ(fix.WrongSums(), 0);
        std::vector<std::string> listed;
        std::vector<int32_t> slots;
        for (const TFileListViewItem& item : fix.store.Items) {
            listed.push_back(item.Path);
            slots.push_back(item.CheckSumSlot);
        }
        std::sort(listed.begin(), listed.end());
        std::sort(fix.reads.begin(), fix.reads.end());
        // Sorted reads equal to the sorted remaining paths means each item was read once and no
        // removed one was read.
        EXPECT_EQ(fix.reads, listed);
        std::sort(slots.begin(), slots.end());
        // After sorting, two equal neighbours would mean two items share a slot.
        EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end()) << "two items share a slot";
        EXPECT_EQ(fix.doneCount, 1);
    }
}

// Remove All while slices are still due: they add nothing to the new list,
// whose slots start at 0 again.
TEST(FileListViewCheckSumSlices, EmptyingStopsTheSlices)
{
    LargeCheckSumRun fix;
    fix.readers->StartCheckSumReader(false);
    fix.WaitForReaders(1);
    Writable(fix.store).Items.clear();
    fix.store.UpdateItemCount();
    fix.AddFiles({"new1", "new2"}, kFileCategoryOther);
    fix.readers->StartCheckSumReader(false);
    EXPECT_EQ(fix.store.Items[1].CheckSumSlot, 1);
    fix.invoker.Hold = false;
    while (fix.invoker.Step()) {
    }
    EXPECT_EQ(fix.store.CheckSumInfos.size(), 2U);
    fix.gate.Open();
    fix.RunToEnd();
    fix.readers->Shutdown();
    EXPECT_EQ(fix.store.CheckSumInfos.size(), 2U);
    EXPECT_EQ(fix.WrongSums(), 0);
    EXPECT_EQ(fix.doneCount, 1);
}

} // namespace
