#include "FileListViewSpr.h"

#include "FileCategories.h"
#include "LanguageStrings.h"
#include "QtBridge.h"


#include <array>

namespace {

using enum TFileListViewColumnType;

// A text of the language table: one id, or two ids joined by one blank.
struct TTextIds {
    int16_t First = 0;
    int16_t Second = 0;
};

// What the language table gives a kind: its caption (ids, or a literal that
// is the same in every language) and its category.
struct TKindTexts {
    TFileListViewColumnType Kind;
    TTextIds Caption;
    const char* Fixed;
    TTextIds Category;
};

constexpr TTextIds kTextProperty(int16_t AId) { return {AId, 267}; }

constexpr std::array<TKindTexts, kColumnKindCount> kKindTexts{{
    {flvColName, {195}, nullptr, {239}},
    {flvColExt, {246}, nullptr, {239}},
    {flvColType, {196}, nullptr, {243}},
    {flvColSize, {198}, nullptr, {243}},
    {flvColDate, {91}, nullptr, {242}},
    {flvColPath, {201}, nullptr, {239}},
    {flvColFolder, {205}, nullptr, {205}},
    {flvColNumbering, {578}, nullptr, {14}},
    {flvColFileCountDirect, {10, 314}, nullptr, {205}},
    {flvColFolderCountDirect, {207, 314}, nullptr, {205}},
    {flvColFileCountAll, {252}, nullptr, {205}},
    {flvColFolderCountAll, {253}, nullptr, {205}},
    {flvColPathLength, {254}, nullptr, {239}},
    {flvColFolderLevel, {255}, nullptr, {205}},
    {flvColFolderDeepness, {256}, nullptr, {205}},
    {flvColVolumeName, {259}, nullptr, {258}},
    {flvColDateModified, {271}, nullptr, {242}},
    {flvColDateAccessed, {272}, nullptr, {242}},
    {flvColDateCreated, {270}, nullptr, {242}},
    {flvColTextEncoding, {247}, nullptr, kTextProperty(485)},
    {flvColTextBOM, {}, "BOM", kTextProperty(485)},
    {flvColTextEncodingWithBOM, {247}, nullptr, kTextProperty(485)},
    {flvColTextLineBreakType, {104}, nullptr, kTextProperty(485)},
    {flvColTextLineCount, {108}, nullptr, kTextProperty(485)},
    {flvColTextCharCount, {337}, nullptr, kTextProperty(485)},
    {flvColTextWordCount, {340}, nullptr, kTextProperty(485)},
    {flvColImageWidth, {549}, nullptr, kTextProperty(504)},
    {flvColImageHeight, {550}, nullptr, kTextProperty(504)},
    {flvColImageAspectRatio, {551}, nullptr, kTextProperty(504)},
    {flvColImageColorDepth, {557}, nullptr, kTextProperty(504)},
    {flvColImageResHoriz, {559}, nullptr, kTextProperty(504)},
    {flvColImageResVert, {560}, nullptr, kTextProperty(504)},
    {flvColImageImgCount, {561}, nullptr, kTextProperty(504)},
    {flvColAudioArtist, {614}, nullptr, kTextProperty(612)},
    {flvColAudioTitle, {615}, nullptr, kTextProperty(612)},
    {flvColAudioAlbum, {616}, nullptr, kTextProperty(612)},
    {flvColAudioTrack, {617}, nullptr, kTextProperty(612)},
    {flvColAudioDiscNumber, {618}, nullptr, kTextProperty(612)},
    {flvColAudioDuration, {619}, nullptr, kTextProperty(612)},
    {flvColAudioYear, {408}, nullptr, kTextProperty(612)},
    {flvColAudioGenre, {620}, nullptr, kTextProperty(612)},
    {flvColAudioComment, {621}, nullptr, kTextProperty(612)},
    {flvColAudioSampleRate, {622}, nullptr, kTextProperty(612)},
    {flvColAudioBitRate, {623}, nullptr, kTextProperty(612)},
    {flvColAudioChannels, {624}, nullptr, kTextProperty(612)},
    {flvColVideoWidth, {549}, nullptr, kTextProperty(627)},
    {flvColVideoHeight, {550}, nullptr, kTextProperty(627)},
    {flvColVideoAspectRatio, {551}, nullptr, kTextProperty(627)},
    {flvColVideoDuration, {619}, nullptr, kTextProperty(627)},
    {flvColVideoFPS, {}, "FPS", kTextProperty(627)},
    {flvColDocumentAuthor, {630}, nullptr, kTextProperty(498)},
    {flvColDocumentTitle, {615}, nullptr, kTextProperty(498)},
    {flvColDocumentPageCount, {543}, nullptr, kTextProperty(498)},
    {flvColAttributeHidden, {280}, nullptr, {274}},
    {flvColAttributeReadOnly, {278}, nullptr, {274}},
    {flvColAttributeRating, {285}, nullptr, {274}},
    {flvColAttributeLink, {491}, nullptr, {274}},
    {flvColCheckSumMD5, {}, "MD5", {294}},
    {flvColCheckSumCRC32, {}, "CRC32", {294}},
    {flvColCheckSumCRC32B, {}, "CRC32B", {294}},
    {flvColCheckSumSHA1, {}, "SHA1", {294}},
    {flvColCheckSumSHA2_224, {}, "SHA224", {294}},
    {flvColCheckSumSHA2_256, {}, "SHA256", {294}},
    {flvColCheckSumSHA2_384, {}, "SHA384", {294}},
    {flvColCheckSumSHA2_512, {}, "SHA512", {294}},
    {flvColCombinedWidth, {549}, nullptr, {194}},
    {flvColCombinedHeight, {550}, nullptr, {194}},
    {flvColCombinedAspectRatio, {551}, nullptr, {194}},
    {flvColCombinedDuration, {619}, nullptr, {194}},
    {flvColStatus, {199}, nullptr, {199}},
    {flvColCustomStr, {}, nullptr, {563}},
    {flvColCustomInt, {}, nullptr, {563}},
    {flvColCustomDynamicContent, {}, nullptr, {563}},
}};

const TKindTexts* FindKindTexts(TFileListViewColumnType AKind)
{
    const int32_t value = static_cast<int32_t>(AKind);
    if (value < 1 || value > kColumnKindCount)
        return nullptr;
    return &kKindTexts[static_cast<size_t>(value - 1)];
}

std::string LanguageText(TTextIds AIds)
{
    if (AIds.First == 0)
        return {};
    std::string text = LanguageStrings[AIds.First];
    if (AIds.Second != 0)
        text += " " + LanguageStrings[AIds.Second];
    return text;
}

// The fields of the list's texts that follow the language, with their ids.
struct TTextResId {
    std::string TFileListViewStrRes::*Field;
    int16_t Id;
};

const TTextResId kTextResIds[] = {
    {&TFileListViewStrRes::StrOK, 149},
    {&TFileListViewStrRes::StrCancel, 157},
    {&TFileListViewStrRes::StrYes, 150},
    {&TFileListViewStrRes::StrNo, 151},
    {&TFileListViewStrRes::StrReset, 98},
    {&TFileListViewStrRes::StrResetToDefault, 99},
    {&TFileListViewStrRes::StrFile, 9},
    {&TFileListViewStrRes::StrFiles, 10},
    {&TFileListViewStrRes::StrFileList, 211},
    {&TFileListViewStrRes::StrFileLists, 212},
    {&TFileListViewStrRes::StrLine, 107},
    {&TFileListViewStrRes::StrLines, 108},
    {&TFileListViewStrRes::StrCharacter, 336},
    {&TFileListViewStrRes::StrCharacters, 337},
    {&TFileListViewStrRes::StrWord, 339},
    {&TFileListViewStrRes::StrWords, 340},
    {&TFileListViewStrRes::StrSearchSubfolders, 264},
    {&TFileListViewStrRes::StrSearchFolder, 440},
    {&TFileListViewStrRes::StrAddFilesFromFolder, 445},
    {&TFileListViewStrRes::StrAddFiles, 438},
    {&TFileListViewStrRes::StrError, 7},
    {&TFileListViewStrRes::StrDirectoryNotFound, 139},
    {&TFileListViewStrRes::StrCurrentFile, 450},
    {&TFileListViewStrRes::StrCurrentFolder, 451},
    {&TFileListViewStrRes::StrSearchedFiles, 452},
    {&TFileListViewStrRes::StrSearchedFolders, 453},
    {&TFileListViewStrRes::StrFound, 454},
    {&TFileListViewStrRes::StrLastFound, 455},
    {&TFileListViewStrRes::StrNote, 4},
    {&TFileListViewStrRes::StrFilterMismatch, 291},
    {&TFileListViewStrRes::StrRemoveMismatching, 292},
    {&TFileListViewStrRes::StrOpen, 180},
    {&TFileListViewStrRes::StrOpenContainingFolder, 265},
    {&TFileListViewStrRes::StrImportFileList, 217},
    {&TFileListViewStrRes::StrExportFileList, 218},
    {&TFileListViewStrRes::StrRemoveAll, 45},
    {&TFileListViewStrRes::StrRemoveSelected, 52},
    {&TFileListViewStrRes::StrRemoveNotSelected, 53},
    {&TFileListViewStrRes::StrRemoveNonexistent, 50},
    {&TFileListViewStrRes::StrRemoveWithStatus, 47},
    {&TFileListViewStrRes::StrRemoveWithOtherStatus, 48},
    {&TFileListViewStrRes::StrCopyToClipboard, 466},
    {&TFileListViewStrRes::StrFilter, 74},
    {&TFileListViewStrRes::StrName, 195},
    {&TFileListViewStrRes::StrExtension, 250},
    {&TFileListViewStrRes::StrFormat, 246},
    {&TFileListViewStrRes::StrOptions, 19},
    {&TFileListViewStrRes::StrProperties, 266},
    {&TFileListViewStrRes::StrRegularExpression, 89},
    {&TFileListViewStrRes::StrMultipleTermsHint, 76},
    {&TFileListViewStrRes::StrIncludeHidden, 288},
    {&TFileListViewStrRes::StrFilterOnlyFolders, 289},
    {&TFileListViewStrRes::StrFilterAlsoSingleFiles, 290},
    {&TFileListViewStrRes::StrAddFilesDialogCaption, 438},
    {&TFileListViewStrRes::StrMatchCase, 86},
    {&TFileListViewStrRes::StrOnlyTextFiles, 487},
    {&TFileListViewStrRes::StrUpdateAfterFilterChange, 78},
    {&TFileListViewStrRes::StrAlways, 154},
    {&TFileListViewStrRes::StrAsk, 156},
    {&TFileListViewStrRes::StrNever, 155},
    {&TFileListViewStrRes::StrSettings, 11},
    {&TFileListViewStrRes::StrUpdate, 27},
    {&TFileListViewStrRes::StrApplication, 59},
    {&TFileListViewStrRes::StrColors, 524},
    {&TFileListViewStrRes::StrColumn, 496},
    {&TFileListViewStrRes::StrColumns, 497},
    {&TFileListViewStrRes::StrCategory, 200},
    {&TFileListViewStrRes::StrDocuments, 499},
    {&TFileListViewStrRes::StrImages, 505},
    {&TFileListViewStrRes::StrCheckSums, 293},
    {&TFileListViewStrRes::StrTextFile, 485},
    {&TFileListViewStrRes::StrTextFiles, 486},
    {&TFileListViewStrRes::StrVideos, 628},
    {&TFileListViewStrRes::StrAudioFiles, 611},
    {&TFileListViewStrRes::StrAllFiles, 506},
    {&TFileListViewStrRes::StrAttributes, 276},
};

std::string WithoutPeriods(std::string AText)
{
    std::erase(AText, '.');
    return AText;
}

} // namespace

