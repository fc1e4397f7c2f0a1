#include "match/play_level.h"

#include "arsenal/blast.h"
#include "arsenal/crosshairs.h"
#include "arsenal/devices.h"
#include "arsenal/item_display.h"
#include "arsenal/projectiles.h"
#include "arsenal/selection.h"
#include "computer/item_use.h"
#include "computer/route_maps.h"
#include "computer/stalemate.h"
#include "computer/steering.h"
#include "console/console.h"
#include "levels/build_arena.h"
#include "match/level_end.h"
#include "match/movement.h"
#include "match/replay_points.h"
#include "match/take_bonus.h"
#include "world/bonus.h"
#include "world/keys.h"
#include "world/match_boxes.h"
#include "world/match_state.h"
#include "world/message_line.h"
#include "world/worms.h"

#include <string>

namespace {

int PlayerColour(int p) {
    return WORM_COLOUR[p];
}

// What covers "Press SPACE to start game..." once the level starts.
constexpr std::string_view START_PROMPT_BLANKS = "                            "; // 28

void ParkCursor() {
    GotoXY(PARK_X, PARK_Y);
}

bool IsTurn(uint8_t command) {
    return command >= DIR_UP && command <= DIR_RIGHT;
}
bool IsHorizontal(uint8_t command) {
    return command == DIR_LEFT || command == DIR_RIGHT;
}
bool IsVertical(uint8_t command) {
    return command == DIR_UP || command == DIR_DOWN;
}

// A turn that repeats the last command queued or, with nothing queued, the direction the worm
// moves in. A worm a Shield stopped does not move: any turn may set it off again.
bool RepeatsTurn(const CommandQueue& q, const Worm& worm, uint8_t turn) {
    if (q.count > 0) return q.commands[q.count] == turn;
    return !worm.haltedByShield && worm.direction == turn;
}

void Repeat(std::string_view piece, int times) {
    for (int i = 0; i < times; ++i) Write(piece);
}

// ---------------------------------------------------------------------------------------------
// The steps of a tick, in their order.

// The cell (80, 5) of the right border is wall whatever happened to it.
void KeepBorderCell() {
    if (Match.content[ARENA_WIDTH][5] == CONTENT_EMPTY)
        Match.content[ARENA_WIDTH][5] = CONTENT_WALL;
}

// The computer player's route maps advance by a bounded amount of work, then the danger of the
// traps around the bonus is taken.
void AdvanceComputerMaps() {
    AdvanceRouteMaps();
    Match.level.bonusDanger = MineDanger(Match.bonus.x, Match.bonus.y);
}

// Every sixth tick of a two-player game the computer players choose their targets
// (ChooseTarget for each computer-driven player; a changed target restarts that player's map).
void ChooseComputerTargets() {
    if (Match.level.aiPhase == 5) {
        if (TwoPlayers()) {
            for (int p = 1; p <= 2; ++p) {
                if (!Match.worm[p].computerControlled) continue;
                TargetCode target = ChooseTarget(p);
                MapFill& fill = Match.level.fill[p];
                if (target != fill.target) {
                    fill.target = target;
                    fill.count = 0;
                }
            }
            // Two computers going round each other for good are sent to the bonus.
            if (Match.worm[1].computerControlled && Match.worm[2].computerControlled &&
                PairInStalemate()) {
                for (int p = 1; p <= 2; ++p) {
                    MapFill& fill = Match.level.fill[p];
                    if (fill.target != TARGET_BONUS) {
                        fill.target = TARGET_BONUS;
                        fill.count = 0;
                    }
                }
            }
        }
        Match.level.aiPhase = 0;
    } else {
        ++Match.level.aiPhase;
    }
}

// Per player: the Laser fired last tick takes effect, the Laser recharges, the computer's
// weapon and device decisions, and an open wormhole's animation.
void PlayerUpkeep() {
    for (int p = 1; p <= 2; ++p) {
        Worm& worm = Match.worm[p];
        LaserBeam& laser = Match.level.laser[p];
        if (laser.requested) {
            laser.active = true;
            laser.requested = false;
        }
        if (worm.laserRecharge > 0) {
            --worm.laserRecharge;
            // The Laser's name and icons take the colour of its recharge.
            if (Match.arsenal[p].selected == KIND_LASER) DrawItemDisplay(p);
        }
        ComputerItemUse(p);
        if (worm.wormholeOn) AnimateWormhole(p);
    }
}

// Acceleration: 1 ms less every 40 ticks, down to 2 ms.
void Accelerate() {
    if (!Match.settings.acceleration) return;
    LevelState& level = Match.level;
    if (++level.accelerationCounter >= ACCELERATION_TICKS) {
        level.accelerationCounter = 0;
        if (level.currentDelay > MIN_TICK_DELAY) --level.currentDelay;
    }
}

// The special bonuses are animated every tick.
void AnimateSpecialBonus() {
    BonusState& b = Match.bonus;
    if (IsSpecialBonus(b.kind) && b.x != 0)
        b.animPhase = static_cast<uint8_t>(AnimateBonus(b.x, b.y, b.kind, b.animPhase));
}

// Blasts and exploded traps of the last tick are erased, then the bonus and the worms drawn
// again (ClearBlasts, RedrawWorms(false)).
void ClearLastBlasts() {
    ClearBlasts();
}

// Each present worm is steered when the computer drives it and moves.
void MoveWorms() {
    for (int w = 1; w <= WORM_COUNT; ++w) {
        if (!WormPresent(w)) continue;
        Worm& worm = Match.worm[w];
        const bool player = w <= 2;
        if (KeyPressed()) HandleGameKey(ReadKey());
        if (worm.computerControlled && worm.growth > 2 && !worm.frozen) SteerWorm(w);
        bool sideOut = Match.worm[1].status != WORM_ALIVE ||
                       (TwoPlayers() && Match.worm[2].status != WORM_ALIVE);
        if (worm.frozen) {
            // A frozen worm does not move, but still works off its item commands.
            if (player) ApplyCommand(w);
        } else if ((player && worm.haltedByShield) || (!player && sideOut)) {
            if (player) {
                worm.turnAllowed = true;
                ApplyFirstCommand(w);
                if (Match.arsenal[w].count[KIND_CROSSHAIRS] == 1) DrawAimingMark(w);
            }
        } else if (!worm.bogged || worm.bogTimer % 2 == 0) {
            // A bogged worm moves at half speed: on the ticks its bog timer is even.
            MoveWorm(w);
            if (player) worm.turnAllowed = true;
        }
    }
}

// The Crosshairs' aiming marks of the players holding them whose selected kind is held. A player
// left with nothing to aim has his last mark taken away.
void DrawAimingMarks() {
    for (int p = 1; p <= 2; ++p) {
        if (!WormPresent(p)) continue;
        const Arsenal& a = Match.arsenal[p];
        if (a.count[KIND_CROSSHAIRS] == 1 && a.count[a.selected] > 0)
            DrawAimingMark(p);
        else
            EraseAimingMark(p);
    }
}

// The bonus eaten this tick is taken.
void TakeEatenBonus() {
    if (Match.bonus.taker != 0) TakeBonus(Match.bonus.taker);
}

// The use cooldowns count down; a projectile fired this tick sets off from the head.
void LaunchProjectiles() {
    for (int p = 1; p <= 2; ++p) {
        Worm& worm = Match.worm[p];
        if (worm.useCooldown > 0) --worm.useCooldown;
        LaunchProjectile(p);
    }
}

// An active Laser beam starts from its player's head.
void AimLasers() {
    for (int p = 1; p <= 2; ++p) {
        LaserBeam& laser = Match.level.laser[p];
        if (!laser.active || !WormPresent(p)) continue;
        laser.x = Match.worm[p].body[1].x;
        laser.y = Match.worm[p].body[1].y;
    }
}

// The Laser beams are traced, player 1's first (TraceLaser).
void TraceLasers() {
    for (int p = 1; p <= 2; ++p) TraceLaser(p);
}

// A boosted player's extra move, in the fourth of the five sub-steps.
void BoostMove(int p) {
    Worm& worm = Match.worm[p];
    if (worm.computerControlled) SteerWorm(p);
    ApplyFirstCommand(p);
    MoveWorm(p);
    worm.turnAllowed = true;
    if (Match.bonus.taker != 0) TakeBonus(Match.bonus.taker);
    worm.boostedThisTick = true;
    if (--worm.boostMoves <= 0) {
        worm.boostMoves = 0;
        worm.boostOn = false;
    }
}

// Nothing can change between the sub-steps: no projectile in flight, no Laser traced, no worm
// Boosted. The quarter waits still to come then make one wait.
bool SubStepsIdle() {
    for (int p = 1; p <= 2; ++p)
        if (Match.level.projectile[p].active || Match.level.laser[p].active) return false;
    for (int w = 1; w <= WORM_COUNT; ++w)
        if (Match.worm[w].boostOn) return false;
    return true;
}

// The wait after sub-step s ends s quarters of the tick after the tick's start.
void WaitForQuarter(int s) {
    const LevelState& level = Match.level;
    ParkCursor();
    DelayUntil(level.tickStartMs + static_cast<uint64_t>(s * (level.currentDelay / 4)));
}

// Five sub-steps with a quarter of the tick waited after each of the last four: projectiles
// fly a cell in each, and a boosted worm makes its extra move in the fourth.
void RunSubSteps() {
    // With no projectile in flight, no Laser traced and no worm Boosted, a sub-step changes
    // nothing (a projectile that is not flying is not advanced), so all that is left of them is
    // the last wait.
    if (SubStepsIdle()) {
        WaitForQuarter(4);
        return;
    }
    for (int s = 0; s <= 4; ++s) {
        for (int p = 1; p <= 2; ++p) {
            if (!WormPresent(p)) continue;
            Worm& worm = Match.worm[p];
            if (worm.boostOn && s == 3 && !worm.haltedByShield) BoostMove(p);
            AdvanceProjectile(p, s);
        }
        if (s == 4 || (s >= 1 && !SubStepsIdle())) WaitForQuarter(s);
    }
}

// The Autopilot and the Reverser run out.
void CountDownControlEffects() {
    for (int p = 1; p <= 2; ++p) {
        Worm& worm = Match.worm[p];
        if (worm.autopilotTimer > 0) {
            --worm.autopilotTimer;
            if (worm.autopilotTimer < 91) AutopilotCountdown(p);
            if (worm.autopilotTimer == 0) {
                worm.computerControlled = false;
                SetMessage("Autopilot disengaged", PlayerColour(p));
            }
        }
        if (worm.reversedTimer > 0 && --worm.reversedTimer == 0)
            SetMessage("Controls normalized", PlayerColour(p));
    }
}

// A buddyworm whose life has run out leaves the arena tail first, a segment a tick.
void BuddywormLife() {
    for (int b = 3; b <= 4; ++b) {
        Worm& worm = Match.worm[b];
        if (!worm.active) continue;
        if (worm.lifeTimer > 0) --worm.lifeTimer;
        if (worm.lifeTimer != 0 || worm.length == 0) continue;
        const Position tail = worm.body[worm.length];
        if (tail != PARKED && OnGrid(tail.x, tail.y)) {
            SetTextBackground(COLOUR_BLACK);
            WriteXY(tail.x, tail.y, " ");
            Match.content[tail.x][tail.y] = CONTENT_EMPTY;
        }
        --worm.length;
        if (worm.length == 0) {
            worm.active = false;
            worm.body[1] = PARKED;
            worm.growth = 8;
            SetMessage("Buddyworm left", b == 3 ? COLOUR_LIGHT_CYAN : COLOUR_LIGHT_GREEN);
        }
    }
}

// The Bogger wears off; the effect timers, thaws and waves advance.
void CountDownBogAndWaves() {
    for (int w = 1; w <= WORM_COUNT; ++w) {
        Worm& worm = Match.worm[w];
        if (worm.bogged) {
            if (worm.bogTimer > 0) --worm.bogTimer;
            if (worm.bogTimer == 0) worm.bogged = false;
        }
        if (WormPresent(w)) EffectWaveStep(w);
    }
}

// The tick starts when the last one was due to end, so that the time the work takes and late
// wake-ups do not add up; after a tick that ran more than a whole tick over (the machine
// stalled; a box holds the tick's clock while it is open), or at the level's first tick, it
// starts now.
void StartTickClock() {
    LevelState& level = Match.level;
    const uint64_t now = Milliseconds();
    if (!level.tickClockRunning || now < level.tickEndMs ||
        now - level.tickEndMs > level.currentDelay)
        level.tickStartMs = now;
    else
        level.tickStartMs = level.tickEndMs;
    level.tickClockRunning = true;
}

// The rest of the tick is waited out: it ends currentDelay after its start.
void WaitOutTick() {
    LevelState& level = Match.level;
    level.tickEndMs = level.tickStartMs + level.currentDelay;
    ParkCursor();
    DelayUntil(level.tickEndMs);
}

// The count-downs after the sub-steps: the Autopilot and the Reverser, the buddyworms' life,
// the Bogger, the effect timers and waves.
void CountDownTimers() {
    CountDownControlEffects();
    BuddywormLife();
    CountDownBogAndWaves();
}

// The keys read after the sub-steps, and the players' first queued commands applied.
void ReadKeysAndApplyCommands() {
    PollGameKeys(5);
    ApplyFirstCommand(1);
    if (TwoPlayers()) ApplyFirstCommand(2);
}

// The rest of a tick with nothing in flight, where a key stroke wakes a wait as it comes: the
// tick then wakes only at its end, unless something is to be done after the sub-steps' wait.
// The count-downs due then are done at once: they wait for nothing and draw only into the
// screen, and what they draw is still shown at the sub-steps' deadline. What is left to do then
// are the key tests, which find nothing unless a key comes by that deadline, and the first queued
// commands, of which there are none while both queues are empty.
void EndQuietTick() {
    LevelState& level = Match.level;
    const uint64_t keysMs = level.tickStartMs + static_cast<uint64_t>(4 * (level.currentDelay / 4));
    level.tickEndMs = level.tickStartMs + level.currentDelay;
    ParkCursor();
    ShowScreen();
    CountDownTimers();
    ParkCursor();
    const bool queued = Match.queue[1].count > 0 || (TwoPlayers() && Match.queue[2].count > 0);
    if (ScreenShown() && !queued && !DelayUntilUnlessKey(keysMs, level.tickEndMs)) return;
    DelayThenShow(keysMs); // at once after a key stroke came by then
    ReadKeysAndApplyCommands();
    WaitOutTick();
}

// The Laser beams are erased, player 1's first (EraseLaser).
void EraseLasers() {
    for (int p = 1; p <= 2; ++p) EraseLaser(p);
}

// A player who reached the level goal ends the level, and so does a confirmed quit.
void TestLevelEnd() {
    const auto& score = Match.scores.levelScore;
    int goal = Match.settings.levelGoal;
    if (score[1][Match.levelNo] >= goal || (TwoPlayers() && score[2][Match.levelNo] >= goal))
        Match.level.levelOver = true;
    if (Match.quitRequested) Match.level.levelOver = true;
}

} // namespace

