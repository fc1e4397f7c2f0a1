#include "arsenal/blast.h"
#include "arsenal/damage.h"
#include "arsenal/projectiles.h"
#include "arsenal/traps.h"
#include "arsenal/use_item.h"
#include "arsenal_fixture.h"

#include <vector>

// Player 1 moves right from (20, 20); one use of kind is made, as the use key would at the end
// of a tick. Player 2's worm, where a test places one, stands still as a target (one player).
class ShotTest : public ArsenalTest {
  protected:
    void SetUp() override {
        ArsenalTest::SetUp();
        PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 5);
    }
    static void Fire(int kind) {
        Give(1, kind, 5);
        UseItem(1);
    }
    static const Projectile& Shot() { return Match.level.projectile[1]; }
};

TEST_F(ShotTest, AStingerHitsAWormThreeCellsAheadInTheTickItSetsOff) {
    PlaceStraightWorm(2, {24, 20}, DIR_UP, 5); // (24, 20) up to (24, 24)
    Fire(KIND_STINGER);
    std::vector<int> lengths;
    AtEachWait([&](int) { lengths.push_back(Match.worm[2].length); });
    PlayTick(); // the head moves to (21, 20): the worm is three cells ahead
    // Hit in sub-step 3; with nothing left in flight the rest of the tick is one wait.
    EXPECT_EQ(lengths, (std::vector<int>{5, 5, 4}));
    EXPECT_FALSE(Shot().active);
    EXPECT_EQ(At(24, 24), " ");
    EXPECT_EQ(ContentAt(24, 24), CONTENT_EMPTY);
    EXPECT_EQ(Text(22, 20, 3), "  @"); // the trail is repaired, the hit head stays
    EXPECT_EQ(Text(76, 50, 1), "4");   // player 2's length in the panel
}

TEST_F(ShotTest, AProjectileIsDrawnInTheColourOfItsKindAsItFlies) {
    struct Case {
        int kind;
        const char* glyph;
        int colour;
    } cases[] = {
        {KIND_STINGER, "■", 11},  {KIND_SMASHER, "►", 11}, {KIND_BLOCKER, "■", 9},
        {KIND_ATOMIZER, "*", 14}, {KIND_BOGGER, "*", 12},  {KIND_REVERSER, "*", 13},
        {KIND_FREEZER, "*", 15},  {KIND_CLOAKER, "*", 1},
    };
    for (const Case& c : cases) {
        SetUp();
        Fire(c.kind);
        PlayTick(); // head at (21, 20), the projectile four cells on
        EXPECT_EQ(At(25, 20), c.glyph) << c.kind;
        EXPECT_EQ(Fg(25, 20), c.colour) << c.kind;
        EXPECT_EQ(Text(22, 20, 3), "   ") << c.kind;
    }
}

TEST_F(ShotTest, AProjectileDestroysTheBonusItCrossesButABlockerLeavesIt) {
    Bonus(24, 20);
    Trap(23, 20);
    Fire(KIND_BOGGER);
    PlayTick();
    EXPECT_EQ(At(23, 20), "☼"); // a trap it flew over shows again
    EXPECT_EQ(Fg(23, 20), 4);
    EXPECT_EQ(ContentAt(23, 20), CONTENT_TRAP);
    EXPECT_NE(ContentAt(24, 20), CONTENT_BONUS);
    EXPECT_EQ(At(24, 20), " ");
    const BonusState& b = Match.bonus;
    EXPECT_FALSE(b.x == 24 && b.y == 20);
    EXPECT_EQ(ContentAt(b.x, b.y), CONTENT_BONUS); // placed anew elsewhere

    SetUp();
    Bonus(24, 20);
    Fire(KIND_BLOCKER);
    PlayTick();
    EXPECT_EQ(ContentAt(24, 20), CONTENT_BONUS);
    EXPECT_EQ(At(24, 20), "♦");
    // The Blocker lands 8 cells beyond the head it set off from, (21, 20), in the next tick.
    PlayTick();
    EXPECT_FALSE(Shot().active);
    EXPECT_EQ(ContentAt(29, 20), CONTENT_WALL);
    EXPECT_EQ(Match.arena[29][20], (ArenaCell{GLYPH_BLOCK, 9}));
    EXPECT_EQ(At(29, 20), "█");
    EXPECT_EQ(Fg(29, 20), 9);
    EXPECT_EQ(Text(23, 20, 6), " ♦    ");
}

