#include "QorDocINI.h"

#include "QorBasic.h"
#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trimmed(std::string_view AText)
{
    size_t first = 0;
    size_t last = AText.size();
    while (first < last && IsBlank(AText[first]))
        ++first;
    while (last > first && IsBlank(AText[last - 1]))
        --last;
    return AText.substr(first, last - first);
}

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

bool ContainsEscapeOrBreak(const std::string& AText)
{
    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (IsBreak(c))
            return true;
        if (c == '\\' && i + 1 < AText.size() && (AText[i + 1] == 'r' || AText[i + 1] == 'n'))
            return true;
    }
    return false;
}

// The number of "~" from APos on.
size_t TildesAt(std::string_view AText, size_t APos)
{
    size_t count = 0;
    while (APos + count < AText.size() && AText[APos + count] == '~')
        ++count;
    return count;
}

// CR and LF become \r and \n; a \r or \n already in the text gets its
// backslash doubled, so that reading can tell the two apart. A backslash
// followed by a line break, directly or after some "~", gets one "~" more
// ("\~\n" for a backslash before an LF): a doubled backslash there would
// read back as an escaped \n, which older files hold for texts such as
// "\\nas".
std::string EscapeLineBreaks(const std::string& AText)
{
    if (!ContainsEscapeOrBreak(AText))
        return AText;
    std::string result;
    result.reserve(AText.size() + 8);
    for (size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '\r') {
            result += "\\r";
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\\' && i + 1 < AText.size() && (AText[i + 1] == 'r' || AText[i + 1] == 'n')) {
            result += "\\\\";
            result += AText[++i];
        } else if (const size_t tildes = TildesAt(AText, i + 1);
                   c == '\\' && i + 1 + tildes < AText.size() && IsBreak(AText[i + 1 + tildes])) {
            result += '\\';
            result.append(tildes + 1, '~');
            i += tildes;
        } else {
            result += c;
        }
    }
    return result;
}

// Whether a line-break escape (\r or \n, not a doubled \\r or \\n) starts at APos.
bool IsBreakEscapeAt(std::string_view AStored, size_t APos)
{
    return APos + 1 < AStored.size() && AStored[APos] == '\\' &&
           (AStored[APos + 1] == 'r' || AStored[APos + 1] == 'n');
}

