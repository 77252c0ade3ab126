#pragma once
// A one-line field for a font name with a "..." button that opens the font
// selection dialog in the current language. Whatever is typed or chosen
// becomes FontName and fires OnChange (sender: this control); a name written
// from code fires it through the edit's change, the same name again nothing.
// The name is not checked against the installed fonts.

#include "EditWithButton.h"

#include <string>

class TFontNameEditSpr : public TEditWithButton {
    Q_OBJECT

public:
    explicit TFontNameEditSpr(QWidget* AParent = nullptr);

    std::string FontName() const { return Value(); }
    void SetFontName(const std::string& AFontName) { SetValue(AFontName); }

private:
    void ChooseFont();
};
