/*
 * Classifies font families by drawing "D" into an image and scanning it, and keeps TFontManager's
 * list of font records together with its visible subset. DrawFontProbe renders the glyph,
 * ScanFontImage counts ink along one row and one column, FontClassFromRuns and LineWeightFromInk
 * turn the counts into a class and a weight, and ClassifyFont caches the result per name. The
 * manager's Classifier fills each record as AddFont appends it. ApplyFilter sets FilterVisible
 * from the text filter and the switches, UpdateSourceVisibility sets SourceVisible from the two
 * source switches, and both end in RebuildVisibleList, on which every visible position depends.
 * Records are erased by index, so every erase has to be followed by a rebuild.
 */
#include "QorFontManager.h"

#include "QorBasic.h"
#include "QtBridge.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// Compared after masking off the top byte, so a white pixel matches in RGB32 and ARGB32 whatever
// its alpha.
constexpr QRgb kWhite = 0xFFFFFFu;
constexpr int32_t kProbePointSize = 50;
// Width of the frame around the glyph cell: the image is W + 10 by H + 10, and each scan runs 2 *
// kProbeMargin past the glyph.
constexpr int32_t kProbeMargin = 5;

// Outside the image reads as ink, as the last position of each scan does.
bool IsInk(const QImage& AImage, int32_t AX, int32_t AY)
{
    // Checked before any scan line is read, because each scan ends one step past the last pixel (x
    // = W + 10 or y = H + 10).
    if (AX < 0 || AY < 0 || AX >= AImage.width() || AY >= AImage.height())
        return true;
    // Reading a line as QRgb holds only for 32-bit formats, which ScanFontImage ensures before
    // calling.
    const auto* line = reinterpret_cast<const QRgb*>(AImage.constScanLine(AY));
    return (line[AX] & 0xFFFFFFu) != kWhite;
}

} // namespace

TFontScanResult ScanFontImage(const QImage& AImage, int32_t AWidth, int32_t AHeight)
{
    // RGB32 and ARGB32 are used as they are; any other format is converted so IsInk can read four
    // bytes per pixel.
    const QImage image = AImage.format() == QImage::Format_RGB32 || AImage.format() == QImage::Format_ARGB32
        ? AImage
        : AImage.convertToFormat(QImage::Format_RGB32);
    TFontScanResult result;
    const int32_t row = AHeight / 2;
    bool previousInk = false;
    // Row trace with W at least 5: x = 0 .. W + 4 is white from the two rectangles, x = W + 5 .. W
    // + 9 is the black frame and x = W + 10 lies outside. That adds 6 ink pixels and one run to
    // every result. A row that crosses the stem and the bowl of the "D" adds two runs, giving
    // RowRuns 3.
    for (int32_t x = 0; x <= AWidth + 2 * kProbeMargin; ++x) {
        const bool ink = IsInk(image, x, row);
        if (ink) {
            // Set only at the first ink, since InkCount is nonzero afterwards: the column just
            // left of where the row first meets the glyph.
            if (result.InkCount == 0)
                result.ProbeColumn = x - 1;
            ++result.InkCount;
            // A run starts at ink that follows non-ink, so each separate stroke the row crosses
            // counts once.
            if (x == 0 || !previousInk)
                ++result.RowRuns;
        }
        previousInk = ink;
    }
    // Reset so the column scan counts its own runs from the top.
    previousInk = false;
    // The column always ends on the black frame below the cell and then the outside position,
    // which is one run. A stem with serifs reaching left at its top and bottom adds two more, 3 in
    // all, giving serif. A plain stem adds none, giving 1 run and sans serif.
    for (int32_t y = 0; y <= AHeight + 2 * kProbeMargin; ++y) {
        const bool ink = IsInk(image, result.ProbeColumn, y);
        if (ink && (y == 0 || !previousInk))
            ++result.ColumnRuns;
        previousInk = ink;
    }
    return result;
}

int32_t FontClassFromRuns(int32_t ARowRuns, int32_t AColumnRuns)
{
    // Example: RowRuns 4 and ColumnRuns 3 first give serif, then other, because the row crossed
    // more than three strokes.
    int32_t fontClass = AColumnRuns < 3 ? kFontClassSansSerif : AColumnRuns == 3 ? kFontClassSerif : kFontClassOther;
    if (ARowRuns > 3)
        fontClass = kFontClassOther;
    return fontClass;
}

