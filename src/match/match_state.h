// The shared records of a match: the arena and what occupies it, the four worms, the players'
// command queues and arsenals, the bonus, the message line, the settings, the scores, and the
// computer player's route maps. All of it is program-wide state in one record, Match; one match
// runs at a time and every part of the engine reads and writes these records directly.
//
// Indexes follow the game's own numbering: worms 1-4, players 1-2, levels 1-11, arsenal kinds
// 1-20, body segments 1-100 (body[1] is the head); index 0 of such arrays is unused. Grids are
// indexed [x][y] with the column x 1-80 and the row y 1-45; index 0 is unused.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// The grid

constexpr int ARENA_WIDTH = 80;
constexpr int ARENA_HEIGHT = 45;
constexpr int ARENA_CELLS = ARENA_WIDTH * ARENA_HEIGHT; // 3600

// A cell of the arena as drawn: a code page 437 glyph and a colour attribute. A fresh cell is a
// blank in colour 9, the colour of the level's walls.
struct ArenaCell {
    uint8_t glyph = ' ';
    uint8_t attr = 9;
    bool operator==(const ArenaCell&) const = default;
};

// A grid indexed [x][y], x 1-80, y 1-45.
template <typename T>
using ArenaGrid = std::array<std::array<T, ARENA_HEIGHT + 1>, ARENA_WIDTH + 1>;

// The arena's walls as drawn: the level's cells and the wall blocks items add or remove. Worms,
// the bonus and traps are only on the screen; a cell they leave is repaired from here. The level
// editor's drawing grid has the same shape.
using Arena = ArenaGrid<ArenaCell>;

// What occupies a cell logically; every collision test reads this, never the screen.
using CellContent = uint8_t;
constexpr CellContent CONTENT_EMPTY = 0;
// 1-4: a segment of that worm (WormId)
constexpr CellContent CONTENT_WALL = 5;     // a non-blank cell of the level, and the whole border
constexpr CellContent CONTENT_BONUS = 6;    // the bonus
constexpr CellContent CONTENT_TRAP = 7;     // a Tripper trap, drawn as a sun (15) in colour 4
constexpr CellContent CONTENT_PHASED_1 = 8; // player 1's phasing worm inside a wall cell
constexpr CellContent CONTENT_PHASED_2 = 9; // player 2's phasing worm inside a wall cell

using ContentMap = ArenaGrid<CellContent>;

// The content map's columns lie one after another, each ARENA_HEIGHT + 1 bytes: a step across
// the map is a fixed distance in its bytes, which lets a scan read the cells straight.
constexpr int CONTENT_COLUMN_BYTES = ARENA_HEIGHT + 1;
static_assert(sizeof(ContentMap) == (ARENA_WIDTH + 1) * CONTENT_COLUMN_BYTES);
constexpr int ContentStep(int dx, int dy) {
    return dx * CONTENT_COLUMN_BYTES + dy;
}

inline bool OnGrid(int x, int y) {
    return x >= 1 && x <= ARENA_WIDTH && y >= 1 && y <= ARENA_HEIGHT;
}
// Inside the border: columns 2-79, rows 2-44.
inline bool InInterior(int x, int y) {
    return x >= 2 && x <= ARENA_WIDTH - 1 && y >= 2 && y <= ARENA_HEIGHT - 1;
}
// A cell holding nothing, the bonus or a trap: open to a head or a shot.
inline bool IsOpenContent(CellContent c) {
    return c == CONTENT_EMPTY || c == CONTENT_BONUS || c == CONTENT_TRAP;
}

// A cell position, or a worm's segment.
struct Position {
    uint8_t x = 0;
    uint8_t y = 0;
    bool operator==(const Position&) const = default;
};

// A free body slot, or a worm that is not on the arena; never drawn, erased or entered into the
// ContentMap. Its row is below the arena, so it can never be confused with a cell of it.
constexpr Position PARKED{79, 50};

// ---------------------------------------------------------------------------------------------
// Worms

