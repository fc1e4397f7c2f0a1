#include "setup/level_select.h"

#include "console/console.h"
#include "console/files.h"

#include <algorithm>

LevelList Levels;
Playlist LevelPlaylist;
LevelBoxLook LevelBox;

namespace {

constexpr int BOX_LEFT = 59;
constexpr int BOX_RIGHT = 72;
constexpr int BOX_TOP = 25;
constexpr int BOX_BOTTOM = 39;
constexpr int ENTRY_COLUMN = 61;
constexpr int FIRST_ENTRY_ROW = 27;
constexpr int ARROW_COLUMN = 70;
constexpr int PLAYLIST_LEFT = 44;
constexpr int PLAYLIST_RIGHT = 55;
constexpr int PLAYLIST_COLUMN = 46;
constexpr int PLAYLIST_LAST_COLUMN = 53;
constexpr int LAST_ENTRY_ROW = FIRST_ENTRY_ROW + LEVEL_BOX_ROWS - 1;

// The name functions return references, so "no name" has to be an object that outlives the call.
const std::string NO_NAME;

// The lock wins over the cursor: in a locked box even the cursor entry is blue.
int LevelColour(bool cursorEntry) {
    if (!cursorEntry || LevelBox.locked) return COLOUR_BLUE;
    return LevelBox.editing ? COLOUR_LIGHT_CYAN : COLOUR_CYAN;
}

// Compares whole names including the filling blanks, so callers pass names already padded to 8
// characters. The first match wins: of two equal names only the earlier entry is found.
int FindLevel(std::string_view name) {
    for (int i = 1; i <= Levels.count; ++i)
        if (Levels.names[i] == name) return i;
    return 0;
}

} // namespace

