#pragma once
// The value fields of the picker: a whole-number and a decimal spin field.
//
// Unlike Qt's spin boxes they keep whatever number the user types, also
// beyond their limits ("300" in a 0..255 field), and never rewrite typed text
// (not on focus loss, not on Enter); the limits bind only values written by
// code and the up/down steps, where a value beyond a limit shows the limit.
// Numbers are written with FormatFixed and read with the regional decimal
// separator (QorRegional), never through QLocale. A "." or "," that is not
// that separator is kept as typed and makes the text no number: it is
// refused, never silently dropped ("5,5" must not become 55). OnChange fires on every
// change of the text, typed or written; OnKeyDown sees every key press before
// the line edit and cannot consume it.

#include <QAbstractSpinBox>
#include <cstdint>
#include <functional>
#include <string>

// A whole number: an optionally signed decimal integer of 32 bits, nothing around it.
bool TryReadWholeText(const std::string& AText, int32_t& AValue);
// A decimal number: blanks around it allowed, an optional sign, digits with at
// most one regional decimal separator (a "." is refused where the separator is
// another), an optional exponent. No "inf", "nan" or hex.
bool TryReadDecimalText(const std::string& AText, long double& AValue);

class QLineEdit;

// Where a line edit's text goes: inside its frame and text margins.
QRect LineEditTextRect(const QLineEdit& AEdit);
// The width of that rectangle that shows AText whole, without scrolling:
// the text, the cursor after it and the line edit's own margin on each side.
int LineEditTextWidth(const QLineEdit& AEdit, const QString& AText);

class TValueSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit TValueSpinEdit(QWidget* AParent = nullptr);

    // The line edit inside, for selecting and placing the cursor.
    using QAbstractSpinBox::lineEdit;

    std::string Text() const;
    // Writes the text as it stands (fires OnChange when it differs, unless a
    // TQuietFieldWrite holds the field).
    void SetText(const std::string& AText);

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender, int& AKey, Qt::KeyboardModifiers AShift)> OnKeyDown;

    QValidator::State validate(QString& AInput, int& APos) const override;
    void fixup(QString& AInput) const override;
    void stepBy(int ASteps) override;

    // What one up or down step adds or takes away.
    long double Increment() const { return FIncrement; }
    void SetIncrement(long double AIncrement) { FIncrement = AIncrement; }

    // The longest text the field has to show whole: its minimum width holds
    // it in the field's font, beside the step buttons (empty: Qt's own minimum).
    void SetWidestText(const QString& AText);
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

    virtual bool IsNumberText(const std::string& AText) const = 0;
    // A character that may stand in a number still being typed.
    virtual bool MayStandInNumber(QChar AChar) const = 0;
    virtual void Step(int ASteps) = 0;
    // The steps the number in the field allows, the field being enabled and editable.
    virtual StepEnabled Steps() const = 0;

private:
    friend class TQuietFieldWrite;
    void FireKeyDown(QKeyEvent* AEvent);

    // Set once the constructor has run.
    bool FBuilt = false;
    // Quiet writes under way (TQuietFieldWrite).
    int FQuiet = 0;

    // The key press being passed on to the line edit, which must not fire twice.
    const QEvent* FForwarding = nullptr;
    long double FIncrement = 1;
    QString FWidestText;
};

// While one lives, what the program writes into the field changes its text
// without the line edit's signals: no OnChange, and the spin box does not
// read and check the text again. For the window's own writes of every field,
// which its change handlers would ignore (a live pick writes 23 fields per move).
// Such a write is a shown value (TValueLineEdit::ShowValue): while the field
// paints it, the line edit holds the text without laying it out.
class TQuietFieldWrite {
public:
    explicit TQuietFieldWrite(TValueSpinEdit& AField) : FField(AField) { ++FField.FQuiet; }
    ~TQuietFieldWrite() { --FField.FQuiet; }
    TQuietFieldWrite(const TQuietFieldWrite&) = delete;
    TQuietFieldWrite& operator=(const TQuietFieldWrite&) = delete;

private:
    TValueSpinEdit& FField;
};

class TSpinEdit : public TValueSpinEdit {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget* AParent = nullptr);

    // The typed number when the text is one (limits applied), else the value last written.
    int32_t Value() const;
    void SetValue(int32_t AValue);
    int32_t MinValue() const { return FMin; }
    int32_t MaxValue() const { return FMax; }
    void SetLimits(int32_t AMin, int32_t AMax);

protected:
    bool IsNumberText(const std::string& AText) const override;
    bool MayStandInNumber(QChar AChar) const override;
    // Steps of a whole-number field are whole: a fractional Increment rounds
    // half to even, and never below 1.
    void Step(int ASteps) override;
    StepEnabled Steps() const override;

private:
    int32_t Limited(int64_t AValue) const;

    int32_t FValue = 0;
    int32_t FMin = 0;
    int32_t FMax = 100;
};

class TFloatSpinEdit : public TValueSpinEdit {
    Q_OBJECT

public:
    explicit TFloatSpinEdit(QWidget* AParent = nullptr);

    long double Value() const;
    // Shows the value, limited to the field's range, with DecimalPlaces decimals.
    void SetValue(long double AValue);
    long double MinValue() const { return FMin; }
    long double MaxValue() const { return FMax; }
    void SetLimits(long double AMin, long double AMax);
    int32_t DecimalPlaces() const { return FDecimals; }
    // Writes the value again with the new number of decimals.
    void SetDecimalPlaces(int32_t ADecimals);

protected:
    bool IsNumberText(const std::string& AText) const override;
    bool MayStandInNumber(QChar AChar) const override;
    void Step(int ASteps) override;
    StepEnabled Steps() const override;

private:
    long double Limited(long double AValue) const;

    long double FValue = 0;
    long double FMin = 0;
    long double FMax = 100;
    int32_t FDecimals = 2;
};
