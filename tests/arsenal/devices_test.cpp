#include "arsenal/crosshairs.h"
#include "arsenal/devices.h"
#include "arsenal/traps.h"
#include "arsenal/use_item.h"
#include "match/movement.h"
#include "match/play_level.h"
#include "play_fixture.h"
#include "world/bonus.h"

#include <vector>

namespace {

// A string and not a char, so that it can be compared with what Text returns and joined to other
// text.
constexpr const char* SECTION = "§";

class DeviceTest : public PlayTest {
  protected:
    // Table-driven tests call this repeatedly within one test while TearDown runs once at the end,
    // so it has to stay callable on a state that an earlier case has already used.
    void SetUp() override {
        PlayTest::SetUp();
        AllocateWorkAreas();
    }
    void TearDown() override { ResetMatchState(); }
    // Player p selects kind and holds `count` of it.
    static void Hold(int p, int kind, int count = 1) {
        // The count is replaced, not added to, and the stock of other kinds stays. A second Hold
        // with another kind therefore changes the selection while the first kind is still held.
        Match.arsenal[p].count[kind] = static_cast<uint8_t>(count);
        Match.arsenal[p].selected = static_cast<uint8_t>(kind);
    }
    static int Count(int p, int kind) { return Match.arsenal[p].count[kind]; }
    static Worm& W(int w) { return Match.worm[w]; }
    // The colour segment i of worm w shows.
    static int SegmentFg(int w, int i) {
        const Position& p = Match.worm[w].body[i];
        return Fg(p.x, p.y);
    }
    // A bonus exists in three places that must agree: the record in Match.bonus, the content grid
    // and the screen. Tests read all three, so setting just one would leave a bonus that can be
    // seen but not hit, or the reverse.
    static void Bonus(int x, int y) {
        Match.bonus.x = static_cast<uint8_t>(x);
        Match.bonus.y = static_cast<uint8_t>(y);
        Match.bonus.kind = 1;
        Match.content[x][y] = CONTENT_BONUS;
        DrawBonus(1, x, y);
    }
    // Starts the freeze wave at the tail without setting frozen. The wave moves one segment a tick
    // toward segment 1, so a worm of ten is frozen after ten calls of EffectWaveStep. Call it
    // after the worm is placed, because it reads the length.
    static void Freeze(int w) {
        W(w).pendingEffect = EFFECT_FREEZE;
        W(w).effectWave = W(w).length;
    }
};

// ---------------------------------------------------------------------------------------------
// The thaw and Defrost

TEST_F(DeviceTest, AFrozenWormOfTenThawsASegmentEvery29TicksAndIsFreeAfter319) {
    PlaceStraightWorm(1, {30, 20}, DIR_RIGHT, 10);
    Freeze(1);
    for (int t = 1; t <= 10; ++t) EffectWaveStep(1);
    ASSERT_TRUE(W(1).frozen);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(SegmentFg(1, i), 15) << i;

    // The tick at which each segment shows its own colour again, counted from the freeze.
    std::vector<int> thawedAt(11, 0);
    // Zero means "has not happened yet" in all three records, which works because ticks count from
    // 1. Only the first tick of each event is kept.
    int freeAt = 0, normalWaveAt = 0;
    for (int t = 1; t <= 400; ++t) {
        EffectWaveStep(1);
        for (int i = 1; i <= 10; ++i)
            if (thawedAt[i] == 0 && SegmentFg(1, i) == 11) thawedAt[i] = t;
        if (freeAt == 0 && !W(1).frozen) freeAt = t;
        if (normalWaveAt == 0 && W(1).pendingEffect == EFFECT_NORMAL) normalWaveAt = t;
    }
    // Segment 10 thaws at 29 * 2 = 58, segment 9 at 87 and the head at 29 * 11 = 319. The tail
    // waits two periods, each later segment one more.
    for (int i = 10; i >= 1; --i) EXPECT_EQ(thawedAt[i], 29 * (12 - i)) << "segment " << i;
    // The worm stays frozen until its head has thawed, so this is the same tick as for segment 1.
    EXPECT_EQ(freeAt, 319);
    EXPECT_EQ(normalWaveAt, 319 + 50); // the normal wave runs once more after 50 ticks
}

TEST_F(DeviceTest, DefrostFinishesTheThawFromWhereItHasGotAtASegmentATick) {
    PlaceStraightWorm(1, {30, 20}, DIR_RIGHT, 10);
    // Two are held so that the later refusal comes from the running wave and not from an empty
    // stock.
    Hold(1, KIND_DEFROST, 2);
    UseItem(1); // not frozen: refused
    EXPECT_EQ(Count(1, KIND_DEFROST), 2);
    Freeze(1);
    // Ten ticks freeze the worm, then 4 * 29 = 116 ticks thaw segments 10, 9 and 8, at 58, 87 and
    // 116. The wave then stands at 7, the next segment to thaw.
    for (int t = 1; t <= 10 + 29 * 4; ++t) EffectWaveStep(1); // segments 10 to 8 have thawed
    ASSERT_EQ(W(1).effectWave, 7);
    ASSERT_EQ(SegmentFg(1, 7), 15);
    UseItem(1);
    EXPECT_EQ(Count(1, KIND_DEFROST), 1);
    UseItem(1); // a wave is under way: refused
    EXPECT_EQ(Count(1, KIND_DEFROST), 1);
    // Defrost carries on from segment 7, so tick t thaws segment 8 - t: 7 on the first tick, the
    // head on the seventh. The worm is still frozen at the start of that last tick.
    for (int t = 1; t <= 7; ++t) {
        EXPECT_TRUE(W(1).frozen) << t;
        EffectWaveStep(1);
        EXPECT_EQ(SegmentFg(1, 8 - t), 11) << t;
        // After the seventh tick no frozen segment is left ahead of the wave, and index 0 is not a
        // segment.
        if (t < 7) {
            EXPECT_EQ(SegmentFg(1, 7 - t), 15) << t;
        }
    }
    EXPECT_FALSE(W(1).frozen);
    EXPECT_EQ(W(1).thawCounter, 0);
    for (int t = 1; t <= 100; ++t) EffectWaveStep(1);
    EXPECT_EQ(W(1).pendingEffect, EFFECT_NONE); // no wave after a Defrost
}

// ---------------------------------------------------------------------------------------------
// Phaseshift and Immunity

TEST_F(DeviceTest, PhaseshiftAndImmunityEachEndTheOtherWhenTheirWaveArrives) {
    struct Case {
        int kind;
        bool phasedBefore, immuneBefore;
        int waveColour;
    } cases[] = {
        {KIND_PHASESHIFT, false, true, 9},
        {KIND_IMMUNITY, true, false, 13},
    };
    // Each case starts in the state that the other device gives, so one pass checks both that the
    // new state begins and that the old one ends.
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(1, {30, 20}, DIR_RIGHT, 8);
        W(1).phased = c.phasedBefore;
        W(1).immune = c.immuneBefore;
        W(1).effectTimer = 5; // the running state would wear off in the middle of the wave
        // Both values are set away from what the Phaseshift must leave, 1 and 0, so that the reset
        // on arrival shows.
        W(1).distanceNow = 30;
        W(1).snapshotTimer = 12;
        Hold(1, c.kind);
        UseItem(1);
        EXPECT_EQ(Count(1, c.kind), 0) << c.kind;
        // With eight segments, tick t colours segment 9 - t, so seven ticks colour 8 down to 2 and
        // leave the head. Until the head is reached the old state still holds, and its timer of 5
        // must not start a normal wave in between.
        for (int t = 1; t <= 7; ++t) {
            EffectWaveStep(1);
            EXPECT_EQ(SegmentFg(1, 9 - t), c.waveColour) << c.kind << " tick " << t;
            EXPECT_NE(W(1).pendingEffect, EFFECT_NORMAL) << c.kind << " tick " << t;
        }
        EXPECT_EQ(W(1).phased, c.phasedBefore);
        EffectWaveStep(1); // the wave reaches the head
        EXPECT_EQ(W(1).phased, c.kind == KIND_PHASESHIFT) << c.kind;
        EXPECT_EQ(W(1).immune, c.kind == KIND_IMMUNITY) << c.kind;
        // The arrival starts a full new period, whatever was left of the old state's timer.
        EXPECT_EQ(W(1).effectTimer, 250);
        if (c.kind == KIND_PHASESHIFT) {
            EXPECT_EQ(W(1).distanceNow, 1);
            EXPECT_EQ(W(1).snapshotTimer, 0);
        }
        // Worn off 250 ticks later by the normal wave, 8 ticks long.
        for (int t = 1; t <= 249; ++t) EffectWaveStep(1);
        EXPECT_EQ(W(1).pendingEffect, EFFECT_NONE);
        // Nothing is pending after 249 ticks, and eight more recolour all eight segments. Tick 250
        // must therefore both start the normal wave and colour the tail.
        for (int t = 1; t <= 8; ++t) EffectWaveStep(1);
        EXPECT_FALSE(W(1).phased);
        EXPECT_FALSE(W(1).immune);
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(SegmentFg(1, i), 11) << i;
    }
}

