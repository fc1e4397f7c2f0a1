// A whole level in which both players use every device, driven by key strokes, leaves nothing on
// the screen that the arena, the worms, the bonus and the traps do not account for.
#include "arsenal/devices.h"
#include "match/play_level.h"
#include "play_fixture.h"
#include "world/bonus.h"

#include <array>
#include <string>

namespace {

class DeviceLevelTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        AllocateWorkAreas();
        MemoryPlatform.idleLimitMs = ~uint64_t{0};
    }
    void TearDown() override { ResetMatchState(); }

    // The keys of each player: turns by direction, then use and next item.
    struct Keys {
        std::array<int, 5> turn;
        bool extended;
        int use, next;
    };
    static constexpr Keys KEYS[3] = {
        {},
        {{0, SCAN_UP, SCAN_LEFT, SCAN_DOWN, SCAN_RIGHT}, true, KEY_ENTER, '+'},
        {{0, 'E', 'S', 'X', 'F'}, false, KEY_TAB, 'Q'},
    };
    static void Turn(int p, int d) {
        if (KEYS[p].extended)
            PushExtended(KEYS[p].turn[d]);
        else
            PushKey(KEYS[p].turn[d]);
    }

    static bool Free(int x, int y) {
        if (!OnGrid(x, y)) return false;
        const CellContent c = Match.content[x][y];
        return c == CONTENT_EMPTY || c == CONTENT_BONUS || c == CONTENT_TRAP;
    }
    // Free cells ahead of the head in direction d, up to 12.
    static int Run(int p, int d) {
        const Position h = Match.worm[p].body[1];
        int n = 0;
        while (n < 12 && Free(h.x + (n + 1) * DIR_DX[d], h.y + (n + 1) * DIR_DY[d])) ++n;
        return n;
    }
    // As a player would: turn toward the longer free run when the way ahead gets short. A key read
    // during a tick turns the worm only after that tick's move, so the turn comes a cell early.
    static void Steer(int p) {
        const Worm& worm = Match.worm[p];
        const int d = worm.direction;
        if (Run(p, d) >= 4 && !worm.haltedByShield) return;
        const int left = d % 4 + 1; // up -> left -> down -> right -> up
        const int right = (d + 2) % 4 + 1;
        const int side = Run(p, left) >= Run(p, right) ? left : right;
        if (Run(p, side) > 0) Turn(p, side);
    }

    // What each cell of the arena must show now.
    static void ExpectScreenMatchesTheLevel() {
        std::array<std::array<int, ARENA_HEIGHT + 1>, ARENA_WIDTH + 1> worm{};
        for (int w = 1; w <= WORM_COUNT; ++w) {
            const Worm& v = Match.worm[w];
            if (w == 2 ? Match.settings.players != 2 : w > 2 && !v.active) continue;
            for (int i = v.length; i >= 1; --i) {
                const Position& s = v.body[i];
                if (s != PARKED && OnGrid(s.x, s.y)) worm[s.x][s.y] = i == 1 ? '@' : 'o';
            }
        }
        int wrong = 0;
        for (int x = 1; x <= ARENA_WIDTH; ++x)
            for (int y = 1; y <= ARENA_HEIGHT; ++y) {
                const CellContent c = Match.content[x][y];
                const ScreenCell shown = CellAt(x, y);
                const ArenaCell& a = Match.arena[x][y];
                std::string want;
                bool ok = false;
                if (worm[x][y] != 0) {
                    ok = shown.glyph == worm[x][y];
                    want = std::string(1, static_cast<char>(worm[x][y]));
                } else if (c == CONTENT_BONUS) {
                    ok = shown.glyph != ' ' && shown.glyph != '*' && shown.glyph != '+';
                    want = "the bonus";
                } else if (c == CONTENT_TRAP) {
                    ok = shown == ScreenCell{GLYPH_SUN, 4};
                    want = "a trap";
                } else if (Match.worm[1].aimMark == Position{uint8_t(x), uint8_t(y)} ||
                           Match.worm[2].aimMark == Position{uint8_t(x), uint8_t(y)}) {
                    ok = shown.glyph == '+';
                    want = "+";
                } else {
                    ok = shown.glyph == a.glyph && (a.glyph == ' ' || shown.attr == a.attr) &&
                         (shown.attr & 0x70) == 0;
                    want = "the arena";
                }
                if (!ok && ++wrong <= 10)
                    ADD_FAILURE() << "(" << x << ", " << y << ") shows '" << Text(x, y, 1)
                                  << "' in " << int(shown.attr) << ", content " << int(c)
                                  << ", expected " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
};

constexpr int DEVICES[] = {KIND_TRIPPER,   KIND_FOOD,       KIND_BOOST,
                           KIND_AUTOPILOT, KIND_DEFROST,    KIND_WORMHOLE,
                           KIND_SHIELD,    KIND_PHASESHIFT, KIND_IMMUNITY};

TEST_F(DeviceLevelTest, BothPlayersUseEveryDeviceAndNothingIsLeftOnTheScreen) {
    MatchSettings& s = Match.settings;
    s.players = 2;
    s.levelGoal = 30000;
    PlaceStraightWorm(1, {30, 10}, DIR_RIGHT, 20);
    PlaceStraightWorm(2, {50, 36}, DIR_LEFT, 20);
    for (int p = 1; p <= 2; ++p) {
        Arsenal& a = Match.arsenal[p];
        a.count[KIND_STINGER] = 2;
        a.count[KIND_TRIPPER] = 2;
        a.count[KIND_FOOD] = 2;
        a.count[KIND_WORMHOLE] = 2;
        for (int k : {KIND_BOOST, KIND_AUTOPILOT, KIND_DEFROST, KIND_SHIELD, KIND_PHASESHIFT,
                      KIND_IMMUNITY, KIND_CROSSHAIRS})
            a.count[k] = 1;
        a.selected = KIND_STINGER;
    }
    PlaceBonus();

    std::array<std::array<bool, ARSENAL_KINDS + 1>, 3> used{};
    std::array<int, 3> nextUse = {0, 20, 35};
    // Late in the level each player drives on into whatever lies ahead and is saved by a Shield.
    std::array<bool, 3> drivingOn{};
    bool markSeen = false;
    for (int t = 1; t <= 1500 && !Match.level.levelOver; ++t) {
        std::array<std::array<uint8_t, ARSENAL_KINDS + 1>, 3> before{};
        for (int p = 1; p <= 2; ++p) before[p] = Match.arsenal[p].count;
        for (int p = 1; p <= 2; ++p) {
            Worm& worm = Match.worm[p];
            if (worm.computerControlled) continue; // the Autopilot ignores the keys
            const Arsenal& a = Match.arsenal[p];
            if (t == 860 + 40 * p && a.count[KIND_SHIELD] > 0) drivingOn[p] = true;
            if (drivingOn[p]) {
                if (worm.haltedByShield) drivingOn[p] = false;
            } else {
                Steer(p);
            }
            if (t < nextUse[p] || a.count[a.selected] == 0) continue;
            if (a.selected == KIND_DEFROST && !worm.frozen) {
                // The other player's Freezer hits: the freeze wave runs to the head.
                if (worm.pendingEffect == EFFECT_NONE) {
                    worm.effectWave = worm.length;
                    worm.pendingEffect = EFFECT_FREEZE;
                }
                continue;
            }
            PushKey(KEYS[p].use);
            nextUse[p] = t + 30;
        }
        PlayTick();
        for (int p = 1; p <= 2; ++p) {
            for (int k = 1; k <= ARSENAL_KINDS; ++k)
                if (Match.arsenal[p].count[k] < before[p][k]) used[p][k] = true;
            if (Match.worm[p].aimMark != PARKED) markSeen = true;
        }
    }
    ASSERT_FALSE(Match.level.levelOver) << "a worm crashed or died";
    for (int p = 1; p <= 2; ++p)
        for (int k : DEVICES) EXPECT_TRUE(used[p][k]) << "player " << p << " kind " << k;
    EXPECT_TRUE(markSeen);

    // The timed states have all worn off, and nothing is left in flight.
    for (int p = 1; p <= 2; ++p) {
        const Worm& worm = Match.worm[p];
        EXPECT_FALSE(worm.frozen || worm.phased || worm.immune || worm.boostOn);
        EXPECT_FALSE(worm.computerControlled);
        EXPECT_EQ(worm.pendingEffect, EFFECT_NONE);
    }
    for (int i = 0; i < 3 && Match.level.pendingExplosions.count > 0; ++i) PlayTick();
    ExpectScreenMatchesTheLevel();
}

} // namespace
