#include "AdvancedColorListBoxFile.h"

#include "LargeArrayAllocator.h"
#include "QorBasic.h"
#include "QorFileLock.h"
#include "QorKeptFiles.h"
#include "QorTextFiles.h"
#include "QorTypes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// --- Store ---

namespace {

constexpr TColor kFileColors = TColor{1} << 24;
constexpr size_t kColorWords = kFileColors / 64;

// A bit per colour below 2^24, all clear. Zeroed pages come from the system
// untouched: a list of a few colours makes only the pages they fall on.
uint64_t* NewColorBits()
{
    auto* words = static_cast<uint64_t*>(std::calloc(kColorWords, sizeof(uint64_t)));
    if (words == nullptr)
        throw std::bad_alloc();
    return words;
}

bool BitOf(const uint64_t* AWords, TColor AColor) { return (AWords[AColor >> 6] >> (AColor & 63)) & 1; }

// Sets the colour's bit; whether it was set before.
bool SetBit(uint64_t* AWords, TColor AColor)
{
    uint64_t& word = AWords[AColor >> 6];
    const uint64_t bit = uint64_t{1} << (AColor & 63);
    const bool was = (word & bit) != 0;
    word |= bit;
    return was;
}

void ClearBit(uint64_t* AWords, TColor AColor) { AWords[AColor >> 6] &= ~(uint64_t{1} << (AColor & 63)); }

} // namespace

void TColorListStore::TFree::operator()(uint64_t* AWords) const { std::free(AWords); }

TColorListStore::TColorListStore(const TColorListStore& AOther)
    : AllowDuplicates(AOther.AllowDuplicates), FColors(AOther.FColors), FMore(AOther.FMore), FWide(AOther.FWide)
{
    if (AOther.FListed) {
        FListed.reset(NewColorBits());
        std::memcpy(FListed.get(), AOther.FListed.get(), kColorWords * sizeof(uint64_t));
    }
}

TColorListStore& TColorListStore::operator=(const TColorListStore& AOther)
{
    if (this != &AOther) {
        TColorListStore copy(AOther);
        *this = std::move(copy);
    }
    return *this;
}

void TColorListStore::CountIn(TColor AColor)
{
    if (AColor >= kFileColors) {
        ++FWide[AColor];
        return;
    }
    if (!FListed)
        FListed.reset(NewColorBits());
    if (SetBit(FListed.get(), AColor))
        ++FMore[AColor];
}

void TColorListStore::CountOut(TColor AColor)
{
    if (AColor >= kFileColors) {
        auto it = FWide.find(AColor);
        if (it != FWide.end() && --it->second == 0)
            FWide.erase(it);
        return;
    }
    if (!FListed)
        return;
    if (!FMore.empty()) {
        auto more = FMore.find(AColor);
        if (more != FMore.end()) {
            if (--more->second == 0)
                FMore.erase(more);
            return;
        }
    }
    ClearBit(FListed.get(), AColor);
}

bool TColorListStore::Contains(TColor AColor) const
{
    if (AColor >= kFileColors)
        return FWide.find(AColor) != FWide.end();
    return FListed && BitOf(FListed.get(), AColor);
}

int32_t TColorListStore::IndexOfColor(TColor AColor) const
{
    if (!Contains(AColor))
        return -1;
    auto it = std::find(FColors.begin(), FColors.end(), AColor);
    return it == FColors.end() ? -1 : static_cast<int32_t>(it - FColors.begin());
}

int32_t TColorListStore::AddColor(TColor AColor)
{
    if (!AllowDuplicates && Contains(AColor))
        return -1;
    FColors.push_back(AColor);
    CountIn(AColor);
    return Count() - 1;
}

void TColorListStore::SetColor(int32_t AIndex, TColor AColor)
{
    TColor& slot = FColors[static_cast<size_t>(AIndex)];
    if (slot == AColor)
        return;
    CountOut(slot);
    slot = AColor;
    CountIn(AColor);
}

