// Saving and loading whole settings files: the colour picker's set (about 60
// keys in five sections) and registries of 100, 1,000, 10,000 and 100,000
// items on pages of 100 items each, against QSettings in INI format doing the
// same work in the same folder and run: every value set, sync(), then read
// back in a fresh QSettings. The growth over the sizes is fitted for both
// sides. Goals: ours grows linearly and is at most as slow as QSettings
// (ratio <= 1.0) at every size.
//
// Both sides write a new file name each round, so QSettings's cache of parsed
// files never serves a load. Both flush to disk on every save: our writer
// calls fsync on the new file before its rename and on the folder after it
// (two per save); QSettings saves through QSaveFile, which calls fdatasync
// (about two per save, as strace counts them).

#include "../tests/framework/PickerSettings.h"
#include "QorConfig.h"
#include "QorSettingsObject.h"

#include <QSettings>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("tinkola-settings-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string NextFile(const char* APrefix)
{
    static int counter = 0;
    return (Folder() / (std::string(APrefix) + std::to_string(counter++) + ".xjs")).string();
}

// One registry and the same content as (section, key, value) for QSettings.
struct TWorkload {
    TSettingsObj Settings;
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> Entries;

    // Everything SaveSettings writes, in the same order, as QSettings gets it.
    void CollectEntries()
    {
        const std::string path = NextFile("collect");
        if (!Settings.SaveSettings(2, path, false))
            std::abort();
        TConfigSaver document;
        document.LoadFromFile(path);
        for (const TDocINISection& section : document.Sections())
            for (const auto& entry : section.Entries)
                Entries.push_back({section.Name, {entry.Key, document.ReadString(section.Name, entry.Key, "")}});
        std::filesystem::remove(path);
    }
};

TWorkload& Picker()
{
    static TWorkload* workload = [] {
        auto* w = new TWorkload;
        w->Settings.ProgName = "Tinkola";
        pickersettings::DeclarePickerSettings(w->Settings, 1);
        w->Settings.OnSaveSettings = [](TConfigSaver& ADocument) {
            for (const char* key : {"maximized", "top", "left", "width", "height"})
                ADocument.WriteString("windowsize", key, "100");
            ADocument.WriteString("main", "initial_dir", "/home/user/Pictures");
        };
        w->CollectEntries();
        return w;
    }();
    return *workload;
}

constexpr int kItemsPerPage = 100;
constexpr int kSizes[] = {100, 1000, 10000, 100000};

// AItems edits on pages of kItemsPerPage, one workload per size, made once.
TWorkload& Pages(int AItems)
{
    static std::map<int, TWorkload*> workloads;
    TWorkload*& workload = workloads[AItems];
    if (!workload) {
        workload = new TWorkload;
        workload->Settings.ProgName = "Tinkola";
        for (int p = 0; p * kItemsPerPage < AItems; ++p) {
            const int32_t page = workload->Settings.AddPage(p, "page" + std::to_string(p));
            for (int i = 0; i < kItemsPerPage && p * kItemsPerPage + i < AItems; ++i)
                workload->Settings.AddEdit(page, "option_" + std::to_string(i),
                                           "value " + std::to_string(p * kItemsPerPage + i), false, 0, 0);
        }
        workload->CollectEntries();
    }
    return *workload;
}

void OursRound(TWorkload& AWork)
{
    const std::string path = NextFile("ours");
    if (!AWork.Settings.SaveSettings(2, path, false) || !AWork.Settings.LoadSettings(path, false))
        std::abort();
    std::filesystem::remove(path);
}

void QSettingsRound(const TWorkload& AWork)
{
    const QString path = QString::fromStdString(NextFile("qsettings"));
    {
        QSettings writer(path, QSettings::IniFormat);
        for (const auto& [section, entry] : AWork.Entries)
            writer.setValue(QString::fromStdString(section + "/" + entry.first), QString::fromStdString(entry.second));
        writer.sync();
        if (writer.status() != QSettings::NoError)
            std::abort();
    }
    QSettings reader(path, QSettings::IniFormat);
    size_t total = 0;
    for (const auto& [section, entry] : AWork.Entries)
        total += reader.value(QString::fromStdString(section + "/" + entry.first)).toString().size();
    benchmark::DoNotOptimize(total);
    std::filesystem::remove(path.toStdString());
}

void BM_Picker_Ours(benchmark::State& state)
{
    for (auto _ : state)
        OursRound(Picker());
}
BENCHMARK(BM_Picker_Ours)->Unit(benchmark::kMicrosecond);

void BM_Picker_QSettings(benchmark::State& state)
{
    for (auto _ : state)
        QSettingsRound(Picker());
}
BENCHMARK(BM_Picker_QSettings)->Unit(benchmark::kMicrosecond);

// Every size, the time per item fitted over all of them.
void OverSizes(benchmark::internal::Benchmark* ABenchmark)
{
    for (const int size : kSizes)
        ABenchmark->Arg(size);
    ABenchmark->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_Pages_Ours(benchmark::State& state)
{
    TWorkload& work = Pages(static_cast<int>(state.range(0)));
    for (auto _ : state)
        OursRound(work);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Pages_Ours)->Apply(OverSizes);

void BM_Pages_QSettings(benchmark::State& state)
{
    const TWorkload& work = Pages(static_cast<int>(state.range(0)));
    for (auto _ : state)
        QSettingsRound(work);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Pages_QSettings)->Apply(OverSizes);

// Rounds of both sides taken in turn, so that disk and cache weather hit
// both alike; the ratio compares the best round of each.
void PrintRatio(const std::string& AName, TWorkload& AWork, int ARounds)
{
    double ours = 1e300, reference = 1e300;
    for (int round = 0; round < ARounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        OursRound(AWork);
        ours =
            std::min(ours, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        start = std::chrono::steady_clock::now();
        QSettingsRound(AWork);
        reference = std::min(
            reference, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%-28s %6zu keys: ours %10.1f us, QSettings %10.1f us, ratio %.2f (goal: at most 1.0)\n",
                AName.c_str(), AWork.Entries.size(), ours, reference, ours / reference);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintRatio("picker settings", Picker(), 25);
    for (const int size : kSizes)
        PrintRatio(std::to_string(size) + " items", Pages(size), size >= 100000 ? 5 : 25);
    benchmark::Shutdown();
    std::error_code error;
    std::filesystem::remove_all(Folder(), error);
    return 0;
}