TEST_F(ShotTest, ABlockerWithAnObstacleRightAheadWallsTheFiringWormsOwnHead) {
    for (bool wormAhead : {false, true}) {
        SetUp();
        if (wormAhead)
            PlaceStraightWorm(2, {22, 18}, DIR_UP, 5); // (22, 18) down to (22, 22)
        else
            Wall(22, 20);
        Fire(KIND_BLOCKER);
        PlayTick(); // the head moves to (21, 20), the Blocker lands there at once
        EXPECT_FALSE(Shot().active);
        EXPECT_EQ(ContentAt(21, 20), CONTENT_WALL) << wormAhead;
        EXPECT_EQ(At(21, 20), "█") << wormAhead;
        EXPECT_EQ(ContentAt(22, 20), wormAhead ? 2 : CONTENT_WALL);
    }
}

TEST_F(ShotTest, ABlockerLandingOnATrapBuriesItForGood) {
    // The Blocker lands on (29, 20) in the second tick. The trap there is left alone, or a worm
    // passing below it sets it off in the landing tick (player 2, immune, moving left along
    // row 21, two cells a tick).
    for (bool wentOff : {false, true}) {
        SetUp();
        ASSERT_TRUE(PlaceTrapAt(29, 20));
        CellAt(29, 20) = ScreenCell{GLYPH_SUN, 4};
        if (wentOff) {
            Match.settings.players = 2;
            PlaceStraightWorm(2, {32, 21}, DIR_LEFT, 3);
            Match.worm[2].immune = true;
            // From (31, 21), a knight's move away, and (30, 21), on its diagonal, in the first
            // tick it stays; from (29, 21), right below it, it goes off.
            PushRandom({1, 0, 1});
            Match.worm[2].boostOn = true;
            Match.worm[2].boostMoves = 10;
        }
        Fire(KIND_BLOCKER);
        PlayTick();
        PlayTick();
        EXPECT_EQ(Match.level.pendingExplosions.count, wentOff ? 1 : 0) << wentOff;
        EXPECT_TRUE(MemoryPlatform.randomScript.empty());
        PlayTick(); // the blast, if any, is erased
        EXPECT_EQ(ContentAt(29, 20), CONTENT_WALL) << wentOff;
        EXPECT_EQ(At(29, 20), "█") << wentOff;
        EXPECT_EQ(TrapIndexAt(29, 20), 0) << wentOff;
        EXPECT_FALSE(Match.level.traps[1].used) << wentOff;
        // A portal that closes over the cell once the block is smashed brings back nothing.
        Match.content[29][20] = CONTENT_EMPTY;
        EXPECT_FALSE(RestoreTrapAt(29, 20)) << wentOff;
    }
}

TEST_F(ShotTest, ABlockerWhoseCellAWormHasEnteredIsSpentWithoutAWall) {
    // Player 2, boosted up column 29, reaches (29, 20) with its extra move in the fourth
    // sub-step of the second tick, after the Blocker looked ahead there and before it lands.
    Match.settings.players = 2;
    PlaceStraightWorm(2, {29, 24}, DIR_UP, 3);
    Match.worm[2].boostOn = true;
    Match.worm[2].boostMoves = 10;
    Fire(KIND_BLOCKER);
    PlayTick();
    PlayTick();
    EXPECT_FALSE(Shot().active);
    EXPECT_EQ(Head(2), (Position{29, 20}));
    EXPECT_EQ(ContentAt(29, 20), 2);
    EXPECT_EQ(Match.arena[29][20].glyph, ' ');
    EXPECT_EQ(At(29, 20), "@");
    EXPECT_EQ(Fg(29, 20), 10);
    PlayTick(); // the worm drives on and its tail leaves the cell free
    PlayTick();
    EXPECT_EQ(Match.worm[2].status, WORM_ALIVE);
    EXPECT_EQ(ContentAt(29, 20), CONTENT_EMPTY);
    EXPECT_EQ(At(29, 20), " ");
}

