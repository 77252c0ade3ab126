/*
 * Computes a general CRC of width 3 to 64 bits, set by polynomial, initial value, input and output
 * reflection, output XOR and byte order of the result. Initialize sets up the mask and top bit,
 * fetches or builds the 256-entry table, and loads Register. DoTransformBytes folds bytes into
 * Register with an eight-byte slicing table, a byte table, or bit by bit below width 8.
 * TransformFinal reflects, XORs, masks and writes the big-endian digest, then calls Initialize
 * again. The setters clear TableReady, so the next Initialize rebuilds the table.
 */
#include "QorHash64FuncsChecksums.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Rounds the width up to whole bytes of 1, 2, 4 or 8: width 5 gives 1, 12 gives 2, 24 gives 4 and
// 40 gives 8. Widths outside 3..64 give 0.
int32_t DigestSizeForWidth(int32_t AWidth)
{
    if (AWidth < 3 || AWidth > 64)
        return 0;
    if (AWidth <= 7)
        return 1;
    if (AWidth <= 16)
        return 2;
    if (AWidth <= 32)
        return 4;
    return 8;
}

// Shifts in 64 bits where a shift by 64 or more gives 0.
uint64_t ShiftLeft(uint64_t AValue, int32_t AShift) { return AShift >= 64 ? 0 : AValue << AShift; }
uint64_t ShiftRight(uint64_t AValue, int32_t AShift) { return AShift >= 64 ? 0 : AValue >> AShift; }

} // namespace

// Mirrors the low ABits bits and drops any higher ones: ReflectBits(0b0011, 4) is 0b1100.
uint64_t ReflectBits(uint64_t AValue, int32_t ABits)
{
    uint64_t out = 0;
    for (int32_t i = 0; i < ABits && i < 64; ++i)
        if (AValue & (uint64_t{1} << i))
            out |= uint64_t{1} << (ABits - 1 - i);
    return out;
}

THashCRC::THashCRC(int32_t AWidth, uint64_t APolynomial, uint64_t AInitialValue, bool AReflectInput,
                   bool AReflectOutput, uint64_t AOutputXor, uint64_t ACheckValue, bool AReverseResultBytes)
    : THashBase(-1, -1), Table(256)
{
    if (AWidth < 3 || AWidth > 64) {
        // Unusable: no sizes, nothing read from streams; hashing gives an empty digest.
        HashSize = 0;
        BlockSize = 0;
        BufferSize = 0;
        return;
    }
    HashSize = DigestSizeForWidth(AWidth);
    BlockSize = 1;
    Width = AWidth;
    Polynomial = APolynomial;
    InitialValue = AInitialValue;
    ReflectInput = AReflectInput;
    ReflectOutput = AReflectOutput;
    OutputXor = AOutputXor;
    CheckValue = ACheckValue;
    ReverseResultBytes = AReverseResultBytes;
    Initialize();
}

// Width is not checked here: an unsupported width leaves HashSize 0 and block and buffer sizes 0.
void THashCRC::SetWidth(int32_t AValue)
{
    Width = AValue;
    HashSize = DigestSizeForWidth(AValue);
    BlockSize = WidthSupported() ? 1 : 0;
    BufferSize = WidthSupported() ? 65536 : 0;
    TableReady = false;
}

void THashCRC::SetPolynomial(uint64_t AValue)
{
    Polynomial = AValue;
    TableReady = false;
}

void THashCRC::SetReflectInput(bool AValue)
{
    ReflectInput = AValue;
    TableReady = false;
}

namespace {

// Tables already built, by width, polynomial and reflection: a CRC object is
// often made per file, and building its table costs more than hashing a small
// file.
struct TCachedCRCTable {
    int32_t Width;
    uint64_t Polynomial;
    bool ReflectInput;
    THashLibUInt64Array Table;
};

std::mutex CRCTableCacheLock;
std::vector<TCachedCRCTable> CRCTableCache;
constexpr std::size_t kCRCTableCacheLimit = 16;

} // namespace