// 1 player 1's worm, 2 player 2's, 3 player 1's buddyworm, 4 player 2's buddyworm.
using WormId = int;
constexpr int WORM_COUNT = 4;
// The colour of each worm, and of each player (players 1 and 2 are worms 1 and 2).
constexpr std::array<uint8_t, 5> WORM_COLOUR = {0, 11, 10, 3, 2};
// Player 1 for worms 1 and 3, player 2 for worms 2 and 4.
inline int SideOf(WormId w) {
    return w == 1 || w == 3 ? 1 : 2;
}

// Direction: 1 up (y-1), 2 left (x-1), 3 down (y+1), 4 right (x+1).
using Direction = uint8_t;
constexpr Direction DIR_UP = 1;
constexpr Direction DIR_LEFT = 2;
constexpr Direction DIR_DOWN = 3;
constexpr Direction DIR_RIGHT = 4;
// The column and row step of each direction.
constexpr std::array<int, 5> DIR_DX = {0, 0, -1, 0, 1};
constexpr std::array<int, 5> DIR_DY = {0, -1, 0, 1, 0};

using WormStatus = uint8_t;
constexpr WormStatus WORM_ALIVE = 0;
constexpr WormStatus WORM_CRASHED = 1; // moved into an obstacle
constexpr WormStatus WORM_DIED = 2;    // lost its last segment to weapon damage

constexpr int MAX_WORM_LENGTH = 100;

// The effect a colour wave carries from the tail to the head (pendingEffect), 0 for none.
constexpr uint8_t EFFECT_NONE = 0;
constexpr uint8_t EFFECT_NORMAL = 1;
constexpr uint8_t EFFECT_FREEZE = 9;
constexpr uint8_t EFFECT_CLOAK = 10;
constexpr uint8_t EFFECT_PHASE = 17;
constexpr uint8_t EFFECT_IMMUNE = 18;

// The computer player's skill: the match's difficulty, or 4 on Autopilot.
using SkillLevel = uint8_t;
constexpr SkillLevel SKILL_EASY = 1;
constexpr SkillLevel SKILL_MEDIUM = 2;
constexpr SkillLevel SKILL_HARD = 3;
constexpr SkillLevel SKILL_AUTOPILOT = 4;

// What a route map leads to: a random point, a worm (1-4) or the bonus.
using TargetCode = uint8_t;
constexpr TargetCode TARGET_RANDOM_POINT = 0;
constexpr TargetCode TARGET_BONUS = 6;

// The distance of a cell a route map has not numbered.
constexpr int16_t UNREACHED = 3600;

// One worm. Fields marked (players) are used for worms 1 and 2 only, (buddy) for 3 and 4 only.
// A default Worm is the clean level-start state with every body slot parked.
struct Worm {
    // Segment positions, body[1] the head, body[length] the tail; slots beyond length hold stale
    // positions or PARKED.
    std::array<Position, MAX_WORM_LENGTH + 1> body = [] {
        std::array<Position, MAX_WORM_LENGTH + 1> b{};
        b.fill(PARKED);
        return b;
    }();
    uint8_t length = 0; // segments in use, 0-100
    Direction direction = DIR_RIGHT;
    WormStatus status = WORM_ALIVE;
    uint8_t growth = 0; // entry and growth counter

    bool turnAllowed = true;         // (players) a queued turn may be applied now
    bool haltedByShield = false;     // (players) stands still after a Shield saved it
    bool computerControlled = false; // steered by the computer player
    int16_t autopilotTimer = 0;      // (players) ticks of Autopilot left
    bool active = false;             // (buddy) in the arena
    int16_t lifeTimer = 0;           // (buddy) ticks before it starts to shrink
    uint8_t useCooldown = 0;         // (players) ticks during which the use command is not queued
    uint8_t laserRecharge = 0;       // (players) ticks before the Laser can fire again

    // Timed effects.
    bool frozen = false;
    bool cloaked = false;
    bool phased = false;
    bool immune = false;
    bool bogged = false;
    int16_t bogTimer = 0;
    int16_t reversedTimer = 0; // (players)
    bool boostOn = false;      // (players)
    int16_t boostMoves = 0;    // (players)
    bool boostedThisTick = false;
    int16_t effectTimer = 0;   // ticks until the state wears off
    uint8_t pendingEffect = 0; // EFFECT_... of the wave under way, 0 for none
    uint8_t effectWave = 0;    // the segment the wave has reached
    int16_t thawCounter = 0;   // thaw progress of a frozen worm, 0 when not thawing

