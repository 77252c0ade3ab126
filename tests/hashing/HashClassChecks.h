#pragma once
// Checks shared by the tests of the hash classes.

#include "QorHash64Funcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hashtest {

using TFactory = std::function<std::unique_ptr<THashBase>()>;

template <class T> TFactory Make()
{
    return [] { return std::make_unique<T>(); };
}

inline std::string Hex(THashBase& AHash, const std::string& AMessage)
{
    return AHash.ComputeBytes(TBytes(AMessage.begin(), AMessage.end())).ToString();
}

inline TBytes Pattern(std::size_t ALength)
{
    TBytes out(ALength);
    for (std::size_t i = 0; i < ALength; ++i)
        out[i] = static_cast<uint8_t>(i * 31 + 7 + (i >> 8));
    return out;
}

// Pieces that straddle block boundaries, through the buffer and straight from
// the caller's array, must give the digest of the whole message; so must a
// second message on the same object.
inline void ExpectPiecesMatchWhole(const TFactory& AFactory, std::size_t ALength)
{
    const TBytes message = Pattern(ALength);
    auto whole = AFactory();
    const std::string expected = whole->ComputeBytes(message).ToString();
    whole->ComputeBytes(Pattern(ALength / 2 + 3));
    EXPECT_EQ(whole->ComputeBytes(message).ToString(), expected) << whole->GetName() << " reused";
    const int32_t block = whole->GetBlockSize();
    const std::vector<std::vector<std::ptrdiff_t>> splits = {
        {1}, {block - 1, 1}, {block, block}, {block + 1, 2 * block - 1}, {7, 3 * block + 5}};
    for (const auto& split : splits) {
        auto hash = AFactory();
        hash->Initialize();
        std::ptrdiff_t index = 0;
        std::size_t k = 0;
        const auto total = static_cast<std::ptrdiff_t>(message.size());
        while (index < total) {
            const std::ptrdiff_t piece = std::min<std::ptrdiff_t>(split[k++ % split.size()], total - index);
            hash->TransformBytes(message, index, piece);
            index += piece;
        }
        EXPECT_EQ(hash->TransformFinal().ToString(), expected)
            << hash->GetName() << " fed in pieces of " << split[0] << ", ...";
    }
}

} // namespace hashtest
