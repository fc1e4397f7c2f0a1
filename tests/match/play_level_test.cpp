#include "arsenal/kinds.h"
#include "match/keys.h"
#include "match/message_line.h"
#include "match/movement.h"
#include "match/play_level.h"
#include "play_fixture.h"
#include "setup/options_file.h"

#include <map>
#include <vector>

using HudTest = ScreenTest;

TEST_F(HudTest, TheStatusPanelFrameIsDrawnExactly) {
    DrawHudFrame(2);
    struct Row {
        int x, y;
        const char* text;
    } rows[] = {
        {14, 46, "────┐        Press SPACE to start game...        ┌────"},
        {18, 47, "│                                            │"},
        {18, 48, "│          ┌──────────────────────┐          │"},
        {18, 49, "├──────────┤                      ├──────────┤"},
        {18, 50, "│          └──────────────────────┘          │"},
    };
    for (const Row& r : rows) {
        int len = static_cast<int>(Cp(r.text).size());
        EXPECT_EQ(Text(r.x, r.y, len), r.text) << "row " << r.y;
        for (int i = 0; i < len; ++i) {
            if (ScreenGlyph(r.x + i, r.y) >= 0xB0) {
                EXPECT_EQ(Fg(r.x + i, r.y), 9) << r.x + i;
            }
        }
    }
    // Nothing of the frame left of its edges.
    EXPECT_EQ(Text(13, 46, 1), " ");
    EXPECT_EQ(Text(68, 46, 1), " ");
    EXPECT_EQ(Text(17, 47, 1), " ");
    EXPECT_EQ(Text(64, 50, 1), " ");
    EXPECT_EQ(Text(4, 49, 10), "Points : 0");
    EXPECT_EQ(Text(4, 50, 10), "Length : 0");
    EXPECT_EQ(Fg(4, 49), 11);
    EXPECT_EQ(Fg(13, 50), 11);
    EXPECT_EQ(Text(67, 49, 10), "Points : 0");
    EXPECT_EQ(Text(67, 50, 10), "Length : 0");
    EXPECT_EQ(Fg(67, 49), 10);
    EXPECT_EQ(Fg(76, 50), 10);
    EXPECT_EQ(Text(27, 46, 28), "Press SPACE to start game...");
    EXPECT_EQ(Fg(27, 46), 15);
    EXPECT_EQ(Bg(27, 46), 0);
}

TEST_F(HudTest, OnePlayerShowsOnlyPlayerOnesFigures) {
    DrawHudFrame(1);
    EXPECT_EQ(Text(4, 49, 10), "Points : 0");
    EXPECT_EQ(Text(67, 49, 10), "          ");
    EXPECT_EQ(Text(67, 50, 10), "          ");
}

// ---------------------------------------------------------------------------------------------
// The command queues

class QueueTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        Match.settings.players = 2;
        // Player 1 moving up from (10, 20), player 2 moving left from (60, 20).
        PlaceStraightWorm(1, {10, 20}, DIR_UP, 5);
        PlaceStraightWorm(2, {60, 20}, DIR_LEFT, 5);
    }
    // Feeds key strokes by name through HandleGameKey as the tick reads them.
    static void Keys(std::initializer_list<std::string_view> names) {
        for (std::string_view n : names) {
            if (n == "UP")
                PushExtended(SCAN_UP);
            else if (n == "DO")
                PushExtended(SCAN_DOWN);
            else if (n == "LE")
                PushExtended(SCAN_LEFT);
            else if (n == "RI")
                PushExtended(SCAN_RIGHT);
            else if (n == "RETURN")
                PushKey(KEY_ENTER);
            else if (n == "TAB")
                PushKey(KEY_TAB);
            else
                PushKey(static_cast<uint8_t>(n[0]));
        }
        while (KeyPressed()) HandleGameKey(ReadKey());
    }
    static std::vector<int> Queue(int p) {
        const CommandQueue& q = Match.queue[p];
        return std::vector<int>(q.commands.begin() + 1, q.commands.begin() + 1 + q.count);
    }
};

