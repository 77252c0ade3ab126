// Hashes one 256 MiB buffer with each of our hash classes and, interleaved
// with it, with OpenSSL's libcrypto, zlib, libdeflate and librhash where they
// have the algorithm; then SHA-384, SHA-512 and CRC-32 of short messages and of
// 64 MiB, and CRC-32 at every short length. Per algorithm it prints our best
// time against the fastest reference's, and the goal where there is one. Last,
// CRC-32 of messages at every offset into a page whose page before is present,
// absent or never touched, against libdeflate on the same bytes; and CRC-32
// streamed in one or two parts, as a host feeds the class, against libdeflate
// over the same parts.

#include "HashBenchSupport.h"

#include <libdeflate.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace tkbench;

constexpr std::size_t kSize = 256u << 20;

TWork ZlibCrc32(std::size_t ASize = kWholeBuffer)
{
    auto input = std::make_shared<TInput>(ASize);
    return [input](int ACalls) {
        const TBytes& data = input->Get();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
    };
}

TWork LibdeflateCrc32(std::size_t ASize = kWholeBuffer)
{
    auto input = std::make_shared<TInput>(ASize);
    return [input](int ACalls) {
        const TBytes& data = input->Get();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(libdeflate_crc32(0, data.data(), data.size()));
    };
}

TWork ZlibAdler32()
{
    return [](int ACalls) {
        const TBytes& data = Buffer();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(adler32(1, data.data(), static_cast<uInt>(data.size())));
    };
}

TWork LibdeflateAdler32()
{
    return [](int ACalls) {
        const TBytes& data = Buffer();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(libdeflate_adler32(1, data.data(), data.size()));
    };
}

const TCpuFeatures kPortable{false, false, false, false};
const TCpuFeatures kNoShaNi{false, true, true, true};
const TCpuFeatures kNoAvx512{true, true, true, false};

std::vector<TEntry> Entries()
{
    return {
        {"Adler-32", "ours", Ours<THashAdler32>()},
        {"Adler-32", "zlib", ZlibAdler32()},
        {"Adler-32", "libdeflate", LibdeflateAdler32()},
        {"CRC-32", "ours", Ours<THashCRC32_PKZIP>()},
        {"CRC-32", "ours-noavx512", Ours<THashCRC32_PKZIP>(kWholeBuffer, kNoAvx512)},
        {"CRC-32", "ours-portable", Ours<THashCRC32_PKZIP>(kWholeBuffer, kPortable)},
        {"CRC-32", "zlib", ZlibCrc32()},
        {"CRC-32", "libdeflate", LibdeflateCrc32()},
        {"CRC-32", "rhash", RHash(RHASH_CRC32)},
        {"CRC-32/BZIP2", "ours", Ours<THashCRC32_BZIP2_REVERSED>()},
        {"MD2", "ours", Ours<THashMD2>()},
        {"MD4", "ours", Ours<THashMD4>()},
        {"MD4", "openssl", OpenSSL("MD4")},
        {"MD4", "rhash", RHash(RHASH_MD4)},
        {"MD5", "ours", Ours<THashMD5>()},
        {"MD5", "openssl", OpenSSL("MD5")},
        {"MD5", "rhash", RHash(RHASH_MD5)},
        {"SHA-0", "ours", Ours<THashSHA0>()},
        {"SHA-1", "ours", Ours<THashSHA1>()},
        {"SHA-1", "ours-portable", Ours<THashSHA1>(kWholeBuffer, kPortable)},
        {"SHA-1", "ours-noshani", Ours<THashSHA1>(kWholeBuffer, kNoShaNi)},
        {"SHA-1", "openssl", OpenSSL("SHA1")},
        {"SHA-1", "rhash", RHash(RHASH_SHA1)},
        {"SHA-224", "ours", Ours<THashSHA2_224>()},
        {"SHA-224", "openssl", OpenSSL("SHA224")},
        {"SHA-224", "rhash", RHash(RHASH_SHA224)},
        {"SHA-256", "ours", Ours<THashSHA2_256>()},
        {"SHA-256", "ours-portable", Ours<THashSHA2_256>(kWholeBuffer, kPortable)},
        {"SHA-256", "ours-noshani", Ours<THashSHA2_256>(kWholeBuffer, kNoShaNi)},
        {"SHA-256", "openssl", OpenSSL("SHA256")},
        {"SHA-256", "rhash", RHash(RHASH_SHA256)},
        {"SHA-384", "ours", Ours<THashSHA2_384>()},
        {"SHA-384", "openssl", OpenSSL("SHA384")},
        {"SHA-384", "rhash", RHash(RHASH_SHA384)},
        {"SHA-512", "ours", Ours<THashSHA2_512>()},
        {"SHA-512", "ours-portable", Ours<THashSHA2_512>(kWholeBuffer, kPortable)},
        {"SHA-512", "openssl", OpenSSL("SHA512")},
        {"SHA-512", "rhash", RHash(RHASH_SHA512)},
    };
}

