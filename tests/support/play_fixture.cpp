#include "play_fixture.h"

#include "match/movement.h"
#include "world/options_file.h"

void PlayTest::SetUp() {
    ScreenTest::SetUp();
    MatchSettings& s = Match.settings;
    s.players = 1; // worm 2 joins where a test places it
    s.startLength = 5;
    s.tickDelay = 100;
    s.levelGoal = 200;
    s.keyNames = DEFAULT_KEY_NAMES;
    ResetLevelState();
    Match.level.currentDelay = s.tickDelay;
    BuildBorder(2);
}

static void Draw(int x, int y) {
    CellAt(x, y) = ScreenCell{Match.arena[x][y].glyph, Match.arena[x][y].attr};
}

static void SetWall(int x, int y, uint8_t glyph) {
    Match.arena[x][y] = ArenaCell{glyph, 9};
    Match.content[x][y] = CONTENT_WALL;
    Draw(x, y);
}

void PlayTest::BuildBorder(int players) {
    for (int x = 2; x <= 79; ++x) {
        SetWall(x, 1, 0xCD);
        SetWall(x, 45, 0xCD);
    }
    for (int y = 2; y <= 44; ++y) {
        SetWall(1, y, 0xBA);
        SetWall(80, y, 0xBA);
    }
    SetWall(1, 1, 0xC9);
    SetWall(80, 1, 0xBB);
    SetWall(1, 45, 0xC8);
    SetWall(80, 45, 0xBC);
    // Player 1's entrance at (1, 5) with capped posts; player 2's at (80, 41).
    Match.level.entranceGlyph[1] = 0xBA;
    Match.level.entranceGlyph[2] = 0xBA;
    // The posts are capped on the screen; the arena keeps their own glyphs.
    CellAt(1, 4).glyph = 0xBC;
    CellAt(1, 6).glyph = 0xBB;
    Match.arena[1][5] = ArenaCell{' ', 9};
    Match.content[1][5] = CONTENT_EMPTY;
    Draw(1, 5);
    if (players == 2) {
        CellAt(80, 40).glyph = 0xC8;
        CellAt(80, 42).glyph = 0xC9;
        Match.arena[80][41] = ArenaCell{' ', 9};
        Match.content[80][41] = CONTENT_EMPTY;
        Draw(80, 41);
    }
}

void PlayTest::Wall(int x, int y, uint8_t glyph) {
    SetWall(x, y, glyph);
}

// The next segment of worm w, at p, in the content map and on the screen.
static void AddSegment(int w, Position p) {
    Worm& worm = Match.worm[w];
    worm.body[++worm.length] = p;
    Match.content[p.x][p.y] = static_cast<CellContent>(w);
    CellAt(p.x, p.y) = ScreenCell{worm.length == 1 ? uint8_t('@') : uint8_t('o'), WORM_COLOUR[w]};
}

// Heading d and fully grown; a buddyworm is also active.
static void FinishWorm(int w, Direction d) {
    Worm& worm = Match.worm[w];
    worm.direction = d;
    worm.growth = w <= 2 ? Match.settings.startLength + 2 : 8;
    if (w >= 3) worm.active = true;
}

void PlayTest::PlaceWorm(int w, std::initializer_list<Position> cells, Direction d) {
    Match.worm[w].length = 0;
    for (Position p : cells) AddSegment(w, p);
    FinishWorm(w, d);
}

void PlayTest::PlaceStraightWorm(int w, Position head, Direction d, int length) {
    Match.worm[w].length = 0;
    for (int i = 0; i < length; ++i)
        AddSegment(w, Position{static_cast<uint8_t>(head.x - i * DIR_DX[d]),
                               static_cast<uint8_t>(head.y - i * DIR_DY[d])});
    FinishWorm(w, d);
}
