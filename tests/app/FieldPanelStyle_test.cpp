#include "FieldPanelStyle.h"

#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The largest difference of one channel between two pictures of one size.
int LargestDifference(const QImage& A, const QImage& B)
{
    const QImage a = A.convertToFormat(QImage::Format_ARGB32);
    const QImage b = B.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// A HEX field with the caching style looks as one with the application's
// style, through new texts, sizes, focus and the disabled look: the frame is
// drawn again whenever its look changes. Antialiased edges composed through
// the picture may differ by one step of a channel.
TEST(FieldPanelStyle, FieldLooksAsWithTheApplicationsStyle)
{
    QWidget window;
    auto* plain = new QLineEdit(&window);
    auto* cached = new QLineEdit(&window);
    for (QLineEdit* edit : {plain, cached}) {
        edit->setBackgroundRole(QPalette::Window);
        edit->setAutoFillBackground(true);
    }
    UseCachedFramePanel(*cached);
    const auto* proxy = qobject_cast<const QProxyStyle*>(cached->style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), plain->style()->name());
    window.resize(400, 100);
    window.show();

    struct Case {
        const char* text;
        int width;
        bool focus;
        bool enabled;
    };
    for (const Case& c : {Case{"#C83214", 120, false, true}, Case{"#123456", 120, false, true},
                          Case{"#123456", 160, false, true}, Case{"#ABCDEF", 160, true, true},
                          Case{"#ABCDEF", 160, false, true}, Case{"#000000", 160, false, false},
                          Case{"#FFFFFF", 90, false, true}}) {
        for (QLineEdit* edit : {plain, cached}) {
            edit->setText(QString::fromLatin1(c.text));
            edit->resize(c.width, 24);
            edit->setEnabled(c.enabled);
        }
        plain->move(0, 0);
        cached->move(0, 40);
        QImage images[2];
        int i = 0;
        for (QLineEdit* edit : {plain, cached}) {
            if (c.focus)
                edit->setFocus();
            else
                edit->clearFocus();
            images[i++] = edit->grab().toImage();
        }
        ASSERT_EQ(images[0].size(), images[1].size()) << c.text;
        EXPECT_LE(LargestDifference(images[0], images[1]), 1)
            << c.text << " at width " << c.width << (c.focus ? " with focus" : "") << (c.enabled ? "" : " disabled");
    }
}

} // namespace
