// The selected item of each player in the status panel: its name on row 46 and one icon per item
// held on rows 47 and 48, fifteen to a row.
#pragma once

#include <cstdint>

// The colour of the Laser's name and icons by its recharge: the player's colour when ready,
// then light red at 1 or 2, red at 3 or 4, dark grey at 5 or 6 ticks to go.
uint8_t LaserColour(int recharge, int p);

// Player p's item display: cleared, then the selected kind's name (player 1's right-aligned to
// column 12, player 2's from column 69) and its icons.
void DrawItemDisplay(int p);
