/*
 * Decides where each computer-driven worm heads, in two separate stages. ChooseTarget turns
 * lengths, weapons, scores and the bonus into percent chances and draws the cell a player's route
 * map should lead to. SteerWorm then picks a direction for the next move: GatherSteerInputs reads
 * the cells around the head and the route-map numbers beside it, and ChooseTurn runs twice on
 * them, first to follow falling numbers, then to dodge traps and tight spots. The second run must
 * see the inputs for the direction chosen by the first. All state lives in Match; only the
 * direction and the shield halt flag are written here.
 */
#include "computer/steering.h"

#include "arsenal/traps.h"
#include "console/console.h"

#include <algorithm>

namespace {

// Directions are numbered counter-clockwise: up, left, down, right.
constexpr int LeftOf(int d) {
    return d % 4 + 1;
}
// Adding 2 before the modulo steps three places counter-clockwise, which is one clockwise: up (1)
// gives 3 % 4 + 1 = 4, right. Heading 0 gives 3, so the result is a valid direction even then.
constexpr int RightOf(int d) {
    return (d + 2) % 4 + 1;
}
constexpr int BackOf(int d) {
    return (d + 1) % 4 + 1;
}
int StepX(int d) {
    return DIR_DX[d];
}
int StepY(int d) {
    return DIR_DY[d];
}

// Traps count as open, so the first pass may steer onto one; avoiding them is left to the second
// pass.
bool Open(uint8_t c) {
    return c == CONTENT_EMPTY || c == CONTENT_BONUS || c == CONTENT_TRAP;
}
bool Blocked(uint8_t c) {
    return !Open(c);
}
// A range test on the numbering of the cell contents: a new content value placed at or below
// CONTENT_WALL becomes hard without further change.
bool Hard(uint8_t c) {
    return c >= 1 && c <= CONTENT_WALL;
}
bool IsObstacle(uint8_t c) {
    return Blocked(c);
}

// (steps ahead, steps to the side) of each probe, in Probe order, left negative.
constexpr int PROBE_OFFSETS[PROBE_COUNT][2] = {{-1, 0}, {1, 0},  {1, -1}, {1, 1},  {1, -2}, {1, 2},
                                               {2, 0},  {2, -1}, {2, 1},  {2, -2}, {2, 2},  {3, 0},
                                               {3, -1}, {3, 1},  {0, -1}, {0, 1}};

// The column and row step of every probe for each heading (0 too, as the arithmetic of the
// headings gives it), worked out once; and the same step as a distance in the bytes of the
// content map.
struct ProbeSteps {
    std::array<int, PROBE_COUNT> dx{}, dy{}, bytes{};
};
constexpr std::array<ProbeSteps, 5> PROBE_STEPS = [] {
    std::array<ProbeSteps, 5> steps{};
    for (int d = 0; d <= DIR_RIGHT; ++d) {
        const int right = RightOf(d);
        for (int p = 0; p < PROBE_COUNT; ++p) {
            // Turns a probe offset into grid steps: steps ahead along the heading plus side steps
            // along its right. Heading up, the probe (2, 1) gives dx = 2 * 0 + 1 * 1 = 1 and dy =
            // 2 * -1 + 1 * 0 = -2.
            steps[d].dx[p] = PROBE_OFFSETS[p][0] * DIR_DX[d] + PROBE_OFFSETS[p][1] * DIR_DX[right];
            steps[d].dy[p] = PROBE_OFFSETS[p][0] * DIR_DY[d] + PROBE_OFFSETS[p][1] * DIR_DY[right];
            steps[d].bytes[p] = ContentStep(steps[d].dx[p], steps[d].dy[p]);
        }
    }
    return steps;
}();

// Worm 3 sides with player 1 and worm 4 with player 2, so a buddyworm's opponent is the other
// side's player, not the other buddyworm.
int OpponentOf(int w) {
    return (w == 1 || w == 3) ? 2 : 1;
}

// Percent points added to the chance of going for the opponent, by own length (row) and skill
// (column): length 5 at skill 2 adds 22. The short worm gains most; from length 8 on nothing is
// added.
constexpr int ATTACK_BONUS[10][3] = {{15, 30, 50}, {15, 30, 50}, {14, 28, 45}, {13, 26, 40},
                                     {12, 24, 35}, {11, 22, 30}, {10, 20, 25}, {9, 18, 20},
                                     {0, 0, 0},    {0, 0, 0}};
// Percent chance of fleeing from a deadly opponent, by own length and skill: a worm of length 1 at
// skill 3 flees 60 times in 100, one of length 9 or more only 5.
constexpr int FLIGHT_CHANCE[10][3] = {{20, 40, 60}, {20, 40, 60}, {15, 30, 50}, {10, 20, 40},
                                      {5, 10, 30},  {5, 10, 25},  {5, 10, 20},  {5, 10, 15},
                                      {5, 10, 10},  {5, 10, 5}};

int LengthRow(int length) {
    return std::min(length, 9);
}
// Skill 1 to 3 picks a column; the flight table's last column also serves the Autopilot.
int SkillColumn(int skill) {
    return std::clamp(skill, 1, 3) - 1;
}

// Does no range check; a caller must test OnGrid first, as the ones here do.
uint8_t ContentAt(int x, int y) {
    return Match.content[x][y];
}
int Count(int p, int kind) {
    return Match.arsenal[p].count[kind];
}
int LevelScore(int p) {
    return Match.scores.levelScore[p][Match.levelNo];
}

} // namespace

