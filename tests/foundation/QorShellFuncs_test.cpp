/*
 * Tests reading of shell link targets, ratings, internet shortcut URLs and canonical paths.
 * LinkBuilder assembles link files in little-endian order as Header, an optional ID list, link
 * info and Trailer. Each section writes zeros for its sizes and offsets and patches them once the
 * data after them is written. Targets are read from bytes and through files in a temporary
 * directory. Damaged links, missing files and mismatched .url files must give empty text.
 */
#include "QorShellFuncs.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Builds shell link files field by field from the published binary format.
class LinkBuilder {
public:
    // The link under construction. PutU32 writes into it at earlier offsets, so it must already
    // reach at + 4.
    std::string bytes;

    void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { U8(v & 0xFF), U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    // Overwrites four bytes written earlier, for sizes and offsets known only after later data.
    void PutU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    void Header(uint32_t AFlags)
    {
        // The header's own size: the fields below add up to 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 +
        // 10 = 76 = 0x4C bytes.
        U32(0x4C);
        const uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
        for (uint8_t b : clsid)
            U8(b);
        U32(AFlags);
        U32(0x20);                  // file attributes: archive
        for (int i = 0; i < 3; ++i) // creation, access, write times
            U32(0x12345678), U32(0x01D00000);
        U32(1234);              // file size
        U32(0);                 // icon index
        U32(1);                 // show normal
        U16(0);                 // hot key
        U16(0), U32(0), U32(0); // reserved
    }

    void IDList()
    {
        // One root item (My Computer) and the terminator; the reader only skips it.
        const uint8_t item[] = {0x14, 0x00, 0x1F, 0x50, 0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A,
                                0x69, 0x10, 0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
        // The list size, 22, covers the 20-byte item and the 2-byte terminator. With its prefix
        // the ID list takes 24 bytes, which the damaged-link test adds to 0x4C to find the link
        // info.
        U16(sizeof item + 2);
        for (uint8_t b : item)
            U8(b);
        U16(0);
    }

    // Link info with a local base path in 8-bit form and, when given, in UTF-16 form.
    void LocalInfo(const std::string& AAnsiBase, const std::u16string& AUnicodeBase = u"",
                   const std::string& AAnsiSuffix = "")
    {
        const bool unicode = !AUnicodeBase.empty();
        const size_t start = bytes.size();
        // Size, header size, flags and four offsets make 28 = 0x1C bytes. Six offsets, adding the
        // UTF-16 base and suffix, make 36 = 0x24.
        const uint32_t headerSize = unicode ? 0x24 : 0x1C;
        U32(0); // size, patched below
        U32(headerSize);
        U32(0x01); // volume id and local base path
        // Offset slots, relative to start: +0 volume id, +4 base path, +8 network link (left
        // zero), +12 suffix, and with Unicode +16 base and +20 suffix.
        const size_t offsets = bytes.size();
        for (int i = 0; i < (unicode ? 6 : 4); ++i)
            U32(0);
        auto here = [&] { return static_cast<uint32_t>(bytes.size() - start); };
        PutU32(offsets, here()); // volume id: size, drive type, serial, label offset, label
        U32(0x11), U32(3), U32(0xCAFEF00D), U32(0x10), U8('W'), U8(0);
        PutU32(offsets + 4, here());
        bytes += AAnsiBase, U8(0);
        PutU32(offsets + 12, here());
        bytes += AAnsiSuffix, U8(0);
        if (unicode) {
            PutU32(offsets + 16, here());
            for (char16_t c : AUnicodeBase)
                U16(c);
            U16(0);
            PutU32(offsets + 20, here());
            U16(0);
        }
        PutU32(start, here());
    }

    void NetworkInfo(const std::string& ANetName, const std::string& ASuffix)
    {
        const size_t start = bytes.size();
        U32(0);
        // Same 28-byte header, with the volume id and base offsets left zero. The network offset
        // at start + 20 and the suffix offset at start + 24 are patched below.
        U32(0x1C);
        U32(0x02); // common network relative link and path suffix
        U32(0), U32(0);
        const size_t networkAt = bytes.size();
        U32(0);
        const size_t suffixAt = bytes.size();
        U32(0);
        PutU32(networkAt, static_cast<uint32_t>(bytes.size() - start));
        const size_t link = bytes.size();
        // Five 4-byte fields make 20 bytes, so the name offset 0x14 points just past them.
        U32(0), U32(0x02), U32(0x14), U32(0), U32(0x00020000);
        bytes += ANetName, U8(0);
        PutU32(link, static_cast<uint32_t>(bytes.size() - link));
        PutU32(suffixAt, static_cast<uint32_t>(bytes.size() - start));
        bytes += ASuffix, U8(0);
        PutU32(start, static_cast<uint32_t>(bytes.size() - start));
    }

    void Trailer() { U32(0); } // empty extra data
};

std::string LocalLink(bool AWithIDList)
{
    LinkBuilder b;
    // Flag 0x02 goes with the link info and 0x01 with the ID list; every builder in this file
    // pairs them this way.
    b.Header(0x02 | 0x80 | (AWithIDList ? 0x01 : 0));
    if (AWithIDList)
        b.IDList();
    // Bytes 0xFC and 0x80 are single 8-bit characters, which the expected targets hold as the
    // UTF-8 of ü and €.
    b.LocalInfo("C:\\Users\\M\xFCller\\Brief \x80.txt");
    b.Trailer();
    return b.bytes;
}

TEST(ShellLinks, TargetsOfWellFormedLinks)
{
    LinkBuilder unicode;
    unicode.Header(0x03 | 0x80);
    unicode.IDList();
    unicode.LocalInfo("C:\\DONNE~1\\X.TXT", u"C:\\Donn\u00e9es\\\u65e5\u672c.txt");
    unicode.Trailer();

    LinkBuilder suffix;
    suffix.Header(0x02);
    suffix.LocalInfo("D:\\", u"", "Projekte\\plan.ods");

    LinkBuilder network;
    network.Header(0x02);
    network.NetworkInfo("\\\\server\\share", "docs\\a.txt");

    LinkBuilder noInfo;
    noInfo.Header(0x01);
    noInfo.IDList();
    noInfo.Trailer();

    struct Case {
        const char* name;
        std::string bytes;
        std::string want;
    };
    // The UTF-16 base wins over the short 8-bit form. A suffix follows a base that ends in a
    // backslash, and a network name is joined to its suffix by one. An ID list with no link info
    // gives empty text.
    const Case cases[] = {
        {"ansi", LocalLink(false), "C:\\Users\\M\xC3\xBCller\\Brief \xE2\x82\xAC.txt"},
        {"ansi after id list", LocalLink(true), "C:\\Users\\M\xC3\xBCller\\Brief \xE2\x82\xAC.txt"},
        {"unicode preferred", unicode.bytes,
         "C:\\Donn\xC3\xA9"
         "es\\\xE6\x97\xA5\xE6\x9C\xAC.txt"},
        {"base plus suffix", suffix.bytes, "D:\\Projekte\\plan.ods"},
        {"network share", network.bytes, "\\\\server\\share\\docs\\a.txt"},
        {"id list only", noInfo.bytes, ""},
    };
    tktest::TempDir dir;
    // Each link is read from bytes, then written to a file and read through both file functions,
    // which must give the same target.
    for (const Case& c : cases) {
        EXPECT_EQ(ShellLinkTargetFromBytes(c.bytes), c.want) << c.name;
        const std::string file = dir.file(std::string(c.name) + ".lnk");
        tktest::WriteFileBytes(file, c.bytes);
        EXPECT_EQ(ResolveShortcut(file), c.want) << c.name;
        EXPECT_EQ(GetShortcutTarget(file), c.want) << c.name;
    }
}

TEST(ShellLinks, DamagedLinksGiveEmptyTextWithoutReadingOutOfBounds)
{
    const std::string good = LocalLink(true);
    // Every truncation of a valid link (run under the address sanitizer in CI).
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string got = ShellLinkTargetFromBytes(good.substr(0, n));
        // A cut inside the 4-byte trailer leaves the link info whole, so only those last prefixes
        // may yield a target.
        EXPECT_TRUE(got.empty() || n >= good.size() - 4) << n;
    }
    std::string badClsid = good;
    // Byte 10 lies inside the 16-byte class id at offsets 4 to 19, so the link is rejected.
    badClsid[10] ^= 1;
    EXPECT_EQ(ShellLinkTargetFromBytes(badClsid), "");

    // Offsets and sizes that point past the link info or the file.
    const size_t info = 0x4C + 2 + 22;
    // At the link info, +0 is its size, +4 its header size, +16 the base path offset and +24 the
    // suffix offset. Each is set to huge, out-of-range, zero and in-header values.
    for (size_t field : {info, info + 4, info + 16, info + 24}) {
        for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x1000u, 0u, 3u}) {
            std::string bad = good;
            for (int i = 0; i < 4; ++i)
                bad[field + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            ShellLinkTargetFromBytes(bad); // must neither crash nor hang
        }
    }
    // A base path without its terminating zero runs into the end of the link info.
    std::string open = good;
    open.resize(open.size() - 4); // drop the trailer
    // With the trailer gone, popping zeros removes the terminators of both the empty suffix and
    // the base. The link info size still counts those bytes.
    while (!open.empty() && open.back() == '\0')
        open.pop_back();
    EXPECT_EQ(ShellLinkTargetFromBytes(open), "");

