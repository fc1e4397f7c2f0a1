// The route map fill compared, call by call, with a plain cell-by-cell fill written from the rules
// of the game: up to 80 arenas of random walls, worms and phased heads, toward the bonus and toward
// worms, with restarts, new bonuses, changing walls and phasing along the way.
#include "computer_fixture.h"

#include <random>

namespace {

using FillReferenceTest = ComputerTest;

// One map as the plain fill keeps it.
struct ReferenceMap {
    ArenaGrid<DistanceCell> cells;
    std::array<Position, ARENA_CELLS + 1> list{};
    MapFill f;
};

bool RefWallLike(int m, int x, int y) {
    if (m <= 2 && Match.worm[m].phased) return false;
    return IsWallLike(Match.content[x][y]);
}

// The fill exactly as the rules give it: every neighbour tested, every ray stepped a cell at a
// time.
void ReferenceFillStep(ReferenceMap& r, int m) {
    MapFill& f = r.f;
    int work = 0;
    for (;;) {
        if (f.count == 0) {
            int x = Match.bonus.x, y = Match.bonus.y;
            if (f.target >= 1 && f.target <= 4) {
                const Worm& t = Match.worm[f.target];
                const Position& p = t.body[t.length > 5 ? t.length - 5 : 1];
                x = p.x;
                y = p.y;
            }
            f.markValue ^= 1;
            r.cells[x][y] = {1, f.markValue};
            r.list[1] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            f.count = f.serial = f.resume = 1;
        }
        const int end = f.count;
        if (f.resume == 1)
            f.added = 0;
        else if (f.resume > 1)
            --f.resume;
        bool reached = false, stopped = false;
        int last = f.resume;
        const Position head = Match.worm[m].body[1];
        for (int i = f.resume; i <= end && !stopped; ++i) {
            last = i;
            const int x = r.list[i].x, y = r.list[i].y;
            auto free = [&](int nx, int ny) {
                return InInterior(nx, ny) && r.cells[nx][ny].mark != f.markValue &&
                       !RefWallLike(m, nx, ny);
            };
            bool any = false;
            for (int d = DIR_UP; d <= DIR_RIGHT; ++d) any |= free(x + DIR_DX[d], y + DIR_DY[d]);
            if (!any) {
                ++work;
            } else {
                for (int d = DIR_UP; d <= DIR_RIGHT; ++d) { // up, left, down, right
                    int cx = x, cy = y;
                    for (;;) {
                        cx += DIR_DX[d];
                        cy += DIR_DY[d];
                        ++work;
                        if (!InInterior(cx, cy) || r.cells[cx][cy].mark == f.markValue ||
                            RefWallLike(m, cx, cy))
                            break;
                        ++f.count;
                        r.list[f.count] = {static_cast<uint8_t>(cx), static_cast<uint8_t>(cy)};
                        ++f.serial;
                        ++f.added;
                        r.cells[cx][cy] = {static_cast<int16_t>(f.serial), f.markValue};
                        if (f.target != TARGET_BONUS && cx == head.x && cy == head.y)
                            reached = true;
                    }
                    if (work > FILL_BUDGET) {
                        f.resume = static_cast<uint16_t>(i);
                        stopped = true;
                        break;
                    }
                }
            }
            if (!stopped && work > FILL_BUDGET) {
                f.resume = static_cast<uint16_t>(i);
                stopped = true;
            }
        }
        if (last == f.count) {
            if (f.added == 0)
                f.count = 0;
            else
                f.resume = 1;
        }
        if (reached) f.count = 0;
        if (stopped) return;
    }
}

Position RandomCell(std::mt19937& rng, int x1, int x2, int y1, int y2) {
    return {static_cast<uint8_t>(std::uniform_int_distribution<int>(x1, x2)(rng)),
            static_cast<uint8_t>(std::uniform_int_distribution<int>(y1, y2)(rng))};
}

// Walls (as blocks and lines) at a random density, worm segments and now and then a phased head.
void RandomArena(std::mt19937& rng) {
    for (int x = 2; x <= ARENA_WIDTH - 1; ++x)
        for (int y = 2; y <= ARENA_HEIGHT - 1; ++y) Match.content[x][y] = CONTENT_EMPTY;
    const int pieces = std::uniform_int_distribution<int>(0, 60)(rng);
    for (int i = 0; i < pieces; ++i) {
        Position a = RandomCell(rng, 2, 79, 2, 44);
        int w = std::uniform_int_distribution<int>(1, 20)(rng);
        int h = std::uniform_int_distribution<int>(1, 3)(rng);
        if (rng() & 1) std::swap(w, h);
        const CellContent c = rng() % 40 == 0 ? CellContent(8 + rng() % 2) : CONTENT_WALL;
        for (int x = a.x; x < a.x + w && x <= 79; ++x)
            for (int y = a.y; y < a.y + h && y <= 44; ++y) Match.content[x][y] = c;
    }
    for (int i = 0; i < 40; ++i) {
        Position p = RandomCell(rng, 2, 79, 2, 44);
        Match.content[p.x][p.y] = static_cast<CellContent>(1 + rng() % 4);
    }
}

void PlaceWorms(std::mt19937& rng) {
    for (int w = 1; w <= 4; ++w) {
        Worm& worm = Match.worm[w];
        worm.length = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 12)(rng));
        for (int i = 1; i <= worm.length; ++i)
            worm.body[i] =
                rng() % 10 == 0 ? RandomCell(rng, 1, 80, 1, 45) : RandomCell(rng, 2, 79, 2, 44);
        worm.active = true;
    }
}

