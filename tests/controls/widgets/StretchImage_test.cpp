/*
 * Covers TStretchImage: a picture placed by its horizontal and vertical orientation, with its edge
 * rows and columns repeated out to the control's edges and clipping when it is larger. It also
 * covers borders that are drawn only once a picture is set, and click and double-click events.
 * Each case grabs the control and checks every pixel against the source pixel expected there.
 */
#include "StretchImage.h"

#include <QMouseEvent>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Every pixel of the test picture has its own colour.
QColor TestColour(int AX, int AY) { return QColor((AX * 37) % 256, (AY * 53) % 256, (AX + AY * 7) % 256); }

QImage TestPicture(int AWidth, int AHeight)
{
    // RGB32 has no alpha, so grabbed pixels compare as plain colours.
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            picture.setPixelColor(x, y, TestColour(x, y));
    return picture;
}

TEST(StretchImage, ExtendsTheEdgesToTheControl)
{
    struct {
        QSize Picture;
        QSize Control;
        TOrientationHorizontal Horizontal;
        TOrientationVertical Vertical;
        // Where the picture's top-left pixel lands in control coordinates. Centring 10 pixels in
        // 25 leaves 15 free; 7 go left, which gives x 7. Centring 40 in 25 gives -15 free, and the
        // expected x is -7. Right alignment of 40 in 25 gives -15.
        QPoint At;
    } const cases[] = {
        {{100, 40}, {300, 40}, ohLeft, ovTop, {0, 0}},
        // An odd free width: the right side gets one column more.
        {{10, 10}, {25, 10}, ohCenter, ovTop, {7, 0}},
        {{10, 10}, {30, 31}, ohCenter, ovMiddle, {10, 10}},
        {{10, 10}, {30, 30}, ohRight, ovBottom, {20, 20}},
        {{10, 10}, {30, 30}, ohLeft, ovBottom, {0, 20}},
        // Larger than the control: clipped, negative positions.
        {{40, 10}, {25, 30}, ohCenter, ovMiddle, {-7, 10}},
        {{40, 40}, {25, 30}, ohRight, ovBottom, {-15, -10}},
    };
    for (const auto& c : cases) {
        TStretchImage image;
        image.resize(c.Control);
        image.SetOrientationHorizontal(c.Horizontal);
        image.SetOrientationVertical(c.Vertical);
        image.SetPicture(TestPicture(c.Picture.width(), c.Picture.height()));
        const QImage shown = image.grab().toImage();
        // Each control pixel shows the nearest picture pixel.
        int wrong = 0;
        for (int y = 0; y < c.Control.height(); ++y)
            for (int x = 0; x < c.Control.width(); ++x) {
                // Clamping into the picture maps every control pixel outside it to the nearest
                // edge column or row, which is the stretched edge.
                const int px = std::clamp(x - c.At.x(), 0, c.Picture.width() - 1);
                const int py = std::clamp(y - c.At.y(), 0, c.Picture.height() - 1);
                // Every mismatch is counted, but only the first three are reported, which keeps a
                // failing case readable.
                if (shown.pixelColor(x, y) != TestColour(px, py) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " of case at " << c.At.x() << "," << c.At.y();
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(StretchImage, BordersOnlyWithAPicture)
{
    TStretchImage image;
    EXPECT_EQ(image.size(), QSize(100, 100));
    // With no picture the original size is 0 by 0. With all four borders switched on, the grab
    // must still equal a plain window-coloured fill.
    EXPECT_EQ(image.OriginalImageWidth(), 0);
    EXPECT_EQ(image.OriginalImageHeight(), 0);
    image.resize(20, 12);
    image.SetDrawBorderTop(true);
    image.SetDrawBorderLeft(true);
    image.SetDrawBorderRight(true);
    image.SetDrawBorderBottom(true);
    image.SetBorderColor(0x0000FF);
    QImage background(image.size(), QImage::Format_RGB32);
    background.fill(image.palette().color(QPalette::Window));
    EXPECT_EQ(image.grab().toImage().convertToFormat(QImage::Format_RGB32), background);

    image.SetPicture(TestPicture(4, 4));
    EXPECT_EQ(image.OriginalImageWidth(), 4);
    EXPECT_EQ(image.OriginalImageHeight(), 4);
    const QImage shown = image.grab().toImage();
    // One pixel each on the top row, left column, right column (x 19) and bottom row (y 11) must
    // show the red border.
    for (const QPoint at : {QPoint(0, 0), QPoint(10, 0), QPoint(0, 6), QPoint(19, 6), QPoint(10, 11), QPoint(19, 11)})
        EXPECT_EQ(shown.pixelColor(at), QColor(255, 0, 0)) << at.x() << "," << at.y();
    // Just inside the border the picture starts at its own pixel (1,1), so borders paint over the
    // picture's edge pixels.
    EXPECT_EQ(shown.pixelColor(1, 1), TestColour(1, 1));
    // At (18,10), past the 4-by-4 picture, the control repeats its corner pixel (3,3).
    EXPECT_EQ(shown.pixelColor(18, 10), TestColour(3, 3));

    // A system colour such as clBtnShadow resolves to the palette's Dark role.
    image.SetBorderColor(clBtnShadow);
    EXPECT_EQ(image.grab().toImage().pixelColor(0, 0).rgb(), image.palette().color(QPalette::Dark).rgb());
}

TEST(StretchImage, ClicksReachTheEvents)
{
    TStretchImage image;
    int clicks = 0;
    int doubleClicks = 0;
    image.OnClick = [&](QObject* ASender) { clicks += ASender == &image; };
    image.OnDblClick = [&](QObject* ASender) { doubleClicks += ASender == &image; };
    const QPointF at(5, 5);
    // The events go straight to the widget with sendEvent, so no window has to be shown. Each
    // handler counts only when its sender is the image.
    QMouseEvent press(QEvent::MouseButtonPress, at, image.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, image.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, image.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&image, &press);
    QApplication::sendEvent(&image, &release);
    QApplication::sendEvent(&image, &twice);
    // Press and release make one click. The double-click event adds one double click and no second
    // click.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
}

} // namespace
