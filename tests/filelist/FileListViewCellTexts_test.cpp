/*
 * Checks the texts that a file list view derives from its store: sizes, placeholders for items
 * without info elements, info fields, colour depths, resolutions, custom number formats, packed
 * and formatted dates, whole rows and dynamic content. Items go straight into a TFileListViewStore
 * through AddTestItem and Writable, so the tests can build states the store's own operations would
 * not. The fixture sets regional settings before each test and resets them afterwards. Column
 * finds or adds the column of a kind, so Text can ask GetCellText for any kind.
 */
#include "FileListViewCellTexts.h"

#include "FileListTestItems.h"
#include "FileListViewFilter.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

using C = TFileListViewColumnType;
using namespace tktest;
using F = TFileListViewFormatType;

namespace {

class FileListViewCellTexts : public ::testing::Test {
protected:
    // The first element is the decimal separator and the second the thousands separator, as the
    // size cases show.
    void SetUp() override { SetRegionalSettings({".", ","}); }
    void TearDown() override { ResetRegionalSettings(); }

    // ACustomIndex picks among the custom columns of one kind. The failure flag is thrown away.
    std::string Text(int32_t AItem, C AKind, bool AFirst = true, int32_t ACustomIndex = 0)
    {
        bool failed = false;
        return GetCellText(store, AItem, Column(AKind, ACustomIndex), AFirst, failed);
    }

    // Reuses an existing column, so repeated calls add no duplicate.
    int32_t Column(C AKind, int32_t ACustomIndex = 0)
    {
        const int32_t index = store.FindColumnInfo(AKind, ACustomIndex, false);
        if (index >= 0)
            return index;
        // The value AddColumn returns is read with * as the new column's index.
        return *store.AddColumn(AKind, ACustomIndex, "", 50, 0, taLeftJustify, TFileListViewEditType::flvEditNone,
                                F::flvFormatDefault, {}, false, false);
    }

    TFileListViewStore store;
};

} // namespace

TEST_F(FileListViewCellTexts, SizesInEnglishAndGerman)
{
    struct Case {
        TSizeType Type;
        int64_t Size;
        const char* English;
        const char* German;
    };
    const Case cases[] = {
        {sizeTypeBestUnit, 1023, "1,023 Byte", "1.023 Byte"},
        {sizeTypeBestUnit, 1024, "1.000 KB", "1,000 KB"},
        {sizeTypeBestUnit, 1536, "1.500 KB", "1,500 KB"},
        {sizeTypeBestUnit, 3221225472, "3.000 GB", "3,000 GB"},
        {sizeTypeBestUnit, int64_t{1} << 40, "1.000 TB", "1,000 TB"},
        {sizeTypeBestUnit, -5, "-5 Byte", "-5 Byte"},
        {sizeTypeKB, 100, "0.098 KB", "0,098 KB"},
        {sizeTypeMB, int64_t{1500} << 20, "1,500.000 MB", "1.500,000 MB"},
        {static_cast<TSizeType>(6), 100, "", ""},
    };
    const int32_t item = AddTestItem(store, "/m/a.txt");
    // Units step by 1024, so 1536 bytes give 1.500 KB and 100 bytes in KB give 0.098. The unknown
    // size type 6 gives an empty text.
    for (const Case& c : cases) {
        store.SetFileSizeType(c.Type);
        store.EditItem(0).Size = c.Size;
        // Each case is checked with both separator orders, on the same item.
        SetRegionalSettings({".", ","});
        EXPECT_EQ(Text(item, C::flvColSize), c.English) << c.Size;
        SetRegionalSettings({",", "."});
        EXPECT_EQ(Text(item, C::flvColSize), c.German) << c.Size;
    }
}

