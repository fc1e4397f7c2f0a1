#include "computer_fixture.h"
#include "world/bonus.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using SteerTest = ComputerTest;

// The scenes put the steered worm's head at (32, 22) (the '@' in the third row, third column),
// heading right unless a case says otherwise: "ahead" is then right, "left" up and "right" down.
struct SteerCase {
    // Printed when the case fails, to tell it from the others in the same loop.
    const char* what;
    // One character per cell, the first at (30, 20): '@' is the head, 'o' the neck, '#' a wall,
    // 'T' a trap, '1' and '2' cells of those worms. The views do not own their text, so it must
    // outlive the case.
    std::vector<std::string_view> rows;
    Position target; // map 1 leads here; (0, 0): the map has numbered nothing
    // Steer does not look at this; the calling test compares it with the worm's direction
    // afterwards.
    Direction expected;
    bool noticed = true; // the worm has made its notice delay of moves since the bonus appeared
};

// Sets the delay to 5 and the moves made to 5 or 4, the two sides of the limit: a worm has noticed
// the bonus once its moves equal the delay. With target.x at 0 Toward is not called, which leaves
// the map without numbers.
void Steer(const SteerCase& c) {
    ComputerTest::Scene(1, DIR_RIGHT, c.rows);
    if (c.target.x != 0) ComputerTest::Toward(1, c.target.x, c.target.y);
    Match.worm[1].computerControlled = true;
    Match.worm[1].bonusNoticeDelay = 5;
    Match.worm[1].movesSinceBonus = c.noticed ? 5 : 4;
    SteerWorm(1);
}

TEST_F(SteerTest, SeekingPass) {
    const std::vector<std::string_view> open = {".....", ".....", ".o@..", ".....", "....."};
    // Without the neck the cell behind the head is free, so turning right back becomes a possible
    // answer.
    const std::vector<std::string_view> noNeck = {".....", ".....", "..@..", ".....", "....."};
    const std::vector<std::string_view> wallAhead = {".....", ".....", ".o@#.", ".....", "....."};
    // The targets lie far off in one direction so that the map clearly favours one side. From the
    // head at (32, 22), (32, 5) pulls up, (32, 40) down, (60, 22) right and (5, 22) left; (60, 22)
    // behind a wall leaves up and down equally good.
    const std::vector<SteerCase> cases = {
        {"ignores the map until it notices the bonus", open, {32, 5}, DIR_RIGHT, false},
        {"turns toward a target on its left", open, {32, 5}, DIR_UP},
        {"turns toward a target on its right", open, {32, 40}, DIR_DOWN},
        {"keeps on toward a target ahead", open, {60, 22}, DIR_RIGHT},
        {"turns back to a target behind when nothing is in the way", noNeck, {5, 22}, DIR_LEFT},
        {"keeps on when its neck lies between it and a target behind", open, {5, 22}, DIR_RIGHT},
        {"at a wall, turns to the side nearer the target", wallAhead, {10, 10}, DIR_UP},
        {"at a wall with both sides alike, turns right", wallAhead, {60, 22}, DIR_DOWN},
        {"at a wall, turns back when back is best and open",
         {".....", ".....", "..@#.", ".....", "....."},
         {5, 22},
         DIR_LEFT},
        {"at a wall with the right side closed, turns left",
         {".....", ".....", ".o@#.", "..#..", "....."},
         {60, 22},
         DIR_UP},
        {"passes beside a worm across its way on the open side (left)",
         {".....", ".....", ".o@2.", "...2.", "....."},
         {60, 22},
         DIR_UP},
        {"passes beside a worm across its way on the open side (right)",
         {".....", "...2.", ".o@2.", ".....", "....."},
         {60, 22},
         DIR_DOWN},
        {"without a map, keeps straight on", open, {0, 0}, DIR_RIGHT},
        {"without a map, turns right at a wall", wallAhead, {0, 0}, DIR_DOWN},
        {"without a map, turns left at a wall when right is closed",
         {".....", ".....", ".o@#.", "..#..", "....."},
         {0, 0},
         DIR_UP},
    };
    for (const SteerCase& c : cases) {
        // GoogleTest calls SetUp once per test, not per loop pass, so it is repeated here to keep
        // one case's scene out of the next.
        SetUp();
        Steer(c);
        EXPECT_EQ(Match.worm[1].direction, c.expected) << c.what;
    }
}

