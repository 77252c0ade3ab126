#pragma once
// The checksums: Adler-32, the parametrised CRC engine and the fast CRC-32
// classes. They keep their running value in fields of their own instead of a
// block buffer.

#include "QorHash64FuncsBase.h"
#include "QorHash64FuncsWords.h"

class THashAdler32 : public THashBase {
public:
    THashAdler32();
    void Initialize() override;
    THashResult TransformFinal() override;

protected:
    void DoTransformBytes(const uint8_t* AData, std::size_t ALength) override;

    uint32_t SumA = 1;
    uint32_t SumB = 0;
};

// A CRC of the published parameter model, widths 3 to 64. The result is the
// register written most significant byte first (1 byte for widths 3-7, 2 for
// 8-16, 4 for 17-32, 8 for 33-64), least significant first when
// ReverseResultBytes is set (never at width 21).
class THashCRC : public THashBase {
public:
    THashCRC(int32_t AWidth, uint64_t APolynomial, uint64_t AInitialValue, bool AReflectInput, bool AReflectOutput,
             uint64_t AOutputXor, uint64_t ACheckValue, bool AReverseResultBytes);

    void Initialize() override;
    THashResult TransformFinal() override;

    // Changing a parameter that shapes the table has it built again on the next Initialize.
    int32_t GetWidth() const { return Width; }
    void SetWidth(int32_t AValue);
    uint64_t GetPolynomial() const { return Polynomial; }
    void SetPolynomial(uint64_t AValue);
    uint64_t GetInitialValue() const { return InitialValue; }
    void SetInitialValue(uint64_t AValue) { InitialValue = AValue; }
    bool GetReflectInput() const { return ReflectInput; }
    void SetReflectInput(bool AValue);
    bool GetReflectOutput() const { return ReflectOutput; }
    void SetReflectOutput(bool AValue) { ReflectOutput = AValue; }
    uint64_t GetOutputXor() const { return OutputXor; }
    void SetOutputXor(uint64_t AValue) { OutputXor = AValue; }
    void SetCheckValue(uint64_t AValue) { CheckValue = AValue; }

protected:
    void DoTransformBytes(const uint8_t* AData, std::size_t ALength) override;
    bool WidthSupported() const { return Width >= 3 && Width <= 64; }
    void BuildTable();
    // Eight tables for eight bytes per step, built from Table on first use on long input.
    void BuildSliceTable();

    int32_t Width = 0;
    uint64_t Polynomial = 0;
    uint64_t InitialValue = 0;
    uint64_t OutputXor = 0;
    uint64_t CheckValue = 0;
    uint64_t Mask = 0;
    uint64_t TopBit = 0;
    uint64_t Register = 0;
    bool ReflectInput = false;
    bool ReflectOutput = false;
    bool TableReady = false;
    bool ReverseResultBytes = false;
    THashLibUInt64Array Table;
    THashLibUInt64Array SliceTable;
    bool SliceReady = false;
};

// CRC-32/BZIP2 with its four result bytes in reversed order.
class THashCRC32_BZIP2_REVERSED : public THashCRC {
public:
    THashCRC32_BZIP2_REVERSED();
};

// The low n bits of the value in reversed order; higher bits are dropped.
uint64_t ReflectBits(uint64_t AValue, int32_t ABits);

// The 16 x 256 table of a reflected 32-bit polynomial, table t at t * 256.
THashLibUInt32Array BuildSlicingTable(uint32_t APolynomial);
// The slicing table of the zip, PNG and zlib polynomial 0xEDB88320.
extern const THashLibUInt32Array PKZipTable;

// The zip CRC-32 of the bytes fed so far (0 before any) carried on over
// ALength more bytes.
uint32_t Crc32PKZipUpdate(uint32_t ACRC, const uint8_t* AData, std::size_t ALength);

// The entry points of a short message's or part's way start a 64-byte block:
// the CPU fetches code in such blocks, and an entry that straddles two costs a
// cycle more, which shows where the work takes a few nanoseconds.
#define TK_CRC32_ENTRY [[gnu::aligned(64)]]

// Below this many bytes the slicing table's one step is quicker than any fold.
inline constexpr std::size_t kCrc32ByteStepsBelow = 8;

// The ALength bytes at AData (4 to 7) as the last bytes of a little-endian
// word, zeros before them: their first four and last four bytes, two loads
// within the message.
[[gnu::always_inline]] inline uint64_t Crc32MessageEndingWord(const uint8_t* AData, std::size_t ALength)
{
    return uint64_t{hashwords::Load32LE(AData + ALength - 4)} << 32 |
        uint64_t{hashwords::Load32LE(AData)} << (64 - 8 * ALength);
}

