#include "QorFileFilterObjects.h"

#include "QorBasic.h"
#include "QorBasicCaseTables.h"
#include "QorCpuFeatures.h"
#include "QorBasicPageLoads.h"
#include "QorFileExtensions.h"
#include "QorRegExprA.h"
#include "QorRegExprW.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

bool HasWildcard(const std::string& AText) { return AText.find_first_of("*?") != std::string::npos; }

bool AnyWildcard(const TStrArray& AList)
{
    for (const auto& entry : AList)
        if (HasWildcard(entry))
            return true;
    return false;
}

bool ListContains(const TStrArray& AList, const std::string& AText)
{
    for (const auto& entry : AList)
        if (entry == AText)
            return true;
    return false;
}

std::string JoinList(const TStrArray& AList, const std::string& ASeparator)
{
    std::string result;
    for (size_t i = 0; i < AList.size(); ++i) {
        if (i > 0)
            result += ASeparator;
        result += AList[i];
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// TFileExtensionFilterObj
// ---------------------------------------------------------------------------

TFileExtensionFilterObj::TFileExtensionFilterObj(const std::string& ASpecific, const std::string& AGeneral)
{
    SetExtensions(ASpecific, AGeneral);
}

void TFileExtensionFilterObj::SetExtensions(const std::string& ASpecific, const std::string& AGeneral)
{
    storedSpecific_ = ASpecific;
    storedGeneral_ = AGeneral;
    ApplyExtensions(ASpecific, AGeneral);
}

void TFileExtensionFilterObj::ParseInto(TStrArray& AList, const std::string& AText, bool ASpecific)
{
    const std::string text = Trim(AText);
    if (text.empty())
        return;
    TStrArray pieces;
    ExplodeByCharSet(pieces, TCharSet(",;"), text, false);
    for (const auto& piece : pieces) {
        std::string entry = UTF8UpperCase(Trim(piece));
        std::erase(entry, '.');
        if (entry.empty())
            continue;
        // A general entry admits only the very same specific entry, so a
        // general JP*G does not admit a specific JPG.
        if (ASpecific && !general_.empty() && !ListContains(general_, entry))
            continue;
        AList.push_back(std::move(entry));
    }
}

void TFileExtensionFilterObj::ApplyExtensions(const std::string& ASpecific, const std::string& AGeneral)
{
    specific_.clear();
    general_.clear();
    ParseInto(general_, AGeneral, false);
    ParseInto(specific_, ASpecific, true);
    RebuildLookup();
}

void TFileExtensionFilterObj::SetAllowedExtensions(const std::string& AText)
{
    specific_.clear();
    ParseInto(specific_, AText, true);
    RebuildLookup();
}

void TFileExtensionFilterObj::AddExtensions(const std::string& AText, const std::string& ASeparator, bool AClear)
{
    if (AClear)
        specific_.clear();
    Explode(specific_, ASeparator, AText);
    AllowAllExtensions = specific_.empty();
}

void TFileExtensionFilterObj::RebuildLookup()
{
    effectiveSet_.Clear();
    generalSet_.Clear();
    if (!general_.empty()) {
        for (const auto& entry : specific_.empty() ? general_ : specific_)
            effectiveSet_.Put(entry, 1);
        for (const auto& entry : general_)
            generalSet_.Put(entry, 1);
    } else {
        for (const auto& entry : specific_)
            effectiveSet_.Put(entry, 1);
    }
    AllowAllExtensions = specific_.empty() && general_.empty();
    containsGeneral_ = !general_.empty();
    generalWildcards_ = AnyWildcard(general_);
    specificWildcards_ = AnyWildcard(specific_);
}

void TFileExtensionFilterObj::Assign(const TFileExtensionFilterObj& ASource)
{
    // The texts are built before the lists are emptied, so assigning a filter
    // to itself is safe.
    ApplyExtensions(ASource.GetExtensionsText(","), ASource.GetGeneralExtensionsText(","));
}

void TFileExtensionFilterObj::Revert() { ApplyExtensions(storedSpecific_, storedGeneral_); }

bool TFileExtensionFilterObj::IsAllowedExtension(const std::string& AExtension, bool AGeneral) const
{
    if (AllowAllExtensions)
        return true;
    if (!AGeneral) {
        if (effectiveSet_.Contains(AExtension))
            return true;
        return specificWildcards_ && StrArrayWildcardIndexOf(AExtension, false, true, specific_) >= 0;
    }
    if (general_.empty() || generalSet_.Contains(AExtension))
        return true;
    return generalWildcards_ && StrArrayWildcardIndexOf(AExtension, false, true, general_) >= 0;
}

std::string TFileExtensionFilterObj::GetDialogFilter() const
{
    TFileExtensionFileTypeRecArr groups;
    GroupExtensionsByType(groups, general_);
    TStrArray entries;
    for (const auto& group : groups) {
        const std::string* caption = &StrFiles; // also audio, video and web pages
        switch (group.FileType) {
        case kFileTypeText:
            caption = &StrTextFiles;
            break;
        case kFileTypeImage:
            caption = &StrImages;
            break;
        case kFileTypeDocument:
            caption = &StrDocuments;
            break;
        case kFileTypeFont:
            caption = &StrFonts;
            break;
        default:
            break;
        }
        entries.push_back(MakeDialogFilterEntry(*caption, group.Extensions));
    }
    if (AllowAllExtensions)
        entries.push_back(StrAllFiles + "|*.*");
    return JoinList(entries, "|");
}

std::string TFileExtensionFilterObj::GetExtensionsText(const std::string& ASeparator) const
{
    return JoinList(specific_, ASeparator);
}

std::string TFileExtensionFilterObj::GetGeneralExtensionsText(const std::string& ASeparator) const
{
    return JoinList(general_, ASeparator);
}

// ---------------------------------------------------------------------------
// TFileNameFilterObj
// ---------------------------------------------------------------------------

namespace {
void UpperCaseCodes(std::string_view AText, std::vector<uint32_t>& ACodes);
bool IsUpperCaseOfNonAscii(char AChar);
} // namespace

TFileNameFilterObj::TFileNameFilterObj(const std::string& APattern, bool AIsRegex, bool AMatchCase)
{
    SetFilter(APattern, AIsRegex, AMatchCase);
}

TFileNameFilterObj::~TFileNameFilterObj() = default;

void TFileNameFilterObj::SetFilterStr(const std::string& AValue)
{
    ApplyFilter(AValue, filterStrIsRegex_, filterStrMatchCase_);
}

void TFileNameFilterObj::SetFilterStrIsRegex(bool AValue) { ApplyFilter(filterStr_, AValue, filterStrMatchCase_); }

void TFileNameFilterObj::SetFilterStrMatchCase(bool AValue) { ApplyFilter(filterStr_, filterStrIsRegex_, AValue); }

void TFileNameFilterObj::SetFilter(const std::string& APattern, bool AIsRegex, bool AMatchCase)
{
    ApplyFilter(APattern, AIsRegex, AMatchCase);
    storedPattern_ = APattern;
    storedIsRegex_ = AIsRegex;
    filterStrMatchCase_ = AMatchCase;
}

void TFileNameFilterObj::ApplyFilter(const std::string& APattern, bool AIsRegex, bool AMatchCase)
{
    // The pattern may be our own field (SetFilterStrIsRegex and friends).
    const std::string pattern = APattern;
    allowAllNames_ = pattern.empty();
    filterStr_ = pattern;
    hasWildcard_ = HasWildcard(pattern);
    upperPattern_ = UTF8UpperCase(pattern);
    UpperCaseCodes(pattern, upperPatternCodes_);
    literalPrefix_.clear();
    if (AMatchCase) {
        for (const char c : pattern) {
            if (c == '*' || c == '?' || static_cast<unsigned char>(c) >= 0x80)
                break;
            literalPrefix_ += c;
        }
    } else {
        // From the code points: a character outside ASCII may upper-case to
        // one inside (ſ to S), which a name's S then matches.
        for (const uint32_t code : upperPatternCodes_) {
            if (code == '*' || code == '?' || code >= 0x80)
                break;
            literalPrefix_ += static_cast<char>(code);
        }
    }
    prefixCodes_ = 0;
    while (prefixCodes_ < upperPatternCodes_.size() && upperPatternCodes_[prefixCodes_] != '*' &&
           upperPatternCodes_[prefixCodes_] != '?')
        ++prefixCodes_;
    bytewiseWildcard_ = !AMatchCase && hasWildcard_ && pattern.find('?') == std::string::npos &&
        std::all_of(pattern.begin(), pattern.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && !IsUpperCaseOfNonAscii(AsciiUpperCase(c));
        });
    filterStrIsRegex_ = AIsRegex;
    filterStrMatchCase_ = AMatchCase;
    wildcardParts_ = {};
    const std::string& bytewise = AMatchCase ? filterStr_ : upperPattern_;
    const size_t firstStar = bytewise.find('*');
    if (firstStar != std::string::npos) {
        const size_t lastStar = bytewise.rfind('*');
        wildcardParts_.anyStar = true;
        wildcardParts_.head = {0, static_cast<uint32_t>(firstStar)};
        wildcardParts_.tail = {static_cast<uint32_t>(lastStar + 1),
                               static_cast<uint32_t>(bytewise.size() - lastStar - 1)};
        wildcardParts_.minLength = firstStar + bytewise.size() - lastStar - 1;
        for (size_t at = firstStar + 1; at < lastStar;) {
            const size_t next = bytewise.find('*', at);
            if (next > at) {
                wildcardParts_.middles.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(next - at)});
                wildcardParts_.minLength += next - at;
            }
            at = next + 1;
        }
    }
    headOnly_ = false;
    head_.clear();
    headOpenMask_ = 0;
    headWord_ = 0;
    headCompared_ = 0;
    headPlaces_ = 0;
    headOpenBytes_ = 0;
    if (wildcardParts_.anyStar && wildcardParts_.tail.length == 0 && wildcardParts_.middles.empty()) {
        // Without matching case from the code points, as the general test
        // compares them (a name's ASCII letter upper-cases to one code).
        std::vector<uint32_t> codes;
        if (AMatchCase)
            for (const char c : pattern)
                codes.push_back(static_cast<unsigned char>(c));
        else
            codes = upperPatternCodes_;
        const auto star = std::find(codes.begin(), codes.end(), uint32_t{'*'});
        const size_t length = static_cast<size_t>(star - codes.begin());
        headOnly_ = length <= 64 && std::all_of(codes.begin(), star, [](uint32_t c) { return c < 0x80; }) &&
            std::all_of(star, codes.end(), [](uint32_t c) { return c == '*'; });
        if (headOnly_) {
            for (size_t i = 0; i < length; ++i) {
                const char c = static_cast<char>(codes[i]);
                head_ += c;
                if (c == '?' || (!AMatchCase && IsUpperCaseOfNonAscii(c)))
                    headOpenMask_ |= uint64_t{1} << i;
            }
            if (length <= 8) {
                for (size_t i = 0; i < length; ++i) {
                    const unsigned shift = static_cast<unsigned>(8 * i);
                    headPlaces_ |= uint64_t{0xFF} << shift;
                    if (head_[i] != '?') {
                        headWord_ |= uint64_t{static_cast<unsigned char>(head_[i])} << shift;
                        headCompared_ |= uint64_t{0xFF} << shift;
                    }
                    if ((headOpenMask_ >> i & 1) != 0)
                        headOpenBytes_ |= uint64_t{0x80} << shift;
                }
            }
        }
    }
    if (AIsRegex && !pattern.empty())
        CompileRegex(filterStr_);
    else {
        regex_.reset();
        regexWhole_.reset();
        regexUTF8_.reset();
    }
}