// Undoes EscapeLineBreaks. A stored value without a backslash and "~" in a
// row is read by the shared unescaping routine, as files were always read.
std::string UnescapeStoredValue(const std::string& AStored)
{
    if (AStored.find("\\~") == std::string::npos)
        return UnescapeLineBreaks(AStored);
    std::string result;
    result.reserve(AStored.size());
    const std::string_view stored(AStored);
    for (size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c != '\\' || i + 1 >= stored.size()) {
            result += c;
        } else if (stored[i + 1] == '\\' && i + 2 < stored.size() && (stored[i + 2] == 'r' || stored[i + 2] == 'n')) {
            result += '\\';
            result += stored[i + 2];
            i += 2;
        } else if (stored[i + 1] == 'r' || stored[i + 1] == 'n') {
            result += stored[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else if (const size_t tildes = TildesAt(stored, i + 1);
                   tildes > 0 && IsBreakEscapeAt(stored, i + 1 + tildes)) {
            result += '\\';
            result.append(tildes - 1, '~');
            i += tildes;
        } else {
            result += c;
        }
    }
    return result;
}

// A list key: AName, "|" and decimal digits.
bool IsListKeyOf(const std::string& AKey, const std::string& AName)
{
    if (AKey.size() <= AName.size() + 1 || !AKey.starts_with(AName) || AKey[AName.size()] != '|')
        return false;
    return std::all_of(AKey.begin() + static_cast<std::ptrdiff_t>(AName.size()) + 1, AKey.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// A trimmed line "[name]": longer than two bytes, its first "]" its last byte.
bool IsHeaderLine(std::string_view ATrimmed)
{
    return ATrimmed.size() > 2 && ATrimmed.front() == '[' && ATrimmed.find(']') == ATrimmed.size() - 1;
}

// A name that comes back from its header line "[name]".
bool IsReadableSectionName(const std::string& AName)
{
    return !AName.empty() && AName.find_first_of("]\r\n") == std::string::npos;
}

// A key whose line "key=value" comes back as this entry, not as a comment,
// a header or a different key.
bool IsReadableEntry(const std::string& AKey, const std::string& AStoredValue, char ACommentChar)
{
    if (AKey.empty() || AKey[0] == ACommentChar || AKey.find_first_of("=\r\n") != std::string::npos ||
        AStoredValue.find_first_of("\r\n") != std::string::npos)
        return false;
    // Only a key that opens with "[" can make its line look like a header.
    const std::string_view key = Trimmed(AKey);
    if (key.empty() || key.front() != '[')
        return true;
    return !IsHeaderLine(Trimmed(AKey + "=" + AStoredValue));
}

// The next line of AText from APos on, cut at CR LF, LF or CR alike, so that a
// hand-edited file with mixed line breaks keeps every line; APos moves past the
// break. A text without CR and LF is cut at the line break it holds.
class TLineCutter {
public:
    explicit TLineCutter(std::string_view AText) : text_(AText)
    {
        nextCR_ = Find('\r', 0);
        nextLF_ = Find('\n', 0);
        if (nextCR_ == std::string_view::npos && nextLF_ == std::string_view::npos)
            otherBreak_ = DetectLineBreakChars(std::string(AText));
    }
    bool Next(std::string_view& ALine)
    {
        if (position_ > text_.size())
            return false;
        size_t end;
        size_t breakLength = 1;
        if (otherBreak_.empty()) {
            // The next CR and the next LF are each looked for once, not at
            // every line: a file of LF lines holds no CR to the end.
            if (nextCR_ < position_)
                nextCR_ = Find('\r', position_);
            if (nextLF_ < position_)
                nextLF_ = Find('\n', position_);
            end = std::min(nextCR_, nextLF_);
            if (end != std::string_view::npos && text_[end] == '\r' && nextLF_ == end + 1)
                breakLength = 2;
        } else {
            end = text_.find(otherBreak_, position_);
            breakLength = otherBreak_.size();
        }
        if (end == std::string_view::npos)
            end = text_.size();
        ALine = text_.substr(position_, end - position_);
        position_ = end + breakLength;
        return true;
    }

private:
    size_t Find(char AChar, size_t AFrom) const
    {
        if (AFrom >= text_.size())
            return std::string_view::npos;
        const void* hit = std::memchr(text_.data() + AFrom, AChar, text_.size() - AFrom);
        return hit == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(hit) - text_.data());
    }

    std::string_view text_;
    std::string otherBreak_;
    size_t position_ = 0;
    size_t nextCR_ = 0;
    size_t nextLF_ = 0;
};

// The headers a text may hold at most, for reserving room ahead: the lines
// that start with "[" (a header indented with blanks is not counted, and
// the room then grows as sections come), at most one per eight bytes.
size_t HeaderEstimate(std::string_view AText)
{
    size_t count = !AText.empty() && AText[0] == '[' ? 1 : 0;
    for (size_t i = 1; i < AText.size(); ++i)
        count += static_cast<size_t>(AText[i] == '[') &
                 (static_cast<size_t>(AText[i - 1] == '\n') | static_cast<size_t>(AText[i - 1] == '\r'));
    return std::min(count, AText.size() / 8 + 1);
}

} // namespace

// ---- entries ----

std::string_view TDocINIEntries::KeyAt(size_t AIndex) const
{
    // Every line holds an "=" before its LF.
    const std::string_view line = FText.substr(FStarts[AIndex]);
    return line.substr(0, line.find('='));
}

std::string_view TDocINIEntries::ValueAt(size_t AIndex) const
{
    const std::string_view line = FText.substr(FStarts[AIndex]);
    const size_t equals = line.find('=');
    return line.substr(equals + 1, line.find('\n', equals) - equals - 1);
}

bool TDocINILines::Fits(size_t ABytes) const
{
    return FText.size() + ABytes <= std::numeric_limits<uint32_t>::max();
}

bool TDocINILines::Append(std::string_view AKey, std::string_view AValue)
{
    const size_t bytes = AKey.size() + AValue.size() + 2;
    if (!Fits(bytes)) {
        Compact();
        if (!Fits(bytes))
            return false;
    }
    FStarts.push_back(static_cast<uint32_t>(FText.size()));
    FText.append(AKey);
    FText += '=';
    FText.append(AValue);
    FText += '\n';
    return true;
}

bool TDocINILines::SetValue(size_t AIndex, std::string_view AValue)
{
    const std::string key(View().KeyAt(AIndex));
    const size_t oldBytes = key.size() + View().ValueAt(AIndex).size() + 2;
    const size_t bytes = key.size() + AValue.size() + 2;
    if (!Fits(bytes)) {
        Compact();
        if (!Fits(bytes))
            return false;
    }
    FStarts[AIndex] = static_cast<uint32_t>(FText.size());
    FText += key;
    FText += '=';
    FText.append(AValue);
    FText += '\n';
    FUnused += oldBytes;
    if (FUnused > FText.size() / 2 && FUnused > 4096)
        Compact();
    return true;
}

void TDocINILines::Reserve(size_t AEntries, size_t ABytes)
{
    FStarts.reserve(AEntries);
    FText.reserve(ABytes);
}

void TDocINILines::Compact()
{
    if (FUnused == 0)
        return;
    Rewrite([](size_t, std::string&) { return true; });
}

void TDocINILines::Rewrite(const std::function<bool(size_t AIndex, std::string& AKey)>& AKeep)
{
    const TDocINIEntries entries = View();
    TDocINILines kept;
    kept.Reserve(FStarts.size(), FText.size() - FUnused);
    std::string key;
    for (size_t i = 0; i < entries.size(); ++i) {
        key.assign(entries.KeyAt(i));
        if (AKeep(i, key))
            kept.Append(key, entries.ValueAt(i));
    }
    *this = std::move(kept);
}

// ---- the list of sections ----

size_t TDocINISections::size() const { return FDocument->SectionCount(); }

TDocINISection TDocINISections::operator[](size_t AIndex) const
{
    return {std::string(FDocument->NameOf(AIndex)), FDocument->EntriesOf(AIndex)};
}

TDocINISection TDocINISections::at(size_t AIndex) const
{
    if (AIndex >= size())
        throw std::out_of_range("TDocINISections::at: index " + std::to_string(AIndex) + " past " +
                                std::to_string(size()) + " sections");
    return (*this)[AIndex];
}

TDocINI::TDocINI()
{
    // Comment cells are addressed per section and entry; widening every row to
    // the longest one would cost memory for nothing.
    Comments.ExpandLinesToSameLength = false;
}

TDocINI::~TDocINI() = default;

std::unique_ptr<TDocINI> TDocINI::CreateFromFile(const std::string& AFileName)
{
    auto document = std::make_unique<TDocINI>();
    document->LoadFromFile(AFileName);
    return document;
}

// ---- sections ----

std::string_view TDocINI::NameOf(size_t ASection) const
{
    const size_t begin = ASection == 0 ? 0 : FNameEnds[ASection - 1];
    return std::string_view(FNames).substr(begin, FNameEnds[ASection] - begin);
}

TDocINIEntries TDocINI::EntriesOf(size_t ASection) const
{
    const TEntriesPlace& place = FPlaces[ASection];
    if (place.Count == kOwnLines)
        return FOwnLines[place.First].View();
    return {FPackedText, PackedStartsOf(place), place.Count};
}

namespace {

// The packed lines of a section lie in a row: from its first start to the LF
// of its last line.
size_t PackedEnd(std::string_view AText, const uint32_t* AStarts, size_t ALast)
{
    return AText.find('\n', AStarts[ALast]) + 1;
}

// Section names are short: eight bytes at a time, mixed by multiplying. The
// name table takes its slot from the low bits and a tag from the top seven.
uint32_t NameHash(std::string_view AName)
{
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ AName.size();
    const char* p = AName.data();
    size_t left = AName.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    uint64_t tail = 0;
    for (size_t i = 0; i < left; ++i)
        tail |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    hash = (hash ^ tail) * 0x94D049BB133111EBull;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(hash >> 32);
}

// The later sections of a name in their order (a later section is never
// section 0): a run of three or more the same distance apart, as sections
// of one name in a row or of names taking turns are, is its first index,
// the distance negated and the count negated; any other section its index.
// A list costs four bytes a section at most, and a run nothing more.
void AddLaterSection(TIntArray& AList, int32_t AIndex)
{
    const size_t n = AList.size();
    if (n >= 3 && AList[n - 1] < 0) {
        const int64_t first = AList[n - 3], step = -int64_t{AList[n - 2]}, count = -int64_t{AList[n - 1]};
        if (first + step * count == AIndex && count < std::numeric_limits<int32_t>::max()) {
            AList[n - 1] = static_cast<int32_t>(-(count + 1));
            return;
        }
    } else if (n >= 2 && AList[n - 2] >= 0 && AList[n - 1] - AList[n - 2] == AIndex - AList[n - 1]) {
        // Two single sections and this one, the same distance apart.
        AList[n - 1] = -(AIndex - AList[n - 1]);
        AList.push_back(-3);
        return;
    }
    AList.push_back(AIndex);
}

// Calls AVisit with each section of AList (from the last with AReverse) until
// it returns true; true when it did.
template <typename Visit> bool VisitLaterSections(const TIntArray& AList, bool AReverse, Visit& AVisit)
{
    // A run, or a single section as a run of one.
    struct TRun {
        int64_t First, Step, Count;
    };
    if (!AReverse) {
        for (size_t i = 0; i < AList.size();) {
            const bool run = i + 1 < AList.size() && AList[i + 1] < 0;
            const TRun r = run ? TRun{AList[i], -int64_t{AList[i + 1]}, -int64_t{AList[i + 2]}} : TRun{AList[i], 0, 1};
            for (int64_t k = 0; k < r.Count; ++k)
                if (AVisit(static_cast<int32_t>(r.First + k * r.Step)))
                    return true;
            i += run ? 3 : 1;
        }
        return false;
    }
    for (size_t i = AList.size(); i > 0;) {
        const bool run = AList[i - 1] < 0;
        const TRun r = run ? TRun{AList[i - 3], -int64_t{AList[i - 2]}, -int64_t{AList[i - 1]}} : TRun{AList[i - 1], 0, 1};
        for (int64_t k = r.Count; k-- > 0;)
            if (AVisit(static_cast<int32_t>(r.First + k * r.Step)))
                return true;
        i -= run ? 3 : 1;
    }
    return false;
}

// Sections entered into the name table at a time.
constexpr size_t kIndexBatch = size_t{1} << 18;

// A slot's tag: seven more bits of the hash, never 0 (the empty slot).
uint8_t NameTag(uint32_t AHash) { return static_cast<uint8_t>((AHash >> 25) | 0x80); }

} // namespace

void TDocINI::ForgetPacked(const TEntriesPlace& APlace)
{
    if (APlace.Count == kOwnLines || APlace.Count == 0)
        return;
    const uint32_t* starts = PackedStartsOf(APlace);
    if (APlace.Count > 1)
        FPackedUnusedLines += APlace.Count;
    FPackedUnusedBytes += PackedEnd(FPackedText, starts, APlace.Count - 1) - starts[0];
}

void TDocINI::CompactPackedIfWorthIt()
{
    if (FPackedUnusedBytes <= FPackedText.size() / 2 || FPackedUnusedBytes <= 4096)
        return;
    TText text;
    text.reserve(FPackedText.size() - FPackedUnusedBytes);
    TArray<uint32_t> starts;
    starts.reserve(FPackedStarts.size() - FPackedUnusedLines);
    for (TEntriesPlace& place : FPlaces) {
        if (place.Count == kOwnLines)
            continue;
        if (place.Count == 0) {
            place.First = 0;
            continue;
        }
        const uint32_t* old = PackedStartsOf(place);
        const size_t begin = old[0];
        const size_t end = PackedEnd(FPackedText, old, place.Count - 1);
        if (place.Count == 1) {
            place.First = static_cast<uint32_t>(text.size());
        } else {
            const auto first = static_cast<uint32_t>(starts.size());
            for (size_t e = 0; e < place.Count; ++e)
                starts.push_back(static_cast<uint32_t>(old[e] - begin + text.size()));
            place.First = first;
        }
        text.append(FPackedText, begin, end - begin);
    }
    FPackedText = std::move(text);
    FPackedStarts = std::move(starts);
    FPackedUnusedLines = 0;
    FPackedUnusedBytes = 0;
}

TDocINILines& TDocINI::OwnLinesOf(size_t ASection)
{
    TEntriesPlace& place = FPlaces[ASection];
    if (place.Count == kOwnLines)
        return FOwnLines[place.First];
    const TDocINIEntries entries = EntriesOf(ASection);
    TDocINILines lines;
    if (place.Count > 0)
        lines.Reserve(place.Count,
                      PackedEnd(FPackedText, PackedStartsOf(place), place.Count - 1) - PackedStartsOf(place)[0]);
    // The packed text stays below 4 GiB, so its lines fit.
    for (size_t e = 0; e < entries.size(); ++e)
        lines.Append(entries.KeyAt(e), entries.ValueAt(e));
    ForgetPacked(place);
    FOwnLines.push_back(std::move(lines));
    place = {static_cast<uint32_t>(FOwnLines.size() - 1), kOwnLines};
    CompactPackedIfWorthIt();
    return FOwnLines.back();
}

size_t TDocINI::NameSlot(std::string_view AName, uint32_t AHash) const
{
    const uint8_t tag = NameTag(AHash);
    const size_t mask = FNameSlots.size() - 1;
    for (size_t slot = AHash & mask;; slot = (slot + 1) & mask) {
        if (FNameTags[slot] == 0)
            return slot;
        if (FNameTags[slot] == tag && NameOf(FNameSlots[slot] - 1) == AName)
            return slot;
    }
}

void TDocINI::EnsureNameRoom(size_t AMore)
{
    size_t size = std::max<size_t>(FNameSlots.size(), 16);
    while ((FNameCount + AMore) * 4 > size * 3)
        size *= 2;
    if (size == FNameSlots.size())
        return;
    // Every section indexed so far is looked up again in its order: the
    // first of each name takes the slot, the later ones are listed already.
    // The old table goes first: the names are read from the sections.
    TArray<uint32_t>().swap(FNameSlots);
    TArray<uint8_t>().swap(FNameTags);
    FNameSlots.assign(size, 0);
    FNameTags.assign(size, 0);
    FNameCount = 0;
    InsertNames(0, FIndexedSections, false);
}

void TDocINI::IndexNewSections()
{
    // A batch of sections at a time, so that the table grows with the names
    // and not with the sections: a name repeated a million times takes one
    // slot. A batch holds as many sections as there are names so far (4,096
    // at least, kIndexBatch at most): the table is made for the names it
    // could bring, so that one name repeated takes a small table and the
    // table of distinct names still grows in doubling steps.
    const size_t to = FPlaces.size();
    while (FIndexedSections < to) {
        const size_t batch = std::clamp<size_t>(FNameCount, 4096, kIndexBatch);
        const size_t batchTo = std::min(to, FIndexedSections + batch);
        EnsureNameRoom(batchTo - FIndexedSections);
        InsertNames(FIndexedSections, batchTo, true);
        FIndexedSections = batchTo;
    }
}

void TDocINI::InsertNames(size_t AFrom, size_t ATo, bool ANew)
{
    const size_t mask = FNameSlots.size() - 1;
    // The name of section AIndex is read only when a slot's tag matches.
    const auto enter = [&](size_t AIndex, uint32_t AHash) {
        const uint8_t tag = NameTag(AHash);
        std::string_view name;
        size_t slot = AHash & mask;
        for (;; slot = (slot + 1) & mask) {
            const uint8_t seen = FNameTags[slot];
            if (seen == 0)
                break;
            if (seen != tag)
                continue;
            if (name.data() == nullptr)
                name = NameOf(AIndex);
            if (NameOf(FNameSlots[slot] - 1) == name)
                break;
        }
        const auto index = static_cast<int32_t>(AIndex);
        if (FNameTags[slot] != 0) {
            if (ANew)
                AddLaterSection(FLaterSameName[static_cast<int32_t>(FNameSlots[slot]) - 1], index);
            return;
        }
        FNameSlots[slot] = static_cast<uint32_t>(index) + 1;
        FNameTags[slot] = tag;
        ++FNameCount;
    };

    // Many names at once (a large file): entered part of the table after
    // part, each part small enough to stay in the cache, instead of one wait
    // for memory per name; a batch of sections at a time, so that the list
    // of parts stays small beside the document. Within a part the sections
    // keep their order, so the first of each name still takes the slot.
    // A table of up to 2^20 slots (5 MiB with its tags) stays in the
    // last-level cache as it is: its names go in directly, without the 8
    // bytes a section the parts would hold meanwhile.
    const auto tableBits = static_cast<unsigned>(std::countr_zero(FNameSlots.size()));
    const bool direct = tableBits <= 20;
    const unsigned shift = tableBits > 10 ? tableBits - 10 : 0;
    std::vector<size_t> partStarts;
    TArray<uint64_t> items;
    for (size_t from = AFrom; from < ATo; from += kIndexBatch) {
        const size_t to = std::min(ATo, from + kIndexBatch);
        if (direct || to - from < 65536) {
            for (size_t s = from; s < to; ++s)
                enter(s, NameHash(NameOf(s)));
            continue;
        }
        partStarts.assign((mask >> shift) + 2, 0);
        for (size_t s = from; s < to; ++s)
            ++partStarts[((NameHash(NameOf(s)) & mask) >> shift) + 1];
        for (size_t p = 1; p < partStarts.size(); ++p)
            partStarts[p] += partStarts[p - 1];
        // Each item: the hash above, the offset of the section below.
        items.resize(to - from);
        for (size_t s = from; s < to; ++s) {
            const uint32_t hash = NameHash(NameOf(s));
            items[partStarts[(hash & mask) >> shift]++] = (uint64_t{hash} << 32) | (s - from);
        }
        for (const uint64_t item : items)
            enter(from + static_cast<uint32_t>(item), static_cast<uint32_t>(item >> 32));
    }

    if (!ANew)
        return;
    // Only the first section of a name is listed under its parent, once.
    for (size_t s = AFrom; s < ATo; ++s) {
        const std::string_view name = NameOf(s);
        const size_t bar = name.find('|');
        if (bar == std::string_view::npos || FirstSectionNamed(name) != static_cast<int32_t>(s))
            continue;
        const std::string parent(name.substr(0, bar));
        auto found = FParentByName.find(parent);
        if (found == FParentByName.end()) {
            found = FParentByName.emplace(parent, FParentIndex.size()).first;
            FParentIndex.push_back(TDocINIParent{parent, {}});
        }
        FParentIndex[found->second].SectionIndexes.push_back(static_cast<int32_t>(s));
    }
}

int32_t TDocINI::FirstSectionNamed(std::string_view AName) const
{
    if (FNameCount == 0)
        return -1;
    const size_t slot = NameSlot(AName, NameHash(AName));
    return FNameTags[slot] == 0 ? -1 : static_cast<int32_t>(FNameSlots[slot]) - 1;
}

template <typename Visit> void TDocINI::VisitSectionsNamed(std::string_view AName, bool AReverse, Visit AVisit) const
{
    const int32_t first = FirstSectionNamed(AName);
    if (first < 0)
        return;
    const auto later = FLaterSameName.empty() ? FLaterSameName.end() : FLaterSameName.find(first);
    if (later == FLaterSameName.end()) {
        AVisit(first);
        return;
    }
    if (!AReverse && AVisit(first))
        return;
    if (!VisitLaterSections(later->second, AReverse, AVisit) && AReverse)
        AVisit(first);
}

int32_t TDocINI::IndexOfSection(const std::string& AName) const { return FirstSectionNamed(AName); }

bool TDocINI::SectionExists(const std::string& AName) const { return IndexOfSection(AName) >= 0; }

int32_t TDocINI::AppendSection(std::string_view AName)
{
    if (FPlaces.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        FNames.size() + AName.size() > std::numeric_limits<uint32_t>::max())
        return -1;
    const auto index = static_cast<int32_t>(FPlaces.size());
    FNames.append(AName);
    FNameEnds.push_back(static_cast<uint32_t>(FNames.size()));
    FPlaces.push_back({});
    if (!FDeferIndex)
        IndexNewSections();
    return index;
}

void TDocINI::AddSection(const std::string& AName, bool AForce)
{
    if (!IsReadableSectionName(AName) || (!AForce && SectionExists(AName)))
        return;
    AppendSection(AName);
}

int32_t TDocINI::AddParsedSection(const std::string& AName, const TKeyValueArrayObj& AEntries, bool AAllowDuplicate)
{
    if (!IsReadableSectionName(AName))
        return -1;
    for (const TKeyValueArrayObjItem& entry : AEntries.Items)
        if (!IsReadableEntry(entry.Key, entry.Value, CommentChar))
            return -1;
    TDocINILines lines;
    for (const TKeyValueArrayObjItem& entry : AEntries.Items)
        if (!lines.Append(entry.Key, entry.Value))
            return -1;
    return FileSection(AName, std::move(lines), AAllowDuplicate);
}

int32_t TDocINI::FileSection(std::string_view AName, TDocINILines&& ALines, bool AAllowDuplicate)
{
    int32_t index = AAllowDuplicate ? -1 : FirstSectionNamed(AName);
    if (index < 0)
        index = AppendSection(AName);
    if (index < 0)
        return -1;
    TEntriesPlace& place = FPlaces[static_cast<size_t>(index)];
    if (place.Count == kOwnLines) {
        FOwnLines[place.First] = std::move(ALines);
        return index;
    }
    ForgetPacked(place);
    FOwnLines.push_back(std::move(ALines));
    place = {static_cast<uint32_t>(FOwnLines.size() - 1), kOwnLines};
    CompactPackedIfWorthIt();
    return index;
}

int32_t TDocINI::FilePackedSection(std::string_view AName, size_t AFirstStart, bool AAllowDuplicate)
{
    const auto dropLines = [&] {
        FPackedText.resize(FPackedStarts[AFirstStart]);
        FPackedStarts.resize(AFirstStart);
    };
    int32_t index = AAllowDuplicate ? -1 : FirstSectionNamed(AName);
    if (index < 0)
        index = AppendSection(AName);
    if (index < 0) {
        dropLines();
        return -1;
    }
    const auto count = static_cast<uint32_t>(FPackedStarts.size() - AFirstStart);
    TEntriesPlace& place = FPlaces[static_cast<size_t>(index)];
    if (place.Count == kOwnLines) {
        // A section changed before keeps lines of its own.
        const TDocINIEntries entries(FPackedText, FPackedStarts.data() + AFirstStart, count);
        TDocINILines lines;
        for (size_t e = 0; e < entries.size(); ++e)
            lines.Append(entries.KeyAt(e), entries.ValueAt(e));
        FOwnLines[place.First] = std::move(lines);
        dropLines();
        return index;
    }
    ForgetPacked(place);
    if (count == 1) {
        // A section of one line holds its start itself.
        place = {FPackedStarts[AFirstStart], 1};
        FPackedStarts.resize(AFirstStart);
    } else {
        place = {static_cast<uint32_t>(AFirstStart), count};
    }
    CompactPackedIfWorthIt();
    return index;
}

// ---- reading ----

std::optional<std::string_view> TDocINI::FindFirst(const std::string& ASection, const std::string& AKey) const
{
    std::optional<std::string_view> found;
    VisitSectionsNamed(ASection, false, [&](int32_t AIndex) {
        const TDocINIEntries entries = EntriesOf(static_cast<size_t>(AIndex));
        for (size_t e = 0; e < entries.size() && !found; ++e)
            if (entries.KeyAt(e) == AKey)
                found = entries.ValueAt(e);
        return found.has_value();
    });
    return found;
}

std::optional<std::string_view> TDocINI::FindLast(const std::string& ASection, const std::string& AKey) const
{
    std::optional<std::string_view> found;
    VisitSectionsNamed(ASection, true, [&](int32_t AIndex) {
        const TDocINIEntries entries = EntriesOf(static_cast<size_t>(AIndex));
        for (size_t e = 0; e < entries.size() && !found; ++e)
            if (entries.KeyAt(e) == AKey)
                found = entries.ValueAt(e);
        return found.has_value();
    });
    return found;
}

std::string TDocINI::ReadString(const std::string& ASection, const std::string& AKey, const std::string& ADefault) const
{
    const std::optional<std::string_view> stored = FindFirst(ASection, AKey);
    return stored ? UnescapeStoredValue(std::string(*stored)) : ADefault;
}

bool TDocINI::TryReadString(const std::string& ASection, const std::string& AKey, std::string& AValue) const
{
    const std::optional<std::string_view> stored = FindFirst(ASection, AKey);
    if (!stored) {
        AValue.clear();
        return false;
    }
    AValue = UnescapeStoredValue(std::string(*stored));
    return true;
}

bool TDocINI::ReadBool(const std::string& ASection, const std::string& AKey, bool ADefault) const
{
    const std::optional<std::string_view> stored = FindLast(ASection, AKey);
    if (!stored)
        return ADefault;
    if (*stored == "1")
        return true;
    if (*stored == "0")
        return false;
    return ADefault;
}

bool TDocINI::TryReadBool(const std::string& ASection, const std::string& AKey, bool& AValue) const
{
    const std::optional<std::string_view> stored = FindLast(ASection, AKey);
    AValue = stored && *stored == "1";
    return stored.has_value();
}

int32_t TDocINI::ReadInteger(const std::string& ASection, const std::string& AKey, int32_t ADefault) const
{
    int32_t value = 0;
    return TryReadInteger(ASection, AKey, value) ? value : ADefault;
}

bool TDocINI::TryReadInteger(const std::string& ASection, const std::string& AKey, int32_t& AValue) const
{
    AValue = 0;
    const std::optional<std::string_view> stored = FindLast(ASection, AKey);
    int32_t value = 0;
    if (!stored || !TryStrToIntOrHex(std::string(*stored), value))
        return false;
    AValue = value;
    return true;
}

void TDocINI::ReadStrArray2D(const std::string& ASection, const std::string& AName, TStrArray2D& ATable) const
{
    ATable.clear();
    // One pass over the cells of the table (the first entry of each key wins,
    // as with ReadString) instead of one scan of the sections per cell.
    const std::string prefix = AName + "|";
    std::unordered_map<std::string_view, std::string_view> cells;
    VisitSectionsNamed(ASection, false, [&](int32_t AIndex) {
        const TDocINIEntries entries = EntriesOf(static_cast<size_t>(AIndex));
        for (size_t e = 0; e < entries.size(); ++e)
            if (const std::string_view key = entries.KeyAt(e); key.starts_with(prefix))
                cells.emplace(key.substr(prefix.size()), entries.ValueAt(e));
        return false;
    });
    if (cells.empty())
        return;
    for (size_t row = 0;; ++row) {
        TStrArray cellsOfRow;
        const std::string rowPrefix = std::to_string(row) + "|";
        for (size_t column = 0;; ++column) {
            const auto found = cells.find(rowPrefix + std::to_string(column));
            if (found == cells.end())
                break;
            cellsOfRow.push_back(UnescapeStoredValue(std::string(found->second)));
        }
        if (cellsOfRow.empty())
            return;
        ATable.push_back(std::move(cellsOfRow));
    }
}

bool TDocINI::TryReadStrArray2D(const std::string& ASection, const std::string& AName, TStrArray2D& ATable) const
{
    ReadStrArray2D(ASection, AName, ATable);
    return !ATable.empty();
}

// ---- writing ----

void TDocINI::WriteString(const std::string& ASection, const std::string& AKey, const std::string& AValue)
{
    WriteStored(ASection, AKey, EscapeLineBreaks(AValue));
}

void TDocINI::WriteStored(const std::string& ASection, const std::string& AKey, std::string_view AStored)
{
    // What could not be read back is not written: it would be lost, or read
    // back as something else, at the next load.
    const std::string stored(AStored);
    if (!IsReadableSectionName(ASection) || !IsReadableEntry(AKey, stored, CommentChar))
        return;
    int32_t index = IndexOfSection(ASection);
    if (index < 0)
        index = AppendSection(ASection);
    if (index < 0)
        return;
    const TDocINIEntries entries = EntriesOf(static_cast<size_t>(index));
    for (size_t e = 0; e < entries.size(); ++e) {
        if (entries.KeyAt(e) == AKey) {
            // Saving writes every setting; one that kept its value leaves
            // the section as read.
            if (entries.ValueAt(e) != stored)
                OwnLinesOf(static_cast<size_t>(index)).SetValue(e, stored);
            return;
        }
    }
    OwnLinesOf(static_cast<size_t>(index)).Append(AKey, stored);
}

void TDocINI::WriteBool(const std::string& ASection, const std::string& AKey, bool AValue)
{
    WriteString(ASection, AKey, AValue ? "1" : "0");
}

void TDocINI::WriteInteger(const std::string& ASection, const std::string& AKey, int32_t AValue)
{
    WriteString(ASection, AKey, std::to_string(AValue));
}

void TDocINI::WriteStrArray2D(const std::string& ASection, const std::string& AName, const TStrArray2D& ATable)
{
    const std::string prefix = AName + "|";
    TKeyValueArrayObjItems cells;
    for (size_t row = 0; row < ATable.size(); ++row) {
        const std::string rowPrefix = prefix + std::to_string(row) + "|";
        for (size_t column = 0; column < ATable[row].size(); ++column)
            cells.push_back({rowPrefix + std::to_string(column), EscapeLineBreaks(ATable[row][column])});
    }
    if (!IsReadableSectionName(ASection))
        return;
    for (const TKeyValueArrayObjItem& cell : cells)
        if (!IsReadableEntry(cell.Key, cell.Value, CommentChar))
            return;
    DeleteList(ASection, prefix);
    if (cells.empty())
        return;
    // No key of the table is left and the new keys are all different, so
    // they go straight to the section's end without a search each.
    int32_t index = IndexOfSection(ASection);
    if (index < 0)
        index = AppendSection(ASection);
    if (index < 0)
        return;
    TDocINILines& lines = OwnLinesOf(static_cast<size_t>(index));
    for (const TKeyValueArrayObjItem& cell : cells)
        if (!lines.Append(cell.Key, cell.Value))
            return;
}

bool TDocINI::DeleteKey(const std::string& ASection, const std::string& AKey)
{
    const int32_t sectionIndex = IndexOfSection(ASection);
    if (sectionIndex < 0)
        return false;
    const TDocINIEntries entries = EntriesOf(static_cast<size_t>(sectionIndex));
    size_t entryIndex = 0;
    while (entryIndex < entries.size() && entries.KeyAt(entryIndex) != AKey)
        ++entryIndex;
    if (entryIndex == entries.size())
        return false;

    // Removing an item of a list closes the gap in that list's numbering; the
    // list keys of other names, tables and plain keys keep their names.
    const size_t bar = AKey.find('|');
    const std::string name = bar == std::string::npos ? std::string() : AKey.substr(0, bar);
    const bool renumber = bar != std::string::npos && IsListKeyOf(AKey, name);
    size_t number = 0;
    RewriteSection(static_cast<size_t>(sectionIndex), [&](size_t AIndex, std::string& AEntryKey) {
        if (AIndex == entryIndex)
            return false;
        if (renumber && IsListKeyOf(AEntryKey, name))
            AEntryKey = name + "|" + std::to_string(number++);
        return true;
    });
    return true;
}

bool TDocINI::DeleteList(const std::string& ASection, const std::string& APrefix)
{
    const int32_t sectionIndex = IndexOfSection(ASection);
    if (sectionIndex < 0)
        return false;
    const TDocINIEntries entries = EntriesOf(static_cast<size_t>(sectionIndex));
    bool any = false;
    for (size_t k = 0; k < entries.size() && !any; ++k)
        any = entries.KeyAt(k).starts_with(APrefix);
    if (!any)
        return true;

    // The matching entries are chosen first and removed in one pass, and the
    // lists they belonged to are renumbered in the same pass: renumbering
    // after each removal would move other keys under the prefix.
    std::unordered_map<std::string, size_t> listsToRenumber;
    for (size_t k = 0; k < entries.size(); ++k) {
        const std::string_view key = entries.KeyAt(k);
        if (!key.starts_with(APrefix))
            continue;
        const size_t bar = key.find('|');
        if (bar != std::string_view::npos) {
            std::string name(key.substr(0, bar));
            if (IsListKeyOf(std::string(key), name))
                listsToRenumber.emplace(std::move(name), 0);
        }
    }
    RewriteSection(static_cast<size_t>(sectionIndex), [&](size_t, std::string& AKey) {
        if (AKey.starts_with(APrefix))
            return false;
        const size_t bar = AKey.find('|');
        if (bar == std::string::npos || listsToRenumber.empty())
            return true;
        const auto list = listsToRenumber.find(AKey.substr(0, bar));
        if (list != listsToRenumber.end() && IsListKeyOf(AKey, list->first))
            AKey = list->first + "|" + std::to_string(list->second++);
        return true;
    });
    return true;
}

void TDocINI::RewriteSection(size_t ASection, const std::function<bool(size_t AIndex, std::string& AKey)>& AKeep)
{
    std::vector<bool> removed;
    removed.reserve(EntriesOf(ASection).size());
    OwnLinesOf(ASection).Rewrite([&](size_t AIndex, std::string& AKey) {
        const bool keep = AKeep(AIndex, AKey);
        removed.push_back(!keep);
        return keep;
    });
    const size_t row = ASection + 1;
    if (row >= Comments.Items.size())
        return;
    // The cells of the kept entries move up with them.
    TStrArray& cells = Comments.Items[row];
    const size_t oldCellCount = cells.size();
    const auto cellOf = [&](size_t ACell) { return ACell < cells.size() ? std::move(cells[ACell]) : std::string(); };
    TStrArray keptCells{cellOf(0)};
    for (size_t k = 0; k < removed.size(); ++k) {
        std::string cell = cellOf(k + 1);
        if (!removed[k]) {
            keptCells.push_back(std::move(cell));
        } else if (!cell.empty()) {
            std::string& previous = keptCells.back();
            previous += previous.empty() ? "" : "\r\n";
            previous += cell;
        }
    }
    while (keptCells.size() > oldCellCount && keptCells.back().empty())
        keptCells.pop_back();
    cells = std::move(keptCells);
}

void TDocINI::Adopt(const TDocINI& ANewer, const TOwnedKey& AOwned)
{
    // ANewer's keys by section, each once.
    std::unordered_map<std::string_view, std::unordered_set<std::string_view>> newer;
    for (size_t s = 0; s < ANewer.SectionCount(); ++s) {
        auto& keys = newer[ANewer.NameOf(s)];
        const TDocINIEntries entries = ANewer.EntriesOf(s);
        for (size_t e = 0; e < entries.size(); ++e)
            keys.insert(entries.KeyAt(e));
    }
    // The program's keys this document holds twice, or ANewer lacks, go; the
    // one left in the first section of its name takes ANewer's value below.
    bool emptied = false;
    for (size_t s = 0; s < SectionCount(); ++s) {
        const std::string name(NameOf(s));
        const auto found = newer.find(name);
        const std::unordered_set<std::string_view>* newerKeys = found == newer.end() ? nullptr : &found->second;
        const bool first = FirstSectionNamed(name) == static_cast<int32_t>(s);
        const TDocINIEntries entries = EntriesOf(s);
        std::unordered_set<std::string_view> seen;
        std::vector<bool> drop(entries.size(), false);
        bool any = false;
        for (size_t e = 0; e < entries.size(); ++e) {
            const std::string_view key = entries.KeyAt(e);
            const bool inNewer = newerKeys && newerKeys->contains(key);
            if (!inNewer && !AOwned(name, key))
                continue;
            drop[e] = !inNewer || !first || !seen.insert(key).second;
            any = any || drop[e];
        }
        if (any) {
            RewriteSection(s, [&](size_t AIndex, std::string&) { return !drop[AIndex]; });
            emptied = emptied || EntriesOf(s).empty();
        }
    }
    for (size_t s = 0; s < ANewer.SectionCount(); ++s) {
        const std::string name(ANewer.NameOf(s));
        const TDocINIEntries entries = ANewer.EntriesOf(s);
        for (size_t e = 0; e < entries.size(); ++e)
            WriteStored(name, std::string(entries.KeyAt(e)), entries.ValueAt(e));
    }
    // A section left without entries goes, as loading drops it, and its
    // comment lines with it to the entry before.
    if (emptied) {
        TDocINI read;
        read.KeepComments = KeepComments;
        read.CommentChar = CommentChar;
        read.SetText(GetText());
        *this = std::move(read);
    }
}

// ---- text form ----

std::string TDocINI::GetText() const
{
    const bool withComments = KeepComments && Comments.CountFilledCells() > 0;
    const auto commentCell = [&](size_t ARow, size_t AColumn) -> const std::string* {
        if (!withComments || ARow >= Comments.Items.size() || AColumn >= Comments.Items[ARow].size())
            return nullptr;
        const std::string& cell = Comments.Items[ARow][AColumn];
        return cell.empty() ? nullptr : &cell;
    };

    // Each line gains a CR: the text is about the lines, the names and a
    // few bytes a section.
    size_t size = FNames.size() + FPackedText.size() - FPackedUnusedBytes + FPlaces.size() * 4;
    for (const TEntriesPlace& place : FPlaces)
        size += place.Count == kOwnLines ? FOwnLines[place.First].View().size() * 3 : place.Count;
    for (const TDocINILines& lines : FOwnLines) {
        const TDocINIEntries entries = lines.View();
        for (size_t k = 0; k < entries.size(); ++k)
            size += entries.KeyAt(k).size() + entries.ValueAt(k).size();
    }
    std::string text;
    text.reserve(size);

    const auto appendCell = [&](size_t ARow, size_t AColumn) {
        if (const std::string* cell = commentCell(ARow, AColumn)) {
            text += *cell;
            text += "\r\n";
        }
    };
    appendCell(0, 0);
    for (size_t s = 0; s < SectionCount(); ++s) {
        text += '[';
        text += NameOf(s);
        text += "]\r\n";
        appendCell(s + 1, 0);
        const TDocINIEntries entries = EntriesOf(s);
        for (size_t k = 0; k < entries.size(); ++k) {
            const std::string_view key = entries.KeyAt(k);
            const std::string_view value = entries.ValueAt(k);
            text.append(key).append(1, '=').append(value).append("\r\n");
            appendCell(s + 1, k + 1);
        }
    }
    return text;
}

void TDocINI::AddCommentLine(int32_t ARow, int32_t AColumn, const std::string& ALine)
{
    Comments.EnsureCell(ARow, AColumn);
    std::string& cell = Comments.Items[static_cast<size_t>(ARow)][static_cast<size_t>(AColumn)];
    if (!cell.empty())
        cell += "\r\n";
    cell += ALine;
}

bool TDocINI::SetText(const std::string& AText)
{
    if (AText.empty())
        return false;
    TLineCutter lines(AText);
    Parse(lines, AText.size(), HeaderEstimate(AText));
    return true;
}

template <class TLines> void TDocINI::Parse(TLines& ALines, size_t ABytes, size_t AHeaders)
{
    const bool allowDuplicates = FPlaces.empty();
    // The lines of a text parsed into an empty document are at most its
    // bytes. Room reserved and not used is never touched.
    if (allowDuplicates && FPackedText.empty())
        FPackedText.reserve(ABytes);
    // Parsed into an empty document, every header becomes a section of its
    // own and no name is looked up until the end: the names are then entered
    // all at once, however the parse ends.
    struct TIndexAtEnd {
        explicit TIndexAtEnd(TDocINI& ADocument) : Document(ADocument) { Document.FDeferIndex = true; }
        TIndexAtEnd(const TIndexAtEnd&) = delete;
        TIndexAtEnd& operator=(const TIndexAtEnd&) = delete;
        ~TIndexAtEnd()
        {
            Document.FDeferIndex = false;
            Document.IndexNewSections();
        }
        TDocINI& Document;
    };
    std::optional<TIndexAtEnd> indexAtEnd;
    if (allowDuplicates) {
        // Only the arrays are reserved: the name table is made once the
        // names are counted.
        FNameEnds.reserve(FNameEnds.size() + AHeaders);
        FPlaces.reserve(FPlaces.size() + AHeaders);
        FNames.reserve(std::min(ABytes, AHeaders * 16));
        // An entry takes three bytes of the text at least ("k=" and a break).
        if (FPackedStarts.empty())
            FPackedStarts.reserve(ABytes / 3 + 1);
        indexAtEnd.emplace(*this);
    }
    // The current section's lines go to the end of the packed text, from
    // firstStart on; should that pass 4 GiB, the section collects them in
    // lines of its own (spilled).
    size_t firstStart = FPackedStarts.size();
    TDocINILines spilled;
    bool spilling = false;
    size_t entryCount = 0;
    std::string currentName;
    bool seenHeader = false;
    // Comment lines after a header wait until their section is filed and its
    // index known: merged into a filled document, a section lands wherever its
    // name already is. The column is -1 for the header, else the entry's.
    struct TPendingComment {
        int32_t column;
        std::string line;
    };
    std::vector<TPendingComment> pending;
    int32_t lastFiled = -1;

    // A long line read from a file is copied a step at a time, each step's
    // source handed back to the reader, so that it is not held twice while
    // it is copied.
    const auto appendTaking = [&](std::string_view AText) {
        if constexpr (requires { ALines.Taken(AText.data(), AText.size()); }) {
            constexpr size_t kStep = size_t{2} << 20;
            for (std::string_view rest = AText; !rest.empty();) {
                const std::string_view step = rest.substr(0, kStep);
                FPackedText.append(step);
                ALines.Taken(step.data(), step.size());
                rest.remove_prefix(step.size());
            }
        } else {
            FPackedText.append(AText);
        }
    };
    const auto appendEntry = [&](std::string_view AKey, std::string_view AValue) {
        if (!spilling) {
            if (FPackedText.size() + AKey.size() + AValue.size() + 2 <= std::numeric_limits<uint32_t>::max()) {
                FPackedStarts.push_back(static_cast<uint32_t>(FPackedText.size()));
                appendTaking(AKey);
                FPackedText.append(1, '=');
                appendTaking(AValue);
                FPackedText.append(1, '\n');
                ++entryCount;
                return;
            }
            const size_t count = FPackedStarts.size() - firstStart;
            const TDocINIEntries collected(FPackedText, FPackedStarts.data() + firstStart, count);
            for (size_t e = 0; e < count; ++e)
                spilled.Append(collected.KeyAt(e), collected.ValueAt(e));
            if (count > 0) {
                FPackedText.resize(FPackedStarts[firstStart]);
                FPackedStarts.resize(firstStart);
            }
            spilling = true;
        }
        // Past 4 GiB in one section a line is not kept.
        if (spilled.Append(AKey, AValue))
            ++entryCount;
    };

    const auto addCollected = [&]() {
        if (entryCount == 0)
            return;
        const int32_t index = spilling ? FileSection(currentName, std::move(spilled), allowDuplicates)
                                       : FilePackedSection(currentName, firstStart, allowDuplicates);
        spilled = TDocINILines();
        spilling = false;
        entryCount = 0;
        firstStart = FPackedStarts.size();
        if (index < 0) {
            pending.clear();
            return;
        }
        const auto row = static_cast<size_t>(index) + 1;
        // The section's entries were replaced, and with them the comments that
        // went with the old ones.
        if (!allowDuplicates && row < Comments.Items.size())
            for (std::string& cell : Comments.Items[row])
                cell.clear();
        if (KeepComments)
            for (const TPendingComment& comment : pending)
                AddCommentLine(index + 1, comment.column + 1, comment.line);
        pending.clear();
        lastFiled = index;
    };

    std::string_view line;
    while (ALines.Next(line)) {
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty())
            continue;

        if (IsHeaderLine(trimmed)) {
            addCollected();
            seenHeader = true;
            currentName.assign(trimmed.substr(1, trimmed.size() - 2));
            continue;
        }

        const size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals >= 1 && !currentName.empty() && line[0] != CommentChar) {
            appendEntry(line.substr(0, equals), line.substr(equals + 1));
            continue;
        }

        if (!KeepComments)
            continue;
        // Comment lines in a row after one line become one pending cell.
        const int32_t column = static_cast<int32_t>(entryCount) - 1;
        if (seenHeader && !pending.empty() && pending.back().column == column)
            pending.back().line.append("\r\n").append(line);
        else if (seenHeader)
            pending.push_back({column, std::string(line)});
        else
            AddCommentLine(0, 0, std::string(line));
    }
    addCollected();
    // Comments after a last header without entries: that section is dropped,
    // its comment lines go after the last entry filed.
    if (!pending.empty()) {
        if (lastFiled < 0 && !FPlaces.empty())
            lastFiled = static_cast<int32_t>(FPlaces.size()) - 1;
        for (const TPendingComment& comment : pending) {
            if (lastFiled < 0)
                AddCommentLine(0, 0, comment.line);
            else
                AddCommentLine(lastFiled + 1, static_cast<int32_t>(EntriesOf(static_cast<size_t>(lastFiled)).size()),
                               comment.line);
        }
    }
}

