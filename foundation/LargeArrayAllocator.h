#pragma once
// An allocator for the large scratch arrays of one operation over the whole
// list (the sort's keys and orders): from a few MiB on, an array gets its own
// mapping that asks the kernel for huge pages. Fresh memory is faulted in one
// page at a time, and on a virtual machine each fault can cost more than the
// work done on the page; in 2 MiB pages an array of millions of entries
// costs a few faults instead of thousands. Smaller arrays come from the heap,
// which reuses them. Without huge pages the mapping is an ordinary one.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

template <class T> class TLargeArrayAllocator {
public:
    using value_type = T;

    TLargeArrayAllocator() = default;
    template <class U> TLargeArrayAllocator(const TLargeArrayAllocator<U>&) noexcept {}

    T* allocate(size_t ACount)
    {
        const size_t bytes = ACount * sizeof(T);
        if (bytes < kMappedFrom)
            return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
        void* place = mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (place == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        (void)madvise(place, mappedSize(bytes), MADV_HUGEPAGE);
#endif
        return static_cast<T*>(place);
    }
    void deallocate(T* APlace, size_t ACount) noexcept
    {
        const size_t bytes = ACount * sizeof(T);
        if (bytes < kMappedFrom)
            ::operator delete(APlace, std::align_val_t(alignof(T)));
        else
            munmap(APlace, mappedSize(bytes));
    }
    template <class U> bool operator==(const TLargeArrayAllocator<U>&) const noexcept { return true; }

private:
    static constexpr size_t kHugePage = size_t{2} << 20;
    static constexpr size_t kMappedFrom = size_t{4} << 20;
    static size_t mappedSize(size_t ABytes) { return (ABytes + kHugePage - 1) / kHugePage * kHugePage; }
};

template <class T> using TLargeArray = std::vector<T, TLargeArrayAllocator<T>>;
