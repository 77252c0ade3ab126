// The shared machinery of the hash classes: digest texts, word copies, results,
// the block buffer, block feeding and stream feeding.

#include "QorHash64Funcs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <numeric>
#include <sstream>

namespace {
// Heap allocations of this thread, counted while ToCount is set.
thread_local bool CountAllocations = false;
// Counter that AllocationsOf resets and reads; being thread_local, allocations made on other
// threads never enter it.
thread_local std::size_t AllocationCount = 0;
} // namespace

namespace {
// Every replaced operator new below goes through here, so one flag covers scalar and array forms;
// a failed malloc becomes std::bad_alloc, as operator new must report failure.
void* CountedAllocate(std::size_t ASize)
{
    if (CountAllocations)
        ++AllocationCount;
    // A zero-byte request asks malloc for one byte, since malloc(0) may return null, which would
    // otherwise be taken for failure and throw.
    if (void* p = std::malloc(ASize ? ASize : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

// Replacing the global operators for the whole test binary lets the count see allocations made
// inside the hash library too; each delete, sized forms included, frees with std::free because
// every block came from malloc.
void* operator new(std::size_t ASize) { return CountedAllocate(ASize); }
void* operator new[](std::size_t ASize) { return CountedAllocate(ASize); }
void operator delete(void* APointer) noexcept { std::free(APointer); }
void operator delete[](void* APointer) noexcept { std::free(APointer); }
void operator delete(void* APointer, std::size_t) noexcept { std::free(APointer); }
void operator delete[](void* APointer, std::size_t) noexcept { std::free(APointer); }

namespace {

// Counts the heap allocations AWork makes on this thread.
template <class TWork> std::size_t AllocationsOf(TWork&& AWork)
{
    // The count is reset before the flag is set and the flag cleared before returning, so only
    // AWork's own allocations are counted and the caller's later EXPECT output is not.
    AllocationCount = 0;
    CountAllocations = true;
    AWork();
    CountAllocations = false;
    return AllocationCount;
}

// Each value is cut to its low byte, so byte lists can mix characters and numbers, as in {'a',
// 0xC3}.
TBytes Bytes(std::initializer_list<int> AValues)
{
    TBytes out;
    for (int v : AValues)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

// Deterministic filler: the odd stride 7 walks all 256 byte values every 256 bytes, and i >> 8
// shifts that walk each run, so equal offsets in different runs differ; with AStart 0, byte 1 is 7
// and byte 256 is 1 (1792 + 1, low byte 1).
TBytes Sequence(std::size_t ALength, uint8_t AStart = 0)
{
    TBytes out(ALength);
    for (std::size_t i = 0; i < ALength; ++i)
        out[i] = static_cast<uint8_t>(AStart + i * 7 + (i >> 8));
    return out;
}

// A hash that keeps every byte of the last message it completed, so the
// framework's feeding is visible; its digest is the message's length.
class TRecordingHash : public THashBase {
public:
    TRecordingHash() : THashBase(0, 1) { }
    void Initialize() override { fed_.clear(); }
    // The collected bytes move to message_ before Initialize clears fed_, so Message stays
    // readable while the next message starts empty; the digest is the length as a 64-bit number,
    // which THashResult stores big-endian.
    THashResult TransformFinal() override
    {
        message_ = fed_;
        Initialize();
        return THashResult(uint64_t{message_.size()});
    }
    // The bytes of the message the last Compute or TransformFinal completed.
    const TBytes& Message() const { return message_; }

protected:
    // Appends exactly what the framework passes, unbuffered and in order, so Message shows whether
    // pieces were lost, repeated or reordered.
    void DoTransformBytes(const uint8_t* AData, std::size_t ALength) override
    {
        fed_.insert(fed_.end(), AData, AData + ALength);
    }

private:
    TBytes fed_;
    TBytes message_;
};

// A block hash that records each compressed block and pads like the MD family,
// so the order of blocks, the buffer and the processed count can be checked.
class TBlockLog : public TBlockHash {
public:
    // The tests below show 8-byte blocks: 37 bytes give four whole blocks and leave 5 in the
    // buffer. Initialize runs here so the first TransformBytes finds both the base state and the
    // log fresh.
    TBlockLog() : TBlockHash(0, 8, -1) { Initialize(); }
    // Copies of each block passed to TransformBlock; Initialize clears them, and the split test
    // checks they are empty after TransformFinal.
    std::vector<TBytes> blocks;
    uint64_t processedAtFinish = 0;
    int32_t positionAtFinish = 0;
    void Initialize() override
    {
        TBlockHash::Initialize();
        blocks.clear();
    }

protected:
    // Records ProcessedBytes and Buffer.Position at the moment of finishing and compresses nothing
    // more, so the test can read them after TransformFinal has initialised the object again.
    void Finish() override
    {
        processedAtFinish = ProcessedBytes;
        positionAtFinish = Buffer.Position;
    }
    // Copies ADataLength bytes from AIndex, so the log holds the block's bytes whether AData
    // points into the caller's message or into the block buffer.
    void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) override
    {
        blocks.emplace_back(AData + AIndex, AData + AIndex + ADataLength);
    }
    // The digest is all logged blocks in order; for the 37-byte message that is the first 32
    // bytes.
    TBytes GetResult() override
    {
        TBytes all;
        for (const auto& b : blocks)
            all.insert(all.end(), b.begin(), b.end());
        return all;
    }
};

// Plain text must agree between both functions; grouped text puts a dash between whole 4-byte
// groups.
TEST(HashText, DigestTextsByLength)
{
    struct Case {
        TBytes bytes;
        std::string plain;
        std::string grouped;
    };
    const Case cases[] = {
        {{}, "", ""},
        {Bytes({0x0A}), "0A", "0A"},
        {Bytes({0xAB, 0x01}), "AB01", "AB01"},
        {Bytes({0x02, 0x4D, 0x01, 0x27}), "024D0127", "024D0127"},
        // Only whole groups of four bytes are printed.
        {Bytes({1, 2, 3, 4, 5, 6}), "010203040506", "01020304"},
        {Bytes({0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0, 0xD6, 0x96, 0x3F, 0x7D, 0x28, 0xE1, 0x7F, 0x72}),
         "900150983CD24FB0D6963F7D28E17F72", "90015098-3CD24FB0-D6963F7D-28E17F72"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BytesToHexText(c.bytes, false), c.plain);
        EXPECT_EQ(BytesToPlainHex(c.bytes), c.plain);
        EXPECT_EQ(BytesToHexText(c.bytes, true), c.grouped);
    }
    const std::string grouped20 = BytesToHexText(Sequence(20), true);
    // Twenty bytes make five groups of eight hex digits, 40 characters, plus four dashes between
    // them: 44.
    EXPECT_EQ(grouped20.size(), 5u * 8 + 4);
    EXPECT_EQ(std::count(grouped20.begin(), grouped20.end(), '-'), 4);
}

// The optional arguments are a start index and a count; a count past the end is cut to what
// remains (start 3, count 10 gives one byte), and a start equal to the size gives empty text.
TEST(HashText, DashedHexHonoursStartAndCount)
{
    const TBytes b = Bytes({0x00, 0xFF, 0x10, 0xA5});
    EXPECT_EQ(BytesToDashedHex(b), "00-FF-10-A5");
    EXPECT_EQ(BytesToDashedHex(b, 1), "FF-10-A5");
    EXPECT_EQ(BytesToDashedHex(b, 1, 2), "FF-10");
    EXPECT_EQ(BytesToDashedHex(b, 3, 10), "A5");
    EXPECT_EQ(BytesToDashedHex({}), "");
    EXPECT_EQ(BytesToDashedHex(b, 4), "");
}

// Empty input gives no pieces rather than one empty piece, while leading, doubled and trailing
// separators each yield an empty piece, so ",a,,b," gives five.
TEST(HashText, SplitAtCharKeepsEmptyPieces)
{
    EXPECT_EQ(SplitAtChar("", ','), THashLibStringArray{});
    EXPECT_EQ(SplitAtChar("a", ','), (THashLibStringArray{"a"}));
    EXPECT_EQ(SplitAtChar(",a,,b,", ','), (THashLibStringArray{"", "a", "", "b", ""}));
}

// A null encoding yields no bytes. ANSI maps the euro sign to 0x80 as Windows-1252 does, ASCII
// turns each non-ASCII character into one '?', and the two Unicode encodings are UTF-16 little-
// and big-endian, so U+20AC becomes AC 20 or 20 AC.
TEST(HashText, EncodeTextPerEncoding)
{
    const std::string text = "a\xC3\xA4\xE2\x82\xAC"; // a, a-umlaut, euro sign
    EXPECT_EQ(EncodeText(text, nullptr), TBytes{});
    EXPECT_EQ(EncodeText(text, TEncoding::UTF8()), Bytes({'a', 0xC3, 0xA4, 0xE2, 0x82, 0xAC}));
    EXPECT_EQ(EncodeText(text, TEncoding::ANSI()), Bytes({'a', 0xE4, 0x80}));
    EXPECT_EQ(EncodeText(text, TEncoding::ASCII()), Bytes({'a', '?', '?'}));
    EXPECT_EQ(EncodeText(text, TEncoding::Unicode()), Bytes({'a', 0, 0xE4, 0, 0xAC, 0x20}));
    EXPECT_EQ(EncodeText(text, TEncoding::BigEndianUnicode()), Bytes({0, 'a', 0, 0xE4, 0x20, 0xAC}));
    EXPECT_EQ(EncodeText("a", TEncoding::UTF32()), Bytes({'a', 0, 0, 0}));
    EXPECT_EQ(DecodeBytes(TEncoding::ANSI(), Bytes({'a', 0xE4, 0x80})), text);
    // The invalid byte 0xFF decodes to U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(DecodeBytes(TEncoding::UTF8(), Bytes({'a', 0xFF})), "a\xEF\xBF\xBD");
    EXPECT_EQ(DecodeBytes(nullptr, Bytes({'a'})), "");
}

TEST(HashText, OverlongFormsEncodeAsInvalidBytes)
{
    // Overlong "/" and "." in 2-, 3- and 4-byte spellings: each byte is invalid
    // input, never the plain character.
    const struct {
        const char* text;
        size_t invalid;
    } cases[] = {
        {"a\xC0\xAF"
         "b",
         2},
        {"a\xE0\x80\xAF"
         "b",
         3},
        {"a\xF0\x80\x80\xAF"
         "b",
         4},
        {"a\xC0\xAE"
         "b",
         2},
        {"a\xE0\x80\xAE"
         "b",
         3},
        {"a\xF0\x80\x80\xAE"
         "b",
         4},
    };
    for (const auto& c : cases) {
        // The expected text has one '?' per byte of the overlong form, so a decoder that collapsed
        // the sequence into one replacement, or accepted it as the plain character, fails here.
        std::string ansi = "a" + std::string(c.invalid, '?') + "b";
        EXPECT_EQ(EncodeText(c.text, TEncoding::ANSI()), TBytes(ansi.begin(), ansi.end())) << c.invalid;
        EXPECT_EQ(EncodeText(c.text, TEncoding::ASCII()), TBytes(ansi.begin(), ansi.end())) << c.invalid;
        std::string utf8 = "a";
        for (size_t k = 0; k < c.invalid; ++k)
            utf8 += "\xEF\xBF\xBD";
        utf8 += "b";
        EXPECT_EQ(EncodeText(c.text, TEncoding::UTF8()), TBytes(utf8.begin(), utf8.end())) << c.invalid;
    }
}

TEST(WordCopies, AlignedAndUnalignedPathsAgree)
{
    alignas(8) uint8_t src[40];
    for (int i = 0; i < 40; ++i)
        src[i] = static_cast<uint8_t>(i + 1);
    alignas(8) uint8_t aligned32[32] = {};
    alignas(8) uint8_t unaligned32[33] = {};
    SwapCopy32(src, 0, aligned32, 0, 32);
    SwapCopy32(src, 0, unaligned32, 1, 32);
    // The aligned path reverses each 4-byte word: source 1, 2, 3, 4 lands as 4, 3, 2, 1, and the
    // next word starts with source byte 8.
    EXPECT_EQ(aligned32[0], 4);
    EXPECT_EQ(aligned32[3], 1);
    EXPECT_EQ(aligned32[4], 8);
    // The byte path reverses the groups of four relative to the destination
    // offset and writes nothing outside the destination range.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(unaligned32[1 + (k ^ 3)], src[k]);
    EXPECT_EQ(unaligned32[0], 0);
    // With a length that is no multiple of four, the whole word reverses and the one leftover
    // byte, 5, follows it; both neighbouring bytes stay 0.
    uint8_t partial[7] = {};
    SwapCopy32(src, 0, partial, 1, 5);
    EXPECT_EQ(TBytes(partial, partial + 7), Bytes({0, 4, 3, 2, 1, 5, 0}));
    // Ten bytes from source offset 1 (values 2 to 11): the whole 8-byte word comes out as 9 down
    // to 2, then the two leftover bytes reverse among themselves to 11, 10.
    uint8_t partial64[12] = {};
    SwapCopy64(src, 1, partial64, 1, 10);
    EXPECT_EQ(TBytes(partial64, partial64 + 12), Bytes({0, 9, 8, 7, 6, 5, 4, 3, 2, 11, 10, 0}));

    alignas(8) uint8_t aligned64[32] = {};
    // Source offset 8 holds 9 to 16, which the 64-bit swap reverses into 16 down to 9.
    SwapCopy64(src, 8, aligned64, 0, 32);
    EXPECT_EQ(aligned64[0], 16);
    EXPECT_EQ(aligned64[7], 9);

    // The endian copies write a fixed byte order whatever the host's: big-endian puts the most
    // significant byte first, little-endian the least.
    const uint32_t words[2] = {0x01020304, 0xA0B0C0D0};
    uint8_t be[8];
    BigEndianCopy32(words, 0, be, 0, 8);
    EXPECT_EQ(TBytes(be, be + 8), Bytes({1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0}));
    uint8_t le[8];
    LittleEndianCopy32(words, 0, le, 0, 8);
    EXPECT_EQ(TBytes(le, le + 8), Bytes({4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0}));
    const uint64_t word64 = 0x0102030405060708ULL;
    uint8_t be64[8];
    BigEndianCopy64(&word64, 0, be64, 0, 8);
    EXPECT_EQ(TBytes(be64, be64 + 8), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
}

// Number constructors store the value big-endian and the Get functions read it back the same way.
TEST(HashResultTest, NumbersAreBigEndian)
{
    EXPECT_EQ(THashResult(uint8_t{0xAB}).GetBytes(), Bytes({0xAB}));
    EXPECT_EQ(THashResult(uint16_t{0x1234}).GetBytes(), Bytes({0x12, 0x34}));
    EXPECT_EQ(THashResult(uint32_t{0x024D0127}).GetBytes(), Bytes({0x02, 0x4D, 0x01, 0x27}));
    EXPECT_EQ(THashResult(uint64_t{0x0102030405060708}).ToString(), "0102030405060708");

    EXPECT_EQ(THashResult(Bytes({0xAB})).GetUInt8(), 0xAB);
    EXPECT_EQ(THashResult(Bytes({0x12, 0x34})).GetUInt16(), 0x1234);
    EXPECT_EQ(THashResult(Bytes({0x02, 0x4D, 0x01, 0x27})).GetUInt32(), 0x024D0127u);
    // 0xFFFFFFFE read as a signed 32-bit value is -2 in two's complement.
    EXPECT_EQ(THashResult(Bytes({0xFF, 0xFF, 0xFF, 0xFE})).GetInt32(), -2);
    EXPECT_EQ(THashResult(Bytes({1, 2, 3, 4, 5, 6, 7, 8})).GetUInt64(), 0x0102030405060708ULL);
    // A digest of another width reads as 0.
    EXPECT_EQ(THashResult(Bytes({1, 2, 3})).GetUInt32(), 0u);
    EXPECT_EQ(THashResult(Bytes({0x02, 0x4D, 0x01, 0x27})).ToString(true), "024D0127");
}

// CompareTo is true only for equal lengths with equal bytes: both a prefix and an extension fail,
// and two empty results match.
TEST(HashResultTest, CompareToNeedsSameLengthAndBytes)
{
    const THashResult a(Bytes({1, 2, 3, 4}));
    EXPECT_TRUE(a.CompareTo(THashResult(Bytes({1, 2, 3, 4}))));
    EXPECT_FALSE(a.CompareTo(THashResult(Bytes({1, 2, 3}))));
    EXPECT_FALSE(a.CompareTo(THashResult(Bytes({1, 2, 3, 4, 0}))));
    EXPECT_FALSE(a.CompareTo(THashResult(Bytes({1, 2, 3, 5}))));
    EXPECT_TRUE(THashResult(TBytes{}).CompareTo(THashResult(TBytes{})));
}

TEST(HashResultTest, HashCodeOfBase64Text)
{
    // Expected values from base64 of the UTF-8 decoded digest, upper-cased,
    // folded with rotate-left-5 and xor.
    EXPECT_EQ(static_cast<uint32_t>(THashResult(Bytes({'A', 'B', 'C', 'D'})).GetHashCode()), 0xD0680100u);
    // 0xFF is no valid UTF-8, so this case covers a digest whose decoded text holds a replacement
    // character before the base64 step.
    EXPECT_EQ(static_cast<uint32_t>(THashResult(Bytes({0xFF, 0x41})).GetHashCode()), 0x95B9C228u);
    const TBytes md5abc =
        Bytes({0x90, 0x01, 0x50, 0x98, 0x3C, 0xD2, 0x4F, 0xB0, 0xD6, 0x96, 0x3F, 0x7D, 0x28, 0xE1, 0x7F, 0x72});
    EXPECT_EQ(static_cast<uint32_t>(THashResult(md5abc).GetHashCode()), 0x4097AD14u);
}

// Append copies from input[index] at most remaining bytes, and at most what the buffer has room
// for, advancing index and processed and reducing remaining. Here the first call fills 3 of 4 and
// returns false; the second has room for one byte, so index goes 3 to 4, remaining 3 to 2, and it
// returns true with Position back at 0.
TEST(HashBufferTest, AppendFillsAndReportsFull)
{
    THashBuffer buffer(4);
    const TBytes input = Bytes({1, 2, 3, 4, 5, 6});
    std::ptrdiff_t index = 0, remaining = 3;
    uint64_t processed = 0;
    EXPECT_FALSE(buffer.Append(input.data(), 6, index, remaining, processed));
    EXPECT_EQ(buffer.Position, 3);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(processed, 3u);
    remaining = 3;
    EXPECT_TRUE(buffer.Append(input.data(), 6, index, remaining, processed));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(remaining, 2);
    EXPECT_EQ(processed, 4u);
    EXPECT_EQ(TBytes(buffer.GetBytes(), buffer.GetBytes() + 4), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(buffer.Position, 0);
    std::ptrdiff_t none = 0;
    EXPECT_FALSE(buffer.Append(input.data(), 6, index, none, processed));
}

// Every first-piece length from 0 to 37 is paired with steps shorter than, equal to and longer
// than a block and longer than two blocks, so pieces end at each offset within a block.
TEST(BlockHashTest, EverySplitGivesTheSameBlocks)
{
    const TBytes message = Sequence(37);
    TBlockLog whole;
    whole.TransformBytes(message);
    const std::vector<TBytes> expected = whole.blocks;
    ASSERT_EQ(expected.size(), 4u);
    for (std::size_t first = 0; first <= message.size(); ++first) {
        for (std::size_t step : {1u, 3u, 8u, 9u, 17u}) {
            TBlockLog log;
            log.TransformBytes(message, 0, static_cast<std::ptrdiff_t>(first));
            for (std::size_t at = first; at < message.size(); at += step)
                log.TransformBytes(message, static_cast<std::ptrdiff_t>(at),
                                   static_cast<std::ptrdiff_t>(std::min(step, message.size() - at)));
            EXPECT_EQ(log.blocks, expected) << first << "/" << step;
            log.TransformFinal();
            EXPECT_EQ(log.processedAtFinish, 37u);
            // 37 bytes minus four 8-byte blocks leaves 5 bytes buffered at Finish.
            EXPECT_EQ(log.positionAtFinish, 5);
            EXPECT_TRUE(log.blocks.empty()); // initialised again
        }
    }
}

TEST(HashBaseTest, NameIsTheClassName)
{
    EXPECT_EQ(THashMD5().GetName(), "THashMD5");
    EXPECT_EQ(THashMD5().GetHashSize(), 16);
    EXPECT_EQ(THashMD5().GetBlockSize(), 64);
    // The stream tests below build their lengths around this 65536-byte size.
    EXPECT_EQ(THashMD5().BufferSize, 65536);
}

// ComputeString hashes the text after encoding it: UTF-8 keeps the two bytes, UTF-16 little-endian
// gives E4 00, and a null encoding hashes an empty message.
TEST(HashBaseTest, ComputeStringHashesTheEncodedBytes)
{
    TRecordingHash h;
    EXPECT_EQ(h.ComputeString("\xC3\xA4", TEncoding::UTF8()).GetUInt64(), 2u);
    EXPECT_EQ(h.Message(), Bytes({0xC3, 0xA4}));
    h.ComputeString("\xC3\xA4", TEncoding::Unicode());
    EXPECT_EQ(h.Message(), Bytes({0xE4, 0x00}));
    h.ComputeString("abc", nullptr);
    EXPECT_EQ(h.Message(), TBytes{});
}

// Copies the bytes into a std::string so an istringstream can serve them unchanged.
std::string AsString(const TBytes& ABytes) { return std::string(ABytes.begin(), ABytes.end()); }

// Reading starts at the stream's current position; a length of -1 reads to the end, a longer one
// stops there, and 0 reads nothing. Lengths of 2 * 65536 and 65537 end on and one past a
// buffer-sized boundary. One hash object serves every case, so each case also shows that the
// previous message does not carry over.
TEST(HashStreamTest, FeedsFromThePositionToTheEnd)
{
    const TBytes content = Sequence(3 * 65536 + 100);
    TRecordingHash h;
    struct Case {
        std::size_t position;
        int64_t length;
        std::size_t expectedStart;
        std::size_t expectedLength;
    };
    const std::size_t size = content.size();
    const Case cases[] = {
        {0, -1, 0, size},
        {1000, -1, 1000, size - 1000},
        {size, -1, 0, 0},                 // at the end: nothing
        {100, 2 * 65536, 100, 2 * 65536}, // a length that ends mid-stream
        {100, 65536 + 1, 100, 65536 + 1},
        {size - 10, 1000000, size - 10, 10}, // a length past the end stops at the end
        {0, 100000000, 0, size},
        {5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::istringstream stream(AsString(content));
        stream.seekg(static_cast<std::streamoff>(c.position));
        h.ComputeStream(&stream, c.length);
        const TBytes expected(content.begin() + static_cast<std::ptrdiff_t>(c.expectedStart),
                              content.begin() + static_cast<std::ptrdiff_t>(c.expectedStart + c.expectedLength));
        EXPECT_EQ(h.Message(), expected) << c.position << " " << c.length;
    }
    h.ComputeStream(nullptr);
    EXPECT_EQ(h.Message(), TBytes{});
}

TEST(HashStreamTest, ExactMultipleOfTheChunkSize)
{
    const TBytes content = Sequence(2 * 65536);
    std::istringstream stream(AsString(content));
    THashMD5 md5;
    // Two whole buffer-sized reads followed by one that finds nothing must give the same digest as
    // hashing the bytes in one call.
    EXPECT_TRUE(md5.ComputeStream(&stream).CompareTo(md5.ComputeBytes(content)));
}

// TPipeBuf overrides no seek function, so std::streambuf's defaults refuse every seek; all 70000
// bytes, more than one buffer, must still arrive.
TEST(HashStreamTest, UnseekableStreamIsReadToItsEnd)
{
    // A stream buffer without seeking, like a pipe.
    class TPipeBuf : public std::streambuf {
    public:
        // setg exposes the whole string as the get area at once, so no underflow is ever needed.
        explicit TPipeBuf(std::string AData) : data_(std::move(AData))
        {
            setg(data_.data(), data_.data(), data_.data() + data_.size());
        }

    private:
        std::string data_;
    };
    const TBytes content = Sequence(70000);
    TPipeBuf buf(AsString(content));
    std::istream stream(&buf);
    TRecordingHash h;
    h.ComputeStream(&stream);
    EXPECT_EQ(h.Message(), content);
}

// Files of the kernel's virtual file systems tell their position, but either
// refuse to seek to their end or claim a size of 0 there, and still have content.
class TVirtualFileBuf : public std::streambuf {
public:
    enum class TEnd { Refused, ReportsZero };
    TVirtualFileBuf(std::string AData, TEnd AEnd) : data_(std::move(AData)), end_(AEnd)
    {
        setg(data_.data(), data_.data(), data_.data() + data_.size());
    }

protected:
    // Seeking to the end gives either failure or 0 whatever the content, while seeks from the
    // current position or the start resolve to an absolute offset and go through seekpos.
    pos_type seekoff(off_type AOffset, std::ios_base::seekdir ADir, std::ios_base::openmode) override
    {
        if (ADir == std::ios_base::end)
            return end_ == TEnd::Refused ? pos_type(off_type(-1)) : pos_type(0);
        const off_type base = ADir == std::ios_base::cur ? gptr() - eback() : 0;
        return seekpos(pos_type(base + AOffset), std::ios_base::in);
    }
    // Accepts positions from 0 to the size inclusive and moves the get pointer there; anything
    // else fails with -1.
    pos_type seekpos(pos_type APosition, std::ios_base::openmode) override
    {
        const off_type at = APosition;
        if (at < 0 || at > static_cast<off_type>(data_.size()))
            return pos_type(off_type(-1));
        setg(data_.data(), data_.data() + at, data_.data() + data_.size());
        return APosition;
    }

private:
    std::string data_;
    TEnd end_;
};

TEST(HashStreamTest, StreamsWithoutATrueSizeAreReadToTheEnd)
{
    const TBytes content = Sequence(70000);
    const struct {
        TVirtualFileBuf::TEnd end;
        std::size_t position;
    } cases[] = {
        {TVirtualFileBuf::TEnd::Refused, 0},
        {TVirtualFileBuf::TEnd::Refused, 1000},
        {TVirtualFileBuf::TEnd::ReportsZero, 0},
        {TVirtualFileBuf::TEnd::ReportsZero, 1000},
    };
    // Both kinds of end and two start positions must give every byte from the start to the true
    // end, so the reader must not take its length from a seek to the end.
    for (const auto& c : cases) {
        TVirtualFileBuf buf(AsString(content), c.end);
        std::istream stream(&buf);
        stream.seekg(static_cast<std::streamoff>(c.position));
        TRecordingHash h;
        h.ComputeStream(&stream);
        EXPECT_EQ(h.Message(), TBytes(content.begin() + static_cast<std::ptrdiff_t>(c.position), content.end()))
            << static_cast<int>(c.end) << " from " << c.position;
    }
}

TEST(HashBaseTest, ResultDoesNotDependOnEarlierInput)
{
    THashMD5 md5;
    md5.Initialize();
    // This leaves an unfinished message; ComputeBytes still gives the known MD5 of "abc", so it
    // starts from a fresh state.
    md5.TransformBytes(Sequence(100));
    const auto first = md5.ComputeBytes(Bytes({'a', 'b', 'c'}));
    const auto second = md5.ComputeBytes(Bytes({'a', 'b', 'c'}));
    EXPECT_EQ(first.ToString(), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_TRUE(first.CompareTo(second));
    // Compute leaves the object initialised, so finishing straight away gives the MD5 of the empty
    // message.
    EXPECT_EQ(md5.TransformFinal().ToString(), "D41D8CD98F00B204E9800998ECF8427E");
}

// A loop of Compute calls makes no heap allocation, and every result keeps
// its own digest whatever the object computes after it.
TEST(HashBaseTest, ComputeAllocatesNothingAndResultsStayTheirOwn)
{
    THashCRC32_PKZIP crc;
    THashCRC32_PKZIP_REVERSED crcReversed;
    THashSHA2_384 sha384;
    THashSHA2_512 sha512;
    THashMD5 md5;
    THashSHA2_256 sha256;
    THashRIPEMD160 ripemd160;
    for (THashBase* hash :
         std::initializer_list<THashBase*>{&crc, &crcReversed, &sha384, &sha512, &md5, &sha256, &ripemd160}) {
        SCOPED_TRACE(hash->GetName());
        // b uses start 1, so both messages are 64 bytes yet their digests differ.
        const TBytes a = Sequence(64), b = Sequence(64, 1);
        hash->Initialize();
        hash->TransformBytes(a);
        // Reference digests come from the Initialize, TransformBytes and TransformFinal path that
        // Compute must match.
        const std::string expectedA = hash->TransformFinal().ToString();
        hash->TransformBytes(b);
        const std::string expectedB = hash->TransformFinal().ToString();

        // These are taken before the counted loop and checked again after 100 further computes, so
        // a result must not share storage with the object that made it.
        const THashResult heldA = hash->ComputeBytes(a);
        const THashResult heldB = hash->ComputeBytes(b);
        EXPECT_EQ(heldA.ToString(), expectedA);
        EXPECT_EQ(heldB.ToString(), expectedB);
        EXPECT_EQ(hash->ComputeString("abc", TEncoding::UTF8()).ToString(),
                  hash->ComputeBytes(Bytes({'a', 'b', 'c'})).ToString());

        std::size_t sizes = 0;
        // Only the loop is counted; inputs and held results are built beforehand, so any
        // allocation here belongs to ComputeBytes or its result.
        const std::size_t allocations = AllocationsOf([&] {
            for (int i = 0; i < 100; ++i) {
                const THashResult result = hash->ComputeBytes(i % 2 ? b : a);
                sizes += result.Size();
                EXPECT_TRUE(result.CompareTo(i % 2 ? heldB : heldA));
            }
        });
        EXPECT_EQ(allocations, 0u);
        // Each result must report GetHashSize bytes, so 100 results sum to 100 times that size.
        EXPECT_EQ(sizes, 100u * static_cast<std::size_t>(hash->GetHashSize()));
        EXPECT_EQ(heldA.ToString(), expectedA);
        EXPECT_EQ(heldB.ToString(), expectedB);
    }
}

} // namespace
