#include "arsenal/blast.h"
#include "arsenal/traps.h"
#include "arsenal/use_item.h"
#include "match/level_end.h"
#include "match/movement.h"
#include "play_fixture.h"
#include "world/bonus.h"
#include "world/worms.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr const char* SUN = "☼";

class TrapTest : public PlayTest {
  protected:
    // Both players get five Trippers, already selected, so that UseItem lays a trap without
    // further preparation.
    void SetUp() override {
        PlayTest::SetUp();
        for (int p = 1; p <= 2; ++p) {
            Match.arsenal[p].count[KIND_TRIPPER] = 5;
            Match.arsenal[p].selected = KIND_TRIPPER;
        }
    }
    void TearDown() override { ResetMatchState(); }
    // A trap lying in the open, drawn.
    static void Trap(int x, int y) {
        // A failed assertion here ends this helper only; the calling test carries on.
        ASSERT_TRUE(PlaceTrapAt(x, y));
        // Placing a trap changes the table and the content grid but not the screen, so the sun is
        // drawn by hand.
        CellAt(x, y) = ScreenCell{GLYPH_SUN, 4};
    }
    // Sets the bonus record, the content grid and the screen together, since the blast tests read
    // all three.
    static void Bonus(int x, int y) {
        Match.bonus.x = static_cast<uint8_t>(x);
        Match.bonus.y = static_cast<uint8_t>(y);
        Match.bonus.kind = 1;
        Match.content[x][y] = CONTENT_BONUS;
        DrawBonus(1, x, y);
    }
    // The random numbers of the script not drawn yet.
    static size_t Undrawn() { return MemoryPlatform.randomScript.size(); }
    static int Length(int w) { return Match.worm[w].length; }
    // Counts explosions, not traps: one trap set off twice in a tick counts as two, until
    // ClearBlasts empties the list.
    static int Exploded() { return Match.level.pendingExplosions.count; }
};

TEST_F(TrapTest, ATrapLiesHiddenUnderTheTailAndShowsOnceTheTailMovesOn) {
    PlaceStraightWorm(1, {20, 10}, DIR_RIGHT, 5);
    UseItem(1);
    EXPECT_EQ(Match.arsenal[1].count[KIND_TRIPPER], 4);
    // With the head at x 20 and length 5 the tail is at 16; the trap takes over that cell's
    // content although the worm still covers it.
    EXPECT_EQ(ContentAt(16, 10), CONTENT_TRAP);
    EXPECT_EQ(TrapIndexAt(16, 10), 1);
    EXPECT_EQ(Text(16, 10, 5), "oooo@"); // nothing drawn: the tail covers it
    MoveWorm(1);
    EXPECT_EQ(Text(16, 10, 6), std::string(SUN) + "oooo@");
    EXPECT_EQ(Fg(16, 10), 4);
    EXPECT_EQ(ContentAt(16, 10), CONTENT_TRAP);
}

