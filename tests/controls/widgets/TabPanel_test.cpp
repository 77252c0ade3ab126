/*
 * Covers TTabPanel: pages are TTabPanelTab children, and a TTabbedLabel strip, reached as Label(),
 * shows their captions. A page becomes current through SetTabIndex, a click on the strip, or
 * showing or focusing something on it. The panel keeps its page list, the strip's tabs and the
 * current index in step when pages are added, created directly with the panel as parent, deleted
 * or moved to another parent. Strip settings set on the panel arrive at the label.
 */
#include "TabPanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The host is shown, so visibility and focus behave as in a real window; the panel is 300 by 200
// inside it.
struct ShownTabPanel {
    QWidget host;
    TTabPanel* panel;
    ShownTabPanel()
    {
        host.resize(400, 400);
        panel = new TTabPanel(&host);
        panel->resize(300, 200);
        host.show();
    }
    // isVisible per page in tab order, so a shown host shows exactly the current page.
    std::vector<bool> Visible() const
    {
        std::vector<bool> result;
        for (int i = 0; i < panel->TabCount(); ++i)
            result.push_back(panel->Page(i)->isVisible());
        return result;
    }
    // Paints the strip and clicks at x in it.
    void ClickStrip(int AX) const
    {
        (void)panel->Label()->grab();
        // y 10 lies inside the strip, which the geometry checks show as 25 pixels high.
        QTest::mouseClick(panel->Label(), Qt::LeftButton, Qt::NoModifier, QPoint(AX, 10));
    }
};

TEST(TabPanel, AddingPagesNamesThemAndSelectsTheFirst)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    EXPECT_EQ(panel.TabIndex(), -1);
    TTabPanelTab* first = panel.AddTab("General");
    EXPECT_EQ(panel.TabIndex(), 0);
    panel.AddTab("Extra");
    // An empty caption becomes "Tab" plus the page's 1-based position, here "Tab3". Adding more
    // pages leaves the first selected.
    TTabPanelTab* third = panel.AddTab("");
    EXPECT_EQ(third->Caption(), "Tab3");
    EXPECT_EQ(panel.TabIndex(), 0);
    EXPECT_EQ(panel.Label()->Tabs(), (TStrArray{"General", "Extra", "Tab3"}));
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(first->parentWidget(), &panel);
    EXPECT_EQ(third->Index(), 2);
    // The page fills the panel below the 25-pixel strip.
    EXPECT_EQ(first->geometry(), QRect(0, 25, 300, 175));
    // A page created with the panel as parent joins it too.
    auto* direct = new TTabPanelTab(&panel);
    // A page constructed with the panel as parent joins at the end, as index 3, and stays hidden.
    EXPECT_EQ(direct->Index(), 3);
    EXPECT_TRUE(direct->isHidden());
    EXPECT_EQ(panel.TabCount(), 4);
}

TEST(TabPanel, SetTabIndexShowsOnePageOrNone)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    for (int i = 0; i < 3; ++i)
        panel.AddTab("");
    panel.SetTabIndex(2);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(panel.Label()->TabIndex(), 2);
    // Indices at or above the page count, or below -1, are ignored. -1 deselects and hides every
    // page.
    panel.SetTabIndex(3); // the page count: ignored
    panel.SetTabIndex(-2);
    EXPECT_EQ(panel.TabIndex(), 2);
    panel.SetTabIndex(-1);
    EXPECT_EQ(panel.TabIndex(), -1);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, false, false}));
    panel.SetTabIndex(0);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{true, false, false}));
}

TEST(TabPanel, ClickOnTheStripAndShowRequestsSelectPages)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    for (int i = 0; i < 3; ++i)
        panel.AddTab("");
    panel.SetTabsStartPosition(0);
    panel.Label()->SetFixedTabWidth(50);
    // With 50-pixel tabs starting at 0, x 120 falls in the third tab, which covers 100 to 149.
    shown.ClickStrip(120);
    EXPECT_EQ(panel.TabIndex(), 2);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, false, true}));
    // Showing a hidden page brings its tab forward.
    panel.Page(1)->show();
    // Showing a hidden page selects it, and the strip follows.
    EXPECT_EQ(panel.TabIndex(), 1);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(panel.Label()->TabIndex(), 1);
}

