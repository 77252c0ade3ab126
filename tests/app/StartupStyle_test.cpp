#include "QorPngPicture.h"
#include "StartupStyle.h"
#include "TestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Whether this process has loaded any image-format plugin.
bool ImagePluginsLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/imageformats/") != std::string::npos)
            return true;
    return false;
}

QImage Pixels(const QIcon& AIcon, int ASize)
{
    return AIcon.pixmap(QSize(ASize, ASize), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A main window with a menu bar too narrow for its menus shows the style's
// overflow button: its icon is the style's own, in either layout direction,
// and nothing on the way to it loaded an image-format plugin.
TEST(StartupStyle, OverflowIconIsTheStylesOwnAndLoadsNoPlugin)
{
    if (tktest::RanInFreshProcess())
        return;
    ASSERT_FALSE(ImagePluginsLoaded()) << "loaded before the test: it would show nothing";
    const QString styleName = QApplication::style()->name();
    InstallStartupStyle();
    const std::unique_ptr<QStyle> reference(QStyleFactory::create(styleName));

    // A window as the picker shows it at start: menu bar, window icon.
    const auto makeWindow = [](QMainWindow& AWindow) {
        for (const char* title : {"File", "Edit", "View"})
            AWindow.menuBar()->addMenu(QString::fromLatin1(title));
        AWindow.setWindowIcon(
            LoadPngIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-apply-16.png")));
        AWindow.resize(400, 200);
        AWindow.show();
        return QTest::qWaitForWindowExposed(&AWindow);
    };
    {
        QMainWindow window;
        ASSERT_TRUE(makeWindow(window));
        EXPECT_FALSE(window.windowIcon().isNull());
        EXPECT_FALSE(ImagePluginsLoaded());
    }

    struct Case {
        Qt::LayoutDirection direction;
        const char* name;
    };
    for (const Case& c : {Case{Qt::LeftToRight, "left to right"}, Case{Qt::RightToLeft, "right to left"}}) {
        QGuiApplication::setLayoutDirection(c.direction);
        QMainWindow window;
        ASSERT_TRUE(makeWindow(window));
        window.resize(60, 200);
        auto* overflow = window.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_NE(overflow, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return overflow->isVisible(); }, 20000)) << c.name;
        QStyleOption option;
        option.direction = c.direction;
        const QIcon expected = reference->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option);
        for (int size : {8, 16, 32})
            EXPECT_EQ(Pixels(overflow->icon(), size), Pixels(expected, size)) << c.name << " at " << size;
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Group boxes, titled or not, checkable or not, look as the style's own draws
// them, and painting them loads no image-format plugin. (After the test
// above, which needs a process without plugins.)
TEST(StartupStyle, GroupBoxFramesAreTheStylesOwnAndLoadNoPlugin)
{
    if (tktest::RanInFreshProcess())
        return;
    ASSERT_FALSE(ImagePluginsLoaded()) << "loaded before the test: it would show nothing";
    InstallStartupStyle();
    QStyle* startup = QApplication::style();
    struct Case {
        const char* title;
        bool checkable;
    };
    const std::vector<Case> cases = {{"Color Systems", false}, {"", false}, {"", true}, {"Tinkola", true}};
    const auto paint = [](const Case& ACase, QStyle* AStyle) {
        QGroupBox box(QString::fromLatin1(ACase.title));
        box.setCheckable(ACase.checkable);
        box.setStyle(AStyle);
        box.resize(220, 90);
        return box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    std::vector<QImage> ours;
    for (const Case& c : cases)
        ours.push_back(paint(c, startup));
    EXPECT_FALSE(ImagePluginsLoaded());

    const std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ours[i], paint(cases[i], reference.get()))
            << "\"" << cases[i].title << "\"" << (cases[i].checkable ? ", checkable" : "");
}

// A menu with more items than its screen has room for (the Software menu at
// a large scale) stays in one column within the screen and scrolls: every
// item lies where the menu's own column is, none in a column beside it.
TEST(StartupStyle, AMenuTallerThanTheScreenScrollsInOneColumn)
{
    InstallStartupStyle();
    QMenu menu;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int count = area.height() / menu.fontMetrics().height() * 3;
    for (int i = 0; i < count; ++i)
        menu.addAction(
            QStringLiteral("www.vendaromedia.example/program%1 - Brief Description of all Applications").arg(i));
    menu.popup(area.topLeft());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_TRUE(menu.width() <= area.width() && menu.height() <= area.height())
        << "the menu is " << menu.width() << "x" << menu.height() << " on a screen of " << area.width() << "x"
        << area.height();
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions)
        EXPECT_EQ(menu.actionGeometry(action).x(), menu.actionGeometry(actions.front()).x())
            << action->text().toStdString() << " lies in another column";
    menu.close();
}

} // namespace
