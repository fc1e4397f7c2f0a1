#include "computer_fixture.h"
#include "match/bonus.h"
#include "match/play_level.h"

#include <array>
#include <limits>

namespace {

// Whole levels played by computer players through the play loop; SPACE is pressed whenever a
// screen waits for a key.
class ComputerLevelTest : public ComputerTest {
  public:
    void SetUp() override {
        ComputerTest::SetUp();
        MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
        MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
            key = KEY_SPACE;
            return blocking;
        };
        Match.settings.startLength = 10;
        Match.settings.levelGoal = 100;
        Match.settings.tickDelay = 100;
        Match.worm[1].computerControlled = true;
        Match.tickCap = 5000;
    }
};

TEST_F(ComputerLevelTest, HardComputerAloneReachesTheGoal) {
    Match.settings.players = 1;
    PlayLevel("Level 1 ");
    EXPECT_GE(Match.scores.levelScore[1][1], 100);
    EXPECT_EQ(Match.worm[1].status, WORM_ALIVE);
    EXPECT_LT(Match.level.ticksPlayed, 5000u);
    // No target decisions in a one-player game.
    EXPECT_EQ(Match.level.fill[1].target, TARGET_BONUS);
}

TEST_F(ComputerLevelTest, TwoComputersBothEatAndTheLevelEnds) {
    Match.worm[2].computerControlled = true;
    PlayLevel("Level 1 ");
    EXPECT_TRUE(Match.level.levelOver);
    EXPECT_LT(Match.level.ticksPlayed, 5000u);
    EXPECT_GT(Match.scores.levelScore[1][1], 0);
    EXPECT_GT(Match.scores.levelScore[2][1], 0);
}

TEST_F(ComputerLevelTest, NewBonusIsIgnoredForTheNoticeDelayOfMoves) {
    // Heading right along row 30 with the bonus far above: an easy computer keeps straight on
    // for 12 moves, a medium one for 5, then follows the map; a hard one turns at once.
    struct Case {
        int difficulty;
        int straightMoves;
    };
    for (Case c : {Case{1, 12}, Case{2, 5}, Case{3, 0}}) {
        SetUp();
        Match.settings.players = 1;
        Match.settings.difficulty = static_cast<uint8_t>(c.difficulty);
        Match.level.currentDelay = 100;
        PutWorm(1, {Pos(20, 30), Pos(19, 30), Pos(18, 30), Pos(17, 30), Pos(16, 30)}, DIR_RIGHT);
        PlaceBonus();
        Match.content[Match.bonus.x][Match.bonus.y] = CONTENT_EMPTY;
        PutBonus(20, 5);
        int moves = 0;
        while (moves < 40 && Match.worm[1].body[1].y == 30) {
            PlayTick();
            ++moves;
        }
        // The first move after the delay already follows the map up toward the bonus.
        EXPECT_EQ(moves, c.straightMoves + 1) << "difficulty " << c.difficulty;
        EXPECT_EQ(Match.worm[1].status, WORM_ALIVE);
    }
}

TEST_F(ComputerLevelTest, TickCapEndsTheLevelLikeAQuit) {
    Match.settings.players = 1;
    Match.tickCap = 30;
    PlayLevel("Level 1 ");
    EXPECT_EQ(Match.level.ticksPlayed, 30u);
    EXPECT_TRUE(Match.quitRequested);
    EXPECT_NE(Text(27, 24, 26), "Press SPACE to continue..."); // no level-end box
}

// Whether each buddyworm was seen in the arena, and whether its cells ever disagreed with the
// content map or the screen.
struct BuddyWatch {
    std::array<bool, 5> seen{};
    int wrongCells = 0;
} Watch;

void WatchBuddyworms() {
    for (int b = 3; b <= 4; ++b) {
        const Worm& w = Match.worm[b];
        if (!w.active) continue;
        Watch.seen[b] = true;
        for (int i = 1; i <= w.length; ++i) {
            const Position s = w.body[i];
            if (!InInterior(s.x, s.y)) continue; // still in the entrance, or outside it
            const bool drawn = CellAt(s.x, s.y).glyph == (i == 1 ? '@' : 'o') || w.cloaked;
            if (Match.content[s.x][s.y] != b || !drawn) ++Watch.wrongCells;
        }
    }
}

