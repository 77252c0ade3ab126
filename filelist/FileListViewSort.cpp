#include "FileListViewSort.h"

#include "FileListViewCellTexts.h"
#include "FileListViewFilter.h"
#include "FileListViewInfoAccess.h"
#include "QorBasic.h"
#include "QorQuickSort.h"

#include <string_view>

namespace {

using enum TFileListViewColumnType;

// The integer key of an item for the integer kinds.
int64_t IntegerKey(const TFileListViewStore& AStore, const TFileListViewItem& AItem, TFileListViewColumnType AKind,
                   int32_t ACustomIndex)
{
    switch (AKind) {
    case flvColType: return AItem.Category;
    case flvColSize: return AItem.Size;
    case flvColNumbering: return 0;
    case flvColPathLength: return AItem.PathLength;
    case flvColFolderLevel: return AItem.FolderLevel;
    case flvColFileCountDirect:
    case flvColFolderCountDirect:
    case flvColFileCountAll:
    case flvColFolderCountAll:
    case flvColFolderDeepness: {
        const auto* info = InfoElement(AStore.FolderInfos, AItem.FolderInfoSlot);
        if (!info)
            return 0;
        switch (AKind) {
        case flvColFileCountDirect: return info->FileCountDirect;
        case flvColFolderCountDirect: return info->FolderCountDirect;
        case flvColFileCountAll: return info->FileCountAll;
        case flvColFolderCountAll: return info->FolderCountAll;
        default: return info->Deepness;
        }
    }
    case flvColTextEncoding:
    case flvColTextBOM:
    case flvColTextEncodingWithBOM:
    case flvColTextLineBreakType:
    case flvColTextLineCount:
    case flvColTextCharCount:
    case flvColTextWordCount: {
        const auto* info = InfoElement(AStore.TextInfos, AItem.TextSlot);
        if (!info)
            return -1;
        switch (AKind) {
        case flvColTextEncoding: return info->Encoding;
        case flvColTextBOM: return info->BOM ? 1 : 0;
        case flvColTextEncodingWithBOM: return int64_t{info->Encoding} * 10 + (info->BOM ? 1 : 0);
        case flvColTextLineBreakType: return info->LineBreak;
        case flvColTextLineCount: return info->Lines;
        case flvColTextCharCount: return info->Chars;
        default: return info->Words;
        }
    }
    case flvColImageWidth:
    case flvColImageHeight:
    case flvColImageColorDepth:
    case flvColImageResHoriz:
    case flvColImageResVert:
    case flvColImageImgCount: {
        const auto* info = InfoElement(AStore.ImageInfos, AItem.ImageSlot);
        if (!info)
            return -1;
        switch (AKind) {
        case flvColImageWidth: return info->Width;
        case flvColImageHeight: return info->Height;
        case flvColImageColorDepth: return info->ColorDepth;
        case flvColImageResHoriz: return info->ResolutionHorizontal;
        case flvColImageResVert: return info->ResolutionVertical;
        default: return info->ImageCount;
        }
    }
    case flvColAudioSampleRate:
    case flvColAudioBitRate:
    case flvColAudioChannels: {
        const auto* info = InfoElement(AStore.AudioInfos, AItem.AudioSlot);
        if (!info)
            return AKind == flvColAudioChannels ? -1 : 0;
        if (AKind == flvColAudioSampleRate)
            return info->SampleRate;
        return AKind == flvColAudioBitRate ? info->BitRate : info->Channels;
    }
    case flvColVideoWidth:
    case flvColVideoHeight: {
        const auto* info = InfoElement(AStore.VideoInfos, AItem.VideoSlot);
        if (!info)
            return -1;
        return AKind == flvColVideoWidth ? info->Width : info->Height;
    }
    case flvColDocumentPageCount: {
        const auto* info = InfoElement(AStore.DocumentInfos, AItem.DocumentSlot);
        return info ? info->PageCount : -1;
    }
    case flvColAttributeHidden: return AItem.Hidden ? 1 : 0;
    case flvColAttributeReadOnly: return AItem.ReadOnly ? 1 : 0;
    case flvColAttributeRating: {
        const auto* info = InfoElement(AStore.AttributeInfos, AItem.AttributeSlot);
        return info ? info->Rating : -1;
    }
    case flvColCombinedWidth:
    case flvColCombinedHeight: {
        const bool width = AKind == flvColCombinedWidth;
        if (const auto* image = InfoElement(AStore.ImageInfos, AItem.ImageSlot))
            return width ? image->Width : image->Height;
        if (const auto* video = InfoElement(AStore.VideoInfos, AItem.VideoSlot))
            return width ? video->Width : video->Height;
        return -1;
    }
    case flvColStatus: return AItem.Status;
    case flvColCustomInt:
        if (ACustomIndex < 0 || static_cast<size_t>(ACustomIndex) >= AItem.CustomIntColumns.size())
            return 0;
        return AItem.CustomIntColumns[static_cast<size_t>(ACustomIndex)];
    default: return 0;
    }
}

double FloatKey(const TFileListViewStore& AStore, const TFileListViewItem& AItem, TFileListViewColumnType AKind)
{
    switch (AKind) {
    case flvColDate: return AItem.Date;
    case flvColDateModified: return AItem.DateModified;
    case flvColDateAccessed: return AItem.DateAccessed;
    case flvColDateCreated: return AItem.DateCreated;
    case flvColImageAspectRatio: {
        const auto* info = InfoElement(AStore.ImageInfos, AItem.ImageSlot);
        return info ? info->AspectRatio : 0.0;
    }
    case flvColAudioDuration: {
        const auto* info = InfoElement(AStore.AudioInfos, AItem.AudioSlot);
        return info ? info->DurationExact : 0.0;
    }
    case flvColVideoAspectRatio:
    case flvColVideoDuration:
    case flvColVideoFPS: {
        const auto* info = InfoElement(AStore.VideoInfos, AItem.VideoSlot);
        if (!info)
            return 0.0;
        if (AKind == flvColVideoAspectRatio)
            return info->AspectRatioFactor;
        return AKind == flvColVideoDuration ? info->DurationExact : info->FramesPerSecond;
    }
    case flvColCombinedAspectRatio: {
        if (const auto* image = InfoElement(AStore.ImageInfos, AItem.ImageSlot))
            return image->AspectRatio;
        if (const auto* video = InfoElement(AStore.VideoInfos, AItem.VideoSlot))
            return video->AspectRatioFactor;
        return 0.0;
    }
    case flvColCombinedDuration: {
        if (const auto* audio = InfoElement(AStore.AudioInfos, AItem.AudioSlot))
            return audio->DurationExact;
        if (const auto* video = InfoElement(AStore.VideoInfos, AItem.VideoSlot))
            return video->DurationExact;
        return 0.0;
    }
    default: return 0.0;
    }
}

// The text key and whether it is compared upper-cased.
std::string TextKey(const TFileListViewStore& AStore, const TFileListViewItem& AItem, TFileListViewColumnType AKind,
                    int32_t ACustomIndex, bool& AUpper)
{
    AUpper = true;
    switch (AKind) {
    case flvColName: return AItem.Name;
    case flvColExt: return AItem.Ext;
    case flvColPath: return AItem.Path.str();
    case flvColFolder: return GetPathPart(AItem.Path, AStore.ExportFormatInfo.FolderPathPart);
    case flvColCustomStr:
        if (ACustomIndex < 0 || static_cast<size_t>(ACustomIndex) >= AItem.CustomStrColumns.size())
            return {};
        return AItem.CustomStrColumns[static_cast<size_t>(ACustomIndex)];
    default: break;
    }
    AUpper = false;
    switch (AKind) {
    case flvColVolumeName: {
        const auto* info = InfoElement(AStore.VolumeInfos, AItem.VolumeSlot);
        return info ? info->VolumeName : std::string();
    }
    case flvColAttributeLink: {
        const auto* info = InfoElement(AStore.AttributeInfos, AItem.AttributeSlot);
        return info ? info->Link : std::string();
    }
    case flvColDocumentAuthor:
    case flvColDocumentTitle: {
        const auto* info = InfoElement(AStore.DocumentInfos, AItem.DocumentSlot);
        if (!info)
            return {};
        return AKind == flvColDocumentAuthor ? info->MetaAuthor : info->MetaTitle;
    }
    default: break;
    }
    if (AKind >= flvColCheckSumMD5 && AKind <= flvColCheckSumSHA2_512) {
        const auto* info = InfoElement(AStore.CheckSumInfos, AItem.CheckSumSlot);
        return info ? CheckSumOf(*info, AKind) : std::string();
    }
    // The audio tags compare as tagged, case and all.
    const auto* info = InfoElement(AStore.AudioInfos, AItem.AudioSlot);
    const std::string* tag = info ? AudioTagOf(*info, AKind) : nullptr;
    return tag ? *tag : std::string();
}

template <typename Key> struct TSortEntry {
    Key KeyValue;
    int32_t Position;
};

int CompareKeys(std::string_view A, std::string_view B)
{
    const int result = A.compare(B);
    return (result > 0) - (result < 0);
}
int CompareKeys(int64_t A, int64_t B) { return (A > B) - (A < B); }
// NaN is neither smaller nor larger: the scans stop at it.
int CompareKeys(double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); }

