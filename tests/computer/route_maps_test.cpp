#include "computer_fixture.h"
#include "world/bonus.h"

#include <algorithm>
#include <vector>

namespace {

using RouteMapTest = ComputerTest;

// Steps downhill from (x, y), each time to the neighbour with the lowest number below the
// current one; returns the cells visited, ending at the target (distance 1) or where it got stuck.
std::vector<Position> Downhill(int m, int x, int y) {
    std::vector<Position> path{{static_cast<uint8_t>(x), static_cast<uint8_t>(y)}};
    for (int guard = 0; guard < ARENA_CELLS && RouteMap(m)[x][y].distance > 1; ++guard) {
        int bestX = x, bestY = y;
        for (int d = DIR_UP; d <= DIR_RIGHT; ++d) {
            int nx = x + DIR_DX[d], ny = y + DIR_DY[d];
            if (OnGrid(nx, ny) && Match.content[nx][ny] != CONTENT_WALL &&
                RouteMap(m)[nx][ny].distance < RouteMap(m)[bestX][bestY].distance) {
                bestX = nx;
                bestY = ny;
            }
        }
        if (bestX == x && bestY == y) break;
        x = bestX;
        y = bestY;
        path.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
    }
    return path;
}

TEST_F(RouteMapTest, StraightCorridorIsNumberedInTheOrderReached) {
    Fill(2, 2, 79, 44, CONTENT_WALL);
    Fill(2, 10, 20, 10, CONTENT_EMPTY);
    PutBonus(2, 10);
    FillStep(3);
    for (int x = 2; x <= 20; ++x) EXPECT_EQ(Dist(3, x, 10), x - 1) << "x " << x;
    EXPECT_EQ(Dist(3, 21, 10), UNREACHED);
    EXPECT_EQ(Dist(3, 2, 11), UNREACHED);
}

TEST_F(RouteMapTest, FillLeadsThroughTheGapInAWall) {
    Fill(40, 2, 40, 44, CONTENT_WALL);
    Match.content[40][20] = CONTENT_EMPTY;
    PutBonus(10, 30);
    for (int tick = 0; tick < 12; ++tick) FillStep(3);

    for (int x = 2; x <= 79; ++x)
        for (int y = 2; y <= 44; ++y)
            if (Match.content[x][y] != CONTENT_WALL) {
                ASSERT_LT(Dist(3, x, y), UNREACHED) << x << "," << y;
            }
    EXPECT_EQ(Dist(3, 40, 5), UNREACHED); // walls are not numbered
    EXPECT_EQ(Dist(3, 1, 30), UNREACHED); // nor is the border

    std::vector<Position> path = Downhill(3, 70, 5);
    ASSERT_EQ(path.back(), Pos(10, 30));
    for (Position p : path) {
        if (p.x == 40) {
            EXPECT_EQ(p.y, 20);
        }
    }
}

TEST_F(RouteMapTest, FillTowardAWormRestartsWhenItNumbersTheOwnersHead) {
    // The target worm sits at (10, 10) and worm 1's head on the ray straight down from it. A fill
    // toward the worm starts over after its first pass, so only the cross of rays through the
    // target is ever numbered; a fill toward the bonus on the same cell goes on.
    struct Case {
        TargetCode target;
        bool farCellNumbered;
    };
    for (Case c : {Case{2, false}, Case{TARGET_BONUS, true}}) {
        SetUp();
        PutWorm(2, {Pos(10, 10)}, DIR_LEFT);
        PutWorm(1, {Pos(10, 20), Pos(11, 20)}, DIR_LEFT);
        PutBonus(10, 10);
        Match.level.fill[1].target = c.target;
        for (int tick = 0; tick < 4; ++tick) FillStep(1);
        EXPECT_EQ(Dist(1, 10, 10), 1);
        EXPECT_LT(Dist(1, 10, 40), UNREACHED);
        EXPECT_LT(Dist(1, 70, 10), UNREACHED);
        EXPECT_EQ(Dist(1, 30, 30) < UNREACHED, c.farCellNumbered) << int(c.target);
    }
    // The restarts follow the target when it moves: the fill under way finishes its pass (which
    // reaches the head again), and the next one starts from the new place.
    SetUp();
    PutWorm(2, {Pos(10, 10)}, DIR_LEFT);
    PutWorm(1, {Pos(10, 20), Pos(11, 20)}, DIR_LEFT);
    Match.level.fill[1].target = 2;
    FillStep(1);
    Match.content[10][10] = CONTENT_EMPTY;
    PutWorm(2, {Pos(10, 30)}, DIR_LEFT);
    FillStep(1);
    FillStep(1);
    EXPECT_EQ(Dist(1, 10, 30), 1);
    EXPECT_GT(Dist(1, 10, 10), 1);
}

TEST_F(RouteMapTest, BonusFillRunsToCompletionOverSeveralTicksBeforeRestarting) {
    PutBonus(40, 22);
    PutWorm(1, {Pos(41, 22), Pos(42, 22)}, DIR_LEFT); // numbered by the very first ray
    int ticks = 0;
    FillStep(1);
    ASSERT_EQ(Match.level.fill[1].markValue, 1);
    // One call numbers a little over its budget at most: every cell a ray numbers costs a unit,
    // and the budget is tested after each ray, so at most one ray runs past it.
    EXPECT_GT(Match.level.fill[1].serial, FILL_BUDGET / 2);
    EXPECT_LE(Match.level.fill[1].serial, FILL_BUDGET + 78);
    while (Match.level.fill[1].markValue == 1 && ticks < 50) {
        FillStep(1);
        ++ticks;
    }
    EXPECT_GE(ticks, 3); // an open arena takes several ticks
    EXPECT_EQ(Match.level.fill[1].markValue, 0);
    int unreached = 0;
    for (int x = 2; x <= 79; ++x)
        for (int y = 2; y <= 44; ++y) unreached += Dist(1, x, y) == UNREACHED;
    EXPECT_EQ(unreached, 0);
    EXPECT_EQ(Downhill(1, 2, 2).back(), Pos(40, 22));
}

TEST_F(RouteMapTest, CellsAFillMissedKeepTheMarkOfTheFillBefore) {
    // A pocket in the top-right corner, entered first through a door in its west wall.
    Fill(60, 2, 60, 12, CONTENT_WALL);
    Fill(60, 12, 79, 12, CONTENT_WALL);
    Match.content[60][6] = CONTENT_EMPTY;
    PutBonus(10, 40);
    auto runUntilMark = [](uint8_t mark) {
        for (int tick = 0; tick < 50 && Match.level.fill[3].markValue != mark; ++tick) FillStep(3);
        ASSERT_EQ(Match.level.fill[3].markValue, mark);
    };
    runUntilMark(1);
    runUntilMark(0); // the first fill (mark 1) is complete; it entered the pocket from the west
    const int16_t nearSouth = Dist(3, 70, 11);
    ASSERT_LT(nearSouth, UNREACHED);

    Match.content[60][6] = CONTENT_WALL;
    runUntilMark(1); // the second fill (mark 0) found the pocket closed

    // A door in the pocket's south wall: the third fill (mark 1 again) numbers the door cell but
    // takes the pocket, still marked by the first fill, as numbered and keeps its old numbers.
    Match.content[70][12] = CONTENT_EMPTY;
    runUntilMark(0);
    EXPECT_LT(Dist(3, 70, 12), UNREACHED);
    EXPECT_EQ(Dist(3, 70, 11), nearSouth);
    EXPECT_EQ(Mark(3, 70, 11), 1);

    // The fourth fill enters through the new door and numbers the pocket anew.
    runUntilMark(1);
    EXPECT_NE(Dist(3, 70, 11), nearSouth);
    std::vector<Position> path = Downhill(3, 75, 5);
    ASSERT_EQ(path.back(), Pos(10, 40));
    EXPECT_NE(std::find(path.begin(), path.end(), Pos(70, 12)), path.end());
}

TEST_F(RouteMapTest, PhasingOwnerFillsThroughInnerWallsButNotTheBorder) {
    for (bool phased : {false, true}) {
        SetUp();
        Fill(40, 2, 40, 44, CONTENT_WALL);
        PutBonus(10, 22);
        PutWorm(1, {Pos(70, 30), Pos(71, 30)}, DIR_LEFT);
        Match.worm[1].phased = phased;
        for (int tick = 0; tick < 12; ++tick) FillStep(1);
        EXPECT_EQ(Dist(1, 70, 22) < UNREACHED, phased);
        EXPECT_EQ(Dist(1, 40, 22) < UNREACHED, phased);
        EXPECT_EQ(Dist(1, 80, 22), UNREACHED);
        EXPECT_EQ(Dist(1, 10, 1), UNREACHED);
    }
}

TEST_F(RouteMapTest, PhaseshiftRestartsTheMapThroughTheWalls) {
    Fill(40, 2, 40, 44, CONTENT_WALL);
    PutBonus(10, 22);
    PutWorm(1, {Pos(70, 30), Pos(71, 30)}, DIR_LEFT);
    for (int tick = 0; tick < 12; ++tick) FillStep(1);
    ASSERT_EQ(Dist(1, 70, 22), UNREACHED);
    // The worm starts phasing: every cell counts as numbered by the fill before, the fill
    // restarts with the other mark and runs through the wall.
    Match.worm[1].phased = true;
    const uint8_t before = Match.level.fill[1].markValue;
    RestartMapForPhasing(1);
    EXPECT_EQ(Match.level.fill[1].count, 0);
    EXPECT_EQ(Mark(1, 70, 22), before);
    for (int tick = 0; tick < 12; ++tick) FillStep(1);
    EXPECT_LT(Dist(1, 70, 22), UNREACHED);
}

TEST_F(RouteMapTest, NewLevelStartsEveryMapAfresh) {
    PutBonus(10, 22);
    FillStep(3); // the first fill (mark 1) numbers the cells around the bonus
    ASSERT_EQ(Mark(3, 10, 30), 1);
    ResetLevelState(); // the next level, on the same work areas
    for (int x = 1; x <= ARENA_WIDTH; ++x)
        for (int y = 1; y <= ARENA_HEIGHT; ++y)
            Match.content[x][y] = InInterior(x, y) ? CONTENT_EMPTY : CONTENT_WALL;
    EXPECT_EQ(Mark(3, 10, 30), 0);
    PutBonus(10, 22);
    FillStep(3); // mark 1 again, and nothing counts as numbered: the fill goes on
    EXPECT_EQ(Match.level.fill[3].markValue, 1);
    EXPECT_LT(Dist(3, 10, 30), UNREACHED);
    EXPECT_EQ(Mark(3, 10, 30), 1);
}

TEST_F(RouteMapTest, SeedCellOfEachTarget) {
    // A random point comes from two draws; a long worm is chased at segment length - 5; while a
    // worm is not on the arena the fill starts from the bonus, and the map still names the worm
    // (what the next target choice reads as the target it already has).
    struct Case {
        const char* what;
        TargetCode target;
        bool wormTwoEntered;
        Position expectedSeed;
        TargetCode targetAfter;
    };
    for (Case c :
         {Case{"random point", TARGET_RANDOM_POINT, true, Pos(40, 20), TARGET_RANDOM_POINT},
          Case{"long worm", 2, true, Pos(53, 30), 2},
          Case{"buddyworm gone", 4, true, Pos(12, 12), 4},
          Case{"worm before entering", 2, false, Pos(12, 12), 2}}) {
        SetUp();
        PutBonus(12, 12);
        // Worm 1's head is walled in, so no fill restarts by reaching it.
        Fill(30, 30, 32, 32, CONTENT_WALL);
        PutWorm(1, {Pos(31, 31)}, DIR_LEFT);
        if (c.wormTwoEntered) {
            PutWorm(2,
                    {Pos(51, 30), Pos(52, 30), Pos(53, 30), Pos(54, 30), Pos(55, 30), Pos(56, 30),
                     Pos(57, 30), Pos(58, 30)},
                    DIR_LEFT);
        } else {
            Match.worm[2].body[1] = {81, 41}; // just outside its entrance, length 0
        }
        Match.level.fill[1].target = c.target;
        PushRandom({38, 18});
        FillStep(1);
        EXPECT_EQ(Dist(1, c.expectedSeed.x, c.expectedSeed.y), 1) << c.what;
        EXPECT_EQ(Match.level.fill[1].target, c.targetAfter) << c.what;
    }
}

TEST_F(RouteMapTest, AWormTargetThatComesBackIsChasedAgain) {
    PutBonus(12, 12);
    Fill(30, 30, 32, 32, CONTENT_WALL); // worm 1's head walled in: no restart by reaching it
    PutWorm(1, {Pos(31, 31)}, DIR_LEFT);
    Match.worm[2].body[1] = {81, 41}; // not entered yet
    Match.level.fill[1].target = 2;
    FillStep(1);
    ASSERT_EQ(Dist(1, 12, 12), 1);
    PutWorm(2, {Pos(60, 20)}, DIR_LEFT);
    Match.level.fill[1].count = 0; // the next restart
    FillStep(1);
    EXPECT_EQ(Dist(1, 60, 20), 1);
    EXPECT_EQ(Match.level.fill[1].target, 2);
}

TEST_F(RouteMapTest, NewBonusClearsDistancesButKeepsMarks) {
    PutBonus(10, 10);
    FillStep(3);
    ASSERT_EQ(Mark(3, 10, 10), 1);
    Match.content[10][10] = CONTENT_EMPTY;
    PlaceBonus();
    for (int m = 1; m <= ROUTE_MAPS; ++m) EXPECT_EQ(Match.level.fill[m].count, 0);
    EXPECT_EQ(Dist(3, 10, 10), UNREACHED);
    EXPECT_EQ(Mark(3, 10, 10), 1);
    // The next fill starts with the other mark from the new bonus.
    FillStep(3);
    EXPECT_EQ(Match.level.fill[3].markValue, 0);
    EXPECT_EQ(Dist(3, Match.bonus.x, Match.bonus.y), 1);
}

} // namespace
