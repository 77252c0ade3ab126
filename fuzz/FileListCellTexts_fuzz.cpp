// Random item records, info elements, display options and column
// descriptions through every cell text producer, the cell content and the
// sort keys of all 73 kinds (with a sort and a filter pass). Catches shifts,
// out-of-range reads and unbounded numbers under the sanitizers; checks that
// rows beyond the items give nothing and that a sort keeps every item.
#include "FileListViewCellTexts.h"
#include "FileListViewFilter.h"
#include "FileListViewSort.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using C = TFileListViewColumnType;

// Reads the fuzz input front to back as typed values. Once the bytes run out, every read gives
// zero, so a short input still builds a full store and runs every pass.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* AData, size_t ASize) : data_(AData), size_(ASize) {}
    bool Empty() const { return pos_ >= size_; }
    // Copies at most the remaining bytes into a zero-initialised T, so a partial read fills only
    // the first bytes of its storage. pos_ never passes size_.
    template <typename T> T Take()
    {
        T value{};
        const size_t n = std::min(sizeof(T), size_ - std::min(pos_, size_));
        std::memcpy(&value, data_ + pos_, n);
        pos_ += n;
        return value;
    }
    // Maps one byte onto ALow..AHigh by modulo. For example, Small(-3, 3) has 7 values, so byte 10
    // gives 10 % 7 = 3, and -3 + 3 = 0. With no bytes left it gives ALow.
    int32_t Small(int32_t ALow, int32_t AHigh)
    {
        const auto raw = Take<uint8_t>();
        return ALow + static_cast<int32_t>(raw % static_cast<uint32_t>(AHigh - ALow + 1));
    }
    // A length byte taken modulo 12 gives 0 to 11 characters, capped by the bytes left. For
    // example, 30 gives 6. Any byte values, including NUL and invalid UTF-8, go into the text.
    std::string Text()
    {
        const size_t length = std::min<size_t>(Take<uint8_t>() % 12, size_ - std::min(pos_, size_));
        std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Slots run from -3 to 3. AddInfos runs 0 to 3 times, so negative slots and slots past the added
// infos both reach the cell producers.
int32_t Slot(TFuzzInput& AIn) { return AIn.Small(-3, 3); }

void AddItem(TFileListViewStore& AStore, TFuzzInput& AIn)
{
    TFileListViewItem item;
    item.Name = AIn.Text();
    // The path always ends in the item's name, behind one random folder.
    item.Path = TSharedText("/" + AIn.Text() + "/" + item.Name);
    item.Ext = AIn.Text();
    item.Size = AIn.Take<int64_t>();
    item.Date = AIn.Take<double>();
    item.DateModified = AIn.Take<double>();
    item.Category = AIn.Small(-2, 14);
    item.Status = AIn.Take<int32_t>();
    item.PathLength = AIn.Take<int32_t>();
    item.FolderInfoSlot = Slot(AIn);
    item.VolumeSlot = Slot(AIn);
    item.TextSlot = Slot(AIn);
    item.AudioSlot = Slot(AIn);
    item.VideoSlot = Slot(AIn);
    item.ImageSlot = Slot(AIn);
    item.DocumentSlot = Slot(AIn);
    item.AttributeSlot = Slot(AIn);
    item.CheckSumSlot = Slot(AIn);
    item.IsFolder = AIn.Take<uint8_t>() & 1;
    // The custom string and integer columns are pushed in pairs, so both arrays have the same 0 to
    // 2 entries.
    for (int i = AIn.Small(0, 2); i > 0; --i) {
        item.CustomStrColumns.push_back(AIn.Text());
        item.CustomIntColumns.push_back(AIn.Take<int64_t>());
    }
    AStore.AppendPreparedItem(std::move(item));
}

// Each call adds one info of every kind. Each is added empty and then overwritten through the
// pointer EditInfo gives for the returned index.
void AddInfos(TFileListViewStore& AStore, TFuzzInput& AIn)
{
    // The first two counts are read in their own statements because C++ leaves the order of
    // function arguments unspecified. Only one read stays inside the call, so the bytes always go
    // to the same parameters.
    const int32_t filesAll = AIn.Take<int32_t>();
    const int32_t filesDirect = AIn.Take<int32_t>();
    AStore.AddFolderInfo(filesAll, filesDirect, AIn.Take<int32_t>(), 0, 0);
    *AStore.EditInfo<TFileListViewVolumeInfo>(AStore.AddVolumeInfo({})) = {true, TSharedText(), AIn.Text()};
    TFileListViewTextInfo text;
    text.Encoding = AIn.Take<int32_t>();
    text.LineBreak = AIn.Take<int32_t>();
    text.BOM = AIn.Take<uint8_t>() & 1;
    *AStore.EditInfo<TFileListViewTextInfo>(AStore.AddTextInfo({})) = text;
    TFileListViewAudioInfo audio;
    audio.Artist = AIn.Text();
    audio.Track = AIn.Text();
    audio.Channels = AIn.Take<int32_t>();
    audio.SampleRate = AIn.Take<int32_t>();
    audio.BitRate = AIn.Take<int32_t>();
    audio.DurationExact = AIn.Take<double>();
    *AStore.EditInfo<TFileListViewAudioInfo>(AStore.AddAudioInfo({})) = audio;
    TFileListViewImageInfo image;
    image.Width = AIn.Take<int32_t>();
    image.Height = AIn.Take<int32_t>();
    image.AspectRatio = AIn.Take<double>();
    image.ColorDepth = AIn.Take<int32_t>();
    image.ResolutionHorizontal = AIn.Take<int32_t>();
    image.ResolutionVertical = AIn.Take<int32_t>();
    image.ResolutionUnit = AIn.Small(-1, 4);
    *AStore.EditInfo<TFileListViewImageInfo>(AStore.AddImageInfo({})) = image;
    TFileListViewVideoInfo video;
    video.Width = AIn.Take<int32_t>();
    video.Height = AIn.Take<int32_t>();
    video.DurationExact = AIn.Take<double>();
    video.FramesPerSecond = AIn.Take<double>();
    *AStore.EditInfo<TFileListViewVideoInfo>(AStore.AddVideoInfo({})) = video;
    TFileListViewDocumentInfo document;
    document.PageCount = AIn.Take<int32_t>();
    *AStore.EditInfo<TFileListViewDocumentInfo>(AStore.AddDocumentInfo({})) = document;
    TFileListViewAttributeInfo attribute;
    attribute.Rating = AIn.Take<int32_t>();
    attribute.Link = AIn.Text();
    *AStore.EditInfo<TFileListViewAttributeInfo>(AStore.AddAttributeInfo({})) = attribute;
    TFileListViewCheckSumInfo sums;
    sums.MD5 = AIn.Text();
    *AStore.EditInfo<TFileListViewCheckSumInfo>(AStore.AddCheckSumInfo()) = sums;
}

// Every display option gets an input-chosen value, and most ranges start below zero. The export
// options are written directly through the reference to ExportFormatInfo.
void SetOptions(TFileListViewStore& AStore, TFuzzInput& AIn)
{
    AStore.SetFileSizeType(static_cast<TSizeType>(AIn.Small(-1, 6)));
    AStore.SetFileSizeDecimalPlaces(AIn.Small(-2, 25));
    AStore.SetFileSizeIncludeUnit(AIn.Take<uint8_t>() & 1);
    AStore.SetDateFormat(AIn.Text());
    AStore.SetCheckboxes(AIn.Take<uint8_t>() & 1);
    TFileListViewExportFormatInfo& options = AStore.ExportFormatInfo;
    options.FolderPathPart = AIn.Small(-4, 4);
    options.ImageAspectRatioFormat = AIn.Small(-1, 3);
    options.ImageColorDepthFormat = AIn.Small(-1, 3);
    options.ImageColorDepthUnit = AIn.Take<uint8_t>() & 1;
    options.ImageResHorizFormat = AIn.Small(-1, 5);
    options.ImageResHorizUnit = AIn.Take<uint8_t>() & 1;
    options.ImageResVertFormat = AIn.Small(-1, 5);
    options.AudioDurationMilliseconds = AIn.Take<uint8_t>() & 1;
    options.CombinedAspectRatioFormat = AIn.Small(-1, 3);
}

} // namespace

