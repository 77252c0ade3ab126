#pragma once
// A sequence in blocks of a fixed number of elements: growing never moves an
// element nor maps and faults the whole array anew, so adding stays linear
// to millions of elements and references stay valid while it grows.
// Indexing and iterating are those of a vector.
//
// A new order (Permute) is kept as a table of where each position's element
// lies, not by moving the elements: moving some 300-byte records to random
// places costs a cache and TLB miss each and grows faster than the array once
// it leaves the caches, while the table costs four bytes per element. The
// elements are put in place (Normalize) only when a removal needs them
// there; an order that comes back to the one in memory drops its table.
// References stay valid under Permute, not under Normalize or a removal.

#include "LargeArrayAllocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, size_t BlockSize = 2048> class TBlockArray {
public:
    template <bool Const> class TIterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;
        using Owner = std::conditional_t<Const, const TBlockArray, TBlockArray>;

        TIterator() = default;
        TIterator(Owner* AOwner, size_t AIndex) : owner_(AOwner), index_(AIndex) {}
        operator TIterator<true>() const { return {owner_, index_}; }
        reference operator*() const { return (*owner_)[index_]; }
        pointer operator->() const { return &(*owner_)[index_]; }
        reference operator[](difference_type AOffset) const { return (*owner_)[index_ + AOffset]; }
        TIterator& operator++() { ++index_; return *this; }
        TIterator operator++(int) { TIterator old = *this; ++index_; return old; }
        TIterator& operator--() { --index_; return *this; }
        TIterator operator--(int) { TIterator old = *this; --index_; return old; }
        TIterator& operator+=(difference_type AOffset) { index_ += AOffset; return *this; }
        TIterator& operator-=(difference_type AOffset) { index_ -= AOffset; return *this; }
        friend TIterator operator+(TIterator A, difference_type AOffset) { return A += AOffset; }
        friend TIterator operator+(difference_type AOffset, TIterator A) { return A += AOffset; }
        friend TIterator operator-(TIterator A, difference_type AOffset) { return A -= AOffset; }
        friend difference_type operator-(const TIterator& A, const TIterator& B)
        {
            return static_cast<difference_type>(A.index_) - static_cast<difference_type>(B.index_);
        }
        friend bool operator==(const TIterator& A, const TIterator& B) { return A.index_ == B.index_; }
        friend auto operator<=>(const TIterator& A, const TIterator& B) { return A.index_ <=> B.index_; }

    private:
        Owner* owner_ = nullptr;
        size_t index_ = 0;
    };
    using value_type = T;
    using iterator = TIterator<false>;
    using const_iterator = TIterator<true>;

    TBlockArray() = default;
    ~TBlockArray() { clear(); }
    TBlockArray(const TBlockArray&) = delete;
    TBlockArray& operator=(const TBlockArray&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t AIndex) { return slot(slotOf(AIndex)); }
    const T& operator[](size_t AIndex) const { return slot(slotOf(AIndex)); }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    template <class... TArgs> T& emplace_back(TArgs&&... AArgs)
    {
        if (size_ == blocks_.size() * BlockSize)
            blocks_.push_back(newBlock());
        T* place = &slot(size_);
        new (place) T(std::forward<TArgs>(AArgs)...);
        if (!order_.empty())
            order_.push_back(static_cast<uint32_t>(size_));
        ++size_;
        return *place;
    }
    // Appends an element made by T's default constructor alone, without the
    // zeroing of the whole element that value-initialisation (emplace_back())
    // does first: for a type whose members all have initialisers (or are
    // classes) the element is the same, and its memory is written once
    // instead of twice. Not for types with members left uninitialised.
    T& AppendDefault()
    {
        if (size_ == blocks_.size() * BlockSize)
            blocks_.push_back(newBlock());
        T* place = &slot(size_);
        new (place) T;
        if (!order_.empty())
            order_.push_back(static_cast<uint32_t>(size_));
        ++size_;
        return *place;
    }
    void push_back(T AValue) { emplace_back(std::move(AValue)); }
    void pop_back()
    {
        Normalize();
        back().~T();
        --size_;
    }
    void resize(size_t ACount)
    {
        if (ACount == 0) {
            // Every element goes: the order they lie in does not matter.
            order_ = {};
            while (size_ > 0)
                slot(--size_).~T();
        } else if (ACount < size_) {
            Normalize();
        }
        while (size_ > ACount)
            pop_back();
        while (size_ < ACount)
            emplace_back();
        trimBlocks();
    }
    // Removes the elements of ARuns (first and last index of each run, in
    // order, not overlapping, inside the array): each run's elements are
    // destroyed, and each stretch between runs moves down once, straight
    // into the free places.
    template <class TRuns> void EraseRuns(const TRuns& ARuns)
    {
        if (ARuns.empty())
            return;
        Normalize();
        size_t keep = static_cast<size_t>(ARuns.front().first);
        for (size_t run = 0; run < ARuns.size(); ++run) {
            const auto first = static_cast<size_t>(ARuns[run].first);
            const auto last = static_cast<size_t>(ARuns[run].second);
            for (size_t at = first; at <= last; ++at)
                slot(at).~T();
            const size_t next = run + 1 < ARuns.size() ? static_cast<size_t>(ARuns[run + 1].first) : size_;
            // Every place below the one read is free: destroyed or moved out.
            for (size_t at = last + 1; at < next; ++at, ++keep) {
                T& from = slot(at);
                new (&slot(keep)) T(std::move(from));
                from.~T();
            }
        }
        size_ = keep;
        trimBlocks();
    }
    void clear() { resize(0); }

    // Puts the elements in the order AOrder names (AOrder[i] is the element
    // that comes to position i; a permutation of 0 to size() - 1, which the
    // caller has checked). No element moves.
    template <class TIndexArray> void Permute(const TIndexArray& AOrder)
    {
        TLargeArray<uint32_t> order(size_);
        bool identity = true;
        for (size_t at = 0; at < size_; ++at) {
            order[at] = static_cast<uint32_t>(slotOf(static_cast<size_t>(AOrder[at])));
            identity = identity && order[at] == at;
        }
        if (identity)
            order_ = {};
        else
            order_ = std::move(order);
    }
    // As Permute, with the slot (as ForEachSlot counts them) of the element
    // each position takes. ASlots must be a permutation of the slots: any
    // other array (a slot twice or out of range, another length) changes
    // nothing, and the answer is false.
    bool SetSlotOrder(TLargeArray<uint32_t> ASlots)
    {
        if (ASlots.size() != size_)
            return false;
        std::vector<bool> taken(size_, false);
        bool identity = true;
        for (size_t at = 0; at < size_; ++at) {
            const uint32_t slot = ASlots[at];
            if (slot >= size_ || taken[slot])
                return false;
            taken[slot] = true;
            identity = identity && slot == at;
        }
        if (identity)
            order_ = {};
        else
            order_ = std::move(ASlots);
        return true;
    }
    // Moves every element to the place of its position (each once, cycle by
    // cycle, without a second array of elements); afterwards no table is
    // kept.
    void Normalize()
    {
        if (order_.empty())
            return;
        std::vector<bool> placed(size_, false);
        for (size_t start = 0; start < size_; ++start) {
            if (placed[start])
                continue;
            placed[start] = true;
            if (order_[start] == start)
                continue;
            T held = std::move(slot(start));
            size_t at = start;
            for (;;) {
                const size_t from = order_[at];
                placed[at] = true;
                if (from == start) {
                    slot(at) = std::move(held);
                    break;
                }
                slot(at) = std::move(slot(from));
                at = from;
            }
        }
        order_ = {};
    }
    // Whether the elements lie in memory in their order.
    bool InPlace() const { return order_.empty(); }
    // The position of the element in each slot (slots counted in memory
    // order); empty while the elements lie in order. With ForEachSlot, a
    // pass that needs every element and its position reads the elements
    // straight through even after a Permute and scatters only the
    // positions: in position order it would read them at scattered places.
    TLargeArray<uint32_t> SlotPositions() const
    {
        TLargeArray<uint32_t> positionOf;
        if (order_.empty())
            return positionOf;
        positionOf.resize(size_);
        for (size_t at = 0; at < size_; ++at)
            positionOf[order_[at]] = static_cast<uint32_t>(at);
        return positionOf;
    }
    // Visits every element as it lies in memory, with its slot
    // (AVisit(slot, element)).
    template <class TVisit> void ForEachSlot(const TVisit& AVisit)
    {
        for (size_t at = 0; at < size_; ++at)
            AVisit(at, slot(at));
    }