// The cache is searched under the lock and the table copied out. The build itself runs unlocked,
// so two objects may build and add the same table.
void THashCRC::BuildTable()
{
    {
        const std::lock_guard<std::mutex> lock(CRCTableCacheLock);
        for (const TCachedCRCTable& cached : CRCTableCache) {
            if (cached.Width == Width && cached.Polynomial == Polynomial && cached.ReflectInput == ReflectInput) {
                Table = cached.Table;
                TableReady = true;
                SliceReady = false;
                return;
            }
        }
    }
    // Most significant bit first: the byte is placed at the register's top (width 8..64 only) and
    // shifted out eight times. For reflected input the byte is mirrored in and the result mirrored
    // back, giving the reflected table.
    for (uint64_t i = 0; i < 256; ++i) {
        uint64_t r = ReflectInput ? ReflectBits(i, 8) : i;
        r = ShiftLeft(r, Width - 8);
        for (int k = 0; k < 8; ++k) {
            const bool top = (r & TopBit) != 0;
            r <<= 1;
            if (top)
                r ^= Polynomial;
        }
        if (ReflectInput)
            r = ReflectBits(r, Width);
        // Bits that r << 1 pushed past Width are cut off here.
        Table[i] = r & Mask;
    }
    {
        const std::lock_guard<std::mutex> lock(CRCTableCacheLock);
        // At most 16 tables are kept. Later ones are simply not cached, with no eviction.
        if (CRCTableCache.size() < kCRCTableCacheLimit)
            CRCTableCache.push_back({Width, Polynomial, ReflectInput, Table});
    }
    TableReady = true;
    SliceReady = false;
}

// Entry k*256+i is the register change from byte i followed by k zero bytes. Each row comes from
// the row before by one more byte step.
void THashCRC::BuildSliceTable()
{
    // Reflected: the register sits in the low bits and takes the input least
    // significant byte first. Otherwise the register is moved to the top of 64
    // bits, so one layout serves every width.
    SliceTable.assign(8 * 256, 0);
    const int32_t up = 64 - Width;
    for (std::size_t i = 0; i < 256; ++i)
        SliceTable[i] = ReflectInput ? Table[i] : Table[i] << up;
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            const uint64_t prev = SliceTable[(k - 1) * 256 + i];
            SliceTable[k * 256 + i] =
                ReflectInput ? (prev >> 8) ^ SliceTable[prev & 255] : (prev << 8) ^ SliceTable[prev >> 56];
        }
    }
    SliceReady = true;
}

void THashCRC::Initialize()
{
    if (!WidthSupported())
        return;
    // A shift by 64 is undefined, so width 64 takes all ones; width 12 gives 0xFFF.
    Mask = Width == 64 ? ~uint64_t{0} : (uint64_t{1} << Width) - 1;
    TopBit = uint64_t{1} << (Width - 1);
    Register = InitialValue;
    // Below width 8 the register stays unreflected: the bitwise path mirrors each input byte
    // instead.
    if (Width >= 8) {
        if (!TableReady)
            BuildTable();
        if (ReflectInput)
            Register = ReflectBits(Register & Mask, Width);
    }
}

