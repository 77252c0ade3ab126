#pragma once
// The table of options-page item kinds, the widget half: what each kind
// shows. A row says which controls the build makes and where the group space
// goes, how the record's value is shown in the control and read back after a
// user change, and how the language layer relabels it. What a kind's value
// means without a control (a list, how a loaded text becomes a number, which
// stored values the control can show) is its value row in
// SettingsContainerModel.h. The build, the value flow and the language layer
// walk these rows. Every row carries its kind, and a check at compile time
// refuses a row out of kind order.
//
// A row only shows and reads: writing a value into a control never changes
// the record, and a value read from a control goes to the record through the
// model's operations.

#include "SettingsContainer.h"

#include <cstdint>

class QComboBox;
#include <string>

// Where an item's caption is shown apart from its control.
enum class TScCaptionLabel { None, Plain, Multi };
// Which of the item's widgets carries the NewGroup space.
enum class TScGroupSpace { None, Control, Label };

// A value a control reports after a user change.
struct TScReading {
    bool HasValue = false;
    std::string Text;
    int32_t Int = 0;
    double Double = 0.0;
};

// What the language layer hands a relabelling row.
struct TScRelabel {
    int32_t Language = 0;
    std::string Caption;     // the text of the item's caption id, or its fixed caption
    bool HasCaption = false; // the caption id is not -1
};

struct TSettingsContainerKind {
    TSettingsContainerItemKind Kind = TSettingsContainerItemKind::Label;
    // Makes the item control under AParent (none for kinds without control).
    QWidget* (*Make)(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent) = nullptr;
    TScCaptionLabel CaptionLabel = TScCaptionLabel::None;
    TScGroupSpace GroupSpace = TScGroupSpace::Control;
    bool Row = false; // a button row: no space above, no group space
    bool OwnWidth = false; // as wide as its caption, at the leading edge, not the page's width
    // Record into control.
    void (*Write)(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem) = nullptr;
    // Control into a reading; nothing read for another class than expected.
    void (*Read)(QObject* AControl, const TSettingsContainerControl& AItem, TScReading& AReading) = nullptr;
    // A radio: only checking reports, and it is recorded as the model's choice
    // (an option's group reports, with the option's ids).
    bool Chooses = false;
    bool DefaultTextShown = false; // an edit or memo: shows the translated default while untouched
    // Relabelling with a caption or default text id; and without either.
    void (*Relabel)(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem,
                    const TScRelabel& ARelabel) = nullptr;
    void (*RelabelUnnamed)(TSettingsContainer& AContainer, int32_t AIndex, const TScRelabel& ARelabel) = nullptr;
    // Captions of the control's own entries, on every language switch, whatever the item's caption.
    void (*RelabelEntries)(TSettingsContainer& AContainer, const TSettingsContainerControl& AItem,
                           const TScRelabel& ARelabel) = nullptr;
};

// The row of a kind; a row without control or value for a value outside the enumeration.
const TSettingsContainerKind& SettingsContainerKind(TSettingsContainerItemKind AKind);

// Places a button row in AParent (no space above); the build's rule for rows.
void SettingsContainerPlaceRow(TSettingsContainer& AContainer, QWidget* AParent, QWidget* ARow);

// The names an action list's box offers that name lists of its folder: not
// the marked entry of a stored name whose list is missing.
TStrArray FoundActionListNames(const QComboBox& ABox);

// Row buttons carry their number in "tag"; the row its item index.
int32_t RowButtonNumber(const QObject* AButton);
