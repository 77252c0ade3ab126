#include "FileListViewFilter.h"

#include "FileListTestItems.h"
#include "FileListViewSort.h"

#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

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
        store.SetFilters(AFilters);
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
    store.SetFilters({Entry(C::flvColPath, "three", 1)});
    rowCounts.clear();
    SetFilterOn(store, true);
    EXPECT_EQ(store.RowCount(), 1);
    SetFilterOn(store, true); // no change, no update
    EXPECT_EQ(rowCounts, (TIntArray{1}));
    SetFilterOn(store, false);
    EXPECT_EQ(store.RowCount(), 3);
    EXPECT_EQ(store.FilterIndexMap, (TIntArray{2})); // kept, no longer used

    SetFilterOn(store, true);
    store.SetFilterSuspended(true);
    store.SetFilters({Entry(C::flvColPath, "home", 1)});
    ApplyFilter(store);
    EXPECT_EQ(store.FilterIndexMap, (TIntArray{2}));
    EXPECT_EQ(store.RowCount(), 1);
    store.SetFilterSuspended(false);
    ApplyFilter(store);
    EXPECT_EQ(store.RowCount(), 3);

    // While the filter is off the map is rebuilt, the rows stay.
    SetFilterOn(store, false);
    store.SetFilters({});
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
    for (const std::string& text : std::vector<std::string>{"music", "/a/MUSIC", "/É/MUSIC", "/", "I", "é"}) {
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
            store.SetFilters({{C::flvColPath, 0, pattern, 0, mode, true, 0}});
            ApplyFilter(store);
            EXPECT_EQ(store.FilterIndexMap, expected) << "\"" << pattern << "\" mode " << mode;
        }
    }
}

// A text's one character outside ASCII is seen wherever it lies, in texts
// of every length up to a few blocks of the ASCII test: "é" is found by
// "É" only through the text's upper-case form, while the ASCII texts
// around it are not.
TEST(FileListViewFilterIgnoringCase, ACharacterOutsideAsciiCountsAtEveryPlace)
{
    const std::string e = "\xC3\xA9";
    const std::string upperE = "\xC3\x89";
    TFileListViewStore store;
    TIntArray expected;
    for (size_t length = 2; length <= 70; ++length) {
        AddTestItem(store, std::string(length, 'a'));
        for (size_t at = 0; at + 2 <= length; ++at)
            expected.push_back(AddTestItem(store, std::string(at, 'a') + e + std::string(length - at - 2, 'b')));
    }
    Writable(store).FilterOn = true;
    for (const int32_t mode : {1, 3}) {
        store.SetFilters({{C::flvColPath, 0, mode == 3 ? "A*" + upperE + "B*" : upperE, 0, mode, true, 0}});
        ApplyFilter(store);
        EXPECT_EQ(store.FilterIndexMap, expected) << "mode " << mode;
    }
}

// A regular expression ignoring case answers as the upper-case pattern on
// the upper-case text, for every kind of expression: letters, classes and
// ranges over letters, back-references, and escapes that name a character
// by number or a property, which upper-casing bends ("\\d" becomes "\\D",
// "\\141" stays the lower-case a) and ignoring case alone would not.
TEST(FileListViewFilterIgnoringCase, RegularExpressionsAnswerAsTheUpperCaseForms)
{
    const std::vector<std::string> paths = {"/a/Music/x.mp3", "/a/MUSIC", "abc", "ABC", "aA", "a1", "A1", "x_y",
                                            "ka", "/é/muSic", "", "a`b", "41", "a{b"};
    TFileListViewStore store;
    for (const std::string& path : paths)
        AddTestItem(store, path);
    Writable(store).FilterOn = true;
    const char* const patterns[] = {".*music.*", "[a-c]+", "[^a]+", "[@-_]+", "[0-z]+", "(a)\\1", "\\w+", "\\d+",
                                    "a\\d", "\\141.*", "\\x61.*", "\\x{61}.*", "\\N{U+61}.*", "\\p{Lu}+",
                                    "\\p{Ll}+", "[[:lower:]]+", "\\Qa{b\\E", "a`b", "K.", "(?i)abc", ".*/É/.*",
                                    "[é]?music"};
    for (const char* pattern : patterns) {
        const std::string upper = UTF8UpperCase(pattern);
        TIntArray expected;
        for (size_t i = 0; i < paths.size(); ++i)
            if (TRegExFullMatch(upper).Matches(UTF8UpperCase(paths[i])))
                expected.push_back(static_cast<int32_t>(i));
        store.SetFilters({{C::flvColPath, 0, pattern, 0, 3, true, 0}});
        ApplyFilter(store);
        EXPECT_EQ(store.FilterIndexMap, expected) << "\"" << pattern << "\"";
    }
}

