// The game options screen, where every match begins: fourteen options set with the arrow keys and
// SPACE, the level box and playlist, and "Start game", which hands back the settings of the match
// to play. The settings, the level box and the playlist are kept in "KS3.OPT", rewritten whenever
// the screen is left.
#pragma once

#include "world/match_state.h"
#include "world/options_file.h"

#include <optional>
#include <string>

// The fourteen options, in the order of the screen: the left column, the right column, the levels.
constexpr int NO_OPTION = 0;
constexpr int OPTION_START_GAME = 1;
constexpr int OPTION_HISCORE_ATTEMPT = 2;
constexpr int OPTION_PLAYER_COUNT = 3;
constexpr int OPTION_PLAYER1 = 4;
constexpr int OPTION_PLAYER2 = 5;
constexpr int OPTION_DIFFICULTY = 6;
constexpr int OPTION_GAME_SPEED = 7;
constexpr int OPTION_STARTING_LENGTH = 8;
constexpr int OPTION_LEVEL_GOAL = 9;
constexpr int OPTION_ACCELERATION = 10;
constexpr int OPTION_MATCH_TYPE = 11;
constexpr int OPTION_UPGRADE_SHOP = 12;
constexpr int OPTION_GAME_TYPE = 13;
constexpr int OPTION_LEVELS = 14;
constexpr int OPTION_ITEM_COUNT = 14;

// The options screen's own state; the options themselves live in Options.
struct OptionsScreenState {
    int selectedItem = OPTION_START_GAME; // the option the marker points at
    bool editing = false; // arrows change the speed, length or goal, or work the level box
    // Line 40 of the options file as it was when the screen opened, written back unchanged.
    std::string levelDirectoryLine;
};

// The settings of the last visit; kept when the options file cannot be read on the next one.
extern GameOptions Options;
extern OptionsScreenState OptionsScreen;

void ResetGameOptions();

// Runs the screen: returns the settings of the match "Start game" begins, or nothing after ESC.
// The options are saved either way; the caller plays the match.
[[nodiscard]] std::optional<MatchSettings> ShowGameOptions();

// The settings the match is played with: the options as the player left them, overridden where a
// hi-score attempt, two computer players or a single player demand it, the levels from the level
// box or the playlist, and the control keys.
MatchSettings BuildMatchSettings(const GameOptions& options, const KeyNameList& keys);

// Whether an option can be selected now, and where an arrow key (its scan code) moves the
// selection from an option: NO_OPTION when it stays.
bool OptionLocked(int item);
int MoveSelection(int from, int scan);
