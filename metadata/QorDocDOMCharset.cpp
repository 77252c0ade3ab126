// TDocDOM's file loader: a page is decoded in the code page it declares, as
// browsers decode it; only a page that declares none, or one iconv does not
// know, has its encoding detected.

#include "QorDocDOM.h"

#include "QorBasic.h"
#include "QorIconv.h"
#include "QorMetaStreams.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Browsers look for the declaration in the first 1,024 bytes only.
constexpr size_t kDeclarationWindow = 1024;

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct TCharsetLabel {
    std::string_view label;
    const char* iconvName;
};

// Labels that browsers read as another code page than iconv's page of that
// name (Latin-1 is Windows-1252, Shift_JIS is Microsoft's form, GB2312 is
// GB18030), and UTF-16, which a declaration read as ASCII cannot mean.
// clang-format off
constexpr std::array kCharsetLabels = {
    TCharsetLabel{"ASCII", "WINDOWS-1252"},        TCharsetLabel{"US-ASCII", "WINDOWS-1252"},
    TCharsetLabel{"ISO-8859-1", "WINDOWS-1252"},   TCharsetLabel{"ISO8859-1", "WINDOWS-1252"},
    TCharsetLabel{"ISO88591", "WINDOWS-1252"},     TCharsetLabel{"ISO_8859-1", "WINDOWS-1252"},
    TCharsetLabel{"LATIN1", "WINDOWS-1252"},       TCharsetLabel{"L1", "WINDOWS-1252"},
    TCharsetLabel{"CP819", "WINDOWS-1252"},        TCharsetLabel{"IBM819", "WINDOWS-1252"},
    TCharsetLabel{"ISO-8859-9", "WINDOWS-1254"},   TCharsetLabel{"LATIN5", "WINDOWS-1254"},
    TCharsetLabel{"ISO-8859-11", "WINDOWS-874"},   TCharsetLabel{"TIS-620", "WINDOWS-874"},
    TCharsetLabel{"GB2312", "GB18030"},            TCharsetLabel{"GBK", "GB18030"},
    TCharsetLabel{"X-GBK", "GB18030"},             TCharsetLabel{"CHINESE", "GB18030"},
    TCharsetLabel{"CSGB2312", "GB18030"},          TCharsetLabel{"GB_2312-80", "GB18030"},
    TCharsetLabel{"SHIFT_JIS", "CP932"},           TCharsetLabel{"SHIFT-JIS", "CP932"},
    TCharsetLabel{"SJIS", "CP932"},                TCharsetLabel{"X-SJIS", "CP932"},
    TCharsetLabel{"MS_KANJI", "CP932"},            TCharsetLabel{"CSSHIFTJIS", "CP932"},
    TCharsetLabel{"WINDOWS-31J", "CP932"},         TCharsetLabel{"EUC-KR", "CP949"},
    TCharsetLabel{"KS_C_5601-1987", "CP949"},      TCharsetLabel{"WINDOWS-949", "CP949"},
    TCharsetLabel{"BIG5", "BIG5-HKSCS"},           TCharsetLabel{"X-X-BIG5", "BIG5-HKSCS"},
    TCharsetLabel{"UTF-16", "UTF-8"},              TCharsetLabel{"UTF-16LE", "UTF-8"},
    TCharsetLabel{"UTF-16BE", "UTF-8"},            TCharsetLabel{"UNICODE", "UTF-8"},
};
// clang-format on

// The iconv name of a declared label, or "" when it names no code page that
// reads the declaration's own ASCII as ASCII. The label comes from the file,
// so only the characters of code-page names reach iconv (no "//" options).
std::string IconvNameOf(std::string_view ALabel)
{
    const std::string name = AsciiUpperCase(Trim(std::string(ALabel)));
    if (name.empty() || name.size() > 40)
        return {};
    for (char c : name)
        if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '-' && c != '_' && c != '.' && c != ':')
            return {};
    for (const TCharsetLabel& known : kCharsetLabels)
        if (known.label == name)
            return known.iconvName;
    // Every printable ASCII character must read as itself: rules out UTF-7,
    // UTF-32, EBCDIC and the JIS form of Shift_JIS (0x5C a yen sign), and any
    // name iconv does not know.
    std::string ascii;
    for (char c = ' '; c < 127; ++c)
        ascii += c;
    ascii += "\t\r\n";
    if (ConvertCharset(ascii, name.c_str(), "UTF-8", kReplacementCharacter) != ascii)
        return {};
    return name;
}

