/*
 * Tests the colour list in four layers. The list file format covers six-hex-digit lines with CR
 * LF, reading under every line break and encoding, the size cap, and taking kept files once. The
 * three-way merge is checked against a plain reference. The store's per-colour counts are checked
 * against a model. The widget's keys, dragging, selection and drawing are checked last. A colour
 * is held as 0xBBGGRR and written as #RRGGBB. Each test builds its own lists, files go into a
 * TempDir removed afterwards, and regional settings changed by one test are reset inside it.
 */
#include "AdvancedColorListBox.h"

#include "QorRegional.h"
#include "QorTextFiles.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace {

using tktest::ReadFileBytes;
using tktest::TempDir;
using tktest::WriteFileBytes;
using F = TAdvancedColorListBoxColorFormat;

// Reads the widget's colours in index order, so a test can compare the whole list at once.
std::vector<TColor> ColorsOf(const TAdvancedColorListBox& AList)
{
    std::vector<TColor> colors;
    for (int32_t i = 0; i < AList.Count(); ++i)
        colors.push_back(AList.GetItemColor(i));
    return colors;
}

// --- File format ---

TEST(ColorListFile, WhiteThenBlackIsEighteenBytesAndEmptyListNoBytes)
{
    // An empty list writes zero bytes, and loading a zero-byte file succeeds with no items.
    TempDir dir;
    TAdvancedColorListBox list;
    EXPECT_TRUE(list.SaveToFile(dir.file("empty.txt")));
    EXPECT_EQ(ReadFileBytes(dir.file("empty.txt")), "");
    EXPECT_TRUE(list.LoadFromFile(dir.file("empty.txt"), false));
    EXPECT_EQ(list.Count(), 0);

    list.AddColor(0xFFFFFF);
    list.AddColor(0);
    // Bits above the low 24 are not written.
    list.SetAllowDuplicates(true);
    list.AddColor(0x12AA00FF);
    ASSERT_TRUE(list.SaveToFile(dir.file("sub/list.txt")));
    // Each colour is written as #RRGGBB with CR LF, so 0x12AA00FF keeps its low 24 bits 0xAA00FF
    // and reads red FF, green 00, blue AA. The save also creates the missing "sub" folder.
    EXPECT_EQ(ReadFileBytes(dir.file("sub/list.txt")), "#FFFFFF\r\n#000000\r\n#FF00AA\r\n");

    TAdvancedColorListBox again;
    ASSERT_TRUE(again.LoadFromFile(dir.file("sub/list.txt"), false));
    // Read back, the third colour is 0xAA00FF: the bits above 24 are gone for good.
    EXPECT_EQ(ColorsOf(again), (std::vector<TColor>{0xFFFFFF, 0, 0xAA00FF}));
}