// With a draw from 0 to 99, a chance of 0 or less fails and one of 100 or more succeeds, so
// callers may pass sums outside that range.
bool Chance(int percent) {
    return Random(100) < percent;
}

int SkillLevelOf(int w) {
    if (w <= 2 && Match.worm[w].autopilotTimer > 0) return SKILL_AUTOPILOT;
    return DifficultyOf(SideOf(w));
}

// ChooseTarget compares this sum directly with worm lengths, so both must stay in the same unit.
// Two Stingers and one Atomizer make 6, enough against a worm of length 6.
int Firepower(int p) {
    return Count(p, KIND_STINGER) + Count(p, KIND_LASER) + Count(p, KIND_SMASHER) +
           4 * Count(p, KIND_ATOMIZER);
}

bool IsBoxedIn(int w) {
    const Worm& me = Match.worm[w];
    int x = me.body[1].x, y = me.body[1].y;
    for (int d = DIR_UP; d <= DIR_RIGHT; ++d) {
        int nx = x + StepX(d), ny = y + StepY(d);
        // A cell off the grid counts as blocked, while a bonus or a trap counts as a way out. The
        // raw content is read, so walls block here even for a phasing worm.
        if (OnGrid(nx, ny) && !IsObstacle(ContentAt(nx, ny))) return false;
    }
    return true;
}

// Adds a weight for each trap within two steps, less the further it is, and skips the outer ones
// when walls cut them off. A trap beside the bonus and another right behind it give 2.0 + 1.75 =
// 3.75; the most possible is 34.
double MineDanger(int bx, int by) {
    // Every cell looked at lies within two steps of the bonus: with no trap there, nothing adds.
    if (NoTrapsNear(bx, by)) return 0.0;
    auto trap = [](int x, int y) { return OnGrid(x, y) && ContentAt(x, y) == CONTENT_TRAP; };
    auto clear = [](int x, int y) { return OnGrid(x, y) && !IsWallLike(ContentAt(x, y)); };
    double danger = 0.0;
    for (int d = DIR_UP; d <= DIR_RIGHT; ++d) {
        int sx = StepX(d), sy = StepY(d);
        if (trap(bx + sx, by + sy)) danger += 2.0;
        if (trap(bx + 2 * sx, by + 2 * sy) && clear(bx + sx, by + sy)) danger += 1.75;
    }
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            if (trap(bx + sx, by + sy)) danger += 1.75;
            // Knight's moves: two steps along one axis, one along the other; the cells between
            // are the orthogonal neighbour on the long side and the diagonal next to it.
            if (trap(bx + sx, by + 2 * sy) && (clear(bx, by + sy) || clear(bx + sx, by + sy)))
                danger += 1.5;
            if (trap(bx + 2 * sx, by + sy) && (clear(bx + sx, by) || clear(bx + sx, by + sy)))
                danger += 1.5;
        }
    return danger;
}