TEST_F(QueueTest, TurnsIntoTheNeckAreNotQueuedUnlessTheFirstQueuedTurnLeadsAway) {
    struct Case {
        std::initializer_list<std::string_view> keys;
        std::vector<int> player1;
    } cases[] = {
        {{"LE", "RI"}, {DIR_LEFT, DIR_RIGHT}}, // both queued while moving up
        {{"DO"}, {}},                          // a reversal: nothing
        {{"UP"}, {}},                         // the way it already goes: nothing
        {{"LE", "LE", "UP", "UP"}, {DIR_LEFT, DIR_UP}}, // a repeat of the last one queued
        {{"LE", "DO"}, {DIR_LEFT, DIR_DOWN}}, // left first: down is queued anyway
        {{"UP", "DO"}, {}}, // up is the way it goes, down its neck
        {{"RETURN", "DO"}, {CMD_USE}},        // nor does an item command
        {{"+", "-"}, {CMD_NEXT_ITEM, CMD_PREV_ITEM}},
        {{"x", "E"}, {}}, // player 2's keys, lower case folded
    };
    for (const Case& c : cases) {
        Match.queue[1] = CommandQueue{};
        Match.queue[2] = CommandQueue{};
        Keys(c.keys);
        EXPECT_EQ(Queue(1), c.player1) << "case " << (&c - cases);
    }
    // Player 2, moving left, gets its own keys: right (F) is its reversal.
    Match.queue[2] = CommandQueue{};
    Keys({"F", "E", "s", "TAB"});
    EXPECT_EQ(Queue(2), (std::vector<int>{DIR_UP, DIR_LEFT, CMD_USE}));
}

TEST_F(QueueTest, AQueueHoldsTenCommandsAndDropsTheRest) {
    for (int i = 0; i < 14; ++i) Keys({i % 2 ? "LE" : "RI"});
    EXPECT_EQ(Queue(1).size(), 10u);
    EXPECT_EQ(Queue(1).back(), DIR_LEFT);
    // Player 2's queue is not held up by player 1's being full.
    Keys({"E"});
    EXPECT_EQ(Queue(2), std::vector<int>{DIR_UP});
}

TEST_F(QueueTest, ReversedControlsSwapUpWithDownAndLeftWithRight) {
    Match.worm[1].reversedTimer = 400;
    Keys({"LE"}); // becomes right
    EXPECT_EQ(Queue(1), std::vector<int>{DIR_RIGHT});
    Match.queue[1] = CommandQueue{};
    Keys({"UP"}); // becomes down: a reversal while moving up
    EXPECT_EQ(Queue(1), std::vector<int>{});
    Keys({"RI", "UP", "DO"}); // left, then down (the left turn leads away from the neck), up
    EXPECT_EQ(Queue(1), (std::vector<int>{DIR_LEFT, DIR_DOWN, DIR_UP}));
    // Player 2's controls are not reversed.
    Keys({"E"});
    EXPECT_EQ(Queue(2), std::vector<int>{DIR_UP});
}

TEST_F(QueueTest, NoTurnsForAFrozenEnteringOrComputerWormAndNoUseDuringTheCooldown) {
    Match.worm[1].frozen = true;
    Keys({"LE", "RETURN"});
    EXPECT_EQ(Queue(1), std::vector<int>{CMD_USE}); // a frozen worm still uses items
    Match.queue[1] = CommandQueue{};
    Match.worm[1].frozen = false;
    Match.worm[1].growth = 0;
    Keys({"LE"});
    EXPECT_EQ(Queue(1), std::vector<int>{});
    Match.worm[1].growth = 7;
    Match.worm[1].computerControlled = true;
    Keys({"LE", "RETURN", "+"});
    EXPECT_EQ(Queue(1), std::vector<int>{});
    Match.worm[1].computerControlled = false;
    Match.worm[1].useCooldown = 20;
    Keys({"RETURN"});
    EXPECT_EQ(Queue(1), std::vector<int>{});
    Keys({"-", "RETURN"}); // next or previous item ends the cooldown at once
    EXPECT_EQ(Queue(1), (std::vector<int>{CMD_PREV_ITEM, CMD_USE}));
    EXPECT_EQ(Match.worm[1].useCooldown, 0);
}

TEST_F(QueueTest, AnEmptyBindingNeverMatchesNotEvenAfterTheSwapOfReversedControls) {
    // A damaged options file left player 1 with only an up key.
    for (int b = BIND_DOWN; b <= BIND_PREV_ITEM; ++b) Match.settings.keyNames[b] = "";
    PushExtended(SCAN_F1); // a key without a name
    Keys({"W"});
    EXPECT_EQ(Queue(1), std::vector<int>{});
    Match.settings.keyNames[BIND_UP] = "W";
    Match.worm[1].reversedTimer = 400;
    Keys({"W"}); // swapped for the empty down name, which matches nothing
    EXPECT_EQ(Queue(1), std::vector<int>{});
}

