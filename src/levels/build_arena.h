// Preparing the arena at the start of every level: the empty level, the built-in walls or a
// level file, the walls drawn and entered into the content map, the border made solid, and the
// players' entrances opened.
#pragma once

#include <string>
#include <string_view>

#include "world/match_state.h"

// Reads a level file through KS3.TMP (erased afterwards) into grid. False, with grid unchanged,
// when the file is not a level (its first line is not "KS3LEVEL") or could not be read (also when
// it is larger than any enciphered file can be); read failures are reported on screen.
bool ReadLevelFile(std::string_view path, Arena& grid);

// Prepares Match.arena, Match.content and the entrance glyphs for a level and draws the walls on
// the cleared screen. levelName is the 8-character level-list entry ("Level 3 ", "MAZE    "),
// players 1 or 2: with one player only the left entrance is opened.
void BuildArena(std::string_view levelName, int players);
