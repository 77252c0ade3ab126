#include "DateTimeEdit.h"

#include "QtBridge.h"

#include <QSignalBlocker>
#include <string_view>

namespace {

bool IsBlank(QChar AChar)
{
    // Newer locale data puts a narrow no-break space before AM/PM.
    return AChar == u' ' || AChar == QChar(0x00A0) || AChar == QChar(0x202F);
}

bool IsAsciiLetter(QChar AChar) { return (AChar >= u'a' && AChar <= u'z') || (AChar >= u'A' && AChar <= u'Z'); }

bool IsDateLetter(char AChar) { return std::string_view("dmyhns").find(AChar) != std::string_view::npos; }

char AsciiLower(char AChar) { return AChar >= 'A' && AChar <= 'Z' ? static_cast<char>(AChar + 32) : AChar; }

// A Qt date-time format in the library's letters (see the header).
std::string TranslateQtFormat(const QString& AFormat)
{
    QString result;
    bool skipBlanks = false;
    // A dropped field takes its blanks with it: those before it, or those
    // after it when it leads the format.
    auto dropField = [&] {
        while (!result.isEmpty() && IsBlank(result.back()))
            result.chop(1);
        skipBlanks = result.isEmpty();
    };
    for (qsizetype i = 0; i < AFormat.size();) {
        const QChar c = AFormat[i];
        if (skipBlanks && IsBlank(c)) {
            ++i;
            continue;
        }
        skipBlanks = false;
        if (c == u'\'') {
            if (i + 1 < AFormat.size() && AFormat[i + 1] == u'\'') {
                result += u'\'';
                i += 2;
                continue;
            }
            // Quoted text stays as separators; the library's format has no
            // quotes, so letters in it would be read as fields and are left out.
            for (++i; i < AFormat.size() && AFormat[i] != u'\''; ++i)
                if (!IsAsciiLetter(AFormat[i]))
                    result += AFormat[i];
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < AFormat.size() && AFormat[i + run] == c)
            ++run;
        const char16_t letter = c.unicode();
        if ((letter == u'A' || letter == u'a') && i + run < AFormat.size() &&
            (AFormat[i + run] == u'P' || AFormat[i + run] == u'p')) {
            dropField();
            i += run + 1;
            continue;
        }
        i += run;
        switch (letter) {
        case u'd':
            // Weekday names have no place in a numeric field.
            if (run <= 2)
                result += QString(run, u'd');
            else
                dropField();
            break;
        case u'M':
            result += QString(run <= 2 ? run : 2, u'm');
            break;
        case u'y':
            result += QString(run, u'y');
            break;
        case u'H':
        case u'h':
            result += "hh";
            break;
        case u'm':
            result += "nn";
            break;
        case u's':
            result += "ss";
            break;
        case u'A':
        case u'a':
        case u't':
        case u'z':
            dropField();
            break;
        default:
            result += QString(run, c);
            break;
        }
    }
    return QStringToUtf8(result);
}

// The first occurrence of AFrom replaced by ATo.
void ReplaceFirst(std::string& AText, std::string_view AFrom, std::string_view ATo)
{
    const size_t pos = AText.find(AFrom);
    if (pos != std::string::npos)
        AText.replace(pos, AFrom.size(), ATo);
}

bool Contains(const std::string& AText, std::string_view APart) { return AText.find(APart) != std::string::npos; }

std::string Padded(int32_t AValue, size_t AWidth)
{
    std::string digits = std::to_string(AValue);
    if (digits.size() < AWidth)
        digits.insert(0, AWidth - digits.size(), '0');
    return digits;
}

} // namespace