int32_t LineWeightFromInk(int32_t AInkCount)
{
    // The count includes the 6 frame pixels of the row. For example, 14 gives thin, 20 gives
    // average and 27 gives thick.
    if (AInkCount < 15)
        return kLineWeightThin;
    if (AInkCount > 26)
        return kLineWeightThick;
    return kLineWeightAverage;
}

namespace {

QFont ProbeFont(const std::string& AFontName)
{
    // Both the drawing and the fixed-width check build their font here, so they measure the same
    // size and strategy.
    QFont font(Utf8ToQString(AFontName));
    font.setPointSize(kProbePointSize);
    // Crisp ink: every pixel is either the glyph or exactly white.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

QImage DrawFontProbe(const std::string& AFontName, int32_t& AWidth, int32_t& AHeight)
{
    const QFont font = ProbeFont(AFontName);
    // Measured on an image, so metrics and drawing share one resolution.
    QImage sizing(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &sizing);
    AHeight = metrics.height();
    AWidth = metrics.horizontalAdvance(QStringLiteral("D"));
    QImage image(AWidth + 2 * kProbeMargin, AHeight + 2 * kProbeMargin, QImage::Format_RGB32);
    // Black first, so the frame to the right of and below the glyph cell reads as ink in every
    // scan.
    image.fill(Qt::black);
    QPainter painter(&image);
    // The box at the origin and the cell at the margin overlap. Together they make the scanned row
    // and column start on white and meet the frame only at their far end.
    painter.fillRect(0, 0, AWidth, AHeight, Qt::white);
    painter.fillRect(kProbeMargin, kProbeMargin, AWidth, AHeight, Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A baseline at the margin plus the ascent puts the top of the line at y = 5, with metrics
    // taken at this image's resolution.
    painter.drawText(kProbeMargin, kProbeMargin + QFontMetrics(font, &image).ascent(), QStringLiteral("D"));
    painter.end();
    return image;
}

TFontClassification MeasureFontClass(const std::string& AFontName)
{
    int32_t width = 0;
    int32_t height = 0;
    const QImage image = DrawFontProbe(AFontName, width, height);
    const TFontScanResult scan = ScanFontImage(image, width, height);
    TFontClassification result;
    result.InkCount = scan.InkCount;
    result.FontClass = FontClassFromRuns(scan.RowRuns, scan.ColumnRuns);
    result.LineWeight = LineWeightFromInk(scan.InkCount);
    // Fixed width is judged from the advances of "i", "W" and "g" alone: all three equal means
    // fixed, and the drawn image plays no part.
    const QFontMetrics metrics(ProbeFont(AFontName), &image);
    const int widthI = metrics.horizontalAdvance(QStringLiteral("i"));
    result.FixedWidth = widthI == metrics.horizontalAdvance(QStringLiteral("W")) &&
        widthI == metrics.horizontalAdvance(QStringLiteral("g"));
    return result;
}

void ClassifyFont(const std::string& AFontName, bool& AFixedWidth, int32_t& AFontClass, int32_t& ALineWeight,
                  int32_t& AInkCount)
{
    // Function-local statics: built once, shared by every manager in the process, and never
    // emptied.
    static std::mutex cacheLock;
    static std::unordered_map<std::string, TFontClassification> cache;
    TFontClassification found;
    {
        // The measurement runs under the lock, so concurrent calls for one new name measure it
        // only once, and all measurements are serialized.
        std::lock_guard lock(cacheLock);
        auto it = cache.find(AFontName);
        if (it != cache.end()) {
            found = it->second;
        } else {
            found = MeasureFontClass(AFontName);
            cache.emplace(AFontName, found);
        }
    }
    // Copied out after the lock is released.
    AFixedWidth = found.FixedWidth;
    AFontClass = found.FontClass;
    ALineWeight = found.LineWeight;
    AInkCount = found.InkCount;
}

TFontManager::TFontManager()
{
    // The default classifier goes through the cached ClassifyFont; a replacement only has to
    // return a TFontClassification.
    Classifier = [](const std::string& AFontName) {
        TFontClassification result;
        ClassifyFont(AFontName, result.FixedWidth, result.FontClass, result.LineWeight, result.InkCount);
        return result;
    };
    // A single regular style, so the style counts equal the font counts.
    SetStyles(true, false, false, false);
    // All switches on; on the still empty list, ApplyFilter only builds an empty visible list.
    SetShowFlags(true, true, true, true, true, true, true, true);
}

TFontManager::~TFontManager()
{
    // File fonts are unloaded while their records still give kind and source.
    UnloadAllFontFiles();
    visible_.clear();
}

void TFontManager::LoadSystemFonts()
{
    TStrArray names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(QStringToUtf8(family));
    LoadSystemFonts(names);
}

void TFontManager::LoadSystemFonts(const TStrArray& AScreenFonts)
{
    // A set of the given names, so each "@" name is checked against its plain face without a
    // linear search.
    const std::unordered_set<std::string> listed(AScreenFonts.begin(), AScreenFonts.end());
    for (const std::string& name : AScreenFonts) {
        // A vertical variant goes in only when its plain face is not listed.
        if (!name.empty() && name[0] == '@' && listed.count(name.substr(1)) != 0)
            continue;
        // AddFont leaves FilterVisible true and does not touch the visible list, so records added
        // here stay filter-visible until ApplyFilter runs.
        AddFont(name, kFontKindInstalled, "");
    }
    // Sorts the whole list, earlier records included, so indexes returned by AddFont no longer
    // hold. The sort is stable, so names that are equal in upper case keep their load order.
    std::stable_sort(fonts_.begin(), fonts_.end(),
                     [](const TFMFontRec& A, const TFMFontRec& B) { return A.UpperName < B.UpperName; });
    // Also rebuilds the visible list for the new order.
    UpdateSourceVisibility();
}

int32_t TFontManager::AddFont(const std::string& AName, int32_t AKind, const std::string& AFilePath)
{
    TFMFontRec rec;
    rec.Name = AName;
    rec.Kind = AKind;
    if (AKind == kFontKindInstalled) {
        rec.Source = "System";
        // SourceVisible takes the switch's value at the time of adding.
        rec.SourceVisible = visibleSystemFonts_;
        rec.FileType = "?";
    } else {
        rec.Source = AFilePath;
        rec.SourceVisible = visibleFileFonts_;
        // "fonts/a.ttf" gives ".ttf"; the dot is dropped and "TTF" is stored. A path without an
        // extension gives an empty FileType.
        std::string ext = std::filesystem::path(AFilePath).extension().string();
        if (!ext.empty())
            ext.erase(0, 1);
        rec.FileType = UTF8UpperCase(ext);
    }
    rec.FilterVisible = true;
    rec.UpperName = UTF8UpperCase(AName);
    // Without a Classifier the record keeps the struct defaults: serif, thin, variable width and
    // no ink.
    if (Classifier) {
        const TFontClassification found = Classifier(AName);
        rec.FixedWidth = found.FixedWidth;
        rec.FontClass = found.FontClass;
        rec.LineWeight = found.LineWeight;
        rec.InkCount = found.InkCount;
    }
    fonts_.push_back(std::move(rec));
    // Index of the new last record, valid until the next sort or erase.
    return static_cast<int32_t>(fonts_.size()) - 1;
}

void TFontManager::DeleteFont(int32_t AIndex, bool AUnload)
{
    if (AIndex < 0 || AIndex >= FontCountAll())
        return;
    // Hands over to UnloadFontFile, which erases a record only if it finds a file font with that
    // Source.
    if (AUnload) {
        UnloadFontFile(fonts_[static_cast<size_t>(AIndex)].Source, fonts_[static_cast<size_t>(AIndex)].Kind);
        return;
    }
    fonts_.erase(fonts_.begin() + AIndex);
    // The visible list holds indexes: the ones after the gap have moved.
    RebuildVisibleList();
}

void TFontManager::SetStyles(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic)
{
    styles_.clear();
    // Example: SetStyles(true, false, true, false) keeps numbers 0 and 2, regular and italic, so
    // styleCount_ becomes 2.
    const bool wanted[4] = {ARegular, ABold, AItalic, ABoldItalic};
    for (int32_t number = 0; number < 4; ++number) {
        if (!wanted[number])
            continue;
        TFMFontStyleRec style;
        style.Bold = number == 1 || number == 3;
        style.Italic = number >= 2;
        style.StyleNumber = number;
        style.StyleNumber2 = number;
        styles_.push_back(style);
    }
    // styleCount_ scales both StyleFontCount values; the visible list is not touched.
    styleCount_ = static_cast<int32_t>(styles_.size());
}

void TFontManager::SetShowFlags(bool ASerif, bool ASansSerif, bool AOther, bool AThin, bool AAverage, bool AThick,
                                bool AFixed, bool AVariable)
{
    showClassSerif_ = ASerif;
    showClassSansSerif_ = ASansSerif;
    showClassOther_ = AOther;
    showWeightThin_ = AThin;
    showWeightAverage_ = AAverage;
    showWeightThick_ = AThick;
    showFixed_ = AFixed;
    showVariable_ = AVariable;
    // Always refilters, even when nothing changed, unlike the single setters that go through
    // SetSwitch.
    ApplyFilter();
}

void TFontManager::SetSwitch(bool& ASwitch, bool AValue)
{
    // An unchanged value skips the refilter and rebuild.
    if (ASwitch == AValue)
        return;
    ASwitch = AValue;
    ApplyFilter();
}

TFMFontRec TFontManager::GetVisibleFont(int32_t AVisiblePosition) const
{
    if (AVisiblePosition < 0 || AVisiblePosition >= FontCountVisible())
        return {};
    // visible_ holds indexes into fonts_, so position 0 is the first visible record, not
    // fonts_[0]; the record is returned as a copy.
    return fonts_[static_cast<size_t>(visible_[static_cast<size_t>(AVisiblePosition)])];
}

void TFontManager::SetVisibleSystemFonts(bool AValue)
{
    if (visibleSystemFonts_ == AValue)
        return;
    visibleSystemFonts_ = AValue;
    // Only SourceVisible changes; FilterVisible keeps its value.
    UpdateSourceVisibility();
}

void TFontManager::SetVisibleFileFonts(bool AValue)
{
    if (visibleFileFonts_ == AValue)
        return;
    visibleFileFonts_ = AValue;
    UpdateSourceVisibility();
}

void TFontManager::SetFilter(const std::string& AFilter)
{
    // Upper-cased before the comparison, so "arial" after "ARIAL" counts as the same filter and
    // triggers no refilter.
    const std::string upper = UTF8UpperCase(AFilter);
    if (upper == filter_)
        return;
    filter_ = upper;
    ApplyFilter();
}

void TFontManager::ApplyFilter()
{
    // An empty filter makes every record filter-visible before the switches apply.
    if (filter_.empty()) {
        for (TFMFontRec& rec : fonts_)
            rec.FilterVisible = true;
    } else {
        TStrArray parts;
        SplitByCharSet(filter_, false, false, false, TCharSet(",;"), parts);
        const auto contains = [](const std::string& AText, const std::string& ATerm) {
            return AText.find(ATerm) != std::string::npos;
        };
        // One part: the whole filter, untrimmed, is the term. "-BOLD" hides names containing BOLD;
        // a lone "-" is searched for literally.
        if (parts.size() == 1) {
            const bool exclude = filter_.size() > 1 && filter_[0] == '-';
            const std::string term = exclude ? filter_.substr(1) : filter_;
            for (TFMFontRec& rec : fonts_)
                rec.FilterVisible = contains(rec.UpperName, term) != exclude;
        } else {
            TStrArray inclusions;
            TStrArray exclusions;
            for (const std::string& part : parts) {
                // Several parts: each is trimmed and empty ones are dropped. "ARIAL; -BOLD" shows
                // names that contain ARIAL and do not contain BOLD.
                const std::string term = Trim(part);
                if (term.empty())
                    continue;
                if (term.size() > 1 && term[0] == '-')
                    exclusions.push_back(term.substr(1));
                else
                    inclusions.push_back(term);
            }
            for (TFMFontRec& rec : fonts_) {
                // With only exclusions, every name starts visible.
                bool visible = inclusions.empty();
                for (const std::string& term : inclusions)
                    visible = visible || contains(rec.UpperName, term);
                for (const std::string& term : exclusions)
                    if (contains(rec.UpperName, term))
                        visible = false;
                rec.FilterVisible = visible;
            }
        }
    }
    // With all eight switches on, none can hide anything, so the loop is skipped.
    const bool allShown = showClassSerif_ && showClassSansSerif_ && showClassOther_ && showWeightThin_ &&
        showWeightAverage_ && showWeightThick_ && showFixed_ && showVariable_;
    // The switches only narrow what the text left visible. A record is hidden when any one of its
    // class, weight or width is switched off: a thick serif is hidden with Thick off even if Serif
    // is on.
    if (!allShown) {
        for (TFMFontRec& rec : fonts_) {
            if (!rec.FilterVisible)
                continue;
            const bool hidden = (rec.FontClass == kFontClassSerif && !showClassSerif_) ||
                (rec.FontClass == kFontClassSansSerif && !showClassSansSerif_) ||
                (rec.FontClass == kFontClassOther && !showClassOther_) ||
                (rec.LineWeight == kLineWeightThin && !showWeightThin_) ||
                (rec.LineWeight == kLineWeightAverage && !showWeightAverage_) ||
                (rec.LineWeight == kLineWeightThick && !showWeightThick_) || (rec.FixedWidth && !showFixed_) ||
                (!rec.FixedWidth && !showVariable_);
            if (hidden)
                rec.FilterVisible = false;
        }
    }
    RebuildVisibleList();
}

void TFontManager::UpdateSourceVisibility()
{
    for (TFMFontRec& rec : fonts_)
        rec.SourceVisible = rec.Kind == kFontKindInstalled ? visibleSystemFonts_ : visibleFileFonts_;
    RebuildVisibleList();
}

void TFontManager::RebuildVisibleList()
{
    // Ascending indexes of records with both flags set; must run after any change to the order or
    // size of fonts_.
    visible_.clear();
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].SourceVisible && fonts_[i].FilterVisible)
            visible_.push_back(static_cast<int32_t>(i));
}

int32_t TFontManager::IndexOfFontFile(const std::string& APath) const
{
    std::string key = APath;
    const std::filesystem::path path(APath);
    // The extension is compared in upper case, so ".pfm" and ".PFM" both match. "fonts/a.pfm"
    // becomes the key "fonts/a.pfm|fonts/a.pfb".
    if (UTF8UpperCase(path.extension().string()) == ".PFM")
        key = APath + "|" + std::filesystem::path(APath).replace_extension(".pfb").string();
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].Kind != kFontKindInstalled && fonts_[i].Source == key)
            return static_cast<int32_t>(i);
    return -1;
}

