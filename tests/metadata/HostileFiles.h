#pragma once
// Small files whose claims would make a careless reader cost far more than
// their size, shared by the metadata tests and benchmarks. Large ones are made
// at run time; nothing here needs a test framework.

#include <cstdint>
#include <string>

namespace hostile {

inline std::string LE16(uint32_t AValue) { return {char(AValue & 255), char((AValue >> 8) & 255)}; }
inline std::string LE32(uint32_t AValue) { return LE16(AValue & 0xFFFF) + LE16(AValue >> 16); }

// A little-endian TIFF whose one directory holds AEntries bits-per-sample
// entries, each claiming 2^32 - 1 shorts from offset 8: the whole file.
inline std::string SampleSizeTIFF(uint16_t AEntries)
{
    std::string entry = LE16(258) + LE16(3) + LE32(0xFFFFFFFFu) + LE32(8);
    std::string file = "II" + LE16(42) + LE32(8) + LE16(AEntries);
    file.reserve(file.size() + size_t(AEntries) * entry.size() + 4);
    for (uint32_t i = 0; i < AEntries; ++i)
        file += entry;
    return file + LE32(0);
}

// The Python program (argument: the archive's path, the entry's name and a
// repeat count) that writes a deflated zip archive whose one entry is "<a>"
// that many times: 22 million give 66 MB of markup in 64 KB.
inline const char* const kTagSoupPackage = R"PY(
import sys, zipfile
path, entry, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3])
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr(entry, b'<a>' * repeats)
)PY";

} // namespace hostile