// ---------------------------------------------------------------------------------------------
// Ticks

class TickTest : public QueueTest {};

TEST_F(TickTest, ARefusedTurnIsDroppedSoLaterCommandsStillWork) {
    // Moving up, the player taps left and then right within one tick.
    PushExtended(SCAN_LEFT);
    PushExtended(SCAN_RIGHT);
    PlayTick();
    EXPECT_EQ(Head(1), (Position{10, 19}));
    EXPECT_EQ(Match.worm[1].direction, DIR_LEFT);
    PlayTick(); // moves left; the right turn would reverse it and is dropped
    EXPECT_EQ(Head(1), (Position{9, 19}));
    EXPECT_EQ(Match.queue[1].count, 0);
    EXPECT_EQ(Match.worm[1].direction, DIR_LEFT);
    // The next turn works as if the reversal had never been pressed.
    PushExtended(SCAN_DOWN);
    PlayTick();
    EXPECT_EQ(Head(1), (Position{8, 19}));
    PlayTick();
    EXPECT_EQ(Head(1), (Position{8, 20}));
    EXPECT_EQ(Match.worm[1].status, WORM_ALIVE);
}

TEST_F(TickTest, AHeldDirectionKeyDoesNotHoldUpTheNextTurn) {
    // Player 1, moving right, holds Down for a second (30 repeats) and then presses Right.
    PlaceStraightWorm(1, {10, 10}, DIR_RIGHT, 5);
    Match.level.currentDelay = static_cast<uint16_t>(TickDelayForSpeed(5));
    for (uint64_t i = 0; i < 30; ++i) PushExtendedAt(33 * i, SCAN_DOWN);
    PushExtendedAt(1000, SCAN_RIGHT);
    while (Now() <= 1000) PlayTick(); // the last of these ticks read the Right
    const Position turnedAt = Head(1);
    EXPECT_EQ(turnedAt.x, 11);
    EXPECT_GT(turnedAt.y, 15);
    PlayTick();
    EXPECT_EQ(Head(1), (Position{12, turnedAt.y}));
}

TEST_F(TickTest, AWormStoppedByAShieldDrivesOnWithItsOwnDirection) {
    Match.worm[1].haltedByShield = true;
    PushExtended(SCAN_UP);
    PlayTick();
    EXPECT_FALSE(Match.worm[1].haltedByShield);
    PlayTick();
    EXPECT_EQ(Head(1), (Position{10, 19}));
}

TEST_F(TickTest, OneQueuedTurnIsAppliedPerTick) {
    PushExtended(SCAN_LEFT);
    PushExtended(SCAN_DOWN);
    PlayTick();
    EXPECT_EQ(Match.worm[1].direction, DIR_LEFT);
    EXPECT_EQ(Match.queue[1].count, 1);
    PlayTick();
    EXPECT_EQ(Head(1), (Position{9, 19}));
    EXPECT_EQ(Match.worm[1].direction, DIR_DOWN);
}

TEST_F(TickTest, APlayerCrashingStillLetsTheOtherMoveAndBothCanCrashInOneTick) {
    Wall(10, 19);
    PlayTick();
    EXPECT_EQ(Match.worm[1].status, WORM_CRASHED);
    EXPECT_TRUE(Match.level.levelOver);
    EXPECT_EQ(Head(1), (Position{10, 20}));
    EXPECT_EQ(Head(2), (Position{59, 20}));
    EXPECT_EQ(Text(59, 20, 2), "@o");
    // The rest of the tick is skipped: no waiting.
    EXPECT_EQ(Now(), 0u);

    Match.level.levelOver = false;
    Match.worm[1].status = WORM_ALIVE;
    Match.worm[1].direction = DIR_LEFT;
    Wall(9, 20);
    Wall(58, 20);
    PlayTick();
    EXPECT_EQ(Match.worm[1].status, WORM_CRASHED);
    EXPECT_EQ(Match.worm[2].status, WORM_CRASHED);
    EXPECT_TRUE(Match.level.levelOver);
}

