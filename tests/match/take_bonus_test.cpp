#include "bonus_fixture.h"
#include "harness.h"
#include "match/play_level.h"
#include "match/take_bonus.h"
#include "play_fixture.h"
#include "world/bonus.h"
#include "world/match_state.h"

#include <string>

namespace {

TEST_F(BonusTest, TakingABonusScoresForTheEatersSide) {
    struct Case {
        int kind;
        int worm;
        int points1, points2;
    } cases[] = {
        {3, 1, 10, 0},  {14, 4, 0, 10}, {10, 2, 0, 40}, {10, 1, 10, 0}, {10, 3, 10, 0},
        {11, 1, 40, 0}, {11, 3, 40, 0}, {11, 2, 0, 10}, {11, 4, 0, 10},
    };
    for (const Case& c : cases) {
        SetUp();
        Match.levelNo = 2;
        Match.scores.levelScore[1][2] = 100;
        Match.scores.levelScore[2][2] = -20;
        Match.worm[1].length = 7;
        Match.worm[2].length = 12;
        Match.bonus.kind = static_cast<uint8_t>(c.kind);
        Match.bonus.taker = static_cast<uint8_t>(c.worm);
        OnlyFree({{60, 30}});
        PushRandom({0, 0});
        TakeBonus(c.worm);
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " worm " + std::to_string(c.worm));
        EXPECT_EQ(Match.scores.levelScore[1][2], 100 + c.points1);
        EXPECT_EQ(Match.scores.levelScore[2][2], -20 + c.points2);
        EXPECT_EQ(Match.scores.levelScore[1][1] + Match.scores.levelScore[2][1], 0);
        EXPECT_EQ(Match.bonus.taker, 0);
        EXPECT_EQ(Match.content[60][30], CONTENT_BONUS) << "the next bonus is placed";
        const int side = c.worm == 1 || c.worm == 3 ? 1 : 2;
        const std::string points = std::to_string(side == 1 ? 100 + c.points1 : -20 + c.points2);
        const int x = side == 1 ? 13 : 76;
        EXPECT_EQ(Text(x, 49, static_cast<int>(points.size())), points);
        EXPECT_EQ(Attr(x, 49), side == 1 ? 11 : 10);
        EXPECT_EQ(Text(x, 50, 3), side == 1 ? "7  " : "12 ");
    }
}

TEST_F(BonusTest, FirstAidLengthensTheSidesMainWormUpToOneHundred) {
    struct Case {
        int worm;
        int length;
        int grown;
    } cases[] = {{1, 10, 14}, {1, 95, 99}, {1, 96, 100}, {1, 97, 100}, {3, 20, 24}, {4, 99, 100}};
    for (const Case& c : cases) {
        SetUp();
        const int side = c.worm == 1 || c.worm == 3 ? 1 : 2;
        Worm& worm = Match.worm[side];
        for (int i = 1; i <= 100; ++i) worm.body[i] = Position{static_cast<uint8_t>(i % 70 + 2), 9};
        worm.length = static_cast<uint8_t>(c.length);
        Match.worm[c.worm].active = true;
        Match.bonus.kind = BONUS_FIRST_AID;
        OnlyFree({{60, 30}});
        PushRandom({0, 0});
        TakeBonus(c.worm);
        EXPECT_EQ(worm.length, c.grown) << c.worm << " at " << c.length;
        for (int i = c.length + 1; i <= c.grown; ++i)
            EXPECT_EQ(worm.body[i], PARKED) << "slot " << i;
        EXPECT_EQ(worm.body[c.length].x, c.length % 70 + 2) << "the tail stays";
        const std::string shown = std::to_string(c.grown) + " ";
        EXPECT_EQ(Text(side == 1 ? 13 : 76, 50, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(Match.scores.levelScore[side][1], 0);
    }
}

class FullArenaTest : public PlayTest {};

TEST_F(FullArenaTest, TheEatenSpecialBonusIsNotAnimatedOverTheCellAtTwoTwo) {
    // Every interior cell a wall but the worm's; the player 1 bonus it just ate was the last
    // free cell.
    for (int x = 2; x <= 79; ++x)
        for (int y = 2; y <= 44; ++y) Wall(x, y);
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 5);
    Match.bonus.kind = BONUS_PLAYER1;
    Match.bonus.animPhase = 2;
    Match.bonus.x = 20;
    Match.bonus.y = 20;
    PlaceBonus();
    ASSERT_EQ(Match.bonus.x, 2);
    ASSERT_EQ(Match.bonus.y, 2);
    const ScreenCell wall = CellAt(2, 2);
    PlayTick();
    EXPECT_EQ(CellAt(2, 2), wall);
    EXPECT_EQ(Match.content[2][2], CONTENT_WALL);
}

} // namespace