bool KeysEqual(std::string_view A, std::string_view B) { return A == B; }
bool KeysEqual(int64_t A, int64_t B) { return A == B; }
// NaN equals nothing, itself included.
bool KeysEqual(double A, double B) { return A == B; }

template <typename Key> void SortEntries(std::vector<TSortEntry<Key>>& AEntries, bool AAscending, bool AStable)
{
    const int64_t last = static_cast<int64_t>(AEntries.size()) - 1;
    QuickSortRange(AEntries, 0, last, [AAscending](const TSortEntry<Key>& A, const TSortEntry<Key>& B) {
        const int result = CompareKeys(A.KeyValue, B.KeyValue);
        return AAscending ? result : -result;
    });
    if (!AStable)
        return;
    const auto byPosition = [](const TSortEntry<Key>& A, const TSortEntry<Key>& B) {
        return (A.Position > B.Position) - (A.Position < B.Position);
    };
    int64_t start = 0;
    for (int64_t i = 1; i <= last + 1; ++i) {
        if (i <= last && KeysEqual(AEntries[static_cast<size_t>(i)].KeyValue,
                                   AEntries[static_cast<size_t>(start)].KeyValue))
            continue;
        if (i - 1 > start)
            QuickSortRange(AEntries, start, i - 1, byPosition);
        start = i;
    }
}

