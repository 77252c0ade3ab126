/*
 * Tests TFontListBox, a framed list that draws each item's sample text in its own font, with
 * optional subtitles, selection bands, a scroll bar, and wheel and key handling. TListFixture
 * feeds items through OnData in owner-data mode and records the names OnSelectFont reports. It
 * paints twice so item heights are measured before tests read them, and TopOf turns an item index
 * into a y for clicks and pixel checks. The tests cover the frame and pixel colors, selection by
 * clicks, keys and modifiers, plain wheel scrolling versus Ctrl+wheel resizing, the scroll range
 * after layout changes, and names reported for items never painted.
 */
#include "FontListBox.h"

#include "QorColorFuncs.h"
// The list rows and the font manager spell the style bits once, so one
// source can use both.
#include "QorFontManager.h"
#include "VirtualListViewStore.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <type_traits>

namespace {

// Ties the item's FontStyle type to TFontStyles at compile time, so the TFontStyles& parameter of
// the OnData lambdas matches the list's own style field.
static_assert(std::is_same_v<decltype(TVirtualListViewItem::FontStyle), TFontStyles>);

// A list in owner-data mode whose items show "Wg" (or the given samples) in
// DejaVu Sans at 12 pt; heights are known once it has painted.
struct TListFixture {
    explicit TListFixture(int32_t ACount, int AHeight = 300, std::vector<std::string> ASamples = {})
        : Samples(std::move(ASamples))
    {
        Box.resize(200, AHeight);
        Box.OwnerData = true;
        Box.SetFontSize(12);
        Box.OnData = [this](QObject*, std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                            TFontStyles&, int32_t AIndex) {
            ++DataCalls;
            AFontName = "DejaVu Sans";
            // Indexes past the given samples fall back to "Wg"; every item gets the subtitle "Font
            // " plus its index.
            ATextFont = static_cast<size_t>(AIndex) < Samples.size() ? Samples[static_cast<size_t>(AIndex)] : "Wg";
            ATextSubTitle = "Font " + std::to_string(AIndex);
        };
        Box.OnSelectFont = [this](QObject* Sender, const std::string& AName) {
            // Every notification must name the list itself as the sender.
            EXPECT_EQ(Sender, &Box);
            Selected.push_back(AName);
        };
        Box.SetCount(ACount);
        Box.show();
        Paint();
    }
    // Painting twice: the first paint measures, the second draws the bands
    // with measured heights.
    QImage Paint()
    {
        Box.grab();
        // The first grab's result is dropped; only the second, drawn with measured heights, is
        // returned.
        return Box.grab().toImage();
    }
    std::vector<bool> SelectedFlags() const
    {
        std::vector<bool> flags;
        for (const TFontListBoxItemInfoRec& item : Box.Items())
            flags.push_back(item.Selected);
        return flags;
    }
    // In the control's coordinates: the items start inside the border.
    int32_t TopOf(int32_t AIndex) const
    {
        // Sums the measured heights from TopIndex up to the item, starting at the frame's inner
        // top. With a top of 1 and items 30 high, TopOf(2) is 61. Items above TopIndex or not yet
        // measured give no usable position.
        int32_t y = Box.contentsRect().top();
        for (int32_t i = Box.TopIndex(); i < AIndex; ++i)
            y += Box.Items()[static_cast<size_t>(i)].Height;
        return y;
    }
    void ClickItem(int32_t AIndex, Qt::KeyboardModifiers AShift = Qt::NoModifier)
    {
        // Clicks 20 pixels in and 5 below the item's top, so the point lies inside that item's
        // band.
        QTest::mouseClick(&Box, Qt::LeftButton, AShift, QPoint(20, TopOf(AIndex) + 5));
    }

