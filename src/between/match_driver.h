// The match driver: plays the levels of one match in sequence, shows the results after each,
// runs the upgrade shop between levels and enters a hi-score attempt into the hi-score table.
#pragma once

#include "world/match_state.h"

// Plays one match with these settings; returns when the match is over or was quit.
void RunMatch(const MatchSettings& settings);

// The human's colour: 11 (player 1) unless player 1 is the computer of a hi-score attempt.
int HumanColour(const MatchSettings& settings);
