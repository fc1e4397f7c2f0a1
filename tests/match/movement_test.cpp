#include "match/movement.h"
#include "match/play_level.h"
#include "match/take_bonus.h"
#include "play_fixture.h"
#include "world/bonus.h"
#include "world/worms.h"

using MovementTest = PlayTest;

TEST_F(MovementTest, AWormEntersGrowingAndItsEntranceClosesOnTheSixthMove) {
    Match.worm[1].body[1] = Position{0, 5}; // just outside the entrance, length 0
    for (int move = 1; move <= 5; ++move) {
        MoveWorm(1);
        EXPECT_EQ(Match.worm[1].length, move);
        EXPECT_EQ(Head(1), (Position{static_cast<uint8_t>(move), 5}));
    }
    EXPECT_EQ(Text(1, 5, 5), "oooo@");
    EXPECT_EQ(Fg(1, 5), 11);
    EXPECT_EQ(ContentAt(1, 5), 1);
    EXPECT_EQ(Text(13, 50, 1), "5");
    EXPECT_EQ(Match.worm[1].growth, 5);

    MoveWorm(1); // the sixth move: the tail leaves the entrance, which closes behind it
    EXPECT_EQ(Match.worm[1].length, 5);
    EXPECT_EQ(Match.worm[1].growth, 7);
    EXPECT_EQ(Text(1, 4, 1), "║");
    EXPECT_EQ(Text(1, 5, 6), "║oooo@");
    EXPECT_EQ(Text(1, 6, 1), "║");
    EXPECT_EQ(Fg(1, 5), 9);
    EXPECT_EQ(ContentAt(1, 5), CONTENT_WALL);
    EXPECT_EQ(Match.arena[1][5].glyph, 0xBA);

    MoveWorm(1); // from now on the tail is erased at every move
    EXPECT_EQ(Text(2, 5, 6), " oooo@");
    EXPECT_EQ(ContentAt(2, 5), CONTENT_EMPTY);
}

TEST_F(MovementTest, AnEntranceStaysOpenWhileTheBuddywormIsStillComingIn) {
    PlaceStraightWorm(1, {20, 5}, DIR_RIGHT, 5);
    Match.worm[3].active = true;
    Match.worm[3].growth = 3; // still entering
    Match.worm[3].length = 0;
    MoveWorm(1);
    EXPECT_EQ(ContentAt(1, 5), CONTENT_EMPTY);
    Match.worm[3].growth = 8;
    MoveWorm(1);
    EXPECT_EQ(ContentAt(1, 5), CONTENT_WALL);
}

TEST_F(MovementTest, AShieldStopsTheWormOneCellShortUntilAValidTurn) {
    Match.arsenal[1].count[KIND_SHIELD] = 1;
    PlaceStraightWorm(1, {78, 20}, DIR_RIGHT, 5);
    Match.queue[1].count = 2; // commands in the queue are dropped by the stop
    PlayTick();
    EXPECT_EQ(Head(1), (Position{79, 20}));
    PlayTick(); // the border is next: the Shield saves the worm
    EXPECT_EQ(Head(1), (Position{79, 20}));
    EXPECT_EQ(Match.worm[1].status, WORM_ALIVE);
    EXPECT_TRUE(Match.worm[1].haltedByShield);
    EXPECT_EQ(Match.arsenal[1].count[KIND_SHIELD], 0);
    EXPECT_EQ(Match.queue[1].count, 0);
    EXPECT_EQ(Match.level.message.text, "Shield used");
    EXPECT_EQ(Match.level.message.colour, 11);
    for (int i = 0; i < 6; ++i) PlayTick();
    EXPECT_EQ(Head(1), (Position{79, 20}));
    EXPECT_EQ(Text(75, 20, 5), "oooo@");
    EXPECT_EQ(Text(32, 46, 17), " [ Shield used ] "); // the message line shows it by now
    EXPECT_EQ(Fg(35, 46), 11);
    EXPECT_EQ(Fg(32, 46), 9);

    // Right again is a valid turn: it releases the worm, which now drives into the wall.
    PushExtended(SCAN_RIGHT);
    PlayTick();
    EXPECT_FALSE(Match.worm[1].haltedByShield);
    EXPECT_EQ(Match.worm[1].status, WORM_ALIVE);
    PlayTick();
    EXPECT_EQ(Match.worm[1].status, WORM_CRASHED);
    EXPECT_TRUE(Match.level.levelOver);
    EXPECT_EQ(Head(1), (Position{79, 20}));
}