TEST_F(DeviceTest, PhaseshiftAndImmunityAreRefusedWhileTheirStateOrAnotherWaveRuns) {
    struct Case {
        int kind;
        // A plain function pointer is enough because the lambdas capture nothing. Each one puts
        // the worm into a single state that must block the device.
        void (*state)(Worm&);
    } cases[] = {
        {KIND_PHASESHIFT, [](Worm& w) { w.phased = true; }},
        {KIND_PHASESHIFT, [](Worm& w) { w.cloaked = true; }},
        {KIND_PHASESHIFT, [](Worm& w) { w.frozen = true; }},
        {KIND_PHASESHIFT, [](Worm& w) { w.pendingEffect = EFFECT_FREEZE; }},
        {KIND_IMMUNITY, [](Worm& w) { w.immune = true; }},
        {KIND_IMMUNITY, [](Worm& w) { w.pendingEffect = EFFECT_NORMAL; }},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(1, {30, 20}, DIR_RIGHT, 8);
        c.state(W(1));
        // Some cases begin with a wave already pending, so a refusal is checked against the value
        // before the use and not against EFFECT_NONE. The pointer difference in the messages is
        // the index of the case.
        const uint8_t pending = W(1).pendingEffect;
        Hold(1, c.kind);
        UseItem(1);
        EXPECT_EQ(Count(1, c.kind), 1) << (&c - cases);
        EXPECT_EQ(W(1).pendingEffect, pending) << (&c - cases);
    }
}

