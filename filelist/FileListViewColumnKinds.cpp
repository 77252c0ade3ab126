/*
 * Describes every column kind of the file list in one compile-time table: a row per kind with its
 * saved key, caption, width, alignment, source and sort settings, plus the functions that give its
 * cell text, editor content, sort key and filter text. Those producers read the item's own fields
 * or, through its slots, one info element of the store, and return the kind's placeholder when a
 * slot resolves to no element. Compile-time checks keep row i - 1 at kind i and the checksum rows
 * matched to the checksum kinds, which lets FindColumnKind index the table directly. The exported
 * functions look kinds up, give the declaration and default orders, and convert between kinds and
 * their saved keys.
 */
#include "FileListViewColumnKinds.h"

#include "FileListViewCellTexts.h"
#include "FileListViewInfoAccess.h"
#include "QorAudioInfoConsts.h"
#include "QorBasic.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <iterator>

namespace {

using C = TFileListViewColumnType;
using A = TAlignment;
using S = TFileListViewSource;
using K = TFileListViewSortKeyType;
using Call = TFileListViewCellCall;
using Store = TFileListViewStore;
using Item = TFileListViewItem;
using Key = TFileListViewSortKey;

// ---- what the producers share ------------------------------------------------

std::string Int(int64_t AValue) { return PlainIntText(AValue); }

// Each of these helpers resolves one of the item's slots in the matching info array of the store.
// A null result means the item has no element of that kind, and every caller in this file tests
// for it before reading a field.
const TFileListViewFolderInfo* FolderOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.FolderInfos, AItem.FolderInfoSlot);
}
const TFileListViewVolumeInfo* VolumeOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.VolumeInfos, AItem.VolumeSlot);
}
const TFileListViewTextInfo* TextOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.TextInfos, AItem.TextSlot);
}
const TFileListViewImageInfo* ImageOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.ImageInfos, AItem.ImageSlot);
}
const TFileListViewAudioInfo* AudioOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.AudioInfos, AItem.AudioSlot);
}
const TFileListViewVideoInfo* VideoOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.VideoInfos, AItem.VideoSlot);
}
const TFileListViewDocumentInfo* DocumentOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.DocumentInfos, AItem.DocumentSlot);
}
const TFileListViewAttributeInfo* AttributeOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.AttributeInfos, AItem.AttributeSlot);
}
const TFileListViewCheckSumInfo* CheckSumsOf(const Store& AStore, const Item& AItem)
{
    return InfoElement(AStore.CheckSumInfos, AItem.CheckSumSlot);
}

// The folder kind's cell, content and sort key all call this. That way the shown text, the
// editor's text and the sort order follow the same FolderPathPart option.
std::string FolderPart(const Store& AStore, const Item& AItem)
{
    return GetPathPart(AItem.Path, AStore.ExportFormatInfo.FolderPathPart);
}
// All three aspect producers share the ":" separator passed here and differ only in the format
// option they hand in.
std::string Aspect(int32_t AWidth, int32_t AHeight, int32_t AFormat)
{
    return AspectRatioToStr(AWidth, AHeight, AFormat, true, ":");
}
// Uses the list's own date pattern, read from the options on each call. The Date kind's content
// uses the locale form instead, so a cell and its editor can show one date differently.
std::string Date(const Store& AStore, TDateTime AValue)
{
    return FormatListDateTime(AValue, AStore.Options().DateFormat);
}
// Bounds-checked lookup. A negative index, or one at or past the item's count of values, gives
// null, which callers show as the empty text. For an item with two custom texts, index 2 is
// already out.
const std::string* CustomStr(const Item& AItem, int32_t AIndex)
{
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= AItem.CustomStrColumns.size())
        return nullptr;
    return &AItem.CustomStrColumns[static_cast<size_t>(AIndex)];
}
// Same rule for the integer values. A missing value shows as the empty text and sorts as 0.
const int64_t* CustomInt(const Item& AItem, int32_t AIndex)
{
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= AItem.CustomIntColumns.size())
        return nullptr;
    return &AItem.CustomIntColumns[static_cast<size_t>(AIndex)];
}

// A kind read from one info element: the element's text, or the text for an
// item without one.
template <auto Of, auto Field> std::string InfoInt(const Call& A)
{
    // Without an element the placeholder is a single space, not the empty text. Numbers come out
    // as plain digits without separators.
    const auto* info = Of(A.Store, A.Item);
    return info ? Int(info->*Field) : " ";
}
template <auto Of, auto Field> std::string InfoStr(const Call& A)
{
    const auto* info = Of(A.Store, A.Item);
    // Returns the stored text as it is. An element holding an empty field shows empty, while a
    // missing element shows a single space.
    return info ? info->*Field : " ";
}
template <auto Of, auto Field> std::string TextInfoInt(const Call& A)
{
    const auto* info = Of(A.Store, A.Item);
    // Text counts use "0" as their placeholder, so a file without text information shows zero
    // lines, characters or words.
    return info ? Int(info->*Field) : "0";
}

// Sort keys: a field of an info element, or the value for an item without one.
template <auto Of, auto Field, int64_t None> Key IntKeyOf(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    // None is the key of an item without an element, and the rows pass 0 or -1. With -1, such
    // items sort below any element holding 0, for example an image of width 0; with 0 they tie
    // with it.
    const auto* info = Of(AStore, AItem);
    return {{}, info ? static_cast<int64_t>(info->*Field) : None, 0};
}
template <auto Of, auto Field> Key FloatKeyOf(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    const auto* info = Of(AStore, AItem);
    // A missing element sorts as 0.0, level with an element whose value is 0.
    return {{}, 0, info ? static_cast<double>(info->*Field) : 0.0};
}
template <auto Of, auto Field> Key TextKeyOf(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    const auto* info = Of(AStore, AItem);
    // The key is built from a view of the element's own string rather than a copy. A missing
    // element gives an empty view, the same key as an empty stored text.
    return {info ? std::string_view(info->*Field) : std::string_view(), 0, 0};
}
template <auto Field> Key ItemInt(const Store&, const Item& AItem, int32_t, std::string&)
{
    // The member is widened to 64 bits first, so bool members such as Hidden and ReadOnly sort as
    // 0 and 1.
    return {{}, static_cast<int64_t>(AItem.*Field), 0};
}
template <auto Field> Key ItemFloat(const Store&, const Item& AItem, int32_t, std::string&)
{
    return {{}, 0, static_cast<double>(AItem.*Field)};
}

// The audio tags: shown, edited, sorted and filtered as stored ("" without
// an element, " " in a cell).
template <auto Tag> std::string AudioTagCell(const Call& A) { return InfoStr<AudioOf, Tag>(A); }
// Content is the empty text without an element, while the cell shows a single space. An editor
// therefore opens empty for a file without audio information.
template <auto Tag> std::string AudioTagContent(const Store& AStore, const Item& AItem, int32_t, int32_t)
{
    const auto* info = AudioOf(AStore, AItem);
    return info ? info->*Tag : std::string();
}
template <auto Tag> const std::string* AudioTagFilter(const Store& AStore, const Item& AItem, bool&)
{
    // Hands the filter a pointer into the stored tag, not a copy. Null tells the filter the item
    // has no tag to match.
    const auto* info = AudioOf(AStore, AItem);
    return info ? &(info->*Tag) : nullptr;
}