void PollGameKeys(int times) {
    for (int i = 0; i < times; ++i)
        if (KeyPressed()) HandleGameKey(ReadKey());
}

void ApplyFirstCommand(int p) {
    const CommandQueue& q = Match.queue[p];
    if (q.count == 0) return;
    uint8_t command = q.commands[1];
    Worm& worm = Match.worm[p];
    if (IsTurn(command)) {
        if (!worm.turnAllowed) return;
        worm.turnAllowed = false;
    } else if (command < CMD_USE || command > CMD_PREV_ITEM) {
        return;
    }
    ApplyCommand(p);
}

void HandleGameKey(uint8_t key) {
    KeyName name = key == 0 ? KeyNameOf(ReadKey(), true) : KeyNameOf(key);
    // A key without a name matches no binding, nor does an empty binding (a damaged options
    // file) match anything: not even the name reversed controls swap in for it.
    auto is = [&name](const std::string& binding) { return !name.empty() && name == binding; };
    for (int p = 1; p <= 2; ++p) {
        CommandQueue& q = Match.queue[p];
        if (q.count >= COMMAND_QUEUE_SIZE) continue;
        Worm& worm = Match.worm[p];
        const std::string& up = KeyNameFor(Match.settings, p, BIND_UP);
        const std::string& down = KeyNameFor(Match.settings, p, BIND_DOWN);
        const std::string& left = KeyNameFor(Match.settings, p, BIND_LEFT);
        const std::string& right = KeyNameFor(Match.settings, p, BIND_RIGHT);
        // Reversed controls: up and down swap, and left and right.
        if (worm.reversedTimer > 0) {
            if (is(up))
                name = down;
            else if (is(down))
                name = up;
            else if (is(left))
                name = right;
            else if (is(right))
                name = left;
        }
        // A turn into the neck is not queued, unless the turn queued first leads away from it
        // (left before down while moving up). Nor is a turn the worm would already have taken:
        // the repeats of a held key would otherwise fill the queue with the same turn and
        // drop the next key pressed.
        if (!worm.frozen && worm.growth != 0 && !worm.computerControlled) {
            auto firstIs = [&q](bool (*test)(uint8_t)) {
                return q.count > 0 && test(q.commands[1]);
            };
            auto queue = [&q, &worm](uint8_t turn) {
                if (!RepeatsTurn(q, worm, turn)) PushCommand(q, turn);
            };
            if (is(up) && (!TurnsIntoNeck(p, DIR_UP) || firstIs(IsHorizontal))) queue(DIR_UP);
            if (is(left) && (!TurnsIntoNeck(p, DIR_LEFT) || firstIs(IsVertical))) queue(DIR_LEFT);
            if (is(down) && (!TurnsIntoNeck(p, DIR_DOWN) || firstIs(IsHorizontal))) queue(DIR_DOWN);
            if (is(right) && (!TurnsIntoNeck(p, DIR_RIGHT) || firstIs(IsVertical)))
                queue(DIR_RIGHT);
        }
        if (!worm.computerControlled) {
            if (is(KeyNameFor(Match.settings, p, BIND_USE)) && worm.useCooldown == 0)
                PushCommand(q, CMD_USE);
            if (is(KeyNameFor(Match.settings, p, BIND_NEXT_ITEM))) {
                PushCommand(q, CMD_NEXT_ITEM);
                worm.useCooldown = 0;
            }
            if (is(KeyNameFor(Match.settings, p, BIND_PREV_ITEM))) {
                PushCommand(q, CMD_PREV_ITEM);
                worm.useCooldown = 0;
            }
        }
    }
    if (name == "ESC") ConfirmQuit();
}

