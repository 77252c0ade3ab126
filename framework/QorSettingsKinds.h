#pragma once
// The table of settings item kinds: the one place that knows what each kind
// (TSettingsControlType) is. A row says which control shows the item, how the
// control is named and placed, how its click acts, and how the item's stored
// text is read as a number. The registry, the settings files and the settings
// window walk this table; none of them asks for a kind by number.
//
// The table is plain C++ like the registry; what a control class does in Qt
// (made, written, read, watched, relabelled) and how a placement arranges its
// controls live in the window layer, one row per control class and one per
// placement (QorSettingsKindsControls.h). A new kind that reuses a control
// class and a placement is one row here; a new control class adds one row there.
//
// The registered controls' kinds (TRegisteredControlKind) have a table of their
// own, next to the only code that walks it (QorSettingsObjectControls.cpp).

#include "QorSettingsObject.h"

#include <cstdint>
#include <string>

// The control an item shows; each has one row of Qt behaviour.
enum class TSettingsControlClass : int32_t {
    None,             // no control of its own (a radio group, an unknown kind)
    Heading,          // bold label
    Label,
    CheckBox,         // the item's own 0/1 value
    CharCheckBox,     // checked when the linked item's text holds every character of its own
    RadioButton,      // stand-alone radio; the tab's stand-alone radios form one group
    GroupRadioButton, // one value of a radio group
    RadioGroup,       // writes its buttons, has no control
    LineEdit,
    ComboBox,         // editable, with the item's entries
    Button,
    ColorEdit,
    FontNameEdit,
    CodePageComboBox,
    AlignmentComboBox,
    AlignmentVerticalComboBox,
    Count
};

// How the settings window places an item's controls on its page.
enum class TSettingsPlacement : int32_t {
    None,         // nothing placed
    Heading,      // a caption; space above it unless it is the page's first item
    Caption,      // a control showing the caption
    Field,        // a field without caption, with the width rule
    CaptionAbove, // caption label above the field, with the width rule
    CaptionRight, // field, caption label to its right
    SizedButton,  // a button sized by the arranger
    Count
};

// What a click on the item's button does.
enum class TSettingsClick : int32_t {
    None,    // the control reports changes instead (or nothing)
    Memo,    // edits the text in a multi-line dialog
    Program, // fires OnButtonClick
    Reset,   // resets the listed items
    Columns, // opens the linked file list's columns dialog
    Chars,   // adds its characters to the linked item's text or removes them
    Count
};

struct TSettingsKind {
    const char* Name = "";          // as developer messages name it
    const char* Prefix = nullptr;   // name prefix of the main control; none: no control
    TSettingsControlClass Control = TSettingsControlClass::None;
    TSettingsPlacement Placement = TSettingsPlacement::None;
    TSettingsClick Click = TSettingsClick::None;
    bool CaptionLabel = false;      // a label "la<id>" carries the caption
    bool JoinsRow = false;          // centred with the rest of its row
    int32_t FieldWidth = 0;         // initial width of the control; 0 keeps its own
    bool CaptionedField = false;    // declared through AddCaptionedField
    bool ShowsReset = false;        // an open window shows a reset item at once
    bool ReportsRefresh = false;    // a refresh that reports acts as the user's change
    bool ReportsGroup = false;      // a change is reported as its radio group's
    bool RewritesOnLayout = false;  // its state follows another item: written again on layout
    // The integer reading of a stored text that is no integer (trimmed); none: 0.
    int32_t (*ValueOfName)(const TSettingsObj& ASettings, const TSettingsObjItem& AItem,
                           const std::string& AText) = nullptr;
};

// The row of a kind; a row without control for a number that names no kind.
const TSettingsKind& SettingsKind(int32_t AKind);

// Horizontal alignment as stored ("left", "right", "center") and as a number (0, 1, 2).
std::string AlignmentText(int32_t AValue);
int32_t AlignmentFromText(const std::string& AText);
// Vertical alignment as stored ("top", "center", "bottom") and as a number (0, 1, 2).
std::string AlignmentVerticalText(int32_t AValue);
