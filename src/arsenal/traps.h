// Tripper traps: a trap left on the cell of the worm's tail, lying hidden under the tail until the
// tail moves on, and going off when a worm's head comes onto it or, by chance, near it. A trap
// that goes off blasts the cells around it: every worm with a segment there loses six, and a
// bonus there is destroyed and placed anew.
#pragma once

// Segments a trap's blast takes from every worm it hits.
constexpr int BLAST_LOSS = 6;

// Places a trap on player p's tail cell; false when the trap table is full or a trap lies there
// already (the Tripper is kept). Nothing is drawn: the tail covers the trap.
bool PlaceTrap(int p);

// Places a trap at (x, y) in the first free entry of the trap table; false when there is none.
bool PlaceTrapAt(int x, int y);

// The entry (1-100) of the trap at (x, y), the first one searching from 1; 0 for none.
int TrapIndexAt(int x, int y);

// Frees a trap entry, by its index or by its cell; the cell becomes empty unless something else
// (a worm that stepped onto the trap) lies there now.
void RemoveTrap(int index);
void RemoveTrapAt(int x, int y);

// A wall has landed on the trap at (x, y): the trap leaves the table, at once or, when it went
// off this tick, as its blast is erased in the next.
void BuryTrapAt(int x, int y);

// A cell a wormhole portal covered is free again: a trap that lay under the portal shows and
// counts again. Returns whether there was one.
bool RestoreTrapAt(int x, int y);

// The trap at (x, y) goes off: its blast is drawn, it is listed for erasing in the next tick, the
// bonus inside the blast is placed anew, and every worm in the blast that has finished entering
// and is not immune loses BLAST_LOSS segments (fewer if it dies).
void ExplodeTrap(int x, int y);

// No cell of the five by five square around (x, y) holds a trap; false too when the square
// reaches off the grid (then it is not looked at).
bool NoTrapsNear(int x, int y);

// After a move, with (x, y) the head: each trap around it goes off by chance, 1 in 2 right beside
// the head, 1 in 3 on a diagonal or two cells straight away, 1 in 6 a knight's move away; a trap
// beyond the head's neighbours only through a cell that is not wall.
void CheckTrapsNear(int x, int y);