    TFontListBox Box;
    std::vector<std::string> Samples;
    std::vector<std::string> Selected;
    int DataCalls = 0;
};

QColor PixelAt(const QImage& AImage, int AX, int AY) { return AImage.pixelColor(AX, AY); }

TEST(FontListBox, NewListIsEmptyWhiteAndHundredSquare)
{
    TFontListBox box;
    // A new list is 100 pixels square, holds no items, has no current item and paints white.
    EXPECT_EQ(box.size(), QSize(100, 100));
    EXPECT_EQ(box.Count(), 0);
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_FALSE(box.OwnerData);
    EXPECT_EQ(box.LargeChange(), 3);
    const QImage image = box.grab().toImage();
    EXPECT_EQ(PixelAt(image, 5, 5), QColor(Qt::white));
    EXPECT_EQ(PixelAt(image, 50, 90), QColor(Qt::white));
}

TEST(FontListBox, ASinglePlainBorderFramesTheItems)
{
    TListFixture f(3);
    EXPECT_EQ(f.Box.frameShape(), QFrame::Box);
    EXPECT_EQ(f.Box.frameShadow(), QFrame::Plain);
    EXPECT_EQ(f.Box.lineWidth(), 1);
    // A 200 by 300 control with a one-pixel border leaves 198 by 298 inside, starting at 1,1.
    EXPECT_EQ(f.Box.contentsRect(), QRect(1, 1, 198, 298));
    // The selected band comes out red, so a TColor keeps red in its lowest byte; on a white
    // background the fill equals the highlight.
    f.Box.SetHighlightColor(0x0000FF);
    f.Box.SelectIndex(0, true);
    const QImage image = f.Paint();
    const QColor border = f.Box.palette().color(QPalette::WindowText);
    for (const QPoint& p : {QPoint(0, 0), QPoint(0, 150), QPoint(100, 0), QPoint(100, 299), QPoint(199, 150)})
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), border) << p.x() << "," << p.y();
    // The selected first item fills the list from just inside the border.
    EXPECT_EQ(PixelAt(image, 1, 1), QColor(Qt::red));
    // The scroll bar ends at x 198, inside the right border line.
    EXPECT_EQ(f.Box.ScrollBar()->geometry().right(), 198);
    f.ClickItem(1);
    EXPECT_EQ(f.Box.ItemIndex(), 1);
}

TEST(FontListBox, CountOutsideOwnerDataStaysButResetsItems)
{
    TListFixture f(5);
    f.Box.SelectIndex(2, true);
    ASSERT_EQ(f.Box.ItemIndex(), 2);
    f.Box.OwnerData = false;
    // Outside owner-data mode SetCount keeps the count at 5, yet still clears the selection, the
    // current item and the measured heights.
    f.Box.SetCount(3);
    EXPECT_EQ(f.Box.Count(), 5);
    EXPECT_EQ(f.Box.ItemIndex(), -1);
    EXPECT_EQ(f.SelectedFlags(), std::vector<bool>(5, false));
    EXPECT_EQ(f.Box.Items()[0].Height, 0);
}

TEST(FontListBox, SelectionFillFollowsTheBackground)
{
    struct {
        TColor Background;
        TColor Highlight;
        TColor Fill;
    } const cases[] = {
        {0xFFFFFF, 0x00FF00, 0x00FF00},
        {0x808080, 0x00FF00, 0x4E4E4E},
        {0x102080, 0x00FF00, 0x42524E},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Background);
        TListFixture f(3);
        f.Box.SetBackgroundColor(c.Background);
        f.Box.SetHighlightColor(c.Highlight);
        EXPECT_EQ(f.Box.SelectionFillColor(), c.Fill);
        f.Box.SelectIndex(1, true);
        const QImage image = f.Paint();
        // Two pixels inside each band: item 1 shows the fill and unselected item 0 the plain
        // background.
        EXPECT_EQ(PixelAt(image, 2, f.TopOf(1) + 2), ColorToQColor(c.Fill));
        EXPECT_EQ(PixelAt(image, 2, f.TopOf(0) + 2), ColorToQColor(c.Background));
    }
}

TEST(FontListBox, AdjacentSelectedBandsKeepABackgroundLine)
{
    TListFixture f(3);
    f.Box.SetHighlightColor(0x0000FF);
    f.Box.SelectAll();
    const QImage image = f.Paint();
    const int32_t end0 = f.TopOf(1);
    EXPECT_EQ(PixelAt(image, 2, end0 - 2), QColor(Qt::red));
    // The last pixel row of each item stays background, so two selected neighbours are parted by a
    // one-pixel line.
    EXPECT_EQ(PixelAt(image, 2, end0 - 1), QColor(Qt::white));
    EXPECT_EQ(PixelAt(image, 2, end0), QColor(Qt::red));
}

TEST(FontListBox, CrLfSampleTakesTwoLines)
{
    TListFixture f(2, 300, {"Wg", "Wg\r\nWg"});
    QFont font = f.Box.font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    const int lineHeight = QFontMetrics(font, &f.Box).height();
    // A one-line item is its line height plus 16 pixels; the CR LF sample adds exactly one more
    // line.
    EXPECT_EQ(f.Box.Items()[0].Height, 2 * 8 + lineHeight);
    EXPECT_EQ(f.Box.Items()[1].Height - f.Box.Items()[0].Height, lineHeight);
    EXPECT_EQ(f.Box.Items()[1].FontName, "DejaVu Sans");
}

