// The readers the list uses by default: the metadata readers, one object per
// file, the checksums of a file from one read (HashFileByIDs), and its dates.
#include "FileListViewReaders.h"

#include "QorFileFinderObjects.h"

#include "QorAttributeInfo.h"
#include "QorAudioInfo.h"
#include "QorDocumentInfo.h"
#include "QorImageInfo.h"
#include "QorTextInfo.h"
#include "QorVideoInfo.h"
#include "QorVolumeInfo.h"


// Builds the default callbacks that Launch, LaunchCheckSums and LaunchDates call on worker
// threads. Each metadata lambda makes a fresh reader object per file, so no reader state is shared
// between files or threads. It then copies the chosen fields into the list's own info record. If a
// reader throws, Guarded catches it and the file keeps a default-constructed record.
TFileListViewReaderFuncs TFileListViewReaderFuncs::Defaults()
{
    TFileListViewReaderFuncs funcs;
    funcs.Audio = [](const std::string& AFileName, TFileListViewAudioInfo& AInfo) {
        TAudioInfo reader;
        reader.RemoveLineBreaks = true;
        reader.ReadFromFile(AFileName);
        AInfo.Artist = reader.Artist;
        AInfo.Title = reader.Title;
        AInfo.Album = reader.Album;
        AInfo.Track = reader.Track;
        AInfo.DiscNumber = reader.DiscNumber;
        AInfo.Year = reader.Year;
        AInfo.Genre = reader.Genre;
        AInfo.Comment = reader.Comment;
        AInfo.Channels = static_cast<int32_t>(reader.Channels);
        AInfo.SampleRate = reader.SampleRate;
        AInfo.BitRate = reader.BitRate;
        AInfo.DurationExact = reader.DurationExact;
    };
    funcs.Video = [](const std::string& AFileName, TFileListViewVideoInfo& AInfo) {
        TVideoInfo reader;
        reader.ReadFromFile(AFileName);
        AInfo.Width = reader.Width;
        AInfo.Height = reader.Height;
        AInfo.DurationExact = reader.DurationExact;
        AInfo.AspectRatioFactor = reader.AspectRatioFactor;
        AInfo.FramesPerSecond = reader.FramesPerSecond;
    };
    funcs.Image = [](const std::string& AFileName, TFileListViewImageInfo& AInfo) {
        TImageInfo reader;
        reader.ReadFromFile(AFileName);
        AInfo.Width = reader.Width;
        AInfo.Height = reader.Height;
        AInfo.AspectRatio = reader.AspectRatioFactor;
        AInfo.ColorDepth = reader.ColorDepth;
        AInfo.ImageCount = reader.ImageCount;
        AInfo.ResolutionHorizontal = reader.ResolutionHoriz;
        AInfo.ResolutionVertical = reader.ResolutionVert;
        AInfo.ResolutionUnit = reader.ResolutionUnit;
    };
    funcs.Text = [](const std::string& AFileName, TFileListViewTextInfo& AInfo) {
        TTextInfo reader;
        reader.ReadFromFile(AFileName);
        // The reader's encoding and line-break values are kept as plain int32_t numbers in the
        // list's record.
        AInfo.Encoding = static_cast<int32_t>(reader.Encoding);
        AInfo.BOM = reader.BOM;
        AInfo.LineBreak = static_cast<int32_t>(reader.LineBreak);
        AInfo.Lines = reader.Lines;
        AInfo.Chars = reader.Chars;
        AInfo.Words = reader.Words;
    };
    funcs.Document = [](const std::string& AFileName, TFileListViewDocumentInfo& AInfo) {
        TDocumentInfo reader;
        reader.ReadFromFile(AFileName);
        AInfo.MetaAuthor = reader.MetaAuthor;
        AInfo.MetaTitle = reader.MetaTitle;
        AInfo.PageCount = reader.PageCount;
    };
    funcs.Attribute = [](const std::string& AFileName, TFileListViewAttributeInfo& AInfo) {
        TAttributeInfo reader;
        reader.ReadFromFile(AFileName);
        AInfo.Link = reader.Link;
        AInfo.Rating = reader.Rating;
    };
    funcs.Volume = [](const std::string& AFileName, TFileListViewVolumeInfo& AInfo) {
        TVolumeInfo reader;
        reader.ReadFromFile(AFileName);
        AInfo.VolumeName = reader.VolumeName;
    };
    // HashFileByIDs sets any ID not found in kCheckSumKinds to 0 before hashing. The stop token
    // lets a stopped run end mid-file. LaunchCheckSums resizes the returned texts to the number of
    // IDs, so a short result leaves the missing checksums empty.
    funcs.CheckSums = [](const std::string& AFileName, const std::vector<int32_t>& AIDs, std::stop_token AStop) {
        return HashFileByIDs(AFileName, AIDs, AStop);
    };
    // Returns false when GetFileSearchRec fails. LaunchDates then drops the file, so its
    // DateModified stays 0 and UnreadDates picks it up again on the next start.
    funcs.Dates = [](const std::string& AFileName, TFileListViewDates& ADates) {
        TFileSearchRec rec;
        if (!GetFileSearchRec(AFileName, rec))
            return false;
        // Brace order must follow TFileListViewDates' member order, since PushDates reads
        // Accessed, Modified and Created by name.
        ADates = {rec.Accessed, rec.Modified, rec.Created};
        return true;
    };
    // Returned by value; the TFileListViewReaders constructor moves it into readers_.
    return funcs;
}
