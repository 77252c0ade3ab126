#pragma once
// Items put straight into a store, so the producers can be shown without a
// folder on disk.

#include "FileListViewStore.h"

#include <string>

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
    AStore.Items.push_back(std::move(item));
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
    AStore.AudioInfos.push_back(info);
    const auto slot = static_cast<int32_t>(AStore.AudioInfos.size()) - 1;
    AStore.Items[static_cast<size_t>(AItem)].AudioSlot = slot;
    return slot;
}