std::string ColumnCaptionText(TFileListViewColumnType AColumnType)
{
    const TKindTexts* texts = FindKindTexts(AColumnType);
    if (!texts)
        return {};
    return texts->Fixed ? std::string(texts->Fixed) : LanguageText(texts->Caption);
}

void ColumnCategoryCaption(TFileListViewColumnType AColumnType, std::string& ACaption)
{
    const TKindTexts* texts = FindKindTexts(AColumnType);
    ACaption = LanguageText(texts ? texts->Category : TTextIds{194});
}

TFileListViewSpr::TFileListViewSpr(TFileListViewStore& AStore, FileListViewModel& AModel)
    : Store(AStore), Model(AModel)
{
    Store.ColumnCategoryCaptionFunc = ColumnCategoryCaption;
}

void TFileListViewSpr::SetLanguage()
{
    if (LanguageStrings.Length() == 0)
        return;
    Store.ColumnRefreshSuspended = true;
    for (int32_t kind = 1; kind <= kBuiltInColumnKindCount; ++kind) {
        const auto type = static_cast<TFileListViewColumnType>(kind);
        const std::string caption = ColumnCaptionText(type);
        Store.SetColumnCaption(type, caption);
        Store.ExportFormatInfo.ColumnFormats[static_cast<size_t>(kind - 1)].Caption = caption;
    }

    TFileExtensionFilterObj& filter = Store.FileExtensionFilter;
    filter.StrAllFiles = LanguageStrings[506];
    filter.StrFonts = LanguageStrings[510];
    filter.StrImages = LanguageStrings[505];
    filter.StrTextFiles = LanguageStrings[486];
    filter.StrDocuments = LanguageStrings[499];
    filter.StrFiles = LanguageStrings[10];

    for (const TTextResId& entry : kTextResIds)
        Store.TextRes.*entry.Field = LanguageStrings[entry.Id];
    Store.TextRes.StrAddFolderCaption.clear();
    for (int32_t category = 0; category < kFileCategoryCount; ++category) {
        GetCategoryNameSingular(category, Store.TextRes.StrCategoryNames[static_cast<size_t>(category)]);
        GetCategoryNamePlural(category, Store.TextRes.StrCategoryNamesPlural[static_cast<size_t>(category)]);
    }

    const std::string error = LanguageStrings[7];
    Store.StatusTexts = {LanguageStrings[192],
                         LanguageStrings[271],
                         LanguageStrings[481],
                         LanguageStrings[459],
                         error,
                         error + " - " + WithoutPeriods(LanguageStrings[119]),
                         error + " - " + LanguageStrings[113],
                         error + " - " + LanguageStrings[122],
                         error + " - " + LanguageStrings[114],
                         error + " - " + LanguageStrings[115],
                         error + " - " + LanguageStrings[116]};

    for (TFileListViewPopUpCustomItem& item : PopUpCustomItems)
        if (item.CaptionTextID > 0)
            item.Caption = LanguageStrings[item.CaptionTextID];

    Store.ColumnRefreshSuspended = false;
    Store.RefreshColumns(true, false, false);
    if (OnSetPopUpMenuCaptions)
        OnSetPopUpMenuCaptions();
}
