#pragma once
// The installed fonts for the font selection dialog: each family measured once
// (fixed or variable width; thin, average or thick strokes; serif, sans serif
// or other), kept sorted by upper-case name, with a visible subset chosen by a
// text filter and eight class switches. Fonts loaded from files can be listed
// and unloaded too, though the program lists installed fonts only.
//
// Classification draws "D" at 50 pt into a 32-bit image with antialiasing off,
// so every pixel is either exactly white or ink, and scans one row and one
// column of it (ScanFontImage). The scan is kept apart from the drawing so the
// thresholds can be checked on images of known strokes. Results are cached for
// the process by family name: a family does not change while it is installed.
//
// Unloading: a privately registered file font (kind 1) is an application font
// of QFontDatabase and is removed by the id noted with RegisterFontFileId. A
// system-wide registration (kind 2) has no counterpart here: its removal fails
// and nothing is broadcast, but its record is still deleted.

#include "QorTypes.h"

#include "FontStyles.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>


inline constexpr int32_t kFontKindInstalled = 0;
inline constexpr int32_t kFontKindPrivateFile = 1;
inline constexpr int32_t kFontKindSystemWideFile = 2;

inline constexpr int32_t kFontClassSerif = 0;
inline constexpr int32_t kFontClassSansSerif = 1;
inline constexpr int32_t kFontClassOther = 2;

inline constexpr int32_t kLineWeightThin = 0;
inline constexpr int32_t kLineWeightAverage = 1;
inline constexpr int32_t kLineWeightThick = 2;

struct TFMFontRec {
    std::string Name;
    // The font file's path, or "System" for an installed font.
    std::string Source;
    bool SourceVisible = false;
    bool FilterVisible = true;
    std::string UpperName;
    // Upper-case extension of the file without the dot; "?" for an installed font.
    std::string FileType;
    int32_t Kind = kFontKindInstalled;
    bool Reserved1 = false;
    bool Reserved2 = false;
    TFontStyles Styles = 0;
    int32_t StyleNumber = 0;
    bool FixedWidth = false;
    int32_t FontClass = kFontClassSerif;
    int32_t LineWeight = kLineWeightThin;
    int32_t InkCount = 0;
};
using TFMFonts = std::vector<TFMFontRec>;

// Style numbers: 0 regular, 1 bold, 2 italic, 3 bold italic.
struct TFMFontStyleRec {
    bool Bold = false;
    bool Italic = false;
    int32_t StyleNumber = 0;
    int32_t StyleNumber2 = 0;
};
using TFMFontStyles = std::vector<TFMFontStyleRec>;

struct TFontClassification {
    bool FixedWidth = false;
    int32_t FontClass = kFontClassSerif;
    int32_t LineWeight = kLineWeightThin;
    int32_t InkCount = 0;
};

// What the scan of a drawn "D" found. The image is AWidth + 10 by AHeight + 10
// (W and H of the glyph); the row at AHeight / 2 is read for x = 0 .. AWidth + 10
// and the column just left of the row's first ink for y = 0 .. AHeight + 10. A
// pixel is ink unless it is exactly white; a position outside the image counts
// as ink (the last one of each scan lies outside).
struct TFontScanResult {
    int32_t InkCount = 0;
    int32_t RowRuns = 0;
    int32_t ColumnRuns = 0;
    int32_t ProbeColumn = -1;
};
TFontScanResult ScanFontImage(const QImage& AImage, int32_t AWidth, int32_t AHeight);

// Class and weight from a scan: fewer than 3 column runs sans serif, exactly 3
// serif, more other, and more than 3 row runs always other; ink below 15 thin,
// above 26 thick.
int32_t FontClassFromRuns(int32_t ARowRuns, int32_t AColumnRuns);
int32_t LineWeightFromInk(int32_t AInkCount);

// The image ClassifyFont scans: black, with the glyph box and the glyph cell
// at (5, 5) white apart from the "D". AWidth and AHeight receive W and H.
QImage DrawFontProbe(const std::string& AFontName, int32_t& AWidth, int32_t& AHeight);

// Draws and scans the font every time.
TFontClassification MeasureFontClass(const std::string& AFontName);
// The cached measurement of the family.
void ClassifyFont(const std::string& AFontName, bool& AFixedWidth, int32_t& AFontClass, int32_t& ALineWeight,
                  int32_t& AInkCount);

class TFontManager {
public:
    TFontManager();
    virtual ~TFontManager();
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    // Measures a family; ClassifyFont unless a test installs another.
    std::function<TFontClassification(const std::string& AFontName)> Classifier;

