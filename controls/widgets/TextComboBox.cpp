/*
 * An editable combo box that shows line breaks, blanks, tabs and empty text as bracketed
 * placeholders and turns them back into characters for its owner. Decoding tries the placeholders
 * of all four languages in turn, ignoring ASCII case, while encoding writes only those of the
 * column chosen for language_. SetLanguage runs every item and the edit text through
 * ConvertTextForLanguage, which can also swap the decimal separator. User typing or picking
 * reaches Change, which passes both the raw and the decoded text to the owner's callbacks.
 */
#include "TextComboBox.h"

#include "QorBasic.h"
#include "QorRegional.h"
#include "QtBridge.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <array>

namespace {

// Columns of the placeholder table.
enum : size_t { kEnglish, kGerman, kSpanish, kFrench, kColumnCount };

using TPlaceholders = std::array<const char*, kColumnCount>;

constexpr TPlaceholders kLineBreak = {"<linebreak>", "<zeilenumbruch>", "<salto-de-linea>", "<saut-de-ligne>"};
constexpr TPlaceholders kSpace = {"<space>", "<leerzeichen>", "<espacio>", "<espace>"};
constexpr TPlaceholders kEmpty = {"<empty>", "<leer>", "<vacio>", "<vide>"};
constexpr const char* kTab = "<tab>";

// Numbers outside 1, 4 and 6, including 0, fall to the English column.
size_t ColumnOfLanguage(int32_t ALanguage)
{
    switch (ALanguage) {
    case 1:
        return kGerman;
    case 4:
        return kSpanish;
    case 6:
        return kFrench;
    default:
        return kEnglish;
    }
}

// Every occurrence of the ASCII placeholder, in any letter case, replaced.
// Only ASCII letters are folded, so positions in the folded copy are the
// positions in the text whatever other scripts it holds.
std::string ReplaceIgnoringAsciiCase(const std::string& AText, const std::string& APlaceholder,
                                     const std::string& AReplacement)
{
    // Both sides are folded, so "<LineBreak>" matches "<linebreak>".
    const std::string folded = AsciiUpperCase(AText);
    const std::string key = AsciiUpperCase(APlaceholder);
    std::string result;
    size_t start = 0;
    for (size_t pos = folded.find(key); pos != std::string::npos; pos = folded.find(key, start)) {
        result.append(AText, start, pos - start);
        result += AReplacement;
        start = pos + key.size();
    }
    // start stays 0 only when nothing matched, so the text is returned without being rebuilt.
    if (start == 0)
        return AText;
    result.append(AText, start, std::string::npos);
    return result;
}

} // namespace

TTextComboBox::TTextComboBox(QWidget* AOwner) : QComboBox(AOwner)
{
    // The box is editable and may hold a typed text that matches no item.
    SetComboEditable(*this, true);
    // Typed texts are values, not new list entries.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(kDefaultDropDownCount);
    // activated fires on the user's pick and textEdited only on typing, so setEditText and
    // setItemText reach Change only through these connections, and SetTextRaw and SetLanguage
    // block even those.
    connect(this, &QComboBox::activated, this, [this](int) { Change(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { Change(); });
}

std::string TTextComboBox::GetTextRaw() const { return QStringToUtf8(currentText()); }

void TTextComboBox::SetTextRaw(const std::string& AText)
{
    // Blocking the box's signals keeps a programmatic write from reaching OnSelectionChange or
    // OnChange.
    const QSignalBlocker blocker(this);
    setEditText(Utf8ToQString(AText));
}

std::string TTextComboBox::GetTextReplaced() const { return DecodeText(GetTextRaw()); }

std::string TTextComboBox::DecodeText(const std::string& AText) const
{
    // Every placeholder starts with '<', so text without one is returned as it is.
    if (AText.find('<') == std::string::npos)
        return AText;
    std::string result = AText;
    if (ReplaceLinebreak)
        for (const size_t column : {kEnglish, kGerman, kSpanish, kFrench})
            result = ReplaceIgnoringAsciiCase(result, kLineBreak[column], "\r\n");
    if (ReplaceSpace)
        for (const size_t column : {kEnglish, kGerman, kFrench, kSpanish})
            result = ReplaceIgnoringAsciiCase(result, kSpace[column], " ");
    // After line breaks and spaces are replaced, the tab and empty passes are skipped when no '<'
    // is left.
    if (result.find('<') != std::string::npos) {
        if (ReplaceTab)
            result = ReplaceIgnoringAsciiCase(result, kTab, "\t");
        if (ReplaceEmpty)
            for (const size_t column : {kEnglish, kGerman, kSpanish, kFrench})
                result = ReplaceIgnoringAsciiCase(result, kEmpty[column], "");
    }
    return result;
}

std::string TTextComboBox::EncodeText(const std::string& AText) const
{
    const size_t column = ColumnOfLanguage(language_);
    // An empty text becomes the empty placeholder alone, for example "<vide>" for language 6, and
    // no other replacement runs.
    if (ReplaceEmpty && AText.empty())
        return kEmpty[column];
    std::string result = AText;
    if (ReplaceSpace)
        result = StringReplaceAll(result, " ", kSpace[column]);
    if (ReplaceLinebreak)
        result = StringReplaceAll(result, "\r\n", kLineBreak[column]);
    if (ReplaceTab)
        result = StringReplaceAll(result, "\t", kTab);
    return result;
}

std::string TTextComboBox::ConvertTextForLanguage(const std::string& AText) const
{
    std::string result = AText;
    // A '.' is checked first: language 1 gets ',', language 0 keeps '.', and any other language
    // gets the system separator; a ',' with no '.' goes the other way. For example "1,5" becomes
    // "1.5" for language 0.
    if (ReplaceDecimalSeparatorForLanguage) {
        const std::string systemSeparator = RegionalSettings().DecimalSeparator;
        if (result.find('.') != std::string::npos) {
            if (language_ == 1)
                result = StringReplaceAll(result, ".", ",");
            else if (language_ != 0)
                result = StringReplaceAll(result, ".", systemSeparator);
        } else if (result.find(',') != std::string::npos) {
            if (language_ == 0)
                result = StringReplaceAll(result, ",", ".");
            else if (language_ != 1)
                result = StringReplaceAll(result, ",", systemSeparator);
        }
    }
    if (result.find('<') != std::string::npos)
        result = EncodeText(DecodeText(result));
    return result;
}

void TTextComboBox::SetLanguage(int32_t ALanguage)
{
    // ConvertTextForLanguage reads language_, so it is set before any text is converted.
    language_ = ALanguage;
    const QSignalBlocker blocker(this);
    // The edit text is read before the items are rewritten, which can replace it.
    const std::string text = ConvertTextForLanguage(GetTextRaw());
    // Rewriting the current item also rewrites the edit field, so the field,
    // which may hold a typed text of its own, is written last.
    for (int i = 0; i < count(); ++i)
        setItemText(i, Utf8ToQString(ConvertTextForLanguage(QStringToUtf8(itemText(i)))));
    setEditText(Utf8ToQString(text));
}

void TTextComboBox::Change()
{
    // The raw text is read once and given to the handler both as it stands and decoded.
    if (OnSelectionChange) {
        const std::string raw = GetTextRaw();
        OnSelectionChange(this, raw, DecodeText(raw));
    }
    if (OnChange)
        OnChange(this);
}