// SHA-384 and SHA-512 of short messages and of 64 MiB, where the cost per call
// (padding, schedules, the result) weighs most; the portable path and the
// AVX2 forms (AVX-512 switched off) beside the chosen one show that the choice
// by size never picks the slower.
void AddShortMessages(std::vector<TEntry>& AEntries)
{
    struct TSize {
        std::size_t bytes;
        const char* name;
    };
    const TSize sizes[] = {{64, "64B"}, {1024, "1KiB"}, {16384, "16KiB"}, {64u << 20, "64MiB"}};
    for (const TSize& size : sizes) {
        const std::size_t n = size.bytes;
        const std::string at = std::string("@") + size.name;
        AEntries.push_back({"SHA-384" + at, "ours", Ours<THashSHA2_384>(n), n, 1.25});
        AEntries.push_back({"SHA-384" + at, "ours-into", OursInto<THashSHA2_384>(n), n});
        AEntries.push_back({"SHA-384" + at, "openssl", OpenSSL("SHA384", n), n});
        AEntries.push_back({"SHA-512" + at, "ours", Ours<THashSHA2_512>(n), n, 1.25});
        AEntries.push_back({"SHA-512" + at, "ours-into", OursInto<THashSHA2_512>(n), n});
        AEntries.push_back({"SHA-512" + at, "ours-portable", Ours<THashSHA2_512>(n, kPortable), n});
        AEntries.push_back({"SHA-512" + at, "ours-noavx512", Ours<THashSHA2_512>(n, kNoAvx512), n});
        AEntries.push_back({"SHA-512" + at, "openssl", OpenSSL("SHA512", n), n});
    }
}

// CRC-32 through the class (ComputeBytes and the result value it gives, as
// callers use it) against libdeflate at every length from 0 to 256 bytes, at
// the powers of two up to 4 KiB and at 16 KiB and 64 MiB: every length, since
// the last bytes of a message that fills no whole group take a path of their
// own. At the powers of two the slower paths stand beside it for context.
void AddCrcMessages(std::vector<TEntry>& AEntries)
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 256; ++n)
        lengths.push_back(n);
    for (std::size_t n = 512; n <= 4096; n *= 2)
        lengths.push_back(n);
    lengths.push_back(16384);
    lengths.push_back(64u << 20);
    for (const std::size_t n : lengths) {
        const std::string name = "CRC-32@" + (n == (64u << 20) ? std::string("64MiB") : std::to_string(n) + "B");
        AEntries.push_back({name, "ours", Ours<THashCRC32_PKZIP>(n), n, 1.25});
        AEntries.push_back({name, "libdeflate", LibdeflateCrc32(n), n});
        if ((n & (n - 1)) == 0 && n >= 64) {
            AEntries.push_back({name, "ours-into", OursInto<THashCRC32_PKZIP>(n), n});
            AEntries.push_back({name, "ours-noavx512", Ours<THashCRC32_PKZIP>(n, kNoAvx512), n});
            AEntries.push_back({name, "zlib", ZlibCrc32(n), n});
        }
    }
}

