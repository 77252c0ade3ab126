#include "AdvancedColorListBoxFile.h"

#include "QorBasic.h"
#include "QorTextFiles.h"
#include "QorTypes.h"

#include <algorithm>
#include <exception>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

// --- Store ---

void TColorListStore::CountIn(TColor AColor) { ++FCounts[AColor]; }

void TColorListStore::CountOut(TColor AColor)
{
    auto it = FCounts.find(AColor);
    if (it != FCounts.end() && --it->second == 0)
        FCounts.erase(it);
}

bool TColorListStore::Contains(TColor AColor) const { return FCounts.find(AColor) != FCounts.end(); }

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
    FColors.clear();
    FCounts.clear();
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

void ReadColorListText(const std::string& AText, const std::function<void(TColor)>& AAdd)
{
    // Every CR LF, LF and CR ends a line, so a file whose lines were joined
    // from several systems loses none of them. Only a text without either
    // character is cut at its own other kind of line break.
    const std::string_view text(AText);
    const bool crOrLf = text.find_first_of("\r\n") != std::string_view::npos;
    const std::string otherBreak = crOrLf ? std::string() : DetectLineBreakChars(AText);
    auto nextBreak = [&](size_t AFrom, size_t& ALength) {
        if (!crOrLf) {
            ALength = otherBreak.size();
            return otherBreak.empty() ? std::string_view::npos : text.find(otherBreak, AFrom);
        }
        const size_t hit = text.find_first_of("\r\n", AFrom);
        ALength = hit != std::string_view::npos && text[hit] == '\r' && hit + 1 < text.size() && text[hit + 1] == '\n' ? 2 : 1;
        return hit;
    };
    size_t start = 0;
    while (true) {
        size_t length = 0;
        const size_t hit = nextBreak(start, length);
        const std::string_view line = text.substr(start, hit == std::string_view::npos ? std::string_view::npos : hit - start);
        TColor c;
        if (LineColor(line, c))
            AAdd(c);
        if (hit == std::string_view::npos)
            break;
        start = hit + length;
    }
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
    ReadColorListText(text, [&AStore](TColor c) { AStore.AddColor(c); });
    return true;
}

std::vector<TColor> MergeColorLists(const std::vector<TColor>& ABase, const std::vector<TColor>& AOurs,
                                    const std::vector<TColor>& ATheirs, bool AAllowDuplicates)
{
    // Counted as multisets: a colour twice in the base and once here was
    // removed once.
    std::unordered_map<TColor, int64_t> ourCounts;
    for (const TColor c : AOurs)
        ++ourCounts[c];
    std::unordered_map<TColor, int64_t> balance = ourCounts;
    for (const TColor c : ABase)
        --balance[c];
    std::vector<TColor> result;
    result.reserve(ATheirs.size() + AOurs.size());
    for (const TColor c : ATheirs) {
        const auto found = balance.find(c);
        if (found != balance.end() && found->second < 0) {
            ++found->second;
            continue;
        }
        result.push_back(c);
    }
    std::unordered_map<TColor, int64_t> added;
    for (const auto& [color, count] : balance)
        if (count > 0)
            added.emplace(color, count);
    // The added colours in the order they have here: the last ones of each.
    std::unordered_map<TColor, int64_t> seen;
    for (const TColor c : AOurs) {
        const auto more = added.find(c);
        if (more == added.end())
            continue;
        if (++seen[c] <= ourCounts[c] - more->second)
            continue;
        if (!AAllowDuplicates && std::find(result.begin(), result.end(), c) != result.end())
            continue;
        result.push_back(c);
    }
    return result;
}

bool SaveColorListFile(const std::vector<TColor>& AColors, const std::string& AFileName)
{
    return SaveTextFile(ColorListFileText(AColors), AFileName, kEncodingUTF8BOM, TSaveMode::Replace, TBOMMode::NoBOM);
}
