#pragma once
// The allocator of a settings document's large arrays (its lines, names and
// the name table). From a few MiB on, an array gets a mapping of its own,
// aligned to 2 MiB, that asks the kernel for huge pages: fresh memory is
// faulted in one page at a time, and on a virtual machine each fault can
// cost more than parsing the lines on the page, so a file of millions of
// sections would spend most of its load in faults. Smaller arrays come from
// the heap. Without huge pages the mapping is an ordinary one; only the
// pages written are resident either way.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace docini_detail {

inline constexpr size_t kHugePage = size_t{2} << 20;
inline constexpr size_t kMappedFrom = size_t{4} << 20;

inline size_t MappedSize(size_t ABytes) { return (ABytes + kHugePage - 1) & ~(kHugePage - 1); }

inline void* MapArray(size_t ABytes)
{
    const size_t size = MappedSize(ABytes);
    // Mapped one huge page larger and cut to a 2 MiB boundary on both ends.
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t end = start + size + kHugePage; end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
#ifdef MADV_HUGEPAGE
    (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

} // namespace docini_detail

template <typename T> struct TDocINIAllocator {
    using value_type = T;

    TDocINIAllocator() noexcept = default;
    template <typename U> TDocINIAllocator(const TDocINIAllocator<U>&) noexcept {}

    T* allocate(size_t ACount)
    {
        if (ACount > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = ACount * sizeof(T);
        if (bytes < docini_detail::kMappedFrom)
            return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(docini_detail::MapArray(bytes));
    }
    void deallocate(T* APlace, size_t ACount) noexcept
    {
        const size_t bytes = ACount * sizeof(T);
        if (bytes < docini_detail::kMappedFrom)
            ::operator delete(APlace);
        else
            munmap(APlace, docini_detail::MappedSize(bytes));
    }
    template <typename U> bool operator==(const TDocINIAllocator<U>&) const noexcept { return true; }
};
