// No memory is allocated during a level: the allocations made while a level is played are
// counted.
#include "allocation_count.h"
#include "arsenal/kinds.h"
#include "harness.h"
#include "match/play_level.h"
#include "world/match_state.h"
#include "world/options_file.h"

TEST(LevelAllocationTest, AWholeArmedTwoPlayerLevelAllocatesNothing) {
    // Two computer players with full arsenals on Level 10, from the level's set-up to its end
    // box: the first bonus is a random upgrade (its roll is played), and the quit question is
    // asked and answered No during play.
    ResetMemoryPlatform(9);
    ResetProgramState();
    ResetMatchState();
    AllocateWorkAreas(); // the match's work areas, allocated before its first level
    MatchSettings& s = Match.settings;
    s.players = 2;
    s.computer = {false, true, true};
    s.startLength = 5;
    s.tickDelay = static_cast<uint16_t>(TickDelayForSpeed(10));
    s.levelGoal = 1000;
    s.keyNames = DEFAULT_KEY_NAMES;
    Match.worm[1].computerControlled = Match.worm[2].computerControlled = true;
    Match.levelNo = 1;
    Match.tickCap = 5000;
    auto arsenalLeft = [] {
        int left = 0;
        for (int p = 1; p <= 2; ++p)
            for (int k = 1; k <= ARSENAL_KINDS; ++k)
                left += Match.arsenal[static_cast<size_t>(p)].count[static_cast<size_t>(k)];
        return left;
    };
    for (int p = 1; p <= 2; ++p)
        for (int k = 1; k <= ARSENAL_KINDS; ++k)
            Match.arsenal[static_cast<size_t>(p)].count[static_cast<size_t>(k)] =
                static_cast<uint8_t>(KindCap(k));
    const int armed = arsenalLeft();
    PushKey(KEY_SPACE);
    PushRandom({14, 0}); // the first bonus's kind: a random upgrade (shop off)
    PushKeyAt(3000, KEY_ESC);
    PushKeyAt(3000, 'n');
    MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
        key = KEY_SPACE; // the level-end box
        return blocking;
    };
    int rollEnds = 0; // the roll's last wait, 420 ms
    MemoryPlatform.delayObserver = [&rollEnds](int ms) { rollEnds += ms == 420; };

    allocationCount = 0;
    allocationCounting = true;
    PlayLevel("Level 10");
    allocationCounting = false;
    MemoryPlatform.delayObserver = nullptr;

    EXPECT_EQ(allocationCount, 0u);
    // The level went as described: a long level (over 5 s, so the Esc came during play), many
    // items used, the roll, the quit box answered No.
    EXPECT_GT(Match.level.ticksPlayed, 500u);
    EXPECT_GT(armed - arsenalLeft(), 100);
    EXPECT_EQ(rollEnds, 1);
    EXPECT_FALSE(Match.quitRequested);
    EXPECT_TRUE(MemoryPlatform.keys.empty());
    ResetProgramState();
}
