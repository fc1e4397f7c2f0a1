// The game options screen, where every match begins: fourteen options set with the arrow keys and
// SPACE, the level box and playlist, and "Start game", which hands the settings to the match
// driver. The settings, the level box and the playlist are kept in "KS3.OPT", rewritten whenever
// the screen is left.
#pragma once

#include "match/match_driver.h"
#include "match/match_state.h"
#include "setup/options_file.h"

#include <string>

constexpr int OPTION_ITEM_COUNT = 14;

// The options screen's own state; the options themselves live in Options.
struct OptionsScreenState {
    int selectedItem = 1; // the option the marker points at, 1..14
    bool editing = false; // arrows change the value of option 7, 8 or 9 or work the level box
    // Line 40 of the options file as it was when the screen opened, written back unchanged.
    std::string levelDirectoryLine;
    // Plays the match "Start game" begins: the match driver, or a stand-in in the tests.
    void (*startMatch)(const MatchSettings& settings) = RunMatch;
};

// The settings of the last visit; kept when the options file cannot be read on the next one.
extern GameOptions Options;
extern OptionsScreenState OptionsScreen;

void ResetGameOptions();

// Runs the screen: returns after ESC, or once the match started with "Start game" is over.
void ShowGameOptions();

// The settings the match is played with: the options as the player left them, overridden where a
// hi-score attempt, two computer players or a single player demand it, the levels from the level
// box or the playlist, and the control keys.
MatchSettings BuildMatchSettings(const GameOptions& options, const KeyNameList& keys);

// Whether an option can be selected now, and where an arrow key (its scan code) moves the
// selection from an option: 0 when it stays.
bool OptionLocked(int item);
int MoveSelection(int from, int scan);
