#pragma once
// The APE tag (versions 1000 and 2000) at the end of a stream, or in front of
// an ID3v1 tag: its items as frames, and the eight common texts. The base of
// the WavPack and Monkey's Audio readers.
//
// Item values are text (UTF-8) or binary. Keys and text values that are no
// valid UTF-8 were written in an old code page and read as Windows-1252
// (LegacyBytesToUTF8); binary values read as "BINARY <size>". Every claimed
// value size is compared with the bytes left before it is copied.
//
// The end of a file may hold an APE tag, an ID3v1 tag, or an APE tag followed
// by an ID3v1 tag. An APE footer in the last 32 bytes is looked for first: a
// tag of 133 bytes (header included) has the "TAG" of its "APETAGEX" 128
// bytes before the end, and items can hold "TAG" anywhere.

#include "QorMetaStreams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAPEv2Tag;

class TAPEv2Frame {
public:
    explicit TAPEv2Frame(TAPEv2Tag* AOwner) : Owner(AOwner) { }
    // The value as text: "BINARY <size>" for binary values and for bytes that
    // are no valid UTF-8; trailing blanks and control characters removed.
    std::string ValueAsText();
    // The same for a value of the process's code page (APEv1): valid UTF-8
    // as it is, other bytes as Windows-1252.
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

// True when the last 128 bytes of a stream (ALast128, all 128 of them) are an
// ID3v1 tag: they start with "TAG" and no APE footer ends the stream (no
// "APETAGEX" in the last 32 bytes). The one test of every reader of the tags
// at a file's end.
bool IsID3v1Tag(std::string_view ALast128);
