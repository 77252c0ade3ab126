// Testing 100,000 file names against a name filter, plain, wildcard and
// regular expression, each against what a developer would use for the same
// test of the bare name: strcasestr, fnmatch with FNM_CASEFOLD and PCRE2 with
// its JIT, compiled once (caseless, UTF, Unicode properties). Once with
// paths, once with bare names, which the filter takes as well. The
// references do no work beyond the match: each finds the bare name's start
// with memrchr and reads it in place, in a copy of the name whose extension
// dot is a NUL (see TNameSet), never copying it. Goal: at most 1.5x each.
// The old reference, an expression compiled per name, stays as an agreement
// check on the number of names kept.
//
// A second name set mixes what a folder search meets (camera files,
// documents, Cyrillic and accented names, in several folders and in no fixed
// order) and takes patterns that give no early reject for free: a wildcard
// whose first letter comes in two cases, one that starts with "*", an
// expression that starts with a class and one that starts with an
// alternation.
//
// A third set is real: up to 100,000 paths of /usr as a folder walk meets
// them, under patterns whose first character rejects little: a hex run
// ([0-9a-f]{8,}), "?a*" and "*conf*"; as paths, and as the names a folder
// listing gives. Goal 1.5x, and 1.3x while the machine is lightly loaded (a
// load average below half its processors).
//
// Last, names beside pages that may not be touched: mixed names and paths,
// each on a page of its own that follows a PROT_NONE page (starting 0 to 31
// bytes into it) or precedes one (ending there), against the same names in
// the middle of the same pages. A load that names bytes on the absent page,
// even masked out, costs a fault assist on every call; goal: at most 1.25x
// the names in the middle.
#include "QorBasic.h"
#include "QorFileFilterObjects.h"
#include "QorRegExprW.h"

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <fnmatch.h>
#include <pcre2.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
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

// A name set as the filter and the references take it: the filter's copy of
// each name, and beside it the reference's, whose extension's dot is a NUL,
// so that the C functions read the bare name where it lies. A reference
// finds the bare name's start after the last delimiter (memrchr) and never
// copies it; the two copies of a name are made one after the other, so both
// sides meet their names in memory laid out alike.
struct TNameSet {
    std::vector<std::string> names;
    std::vector<std::string> texts;
};

TNameSet NameSetOf(const std::vector<std::string>& ANames)
{
    TNameSet out;
    for (const std::string& name : ANames) {
        const size_t slash = name.rfind('/');
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        const size_t dot = name.rfind('.');
        out.names.push_back(name);
        std::string text = name;
        if (dot != std::string::npos && dot >= start)
            text[dot] = '\0';
        out.texts.push_back(std::move(text));
    }
    return out;
}

// The bare name of a reference's text, NUL-terminated in place.
inline const char* BareStart(const std::string& AText)
{
    const void* slash = memrchr(AText.data(), '/', AText.size());
    return slash ? static_cast<const char*>(slash) + 1 : AText.data();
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
        return pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(AName.data()), AName.size(), 0, 0, data, nullptr) >=
            0;
    }
};

int KeptByFilterOf(const TFileNameFilterObj& AFilter, const std::vector<std::string>& ANames)
{
    int kept = 0;
    for (const auto& name : ANames)
        kept += AFilter.IsAllowedName(name);
    return kept;
}

int KeptByStrcasestrIn(const char* APattern, const TNameSet& ANames)
{
    int kept = 0;
    for (const std::string& text : ANames.texts)
        kept += strcasestr(BareStart(text), APattern) != nullptr;
    return kept;
}

int KeptByFnmatchIn(const char* APattern, const TNameSet& ANames)
{
    int kept = 0;
    for (const std::string& text : ANames.texts)
        kept += fnmatch(APattern, BareStart(text), FNM_CASEFOLD) == 0;
    return kept;
}

int KeptByPcreIn(const TPcreOf& APcre, const TNameSet& ANames)
{
    int kept = 0;
    for (const std::string& text : ANames.texts) {
        const char* bare = BareStart(text);
        kept += APcre.Matches({bare, std::strlen(bare)});
    }
    return kept;
}

const TNameSet& BareNameSet()
{
    static const TNameSet names = NameSetOf(BareNames());
    return names;
}

// --- The mixed name set ---

