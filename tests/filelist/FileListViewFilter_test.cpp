#include "FileListViewFilter.h"

#include "FileListTestItems.h"

#include <gtest/gtest.h>

using C = TFileListViewColumnType;

namespace {

class FileListViewFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddTestItem(store, "/home/MUSIC/one.mp3");
        AddTestItem(store, "/home/docs/two.txt");
        AddTestItem(store, "/home/music/three.mp3");
        AddTestAudio(store, 0, "", "abcdef");
        AddTestAudio(store, 2, "Someone", "xabc");
        store.OnRowCountChanged = [this](int32_t ARows) { rowCounts.push_back(ARows); };
    }

    TIntArray Shown(std::initializer_list<TFileListViewFilterRec> AFilters)
    {
        store.Filters = AFilters;
        Writable(store).FilterOn = true;
        ApplyFilter(store);
        EXPECT_EQ(store.RowCount(), static_cast<int32_t>(store.FilterIndexMap.size()));
        return store.FilterIndexMap;
    }

    TFileListViewStore store;
    TIntArray rowCounts;
};

TFileListViewFilterRec Entry(C AKind, const std::string& AText, int32_t AMode, bool AIgnoreCase = false,
                             int32_t AFilterKind = 0)
{
    return {AKind, 0, AText, 0, AMode, AIgnoreCase, AFilterKind};
}

} // namespace

TEST_F(FileListViewFilter, EntriesAndModes)
{
    struct Case {
        std::initializer_list<TFileListViewFilterRec> Filters;
        TIntArray Expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{Entry(C::flvColPath, "music", 1, true)}, {0, 2}},
        {{Entry(C::flvColPath, "music", 1)}, {2}},
        {{Entry(C::flvColPath, "", 1)}, {}},
        {{Entry(C::flvColName, "one.mp3", 0)}, {}},
        {{Entry(C::flvColPath, "/home/docs/two.txt", 0), Entry(C::flvColPath, "three", 1)}, {1, 2}},
        {{Entry(C::flvColPath, "MUSIC", 1), Entry(C::flvColPath, "/home", 2)}, {0, 1, 2}},
        {{Entry(C::flvColAudioTitle, "abc", 2)}, {0}},
        {{Entry(C::flvColAudioTitle, "abc", 0)}, {}},
        {{Entry(C::flvColAudioTitle, "abcdef", 0)}, {0}},
        {{Entry(C::flvColAudioArtist, "", 0)}, {0}}, // the text file has no audio element
        {{Entry(C::flvColAudioArtist, "some.*", 3, true)}, {2}},
        {{Entry(C::flvColAudioArtist, "some", 3, true)}, {}}, // the whole text must match
        {{Entry(C::flvColPath, "music", 1, true, 1)}, {}},
        {{Entry(C::flvColPath, "music", 4, true)}, {}},
        {{Entry(C::flvColPath, "music", -1, true)}, {}},
        // A pattern that does not compile matches nothing, and the next entry still counts.
        {{Entry(C::flvColPath, "([a-", 3), Entry(C::flvColPath, "two", 1)}, {1}},
        {{Entry(C::flvColPath, "/HOME/M.SIC/.*", 3, true)}, {0, 2}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Shown(cases[i].Filters), cases[i].Expected) << "case " << i;
}

TEST_F(FileListViewFilter, SwitchingAndSuspending)
{
    store.Filters = {Entry(C::flvColPath, "three", 1)};
    rowCounts.clear();
    SetFilterOn(store, true);
    EXPECT_EQ(store.RowCount(), 1);
    SetFilterOn(store, true); // no change, no update
    EXPECT_EQ(rowCounts, (TIntArray{1}));
    SetFilterOn(store, false);
    EXPECT_EQ(store.RowCount(), 3);
    EXPECT_EQ(store.FilterIndexMap, (TIntArray{2})); // kept, no longer used

    SetFilterOn(store, true);
    store.FilterSuspended = true;
    store.Filters = {Entry(C::flvColPath, "home", 1)};
    ApplyFilter(store);
    EXPECT_EQ(store.FilterIndexMap, (TIntArray{2}));
    EXPECT_EQ(store.RowCount(), 1);
    store.FilterSuspended = false;
    ApplyFilter(store);
    EXPECT_EQ(store.RowCount(), 3);

    // While the filter is off the map is rebuilt, the rows stay.
    SetFilterOn(store, false);
    store.Filters.clear();
    ApplyFilter(store);
    EXPECT_TRUE(store.FilterIndexMap.empty());
    EXPECT_EQ(store.RowCount(), 3);
}

// Ignoring case, every mode answers as comparing the upper-case forms made
// in full would, for ASCII paths and paths with characters whose upper case
// is longer or shorter in UTF-8.
TEST(FileListViewFilterIgnoringCase, AnswersAsTheUpperCaseForms)
{
    const std::vector<std::string> paths = {"/a/Music/x.mp3", "/a/MUSIC", "/a/musi", "music/a", "/ı/music",
                                            "/é/MUSIC/ß", "/É/muSic", "", "/a/mUsIc/music", "/plain/other"};
    TFileListViewStore store;
    for (const std::string& path : paths)
        AddTestItem(store, path);
    Writable(store).FilterOn = true;
    for (const std::string& text : {"music", "/a/MUSIC", "/É/MUSIC", "/", "I", "é"}) {
        for (const int32_t mode : {0, 1, 2, 3}) {
            const std::string pattern = mode == 3 ? ".*" + text + ".*" : text;
            const std::string upper = UTF8UpperCase(pattern);
            TIntArray expected;
            for (size_t i = 0; i < paths.size(); ++i) {
                const std::string form = UTF8UpperCase(paths[i]);
                const bool match = mode == 0   ? form == upper
                                   : mode == 1 ? form.find(upper) != std::string::npos
                                   : mode == 2 ? form.starts_with(upper)
                                               : TRegExFullMatch(upper).Matches(form);
                if (match)
                    expected.push_back(static_cast<int32_t>(i));
            }
            store.Filters = {{C::flvColPath, 0, pattern, 0, mode, true, 0}};
            ApplyFilter(store);
            EXPECT_EQ(store.FilterIndexMap, expected) << "\"" << pattern << "\" mode " << mode;
        }
    }
}