// A checksum column's texts: the field of its checksum kind (kCheckSumKinds).
template <TFileListViewColumnType Column> constexpr auto kCheckSumFieldOf = [] {
    // Evaluated at compile time for each column. The static_assert stops an instantiation for a
    // column without a checksum kind, and the lambda yields that kind's member pointer from
    // kCheckSumKinds.
    static_assert(CheckSumIndexOf(Column) >= 0, "a checksum column has its checksum kind");
    return kCheckSumKinds[CheckSumIndexOf(Column)].Field;
}();
template <TFileListViewColumnType Column> std::string CheckSumCell(const Call& A)
{
    const auto* info = CheckSumsOf(A.Store, A.Item);
    // Without checksums, the first column shows a single space and any other column shows the
    // empty text.
    if (!info)
        return A.FirstColumn ? " " : "";
    return info->*kCheckSumFieldOf<Column>;
}
template <TFileListViewColumnType Column> Key CheckSumKey(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    const auto* info = CheckSumsOf(AStore, AItem);
    // An item without checksums gets an empty view, the same key as a checksum text that is empty.
    return {info ? std::string_view(info->*kCheckSumFieldOf<Column>) : std::string_view(), 0, 0};
}

// Width and height of the image, else the video.
template <bool Width> std::string CombinedSideCell(const Call& A)
{
    // The image wins when an item has both; the video is read only when there is no image element.
    if (const auto* image = ImageOf(A.Store, A.Item))
        return Int(Width ? image->Width : image->Height);
    if (const auto* video = VideoOf(A.Store, A.Item))
        return Int(Width ? video->Width : video->Height);
    return " ";
}
template <bool Width> Key CombinedSideKey(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    if (const auto* image = ImageOf(AStore, AItem))
        return {{}, Width ? image->Width : image->Height, 0};
    if (const auto* video = VideoOf(AStore, AItem))
        return {{}, Width ? video->Width : video->Height, 0};
    // -1 for an item with neither element, so such items key below any real side of 0 or more.
    return {{}, -1, 0};
}

// ---- the producers of single kinds -------------------------------------------

std::string NameCell(const Call& A) { return A.Item.Name; }
// Name and extension come straight from the item for cell, content and key alike.
std::string NameContent(const Store&, const Item& AItem, int32_t, int32_t) { return AItem.Name; }
Key NameKey(const Store&, const Item& AItem, int32_t, std::string&) { return {AItem.Name}; }

std::string ExtCell(const Call& A) { return A.Item.Ext; }
std::string ExtContent(const Store&, const Item& AItem, int32_t, int32_t) { return AItem.Ext; }
Key ExtKey(const Store&, const Item& AItem, int32_t, std::string&) { return {AItem.Ext}; }

// The caption is looked up through the store by the item's category. The sort key is the category
// number itself, so Type sorts by category order, not by caption text.
std::string TypeCell(const Call& A) { return A.Store.GetCategoryCaption(A.Item.Category, false); }
std::string TypeContent(const Store& AStore, const Item& AItem, int32_t, int32_t)
{
    return AStore.GetCategoryCaption(AItem.Category, false);
}

// The cell formats the size even for folders; only the content gives a folder a single space.
std::string SizeCell(const Call& A) { return FileSizeText(A.Store, A.Item.Size); }
std::string SizeContent(const Store& AStore, const Item& AItem, int32_t, int32_t)
{
    return AItem.IsFolder ? " " : FileSizeText(AStore, AItem.Size);
}

std::string DateCell(const Call& A) { return Date(A.Store, A.Item.Date); }
std::string DateContent(const Store& AStore, const Item& AItem, int32_t, int32_t)
{
    // The editor gets the locale's date form here, while DateCell above uses the list's pattern.
    return LocaleDateTimeText(AStore, AItem.Date);
}

std::string PathCell(const Call& A) { return A.Item.Path.str(); }
std::string PathContent(const Store&, const Item& AItem, int32_t, int32_t) { return AItem.Path.str(); }
Key PathKey(const Store&, const Item& AItem, int32_t, std::string&) { return {AItem.Path.str()}; }
const std::string* PathFilter(const Store&, const Item& AItem, bool& AIsCaselessPlain)
{
    // Sets AIsCaselessPlain from the path, then returns the address of the path's own text. Taking
    // that address needs str() to return a reference, so no copy is made.
    AIsCaselessPlain = AItem.Path.IsCaselessPlain();
    return &AItem.Path.str();
}

std::string FolderCell(const Call& A) { return FolderPart(A.Store, A.Item); }
std::string FolderContent(const Store& AStore, const Item& AItem, int32_t, int32_t)
{
    return FolderPart(AStore, AItem);
}
Key FolderKey(const Store& AStore, const Item& AItem, int32_t, std::string& AScratch)
{
    // FolderPart returns a new string. It is stored in the caller's AScratch before the key is
    // built, rather than building from a temporary that ends with this function.
    AScratch = FolderPart(AStore, AItem);
    return {AScratch};
}

// Shows the call's index plus one. The index is widened first so the largest int32 index still
// adds without overflow; index 0 shows "1".
std::string NumberingCell(const Call& A) { return Int(int64_t{A.Index} + 1); }
std::string NumberingContent(const Store&, const Item&, int32_t AIndex, int32_t) { return Int(int64_t{AIndex} + 1); }
// Numbering has no key of its own: every item gets the same empty key.
Key NoKey(const Store&, const Item&, int32_t, std::string&) { return {}; }

std::string PathLengthCell(const Call& A) { return Int(A.Item.PathLength); }
std::string PathLengthContent(const Store&, const Item& AItem, int32_t, int32_t) { return Int(AItem.PathLength); }
// Path length and folder level are the item's stored numbers, shown as plain digits and sorted as
// integers.
std::string FolderLevelCell(const Call& A) { return Int(A.Item.FolderLevel); }
std::string FolderLevelContent(const Store&, const Item& AItem, int32_t, int32_t) { return Int(AItem.FolderLevel); }

// Outside the first column the volume name gets one trailing space. Without a volume element the
// cell is a single space in any column.
std::string VolumeCell(const Call& A)
{
    const auto* info = VolumeOf(A.Store, A.Item);
    if (!info)
        return " ";
    return A.FirstColumn ? info->VolumeName : info->VolumeName + " ";
}
std::string VolumeContent(const Store& AStore, const Item& AItem, int32_t, int32_t)
{
    // The editor gets the bare name, or the empty text without a volume element.
    const auto* info = VolumeOf(AStore, AItem);
    return info ? info->VolumeName : std::string();
}

// These dates are read on demand (their reader); one never read, or one the
// file system does not keep, is 0 and shows blank.
std::string ReadDate(const Store& AStore, TDateTime AValue) { return AValue == 0 ? std::string() : Date(AStore, AValue); }
// A zero date returns empty before any formatting, so it never reaches FormatListDateTime. All
// three cells share that rule, and their float sort keys leave such items at 0.
std::string DateModifiedCell(const Call& A) { return ReadDate(A.Store, A.Item.DateModified); }
std::string DateAccessedCell(const Call& A) { return ReadDate(A.Store, A.Item.DateAccessed); }
std::string DateCreatedCell(const Call& A) { return ReadDate(A.Store, A.Item.DateCreated); }