TEST_F(ComputerLevelTest, ArmedComputersSendTheirBuddywormsAndShoot) {
    Match.worm[2].computerControlled = true;
    for (int p = 1; p <= 2; ++p) {
        Match.arsenal[p].count[KIND_STINGER] = 10;
        Match.arsenal[p].count[KIND_BUDDYWORM] = 2;
    }
    Watch = BuddyWatch{};
    Match.afterTick = WatchBuddyworms;
    PlayLevel("Level 1 ");
    EXPECT_TRUE(Match.level.levelOver);
    for (int p = 1; p <= 2; ++p) {
        EXPECT_LT(Match.arsenal[p].count[KIND_BUDDYWORM], 2) << p;
        EXPECT_LT(Match.arsenal[p].count[KIND_STINGER], 10) << p;
        EXPECT_TRUE(Watch.seen[p + 2]) << p;
    }
    EXPECT_EQ(Watch.wrongCells, 0);
}

// Two short worms of two computers on Level 3, each going for the other's head, circle the free
// cell (23, 18) one behind the other: neither ever has the other in its line of fire, and both
// keep the other as their target. Their positions come back every eight ticks; left alone they
// would circle for ever.
TEST_F(ComputerLevelTest, TwoComputersCirclingEachOtherForGoodAreSentToTheBonusAndTheLevelEnds) {
    Match.worm[2].computerControlled = true;
    Match.settings.difficulty = SKILL_MEDIUM;
    Match.difficultyOf[2] = SKILL_HARD;
    Match.settings.startLength = 7;
    Match.settings.levelGoal = 300;
    SetUpLevel("Level 3 ");
    PutWorm(1, {Pos(24, 19), Pos(23, 19)}, DIR_RIGHT);
    PutWorm(2, {Pos(22, 18), Pos(22, 17), Pos(23, 17), Pos(24, 17)}, DIR_DOWN);
    auto hold = [](int p, std::initializer_list<std::pair<int, int>> items) {
        for (auto [kind, count] : items) Match.arsenal[p].count[kind] = static_cast<uint8_t>(count);
        Match.arsenal[p].selected = KIND_LASER;
        Match.worm[p].movesSinceBonus = 50;
    };
    hold(1, {{KIND_LASER, 3}, {KIND_SMASHER, 1}, {KIND_ATOMIZER, 2}, {KIND_FREEZER, 2}});
    hold(2, {{KIND_LASER, 4}, {KIND_SMASHER, 1}, {KIND_ATOMIZER, 1}, {KIND_FOOD, 4}});
    PutBonus(39, 26);
    Match.level.fill[1].target = 2;
    Match.level.fill[2].target = 1;

    auto onTheRing = [](int p) {
        const Position h = Match.worm[p].body[1];
        return h.x >= 22 && h.x <= 24 && h.y >= 17 && h.y <= 19;
    };
    auto tick = [] {
        PlayTick();
        ++Match.level.ticksPlayed;
    };
    // Round and round, with nothing shot, eaten or changed, for a good while.
    for (int t = 0; t < 500; ++t) {
        tick();
        ASSERT_TRUE(onTheRing(1) && onTheRing(2)) << "tick " << t;
    }
    EXPECT_EQ(Match.level.fill[1].target, 2);
    EXPECT_EQ(Match.level.fill[2].target, 1);
    EXPECT_EQ(Match.arsenal[1].count[KIND_LASER], 3);
    EXPECT_EQ(Match.arsenal[2].count[KIND_LASER], 4);
    // Then they break off, and the level ends by its own rules: a crash, a death or the goal.
    while (!Match.level.levelOver && Match.level.ticksPlayed < 5000 && onTheRing(1) &&
           onTheRing(2))
        tick();
    EXPECT_LT(Match.level.ticksPlayed, 1000u);
    while (!Match.level.levelOver && Match.level.ticksPlayed < 5000) tick();
    ASSERT_TRUE(Match.level.levelOver);
    EXPECT_FALSE(Match.quitRequested);
    const bool ended = Match.worm[1].status != WORM_ALIVE || Match.worm[2].status != WORM_ALIVE ||
                       Match.scores.levelScore[1][1] >= 300 || Match.scores.levelScore[2][1] >= 300;
    EXPECT_TRUE(ended);
}

} // namespace
