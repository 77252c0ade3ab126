/*
 * Checks the category lookup by file extension, the category names, the clipboard formats built
 * for a list of paths and the conversion of file times into local date-times. The URI check runs
 * python3 with pathlib to get reference URIs and separates them with NUL bytes, so a path holding
 * a newline stays whole. The time check sets TZ and calls tzset, so each conversion uses the
 * chosen zone.
 */
#include "FileCategories.h"
#include "LanguageStrings.h"
#include "ShellFileFuncs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(FileCategories, ExtensionsAndNames)
{
    struct Case {
        const char* Ext;
        int32_t Category;
    };
    // The three spellings of mp3 show that matching ignores letter case. An empty extension maps
    // to 12.
    const Case cases[] = {{"mp3", 3}, {"Mp3", 3}, {"MP3", 3}, {"XLS", 12}, {"XLX", 6}, {"", 12},
                          {"html", 7}, {"7z", 10}, {"m3u8", 11}, {"txt", 1}, {"TIFF", 2}, {"webm", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(GetFileCategory(c.Ext), c.Category) << c.Ext;

    // Preset, so the checks show that the name is overwritten.
    std::string text = "kept";
    GetDefaultCategoryName(7, true, text);
    EXPECT_EQ(text, "Websites");
    // Category 13 gets the same default name as 7.
    GetDefaultCategoryName(13, true, text);
    EXPECT_EQ(text, "Websites");
    // The plural and singular names below are read in language 0.
    SetLanguage(0);
    GetCategoryNamePlural(7, text);
    EXPECT_EQ(text, "Web Pages");
    GetCategoryNameSingular(12, text);
    EXPECT_EQ(text, "Others");
    GetCategoryNamePlural(11, text);
    EXPECT_EQ(text, "Playlists");
}

// The URIs must read back in file managers as Python's pathlib writes them.
TEST(FileCategories, ClipboardUrisMatchPathlib)
{
    // A space, a non-ASCII character, a percent sign and a newline each need escaping in a URI.
    const TStrArray paths = {"/tmp/a b.txt", "/tmp/\xC3\xA4.png", "/tmp/100%.txt", "/tmp/new\nline"};
    std::string script = "import pathlib,sys\nfor p in sys.argv[1:]: sys.stdout.buffer.write(pathlib.Path(p).as_uri().encode()+b'\\0')";
    std::string command = "python3 -c " + tktest::ShellQuote(script);
    for (const std::string& p : paths)
        command += " " + tktest::ShellQuote(p);
    const std::string output = tktest::RunCommand(command);
    TStrArray expected;
    size_t start = 0;
    // Splits the output at each NUL, giving one expected URI per path.
    for (size_t i = 0; i < output.size(); ++i)
        if (output[i] == '\0') {
            expected.push_back(output.substr(start, i - start));
            start = i + 1;
        }
    ASSERT_EQ(expected.size(), paths.size()) << output;
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(FilePathToUri(paths[i]), expected[i]);

    // Effect 2 marks a cut, which adds a fourth format for cut selections and makes the second
    // format begin with "cut".
    const auto formats = FileClipboardFormats({"/a b", "/c"}, 2);
    ASSERT_EQ(formats.size(), 4U);
    EXPECT_EQ(formats[0].first, "text/uri-list");
    // The uri-list lines end in CRLF, while the other formats join their lines with LF.
    EXPECT_EQ(formats[0].second, "file:///a%20b\r\nfile:///c\r\n");
    EXPECT_EQ(formats[1].second, "cut\nfile:///a%20b\nfile:///c");
    EXPECT_EQ(formats[2], (TClipboardFormat{"application/x-kde-cutselection", "1"}));
    EXPECT_EQ(formats[3].second, "/a b\n/c");
    // Effects 0, 1 and 3 all give three formats and the "copy" marker.
    for (const int32_t effect : {0, 1, 3}) {
        const auto copy = FileClipboardFormats({"/c"}, effect);
        ASSERT_EQ(copy.size(), 3U);
        EXPECT_EQ(copy[1].second, "copy\nfile:///c");
    }
    EXPECT_TRUE(FileClipboardFormats({}, 0).empty());
}

TEST(ShellFileFuncs, FileTimeToLocalDateTime)
{
    // UTC first, so the expected value needs no zone offset.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2001-09-09 01:46:40 UTC, half a second on.
    TDateTime expected = 0;
    ASSERT_TRUE(TryEncodeDate(2001, 9, 9, expected));
    // The time of day is added as a fraction of the 86400 seconds in a day.
    expected += (1 * 3600 + 46 * 60 + 40.5) / 86400.0;
    // The second argument counts nanoseconds, so 500000000 is the half second.
    EXPECT_NEAR(FileTimeToLocalDateTime(1000000000, 500000000), expected, 1e-9);
    // A nanosecond count of a full second gives 0.
    EXPECT_EQ(FileTimeToLocalDateTime(0, 1000000000), 0);
    // A second count too large to convert also gives 0.
    EXPECT_EQ(FileTimeToLocalDateTime(INT64_MAX, 0), 0);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // In September, Berlin keeps summer time at two hours ahead of UTC, hence +2/24 of a day.
    EXPECT_NEAR(FileTimeToLocalDateTime(1000000000, 500000000), expected + 2.0 / 24, 1e-9);
    unsetenv("TZ");
    tzset();
}