// A host that listens to the strip itself adds to the panel's switching: its
// handler runs after the page changed, on every click.
TEST(TabPanel, HostTabClickHandlerRunsAfterThePageSwitch)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    for (int i = 0; i < 3; ++i)
        panel.AddTab("");
    panel.SetTabsStartPosition(0);
    panel.Label()->SetFixedTabWidth(50);
    std::vector<std::pair<int, int>> calls; // clicked tab, page shown then
    // Setting the strip's OnTabClick does not cut the panel's own switching. Each recorded pair
    // shows the page already switched when the handler runs.
    panel.Label()->OnTabClick = [&](QObject* ASender, int ATab) {
        EXPECT_EQ(ASender, panel.Label());
        calls.emplace_back(ATab, panel.TabIndex());
    };
    // x 70, 120 and 10 hit tabs 1, 2 and 0.
    shown.ClickStrip(70);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, true, false}));
    shown.ClickStrip(120);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, false, true}));
    shown.ClickStrip(10);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(panel.Label()->TabIndex(), 0);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {0, 0}}));
}

TEST(TabPanel, ShowingOrFocusingAControlOnAHiddenPageSelectsThatPage)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    for (int i = 0; i < 3; ++i)
        panel.AddTab("");
    auto* edit = new QLineEdit(panel.Page(1));
    // A control nested in a container, added after the page joined the panel.
    auto* group = new QWidget(panel.Page(2));
    auto* button = new QPushButton(QStringLiteral("go"), group);
    // Focus is only given within an active window, so the host is activated first.
    shown.host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.host));
    ASSERT_EQ(panel.TabIndex(), 0);

    // Focusing a control on page 1 selects page 1 and keeps the focus on that control.
    edit->setFocus();
    EXPECT_EQ(panel.TabIndex(), 1);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(edit->hasFocus());

    button->hide();
    EXPECT_EQ(panel.TabIndex(), 1);
    // Hiding the nested button changes nothing. Showing it again selects page 2, though it sits
    // inside a container added after the page joined.
    button->show();
    EXPECT_EQ(panel.TabIndex(), 2);
    EXPECT_TRUE(button->isVisible());

    // Focusing a control of the shown page changes nothing; a control
    // moved off the pages no longer pulls one forward.
    group->setFocus();
    // The group is on the current page, so focusing it changes nothing. The edit, once reparented
    // to the host, no longer pulls a page forward.
    EXPECT_EQ(panel.TabIndex(), 2);
    edit->setParent(&shown.host);
    edit->show();
    edit->setFocus();
    EXPECT_EQ(panel.TabIndex(), 2);
}

TEST(TabPanel, CaptionChangeReachesTheStrip)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    panel.AddTab("a");
    TTabPanelTab* second = panel.AddTab("b");
    second->SetCaption("Second");
    EXPECT_EQ(panel.Label()->Tabs(), (TStrArray{"a", "Second"}));
    // A tab without a panel reports index -1, and setting its caption goes through with no strip
    // to update.
    TTabPanelTab loose;
    loose.SetCaption("Loose");
    EXPECT_EQ(loose.Index(), -1);
}

