#pragma once
// GOST R 34.11-94 with the S-boxes of the standard's test parameter set and the
// starting hash value zero.

#include "QorHash64FuncsBase.h"

class THashGost : public TBlockHash {
public:
    THashGost();
    void Initialize() override;

protected:
    void Finish() override;
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
    TBytes GetResult() override;
    // Hash := f(Hash, M), the step function.
    void StepHash(const uint32_t* AM);

    // The control sum: a 256-bit number, word 0 least significant.
    THashLibUInt32Array Sum;
    // The running hash value; word 0 holds the four lowest-order bytes.
    THashLibUInt32Array Hash;
};
