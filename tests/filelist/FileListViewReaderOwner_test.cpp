/*
 * Drives the readers through their owner, which reads on worker threads and delivers results
 * through the Qt event loop, so each test pumps events until a condition holds. The tests cover
 * one full background read that fires OnReadingOutDone once, emptying the list and destroying the
 * owner mid-read, and quitting the application while readers run. The fake readers from
 * SlowReaders count each read and sleep, keeping workers busy long enough to be interrupted.
 */
#include "FileListViewReaderOwner.h"
#include "FileListTestItems.h"
#include "HashFuncs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using C = TFileListViewColumnType;

// Pumps events in slices of at most 10 ms until ADone holds or AMilliseconds pass, then asks ADone
// once more so a success in the last slice still counts.
bool ProcessEventsUntil(const std::function<bool()>& ADone, int AMilliseconds = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ADone() && timer.elapsed() < AMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ADone();
}

TEST(FileListViewReaderOwner, ReadsInTheBackgroundAndReportsTheEnd)
{
    tktest::TempDir dir;
    // Sizes step by 97 bytes, so f0.txt is empty.
    for (int i = 0; i < 40; ++i)
        tktest::WriteFileBytes(dir.file("f" + std::to_string(i) + ".txt"), std::string(static_cast<size_t>(i) * 97, 'a'));
    TFileListViewStore store;
    TFileListViewReaderOwner owner(store);
    int done = 0;
    store.OnReadingOutDone = [&] { ++done; };
    store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumMD5, C::flvColTextLineCount});
    owner.Readers().SetReadOutFromColumns();
    store.AddFolder(dir.str());
    ASSERT_EQ(store.GetItemCount(), 40);
    ASSERT_TRUE(ProcessEventsUntil([&] { return done > 0; }));
    EXPECT_TRUE(owner.Readers().AllReadersIdle());
    // One done call for the whole run, not one per reader kind.
    EXPECT_EQ(done, 1);
    for (const TFileListViewItem& item : store.Items) {
        ASSERT_GE(item.CheckSumSlot, 0);
        EXPECT_EQ(store.CheckSumInfos[static_cast<size_t>(item.CheckSumSlot)].MD5, HashFileByID(item.Path, 5003, 16));
        ASSERT_GE(item.TextSlot, 0);
        EXPECT_TRUE(store.TextInfos[static_cast<size_t>(item.TextSlot)].Read);
    }
}

// Slow fake readers keep every kind busy while the list is emptied or ends.
TFileListViewReaderFuncs SlowReaders(std::atomic<int>& ARead)
{
    // Captures ARead by reference, so the counter must outlive the owner; each test declares it
    // before the owner for that reason.
    const auto slow = [&ARead] {
        ++ARead;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    TFileListViewReaderFuncs funcs;
    funcs.Text = [slow](const std::string&, TFileListViewTextInfo& AInfo) { slow(); AInfo.Lines = 1; };
    funcs.Attribute = [slow](const std::string&, TFileListViewAttributeInfo&) { slow(); };
    // Volume and CheckSums echo the file name into the result, so a result written to the wrong
    // item's slot shows up as a path mismatch.
    funcs.Volume = [slow](const std::string& AFileName, TFileListViewVolumeInfo& AInfo) {
        slow();
        AInfo.VolumeName = AFileName;
    };
    funcs.CheckSums = [slow](const std::string& AFileName, const std::vector<int32_t>& AIDs, std::stop_token) {
        slow();
        return std::vector<std::string>(AIDs.size(), AFileName);
    };
    return funcs;
}

void AddUnreadItems(TFileListViewStore& AStore, const std::string& APrefix, int ACount)
{
    for (int i = 0; i < ACount; ++i) {
        TFileListViewItem item;
        item.Path = TSharedText(APrefix + std::to_string(i));
        item.Name = item.Path.str();
        item.Size = i;
        // Items go straight into the store with no info slots; UpdateItemCount then publishes the
        // new count.
        Writable(AStore).Items.push_back(item);
    }
    AStore.UpdateItemCount();
}

TEST(FileListViewReaderOwner, EmptyingAndDestroyingMidRun)
{
    std::atomic<int> read{0};
    TFileListViewStore store;
    auto owner = std::make_unique<TFileListViewReaderOwner>(store, SlowReaders(read));
    int done = 0;
    store.OnReadingOutDone = [&] { ++done; };
    store.SetShownColumnKindsOf({C::flvColName, C::flvColCheckSumSHA1});
    AddUnreadItems(store, "old", 300);
    for (const auto kind : {TFileListViewReaderKind::Text, TFileListViewReaderKind::Attribute,
                            TFileListViewReaderKind::Volume, TFileListViewReaderKind::CheckSum})
        owner->Readers().StartReader(kind, true);
    // More than 20 reads means the workers are mid-run when the list is emptied.
    ASSERT_TRUE(ProcessEventsUntil([&] { return read.load() > 20; }));

    Writable(store).Items.clear();
    store.UpdateItemCount();
    AddUnreadItems(store, "new", 5);
    owner->Readers().StartVolumeReader(false);
    owner->Readers().StartCheckSumReader(false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return done > 0; }));
    // Each of the five new items holds its own path, so no result from an old item landed in a new
    // item's slot.
    for (const TFileListViewItem& item : store.Items) {
        ASSERT_GE(item.VolumeSlot, 0);
        EXPECT_EQ(store.VolumeInfos[static_cast<size_t>(item.VolumeSlot)].VolumeName, item.Path.str());
        ASSERT_GE(item.CheckSumSlot, 0);
        EXPECT_EQ(store.CheckSumInfos[static_cast<size_t>(item.CheckSumSlot)].SHA1, item.Path.str());
    }

    // Ends while every kind reads: the workers stop and nothing reaches the store.
    AddUnreadItems(store, "more", 300);
    for (const auto kind : {TFileListViewReaderKind::Text, TFileListViewReaderKind::Volume,
                            TFileListViewReaderKind::CheckSum})
        owner->Readers().StartReader(kind, true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return read.load() > 60; }));
    const int doneBefore = done;
    owner.reset();
    // Destroying the owner mid-read fires no done callback.
    EXPECT_EQ(done, doneBefore);
    QCoreApplication::processEvents(); // a deferred join left behind finds nothing
}

// Last in this file: it leaves the application after its event loop ended.
TEST(FileListViewReaderOwner, QuittingStopsTheReaders)
{
    std::atomic<int> read{0};
    TFileListViewStore store;
    TFileListViewReaderOwner owner(store, SlowReaders(read));
    int done = 0;
    store.OnReadingOutDone = [&] { ++done; };
    AddUnreadItems(store, "f", 300);
    owner.Readers().StartTextReader(true);
    owner.Readers().StartVolumeReader(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return read.load() > 10; }));
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    // exec returns after the queued quit; the readers must be idle by then.
    QCoreApplication::exec();
    EXPECT_TRUE(owner.Readers().AllReadersIdle());
    EXPECT_EQ(done, 0);
    const int readAtQuit = read.load();
    owner.Readers().StartAttributeReader(true); // nothing starts any more
    EXPECT_TRUE(owner.Readers().AllReadersIdle());
    EXPECT_EQ(read.load(), readAtQuit);
}

} // namespace
