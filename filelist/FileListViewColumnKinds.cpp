#include "FileListViewColumnKinds.h"

#include "QorBasic.h"

namespace {

using C = TFileListViewColumnType;
using A = TAlignment;
using S = TFileListViewSource;

// Kind order: row i is kind i + 1. Audio duration stays left-aligned while
// the video and combined durations are right-aligned, as lists saved before
// expect.
const std::array<TFileListViewColumnKind, kColumnKindCount> kKinds{{
        {C::flvColName, "name", "Name", 150, A::taLeftJustify, false, S::Item, false},
        {C::flvColExt, "ext", "Format", 80, A::taLeftJustify, false, S::Item, false},
        {C::flvColType, "type", "Type", 90, A::taLeftJustify, false, S::Item, false},
        {C::flvColSize, "size", "Size", 100, A::taRightJustify, true, S::Item, false},
        {C::flvColDate, "date", "Date", 135, A::taLeftJustify, false, S::Item, false},
        {C::flvColPath, "path", "Path", 300, A::taLeftJustify, false, S::Item, false},
        {C::flvColFolder, "folder", "Folder", 90, A::taLeftJustify, false, S::Item, false},
        {C::flvColNumbering, "numbering", "Number", 90, A::taRightJustify, true, S::Row, false},
        {C::flvColFileCountDirect, "filecount_direct", "File Count Direct", 90, A::taRightJustify, true, S::FolderInfo, false},
        {C::flvColFolderCountDirect, "foldercount_direct", "Folder Count Direct", 90, A::taRightJustify, true, S::FolderInfo, false},
        {C::flvColFileCountAll, "filecount_all", "File Count", 90, A::taRightJustify, true, S::FolderInfo, false},
        {C::flvColFolderCountAll, "foldercount_all", "Folder Count", 90, A::taRightJustify, true, S::FolderInfo, false},
        {C::flvColPathLength, "path_length", "Path Length", 90, A::taRightJustify, true, S::Item, false},
        {C::flvColFolderLevel, "folder_level", "Folder Level", 90, A::taRightJustify, true, S::Item, false},
        {C::flvColFolderDeepness, "folder_deepness", "Deepness", 90, A::taRightJustify, true, S::FolderInfo, false},
        {C::flvColVolumeName, "volume_name", "Volume Name", 110, A::taLeftJustify, false, S::VolumeInfo, false},
        {C::flvColDateModified, "date_modified", "Modified", 135, A::taLeftJustify, false, S::Item, false},
        {C::flvColDateAccessed, "date_accessed", "Accessed", 135, A::taLeftJustify, false, S::Item, false},
        {C::flvColDateCreated, "date_created", "Created", 135, A::taLeftJustify, false, S::Item, false},
        {C::flvColTextEncoding, "text_encoding", "Encoding", 100, A::taLeftJustify, false, S::TextInfo, false},
        {C::flvColTextBOM, "text_bom", "BOM", 45, A::taLeftJustify, false, S::TextInfo, false},
        {C::flvColTextEncodingWithBOM, "text_encodingwithbom", "Encoding", 110, A::taLeftJustify, false, S::TextInfo, false},
        {C::flvColTextLineBreakType, "text_linebreaktype", "Line Break", 95, A::taLeftJustify, false, S::TextInfo, false},
        {C::flvColTextLineCount, "text_linecount", "Lines", 70, A::taRightJustify, true, S::TextInfo, false},
        {C::flvColTextCharCount, "text_charcount", "Characters", 70, A::taRightJustify, true, S::TextInfo, false},
        {C::flvColTextWordCount, "text_wordcount", "Words", 70, A::taRightJustify, true, S::TextInfo, false},
        {C::flvColImageWidth, "image_width", "Width", 80, A::taRightJustify, true, S::ImageInfo, false},
        {C::flvColImageHeight, "image_height", "Height", 80, A::taRightJustify, true, S::ImageInfo, false},
        {C::flvColImageAspectRatio, "image_aspectratio", "Aspect Ratio", 110, A::taRightJustify, false, S::ImageInfo, false},
        {C::flvColImageColorDepth, "image_colordepth", "Color Depth", 80, A::taRightJustify, true, S::ImageInfo, false},
        {C::flvColImageResHoriz, "image_reshoriz", "Horizontal Resolution", 80, A::taRightJustify, true, S::ImageInfo, false},
        {C::flvColImageResVert, "image_resvert", "Vertical Resolution", 80, A::taRightJustify, true, S::ImageInfo, false},
        {C::flvColImageImgCount, "image_imgcount", "Image Count", 80, A::taRightJustify, true, S::ImageInfo, false},
        {C::flvColAudioArtist, "audio_artist", "Artist", 100, A::taLeftJustify, false, S::AudioInfo, false},
        {C::flvColAudioTitle, "audio_title", "Title", 120, A::taLeftJustify, false, S::AudioInfo, false},
        {C::flvColAudioAlbum, "audio_album", "Album", 120, A::taLeftJustify, false, S::AudioInfo, false},
        {C::flvColAudioTrack, "audio_track", "Track", 60, A::taLeftJustify, true, S::AudioInfo, false},
        {C::flvColAudioDiscNumber, "audio_discnumber", "Disc Number", 60, A::taLeftJustify, true, S::AudioInfo, false},
        {C::flvColAudioDuration, "audio_duration", "Duration", 70, A::taLeftJustify, true, S::AudioInfo, false},
        {C::flvColAudioYear, "audio_year", "Year", 60, A::taLeftJustify, false, S::AudioInfo, false},
        {C::flvColAudioGenre, "audio_genre", "Genre", 90, A::taLeftJustify, false, S::AudioInfo, false},
        {C::flvColAudioComment, "audio_comment", "Comment", 120, A::taLeftJustify, false, S::AudioInfo, false},
        {C::flvColAudioSampleRate, "audio_samplerate", "SampleRate", 75, A::taRightJustify, true, S::AudioInfo, false},
        {C::flvColAudioBitRate, "audio_bitrate", "BitRate", 75, A::taRightJustify, true, S::AudioInfo, false},
        {C::flvColAudioChannels, "audio_channels", "Channels", 75, A::taLeftJustify, false, S::AudioInfo, false},
        {C::flvColVideoWidth, "video_width", "Width", 80, A::taRightJustify, true, S::VideoInfo, false},
        {C::flvColVideoHeight, "video_height", "Height", 80, A::taRightJustify, true, S::VideoInfo, false},
        {C::flvColVideoAspectRatio, "video_aspectratio", "Aspect Ratio", 110, A::taRightJustify, false, S::VideoInfo, false},
        {C::flvColVideoDuration, "video_duration", "Duration", 70, A::taRightJustify, true, S::VideoInfo, false},
        {C::flvColVideoFPS, "video_fps", "FPS", 60, A::taRightJustify, true, S::VideoInfo, false},
        {C::flvColDocumentAuthor, "document_author", "Author", 120, A::taLeftJustify, false, S::DocumentInfo, false},
        {C::flvColDocumentTitle, "document_title", "Title", 120, A::taLeftJustify, false, S::DocumentInfo, false},
        {C::flvColDocumentPageCount, "document_pagecount", "Page Count", 75, A::taRightJustify, true, S::DocumentInfo, false},
        {C::flvColAttributeHidden, "attribute_hidden", "Hidden", 110, A::taLeftJustify, false, S::Item, false},
        {C::flvColAttributeReadOnly, "attribute_readonly", "ReadOnly", 110, A::taLeftJustify, false, S::Item, false},
        {C::flvColAttributeRating, "attribute_rating", "Rating", 75, A::taRightJustify, true, S::AttributeInfo, false},
        {C::flvColAttributeLink, "attribute_link", "Link", 150, A::taLeftJustify, false, S::AttributeInfo, false},
        {C::flvColCheckSumMD5, "checksum_md5", "MD5", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCheckSumCRC32, "checksum_crc32", "CRC32", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCheckSumCRC32B, "checksum_crc32b", "CRC32B", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCheckSumSHA1, "checksum_sha1", "SHA1", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCheckSumSHA2_224, "checksum_sha224", "SHA224", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCheckSumSHA2_256, "checksum_sha256", "SHA256", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCheckSumSHA2_384, "checksum_sha384", "SHA384", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCheckSumSHA2_512, "checksum_sha512", "SHA512", 90, A::taLeftJustify, false, S::CheckSumInfo, false},
        {C::flvColCombinedWidth, "combined_width", "Width", 80, A::taRightJustify, true, S::ImageElseVideo, false},
        {C::flvColCombinedHeight, "combined_height", "Height", 80, A::taRightJustify, true, S::ImageElseVideo, false},
        {C::flvColCombinedAspectRatio, "combined_aspectratio", "Aspect Ratio", 110, A::taRightJustify, false, S::ImageElseVideo, false},
        {C::flvColCombinedDuration, "combined_duration", "Duration", 70, A::taRightJustify, true, S::AudioElseVideo, false},
        {C::flvColStatus, "status", "Status", 110, A::taLeftJustify, false, S::Item, false},
        {C::flvColCustomStr, "str", "", 0, A::taLeftJustify, false, S::Item, true},
        {C::flvColCustomInt, "int", "", 0, A::taLeftJustify, false, S::Item, true},
        {C::flvColCustomDynamicContent, "dyn", "", 0, A::taLeftJustify, false, S::Host, true},
}};

const std::array<TFileListViewColumnType, kBuiltInColumnKindCount> kDeclarationOrder{{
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
}};

} // namespace

