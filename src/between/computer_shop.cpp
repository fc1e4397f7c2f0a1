#include "between/computer_shop.h"

#include "arsenal/kinds.h"
#include "between/shop.h"
#include "console/console.h"
#include "world/match_state.h"

namespace {

constexpr int16_t SPITE = 250;
constexpr int BUYABLE_KINDS = 19; // the Crosshairs is never bought
constexpr int FAVOURITE_MARGIN = 50;
constexpr int LAST_POINTS_KEPT = 4; // with this many points or fewer nothing is bought

// A roll of 1 to 100.
int Roll() {
    return Random(100) + 1;
}

// The weights are 16-bit values, as the tables give them.
int16_t Weight(int value) {
    return static_cast<int16_t>(value);
}

// What player p and his opponent hold of each kind.
struct Holdings {
    const std::array<uint8_t, ARSENAL_KINDS + 1>& mine;
    const std::array<uint8_t, ARSENAL_KINDS + 1>& other;
    int own(int kind) const { return mine[static_cast<size_t>(kind)]; }
    int theirs(int kind) const { return other[static_cast<size_t>(kind)]; }
};

Holdings HoldingsOf(int p) {
    return {Match.arsenal[p].count, Match.arsenal[3 - p].count};
}

// The favourites, tried in this order before a random choice.
constexpr std::array<int, 4> FAVOURITES = {KIND_STINGER, KIND_LASER, KIND_ATOMIZER, KIND_SHIELD};

// A buy target for p, or 0: the favourites first, each with its own roll, then kinds drawn at
// random until one passes or every kind has failed once.
int ChooseBuyTarget(int p, const ShopWeights& v) {
    const int points = Match.scores.total[p];
    const Arsenal& arsenal = Match.arsenal[p];
    for (int kind : FAVOURITES) {
        if (KindPrice(kind) > points) continue;
        if (Roll() < v[kind] - FAVOURITE_MARGIN) return kind;
    }
    std::array<bool, BUYABLE_KINDS + 1> tried{};
    int triedCount = 0;
    while (triedCount < BUYABLE_KINDS) {
        const int kind = Random(BUYABLE_KINDS) + 1;
        const int r = Roll();
        if (KindPrice(kind) <= points && arsenal.count[kind] < ITEM_CAP && r <= v[kind] &&
            !tried[kind]) {
            AnimateShopWait(p);
            return kind;
        }
        if (!tried[kind]) {
            tried[kind] = true;
            ++triedCount;
        }
    }
    return 0;
}

} // namespace

int16_t ShopSpite(int p) {
    return TwoPlayers() && Match.settings.computer[3 - p] ? SPITE : 0;
}

ShopWeights SellWeights(int p) {
    ShopWeights w{};
    if (!TwoPlayers()) {
        for (int k = 1; k <= ARSENAL_KINDS; ++k) w[k] = 100;
        return w;
    }
    const Holdings c = HoldingsOf(p);
    const int length = Match.settings.startLength;
    const int spite = ShopSpite(p);
    const int levelsLeft = Match.settings.levelCount - Match.levelNo;
    const int16_t shots =
        Weight(c.own(KIND_STINGER) + c.own(KIND_LASER) + 4 * c.own(KIND_ATOMIZER) - 30 - length);
    w[KIND_STINGER] = shots;
    w[KIND_LASER] = shots;
    w[KIND_SMASHER] = Weight(5 * c.own(KIND_SMASHER) - 10 - 5 * c.theirs(KIND_SMASHER));
    w[KIND_BLOCKER] = Weight(5 * c.own(KIND_BLOCKER) - 4);
    w[KIND_TRIPPER] = Weight(4 * c.own(KIND_TRIPPER) - 7);
    w[KIND_ATOMIZER] = shots;
    w[KIND_BOGGER] = Weight(5 * c.own(KIND_BOGGER) - 14);
    w[KIND_REVERSER] = Weight(5 * c.own(KIND_REVERSER) - 14 + spite);
    w[KIND_FREEZER] = Weight(5 * c.own(KIND_FREEZER) - 14);
    w[KIND_CLOAKER] = Weight(5 * c.own(KIND_CLOAKER) - 14 + spite);
    w[KIND_FOOD] = Weight(2 * c.own(KIND_FOOD) - 13);
    w[KIND_BOOST] = Weight(15 * c.own(KIND_DEFROST) - 29 - 15 * c.theirs(KIND_BOGGER));
    w[KIND_AUTOPILOT] = 100;
    w[KIND_DEFROST] = Weight(25 * c.own(KIND_AUTOPILOT) - 49 - 25 * c.theirs(KIND_FREEZER));
    w[KIND_WORMHOLE] = Weight(15 * c.own(KIND_WORMHOLE) - 44);
    w[KIND_SHIELD] = Weight(5 * c.own(KIND_SHIELD) - 2 * levelsLeft);
    w[KIND_PHASESHIFT] = Weight(10 * c.own(KIND_PHASESHIFT) - 19);
    w[KIND_IMMUNITY] = Weight(10 * c.own(KIND_IMMUNITY) - 19);
    w[KIND_BUDDYWORM] = Weight(10 * c.own(KIND_BUDDYWORM) - 9 - 2 * levelsLeft);
    w[KIND_CROSSHAIRS] = 100;
    return w;
}