bool TFileNameFilterObj::CompileRegex(const std::string& APattern)
{
    regex_.reset();
    regexWhole_.reset();
    regexUTF8_.reset();
    // Caseless matching rather than an upper-cased pattern: upper-casing
    // would turn \d into \D and \w into \W.
    auto regex = std::make_unique<TRegExprW>(TRegExprW::ToWide(APattern));
    regex->SetModifierI(!filterStrMatchCase_);
    if (!regex->Compile()) {
        filterStrIsRegex_ = false;
        return false;
    }
    regex_ = std::move(regex);
    // Names are matched by the same expression on their UTF-8 bytes, without
    // a UTF-16 copy: on valid text both engines see the same characters, and
    // a name with a byte that is no UTF-8 matches whole in neither (no match
    // takes in such a byte, nor the lone surrogate the wide form makes of it).
    if (IsValidUTF8(APattern)) {
        auto utf8 = std::make_unique<TRegExprA>(APattern);
        utf8->SetModifierI(!filterStrMatchCase_);
        if (utf8->Compile()) {
            regexUTF8_ = std::move(utf8);
            regexWhole_ = std::make_unique<TRegExprWholeA>(*regexUTF8_);
        }
    }
    return true;
}

void TFileNameFilterObj::Assign(const TFileNameFilterObj& ASource)
{
    ApplyFilter(ASource.filterStr_, ASource.filterStrIsRegex_, ASource.filterStrMatchCase_);
}

