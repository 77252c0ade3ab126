#pragma once
// Bytes placed in a page between two pages that may not be touched, so code
// that reads a byte before or after them ends the test.

#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace tktest {

// A text placed in a page between two pages that may not be touched.
class TGuardedText {
public:
    TGuardedText()
    {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* map = mmap(nullptr, 3 * page_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            return;
        base_ = static_cast<char*>(map);
        if (mprotect(base_ + page_, page_, PROT_READ | PROT_WRITE) != 0) {
            munmap(base_, 3 * page_);
            base_ = nullptr;
        }
    }
    ~TGuardedText()
    {
        if (base_)
            munmap(base_, 3 * page_);
    }
    TGuardedText(const TGuardedText&) = delete;
    TGuardedText& operator=(const TGuardedText&) = delete;
    bool Ready() const { return base_ != nullptr; }
    // The text at APlace bytes after the page's start, or, with a negative
    // APlace, ending -APlace - 1 bytes before the page's end (-1: at its end).
    std::string_view Place(std::string_view AText, int APlace)
    {
        char* at = APlace < 0 ? base_ + 2 * page_ - AText.size() + (APlace + 1) : base_ + page_ + APlace;
        std::memcpy(at, AText.data(), AText.size());
        return {at, AText.size()};
    }

private:
    size_t page_ = 0;
    char* base_ = nullptr;
};

} // namespace tktest
