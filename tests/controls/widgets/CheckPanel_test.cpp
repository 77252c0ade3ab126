/*
 * Tests a collapsible panel whose header holds a checkbox and an arrow. The checkbox checks and
 * opens together and fires OnChange, while the arrow or free header area only toggles open. The
 * content tab sits below the header and hides when the panel closes. The panel adopts only
 * TCheckPanelTab children and drops others with one stderr line, and it frees its content when
 * destroyed.
 */
#include "CheckPanel.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Puts a 200 by 150 panel in a shown 400 by 400 host that owns it, and counts OnChange calls.
struct ShownCheckPanel {
    QWidget host;
    TCheckPanel* panel;
    int changes = 0;
    ShownCheckPanel()
    {
        host.resize(400, 400);
        panel = new TCheckPanel(&host);
        panel->resize(200, 150);
        panel->OnChange = [this](QObject*) { ++changes; };
        host.show();
    }
    // isVisible also depends on the panel and host being shown, which the constructor ensures.
    bool ContentShown() const { return panel->GetContentPanel()->isVisible(); }
};

TEST(CheckPanel, StartsOpenAndUncheckedWithItsContent)
{
    ShownCheckPanel shown;
    TCheckPanel& panel = *shown.panel;
    EXPECT_EQ(panel.Caption(), "CheckPanel");
    EXPECT_EQ(panel.HeaderCheckBox()->text(), QStringLiteral("CheckPanel"));
    EXPECT_TRUE(panel.Open());
    EXPECT_FALSE(panel.Checked());
    ASSERT_NE(panel.GetContentPanel(), nullptr);
    EXPECT_TRUE(panel.GetContentPanel()->CreatedByPanel());
    EXPECT_TRUE(shown.ContentShown());
    EXPECT_TRUE(panel.Arrow()->Checked());
    // The content fills the panel below the header.
    EXPECT_EQ(panel.GetContentPanel()->y(), panel.Header()->height());
    EXPECT_EQ(panel.GetContentPanel()->width(), 200);
}

TEST(CheckPanel, HeaderCheckBoxOpensAndCloses)
{
    ShownCheckPanel shown;
    TCheckPanel& panel = *shown.panel;
    // The panel starts open and unchecked, so the first click checks it and keeps it open; the
    // second unchecks and closes it.
    QTest::mouseClick(panel.HeaderCheckBox(), Qt::LeftButton);
    EXPECT_TRUE(panel.Checked());
    EXPECT_TRUE(panel.Open());
    EXPECT_EQ(shown.changes, 1);
    QTest::mouseClick(panel.HeaderCheckBox(), Qt::LeftButton);
    EXPECT_FALSE(panel.Checked());
    EXPECT_FALSE(panel.Open());
    EXPECT_FALSE(shown.ContentShown());
    EXPECT_FALSE(panel.Arrow()->Checked());
    EXPECT_EQ(shown.changes, 2);
    // From code it acts as the click.
    panel.SetChecked(true);
    EXPECT_TRUE(panel.HeaderCheckBox()->isChecked());
    EXPECT_TRUE(panel.Open());
    EXPECT_TRUE(shown.ContentShown());
    EXPECT_EQ(shown.changes, 3);
    panel.SetChecked(true);
    EXPECT_EQ(shown.changes, 3);
}

// Closed, the header stays at the top and the content goes; opened again,
// the content fills the room below the header.
TEST(CheckPanel, ClosingKeepsTheHeaderAtTheTop)
{
    ShownCheckPanel shown;
    TCheckPanel& panel = *shown.panel;
    // Geometry is checked only once the host is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.host));
    QTest::mouseClick(panel.HeaderCheckBox(), Qt::LeftButton);
    // After the first click has checked the panel, each further click toggles checked and open
    // together: closed, open, closed.
    for (const bool open : {false, true, false}) {
        SCOPED_TRACE(open);
        QTest::mouseClick(panel.HeaderCheckBox(), Qt::LeftButton);
        ASSERT_EQ(panel.Open(), open);
        panel.layout()->activate();
        EXPECT_EQ(panel.Header()->y(), 0);
        EXPECT_EQ(panel.Header()->height(), panel.Header()->sizeHint().height()) << "the header grew";
        EXPECT_LT(panel.HeaderCheckBox()->mapTo(&panel, QPoint(0, 0)).y(), panel.Header()->sizeHint().height());
        if (open) {
            EXPECT_EQ(panel.GetContentPanel()->y(), panel.Header()->height());
            // Open content takes all of the 150 pixel height left below the header.
            EXPECT_EQ(panel.GetContentPanel()->height(), 150 - panel.Header()->height());
        }
    }
    // A tab moved in later takes the same place.
    auto* tab = new TCheckPanelTab(nullptr);
    // Deleting the content leaves the panel without one, so the parentless tab reparented next
    // becomes the new content.
    delete panel.GetContentPanel();
    tab->setParent(&panel);
    panel.SetOpen(true);
    QCoreApplication::processEvents();
    panel.layout()->activate();
    EXPECT_EQ(panel.GetContentPanel(), tab);
    EXPECT_EQ(tab->y(), panel.Header()->height());
    panel.SetOpen(false);
    panel.layout()->activate();
    EXPECT_EQ(panel.Header()->height(), panel.Header()->sizeHint().height());
}

