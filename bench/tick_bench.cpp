// The cost of one tick of a two-player level in steady play, on the memory platform (where the
// tick's waits cost nothing), the screen cells it writes and the heap allocations it makes; once
// in plain play, and once with both players' projectiles in flight and a Laser traced every tick.
#include "arsenal/traps.h"
#include "arsenal/use_item.h"
#include "console/console.h"
#include "console/memory_platform.h"
#include "match/play_level.h"
#include "world/bonus.h"
#include "world/match_state.h"
#include "world/message_line.h"
#include "world/options_file.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <limits>
#include <new>

// Heap allocations are counted while a tick runs: a level allocates nothing.
namespace {
bool CountingAllocations = false;
uint64_t Allocations = 0;
} // namespace

// g++ takes the malloc inside a replaced operator new for a mismatch with the free below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (CountingAllocations) ++Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int WORM_LENGTH = 20;

// Each worm drives clockwise round its own rectangle; the driver presses the turn key one cell
// before each corner, as a player would.
struct Loop {
    int x1, y1, x2, y2;
    uint8_t up, down, left, right; // the player's keys: scan codes or characters
    bool extended;
};
constexpr Loop LOOPS[3] = {{},
                           {10, 10, 38, 30, SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, true},
                           {44, 10, 72, 30, 'E', 'X', 'S', 'F', false}};

void Press(const Loop& loop, uint8_t key) {
    if (loop.extended)
        PushExtended(key);
    else
        PushKey(key);
}

void Steer(int p) {
    const Loop& loop = LOOPS[p];
    const Worm& worm = Match.worm[p];
    int x = worm.body[1].x + DIR_DX[worm.direction];
    int y = worm.body[1].y + DIR_DY[worm.direction];
    if (worm.direction == DIR_RIGHT && x == loop.x2) Press(loop, loop.down);
    if (worm.direction == DIR_DOWN && y == loop.y2) Press(loop, loop.left);
    if (worm.direction == DIR_LEFT && x == loop.x1) Press(loop, loop.up);
    if (worm.direction == DIR_UP && y == loop.y1) Press(loop, loop.right);
}

void PlaceOnLoop(int p) {
    const Loop& loop = LOOPS[p];
    Worm& worm = Match.worm[p];
    worm.length = WORM_LENGTH;
    worm.growth = static_cast<uint8_t>(Match.settings.startLength + 2);
    worm.direction = DIR_RIGHT;
    for (int i = 1; i <= WORM_LENGTH; ++i) {
        Position cell{static_cast<uint8_t>(loop.x1 + WORM_LENGTH - i),
                      static_cast<uint8_t>(loop.y1)};
        worm.body[i] = cell;
        Match.content[cell.x][cell.y] = static_cast<CellContent>(p);
        SetTextColor(WORM_COLOUR[p]);
        WriteXY(cell.x, cell.y, i == 1 ? "@" : "o");
    }
}

void SetUpSteadyLevel() {
    ResetMemoryPlatform(7);
    MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
    ResetMatchState();
    AllocateWorkAreas();
    MatchSettings& s = Match.settings;
    s.players = 2;
    s.startLength = 5;
    s.tickDelay = static_cast<uint16_t>(TickDelayForSpeed(7));
    s.levelGoal = 30000;
    s.levelNames[0] = "Level 1 ";
    s.keyNames = DEFAULT_KEY_NAMES;
    SetUpLevel(s.levelNames[0]);
    for (int p = 1; p <= 2; ++p) PlaceOnLoop(p);
    // A random upgrade lies away from the loops: it is animated every tick.
    Match.bonus.x = 40;
    Match.bonus.y = 40;
    Match.bonus.kind = BONUS_RANDOM_UPGRADE;
    Match.bonus.animPhase = 1;
    Match.content[40][40] = CONTENT_BONUS;
    // A message on the line, as after a Shield stop.
    SetMessage("Shield used", 11);
    // Settle into steady play: the message has blinked and every worm has turned a corner.
    for (int i = 0; i < 100; ++i) {
        Steer(1);
        Steer(2);
        PlayTick();
    }
}

// Each player fires a Stinger whenever his last one has stopped, and player 1's Laser is traced
// in every tick. Both worms are immune, so the hits cost them nothing and the play stays steady.
void KeepFiring() {
    for (int p = 1; p <= 2; ++p) {
        const Projectile& shot = Match.level.projectile[p];
        if (shot.active || shot.launchRequested) continue;
        Match.arsenal[p].count[KIND_STINGER] = ITEM_CAP;
        Match.arsenal[p].selected = KIND_STINGER;
        UseItem(p);
    }
    LaserBeam& laser = Match.level.laser[1];
    laser.requested = true;
    laser.direction = Match.worm[1].direction;
}