TDateTimeEdit::TDateTimeEdit(QWidget* AOwner, const QLocale& ALocale) : QLineEdit(AOwner), locale_(ALocale)
{
    setInputMask("99.99.9999 99:99:99;_");
    SetFormat(defDefault);
    connect(this, &QLineEdit::textEdited, this, [this](const QString&) { Change(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { EditingDone(); });
    SetDateTime(NowDateTime());
}

std::string TDateTimeEdit::DisplayFormatFromLocale(const QLocale& ALocale)
{
    std::string format = TranslateQtFormat(ALocale.dateFormat(QLocale::ShortFormat)) + " " +
        TranslateQtFormat(ALocale.timeFormat(QLocale::LongFormat));
    if (!Contains(format, "dd"))
        ReplaceFirst(format, "d", "dd");
    if (!Contains(format, "mm"))
        ReplaceFirst(format, "m", "mm");
    if (!Contains(format, "yyyy")) {
        ReplaceFirst(format, "yy", "yyyy");
        if (!Contains(format, "yyyy"))
            ReplaceFirst(format, "y", "yyyy");
    }
    for (const char letter : {'M', 'D', 'Y', 'H', 'N', 'S'}) {
        const size_t pos = format.find(letter);
        if (pos != std::string::npos)
            format[pos] = AsciiLower(letter);
    }
    return format;
}

std::string TDateTimeEdit::MaskTextFromDisplayFormat(const std::string& ADisplayFormat)
{
    std::string mask;
    for (const char c : ADisplayFormat)
        mask += IsDateLetter(AsciiLower(c)) ? '9' : AsciiLower(c);
    return mask;
}

QString TDateTimeEdit::EditMaskFromDisplayFormat(const std::string& ADisplayFormat)
{
    const QString maskText = Utf8ToQString(MaskTextFromDisplayFormat(ADisplayFormat));
    QString mask;
    for (const QChar c : maskText) {
        // Characters with a meaning in a Qt mask stand for themselves only
        // when escaped.
        if (c != u'9' && QStringView(u"AaNnXx90Dd#HhBb<>!\\;[]{}").contains(c))
            mask += u'\\';
        mask += c;
    }
    return mask + ";_";
}

std::string TDateTimeEdit::FormatDateTimeText(TDateTime AValue, const std::string& ADisplayFormat)
{
    int32_t year, month, day, hour, minute, second, ms;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, ms);
    std::string result;
    for (size_t i = 0; i < ADisplayFormat.size();) {
        const char letter = AsciiLower(ADisplayFormat[i]);
        if (!IsDateLetter(letter)) {
            result += ADisplayFormat[i++];
            continue;
        }
        size_t run = 1;
        while (i + run < ADisplayFormat.size() && AsciiLower(ADisplayFormat[i + run]) == letter)
            ++run;
        i += run;
        const size_t width = run >= 2 ? 2 : 1;
        switch (letter) {
        case 'y':
            result += run >= 3 ? Padded(year, 4) : Padded(year % 100, 2);
            break;
        case 'm':
            result += Padded(month, width);
            break;
        case 'd':
            result += Padded(day, width);
            break;
        case 'h':
            result += Padded(hour, width);
            break;
        case 'n':
            result += Padded(minute, width);
            break;
        case 's':
            result += Padded(second, width);
            break;
        }
    }
    return result;
}

void TDateTimeEdit::SetFormat(TDateTimeEditFormat AFormat)
{
    format_ = AFormat;
    if (format_ != defDefault)
        return;
    displayFormat_ = DisplayFormatFromLocale(locale_);
    const QSignalBlocker blocker(this);
    setInputMask(EditMaskFromDisplayFormat(displayFormat_));
    if (hasValue_)
        setText(Utf8ToQString(FormatDateTimeText(dateTime_, displayFormat_)));
}

void TDateTimeEdit::SetDateTime(TDateTime AValue)
{
    if (hasValue_ && AValue == dateTime_)
        return;
    dateTime_ = AValue;
    confirmed_ = AValue;
    hasValue_ = true;
    const QSignalBlocker blocker(this);
    setText(Utf8ToQString(FormatDateTimeText(dateTime_, displayFormat_)));
}

std::string TDateTimeEdit::GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const
{
    return DateTimeToStampText(dateTime_);
}

void TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string& AText)
{
    SetDateTime(StampToDateTime(AText, dateTime_));
}

bool TDateTimeEdit::ReadFromText()
{
    if (format_ != defDefault)
        return false;
    const TDateTime value = ParseDateByFormat(QStringToUtf8(text()), displayFormat_, dateTime_);
    // The text holds whole seconds: a value that shows the same keeps its
    // milliseconds and counts as unchanged.
    if (DateTimeToStampText(value) == DateTimeToStampText(dateTime_))
        return false;
    dateTime_ = value;
    return true;
}

bool TDateTimeEdit::TextIsDateTime() const
{
    // The parser gives its default back for a text it cannot read: two
    // defaults tell a refusal from a date.
    const std::string text = QStringToUtf8(this->text());
    return ParseDateByFormat(text, displayFormat_, 0) == ParseDateByFormat(text, displayFormat_, 1);
}

void TDateTimeEdit::RefuseUnreadableText()
{
    if (format_ != defDefault)
        return;
    if (TextIsDateTime()) {
        confirmed_ = dateTime_;
        return;
    }
    // Typing passes through texts that read as dates ("20" over "31" of the
    // day): a text that ends as none brings back the value editing started
    // with, and a value changed on the way is told back.
    const bool changed = DateTimeToStampText(confirmed_) != DateTimeToStampText(dateTime_);
    dateTime_ = confirmed_;
    {
        const QSignalBlocker blocker(this);
        setText(Utf8ToQString(FormatDateTimeText(dateTime_, displayFormat_)));
    }
    if (changed) {
        DoDateTimeChange();
        if (OnChange)
            OnChange(this);
    }
}

void TDateTimeEdit::focusInEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusInEvent(AEvent);
    confirmed_ = dateTime_;
}

void TDateTimeEdit::focusOutEvent(QFocusEvent* AEvent)
{
    QLineEdit::focusOutEvent(AEvent);
    RefuseUnreadableText();
}

void TDateTimeEdit::Change()
{
    // Every edit re-reads the value, so this is where a change made by
    // typing shows; the end of editing rarely finds another one.
    if (ReadFromText())
        DoDateTimeChange();
    if (OnChange)
        OnChange(this);
}

void TDateTimeEdit::EditingDone()
{
    if (ReadFromText())
        DoDateTimeChange();
    RefuseUnreadableText();
    if (OnEditingDone)
        OnEditingDone(this);
}

void TDateTimeEdit::DoDateTimeChange()
{
    if (OnDateTimeChange)
        OnDateTimeChange(this, dateTime_);
}
