// Level selection on the game options screen: the list of levels that can be played (the eleven
// built-in ones, then the level files found on disk), its scrolling box with the level cursor, and
// the playlist of a full game with its box. The options file keeps the box position, the level
// under the cursor and the playlist on lines 27-39.
#pragma once

#include "levels/builtin_levels.h"
#include "levels/level_file.h"
#include "setup/options_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The built-in levels and every level file the level manager lists.
constexpr int LEVEL_LIST_MAX = BUILT_IN_LEVELS + LEVEL_FILE_MAX;
constexpr int LEVEL_BOX_ROWS = 11;
constexpr int PLAYLIST_MAX = 11;
constexpr size_t LEVEL_NAME_CHARS = 8;

// The levels that can be chosen, rebuilt each time the options screen opens.
struct LevelList {
    // names[i] for entries 1..count, each exactly 8 characters; names[0] is unused.
    std::array<std::string, LEVEL_LIST_MAX + 1> names{};
    int16_t count = 0;          // at most LEVEL_LIST_MAX
    uint16_t levelListTop = 1;  // the entry on the first row of the box; top + 10 <= count
    uint8_t levelCursorRow = 1; // 1..11
};

// The levels of a full game in the order they are played: entries of the level list.
struct Playlist {
    std::array<int16_t, PLAYLIST_MAX + 1> slots{}; // slots 1..length used, 0 marks an empty slot
    uint8_t length = 0;
};

// How the level box is drawn; set by the options screen before it draws.
struct LevelBoxLook {
    bool editing = false; // option 14 is being edited: frame and cursor entry in light cyan
    bool locked = false;  // a hi-score attempt: everything blue
    bool fullGame = false;
};

extern LevelList Levels;
extern Playlist LevelPlaylist;
extern LevelBoxLook LevelBox;

void ResetLevelSelection();

// The list entry of a level file's name: the name up to the first ".", upper-cased, cut or filled
// up to 8. False for a name holding control bytes, which is passed over (it could not be stored in
// the options file). The level manager lists the files by the same rule.
bool LevelEntryOfFile(const std::string& fileName, std::string& entry);

// The level list: the built-in levels and the *.LVL files of the directory ("" the working
// directory), names upper-cased and cut or filled up to 8 characters, the files sorted by name.
void BuildLevelList(std::string_view levelDirectory);

// Applies the level box position (line 27), the level under the cursor (line 28) and the
// playlist names (lines 29-39) to the list just built.
void RestoreLevelState(long topLine, std::string_view selectedName,
                       const std::array<std::string, PLAYLIST_MAX>& playlistNames);
// The same straight from the lines of an options file.
void RestoreLevelStateFromLines(const OptionLines& lines);
// Lines 27-39 as they are saved.
void StoreLevelState(OptionLines& lines);

// The entry under the level cursor, and the name of a playlist slot.
int CursorLevel();
const std::string& CursorLevelName();
const std::string& PlaylistName(int slot);

// Frames and contents of option 14: the levels box and, in a full game, the playlist box.
void DrawLevelFrames();
void DrawLevelBox();
void DrawPlaylistBox();

void AddToPlaylist();
void RemoveFromPlaylist();
void ClearPlaylist();

// A key while option 14 is being edited: an extended key's scan code (extended true) or a
// character. Redraws what changed.
void HandleLevelBoxKey(int key, bool extended);
