#pragma once
// The shared body of TRadioButtonML and TCheckBoxML: a Qt radio button or check
// box whose caption wraps onto several lines within the control's width, with
// a preferred height that grows with the number of lines. Qt buttons do not
// wrap, so with WordWrap on and more than one line the control draws the
// indicator through its style and the lines itself; the base class stays, so
// radio buttons of one parent remain exclusive.
//
// Preferred height at a width W: the caption (CR and LF turned into blanks,
// then every pair of blanks into one) is wrapped at W minus the width of "ww"
// (room for the indicator) when it does not fit; the height is then the number
// of lines times the text height. A caption that fits keeps the base height.

#include "QorTypes.h"
#include "QtBridge.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

// Fills ALines (emptied first) with AText cut into lines at blanks: words are
// added to a line while the line stays within AWidth; a word wider than AWidth
// stands alone on its line. Empty words between neighbouring blanks are kept
// as words. An empty text gives no lines.
void WrapTextToWidth(const std::string& AText, int32_t AWidth,
                     const std::function<int32_t(const std::string&)>& ATextWidth, TStrArray& ALines);
void WrapTextToWidth(const std::string& AText, int32_t AWidth, const QFontMetrics& AMetrics, TStrArray& ALines);

// The caption as a wrapping button keeps it: every CR and then every LF a
// blank, then each pair of blanks one blank (one pass each, left to right).
std::string FlattenCaptionLineBreaks(const std::string& ACaption);

template <class TBase> class TMultiLineButton : public TBase {
    static_assert(std::is_same_v<TBase, QRadioButton> || std::is_same_v<TBase, QCheckBox>);
    static constexpr bool kRadio = std::is_same_v<TBase, QRadioButton>;

public:
    explicit TMultiLineButton(QWidget* AParent = nullptr) : TBase(AParent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        this->setSizePolicy(policy);
        QObject::connect(this, &QAbstractButton::toggled, this, [this] {
            if (OnChange)
                OnChange(this);
        });
        QObject::connect(this, &QAbstractButton::clicked, this, [this] {
            if (OnClick)
                OnClick(this);
        });
    }

    // Fires whenever the checked state changes (also from code, unless the
    // change is made through SetCheckedWithoutEvents).
    std::function<void(QObject* Sender)> OnChange;
    // Fires when the user clicks the control.
    std::function<void(QObject* Sender)> OnClick;

    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool AWordWrap)
    {
        if (AWordWrap == wordWrap_)
            return;
        wordWrap_ = AWordWrap;
        QSizePolicy policy = this->sizePolicy();
        policy.setHeightForWidth(AWordWrap);
        this->setSizePolicy(policy);
        StoreFlattenedCaption();
        this->updateGeometry();
        this->update();
    }

    std::string Caption() const { return QStringToUtf8(this->text()); }
    void SetCaption(const std::string& ACaption)
    {
        this->setText(Utf8ToQString(ACaption));
        StoreFlattenedCaption();
        this->updateGeometry();
    }

    // The preferred height at a given width.
    int PreferredHeight(int AWidth) const
    {
        const int base = TBase::sizeHint().height();
        const std::string caption = WrappedCaption();
        if (caption.empty())
            return base;
        TStrArray lines;
        if (!WrapsAt(AWidth, caption, lines))
            return base;
        return static_cast<int>(lines.size()) * this->fontMetrics().height();
    }

    QSize sizeHint() const override { return QSize(TBase::sizeHint().width(), PreferredHeight(this->width())); }
    QSize minimumSizeHint() const override
    {
        if (!wordWrap_)
            return TBase::minimumSizeHint();
        // Room for the indicator and the widest word.
        const QFontMetrics metrics = this->fontMetrics();
        int widest = 0;
        for (const QString& word : this->text().split(QLatin1Char(' ')))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        return QSize(metrics.horizontalAdvance(QStringLiteral("ww")) + widest, TBase::sizeHint().height());
    }
    bool hasHeightForWidth() const override { return wordWrap_; }
    int heightForWidth(int AWidth) const override { return PreferredHeight(AWidth); }

protected:
    void resizeEvent(QResizeEvent* AEvent) override
    {
        TBase::resizeEvent(AEvent);
        if (AEvent->size() != remembered_) {
            remembered_ = AEvent->size();
            StoreFlattenedCaption();
            this->updateGeometry();
        }
    }

    // Wrapped lines reach past the one-line click area of the base class.
    bool hitButton(const QPoint& APos) const override
    {
        if (WrappedLines().size() > 1)
            return this->rect().contains(APos);
        return TBase::hitButton(APos);
    }

    void paintEvent(QPaintEvent* AEvent) override
    {
        const TStrArray lines = WrappedLines();
        if (lines.size() <= 1) {
            TBase::paintEvent(AEvent);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QFontMetrics metrics = this->fontMetrics();
        const int lineHeight = metrics.height();

        // A wrapping button is vertically centred: the indicator in the whole
        // control, the block of lines too when the control is taller.
        QStyleOptionButton indicator = option;
        indicator.rect = this->style()->subElementRect(
            kRadio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, this);
        indicator.rect.moveTop(std::max(0, (this->height() - indicator.rect.height()) / 2));
        painter.drawPrimitive(kRadio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, indicator);

        const int blockHeight = static_cast<int>(lines.size()) * lineHeight;
        QRect textArea = this->style()->subElementRect(
            kRadio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, this);
        textArea.setTop(std::max(0, (this->height() - blockHeight) / 2));
        textArea.setHeight(blockHeight);
        const Qt::Alignment alignment = QStyle::visualAlignment(this->layoutDirection(), Qt::AlignLeft | Qt::AlignTop);
        for (size_t i = 0; i < lines.size(); ++i) {
            const QRect lineRect(textArea.left(), textArea.top() + static_cast<int>(i) * lineHeight, textArea.width(),
                                 lineHeight);
            painter.drawItemText(lineRect, static_cast<int>(alignment), option.palette, this->isEnabled(),
                                 Utf8ToQString(lines[i]), QPalette::WindowText);
        }
        if (this->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = textArea.adjusted(-1, 0, 1, 0);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    std::string WrappedCaption() const
    {
        const std::string caption = Caption();
        return wordWrap_ ? FlattenCaptionLineBreaks(caption) : caption;
    }

    // True when the caption does not fit the width and must be wrapped.
    bool WrapsAt(int AWidth, const std::string& ACaption, TStrArray& ALines) const
    {
        if (!wordWrap_)
            return false;
        const QFontMetrics metrics = this->fontMetrics();
        const int available = AWidth - metrics.horizontalAdvance(QStringLiteral("ww"));
        if (metrics.horizontalAdvance(Utf8ToQString(ACaption)) < available)
            return false;
        WrapTextToWidth(ACaption, available, metrics, ALines);
        return true;
    }

    TStrArray WrappedLines() const
    {
        TStrArray lines;
        const std::string caption = WrappedCaption();
        if (!caption.empty())
            WrapsAt(this->width(), caption, lines);
        return lines;
    }

    void StoreFlattenedCaption()
    {
        if (!wordWrap_)
            return;
        const QString text = this->text();
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
            this->setText(Utf8ToQString(FlattenCaptionLineBreaks(QStringToUtf8(text))));
    }

    bool wordWrap_ = true;
    QSize remembered_{0, 0};
};
