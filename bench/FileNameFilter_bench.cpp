// Testing 100,000 file names against a name filter, plain, wildcard and
// regular expression, each against what a developer would use for the same
// test of the bare name: strcasestr, fnmatch with FNM_CASEFOLD and PCRE2 with
// its JIT, compiled once (caseless, UTF). Once with paths (the references cut
// out the bare name into a buffer), once with bare names, which the filter
// takes as well (the references take them as they are). Goal: at most 1.5x
// each. The old
// reference, an expression compiled per name, stays as an agreement check on
// the number of names kept.
//
// A second name set mixes what a folder search meets (camera files,
// documents, Cyrillic and accented names, in several folders and in no fixed
// order) and takes patterns that give no early reject for free: a wildcard
// whose first letter comes in two cases, one that starts with "*", an
// expression that starts with a class and one that starts with an
// alternation.
#include "QorBasic.h"
#include "QorFileFilterObjects.h"
#include "QorRegExprW.h"

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <fnmatch.h>
#include <pcre2.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string_view>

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

// The same names bare (no folder, no extension): the references need no
// copy then.
const std::vector<std::string>& BareNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        v.reserve(Names().size());
        for (const std::string& path : Names()) {
            std::string name = path.substr(path.rfind('/') + 1);
            name.erase(name.rfind('.'));
            v.push_back(name);
        }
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

// The bare name (no folder, no extension) into a NUL-terminated buffer, as
// the C references need it.
std::string_view BareName(const std::string& APath, char (&ABuffer)[512])
{
    const size_t slash = APath.rfind('/');
    std::string_view name(APath);
    name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    const size_t n = std::min(name.size(), sizeof(ABuffer) - 1);
    std::memcpy(ABuffer, name.data(), n);
    ABuffer[n] = '\0';
    return {ABuffer, n};
}

int KeptByStrcasestr()
{
    char buffer[512];
    int kept = 0;
    for (const auto& path : Names()) {
        BareName(path, buffer);
        kept += strcasestr(buffer, "report") != nullptr;
    }
    return kept;
}

int KeptByFnmatch()
{
    char buffer[512];
    int kept = 0;
    for (const auto& path : Names()) {
        BareName(path, buffer);
        kept += fnmatch("img_*9?", buffer, FNM_CASEFOLD) == 0;
    }
    return kept;
}

struct TPcre {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    TPcre()
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("img_\\d+9\\d"), PCRE2_ZERO_TERMINATED,
                             PCRE2_CASELESS | PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset,
                             nullptr);
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~TPcre()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

int KeptByPcreJit()
{
    static TPcre pcre;
    char buffer[512];
    int kept = 0;
    for (const auto& path : Names()) {
        const std::string_view name = BareName(path, buffer);
        kept += pcre2_jit_match(pcre.code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0, 0, pcre.data,
                                nullptr) >= 0;
    }
    return kept;
}

int KeptByFilter(const TFileNameFilterObj& AFilter)
{
    int kept = 0;
    for (const auto& name : Names())
        kept += AFilter.IsAllowedName(name);
    return kept;
}

int KeptByFilterBare(const TFileNameFilterObj& AFilter)
{
    int kept = 0;
    for (const auto& name : BareNames())
        kept += AFilter.IsAllowedName(name);
    return kept;
}

int KeptByStrcasestrBare()
{
    int kept = 0;
    for (const auto& name : BareNames())
        kept += strcasestr(name.c_str(), "report") != nullptr;
    return kept;
}

int KeptByFnmatchBare()
{
    int kept = 0;
    for (const auto& name : BareNames())
        kept += fnmatch("img_*9?", name.c_str(), FNM_CASEFOLD) == 0;
    return kept;
}

int KeptByPcreJitBare();

int KeptByPcreJitBare()
{
    static TPcre pcre;
    int kept = 0;
    for (const auto& name : BareNames())
        kept += pcre2_jit_match(pcre.code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0, 0, pcre.data,
                                nullptr) >= 0;
    return kept;
}


// --- The mixed name set ---

