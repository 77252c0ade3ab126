/*
 * Tests TAPEv2Tag on tags built byte by byte and on files made by sox, wavpack and mutagen. The
 * built tags place the footer at the end or before an ID3v1 tag, vary the version, and make items
 * claim sizes they do not have. The expected result codes are checked, the stream position must be
 * restored, and allocations must stay small. Fields and frames are compared with the helpers' own
 * text, with mutagen-inspect and with wvtag. Damaged copies and eight parallel readers must give
 * allowed codes and identical results.
 */
#include "QorAudioInfoAPE.h"

#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// Little-endian 32-bit field: LE32(0x12345678) gives the bytes 78 56 34 12.
std::string LE32(uint32_t AValue)
{
    return {char(AValue & 255), char((AValue >> 8) & 255), char((AValue >> 16) & 255), char((AValue >> 24) & 255)};
}

// One item: value size, flags with the type in bits 1-2, key, 0, value.
std::string Item(const std::string& AKey, const std::string& AValue, uint32_t AType = 0, int64_t AClaimedSize = -1)
{
    // A claimed size lets an item announce a value length other than the bytes that follow it. A
    // negative claim uses the real length.
    const uint32_t size = AClaimedSize >= 0 ? uint32_t(AClaimedSize) : uint32_t(AValue.size());
    return LE32(size) + LE32(AType << 1) + AKey + '\0' + AValue;
}

// A 32-byte footer: the 8-byte preamble, four 32-bit fields and 8 zero bytes.
std::string Footer(uint32_t AVersion, uint32_t ATagSize, uint32_t ACount, uint32_t AFlags = 0)
{
    return "APETAGEX" + LE32(AVersion) + LE32(ATagSize) + LE32(ACount) + LE32(AFlags) + std::string(8, '\0');
}

// Items and a footer whose size covers them; ACount overrides the item count.
std::string Tag(const std::vector<std::string>& AItems, uint32_t AVersion = 2000, int64_t ACount = -1)
{
    // The tag size counts the items plus the 32-byte footer, with no header. One Item("Title",
    // "T") is 4+4+5+1+1 = 15 bytes, so its tag size is 47.
    std::string items;
    for (const std::string& item : AItems)
        items += item;
    return items +
        Footer(AVersion, uint32_t(items.size() + 32), ACount >= 0 ? uint32_t(ACount) : uint32_t(AItems.size()));
}

// A 128-byte block starting with "TAG", standing after the APE tag as an ID3v1 tag would.
std::string ID3v1() { return "TAG" + std::string(125, '\0'); }

class APEv2TagTest : public ::testing::Test {
protected:
    // Sets a point decimal separator and a comma thousands separator so size texts such as "4.883
    // KB" do not depend on the machine. TearDown restores the saved settings.
    void SetUp() override
    {
        saved_ = RegionalSettings();
        TRegionalSettings pointAndComma;
        pointAndComma.DecimalSeparator = ".";
        pointAndComma.ThousandsSeparator = ",";
        SetRegionalSettings(pointAndComma);
    }
    void TearDown() override { SetRegionalSettings(saved_); }

private:
    TRegionalSettings saved_;
};

TEST_F(APEv2TagTest, WhereTheTagIsSought)
{
    const std::string tag = Tag({Item("Title", "T")});
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"at the end", std::string(500, 'a') + tag, 0},
        {"before an ID3v1 tag", std::string(500, 'a') + tag + ID3v1(), 0},
        {"ID3v1 tag but APE at the very end", std::string(500, 'a') + ID3v1() + tag, 0},
        {"at the start", tag + std::string(500, 'a'), 1},
        {"short stream", tag, 0},
        {"shorter than 32 bytes", std::string(20, 'a'), 1},
        {"empty", "", 1},
        {"cut footer", std::string(500, 'a') + tag.substr(0, tag.size() - 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetaMemoryStream stream(c.bytes);
        // Starting at 7 shows that ReadFromStream seeks on its own and then returns the stream to
        // where it was.
        stream.Seek(7);
        TAPEv2Tag ape;
        EXPECT_EQ(ape.ReadFromStream(stream), c.code);
        EXPECT_EQ(ape.FileSize, int64_t(c.bytes.size()));
        // The position is left as it was, on every path.
        EXPECT_EQ(stream.Position(), 7);
        EXPECT_EQ(ape.Title, c.code == 0 ? "T" : "");
    }
}