// ---- files ----

bool TDocINI::FileText(std::string& AText) const
{
    FSaveError.clear();
    AText = GetText();
    // What could not be loaded again is not saved: the next load would
    // refuse the file, and the settings would be lost with it.
    if (AText.size() <= kDocINIMaxFileSize)
        return true;
    FSaveError = "The settings would take " + std::to_string(AText.size()) + " bytes, more than the " +
        std::to_string(kDocINIMaxFileSize >> 20) + " MiB a settings file may hold.";
    AText.clear();
    return false;
}

bool TDocINI::SaveToFile(const std::string& AFileName) const
{
    FSaveError.clear();
    // The text-file writer replaces the file through a temporary one beside it
    // and creates missing folders; its result is the save's real result.
    int error = 0;
    try {
        std::string text;
        if (!FileText(text))
            return false;
        errno = 0;
        if (SaveTextFile(text, AFileName, kEncodingUTF8, TSaveMode::Replace, TBOMMode::NoBOM, kDocINIMaxFileSize))
            return true;
        error = errno;
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::exception&) {
    }
    FSaveError = SaveTextFileFailure(AFileName, error);
    return false;
}

namespace {

// The lines of a file read piece by piece, decoded as UTF-8 (a byte-order mark
// skipped), cut as TLineCutter cuts a whole text: only the lines not yet
// taken are held, never the whole file. A file without CR and LF is cut as a
// whole once read. Raises EFileTooLarge past AMaxBytes and the reader's error
// when reading fails.
class TFileLineCutter {
public:
    // Pieces of 64 KiB: the read and the decoded text it gives are held
    // beside the document while it grows, and a piece of a megabyte would
    // double what loading a small file holds at its peak.
    static constexpr size_t kPieceSize = size_t{64} << 10;