// Builds two percent chances, pBuddy and pOpp, adjusts them step by step and draws at the end; the
// bonus is the answer when neither draw hits. Player p must be 1 or 2, since the opponent is 3 - p
// and the opponent's buddyworm is two above that.
TargetCode ChooseTarget(int p) {
    const int me = p, opp = 3 - p, oppBuddy = opp + 2;
    const Worm& meW = Match.worm[me];
    const Worm& oppW = Match.worm[opp];
    const Worm& buddyW = Match.worm[oppBuddy];
    const int skill = SkillLevelOf(me);
    const int col = SkillColumn(skill);
    const bool skilled = skill >= 1 && skill <= 3;
    const TargetCode current = Match.level.fill[me].target;
    const int fpMe = Firepower(me), fpOpp = Firepower(opp);
    const int meLen = meW.length, oppLen = oppW.length;
    const int goal = Match.settings.levelGoal;
    const int scoreMe = LevelScore(me), scoreOpp = LevelScore(opp);
    const bool oppHalted = oppW.haltedByShield;
    const bool oppReversed = oppW.reversedTimer > 0;
    int pBuddy = 0, pOpp = 0;
    bool useProgress = true;

    if (buddyW.active && fpMe >= buddyW.length && skilled) {
        constexpr int BUDDY[3] = {4, 8, 16};
        // A buddyworm already targeted is mostly kept, the more so with spare firepower: 9 against
        // length 5 gives 40 + 2 * 4 = 48, where a new choice at skill 2 has only 8.
        pBuddy = current == oppBuddy ? 40 + 2 * (fpMe - buddyW.length) : BUDDY[col];
    }
    // Enough firepower to match the opponent's whole length. With the opponent already the target
    // at skill 2, own length 5 and firepower 10 against 6, the chance is 70 + 22 + 8 = 100. A worm
    // shorter than 8 also skips the progress scaling below.
    if (fpMe >= oppLen && !oppW.immune) {
        if (!oppHalted) {
            constexpr int FRESH[3] = {1, 3, 16}, KEPT[3] = {50, 70, 80};
            if (skilled) pOpp = current == opp ? KEPT[col] : FRESH[col];
            if (meLen < 8) {
                if (skilled) pOpp += ATTACK_BONUS[LengthRow(meLen)][col];
                useProgress = false;
            }
            if (skill >= 2 && current == opp) pOpp += 2 * (fpMe - oppLen);
        } else if (skilled) {
            constexpr int HALTED[3] = {2, 10, 50};
            pOpp = HALTED[col];
        }
    } else {
        // Without enough firepower, the opponent is worth approaching only to hinder it, and only
        // while no other hindrance is at work and both scores are far enough from the goal.
        bool oppUnhindered =
            !oppW.immune && !oppW.frozen && !oppW.bogged && !oppW.cloaked && !oppReversed;
        bool scoresBelow40 = scoreMe < goal - 40 && scoreOpp < goal - 40;
        bool scoresBelow60 = scoreMe < goal - 60 && scoreOpp < goal - 60;
        bool holdsHindrance = Count(me, KIND_BOGGER) > 0 || Count(me, KIND_REVERSER) > 0 ||
                              Count(me, KIND_CLOAKER) > 0;
        if (oppUnhindered &&
            ((holdsHindrance && scoresBelow40) || (Count(me, KIND_FREEZER) > 0 && scoresBelow60))) {
            constexpr int HINDER[3] = {6, 10, 20};
            if (skilled) pOpp = HINDER[col];
            useProgress = false;
        }
        // Half as much again for a target already chosen, so 10 becomes 15 and the worm changes
        // its mind less often.
        if (current == opp && !oppHalted) pOpp += pOpp / 2;
    }
    // An opponent already hampered is less worth chasing. A cloak counts only when a person steers
    // that worm, as computer steering is not affected by it. Subtracting the half rounds up: 15
    // becomes 8.
    if ((oppW.frozen || oppW.bogged || oppReversed || oppW.immune ||
         (oppW.cloaked && !oppW.computerControlled)) &&
        !oppHalted) {
        if (oppW.immune)
            pOpp = 0;
        else if (skill <= 2)
            pOpp -= pOpp / 2;
        else
            pOpp = 0;
    }
    if (useProgress) {
        // progress = best level score / goal + 0.3 (score match) or 0.6 (death match), at most
        // 1; kept in tenths of the goal so the product truncates exactly.
        long best = std::max(scoreMe, scoreOpp);
        long tenths =
            10 * best + ((Match.settings.scoreMatch == 1) ? 3 : 6) * static_cast<long>(goal);
        long whole = 10 * static_cast<long>(goal);
        // Caps the factor at 1 and keeps a goal of 0 from dividing by zero. With goal 100, best
        // score 50 and a score match, tenths is 800 and whole 1000, so a chance of 70 becomes 56.
        if (goal <= 0 || tenths >= whole) tenths = whole = 1;
        pOpp = static_cast<int>(pOpp * tenths / whole);
    }
    const int kind = Match.bonus.kind;
    // Each call truncates, and calls add up: with First Aid on the field, a chance of 50 can fall
    // to 40, then 20, then 5. Lower chances mean the bonus is chosen more often.
    auto scale = [&](int num, int den) {
        pBuddy = pBuddy * num / den;
        pOpp = pOpp * num / den;
    };
    if (kind == BONUS_RANDOM_UPGRADE) scale(1, 4);
    if (kind == BONUS_PLAYER2 && me == 2) scale(1, 2);
    if (kind == BONUS_PLAYER1 && me == 1) scale(1, 2);
    if (kind == BONUS_FIRST_AID && meLen < 5) {
        scale(4, 5);
        if (oppLen > 5) scale(1, 2);
        if (fpMe < oppLen) scale(1, 4);
    }
    if (skill == SKILL_AUTOPILOT) pBuddy = pOpp = 0;

    TargetCode result = TARGET_BONUS;
    // The opponent is drawn for only if the buddyworm's draw fails. Chances of 40 and 50 therefore
    // mean 40 percent buddyworm, 30 percent opponent and 30 percent bonus. The casts rely on
    // target codes of worms being their worm numbers.
    if (Chance(pBuddy))
        result = static_cast<TargetCode>(oppBuddy);
    else if (Chance(pOpp))
        result = static_cast<TargetCode>(opp);

    bool armed =
        Count(me, KIND_STINGER) > 0 || Count(me, KIND_LASER) > 0 || Count(me, KIND_SMASHER) > 0;
    // With traps around the bonus and none of these three weapons in hand, the opponent often
    // becomes the target instead, at skill 3 always.
    if (Match.level.bonusDanger > 0.0 && !armed && result == TARGET_BONUS && skilled) {
        constexpr int GUARDED[3] = {60, 80, 100};
        if (Chance(GUARDED[col])) result = static_cast<TargetCode>(opp);
    }

    // The opponent could use up this worm's length, food included, while this worm cannot do the
    // same in return. Flight also needs the opponent to have such a weapon selected.
    bool lethal = fpOpp >= meLen + Count(me, KIND_FOOD) &&
                  (oppW.immune || fpMe < oppLen + Count(opp, KIND_FOOD));
    int aimed = Match.arsenal[opp].selected;
    bool oppAiming = aimed == KIND_STINGER || aimed == KIND_LASER || aimed == KIND_SMASHER ||
                     aimed == KIND_ATOMIZER;
    if (lethal && oppAiming && !meW.immune) {
        if (Chance(FLIGHT_CHANCE[LengthRow(meLen)][col])) result = TARGET_RANDOM_POINT;
        // Overrides the flight draw and any earlier choice: under this threat, these two bonuses
        // are worth going for.
        if (kind == BONUS_RANDOM_UPGRADE || kind == BONUS_FIRST_AID) result = TARGET_BONUS;
    }
    return result;
}