TEST_F(TrapTest, ATrapIsRefusedOnTheOwnGateAFullTableOrAnotherTrapAndTheTripperIsKept) {
    struct Case {
        const char* what;
        int p;
        Position tail;
        int trapsBefore;
        bool trapUnderTail;
        bool placed;
    } cases[] = {
        {"player 1's own gate", 1, {1, 5}, 0, false, false},
        {"player 2's own gate", 2, {80, 41}, 0, false, false},
        {"player 1 on player 2's gate", 1, {80, 41}, 0, false, true},
        {"99 traps placed", 1, {30, 10}, 99, false, true},
        {"the table full", 1, {30, 10}, 100, false, false},
        {"a trap under the tail already", 1, {30, 10}, 0, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Match.settings.players = 2;
        // The worm is two cells long, its tail on the tested cell and its head one step inward, so
        // that a tail on the right border at x 80 has its head at 79.
        const uint8_t neck = c.tail.x == 80 ? 79 : static_cast<uint8_t>(c.tail.x + 1);
        PlaceWorm(c.p, {{neck, c.tail.y}, c.tail}, c.tail.x == 80 ? DIR_LEFT : DIR_RIGHT);
        // Fills row 30 from x 2 to 71, then row 31, clear of the tested tails: 100 traps end at
        // (31, 31).
        for (int i = 0; i < c.trapsBefore; ++i) PlaceTrapAt(2 + i % 70, 30 + i / 70);
        if (c.trapUnderTail) PlaceTrapAt(c.tail.x, c.tail.y);
        // Index 0 means no trap; it is 1 in the case that starts with a trap under the tail.
        const int entryBefore = TrapIndexAt(c.tail.x, c.tail.y);
        UseItem(c.p);
        EXPECT_EQ(Match.arsenal[c.p].count[KIND_TRIPPER], c.placed ? 4 : 5) << c.what;
        if (c.placed) {
            EXPECT_EQ(ContentAt(c.tail.x, c.tail.y), CONTENT_TRAP) << c.what;
            // Table entries count from 1 and are filled in order, so after 99 traps the new one
            // has index 100.
            EXPECT_EQ(TrapIndexAt(c.tail.x, c.tail.y), c.trapsBefore + 1) << c.what;
        } else {
            EXPECT_EQ(TrapIndexAt(c.tail.x, c.tail.y), entryBefore) << c.what;
            // After a refusal the cell still holds what it held before: the earlier trap, or the
            // worm's own number.
            EXPECT_EQ(ContentAt(c.tail.x, c.tail.y), entryBefore ? CONTENT_TRAP : c.p) << c.what;
        }
    }
}

// A worm of length 1 has its trap right behind its head after a move; a worm of length 2 two
// cells behind, with its neck between: chances 1 in 2 and 1 in 3, one number drawn each.
TEST_F(TrapTest, AShortWormsOwnTrapGoesOffBehindItWithItsChance) {
    struct Case {
        int length;
        int draw;
        bool explodes;
    } cases[] = {{1, 1, true}, {1, 0, false}, {2, 2, true}, {2, 1, false}};
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(1, {30, 10}, DIR_RIGHT, c.length);
        UseItem(1);
        // The body counts from 1 at the head, so this is the tail; it must be read before the move
        // shifts it.
        const Position trap = Match.worm[1].body[c.length];
        // The first number decides the trap. The 99 is a spare: if it alone is left, exactly one
        // number was drawn.
        PushRandom({c.draw, 99});
        MoveWorm(1);
        EXPECT_EQ(Undrawn(), 1u) << "length " << c.length;
        EXPECT_EQ(Exploded(), c.explodes ? 1 : 0) << "length " << c.length;
        EXPECT_EQ(Text(trap.x, trap.y, 1), c.explodes ? "*" : SUN) << "length " << c.length;
        // The blast takes all the worm has: it died.
        EXPECT_EQ(Match.worm[1].status, c.explodes ? WORM_DIED : WORM_ALIVE);
        EXPECT_EQ(Match.level.levelOver, c.explodes);
    }
}

TEST_F(TrapTest, AWallBetweenTheHeadAndATrapTwoCellsAwayKeepsItFromGoingOff) {
    struct Case {
        const char* what;
        std::vector<Position> walls;
        Position trap;
        int chance; // 1 in chance; 0: no number is drawn
    } cases[] = {
        {"two cells beside, a free cell between", {}, {31, 12}, 3},
        {"two cells beside, across a wall", {{31, 11}}, {31, 12}, 0},
        {"knight's move, one cell between free", {{30, 11}}, {30, 12}, 6},
        {"knight's move, the other one free", {{31, 11}}, {30, 12}, 6},
        {"knight's move, both cells between wall", {{30, 11}, {31, 11}}, {30, 12}, 0},
        {"diagonal, whatever the walls", {{31, 11}}, {30, 11}, 3},
        {"beside the head", {}, {31, 9}, 2},
    };
    for (const Case& c : cases) {
        // A trap goes off on the highest number of its range. For 1 in 3 the draws are 2, which
        // sets it off, and 1, which does not; -1 stands for a blocked trap that should draw
        // nothing.
        const std::vector<int> draws =
            c.chance ? std::vector<int>{c.chance - 1, c.chance - 2} : std::vector<int>{-1};
        for (int draw : draws) {
            SetUp();
            PlaceStraightWorm(1, {30, 10}, DIR_RIGHT, 3);
            for (Position w : c.walls) Wall(w.x, w.y);
            Trap(c.trap.x, c.trap.y);
            if (draw >= 0) PushRandom({draw});
            PushRandom({99});
            MoveWorm(1); // the head to (31, 10)
            EXPECT_EQ(Undrawn(), 1u) << c.what;
            EXPECT_EQ(Exploded(), c.chance > 0 && draw == c.chance - 1 ? 1 : 0)
                << c.what << " draw " << draw;
        }
    }
}