    TFileLineCutter(textfiles_internal::TFileReader& AReader, const std::string& AFileName, uint64_t AMaxBytes)
        : reader_(AReader), fileName_(AFileName), maxBytes_(AMaxBytes),
          piece_(std::min(AReader.PieceSize(), kPieceSize), '\0')
    {
    }
    bool Next(std::string_view& ALine)
    {
        if (whole_)
            return whole_->Next(ALine);
        if (position_ > text_.size())
            return false;
        for (;;) {
            const std::string_view rest = std::string_view(text_).substr(position_);
            // The next CR and the next LF are each looked for once, from where
            // the last search stopped: a line over many pieces is searched
            // once, not again with every piece.
            const size_t cr = nextCR_.Find(text_, '\r', position_);
            const size_t lf = nextLF_.Find(text_, '\n', position_);
            const size_t end = std::min(cr, lf) == kNone ? std::string_view::npos : std::min(cr, lf) - position_;
            // A CR at the end of what is decoded may be the first half of a CR LF.
            if (end != std::string_view::npos && (rest[end] == '\n' || end + 1 < rest.size() || ended_)) {
                sawBreak_ = true;
                ALine = rest.substr(0, end);
                position_ += end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1);
                return true;
            }
            if (ended_) {
                if (!sawBreak_) {
                    // No CR and no LF in the whole file: cut at the break it holds.
                    whole_.emplace(std::string_view(text_));
                    return whole_->Next(ALine);
                }
                ALine = rest;
                position_ = text_.size() + 1;
                return true;
            }
            ReadMore();
        }
    }

