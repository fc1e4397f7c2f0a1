// The cost of one tick of a two-player level in steady play, on the memory platform (where the
// tick's waits cost nothing), the screen cells it writes and the heap allocations it makes; once
// in plain play, and once with both players' projectiles in flight and a Laser traced every tick.
#include "arsenal/use_item.h"
#include "console/console.h"
#include "console/memory_platform.h"
#include "match/bonus.h"
#include "match/match_state.h"
#include "match/message_line.h"
#include "match/play_level.h"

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
    s.keyNames = {"UP", "DO", "LE", "RI", "RETURN", "+", "-", "E", "X", "S", "F", "TAB", "Q", "A"};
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
    const auto perTick = [](uint64_t n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["cellsPerTick"] = perTick(writes);
    state.counters["allocsPerTick"] = perTick(Allocations);
    if (fighting) state.counters["inFlightPerTick"] = perTick(flying);
}

void BM_TwoPlayerTick(benchmark::State& state) {
    RunTicks(state, false);
}
BENCHMARK(BM_TwoPlayerTick)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_TwoPlayerFightingTick(benchmark::State& state) {
    RunTicks(state, true);
}
BENCHMARK(BM_TwoPlayerFightingTick)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
