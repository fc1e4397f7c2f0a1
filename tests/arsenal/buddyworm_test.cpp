#include "arsenal/buddyworm.h"
#include "arsenal/damage.h"
#include "arsenal/use_item.h"
#include "arsenal_fixture.h"

#include <string>

// Both entrances closed as they are once the players' worms have come in; player 1's worm has
// come in and stands frozen at (40, 20), out of every way, so that the level goes on around it.
class BuddywormTest : public ArsenalTest {
  protected:
    void SetUp() override {
        ArsenalTest::SetUp();
        for (Position e : {Position{1, 5}, Position{80, 41}}) {
            Wall(e.x, e.y, 0xBA);
            Wall(e.x, e.y - 1, 0xBA);
            Wall(e.x, e.y + 1, 0xBA);
        }
        PlaceStraightWorm(1, {40, 20}, DIR_DOWN, 5);
        Match.worm[1].frozen = true;
    }
    // Player p (1 or 2) launches his buddyworm with the use key's action.
    static void Launch(int p) {
        Give(p, KIND_BUDDYWORM, 2);
        UseItem(p);
    }
    static Worm& Buddy(int p) { return Match.worm[p + 2]; }
    // Player 1 stands frozen at (20, 20) facing right, where his shots fly along row 20; his
    // buddyworm heads up column 26 and crosses that row in the next ticks.
    static void AimFromAStandstill() {
        PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 5);
        PlaceStraightWorm(3, {26, 19}, DIR_UP, 6);
        Buddy(1).lifeTimer = BUDDYWORM_LIFE;
    }
};

TEST_F(BuddywormTest, ALaunchOpensTheEntranceWithItsPostsCappedAndTheBuddywormWaitsOutside) {
    struct Case {
        int p;
        Position cell, start;
        const char *above, *below;
        Direction heading;
    } cases[] = {
        {1, {1, 5}, {0, 5}, "╝", "╗", DIR_RIGHT},
        {2, {80, 41}, {81, 41}, "╚", "╔", DIR_LEFT},
    };
    for (const Case& c : cases) {
        SetUp();
        Match.settings.players = 2;
        PlaceStraightWorm(2, {60, 30}, DIR_UP, 5);
        Launch(c.p);
        EXPECT_EQ(Match.arsenal[c.p].count[KIND_BUDDYWORM], 1) << c.p;
        EXPECT_EQ(Text(c.cell.x, c.cell.y - 1, 1), c.above) << c.p;
        EXPECT_EQ(Fg(c.cell.x, c.cell.y - 1), 9) << c.p;
        EXPECT_EQ(Text(c.cell.x, c.cell.y, 1), " ") << c.p;
        EXPECT_EQ(Text(c.cell.x, c.cell.y + 1, 1), c.below) << c.p;
        EXPECT_EQ(ContentAt(c.cell.x, c.cell.y), CONTENT_EMPTY) << c.p;
        // The arena keeps the posts as the level has them.
        EXPECT_EQ(Match.arena[c.cell.x][c.cell.y - 1].glyph, 0xBA) << c.p;
        EXPECT_EQ(Match.arena[c.cell.x][c.cell.y].glyph, ' ') << c.p;
        const Worm& b = Buddy(c.p);
        EXPECT_TRUE(b.active) << c.p;
        EXPECT_EQ(b.body[1], c.start) << c.p;
        EXPECT_EQ(b.direction, c.heading) << c.p;
        EXPECT_EQ(b.lifeTimer, 1500) << c.p;
        EXPECT_EQ(b.length, 0) << c.p;
        EXPECT_EQ(b.status, WORM_ALIVE) << c.p;
    }
}