// Missing text information shows "BINARY". Otherwise the TextEncodingShowBOM option picks the
// BOM-aware name, unlike the next kind, which always uses it.
std::string EncodingCell(const Call& A)
{
    const auto* info = TextOf(A.Store, A.Item);
    if (!info)
        return "BINARY";
    return A.Store.ExportFormatInfo.TextEncodingShowBOM ? EncodingToCharsetNameBOM(info->Encoding, info->BOM)
                                                        : EncodingToCharsetName(info->Encoding);
}
std::string EncodingWithBOMCell(const Call& A)
{
    const auto* info = TextOf(A.Store, A.Item);
    return info ? EncodingToCharsetNameBOM(info->Encoding, info->BOM) : "BINARY";
}
Key EncodingWithBOMKey(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    const auto* info = TextOf(AStore, AItem);
    // One integer orders by encoding first and by BOM second. An encoding value of 3 keys as 30
    // without a BOM and 31 with one; items without text information key as -1.
    return {{}, info ? int64_t{info->Encoding} * 10 + (info->BOM ? 1 : 0) : -1, 0};
}
std::string BOMCell(const Call& A)
{
    const auto* info = TextOf(A.Store, A.Item);
    // The yes and no texts come from the store's resources. "0" here stands for missing text
    // information, not a third answer.
    return info ? (info->BOM ? A.Store.TextRes.StrYes : A.Store.TextRes.StrNo) : "0";
}
std::string LineBreakCell(const Call& A)
{
    const auto* info = TextOf(A.Store, A.Item);
    // Shows "UNKNOWN" without text information, otherwise LineBreakToKey's name for the stored
    // break type. It sorts by the stored number, with -1 when missing.
    return info ? LineBreakToKey(info->LineBreak) : "UNKNOWN";
}

std::string ImageAspectCell(const Call& A)
{
    const auto* info = ImageOf(A.Store, A.Item);
    return info ? Aspect(info->Width, info->Height, A.Store.ExportFormatInfo.ImageAspectRatioFormat) : " ";
}
// Format, unit flag and colour word come from the export options and text resources, read on each
// call. The sort key is the raw depth, with -1 when missing.
std::string ColourDepthCell(const Call& A)
{
    const auto* info = ImageOf(A.Store, A.Item);
    const TFileListViewExportFormatInfo& options = A.Store.ExportFormatInfo;
    return info ? ColourDepthText(info->ColorDepth, options.ImageColorDepthFormat, options.ImageColorDepthUnit,
                                  A.Store.TextRes.StrColors)
                : " ";
}
// The horizontal resolution is paired with the image width and the vertical one below with the
// height. Both pass the image's single ResolutionUnit code.
std::string ResHorizCell(const Call& A)
{
    const auto* info = ImageOf(A.Store, A.Item);
    const TFileListViewExportFormatInfo& options = A.Store.ExportFormatInfo;
    return info ? ResolutionText(info->Width, info->ResolutionHorizontal, info->ResolutionUnit,
                                 options.ImageResHorizFormat, options.ImageResHorizUnit)
                : " ";
}
std::string ResVertCell(const Call& A)
{
    const auto* info = ImageOf(A.Store, A.Item);
    const TFileListViewExportFormatInfo& options = A.Store.ExportFormatInfo;
    return info ? ResolutionText(info->Height, info->ResolutionVertical, info->ResolutionUnit,
                                 options.ImageResVertFormat, options.ImageResVertUnit)
                : " ";
}

std::string TrackCell(const Call& A)
{
    // AudioTrackNumberOnly is applied only to the cell. Content and sort key use the stored track
    // text unchanged.
    const auto* info = AudioOf(A.Store, A.Item);
    return info ? AudioTrackAsStr(info->Track, A.Store.ExportFormatInfo.AudioTrackNumberOnly) : " ";
}
std::string AudioDurationCell(const Call& A)
{
    const auto* info = AudioOf(A.Store, A.Item);
    // Formats DurationExact, the same value the float sort key of this kind reads. The shown and
    // the sorted durations therefore agree.
    return info ? DurationToStr(A.Store.ExportFormatInfo.AudioDurationMilliseconds, ":", info->DurationExact) : " ";
}
std::string SampleRateCell(const Call& A)
{
    // Sample and bit rate each take their own unit option for the cell. Their keys are the raw
    // numbers, and an item without audio information keys as 0.
    const auto* info = AudioOf(A.Store, A.Item);
    return info ? AudioSampleRateAsStr(info->SampleRate, A.Store.ExportFormatInfo.AudioSampleRateUnit) : " ";
}
std::string BitRateCell(const Call& A)
{
    const auto* info = AudioOf(A.Store, A.Item);
    return info ? AudioBitRateAsStr(info->BitRate, A.Store.ExportFormatInfo.AudioBitRateUnit) : " ";
}
std::string ChannelsCell(const Call& A)
{
    const auto* info = AudioOf(A.Store, A.Item);
    // Channels is stored as an integer and cast to TAudioInfoChannels only for naming. Its sort
    // key keeps the integer, with -1 when missing.
    return info ? AudioChannelsAsStr(static_cast<TAudioInfoChannels>(info->Channels)) : " ";
}

std::string VideoAspectCell(const Call& A)
{
    const auto* info = VideoOf(A.Store, A.Item);
    return info ? Aspect(info->Width, info->Height, A.Store.ExportFormatInfo.VideoAspectRatioFormat) : " ";
}
std::string VideoDurationCell(const Call& A)
{
    const auto* info = VideoOf(A.Store, A.Item);
    return info ? DurationToStr(A.Store.ExportFormatInfo.VideoDurationMilliseconds, ":", info->DurationExact) : " ";
}
std::string FPSCell(const Call& A)
{
    const auto* info = VideoOf(A.Store, A.Item);
    // Two decimals with trailing zeros trimmed, so a rate of 25.00 shows as 25. The sort key is
    // the stored float.
    return info ? TwoDecimalsText(info->FramesPerSecond, true) : " ";
}

// Both attribute kinds read booleans of the item itself and sort them as 0 and 1.
std::string YesNo(const Store& AStore, bool AValue) { return AValue ? AStore.TextRes.StrYes : AStore.TextRes.StrNo; }
std::string HiddenCell(const Call& A) { return YesNo(A.Store, A.Item.Hidden); }
std::string ReadOnlyCell(const Call& A) { return YesNo(A.Store, A.Item.ReadOnly); }
std::string LinkCell(const Call& A)
{
    const auto* info = AttributeOf(A.Store, A.Item);
    if (!info)
        return " ";
    // An empty link shows a single space outside the first column and stays empty in it. No
    // attribute element gives a single space in any column.
    return !A.FirstColumn && info->Link.empty() ? " " : info->Link;
}

