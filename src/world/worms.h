// The worms as the screen shows them: their glyphs and colours, a segment drawn, every present
// worm repainted after a box, and a buddyworm taken off the arena. Movement, the items and the
// computer player all draw worms through these.
#pragma once

#include <cstdint>

#include "world/match_state.h"

// Glyphs of a worm: the head and every other segment.
constexpr uint8_t GLYPH_WORM_HEAD = '@';
constexpr uint8_t GLYPH_WORM_BODY = 'o';

// Worm w is a player's worm (1 or 2), not a buddyworm.
inline bool IsPlayerWorm(int w) {
    return w == 1 || w == 2;
}

// Whether p is the far end of player worm w's open wormhole, where none of its segments is drawn.
bool IsWormholeFarEnd(int w, const Position& p);

// The colour worm w is drawn in: its own colour, white while frozen (withFrozen only: a moving
// worm is never frozen), magenta while immune, blue while phasing.
uint8_t WormColour(int w, bool withFrozen);

// The colour of an effect wave: the worm's own colour for an ending effect (1) and a cloak (10),
// 15 for a freeze (9), 9 for a Phaseshift (17), 13 for Immunity (18).
uint8_t EffectColour(int effect, int w);

// Draws segment i of worm w: the head "@", the others "o", blanks while cloaked (or for a cloak
// wave). Nothing is drawn for a parked slot or at the far end of the worm's wormhole.
void DrawWormSegment(int w, int i, int colour, bool blank);

// Repaints every present worm (player worms with a segment in the arena, active buddyworms) in its
// colours and effect waves. With reveal, the cloaked part of a worm is shown in dark grey.
void RedrawWorms(bool reveal);

// Takes buddyworm w (3 or 4) off the arena.
void RemoveBuddyworm(int w);