TEST_F(BuddywormTest, TheBuddywormComesInStraightForThreeMovesAndIsSteeredFromThen) {
    // A wall in its row: met on the second or third move it is run into, met on the fourth it is
    // steered round.
    struct Case {
        int wallColumn;
        bool crashes;
    } cases[] = {{2, true}, {3, true}, {4, false}};
    for (const Case& c : cases) {
        SetUp();
        Wall(c.wallColumn, 5);
        Launch(1);
        Ticks(4);
        EXPECT_EQ(Buddy(1).active, !c.crashes) << c.wallColumn;
        if (c.crashes) {
            EXPECT_EQ(Buddy(1).status, WORM_CRASHED) << c.wallColumn;
            EXPECT_EQ(Match.level.message.text, "Buddyworm crashed") << c.wallColumn;
            EXPECT_EQ(Match.level.message.colour, 11) << c.wallColumn;
            EXPECT_FALSE(Match.level.levelOver) << c.wallColumn;
        } else {
            EXPECT_EQ(Head(3), (Position{3, 6})) << c.wallColumn; // turned down
        }
    }
}

TEST_F(BuddywormTest, NothingHurtsTheBuddywormBeforeItsSeventhMoveWhenTheEntranceCloses) {
    Launch(1);
    for (int move = 1; move <= 6; ++move) {
        PlayTick();
        const int length = Buddy(1).length;
        LoseSegment(3);
        EXPECT_EQ(Buddy(1).length, length) << move;
        EXPECT_EQ(ContentAt(1, 5), 3) << move; // its tail is still in the entrance
    }
    EXPECT_EQ(Text(1, 4, 1), "╝");
    PlayTick(); // the seventh move: the tail leaves the entrance, which closes
    EXPECT_EQ(Text(1, 4, 1), "║");
    EXPECT_EQ(Text(1, 5, 1), "║");
    EXPECT_EQ(Text(1, 6, 1), "║");
    EXPECT_EQ(ContentAt(1, 5), CONTENT_WALL);
    EXPECT_EQ(Text(2, 5, 6), "ooooo@");
    LoseSegment(3);
    EXPECT_EQ(Buddy(1).length, 5);
    EXPECT_EQ(Text(2, 5, 6), " oooo@");
}

TEST_F(BuddywormTest, ABuddywormLeaves1500TicksAfterItsLaunchOneSegmentATick) {
    Launch(1);
    Ticks(1499);
    ASSERT_TRUE(Buddy(1).active);
    EXPECT_EQ(Buddy(1).length, 6);
    for (int left = 5; left >= 1; --left) {
        PlayTick();
        EXPECT_EQ(Buddy(1).length, left);
        EXPECT_NE(Match.level.message.text, "Buddyworm left");
    }
    PlayTick();
    EXPECT_FALSE(Buddy(1).active);
    EXPECT_EQ(Match.level.message.text, "Buddyworm left");
    EXPECT_EQ(Match.level.message.colour, 11);
    for (int x = 2; x <= 79; ++x)
        for (int y = 2; y <= 44; ++y)
            if (ContentAt(x, y) == 3) ADD_FAILURE() << "(" << x << ", " << y << ") is still its";
    // The next one may come now.
    Launch(1);
    EXPECT_TRUE(Buddy(1).active);
}

TEST_F(BuddywormTest, WhatAShrinkingBuddywormEatsCountsForItsPlayer) {
    struct Case {
        int w, kind;
        int points1, points2, length1, length2;
    } cases[] = {
        {3, 1, 10, 0, 5, 5},              // a normal bonus
        {4, BONUS_PLAYER2, 0, 40, 5, 5},  // player 2's own bonus
        {4, BONUS_PLAYER1, 0, 10, 5, 5},  // the other player's
        {3, BONUS_FIRST_AID, 0, 0, 9, 5}, // First aid to its player's worm
    };
    for (const Case& c : cases) {
        SetUp();
        Match.settings.players = 2;
        PlaceStraightWorm(2, {60, 30}, DIR_UP, 5);
        Match.worm[2].frozen = true;
        PlaceStraightWorm(c.w, {30, 10}, DIR_RIGHT, 4);
        Match.worm[c.w].lifeTimer = 0; // leaving
        Bonus(32, 10, c.kind);
        Ticks(2);
        EXPECT_EQ(Match.worm[c.w].length, 2) << c.kind;
        EXPECT_EQ(Match.scores.levelScore[1][1], c.points1) << c.kind;
        EXPECT_EQ(Match.scores.levelScore[2][1], c.points2) << c.kind;
        EXPECT_EQ(Match.worm[1].length, c.length1) << c.kind;
        EXPECT_EQ(Match.worm[2].length, c.length2) << c.kind;
    }
}