    // The bytes [AFrom, AFrom + ACount) of the line last handed out are
    // copied and will not be read again. The text's later lines are never
    // longer than what is still to come, so its pages beyond that go back
    // to the system at once, with no cost of faulting them in again: a line
    // that fills the file is held about once while it is copied, not twice.
    void Taken(const char* AFrom, size_t ACount)
    {
        // Whole huge pages (the text takes them from 1 MiB on): one split
        // into small pages costs more than the copy of its bytes.
        constexpr uintptr_t kPage = uintptr_t{2} << 20;
        const char* text = text_.data();
        if (ACount < kPieceSize || AFrom < text || AFrom + ACount > text + text_.size())
            return;
        // What the text holds after the line, what the file still holds, and
        // the pieces that bring it.
        const size_t toCome = static_cast<size_t>(reader_.Size() - std::min(reader_.Size(), done_)) +
            (text_.size() - std::min(text_.size(), position_)) + 2 * piece_.size();
        const uintptr_t kept = reinterpret_cast<uintptr_t>(text) + toCome;
        // Steps of one line follow each other: the pages are those of the
        // line taken and not handed back so far.
        const auto from = reinterpret_cast<uintptr_t>(AFrom);
        if (from != takenTo_)
            takenFrom_ = from;
        takenTo_ = from + ACount;
        const uintptr_t begin = (std::max(takenFrom_, kept) + kPage - 1) & ~(kPage - 1);
        const uintptr_t end = takenTo_ & ~(kPage - 1);
        if (end > begin) {
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
            takenFrom_ = end;
        }
    }

private:
    static constexpr size_t kNone = std::string::npos;

