#pragma once
// The table of options-page item kinds, the widget half: what kind 0 to 36
// shows. A row says which controls the build makes and where the group space
// goes, how the record's value is written into the control and read back after
// a user change, and how the language layer relabels it. What a kind's value
// means without a control (a list, how a loaded text becomes a number, which
// stored values the control can show) is its value row in
// SettingsContainerModel.h. The build, the value flow and the language layer
// walk these rows; a kind that behaves like another is the same row under a
// second number.

#include "SettingsContainer.h"

#include <cstdint>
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
    // Makes the item control under AParent (none for kinds without control).
    QWidget* (*Make)(TSettingsContainer& AContainer, int32_t AIndex, QWidget* AParent) = nullptr;
    TScCaptionLabel CaptionLabel = TScCaptionLabel::None;
    TScGroupSpace GroupSpace = TScGroupSpace::Control;
    bool Row = false;   // a button row: no space above, no group space
    bool Wheel = false; // the control scrolls the page with the mouse wheel
    bool OwnWidth = false; // as wide as its caption, at the leading edge, not the page's width
    // Record into control.
    void (*Write)(TSettingsContainer& AContainer, TSettingsContainerControl& AItem) = nullptr;
    // Control into a reading; nothing read for another class than expected.
    void (*Read)(QObject* AControl, const TSettingsContainerControl& AItem, TScReading& AReading) = nullptr;
    bool ReportsForGroup = false; // an option: reports and stores into its group item
    bool DefaultTextShown = false; // an edit or memo: shows the translated default while untouched
    // Relabelling with a caption or default text id; and without either.
    void (*Relabel)(TSettingsContainer& AContainer, TSettingsContainerControl& AItem, const TScRelabel& ARelabel) =
        nullptr;
    void (*RelabelUnnamed)(TSettingsContainer& AContainer, int32_t AIndex, const TScRelabel& ARelabel) = nullptr;
    // Captions of the control's own entries, on every language switch, whatever the item's caption.
    void (*RelabelEntries)(TSettingsContainer& AContainer, TSettingsContainerControl& AItem,
                           const TScRelabel& ARelabel) = nullptr;
};

inline constexpr int32_t kSettingsContainerKindCount = 37;

// The row of a kind; a row without control or value for a number outside 0..36.
const TSettingsContainerKind& SettingsContainerKind(int32_t AKind);

// Places a button row in AParent (no space above); the build's rule for rows.
void SettingsContainerPlaceRow(TSettingsContainer& AContainer, QWidget* AParent, QWidget* ARow);

// Row buttons carry their number in "tag"; the row its item index.
int32_t RowButtonNumber(const QObject* AButton);
