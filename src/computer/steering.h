// Target choice and steering of every computer-driven worm: computer players, worms on Autopilot
// and buddyworms. The steering reads the content map, never the screen, and sets the worm's
// direction itself, so a cloaked worm or one with reversed controls is steered as usual.
#pragma once

#include "computer/route_maps.h"

#include <array>
#include <cstdint>

// The probes: cells around the head, by (steps ahead, steps to the side), left negative.
enum Probe : int {
    PROBE_B,    // (-1, 0)
    PROBE_F1,   // (1, 0)
    PROBE_F1L,  // (1, -1)
    PROBE_F1R,  // (1, +1)
    PROBE_F1LL, // (1, -2)
    PROBE_F1RR, // (1, +2)
    PROBE_F2,   // (2, 0)
    PROBE_F2L,  // (2, -1)
    PROBE_F2R,  // (2, +1)
    PROBE_F2LL, // (2, -2)
    PROBE_F2RR, // (2, +2)
    PROBE_F3,   // (3, 0)
    PROBE_F3L,  // (3, -1)
    PROBE_F3R,  // (3, +1)
    PROBE_L,    // (0, -1)
    PROBE_R,    // (0, +1)
    PROBE_COUNT
};

// What one pass of ChooseTurn looks at, relative to the worm's current direction.
struct SteerInputs {
    std::array<uint8_t, PROBE_COUNT> probe{}; // cell contents after the probe adjustment
    int16_t dH = UNREACHED, dF = UNREACHED, dL = UNREACHED, dR = UNREACHED, dB = UNREACHED;
    int ahead = 0, dirL = 0, dirR = 0, dirB = 0;
    bool noticed = false;
    bool overtaken = false;
    int opp = 0;  // the opponent's WormId
    int self = 0; // the steered worm's WormId
    int skill = SKILL_EASY;
};

// Random(100) below a chance in percent; the draw is made whatever the chance.
bool Chance(int percent);
// 4 while an Autopilot runs, else the match's difficulty; a buddyworm always has the difficulty.
int SkillLevelOf(int w);
// Stinger + Laser + Smasher + 4 x Atomizer held by player p.
int Firepower(int p);
// All four cells next to the head hold an obstacle.
bool IsBoxedIn(int w);
// The danger of Tripper traps around a cell (the bonus).
double MineDanger(int x, int y);
// The target player p's map should lead to (two-player games, computer-driven players only).
TargetCode ChooseTarget(int p);
// Gathers the inputs of a pass for worm w's current direction.
SteerInputs GatherSteerInputs(int w);
// One pass: 1 seeks the target, 2 corrects the choice for safety.
int ChooseTurn(int pass, const SteerInputs& in);
// Sets the direction of computer-driven worm w for its next move.
void SteerWorm(int w);
