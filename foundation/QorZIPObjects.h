#pragma once
// One named entry of a zip archive, extracted into memory.

#include <cstdint>
#include <string>

// Entries larger than this are treated as absent: a small archive must not be
// able to make a reader thread inflate gigabytes into memory.
inline constexpr uint64_t kZipMaxEntrySize = 64ull * 1024 * 1024;

class TZipFileExtractor {
public:
    explicit TZipFileExtractor(const std::string& AFileName);

    // The entry's bytes, unconverted. The empty text when the archive holds no
    // entry of that name, or when the entry is encrypted, uses a compression
    // method that cannot be read, or is larger than MaxEntrySize. Raises
    // EFoundationError when the archive is missing, unreadable or damaged.
    // Opens the archive anew on every call, so extractors on different threads
    // never share state.
    std::string ExtractToString(const std::string& AEntryName);

    const std::string& FileName() const { return FFileName; }

    uint64_t MaxEntrySize = kZipMaxEntrySize;

private:
    std::string FFileName;
};