ShopWeights BuyWeights(int p) {
    ShopWeights v{};
    const Holdings c = HoldingsOf(p);
    const int hard = Match.settings.difficulty == SKILL_HARD ? 130 : 100;
    const int length = Match.settings.startLength;
    const int spite = ShopSpite(p);
    const int shots = 2 * c.own(KIND_STINGER) + 2 * c.own(KIND_LASER);
    v[KIND_STINGER] = Weight(hard - shots - 4 * c.own(KIND_ATOMIZER) + length);
    v[KIND_LASER] = v[KIND_STINGER];
    v[KIND_SMASHER] = Weight(50 - 30 * c.own(KIND_SMASHER) + 20 * c.theirs(KIND_BLOCKER));
    v[KIND_BLOCKER] = Weight(shots - 10 * c.own(KIND_BLOCKER) - 20 * c.theirs(KIND_SMASHER));
    v[KIND_TRIPPER] = Weight(40 - 4 * c.own(KIND_TRIPPER));
    v[KIND_ATOMIZER] = Weight(hard - 10 * c.own(KIND_ATOMIZER) - shots + length);
    v[KIND_BOGGER] = Weight(40 - 25 * c.own(KIND_BOGGER) + shots);
    v[KIND_REVERSER] = Weight(40 - 25 * c.own(KIND_REVERSER) + shots - spite);
    v[KIND_FREEZER] = Weight(40 - 20 * c.own(KIND_FREEZER) - 30 * c.theirs(KIND_AUTOPILOT) + shots);
    v[KIND_CLOAKER] = Weight(40 - 25 * c.own(KIND_CLOAKER) + shots - spite);
    v[KIND_FOOD] = Weight(50 - 6 * c.own(KIND_FOOD) + shots + 2 * c.own(KIND_SMASHER));
    v[KIND_BOOST] = Weight(25 - 10 * c.own(KIND_DEFROST) + 5 * c.theirs(KIND_BOGGER));
    v[KIND_AUTOPILOT] = 0;
    v[KIND_DEFROST] = Weight(30 - 20 * c.own(KIND_AUTOPILOT) + 20 * c.theirs(KIND_FREEZER));
    v[KIND_WORMHOLE] = Weight(30 - 3 * c.own(KIND_WORMHOLE));
    v[KIND_SHIELD] = Weight(100 - 90 * c.own(KIND_SHIELD));
    v[KIND_PHASESHIFT] = Weight(40 - 30 * c.own(KIND_PHASESHIFT) + 5 * (Match.levelNo - 2));
    v[KIND_IMMUNITY] = Weight(40 - 25 * c.own(KIND_IMMUNITY) + shots);
    v[KIND_BUDDYWORM] = Weight(40 - 25 * c.own(KIND_BUDDYWORM) + shots);
    return v;
}

