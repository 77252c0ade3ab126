#pragma once
// The file list without widgets: the item records, the per-kind info arrays
// the background readers fill, the column descriptions and the shown column
// set, adding files and folders with their admission tests, the settings of
// the list and its plain-text path lists. The view owns one store, offers the
// same calls and plugs its widgets in through the hooks below; the store's
// tests need no application object.
//
// What holds:
// - items are in list order; an item's slot names its element of a kind's
//   info array (an index), none (-1) or "not classified" (-2); info arrays
//   only grow while the list has items, so a slot stays valid as long as its
//   item, and they are emptied together when the list becomes empty;
// - an item's Path is kept once; the info elements share it; it is set when
//   the item is added and nobody changes it afterwards (EditItem hands out
//   the other fields only);
// - RowCount is what the list shows (the row list's length with FilterOn,
//   else the item count) and changes only in UpdateItemCount, which tells
//   OnRowCountChanged once;
// - the duplicate test answers exactly as comparing the path with every
//   item's Path would (byte-wise, case-sensitive): the Bloom filter rules out
//   most new paths, an exact index of the listed paths confirms the rest;
//   every removal ends with DoDeletionDone, which renews the index;
// - the items, the info arrays, the filter map and the column descriptions
//   change only through the store's operations below; everyone else reads
//   them through the constant references of the same names;
// - importing path lists ends, and costs no more than reading each list once,
//   for lists that name themselves or each other: a list is imported at most
//   once per adding batch (by its canonical path), imports nest at most
//   kMaxNestedListImports deep, and a list longer than kMaxPathListFileSize
//   bytes is not read; a list names full paths (a relative line is left
//   out) and one import adds at most kMaxImportedRows rows; a line is added
//   when a folder search would list it as a file (a folder line is not);
//   an import shows the folder search's progress window and lets events
//   through as a search does; its Cancel keeps the rows added so far and is
//   told (OnImportCanceled);
// - a valid number in keys and settings is a valid integer text
//   (TryStrToIntOrHex);
// - adding never runs inside adding: the progress window's refresh pumps
//   events, and an add that arrives there (a timer, a socket notifier, a
//   second instance handing over its paths) is queued and runs, in order,
//   when the adding under way has ended; so do the commands that change the
//   items, their order, the columns, the options or the row filter: all of
//   them pass one gate (Change), so a sort, a removal or a column change
//   asked for meanwhile runs on the whole result of the adding;
// - the adding state (the recently added positions, the progress window,
//   the update bracket, whether a folder search runs), the row filter's
//   entries and the duplicate test's filter are the store's own: others
//   read them through accessors and change them only through the store's
//   setters, which pass the gate.
//
// Everything runs on the thread that owns the store (the UI thread).

#include "FileListViewColumnKinds.h"
#include "FileListViewTexts.h"
#include "QorBasic.h"
#include "QorBlockArray.h"
#include "QorDocINI.h"
#include "QorFileFilterObjects.h"
#include "QorFileFinderObjects.h"
#include "QorHashTables.h"
#include "QorTypes.h"

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <new>
#include <optional>
#include <type_traits>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// Whether AText is valid UTF-8 whose characters outside ASCII (if any) are
// all plain: ones that a caseless pattern of ASCII characters answers for as
// its upper-case form does on their upper-case forms (the row filter's rule).
bool IsCaselessPlainText(std::string_view AText);

// The owner's frames around a call out to its host (CallEvent): the owner
// (the view) is not freed while one is open, however the host's handler ends
// it (see the view's header). Enter and Leave come in pairs, nested.
class TFileListViewOwnerFrames {
public:
    virtual ~TFileListViewOwnerFrames() = default;
    virtual void Enter() = 0;
    virtual void Leave() = 0;
};

// A text kept once and shared by several records (an item's path and the
// FileName of its info elements).
class TSharedText {
public:
    TSharedText();
    explicit TSharedText(std::string AText);
    const std::string& str() const { return text_->Text; }
    operator const std::string&() const { return text_->Text; }
    bool operator==(const std::string& AText) const { return text_->Text == AText; }
    bool operator==(const TSharedText& AOther) const { return text_->Text == AOther.text_->Text; }
    // IsCaselessPlainText of the text, found once when it is made: the row
    // filter's loop then looks at no byte of it before its match.
    bool IsCaselessPlain() const { return text_->CaselessPlain; }

    struct TData {
        std::string Text;
        bool CaselessPlain = true;
    };

private:
    std::shared_ptr<const TData> text_;
};

// What the store lets others change in a listed item (EditItem): every
// field but the path, which the duplicate index points into. A record
// assigned through it gives its fields and keeps the item's path.
struct TFileListViewItemFields {
    int32_t ID = 0;
    std::string Name;
    std::string Ext;
    std::string SortText;
    int32_t PathLength = 0;
    int32_t FolderLevel = 0;
    int64_t Size = 0;
    int64_t SortInt = 0;
    TDateTime Date = 0;
    double SortFloat = 0;
    int32_t ImageIndex = -1;
    TStrArray CustomStrColumns;
    TInt64Array CustomIntColumns;
    int32_t FolderInfoSlot = -1;
    int32_t VolumeSlot = -1;
    int32_t TextSlot = -1;
    int32_t AudioSlot = -1;
    int32_t VideoSlot = -1;
    int32_t ImageSlot = -1;
    int32_t DocumentSlot = -1;
    int32_t AttributeSlot = -1;
    int32_t CheckSumSlot = -1;
    int32_t Category = 0;
    bool Hidden = false;
    bool ReadOnly = false;
    TDateTime DateCreated = 0;
    TDateTime DateAccessed = 0;
    TDateTime DateModified = 0;
    int32_t Status = 0;
    bool IsFolder = false;
    bool Checked = false;
};

// A listed item: its fields and its path, which only the store's adding and
// removing change.
struct TFileListViewItem : TFileListViewItemFields {
    TSharedText Path;
};

using TFileListViewItems = TBlockArray<TFileListViewItem>;

// The info arrays grow in blocks too: a new element never moves the others,
// so a large add of checksum or text records costs no copy of the records
// already there, and no array holds room it has not used beyond one block.
template <class TInfo> using TFileListViewInfoArray = TBlockArray<TInfo, 512>;