    tktest::TempDir dir;
    // A missing file and a directory both give empty text.
    EXPECT_EQ(GetShortcutTarget(dir.file("missing.lnk")), "");
    EXPECT_EQ(GetShortcutTarget(dir.str()), "");
    tktest::WriteFileBytes(dir.file("text.lnk"), "not a link");
    EXPECT_EQ(ResolveShortcut(dir.file("text.lnk")), "");
}

TEST(ShellItems, RatingStarsTable)
{
    struct Case {
        int32_t value;
        int32_t stars;
    };
    // By the table, 1 to 11 give one star, 12 to 35 two, 36 to 66 three, 67 to 85 four, and 86 or
    // more five. 0 stays 0, and negative values come back unchanged.
    const Case cases[] = {{50, 3}, {99, 5}, {1, 1},  {12, 2}, {85, 4},  {11, 1}, {35, 2},
                          {36, 3}, {66, 3}, {67, 4}, {86, 5}, {250, 5}, {0, 0},  {-3, -3}};
    for (const Case& c : cases)
        EXPECT_EQ(RatingValueToStars(c.value), c.stars) << c.value;
}

TEST(ShellItems, RatingFromFileManagerAttribute)
{
    tktest::TempDir dir;
    const std::string plain = dir.file("plain.jpg");
    tktest::WriteFileBytes(plain, "x");
    // Probes whether the file system keeps user attributes, so the test skips instead of failing
    // where it cannot.
    if (setxattr(plain.c_str(), "user.test", "1", 1, 0) != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        GTEST_SKIP() << "no user extended attributes on this file system";
    EXPECT_EQ(GetRatingStars(plain, true), 0);
    EXPECT_EQ(GetRatingStars(dir.file("missing.jpg"), false), 0);

    // Half stars as the file managers store them, and the stars shown for them.
    struct Case {
        const char* stored;
        int32_t stars;
    };
    // Stars are (stored + 1) / 2, capped at 5: 3 gives 2, 9 gives 5 and 12 gives 5. Negative,
    // non-numeric and empty values give 0, and a trailing newline is tolerated.
    const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 1},  {"3", 2},  {"4", 2},  {"5", 3},   {"6", 3}, {"7", 4},
                          {"8", 4}, {"9", 5}, {"10", 5}, {"12", 5}, {"-2", 0}, {"abc", 0}, {"", 0},  {"4\n", 2}};
    for (const Case& c : cases) {
        const std::string file = dir.file("rated.jpg");
        tktest::WriteFileBytes(file, "x");
        ASSERT_EQ(setxattr(file.c_str(), "user.baloo.rating", c.stored, std::char_traits<char>::length(c.stored), 0),
                  0);
        EXPECT_EQ(GetRatingStars(file, false), c.stars) << '"' << c.stored << '"';
    }

    std::string value;
    EXPECT_TRUE(GetShellItemProperty(dir.file("rated.jpg"), kPropertyKeyRating, value));
    // The file still holds the last case, 4 with a newline, whose rating property reads 25.
    EXPECT_EQ(value, "25");
    EXPECT_FALSE(GetShellItemProperty(dir.file("rated.jpg"), {"{00000000-0000-0000-0000-000000000000}", 9}, value));
    TShellFolder folder;
    EXPECT_TRUE(GetShellFolderOf(dir.str(), folder));
    EXPECT_FALSE(GetShellFolderOf(dir.file("rated.jpg"), folder));
}