void DrawHudFrame(int players) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_BLUE);
    GotoXY(14, 46);
    Repeat("\xC4", 4);
    Write("\xBF");
    Repeat(" ", 44);
    Write("\xDA");
    Repeat("\xC4", 4);
    GotoXY(18, 47);
    Write("\xB3");
    Repeat(" ", 44);
    Write("\xB3");
    GotoXY(18, 48);
    Write("\xB3");
    Repeat(" ", 10);
    Write("\xDA");
    Repeat("\xC4", 22);
    Write("\xBF");
    Repeat(" ", 10);
    Write("\xB3");
    GotoXY(18, 49);
    Write("\xC3");
    Repeat("\xC4", 10);
    Write("\xB4");
    Repeat(" ", 22);
    Write("\xC3");
    Repeat("\xC4", 10);
    Write("\xB4");
    GotoXY(18, 50);
    Write("\xB3");
    Repeat(" ", 10);
    Write("\xC0");
    Repeat("\xC4", 22);
    Write("\xD9");
    Repeat(" ", 10);
    Write("\xB3");

    SetTextColor(COLOUR_LIGHT_CYAN);
    WriteXY(4, 49, "Points : 0");
    WriteXY(4, 50, "Length : 0");
    if (players == 2) {
        SetTextColor(COLOUR_LIGHT_GREEN);
        WriteXY(67, 49, "Points : 0");
        WriteXY(67, 50, "Length : 0");
    }
    SetTextColor(COLOUR_WHITE);
    WriteXY(27, 46, "Press SPACE to start game...");
}

