// The table of settings item kinds.

#include "QorSettingsKinds.h"

#include "QorTextFiles.h"

#include <array>

namespace {

using C = TSettingsControlClass;
using P = TSettingsPlacement;
using K = TSettingsClick;

// A radio group's stored text names one of its buttons. The group item's ID, the text and the
// item's own default are handed to the settings object's RadioValueByName, and its result is the
// group's number.
int32_t RadioGroupValue(const TSettingsObj& ASettings, const TSettingsObjItem& AItem, const std::string& AText)
{
    return ASettings.RadioValueByName(AItem.ID, AText, AItem.DefaultValue);
}

// Reads a stored code-page name as its encoding number through NameToEncoding. The settings object
// and the item are not needed, which is why both parameters are unnamed.
int32_t EncodingValue(const TSettingsObj&, const TSettingsObjItem&, const std::string& AText)
{
    return NameToEncoding(AText);
}

// Reads stored horizontal alignment text through AlignmentFromText, so "center" gives 2 and any
// text it does not know gives 0.
int32_t AlignmentValue(const TSettingsObj&, const TSettingsObjItem&, const std::string& AText)
{
    return AlignmentFromText(AText);
}

// Reads stored vertical alignment text through AlignmentVerticalFromText, handing it tavTop along
// with the text.
int32_t AlignmentVerticalValue(const TSettingsObj&, const TSettingsObjItem&, const std::string& AText)
{
    return AlignmentVerticalFromText(AText, tavTop);
}

using F = int32_t (*)(const TSettingsObj&, const TSettingsObjItem&, const std::string&);
// Named constants of the one pointer type F, so that each ValueOfName field in the constexpr table
// below is set from a constant of exactly the field's type. Kinds without one keep the null
// pointer, which the header reads as 0.
constexpr F kRadioGroupValue = RadioGroupValue;
constexpr F kEncodingValue = EncodingValue;
constexpr F kAlignmentValue = AlignmentValue;
constexpr F kAlignmentVerticalValue = AlignmentVerticalValue;

// Indexed by TSettingsControlType; the numbers are fixed, so is the order.
// clang-format off
constexpr std::array<TSettingsKind, 27> kKinds = {{
    {.Name = "ctHeading", .Prefix = "la", .Control = C::Heading, .Placement = P::Heading, .JoinsRow = true},
    {.Name = "ctLabel", .Prefix = "la", .Control = C::Label, .Placement = P::Caption, .JoinsRow = true},
    {.Name = "ctCheckBox", .Prefix = "cb", .Control = C::CheckBox, .Placement = P::Caption, .JoinsRow = true,
     .ShowsReset = true, .ReportsRefresh = true},
    {.Name = "ctRadioButton", .Prefix = "rb", .Control = C::RadioButton, .Placement = P::Caption, .JoinsRow = true,
     .ShowsReset = true, .ReportsRefresh = true},
    {.Name = "ctEdit", .Prefix = "ed", .Control = C::LineEdit, .Placement = P::Field, .JoinsRow = true,
     .FieldWidth = 100, .ShowsReset = true, .ReportsRefresh = true},
    {.Name = "ctEditTextTop", .Prefix = "ed", .Control = C::LineEdit, .Placement = P::CaptionAbove,
     .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true, .ShowsReset = true, .ReportsRefresh = true},
    {.Name = "ctEditTextRight", .Prefix = "ed", .Control = C::LineEdit, .Placement = P::CaptionRight,
     .CaptionLabel = true, .JoinsRow = true, .FieldWidth = 100, .CaptionedField = true, .ShowsReset = true,
     .ReportsRefresh = true},
    {.Name = "ctComboBox", .Prefix = "co", .Control = C::ComboBox, .Placement = P::Field, .FieldWidth = 100,
     .ShowsReset = true, .ReportsRefresh = true},
    {.Name = "ctComboBoxTextTop", .Prefix = "co", .Control = C::ComboBox, .Placement = P::CaptionAbove,
     .CaptionLabel = true, .FieldWidth = 100, .ShowsReset = true, .ReportsRefresh = true},
    {.Name = "ctComboBoxTextRight", .Prefix = "co", .Control = C::ComboBox, .Placement = P::CaptionRight,
     .CaptionLabel = true, .FieldWidth = 100, .ShowsReset = true, .ReportsRefresh = true},
    {.Name = "ctMemoButton", .Prefix = "bt", .Control = C::Button, .Placement = P::SizedButton, .Click = K::Memo},
    {.Name = "ctButton", .Prefix = "bt", .Control = C::Button, .Placement = P::Caption, .Click = K::Program,
     .JoinsRow = true},
    {.Name = "ctRadioGroup", .Control = C::RadioGroup, .ValueOfName = kRadioGroupValue},
    {.Name = "ctRadioGroupButton", .Prefix = "rb", .Control = C::GroupRadioButton, .Placement = P::Caption,
     .JoinsRow = true, .ReportsGroup = true},
    {.Name = "ctColorEditTextTop", .Prefix = "ce", .Control = C::ColorEdit, .Placement = P::CaptionAbove,
     .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true, .ReportsRefresh = true},
    {.Name = "ctColorEditTextRight", .Prefix = "ce", .Control = C::ColorEdit, .Placement = P::CaptionRight,
     .CaptionLabel = true, .JoinsRow = true, .FieldWidth = 100, .CaptionedField = true, .ReportsRefresh = true},
    {.Name = "ctFontNameEditTextTop", .Prefix = "fe", .Control = C::FontNameEdit, .Placement = P::CaptionAbove,
     .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true, .ReportsRefresh = true},
    {.Name = "ctFontNameEditTextRight", .Prefix = "fe", .Control = C::FontNameEdit, .Placement = P::CaptionRight,
     .CaptionLabel = true, .JoinsRow = true, .FieldWidth = 100, .CaptionedField = true, .ReportsRefresh = true},
    {.Name = "ctCodePageComboBoxTextTop", .Prefix = "cp", .Control = C::CodePageComboBox,
     .Placement = P::CaptionAbove, .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true,
     .ReportsRefresh = true, .ValueOfName = kEncodingValue},
    {.Name = "ctCodePageComboBoxTextRight", .Prefix = "cp", .Control = C::CodePageComboBox,
     .Placement = P::CaptionRight, .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true,
     .ReportsRefresh = true, .ValueOfName = kEncodingValue},
    {.Name = "ctAlignmentComboBoxTextTop", .Prefix = "ac", .Control = C::AlignmentComboBox,
     .Placement = P::CaptionAbove, .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true,
     .ReportsRefresh = true, .ValueOfName = kAlignmentValue},
    {.Name = "ctAlignmentComboBoxTextRight", .Prefix = "ac", .Control = C::AlignmentComboBox,
     .Placement = P::CaptionRight, .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true,
     .ReportsRefresh = true, .ValueOfName = kAlignmentValue},
    {.Name = "ctAlignmentVerticalComboBoxTextTop", .Prefix = "av", .Control = C::AlignmentVerticalComboBox,
     .Placement = P::CaptionAbove, .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true,
     .ReportsRefresh = true, .ValueOfName = kAlignmentVerticalValue},
    {.Name = "ctAlignmentVerticalComboBoxTextRight", .Prefix = "av", .Control = C::AlignmentVerticalComboBox,
     .Placement = P::CaptionRight, .CaptionLabel = true, .FieldWidth = 100, .CaptionedField = true,
     .ReportsRefresh = true, .ValueOfName = kAlignmentVerticalValue},
    {.Name = "ctResetButton", .Prefix = "bt", .Control = C::Button, .Placement = P::SizedButton, .Click = K::Reset},
    {.Name = "ctFileListColumnsButton", .Prefix = "bt", .Control = C::Button, .Placement = P::SizedButton,
     .Click = K::Columns},
    {.Name = "ctCharCheckBox", .Prefix = "cb", .Control = C::CharCheckBox, .Placement = P::Caption,
     .Click = K::Chars, .JoinsRow = true, .RewritesOnLayout = true},
}};
// clang-format on

constexpr TSettingsKind kNoKind{};

} // namespace

