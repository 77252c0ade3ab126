// Single-byte code pages through tables read from iconv. Reading a whole file
// through iconv would stop at every byte its table leaves undefined; a table
// per page turns those into the characters of the same value instead, and the
// look-up is faster than iconv's own loop.

#include "QorIconv.h"
#include "QorBasic.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <locale.h>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct TPageTable {
    std::array<std::array<char, 4>, 256> utf8{};
    std::array<uint8_t, 256> utf8Length{};
    std::vector<int16_t> reverse; // code point below U+10000 -> byte, -1 when the page lacks it
};

constexpr uint64_t kHighBits = 0x8080808080808080ull;

inline uint64_t LoadWord(const unsigned char* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

const char* IconvName(int32_t ACode)
{
    switch (ACode) {
    case 1:
    case 1252:
        return "CP1252";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1253:
        return "CP1253";
    case 88591:
        return "ISO-8859-1";
    case 88592:
        return "ISO-8859-2";
    default:
        return nullptr;
    }
}

void PutCodePoint(TPageTable& ATable, int AByte, uint32_t ACodePoint)
{
    ATable.utf8Length[AByte] = static_cast<uint8_t>(EncodeUTF8(ACodePoint, ATable.utf8[AByte].data()));
}

std::unique_ptr<TPageTable> BuildTable(const char* AIconvName)
{
    auto table = std::make_unique<TPageTable>();
    table->reverse.assign(0x10000, -1);
    iconv_t cd = iconv_open("UTF-8", AIconvName);
    std::vector<int> undefinedBytes;
    for (int byte = 0; byte < 256; ++byte) {
        uint32_t codePoint = static_cast<uint32_t>(byte);
        bool defined = false;
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char in = static_cast<char>(byte);
            char out[8];
            char* inPtr = &in;
            char* outPtr = out;
            size_t inLeft = 1, outLeft = sizeof(out);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0) {
                const std::string_view produced(out, static_cast<size_t>(outPtr - out));
                uint32_t decoded = 0;
                if (!produced.empty() && DecodeUTF8(produced, 0, decoded) == produced.size() && decoded < 0x10000) {
                    codePoint = decoded;
                    defined = true;
                }
            }
        } else {
            defined = true; // no iconv table: read the page as Latin-1 rather than fail
        }
        PutCodePoint(*table, byte, codePoint);
        if (defined) {
            if (table->reverse[codePoint] < 0)
                table->reverse[codePoint] = static_cast<int16_t>(byte);
        } else {
            undefinedBytes.push_back(byte);
        }
    }
    // An undefined byte reads as the character of its own value (a C1 control,
    // or a Latin-1 letter such as 0xAA in Windows-1253) and must come back as
    // the same byte, so a file survives a load and save; a character the page
    // itself defines keeps its own byte.
    for (int byte : undefinedBytes)
        if (table->reverse[static_cast<size_t>(byte)] < 0)
            table->reverse[static_cast<size_t>(byte)] = static_cast<int16_t>(byte);
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    return table;
}

const TPageTable* TableFor(int32_t ACode)
{
    static std::mutex guard;
    static std::unordered_map<std::string, std::unique_ptr<TPageTable>> tables;
    const char* name = IconvName(ACode);
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> lock(guard);
    auto& slot = tables[name];
    if (!slot)
        slot = BuildTable(name);
    return slot.get();
}

// iconv's transliteration follows the thread's character-type locale; a fixed
// UTF-8 locale gives the same substitutes whatever the user's locale is.
locale_t TransliterationLocale()
{
    static locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

class TBestFit {
public:
    explicit TBestFit(const char* AIconvName) : name_(std::string(AIconvName) + "//TRANSLIT") { }
    ~TBestFit()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    TBestFit(const TBestFit&) = delete;
    TBestFit& operator=(const TBestFit&) = delete;

    std::string Substitute(std::string_view ACharacter)
    {
        auto found = cache_.find(std::string(ACharacter));
        if (found != cache_.end())
            return found->second;
        std::string result = Convert(ACharacter);
        cache_.emplace(std::string(ACharacter), result);
        return result;
    }

private:
    std::string Convert(std::string_view ACharacter)
    {
        locale_t previous = uselocale(TransliterationLocale() ? TransliterationLocale() : LC_GLOBAL_LOCALE);
        if (!opened_) {
            cd_ = iconv_open(name_.c_str(), "UTF-8");
            opened_ = true;
        }
        std::string result = "?";
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            std::string in(ACharacter);
            char out[32];
            char* inPtr = in.data();
            char* outPtr = out;
            size_t inLeft = in.size(), outLeft = sizeof(out);
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                outPtr != out)
                result.assign(out, static_cast<size_t>(outPtr - out));
        }
        uselocale(previous);
        return result;
    }

    std::string name_;
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
    bool opened_ = false;
    std::unordered_map<std::string, std::string> cache_;
};

