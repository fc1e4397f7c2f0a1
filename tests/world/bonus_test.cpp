#include "bonus_fixture.h"
#include "harness.h"
#include "world/bonus.h"
#include "world/match_state.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST_F(BonusTest, KindDrawFollowsShopPlayersUpgradeSpacingAndAlternation) {
    struct Case {
        const char* what;
        bool shopOn;
        int players;
        int sinceUpgrade;                 // before the placement
        int lastPlayerBonus;              // before the placement
        std::initializer_list<int> draws; // candidate, coin, ..., then the cell index
        int kind;
        int sinceUpgradeAfter;
        int lastPlayerBonusAfter;
    } cases[] = {
        {"upgrade once ten bonuses have passed", true, 2, 9, 0, {6, 1, 0}, 7, 0, 0},
        {"upgrade too soon after the last", true, 2, 8, 0, {6, 1, 2, 0}, 3, 9, 0},
        {"upgrade refused by the coin", true, 2, 10, 0, {6, 0, 4, 0}, 5, 10, 0},
        {"8 never occurs", true, 2, 10, 0, {7, 0, 0}, 1, 10, 0},
        {"no player 2 bonus for one player", true, 1, 10, 0, {9, 1, 10, 1, 0}, 11, 10, 11},
        {"one player keeps player 1 bonuses", true, 1, 10, 11, {10, 1, 0}, 11, 10, 11},
        {"two players alternate 11 to 10", true, 2, 10, 11, {10, 1, 0}, 10, 10, 10},
        {"two players alternate 10 to 11", true, 2, 10, 10, {9, 1, 0}, 11, 10, 11},
        {"first player bonus as drawn", true, 2, 10, 0, {9, 1, 0}, 10, 10, 10},
        {"first aid needs the coin", true, 2, 10, 0, {11, 0, 11, 1, 0}, 12, 10, 0},
        {"shop off: 15 is an upgrade whatever the coin", false, 2, 3, 0, {14, 0, 0}, 7, 0, 0},
        {"shop off: 7 needs no spacing", false, 2, 2, 0, {6, 0, 0}, 7, 0, 0},
        {"shop off: 13 is a normal bonus", false, 2, 10, 0, {12, 0}, 13, 10, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Match.settings.shopOn = c.shopOn;
        Match.settings.players = static_cast<uint8_t>(c.players);
        Match.bonus.sinceUpgrade = static_cast<uint8_t>(c.sinceUpgrade);
        Match.bonus.lastPlayerBonus = static_cast<uint8_t>(c.lastPlayerBonus);
        OnlyFree({{40, 20}});
        PushRandom(c.draws);
        PlaceBonus();
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(MemoryPlatform.randomScript.empty());
        EXPECT_EQ(Match.bonus.kind, c.kind);
        EXPECT_EQ(Match.bonus.sinceUpgrade, c.sinceUpgradeAfter);
        EXPECT_EQ(Match.bonus.lastPlayerBonus, c.lastPlayerBonusAfter);
        EXPECT_EQ(Match.content[40][20], CONTENT_BONUS);
        EXPECT_EQ(Match.bonus.x, 40);
        EXPECT_EQ(Match.bonus.y, 20);
        if (IsSpecialBonus(c.kind)) {
            EXPECT_EQ(Match.bonus.animPhase, 1);
        }
    }
}

TEST_F(BonusTest, BonusIsDrawnWithItsLabel) {
    struct Case {
        int candidate; // drawn with the shop on, coin 1
        int kind;
        const char* glyph;
        int colour;
        const char* label;
        int labelColour;
    } cases[] = {
        {3, 3, "♦", 3, "     Normal bonus     ", 15},
        {7, 7, "│", 7, "    Random upgrade    ", 7},
        {10, 10, "♦", 10, "    Player 2 bonus    ", 10},
        {11, 11, "♦", 11, "    Player 1 bonus    ", 11},
        {12, 12, "♥", 12, "      First aid       ", 12},
    };
    for (const Case& c : cases) {
        SetUp();
        OnlyFree({{2, 44}});
        if (IsSpecialBonus(c.kind))
            PushRandom({c.candidate - 1, 1, 0});
        else
            PushRandom({c.candidate - 1, 0}); // a normal bonus draws no coin
        PlaceBonus();
        ASSERT_EQ(Match.bonus.kind, c.kind);
        EXPECT_EQ(Text(2, 44, 1), c.glyph) << c.kind;
        EXPECT_EQ(Attr(2, 44), c.colour) << c.kind;
        EXPECT_EQ(Text(30, 49, 22), c.label);
        EXPECT_EQ(Attr(30, 49), c.labelColour) << c.kind;
        EXPECT_EQ(Attr(51, 49), c.labelColour) << c.kind;
    }
}