// 100,000 paths of camera files, documents, Cyrillic and accented names in
// folders of every kind, drawn in an order of their own (no kind follows
// another in a pattern a branch predictor could learn).
const std::vector<std::string>& MixedNames()
{
    static const std::vector<std::string> names = [] {
        const char* folders[] = {"/home/user/Pictures/2024/", "/media/sd/DCIM/100MSDCF/",
                                 "/home/user/Documents/Работа/", "/home/user/Téléchargements/",
                                 "/srv/share/scans/", "/home/user/"};
        const char* exts[] = {".JPG", ".jpg", ".pdf", ".docx", ".txt", ".png", ".ARW", ".odt"};
        const char* stems[] = {"DSC0", "DSCN", "dsc_", "IMG_", "IMG_2024", "P10", "GOPR",
                               "Quarterly report ", "invoice-2023-", "Meeting notes ", "budget_v",
                               "Отчёт_за_", "Фото ", "Документ-", "Café_menu_", "Grüße aus Köln ",
                               "résumé_José_", "Ångström-", "Ñandú ", "scan"};
        std::vector<std::string> v;
        v.reserve(100000);
        uint32_t state = 12345;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < 100000; ++i) {
            const uint32_t r = next();
            std::string name = folders[r % 6];
            name += stems[(r / 6) % 20];
            name += std::to_string(next() % 100000);
            if (r % 7 == 0)
                name += " (final)";
            name += exts[(r / 120) % 8];
            v.push_back(std::move(name));
        }
        return v;
    }();
    return names;
}

const std::vector<std::string>& MixedBareNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        v.reserve(MixedNames().size());
        for (const std::string& path : MixedNames()) {
            std::string name = path.substr(path.rfind('/') + 1);
            name.erase(name.rfind('.'));
            v.push_back(name);
        }
        return v;
    }();
    return names;
}

// An expression compiled for PCRE2's JIT as the filter's engine compiles it
// (caseless, UTF with Unicode properties), anchored at both ends.
struct TPcreOf {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    explicit TPcreOf(const char* APattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern), PCRE2_ZERO_TERMINATED,
                             PCRE2_CASELESS | PCRE2_UTF | PCRE2_UCP | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error,
                             &offset, nullptr);
        if (!code)
            throw std::runtime_error(std::string("PCRE2 refuses ") + APattern);
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~TPcreOf()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    TPcreOf(const TPcreOf&) = delete;
    TPcreOf& operator=(const TPcreOf&) = delete;
    bool Matches(std::string_view AName) const
    {
        return pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(AName.data()), AName.size(), 0, 0, data,
                               nullptr) >= 0;
    }
};

int KeptByFilterOf(const TFileNameFilterObj& AFilter, const std::vector<std::string>& ANames)
{
    int kept = 0;
    for (const auto& name : ANames)
        kept += AFilter.IsAllowedName(name);
    return kept;
}

int KeptByFnmatchOf(const char* APattern, const std::vector<std::string>& ANames, bool APaths)
{
    char buffer[512];
    int kept = 0;
    for (const auto& name : ANames) {
        const char* bare = name.c_str();
        if (APaths) {
            BareName(name, buffer);
            bare = buffer;
        }
        kept += fnmatch(APattern, bare, FNM_CASEFOLD) == 0;
    }
    return kept;
}

int KeptByPcreOf(const TPcreOf& APcre, const std::vector<std::string>& ANames, bool APaths)
{
    char buffer[512];
    int kept = 0;
    for (const auto& name : ANames)
        kept += APcre.Matches(APaths ? BareName(name, buffer) : std::string_view(name));
    return kept;
}

void BM_Strcasestr(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KeptByStrcasestr());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Names().size()));
}
BENCHMARK(BM_Strcasestr)->Unit(benchmark::kMillisecond);

void BM_FnmatchCasefold(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KeptByFnmatch());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Names().size()));
}
BENCHMARK(BM_FnmatchCasefold)->Unit(benchmark::kMillisecond);

void BM_Pcre2Jit(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KeptByPcreJit());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Names().size()));
}
BENCHMARK(BM_Pcre2Jit)->Unit(benchmark::kMillisecond);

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

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The best CPU time of ARuns runs: other processes on a shared machine do not count.
double BestCpuSeconds(const std::function<void()>& AWork, int ARuns)
{
    double best = 1e9;
    for (int i = 0; i < ARuns; ++i) {
        const double start = ThreadCpuSeconds();
        AWork();
        best = std::min(best, ThreadCpuSeconds() - start);
    }
    return best;
}

int KeptByRegexCompiledPerName()
{
    const std::u16string pattern = TRegExprW::ToWide("img_\\d+9\\d");
    int kept = 0;
    for (const auto& path : Names()) {
        std::string name = path.substr(path.rfind('/') + 1);
        name.erase(name.rfind('.'));
        const std::u16string wide = TRegExprW::ToWide(name);
        TRegExprW re(pattern);
        re.SetModifierI(true);
        kept += re.Exec(wide) && static_cast<size_t>(re.MatchLen(0)) == wide.size();
    }
    return kept;
}

