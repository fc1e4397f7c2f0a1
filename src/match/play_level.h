// The level play loop: PlayLevel sets a level up, draws the status panel, waits for SPACE and runs
// the fixed-rate tick until a player reaches the goal, a player's worm crashes or dies, or the
// players quit. The tick is split into one routine per step so that each step's work sits at its
// own place in the order.
#pragma once

#include <cstdint>
#include <string_view>

// Milliseconds per tick for a game speed of 1 to 10: 145 down to 10.
constexpr int TickDelayForSpeed(int speed) {
    return 160 - 15 * speed;
}
// With acceleration on the tick loses 1 ms every 40 ticks, never below 2 ms.
constexpr int ACCELERATION_TICKS = 40;
constexpr int MIN_TICK_DELAY = 2;

// Where the cursor is parked before every wait.
constexpr int PARK_X = 79;
constexpr int PARK_Y = 50;

// Plays one level of the running match (an entry of the settings' level names). On return the
// match driver reads Match.quitRequested, the scores and the level's outcome.
void PlayLevel(std::string_view levelName);

// The level set-up up to the drawn status panel: level state reset, worms outside their
// entrances, selected items, the arena built, the status panel and item displays drawn.
void SetUpLevel(std::string_view levelName);

// Waits for SPACE; Esc opens the quit box, and a confirmed quit ends the wait too.
void WaitForStart();

// One tick of play.
void PlayTick();

// A box (the quit question, the roll of a random upgrade) holds the game in the middle of a
// tick: the tick stands still while it is open, so that the rest of the tick is waited from the
// moment it closes, quarter by quarter, as if it had not been opened. HoldTickClock, as the box
// opens, gives how far into the tick it opened; ResumeTickClock, as it closes, takes that back.
// Outside the ticks (the start wait) they do nothing.
uint64_t HoldTickClock();
void ResumeTickClock(uint64_t intoTick);

// The status panel frame with "Points : 0" and "Length : 0" for each player and the start prompt.
void DrawHudFrame(int players);

// A key read by ReadKey during play (for an extended key, the 0 byte: the scan code is read
// here). Appends the matching command to a player's queue; Esc opens the quit box.
void HandleGameKey(uint8_t key);

// Up to `times` keys that are waiting, each passed to HandleGameKey.
void PollGameKeys(int times);

// Applies player p's first queued command when it may be applied now: a turn while turnAllowed
// (which it clears), or any item command.
void ApplyFirstCommand(int p);