void TFileNameFilterObj::Revert() { ApplyFilter(storedPattern_, storedIsRegex_, filterStrMatchCase_); }

namespace {

// 0x80 in each byte of AWord that is zero, nothing elsewhere (exact, unlike
// the shorter form whose borrows mark the bytes above a zero too).
inline uint64_t ZeroBytes(uint64_t AWord)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((AWord & kLow7) + kLow7) | AWord | kLow7);
}

// The index of the highest marked byte of a word loaded at AStart.
inline size_t LastMarked(size_t AStart, uint64_t AMarks)
{
    return AStart + static_cast<size_t>(63 - __builtin_clzll(AMarks)) / 8;
}

#if defined(__x86_64__)

#define BARE_NAME_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,bmi,bmi2")))

// The delimiters, dots and bytes outside ASCII among the last 64 bytes of a
// path, or all of a shorter one, one bit a byte (bit i for the byte base +
// i), from loads that read nothing outside the path: one plain load of 64
// bytes, or two overlapping ones of 32 bytes, or a masked one of 32 in a
// path shorter than that, whose window touches no page the path does not.
// (A masked 64-byte load across a cache line costs several times as much on
// some CPUs.)
struct TPathTail {
    size_t base = 0;
    uint64_t inside = 0;
    uint64_t delims = 0;
    uint64_t dots = 0;
    uint64_t high = 0;
};