void TColorListStore::Clear()
{
    // A short list clears its own bits; a long one gives the pages back.
    if (FListed && FColors.size() < 4096) {
        for (const TColor c : FColors)
            if (c < kFileColors)
                ClearBit(FListed.get(), c);
    } else {
        FListed.reset();
    }
    FColors.clear();
    FMore.clear();
    FWide.clear();
}

void TColorListStore::RemoveFlagged(const std::vector<bool>& AFlags)
{
    size_t kept = 0;
    for (size_t i = 0; i < FColors.size(); ++i) {
        if (i < AFlags.size() && AFlags[i])
            CountOut(FColors[i]);
        else
            FColors[kept++] = FColors[i];
    }
    FColors.resize(kept);
}

void TColorListStore::Truncate(int32_t ACount)
{
    while (Count() > ACount) {
        CountOut(FColors.back());
        FColors.pop_back();
    }
}

void TColorListStore::AppendUnchecked(const std::vector<TColor>& AColors)
{
    FColors.reserve(FColors.size() + AColors.size());
    for (TColor c : AColors) {
        FColors.push_back(c);
        CountIn(c);
    }
}

void TColorListStore::Move(int32_t AFrom, int32_t ATo)
{
    if (AFrom == ATo)
        return;
    auto from = FColors.begin() + AFrom;
    auto to = FColors.begin() + ATo;
    if (AFrom < ATo)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
}

// --- File format ---

std::string ColorListFileText(const std::vector<TColor>& AColors)
{
    std::string text;
    text.reserve(AColors.size() * 9);
    for (TColor c : AColors) {
        text += '#';
        text += ColorToHex(c);
        text += "\r\n";
    }
    return text;
}

namespace {

// A line qualifies when, without its "#" characters and trimmed of bytes
// below 33, exactly six hex digits remain.
bool LineColor(std::string_view ALine, TColor& AColor)
{
    auto kept = [](char c) { return c != '#' && static_cast<unsigned char>(c) >= 33; };
    size_t first = 0;
    while (first < ALine.size() && !kept(ALine[first]))
        ++first;
    if (first == ALine.size())
        return false;
    size_t last = ALine.size() - 1;
    while (!kept(ALine[last]))
        --last;
    if (last - first + 1 < 6)
        return false;
    int digits[6];
    int n = 0;
    for (size_t i = first; i <= last; ++i) {
        const char c = ALine[i];
        if (c == '#')
            continue;
        if (n == 6)
            return false;
        const int v = HexDigitValue(c);
        if (v < 0)
            return false;
        digits[n++] = v;
    }
    if (n != 6)
        return false;
    const TColor r = static_cast<TColor>(digits[0] * 16 + digits[1]);
    const TColor g = static_cast<TColor>(digits[2] * 16 + digits[3]);
    const TColor b = static_cast<TColor>(digits[4] * 16 + digits[5]);
    AColor = r | (g << 8) | (b << 16);
    return true;
}

} // namespace

namespace {

// The value of a hex digit, -1 for any other byte.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[static_cast<size_t>(c)] = static_cast<int8_t>(HexDigitValue(static_cast<char>(c)));
    return values;
}();

