/*
 * Tests the font scan that classifies a face from a rendered probe, and the font manager that
 * lists, filters and unloads fonts. The first group draws a "D" out of rectangles, so the scan's
 * ink count, row runs, column runs and probe column can be predicted exactly, then checks how
 * those numbers map to a class and a line weight. The second group runs the classifier on
 * installed faces and against fontconfig's monospace families. The last group replaces the
 * manager's classifier with a fixed table, so sorting, filtering, style counts and unloading can
 * be checked without rendering.
 */
#include "QorFontManager.h"

#include <QFontDatabase>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// ---- the scan, on images drawn here ----

// The probe image around a "D" made of rectangles, W = 40 and H = 50: black,
// with the glyph box and the glyph cell at (5, 5) white. The stem starts at
// x = 10, the bowl's right stroke at x = 30; the row scan reads y = 25.
constexpr int kW = 40;
constexpr int kH = 50;

// Stem and Bowl are stroke widths in pixels, starting at x = 10 and x = 30. Serifs adds 4-pixel
// stubs at x = 6..9, level with the top and bottom bars. ExtraStroke adds a 2-pixel bar at x = 20,
// which crosses the scan row.
struct TDrawnD {
    int Stem;
    int Bowl;
    bool Serifs;
    bool ExtraStroke;
};

