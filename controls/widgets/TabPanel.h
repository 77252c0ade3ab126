#pragma once
// Pages under a tab strip: the panel shows the page of the selected tab and
// hides the others. A TTabPanelTab joins a panel by getting it as parent (in
// tab order) and leaves it by moving to another parent or being freed; either
// way the page list, the selection and the strip's captions stay in step, so
// the panel never holds a page that is gone.
//
// Showing a page, or showing or focusing any control on it (at any depth),
// selects that page: a control the program brings forward is never left on a
// hidden page. The parts a view shows by itself as its content changes (its
// scroll bars, their containers, its header) select nothing. Switching pages
// with the focus on the page going away moves it to the page shown.

#include "TabbedLabel.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TTabPanel;

class TTabPanelTab : public QWidget {
    Q_OBJECT
public:
    explicit TTabPanelTab(QWidget* AParent = nullptr);
    ~TTabPanelTab() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& AValue);
    // The page's position in its panel; -1 outside a panel.
    int Index() const;
    // A text for the owner; the page does not use it.
    std::string StrID;

protected:
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    friend class TTabPanel;
    void ParentChanged(bool AReparenting);
    void WatchDescendants(QObject* AObject);

    QPointer<TTabPanel> FPanel;
    std::string FCaption;
};

class TTabPanel : public QWidget {
    Q_OBJECT
public:
    explicit TTabPanel(QWidget* AParent = nullptr);
    ~TTabPanel() override;

    // Adds a page at the end; an empty caption becomes "Tab" and the new count.
    TTabPanelTab* AddTab(const std::string& ACaption);
    TTabPanelTab* Page(int AIndex) const;
    int IndexOfPage(const TTabPanelTab* APage) const;
    TTabbedLabel* Label() const { return FLabel; }

    int TabIndex() const { return FTabIndex; }
    // -1 hides every page; the current index and indices outside -1 ..
    // TabCount() - 1 change nothing.
    void SetTabIndex(int AIndex);
    int TabCount() const { return static_cast<int>(FPages.size()); }

    bool TabsDrawBorders() const { return FLabel->DrawTabBorders(); }
    void SetTabsDrawBorders(bool AValue);
    bool TabsDrawRects() const { return FLabel->DrawTabRects(); }
    void SetTabsDrawRects(bool AValue);
    int TabsSpacing() const { return FLabel->TabSpacing(); }
    void SetTabsSpacing(int AValue);
    bool TabsSpacingSidewards() const { return FLabel->TabSpacingSidewards(); }
    void SetTabsSpacingSidewards(bool AValue);
    int TabsStartPosition() const { return FLabel->TabStartPosition(); }
    void SetTabsStartPosition(int AValue);
    TColor TabsBorderColor() const { return FLabel->TabBorderColor(); }
    void SetTabsBorderColor(TColor AValue);
    Qt::Alignment TabsAlignment() const { return FLabel->TabAlignment(); }
    void SetTabsAlignment(Qt::Alignment AValue);
    // tpLeft and tpRight leave the strip where it is.
    TTabPosition TabsPosition() const { return FTabsPosition; }
    void SetTabsPosition(TTabPosition AValue);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    friend class TTabPanelTab;
    void AddPage(TTabPanelTab* APage, bool AReparenting);
    void RemovePage(const TTabPanelTab* APage);
    void PageCaptionChanged(const TTabPanelTab* APage);
    void PageShowRequested(TTabPanelTab* APage);
    void DropVanishedPages();
    void RefreshLabelTabs();
    void PlaceChildren();
    QRect PageArea() const;

    TTabbedLabel* FLabel;
    std::vector<QPointer<TTabPanelTab>> FPages;
    int FTabIndex = -1;
    TTabPosition FTabsPosition = tpTop;
    bool FLabelAtBottom = false;
};
