// The level manager behind LEVEL EDITOR: the level files of the level directory in a list of 14
// rows, and on the function keys a new level, editing in the drawing editor, delete, rename,
// copy and the choice of the level subdirectory (kept as line 40 of KS3.OPT).
#pragma once

#include "levels/level_file.h"

#include <array>
#include <string>
#include <string_view>

constexpr int LEVEL_LIST_ROWS = 14;
constexpr int LEVEL_NAME_LENGTH = 8;

struct LevelManagerState {
    // The names of the level files, upper-cased and filled up to 8 with blanks, sorted; 1-based.
    std::array<std::string, LEVEL_FILE_MAX + 1> names{};
    int fileCount = 0;
    // The index of the name on the top row, and the row (1-14) of the selection bracket.
    int firstShown = 1;
    int selectedRow = 1;
    // "" for the working directory.
    std::string levelSubdirectory;
};

extern LevelManagerState LevelManager;
void ResetLevelManagerState();

// The file of a level name (its blanks dropped, plus ".LVL") in a directory ("" the working
// one). A file whose name differs only in letter case is the level's file too, as in the level
// loader and the options screen's level list; when there is none, the upper-case name is where a
// new file goes. The directory is the one of that name in any letter case as well: the name is
// typed in upper case, and "levels" on disk is the directory "LEVELS".
std::string LevelFilePath(std::string_view directory, std::string_view name);

// Runs until ESC, then clears the screen. The banner and the title dots are drawn by the manager.
void RunLevelManager();

// The list built again from the directory: ordinary visible *.LVL files, at most 1000, sorted by
// character code.
void ScanLevels();
// Puts the selection on a name (filled up to 8); a name not in the list changes nothing.
void SelectLevelByName(std::string_view name);
// The list area: the names shown, the scroll arrows and the selection bracket.
void DrawLevelList();
// A new empty level file of that name (replacing one of that name); false when it was not
// written (the failure has been shown).
bool CreateLevelFile(std::string_view name);