TEST_F(ShotTest, ASmasherBreaksInnerWallsOnlyAndLeavesAPhasingWormInside) {
    struct Case {
        const char* what;
        int x;
        CellContent before, after;
        const char* shown;
    } cases[] = {
        {"outer border", 80, CONTENT_WALL, CONTENT_WALL, "║"},
        {"inner wall", 26, CONTENT_WALL, CONTENT_EMPTY, " "},
        {"phasing worm", 26, CONTENT_PHASED_2, 2, "@"},
        {"wormhole end", 26, CONTENT_WALL, CONTENT_WALL, "►"},
    };
    for (const Case& c : cases) {
        SetUp();
        Match.settings.players = 2;
        PlaceStraightWorm(1, {static_cast<uint8_t>(c.x - 6), 20}, DIR_RIGHT, 5);
        // Player 2 stands frozen in the arena far away, or with its head inside the wall.
        Position head{static_cast<uint8_t>(c.x), 20};
        if (c.before != CONTENT_PHASED_2) head = Position{60, 40};
        PlaceStraightWorm(2, head, DIR_LEFT, 3);
        Match.worm[2].frozen = true;
        if (c.x != 80) Wall(c.x, 20);
        if (c.before == CONTENT_PHASED_2) {
            Match.worm[2].phased = true;
            Match.content[c.x][20] = CONTENT_PHASED_2;
        }
        if (std::string_view(c.what) == "wormhole end") {
            Match.worm[2].wormholeOn = true;
            Match.worm[2].wormholeA = Position{static_cast<uint8_t>(c.x), 20};
            Match.worm[2].wormholeB = Position{70, 10};
        }
        Fire(KIND_SMASHER);
        PlayTick(); // the head at x - 5: the wall is met in the fourth sub-step...
        PlayTick(); // ...or, for the border, a tick later
        EXPECT_FALSE(Shot().active) << c.what;
        EXPECT_EQ(ContentAt(c.x, 20), c.after) << c.what;
        EXPECT_EQ(At(c.x, 20), c.shown) << c.what;
        EXPECT_EQ(Match.arena[c.x][20].glyph == ' ', c.after != CONTENT_WALL) << c.what;
    }
}

TEST_F(ShotTest, ALaserAfterAUTurnCostsTheWormItsOwnSegment) {
    // Heading down at (18, 22) toward its own body on row 25.
    PlaceWorm(1,
              {{18, 22},
               {18, 21},
               {19, 21},
               {20, 21},
               {21, 21},
               {21, 22},
               {21, 23},
               {21, 24},
               {21, 25},
               {20, 25},
               {19, 25},
               {18, 25},
               {17, 25},
               {16, 25}},
              DIR_DOWN);
    Fire(KIND_LASER);
    std::vector<std::string> beam;
    AtEachWait([&](int) { beam.push_back(At(18, 24)); });
    PlayTick(); // the head moves to (18, 23) and the beam is traced from there
    EXPECT_EQ(beam, (std::vector<std::string>{"│", "│", "│", "│"}));
    EXPECT_EQ(Match.worm[1].length, 13);
    EXPECT_EQ(At(17, 25), " ");
    EXPECT_EQ(ContentAt(17, 25), CONTENT_EMPTY);
    EXPECT_EQ(At(18, 25), "o");
    EXPECT_EQ(At(18, 24), " "); // erased at the end of the tick
    EXPECT_FALSE(Match.level.laser[1].active);
    EXPECT_EQ(Text(13, 50, 2), "13");
}

TEST_F(ShotTest, ALaserThroughTheBonusAndATrapHitsTheTailOfAWormAndShowsWhereItWas) {
    Bonus(24, 20);
    Trap(26, 20);
    PlaceStraightWorm(2, {30, 16}, DIR_UP, 5); // its tail at (30, 20)
    Fire(KIND_LASER);
    std::string during;
    AtEachWait([&](int) {
        if (during.empty()) during = Text(22, 20, 10);
    });
    PlayTick();
    EXPECT_EQ(during, "───────── "); // 22-30 traced, the tail's cell included
    EXPECT_EQ(Match.worm[2].length, 4);
    EXPECT_NE(ContentAt(24, 20), CONTENT_BONUS);
    EXPECT_EQ(ContentAt(Match.bonus.x, Match.bonus.y), CONTENT_BONUS);
    EXPECT_EQ(ContentAt(26, 20), CONTENT_TRAP);
    EXPECT_EQ(Text(22, 20, 10), "    ☼     "); // the beam erased, the trap shown again
    EXPECT_EQ(Fg(26, 20), 4);
}