// CRC-32 of a message that starts 0 to 63 bytes into a page, with the page
// before it present (written), PROT_NONE, unmapped, or mapped and never
// touched: a load whose window reaches back into that page (even one masked
// off there) costs a fault assist on every call, where libdeflate reads only
// the message. Ours is the update that every caller's bytes go through.
// Per length and page, each offset is timed in rounds of calls interleaved
// with libdeflate's on the same bytes; the row shows the offset where ours
// is furthest behind (by the lesser of ratio and difference), with the best
// of each side's rounds there. Goal: at most 1.25 times libdeflate's time or
// at most 2 ns more, at every length and offset.
struct TPageEdge {
    const char* name;
    uint8_t* page = nullptr; // the message's page (the next one is present)
    uint8_t* map = nullptr;
    std::size_t mapSize = 0;
};

TPageEdge MakePageEdge(const char* AName, int AKind)
{
    constexpr std::size_t kPage = 4096;
    TPageEdge edge{AName};
    edge.mapSize = 3 * kPage;
    edge.map =
        static_cast<uint8_t*>(mmap(nullptr, edge.mapSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (edge.map == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    edge.page = edge.map + kPage;
    const TBytes& bytes = Buffer();
    std::memcpy(edge.page, bytes.data(), 2 * kPage);
    if (AKind == 0)
        std::memset(edge.map, 0x5A, kPage);
    else if (AKind == 1)
        mprotect(edge.map, kPage, PROT_NONE);
    else if (AKind == 2) {
        munmap(edge.map, kPage);
        edge.map += kPage;
        edge.mapSize -= kPage;
    }
    return edge;
}

double SecondsPerCallAt(const uint8_t* AData, std::size_t ALength, bool AOurs, int ACalls)
{
    const double start = ThreadCpuSeconds();
    if (AOurs)
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(Crc32PKZipUpdate(0, AData, ALength));
    else
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(libdeflate_crc32(0, AData, ALength));
    return (ThreadCpuSeconds() - start) / ACalls;
}

void RunPageEdges(int ARounds)
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 130; ++n)
        lengths.push_back(n);
    for (const std::size_t n : {143u, 191u, 192u, 200u, 255u, 256u, 257u, 383u, 511u, 512u, 513u, 1000u, 1023u, 1024u,
                                2047u, 2048u, 3000u, 4095u, 4096u})
        lengths.push_back(n);
    // The unmapped one last, so that no later mapping of ours fills its hole.
    std::vector<TPageEdge> edges = {MakePageEdge("present", 0), MakePageEdge("PROT_NONE", 1),
                                    MakePageEdge("untouched", 3), MakePageEdge("unmapped", 2)};
    std::printf(
        "\nCRC-32 at offsets 0..63 into a page; the page before present, PROT_NONE, unmapped or never touched.\n"
        "Per length and page: the offset where ours is furthest behind libdeflate, best of %d rounds on\n"
        "each side there (each round over every case, ours and libdeflate in turn). Goal: ours <= 1.25 x libdeflate or "
        "<= 2 ns more, at every offset.\n",
        ARounds);
    std::printf("%-11s %6s %7s %9s %9s %7s %8s %s\n", "page before", "bytes", "offset", "ours ns", "ref ns", "ratio",
                "ns more", "met");
    // Round by round over every length, page and offset, so that a burst of
    // load on the shared machine falls on one round of a case, not on all.
    const std::size_t cases = lengths.size() * edges.size() * 64;
    std::vector<double> ours(cases, 1e9), ref(cases, 1e9);
    const auto callsFor = [](std::size_t ALength) {
        return static_cast<int>(std::clamp(20000.0 / (5.0 + static_cast<double>(ALength) / 8), 200.0, 4000.0));
    };
    for (int round = 0; round < ARounds; ++round)
        for (std::size_t l = 0; l < lengths.size(); ++l)
            for (std::size_t e = 0; e < edges.size(); ++e)
                for (std::size_t offset = 0; offset < 64; ++offset) {
                    const uint8_t* data = edges[e].page + offset;
                    const std::size_t at = (l * edges.size() + e) * 64 + offset;
                    if (round == 0) {
                        SecondsPerCallAt(data, lengths[l], true, 8);
                        SecondsPerCallAt(data, lengths[l], false, 8);
                    }
                    const bool oursFirst = (static_cast<std::size_t>(round) + offset) % 2 == 0;
                    const double first = SecondsPerCallAt(data, lengths[l], oursFirst, callsFor(lengths[l]));
                    const double second = SecondsPerCallAt(data, lengths[l], !oursFirst, callsFor(lengths[l]));
                    ours[at] = std::min(ours[at], oursFirst ? first : second);
                    ref[at] = std::min(ref[at], oursFirst ? second : first);
                }
    int failed = 0;
    for (std::size_t l = 0; l < lengths.size(); ++l)
        for (std::size_t e = 0; e < edges.size(); ++e) {
            double worstExcess = 0;
            std::size_t worst = cases;
            for (std::size_t offset = 0; offset < 64; ++offset) {
                const std::size_t at = (l * edges.size() + e) * 64 + offset;
                // How far past the goal: the lesser of the ratio's and the difference's excess.
                const double excess = std::min(ours[at] / ref[at] - 1.25, (ours[at] - ref[at]) * 1e9 - 2.0);
                if (worst == cases || excess > worstExcess) {
                    worstExcess = excess;
                    worst = at;
                }
            }
            const bool met = worstExcess <= 0;
            failed += met ? 0 : 1;
            std::printf("%-11s %6zu %7zu %9.1f %9.1f %7.2f %8.1f %s\n", edges[e].name, lengths[l], worst % 64,
                        ours[worst] * 1e9, ref[worst] * 1e9, ours[worst] / ref[worst], (ours[worst] - ref[worst]) * 1e9,
                        met ? "yes" : "NO");
        }
    std::printf("CRC-32 beside a page boundary: %zu rows, %d missing the goal\n", lengths.size() * edges.size(),
                failed);
    // The page before is still unmapped, and the untouched one was never
    // brought in: no read reached it.
    unsigned char resident = 0;
    const bool untouched = mincore(edges[2].page - 4096, 4096, &resident) == 0 && (resident & 1) == 0;
    const bool unmapped = mincore(edges[3].page - 4096, 4096, &resident) != 0 && errno == ENOMEM;
    std::printf("page before still unmapped: %s; untouched page still not brought in: %s\n", unmapped ? "yes" : "NO",
                untouched ? "yes" : "NO");
    for (const TPageEdge& edge : edges)
        munmap(edge.map, edge.mapSize);
}

// CRC-32 as a host streams it: the class behind a pointer to its base
// (Initialize, TransformBytes once or twice, TransformFinal and the value),
// against libdeflate_crc32 over the same parts (the second call carrying the
// first one's CRC). Every length from 0 to 130 bytes in one part, and in two
// at every split point; each case's message starts at its own offset into
// a page inside the buffer (the page before present: the rows beside a page
// boundary above take the other kinds). Each case is timed in rounds of
// calls, ours and libdeflate one right after the other (a pair); a case
// past the goal then gets more rounds, both sides alike, up to three times.
// A case is judged by the medians of its pairs' ratios and differences. Every
// case's values are checked against libdeflate and zlib. A row per length
// shows the split where ours is furthest behind (by the lesser of ratio and
// difference). Goal: at most 1.25 times libdeflate's time or at most 5 ns
// more, for every case.
namespace parts {

constexpr std::size_t kLongest = 130;

struct TCase {
    std::size_t length;
    std::size_t first; // the first part's length; the length itself: one part
    const uint8_t* data;
};

double OursPerCall(THashBase* AHash, const TCase& ACase, int ACalls)
{
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < ACalls; ++i) {
        AHash->Initialize();
        AHash->TransformBytes(ACase.data, ACase.first);
        if (ACase.first < ACase.length)
            AHash->TransformBytes(ACase.data + ACase.first, ACase.length - ACase.first);
        benchmark::DoNotOptimize(AHash->TransformFinal().GetUInt32());
    }
    return (ThreadCpuSeconds() - start) / ACalls;
}

double ReferencePerCall(const TCase& ACase, int ACalls)
{
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < ACalls; ++i) {
        uint32_t crc = libdeflate_crc32(0, ACase.data, ACase.first);
        if (ACase.first < ACase.length)
            crc = libdeflate_crc32(crc, ACase.data + ACase.first, ACase.length - ACase.first);
        benchmark::DoNotOptimize(crc);
    }
    return (ThreadCpuSeconds() - start) / ACalls;
}

