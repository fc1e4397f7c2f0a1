// The computer player's use of its arsenal: which kind it wants selected, stepping the selection
// toward it, and when to use the selected item. It has only what a human has: SelectNextItem,
// SelectPreviousItem and UseItem.
#pragma once

#include "world/match_state.h"

#include <cstdint>

// What lies in the line of fire: the first cell from the head, in the worm's direction, that
// holds neither nothing nor a trap.
struct LookAheadResult {
    CellContent hitContent = CONTENT_WALL;
    Position hit;
    uint8_t hitSteps = 0;   // steps to the hit cell, the hit cell included
    uint8_t hitSegment = 0; // the first segment of the worm hit that lies there (0: no worm)
};

LookAheadResult LookAhead(int p);

// Player p's route map has not reached his head at two snapshots in a row.
bool IsStuck(int p);

// The kind player p wants selected now, 0 for none or for the kind selected already. Draws from
// Random.
int ChooseItem(int p);

// Whether stepping the selection forward from the selected kind reaches wanted in no more steps
// over held kinds than stepping backward.
bool PreferNext(const Arsenal& arsenal, int wanted);

// Whether player p uses the selected item now. Draws from Random.
bool ShouldUseItem(int p, const LookAheadResult& look);

// Once per tick for player p, before the worms move: in a two-player game, while p's worm is
// driven by the computer and the opponent has come in, the snapshots of the route map, the
// choice of a kind, a selection step toward it, and the use of the selected item.
void ComputerItemUse(int p);
