#include "MultiLabel.h"

#include "QtBridge.h"

#include <QEvent>
#include <QPainter>

TMultiLabel::TMultiLabel(QWidget* AParent) : QWidget(AParent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The label sizes itself: 200 wide, as high as one line of its font, also
    // where no layout manages it (the arranger reads the height).
    resize(200, sizeHint().height());
}

void TMultiLabel::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange) {
        updateGeometry();
        resize(width(), sizeHint().height());
    }
}

void TMultiLabel::SetCaption(std::string& ACaption, const std::string& AValue)
{
    if (ACaption == AValue)
        return;
    ACaption = AValue;
    update();
}

void TMultiLabel::SetCaptionLeft(const std::string& ACaption) { SetCaption(captionLeft_, ACaption); }

void TMultiLabel::SetCaptionCenter(const std::string& ACaption) { SetCaption(captionCenter_, ACaption); }

void TMultiLabel::SetCaptionRight(const std::string& ACaption) { SetCaption(captionRight_, ACaption); }

QSize TMultiLabel::sizeHint() const { return QSize(0, fontMetrics().height()); }

void TMultiLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    auto draw = [&](const std::string& ACaption, int ALeft) {
        const QString text = Utf8ToQString(ACaption);
        const int textWidth = metrics.horizontalAdvance(text);
        // Right to left the left caption stands at the right edge and the right one at the left.
        const int left = isRightToLeft() ? width() - ALeft - textWidth : ALeft;
        painter.drawText(QRect(left, 0, textWidth, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    if (!captionLeft_.empty())
        draw(captionLeft_, 0);
    if (!captionRight_.empty())
        draw(captionRight_, width() - metrics.horizontalAdvance(Utf8ToQString(captionRight_)));
    if (!captionCenter_.empty())
        draw(captionCenter_, (width() - metrics.horizontalAdvance(Utf8ToQString(captionCenter_))) / 2);
}
