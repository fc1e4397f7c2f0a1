#include "computer/route_maps.h"

#include "console/console.h"

#include <array>

namespace {

// The order rays are cast in: up, left, down, right.
constexpr int RAY_DX[4] = {0, -1, 0, 1};
constexpr int RAY_DY[4] = {-1, 0, 1, 0};
// Cells of a column in the grids, and the flat-index step of each ray.
constexpr int COLUMN = ARENA_HEIGHT + 1;
constexpr int RAY_STEP[4] = {-1, -COLUMN, 1, COLUMN};

// By cell content, whether it stops a fill (for a phasing owner nothing does); and by flat index,
// whether the cell lies outside the interior, where every fill stops.
struct StopTables {
    std::array<uint8_t, 256> walls{};
    std::array<uint8_t, 256> none{};
    std::array<uint8_t, (ARENA_WIDTH + 1) * COLUMN> outside{};
};
constexpr StopTables STOP_TABLES = [] {
    StopTables t;
    for (int c = 0; c < 256; ++c) t.walls[c] = IsWallLike(static_cast<CellContent>(c));
    for (int x = 0; x <= ARENA_WIDTH; ++x)
        for (int y = 0; y < COLUMN; ++y)
            t.outside[x * COLUMN + y] =
                x < 2 || x > ARENA_WIDTH - 1 || y < 2 || y > ARENA_HEIGHT - 1;
    return t;
}();

// The cell a fill starts from, or false when there is none on the grid. A worm target that is
// not on the arena (a buddyworm that left, a worm that has not entered yet) turns the map back to
// the bonus until the next target decision.
bool SeedCell(MapFill& f, int& x, int& y) {
    if (f.target == TARGET_RANDOM_POINT) {
        x = 2 + Random(78);
        y = 2 + Random(43);
        return true;
    }
    if (f.target >= 1 && f.target <= WORM_COUNT) {
        const Worm& t = Match.worm[f.target];
        bool present = f.target <= 2 || t.active;
        const Position& seed = t.body[t.length > 5 ? t.length - 5 : 1];
        if (present && OnGrid(seed.x, seed.y)) {
            x = seed.x;
            y = seed.y;
            return true;
        }
        f.target = TARGET_BONUS;
    }
    x = Match.bonus.x;
    y = Match.bonus.y;
    return OnGrid(x, y);
}

} // namespace

void FillStep(int m) {
    if (!Match.work) return; // no match running: nothing to fill
    MapFill& f = Match.level.fill[m];
    PathScratch& list = CellList(m);
    // The map and the content map walked by flat index x * COLUMN + y: a step up or down is -1 or
    // +1, one left or right -COLUMN or +COLUMN.
    DistanceCell* const cells = RouteMap(m)[0].data();
    const CellContent* const content = Match.content[0].data();
    // The map's owner, whose head a fill toward a worm or a random point looks out for: worm 1,
    // worm 2, or worm 3 for the buddyworms' map. Buddyworms never phase, and a phasing worm's
    // fill treats no cell as wall-like.
    const Worm& owner = Match.worm[m];
    const bool phasing = m <= 2 && owner.phased;
    const uint8_t* const stops = phasing ? STOP_TABLES.none.data() : STOP_TABLES.walls.data();
    const uint8_t* const outside = STOP_TABLES.outside.data();
    const int headX = owner.body[1].x, headY = owner.body[1].y;
    const int headIndex = OnGrid(headX, headY) ? headX * COLUMN + headY : -1;

    int work = 0;
    for (;;) {
        if (f.count == 0) {
            int x = 0, y = 0;
            if (!SeedCell(f, x, y)) return;
            f.markValue ^= 1;
            cells[x * COLUMN + y] = {1, f.markValue}; // also when the target lies in a wall
            list[1] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            f.count = f.serial = f.resume = 1;
        }

        // A pass over the list from resume to its present end.
        const int end = f.count;
        if (f.resume == 1)
            f.added = 0;
        else if (f.resume > 1)
            --f.resume;
        const uint8_t mv = f.markValue;
        const bool tracksHead = f.target != TARGET_BONUS;
        // A cell a ray may number: not yet numbered by this fill, inside the border, and not
        // wall-like.
        auto numberable = [&](int index) -> bool {
            return (cells[index].mark != mv) & !stops[content[index]] & !outside[index];
        };
        bool reached = false;
        bool stopped = false;
        int last = f.resume;
        for (int i = f.resume; i <= end && !stopped; ++i) {
            last = i;
            const int x = list[i].x, y = list[i].y;
            const int origin = x * COLUMN + y;
            // Whether the first cell of each ray (up, left, down, right) can be numbered; the
            // rays never cross, so this holds until that ray is cast. Only the target cell can
            // lie on the grid's edge, where a neighbour may be off the grid.
            bool open[4];
            if (InInterior(x, y)) {
                for (int d = 0; d < 4; ++d) open[d] = numberable(origin + RAY_STEP[d]);
            } else {
                for (int d = 0; d < 4; ++d)
                    open[d] = InInterior(x + RAY_DX[d], y + RAY_DY[d]) &&
                              numberable(origin + RAY_STEP[d]);
            }
            if (!(open[0] | open[1] | open[2] | open[3])) {
                ++work;
            } else {
                for (int d = 0; d < 4 && !stopped; ++d) {
                    // A ray numbers every cell up to the first one that is already numbered,
                    // outside the interior or wall-like (worm segments do not stop it); every
                    // step, the last included, is a unit of work.
                    if (open[d]) {
                        // Kept in locals while the ray runs: the stores into the grids could
                        // otherwise alias the fill's fields.
                        const int step = RAY_STEP[d];
                        int cx = x, cy = y, index = origin;
                        int count = f.count, serial = f.serial, added = f.added;
                        do {
                            cx += RAY_DX[d];
                            cy += RAY_DY[d];
                            index += step;
                            ++work;
                            list[++count] = {static_cast<uint8_t>(cx), static_cast<uint8_t>(cy)};
                            ++added;
                            cells[index] = {static_cast<int16_t>(++serial), mv};
                            reached |= tracksHead & (index == headIndex);
                        } while (numberable(index + step));
                        f.count = static_cast<uint16_t>(count);
                        f.serial = static_cast<uint16_t>(serial);
                        f.added = static_cast<uint16_t>(added);
                    }
                    ++work;
                    if (work > FILL_BUDGET) stopped = true; // the other rays wait for next call
                }
            }
            if (work > FILL_BUDGET) stopped = true;
            if (stopped) f.resume = static_cast<uint16_t>(i);
        }

        // A pass that ended on the list's last entry: the fill is complete when nothing was
        // numbered since the last pass from the start, else the whole list is examined again.
        if (last == f.count) {
            if (f.added == 0)
                f.count = 0;
            else
                f.resume = 1;
        }
        // A fill toward a worm or a random point starts over once it numbers the owner's head,
        // so it follows the moving target.
        if (reached) f.count = 0;
        if (stopped) return;
    }
}