void SetUpLevel(std::string_view levelName) {
    // The level state back to its start: traps, worms with every body slot parked, queues, the
    // bonus, the message line, the route maps.
    ResetLevelState();
    const int players = Match.settings.players;
    for (int p = 1; p <= 2; ++p) SelectItemAtLevelStart(p, Match.levelNo);

    // The worms wait just outside their entrances.
    Match.worm[1].body[1] = ENTRANCE[1].outside;
    Match.worm[2].body[1] = players == 2 ? ENTRANCE[2].outside : PARKED;
    Match.worm[3].body[1] = PARKED;
    Match.worm[4].body[1] = PARKED;

    LevelState& level = Match.level;
    level.accelerationCounter = 0;
    level.currentDelay = Match.settings.tickDelay;
    level.levelOver = false;

    // The arena on a cleared screen, with player 1's entrance opened and, with two players,
    // player 2's.
    BuildArena(levelName, players);

    DrawHudFrame(players);
    DrawItemDisplay(1);
    if (players == 2) DrawItemDisplay(2);
    Match.bonus.x = 0;
    Match.bonus.y = 0;
}

void WaitForStart() {
    for (;;) {
        ParkCursor();
        uint8_t key = ReadKey();
        if (key == 0) {
            ReadKey(); // the scan code of an extended key: ignored like any other key
            continue;
        }
        if (key == KEY_SPACE) return;
        if (key == KEY_ESC) {
            ConfirmQuit();
            if (Match.quitRequested) return;
        }
    }
}

