#pragma once
// The column kinds of the file list: one table of records, the single place
// that knows a kind (its settings key, default caption, width, alignment,
// whether its values are numbers, and which fact of an item feeds it). Keys,
// captions, export formats, cell texts, sorting and the columns dialog walk
// this table; a new kind is one new row.
//
// Kinds 71 to 73 are the host's custom columns: their key is a prefix ("str",
// "int", "dyn") followed by the custom index in decimal, and they have no
// caption, width or alignment of their own.

#include "QorTypes.h"

#include <array>
#include <cstdint>
#include <string>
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

struct TFileListViewColumnKind {
    TFileListViewColumnType Kind;
    const char* Key;     // the settings key; the prefix for the custom kinds
    const char* Caption; // the default caption; empty for the custom kinds
    int32_t Width;
    TAlignment Alignment;
    bool IsNumeric; // the export formats' number flag
    TFileListViewSource Source;
    bool Custom; // one column per custom index, declared by the host
};

constexpr int32_t kColumnKindCount = 73;
constexpr int32_t kBuiltInColumnKindCount = 70;

// Every real kind, in kind order (row i is kind i + 1).
const std::array<TFileListViewColumnKind, kColumnKindCount>& ColumnKinds();
// The row of a kind; nullptr for flvColNone, flvColMax and anything outside.
const TFileListViewColumnKind* FindColumnKind(TFileListViewColumnType AKind);
// The order in which a new list declares the 70 built-in kinds.
const std::array<TFileListViewColumnType, kBuiltInColumnKindCount>& BuiltInDeclarationOrder();

// The key of a kind: the fixed key, or the custom prefix and the custom index;
// "unknown" for a value outside 1 to 73.
std::string ColumnTypeToKey(TFileListViewColumnType AColumnType, int32_t ACustomIndex);
// The inverse: fixed keys exactly (case-sensitive), else a custom prefix
// followed by a valid integer text. False, with flvColNone and 0, otherwise.
bool KeyToColumnType(const std::string& AKey, TFileListViewColumnType& AColumnType, int32_t& ACustomIndex);
