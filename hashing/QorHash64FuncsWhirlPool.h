#pragma once
// Whirlpool in its final form (the 2003 version): ten rounds of the W block
// cipher with Miyaguchi-Preneel chaining, 64-byte blocks, 64-byte digest.

#include "QorHash64FuncsBase.h"

class THashWhirlPool : public TBlockHash {
public:
    THashWhirlPool();
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
    TBytes GetResult() override;

    // The chaining value; word i is row i of the 8 x 8 byte state, its first
    // byte the most significant.
    THashLibUInt64Array Hash;
};