// The positions (before the sort) in the order of the sorted entries.
template <typename Key> TIntArray OrderOf(const std::vector<TSortEntry<Key>>& AEntries)
{
    TIntArray order;
    order.reserve(AEntries.size());
    for (const TSortEntry<Key>& entry : AEntries)
        order.push_back(entry.Position);
    return order;
}

} // namespace

bool SortKeyTypeOf(TFileListViewColumnType AColumnType, TFileListViewSortKeyType& AKeyType)
{
    switch (AColumnType) {
    case flvColName:
    case flvColExt:
    case flvColPath:
    case flvColFolder:
    case flvColVolumeName:
    case flvColAudioArtist:
    case flvColAudioTitle:
    case flvColAudioAlbum:
    case flvColAudioTrack:
    case flvColAudioDiscNumber:
    case flvColAudioYear:
    case flvColAudioGenre:
    case flvColAudioComment:
    case flvColDocumentAuthor:
    case flvColDocumentTitle:
    case flvColAttributeLink:
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512:
    case flvColCustomStr:
    case flvColCustomDynamicContent: AKeyType = TFileListViewSortKeyType::Text; return true;
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    case flvColDateCreated:
    case flvColImageAspectRatio:
    case flvColAudioDuration:
    case flvColVideoAspectRatio:
    case flvColVideoDuration:
    case flvColVideoFPS:
    case flvColCombinedAspectRatio:
    case flvColCombinedDuration: AKeyType = TFileListViewSortKeyType::Float; return true;
    case flvColNone:
    case flvColMax: return false;
    default:
        if (static_cast<int32_t>(AColumnType) < 1 || static_cast<int32_t>(AColumnType) > kColumnKindCount)
            return false;
        AKeyType = TFileListViewSortKeyType::Integer;
        return true;
    }
}