    // Where the next CR or LF is in the text, found once: a search starts
    // where the last one that found nothing ended, so each byte is looked at
    // once per kind.
    class TNextByte {
    public:
        // The first AByte at AFrom or after; AFrom never goes back.
        size_t Find(std::string_view AText, char AByte, size_t AFrom)
        {
            if (at_ != kNone && at_ >= AFrom)
                return at_;
            const size_t from = at_ == kNone ? std::max(AFrom, scanned_) : AFrom;
            const void* hit =
                from < AText.size() ? std::memchr(AText.data() + from, AByte, AText.size() - from) : nullptr;
            if (hit != nullptr) {
                at_ = static_cast<size_t>(static_cast<const char*>(hit) - AText.data());
            } else {
                at_ = kNone;
                scanned_ = AText.size();
            }
            return at_;
        }
        // The first ACount bytes of the text were dropped.
        void Dropped(size_t ACount)
        {
            if (at_ == kNone) {
                scanned_ -= std::min(scanned_, ACount);
            } else if (at_ >= ACount) {
                at_ -= ACount;
            } else {
                // Taken already: the next search starts where it is asked to.
                at_ = kNone;
                scanned_ = 0;
            }
        }

    private:
        size_t at_ = kNone;
        // With no byte found: the text before this holds none past the search's start.
        size_t scanned_ = 0;
    };