std::string CombinedAspectCell(const Call& A)
{
    // One format option serves both sources. The image comes before the video, as for width and
    // height.
    const int32_t format = A.Store.ExportFormatInfo.CombinedAspectRatioFormat;
    if (const auto* image = ImageOf(A.Store, A.Item))
        return Aspect(image->Width, image->Height, format);
    if (const auto* video = VideoOf(A.Store, A.Item))
        return Aspect(video->Width, video->Height, format);
    return " ";
}
// Image and video keep their ratio in differently named fields. An item with neither gets the
// default key.
Key CombinedAspectKey(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    if (const auto* image = ImageOf(AStore, AItem))
        return {{}, 0, image->AspectRatio};
    if (const auto* video = VideoOf(AStore, AItem))
        return {{}, 0, video->AspectRatioFactor};
    return {};
}
std::string CombinedDurationCell(const Call& A)
{
    // Audio comes before video. Both read DurationExact, so the key below sorts exactly what is
    // shown.
    const bool milliseconds = A.Store.ExportFormatInfo.CombinedDurationMilliseconds;
    if (const auto* audio = AudioOf(A.Store, A.Item))
        return DurationToStr(milliseconds, ":", audio->DurationExact);
    if (const auto* video = VideoOf(A.Store, A.Item))
        return DurationToStr(milliseconds, ":", video->DurationExact);
    return " ";
}
Key CombinedDurationKey(const Store& AStore, const Item& AItem, int32_t, std::string&)
{
    if (const auto* audio = AudioOf(AStore, AItem))
        return {{}, 0, audio->DurationExact};
    if (const auto* video = VideoOf(AStore, AItem))
        return {{}, 0, video->DurationExact};
    return {};
}

// The status text is looked up from the item's status code through the store. The sort key is the
// code itself.
std::string StatusCell(const Call& A) { return A.Store.GetStatusText(A.Item.Status); }
std::string StatusContent(const Store& AStore, const Item& AItem, int32_t, int32_t)
{
    return AStore.GetStatusText(AItem.Status);
}

std::string CustomStrCell(const Call& A)
{
    // The column's CustomIndex picks which of the item's texts to show; content and key receive
    // the same index as an argument instead.
    const std::string* text = CustomStr(A.Item, A.Column.CustomIndex);
    return text ? *text : std::string();
}
std::string CustomStrContent(const Store&, const Item& AItem, int32_t, int32_t ACustomIndex)
{
    const std::string* text = CustomStr(AItem, ACustomIndex);
    return text ? *text : std::string();
}
Key CustomStrKey(const Store&, const Item& AItem, int32_t ACustomIndex, std::string&)
{
    const std::string* text = CustomStr(AItem, ACustomIndex);
    return {text ? std::string_view(*text) : std::string_view()};
}
std::string CustomIntCell(const Call& A)
{
    const int64_t* value = CustomInt(A.Item, A.Column.CustomIndex);
    // The cell formats by the column's own format through CustomIntText, while the content hands
    // the editor plain digits.
    return value ? CustomIntText(A.Store, *value, A.Column) : std::string();
}
std::string CustomIntContent(const Store&, const Item& AItem, int32_t, int32_t ACustomIndex)
{
    const int64_t* value = CustomInt(AItem, ACustomIndex);
    return value ? Int(*value) : std::string();
}
Key CustomIntKey(const Store&, const Item& AItem, int32_t ACustomIndex, std::string&)
{
    const int64_t* value = CustomInt(AItem, ACustomIndex);
    return {{}, value ? *value : 0, 0};
}
std::string DynamicCell(const Call& A)
{
    // Passes the column's CustomIndex as the fetch ID. A raising handler is reported through
    // A.HandlerFailed rather than passed on. This kind's row has no content, sort key or filter
    // producer.
    return FetchDynamicContent(A.Store, A.Index, A.Column.CustomIndex, A.HandlerFailed);
}

using Folder = TFileListViewFolderInfo;
using Text = TFileListViewTextInfo;
using Image = TFileListViewImageInfo;
using Audio = TFileListViewAudioInfo;
using Video = TFileListViewVideoInfo;
using Document = TFileListViewDocumentInfo;
using Attribute = TFileListViewAttributeInfo;

// An empty id pair, for the BOM, FPS, checksum and custom rows, which give no caption id.
constexpr TFileListViewTextIds kNoIds{};
// Packs one or two text ids; the second defaults to 0.
constexpr TFileListViewTextIds Ids(int16_t AFirst, int16_t ASecond = 0) { return {AFirst, ASecond}; }
// "<kind> Properties" categories.
constexpr TFileListViewTextIds Properties(int16_t AId) { return {AId, 267}; }
// A checksum column's row: its kind named once, its texts from its checksum kind.
template <TFileListViewColumnType Column>
constexpr TFileListViewColumnKind CheckSumRow(const char* AKey, const char* ACaption)
{
    // Every checksum row shares width, alignment, category ids and a text sort key, with no
    // content or filter producer. Only kind, key and caption differ between them.
    return {Column, AKey, ACaption, 90, A::taLeftJustify, false, S::CheckSumInfo, false,
            kNoIds, Ids(294), K::Text, false, CheckSumCell<Column>, nullptr, CheckSumKey<Column>, nullptr};
}