TEST_F(TrapTest, EveryCellWithinReachIsTriedWhereverTheHeadIs) {
    // A lone trap at each offset from the head, with the head in the open, beside the border and
    // in the corners: a cell within reach draws one number and goes off on its highest, one out
    // of reach (two cells on the diagonal, three away) draws nothing.
    struct Offset {
        int dx, dy, chance; // 1 in chance; 0: out of reach
    };
    std::vector<Offset> offsets;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            // The chance depends on the steps sideways and down: (0, 1) gives 1 in 2, (1, 1) and
            // (0, 2) give 1 in 3, (1, 2) gives 1 in 6. (2, 2) and (0, 3) match no rule and stay 0.
            const int ax = std::abs(dx), ay = std::abs(dy);
            int chance = 0;
            if (ax + ay == 1) chance = 2;
            if ((ax == 1 && ay == 1) || (ax + ay == 2 && (ax == 0 || ay == 0))) chance = 3;
            if (ax + ay == 3 && ax != 0 && ay != 0) chance = 6;
            // The head's own cell is left out: entering a trap sets it off without a draw and has
            // its own test.
            if (ax + ay != 0) offsets.push_back({dx, dy, chance});
        }
    for (Position head : {Position{40, 20}, Position{3, 3}, Position{78, 43}, Position{2, 2},
                          Position{79, 44}, Position{2, 30}, Position{50, 44}}) {
        for (const Offset& o : offsets) {
            const int x = head.x + o.dx, y = head.y + o.dy;
            // Near the corners some offsets fall off the grid, such as (-1, 2) for a head at (2,
            // 2) and an offset of -3.
            if (!OnGrid(x, y)) continue;
            SetUp();
            Trap(x, y);
            if (o.chance > 0) PushRandom({o.chance - 1});
            PushRandom({99});
            // Called directly, without a worm, so that a blast has nobody to hit and only the
            // draws and the explosion count matter.
            CheckTrapsNear(head.x, head.y);
            EXPECT_EQ(Undrawn(), 1u)
                << "head " << int{head.x} << "," << int{head.y} << " trap " << o.dx << "," << o.dy;
            EXPECT_EQ(Exploded(), o.chance > 0 ? 1 : 0)
                << "head " << int{head.x} << "," << int{head.y} << " trap " << o.dx << "," << o.dy;
        }
    }
}

TEST_F(TrapTest, ABlastHitsTheWormThatSetItOffAndTheOneThatPlacedIt) {
    Match.settings.players = 2;
    // Player 2 leaves a trap under its tail at (31, 10) and stays there, frozen.
    PlaceStraightWorm(2, {40, 10}, DIR_RIGHT, 10);
    Match.worm[2].frozen = true;
    UseItem(2);
    ASSERT_EQ(ContentAt(31, 10), CONTENT_TRAP);
    // Player 1 comes up column 30: at (30, 11) the trap is on its diagonal.
    PlaceStraightWorm(1, {30, 12}, DIR_UP, 10);
    // A diagonal trap has 1 chance in 3, so a draw of 2 sets it off.
    PushRandom({2, 99});
    MoveWorm(1);
    ASSERT_EQ(Exploded(), 1);
    // The blast costs each worm six segments, 10 down to 4, and the worm that laid the trap is not
    // exempt.
    EXPECT_EQ(Length(1), 4);
    EXPECT_EQ(Length(2), 4);
    // The trailing blank shows that the second digit of the old length 10 has been wiped.
    EXPECT_EQ(Text(13, 50, 2), "4 ");
    EXPECT_EQ(Text(76, 50, 2), "4 ");
    // The blast is drawn over both worms (the cells their lost segments left are blank again):
    // white next to its centre, yellow on the diagonals and two cells away.
    EXPECT_EQ(Text(30, 9, 3), "***");
    EXPECT_EQ(Text(29, 10, 2), "**");
    EXPECT_EQ(Text(30, 11, 1), "*");
    EXPECT_EQ(Fg(31, 9), 15);
    EXPECT_EQ(Fg(30, 11), 14);
    EXPECT_EQ(Fg(29, 10), 14);
    // The list counts from 1 and holds trap table indexes, here the first trap placed.
    EXPECT_EQ(Match.level.pendingExplosions.index[1], 1);
}