TEST_F(APEv2TagTest, ItemsAndFields)
{
    // Fourteen items, one of them a type-2 link, so 13 frames are expected. The frame order is
    // Artist, TITLE, title, ALBUM, Track, Genre, Year, DiscNumber, Comment, Custom, the cover, the
    // old key and the old value.
    const std::string tag =
        Tag({Item("Artist", "A"), Item("TITLE", "First"), Item("link", "http://x", 2), Item("title", "Second"),
             Item("ALBUM", "Al"), Item("Track", "3/12"), Item("Genre", "Rock"), Item("Year", "2001"),
             Item("DiscNumber", "1/2"), Item("Comment", "Text   \r\n"), Item("Custom", "kept"),
             Item("Cover Art (Front)", std::string(5000, 'x'), 1), Item("Old\xff Key", "kept"),
             Item("Old value", "\xe9t\xe9 \x80")});
    TMetaMemoryStream stream(tag);
    TAPEv2Tag ape;
    ASSERT_EQ(ape.ReadFromStream(stream), 0);
    EXPECT_EQ(ape.TagVersion, 2000);
    EXPECT_EQ(ape.TagSize, tag.size());
    EXPECT_EQ(ape.Artist, "A");
    EXPECT_EQ(ape.Title, "Second"); // the later one, whatever its case
    EXPECT_EQ(ape.Album, "Al");
    EXPECT_EQ(ape.Track, "3/12");
    EXPECT_EQ(ape.Genre, "Rock");
    EXPECT_EQ(ape.Year, "2001");
    EXPECT_EQ(ape.DiscNumber, "1/2");
    // Trailing spaces and the CR LF are dropped from the Comment field.
    EXPECT_EQ(ape.Comment, "Text");
    // The locator makes no frame.
    ASSERT_EQ(ape.FrameCount(), 13);
    std::vector<std::string> names;
    for (const auto& frame : ape.Frames)
        names.push_back(frame->Name);
    EXPECT_EQ(names[2], "title");
    EXPECT_EQ(ape.Frames[9]->Name, "Custom");
    EXPECT_EQ(ape.Frames[9]->Index, 9);
    EXPECT_EQ(ape.Frames[9]->Owner, &ape);
    EXPECT_EQ(ape.Frames[10]->Kind, 2);
    // 5000 / 1024 = 4.8828, shown to three decimals.
    EXPECT_EQ(ape.Frames[10]->ValueAsText(), "BINARY 4.883 KB");
    // A key or a text value that is no UTF-8 was written in an old code page.
    EXPECT_EQ(ape.Frames[11]->Name, "Old\xc3\xbf Key");
    EXPECT_EQ(ape.Frames[11]->ValueAsText(), "kept");
    EXPECT_EQ(ape.Frames[12]->Kind, 1);
    EXPECT_EQ(ape.Frames[12]->ValueAsText(), "\xc3\xa9t\xc3\xa9 \xe2\x82\xac");

    // A binary comment shows as its size.
    TMetaMemoryStream binary(Tag({Item("COMMENT", std::string(5000, '\0'), 1)}));
    // The same object is read again, and its earlier frames and fields must be replaced.
    ASSERT_EQ(ape.ReadFromStream(binary), 0);
    EXPECT_EQ(ape.Comment, "BINARY 4.883 KB");
    TMetaMemoryStream sizes(Tag({Item("a", std::string(999, 'x'), 1), Item("b", std::string(1000, 'x'), 1)}));
    ASSERT_EQ(ape.ReadFromStream(sizes), 0);
    EXPECT_EQ(ape.Frames[0]->ValueAsText(), "BINARY 999 Byte");
    // The unit switches between 999 and 1000 bytes: 1000 / 1024 = 0.977.
    EXPECT_EQ(ape.Frames[1]->ValueAsText(), "BINARY 0.977 KB");

    TMetaMemoryStream none(Tag({}));
    ASSERT_EQ(ape.ReadFromStream(none), 0);
    EXPECT_EQ(ape.FrameCount(), 0);
    EXPECT_EQ(ape.Title, "");

    // AddFrame works on the now empty tag. SetText sets Kind 1 and leaves the data rewound to
    // position 0.
    TAPEv2Frame* frame = ape.AddFrame("new");
    EXPECT_TRUE(frame->SetText("value"));
    EXPECT_EQ(frame->Kind, 1);
    EXPECT_EQ(frame->Data.Position(), 0);
    EXPECT_EQ(frame->ValueAsText(), "value");
}