// Takes the part before the first dot: "mylevel12.lvl" gives "MYLEVEL1", so different long names
// can end up as equal entries. Control characters are refused even beyond the eighth character. On
// false the entry may be half filled and must be dropped.
bool LevelEntryOfFile(const std::string& fileName, std::string& entry) {
    std::string base = fileName.substr(0, fileName.find('.'));
    entry.assign(LEVEL_NAME_CHARS, ' ');
    for (size_t i = 0; i < base.size(); ++i) {
        auto c = static_cast<unsigned char>(base[i]);
        if (c < 32 || c == 127) return false;
        if (i < LEVEL_NAME_CHARS)
            entry[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : base[i];
    }
    return true;
}

void ResetLevelSelection() {
    Levels = LevelList{};
    LevelPlaylist = Playlist{};
    LevelBox = LevelBoxLook{};
}

void BuildLevelList(std::string_view levelDirectory) {
    for (int n = 1; n <= BUILT_IN_LEVELS; ++n)
        Levels.names[n] = std::string(BUILT_IN_LEVEL_NAMES[static_cast<size_t>(n - 1)]);
    Levels.count = BUILT_IN_LEVELS;
    std::string directory = IsPlainDirectoryName(levelDirectory) ? std::string(levelDirectory) : "";
    // The same files as the level manager lists.
    for (const std::string& file :
         ListFilesWithExtension(directory, LEVEL_EXTENSION, LEVEL_FILE_MAX)) {
        std::string entry;
        if (LevelEntryOfFile(file, entry)) Levels.names[++Levels.count] = entry;
    }
    // The file entries sorted; the built-in levels keep their places.
    std::sort(Levels.names.begin() + BUILT_IN_LEVELS + 1, Levels.names.begin() + Levels.count + 1);
    Levels.levelListTop = 1;
    Levels.levelCursorRow = 1;
    LevelPlaylist = Playlist{};
}

void RestoreLevelState(long topLine, std::string_view selectedName,
                       const std::array<std::string, PLAYLIST_MAX>& playlistNames) {
    long top = topLine < 1 ? 1 : topLine;
    int found = FindLevel(selectedName);
    if (found > 0) {
        // First the box is pulled back so that its 11 rows are filled, then it is moved if the
        // level lies outside it. With 15 levels and top 9 the top becomes 5; a level at entry 3 is
        // above that, so the top becomes 1 and the row 3. The other order could leave the row
        // outside the box.
        if (top + 10 > Levels.count) top = Levels.count - 10;
        if (found < top || found > top + 10) top = found - 10 < 1 ? 1 : found - 10;
        Levels.levelListTop = static_cast<uint16_t>(top);
        Levels.levelCursorRow = static_cast<uint8_t>(found - top + 1);
    } else {
        Levels.levelListTop = 1;
        Levels.levelCursorRow = 1;
    }
    LevelPlaylist = Playlist{};
    for (const std::string& name : playlistNames) {
        // An empty name ends the playlist, just as StoreLevelState writes the unused slots.
        if (name.empty()) break;
        int index = FindLevel(name);
        // A level that is no longer in the list is skipped and the later ones move up, so no gap
        // arises.
        if (index > 0) LevelPlaylist.slots[++LevelPlaylist.length] = static_cast<int16_t>(index);
    }
}

void RestoreLevelStateFromLines(const OptionLines& lines) {
    std::array<std::string, PLAYLIST_MAX> names;
    for (int i = 0; i < PLAYLIST_MAX; ++i)
        names[static_cast<size_t>(i)] = OptionLevelName(lines[FIRST_PLAYLIST_LINE + i]);
    // An unreadable number arrives as 0, which RestoreLevelState raises to 1.
    long top = OptionNumber(lines[LEVEL_TOP_LINE]);
    RestoreLevelState(top > 65535 ? 65535 : top, OptionLevelName(lines[LEVEL_CURSOR_LINE]), names);
}

// Saves names rather than indices, because an index shifts as soon as level files are added or
// removed.
void StoreLevelState(OptionLines& lines) {
    lines[LEVEL_TOP_LINE] = std::to_string(Levels.levelListTop);
    lines[LEVEL_CURSOR_LINE] = CursorLevelName();
    for (int slot = 1; slot <= PLAYLIST_MAX; ++slot)
        lines[FIRST_PLAYLIST_LINE + slot - 1] = PlaylistName(slot);
}

int CursorLevel() {
    // Top and row both count from 1, hence the -1: top 5 with row 3 is entry 7.
    int index = Levels.levelListTop + Levels.levelCursorRow - 1;
    return index >= 1 && index <= Levels.count ? index : 0;
}

const std::string& CursorLevelName() {
    int index = CursorLevel();
    return index > 0 ? Levels.names[index] : NO_NAME;
}

const std::string& PlaylistName(int slot) {
    if (slot < 1 || slot > LevelPlaylist.length) return NO_NAME;
    int index = LevelPlaylist.slots[slot];
    return index >= 1 && index <= Levels.count ? Levels.names[index] : NO_NAME;
}

void DrawLevelFrames() {
    // Wipes the playlist area even when no playlist follows, so that a box from an earlier full
    // game disappears.
    ClearBox(42, BOX_TOP, PLAYLIST_RIGHT, BOX_BOTTOM);
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(LevelBox.locked    ? COLOUR_BLUE
                 : LevelBox.editing ? COLOUR_LIGHT_CYAN
                                    : COLOUR_CYAN);
    WriteXY(BOX_LEFT, BOX_TOP, Cp("┌── Levels ──┐"));
    for (int y = BOX_TOP + 1; y < BOX_BOTTOM; ++y) {
        WriteXY(BOX_LEFT, y, Cp("│"));
        WriteXY(BOX_RIGHT, y, Cp("│"));
    }
    WriteXY(BOX_LEFT, BOX_BOTTOM, Cp("└────────────┘"));
    DrawLevelBox();
    if (!LevelBox.fullGame) return;
    SetTextColor(LevelBox.locked ? COLOUR_BLUE : COLOUR_CYAN);
    WriteXY(PLAYLIST_LEFT, BOX_TOP, Cp("┌ Playlist ┐"));
    for (int y = BOX_TOP + 1; y < BOX_BOTTOM; ++y) {
        WriteXY(PLAYLIST_LEFT, y, Cp("│"));
        WriteXY(PLAYLIST_RIGHT, y, Cp("│"));
    }
    WriteXY(PLAYLIST_LEFT, BOX_BOTTOM, Cp("└──────────┘"));
    DrawPlaylistBox();
}

// Draws over the old text without clearing: each name is 8 characters wide and covers the one
// before it. The arrows have their own column and show that entries lie above or below the box.
void DrawLevelBox() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_BLUE);
    WriteXY(ARROW_COLUMN, FIRST_ENTRY_ROW, Levels.levelListTop > 1 ? "\x18" : " ");
    WriteXY(ARROW_COLUMN, LAST_ENTRY_ROW, Levels.levelListTop + 10 < Levels.count ? "\x19" : " ");
    int last = Levels.levelListTop + 10 < Levels.count ? Levels.levelListTop + 10 : Levels.count;
    for (int i = Levels.levelListTop; i <= last; ++i) {
        int row = i - Levels.levelListTop + 1;
        SetTextColor(LevelColour(row == Levels.levelCursorRow));
        WriteXY(ENTRY_COLUMN, FIRST_ENTRY_ROW + row - 1, Levels.names[i]);
    }
}