TEST_F(TrapTest, ABlastSparesAnEnteringOrImmuneWormAndKillsAShortOne) {
    Match.settings.players = 2;
    Trap(40, 20);
    PlaceWorm(1, {{41, 20}, {42, 20}}, DIR_LEFT);
    Match.worm[1].immune = true;
    PlaceWorm(2, {{40, 21}, {40, 22}}, DIR_UP);
    // Worms 1 and 2 both touch the trap and have just two segments, so without their protection
    // the blast would kill them.
    Match.worm[2].growth = Match.settings.startLength;       // still entering
    PlaceWorm(3, {{38, 20}, {37, 20}, {36, 20}}, DIR_RIGHT); // a two-step cell and beyond
    // Sets the trap off directly, so no head has to come near and no chance is drawn.
    ExplodeTrap(40, 20);
    EXPECT_EQ(Length(1), 2);
    EXPECT_EQ(Length(2), 2);
    EXPECT_EQ(Match.worm[3].status, WORM_DIED);
    EXPECT_FALSE(Match.worm[3].active);
    EXPECT_EQ(Match.level.message.text, "Buddyworm died");
    EXPECT_EQ(ContentAt(36, 20), CONTENT_EMPTY);
    EXPECT_EQ(Text(36, 20, 1), " ");
    // The death of a buddyworm does not end the level.
    EXPECT_FALSE(Match.level.levelOver);
}

