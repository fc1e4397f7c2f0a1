// The drawing editor: a level drawn cell by cell at its real place on screen (rows 1-45, the
// draw area), with three tools below it (rows 46-50): the colour bar, the autodraw switch and
// the icon selection of the 24 wall pieces. The draw area or one of the tools has the focus and
// blinks; TAB and F1-F4 move the focus. The editing actions themselves are in editor_tools.h.
#pragma once

#include "match/match_state.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int FOCUS_DRAW_AREA = 1;
constexpr int FOCUS_COLOUR_BAR = 2;
constexpr int FOCUS_AUTODRAW = 3;
constexpr int FOCUS_ICONS = 4;

constexpr int AUTODRAW_OFF = 1;
constexpr int AUTODRAW_LINE = 2;
constexpr int AUTODRAW_ICON = 3;

constexpr int DIR_NONE = 0;

// One blink phase lasts 200 ms, or until a key comes.
constexpr int BLINK_MS = 200;

// The drawing that a signal ended the game on is kept beside the level, under the level's file
// name with this extension in place of ".LVL" (so it is never listed as a level), enciphered
// like a level.
constexpr std::string_view RECOVERY_EXTENSION = ".RCV";

struct EditorState {
    Arena grid{};
    Arena undoGrid{};
    int cursorX = 40;
    int cursorY = 23;
    int focus = FOCUS_DRAW_AREA;
    int currentColour = 9;
    int currentIcon = 1; // a piece code 1-24
    int autodrawMode = AUTODRAW_OFF;
    Direction lastDirection = DIR_NONE;
    // The tool settings at the last checkpoint taken for autodraw.
    int lastMode = AUTODRAW_OFF;
    int lastColour = 9;
    int lastIcon = 1;
    bool undoJustDone = false;
    bool changed = false;
    bool entryPointsShown = false;
    bool blinkOn = true;
    bool leaveEditor = false;
    std::string levelName;
    // The file the level is read from and saved to, and its recovery file.
    std::string levelPath;
    std::string recoveryPath;
};

extern EditorState Editor;
void ResetEditorState();

// Edits the level name (without blanks) of the directory ("" the working one) until the editor
// is left. A missing file, or one that is not a level, is edited as the empty level; saving
// writes the file.
void EditLevel(std::string_view directory, std::string_view name);

// The editor's parts, for the tools and the tests: opening (the level loaded, the screen drawn
// and a recovered drawing offered back), and one step: a blink phase drawn and at most one key
// handled. While the editor is open Ctrl-C reads as ESC, and while the drawing holds unsaved
// changes a signal that ends the game writes it to the recovery file first.
void OpenEditor(std::string_view directory, std::string_view name);
void EditorStep();

// Drawing: one cell of the grid, the whole draw area, the tools in their resting look.
void DrawGridCell(int x, int y);
void DrawDrawArea();
void DrawColourBar();
void DrawIconSelection();
// The focused element back in its resting look (before a box opens over the screen).
void RestFocusedElement();

// A copy of the grid for undo.
void Checkpoint();
bool AutodrawDraws();