void ExpectSameMap(int m, const ReferenceMap& r, int arena, int call) {
    const MapFill& f = Match.level.fill[m];
    ASSERT_EQ(f.count, r.f.count) << "arena " << arena << " call " << call;
    ASSERT_EQ(f.resume, r.f.resume) << "arena " << arena << " call " << call;
    ASSERT_EQ(f.serial, r.f.serial) << "arena " << arena << " call " << call;
    ASSERT_EQ(f.added, r.f.added) << "arena " << arena << " call " << call;
    ASSERT_EQ(f.markValue, r.f.markValue) << "arena " << arena << " call " << call;
    for (int i = 1; i <= f.count; ++i)
        ASSERT_TRUE(CellList(m)[i] == r.list[i]) << "entry " << i << " arena " << arena;
    for (int x = 1; x <= ARENA_WIDTH; ++x)
        for (int y = 1; y <= ARENA_HEIGHT; ++y) {
            ASSERT_EQ(RouteMap(m)[x][y].distance, r.cells[x][y].distance)
                << "(" << x << ", " << y << ") arena " << arena << " call " << call;
            ASSERT_EQ(RouteMap(m)[x][y].mark, r.cells[x][y].mark)
                << "(" << x << ", " << y << ") arena " << arena << " call " << call;
        }
}

TEST_F(FillReferenceTest, NumbersEveryCellAsThePlainFillDoes) {
    std::mt19937 rng(20261218);
    for (int arena = 0; arena < 80; ++arena) {
        RandomArena(rng);
        PlaceWorms(rng);
        Position b = RandomCell(rng, 2, 79, 2, 44);
        Match.bonus.x = b.x;
        Match.bonus.y = b.y;
        const int m = 1 + arena % 3;
        Match.worm[1].phased = Match.worm[2].phased = false;
        Match.level.fill[m] = MapFill{};
        Match.level.fill[m].target =
            m == 3 ? TARGET_BONUS
                   : static_cast<TargetCode>(rng() % 3 == 0 ? TARGET_BONUS : 1 + rng() % 4);
        ReferenceMap r;
        r.cells = RouteMap(m);
        r.f = Match.level.fill[m];
        for (int call = 0; call < 40; ++call) {
            switch (rng() % 16) {
            case 0: // a new bonus: every distance cleared, marks kept
                b = RandomCell(rng, 2, 79, 2, 44);
                Match.bonus.x = b.x;
                Match.bonus.y = b.y;
                Match.level.fill[m].count = r.f.count = 0;
                for (int x = 1; x <= ARENA_WIDTH; ++x)
                    for (int y = 1; y <= ARENA_HEIGHT; ++y)
                        RouteMap(m)[x][y].distance = r.cells[x][y].distance = UNREACHED;
                break;
            case 1: // walls built or smashed
                for (int i = 0; i < 10; ++i) {
                    Position p = RandomCell(rng, 2, 79, 2, 44);
                    Match.content[p.x][p.y] =
                        Match.content[p.x][p.y] == CONTENT_WALL ? CONTENT_EMPTY : CONTENT_WALL;
                }
                break;
            case 2: // the worms move on
                PlaceWorms(rng);
                break;
            case 3: // the owner starts phasing
                if (m <= 2 && !Match.worm[m].phased) {
                    Match.worm[m].phased = true;
                    RestartMapForPhasing(m);
                    for (auto& column : r.cells)
                        for (DistanceCell& cell : column) cell.mark = r.f.markValue;
                    r.f.count = 0;
                }
                break;
            case 4: // a new target
                if (m <= 2) {
                    auto t = static_cast<TargetCode>(rng() % 2 ? TARGET_BONUS : 1 + rng() % 4);
                    Match.level.fill[m].target = r.f.target = t;
                    Match.level.fill[m].count = r.f.count = 0;
                }
                break;
            default: break;
            }
            FillStep(m);
            ReferenceFillStep(r, m);
            ExpectSameMap(m, r, arena, call);
            if (HasFatalFailure()) return;
        }
    }
}