void PlayTick() {
    StartTickClock();
    KeepBorderCell();
    AdvanceComputerMaps();
    ChooseComputerTargets();
    PlayerUpkeep();
    Accelerate();
    AnimateSpecialBonus();
    ClearLastBlasts();
    PollGameKeys(5);
    MoveWorms();
    DrawAimingMarks();
    TakeEatenBonus();
    if (Match.quitRequested || Match.level.levelOver) return;
    LaunchProjectiles();
    AimLasers();
    TickMessage();
    TraceLasers();
    DrawBoostedWaves();
    if (KeysWakeWaits() && SubStepsIdle()) {
        EndQuietTick();
    } else {
        RunSubSteps();
        CountDownTimers();
        ReadKeysAndApplyCommands();
        WaitOutTick();
    }
    EraseLasers();
    TestLevelEnd();
}

void PlayLevel(std::string_view levelName) {
    SetUpLevel(levelName);
    WaitForStart();
    if (Match.quitRequested) return;
    ReplayLevelStarted();
    SetTextBackground(COLOUR_BLACK);
    WriteXY(27, 46, START_PROMPT_BLANKS);
    PlaceBonus();
    while (!Match.quitRequested && !Match.level.levelOver) {
        PlayTick();
        ++Match.level.ticksPlayed;
        ReplayTickDone();
        if (Match.afterTick != nullptr) Match.afterTick();
        if (Match.tickCap != 0 && Match.level.ticksPlayed >= Match.tickCap)
            Match.quitRequested = true;
    }
    if (!Match.quitRequested) ShowLevelEnd();
}
