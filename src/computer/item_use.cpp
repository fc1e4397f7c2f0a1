#include "computer/item_use.h"

#include "arsenal/damage.h"
#include "arsenal/kinds.h"
#include "arsenal/selection.h"
#include "arsenal/use_item.h"
#include "computer/route_maps.h"
#include "computer/steering.h"
#include "console/console.h"

#include <array>

namespace {

// The kinds the computer may want: every one but the Crosshairs, which is never selected.
constexpr int CHOOSABLE_KINDS = 19;
// The kinds the draw of ChooseItem tries before it gives up.
constexpr int KINDS_TRIED = 18;
// Ticks between two snapshots of the route map at the head.
constexpr uint8_t SNAPSHOT_TICKS = 40;

// The use chances of situations that are not one kind's (the kind's own is its row's useChance),
// by SkillLevel.
constexpr BySkill SELDOM = {0, 2, 1, 0, 0};
constexpr BySkill NOT_A_GOOD_SHOT = {0, 25, 50, 10, 0};
constexpr BySkill HINDER_UNCALM = {0, 10, 5, 0, 0};
constexpr BySkill BONUS_SHOT = {0, 25, 50, 100, 0};
// A Smasher aimed at an inner wall while the worm is stuck.
constexpr BySkill SMASHER_WALL_SHOT = {0, 50, 50, 100, 100};

int Count(int p, int kind) {
    return Match.arsenal[p].count[kind];
}
bool Holds(int p, int kind) {
    return Count(p, kind) > 0;
}
int LevelScore(int p) {
    return Match.scores.levelScore[p][Match.levelNo];
}
// Both level scores below the goal less margin.
bool ScoresBelow(int p, int margin) {
    // The comparison is strict: with a goal of 100 and a margin of 40, scores of 59 pass and a
    // single score of 60 fails. The opponent of p is 3 - p, which holds for players 1 and 2 only.
    const int limit = Match.settings.levelGoal - margin;
    return LevelScore(p) < limit && LevelScore(3 - p) < limit;
}
bool Reversed(const Worm& w) {
    return w.reversedTimer > 0;
}
bool IsWormTarget(int target) {
    return target >= 1 && target <= WORM_COUNT;
}
int TargetOf(int p) {
    return Match.level.fill[p].target;
}
// The length of the worm player p's map leads to, 0 when it leads to no worm.
int TargetLength(int p) {
    const int target = TargetOf(p);
    return IsWormTarget(target) ? Match.worm[target].length : 0;
}
CellContent ContentAt(int x, int y) {
    // Reading wall outside the grid keeps the index in range and ends a scan that leaves the
    // arena.
    return OnGrid(x, y) ? Match.content[x][y] : CONTENT_WALL;
}
int16_t DistanceAtHead(int p) {
    const Position head = Match.worm[p].body[1];
    // Without work areas, or with the head off the grid, there is no cell to read and the answer
    // is UNREACHED. Below, only the distance is read, not the cell's mark, so a number left by an
    // earlier fill counts as reached.
    if (!Match.work || !OnGrid(head.x, head.y)) return UNREACHED;
    return RouteMap(p)[head.x][head.y].distance;
}

// The attacks: the weapons that may finish off the target, with Smasher only when nothing better
// is held.
void AttackDesires(int p, std::array<int, CHOOSABLE_KINDS + 1>& desire) {
    // Each better weapon held lowers the desire for the lesser ones without removing it: with all
    // three held the desires are Stinger 100, Laser 60, Atomizer 30.
    const bool stinger = Holds(p, KIND_STINGER), laser = Holds(p, KIND_LASER),
               atomizer = Holds(p, KIND_ATOMIZER);
    if (stinger) desire[KIND_STINGER] = 100;
    if (laser) desire[KIND_LASER] = stinger ? 60 : 100;
    if (atomizer) desire[KIND_ATOMIZER] = stinger ? 30 : (laser ? 50 : 100);
    // A target of no length (a buddyworm that has gone) asks no firepower: wanting a Smasher not
    // held would leave the selection stepping round for ever.
    if (!stinger && !laser && !atomizer && Holds(p, KIND_SMASHER)) desire[KIND_SMASHER] = 100;
}

// The hindrances and devices that are worth something when no attack is on.
void OtherDesires(int p, int skill, std::array<int, CHOOSABLE_KINDS + 1>& desire) {
    const Worm& me = Match.worm[p];
    const Worm& opp = Match.worm[3 - p];
    const int selected = Match.arsenal[p].selected;
    // On autopilot only Food and Immunity can gain a desire in this function.
    const bool skilled = skill < SKILL_AUTOPILOT;
    const int meLength = me.length, oppLength = opp.length;
    const int firepower = Firepower(p);
    // The 40 for the kind already selected keeps the selection from wandering between similar
    // hindrances. A Reverser at its best is worth 20 + 5 + 5 + 5 = 35, but 75 once selected.
    auto bonusIfSelected = [selected](int kind) { return selected == kind ? 40 : 0; };
    auto plus = [](bool condition, int amount) { return condition ? amount : 0; };

    if (skilled && Holds(p, KIND_BOGGER) && !opp.bogged && !me.frozen)
        desire[KIND_BOGGER] += plus(ScoresBelow(p, 40), 20) + plus(!opp.frozen, 5) +
                               plus(!Reversed(opp), 5) + plus(!opp.cloaked, 5) +
                               bonusIfSelected(KIND_BOGGER);
    if (skilled && Holds(p, KIND_REVERSER) && !Reversed(opp))
        desire[KIND_REVERSER] += plus(ScoresBelow(p, 40), 20) + plus(!opp.frozen, 5) + 5 +
                                 plus(!opp.cloaked, 5) + bonusIfSelected(KIND_REVERSER);
    // The Freezer asks for a wider margin to the goal, 60 instead of 40. ShouldUseItem uses the
    // same two margins, so a kind is favoured here under the score condition that also makes its
    // use likelier.
    if (skilled && Holds(p, KIND_FREEZER) && !opp.frozen && !me.frozen)
        desire[KIND_FREEZER] += plus(ScoresBelow(p, 60), 20) + plus(!Reversed(opp), 5) +
                                plus(!opp.cloaked, 5) + bonusIfSelected(KIND_FREEZER);
    if (skilled && Holds(p, KIND_CLOAKER) && !opp.cloaked)
        desire[KIND_CLOAKER] += plus(ScoresBelow(p, 40), 20) + plus(!Reversed(opp), 5) +
                                plus(!opp.frozen, 5) + bonusIfSelected(KIND_CLOAKER);
    if (Holds(p, KIND_FOOD)) {
        desire[KIND_FOOD] += 10;
        // The amounts add up: a worm of length 4 heading for the bonus, with less firepower than
        // an opponent of length 8, wants Food at 10 + 10 + 20 + 30 + 20 = 90.
        if (meLength < 5) {
            desire[KIND_FOOD] += 10;
            if (TargetOf(p) == TARGET_BONUS)
                desire[KIND_FOOD] += 20 + plus(firepower < oppLength, 30);
            desire[KIND_FOOD] += plus(oppLength > 5, 20);
        }
    }
    if (skilled && Holds(p, KIND_BOOST)) desire[KIND_BOOST] += 10 + plus(me.bogged, 90);
    if (skilled && Holds(p, KIND_WORMHOLE) && !me.frozen) desire[KIND_WORMHOLE] += 10;
    if (skilled && Holds(p, KIND_PHASESHIFT) && !me.frozen) desire[KIND_PHASESHIFT] += 30;
    // Immunity is only a substitute for Food, and reaches at most 5 + 10 + 10 = 25.
    if (Holds(p, KIND_IMMUNITY) && !Holds(p, KIND_FOOD) && meLength < 5) {
        desire[KIND_IMMUNITY] += 5;
        if (oppLength > 5) desire[KIND_IMMUNITY] += 10 + plus(firepower < oppLength, 10);
    }
    if (skilled && Holds(p, KIND_BUDDYWORM))
        desire[KIND_BUDDYWORM] += plus(ScoresBelow(p, 90), 20) + plus(!opp.frozen, 5) +
                                  plus(!Reversed(opp), 5) + plus(!opp.cloaked, 5) +
                                  plus(!opp.bogged, 5) + bonusIfSelected(KIND_BUDDYWORM);
}

// One kind wanted above all: every other desire is dropped.
void Only(std::array<int, CHOOSABLE_KINDS + 1>& desire, int kind) {
    // Clearing first is what lets a later override in ChooseItem win over an earlier one.
    desire.fill(0);
    desire[kind] = 100;
}

// The chance to use Food while the worm is short.
int FoodChance(int p, int skill) {
    constexpr BySkill BASE = SELDOM;
    constexpr BySkill FOR_BONUS = {0, 2, 1, 1, 20};
    constexpr BySkill OPP_LONG = {0, 2, 1, 1, 20};
    // By the worm's length 0 to 6, for skills 1 to 3.
    constexpr std::array<std::array<int, 3>, 7> OUTGUNNED = {{{14, 14, 50},
                                                              {14, 14, 50},
                                                              {12, 12, 40},
                                                              {10, 10, 35},
                                                              {8, 8, 30},
                                                              {6, 6, 25},
                                                              {4, 4, 20}}};
    const int meLength = Match.worm[p].length, oppLength = Match.worm[3 - p].length;
    int chance = BASE[skill];
    if (TargetOf(p) == TARGET_BONUS) {
        chance += FOR_BONUS[skill];
        // OUTGUNNED has rows for lengths 0 to 6 and columns for skills 1 to 3. The skill test here
        // and the caller's test for a length below 7 keep both indexes in range.
        if (Firepower(p) < oppLength && skill < SKILL_AUTOPILOT)
            chance += OUTGUNNED[static_cast<size_t>(meLength)][static_cast<size_t>(skill - 1)];
    }
    // On hard, at length 4, outgunned on the way to the bonus by an opponent of length 8, the sum
    // is 0 + 1 + 30 + 1 = 32.
    if (oppLength > 5) chance += OPP_LONG[skill];
    return chance;
}

// The chance to use Immunity while the worm is short.
int ImmunityChance(int p, int skill) {
    constexpr BySkill OPP_LONG = {0, 5, 10, 15, 20};
    constexpr BySkill OUTGUNNED = {0, 5, 10, 0, 0};
    const int oppLength = Match.worm[3 - p].length;
    // For the medium skill, outgunned by an opponent longer than 5, this adds up to 1 + 10 + 10 =
    // 21.
    int chance = SELDOM[skill];
    if (oppLength > 5) {
        chance += OPP_LONG[skill];
        if (Firepower(p) < oppLength) chance += OUTGUNNED[skill];
    }
    return chance;
}

// The Freezer's chance on a good shot for medium (F2) and hard (F3): the longer the target, the
// more it is worth stopping.
int FreezerGoodShotChance(int skill, int targetLength) {
    if (skill == SKILL_EASY) return 25;
    // The thresholds run from the longest down, so the first match gives the largest extra. A
    // target of length 16 gets 30 + 30 = 60 here and 30 + 60 = 90 on hard.
    if (skill == SKILL_MEDIUM) {
        int extra = 0;
        if (targetLength > 20)
            extra = 40;
        else if (targetLength > 15)
            extra = 30;
        else if (targetLength > 9)
            extra = 20;
        else if (targetLength > 6)
            extra = 10;
        return 30 + extra;
    }
    if (skill == SKILL_HARD) {
        int extra = 0;
        if (targetLength > 20)
            extra = 70;
        else if (targetLength > 15)
            extra = 60;
        else if (targetLength > 9)
            extra = 50;
        else if (targetLength > 8)
            extra = 40;
        else if (targetLength > 7)
            extra = 30;
        else if (targetLength > 6)
            extra = 20;
        else if (targetLength > 5)
            extra = 10;
        return 30 + extra;
    }
    // On autopilot the Freezer is not used, however long the target.
    return 0;
}

} // namespace