TEST(ColorListFile, SaveIntoAFolderPathFailsAndKeepsNothingHalfWritten)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    TAdvancedColorListBox list;
    list.AddColor(0x123456);
    // Saving onto a folder's path fails, and the folder must still be a folder afterwards.
    EXPECT_FALSE(list.SaveToFile(dir.file("folder")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

// Saves what loads: the largest list the program can build (every colour
// once, 151 MB as text) is refused by every writer of colour lists, each
// saying why and leaving the old file as it was; the longest list the reader
// takes is written and read back whole.
TEST(ColorListFile, EveryWriterSavesOnlyWhatTheReaderLoadsAgain)
{
    TempDir dir;
    // Every 24-bit colour once: 2^24 colours at nine bytes each, more than the reader takes.
    std::vector<TColor> every(size_t{1} << 24);
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<TColor>(i);
    // Nine bytes a colour, three for the mark Save As writes.
    const std::vector<TColor> longest(every.begin(),
                                      every.begin() + static_cast<std::ptrdiff_t>((kMaxColorListFileSize - 3) / 9));
    const std::string old = "#123456\r\n";
    struct TWriter {
        const char* name;
        std::function<bool(const std::vector<TColor>&, const std::string&)> save;
    };
    // The three writers: the merged save at exit must report WriteFailed and TooLarge when it
    // refuses; Save As writes the file directly; the kept writer signals EFBIG in errno and, on
    // success, its file is renamed onto colors.txt so the same checks apply.
    const TWriter writers[] = {
        {"colors.txt at exit",
         [](const std::vector<TColor>& AColors, const std::string& APath) {
             TColorListBase base;
             TColorListSave save;
             save.Path = APath;
             save.Colors = AColors;
             const TColorListSaveResult result = SaveColorListMerged(base, save);
             if (!result.Saved()) {
                 EXPECT_EQ(result.Status, TMergedSaveStatus::WriteFailed);
                 EXPECT_EQ(result.Problem, TColorListFileProblem::TooLarge);
             }
             return result.Saved();
         }},
        {"Save As", [](const std::vector<TColor>& AColors, const std::string& APath) {
             return SaveColorListFile(AColors, APath);
         }},
        {"kept beside", [](const std::vector<TColor>& AColors, const std::string& APath) {
             // KeepColorListBeside takes the folder and gives the kept file's path, or "" when it
             // refuses.
             const std::string kept = KeepColorListBeside(AColors, std::filesystem::path(APath).parent_path().string());
             if (kept.empty())
                 EXPECT_EQ(errno, EFBIG);
             else
                 std::filesystem::rename(kept, APath);
             return !kept.empty();
         }},
    };
    for (const TWriter& writer : writers) {
        SCOPED_TRACE(writer.name);
        const std::string folder = dir.file(writer.name);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/colors.txt";
        WriteFileBytes(path, old);
        EXPECT_FALSE(writer.save(every, path));
        // A refused write leaves the old one-colour file byte for byte.
        EXPECT_EQ(ReadFileBytes(path), old);
        // Lock files stay by design; nothing else may.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Apart from the target, only lock files may remain, so any temporary file of a
            // refused write must have been removed.
            EXPECT_TRUE(name == "colors.txt" || name.ends_with(".lock")) << name << " stayed";
        }
        ASSERT_TRUE(writer.save(longest, path));
        TColorListStore store;
        // The longest accepted list must load back whole: the store's count equals the number of
        // colours written.
        ASSERT_TRUE(LoadColorListFile(store, path, true));
        EXPECT_EQ(static_cast<size_t>(store.Count()), longest.size());
    }
}

// A kept file a list took counts once, whoever saves it: still there as it
// was taken, its colours are the list's to add and the save removes it; taken
// by another window meanwhile (its colours are in colors.txt), they are not
// added again; a file kept later under its name, or changed since, stays.
TEST(ColorListFile, TakenKeptFilesCountOnceAndOnlyTheVeryFileIsRemoved)
{
    enum class TMeanwhile { Nothing, TakenByAnother, KeptAgainUnderItsName, Changed };
    struct TCase {
        const char* name;
        TMeanwhile meanwhile;
        std::string expected; // colors.txt after the save
        bool keptStays;
    };
    // Every case expects colors.txt to start with white and 0x563412 and to hold exactly two
    // colours. The kept colour must never be doubled, and only in the "nothing" case is the kept
    // file removed and reported.
    const TCase cases[] = {
        {"nothing", TMeanwhile::Nothing, "#FFFFFF\r\n#123456\r\n", false},
        {"taken by another", TMeanwhile::TakenByAnother, "#FFFFFF\r\n#123456\r\n", false},
        {"kept again under its name", TMeanwhile::KeptAgainUnderItsName, "#FFFFFF\r\n#123456\r\n",
         true},
        {"changed", TMeanwhile::Changed, "#FFFFFF\r\n#123456\r\n", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("colors.txt");
        const std::string kept = dir.file("colors-unsaved.txt");
        // colors.txt holds white and the kept file holds #123456, which is colour 0x563412.
        // base.Keep records white as the list this window read.
        WriteFileBytes(path, "#FFFFFF\r\n");
        WriteFileBytes(kept, "#123456\r\n");
        TColorListBase base;
        base.Keep({0xFFFFFF}, path);
        const std::vector<TKeptColorList> found = FindKeptColorLists(path);
        ASSERT_EQ(found.size(), 1u);
        TColorListSave save;
        save.Path = path;
        save.AllowDuplicates = true;
        save.Colors = {0xFFFFFF, 0x563412};
        // Taken records that this window took the found kept file and its one colour.
        save.Taken = {{found[0], {0x563412}}};
        switch (c.meanwhile) {
        case TMeanwhile::Nothing:
            break;
        case TMeanwhile::TakenByAnother:
            // Another window saved the kept colour into colors.txt through a rename and removed
            // the kept file.
            WriteFileBytes(path + ".new", "#FFFFFF\r\n#123456\r\n");
            std::filesystem::rename(path + ".new", path);
            std::filesystem::remove(kept);
            break;
        case TMeanwhile::KeptAgainUnderItsName:
            WriteFileBytes(path + ".new", "#FFFFFF\r\n#123456\r\n");
            std::filesystem::rename(path + ".new", path);
            std::filesystem::remove(kept);
            // A new kept file gets the same free name, because the old one was removed. Its
            // content differs, so it must stay.
            ASSERT_EQ(KeepColorListBeside({0xFFFFFF, 0x563412, 0xEFCDAB}, dir.str()), kept);
            break;
        case TMeanwhile::Changed:
            // The very file taken has changed since, so the save must leave it alone.
            WriteFileBytes(kept, "#123456\r\n#ABCDEF\r\n");
            break;
        }
        // The kept file's bytes before the save, so that a file that stays can be checked
        // unchanged.
        const std::string keptBefore = std::filesystem::exists(kept) ? ReadFileBytes(kept) : "";
        const TColorListSaveResult result = SaveColorListMerged(base, save);
        ASSERT_TRUE(result.Saved()) << result.Reason;
        const std::string written = ReadFileBytes(path);
        // Checking the prefix and the number of '#' pins that no colour was added twice without
        // fixing anything beyond the expected lines.
        EXPECT_EQ(written.substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(std::count(written.begin(), written.end(), '#'), std::count(c.expected.begin(), c.expected.end(), '#'))
            << written;
        EXPECT_EQ(std::filesystem::exists(kept), c.keptStays);
        if (c.keptStays)
            EXPECT_EQ(ReadFileBytes(kept), keptBefore);
        // Removed names the kept file only when it was still the very file taken.
        EXPECT_EQ(result.Removed, c.meanwhile == TMeanwhile::Nothing ? std::vector<std::string>{kept}
                                                                     : std::vector<std::string>{});
    }
}

TEST(ColorListFile, ReaderTakesOnlyLinesOfSixHexDigits)
{
    struct Case {
        const char* line;
        bool taken;
    };
    // Each taken line gives #FF00AA, which is 0xAA00FF. '#' marks anywhere are dropped
    // ("FF#00#AA") and bytes below 33 at either end are trimmed. Inner blanks, five or seven
    // digits, non-hex letters, signs, trailing text and leading bytes of 128 or more are refused.
    const Case cases[] = {
        {"ff00aa", true},    {"#FF00AA", true},     {"##FF00AA", true}, {"FF#00#AA", true},
        {" \t#ff00AA \t", true}, {"\x01" "FF00AA\x1f", true},
        {"FF 00 AA", false}, {"#FF00A", false},     {"#FF00AAB", false}, {"#GG0000", false},
        {"-12345", false},   {"$12345", false},     {"+12345", false},  {"", false},
        {"# # #", false},    {"FF00AA // red", false}, {"\xC2\xA0" "FF00AA", false},
    };
    for (const Case& c : cases) {
        std::vector<TColor> got;
        // Each line is read alone, ended by CR LF.
        ReadColorListText(std::string(c.line) + "\r\n", [&](TColor color) { got.push_back(color); });
        EXPECT_EQ(got, c.taken ? std::vector<TColor>{0xAA00FF} : std::vector<TColor>{}) << c.line;
    }
}

TEST(ColorListFile, DuplicatesRefusedOnlyWhenAsked)
{
    TempDir dir;
    // The file holds red, a line that is no colour, green, red again in lower case, and black.
    WriteFileBytes(dir.file("dups.txt"), "#FF0000\r\nnot a colour\r\n#00FF00\r\nff0000\r\n#000000\r\n");
    struct Case {
        bool allow;
        std::vector<TColor> expected;
    };
    const Case cases[] = {
        // Black is listed already; red appears twice in the file.
        {false, {0, 0xFF, 0xFF00}},
        {true, {0, 0xFF, 0xFF00, 0xFF, 0}},
    };
    for (const Case& c : cases) {
        TAdvancedColorListBox list;
        list.SetAllowDuplicates(c.allow);
        // Black is in the list before loading, so without duplicates both it and the second red
        // from the file are refused.
        list.AddColor(0);
        EXPECT_TRUE(list.LoadFromFile(dir.file("dups.txt"), false));
        EXPECT_EQ(ColorsOf(list), c.expected) << c.allow;
        // The count per colour follows removals: a colour removed is accepted again.
        list.ClearColors();
        // After clearing, the first red goes to index 0. The second is added at 1 only with
        // duplicates allowed, else refused with -1, so the per-colour count dropped to zero on
        // clearing.
        EXPECT_EQ(list.AddColor(0xFF), 0);
        EXPECT_EQ(list.AddColor(0xFF), c.allow ? 1 : -1);
    }
}

TEST(ColorListFile, LineEndsAndEncodingsMadeByIconvReadAlike)
{
    // The test needs iconv, from the libc-bin package.
    ASSERT_TRUE(tktest::ToolInstalled("iconv", "libc-bin"));
    TempDir dir;
    const std::string lines[] = {"#102030", "oops", "a0B0c0"};
    struct Case {
        const char* name;
        const char* breakChars;
        const char* iconvTo; // nullptr: the bytes as written
        const char* mark;
    };
    // Each of the three line breaks, a UTF-8 mark, and UTF-16 in both byte orders. Explicit LE and
    // BE targets make iconv write no mark, so the test adds one itself.
    const Case cases[] = {
        {"crlf", "\r\n", nullptr, ""},
        {"lf", "\n", nullptr, ""},
        {"cr", "\r", nullptr, ""},
        {"utf8bom", "\r\n", nullptr, "\xEF\xBB\xBF"},
        {"utf16le", "\r\n", "UTF-16LE", "\xFF\xFE"},
        {"utf16be", "\n", "UTF-16BE", "\xFE\xFF"},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const std::string& l : lines)
            text += l + c.breakChars;
        const std::string plain = dir.file(std::string(c.name) + ".utf8");
        const std::string file = dir.file(std::string(c.name) + ".txt");
        WriteFileBytes(plain, text);
        if (c.iconvTo) {
            int exitCode = -1;
            const std::string bytes = tktest::RunCommand("iconv -f UTF-8 -t " + std::string(c.iconvTo) + " " +
                                                             tktest::ShellQuote(plain),
                                                         &exitCode);
            ASSERT_EQ(exitCode, 0);
            WriteFileBytes(file, c.mark + bytes);
        } else {
            WriteFileBytes(file, c.mark + text);
        }
        TAdvancedColorListBox list;
        EXPECT_TRUE(list.LoadFromFile(file, false)) << c.name;
        // Both valid lines are read in either case of hex digit: #102030 becomes 0x302010 and
        // a0B0c0 becomes 0xC0B0A0, and the junk line is skipped.
        EXPECT_EQ(ColorsOf(list), (std::vector<TColor>{0x302010, 0xC0B0A0})) << c.name;
    }
}

TEST(ColorListFile, MixedLineBreaksEachEndALine)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<TColor> expected;
    };
    // CR LF counts as one break, and a lone CR or LF each ends a line. "\n\r" is two breaks with
    // an empty line between them, which gives no colour.
    const Case cases[] = {
        {"lf inside crlf", "#102030\r\n#405060\n#708090\r\n", {0x302010, 0x605040, 0x908070}},
        {"cr inside crlf", "#102030\r\n#405060\r#708090\r\n", {0x302010, 0x605040, 0x908070}},
        {"lf cr", "#102030\n\r#405060", {0x302010, 0x605040}},
        {"all three", "#102030\r#405060\n#708090\r\n#A0B0C0", {0x302010, 0x605040, 0x908070, 0xC0B0A0}},
    };
    for (const Case& c : cases) {
        std::vector<TColor> colors;
        ReadColorListText(c.text, [&colors](TColor AColor) { colors.push_back(AColor); });
        EXPECT_EQ(colors, c.expected) << c.name;
    }
}