QImage DrawD(const TDrawnD& AD)
{
    // The image is 10 pixels larger each way. The two white rectangles cover x = 0..44 and y =
    // 0..54, so black remains only in columns 45..49 and rows 55..59; these give each scan its
    // extra ink.
    QImage image(kW + 10, kH + 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.fillRect(0, 0, kW, kH, Qt::white);
    painter.fillRect(5, 5, kW, kH, Qt::white);
    painter.fillRect(10, 10, AD.Stem, 33, Qt::black);
    painter.fillRect(30, 10, AD.Bowl, 33, Qt::black);
    painter.fillRect(10, 10, 24, 3, Qt::black);
    painter.fillRect(10, 40, 24, 3, Qt::black);
    if (AD.Serifs) {
        painter.fillRect(6, 10, 4, 3, Qt::black);
        painter.fillRect(6, 40, 4, 3, Qt::black);
    }
    if (AD.ExtraStroke)
        painter.fillRect(20, 10, 2, 33, Qt::black);
    return image;
}

// Expected scan numbers for one drawing, and the class and weight they must map to.
struct TScanCase {
    const char* Label;
    TDrawnD D;
    int32_t Ink;
    int32_t RowRuns;
    int32_t ColumnRuns;
    int32_t FontClass;
    int32_t LineWeight;
};

// Ink = both strokes + the five black pixels right of the glyph cell + the
// position just outside the image.
const TScanCase kScanCases[] = {
    {"sans, thin below 15", {4, 4, false, false}, 14, 3, 1, kFontClassSansSerif, kLineWeightThin},
    {"sans, average from 15", {4, 5, false, false}, 15, 3, 1, kFontClassSansSerif, kLineWeightAverage},
    {"serif, average up to 26", {10, 10, true, false}, 26, 3, 3, kFontClassSerif, kLineWeightAverage},
    {"serif, thick above 26", {10, 11, true, false}, 27, 3, 3, kFontClassSerif, kLineWeightThick},
    {"extra stroke is other", {4, 4, false, true}, 16, 4, 1, kFontClassOther, kLineWeightAverage},
    {"extra stroke beats serifs", {4, 4, true, true}, 16, 4, 3, kFontClassOther, kLineWeightAverage},
};

TEST(FontScan, DrawnLettersGiveExactCountsRunsAndClasses)
{
    for (const TScanCase& c : kScanCases) {
        SCOPED_TRACE(c.Label);
        // First case traced: row y = 25 crosses the stem at x = 10..13 and the bowl at x = 30..33.
        // That gives ink 4 + 4 + 5 + 1 = 14, and three runs: stem, bowl, and the right margin
        // joined with the outside position. Column 9 meets only the bottom margin, giving one run;
        // with serifs it also meets both stubs, giving three.
        const TFontScanResult scan = ScanFontImage(DrawD(c.D), kW, kH);
        EXPECT_EQ(scan.InkCount, c.Ink);
        EXPECT_EQ(scan.RowRuns, c.RowRuns);
        EXPECT_EQ(scan.ColumnRuns, c.ColumnRuns);
        // The probe column sits one left of the row's first ink, here the stem at x = 10.
        EXPECT_EQ(scan.ProbeColumn, 9);
        EXPECT_EQ(FontClassFromRuns(scan.RowRuns, scan.ColumnRuns), c.FontClass);
        // The cases pin the weight limits: ink 14 is thin, 15 and 26 are average, 27 is thick.
        EXPECT_EQ(LineWeightFromInk(scan.InkCount), c.LineWeight);
    }
}

TEST(FontScan, PositionsOutsideTheImageCountAsInk)
{
    // An all-white image: only the last position of each scan, which lies
    // outside, is ink.
    QImage white(kW + 10, kH + 10, QImage::Format_RGB32);
    white.fill(Qt::white);
    const TFontScanResult scan = ScanFontImage(white, kW, kH);
    EXPECT_EQ(scan.InkCount, 1);
    EXPECT_EQ(scan.RowRuns, 1);
    // The row's first ink is the outside position x = 50, so the probe column is 49 and its only
    // ink lies below the image.
    EXPECT_EQ(scan.ProbeColumn, kW + 9);
    EXPECT_EQ(scan.ColumnRuns, 1);

    // An image smaller than the scan reads every missing position as ink
    // instead of reading past its buffer.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    const TFontScanResult clipped = ScanFontImage(small, kW, kH);
    // Row y = 25 lies entirely below the 4-pixel image, so all 51 positions x = 0..50 count as
    // ink. The first of them is x = 0, which puts the probe column at -1.
    EXPECT_EQ(clipped.InkCount, 0 + (kW + 11));
    EXPECT_EQ(clipped.RowRuns, 1);
    EXPECT_EQ(clipped.ProbeColumn, -1);
    EXPECT_EQ(clipped.ColumnRuns, 1);
}

TEST(FontScan, ClassBoundaries)
{
    // Three row runs with at most two column runs is sans serif, exactly three is serif, and more
    // is other.
    EXPECT_EQ(FontClassFromRuns(3, 2), kFontClassSansSerif);
    EXPECT_EQ(FontClassFromRuns(3, 3), kFontClassSerif);
    EXPECT_EQ(FontClassFromRuns(3, 4), kFontClassOther);
    // A fourth row run, as from an extra stroke, makes the face other whatever the column count.
    EXPECT_EQ(FontClassFromRuns(4, 3), kFontClassOther);
    // Fewer than three row runs still counts as sans serif.
    EXPECT_EQ(FontClassFromRuns(2, 1), kFontClassSansSerif);
}

// ---- real fonts ----

TEST(ClassifyFont, DejaVuFaces)
{
    struct {
        const char* Name;
        int32_t FontClass;
        bool Fixed;
    } const cases[] = {
        {"DejaVu Sans", kFontClassSansSerif, false},
        {"DejaVu Serif", kFontClassSerif, false},
        {"DejaVu Sans Mono", -1, true},
    };
    for (const auto& c : cases) {
        // The monospace face gets -1 as its expected class, which skips the class check; only its
        // fixed-width flag is compared.
        SCOPED_TRACE(c.Name);
        bool fixed = false;
        int32_t fontClass = -1;
        int32_t weight = -1;
        int32_t ink = -1;
        ClassifyFont(c.Name, fixed, fontClass, weight, ink);
        EXPECT_EQ(fixed, c.Fixed);
        if (c.FontClass >= 0) {
            EXPECT_EQ(fontClass, c.FontClass);
        }
        // The reported weight must agree with the ink count through the same thresholds as the
        // drawn letters.
        EXPECT_EQ(weight, LineWeightFromInk(ink));
        // More than 6 ink pixels shows that the probe actually rendered strokes on the scan row.
        EXPECT_GT(ink, 6);
        // The cache gives what a fresh measurement gives.
        const TFontClassification fresh = MeasureFontClass(c.Name);
        EXPECT_EQ(fresh.FixedWidth, fixed);
        EXPECT_EQ(fresh.FontClass, fontClass);
        EXPECT_EQ(fresh.InkCount, ink);
    }
}

TEST(ClassifyFont, ProbeImageIsCrisp)
{
    int32_t width = 0;
    int32_t height = 0;
    const QImage image = DrawFontProbe("DejaVu Sans", width, height);
    // Like the drawn "D", the probe image is 10 pixels larger than the reported width and height.
    ASSERT_EQ(image.width(), width + 10);
    ASSERT_EQ(image.height(), height + 10);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(colours, (std::set<QRgb>{0x000000u, 0xFFFFFFu}));
}

TEST(ClassifyFont, FontconfigMonospaceFamiliesAreFixedWidth)
{
    // Asks fontconfig for every monospace family; the test needs fc-list to be installed and to
    // exit with status 0.
    FILE* pipe = popen("fc-list :spacing=mono family", "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> families;
    char line[1024];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string name(line);
        // Keeps the text before the first comma or newline of each line as the family name.
        name = name.substr(0, name.find_first_of(",\n"));
        if (!name.empty())
            families.insert(name);
    }
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_FALSE(families.empty());
    for (const std::string& name : families) {
        SCOPED_TRACE(name);
        // Every family that fontconfig calls monospace must be measured as fixed width.
        EXPECT_TRUE(MeasureFontClass(name).FixedWidth);
    }
}

// ---- the manager over given names and classes ----

struct TFakeFont {
    int32_t FontClass;
    int32_t LineWeight;
    bool Fixed;
};

// Classification is keyed by exact name. at() throws for any unlisted name, so tests that add
// other names clear the Classifier first.
const std::map<std::string, TFakeFont> kFakeFonts = {
    {"Times New Roman", {kFontClassSerif, kLineWeightAverage, false}},
    {"Arial", {kFontClassSansSerif, kLineWeightAverage, false}},
    {"arial Bold", {kFontClassSansSerif, kLineWeightThick, false}},
    {"Courier New", {kFontClassSerif, kLineWeightThin, true}},
    {"Brush Script", {kFontClassOther, kLineWeightAverage, false}},
    {"MS Gothic", {kFontClassSansSerif, kLineWeightAverage, true}},
    {"@MS Gothic", {kFontClassSansSerif, kLineWeightAverage, true}},
    {"@Vertical Only", {kFontClassOther, kLineWeightThin, false}},
    {"Garamond Italic", {kFontClassSerif, kLineWeightThin, false}},
    {"Charter Bold Italic", {kFontClassSerif, kLineWeightThick, false}},
};

// "@MS Gothic" appears next to its plain twin, while "@Vertical Only" has no plain twin.
const TStrArray kScreenFonts = {
    "Times New Roman", "Arial",     "arial Bold",     "Courier New",     "Brush Script",
    "@MS Gothic",      "MS Gothic", "@Vertical Only", "Garamond Italic", "Charter Bold Italic"};

class TCountingFontManager : public TFontManager {
public:
    TCountingFontManager()
    {
        // Answers from the table instead of rendering, which makes every class and weight below
        // known in advance.
        Classifier = [](const std::string& AName) {
            const TFakeFont& fake = kFakeFonts.at(AName);
            TFontClassification result;
            result.FontClass = fake.FontClass;
            result.LineWeight = fake.LineWeight;
            result.FixedWidth = fake.Fixed;
            return result;
        };
    }
    // Counts recomputations so the tests can tell when a setter skips an unneeded refilter.
    void ApplyFilter() override
    {
        ++FilterRuns;
        TFontManager::ApplyFilter();
    }
    int FilterRuns = 0;
};

std::vector<std::string> VisibleNames(const TFontManager& AManager)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < AManager.FontCountVisible(); ++i)
        names.push_back(AManager.GetVisibleFont(i).Name);
    return names;
}