TEST_F(FileListViewCellTexts, PlaceholdersOfMissingElements)
{
    struct Case {
        C Kind;
        const char* First;
        const char* Further;
    };
    const Case cases[] = {
        {C::flvColFileCountAll, " ", " "},     {C::flvColVolumeName, " ", " "},
        {C::flvColTextEncoding, "BINARY", "BINARY"}, {C::flvColTextEncodingWithBOM, "BINARY", "BINARY"},
        {C::flvColTextBOM, "0", "0"},          {C::flvColTextLineBreakType, "UNKNOWN", "UNKNOWN"},
        {C::flvColTextWordCount, "0", "0"},    {C::flvColImageColorDepth, " ", " "},
        {C::flvColAudioArtist, " ", " "},      {C::flvColAudioDuration, " ", " "},
        {C::flvColVideoFPS, " ", " "},         {C::flvColDocumentPageCount, " ", " "},
        {C::flvColAttributeLink, " ", " "},    {C::flvColCheckSumMD5, " ", ""},
        {C::flvColCheckSumSHA2_512, " ", ""},  {C::flvColCombinedWidth, " ", " "},
        {C::flvColCombinedDuration, " ", " "},
    };
    const int32_t none = AddTestItem(store, "/m/a.bin");
    const int32_t unclassified = AddTestItem(store, "/m/b.bin");
    auto& item = store.EditItem(unclassified);
    // Setting every slot to -2 yields the same texts as an item with no slots set.
    item.FolderInfoSlot = item.VolumeSlot = item.TextSlot = item.AudioSlot = item.VideoSlot = item.ImageSlot =
        item.DocumentSlot = item.AttributeSlot = item.CheckSumSlot = -2;
    // A slot beyond its array (a damaged hand-over) counts as none.
    const int32_t dangling = AddTestItem(store, "/m/c.bin");
    store.EditItem(dangling).AudioSlot = 7;
    // The checksum kinds give a space only for the first text and an empty one otherwise. The text
    // kinds give fixed words such as BINARY or 0.
    for (const Case& c : cases)
        for (const int32_t row : {none, unclassified}) {
            EXPECT_EQ(Text(row, c.Kind, true), c.First) << static_cast<int>(c.Kind);
            EXPECT_EQ(Text(row, c.Kind, false), c.Further) << static_cast<int>(c.Kind);
        }
    EXPECT_EQ(Text(dangling, C::flvColAudioTitle), " ");
}

TEST_F(FileListViewCellTexts, ElementsAsAllocatedAndRead)
{
    const int32_t text = AddTestItem(store, "/m/a.txt");
    // A default-constructed text element gives these texts.
    Writable(store).TextInfos.emplace_back();
    store.EditItem(0).TextSlot = 0;
    EXPECT_EQ(Text(text, C::flvColTextEncoding), "US-ASCII");
    EXPECT_EQ(Text(text, C::flvColTextLineBreakType), "UNKOWN");
    EXPECT_EQ(Text(text, C::flvColTextBOM), "No");

    const int32_t song = AddTestItem(store, "/m/Artist - Song.mp3");
    AddTestAudio(store, song, "Artist", "Song", 215.4);
    // 215.4 seconds show as 03:35, and the combined duration reads the same value.
    EXPECT_EQ(Text(song, C::flvColAudioDuration), "03:35");
    EXPECT_EQ(Text(song, C::flvColCombinedDuration), "03:35");
    // Fields that were never set give Unknown, 0 Hz and 0 kb/s.
    EXPECT_EQ(Text(song, C::flvColAudioChannels), "Unknown");
    EXPECT_EQ(Text(song, C::flvColAudioSampleRate), "0 Hz");
    EXPECT_EQ(Text(song, C::flvColAudioBitRate), "0 kb/s");
    EXPECT_EQ(Text(song, C::flvColAudioArtist), "Artist");

    const int32_t volume = AddTestItem(store, "/m/v");
    Writable(store).VolumeInfos.push_back({true, TSharedText("/m/v"), "DATA"});
    store.EditItem(volume).VolumeSlot = 0;
    EXPECT_EQ(Text(volume, C::flvColVolumeName, true), "DATA");
    // The text that is not the first gets a trailing space.
    EXPECT_EQ(Text(volume, C::flvColVolumeName, false), "DATA ");

    const int32_t film = AddTestItem(store, "/m/f.mkv");
    TFileListViewVideoInfo video;
    video.Width = 1080;
    video.Height = 1920;
    video.FramesPerSecond = 23.976;
    Writable(store).VideoInfos.push_back(video);
    store.EditItem(film).VideoSlot = 0;
    // A frame of 1080 by 1920 still reads 16:9.
    EXPECT_EQ(Text(film, C::flvColVideoAspectRatio), "16:9");
    EXPECT_EQ(Text(film, C::flvColCombinedHeight), "1920");
    // The rate is rounded to two decimals, whole values drop the decimals, and the separator
    // follows the regional settings.
    EXPECT_EQ(Text(film, C::flvColVideoFPS), "23.98");
    Writable(store).VideoInfos[0].FramesPerSecond = 25;
    EXPECT_EQ(Text(film, C::flvColVideoFPS), "25");
    SetRegionalSettings({",", "."});
    Writable(store).VideoInfos[0].FramesPerSecond = 29.5;
    EXPECT_EQ(Text(film, C::flvColVideoFPS), "29,5");
}