int Run(int ARounds)
{
    // The host holds the class as its base: every call is a virtual one.
    std::unique_ptr<THashBase> owner = std::make_unique<THashCRC32_PKZIP>();
    THashBase* hash = owner.get();
    benchmark::DoNotOptimize(hash);
    std::vector<TCase> cases;
    for (std::size_t length = 0; length <= kLongest; ++length)
        for (std::size_t first = length == 0 ? 0 : 1; first <= length; ++first)
            cases.push_back({length, first, Buffer().data() + 4096 + (length * 7 + first * 13) % 64});
    // Every case agrees with libdeflate and zlib.
    std::size_t disagreements = 0;
    for (const TCase& c : cases) {
        hash->Initialize();
        hash->TransformBytes(c.data, c.first);
        hash->TransformBytes(c.data + c.first, c.length - c.first);
        const uint32_t ours = hash->TransformFinal().GetUInt32();
        const uint32_t deflate =
            libdeflate_crc32(libdeflate_crc32(0, c.data, c.first), c.data + c.first, c.length - c.first);
        const auto zlib = static_cast<uint32_t>(crc32(0, c.data, static_cast<uInt>(c.length)));
        disagreements += ours != deflate || ours != zlib ? 1 : 0;
    }
    std::printf(
        "\nCRC-32 streamed by a host (Initialize, TransformBytes in one or two parts, TransformFinal), against\n"
        "libdeflate_crc32 over the same parts; %d rounds (each round over every case, ours and libdeflate\n"
        "one right after the other, in turns), the medians of each side and of the pairs' ratios and\n"
        "differences. Per length: one part, and the split where ours is furthest behind.\n"
        "Goal: ours <= 1.25 x libdeflate or <= 5 ns more, in every case.\n",
        ARounds);
    // Per case, each round's pair of times (ours, libdeflate), taken one
    // right after the other: the machine's speed (a shared host's slow
    // phases, its clock) is the same for both halves of a pair.
    std::vector<std::vector<std::pair<double, double>>> pairs(cases.size());
    const auto callsFor = [](std::size_t ALength) {
        return static_cast<int>(std::clamp(12000.0 / (10.0 + static_cast<double>(ALength) / 8), 200.0, 2000.0));
    };
    const auto measure = [&](std::size_t AAt, int ARound) {
        const int calls = callsFor(cases[AAt].length);
        if ((static_cast<std::size_t>(ARound) + AAt) % 2 == 0) {
            const double o = OursPerCall(hash, cases[AAt], calls);
            pairs[AAt].emplace_back(o, ReferencePerCall(cases[AAt], calls));
        } else {
            const double r = ReferencePerCall(cases[AAt], calls);
            pairs[AAt].emplace_back(OursPerCall(hash, cases[AAt], calls), r);
        }
    };
    const auto median = [](std::vector<double> AValues) {
        std::sort(AValues.begin(), AValues.end());
        const std::size_t n = AValues.size();
        return n % 2 == 1 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
    };
    // A case's figures: the median of each side, of the pairs' ratios and
    // of their differences.
    struct TFigures {
        double ours, ref, ratio, more;
    };
    const auto figures = [&](std::size_t AAt) {
        std::vector<double> o, r, ratios, more;
        for (const auto& [ours, ref] : pairs[AAt]) {
            o.push_back(ours);
            r.push_back(ref);
            ratios.push_back(ours / ref);
            more.push_back(ours - ref);
        }
        return TFigures{median(o), median(r), median(ratios), median(more)};
    };
    for (int round = 0; round < ARounds; ++round)
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (round == 0) {
                OursPerCall(hash, cases[i], 8);
                ReferencePerCall(cases[i], 8);
            }
            measure(i, round);
        }
    const auto excess = [&](std::size_t AAt) {
        const TFigures f = figures(AAt);
        return std::min(f.ratio - 1.25, f.more * 1e9 - 5.0);
    };
    // A burst of the shared machine's load can fall on one side of a pair in
    // several rounds: a case past the goal gets more rounds, both sides in
    // turn as before, and the medians are taken over all; up to three times,
    // half a second apart, so that one burst does not cover them all.
    std::size_t lookedAgain = 0;
    for (int pass = 1; pass <= 3; ++pass) {
        std::vector<std::size_t> behind;
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (excess(i) > 0)
                behind.push_back(i);
        if (behind.empty())
            break;
        lookedAgain = pass == 1 ? behind.size() : lookedAgain;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int round = pass * ARounds; round < (pass + 1) * ARounds; ++round)
            for (const std::size_t i : behind)
                measure(i, round);
    }
    std::printf("%6s %9s %9s %7s | %6s %9s %9s %7s %8s %s\n", "bytes", "one ns", "ref ns", "ratio", "split", "ours ns",
                "ref ns", "ratio", "ns more", "met");
    std::size_t missed = 0;
    double worstRatio = 0;
    std::size_t at = 0;
    for (std::size_t length = 0; length <= kLongest; ++length) {
        const std::size_t begin = at;
        while (at < cases.size() && cases[at].length == length)
            ++at;
        const std::size_t whole = at - 1; // the one-part case comes last
        std::size_t worst = whole;
        bool met = true;
        for (std::size_t i = begin; i < at; ++i) {
            if (excess(i) > 0) {
                met = false;
                ++missed;
            }
            worstRatio = std::max(worstRatio, figures(i).ratio);
            if (i != whole && (worst == whole || excess(i) > excess(worst)))
                worst = i;
        }
        const TFigures one = figures(whole), split = figures(worst);
        std::printf("%6zu %9.1f %9.1f %7.2f | %6zu %9.1f %9.1f %7.2f %8.1f %s\n", length, one.ours * 1e9,
                    one.ref * 1e9, one.ratio, cases[worst].first, split.ours * 1e9, split.ref * 1e9, split.ratio,
                    split.more * 1e9, met ? "yes" : "NO");
    }
    std::printf("CRC-32 streamed in parts: %zu cases (%zu given more rounds), %zu missing the goal, highest ratio "
                "%.2f; %zu disagreeing with libdeflate or zlib\n",
                cases.size(), lookedAgain, missed, worstRatio, disagreements);
    return disagreements == 0 ? 0 : 1;
}

} // namespace parts

} // namespace

int main(int argc, char** argv)
{
    const std::string note = std::string("SHA instructions: ") + (CpuFeatures().ShaNi ? "yes" : "no") +
        ", carry-less multiply: " + (CpuFeatures().Pclmul ? "yes" : "no") +
        ", on 512-bit vectors: " + (CpuFeatures().Vpclmul ? "yes" : "no") +
        ", AVX-512: " + (CpuFeatures().Avx512 ? "yes" : "no") + "\n";
    std::vector<TEntry> entries = Entries();
    AddShortMessages(entries);
    AddCrcMessages(entries);
    // --page-edges runs only the rows beside a page boundary, --parts only
    // the messages streamed in parts.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--page-edges") {
            FillBuffer(1u << 20);
            RunPageEdges(7);
            return 0;
        }
        if (std::string(argv[i]) == "--parts") {
            FillBuffer(1u << 20);
            return parts::Run(7);
        }
    }
    const int result = RunHashBenchmarks(argc, argv, kSize, entries, 7, note);
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).starts_with("--filter=");
    if (!filtered) {
        RunPageEdges(7);
        if (parts::Run(7) != 0)
            return 1;
    }
    return result;
}