    // Wormhole (players).
    bool wormholeOn = false;
    Position wormholeA;        // entry cell
    Position wormholeB;        // exit cell
    uint8_t wormholeSteps = 0; // moves made since opening
    uint8_t wormholeFrame = 0; // animation frame 0-8
    Position aimMark = PARKED; // (players) where the Crosshairs mark is drawn

    // Computer player: the worm ignores its route map until it has made bonusNoticeDelay moves
    // since the current bonus appeared.
    uint8_t bonusNoticeDelay = 0;
    uint8_t movesSinceBonus = 0;
    // Computer player's item use (players): the kind the selection is stepped toward (0 none),
    // and snapshots of the route-map distance at the head taken every 40 ticks.
    uint8_t wantedItem = 0;
    int16_t distanceNow = 0;
    int16_t distanceBefore = 0;
    uint8_t snapshotTimer = 0;

    Position& Head() { return body[1]; }
    const Position& Head() const { return body[1]; }
};

// ---------------------------------------------------------------------------------------------
// Commands

// A player's command: 1-4 a turn to that Direction, then the item commands.
constexpr uint8_t CMD_USE = 5;
constexpr uint8_t CMD_NEXT_ITEM = 6;
constexpr uint8_t CMD_PREV_ITEM = 7;
constexpr int COMMAND_QUEUE_SIZE = 10;

// Up to 10 commands of one player; commands[1] is the first, taken from the front.
struct CommandQueue {
    std::array<uint8_t, COMMAND_QUEUE_SIZE + 1> commands{};
    uint8_t count = 0;
};

// Appends a command; false (and nothing queued) when the queue is full.
inline bool PushCommand(CommandQueue& q, uint8_t command) {
    if (q.count >= COMMAND_QUEUE_SIZE) return false;
    q.commands[++q.count] = command;
    return true;
}
// Removes the first command; the others move up one place.
inline void PopCommand(CommandQueue& q) {
    if (q.count == 0) return;
    for (int i = 1; i < q.count; ++i) q.commands[i] = q.commands[i + 1];
    q.commands[q.count--] = 0;
}

// ---------------------------------------------------------------------------------------------
// Arsenal

// The twenty item kinds in shop order.
enum ArsenalKind : uint8_t {
    KIND_STINGER = 1,
    KIND_LASER = 2,
    KIND_SMASHER = 3,
    KIND_BLOCKER = 4,
    KIND_TRIPPER = 5,
    KIND_ATOMIZER = 6,
    KIND_BOGGER = 7,
    KIND_REVERSER = 8,
    KIND_FREEZER = 9,
    KIND_CLOAKER = 10,
    KIND_FOOD = 11,
    KIND_BOOST = 12,
    KIND_AUTOPILOT = 13,
    KIND_DEFROST = 14,
    KIND_WORMHOLE = 15,
    KIND_SHIELD = 16,
    KIND_PHASESHIFT = 17,
    KIND_IMMUNITY = 18,
    KIND_BUDDYWORM = 19,
    KIND_CROSSHAIRS = 20,
};
constexpr int ARSENAL_KINDS = 20;
// The most items of one kind a player holds; Crosshairs is held at most once.
constexpr int ITEM_CAP = 30;
constexpr int CROSSHAIRS_CAP = 1;

// The upgrade prices in ArsenalKind order; the match driver copies them into Match.prices.
constexpr std::array<int16_t, ARSENAL_KINDS + 1> ARSENAL_PRICE = {
    0, 4, 5, 10, 15, 20, 30, 35, 40, 60, 70, 10, 15, 20, 25, 25, 35, 40, 50, 70, 100};

// One player's items: a count for each kind 1-20, and the selected kind (1-19, never 16).
struct Arsenal {
    std::array<uint8_t, ARSENAL_KINDS + 1> count{};
    uint8_t selected = 1;
};

// ---------------------------------------------------------------------------------------------
// Bonus and message line