// Reads everything relative to the current direction, so the result is stale as soon as the
// direction changes. The head is body[1].
SteerInputs GatherSteerInputs(int w) {
    const Worm& me = Match.worm[w];
    SteerInputs in;
    const int d = me.direction;
    in.ahead = d;
    in.dirL = LeftOf(d);
    in.dirR = RightOf(d);
    in.dirB = BackOf(d);
    const int ax = StepX(d), ay = StepY(d);
    const int rx = StepX(in.dirR), ry = StepY(in.dirR);
    const int hx = me.body[1].x, hy = me.body[1].y;
    const bool phasing = w <= 2 && me.phased;

    // No probe lies more than three cells from the head, so with the head this far inside the
    // border every probe is an interior cell: the tests for the grid and the border always pass
    // and only the content decides. The probe behind is read again last, as a lodged head there
    // reads as itself.
    constexpr int REACH = 3;
    const bool probesInside = hx >= 2 + REACH && hx <= ARENA_WIDTH - 1 - REACH && hy >= 2 + REACH &&
                              hy <= ARENA_HEIGHT - 1 - REACH;
    const ProbeSteps& steps = PROBE_STEPS[d];
    if (probesInside) {
        const uint8_t* head =
            reinterpret_cast<const uint8_t*>(&Match.content) + ContentStep(hx, hy);
        for (int p = 0; p < PROBE_COUNT; ++p) {
            uint8_t c = head[steps.bytes[p]];
            // This must come before the next line: a phasing worm sees plain walls as empty, but a
            // head lodged in a wall still ends up as a wall. Swapped, that head would read as
            // empty too.
            if (phasing && c == CONTENT_WALL) c = CONTENT_EMPTY;
            if (c == CONTENT_PHASED_1 || c == CONTENT_PHASED_2) c = CONTENT_WALL;
            in.probe[p] = c;
        }
        uint8_t behind = head[steps.bytes[PROBE_B]];
        if (phasing && behind == CONTENT_WALL) behind = CONTENT_EMPTY;
        in.probe[PROBE_B] = behind;
    } else {
        for (int p = 0; p < PROBE_COUNT; ++p) {
            const int x = hx + steps.dx[p], y = hy + steps.dy[p];
            uint8_t c = OnGrid(x, y) ? ContentAt(x, y) : CONTENT_WALL;
            if (phasing && c == CONTENT_WALL) c = CONTENT_EMPTY;
            // Either player's head lodged in a wall reads as the wall it is in (for both players'
            // heads alike: reading only player 2's so would run other worms into player 1's).
            const bool lodgedHead = c == CONTENT_PHASED_1 || c == CONTENT_PHASED_2;
            // The border is turned back into a wall here, after phasing may have emptied it, so a
            // phasing worm does not see a way out of the arena. The probe behind is only checked
            // against the grid.
            if ((p != PROBE_B && (lodgedHead || !InInterior(x, y))) || !OnGrid(x, y))
                c = CONTENT_WALL;
            in.probe[p] = c;
        }
    }

    const int m = MapOfWorm(w);
    // Walls carry no usable number unless the worm is phasing. Other obstacles, such as a worm's
    // body, keep theirs, so a number alone does not mean the cell can be entered.
    auto number = [&](int x, int y) -> int16_t {
        if (!Match.work || !OnGrid(x, y)) return UNREACHED;
        if (!phasing && IsWallLike(ContentAt(x, y))) return UNREACHED;
        return RouteMap(m)[x][y].distance;
    };
    // Read without the wall test, because the head's own cell may itself be wall-like.
    in.dH = Match.work && OnGrid(hx, hy) ? RouteMap(m)[hx][hy].distance : UNREACHED;
    in.dF = number(hx + ax, hy + ay);
    in.dB = number(hx - ax, hy - ay);
    in.dR = number(hx + rx, hy + ry);
    in.dL = number(hx - rx, hy - ry);

    // Until enough moves have passed since the bonus appeared in the count, the first pass goes
    // straight on whenever the cell ahead is not hard.
    in.noticed = me.movesSinceBonus >= me.bonusNoticeDelay;
    in.opp = OpponentOf(w);
    in.self = w;
    in.skill = SkillLevelOf(w);
    const Worm& opp = Match.worm[in.opp];
    if (Match.settings.players == 2 && opp.boostOn && !(w <= 2 && me.boostOn) &&
        opp.direction == d) {
        // Projects the offset to the opponent's head onto the heading and its right. Heading
        // right, an offset of (-2, 1) gives along = -2 and side = 1: two steps behind, one to the
        // right, so about to be overtaken.
        int ox = opp.body[1].x - hx, oy = opp.body[1].y - hy;
        int along = ox * ax + oy * ay;
        int side = ox * rx + oy * ry;
        in.overtaken = (along == -1 || along == -2) && (side == 1 || side == -1);
    }
    return in;
}

