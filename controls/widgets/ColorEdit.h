#pragma once
// A one-line field for a colour: "#" and six hex digits on a background of
// that colour (with white or black text, whichever stays readable), and a
// "..." button that opens the colour dialog.
//
// Of the printable characters the keyboard gives only hex digits; keys
// without text or with a control character (arrows, Backspace, Delete, Home,
// End, Return) and Ctrl combinations pass, so "#" and blanks arrive only by
// pasting. As soon as the text is a valid hex colour it is
// taken over and rewritten as "#RRGGBB". OnChange fires once for every change
// of the text that leaves a valid colour, typed, pasted or set by code, after
// the colours are updated; an incomplete or invalid text fires nothing.
//
// The composite never takes the focus itself: focus belongs to the edit.

#include "QorColorFuncs.h"

#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

class TColorEdit : public QWidget {
    Q_OBJECT
public:
    explicit TColorEdit(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnChange;

    TColor GetColorAsTColor() const { return color_; }
    // Always rewrites the field, also with the colour it already has.
    void SetColorAsTColor(TColor AColor);
    // Six upper-case hex digits, red first, without "#".
    std::string GetColorAsHexColor() const;
    // A hex colour ("#" optional, blanks around it allowed) is taken; any
    // other text is ignored.
    void SetColorAsHexColor(const std::string& AText);

    bool GetAutoSize() const { return autoSize_; }
    void SetAutoSize(bool AValue);

    bool Focused() const;
    void SetFocus();

    QLineEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // Stores the colour and rewrites the field without going through the
    // text-change handling; true when the shown text changed.
    bool ApplyColor(TColor AColor);
    void EditTextChanged();
    void ButtonClick();

    QLineEdit* edit_;
    QToolButton* button_;
    TColor color_ = kColorWhite;
    bool autoSize_ = true;
};