TEST_F(BuddywormTest, APlayersOwnShotsHitHisBuddywormButAReverserDoesNothingToIt) {
    struct Case {
        int kind;
        int length;
    } cases[] = {{KIND_STINGER, 5}, {KIND_LASER, 5}, {KIND_REVERSER, 6}};
    for (const Case& c : cases) {
        SetUp();
        AimFromAStandstill();
        Give(1, c.kind, 1);
        UseItem(1);
        Ticks(2);
        EXPECT_EQ(Buddy(1).length, c.length) << c.kind;
        EXPECT_EQ(Buddy(1).reversedTimer, 0) << c.kind;
        EXPECT_NE(Match.level.message.text, "Controls reversed") << c.kind;
    }
}

TEST_F(BuddywormTest, AFreezerStopsTheBuddywormUntilItThaws) {
    AimFromAStandstill();
    Give(1, KIND_FREEZER, 1);
    UseItem(1);
    Ticks(10); // hit, and the freeze wave runs up to the head
    ASSERT_TRUE(Buddy(1).frozen);
    const Position frozenAt = Head(3);
    Ticks(40);
    EXPECT_EQ(Head(3), frozenAt);
    EXPECT_EQ(Fg(frozenAt.x, frozenAt.y), 15);
    for (int t = 0; t < 400 && Buddy(1).frozen; ++t) PlayTick();
    EXPECT_FALSE(Buddy(1).frozen);
    PlayTick();
    EXPECT_NE(Head(3), frozenAt);
}

TEST_F(BuddywormTest, NoSecondBuddywormWhileTheFirstIsInTheArenaEvenLeaving) {
    Launch(1);
    Ticks(10);
    Buddy(1).lifeTimer = 0; // leaving now
    PlayTick();
    ASSERT_EQ(Buddy(1).length, 5);
    const Position head = Head(3);
    UseItem(1);
    EXPECT_EQ(Match.arsenal[1].count[KIND_BUDDYWORM], 1);
    EXPECT_EQ(Head(3), head);
    EXPECT_EQ(Buddy(1).length, 5);
    EXPECT_EQ(ContentAt(1, 5), CONTENT_WALL); // the entrance stays shut
}

TEST_F(BuddywormTest, NoLaunchBeforeThePlayersWormHasComeIn) {
    Match.worm[1].growth = Match.settings.startLength; // still coming in
    Launch(1);
    EXPECT_EQ(Match.arsenal[1].count[KIND_BUDDYWORM], 2);
    EXPECT_FALSE(Buddy(1).active);
    EXPECT_EQ(ContentAt(1, 5), CONTENT_WALL);
}

TEST_F(BuddywormTest, ABuddywormThatLosesItsLastSegmentDies) {
    Match.settings.players = 2;
    PlaceStraightWorm(2, {60, 30}, DIR_UP, 5);
    PlaceStraightWorm(4, {30, 10}, DIR_RIGHT, 1);
    LoseSegment(4);
    EXPECT_FALSE(Buddy(2).active);
    EXPECT_EQ(Buddy(2).status, WORM_DIED);
    EXPECT_EQ(ContentAt(30, 10), CONTENT_EMPTY);
    EXPECT_EQ(At(30, 10), " ");
    EXPECT_EQ(Match.level.message.text, "Buddyworm died");
    EXPECT_EQ(Match.level.message.colour, 10);
    EXPECT_FALSE(Match.level.levelOver);
    // A new one comes in alive.
    Launch(2);
    EXPECT_EQ(Buddy(2).status, WORM_ALIVE);
}
