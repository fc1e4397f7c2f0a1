// The devices a player sets to work with the use key. UseItem calls each once the device's own
// condition holds; each returns whether it took effect (false: refused, the item is kept).
#pragma once

#include <cstdint>

bool StartBoost(int p);
bool StartAutopilot(int p);
bool StartDefrost(int p);
bool OpenWormhole(int p);
bool StartPhaseshift(int p);
bool StartImmunity(int p);

// Extra moves a Boost gives, and the ticks an Autopilot steers.
constexpr int BOOST_MOVES = 30;
constexpr int AUTOPILOT_TICKS = 400;

// The glyph of both ends of a wormhole.
constexpr uint8_t GLYPH_WORMHOLE = 21;

// Once per tick while player p's wormhole is open: both ends drawn in the next colour of the
// portal's cycle.
void AnimateWormhole(int p);

// Once per tick on which player p's Autopilot timer, just counted down, is below 91: at 90, 80,
// ..., 10 ticks left the message line shows the seconds left, 9 down to 1, and holds them there.
void AutopilotCountdown(int p);
