#include "arsenal/blast.h"
#include "arsenal_fixture.h"

#include <set>
#include <utility>

TEST_F(ArsenalTest, TheBlastAreaReachesPastAWallOnlyWhereOneWayRoundIsOpen) {
    // Walls east of the centre (10, 10) and south-east of it; a phasing worm south of it.
    Wall(11, 10);
    Wall(11, 11);
    Match.content[10][11] = CONTENT_PHASED_1;
    std::set<std::pair<int, int>> cells;
    const BlastArea area = BlastAreaOf(10, 10);
    for (int i = 0; i < area.count; ++i) cells.insert({area.cells[i].x, area.cells[i].y});
    EXPECT_EQ(area.cells[0].x, 10);
    struct Case {
        int x, y;
        bool in;
    } cases[] = {
        {11, 10, true},  {10, 11, true},  {11, 11, true}, // neighbours belong, walls or not
        {12, 10, false}, {10, 12, false},                 // two steps away past a wall
        {8, 10, true},   {10, 8, true},   {12, 9, true},  // past the open north-east diagonal
        {12, 11, false},                                  // both ways round are wall
        {11, 12, false}, {9, 12, true},   {8, 11, true},  {11, 8, true},
    };
    for (const Case& c : cases) EXPECT_EQ(cells.count({c.x, c.y}) == 1, c.in) << c.x << "," << c.y;
    EXPECT_EQ(area.count, 21 - 4);

    // At the arena's corner only cells on the grid belong: the corner, two border cells, and
    // (2, 2) with the two knight's-move cells reached past it. Off the grid there is nothing.
    EXPECT_EQ(BlastAreaOf(1, 1).count, 6);
    EXPECT_EQ(BlastAreaOf(0, 5).count, 0);
    const uint64_t writes = Console.cellWrites;
    DrawBlast(81, 5, '*');
    EXPECT_EQ(Console.cellWrites, writes);
}

TEST_F(ArsenalTest, ABlastIsDrawnOverEverythingButWallsAndItsErasingShowsTheTrapsAgain) {
    Wall(11, 10);
    Trap(9, 9);
    Trap(10, 10); // the trap that went off, about to be removed
    PlaceStraightWorm(1, {8, 10}, DIR_LEFT, 3);
    DrawBlast(10, 10, '*');
    EXPECT_EQ(Text(8, 10, 5), "***█ ");
    EXPECT_EQ(Fg(10, 10), 15);
    EXPECT_EQ(Fg(8, 10), 14);
    EXPECT_EQ(At(9, 9), "*");
    DrawBlast(10, 10, ' ');
    EXPECT_EQ(Text(8, 10, 5), "   █ ");
    EXPECT_EQ(Fg(11, 10), 9);
    EXPECT_EQ(At(9, 9), "☼");
    EXPECT_EQ(Fg(9, 9), 4);
    EXPECT_EQ(At(10, 10), " ");
}

TEST_F(ArsenalTest, TheBlastsOfTheLastTickAreErasedAndTheirTrapsRemoved) {
    LevelState& level = Match.level;
    level.traps[3] = TrapEntry{true, 30, 30};
    Trap(30, 30);
    level.pendingExplosions.count = 2;
    level.pendingExplosions.index[1] = 3;
    level.pendingExplosions.index[2] = 3; // set off twice in the same tick
    level.blast[2] = BlastMarker{true, 50, 30};
    DrawBlast(30, 30, '*');
    DrawBlast(50, 30, '*');
    Bonus(31, 31); // placed anew inside the blast
    PlaceStraightWorm(1, {29, 32}, DIR_LEFT, 3);
    ClearBlasts();
    EXPECT_FALSE(level.traps[3].used);
    EXPECT_EQ(ContentAt(30, 30), CONTENT_EMPTY);
    EXPECT_EQ(level.pendingExplosions.count, 0);
    EXPECT_EQ(At(30, 30), " ");
    EXPECT_EQ(At(31, 31), "♦");
    EXPECT_EQ(Text(29, 32, 3), "@oo");
    // The Atomizer's blast waits for a tick without a trap blast.
    EXPECT_TRUE(level.blast[2].active);
    EXPECT_EQ(At(50, 30), "*");
    ClearBlasts();
    EXPECT_FALSE(level.blast[2].active);
    EXPECT_EQ(Text(48, 30, 5), "     ");
}
