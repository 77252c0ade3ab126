#pragma once
// A masked edit for one date and time: the value is shown in the locale's
// short date and long time order with every field zero-padded and a 24-hour
// clock, only digits can be typed into the fields, and every change of the
// text reads the value back. The value is also offered as a 14-digit stamp
// (yyyymmddhhnnss) for storing.
//
// The display format uses the library's date letters: d day, m month,
// y year, h hour, n minute, s second; any other character is a literal
// separator. Built from a QLocale (the system's by default) as follows: the
// locale's formats are translated into those letters (Qt's "M" is the month,
// "m" the minute; AM/PM and the time zone are dropped with their blanks;
// quoted text is kept as separators), day and month get two digits, the year
// four, and hours, minutes and seconds are written hh, nn and ss.
//
// Typing that changes the value fires OnDateTimeChange and then OnChange;
// SetDateTime and the stamp setter fire nothing. A text that is no date and
// time when the field is left (or Enter pressed) is refused: the field shows
// the value it had when editing started (or was last confirmed) again, and
// when typing on the way changed the value, that return is reported too.

#include "QorBasic.h"

#include <QLineEdit>
#include <QLocale>
#include <functional>
#include <string>

enum TDateTimeEditFormat { defDefault };

using TDateTimeEditChangeNotification = std::function<void(QObject* Sender, TDateTime ADateTime)>;

class TDateTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateTimeEdit(QWidget* AOwner = nullptr, const QLocale& ALocale = QLocale::system());

    TDateTimeEditChangeNotification OnDateTimeChange;
    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnEditingDone;

    TDateTime GetDateTime() const { return dateTime_; }
    // A new value is stored and shown; the value it already has leaves the text alone.
    void SetDateTime(TDateTime AValue);

    TDateTimeEditFormat GetFormat() const { return format_; }
    // Rebuilds the display format and the mask.
    void SetFormat(TDateTimeEditFormat AFormat);
    const std::string& GetDisplayFormat() const { return displayFormat_; }

    std::string GetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const;
    // A text that is no time stamp leaves the value unchanged.
    void SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string& AText);

    // Reads the value from the shown text; a text that is no valid date and
    // time keeps the value. True when the value changed.
    bool ReadFromText();

    // The display format of a locale, and the mask text and edit mask built
    // from a display format.
    static std::string DisplayFormatFromLocale(const QLocale& ALocale);
    static std::string MaskTextFromDisplayFormat(const std::string& ADisplayFormat);
    static QString EditMaskFromDisplayFormat(const std::string& ADisplayFormat);
    // The value written in a display format.
    static std::string FormatDateTimeText(TDateTime AValue, const std::string& ADisplayFormat);

    // The shown text reads as a date and time.
    bool TextIsDateTime() const;

protected:
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    virtual void Change();
    virtual void EditingDone();
    void DoDateTimeChange();

private:
    void RefuseUnreadableText();

    QLocale locale_;
    TDateTimeEditFormat format_ = defDefault;
    std::string displayFormat_;
    TDateTime dateTime_ = 0;
    // The value editing started with, or the last one the field confirmed.
    TDateTime confirmed_ = 0;
    bool hasValue_ = false;
};
