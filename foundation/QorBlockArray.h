#pragma once
// A sequence in blocks of a fixed number of elements: growing never moves an
// element nor maps and faults the whole array anew, so adding stays linear
// to millions of elements and references stay valid while it grows.
// Indexing and iterating are those of a vector.

#include <compare>
#include <cstddef>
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
    T& operator[](size_t AIndex) { return blocks_[AIndex / BlockSize][AIndex % BlockSize]; }
    const T& operator[](size_t AIndex) const { return blocks_[AIndex / BlockSize][AIndex % BlockSize]; }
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
            blocks_.push_back(static_cast<T*>(::operator new(BlockSize * sizeof(T), std::align_val_t(alignof(T)))));
        T* place = &blocks_[size_ / BlockSize][size_ % BlockSize];
        new (place) T(std::forward<TArgs>(AArgs)...);
        ++size_;
        return *place;
    }
    void push_back(T AValue) { emplace_back(std::move(AValue)); }
    void pop_back()
    {
        back().~T();
        --size_;
    }
    void resize(size_t ACount)
    {
        while (size_ > ACount)
            pop_back();
        while (size_ < ACount)
            emplace_back();
        // An emptied list gives all its memory back. A shrunk one keeps as
        // many spare blocks as it uses: freeing them would hand large chunks
        // back to the allocator mid-removal (which then merges every small
        // chunk freed just before) and have the next adding fault them in
        // anew; a list cut far down still returns most of its memory.
        const size_t used = (size_ + BlockSize - 1) / BlockSize;
        while (blocks_.size() > 2 * used) {
            ::operator delete(blocks_.back(), std::align_val_t(alignof(T)));
            blocks_.pop_back();
        }
    }
    void clear() { resize(0); }

private:
    std::vector<T*> blocks_;
    size_t size_ = 0;
};
