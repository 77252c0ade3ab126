/*
 * Checks QorBasic's number, size, ratio and path helpers, several of them under set regional
 * separators. RegionalTest sets "." as the decimal and "," as the thousands separator before each
 * test and restores the defaults afterwards, so a test that switches region part-way through does
 * not leak into later ones. The expected strings are exact, so any change in rounding, separators
 * or unit names shows up here. The program environment tests read real process state: the program
 * folder, /proc/self/cmdline and a temporary directory.
 */
#include "QorBasic.h"
#include "QorRegional.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class RegionalTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegionalSettings({".", ","}); }
    void TearDown() override { ResetRegionalSettings(); }
};

using StrToFloatDefAnySepTest = RegionalTest;

TEST_F(StrToFloatDefAnySepTest, EitherSeparatorWhateverTheRegion)
{
    // Either "." or "," is taken as the decimal point, and spaces around the number are trimmed. A
    // text holding both separators, a space inside, hex, inf or nan gives the default. An exponent
    // and a sign are accepted, and a bare leading or trailing separator still parses (",5" is
    // 0.5).
    const struct {
        std::string text;
        long double value;
    } cases[] = {
        {" 2,5 ", 2.5L}, {"2.5", 2.5L},    {"1,234.5", -1.0L}, {"abc", -1.0L},   {"", -1.0L},
        {"-3", -3.0L},   {"+0,25", 0.25L}, {"1e3", 1000.0L},   {"1.2.3", -1.0L}, {"inf", -1.0L},
        {"nan", -1.0L},  {"5,", 5.0L},     {",5", 0.5L},       {"1 000", -1.0L}, {"0x10", -1.0L},
    };
    // The same table passes under three regions, one with multi-byte separators, so the result
    // does not depend on the region's separators.
    for (const TRegionalSettings& region :
         {TRegionalSettings{".", ","}, TRegionalSettings{",", "."}, TRegionalSettings{"\xD9\xAB", "\xD9\xAC"}}) {
        SetRegionalSettings(region);
        for (const auto& c : cases)
            EXPECT_EQ(StrToFloatDefAnySep(c.text, -1.0L), c.value)
                << "'" << c.text << "' with " << region.DecimalSeparator;
    }
    // Under this region, its own decimal separator is accepted as well as "." and ",".
    SetRegionalSettings({"\xD9\xAB", "\xD9\xAC"});
    EXPECT_EQ(StrToFloatDefAnySep("2\xD9\xAB"
                                  "5",
                                  -1.0L),
              2.5L);
}

TEST(SmallConversions, BoolsAndSizeTypeNames)
{
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);
    EXPECT_EQ(BoolToStr01(true), "1");
    EXPECT_EQ(BoolToStr01(false), "0");
    // The names follow the TSizeType values 0 to 5 in order, and StrToSizeType reverses
    // SizeTypeToStr for each of them. For "TB" the default sizeTypeTB is the same value, so that
    // case cannot tell a match from a fallback.
    const char* names[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(SizeTypeToStr(static_cast<TSizeType>(i)), names[i]);
        EXPECT_EQ(StrToSizeType(names[i], sizeTypeTB), static_cast<TSizeType>(i));
    }
    EXPECT_EQ(SizeTypeToStr(static_cast<TSizeType>(6)), "");
    EXPECT_EQ(SizeTypeToStr(static_cast<TSizeType>(7)), "");
    // Matching is case-sensitive: "kb" is not "KB" and yields the default.
    EXPECT_EQ(StrToSizeType("kb", sizeTypeMB), sizeTypeMB);
    EXPECT_EQ(StrToSizeType("", sizeTypeGB), sizeTypeGB);
}

using FileSizeTest = RegionalTest;