void DrawPlaylistBox() {
    // Unlike the level box this one can lose rows, so the old names have to be cleared first.
    ClearBox(PLAYLIST_COLUMN, FIRST_ENTRY_ROW, PLAYLIST_LAST_COLUMN, LAST_ENTRY_ROW);
    SetTextColor(LevelBox.locked ? COLOUR_BLUE : COLOUR_CYAN);
    for (int slot = 1; slot <= LevelPlaylist.length; ++slot)
        WriteXY(PLAYLIST_COLUMN, FIRST_ENTRY_ROW + slot - 1, PlaylistName(slot));
}

// The same level may be added several times. Drawing is left to the caller.
void AddToPlaylist() {
    if (LevelPlaylist.length >= PLAYLIST_MAX || CursorLevel() == 0) return;
    LevelPlaylist.slots[++LevelPlaylist.length] = static_cast<int16_t>(CursorLevel());
}

void RemoveFromPlaylist() {
    const std::string& name = CursorLevelName();
    // Searches from the end, so the latest copy of the level under the cursor goes: slots 3, 5, 3,
    // 7 with the cursor on level 3 become 3, 5, 7.
    for (int slot = LevelPlaylist.length; slot >= 1; --slot) {
        if (PlaylistName(slot) != name) continue;
        for (int s = slot; s < LevelPlaylist.length; ++s)
            LevelPlaylist.slots[s] = LevelPlaylist.slots[s + 1];
        // The last slot is now a leftover copy, so it is set to 0 as the length shrinks.
        LevelPlaylist.slots[LevelPlaylist.length--] = 0;
        return;
    }
}

void ClearPlaylist() {
    ClearBox(PLAYLIST_COLUMN, FIRST_ENTRY_ROW, PLAYLIST_LAST_COLUMN, LAST_ENTRY_ROW);
    LevelPlaylist = Playlist{};
}

void HandleLevelBoxKey(int key, bool extended) {
    // Scan codes and characters share one number range, so each branch tests the extended flag as
    // well as the key.
    if (extended && key == SCAN_UP) {
        // The cursor moves inside the box first; the list scrolls only once the cursor is on the
        // edge row.
        if (Levels.levelCursorRow > 1)
            --Levels.levelCursorRow;
        else if (Levels.levelListTop > 1)
            --Levels.levelListTop;
        DrawLevelBox();
    } else if (extended && key == SCAN_DOWN) {
        if (Levels.levelCursorRow < LEVEL_BOX_ROWS)
            ++Levels.levelCursorRow;
        else if (Levels.levelListTop + 10 < Levels.count)
            ++Levels.levelListTop;
        DrawLevelBox();
    } else if (!LevelBox.fullGame) {
        // The keys below change the playlist, which only a full game has.
        return;
    } else if (extended && key == SCAN_LEFT) {
        if (LevelPlaylist.length < PLAYLIST_MAX) {
            AddToPlaylist();
            DrawPlaylistBox();
        }
    } else if (extended && key == SCAN_RIGHT) {
        if (LevelPlaylist.length > 0) {
            RemoveFromPlaylist();
            DrawPlaylistBox();
        }
    } else if (!extended && (key == 'C' || key == 'c')) {
        ClearPlaylist();
    }
}
