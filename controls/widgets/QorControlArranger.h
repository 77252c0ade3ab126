#pragma once
// Places the controls of dialogs and pages built in code. The arranger keeps a
// pen (CurrentLeft, CurrentTop) and the size of what it placed last; it puts
// controls one below the other or side by side with fixed spacings, centres
// the controls of a row vertically, sizes buttons to their captions and leaves
// group gaps. It only sets Left, Top and Width: it never creates, parents or
// shows a control.
//
// A gap is added before a placement, never after: AddControl moves the pen down
// by the last height + SpacingVertical only when something was placed since
// the pen was last set (LastHeight > 0). The AddSpace family moves the pen top
// directly.

#include <QFont>
#include <QWidget>
#include <cstdint>

class TControlArranger {
public:
    TControlArranger();

    int32_t StartLeft = 0;
    int32_t StartTop = 0;
    int32_t CurrentLeft = 0;
    int32_t CurrentTop = 0;
    int32_t SpacingVertical = 7;
    int32_t SpacingHorizontal = 7;
    int32_t GroupSpacingVertical = 18;
    // Kept for callers; no placement reads it.
    int32_t GroupSpacingHorizontal = 18;
    int32_t MinButtonWidth = 75;
    int32_t ButtonTextPadding = 13;
    int32_t LastWidth = 0;
    int32_t LastHeight = 0;

    // The start position ResetPosition returns to; the pen does not move.
    void SetStartPosition(int32_t ALeft, int32_t ATop);
    void ResetPosition();
    void SetPosition(int32_t ALeft, int32_t ATop);
    // Back to the start left on the same line; the top and LastHeight stay.
    void ResetLeft();
    // The top the next AddControl would use once something was placed.
    int32_t GetNextTop() const;

    void AddControl(QWidget* AControl);
    void AddControls(QWidget* A1, QWidget* A2 = nullptr, QWidget* A3 = nullptr, QWidget* A4 = nullptr,
                     QWidget* A5 = nullptr, QWidget* A6 = nullptr, QWidget* A7 = nullptr, QWidget* A8 = nullptr,
                     QWidget* A9 = nullptr, QWidget* A10 = nullptr, QWidget* A11 = nullptr);
    void AddControlRight(QWidget* AControl);
    // Moves the control placed last to ALeft on its line, a label wrapped
    // anew to the room its parent leaves it there; the pen stays, the last
    // height grows to the control's.
    void MoveLastTo(QWidget* AControl, int32_t ALeft);
    // A row below the last placement, its controls centred on the tallest.
    void AddRow(QWidget* C1, QWidget* C2, QWidget* C3 = nullptr, QWidget* C4 = nullptr, QWidget* C5 = nullptr);
    // The same row to the right of the last placement, on the current top.
    void AddRowRight(QWidget* C1, QWidget* C2, QWidget* C3 = nullptr, QWidget* C4 = nullptr, QWidget* C5 = nullptr);

    // Width of the caption in the default font + 2 x ButtonTextPadding, at least MinButtonWidth.
    void SizeButton(QWidget* AButton);
    void AddButton(QWidget* AButton);
    // Sized buttons side by side; a row wider than the parent leaves room for
    // goes on in a row below.
    void AddButtonRow(QWidget* B1, QWidget* B2, QWidget* B3 = nullptr, QWidget* B4 = nullptr, QWidget* B5 = nullptr);
    // Sizes the given buttons and lines them up from the first one's left;
    // tops, the pen and the last size stay.
    void ArrangeButtonsInRow(QWidget* B1, QWidget* B2 = nullptr, QWidget* B3 = nullptr, QWidget* B4 = nullptr,
                             QWidget* B5 = nullptr);

    void AddSpace();
    void AddHalfSpace();
    void AddThirdSpace();

    // Makes the control as wide as its parent (inside a QScrollArea: the
    // viewport, which leaves out the vertical scroll bar); with AMargins it
    // starts at CurrentLeft and leaves the same margin on the right.
    void StretchToParentWidth(QWidget* AControl, bool AMargins);

private:
    void PlaceAtPen(QWidget* AControl);
    void PlaceRow(QWidget* const (&AControls)[5]);

    // The default font at creation measures button captions.
    QFont measureFont_;
};
