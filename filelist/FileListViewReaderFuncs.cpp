// The readers the list uses by default: the metadata readers, one object per
// file, and the checksums of a file from one read.
#include "FileListViewReaders.h"

#include "QorAttributeInfo.h"
#include "QorAudioInfo.h"
#include "QorDocumentInfo.h"
#include "QorHash64Funcs.h"
#include "QorImageInfo.h"
#include "QorTextInfo.h"
#include "QorVideoInfo.h"
#include "QorVolumeInfo.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The hash behind each checksum id; the texts equal HashFileByID's in base 16.
std::unique_ptr<THashBase> MakeCheckSumHash(int32_t AID)
{
    switch (AID) {
    case 5003: return std::make_unique<THashMD5>();
    case 2001: return std::make_unique<THashCRC32_BZIP2_REVERSED>();
    case 2002: return std::make_unique<THashCRC32_PKZIP>();
    case 7001: return std::make_unique<THashSHA1>();
    case 7002: return std::make_unique<THashSHA2_224>();
    case 7003: return std::make_unique<THashSHA2_256>();
    case 7004: return std::make_unique<THashSHA2_384>();
    case 7005: return std::make_unique<THashSHA2_512>();
    default: return nullptr;
    }
}

class TFileHandle {
public:
    explicit TFileHandle(int AFile) : file_(AFile) { }
    ~TFileHandle()
    {
        if (file_ >= 0)
            ::close(file_);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int get() const { return file_; }

private:
    int file_;
};

} // namespace

std::vector<std::string> HashFileByIDs(const std::string& AFileName, const std::vector<int32_t>& AIDs)
{
    std::vector<std::string> texts(AIDs.size());
    std::vector<std::unique_ptr<THashBase>> hashes;
    for (const int32_t id : AIDs) {
        hashes.push_back(MakeCheckSumHash(id));
        if (hashes.back())
            hashes.back()->Initialize();
    }
    if (AFileName.empty())
        return texts;
    // Opened without blocking and checked once open, so a pipe or device put
    // in the file's place cannot hold the reader thread.
    const TFileHandle file(::open(AFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status { };
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return texts;
    std::vector<uint8_t> buffer(1 << 20);
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return texts; // a part of the content must not pass for the whole
        if (count == 0)
            break;
        for (auto& hash : hashes)
            if (hash)
                hash->TransformBytes(buffer.data(), static_cast<size_t>(count));
    }
    for (size_t i = 0; i < hashes.size(); ++i)
        if (hashes[i])
            texts[i] = hashes[i]->TransformFinal()->ToString();
    return texts;
}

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
    funcs.CheckSums = HashFileByIDs;
    return funcs;
}
