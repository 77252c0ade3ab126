#pragma once
// The RIPEMD family: the original RIPEMD of the RIPE project and RIPEMD-128,
// -160, -256 and -320. All share the MD padding and little-endian digest.

#include "QorHash64FuncsMD.h"

class THashRIPEMD : public THashMDBase {
public:
    THashRIPEMD();

protected:
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
};

class THashRIPEMD128 : public THashMDBase {
public:
    THashRIPEMD128();

protected:
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
};

class THashRIPEMD160 : public THashMDBase {
public:
    THashRIPEMD160();
    void Initialize() override;

protected:
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
};

// The two RIPEMD-128 lines with chaining values of their own: words 0-3 chain
// the left line, words 4-7 the right one.
class THashRIPEMD256 : public THashMDBase {
public:
    THashRIPEMD256();
    void Initialize() override;

protected:
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
};

// The two RIPEMD-160 lines with chaining values of their own: words 0-4 and 5-9.
class THashRIPEMD320 : public THashMDBase {
public:
    THashRIPEMD320();
    void Initialize() override;

protected:
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override;
    void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount) override;
};