// The bonus kind is also its colour; any other value (1-6, 9, 13, 14) is a normal bonus.
constexpr uint8_t BONUS_RANDOM_UPGRADE = 7;
constexpr uint8_t BONUS_PLAYER2 = 10;
constexpr uint8_t BONUS_PLAYER1 = 11;
constexpr uint8_t BONUS_FIRST_AID = 12;

// The single bonus on the arena.
struct BonusState {
    uint8_t x = 0; // (0, 0) before the first bonus of a level is placed
    uint8_t y = 0;
    uint8_t kind = 0;
    uint8_t animPhase = 0;
    uint8_t taker = 0;           // the WormId that moved onto the bonus this tick, 0 for none
    uint8_t lastPlayerBonus = 0; // 10 or 11, the last player bonus placed; match-scoped
    uint8_t sinceUpgrade = 10;   // bonuses placed since the last random upgrade, up to 10
};

constexpr uint8_t MESSAGE_TICKS = 60;

// The status-panel message and the ticks left to show it.
// The message line is 42 cells wide: no text is longer than this.
constexpr size_t MESSAGE_TEXT_CAPACITY = 48;

// The message's text in a fixed room, so that no message of a level allocates; a longer text
// would be cut at the room's end.
struct MessageText {
    std::array<char, MESSAGE_TEXT_CAPACITY> bytes{' '};
    uint8_t length = 1;

    void assign(std::string_view text) {
        length = static_cast<uint8_t>(std::min(text.size(), bytes.size()));
        std::copy_n(text.data(), length, bytes.data());
    }
    const char* data() const { return bytes.data(); }
    std::string_view view() const { return {bytes.data(), length}; }
    operator std::string_view() const { return view(); }
};
inline bool operator==(const MessageText& a, std::string_view b) {
    return a.view() == b;
}

struct MessageLine {
    MessageText text; // a single space until the first message
    uint8_t colour = 0;
    uint8_t ticks = 0;
};

// ---------------------------------------------------------------------------------------------
// Settings, scores and outcomes

constexpr int MAX_LEVELS = 11;

// The seven bindings of each player in keyNames: player p's binding b is keyNames[(p-1)*7 + b].
constexpr int BIND_UP = 0;
constexpr int BIND_DOWN = 1;
constexpr int BIND_LEFT = 2;
constexpr int BIND_RIGHT = 3;
constexpr int BIND_USE = 4;
constexpr int BIND_NEXT_ITEM = 5;
constexpr int BIND_PREV_ITEM = 6;
constexpr int BINDINGS_PER_PLAYER = 7;

// What the game options screen hands to the match driver.
struct MatchSettings {
    bool hiScoreAttempt = false;
    uint8_t players = 1;            // 1 or 2
    std::array<bool, 3> computer{}; // computer[p]: player p is a computer player
    uint16_t tickDelay = 100;       // ms per tick: 160 - 15 x game speed
    uint8_t startLength = 5;
    uint8_t difficulty = 2;   // 1 easy, 2 medium, 3 hard
    uint16_t levelGoal = 200; // points that complete a level
    bool acceleration = false;
    uint8_t scoreMatch = 1; // 1 score match, 0 death match
    bool shopOn = false;
    bool singleGame = false;
    std::array<std::string, MAX_LEVELS> levelNames{}; // entries 0-10; level l plays entry l-1
    uint8_t levelCount = 1;                           // entries to play, 1-11
    std::array<std::string, 2 * BINDINGS_PER_PLAYER> keyNames{};
};

inline const std::string& KeyNameFor(const MatchSettings& s, int player, int binding) {
    return s.keyNames[(player - 1) * BINDINGS_PER_PLAYER + binding];
}

// Points of the match; index [p] is player 1 or 2, [l] level 1-11.
struct ScoreTable {
    std::array<std::array<int16_t, MAX_LEVELS + 1>, 3> levelScore{};
    std::array<int16_t, 3> total{};    // match total; shop purchases are paid from it
    std::array<int16_t, 3> upgrades{}; // net result of the player's shop trades
};

