#pragma once
// A container whose height the user drags at its bottom edge, with an optional
// small plus button in its bottom-right corner (bottom-left right to left). A press within ResizeAreaBottom
// pixels of the bottom edge starts a resize (the plus button wins over the
// band); the height never goes below minimumHeight().
//
// The height is the panel's own: 150 at creation, then the dragged one. It is
// the preferred height a layout reads from sizeHint(), and the vertical size
// policy is fixed, so neither the first layout pass nor a later one undoes it.

#include "QtBridge.h"

#include <QWidget>
#include <functional>
#include <string>

class TExpandablePanel : public QWidget {
    Q_OBJECT
public:
    explicit TExpandablePanel(QWidget* AParent = nullptr);

    int ResizeAreaBottom() const { return FResizeAreaBottom; }
    void SetResizeAreaBottom(int AValue) { FResizeAreaBottom = AValue; }
    bool ShowButtonPlus() const { return FShowButtonPlus; }
    void SetShowButtonPlus(bool AValue);
    const std::string& HintButtonPlus() const { return FHintButtonPlus; }
    void SetHintButtonPlus(const std::string& AValue) { FHintButtonPlus = AValue; }

    bool IsOnButtonPlus(int AX, int AY) const;
    bool IsInResizeArea(int AY) const;

    std::function<void(QObject* Sender)> OnButtonPlusClick;

    // The height a layout gives the panel until the user drags it (not below minimumHeight()).
    void SetPanelHeight(int AValue);

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    int FResizeAreaBottom = 10;
    bool FShowButtonPlus = false;
    std::string FHintButtonPlus;
    bool FResizing = false;
    int FStartY = 0;
    int FStartHeight = 150;
    int FPreferredHeight = 150;
};
