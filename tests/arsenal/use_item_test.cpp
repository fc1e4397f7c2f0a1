#include "arsenal/item_display.h"
#include "arsenal/selection.h"
#include "arsenal/use_item.h"
#include "arsenal_fixture.h"

#include <string>

namespace {

std::string Repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

TEST_F(ArsenalTest, TheItemDisplayShowsTheNameAndOneIconPerItemFifteenToARow) {
    Match.settings.players = 2;
    struct Case {
        int p, kind, count;
        int nameX;
        const char* name;
        int colour;
        std::string row47, row48; // the 15 icon cells of each row
        int iconColour;
    } cases[] = {
        {1, KIND_STINGER, 20, 6, "Stinger", 11, Repeat("■", 15), Repeat("■", 5) + Repeat(" ", 10),
         11},
        {1, KIND_PHASESHIFT, 3, 3, "Phaseshift", 11, Repeat("|", 3) + Repeat(" ", 12),
         Repeat(" ", 15), 9},
        {2, KIND_SMASHER, 30, 69, "Smasher", 10, Repeat("◄", 15), Repeat("◄", 15), 10},
        {2, KIND_BUDDYWORM, 16, 69, "Buddyworm", 10, Repeat("@", 15), "@" + Repeat(" ", 14), 2},
        {1, KIND_LASER, 0, 3, "", 0, Repeat(" ", 15), Repeat(" ", 15), 0},
    };
    for (const Case& c : cases) {
        // What the display showed before is cleared: a full name and two full rows of icons.
        Give(c.p, KIND_IMMUNITY, 30);
        DrawItemDisplay(c.p);
        Give(c.p, c.kind, c.count);
        DrawItemDisplay(c.p);
        const int left = c.p == 1 ? 2 : 65;
        const int nameField = c.p == 1 ? 3 : 69;
        const std::string name = c.name;
        std::string field(10, ' ');
        field.replace(static_cast<size_t>(c.nameX - nameField), name.size(), name);
        EXPECT_EQ(Text(nameField, 46, 10), field) << c.name;
        if (!name.empty()) {
            EXPECT_EQ(Fg(c.nameX, 46), c.colour) << c.name;
            EXPECT_EQ(Fg(left, 47), c.iconColour) << c.name;
        }
        EXPECT_EQ(Text(left, 47, 15), c.row47) << c.name;
        EXPECT_EQ(Text(left, 48, 15), c.row48) << c.name;
    }
    // Player 1's display ends at column 16 and player 2's begins at 65: the panel frame between
    // them is left alone.
    EXPECT_EQ(Text(17, 47, 1), " ");
    EXPECT_EQ(Text(64, 47, 1), " ");
}

TEST_F(ArsenalTest, WithOneKindHeldNextAndPreviousNeitherChangeNorDraw) {
    Give(1, KIND_BLOCKER, 4);
    DrawItemDisplay(1);
    const uint64_t writes = Console.cellWrites;
    EXPECT_FALSE(SelectNextItem(1));
    EXPECT_FALSE(SelectPreviousItem(1));
    EXPECT_EQ(Match.arsenal[1].selected, KIND_BLOCKER);
    EXPECT_EQ(Console.cellWrites, writes);
    // With a second kind the selection moves and the display follows.
    Match.arsenal[1].count[KIND_FOOD] = 2;
    EXPECT_TRUE(SelectNextItem(1));
    EXPECT_EQ(Text(3, 46, 10), "      Food");
    EXPECT_EQ(Text(2, 47, 3), "|| ");
}

TEST_F(ArsenalTest, TheLastItemOfAKindBlocksTheUseKeyFor20TicksUnlessTheSelectionIsStepped) {
    PlaceStraightWorm(1, {10, 30}, DIR_RIGHT, 5);
    Give(1, KIND_FOOD, 2);
    Give(1, KIND_STINGER, 1);
    PushKey(KEY_ENTER);
    PlayTick();
    EXPECT_EQ(Match.arsenal[1].count[KIND_STINGER], 0);
    EXPECT_EQ(Match.arsenal[1].selected, KIND_FOOD);
    EXPECT_EQ(Text(3, 46, 10), "      Food");
    // The use key held down: no Food is eaten for 20 ticks, then the next press works.
    for (int i = 0; i < 20; ++i) {
        PushKey(KEY_ENTER);
        PlayTick();
    }
    EXPECT_EQ(Match.arsenal[1].count[KIND_FOOD], 2);
    PushKey(KEY_ENTER);
    PlayTick();
    EXPECT_EQ(Match.arsenal[1].count[KIND_FOOD], 1);

    // Stepping the selection ends the block at once, though only Food is left to select.
    Give(1, KIND_STINGER, 1);
    PlayTick(); // the Stinger's flight gives no trouble: the Food is no weapon
    Match.arsenal[1].count[KIND_FOOD] = 1;
    Match.arsenal[1].selected = KIND_STINGER;
    PushKey(KEY_ENTER);
    PlayTick(); // the last Stinger: Food selected, use blocked
    ASSERT_EQ(Match.worm[1].useCooldown, 20);
    PushKeys("+");
    PushKey(KEY_ENTER);
    PlayTick(); // the selection step is applied, the use waits in the queue
    PlayTick();
    EXPECT_EQ(Match.arsenal[1].count[KIND_FOOD], 0);
}

TEST_F(ArsenalTest, FoodGrowsTheWormByOneUpTo99AndIsRefusedWhileFrozenOrHalted) {
    struct Case {
        int length;
        bool frozen, halted;
        int lengthAfter, countAfter;
    } cases[] = {
        {10, false, false, 11, 1}, {98, false, false, 99, 1},
        {99, false, false, 99, 1}, // eaten, no growth
        {10, true, false, 10, 2},  {10, false, true, 10, 2},
    };
    for (const Case& c : cases) {
        Worm& worm = Match.worm[1];
        worm.length = static_cast<uint8_t>(c.length);
        worm.frozen = c.frozen;
        worm.haltedByShield = c.halted;
        Give(1, KIND_FOOD, 2);
        UseItem(1);
        EXPECT_EQ(worm.length, c.lengthAfter) << c.length;
        EXPECT_EQ(Match.arsenal[1].count[KIND_FOOD], c.countAfter) << c.length;
        if (c.countAfter == 1) {
            EXPECT_EQ(Text(13, 50, 2), std::to_string(c.lengthAfter)) << c.length;
            // The new segment waits off the arena: the tail stays put for a move.
            if (c.lengthAfter > c.length) {
                EXPECT_EQ(worm.body[worm.length], PARKED);
            }
        }
    }
}

TEST_F(ArsenalTest, ALaserOrASecondShotIsRefusedWhileTheOwnProjectileFlies) {
    PlaceStraightWorm(1, {10, 30}, DIR_RIGHT, 5);
    Give(1, KIND_LASER, 2);
    Give(1, KIND_STINGER, 2);
    UseItem(1);
    for (int flying = 0; flying < 2; ++flying) {
        Match.arsenal[1].selected = KIND_LASER;
        UseItem(1);
        EXPECT_EQ(Match.arsenal[1].count[KIND_LASER], 2) << flying;
        EXPECT_FALSE(Match.level.laser[1].requested) << flying;
        EXPECT_EQ(Match.worm[1].laserRecharge, 0) << flying;
        Match.arsenal[1].selected = KIND_STINGER;
        UseItem(1); // nor a second Stinger
        EXPECT_EQ(Match.arsenal[1].count[KIND_STINGER], 1) << flying;
        PlayTick(); // from requested to in flight
        ASSERT_TRUE(Match.level.projectile[1].active);
    }
}

TEST_F(ArsenalTest, TheLaserColoursItsNameAndIconsByItsRechargeTickByTick) {
    PlaceStraightWorm(1, {10, 30}, DIR_RIGHT, 5);
    Give(1, KIND_LASER, 3);
    DrawItemDisplay(1);
    EXPECT_EQ(Fg(8, 46), 11);
    UseItem(1);
    EXPECT_EQ(Text(8, 46, 5), "Laser");
    EXPECT_EQ(Text(2, 47, 3), "-- ");
    const int expected[] = {8, 8, 4, 4, 12, 12, 11}; // after the shot, then after ticks 1-6
    for (int t = 0; t <= 6; ++t) {
        if (t > 0) PlayTick();
        EXPECT_EQ(Fg(8, 46), expected[t]) << "tick " << t;
        EXPECT_EQ(Fg(3, 47), expected[t]) << "tick " << t;
    }
    // Ready again: the second shot goes off.
    UseItem(1);
    EXPECT_EQ(Match.arsenal[1].count[KIND_LASER], 1);
}

TEST_F(ArsenalTest, ALevelStartsWithBothPlayersItemDisplaysDrawn) {
    Match.settings.players = 2;
    Match.levelNo = 1;
    Match.arsenal[1].count[KIND_WORMHOLE] = 2;
    Match.arsenal[1].count[KIND_CLOAKER] = 1;
    Give(2, KIND_SHIELD, 1); // never selected, never shown
    SetUpLevel("Level 1 ");
    EXPECT_EQ(Text(3, 46, 10), "   Cloaker");
    EXPECT_EQ(Text(2, 47, 2), "* ");
    EXPECT_EQ(Fg(2, 47), 1);
    EXPECT_EQ(Match.arsenal[2].selected, 1);
    EXPECT_EQ(Text(69, 46, 10), std::string(10, ' '));
    EXPECT_EQ(Text(65, 47, 15), std::string(15, ' '));
}
