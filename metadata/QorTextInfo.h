#pragma once
// Encoding, byte-order mark, line-break kind and the line, character and word
// counts of a text file, for the file list's text column.
//
// The file is detected, decoded and counted piece by piece, so a large file
// (the list runs this on videos too) costs one piece of memory, and reading
// stops at the first byte that makes the text binary. The counts equal those
// of the foundation's whole-text functions on the decoded text: Chars counts
// each well-formed UTF-8 character once and every other byte as one, Words is
// CountWords (a last run without an ending byte is not counted), Lines is the
// count of the detected line break plus one, 0 for the empty text. Counts past
// the 32-bit range stay at its maximum.

#include <cstdint>
#include <string>
#include <string_view>

class TTextInfo {
public:
    explicit TTextInfo(const std::string& AFileName = {});
    void Clear();
    // False for a missing file (nothing changed) and for a binary one
    // (Encoding and LineBreak 5). A file that exists but cannot be read raises
    // EFoundationError; a FIFO or device raises at once.
    bool ReadFromFile(const std::string& AFileName);
    // Counts a whole UTF-8 text; always True.
    bool AnalyseText(const std::string& AText);

    std::string EncodingAsStr() const;
    std::string LineBreakAsStr() const;
    std::string LineBreakAsISOStr() const;

    uint32_t Encoding = 0;
    uint32_t LineBreak = 0;
    int32_t Lines = 0;
    int32_t Chars = 0;
    int32_t Words = 0;
    bool BOM = false;
    int32_t Tag = 0;
};

// The running counts behind TTextInfo: UTF-8 text fed in pieces cut anywhere.
class TTextCounter {
public:
    // With AStopAtBinary off, every byte is counted.
    explicit TTextCounter(bool AStopAtBinary = true) : stopAtBinary_(AStopAtBinary) { }
    // Counts APiece; ALast marks the end of the text. Gives False (and stops
    // counting) once the text holds a byte IsBinaryText rejects.
    bool Feed(std::string_view APiece, bool ALast);
    bool Binary() const { return binary_; }
    int64_t Chars() const { return chars_; }
    int64_t Words() const { return words_; }
    int64_t Bytes() const { return bytes_; }
    // The detected line-break code and its count, as DetectLineBreak and
    // CountLineBreaks give them for the whole text.
    int32_t LineBreak() const;
    int64_t LineBreakCount(int32_t ACode) const;

private:
    void CountSegment(std::string_view ASegment);

    static constexpr size_t kKinds = 9;
    std::string pending_;     // a character cut by the end of the last piece
    std::string overlap_;     // the last bytes counted, for breaks across pieces
    int64_t kindCounts_[kKinds] = {};
    int64_t chars_ = 0;
    int64_t words_ = 0;
    int64_t bytes_ = 0;
    bool previousOrdinary_ = false;
    bool binary_ = false;
    bool stopAtBinary_;
};