// ---------------------------------------------------------------------------------------------
// Boost and Autopilot

TEST_F(DeviceTest, BoostMovesTheWormTwiceATickFor30TicksAndEndsABog) {
    PlaceStraightWorm(1, {10, 20}, DIR_RIGHT, 5);
    // The bonus is kept off row 20, where the worm runs.
    Bonus(10, 40);
    Hold(1, KIND_BOOST);
    W(1).bogged = true;
    W(1).bogTimer = 7;
    UseItem(1);
    EXPECT_FALSE(W(1).bogged);
    for (int t = 1; t <= 30; ++t) {
        EXPECT_TRUE(W(1).boostOn) << t;
        PlayTick();
        // Two cells a tick take the head from 10 to 70 in 30 ticks. The next tick moves it one
        // cell, to 71, which puts the five segments on columns 67 to 71.
        EXPECT_EQ(Head(1).x, 10 + 2 * t) << t;
    }
    EXPECT_FALSE(W(1).boostOn);
    PlayTick();
    EXPECT_EQ(Head(1).x, 71);
    EXPECT_EQ(Text(67, 20, 5), "oooo@");
    EXPECT_EQ(Text(66, 20, 1), " ");
}

TEST_F(DeviceTest, TheAutopilotCountsDownFromNineToOneAndThenDisengages) {
    PlaceStraightWorm(1, {10, 20}, DIR_RIGHT, 5);
    Bonus(60, 30);
    // A second one is held so that the refusal below is due to the Autopilot already running.
    Hold(1, KIND_AUTOPILOT, 2);
    UseItem(1);
    EXPECT_EQ(Count(1, KIND_AUTOPILOT), 1);
    EXPECT_TRUE(W(1).computerControlled);
    EXPECT_EQ(Match.level.message.text, "Autopilot engaged");
    EXPECT_EQ(Match.level.message.colour, 11);
    UseItem(1); // already on Autopilot: refused
    EXPECT_EQ(Count(1, KIND_AUTOPILOT), 1);

    auto line = [] { return Text(21, 46, 41); };
    std::vector<std::string> shown;
    for (int t = 1; t <= 400; ++t) {
        PlayTick();
        ASSERT_FALSE(Match.level.levelOver) << t;
        // Ticks left of the 400. The line is sampled at 90, 80 and so on down to 10, which gives
        // the nine digits 9 to 1. At 85 it must still show the 9 written at 90.
        const int left = 400 - t;
        if (left > 0 && left <= 90 && left % 10 == 0) {
            shown.push_back(line());
            // The line starts at column 21, so column 26 is the first letter of the text, while 21
            // and 59 fall on the blanks around the brackets and carry the other colour.
            EXPECT_EQ(Fg(21, 46), 9);
            EXPECT_EQ(Fg(26, 46), 11);
            EXPECT_EQ(Fg(59, 46), 9);
        }
        // The count-down stays on the line between its steps.
        if (left == 85) {
            EXPECT_EQ(line(), "   [ Autopilot will disengage in: 9 ]    ");
        }
        if (left > 0) {
            EXPECT_TRUE(W(1).computerControlled) << t;
        }
    }
    ASSERT_EQ(shown.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(shown[static_cast<size_t>(i)],
                  "   [ Autopilot will disengage in: " + std::to_string(9 - i) + " ]    ");
    EXPECT_FALSE(W(1).computerControlled);
    EXPECT_EQ(Match.level.message.text, "Autopilot disengaged");
}

// ---------------------------------------------------------------------------------------------
// The wormhole

class WormholeTest : public DeviceTest {
  protected:
    // SetUp is virtual, so the calls inside the case loops come here too and refill the two
    // wormholes each time. Two are held so that a refused second use cannot be put down to an
    // empty stock.
    void SetUp() override {
        DeviceTest::SetUp();
        Hold(1, KIND_WORMHOLE, 2);
    }
    static Position B() { return W(1).wormholeB; }
};

TEST_F(WormholeTest, AWormholeAtTwoTwoLeadsToTheOppositeCorner) {
    PlaceStraightWorm(1, {2, 2}, DIR_UP, 3);
    UseItem(1);
    ASSERT_TRUE(W(1).wormholeOn);
    EXPECT_EQ(Count(1, KIND_WORMHOLE), 1);
    EXPECT_EQ(W(1).wormholeA, (Position{2, 2}));
    // The exit is the entrance mirrored through the middle of the arena: x becomes 81 - x and y
    // becomes 46 - y, so (2, 2) gives (79, 44).
    EXPECT_EQ(B(), (Position{79, 44}));
    EXPECT_EQ(Head(1), (Position{79, 44}));
    EXPECT_EQ(W(1).body[2], (Position{2, 3})); // the body stays where it is
    for (Position end : {Position{2, 2}, Position{79, 44}}) {
        EXPECT_EQ(Text(end.x, end.y, 1), SECTION);
        EXPECT_EQ(Fg(end.x, end.y), 9);
        // An end counts as a wall in the grid while the wormhole is open, although the worm's own
        // body passes through it.
        EXPECT_EQ(ContentAt(end.x, end.y), CONTENT_WALL);
    }
    EXPECT_EQ(W(1).distanceNow, 1);
    UseItem(1); // one wormhole at a time
    EXPECT_EQ(Count(1, KIND_WORMHOLE), 1);
}

// The head at (20, 20) heading right mirrors to M = (61, 26); the exit must lead on to the right.
TEST_F(WormholeTest, TheExitIsTheMirrorCellOrTheFirstFitCellOfTheRingsAroundIt) {
    // A cell is fit when it is free and the next cell in the worm's direction is free too. Ring 1
    // is tried from (60, 27) along row 27. With walls at (61, 26) and (61, 27), (60, 27) leads
    // into a wall and (61, 27) is one, so (62, 27) is taken. Phasing lifts the wall test for the
    // mirror cell alone, which is why the last case blocks that cell with a worm.
    struct Case {
        const char* what;
        std::vector<Position> walls;
        bool phased;
        Position exit;
        Position taken = {}; // a cell player 2's worm holds
    } cases[] = {
        {"the mirror cell", {}, false, {61, 26}},
        {"the cell after it taken: ring 1 from its corner", {{62, 26}}, false, {60, 27}},
        {"the corner taken", {{61, 26}, {60, 27}}, false, {61, 27}},
        {"the corner leads into a wall", {{61, 26}, {61, 27}}, false, {62, 27}},
        {"phasing: a wall is fit for the mirror cell", {{61, 26}}, true, {61, 26}},
        {"phasing: not for a ring cell", {{60, 27}}, true, {61, 27}, {61, 26}},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 4);
        W(1).phased = c.phased;
        for (Position w : c.walls) Wall(w.x, w.y);
        // No real cell has column 0, so the default Position means that no cell is taken.
        if (c.taken.x != 0) PlaceWorm(2, {c.taken}, DIR_LEFT);
        UseItem(1);
        EXPECT_TRUE(W(1).wormholeOn) << c.what;
        EXPECT_EQ(B(), c.exit) << c.what;
    }
}