// The register after the last N bytes of a word (N from 4 to 8; the bytes
// before them zero) from a register of zero: each byte's entry in the table
// of the bytes after it, so no lookup waits for another.
template <std::size_t N> [[gnu::always_inline]] inline uint32_t Crc32PKZipWordSlices(uint64_t AWord)
{
    static_assert(N >= 4 && N <= 8);
    const uint32_t* table = PKZipTable.data();
    uint32_t reg = 0;
#pragma GCC unroll 8
    for (std::size_t k = 8 - N; k < 8; ++k)
        reg ^= table[(7 - k) * 256 + ((AWord >> (8 * k)) & 255)];
    return reg;
}

// The same for a message of four to seven bytes, its length given.
[[gnu::always_inline]] inline uint32_t Crc32PKZipWordSlices(uint64_t AWord, std::size_t ALength)
{
    switch (ALength) {
    case 4:
        return Crc32PKZipWordSlices<4>(AWord);
    case 5:
        return Crc32PKZipWordSlices<5>(AWord);
    case 6:
        return Crc32PKZipWordSlices<6>(AWord);
    default:
        return Crc32PKZipWordSlices<7>(AWord);
    }
}

// The register after N bytes (N up to 3) in one step: each byte's entry in
// the table of the bytes after it, the register's bytes past them moved down.
template <std::size_t N> [[gnu::always_inline]] inline uint32_t Crc32PKZipSlices(uint32_t AReg, const uint8_t* AData)
{
    static_assert(N >= 1 && N <= 3);
    const uint32_t* table = PKZipTable.data();
    uint32_t reg = AReg >> (8 * N);
#pragma GCC unroll 4
    for (std::size_t i = 0; i < N; ++i)
        reg ^= table[(N - 1 - i) * 256 + static_cast<uint8_t>(AData[i] ^ (AReg >> (8 * i)))];
    return reg;
}

// Crc32PKZipUpdate inline for fewer than eight bytes, where a call would cost
// as much as the work. Up to three bytes take a lookup each; four to seven
// come in one word (Crc32MessageEndingWord), the register added to their
// first four, and take a lookup each from it, none waiting for another.
[[gnu::always_inline]] inline uint32_t Crc32PKZipByteSteps(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    const uint32_t reg = ~ACRC;
    switch (ALength) {
    case 0:
        return ACRC;
    case 1:
        return ~Crc32PKZipSlices<1>(reg, AData);
    case 2:
        return ~Crc32PKZipSlices<2>(reg, AData);
    case 3:
        return ~Crc32PKZipSlices<3>(reg, AData);
    default:
        break;
    }
    const uint64_t word = Crc32MessageEndingWord(AData, ALength) ^ (uint64_t{reg} << (8 * (8 - ALength)));
    return ~Crc32PKZipWordSlices(word, ALength);
}

class THashCRC32Fast : public THashBase {
public:
    THashCRC32Fast();
    // Final: TransformFinalInto starts the next message without a virtual
    // call.
    void Initialize() final;
    std::size_t TransformFinalInto(uint8_t* AOut, std::size_t ACapacity) override;

protected:
    // The value the result holds.
    uint32_t ResultValue() const { return ReversedResult ? __builtin_bswap32(CRCValue) : CRCValue; }

    // The finished CRC of the bytes fed so far.
    uint32_t CRCValue = 0;
    // The result holds the CRC's bytes in reversed order.
    bool ReversedResult = false;
};

// The CRC-32 of zip, PNG and zlib.
class THashCRC32_PKZIP : public THashCRC32Fast {
public:
    THashCRC32_PKZIP();
    // The message in one call: for a short message the steps of the general
    // way cost more than the CRC.
    THashResult ComputeBytes(const TBytes& AData) override;
    // Its own, as each form's: the byte order is then known without reading
    // it back.
    THashResult TransformFinal() override;

protected:
    void DoTransformBytes(const uint8_t* AData, std::size_t ALength) override;
};

// The same value with its four result bytes in reversed order.
class THashCRC32_PKZIP_REVERSED : public THashCRC32_PKZIP {
public:
    THashCRC32_PKZIP_REVERSED();
    // Its own: the order is then known without reading it back after the
    // CRC.
    THashResult ComputeBytes(const TBytes& AData) final;
    THashResult TransformFinal() final;
};
