// The cost of one tick of a two-player level in steady play, on the memory platform (where the
// tick's waits cost nothing), and the screen cells it writes.
#include "console/console.h"
#include "console/memory_platform.h"
#include "match/bonus.h"
#include "match/match_state.h"
#include "match/message_line.h"
#include "match/play_level.h"
#include "setup/options_file.h"

#include <benchmark/benchmark.h>
#include <limits>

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

void BM_TwoPlayerTick(benchmark::State& state) {
    SetUpSteadyLevel();
    uint64_t writes = 0;
    for (auto _ : state) {
        Steer(1);
        Steer(2);
        uint64_t before = Console.cellWrites;
        PlayTick();
        writes += Console.cellWrites - before;
        if (Match.level.levelOver) state.SkipWithError("a worm crashed");
    }
    state.counters["cellsPerTick"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TwoPlayerTick)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