namespace {

// Each wait of a tick as the virtual time it starts at and its length.
struct Wait {
    uint64_t atMs;
    int ms;
    bool operator==(const Wait&) const = default;
};

std::vector<Wait> WaitsOfOneTick() {
    std::vector<Wait> waits;
    MemoryPlatform.delayObserver = [&](int ms) { waits.push_back({MemoryPlatform.nowMs, ms}); };
    PlayTick();
    MemoryPlatform.delayObserver = nullptr;
    return waits;
}

} // namespace

TEST_F(TickTest, ATickLastsItsDelayWithTheQuarterWaitsAsOneWhenNothingFlies) {
    for (int speed : {1, 5, 7, 10}) {
        const int delay = 160 - 15 * speed;
        const int quarter = delay / 4, rest = delay - 4 * quarter;
        const uint64_t q = static_cast<uint64_t>(quarter);
        ResetMemoryPlatform(1);
        Match.level.currentDelay = static_cast<uint16_t>(TickDelayForSpeed(speed));
        // Nothing in flight: the four quarters are one wait, then the rest.
        std::vector<Wait> expected = {{0, 4 * quarter}};
        if (rest > 0) expected.push_back({4 * q, rest});
        EXPECT_EQ(WaitsOfOneTick(), expected) << "speed " << speed;
        EXPECT_EQ(Now(), uint64_t(delay)) << "speed " << speed;

        // A projectile in flight above the worm's head: a wait after each sub-step.
        Match.level.projectile[1].active = true;
        Match.level.projectile[1].x = Head(1).x;
        Match.level.projectile[1].y = Head(1).y - 3;
        const uint64_t start = Now();
        expected = {{start, quarter},
                    {start + q, quarter},
                    {start + 2 * q, quarter},
                    {start + 3 * q, quarter}};
        if (rest > 0) expected.push_back({start + 4 * q, rest});
        EXPECT_EQ(WaitsOfOneTick(), expected) << "speed " << speed;
        Match.level.projectile[1] = Projectile{};
    }
    EXPECT_EQ(TickDelayForSpeed(10), 10);
}

TEST_F(TickTest, TheRestOfATickIsWaitedInFullAfterABoxThatHeldIt) {
    // 85 ms: quarters of 21 ms and 1 ms left over. A box opens before the sub-steps (the roll of
    // a random upgrade eaten, the quit question answered No) or in the fourth sub-step (the roll
    // after a boosted worm's extra move); what the tick still had to wait then is waited after
    // the box, quarter by quarter.
    struct Case {
        const char* what;
        std::vector<int> waitsAfterBox;
    } cases[] = {
        {"roll", {84, 1}},
        {"quit", {84, 1}},
        {"boosted roll", {21, 21, 1}},
    };
    for (const Case& c : cases) {
        SetUp();
        Match.level.currentDelay = static_cast<uint16_t>(TickDelayForSpeed(5));
        const std::string_view what = c.what;
        if (what == "quit") {
            PushKey(KEY_ESC);
            PushKey('n');
        } else {
            Match.bonus = BonusState{};
            Match.bonus.kind = BONUS_RANDOM_UPGRADE;
            Match.bonus.x = 10;
            Match.bonus.y = static_cast<uint8_t>(what == "roll" ? 19 : 18);
            Match.content[10][Match.bonus.y] = CONTENT_BONUS;
        }
        if (what == "boosted roll") {
            Match.worm[1].boostOn = true;
            Match.worm[1].boostMoves = 5;
        }
        const std::vector<Wait> waits = WaitsOfOneTick();
        ASSERT_GT(waits.size(), c.waitsAfterBox.size() + 2) << c.what;
        const size_t first = waits.size() - c.waitsAfterBox.size();
        std::vector<int> last;
        for (size_t i = first; i < waits.size(); ++i) last.push_back(waits[i].ms);
        EXPECT_EQ(last, c.waitsAfterBox) << c.what;
        // They follow one another, from when the box closed to the end of the tick.
        for (size_t i = first + 1; i < waits.size(); ++i)
            EXPECT_EQ(waits[i].atMs, waits[i - 1].atMs + uint64_t(waits[i - 1].ms)) << c.what;
        EXPECT_EQ(Now(), waits.back().atMs + uint64_t(waits.back().ms)) << c.what;
        EXPECT_GT(waits[first].atMs, 150u) << c.what; // the box took its time
        EXPECT_FALSE(Match.quitRequested) << c.what;
    }
}

