/*
 * Checks what TTextInfo reports (encoding, line break, BOM and counts) for literal byte strings,
 * for files converted by iconv and for large, sparse and binary files. WholeTextCounts builds the
 * reference counts from the foundation's whole-text functions. The piece test feeds the same
 * random texts to TTextCounter in cuts of up to four bytes and expects the same results. File
 * tests check that large files are read in pieces, that a binary file stops after its first piece,
 * that a missing file returns false and a FIFO throws, and that threads agree.
 */
#include "QorTextInfo.h"

#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "QorTextFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TRead = metatest::TInfoRead<TTextInfo>;

// Reads ABytes as the content of a file named text.txt and returns the success flag together with
// the filled info, so the cases can compare both.
TRead ReadBytes(const std::string& ABytes) { return metatest::ReadInfoBytes<TTextInfo>(ABytes, "text.txt"); }

// The counts of the foundation's whole-text functions.
struct TCounts {
    int64_t chars = 0, words = 0, lines = 0;
    int32_t lineBreak = 0;
};

// Reference counts for AText taken as UTF-8. Characters are counted by stepping the decoder, words
// and the break kind come from the foundation, and lines are the breaks of that kind plus one, or
// 0 for the empty text. For "x\n" that gives 2 characters, 1 word, break kind 10 and 2 lines.
TCounts WholeTextCounts(const std::string& AText)
{
    TCounts c;
    for (size_t i = 0; i < AText.size();) {
        uint32_t codePoint = 0;
        const size_t n = DecodeUTF8(AText, i, codePoint);
        // A byte the decoder rejects returns 0. Stepping one byte keeps the loop moving and counts
        // that byte as one character, which is how the lone lead bytes and \xFF of the piece
        // test's alphabet are counted.
        i += n == 0 ? 1 : n;
        ++c.chars;
    }
    c.words = CountWords(AText);
    c.lineBreak = DetectLineBreak(AText);
    // Only breaks of the detected kind are counted. "a\nb\r\nc\r\nd" is detected as CR LF and has
    // two of those, so it has three lines; its lone LF adds none.
    c.lines = AText.empty() ? 0 : CountLineBreaks(AText, c.lineBreak) + 1;
    return c;
}

TEST(TextInfo, ExamplesAndBinaryFiles)
{
    // Each row holds one byte string and everything TTextInfo must report for it. The expectations
    // count a word only when a space, stop or break follows it, so "just words here" gives 2. The
    // BOM row's 15 characters are "One two." (8), CR LF (2) and "Three" (5), with the mark itself
    // not counted. The \x01 byte makes its row binary, with encoding and line break both 5 and
    // every count 0.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        uint32_t encoding, lineBreak;
        int32_t lines, chars, words;
        bool bom;
        const char* key;
    } cases[] = {
        {"bom, CR LF, last word uncounted", "\xEF\xBB\xBFOne two.\r\nThree", true, 65002, 1310, 2, 15, 2, true, "CRLF"},
        {"empty", "", true, 0, 0, 0, 0, 0, false, "UNKOWN"},
        {"control byte", "ab\x01 cd", false, 5, 5, 0, 0, 0, false, "BINARY"},
        {"CR LF before a lone LF", "a\nb\r\nc\r\nd", true, 0, 1310, 3, 9, 3, false, "CRLF"},
        {"no break", "just words here", true, 0, 0, 1, 15, 2, false, "UNKOWN"},
        {"ends in a break", "x\n", true, 0, 10, 2, 2, 1, false, "LF"},
        // Not UTF-8, so read as Windows-1252: the two bytes of the first accent are two characters.
        {"Windows-1252", "caf\xC3\xA9 \xE9t\xE9.", true, 1, 0, 1, 10, 2, false, "UNKOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.info.Encoding, c.encoding);
        EXPECT_EQ(r.info.LineBreak, c.lineBreak);
        EXPECT_EQ(r.info.Lines, c.lines);
        EXPECT_EQ(r.info.Chars, c.chars);
        EXPECT_EQ(r.info.Words, c.words);
        EXPECT_EQ(r.info.BOM, c.bom);
        EXPECT_EQ(r.info.LineBreakAsISOStr(), c.key);
    }

    // A missing file makes ReadFromFile return false without touching fields set beforehand, so
    // Lines and Tag keep 9 and 4.
    TTextInfo info;
    info.Tag = 4;
    info.Lines = 9;
    tktest::TempDir dir;
    EXPECT_FALSE(info.ReadFromFile(dir.file("missing.txt")));
    EXPECT_EQ(info.Lines, 9); // nothing changed
    EXPECT_EQ(info.Tag, 4);
    const std::string fifo = dir.file("pipe.txt");
    // A FIFO exists but is not a regular file, and reading one throws EFoundationError instead of
    // returning false.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(info.ReadFromFile(fifo), EFoundationError);
}

