// The Crosshairs' aiming mark: while a player holds the Crosshairs, a "+" in the player's colour
// shows where the selected weapon would end: the cell a Blocker fired now lands on, or, for the
// other weapons, the last free cell before the first obstacle ahead when that lies at least 11
// cells away.
#pragma once

#include <cstdint>

constexpr uint8_t GLYPH_AIM_MARK = '+';

// Erases player p's mark and draws it where the selected kind aims now (no mark for a device or
// the Tripper, nor when the way ahead is too short).
void DrawAimingMark(int p);

// Erases player p's mark, if one is shown: the cell gets back its bonus or trap, or a blank.
void EraseAimingMark(int p);