TEST_F(SteerTest, TrapsAheadAreAvoidedAlwaysWhenHardAndMostlyOtherwise) {
    // Heading right toward a target straight ahead; a trap two or three cells ahead. Turning away
    // goes right (down), both sides being alike.
    struct Case {
        int skill; // 4: Autopilot
        // The trap's x in the arena. With the head at 32, column 33 is the cell right in front of
        // it, 34 is two ahead and 35 three.
        int trapColumn;
        int draw;
        Direction expected;
    };
    // Neighbouring draws pin down the limits on easy: two cells ahead, a draw of 4 turns away and
    // 5 does not; three cells ahead, 2 turns away and 3 does not. Hard turns away at draws where
    // easy runs on.
    for (Case c : {Case{3, 34, 5, DIR_DOWN}, Case{4, 34, 5, DIR_DOWN}, Case{1, 34, 5, DIR_RIGHT},
                   Case{1, 34, 4, DIR_DOWN}, Case{2, 33, 0, DIR_DOWN}, Case{2, 33, 5, DIR_RIGHT},
                   Case{1, 35, 3, DIR_RIGHT}, Case{1, 35, 2, DIR_DOWN}, Case{3, 35, 3, DIR_DOWN}}) {
        SetUp();
        // Autopilot runs with the difficulty at easy, so its turning away at a draw of 5, where
        // easy keeps on, must come from the timer.
        Match.settings.difficulty = static_cast<uint8_t>(c.skill == 4 ? 1 : c.skill);
        Match.worm[1].autopilotTimer = c.skill == 4 ? 100 : 0;
        std::string row = ".o@...";
        // Rows start at x 30, so a trap at 34 goes to index 4 and gives ".o@.T.".
        row[c.trapColumn - 30] = 'T';
        PushRandom({c.draw});
        // The case made here only views the text of row, which lives until the end of the loop
        // pass. Its DIR_RIGHT is a filler; the check below uses c.expected.
        Steer({"", {"......", "......", row, "......", "......"}, {60, 22}, DIR_RIGHT});
        EXPECT_EQ(Match.worm[1].direction, c.expected)
            << "skill " << c.skill << " trap at " << c.trapColumn << " draw " << c.draw;
        EXPECT_TRUE(MemoryPlatform.randomScript.empty()); // exactly one draw was made
    }
}

// The target is straight ahead in each case, so a turn can only come from the trap. In the last
// case the side away from the trap is walled, and the worm goes straight on, as the trap is not in
// the cell in front.
TEST_F(SteerTest, TrapsBesideTheWayTurnTheWormToTheOtherSide) {
    const std::vector<SteerCase> cases = {
        {"trap ahead-left", {".....", "...T.", ".o@..", ".....", "....."}, {60, 22}, DIR_DOWN},
        {"trap two ahead, left", {".....", "....T", ".o@..", ".....", "....."}, {60, 22}, DIR_DOWN},
        {"trap two ahead, right", {".....", ".....", ".o@..", "....T", "....."}, {60, 22}, DIR_UP},
        {"trap two ahead, two right",
         {".....", ".....", ".o@..", ".....", "....T"},
         {60, 22},
         DIR_UP},
        {"trap ahead-left with the right side closed",
         {".....", "...T.", ".o@..", "..#..", "....."},
         {60, 22},
         DIR_RIGHT},
    };
    for (const SteerCase& c : cases) {
        SetUp();
        Steer(c);
        EXPECT_EQ(Match.worm[1].direction, c.expected) << c.what;
    }
}

