// The window while a long path list is imported: a list of 1,200,000 lines
// (1,000 files of a folder, each named 1,200 times; fewer lines with
// TK_BENCH_MAX) imported into a shown file list, as the user's Import does,
// while a 10 ms timer of the UI thread measures the longest gap between its
// ticks until the rows show (the import stops at its row limit of
// 1,000,000), and the UI thread's own processor time in that longest
// stretch. The import shows the search's progress window. No reference: the
// goal is a bound, at most 200 ms of the UI thread's CPU in one stretch.

#include "BenchLimits.h"
#include "BenchUiStall.h"
#include "FileListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The longest stall of the UI thread while a list of ALines lines is
// imported; false when the rows did not all arrive.
bool ImportStall(int64_t ALines, qint64& ALongest, double& ALongestCpu, double& AWallMs, int32_t& ARows)
{
    std::string root = (fs::temp_directory_path() / "tinkola-import-stall-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    constexpr int kFiles = 1000;
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(root + "/file" + std::to_string(i) + ".dat");
        const int fd = open(files.back().c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
    const std::string listFile = root + "/paths.filelist";
    {
        std::ofstream out(listFile, std::ios::binary);
        for (int64_t line = 0; line < ALines; ++line)
            out << files[static_cast<size_t>(line % kFiles)] << "\r\n";
    }
    const int64_t wanted = std::min<int64_t>(ALines, TFileListViewStore::kMaxImportedRows);

    TFileListView list("d/M/yy", "HH:mm:ss");
    // The refused lines are counted; the message about them would wait for a click.
    list.Change([&](TFileListViewStore& AStore) { AStore.OnImportLimitReached = nullptr; });
    list.resize(900, 400);
    list.show();
    QApplication::processEvents();

    TUiStallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.Start();
    QTimer::singleShot(
        0, [&] { list.Change([listFile](TFileListViewStore& AStore) { AStore.ImportFileList(listFile, true); }); });
    QElapsedTimer waited;
    waited.start();
    while (list.model()->rowCount() < wanted && waited.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The turn after the rows arrive counts too.
    QApplication::processEvents();
    ALongest = stalls.Stop();
    ALongestCpu = stalls.LongestCpuMs();
    AWallMs = static_cast<double>(clock.elapsed());
    ARows = list.model()->rowCount();
    list.RemoveAll();
    std::error_code ec;
    fs::remove_all(root, ec);
    return ARows == wanted;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int64_t lines = BenchMax(1200000);
    qint64 longest = 0;
    double longestCpu = 0;
    double wall = 0;
    int32_t rows = 0;
    if (!ImportStall(lines, longest, longestCpu, wall, rows)) {
        std::fprintf(stderr, "the import listed %d rows, not all\n", rows);
        return 1;
    }
    std::printf("%-28s ours %8.1f ms UI-thread CPU in its longest stretch (%lld ms wall; %8.1f ms in all, %d "
                "rows)  reference none  ratio -  goal 200 ms %s\n",
                (std::to_string(lines) + "-line import").c_str(), longestCpu, static_cast<long long>(longest), wall,
                rows, longestCpu <= 200 ? "met" : "NOT met");
    return 0;
}
