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
    if (::setxattr(probe.c_str(), "user.test", "1", 1, 0) != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "no user extended attributes on this file system";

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
        EXPECT_TRUE(TAttributeInfo().ReadFromFile(file));
    }

    TAttributeInfo info;
    info.Tag = 3;
    const std::string missing = dir.file("missing.jpg");
    EXPECT_FALSE(info.ReadFromFile(missing));
    EXPECT_EQ(info.FileName, missing);
    EXPECT_EQ(info.Tag, 3);
}

TEST(AttributeInfo, ShortcutTargets)
{
    tktest::TempDir dir;
    // The link fixture's target as lnkinfo shows it.
    const std::string link = tktest::DataFile("metadata/plan.lnk");
    const std::string listing = metatest::RunToolOK({"lnkinfo", link});
    const size_t at = listing.find("Local path");
    ASSERT_NE(at, std::string::npos);
    const size_t start = listing.find(": ", at) + 2;
    const std::string target = listing.substr(start, listing.find('\n', start) - start);
    EXPECT_EQ(target, "C:\\Docs\\plan.txt");

    const std::string url = dir.file("site.url");
    tktest::WriteFileBytes(url, "[InternetShortcut]\r\nURL=https://vendaromedia.example/tinkola\r\n");
    const std::string damaged = dir.file("damaged.lnk");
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