TEST(ColorListFile, MissingFolderFifoAndLargeLoadsKeepTheList)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    // A missing file, a folder, a FIFO and an empty name all fail, and the list keeps its two
    // colours even when clearing was asked.
    for (const std::string& name : {dir.file("missing.txt"), dir.file("folder"), fifo, std::string()}) {
        for (bool clearFirst : {false, true}) {
            TAdvancedColorListBox list;
            list.AddColor(0x111111);
            list.AddColor(0x222222);
            EXPECT_FALSE(list.LoadFromFile(name, clearFirst)) << name;
            EXPECT_EQ(ColorsOf(list), (std::vector<TColor>{0x111111, 0x222222})) << name;
        }
    }
    // A file over the cap is refused unread, on every path through the list.
    const std::string big = dir.file("big.txt");
    WriteFileBytes(big, "#ABCDEF\r\n");
    // resize_file pads with zero bytes, so the file is one byte over the cap yet starts with a
    // valid line; it must still be refused unread.
    std::filesystem::resize_file(big, kMaxColorListFileSize + 1);
    for (bool clearFirst : {false, true}) {
        TAdvancedColorListBox list;
        list.AddColor(0x111111);
        EXPECT_EQ(list.LoadListFile(big, clearFirst), TColorListFileResult::TooLarge);
        EXPECT_FALSE(list.LoadFromFile(big, clearFirst));
        EXPECT_EQ(ColorsOf(list), std::vector<TColor>{0x111111});
    }
    // Clearing happens only once the file was read.
    WriteFileBytes(dir.file("one.txt"), "#ABCDEF");
    TAdvancedColorListBox list;
    list.AddColor(0x111111);
    EXPECT_TRUE(list.LoadFromFile(dir.file("one.txt"), true));
    EXPECT_EQ(ColorsOf(list), std::vector<TColor>{0xEFCDAB});
}

// The reader opens the file once: what it is decides before anything is read,
// and the read itself stops one byte past the cap.
TEST(ColorListFile, ReadResultPerKindOfFile)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    const std::string huge = dir.file("huge.txt");
    WriteFileBytes(huge, "#ABCDEF\r\n");
    // A sparse file of 1 GiB, to check that the reader stops past the cap instead of reading it
    // all.
    std::filesystem::resize_file(huge, int64_t{1} << 30);
    const std::string atCap = dir.file("cap.txt");
    WriteFileBytes(atCap, "#ABCDEF\r\n");
    // Exactly at the cap is accepted. The zero bytes after the first line trim to empty and give
    // no colour.
    std::filesystem::resize_file(atCap, kMaxColorListFileSize);
    // The length 16 is given because the bytes hold NULs: a two-byte mark followed by seven
    // two-byte characters.
    WriteFileBytes(dir.file("utf16.txt"), std::string("\xFF\xFE#\0A\0B\0C\0D\0E\0F\0", 16));
    // A missing file, a folder and a missing parent folder all count as Missing. A FIFO and
    // /dev/zero count as Unreadable and must not block the reader. A failed read leaves the text
    // empty, so no colours follow.
    struct Case {
        std::string name;
        TColorListFileResult result;
        std::vector<TColor> colors;
    } cases[] = {
        {dir.file("missing.txt"), TColorListFileResult::Missing, {}},
        {dir.file("folder"), TColorListFileResult::Missing, {}},
        {dir.file("missing/colors.txt"), TColorListFileResult::Missing, {}},
        {fifo, TColorListFileResult::Unreadable, {}},
        {"/dev/zero", TColorListFileResult::Unreadable, {}},
        {huge, TColorListFileResult::TooLarge, {}},
        {atCap, TColorListFileResult::Loaded, {0xEFCDAB}},
        {dir.file("utf16.txt"), TColorListFileResult::Loaded, {0xEFCDAB}},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(ReadColorListFile(c.name, text), c.result) << c.name;
        std::vector<TColor> colors;
        ReadColorListText(text, [&colors](TColor AColor) { colors.push_back(AColor); });
        EXPECT_EQ(colors, c.colors) << c.name;
    }
}

// --- Store ---

