#pragma once
// The edges between the library's own types and Qt, kept in one place so every
// control converts the same way:
// - text: UTF-8 std::string <-> QString (the only pair of converters);
// - colours: TColor ($00BBGGRR, red in the low byte) <-> QColor, with the
//   system colours the controls use resolved from a palette;
// - the "valid integer text" that controls read from the user and from markup.

#include "IntegerText.h"
#include "QorColorFuncs.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <string>

QString Utf8ToQString(const std::string& AText);
std::string QStringToUtf8(const QString& AText);

// Colours that are no RGB value: "no colour" (draw nothing) and "the control's
// default" (leave the palette alone). System colours carry the high bit and the
// system colour index in the low byte.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clHighlight = 0x8000000D;
inline constexpr TColor clBtnShadow = 0x80000010;

// The QColor of a TColor. clDefault gives an invalid QColor (callers then keep
// the widget's own colour), clNone Qt::transparent, clBtnShadow and clHighlight
// the palette's Dark and Highlight roles (the application palette when none is
// given). Other values with bits above the low 24 keep only their RGB bytes.
QColor ColorToQColor(TColor AColor);
QColor ColorToQColor(TColor AColor, const QPalette& APalette);

// The TColor of a QColor: an invalid colour gives clDefault, a fully
// transparent one clNone; otherwise the RGB bytes (alpha dropped).
TColor QColorToColor(const QColor& AColor);

// The valid integer text: IntegerText.h (kept free of Qt for the markup layout).

class QComboBox;

// Switches a combo box's edit field on or off. Qt gives every new edit field a
// completer that completes inline, so the field would show more than the user
// typed (and than the change handlers were told); our boxes never complete.
void SetComboEditable(QComboBox& ABox, bool AEditable);

// Rows an open combo-box list shows before it scrolls, where a control keeps
// the platform's default.
inline constexpr int kDefaultDropDownCount = 8;