// Worm 2's head is at (31, 21), beside worm 1's neck, and a wall runs along y 23 below. The worm
// turns up only if worm 2 is boosted; the pass without boost shows that the position alone does
// not cause it.
TEST_F(SteerTest, BoostedOpponentOvertakingAlongAWallMakesTheWormGiveWay) {
    for (bool boosted : {false, true}) {
        SetUp();
        Scene(1, DIR_RIGHT, {"......", "......", ".o@...", "######"});
        PutWorm(2, {Pos(31, 21), Pos(30, 21)}, DIR_RIGHT);
        Match.worm[2].boostOn = boosted;
        Toward(1, 60, 22);
        Match.worm[1].movesSinceBonus = 5;
        SteerWorm(1);
        EXPECT_EQ(Match.worm[1].direction, boosted ? DIR_UP : DIR_RIGHT) << boosted;
    }
}

// The map pulls straight ahead and the next cell is free, so a turn down comes from the squeeze
// alone. The second case drops just the opponent from the first, and the worm then keeps on: the
// walls by themselves are not enough.
TEST_F(SteerTest, SqueezedWormLeavesTheCorridor) {
    const std::vector<SteerCase> cases = {
        {"opponent on the left, wall ahead-right and two ahead-right",
         {"......", "..2...", ".o@...", "...##."},
         {60, 22},
         DIR_DOWN},
        {"the same without the opponent",
         {"......", "......", ".o@...", "...##."},
         {60, 22},
         DIR_RIGHT},
        {"walls closing in ahead", {"......", "...#..", ".o@.#.", "...#.."}, {60, 22}, DIR_DOWN},
        {"own body ahead on both sides",
         {"......", "...1..", ".o@...", "...1.."},
         {60, 22},
         DIR_DOWN},
        {"opponent two ahead on both sides and ahead-right",
         {"......", "....2.", ".o@...", "...22."},
         {60, 22},
         DIR_DOWN},
        {"opponent ahead-left, wall ahead-right, a worm two ahead",
         {"......", "...2..", ".o@.2.", "...#.."},
         {60, 22},
         DIR_DOWN},
    };
    for (const SteerCase& c : cases) {
        SetUp();
        Steer(c);
        EXPECT_EQ(Match.worm[1].direction, c.expected) << c.what;
    }
}

TEST_F(SteerTest, PhasingWormPlansThroughInnerWallsButNotTheEdge) {
    struct Case {
        const char* what;
        bool phased;
        // Arena column of the first character in each row. At 77 the head lands on 79, the last
        // column inside the border.
        int x0;
        std::vector<std::string_view> rows;
        Position target;
        Direction expected;
    };
    const std::vector<Case> cases = {
        {"phasing, inner wall ahead", true, 30, {".....", ".....", ".o@#."}, {60, 22}, DIR_RIGHT},
        {"not phasing, inner wall ahead",
         false,
         30,
         {".....", ".....", ".o@#."},
         {60, 22},
         DIR_DOWN},
        {"phasing, the border ahead", true, 77, {"...", "...", ".o@"}, {90, 22}, DIR_DOWN},
        {"phasing, player 2's head in a wall ahead",
         true,
         30,
         {".....", ".....", ".o@9."},
         {60, 22},
         DIR_DOWN},
    };
    // The target at x 90 lies beyond the border, so the map favours going on while the border must
    // still stop a phasing worm. The '9' is a player's head lodged in a wall, which phasing does
    // not open either.
    for (const Case& c : cases) {
        SetUp();
        Scene(1, DIR_RIGHT, c.rows, c.x0);
        Match.worm[1].phased = c.phased;
        Toward(1, c.target.x, c.target.y);
        Match.worm[1].movesSinceBonus = 5;
        SteerWorm(1);
        EXPECT_EQ(Match.worm[1].direction, c.expected) << c.what;
    }
}

TEST_F(SteerTest, EitherPlayersHeadInAWallIsSteeredAroundLikeAWall) {
    // Worms 2 and 4 heading right at either player's phasing head lodged in a wall: both heads
    // are walls to them, so they turn as at a wall (right, as both sides are alike).
    for (int w : {2, 4})
        for (std::string_view head : {".o@8.", ".o@9."}) {
            SetUp();
            Scene(w, DIR_RIGHT, {".....", ".....", head, ".....", "....."});
            Toward(MapOfWorm(w), 60, 22);
            Match.worm[w].computerControlled = true;
            // Zero moves already meet a delay of zero, so the worm follows its map at once.
            Match.worm[w].movesSinceBonus = Match.worm[w].bonusNoticeDelay = 0;
            SteerWorm(w);
            EXPECT_EQ(Match.worm[w].direction, DIR_DOWN) << "worm " << w << " at " << head;
        }
}