// Folder statistics are read at add time; the counts stop at 2147483647.
struct TFileListViewFolderInfo {
    int32_t FileCountAll = 0;
    int32_t FileCountDirect = 0;
    int32_t FolderCountAll = 0;
    int32_t FolderCountDirect = 0;
    int32_t Deepness = 0;
};
struct TFileListViewVolumeInfo {
    bool Read = false;
    TSharedText FileName;
    std::string VolumeName;
};
struct TFileListViewTextInfo {
    bool Read = false;
    int32_t Encoding = 0;
    int32_t LineBreak = 0;
    int32_t Lines = 0;
    int32_t Chars = 0;
    int32_t Words = 0;
    bool BOM = false;
    TSharedText FileName;
};
struct TFileListViewAudioInfo {
    bool Read = false;
    std::string Artist, Title, Album, Track, DiscNumber, Year, Genre, Comment;
    int32_t Channels = 3; // unknown
    int32_t SampleRate = 0;
    int32_t BitRate = 0;
    double DurationExact = 0;
    TSharedText FileName;
};
struct TFileListViewImageInfo {
    bool Read = false;
    int32_t Width = 0;
    int32_t Height = 0;
    double AspectRatio = 0;
    int32_t ColorDepth = 0;
    int32_t ImageCount = 0;
    int32_t ResolutionHorizontal = 0;
    int32_t ResolutionVertical = 0;
    int32_t ResolutionUnit = 0;
    TSharedText FileName;
};
struct TFileListViewVideoInfo {
    bool Read = false;
    int32_t Width = 0;
    int32_t Height = 0;
    double DurationExact = 0;
    double AspectRatioFactor = 0;
    double FramesPerSecond = 0;
    TSharedText FileName;
};
struct TFileListViewDocumentInfo {
    bool Read = false;
    int32_t PageCount = 0;
    std::string MetaAuthor, MetaTitle;
    TSharedText FileName;
};
struct TFileListViewAttributeInfo {
    bool Read = false;
    std::string Link;
    int32_t Rating = 0;
    TSharedText FileName;
};
struct TFileListViewCheckSumInfo {
    std::string MD5, CRC32, CRC32B, SHA1, SHA224, SHA256, SHA384, SHA512;
};
// The checksum kinds, one row each, by checksum index (the order of the
// checksum columns, MD5 first): the column that shows it, its hash
// algorithm and the element's field that keeps its text. The columns'
// rows, the readers and the settings all take them from here.
struct TFileListViewCheckSumKind {
    TFileListViewColumnType Column;
    int32_t AlgorithmID;
    std::string TFileListViewCheckSumInfo::*Field;
};
inline constexpr int32_t kCheckSumCount = 8;
inline constexpr TFileListViewCheckSumKind kCheckSumKinds[kCheckSumCount] = {
    {TFileListViewColumnType::flvColCheckSumMD5, 5003, &TFileListViewCheckSumInfo::MD5},
    {TFileListViewColumnType::flvColCheckSumCRC32, 2001, &TFileListViewCheckSumInfo::CRC32},
    {TFileListViewColumnType::flvColCheckSumCRC32B, 2002, &TFileListViewCheckSumInfo::CRC32B},
    {TFileListViewColumnType::flvColCheckSumSHA1, 7001, &TFileListViewCheckSumInfo::SHA1},
    {TFileListViewColumnType::flvColCheckSumSHA2_224, 7002, &TFileListViewCheckSumInfo::SHA224},
    {TFileListViewColumnType::flvColCheckSumSHA2_256, 7003, &TFileListViewCheckSumInfo::SHA256},
    {TFileListViewColumnType::flvColCheckSumSHA2_384, 7004, &TFileListViewCheckSumInfo::SHA384},
    {TFileListViewColumnType::flvColCheckSumSHA2_512, 7005, &TFileListViewCheckSumInfo::SHA512},
};
// The checksum index of a column kind; -1 for a kind that is no checksum.
constexpr int32_t CheckSumIndexOf(TFileListViewColumnType AColumn)
{
    for (int32_t index = 0; index < kCheckSumCount; ++index)
        if (kCheckSumKinds[index].Column == AColumn)
            return index;
    return -1;
}
// Every checksum column, algorithm and field has one row, and the rows
// follow the columns' declaration order (the order the settings and the
// readers count them in).
consteval bool CheckSumKindsDistinct()
{
    for (int32_t a = 0; a < kCheckSumCount; ++a) {
        if (a > 0 && static_cast<int32_t>(kCheckSumKinds[a].Column) !=
                         static_cast<int32_t>(kCheckSumKinds[a - 1].Column) + 1)
            return false;
        for (int32_t b = a + 1; b < kCheckSumCount; ++b)
            if (kCheckSumKinds[a].AlgorithmID == kCheckSumKinds[b].AlgorithmID ||
                kCheckSumKinds[a].Field == kCheckSumKinds[b].Field)
                return false;
    }
    return true;
}
static_assert(CheckSumKindsDistinct(), "one row per checksum column, algorithm and field");
static_assert(sizeof(TFileListViewCheckSumInfo) == kCheckSumCount * sizeof(std::string),
              "every checksum field has its row");

struct TFileListViewColumnInfo {
    int32_t ColumnID = 0;
    TFileListViewColumnType ColumnType = TFileListViewColumnType::flvColNone;
    std::string Caption;
    int32_t CustomIndex = 0;
    int32_t DefaultWidth = 0;
    int32_t Width = 0;
    bool DefaultVisible = false;
    bool Visible = false;
    int32_t DefaultPosition = 0;
    int32_t Position = 0;
    TAlignment Alignment = TAlignment::taLeftJustify;
    TFileListViewFormatType FormatType = TFileListViewFormatType::flvFormatDefault;
    TFileListViewEditType EditType = TFileListViewEditType::flvEditNone;
    TStrArray DropDownItems;
    bool Selectable = false;
};
using TFileListViewColumnInfos = std::vector<TFileListViewColumnInfo>;

struct TFileListViewColumnTypeIndexRec {
    TFileListViewColumnType ColumnType = TFileListViewColumnType::flvColNone;
    int32_t CustomIndex = 0;
};
using TFileListViewColumnTypeIndexRecArr = std::vector<TFileListViewColumnTypeIndexRec>;

struct TFileListViewColumnVisInfoRec {
    int32_t Index = 0; // into ColumnInfos
    bool Visible = false;
};
using TFileListViewColumnVisInfoArray = std::vector<TFileListViewColumnVisInfoRec>;

struct TFileListViewExportColumnFormatInfo {
    std::string Caption;
    int32_t IsNumeric = 0;
};

// Display options the cell texts read, and options kept for the host's
// exports; the store only gives them their first values. Fields without a
// given name carry names of ours that say what an exporter uses them for.
struct TFileListViewExportFormatInfo {
    bool ExportHeader = false;
    bool ExportOnlyShownColumns = true;
    bool ExportSelectedOnly = false;
    std::string DateFormat, DateModifiedFormat, DateAccessedFormat, DateCreatedFormat;
    int32_t SizeType = 0;
    int32_t SizeDecimalPlaces = 3;
    bool SizeIncludeUnit = true;
    int32_t NumberFormat = 0;
    bool DurationShowHours = true;
    bool DurationLeadingZeros = true;
    bool PathWithDelimiter = true;
    int32_t AspectRatioDecimals = 2;
    int32_t MaxPathLength = 65;
    int32_t FolderPathPart = -1;
    std::string HiddenTrueText = "1", HiddenFalseText = "0";
    std::string ReadOnlyTrueText = "1", ReadOnlyFalseText = "0";
    std::string BOMTrueText = "1", BOMFalseText = "0";
    bool TextEncodingShowBOM = false;
    int32_t ImageAspectRatioFormat = 0;
    bool ImageColorDepthUnit = false;
    int32_t ImageColorDepthFormat = 0;
    bool ImageResHorizUnit = false;
    int32_t ImageResHorizFormat = 0;
    bool ImageResVertUnit = false;
    int32_t ImageResVertFormat = 0;
    bool AudioSampleRateUnit = true;
    bool AudioBitRateUnit = true;
    bool AudioTrackNumberOnly = false;
    bool AudioDurationMilliseconds = false;
    int32_t VideoAspectRatioFormat = 0;
    bool VideoDurationMilliseconds = false;
    int32_t CombinedAspectRatioFormat = 0;
    bool CombinedDurationMilliseconds = false;
    bool ExportOpenAfterSaving = false;
    std::string Title = "File List";
    bool ShowTitle = true, ShowDate = true, ShowColumnHeader = true, ShowRowNumbers = true, ShowSummary = true,
         ShowFooter = true;
    std::string MonospaceFontName;
    bool TextAlignColumns = true, TextTrimCells = true, TextHeaderLine = true;
    std::string TextColumnSeparator = " ", TextHeaderLineChar = "-", TextIndent = "  ";
    bool CSVHeader = true;
    std::string CSVSeparator = ";", CSVQuote = "\"";
    bool HTMLStyled = true;
    int32_t HTMLTableBorder = 2;
    std::string HTMLFontName = "Arial", HTMLFontSize = "12px";
    int32_t HTMLFontWeight = 0;
    std::string HTMLLineHeight = "1.5";
    uint32_t HTMLBackgroundColor = 0xFFFFFF;
    bool ImageExport = false;
    std::string ImageFontName = "Arial";
    int32_t ImageFontSize = 12, ImageFontStyle = 0, ImageLayout = 0;
    uint32_t ImageBackgroundColor = 0xFFFFFF;
    int32_t ImageMarginLeft = 20, ImageMarginTop = 20, ImageMarginRight = 20, ImageMarginBottom = 20;
    bool PDFExport = false;
    std::string PDFFontName = "Arial";
    int32_t PDFFontSize = 12, PDFOrientation = 0;
    float PDFLineSpacing = 0.0F, PDFMarginLeft = 2.0F, PDFMarginTop = 2.0F, PDFMarginRight = 2.0F,
          PDFMarginBottom = 2.0F;
    // Indexed by column kind minus 1; the custom kinds and the last entry
    // stay empty.
    std::array<TFileListViewExportColumnFormatInfo, kColumnKindCount + 1> ColumnFormats;
};

