#pragma once
// The message-digest family: MD2, MD4, MD5 and the base they share with RIPEMD.

#include "QorHash64FuncsBase.h"

// 64-byte blocks, the padding with the little-endian bit count and the digest
// as every state word written least significant byte first.
class THashMDBase : public TBlockHash {
public:
    void Initialize() override;

protected:
    THashMDBase(int32_t AStateLength, int32_t AHashSize);
    void Finish() override;
    TBytes GetResult() override;
    std::size_t GetResultInto(uint8_t* AOut, std::size_t ACapacity) override;

    THashLibUInt32Array State;
};

class THashMD5 : public THashMDBase {
public:
    THashMD5();

protected:
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
};

class THashMD4 : public THashMDBase {
public:
    THashMD4();

protected:
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
};

// 16-byte blocks, a running checksum block and the 256-byte substitution table.
class THashMD2 : public TBlockHash {
public:
    THashMD2();
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    TBytes GetResult() override;

    TBytes State;
    TBytes Checksum;
};