// Kind order: the row at i - 1 is kind i. Audio duration stays left-aligned
// while the video and combined durations are right-aligned, as lists saved
// before expect.
constexpr std::array<TFileListViewColumnKind, kColumnKindCount> kKinds{{
    // Kind, key, caption, width, alignment, numeric, source, custom,
    // caption ids, category ids, key type, fold case,
    // cell text, content, sort key, filter text.
    {C::flvColName, "name", "Name", 150, A::taLeftJustify, false, S::Item, false,
     Ids(195), Ids(239), K::Text, true, NameCell, NameContent, NameKey, nullptr},
    {C::flvColExt, "ext", "Format", 80, A::taLeftJustify, false, S::Item, false,
     Ids(246), Ids(239), K::Text, true, ExtCell, ExtContent, ExtKey, nullptr},
    {C::flvColType, "type", "Type", 90, A::taLeftJustify, false, S::Item, false,
     Ids(196), Ids(243), K::Integer, false, TypeCell, TypeContent, ItemInt<&Item::Category>, nullptr},
    {C::flvColSize, "size", "Size", 100, A::taRightJustify, true, S::Item, false,
     Ids(198), Ids(243), K::Integer, false, SizeCell, SizeContent, ItemInt<&Item::Size>, nullptr},
    {C::flvColDate, "date", "Date", 135, A::taLeftJustify, false, S::Item, false,
     Ids(91), Ids(242), K::Float, false, DateCell, DateContent, ItemFloat<&Item::Date>, nullptr},
    {C::flvColPath, "path", "Path", 300, A::taLeftJustify, false, S::Item, false,
     Ids(201), Ids(239), K::Text, true, PathCell, PathContent, PathKey, PathFilter},
    {C::flvColFolder, "folder", "Folder", 90, A::taLeftJustify, false, S::Item, false,
     Ids(205), Ids(205), K::Text, true, FolderCell, FolderContent, FolderKey, nullptr},
    {C::flvColNumbering, "numbering", "Number", 90, A::taRightJustify, true, S::Row, false,
     Ids(578), Ids(14), K::Integer, false, NumberingCell, NumberingContent, NoKey, nullptr},
    {C::flvColFileCountDirect, "filecount_direct", "File Count Direct", 90, A::taRightJustify, true, S::FolderInfo, false,
     Ids(10, 314), Ids(205), K::Integer, false, InfoInt<FolderOf, &Folder::FileCountDirect>, nullptr,
     IntKeyOf<FolderOf, &Folder::FileCountDirect, 0>, nullptr},
    {C::flvColFolderCountDirect, "foldercount_direct", "Folder Count Direct", 90, A::taRightJustify, true, S::FolderInfo, false,
     Ids(207, 314), Ids(205), K::Integer, false, InfoInt<FolderOf, &Folder::FolderCountDirect>, nullptr,
     IntKeyOf<FolderOf, &Folder::FolderCountDirect, 0>, nullptr},
    {C::flvColFileCountAll, "filecount_all", "File Count", 90, A::taRightJustify, true, S::FolderInfo, false,
     Ids(252), Ids(205), K::Integer, false, InfoInt<FolderOf, &Folder::FileCountAll>, nullptr,
     IntKeyOf<FolderOf, &Folder::FileCountAll, 0>, nullptr},
    {C::flvColFolderCountAll, "foldercount_all", "Folder Count", 90, A::taRightJustify, true, S::FolderInfo, false,
     Ids(253), Ids(205), K::Integer, false, InfoInt<FolderOf, &Folder::FolderCountAll>, nullptr,
     IntKeyOf<FolderOf, &Folder::FolderCountAll, 0>, nullptr},
    {C::flvColPathLength, "path_length", "Path Length", 90, A::taRightJustify, true, S::Item, false,
     Ids(254), Ids(239), K::Integer, false, PathLengthCell, PathLengthContent, ItemInt<&Item::PathLength>, nullptr},
    {C::flvColFolderLevel, "folder_level", "Folder Level", 90, A::taRightJustify, true, S::Item, false,
     Ids(255), Ids(205), K::Integer, false, FolderLevelCell, FolderLevelContent, ItemInt<&Item::FolderLevel>, nullptr},
    {C::flvColFolderDeepness, "folder_deepness", "Deepness", 90, A::taRightJustify, true, S::FolderInfo, false,
     Ids(256), Ids(205), K::Integer, false, InfoInt<FolderOf, &Folder::Deepness>, nullptr,
     IntKeyOf<FolderOf, &Folder::Deepness, 0>, nullptr},
    {C::flvColVolumeName, "volume_name", "Volume Name", 110, A::taLeftJustify, false, S::VolumeInfo, false,
     Ids(259), Ids(258), K::Text, false, VolumeCell, VolumeContent,
     TextKeyOf<VolumeOf, &TFileListViewVolumeInfo::VolumeName>, nullptr},
    {C::flvColDateModified, "date_modified", "Modified", 135, A::taLeftJustify, false, S::Item, false,
     Ids(271), Ids(242), K::Float, false, DateModifiedCell, nullptr, ItemFloat<&Item::DateModified>, nullptr},
    {C::flvColDateAccessed, "date_accessed", "Accessed", 135, A::taLeftJustify, false, S::Item, false,
     Ids(272), Ids(242), K::Float, false, DateAccessedCell, nullptr, ItemFloat<&Item::DateAccessed>, nullptr},
    {C::flvColDateCreated, "date_created", "Created", 135, A::taLeftJustify, false, S::Item, false,
     Ids(270), Ids(242), K::Float, false, DateCreatedCell, nullptr, ItemFloat<&Item::DateCreated>, nullptr},
    {C::flvColTextEncoding, "text_encoding", "Encoding", 100, A::taLeftJustify, false, S::TextInfo, false,
     Ids(247), Properties(485), K::Integer, false, EncodingCell, nullptr, IntKeyOf<TextOf, &Text::Encoding, -1>, nullptr},
    {C::flvColTextBOM, "text_bom", "BOM", 45, A::taLeftJustify, false, S::TextInfo, false,
     kNoIds, Properties(485), K::Integer, false, BOMCell, nullptr, IntKeyOf<TextOf, &Text::BOM, -1>, nullptr},
    {C::flvColTextEncodingWithBOM, "text_encodingwithbom", "Encoding", 110, A::taLeftJustify, false, S::TextInfo, false,
     Ids(247), Properties(485), K::Integer, false, EncodingWithBOMCell, nullptr, EncodingWithBOMKey, nullptr},
    {C::flvColTextLineBreakType, "text_linebreaktype", "Line Break", 95, A::taLeftJustify, false, S::TextInfo, false,
     Ids(104), Properties(485), K::Integer, false, LineBreakCell, nullptr, IntKeyOf<TextOf, &Text::LineBreak, -1>, nullptr},
    {C::flvColTextLineCount, "text_linecount", "Lines", 70, A::taRightJustify, true, S::TextInfo, false,
     Ids(108), Properties(485), K::Integer, false, TextInfoInt<TextOf, &Text::Lines>, nullptr,
     IntKeyOf<TextOf, &Text::Lines, -1>, nullptr},
    {C::flvColTextCharCount, "text_charcount", "Characters", 70, A::taRightJustify, true, S::TextInfo, false,
     Ids(337), Properties(485), K::Integer, false, TextInfoInt<TextOf, &Text::Chars>, nullptr,
     IntKeyOf<TextOf, &Text::Chars, -1>, nullptr},
    {C::flvColTextWordCount, "text_wordcount", "Words", 70, A::taRightJustify, true, S::TextInfo, false,
     Ids(340), Properties(485), K::Integer, false, TextInfoInt<TextOf, &Text::Words>, nullptr,
     IntKeyOf<TextOf, &Text::Words, -1>, nullptr},
    {C::flvColImageWidth, "image_width", "Width", 80, A::taRightJustify, true, S::ImageInfo, false,
     Ids(549), Properties(504), K::Integer, false, InfoInt<ImageOf, &Image::Width>, nullptr,
     IntKeyOf<ImageOf, &Image::Width, -1>, nullptr},
    {C::flvColImageHeight, "image_height", "Height", 80, A::taRightJustify, true, S::ImageInfo, false,
     Ids(550), Properties(504), K::Integer, false, InfoInt<ImageOf, &Image::Height>, nullptr,
     IntKeyOf<ImageOf, &Image::Height, -1>, nullptr},
    {C::flvColImageAspectRatio, "image_aspectratio", "Aspect Ratio", 110, A::taRightJustify, false, S::ImageInfo, false,
     Ids(551), Properties(504), K::Float, false, ImageAspectCell, nullptr, FloatKeyOf<ImageOf, &Image::AspectRatio>, nullptr},
    {C::flvColImageColorDepth, "image_colordepth", "Color Depth", 80, A::taRightJustify, true, S::ImageInfo, false,
     Ids(557), Properties(504), K::Integer, false, ColourDepthCell, nullptr, IntKeyOf<ImageOf, &Image::ColorDepth, -1>, nullptr},
    {C::flvColImageResHoriz, "image_reshoriz", "Horizontal Resolution", 80, A::taRightJustify, true, S::ImageInfo, false,
     Ids(559), Properties(504), K::Integer, false, ResHorizCell, nullptr,
     IntKeyOf<ImageOf, &Image::ResolutionHorizontal, -1>, nullptr},
    {C::flvColImageResVert, "image_resvert", "Vertical Resolution", 80, A::taRightJustify, true, S::ImageInfo, false,
     Ids(560), Properties(504), K::Integer, false, ResVertCell, nullptr,
     IntKeyOf<ImageOf, &Image::ResolutionVertical, -1>, nullptr},
    {C::flvColImageImgCount, "image_imgcount", "Image Count", 80, A::taRightJustify, true, S::ImageInfo, false,
     Ids(561), Properties(504), K::Integer, false, InfoInt<ImageOf, &Image::ImageCount>, nullptr,
     IntKeyOf<ImageOf, &Image::ImageCount, -1>, nullptr},
    {C::flvColAudioArtist, "audio_artist", "Artist", 100, A::taLeftJustify, false, S::AudioInfo, false,
     Ids(614), Properties(612), K::Text, false, AudioTagCell<&Audio::Artist>, AudioTagContent<&Audio::Artist>,
     TextKeyOf<AudioOf, &Audio::Artist>, AudioTagFilter<&Audio::Artist>},
    {C::flvColAudioTitle, "audio_title", "Title", 120, A::taLeftJustify, false, S::AudioInfo, false,
     Ids(615), Properties(612), K::Text, false, AudioTagCell<&Audio::Title>, AudioTagContent<&Audio::Title>,
     TextKeyOf<AudioOf, &Audio::Title>, AudioTagFilter<&Audio::Title>},
    {C::flvColAudioAlbum, "audio_album", "Album", 120, A::taLeftJustify, false, S::AudioInfo, false,
     Ids(616), Properties(612), K::Text, false, AudioTagCell<&Audio::Album>, AudioTagContent<&Audio::Album>,
     TextKeyOf<AudioOf, &Audio::Album>, AudioTagFilter<&Audio::Album>},
    {C::flvColAudioTrack, "audio_track", "Track", 60, A::taLeftJustify, true, S::AudioInfo, false,
     Ids(617), Properties(612), K::Text, false, TrackCell, AudioTagContent<&Audio::Track>,
     TextKeyOf<AudioOf, &Audio::Track>, nullptr},
    {C::flvColAudioDiscNumber, "audio_discnumber", "Disc Number", 60, A::taLeftJustify, true, S::AudioInfo, false,
     Ids(618), Properties(612), K::Text, false, AudioTagCell<&Audio::DiscNumber>, AudioTagContent<&Audio::DiscNumber>,
     TextKeyOf<AudioOf, &Audio::DiscNumber>, nullptr},
    {C::flvColAudioDuration, "audio_duration", "Duration", 70, A::taLeftJustify, true, S::AudioInfo, false,
     Ids(619), Properties(612), K::Float, false, AudioDurationCell, nullptr,
     FloatKeyOf<AudioOf, &Audio::DurationExact>, nullptr},
    {C::flvColAudioYear, "audio_year", "Year", 60, A::taLeftJustify, false, S::AudioInfo, false,
     Ids(408), Properties(612), K::Text, false, AudioTagCell<&Audio::Year>, AudioTagContent<&Audio::Year>,
     TextKeyOf<AudioOf, &Audio::Year>, AudioTagFilter<&Audio::Year>},
    {C::flvColAudioGenre, "audio_genre", "Genre", 90, A::taLeftJustify, false, S::AudioInfo, false,
     Ids(620), Properties(612), K::Text, false, AudioTagCell<&Audio::Genre>, AudioTagContent<&Audio::Genre>,
     TextKeyOf<AudioOf, &Audio::Genre>, AudioTagFilter<&Audio::Genre>},
    {C::flvColAudioComment, "audio_comment", "Comment", 120, A::taLeftJustify, false, S::AudioInfo, false,
     Ids(621), Properties(612), K::Text, false, AudioTagCell<&Audio::Comment>, AudioTagContent<&Audio::Comment>,
     TextKeyOf<AudioOf, &Audio::Comment>, AudioTagFilter<&Audio::Comment>},
    {C::flvColAudioSampleRate, "audio_samplerate", "SampleRate", 75, A::taRightJustify, true, S::AudioInfo, false,
     Ids(622), Properties(612), K::Integer, false, SampleRateCell, nullptr, IntKeyOf<AudioOf, &Audio::SampleRate, 0>, nullptr},
    {C::flvColAudioBitRate, "audio_bitrate", "BitRate", 75, A::taRightJustify, true, S::AudioInfo, false,
     Ids(623), Properties(612), K::Integer, false, BitRateCell, nullptr, IntKeyOf<AudioOf, &Audio::BitRate, 0>, nullptr},
    {C::flvColAudioChannels, "audio_channels", "Channels", 75, A::taLeftJustify, false, S::AudioInfo, false,
     Ids(624), Properties(612), K::Integer, false, ChannelsCell, nullptr, IntKeyOf<AudioOf, &Audio::Channels, -1>, nullptr},
    {C::flvColVideoWidth, "video_width", "Width", 80, A::taRightJustify, true, S::VideoInfo, false,
     Ids(549), Properties(627), K::Integer, false, InfoInt<VideoOf, &Video::Width>, nullptr,
     IntKeyOf<VideoOf, &Video::Width, -1>, nullptr},
    {C::flvColVideoHeight, "video_height", "Height", 80, A::taRightJustify, true, S::VideoInfo, false,
     Ids(550), Properties(627), K::Integer, false, InfoInt<VideoOf, &Video::Height>, nullptr,
     IntKeyOf<VideoOf, &Video::Height, -1>, nullptr},
    {C::flvColVideoAspectRatio, "video_aspectratio", "Aspect Ratio", 110, A::taRightJustify, false, S::VideoInfo, false,
     Ids(551), Properties(627), K::Float, false, VideoAspectCell, nullptr,
     FloatKeyOf<VideoOf, &Video::AspectRatioFactor>, nullptr},
    {C::flvColVideoDuration, "video_duration", "Duration", 70, A::taRightJustify, true, S::VideoInfo, false,
     Ids(619), Properties(627), K::Float, false, VideoDurationCell, nullptr,
     FloatKeyOf<VideoOf, &Video::DurationExact>, nullptr},
    {C::flvColVideoFPS, "video_fps", "FPS", 60, A::taRightJustify, true, S::VideoInfo, false,
     kNoIds, Properties(627), K::Float, false, FPSCell, nullptr, FloatKeyOf<VideoOf, &Video::FramesPerSecond>, nullptr},
    {C::flvColDocumentAuthor, "document_author", "Author", 120, A::taLeftJustify, false, S::DocumentInfo, false,
     Ids(630), Properties(498), K::Text, false, InfoStr<DocumentOf, &Document::MetaAuthor>, nullptr,
     TextKeyOf<DocumentOf, &Document::MetaAuthor>, nullptr},
    {C::flvColDocumentTitle, "document_title", "Title", 120, A::taLeftJustify, false, S::DocumentInfo, false,
     Ids(615), Properties(498), K::Text, false, InfoStr<DocumentOf, &Document::MetaTitle>, nullptr,
     TextKeyOf<DocumentOf, &Document::MetaTitle>, nullptr},
    {C::flvColDocumentPageCount, "document_pagecount", "Page Count", 75, A::taRightJustify, true, S::DocumentInfo, false,
     Ids(543), Properties(498), K::Integer, false, InfoInt<DocumentOf, &Document::PageCount>, nullptr,
     IntKeyOf<DocumentOf, &Document::PageCount, -1>, nullptr},
    {C::flvColAttributeHidden, "attribute_hidden", "Hidden", 110, A::taLeftJustify, false, S::Item, false,
     Ids(280), Ids(274), K::Integer, false, HiddenCell, nullptr, ItemInt<&Item::Hidden>, nullptr},
    {C::flvColAttributeReadOnly, "attribute_readonly", "ReadOnly", 110, A::taLeftJustify, false, S::Item, false,
     Ids(278), Ids(274), K::Integer, false, ReadOnlyCell, nullptr, ItemInt<&Item::ReadOnly>, nullptr},
    {C::flvColAttributeRating, "attribute_rating", "Rating", 75, A::taRightJustify, true, S::AttributeInfo, false,
     Ids(285), Ids(274), K::Integer, false, InfoInt<AttributeOf, &Attribute::Rating>, nullptr,
     IntKeyOf<AttributeOf, &Attribute::Rating, -1>, nullptr},
    {C::flvColAttributeLink, "attribute_link", "Link", 150, A::taLeftJustify, false, S::AttributeInfo, false,
     Ids(491), Ids(274), K::Text, false, LinkCell, nullptr, TextKeyOf<AttributeOf, &Attribute::Link>, nullptr},
    CheckSumRow<C::flvColCheckSumMD5>("checksum_md5", "MD5"),
    CheckSumRow<C::flvColCheckSumCRC32>("checksum_crc32", "CRC32"),
    CheckSumRow<C::flvColCheckSumCRC32B>("checksum_crc32b", "CRC32B"),
    CheckSumRow<C::flvColCheckSumSHA1>("checksum_sha1", "SHA1"),
    CheckSumRow<C::flvColCheckSumSHA2_224>("checksum_sha224", "SHA224"),
    CheckSumRow<C::flvColCheckSumSHA2_256>("checksum_sha256", "SHA256"),
    CheckSumRow<C::flvColCheckSumSHA2_384>("checksum_sha384", "SHA384"),
    CheckSumRow<C::flvColCheckSumSHA2_512>("checksum_sha512", "SHA512"),
    {C::flvColCombinedWidth, "combined_width", "Width", 80, A::taRightJustify, true, S::ImageElseVideo, false,
     Ids(549), Ids(194), K::Integer, false, CombinedSideCell<true>, nullptr, CombinedSideKey<true>, nullptr},
    {C::flvColCombinedHeight, "combined_height", "Height", 80, A::taRightJustify, true, S::ImageElseVideo, false,
     Ids(550), Ids(194), K::Integer, false, CombinedSideCell<false>, nullptr, CombinedSideKey<false>, nullptr},
    {C::flvColCombinedAspectRatio, "combined_aspectratio", "Aspect Ratio", 110, A::taRightJustify, false, S::ImageElseVideo, false,
     Ids(551), Ids(194), K::Float, false, CombinedAspectCell, nullptr, CombinedAspectKey, nullptr},
    {C::flvColCombinedDuration, "combined_duration", "Duration", 70, A::taRightJustify, true, S::AudioElseVideo, false,
     Ids(619), Ids(194), K::Float, false, CombinedDurationCell, nullptr, CombinedDurationKey, nullptr},
    {C::flvColStatus, "status", "Status", 110, A::taLeftJustify, false, S::Item, false,
     Ids(199), Ids(199), K::Integer, false, StatusCell, StatusContent, ItemInt<&Item::Status>, nullptr},
    {C::flvColCustomStr, "str", "", 0, A::taLeftJustify, false, S::Item, true,
     kNoIds, Ids(563), K::Text, true, CustomStrCell, CustomStrContent, CustomStrKey, nullptr},
    {C::flvColCustomInt, "int", "", 0, A::taLeftJustify, false, S::Item, true,
     kNoIds, Ids(563), K::Integer, false, CustomIntCell, CustomIntContent, CustomIntKey, nullptr},
    {C::flvColCustomDynamicContent, "dyn", "", 0, A::taLeftJustify, false, S::Host, true,
     kNoIds, Ids(563), K::Text, true, DynamicCell, nullptr, nullptr, nullptr},
}};