TEST_F(ShotTest, ALaserThroughAnOpenEntranceIsErasedThereToo) {
    // Player 1 heads right along row 41 toward player 2's open entrance at (80, 41).
    PlaceStraightWorm(1, {75, 41}, DIR_RIGHT, 3);
    Fire(KIND_LASER);
    std::string during;
    AtEachWait([&](int) {
        if (during.empty()) during = Text(77, 41, 4);
    });
    PlayTick();
    EXPECT_EQ(during, "────");
    EXPECT_EQ(Text(77, 41, 4), "    ");
    EXPECT_EQ(ContentAt(80, 41), CONTENT_EMPTY);
}

TEST_F(ShotTest, AnAtomizerBlastsOnTheCellBeforeAWallAndTheBlastIsErasedNextTick) {
    Wall(26, 20);
    Trap(24, 21);
    Fire(KIND_ATOMIZER);
    PlayTick(); // to (25, 20)
    PlayTick(); // meets the wall and steps back
    ASSERT_TRUE(Match.level.blast[1].active);
    EXPECT_EQ(Match.level.blast[1].x, 25);
    struct Cell {
        int x, y;
        const char* glyph;
        int colour;
    } shown[] = {
        {25, 20, "*", 15}, {24, 20, "*", 15}, {25, 19, "*", 15}, {26, 20, "█", 9},
        {24, 19, "*", 14}, {26, 19, "*", 14}, {23, 20, "*", 14}, {27, 20, " ", 7},
        {27, 19, "*", 12}, {27, 21, "*", 12}, {25, 22, "*", 14}, {24, 22, "*", 12},
        {24, 21, "*", 14},
    };
    for (const Cell& c : shown) {
        EXPECT_EQ(At(c.x, c.y), c.glyph) << c.x << "," << c.y;
        EXPECT_EQ(Fg(c.x, c.y), c.colour) << c.x << "," << c.y;
    }
    PushRandom({0}); // the trap on the head's diagonal does not go off
    PlayTick();
    EXPECT_FALSE(Match.level.blast[1].active);
    EXPECT_EQ(Text(23, 19, 5), "     ");
    EXPECT_EQ(Text(23, 20, 5), "@  █ "); // the worm's head has come into the area
    EXPECT_EQ(At(24, 21), "☼");
    EXPECT_EQ(Fg(24, 21), 4);
}

TEST_F(ShotTest, AnAtomizerCostsTheWormItHitsFourSegmentsOrFewerIfItDies) {
    for (int length : {6, 3}) {
        SetUp();
        PlaceStraightWorm(2, {24, 20}, DIR_UP, length);
        Fire(KIND_ATOMIZER);
        PlayTick();
        const Worm& target = Match.worm[2];
        EXPECT_EQ(target.length, length > 4 ? length - 4 : 0) << length;
        EXPECT_EQ(target.status, length > 4 ? WORM_ALIVE : WORM_DIED) << length;
        EXPECT_EQ(Match.level.levelOver, length <= 4) << length;
        EXPECT_TRUE(Match.level.blast[1].active);
        EXPECT_EQ(Match.level.blast[1].x, 24); // on the worm's own cell
        EXPECT_EQ(At(24, 20), "*");
        EXPECT_EQ(Fg(24, 20), 15);
    }
}

