#pragma once
// A plain, borderless container that draws nothing of its own and never takes
// the focus: the layout host of panels, rows and dialogs. A press of any mouse
// button fires OnClick at once; releasing it fires nothing, so one press is
// one OnClick.

#include "QtBridge.h"

#include <QWidget>
#include <functional>

class TRawPanel : public QWidget {
    Q_OBJECT

public:
    explicit TRawPanel(QWidget* AParent = nullptr);

    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender)> OnResize;
    // AHandled starts False; a handler that sets it keeps the wheel from the parent.
    std::function<void(QObject* Sender, Qt::KeyboardModifiers AShift, int AWheelDelta, QPoint AMousePos,
                       bool& AHandled)>
        OnMouseWheel;

    // clDefault (the default) leaves the background to the parent; any other
    // colour fills it.
    TColor Color() const { return color_; }
    void SetColor(TColor AColor);

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;

private:
    TColor color_ = clDefault;
};