TEST_F(SteerTest, ShieldHaltedWormFacesItsLastStepOrStaysWhenBoxedIn) {
    // Halted after moving up (its neck below the head), its direction left pointing right.
    struct Case {
        std::vector<std::string_view> rows;
        bool boxedIn;
        Direction expected;
    };
    // In the first scene the worm came from (32, 23) to (32, 22), so its last step was up. In the
    // second, walls on three sides and the neck on the fourth leave no way out.
    for (const Case& c : {Case{{".....", ".....", "..@..", "..o.."}, false, DIR_UP},
                          Case{{".....", "..#..", ".#@#.", "..o.."}, true, DIR_RIGHT}}) {
        SetUp();
        Scene(1, DIR_RIGHT, c.rows);
        Toward(1, 32, 5);
        Match.worm[1].movesSinceBonus = 5;
        Match.worm[1].haltedByShield = true;
        EXPECT_EQ(IsBoxedIn(1), c.boxedIn);
        SteerWorm(1);
        EXPECT_EQ(Match.worm[1].direction, c.expected);
        // The halt ends when the worm finds a way to go and stays on while it is boxed in.
        EXPECT_EQ(Match.worm[1].haltedByShield, c.boxedIn);
    }
}

TEST_F(SteerTest, NoticeDelaysSetByANewBonus) {
    struct Case {
        int difficulty;
        bool autopilot;
        TargetCode target;
        int expected;
    };
    // With the bonus as target the delay follows the difficulty: 12, 5 or 0 moves. Autopilot, or a
    // worm as target, brings it to 0 whatever the difficulty.
    for (Case c :
         {Case{1, false, TARGET_BONUS, 12}, Case{2, false, TARGET_BONUS, 5},
          Case{3, false, TARGET_BONUS, 0}, Case{1, true, TARGET_BONUS, 0}, Case{2, false, 2, 0}}) {
        SetUp();
        Match.settings.difficulty = static_cast<uint8_t>(c.difficulty);
        Match.worm[1].computerControlled = true;
        Match.worm[1].autopilotTimer = c.autopilot ? 50 : 0;
        Match.level.fill[1].target = c.target;
        // A value other than 0, so that the reset by PlaceBonus shows.
        for (int w = 1; w <= 4; ++w) Match.worm[w].movesSinceBonus = 9;
        Match.worm[2].bonusNoticeDelay = 7; // a human player's delay is left alone
        PlaceBonus();
        EXPECT_EQ(Match.worm[1].bonusNoticeDelay, c.expected) << c.difficulty << c.autopilot;
        EXPECT_EQ(Match.worm[2].bonusNoticeDelay, 7);
        EXPECT_EQ(Match.worm[3].bonusNoticeDelay, 5);
        EXPECT_EQ(Match.worm[4].bonusNoticeDelay, 5);
        for (int w = 1; w <= 4; ++w) EXPECT_EQ(Match.worm[w].movesSinceBonus, 0);
    }
    // An easy computer keeps straight on for its first 12 moves, then follows the map.
    for (int moves : {11, 12}) {
        SetUp();
        Match.settings.difficulty = SKILL_EASY;
        Scene(1, DIR_RIGHT, {".....", ".....", ".o@.."});
        Match.worm[1].computerControlled = true;
        // Must come before the two lines that follow: placing a bonus clears the distances in the
        // maps and sets movesSinceBonus back to 0.
        PlaceBonus();
        Toward(1, 32, 5);
        Match.worm[1].movesSinceBonus = static_cast<uint8_t>(moves);
        SteerWorm(1);
        EXPECT_EQ(Match.worm[1].direction, moves < 12 ? DIR_RIGHT : DIR_UP) << moves;
    }
}

