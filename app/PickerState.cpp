/*
 * Small helpers on TPickerState: the live-pick test, StartPick and EndPick setting Picking and
 * Updating together, and the add rule.
 */
#include "PickerState.h"

bool TPickerState::PicksLive() const { return PickMode == kPickModeClickHoldRelease; }

void TPickerState::StartPick()
{
    Picking = true;
    Updating = true;
}

void TPickerState::EndPick()
{
    Picking = false;
    Updating = false;
}

bool TPickerState::ShouldAdd(bool ARuleOn, TColor AColor) const { return ARuleOn && AColor != LastAddedColor; }