// Row i - 1 is kind i, and every row has the producers its key type and
// source need: a new kind without its row, or a row in the wrong place,
// does not build.
consteval bool RowsInKindOrder()
{
    // Checks that each row holds kind i + 1, then that the row count is one below flvColMax.
    // Together these leave no kind from 1 upward without a row and no row out of place.
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<size_t>(kKinds[i].Kind) != i + 1)
            return false;
    return kKinds.size() + 1 == static_cast<size_t>(C::flvColMax);
}
static_assert(RowsInKindOrder(), "a kind's row must sit at its place, one row per kind");

// The checksum kinds are exactly the rows whose source is the checksums.
consteval bool CheckSumRowsMatchKinds()
{
    // The checksum source and a checksum kind index must agree both ways. So every checksum-source
    // row maps into kCheckSumKinds, and no other row does.
    for (const TFileListViewColumnKind& row : kKinds)
        if ((row.Source == S::CheckSumInfo) != (CheckSumIndexOf(row.Kind) >= 0))
            return false;
    return true;
}
static_assert(CheckSumRowsMatchKinds(), "one checksum kind per checksum column");

// Checks that each row has a key, a caption and a cell text, a sort key unless its source is the
// host, and fold case only with text keys. It is marked maybe_unused because the static_assert
// below is left out under sanitizers.
[[maybe_unused]] constexpr bool EveryRowProduces()
{
    for (const TFileListViewColumnKind& row : kKinds) {
        if (!row.Key || !row.Caption || !row.Text)
            return false;
        // The host's content is fetched by the sort itself.
        if (!row.SortKey && row.Source != S::Host)
            return false;
        if (row.FoldCase && row.KeyType != K::Text)
            return false;
    }
    return true;
}
// The sanitizers make a function's address a run-time value, so there the
// same check runs in the kinds' test instead.
#if defined(__SANITIZE_ADDRESS__)
#define TK_ADDRESSES_ARE_CONSTANT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
// Either sanitizer feature sets the macro to 0 before the default below can apply.
#define TK_ADDRESSES_ARE_CONSTANT 0
#endif
#endif
#ifndef TK_ADDRESSES_ARE_CONSTANT
// With no sanitizer detected, function addresses are compile-time constants and EveryRowProduces
// is checked at build time.
#define TK_ADDRESSES_ARE_CONSTANT 1
#endif
#if TK_ADDRESSES_ARE_CONSTANT
static_assert(EveryRowProduces(), "every row needs a key, a caption, a cell text and a sort key");
#endif