LookAheadResult LookAhead(int p) {
    const Worm& me = Match.worm[p];
    const int dx = DIR_DX[me.direction], dy = DIR_DY[me.direction];
    LookAheadResult look;
    int x = me.body[1].x, y = me.body[1].y;
    int steps = 0;
    CellContent c = CONTENT_EMPTY;
    // Off the grid counts as wall, so the scan always ends.
    if (OnGrid(x, y)) {
        // From a head on the grid the cells ahead are on it for `room` steps, so they are read
        // straight, a step being a fixed distance in the content map's bytes; the step after
        // them is off the grid.
        const int room = dx > 0   ? ARENA_WIDTH - x
                         : dx < 0 ? x - 1
                         : dy > 0 ? ARENA_HEIGHT - y
                                  : y - 1;
        // The pointer walk relies on the content map being one contiguous block in which
        // ContentStep gives the byte distance for a move in x and y.
        const uint8_t* cell = reinterpret_cast<const uint8_t*>(&Match.content) + ContentStep(x, y);
        const int stride = ContentStep(dx, dy);
        for (;;) {
            // The limit is tested before the read, so no cell off the grid is touched. From x = 78
            // heading right, room is 2: columns 79 and 80 are read, and the third step reports a
            // wall at x = 81.
            if (++steps > room) {
                c = CONTENT_WALL;
                break;
            }
            cell += stride;
            c = *cell;
            if (c != CONTENT_EMPTY && c != CONTENT_TRAP) break;
        }
        x += steps * dx;
        y += steps * dy;
    } else {
        // A head outside the grid may step onto it, so every cell goes through the bounds check of
        // ContentAt. If the next cell is still outside, the scan ends there as a wall.
        do {
            x += dx;
            y += dy;
            ++steps;
            c = ContentAt(x, y);
        } while (c == CONTENT_EMPTY || c == CONTENT_TRAP);
    }
    look.hitContent = c;
    look.hit = Position{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    look.hitSteps = static_cast<uint8_t>(steps);
    if (c >= 1 && c <= WORM_COUNT) {
        const Worm& hit = Match.worm[c];
        // The search runs from the head backward, so where segments share a cell the one nearest
        // the head is reported. Without a match hitSegment stays 0.
        for (int i = 1; i <= hit.length; ++i)
            if (hit.body[i] == look.hit) {
                look.hitSegment = static_cast<uint8_t>(i);
                break;
            }
    }
    return look;
}

bool IsStuck(int p) {
    const Worm& me = Match.worm[p];
    return me.distanceNow == UNREACHED && me.distanceBefore == UNREACHED;
}

int ChooseItem(int p) {
    const Worm& me = Match.worm[p];
    const Worm& opp = Match.worm[3 - p];
    const int skill = SkillLevelOf(p);
    const int target = TargetOf(p);
    const int selected = Match.arsenal[p].selected;
    std::array<int, CHOOSABLE_KINDS + 1> desire{};

    // The attacks replace the other desires altogether, and only when the firepower held covers
    // the whole length of the worm aimed at.
    if (skill < SKILL_AUTOPILOT && IsWormTarget(target) && Firepower(p) >= TargetLength(p))
        AttackDesires(p, desire);
    else
        OtherDesires(p, skill, desire);

    // Overrides, the later winning.
    if (IsStuck(p)) {
        // The same order of preference holds in ShouldUseItem: there a stuck worm turns to the
        // Wormhole only without a Smasher, and gives the Phaseshift its high chance only without
        // either.
        if (Holds(p, KIND_SMASHER))
            Only(desire, KIND_SMASHER);
        else if (Holds(p, KIND_WORMHOLE) && !me.frozen)
            Only(desire, KIND_WORMHOLE);
        else if (Holds(p, KIND_PHASESHIFT) && !me.frozen)
            Only(desire, KIND_PHASESHIFT);
    }
    if (me.length < 5 && opp.length > 5 && Firepower(p) < opp.length) {
        if (Holds(p, KIND_FOOD))
            Only(desire, KIND_FOOD);
        else if (Holds(p, KIND_IMMUNITY))
            Only(desire, KIND_IMMUNITY);
    }
    // Defrost displaces the choices above, but the trap shooting below can still displace it.
    if (me.frozen && Holds(p, KIND_DEFROST)) Only(desire, KIND_DEFROST);

    // A bonus guarded by traps: shoot the traps away first.
    const double danger = Match.level.bonusDanger;
    const bool armed = Holds(p, KIND_STINGER) || Holds(p, KIND_LASER) || Holds(p, KIND_SMASHER);
    if (danger > 0.0 && armed && target == TARGET_BONUS) {
        // All other desires go even when the danger is 1.4 or less; then every desire is 0.
        // Otherwise only the best gun held is wanted, for instance at 40 on medium for a danger of
        // 1.8.
        desire.fill(0);
        const int gun = Holds(p, KIND_STINGER) ? KIND_STINGER
                        : Holds(p, KIND_LASER) ? KIND_LASER
                                               : KIND_SMASHER;
        constexpr BySkill HIGH = {0, 35, 50, 100, 0};
        constexpr BySkill MIDDLE = {0, 25, 40, 80, 0};
        constexpr BySkill LOW = {0, 15, 25, 60, 0};
        if (danger > 1.9)
            desire[gun] = HIGH[skill];
        else if (danger > 1.7)
            desire[gun] = MIDDLE[skill];
        else if (danger > 1.4)
            desire[gun] = LOW[skill];
    }

    // The selected kind may be kept; otherwise kinds are tried at random, each once.
    if (selected >= 1 && selected <= CHOOSABLE_KINDS && Chance(desire[selected])) return 0;
    std::array<bool, CHOOSABLE_KINDS + 1> tried{};
    for (int triedCount = 0; triedCount < KINDS_TRIED;) {
        // A kind drawn twice is skipped without counting. Each kind gets its own roll and the
        // first success wins, so a kind with a low desire can come before one with 100. The draw
        // stops after 18 of the 19 kinds, leaving one untried.
        const int k = 1 + Random(CHOOSABLE_KINDS);
        if (tried[k]) continue;
        tried[k] = true;
        ++triedCount;
        if (Chance(desire[k])) return k == selected ? 0 : k;
    }
    return 0;
}

bool PreferNext(const Arsenal& arsenal, int wanted) {
    // The Shield is not counted even when held, as the selection passes over it.
    auto usable = [&arsenal](int kind) { return kind != KIND_SHIELD && arsenal.count[kind] > 0; };
    auto next = [](int kind) { return kind % CHOOSABLE_KINDS + 1; };
    auto previous = [](int kind) { return kind == 1 ? CHOOSABLE_KINDS : kind - 1; };
    int forward = 0, backward = 0;
    // The selected kind counts on both sides and wanted on neither. With kinds 2, 5 and 18 usable,
    // 2 selected and 18 wanted, forward counts 2 and backward 1, so the selection goes back. The
    // bound on i ends the walk if wanted is never met.
    for (int k = arsenal.selected, i = 0; k != wanted && i < CHOOSABLE_KINDS; k = next(k), ++i)
        if (usable(k)) ++forward;
    for (int k = arsenal.selected, i = 0; k != wanted && i < CHOOSABLE_KINDS; k = previous(k), ++i)
        if (usable(k)) ++backward;
    return forward <= backward;
}

bool ShouldUseItem(int p, const LookAheadResult& look) {
    const Worm& me = Match.worm[p];
    const Worm& opp = Match.worm[3 - p];
    const int skill = SkillLevelOf(p);
    const int target = TargetOf(p);
    const int kind = Match.arsenal[p].selected;
    const bool wormTarget = IsWormTarget(target);
    const Worm& aimed = Match.worm[wormTarget ? target : 3 - p];
    const int aimedLength = wormTarget ? aimed.length : 0;

    const bool onTarget = wormTarget && look.hitContent == target;
    const bool onPlayer = onTarget && target <= 2;
    const bool onHuman = onPlayer && !Match.worm[target].computerControlled;
    bool crossing = false;
    if (wormTarget) {
        const bool sideways = aimed.direction == DIR_LEFT || aimed.direction == DIR_RIGHT;
        crossing = (aimed.body[1].x == me.body[1].x && sideways) ||
                   (aimed.body[1].y == me.body[1].y && !sideways);
    }
    // Projectiles fly four cells a tick: the segment hit must still be there when one arrives.
    const int flightTicks = look.hitSteps / 4;
    const bool goodShot =
        crossing || (kind == KIND_STINGER ? aimedLength > flightTicks
                                          : aimedLength - look.hitSegment > flightTicks);
    const bool oppUnhindered = !opp.frozen && !opp.bogged && !Reversed(opp) && !opp.cloaked;
    const bool calm = ScoresBelow(p, kind == KIND_FREEZER ? 60 : 40) && oppUnhindered &&
                      (!(kind == KIND_BOGGER || kind == KIND_FREEZER) || !me.frozen);
    const bool bonusShot =
        Match.level.bonusDanger > 0.0 && look.hitContent == CONTENT_BONUS && target == TARGET_BONUS;
    const bool stuck = IsStuck(p);
    const bool wallShot =
        stuck && look.hitContent == CONTENT_WALL && InInterior(look.hit.x, look.hit.y);

    auto pick = [skill](const BySkill& chances) { return chances[skill]; };
    const BySkill& moment = ARSENAL_TABLE[kind].useChance; // the kind's own chance
    int chance = 0;
    switch (kind) {
    case KIND_STINGER:
        if (onTarget)
            chance = pick(goodShot ? moment : NOT_A_GOOD_SHOT);
        else if (bonusShot)
            chance = pick(BONUS_SHOT);
        break;
    case KIND_LASER:
        if (onTarget)
            chance = pick(moment);
        else if (bonusShot)
            chance = pick(BONUS_SHOT);
        break;
    case KIND_SMASHER:
        if (wallShot)
            chance = pick(SMASHER_WALL_SHOT);
        else if (onTarget)
            chance = pick(goodShot ? moment : NOT_A_GOOD_SHOT);
        else if (bonusShot)
            chance = pick(BONUS_SHOT);
        else
            chance = pick(SELDOM);
        break;
    case KIND_BLOCKER:
    case KIND_TRIPPER: chance = pick(moment); break;
    case KIND_ATOMIZER:
        if (onTarget) chance = pick(goodShot ? moment : NOT_A_GOOD_SHOT);
        break;
    case KIND_BOGGER:
    case KIND_FREEZER:
        if (onPlayer && calm && goodShot)
            chance = kind == KIND_BOGGER ? pick(moment) : FreezerGoodShotChance(skill, aimedLength);
        else if (onPlayer && calm)
            chance = pick(NOT_A_GOOD_SHOT);
        else if (onPlayer)
            chance = pick(HINDER_UNCALM);
        break;
    case KIND_REVERSER:
    case KIND_CLOAKER:
        // Only a human is troubled by reversed controls or a worm he cannot see.
        if (onHuman && calm && goodShot)
            chance = pick(moment);
        else if (onHuman && calm)
            chance = pick(NOT_A_GOOD_SHOT);
        else if (onHuman)
            chance = pick(HINDER_UNCALM);
        break;
    case KIND_FOOD:
        if (me.length < 7) chance = FoodChance(p, skill);
        break;
    case KIND_BOOST: chance = pick(me.bogged ? moment : SELDOM); break;
    case KIND_AUTOPILOT: chance = pick(moment); break;
    case KIND_DEFROST:
        if (me.frozen) chance = pick(moment);
        break;
    case KIND_WORMHOLE:
        if (stuck && !Holds(p, KIND_SMASHER) && !me.frozen) chance = pick(moment);
        break;
    case KIND_PHASESHIFT:
        if (stuck && !Holds(p, KIND_SMASHER) && !Holds(p, KIND_WORMHOLE) && !me.frozen)
            chance = pick(moment);
        else
            chance = pick(SELDOM);
        break;
    case KIND_IMMUNITY: chance = me.length < 5 ? ImmunityChance(p, skill) : pick(SELDOM); break;
    case KIND_BUDDYWORM: {
        // The cell where his buddyworm comes in.
        const Position way = ENTRANCE[static_cast<size_t>(p)].inside;
        const CellContent c = Match.content[way.x][way.y];
        if (c == CONTENT_EMPTY || c == CONTENT_BONUS)
            chance = pick(ScoresBelow(p, 90) && oppUnhindered ? moment : HINDER_UNCALM);
        break;
    }
    default: break; // the Shield and the Crosshairs are never selected
    }
    return Chance(chance);
}

void ComputerItemUse(int p) {
    Worm& me = Match.worm[p];
    if (Match.settings.players != 2 || !me.computerControlled) return;
    // Until the opponent has come in, neither the snapshot timer nor any choice moves on.
    if (!FinishedEntering(3 - p)) return;

    // A snapshot of the map at the head every 40 ticks; the first one at once.
    if (++me.snapshotTimer >= SNAPSHOT_TICKS) {
        me.snapshotTimer = 0;
        // The old reading must move to distanceBefore before the new one is taken; otherwise both
        // would hold the same snapshot and IsStuck would judge by one reading.
        me.distanceBefore = me.distanceNow;
        me.distanceNow = DistanceAtHead(p);
    }
    // A fill numbers its cells from 1, so a reading of 0 is no place in the list and is taken
    // again on each tick instead of waiting for the next snapshot.
    if (me.distanceNow == 0) me.distanceNow = DistanceAtHead(p);

    const uint8_t phase = Match.level.aiPhase;
    // A new kind is drawn only when the last one was reached, so a choice is not changed halfway.
    if (me.wantedItem == 0 && phase == 0) me.wantedItem = static_cast<uint8_t>(ChooseItem(p));
    // The selection moves at most one step in a tick, and the shorter way is worked out anew for
    // each step.
    if (me.wantedItem != 0 && (phase == 2 || phase == 5)) {
        if (PreferNext(Match.arsenal[p], me.wantedItem))
            SelectNextItem(p);
        else
            SelectPreviousItem(p);
        if (Match.arsenal[p].selected == me.wantedItem) me.wantedItem = 0;
    }
    const LookAheadResult look = LookAhead(p);
    // On the tick the wanted kind is reached it can already be used.
    if (me.wantedItem == 0 && ShouldUseItem(p, look)) UseItem(p);
}