    void ReadMore()
    {
        // What was taken goes; the line begun stays.
        if (sawBreak_ && position_ > 0) {
            text_.erase(0, position_);
            nextCR_.Dropped(position_);
            nextLF_.Dropped(position_);
            position_ = 0;
        }
        // A line longer than a piece: room for the rest of the file at once,
        // so that the line grows without being copied (room never written
        // costs nothing).
        const auto rest = static_cast<size_t>(reader_.Size() - std::min(reader_.Size(), done_));
        if (text_.size() - position_ >= piece_.size() && text_.capacity() < text_.size() + rest)
            text_.reserve(text_.size() + rest);
        const size_t n = reader_.Read(piece_.data(), piece_.size());
        done_ += n;
        if (done_ > maxBytes_)
            throw EFileTooLarge(fileName_, maxBytes_);
        decoded_.clear();
        decoder_.Feed(std::string_view(piece_.data(), n), n == 0, decoded_);
        text_.append(decoded_);
        ended_ = n == 0;
    }

    textfiles_internal::TFileReader& reader_;
    const std::string& fileName_;
    uint64_t maxBytes_;
    textfiles_internal::TTextDecoder decoder_{kEncodingUTF8};
    std::string piece_;
    std::string decoded_;
    // A line that runs over many pieces grows the text to its length: from
    // 1 MiB on it takes mappings in huge pages, kept for the next growth,
    // not fresh pages faulted in one at a time at every step.
    std::basic_string<char, std::char_traits<char>, TLargeArrayAllocator<char>> text_;
    size_t position_ = 0;
    TNextByte nextCR_;
    TNextByte nextLF_;
    uint64_t done_ = 0;
    bool ended_ = false;
    bool sawBreak_ = false;
    std::optional<TLineCutter> whole_;
    // The part of the text that Taken was last told of.
    uintptr_t takenFrom_ = 0;
    uintptr_t takenTo_ = 0;
};

} // namespace