// Bytes one unit of the named set takes, for stepping past an invalid one.
size_t UnitSizeOf(std::string_view ACharset)
{
    if (ACharset.starts_with("UTF-16") || ACharset.starts_with("UCS-2"))
        return 2;
    if (ACharset.starts_with("UTF-32") || ACharset.starts_with("UCS-4"))
        return 4;
    return 1;
}

} // namespace

std::string ConvertCharset(std::string_view AText, const char* AFrom, const char* ATo, std::string_view AReplacement)
{
    iconv_t cd = iconv_open(ATo, AFrom);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    const bool fromUTF8 = std::string_view(AFrom) == "UTF-8";
    const size_t unitSize = UnitSizeOf(AFrom);
    std::string out;
    char chunk[4096];
    char* in = const_cast<char*>(AText.data());
    size_t inLeft = AText.size();
    while (inLeft > 0) {
        char* dst = chunk;
        size_t dstLeft = sizeof(chunk);
        const size_t result = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk, sizeof(chunk) - dstLeft);
        if (result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        out += AReplacement;
        size_t skip = unitSize;
        if (fromUTF8) {
            uint32_t codePoint = 0;
            skip = std::max<size_t>(1, DecodeUTF8(std::string_view(in, inLeft), 0, codePoint));
        }
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
    }
    char* dst = chunk;
    size_t dstLeft = sizeof(chunk);
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(chunk, sizeof(chunk) - dstLeft);
    iconv_close(cd);
    return out;
}

bool IsSingleByteCodePage(int32_t ACode) { return IconvName(ACode) != nullptr; }

void SingleByteToUTF8(int32_t ACode, std::string_view ABytes, std::string& AOut)
{
    const TPageTable* table = TableFor(ACode);
    if (!table) {
        AOut.append(ABytes);
        return;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(ABytes.data());
    const size_t size = ABytes.size();
    size_t length = 0;
    for (size_t i = 0; i < size; ++i)
        length += table->utf8Length[in[i]];
    // Each character is stored as four bytes and the pointer moves by its real
    // length; three bytes of slack at the end take the overhang.
    const size_t start = AOut.size();
    AOut.resize(start + length + 3);
    char* out = AOut.data() + start;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = in[i];
        std::memcpy(out, table->utf8[c].data(), 4);
        out += table->utf8Length[c];
    }
    AOut.resize(start + length);
}

void UTF8ToSingleByte(int32_t ACode, std::string_view AText, TUnmappableChars AMode, std::string& AOut)
{
    const TPageTable* table = TableFor(ACode);
    if (!table) {
        AOut.append(AText);
        return;
    }
    std::unique_ptr<TBestFit> bestFit;
    const auto* in = reinterpret_cast<const unsigned char*>(AText.data());
    const size_t size = AText.size();
    // One byte per character at most, except for best-fit substitutes, which are appended apart.
    size_t start = AOut.size();
    AOut.resize(start + size);
    size_t written = start;
    size_t i = 0;
    while (i < size) {
        if (i + 8 <= size && (LoadWord(in + i) & kHighBits) == 0) {
            std::memcpy(AOut.data() + written, in + i, 8);
            written += 8;
            i += 8;
            continue;
        }
        if (in[i] < 0x80) {
            AOut[written++] = static_cast<char>(in[i++]);
            continue;
        }
        // Strict decoding: an overlong spelling of "/" or "." must not turn into
        // the plain character behind a caller's check.
        uint32_t codePoint = 0;
        const size_t length = DecodeUTF8(AText, i, codePoint);
        int mapped = -1;
        if (length > 0 && codePoint < 0x10000)
            mapped = table->reverse[codePoint];
        if (mapped >= 0) {
            AOut[written++] = static_cast<char>(mapped);
        } else if (AMode == TUnmappableChars::BestFit) {
            std::string substitute = "?";
            if (length > 0) {
                if (!bestFit)
                    bestFit = std::make_unique<TBestFit>(IconvName(ACode));
                substitute = bestFit->Substitute(AText.substr(i, length));
            }
            // A substitute may be longer than the character it replaces; keep room
            // for one byte per input byte still to come.
            const size_t rest = size - i - (length == 0 ? 1 : length);
            if (written + substitute.size() + rest > AOut.size())
                AOut.resize(written + substitute.size() + rest);
            std::memcpy(AOut.data() + written, substitute.data(), substitute.size());
            written += substitute.size();
        }
        i += length == 0 ? 1 : length;
    }
    AOut.resize(written);
}
