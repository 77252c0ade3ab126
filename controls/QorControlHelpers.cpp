/*
 * Implements helpers that work on up to five controls or on a TControlArray, skipping null
 * entries. The font helpers ask GetMonospaceFontName with kAbsentText as the default and do
 * nothing when that comes back. CenterControlsVertically takes the largest height and the smallest
 * top from the two array helpers and moves each control within that band. SetWidthForCaption
 * measures the text of a button, label or line edit.
 */
#include "QorControlHelpers.h"

#include "FontFuncs.h"
#include "QtBridge.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>

void SetMonospaceFontName(QWidget* AControl)
{
    if (!AControl)
        return;
    // Using kAbsentText as the default lets the comparison below tell "none installed" from any
    // real font name.
    const std::string name = GetMonospaceFontName(kAbsentText);
    if (name == kAbsentText)
        return;
    QFont font = AControl->font();
    font.setFamily(Utf8ToQString(name));
    AControl->setFont(font);
}

void SetMonospaceFont(QWidget* AReference, QWidget* A1, QWidget* A2, QWidget* A3, QWidget* A4, QWidget* A5)
{
    const std::string name = GetMonospaceFontName(kAbsentText);
    if (name == kAbsentText || !AReference)
        return;
    // The target is the reference font's line height in pixels; FontSizeForHeight turns it into
    // one point size that every control then gets.
    const int height = QFontMetrics(AReference->font()).height();
    const int size = FontSizeForHeight(name, height);
    for (QWidget* control : {A1, A2, A3, A4, A5}) {
        if (!control)
            continue;
        QFont font = control->font();
        font.setFamily(Utf8ToQString(name));
        font.setPointSize(size);
        control->setFont(font);
    }
}

int32_t GetMaxHeight(QWidget* A1, QWidget* A2, QWidget* A3, QWidget* A4, QWidget* A5)
{
    // The five pointers become an array with nulls included; the array helper skips the nulls.
    return GetMaxHeightOfControls({A1, A2, A3, A4, A5});
}

int32_t GetMaxHeightOfControls(const TControlArray& AControls)
{
    int32_t height = 0;
    for (QWidget* control : AControls) {
        if (control)
            height = std::max(height, static_cast<int32_t>(control->height()));
    }
    return height;
}

int32_t GetMinTopOfControls(const TControlArray& AControls)
{
    // Starting at INT32_MAX means any control's top is smaller; an empty or all-null array returns
    // the start value unchanged.
    int32_t top = INT32_MAX;
    for (QWidget* control : AControls) {
        if (control)
            top = std::min(top, static_cast<int32_t>(control->y()));
    }
    return top;
}

void CenterControlsVertically(TControlArray& AControls)
{
    const int32_t height = GetMaxHeightOfControls(AControls);
    const int32_t top = GetMinTopOfControls(AControls);
    for (QWidget* control : AControls) {
        if (control)
            control->move(control->x(), top + (height - control->height()) / 2);
    }
}

namespace {

QString CaptionOf(QWidget* AControl)
{
    // QAbstractButton covers push buttons, check boxes and radio buttons. Other controls give an
    // empty caption, so their width is just the padding or the minimum.
    if (auto* button = qobject_cast<QAbstractButton*>(AControl))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(AControl))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(AControl))
        return edit->text();
    return {};
}

} // namespace

int32_t SetWidthForCaption(QWidget* AControl, const QFontMetrics& AMetrics, int32_t AMinWidth, int32_t APadding)
{
    if (!AControl)
        return 0;
    const int32_t textWidth = AMetrics.horizontalAdvance(CaptionOf(AControl));
    if (qobject_cast<QCheckBox*>(AControl))
        return std::max(textWidth + 25, AMinWidth);
    const int32_t width = std::max(textWidth + 2 * APadding, AMinWidth);
    AControl->resize(width, AControl->height());
    // A push button returns the width that was asked for. Other controls return the width read
    // back, which can differ when size limits bound the resize.
    if (qobject_cast<QPushButton*>(AControl))
        return width;
    return AControl->width();
}

void SetCheckedWithoutEvents(QWidget* AControl, bool AChecked)
{
    // Only check boxes and radio buttons pass; a checkable push button is left alone.
    if (!qobject_cast<QCheckBox*>(AControl) && !qobject_cast<QRadioButton*>(AControl))
        return;
    auto* button = static_cast<QAbstractButton*>(AControl);
    const QSignalBlocker blocker(button);
    button->setChecked(AChecked);
}
