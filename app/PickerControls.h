#pragma once
// The two plain controls of the picker's windows: the colour swatch (a filled
// rectangle with an outline) and the flat speed button with a picture, whose
// mouse events the picking code follows.

#include "QorColorFuncs.h"

#include <QToolButton>
#include <QWidget>
#include <functional>

using TMouseButtonEvent =
    std::function<void(QObject* Sender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, int AX, int AY)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers AShift, int AX, int AY)>;

// A rectangle filled with BrushColor and outlined one pixel wide in PenColor.
class TShape : public QWidget {
    Q_OBJECT

public:
    explicit TShape(QWidget* AParent = nullptr);

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor AColor);
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor AColor);

    TMouseButtonEvent OnMouseDown;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    TColor FBrushColor = kColorWhite;
    TColor FPenColor = 0;
};

// A flat button showing a picture or a caption, with its hint as tool tip.
class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* AParent = nullptr);

    TMouseButtonEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseButtonEvent OnMouseUp;
    std::function<void(QObject* Sender)> OnClick;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
};