// 100,000 paths of camera files, documents, Cyrillic and accented names in
// folders of every kind, drawn in an order of their own (no kind follows
// another in a pattern a branch predictor could learn).
const std::vector<std::string>& MixedNames()
{
    static const std::vector<std::string> names = [] {
        const char* folders[] = {
            "/home/user/Pictures/2024/",   "/media/sd/DCIM/100MSDCF/", "/home/user/Documents/Работа/",
            "/home/user/Téléchargements/", "/srv/share/scans/",        "/home/user/"};
        const char* exts[] = {".JPG", ".jpg", ".pdf", ".docx", ".txt", ".png", ".ARW", ".odt"};
        const char* stems[] = {"DSC0",          "DSCN",
                               "dsc_",          "IMG_",
                               "IMG_2024",      "P10",
                               "GOPR",          "Quarterly report ",
                               "invoice-2023-", "Meeting notes ",
                               "budget_v",      "Отчёт_за_",
                               "Фото ",         "Документ-",
                               "Café_menu_",    "Grüße aus Köln ",
                               "résumé_José_",  "Ångström-",
                               "Ñandú ",        "scan"};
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

// --- Real names ---

// Up to 100,000 paths below /usr, files and folders, in the order a folder
// walk meets them (no symbolic link followed).
const std::vector<std::string>& RealNames()
{
    static const std::vector<std::string> names = [] {
        namespace fs = std::filesystem;
        std::vector<std::string> v;
        v.reserve(100000);
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator("/usr", fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator() && v.size() < 100000; it.increment(ec))
            v.push_back(it->path().string());
        return v;
    }();
    return names;
}

// The same names without their folders, as a folder listing gives them.
const std::vector<std::string>& RealFileNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        v.reserve(RealNames().size());
        for (const std::string& path : RealNames())
            v.push_back(path.substr(path.rfind('/') + 1));
        return v;
    }();
    return names;
}

void BM_Strcasestr(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KeptByStrcasestrIn("report", BareNameSet()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Names().size()));
}
BENCHMARK(BM_Strcasestr)->Unit(benchmark::kMillisecond);

void BM_FnmatchCasefold(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(KeptByFnmatchIn("img_*9?", BareNameSet()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Names().size()));
}
BENCHMARK(BM_FnmatchCasefold)->Unit(benchmark::kMillisecond);

