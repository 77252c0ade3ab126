#pragma once
// The allocator of large arrays: the scratch arrays of one operation over the
// whole list (the sort's keys and orders) and the arrays of a settings
// document (its lines, names and name table). From 1 MiB on, an array gets a
// mapping of its own. Fresh memory is faulted in one page at a time, and on
// a virtual machine each fault can cost more than the work done on the page
// (tens of microseconds a 4 KiB page on a busy machine); in 2 MiB pages an
// array of millions of entries costs a few faults instead of thousands, so
// a scratch array's mapping is aligned to 2 MiB and asks the kernel for huge
// pages. Smaller arrays come from the heap, which reuses them. Only the
// pages written are resident, so room reserved ahead and never written
// costs nothing, or up to a huge page beyond the part written.
//
// A freed mapping is kept for the next array (a few of them, up to a bound
// in all), so that the next array is written into pages already faulted in
// instead of fresh ones that the kernel must clear. Scratch arrays
// (TLargeArrayReuse::Keep) hand the pages of a kept mapping back lazily
// (MADV_FREE): the kernel takes them when it needs memory. Arrays that live
// as long as their owner (TLargeArrayReuse::GiveBack) are reserved ahead
// for the most their owner may need and mostly written in part: below
// kGiveBackHugeFrom they get ordinary pages (a document of a few MiB would
// otherwise hold and clear a 2 MiB page for every array it began) and a
// cache of their own, bounded to kPlainCachedBytes, whose pages stay as
// they are (on a virtual machine the first write to a page handed back
// lazily can cost as much as a fresh page), so that the next document a
// process loads (a merged save reads the file again) reuses them; from
// kGiveBackHugeFrom on they take huge pages and hand a freed mapping back at
// once, so that what a process holds is what it uses. The elements of a new
// array are default-initialised, not zeroed: every user writes an element
// before reading it. LargeArrayTrim() hands every kept mapping back.

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace large_array_detail {

// The kept mappings, shared by every element type: one cache of huge-page
// mappings (the scratch arrays) and one of mappings in ordinary pages.
class TMappingCache {
public:
    static constexpr size_t kSlots = 12;
    static constexpr size_t kCachedBytes = size_t{192} << 20;
    static constexpr size_t kPlainCachedBytes = size_t{64} << 20;

    // A kept mapping of at least ASize bytes (the smallest such), or null.
    static void* Take(size_t ASize, size_t& AMappedSize, bool APlain)
    {
        TMappingCache& cache = Instance(APlain);
        const std::lock_guard lock(cache.mutex_);
        TSlot* best = nullptr;
        for (TSlot& slot : cache.slots_)
            if (slot.Place && slot.Size >= ASize && (!best || slot.Size < best->Size))
                best = &slot;
        if (!best)
            return nullptr;
        void* place = std::exchange(best->Place, nullptr);
        AMappedSize = std::exchange(best->Size, 0);
        cache.bytes_ -= AMappedSize;
        return place;
    }
    // Keeps a freed mapping; false when there is no room (the caller unmaps it).
    static bool Keep(void* APlace, size_t ASize, bool APlain)
    {
        TMappingCache& cache = Instance(APlain);
        const std::lock_guard lock(cache.mutex_);
        if (cache.bytes_ + ASize > (APlain ? kPlainCachedBytes : kCachedBytes))
            return false;
        for (TSlot& slot : cache.slots_)
            if (!slot.Place) {
#ifdef MADV_FREE
                if (!APlain)
                    (void)madvise(APlace, ASize, MADV_FREE);
#endif
                slot = {APlace, ASize};
                cache.bytes_ += ASize;
                return true;
            }
        return false;
    }

    // Unmaps every kept mapping of both caches.
    static void Trim()
    {
        for (const bool plain : {false, true}) {
            TMappingCache& cache = Instance(plain);
            const std::lock_guard lock(cache.mutex_);
            for (TSlot& slot : cache.slots_)
                if (slot.Place) {
                    munmap(std::exchange(slot.Place, nullptr), std::exchange(slot.Size, 0));
                }
            cache.bytes_ = 0;
        }
    }

private:
    struct TSlot {
        void* Place = nullptr;
        size_t Size = 0;
    };
    static TMappingCache& Instance(bool APlain)
    {
        // Never destroyed: arrays may be freed while the program ends.
        static TMappingCache* huge = new TMappingCache();
        static TMappingCache* plain = new TMappingCache();
        return APlain ? *plain : *huge;
    }
    std::mutex mutex_;
    std::array<TSlot, kSlots> slots_{};
    size_t bytes_ = 0;
};

inline constexpr size_t kHugePage = size_t{2} << 20;

// A fresh mapping of ASize bytes in ordinary pages.
inline void* MapPlain(size_t ASize)
{
    void* mapped = mmap(nullptr, ASize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return mapped;
}

// A fresh mapping of ASize bytes (a multiple of kHugePage), aligned to a huge
// page so that all of it can be one: mapped one huge page larger and cut to
// the boundary on both ends.
inline void* MapAligned(size_t ASize)
{
    void* mapped = mmap(nullptr, ASize + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t end = start + ASize + kHugePage; end > aligned + ASize)
        munmap(reinterpret_cast<void*>(aligned + ASize), end - aligned - ASize);
#ifdef MADV_HUGEPAGE
    (void)madvise(reinterpret_cast<void*>(aligned), ASize, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

} // namespace large_array_detail

enum class TLargeArrayReuse { Keep, GiveBack };

template <class T, TLargeArrayReuse AReuse = TLargeArrayReuse::Keep> class TLargeArrayAllocator {
public:
    using value_type = T;
    template <class U> struct rebind {
        using other = TLargeArrayAllocator<U, AReuse>;
    };

    TLargeArrayAllocator() = default;
    template <class U> TLargeArrayAllocator(const TLargeArrayAllocator<U, AReuse>&) noexcept {}

    T* allocate(size_t ACount)
    {
        if (ACount > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = ACount * sizeof(T);
        if (bytes < kMappedFrom)
            return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
        const bool plain = Plain(bytes);
        size_t kept = 0;
        if (void* place = Kept(bytes) ? large_array_detail::TMappingCache::Take(mappedSize(bytes), kept, plain)
                                      : nullptr) {
            // A larger kept mapping serves; the part beyond the array is given back.
            if (kept > mappedSize(bytes))
                munmap(static_cast<char*>(place) + mappedSize(bytes), kept - mappedSize(bytes));
            return static_cast<T*>(place);
        }
        return static_cast<T*>(plain ? large_array_detail::MapPlain(mappedSize(bytes))
                                     : large_array_detail::MapAligned(mappedSize(bytes)));
    }
    void deallocate(T* APlace, size_t ACount) noexcept
    {
        const size_t bytes = ACount * sizeof(T);
        if (bytes < kMappedFrom)
            ::operator delete(APlace, std::align_val_t(alignof(T)));
        else if (!Kept(bytes) || !large_array_detail::TMappingCache::Keep(APlace, mappedSize(bytes), Plain(bytes)))
            munmap(APlace, mappedSize(bytes));
    }
    // New elements are default-initialised (no zeroing of scalars).
    template <class U> void construct(U* APlace) noexcept(noexcept(::new (static_cast<void*>(APlace)) U))
    {
        ::new (static_cast<void*>(APlace)) U;
    }
    template <class U, class... TArgs> void construct(U* APlace, TArgs&&... AArgs)
    {
        ::new (static_cast<void*>(APlace)) U(std::forward<TArgs>(AArgs)...);
    }
    template <class U> bool operator==(const TLargeArrayAllocator<U, AReuse>&) const noexcept { return true; }

private:
    static constexpr size_t kHugePage = large_array_detail::kHugePage;
    // From here on malloc would map and unmap each array itself (its
    // threshold moves with what was freed last), so a sort between others
    // would fault its scratch in afresh every time; the kept mappings serve
    // it instead. Four bytes per item of 10^6 items lie just below 4 MiB.
    static constexpr size_t kMappedFrom = size_t{1} << 20;
    // The owner's arrays in huge pages from here on: at most 2 MiB of each
    // is resident and not written, a sixteenth of the array or less.
    static constexpr size_t kGiveBackHugeFrom = size_t{32} << 20;
    // An owner's array below kGiveBackHugeFrom: ordinary pages.
    static bool Plain(size_t ABytes) { return AReuse == TLargeArrayReuse::GiveBack && ABytes < kGiveBackHugeFrom; }
    // Whether a freed mapping of that size is kept for the next array.
    static bool Kept(size_t ABytes) { return AReuse == TLargeArrayReuse::Keep || Plain(ABytes); }
    static size_t mappedSize(size_t ABytes) { return (ABytes + kHugePage - 1) / kHugePage * kHugePage; }
};

template <class T> using TLargeArray = std::vector<T, TLargeArrayAllocator<T>>;

// Hands every kept mapping back to the system (as malloc_trim does the heap's
// free memory).
inline void LargeArrayTrim() { large_array_detail::TMappingCache::Trim(); }
