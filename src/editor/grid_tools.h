// The drawing editor's tools as operations on a level grid: each writes the grid and reports the
// cells it wrote, in the order it wrote them, for the editor to draw again. Nothing here draws,
// reads a key or keeps state between calls.
#pragma once

#include <array>

#include "world/match_state.h"

// The cells an operation wrote: cells[0 .. count-1].
struct GridChange {
    std::array<Position, ARENA_CELLS> cells{};
    int count = 0;
};

// Cell (x, y) becomes piece.
GridChange PutPiece(Arena& grid, int x, int y, ArenaCell piece);

// Cell (x, y) becomes a blank; its colour stays.
GridChange EraseAt(Arena& grid, int x, int y);

// The region of (x, y) becomes fill: every cell joined to it side by side through cells equal to
// it, or, for a blank, through blanks of any colour. Nothing is written when (x, y) is fill
// already. The cells are written outward from (x, y), nearest first.
GridChange FillRegion(Arena& grid, int x, int y, ArenaCell fill);
