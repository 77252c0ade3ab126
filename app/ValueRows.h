#pragma once
// The value rows of the picker's main window: one record per colour model,
// the single place that knows a model. A record says how the row is made (its
// panel, label, fields with their limits, copy button), how a colour becomes
// the row's values and how typed values become a colour, which unit texts its
// copy wraps around the values (and which settings lines declare them), and
// how the colour list shows a colour in that model.
//
// Everything that varies per model walks this table: the window builds its
// rows from it and writes, reads and copies them through it; the colour list
// takes its item texts and format names from it; the settings declare the
// unit texts and the list formats from it. Adding a model means adding a row.
//
// A row's lower limit is 0; its upper limits stand here once and serve the
// fields, the reading of typed values and the copy texts alike.

#include "QorColorFuncs.h"
#include "QorTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TAdvancedColorListBoxColorFormat; // AdvancedColorListBox.h

enum class TValueRow { Hex, RGB, RGBPercent, CMYK, CMY, HSV, TColor, XYZ, Xyz };
inline constexpr std::array<TValueRow, 9> kValueRows = {TValueRow::Hex,    TValueRow::RGB, TValueRow::RGBPercent,
                                                        TValueRow::CMYK,   TValueRow::CMY, TValueRow::HSV,
                                                        TValueRow::TColor, TValueRow::XYZ, TValueRow::Xyz};

// What a row's fields hold: the hex text of the colour (one line edit, the
// value is the colour), whole numbers or decimal numbers (spin fields).
enum class TValueFieldKind { HexText, Whole, Decimal };

struct TValueField {
    const char* Name; // its objectName
    long double Max;  // its upper limit
};

using TValueArray = std::vector<long double>;

// One line of unit texts on the clipboard settings page, and what a copy with
// these units reads.
struct TValueUnitLine {
    const char* Prefix;               // keys Prefix0 .. PrefixN, one more than values
    int32_t StartCaption;             // program text of the label or radio button starting the line
    const char* RadioKey;             // the stand-alone radio button's key, or null for a label
    bool RadioDefault;                // that radio button's default
    std::vector<int32_t> ValueLabels; // program texts between the unit fields
    std::vector<const char*> Units;   // the unit defaults
    // The fields (by name) a copy with these units reads; empty: the row's own.
    std::vector<const char*> CopyFields;
};

struct TValueRowRecord {
    TValueRow Row;
    const char* Key;        // "RGBP": short name, also read as a list format
    const char* Name;       // "RGB %": the label, the hints and the list format shown
    const char* Panel;      // "pa_rgb_p"
    const char* CopyButton; // "copy_rgbp"
    TValueFieldKind Kind;
    bool Editable; // typed values change the colour
    std::vector<TValueField> Fields;
    // The colour's values in field order; AYxy gives the xyz row's copy in
    // Y, x, y order (other rows ignore it). Whole rows give whole numbers.
    TValueArray (*Values)(TColor AColor, bool AYxy);
    // The colour of typed values; none when they lie beyond what the model
    // holds. Null for a row that is not edited.
    std::optional<TRGBBytes> (*Color)(const TValueRowRecord& ARow, const TValueArray& AValues);
    // The first line serves the copy; a second, when there is one, serves the
    // copy while the "yxy" setting holds.
    std::vector<TValueUnitLine> UnitLines;
    // The colour list's format for this model and its item text; none for a
    // model the list does not show.
    std::optional<TAdvancedColorListBoxColorFormat> ListFormat;
    std::string (*ListText)(TColor AColor, int32_t ADecimals);
};

// Every row, in the window's order.
const std::vector<TValueRowRecord>& ValueRows();
const TValueRowRecord& ValueRowOf(TValueRow ARow);

// The row's fixed label ("HEX", "RGB %", "xyz").
const char* ValueRowName(TValueRow ARow);

// The unit line a copy uses: the second (yxy) line when AYxy holds and the row has one.
const TValueUnitLine& CopyUnitLine(const TValueRowRecord& ARow, bool AYxy);
// The unit-text keys a row's copy wraps around its values (one more than
// values); the xyz row takes "yxy0".."yxy3" when AYxy holds, else "xyzs0".."xyzs3".
TStrArray UnitKeysOfRow(TValueRow ARow, bool AYxy);
// Every unit-text key of every row's lines, in row order: the settings'
// reset list and the order of TPickerSettingIds::Units.
const std::vector<std::string>& UnitTextKeys();

// The typed texts of a row's fields read as a colour; none when a text is no
// number of the row's kind or the values lie beyond what the model holds.
std::optional<TRGBBytes> ColorOfFieldTexts(const TValueRowRecord& ARow, const TStrArray& ATexts);

// The texts of values as a row's fields show them: hex without "#", whole
// numbers as they are, decimals limited to the field's range with ADecimals
// decimals (0..18) and the regional separator.
TStrArray ValueTexts(const TValueRowRecord& ARow, const TValueArray& AValues, int32_t ADecimals);
// The texts of the colour's values in the row (the copy without units).
TStrArray RowFieldTexts(TValueRow ARow, TColor AColor, int32_t ADecimals, bool AYxy);

// The copy text of a row: with units, unit 0, value 1, unit 1, ..., value n,
// unit n; without, the values joined by one blank. Missing units count as empty.
std::string JoinCopyText(const TStrArray& AValues, const TStrArray& AUnits, bool AWithUnits);

// The list formats' names as the settings offer them, in row order.
TStrArray ColorListFormatNames();
// The row of a list format name, upper or lower case, blanks ignored: a row's
// key ("RGBP", "TCOL") or name ("RGB %", "TColor"); none for another name.
const TValueRowRecord* ListFormatRowOfName(const std::string& AName);