TEST_F(FileListViewCellTexts, ColourDepths)
{
    struct Case {
        int32_t Depth;
        int32_t Format;
        bool Unit;
        const char* Expected;
    };
    const Case cases[] = {
        {8, 0, false, "8"},          {8, 0, true, "8 bit"},
        {24, 1, false, "16777216"},  {24, 1, true, "16777216 Colors"},
        {63, 1, false, "9223372036854775808"},
        {64, 1, true, "64 bit"},     {-3, 1, false, "-3 bit"},
        {1, 2, false, "Monochrom"},  {16, 2, false, "High Color"},
        {24, 2, false, "True Color"}, {32, 2, false, "Deep Color"},
        {8, 2, false, "8 bit"},      {8, 3, true, ""},
    };
    // Format 0 gives bits and format 1 the colour count 2^depth, so depth 63 gives 2^63 without
    // overflow. Depths 64 and -3 fall back to bits. Format 2 names the known depths and gives bits
    // otherwise, and format 3 gives nothing.
    for (const Case& c : cases)
        EXPECT_EQ(ColourDepthText(c.Depth, c.Format, c.Unit, "Colors"), c.Expected) << c.Depth << " " << c.Format;
}

TEST_F(FileListViewCellTexts, Resolutions)
{
    struct Case {
        int32_t Pixels, Resolution, UnitCode, Format;
        bool Unit;
        const char* Expected;
    };
    const Case cases[] = {
        {3000, 300, 1, 3, true, "10.00 in"}, {3000, 300, 1, 2, false, "118"},
        {3000, 300, 1, 4, true, "25.40 cm"}, {3000, 118, 2, 1, true, "300 dpi"},
        {3000, 0, 1, 0, true, " "},          {3000, 0, 1, 3, true, " "},
        {3000, 300, 3, 0, true, ""},         {3000, 300, 3, 1, true, " dpi"},
        {3000, 300, 0, 0, true, "300"},      {3000, 300, 2, 0, true, "300 dpc"},
        {0, 300, 1, 3, false, "0"},          {3000, 300, 1, 5, true, ""},
        {3000, 300, 2, 3, false, "3.94"},
    };
    // Pixels divided by resolution give the print size, so 3000 at 300 per inch is 10.00 in or
    // 25.40 cm. Unit code 2 counts per cm, so 118 per cm gives 300 dpi and 3000 at 300 per cm
    // gives 3.94 in. A resolution of 0 gives a space.
    for (const Case& c : cases)
        EXPECT_EQ(ResolutionText(c.Pixels, c.Resolution, c.UnitCode, c.Format, c.Unit), c.Expected)
            << c.Resolution << " " << c.UnitCode << " " << c.Format;
    SetRegionalSettings({",", "."});
    EXPECT_EQ(ResolutionText(3000, 300, 1, 3, true), "10,00 in");
}

