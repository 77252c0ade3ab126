#include "SpinEdits.h"

#include "EventGuard.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "QtBridge.h"
#include "ValueLineEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The steps a value allows between its bounds: up below the top, down above
// the bottom.
template <typename T> QAbstractSpinBox::StepEnabled StepsWithin(T AValue, T AMin, T AMax)
{
    QAbstractSpinBox::StepEnabled steps = QAbstractSpinBox::StepNone;
    if (AValue < AMax)
        steps |= QAbstractSpinBox::StepUpEnabled;
    if (AValue > AMin)
        steps |= QAbstractSpinBox::StepDownEnabled;
    return steps;
}

} // namespace

bool TryReadWholeText(const std::string& AText, int32_t& AValue) { return TryStrToInt(AText, AValue); }

bool TryReadDecimalText(const std::string& AText, long double& AValue)
{
    const std::string text = Trim(AText);
    const std::string separator = RegionalSettings().DecimalSeparator;
    std::string plain; // the number with "." as separator, for from_chars
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    size_t digits = 0;
    bool fraction = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            ++digits;
            ++i;
        } else if (!fraction && !separator.empty() && text.compare(i, separator.size(), separator) == 0) {
            plain += '.';
            fraction = true;
            i += separator.size();
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    long double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Out of range: the text is a number, but none the fields can hold.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return false;
    AValue = negative ? -value : value;
    return true;
}

// --- Base ---

TValueSpinEdit::TValueSpinEdit(QWidget* AParent) : QAbstractSpinBox(AParent)
{
    // A line edit that paints a shown value itself (the spin box keeps its validator).
    setLineEdit(new TValueLineEdit(this));
    lineEdit()->setObjectName(QStringLiteral("qt_spinbox_lineedit"));
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    // The field under the line edit is filled with the same base colour, so
    // filling it here shows the same pixels; but a line edit that paints its
    // whole rectangle lets a new value repaint the line edit alone, not the
    // spin box, the row and the group box beneath it.
    lineEdit()->setAutoFillBackground(true);
    // A dropped file is no value: the drop goes on to the window.
    lineEdit()->setAcceptDrops(false);
    setAcceptDrops(false);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { FireGuarded("value change", OnChange, this); });
    FBuilt = true;
}

QRect LineEditTextRect(const QLineEdit& AEdit)
{
    QStyleOptionFrame option;
    option.initFrom(&AEdit);
    option.rect = AEdit.contentsRect();
    option.lineWidth = AEdit.hasFrame() ? AEdit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &AEdit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return AEdit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &AEdit).marginsRemoved(AEdit.textMargins());
}

int LineEditTextWidth(const QLineEdit& AEdit, const QString& AText)
{
    // QLineEdit keeps 2 pixels on each side of its text and scrolls once the
    // text, its cursor and the font's overhang on the right no longer fit.
    constexpr int kLineEditMargin = 2;
    const QFontMetrics metrics(AEdit.font());
    return metrics.horizontalAdvance(AText) + 1 + std::max(0, -metrics.minRightBearing()) + 2 * kLineEditMargin;
}

void TValueSpinEdit::SetWidestText(const QString& AText)
{
    if (AText == FWidestText)
        return;
    FWidestText = AText;
    updateGeometry();
}

QSize TValueSpinEdit::minimumSizeHint() const
{
    const QSize base = QAbstractSpinBox::minimumSizeHint();
    if (FWidestText.isEmpty())
        return base;
    // What the style takes around the edit field (frame, step buttons), read
    // from the field's rectangle at a trial width.
    constexpr int kTrialWidth = 1000;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, kTrialWidth, base.height());
    const QRect edit = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
    const QLineEdit& field = *lineEdit();
    const int aroundText = field.width() - LineEditTextRect(field).width();
    return {std::max(base.width(), LineEditTextWidth(field, FWidestText) + aroundText + kTrialWidth - edit.width()),
            base.height()};
}

std::string TValueSpinEdit::Text() const { return QStringToUtf8(lineEdit()->text()); }

void TValueSpinEdit::SetText(const std::string& AText)
{
    const QString text = Utf8ToQString(AText);
    if (lineEdit()->text() == text)
        return;
    auto* field = static_cast<TValueLineEdit*>(lineEdit());
    if (FQuiet == 0) {
        field->EndValueOnly();
        field->setText(text);
        return;
    }
    // A quiet write only shows the value: the line edit need not lay it out.
    field->ShowValue(text);
}