void Summary()
{
    const TFileNameFilterObj plain("report", false, false);
    const TFileNameFilterObj wildcard("img_*9?", false, false);
    const TFileNameFilterObj regex("img_\\d+9\\d", true, false);
    struct TRow {
        const char* name;
        std::function<int()> ours;
        std::function<int()> reference;
        const char* referenceName;
    };
    const TRow rows[] = {
        {"plain", [&] { return KeptByFilter(plain); }, KeptByStrcasestr, "strcasestr"},
        {"wildcard", [&] { return KeptByFilter(wildcard); }, KeptByFnmatch, "fnmatch(FNM_CASEFOLD)"},
        {"regex", [&] { return KeptByFilter(regex); }, KeptByPcreJit, "PCRE2-JIT"},
        {"plain, bare names", [&] { return KeptByFilterBare(plain); }, KeptByStrcasestrBare, "strcasestr"},
        {"wildcard, bare names", [&] { return KeptByFilterBare(wildcard); }, KeptByFnmatchBare,
         "fnmatch(FNM_CASEFOLD)"},
        {"regex, bare names", [&] { return KeptByFilterBare(regex); }, KeptByPcreJitBare, "PCRE2-JIT"},
    };
    // The mixed set: a first letter in two cases, a leading "*", a leading
    // class and a leading alternation.
    const char* const camera = "dsc0*";
    const char* const year = "*2024*";
    const char* const classed = "[a-zа-я]+[ _]\\d+";
    const char* const alternation = "(img|dsc)\\w*\\d+";
    const TFileNameFilterObj mixedCamera(camera, false, false);
    const TFileNameFilterObj mixedYear(year, false, false);
    const TFileNameFilterObj mixedClass(classed, true, false);
    const TFileNameFilterObj mixedAlternation(alternation, true, false);
    const TPcreOf pcreClass(classed);
    const TPcreOf pcreAlternation(alternation);
    const auto& mixed = MixedNames();
    const auto& mixedBare = MixedBareNames();
    const TRow mixedRows[] = {
        {"mixed dsc0*", [&] { return KeptByFilterOf(mixedCamera, mixed); },
         [&] { return KeptByFnmatchOf(camera, mixed, true); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed *2024*", [&] { return KeptByFilterOf(mixedYear, mixed); },
         [&] { return KeptByFnmatchOf(year, mixed, true); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed [class]", [&] { return KeptByFilterOf(mixedClass, mixed); },
         [&] { return KeptByPcreOf(pcreClass, mixed, true); }, "PCRE2-JIT"},
        {"mixed (a|b)", [&] { return KeptByFilterOf(mixedAlternation, mixed); },
         [&] { return KeptByPcreOf(pcreAlternation, mixed, true); }, "PCRE2-JIT"},
        {"mixed dsc0*, bare", [&] { return KeptByFilterOf(mixedCamera, mixedBare); },
         [&] { return KeptByFnmatchOf(camera, mixedBare, false); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed *2024*, bare", [&] { return KeptByFilterOf(mixedYear, mixedBare); },
         [&] { return KeptByFnmatchOf(year, mixedBare, false); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed [class], bare", [&] { return KeptByFilterOf(mixedClass, mixedBare); },
         [&] { return KeptByPcreOf(pcreClass, mixedBare, false); }, "PCRE2-JIT"},
        {"mixed (a|b), bare", [&] { return KeptByFilterOf(mixedAlternation, mixedBare); },
         [&] { return KeptByPcreOf(pcreAlternation, mixedBare, false); }, "PCRE2-JIT"},
    };
    std::printf("\n100,000 names, best CPU time of 15 interleaved runs each\n");
    std::printf("patterns on the mixed set: %s, %s, %s (regex), %s (regex)\n", camera, year, classed, alternation);
    const auto report = [](const TRow& row) {
        const int keptOurs = row.ours();
        const int keptReference = row.reference();
        // Ours and the reference take turns, so a disturbance of the
        // machine (a cache or page cache being refilled) falls on both.
        double ours = 1e9;
        double reference = 1e9;
        for (int round = 0; round < 15; ++round) {
            ours = std::min(ours, BestCpuSeconds([&] { benchmark::DoNotOptimize(row.ours()); }, 1));
            reference = std::min(reference, BestCpuSeconds([&] { benchmark::DoNotOptimize(row.reference()); }, 1));
        }
        const double ratio = ours / reference;
        std::printf("%-21s ours %7.2f ms (%d kept)  %-22s %7.2f ms (%d kept)  ratio %.2f  goal 1.50 %s\n", row.name,
                    ours * 1e3, keptOurs, row.referenceName, reference * 1e3, keptReference, ratio,
                    ratio <= 1.5 ? "met" : "NOT met");
    };
    for (const TRow& row : rows)
        report(row);
    for (const TRow& row : mixedRows)
        report(row);
    std::printf("agreement: the expression compiled per name keeps %d names\n", KeptByRegexCompiledPerName());
}

} // namespace

int main(int argc, char** argv)
{
    Names();
    BareNames();
    MixedNames();
    MixedBareNames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Summary();
    return 0;
}
