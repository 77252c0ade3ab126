/*
 * Places controls by hand with a pen. AddControl and AddRow move the pen down, and AddControlRight
 * and AddRowRight move it right, each by the last placed size plus a spacing. Before a control is
 * moved, WrapLabelIntoParent wraps a label to the room its parent leaves or unwraps it, so the
 * measured height is the final one. Button methods first size buttons by caption through
 * SizeButton. AddButtonRow breaks buttons into several rows when the parent is too narrow.
 */
#include "QorControlArranger.h"

#include "QorControlHelpers.h"

#include <QApplication>
#include <algorithm>
#include <iterator>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

TControlArranger::TControlArranger() : measureFont_(QApplication::font()) { }

void TControlArranger::SetStartPosition(int32_t ALeft, int32_t ATop)
{
    StartLeft = ALeft;
    StartTop = ATop;
    // Zero last sizes mean the next AddControl or AddControlRight adds no gap before placing.
    LastWidth = 0;
    LastHeight = 0;
}

void TControlArranger::ResetPosition() { SetPosition(StartLeft, StartTop); }

void TControlArranger::SetPosition(int32_t ALeft, int32_t ATop)
{
    CurrentLeft = ALeft;
    CurrentTop = ATop;
    LastWidth = 0;
    LastHeight = 0;
}

void TControlArranger::ResetLeft()
{
    CurrentLeft = StartLeft;
    LastWidth = 0;
}

// Example: top 10, last height 20 and spacing 7 give 37.
int32_t TControlArranger::GetNextTop() const { return CurrentTop + LastHeight + SpacingVertical; }

namespace {

// A label wider than the room its parent leaves it (a long text, a wide font,
// a narrow window) wraps to that room, so its whole text shows; one that fits
// again on one line is unwrapped.
void WrapLabelIntoParent(QWidget* AControl, int32_t ALeft, int32_t ARightMargin)
{
    auto* label = qobject_cast<QLabel*>(AControl);
    if (!label || !label->parentWidget())
        return;
    // The property marks labels this code wrapped, so only those are unwrapped later; labels
    // wrapped elsewhere are left alone.
    const bool wrappedHere = label->property("arrangerWrapped").toBool();
    if (!wrappedHere && label->wordWrap())
        return; // wraps by its own design
    // StartLeft also serves as the right margin. Example: parent 300, left 12 and StartLeft 12
    // leave 276.
    const int room = label->parentWidget()->width() - ALeft - ARightMargin;
    if (wrappedHere) {
        // Unwrapping first restores the one-line width, so the check below compares the label's
        // natural width.
        label->setWordWrap(false);
        label->setProperty("arrangerWrapped", false);
        label->adjustSize();
    }
    if (room <= 0 || label->width() <= room)
        return;
    label->setWordWrap(true);
    label->setProperty("arrangerWrapped", true);
    // heightForWidth gives the wrapped label's height at that width, so no text is cut off.
    label->resize(room, label->heightForWidth(room));
}

} // namespace

void TControlArranger::PlaceAtPen(QWidget* AControl)
{
    WrapLabelIntoParent(AControl, CurrentLeft, StartLeft);
    AControl->move(CurrentLeft, CurrentTop);
    // The size is read after wrapping, so a wrapped label's taller height sets the next gap.
    LastHeight = AControl->height();
    LastWidth = AControl->width();
}

void TControlArranger::MoveLastTo(QWidget* AControl, int32_t ALeft)
{
    if (!AControl)
        return;
    WrapLabelIntoParent(AControl, ALeft, StartLeft);
    AControl->move(ALeft, AControl->y());
    // A row keeps its height unless the control now reaches lower.
    LastHeight = std::max(LastHeight, AControl->y() + AControl->height() - CurrentTop);
}

void TControlArranger::AddControl(QWidget* AControl)
{
    if (!AControl)
        return;
    if (LastHeight > 0)
        CurrentTop += LastHeight + SpacingVertical;
    PlaceAtPen(AControl);
}

void TControlArranger::AddControls(QWidget* A1, QWidget* A2, QWidget* A3, QWidget* A4, QWidget* A5, QWidget* A6,
                                   QWidget* A7, QWidget* A8, QWidget* A9, QWidget* A10, QWidget* A11)
{
    // Null arguments are skipped by AddControl, so unused trailing defaults place nothing.
    for (QWidget* control : {A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11})
        AddControl(control);
}

void TControlArranger::AddControlRight(QWidget* AControl)
{
    if (!AControl)
        return;
    if (LastWidth > 0)
        CurrentLeft += LastWidth + SpacingHorizontal;
    PlaceAtPen(AControl);
}