// One entry of the row filter; the two fields without a name of their own
// are kept for the host and never read by the list.
struct TFileListViewFilterRec {
    TFileListViewColumnType ColumnType = TFileListViewColumnType::flvColNone;
    int32_t Reserved1 = 0;
    std::string FilterStr;
    int32_t Reserved2 = 0;
    int32_t MatchMode = 0; // 0 equal, 1 contains, 2 starts with, 3 whole-text regular expression
    bool IgnoreCase = false;
    int32_t FilterKind = 0; // only entries of kind 0 take part
};
using TFileListViewFilterArray = std::vector<TFileListViewFilterRec>;

// The background readers, in the order DoAddingDone starts them. What each
// does, and which reading option switches it, is its row in
// FileListViewReaders.cpp.
enum class TFileListViewReaderKind : int32_t {
    Audio, Video, Text, CheckSum, Image, Document, Attribute, Volume, Dates
};
inline constexpr int32_t kReaderKindCount = 9;

// What a folder search shows while it runs (the view plugs in its progress
// dialog). Texts are set before Show.
class TFileSearchProgress {
public:
    virtual ~TFileSearchProgress() = default;
    std::string StrCaption, StrStatus, StrCurrentFile, StrCurrentFolder, StrSearchedFiles, StrSearchedFolders,
        StrCancel;
    bool AutoRefreshGUIOnValueChange = true;
    virtual void Show() = 0;
    // Shows the texts set since Show (a language switch); nothing by default.
    virtual void Relabel() { }
    virtual void SetCurrentFile(const std::string& APath) = 0;
    virtual void SetCurrentFolder(const std::string& AFolder) = 0;
    virtual void SetSearchedFiles(int64_t ACount) = 0;
    virtual void SetSearchedFolders(int64_t ACount) = 0;
    virtual void Refresh() = 0;
    virtual bool Canceled() const = 0;
    // Ends the operation as the window's Cancel button does.
    virtual void Cancel() = 0;
};

// The display format of dates from the locale's short date and long time
// patterns in Qt's pattern language (M month, m minute, H hour; AP, ap, A, a
// and zone letters dropped), normalised to two-letter day and month and a
// four-letter year. Hours, minutes and seconds keep their letters.
std::string DateFormatFromLocalePatterns(const std::string& AShortDate, const std::string& ALongTime);
// One of the locale's patterns in the list's pattern language, as it is.
std::string LocalePatternToListPattern(const std::string& APattern);
// The normalisation alone, on a pattern of the list's own language.
std::string NormaliseDateFormat(const std::string& AFormat);

// Header widths from stored widths as proportions of the control's width less
// 25 pixels (halves to even). False, with AWidths unchanged, when the widths
// sum to 0 or the control is exactly 25 pixels wide.
bool AutoSizeColumnWidths(TIntArray& AWidths, int32_t AControlWidth);

// The lines of a path list's text: the text cut at its own line break, each
// line without blanks and control characters at both ends, empty lines left
// out. A name holding a line break cannot be listed; an import takes only the
// lines that are full paths.
TStrArray PathListLines(const std::string& AText);

// Whether the audio reader knows files of this extension (upper case, no dot).
bool IsAudioReaderExtension(const std::string& AExt);

// A new order of the items by slot (as EditItemsBySlot counts them): for
// each position, the slot of the item that comes there. Only the sort makes
// one (TFileListViewSortAccess, FileListViewSort.cpp), from the items it
// has just read.
class TFileListViewSlotOrder {
public:
    TFileListViewSlotOrder(TFileListViewSlotOrder&&) noexcept = default;
    TFileListViewSlotOrder& operator=(TFileListViewSlotOrder&&) noexcept = default;

private:
    friend class TFileListViewStore;
    friend struct TFileListViewSortAccess;
    explicit TFileListViewSlotOrder(TLargeArray<uint32_t> ASlots) : slots_(std::move(ASlots)) {}
    TLargeArray<uint32_t> slots_;
};

// The list's options (values as the list's defaults). The store keeps them
// in a record of its own that only its setters change; each setter runs
// what follows from its option (the reading options tell the readers,
// which start a reader switched on).
struct TFileListViewStoreOptions {
    bool AddFiles = true;
    bool AddFolders = false;
    bool AddFilesFromFolders = true;
    bool SearchSubDirectories = true;
    bool AddHiddenFiles = false;
    bool AddOnlyTextFiles = false;
    bool AddOnlyTextFilesDefault = false;
    bool ApplyFilterForSingleFiles = false;
    bool AllowDublicates = true;
    bool AllowItemRearranging = true;
    bool AllowSortingColumnHeaders = true;
    bool AllowDelKey = true;
    bool AllowColumnCustomization = false;
    bool AllowFileListExport = true;
    bool AllowFileListImport = true;
    TAlwaysNeverAskOption UpdateFileListAfterFilterChange = TAlwaysNeverAskOption::anaOptAsk;
    bool OpenFileOnDoubleClick = true;
    bool ShowFileIcons = true;
    bool ShowFileSearchProgressDialog = true;
    bool ShowStandardPopUpMenu = false;
    bool ShowPopUpMenuFileAddingOptions = true;
    bool ShowPopUpMenuOpenFile = true;
    bool ShowFilterOptOnlyTextFiles = false;
    bool SortStable = true;
    TSizeType FileSizeType = sizeTypeBestUnit;
    int32_t FileSizeDecimalPlaces = 3;
    bool FileSizeIncludeUnit = true;
    std::string DateFormat;
    bool CollectFilesRemoved = false;
    TFileListViewColumnTypeIndexRecArr ExportColumns;
    std::string FileListExportExt = "filelist";
    bool ReadOutFolderInfo = true;
    bool ReadOutDates = false;
    bool ReadOutTextInfo = false;
    bool ReadOutImageInfo = false;
    bool ReadOutVolumeInfo = false;
    bool ReadOutAudioInfo = false;
    bool ReadOutVideoInfo = false;
    bool ReadOutDocumentInfo = false;
    bool ReadOutCheckSums = false;
    bool ReadOutAttributes = false;
};

// The option that switches a reader kind (its row's, FileListViewReaders.cpp).
bool TFileListViewStoreOptions::*ReaderKindOption(TFileListViewReaderKind AKind);

class TFileListViewStore : public std::enable_shared_from_this<TFileListViewStore> {
public:
    static constexpr int32_t kMaxNestedListImports = 16;
    // A list over this many bytes is not read.
    static constexpr uint64_t kMaxPathListFileSize = 64u << 20;
    // One import (with the lists it names) adds at most this many rows; the
    // paths past them are refused and counted (OnImportLimitReached).
    static constexpr int32_t kMaxImportedRows = 1'000'000;

    // The locale patterns default to those of the C locale.
    explicit TFileListViewStore(const std::string& ALocaleShortDate = "d/M/yy",
                                const std::string& ALocaleLongTime = "HH:mm:ss t");
    ~TFileListViewStore();
    TFileListViewStore(const TFileListViewStore&) = delete;
    TFileListViewStore& operator=(const TFileListViewStore&) = delete;

