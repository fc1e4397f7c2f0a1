// Blasts: the area around a cell that a Tripper trap or an Atomizer hit covers, drawn with '*' for
// a tick and erased in the next, and the erasing itself once per tick.
#pragma once

#include <array>
#include <cstdint>

// The area is at most 21 cells, the 5 x 5 square around the centre without its corners.
constexpr int BLAST_AREA_CELLS = 21;

// The rings of the area, which are also its colours when shown.
constexpr uint8_t BLAST_RING_NEAR = 0;   // the centre and its four orthogonal neighbours
constexpr uint8_t BLAST_RING_MIDDLE = 1; // the diagonal neighbours and the cells two steps away
constexpr uint8_t BLAST_RING_OUTER = 2;  // the eight knight's-move cells

struct BlastCell {
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t ring = BLAST_RING_NEAR;
};

// The cells of one blast area, the centre first; cells[0 .. count-1].
struct BlastArea {
    std::array<BlastCell, BLAST_AREA_CELLS> cells{};
    int count = 0;
};

// Wall-like cells hold a wall or a phasing worm inside a wall; a cell off the grid is one too.
bool WallLike(int x, int y);

// The blast area of (x, y): the centre and its eight neighbours; a cell two steps straight away
// when neither it nor the cell between is wall-like; a knight's-move cell when it is not
// wall-like and one of the two cells between it and the centre is not either. Cells off the grid
// never belong; a centre off the grid gives an empty area.
BlastArea BlastAreaOf(int x, int y);

// Draws the blast area of (x, y) with ch: '*' shows a blast (white near the centre, yellow in the
// middle ring, light red outside), a space erases one, after which every cell but the centre that
// holds a trap shows the trap again. The centre is always written, every other cell of the area
// only when it is not wall-like. Nothing is drawn for a centre off the grid.
void DrawBlast(int x, int y, char ch);

// Once per tick: the blasts drawn in the last tick are erased. When no trap went off, the players'
// Atomizer blasts are erased and the bonus drawn again; otherwise every trap that went off has its
// blast erased and is removed from the trap table (the Atomizer blasts wait for a tick without a
// trap blast). Then the worms are drawn again.
void ClearBlasts();