TEST(CheckPanel, HeaderAreaAndArrowToggleOnlyOpen)
{
    ShownCheckPanel shown;
    TCheckPanel& panel = *shown.panel;
    QWidget* header = panel.Header();
    // The point halfway between the checkbox's right edge and the arrow, at mid header height,
    // holds no child, as the assert checks, so the click reaches the header itself.
    const QPoint freeArea((panel.HeaderCheckBox()->geometry().right() + panel.Arrow()->x()) / 2, header->height() / 2);
    ASSERT_EQ(header->childAt(freeArea), nullptr);
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, freeArea);
    EXPECT_FALSE(panel.Open());
    EXPECT_FALSE(shown.ContentShown());
    EXPECT_FALSE(panel.Arrow()->Checked());
    EXPECT_FALSE(panel.Checked());
    QTest::mouseClick(panel.Arrow(), Qt::LeftButton);
    EXPECT_TRUE(panel.Open());
    EXPECT_TRUE(shown.ContentShown());
    EXPECT_FALSE(panel.Checked());
    // Neither the header area nor the arrow touches Checked, so OnChange never fires here.
    EXPECT_EQ(shown.changes, 0);
    panel.SetOpen(false);
    EXPECT_FALSE(panel.Arrow()->Checked());
    EXPECT_EQ(shown.changes, 0);
}

TEST(CheckPanel, PressOnThePanelItselfIsAClick)
{
    ShownCheckPanel shown;
    TCheckPanel& panel = *shown.panel;
    int clicks = 0;
    panel.OnClick = [&](QObject* ASender) {
        EXPECT_EQ(ASender, &panel);
        ++clicks;
    };
    panel.SetOpen(false);
    // With the panel closed, the content is hidden, so a press at (100, 140) below the header
    // lands on the panel itself.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 140));
    EXPECT_EQ(clicks, 1);

    // Presses on the header or the content are theirs, not the panel's.
    panel.SetOpen(true);
    QWidget* header = panel.Header();
    const QPoint freeArea((panel.HeaderCheckBox()->geometry().right() + panel.Arrow()->x()) / 2, header->height() / 2);
    QTest::mouseClick(panel.GetContentPanel(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, freeArea);
    EXPECT_EQ(clicks, 1);
}

TEST(CheckPanel, ContentIsFreedWithThePanel)
{
    // The QPointer turns null once the tab is destroyed, which shows the panel's destructor freed
    // it.
    QPointer<TCheckPanelTab> content;
    {
        TCheckPanel panel;
        content = panel.GetContentPanel();
        ASSERT_FALSE(content.isNull());
    }
    EXPECT_TRUE(content.isNull());
}

TEST(CheckPanel, TakesOnlyTabsAsChildren)
{
    ShownCheckPanel shown;
    TCheckPanel& panel = *shown.panel;
    // The panel drops the button as a child and leaves it with no parent, so the unique_ptr must
    // free it.
    std::unique_ptr<QPushButton> button(new QPushButton(QStringLiteral("Go"), &panel));
    auto* extraTab = new TCheckPanelTab(&panel);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->parentWidget(), nullptr);
    EXPECT_EQ(extraTab->parentWidget(), &panel);
    EXPECT_EQ(panel.Header()->parentWidget(), &panel);
    // A second tab is kept but is not the content.
    EXPECT_NE(panel.GetContentPanel(), extraTab);

    // Content that moves away leaves no content; a tab moved in takes its place.
    TCheckPanelTab* content = panel.GetContentPanel();
    QWidget elsewhere;
    content->setParent(&elsewhere);
    EXPECT_EQ(panel.GetContentPanel(), nullptr);
    panel.SetOpen(false);
    panel.SetOpen(true);
    content->setParent(&panel);
    EXPECT_EQ(panel.GetContentPanel(), content);
    QCoreApplication::processEvents();
    // Moved back while the panel is open, the content is shown again and its own hidden flag is
    // cleared too.
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(content->isHidden());
    panel.SetOpen(false);
    EXPECT_FALSE(content->isVisible());
}

TEST(CheckPanel, ARefusedChildIsReportedOnceByItsClass)
{
    ShownCheckPanel shown;
    // Only the button is refused, so the exact captured text proves a single line naming its class
    // and none for the accepted tab.
    testing::internal::CaptureStderr();
    std::unique_ptr<QPushButton> button(new QPushButton(QStringLiteral("Go"), shown.panel));
    new TCheckPanelTab(shown.panel);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(button->parentWidget(), nullptr);
    EXPECT_EQ(said, "TCheckPanel: refused a child of class QPushButton; it now has no parent\n");
}

TEST(CheckPanel, CaptionAndSpacingReachTheHeader)
{
    TCheckPanel panel;
    panel.SetCaption("Options");
    EXPECT_EQ(panel.HeaderCheckBox()->text(), QStringLiteral("Options"));
    panel.SetCaptionBorderSpacingLeft(4);
    panel.SetCaptionBorderSpacingRight(6);
    panel.SetCaptionBorderSpacingTop(2);
    panel.SetCaptionBorderSpacingBottom(3);
    // QMargins order is left, top, right, bottom, so the four setters give (4, 2, 6, 3).
    EXPECT_EQ(panel.Header()->layout()->contentsMargins(), QMargins(4, 2, 6, 3));
}

} // namespace
