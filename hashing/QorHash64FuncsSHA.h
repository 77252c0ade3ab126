#pragma once
// The Secure Hash Standard family: SHA-0, SHA-1 and SHA-2.

#include "QorHash64FuncsBase.h"

extern const uint32_t SHA256RoundConstants[64];
extern const uint64_t SHA512RoundConstants[80];
extern const uint64_t SHA384InitialState[8];
extern const uint64_t SHA512InitialState[8];

// Compresses a whole message of ALength bytes in memory into AState (which
// holds the initial state), the padding included: the whole blocks but the
// last straight from AData, the last whole block, the rest and the padding
// from a copy on the stack, in one call. Short messages skip the hash
// object's buffer and its steps, which cost a one-block message as much as a
// third of its rounds.
void Sha512Message(uint64_t* AState, const uint8_t* AData, std::size_t ALength);

class THashSHA0 : public TBlockHash {
public:
    THashSHA0();
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
    TBytes GetResult() override;
    // Fills W[16] to W[79] from W[0] to W[15].
    virtual void Expand(uint32_t* W);

    THashLibUInt32Array State;
};

class THashSHA1 : public THashSHA0 {
public:
    THashSHA1();

protected:
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void Expand(uint32_t* W) override;
};

class THashSHA2_256Base : public TBlockHash {
protected:
    explicit THashSHA2_256Base(int32_t AHashSize);
    void Finish() override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;

    THashLibUInt32Array State;
};

class THashSHA2_224 : public THashSHA2_256Base {
public:
    THashSHA2_224();
    void Initialize() override;

protected:
    TBytes GetResult() override;
    std::size_t GetResultInto(uint8_t* AOut, std::size_t ACapacity) override;
};

class THashSHA2_256 : public THashSHA2_256Base {
public:
    THashSHA2_256();
    void Initialize() override;

protected:
    TBytes GetResult() override;
    std::size_t GetResultInto(uint8_t* AOut, std::size_t ACapacity) override;
};

class THashSHA2_512Base : public TBlockHash {
protected:
    explicit THashSHA2_512Base(int32_t AHashSize);
    void Finish() override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;

    THashLibUInt64Array State;
};

class THashSHA2_384 : public THashSHA2_512Base {
public:
    THashSHA2_384();
    void Initialize() override;

protected:
    TBytes GetResult() override;
    std::size_t GetResultInto(uint8_t* AOut, std::size_t ACapacity) override;
};

class THashSHA2_512 : public THashSHA2_512Base {
public:
    THashSHA2_512();
    void Initialize() override;

protected:
    TBytes GetResult() override;
    std::size_t GetResultInto(uint8_t* AOut, std::size_t ACapacity) override;
};