TEST_F(FileListViewCellTexts, CustomNumbersByFormat)
{
    struct Case {
        F Format;
        int64_t Value;
        const char* Expected;
    };
    const Case cases[] = {
        {F::flvFormatDefault, -12345678901, "-12345678901"},
        {F::flvFormatLeadingZeros3, 7, "007"},
        {F::flvFormatLeadingZeros3, -5, "0-5"},
        {F::flvFormatLeadingZeros2, 123, "123"},
        {F::flvFormatPercentFromInt, 42, "42 %"},
        {F::flvFormatShowOption, 1, "two"},
        {F::flvFormatShowOption, 3, "3"},
        {F::flvFormatShowOption, -1, "-1"},
        {F::flvFormatSecToHMS, 3725, "01:02:05"},
        {F::flvFormatSecToMSorHMS, 125, "02:05"},
        {F::flvFormatBytesToBestUnit, 1536, "1.500 KB"},
        {F::flvFormatFileDate, 0, ""}, // month 0: no date
        {static_cast<F>(42), 1, ""},
    };
    TFileListViewColumnInfo column;
    column.DropDownItems = {"one", "two", "three"};
    // Padding to three digits happens before the sign, so -5 gives 0-5. ShowOption indexes
    // DropDownItems from 0, so 1 gives "two" and values out of range print as numbers.
    for (const Case& c : cases) {
        column.FormatType = c.Format;
        EXPECT_EQ(CustomIntText(store, c.Value, column), c.Expected) << static_cast<int>(c.Format);
    }
}

TEST_F(FileListViewCellTexts, PackedFileDatesInTheLocaleForm)
{
    // A store with its own date and time patterns.
    TFileListViewStore german("dd.MM.yy", "HH:mm:ss");
    // 2023-07-14 13:45:30 and the same day at midnight.
    const int32_t date = ((2023 - 1980) << 9) | (7 << 5) | 14;
    // Time word: the hour from bit 11 up, the minute in bits 5..10 and half the seconds in bits
    // 0..4, so 15 stands for 30 seconds.
    const int32_t time = (13 << 11) | (45 << 5) | 15;
    // The date fills the high 16 bits and the time the low ones.
    EXPECT_EQ(PackedFileDateText(german, static_cast<int32_t>((static_cast<uint32_t>(date) << 16) | time)),
              "14.07.23 13:45:30");
    // A time word of 0 is midnight and prints the date alone.
    EXPECT_EQ(PackedFileDateText(german, date << 16), "14.07.23");
    // Hour 24 is invalid and gives an empty text.
    EXPECT_EQ(PackedFileDateText(german, (date << 16) | (24 << 11)), ""); // hour 24
}

TEST_F(FileListViewCellTexts, ItemKindsAndRows)
{
    store.SetDateFormat("dd.mm.yyyy hh:nn:ss");
    for (const char* path : {"/m/a.txt", "/m/b.txt", "/m/c.txt", "/m/d.txt", "/m/e.txt", "/m/f.txt", "/m/g.txt",
                             "/m/h.txt", "/m/i.txt", "/m/j.txt"})
        AddTestItem(store, path);
    // Date 0 is the base day 30.12.1899.
    EXPECT_EQ(Text(0, C::flvColDate), "30.12.1899 00:00:00");
    // The folder column shows only the last folder name.
    EXPECT_EQ(Text(0, C::flvColFolder), "m");
    store.EditItem(0).Status = 11;
    // Status 11 has no text and shows "?".
    EXPECT_EQ(Text(0, C::flvColStatus), "?");
    store.EditItem(0).Status = 10;
    EXPECT_EQ(Text(0, C::flvColStatus), "Error - Saving Failed");
    store.EditItem(0).Category = 13;
    EXPECT_EQ(Text(0, C::flvColType), "");
    store.EditItem(0).Hidden = true;
    EXPECT_EQ(Text(0, C::flvColAttributeHidden), "Yes");

    store.SetShownColumnKindsOf({C::flvColNumbering, C::flvColName});
    store.SetCheckboxes(true);
    store.EditItem(5).Checked = true;
    // The map is written twice. SetFilterOn rebuilds it empty, and once the filter is suspended
    // the map is set again and the switch flipped directly, so rows 0, 1 and 2 reach items 0, 5
    // and 9.
    Writable(store).FilterIndexMap = {0, 5, 9};
    SetFilterOn(store, true); // no entries: the map is rebuilt empty
    store.SetFilterSuspended(true);
    Writable(store).FilterIndexMap = {0, 5, 9};
    Writable(store).FilterOn = false;
    Writable(store).FilterOn = true;
    bool failed = false;
    TFileListViewRowTexts row;
    // Row 1 reaches item 5, numbered 6, and the checkbox state comes from its Checked flag.
    ASSERT_TRUE(GetRowTexts(store, 1, row, failed));
    EXPECT_EQ(row.Caption, "6");
    EXPECT_EQ(row.SubItems, (TStrArray{"f.txt"}));
    EXPECT_TRUE(row.HasCheckState);
    EXPECT_TRUE(row.Checked);
    ASSERT_TRUE(GetRowTexts(store, 2, row, failed));
    // Row 2 reaches item 9, numbered 10.
    EXPECT_EQ(row.Caption, "10");

    // Rows that reach no item, and a list without shown columns, give nothing.
    Writable(store).Items.resize(6);
    row.Caption = "kept";
    EXPECT_FALSE(GetRowTexts(store, 2, row, failed));
    // Row 3 lies beyond the three entries of the map.
    EXPECT_FALSE(GetRowTexts(store, 3, row, failed));
    // A failed call leaves the row untouched.
    EXPECT_EQ(row.Caption, "kept");
    Writable(store).FilterOn = false;
    Writable(store).ShownColumns.clear();
    EXPECT_FALSE(GetRowTexts(store, 0, row, failed));
}