void StartComputerShopping(int p) {
    Shop.visit.bot = ComputerShopVisit{};
    Shop.visit.bot.spite = ShopSpite(p);
}

ShopAction ComputerShopStep(int p) {
    ComputerShopVisit& s = Shop.visit.bot;
    Arsenal& arsenal = Match.arsenal[p];
    const int16_t points = Match.scores.total[p];
    ShopAction action = ShopAction::None;

    // Selling first: the scan over the kinds, or the sale under way goes on or is dropped.
    const ShopWeights w = SellWeights(p);
    if (s.target == 0 && !s.buying) {
        s.selling = false;
        if (s.sellScan > 1) --s.sellScan; // the kind just sold is examined again
        while (s.sellScan <= ARSENAL_KINDS && !s.selling) {
            const int r = Roll();
            if (r <= w[s.sellScan] && arsenal.count[s.sellScan] > 0) {
                s.target = s.sellScan;
                s.fresh = true;
                s.selling = true;
            }
            ++s.sellScan;
        }
    } else if (s.selling) {
        const int r = Roll();
        if (arsenal.count[s.target] == 0 || r > w[s.target]) {
            if (s.fresh)
                s.fresh = false;
            else
                s.target = 0;
        }
    }

    // Whether to buy at all.
    const ShopWeights v = BuyWeights(p);
    const Holdings c = HoldingsOf(p);
    if (TwoPlayers() && !s.selling) {
        if (!s.fresh) s.buying = false;
        int bias = 0;
        if (Roll() > 5 * c.own(KIND_STINGER)) bias += 20;
        if (Roll() > 6 * c.own(KIND_LASER)) bias += 20;
        const int r3 = Roll();
        if (r3 > 15 * c.own(KIND_ATOMIZER)) bias += 20;
        if (r3 > c.own(KIND_STINGER) + c.own(KIND_LASER) + c.own(KIND_ATOMIZER) - bias)
            s.buying = true;
        if (Match.settings.scoreMatch == 0) s.buying = true;
        if (points <= LAST_POINTS_KEPT) s.buying = false;
    }

    // What to buy, or whether to buy the same again.
    if (s.buying && s.target == 0 && TwoPlayers()) {
        int kind = ChooseBuyTarget(p, v);
        // A kind the shop has already refused in this visit is refused again. When it is a
        // favourite whose roll cannot fail it would be chosen again and again without end: the
        // visit ends instead. A roll that can fail gives the other kinds their turn sooner or
        // later.
        if (kind != 0 && s.refused[static_cast<size_t>(kind)] && v[kind] - FAVOURITE_MARGIN > 100)
            kind = 0;
        if (kind != 0) {
            s.target = static_cast<uint8_t>(kind);
            s.fresh = true;
        } else {
            s.buying = false;
        }
    } else if (s.buying && arsenal.selected == s.target && TwoPlayers()) {
        if (KindPrice(s.target) > points || arsenal.count[s.target] >= KindCap(s.target)) {
            s.target = 0;
            action = ShopAction::Wait;
        } else if (Roll() > v[s.target]) {
            if (s.fresh) {
                s.fresh = false;
            } else {
                s.target = 0;
                action = ShopAction::Wait;
            }
        }
    } else {
        action = ShopAction::None;
    }

    if (!s.buying && !s.selling) return ShopAction::Finish;

    if (Shop.visit.hidden && s.target > 0) arsenal.selected = s.target;
    const int cursor = arsenal.selected;
    if (cursor == s.target) {
        s.fresh = false;
        action = s.buying ? ShopAction::Buy : ShopAction::Sell;
    } else if (action != ShopAction::Wait) {
        const bool otherColumn =
            (s.target <= 10 && cursor >= 11) || (s.target >= 11 && cursor <= 10);
        // With no target this is up, or across from the right column.
        if (otherColumn)
            action = ShopAction::SwitchColumn;
        else
            action = s.target > cursor ? ShopAction::Down : ShopAction::Up;
    }
    AnimateShopWait(p);
    return action;
}
