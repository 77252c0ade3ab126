#pragma once
// Shows a picture at its natural size at one of nine anchor positions and
// fills the rest of the control by drawing the picture's outermost rows and
// columns out to the edges (corners in the corner pixels' colours), so a
// header picture spans any width without scaling. Optional one-pixel border
// lines on each side. Without a picture nothing is painted, borders neither.
// A picture larger than the control is clipped; sides without space get no
// extension.

#include "QtBridge.h"

#include <QImage>
#include <QWidget>
#include <functional>

enum TOrientationHorizontal { ohLeft, ohCenter, ohRight };
enum TOrientationVertical { ovTop, ovMiddle, ovBottom };

class TStretchImage : public QWidget {
public:
    explicit TStretchImage(QWidget* AOwner = nullptr);

    const QImage& Picture() const { return FPicture; }
    // Keeps a copy; does not repaint by itself.
    void SetPicture(const QImage& AValue);
    int32_t OriginalImageWidth() const { return FPicture.isNull() ? 0 : FPicture.width(); }
    int32_t OriginalImageHeight() const { return FPicture.isNull() ? 0 : FPicture.height(); }

    TOrientationHorizontal OrientationHorizontal() const { return FOrientationHorizontal; }
    void SetOrientationHorizontal(TOrientationHorizontal AValue);
    TOrientationVertical OrientationVertical() const { return FOrientationVertical; }
    void SetOrientationVertical(TOrientationVertical AValue);

    bool DrawBorderTop() const { return FDrawBorderTop; }
    void SetDrawBorderTop(bool AValue);
    bool DrawBorderLeft() const { return FDrawBorderLeft; }
    void SetDrawBorderLeft(bool AValue);
    bool DrawBorderRight() const { return FDrawBorderRight; }
    void SetDrawBorderRight(bool AValue);
    bool DrawBorderBottom() const { return FDrawBorderBottom; }
    void SetDrawBorderBottom(bool AValue);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor AValue);

    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender)> OnDblClick;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

private:
    QImage FPicture;
    TOrientationHorizontal FOrientationHorizontal = ohLeft;
    TOrientationVertical FOrientationVertical = ovTop;
    bool FDrawBorderTop = false;
    bool FDrawBorderLeft = false;
    bool FDrawBorderRight = false;
    bool FDrawBorderBottom = false;
    TColor FBorderColor = clBtnShadow;
    bool FPressed = false;
};
