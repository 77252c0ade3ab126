/*
 * Tests THTMLPanel, a widget that lays out a small markup of links, hints, bold text, paragraphs,
 * line breaks and pictures. It paints that markup, records link and hint areas, and reacts to
 * hovering and clicks. URLs it opens are caught by QDesktopServices handlers, and mouse events are
 * sent straight to the widget. A recording paint device keeps every text baseline and picture
 * cache key that is drawn. Grabbed images are scanned for the columns that hold ink, so
 * left-to-right and right-to-left lines can be compared by shape and position.
 */
#include "HTMLPanel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QUrl>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class TUrlCatcher : public QObject {
    Q_OBJECT

public:
    // Every URL the panel opens, in string form and in the order opened.
    std::vector<QString> Urls;

public slots:
    // QDesktopServices calls this slot by name for a registered scheme; Q_OBJECT and the moc
    // include at the end of the file make that call possible.
    void Catch(const QUrl& AUrl) { Urls.push_back(AUrl.toString()); }
};

// Installs the catcher for every scheme the panel may open, and for the ones
// it must never reach.
class TUrlHandlers {
public:
    TUrlCatcher Catcher;
    // Handlers are set in the constructor and removed in the destructor, so a catcher lives only
    // as long as its test or loop pass, and each new TUrlHandlers starts with an empty list.
    TUrlHandlers()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &Catcher, "Catch");
    }
    ~TUrlHandlers()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

private:
    // file, javascript and ftp are registered too, so if the panel opened one of them it would
    // show up in Urls.
    static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "javascript", "ftp"};
};