bool IsAscii(const std::string& AText)
{
    return std::all_of(AText.begin(), AText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A store of the texts as paths, in order, put in as they are.
void FillStore(TFileListViewStore& AStore, const std::vector<std::string>& ATexts)
{
    for (size_t i = 0; i < ATexts.size(); ++i) {
        TFileListViewItem item;
        item.Path = TSharedText(ATexts[i]);
        item.ID = static_cast<int32_t>(i);
        AStore.AppendPreparedItem(std::move(item));
    }
    AStore.UpdateItemCount();
}

// The positions of the texts outside ASCII that the upper-case pattern
// matches whole in their upper-case forms.
TIntArray UpperFormMatchesOutsideAscii(const std::vector<std::string>& ATexts, const std::string& APattern)
{
    TRegExFullMatch upper(UTF8UpperCase(APattern));
    TIntArray out;
    for (size_t i = 0; i < ATexts.size(); ++i)
        if (!IsAscii(ATexts[i]) && upper.Matches(UTF8UpperCase(ATexts[i])))
            out.push_back(static_cast<int32_t>(i));
    return out;
}

// The positions of all texts that the upper-case pattern matches whole in
// their upper-case forms.
TIntArray UpperFormMatches(const std::vector<std::string>& ATexts, const std::string& APattern)
{
    TRegExFullMatch upper(UTF8UpperCase(APattern));
    TIntArray out;
    for (size_t i = 0; i < ATexts.size(); ++i)
        if (upper.Matches(UTF8UpperCase(ATexts[i])))
            out.push_back(static_cast<int32_t>(i));
    return out;
}

TIntArray OutsideAscii(const std::vector<std::string>& ATexts, const TIntArray& APositions)
{
    TIntArray out;
    for (const int32_t position : APositions)
        if (!IsAscii(ATexts[static_cast<size_t>(position)]))
            out.push_back(position);
    return out;
}

// Every character from AFirst up to the last plane that holds letters with
// a case, each alone as a text.
std::vector<std::string> EveryCharacterFrom(uint32_t AFirst)
{
    std::vector<std::string> texts;
    for (uint32_t c = AFirst; c < 0x20000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string text;
        AppendUTF8(text, c);
        texts.push_back(std::move(text));
    }
    return texts;
}

// Every character up to the last plane that holds letters with a case, each
// alone as a text: a regular expression ignoring case answers on it as the
// upper-case pattern on its upper-case form, under patterns that ask about
// letters (the Kelvin sign, the long s and the dotless i are ASCII letters
// in one way and not in the other), the properties that upper-casing may
// change (the combining iota below becomes a letter), and any character.
TEST(FileListViewFilterIgnoringCase, EveryCharacterAnswersAsItsUpperCaseForm)
{
    const std::vector<std::string> texts = EveryCharacterFrom(0x80);
    TFileListViewStore store;
    FillStore(store, texts);
    Writable(store).FilterOn = true;
    for (const char* pattern : {"[a-z]", "k", "s", "i", "[!-~]", "\\W", "\\D", "\\S", "\\H", "\\V", ".", "\\R"}) {
        store.SetFilters({{C::flvColPath, 0, pattern, 0, 3, true, 0}});
        ApplyFilter(store);
        EXPECT_EQ(OutsideAscii(texts, store.FilterIndexMap), UpperFormMatchesOutsideAscii(texts, pattern))
            << "\"" << pattern << "\"";
    }
}

// Every character, ASCII too, each alone as a text, under patterns whose
// letters lie outside ASCII and relate to others in more ways than one
// ("ß" and "ẞ" are one letter ignoring case, two after upper-casing; the
// Kelvin and Ohm signs, the Ångström sign, the long s, the dotted and the
// dotless i, the final sigma, the micro sign, a title-case letter,
// Cherokee, the combining iota below): ignoring case, the filter answers as
// the upper-case pattern on the upper-case forms.
TEST(FileListViewFilterIgnoringCase, LettersOutsideAsciiAnswerAsTheirUpperCaseForms)
{
    const std::vector<std::string> texts = EveryCharacterFrom(1);
    TFileListViewStore store;
    FillStore(store, texts);
    Writable(store).FilterOn = true;
    for (const char* pattern :
         {"ß",   "ẞ",      "ü",       "Ü",     "\u212A",  "k",   "Ω",        "\u2126",  "ω",
          "Å",   "\u212B", "ſ",       "İ",     "ı",       "ς",   "σ",        "µ",       "ǅ",
          "Ꭰ",   "ꭰ",    "ͅ",        "ﬁ",     "[ß]",     "ß|k", "ä.",       "\\Qß\\E", "(?:ж)+",
          "ä?.", "ä*.",    "ä{0,2}.", "(ä)?.", "(?:ä|x)", "x|ä", "(?=.)ä?.", "[]ä]",    "\\ää?",
          "[äöü]", "[^ä]", "[ä-ü]", "[a-ä]", "[äk]", "[ſä]", "[ßs]", "[ä-]", "[ω\\d]", "(ä|ö).", "[äö].", "(ä|ö)?.", "[äö]?.", "((ä)|(ö))", "(ä|ö|x)",
          "ä+?"}) {
        store.SetFilters({{C::flvColPath, 0, pattern, 0, 3, true, 0}});
        ApplyFilter(store);
        EXPECT_EQ(store.FilterIndexMap, UpperFormMatches(texts, pattern)) << "\"" << pattern << "\"";
    }
}

// Up to 20,000 real paths (those below /usr, as a folder walk meets them),
// every eighth with one of AWords put in, before the file name or at the
// end by turns.
std::vector<std::string> RealPathsMixing(const std::vector<std::string>& AWords)
{
    namespace fs = std::filesystem;
    std::vector<std::string> texts;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr", fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator() && texts.size() < 20000; it.increment(ec)) {
        std::string path = it->path().string();
        if (texts.size() % 8 == 3) {
            const std::string& word = AWords[(texts.size() / 8) % AWords.size()];
            const size_t name = path.rfind('/') + 1;
            path.insert((texts.size() / 8) % 2 == 0 ? name : path.size(), word);
        }
        texts.push_back(std::move(path));
    }
    return texts;
}

// Real paths (those below /usr), every eighth with a word of another script
// put in, and texts made to part the two ways of ignoring case: a
// regular expression ignoring case keeps exactly the paths outside ASCII
// whose upper-case forms the upper-case pattern matches whole. The patterns
// take the quick way where it answers alike and must leave it where it
// would not: a class with lower-case letters only ("[`-{]" takes "s"
// ignoring case, not its upper-case "S"), a back-reference by name ("ß"
// and "ẞ" are one letter ignoring case, two after upper-casing), "(?^)"
// (which switches ignoring case off).
TEST(FileListViewFilterIgnoringCase, RealPathsMixingScriptsAnswerAsTheirUpperCaseForms)
{
    std::vector<std::string> texts =
        RealPathsMixing({"Grüße",  "Ελληνικά", "Русский", "中文", "façade", "Ærø", "Diyarbakır", "İzmir",
                         "Straße", "STRAẞE",   "ſtark",   "5 K",  "Ωmega",  "Ω",   "Åre",        "ǅemal",
                         "ꭰꮳ", "ა",        "ͅ",        "ﬁle",  "ς",      "Łódź"});
    ASSERT_GT(texts.size(), 1000u) << "too few paths below /usr";
    TFileListViewStore store;
    FillStore(store, texts);
    Writable(store).FilterOn = true;
    const char* const patterns[] = {".*/share/.*\\.(png|svg)", ".*/live 1[0-9]*/track 1.*", ".*/lib/.*[0-9]+.*",
                                    ".*s.*", ".*k.*", ".*i.*", ".*\\bs.*", ".*\\W\\W.*", "[^a-z]*", "[`-{].*",
                                    "[!-~].*", "[a-z\\-_.].*", ".*[[:alpha:]].*", "(?P<c>.)(?P=c).*", "(?^).*s.*",
                                    "(?^)S.*", ".*\\Q.PNG\\E", "[]a-z].*", "..", "a.*b", "(?s)a.b"};
    for (const char* pattern : patterns) {
        store.SetFilters({{C::flvColPath, 0, pattern, 0, 3, true, 0}});
        ApplyFilter(store);
        EXPECT_EQ(OutsideAscii(texts, store.FilterIndexMap), UpperFormMatchesOutsideAscii(texts, pattern))
            << "\"" << pattern << "\"";
    }
    // Patterns with letters of other scripts, on every row.
    for (const char* pattern : {".*grüße.*", ".*straße.*", ".*STRAẞE.*", ".*русский.*", ".*/Русский/.*", ".*ελληνικά.*",
                                ".*ς.*", ".*ω.*", ".*ǆ.*", ".*[0-9] \u212A.*", "[^é]*ſ.*",
                                ".*[äöü].*", ".*[ßẞ].*", "[^ß]*"}) {
        store.SetFilters({{C::flvColPath, 0, pattern, 0, 3, true, 0}});
        ApplyFilter(store);
        EXPECT_EQ(store.FilterIndexMap, UpperFormMatches(texts, pattern)) << "\"" << pattern << "\"";
    }
}

// The positions of the texts PCRE2 (8-bit, UTF) matches whole with the
// pattern, caseless or not.
TIntArray Pcre2Matches(const std::vector<std::string>& ATexts, const std::string& APattern, bool ACaseless)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code_8* code = pcre2_compile_8(
        reinterpret_cast<PCRE2_SPTR8>(APattern.data()), APattern.size(),
        PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED | (ACaseless ? PCRE2_CASELESS : 0u), &error, &offset, nullptr);
    EXPECT_NE(code, nullptr) << APattern;
    TIntArray out;
    if (code == nullptr)
        return out;
    pcre2_match_data_8* data = pcre2_match_data_create_from_pattern_8(code, nullptr);
    for (size_t i = 0; i < ATexts.size(); ++i)
        if (pcre2_match_8(code, reinterpret_cast<PCRE2_SPTR8>(ATexts[i].data()), ATexts[i].size(), 0, 0, data,
                          nullptr) >= 0)
            out.push_back(static_cast<int32_t>(i));
    pcre2_match_data_free_8(data);
    pcre2_code_free_8(code);
    return out;
}

