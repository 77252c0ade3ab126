#pragma once
// Keyed structures over texts placed by MurmurHash2: a text-to-integer table
// with a fixed number of buckets, and a one-probe Bloom filter.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Text to integer; the bucket count is fixed for the table's life, so callers
// pick it for the number of keys they expect. Keys compare byte for byte.
class TStrIntHashTable {
public:
    // ABucketCount 0 is taken as 1.
    explicit TStrIntHashTable(uint32_t ABucketCount);

    void Put(const std::string& AKey, int32_t AValue);
    int32_t Get(std::string_view AKey, int32_t ADefault) const;
    bool Contains(std::string_view AKey) const;
    void Clear();

    int32_t Count() const { return count_; }
    bool ContainsItems() const { return count_ > 0; }
    uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }
    // The bucket a key falls into.
    uint32_t BucketOf(std::string_view AKey) const;

private:
    using TEntry = std::pair<std::string, int32_t>;
    const TEntry* Find(std::string_view AKey) const;

    std::vector<std::vector<TEntry>> buckets_;
    int32_t count_ = 0;
};

// One bit per text: Contains false means the text was certainly not added
// since creation or the last Clear; true means it may have been.
class TBloomFilter {
public:
    // ABits 0 is taken as 1.
    explicit TBloomFilter(uint32_t ABits);

    void Add(std::string_view AText);
    bool Contains(std::string_view AText) const;
    void Clear();

    uint32_t FilterSize() const { return filterSize_; }
    int32_t CountItemsAdded() const { return countItemsAdded_; }
    int32_t ByteCount() const { return static_cast<int32_t>(bits_.size()); }

private:
    uint32_t BitOf(std::string_view AText) const;

    uint32_t filterSize_;
    std::vector<uint8_t> bits_;
    int32_t countItemsAdded_ = 0;
};