    // The store's one gate for the search rule: every adding and every
    // command that changes the items, their order, the columns, the options
    // or the row filter comes through here, so an adding never finds the
    // list changed under it. AChange runs now; while an adding lets events through (its
    // progress window) it is queued instead, with what it captured as given,
    // behind the changes queued meanwhile, and runs in order once the adding
    // has ended. The result: AChange's (none when queued), or for a change
    // without a result whether it ran now.
    template <class TChange>
        requires std::invocable<TChange&>
    auto Change(TChange&& AChange)
    {
        using TResult = std::invoke_result_t<TChange&>;
        if (pumpingDepth_ > 0) {
            pendingAdds_.emplace_back(std::forward<TChange>(AChange));
            if constexpr (std::is_void_v<TResult>)
                return false;
            else
                return std::optional<TResult>();
        }
        if constexpr (std::is_void_v<TResult>) {
            AChange();
            return true;
        } else {
            return std::optional<TResult>(AChange());
        }
    }
    // The same gate for a change that is one of the store's own functions:
    // ANow with AArgs, which are copied only when the change is queued.
    template <class TResult, class... TParams, class... TArgs>
    auto Change(TResult (TFileListViewStore::*ANow)(TParams...), TArgs&&... AArgs)
    {
        if (pumpingDepth_ > 0)
            return Change([this, ANow, ... AValues = std::decay_t<TArgs>(std::forward<TArgs>(AArgs))] {
                return (this->*ANow)(AValues...);
            });
        return Change([&] { return (this->*ANow)(std::forward<TArgs>(AArgs)...); });
    }

    // The options, read-only; each changes through its setter below.
    const TFileListViewStoreOptions& Options() const { return options_; }
    // The option setters. Each is a change through the gate (Change): given
    // while an adding lets events through it waits, so the adding runs on
    // with the options it began with, and an option set after a queued reset
    // or settings load comes after it. Only the reading options have
    // follow-ups (OnReadOutChanged).
    void SetAddFiles(bool AValue) { SetOption(&TFileListViewStoreOptions::AddFiles, AValue); }
    void SetAddFolders(bool AValue) { SetOption(&TFileListViewStoreOptions::AddFolders, AValue); }
    void SetAddFilesFromFolders(bool AValue) { SetOption(&TFileListViewStoreOptions::AddFilesFromFolders, AValue); }
    void SetSearchSubDirectories(bool AValue) { SetOption(&TFileListViewStoreOptions::SearchSubDirectories, AValue); }
    void SetAddHiddenFiles(bool AValue) { SetOption(&TFileListViewStoreOptions::AddHiddenFiles, AValue); }
    void SetAddOnlyTextFiles(bool AValue) { SetOption(&TFileListViewStoreOptions::AddOnlyTextFiles, AValue); }
    void SetAddOnlyTextFilesDefault(bool AValue)
    {
        SetOption(&TFileListViewStoreOptions::AddOnlyTextFilesDefault, AValue);
    }
    void SetApplyFilterForSingleFiles(bool AValue)
    {
        SetOption(&TFileListViewStoreOptions::ApplyFilterForSingleFiles, AValue);
    }
    void SetAllowDublicates(bool AValue) { SetOption(&TFileListViewStoreOptions::AllowDublicates, AValue); }
    void SetAllowItemRearranging(bool AValue) { SetOption(&TFileListViewStoreOptions::AllowItemRearranging, AValue); }
    void SetAllowSortingColumnHeaders(bool AValue)
    {
        SetOption(&TFileListViewStoreOptions::AllowSortingColumnHeaders, AValue);
    }
    void SetAllowDelKey(bool AValue) { SetOption(&TFileListViewStoreOptions::AllowDelKey, AValue); }
    void SetAllowColumnCustomization(bool AValue)
    {
        SetOption(&TFileListViewStoreOptions::AllowColumnCustomization, AValue);
    }
    void SetAllowFileListExport(bool AValue) { SetOption(&TFileListViewStoreOptions::AllowFileListExport, AValue); }
    void SetAllowFileListImport(bool AValue) { SetOption(&TFileListViewStoreOptions::AllowFileListImport, AValue); }
    void SetUpdateFileListAfterFilterChange(TAlwaysNeverAskOption AValue)
    {
        SetOption(&TFileListViewStoreOptions::UpdateFileListAfterFilterChange, AValue);
    }
    void SetOpenFileOnDoubleClick(bool AValue) { SetOption(&TFileListViewStoreOptions::OpenFileOnDoubleClick, AValue); }
    void SetShowFileIcons(bool AValue) { SetOption(&TFileListViewStoreOptions::ShowFileIcons, AValue); }
    void SetShowFileSearchProgressDialog(bool AValue)
    {
        SetOption(&TFileListViewStoreOptions::ShowFileSearchProgressDialog, AValue);
    }
    void SetShowStandardPopUpMenu(bool AValue) { SetOption(&TFileListViewStoreOptions::ShowStandardPopUpMenu, AValue); }
    void SetShowPopUpMenuFileAddingOptions(bool AValue)
    {
        SetOption(&TFileListViewStoreOptions::ShowPopUpMenuFileAddingOptions, AValue);
    }
    void SetShowPopUpMenuOpenFile(bool AValue) { SetOption(&TFileListViewStoreOptions::ShowPopUpMenuOpenFile, AValue); }
    void SetShowFilterOptOnlyTextFiles(bool AValue)
    {
        SetOption(&TFileListViewStoreOptions::ShowFilterOptOnlyTextFiles, AValue);
    }
    void SetSortStable(bool AValue) { SetOption(&TFileListViewStoreOptions::SortStable, AValue); }
    void SetFileSizeType(TSizeType AValue) { SetOption(&TFileListViewStoreOptions::FileSizeType, AValue); }
    void SetFileSizeDecimalPlaces(int32_t AValue)
    {
        SetOption(&TFileListViewStoreOptions::FileSizeDecimalPlaces, AValue);
    }
    void SetFileSizeIncludeUnit(bool AValue) { SetOption(&TFileListViewStoreOptions::FileSizeIncludeUnit, AValue); }
    void SetDateFormat(std::string AValue) { SetOption(&TFileListViewStoreOptions::DateFormat, std::move(AValue)); }
    void SetCollectFilesRemoved(bool AValue) { SetOption(&TFileListViewStoreOptions::CollectFilesRemoved, AValue); }
    void SetExportColumns(TFileListViewColumnTypeIndexRecArr AValue)
    {
        SetOption(&TFileListViewStoreOptions::ExportColumns, std::move(AValue));
    }
    void SetFileListExportExt(std::string AValue)
    {
        SetOption(&TFileListViewStoreOptions::FileListExportExt, std::move(AValue));
    }
    void SetReadOutFolderInfo(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutFolderInfo, AValue); }
    void SetReadOutDates(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutDates, AValue); }
    void SetReadOutTextInfo(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutTextInfo, AValue); }
    void SetReadOutImageInfo(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutImageInfo, AValue); }
    void SetReadOutVolumeInfo(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutVolumeInfo, AValue); }
    void SetReadOutAudioInfo(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutAudioInfo, AValue); }
    void SetReadOutVideoInfo(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutVideoInfo, AValue); }
    void SetReadOutDocumentInfo(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutDocumentInfo, AValue); }
    void SetReadOutCheckSums(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutCheckSums, AValue); }
    void SetReadOutAttributes(bool AValue) { SetReadOut(&TFileListViewStoreOptions::ReadOutAttributes, AValue); }
    // Sets a reading option and tells OnReadOutChanged what it was before.
    void SetReadOut(bool TFileListViewStoreOptions::*AOption, bool AValue)
    {
        Change(&TFileListViewStore::SetReadOutNow, AOption, AValue);
    }
    TFileExtensionFilterObj FileExtensionFilter{"", ""};
    TFileNameFilterObj FileNameFilter{"", false, true};