// How level l ended: LevelOutcome[l] for l 1-11.
constexpr uint8_t OUTCOME_NONE = 0;
constexpr uint8_t OUTCOME_PLAYER2_OUT = 1; // player 2 crashed or died, player 1 survived
constexpr uint8_t OUTCOME_PLAYER1_OUT = 2; // player 1 crashed or died
using LevelOutcome = std::array<uint8_t, MAX_LEVELS + 1>;

// ---------------------------------------------------------------------------------------------
// Arsenal objects in flight and on the arena

// A player's projectile (at most one in flight).
struct Projectile {
    bool active = false;
    Direction direction = 0;
    bool launchRequested = false;
    uint8_t kind = 0;  // the ArsenalKind fired
    uint8_t steps = 0; // cells travelled since launch
    uint8_t x = 0;
    uint8_t y = 0;
};

// A player's Laser beam, visible for one tick.
struct LaserBeam {
    bool requested = false;
    bool active = false;
    Direction direction = 0;
    uint8_t x = 0; // origin
    uint8_t y = 0;
};

// An Atomizer blast drawn this tick, to erase in the next.
struct BlastMarker {
    bool active = false;
    uint8_t x = 0;
    uint8_t y = 0;
};

constexpr int TRAP_COUNT = 100;

// One entry of the trap table; a used entry's cell holds CONTENT_TRAP.
struct TrapEntry {
    bool used = false;
    uint8_t x = 0;
    uint8_t y = 0;
};

// The indexes of the traps that went off this tick, erased in the next. A trap can be listed
// more than once; appends beyond the capacity are dropped.
constexpr int PENDING_EXPLOSIONS_CAP = 255;
struct PendingExplosions {
    uint8_t count = 0;
    std::array<uint8_t, PENDING_EXPLOSIONS_CAP + 1> index{}; // index[1..count]
};

// ---------------------------------------------------------------------------------------------
// Computer player

// One cell of a route map: the visit number (1 at the target, UNREACHED where not numbered) and
// the mark bit of the fill that numbered it.
struct DistanceCell {
    int16_t distance = UNREACHED;
    uint8_t mark = 0;
};
using DistanceMap = ArenaGrid<DistanceCell>;

// A route map's list of numbered cells, 1-based, up to 3600 entries.
using PathScratch = std::array<Position, ARENA_CELLS + 1>;

// The state of one route map's fill.
struct MapFill {
    TargetCode target = TARGET_BONUS;
    uint8_t markValue = 0; // flipped at every restart
    uint16_t count = 0;    // entries in the cell list; 0 restarts the fill
    uint16_t resume = 0;   // list index where the next pass starts
    uint16_t serial = 0;   // the last distance handed out
    uint16_t added = 0;    // cells numbered since the last pass that started at index 1
};

constexpr int ROUTE_MAPS = 3; // map 1 worm 1, map 2 worm 2, map 3 both buddyworms

// The computer player's work areas for the whole match: maps and cell lists 1-3.
struct ComputerWorkAreas {
    std::array<DistanceMap, ROUTE_MAPS + 1> map;
    std::array<PathScratch, ROUTE_MAPS + 1> path;
    // The marks of each map once more, a column to a word (bit y of markBits[m][x] is the mark
    // of cell (x, y)), so that the fill tests whole columns at once. Every write of a mark keeps
    // both: the fill itself, RestartMapForPhasing, and the clearing of the maps.
    std::array<std::array<uint64_t, ARENA_WIDTH + 2>, ROUTE_MAPS + 1> markBits{};
};

// ---------------------------------------------------------------------------------------------
// Level state

// Everything that lives for one level besides the arena, the worms, the queues and the bonus.
struct LevelState {
    bool levelOver = false;
    uint16_t currentDelay = 0;       // ms per tick now
    uint8_t accelerationCounter = 0; // ticks towards the next 1 ms of acceleration
    // The tick's clock: its waits end at deadlines measured from its start, the Milliseconds()
    // at which it began (or the end it was due at the tick before); when the last tick was due to
    // end; whether a tick has run this level.
    uint64_t tickStartMs = 0;
    uint64_t tickEndMs = 0;
    bool tickClockRunning = false;
    // The glyphs of the entrance cells (1,5) and (80,41) before they were opened, [1] and [2].
    std::array<uint8_t, 3> entranceGlyph{};
    MessageLine message;