void BM_Pcre2Jit(benchmark::State& state)
{
    const TPcreOf pcre("img_\\d+9\\d");
    for (auto _ : state)
        benchmark::DoNotOptimize(KeptByPcreIn(pcre, BareNameSet()));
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

// Names on pages of their own between PROT_NONE pages: each at a page's
// start (after the absent page before it), at its end (before the absent
// page after it) or in its middle, as Place says.
class TPagedNames {
public:
    enum TPlace { kAfterAbsent, kBeforeAbsent, kMiddle };
    explicit TPagedNames(const std::vector<std::string>& ANames)
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        count_ = ANames.size();
        void* map = mmap(nullptr, (2 * count_ + 1) * page_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::runtime_error("no pages for the page-edge names");
        base_ = static_cast<char*>(map);
        for (size_t i = 0; i < count_; ++i)
            if (mprotect(Page(i), page_, PROT_READ | PROT_WRITE) != 0)
                throw std::runtime_error("the page-edge names' pages cannot be written");
        names_ = ANames;
    }
    ~TPagedNames() { munmap(base_, (2 * count_ + 1) * page_); }
    TPagedNames(const TPagedNames&) = delete;
    TPagedNames& operator=(const TPagedNames&) = delete;
    // Every name copied to its page at APlace.
    std::vector<std::string_view> Place(TPlace APlace)
    {
        std::vector<std::string_view> views;
        for (size_t i = 0; i < count_; ++i) {
            const std::string& name = names_[i];
            char* at = APlace == kAfterAbsent ? Page(i) + i % 32
                : APlace == kBeforeAbsent     ? Page(i) + page_ - name.size() - i % 32
                                              : Page(i) + page_ / 2;
            std::memcpy(at, name.data(), name.size());
            views.emplace_back(at, name.size());
        }
        return views;
    }

private:
    char* Page(size_t AIndex) const { return base_ + (2 * AIndex + 1) * page_; }
    size_t page_ = 0;
    size_t count_ = 0;
    char* base_ = nullptr;
    std::vector<std::string> names_;
};

int KeptByFilterIn(const TFileNameFilterObj& AFilter, const std::vector<std::string_view>& ANames, int ARepeats)
{
    int kept = 0;
    for (int repeat = 0; repeat < ARepeats; ++repeat)
        for (const std::string_view name : ANames)
            kept += AFilter.IsAllowedName(name);
    return kept;
}

void Summary()
{
    const char* const word = "report";
    const char* const img = "img_*9?";
    const char* const imgRegex = "img_\\d+9\\d";
    const TFileNameFilterObj plain(word, false, false);
    const TFileNameFilterObj wildcard(img, false, false);
    const TFileNameFilterObj regex(imgRegex, true, false);
    const TPcreOf pcreImg(imgRegex);
    struct TRow {
        const char* name;
        std::function<int()> ours;
        std::function<int()> reference;
        const char* referenceName;
        double goal = 1.5;
    };
    // The references read the bare names in place, in names laid out as the
    // filter's: with a path row in copies of the paths.
    const TNameSet namesIn = NameSetOf(Names());
    const TNameSet& bareIn = BareNameSet();
    const TRow rows[] = {
        {"plain", [&] { return KeptByFilterOf(plain, namesIn.names); },
         [&] { return KeptByStrcasestrIn(word, namesIn); }, "strcasestr"},
        {"wildcard", [&] { return KeptByFilterOf(wildcard, namesIn.names); },
         [&] { return KeptByFnmatchIn(img, namesIn); }, "fnmatch(FNM_CASEFOLD)"},
        {"regex", [&] { return KeptByFilterOf(regex, namesIn.names); }, [&] { return KeptByPcreIn(pcreImg, namesIn); },
         "PCRE2-JIT"},
        {"plain, bare names", [&] { return KeptByFilterOf(plain, bareIn.names); },
         [&] { return KeptByStrcasestrIn(word, bareIn); }, "strcasestr"},
        {"wildcard, bare names", [&] { return KeptByFilterOf(wildcard, bareIn.names); },
         [&] { return KeptByFnmatchIn(img, bareIn); }, "fnmatch(FNM_CASEFOLD)"},
        {"regex, bare names", [&] { return KeptByFilterOf(regex, bareIn.names); },
         [&] { return KeptByPcreIn(pcreImg, bareIn); }, "PCRE2-JIT"},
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
    const TNameSet mixedIn = NameSetOf(MixedNames());
    const TNameSet mixedBareIn = NameSetOf(MixedBareNames());
    const TRow mixedRows[] = {
        {"mixed dsc0*", [&] { return KeptByFilterOf(mixedCamera, mixedIn.names); },
         [&] { return KeptByFnmatchIn(camera, mixedIn); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed *2024*", [&] { return KeptByFilterOf(mixedYear, mixedIn.names); },
         [&] { return KeptByFnmatchIn(year, mixedIn); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed [class]", [&] { return KeptByFilterOf(mixedClass, mixedIn.names); },
         [&] { return KeptByPcreIn(pcreClass, mixedIn); }, "PCRE2-JIT"},
        {"mixed (a|b)", [&] { return KeptByFilterOf(mixedAlternation, mixedIn.names); },
         [&] { return KeptByPcreIn(pcreAlternation, mixedIn); }, "PCRE2-JIT"},
        {"mixed dsc0*, bare", [&] { return KeptByFilterOf(mixedCamera, mixedBareIn.names); },
         [&] { return KeptByFnmatchIn(camera, mixedBareIn); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed *2024*, bare", [&] { return KeptByFilterOf(mixedYear, mixedBareIn.names); },
         [&] { return KeptByFnmatchIn(year, mixedBareIn); }, "fnmatch(FNM_CASEFOLD)"},
        {"mixed [class], bare", [&] { return KeptByFilterOf(mixedClass, mixedBareIn.names); },
         [&] { return KeptByPcreIn(pcreClass, mixedBareIn); }, "PCRE2-JIT"},
        {"mixed (a|b), bare", [&] { return KeptByFilterOf(mixedAlternation, mixedBareIn.names); },
         [&] { return KeptByPcreIn(pcreAlternation, mixedBareIn); }, "PCRE2-JIT"},
    };
    // Real names: a class run, a wildcard whose first character is any,
    // one that starts with "*"; as paths, and as the names a folder listing
    // gives (the filter cuts the extension off those itself).
    const char* const hexRun = "[0-9a-f]{8,}";
    const char* const secondA = "?a*";
    const char* const conf = "*conf*";
    const TFileNameFilterObj realHex(hexRun, true, false);
    const TFileNameFilterObj realSecondA(secondA, false, false);
    const TFileNameFilterObj realConf(conf, false, false);
    const TPcreOf pcreHex(hexRun);
    const TNameSet realIn = NameSetOf(RealNames());
    const TNameSet realFilesIn = NameSetOf(RealFileNames());
    double load = 0;
    getloadavg(&load, 1);
    const bool lowLoad = load < std::thread::hardware_concurrency() / 2.0;
    const double realGoal = lowLoad ? 1.3 : 1.5;
    const TRow realRows[] = {
        {"real [0-9a-f]{8,}", [&] { return KeptByFilterOf(realHex, realIn.names); },
         [&] { return KeptByPcreIn(pcreHex, realIn); }, "PCRE2-JIT", realGoal},
        {"real ?a*", [&] { return KeptByFilterOf(realSecondA, realIn.names); },
         [&] { return KeptByFnmatchIn(secondA, realIn); }, "fnmatch(FNM_CASEFOLD)", realGoal},
        {"real *conf*", [&] { return KeptByFilterOf(realConf, realIn.names); },
         [&] { return KeptByFnmatchIn(conf, realIn); }, "fnmatch(FNM_CASEFOLD)", realGoal},
        {"real [0-9a-f]{8,}, names", [&] { return KeptByFilterOf(realHex, realFilesIn.names); },
         [&] { return KeptByPcreIn(pcreHex, realFilesIn); }, "PCRE2-JIT", realGoal},
        {"real ?a*, names", [&] { return KeptByFilterOf(realSecondA, realFilesIn.names); },
         [&] { return KeptByFnmatchIn(secondA, realFilesIn); }, "fnmatch(FNM_CASEFOLD)", realGoal},
        {"real *conf*, names", [&] { return KeptByFilterOf(realConf, realFilesIn.names); },
         [&] { return KeptByFnmatchIn(conf, realFilesIn); }, "fnmatch(FNM_CASEFOLD)", realGoal},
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
        std::printf("%-24s ours %7.2f ms (%d kept)  %-22s %7.2f ms (%d kept)  ratio %.2f  goal %.2f %s\n", row.name,
                    ours * 1e3, keptOurs, row.referenceName, reference * 1e3, keptReference, ratio, row.goal,
                    ratio <= row.goal ? "met" : "NOT met");
    };
    for (const TRow& row : rows)
        report(row);
    for (const TRow& row : mixedRows)
        report(row);
    std::printf("real names: %zu paths of /usr; load average %.1f on %u processors: goal %.2f\n", realIn.names.size(),
                load, std::thread::hardware_concurrency(), realGoal);
    for (const TRow& row : realRows)
        report(row);
    // 512 mixed names, bare and as paths by turns, 200 times over.
    std::vector<std::string> edgeNames;
    for (size_t i = 0; i < 512; ++i)
        edgeNames.push_back(i % 2 == 0 ? MixedBareNames()[i] : MixedNames()[i]);
    TPagedNames paged(edgeNames);
    const std::vector<std::string_view> afterAbsent = paged.Place(TPagedNames::kAfterAbsent);
    const std::vector<std::string_view> beforeAbsent = paged.Place(TPagedNames::kBeforeAbsent);
    const std::vector<std::string_view> middle = paged.Place(TPagedNames::kMiddle);
    constexpr int kEdgeRepeats = 200;
    const auto edgeRow = [&](const char* AName, const TFileNameFilterObj& AFilter,
                             const std::vector<std::string_view>& AEdge) -> TRow {
        return {AName, [&AFilter, &AEdge] { return KeptByFilterIn(AFilter, AEdge, kEdgeRepeats); },
                [&AFilter, &middle] { return KeptByFilterIn(AFilter, middle, kEdgeRepeats); }, "the middle of the page",
                1.25};
    };
    const TRow edgeRows[] = {
        edgeRow("after PROT_NONE dsc0*", mixedCamera, afterAbsent),
        edgeRow("after PROT_NONE *2024*", mixedYear, afterAbsent),
        edgeRow("after PROT_NONE [class]", mixedClass, afterAbsent),
        edgeRow("before PROT_NONE dsc0*", mixedCamera, beforeAbsent),
        edgeRow("before PROT_NONE *2024*", mixedYear, beforeAbsent),
        edgeRow("before PROT_NONE [class]", mixedClass, beforeAbsent),
    };
    std::printf("names beside absent pages: %zu mixed names and paths, %d times over\n", edgeNames.size(),
                kEdgeRepeats);
    for (const TRow& row : edgeRows)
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
    RealFileNames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Summary();
    return 0;
}
