#include "TabPanel.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

TTabPanelTab::TTabPanelTab(QWidget* AParent) : QWidget(AParent)
{
    setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly, so that showing the panel does not show every page.
    hide();
    ParentChanged(false);
}

TTabPanelTab::~TTabPanelTab()
{
    if (FPanel) {
        TTabPanel* panel = FPanel;
        FPanel = nullptr;
        panel->RemovePage(this);
    }
}

void TTabPanelTab::SetCaption(const std::string& AValue)
{
    if (AValue == FCaption)
        return;
    FCaption = AValue;
    if (FPanel)
        FPanel->PageCaptionChanged(this);
}

int TTabPanelTab::Index() const { return FPanel ? FPanel->IndexOfPage(this) : -1; }

bool TTabPanelTab::event(QEvent* AEvent)
{
    const bool result = QWidget::event(AEvent);
    if (AEvent->type() == QEvent::ParentChange)
        ParentChanged(true);
    else if (AEvent->type() == QEvent::ShowToParent && FPanel)
        FPanel->PageShowRequested(this);
    else if (AEvent->type() == QEvent::ChildAdded)
        WatchDescendants(static_cast<QChildEvent*>(AEvent)->child());
    return result;
}

namespace {

bool ShownByItsView(const QWidget* AWidget)
{
    return qobject_cast<const QScrollBar*>(AWidget) || qobject_cast<const QHeaderView*>(AWidget) ||
        AWidget->objectName().startsWith(QLatin1String("qt_scrollarea_"));
}

} // namespace

// Qt tells only the control itself that it is shown (ShowToParent) or focused
// (FocusIn, which Qt sends even to a control on a hidden page), so the page
// watches every control below it, and every one added later.
void TTabPanelTab::WatchDescendants(QObject* AObject)
{
    if (!AObject->isWidgetType())
        return;
    AObject->installEventFilter(this);
    for (QObject* child : AObject->children())
        WatchDescendants(child);
}

bool TTabPanelTab::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::ChildAdded:
        WatchDescendants(static_cast<QChildEvent*>(AEvent)->child());
        break;
    case QEvent::ShowToParent:
        // The parts a view shows and hides by itself as its content changes
        // (scroll bars and their corners, a header) are no request to see
        // the page.
        if (ShownByItsView(static_cast<QWidget*>(AWatched)))
            break;
        [[fallthrough]];
    case QEvent::FocusIn:
        // A control that moved to another parent keeps the filter; only those
        // still on this page count.
        if (FPanel && isAncestorOf(static_cast<QWidget*>(AWatched)))
            FPanel->PageShowRequested(this);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TTabPanelTab::ParentChanged(bool AReparenting)
{
    auto* newPanel = qobject_cast<TTabPanel*>(parentWidget());
    if (FPanel && FPanel != newPanel) {
        TTabPanel* oldPanel = FPanel;
        FPanel = nullptr;
        oldPanel->RemovePage(this);
    }
    if (newPanel != nullptr && FPanel != newPanel) {
        FPanel = newPanel;
        newPanel->AddPage(this, AReparenting);
    }
}

TTabPanel::TTabPanel(QWidget* AParent) : QWidget(AParent), FLabel(new TTabbedLabel(this))
{
    setFocusPolicy(Qt::TabFocus);
    resize(150, 300);
    FLabel->FOwnerTabClick = [this](int ATab) { SetTabIndex(ATab); };
    PlaceChildren();
}

TTabPanel::~TTabPanel()
{
    // Qt frees child pages after this body; they must not call back into the panel.
    for (const QPointer<TTabPanelTab>& page : FPages)
        if (page)
            page->FPanel = nullptr;
    FPages.clear();
}

TTabPanelTab* TTabPanel::AddTab(const std::string& ACaption)
{
    DropVanishedPages();
    const std::string caption = ACaption.empty() ? "Tab" + std::to_string(TabCount() + 1) : ACaption;
    // Made with the panel as parent rather than moved in, so that it can be
    // shown at once (see AddPage).
    auto* page = new TTabPanelTab(this);
    page->SetCaption(caption);
    update();
    return page;
}

TTabPanelTab* TTabPanel::Page(int AIndex) const
{
    if (AIndex < 0 || AIndex >= TabCount())
        return nullptr;
    return FPages[static_cast<size_t>(AIndex)];
}

int TTabPanel::IndexOfPage(const TTabPanelTab* APage) const
{
    const auto found = std::find(FPages.begin(), FPages.end(), APage);
    return found == FPages.end() ? -1 : static_cast<int>(found - FPages.begin());
}

void TTabPanel::AddPage(TTabPanelTab* APage, bool AReparenting)
{
    DropVanishedPages();
    if (IndexOfPage(APage) >= 0)
        return;
    APage->hide();
    APage->setGeometry(PageArea());
    FPages.emplace_back(APage);
    RefreshLabelTabs();
    if (FTabIndex != -1)
        return;
    if (!AReparenting) {
        SetTabIndex(TabCount() - 1);
        return;
    }
    // QWidget::setParent leaves the widget hidden after it has told the widget
    // of its new parent, so the page is shown once the move is complete.
    FTabIndex = TabCount() - 1;
    FLabel->SetTabIndex(FTabIndex);
    QMetaObject::invokeMethod(
        this,
        [this, page = QPointer<TTabPanelTab>(APage)] {
            if (page && Page(FTabIndex) == page)
                page->show();
        },
        Qt::QueuedConnection);
}