TEST(FontManager, CreatedEmptyWithEverythingShown)
{
    TFontManager manager;
    EXPECT_EQ(manager.FontCountAll(), 0);
    EXPECT_TRUE(manager.VisibleSystemFonts());
    EXPECT_TRUE(manager.VisibleFileFonts());
    EXPECT_FALSE(manager.SystemWideRegistration);
    EXPECT_TRUE(manager.ShowFontClassSerifFonts() && manager.ShowFontClassSansSerifFonts() &&
                manager.ShowFontClassOtherFonts() && manager.ShowFontWidthThinFonts() &&
                manager.ShowFontWidthAverageFonts() && manager.ShowFontWidthThickFonts() &&
                manager.ShowWidthFixedFonts() && manager.ShowWidthVariableFonts());
    ASSERT_EQ(manager.Styles().size(), 1u);
    EXPECT_FALSE(manager.Styles()[0].Bold);
    // On an empty manager, index 0 still returns a record, and its name is empty.
    EXPECT_EQ(manager.GetVisibleFont(0).Name, "");
}

TEST(FontManager, LoadsSortedWithoutVerticalTwins)
{
    TCountingFontManager manager;
    manager.LoadSystemFonts(kScreenFonts);
    // "@MS Gothic" is dropped because "MS Gothic" is present, but "@Vertical Only" stays, which
    // takes 10 names down to 9. Sorting ignores case, so "Arial" precedes "arial Bold", and "@"
    // sorts first.
    const std::vector<std::string> expected = {"@Vertical Only",      "Arial",       "arial Bold",      "Brush Script",
                                               "Charter Bold Italic", "Courier New", "Garamond Italic", "MS Gothic",
                                               "Times New Roman"};
    EXPECT_EQ(VisibleNames(manager), expected);
    EXPECT_EQ(manager.FontCountAll(), 9);
    const TFMFontRec arialBold = manager.GetVisibleFont(2);
    EXPECT_EQ(arialBold.UpperName, "ARIAL BOLD");
    EXPECT_EQ(arialBold.Source, "System");
    EXPECT_EQ(arialBold.FileType, "?");
    EXPECT_EQ(arialBold.Kind, kFontKindInstalled);
    EXPECT_EQ(arialBold.LineWeight, kLineWeightThick);
    // Loading again appends.
    manager.LoadSystemFonts({"Arial"});
    EXPECT_EQ(manager.FontCountAll(), 10);
}

