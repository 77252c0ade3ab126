#pragma once
// What the image and video information readers share: the reader chosen by
// extension with the one found by content as fall-back, the aspect ratio of
// the values found, and the buffer of their whole-file scans.

#include "QorBasic.h"
#include "QorMetaStreams.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>
#include <string>

namespace mediareader {

// Whole-file scans read through a buffer of this size.
inline constexpr size_t kScanBuffer = 65536;

// Streams AStream from AStart to its end through one buffer, keeping the last
// AOverlap bytes of each read in front of the next, so a pattern of up to
// AOverlap + 1 bytes cut by a read is seen whole, once. AVisit gets the bytes
// and the file offset of their first byte, and stops the scan by giving False.
template <typename TVisit> void ScanWithOverlap(TMetaStream& AStream, int64_t AStart, size_t AOverlap, TVisit&& AVisit)
{
    std::vector<char> buffer(kScanBuffer + AOverlap);
    size_t kept = 0;
    int64_t bufferStart = AStart;
    AStream.Seek(AStart);
    for (;;) {
        const size_t n = AStream.Read(buffer.data() + kept, kScanBuffer);
        if (n == 0)
            return;
        const size_t size = kept + n;
        if (!AVisit(std::string_view(buffer.data(), size), bufferStart))
            return;
        const size_t keep = std::min(AOverlap, size);
        std::memmove(buffer.data(), buffer.data() + size - keep, keep);
        bufferStart += static_cast<int64_t>(size - keep);
        kept = keep;
    }
}

template <typename TFormat> struct TExtensionReader {
    const char* extension;
    TFormat reader;
};

// Runs the reader AExtension selects in ATable; when none runs or it fails, the
// reader of the format ADetect finds (format value 0 runs nothing). Gives the
// result of the last reader that ran. ADetect names readers as ATable does (one
// value per reader), so the reader that just failed on the file is not run on
// it a second time: it would fail again, at the cost of another whole read.
template <typename TFormat, size_t N, typename TRun, typename TDetect>
bool ReadByExtensionThenContent(const std::string& AExtension, const TExtensionReader<TFormat> (&ATable)[N],
                                TRun&& ARun, TDetect&& ADetect)
{
    bool result = false;
    TFormat ran{};
    for (const auto& entry : ATable)
        if (AExtension == entry.extension) {
            result = ARun(entry.reader);
            ran = entry.reader;
            break;
        }
    if (!result) {
        const TFormat detected = ADetect();
        if (detected != TFormat{} && detected != ran)
            result = ARun(detected);
    }
    return result;
}

// Larger side by smaller side, as a factor and as the reduced ratio text;
// nothing changes unless both sides are above 0.
inline void SetAspectRatio(int32_t AWidth, int32_t AHeight, double& AFactor, std::string& AText)
{
    if (AWidth <= 0 || AHeight <= 0)
        return;
    AFactor = static_cast<double>(std::max(AWidth, AHeight)) / std::min(AWidth, AHeight);
    AText = AspectRatioToStr(AWidth, AHeight, 2, true, ":");
}

} // namespace mediareader
