// The drawing editor's record and its screen: the level drawn cell by cell at its real place
// (rows 1-45, the draw area), with three tools below it (rows 46-50): the colour bar, the autodraw
// switch and the icon selection of the 24 wall pieces. The draw area or one of the tools has the
// focus and blinks. The keys are read in drawing_editor.h, the actions are in editor_tools.h and
// the changes they make to the grid in grid_tools.h.
#pragma once

#include "world/match_state.h"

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

// The row of the colour bar's mark, under the colour in use.
constexpr int COLOUR_MARK_ROW = 46;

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

// Drawing: one cell of the grid, the whole draw area, the tools in their resting look.
void DrawGridCell(int x, int y);
void DrawDrawArea();
void DrawColourBar();
void DrawIconSelection();
// The whole tool area below the draw area, and the cursor's coordinates in it.
void DrawToolArea();
void DrawCoordinates();
// The autodraw switch in a colour, with or without its value.
void DrawAutodraw(int colour, bool valueShown);
// An element (FOCUS_...) in its resting look; the focused one blinking on or off; the focused one
// back in its resting look (before a box opens over the screen).
void RestElement(int focus);
void BlinkFocusedElement(bool on);
void RestFocusedElement();
// Text in UTF-8 at (x, y) in a colour on black, in code page 437.
void PutEditorText(int x, int y, int colour, std::string_view utf8);

// A copy of the grid for undo.
void Checkpoint();
bool AutodrawDraws();
