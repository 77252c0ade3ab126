/*
 * Sizes a push button to its caption's pixel width and its font's line height, each plus twice its
 * padding. Every setter that changes the caption, a padding or the auto-size flag ends in Refit.
 */
#include "PaddingButton.h"

#include "QtBridge.h"

TPaddingButton::TPaddingButton(QWidget* AParent) : QPushButton(AParent) { SetAutoSize(true); }

void TPaddingButton::SetPaddingHorizontal(int32_t APadding)
{
    if (APadding == paddingHorizontal_)
        return;
    paddingHorizontal_ = APadding;
    Refit();
}

void TPaddingButton::SetPaddingVertical(int32_t APadding)
{
    if (APadding == paddingVertical_)
        return;
    paddingVertical_ = APadding;
    Refit();
}

std::string TPaddingButton::Caption() const { return QStringToUtf8(text()); }

void TPaddingButton::SetCaption(const std::string& ACaption)
{
    setText(Utf8ToQString(ACaption));
    Refit();
}

void TPaddingButton::SetAutoSize(bool AAutoSize)
{
    autoSize_ = AAutoSize;
    Refit();
}

QSize TPaddingButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Example: a caption 40 pixels wide in a font 16 pixels high, with the default padding, asks
    // for 64 x 22.
    return QSize(metrics.horizontalAdvance(text()) + 2 * paddingHorizontal_, metrics.height() + 2 * paddingVertical_);
}

void TPaddingButton::Refit()
{
    // updateGeometry makes any layout holding the button read sizeHint again; the resize below
    // covers a button placed by hand.
    updateGeometry();
    if (autoSize_)
        resize(sizeHint());
}