TEST_F(MovementTest, AWormBoxedInOnAllSidesCrashesDespiteItsShields) {
    struct Case {
        const char* what;
        bool blockUp, blockDown, otherWormBoxedIn;
        bool crashes;
    } cases[] = {
        {"one way out", true, false, false, false},
        {"walls all round", true, true, false, true},
        // The only way out is the other player's worm: open unless that worm is boxed in itself.
        {"other worm free", true, true, false, false},
        {"other worm boxed in", true, true, true, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Match.arsenal[1].count[KIND_SHIELD] = 3;
        PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 3);
        Wall(21, 20);
        if (c.blockUp) Wall(20, 19);
        bool other = std::string(c.what).find("other") != std::string::npos;
        if (other) {
            PlaceWorm(2, {{30, 30}, {20, 21}}, DIR_LEFT); // its tail lies below worm 1's head
            if (c.otherWormBoxedIn) {
                Wall(30, 29), Wall(30, 31), Wall(29, 30), Wall(31, 30);
            }
        } else if (c.blockDown) {
            Wall(20, 21);
        }
        MoveWorm(1);
        EXPECT_EQ(Match.worm[1].status == WORM_CRASHED, c.crashes) << c.what;
        EXPECT_EQ(Match.arsenal[1].count[KIND_SHIELD], c.crashes ? 3 : 2) << c.what;
        EXPECT_EQ(Match.level.levelOver, c.crashes) << c.what;
        EXPECT_EQ(Head(1), (Position{20, 20})) << c.what;
    }
}

TEST_F(MovementTest, AWormCrashesIntoWormsAndItself) {
    struct Case {
        int w;
        Position head;
        Direction d;
        Position obstacle;
        int obstacleWorm;
    } cases[] = {
        {1, {20, 20}, DIR_UP, {20, 19}, 2},
        {2, {20, 20}, DIR_LEFT, {19, 20}, 1},
        {1, {20, 20}, DIR_DOWN, {20, 21}, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(c.w, c.head, c.d, 4);
        PlaceWorm(c.obstacleWorm, {c.obstacle}, DIR_LEFT);
        MoveWorm(c.w);
        EXPECT_EQ(Match.worm[c.w].status, WORM_CRASHED);
        EXPECT_EQ(Head(c.w), c.head);
    }
    // Into its own body: a worm that turns back on itself.
    SetUp();
    PlaceWorm(1, {{20, 20}, {21, 20}, {21, 21}, {20, 21}, {19, 21}}, DIR_DOWN);
    MoveWorm(1);
    EXPECT_EQ(Match.worm[1].status, WORM_CRASHED);
}

TEST_F(MovementTest, APhasedWormPassesThroughAnInnerWallButNotTheBorder) {
    Wall(22, 20, 0xB1);
    PlaceStraightWorm(1, {21, 20}, DIR_RIGHT, 3);
    Match.worm[1].phased = true;
    MoveWorm(1);
    EXPECT_EQ(Head(1), (Position{22, 20}));
    EXPECT_EQ(ContentAt(22, 20), CONTENT_PHASED_1);
    EXPECT_EQ(Text(20, 20, 3), "oo@");
    EXPECT_EQ(Fg(22, 20), 9); // a phasing worm is blue
    MoveWorm(1);
    MoveWorm(1);
    EXPECT_EQ(ContentAt(22, 20), CONTENT_PHASED_1); // the tail is still inside
    MoveWorm(1);
    EXPECT_EQ(ContentAt(22, 20), CONTENT_WALL);
    EXPECT_EQ(Text(22, 20, 1), "▒");
    EXPECT_EQ(Attr(22, 20), 9);
    EXPECT_EQ(Match.arena[22][20].glyph, 0xB1);

    // The border still stops it.
    SetUp();
    PlaceStraightWorm(1, {79, 20}, DIR_RIGHT, 3);
    Match.worm[1].phased = true;
    MoveWorm(1);
    EXPECT_EQ(Match.worm[1].status, WORM_CRASHED);
}

TEST_F(MovementTest, ACrashedBuddywormDisappearsAndTheLevelGoesOn) {
    PlaceStraightWorm(3, {30, 10}, DIR_UP, 6);
    Wall(30, 9);
    MoveWorm(3);
    EXPECT_FALSE(Match.worm[3].active);
    EXPECT_EQ(Match.worm[3].status, WORM_CRASHED);
    EXPECT_EQ(Match.worm[3].body[1], PARKED);
    EXPECT_EQ(Match.worm[3].growth, 8);
    EXPECT_FALSE(Match.level.levelOver);
    EXPECT_EQ(Match.level.message.text, "Buddyworm crashed");
    EXPECT_EQ(Match.level.message.colour, 11);
    for (int y = 10; y <= 15; ++y) {
        EXPECT_EQ(Text(30, y, 1), " ");
        EXPECT_EQ(ContentAt(30, y), CONTENT_EMPTY);
    }
    // A buddyworm crashes even with its player's Shields in stock.
    Match.arsenal[2].count[KIND_SHIELD] = 5;
    PlaceStraightWorm(4, {30, 10}, DIR_UP, 6);
    MoveWorm(4);
    EXPECT_FALSE(Match.worm[4].active);
    EXPECT_EQ(Match.level.message.colour, 10);
}

TEST_F(MovementTest, TheTailUncoversATrapAndTheHeadNotesTheBonus) {
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 3);
    Match.content[18][20] = CONTENT_TRAP; // a trap laid under the tail
    Match.content[21][20] = CONTENT_BONUS;
    MoveWorm(1);
    EXPECT_EQ(Text(18, 20, 1), "☼");
    EXPECT_EQ(Fg(18, 20), 4);
    EXPECT_EQ(ContentAt(18, 20), CONTENT_TRAP);
    EXPECT_EQ(Match.bonus.taker, 1);
    EXPECT_EQ(ContentAt(21, 20), 1);
}

