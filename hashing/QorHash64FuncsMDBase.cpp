/*
 * Shared base for hashes in the MD style, with 64-byte blocks and a state of 32-bit words.
 * Initialize sets the first four words; a subclass with a longer state sets its extra words before
 * calling it. Finish appends the MD padding with a little-endian bit count, and the digest is the
 * whole state written out little-endian.
 */
#include "QorHash64FuncsMD.h"

THashMDBase::THashMDBase(int32_t AStateLength, int32_t AHashSize)
    : TBlockHash(AHashSize, 64, -1), State(static_cast<std::size_t>(AStateLength))
{
}

void THashMDBase::Initialize()
{
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
    TBlockHash::Initialize();
}

void THashMDBase::Finish()
{
    const uint64_t bits = ProcessedBytes * 8;
    // The padding plus the 8-byte count must end on a block boundary: at Position 50 the padding
    // is 6 bytes (14 with the count, total 64), and at Position 60 it is 60 bytes, so 68 more
    // bytes make two blocks.
    const int32_t padLength = Buffer.Position < 56 ? 56 - Buffer.Position : 120 - Buffer.Position;
    // On the stack: a heap block per message costs more than the last block's rounds.
    uint8_t pad[128] = {};
    pad[0] = 0x80;
    for (int i = 0; i < 8; ++i)
        pad[padLength + i] = static_cast<uint8_t>(bits >> (8 * i));
    TransformBytes(pad, static_cast<std::size_t>(padLength) + 8);
}

TBytes THashMDBase::GetResult()
{
    TBytes out(State.size() * 4);
    GetResultInto(out.data(), out.size());
    return out;
}

std::size_t THashMDBase::GetResultInto(uint8_t* AOut, std::size_t ACapacity)
{
    const std::size_t length = State.size() * 4;
    if (length > ACapacity)
        return 0;
    LittleEndianCopy32(State.data(), 0, AOut, 0, static_cast<std::ptrdiff_t>(length));
    return length;
}
