#include "levels/build_arena.h"

#include "console/console.h"
#include "console/files.h"
#include "console/replay.h"
#include "console/widgets.h"
#include "levels/builtin_levels.h"
#include "levels/cipher.h"
#include "levels/level_file.h"
#include "world/options_file.h"

namespace {

void DrawCell(int x, int y, uint8_t glyph, uint8_t attr) {
    SetTextColor(attr);
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
}

// Opens an entrance: the posts above and below capped (on screen only; the arena keeps their
// own glyphs), the entrance cell blank and free, its glyph kept for closing it again.
void OpenEntrance(Position entrance, int abovePosition, uint8_t& keptGlyph) {
    int x = entrance.x;
    int y = entrance.y;
    ArenaCell& above = Match.arena[x][y - 1];
    ArenaCell& cell = Match.arena[x][y];
    ArenaCell& below = Match.arena[x][y + 1];
    DrawCell(x, y - 1, CapEntranceWall(abovePosition, above.glyph), above.attr);
    DrawCell(x, y, ' ', cell.attr);
    keptGlyph = cell.glyph;
    cell.glyph = ' ';
    Match.content[x][y] = CONTENT_EMPTY;
    DrawCell(x, y + 1, CapEntranceWall(abovePosition + 1, below.glyph), below.attr);
}

} // namespace

bool ReadLevelFile(std::string_view path, Arena& grid) {
    std::string plain;
    if (ReadDeciphered(false, path, plain).code != IO_OK) return false;
    return DecodeLevelFileText(plain, grid);
}

void BuildArena(std::string_view levelName, int players) {
    DrawDefaultFrame(Match.arena);
    for (auto& column : Match.content) column.fill(CONTENT_EMPTY);
    DrawBuiltInLevel(levelName, Match.arena);

    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    if (!IsBuiltInLevel(levelName)) {
        // A replay keeps the level file as it was read, and plays it back from there.
        std::string plain;
        if (ReplayPlaying()) {
            plain = ReplayTakeData();
        } else {
            std::string path = FindLevelFile(LevelDirectory(), levelName);
            if (!path.empty() && ReadDeciphered(false, path, plain).code != IO_OK) plain.clear();
            ReplayRecordData(plain);
        }
        DecodeLevelFileText(plain, Match.arena);
        SetTextBackground(COLOUR_BLACK);
        ClearScreen(); // an error box may have been shown
    }

    for (int x = 1; x <= ARENA_WIDTH; ++x) {
        for (int y = 1; y <= ARENA_HEIGHT; ++y) {
            const ArenaCell& cell = Match.arena[x][y];
            if (cell.glyph == ' ') {
                Match.content[x][y] = CONTENT_EMPTY;
            } else {
                DrawCell(x, y, cell.glyph, cell.attr);
                Match.content[x][y] = CONTENT_WALL;
            }
        }
    }
    // The edge of the arena is always solid, even where a level file left it blank.
    for (int x = 1; x <= ARENA_WIDTH; ++x)
        Match.content[x][1] = Match.content[x][ARENA_HEIGHT] = CONTENT_WALL;
    for (int y = 1; y <= ARENA_HEIGHT; ++y)
        Match.content[1][y] = Match.content[ARENA_WIDTH][y] = CONTENT_WALL;

    OpenEntrance(ENTRANCE[1].cell, 1, Match.level.entranceGlyph[1]);
    if (players == 2) OpenEntrance(ENTRANCE[2].cell, 3, Match.level.entranceGlyph[2]);
}
