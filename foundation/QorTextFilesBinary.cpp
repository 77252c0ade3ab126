#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"
#include "QorTypes.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IsBinaryFile: whether the text a file decodes to holds a control byte,
// found while reading the file in chunks and stopping as soon as the answer is
// certain, instead of loading and decoding the whole file. Every decoding that
// detection can choose maps a control character to the same byte or unit
// value, so the test runs on raw bytes, UTF-16 units or UTF-32 units.

constexpr size_t kChunkSize = 64 * 1024;

// The file's bytes in chunks of kChunkSize; a read error raises EFoundationError.
class TChunkSource {
public:
    explicit TChunkSource(std::function<size_t(char*, size_t)> ARead) : read_(std::move(ARead)) { }
    // The next chunk; false at the end of the file.
    bool Next(std::string& AChunk)
    {
        AChunk.resize(kChunkSize);
        AChunk.resize(read_(AChunk.data(), kChunkSize));
        return !AChunk.empty();
    }

private:
    std::function<size_t(char*, size_t)> read_;
};

inline bool IsBadControl(uint32_t AValue)
{
    return AValue < 0x20 && !(AValue >= 9 && AValue <= 13) && AValue != 0x15 && AValue != 0x1A;
}

// Scans units of AUnitSize bytes (1, 2 or 4) from offset AStart of the file
// whose first chunk is AChunk; true at the first control character.
bool ScanUnits(TChunkSource& ASource, std::string AChunk, size_t AStart, size_t AUnitSize, bool ABigEndian)
{
    std::string bytes = AChunk.substr(std::min(AStart, AChunk.size()));
    for (;;) {
        const size_t whole = bytes.size() - bytes.size() % AUnitSize;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (size_t i = 0; i < whole; i += AUnitSize) {
            uint32_t value = 0;
            for (size_t k = 0; k < AUnitSize; ++k)
                value |= static_cast<uint32_t>(p[i + k]) << (8 * (ABigEndian ? AUnitSize - 1 - k : k));
            if (IsBadControl(value))
                return true;
        }
        if (!ASource.Next(AChunk))
            return false; // a partial last unit is not part of the text
        bytes.erase(0, whole);
        bytes += AChunk;
    }
}

// A file without a byte-order mark: detection picks UTF-16 or UTF-32 from the
// pattern of zero bytes, else an 8-bit reading. All five answers are followed
// at once until the detector has settled the pattern.
bool ScanUnmarked(TChunkSource& ASource, std::string AChunk)
{
    enum { Raw, U16LE, U16BE, U32LE, U32BE, Kinds };
    bool bad[Kinds] = {false, false, false, false, false};
    size_t offset = 0;
    unsigned char last[4] = {0, 0, 0, 0}; // the latest bytes, by offset modulo 4
    textfiles_internal::TContentDetector detector;
    const auto detected = [&]() -> int {
        switch (detector.Result()) {
        case kEncodingUTF16LE:
            return U16LE;
        case kEncodingUTF16BE:
            return U16BE;
        case kEncodingUTF32LE:
            return U32LE;
        case kEncodingUTF32BE:
            return U32BE;
        default:
            return Raw;
        }
    };

    do {
        detector.Feed(AChunk);
        const auto* p = reinterpret_cast<const unsigned char*>(AChunk.data());
        for (size_t n = 0; n < AChunk.size(); ++n, ++offset) {
            const unsigned char b = p[n];
            if (IsBadControl(b))
                bad[Raw] = true;
            last[offset % 4] = b;
            if (offset % 2 == 1) {
                const unsigned char hi = b;
                const unsigned char lo = last[(offset - 1) % 4];
                if (IsBadControl(lo | (hi << 8)))
                    bad[U16LE] = true;
                if (IsBadControl((lo << 8) | hi))
                    bad[U16BE] = true;
            }
            if (offset % 4 == 3) {
                const uint32_t le = last[0] | (last[1] << 8) | (last[2] << 16) | (static_cast<uint32_t>(last[3]) << 24);
                const uint32_t be = (static_cast<uint32_t>(last[0]) << 24) | (last[1] << 16) | (last[2] << 8) | last[3];
                if (IsBadControl(le))
                    bad[U32LE] = true;
                if (IsBadControl(be))
                    bad[U32BE] = true;
            }
        }
        if (detector.WideDecided() && bad[detected()])
            return true;
    } while (ASource.Next(AChunk));
    return bad[detected()];
}

