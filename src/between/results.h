// The results screen shown after every level of a match that was not quit: the levels of the
// match with each player's result, the shop balance, the totals and the leader or winner.
#pragma once

#include <cstdint>

#include "world/match_state.h"

constexpr int RESULTS_LEVELS = MAX_LEVELS;

// Player 1 is the human of every match but a hi-score attempt the computer plays as player 1.
constexpr int HUMAN_COLOUR_PLAYER1 = 11;
constexpr int HUMAN_COLOUR_PLAYER2 = 10;

// What a hi-score attempt is worth: the human's total minus the computer's, divided by 3 on easy
// and tripled on hard when it is positive. A tripled value beyond the 16-bit range is held at its
// top rather than wrapping round to a negative score.
int16_t HiScoreValue(int humanColour, int total1, int total2, int difficulty);

// The sheet after level levelNo of a match played with these settings, its points and the levels'
// outcomes. Returns true when the players go on with SPACE, false when they confirmed quitting the
// match.
bool ShowResults(const MatchSettings& settings, const ScoreTable& scores,
                 const LevelOutcome& outcome, int levelNo, int humanColour);
