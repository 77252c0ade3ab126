#pragma once
// What the picker's main window edits, held in one place: the colour of the
// pick, whether a pick is in progress, the guard that keeps the value fields'
// change handlers quiet while the window writes them, the colour last handed
// to the colour list, the pick mode with its default, and the ids of the
// stored settings together with the rule by which a colour is added.
//
// One state per window, read and written on the UI thread only. The overlay
// never sees it: it reports through its events and the window updates the
// state; tests reach it through Tprog::State().

#include "AdvancedColorListBoxFile.h"
#include "QorColorFuncs.h"
#include "u_progParts.h"

#include <cstdint>
#include <string>
#include <vector>

struct TPickerState {
    // Picking mode: kPickModeClickHoldRelease, every other value picks
    // click-move-click.
    int32_t PickMode = kPickModeClickHoldRelease;
    // The default of the mode setting: click-move-click with at most one
    // monitor, else click-hold-release.
    int32_t DefaultPickMode = kPickModeClickMoveClick;
    // A pick is in progress (from the press or the overlay's show to its end).
    bool Picking = false;
    // A capture or a colour was asked of the desktop and has not come yet; the
    // eyedropper waits for it.
    bool AwaitingDesktop = false;
    // While set, every change handler of a value field returns at once.
    bool Updating = false;
    // The colour of the pick: the last pixel read; a failed read keeps it.
    TColor PickedColor = 0;
    // The colour last handed to the colour list, taken or refused.
    TColor LastAddedColor = 0;
    // The colour list as colors.txt holds it (last loaded from or written
    // to it): the base its saves merge against.
    TColorListBase KeptColors;
    // A colors.txt the start refused to read (too large, no regular file,
    // unreadable): it is never written over on closing; the colours of this
    // run reach a file only when the user saves them. Empty when none.
    std::string RefusedColorsPath;
    // Kept files whose colours the start took into the list but could not
    // save into colors.txt yet: the next save of the list settles them (see
    // TColorListSave::Taken).
    std::vector<TTakenColorList> TakenKeptColors;

    // The window's width before its minimum for longer values widened it,
    // 0 when it was not widened (or the user sized it since): shorter values
    // narrow it back to this width, never below their minimum.
    int WidthBeforeWidening = 0;
    // The width the fitting asked for last: a resize to another width is
    // the user's (or a stored size), after which the width before is
    // forgotten.
    int FittedWidth = 0;

    // The ids the settings declarations returned; -1 until declared.
    TPickerSettingIds SettingIDs;

    // Click-hold-release reads the live screen; every other mode the overlay.
    bool PicksLive() const;

    // A pick starts: the fields stay quiet until it ends.
    void StartPick();
    void EndPick();

    // The add rule: a colour goes to the list when its setting is on and it is
    // not the colour added last.
    bool ShouldAdd(bool ARuleOn, TColor AColor) const;
};
