// Arbitrary bytes as the three lists of a colour-list merge (the list as
// read, the list here, the file now): the merge gives what a plain count of
// each colour gives. Removed here (fewer times here than in the base): taken
// out of theirs that many times, their first occurrences; added here (an
// occurrence here beyond the base's count): appended in the order met,
// unless duplicates are refused and the file or an earlier addition holds
// the colour already.
//
// The first byte chooses the duplicates rule, the colours' width (a few
// colours, so that they repeat; 24 bits; any 32 bits, which the merge keeps
// apart) and whether the lists are repeated up to more than 65,536 colours
// in all, where the merge keeps a state per colour and counts that outgrow
// 16 bits send it to wide counts. Every further four bytes add one colour to
// one of the lists.

#include "AdvancedColorListBoxFile.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

std::vector<TColor> PlainMerge(const std::vector<TColor>& ABase, const std::vector<TColor>& AOurs,
                               const std::vector<TColor>& ATheirs, bool AAllowDuplicates)
{
    std::unordered_map<TColor, int64_t> base, ours;
    for (TColor c : ABase)
        ++base[c];
    for (TColor c : AOurs)
        ++ours[c];
    std::vector<TColor> result;
    std::unordered_set<TColor> held(ATheirs.begin(), ATheirs.end());
    std::unordered_map<TColor, int64_t> toRemove;
    for (const auto& [c, n] : base)
        if (n > ours[c])
            toRemove[c] = n - ours[c];
    for (TColor c : ATheirs) {
        auto found = toRemove.find(c);
        if (found != toRemove.end() && found->second > 0) {
            --found->second;
            continue;
        }
        result.push_back(c);
    }
    std::unordered_map<TColor, int64_t> seen;
    for (TColor c : AOurs) {
        const int64_t k = ++seen[c];
        const auto inBase = base.find(c);
        if (k <= (inBase == base.end() ? 0 : inBase->second))
            continue;
        if (!AAllowDuplicates && !held.insert(c).second)
            continue;
        result.push_back(c);
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    const uint8_t mode = AData[0];
    const bool allowDuplicates = (mode & 1) != 0;
    const unsigned width = (mode >> 1) & 3; // 0, 1: a few colours; 2: 24 bits; 3: 32 bits
    // Long lists take a while: one input in four.
    const bool long_ = (mode & 0x18) == 0x18;
    std::vector<TColor> lists[3];
    for (size_t at = 1; at + 4 <= ASize; at += 4) {
        uint32_t word = 0;
        std::memcpy(&word, AData + at, 4);
        const unsigned list = (word & 3) % 3;
        const uint32_t bits = word >> 2;
        TColor c;
        if (width <= 1)
            c = (bits & 7) * 0x10101;
        else if (width == 2)
            c = bits & 0xFFFFFF;
        else
            c = bits | ((word & 2) << 30);
        lists[list].push_back(c);
    }
    if (long_) {
        // Each list repeated until all three hold more than 65,536 colours,
        // and once more after a shift that makes the repeats other colours
        // (below 2^24, so that they take the states).
        size_t total = lists[0].size() + lists[1].size() + lists[2].size();
        if (total == 0)
            return 0;
        for (size_t round = 1; total <= 70000; ++round)
            for (std::vector<TColor>& list : lists) {
                const size_t n = list.size();
                for (size_t i = 0; i < n && total <= 70000; ++i, ++total)
                    list.push_back(width == 2 ? (list[i] + static_cast<TColor>(round * 977)) & 0xFFFFFF : list[i]);
            }
    }
    const std::vector<TColor> merged = MergeColorLists(lists[0], lists[1], lists[2], allowDuplicates);
    FuzzCheck(merged == PlainMerge(lists[0], lists[1], lists[2], allowDuplicates), "colorlist merge",
              "the merge differs from a plain count");
    // Nothing changed here: the file as it is.
    FuzzCheck(MergeColorLists(lists[0], lists[0], lists[2], allowDuplicates) == lists[2], "colorlist merge",
              "a list unchanged here changed the file");
    return 0;
}
