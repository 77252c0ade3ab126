// The windows of short vector loads stay within the pages of the bytes they
// load, and the bytes are where the window says.

#include "foundation/QorBasicPageLoads.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Messages of every length from before a page boundary to after it: at
// either end of a page and across the boundary; every place wanted.
template <std::size_t AWidth> void ExpectWindowsWithinTheMessagesPages()
{
    constexpr std::uintptr_t kPage = pageloads::kPageSize;
    constexpr std::uintptr_t kBoundary = 0x7f0000000000 + 5 * kPage;
    for (std::size_t length = 1; length <= AWidth; ++length)
        for (std::intptr_t from = -static_cast<std::intptr_t>(AWidth) - 1;
             from <= static_cast<std::intptr_t>(AWidth) + 1; ++from)
            for (std::size_t place = 0; place + length <= AWidth; ++place) {
                const std::uintptr_t data = kBoundary + static_cast<std::uintptr_t>(from);
                const std::uintptr_t firstPage = data & ~(kPage - 1);
                const std::uintptr_t endPage = ((data + length - 1) & ~(kPage - 1)) + kPage;
                const pageloads::TWindow window =
                    pageloads::PageWindow<AWidth>(reinterpret_cast<const uint8_t*>(data), length, place);
                const auto start = reinterpret_cast<std::uintptr_t>(window.Start);
                const auto where = [&] {
                    return testing::Message() << AWidth << "-byte window, " << length << " bytes at " << from
                                              << " from a page boundary, wanted at " << place;
                };
                ASSERT_GE(start, firstPage) << where();
                ASSERT_LE(start + AWidth, endPage) << where();
                ASSERT_EQ(start + window.Place, data) << where();
                ASSERT_LE(window.Place + length, AWidth) << where();
                // The wanted window where it lies within those pages.
                const std::uintptr_t wanted = data - place;
                if (wanted >= firstPage && wanted + AWidth <= endPage) {
                    ASSERT_EQ(window.Place, place) << where();
                }
            }
}

} // namespace

TEST(PageWindow, StaysWithinTheMessagesPages)
{
    ExpectWindowsWithinTheMessagesPages<16>();
    ExpectWindowsWithinTheMessagesPages<32>();
    ExpectWindowsWithinTheMessagesPages<64>();
}
