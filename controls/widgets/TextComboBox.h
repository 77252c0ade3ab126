#pragma once
// An editable combo box for texts that may hold characters a one-line field
// cannot show: line breaks, blanks, tabs, or nothing at all. The box shows
// them as placeholders in angle brackets in the user's language
// ("<linebreak>", "<zeilenumbruch>", ...). TextRaw is the text with its
// placeholders, as the settings store it; the replaced text is what owners
// act on. Decoding accepts the placeholders of every language, ignoring ASCII
// case; encoding writes those of the current language (1 German, 4 Spanish,
// 6 French, any other number English).
//
// OnSelectionChange and OnChange fire only on the user's typing or picking;
// SetTextRaw and SetLanguage fire nothing.

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

using TTextComboBoxChangeNotification =
    std::function<void(QObject* Sender, const std::string& ATextRaw, const std::string& ATextReplaced)>;

class TTextComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TTextComboBox(QWidget* AOwner = nullptr);

    bool ReplaceSpace = true;
    bool ReplaceTab = true;
    bool ReplaceLinebreak = true;
    bool ReplaceEmpty = true;
    bool ReplaceDecimalSeparatorForLanguage = false;

    TTextComboBoxChangeNotification OnSelectionChange;
    std::function<void(QObject* Sender)> OnChange;

    std::string GetTextRaw() const;
    void SetTextRaw(const std::string& AText);
    // The box's text with its placeholders turned back into characters.
    std::string GetTextReplaced() const;

    int32_t GetLanguage() const { return language_; }
    // Rewrites the text and every item with the placeholders (and, when asked,
    // the decimal separator) of the given language.
    void SetLanguage(int32_t ALanguage);

    // Placeholders to characters.
    std::string DecodeText(const std::string& AText) const;
    // Characters to the current language's placeholders.
    std::string EncodeText(const std::string& AText) const;
    // The text as SetLanguage rewrites it for the current language.
    std::string ConvertTextForLanguage(const std::string& AText) const;

protected:
    virtual void Change();

private:
    int32_t language_ = 0;
};
