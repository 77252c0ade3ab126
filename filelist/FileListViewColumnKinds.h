#pragma once
// The column kinds of the file list: one table of rows, the single place that
// knows a kind. A row holds the kind's facts (settings key, default caption,
// width, alignment, whether its values are numbers, which fact of an item
// feeds it, its caption and category text ids in the language table) and its
// behaviour (the cell text, the plain content for an editor, the sort key and
// its type, the text the row filter compares). Keys, captions, export
// formats, cell texts, sorting, the row filter, the language layer and the
// columns dialog walk this table; nothing else switches over kinds.
//
// Adding a kind is one enumerator (just before flvColCustomStr: the custom
// kinds stay last) and one row in FileListViewColumnKinds.cpp at the same
// place; the counts, the declaration order and the export formats follow,
// and the checks at compile time there refuse a row out of kind order and a
// row without the producers it needs.
//
// Kinds 71 to 73 are the host's custom columns: their key is a prefix ("str",
// "int", "dyn") followed by the custom index in decimal, and they have no
// caption, width or alignment of their own.

#include "QorTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TFileListViewColumnType : int32_t {
    flvColNone = 0,
    flvColName, flvColExt, flvColType, flvColSize, flvColDate, flvColPath, flvColFolder, flvColNumbering,
    flvColFileCountDirect, flvColFolderCountDirect, flvColFileCountAll, flvColFolderCountAll, flvColPathLength,
    flvColFolderLevel, flvColFolderDeepness, flvColVolumeName, flvColDateModified, flvColDateAccessed,
    flvColDateCreated, flvColTextEncoding, flvColTextBOM, flvColTextEncodingWithBOM, flvColTextLineBreakType,
    flvColTextLineCount, flvColTextCharCount, flvColTextWordCount, flvColImageWidth, flvColImageHeight,
    flvColImageAspectRatio, flvColImageColorDepth, flvColImageResHoriz, flvColImageResVert, flvColImageImgCount,
    flvColAudioArtist, flvColAudioTitle, flvColAudioAlbum, flvColAudioTrack, flvColAudioDiscNumber,
    flvColAudioDuration, flvColAudioYear, flvColAudioGenre, flvColAudioComment, flvColAudioSampleRate,
    flvColAudioBitRate, flvColAudioChannels, flvColVideoWidth, flvColVideoHeight, flvColVideoAspectRatio,
    flvColVideoDuration, flvColVideoFPS, flvColDocumentAuthor, flvColDocumentTitle, flvColDocumentPageCount,
    flvColAttributeHidden, flvColAttributeReadOnly, flvColAttributeRating, flvColAttributeLink, flvColCheckSumMD5,
    flvColCheckSumCRC32, flvColCheckSumCRC32B, flvColCheckSumSHA1, flvColCheckSumSHA2_224, flvColCheckSumSHA2_256,
    flvColCheckSumSHA2_384, flvColCheckSumSHA2_512, flvColCombinedWidth, flvColCombinedHeight,
    flvColCombinedAspectRatio, flvColCombinedDuration, flvColStatus, flvColCustomStr, flvColCustomInt,
    flvColCustomDynamicContent,
    flvColMax
};
using TFileListViewColumnTypeArr = std::vector<TFileListViewColumnType>;

// How a custom integer value is shown.
enum class TFileListViewFormatType : int32_t {
    flvFormatDefault = 0, flvFormatShowOption, flvFormatSecToHMS, flvFormatSecToMSorHMS, flvFormatBytesToBestUnit,
    flvFormatFileDate, flvFormatLeadingZeros2, flvFormatLeadingZeros3, flvFormatLeadingZeros4,
    flvFormatPercentFromInt
};

// The cell editor of a column.
enum class TFileListViewEditType : int32_t { flvEditNone = 0, flvEditText, flvEditDropDown, flvEditDropDownList };

// Where a kind's content comes from: a field of the item, the row, one of the
// per-kind info arrays, a pair of them, or the host.
enum class TFileListViewSource : int32_t {
    Item, Row, FolderInfo, VolumeInfo, TextInfo, ImageInfo, AudioInfo, VideoInfo, DocumentInfo, AttributeInfo,
    CheckSumInfo, ImageElseVideo, AudioElseVideo, Host
};

class TFileListViewStore;
struct TFileListViewItem;
struct TFileListViewColumnInfo;

// What a sort compares: the key's type. Text keys compare byte-wise, or
// upper-cased where the row says so.
enum class TFileListViewSortKeyType : int32_t { Text, Integer, Float };

// A text of the language table: one id, or two ids joined by one blank; no
// id keeps the row's default caption in every language.
struct TFileListViewTextIds {
    int16_t First = 0;
    int16_t Second = 0;
};