// The value after "charset" and "=" in a Content-Type value ("text/html;
// charset=KOI8-R"), quoted or not.
std::string CharsetOfContentType(std::string_view AContent)
{
    const auto isSpace = [](char AChar) {
        return AChar == ' ' || AChar == '\t' || AChar == '\n' || AChar == '\r' || AChar == '\f';
    };
    const std::string folded = AsciiUpperCase(std::string(AContent));
    size_t at = 0;
    while ((at = folded.find("CHARSET", at)) != std::string::npos) {
        size_t p = at + 7;
        while (p < folded.size() && isSpace(folded[p]))
            ++p;
        if (p >= folded.size() || folded[p] != '=') {
            at = p;
            continue;
        }
        ++p;
        while (p < folded.size() && isSpace(folded[p]))
            ++p;
        if (p < folded.size() && (folded[p] == '"' || folded[p] == '\'')) {
            const size_t end = folded.find(folded[p], p + 1);
            return end == std::string::npos ? std::string() : std::string(AContent.substr(p + 1, end - p - 1));
        }
        size_t end = p;
        while (end < folded.size() && !isSpace(folded[end]) && folded[end] != ';')
            ++end;
        return std::string(AContent.substr(p, end - p));
    }
    return {};
}

bool IsPrescanSpace(char AChar)
{
    return AChar == ' ' || AChar == '\t' || AChar == '\n' || AChar == '\r' || AChar == '\f';
}

char FoldedByte(char AChar) { return AChar >= 'A' && AChar <= 'Z' ? static_cast<char>(AChar + 32) : AChar; }

// One attribute of a tag at AAt (a name in lower case, its value quoted or
// not), as browsers read the bytes before they know the code page; AAt moves
// past it. False at the tag's ">" or the end of the bytes.
bool NextAttribute(std::string_view AText, size_t& AAt, std::string& AName, std::string& AValue)
{
    const size_t n = AText.size();
    AName.clear();
    AValue.clear();
    while (AAt < n && (IsPrescanSpace(AText[AAt]) || AText[AAt] == '/'))
        ++AAt;
    if (AAt >= n || AText[AAt] == '>')
        return false;
    for (; AAt < n; ++AAt) {
        const char c = AText[AAt];
        if (c == '=' && !AName.empty())
            break;
        if (IsPrescanSpace(c) || c == '/' || c == '>')
            break;
        AName += FoldedByte(c);
    }
    while (AAt < n && IsPrescanSpace(AText[AAt]))
        ++AAt;
    if (AAt >= n)
        return false;
    if (AText[AAt] != '=')
        return true;
    ++AAt;
    while (AAt < n && IsPrescanSpace(AText[AAt]))
        ++AAt;
    if (AAt >= n)
        return false;
    if (AText[AAt] == '"' || AText[AAt] == '\'') {
        const size_t close = AText.find(AText[AAt], AAt + 1);
        if (close == std::string_view::npos)
            return false;
        AValue = std::string(AText.substr(AAt + 1, close - AAt - 1));
        AAt = close + 1;
        return true;
    }
    for (; AAt < n && !IsPrescanSpace(AText[AAt]) && AText[AAt] != '>'; ++AAt)
        AValue += AText[AAt];
    return AAt < n;
}

