// The results screen shown after every level of a match that was not quit: the levels of the
// match with each player's result, the shop balance, the totals and the leader or winner.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int RESULTS_LEVELS = 11;

// Player 1 is the human of every match but a hi-score attempt the computer plays as player 1.
constexpr int HUMAN_COLOUR_PLAYER1 = 11;
constexpr int HUMAN_COLOUR_PLAYER2 = 10;

// What a hi-score attempt is worth: the human's total minus the computer's, divided by 3 on easy
// and tripled on hard when it is positive. A tripled value beyond the 16-bit range is held at its
// top rather than wrapping round to a negative score.
int16_t HiScoreValue(int humanColour, int total1, int total2, int difficulty);

// Entry l - 1 of the arrays is level l. Returns true when the players go on with SPACE, false
// when they confirmed quitting the match.
bool ShowResults(int players, bool scoreMatch, int levelCount, int levelNo,
                 const std::array<std::string, RESULTS_LEVELS>& levelNames,
                 const std::array<int16_t, RESULTS_LEVELS>& scores1,
                 const std::array<int16_t, RESULTS_LEVELS>& scores2,
                 const std::array<int16_t, 2>& upgrades,
                 const std::array<uint8_t, RESULTS_LEVELS>& outcomes,
                 const std::array<int16_t, 2>& totals, bool shopOn, bool hiScoreAttempt,
                 int humanColour, int difficulty);
