// Tripper traps: a trap left on the cell of the worm's tail.
#pragma once

// Places a trap on player p's tail cell; false when the trap table is full (the Tripper is kept).
bool PlaceTrap(int p);
