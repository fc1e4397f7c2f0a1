#include "computer/route_maps.h"

#include "console/console.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Cells of a column in the grids, walked by flat index x * COLUMN + y.
constexpr int COLUMN = ARENA_HEIGHT + 1;

// A column as a word: bit y for row y. The rows outside the interior (0, 1 and 45 up) and the
// columns outside it (0, 1, 80) are set in OUTSIDE: every fill stops there.
using ColumnBits = uint64_t;
constexpr ColumnBits Bit(int y) {
    return ColumnBits{1} << y;
}
constexpr std::array<ColumnBits, ARENA_WIDTH + 2> OUTSIDE = [] {
    std::array<ColumnBits, ARENA_WIDTH + 2> o{};
    for (int x = 0; x <= ARENA_WIDTH + 1; ++x) {
        o[x] = ~ColumnBits{0};
        if (x >= 2 && x <= ARENA_WIDTH - 1)
            for (int y = 2; y <= ARENA_HEIGHT - 1; ++y) o[x] &= ~Bit(y);
    }
    return o;
}();

// The cells that stop every ray of a fill: outside the interior, or wall-like (unless the map's
// owner is phasing). Built from the content map before the fills of a tick run.
using BlockedColumns = std::array<ColumnBits, ARENA_WIDTH + 2>;

// The bytes of v equal to b, as 0x80 in those bytes.
constexpr uint64_t BytesEqual(uint64_t v, uint8_t b) {
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t t = v ^ (b * 0x0101010101010101ULL);
    return ~(((t & LOW7) + LOW7) | t | LOW7);
}

// The top bit of each byte of v (0x80 or 0), gathered into bits 0-7.
constexpr uint64_t GatherTopBits(uint64_t v) {
    return ((v >> 7) * 0x0102040810204080ULL) >> 56;
}

// Eight cells of a column read as one word: the cell of the lowest row is the lowest byte.
static_assert(std::endian::native == std::endian::little);

// The wall-like cells of rows y to y + 15 of a column, as bits 0-15 (SSE2) or of rows y to y + 7
// as bits 0-7 (elsewhere).
#if defined(__SSE2__)
constexpr int CHUNK_ROWS = 16;
ColumnBits WallLikeRows(const CellContent* cells) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    const __m128i wall = _mm_cmpeq_epi8(v, _mm_set1_epi8(CONTENT_WALL));
    // 8 and 9 differ only in their lowest bit.
    const __m128i phased =
        _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(CONTENT_PHASED_2));
    return static_cast<ColumnBits>(_mm_movemask_epi8(_mm_or_si128(wall, phased)));
}
#else
constexpr int CHUNK_ROWS = 8;
ColumnBits WallLikeRows(const CellContent* cells) {
    uint64_t v;
    std::memcpy(&v, cells, sizeof v);
    return GatherTopBits(BytesEqual(v, CONTENT_WALL) |
                         BytesEqual(v & 0xFEFEFEFEFEFEFEFEULL, CONTENT_PHASED_1));
}
#endif

void BuildBlocked(BlockedColumns& blocked) {
    blocked = OUTSIDE;
    const CellContent* const content = Match.content[0].data();
    for (int x = 2; x <= ARENA_WIDTH - 1; ++x) {
        // Rows 2 to 44 in chunks from row 2; the last chunk runs past row 44 into rows that
        // OUTSIDE blocks anyway (and the next column's first cells).
        ColumnBits walls = 0;
        for (int y = 2; y <= ARENA_HEIGHT - 1; y += CHUNK_ROWS)
            walls |= WallLikeRows(content + x * COLUMN + y) << y;
        blocked[x] |= walls;
    }
}
static_assert(GatherTopBits(BytesEqual(0x0905080700050605ULL, CONTENT_WALL) |
                            BytesEqual(0x0905080700050605ULL & 0xFEFEFEFEFEFEFEFEULL,
                                       CONTENT_PHASED_1)) == 0b11100101);

void SetMark(ColumnBits* marks, int x, int y, uint8_t mark) {
    marks[x] = (marks[x] & ~Bit(y)) | (static_cast<ColumnBits>(mark) << y);
}

