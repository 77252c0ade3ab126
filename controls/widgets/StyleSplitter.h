#pragma once
// The bar between the two sides of a splitter panel: a thin widget the user
// drags along one axis, with a choice of grip drawings.
//
// The bar moves itself; the widgets around it are its parent's business. While
// dragging it offers each new position (its left edge for a bar aligned left,
// its top edge for a bar aligned top, in parent coordinates) to OnCanOffset,
// which may change or refuse it; after an accepted move OnMoved fires.

#include "QtBridge.h"

#include <QObject>
#include <QPoint>
#include <QWidget>
#include <functional>

enum TStyleSplitterStyle { ssStyleNone = 0, ssStyleDots = 1, ssStyleOrthLine = 2, ssStyleDefault = 3 };

class TStyleSplitter : public QWidget {
    Q_OBJECT
public:
    // A bar aligned left (or right) stands upright and moves sidewards; one
    // aligned top (or bottom) lies flat and moves up and down.
    enum TBarAlign { baLeft, baTop };

    explicit TStyleSplitter(QWidget* AParent = nullptr);

    TStyleSplitterStyle Style() const { return FStyle; }
    void SetStyle(TStyleSplitterStyle AValue);
    TBarAlign Align() const { return FAlign; }
    void SetAlign(TBarAlign AValue);
    // The fill colour of the dots drawing; clDefault takes the palette's window colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);

    std::function<void(QObject* Sender, int& ANewOffset, bool& AAccept)> OnCanOffset;
    std::function<void(QObject* Sender)> OnMoved;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    void UpdateCursor();

    TStyleSplitterStyle FStyle = ssStyleNone;
    TBarAlign FAlign = baLeft;
    TColor FColor = clDefault;
    bool FDragging = false;
    QPoint FDragStartGlobal;
    int FDragStartOffset = 0;
};