TEST_F(WormholeTest, AWormholeWithNoFitExitIsKeptAndLeavesNothing) {
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 4);
    // The walls cover columns 57 to 65 and rows 22 to 30, the mirror cell and four rings around
    // it. The cells beyond are free, so the refusal also shows that the search goes no further
    // out.
    for (int x = 61 - 4; x <= 61 + 4; ++x)
        for (int y = 26 - 4; y <= 26 + 4; ++y) Wall(x, y);
    UseItem(1);
    EXPECT_FALSE(W(1).wormholeOn);
    EXPECT_EQ(Count(1, KIND_WORMHOLE), 2);
    EXPECT_EQ(Head(1), (Position{20, 20}));
    EXPECT_EQ(Text(20, 20, 1), "@");
    // A worm's cells hold its number in the content grid, so the head must still own its cell
    // after the refusal.
    EXPECT_EQ(ContentAt(20, 20), 1);
}

TEST_F(WormholeTest, BothEndsCycleThroughEightColours) {
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 4);
    UseItem(1);
    // The cycle is the first eight entries. The last two repeat its start, which proves that it
    // wraps.
    const int colours[] = {11, 15, 11, 9, 1, 0, 1, 9, 11, 15};
    for (int c : colours) {
        AnimateWormhole(1);
        EXPECT_EQ(Fg(20, 20), c);
        EXPECT_EQ(Fg(61, 26), c);
        EXPECT_EQ(Text(61, 26, 1), SECTION);
    }
}

