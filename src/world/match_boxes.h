// The match's boxes: blue with white frames, opened in 15 ms steps over the arena, and the quit
// box that any screen of a match (a level, the award roll, the results) opens on ESC.
#pragma once

#include <string_view>

#include "console/console.h"

constexpr int BOX_FG = COLOUR_WHITE;
constexpr int BOX_BG = COLOUR_BLUE;
constexpr int BOX_STEP_MS = 15;

// Text inside a box, on its blue.
void BoxText(int x, int y, int colour, std::string_view text);

// The quit box. Yes sets Match.quitRequested and leaves the box on screen; No repairs the arena
// under it, the worms and the bonus.
void ConfirmQuit();