// One cell as a text producer sees it. The store is not constant: the host's
// dynamic-content handler may change the item's ID (and the list).
struct TFileListViewCellCall {
    TFileListViewStore& Store;
    const TFileListViewItem& Item;
    int32_t Index; // the item's index
    const TFileListViewColumnInfo& Column;
    bool FirstColumn;
    bool& HandlerFailed;
};

// A sort key: Text for the text kinds (a view into the item, its info, or
// AScratch), Int or Float for the others.
struct TFileListViewSortKey {
    std::string_view Text;
    int64_t Int = 0;
    double Float = 0;
};

using TFileListViewCellTextFunc = std::string (*)(const TFileListViewCellCall& ACall);
using TFileListViewContentFunc = std::string (*)(const TFileListViewStore& AStore, const TFileListViewItem& AItem,
                                                 int32_t AIndex, int32_t ACustomIndex);
using TFileListViewSortKeyFunc = TFileListViewSortKey (*)(const TFileListViewStore& AStore,
                                                          const TFileListViewItem& AItem, int32_t ACustomIndex,
                                                          std::string& AScratch);
// The text a row filter tests; AIsCaselessPlain is set when the text is
// known to be IsCaselessPlainText, and left alone otherwise.
using TFileListViewFilterTextFunc = const std::string* (*)(const TFileListViewStore& AStore,
                                                            const TFileListViewItem& AItem, bool& AIsCaselessPlain);

struct TFileListViewColumnKind {
    TFileListViewColumnType Kind;
    const char* Key;     // the settings key; the prefix for the custom kinds
    const char* Caption; // the default caption; empty for the custom kinds
    int32_t Width;
    TAlignment Alignment;
    // Its values are numbers (with their unit, where one is shown): the
    // export formats' number flag, and a narrow cell keeps them whole
    // (KeepsNumbersWhole).
    bool IsNumeric;
    TFileListViewSource Source;
    bool Custom; // one column per custom index, declared by the host
    TFileListViewTextIds CaptionIds;
    TFileListViewTextIds CategoryIds;
    TFileListViewSortKeyType KeyType;
    bool FoldCase; // a text key compares upper-cased
    TFileListViewCellTextFunc Text;
    // The plain value for a cell editor or the host; none gives "?".
    TFileListViewContentFunc Content;
    // None only for the host's dynamic content, whose key the sort fetches.
    TFileListViewSortKeyFunc SortKey;
    // The text a row-filter entry of this kind compares; none: such entries
    // match nothing.
    TFileListViewFilterTextFunc FilterText;
};

// Both follow the enumeration: the three custom kinds are its last.
constexpr int32_t kColumnKindCount = static_cast<int32_t>(TFileListViewColumnType::flvColMax) - 1;
constexpr int32_t kBuiltInColumnKindCount = kColumnKindCount - 3;

// Every real kind, in kind order: the row at i - 1 is kind i.
const std::array<TFileListViewColumnKind, kColumnKindCount>& ColumnKinds();
// The row of a kind; nullptr for flvColNone, flvColMax and anything outside.
const TFileListViewColumnKind* FindColumnKind(TFileListViewColumnType AKind);
// The order in which a new list declares the built-in kinds: the 70 of the
// first release in their order, then any later kind in kind order.
const std::array<TFileListViewColumnType, kBuiltInColumnKindCount>& BuiltInDeclarationOrder();

// The columns a new list shows, in their order (Name, Date, Size, Path); the
// columns dialog offers them first after a reset.
std::span<const TFileListViewColumnType> DefaultShownColumnKinds();
// Whether a kind's cells show a date in the list's date format (DateFormat),
// so its width follows that format.
bool ShowsListDate(TFileListViewColumnType AKind);
// Whether a cell of a column too narrow for its text keeps its number whole
// (drops the unit, then shows an ellipsis alone, never part of the digits):
// the numeric kinds, and a host's integer column shown as a number (a size,
// seconds, a percentage; not an option text or a date). Every other cell is
// elided as a plain text.
bool KeepsNumbersWhole(TFileListViewColumnType AKind, TFileListViewFormatType AFormat);
// The key of a kind: the fixed key, or the custom prefix and the custom index;
// "unknown" for a value outside 1 to 73.
std::string ColumnTypeToKey(TFileListViewColumnType AColumnType, int32_t ACustomIndex);
// The inverse: fixed keys exactly (case-sensitive), else a custom prefix
// followed by a valid integer text. False, with flvColNone and 0, otherwise.
bool KeyToColumnType(const std::string& AKey, TFileListViewColumnType& AColumnType, int32_t& ACustomIndex);
