// The checksum columns of the file list over many files: MD5 and CRC-32 of
// every file of a tree from one read each (HashFileByIDList, what the list's
// reader calls per file), against rhash -r --md5 --crc32 over the same tree.
// Trees: 20,000 files of 0-100 bytes, 200,000 such files (the per-file time
// must stay flat: linear growth), 2,000 files of 256 KiB; TK_BENCH_MILLION=1
// adds 10^6 small files. Times are CPU times (user and system) of the
// work, so that other processes on a shared machine do not count; the wall
// times are printed beside them. Goal: at most 1.5x rhash on each tree.
//
// And the window while such a folder is added: 100,000 empty files (fewer
// with TK_BENCH_MAX) added to a shown file list with a CRC32B column, as a
// host's command adds them (with the search's progress window), while a
// 10 ms timer of the UI thread measures the longest gap between its ticks
// until the checksums are read, and the UI thread's own processor time in
// that longest stretch (what it spent itself, whatever else the machine ran
// meanwhile). No reference: the goal is a bound, at most 200 ms of the UI
// thread's CPU in one stretch. The argument "stall" runs this row alone.

#include "BenchLimits.h"
#include "BenchUiStall.h"
#include "FileListView.h"
#include "HashFuncs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct TTimes {
    double cpu = 0;
    double wall = 0;
};

double Seconds(const timeval& ATime) { return static_cast<double>(ATime.tv_sec) + ATime.tv_usec / 1e6; }

std::string MakeTree(std::size_t AFiles, std::size_t AMinSize, std::size_t AMaxSize)
{
    std::string root = (fs::temp_directory_path() / "tinkola-checksum-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    std::vector<char> content(AMaxSize);
    uint32_t x = 7;
    for (char& c : content) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 16);
    }
    constexpr std::size_t kPerFolder = 1000;
    for (std::size_t i = 0; i < AFiles; ++i) {
        const std::string folder = root + "/d" + std::to_string(i / kPerFolder);
        if (i % kPerFolder == 0)
            fs::create_directories(folder);
        const std::size_t size = AMinSize + (AMaxSize > AMinSize ? i * 37 % (AMaxSize - AMinSize + 1) : 0);
        const int fd = open((folder + "/f" + std::to_string(i) + ".bin").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (size > 0)
                (void)!write(fd, content.data(), size);
            close(fd);
        }
    }
    return root;
}

std::size_t HashTree(const std::string& AFolder)
{
    static const std::vector<int32_t> kIds = {5003, 2002};
    std::size_t files = 0;
    DIR* dir = opendir(AFolder.c_str());
    if (!dir)
        return 0;
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        entries.emplace_back(AFolder + "/" + name, e->d_type == DT_DIR);
    }
    closedir(dir);
    for (const auto& [path, isFolder] : entries) {
        if (isFolder) {
            files += HashTree(path);
        } else {
            const std::vector<std::string> sums = HashFileByIDList(path, kIds);
            files += sums[0].empty() ? 0 : 1;
        }
    }
    return files;
}

double ThreadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double Wall()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TTimes Ours(const std::string& ARoot)
{
    const double cpu = ThreadCpu();
    const double wall = Wall();
    HashTree(ARoot);
    return {ThreadCpu() - cpu, Wall() - wall};
}

TTimes Rhash(const std::string& ARoot)
{
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    const double wall = Wall();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"rhash", "-r", "--md5", "--crc32", ARoot.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "rhash", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "cannot run rhash (bash scripts/install-deps.sh installs it)\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = Wall() - wall;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const double cpu = Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) -
        Seconds(before.ru_stime);
    return {cpu, elapsed};
}