TEST_F(BonusTest, NineBonusesAfterARandomUpgradeAreNeverOne) {
    OnlyFree({{10, 10}});
    PushRandom({6, 1, 0});
    PlaceBonus();
    ASSERT_EQ(Match.bonus.kind, BONUS_RANDOM_UPGRADE);
    // Each time the candidate is 7 with a winning coin; only the tenth bonus may take it.
    for (int i = 1; i <= 10; ++i) {
        Match.content[10][10] = CONTENT_EMPTY;
        if (i < 10)
            PushRandom({6, 1, 0, 0});
        else
            PushRandom({6, 1, 0});
        PlaceBonus();
        EXPECT_TRUE(MemoryPlatform.randomScript.empty()) << "bonus " << i;
        EXPECT_EQ(Match.bonus.kind, i < 10 ? 1 : BONUS_RANDOM_UPGRADE) << "bonus " << i;
    }
}

TEST_F(BonusTest, FreeCellsAreListedColumnByColumnInsideTheBorder) {
    // The border cells are left empty in the content map: they are never candidates.
    OnlyFree({{5, 30}, {4, 40}, {79, 44}, {5, 2}});
    struct Case {
        int index;
        Position cell;
    } cases[] = {{0, {4, 40}}, {1, {5, 2}}, {2, {5, 30}}, {3, {79, 44}}};
    for (const Case& c : cases) {
        PushRandom({0, c.index}); // a normal bonus, then the cell
        PlaceBonus();
        EXPECT_EQ(Match.bonus.x, c.cell.x) << c.index;
        EXPECT_EQ(Match.bonus.y, c.cell.y) << c.index;
        Match.content[c.cell.x][c.cell.y] = CONTENT_EMPTY;
    }
}

TEST_F(BonusTest, EveryFreeCellOfAScatteredArenaCanBeDrawnInColumnOrder) {
    // Every content kind strewn over the grid, the border included, with runs of free cells of
    // every length: the draw ranges over exactly the free cells inside the border, and each
    // index gives the cell of that place in column order.
    uint32_t state = 99;
    for (int x = 1; x <= ARENA_WIDTH; ++x)
        for (int y = 1; y <= ARENA_HEIGHT; ++y) {
            state = state * 1103515245u + 12345u;
            const uint32_t r = (state >> 16) % 16;
            Match.content[x][y] = static_cast<CellContent>(r < 7 ? CONTENT_EMPTY : r - 6);
        }
    for (int y = 2; y <= 44; ++y) Match.content[40][y] = CONTENT_EMPTY; // a whole free column
    for (int y = 2; y <= 44; ++y) Match.content[41][y] = CONTENT_WALL;  // and a full one
    std::vector<Position> free;
    for (int x = 2; x <= 79; ++x)
        for (int y = 2; y <= 44; ++y)
            if (Match.content[x][y] == CONTENT_EMPTY)
                free.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
    const int n = static_cast<int>(free.size());
    for (int i = 0; i < n; ++i) {
        PushRandom({0, i}); // a normal bonus, then the cell
        PlaceBonus();
        ASSERT_EQ(Match.bonus.x, free[static_cast<size_t>(i)].x) << i;
        ASSERT_EQ(Match.bonus.y, free[static_cast<size_t>(i)].y) << i;
        Match.content[Match.bonus.x][Match.bonus.y] = CONTENT_EMPTY;
    }
    PushRandom({0, n}); // one past the last free cell is out of the draw's range
    EXPECT_THROW(PlaceBonus(), std::logic_error);
}

TEST_F(BonusTest, FullArenaLeavesTheBonusAtTwoTwoWithNothingDrawn) {
    OnlyFree({});
    Match.bonus.sinceUpgrade = 4;
    Match.bonus.kind = 3;
    const auto before = Console.cells;
    const auto generator = MemoryPlatform.generator;
    PlaceBonus();
    EXPECT_TRUE(generator == MemoryPlatform.generator) << "no kind or cell was drawn";
    EXPECT_EQ(Match.bonus.x, 2);
    EXPECT_EQ(Match.bonus.y, 2);
    EXPECT_EQ(Match.bonus.sinceUpgrade, 4);
    EXPECT_EQ(Match.content[2][2], CONTENT_WALL);
    EXPECT_TRUE(Console.cells == before);
    // A repair of the bonus draws nothing over the cell it does not hold.
    RedrawBonus();
    EXPECT_TRUE(Console.cells == before);
}

TEST_F(BonusTest, AnimationFramesCycle) {
    struct Case {
        int kind;
        std::vector<std::pair<const char*, int>> frames; // glyph and colour of phases 1, 2, ...
    } cases[] = {
        {7, {{"/", 7}, {"─", 7}, {"\\", 7}, {"│", 7}}},
        {10, {{"♦", 15}, {"♦", 10}, {"♦", 10}, {"♦", 2}, {"♦", 10}}},
        {11, {{"♦", 15}, {"♦", 11}, {"♦", 11}, {"♦", 3}, {"♦", 11}}},
        {12, {{"♥", 13}, {"♥", 12}, {"♥", 12}, {"♥", 5}, {"♥", 12}}},
    };
    for (const Case& c : cases) {
        int phase = 1;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(phase, static_cast<int>(i) + 1);
            phase = AnimateBonus(20, 20, c.kind, phase);
            EXPECT_EQ(Text(20, 20, 1), c.frames[i].first) << c.kind << " frame " << i + 1;
            EXPECT_EQ(Attr(20, 20), c.frames[i].second) << c.kind << " frame " << i + 1;
        }
        EXPECT_EQ(phase, 1) << c.kind << " starts again";
    }
    // A normal bonus is drawn again unchanged and keeps its phase.
    EXPECT_EQ(AnimateBonus(21, 20, 9, 3), 3);
    EXPECT_EQ(Text(21, 20, 1), "♦");
    EXPECT_EQ(Attr(21, 20), 9);
}

