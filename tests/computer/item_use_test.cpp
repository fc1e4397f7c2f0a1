/*
 * Checks how a computer player chooses, steps to and uses its items, by scripting the random draws
 * and reading percentages back from the outcomes. Desire and UseChance sweep one draw from 0 to 99
 * over a fixed scene; the first draw that fails is the figure compared with the tables. Later
 * tests run ComputerItemUse tick by tick, so that choosing, stepping and using work on each
 * other's results. Scenes live in the global Match and draws in MemoryPlatform.randomScript, so
 * tests that build many scenes call SetUp before each. LookAhead is compared with a plain scan of
 * the cells.
 */
#include "computer/item_use.h"
#include "computer_fixture.h"

#include <functional>
#include <string>

// Player 1 is the computer deciding, at (20, 20) heading right; player 2 the opponent, come in,
// at (60, 30) heading up. Scores are 0 with a goal of 300; both maps lead to the bonus.
class ItemUseTest : public ComputerTest {
  protected:
    void SetUp() override {
        ComputerTest::SetUp();
        // The scenes set levelScore[w][1], so the level being played has to be 1 for those scores
        // to count as the current ones.
        Match.levelNo = 1;
        Match.worm[1].computerControlled = true;
        PutStraight(1, Pos(20, 20), DIR_RIGHT, 5);
        PutStraight(2, Pos(60, 30), DIR_UP, 5);
        // Something unwanted has to be selected: ChooseItem first draws for keeping the selection,
        // and a selected kind with a desire of 100 would be kept even on a 99, hiding the kind
        // under test.
        Match.arsenal[1].count[KIND_BLOCKER] = 1;
        Match.arsenal[1].selected = KIND_BLOCKER; // a kind no decision ever wants
    }
    // Lays worm w out in a line behind its head: length 5 from (20, 20) heading right covers x =
    // 20 down to 16. Cells of an earlier placement are not cleared, so shortening a worm leaves
    // its old tail cells marked; in these scenes they lie behind the head, out of the line of
    // fire.
    static void PutStraight(int w, Position head, Direction d, int length) {
        Worm& worm = Match.worm[w];
        for (int i = 1; i <= length; ++i) {
            Position p{static_cast<uint8_t>(head.x - (i - 1) * DIR_DX[d]),
                       static_cast<uint8_t>(head.y - (i - 1) * DIR_DY[d])};
            worm.body[i] = p;
            Match.content[p.x][p.y] = static_cast<CellContent>(w);
        }
        worm.length = static_cast<uint8_t>(length);
        worm.direction = d;
        // High enough for the worm to count as fully in the arena; the scene with the opponent
        // coming in sets 5 instead, and there the block must not run.
        worm.growth = 20;
        // Only the buddyworms, 3 and 4, are switched on here; worms 1 and 2 get false, whatever
        // the flag was before.
        worm.active = w >= 3;
    }
    // Fills player 1's arsenal only; the opponent's items are not touched. The count replaces the
    // old one, so a later Hold can also lower it.
    static void Hold(int kind, int count = 5) {
        Match.arsenal[1].count[kind] = static_cast<uint8_t>(count);
    }
    static void Select(int kind) {
        // Raises an empty count to 1 but keeps a larger one, so Select after Hold(kind, 5) leaves
        // five.
        Hold(kind, std::max<int>(Match.arsenal[1].count[kind], 1));
        Match.arsenal[1].selected = static_cast<uint8_t>(kind);
    }
    // Autopilot is not a difficulty but a running timer, so it goes through a different field. The
    // timer is cleared first, or a level from 1 to 3 set after an autopilot scene would still be
    // overruled.
    static void Skill(int skill) {
        Match.worm[1].autopilotTimer = 0;
        if (skill == SKILL_AUTOPILOT)
            Match.worm[1].autopilotTimer = 100;
        else
            Match.settings.difficulty = static_cast<uint8_t>(skill);
    }
    // Being stuck takes two snapshots in a row without a route, so both have to be set; one alone
    // does not make IsStuck true.
    static void Stuck() {
        Match.worm[1].distanceNow = UNREACHED;
        Match.worm[1].distanceBefore = UNREACHED;
    }
    static size_t ScriptLeft() { return MemoryPlatform.randomScript.size(); }

    // Whether ChooseItem takes kind k when its draw is roll: the selected kind by keeping the
    // selection (one draw made), any other by being tried first. Every other kind tried gets 99.
    static bool Takes(int k, int roll) {
        // With the Blocker selected, Takes(12, 35) scripts 99 to drop the Blocker, 11 to try kind
        // 12, 35 as its draw, then a pair of kind and 99 for each other kind. Kinds are drawn
        // counting from 0, hence the k - 1.
        MemoryPlatform.randomScript.clear();
        const int selected = Match.arsenal[1].selected;
        if (k == selected) {
            MemoryPlatform.randomScript.push_back(roll);
        } else {
            MemoryPlatform.randomScript.push_back(99);
            MemoryPlatform.randomScript.push_back(k - 1);
            MemoryPlatform.randomScript.push_back(roll);
        }
        // The pairs give the draw something to read after k is refused. A 99 turns down any kind
        // with a desire below 100, so these do not stand in for k.
        for (int j = 1; j <= 19; ++j) {
            if (j == k) continue;
            MemoryPlatform.randomScript.push_back(j - 1);
            MemoryPlatform.randomScript.push_back(99);
        }
        const size_t before = ScriptLeft();
        const int got = ChooseItem(1);
        // ChooseItem returns 0 both when it keeps the selection and when it finds nothing, so the
        // result cannot tell the two apart. Keeping stops after a single draw, which the length of
        // the script shows.
        const bool taken = k == selected ? ScriptLeft() == before - 1 : got == k;
        // A kind that is taken leaves the remaining pairs unread; left in place, they would feed
        // the next random draw made by the test.
        MemoryPlatform.randomScript.clear();
        return taken;
    }
    // The desire of kind k: the lowest draw that does not take it (100: every draw does).
    static int Desire(int k) {
        // A draw takes the kind when it is below the desire: at 35 the draws 0 to 34 succeed and
        // 35 is the first to fail. The sweep calls ChooseItem up to 100 times on one scene, so it
        // depends on ChooseItem leaving that scene unchanged.
        for (int roll = 0; roll <= 99; ++roll)
            if (!Takes(k, roll)) return roll;
        return 100;
    }
    // The chance of using the selected item now: the lowest draw that does not use it.
    static int UseChance() {
        // The look-ahead depends on the cells and not on the draw, so one result serves the whole
        // sweep.
        const LookAheadResult look = LookAhead(1);
        for (int roll = 0; roll <= 99; ++roll) {
            MemoryPlatform.randomScript.assign({roll});
            const bool used = ShouldUseItem(1, look);
            // The draw is made even when the chance is 0. A shortcut that skipped it would leave
            // the scripted number unread and fail here.
            EXPECT_TRUE(MemoryPlatform.randomScript.empty()) << "one draw per decision";
            if (!used) return roll;
        }
        MemoryPlatform.randomScript.clear();
        return 100;
    }
};