TEST_F(FileListViewCellTexts, DynamicContentHandler)
{
    AddTestItem(store, "/m/a.txt");
    // Without a handler, dynamic content reads "?".
    EXPECT_EQ(Text(0, C::flvColCustomDynamicContent, true, 4), "?");
    int32_t fetchId = -1;
    store.OnFetchDynamicColumnContent = [&](int32_t AIndex, int32_t AFetchID, const std::string& AFileName,
                                            int32_t& AID, std::string& AContent) {
        fetchId = AFetchID;
        EXPECT_EQ(AIndex, 0);
        EXPECT_EQ(AFileName, "/m/a.txt");
        EXPECT_TRUE(AContent.empty());
        AID = 77;
        AContent = "fetched";
    };
    // The handler receives the custom index 4 as its fetch id, and the ID it writes is stored on
    // the item.
    EXPECT_EQ(Text(0, C::flvColCustomDynamicContent, true, 4), "fetched");
    EXPECT_EQ(fetchId, 4);
    EXPECT_EQ(store.Items[0].ID, 77);

    store.OnFetchDynamicColumnContent = [](int32_t, int32_t, const std::string&, int32_t&, std::string&) {
        throw std::runtime_error("host fault");
    };
    bool failed = false;
    // An exception from the handler is caught, the cell shows "?" and failed is set.
    EXPECT_EQ(GetCellText(store, 0, Column(C::flvColCustomDynamicContent, 4), true, failed), "?");
    EXPECT_TRUE(failed);
}

