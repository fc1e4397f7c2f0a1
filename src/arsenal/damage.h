// Damage to a worm: its tail segment is taken away, the cell under it repaired, and a worm left
// without segments has died.
#pragma once

// Whether worm w has finished entering the arena: a player's worm once its growth has passed the
// start length, a buddyworm once its growth has passed 6. Damage does nothing before that.
bool FinishedEntering(int w);

// Takes one tail segment off worm w (1-4) whatever protects it: the cell is repaired from the
// arena (a cell inside a wall becomes wall again, a trap under the tail is drawn again and kept),
// the slot is parked, and at length 0 the worm has died (a player's death ends the level, a dead
// buddyworm leaves the arena with "Buddyworm died"). A thawing worm's wave is kept within its
// length. The length shown in the status panel is left to the caller.
void RemoveTailSegment(int w);

// One segment of damage to worm w (1-4): nothing while it is entering or immune; otherwise
// RemoveTailSegment and, for a player, the new length shown.
void LoseSegment(int w);
