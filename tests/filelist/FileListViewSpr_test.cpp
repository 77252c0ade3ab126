/*
 * Checks that TFileListViewSpr::SetLanguage translates a file list through the global language
 * table. Each test builds a store with date and time formats, a model whose hooks are forwarded
 * from the store, and the view over that store. Without a table, SetLanguage leaves the captions
 * and texts alone and does not refresh the header. With table 0 loaded, it rewrites the column,
 * export, category, status, filter and pop-up captions. It also sends one header-data change,
 * causes no model reset and keeps the stored column widths.
 */
#include "FileListViewSpr.h"

#include "FileListViewModel.h"

#include "LanguageStrings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using C = TFileListViewColumnType;

namespace {

class FileListViewSpr : public ::testing::Test {
protected:
    // Empties the global table after each test, so no test starts with strings that an earlier
    // SetLanguage(0) loaded.
    void TearDown() override { LanguageStrings.SetLength(0); }

    std::string Caption(C AKind)
    {
        // A negative index means no column of that kind exists; returning "(none)" makes that case
        // fail the comparison instead of indexing out of range.
        const int32_t index = store.FindColumnInfo(AKind, 0, false);
        return index < 0 ? "(none)" : store.ColumnInfos[static_cast<size_t>(index)].Caption;
    }

    // The view owns the store and the model; the language layer is their companion.
    TFileListViewStore store{"d/M/yy", "HH:mm:ss"};
    FileListViewModel model{store};
    // Members initialize in declaration order, so the comma expression runs ForwardStoreHooks
    // after the model exists and before the view is built on the store.
    bool forwarded = (ForwardStoreHooks(store, model), true);
    TFileListViewSpr list{store};
};

} // namespace

TEST_F(FileListViewSpr, NothingBeforeALanguageTable)
{
    LanguageStrings.SetLength(0);
    std::string category;
    TFileListViewStore plain;
    plain.GetColumnCategoryCaption(C::flvColName, category);
    EXPECT_EQ(category, "NOT IMPLEMENTED");
    // Any header refresh during SetLanguage fails the test, because without a table there is
    // nothing to apply.
    store.OnRefreshColumns = [](bool, bool, bool) { ADD_FAILURE() << "header refreshed"; };
    list.SetLanguage();
    EXPECT_EQ(Caption(C::flvColAudioSampleRate), "SampleRate");
    EXPECT_EQ(store.TextRes.StrFilter, "");
}

TEST_F(FileListViewSpr, EnglishCaptionsAndTexts)
{
    SetLanguage(0);
    store.SetShownColumnKindsOf({C::flvColName, C::flvColExt, C::flvColSize});
    // The header as the user left it: the second column widened.
    store.OnReadHeaderWidths = [] { return TIntArray{150, 123, 100}; };
    // StoreColumnWidths takes 150, 123 and 100 from the reader; the check on the width of shown
    // column 1 later proves that SetLanguage keeps the 123.
    store.StoreColumnWidths();
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    int32_t popUpCaptions = 0;
    list.OnSetPopUpMenuCaptions = [&] { ++popUpCaptions; };
    // The test expects the item carrying 0 to keep its host caption and the item carrying 9 to get
    // LanguageStrings[9].
    list.PopUpCustomItems = {{"Host caption", 0, 1}, {"Old", 9, 2}};
    EXPECT_EQ(Caption(C::flvColDocumentPageCount), "Page Count");
    EXPECT_EQ(Caption(C::flvColFileCountDirect), "File Count Direct");

    list.SetLanguage();

    struct Case {
        C Kind;
        std::string Expected;
    };
    const Case cases[] = {
        {C::flvColExt, "Format"},
        {C::flvColDocumentPageCount, "Number of Pages"},
        {C::flvColFileCountDirect, LanguageStrings[10] + " " + LanguageStrings[314]},
        {C::flvColAudioSampleRate, "Sample Rate"},
        {C::flvColAttributeReadOnly, "Read Only"},
        {C::flvColTextBOM, "BOM"},
        {C::flvColVideoFPS, "FPS"},
        {C::flvColCheckSumMD5, "MD5"},
        {C::flvColCheckSumSHA2_384, "SHA384"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Caption(c.Kind), c.Expected) << static_cast<int>(c.Kind);
        // The export formats are indexed by kind minus one, and their captions must match the
        // header captions.
        EXPECT_EQ(store.ExportFormatInfo.ColumnFormats[static_cast<size_t>(c.Kind) - 1].Caption, c.Expected);
    }
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString("Format"));
    // Exactly one headerDataChanged and no modelReset: translation changes only the header text.
    EXPECT_EQ(headers.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(store.ColumnInfos[static_cast<size_t>(store.ShownColumns[1])].Width, 123);
    EXPECT_EQ(popUpCaptions, 1);
    EXPECT_EQ(list.PopUpCustomItems[0].Caption, "Host caption");
    EXPECT_EQ(list.PopUpCustomItems[1].Caption, LanguageStrings[9]);

    EXPECT_EQ(store.TextRes.StrRemoveAll, "Remove All Files");
    EXPECT_EQ(store.TextRes.StrFilter, "Filter");
    EXPECT_EQ(store.TextRes.StrDataMedium, "Data Medium");
    EXPECT_EQ(store.StatusTexts.at(1), "Modified");
    EXPECT_EQ(store.StatusTexts.at(5).find('.'), std::string::npos);
    EXPECT_EQ(store.StatusTexts.size(), 11U);
    EXPECT_EQ(store.FileExtensionFilter.StrAllFiles, "All Files");

    struct CategoryCase {
        C Kind;
        std::string Expected;
    };
    const CategoryCase categories[] = {
        {C::flvColName, "File Name"},
        {C::flvColTextLineCount, "Text File Property"},
        {C::flvColCombinedWidth, LanguageStrings[194]},
        {C::flvColNone, LanguageStrings[194]},
        {C::flvColCustomInt, "Dynamic"},
        {C::flvColCheckSumCRC32, "Check Sum"},
    };
    for (const CategoryCase& c : categories) {
        std::string caption;
        store.GetColumnCategoryCaption(c.Kind, caption);
        EXPECT_EQ(caption, c.Expected) << static_cast<int>(c.Kind);
    }
}
