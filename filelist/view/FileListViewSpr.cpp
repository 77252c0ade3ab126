/*
 * Fills the file list's captions and texts from the language table LanguageStrings. A column kind
 * takes its caption from one or two text ids joined by a space, unless it has a fixed caption.
 * kTextResIds pairs each TextRes field with its id, so a single loop copies them all. SetLanguage
 * suspends column refresh while it writes the column captions, the export captions, the filter
 * names, TextRes, the category names, the status texts and the popup captions. It then refreshes
 * the header once and relabels the search progress and the popup menu.
 */
#include "FileListViewSpr.h"

#include "FileCategories.h"
#include "LanguageStrings.h"
#include "QtBridge.h"


#include <array>

namespace {

// A first id of 0 means no language text and gives an empty string. For the ids {a, b} the result
// is text a, a space, then text b; a second id of 0 gives text a alone.
std::string LanguageText(TFileListViewTextIds AIds)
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
    // A pointer to member, so one table can name any string field of TFileListViewStrRes.
    std::string TFileListViewStrRes::*Field;
    int16_t Id;
};

// An id may serve more than one field: StrAddFiles and StrAddFilesDialogCaption both read 438.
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

// Removes every period, wherever it stands in the text.
std::string WithoutPeriods(std::string AText)
{
    std::erase(AText, '.');
    return AText;
}

} // namespace

std::string ColumnCaptionText(TFileListViewColumnType AColumnType)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    if (!kind)
        return {};
    // A kind whose first caption id is 0 keeps its fixed Caption, the same in every language.
    return kind->CaptionIds.First == 0 ? std::string(kind->Caption) : LanguageText(kind->CaptionIds);
}

void ColumnCategoryCaption(TFileListViewColumnType AColumnType, std::string& ACaption)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    // A type with no kind falls back to the category text with id 194.
    ACaption = LanguageText(kind ? kind->CategoryIds : TFileListViewTextIds{194});
}

TFileListViewSpr::TFileListViewSpr(TFileListViewStore& AStore) : store_(AStore)
{
    // The store calls this function each time it needs a category caption, so it always reads the
    // table as it is at that moment.
    store_.ColumnCategoryCaptionFunc = ColumnCategoryCaption;
}

void TFileListViewSpr::SetLanguage()
{
    // With no table loaded, this returns before changing anything, so every caption keeps what it
    // held.
    if (LanguageStrings.Length() == 0)
        return;
    // While this flag is set the store holds back column refreshes, so the loop's caption changes
    // wait for the single refresh at the end.
    store_.ColumnRefreshSuspended = true;
    for (int32_t kind = 1; kind <= kBuiltInColumnKindCount; ++kind) {
        const auto type = static_cast<TFileListViewColumnType>(kind);
        const std::string caption = ColumnCaptionText(type);
        store_.SetColumnCaption(type, caption);
        // The export formats are indexed from 0 while kinds start at 1, so kind 1 writes
        // ColumnFormats[0].
        store_.ExportFormatInfo.ColumnFormats[static_cast<size_t>(kind - 1)].Caption = caption;
    }

    TFileExtensionFilterObj& filter = store_.FileExtensionFilter;
    filter.StrAllFiles = LanguageStrings[506];
    filter.StrFonts = LanguageStrings[510];
    filter.StrImages = LanguageStrings[505];
    filter.StrTextFiles = LanguageStrings[486];
    filter.StrDocuments = LanguageStrings[499];
    filter.StrFiles = LanguageStrings[10];

    for (const TTextResId& entry : kTextResIds)
        store_.TextRes.*entry.Field = LanguageStrings[entry.Id];
    // This caption is cleared instead of being taken from the table.
    store_.TextRes.StrAddFolderCaption.clear();
    // Each category index gets both its singular and its plural name.
    for (int32_t category = 0; category < kFileCategoryCount; ++category) {
        GetCategoryNameSingular(category, store_.TextRes.StrCategoryNames[static_cast<size_t>(category)]);
        GetCategoryNamePlural(category, store_.TextRes.StrCategoryNamesPlural[static_cast<size_t>(category)]);
    }

    // The error entries all start with the error text and " - ". For example, error text "Error"
    // and detail "Not found." give "Error - Not found" for the entry passed through
    // WithoutPeriods; the other entries keep their periods.
    const std::string error = LanguageStrings[7];
    store_.StatusTexts = {LanguageStrings[192],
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

    // Items with an id of 0 or below keep the caption the host gave them.
    for (TFileListViewPopUpCustomItem& item : PopUpCustomItems)
        if (item.CaptionTextID > 0)
            item.Caption = LanguageStrings[item.CaptionTextID];

    store_.ColumnRefreshSuspended = false;
    store_.RefreshColumns(true, false, false);
    store_.RelabelSearchProgress();
    // The popup captions are set last, after TextRes already holds the new texts they are read
    // from.
    if (OnSetPopUpMenuCaptions)
        OnSetPopUpMenuCaptions();
}