TEST_F(TickTest, TheTicksWorkDoesNotLengthenItAndAStallRestartsTheClock) {
    // 100 ms ticks; every key test costs 2 ms of work, one of them 300 ms (a stall).
    Match.level.currentDelay = static_cast<uint16_t>(TickDelayForSpeed(4));
    uint64_t stallAtCall = 0, calls = 0;
    MemoryPlatform.keyFeeder = [&](int&, bool, uint64_t) {
        MemoryPlatform.nowMs += ++calls == stallAtCall ? 300 : 2;
        return false;
    };
    // Seven key tests before the sub-steps and five after: 24 ms of work a tick, but the first
    // tick ends 10 ms late and each one after lasts 100 ms.
    std::vector<uint64_t> ends;
    for (int i = 0; i < 3; ++i) {
        PlayTick();
        ends.push_back(Now());
    }
    EXPECT_EQ(ends, (std::vector<uint64_t>{110, 210, 310}));
    // A tick that stalls for more than a tick ends at 632; the next starts at once and has all
    // of its 100 ms (its sub-step wait ends at 732) rather than catching up.
    stallAtCall = calls + 1;
    PlayTick();
    EXPECT_EQ(Now(), 632u);
    PlayTick();
    EXPECT_EQ(Now(), 742u);
    MemoryPlatform.keyFeeder = nullptr;
}

TEST_F(TickTest, TheWaitsComeAfterTheSecondToFifthSubStepsAndTheBoostMoveInTheFourth) {
    // 85 ms: four quarters of 21 ms and the 1 ms left over. A boosted worm is seen moved once
    // during the first two quarter waits and twice from the third on.
    Match.level.currentDelay = static_cast<uint16_t>(TickDelayForSpeed(5));
    Match.worm[1].boostOn = true;
    Match.worm[1].boostMoves = 5;
    std::vector<int> waits, rows;
    MemoryPlatform.delayObserver = [&](int ms) {
        waits.push_back(ms);
        rows.push_back(Head(1).y);
    };
    PlayTick();
    MemoryPlatform.delayObserver = nullptr;
    EXPECT_EQ(waits, (std::vector<int>{21, 21, 21, 21, 1}));
    EXPECT_EQ(rows, (std::vector<int>{19, 19, 18, 18, 18}));
}

TEST_F(TickTest, AccelerationTakesAMillisecondEveryFortyTicksDownToTwo) {
    Match.settings.acceleration = true;
    Match.level.currentDelay = 4;
    // Keep the worms out of harm's way: they stand still behind their Shield stops.
    Match.worm[1].haltedByShield = Match.worm[2].haltedByShield = true;
    for (int i = 0; i < 39; ++i) PlayTick();
    EXPECT_EQ(Match.level.currentDelay, 4);
    PlayTick();
    EXPECT_EQ(Match.level.currentDelay, 3);
    for (int i = 0; i < 40; ++i) PlayTick();
    EXPECT_EQ(Match.level.currentDelay, 2);
    for (int i = 0; i < 200; ++i) PlayTick();
    EXPECT_EQ(Match.level.currentDelay, 2);
    uint64_t start = Now();
    PlayTick();
    EXPECT_EQ(Now() - start, 2u);
}

TEST_F(TickTest, TheLevelEndsWhenAPlayerReachesTheGoal) {
    Match.worm[1].haltedByShield = Match.worm[2].haltedByShield = true;
    Match.scores.levelScore[2][1] = 199;
    PlayTick();
    EXPECT_FALSE(Match.level.levelOver);
    Match.scores.levelScore[2][1] = 200;
    PlayTick();
    EXPECT_TRUE(Match.level.levelOver);
    // In a one-player game only player 1's points count.
    Match.level.levelOver = false;
    Match.settings.players = 1;
    PlayTick();
    EXPECT_FALSE(Match.level.levelOver);
}

TEST_F(TickTest, ABoostedWormMovesTwiceATickUntilItsBoostRunsOut) {
    Match.worm[1].boostOn = true;
    Match.worm[1].boostMoves = 2;
    PlayTick();
    EXPECT_EQ(Head(1), (Position{10, 18}));
    EXPECT_TRUE(Match.worm[1].boostedThisTick);
    PlayTick();
    EXPECT_EQ(Head(1), (Position{10, 16}));
    EXPECT_FALSE(Match.worm[1].boostOn);
    PlayTick();
    EXPECT_EQ(Head(1), (Position{10, 15}));
    EXPECT_EQ(Head(2), (Position{57, 20})); // player 2 went at its own pace throughout
}