private:
    // The arrays whose shape carries the store's rules; everyone reads them
    // through the constant views below and changes them through the
    // operations further down.
    TFileListViewStoreOptions options_;
    TFileListViewItems items_;
    TFileListViewInfoArray<TFileListViewFolderInfo> folderInfos_;
    TFileListViewInfoArray<TFileListViewVolumeInfo> volumeInfos_;
    TFileListViewInfoArray<TFileListViewTextInfo> textInfos_;
    TFileListViewInfoArray<TFileListViewAudioInfo> audioInfos_;
    TFileListViewInfoArray<TFileListViewImageInfo> imageInfos_;
    TFileListViewInfoArray<TFileListViewVideoInfo> videoInfos_;
    TFileListViewInfoArray<TFileListViewDocumentInfo> documentInfos_;
    TFileListViewInfoArray<TFileListViewAttributeInfo> attributeInfos_;
    TFileListViewInfoArray<TFileListViewCheckSumInfo> checkSumInfos_;
    TIntArray filterIndexMap_;
    bool filterOn_ = false;
    // Options whose change has follow-ups: set through their setters.
    int32_t fileLimit_ = 0;
    bool columnAutoSize_ = false;
    bool checkboxes_ = false;
    TFileListViewColumnInfos columnInfos_;
    TIntArray shownColumns_;
    TIntArray columnOrder_;