bool ComputeSortKeys(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    TFileListViewSortKeyType keyType{};
    if (!SortKeyTypeOf(AColumnType, keyType))
        return false;
    bool handlerFailed = false;
    if (AColumnType == flvColCustomDynamicContent) {
        // The handler may change the list; the bound is read anew each step.
        for (int32_t i = 0; i < AStore.GetItemCount(); ++i) {
            std::string content = FetchDynamicContent(AStore, i, ACustomIndex, handlerFailed);
            if (i < AStore.GetItemCount())
                AStore.EditItem(i).SortText = UTF8UpperCase(content);
        }
        return handlerFailed;
    }
    for (int32_t i = 0; i < AStore.GetItemCount(); ++i) {
        TFileListViewItem& item = AStore.EditItem(i);
        switch (keyType) {
        case TFileListViewSortKeyType::Text: {
            bool upper = false;
            std::string key = TextKey(AStore, item, AColumnType, ACustomIndex, upper);
            item.SortText = upper ? UTF8UpperCase(key) : std::move(key);
            break;
        }
        case TFileListViewSortKeyType::Integer: item.SortInt = IntegerKey(AStore, item, AColumnType, ACustomIndex); break;
        case TFileListViewSortKeyType::Float: item.SortFloat = FloatKey(AStore, item, AColumnType); break;
        }
    }
    return false;
}

void SortByColumn(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                  bool AAscending)
{
    TFileListViewSortKeyType keyType{};
    if (AStore.GetItemCount() < 2 || !SortKeyTypeOf(AColumnType, keyType))
        return;
    ComputeSortKeys(AStore, AColumnType, ACustomIndex);
    const int32_t count = AStore.GetItemCount();
    if (AStore.SortStable)
        for (int32_t i = 0; i < count; ++i)
            AStore.EditItem(i).PreviousPosition = i;
    switch (keyType) {
    case TFileListViewSortKeyType::Text: {
        std::vector<TSortEntry<std::string_view>> entries;
        entries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            entries.push_back({AStore.Items[static_cast<size_t>(i)].SortText, i});
        SortEntries(entries, AAscending, AStore.SortStable);
        AStore.ReorderItems(OrderOf(entries));
        break;
    }
    case TFileListViewSortKeyType::Integer: {
        std::vector<TSortEntry<int64_t>> entries;
        entries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            entries.push_back({AStore.Items[static_cast<size_t>(i)].SortInt, i});
        SortEntries(entries, AAscending, AStore.SortStable);
        AStore.ReorderItems(OrderOf(entries));
        break;
    }
    case TFileListViewSortKeyType::Float: {
        std::vector<TSortEntry<double>> entries;
        entries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            entries.push_back({AStore.Items[static_cast<size_t>(i)].SortFloat, i});
        SortEntries(entries, AAscending, AStore.SortStable);
        AStore.ReorderItems(OrderOf(entries));
        break;
    }
    }
    if (AStore.OnSortingDone)
        AStore.OnSortingDone();
}

void SortAscending(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    SortByColumn(AStore, AColumnType, ACustomIndex, true);
}

void SortDescending(TFileListViewStore& AStore, TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    SortByColumn(AStore, AColumnType, ACustomIndex, false);
}

void SortByHeaderClick(TFileListViewStore& AStore, int32_t AColumnPosition)
{
    TFileListViewColumnType kind = flvColNone;
    int32_t customIndex = 0;
    if (!AStore.GetColumnTypeAt(AColumnPosition, kind, customIndex) || kind == flvColNone ||
        !AStore.AllowSortingColumnHeaders)
        return;
    const bool descending = AStore.HeaderSortDescending;
    AStore.HeaderSortDescending = !descending;
    SortByColumn(AStore, kind, customIndex, !descending);
}