TEST_F(TickTest, ABoggedWormMovesOnTheTicksItsBogTimerIsEven) {
    Match.worm[1].bogged = true;
    Match.worm[1].bogTimer = 3;
    std::vector<int> rows;
    for (int i = 0; i < 5; ++i) {
        PlayTick();
        rows.push_back(Head(1).y);
    }
    // Timer 3: stays; 2: moves; 1: stays; 0 and free: moves, moves.
    EXPECT_EQ(rows, (std::vector<int>{20, 19, 19, 18, 17}));
    EXPECT_FALSE(Match.worm[1].bogged);
}

TEST_F(TickTest, AFrozenWormStandsStillButStillChangesItsItem) {
    Match.worm[1].frozen = true;
    Match.arsenal[1].count[KIND_STINGER] = 1;
    Match.arsenal[1].count[KIND_BLOCKER] = 1;
    Match.arsenal[1].selected = KIND_STINGER;
    PushKey('+');
    PlayTick();
    EXPECT_EQ(Head(1), (Position{10, 20}));
    EXPECT_EQ(Match.arsenal[1].selected, KIND_BLOCKER);
}

TEST_F(TickTest, TimedControlsRunOutWithAMessage) {
    Match.worm[1].autopilotTimer = 1;
    Match.worm[1].computerControlled = true;
    PlayTick();
    EXPECT_FALSE(Match.worm[1].computerControlled);
    EXPECT_EQ(Match.level.message.text, "Autopilot disengaged");
    EXPECT_EQ(Match.level.message.colour, 11);
    Match.worm[2].reversedTimer = 2;
    PlayTick();
    EXPECT_EQ(Match.worm[2].reversedTimer, 1);
    EXPECT_EQ(Match.level.message.text, "Autopilot disengaged");
    PlayTick();
    EXPECT_EQ(Match.level.message.text, "Controls normalized");
    EXPECT_EQ(Match.level.message.colour, 10);
}

TEST_F(TickTest, ABuddywormWhoseLifeRunsOutLeavesTailFirst) {
    PlaceStraightWorm(3, {30, 30}, DIR_RIGHT, 6);
    Match.worm[3].lifeTimer = 2;
    PlayTick(); // moves on; its life runs out
    EXPECT_EQ(Head(3), (Position{31, 30}));
    EXPECT_EQ(Match.worm[3].length, 6);
    PlayTick(); // from now on a segment a tick
    EXPECT_EQ(Match.worm[3].length, 5);
    EXPECT_EQ(Text(26, 30, 7), "  oooo@");
    EXPECT_EQ(ContentAt(27, 30), CONTENT_EMPTY);
    for (int i = 0; i < 5; ++i) PlayTick();
    EXPECT_FALSE(Match.worm[3].active);
    EXPECT_EQ(Match.worm[3].body[1], PARKED);
    EXPECT_EQ(Match.worm[3].growth, 8);
    EXPECT_EQ(Match.level.message.text, "Buddyworm left");
    EXPECT_EQ(Text(26, 30, 12), std::string(12, ' '));
}

TEST_F(TickTest, BuddywormsStandStillOnceAPlayersWormHasCrashed) {
    PlaceStraightWorm(3, {30, 30}, DIR_RIGHT, 6);
    PlaceStraightWorm(4, {30, 35}, DIR_RIGHT, 6);
    Wall(10, 19); // player 1 crashes
    PlayTick();
    EXPECT_EQ(Match.worm[1].status, WORM_CRASHED);
    EXPECT_EQ(Head(3), (Position{30, 30}));
    EXPECT_EQ(Head(4), (Position{30, 35}));
}

// ---------------------------------------------------------------------------------------------
// Level set-up

