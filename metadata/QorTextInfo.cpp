#include "QorTextInfo.h"

#include "QorBasic.h"
#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <algorithm>
#include <limits>

namespace {

// DetectLineBreak's order of preference: the first kind the text holds wins.
constexpr int32_t kBreakOrder[] = {kLineBreakCRLF, kLineBreakLF, kLineBreakCR, kLineBreakNL, kLineBreakFF,
                                   kLineBreakNEL,  kLineBreakLS, kLineBreakPS, kLineBreakVT};
// The longest line break is three bytes: this many carried bytes find one cut by a piece's end.
constexpr size_t kOverlap = 2;

int32_t Clamp32(int64_t AValue)
{
    return static_cast<int32_t>(std::min<int64_t>(AValue, std::numeric_limits<int32_t>::max()));
}

size_t SequenceLength(unsigned char ALead)
{
    return ALead >= 0xF0 ? 4 : ALead >= 0xE0 ? 3 : ALead >= 0xC0 ? 2 : 1;
}

// Where the counted part of a piece ends: before a lead byte whose sequence the
// piece cuts. A lead byte is never inside an earlier character, so counting from
// there later gives what the whole text gives.
size_t CountableEnd(std::string_view AText)
{
    const size_t size = AText.size();
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto b = static_cast<unsigned char>(AText[size - back]);
        if (b >= 0xC0)
            return SequenceLength(b) > back ? size - back : size;
        if (b < 0x80)
            return size;
    }
    return size;
}

} // namespace

bool TTextCounter::Feed(std::string_view APiece, bool ALast)
{
    if (binary_)
        return false;
    pending_.append(APiece);
    const size_t end = ALast ? pending_.size() : CountableEnd(pending_);
    CountSegment(std::string_view(pending_).substr(0, end));
    pending_.erase(0, end);
    return !binary_;
}

void TTextCounter::CountSegment(std::string_view ASegment)
{
    for (unsigned char c : ASegment)
        if (stopAtBinary_ && c < 32 && !(c >= 9 && c <= 13) && c != 21 && c != 26) {
            binary_ = true;
            return;
        }
    bytes_ += static_cast<int64_t>(ASegment.size());

    for (size_t i = 0; i < ASegment.size();) {
        uint32_t codePoint = 0;
        const size_t length = DecodeUTF8(ASegment, i, codePoint);
        i += length == 0 ? 1 : length;
        ++chars_;
    }
    for (char c : ASegment) {
        const bool ending = c == ' ' || c == '!' || c == '.' || c == '?' || c == '\r' || c == '\n';
        if (ending && previousOrdinary_)
            ++words_;
        previousOrdinary_ = !ending;
    }

    // A hit that ends inside the carried bytes was counted with the last segment.
    const std::string joined = overlap_ + std::string(ASegment);
    for (size_t k = 0; k < kKinds; ++k) {
        const std::string chars = LineBreakToChars(kBreakOrder[k]);
        for (size_t hit = joined.find(chars); hit != std::string::npos; hit = joined.find(chars, hit + 1))
            if (hit + chars.size() > overlap_.size())
                ++kindCounts_[k];
    }
    overlap_ = joined.substr(joined.size() - std::min(kOverlap, joined.size()));
}

int32_t TTextCounter::LineBreak() const
{
    for (size_t k = 0; k < kKinds; ++k)
        if (kindCounts_[k] > 0)
            return kBreakOrder[k];
    return kLineBreakNone;
}

int64_t TTextCounter::LineBreakCount(int32_t ACode) const
{
    for (size_t k = 0; k < kKinds; ++k)
        if (kBreakOrder[k] == ACode)
            return kindCounts_[k];
    return 0;
}