TEST(FontListBox, ClicksSelect)
{
    TListFixture f(4);
    f.ClickItem(1);
    EXPECT_EQ(f.Box.ItemIndex(), 1);
    EXPECT_EQ(f.SelectedFlags(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(f.Selected, std::vector<std::string>{"DejaVu Sans"});
    // When the window is not active nothing may hold focus, so no focus widget at all is accepted
    // too.
    EXPECT_TRUE(f.Box.hasFocus() || QApplication::focusWidget() == nullptr);

    // Below the last item: nothing selected, no current item.
    QTest::mouseClick(&f.Box, Qt::LeftButton, Qt::NoModifier, QPoint(20, f.TopOf(3) + f.Box.Items()[3].Height + 5));
    EXPECT_EQ(f.Box.ItemIndex(), -1);
    EXPECT_EQ(f.SelectedFlags(), std::vector<bool>(4, false));

    // A right click changes nothing.
    f.ClickItem(2);
    QTest::mouseClick(&f.Box, Qt::RightButton, Qt::NoModifier, QPoint(20, f.TopOf(0) + 5));
    EXPECT_EQ(f.Box.ItemIndex(), 2);

    // Without MultiSelect, Shift and Ctrl select one item only.
    f.ClickItem(0, Qt::ShiftModifier);
    EXPECT_EQ(f.SelectedFlags(), (std::vector<bool>{true, false, false, false}));
}

TEST(FontListBox, MultiSelectRangesAndCtrl)
{
    TListFixture f(5);
    f.Box.MultiSelect = true;
    f.ClickItem(0);
    // Shift selects from the last clicked item to this one, Ctrl adds a single item, and a plain
    // click goes back to one item.
    f.ClickItem(3, Qt::ShiftModifier);
    EXPECT_EQ(f.SelectedFlags(), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(f.Box.ItemIndex(), 3);
    f.ClickItem(4, Qt::ControlModifier);
    EXPECT_EQ(f.SelectedFlags(), std::vector<bool>(5, true));
    f.ClickItem(2);
    EXPECT_EQ(f.SelectedFlags(), (std::vector<bool>{false, false, true, false, false}));
}

void SendWheel(QWidget& AWidget, int ADelta, Qt::KeyboardModifiers AShift)
{
    // The angle delta is vertical; 120 is one wheel notch and a negative value turns the wheel
    // down.
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, ADelta), Qt::NoButton, AShift,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&AWidget, &event);
}

TEST(FontListBox, WheelScrollsOrChangesTheSize)
{
    TListFixture f(20, 100);
    SendWheel(f.Box, -120, Qt::NoModifier);
    // One notch down moves the top item by 3; two notches up stop at 0 instead of going below it.
    EXPECT_EQ(f.Box.TopIndex(), 3);
    SendWheel(f.Box, 120, Qt::NoModifier);
    SendWheel(f.Box, 120, Qt::NoModifier);
    EXPECT_EQ(f.Box.TopIndex(), 0);

    TFontListBox box;
    ASSERT_EQ(box.FontSize(), 0);
    SendWheel(box, 120, Qt::ControlModifier);
    // Ctrl+wheel changes the font size by 1 per notch and never below 1: 0 goes to 1, stays 1 on a
    // notch down, then 2, 3 and back to 2.
    EXPECT_EQ(box.FontSize(), 1);
    SendWheel(box, -120, Qt::ControlModifier);
    EXPECT_EQ(box.FontSize(), 1);
    SendWheel(box, 120, Qt::ControlModifier);
    SendWheel(box, 120, Qt::ControlModifier);
    SendWheel(box, -120, Qt::ControlModifier);
    EXPECT_EQ(box.FontSize(), 2);
}

// After any change of the layout, the bar's last position is the top item
// that shows the last items down to the list's bottom: the wheel reaches the
// last item and leaves no empty room below it, and the bar and the list agree.
TEST(FontListBox, ScrollRangeFollowsEverySizeChange)
{
    struct Case {
        const char* name;
        std::function<void(TFontListBox&)> change;
    };
    const Case cases[] = {
        {"Ctrl+wheel up",
         [](TFontListBox& ABox) {
             for (int i = 0; i < 30; ++i)
                 SendWheel(ABox, 120, Qt::ControlModifier);
         }},
        {"Ctrl+wheel down",
         [](TFontListBox& ABox) {
             for (int i = 0; i < 6; ++i)
                 SendWheel(ABox, -120, Qt::ControlModifier);
         }},
        {"font size", [](TFontListBox& ABox) { ABox.SetFontSize(20); }},
        {"spacing", [](TFontListBox& ABox) { ABox.SetSpacingBetweenItems(20); }},
        {"subtitles", [](TFontListBox& ABox) { ABox.SetShowSubTitle(true); }},
        {"taller control", [](TFontListBox& ABox) { ABox.resize(200, 400); }},
        {"shorter control", [](TFontListBox& ABox) { ABox.resize(200, 90); }},
        {"items taller than the list", [](TFontListBox& ABox) { ABox.SetFontSize(90); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 30 items in a 200-pixel list; each case scrolls to the end, changes the layout, then
        // scrolls down again with a paint after each notch.
        TListFixture f(30, 200);
        // Scrolled to the end at the first size, then changed.
        for (int i = 0; i < 20; ++i)
            SendWheel(f.Box, -120, Qt::NoModifier);
        c.change(f.Box);
        f.Paint();
        for (int i = 0; i < 20; ++i) {
            SendWheel(f.Box, -120, Qt::NoModifier);
            f.Paint();
        }
        // Every item has one height: as many fit as the list holds whole, one at least.
        const int32_t height = f.Box.Items()[static_cast<size_t>(f.Box.TopIndex())].Height;
        ASSERT_GT(height, 0);
        // For example, 198 pixels inside with items 40 high fit 4 whole items, so the last top
        // index is 26; items taller than the list still count as 1.
        const int32_t fit = std::max(1, f.Box.contentsRect().height() / height);
        EXPECT_EQ(f.Box.TopIndex(), 30 - fit);
        EXPECT_EQ(f.Box.ScrollBar()->maximum(), 30 - fit);
        EXPECT_EQ(f.Box.ScrollBar()->value(), f.Box.TopIndex());
        EXPECT_GT(f.Box.Items().back().Height, 0) << "the last item was never painted";
        // End shows the last item where the wheel did.
        QTest::keyClick(&f.Box, Qt::Key_Home);
        f.Paint();
        // Home then End must land on the same top index the wheel reached, with item 29 current.
        QTest::keyClick(&f.Box, Qt::Key_End);
        f.Paint();
        EXPECT_EQ(f.Box.ItemIndex(), 29);
        EXPECT_EQ(f.Box.TopIndex(), 30 - fit);
        EXPECT_EQ(f.Box.ScrollBar()->value(), f.Box.TopIndex());
    }
}

// A bar with nothing to scroll is not shown; it comes when the items grow
// past the list and goes when they fit again.
TEST(FontListBox, NoScrollBarWhenEveryItemFits)
{
    TListFixture f(3, 300);
    EXPECT_FALSE(f.Box.ScrollBar()->isVisible());
    // With everything fitting, the bar's maximum is 0 and the bar is hidden.
    EXPECT_EQ(f.Box.ScrollBar()->maximum(), 0);
    for (int i = 0; i < 80; ++i)
        SendWheel(f.Box, 120, Qt::ControlModifier);
    f.Paint();
    EXPECT_TRUE(f.Box.ScrollBar()->isVisible());
    EXPECT_GT(f.Box.ScrollBar()->maximum(), 0);
    for (int i = 0; i < 80; ++i)
        SendWheel(f.Box, -120, Qt::ControlModifier);
    f.Paint();
    EXPECT_FALSE(f.Box.ScrollBar()->isVisible());
    // More items than fit bring it back.
    f.Box.SetCount(40);
    f.Paint();
    EXPECT_TRUE(f.Box.ScrollBar()->isVisible());
}

TEST(FontListBox, KeysMoveTheSelection)
{
    TListFixture f(20, 150);
    // PageDown and PageUp move the current item by LargeChange.
    const int32_t page = f.Box.LargeChange();
    ASSERT_GE(page, 1);
    struct {
        int Key;
        Qt::KeyboardModifiers Shift;
        int32_t Expected;
    } const steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 0},        {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_Up, Qt::NoModifier, 0},          {Qt::Key_Up, Qt::NoModifier, 0},
        {Qt::Key_End, Qt::NoModifier, 19},        {Qt::Key_Home, Qt::NoModifier, 0},
        {Qt::Key_PageDown, Qt::NoModifier, page}, {Qt::Key_PageUp, Qt::NoModifier, 0},
        {Qt::Key_End, Qt::NoModifier, 19},        {Qt::Key_PageDown, Qt::NoModifier, 19},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&f.Box, static_cast<Qt::Key>(step.Key), step.Shift);
        f.Paint();
        EXPECT_EQ(f.Box.ItemIndex(), step.Expected) << "key " << step.Key;
        int selected = 0;
        for (bool flag : f.SelectedFlags())
            selected += flag ? 1 : 0;
        EXPECT_EQ(selected, 1);
    }
    // The last item is in view after End.
    EXPECT_GT(f.Box.TopIndex(), 0);

    // Down with Ctrl keeps the others selected.
    QTest::keyClick(&f.Box, Qt::Key_Home);
    QTest::keyClick(&f.Box, Qt::Key_Down, Qt::ControlModifier);
    // Ctrl+Down moves on without dropping the item already selected.
    EXPECT_TRUE(f.Box.Items()[0].Selected && f.Box.Items()[1].Selected);
}