    // Appends the installed families (QFontDatabase::families()), or the given
    // names, sorts and recomputes the source visibility; the list is not emptied.
    void LoadSystemFonts();
    void LoadSystemFonts(const TStrArray& AScreenFonts);

    int32_t AddFont(const std::string& AName, int32_t AKind, const std::string& AFilePath);
    void DeleteFont(int32_t AIndex, bool AUnload);

    void SetStyles(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic);
    const TFMFontStyles& Styles() const { return styles_; }
    void SetShowFlags(bool ASerif, bool ASansSerif, bool AOther, bool AThin, bool AAverage, bool AThick, bool AFixed,
                      bool AVariable);

    int32_t FontCountAll() const { return static_cast<int32_t>(fonts_.size()); }
    int32_t FontCountVisible() const { return static_cast<int32_t>(visible_.size()); }
    int32_t StyleFontCountAll() const { return FontCountAll() * styleCount_; }
    int32_t StyleFontCountVisible() const { return FontCountVisible() * styleCount_; }

    // A copy of the record at the visible position; an empty record outside the list.
    TFMFontRec GetVisibleFont(int32_t AVisiblePosition) const;
    const TFMFonts& Fonts() const { return fonts_; }
    const TIntArray& VisibleIndexes() const { return visible_; }

    bool ShowFontClassOtherFonts() const { return showClassOther_; }
    bool ShowFontClassSansSerifFonts() const { return showClassSansSerif_; }
    bool ShowFontClassSerifFonts() const { return showClassSerif_; }
    bool ShowFontWidthAverageFonts() const { return showWeightAverage_; }
    bool ShowFontWidthThickFonts() const { return showWeightThick_; }
    bool ShowFontWidthThinFonts() const { return showWeightThin_; }
    bool ShowWidthFixedFonts() const { return showFixed_; }
    bool ShowWidthVariableFonts() const { return showVariable_; }
    void SetShowFontClassOtherFonts(bool AValue) { SetSwitch(showClassOther_, AValue); }
    void SetShowFontClassSansSerifFonts(bool AValue) { SetSwitch(showClassSansSerif_, AValue); }
    void SetShowFontClassSerifFonts(bool AValue) { SetSwitch(showClassSerif_, AValue); }
    void SetShowFontWidthAverageFonts(bool AValue) { SetSwitch(showWeightAverage_, AValue); }
    void SetShowFontWidthThickFonts(bool AValue) { SetSwitch(showWeightThick_, AValue); }
    void SetShowFontWidthThinFonts(bool AValue) { SetSwitch(showWeightThin_, AValue); }
    void SetShowWidthFixedFonts(bool AValue) { SetSwitch(showFixed_, AValue); }
    void SetShowWidthVariableFonts(bool AValue) { SetSwitch(showVariable_, AValue); }

    bool VisibleSystemFonts() const { return visibleSystemFonts_; }
    bool VisibleFileFonts() const { return visibleFileFonts_; }
    void SetVisibleSystemFonts(bool AValue);
    void SetVisibleFileFonts(bool AValue);

    // Stored in upper case.
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& AFilter);

    bool SystemWideRegistration = false;

    // The first file font whose source is the path (for a .pfm file: the path,
    // "|" and the path with the extension .pfb); -1 when none.
    int32_t IndexOfFontFile(const std::string& APath) const;
    // Notes the QFontDatabase id of a font file registered privately.
    void RegisterFontFileId(const std::string& APath, int AFontId);
    bool UnloadFontFile(const std::string& APath, int32_t AKind);
    bool UnloadFontFiles(int32_t ADefaultKind, const TStrArray& APaths);
    void UnloadAllFontFiles();

    // Recomputes the filter-visible flags and the visible list.
    virtual void ApplyFilter();
    void UpdateSourceVisibility();

private:
    void SetSwitch(bool& ASwitch, bool AValue);
    void RebuildVisibleList();
    // The removal alone; the record is left to the caller.
    bool RemoveFontFile(const std::string& APath, int32_t AKind);

    TFMFonts fonts_;
    TIntArray visible_;
    bool showClassOther_ = true;
    bool showClassSansSerif_ = true;
    bool showClassSerif_ = true;
    bool showWeightAverage_ = true;
    bool showWeightThick_ = true;
    bool showWeightThin_ = true;
    bool showFixed_ = true;
    bool showVariable_ = true;
    bool visibleSystemFonts_ = true;
    bool visibleFileFonts_ = true;
    std::string filter_;
    int32_t styleCount_ = 0;
    TFMFontStyles styles_;
    std::map<std::string, int> fontFileIds_;
};