void THashCRC::DoTransformBytes(const uint8_t* AData, std::size_t ALength)
{
    if (!WidthSupported())
        return;
    uint64_t reg = Register;
    // The slicing table is built only for runs of 64 bytes or more. Whole eight-byte groups go
    // through it and the rest go to the byte loop: 100 bytes make 12 groups (96 bytes) and 4 left.
    if (Width >= 8 && ALength >= 64) {
        if (!SliceReady)
            BuildSliceTable();
        const uint64_t* t = SliceTable.data();
        const std::size_t groups = ALength / 8;
        if (ReflectInput) {
            reg &= Mask;
            for (std::size_t n = 0; n < groups; ++n, AData += 8) {
                uint64_t word;
                std::memcpy(&word, AData, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
                word = __builtin_bswap64(word);
#endif
                const uint64_t r = reg ^ word;
                // The lowest byte of r is the earliest message byte, which passes through seven
                // more bytes, so it uses row 7.
                reg = t[7 * 256 + (r & 255)] ^ t[6 * 256 + ((r >> 8) & 255)] ^ t[5 * 256 + ((r >> 16) & 255)] ^
                    t[4 * 256 + ((r >> 24) & 255)] ^ t[3 * 256 + ((r >> 32) & 255)] ^ t[2 * 256 + ((r >> 40) & 255)] ^
                    t[1 * 256 + ((r >> 48) & 255)] ^ t[r >> 56];
            }
        } else {
            const int32_t up = 64 - Width;
            reg = (reg & Mask) << up;
            for (std::size_t n = 0; n < groups; ++n, AData += 8) {
                uint64_t word;
                std::memcpy(&word, AData, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                word = __builtin_bswap64(word);
#endif
                const uint64_t r = reg ^ word;
                reg = t[7 * 256 + (r >> 56)] ^ t[6 * 256 + ((r >> 48) & 255)] ^ t[5 * 256 + ((r >> 40) & 255)] ^
                    t[4 * 256 + ((r >> 32) & 255)] ^ t[3 * 256 + ((r >> 24) & 255)] ^ t[2 * 256 + ((r >> 16) & 255)] ^
                    t[1 * 256 + ((r >> 8) & 255)] ^ t[r & 255];
            }
            reg >>= up;
        }
        ALength -= groups * 8;
    }
    if (Width >= 8) {
        const uint64_t* table = Table.data();
        if (ReflectInput) {
            for (std::size_t i = 0; i < ALength; ++i)
                reg = (reg >> 8) ^ table[(reg ^ AData[i]) & 255];
        } else {
            // Bits shifted above Width stay in reg. They are dropped by the & 255 here and by Mask
            // in TransformFinal.
            const int32_t shift = Width - 8;
            for (std::size_t i = 0; i < ALength; ++i)
                reg = (reg << 8) ^ table[((reg >> shift) ^ AData[i]) & 255];
        }
    } else {
        // Each input bit is XORed into the outgoing top bit before the polynomial is applied.
        for (std::size_t i = 0; i < ALength; ++i) {
            uint64_t c = AData[i];
            if (ReflectInput)
                c = ReflectBits(c, 8);
            for (uint64_t bit = 0x80; bit != 0; bit >>= 1) {
                bool top = (reg & TopBit) != 0;
                reg <<= 1;
                if (c & bit)
                    top = !top;
                if (top)
                    reg ^= Polynomial;
            }
        }
    }
    Register = reg;
}

THashResult THashCRC::TransformFinal()
{
    if (!WidthSupported())
        return THashResult();
    uint64_t reg = Register;
    // At width 8 and above the register is already mirrored when ReflectInput is set, so only a
    // mismatch with ReflectOutput needs mirroring.
    const bool reflect = Width >= 8 ? (ReflectInput != ReflectOutput) : ReflectOutput;
    if (reflect)
        reg = ReflectBits(reg, Width);
    reg = (reg ^ OutputXor) & Mask;

    const auto size = static_cast<std::size_t>(DigestSizeForWidth(Width));
    uint8_t bytes[8];
    // Written most significant byte first: width 16 with reg 0x1234 gives {0x12, 0x34}.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(ShiftRight(reg, static_cast<int32_t>(8 * (size - 1 - i))));
    // Width 21 keeps big-endian order even when ReverseResultBytes is set.
    if (ReverseResultBytes && size > 1 && Width != 21)
        std::reverse(bytes, bytes + size);
    // Resets Register for the next message. The table is kept, since TableReady stays true.
    Initialize();
    return THashResult(bytes, size);
}

// Non-reflected CRC-32 with initial value and output XOR all ones, with the result bytes reversed.
THashCRC32_BZIP2_REVERSED::THashCRC32_BZIP2_REVERSED()
    : THashCRC(32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918, true)
{
}
