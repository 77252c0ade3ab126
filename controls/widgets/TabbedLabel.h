#pragma once
// A light tab strip drawn as text: a row of captions, the selected one in bold,
// separated by vertical lines or drawn as open rectangles. A press selects the
// tab under the mouse. Which tab lies under the mouse is read from the right
// edges of the last painting, so a label that was never painted takes no click.
// Right to left (the label's layout direction) the strip is mirrored: the
// first tab stands at the right, and the edges count from the right edge.

#include "QtBridge.h"

#include "QorTypes.h"

#include <QWidget>
#include <functional>
#include <string>

class TTabbedLabel : public QWidget {
    Q_OBJECT
public:
    explicit TTabbedLabel(QWidget* AParent = nullptr);

    const TStrArray& Tabs() const { return FTabs; }
    // Copies the captions; selects the first tab when there is one.
    void SetTabs(const TStrArray& ATabs);
    // Sets one caption; an index beyond the last tab appends empty tabs up to it.
    void SetTabCaption(int AIndex, const std::string& ACaption);
    int TabCount() const { return static_cast<int>(FTabs.size()); }

    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int AValue);
    bool TabSelectedBold() const { return FTabSelectedBold; }
    void SetTabSelectedBold(bool AValue);
    int FixedTabWidth() const { return FFixedTabWidth; }
    void SetFixedTabWidth(int AValue);
    int TabSpacing() const { return FTabSpacing; }
    void SetTabSpacing(int AValue);
    bool DrawTabBorders() const { return FDrawTabBorders; }
    void SetDrawTabBorders(bool AValue);
    bool DrawTabRects() const { return FDrawTabRects; }
    void SetDrawTabRects(bool AValue);
    TColor TabBorderColor() const { return FTabBorderColor; }
    void SetTabBorderColor(TColor AValue);
    bool TabSpacingSidewards() const { return FTabSpacingSidewards; }
    void SetTabSpacingSidewards(bool AValue);
    int TabStartPosition() const { return FTabStartPosition; }
    void SetTabStartPosition(int AValue);
    // Kept for the owner; the drawing does not use it.
    Qt::Alignment TabAlignment() const { return FTabAlignment; }
    void SetTabAlignment(Qt::Alignment AValue);

    // The far edge of every tab as last painted, counted from the leading edge
    // (the left one, the right one right to left).
    const TIntArray& TabEdges() const { return FTabEdges; }

    QSize sizeHint() const override;

    std::function<void(QObject* Sender, int ATab)> OnTabClick;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    friend class TTabPanel;
    void UpdateCursor();
    void SizeChanged();

    // A panel that owns the label switches its page here, before OnTabClick,
    // so that a host's handler adds to the switch instead of replacing it.
    std::function<void(int ATab)> FOwnerTabClick;

    TStrArray FTabs;
    TIntArray FTabEdges;
    int FTabIndex = -1;
    bool FTabSelectedBold = true;
    int FFixedTabWidth = 0;
    int FTabSpacing = 15;
    bool FDrawTabBorders = true;
    bool FDrawTabRects = false;
    TColor FTabBorderColor = clBtnShadow;
    bool FTabSpacingSidewards = false;
    int FTabStartPosition = 0;
    Qt::Alignment FTabAlignment = Qt::AlignLeft;
};