// A list file changed by another picker since this one read it: this one's
// removals and additions since then go into what the file holds now.
TEST(ColorListFile, MergeKeepsTheChangesOfBoth)
{
    constexpr TColor W = 0xFFFFFF, K = 0, A = 0x563412, B = 0x578B2E, C = 0x0000FF;
    struct Case {
        const char* what;
        std::vector<TColor> base, ours, theirs;
        bool duplicates;
        std::vector<TColor> merged;
    };
    // The merge keeps what the file holds now, minus this side's removals, then appends this
    // side's additions in order. Without duplicates an addition already present is skipped. A mere
    // reordering here changes nothing ("moved here"), and an emptied file keeps only this side's
    // addition.
    const Case cases[] = {
        {"both added", {W, K}, {W, K, B}, {W, K, A}, false, {W, K, A, B}},
        {"nothing here", {W, K}, {W, K}, {W, K, A}, false, {W, K, A}},
        {"removed here", {W, K}, {K, B}, {W, K, A}, false, {K, A, B}},
        {"removed there", {W, K}, {W, K, B}, {K}, false, {K, B}},
        {"the same added", {W, K}, {W, K, A}, {W, K, A}, false, {W, K, A}},
        {"the same added, duplicates", {W, K}, {W, K, A}, {W, K, A}, true, {W, K, A, A}},
        {"one of two removed", {A, K, A}, {K, A}, {A, K, A, C}, true, {K, A, C}},
        {"added twice", {W}, {W, A, B, A}, {W, C}, true, {W, C, A, B, A}},
        {"moved here", {W, K}, {K, W}, {W, K, C}, false, {W, K, C}},
        {"file emptied", {W, K}, {W, K, A}, {}, false, {A}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeColorLists(c.base, c.ours, c.theirs, c.duplicates), c.merged) << c.what;
}

// The merge as first written: counts per colour, and for every added colour
// whether the result holds it yet (a set beside it, as a scan of the result
// would tell, so that lists of 10^5 colours stay quick to check).
std::vector<TColor> PlainMerge(const std::vector<TColor>& ABase, const std::vector<TColor>& AOurs,
                               const std::vector<TColor>& ATheirs, bool AAllowDuplicates)
{
    std::unordered_map<TColor, int64_t> ourCounts, balance;
    for (const TColor c : AOurs)
        ++ourCounts[c], ++balance[c];
    for (const TColor c : ABase)
        --balance[c];
    std::vector<TColor> result;
    std::unordered_set<TColor> held;
    for (const TColor c : ATheirs) {
        const auto found = balance.find(c);
        if (found != balance.end() && found->second < 0) {
            ++found->second;
            continue;
        }
        result.push_back(c);
        held.insert(c);
    }
    std::unordered_map<TColor, int64_t> seen;
    for (const TColor c : AOurs) {
        const int64_t added = balance[c];
        // Of a colour's occurrences here, the first ourCounts - added match the base. Only the
        // later ones are additions. For example, base W, ours W A B A and theirs W C give W C A B
        // A with duplicates allowed.
        if (added <= 0 || ++seen[c] <= ourCounts[c] - added)
            continue;
        // Without duplicates, held refuses an addition already in the result, whether it came from
        // theirs or from an earlier addition.
        if (!AAllowDuplicates && held.count(c) > 0)
            continue;
        result.push_back(c);
        held.insert(c);
    }
    return result;
}

// Lists without repeats (merged a bit per colour) and with them, colours
// above 24 bits, both sides adding and removing the same colours: the merge
// gives what the plain definition gives.
TEST(ColorListFile, MergeAgreesWithThePlainDefinition)
{
    // W has a bit above 24, so the merge must keep it apart from its low 24 bits.
    constexpr TColor A = 0x112233, B = 0x445566, C = 0x778899, D = 0xAABBCC, W = 0x01000005;
    struct Case {
        const char* what;
        std::vector<TColor> base, ours, theirs;
    };
    const Case cases[] = {
        {"distinct, both sides add and remove", {A, B, C}, {B, C, D}, {A, C, D, 7}},
        {"distinct, the same removed on both sides", {A, B}, {B}, {B}},
        {"distinct, added here and there", {A}, {A, B, C}, {A, C, B}},
        {"repeats in the base", {A, A, B}, {A, B, C}, {A, A, B, C}},
        {"repeats here", {A}, {A, B, B, C, B}, {A, B}},
        {"repeats there", {A, B}, {B, C}, {A, A, B, B, C}},
        {"colour above 24 bits", {A, W}, {W, B}, {A, W, C}},
        {"empty base", {}, {A, B}, {B, C}},
        {"everything removed", {A, B, C}, {}, {C, B, A}},
        {"read in other case, the same colours", {0xABCDEF}, {0xABCDEF, 0xFEDCBA}, {0xABCDEF}},
    };
    for (const Case& c : cases)
        for (const bool duplicates : {false, true})
            EXPECT_EQ(MergeColorLists(c.base, c.ours, c.theirs, duplicates),
                      PlainMerge(c.base, c.ours, c.theirs, duplicates))
                << c.what << (duplicates ? ", duplicates allowed" : "");

    // Random lists from a few colours (many repeats) and from many (few).
    std::mt19937 random(71);
    for (int round = 0; round < 400; ++round) {
        // Even rounds draw from six colours (many repeats), odd ones from 5000. Every seventh
        // round sets bit 25 on every colour.
        const TColor range = round % 2 == 0 ? 6 : 5000;
        const auto list = [&] {
            std::vector<TColor> colors(random() % 40);
            for (TColor& c : colors)
                c = static_cast<TColor>(random() % range) | (round % 7 == 0 ? 0x02000000u : 0u);
            // For the large range, two rounds in three make each list distinct, then shuffle it.
            if (range > 6 && round % 3 != 0) {
                std::sort(colors.begin(), colors.end());
                colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
                std::shuffle(colors.begin(), colors.end(), random);
            }
            return colors;
        };
        const std::vector<TColor> base = list(), ours = list(), theirs = list();
        const bool duplicates = round % 4 < 2;
        ASSERT_EQ(MergeColorLists(base, ours, theirs, duplicates), PlainMerge(base, ours, theirs, duplicates))
            << "round " << round;
    }
}

// Longer lists with every share of repeats, from a few colours to the whole
// 32-bit range (0 and the largest value among them), lists long enough that
// the merge keeps a state per colour (with and without colours above 24 bits
// among them), colours listed about as often as that state counts, and a
// colour listed more often than the merge's narrow counts hold: the same as
// the plain definition.
TEST(ColorListFile, MergeOfLongListsWithRepeatsAgreesWithThePlainDefinition)
{
    std::mt19937 random(2024);
    struct Case {
        // Lists are at most longest long, and those over 3000 are at least half of it.
        // repeatPercent is the chance that an entry copies an earlier one.
        TColor range; // colours drawn below it; 0: any 32-bit value
        int repeatPercent;
        size_t longest;
        int rounds;
    };
    const Case cases[] = {{40, 0, 3000, 6},         {3000, 1, 3000, 6},        {3000, 50, 3000, 6},
                          {1u << 24, 1, 3000, 6},   {1u << 24, 50, 3000, 6},   {0, 10, 3000, 6},
                          {1u << 24, 0, 200000, 2}, {1u << 24, 50, 200000, 2}, {1u << 25, 10, 200000, 2}};
    for (const Case& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            const auto list = [&] {
                std::vector<TColor> colors(c.longest > 3000 ? c.longest / 2 + random() % (c.longest / 2)
                                                            : random() % c.longest);
                for (size_t i = 0; i < colors.size(); ++i) {
                    if (i > 0 && static_cast<int>(random() % 100) < c.repeatPercent)
                        colors[i] = colors[random() % i];
                    else if (c.range == 0)
                        colors[i] = round == 0 && i < 2 ? (i == 0 ? 0u : 0xFFFFFFFFu) : static_cast<TColor>(random());
                    else
                        colors[i] = static_cast<TColor>(random() % c.range);
                }
                return colors;
            };
            // Ours and theirs mostly the base, changed: as lists merged are.
            const std::vector<TColor> base = list();
            std::vector<TColor> ours = base, theirs = base;
            const std::vector<TColor> ourMore = list(), theirMore = list();
            // Each side drops about one colour in ten of the base and appends the first third of
            // another random list.
            ours.erase(std::remove_if(ours.begin(), ours.end(), [&](TColor) { return random() % 10 == 0; }),
                       ours.end());
            theirs.erase(std::remove_if(theirs.begin(), theirs.end(), [&](TColor) { return random() % 10 == 0; }),
                         theirs.end());
            ours.insert(ours.end(), ourMore.begin(), ourMore.begin() + static_cast<ptrdiff_t>(ourMore.size() / 3));
            theirs.insert(theirs.end(), theirMore.begin(),
                          theirMore.begin() + static_cast<ptrdiff_t>(theirMore.size() / 3));
            for (const bool duplicates : {false, true})
                ASSERT_EQ(MergeColorLists(base, ours, theirs, duplicates), PlainMerge(base, ours, theirs, duplicates))
                    << "range " << c.range << ", " << c.repeatPercent << " % repeats, round " << round
                    << (duplicates ? ", duplicates allowed" : "");
        }
    }

    constexpr TColor A = 0x102030, B = 0x405060, C = 0x708090;
    const auto many = [](TColor AColor, size_t ACount, std::vector<TColor> AAfter) {
        std::vector<TColor> colors(ACount, AColor);
        colors.insert(colors.end(), AAfter.begin(), AAfter.end());
        return colors;
    };
    // A list short and one long enough for the bit per colour.
    for (const size_t count : {40000, 70000}) {
        // A is listed count times in the base, three more here and ten fewer there, with B and C
        // after it.
        const std::vector<TColor> base = many(A, count, {B}), ours = many(A, count + 3, {B, C}),
                                  theirs = many(A, count - 10, {C, B});
        for (const bool duplicates : {false, true})
            EXPECT_EQ(MergeColorLists(base, ours, theirs, duplicates), PlainMerge(base, ours, theirs, duplicates))
                << count << (duplicates ? ", duplicates allowed" : ", duplicates refused");
        // Theirs as it is, then the three more here and the one new.
        EXPECT_EQ(MergeColorLists(base, ours, theirs, true), many(A, count - 10, {C, B, A, A, A, C})) << count;
    }

    // Among enough other colours that each colour's count is kept beside it
    // (with the others here too, and with a short list here), colours the
    // base lists up to as often as that count holds and more often, each
    // listed from two fewer to three more times here, taking turns, and
    // there once or not at all.
    std::vector<TColor> others(40000);
    for (size_t i = 0; i < others.size(); ++i)
        others[i] = static_cast<TColor>(2 * i);
    for (const bool othersHere : {true, false})
        for (const size_t inBase : {0, 1, 6, 7, 8}) {
            std::vector<TColor> base = others, ours = othersHere ? others : std::vector<TColor>{}, theirs = others;
            for (size_t round = 0; round < inBase + 3; ++round)
                for (size_t k = 0; k < 6; ++k) {
                    const TColor probe = static_cast<TColor>(2 * k + 1);
                    if (round < inBase)
                        base.push_back(probe);
                    // Probe k is listed here max(0, inBase + k - 2) times, that is from two fewer
                    // to three more than the base; odd probes are listed there once.
                    if (round + 2 < inBase + k)
                        ours.push_back(probe);
                    if (round == 0 && k % 2 == 1)
                        theirs.push_back(probe);
                }
            for (const bool duplicates : {false, true})
                EXPECT_EQ(MergeColorLists(base, ours, theirs, duplicates), PlainMerge(base, ours, theirs, duplicates))
                    << inBase << " times in the base" << (othersHere ? "" : ", a short list here")
                    << (duplicates ? ", duplicates allowed" : ", duplicates refused");
        }
}

