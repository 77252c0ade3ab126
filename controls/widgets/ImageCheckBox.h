#pragma once
// A drawn toggle: an arrow (up when checked, down when not), a square or a
// circle (filled when checked). Any mouse button toggles it.

#include <QWidget>
#include <functional>

enum TImageCheckBoxIconType { itArrow, itSquare, itCircle };

class TImageCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit TImageCheckBox(QWidget* AParent = nullptr);

    bool Checked() const { return FChecked; }
    // Fires OnChange when the state changes, from code as from a click.
    void SetChecked(bool AValue);
    int IconSize() const { return FIconSize; }
    void SetIconSize(int AValue);
    TImageCheckBoxIconType IconType() const { return FIconType; }
    void SetIconType(TImageCheckBoxIconType AValue);

    // IconSize + 2 each way.
    QSize sizeHint() const override;

    std::function<void(QObject* Sender)> OnChange;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    bool FChecked = false;
    int FIconSize = 11;
    TImageCheckBoxIconType FIconType = itArrow;
};