// The iconv name of the code page the page's start declares, first by
// <meta charset>, or <meta http-equiv="Content-Type"> with a charset in its
// content; "" when none is declared or iconv knows none of those declared.
// The bytes are scanned as browsers scan them before they know the code
// page: comments, other tags and their attributes (quoted or not) are passed
// over, and an attribute of a meta tag counts only the first time.
std::string DeclaredCharset(std::string_view AHead)
{
    const std::string_view text = AHead.substr(0, kDeclarationWindow);
    const auto startsWith = [&text](size_t AAt, std::string_view AWhat) {
        if (text.size() - AAt < AWhat.size())
            return false;
        for (size_t i = 0; i < AWhat.size(); ++i)
            if (FoldedByte(text[AAt + i]) != AWhat[i])
                return false;
        return true;
    };
    const auto isLetter = [](char AChar) { return FoldedByte(AChar) >= 'a' && FoldedByte(AChar) <= 'z'; };
    std::string name, value;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '<') {
            ++at;
        } else if (startsWith(at, "<!--")) {
            const size_t close = text.find("-->", at + 2);
            at = close == std::string_view::npos ? text.size() : close + 3;
        } else if (startsWith(at, "<meta") && at + 5 < text.size() &&
                   (IsPrescanSpace(text[at + 5]) || text[at + 5] == '/')) {
            at += 5;
            std::vector<std::string> seen;
            std::string charset, content;
            bool pragma = false, hasCharset = false, hasContent = false;
            while (NextAttribute(text, at, name, value)) {
                if (std::find(seen.begin(), seen.end(), name) != seen.end())
                    continue;
                seen.push_back(name);
                if (name == "http-equiv")
                    pragma = AsciiUpperCase(value) == "CONTENT-TYPE";
                else if (name == "charset")
                    hasCharset = true, charset = value;
                else if (name == "content")
                    hasContent = true, content = value;
            }
            if (at >= text.size())
                break; // the tag runs past the bytes looked at
            std::string label = hasCharset ? charset : pragma && hasContent ? CharsetOfContentType(content) : "";
            // As browsers do, a name of no known page is passed over.
            std::string known = IconvNameOf(label);
            if (!known.empty())
                return known;
        } else if ((at + 1 < text.size() && isLetter(text[at + 1])) ||
                   (at + 2 < text.size() && text[at + 1] == '/' && isLetter(text[at + 2]))) {
            while (at < text.size() && !IsPrescanSpace(text[at]) && text[at] != '>')
                ++at;
            // Its attributes are passed over, so a quoted ">" does not end it.
            while (NextAttribute(text, at, name, value))
                continue;
            ++at;
        } else if (startsWith(at, "<!") || startsWith(at, "</") || startsWith(at, "<?")) {
            const size_t close = text.find('>', at);
            at = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            ++at;
        }
    }
    return {};
}

bool StartsWithByteOrderMark(std::string_view ABytes)
{
    return ABytes.starts_with("\xEF\xBB\xBF") || ABytes.starts_with("\xFF\xFE") || ABytes.starts_with("\xFE\xFF");
}

// The page's start in the code page ACharset, up to AMaxTextBytes of text.
// Read and converted in pieces that end after a white-space byte, which no
// ASCII-reading code page uses inside a character, so no character is split
// unless a piece has no such byte; at most 4 bytes of file per byte of text.
std::string DecodeHead(TMetaStream& AStream, const std::string& ACharset, size_t AMaxTextBytes)
{
    constexpr size_t kPieceSize = 256 * 1024;
    const int64_t maxBytes = static_cast<int64_t>(std::min<uint64_t>(4 * uint64_t{AMaxTextBytes} + 4, INT64_MAX));
    std::string text;
    std::string piece;
    std::string carried;
    int64_t position = 0;
    while (text.size() < AMaxTextBytes) {
        const int64_t left = std::min(maxBytes, AStream.Size()) - position;
        if (left <= 0 && carried.empty())
            break;
        piece = std::move(carried);
        carried.clear();
        if (left > 0) {
            const size_t count = static_cast<size_t>(std::min<int64_t>(left, kPieceSize));
            const size_t kept = piece.size();
            piece.resize(kept + count);
            AStream.Seek(position);
            const size_t got = AStream.Read(piece.data() + kept, count);
            piece.resize(kept + got);
            position += static_cast<int64_t>(got);
            if (got == 0)
                position = maxBytes;
            else if (position < std::min(maxBytes, AStream.Size())) {
                const size_t cut = piece.find_last_of(" \t\r\n\f");
                if (cut != std::string::npos) {
                    carried = piece.substr(cut + 1);
                    piece.resize(cut + 1);
                }
            }
        }
        const std::string decoded = ConvertCharset(piece, ACharset.c_str(), "UTF-8", kReplacementCharacter);
        const size_t take = std::min(decoded.size(), AMaxTextBytes - text.size());
        if (text.capacity() < text.size() + take)
            text.reserve(std::min(AMaxTextBytes, std::max(2 * text.capacity(), text.size() + take)));
        text.append(decoded, 0, take);
    }
    return text;
}

} // namespace

bool TDocDOM::LoadFromFile(const std::string& AFileName)
{
    {
        TMetaFileStream file(AFileName, std::nothrow);
        if (file.IsOpen()) {
            char start[kDeclarationWindow];
            const std::string_view head(start, file.Read(start, sizeof start));
            if (!StartsWithByteOrderMark(head)) {
                const std::string charset = DeclaredCharset(head);
                if (!charset.empty())
                    return LoadFromString(DecodeHead(file, charset, kDocDOMMaxTextSize));
            }
        }
    }
    // A mark, no declaration, or a file the stream cannot open: the text
    // files' loader detects, and reports what cannot be read.
    return LoadFromString(LoadTextFileHead(AFileName, kDocDOMMaxTextSize));
}