// A path of 1 to 31 bytes in one masked load of 32 bytes, APlace the lane
// of its first byte: mostly the 32 bytes that end with the path, which lie in
// its last page (an address that needs no window worked out first); near a
// page's start from a window within the path's pages.
BARE_NAME_AVX512_TARGET inline __m256i LoadShortPath(const char* AData, size_t ASize, unsigned& APlace)
{
    const auto end = reinterpret_cast<std::uintptr_t>(AData) + ASize;
    if (((end - 1) & (pageloads::kPageSize - 1)) >= 31) [[likely]] {
        APlace = static_cast<unsigned>(32 - ASize);
        return _mm256_maskz_loadu_epi8(~0u << APlace, AData + ASize - 32);
    }
    const pageloads::TWindow window = pageloads::PageWindow<32>(reinterpret_cast<const uint8_t*>(AData), ASize, 0);
    APlace = static_cast<unsigned>(window.Place);
    return _mm256_maskz_loadu_epi8(static_cast<__mmask32>(pageloads::BitRun(APlace, ASize)), window.Start);
}

template <bool ADotsToo> BARE_NAME_AVX512_TARGET inline TPathTail LoadPathTail(std::string_view APath)
{
    TPathTail tail;
    const char* data = APath.data();
    const size_t size = APath.size();
    if (size >= 64) {
        tail.base = size - 64;
        tail.inside = ~0ULL;
        const __m512i bytes = _mm512_loadu_si512(data + tail.base);
        tail.delims = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kPathDelim));
        if constexpr (ADotsToo) {
            tail.dots = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('.'));
            tail.high = _mm512_movepi8_mask(bytes);
        }
        return tail;
    }
    tail.inside = _bzhi_u64(~0ULL, static_cast<unsigned>(size));
    const __m256i delim = _mm256_set1_epi8(kPathDelim);
    [[maybe_unused]] const __m256i dot = _mm256_set1_epi8('.');
    if (size >= 32) {
        const unsigned shift = static_cast<unsigned>(size - 32);
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + shift));
        tail.delims =
            uint64_t{_mm256_cmpeq_epi8_mask(low, delim)} | uint64_t{_mm256_cmpeq_epi8_mask(high, delim)} << shift;
        if constexpr (ADotsToo) {
            tail.dots =
                uint64_t{_mm256_cmpeq_epi8_mask(low, dot)} | uint64_t{_mm256_cmpeq_epi8_mask(high, dot)} << shift;
            tail.high = uint64_t{_mm256_movepi8_mask(low)} | uint64_t{_mm256_movepi8_mask(high)} << shift;
        }
        return tail;
    }
    // A shorter path is one masked load of 32 bytes, its bits then moved
    // down by the path's place in it. Names of every length below 32 take
    // the same branch.
    if (size == 0)
        return tail;
    unsigned place;
    const __m256i bytes = LoadShortPath(data, size, place);
    tail.delims = uint64_t{_mm256_cmpeq_epi8_mask(bytes, delim)} >> place;
    if constexpr (ADotsToo) {
        tail.dots = uint64_t{_mm256_cmpeq_epi8_mask(bytes, dot)} >> place;
        tail.high = uint64_t{_mm256_movepi8_mask(bytes)} >> place;
    }
    return tail;
}

// The bit after the last delimiter of a tail that holds one or the whole
// path; false when a longer path's last 64 bytes hold none (its name may
// start further back).
inline bool NameLane(const TPathTail& ATail, size_t ASize, unsigned& ALane)
{
    if (ATail.delims == 0 && ASize > 64)
        return false;
    ALane = ATail.delims == 0 ? 0 : 64 - __builtin_clzll(ATail.delims);
    return true;
}

// BareName from the tail: the name's bounds come from the highest bits of
// the masks, without a branch per word whose outcome the length decides.
BARE_NAME_AVX512_TARGET bool TailBareName(std::string_view APath, std::string_view& AName, bool& AAscii)
{
    const TPathTail tail = LoadPathTail<true>(APath);
    unsigned lane = 0;
    if (!NameLane(tail, APath.size(), lane))
        return false;
    // The bits from the name's start on (none when the path ends with a delimiter).
    const uint64_t name = (lane >= 64 ? 0 : ~0ULL << lane) & tail.inside;
    const uint64_t dots = tail.dots & name;
    AAscii = (tail.high & name) == 0;
    const size_t end = dots == 0 ? APath.size() : tail.base + 63 - __builtin_clzll(dots);
    AName = APath.substr(tail.base + lane, end - tail.base - lane);
    return true;
}

// AfterDelimiter from the tail.
BARE_NAME_AVX512_TARGET bool TailAfterDelimiter(std::string_view APath, std::string_view& ARest)
{
    const TPathTail tail = LoadPathTail<false>(APath);
    unsigned lane = 0;
    if (!NameLane(tail, APath.size(), lane))
        return false;
    ARest = APath.substr(tail.base + lane);
    return true;
}