void TTabPanel::RemovePage(const TTabPanelTab* APage)
{
    const int index = IndexOfPage(APage);
    if (index < 0)
        return;
    FPages.erase(FPages.begin() + index);
    DropVanishedPages();
    const int count = TabCount();
    if (index < FTabIndex) {
        --FTabIndex;
    } else if (index == FTabIndex) {
        // The shown page is gone: show the one that took its place, or the
        // last, so that the panel does not stand empty under its tabs.
        FTabIndex = -1;
        RefreshLabelTabs();
        SetTabIndex(std::min(index, count - 1));
        return;
    }
    RefreshLabelTabs();
}

void TTabPanel::DropVanishedPages()
{
    const auto gone = std::remove_if(FPages.begin(), FPages.end(),
                                     [](const QPointer<TTabPanelTab>& APage) { return APage.isNull(); });
    if (gone == FPages.end())
        return;
    const int current = FTabIndex >= 0 && FTabIndex < TabCount() ? FTabIndex : -1;
    const TTabPanelTab* shown = current >= 0 ? FPages[static_cast<size_t>(current)].data() : nullptr;
    FPages.erase(gone, FPages.end());
    FTabIndex = shown != nullptr ? IndexOfPage(shown) : -1;
    RefreshLabelTabs();
}

void TTabPanel::RefreshLabelTabs()
{
    TStrArray captions;
    captions.reserve(FPages.size());
    for (const QPointer<TTabPanelTab>& page : FPages)
        captions.push_back(page ? page->Caption() : std::string());
    FLabel->SetTabs(captions);
    FLabel->SetTabIndex(FTabIndex);
    update();
}

void TTabPanel::PageCaptionChanged(const TTabPanelTab* APage)
{
    const int index = IndexOfPage(APage);
    if (index < 0)
        return;
    FLabel->SetTabCaption(index, APage->Caption());
    update();
}

void TTabPanel::PageShowRequested(TTabPanelTab* APage)
{
    const int index = IndexOfPage(APage);
    if (index >= 0 && index != FTabIndex)
        SetTabIndex(index);
}

void TTabPanel::SetTabIndex(int AIndex)
{
    DropVanishedPages();
    if (AIndex == FTabIndex || AIndex < -1 || AIndex >= TabCount())
        return;
    TTabPanelTab* current = Page(FTabIndex);
    QWidget* focus = QApplication::focusWidget();
    const bool focusGoesAlong = current && focus && current->isAncestorOf(focus);
    FTabIndex = AIndex;
    if (AIndex == -1) {
        if (current)
            current->hide();
        return;
    }
    TTabPanelTab* page = FPages[static_cast<size_t>(AIndex)];
    page->setGeometry(PageArea());
    page->show();
    FLabel->SetTabIndex(AIndex);
    // The focus on the page going away moves to the page now shown (its
    // first control that takes it, else the panel), not to whatever follows
    // in the window's tab order.
    if (focusGoesAlong) {
        QWidget* next = nullptr;
        for (QWidget* w : page->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled() && !w->focusProxy()) {
                next = w;
                break;
            }
        (next ? next : static_cast<QWidget*>(this))->setFocus(Qt::OtherFocusReason);
    }
    if (current)
        current->hide();
}

void TTabPanel::SetTabsDrawBorders(bool AValue)
{
    FLabel->SetDrawTabBorders(AValue);
    update();
}

void TTabPanel::SetTabsDrawRects(bool AValue)
{
    FLabel->SetDrawTabRects(AValue);
    update();
}

void TTabPanel::SetTabsSpacing(int AValue)
{
    FLabel->SetTabSpacing(AValue);
    update();
}

void TTabPanel::SetTabsSpacingSidewards(bool AValue)
{
    FLabel->SetTabSpacingSidewards(AValue);
    update();
}

void TTabPanel::SetTabsStartPosition(int AValue)
{
    FLabel->SetTabStartPosition(AValue);
    update();
}

void TTabPanel::SetTabsBorderColor(TColor AValue)
{
    FLabel->SetTabBorderColor(AValue);
    update();
}

void TTabPanel::SetTabsAlignment(Qt::Alignment AValue)
{
    FLabel->SetTabAlignment(AValue);
    update();
}

void TTabPanel::SetTabsPosition(TTabPosition AValue)
{
    if (AValue == FTabsPosition)
        return;
    FTabsPosition = AValue;
    if (AValue == tpTop || AValue == tpBottom) {
        FLabelAtBottom = AValue == tpBottom;
        PlaceChildren();
    }
}

QRect TTabPanel::PageArea() const
{
    const int labelHeight = FLabel->height();
    return {0, FLabelAtBottom ? 0 : labelHeight, width(), std::max(height() - labelHeight, 0)};
}

void TTabPanel::PlaceChildren()
{
    const int labelHeight = FLabel->height();
    FLabel->setGeometry(0, FLabelAtBottom ? height() - labelHeight : 0, width(), labelHeight);
    const QRect area = PageArea();
    for (const QPointer<TTabPanelTab>& page : FPages)
        if (page)
            page->setGeometry(area);
}

void TTabPanel::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    PlaceChildren();
}
