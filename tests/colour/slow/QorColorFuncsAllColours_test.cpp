// Sweeps over all 16,777,216 colours, split over the machine's cores.

#include "QorColorFuncs.h"

#include "foundation/QorRegional.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// 0x1000000 is 2 to the 24th, so the sweep runs colours 0 through 0xFFFFFF and stops below this
// bound.
constexpr TColor kColourCount = 0x1000000;

// Runs ACheck on every colour; ACheck gives an empty text when the colour
// passes, else what went wrong. Gives the first few failures and their count.
std::string CheckEveryColour(const std::function<std::string(TColor)>& ACheck)
{
    // hardware_concurrency may give 0 when it cannot tell; the clamp turns that into one thread
    // and caps the pool at eight.
    const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::mutex mutex;
    std::vector<std::string> failures;
    size_t failureCount = 0;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) {
        // Shared state is captured by reference, but t by value, because t moves on to the next
        // thread's number before this thread starts.
        threads.emplace_back([&, t] {
            std::vector<std::string> mine;
            size_t count = 0;
            // Threads interleave rather than take blocks: with 8 threads, thread 3 checks 3, 11,
            // 19 and so on, so each colour is checked by exactly one thread.
            for (TColor c = t; c < kColourCount; c += threadCount) {
                std::string failure = ACheck(c);
                // The && means count grows only on a failure; every failure is counted, but each
                // thread keeps just its first five texts, so the report holds at most five per
                // thread.
                if (!failure.empty() && ++count <= 5)
                    mine.push_back(std::move(failure));
            }
            // The lock is taken once per thread, after its whole loop, so the sweep itself runs
            // without contention.
            std::lock_guard lock(mutex);
            failureCount += count;
            failures.insert(failures.end(), mine.begin(), mine.end());
        });
    }
    // Every thread must be joined before failureCount is read, and before the locals the lambdas
    // refer to go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    if (failureCount == 0)
        return {};
    std::ostringstream report;
    report << failureCount << " colours fail, for example:";
    for (const std::string& failure : failures)
        report << "\n  " << failure;
    return report.str();
}

// Puts "#" before the hex text so failures read as colour codes.
std::string Hex(TColor AColor) { return "#" + ColorToHex(AColor); }

TEST(AllColours, RoundTripsReturnEveryByte)
{
    const std::string report = CheckEveryColour([](TColor c) -> std::string {
        const TRGBBytes rgb = ColorToRGBBytes(c);
        const TCMYValues cmy = RGBToCMY(rgb);
        // Each round trip gets its own back through the if initialiser; checks run in order CMY,
        // CMYK (built on the same CMY values), HSV, XYZ, and only the first one that fails is
        // reported.
        if (TColor back = RGBBytesToColor(CMYToRGB(cmy)); back != c)
            return "CMY " + Hex(c) + " -> " + Hex(back);
        if (TColor back = RGBBytesToColor(CMYToRGB(CMYKToCMY(CMYToCMYK(cmy)))); back != c)
            return "CMYK " + Hex(c) + " -> " + Hex(back);
        if (TColor back = RGBBytesToColor(HSVToRGB(RGBToHSV(rgb))); back != c)
            return "HSV " + Hex(c) + " -> " + Hex(back);
        if (TColor back = RGBBytesToColor(XYZToRGB(RGBToXYZ(rgb))); back != c)
            return "XYZ " + Hex(c) + " -> " + Hex(back);
        return {};
    });
    EXPECT_TRUE(report.empty()) << report;
}

TEST(AllColours, ValueTextsHaveOneLengthPerDecimals)
{
    // A one-byte separator: the byte length is the width in characters.
    SetRegionalSettings({".", ","});
    // Each EXPECT inside only records a failure, so the loop always reaches the reset at its end.
    for (int decimals : {0, 2, 4}) {
        // Width of one number: 3 characters with no decimals, else decimals + 4; with 2 decimals
        // that is 6, so the RGB percent text must be 3 * 6 + 5 = 23 bytes.
        const size_t column = decimals == 0 ? 3 : decimals + 4;
        const std::string report = CheckEveryColour([&](TColor c) -> std::string {
            const struct {
                std::string text;
                size_t length;
            } texts[] = {
                {ColorToRGBPercentText(c, decimals), 3 * column + 5}, {ColorToHSVText(c, decimals), 3 * column + 2},
                {ColorToCMYText(c, decimals), 3 * column + 2},        {ColorToCMYKText(c, decimals), 4 * column + 3},
                {ColorToXYZText(c, decimals), 3 * column + 2},
            };
            for (const auto& t : texts)
                if (t.text.size() != t.length)
                    return "\"" + t.text + "\" of " + Hex(c);
            return {};
        });
        EXPECT_TRUE(report.empty()) << decimals << " decimals: " << report;
    }
    // Puts the regional settings back so later tests do not see the separators set above.
    ResetRegionalSettings();
}

} // namespace