// The index after the last delimiter of a path of 1 to 31 bytes (0 without
// one), from one masked load of 32 bytes as LoadPathTail reads such a path.
BARE_NAME_AVX512_TARGET size_t ShortNameStart(std::string_view APath)
{
    const char* data = APath.data();
    const size_t size = APath.size();
    unsigned place;
    const __m256i bytes = LoadShortPath(data, size, place);
    const uint32_t delims = _mm256_cmpeq_epi8_mask(bytes, _mm256_set1_epi8(kPathDelim)) >> place;
    return delims == 0 ? 0 : static_cast<size_t>(32 - __builtin_clz(delims));
}

#endif

} // namespace

namespace {

// One pass from the end looks for the delimiter and the dot, eight bytes at
// a time (on this little-endian machine a word's bytes in memory order are
// its bytes from low to high).
std::string_view PortableBareName(std::string_view APath, bool& AAscii)
{
    const char* data = APath.data();
    size_t i = APath.size();
    size_t dot = std::string_view::npos;
    size_t start = 0;
    bool found = false;
    uint64_t any = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kDelims = kOnes * static_cast<unsigned char>(kPathDelim);
    constexpr uint64_t kDots = kOnes * static_cast<unsigned char>('.');
    // The word at AAt, of which the bytes in AKeep count.
    const auto step = [&](size_t AAt, uint64_t AKeep) {
        uint64_t word;
        std::memcpy(&word, data + AAt, 8);
        const uint64_t delims = ZeroBytes(word ^ kDelims) & AKeep;
        uint64_t dots = ZeroBytes(word ^ kDots) & AKeep;
        uint64_t name = AKeep;
        if (delims != 0) {
            // Only the bytes after the delimiter belong to the name.
            const unsigned top = static_cast<unsigned>(63 - __builtin_clzll(delims));
            const uint64_t above = top == 63 ? 0 : ~((2ULL << top) - 1);
            dots &= above;
            name &= above;
            start = LastMarked(AAt, delims) + 1;
            found = true;
        }
        any |= word & name;
        if (dot == std::string_view::npos && dots != 0)
            dot = LastMarked(AAt, dots);
    };
    for (; i >= 8 && !found; i -= 8)
        step(i - 8, ~0ULL);
    // The first bytes: the word at the start, without the bytes already seen.
    if (!found && i > 0 && APath.size() >= 8) {
        step(0, (1ULL << (8 * i)) - 1);
        i = 0;
    }
#endif
    for (; i > 0 && !found; --i) {
        const char c = data[i - 1];
        if (c == kPathDelim) {
            start = i;
            found = true;
        } else {
            any |= static_cast<unsigned char>(c);
            if (c == '.' && dot == std::string_view::npos)
                dot = i - 1;
        }
    }
    AAscii = (any & 0x8080808080808080ULL) == 0;
    const size_t end = dot == std::string_view::npos ? APath.size() : dot;
    return APath.substr(start, end - start);
}

// From the path's last 64 bytes (or all of a shorter path) in vector loads
// where the CPU allows and the name lies in them, else the portable way;
// inline in the name filter's test.
inline std::string_view BareNameOf(std::string_view APath, bool& AAscii)
{
#if defined(__x86_64__)
    std::string_view tailName;
    if (CpuUsable(cpu::kAvx512Bw) && TailBareName(APath, tailName, AAscii))
        return tailName;
#endif
    return PortableBareName(APath, AAscii);
}

} // namespace

std::string_view BareName(std::string_view APath, bool& AAscii) { return BareNameOf(APath, AAscii); }

namespace {

// A path shorter than 32 bytes, or of 64 bytes or more, from one load of its
// last 32 or 64 bytes where the CPU allows; others (or one whose name starts
// before its last 64 bytes) with memrchr. Inline in the name filter's test.
inline std::string_view AfterDelimiterOf(std::string_view APath)
{
#if defined(__x86_64__)
    if (CpuUsable(cpu::kAvx512Bw)) {
        if (APath.size() - 1 < 31)
            return APath.substr(ShortNameStart(APath));
        std::string_view rest;
        if (APath.size() >= 64 && TailAfterDelimiter(APath, rest))
            return rest;
    }
#endif
    const void* delimiter = memrchr(APath.data(), kPathDelim, APath.size());
    if (!delimiter)
        return APath;
    const char* start = static_cast<const char*>(delimiter) + 1;
    return {start, static_cast<size_t>(APath.data() + APath.size() - start)};
}

} // namespace

std::string_view AfterDelimiter(std::string_view APath) { return AfterDelimiterOf(APath); }