private:
    // An emptied array gives all its memory back. A shrunk one keeps as
    // many spare blocks as it uses: freeing them would hand large chunks
    // back to the allocator mid-removal (which then merges every small
    // chunk freed just before) and have the next adding fault them in
    // anew; an array cut far down still returns most of its memory.
    void trimBlocks()
    {
        const size_t used = (size_ + BlockSize - 1) / BlockSize;
        while (blocks_.size() > 2 * used) {
            freeBlock(blocks_.back());
            blocks_.pop_back();
        }
    }
    // Blocks of large elements come from mappings of their own, their pages
    // faulted in with one call per block instead of one fault per page as
    // the elements are first written: on a virtual machine each fault, and
    // each first touch of a page, costs more than making the elements on
    // it, and a new process has no freed memory to reuse. The first block is
    // a mapping of its own, so a short list costs no more than that block;
    // the later ones are carved in turn from runs of about 8 MiB, aligned
    // and marked for huge pages, where one page of 2 MiB stands for 512
    // small ones. Blocks go in the reverse order they came in: the last
    // block of a run hands its pages back, the first one unmaps the run.
    // Smaller blocks come from the heap.
    static constexpr size_t kBlockBytes = BlockSize * sizeof(T);
    static constexpr bool kMappedBlocks = kBlockBytes >= (size_t{256} << 10) && alignof(T) <= 4096;
    static constexpr size_t kHugePage = size_t{2} << 20;
    static constexpr size_t kRunBlocks = std::max<size_t>(1, (size_t{8} << 20) / kBlockBytes);
    struct TRun {
        char* Place = nullptr;
        size_t Bytes = 0;
        size_t FirstBlock = 0;
        size_t Blocks = 0;
    };
    static char* mapRun(size_t ABytes, bool AHuge)
    {
        const size_t extra = AHuge ? kHugePage : 0;
        void* raw = mmap(nullptr, ABytes + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        auto* place = static_cast<char*>(raw);
        if (AHuge) {
            // Keep the aligned part only.
            const auto at = reinterpret_cast<uintptr_t>(raw);
            place = reinterpret_cast<char*>((at + kHugePage - 1) & ~(kHugePage - 1));
            const auto head = static_cast<size_t>(place - static_cast<char*>(raw));
            if (head > 0)
                munmap(raw, head);
            if (extra - head > 0)
                munmap(place + ABytes, extra - head);
#ifdef MADV_HUGEPAGE
            (void)madvise(place, ABytes, MADV_HUGEPAGE);
#endif
        }
        return place;
    }
    T* newBlock()
    {
        if constexpr (kMappedBlocks) {
            const size_t index = blocks_.size();
            if (runs_.empty() || index >= runs_.back().FirstBlock + runs_.back().Blocks) {
                const bool first = runs_.empty();
                const size_t blocks = first ? 1 : kRunBlocks;
                const size_t bytes = first ? kBlockBytes : (blocks * kBlockBytes + kHugePage - 1) / kHugePage * kHugePage;
                runs_.reserve(runs_.size() + 1);
                runs_.push_back({mapRun(bytes, !first), bytes, index, blocks});
            }
            const TRun& run = runs_.back();
            char* block = run.Place + (index - run.FirstBlock) * kBlockBytes;
#ifdef MADV_POPULATE_WRITE
            // Without it (an older kernel) the pages fault in as they are written.
            (void)madvise(block, kBlockBytes, MADV_POPULATE_WRITE);
#endif
            return reinterpret_cast<T*>(block);
        } else {
            return static_cast<T*>(::operator new(kBlockBytes, std::align_val_t(alignof(T))));
        }
    }
    // Frees the last block (ABlock is blocks_.back()).
    void freeBlock(T* ABlock) noexcept
    {
        if constexpr (kMappedBlocks) {
            const size_t index = blocks_.size() - 1;
            const TRun& run = runs_.back();
            if (index == run.FirstBlock) {
                munmap(run.Place, run.Bytes);
                runs_.pop_back();
            } else {
                (void)madvise(ABlock, kBlockBytes, MADV_DONTNEED);
            }
        } else {
            ::operator delete(ABlock, std::align_val_t(alignof(T)));
        }
    }
    size_t slotOf(size_t AIndex) const { return order_.empty() ? AIndex : order_[AIndex]; }
    T& slot(size_t ASlot) { return blocks_[ASlot / BlockSize][ASlot % BlockSize]; }
    const T& slot(size_t ASlot) const { return blocks_[ASlot / BlockSize][ASlot % BlockSize]; }

    std::vector<T*> blocks_;
    // The mappings the blocks lie in (mapped blocks only), in block order.
    std::vector<TRun> runs_;
    // Where the element of each position lies; empty while they lie in order.
    TLargeArray<uint32_t> order_;
    size_t size_ = 0;
};