TEST(FontManager, TextFilters)
{
    struct {
        const char* Filter;
        std::vector<std::string> Visible;
    } const cases[] = {
        {"ar", {"Arial", "arial Bold", "Charter Bold Italic", "Garamond Italic"}},
        {"-ar", {"@Vertical Only", "Brush Script", "Courier New", "MS Gothic", "Times New Roman"}},
        {"ar;-bold", {"Arial", "Garamond Italic"}},
        {"-bold,-italic", {"@Vertical Only", "Arial", "Brush Script", "Courier New", "MS Gothic", "Times New Roman"}},
        {" ar , ; times ", {"Arial", "arial Bold", "Charter Bold Italic", "Garamond Italic", "Times New Roman"}},
        {"-", {}},
        {"",
         {"@Vertical Only", "Arial", "arial Bold", "Brush Script", "Charter Bold Italic", "Courier New",
          "Garamond Italic", "MS Gothic", "Times New Roman"}},
    };
    TCountingFontManager manager;
    manager.LoadSystemFonts(kScreenFonts);
    // Start from another filter: each result must not depend on the one before.
    manager.SetFilter("gothic");
    // Terms are split at ';' or ',', trimmed, empty ones skipped, and matched as case-insensitive
    // substrings; a leading '-' excludes matches. "ar" therefore also finds "Garamond" and
    // "Charter", and a lone "-" hides every font.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        // Returning to "gothic" before each case keeps one case's result from carrying into the
        // next.
        manager.SetFilter("gothic");
        manager.SetFilter(c.Filter);
        EXPECT_EQ(VisibleNames(manager), c.Visible);
    }
}