const TSettingsKind& SettingsKind(int32_t AKind)
{
    // A negative number, or one at or past the table's 27 rows, gives kNoKind. Its defaults mean
    // no prefix, no control, no placement and no click, so callers need no range check of their
    // own. For example, 12 gives the ctRadioGroup row and 27 gives kNoKind.
    return AKind >= 0 && static_cast<size_t>(AKind) < kKinds.size() ? kKinds[static_cast<size_t>(AKind)] : kNoKind;
}

// 1 is right and 2 is center; every other number, 0 included, gives left. So AlignmentText(7) is
// "left", and AlignmentFromText reads it back as 0.
std::string AlignmentText(int32_t AValue) { return AValue == 1 ? "right" : AValue == 2 ? "center" : "left"; }

// The inverse of AlignmentText. Matching is exact and case-sensitive, so "Right" or any unknown
// text gives 0, the same as left.
int32_t AlignmentFromText(const std::string& AText) { return AText == "right" ? 1 : AText == "center" ? 2 : 0; }

// 0 is top and 1 is center; any other number, 2 included, gives bottom. So -1 and 5 are both
// stored as "bottom".
std::string AlignmentVerticalText(int32_t AValue) { return AValue == 0 ? "top" : AValue == 1 ? "center" : "bottom"; }
