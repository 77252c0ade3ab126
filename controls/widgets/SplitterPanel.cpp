/*
 * Splits a panel into two side widgets with a bar between them along one axis. FPosition is side
 * A's size, and PlaceSides lays out side A, the bar one pixel later, and side B in the rest. Each
 * side registers with the panel it is parented to through AcceptSide and leaves through
 * ReleaseSide. The bar is created only at the first show. Before that, position, ratio and fixed
 * size are only stored; showEvent applies them. After that, panel resizes reapply the resize
 * behaviour from FRatio or FFixedSize, which bar moves recompute.
 */
#include "SplitterPanel.h"

#include "ChildGuard.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>
#include <cmath>

namespace {

// The bar's size used in the arithmetic while no bar exists yet.
constexpr int kDefaultBarSize = 5;
// Each side's minimum along both axes; ClampPosition keeps the bar between the two minima.
constexpr int kSideMinimum = 50;

// Round half to even (the default floating-point rounding mode).
int RoundHalfEven(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }

} // namespace

TSplitterPanelSide::TSplitterPanelSide(QWidget* AParent) : QWidget(AParent)
{
    setMinimumSize(kSideMinimum, kSideMinimum);
    // The side registers at once with the panel it was created in.
    ParentChanged();
}

bool TSplitterPanelSide::event(QEvent* AEvent)
{
    // The base handler runs first, so parentWidget already names the new parent.
    const bool result = QWidget::event(AEvent);
    if (AEvent->type() == QEvent::ParentChange)
        ParentChanged();
    return result;
}

void TSplitterPanelSide::ParentChanged()
{
    auto* newPanel = qobject_cast<TSplitterPanel*>(parentWidget());
    if (FPanel && FPanel != newPanel) {
        TSplitterPanel* oldPanel = FPanel;
        // FPanel is cleared before ReleaseSide, so the old panel sees no link back to this side.
        FPanel = nullptr;
        oldPanel->ReleaseSide(this);
    }
    if (newPanel == nullptr || FPanel == newPanel)
        return;
    if (newPanel->AcceptSide(this)) {
        FPanel = newPanel;
        return;
    }
    // A panel holds two sides; a third one goes back to its creator.
    hide();
    // A side the panel refuses is hidden and left without a parent.
    setParent(nullptr);
}

TSplitterPanel::TSplitterPanel(QWidget* AParent) : QWidget(AParent)
{
    resize(200, 200);
    for (int i = 0; i < 2; ++i) {
        auto* side = new TSplitterPanelSide(this);
        side->FCreatedByPanel = true;
    }
    PlaceSides();
}

TSplitterPanel::~TSplitterPanel()
{
    // With FDestroying set, AcceptSide refuses every side while the sides are freed.
    FDestroying = true;
    // Qt frees the sides with the panel; they must not call back into it then.
    for (TSplitterPanelSide* side : {FSideA.data(), FSideB.data()})
        if (side != nullptr)
            side->FPanel = nullptr;
}

bool TSplitterPanel::AcceptSide(TSplitterPanelSide* ASide)
{
    if (FDestroying)
        return false;
    // A side already held is accepted again without changing which slot it holds.
    if (FSideA == ASide || FSideB == ASide)
        return true;
    if (!FSideA)
        FSideA = ASide;
    else if (!FSideB)
        FSideB = ASide;
    else
        return false;
    PlaceSides();
    return true;
}

void TSplitterPanel::ReleaseSide(TSplitterPanelSide* ASide)
{
    if (FSideA == ASide)
        FSideA = nullptr;
    if (FSideB == ASide)
        FSideB = nullptr;
}

void TSplitterPanel::childEvent(QChildEvent* AEvent)
{
    QWidget::childEvent(AEvent);
    if (AEvent->added())
        RefuseChildLater(*this, AEvent->child(), [](const QWidget& AChild) {
            return AChild.inherits("TSplitterPanelSide") || AChild.inherits("TStyleSplitter");
        });
}

int TSplitterPanel::AlongAxis(const QWidget& AWidget) const
{
    return FOrientation == soHorizontal ? AWidget.width() : AWidget.height();
}

int TSplitterPanel::MinimumAlongAxis(const QWidget& AWidget) const
{
    return FOrientation == soHorizontal ? AWidget.minimumWidth() : AWidget.minimumHeight();
}

int TSplitterPanel::PanelSize() const { return AlongAxis(*this); }

int TSplitterPanel::BarSize() const { return FBar ? AlongAxis(*FBar) : kDefaultBarSize; }

void TSplitterPanel::SetSpan(QWidget& AWidget, int AStart, int ASize)
{
    if (FOrientation == soHorizontal)
        AWidget.setGeometry(AStart, 0, std::max(ASize, 0), height());
    else
        AWidget.setGeometry(0, AStart, width(), std::max(ASize, 0));
}