TEST(ShellItems, InternetShortcutURL)
{
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    // The URL key counts only inside the [InternetShortcut] section, its case matters, and the
    // first one wins. A leading byte order mark and LF line ends are accepted.
    const Case cases[] = {
        {"plain", "[InternetShortcut]\r\nURL=https://vendaromedia.example/a?b=c\r\n",
         "https://vendaromedia.example/a?b=c"},
        {"with mark and LF",
         "\xEF\xBB\xBF[{000214A0-0000-0000-C000-000000000046}]\nProp3=19,2\n[InternetShortcut]\nIDList=\nURL=file:///"
         "x\n",
         "file:///x"},
        {"no key", "[InternetShortcut]\r\nIconIndex=0\r\n", ""},
        {"key in other section", "[Other]\r\nURL=https://vendaromedia.example/\r\n", ""},
        {"key case matters", "[InternetShortcut]\r\nurl=https://vendaromedia.example/\r\n", ""},
        {"first wins", "[InternetShortcut]\r\nURL=one\r\nURL=two\r\n", "one"},
        {"empty file", "", ""},
    };
    tktest::TempDir dir;
    for (const Case& c : cases) {
        const std::string file = dir.file(std::string(c.name) + ".url");
        tktest::WriteFileBytes(file, c.text);
        EXPECT_EQ(GetInternetShortcutURL(file), c.want) << c.name;
    }
    EXPECT_EQ(GetInternetShortcutURL(dir.file("missing.url")), "");
}

TEST(ShellItems, ExpandLongPathGivesCanonicalPathOfExistingEntries)
{
    tktest::TempDir dir;
    // The temporary directory is made canonical first, because the expected results are canonical
    // paths and its own path may pass through links.
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "a/b");
    tktest::WriteFileBytes((root / "a/b/f.txt").string(), "x");
    fs::create_directory_symlink(root / "a", root / "link");
    EXPECT_EQ(ExpandLongPath((root / "link/b/../b/./f.txt").string()), (root / "a/b/f.txt").string());
    // A trailing slash is dropped.
    EXPECT_EQ(ExpandLongPath((root / "a/b/").string()), (root / "a/b").string());
    EXPECT_EQ(ExpandLongPath((root / "a/missing.txt").string()), "");
    EXPECT_EQ(ExpandLongPath(""), "");
}

} // namespace
