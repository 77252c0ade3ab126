#pragma once
// A one-line label with three captions: one at the left edge, one centred and
// one at the right edge, drawn left, right, then centre, so the
// centre caption is drawn over the others where they meet. Empty captions are
// not drawn.

#include <QWidget>
#include <string>

class TMultiLabel : public QWidget {
    Q_OBJECT

public:
    explicit TMultiLabel(QWidget* AParent = nullptr);

    std::string CaptionLeft() const { return captionLeft_; }
    std::string CaptionCenter() const { return captionCenter_; }
    std::string CaptionRight() const { return captionRight_; }
    void SetCaptionLeft(const std::string& ACaption);
    void SetCaptionCenter(const std::string& ACaption);
    void SetCaptionRight(const std::string& ACaption);

    // Only a height is preferred: the text height of the label's font.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void SetCaption(std::string& ACaption, const std::string& AValue);

    std::string captionLeft_ = "Left";
    std::string captionCenter_ = "Center";
    std::string captionRight_ = "Right";
};