TEST_F(TrapTest, ABlastCatchingTheBonusMakesItAppearElsewhereAtOnce) {
    struct Case {
        const char* what;
        Position bonus;
        std::vector<Position> walls;
        bool caught;
    } cases[] = {
        {"knight's move away", {41, 22}, {}, true},
        {"two cells away", {40, 18}, {}, true},
        {"two cells away behind a wall", {40, 18}, {{40, 19}}, false},
        {"three cells away", {43, 20}, {}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        for (Position w : c.walls) Wall(w.x, w.y);
        Trap(40, 20);
        Bonus(c.bonus.x, c.bonus.y);
        ExplodeTrap(40, 20);
        const Position now{Match.bonus.x, Match.bonus.y};
        // The blast reaches the bonus exactly when it has moved. The wall at (40, 19) shields (40,
        // 18), and three cells is too far.
        EXPECT_EQ(now != c.bonus, c.caught) << c.what;
        EXPECT_EQ(ContentAt(now.x, now.y), CONTENT_BONUS) << c.what;
        if (c.caught) {
            EXPECT_EQ(ContentAt(c.bonus.x, c.bonus.y), CONTENT_EMPTY) << c.what;
            // The old cell shows the blast, while the new one must show the bonus itself.
            EXPECT_EQ(Text(c.bonus.x, c.bonus.y, 1), "*") << c.what;
            EXPECT_NE(Text(now.x, now.y, 1), " ") << c.what; // drawn at once
            EXPECT_NE(Text(now.x, now.y, 1), "*") << c.what;
        }
    }
}

TEST_F(TrapTest, ANeighbouringTrapSurvivesABlastAndKeepsItsOwnChance) {
    Trap(40, 20);
    Trap(41, 20);
    ExplodeTrap(40, 20);
    EXPECT_EQ(Exploded(), 1);
    EXPECT_EQ(ContentAt(41, 20), CONTENT_TRAP);
    // The blast hides the neighbour on the screen only; its content and table entry stay.
    EXPECT_EQ(Text(41, 20, 1), "*");
    ClearBlasts(); // the next tick
    EXPECT_EQ(Exploded(), 0);
    EXPECT_EQ(TrapIndexAt(40, 20), 0);
    EXPECT_EQ(ContentAt(40, 20), CONTENT_EMPTY);
    // Reads x 38 to 42: the exploded trap's cell is blank and the sun at 41 is drawn again.
    EXPECT_EQ(Text(38, 20, 5), std::string("  ") + " " + SUN + " ");
    EXPECT_EQ(Text(40, 18, 1), " ");
    // A head coming by (42, 21) gives the other its chance, 1 in 3 on the diagonal.
    PlaceStraightWorm(1, {42, 22}, DIR_UP, 3);
    // One number is enough because the first trap is gone; still in place, it would be a knight's
    // move from the head and have a chance of its own.
    PushRandom({2});
    MoveWorm(1);
    EXPECT_EQ(Exploded(), 1);
    // The surviving trap keeps table index 2 although entry 1 has been freed.
    EXPECT_EQ(Match.level.pendingExplosions.index[1], 2);
}

TEST_F(TrapTest, ATrapSetOffTwiceInATickIsListedTwiceAndClearedOnce) {
    Match.settings.players = 2;
    Trap(40, 20);
    PlaceStraightWorm(1, {38, 21}, DIR_RIGHT, 20); // to (39, 21): a diagonal
    PlaceStraightWorm(2, {42, 19}, DIR_LEFT, 20);  // to (41, 19): a diagonal
    PushRandom({2, 2});
    MoveWorm(1);
    MoveWorm(2);
    ASSERT_EQ(Exploded(), 2);
    // The exploded trap can still be set off by the second worm in the same tick, so both list
    // entries name trap 1, and ClearBlasts has to cope with the repeat.
    EXPECT_EQ(Match.level.pendingExplosions.index[1], 1);
    EXPECT_EQ(Match.level.pendingExplosions.index[2], 1);
    // Two blasts at six segments each: 20 - 6 - 6 = 8.
    EXPECT_EQ(Length(1), 8); // both blasts hit both
    EXPECT_EQ(Length(2), 8);
    ClearBlasts();
    EXPECT_EQ(Exploded(), 0);
    EXPECT_FALSE(Match.level.traps[1].used);
    EXPECT_EQ(ContentAt(40, 20), CONTENT_EMPTY);
    EXPECT_EQ(Text(40, 20, 1), " ");
}

TEST_F(TrapTest, AHeadEnteringATrapSetsItOffAndKeepsTheCellWhenTheTrapIsCleared) {
    Trap(31, 10);
    PlaceStraightWorm(1, {30, 10}, DIR_RIGHT, 10);
    PushRandom({99});
    MoveWorm(1);
    EXPECT_EQ(Undrawn(), 1u); // its own cell is not tested again
    EXPECT_EQ(Exploded(), 1);
    // Ten less six leaves x 28 to 31, which is why 27 is blank further down.
    EXPECT_EQ(Length(1), 4);
    EXPECT_EQ(ContentAt(31, 10), 1);
    EXPECT_EQ(Text(31, 10, 1), "@");
    ClearBlasts();
    EXPECT_FALSE(Match.level.traps[1].used);
    // Clearing frees the table entry but must not empty the cell, which now belongs to the worm's
    // head.
    EXPECT_EQ(ContentAt(31, 10), 1);
    EXPECT_EQ(Text(28, 10, 4), "ooo@");
    EXPECT_EQ(Text(32, 10, 2), "  ");
    EXPECT_EQ(Text(27, 10, 1), " ");
}

TEST_F(TrapTest, AWormThatDiesEnteringATrapLeavesNothingBehind) {
    for (int w : {1, 3}) {
        SetUp();
        Trap(31, 10);
        PlaceStraightWorm(w, {30, 10}, DIR_RIGHT, 4);
        // Four segments are fewer than the six a blast takes, so the worm dies on the cell it has
        // just entered.
        MoveWorm(w);
        EXPECT_EQ(Match.worm[w].status, WORM_DIED) << w;
        ClearBlasts();
        // Redrawing after the clearing would bring back any segment the dead worm had left behind.
        RedrawWorms(false);
        // Spans the worm's cells, 27 to 31, and the blast's reach along the row, 29 to 33, with a
        // margin.
        for (int x = 25; x <= 35; ++x) {
            EXPECT_EQ(Text(x, 10, 1), " ") << "worm " << w << " x " << x;
            EXPECT_EQ(ContentAt(x, 10), CONTENT_EMPTY) << "worm " << w << " x " << x;
        }
    }
}

} // namespace
