#pragma once
// Items put straight into a store, so the producers can be shown without a
// folder on disk.

#include "FileListViewStore.h"

#include <string>
#include <vector>

// The store's arrays, writable, for states the store's operations would
// never make (a slot beyond its array, items without info).
struct TFileListViewStoreTestAccess {
    TFileListViewItems& Items;
    TFileListViewInfoArray<TFileListViewFolderInfo>& FolderInfos;
    TFileListViewInfoArray<TFileListViewVolumeInfo>& VolumeInfos;
    TFileListViewInfoArray<TFileListViewTextInfo>& TextInfos;
    TFileListViewInfoArray<TFileListViewAudioInfo>& AudioInfos;
    TFileListViewInfoArray<TFileListViewImageInfo>& ImageInfos;
    TFileListViewInfoArray<TFileListViewVideoInfo>& VideoInfos;
    TFileListViewInfoArray<TFileListViewDocumentInfo>& DocumentInfos;
    TFileListViewInfoArray<TFileListViewAttributeInfo>& AttributeInfos;
    TFileListViewInfoArray<TFileListViewCheckSumInfo>& CheckSumInfos;
    TIntArray& FilterIndexMap;
    // The switch alone, without the follow-ups of SetFilterOn.
    bool& FilterOn;
    // The shown columns alone, without the column set's follow-ups.
    TIntArray& ShownColumns;
    // Marks the items at APositions as the adding under way's, as it leaves them.
    void SetRecentlyAdded(const TIntArray& APositions)
    {
        Store.recentlyAdded_.clear();
        for (const int32_t position : APositions)
            Store.recentlyAdded_.push_back({Store.items_[static_cast<size_t>(position)].Path, position});
    }
    // The duplicate test's filter, to put a path in it alone.
    std::unique_ptr<TBloomFilter>& DuplicateFilter;
    TFileListViewStore& Store;

    explicit TFileListViewStoreTestAccess(TFileListViewStore& AStore)
        : Items(AStore.items_), FolderInfos(AStore.folderInfos_), VolumeInfos(AStore.volumeInfos_),
          TextInfos(AStore.textInfos_), AudioInfos(AStore.audioInfos_), ImageInfos(AStore.imageInfos_),
          VideoInfos(AStore.videoInfos_), DocumentInfos(AStore.documentInfos_), AttributeInfos(AStore.attributeInfos_),
          CheckSumInfos(AStore.checkSumInfos_), FilterIndexMap(AStore.filterIndexMap_), FilterOn(AStore.filterOn_),
          ShownColumns(AStore.shownColumns_), DuplicateFilter(AStore.duplicateFilter_), Store(AStore)
    {
    }
};

inline TFileListViewStoreTestAccess Writable(TFileListViewStore& AStore) { return TFileListViewStoreTestAccess(AStore); }

inline int32_t AddTestItem(TFileListViewStore& AStore, const std::string& APath, int64_t ASize = 0)
{
    TFileListViewItem item;
    item.Path = TSharedText(APath);
    const size_t slash = APath.rfind('/');
    item.Name = slash == std::string::npos ? APath : APath.substr(slash + 1);
    const size_t dot = item.Name.rfind('.');
    item.Ext = dot == std::string::npos ? std::string() : item.Name.substr(dot + 1);
    item.Size = ASize;
    item.PathLength = static_cast<int32_t>(APath.size());
    Writable(AStore).Items.push_back(std::move(item));
    AStore.UpdateItemCount();
    return AStore.GetItemCount() - 1;
}

// Gives the item an audio element with these tags; its slot.
inline int32_t AddTestAudio(TFileListViewStore& AStore, int32_t AItem, const std::string& AArtist,
                            const std::string& ATitle = {}, double ADuration = 0)
{
    TFileListViewAudioInfo info;
    info.Artist = AArtist;
    info.Title = ATitle;
    info.DurationExact = ADuration;
    Writable(AStore).AudioInfos.push_back(info);
    const auto slot = static_cast<int32_t>(AStore.AudioInfos.size()) - 1;
    AStore.EditItem(AItem).AudioSlot = slot;
    return slot;
}
