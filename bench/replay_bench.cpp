// Replays on the memory platform: what a recording costs a tick and how large it grows per
// minute of play, and what playing it back costs.
//
//   RecordComputers/record:0|1
//                          a match of two hard computers over three levels with the shop, so
//                          that they fight with the items they buy; without and with recording
//                          (the same match each time: recorded, the match takes its seed from
//                          the platform's generator, so the two are different matches)
//   RecordHuman            player 1 a scripted human who turns every 250-600 ms towards the
//                          most room, against a hard computer, recorded
//   PlaybackComputers      the recorded computers' match played back on the conversion's
//                          clock: the same match as RecordComputers/record:1 without the
//                          recording, so the difference of the two is what recording costs; x8
//                          keeps up while a tick costs less than an eighth of the tick's time
//
// Counters: us_per_tick (processor time of a tick, the match's other screens included),
// replay_bytes, bytes_per_minute (of the match's virtual time), x8_budget_used (playback's
// time per tick over an eighth of a tick's length).
#include "between/match_driver.h"
#include "console/console.h"
#include "console/memory_platform.h"
#include "console/platform.h"
#include "console/replay.h"
#include "match/play_level.h"
#include "match/replay_points.h"
#include "world/match_state.h"
#include "world/options_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

uint64_t Ticks = 0;
void CountTick() {
    ++Ticks;
}

MatchSettings Settings(bool human) {
    MatchSettings s;
    s.players = 2;
    s.computer = {false, !human, true};
    s.tickDelay = static_cast<uint16_t>(TickDelayForSpeed(5));
    s.startLength = 10;
    s.difficulty = 3;
    s.levelGoal = 300;
    s.scoreMatch = 1;
    s.shopOn = true;
    s.levelNames[0] = "Level 1 ";
    s.levelNames[1] = "Level 4 ";
    s.levelNames[2] = "Level 7 ";
    s.levelCount = 3;
    s.keyNames = DEFAULT_KEY_NAMES;
    return s;
}

// The free cells straight ahead of (x, y) in direction d.
int RoomAhead(int x, int y, Direction d) {
    static constexpr int DX[] = {0, 0, -1, 0, 1}, DY[] = {0, -1, 0, 1, 0};
    int room = 0;
    for (x += DX[d], y += DY[d]; OnGrid(x, y) && IsOpenContent(Match.content[x][y]);
         x += DX[d], y += DY[d])
        ++room;
    return room;
}

// Player 1 on the default keys: in play an arrow towards the most room now and then; SPACE
// wherever a screen waits, but RETURN in his shop visit, which leaves it at once; RETURN now and
// then in play to fire.
bool HumanKeys(int& key, bool blocking, uint64_t idleMs) {
    static uint32_t lcg = 12345;
    if (blocking) {
        const bool shop = ScreenText(35, 7, 12) == "UPGRADE SHOP" &&
                          ScreenText(29, 49, 26) != "Press SPACE to continue...";
        key = shop ? KEY_ENTER : KEY_SPACE;
        return true;
    }
    lcg = lcg * 1103515245u + 12345u;
    if (idleMs < 250 + (lcg >> 16) % 350) return false;
    const Worm& worm = Match.worm[1];
    if (worm.status != WORM_ALIVE) return false;
    static constexpr int SCANS[] = {0, SCAN_UP, SCAN_LEFT, SCAN_DOWN, SCAN_RIGHT};
    Direction best = worm.direction;
    for (Direction d = DIR_UP; d <= 4; ++d)
        if (RoomAhead(worm.body[1].x, worm.body[1].y, d) >
            RoomAhead(worm.body[1].x, worm.body[1].y, best))
            best = d;
    key = (lcg >> 8) % 5 == 0 ? KEY_ENTER : PLATFORM_EXTENDED + SCANS[best];
    return true;
}

struct Run {
    double cpuSeconds = 0;
    uint64_t ticks = 0;
    uint64_t virtualMs = 0;
};