TEST_F(WormholeTest, TheWormComesThroughAndBothEndsCloseBeforeTheMoveThatWouldCountItsLength) {
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 4);
    UseItem(1);
    // For a worm of four the ends stay open through four calls and close on the fifth. The head is
    // by then one cell short of one per call: column 64 after four calls, 65 after five.
    for (int move = 1; move <= 4; ++move) {
        MoveWorm(1);
        EXPECT_TRUE(W(1).wormholeOn) << move;
        EXPECT_EQ(Text(20, 20, 1), SECTION) << move;
        EXPECT_EQ(Text(61, 26, 1), SECTION) << move;
    }
    EXPECT_EQ(Text(16, 20, 5), "    " + std::string(SECTION));
    EXPECT_EQ(Text(61, 26, 4), std::string(SECTION) + "oo@");
    MoveWorm(1);
    EXPECT_FALSE(W(1).wormholeOn);
    EXPECT_EQ(Text(20, 20, 1), " ");
    EXPECT_EQ(ContentAt(20, 20), CONTENT_EMPTY);
    EXPECT_EQ(Text(61, 26, 5), " ooo@");
    EXPECT_EQ(ContentAt(61, 26), CONTENT_EMPTY);
    // Clearing the exit must not touch the four cells the worm now holds just past it.
    for (int x = 62; x <= 65; ++x) EXPECT_EQ(ContentAt(x, 26), 1);
}

TEST_F(WormholeTest, APortalOverTheBonusMovesItAndOneOverATrapKeepsIt) {
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 2);
    Bonus(61, 26);
    UseItem(1);
    EXPECT_EQ(B(), (Position{61, 26}));
    // The bonus has to leave the exit cell and be placed again elsewhere, in the record as well as
    // in the grid.
    EXPECT_NE((Position{Match.bonus.x, Match.bonus.y}), B());
    EXPECT_EQ(ContentAt(Match.bonus.x, Match.bonus.y), CONTENT_BONUS);
    EXPECT_EQ(Text(61, 26, 1), SECTION);

    SetUp();
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 2);
    ASSERT_TRUE(PlaceTrapAt(61, 26));
    UseItem(1);
    ASSERT_EQ(B(), (Position{61, 26}));
    // Two segments need three calls to come through and close the ends. The trap was hidden under
    // the exit and must then return in both grid and screen.
    for (int move = 1; move <= 3; ++move) MoveWorm(1);
    EXPECT_FALSE(W(1).wormholeOn);
    EXPECT_EQ(ContentAt(61, 26), CONTENT_TRAP);
    EXPECT_EQ(Text(61, 26, 3), "☼o@");
    EXPECT_EQ(Fg(61, 26), 4);
}