// The order is options, then 0 to 3 rounds of infos, then 0 to 6 items, then UpdateItemCount.
// Slots given to items can therefore point at infos that exist or at ones that do not.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TFuzzInput in(AData, ASize);
    TFileListViewStore store;
    SetOptions(store, in);
    for (int i = in.Small(0, 3); i > 0; --i)
        AddInfos(store, in);
    const int32_t items = in.Small(0, 6);
    for (int32_t i = 0; i < items; ++i)
        AddItem(store, in);
    store.UpdateItemCount();
    // Every kind as a column, with random custom indexes and formats.
    TFileListViewColumnTypeArr kinds;
    // Each kind from 1 to kColumnKindCount gets exactly one column. An existing column with the
    // same kind and custom index is reused; otherwise a new one is added.
    for (int32_t kind = 1; kind <= kColumnKindCount; ++kind) {
        const auto type = static_cast<C>(kind);
        const int32_t customIndex = in.Small(-1, 3);
        int32_t index = store.FindColumnInfo(type, customIndex, false);
        if (index < 0)
            index = *store.AddColumn(type, customIndex, "", 50, 0, taLeftJustify, TFileListViewEditType::flvEditNone,
                                     TFileListViewFormatType::flvFormatDefault, {}, false, false);
        // The reference is taken only after any AddColumn, so it points into ColumnInfos as it
        // stands after growth.
        const TFileListViewColumnInfo& info = store.ColumnInfos[static_cast<size_t>(index)];
        const auto format = static_cast<TFileListViewFormatType>(in.Small(-1, 11));
        // The drop-down list is cut or padded with empty strings to 0 to 3 entries.
        TStrArray items = info.DropDownItems;
        items.resize(static_cast<size_t>(in.Small(0, 3)));
        const auto alignment = static_cast<TAlignment>(in.Small(0, 2));
        store.SetColumnInfo(index, info.Caption, info.Width, info.ColumnID, alignment, info.EditType, format, items,
                            info.Selectable, info.Visible);
        kinds.push_back(type);
    }
    // Every kind is shown, in ascending order.
    store.SetShownColumnKinds(kinds);
    // While rows are produced, the dynamic-content callback keeps pulling bytes from the same
    // input. It captures `in` by reference, and `in` outlives every call.
    store.OnFetchDynamicColumnContent = [&in](int32_t, int32_t, const std::string&, int32_t& AID,
                                              std::string& AContent) {
        AID = in.Take<int32_t>();
        AContent = in.Text();
    };

    bool failed = false;
    // Rows run from one before the first item to two past the last. For example, with items = 2
    // the rows are -1 to 3, and only rows 0 and 1 may produce texts.
    for (int32_t row = -1; row <= items + 1; ++row) {
        TFileListViewRowTexts texts;
        const bool produced = GetRowTexts(store, row, texts, failed);
        FuzzCheck(produced == (row >= 0 && row < items), "FileListCellTexts", "a row beyond the items was produced");
        if (produced)
            FuzzCheck(texts.SubItems.size() + 1 == store.ShownColumns.size(), "FileListCellTexts",
                      "sub-items do not follow the shown columns");
        // Positions include -1 and ShownColumns.size(), one on each side of the shown columns.
        for (int32_t position = -1; position <= static_cast<int32_t>(store.ShownColumns.size()); ++position)
            (void)GetCellContent(store, row, position);
    }

    // The sort kind runs from 0 to kColumnKindCount + 1, which includes one value below and one
    // above the declared kinds.
    const auto sortKind = static_cast<C>(in.Small(0, kColumnKindCount + 1));
    store.SetSortStable(in.Take<uint8_t>() & 1);
    SortByColumn(store, sortKind, in.Small(-1, 3), in.Take<uint8_t>() & 1);
    // However the items are ordered, the count must not change.
    FuzzCheck(store.GetItemCount() == items, "FileListCellTexts", "the sort lost or added items");

    TFileListViewFilterArray filters = store.Filters();
    // A braced list evaluates its elements left to right, so bytes are consumed in field order.
    // The kind runs from 0 to 74.
    filters.push_back({static_cast<C>(in.Small(0, 74)), 0, in.Text(), 0, in.Small(-1, 4),
                       static_cast<bool>(in.Take<uint8_t>() & 1), 0});
    store.SetFilters(std::move(filters));
    SetFilterOn(store, true);
    // With the filter on, the visible rows are exactly the entries of FilterIndexMap. Each entry
    // must name an item.
    FuzzCheck(store.RowCount() == static_cast<int32_t>(store.FilterIndexMap.size()), "FileListCellTexts",
              "rows do not follow the filter map");
    for (const int32_t index : store.FilterIndexMap)
        FuzzCheck(index >= 0 && index < items, "FileListCellTexts", "the filter map points outside the items");
    return 0;
}
