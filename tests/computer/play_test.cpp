#include "computer_fixture.h"
#include "world/bonus.h"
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

} // namespace
