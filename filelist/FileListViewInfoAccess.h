#pragma once
// The info element an item's slot names, and the texts of an element by
// column kind: shared by the cell texts, the sort keys and the row filter, so
// all three read the same field for a kind.

#include "FileListViewStore.h"

#include <iterator>
#include <string>
#include <vector>

// The element a slot names; null for -1, -2 and a slot beyond the array (a
// damaged hand-over).
template <typename T> const T* InfoElement(const std::vector<T>& AInfos, int32_t ASlot)
{
    return ASlot >= 0 && static_cast<size_t>(ASlot) < AInfos.size() ? &AInfos[static_cast<size_t>(ASlot)] : nullptr;
}

// The stored tag of the eight text kinds of audio; null for other kinds.
inline const std::string* AudioTagOf(const TFileListViewAudioInfo& AInfo, TFileListViewColumnType AKind)
{
    using enum TFileListViewColumnType;
    switch (AKind) {
    case flvColAudioArtist: return &AInfo.Artist;
    case flvColAudioTitle: return &AInfo.Title;
    case flvColAudioAlbum: return &AInfo.Album;
    case flvColAudioTrack: return &AInfo.Track;
    case flvColAudioDiscNumber: return &AInfo.DiscNumber;
    case flvColAudioYear: return &AInfo.Year;
    case flvColAudioGenre: return &AInfo.Genre;
    case flvColAudioComment: return &AInfo.Comment;
    default: return nullptr;
    }
}

// The checksum text of one of the eight checksum kinds, in kind order.
inline const std::string& CheckSumOf(const TFileListViewCheckSumInfo& AInfo, TFileListViewColumnType AKind)
{
    constexpr int32_t kLast = static_cast<int32_t>(std::size(kCheckSumFields)) - 1;
    const int32_t index =
        static_cast<int32_t>(AKind) - static_cast<int32_t>(TFileListViewColumnType::flvColCheckSumMD5);
    return AInfo.*kCheckSumFields[index >= 0 && index <= kLast ? index : kLast];
}