// Real paths with words of other scripts put in, as the benchmark has them,
// and a text that is no valid UTF-8: a regular expression with letters of
// Latin, Cyrillic or Greek, ignoring case and not, finds exactly the rows
// PCRE2 finds. (Ignoring case parts from upper-casing only on characters
// none of these paths hold, such as "ẞ"; the test above has them.)
TEST(FileListViewFilterRegularExpressions, PatternsInOtherScriptsFindPcre2sRows)
{
    std::vector<std::string> texts =
        RealPathsMixing({"Grüße", "Ελληνικά", "Русский", "中文", "façade", "Ærøskøbing", "Türkçe", "naïve", "日本語",
                         "Ökonomie", "Česky", "Straße", "Ђорђе", "Ωmega", "Łódź-ŻÓŁW", "ГРЮШ", "ΕΛΛΗΝΙΚΆ"});
    ASSERT_GT(texts.size(), 1000u) << "too few paths below /usr";
    texts.push_back("/x/Straße\xff");
    TFileListViewStore store;
    FillStore(store, texts);
    Writable(store).FilterOn = true;
    for (const char* pattern :
         {".*grüße.*", ".*straße.*", ".*Straße.*", ".*русский.*", ".*Русский.*", ".*/Русский/.*", ".*ελληνικά.*",
          ".*Ελληνικά.*", ".*(ö|ø).*", ".*[а-я]+.*", "(?i).*GRÜßE.*", ".*ö?/usr.*", ".*/usr/.*|.*ü.*", ".*Ü{0}.*",
                                ".*(grüße|straße).*", ".*[äöü].*", ".*(русский|ελληνικά).*", ".*(ü|/usr).*"}) {
        for (const bool caseless : {true, false}) {
            // Upper-casing would make "(?i)" an unknown option.
            if (caseless && std::string_view(pattern).starts_with("(?i)"))
                continue;
            store.SetFilters({{C::flvColPath, 0, pattern, 0, 3, caseless, 0}});
            ApplyFilter(store);
            EXPECT_EQ(store.FilterIndexMap, Pcre2Matches(texts, pattern, caseless))
                << "\"" << pattern << "\"" << (caseless ? " ignoring case" : "");
        }
    }
}