void TSplitterPanel::PlaceSides()
{
    if (FSideA)
        SetSpan(*FSideA, 0, FPosition);
    // One pixel is left between side A and the bar. Example: position 100 and bar 5 in a 200
    // panel: A gets 0..100, the bar starts at 101, and B starts at 106 with width 94.
    const int barStart = FPosition + 1;
    if (FBar) {
        FBar->SetAlign(FOrientation == soHorizontal ? TStyleSplitter::baLeft : TStyleSplitter::baTop);
        // The bar is always given kDefaultBarSize; BarSize then reads its actual width.
        SetSpan(*FBar, barStart, kDefaultBarSize);
    }
    if (FSideB) {
        const int start = barStart + BarSize();
        SetSpan(*FSideB, start, PanelSize() - start);
    }
}

bool TSplitterPanel::ClampPosition(int& APosition) const
{
    if (!FSideA || !FSideB)
        return false;
    const int lower = MinimumAlongAxis(*FSideA);
    const int upper = PanelSize() - MinimumAlongAxis(*FSideB);
    // Example: minima 50 and a panel of 200 clamp into 50..150. The result is false when there is
    // no room between the bounds, though APosition is clamped anyway.
    APosition = std::min(std::max(APosition, lower), upper);
    return lower < upper;
}

void TSplitterPanel::MoveBar(int& APosition, bool ARecomputeRatio, bool ARecomputeFixed)
{
    if (!FBar || !FSideA || !FSideB)
        return;
    // While FReady is false, a resizeEvent only places the sides and does not reapply the
    // behaviour.
    FReady = false;
    // A request of 0 or at least the panel size is ignored; side A keeps its width and the
    // position is read back from it.
    if (APosition > 0 && APosition < PanelSize())
        SetSpan(*FSideA, 0, APosition);
    // Side A's minimum size may have overruled the request.
    APosition = AlongAxis(*FSideA);
    FPosition = APosition;
    PlaceSides();
    // Fixed behaviours always refresh the ratio too, so SplitterRatio stays in step.
    if (ARecomputeRatio || FResizeBehavior == rbFixedSideA || FResizeBehavior == rbFixedSideB)
        RecomputeRatio();
    if (ARecomputeFixed)
        RecomputeFixedSize();
    FReady = true;
}

void TSplitterPanel::RecomputeRatio()
{
    if (!FBar || !FSideA)
        return;
    const int size = PanelSize();
    const int sideA = AlongAxis(*FSideA);
    // The ratio is measured to the bar's centre. Example: side A 100, bar 5, panel 200 give 102.5
    // / 200 = 0.5125.
    if (size > 0 && sideA > 0)
        FRatio = (sideA + BarSize() * 0.5) / size;
}

void TSplitterPanel::RecomputeFixedSize()
{
    if (!FBar || !FSideA)
        return;
    if (FResizeBehavior == rbFixedSideA)
        FFixedSize = AlongAxis(*FSideA);
    else if (FResizeBehavior == rbFixedSideB)
        // Side B's room counts the gap before the bar, so that the target
        // D - fixed - S gives side B back exactly its size.
        FFixedSize = PanelSize() - AlongAxis(*FSideA) - BarSize();
}

void TSplitterPanel::ApplyResizeBehavior()
{
    if (!FShownOnce)
        return;
    const double size = PanelSize();
    const double halfBar = BarSize() * 0.5;
    int target = 0;
    switch (FResizeBehavior) {
    case rbProportional:
        if (FRatio < 0)
            return;
        // This is the inverse of RecomputeRatio: 0.5125 x 200 - 2.5 = 100.
        target = RoundHalfEven(FRatio * size - halfBar);
        break;
    case rbFixedSideA:
        if (FFixedSize < 0)
            return;
        target = FFixedSize;
        break;
    case rbFixedSideB:
        if (FFixedSize < 0)
            return;
        // Example: panel 200, side A 100 and bar 5 give a fixed size of 95. At panel 300 the
        // target is 200, and B is 300 - 206 = 94, as before.
        target = PanelSize() - FFixedSize - BarSize();
        break;
    case rbMiddle:
        target = RoundHalfEven(size * 0.5 - halfBar);
        break;
    case rbThirdOne:
        target = RoundHalfEven(size / 3 - halfBar);
        break;
    case rbThirdTwo:
        target = RoundHalfEven(size / 3 * 2 - halfBar);
        break;
    }
    // Nothing moves when the clamp finds no room or the target equals the current position.
    if (ClampPosition(target) && target != FPosition) {
        FPosition = target;
        MoveBar(target, false, false);
    }
}