// The two maps pull opposite ways, worm 3's down and worm 1's up, so reading the wrong one would
// show as DIR_UP.
TEST_F(SteerTest, BuddywormSteersByTheSharedBonusMapAfterFiveMoves) {
    for (int moves : {4, 5}) {
        SetUp();
        Scene(3, DIR_RIGHT, {".....", ".....", ".o@.."});
        Toward(3, 32, 40);
        Toward(1, 32, 5); // worm 1's map is not the buddyworm's
        Match.worm[3].movesSinceBonus = static_cast<uint8_t>(moves);
        SteerWorm(3);
        EXPECT_EQ(Match.worm[3].direction, moves < 5 ? DIR_RIGHT : DIR_DOWN) << moves;
    }
}

TEST_F(SteerTest, ProbesReadTheCellsAroundTheHeadWhereverItIs) {
    // Every content kind scattered over the whole grid, the border included; the head is put on
    // every cell in turn, for every heading, phasing or not. A probe reads its cell, off the grid
    // and (but for the one behind) on the border as wall, a lodged head (but behind) as wall, and
    // a wall as open while phasing.
    uint32_t state = 12345;
    for (int x = 1; x <= ARENA_WIDTH; ++x)
        for (int y = 1; y <= ARENA_HEIGHT; ++y) {
            // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same grid on
            // each run. The high bits are used because the low bits of such a generator repeat
            // after short periods.
            state = state * 1103515245u + 12345u;
            Match.content[x][y] = static_cast<CellContent>((state >> 16) % 10);
        }
    // Each pair is steps ahead and steps to the right, negative for behind and left, in the order
    // of the probe numbers. Changing the order of the probes means changing this table too.
    constexpr int OFFSET[PROBE_COUNT][2] = {{-1, 0}, {1, 0},  {1, -1}, {1, 1},  {1, -2}, {1, 2},
                                            {2, 0},  {2, -1}, {2, 1},  {2, -2}, {2, 2},  {3, 0},
                                            {3, -1}, {3, 1},  {0, -1}, {0, 1}};
    // The step to the right of each heading: up, left, down, right turn to right, up, left, down.
    constexpr Direction RIGHT_OF[5] = {0, DIR_RIGHT, DIR_UP, DIR_LEFT, DIR_DOWN};
    int mismatches = 0;
    for (bool phased : {false, true})
        for (Direction d = DIR_UP; d <= DIR_RIGHT; ++d)
            for (int hx = 1; hx <= ARENA_WIDTH; ++hx)
                for (int hy = 1; hy <= ARENA_HEIGHT; ++hy) {
                    Worm& me = Match.worm[1];
                    me.body[1] = Pos(hx, hy);
                    me.direction = d;
                    me.phased = phased;
                    const SteerInputs in = GatherSteerInputs(1);
                    for (int p = 0; p < PROBE_COUNT; ++p) {
                        // Turns the pair into arena steps. Heading right from (10, 20), {2, -1} is
                        // two cells right and one against down, so (12, 19).
                        const int x =
                            hx + OFFSET[p][0] * DIR_DX[d] + OFFSET[p][1] * DIR_DX[RIGHT_OF[d]];
                        const int y =
                            hy + OFFSET[p][0] * DIR_DY[d] + OFFSET[p][1] * DIR_DY[RIGHT_OF[d]];
                        // The grid test comes first so that no cell outside the array is read.
                        // Phasing then opens walls, and only after that are the border and lodged
                        // heads made wall again; the other way round, phasing would open the
                        // border.
                        CellContent c = OnGrid(x, y) ? Match.content[x][y] : CONTENT_WALL;
                        if (phased && c == CONTENT_WALL) c = CONTENT_EMPTY;
                        const bool lodged = c == CONTENT_PHASED_1 || c == CONTENT_PHASED_2;
                        if (!OnGrid(x, y) || (p != PROBE_B && (lodged || !InInterior(x, y))))
                            c = CONTENT_WALL;
                        // The count goes up only on a mismatch, and the first five are printed;
                        // the final check still fails on the full count.
                        if (in.probe[p] != c && ++mismatches <= 5)
                            ADD_FAILURE()
                                << "head (" << hx << ", " << hy << ") heading " << int{d}
                                << (phased ? " phasing" : "") << ": probe " << p << " reads "
                                << int{in.probe[p]} << ", cell holds " << int{c};
                    }
                }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