const std::array<TFileListViewColumnKind, kColumnKindCount>& ColumnKinds() { return kKinds; }

const std::array<TFileListViewColumnType, kBuiltInColumnKindCount>& BuiltInDeclarationOrder()
{
    return kDeclarationOrder;
}

const TFileListViewColumnKind* FindColumnKind(TFileListViewColumnType AKind)
{
    const auto value = static_cast<int32_t>(AKind);
    if (value < 1 || value > kColumnKindCount)
        return nullptr;
    return &kKinds[static_cast<size_t>(value - 1)];
}

std::string ColumnTypeToKey(TFileListViewColumnType AColumnType, int32_t ACustomIndex)
{
    const TFileListViewColumnKind* kind = FindColumnKind(AColumnType);
    if (!kind)
        return "unknown";
    if (kind->Custom)
        return kind->Key + std::to_string(ACustomIndex);
    return kind->Key;
}

bool KeyToColumnType(const std::string& AKey, TFileListViewColumnType& AColumnType, int32_t& ACustomIndex)
{
    ACustomIndex = 0;
    AColumnType = TFileListViewColumnType::flvColNone;
    for (const TFileListViewColumnKind& kind : kKinds) {
        if (!kind.Custom && AKey == kind.Key) {
            AColumnType = kind.Kind;
            return true;
        }
    }
    if (AKey.size() <= 3)
        return false;
    int32_t index = 0;
    if (!TryStrToIntOrHex(AKey.substr(3), index))
        return false;
    const std::string prefix = AKey.substr(0, 3);
    for (const TFileListViewColumnKind& kind : kKinds) {
        if (kind.Custom && prefix == kind.Key) {
            AColumnType = kind.Kind;
            ACustomIndex = index;
            return true;
        }
    }
    return false;
}