TEST_F(HudTest, ALevelIsSetUpWithTheWormsOutsideTheirOpenEntrances) {
    for (int players : {1, 2}) {
        ResetMatchState();
        Match.settings.players = static_cast<uint8_t>(players);
        Match.settings.tickDelay = 55;
        Match.levelNo = 1;
        Match.arsenal[1].count[KIND_BOGGER] = 2;
        Match.arsenal[1].selected = KIND_FREEZER;
        Match.worm[1].autopilotTimer = 30; // an Autopilot from the last level stops
        Match.worm[1].computerControlled = true;
        Match.level.levelOver = true;
        SetUpLevel("Level 1 ");
        EXPECT_EQ(Match.worm[1].body[1], (Position{0, 5}));
        EXPECT_EQ(Match.worm[1].direction, DIR_RIGHT);
        EXPECT_EQ(Match.worm[1].length, 0);
        EXPECT_FALSE(Match.worm[1].computerControlled);
        EXPECT_EQ(Match.content[1][5], CONTENT_EMPTY);
        EXPECT_EQ(Match.worm[3].body[1], PARKED);
        EXPECT_EQ(Match.arsenal[1].selected, KIND_BOGGER);
        EXPECT_EQ(Match.level.currentDelay, 55);
        EXPECT_FALSE(Match.level.levelOver);
        EXPECT_EQ(Match.bonus.x, 0);
        EXPECT_EQ(Text(27, 46, 28), "Press SPACE to start game...");
        EXPECT_EQ(Text(1, 1, 3), "╔══");
        if (players == 2) {
            EXPECT_EQ(Match.worm[2].body[1], (Position{81, 41}));
            EXPECT_EQ(Match.worm[2].direction, DIR_LEFT);
            EXPECT_EQ(Match.content[80][41], CONTENT_EMPTY);
            EXPECT_EQ(Text(67, 49, 10), "Points : 0");
        } else {
            EXPECT_EQ(Match.worm[2].body[1], PARKED);
            EXPECT_EQ(Match.content[80][41], CONTENT_WALL);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The start wait, the quit box and whole levels

class LevelTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ResetMatchState();
        AllocateWorkAreas();
        MatchSettings& s = Match.settings;
        s.players = 1;
        s.startLength = 5;
        s.tickDelay = static_cast<uint16_t>(TickDelayForSpeed(10));
        s.levelGoal = 200;
        s.keyNames = DEFAULT_KEY_NAMES;
        // The first bonus: a normal one (kind 1) in the first free cell, (2, 2).
        PushRandom({0, 0});
    }
};

TEST_F(LevelTest, EscDuringTheStartWaitOpensTheQuitBoxAndNoKeepsWaiting) {
    SetUpLevel("Level 1 ");
    PushKey(KEY_ESC);
    PushKey('n');
    PushKey('x'); // other keys are ignored
    PushExtended(SCAN_UP);
    PushKey(KEY_SPACE);
    WaitForStart();
    EXPECT_FALSE(Match.quitRequested);
    EXPECT_FALSE(KeyPressed()); // it waited for the SPACE
    // The box has left no trace on the arena.
    for (int y = 19; y <= 25; ++y) EXPECT_EQ(Text(30, y, 21), std::string(21, ' ')) << y;
    EXPECT_EQ(Text(27, 46, 28), "Press SPACE to start game...");
}

TEST_F(LevelTest, AQuitConfirmedBeforeTheStartEndsTheLevelWithoutTheEndBox) {
    PushKey(KEY_ESC);
    PushKey('y');
    PlayLevel("Level 1 ");
    EXPECT_TRUE(Match.quitRequested);
    EXPECT_EQ(Match.bonus.x, 0); // no bonus was placed, no tick run
    EXPECT_EQ(Match.worm[1].length, 0);
    EXPECT_EQ(Text(32, 21, 17), "Really quit game?");
}

TEST_F(LevelTest, AQuitConfirmedDuringPlayFinishesTheTicksMovesAndEnds) {
    PushKey(KEY_SPACE);
    PushKeyAt(100, KEY_ESC); // in the eleventh tick
    PushKeyAt(100, 'y');
    PlayLevel("Level 1 ");
    EXPECT_TRUE(Match.quitRequested);
    EXPECT_EQ(Match.worm[1].growth, 7); // the tick's worm moves were still made
    EXPECT_EQ(Match.worm[1].body[1], (Position{11, 5}));
    EXPECT_EQ(Text(32, 21, 17), "Really quit game?");
}

TEST_F(LevelTest, AWholeLevelFromSpaceToTheLevelEndBox) {
    // The worm enters, turns down and runs into the bottom of the arena.
    PushKey(KEY_SPACE);
    PushExtendedAt(200, SCAN_DOWN);
    PushKeyAt(60'000, KEY_SPACE); // the level-end box waits for it
    PlayLevel("Level 1 ");
    EXPECT_FALSE(Match.quitRequested);
    EXPECT_EQ(Match.worm[1].status, WORM_CRASHED);
    EXPECT_EQ(Match.worm[1].body[1].y, 44);
    EXPECT_EQ(Match.outcome[1], OUTCOME_PLAYER1_OUT);
    EXPECT_EQ(Text(31, 21, 17), "Player 1 crashed!");
    EXPECT_EQ(Text(27, 24, 26), "Press SPACE to continue...");
    EXPECT_EQ(Text(27, 46, 28), std::string(28, ' ')); // the start prompt went at the start
    EXPECT_EQ(ScreenGlyph(2, 2), GLYPH_DIAMOND);       // the bonus
    EXPECT_GE(Now(), 60'000u);
}

namespace {

// Every screen shown during a level, by the virtual time it was shown at (the last one shown at
// each time), glyphs and colours; how the level went is in the screens.
std::map<uint64_t, std::string> ShownScreensOfALevel(bool keysWakeWaits) {
    ResetMemoryPlatform(7);
    ResetProgramState();
    ResetMatchState();
    AllocateWorkAreas();
    MatchSettings& s = Match.settings;
    s.players = 2;
    s.computer = {false, false, true};
    s.startLength = 5;
    s.tickDelay = static_cast<uint16_t>(TickDelayForSpeed(10));
    s.levelGoal = 1000;
    s.keyNames = DEFAULT_KEY_NAMES;
    Match.prices = ARSENAL_PRICE;
    Match.worm[2].computerControlled = true;
    Match.levelNo = 1;
    Match.tickCap = 1500;
    for (int p = 1; p <= 2; ++p)
        for (int k = 1; k <= ARSENAL_KINDS; ++k)
            Match.arsenal[static_cast<size_t>(p)].count[static_cast<size_t>(k)] =
                static_cast<uint8_t>(KindCap(k));
    // Player 1 turns, uses items and changes the item every 37 ms, so that the strokes come at
    // every millisecond of the 10 ms ticks: before, at and after the sub-steps' deadline.
    PushKey(KEY_SPACE);
    const int scans[] = {SCAN_DOWN, SCAN_LEFT, SCAN_UP, SCAN_RIGHT};
    for (int i = 0; i < 360; ++i) {
        const uint64_t at = 400 + 37 * static_cast<uint64_t>(i);
        if (i % 3 == 0)
            PushExtendedAt(at, scans[(i / 3) % 4]);
        else
            PushKeyAt(at, i % 3 == 1 ? KEY_ENTER : '+');
    }
    MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
        key = KEY_SPACE; // a level-end box, should a worm crash
        return blocking;
    };
    MemoryPlatform.keysWakeWaits = keysWakeWaits;
    std::map<uint64_t, std::string> shown;
    MemoryPlatform.flushObserver = [&shown] {
        std::string cells(reinterpret_cast<const char*>(Console.cells.data()),
                          sizeof(Console.cells));
        shown[MemoryPlatform.nowMs] = std::move(cells);
    };
    PlayLevel("Level 10");
    MemoryPlatform.flushObserver = nullptr;
    return shown;
}

} // namespace

TEST(QuietTickTest, ATickThatSleepsThroughItsKeyDeadlineShowsTheSameScreensAtTheSameTimes) {
    const auto twoWakes = ShownScreensOfALevel(false);
    EXPECT_EQ(MemoryPlatform.sleptThroughKeyDeadline, 0u);
    const auto oneWake = ShownScreensOfALevel(true);
    // Most ticks slept through, some woke for a key stroke, and the level ran for a while.
    EXPECT_GT(MemoryPlatform.sleptThroughKeyDeadline, 100u);
    EXPECT_GT(MemoryPlatform.wokenForKey, 20u);
    EXPECT_GT(Match.level.ticksPlayed, 500u);
    ASSERT_EQ(oneWake.size(), twoWakes.size());
    for (const auto& [ms, screen] : twoWakes) {
        const auto same = oneWake.find(ms);
        ASSERT_TRUE(same != oneWake.end()) << "nothing shown at " << ms << " ms";
        ASSERT_TRUE(same->second == screen) << "another screen shown at " << ms << " ms";
    }
    ResetProgramState();
}