TEST(TextInfo, EncodingsMadeByIconvAgreeWithUchardet)
{
    // German text with multi-byte UTF-8 characters in three lines joined by lone LFs, the last
    // line without a break. Every encoding is therefore expected to give 3 lines and break kind
    // 10.
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln.\nZweite Zeile \xE2\x80\x93 sch\xC3\xB6n!\nEnde";
    struct Case {
        const char* iconvName;
        const char* uchardetName;
        uint32_t encoding;
        bool bom;
    } cases[] = {
        {"UTF-8", "UTF-8", 65001, false},
        {"UTF-16", "UTF-16", 1200, true},
        {"UTF-16BE", nullptr, 1201, false},
        {"UTF-32", "UTF-32", 12000, true},
        {"WINDOWS-1252", "WINDOWS-1252", 1, false},
    };
    tktest::TempDir dir;
    const std::string source = dir.file("source.txt");
    tktest::WriteFileBytes(source, text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconvName);
        const std::string path = dir.file(std::string(c.iconvName) + ".txt");
        // iconv converts the UTF-8 source into the case's encoding, and its output is written as
        // that case's file.
        std::string bytes = metatest::RunToolOK({"iconv", "-f", "UTF-8", "-t", c.iconvName, source});
        // iconv's UTF-16 and UTF-32 carry a mark; UTF-16BE has none, which uchardet does not
        // recognise, so only the detector's own rule (the zero bytes) is checked there.
        tktest::WriteFileBytes(path, bytes);
        // Where a uchardet name is given, the detector's answer must contain it, so every byte
        // form tried is one an outside detector also recognises.
        if (c.uchardetName) {
            const std::string detected = metatest::RunToolOK({"uchardet", path});
            EXPECT_NE(detected.find(c.uchardetName), std::string::npos) << detected;
        }
        const TRead r = metatest::ReadInfo<TTextInfo>(path);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.info.Encoding, c.encoding);
        EXPECT_EQ(r.info.BOM, c.bom);
        // Counts are compared with those of the UTF-8 original, so every encoding must give the
        // characters and words of the text it came from.
        const TCounts want = WholeTextCounts(text);
        EXPECT_EQ(r.info.Chars, want.chars);
        EXPECT_EQ(r.info.Words, want.words);
        EXPECT_EQ(r.info.Lines, 3);
        EXPECT_EQ(r.info.LineBreak, 10u);
    }
}

TEST(TextInfo, PiecesCutAnywhereCountLikeTheWholeText)
{
    // Texts rich in CR LF, the multi-byte breaks, invalid bytes and the word enders.
    const std::vector<std::string> alphabet = {"a", "b", " ", ".", "!", "\r", "\n", "\r\n", "\xC3\xA9", "\xE2\x82\xAC",
                                               "\xF0\x9F\x98\x80", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x0C",
                                               "\x0B", "\x15", "\xC3", "\xE2\x82", "\xFF", "\t"};
    // A fixed seed gives the same 300 texts on every run, so a failure can be reproduced from the
    // printed text. Each text joins up to 199 alphabet entries, not bytes.
    std::mt19937 random(33);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        TTextCounter counter;
        for (size_t at = 0; at < text.size();) {
            // Piece sizes run from 0 to 4 bytes, clipped at the end. This feeds empty pieces and
            // makes cuts inside CR LF and inside multi-byte sequences. The false argument says
            // more input follows.
            const size_t n = std::min<size_t>(text.size() - at, random() % 5);
            counter.Feed(std::string_view(text).substr(at, n), false);
            at += n;
        }
        // An empty Feed with true ends the input, and only after it are the counts compared with
        // the whole text's.
        counter.Feed({}, true);
        const TCounts want = WholeTextCounts(text);
        // None of the alphabet's entries, control bytes included, may make the counter call the
        // text binary, unlike the \x01 of the first test.
        ASSERT_FALSE(counter.Binary()) << text;
        EXPECT_EQ(counter.Chars(), want.chars) << text;
        EXPECT_EQ(counter.Words(), want.words) << text;
        EXPECT_EQ(counter.LineBreak(), want.lineBreak) << text;
        EXPECT_EQ(text.empty() ? 0 : counter.LineBreakCount(counter.LineBreak()) + 1, want.lines) << text;

        // AnalyseText on the whole string must match the same reference, so the in-memory path and
        // the piecewise path agree.
        TTextInfo whole;
        whole.AnalyseText(text);
        EXPECT_EQ(whole.Chars, want.chars);
        EXPECT_EQ(whole.Lines, want.lines);
    }
}

