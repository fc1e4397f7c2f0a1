// The editing actions of the drawing editor: drawing, picking up a colour or a piece, erasing,
// filling an area, the one-step undo, the worms' entry points, saving, the quit question and the
// help window. They work on Editor (drawing_editor.h).
//
// Undo keeps one grid. A checkpoint copies the grid into it before a draw, an erase or a fill,
// and when a tool whose setting changed loses the focus while autodraw draws; autodraw moves take
// none of their own, so a path drawn with unchanged settings goes back in one step. Undo
// exchanges the two grids, so a second undo brings the work back.
#pragma once

#include <string>
#include <string_view>

// The actions of the draw area, at the cursor.
void DrawPiece();
void PickUpColour();
void EraseCell();
void FillArea();
void PickUpIcon();

// The actions of every part of the editor.
void UndoLastAction();
void ShowEntryPoints();
void HideEntryPoints();
// Writes the level file; with the box, "Level saved!" is shown after a successful save. False
// when nothing was saved (the failure has been shown and the drawing is kept as it is).
bool SaveLevel(bool withBox);
// ESC: leaves at once when nothing changed, else asks whether to save first.
void QuitEditor();

// The recovery file of a level file: its name with RECOVERY_EXTENSION for the extension.
std::string RecoveryPathOf(std::string_view levelPath);
// Run when a signal ends the game: an unsaved drawing written to the recovery file, quietly
// (nothing is drawn, no key awaited; a failure loses only the recovery).
void WriteRecoveryFile();
void RemoveRecoveryFile();
// When the level has a recovery file, asks whether to take the drawing back: Yes puts it in the
// grid as unsaved work, No removes the file.
void OfferRecovery();
void ShowEditorHelp();