// ---------------------------------------------------------------------------------------------
// ChooseItem

TEST_F(ItemUseTest, TheDesireForEachKind) {
    struct Case {
        const char* what;
        // Runs after SetUp, so a scene states only what differs from the common position.
        std::function<void()> scene;
        int kind;
        int desire;
    } cases[] = {
        // Attacks, when the firepower is up to the target's length.
        {"stinger attack",
         [] {
             Match.level.fill[1].target = 2;
             Hold(KIND_STINGER);
             Hold(KIND_LASER);
             Hold(KIND_ATOMIZER);
         },
         KIND_STINGER, 100},
        {"laser beside a stinger",
         [] {
             Match.level.fill[1].target = 2;
             Hold(KIND_STINGER);
             Hold(KIND_LASER);
             Hold(KIND_ATOMIZER);
         },
         KIND_LASER, 60},
        {"atomizer beside a stinger",
         [] {
             Match.level.fill[1].target = 2;
             Hold(KIND_STINGER);
             Hold(KIND_ATOMIZER);
         },
         KIND_ATOMIZER, 30},
        {"atomizer beside a laser",
         [] {
             Match.level.fill[1].target = 2;
             Hold(KIND_LASER);
             Hold(KIND_ATOMIZER);
         },
         KIND_ATOMIZER, 50},
        {"laser alone",
         [] {
             Match.level.fill[1].target = 2;
             Hold(KIND_LASER);
         },
         KIND_LASER, 100},
        {"smasher alone",
         [] {
             Match.level.fill[1].target = 2;
             Hold(KIND_SMASHER);
         },
         KIND_SMASHER, 100},
        {"too little firepower",
         [] {
             Match.level.fill[1].target = 2;
             // Four Stingers are one short of the opponent's five segments, and the Boggers held
             // beside them do not make up the difference.
             Hold(KIND_STINGER, 4);
             Hold(KIND_BOGGER);
         },
         KIND_STINGER, 0},
        {"bogger when attacking",
         [] {
             Match.level.fill[1].target = 2;
             Hold(KIND_STINGER);
             Hold(KIND_BOGGER);
         },
         KIND_BOGGER, 0},
        {"the opponent's buddyworm",
         [] {
             // Three Stingers against three segments are just enough. The buddyworm is measured by
             // its own length, not by that of its owner.
             PutStraight(4, Pos(40, 40), DIR_UP, 3);
             Match.level.fill[1].target = 4;
             Hold(KIND_STINGER, 3);
         },
         KIND_STINGER, 100},
        // Hindrances and devices while no attack is on.
        {"bogger", [] { Hold(KIND_BOGGER); }, KIND_BOGGER, 35},
        {"bogger selected", [] { Select(KIND_BOGGER); }, KIND_BOGGER, 75},
        {"bogger, opponent frozen",
         [] {
             Hold(KIND_BOGGER);
             Match.worm[2].frozen = true;
         },
         KIND_BOGGER, 30},
        {"bogger near the goal",
         [] {
             Hold(KIND_BOGGER);
             // 260 of the goal of 300 brings the Bogger down from 35 to 15: with the level nearly
             // over, a hindrance has little time to pay off.
             Match.scores.levelScore[2][1] = 260;
         },
         KIND_BOGGER, 15},
        {"bogger, opponent bogged",
         [] {
             Hold(KIND_BOGGER);
             Match.worm[2].bogged = true;
         },
         KIND_BOGGER, 0},
        {"bogger, frozen",
         [] {
             Hold(KIND_BOGGER);
             Match.worm[1].frozen = true;
         },
         KIND_BOGGER, 0},
        {"reverser",
         [] {
             Hold(KIND_REVERSER);
             Match.worm[2].frozen = true;
             // Both conditions hold at once and still leave 25, compared with 30 for a Bogger when
             // the opponent is only frozen. They lower the desire but do not rule the kind out, as
             // an opponent already reversed does.
             Match.worm[2].cloaked = true;
         },
         KIND_REVERSER, 25},
        {"reverser, opponent reversed",
         [] {
             Hold(KIND_REVERSER);
             Match.worm[2].reversedTimer = 9;
         },
         KIND_REVERSER, 0},
        {"freezer",
         [] {
             Hold(KIND_FREEZER);
             Match.scores.levelScore[1][1] = 250;
         },
         KIND_FREEZER, 10},
        {"freezer, scores low",
         [] {
             Hold(KIND_FREEZER);
             // Together with the case above this brackets the limit: a score of 239 still counts
             // as low and gives 30, while 250 gives 10. Player 1's own score matters here as the
             // opponent's did for the Bogger.
             Match.scores.levelScore[1][1] = 239;
         },
         KIND_FREEZER, 30},
        {"cloaker",
         [] {
             Hold(KIND_CLOAKER);
             Match.worm[2].reversedTimer = 9;
         },
         KIND_CLOAKER, 25},
        {"food", [] { Hold(KIND_FOOD); }, KIND_FOOD, 10},
        {"food, short, opponent long and armed",
         [] {
             Hold(KIND_FOOD);
             // These are player 1's own Stingers. They keep the outgunned override out of the way,
             // so that the plain desire for food of a short worm shows.
             Hold(KIND_STINGER, 20);
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 4);
         },
         KIND_FOOD, 40},
        {"boost", [] { Hold(KIND_BOOST); }, KIND_BOOST, 10},
        {"boost, bogged",
         [] {
             Hold(KIND_BOOST);
             Match.worm[1].bogged = true;
         },
         KIND_BOOST, 100},
        {"wormhole", [] { Hold(KIND_WORMHOLE); }, KIND_WORMHOLE, 10},
        {"phaseshift", [] { Hold(KIND_PHASESHIFT); }, KIND_PHASESHIFT, 30},
        {"phaseshift, frozen",
         [] {
             Hold(KIND_PHASESHIFT);
             Match.worm[1].frozen = true;
         },
         KIND_PHASESHIFT, 0},
        {"immunity, short",
         [] {
             Hold(KIND_IMMUNITY);
             // The same lengths, 4 against 8, without the Stingers give Immunity 100 in the
             // outgunned case further down; with twenty held, only the ordinary 15 is left.
             Hold(KIND_STINGER, 20);
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 4);
             PutStraight(2, Pos(60, 30), DIR_UP, 8);
         },
         KIND_IMMUNITY, 15},
        {"immunity beside food",
         [] {
             Hold(KIND_IMMUNITY);
             Hold(KIND_FOOD);
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 4);
         },
         KIND_IMMUNITY, 0},
        {"buddyworm", [] { Hold(KIND_BUDDYWORM); }, KIND_BUDDYWORM, 40},
        {"buddyworm selected, opponent bogged",
         [] {
             Select(KIND_BUDDYWORM);
             // An opponent already bogged rules out a Bogger but not a Buddyworm. Being selected
             // raises its desire well above the 40 it has otherwise.
             Match.worm[2].bogged = true;
         },
         KIND_BUDDYWORM, 75},
        {"never the shield", [] { Hold(KIND_SHIELD); }, KIND_SHIELD, 0},
        // On autopilot: no attack, no hindrance, but food and immunity.
        {"autopilot, no attack",
         [] {
             Skill(SKILL_AUTOPILOT);
             // The same target and Stingers as in the first case, where the desire is 100; only
             // the autopilot timer brings it to 0.
             Match.level.fill[1].target = 2;
             Hold(KIND_STINGER);
         },
         KIND_STINGER, 0},
        {"autopilot, no bogger",
         [] {
             Skill(SKILL_AUTOPILOT);
             Hold(KIND_BOGGER);
         },
         KIND_BOGGER, 0},
        {"autopilot, food",
         [] {
             Skill(SKILL_AUTOPILOT);
             Hold(KIND_FOOD);
         },
         KIND_FOOD, 10},
        // Overrides: the later wins.
        {"stuck: smasher",
         [] {
             Stuck();
             // All three ways out are held, so this also fixes their order: the Smasher comes
             // before the Wormhole, and the Wormhole before the Phaseshift, as the next cases
             // show.
             Hold(KIND_SMASHER);
             Hold(KIND_WORMHOLE);
             Hold(KIND_PHASESHIFT);
         },
         KIND_SMASHER, 100},
        {"stuck: not the wormhole beside a smasher",
         [] {
             Stuck();
             Hold(KIND_SMASHER);
             Hold(KIND_WORMHOLE);
         },
         KIND_WORMHOLE, 0},
        {"stuck: wormhole",
         [] {
             Stuck();
             Hold(KIND_WORMHOLE);
             Hold(KIND_PHASESHIFT);
         },
         KIND_WORMHOLE, 100},
        {"stuck and frozen: no wormhole",
         [] {
             Stuck();
             Hold(KIND_WORMHOLE);
             Match.worm[1].frozen = true;
         },
         KIND_WORMHOLE, 0},
        {"stuck: phaseshift",
         [] {
             Stuck();
             Hold(KIND_PHASESHIFT);
         },
         KIND_PHASESHIFT, 100},
        {"outgunned: food",
         [] {
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 4);
             PutStraight(2, Pos(60, 30), DIR_UP, 8);
             Hold(KIND_FOOD);
             Hold(KIND_BOOST);
         },
         KIND_FOOD, 100},
        {"outgunned: boost dropped",
         [] {
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 4);
             PutStraight(2, Pos(60, 30), DIR_UP, 8);
             Hold(KIND_FOOD);
             Hold(KIND_BOOST);
         },
         KIND_BOOST, 0},
        {"outgunned: immunity",
         [] {
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 4);
             PutStraight(2, Pos(60, 30), DIR_UP, 8);
             Hold(KIND_IMMUNITY);
         },
         KIND_IMMUNITY, 100},
        {"frozen: defrost",
         [] {
             // Stuck would ask for the Smasher and frozen for the Defrost. The frozen rule comes
             // later, so the Defrost gets 100 and the Smasher, in the case below, drops to 0.
             Stuck();
             Hold(KIND_SMASHER);
             Hold(KIND_DEFROST);
             Match.worm[1].frozen = true;
         },
         KIND_DEFROST, 100},
        {"frozen: smasher dropped",
         [] {
             Stuck();
             Hold(KIND_SMASHER);
             Hold(KIND_DEFROST);
             Match.worm[1].frozen = true;
         },
         KIND_SMASHER, 0},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once per test, not once per case; without this call, items,
        // flags and bodies would pile up from one scene to the next.
        SetUp();
        c.scene();
        EXPECT_EQ(Desire(c.kind), c.desire) << c.what;
    }
}