void TControlArranger::PlaceRow(QWidget* const (&AControls)[5])
{
    // A label in the row wraps to the room the controls before it leave.
    int32_t pen = CurrentLeft;
    // The first pass wraps labels before the row height is taken, because wrapping changes their
    // heights.
    for (QWidget* control : AControls) {
        if (!control)
            continue;
        WrapLabelIntoParent(control, pen, StartLeft);
        pen += control->width() + SpacingHorizontal;
    }
    const int32_t rowHeight = GetMaxHeight(AControls[0], AControls[1], AControls[2], AControls[3], AControls[4]);
    int32_t x = CurrentLeft;
    int32_t right = CurrentLeft;
    for (QWidget* control : AControls) {
        if (!control)
            continue;
        // Each control is centred on the tallest. Example: row height 24 and a control 16 high sit
        // 4 pixels below CurrentTop.
        control->move(x, CurrentTop + (rowHeight - control->height()) / 2);
        right = x + control->width();
        x += control->width() + SpacingHorizontal;
    }
    LastHeight = rowHeight;
    // LastWidth spans from the pen to the right edge of the last non-null control, for a following
    // AddRowRight.
    LastWidth = right - CurrentLeft;
}

void TControlArranger::AddRow(QWidget* C1, QWidget* C2, QWidget* C3, QWidget* C4, QWidget* C5)
{
    if (LastHeight > 0)
        CurrentTop += LastHeight + SpacingVertical;
    PlaceRow({C1, C2, C3, C4, C5});
}

void TControlArranger::AddRowRight(QWidget* C1, QWidget* C2, QWidget* C3, QWidget* C4, QWidget* C5)
{
    if (LastWidth > 0)
        CurrentLeft += LastWidth + SpacingHorizontal;
    PlaceRow({C1, C2, C3, C4, C5});
}

void TControlArranger::SizeButton(QWidget* AButton)
{
    SetWidthForCaption(AButton, QFontMetrics(measureFont_), MinButtonWidth, ButtonTextPadding);
}

void TControlArranger::AddButton(QWidget* AButton)
{
    SizeButton(AButton);
    AddControl(AButton);
}

void TControlArranger::AddButtonRow(QWidget* B1, QWidget* B2, QWidget* B3, QWidget* B4, QWidget* B5)
{
    // Buttons as wide as their captions; a row wider than the parent leaves
    // room for goes on in a row below, so every caption shows whole.
    QWidget* row[5] = {};
    int count = 0;
    int width = 0;
    for (QWidget* button : {B1, B2, B3, B4, B5}) {
        if (!button)
            continue;
        SizeButton(button);
        const QWidget* parent = button->parentWidget();
        // The room is the parent's width less the pen's left and StartLeft as the right margin;
        // without a parent it is 0, and then no break happens.
        const int room = parent ? parent->width() - CurrentLeft - StartLeft : 0;
        const int wider = width + (count > 0 ? SpacingHorizontal : 0) + button->width();
        // Example: room 200, buttons 90 wide, spacing 7: the first two make 187, and the third
        // would make 284, so the first two are placed and the third starts a new row.
        if (count > 0 && room > 0 && wider > room) {
            AddRow(row[0], row[1], row[2], row[3], row[4]);
            // The row is cleared so leftover buttons from the earlier row are not placed twice.
            std::fill(std::begin(row), std::end(row), nullptr);
            count = 0;
            width = 0;
        }
        width += (count > 0 ? SpacingHorizontal : 0) + button->width();
        row[count++] = button;
    }
    if (count > 0)
        AddRow(row[0], row[1], row[2], row[3], row[4]);
}

void TControlArranger::ArrangeButtonsInRow(QWidget* B1, QWidget* B2, QWidget* B3, QWidget* B4, QWidget* B5)
{
    QWidget* previous = nullptr;
    for (QWidget* button : {B1, B2, B3, B4, B5}) {
        if (!button)
            continue;
        SizeButton(button);
        // The first non-null button keeps its position; each next one is placed right of the one
        // before.
        if (previous)
            button->move(previous->x() + previous->width() + SpacingHorizontal, button->y());
        previous = button;
    }
}

void TControlArranger::AddSpace() { CurrentTop += GroupSpacingVertical; }

// Integer division: the default 18 gives 9 here and 6 for a third.
void TControlArranger::AddHalfSpace() { CurrentTop += GroupSpacingVertical / 2; }

void TControlArranger::AddThirdSpace() { CurrentTop += GroupSpacingVertical / 3; }

void TControlArranger::StretchToParentWidth(QWidget* AControl, bool AMargins)
{
    if (!AControl || !AControl->parentWidget())
        return;
    QWidget* parent = AControl->parentWidget();
    int32_t available = parent->width();
    // Inside a scroll area the control's parent is the area's widget; the room
    // is what the viewport shows, which leaves out a shown vertical scroll bar.
    if (QWidget* viewport = parent->parentWidget()) {
        // The area check confirms the parent is the scroll area's content widget, not just a
        // widget inside a viewport.
        if (auto* area = qobject_cast<QScrollArea*>(viewport->parentWidget()); area && area->widget() == parent)
            available = area->viewport()->width();
    }
    if (AMargins)
        AControl->setGeometry(CurrentLeft, AControl->y(), available - 2 * CurrentLeft, AControl->height());
    else
        AControl->setGeometry(0, AControl->y(), available, AControl->height());
}
