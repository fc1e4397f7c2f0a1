// The match's boxes: blue with white frames, opened in 15 ms steps over the arena, and the quit
// box that any screen of a match (a level, the award roll, the results) opens on ESC.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

constexpr int BOX_FG = COLOUR_WHITE;
constexpr int BOX_BG = COLOUR_BLUE;
constexpr int BOX_STEP_MS = 15;

// Text inside a box, on its blue.
void BoxText(int x, int y, int colour, std::string_view text);

// A box (the quit question, the roll of a random upgrade) holds the game in the middle of a
// tick: the tick stands still while it is open, so that the rest of the tick is waited from the
// moment it closes, quarter by quarter, as if it had not been opened. HoldTickClock, as the box
// opens, gives how far into the tick it opened; ResumeTickClock, as it closes, takes that back.
// Outside the ticks (the start wait) they do nothing.
uint64_t HoldTickClock();
void ResumeTickClock(uint64_t intoTick);

// The quit box. Yes sets Match.quitRequested and leaves the box on screen; No repairs the arena
// under it, the worms and the bonus.
void ConfirmQuit();