// UTF-7 decoded the way the text-file reader decodes it, byte by byte: a
// character outside a base64 run stands for itself, a run yields 16-bit
// units, and a "-" that ends a run is dropped.
bool ScanUTF7(TChunkSource& ASource, std::string AChunk)
{
    auto base64Value = [](unsigned char AChar) -> int {
        if (AChar >= 'A' && AChar <= 'Z')
            return AChar - 'A';
        if (AChar >= 'a' && AChar <= 'z')
            return AChar - 'a' + 26;
        if (AChar >= '0' && AChar <= '9')
            return AChar - '0' + 52;
        if (AChar == '+')
            return 62;
        if (AChar == '/')
            return 63;
        return -1;
    };
    // The signature is skipped only in its full form, as the reader does.
    size_t start = AChunk.compare(0, 5, "+/v8-") == 0 ? 5 : 0;
    bool inBase64 = false;
    uint32_t bits = 0;
    int bitCount = 0;
    do {
        const auto* p = reinterpret_cast<const unsigned char*>(AChunk.data());
        for (size_t n = start; n < AChunk.size(); ++n) {
            const unsigned char c = p[n];
            if (inBase64) {
                const int value = base64Value(c);
                if (value >= 0) {
                    bits = (bits << 6) | static_cast<uint32_t>(value);
                    bitCount += 6;
                    if (bitCount >= 16) {
                        bitCount -= 16;
                        if (IsBadControl((bits >> bitCount) & 0xFFFF))
                            return true;
                    }
                    bits &= (1u << bitCount) - 1;
                    continue;
                }
                inBase64 = false;
                if (c == '-')
                    continue;
            }
            if (c == '+') {
                inBase64 = true;
                bits = 0;
                bitCount = 0;
            } else if (IsBadControl(c)) {
                return true;
            }
        }
        start = 0;
    } while (ASource.Next(AChunk));
    return false;
}

bool ScanFile(TChunkSource& ASource)
{
    std::string chunk;
    if (!ASource.Next(chunk))
        return false; // an empty file is empty text
    if (chunk.size() < 2)
        return IsBadControl(static_cast<unsigned char>(chunk[0]));
    switch (textfiles_internal::MarkedEncoding(textfiles_internal::HeaderOf(chunk))) {
    case 0:
        return ScanUnmarked(ASource, std::move(chunk));
    case kEncodingUTF16LE:
        return ScanUnits(ASource, std::move(chunk), 2, 2, false);
    case kEncodingUTF16BE:
        return ScanUnits(ASource, std::move(chunk), 2, 2, true);
    case kEncodingUTF32LE:
        return ScanUnits(ASource, std::move(chunk), 4, 4, false);
    case kEncodingUTF32BE:
        return ScanUnits(ASource, std::move(chunk), 4, 4, true);
    case kEncodingUTF7:
    case kEncodingUTF7Ansi:
        return ScanUTF7(ASource, std::move(chunk));
    default:
        // UTF-8 with its mark and the encodings that are kept as they are:
        // the bytes are the text.
        return ScanUnits(ASource, std::move(chunk), 0, 1, false);
    }
}

} // namespace

bool IsBinaryFile(const std::string& AFileName)
{
    textfiles_internal::TFileReader reader(AFileName);
    if (!reader.Found())
        return false;
    TChunkSource source([&](char* ABuffer, size_t ASize) { return reader.Read(ABuffer, ASize); });
    return ScanFile(source);
}

bool IsBinaryFile(int AFd)
{
    struct stat status { };
    if (::fstat(AFd, &status) != 0)
        throw EFoundationError(std::string("Cannot read the file: ") + std::strerror(errno));
    // As far as the file reached now, unless it reports no size.
    uint64_t left = status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : UINT64_MAX;
    TChunkSource source([&](char* ABuffer, size_t ASize) {
        size_t done = 0;
        ASize = static_cast<size_t>(std::min<uint64_t>(ASize, left));
        while (done < ASize) {
            const ssize_t got = ::read(AFd, ABuffer + done, ASize - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw EFoundationError(std::string("Cannot read the file: ") + std::strerror(errno));
            if (got == 0)
                break;
            done += static_cast<size_t>(got);
        }
        left -= done;
        return done;
    });
    return ScanFile(source);
}