TEST_F(ItemUseTest, AGuardedBonusIsShotFreeByTheFirstGunHeld) {
    struct Case {
        double danger;
        // Index 0 is padding, so that a skill level can be used as the index directly.
        std::array<int, 5> bySkill; // desire for SkillLevel 1-4
    } cases[] = {
        {2.0, {0, 35, 50, 100, 0}},
        {1.75, {0, 25, 40, 80, 0}},
        {1.5, {0, 15, 25, 60, 0}},
        {1.4, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int skill = 1; skill <= 4; ++skill) {
            SetUp();
            Skill(skill);
            Match.level.bonusDanger = c.danger;
            Hold(KIND_LASER);
            // The Laser comes before the Smasher, so the Smasher must stay at 0 although it is
            // held as well.
            Hold(KIND_SMASHER);
            Hold(KIND_BOOST);
            Match.worm[1].bogged = true; // a Boost would be wanted above all
            EXPECT_EQ(Desire(KIND_LASER), c.bySkill[skill]) << c.danger << " skill " << skill;
            EXPECT_EQ(Desire(KIND_SMASHER), 0) << c.danger << " skill " << skill;
            // Bogged would normally put the Boost at 100. It stays at 0 even for a danger of 1.4,
            // where the Laser is not wanted either: a guarded bonus shuts out the later choices
            // even when its own desire is 0.
            EXPECT_EQ(Desire(KIND_BOOST), 0) << c.danger << " skill " << skill;
        }
}

TEST_F(ItemUseTest, TheDrawTriesEighteenDistinctKindsAtMost) {
    Hold(KIND_BOOST);
    Match.worm[1].bogged = true; // the Boost alone is wanted, at 100
    // A kind drawn again is passed over without a draw of its own; the Boost drawn last is taken.
    PushRandom({99, 0, 0, 0, 1, 0, KIND_BOOST - 1, 99});
    // Traced: 99 drops the selected Blocker; 0, 0 tries kind 1 and refuses it, as a desire of 0
    // fails even a draw of 0; the next 0 is kind 1 again and uses up no draw; 1, 0 refuses kind 2;
    // then the Boost comes up, and 99 is still below its 100.
    EXPECT_EQ(ChooseItem(1), KIND_BOOST);
    EXPECT_EQ(ScriptLeft(), 0u);
    // Eighteen other kinds tried: the draw gives up before the Boost comes round.
    MemoryPlatform.randomScript.assign({99});
    // Nineteen kinds less the Boost make the eighteen tries. The Blocker is among them, although
    // it was already dropped as the selection.
    for (int k = 1; k <= 19; ++k)
        if (k != KIND_BOOST) {
            MemoryPlatform.randomScript.push_back(k - 1);
            MemoryPlatform.randomScript.push_back(0);
        }
    MemoryPlatform.randomScript.push_back(KIND_BOOST - 1);
    MemoryPlatform.randomScript.push_back(0);
    EXPECT_EQ(ChooseItem(1), 0);
    // The Boost's own pair is left unread, which shows that the draw stopped at the limit and did
    // not merely refuse the Boost.
    EXPECT_EQ(ScriptLeft(), 2u);
    MemoryPlatform.randomScript.clear();
    // The selected kind kept by its own draw: no change.
    Select(KIND_BOOST);
    PushRandom({0});
    EXPECT_EQ(ChooseItem(1), 0);
    EXPECT_EQ(ScriptLeft(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Stepping the selection

TEST_F(ItemUseTest, PreferNextCountsTheUsableKindsEachWay) {
    struct Case {
        // Holds no copy of the numbers, only a view of an array that lives as long as the case
        // does, so do not copy a Case out of this function.
        std::initializer_list<int> held;
        int selected, wanted;
        // True when going forward takes no more steps than going backward. Kinds with a count of 0
        // are skipped, so the distance is in held kinds, not in kind numbers.
        bool next;
    } cases[] = {
        {{1, 3, 19}, 1, 3, true},                // 1 forward, 2 backward (1, 19)
        {{1, 3, 19}, 1, 19, false},              // 2 forward (1, 3), 1 backward
        {{1, 10}, 1, 10, true},                  // a tie steps forward
        {{2, 16, 18}, 2, 18, true},              // the Shield is not counted
        {{5, 6, 7, 8, 17}, 17, 5, true},         // 17 -> 19 -> 1 ... 5: 1 against 4
        {{5, 6, 7, 8, 17, 18, 19}, 8, 5, false}, // 4 forward, 3 backward
    };
    for (const Case& c : cases) {
        Arsenal a;
        for (int k : c.held) a.count[k] = 1;
        a.selected = static_cast<uint8_t>(c.selected);
        EXPECT_EQ(PreferNext(a, c.wanted), c.next) << c.selected << " to " << c.wanted;
    }
}

TEST_F(ItemUseTest, TheSelectionStepsOnTheThirdAndSixthTicksAndNothingIsUsedMeanwhile) {
    // Held: Stinger, Smasher, Blocker and Boost. From the Boost to the Smasher is two steps either
    // way (Boost, Stinger forward; Boost, Blocker backward): the tie steps forward.
    Hold(KIND_STINGER);
    Hold(KIND_SMASHER);
    Hold(KIND_BOOST);
    Select(KIND_BOOST);
    Match.worm[1].bogged = true; // a hard computer would use the Boost at once
    Match.worm[1].wantedItem = KIND_SMASHER;
    std::string selections;
    for (int t = 0; t < 6; ++t) {
        // The test plays the part of the play loop, which moves the phase on; the selection steps
        // at phases 2 and 5.
        Match.level.aiPhase = static_cast<uint8_t>(t);
        ComputerItemUse(1);
        selections += std::to_string(Match.arsenal[1].selected) + " ";
    }
    // 12 is the Boost, 1 the Stinger, 3 the Smasher. One step at the third tick and one at the
    // sixth reach the wanted kind, which then clears wantedItem.
    EXPECT_EQ(selections, "12 12 1 1 1 3 ");
    // All five Boosts are left although the first two ticks began with the Boost selected and
    // useful: a pending wantedItem holds back any use.
    EXPECT_EQ(Match.arsenal[1].count[KIND_BOOST], 5);
    EXPECT_EQ(Match.worm[1].wantedItem, 0);
}

// ---------------------------------------------------------------------------------------------
// ShouldUseItem

TEST_F(ItemUseTest, AShotAtTheTailEndGoesOffOneTimeInTenForAHardComputerUnlessTheTargetCrosses) {
    struct Case {
        bool crossing;
        std::array<int, 5> bySkill;
    } cases[] = {
        {false, {0, 25, 50, 10, 0}},
        {true, {0, 25, 50, 90, 0}},
    };
    for (const Case& c : cases)
        for (int skill = 1; skill <= 4; ++skill) {
            SetUp();
            Skill(skill);
            Match.level.fill[1].target = 2;
            Select(KIND_STINGER);
            // 16 cells ahead lies the last segment of a worm of 3 (a Stinger takes 4 ticks); a
            // crossing worm has its head in the line, heading across it.
            Fill(36, 17, 36, 23, CONTENT_EMPTY);
            // Heading up from row 18, the worm covers rows 18 to 20, so the shot along row 20
            // meets segment 3. With the head in row 20 it meets segment 1 instead.
            PutStraight(2, Pos(36, c.crossing ? 20 : 18), DIR_UP, 3);
            const LookAheadResult look = LookAhead(1);
            EXPECT_EQ(look.hitContent, 2);
            EXPECT_EQ(look.hitSteps, 16);
            EXPECT_EQ(look.hitSegment, c.crossing ? 1 : 3);
            // Four ticks of flight are enough for a worm of 3 to have left the cell, so the hard
            // computer mostly holds back, at 10. With the target crossing it fires at 90; the
            // lower skills do not tell the two apart.
            EXPECT_EQ(UseChance(), c.bySkill[skill]) << c.crossing << " skill " << skill;
        }
}

TEST_F(ItemUseTest, TheChanceOfUsingEachKind) {
    // Scenes: the target worm 2 lies across the line of fire 10 cells ahead, head first, so a
    // projectile arriving in 2 ticks finds the segment hit while the worm is longer than 3.
    auto across = [](int length) {
        Match.level.fill[1].target = 2;
        PutStraight(2, Pos(30, 20), DIR_UP, length);
        // Heading left: not crossing, for its head lies in our row but it does not head along
        // our column.
        Match.worm[2].direction = DIR_LEFT;
    };
    struct Case {
        const char* what;
        std::function<void()> scene;
        int kind;
        std::array<int, 5> bySkill;
    } cases[] = {
        {"laser on target", [&] { across(5); }, KIND_LASER, {0, 25, 50, 90, 0}},
        {"laser off target", [] {}, KIND_LASER, {0, 0, 0, 0, 0}},
        {"atomizer, good shot", [&] { across(5); }, KIND_ATOMIZER, {0, 25, 50, 80, 0}},
        {"atomizer, the last segment", [&] { across(1); }, KIND_ATOMIZER, {0, 25, 50, 10, 0}},
        {"smasher, good shot", [&] { across(5); }, KIND_SMASHER, {0, 40, 60, 80, 0}},
        {"smasher otherwise", [] {}, KIND_SMASHER, {0, 2, 1, 0, 0}},
        {"smasher at an inner wall, stuck",
         [] {
             Stuck();
             // Five cells ahead and inside the arena. A border wall cannot be opened, so the next
             // case, also stuck, falls back to the odds of a Smasher with no target.
             Fill(25, 20, 25, 20, CONTENT_WALL);
         },
         KIND_SMASHER,
         {0, 50, 50, 100, 100}},
        {"smasher at the border, stuck", [] { Stuck(); }, KIND_SMASHER, {0, 2, 1, 0, 0}},
        {"blocker", [] {}, KIND_BLOCKER, {0, 2, 1, 0, 0}},
        {"tripper", [] {}, KIND_TRIPPER, {0, 2, 1, 0, 0}},
        {"stinger at a guarded bonus",
         [] {
             Match.level.bonusDanger = 2.0;
             // Six cells ahead in the line of fire. The danger set above is what makes the bonus
             // worth a shot: the next case has the same bonus without it and expects 0 at each
             // skill.
             PutBonus(26, 20);
         },
         KIND_STINGER,
         {0, 25, 50, 100, 0}},
        {"stinger at an unguarded bonus", [] { PutBonus(26, 20); }, KIND_STINGER, {0, 0, 0, 0, 0}},
        {"bogger, calm", [&] { across(5); }, KIND_BOGGER, {0, 25, 50, 80, 0}},
        {"bogger, frozen",
         [&] {
             across(5);
             Match.worm[1].frozen = true;
         },
         KIND_BOGGER,
         {0, 10, 5, 0, 0}},
        {"bogger at a buddyworm",
         [] {
             Match.level.fill[1].target = 4;
             PutStraight(4, Pos(30, 20), DIR_UP, 5);
         },
         KIND_BOGGER,
         {0, 0, 0, 0, 0}},
        {"reverser at a human", [&] { across(5); }, KIND_REVERSER, {0, 25, 50, 80, 0}},
        {"reverser at a computer",
         [&] {
             across(5);
             // The human in the case above draws 80 from a hard computer; this flag alone brings
             // the chance down to 0 at each skill.
             Match.worm[2].computerControlled = true;
         },
         KIND_REVERSER,
         {0, 0, 0, 0, 0}},
        {"cloaker, opponent reversed",
         [&] {
             across(5);
             Match.worm[2].reversedTimer = 5;
         },
         KIND_CLOAKER,
         {0, 10, 5, 0, 0}},
        {"freezer at a worm of 5", [&] { across(5); }, KIND_FREEZER, {0, 25, 30, 30, 0}},
        {"freezer at a worm of 7", [&] { across(7); }, KIND_FREEZER, {0, 25, 40, 50, 0}},
        {"freezer at a worm of 9", [&] { across(9); }, KIND_FREEZER, {0, 25, 40, 70, 0}},
        {"freezer at a worm of 10", [&] { across(10); }, KIND_FREEZER, {0, 25, 50, 80, 0}},
        {"freezer at a worm of 21", [&] { across(21); }, KIND_FREEZER, {0, 25, 70, 100, 0}},
        {"freezer near the goal",
         [&] {
             across(10);
             // 241 of 300 already counts as near the goal. Compared with the same worm of 10 at a
             // score of 0, the hard computer's chance falls from 80 to 0.
             Match.scores.levelScore[2][1] = 241;
         },
         KIND_FREEZER,
         {0, 10, 5, 0, 0}},
        {"food, 7 long",
         [] { PutStraight(1, Pos(20, 20), DIR_RIGHT, 7); },
         KIND_FOOD,
         {0, 0, 0, 0, 0}},
        {"food, 5 long", [] {}, KIND_FOOD, {0, 10, 8, 26, 20}},
        {"food, 6 long",
         [] { PutStraight(1, Pos(20, 20), DIR_RIGHT, 6); },
         KIND_FOOD,
         {0, 8, 6, 21, 20}},
        {"food, 3 long, opponent long",
         [] {
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 3);
             PutStraight(2, Pos(60, 30), DIR_UP, 8);
         },
         KIND_FOOD,
         {0, 16, 13, 37, 40}},
        {"boost", [] {}, KIND_BOOST, {0, 2, 1, 0, 0}},
        {"boost, bogged", [] { Match.worm[1].bogged = true; }, KIND_BOOST, {0, 25, 50, 100, 0}},
        {"autopilot",
         [] {
             Stuck();
             // Stuck and bogged would both call for an item that helps, but the Autopilot is left
             // alone at each skill.
             Match.worm[1].bogged = true;
         },
         KIND_AUTOPILOT,
         {0, 0, 0, 0, 0}},
        {"defrost", [] {}, KIND_DEFROST, {0, 0, 0, 0, 0}},
        {"defrost, frozen",
         [] { Match.worm[1].frozen = true; },
         KIND_DEFROST,
         {0, 25, 50, 100, 100}},
        {"wormhole, stuck", [] { Stuck(); }, KIND_WORMHOLE, {0, 25, 50, 100, 0}},
        {"wormhole, stuck and frozen",
         [] {
             Stuck();
             Match.worm[1].frozen = true;
         },
         KIND_WORMHOLE,
         {0, 0, 0, 0, 0}},
        {"wormhole, stuck, a smasher held",
         [] {
             Stuck();
             // Merely holding a Smasher blocks the Wormhole, the same order of preference that
             // ChooseItem follows when stuck.
             Hold(KIND_SMASHER);
         },
         KIND_WORMHOLE,
         {0, 0, 0, 0, 0}},
        {"phaseshift, stuck", [] { Stuck(); }, KIND_PHASESHIFT, {0, 25, 50, 100, 0}},
        {"phaseshift, stuck, a wormhole held",
         [] {
             Stuck();
             // A held Wormhole does not forbid the Phaseshift but takes away its urgency: the odds
             // drop from 25, 50 and 100 to the idle 2, 1 and 0.
             Hold(KIND_WORMHOLE);
         },
         KIND_PHASESHIFT,
         {0, 2, 1, 0, 0}},
        {"immunity", [] {}, KIND_IMMUNITY, {0, 2, 1, 0, 0}},
        {"immunity, 4 long, opponent long",
         [] {
             PutStraight(1, Pos(20, 20), DIR_RIGHT, 4);
             PutStraight(2, Pos(60, 30), DIR_UP, 8);
         },
         KIND_IMMUNITY,
         {0, 12, 21, 15, 20}},
        {"buddyworm, calm", [] {}, KIND_BUDDYWORM, {0, 25, 50, 100, 0}},
        {"buddyworm, the bonus in the way in",
         [] { PutBonus(2, 5); },
         KIND_BUDDYWORM,
         {0, 25, 50, 100, 0}},
        {"buddyworm, opponent cloaked",
         [] { Match.worm[2].cloaked = true; },
         KIND_BUDDYWORM,
         {0, 10, 5, 0, 0}},
        {"buddyworm, the way in taken",
         [] { Fill(2, 5, 2, 5, 2); },
         KIND_BUDDYWORM,
         {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int skill = 1; skill <= 4; ++skill) {
            SetUp();
            Skill(skill);
            c.scene();
            // Comes after the scene, so that the kind under test ends up selected whatever else
            // the scene holds.
            Select(c.kind);
            EXPECT_EQ(UseChance(), c.bySkill[skill]) << c.what << ", skill " << skill;
        }
}

// ---------------------------------------------------------------------------------------------
// The block in play

// Runs the block for player 1 over ticks with aiPhase cycling as in play; stops when until holds.
static int RunBlock(int ticks, const std::function<bool()>& until) {
    // Returns the index of the tick on which until first held, checked after the block has run, or
    // -1 if it never did. A caller's ASSERT_GE therefore also catches a run that timed out.
    for (int t = 0; t < ticks; ++t) {
        Match.level.aiPhase = static_cast<uint8_t>(t % 6);
        ComputerItemUse(1);
        if (until()) return t;
    }
    return -1;
}

TEST_F(ItemUseTest, AStuckComputerFacingAnInnerWallSmashesIt) {
    for (int skill : {SKILL_HARD, SKILL_AUTOPILOT}) {
        SetUp();
        Skill(skill);
        Fill(21, 20, 21, 20, CONTENT_WALL);
        Hold(KIND_STINGER);
        Hold(KIND_SMASHER, 2);
        // Starting on the Stinger makes the computer go through all three stages: want the
        // Smasher, step to it, then use it.
        Select(KIND_STINGER);
        // Every distance is UNREACHED: the first snapshot at once, the second 40 ticks later.
        const int t = RunBlock(200, [] { return Match.level.projectile[1].launchRequested; });
        // The second snapshot falls on the fortieth call, index 39. Before that the computer
        // cannot know that it is stuck, so an earlier launch would have had another cause.
        ASSERT_GE(t, 39) << skill;
        EXPECT_EQ(Match.level.projectile[1].kind, KIND_SMASHER) << skill;
        EXPECT_EQ(Match.arsenal[1].count[KIND_SMASHER], 1) << skill;
        EXPECT_EQ(Match.arsenal[1].count[KIND_STINGER], 5) << skill;
        // The use takes a fresh measure: no longer stuck.
        EXPECT_EQ(Match.worm[1].distanceNow, 1) << skill;
        // One snapshot with a route is enough to end being stuck; otherwise the remaining Smasher
        // would follow at once.
        EXPECT_FALSE(IsStuck(1)) << skill;
    }
}

TEST_F(ItemUseTest, AFrozenComputerChoosesStepsToAndUsesItsDefrost) {
    // Over many trials, the share of ticks the Defrost is used on once it is selected.
    struct Case {
        int skill;
        int percent;
    } cases[] = {{SKILL_EASY, 25}, {SKILL_MEDIUM, 50}, {SKILL_HARD, 100}, {SKILL_AUTOPILOT, 100}};
    for (const Case& c : cases) {
        SetUp();
        Skill(c.skill);
        Hold(KIND_STINGER);
        Hold(KIND_DEFROST, 1);
        Select(KIND_STINGER);
        Match.worm[1].frozen = true;
        const int t = RunBlock(60, [] {
            return Match.arsenal[1].selected == KIND_DEFROST ||
                   Match.arsenal[1].count[KIND_DEFROST] == 0;
        });
        ASSERT_GE(t, 0) << c.skill;
        EXPECT_EQ(Match.worm[1].wantedItem, 0) << c.skill;
        int tries = 0, uses = 0;
        for (int i = 0; i < 2000; ++i) {
            // Puts back what a use may have changed, so that each trial is an independent draw on
            // the same situation. Phase 1, set below, is not one of the stepping phases.
            Match.arsenal[1].count[KIND_DEFROST] = 1;
            Match.arsenal[1].selected = KIND_DEFROST;
            Match.worm[1].frozen = true;
            Match.worm[1].pendingEffect = EFFECT_NONE;
            Match.worm[1].wantedItem = 0;
            Match.level.aiPhase = 1;
            ComputerItemUse(1);
            ++tries;
            if (Match.arsenal[1].count[KIND_DEFROST] == 0) ++uses;
        }
        // With 2000 trials the standard error is about 1.1 points at 50 percent, so a margin of 4
        // is over three times that and rarely fails by chance.
        EXPECT_NEAR(100.0 * uses / tries, c.percent, 4.0) << c.skill;
    }
}

TEST_F(ItemUseTest, AFrozenComputerNeverGetsAWormholeOrPhaseshiftToWorkNorEverAnAutopilot) {
    for (int kind : {KIND_WORMHOLE, KIND_PHASESHIFT, KIND_AUTOPILOT})
        for (int skill : {SKILL_EASY, SKILL_MEDIUM, SKILL_HARD}) {
            SetUp();
            Skill(skill);
            Stuck();
            Select(kind);
            // Select leaves a single item; this raises the count to five, so that any use would
            // show as a lower number.
            Hold(kind);
            Match.worm[1].frozen = true;
            // 600 ticks are a hundred full cycles of aiPhase, enough for even a chance of one or
            // two percent to be likely to show.
            RunBlock(600, [] { return false; });
            EXPECT_EQ(Match.arsenal[1].count[kind], 5) << kind << " skill " << skill;
            EXPECT_FALSE(Match.worm[1].wormholeOn) << kind << " skill " << skill;
            EXPECT_EQ(Match.worm[1].pendingEffect, EFFECT_NONE) << kind << " skill " << skill;
        }
}

TEST_F(ItemUseTest, TheBlockRunsOnlyForAComputerInATwoPlayerGameOnceTheOpponentIsIn) {
    struct Case {
        const char* what;
        std::function<void()> scene;
    } cases[] = {
        {"one player", [] { Match.settings.players = 1; }},
        {"a human", [] { Match.worm[1].computerControlled = false; }},
        {"the opponent coming in", [] { Match.worm[2].growth = 5; }},
    };
    for (const Case& c : cases) {
        SetUp();
        Hold(KIND_BOOST);
        Select(KIND_BOOST);
        Match.worm[1].bogged = true;
        // The scene gives the block something to do in each part: a Boost worth using, a selection
        // to step, a snapshot to take. Any run would change at least one of the three values
        // checked below.
        Match.worm[1].wantedItem = KIND_STINGER;
        Hold(KIND_STINGER);
        c.scene();
        RunBlock(60, [] { return false; });
        EXPECT_EQ(Match.arsenal[1].selected, KIND_BOOST) << c.what;
        EXPECT_EQ(Match.arsenal[1].count[KIND_BOOST], 5) << c.what;
        EXPECT_EQ(Match.worm[1].snapshotTimer, 0) << c.what;
    }
    // A human on Autopilot is driven as a computer at SkillLevel 4: frozen, he uses his Defrost.
    SetUp();
    Match.worm[1].computerControlled = true;
    Skill(SKILL_AUTOPILOT);
    Hold(KIND_DEFROST, 1);
    Select(KIND_DEFROST);
    Match.worm[1].frozen = true;
    // One tick is enough, since a frozen worm on autopilot uses a selected Defrost with a chance
    // of 100.
    RunBlock(1, [] { return false; });
    EXPECT_EQ(Match.arsenal[1].count[KIND_DEFROST], 0);
}

TEST_F(ItemUseTest, SnapshotsOfTheMapAtTheHeadEveryFortyTicks) {
    RouteMap(1)[20][20].distance = 77;
    Match.level.aiPhase = 1;
    ComputerItemUse(1); // the first snapshot at once
    EXPECT_EQ(Match.worm[1].distanceNow, 77);
    EXPECT_EQ(Match.worm[1].distanceBefore, 0);
    // The map changes right after a snapshot; the 77 read over the next 38 calls shows that the
    // distance is stored and not looked up again each tick.
    RouteMap(1)[20][20].distance = UNREACHED;
    for (int t = 2; t <= 39; ++t) ComputerItemUse(1);
    EXPECT_EQ(Match.worm[1].distanceNow, 77);
    ComputerItemUse(1); // the fortieth tick
    // The new reading pushes the old one into distanceBefore. With 77 there and UNREACHED now, the
    // worm does not yet count as stuck.
    EXPECT_EQ(Match.worm[1].distanceBefore, 77);
    EXPECT_EQ(Match.worm[1].distanceNow, UNREACHED);
    EXPECT_FALSE(IsStuck(1));
    // The first two snapshots fall on calls 1 and 40; forty more calls are enough for a third,
    // which makes both readings UNREACHED.
    for (int t = 1; t <= 40; ++t) ComputerItemUse(1);
    EXPECT_TRUE(IsStuck(1));
}

TEST_F(ItemUseTest, LookAheadFindsTheFirstCellThatStopsAShotFromAnywhere) {
    // Open cells, traps and stopping cells of every kind strewn over the whole grid, open border
    // cells among them, the head put on every cell in turn for every heading: the scan stops at
    // the first cell that is neither empty nor a trap, or one step off the grid.
    uint32_t state = 7;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same grid on each
    // run, so a failure can be repeated.
    for (int x = 1; x <= ARENA_WIDTH; ++x)
        for (int y = 1; y <= ARENA_HEIGHT; ++y) {
            state = state * 1103515245u + 12345u;
            const uint32_t r = (state >> 16) % 40;
            // r runs from 0 to 39: three quarters of the draws leave the cell empty, and 30 to 39
            // become the contents 0 to 9. An r of 34 gives 4, the mark of worm 4.
            Match.content[x][y] = static_cast<CellContent>(r < 30 ? CONTENT_EMPTY : r - 30);
        }
    int mismatches = 0;
    for (Direction d = DIR_UP; d <= DIR_RIGHT; ++d)
        for (int hx = 1; hx <= ARENA_WIDTH; ++hx)
            for (int hy = 1; hy <= ARENA_HEIGHT; ++hy) {
                // Only the head and the heading move; the cells stay as strewn, so the other
                // segments no longer match them. For that reason hitSegment is not compared.
                Match.worm[1].body[1] = Pos(hx, hy);
                Match.worm[1].direction = d;
                int x = hx, y = hy, steps = 0;
                CellContent c = CONTENT_EMPTY;
                // Steps before it looks, so the head's own cell is not examined. Leaving the grid
                // reads as a wall and ends the loop: a head in column 1 heading left stops after
                // one step, at x = 0.
                do {
                    x += DIR_DX[d];
                    y += DIR_DY[d];
                    ++steps;
                    c = OnGrid(x, y) ? Match.content[x][y] : CONTENT_WALL;
                } while (c == CONTENT_EMPTY || c == CONTENT_TRAP);
                const LookAheadResult look = LookAhead(1);
                // The counter goes up only on a mismatch, as && skips its right side otherwise.
                // The first five are printed in full, the rest only counted, so one fault does not
                // flood the log with thousands of lines.
                if ((look.hitContent != c || look.hitSteps != steps || look.hit.x != x ||
                     look.hit.y != y) &&
                    ++mismatches <= 5)
                    ADD_FAILURE() << "head (" << hx << ", " << hy << ") heading " << int{d}
                                  << ": hit " << int{look.hitContent} << " at (" << int{look.hit.x}
                                  << ", " << int{look.hit.y} << ") after " << int{look.hitSteps}
                                  << ", the cells say " << int{c} << " at (" << x << ", " << y
                                  << ") after " << steps;
            }
    EXPECT_EQ(mismatches, 0);
}
