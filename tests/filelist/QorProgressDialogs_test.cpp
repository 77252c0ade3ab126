/*
 * Drives the progress windows the way a running operation does: it shows one, feeds it file names
 * and counts, and reads the labels and bar back. The window is created by Show or ShowWindow and
 * reached through Window(). Label updates are limited by RefreshGUIInterval and an injectable
 * Clock, and RefreshCount() reports how many updates actually reached the labels. Setting the
 * interval to zero or pinning the clock makes each expected label value follow from the calls
 * alone.
 */
#include "QorProgressDialogs.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns "(none)" when no label has that object name, so tests can check that a row is absent
// without a null check.
QString LabelText(QDialog* AWindow, const char* AName)
{
    auto* label = AWindow->findChild<QLabel*>(AName);
    return label ? label->text() : QString("(none)");
}

} // namespace

TEST(QorProgressDialogs, SearchWindowRowsAndCounts)
{
    TFileSearchProgressObj progress;
    progress.Show();
    QDialog* window = progress.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QProgressBar*>(), nullptr);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(LabelText(window, "statuscaption"), "Found:");
    EXPECT_EQ(LabelText(window, "currentfilecaption"), "Last found:");
    // The search window has no target row; the other three rows only have to exist.
    EXPECT_EQ(LabelText(window, "targetfilecaption"), "(none)");
    EXPECT_NE(LabelText(window, "searchedfilescaption"), "(none)");
    EXPECT_NE(LabelText(window, "currentfoldercaption"), "(none)");
    EXPECT_NE(LabelText(window, "searchedfolderscaption"), "(none)");
    // A zero interval refreshes on every write, so the labels below show the latest values at
    // once.
    progress.RefreshGUIInterval = 0;
    progress.SetCurrentFile("/a");
    // The same path twice still counts twice, giving "2" in the status label.
    progress.SetCurrentFile("/a");
    // Two to the fortieth does not fit in 32 bits; the test expects it to show as the largest
    // 32-bit int, 2147483647.
    progress.SetSearchedFolders(int64_t{1} << 40);
    EXPECT_EQ(LabelText(window, "status"), "2");
    EXPECT_EQ(LabelText(window, "searchedfolders"), "2147483647");
}

TEST(QorProgressDialogs, BarStatusCaptionsAndThrottle)
{
    struct Case {
        bool TargetRow;
        const char* CurrentCaption;
    };
    // The caption of the current-file row depends on whether a target row is shown below it.
    for (const Case& c : {Case{false, "Current File:"}, Case{true, "Source File:"}}) {
        TBaseProgressDialogObj progress(10);
        progress.ShowLabelStatus = true;
        progress.ShowLabelCurrentFile = true;
        progress.ShowLabelTargetFile = c.TargetRow;
        int64_t now = 1000;
        progress.Clock = [&now] { return now; };
        progress.ShowWindow();
        QDialog* window = progress.Window();
        EXPECT_EQ(LabelText(window, "currentfilecaption"), c.CurrentCaption);

        progress.SetCurrentFile("/one"); // the first write refreshes at once
        EXPECT_EQ(progress.RefreshCount(), 1);
        // From 1000 to 1150 is too soon, so the label keeps "1 / 10".
        now += 150;
        progress.SetCurrentFile("/two");
        EXPECT_EQ(progress.RefreshCount(), 1);
        EXPECT_EQ(LabelText(window, "status"), "1 / 10");
        // At 1200, 200 ms after the first refresh, the third write refreshes and the status shows
        // all three files.
        now += 50;
        progress.SetCurrentFile("/three");
        EXPECT_EQ(progress.RefreshCount(), 2);
        EXPECT_EQ(LabelText(window, "status"), "3 / 10");
        EXPECT_EQ(window->findChild<QProgressBar*>()->value(), 3);
    }
}

// An operation that refreshes often: the labels wait for their interval,
// but the pending events (other windows, timers, the readers' hand-overs)
// run every EventInterval.
TEST(QorProgressDialogs, EventsRunBetweenLabelRefreshes)
{
    TBaseProgressDialogObj progress(0);
    progress.ShowLabelStatus = true;
    int64_t now = 1000;
    progress.Clock = [&now] { return now; };
    progress.ShowWindow();
    int delivered = 0;
    struct Step {
        int64_t Advance;
        bool EventsRun;
        int32_t RefreshCount;
        const char* Status;
    };
    // Traced: events run at 1000, 1060, 1120 and 1200, each at least 60 ms after the last run, and
    // not after gaps of 30 or 10 ms. The labels refresh at 1000 and again at 1200, when five files
    // have been written.
    const Step steps[] = {
        {0, true, 1, "1"},    // the first refresh at once
        {30, false, 1, "1"},  // too soon for either
        {30, true, 1, "1"},   // 60 ms since the events: they run, the labels wait
        {60, true, 1, "1"},
        {80, true, 2, "5"},   // 200 ms since the labels
        {10, false, 2, "5"},
    };
    int file = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "at " << now + step.Advance);
        now += step.Advance;
        // The queued call runs only if SetCurrentFile itself processes pending events, which is
        // what EventsRun checks.
        QMetaObject::invokeMethod(progress.Window(), [&delivered] { ++delivered; }, Qt::QueuedConnection);
        const int before = delivered;
        progress.SetCurrentFile("/f" + std::to_string(++file));
        EXPECT_EQ(delivered > before, step.EventsRun);
        EXPECT_EQ(progress.RefreshCount(), step.RefreshCount);
        EXPECT_EQ(LabelText(progress.Window(), "status"), step.Status);
        // Drains the call posted for this step so it cannot count towards the next one.
        QCoreApplication::processEvents(); // what an operation leaves behind
    }
}

TEST(QorProgressDialogs, CancelLeavesTheWindowOpen)
{
    TBaseProgressDialogObj progress(0);
    progress.ShowWindow();
    EXPECT_FALSE(progress.IsCanceled());
    // Canceling only sets the flag; the operation is expected to notice it and close the window
    // itself.
    QTest::mouseClick(progress.Window()->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    EXPECT_TRUE(progress.IsCanceled());
    EXPECT_TRUE(progress.Window()->isVisible());
}

TEST(QorProgressDialogs, LongPathsShortenedInTheMiddle)
{
    TBaseProgressDialogObj progress(0);
    progress.ShowLabelCurrentFile = true;
    progress.RefreshGUIInterval = 0;
    progress.ShowWindow();
    // The 400-character middle part forces the label to elide while keeping the first folder and
    // the file name.
    const std::string path = "/first/" + std::string(400, 'x') + "/last.txt";
    progress.SetCurrentFile(path);
    const QString shown = LabelText(progress.Window(), "currentfile");
    EXPECT_TRUE(shown.startsWith("/first/"));
    EXPECT_TRUE(shown.endsWith("last.txt"));
    EXPECT_LT(shown.size(), static_cast<qsizetype>(path.size()));
}
