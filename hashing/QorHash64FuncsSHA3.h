#pragma once
// SHA-3 of FIPS 202: the sponge over Keccak-f[1600] with capacity twice the
// digest size and the SHA-3 domain padding. The block is the sponge's rate.

#include "QorHash64FuncsBase.h"

class THashSHA3 : public TBlockHash {
public:
    void Initialize() override;

protected:
    explicit THashSHA3(int32_t AHashSize);
    void Finish() override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
    TBytes GetResult() override;

    // The 25 lanes; lane x + 5y holds A[x, y].
    THashLibUInt64Array State;
    int32_t DigestSize = 0;
    int32_t Rate = 0;
    // The first padding byte: domain bits and the first 1 of pad10*1.
    uint8_t PaddingByte = 0;
};

class THashSHA3_224 : public THashSHA3 {
public:
    THashSHA3_224();
};

class THashSHA3_256 : public THashSHA3 {
public:
    THashSHA3_256();
};

class THashSHA3_384 : public THashSHA3 {
public:
    THashSHA3_384();
};

class THashSHA3_512 : public THashSHA3 {
public:
    THashSHA3_512();
};