int ChooseTurn(int pass, const SteerInputs& in) {
    const auto& pr = in.probe;
    auto open = [&](Probe p) { return Open(pr[p]); };
    auto blocked = [&](Probe p) { return Blocked(pr[p]); };
    auto hard = [&](Probe p) { return Hard(pr[p]); };
    auto is = [&](Probe p, int c) { return pr[p] == c; };
    const int16_t dH = in.dH, dF = in.dF, dL = in.dL, dR = in.dR, dB = in.dB;

    if (pass == 1) {
        // Equal numbers also keep the heading: with 12 at the head, 12 or 11 ahead goes straight
        // on, and 13 leads to the tests below.
        if (!hard(PROBE_F1) && (!(dH < dF) || !in.noticed)) return in.ahead;
        if (hard(PROBE_F1)) {
            // The cell ahead is blocked but its number is lower, so the route continues past it.
            // The first two tests want the far side closed and this side free both beside the head
            // and diagonally ahead.
            if (dF < dH && in.noticed) {
                // Try to pass beside the obstacle.
                if (open(PROBE_F1L) && blocked(PROBE_F1R) && open(PROBE_L)) return in.dirL;
                if (open(PROBE_F1R) && blocked(PROBE_F1L) && open(PROBE_R)) return in.dirR;
                if (open(PROBE_F1L) && dL < dR && open(PROBE_L)) return in.dirL;
                if (open(PROBE_F1R) && open(PROBE_R)) return in.dirR;
            }
            if (dB < dL && dB < dR && open(PROBE_B)) return in.dirB;
            if (!(dR > dL) && open(PROBE_R)) return in.dirR;
            if (open(PROBE_L)) return in.dirL;
            // Some direction must be returned, so right is the answer even when no tested side is
            // open.
            return in.dirR;
        }
        // Ahead is open but leads away from the target.
        if (dB < dF && dB < dL && dB < dR && dB < dH) {
            if (open(PROBE_B)) return in.dirB;
            if (dR < dL && open(PROBE_R)) return in.dirR;
            if (dL < dR && open(PROBE_L)) return in.dirL;
            return in.ahead;
        }
        // The right must beat the left strictly, so the left wins a tie: with 10 at the head, 11
        // ahead and 9 on both sides, the worm turns left. The tests after these two accept any
        // open side lower than the head.
        if (dR < dF && dR < dL && dR < dH && open(PROBE_R)) return in.dirR;
        if (dL < dF && dL < dH && open(PROBE_L)) return in.dirL;
        if (dB < dH && open(PROBE_B)) return in.dirB;
        if (dR < dH && open(PROBE_R)) return in.dirR;
        if (dL < dH && open(PROBE_L)) return in.dirL;
        return in.ahead;
    }

    // Starts from the first pass's choice, which is now the heading. Each later check may
    // overwrite an earlier one, so their order is their priority and the squeeze test has the last
    // word.
    int result = in.ahead;
    const bool sure = in.skill > 2;
    auto trapAt = [&](std::initializer_list<Probe> ps) {
        for (Probe p : ps)
            if (is(p, CONTENT_TRAP)) return true;
        return false;
    };
    // A trap close by is avoided 5 times in 6, one a little further 3 times in 4; hard computers
    // and the Autopilot always avoid them. The second draw is made only when the first test fails.
    auto sensed = [&](std::initializer_list<Probe> near, std::initializer_list<Probe> far) {
        // The draw comes before the test of sure, so it is made for hard computers too. For
        // others, traps both near and further off are missed 1 time in 6 * 4 = 24.
        if (trapAt(near) && (Random(6) < 5 || sure)) return true;
        return trapAt(far) && (Random(4) < 3 || sure);
    };
    auto backIsBest = [&] { return dB < dL && dB < dR && open(PROBE_B); };

    if (sensed({PROBE_F1, PROBE_F2}, {PROBE_F3})) {
        if (backIsBest())
            result = in.dirB;
        else if (!(dR > dL) && open(PROBE_R))
            result = in.dirR;
        else if (open(PROBE_L))
            result = in.dirL;
        else
            result = in.dirR;
    }
    if (sensed({PROBE_F1L, PROBE_F2L}, {PROBE_F1LL, PROBE_F2LL, PROBE_F3L})) {
        if (backIsBest())
            result = in.dirB;
        else if (open(PROBE_R))
            result = in.dirR;
    }
    // Mirrors the check for the left and overrides it: with traps on both sides, both sides open
    // and no better way back, the worm ends up turning left.
    if (sensed({PROBE_F1R, PROBE_F2R}, {PROBE_F1RR, PROBE_F2RR, PROBE_F3R})) {
        if (backIsBest())
            result = in.dirB;
        else if (open(PROBE_L))
            result = in.dirL;
    }
    // One side is a wall and thus never open, so the turn leads away from it.
    if (in.overtaken && (is(PROBE_L, CONTENT_WALL) || is(PROBE_R, CONTENT_WALL))) {
        if (open(PROBE_L))
            result = in.dirL;
        else if (open(PROBE_R))
            result = in.dirR;
    }
    const int opp = in.opp, self = in.self;
    // Gaps about to close between the opponent, a wall or the worm itself. Contents are compared
    // directly with worm numbers, so a worm's cells must hold its number.
    const bool squeezed = (is(PROBE_F1L, opp) && is(PROBE_F1R, CONTENT_WALL) &&
                           (is(PROBE_F2R, CONTENT_WALL) || hard(PROBE_F2))) ||
                          (is(PROBE_F1R, opp) && is(PROBE_F1L, CONTENT_WALL) &&
                           (is(PROBE_F2L, CONTENT_WALL) || hard(PROBE_F2))) ||
                          (is(PROBE_L, opp) && is(PROBE_F1R, CONTENT_WALL) && hard(PROBE_F2R)) ||
                          (is(PROBE_R, opp) && is(PROBE_F1L, CONTENT_WALL) && hard(PROBE_F2L)) ||
                          (hard(PROBE_F1L) && hard(PROBE_F1R) && hard(PROBE_F2)) ||
                          (is(PROBE_F2L, opp) && is(PROBE_F2R, opp) && is(PROBE_F1R, opp)) ||
                          (is(PROBE_F2L, opp) && is(PROBE_F2R, opp) && is(PROBE_F1L, opp)) ||
                          ((is(PROBE_F1L, opp) || is(PROBE_F1L, self)) &&
                           (is(PROBE_F1R, opp) || is(PROBE_F1R, self)));
    if (squeezed) {
        // Takes the best-numbered open way first, then any open side, and the way back last. If
        // nothing is open, the earlier result stands.
        if (dB < dF && dB < dL && dB < dR && open(PROBE_B))
            result = in.dirB;
        else if (dR < dF && dR < dL && open(PROBE_R))
            result = in.dirR;
        else if (dL < dF && open(PROBE_L))
            result = in.dirL;
        else if (open(PROBE_R))
            result = in.dirR;
        else if (open(PROBE_L))
            result = in.dirL;
        else if (open(PROBE_B))
            result = in.dirB;
    }
    return result;
}

void SteerWorm(int w) {
    Worm& me = Match.worm[w];
    // Returns with the halt flag still set and the direction untouched, so the next call tests
    // again whether a way has opened.
    if (w <= 2 && me.haltedByShield && IsBoxedIn(w)) return;
    if (me.haltedByShield) {
        // Face the way of the last step, from the neck to the head.
        int dx = me.body[1].x - me.body[2].x, dy = me.body[1].y - me.body[2].y;
        if (dx == 0 && dy == -1) me.direction = DIR_UP;
        if (dx == -1 && dy == 0) me.direction = DIR_LEFT;
        if (dx == 0 && dy == 1) me.direction = DIR_DOWN;
        if (dx == 1 && dy == 0) me.direction = DIR_RIGHT;
    }
    // The second pass looks from the direction the first chose. The first pass changes nothing
    // but the direction, so when it kept the worm's heading the inputs are still those it saw.
    SteerInputs in = GatherSteerInputs(w);
    const int seeking = ChooseTurn(1, in);
    me.direction = static_cast<uint8_t>(seeking);
    if (seeking != in.ahead) in = GatherSteerInputs(w);
    me.direction = static_cast<uint8_t>(ChooseTurn(2, in));
    me.haltedByShield = false;
}