std::string ReplayPath() {
    return (std::filesystem::temp_directory_path() / "ks3_replay_bench.ks3r").string();
}

Run PlayMatch(bool human, bool record, uint32_t seed) {
    ResetMemoryPlatform(seed);
    ResetReplay();
    MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
    MemoryPlatform.keyFeeder = human ? HumanKeys : [](int& key, bool blocking, uint64_t) {
        if (!blocking) return false;
        key = KEY_SPACE;
        return true;
    };
    MemoryPlatform.feederBlockingOnly = !human;
    ResetMatchState();
    Match.tickCap = 6000;
    Match.afterTick = CountTick;
    if (record) RecordReplaysTo(ReplayPath(), "bench");
    Ticks = 0;
    const auto start = std::clock();
    RunMatch(Settings(human));
    Run run;
    run.cpuSeconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    run.ticks = Ticks;
    run.virtualMs = MemoryPlatform.nowMs;
    ResetReplay();
    MemoryPlatform.keyFeeder = nullptr;
    return run;
}

void Report(benchmark::State& state, const Run& total, uint64_t bytes, uint64_t matches) {
    state.counters["us_per_tick"] =
        total.ticks == 0 ? 0.0 : total.cpuSeconds * 1e6 / static_cast<double>(total.ticks);
    state.counters["ticks_per_match"] =
        static_cast<double>(total.ticks) / static_cast<double>(matches);
    if (bytes > 0) {
        state.counters["replay_bytes"] = static_cast<double>(bytes) / static_cast<double>(matches);
        state.counters["bytes_per_minute"] =
            static_cast<double>(bytes) * 60'000.0 / static_cast<double>(total.virtualMs);
    }
}

void RecordComputers(benchmark::State& state) {
    const bool record = state.range(0) != 0;
    Run total;
    uint64_t bytes = 0, matches = 0;
    for (auto _ : state) {
        const Run run = PlayMatch(false, record, 1);
        total.cpuSeconds += run.cpuSeconds;
        total.ticks += run.ticks;
        total.virtualMs += run.virtualMs;
        if (record) bytes += std::filesystem::file_size(ReplayPath());
        ++matches;
    }
    Report(state, total, bytes, matches);
}
BENCHMARK(RecordComputers)->Arg(0)->Arg(1)->ArgName("record")->Unit(benchmark::kMillisecond);

void RecordHuman(benchmark::State& state) {
    Run total;
    uint64_t bytes = 0, matches = 0;
    for (auto _ : state) {
        const Run run = PlayMatch(true, true, 1);
        total.cpuSeconds += run.cpuSeconds;
        total.ticks += run.ticks;
        total.virtualMs += run.virtualMs;
        bytes += std::filesystem::file_size(ReplayPath());
        ++matches;
    }
    Report(state, total, bytes, matches);
}
BENCHMARK(RecordHuman)->Unit(benchmark::kMillisecond);

void PlaybackComputers(benchmark::State& state) {
    PlayMatch(false, true, 1);
    std::ifstream in(ReplayPath(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ReplayFile file;
    std::string error;
    if (!ParseReplay(bytes.str(), file, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Run total;
    uint64_t matches = 0;
    for (auto _ : state) {
        ResetMemoryPlatform(99);
        ResetReplay();
        MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
        ResetMatchState();
        Match.afterTick = CountTick;
        MatchSettings s;
        MatchSettingsFromBytes(file.matches[0].settings, s);
        Ticks = 0;
        const auto start = std::clock();
        ReplayPlayMatch(file, 0, true);
        RunMatch(s);
        if (!ReplayMatchPlayedOut()) state.SkipWithError("the replay did not play out");
        total.cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        total.ticks += Ticks;
        ++matches;
    }
    Report(state, total, 0, matches);
    const double tickMs = TickDelayForSpeed(5);
    state.counters["x8_budget_used"] =
        total.cpuSeconds * 1e3 / static_cast<double>(total.ticks) / (tickMs / 8);
}
BENCHMARK(PlaybackComputers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