// The three maps of a tick together: toward the same bonus they stand in the same state most of
// the time, and each must still number exactly as its own plain fill does, also when one map's
// target, restarts, phasing or a lone FillStep set it apart (its mark value too) and when a new
// bonus brings them back together.
TEST_F(FillReferenceTest, TheThreeMapsOfATickEachNumberAsThePlainFillDoes) {
    std::mt19937 rng(20261219);
    for (int arena = 0; arena < 30; ++arena) {
        ResetLevelState(); // a new level: every map cleared, every fill toward the bonus
        RandomArena(rng);
        PlaceWorms(rng);
        Position b = RandomCell(rng, 2, 79, 2, 44);
        Match.bonus.x = b.x;
        Match.bonus.y = b.y;
        std::array<ReferenceMap, ROUTE_MAPS + 1> r;
        for (int m = 1; m <= ROUTE_MAPS; ++m) {
            r[m].cells = RouteMap(m);
            r[m].list = CellList(m);
            r[m].f = Match.level.fill[m];
        }
        for (int tick = 0; tick < 100; ++tick) {
            const int m = 1 + static_cast<int>(rng() % 2);
            switch (rng() % 64) {
            case 0: // a new bonus: every map restarts, every distance cleared, marks kept
            case 1:
            case 2:
            case 3:
                b = RandomCell(rng, 2, 79, 2, 44);
                Match.bonus.x = b.x;
                Match.bonus.y = b.y;
                for (int k = 1; k <= ROUTE_MAPS; ++k) {
                    Match.level.fill[k].count = r[k].f.count = 0;
                    for (int x = 1; x <= ARENA_WIDTH; ++x)
                        for (int y = 1; y <= ARENA_HEIGHT; ++y)
                            RouteMap(k)[x][y].distance = r[k].cells[x][y].distance = UNREACHED;
                }
                break;
            case 4: // walls built or smashed
                for (int i = 0; i < 10; ++i) {
                    Position p = RandomCell(rng, 2, 79, 2, 44);
                    Match.content[p.x][p.y] =
                        Match.content[p.x][p.y] == CONTENT_WALL ? CONTENT_EMPTY : CONTENT_WALL;
                }
                break;
            case 5: // the worms move on
            case 6: PlaceWorms(rng); break;
            case 7: // a player's worm starts phasing, or stops
                if (!Match.worm[m].phased) {
                    Match.worm[m].phased = true;
                    RestartMapForPhasing(m);
                    for (auto& column : r[m].cells)
                        for (DistanceCell& cell : column) cell.mark = r[m].f.markValue;
                    r[m].f.count = 0;
                } else {
                    Match.worm[m].phased = false;
                }
                break;
            case 8: { // a player's map gets a new target
                auto t = static_cast<TargetCode>(rng() % 2 ? TARGET_BONUS : 1 + rng() % 4);
                Match.level.fill[m].target = r[m].f.target = t;
                Match.level.fill[m].count = r[m].f.count = 0;
                break;
            }
            case 9: // one map advanced on its own
                FillStep(m);
                ReferenceFillStep(r[m], m);
                break;
            case 10: // a player's map restarts on its own, so that its mark value differs
            case 11: Match.level.fill[m].count = r[m].f.count = 0; break;
            case 12: // every map advanced on its own
                for (int k = 1; k <= ROUTE_MAPS; ++k) {
                    FillStep(k);
                    ReferenceFillStep(r[k], k);
                }
                break;
            default: break;
            }
            AdvanceRouteMaps();
            for (int k = 1; k <= ROUTE_MAPS; ++k) {
                ReferenceFillStep(r[k], k);
                SCOPED_TRACE(testing::Message() << "map " << k << " tick " << tick);
                ExpectSameMap(k, r[k], arena, tick);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// A wall across the arena with one gap: the fill leaks through the gap while it is open and stops
// at the wall once it is closed, whichever row of the column the gap is in (the column is read in
// chunks of rows, and a column whose cells did not change keeps what was read of it before). The
// content is compared in blocks that span column ends: the wall stands in column 40, which starts
// a block's second column, or in column 45, whose first rows are a block's third column.
TEST_F(FillReferenceTest, AGapOpenedAndClosedInAWallIsSeenByTheNextCall) {
    for (int wall : {40, 45})
        for (int gap : {2, 3, 9, 10, 17, 18, 29, 30, 31, 33, 34, 44}) {
            SCOPED_TRACE(testing::Message() << "gap at column " << wall << " row " << gap);
            ResetLevelState();
            for (int x = 1; x <= ARENA_WIDTH; ++x)
                for (int y = 1; y <= ARENA_HEIGHT; ++y)
                    Match.content[x][y] = InInterior(x, y) ? CONTENT_EMPTY : CONTENT_WALL;
            Fill(wall, 2, wall, ARENA_HEIGHT - 1, CONTENT_WALL);
            Match.bonus.x = 20;
            Match.bonus.y = 20;
            ReferenceMap r;
            r.cells = RouteMap(3);
            r.f = Match.level.fill[3];
            int call = 0;
            for (CellContent inGap :
                 {CONTENT_EMPTY, CONTENT_WALL, CONTENT_EMPTY, CONTENT_PHASED_1}) {
                Match.content[wall][gap] = inGap;
                for (int i = 0; i < 12; ++i, ++call) {
                    FillStep(3);
                    ReferenceFillStep(r, 3);
                    ExpectSameMap(3, r, gap, call);
                    if (HasFatalFailure()) return;
                }
            }
            // The gap was open for a while: the far side was numbered.
            EXPECT_NE(RouteMap(3)[60][gap].distance, UNREACHED);
        }
}

} // namespace