// A count over the run reported as its mean per tick.
benchmark::Counter PerTick(uint64_t n) {
    return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
}

void RunTicks(benchmark::State& state, bool fighting) {
    SetUpSteadyLevel();
    if (fighting)
        for (int p = 1; p <= 2; ++p) Match.worm[p].immune = true;
    uint64_t writes = 0, flying = 0;
    Allocations = 0;
    for (auto _ : state) {
        Steer(1);
        Steer(2);
        if (fighting) KeepFiring();
        uint64_t before = Console.cellWrites;
        CountingAllocations = true;
        PlayTick();
        CountingAllocations = false;
        writes += Console.cellWrites - before;
        flying += Match.level.projectile[1].active + Match.level.projectile[2].active;
        if (Match.level.levelOver) state.SkipWithError("a worm crashed");
    }
    state.counters["cellsPerTick"] = PerTick(writes);
    state.counters["allocsPerTick"] = PerTick(Allocations);
    if (fighting) state.counters["inFlightPerTick"] = PerTick(flying);
}

void BM_TwoPlayerTick(benchmark::State& state) {
    RunTicks(state, false);
}
BENCHMARK(BM_TwoPlayerTick)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_TwoPlayerFightingTick(benchmark::State& state) {
    RunTicks(state, true);
}
BENCHMARK(BM_TwoPlayerFightingTick)->Repetitions(9)->ReportAggregatesOnly(true);

// The arsenal's objects on the arena: player 1's wormhole open, 100 traps lying about, and one
// of them going off in every tick, so that every tick also clears the last tick's blast. All of
// it lies away from the loops, which the play keeps to.
struct DeviceScene {
    Position blast;   // where a trap goes off in every tick
    Position ends[2]; // the wormhole's ends
};

// The free cells of the arena below the loops, in reading order.
Position NextFreeBelowLoops(int& from) {
    for (; from < ARENA_CELLS; ++from) {
        const int x = 2 + from % (ARENA_WIDTH - 2), y = 33 + from / (ARENA_WIDTH - 2);
        if (y > ARENA_HEIGHT - 1) break;
        if (Match.content[x][y] == CONTENT_EMPTY) {
            ++from;
            return Position{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        }
    }
    return PARKED;
}

DeviceScene SetUpDeviceScene() {
    DeviceScene scene{};
    int from = 0;
    for (Position& end : scene.ends) end = NextFreeBelowLoops(from);
    Worm& worm = Match.worm[1];
    worm.wormholeOn = true;
    worm.wormholeA = scene.ends[0];
    worm.wormholeB = scene.ends[1];
    for (const Position& end : scene.ends) Match.content[end.x][end.y] = CONTENT_WALL;
    for (int i = 1; i < TRAP_COUNT; ++i) {
        const Position cell = NextFreeBelowLoops(from);
        if (cell != PARKED) PlaceTrapAt(cell.x, cell.y);
    }
    // Column 41 lies between the loops: a blast there reaches neither.
    scene.blast = PARKED;
    for (int y = 12; y <= 28 && scene.blast == PARKED; ++y)
        if (Match.content[41][y] == CONTENT_EMPTY)
            scene.blast = Position{41, static_cast<uint8_t>(y)};
    return scene;
}

void BM_TwoPlayerDevicesTick(benchmark::State& state) {
    SetUpSteadyLevel();
    const DeviceScene scene = SetUpDeviceScene();
    if (scene.blast == PARKED) {
        state.SkipWithError("no cell for the blast");
        return;
    }
    uint64_t writes = 0, cleared = 0;
    Allocations = 0;
    for (auto _ : state) {
        Steer(1);
        Steer(2);
        // The wormhole stays open: the worm never finishes coming through it.
        Match.worm[1].wormholeSteps = 2;
        uint64_t before = Console.cellWrites;
        CountingAllocations = true;
        // A trap goes off, as in the last tick, and the tick clears its blast.
        PlaceTrapAt(scene.blast.x, scene.blast.y);
        ExplodeTrap(scene.blast.x, scene.blast.y);
        cleared += Match.level.pendingExplosions.count;
        PlayTick();
        CountingAllocations = false;
        writes += Console.cellWrites - before;
        if (Match.level.levelOver) state.SkipWithError("a worm crashed");
    }
    state.counters["cellsPerTick"] = PerTick(writes);
    state.counters["allocsPerTick"] = PerTick(Allocations);
    state.counters["blastsClearedPerTick"] = PerTick(cleared);
}
BENCHMARK(BM_TwoPlayerDevicesTick)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
