#pragma once
// Pixel size, colour depth, resolution, image count and format of an image
// file, read from its headers without decoding pixels: JPEG, PNG, BMP, GIF,
// TIFF, icons and cursors, PSD and the Netpbm family.
//
// The reader is chosen by the extension; when that fails or the extension is
// unknown, by the first bytes. A reader that does not recognise its format
// fails and keeps what it had set; the second reader works on those values.
// Nothing is read past the end of the file: a file cut short fails its reader.
// A file that exists but cannot be opened raises EMetadataError; a FIFO or
// device raises at once. Every read is bounded: the GIF count and the TIFF
// sample sizes stream through a small buffer whatever the file claims, and
// only the first sample-size entry of a TIFF directory is read, its count cut
// to the bytes present, so a file is crossed at most once per reader. A reader
// that failed on a file is not run again when content detection names it.

#include <cstdint>
#include <string>

class TMetaStream;

enum TImageInfoFormat : int32_t {
    iifUnknow, iifJPG, iifPNG, iifBMP, iifGIF, iifTIFF, iifICO, iifCUR,
    iifPSD, iifTGA, iifPBM, iifPGM, iifPPM, iifPAM, iifPFM
};

// The byte order of a TIFF header's first four bytes ("II" 2A 00 or "MM" 00 2A);
// False when they are no TIFF header.
bool TIFFByteOrder(const unsigned char* AHeader, bool& ABigEndian);

// The format the first bytes show; iifUnknow for files of fewer than 10 bytes.
TImageInfoFormat DetectImageFormat(const std::string& AFileName);

class TImageInfo {
public:
    explicit TImageInfo(const std::string& AFileName = {});
    void Clear();
    // True when a reader recognised the file; values may be set when False.
    bool ReadFromFile(const std::string& AFileName);

    std::string FileName;
    int32_t ResolutionUnit = 0; // 0 unknown, 1 dots per inch, 2 dots per centimetre
    int32_t Width = 0;
    int32_t Height = 0;
    double AspectRatioFactor = 0;
    std::string AspectRatioStr;
    int32_t ColorDepth = 0;
    TImageInfoFormat Format = iifUnknow;
    int32_t ResolutionHoriz = 0;
    int32_t ResolutionVert = 0;
    int32_t ImageCount = 0;
    int32_t Quality = 0;
    int32_t Tag = 0;

private:
    bool RunReader(TImageInfoFormat AFormat, TMetaStream& AFile);
    bool ReadJPEG(TMetaStream& AFile);
    bool ReadPNG(TMetaStream& AFile);
    bool ReadBMP(TMetaStream& AFile);
    bool ReadGIF(TMetaStream& AFile);
    bool ReadTIFF(TMetaStream& AFile);
    bool ReadICO(TMetaStream& AFile);
    bool ReadPSD(TMetaStream& AFile);
    bool ReadPNM(TMetaStream& AFile);
    bool ReadTGA(TMetaStream& AFile);
};
