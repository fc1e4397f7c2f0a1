// A level in play without the level files: a bordered arena with both entrances open, the default
// keys, and worms placed where a test wants them.
#pragma once

#include "harness.h"
#include "world/match_state.h"

#include <initializer_list>

class PlayTest : public ScreenTest {
  protected:
    void SetUp() override;

    // The border as wall in the arena, the content map and on the screen; entrances open.
    static void BuildBorder(int players);
    // A wall block at (x, y).
    static void Wall(int x, int y, uint8_t glyph = 0xDB);
    // Worm w fully grown with these cells, head first, heading d, drawn on the screen.
    static void PlaceWorm(int w, std::initializer_list<Position> cells, Direction d);
    // A worm of the given length on a straight line from the head, its tail behind it.
    static void PlaceStraightWorm(int w, Position head, Direction d, int length);
    static Position Head(int w) { return Match.worm[w].body[1]; }
    static CellContent ContentAt(int x, int y) { return Match.content[x][y]; }
};
