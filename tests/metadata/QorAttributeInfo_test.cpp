/*
 * Tests TAttributeInfo, which takes a rating from a file's own metadata or from a user extended
 * attribute, plus the link target of a shortcut. Files are tagged by outside tools, and each tag
 * is checked with exiftool before the reader is judged. The conversion functions are also checked
 * at the edges of each scale. Tests that need extended attributes skip when the file system has
 * none.
 */
#include "QorAttributeInfo.h"

#include "MetaTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace {

TEST(AttributeInfo, RatingsByExtension)
{
    tktest::TempDir dir;
    const std::string probe = dir.file("probe");
    tktest::WriteFileBytes(probe, "x");
    // Only a "not supported" error skips the test; any other failure leaves the per-case ASSERT
    // below to report it.
    if (::setxattr(probe.c_str(), "user.test", "1", 1, 0) != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "no user extended attributes on this file system";

    // The attribute holds 0 to 10. By the cases, stars are that value halved and rounded up: 5
    // gives 3, 7 gives 4 and 2 gives 1. Text and PNG files get 0 even with the attribute set.
    struct Case {
        const char* name;
        const char* rating; // the file managers' half stars, 0 to 10
        int32_t stars;
    } cases[] = {
        {"photo.jpg", "5", 3}, {"PHOTO.JPG", "10", 5}, {"clip.mp4", "2", 1}, {"scan.tiff", "7", 4},
        {"notes.txt", "10", 0}, {"photo.png", "10", 0}, {"song.mp3", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name);
        tktest::WriteFileBytes(file, "x");
        if (c.rating) {
            ASSERT_EQ(::setxattr(file.c_str(), "user.baloo.rating", c.rating, std::strlen(c.rating), 0), 0);
        }
        TAttributeInfo info(file);
        EXPECT_EQ(info.FileName, file);
        EXPECT_EQ(info.Rating, c.stars);
        EXPECT_EQ(info.Link, "");
        // A fresh object reading an existing file returns true, whether or not a rating was found.
        EXPECT_TRUE(TAttributeInfo().ReadFromFile(file));
    }

    // Reading a missing file returns false but still sets FileName, and leaves Tag, a field the
    // read does not touch, as it was.
    TAttributeInfo info;
    info.Tag = 3;
    const std::string missing = dir.file("missing.jpg");
    EXPECT_FALSE(info.ReadFromFile(missing));
    EXPECT_EQ(info.FileName, missing);
    EXPECT_EQ(info.Tag, 3);
}

// Ratings written into files by exiftool (XMP), mid3v2 (POPM) and mutagen
// (WM/SharedUserRating), each checked with exiftool, in stars as the shell
// shows them; a file's own rating comes before the attribute.
TEST(AttributeInfo, RatingsStoredInFiles)
{
    tktest::TempDir dir;
    // Appends the output path as the tool's last argument and fails the test if the tool exits
    // non-zero.
    const auto made = [&](const std::string& AName, std::vector<std::string> AArgs) {
        const std::string path = dir.file(AName);
        AArgs.push_back(path);
        metatest::RunToolOK(AArgs);
        return path;
    };
    const std::vector<std::string> video = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=5",
                                            "-t", "1", "-c:v", "mpeg4"};
    const auto audio = [](const char* ACodec) {
        return std::vector<std::string>{"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=mono",
                                        "-t", "1", "-c:a", ACodec};
    };
    const auto xmp = [](const char* AValue) {
        return std::vector<std::string>{"exiftool", "-q", "-overwrite_original", std::string("-XMP-xmp:Rating=") + AValue};
    };
    const auto popm = [](const char* AValue) {
        return std::vector<std::string>{"mid3v2", "--POPM", std::string("player@vendaromedia.example:") + AValue + ":3"};
    };
    const auto shared = [](const char* AValue) {
        return std::vector<std::string>{"/usr/bin/python3", "-c",
                                        "import sys, mutagen.asf as a\nf = a.ASF(sys.argv[1])\n"
                                        "f['WM/SharedUserRating'] = [a.ASFDWordAttribute(" + std::string(AValue) +
                                            ")]\nf.save()"};
    };
    struct Case {
        std::string name;
        std::vector<std::string> make, tag;
        const char* exifKey;
        std::string exifValue;
        int32_t stars;
    } cases[] = {
        {"photo.jpg", {"convert", "-size", "8x8", "xc:red"}, xmp("4"), "Rating", "4", 4},
        {"rejected.jpg", {"convert", "-size", "8x8", "xc:red"}, xmp("-1"), "Rating", "-1", 0},
        {"scan.tif", {"convert", "-size", "8x8", "xc:red"}, xmp("2"), "Rating", "2", 2},
        {"clip.mp4", video, xmp("5"), "Rating", "5", 5},
        {"clip.mov", video, xmp("1"), "Rating", "1", 1},
        {"song.mp3", audio("libmp3lame"), popm("196"), "Popularimeter", "player@vendaromedia.example 196 3", 4},
        {"low.mp3", audio("libmp3lame"), popm("1"), "Popularimeter", "player@vendaromedia.example 1 3", 1},
        {"song.wma", audio("wmav2"), shared("75"), "SharedUserRating", "75", 4},
        {"half.wma", audio("wmav2"), shared("50"), "SharedUserRating", "50", 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = made(c.name, c.make);
        c.tag.push_back(path);
        metatest::RunToolOK(c.tag);
        const std::string json =
            metatest::RunToolOK({"exiftool", "-j", "-n", "-Rating", "-Popularimeter", "-SharedUserRating", path});
        // Confirms the tagging tool really wrote the value, so a wrong star count below points at
        // the reader.
        EXPECT_EQ(metatest::JsonField(json, c.exifKey), c.exifValue);
        EXPECT_EQ(TAttributeInfo(path).Rating, c.stars);
    }

    // The attribute counts only where the file holds no rating of its own.
    const std::string probe = dir.file("photo.jpg");
    if (::setxattr(probe.c_str(), "user.baloo.rating", "2", 1, 0) != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "no user extended attributes on this file system";
    // photo.jpg already carries an XMP rating of 4, so the attribute's 2 is ignored.
    EXPECT_EQ(TAttributeInfo(probe).Rating, 4);
    const std::string unrated = made("unrated.jpg", {"convert", "-size", "8x8", "xc:red"});
    ASSERT_EQ(::setxattr(unrated.c_str(), "user.baloo.rating", "2", 1, 0), 0);
    EXPECT_EQ(TAttributeInfo(unrated).Rating, 1);
}

// The three scales, at their edges.
TEST(AttributeInfo, RatingScales)
{
    // POPM edges by the table: 0 gives 0 stars, 1 to 31 give 1, 32 to 95 give 2, 96 to 159 give 3,
    // 160 to 223 give 4, and 224 to 255 give 5.
    const int32_t popm[][2] = {{0, 0}, {1, 1}, {31, 1}, {32, 2}, {64, 2}, {95, 2}, {96, 3}, {128, 3},
                               {159, 3}, {160, 4}, {196, 4}, {223, 4}, {224, 5}, {255, 5}};
    for (const auto& [value, stars] : popm)
        EXPECT_EQ(POPMRatingToStars(value), stars) << value;
    const int32_t xmp[][2] = {{-1, 0}, {0, 0}, {1, 1}, {5, 5}, {7, 5}};
    for (const auto& [value, stars] : xmp)
        EXPECT_EQ(XMPRatingToStars(value), stars) << value;
    struct Packet {
        const char* text;
        bool found;
        int32_t value;
    } packets[] = {
        {"<rdf:Description xmp:Rating=\"3\"/>", true, 3},
        {"<xmp:Rating>-1</xmp:Rating>", true, -1},
        {"<rdf:Description xap:Rating='2'/>", true, 2},
        {"<xmp:Rating></xmp:Rating>", false, 0},
        {"<xmp:CreatorTool>x</xmp:CreatorTool>", false, 0},
    };
    for (const Packet& p : packets) {
        // Starts as true, so the cases that expect false show that the function clears it.
        bool found = true;
        EXPECT_EQ(XMPRatingOfPacket(p.text, found), p.value) << p.text;
        EXPECT_EQ(found, p.found) << p.text;
    }
}

TEST(AttributeInfo, ShortcutTargets)
{
    tktest::TempDir dir;
    // The link fixture's target as lnkinfo shows it.
    const std::string link = tktest::DataFile("metadata/plan.lnk");
    const std::string listing = metatest::RunToolOK({"lnkinfo", link});
    const size_t at = listing.find("Local path");
    ASSERT_NE(at, std::string::npos);
    // The target is the text after ": " on the "Local path" line of lnkinfo's listing.
    const size_t start = listing.find(": ", at) + 2;
    const std::string target = listing.substr(start, listing.find('\n', start) - start);
    EXPECT_EQ(target, "C:\\Docs\\plan.txt");

    const std::string url = dir.file("site.url");
    tktest::WriteFileBytes(url, "[InternetShortcut]\r\nURL=https://vendaromedia.example/tinkola\r\n");
    const std::string damaged = dir.file("damaged.lnk");
    // The first 60 bytes of the link still read successfully, but with an empty Link.
    tktest::WriteFileBytes(damaged, tktest::ReadFileBytes(link).substr(0, 60));

    struct Case {
        std::string file;
        std::string want;
    } cases[] = {{link, target}, {url, "https://vendaromedia.example/tinkola"}, {damaged, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TAttributeInfo info;
        EXPECT_TRUE(info.ReadFromFile(c.file));
        EXPECT_EQ(info.Link, c.want);
        EXPECT_EQ(info.Rating, 0);
    }
}

} // namespace