public:
    // Public state: the arrays, read-only.
    const TFileListViewItems& Items = items_;
    const TFileListViewInfoArray<TFileListViewFolderInfo>& FolderInfos = folderInfos_;
    const TFileListViewInfoArray<TFileListViewVolumeInfo>& VolumeInfos = volumeInfos_;
    const TFileListViewInfoArray<TFileListViewTextInfo>& TextInfos = textInfos_;
    const TFileListViewInfoArray<TFileListViewAudioInfo>& AudioInfos = audioInfos_;
    const TFileListViewInfoArray<TFileListViewImageInfo>& ImageInfos = imageInfos_;
    const TFileListViewInfoArray<TFileListViewVideoInfo>& VideoInfos = videoInfos_;
    const TFileListViewInfoArray<TFileListViewDocumentInfo>& DocumentInfos = documentInfos_;
    const TFileListViewInfoArray<TFileListViewAttributeInfo>& AttributeInfos = attributeInfos_;
    const TFileListViewInfoArray<TFileListViewCheckSumInfo>& CheckSumInfos = checkSumInfos_;
    const TIntArray& FilterIndexMap = filterIndexMap_;
    // Whether rows show the filter map's items; changed by SetFilterOn.
    const bool& FilterOn = filterOn_;
    // The most items the list takes (0: no limit); changed by SetFileLimit.
    const int32_t& FileLimit = fileLimit_;
    // Whether the header widths are proportions of the control's width;
    // changed by SetColumnAutoSize.
    const bool& ColumnAutoSize = columnAutoSize_;
    // Whether rows show a check box; changed by SetCheckboxes.
    const bool& Checkboxes = checkboxes_;
    // The column descriptions; changed by declaring columns, the column sets,
    // the settings, the captions and the widths (the store's column
    // operations), each with its follow-ups.
    const TFileListViewColumnInfos& ColumnInfos = columnInfos_;
    // The shown columns (indices into ColumnInfos, left to right) and the
    // order of all columns; changed by the column sets, the settings and
    // SetColumns, which keep them consistent with ColumnInfos.
    const TIntArray& ShownColumns = shownColumns_;
    const TIntArray& ColumnOrder = columnOrder_;
    bool ColumnRefreshSuspended = false;
    int32_t CustomStrColumnCount = 0;
    int32_t CustomIntColumnCount = 0;
    int32_t CountRejectedByFileLimit = 0;
    int32_t CountRejectedDuplicates = 0;
    int32_t CountRejectedByNameFilter = 0;
    int32_t CountRejectedByExtensionFilter = 0;
    int64_t CountRejectedByImportLimit = 0;
    int32_t LastSelectedIndex = -1;
    TFileListViewStrRes TextRes;
    TStrArray StatusTexts;
    std::string InitialDirSearch;
    TStrArray RemovedFiles;
    std::function<void(TFileListViewColumnType AColumnType, std::string& ACaption)> ColumnCategoryCaptionFunc;
    TFileListViewExportFormatInfo ExportFormatInfo;
    // The duplicate test's one-probe filter over the listed paths, and the
    // count of paths past which it grows; the adding keeps both.
    const TBloomFilter& DuplicateFilter() const { return *duplicateFilter_; }
    int32_t DuplicateFilterThreshold() const { return duplicateFilterThreshold_; }
    // The positions of the items the adding under way (or the last one,
    // until its OnAddingDone) added, in the order added: where they are now,
    // whatever a sort, a drop or a removal did meanwhile, and none that went.
    TIntArray RecentlyAddedItems() const;
    // Whether an adding ends without OnAddingDone; set through the gate.
    bool SuppressAddingDone() const { return suppressAddingDone_; }
    void SetSuppressAddingDone(bool AValue);
    // The progress window of the adding under way, or the one an open update
    // bracket keeps for its adds; none otherwise.
    const TFileSearchProgress* SearchProgress() const { return searchProgress_.get(); }
    // The search's progress window, when there is one, takes TextRes again
    // (a language switch while it is up or kept for an update bracket).
    void RelabelSearchProgress();
    // Whether an update bracket is open: its adds share one progress window
    // and leave the items' update to the bracket's owner.
    bool UpdateMode() const { return updateMode_; }
    // Opens or closes the update bracket (through the gate); closing frees
    // the bracket's progress window.
    void SetUpdateMode(bool AValue);
    // Whether a folder search runs now.
    bool InFolderSearch() const { return inFolderSearch_; }
    // The row filter's entries; while FilterSuspended, RebuildFilterMap does
    // nothing. Each is set through the gate and takes effect at the next
    // RebuildFilterMap (SetFilterOn, an adding's end with the filter on).
    const TFileListViewFilterArray& Filters() const { return filters_; }
    void SetFilters(TFileListViewFilterArray AFilters);
    bool FilterSuspended() const { return filterSuspended_; }
    void SetFilterSuspended(bool AValue);
    // The direction of the next header click's sort; a header click takes
    // it with TakeHeaderSortDirection.
    const bool& HeaderSortDescending = headerSortDescending_;
    // Whether this header click sorts descending; the next one sorts the
    // other way.
    bool TakeHeaderSortDirection();
    // The locale's short date and long time in the list's pattern language
    // (cell contents and packed file dates).
    std::string LocaleShortDateFormat;
    std::string LocaleLongTimeFormat;

    // Events of the list. The view passes itself on as the sender; where the
    // platform would pass its list item, the row stands (ARow). Each is
    // called through CallEvent, so a handler may ask its user a question
    // while the list's window is closed or the list is given deleteLater:
    // the list is freed once the handler and the list's code under it have
    // returned, and no event comes after its end. A handler that deletes the
    // list with a plain delete breaks Qt's rule for every widget (never
    // delete an object whose code is on the stack) and is not covered.
    std::function<void(const TIntArray& ARecentlyAddedItems)> OnAddingDone;
    std::function<void(int32_t AIndex, const std::string& AFileName, int32_t& AID, TStrArray& ACustomStrColumns,
                       TInt64Array& ACustomIntColumns)>
        OnFetchCustomColumnContent;
    std::function<void(int32_t AIndex, int32_t AFetchID, const std::string& AFileName, int32_t& AID,
                       std::string& AContent)>
        OnFetchDynamicColumnContent;
    std::function<void(int32_t ARow, bool ASelected, int32_t AIndex, int32_t AID, const std::string& AFileName)>
        OnSelectFileListItem;
    std::function<void(int32_t ARow, bool AChecked, int32_t AIndex, int32_t AID, const std::string& AFileName)>
        OnCheckItem;
    std::function<void(int32_t ARow, int32_t AIndex, int32_t AID, const std::string& AFileName)> OnDblClickItem;
    std::function<void(int32_t APopUpItemID, int32_t ARow, int32_t AIndex, int32_t AID, const std::string& AFileName)>
        OnPopUpClick;
    std::function<void(int32_t ARow, int32_t AIndex, int32_t AID, bool& ACanDelete)> OnDeleteItem;
    std::function<void()> OnDeletionDone;
    std::function<void()> OnSortingDone;
    std::function<void()> OnRearrangingDone;
    std::function<void()> OnReadingOutDone;
    // An import ended with ARefused paths past kMaxImportedRows not added.
    std::function<void(const std::string& AFileName, int64_t ARefused)> OnImportLimitReached;
    // The user cancelled an import of AFileName: the AAdded rows added
    // before stay; the list (with the lists it names) had ALines lines.
    std::function<void(const std::string& AFileName, int64_t AAdded, int64_t ALines)> OnImportCanceled;

    // Calls a host's event (an empty one is skipped) as every call out to a
    // host is made: inside the owner's frame (OwnerFrames), so the handler
    // may run a nested loop in which the owner's window ends, and never once
    // the owner is ending (OwnerEnding). True when the handler ran and the
    // owner goes on; false tells the caller to stop its own work after it.
    template <class TEvent, class... TArgs> bool CallEvent(const TEvent& AEvent, TArgs&&... AArgs) const
    {
        if (ownerEnding_)
            return false;
        if constexpr (std::is_constructible_v<bool, const TEvent&>)
            if (!static_cast<bool>(AEvent))
                return false;
        const TEventFrame frame(OwnerFrames);
        AEvent(std::forward<TArgs>(AArgs)...);
        return !ownerEnding_;
    }
    // The frames CallEvent opens around each event; none without an owner.
    std::shared_ptr<TFileListViewOwnerFrames> OwnerFrames;
    // The owner's end was asked while its code runs (it is freed once that
    // code has returned): from now on no event reaches the host, the adding
    // under way ends as Cancel ends it and queued commands are dropped.
    void OwnerEnding();
    bool IsOwnerEnding() const { return ownerEnding_; }

    // Hooks of the view and the readers; an empty hook is skipped.
    std::function<void(int32_t ARowCount)> OnRowCountChanged;
    std::function<void(TFileListViewReaderKind AKind)> OnStartReader;
    std::function<void(bool ACaptions, bool AWidths, bool AStructure)> OnRefreshColumns;
    // The header's current widths, by header column.
    std::function<TIntArray()> OnReadHeaderWidths;
    std::function<void()> OnSetReadOutFromColumns;
    // A reading option was set (SetReadOut); AWasOn is its value before.
    std::function<void(bool TFileListViewStoreOptions::*AOption, bool AWasOn)> OnReadOutChanged;
    // The info arrays were emptied: their slots start again from 0.
    std::function<void()> OnInfoArraysCleared;
    std::function<void()> OnBeginItemsUpdate;
    std::function<void()> OnEndItemsUpdate;
    // The rows' data changed in place (a sort without the filter).
    std::function<void()> OnRepaint;
    // The shell icon of a path; without it every item gets -1.
    std::function<int32_t(const std::string& APath, bool AIsFolder)> IconIndexFunc;
    // Makes the folder search's progress window; without it none is shown.
    std::function<std::unique_ptr<TFileSearchProgress>()> SearchProgressFactory;

    // Changing the items. Only these change the arrays' length or order; each
    // ends with what follows from it (the filter map rebuilt, the row count
    // told, the duplicate index renewed, the recently added positions kept
    // inside the list).
    //
    // The fields of one item (its check mark, status, ID, custom values, sort
    // keys and the slots the readers give it); its path, and the list's
    // length and order, stay the store's.
    // These edits of one item's fields (EditItem, SetCustomCellValue,
    // SetItemChecked, EditItemsBySlot) and the readers' info elements run at
    // once, also while an adding lets events through: an adding only
    // appends, and a removal or reorder given meanwhile waits, so an index
    // names the item its caller sees; queued behind such a removal it would
    // name another one.
    TFileListViewItemFields& EditItem(int32_t AIndex) { return items_[static_cast<size_t>(AIndex)]; }
    // A value the user typed into a cell of a host's column whose values the
    // item keeps (text, or an integer text); false, with nothing changed,
    // for any other column or a text that is no integer.
    bool SetCustomCellValue(int32_t AIndex, int32_t AColumnInfo, const std::string& AValue);
    void SetItemChecked(int32_t AIndex, bool AChecked);
    // Every item as it lies in memory, with its slot (AVisit(slot, item, the
    // item's fields to change)); ItemSlotPositions says which index each
    // slot holds. A pass over all items reads them straight through this
    // way even after a sort.
    template <class TVisit> void EditItemsBySlot(const TVisit& AVisit)
    {
        items_.ForEachSlot([&](size_t ASlot, TFileListViewItem& AItem) {
            AVisit(ASlot, std::as_const(AItem), static_cast<TFileListViewItemFields&>(AItem));
        });
    }
    // The index of the item in each slot, empty while each item lies in the
    // slot of its index.
    TLargeArray<uint32_t> ItemSlotPositions() const { return items_.SlotPositions(); }
    // The element of a slot, for the reader that fills it; null for a slot
    // that has no element (none yet: a reader kind makes its elements when
    // it starts), so nobody writes through a slot that is not there.
    template <class TInfo> TInfo* EditInfo(int32_t ASlot)
    {
        auto& infos = infoArray<TInfo>();
        return ASlot >= 0 && static_cast<size_t>(ASlot) < infos.size() ? &infos[static_cast<size_t>(ASlot)] : nullptr;
    }
    // Adds a record made elsewhere as it is (no admission test, no slots of
    // its own), as the last item; its index.
    int32_t AppendPreparedItem(TFileListViewItem AItem);
    // Removes the items the test picks (in item order, each asked once),
    // keeps the others in order, and collects the removed paths with
    // CollectFilesRemoved. Asked for while an adding lets events through, it
    // runs once the adding has ended (Change) with a copy of the
    // test, so the test must not refer to what the caller's frame holds.
    void RemoveItemsWhere(const std::function<bool(int32_t AIndex, const TFileListViewItem& AItem)>& AGoes);
    // Removes the items of ARuns (first and last index of each run, in
    // order, not overlapping; runs outside the list are ignored), as
    // RemoveItemsWhere would with a test picking them, without asking about
    // each item.
    void RemoveItemRuns(const std::vector<std::pair<int32_t, int32_t>>& ARuns);
    // Keeps the first ACount items (a removal of the rest).
    void TruncateItems(int32_t ACount);
    // Removes every item.
    void ClearItems();
    // Puts the items in the order AOrder names (AOrder[i] is the item that
    // comes to position i); the filter map follows, otherwise the rows
    // repaint. No item moves in memory (see TBlockArray). True when done;
    // false, the items left as they are, when AOrder is no permutation of 0
    // to the item count - 1: an order made before a search appended its
    // items and run after it names too few. Given while an adding lets
    // events through it waits (no result yet).
    std::optional<bool> ReorderItems(std::span<const int32_t> AOrder);
    // As ReorderItems, the order given by the slot each position takes (as
    // EditItemsBySlot counts them), not by the item's index before. Only the
    // sort makes such an order (TFileListViewSlotOrder), from the items as
    // they are; an order that is no permutation of the slots changes nothing.
    void ReorderItemsBySlots(TFileListViewSlotOrder AOrder);
    // The filter map from Filters (not while FilterSuspended); the row count
    // follows while FilterOn.
    void RebuildFilterMap();
    // A new limit cuts a longer list to it (a removal of the rest).
    void SetFileLimit(int32_t AValue);
    // A new value brings the header's widths in line (through the gate).
    void SetColumnAutoSize(bool AValue);
    // A new value repaints the rows (through the gate).
    void SetCheckboxes(bool AValue);
    // Switches the row filter: on builds the filter map, off shows every
    // item; the row count follows either way. The current value does nothing.
    void SetFilterOn(bool AValue);
    // A filter map given as it is (a host that filters by its own rules).
    void SetFilterIndexMap(TIntArray AMap);
    int32_t AddCheckSumInfo();
    // ACount empty checksum elements at once; the slot of the first.
    int32_t AddCheckSumInfos(int32_t ACount);

    // Rows, counts and the collective events.
    int32_t RowCount() const { return rowCount_; }
    int32_t GetItemCount() const { return static_cast<int32_t>(Items.size()); }
    void UpdateItemCount();
    void DoAddingDone();
    void DoDeletionDone();
    void FinishAdding();
    void ClearAll();

    // Adding.
    void AddFileToList(const std::string& APath, bool AUpdate);
    void AddFolder(const std::string& APath);
    void SearchFolder(const std::string& APath, bool ARecursive, bool AUpdate);
    void AddFileNames(const TStrArray& AStrings, bool AUpdate);
    // An element of kind TInfo for a listed item's path, sharing its text;
    // its slot.
    template <class TInfo> int32_t AddInfoFor(const TSharedText& APath)
    {
        auto& infos = infoArray<TInfo>();
        infos.AppendDefault().FileName = APath;
        return static_cast<int32_t>(infos.size()) - 1;
    }
    int32_t AddAudioInfo(const std::string& APath);
    int32_t AddVideoInfo(const std::string& APath);
    int32_t AddImageInfo(const std::string& APath);
    int32_t AddDocumentInfo(const std::string& APath);
    int32_t AddAttributeInfo(const std::string& APath);
    int32_t AddTextInfo(const std::string& APath);
    int32_t AddVolumeInfo(const std::string& APath);
    int32_t AddFolderInfo(int64_t AFileCountAll, int64_t AFileCountDirect, int64_t AFolderCountAll,
                          int64_t AFolderCountDirect, int32_t ADeepness);
    // Whether the path is listed already, by the duplicate test.
    bool IsPathListed(const std::string& APath);
    // The adds queued while the progress window pumped events, not yet run.
    size_t PendingAddCount() const { return pendingAdds_.size(); }
    // Whether an adding lets events through now (Change would queue).
    bool AddingLetsEventsThrough() const { return pumpingDepth_ > 0; }
    // Ends the adding under way as its progress window's Cancel does: the
    // rows found so far stay, and the rest of an update bracket is skipped.
    void CancelAdding();
    // The owner (the view) is going while the store may still be inside an
    // adding that holds it alive (see RunAdding): every event and hook is
    // dropped, so no call reaches the owner or its host any more, the queued
    // commands are dropped with them, and the adding ends as Cancel ends it.
    void DetachFromOwner();

    // Settings and path lists.
    void SaveSettings(TDocINI& ADoc, bool AWithWidths, const std::string& ASection);
    void LoadSettings(const TDocINI& ADoc, const std::string& ASection);
    void ResetToDefault();
    bool ExportFileList(const std::string& AFileName) const;
    bool ImportFileList(const std::string& AFileName, bool AUpdate);
    bool ImportFileLists(const TStrArray& AFileNames, bool AUpdate);

    // Columns.
    // The description of a column kind (and custom index); -1 for none, or
    // with ACreate a new empty description's.
    int32_t FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex, bool ACreate);
    int32_t FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex) const;
    // Declaring and describing columns, and the column sets below, are
    // changes through the gate: given while an adding lets events through
    // they wait (no result yet), so they come in order with the column
    // changes queued before them.
    // False for an index outside the descriptions.
    std::optional<bool> SetColumnInfo(int32_t AIndex, const std::string& ACaption, int32_t AWidth, int32_t AColumnID,
                                      TAlignment AAlignment, TFileListViewEditType AEditType,
                                      TFileListViewFormatType AFormatType, const TStrArray& AItems, bool ASelectable,
                                      bool AVisible);
    // The index of the column's description (the one it had when declared before).
    std::optional<int32_t> AddColumn(TFileListViewColumnType AType, int32_t AIndex, const std::string& ACaption,
                                     int32_t AWidth, int32_t AColumnID, TAlignment AAlignment,
                                     TFileListViewEditType AEditType, TFileListViewFormatType AFormatType,
                                     const TStrArray& AItems, bool ASelectable, bool AVisible);
    void SetShownColumnKinds(const TFileListViewColumnTypeArr& AKinds);
    // Up to nine kinds; flvColNone entries are left out.
    void SetShownColumnKindsOf(std::initializer_list<TFileListViewColumnType> AKinds);
    void SetColumns(bool ARefresh, bool AReadOut, const TFileListViewColumnVisInfoArray& AColumns);
    void GetCurrentColumnSet(TFileListViewColumnVisInfoArray& AList) const;
    void GetDefaultColumnSet(TFileListViewColumnVisInfoArray& AList) const;
    // Offers the columns of AColumns to the user (the columns dialog, its
    // Reset, ResetToDefault and the "columns" setting) and withdraws every
    // other: in the list's order as the default set, each shown by default as
    // its entry says. An entry outside the columns or naming a column again
    // is left out. A column offered anew takes a current place no other
    // column holds, so it hides none in the columns dialog; the shown columns
    // stay until the next SetColumns.
    void SetDefaultColumnSet(const TFileListViewColumnVisInfoArray& AColumns);
    void MarkShownColumns();
    // Copies the header's widths (OnReadHeaderWidths) into the shown columns.
    void StoreColumnWidths();
    bool GetColumnTypeAt(int32_t AIndex, TFileListViewColumnType& AColumnType, int32_t& ACustomIndex) const;
    bool IsColumnShown(TFileListViewColumnType AColumnType) const;
    // Tells the view to bring its header in line, unless suspended.
    void RefreshColumns(bool ACaptions, bool AWidths, bool AStructure);
    void SetColumnCaptionEx(TFileListViewColumnType AColumnType, int32_t ACustomIndex, const std::string& ACaption);
    void SetColumnCaption(TFileListViewColumnType AColumnType, const std::string& ACaption);
    // Offers every built-in column to the columns dialog: the default set
    // (DefaultShownColumnKinds) first and shown by default, the others after
    // it in declaration order, hidden; a column declared earlier by the host
    // follows them.
    void OfferBuiltInColumns();
    // Raises a declared built-in column's default width to at least AWidth;
    // its width follows unless the user changed it.
    void WidenColumn(TFileListViewColumnType AColumnType, int32_t AWidth);
    void GetColumnCategoryCaption(TFileListViewColumnType AColumnType, std::string& ACaption) const;
    std::string GetCategoryCaption(int32_t ACategory, bool APlural) const;
    std::string GetStatusText(int32_t AStatus) const;

