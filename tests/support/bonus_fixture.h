// The bonus tests' fixture: a two-player match with the shop on, at level 1.
#pragma once

#include "harness.h"
#include "world/match_state.h"

#include <initializer_list>

class BonusTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Match.settings.players = 2;
        Match.settings.shopOn = true;
        Match.levelNo = 1;
    }
    // Every interior cell but the listed ones holds a wall.
    static void OnlyFree(std::initializer_list<Position> cells) {
        for (int x = 2; x <= 79; ++x)
            for (int y = 2; y <= 44; ++y) Match.content[x][y] = CONTENT_WALL;
        for (Position p : cells) Match.content[p.x][p.y] = CONTENT_EMPTY;
    }
};