QValidator::State TValueSpinEdit::validate(QString& AInput, int&) const
{
    const std::string text = QStringToUtf8(AInput);
    if (IsNumberText(text))
        return QValidator::Acceptable;
    for (QChar c : AInput)
        if (!MayStandInNumber(c))
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void TValueSpinEdit::fixup(QString&) const
{
    // Typed text is never corrected.
}

void TValueSpinEdit::stepBy(int ASteps) { Step(ASteps); }

QAbstractSpinBox::StepEnabled TValueSpinEdit::stepEnabled() const
{
    // The spin box asks while the line edit is set in, before the number
    // kinds below exist.
    if (isReadOnly() || !isEnabled() || !FBuilt)
        return StepNone;
    return Steps();
}

void TValueSpinEdit::FireKeyDown(QKeyEvent* AEvent)
{
    int code = AEvent->key();
    FireGuarded("key", OnKeyDown, this, code, AEvent->modifiers());
}

// The spin box has the focus and passes keys on to its line edit; keys sent to
// the line edit itself are seen by the filter.
void TValueSpinEdit::keyPressEvent(QKeyEvent* AEvent)
{
    FireKeyDown(AEvent);
    FForwarding = AEvent;
    QAbstractSpinBox::keyPressEvent(AEvent);
    FForwarding = nullptr;
}

// The spin box reads its line edit's shown text (its context menu, its
// accessibility): a value the line edit holds only is shown as text first.
bool TValueSpinEdit::event(QEvent* AEvent)
{
    // (Until the constructor sets it in, the line edit is the spin box's own.)
    if (!TValueLineEdit::KeepsValueOnly(*AEvent))
        if (auto* field = qobject_cast<TValueLineEdit*>(lineEdit()))
            field->EndValueOnly();
    return QAbstractSpinBox::event(AEvent);
}

bool TValueSpinEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lineEdit() && AEvent->type() == QEvent::KeyPress && AEvent != FForwarding)
        FireKeyDown(static_cast<QKeyEvent*>(AEvent));
    return QAbstractSpinBox::eventFilter(AWatched, AEvent);
}

// --- Whole numbers ---

TSpinEdit::TSpinEdit(QWidget* AParent) : TValueSpinEdit(AParent) { SetValue(0); }

bool TSpinEdit::IsNumberText(const std::string& AText) const
{
    int32_t v;
    return TryReadWholeText(AText, v);
}

namespace {

// A decimal separator, the regional one or not: it stays in the field as
// typed (so the text is no number) rather than being dropped, which would
// turn "5,5" into 55.
bool IsSeparatorChar(QChar AChar) { return AChar == QLatin1Char('.') || AChar == QLatin1Char(','); }

} // namespace

bool TSpinEdit::MayStandInNumber(QChar AChar) const
{
    return AChar.isDigit() || AChar == QLatin1Char('-') || AChar == QLatin1Char('+') || IsSeparatorChar(AChar);
}

int32_t TSpinEdit::Limited(int64_t AValue) const
{
    if (FMax < FMin)
        return FMin;
    return static_cast<int32_t>(std::clamp<int64_t>(AValue, FMin, FMax));
}

int32_t TSpinEdit::Value() const
{
    int32_t v;
    return TryReadWholeText(Text(), v) ? Limited(v) : FValue;
}

void TSpinEdit::SetValue(int32_t AValue)
{
    FValue = Limited(AValue);
    SetText(std::to_string(FValue));
}

void TSpinEdit::SetLimits(int32_t AMin, int32_t AMax)
{
    FMin = AMin;
    FMax = AMax;
}

void TSpinEdit::Step(int ASteps)
{
    const int64_t step = std::max<int64_t>(1, static_cast<int64_t>(std::nearbyint(Increment())));
    SetValue(Limited(static_cast<int64_t>(Value()) + step * ASteps));
}

QAbstractSpinBox::StepEnabled TSpinEdit::Steps() const
{
    return StepsWithin(Value(), FMin, FMax);
}

// --- Decimal numbers ---

TFloatSpinEdit::TFloatSpinEdit(QWidget* AParent) : TValueSpinEdit(AParent) { SetValue(0); }

bool TFloatSpinEdit::IsNumberText(const std::string& AText) const
{
    long double v;
    return TryReadDecimalText(AText, v);
}

bool TFloatSpinEdit::MayStandInNumber(QChar AChar) const
{
    if (AChar.isDigit() || AChar == QLatin1Char('-') || AChar == QLatin1Char('+') || AChar == QLatin1Char('e') ||
        AChar == QLatin1Char('E') || AChar == QLatin1Char(' ') || IsSeparatorChar(AChar))
        return true;
    return Utf8ToQString(RegionalSettings().DecimalSeparator).contains(AChar);
}

long double TFloatSpinEdit::Limited(long double AValue) const
{
    if (std::isnan(AValue))
        return FMin;
    if (FMax < FMin)
        return FMin;
    return std::clamp(AValue, FMin, FMax);
}

long double TFloatSpinEdit::Value() const
{
    long double v;
    return TryReadDecimalText(Text(), v) ? Limited(v) : FValue;
}

void TFloatSpinEdit::SetValue(long double AValue)
{
    FValue = Limited(AValue);
    SetText(FormatFixed(FValue, std::clamp(FDecimals, 0, 18)));
}

void TFloatSpinEdit::SetLimits(long double AMin, long double AMax)
{
    FMin = AMin;
    FMax = AMax;
}

void TFloatSpinEdit::SetDecimalPlaces(int32_t ADecimals)
{
    if (ADecimals == FDecimals)
        return;
    FDecimals = ADecimals;
    SetValue(FValue);
}

void TFloatSpinEdit::Step(int ASteps) { SetValue(Value() + Increment() * ASteps); }

QAbstractSpinBox::StepEnabled TFloatSpinEdit::Steps() const
{
    return StepsWithin(Value(), FMin, FMax);
}
