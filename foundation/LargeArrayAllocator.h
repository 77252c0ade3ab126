#pragma once
// The allocator of large arrays: the scratch arrays of one operation over the
// whole list (the sort's keys and orders) and the arrays of a settings
// document (its lines, names and name table). From 1 MiB on, an array gets a
// mapping of its own, aligned to 2 MiB, that asks the kernel for huge pages.
// Fresh memory is faulted in one page at a time, and on a virtual machine
// each fault can cost more than the work done on the page; in 2 MiB pages an
// array of millions of entries costs a few faults instead of thousands.
// Smaller arrays come from the heap, which reuses them. Without huge pages
// the mapping is an ordinary one; only the pages written are resident either
// way, so room reserved ahead and never written costs nothing.
//
// Scratch arrays (TLargeArrayReuse::Keep) keep a freed mapping for the next
// array (a few of them, up to kCachedBytes in all), its pages handed back
// lazily (MADV_FREE): the kernel takes them when it needs memory, and until
// then the next sort writes into pages already faulted in instead of mapping
// and zeroing fresh ones. Arrays that live as long as their owner
// (TLargeArrayReuse::GiveBack) hand a freed mapping back at once, so that
// what a process holds is what it uses. The elements of a new array are
// default-initialised, not zeroed: every user writes an element before
// reading it.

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

// The kept mappings, shared by every element type.
class TMappingCache {
public:
    static constexpr size_t kSlots = 8;
    static constexpr size_t kCachedBytes = size_t{192} << 20;

    // A kept mapping of at least ASize bytes (the smallest such), or null.
    static void* Take(size_t ASize, size_t& AMappedSize)
    {
        TMappingCache& cache = Instance();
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
    static bool Keep(void* APlace, size_t ASize)
    {
        TMappingCache& cache = Instance();
        const std::lock_guard lock(cache.mutex_);
        if (cache.bytes_ + ASize > kCachedBytes)
            return false;
        for (TSlot& slot : cache.slots_)
            if (!slot.Place) {
#ifdef MADV_FREE
                (void)madvise(APlace, ASize, MADV_FREE);
#endif
                slot = {APlace, ASize};
                cache.bytes_ += ASize;
                return true;
            }
        return false;
    }

private:
    struct TSlot {
        void* Place = nullptr;
        size_t Size = 0;
    };
    static TMappingCache& Instance()
    {
        // Never destroyed: arrays may be freed while the program ends.
        static TMappingCache* cache = new TMappingCache();
        return *cache;
    }
    std::mutex mutex_;
    std::array<TSlot, kSlots> slots_{};
    size_t bytes_ = 0;
};

inline constexpr size_t kHugePage = size_t{2} << 20;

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
        size_t kept = 0;
        if (void* place = AReuse == TLargeArrayReuse::Keep
                ? large_array_detail::TMappingCache::Take(mappedSize(bytes), kept)
                : nullptr) {
            // A larger kept mapping serves; the part beyond the array is given back.
            if (kept > mappedSize(bytes))
                munmap(static_cast<char*>(place) + mappedSize(bytes), kept - mappedSize(bytes));
            return static_cast<T*>(place);
        }
        return static_cast<T*>(large_array_detail::MapAligned(mappedSize(bytes)));
    }
    void deallocate(T* APlace, size_t ACount) noexcept
    {
        const size_t bytes = ACount * sizeof(T);
        if (bytes < kMappedFrom)
            ::operator delete(APlace, std::align_val_t(alignof(T)));
        else if (AReuse == TLargeArrayReuse::GiveBack ||
                 !large_array_detail::TMappingCache::Keep(APlace, mappedSize(bytes)))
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
    static size_t mappedSize(size_t ABytes) { return (ABytes + kHugePage - 1) / kHugePage * kHugePage; }
};

template <class T> using TLargeArray = std::vector<T, TLargeArrayAllocator<T>>;