// These kinds open the built-in declaration order, in this sequence. Every other non-custom kind
// follows them in table order.
constexpr TFileListViewColumnType kFirstDeclarationOrder[] = {
        C::flvColName,
        C::flvColSize,
        C::flvColDate,
        C::flvColExt,
        C::flvColType,
        C::flvColPath,
        C::flvColPathLength,
        C::flvColDateModified,
        C::flvColDateAccessed,
        C::flvColDateCreated,
        C::flvColVolumeName,
        C::flvColFolderLevel,
        C::flvColFolderDeepness,
        C::flvColFileCountAll,
        C::flvColFolderCountAll,
        C::flvColFileCountDirect,
        C::flvColFolderCountDirect,
        C::flvColFolder,
        C::flvColNumbering,
        C::flvColStatus,
        C::flvColTextEncoding,
        C::flvColTextEncodingWithBOM,
        C::flvColTextBOM,
        C::flvColTextLineBreakType,
        C::flvColTextLineCount,
        C::flvColTextCharCount,
        C::flvColTextWordCount,
        C::flvColAudioArtist,
        C::flvColAudioTitle,
        C::flvColAudioAlbum,
        C::flvColAudioTrack,
        C::flvColAudioDiscNumber,
        C::flvColAudioDuration,
        C::flvColAudioYear,
        C::flvColAudioGenre,
        C::flvColAudioComment,
        C::flvColAudioSampleRate,
        C::flvColAudioBitRate,
        C::flvColAudioChannels,
        C::flvColVideoWidth,
        C::flvColVideoHeight,
        C::flvColVideoAspectRatio,
        C::flvColVideoDuration,
        C::flvColVideoFPS,
        C::flvColImageWidth,
        C::flvColImageHeight,
        C::flvColImageAspectRatio,
        C::flvColImageColorDepth,
        C::flvColImageResHoriz,
        C::flvColImageResVert,
        C::flvColImageImgCount,
        C::flvColDocumentAuthor,
        C::flvColDocumentTitle,
        C::flvColDocumentPageCount,
        C::flvColAttributeHidden,
        C::flvColAttributeReadOnly,
        C::flvColAttributeRating,
        C::flvColAttributeLink,
        C::flvColCombinedWidth,
        C::flvColCombinedHeight,
        C::flvColCombinedAspectRatio,
        C::flvColCombinedDuration,
        C::flvColCheckSumMD5,
        C::flvColCheckSumCRC32,
        C::flvColCheckSumCRC32B,
        C::flvColCheckSumSHA1,
        C::flvColCheckSumSHA2_224,
        C::flvColCheckSumSHA2_256,
        C::flvColCheckSumSHA2_384,
        C::flvColCheckSumSHA2_512,
};
// The list cannot exceed the built-in order it opens.
static_assert(std::size(kFirstDeclarationOrder) <= kBuiltInColumnKindCount);


} // namespace