namespace {

char FoldAscii(char AChar, bool AFold) { return AFold && AChar >= 'a' && AChar <= 'z' ? AChar - 32 : AChar; }

// True when the bare name at the start of ARest surely does not start with
// the ASCII characters of APrefix. A byte outside ASCII leaves it open (it
// may start a character that upper-cases to ASCII). A byte that differs
// decides even where the bare name ends before it (at a dot), as a shorter
// name cannot start with the prefix either.
bool SurelyOtherStart(std::string_view ARest, std::string_view APrefix, bool AFold)
{
    for (size_t i = 0; i < APrefix.size(); ++i) {
        if (i >= ARest.size())
            return true;
        const char c = ARest[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (FoldAscii(c, AFold) != APrefix[i])
            return true;
    }
    return false;
}

// For a name of ASCII only, which upper-cases byte by byte, the checks below
// give what the code-point checks on the upper-cased name give: every
// character is one byte, and a pattern byte outside ASCII matches none.

// Names longer than this are upper-cased into a copy of their own.
constexpr size_t kFoldBuffer = 256;

// Whether the upper-case pattern occurs in the name upper-cased: the name is
// folded into a buffer on the stack and searched there (memchr for the first
// byte, then a comparison), not compared position by position.
bool ContainsAsciiCaseless(std::string_view AName, std::string_view APattern)
{
    if (APattern.size() > AName.size())
        return false;
    char stack[kFoldBuffer];
    std::string heap;
    char* folded = stack;
    if (AName.size() > kFoldBuffer) {
        heap.resize(AName.size());
        folded = heap.data();
    }
    for (size_t i = 0; i < AName.size(); ++i) {
        const char c = AName[i];
        folded[i] = static_cast<char>(c - ((static_cast<unsigned char>(c - 'a') < 26) << 5));
    }
    return std::string_view(folded, AName.size()).find(APattern) != std::string_view::npos;
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The bytes of APath from AStart on (at least one) in a word, the first as
// its lowest byte; of a shorter rest, zeros above it. Only the path's bytes
// are read: eight at AStart where they lie in the path, else the last eight,
// else (a path shorter than that) two overlapping halves or single bytes.
inline uint64_t FirstBytesWord(std::string_view APath, size_t AStart)
{
    const char* data = APath.data();
    const size_t size = APath.size();
    uint64_t word = 0;
    if (size - AStart >= 8) {
        std::memcpy(&word, data + AStart, 8);
        return word;
    }
    if (size >= 8) {
        std::memcpy(&word, data + size - 8, 8);
        return word >> 8 * (8 - (size - AStart));
    }
    if (size >= 4) {
        uint32_t low;
        uint32_t high;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + size - 4, 4);
        word = low | uint64_t{high} << 8 * (size - 4);
    } else {
        const auto byte = [data](size_t AAt) { return uint64_t{static_cast<unsigned char>(data[AAt])} << 8 * AAt; };
        word = byte(0) | byte(size / 2) | byte(size - 1);
    }
    return word >> 8 * AStart;
}
#endif

// Whether the pattern's part, "?" for any byte, matches AName at AAt.
inline bool PartMatchesAt(std::string_view AName, size_t AAt, const char* APart, size_t ALength, bool AFold)
{
    for (size_t i = 0; i < ALength; ++i)
        if (APart[i] != '?' && APart[i] != FoldAscii(AName[AAt + i], AFold))
            return false;
    return true;
}

} // namespace

bool TFileNameFilterObj::WildcardAscii(std::string_view AName, std::string_view APattern, bool AFold) const
{
    const TWildcardParts& parts = wildcardParts_;
    const char* pattern = APattern.data();
    const auto matchesAt = [&](size_t AAt, TWildcardPart APart) {
        return PartMatchesAt(AName, AAt, pattern + APart.start, APart.length, AFold);
    };
    if (!parts.anyStar)
        return AName.size() == APattern.size() && matchesAt(0, {0, static_cast<uint32_t>(APattern.size())});
    if (AName.size() < parts.minLength || !matchesAt(0, parts.head) ||
        !matchesAt(AName.size() - parts.tail.length, parts.tail))
        return false;
    size_t from = parts.head.length;
    const size_t limit = AName.size() - parts.tail.length;
    for (const TWildcardPart& middle : parts.middles) {
        size_t at = from;
        while (at + middle.length <= limit && !matchesAt(at, middle))
            ++at;
        if (at + middle.length > limit)
            return false;
        from = at + middle.length;
    }
    return true;
}

// Inline in IsAllowedName, its only caller.
__attribute__((always_inline)) inline TFileNameFilterObj::THeadAnswer
TFileNameFilterObj::HeadAnswer(std::string_view APath, std::string_view ARest) const
{
    // A name shorter than the head in bytes has fewer characters too. A
    // byte that differs refuses the name even where its bare name ends
    // before it (at a dot), as a shorter name cannot match either; up to
    // the first byte outside ASCII, bytes and characters are one.
    const size_t length = head_.size();
    if (length == 0)
        return THeadAnswer::Matched;
    if (ARest.size() < length)
        return THeadAnswer::Refused;
    const bool fold = !filterStrMatchCase_;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (length <= 8) {
        // One word, read from the path's own bytes, tested without a branch
        // on what its bytes are: names come in no order a predictor learns.
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kHigh = 0x8080808080808080ULL;
        const uint64_t word = FirstBytesWord(APath, static_cast<size_t>(ARest.data() - APath.data()));
        uint64_t folded = word;
        if (fold) {
            // 0x80 in each byte from "a" to "z", then 0x20 off those.
            const uint64_t low7 = word & ~kHigh;
            const uint64_t lower = (low7 + kOnes * (0x80 - 'a')) & ~(low7 + kOnes * (0x80 - 'z' - 1)) & ~word & kHigh;
            folded = word - (lower >> 2);
        }
        const uint64_t places = headPlaces_ & kHigh;
        const uint64_t differ = ~ZeroBytes((folded ^ headWord_) & headCompared_) & places;
        const uint64_t high = word & places;
        const uint64_t dots = ZeroBytes(word ^ kOnes * '.') & places;
        // The places before the first byte outside ASCII (all without one).
        const uint64_t firstHigh = high & (~high + 1);
        const uint64_t before = (firstHigh - 1) & places;
        // One test for both ways of refusing: which of them refuses changes
        // from name to name.
        if (((differ & before) | (firstHigh & ~headOpenBytes_)) != 0)
            return THeadAnswer::Refused;
        // A dot the head took may be where the bare name ends.
        return (high | dots) != 0 ? THeadAnswer::Open : THeadAnswer::Matched;
    }
#endif
    bool dot = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = ARest[i];
        if (static_cast<unsigned char>(c) >= 0x80)
            return (headOpenMask_ >> i & 1) != 0 ? THeadAnswer::Open : THeadAnswer::Refused;
        const char p = head_[i];
        if (p != '?' && p != FoldAscii(c, fold))
            return THeadAnswer::Refused;
        dot |= c == '.';
    }
    return dot ? THeadAnswer::Open : THeadAnswer::Matched;
}