// The reading as first written: each line cut at CR LF, LF or CR, its "#"
// removed, trimmed of bytes below 33, taken when six hex digits remain.
std::vector<TColor> PlainRead(const std::string& AText)
{
    // A text without CR or LF may still use another break that DetectLineBreakChars names; an
    // empty answer keeps the text as one line.
    std::vector<std::string> lines;
    if (AText.find_first_of("\r\n") == std::string::npos) {
        const std::string other = DetectLineBreakChars(AText);
        size_t start = 0;
        for (size_t hit; !other.empty() && (hit = AText.find(other, start)) != std::string::npos;
             start = hit + other.size())
            lines.push_back(AText.substr(start, hit - start));
        lines.push_back(AText.substr(start));
    } else {
        std::string line;
        for (size_t i = 0; i < AText.size(); ++i) {
            if (AText[i] == '\r' || AText[i] == '\n') {
                lines.push_back(line);
                line.clear();
                if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n')
                    ++i;
            } else {
                line += AText[i];
            }
        }
        lines.push_back(line);
    }
    std::vector<TColor> colors;
    for (std::string line : lines) {
        // Every '#' goes, and then bytes below 33 are trimmed from both ends: "##102030 " still
        // becomes "102030".
        line.erase(std::remove(line.begin(), line.end(), '#'), line.end());
        while (!line.empty() && static_cast<unsigned char>(line.back()) < 33)
            line.pop_back();
        while (!line.empty() && static_cast<unsigned char>(line.front()) < 33)
            line.erase(0, 1);
        if (line.size() != 6 || !std::all_of(line.begin(), line.end(), [](char c) { return std::isxdigit(c); }))
            continue;
        const TColor rgb = static_cast<TColor>(std::stoul(line, nullptr, 16));
        // Red and blue are swapped into the 0xBBGGRR order: "102030" becomes 0x302010.
        colors.push_back((rgb >> 16) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    return colors;
}

// Lines as saving writes them are read on the spot, every other line the
// long way: both give what the plain reading gives, and a file's bytes that
// are taken as they are decode to themselves.
TEST(ColorListFile, QuickReadingAgreesWithThePlainReading)
{
    // Edge texts: a break at the end or missing, empty lines, only "#", a lone CR, short and long
    // lines, a trailing "#", and a non-ASCII separator.
    const std::string texts[] = {
        "#102030\r\n#A0b0C0\n#405060\r#708090",
        "#102030\r\n",
        "#102030",
        "#10203\r\n#1020304\r\n##102030\r\n#102030 \r\n 102030\r\n#GG0000\r\n#102030#\r\n",
        "#102030\n\r\n\r#405060\r\r\n",
        "\r\n\r\n#ffffff",
        "#102030\xE2\x80\xA8#405060",
        "",
        "#",
        "#102030\r",
        "\r",
        "x\r",
        "#10203\r",
    };
    for (const std::string& text : texts) {
        std::vector<TColor> colors;
        ReadColorListText(text, [&colors](TColor AColor) { colors.push_back(AColor); });
        EXPECT_EQ(colors, PlainRead(text)) << testing::PrintToString(text);
    }
    std::mt19937 random(73);
    const std::string bytes = "#0123456789abcdefABCDEFgG \t\r\n\r\n#";
    // 3000 random texts mix well-formed lines "#A1b2C3\r\n" with single bytes from a small
    // alphabet of hex digits, blanks, breaks and '#'.
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (size_t n = random() % 60; n > 0; --n)
            text += random() % 3 == 0 ? std::string("#A1b2C3\r\n") : std::string(1, bytes[random() % bytes.size()]);
        std::vector<TColor> colors;
        ReadColorListText(text, [&colors](TColor AColor) { colors.push_back(AColor); });
        ASSERT_EQ(colors, PlainRead(text)) << testing::PrintToString(text);
    }

    TempDir dir;
    // Raw files, including starts that could be taken for encoding marks, NUL bytes and stray high
    // bytes. The reader's text must equal DecodeTextFileBytes of the same bytes.
    const std::string files[] = {
        "#102030\r\n",
        "+/v8-#102030\r\n",
        "+/v#102030\r\n",
        "\xEF\xBB\xBF#102030\r\n",
        std::string("#\0" "1\0" "0\0" "2\0", 8),
        "#102030 \xE9\r\n",
        "\xFF\xFE#\0001\0",
        "x",
        "\x7F#102030\x01\r\n",
    };
    for (const std::string& bytes : files) {
        WriteFileBytes(dir.file("list.txt"), bytes);
        std::string text;
        ASSERT_EQ(ReadColorListFile(dir.file("list.txt"), text), TColorListFileResult::Loaded);
        EXPECT_EQ(text, DecodeTextFileBytes(bytes)) << testing::PrintToString(bytes);
    }
}

// The counts the store keeps (a bit per colour, a count past the first, a
// table for colours above 24 bits) against a plain count of the list, through
// every change, short and long lists cleared alike.
TEST(ColorListStore, CountsFollowEveryChange)
{
    std::mt19937 random(7);
    TColorListStore store;
    store.AllowDuplicates = true;
    std::vector<TColor> model;
    // Fifty low colours, and one in five with bit 24 set, so both the per-colour bit and the table
    // for colours above 24 bits are used.
    const auto color = [&] {
        const TColor c = static_cast<TColor>(random() % 50);
        return random() % 5 == 0 ? c | 0x01000000u : c;
    };
    for (int step = 0; step < 4000; ++step) {
        switch (random() % 9) {
        case 0:
        case 1:
        case 2:
            // Duplicates are allowed in two steps of three. A refused add must return -1, an
            // accepted one the new index.
            store.AllowDuplicates = random() % 3 != 0;
            if (const TColor c = color();
                store.AllowDuplicates || std::find(model.begin(), model.end(), c) == model.end()) {
                EXPECT_EQ(store.AddColor(c), static_cast<int32_t>(model.size()));
                model.push_back(c);
            } else {
                EXPECT_EQ(store.AddColor(c), -1);
            }
            break;
        case 3:
            if (!model.empty()) {
                const size_t at = random() % model.size();
                model[at] = color();
                store.SetColor(static_cast<int32_t>(at), model[at]);
            }
            break;
        case 4: {
            std::vector<bool> flags(model.size());
            std::vector<TColor> kept;
            // Each colour is flagged with chance one in four, and the unflagged ones form the
            // expected list.
            for (size_t i = 0; i < model.size(); ++i)
                if (!(flags[i] = random() % 4 == 0))
                    kept.push_back(model[i]);
            store.RemoveFlagged(flags);
            model = kept;
            break;
        }
        case 5:
            model.resize(model.size() / 2);
            store.Truncate(static_cast<int32_t>(model.size()));
            break;
        case 6: {
            // AppendUnchecked skips the duplicate check, so it adds repeats even while duplicates
            // are refused, which the counts must still follow.
            std::vector<TColor> more(random() % 3 == 0 ? 5000 : 5);
            for (TColor& c : more)
                c = color();
            store.AppendUnchecked(more);
            model.insert(model.end(), more.begin(), more.end());
            break;
        }
        case 7:
            if (random() % 4 == 0) {
                store.Clear();
                model.clear();
            }
            break;
        default:
            if (model.size() > 1) {
                const auto from = static_cast<int32_t>(random() % model.size());
                const auto to = static_cast<int32_t>(random() % model.size());
                store.Move(from, to);
                const TColor moved = model[static_cast<size_t>(from)];
                model.erase(model.begin() + from);
                model.insert(model.begin() + to, moved);
            }
        }
        ASSERT_EQ(store.Colors(), model) << "step " << step;
        // IndexOfColor must give the first occurrence, or -1, for all 100 probes, with and without
        // the high bit.
        for (TColor c = 0; c < 50; ++c)
            for (const TColor probe : {c, c | 0x01000000u}) {
                const auto found = std::find(model.begin(), model.end(), probe);
                ASSERT_EQ(store.IndexOfColor(probe), found == model.end() ? -1 : static_cast<int32_t>(found - model.begin()))
                    << "step " << step << ", colour " << probe;
            }
    }
    // A copy must answer the same, so the counts are copied along with the colours.
    const TColorListStore copy = store;
    EXPECT_EQ(copy.Colors(), store.Colors());
    for (TColor c = 0; c < 50; ++c)
        EXPECT_EQ(copy.Contains(c), store.Contains(c));
}

TEST(ColorListStore, MoveAndRemoveKeepCountsAndOrder)
{
    TColorListStore store;
    for (TColor c : {1u, 2u, 3u, 4u})
        store.AddColor(c);
    // Move takes the item out and reinserts it at the target: 1 2 3 4 becomes 2 3 4 1.
    store.Move(0, 3);
    EXPECT_EQ(store.Colors(), (std::vector<TColor>{2, 3, 4, 1}));
    store.Move(3, 1);
    EXPECT_EQ(store.Colors(), (std::vector<TColor>{2, 1, 3, 4}));
    // Items 0 and 2 of 2 1 3 4, the colours 2 and 3, are removed.
    store.RemoveFlagged({true, false, true, false});
    EXPECT_EQ(store.Colors(), (std::vector<TColor>{1, 4}));
    EXPECT_EQ(store.IndexOfColor(2), -1);
    EXPECT_EQ(store.AddColor(2), 2);
    store.AllowDuplicates = true;
    store.AddColor(4);
    EXPECT_EQ(store.IndexOfColor(4), 1);
    // Setting the first 4 to 9 leaves the second 4, at index 3, as the first occurrence.
    store.SetColor(1, 9);
    EXPECT_EQ(store.IndexOfColor(4), 3);
    EXPECT_EQ(store.IndexOfColor(9), 1);
}

// --- Widget ---

TEST(AdvancedColorListBox, SetColorFormatTextReadsNamesInAnyCase)
{
    struct Case {
        const char* name;
        F expected;
    };
    const Case cases[] = {
        {"rgb %", F::cfRGBP}, {"RGB%", F::cfRGBP},  {" rgbp\t", F::cfRGBP}, {"TColor", F::cfTColor},
        {"tcol", F::cfTColor}, {"xyz", F::cfXYZ},   {"Cmyk", F::cfCMYK},    {"c m y", F::cfCMY},
        {"hsv", F::cfHSV},     {"Hex", F::cfHEX},   {"RGB", F::cfRGB},
    };
    for (const Case& c : cases) {
        TAdvancedColorListBox list;
        // The list starts in a format other than the expected one, so a call that changes nothing
        // cannot pass.
        list.SetColorFormat(F::cfHSV == c.expected ? F::cfXYZ : F::cfHSV);
        list.SetColorFormatText(c.name);
        EXPECT_EQ(list.ColorFormat(), c.expected) << c.name;
    }
    TAdvancedColorListBox list;
    list.SetColorFormat(F::cfCMY);
    // Unknown names leave the format as it was.
    for (const char* name : {"Lab", "", "RGB %%", "HEXA"}) {
        list.SetColorFormatText(name);
        EXPECT_EQ(list.ColorFormat(), F::cfCMY) << name;
    }
}

TEST(AdvancedColorListBox, ItemTextsFollowTheFormat)
{
    // The first setting is the decimal separator, as the RGBP texts below show.
    SetRegionalSettings({".", ","});
    const TColor orange = 0x0080FF;
    EXPECT_EQ(ColorListItemText(orange, F::cfHEX, 2), "#FF8000");
    EXPECT_EQ(ColorListItemText(orange, F::cfRGB, 2), "255 128 000");
    // Orange 0x0080FF has green 128: 128 / 255 is 50.196 %, which is 50.20 at two places. The
    // fields are padded to one width, and TColor shows the decimal value 33023.
    EXPECT_EQ(ColorListItemText(orange, F::cfRGBP, 2), "100.00%  50.20%   0.00%");
    EXPECT_EQ(ColorListItemText(orange, F::cfTColor, 2), "33023");
    SetRegionalSettings({",", "."});
    EXPECT_EQ(ColorListItemText(orange, F::cfRGBP, 1), "100,0%  50,2%   0,0%");
    // Reset so that later tests see the default settings.
    ResetRegionalSettings();
}

TEST(AdvancedColorListBox, KeysCompareModifiersAsAWhole)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers shift;
        bool allowDelKey;
        std::vector<TColor> left; // after the key, with items 1 and 3 of 1..4 selected
        bool allSelected;
    };
    // Modifiers must match as a whole, with only the keypad flag ignored. Ctrl+A selects all.
    // Delete removes the selected colours 2 and 4, Shift+Delete removes the others, Ctrl+Delete
    // removes all. Any other combination, or the Delete key turned off, does nothing.
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, true, {1, 2, 3, 4}, true},
        {Qt::Key_A, Qt::ControlModifier | Qt::KeypadModifier, true, {1, 2, 3, 4}, true},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, true, {1, 2, 3, 4}, false},
        {Qt::Key_Delete, Qt::NoModifier, true, {1, 3}, false},
        {Qt::Key_Delete, Qt::KeypadModifier, true, {1, 3}, false},
        {Qt::Key_Delete, Qt::ShiftModifier, true, {2, 4}, false},
        {Qt::Key_Delete, Qt::ControlModifier, true, {}, false},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, true, {1, 3}, false},
        {Qt::Key_Delete, Qt::AltModifier, true, {1, 3}, false},
        {Qt::Key_Delete, Qt::NoModifier, false, {1, 2, 3, 4}, false},
        {Qt::Key_Delete, Qt::ControlModifier, false, {1, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        TAdvancedColorListBox list;
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.SetAllowDelKey(c.allowDelKey);
        for (TColor color : {1u, 2u, 3u, 4u})
            list.AddColor(color);
        list.show();
        list.selectionModel()->select(list.model()->index(1, 0), QItemSelectionModel::Select);
        // Setting the current index with Select also selects index 3, so items 1 and 3, the
        // colours 2 and 4, are selected.
        list.selectionModel()->setCurrentIndex(list.model()->index(3, 0), QItemSelectionModel::Select);
        int fired = 0;
        list.OnSelectColor = [&](QObject*, int32_t, TColor) { ++fired; };
        QTest::keyClick(&list, static_cast<Qt::Key>(c.key), c.shift);
        EXPECT_EQ(ColorsOf(list), c.left) << c.key << " " << c.shift;
        int selected = 0;
        for (int32_t i = 0; i < list.Count(); ++i)
            selected += list.Selected(i) ? 1 : 0;
        if (c.key == Qt::Key_A) {
            EXPECT_EQ(selected, c.allSelected ? 4 : 2);
        } else {
            // Deleting is the code's change of the selection: no selection event.
            EXPECT_EQ(fired, 0) << c.shift;
        }
    }
}