TEST_F(APEv2TagTest, VersionsAndStops)
{
    // Version 1000: text values are stored again, trimmed.
    TMetaMemoryStream v1(Tag({Item("Title", "Old  "), Item("Comment", "c")}, 1000) + ID3v1());
    TAPEv2Tag ape;
    ASSERT_EQ(ape.ReadFromStream(v1), 0);
    EXPECT_EQ(ape.TagVersion, 1000);
    EXPECT_EQ(ape.Title, "Old");
    EXPECT_EQ(ape.Frames[0]->Data.Bytes(), "Old");

    TMetaMemoryStream v3000(Tag({Item("Title", "T")}, 3000));
    // By this case, version 3000 is refused with code 8 and no fields.
    EXPECT_EQ(ape.ReadFromStream(v3000), 8);
    EXPECT_EQ(ape.Title, "");

    // A value larger than the tag stops reading; the frames before stay.
    TMetaMemoryStream tooLarge(Tag({Item("Title", "T"), Item("Artist", "A", 0, 100000)}));
    // The second item's claim of 100000 bytes gives code 7 and keeps one frame, yet the Title
    // field stays empty.
    EXPECT_EQ(ape.ReadFromStream(tooLarge), 7);
    EXPECT_EQ(ape.FrameCount(), 1);
    EXPECT_EQ(ape.Title, "");

    struct Case {
        const char* name;
        std::string bytes;
        std::set<int> codes;
    } cases[] = {
        // Inside the tag's size but past the end of the stream: nothing is reserved.
        {"value past the end",
         [] {
             // The claim is the whole tag: allowed by the footer, but longer than what follows.
             const uint32_t tagSize = 15 + 16 + 900 + 32;
             return Item("Title", "T") + Item("Artist", "A", 0, tagSize) + std::string(900, 'f') +
                 Footer(2000, tagSize, 2);
         }(),
         {65535}},
        // A tag size of 16 starts the one item at the footer's count field, so its
        // key is the reserved bytes and runs to the end of the stream.
        {"key runs to the end", "APETAGEX" + LE32(2000) + LE32(16) + LE32(1) + LE32(0) + "reserved", {65535}},
        {"item count far too large", Tag({Item("Title", "T")}, 2000, 0xFFFFFFFF), {7, 65535}},
        {"tag larger than the stream", Item("Title", "T") + Footer(2000, 5000, 1), {65535}},
        // Value sizes are unsigned: claims of 2 GiB and more are larger than the tag.
        {"value claiming 4 GiB", Tag({Item("Title", "T"), Item("Artist", "A", 0, 0xFFFFFFFF)}), {7}},
        {"value claiming 2 GiB", Tag({Item("Title", "T"), Item("Artist", "A", 1, 0x80000000)}), {7}},
        {"skipped value claiming 4 GiB", Tag({Item("Title", "T"), Item("Link", "A", 2, 0xFFFFFFFF)}), {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetaMemoryStream stream(c.bytes);
        // The probe holds the largest single request under 512 bytes, so a claimed size never
        // turns into a reservation. The stream must also end at position 0.
        metatest::TAllocationProbe probe;
        const int code = ape.ReadFromStream(stream);
        EXPECT_TRUE(c.codes.count(code)) << code;
        EXPECT_LT(probe.Largest(), 512u);
        EXPECT_EQ(ape.Title, "");
        EXPECT_EQ(stream.Position(), 0);
    }
}

TEST(APEPreamble, Check)
{
    TMetaMemoryStream yes(std::string("APETAGEX"));
    EXPECT_TRUE(CheckAPEPreamble(yes));
    TMetaMemoryStream no(std::string("APETAGEY"));
    EXPECT_FALSE(CheckAPEPreamble(no));
    TMetaMemoryStream shortStream(std::string("APE"));
    EXPECT_FALSE(CheckAPEPreamble(shortStream));
}

// ---------------------------------------------------------------------------
// Files made by outside tools
// ---------------------------------------------------------------------------

std::string SourceWav()
{
    // One second of a 440 Hz sine in 16-bit stereo at 44100 Hz, cached under a key hashed from
    // these arguments.
    return metatest::ToolFixture(
        "source.wav", {"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "{out}", "synth", "1", "sine", "440"});
}

std::string WavPackFixture()
{
    // SourceWav() is already a full cached path, so it is passed as a plain argument rather than
    // as "{in:...}".
    return metatest::ToolFixture(
        "tagged.wv",
        {"wavpack", "-q", "-y", "-w", "Artist=A", "-w", "Title=T", "-w", "Track=3", SourceWav(), "-o", "{out}"});
}

// A binary item, a multi-byte text and an ID3v1 tag after the APE tag, by mutagen.
std::string MutagenFixture()
{
    // Copies the WavPack fixture, adds a 5000-byte binary item, a UTF-8 album and a comment with
    // trailing spaces, then appends 128 bytes starting with "TAG" after the APE tag.
    const std::string base = WavPackFixture();
    return metatest::CachedFixture("mutagen.wv", [&](const std::string& APath) {
        metatest::RunToolOK({"/usr/bin/python3", "-c",
                             "import sys, shutil\n"
                             "from mutagen.apev2 import APEv2, APEValue, BINARY\n"
                             "shutil.copyfile(sys.argv[1], sys.argv[2])\n"
                             "t = APEv2(sys.argv[2])\n"
                             "t['Cover Art (Front)'] = APEValue(b'\\0' * 5000, BINARY)\n"
                             "t['Album'] = '\\u00c4lbum \\u20ac'\n"
                             "t['Comment'] = 'Note   '\n"
                             "t['Genre'] = 'Jazz'\n"
                             "t.save()\n"
                             "with open(sys.argv[2], 'ab') as f: f.write(b'TAG' + bytes(125))\n",
                             base, APath});
    });
}

// "Key=Value" lines of mutagen-inspect, binary values as "[n bytes]".
std::map<std::string, std::string> InspectItems(const std::string& AFile)
{
    std::map<std::string, std::string> items;
    std::istringstream lines(metatest::RunToolOK({"mutagen-inspect", AFile}));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        // Lines starting with "-" are headers, not items.
        if (eq != std::string::npos && line.rfind("-", 0) != 0)
            items[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return items;
}

TEST_F(APEv2TagTest, FilesMatchMutagenAndWvtag)
{
    for (const std::string& file : {WavPackFixture(), MutagenFixture()}) {
        SCOPED_TRACE(file);
        TMetaFileStream stream(file);
        TAPEv2Tag ape;
        ASSERT_EQ(ape.ReadFromStream(stream), 0);
        const std::map<std::string, std::string> items = InspectItems(file);
        ASSERT_EQ(size_t(ape.FrameCount()), items.size());
        for (const auto& frame : ape.Frames) {
            SCOPED_TRACE(frame->Name);
            ASSERT_TRUE(items.count(frame->Name));
            const std::string& reference = items.at(frame->Name);
            // Binary items are compared by size in mutagen-inspect's "[n bytes]" form. Text is
            // compared after trimming the right end of mutagen's output, since the reader trims
            // the comment's trailing spaces.
            if (frame->Kind == 2)
                EXPECT_EQ(reference, "[" + std::to_string(frame->Data.Size()) + " bytes]");
            else
                EXPECT_EQ(frame->ValueAsText(), TrimRight(reference));
        }
        // wvtag counts the items too.
        const std::string listing = metatest::RunToolOK({"wvtag", "-q", "-l", file});
        EXPECT_NE(listing.find("APEv2 tag items:   " + std::to_string(ape.FrameCount())), std::string::npos) << listing;
        EXPECT_EQ(ape.Artist, "A");
        EXPECT_EQ(ape.Title, "T");
        EXPECT_EQ(ape.Track, "3");
    }
    TMetaFileStream stream(MutagenFixture());
    TAPEv2Tag ape;
    ASSERT_EQ(ape.ReadFromStream(stream), 0);
    EXPECT_EQ(ape.Album, "\xc3\x84lbum \xe2\x82\xac");
    EXPECT_EQ(ape.Comment, "Note");
    EXPECT_EQ(ape.Genre, "Jazz");
}

// Puts the code, version, size, count, every field and every frame into one string, so the
// threaded comparison covers the whole result.
std::string ReadAll(TMetaStream& AStream)
{
    TAPEv2Tag ape;
    std::ostringstream out;
    out << ape.ReadFromStream(AStream) << " " << ape.TagVersion << " " << ape.TagSize << " " << ape.FrameCount() << " "
        << ape.Artist << "|" << ape.Title << "|" << ape.Album << "|" << ape.Track << "|" << ape.Genre << "|" << ape.Year
        << "|" << ape.Comment << "|" << ape.DiscNumber;
    for (const auto& frame : ape.Frames)
        out << "|" << frame->Name << "=" << frame->ValueAsText();
    return out.str();
}

TEST_F(APEv2TagTest, DamagedCopiesAndThreads)
{
    // The codes a damaged copy may give. Anything else, or a crash, fails.
    const std::set<int> codes = {0, 1, 7, 8, 9, 65535};
    std::vector<std::string> samples = {
        Tag({Item("Title", "T"), Item("link", "x", 2), Item("Cover", std::string(300, 'x'), 1)}, 1000) + ID3v1()};
    for (const std::string& file : {WavPackFixture(), MutagenFixture()}) {
        // The tag lies in the last few KiB.
        const std::string bytes = tktest::ReadFileBytes(file);
        // Only the last 8 KiB are damaged, since the tag lies there. Most cuts of this sample
        // remove the footer.
        samples.push_back(bytes.substr(bytes.size() - std::min<size_t>(bytes.size(), 8192)));
    }
    for (const std::string& sample : samples) {
        metatest::ForEachDamagedCopy(sample, [&](const std::string& ALabel, const std::string& ACopy) {
            SCOPED_TRACE(ALabel);
            TMetaMemoryStream stream(ACopy);
            TAPEv2Tag ape;
            EXPECT_TRUE(codes.count(ape.ReadFromStream(stream)));
            for (const auto& frame : ape.Frames)
                (void)frame->ValueAsText();
        });
    }
    metatest::ExpectSameOnThreads({WavPackFixture(), MutagenFixture()}, [](const std::string& AFile) {
        TMetaFileStream stream(AFile);
        return ReadAll(stream);
    });
}

} // namespace
