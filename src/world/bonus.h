// The bonus: exactly one lies in the arena during a level. PlaceBonus chooses its kind and cell,
// DrawBonus and AnimateBonus draw it; the match applies it to the worm that ate it (TakeBonus).
#pragma once

#include <cstdint>

// Points of a match.
constexpr int POINTS_NORMAL_BONUS = 10;
constexpr int POINTS_OWN_PLAYER_BONUS = 40;
constexpr int POINTS_OTHER_PLAYER_BONUS = 10;
constexpr int POINTS_GOAL_FIRST = 25;       // two-player score match, level goal reached first
constexpr int POINTS_OPPONENT_CRASHED = 50; // two-player score match
constexpr int POINTS_OPPONENT_DIED = 75;    // two-player score match, opponent shot to nothing
constexpr int FIRST_AID_SEGMENTS = 4;

// The 22-character label of the bonus in the status panel, at (30, 49).
constexpr int BONUS_LABEL_X = 30;
constexpr int BONUS_LABEL_Y = 49;

// Adds points to player p's score in level l, held within the 16-bit range.
void AddLevelPoints(int player, int level, int points);

// Whether a kind is animated every tick: the random upgrade, the player bonuses, first aid.
bool IsSpecialBonus(int kind);

// Chooses a new bonus, puts it on a free cell and draws it; also restarts the computer player's
// chase of the bonus. In an arena without a free cell the bonus position becomes (2, 2), its kind
// 0 (none), and nothing is placed or drawn.
void PlaceBonus();

// The bonus glyph at (x, y) in its colour, and its label in the status panel.
void DrawBonus(int kind, int x, int y);

// Draws animation frame `phase` (1, 2, ...) of the bonus and returns the next phase. A normal
// bonus is drawn again unchanged and keeps its phase.
int AnimateBonus(int x, int y, int kind, int phase);

// Draws the bonus as it is on screen now, without advancing its animation: for repairs after
// boxes and blasts. Nothing is drawn when no bonus lies in the arena.
void RedrawBonus();
