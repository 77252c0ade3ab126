// Reading an action list of 100,000 lines against python3's shlex.split of
// the same lines, timed in the same run (each side its median of five). Goal:
// our time over python's at most 1.0.
#include "BenchProcess.h"
#include "QorActionListObjetcs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 100000;

constexpr const char* kShlexTimer = R"(import shlex, sys, time
lines = [l for l in open(sys.argv[1], encoding="utf-8").read().split("\n") if l]
times = []
for _ in range(5):
    start = time.perf_counter()
    for line in lines:
        shlex.split(line)
    times.append(time.perf_counter() - start)
times.sort()
print(times[len(times) // 2])
)";

struct TListFile {
    benchprocess::TScratchFolder folder{"tk-actionlist-bench"};
    std::string path = (folder.root / "actions.txt").string();
    std::string text;
    TActionListObj model;

    TListFile()
    {
        const char* names[] = {"replace", "crop", "insert", "number"};
        const int32_t kinds[][3] = {{0, 1, 1}, {1, 1, 1}, {0, 2, 1}, {0, 3, 0}};
        for (size_t i = 0; i < std::size(names); ++i) {
            TActionListDefinitionRecord definition;
            definition.Name = names[i];
            definition.ScopeKind = kinds[i][0];
            definition.ScopeListCount = kinds[i][0];
            definition.Param1Kind = kinds[i][1];
            definition.Param2Kind = kinds[i][2];
            model.AddDefinition(definition);
        }
        // Lines both readers split alike: quoted blanks, escaped quotes and blanks.
        const char* lines[] = {"replace \"old text here\" \"new text\"",
                               "crop \"1-5, 8\" \"first word\" last",
                               "insert prefix\\ with\\ blanks \"say \\\"hi\\\"\"",
                               "number 42"};
        for (int i = 0; i < kLines; ++i) {
            text += lines[i % 4];
            text += '\n';
        }
        std::ofstream(path, std::ios::binary) << text;
    }
};

TListFile& List()
{
    static TListFile list;
    return list;
}

double OursSeconds()
{
    TListFile& list = List();
    return benchprocess::MedianSeconds([&] { list.model.LoadFromText(list.text); }, 5);
}

double PythonSeconds()
{
    const std::string command = "/usr/bin/python3 -c '" + std::string(kShlexTimer) + "' " + List().path;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run python3 (bash scripts/install-deps.sh installs it)");
    double seconds = 0;
    if (std::fscanf(pipe.get(), "%lf", &seconds) != 1 || seconds <= 0)
        throw std::runtime_error("python3 shlex timing failed");
    return seconds;
}

void BM_LoadFromText(benchmark::State& AState)
{
    TListFile& list = List();
    for (auto _ : AState) {
        list.model.LoadFromText(list.text);
        benchmark::DoNotOptimize(list.model.Actions.data());
    }
    AState.SetItemsProcessed(AState.iterations() * kLines);
}
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprocess::RunComparison(
        argc, argv, [] { List(); },
        [] {
            const double ours = OursSeconds();
            const double python = PythonSeconds();
            std::printf("action list of %d lines: ours %.4f s, python3 shlex.split %.4f s, ratio %.3f (goal <= 1.0)\n",
                        kLines, ours, python, ours / python);
        });
}
