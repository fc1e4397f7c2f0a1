// The message line in the middle of the status panel's top edge (row 46): a new message blinks
// three times, stays for its 60 ticks and is then cleared.
#pragma once

#include <string_view>

// Sets the message; TickMessage shows it from the next tick on.
void SetMessage(std::string_view text, int colour);

// Once per tick: draws the message for the ticks it has left and counts them down.
void TickMessage();

// The drawing half of TickMessage: the line as it looks with ticksLeft ticks left.
void DrawMessageLine(int colour, std::string_view text, int ticksLeft);

// Draws the message line at once in full (after something has overdrawn it).
void ShowMessageLine(std::string_view text, int colour);