TEST_F(FileSizeTest, FileSizeToStrByDigits)
{
    // The unit steps up while the value in the current unit reaches 1000, dividing by 1024 each
    // step. So 1000 bytes become 1000/1024 = 0.977 KB, shown with three decimals. TB is the last
    // unit, so 2e18 bytes stay in TB and get thousands separators.
    const struct {
        int64_t size;
        std::string text;
    } cases[] = {
        {0, "0 Byte"},
        {999, "999 Byte"},
        {1000, "0.977 KB"},
        {1048576, "1.000 MB"},
        {5000000000, "4.657 GB"},
        {999999999999, "931.323 GB"},
        {1000000000000000, "909.495 TB"},
        {2000000000000000000, "1,818,989.404 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeToStr(c.size), c.text) << c.size;
    // The regional decimal separator is used in the output.
    SetRegionalSettings({",", "."});
    EXPECT_EQ(FileSizeToStr(1000), "0,977 KB");
}

TEST_F(FileSizeTest, FileSizeToStrExUnitsDecimalsAndSeparators)
{
    // Here the best unit steps up at 1024: 1023 bytes stay in Byte, while 1536 bytes become 1 KB,
    // or 1.50 KB with two decimals. Bytes never get decimals, a negative size stays in bytes, and
    // a type past sizeTypeTB gives an empty string whatever the other arguments are.
    const struct {
        TSizeType type;
        int32_t decimals;
        bool showUnit;
        int64_t size;
        bool thousands;
        std::string text;
    } cases[] = {
        {sizeTypeBestUnit, 0, true, 1023, false, "1023 Byte"},
        {sizeTypeBestUnit, 0, true, 1536, false, "1 KB"},
        {sizeTypeBestUnit, 2, true, 1536, false, "1.50 KB"},
        {sizeTypeBestUnit, 0, true, 1048575, true, "1,024 KB"},
        {sizeTypeBestUnit, 0, false, 1048575, false, "1023"},
        {sizeTypeBestUnit, 1, true, 1073741824, false, "1.0 GB"},
        {sizeTypeBestUnit, 0, true, int64_t{3} << 40, false, "3 TB"},
        {sizeTypeBestUnit, 0, true, -5000, false, "-5000 Byte"},
        {sizeTypeByte, 2, true, 1234567, true, "1,234,567 Byte"},
        {sizeTypeByte, 0, false, 1234567, false, "1234567"},
        {sizeTypeKB, 0, true, 1048575, false, "1023 KB"},
        {sizeTypeMB, 3, false, 1536000, true, "1.465"},
        {sizeTypeGB, 0, true, 1048576, false, "0 GB"},
        {sizeTypeTB, 2, true, int64_t{5} << 40, true, "5.00 TB"},
        {sizeTypeMB, 0, true, int64_t{5000} << 20, true, "5,000 MB"},
        {static_cast<TSizeType>(6), 0, true, 100, false, ""},
        {static_cast<TSizeType>(7), 2, true, 100, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSizeToStrEx(c.type, c.decimals, c.showUnit, c.size, c.thousands), c.text) << c.size;
    SetRegionalSettings({",", "."});
    // With the separators swapped, "." groups the thousands and "," marks the decimals:
    // 1536000/1024 gives 1500 KB.
    EXPECT_EQ(FileSizeToStrEx(sizeTypeKB, 2, true, 1536000, true), "1.500,00 KB");
}

using AspectRatioTest = RegionalTest;

TEST_F(AspectRatioTest, RatiosAndDecimals)
{
    const struct {
        int32_t w, h, mode;
        bool largerFirst;
        // Mode 1 always gives two decimals and mode 2 always gives the reduced ratio. Mode 0 gives
        // 16:9 for 1920x1080 but falls back to decimals for 1366x768, whose reduced terms are
        // 683:384. largerFirst puts the larger side first, so 1080x1920 reads 16:9 and 480x640
        // reads 1.33.
        std::string text;
    } cases[] = {
        {1920, 1080, 0, false, "16:9"},
        {1080, 1920, 0, true, "16:9"},
        {1080, 1920, 0, false, "9:16"},
        {1366, 768, 0, false, "1.78"},
        {1366, 768, 2, false, "683:384"},
        {640, 480, 1, false, "1.33"},
        {480, 640, 1, true, "1.33"},
        {480, 640, 1, false, "0.75"},
        {5, 5, 0, false, "1:1"},
        {5, 5, 1, false, "1.00"},
        {0, 0, 2, false, "1:1"},
        {0, 100, 1, false, "0.00"},
        // One side 0 has no divisor to reduce by: every mode gives 0.00.
        {0, 100, 0, false, "0.00"},
        {100, 0, 2, true, "0.00"},
        {384, 683, 0, true, "1.78"},
        {INT32_MAX, 1, 2, false, "2147483647:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AspectRatioToStr(c.w, c.h, c.mode, c.largerFirst, ":"), c.text)
            << c.w << "x" << c.h << " mode " << c.mode;
    SetRegionalSettings({",", "."});
    // The separator argument only joins ratio terms; the decimals use the regional separator, and
    // the ratio separator is taken verbatim, spaces included.
    EXPECT_EQ(AspectRatioToStr(640, 480, 1, false, "/"), "1,33");
    EXPECT_EQ(AspectRatioToStr(4, 3, 2, false, " / "), "4 / 3");
}

TEST(FileNames, ExtensionsAndNames)
{
    const struct {
        // Only a dot in the last path element starts an extension, so "/a.b/file" has none. A
        // trailing dot gives no extension, but the name loses the dot. ".hidden" counts as an
        // extension with an empty name. SplitFileExt keeps the folder in the name, while
        // GetFileNameOnly drops it.
        std::string path, ext, nameOnly, splitName;
        bool hasExt;
    } cases[] = {
        {"archive.tar.gz", "gz", "archive.tar", "archive.tar", true},
        {"/a.b/file", "", "file", "/a.b/file", false},
        {"file.", "", "file", "file", false},
        {"/home/u/B.TXT", "TXT", "B", "/home/u/B", true},
        {".hidden", "hidden", "", "", true},
        {"noext", "", "noext", "noext", false},
        {"", "", "", "", false},
        {"dir.d/", "", "", "dir.d/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileExtNoDot(c.path), c.ext) << c.path;
        EXPECT_EQ(GetFileNameOnly(c.path), c.nameOnly) << c.path;
        // Both outputs start as "x" to show that SplitFileExt writes both of them, even when it
        // returns false.
        std::string name = "x", ext = "x";
        EXPECT_EQ(SplitFileExt(c.path, name, ext), c.hasExt) << c.path;
        EXPECT_EQ(name, c.splitName) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(FileNames, SameFileExtFoldsAsciiAndDots)
{
    EXPECT_TRUE(SameFileExt("/a/B.TXT", "txt"));
    // A leading dot on the wanted extension is ignored. A path with no extension matches "" but
    // not "txt".
    EXPECT_TRUE(SameFileExt("B.txt", ".TXT"));
    EXPECT_FALSE(SameFileExt("B.txt", "doc"));
    EXPECT_FALSE(SameFileExt("noext", "txt"));
    EXPECT_TRUE(SameFileExt("noext", ""));
    // Only ASCII letters are folded.
    EXPECT_FALSE(SameFileExt("a.\xC3\xA4", "\xC3\x84"));
}

TEST(FilePaths, SplitFilePath)
{
    const struct {
        std::string path, folder, name, ext;
        bool ok;
    } cases[] = {
        {"/docs/report.pdf", "/docs", "report", "pdf", true},
        {"report.pdf", "", "report", "pdf", false},
        {"/docs/report", "", "", "", false},
        {"/my.dir/file", "", "", "", false},
        {"/a/.profile", "/a", "", "profile", true},
        {"/a/b/c.tar.gz", "/a/b", "c.tar", "gz", true},
    };
    for (const auto& c : cases) {
        // The folder comes without its trailing slash. Without a folder the call returns false but
        // still fills name and extension. Without an extension it returns false with all three
        // outputs emptied.
        std::string folder = "x", name = "x", ext = "x";
        EXPECT_EQ(SplitFilePath(c.path, folder, name, ext), c.ok) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(FilePaths, PartsAndDepth)
{
    const std::string path = "/a/b/file.txt";
    // Parts are the folder names between slashes, with the file name left out. Index 0 is the text
    // before the first slash, which is empty for an absolute path. Negative indexes count back
    // from the innermost folder, so -1 is "b". An index outside the parts, INT32_MIN included,
    // gives "".
    const struct {
        int32_t index;
        std::string part;
    } cases[] = {{0, ""}, {1, "a"}, {2, "b"}, {-1, "b"}, {-2, "a"}, {-3, ""}, {3, ""}, {INT32_MIN, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPathPart(path, c.index), c.part) << c.index;
    // A folder path: its innermost folder counts as the last element.
    EXPECT_EQ(GetPathPart("/a/b/", -1), "a");
    // In a relative path the first folder is index 0, and a bare file name has no folder part.
    EXPECT_EQ(GetPathPart("a/b", 0), "a");
    EXPECT_EQ(GetPathPart("file", 0), "");
    // Folders below the root are counted: "/a/b/file.txt" has 2, and a file at the root or with no
    // folder has 0.
    EXPECT_EQ(PathDepth(path), 2);
    EXPECT_EQ(PathDepth("file.txt"), 0);
    EXPECT_EQ(PathDepth("/file.txt"), 0);
}

TEST(ProgramEnvironment, FolderZipAndCommandLine)
{
    const std::string folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(IsDirectory(folder));
    // The zip check agrees with a case-insensitive test for a program folder ending in ".ZIP/".
    EXPECT_EQ(IsRunFromZipFolder(), UTF8UpperCase(folder).ends_with(".ZIP/"));

    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TStrArray args;
    // /proc/self/cmdline holds the arguments, each ended by a NUL byte, so the split gives the
    // program path first and an empty last piece.
    ExplodeByChar(args, '\0', all);
    // Starting at 1 skips the program path, and empty pieces such as the one after the last NUL
    // are not asked about.
    for (size_t i = 1; i < args.size(); ++i) {
        if (!args[i].empty()) {
            EXPECT_TRUE(HasCmdLineParam(args[i])) << args[i];
        }
    }
    EXPECT_FALSE(HasCmdLineParam("--no-such-parameter-given"));
    // The test runs with parameters (its filter at least): the list is this
    // start's, the program path not counted.
    if (!args.empty() && args.back().empty())
        args.pop_back();
    ASSERT_GE(args.size(), 1u);
    EXPECT_EQ(CommandLineParams(), TStrArray(args.begin() + 1, args.end()));
}

TEST(ProgramEnvironment, IsDirectory)
{
    tktest::TempDir dir;
    tktest::WriteFileBytes(dir.file("f.txt"), "x");
    // A trailing slash and the root are accepted. A plain file, a missing path and an empty string
    // are not directories.
    EXPECT_TRUE(IsDirectory(dir.str()));
    EXPECT_TRUE(IsDirectory(dir.str() + "/"));
    EXPECT_TRUE(IsDirectory("/"));
    EXPECT_FALSE(IsDirectory(dir.file("f.txt")));
    EXPECT_FALSE(IsDirectory(dir.file("missing")));
    EXPECT_FALSE(IsDirectory(""));
}

} // namespace