// In owner-data mode an item the list never painted still reports its name:
// End jumps far past everything shown.
TEST(FontListBox, KeysReportTheNamesOfItemsNotYetPainted)
{
    for (const bool subTitles : {false, true}) {
        SCOPED_TRACE(subTitles);
        TFontListBox box;
        box.resize(200, 150);
        box.OwnerData = true;
        box.SetShowSubTitle(subTitles);
        box.OnData = [](QObject*, std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                        TFontStyles&, int32_t AIndex) {
            AFontName = "Face " + std::to_string(AIndex);
            ATextFont = "Wg";
            ATextSubTitle = AFontName;
        };
        std::vector<std::string> selected;
        box.OnSelectFont = [&](QObject*, const std::string& AName) { selected.push_back(AName); };
        // 500 items in 150 pixels: End jumps to item 499, whose row was never painted, yet its
        // name still comes from OnData.
        box.SetCount(500);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.grab();
        QTest::keyClick(&box, Qt::Key_End);
        QTest::keyClick(&box, Qt::Key_Home);
        QTest::keyClick(&box, Qt::Key_PageDown);
        const std::string page = "Face " + std::to_string(box.ItemIndex());
        EXPECT_EQ(selected, (std::vector<std::string>{"Face 499", "Face 0", page}));
        // InitialFontName holds the name of the last item reported.
        EXPECT_EQ(box.InitialFontName(), page);
    }
}

