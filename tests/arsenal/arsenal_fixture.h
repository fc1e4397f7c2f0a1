// A level in play for the arsenal's tests: the match tests' bordered arena and worms, with
// helpers to hand out items and to watch the screen during the waits of a tick.
#pragma once

#include "console/console.h"
#include "console/memory_platform.h"
#include "match/play_level.h"
#include "play_fixture.h"
#include "world/match_state.h"

#include <functional>
#include <string>
#include <vector>

class ArsenalTest : public PlayTest {
  protected:
    // Player p holds count items of kind, which is selected.
    static void Give(int p, int kind, int count) {
        Match.arsenal[p].count[kind] = static_cast<uint8_t>(count);
        Match.arsenal[p].selected = static_cast<uint8_t>(kind);
    }
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) PlayTick();
    }
    // A wall block drawn as the arena has it, and a trap with its glyph.
    static void Trap(int x, int y) {
        Match.content[x][y] = CONTENT_TRAP;
        CellAt(x, y) = ScreenCell{GLYPH_SUN, 4};
    }
    static void Bonus(int x, int y, int kind = 1) {
        Match.bonus.x = static_cast<uint8_t>(x);
        Match.bonus.y = static_cast<uint8_t>(y);
        Match.bonus.kind = static_cast<uint8_t>(kind);
        Match.content[x][y] = CONTENT_BONUS;
        CellAt(x, y) = ScreenCell{GLYPH_DIAMOND, static_cast<uint8_t>(kind)};
    }
    static std::string At(int x, int y) { return Text(x, y, 1); }
    // Calls look at every wait from now on (the quarter waits of a tick are waits 1-4).
    static void AtEachWait(std::function<void(int ms)> look) {
        MemoryPlatform.delayObserver = std::move(look);
    }
};