// After a sort the items no longer lie in memory in the order of their
// positions, and the filter tests them as they lie: every filter shows
// exactly the items it showed before the sort, now at their new positions,
// in position order. Paths and audio tags, ASCII and not, every mode, one
// entry or several, and again after a second sort and after a removal.
TEST(FileListViewFilterAfterASort, ShowsTheSameItemsInPositionOrder)
{
    TFileListViewStore store;
    std::mt19937 random(31);
    const char* parts[] = {"Music", "music", "docs", "É", "é", "x", "ı", "7", "/"};
    constexpr int32_t kCount = 5000;
    for (int32_t i = 0; i < kCount; ++i) {
        std::string path = "/home";
        for (int k = static_cast<int>(random() % 5); k >= 0; --k)
            path += std::string("/") + parts[random() % std::size(parts)];
        path += "/f" + std::to_string(i);
        const int32_t item = AddTestItem(store, path, static_cast<int64_t>(random() % 1000));
        store.EditItem(item).ID = i;
        store.EditItem(item).Date = static_cast<double>(random() % 100000);
        if (random() % 3 != 0)
            AddTestAudio(store, item, parts[random() % std::size(parts)], "Title " + std::to_string(i % 50));
    }
    const std::vector<std::vector<TFileListViewFilterRec>> filters = {
        {Entry(C::flvColPath, "music", 1, true)},
        {Entry(C::flvColPath, "music", 1)},
        {Entry(C::flvColPath, "/HOME/É", 2, true)},
        {Entry(C::flvColPath, ".*/F1[0-9]*", 3, true)},
        {Entry(C::flvColAudioArtist, "é", 0)},
        {Entry(C::flvColAudioTitle, "title 7", 1, true), Entry(C::flvColPath, "docs/x", 1)},
        {Entry(C::flvColPath, "/", 1)},         // every item
        {Entry(C::flvColPath, "nowhere", 1)},   // none
        {},
    };
    // The IDs each filter shows with the items in their first order.
    std::vector<std::set<int32_t>> shown;
    Writable(store).FilterOn = true;
    for (const auto& filter : filters) {
        store.SetFilters(filter);
        ApplyFilter(store);
        std::set<int32_t> ids;
        for (const int32_t position : store.FilterIndexMap)
            ids.insert(store.Items[static_cast<size_t>(position)].ID);
        shown.push_back(ids);
    }
    EXPECT_EQ(shown[6].size(), static_cast<size_t>(kCount));
    EXPECT_TRUE(shown[7].empty());
    const auto check = [&](const char* AStep) {
        SCOPED_TRACE(AStep);
        for (size_t f = 0; f < filters.size(); ++f) {
            store.SetFilters(filters[f]);
            ApplyFilter(store);
            TIntArray expected;
            for (int32_t position = 0; position < store.GetItemCount(); ++position)
                if (shown[f].count(store.Items[static_cast<size_t>(position)].ID) != 0)
                    expected.push_back(position);
            EXPECT_EQ(store.FilterIndexMap, expected) << "filter " << f;
            EXPECT_EQ(store.RowCount(), static_cast<int32_t>(expected.size())) << "filter " << f;
        }
    };
    SortAscending(store, C::flvColDate, 0);
    check("after a sort by date");
    SortDescending(store, C::flvColPath, 0);
    check("after a sort by path");
    // A removal puts the items in place in memory again.
    store.RemoveItemsWhere([&](int32_t, const TFileListViewItem& AItem) {
        const bool goes = AItem.ID % 7 == 0;
        if (goes)
            for (std::set<int32_t>& ids : shown)
                ids.erase(AItem.ID);
        return goes;
    });
    check("after a removal");
    SortAscending(store, C::flvColSize, 0);
    check("after a sort by size");
}