TEST(TextInfo, LargeFilesAreReadInPieces)
{
    tktest::TempDir dir;
    // A CR LF and a euro sign across the first piece boundary of the file reader, in UTF-8 and UTF-16.
    std::string text = std::string((1u << 20) - 1, 'x') + "\r\n" + std::string((1u << 20) - 2, 'y') + "\xE2\x82\xAC" +
                       std::string(3000000, 'z') + " end.";
    // In the UTF-8 text the CR sits at offset 1048575 and its LF at 1048576, and the three-byte
    // euro runs from 2097151 to 2097153. The pair and the euro therefore straddle the 1 MiB and 2
    // MiB marks. In the file, the BOM and, for UTF-16, the wider code units shift these offsets.
    const TCounts want = WholeTextCounts(text);
    for (int32_t code : {kEncodingUTF8, kEncodingUTF16LE}) {
        SCOPED_TRACE(code);
        const std::string path = dir.file("large.txt");
        tktest::WriteFileBytes(path, EncodeText(text, code, TBOMMode::WriteBOM));
        metatest::TAllocationProbe probe;
        TTextInfo info;
        EXPECT_TRUE(info.ReadFromFile(path));
        EXPECT_EQ(info.Chars, want.chars);
        EXPECT_EQ(info.Words, want.words);
        EXPECT_EQ(info.Lines, want.lines);
        EXPECT_EQ(info.LineBreak, 1310u);
        // The UTF-8 text alone is about 5.1 MB, so a largest single allocation under 4 MiB shows
        // the file was never held in one buffer.
        EXPECT_LT(probe.Largest(), 4u << 20);
    }

    // A video-sized binary file stops at its first piece.
    const std::string video = dir.file("video.txt");
    // 17 bytes of text followed by 64 MiB of zero bytes.
    std::string bytes = "some header text " + std::string(64u << 20, '\0');
    tktest::WriteFileBytes(video, bytes);
    // Drops the test's own 64 MiB copy before the probe starts, so the memory measured is the
    // reader's.
    bytes.clear();
    bytes.shrink_to_fit();
    metatest::TAllocationProbe probe;
    TTextInfo info;
    EXPECT_FALSE(info.ReadFromFile(video));
    EXPECT_EQ(info.Encoding, 5u);
    // A total under 16 MiB, a quarter of the file, shows the reader stopped instead of going
    // through the zeros.
    EXPECT_LT(probe.Total(), 16u << 20);
}

// A 1 GiB sparse file of a word and zeros is known to be binary after its
// first piece; neither the encoding detection nor the counting reads on.
TEST(TextInfo, SparseBinaryFileEndsAtItsFirstPiece)
{
    tktest::TempDir dir;
    const std::string path = dir.file("sparse.txt");
    tktest::WriteFileBytes(path, "hello");
    // Extends the 5-byte file to 1 GiB. The added range reads back as zeros without occupying disk
    // space.
    ASSERT_EQ(::truncate(path.c_str(), 1ll << 30), 0);
    const int64_t before = tktest::BytesReadByThisProcess();
    ASSERT_GE(before, 0) << "no read counts in /proc/self/io";
    TTextInfo info;
    EXPECT_FALSE(info.ReadFromFile(path));
    // The process's read counter must grow by less than 8 MiB, so neither the detection nor the
    // counting read through the file.
    EXPECT_LT(tktest::BytesReadByThisProcess() - before, int64_t(8) << 20);
    EXPECT_EQ(info.Encoding, 5u);
    EXPECT_EQ(info.LineBreak, 5u);
    EXPECT_FALSE(info.BOM);
    EXPECT_EQ(info.Lines, 0);
}

TEST(TextInfo, SameOnEightThreads)
{
    tktest::TempDir dir;
    std::vector<std::string> files;
    // The files are: plain LF text, a UTF-8 BOM with CR LF, a 300000-byte line ending in CR LF and
    // a two-byte character, a text with a NUL byte (the explicit length 7 keeps it), and an empty
    // file.
    const std::string texts[] = {"plain words. and more\n", "\xEF\xBB\xBF" "bom text\r\nline two",
                                 std::string(300000, 'a') + "\r\n\xC3\xA9", std::string("bin\0ary", 7), ""};
    for (size_t i = 0; i < std::size(texts); ++i) {
        files.push_back(dir.file("t" + std::to_string(i) + ".txt"));
        tktest::WriteFileBytes(files.back(), texts[i]);
    }
    files.push_back(dir.file("utf16.txt"));
    tktest::WriteFileBytes(files.back(), EncodeText("zwei W\xC3\xB6rter\n", kEncodingUTF16BE, TBOMMode::WriteBOM));
    // Each file is summarised as one string of the success flag, encoding, counts and line-break
    // key, which ExpectSameOnThreads compares across threads.
    metatest::ExpectSameOnThreads(files, [](const std::string& AFile) {
        TTextInfo info;
        const bool ok = info.ReadFromFile(AFile);
        return std::to_string(ok) + " " + std::to_string(info.Encoding) + " " + std::to_string(info.Lines) + " " +
               std::to_string(info.Chars) + " " + std::to_string(info.Words) + " " + info.LineBreakAsISOStr();
    });
}

} // namespace
