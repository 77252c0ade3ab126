#pragma once
// A push button as large as its caption plus padding on each side (12 pixels
// left and right, 3 above and below by default), measured in its own font.

#include <QPushButton>
#include <cstdint>
#include <string>

class TPaddingButton : public QPushButton {
    Q_OBJECT

public:
    explicit TPaddingButton(QWidget* AParent = nullptr);

    int32_t PaddingHorizontal() const { return paddingHorizontal_; }
    int32_t PaddingVertical() const { return paddingVertical_; }
    void SetPaddingHorizontal(int32_t APadding);
    void SetPaddingVertical(int32_t APadding);

    std::string Caption() const;
    void SetCaption(const std::string& ACaption);

    // With AutoSize the button takes its preferred size whenever it changes.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool AAutoSize);

    // Caption width + 2 x horizontal padding, text height + 2 x vertical padding.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void Refit();

    int32_t paddingHorizontal_ = 12;
    int32_t paddingVertical_ = 3;
    bool autoSize_ = false;
};