private:
    // The exact index behind the duplicate test: open addressing over the
    // listed paths' texts (which the items keep alive and in place), so a
    // new path costs no allocation but an occasional larger table.
    class TPathIndex {
    public:
        void Clear();
        void Reserve(size_t ACount);
        void Insert(const std::string& AText);
        bool Contains(std::string_view AText) const;

    private:
        struct TSlot {
            size_t Hash = 0;
            const std::string* Text = nullptr;
        };
        void Place(size_t AHash, const std::string* AText);
        std::vector<TSlot> slots_;
        size_t count_ = 0;
    };

    // Tests build states directly (a damaged hand-over among them) through
    // an access struct of their own.
    friend struct TFileListViewStoreTestAccess;
    template <class TInfo> auto& infoArray();
    // The end of every removal: ItemsRemoved, then DoDeletionDone.
    void FinishRemoval();
    void LabelSearchProgress(TFileSearchProgress& AProgress) const;
    // The one place the state derived from the item positions (the filter
    // map, the row count) follows a change that removed items.
    void ItemsRemoved();
    void DropFilterEntriesPastTheEnd();
    // The filter map or the rows follow a new order.
    void ItemsReordered();
    bool Admit(const std::string& APath, const TFileSearchRec& ARec);
    bool ExtensionAllowed(const std::string& AName);
    void AppendItem(const std::string& APath, const TFileSearchRec& ARec, bool AIsFolder);
    void AddToDuplicateFilter(const TSharedText& APath);
    void AddPathNow(const std::string& APath, bool AUpdate);
    void AddFileNamesNow(const TStrArray& AStrings, bool AUpdate);
    void SearchFolderNow(const std::string& APath, bool ARecursive, bool AUpdate);
    void SearchFileFound(TFileFinderObj& AFinder, const std::string& APath, const TFileSearchRec& ARec,
                         int64_t AFilesFound, int64_t AFoldersFound, bool AIsFolder);
    void ClearInfoArrays();
    bool ImportListAt(const std::string& AFileName, bool AUpdate);
    // Shows the progress window for an import of AFileName unless one shows
    // already or none is wanted; true when it made one.
    bool ShowImportProgress(const std::string& AFileName);
    // A path list's text; read on a thread of its own while AProgress (when
    // given) lets events through.
    std::string LoadListText(const std::string& AFileName, TFileSearchProgress* AProgress);
    // A place in the columns dialog no other column holds, for column AIndex.
    int32_t FreeColumnPlace(int32_t AIndex) const;
    // The bodies of the public changes of the same names, which reach them
    // through Change.
    void SetFileLimitNow(int32_t AValue);
    void SetFilterOnNow(bool AValue);
    void ClearAllNow();
    void RemoveItemsWhereNow(const std::function<bool(int32_t AIndex, const TFileListViewItem& AItem)>& AGoes);
    void RemoveItemRunsNow(const std::vector<std::pair<int32_t, int32_t>>& ARuns);
    void TruncateItemsNow(int32_t ACount);
    void ClearItemsNow();
    bool ReorderItemsNow(std::span<const int32_t> AOrder);
    void SetFilterIndexMapNow(TIntArray AMap);
    void LoadSettingsNow(const TDocINI& ADoc, const std::string& ASection);
    void ResetToDefaultNow();
    void SetColumnsNow(bool ARefresh, bool AReadOut, const TFileListViewColumnVisInfoArray& AColumns);
    void SetColumnAutoSizeNow(bool AValue);
    void SetCheckboxesNow(bool AValue);
    void SetReadOutNow(bool TFileListViewStoreOptions::*AOption, bool AValue);
    bool SetColumnInfoNow(int32_t AIndex, const std::string& ACaption, int32_t AWidth, int32_t AColumnID,
                          TAlignment AAlignment, TFileListViewEditType AEditType, TFileListViewFormatType AFormatType,
                          const TStrArray& AItems, bool ASelectable, bool AVisible);
    int32_t AddColumnNow(TFileListViewColumnType AType, int32_t AIndex, const std::string& ACaption, int32_t AWidth,
                         int32_t AColumnID, TAlignment AAlignment, TFileListViewEditType AEditType,
                         TFileListViewFormatType AFormatType, const TStrArray& AItems, bool ASelectable, bool AVisible);
    void SetShownColumnKindsNow(const TFileListViewColumnTypeArr& AKinds);
    void SetDefaultColumnSetNow(const TFileListViewColumnVisInfoArray& AColumns);
    // An option without follow-ups, through the gate.
    template <class TValue> void SetOption(TValue TFileListViewStoreOptions::*AOption, TValue AValue)
    {
        Change(&TFileListViewStore::SetOptionNow<TValue>, AOption, std::move(AValue));
    }
    template <class TValue> void SetOptionNow(TValue TFileListViewStoreOptions::*AOption, TValue AValue)
    {
        options_.*AOption = std::move(AValue);
    }
    // The addings of AddFileNames and ImportFileLists, now.
    void AddFileNamesAdding(const TStrArray& AStrings, bool AUpdate);
    void ImportFileListsAdding(const TStrArray& AFileNames, bool AUpdate);
    // Runs an adding, then the queue once no adding is under way any more.
    void RunAdding(const std::function<void()>& ANow);
    void RunPendingAdds();
    // The progress window's refresh, which may deliver any event.
    void RefreshProgress(TFileSearchProgress& AProgress);

    void SetFiltersNow(TFileListViewFilterArray AFilters);
    void SetFilterSuspendedNow(bool AValue);
    void SetSuppressAddingDoneNow(bool AValue);
    void SetUpdateModeNow(bool AValue);

    // One frame of the owner's, held by CallEvent's stack frame (with the
    // frames object, which the owner's end may let go meanwhile).
    class TEventFrame {
    public:
        explicit TEventFrame(std::shared_ptr<TFileListViewOwnerFrames> AFrames) : frames_(std::move(AFrames))
        {
            if (frames_)
                frames_->Enter();
        }
        ~TEventFrame()
        {
            if (frames_)
                frames_->Leave();
        }
        TEventFrame(const TEventFrame&) = delete;
        TEventFrame& operator=(const TEventFrame&) = delete;

    private:
        std::shared_ptr<TFileListViewOwnerFrames> frames_;
    };

    bool ownerEnding_ = false;
    int32_t rowCount_ = 0;
    bool headerSortDescending_ = true;
    // The adding state (see the accessors of the same names). The items
    // added are named by their paths' own texts (kept alive here, so none
    // names another item), each with the position it was added at, which
    // holds until a removal or a new order.
    struct TAddedItem {
        TSharedText Path;
        int32_t Position = 0;
    };
    std::vector<TAddedItem> recentlyAdded_;
    bool suppressAddingDone_ = false;
    std::unique_ptr<TFileSearchProgress> searchProgress_;
    bool updateMode_ = false;
    bool inFolderSearch_ = false;
    // The row filter and the duplicate test (see the accessors of the same names).
    TFileListViewFilterArray filters_;
    bool filterSuspended_ = false;
    std::unique_ptr<TBloomFilter> duplicateFilter_;
    int32_t duplicateFilterThreshold_ = 3500;
    int32_t addingDepth_ = 0;
    int32_t pumpingDepth_ = 0;
    std::deque<std::function<void()>> pendingAdds_;
    // The item count when the outermost import began, and the paths it refused.
    int32_t importFirstItem_ = 0;
    int64_t importRefused_ = 0;
    // The user cancelled the import under way (its progress window).
    bool importCanceled_ = false;
    // The exact index behind the duplicate test, built when the test first
    // runs and renewed after removals.
    TPathIndex pathIndex_;
    bool pathIndexBuilt_ = false;
    // Canonical paths of the path lists being imported, outermost first.
    TStrArray importsOpen_;
    // Canonical paths of the lists imported since the batch began; emptied
    // when the batch is done.
    std::unordered_set<std::string> importedLists_;
};

template <> inline auto& TFileListViewStore::infoArray<TFileListViewFolderInfo>() { return folderInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewVolumeInfo>() { return volumeInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewTextInfo>() { return textInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewAudioInfo>() { return audioInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewImageInfo>() { return imageInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewVideoInfo>() { return videoInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewDocumentInfo>() { return documentInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewAttributeInfo>() { return attributeInfos_; }
template <> inline auto& TFileListViewStore::infoArray<TFileListViewCheckSumInfo>() { return checkSumInfos_; }
