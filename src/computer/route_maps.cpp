#include "computer/route_maps.h"

#include "console/console.h"

namespace {

// The order rays are cast in: up, left, down, right.
constexpr int RAY_DX[4] = {0, -1, 0, 1};
constexpr int RAY_DY[4] = {-1, 0, 1, 0};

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

void ClearRouteDistances() {
    for (int m = 1; m <= ROUTE_MAPS; ++m) {
        for (auto& column : RouteMap(m))
            for (DistanceCell& cell : column) cell.distance = UNREACHED;
        Match.level.fill[m].count = 0;
    }
}

void RestartMapForPhasing(int w) {
    int m = MapOfWorm(w);
    MapFill& f = Match.level.fill[m];
    for (auto& column : RouteMap(m))
        for (DistanceCell& cell : column) cell.mark = f.markValue;
    f.count = 0;
}

void FillStep(int m) {
    MapFill& f = Match.level.fill[m];
    DistanceMap& map = RouteMap(m);
    PathScratch& list = CellList(m);
    const ContentMap& content = Match.content;
    // The map's owner, whose head a fill toward a worm or a random point looks out for: worm 1,
    // worm 2, or worm 3 for the buddyworms' map. Buddyworms never phase.
    const Worm& owner = Match.worm[m];
    const bool phasing = m <= 2 && owner.phased;
    const int headX = owner.body[1].x, headY = owner.body[1].y;
    auto wallLike = [&](int x, int y) { return !phasing && IsWallLike(content[x][y]); };

    int work = 0;
    for (;;) {
        if (f.count == 0) {
            int x = 0, y = 0;
            if (!SeedCell(f, x, y)) return;
            f.markValue ^= 1;
            map[x][y] = {1, f.markValue}; // also when the target lies in a wall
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
        bool reached = false;
        bool stopped = false;
        int last = f.resume;
        for (int i = f.resume; i <= end && !stopped; ++i) {
            last = i;
            const int x = list[i].x, y = list[i].y;
            bool anyFree = false;
            for (int d = 0; d < 4 && !anyFree; ++d) {
                int nx = x + RAY_DX[d], ny = y + RAY_DY[d];
                anyFree = InInterior(nx, ny) && map[nx][ny].mark != mv && !wallLike(nx, ny);
            }
            if (!anyFree) {
                ++work;
            } else {
                for (int d = 0; d < 4 && !stopped; ++d) {
                    // A ray numbers every cell up to the first one that is already numbered,
                    // outside the interior or wall-like; worm segments do not stop it.
                    int cx = x, cy = y;
                    for (;;) {
                        cx += RAY_DX[d];
                        cy += RAY_DY[d];
                        ++work;
                        if (!InInterior(cx, cy)) break;
                        DistanceCell& cell = map[cx][cy];
                        if (cell.mark == mv || wallLike(cx, cy)) break;
                        ++f.count;
                        list[f.count] = {static_cast<uint8_t>(cx), static_cast<uint8_t>(cy)};
                        ++f.serial;
                        ++f.added;
                        cell.distance = static_cast<int16_t>(f.serial);
                        cell.mark = mv;
                        if (tracksHead && cx == headX && cy == headY) reached = true;
                    }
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
