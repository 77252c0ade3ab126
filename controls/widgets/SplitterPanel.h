#pragma once
// A container with exactly two sides, A and B, side by side or one above the
// other, and a bar between them that the user drags. The division survives
// resizing according to a resize behaviour and is exposed as a ratio, also in
// ten-thousandths, which is what settings files keep.
//
// Geometry along the axis (width side by side, height stacked): side A from 0
// to SplitterPosition, one pixel of gap, the bar (S pixels, 5), side B in the
// rest. The ratio is (A + S / 2) / D for a panel of size D. The bar only
// exists once the panel has been shown: before that the ratio and the fixed
// size are only stored, and the first show applies them. Positions are clamped
// so that each side keeps its minimum size (50).

#include "StyleSplitter.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

enum TSplitterPanelOrientation { soHorizontal = 0, soVertical = 1 };

enum TSplitterPanelResizeBehavior {
    rbProportional = 0,
    rbFixedSideA = 1,
    rbFixedSideB = 2,
    rbMiddle = 3,
    rbThirdOne = 4,
    rbThirdTwo = 5
};

class TSplitterPanel;

// One side of a splitter panel; callers put their controls on it. A side given
// a splitter panel as parent takes its first free slot; a third side is
// refused (moved out to no parent). A side that leaves frees its slot.
class TSplitterPanelSide : public QWidget {
    Q_OBJECT
public:
    explicit TSplitterPanelSide(QWidget* AParent = nullptr);

    bool CreatedByPanel() const { return FCreatedByPanel; }

protected:
    bool event(QEvent* AEvent) override;

private:
    friend class TSplitterPanel;
    void ParentChanged();

    QPointer<TSplitterPanel> FPanel;
    bool FCreatedByPanel = false;
};

class TSplitterPanel : public QWidget {
    Q_OBJECT
public:
    explicit TSplitterPanel(QWidget* AParent = nullptr);
    ~TSplitterPanel() override;

    TSplitterPanelSide* SideA() const { return FSideA; }
    TSplitterPanelSide* SideB() const { return FSideB; }

    TStyleSplitterStyle SplitterStyle() const { return FSplitterStyle; }
    void SetSplitterStyle(TStyleSplitterStyle AValue);
    TSplitterPanelOrientation SplitterOrientation() const { return FOrientation; }
    void SetSplitterOrientation(TSplitterPanelOrientation AValue);
    TSplitterPanelResizeBehavior ResizeBehavior() const { return FResizeBehavior; }
    void SetResizeBehavior(TSplitterPanelResizeBehavior AValue);

    // Side A's size along the axis; reading it on a shown panel first takes
    // side A's current size (and recomputes the ratio).
    int SplitterPosition();
    void SetSplitterPosition(int AValue);

    double SplitterRatio() const;
    // The ratio in ten-thousandths, rounded half to even; -10000 while unknown.
    int32_t GetSplitterRatioInt() const;
    // True when the panel is shown and the position could be clamped; False for
    // a value outside 0 <= n < 10000 (nothing changes), and before the first
    // show, when the ratio is only stored.
    bool SetSplitterRatioInt(int32_t AValue);
    bool SetSplitterRatio(double AValue);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void childEvent(QChildEvent* AEvent) override;

private:
    friend class TSplitterPanelSide;
    bool AcceptSide(TSplitterPanelSide* ASide);
    void ReleaseSide(TSplitterPanelSide* ASide);

    int PanelSize() const;
    int BarSize() const;
    int AlongAxis(const QWidget& AWidget) const;
    int MinimumAlongAxis(const QWidget& AWidget) const;
    void SetSpan(QWidget& AWidget, int AStart, int ASize);
    void PlaceSides();
    bool ClampPosition(int& APosition) const;
    void MoveBar(int& APosition, bool ARecomputeRatio, bool ARecomputeFixed);
    void RecomputeRatio();
    void RecomputeFixedSize();
    void ApplyResizeBehavior();
    void CreateBar();

    QPointer<TSplitterPanelSide> FSideA;
    QPointer<TSplitterPanelSide> FSideB;
    QPointer<TStyleSplitter> FBar;
    TStyleSplitterStyle FSplitterStyle = ssStyleNone;
    TSplitterPanelOrientation FOrientation = soHorizontal;
    TSplitterPanelResizeBehavior FResizeBehavior = rbProportional;
    int FPosition = 98;
    double FRatio = -1;
    int FFixedSize = -1;
    bool FReady = true;
    bool FShownOnce = false;
    bool FDestroying = false;
};