void TSplitterPanel::CreateBar()
{
    if (FBar)
        return;
    FBar = new TStyleSplitter(this);
    FBar->SetStyle(FSplitterStyle);
    FBar->OnCanOffset = [this](QObject*, int& ANewOffset, bool& AAccept) {
        // The bar's offset is one past side A's size, so it is converted to a position, clamped,
        // and converted back.
        int position = ANewOffset - 1;
        if (!ClampPosition(position)) {
            AAccept = false;
            return;
        }
        ANewOffset = position + 1;
    };
    FBar->OnMoved = [this](QObject*) {
        // Dragging sets the position from the bar's coordinate less the one-pixel gap, and
        // refreshes ratio and fixed size.
        FPosition = (FOrientation == soHorizontal ? FBar->x() : FBar->y()) - 1;
        PlaceSides();
        RecomputeRatio();
        RecomputeFixedSize();
    };
    FBar->show();
}

void TSplitterPanel::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    if (FShownOnce)
        return;
    FShownOnce = true;
    CreateBar();
    PlaceSides();
    int position = FPosition;
    MoveBar(position, false, false);
    // Only values not restored before the first show are taken from the current layout.
    if (FRatio < 0)
        RecomputeRatio();
    if (FFixedSize < 0)
        RecomputeFixedSize();
    // A ratio or fixed size restored before the panel was shown takes effect now.
    ApplyResizeBehavior();
}

void TSplitterPanel::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    if (FReady)
        ApplyResizeBehavior();
    PlaceSides();
}

void TSplitterPanel::SetSplitterStyle(TStyleSplitterStyle AValue)
{
    if (AValue == FSplitterStyle)
        return;
    FSplitterStyle = AValue;
    if (FBar)
        FBar->SetStyle(AValue);
}

void TSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation AValue)
{
    if (AValue == FOrientation)
        return;
    FOrientation = AValue;
    PlaceSides();
    if (FShownOnce) {
        int position = FPosition;
        MoveBar(position, false, false);
    }
}

void TSplitterPanel::SetResizeBehavior(TSplitterPanelResizeBehavior AValue)
{
    if (AValue == FResizeBehavior)
        return;
    FResizeBehavior = AValue;
    RecomputeFixedSize();
    // These behaviours preset their ratio; a fixed size is recomputed for the fixed behaviours.
    if (AValue == rbMiddle)
        FRatio = 0.5;
    else if (AValue == rbThirdOne)
        FRatio = 1.0 / 3;
    else if (AValue == rbThirdTwo)
        FRatio = 2.0 / 3;
    ApplyResizeBehavior();
}

int TSplitterPanel::SplitterPosition()
{
    if (FShownOnce && FSideA) {
        // After the first show the position is read back from side A, which may differ from a
        // clamped request.
        FPosition = AlongAxis(*FSideA);
        RecomputeRatio();
    }
    return FPosition;
}

void TSplitterPanel::SetSplitterPosition(int AValue)
{
    if (AValue == FPosition)
        return;
    // A negative value becomes 0. Before the first show the value is only stored, and showEvent
    // applies it.
    FPosition = std::max(AValue, 0);
    if (FShownOnce) {
        int position = FPosition;
        MoveBar(position, true, true);
    }
}

double TSplitterPanel::SplitterRatio() const
{
    const int size = PanelSize();
    if (!FSideA || !FBar || size <= 0)
        return FRatio;
    return (AlongAxis(*FSideA) + BarSize() * 0.5) / size;
}

// The ratio in ten-thousandths: 0.5125 gives 5125.
int32_t TSplitterPanel::GetSplitterRatioInt() const { return RoundHalfEven(SplitterRatio() * 10000); }

bool TSplitterPanel::SetSplitterRatioInt(int32_t AValue) { return SetSplitterRatio(AValue / 10000.0); }

bool TSplitterPanel::SetSplitterRatio(double AValue)
{
    // Values outside [0, 1) are rejected; a NaN fails this check as well.
    if (!(AValue >= 0 && AValue < 1))
        return false;
    if (FBar) {
        int position = RoundHalfEven(AValue * PanelSize() - BarSize() * 0.5);
        if (!ClampPosition(position))
            return false;
        if (position != FPosition) {
            FPosition = position;
            MoveBar(position, true, true);
        }
        return true;
    }
    // Without a bar the ratio is stored and a fixed size is estimated with the default bar size;
    // the result is false. Example: panel 200 and ratio 0.25 with fixed side A give 195 x 0.25 =
    // 48.75, which rounds to 49.
    FRatio = AValue;
    const double room = PanelSize() - kDefaultBarSize;
    if (FResizeBehavior == rbFixedSideA)
        FFixedSize = RoundHalfEven(room * AValue);
    else if (FResizeBehavior == rbFixedSideB)
        FFixedSize = RoundHalfEven(room * (1 - AValue));
    return false;
}
