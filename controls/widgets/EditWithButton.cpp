/*
 * Builds an edit and a "..." button side by side and keeps value_ equal to the edit's text. Every
 * text change, typed or set, passes through EditChanged, which refreshes the hint and fires
 * OnChange. A click on the button only forwards to OnButtonClick.
 */
#include "EditWithButton.h"

#include "QtBridge.h"

#include <QHBoxLayout>

TEditWithButton::TEditWithButton(QWidget* AParent)
    : QWidget(AParent), edit_(new QLineEdit(this)), button_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    button_->setText(QStringLiteral("..."));
    // The button never takes the focus, so a click on it leaves the focus in the edit.
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    connect(button_, &QToolButton::clicked, this, [this] {
        if (OnButtonClick)
            OnButtonClick(this);
    });
    connect(edit_, &QLineEdit::textChanged, this, &TEditWithButton::EditChanged);
    // The width starts at 100; SetAutoSize then sets the height to the preferred one.
    resize(100, height());
    SetAutoSize(true);
}

void TEditWithButton::SetValue(const std::string& AValue)
{
    if (AValue == value_)
        return;
    value_ = AValue;
    edit_->setToolTip(Utf8ToQString(AValue));
    // textChanged runs EditChanged, which fires OnChange.
    edit_->setText(Utf8ToQString(AValue));
}

void TEditWithButton::EditChanged(const QString& AText)
{
    value_ = QStringToUtf8(AText);
    edit_->setToolTip(AText);
    if (OnChange)
        OnChange(this);
}

void TEditWithButton::SetAutoSize(bool AAutoSize)
{
    autoSize_ = AAutoSize;
    // A fixed vertical policy keeps a layout from stretching the height; Preferred lets it.
    setSizePolicy(QSizePolicy::Preferred, AAutoSize ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    if (AAutoSize)
        resize(width(), sizeHint().height());
}

bool TEditWithButton::Focused() const { return edit_->hasFocus(); }

void TEditWithButton::SetFocus() { edit_->setFocus(); }

QSize TEditWithButton::sizeHint() const { return QSize(0, QWidget::sizeHint().height()); }