// The cell a fill starts from, or false when there is none on the grid. While a worm target is
// not on the arena (a buddyworm that left, a worm that has not entered yet) the fill starts from
// the bonus, but the map keeps its target: the next target decision still sees that the worm is
// the one already chosen, and the next restart goes for the worm once it is back.
bool SeedCell(const MapFill& f, int& x, int& y) {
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
    }
    x = Match.bonus.x;
    y = Match.bonus.y;
    return OnGrid(x, y);
}

// What one call of a map's fill works with.
struct FillWork {
    MapFill& f;
    PathScratch& list;
    DistanceMap& map;
    ColumnBits* marks;       // the map's marks a column to a word, kept with the cells' own
    const ColumnBits* stops; // the cells no ray enters
    ColumnBits flip;         // marks equal to the fill's mark become 1 when XORed with this
    uint8_t mv;              // the fill's mark
    bool tracksHead;         // a fill toward a worm or a random point: it watches for the head
    int headX, headY;        // the owner's head
    bool reached = false;
    // The cells of each column (0 to 81) a ray may number: inside the interior, not wall-like,
    // and not yet numbered by this fill. Set up for each fill, then cleared as cells are numbered.
    std::array<ColumnBits, ARENA_WIDTH + 2> free{};
    // Bit y of near[x] is clear when no neighbour of (x, y) is free, so that most list entries,
    // whose neighbours are all numbered once the fill has spread, are passed over at one test.
    // Kept for columns 1 to 80. Numbering only takes cells away from free, so a near word that
    // was not brought up to date still has every bit it should (and a few more, which OpenRays
    // then sorts out): it is renewed for the fill's start and for the entry's own column and its
    // neighbours after its rays, where the vertical rays took the most cells.
    std::array<ColumnBits, ARENA_WIDTH + 2> near{};

    void SetUpFill(uint8_t mark) {
        mv = mark;
        flip = mv ? 0 : ~ColumnBits{0};
        for (int x = 0; x <= ARENA_WIDTH + 1; ++x) free[x] = ~((marks[x] ^ flip) | stops[x]);
        UpdateNear(1, ARENA_WIDTH);
    }
    void UpdateNear(int from, int to) {
        for (int x = std::max(from, 1); x <= std::min(to, ARENA_WIDTH); ++x)
            near[x] = free[x - 1] | free[x + 1] | (free[x] << 1) | (free[x] >> 1);
    }
    bool HasFreeNeighbour(int x, int y) const { return (near[x] >> y) & 1; }
    ColumnBits Numberable(int x) const { return free[x]; }

    void Number(int x, int y) {
        list[++f.count] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        ++f.added;
        map[x][y] = {static_cast<int16_t>(++f.serial), mv};
    }

    // Which rays from (x, y) (bits 0-3: up, left, down, right) have a first cell to number.
    // Rays from one cell never cross, so this holds until each is cast. Only the target cell may
    // lie on the grid's edge, where OUTSIDE covers the columns and rows beyond it.
    unsigned OpenRays(int x, int y) const {
        const unsigned upDown = static_cast<unsigned>((free[x] >> (y - 1)) & 0b101); // bits 0, 2
        const ColumnBits sides = (free[x - 1] | free[x + 1]) >> y;
        if ((upDown | (sides & 1)) == 0) return 0; // the common case once the fill has spread
        return upDown | static_cast<unsigned>(((free[x - 1] >> y) & 1) << 1) |
               static_cast<unsigned>(((free[x + 1] >> y) & 1) << 3);
    }