// The best of ARuns runs of each, alternating, after one warm-up run each.
void Compare(const char* AName, std::size_t AFiles, std::size_t AMin, std::size_t AMax, int ARuns,
             double& APerFileCpu)
{
    const std::string root = MakeTree(AFiles, AMin, AMax);
    Ours(root);
    Rhash(root);
    TTimes ours{1e9, 1e9}, ref{1e9, 1e9};
    for (int i = 0; i < ARuns; ++i) {
        const TTimes o = Ours(root);
        const TTimes r = Rhash(root);
        ours = {std::min(ours.cpu, o.cpu), std::min(ours.wall, o.wall)};
        ref = {std::min(ref.cpu, r.cpu), std::min(ref.wall, r.wall)};
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    APerFileCpu = ours.cpu / static_cast<double>(AFiles);
    const double ratio = ours.cpu / ref.cpu;
    std::printf("%-28s ours %8.1f ms cpu (%8.1f wall, %6.2f us/file)  rhash -r %8.1f ms cpu (%8.1f wall)  "
                "ratio %5.2f  goal 1.50 %s\n",
                AName, ours.cpu * 1e3, ours.wall * 1e3, APerFileCpu * 1e6, ref.cpu * 1e3, ref.wall * 1e3, ratio,
                ratio <= 1.5 ? "met" : "NOT met");
}

// The longest stall of the UI thread while AFiles empty files are added to a
// shown list with a checksum column and read; false when they did not all
// arrive.
bool LargeAddStall(int AFiles, qint64& ALongest, double& ALongestCpu, double& AWallMs)
{
    // One folder of empty files, as a download or camera folder holds them.
    std::string root = (fs::temp_directory_path() / "tinkola-checksum-stall-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    for (int i = 0; i < AFiles; ++i) {
        const int fd = open((root + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            close(fd);
    }
    TFileListView list("d/M/yy", "HH:mm:ss");
    list.Change([&](TFileListViewStore& AStore) {
        AStore.SetShownColumnKindsOf(
            {TFileListViewColumnType::flvColName, TFileListViewColumnType::flvColCheckSumCRC32B});
    });
    list.Readers().SetReadOutFromColumns();
    list.resize(900, 400);
    list.show();
    QApplication::processEvents();

    TUiStallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.Start();
    QTimer::singleShot(0,
                       [&] { list.Change([root](TFileListViewStore& AStore) { AStore.AddFileNames({root}, true); }); });
    const auto waitFor = [](const std::function<bool()>& ADone) {
        QElapsedTimer waited;
        waited.start();
        while (!ADone() && waited.elapsed() < 300000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return ADone();
    };
    bool done = waitFor([&] { return list.model()->rowCount() == AFiles; });
    done = done && waitFor([&] { return list.Readers().AllReadersIdle(); });
    ALongest = stalls.Stop();
    ALongestCpu = stalls.LongestCpuMs();
    AWallMs = static_cast<double>(clock.elapsed());
    std::error_code ec;
    fs::remove_all(root, ec);
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    {
        const int files = static_cast<int>(BenchMax(100000));
        qint64 longest = 0;
        double longestCpu = 0;
        double wall = 0;
        if (!LargeAddStall(files, longest, longestCpu, wall)) {
            std::fprintf(stderr, "the added files or their checksums did not all arrive\n");
            return 1;
        }
        std::printf("%-28s ours %8.1f ms UI-thread CPU in its longest stretch (%lld ms wall; %8.1f ms in all)  "
                    "reference none  ratio -  goal 200 ms %s\n",
                    (std::to_string(files) + " files added, CRC32B").c_str(), longestCpu,
                    static_cast<long long>(longest), wall, longestCpu <= 200 ? "met" : "NOT met");
        if (argc > 1 && std::string(argv[1]) == "stall")
            return 0;
    }
    double small = 0, many = 0, large = 0, million = 0;
    Compare("20,000 files of 0-100 B", 20000, 0, 100, 5, small);
    Compare("200,000 files of 0-100 B", 200000, 0, 100, 2, many);
    Compare("2,000 files of 256 KiB", 2000, 256 * 1024, 256 * 1024, 3, large);
    if (const char* m = std::getenv("TK_BENCH_MILLION"); m && std::string(m) == "1") {
        Compare("1,000,000 files of 0-100 B", 1000000, 0, 100, 1, million);
        std::printf("per-file time at 10^6 / at 2*10^4: %.2f (goal: at most 1.3, linear)\n", million / small);
    }
    std::printf("per-file time at 2*10^5 / at 2*10^4: %.2f (goal: at most 1.3, linear)\n", many / small);
    return 0;
}
