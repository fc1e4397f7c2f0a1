// The eleven levels built into the game, "Level 1 " to "Level 11": their wall layouts are drawn
// by code over the empty level (the double frame in colour 9), so they need no file.
#pragma once

#include "world/match_state.h"

#include <array>
#include <string_view>

constexpr int BUILT_IN_LEVELS = 11;

// The eight-character names, entry l-1 for level l.
constexpr std::array<std::string_view, BUILT_IN_LEVELS> BUILT_IN_LEVEL_NAMES = {
    "Level 1 ", "Level 2 ", "Level 3 ", "Level 4 ", "Level 5 ", "Level 6 ",
    "Level 7 ", "Level 8 ", "Level 9 ", "Level 10", "Level 11"};

// 1-11 for a built-in name (compared as the whole string, letter case included), else 0.
int BuiltInLevelNumber(std::string_view name);
inline bool IsBuiltInLevel(std::string_view name) {
    return BuiltInLevelNumber(name) != 0;
}

// Writes the wall glyphs of a built-in level into grid (only glyphs; the colour 9 comes from
// the empty level underneath). Nothing for "Level 1 " or any name that is not built in. It
// neither clears the grid nor draws on the screen.
void DrawBuiltInLevel(std::string_view name, Arena& grid);
inline void DrawBuiltInLevel(std::string_view name) {
    DrawBuiltInLevel(name, Match.arena);
}