TEST_F(MovementTest, WormColoursFollowTheirStates) {
    struct Case {
        int w;
        bool frozen, immune, phased;
        bool withFrozen;
        int colour;
    } cases[] = {
        {1, false, false, false, false, 11}, {2, false, false, false, false, 10},
        {3, false, false, false, false, 3},  {4, false, false, false, false, 2},
        {1, true, false, false, true, 15},   {1, true, false, false, false, 11},
        {2, true, true, false, true, 13},    {1, false, true, true, false, 9},
        {3, false, true, true, false, 3}, // a buddyworm never shows immunity or phasing
        {4, true, false, false, true, 15},
    };
    for (const Case& c : cases) {
        Worm& worm = Match.worm[c.w];
        worm.frozen = c.frozen;
        worm.immune = c.immune;
        worm.phased = c.phased;
        EXPECT_EQ(WormColour(c.w, c.withFrozen), c.colour) << (&c - cases);
        worm = Worm{};
    }
    EXPECT_EQ(EffectColour(EFFECT_NORMAL, 2), 10);
    EXPECT_EQ(EffectColour(EFFECT_CLOAK, 3), 3);
    EXPECT_EQ(EffectColour(EFFECT_FREEZE, 1), 15);
    EXPECT_EQ(EffectColour(EFFECT_PHASE, 1), 9);
    EXPECT_EQ(EffectColour(EFFECT_IMMUNE, 2), 13);
}

// ---------------------------------------------------------------------------------------------
// Effect waves and the thaw

class WaveTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        PlaceStraightWorm(1, {30, 20}, DIR_RIGHT, 10);
    }
    static void StartWave(int effect) {
        Match.worm[1].pendingEffect = static_cast<uint8_t>(effect);
        Match.worm[1].effectWave = Match.worm[1].length;
    }
    // Colours of the worm's segments from the head (30, 20) back to its tail (21, 20).
    static std::string Colours() {
        std::string s;
        for (int x = 30; x >= 21; --x)
            s += ScreenGlyph(x, 20) == ' ' ? '_' : "0123456789ABCDEF"[Fg(x, 20)];
        return s;
    }
};

