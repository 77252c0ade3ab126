// Feeds arbitrary bytes to encoding detection and to loading in every code,
// both from memory and through a real file, and checks that what the loader
// produces for the UTF encodings is valid UTF-8 and survives a save.

#include "FuzzSupport.h"
#include "QorByteArrays.h"
#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const int32_t kCodes[] = {0,    1,    2,    3,     5,     6,     100,   101,   102,   103,   1200,  1201,  1250,
                          1251, 1252, 1253, 12000, 12001, 54936, 64999, 65000, 65001, 65002, 88591, 88592, -1};

const std::string& ScratchFile()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/textfiles-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    const std::string& file = ScratchFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    const int32_t detected = DetectEncoding(file, true);
    int32_t code = 0;
    bool mark = false;
    DetectTextFileEncoding(file, code, mark);
    if (code != (mark ? detected - 100000 : detected))
        abort();
    const std::string loaded = LoadTextFile(file);

    for (int32_t c : kCodes) {
        const std::string text = DecodeTextBytes(bytes, c);
        // Every real conversion yields valid UTF-8; the pass-through codes keep the bytes.
        const bool converts = c == 0 || c == 1 || (c >= 1200 && c <= 1253) || c == 12000 || c == 12001 || c == 64999 ||
            c == 65000 || c == 88591 || c == 88592;
        if (converts && !IsValidUTF8(text))
            abort();
        const std::string encoded = EncodeText(text, c, TBOMMode::WriteBOM);
        // Text from a UTF-16 or UTF-32 file comes back the same after saving and loading.
        if ((c == 1200 || c == 1201 || c == 12000 || c == 12001) && DecodeTextBytes(encoded, c) != text)
            abort();
        (void)encoded;
    }
    if (LoadTextFileWithEncoding(file, 1200) != DecodeTextBytes(bytes, 1200))
        abort();

    // The bounded loads: a head read from a file within four bytes per byte
    // kept is the cut whole text, and a bounded load is the whole text or a
    // refusal exactly when the file is longer than the bound.
    if (!bytes.empty()) {
        const size_t keep = AData[0] % (bytes.size() + 2);
        if (bytes.size() <= 4 * keep + 4 && LoadTextFileHead(file, keep) != loaded.substr(0, keep))
            abort();
        const size_t bound = AData[bytes.size() - 1] % (bytes.size() + 2);
        try {
            if (LoadTextFileBounded(file, bound) != loaded || bytes.size() > bound)
                abort();
        } catch (const EFileTooLarge&) {
            if (bytes.size() <= bound)
                abort();
        }
    }

    // Files are read in pieces: any cut must give the same text and the same detection.
    if (!bytes.empty()) {
        const size_t cut = AData[0] % (bytes.size() + 1);
        const std::string_view head = std::string_view(bytes).substr(0, cut),
                               tail = std::string_view(bytes).substr(cut);
        for (int32_t c : kCodes) {
            textfiles_internal::TTextDecoder decoder(c);
            std::string text;
            decoder.Feed(head, false, text);
            decoder.Feed(tail, false, text);
            decoder.Feed({}, true, text);
            if (text != DecodeTextBytes(bytes, c))
                abort();
        }
        textfiles_internal::TContentDetector whole, pieces;
        whole.Feed(bytes);
        pieces.Feed(head);
        if (!pieces.Decided())
            pieces.Feed(tail);
        if (whole.Result() != pieces.Result())
            abort();
    }
    (void)loaded;

    TByteArr array(AData, AData + ASize);
    (void)BytesToText(array);
    TByteArr hex;
    HexToBytes(bytes, ",", hex);
    HexToBytes(bytes, "", hex);
    // Arbitrary text through the UTF-7 codec and back.
    const std::u16string units = UTF8ToUTF16(bytes);
    if (UTF7ToUTF16(UTF16ToUTF7(units)) != units)
        abort();
    return 0;
}