void MoveMouse(QWidget& AWidget, QPoint AAt)
{
    // sendEvent handles the move before it returns, so the hint and cursor can be read right
    // after; no button is held.
    QMouseEvent move(QEvent::MouseMove, QPointF(AAt), AWidget.mapToGlobal(QPointF(AAt)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&AWidget, &move);
}

void Click(QWidget& AWidget, QPoint AAt)
{
    const QPointF global = AWidget.mapToGlobal(QPointF(AAt));
    // A press and a release at the same point make a click, and both are handled before the
    // function returns.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(AAt), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(AAt), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&AWidget, &press);
    QApplication::sendEvent(&AWidget, &release);
}

// Integer midpoint of the area: Left 10 and Right 31 give x 20.
QPoint Centre(const TMarkupRect& ARect) { return {(ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2}; }

TEST(HTMLPanel, StartsWithTheDefaults)
{
    THTMLPanel panel;
    EXPECT_EQ(panel.size(), QSize(250, 50));
    EXPECT_EQ(panel.HTML(), "");
    EXPECT_EQ(panel.ParagraphHeight(), 10);
    EXPECT_EQ(panel.ParagraphHeight2(), 10);
    EXPECT_EQ(panel.LinkColor(), 0xFF0000u);
    EXPECT_EQ(panel.TransparentColorBitmapRes(), clNone);
    // Before any layout the content height is 0; an empty text that is laid out still takes a
    // line, as the next test shows.
    EXPECT_EQ(panel.ContentHeight(), 0);
    EXPECT_FALSE(panel.AutoCreateLinks());
    EXPECT_FALSE(panel.ShowHint());
}

TEST(HTMLPanel, MeasuresInItsOwnFont)
{
    THTMLPanel panel;
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(30);
    // The panel measures with the font set on it; with padding 3, even an empty text is one line
    // of this font plus 3 pixels above and 3 below.
    panel.setFont(big);
    panel.SetPadding(3);
    panel.SetHTML("");
    panel.Layout(true);
    const QFontMetrics metrics(big);
    EXPECT_EQ(panel.ContentHeight(), 3 + metrics.height() + 3);

    // The link follows "ab ", so its area starts at the padding plus the width of those three
    // characters, and it is as wide as "link" and one line tall.
    panel.SetHTML("ab <a=vendaromedia.example/x>link</a>");
    panel.Layout(true);
    ASSERT_EQ(panel.LinkAreas().size(), 1u);
    const TMarkupRect area = panel.LinkAreas()[0].Rect;
    EXPECT_EQ(area.Left, 3 + metrics.horizontalAdvance(QStringLiteral("ab ")));
    EXPECT_EQ(area.Right, area.Left + metrics.horizontalAdvance(QStringLiteral("link")));
    EXPECT_EQ(area.Bottom - area.Top, metrics.height());
}

// The panel adds up the widths of words and blanks it measured before; the
// sum must be Qt's width of the whole text, kerned pairs, ligatures, joined
// scripts and runs of blanks included.
TEST(HTMLPanel, WidthsOfWordsAddUpToTheWidthOfTheWholeText)
{
    const char* const texts[] = {
        "AVAT Te yo. To Vo Ya Wa LT AT AV", "office fi fl T. V, Y; 'A' \"W\" f) (j [T {V", "abc  def   g ",
        "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A \xD8\xB9\xD8\xB1",  "a\tb", "colour picker value screen pixel",
    };
    for (const bool bold : {false, true}) {
        THTMLPanel panel;
        panel.resize(2000, 50);
        QFont font = panel.font();
        font.setBold(bold);
        panel.setFont(font);
        const QFontMetrics metrics(font);
        for (const char* text : texts) {
            // Twice: the second pass reads the widths kept from the first.
            for (int pass = 0; pass < 2; ++pass) {
                // Each text is the whole of one link, so the right edge of the link area is where
                // the panel's summed widths end; it must equal Qt's advance of the whole string,
                // in plain and in bold.
                panel.SetHTML(std::string("<a=xy>") + text + "</a>");
                panel.Layout(true);
                ASSERT_EQ(panel.LinkAreas().size(), 1u);
                EXPECT_EQ(panel.LinkAreas()[0].Rect.Right, metrics.horizontalAdvance(QString::fromUtf8(text)))
                    << text << (bold ? " bold" : "");
            }
        }
    }
}

TEST(HTMLPanel, PreparesOnlyWhenTheTextIsWritten)
{
    THTMLPanel panel;
    // Auto links and auto line breaks act inside SetHTML: the stored text already has the CR LF
    // turned into <p> and the bare address wrapped in a link.
    panel.SetAutoCreateLinks(true);
    panel.SetAutoCreateLineBreaks(true);
    panel.SetHTML("see tinkola.info/help\r\nnext");
    EXPECT_EQ(panel.HTML(), "see tinkola.info/help<p>next");
    panel.SetHTML("see tinkola.info/help");
    EXPECT_EQ(panel.HTML(), "see <a=tinkola.info/help>tinkola.info/help</a>");
    // Turning the options off does not redo the stored text; only the next SetHTML runs without
    // them, and it keeps the CR LF as it was.
    panel.SetAutoCreateLinks(false);
    panel.SetAutoCreateLineBreaks(false);
    EXPECT_EQ(panel.HTML(), "see <a=tinkola.info/help>tinkola.info/help</a>");
    panel.SetHTML("a\r\nb");
    EXPECT_EQ(panel.HTML(), "a\r\nb");
}

TEST(HTMLPanel, AutoSizeFollowsTheText)
{
    THTMLPanel panel;
    panel.SetAutoSize(true);
    // The text has three lines, split by one <p> and one <br>; the height is three line heights
    // plus 10, and height(), sizeHint() and heightForWidth() must all agree on it.
    panel.SetHTML("one<p>two<br>three");
    const int line = QFontMetrics(panel.font()).height();
    EXPECT_EQ(panel.height(), 3 * line + 10);
    EXPECT_EQ(panel.sizeHint().height(), 3 * line + 10);
    EXPECT_EQ(panel.heightForWidth(panel.width()), 3 * line + 10);
}

TEST(HTMLPanel, HoverSetsAndClearsHintAndCursor)
{
    THTMLPanel panel;
    panel.SetHTML("<hint=Explains it>word</hint> and <a=vendaromedia.example/x>link</a>");
    // grab() paints the panel once, which lays it out and fills in the areas that the mouse moves
    // aim at; the hint in the markup also turns ShowHint on.
    panel.grab();
    ASSERT_EQ(panel.HintAreas().size(), 1u);
    ASSERT_EQ(panel.LinkAreas().size(), 1u);
    EXPECT_TRUE(panel.ShowHint());

    // Over the hint, the hint text is set and the cursor stays an arrow. Over the link, the hint
    // is cleared and the cursor becomes a pointing hand. At (240, 45), near the corner of the
    // default 250 by 50 panel, both go back.
    MoveMouse(panel, Centre(panel.HintAreas()[0].Rect));
    EXPECT_EQ(panel.Hint(), "Explains it");
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
    MoveMouse(panel, Centre(panel.LinkAreas()[0].Rect));
    EXPECT_EQ(panel.Hint(), "");
    EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
    MoveMouse(panel, QPoint(240, 45));
    EXPECT_EQ(panel.Hint(), "");
    EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
}

TEST(HTMLPanel, ClickOpensOnlyWebAndMailAddresses)
{
    struct {
        const char* Target;
        const char* Opened;
    } const cases[] = {
        {"vendaromedia.example/help", "http://www.vendaromedia.example/help"},
        {"es.vendaromedia.example/ayuda", "http://es.vendaromedia.example/ayuda"},
        {"https://host.example/x", "https://host.example/x"},
        {"mailto:info@vendaromedia.example", "mailto:info@vendaromedia.example"},
        {"file:/etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const auto& c : cases) {
        TUrlHandlers handlers;
        THTMLPanel panel;
        panel.SetHTML(std::string("go <a=") + c.Target + ">there</a> now");
        panel.grab();
        ASSERT_EQ(panel.LinkAreas().size(), 1u);
        // A click at (2, 2) falls on "go", outside the link, and must open nothing.
        Click(panel, QPoint(2, 2));
        EXPECT_TRUE(handlers.Catcher.Urls.empty()) << c.Target;
        Click(panel, Centre(panel.LinkAreas()[0].Rect));
        // Whatever the case, only http, https or mailto may reach a handler.
        for (const QString& url : handlers.Catcher.Urls) {
            const QString scheme = QUrl(url).scheme();
            EXPECT_TRUE(scheme == u"http" || scheme == u"https" || scheme == u"mailto") << url.toStdString();
        }
        if (c.Opened) {
            ASSERT_EQ(handlers.Catcher.Urls.size(), 1u) << c.Target;
            EXPECT_EQ(handlers.Catcher.Urls[0].toStdString(), c.Opened);
        }
    }

    TUrlHandlers handlers;
    THTMLPanel panel;
    // The appendix goes after the path because the URL contains the given part, which matches here
    // despite the different letter case.
    panel.SetURLAppendix("?from=tinkola");
    panel.SetURLAppendixForURLPart("VENDAROMEDIA.example");
    panel.SetHTML("<a=vendaromedia.example/x>there</a>");
    panel.grab();
    Click(panel, Centre(panel.LinkAreas()[0].Rect));
    ASSERT_EQ(handlers.Catcher.Urls.size(), 1u);
    EXPECT_EQ(handlers.Catcher.Urls[0].toStdString(), "http://www.vendaromedia.example/x?from=tinkola");
}

TEST(HTMLPanel, KeepsItsPressesFromTheContainer)
{
    // Mouse events that a child ignores go on to its parent, so a count of 0 shows that the panel
    // accepted both presses, including the one beside the link.
    class TPressCountingHost : public QWidget {
    public:
        int Presses = 0;

    protected:
        void mousePressEvent(QMouseEvent*) override { ++Presses; }
    };
    TUrlHandlers handlers;
    TPressCountingHost host;
    auto* panel = new THTMLPanel(&host);
    panel->SetHTML("go <a=vendaromedia.example/x>there</a> now");
    panel->grab();
    Click(*panel, QPoint(2, 2));
    Click(*panel, Centre(panel->LinkAreas()[0].Rect));
    EXPECT_EQ(handlers.Catcher.Urls.size(), 1u);
    EXPECT_EQ(host.Presses, 0);
}

TEST(HTMLPanel, UnclosedStyleDoesNotLeakIntoTheNextPaint)
{
    THTMLPanel panel;
    // The <b> is never closed; both grabs must match each other and match a panel whose <b> is
    // closed.
    panel.SetHTML("plain text <b>bold text");
    const QImage first = panel.grab().toImage();
    const QImage second = panel.grab().toImage();
    EXPECT_EQ(first, second);
    THTMLPanel closed;
    closed.SetHTML("plain text <b>bold text</b>");
    EXPECT_EQ(closed.grab().toImage(), first);
}

TEST(HTMLPanel, Pictures)
{
    QImage dot(5, 5, QImage::Format_RGB32);
    dot.fill(QColor(0, 0, 250));
    // The panel's window colour is what the cases expect where no picture is drawn.
    const QColor background = THTMLPanel().palette().color(QPalette::Window);

    // Each case gives the markup, the transparent colour for resource bitmaps, a pixel and its
    // expected colour. The empty "first" picture holds index 0, so <img=1> finds dot. With
    // 0xFF00FF transparent, mark's magenta corner turns to background while its green neighbour
    // stays.
    struct {
        const char* Markup;
        TColor Transparent;
        QPoint At;
        QColor Expected;
    } const cases[] = {
        {"<img=dot>", clNone, {2, 2}, QColor(0, 0, 250)},
        {"<img=1>", clNone, {2, 2}, QColor(0, 0, 250)},
        // An index past the list falls through to the resources.
        {"<img=7>", clNone, {2, 2}, background},
        {"<img=Swatch>", clNone, {3, 2}, QColor(200, 0, 0)},
        {"<img=mark>", clNone, {0, 0}, QColor(255, 0, 255)},
        {"<img=mark>", 0xFF00FF, {0, 0}, background},
        {"<img=mark>", 0xFF00FF, {1, 0}, QColor(0, 255, 0)},
        {"<img=broken>", clNone, {1, 1}, background},
    };
    for (const auto& c : cases) {
        THTMLPanel panel;
        panel.AddPicture("first", QImage());
        panel.AddPicture("dot", dot);
        panel.SetTransparentColorBitmapRes(c.Transparent);
        panel.SetHTML(c.Markup);
        EXPECT_EQ(panel.grab().toImage().pixelColor(c.At), c.Expected) << c.Markup;
    }

    // Text goes on right of a picture; one that cannot be read leaves the pen.
    THTMLPanel panel;
    QImage tall(20, 60, QImage::Format_RGB32);
    tall.fill(Qt::black);
    panel.AddPicture("tall", tall);
    const int line = QFontMetrics(panel.font()).height();
    panel.SetHTML("<img=tall><a=xx.example>x</a>");
    panel.Layout(true);
    EXPECT_EQ(panel.ContentHeight(), 60);
    EXPECT_EQ(panel.LinkAreas()[0].Rect, (TMarkupRect{20, 60 - line, 20 + QFontMetrics(panel.font()).horizontalAdvance('x'), 60}));
    // A picture that cannot be loaded takes no room: the content is one text line tall and the
    // link starts at x 0.
    panel.SetHTML("<img=broken><a=xx.example>x</a>");
    panel.Layout(true);
    EXPECT_EQ(panel.ContentHeight(), line);
    EXPECT_EQ(panel.LinkAreas()[0].Rect.Left, 0);
}

// A paint device that keeps what reaches it: the baseline of every text drawn
// and the cache key of every picture (equal keys: the same decoded pixels).
class TRecordingEngine : public QPaintEngine {
public:
    std::vector<qreal> TextBaselines;
    std::vector<qint64> PictureKeys;

    // AllFeatures lets QPainter hand text and images straight to drawTextItem and drawImage
    // instead of emulating them through other calls.
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    void drawRects(const QRectF*, int) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    // The y of the text position is its baseline.
    void drawTextItem(const QPointF& APosition, const QTextItem&) override { TextBaselines.push_back(APosition.y()); }
    void drawImage(const QRectF&, const QImage& AImage, const QRectF&, Qt::ImageConversionFlags) override
    {
        PictureKeys.push_back(AImage.cacheKey());
    }
    Type type() const override { return QPaintEngine::User; }
};

class TRecordingDevice : public QPaintDevice {
public:
    explicit TRecordingDevice(QSize ASize) : FSize(ASize) { }
    // paintEngine() is const in QPaintDevice, hence the mutable engine it returns; the tests read
    // Engine after rendering.
    QPaintEngine* paintEngine() const override { return &Engine; }
    mutable TRecordingEngine Engine;

protected:
    // Reports the given size, 96 dpi on both axes, 32-bit depth and a pixel ratio of 1; the scaled
    // ratio is 1 times Qt's scale factor.
    int metric(PaintDeviceMetric AMetric) const override
    {
        switch (AMetric) {
        case PdmWidth:
            return FSize.width();
        case PdmHeight:
            return FSize.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return FSize.width() / 4;
        }
    }

private:
    QSize FSize;
};

TEST(HTMLPanel, PaintsOnlyTheLinesOfThePaintedArea)
{
    THTMLPanel panel;
    QImage tall(20, 40, QImage::Format_RGB32);
    tall.fill(Qt::black);
    panel.AddPicture("tall", tall);
    std::string markup;
    // Every line holds a 40-pixel-tall picture, so lines are 40 apart, and 200 of them make a
    // panel far taller than the painted area.
    for (int i = 0; i < 200; ++i)
        markup += "<img=tall>line " + std::to_string(i) + "<br>";
    panel.SetHTML(markup);
    panel.Layout(true);
    const int height = panel.ContentHeight();
    panel.resize(300, height);
    const int line = QFontMetrics(panel.font()).height();

    // Lines 40 pixels apart, an area of the first 80: the lines in it and at
    // most one on either side are drawn.
    TRecordingDevice device(panel.size());
    // The region passed to render clips the paint to y 0 through 80; the baseline bound allows one
    // line past the area plus its text height.
    panel.render(&device, QPoint(), QRegion(0, 0, 300, 80));
    const TRecordingEngine& drawn = device.Engine;
    ASSERT_FALSE(drawn.TextBaselines.empty());
    EXPECT_LE(drawn.TextBaselines.size(), 3u);
    for (const qreal baseline : drawn.TextBaselines)
        EXPECT_LT(baseline, 80 + 40 + line);
    EXPECT_LE(drawn.PictureKeys.size(), 3u);
    // The whole panel still draws every line, and the height is the same.
    TRecordingDevice whole(panel.size());
    // A render with no region paints all 200 lines, and the partial paint must not have changed
    // the laid-out height.
    panel.render(&whole);
    EXPECT_EQ(whole.Engine.TextBaselines.size(), 200u);
    EXPECT_EQ(whole.Engine.PictureKeys.size(), 200u);
    EXPECT_EQ(panel.ContentHeight(), height);
}

TEST(HTMLPanel, DecodesEachResourcePictureOnce)
{
    THTMLPanel panel;
    panel.resize(300, 100);
    // Two swatch pictures and one mark: the keys show both swatches drawn from one decoded image
    // and mark from another, and the second render reuses both.
    panel.SetHTML("<img=swatch><img=swatch><br><img=mark>");
    TRecordingDevice first(panel.size());
    panel.render(&first);
    TRecordingDevice second(panel.size());
    panel.render(&second);
    ASSERT_EQ(first.Engine.PictureKeys.size(), 3u);
    EXPECT_EQ(first.Engine.PictureKeys[0], first.Engine.PictureKeys[1]);
    EXPECT_NE(first.Engine.PictureKeys[0], first.Engine.PictureKeys[2]);
    EXPECT_EQ(second.Engine.PictureKeys, first.Engine.PictureKeys);
    // A new transparent colour decodes the bitmap again, with the colour.
    panel.SetTransparentColorBitmapRes(0xFF00FF);
    TRecordingDevice third(panel.size());
    panel.render(&third);
    ASSERT_EQ(third.Engine.PictureKeys.size(), 3u);
    EXPECT_NE(third.Engine.PictureKeys[2], first.Engine.PictureKeys[2]);
}

// The first and last column that differ from the background, or {-1, -1}.
std::pair<int, int> InkColumns(const QImage& AImage)
{
    // The bottom-right pixel is taken as the background, so the scan assumes nothing is drawn
    // there.
    const QRgb background = AImage.pixel(AImage.width() - 1, AImage.height() - 1);
    int first = -1, last = -1;
    // Columns are scanned left to right, and each column stops at its first inked pixel; first
    // keeps the earliest inked column, while last is overwritten by every later one.
    for (int x = 0; x < AImage.width(); ++x)
        for (int y = 0; y < AImage.height(); ++y)
            if (AImage.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(HTMLPanel, RightToLeftLinesEndAtTheRight)
{
    TUrlHandlers handlers;
    QWidget host;
    host.resize(420, 60);
    auto* panel = new THTMLPanel(&host);
    // The panel is 400 wide inside a 420-wide parent, so "at the right" below means the last 3
    // columns of the panel.
    panel->resize(400, 40);
    panel->SetHTML("<a=vendaromedia.example/translation>www.vendaromedia.example/translation</a>");
    // Autofill paints the window colour behind the text, giving InkColumns a background pixel to
    // compare against.
    panel->setAutoFillBackground(true);
    const auto [leftStart, leftEnd] = InkColumns(panel->grab().toImage());
    ASSERT_GE(leftStart, 0);
    EXPECT_LT(leftStart, 3);

    // The panel takes the direction of its window.
    host.setLayoutDirection(Qt::RightToLeft);
    const auto [rightStart, rightEnd] = InkColumns(panel->grab().toImage());
    const int inkWidth = leftEnd - leftStart;
    EXPECT_GT(rightEnd, 400 - 4);
    EXPECT_NEAR(rightEnd - rightStart, inkWidth, 1) << "the same line, moved";
    ASSERT_EQ(panel->LinkAreas().size(), 1u);
    EXPECT_EQ(panel->LinkAreas()[0].Rect.Right, 400);
    Click(*panel, QPoint(10, 5));
    EXPECT_TRUE(handlers.Catcher.Urls.empty()) << "the left end is empty now";
    Click(*panel, Centre(panel->LinkAreas()[0].Rect));
    EXPECT_EQ(handlers.Catcher.Urls, (std::vector<QString>{"http://www.vendaromedia.example/translation"}));
}

// The columns of a picture that hold ink, shifted so the first one is 0.
std::vector<int> InkPattern(const QImage& AImage, std::optional<QRgb> ABackground = std::nullopt)
{
    // Without ABackground, the bottom-right pixel is used, as in InkColumns.
    const QRgb background = ABackground ? *ABackground : AImage.pixel(AImage.width() - 1, AImage.height() - 1);
    std::vector<int> columns;
    for (int x = 0; x < AImage.width(); ++x)
        for (int y = 0; y < AImage.height(); ++y)
            if (AImage.pixel(x, y) != background) {
                columns.push_back(x);
                break;
            }
    // Every later column is shifted by columns[0], which is zeroed only after the loop because the
    // others subtract it: {12, 13, 15} becomes {0, 1, 3}.
    for (size_t i = 1; i < columns.size(); ++i)
        columns[i] -= columns[0];
    if (!columns.empty())
        columns[0] = 0;
    return columns;
}

// Right to left, runs follow each other leftwards and the blank that starts
// a run stays between the words: the mirrored line looks as the reversed
// markup does left to right, only moved to the right edge.
TEST(HTMLPanel, RightToLeftRunsFollowEachOtherLeftwards)
{
    QWidget host;
    host.resize(420, 60);
    auto* panel = new THTMLPanel(&host);
    panel->resize(400, 40);
    panel->setAutoFillBackground(true);
    // Drawn left to right, this markup with its two runs in reversed order gives the pattern the
    // mirrored line must match.
    panel->SetHTML("مع <b>نص</b>");
    const std::vector<int> reversed = InkPattern(panel->grab().toImage());
    ASSERT_FALSE(reversed.empty());
    // The markup under test; drawn left to right, it starts at the left edge, as leftStart checks.
    panel->SetHTML("<b>نص</b> مع");
    const auto [leftStart, leftEnd] = InkColumns(panel->grab().toImage());
    // With the program right to left, as a right-to-left language sets it.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QImage mirrored = panel->grab().toImage();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(InkPattern(mirrored), reversed);
    const auto [rightStart, rightEnd] = InkColumns(mirrored);
    EXPECT_GT(rightEnd, 400 - 4);
    EXPECT_LT(leftStart, 3);
}

// In a right-to-left window each paragraph reads the way its first letter
// does: an English one keeps its runs and its final stop in reading order
// (only moved to the right edge), an Arabic one and a mixed one that starts
// with an Arabic letter run leftwards as before.
TEST(HTMLPanel, RightToLeftParagraphsReadTheWayTheirFirstLetterDoes)
{
    TUrlHandlers handlers;
    const char* const paragraphs[] = {"<b>Markup</b> with a <a=vendaromedia.example/x>link</a>.", "نص <b>Markup</b> مع",
                                      "<b>نص</b> مع"};
    // What each paragraph must look like: left to right, the English one as
    // it is, the others as their runs reversed.
    const char* const references[] = {paragraphs[0], "مع <b>Markup</b> نص", "مع <b>نص</b>"};

    QWidget reference;
    reference.resize(420, 220);
    auto* single = new THTMLPanel(&reference);
    single->resize(400, 200);
    single->setAutoFillBackground(true);
    // One text line high; it is used to cut out the first line of each picture.
    const int line = QFontMetrics(single->font()).height();
    std::vector<std::vector<int>> expected;
    for (const char* markup : references) {
        single->SetHTML(markup);
        const QImage image = single->grab().toImage();
        // Only the first line of each reference is kept, with the background read from the
        // bottom-left pixel, away from the text.
        expected.push_back(InkPattern(image.copy(0, 0, 400, line), image.pixel(0, image.height() - 1)));
        ASSERT_FALSE(expected.back().empty()) << markup;
    }
    single->SetHTML(paragraphs[0]);
    const int referenceStart = InkColumns(single->grab().toImage()).first;
    ASSERT_EQ(single->LinkAreas().size(), 1u);
    // The distance from the ink start to the link in the English paragraph drawn left to right;
    // the mirrored paragraph must keep it.
    const int linkFromStart = single->LinkAreas()[0].Rect.Left - referenceStart;

    QWidget host;
    host.resize(420, 220);
    host.setLayoutDirection(Qt::RightToLeft);
    auto* panel = new THTMLPanel(&host);
    panel->resize(400, 200);
    panel->setAutoFillBackground(true);
    // The three paragraphs share one panel, separated by <p>, so paragraph n starts at n times
    // (line + ParagraphHeight), which is where the bands below are cut.
    panel->SetHTML(std::string(paragraphs[0]) + "<p>" + paragraphs[1] + "<p>" + paragraphs[2]);
    host.show();
    // The second round runs after the host was switched to left to right and back, so nothing laid
    // out for an earlier direction may survive the switch.
    for (int round = 0; round < 2; ++round) {
        const QImage image = panel->grab().toImage();
        const QRgb background = image.pixel(0, image.height() - 1);
        for (int row = 0; row < 3; ++row) {
            const QImage band = image.copy(0, row * (line + panel->ParagraphHeight()), 400, line);
            EXPECT_EQ(InkPattern(band, background), expected[row]) << "paragraph " << row << ", round " << round;
            EXPECT_GT(InkColumns(band).second, 400 - 4) << "paragraph " << row << " ends at the right";
        }
        // The link is where its text is drawn, and a click there opens it.
        ASSERT_EQ(panel->LinkAreas().size(), 1u);
        const TMarkupRect link = panel->LinkAreas()[0].Rect;
        const int inkStart = InkColumns(image.copy(0, 0, 400, line)).first;
        // The mirrored link area must sit at the same distance from the ink start as in the
        // left-to-right reference, within one pixel.
        EXPECT_NEAR(link.Left - inkStart, linkFromStart, 1);
        handlers.Catcher.Urls.clear();
        Click(*panel, Centre(link));
        EXPECT_EQ(handlers.Catcher.Urls, (std::vector<QString>{"http://www.vendaromedia.example/x"}));
        // Back to left to right and again to right to left, as a language switch does.
        host.setLayoutDirection(Qt::LeftToRight);
        // Left to right again, the first paragraph starts within the first 3 columns.
        EXPECT_LT(InkColumns(panel->grab().toImage().copy(0, 0, 400, line)).first, 3);
        host.setLayoutDirection(Qt::RightToLeft);
    }
}

} // namespace

#include "HTMLPanel_test.moc"