// A later registration for the same path replaces the earlier id.
void TFontManager::RegisterFontFileId(const std::string& APath, int AFontId) { fontFileIds_[APath] = AFontId; }

bool TFontManager::RemoveFontFile(const std::string& APath, int32_t AKind)
{
    // Only private files have an id to remove; kinds 0 and 2 return false.
    if (AKind != kFontKindPrivateFile)
        return false;
    auto it = fontFileIds_.find(APath);
    if (it == fontFileIds_.end())
        return false;
    const bool removed = QFontDatabase::removeApplicationFont(it->second);
    // The id is forgotten even when QFontDatabase reports failure.
    fontFileIds_.erase(it);
    return removed;
}

bool TFontManager::UnloadFontFile(const std::string& APath, int32_t AKind)
{
    const int32_t index = IndexOfFontFile(APath);
    // A listed record supplies the kind and source (including its pfm|pfb key); otherwise the
    // arguments are used as they are.
    const int32_t kind = index >= 0 ? fonts_[static_cast<size_t>(index)].Kind : AKind;
    const std::string source = index >= 0 ? fonts_[static_cast<size_t>(index)].Source : APath;
    const bool removed = RemoveFontFile(source, kind);
    // The record is erased whatever the removal returned.
    if (index >= 0) {
        fonts_.erase(fonts_.begin() + index);
        RebuildVisibleList();
    }
    return removed;
}

bool TFontManager::UnloadFontFiles(int32_t ADefaultKind, const TStrArray& APaths)
{
    bool anyRemoved = false;
    // Every path is tried; a failed one does not stop the rest.
    for (const std::string& path : APaths)
        if (UnloadFontFile(path, ADefaultKind))
            anyRemoved = true;
    return anyRemoved;
}

void TFontManager::UnloadAllFontFiles()
{
    // Sources are collected first, because each unload erases from fonts_ while the loop would
    // still be walking it.
    TStrArray sources;
    for (const TFMFontRec& rec : fonts_)
        if (rec.Kind == kFontKindPrivateFile || rec.Kind == kFontKindSystemWideFile)
            sources.push_back(rec.Source);
    if (!sources.empty())
        UnloadFontFiles(kFontKindSystemWideFile, sources);
    // Installed records go too, so the list ends empty.
    fonts_.clear();
    visible_.clear();
}