bool TDocINI::LoadFromFile(const std::string& AFileName)
{
    FLoadError.clear();
    std::error_code error;
    if (AFileName.empty() || !std::filesystem::exists(AFileName, error))
        return false;
    try {
        // The size is checked on the open file, so a file swapped or grown
        // after the check above is refused all the same; the file is parsed
        // as it is read, so the whole text is never held beside the document.
        textfiles_internal::TFileReader reader(AFileName);
        if (!reader.Found())
            return false;
        if (reader.Size() > kDocINIMaxFileSize)
            throw EFileTooLarge(AFileName, kDocINIMaxFileSize);
        // An empty file is a settings file with nothing in it; a folder or a
        // device that gives nothing is none.
        if (reader.Size() == 0 && !std::filesystem::is_regular_file(AFileName, error))
            return false;
        TFileLineCutter lines(reader, AFileName, kDocINIMaxFileSize);
        const auto bytes = static_cast<size_t>(reader.Size());
        // A section takes six bytes at least: "[s]", "k=" and two breaks.
        Parse(lines, bytes, bytes / 6 + 1);
    } catch (const std::bad_alloc&) {
        FLoadError = "Not enough memory to read the file \"" + AFileName + "\"";
        return false;
    } catch (const std::exception& e) {
        // A file that exists but cannot be read, or is too large, leaves what
        // the document held before.
        FLoadError = e.what();
        return false;
    }
    return true;
}