// ---------------------------------------------------------------------------------------------
// The Crosshairs

// Player 1's head at (10, 20) heading right; the border lies at column 80.
TEST_F(DeviceTest, TheAimingMarkShowsWhereTheSelectedWeaponEnds) {
    // The kinds labelled Stinger share one rule: the mark is the last free cell ahead, if that is
    // at least 10 cells away. A wall at 21 gives 20, but a wall at 20 would give 19, only 9 away,
    // so there is no mark. The Blocker always aims 9 cells ahead, at 19. It accepts a bonus there
    // but no wall, and ignores what lies beyond.
    struct Case {
        const char* what;
        int kind;
        std::vector<Position> walls;
        Position bonus; // (0, 0): none
        int markX;      // 0: no mark
    } cases[] = {
        {"Stinger: before the border", KIND_STINGER, {}, {}, 79},
        {"Stinger: an obstacle 11 cells ahead", KIND_LASER, {{21, 20}}, {}, 20},
        {"Stinger: an obstacle 10 cells ahead", KIND_CLOAKER, {{20, 20}}, {}, 0},
        {"Stinger: the bonus is an obstacle", KIND_ATOMIZER, {}, {30, 20}, 29},
        {"Blocker: 9 cells ahead", KIND_BLOCKER, {}, {}, 19},
        {"Blocker: onto the bonus", KIND_BLOCKER, {}, {19, 20}, 19},
        {"Blocker: a wall on the landing cell", KIND_BLOCKER, {{19, 20}}, {}, 0},
        {"Blocker: a wall just past it", KIND_BLOCKER, {{20, 20}}, {}, 19},
        {"Tripper", KIND_TRIPPER, {}, {}, 0},
        {"a device", KIND_FOOD, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        PlaceStraightWorm(1, {10, 20}, DIR_RIGHT, 3);
        Hold(1, c.kind);
        for (Position w : c.walls) Wall(w.x, w.y);
        if (c.bonus.x != 0) Bonus(c.bonus.x, c.bonus.y);
        DrawAimingMark(1);
        if (c.markX == 0) {
            EXPECT_EQ(W(1).aimMark, PARKED) << c.what;
            continue;
        }
        EXPECT_EQ(W(1).aimMark, (Position{static_cast<uint8_t>(c.markX), 20})) << c.what;
        EXPECT_EQ(Text(c.markX, 20, 1), "+") << c.what;
        EXPECT_EQ(Fg(c.markX, 20), 11) << c.what;
    }
}

TEST_F(DeviceTest, TheBlockersMarkDisappearsWhenAnyOfTheEightCellsAheadIsTaken) {
    // The cells are columns 11 to 18, those between the head at 10 and the landing cell at 19. The
    // mark is drawn first, so that the second call has to erase it as well as refuse a new one.
    for (int i = 1; i <= 8; ++i) {
        SetUp();
        PlaceStraightWorm(1, {10, 20}, DIR_RIGHT, 3);
        Hold(1, KIND_BLOCKER);
        DrawAimingMark(1);
        ASSERT_EQ(Text(19, 20, 1), "+");
        PlaceWorm(2, {{static_cast<uint8_t>(10 + i), 20}}, DIR_DOWN);
        DrawAimingMark(1);
        EXPECT_EQ(W(1).aimMark, PARKED) << i;
        EXPECT_EQ(Text(19, 20, 1), " ") << i;
    }
}

TEST_F(DeviceTest, AnErasedMarkGivesBackTheBonusOrTheTrapUnderIt) {
    PlaceStraightWorm(1, {10, 20}, DIR_RIGHT, 3);
    Hold(1, KIND_BLOCKER);
    Bonus(19, 20);
    DrawAimingMark(1);
    ASSERT_EQ(Text(19, 20, 1), "+");
    // A device has nothing to aim, so this call only erases the old mark and restores what the
    // cell holds.
    Hold(1, KIND_FOOD);
    DrawAimingMark(1);
    EXPECT_EQ(ScreenGlyph(19, 20), GLYPH_DIAMOND);
    EXPECT_EQ(Fg(19, 20), 1);

    // Grid and record are both cleared, so that the bonus is gone entirely before the trap takes
    // the same cell.
    Match.content[19][20] = CONTENT_EMPTY;
    Match.bonus = BonusState{};
    ASSERT_TRUE(PlaceTrapAt(19, 20));
    Hold(1, KIND_BLOCKER);
    DrawAimingMark(1);
    ASSERT_EQ(Text(19, 20, 1), "+");
    Hold(1, KIND_TRIPPER);
    DrawAimingMark(1);
    EXPECT_EQ(Text(19, 20, 1), "☼");
    EXPECT_EQ(Fg(19, 20), 4);
}

TEST_F(DeviceTest, TheTickDrawsTheMarkWhileAWeaponIsHeldAndTakesItAwayAfterTheLast) {
    PlaceStraightWorm(1, {10, 20}, DIR_RIGHT, 3);
    Bonus(10, 40);
    Match.arsenal[1].count[KIND_CROSSHAIRS] = 1;
    Hold(1, KIND_BLOCKER);
    PlayTick();
    // The head moves from 10 to 11 in this tick and the mark is 9 cells ahead of it, at 20. It is
    // therefore drawn from the position after the move.
    EXPECT_EQ(W(1).aimMark, (Position{20, 20}));
    EXPECT_EQ(Text(20, 20, 1), "+");
    // The Blocker stays selected with a count of zero, so the mark must depend on the stock and
    // not just on the selection.
    Match.arsenal[1].count[KIND_BLOCKER] = 0; // nothing left to aim
    PlayTick();
    EXPECT_EQ(W(1).aimMark, PARKED);
    EXPECT_EQ(Text(20, 20, 1), " ");
}

} // namespace

