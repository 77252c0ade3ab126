/*
 * A string-to-integer table with separate chaining and a one-bit Bloom filter, both placing texts
 * by MurmurHash2 taken modulo their fixed size. The table holds a vector of buckets, each a vector
 * of key-value pairs searched in order; Put overwrites an existing key and counts only new ones.
 * The filter sets one bit per added text, and Contains tests that bit.
 */
#include "QorHashTables.h"

#include "MurmurHashFuncs.h"

#include <algorithm>

// The bucket vector is sized once; with one bucket, every lookup scans all keys.
TStrIntHashTable::TStrIntHashTable(uint32_t ABucketCount) : buckets_(std::max<uint32_t>(ABucketCount, 1)) { }

uint32_t TStrIntHashTable::BucketOf(std::string_view AKey) const
{
    return MurmurHash2(AKey) % static_cast<uint32_t>(buckets_.size());
}

const TStrIntHashTable::TEntry* TStrIntHashTable::Find(std::string_view AKey) const
{
    for (const TEntry& e : buckets_[BucketOf(AKey)])
        if (e.first == AKey)
            return &e;
    return nullptr;
}

void TStrIntHashTable::Put(const std::string& AKey, int32_t AValue)
{
    auto& bucket = buckets_[BucketOf(AKey)];
    for (TEntry& e : bucket) {
        if (e.first == AKey) {
            e.second = AValue;
            return;
        }
    }
    bucket.emplace_back(AKey, AValue);
    // Only a new key raises count_, so Count is the number of distinct keys.
    ++count_;
}

int32_t TStrIntHashTable::Get(std::string_view AKey, int32_t ADefault) const
{
    const TEntry* e = Find(AKey);
    return e ? e->second : ADefault;
}

bool TStrIntHashTable::Contains(std::string_view AKey) const { return Find(AKey) != nullptr; }

void TStrIntHashTable::Clear()
{
    // Clear keeps the bucket count; only the entries go.
    for (auto& bucket : buckets_)
        bucket.clear();
    count_ = 0;
}

// Bytes are rounded up: 10 bits take (10 + 7) / 8 = 2 bytes, and the spare bits of the last byte
// stay unset because BitOf stays below filterSize_.
TBloomFilter::TBloomFilter(uint32_t ABits)
    : filterSize_(std::max<uint32_t>(ABits, 1)), bits_((static_cast<size_t>(filterSize_) + 7) / 8, 0)
{
}

uint32_t TBloomFilter::BitOf(std::string_view AText) const { return MurmurHash2(AText) % filterSize_; }

void TBloomFilter::Add(std::string_view AText)
{
    const uint32_t bit = BitOf(AText);
    bits_[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    // Every Add is counted, duplicates included, so this can exceed the number of distinct texts.
    ++countItemsAdded_;
}

bool TBloomFilter::Contains(std::string_view AText) const
{
    const uint32_t bit = BitOf(AText);
    return (bits_[bit / 8] >> (bit % 8)) & 1u;
}

void TBloomFilter::Clear()
{
    std::fill(bits_.begin(), bits_.end(), 0);
    countItemsAdded_ = 0;
}