namespace {

uint32_t SearchUpperCase(uint32_t ACodePoint)
{
    const TCaseMapping* end = kUpperCaseMappings + kUpperCaseMappingsCount;
    const TCaseMapping* hit = std::lower_bound(kUpperCaseMappings, end, ACodePoint,
                                               [](const TCaseMapping& m, uint32_t cp) { return m.From < cp; });
    return hit != end && hit->From == ACodePoint ? hit->To : ACodePoint;
}

// The upper case of the code points below U+0800 (the Latin, Greek, Cyrillic,
// Hebrew and Arabic letters of most names) read from a table built once from
// the mapping; the others searched in the mapping.
constexpr uint32_t kDirectUpperCase = 0x800;

uint32_t UpperCaseCodePoint(uint32_t ACodePoint)
{
    static const std::vector<uint32_t> direct = [] {
        std::vector<uint32_t> table(kDirectUpperCase);
        for (uint32_t cp = 0; cp < kDirectUpperCase; ++cp)
            table[cp] = SearchUpperCase(cp);
        return table;
    }();
    return ACodePoint < kDirectUpperCase ? direct[ACodePoint] : SearchUpperCase(ACodePoint);
}

// The code points MatchesWildcard compares for a caseless match, the text's
// upper case (invalid bytes standing for themselves in a private range),
// mapped one by one into a reused array instead of through two copies.
void UpperCaseCodes(std::string_view AText, std::vector<uint32_t>& ACodes)
{
    ACodes.clear();
    for (size_t i = 0; i < AText.size();) {
        const auto byte = static_cast<unsigned char>(AText[i]);
        if (byte < 0x80) {
            ACodes.push_back(static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(byte))));
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t length = DecodeUTF8(AText, i, cp);
        if (length == 0) {
            ACodes.push_back(0x110000u + byte);
            ++i;
            continue;
        }
        ACodes.push_back(UpperCaseCodePoint(cp));
        i += length;
    }
}

// Whether a character outside ASCII upper-cases to this ASCII one (ſ to S).
bool IsUpperCaseOfNonAscii(char AChar)
{
    static const std::array<bool, 128> targets = [] {
        std::array<bool, 128> table{};
        for (size_t i = 0; i < kUpperCaseMappingsCount; ++i)
            if (kUpperCaseMappings[i].From >= 0x80 && kUpperCaseMappings[i].To < 0x80)
                table[kUpperCaseMappings[i].To] = true;
        return table;
    }();
    const auto byte = static_cast<unsigned char>(AChar);
    return byte < 0x80 && targets[byte];
}

// True when the bare name at the start of ARest surely does not start with
// the first ACount of the upper-cased pattern's code points: the code points
// of ARest, mapped as UpperCaseCodes maps them, differ before the bare name
// could end (a dot that differs decides as well, as a shorter name cannot
// start with them either).
bool SurelyOtherStartCodes(std::string_view ARest, const std::vector<uint32_t>& ACodes, size_t ACount)
{
    size_t i = 0;
    for (size_t k = 0; k < ACount; ++k) {
        if (i >= ARest.size())
            return true;
        const auto byte = static_cast<unsigned char>(ARest[i]);
        uint32_t code = 0;
        if (byte < 0x80) {
            code = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(byte)));
            ++i;
        } else if (const size_t length = DecodeUTF8(ARest, i, code); length == 0) {
            code = 0x110000u + byte;
            ++i;
        } else {
            code = UpperCaseCodePoint(code);
            i += length;
        }
        if (code != ACodes[k])
            return true;
    }
    return false;
}

