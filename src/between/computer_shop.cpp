#include "between/computer_shop.h"

#include "arsenal/kinds.h"
#include "between/shop.h"
#include "console/console.h"
#include "match/match_state.h"

namespace {

constexpr int16_t SPITE = 250;
constexpr int BUYABLE_KINDS = 19; // the Crosshairs is never bought
constexpr int FAVOURITE_MARGIN = 50;
constexpr int LAST_POINTS_KEPT = 4; // with this many points or fewer nothing is bought

bool TwoPlayers() {
    return Match.settings.players == 2;
}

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
    // Both members refer to the live counts in Match, so a view taken before a trade shows the
    // stock after it.
    const std::array<uint8_t, ARSENAL_KINDS + 1>& own;
    const std::array<uint8_t, ARSENAL_KINDS + 1>& other;
    int h(int kind) const { return own[static_cast<size_t>(kind)]; }
    int o(int kind) const { return other[static_cast<size_t>(kind)]; }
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
        if (Match.prices[kind] > points) continue;
        // The margin makes this stricter than the random draw below: a weight of 100 passes on
        // rolls 1 to 49, and one of 51 or less never passes. A player with one Shield has weight
        // 100 - 90 = 10 for another, so it is no longer a favourite.
        if (Roll() < v[kind] - FAVOURITE_MARGIN) return kind;
    }
    std::array<bool, BUYABLE_KINDS + 1> tried{};
    int triedCount = 0;
    while (triedCount < BUYABLE_KINDS) {
        const int kind = Random(BUYABLE_KINDS) + 1;
        const int r = Roll();
        // Only the first roll of a kind counts. A kind that failed can be drawn again but cannot
        // pass, so repeated draws do not raise its chance and the loop ends once all have failed.
        if (Match.prices[kind] <= points && arsenal.count[kind] < ITEM_CAP && r <= v[kind] &&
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

// At 250 the sell weights of Reverser and Cloaker exceed 100 even with one held, so any in stock
// pass every roll. Their buy weights stay below 1 until shots, twice the count of kinds 1 and 2,
// reaches 211.
int16_t ShopSpite(int p) {
    return TwoPlayers() && Match.settings.computer[3 - p] ? SPITE : 0;
}

ShopWeights SellWeights(int p) {
    ShopWeights w{};
    if (!TwoPlayers()) {
        // Rolls stop at 100, so in a one-player match everything held is sold.
        for (int k = 1; k <= ARSENAL_KINDS; ++k) w[k] = 100;
        return w;
    }
    const Holdings c = HoldingsOf(p);
    const int length = Match.settings.startLength;
    const int spite = ShopSpite(p);
    const int levelsLeft = Match.settings.levelCount - Match.levelNo;
    // Holding 20, 20 and 5 of kinds 1, 2 and 6 with a start length of 10 gives 40 + 20 - 30 - 10 =
    // 20, a 20 percent chance for each roll.
    const int16_t shots = Weight(c.h(1) + c.h(2) + 4 * c.h(6) - 30 - length);
    w[KIND_STINGER] = shots;
    w[KIND_LASER] = shots;
    w[KIND_SMASHER] = Weight(5 * c.h(3) - 10 - 5 * c.o(3));
    w[KIND_BLOCKER] = Weight(5 * c.h(4) - 4);
    w[KIND_TRIPPER] = Weight(4 * c.h(5) - 7);
    w[KIND_ATOMIZER] = shots;
    w[KIND_BOGGER] = Weight(5 * c.h(7) - 14);
    w[KIND_REVERSER] = Weight(5 * c.h(8) - 14 + spite);
    w[KIND_FREEZER] = Weight(5 * c.h(9) - 14);
    w[KIND_CLOAKER] = Weight(5 * c.h(10) - 14 + spite);
    w[KIND_FOOD] = Weight(2 * c.h(11) - 13);
    w[KIND_BOOST] = Weight(15 * c.h(14) - 29 - 15 * c.o(7));
    w[KIND_AUTOPILOT] = 100;
    w[KIND_DEFROST] = Weight(25 * c.h(13) - 49 - 25 * c.o(9));
    w[KIND_WORMHOLE] = Weight(15 * c.h(15) - 44);
    // The fewer levels are left, the readier the sale: one Shield weighs 5 - 6 = -1 with three
    // levels to go and 5 on the last.
    w[KIND_SHIELD] = Weight(5 * c.h(16) - 2 * levelsLeft);
    w[KIND_PHASESHIFT] = Weight(10 * c.h(17) - 19);
    w[KIND_IMMUNITY] = Weight(10 * c.h(18) - 19);
    w[KIND_BUDDYWORM] = Weight(10 * c.h(19) - 9 - 2 * levelsLeft);
    w[KIND_CROSSHAIRS] = 100;
    return w;
}

ShopWeights BuyWeights(int p) {
    ShopWeights v{};
    const Holdings c = HoldingsOf(p);
    const int hard = Match.settings.difficulty == SKILL_HARD ? 130 : 100;
    const int length = Match.settings.startLength;
    const int spite = ShopSpite(p);
    const int shots = 2 * c.h(1) + 2 * c.h(2);
    v[KIND_STINGER] = Weight(hard - shots - 4 * c.h(6) + length);
    v[KIND_LASER] = v[KIND_STINGER];
    // The opponent's stock counts too: one held and three of kind 4 opposite give 50 - 30 + 60 =
    // 80.
    v[KIND_SMASHER] = Weight(50 - 30 * c.h(3) + 20 * c.o(4));
    v[KIND_BLOCKER] = Weight(shots - 10 * c.h(4) - 20 * c.o(3));
    v[KIND_TRIPPER] = Weight(40 - 4 * c.h(5));
    v[KIND_ATOMIZER] = Weight(hard - 10 * c.h(6) - shots + length);
    v[KIND_BOGGER] = Weight(40 - 25 * c.h(7) + shots);
    v[KIND_REVERSER] = Weight(40 - 25 * c.h(8) + shots - spite);
    v[KIND_FREEZER] = Weight(40 - 20 * c.h(9) - 30 * c.o(13) + shots);
    v[KIND_CLOAKER] = Weight(40 - 25 * c.h(10) + shots - spite);
    v[KIND_FOOD] = Weight(50 - 6 * c.h(11) + shots + 2 * c.h(3));
    v[KIND_BOOST] = Weight(25 - 10 * c.h(14) + 5 * c.o(7));
    v[KIND_AUTOPILOT] = 0;
    v[KIND_DEFROST] = Weight(30 - 20 * c.h(13) + 20 * c.o(9));
    v[KIND_WORMHOLE] = Weight(30 - 3 * c.h(15));
    v[KIND_SHIELD] = Weight(100 - 90 * c.h(16));
    v[KIND_PHASESHIFT] = Weight(40 - 30 * c.h(17) + 5 * (Match.levelNo - 2));
    v[KIND_IMMUNITY] = Weight(40 - 25 * c.h(18) + shots);
    v[KIND_BUDDYWORM] = Weight(40 - 25 * c.h(19) + shots);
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
        if (Roll() > 5 * c.h(1)) bias += 20;
        if (Roll() > 6 * c.h(2)) bias += 20;
        const int r3 = Roll();
        if (r3 > 15 * c.h(6)) bias += 20;
        if (r3 > c.h(1) + c.h(2) + c.h(6) - bias) s.buying = true;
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
        if (kind != 0 && s.refused[static_cast<size_t>(kind)] &&
            v[kind] - FAVOURITE_MARGIN > 100)
            kind = 0;
        if (kind != 0) {
            s.target = static_cast<uint8_t>(kind);
            s.fresh = true;
        } else {
            s.buying = false;
        }
    } else if (s.buying && arsenal.selected == s.target && TwoPlayers()) {
        if (Match.prices[s.target] > points || arsenal.count[s.target] >= KindCap(s.target)) {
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