// Calls AAdd for every qualifying line of the text, in order. A line of
// exactly "#" and six hex digits (what saving writes) is read on the spot;
// every other line goes through LineColor.
template <typename Add> void ForEachListColor(std::string_view AText, Add&& AAdd)
{
    const char* const begin = AText.data();
    const char* const end = begin + AText.size();
    const auto find = [end](const char* AFrom, char AChar) -> const char* {
        const void* hit = AFrom < end ? std::memchr(AFrom, AChar, static_cast<size_t>(end - AFrom)) : nullptr;
        return hit ? static_cast<const char*>(hit) : end;
    };
    // Every CR LF, LF and CR ends a line, so a file whose lines were joined
    // from several systems loses none of them. Only a text without either
    // character is cut at its own other kind of line break.
    const char* nextCR = find(begin, '\r');
    const char* nextLF = find(begin, '\n');
    if (nextCR == end && nextLF == end) {
        const std::string otherBreak = DetectLineBreakChars(std::string(AText));
        size_t start = 0;
        while (true) {
            const size_t hit = otherBreak.empty() ? std::string_view::npos : AText.find(otherBreak, start);
            TColor c;
            if (LineColor(AText.substr(start, hit == std::string_view::npos ? std::string_view::npos : hit - start), c))
                AAdd(c);
            if (hit == std::string_view::npos)
                return;
            start = hit + otherBreak.size();
        }
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(begin);
    const char* p = begin;
    while (true) {
        if (end - p >= 7 && *p == '#' && (end - p == 7 || p[7] == '\r' || p[7] == '\n')) {
            const auto* digit = bytes + (p - begin) + 1;
            const int v0 = kHexValues[digit[0]], v1 = kHexValues[digit[1]], v2 = kHexValues[digit[2]];
            const int v3 = kHexValues[digit[3]], v4 = kHexValues[digit[4]], v5 = kHexValues[digit[5]];
            if ((v0 | v1 | v2 | v3 | v4 | v5) >= 0) {
                AAdd(static_cast<TColor>(v0 * 16 + v1) | static_cast<TColor>(v2 * 16 + v3) << 8 |
                     static_cast<TColor>(v4 * 16 + v5) << 16);
                p += 7;
                if (p == end)
                    return;
                p += p[0] == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
                continue;
            }
        }
        // Any other line: the next CR and LF are each looked for again only
        // once passed, so lines of one kind of break cost no search for the
        // other to the end each time.
        if (nextCR < p)
            nextCR = find(p, '\r');
        if (nextLF < p)
            nextLF = find(p, '\n');
        const char* lineEnd = std::min(nextCR, nextLF);
        TColor c;
        if (LineColor(std::string_view(p, static_cast<size_t>(lineEnd - p)), c))
            AAdd(c);
        if (lineEnd == end)
            return;
        p = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
    }
}

// Whether the bytes are their own text: no byte above 127 and no zero byte
// (so the detection finds plain ASCII and no UTF-16 or UTF-32), and no UTF-7
// mark at the start.
bool IsPlainAscii(std::string_view ABytes)
{
    if (ABytes.size() >= 4 && ABytes.substr(0, 3) == "+/v" &&
        (ABytes[3] == '+' || ABytes[3] == '/' || ABytes[3] == '8' || ABytes[3] == '9'))
        return false;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kLow = 0x0101010101010101ull;
    size_t i = 0;
    uint64_t any = 0;
    for (; i + 8 <= ABytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, ABytes.data() + i, 8);
        any |= (word & kHigh) | ((word - kLow) & ~word & kHigh);
    }
    for (; i < ABytes.size(); ++i)
        any |= static_cast<unsigned char>(ABytes[i]) - 1u >= 127u;
    return any == 0;
}

} // namespace

void ReadColorListText(const std::string& AText, const std::function<void(TColor)>& AAdd)
{
    ForEachListColor(AText, AAdd);
}