TEST_F(WaveTest, AFreezeRunsFromTailToHeadAndThawsOneSegmentEveryThreeLengthsLessOne) {
    StartWave(EFFECT_FREEZE);
    EffectWaveStep(1);
    EXPECT_EQ(Colours(), "BBBBBBBBBF");
    for (int i = 2; i <= 9; ++i) EffectWaveStep(1);
    EXPECT_FALSE(Match.worm[1].frozen);
    EffectWaveStep(1); // the tenth tick: white from tail to head, and frozen
    EXPECT_EQ(Colours(), "FFFFFFFFFF");
    EXPECT_TRUE(Match.worm[1].frozen);
    EXPECT_EQ(Match.queue[1].count, 0);

    // The thaw: 29 ticks a step, the first step showing nothing, then a segment from the tail up.
    int ticks = 0;
    std::string seen = Colours();
    std::vector<int> changes;
    while (Match.worm[1].frozen && ticks < 1000) {
        EffectWaveStep(1);
        ++ticks;
        if (Colours() != seen) {
            seen = Colours();
            changes.push_back(ticks);
        }
    }
    EXPECT_EQ(ticks, 11 * 29);
    ASSERT_EQ(changes.size(), 10u);
    EXPECT_EQ(changes.front(), 2 * 29);
    EXPECT_EQ(changes[1], 3 * 29);
    EXPECT_EQ(Colours(), "BBBBBBBBBB");
    EXPECT_EQ(Text(30, 20, 1), "@");
    // 50 ticks after the thaw the normal wave runs once more.
    EXPECT_EQ(Match.worm[1].effectTimer, 50);
}

TEST_F(WaveTest, ACloakWaveBlanksTheWormAndTheNormalWaveBringsItBack) {
    StartWave(EFFECT_CLOAK);
    for (int i = 0; i < 4; ++i) EffectWaveStep(1);
    EXPECT_EQ(Colours(), "BBBBBB____");
    for (int i = 0; i < 6; ++i) EffectWaveStep(1);
    EXPECT_EQ(Colours(), "__________");
    EXPECT_TRUE(Match.worm[1].cloaked);
    EXPECT_EQ(Match.worm[1].effectTimer, 400);
    // A cloaked worm moves unseen.
    MoveWorm(1);
    EXPECT_EQ(Text(31, 20, 1), " ");
    EXPECT_EQ(ContentAt(31, 20), 1);
    // 400 ticks later the normal wave starts from the tail.
    for (int i = 0; i < 400; ++i) EffectWaveStep(1);
    EXPECT_EQ(Match.worm[1].pendingEffect, EFFECT_NORMAL);
    EXPECT_EQ(Fg(22, 20), 11);
    EXPECT_EQ(Text(22, 20, 1), "o");
    for (int i = 0; i < 9; ++i) EffectWaveStep(1);
    EXPECT_FALSE(Match.worm[1].cloaked);
    EXPECT_EQ(Text(22, 20, 10), "ooooooooo@");
}

TEST_F(WaveTest, PhasingAndImmunityExcludeEachOther) {
    StartWave(EFFECT_IMMUNE);
    for (int i = 0; i < 10; ++i) EffectWaveStep(1);
    EXPECT_TRUE(Match.worm[1].immune);
    EXPECT_EQ(Colours(), "DDDDDDDDDD");
    StartWave(EFFECT_PHASE);
    for (int i = 0; i < 10; ++i) EffectWaveStep(1);
    EXPECT_TRUE(Match.worm[1].phased);
    EXPECT_FALSE(Match.worm[1].immune);
    EXPECT_EQ(Match.worm[1].effectTimer, 250);
    EXPECT_EQ(Colours(), "9999999999");
}

TEST_F(MovementTest, PlayerTwoEntersFromTheRightAndItsEntranceCloses) {
    Match.worm[2].body[1] = Position{81, 41};
    Match.worm[2].direction = DIR_LEFT;
    for (int move = 1; move <= 6; ++move) MoveWorm(2);
    EXPECT_EQ(Head(2), (Position{75, 41}));
    EXPECT_EQ(Text(75, 41, 6), "@oooo║");
    EXPECT_EQ(Text(80, 40, 1), "║");
    EXPECT_EQ(Text(80, 42, 1), "║");
    EXPECT_EQ(ContentAt(80, 41), CONTENT_WALL);
    EXPECT_EQ(ContentAt(1, 5), CONTENT_EMPTY); // player 1's entrance is still open
}

