// Route maps of the computer player: three distance maps, each filled outward from a target cell
// by straight rays, a bounded amount of work per tick. A worm that keeps stepping to a neighbour
// with a lower number arrives at the target. Map 1 belongs to worm 1, map 2 to worm 2, and map 3 is
// shared by both buddyworms and always leads to the bonus. The maps live in the match's work
// areas (Match.work) and their fills in Match.level.fill.
#pragma once

#include "world/match_state.h"

// Work units one FillStep call may spend; it stops at the first check that finds more spent.
constexpr int FILL_BUDGET = 1000;

// The map a worm steers by: its own for players, map 3 for buddyworms.
inline int MapOfWorm(int w) {
    return w <= 2 ? w : 3;
}

// Spends about FILL_BUDGET units of work on map m (1 to 3), carrying on where the last call
// stopped. A fill whose count is 0 restarts from its target cell with the mark flipped.
void FillStep(int m);

// The fills of a tick: FillStep for maps 1, 2 and 3 in this order.
void AdvanceRouteMaps();

// Worm w starts phasing: every cell of its map counts as numbered and its fill restarts; the
// restart flips the mark, so the new fill starts from a map where nothing counts as numbered and
// runs through the walls.
void RestartMapForPhasing(int w);
