// The drawing editor: a level drawn cell by cell at its real place on screen, with three tools
// below it (editor_screen.h). Keys move the cursor, work the focused tool or call the editing
// actions (editor_tools.h); TAB and F1-F4 move the focus.
#pragma once

#include <string_view>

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