namespace {

bool IsWideEncoding(int32_t ACode)
{
    return ACode == kEncodingUTF16LE || ACode == kEncodingUTF16BE || ACode == kEncodingUTF32LE ||
           ACode == kEncodingUTF32BE;
}

// The encoding DetectTextFileEncoding gives, and the code of the byte-order
// mark in AMarked (0 without one); or kEncodingBinary as soon as the text is
// sure to be binary. Without a mark, once the zero bytes have ruled out UTF-16
// and UTF-32 every remaining answer reads a byte below 32 as that control
// character, so the first piece that holds one settles it: a large sparse file
// costs one piece, not a pass over all its zeros.
int32_t DetectOrFindBinary(textfiles_internal::TFileReader& AReader, std::string& APiece, int32_t& AMarked)
{
    using namespace textfiles_internal;
    const size_t pieceSize = APiece.size();
    const auto next = [&] {
        APiece.resize(pieceSize);
        APiece.resize(AReader.Read(APiece.data(), APiece.size()));
        return !APiece.empty();
    };
    AMarked = 0;
    if (!next() || APiece.size() < 2)
        return 0;
    AMarked = MarkedEncoding(HeaderOf(APiece));
    if (AMarked != 0)
        return AMarked;
    TContentDetector detector;
    bool control = false;
    do {
        detector.Feed(APiece);
        control = control || IsBinaryText(APiece);
        if (detector.WideDecided()) {
            if (IsWideEncoding(detector.Result()))
                break;
            if (control)
                return kEncodingBinary;
        }
    } while (!detector.Decided() && next());
    return detector.Result();
}

} // namespace

TTextInfo::TTextInfo(const std::string& AFileName)
{
    Clear();
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TTextInfo::Clear()
{
    Encoding = 0;
    LineBreak = 0;
    Lines = 0;
    Chars = 0;
    Words = 0;
    BOM = false;
}

bool TTextInfo::ReadFromFile(const std::string& AFileName)
{
    using namespace textfiles_internal;
    TFileReader reader(AFileName);
    if (!reader.Found())
        return false;
    Clear();
    std::string piece(reader.PieceSize(), '\0');
    int32_t marked = 0;
    const int32_t code = DetectOrFindBinary(reader, piece, marked);
    BOM = marked != 0;
    if (code == kEncodingBinary) {
        Encoding = kEncodingBinary;
        LineBreak = kLineBreakBinary;
        return false;
    }
    Encoding = static_cast<uint32_t>(code);
    reader.Rewind();
    piece.assign(reader.PieceSize(), '\0');

    TTextDecoder decoder(code);
    TTextCounter counter;
    std::string text;
    for (;;) {
        const size_t n = reader.Read(piece.data(), piece.size());
        text.clear();
        decoder.Feed(std::string_view(piece.data(), n), n == 0, text);
        if (!counter.Feed(text, n == 0))
            break;
        if (n == 0)
            break;
    }
    if (counter.Binary()) {
        Encoding = kEncodingBinary;
        LineBreak = kLineBreakBinary;
        return false;
    }
    Chars = Clamp32(counter.Chars());
    Words = Clamp32(counter.Words());
    LineBreak = static_cast<uint32_t>(counter.LineBreak());
    Lines = counter.Bytes() == 0 ? 0 : Clamp32(counter.LineBreakCount(counter.LineBreak()) + 1);
    return true;
}

bool TTextInfo::AnalyseText(const std::string& AText)
{
    TTextCounter counter(false);
    counter.Feed(AText, true);
    Chars = Clamp32(counter.Chars());
    Words = Clamp32(counter.Words());
    LineBreak = static_cast<uint32_t>(DetectLineBreak(AText));
    Lines = AText.empty() ? 0 : Clamp32(int64_t(CountLineBreaks(AText, static_cast<int32_t>(LineBreak))) + 1);
    return true;
}

std::string TTextInfo::EncodingAsStr() const { return EncodingToName(static_cast<int32_t>(Encoding), false); }
std::string TTextInfo::LineBreakAsStr() const { return LineBreakToName(static_cast<int32_t>(LineBreak), false); }
std::string TTextInfo::LineBreakAsISOStr() const { return LineBreakToKey(static_cast<int32_t>(LineBreak)); }