    // Casts the rays of entry (x, y) in the order up, left, down, right. A ray numbers every
    // cell up to the first one that is already numbered, outside the interior or wall-like
    // (worm segments do not stop it); every step, the last included, is a unit of work. The
    // budget is tested after each ray: the rays left when it is spent wait for the next call.
    // Returns the work done so far in the call.
    [[gnu::noinline]] int CastRays(int x, int y, unsigned open, int work) {
        for (int d = 0; d < 4; ++d) {
            if ((open >> d) & 1) {
                if (d == 0 || d == 2) {
                    // Up or down: the run of numberable rows next to y, found at once.
                    const ColumnBits here = Numberable(x);
                    int first, last;
                    if (d == 0) {
                        first = 64 - __builtin_clzll(~here & (Bit(y) - 1)); // below the stop
                        last = y - 1;
                        for (int cy = last; cy >= first; --cy) Number(x, cy);
                    } else {
                        first = y + 1;
                        last = __builtin_ctzll(~here & ~((Bit(y) << 1) - 1)) - 1;
                        for (int cy = first; cy <= last; ++cy) Number(x, cy);
                    }
                    const ColumnBits run = (Bit(last) << 1) - Bit(first);
                    marks[x] = mv ? marks[x] | run : marks[x] & ~run;
                    free[x] &= ~run;
                    work += last - first + 1;
                    reached |= tracksHead && headX == x && headY >= first && headY <= last;
                } else {
                    // Left or right: a column at a time.
                    const int dx = d == 1 ? -1 : 1;
                    int cx = x + dx;
                    do {
                        Number(cx, y);
                        SetMark(marks, cx, y, mv);
                        free[cx] &= ~Bit(y);
                        ++work;
                        reached |= tracksHead && headX == cx && headY == y;
                        cx += dx;
                    } while ((Numberable(cx) >> y) & 1);
                }
            }
            ++work;
            if (work > FILL_BUDGET) break;
        }
        UpdateNear(x - 1, x + 1);
        return work;
    }
};

// One call of the fill of map m, with the cells that stop it.
void Fill(int m, const BlockedColumns& blocked) {
    MapFill& f = Match.level.fill[m];
    DistanceMap& map = RouteMap(m);
    ColumnBits* const marks = Match.work->markBits[m].data();
    // The map's owner, whose head a fill toward a worm or a random point looks out for: worm 1,
    // worm 2, or worm 3 for the buddyworms' map. Buddyworms never phase, and a phasing worm's
    // fill treats no cell as wall-like.
    const Worm& owner = Match.worm[m];
    const bool phasing = m <= 2 && owner.phased;
    // A mark of 2 matches no fill, so the first pass sets the numberable cells up.
    FillWork w{f, CellList(m), map,   marks,           phasing ? OUTSIDE.data() : blocked.data(),
               0, 2,           false, owner.body[1].x, owner.body[1].y};

    int work = 0;
    for (;;) {
        if (f.count == 0) {
            int x = 0, y = 0;
            if (!SeedCell(f, x, y)) return;
            f.markValue ^= 1;
            map[x][y] = {1, f.markValue}; // also when the target lies in a wall
            SetMark(marks, x, y, f.markValue);
            w.list[1] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            f.count = f.serial = f.resume = 1;
        }

        // A pass over the list from resume to its present end.
        const int end = f.count;
        if (f.resume == 1)
            f.added = 0;
        else if (f.resume > 1)
            --f.resume;
        if (f.markValue != w.mv) w.SetUpFill(f.markValue); // a new fill, or the call's first
        w.tracksHead = f.target != TARGET_BONUS;
        w.reached = false;
        bool stopped = false;
        int last = f.resume;
        for (int i = f.resume; i <= end; ++i) {
            last = i;
            const int x = w.list[i].x, y = w.list[i].y;
            const unsigned open = w.HasFreeNeighbour(x, y) ? w.OpenRays(x, y) : 0;
            work = open == 0 ? work + 1 : w.CastRays(x, y, open, work);
            if (work > FILL_BUDGET) {
                stopped = true;
                f.resume = static_cast<uint16_t>(i);
                break;
            }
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
        if (w.reached) f.count = 0;
        if (stopped) return;
    }
}

} // namespace

void RestartMapForPhasing(int w) {
    if (!Match.work) return;
    const int m = MapOfWorm(w);
    MapFill& f = Match.level.fill[m];
    for (auto& column : RouteMap(m))
        for (DistanceCell& cell : column) cell.mark = f.markValue;
    Match.work->markBits[m].fill(f.markValue ? ~ColumnBits{0} : 0);
    f.count = 0;
}

void FillStep(int m) {
    if (!Match.work) return; // no match running: nothing to fill
    BlockedColumns blocked;
    BuildBlocked(blocked);
    Fill(m, blocked);
}

void AdvanceRouteMaps() {
    if (!Match.work) return;
    BlockedColumns blocked; // the content does not change while the three fills run
    BuildBlocked(blocked);
    for (int m = 1; m <= ROUTE_MAPS; ++m) Fill(m, blocked);
}
