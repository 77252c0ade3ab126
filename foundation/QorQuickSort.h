#pragma once
// The library's one quicksort, for the lists whose order must match the
// original program's (equal keys end up where this partitioning puts them):
// the middle element as pivot, partitioned from both ends. The smaller part is
// sorted first by recursion and the larger one in the loop, so the depth stays
// logarithmic; the parts are independent, so the order of the result does not
// depend on that choice. Not stable.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Sorts AItems[AFirst..ALast] so that ACompare (negative, 0 or positive, as
// for "less", "equal", "greater") never finds an element before a smaller one.
// AItems is a std::vector or anything indexed like one.
template <typename TItems, typename Compare>
void QuickSortRange(TItems& AItems, int64_t AFirst, int64_t ALast, const Compare& ACompare)
{
    using T = typename TItems::value_type;
    while (AFirst < ALast) {
        const T pivot = AItems[static_cast<size_t>((AFirst + ALast) / 2)];
        int64_t i = AFirst;
        int64_t j = ALast;
        do {
            while (ACompare(AItems[static_cast<size_t>(i)], pivot) < 0)
                ++i;
            while (ACompare(AItems[static_cast<size_t>(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(AItems[static_cast<size_t>(i)], AItems[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - AFirst < ALast - i) {
            if (AFirst < j)
                QuickSortRange(AItems, AFirst, j, ACompare);
            AFirst = i;
        } else {
            if (i < ALast)
                QuickSortRange(AItems, i, ALast, ACompare);
            ALast = j;
        }
    }
}