TEST(TabPanel, PagesThatAreFreedOrMovedLeaveThePanel)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    TTabPanelTab* pages[5];
    for (auto*& page : pages)
        page = panel.AddTab("");
    panel.SetTabIndex(2);

    // A page before the shown one: the selection follows its page.
    delete pages[0];
    EXPECT_EQ(panel.TabCount(), 4);
    EXPECT_EQ(panel.TabIndex(), 1);
    EXPECT_EQ(panel.Page(1), pages[2]);
    EXPECT_EQ(panel.Label()->Tabs(), (TStrArray{"Tab2", "Tab3", "Tab4", "Tab5"}));
    EXPECT_EQ(panel.Label()->TabIndex(), 1);

    // The shown page: the one that took its place is shown.
    delete pages[2];
    EXPECT_EQ(panel.TabCount(), 3);
    EXPECT_EQ(panel.TabIndex(), 1);
    EXPECT_EQ(panel.Page(1), pages[3]);
    EXPECT_TRUE(pages[3]->isVisible());

    // A page moved to another parent leaves as well.
    QWidget elsewhere;
    // A page moved to another parent leaves at once. Its Index becomes -1, and later caption
    // changes no longer reach the strip.
    pages[4]->setParent(&elsewhere);
    EXPECT_EQ(pages[4]->Index(), -1);
    EXPECT_EQ(panel.TabCount(), 2);
    EXPECT_EQ(panel.Label()->Tabs(), (TStrArray{"Tab2", "Tab4"}));
    pages[4]->SetCaption("Moved");
    EXPECT_EQ(panel.Label()->Tabs(), (TStrArray{"Tab2", "Tab4"}));

    // Everything the panel offers still works on the pages that are left.
    panel.Label()->SetFixedTabWidth(50);
    // With pages[1] and pages[3] left, x 10 hits tab 0.
    shown.ClickStrip(10);
    EXPECT_EQ(panel.TabIndex(), 0);
    panel.SetTabIndex(1);
    EXPECT_EQ(shown.Visible(), (std::vector<bool>{false, true}));
    pages[3]->SetCaption("Four");
    EXPECT_EQ(panel.Label()->Tabs(), (TStrArray{"Tab2", "Four"}));

    // The last shown page gone: the previous one is shown; then none at all.
    delete pages[3];
    // Deleting the last page while it is current falls back to the one before it. Deleting the
    // final page leaves count 0 and index -1, after which clicks and SetTabIndex(0) change
    // nothing.
    EXPECT_EQ(panel.TabIndex(), 0);
    delete pages[1];
    EXPECT_EQ(panel.TabCount(), 0);
    EXPECT_EQ(panel.TabIndex(), -1);
    shown.ClickStrip(10);
    panel.SetTabIndex(0);
    EXPECT_EQ(panel.TabIndex(), -1);
    // A page that comes back is selected again.
    pages[4]->setParent(&panel);
    // A page reparented into an empty panel is selected at once. Its becoming visible is checked
    // only after the event loop has run.
    EXPECT_EQ(panel.TabIndex(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pages[4]->isVisible());
    EXPECT_FALSE(pages[4]->isHidden());
}

TEST(TabPanel, FreeingThePanelFreesItsPages)
{
    QPointer<TTabPanelTab> page;
    {
        TTabPanel panel;
        page = panel.AddTab("x");
        panel.AddTab("y");
    }
    // The panel owns its pages, so leaving the scope deletes them and the QPointer goes null.
    EXPECT_TRUE(page.isNull());
}

TEST(TabPanel, TabsPositionMovesTheStrip)
{
    ShownTabPanel shown;
    TTabPanel& panel = *shown.panel;
    TTabPanelTab* page = panel.AddTab("x");
    // At the bottom the strip takes the last 25 rows and the page moves to the top.
    panel.SetTabsPosition(tpBottom);
    EXPECT_EQ(panel.Label()->geometry(), QRect(0, 175, 300, 25));
    EXPECT_EQ(page->geometry(), QRect(0, 0, 300, 175));
    // tpLeft is expected to leave the strip at the bottom geometry.
    panel.SetTabsPosition(tpLeft);
    EXPECT_EQ(panel.Label()->geometry(), QRect(0, 175, 300, 25));
    panel.SetTabsPosition(tpTop);
    EXPECT_EQ(panel.Label()->y(), 0);
    // Back at the top, a resize lays the page out again below the strip.
    panel.resize(300, 300);
    EXPECT_EQ(page->geometry(), QRect(0, 25, 300, 275));
}

TEST(TabPanel, StripSettingsReachTheLabel)
{
    // The panel is never shown here; each setter is expected to reach the label at once.
    TTabPanel panel;
    panel.SetTabsStartPosition(12);
    panel.SetTabsSpacing(4);
    panel.SetTabsDrawRects(true);
    panel.SetTabsDrawBorders(false);
    panel.SetTabsSpacingSidewards(true);
    panel.SetTabsBorderColor(0x00112233);
    const TTabbedLabel& label = *panel.Label();
    EXPECT_EQ(label.TabStartPosition(), 12);
    EXPECT_EQ(label.TabSpacing(), 4);
    EXPECT_TRUE(label.DrawTabRects());
    EXPECT_FALSE(label.DrawTabBorders());
    EXPECT_TRUE(label.TabSpacingSidewards());
    EXPECT_EQ(label.TabBorderColor(), 0x00112233u);
}

} // namespace
