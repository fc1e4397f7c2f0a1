// For the browser benchmark only (bench/web_figures.mjs builds it into a site of its own): where
// the level's tick counter is in the game's memory, so that the page can read it as it runs.
#include "match/match_state.h"

#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE const void* Ks3TicksPlayedAddress() {
    return &Match.level.ticksPlayed;
}
