// Expanding a folder of 20,000 sub-folders (each holding one) in the folder
// tree: the time the UI thread spends in the expansion against
// `find DIR -mindepth 1 -maxdepth 1 -type d` on the same folder (goal: a
// ratio of at most 3), and the time until every expand indicator is final.
// Expansions of /usr/lib and /proc are reported as well.
#include "DirTreeView.h"

#include <QApplication>
#include <QThread>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each sub-folder gets one folder of its own inside it, so every child the tree shows has
// something below it for its expand indicator to find.
constexpr int kSubFolders = 20000;

class Folder {
public:
    // mkdtemp creates a fresh folder and writes its name over the trailing XXXXXX of pattern in
    // place; if it fails, the whole program stops.
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "tinkola-dirtree-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        root = pattern;
        for (int i = 0; i < kSubFolders; ++i)
            fs::create_directories(fs::path(root) / ("folder" + std::to_string(i)) / "inner");
    }
    // The error_code overload keeps removal failures from throwing out of the destructor.
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
};

// The static builds the 20,000 folders once, on first call, and removes them when the program
// ends.
Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point AStart) { return std::chrono::duration<double>(Clock::now() - AStart).count(); }

struct Expansion {
    double uiSeconds = 0;
    double finalSeconds = 0;
    int children = 0;
};

// One expansion of a rooted tree on the folder, then the wait for the checks.
Expansion Expand(const std::string& AFolder)
{
    Expansion result;
    // A fresh tree for every call, so no run finds folders already read by an earlier one.
    TDirTreeView tree;
    tree.resize(400, 600);
    tree.show();
    const auto start = Clock::now();
    tree.SetRoot(AFolder);
    // uiSeconds covers only SetRoot on this thread; the checks that follow are counted in
    // finalSeconds.
    result.uiSeconds = Seconds(start);
    // Each pass runs pending events for up to 5 ms, so the tree can finish its checks, then sleeps
    // 200 µs between polls.
    while (tree.IsCheckingSubFolders()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    result.finalSeconds = Seconds(start);
    // With no top-level item the count is 0 rather than a null dereference.
    result.children = tree.topLevelItem(0) ? tree.topLevelItem(0)->childCount() : 0;
    return result;
}

void RunFind(const std::string& AFolder)
{
    // Output goes to /dev/null; a nonzero exit is reported but not treated as fatal.
    const std::string command = "find '" + AFolder + "' -mindepth 1 -maxdepth 1 -type d > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "find failed\n");
}

// Sorts the run times and takes the middle one; with 5 runs, the third fastest. ARuns must be at
// least 1.
template <typename F> double MedianSeconds(F AWork, int ARuns)
{
    std::vector<double> times;
    for (int i = 0; i < ARuns; ++i) {
        const auto start = Clock::now();
        AWork();
        times.push_back(Seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_ExpandGeneratedFolder(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Expand(TheFolder().root).uiSeconds);
}
BENCHMARK(BM_ExpandGeneratedFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FindCommandSubFolders(benchmark::State& state)
{
    for (auto _ : state)
        RunFind(TheFolder().root);
}
BENCHMARK(BM_FindCommandSubFolders)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // An offscreen platform is set unless one was chosen, so the benchmark runs without a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TheFolder(); // build the folder before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<Expansion> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(Expand(TheFolder().root));
    // Whole runs are sorted by UI time, so the median's children and finalSeconds come from that
    // same run.
    std::sort(runs.begin(), runs.end(),
              [](const Expansion& A, const Expansion& B) { return A.uiSeconds < B.uiSeconds; });
    const Expansion& median = runs[runs.size() / 2];
    const double find = MedianSeconds([] { RunFind(TheFolder().root); }, 5);
    // For example, 60 ms of UI time against 20 ms for find gives 3.00, which just meets the goal.
    std::printf("DirTreeView: %d sub-folders, UI thread %.1f ms, find %.1f ms, ratio %.2f (goal: at most 3); "
                "indicators final after %.1f ms\n",
                median.children, median.uiSeconds * 1000, find * 1000, median.uiSeconds / find,
                median.finalSeconds * 1000);
    for (const char* folder : {"/usr/lib", "/proc"}) {
        if (!fs::is_directory(folder))
            continue;
        const Expansion e = Expand(folder);
        const double f = MedianSeconds([folder] { RunFind(folder); }, 3);
        std::printf("DirTreeView: %s, %d sub-folders, UI thread %.1f ms (find %.1f ms); indicators final after "
                    "%.1f ms\n",
                    folder, e.children, e.uiSeconds * 1000, f * 1000, e.finalSeconds * 1000);
    }
    return 0;
}
