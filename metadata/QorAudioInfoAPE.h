#pragma once
// The APE tag (versions 1000 and 2000) at the end of a stream, or in front of
// an ID3v1 tag: its items as frames, and the eight common texts. The base of
// the WavPack and Monkey's Audio readers.
//
// Item values are text (UTF-8) or binary; a value that is no valid UTF-8 reads
// as "BINARY <size>", an item whose key is no valid UTF-8 is skipped. Every
// claimed value size is compared with the bytes left before it is copied.

#include "QorMetaStreams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAPEv2Tag;

class TAPEv2Frame {
public:
    explicit TAPEv2Frame(TAPEv2Tag* AOwner) : Owner(AOwner) { }
    // The value as text: "BINARY <size>" for binary values and for bytes that
    // are no valid UTF-8; trailing blanks and control characters removed.
    std::string ValueAsText();
    // The same, decoded in the process's default code page (UTF-8 here).
    std::string ValueAsSystemText();
    // Replaces the value by the text's bytes and makes the frame a text frame.
    bool SetText(const std::string& AText);

    std::string Name;
    int32_t Kind = 0; // 0 new, 1 text, 2 binary
    TMetaMemoryStream Data;
    int32_t Index = 0;
    TAPEv2Tag* Owner = nullptr;
};

class TAPEv2Tag {
public:
    TAPEv2Tag() { Clear(); }
    virtual ~TAPEv2Tag() = default;
    TAPEv2Tag(const TAPEv2Tag&) = delete;
    TAPEv2Tag& operator=(const TAPEv2Tag&) = delete;

    void Clear();
    void FreeFrames();
    // 0 read, 1 no tag, 7 a value larger than the tag, 8 another version, 9 a
    // footer cut short, 65535 a read error or a stream that ends inside the
    // items. The stream's position is the same afterwards.
    int32_t ReadFromStream(TMetaStream& AStream);
    int32_t FrameCount() const { return static_cast<int32_t>(Frames.size()); }
    TAPEv2Frame* AddFrame(const std::string& AName);
    void FillFields();

    int64_t FileSize = 0;
    std::string Genre;
    std::string Title;
    std::string Track;
    std::string DiscNumber;
    std::string Year;
    std::string Album;
    std::string Artist;
    std::string Comment;
    double Duration = 0;
    std::string FileName;
    int32_t TagVersion = 0;
    int32_t TagFlags = 0;
    uint32_t TagSize = 0;
    std::vector<std::unique_ptr<TAPEv2Frame>> Frames;
};

// True when the 8 bytes at the stream's position are "APETAGEX".
bool CheckAPEPreamble(TMetaStream& AStream);