TEST_F(BonusTest, RedrawShowsTheFrameOnScreenWithoutAdvancing) {
    OnlyFree({{30, 22}});
    PushRandom({6, 1, 0});
    PlaceBonus();
    RedrawBonus(); // just placed: as DrawBonus drew it
    EXPECT_EQ(Text(30, 22, 1), "│");
    Match.bonus.animPhase = static_cast<uint8_t>(AnimateBonus(30, 22, 7, Match.bonus.animPhase));
    Match.bonus.animPhase = static_cast<uint8_t>(AnimateBonus(30, 22, 7, Match.bonus.animPhase));
    ASSERT_EQ(Text(30, 22, 1), "─");
    WriteXY(30, 22, " ");
    RedrawBonus();
    EXPECT_EQ(Text(30, 22, 1), "─");
    EXPECT_EQ(Match.bonus.animPhase, 3);
}

TEST_F(BonusTest, NewBonusRestartsTheComputersChase) {
    struct Case {
        const char* what;
        bool computer;
        int difficulty;
        int autopilotTimer;
        uint8_t target;
        int delay;
    } cases[] = {
        {"easy", true, 1, 0, TARGET_BONUS, 12},
        {"medium", true, 2, 0, TARGET_BONUS, 5},
        {"hard", true, 3, 0, TARGET_BONUS, 0},
        {"on autopilot", true, 1, 30, TARGET_BONUS, 0},
        {"chasing a worm", true, 1, 0, 2, 0},
        {"human: left alone", false, 1, 0, TARGET_BONUS, 77},
    };
    for (const Case& c : cases) {
        SetUp();
        AllocateWorkAreas();
        Match.settings.difficulty = static_cast<uint8_t>(c.difficulty);
        Worm& worm = Match.worm[2];
        worm.computerControlled = c.computer;
        worm.autopilotTimer = static_cast<int16_t>(c.autopilotTimer);
        worm.bonusNoticeDelay = 77;
        Match.level.fill[2].target = c.target;
        for (WormId w = 1; w <= 4; ++w) Match.worm[w].movesSinceBonus = 9;
        Match.worm[3].bonusNoticeDelay = 5;
        for (int m = 1; m <= 3; ++m) {
            Match.level.fill[m].count = 200;
            RouteMap(m)[7][8] = DistanceCell{12, 1};
        }
        OnlyFree({{60, 30}});
        PushRandom({0, 0});
        PlaceBonus();
        SCOPED_TRACE(c.what);
        EXPECT_EQ(worm.bonusNoticeDelay, c.delay);
        EXPECT_EQ(Match.worm[3].bonusNoticeDelay, 5);
        for (WormId w = 1; w <= 4; ++w) EXPECT_EQ(Match.worm[w].movesSinceBonus, 0);
        for (int m = 1; m <= 3; ++m) {
            EXPECT_EQ(Match.level.fill[m].count, 0);
            EXPECT_EQ(RouteMap(m)[7][8].distance, UNREACHED);
            EXPECT_EQ(RouteMap(m)[7][8].mark, 1) << "marks are kept";
        }
        ReleaseWorkAreas();
    }
}

TEST_F(BonusTest, NewBonusForgetsEveryDistanceOfEveryMapAndKeepsEveryMark) {
    AllocateWorkAreas();
    auto markOf = [](int m, int x, int y) {
        return static_cast<uint8_t>((x * 7 + y * 3 + m) % 3 != 0);
    };
    for (int m = 1; m <= 3; ++m)
        for (int x = 0; x <= ARENA_WIDTH; ++x)
            for (int y = 0; y <= ARENA_HEIGHT; ++y)
                RouteMap(m)[x][y] =
                    DistanceCell{static_cast<int16_t>(x * 50 + y - 1000), markOf(m, x, y)};
    OnlyFree({{60, 30}});
    PushRandom({0, 0});
    PlaceBonus();
    int wrong = 0;
    for (int m = 1; m <= 3; ++m)
        for (int x = 0; x <= ARENA_WIDTH; ++x)
            for (int y = 0; y <= ARENA_HEIGHT; ++y) {
                const DistanceCell& cell = RouteMap(m)[x][y];
                if ((cell.distance != UNREACHED || cell.mark != markOf(m, x, y)) && ++wrong <= 5)
                    ADD_FAILURE() << "map " << m << " (" << x << ", " << y << "): distance "
                                  << cell.distance << " mark " << int{cell.mark};
            }
    EXPECT_EQ(wrong, 0);
    ReleaseWorkAreas();
}

} // namespace
