// Testing 100,000 file names against a name filter. The filter compiles its
// pattern once; the per-name compile below is the cost it avoids.
#include "QorBasic.h"
#include "QorFileFilterObjects.h"
#include "QorRegExprW.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        const char* stems[] = {"IMG_", "report-", "Grüße_", "holiday ", "scan", "中文_", "track"};
        const char* exts[] = {".jpg", ".pdf", ".txt", ".flac", ".png"};
        std::vector<std::string> v;
        v.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            v.push_back("/home/user/pictures/2024/" + std::string(stems[i % 7]) + std::to_string(i * 7919 % 100000) +
                        exts[i % 5]);
        return v;
    }();
    return names;
}

void RunFilter(benchmark::State& state, const TFileNameFilterObj& filter)
{
    const auto& names = Names();
    for (auto _ : state) {
        int kept = 0;
        for (const auto& name : names)
            kept += filter.IsAllowedName(name);
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

void BM_NameFilterPlain(benchmark::State& state) { RunFilter(state, TFileNameFilterObj("report", false, false)); }
BENCHMARK(BM_NameFilterPlain)->Unit(benchmark::kMillisecond);

void BM_NameFilterWildcard(benchmark::State& state) { RunFilter(state, TFileNameFilterObj("img_*9?", false, false)); }
BENCHMARK(BM_NameFilterWildcard)->Unit(benchmark::kMillisecond);

void BM_NameFilterRegex(benchmark::State& state) { RunFilter(state, TFileNameFilterObj("img_\\d+9\\d", true, false)); }
BENCHMARK(BM_NameFilterRegex)->Unit(benchmark::kMillisecond);

// Reference: the same regular expression compiled again for every name.
void BM_RegexCompiledPerName(benchmark::State& state)
{
    const auto& names = Names();
    const std::u16string pattern = TRegExprW::ToWide("img_\\d+9\\d");
    for (auto _ : state) {
        int kept = 0;
        for (const auto& path : names) {
            const size_t slash = path.rfind('/');
            std::string name = path.substr(slash + 1);
            name.erase(name.rfind('.'));
            const std::u16string wide = TRegExprW::ToWide(name);
            TRegExprW re(pattern);
            re.SetModifierI(true);
            kept += re.Exec(wide) && static_cast<size_t>(re.MatchLen(0)) == wide.size();
        }
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_RegexCompiledPerName)->Unit(benchmark::kMillisecond);

void BM_ExtensionFilter(benchmark::State& state)
{
    const TFileExtensionFilterObj filter("jpg,png,txt", "jpg,png,gif,txt,pdf,flac");
    const auto& names = Names();
    std::vector<std::string> extensions;
    for (const auto& name : names) {
        extensions.push_back(AsciiUpperCase(name.substr(name.rfind('.') + 1)));
    }
    for (auto _ : state) {
        int kept = 0;
        for (const auto& ext : extensions)
            kept += filter.IsAllowedExtension(ext, false);
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(extensions.size()));
}
BENCHMARK(BM_ExtensionFilter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
