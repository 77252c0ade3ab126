/*
 * Tests for the column kind table and its lookups. Each row must stand for its own kind, and every
 * key must be unique. Each row must carry the producers its kind needs, and sample kinds must keep
 * their default key, caption, width and alignment. The built-in declaration order must be checked,
 * and keys must round-trip through ColumnTypeToKey and KeyToColumnType, including custom keys that
 * carry an index.
 */
#include "FileListViewColumnKinds.h"

#include <gtest/gtest.h>

#include <set>

using C = TFileListViewColumnType;

TEST(ColumnKinds, TableRowsStandForTheirKindAndKeysAreUnique)
{
    std::set<std::string> keys;
    for (size_t i = 0; i < ColumnKinds().size(); ++i) {
        const TFileListViewColumnKind& row = ColumnKinds()[i];
        // Row i must hold kind i + 1, so no row stands for flvColNone and a kind's row lies at
        // kind minus one.
        EXPECT_EQ(static_cast<size_t>(row.Kind), i + 1);
        // insert returns false in second for a key already seen, and the failure names that key.
        EXPECT_TRUE(keys.insert(row.Key).second) << row.Key;
    }
    // Kinds outside the table (None, Max and a negative value) must find no row.
    EXPECT_EQ(FindColumnKind(C::flvColNone), nullptr);
    EXPECT_EQ(FindColumnKind(C::flvColMax), nullptr);
    EXPECT_EQ(FindColumnKind(static_cast<C>(-3)), nullptr);
}

// The same rule the table checks while building; the sanitizer builds can
// only check it here.
TEST(ColumnKinds, EveryRowHasTheProducersItsKindNeeds)
{
    for (const TFileListViewColumnKind& row : ColumnKinds()) {
        EXPECT_TRUE(row.Key && row.Caption && row.Text) << static_cast<int>(row.Kind);
        // Only rows whose source is Host may go without a sort key.
        if (row.Source != TFileListViewSource::Host) {
            EXPECT_NE(row.SortKey, nullptr) << row.Key;
        }
        // Case folding is allowed only on rows whose sort key is text.
        if (row.FoldCase) {
            EXPECT_EQ(row.KeyType, TFileListViewSortKeyType::Text) << row.Key;
        }
    }
}

TEST(ColumnKinds, DefaultsOfSampleKinds)
{
    struct Case {
        C Kind;
        const char* Key;
        const char* Caption;
        int32_t Width;
        TAlignment Alignment;
    };
    // Captions need not be unique: the three duration kinds share one, yet audio duration is
    // left-justified while the others are right-justified.
    const Case cases[] = {
        {C::flvColName, "name", "Name", 150, TAlignment::taLeftJustify},
        {C::flvColExt, "ext", "Format", 80, TAlignment::taLeftJustify},
        {C::flvColSize, "size", "Size", 100, TAlignment::taRightJustify},
        {C::flvColNumbering, "numbering", "Number", 90, TAlignment::taRightJustify},
        {C::flvColFileCountAll, "filecount_all", "File Count", 90, TAlignment::taRightJustify},
        {C::flvColTextBOM, "text_bom", "BOM", 45, TAlignment::taLeftJustify},
        {C::flvColTextEncodingWithBOM, "text_encodingwithbom", "Encoding", 110, TAlignment::taLeftJustify},
        {C::flvColAudioDuration, "audio_duration", "Duration", 70, TAlignment::taLeftJustify},
        {C::flvColVideoDuration, "video_duration", "Duration", 70, TAlignment::taRightJustify},
        {C::flvColCombinedDuration, "combined_duration", "Duration", 70, TAlignment::taRightJustify},
        {C::flvColCheckSumSHA2_512, "checksum_sha512", "SHA512", 90, TAlignment::taLeftJustify},
        {C::flvColStatus, "status", "Status", 110, TAlignment::taLeftJustify},
    };
    for (const Case& c : cases) {
        const TFileListViewColumnKind* row = FindColumnKind(c.Kind);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->Key, c.Key);
        EXPECT_STREQ(row->Caption, c.Caption);
        EXPECT_EQ(row->Width, c.Width) << c.Key;
        EXPECT_EQ(row->Alignment, c.Alignment) << c.Key;
    }
}

TEST(ColumnKinds, DeclarationOrderNamesEveryBuiltInKindOnce)
{
    // The set counts distinct kinds: seventy of them, with no custom string kind among them.
    std::set<C> seen(BuiltInDeclarationOrder().begin(), BuiltInDeclarationOrder().end());
    EXPECT_EQ(seen.size(), 70U);
    EXPECT_EQ(seen.count(C::flvColCustomStr), 0U);
    EXPECT_EQ(BuiltInDeclarationOrder()[0], C::flvColName);
    EXPECT_EQ(BuiltInDeclarationOrder()[1], C::flvColSize);
    EXPECT_EQ(BuiltInDeclarationOrder()[69], C::flvColCheckSumSHA2_512);
}

TEST(ColumnKinds, KeysRoundTripAndCustomKeys)
{
    for (const TFileListViewColumnKind& row : ColumnKinds()) {
        // Custom rows are skipped, since their keys carry an index and are checked by the cases
        // below.
        if (row.Custom)
            continue;
        C kind = C::flvColNone;
        int32_t index = -1;
        EXPECT_TRUE(KeyToColumnType(ColumnTypeToKey(row.Kind, 0), kind, index)) << row.Key;
        EXPECT_EQ(kind, row.Kind);
        EXPECT_EQ(index, 0);
    }
    // A custom kind's key is its prefix followed by the index, so int with 5 gives "int5"; kinds
    // outside the table give "unknown".
    EXPECT_EQ(ColumnTypeToKey(C::flvColCustomInt, 5), "int5");
    EXPECT_EQ(ColumnTypeToKey(C::flvColNone, 0), "unknown");
    EXPECT_EQ(ColumnTypeToKey(C::flvColMax, 0), "unknown");
    EXPECT_EQ(ColumnTypeToKey(static_cast<C>(99), 0), "unknown");

    struct Case {
        const char* Key;
        bool Known;
        C Kind;
        int32_t Index;
    };
    // A custom key is a prefix and then an integer text, so "int$10" reads as 16. A missing or
    // trailing non-digit, a wrong case, the empty text or an unknown prefix fails.
    const Case cases[] = {
        {"str0", true, C::flvColCustomStr, 0},
        {"dyn12", true, C::flvColCustomDynamicContent, 12},
        {"int$10", true, C::flvColCustomInt, 16}, // a valid integer text of the settings
        {"ext", true, C::flvColExt, 0},
        {"status", true, C::flvColStatus, 0},
        {"int", false, C::flvColNone, 0},
        {"intx", false, C::flvColNone, 0},
        {"int1x", false, C::flvColNone, 0},
        {"Name", false, C::flvColNone, 0},
        {"STR1", false, C::flvColNone, 0},
        {"", false, C::flvColNone, 0},
        {"abc1", false, C::flvColNone, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at other values, so each case shows that KeyToColumnType writes them
        // even on failure, as flvColNone and 0.
        C kind = C::flvColName;
        int32_t index = 77;
        EXPECT_EQ(KeyToColumnType(c.Key, kind, index), c.Known) << c.Key;
        EXPECT_EQ(kind, c.Kind) << c.Key;
        EXPECT_EQ(index, c.Index) << c.Key;
    }
}