namespace {

// Every field is first given a value that differs from its cleared one, so a field that SetUpLevel
// forgets shows up here. A new timed field in Worm belongs in both halves of this test.
TEST_F(DeviceTest, ALevelStartClearsEveryTimedStateTrapAndWormhole) {
    PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 4);
    Hold(1, KIND_WORMHOLE);
    UseItem(1);
    ASSERT_TRUE(W(1).wormholeOn);
    ASSERT_TRUE(PlaceTrapAt(40, 30));
    // Exploding the trap fills the list of pending explosions, which must not carry over into the
    // new level.
    ExplodeTrap(40, 30);
    Worm& w = W(1);
    w.autopilotTimer = 120;
    w.computerControlled = true;
    w.boostOn = true;
    w.boostMoves = 12;
    w.frozen = w.phased = w.immune = w.cloaked = true;
    w.thawCounter = 7;
    w.effectTimer = 90;
    w.pendingEffect = EFFECT_IMMUNE;
    w.aimMark = Position{30, 30};
    SetUpLevel("Level 1 ");
    // This names the same worm as w above, read again after the level start has reset it in place.
    const Worm& fresh = W(1);
    EXPECT_EQ(fresh.autopilotTimer, 0);
    EXPECT_FALSE(fresh.computerControlled);
    EXPECT_FALSE(fresh.boostOn || fresh.frozen || fresh.phased || fresh.immune || fresh.cloaked);
    EXPECT_FALSE(fresh.wormholeOn);
    EXPECT_EQ(fresh.wormholeSteps, 0);
    EXPECT_EQ(fresh.boostMoves, 0);
    EXPECT_EQ(fresh.thawCounter, 0);
    EXPECT_EQ(fresh.effectTimer, 0);
    EXPECT_EQ(fresh.pendingEffect, EFFECT_NONE);
    EXPECT_EQ(fresh.aimMark, PARKED);
    // Index 0 means that no trap lies on the cell.
    EXPECT_EQ(TrapIndexAt(40, 30), 0);
    EXPECT_EQ(Match.level.pendingExplosions.count, 0);
    EXPECT_EQ(ContentAt(40, 30), CONTENT_EMPTY);
}

} // namespace