TEST(AdvancedColorListBox, DraggingMovesOnlyTheCurrentItem)
{
    struct Case {
        int current;
        int dropRow; // -1: below the last item
        std::vector<TColor> expected;
    };
    // With every item selected, a drop still moves only the current one. Dropping at y 190 in the
    // 200-high view lands below the last item, and dropping an item on its own row changes
    // nothing.
    const Case cases[] = {
        {0, 2, {2, 3, 1, 4}},
        {3, 0, {4, 1, 2, 3}},
        {1, -1, {1, 3, 4, 2}},
        {2, 2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TAdvancedColorListBox list;
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        list.resize(120, 200);
        for (TColor color : {1u, 2u, 3u, 4u})
            list.AddColor(color);
        list.show();
        list.selectAll();
        list.selectionModel()->setCurrentIndex(list.model()->index(c.current, 0), QItemSelectionModel::NoUpdate);
        const int y = c.dropRow < 0 ? 190 : list.visualRect(list.model()->index(c.dropRow, 0)).center().y();
        EXPECT_TRUE(list.ListDragOver());
        list.ListDragDrop(10, y);
        EXPECT_EQ(ColorsOf(list), c.expected) << c.current << " to " << c.dropRow;
        // The moved item stays current.
        EXPECT_EQ(list.GetItemColor(list.ItemIndex()), static_cast<TColor>(c.current + 1));
    }
    TAdvancedColorListBox list;
    for (TColor color : {1u, 2u})
        list.AddColor(color);
    list.show();
    list.selectionModel()->setCurrentIndex(list.model()->index(0, 0), QItemSelectionModel::Select);
    // With rearranging off, a drag is refused and a drop does nothing.
    list.SetAllowItemRearranging(false);
    EXPECT_FALSE(list.ListDragOver());
    list.ListDragDrop(5, 200);
    EXPECT_EQ(ColorsOf(list), (std::vector<TColor>{1, 2}));
}

TEST(AdvancedColorListBox, SelectedColorBeforeAndAfterShowing)
{
    TAdvancedColorListBox list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    int fired = 0;
    list.OnSelectColor = [&](QObject*, int32_t, TColor) { ++fired; };
    // Green is listed at 1 and 3. Duplicates are allowed before each add.
    for (TColor c : {0xFFFFFFu, 0x00FF00u, 0x0000FFu, 0x00FF00u}) {
        list.SetAllowDuplicates(true);
        list.AddColor(c);
    }
    // Before the list is shown, selecting a colour makes no item current, yet the colour is still
    // reported.
    list.SetSelectedColor(0x00FF00);
    EXPECT_EQ(list.GetSelectedColor(), 0x00FF00u);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.show();
    // On showing, the first green, at index 1, becomes current and selected.
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_TRUE(list.Selected(1));
    // Not listed: nothing changes, the current item's colour is still read.
    list.SetSelectedColor(0x123456);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.GetSelectedColor(), 0x00FF00u);
    list.SetSelectedColor(0x0000FF);
    EXPECT_EQ(list.ItemIndex(), 2);
    // Selection by code never fires OnSelectColor.
    EXPECT_EQ(fired, 0);

    // A user's click fires, with the clicked item.
    int32_t index = -1;
    TColor color = 0;
    list.OnSelectColor = [&](QObject* Sender, int32_t AIndex, TColor AColor) {
        EXPECT_EQ(Sender, &list);
        index = AIndex;
        color = AColor;
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualRect(list.model()->index(0, 0)).center());
    EXPECT_EQ(index, 0);
    EXPECT_EQ(color, 0xFFFFFFu);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(color, 0x00FF00u);
}