TEST_F(ShotTest, EachKindOfHitTakesEffectUnlessTheWormIsProtected) {
    struct Case {
        int kind;
        bool immune;
        int length;        // the target's length afterwards (5 before)
        bool bogged;       // for 200 ticks, one of them gone by the end of the tick
        int reversedTimer; // 400 less the tick, and "Controls reversed" on the message line
        int pendingEffect; // a wave from the tail
    } cases[] = {
        {KIND_STINGER, false, 4, false, 0, 0},    {KIND_STINGER, true, 5, false, 0, 0},
        {KIND_BOGGER, false, 5, true, 0, 0},      {KIND_BOGGER, true, 5, true, 0, 0},
        {KIND_REVERSER, false, 5, false, 399, 0}, {KIND_REVERSER, true, 5, false, 0, 0},
        {KIND_FREEZER, false, 5, false, 0, 9},    {KIND_FREEZER, true, 5, false, 0, 0},
        {KIND_CLOAKER, false, 5, false, 0, 10},   {KIND_CLOAKER, true, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(2, {24, 20}, DIR_UP, 5);
        Worm& target = Match.worm[2];
        target.immune = c.immune;
        target.boostOn = true;
        Fire(c.kind);
        PlayTick();
        EXPECT_FALSE(Shot().active) << c.kind;
        EXPECT_EQ(target.length, c.length) << c.kind << c.immune;
        EXPECT_EQ(target.bogged, c.bogged) << c.kind << c.immune;
        EXPECT_EQ(target.bogTimer, c.bogged ? 199 : 0) << c.kind << c.immune;
        EXPECT_EQ(target.boostOn, !c.bogged) << c.kind << c.immune;
        EXPECT_EQ(target.reversedTimer, c.reversedTimer) << c.kind << c.immune;
        EXPECT_EQ(Match.level.message.text, c.reversedTimer ? "Controls reversed" : " ");
        if (c.reversedTimer) {
            EXPECT_EQ(Match.level.message.colour, 10);
        }
        EXPECT_EQ(target.pendingEffect, c.pendingEffect) << c.kind << c.immune;
        if (c.pendingEffect) {
            EXPECT_EQ(target.effectWave, 5) << c.kind;
        }
    }
}

TEST_F(ArsenalTest, LosingASegmentSparesEnteringAndImmuneWormsAndRepairsTheTailCell) {
    Match.settings.players = 2;
    struct Case {
        const char* what;
        int w;
        CellContent tailContent;
        int lengthAfter;
        CellContent contentAfter;
        const char* shown;
    } cases[] = {
        {"plain", 1, 1, 4, CONTENT_EMPTY, " "},
        {"entering", 1, 1, 5, 1, "o"},
        {"immune", 1, 1, 5, 1, "o"},
        {"tail in a wall", 1, CONTENT_PHASED_1, 4, CONTENT_WALL, "█"},
        {"tail on a trap", 2, CONTENT_TRAP, 4, CONTENT_TRAP, "☼"},
        {"buddyworm entering", 3, 3, 5, 3, "o"},
        {"buddyworm", 3, 3, 4, CONTENT_EMPTY, " "},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(c.w, {30, 20}, DIR_RIGHT, 5); // the tail at (26, 20)
        Worm& worm = Match.worm[c.w];
        const std::string_view what = c.what;
        if (what == "entering") worm.growth = 5;
        if (what == "buddyworm entering") worm.growth = 6;
        worm.immune = what == "immune";
        if (c.tailContent == CONTENT_PHASED_1) Wall(26, 20);
        Match.content[26][20] = c.tailContent;
        LoseSegment(c.w);
        EXPECT_EQ(worm.length, c.lengthAfter) << c.what;
        EXPECT_EQ(ContentAt(26, 20), c.contentAfter) << c.what;
        if (c.lengthAfter == 4) {
            EXPECT_EQ(At(26, 20), c.shown) << c.what;
            EXPECT_EQ(worm.body[5], PARKED) << c.what;
        }
    }
}

TEST_F(ArsenalTest, AWormShotDownToNothingHasDied) {
    Match.settings.players = 2;
    PlaceStraightWorm(3, {30, 20}, DIR_RIGHT, 1);
    LoseSegment(3);
    EXPECT_EQ(Match.worm[3].status, WORM_DIED);
    EXPECT_FALSE(Match.worm[3].active);
    EXPECT_EQ(Match.level.message.text, "Buddyworm died");
    EXPECT_EQ(Match.level.message.colour, 11);
    EXPECT_FALSE(Match.level.levelOver);
    PlaceStraightWorm(2, {40, 20}, DIR_RIGHT, 1);
    LoseSegment(2);
    EXPECT_EQ(Match.worm[2].status, WORM_DIED);
    EXPECT_TRUE(Match.level.levelOver);
    EXPECT_EQ(At(40, 20), " ");
}