TEST_F(FileListViewCellTexts, CellContent)
{
    // The shown columns 0 and 1 are Size and AudioArtist, which GetCellContent addresses by
    // position.
    store.SetShownColumnKindsOf({C::flvColSize, C::flvColAudioArtist});
    const int32_t folder = AddTestItem(store, "/m/sub", 4096);
    store.EditItem(0).IsFolder = true;
    const int32_t song = AddTestItem(store, "/m/Zed - Song.mp3", 1536);
    const int32_t untagged = AddTestItem(store, "/m/x.mp3");
    store.EditItem(untagged).AudioSlot = -2;
    AddTestAudio(store, song, "Zed", "Song");
    Writable(store).AudioInfos[0].Track = "3/12";
    store.EditItem(song).CustomIntColumns = {42};
    store.EditItem(song).VolumeSlot = -1;
    Writable(store).ImageInfos.emplace_back();
    store.EditItem(song).ImageSlot = 0;

    // A folder's size cell shows a space, though GetCellText for the size kind still gives 4.000
    // KB.
    EXPECT_EQ(GetCellContent(store, folder, 0), " ");
    EXPECT_EQ(Text(folder, C::flvColSize), "4.000 KB");
    EXPECT_EQ(GetCellContent(store, song, 0), "1.500 KB");
    EXPECT_EQ(GetCellContent(store, song, 1), "Zed");
    // An audio slot of -2 gives empty content here, not the space that GetCellText gives.
    EXPECT_EQ(GetCellContent(store, untagged, 1), "");
    // A column, an item or a column index out of range each give an empty text.
    EXPECT_EQ(GetCellContent(store, song, 3), "");
    EXPECT_EQ(GetCellContent(store, -1, 0), "");
    EXPECT_EQ(GetCellContent(store, song, -1), "");

    struct Case {
        C Kind;
        int32_t CustomIndex;
        const char* Expected;
    };
    const Case cases[] = {
        {C::flvColAudioTrack, 0, "3/12"},     {C::flvColCustomInt, 0, "42"}, {C::flvColCustomInt, 1, ""},
        {C::flvColCustomStr, 0, ""},          {C::flvColVolumeName, 0, ""},  {C::flvColImageWidth, 0, "?"},
        {C::flvColCheckSumMD5, 0, "?"},       {C::flvColAttributeRating, 0, "?"},
        {C::flvColCustomDynamicContent, 0, "?"}, {C::flvColAudioDuration, 0, "?"}, {C::flvColNumbering, 0, "2"},
        {C::flvColName, 0, "Zed - Song.mp3"},
    };
    // GetColumnContent gives "?" for kinds it does not read, even with an image slot set, and an
    // empty text for unset custom values and a volume slot of -1.
    for (const Case& c : cases)
        EXPECT_EQ(GetColumnContent(store, song, c.Kind, c.CustomIndex), c.Expected) << static_cast<int>(c.Kind);

    TFileListViewStore german("dd.MM.yyyy", "HH:mm:ss");
    AddTestItem(german, "/m/a");
    TDateTime date = 0;
    TryEncodeDate(2024, 2, 29, date);
    german.EditItem(0).Date = date;
    // A date without a time of day prints alone, and adding half a day appends 12:00:00.
    EXPECT_EQ(GetColumnContent(german, 0, C::flvColDate, 0), "29.02.2024");
    german.EditItem(0).Date = date + 0.5;
    EXPECT_EQ(GetColumnContent(german, 0, C::flvColDate, 0), "29.02.2024 12:00:00");
}

// The list's pattern language against GNU date on the same moments (UTC).
TEST_F(FileListViewCellTexts, DateFormatMatchesGnuDate)
{
    struct Token {
        const char* Ours;
        const char* Theirs;
    };
    // Fails the test when date is not installed.
    ASSERT_TRUE(ToolInstalled("date", "coreutils"));
    // Each token pairs the list's pattern with GNU date's, where "%-" drops the zero padding.
    const Token tokens[] = {{"d", "%-d"},   {"dd", "%d"},  {"m", "%-m"},  {"mm", "%m"}, {"yy", "%y"},
                            {"yyyy", "%Y"}, {"h", "%-H"},  {"hh", "%H"},  {"n", "%-M"}, {"nn", "%M"},
                            {"s", "%-S"},   {"ss", "%S"},  {"/", "/"},    {" ", " "},   {"-", "-"}};
    // A fixed seed gives the same pattern and the same moments on every run.
    std::mt19937 random(4711);
    std::string ours, theirs;
    for (int i = 0; i < 12; ++i) {
        const Token& token = tokens[random() % std::size(tokens)];
        ours += token.Ours;
        theirs += token.Theirs;
        ours += '.'; // keeps neighbouring letters apart
        theirs += '.';
    }
    const TempDir dir;
    const std::string input = dir.file("moments");
    std::vector<int64_t> moments;
    {
        std::ofstream out(input);
        std::uniform_int_distribution<int64_t> seconds(-2208988800LL, 4102444799LL); // 1900 to 2099
        for (int i = 0; i < 1000; ++i) {
            moments.push_back(seconds(random));
            // GNU date reads "@seconds" on each line as a Unix time.
            out << '@' << moments.back() << '\n';
        }
    }
    // -f formats each input line with the one pattern, giving one output line per moment.
    const std::string output = RunCommand("TZ=UTC date -u -f " + ShellQuote(input) + " " + ShellQuote("+" + theirs));
    size_t start = 0;
    for (const int64_t moment : moments) {
        const size_t end = output.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "date gave fewer lines";
        // Converts Unix seconds into the day-based TDateTime, whose day 25569 is 1970-01-01.
        const TDateTime value = static_cast<double>(moment) / 86400.0 + 25569.0;
        EXPECT_EQ(FormatListDateTime(value, ours), output.substr(start, end - start)) << moment << " " << ours;
        start = end + 1;
    }
}