TColorListFileResult ReadColorListFile(const std::string& AFileName, std::string& AText)
{
    if (AFileName.empty())
        return TColorListFileResult::Missing;
    // One open file for the checks and the read, so a file swapped or grown
    // after the check is read within the bound all the same. Not blocking: a
    // FIFO opened for reading would wait for a writer.
    const int fd = open(AFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TColorListFileResult::Missing : TColorListFileResult::Unreadable;
    struct Closer {
        int Fd;
        ~Closer() { close(Fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return TColorListFileResult::Unreadable;
    if (S_ISDIR(st.st_mode))
        return TColorListFileResult::Missing;
    if (!S_ISREG(st.st_mode))
        return TColorListFileResult::Unreadable;
    if (st.st_size > kMaxColorListFileSize)
        return TColorListFileResult::TooLarge;
    try {
        // Read to the end, which a file that grew since the check (or one that
        // reports no size) may put further away, but never more than one byte
        // past the bound: that byte tells a file too large.
        const size_t limit = static_cast<size_t>(kMaxColorListFileSize) + 1;
        std::string bytes(std::min(std::max<size_t>(static_cast<size_t>(st.st_size) + 1, 4096), limit), '\0');
        size_t done = 0;
        for (;;) {
            if (done == bytes.size()) {
                if (bytes.size() >= limit)
                    break;
                bytes.resize(std::min(bytes.size() * 2, limit));
            }
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return TColorListFileResult::Unreadable;
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        if (done > static_cast<size_t>(kMaxColorListFileSize))
            return TColorListFileResult::TooLarge;
        bytes.resize(done);
        // Text as saving writes it decodes to itself: it is taken as it is.
        if (IsPlainAscii(bytes))
            AText = std::move(bytes);
        else
            AText = DecodeTextFileBytes(bytes);
    } catch (const std::exception&) {
        // Running out of memory while decoding: the file is unusable.
        return TColorListFileResult::Unreadable;
    }
    return TColorListFileResult::Loaded;
}

bool LoadColorListFile(TColorListStore& AStore, const std::string& AFileName, bool AClearFirst)
{
    std::string text;
    if (ReadColorListFile(AFileName, text) != TColorListFileResult::Loaded)
        return false;
    if (AClearFirst)
        AStore.Clear();
    ForEachListColor(text, [&AStore](TColor c) { AStore.AddColor(c); });
    return true;
}

namespace {

// One colour of the merge's table: how often the base lists it and how often
// it has been met here so far (and with the top bits, whether the slot is
// taken and whether the merged list holds the colour). Narrow counts keep the
// table small; a colour listed more often than they hold has the merge done
// again with wide ones.
template <typename TCount> struct TMergeSlot {
    static constexpr TCount kFlag = TCount{1} << (sizeof(TCount) * 8 - 1);
    static constexpr TCount kMaxCount = kFlag - 1;
    TColor Color;
    TCount Ours; // kFlag: the slot is taken
    TCount Base; // kFlag: the merged list holds the colour
};

// From this many colours in the three lists on, every colour below 2^24 has
// four bits of state (8 MiB in all, cleared in about a tenth of a
// millisecond; random reads of twice that would mostly miss the cache). The
// low three (kToMatch) tell how many of the base's occurrences of the colour
// are still to be matched here (0 to 6: the base's count, less one for each
// occurrence here), or are kInTable for a colour the base lists more than 6
// times, which is counted in the table instead; the top one (kHeld) tells
// whether the merged list holds the colour. Shorter lists keep all their
// colours in the table.
constexpr size_t kMergeStatesFrom = size_t{1} << 16;
constexpr size_t kStateWords = kFileColors / 16;
constexpr unsigned kToMatch = 7, kInTable = 7, kHeld = 8;

// The merge, counting repeated colours rather than searching for them: a
// colour added here is one met more often here than in the base (added at
// its first occurrence beyond the base's count unless the merged list holds
// it, with duplicates allowed at every one), a colour removed here one met
// less often (taken out of theirs as often as it was removed). Theirs is
// walked first to mark its colours held (a colour added here is never
// removed there, so for it being in theirs is being held), and again after
// the colours here were counted, to take the removed ones out. With long
// lists one look at a colour's state settles it; colours with higher bits,
// colours the base lists more than 6 times and all colours of short lists
// have slots of a table (open addressing, at most two thirds full, sized for
// all of them at the start) with their counts. False (and AResult left to be
// filled again) when a count outgrows TCount.
template <typename TCount>
bool MergeCounted(const std::vector<TColor>& ABase, const std::vector<TColor>& AOurs,
                  const std::vector<TColor>& ATheirs, bool AAllowDuplicates, std::vector<TColor>& AResult)
{
    using TSlot = TMergeSlot<TCount>;
    constexpr TCount kFlag = TSlot::kFlag;
    constexpr TCount kMax = TSlot::kMaxCount;
    const unsigned duplicates = AAllowDuplicates;
    const bool useStates = ABase.size() + AOurs.size() + ATheirs.size() >= kMergeStatesFrom;
    const auto wide = [](TColor AColor) { return AColor >= kFileColors; };
    const auto wideIn = [wide](const std::vector<TColor>& AColors) {
        return static_cast<size_t>(std::count_if(AColors.begin(), AColors.end(), wide));
    };
    const size_t keys = useStates ? ABase.size() / kInTable + wideIn(ABase) + wideIn(AOurs) + wideIn(ATheirs)
                                  : ABase.size() + AOurs.size() + ATheirs.size();
    int bits = 4;
    while ((size_t{1} << bits) < keys + keys / 2)
        ++bits;
    // Scratch arrays in huge pages: a few faults instead of a thousand.
    TLargeArray<TSlot> table;
    table.assign(size_t{1} << bits, TSlot{});
    TLargeArray<uint64_t> stateWords;
    if (useStates)
        stateWords.assign(kStateWords, 0);
    TSlot* const slots = table.data();
    const size_t mask = table.size() - 1;
    uint64_t* const states = stateWords.data();

    const auto flagOf = [](TCount ACount) { return static_cast<unsigned>(ACount >> (sizeof(TCount) * 8 - 1)); };
    const auto stated = [useStates](TColor AColor) { return useStates && AColor < kFileColors; };
    const auto shiftOf = [](TColor AColor) { return (AColor & 15) * 4; };
    const auto home = [bits](TColor AColor) {
        return static_cast<size_t>((uint64_t{AColor} * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
    };
    // The slot holding the colour, or the free one where it would go. Found
    // or not, the usual first probe ends the search through one branch,
    // which a colour there and one not there take alike.
    const auto slotAt = [slots, mask, home, flagOf](TColor AColor) -> TSlot& {
        for (size_t i = home(AColor);; i = (i + 1) & mask) {
            const uint32_t differs = slots[i].Color ^ AColor;
            if ((flagOf(slots[i].Ours) & ((differs | (0u - differs)) >> 31)) == 0)
                return slots[i];
        }
    };
    const auto take = [slotAt](TColor AColor) -> TSlot& {
        TSlot& slot = slotAt(AColor);
        slot.Color = AColor;
        slot.Ours |= kFlag;
        return slot;
    };
    // Each walk asks for the state (or with short lists the slot) of a
    // colour a few ahead: its read would otherwise wait on memory. (A
    // function of its own that only prefetched would be found to do nothing
    // and dropped.)
    const auto walk = [&](const std::vector<TColor>& AColors, auto AStep) {
        constexpr size_t kAhead = 32;
        const TColor* const colors = AColors.data();
        const size_t n = AColors.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) {
                const TColor ahead = colors[i + kAhead];
                if (useStates)
                    __builtin_prefetch(states + (ahead >> 4 & (kStateWords - 1)), 1);
                else
                    __builtin_prefetch(slots + home(ahead), 1);
            }
            AStep(colors[i]);
        }
    };

    unsigned full = 0;
    const auto countBase = [&full](TSlot& ASlot) {
        const unsigned atMax = (ASlot.Base & kMax) == kMax;
        full |= atMax;
        ASlot.Base = static_cast<TCount>(ASlot.Base + (atMax ^ 1u));
    };
    walk(ABase, [&](TColor c) {
        if (!stated(c)) {
            countBase(take(c));
            return;
        }
        uint64_t& word = states[c >> 4];
        const unsigned shift = shiftOf(c);
        const unsigned state = static_cast<unsigned>(word >> shift) & 15;
        const unsigned toMatch = state & kToMatch;
        if (toMatch < kInTable - 1) {
            word += uint64_t{1} << shift;
            return;
        }
        // The seventh time: the colour moves to the table with its count.
        if (toMatch != kInTable) {
            take(c).Base = static_cast<TCount>(toMatch);
            word += uint64_t{1} << shift;
        }
        countBase(slotAt(c));
    });
    walk(ATheirs, [&](TColor c) {
        if (stated(c))
            states[c >> 4] |= uint64_t{kHeld} << shiftOf(c);
        else
            take(c).Base |= kFlag;
    });

    // The colours added here, written through a pointer that moves on by
    // each one added, into scratch room after the room for theirs. Only the
    // final list is fresh memory (a page fault per 4 KiB written, a cost
    // that outweighs the merge's own work).
    TLargeArray<TColor> merged(ATheirs.size() + AOurs.size());
    TColor* const addedFrom = merged.data() + ATheirs.size();
    TColor* out = addedFrom;
    // One more occurrence here of a colour with a slot: whether it is added.
    // The decisions here are computed rather than branched on: with repeats
    // they follow no pattern a branch predictor could learn.
    const auto countHere = [&full, duplicates](TSlot& ASlot, unsigned AHeld) {
        const unsigned atMax = (ASlot.Ours & kMax) == kMax;
        full |= atMax;
        ASlot.Ours = static_cast<TCount>(ASlot.Ours + (atMax ^ 1u));
        return unsigned{(ASlot.Ours & kMax) > (ASlot.Base & kMax)} & (duplicates | (AHeld ^ 1u));
    };
    walk(AOurs, [&](TColor c) {
        unsigned added;
        if (!stated(c)) {
            TSlot& slot = take(c);
            added = countHere(slot, flagOf(slot.Base));
            slot.Base = static_cast<TCount>(slot.Base | kFlag * static_cast<TCount>(added));
        } else {
            uint64_t& word = states[c >> 4];
            const unsigned shift = shiftOf(c);
            const unsigned state = static_cast<unsigned>(word >> shift) & 15;
            const unsigned held = (state & kHeld) >> 3;
            if ((state & kToMatch) == kInTable) {
                added = countHere(slotAt(c), held);
                word |= uint64_t{added * kHeld} << shift;
            } else {
                // One of the base's occurrences matched, or else added
                // unless held (and then held).
                const unsigned matched = unsigned{(state & kToMatch) != 0};
                added = (matched ^ 1u) & (duplicates | (held ^ 1u));
                word = (word - (uint64_t{matched} << shift)) | (uint64_t{added * kHeld} << shift);
            }
        }
        *out = c;
        out += added;
    });
    if (full)
        return false;

    // Theirs, each colour removed here (more often in the base than here)
    // taken out as often as it was removed: its occurrences still to match
    // fall by one each time.
    TColor* kept = merged.data();
    walk(ATheirs, [&](TColor c) {
        unsigned removed;
        uint64_t* word = nullptr;
        unsigned shift = 0, state = kInTable;
        if (stated(c)) {
            word = states + (c >> 4);
            shift = shiftOf(c);
            state = static_cast<unsigned>(*word >> shift) & 15;
        }
        if ((state & kToMatch) == kInTable) {
            TSlot& slot = slotAt(c);
            removed = (slot.Base & kMax) > (slot.Ours & kMax);
            slot.Base = static_cast<TCount>(slot.Base - removed);
        } else {
            removed = (state & kToMatch) != 0;
            *word -= uint64_t{removed} << shift;
        }
        *kept = c;
        kept += removed ^ 1u;
    });
    AResult.reserve(static_cast<size_t>((kept - merged.data()) + (out - addedFrom)));
    AResult.assign(merged.data(), kept);
    AResult.insert(AResult.end(), addedFrom, out);
    return true;
}

} // namespace

std::vector<TColor> MergeColorLists(const std::vector<TColor>& ABase, const std::vector<TColor>& AOurs,
                                    const std::vector<TColor>& ATheirs, bool AAllowDuplicates)
{
    // Counted as multisets: a colour twice in the base and once here was
    // removed once, a colour once in the base and three times here added twice.
    std::vector<TColor> result;
    if (!MergeCounted<uint16_t>(ABase, AOurs, ATheirs, AAllowDuplicates, result))
        MergeCounted<uint64_t>(ABase, AOurs, ATheirs, AAllowDuplicates, result);
    return result;
}

bool SaveColorListFile(const std::vector<TColor>& AColors, const std::string& AFileName)
{
    return SaveTextFile(ColorListFileText(AColors), AFileName, kEncodingUTF8BOM, TSaveMode::Replace, TBOMMode::NoBOM,
                        static_cast<uint64_t>(kMaxColorListFileSize));
}

const TKeptFileNames& KeptColorListNames()
{
    static const TKeptFileNames names{"colors-unsaved", "txt", "colors.txt"};
    return names;
}

std::string KeepColorListBeside(const std::vector<TColor>& AColors, const std::string& AFolder)
{
    std::string text;
    try {
        text = ColorListFileText(AColors);
    } catch (const std::exception&) {
        errno = ENOMEM;
        return {};
    }
    return KeepFileBeside(text, AFolder, KeptColorListNames(), static_cast<uint64_t>(kMaxColorListFileSize));
}

// --- The file a window keeps with its settings ---

namespace {

// What tells one state of a file from another: device, inode, size and the
// time of the last change in nanoseconds; empty for a missing file. A file
// replaced through a temporary one gets a new inode.
std::string ColorListFileStamp(const std::string& APath)
{
    struct stat info {};
    if (APath.empty() || ::stat(APath.c_str(), &info) != 0)
        return {};
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) +
        ":" + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
        std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}

} // namespace

bool IsColorListText(const std::string& AText)
{
    size_t colors = 0;
    ReadColorListText(AText, [&colors](TColor) { ++colors; });
    size_t lines = 0;
    bool filled = false;
    for (const char c : AText) {
        if (c == '\r' || c == '\n') {
            lines += filled ? 1 : 0;
            filled = false;
        } else if (static_cast<unsigned char>(c) > ' ') {
            filled = true;
        }
    }
    lines += filled ? 1 : 0;
    return colors >= lines;
}

TColorListFileCheck CheckColorListFile(const std::string& APath)
{
    TColorListFileCheck check;
    switch (ReadColorListFile(APath, check.Text)) {
    case TColorListFileResult::Missing: {
        std::error_code error;
        if (std::filesystem::is_directory(APath, error))
            check.Problem = TColorListFileProblem::Folder;
        return check;
    }
    case TColorListFileResult::TooLarge:
        check.Problem = TColorListFileProblem::TooLarge;
        return check;
    case TColorListFileResult::Unreadable: {
        struct stat info {};
        if (::stat(APath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            check.Problem = TColorListFileProblem::NotRegular;
        } else {
            check.Problem = TColorListFileProblem::Unreadable;
            check.Error = ::access(APath.c_str(), R_OK) != 0 ? errno : EIO;
        }
        return check;
    }
    case TColorListFileResult::Loaded:
        break;
    }
    check.Loaded = true;
    if (!IsColorListText(check.Text))
        check.Problem = TColorListFileProblem::OtherLines;
    return check;
}

void TColorListBase::Keep(const std::vector<TColor>& AColors, const std::string& APath)
{
    Colors = AColors;
    Path = APath;
    Stamp = ColorListFileStamp(APath);
}

bool TColorListBase::Holds(const std::vector<TColor>& AColors, const std::string& APath) const
{
    return APath == Path && AColors == Colors;
}

TColorListSaveResult SaveColorListMerged(const TColorListBase& ABase, const TColorListSave& ASave)
{
    TColorListSaveResult result;
    result.Colors = ASave.Colors;
    bool merged = false;
    TMergedSave save;
    save.Path = ASave.Path;
    save.LockTimeoutMs = ASave.LockTimeoutMs;
    save.MaxBytes = static_cast<uint64_t>(kMaxColorListFileSize);
    save.WhileWaiting = ASave.WhileWaiting;
    std::vector<const TTakenColorList*> ours;
    save.Merge = [&](std::string& AText) {
        // Taken files another window took meanwhile are in the file now.
        std::vector<TColor> base = ABase.Colors;
        ours.clear();
        for (const TTakenColorList& taken : ASave.Taken) {
            if (IsUnchangedKeptColorList(taken.File))
                ours.push_back(&taken);
            else
                base.insert(base.end(), taken.Added.begin(), taken.Added.end());
        }
        if (ASave.Path != ABase.Path || ColorListFileStamp(ASave.Path) != ABase.Stamp) {
            // Another window (or the user) wrote the file since this list was
            // read or written: its changes since then go into what the file
            // holds now. What is there is replaced only when it is a colour list.
            TColorListFileCheck check = CheckColorListFile(ASave.Path);
            result.Problem = check.Problem;
            result.Error = check.Error;
            if (check.Problem != TColorListFileProblem::None)
                return std::string("it is not the color list's to replace");
            // An empty file is a list too: one another window cleared.
            if (check.Loaded && ASave.Path == ABase.Path) {
                std::vector<TColor> theirs;
                ReadColorListText(check.Text, [&theirs](TColor AColor) { theirs.push_back(AColor); });
                result.Colors = MergeColorLists(base, ASave.Colors, theirs, ASave.AllowDuplicates);
                merged = true;
            }
        }
        AText = ColorListFileText(result.Colors);
        return std::string();
    };
    save.OnSaved = [&] {
        // Still under the lock: no other window takes them meanwhile.
        for (const TTakenColorList* taken : ours)
            if (IsUnchangedKeptColorList(taken->File) && ::unlink(taken->File.Path.c_str()) == 0)
                result.Removed.push_back(taken->File.Path);
        if (ASave.OnSaved)
            ASave.OnSaved(merged);
    };
    const TMergedSaveResult saved = save.Run();
    result.Status = saved.Status;
    result.Holder = saved.Holder;
    result.Reason = saved.Reason;
    if (saved.Status == TMergedSaveStatus::WriteFailed) {
        // What stands there now says more than the error, where it is no file
        // the list can take.
        const TColorListFileCheck check = CheckColorListFile(ASave.Path);
        result.Problem = check.Problem;
        result.Error = check.Error;
        // A list too long to be read back is not written.
        if (saved.Error == EFBIG) {
            result.Problem = TColorListFileProblem::TooLarge;
            result.Error = EFBIG;
        } else if (check.Problem == TColorListFileProblem::None) {
            result.Problem = TColorListFileProblem::Unreadable;
            result.Error = saved.Error != 0 ? saved.Error : EIO;
        }
    }
    return result;
}

std::vector<TKeptColorList> FindKeptColorLists(const std::string& AListPath)
{
    const std::filesystem::path folder = std::filesystem::path(AListPath).parent_path();
    TKeptFileNames names = KeptColorListNames();
    names.SavedName = std::filesystem::path(AListPath).filename().string();
    // A temporary file of a save is left over only when no window saves now:
    // one that does holds the lock.
    const TFileLock lock(AListPath, 0);
    const std::vector<std::string> files = FindKeptFiles(folder.string(), names, lock.Held());
    std::vector<TKeptColorList> lists;
    for (const std::string& file : files) {
        const std::string identity = KeptFileIdentity(file);
        TColorListFileCheck check = CheckColorListFile(file);
        // Replaced while read: the next start reads it whole.
        if (identity.empty() || KeptFileIdentity(file) != identity)
            continue;
        // A temporary file cut short holds a part of a line at its end.
        const bool temporary = !IsKeptFileName(std::filesystem::path(file).filename().string(), names);
        if (check.Loaded &&
            (check.Problem == TColorListFileProblem::None ||
             (check.Problem == TColorListFileProblem::OtherLines && temporary)))
            lists.push_back({file, std::move(check.Text), identity});
    }
    return lists;
}

bool IsUnchangedKeptColorList(const TKeptColorList& AKept)
{
    if (AKept.Identity.empty() || KeptFileIdentity(AKept.Path) != AKept.Identity)
        return false;
    const TColorListFileCheck check = CheckColorListFile(AKept.Path);
    return check.Loaded && check.Text == AKept.Text && KeptFileIdentity(AKept.Path) == AKept.Identity;
}