TEST(FontListBox, PageDownMovesWhenItemsAreTallerThanTheList)
{
    // The first item alone fills the list, or the second item passes its
    // bottom: either way a page is at least one item.
    struct {
        int Height;
        int32_t FontSize;
    } const cases[] = {{30, 40}, {50, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Height);
        TListFixture f(5, c.Height);
        f.Box.SetFontSize(c.FontSize);
        f.Paint();
        EXPECT_EQ(f.Box.LargeChange(), 1);
        QTest::keyClick(&f.Box, Qt::Key_Home);
        QTest::keyClick(&f.Box, Qt::Key_PageDown);
        EXPECT_EQ(f.Box.ItemIndex(), 1);
        f.Paint();
        QTest::keyClick(&f.Box, Qt::Key_PageDown);
        EXPECT_EQ(f.Box.ItemIndex(), 2);
        QTest::keyClick(&f.Box, Qt::Key_PageUp);
        EXPECT_EQ(f.Box.ItemIndex(), 1);
    }
}

TEST(FontListBox, SelectAllKeys)
{
    struct {
        Qt::KeyboardModifiers Shift;
        bool All;
    } const cases[] = {
        {Qt::ControlModifier, true},
        {Qt::MetaModifier, true},
        {Qt::NoModifier, false},
        {Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        TListFixture f(3);
        QTest::keyClick(&f.Box, Qt::Key_A, c.Shift);
        EXPECT_EQ(f.SelectedFlags(), std::vector<bool>(3, c.All)) << c.Shift.toInt();
    }
}

TEST(FontListBox, SelectionNotifiesOnlyOnAChange)
{
    TListFixture f(3);
    f.ClickItem(0);
    f.ClickItem(1);
    // Both items name DejaVu Sans, so the second click changes the selected name too little to
    // notify again.
    EXPECT_EQ(f.Selected.size(), 1u);
    EXPECT_EQ(f.Box.InitialFontName(), "DejaVu Sans");
}

TEST(FontListBox, SubtitlesAddTheirHeight)
{
    TListFixture f(2);
    const int32_t plain = f.Box.Items()[0].Height;
    f.Box.SetShowSubTitle(true);
    // Turning subtitles on clears the measured heights until the next paint.
    EXPECT_EQ(f.Box.Items()[0].Height, 0);
    f.Paint();
    EXPECT_EQ(f.Box.SubTitleFont(), QStringToUtf8(f.Box.font().family()));
    const int subHeight = QFontMetrics(f.Box.font(), &f.Box).height();
    // A subtitle line in the control's own font adds its height plus 4 pixels to each item.
    EXPECT_EQ(f.Box.Items()[0].Height, plain + 4 + subHeight);
}

} // namespace
