// The trap table of a level: where the Tripper traps lie. A used entry's cell holds CONTENT_TRAP
// in the content map while nothing else lies there; the traps' going off is the Tripper's
// (arsenal/traps.h).
#pragma once

// Places a trap at (x, y) in the first free entry of the trap table; false when there is none.
bool PlaceTrapAt(int x, int y);

// The entry (1-100) of the trap at (x, y), the first one searching from 1; 0 for none.
int TrapIndexAt(int x, int y);

// Frees a trap entry; the cell becomes empty unless something else (a worm that stepped onto the
// trap) lies there now.
void RemoveTrap(int index);

// A cell a wormhole portal covered is free again: a trap that lay under the portal shows and
// counts again. Returns whether there was one.
bool RestoreTrapAt(int x, int y);
