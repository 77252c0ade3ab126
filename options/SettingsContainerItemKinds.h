#pragma once
// The 37 kinds of options-page items, by name. The numbers are those a page
// declares; they are stored in no file (a settings file holds values, never
// kinds), so they only have to stay in step with the two tables of rows: the
// value rows of the model (SettingsContainerModel.cpp) and the control rows of
// the widget (SettingsContainerKinds.cpp). The count of kinds follows the end
// marker; each row carries its kind, and a check at compile time there
// refuses a row out of kind order or a kind without its row. Nothing else
// asks for a kind by number: code names a kind by its enumerator or reads a
// flag of its row.
//
// The pairs that behave alike (Label and LabelAlike, Edit and EditAlike,
// StoredValue and StoredValueAlike, ListBox and ListBoxAlike) have rows that
// differ only in their kind.

#include <cstdint>

enum class TSettingsContainerItemKind : int32_t {
    Label = 0,             // word-wrapped label
    LabelAlike = 1,        // the same
    ColumnLabel = 2,       // text in cells and rows
    Markup = 3,            // markup panel
    CheckPanel = 4,        // check box with its own content panel
    Edit = 5,              // edit without caption
    CaptionedEdit = 6,     // edit under a caption label
    EditAlike = 7,         // the same as Edit
    TwoLabelEdit = 8,      // edit under a two-part label (caption and unit)
    Button = 9,            // button, no value
    Memo = 10,             // memo in an enlargeable frame
    CaptionedMemo = 11,    // the same under a caption label
    CheckBox = 12,         // check box
    LoneRadio = 13,        // radio button of its own, one set with the lone radios beside it
    RadioGroup = 14,       // a radio group: no control, its options are its items
    RadioOption = 15,      // an option of a radio group
    IdList = 16,           // drop-down list of choices with string and integer ids
    CaptionedIdList = 17,  // the same under a caption label
    TextList = 18,         // editable drop-down list of texts, under a caption label
    Number = 19,           // number box with a range
    CaptionedNumber = 20,  // the same under a caption label
    FileFormat = 21,       // file-format picker
    CaptionedFileFormat = 22, // the same under a caption label
    Alignment = 23,        // left, right or center
    SizeType = 24,         // size unit
    CodePage = 25,         // character encoding
    LineBreak = 26,        // line-break type
    Date = 27,             // date and time
    CaptionedDate = 28,    // the same under a caption label
    Folder = 29,           // folder field with a chooser
    ListView = 30,         // list view; its columns are its items
    StoredValue = 31,      // a stored value without control
    ListViewRow = 32,      // the button row of a list view
    ListBox = 33,          // ordered list of entries; its entries are its items
    ListBoxAlike = 34,     // the same
    StoredValueAlike = 35, // the same as StoredValue
    ActionList = 36,       // action-list row: buttons and a list of the action lists found
    // Not a kind: one past the last. A new kind goes before it.
    KindEnd,
};

// Follows the enumeration: a kind appended before KindEnd lengthens both
// tables of rows, and a table without the new kind's row fails its check.
inline constexpr int32_t kSettingsContainerKindCount = static_cast<int32_t>(TSettingsContainerItemKind::KindEnd);

// The number of a kind.
constexpr int32_t KindNumber(TSettingsContainerItemKind AKind) { return static_cast<int32_t>(AKind); }
