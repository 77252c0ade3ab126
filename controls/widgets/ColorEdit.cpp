#include "ColorEdit.h"

#include "DialogRunner.h"
#include "QorBasic.h"
#include "QtBridge.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Control characters are keys, not text: X11 gives Delete the text DEL and
// Return, Tab and Esc theirs, and they must still edit the field or reach the
// dialog. Of the printable characters only hex digits get through.
bool IsAllowedKeyChar(QChar AChar)
{
    const char16_t c = AChar.unicode();
    return c < 32 || c == 127 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

TColorEdit::TColorEdit(QWidget* AOwner) : QWidget(AOwner)
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edit");
    button_ = new QToolButton(this);
    button_->setObjectName("button");
    button_->setText("...");
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    edit_->setAutoFillBackground(true);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString&) { EditTextChanged(); });
    connect(button_, &QToolButton::clicked, this, [this] { ButtonClick(); });
    SetAutoSize(true);
    SetColorAsTColor(kColorWhite);
}

bool TColorEdit::ApplyColor(TColor AColor)
{
    color_ = AColor & 0x00FFFFFF;
    const QString text = "#" + Utf8ToQString(ColorToHex(color_));
    const bool changed = edit_->text() != text;
    {
        const QSignalBlocker blocker(edit_);
        edit_->setText(text);
    }
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, ColorToQColor(color_));
    palette.setColor(QPalette::Text, ColorToQColor(ContrastColor(color_)));
    edit_->setPalette(palette);
    return changed;
}

void TColorEdit::SetColorAsTColor(TColor AColor)
{
    if (ApplyColor(AColor) && OnChange)
        OnChange(this);
}

std::string TColorEdit::GetColorAsHexColor() const { return ColorToHex(color_); }

void TColorEdit::SetColorAsHexColor(const std::string& AText)
{
    const std::string text = Trim(AText);
    if (IsHexColor(text))
        SetColorAsTColor(HexToColorDef(text, color_));
}

void TColorEdit::EditTextChanged()
{
    // Typed or pasted text: a complete colour is taken over at once, anything
    // else waits for more keys and leaves colour and background alone.
    const std::string text = Trim(QStringToUtf8(edit_->text()));
    if (IsHexColor(text))
        ApplyColor(HexToColorDef(text, color_));
    if (OnChange && IsHexColor(QStringToUtf8(edit_->text())))
        OnChange(this);
}

bool TColorEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == edit_ && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        const QString text = key->text();
        if (!text.isEmpty() && !(key->modifiers() & Qt::ControlModifier)) {
            for (const QChar c : text)
                if (!IsAllowedKeyChar(c))
                    return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TColorEdit::ButtonClick()
{
    QColorDialog dialog(ColorToQColor(color_), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (RunModalDialog(dialog) == QDialog::Accepted)
        SetColorAsTColor(QColorToColor(dialog.selectedColor()));
}

void TColorEdit::SetAutoSize(bool AValue)
{
    autoSize_ = AValue;
    // The height follows the edit; the width is always the owner's.
    setSizePolicy(QSizePolicy::Preferred, AValue ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    updateGeometry();
}

QSize TColorEdit::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return autoSize_ ? QSize(0, hint.height()) : hint;
}

bool TColorEdit::Focused() const { return edit_->hasFocus(); }

void TColorEdit::SetFocus() { edit_->setFocus(); }
