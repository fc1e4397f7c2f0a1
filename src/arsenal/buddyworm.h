// The buddyworm: a computer-driven helper worm a player sends into the arena through his own
// entrance. It is steered toward the bonus, every bonus it eats counts for its player, and it
// leaves tail first when its life has run out.
#pragma once

#include <cstdint>

// Ticks from the launch before a buddyworm starts to leave.
constexpr int16_t BUDDYWORM_LIFE = 1500;
// The segments of a buddyworm that has come in.
constexpr int BUDDYWORM_LENGTH = 6;

// Sends player p's buddyworm (worm p + 2) in: p's entrance opens with its posts capped, and the
// buddyworm waits just outside it, heading in, to grow in one segment a move. The caller has
// checked that p's worm has come in and that the buddyworm is not in the arena; the launch
// always succeeds.
bool LaunchBuddyworm(int p);
