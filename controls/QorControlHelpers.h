#pragma once
// Free helpers for groups of controls: the monospace font of text columns,
// the largest height and smallest top of a group, vertical centring of a row,
// widening a control to its caption, and checking a box or radio button
// without firing its events. Absent (null) controls are skipped everywhere.

#include <QFontMetrics>
#include <QWidget>
#include <cstdint>
#include <vector>

// Controls handed to the helpers; not owned, null entries skipped.
using TControlArray = std::vector<QWidget*>;

// Gives the control the first installed monospace font (GetMonospaceFontName);
// the size stays. Nothing changes when none is installed.
void SetMonospaceFontName(QWidget* AControl);

// Gives each given control the first installed monospace font, at the point
// size at which its text height reaches the text height of AReference's font.
// Nothing changes when no monospace font is installed.
void SetMonospaceFont(QWidget* AReference, QWidget* A1 = nullptr, QWidget* A2 = nullptr, QWidget* A3 = nullptr,
                      QWidget* A4 = nullptr, QWidget* A5 = nullptr);

// The largest height among the given controls; 0 when none is given.
int32_t GetMaxHeight(QWidget* A1 = nullptr, QWidget* A2 = nullptr, QWidget* A3 = nullptr, QWidget* A4 = nullptr,
                     QWidget* A5 = nullptr);
int32_t GetMaxHeightOfControls(const TControlArray& AControls);
// The smallest top; 2147483647 when the array holds no control.
int32_t GetMinTopOfControls(const TControlArray& AControls);
// Every control's top becomes the smallest top + (largest height - its height) / 2.
void CenterControlsVertically(TControlArray& AControls);

// Widens a control to its caption measured with AMetrics:
// - a push button: max(text width + 2 x padding, minimum), set and returned;
// - a check box: max(text width + 25, minimum) returned, the box not resized;
// - any other control (radio buttons, labels, edits): max(text width + 2 x
//   padding, minimum) set, and the width read back returned.
int32_t SetWidthForCaption(QWidget* AControl, const QFontMetrics& AMetrics, int32_t AMinWidth, int32_t APadding);

// Checks or unchecks a check box or radio button without any of its signals
// (and so none of its events) firing; other controls are left alone.
void SetCheckedWithoutEvents(QWidget* AControl, bool AChecked);