QImage Render(TAdvancedColorListBox& AList, int AWidth, int AHeight, bool ASelected)
{
    // Magenta shows any pixel DrawItem leaves unpainted. Item 0 is drawn over the whole image.
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    AList.DrawItem(painter, 0, QRect(0, 0, AWidth, AHeight), ASelected);
    return image;
}

// Scans the columns from AFrom up to, but not including, ATo in steps of AStep, and gives the
// first one with a pixel other than the background, else -1. A negative step scans from the right.
int FirstInkColumn(const QImage& AImage, int AFrom, int ATo, int AStep, QRgb ABackground)
{
    for (int x = AFrom; x != ATo; x += AStep)
        for (int y = 0; y < AImage.height(); ++y)
            if (AImage.pixel(x, y) != ABackground)
                return x;
    return -1;
}

TEST(AdvancedColorListBox, ItemsDrawSwatchThenText)
{
    TAdvancedColorListBox list;
    list.AddColor(0x0080FF);
    const int width = 200, height = 21;
    for (bool rtl : {false, true}) {
        list.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const QImage image = Render(list, width, height, false);
        const QRgb background = list.palette().color(QPalette::Base).rgb();
        const QRgb orange = qRgb(255, 128, 0);
        // Swatch: columns 3..16 (mirrored: width-17 .. width-4), rows 3..17, black outline.
        const int left = rtl ? width - 17 : 3;
        for (int y = 3; y <= 17; ++y) {
            EXPECT_EQ(image.pixel(left, y), qRgb(0, 0, 0)) << rtl << " " << y;
            EXPECT_EQ(image.pixel(left + 13, y), qRgb(0, 0, 0)) << rtl << " " << y;
        }
        EXPECT_EQ(image.pixel(left + 1, 3), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(left + 6, 10), orange);
        EXPECT_EQ(image.pixel(left - 1, 10), background);
        EXPECT_EQ(image.pixel(left + 14, 10), background);
        EXPECT_EQ(image.pixel(left + 6, 2), background);
        EXPECT_EQ(image.pixel(left + 6, 18), background);
        // Text: from column 23 on, or ending before column width - 23.
        if (!rtl) {
            const int first = FirstInkColumn(image, 18, width, 1, background);
            EXPECT_GE(first, 23);
            EXPECT_LE(first, 25);
        } else {
            const int last = FirstInkColumn(image, width - 18, -1, -1, background);
            EXPECT_LE(last, width - 24);
            EXPECT_GE(last, width - 27);
        }
    }
    // A selected item takes the highlight behind it.
    list.setLayoutDirection(Qt::LeftToRight);
    const QImage selected = Render(list, width, height, true);
    // The highlight reaches the item's far corner.
    EXPECT_EQ(selected.pixel(width - 1, 0), list.palette().color(QPalette::Highlight).rgb());
}