TEST_F(MovementTest, AWormComesOutOfAWormholeAndTheEndsCloseBehindIt) {
    // The wormhole has just taken the head from (20, 10) to its far end (60, 30).
    PlaceStraightWorm(1, {20, 10}, DIR_RIGHT, 3);
    Worm& worm = Match.worm[1];
    worm.wormholeOn = true;
    worm.wormholeA = Position{20, 10};
    worm.wormholeB = Position{60, 30};
    worm.body[1] = worm.wormholeB;
    for (Position end : {worm.wormholeA, worm.wormholeB}) {
        Match.content[end.x][end.y] = CONTENT_WALL;
        CellAt(end.x, end.y) = ScreenCell{21, 9};
    }
    MoveWorm(1); // the head stays at the far end for one move
    EXPECT_EQ(Head(1), (Position{60, 30}));
    EXPECT_EQ(worm.status, WORM_ALIVE);
    EXPECT_EQ(Text(60, 30, 1), "§");
    for (int i = 0; i < 2; ++i) MoveWorm(1);
    EXPECT_TRUE(worm.wormholeOn);
    EXPECT_EQ(Text(60, 30, 3), "§o@");
    MoveWorm(1); // every segment is through: both ends close
    EXPECT_FALSE(worm.wormholeOn);
    EXPECT_EQ(Text(20, 10, 1), " ");
    EXPECT_EQ(ContentAt(20, 10), CONTENT_EMPTY);
    EXPECT_EQ(Text(60, 30, 4), " oo@");
    EXPECT_EQ(ContentAt(60, 30), CONTENT_EMPTY);
    EXPECT_EQ(Head(1), (Position{63, 30}));
}

TEST_F(MovementTest, ATurnIntoTheNeckIsRefusedAndDroppedButAOneSegmentWormTurnsFreely) {
    PlaceStraightWorm(1, {20, 20}, DIR_UP, 3);
    Match.queue[1].commands[1] = DIR_DOWN;
    Match.queue[1].commands[2] = DIR_LEFT;
    Match.queue[1].count = 2;
    ApplyCommand(1);
    EXPECT_EQ(Match.worm[1].direction, DIR_UP);
    EXPECT_EQ(Match.queue[1].count, 1); // dropped: the left turn behind it is next
    ApplyCommand(1);
    EXPECT_EQ(Match.worm[1].direction, DIR_LEFT);
    EXPECT_EQ(Match.queue[1].count, 0);

    // One segment at column 78: the parked second slot (79, 50) is no neck.
    PlaceWorm(2, {{78, 30}}, DIR_UP);
    Match.worm[2].haltedByShield = true;
    Match.queue[2].commands[1] = DIR_RIGHT;
    Match.queue[2].count = 1;
    ApplyCommand(2);
    EXPECT_EQ(Match.worm[2].direction, DIR_RIGHT);
    EXPECT_FALSE(Match.worm[2].haltedByShield); // a valid turn releases a Shield stop
}

// Worm 1 enters with a long start length and eats First aid while still coming in: it never
// grows past its 100 segments, and once fully grown its cells in the content map are exactly its
// body (none left behind solid). The worm winds right along row 5, down to row 8 and back left.
TEST_F(MovementTest, FirstAidWhileEnteringNeverGrowsAWormPastItsHundredSegments) {
    for (int startLength : {100, 97}) {
        SetUp();
        Match.settings.startLength = static_cast<uint8_t>(startLength);
        Worm& worm = Match.worm[1];
        worm.body[1] = Position{0, 5};
        for (int move = 1; move <= 130; ++move) {
            if (move == 76) worm.direction = DIR_DOWN;
            if (move == 79) worm.direction = DIR_LEFT;
            if (move == 40) {
                Match.bonus = BonusState{};
                Match.bonus.kind = BONUS_FIRST_AID;
                TakeBonus(1);
                Match.bonus.taker = 0;
            }
            MoveWorm(1);
            ASSERT_LE(worm.length, MAX_WORM_LENGTH) << startLength << " move " << move;
            ASSERT_EQ(worm.status, WORM_ALIVE) << startLength << " move " << move;
        }
        EXPECT_EQ(worm.length, MAX_WORM_LENGTH) << startLength;
        EXPECT_EQ(worm.direction, DIR_LEFT) << startLength;
        EXPECT_EQ(Text(13, 50, 3), "100") << startLength;
        int cells = 0;
        for (int x = 1; x <= ARENA_WIDTH; ++x)
            for (int y = 1; y <= ARENA_HEIGHT; ++y) cells += Match.content[x][y] == 1;
        EXPECT_EQ(cells, MAX_WORM_LENGTH) << startLength;
        for (int i = 1; i <= MAX_WORM_LENGTH; ++i) {
            const Position& p = worm.body[static_cast<size_t>(i)];
            EXPECT_EQ(Match.content[p.x][p.y], 1) << startLength << " segment " << i;
        }
    }
}