TEST(FontManager, EqualFilterOrSwitchDoesNotRecompute)
{
    TCountingFontManager manager;
    manager.LoadSystemFonts(kScreenFonts);
    const int start = manager.FilterRuns;
    manager.SetFilter("ar");
    EXPECT_EQ(manager.FilterRuns, start + 1);
    manager.SetFilter("AR");
    manager.SetFilter("ar");
    // Filters are compared without regard to case, so "AR" after "ar" does not refilter, yet the
    // stored text becomes "AR".
    EXPECT_EQ(manager.FilterRuns, start + 1);
    EXPECT_EQ(manager.Filter(), "AR");
    manager.SetShowFontClassSerifFonts(true);
    manager.SetShowWidthFixedFonts(true);
    // Setting a switch to the value it already holds does not refilter; only the change to false
    // at the next step does.
    EXPECT_EQ(manager.FilterRuns, start + 1);
    manager.SetShowWidthFixedFonts(false);
    EXPECT_EQ(manager.FilterRuns, start + 2);
}

TEST(FontManager, EachSwitchHidesItsClass)
{
    struct {
        const char* Label;
        void (TFontManager::*Setter)(bool);
        std::vector<std::string> Visible;
    } const cases[] = {
        {"serif",
         &TFontManager::SetShowFontClassSerifFonts,
         {"@Vertical Only", "Arial", "arial Bold", "Brush Script", "MS Gothic"}},
        {"sans serif",
         &TFontManager::SetShowFontClassSansSerifFonts,
         {"@Vertical Only", "Brush Script", "Charter Bold Italic", "Courier New", "Garamond Italic",
          "Times New Roman"}},
        {"other",
         &TFontManager::SetShowFontClassOtherFonts,
         {"Arial", "arial Bold", "Charter Bold Italic", "Courier New", "Garamond Italic", "MS Gothic",
          "Times New Roman"}},
        {"thin",
         &TFontManager::SetShowFontWidthThinFonts,
         {"Arial", "arial Bold", "Brush Script", "Charter Bold Italic", "MS Gothic", "Times New Roman"}},
        {"average",
         &TFontManager::SetShowFontWidthAverageFonts,
         {"@Vertical Only", "arial Bold", "Charter Bold Italic", "Courier New", "Garamond Italic"}},
        {"thick",
         &TFontManager::SetShowFontWidthThickFonts,
         {"@Vertical Only", "Arial", "Brush Script", "Courier New", "Garamond Italic", "MS Gothic", "Times New Roman"}},
        {"fixed",
         &TFontManager::SetShowWidthFixedFonts,
         {"@Vertical Only", "Arial", "arial Bold", "Brush Script", "Charter Bold Italic", "Garamond Italic",
          "Times New Roman"}},
        {"variable", &TFontManager::SetShowWidthVariableFonts, {"Courier New", "MS Gothic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TCountingFontManager manager;
        manager.LoadSystemFonts(kScreenFonts);
        (manager.*c.Setter)(false);
        EXPECT_EQ(VisibleNames(manager), c.Visible);
        (manager.*c.Setter)(true);
        EXPECT_EQ(manager.FontCountVisible(), 9);
    }
    // Switches and the text filter together; both width boxes off hides all.
    TCountingFontManager manager;
    manager.LoadSystemFonts(kScreenFonts);
    manager.SetFilter("ar");
    // The first flag here hides serif fonts, so "ar" keeps only the two Arial faces; Charter and
    // Garamond are serif.
    manager.SetShowFlags(false, true, true, true, true, true, true, true);
    EXPECT_EQ(VisibleNames(manager), (std::vector<std::string>{"Arial", "arial Bold"}));
    // The last two flags are the fixed and variable width boxes, and every font is one or the
    // other, so nothing stays visible.
    manager.SetShowFlags(true, true, true, true, true, true, false, false);
    EXPECT_EQ(manager.FontCountVisible(), 0);
}

TEST(FontManager, StyleCountsAndSourceVisibility)
{
    TCountingFontManager manager;
    manager.LoadSystemFonts(kScreenFonts);
    manager.SetFilter("ar");
    EXPECT_EQ(manager.StyleFontCountVisible(), manager.FontCountVisible());
    // With the default single style, the all-fonts style count equals the font count of 9.
    EXPECT_EQ(manager.StyleFontCountAll(), 9);
    // Three styles switched on give three style entries. The second entry carries StyleNumber 2,
    // and the last is bold italic.
    manager.SetStyles(true, false, true, true);
    EXPECT_EQ(manager.StyleFontCountVisible(), 3 * manager.FontCountVisible());
    ASSERT_EQ(manager.Styles().size(), 3u);
    EXPECT_EQ(manager.Styles()[1].StyleNumber, 2);
    EXPECT_TRUE(manager.Styles()[2].Bold && manager.Styles()[2].Italic);

    manager.SetVisibleSystemFonts(false);
    EXPECT_EQ(manager.FontCountVisible(), 0);
    manager.SetVisibleSystemFonts(true);
    // The "ar" filter still applies, so the four matching fonts come back.
    EXPECT_EQ(manager.FontCountVisible(), 4);
}

TEST(FontManager, FileFontsAndUnloading)
{
    const std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile));
    ASSERT_GE(id, 0);
    {
        TCountingFontManager manager;
        // The fonts added below are not in the fake table, so the table lookup is removed to keep
        // at() from throwing.
        manager.Classifier = nullptr;
        manager.LoadSystemFonts({});
        manager.RegisterFontFileId(fontFile, id);
        const int32_t privateFont = manager.AddFont("DejaVu Sans", kFontKindPrivateFile, fontFile);
        const int32_t wideFont = manager.AddFont("Wide", kFontKindSystemWideFile, "/fonts/wide.otf");
        // A Type 1 pair is stored as metric and outline paths joined by '|'. Only the first path
        // finds the record, as the two checks below show.
        const int32_t type1 = manager.AddFont("Type One", kFontKindSystemWideFile, "/fonts/t1.pfm|/fonts/t1.pfb");
        EXPECT_EQ(manager.Fonts()[static_cast<size_t>(privateFont)].FileType, "TTF");
        EXPECT_EQ(manager.IndexOfFontFile(fontFile), privateFont);
        EXPECT_EQ(manager.IndexOfFontFile("/fonts/t1.pfm"), type1);
        EXPECT_EQ(manager.IndexOfFontFile("/fonts/t1.pfb"), -1);
        EXPECT_EQ(manager.IndexOfFontFile("/fonts/other.ttf"), -1);

        // System-wide: no removal here, but the record goes.
        EXPECT_FALSE(manager.UnloadFontFile("/fonts/wide.otf", kFontKindPrivateFile));
        EXPECT_EQ(manager.IndexOfFontFile("/fonts/wide.otf"), -1);
        EXPECT_EQ(manager.FontCountAll(), 2);
        (void)wideFont;

        // Unlisted and unknown: nothing to remove.
        EXPECT_FALSE(manager.UnloadFontFile("/fonts/none.ttf", kFontKindPrivateFile));

        // Private: removed from the font database, one success is enough.
        EXPECT_TRUE(manager.UnloadFontFiles(kFontKindSystemWideFile, {"/fonts/t1.pfm", fontFile}));
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).isEmpty());
        EXPECT_EQ(manager.FontCountAll(), 0);
        EXPECT_EQ(manager.FontCountVisible(), 0);
    }

    // Destroying the manager unloads its private fonts.
    const int second = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile));
    ASSERT_GE(second, 0);
    {
        TCountingFontManager manager;
        manager.Classifier = nullptr;
        manager.RegisterFontFileId(fontFile, second);
        manager.AddFont("DejaVu Sans", kFontKindPrivateFile, fontFile);
    }
    // The private font registered under the second id is gone once the manager is destroyed.
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(second).isEmpty());
}

TEST(FontManager, DeleteFontKeepsTheVisibleListRight)
{
    TCountingFontManager manager;
    manager.LoadSystemFonts(kScreenFonts);
    manager.DeleteFont(-1, false);
    manager.DeleteFont(99, true);
    // Negative and out-of-range indices are ignored and leave all nine fonts in place.
    EXPECT_EQ(manager.FontCountAll(), 9);
    manager.DeleteFont(0, false);
    EXPECT_EQ(manager.FontCountVisible(), 8);
    // Index 0 was "@Vertical Only". The visible list moves up by one, so "Arial" is first and the
    // last entry is still "Times New Roman".
    EXPECT_EQ(manager.GetVisibleFont(0).Name, "Arial");
    EXPECT_EQ(manager.GetVisibleFont(7).Name, "Times New Roman");
}

} // namespace