    std::array<TrapEntry, TRAP_COUNT + 1> traps{}; // entries 1-100
    PendingExplosions pendingExplosions;
    std::array<Projectile, 3> projectile{}; // per player
    std::array<LaserBeam, 3> laser{};
    std::array<BlastMarker, 3> blast{};

    std::array<MapFill, ROUTE_MAPS + 1> fill{}; // maps 1-3
    uint8_t aiPhase = 5;      // 0-5; the computer chooses its targets when it is 5
    double bonusDanger = 0.0; // the trap danger around the bonus cell, taken every tick
    uint32_t ticksPlayed = 0; // ticks run since the level started
};

// ---------------------------------------------------------------------------------------------
// The match

struct MatchState {
    // Match-scoped: set by the match driver at match start.
    MatchSettings settings;
    std::array<Arsenal, 3> arsenal{}; // per player
    ScoreTable scores;
    LevelOutcome outcome{};
    std::array<int16_t, ARSENAL_KINDS + 1> prices{}; // set from ARSENAL_PRICE at match start
    uint8_t levelNo = 1;                             // the level being played, 1-based
    bool quitRequested = false;
    // For the headless simulator: a level ends like a quit after this many ticks (0: no cap).
    uint32_t tickCap = 0;
    // For the headless simulator: called after every tick of a level (none when null).
    void (*afterTick)() = nullptr;
    // For the headless simulator: player p's own difficulty in place of the match's, for his
    // worm and his buddyworm (0: the match's), so that computers of two skills can meet.
    std::array<uint8_t, 3> difficultyOf{};

    // Level-scoped: reset at level start (the bonus keeps lastPlayerBonus, and a computer
    // player's worm stays computerControlled).
    Arena arena{};
    ContentMap content{};
    std::array<Worm, WORM_COUNT + 1> worm{};
    std::array<CommandQueue, 3> queue{}; // per player
    BonusState bonus;
    LevelState level;

    // The computer player's maps; present between AllocateWorkAreas and ReleaseWorkAreas.
    std::unique_ptr<ComputerWorkAreas> work;
};

extern MatchState Match;

// The difficulty the computer plays at for side p (1 or 2): the match's, or the simulator's own
// for that player.
inline int DifficultyOf(int p) {
    return Match.difficultyOf[p] != 0 ? Match.difficultyOf[p] : Match.settings.difficulty;
}

// The content of a cell; a cell off the grid counts as wall.
inline CellContent ContentOrWall(int x, int y) {
    return OnGrid(x, y) ? Match.content[x][y] : CONTENT_WALL;
}

// Worm w is in play: worm 1; worm 2 with two players; a buddyworm while it is in the arena.
inline bool WormPresent(int w) {
    if (w == 1) return true;
    if (w == 2) return Match.settings.players == 2;
    return Match.worm[w].active;
}

// A clean match: every record at its default, the work areas released.
void ResetMatchState();

// The level-scoped state back to its level-start values: arena blank in colour 9, content map
// empty, the four worms cleared with every body slot parked and facing right (worms 1 and 3) or
// left (2 and 4) (players keep computerControlled unless an Autopilot was running, which stops;
// buddyworms are computerControlled with a notice delay of 5), empty queues, the bonus at (0,0)
// with sinceUpgrade 10 (lastPlayerBonus kept), the level state cleared (aiPhase 5, message " ",
// traps free, projectiles idle, every map target the bonus), and every cell of the allocated route
// maps (UNREACHED, 0). The selected items, the head positions and the delay of the tick are the
// level set-up's to set.
void ResetLevelState();

// The match driver allocates the computer player's work areas at match start (every cell
// (UNREACHED, 0)) and releases them at its end.
void AllocateWorkAreas();
void ReleaseWorkAreas();

// Route map m (1-3) and its cell list; the work areas must be allocated.
inline DistanceMap& RouteMap(int m) {
    return Match.work->map[m];
}
inline PathScratch& CellList(int m) {
    return Match.work->path[m];
}