TEST(AdvancedColorListBox, MirroredListShowsCodesLeftToRight)
{
    const int width = 200, height = 21;
    for (TColor color : {0xFFFFFFu, 0x000000u, 0x0080FFu}) {
        TAdvancedColorListBox list;
        list.AddColor(color);
        const QString text = QString::fromStdString(ColorListItemText(color, list.ColorFormat(), 2));
        const int textWidth = QFontMetrics(list.font()).horizontalAdvance(text);
        // Painted as the view paints: the painter takes the widget's direction.
        auto render = [&](Qt::LayoutDirection ADirection) {
            list.setLayoutDirection(ADirection);
            QImage image(width, height, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setLayoutDirection(ADirection);
            list.DrawItem(painter, 0, QRect(0, 0, width, height), false);
            return image;
        };
        const QImage ltr = render(Qt::LeftToRight).copy(23, 0, textWidth, height);
        const QImage rtl = render(Qt::RightToLeft).copy(width - 23 - textWidth, 0, textWidth, height);
        // The mirrored text must be the same pixels, only moved to the other side: colour codes
        // are never reversed.
        EXPECT_EQ(ltr, rtl) << text.toStdString();
    }
}

TEST(AdvancedColorListBox, ItemHeightAndFormatReachTheView)
{
    TAdvancedColorListBox list;
    list.AddColor(1);
    list.AddColor(2);
    list.SetItemHeight(30);
    list.show();
    // With items 30 high, row 1 starts at y 30.
    EXPECT_EQ(list.visualRect(list.model()->index(1, 0)).top(), 30);
    list.SetColorFormat(F::cfTColor);
    // A new format reaches the model's display text: colour 2 in TColor format reads "2".
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), QString("2"));
}

} // namespace
