// The customize-controls screen: player 1 and then player 2 pick their seven keys (up, down, left,
// right, fire, next weapon, previous weapon) from a picture of the keyboard; no key serves twice.
// A completed choice is stored in lines 13-26 of the options file.
#pragma once

#include "world/keys.h"

#include <array>
#include <string_view>

constexpr int CONTROL_FUNCTIONS = 7; // up, down, left, right, fire, next weapon, previous weapon

// One key of the picture: its name, the label drawn, where, and who owns it (0 none, 1 or 2).
struct PictureKey {
    std::string_view name;
    std::string_view label; // code page 437
    int x = 0, y = 0;
    int owner = 0;
};

struct ControlsState {
    std::array<PictureKey, BINDABLE_KEY_COUNT> keys{};
    // chosen[p][f]: player p's key for function f (0 up ... 6 previous weapon); p is 1 or 2.
    std::array<std::array<KeyName, CONTROL_FUNCTIONS>, 3> chosen{};
    bool save = false;
};
extern ControlsState Controls;
// Every key free, nothing chosen.
void ResetControlsState();

// Called by the main menu.
void CustomizeControls();

// Writes a key name at (x, y): the arrow glyph for "UP", "DO", "LE", "RI", the name otherwise.
void DrawKeyName(int x, int y, std::string_view name);

// Where the name chosen for function f is drawn: the up and down names centred on column 40, the
// left name ending at column 37, the others starting at their place.
void ChosenNamePosition(int function, std::string_view name, int& x, int& y);
