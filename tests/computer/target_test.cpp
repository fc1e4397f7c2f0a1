#include "computer_fixture.h"
#include "match/play_level.h"

#include <vector>

namespace {

class TargetTest : public ComputerTest {
  public:
    void SetUp() override {
        ComputerTest::SetUp();
        // Player 1 is the computer, ten segments long; player 2 five.
        PutWorm(1, {Pos(10, 10)}, DIR_RIGHT);
        PutWorm(2, {Pos(60, 30)}, DIR_LEFT);
        Match.worm[1].length = 10;
        Match.worm[2].length = 5;
        Match.worm[1].computerControlled = true;
        PutBonus(40, 20);
    }
};

TEST_F(TargetTest, AttackChancesByDraw) {
    // Each case gives the chance of attacking the opponent; a draw just below it attacks, a draw
    // at it goes for the bonus. The first draw (the buddyworm's chance, 0 here) always fails.
    struct Case {
        const char* what;
        int skill;
        int myLength;
        int stingers;
        TargetCode current;
        int bonusKind;
        int chance;
    };
    const std::vector<Case> cases = {
        {"hard, progress 0.3 of 16", 3, 10, 5, TARGET_BONUS, 1, 4},
        {"hard and short: 16 + 30, no progress", 3, 5, 5, TARGET_BONUS, 1, 46},
        {"medium, already attacking: (70 + 2 x 3) x 0.3", 2, 10, 8, 2, 1, 22},
        {"easy and short: 1 + 11", 1, 5, 5, TARGET_BONUS, 1, 12},
        {"random upgrade quarters it", 3, 5, 5, TARGET_BONUS, BONUS_RANDOM_UPGRADE, 11},
        {"own player bonus halves it", 3, 5, 5, TARGET_BONUS, BONUS_PLAYER1, 23},
        {"other player's bonus leaves it", 3, 5, 5, TARGET_BONUS, BONUS_PLAYER2, 46},
    };
    for (const Case& c : cases) {
        for (int below : {1, 0}) {
            SetUp();
            Match.settings.difficulty = static_cast<uint8_t>(c.skill);
            Match.worm[1].length = static_cast<uint8_t>(c.myLength);
            Match.arsenal[1].count[KIND_STINGER] = static_cast<uint8_t>(c.stingers);
            Match.level.fill[1].target = c.current;
            Match.bonus.kind = static_cast<uint8_t>(c.bonusKind);
            PushRandom({0, c.chance - below});
            EXPECT_EQ(ChooseTarget(1), below ? 2 : TARGET_BONUS) << c.what;
            EXPECT_TRUE(MemoryPlatform.randomScript.empty()) << c.what;
        }
    }
}

TEST_F(TargetTest, HinderedOrShieldedOpponents) {
    struct Case {
        const char* what;
        int skill;
        bool immune, frozen, halted;
        int chance;
    };
    // A computer of length 5: short enough that the progress does not scale the chance, except
    // against a Shield.
    const std::vector<Case> cases = {
        {"immune: never", 3, true, false, false, 0},
        {"frozen, medium: 3 + 22 less its half", 2, false, true, false, 13},
        {"frozen, hard: never", 3, false, true, false, 0},
        {"halted by a Shield, hard: 50 x 0.3", 3, false, false, true, 15},
        {"halted by a Shield and frozen, hard: still 50 x 0.3", 3, false, true, true, 15},
    };
    for (const Case& c : cases) {
        // A draw of chance - 1 attacks, one of chance does not (a chance of 0 never attacks).
        for (int draw : {c.chance - 1, c.chance}) {
            if (draw < 0) continue;
            SetUp();
            Match.settings.difficulty = static_cast<uint8_t>(c.skill);
            Match.arsenal[1].count[KIND_STINGER] = 9;
            Match.worm[1].length = 5;
            Match.worm[2].immune = c.immune;
            Match.worm[2].frozen = c.frozen;
            Match.worm[2].haltedByShield = c.halted;
            PushRandom({99, draw});
            EXPECT_EQ(ChooseTarget(1), draw < c.chance ? 2 : TARGET_BONUS) << c.what;
        }
    }
}

TEST_F(TargetTest, OpponentsBuddywormIsAttackedFirst) {
    PutWorm(4, {Pos(70, 40)}, DIR_LEFT);
    Match.worm[4].length = 6;
    Match.arsenal[1].count[KIND_STINGER] = 6;
    PushRandom({15});
    EXPECT_EQ(ChooseTarget(1), 4); // 16 on hard
    PushRandom({16, 99});
    EXPECT_EQ(ChooseTarget(1), TARGET_BONUS);
    Match.level.fill[1].target = 4;
    Match.arsenal[1].count[KIND_STINGER] = 10;
    PushRandom({47});
    EXPECT_EQ(ChooseTarget(1), 4); // 40 + 2 x (10 - 6)
}

TEST_F(TargetTest, GuardedBonusSendsAnUnarmedComputerAfterTheOpponent) {
    struct Case {
        int skill;
        int draw;
        bool armed;
        TargetCode expected;
    };
    for (Case c : {Case{3, 99, false, 2}, Case{1, 59, false, 2}, Case{1, 60, false, TARGET_BONUS},
                   Case{3, 0, true, TARGET_BONUS}}) {
        SetUp();
        Match.settings.difficulty = static_cast<uint8_t>(c.skill);
        Match.worm[1].length = 1; // too short for the opponent to be attacked by firepower
        Match.worm[2].length = 50;
        Match.arsenal[1].count[KIND_LASER] = c.armed ? 1 : 0;
        Match.level.bonusDanger = 2.0;
        if (c.armed)
            PushRandom({99, 99});
        else
            PushRandom({99, 99, c.draw});
        EXPECT_EQ(ChooseTarget(1), c.expected) << c.skill << " " << c.draw;
        EXPECT_TRUE(MemoryPlatform.randomScript.empty());
    }
}

TEST_F(TargetTest, FlightFromALethalOpponent) {
    // The opponent's firepower covers the computer's length and it has a Stinger selected.
    struct Case {
        const char* what;
        int bonusKind;
        int draw;
        TargetCode expected;
    };
    for (Case c :
         {Case{"short computer flees (chance 50 at length 2 on hard)", 1, 49, TARGET_RANDOM_POINT},
          Case{"the draw fails", 1, 50, TARGET_BONUS},
          Case{"a first aid bonus is worth the risk", BONUS_FIRST_AID, 0, TARGET_BONUS}}) {
        SetUp();
        Match.worm[1].length = 2;
        Match.worm[2].length = 5;
        Match.arsenal[2].count[KIND_STINGER] = 4;
        Match.arsenal[2].selected = KIND_STINGER;
        Match.bonus.kind = static_cast<uint8_t>(c.bonusKind);
        PushRandom({99, 99, c.draw});
        EXPECT_EQ(ChooseTarget(1), c.expected) << c.what;
        EXPECT_TRUE(MemoryPlatform.randomScript.empty()) << c.what;
    }
}

TEST_F(TargetTest, AutopilotNeverAttacksButMayFlee) {
    Match.worm[1].autopilotTimer = 200;
    Match.worm[1].length = 3;
    Match.arsenal[1].count[KIND_ATOMIZER] = 30;
    Match.level.fill[1].target = 2;
    PushRandom({0, 0});
    EXPECT_EQ(ChooseTarget(1), TARGET_BONUS);
    EXPECT_TRUE(MemoryPlatform.randomScript.empty());

    Match.arsenal[1].count[KIND_ATOMIZER] = 0;
    Match.level.bonusDanger = 3.0; // no guarded-bonus attack on autopilot either
    Match.arsenal[2].count[KIND_LASER] = 5;
    Match.arsenal[2].selected = KIND_LASER;
    PushRandom({0, 0, 39}); // flight chance 40 at length 3 on autopilot
    EXPECT_EQ(ChooseTarget(1), TARGET_RANDOM_POINT);
}

TEST_F(TargetTest, TargetsAreChosenEverySixthTickOfATwoPlayerGameOnly) {
    // A computer this well armed attacks at every decision; the tick puts the target back to
    // the bonus after each one so that every decision shows.
    for (int players : {1, 2}) {
        SetUp();
        Match.settings.players = static_cast<uint8_t>(players);
        Match.settings.tickDelay = 100;
        Match.level.currentDelay = 100;
        Match.worm[1].length = 5;
        Match.arsenal[1].count[KIND_ATOMIZER] = 30;
        std::vector<TargetCode> seen;
        for (int tick = 0; tick < 7; ++tick) {
            PushRandom({99, 0});
            PlayTick();
            seen.push_back(Match.level.fill[1].target);
            Match.level.fill[1].target = TARGET_BONUS;
        }
        if (players == 1) {
            EXPECT_EQ(seen, std::vector<TargetCode>(7, TARGET_BONUS));
            EXPECT_EQ(MemoryPlatform.randomScript.size(), 14u); // no draw was made
        } else {
            EXPECT_EQ(seen, (std::vector<TargetCode>{2, 6, 6, 6, 6, 6, 2}));
        }
        MemoryPlatform.randomScript.clear();
    }
    // A changed target restarts the map; the same target leaves the fill going.
    SetUp();
    Match.level.currentDelay = 100;
    Match.arsenal[1].count[KIND_ATOMIZER] = 30;
    Match.level.fill[1].target = 2;
    PushRandom({99, 0});
    PlayTick();
    EXPECT_EQ(Match.level.fill[1].target, 2);
    EXPECT_GT(Match.level.fill[1].count, 0); // the fill toward worm 2 goes on
    Match.level.aiPhase = 5;
    PushRandom({99, 99});
    PlayTick();
    EXPECT_EQ(Match.level.fill[1].target, TARGET_BONUS);
    EXPECT_EQ(Match.level.fill[1].count, 0); // restarts toward the bonus at the next tick
}

TEST_F(TargetTest, MineDangerAroundTheBonus) {
    struct Case {
        const char* what;
        std::vector<Position> traps;
        std::vector<Position> walls;
        double expected;
    };
    // The bonus lies at (20, 20).
    const std::vector<Case> cases = {
        {"none", {}, {}, 0.0},
        {"beside and diagonal", {Pos(21, 20), Pos(19, 19)}, {}, 3.75},
        {"two away", {Pos(20, 22)}, {}, 1.75},
        {"two away behind a wall", {Pos(20, 22)}, {Pos(20, 21)}, 0.0},
        {"knight's move", {Pos(21, 22)}, {}, 1.5},
        {"knight's move, one way open", {Pos(21, 22)}, {Pos(20, 21)}, 1.5},
        {"knight's move, both ways walled", {Pos(21, 22)}, {Pos(20, 21), Pos(21, 21)}, 0.0},
        {"three away counts nothing", {Pos(23, 20)}, {}, 0.0},
    };
    for (const Case& c : cases) {
        SetUp();
        for (Position p : c.traps) Match.content[p.x][p.y] = CONTENT_TRAP;
        for (Position p : c.walls) Match.content[p.x][p.y] = CONTENT_WALL;
        EXPECT_DOUBLE_EQ(MineDanger(20, 20), c.expected) << c.what;
    }
    // At the corner of the grid, cells off it count nothing.
    Match.content[2][1] = CONTENT_TRAP;
    EXPECT_DOUBLE_EQ(MineDanger(1, 1), 2.0);
}

} // namespace
