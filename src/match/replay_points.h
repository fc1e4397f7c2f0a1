// What a replay needs of the match: its settings as bytes and back, and the points where the
// match tells the console how far it has come, with a checksum of the screen and the scores so
// that playback can tell the same match from another.
#pragma once

#include "world/match_state.h"

#include <cstdint>
#include <string>
#include <string_view>

// Check points come every this many ticks of a level.
constexpr uint32_t CHECK_POINT_TICKS = 100;

// The settings of a match as a replay keeps them: the MatchSettings, the tick cap and the
// simulator's difficulties of its own, as text lines.
std::string MatchSettingsBytes(const MatchSettings& settings);
// False for bytes that are not such settings or hold a value the game cannot play; the match
// state's tick cap and difficulties are set from them otherwise.
bool MatchSettingsFromBytes(std::string_view bytes, MatchSettings& settings);

// Of the 80 by 50 screen, glyphs and colours, and of the scores of the match.
uint32_t ScreenAndScoresChecksum();

// The match driver's and the level's hooks: the match begins (recorded with its settings), a
// level has started (after its SPACE), a tick is done, the level has ended, and the match ends
// (a failure to write the replay is shown once then).
void ReplayMatchBegins(const MatchSettings& settings);
void ReplayLevelStarted();
void ReplayTickDone();
void ReplayLevelEnded();
void ReplayMatchEnds();