// UTF8UpperCase of the text into a reused string: the code points mapped one
// by one, a byte that starts no well-formed character kept as it is.
void UpperCaseUTF8(std::string_view AText, std::string& AOut)
{
    AOut.clear();
    for (size_t i = 0; i < AText.size();) {
        const auto byte = static_cast<unsigned char>(AText[i]);
        if (byte < 0x80) {
            AOut += AsciiUpperCase(static_cast<char>(byte));
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t length = DecodeUTF8(AText, i, cp);
        if (length == 0) {
            AOut += static_cast<char>(byte);
            ++i;
            continue;
        }
        AppendUTF8(AOut, UpperCaseCodePoint(cp));
        i += length;
    }
}

// MatchesWildcard's greedy match over code points.
bool WildcardCodes(const std::vector<uint32_t>& AText, const std::vector<uint32_t>& APattern)
{
    return MatchesWildcardSequence(AText, APattern, [](uint32_t c) { return c; });
}

} // namespace

bool TFileNameFilterObj::IsAllowedName(std::string_view AFileName) const
{
    if (allowAllNames_)
        return true;
    // An expression on the UTF-8 bytes (every valid one), whose match tries
    // its first unit itself before anything else.
    if (filterStrIsRegex_ && regexUTF8_) {
        bool ascii = false;
        const std::string_view bare = BareNameOf(AFileName, ascii);
        return ascii ? regexWhole_->Matches(bare) : regexUTF8_->ExecWhole(bare, false);
    }
    if (headOnly_ && !(filterStrIsRegex_ && regex_)) {
        const THeadAnswer answer = HeadAnswer(AFileName, AfterDelimiterOf(AFileName));
        if (answer != THeadAnswer::Open)
            return answer == THeadAnswer::Matched;
    }
    return IsAllowedNameGenerally(AFileName);
}

// Kept out of IsAllowedName, so that the head-only test does not pay for
// the frame of everything else.
__attribute__((noinline)) bool TFileNameFilterObj::IsAllowedNameGenerally(std::string_view AFileName) const
{
    // Most names of a wildcard search fail at their first bytes: those are
    // read after the last delimiter, before the bare name is cut out. (An
    // expression's match tries its first unit itself before anything else.)
    if (!(filterStrIsRegex_ && regex_) && hasWildcard_ && !literalPrefix_.empty()) {
        const std::string_view rest = AfterDelimiterOf(AFileName);
        if (SurelyOtherStart(rest, literalPrefix_, !filterStrMatchCase_))
            return false;
        // A first byte outside ASCII: its character decides without matching case.
        if (!filterStrMatchCase_ && !rest.empty() && static_cast<unsigned char>(rest[0]) >= 0x80 &&
            SurelyOtherStartCodes(rest, upperPatternCodes_, prefixCodes_))
            return false;
    }
    // Whether the name is ASCII comes with it: the bytes after the delimiter,
    // the extension's too (an extension outside ASCII only sends the name
    // the general way).
    bool ascii = false;
    const std::string_view bare = BareName(AFileName, ascii);
    // Without a compiled expression the pattern counts as plain text.
    if (filterStrIsRegex_ && regex_) {
        if (regexUTF8_)
            return regexUTF8_->ExecWhole(bare, ascii);
        wideScratch_ = TRegExprW::ToWide(bare);
        return regex_->ExecWhole(wideScratch_);
    }
    if (hasWildcard_) {
        if (ascii || bytewiseWildcard_)
            return WildcardAscii(bare, filterStrMatchCase_ ? filterStr_ : upperPattern_, !filterStrMatchCase_);
        if (filterStrMatchCase_)
            return MatchesWildcard(std::string(bare), filterStr_, false);
        // A pattern that starts with a character needs a name that starts
        // with it: the first character decides most names without the rest
        // being upper-cased.
        if (!upperPatternCodes_.empty() && upperPatternCodes_[0] != '*' && upperPatternCodes_[0] != '?') {
            if (bare.empty())
                return false;
            // As UpperCaseCodes maps it.
            const auto byte = static_cast<unsigned char>(bare[0]);
            uint32_t first = 0;
            if (byte < 0x80)
                first = static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(byte)));
            else if (DecodeUTF8(bare, 0, first) == 0)
                first = 0x110000u + byte;
            else
                first = UpperCaseCodePoint(first);
            if (first != upperPatternCodes_[0])
                return false;
        }
        UpperCaseCodes(bare, codeScratch_);
        return WildcardCodes(codeScratch_, upperPatternCodes_);
    }
    if (filterStrMatchCase_)
        return bare.find(filterStr_) != std::string_view::npos;
    if (ascii)
        return ContainsAsciiCaseless(bare, upperPattern_);
    UpperCaseUTF8(bare, upperScratch_);
    return upperScratch_.find(upperPattern_) != std::string::npos;
}