const std::array<TFileListViewColumnKind, kColumnKindCount>& ColumnKinds() { return kKinds; }

const std::array<TFileListViewColumnType, kBuiltInColumnKindCount>& BuiltInDeclarationOrder()
{
    // Built once, on the first call, as a function-local static. The list above is copied first,
    // then each row that is neither custom nor already listed is appended in kind order.
    static const std::array<TFileListViewColumnType, kBuiltInColumnKindCount> order = [] {
        std::array<TFileListViewColumnType, kBuiltInColumnKindCount> result{};
        size_t filled = 0;
        for (const TFileListViewColumnType kind : kFirstDeclarationOrder)
            result[filled++] = kind;
        for (const TFileListViewColumnKind& row : kKinds) {
            // Custom kinds are never appended, and a kind already in the first list is not
            // appended a second time.
            if (row.Custom || std::find(std::begin(kFirstDeclarationOrder), std::end(kFirstDeclarationOrder),
                                        row.Kind) != std::end(kFirstDeclarationOrder))
                continue;
            result[filled++] = row.Kind;
        }
        return result;
    }();
    return order;
}

const TFileListViewColumnKind* FindColumnKind(TFileListViewColumnType AKind)
{
    const auto value = static_cast<int32_t>(AKind);
    // Relies on the order check above: kind 3 is row 2, Type. flvColMax, which is kColumnKindCount
    // + 1, and any value below 1 give null.
    if (value < 1 || value > kColumnKindCount)
        return nullptr;
    return &kKinds[static_cast<size_t>(value - 1)];
}

std::span<const TFileListViewColumnType> DefaultShownColumnKinds()
{
    // Returns name, date, size and path from a static array, so the span stays valid after the
    // call.
    static constexpr TFileListViewColumnType kShown[] = {C::flvColName, C::flvColDate, C::flvColSize, C::flvColPath};
    return kShown;
}

bool KeepsNumbersWhole(TFileListViewColumnType AKind, TFileListViewFormatType AFormat)
{
    // Custom integers keep numbers whole except under the show-option and file-date formats. Every
    // other kind decides by its row's IsNumeric flag, and an unknown kind gives false.
    if (AKind == C::flvColCustomInt)
        return AFormat != TFileListViewFormatType::flvFormatShowOption &&
               AFormat != TFileListViewFormatType::flvFormatFileDate;
    const TFileListViewColumnKind* row = FindColumnKind(AKind);
    return row && row->IsNumeric;
}

bool ShowsListDate(TFileListViewColumnType AKind)
{
    const TFileListViewColumnKind* row = FindColumnKind(AKind);
    if (!row)
        return false;
    // A kind counts as a list date only when its cell producer is one of these four functions. A
    // date kind with its own producer would not be found here.
    for (const TFileListViewCellTextFunc date : {&DateCell, &DateModifiedCell, &DateAccessedCell, &DateCreatedCell})
        if (row->Text == date)
            return true;
    return false;
}

std::string ColumnTypeToKey(TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    if (!kind)
        return "unknown";
    // Custom kinds carry their index in decimal after the key, so custom integer 5 saves as
    // "int5". An unknown kind saves as "unknown".
    if (kind->Custom)
        return kind->Key + std::to_string(ACustomIndex);
    return kind->Key;
}

bool KeyToColumnType(const std::string& AKey, TFileListViewColumnType& AColumnType, int32_t& ACustomIndex)
{
    // Both outputs are reset first, so a false return leaves flvColNone and index 0.
    ACustomIndex = 0;
    AColumnType = TFileListViewColumnType::flvColNone;
    // Built-in keys are matched whole first; an exact built-in key never reaches the custom parse.
    for (const TFileListViewColumnKind& kind : kKinds) {
        if (!kind.Custom && AKey == kind.Key) {
            AColumnType = kind.Kind;
            return true;
        }
    }
    // A custom key needs its prefix plus at least one more character. The split at 3 relies on
    // each custom row's key having three characters, as "str", "int" and "dyn" do.
    if (AKey.size() <= 3)
        return false;
    int32_t index = 0;
    // The rest of the key must parse through TryStrToIntOrHex. For example, "str2" becomes the
    // custom text kind with index 2.
    if (!TryStrToIntOrHex(AKey.substr(3), index))
        return false;
    const std::string prefix = AKey.substr(0, 3);
    // Only custom rows are compared with the prefix. A parsed index with an unknown prefix returns
    // false, and ACustomIndex keeps its reset 0, since the index is held locally until a match.
    for (const TFileListViewColumnKind& kind : kKinds) {
        if (kind.Custom && prefix == kind.Key) {
            AColumnType = kind.Kind;
            ACustomIndex = index;
            return true;
        }
    }
    return false;
}
