#include "computer/route_maps.h"

#include "console/console.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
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

#if defined(__SSE2__)
// The content the blocked columns were last built from and the columns built: a column whose cells
// are as they were keeps its word, as the same cells give the same word. It starts as an empty
// arena, which blocks nothing but OUTSIDE.
struct BuiltColumns {
    ContentMap content{};
    BlockedColumns blocked = OUTSIDE;
};
BuiltColumns built;

// Bumped whenever a blocked column changes.
uint64_t blockedVersion = 0;

// The blocked columns of the present content. The content is compared with the kept copy in
// blocks of 64 bytes that end with column 79; in a block that differs, each column it touches
// that differs is built again and copied whole, so the kept copy ends equal to the content
// wherever a block reads it.
const BlockedColumns& BuildBlocked() {
    const CellContent* const content = Match.content[0].data();
    CellContent* const kept = built.content[0].data();
    auto load = [](const CellContent* cells) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    };
    constexpr int BLOCK = 64;                 // four loads
    constexpr int END = ARENA_WIDTH * COLUMN; // the end of column 79
    constexpr int BLOCKS = (END - 2 * COLUMN + BLOCK - 1) / BLOCK;
    constexpr int FROM = END - BLOCKS * BLOCK; // within column 0, which blocks all anyway
    static_assert(FROM >= 0 && sizeof(ContentMap) == (ARENA_WIDTH + 1) * COLUMN);
    for (int at = FROM; at < END; at += BLOCK) {
        auto same16 = [&](int k) { return _mm_cmpeq_epi8(load(content + k), load(kept + k)); };
        const __m128i same = _mm_and_si128(_mm_and_si128(same16(at), same16(at + 16)),
                                           _mm_and_si128(same16(at + 32), same16(at + 48)));
        if (_mm_movemask_epi8(same) == 0xFFFF) continue;
        for (int x = at / COLUMN; x <= (at + BLOCK - 1) / COLUMN; ++x) {
            // A column whole in three chunks, the last from row 30: its rows 2 to 45 give its
            // word.
            static_assert(30 + 16 == ARENA_HEIGHT + 1 && CHUNK_ROWS == 16);
            const CellContent* const column = content + x * COLUMN;
            CellContent* const keptColumn = kept + x * COLUMN;
            const __m128i a = load(column), b = load(column + 16), c = load(column + 30);
            const __m128i sameColumn =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, load(keptColumn)),
                                            _mm_cmpeq_epi8(b, load(keptColumn + 16))),
                              _mm_cmpeq_epi8(c, load(keptColumn + 30)));
            if (_mm_movemask_epi8(sameColumn) == 0xFFFF) continue;
            if (x >= 2 && x <= ARENA_WIDTH - 1) {
                const ColumnBits word = OUTSIDE[x] | WallLikeRows(column + 2) << 2 |
                                        WallLikeRows(column + 18) << 18 |
                                        WallLikeRows(column + 30) << 30;
                if (word != built.blocked[x]) ++blockedVersion;
                built.blocked[x] = word;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(keptColumn), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(keptColumn + 16), b);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(keptColumn + 30), c);
        }
    }
    return built.blocked;
}
#else
// Bumped at every build, which may change any column.
uint64_t blockedVersion = 0;

const BlockedColumns& BuildBlocked() {
    static BlockedColumns blocked;
    ++blockedVersion;
    blocked = OUTSIDE;
    const CellContent* const content = Match.content[0].data();
    for (int x = 2; x <= ARENA_WIDTH - 1; ++x) {
        // Rows 2 to 44 in chunks from row 2; the last chunk runs past row 44 into rows that
        // OUTSIDE blocks anyway (and the next column's first cells).
        const CellContent* const column = content + x * COLUMN;
        ColumnBits walls = 0;
        for (int y = 2; y <= ARENA_HEIGHT - 1; y += CHUNK_ROWS)
            walls |= WallLikeRows(column + y) << y;
        blocked[x] |= walls;
    }
    return blocked;
}
#endif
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

// A map that stands where the filled map stands before the call (the same record, list and free
// cells, see SameState), so that the fill numbers its cells along: the same distances, with its
// own mark, which is the filled map's flipped when flip is 1. Its list takes the entries the call
// wrote once the call ends.
struct Follower {
    DistanceMap* map;
    Position* list;
    ColumnBits* marks;
    uint8_t flip;
};

// The longest run of a column that is numbered a cell at a time rather than with wide stores.
constexpr int SHORT_RUN = 12;

// The most work the rays of one entry can do: they number cells of the interior in the entry's
// row and column only, and each ray ends with a step.
constexpr int MOST_ENTRY_WORK = (ARENA_WIDTH - 2) + (ARENA_HEIGHT - 2) + 4;

// What one call of a map's fill works with, numbering FOLLOWERS maps along.
template <int FOLLOWERS> struct FillWork {
    FillWork(MapFill& fill, Position* cells, DistanceMap& distances, ColumnBits* markWords,
             ColumnBits* listedWords, const ColumnBits* stopWords,
             const std::array<Follower, FOLLOWERS>& followers)
        : f(fill), list(cells), map(distances), marks(markWords), listed(listedWords),
          stops(stopWords), follow(followers) {}

    MapFill& f;
    Position* list; // the map's cell list, 1-based
    DistanceMap& map;
    ColumnBits* marks;       // the map's marks a column to a word, kept with the cells' own
    ColumnBits* listed;      // the cells in the map's list, a column to a word
    const ColumnBits* stops; // the cells no ray enters
    std::array<Follower, FOLLOWERS> follow;
    uint8_t mv = 2; // the fill's mark; 2 matches no fill, so the first pass sets up
    // The cells of each column (0 to 81) a ray may number: inside the interior, not wall-like,
    // and not yet numbered by this fill. Set up for each fill, then cleared as cells are numbered.
    // The marks a column to a word follow from it: the cells numbered since the set-up are
    // those that left free, and Flush writes their marks at the end of the call.
    std::array<ColumnBits, ARENA_WIDTH + 2> free;
    std::array<ColumnBits, ARENA_WIDTH + 2> freeAtSetUp;
    bool rayCast = false; // a ray was cast since the set-up or the last flush
    // Bit i of live is set for every list entry i that may have a free neighbour, so that the
    // passes go from one such entry to the next and count the entries between at one unit each.
    // Set up from the cells for each call's first pass and for each fill, then kept: numbering
    // only takes cells away from free, so an entry without a free neighbour never gets one again
    // in the call, and an entry found without one is cleared. The bits past the list's end are
    // all set from the set-up on, so the entries a ray adds are set as they are added.
    static constexpr int LIVE_WORDS = (ARENA_CELLS + 1 + 63) / 64;
    std::array<uint64_t, LIVE_WORDS> live;

    void SetUpFill(uint8_t mark) {
        Flush();
        mv = mark;
        const ColumnBits flip = mv ? 0 : ~ColumnBits{0};
        for (int x = 0; x <= ARENA_WIDTH + 1; ++x)
            free[x] = freeAtSetUp[x] = ~((marks[x] ^ flip) | stops[x]);
        rayCast = false;
        const int past = f.count + 1; // the first entry past the list's end
        std::fill(live.begin(), live.begin() + (past >> 6), 0);
        live[past >> 6] = ~uint64_t{0} << (past & 63);
        std::fill(live.begin() + (past >> 6) + 1, live.end(), ~uint64_t{0});
        if (f.count == 1) { // a fresh fill
            live[0] |= 2;
            return;
        }
        // The entries next to a free cell; an entry's distance is its place in the list.
        const auto setLive = [&](int x, ColumnBits cells) {
            const unsigned count = f.count;
            for (; cells; cells &= cells - 1) {
                const int i = map[x][__builtin_ctzll(cells)].distance;
                if (static_cast<unsigned>(i - 1) < count) live[i >> 6] |= uint64_t{1} << (i & 63);
            }
        };
#if defined(__SSE2__)
        // Two columns a step; most steps find no listed cell next to a free one.
        static_assert(ARENA_WIDTH % 2 == 0);
        const auto load = [](const ColumnBits* words) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
        };
        for (int x = 1; x <= ARENA_WIDTH; x += 2) {
            const __m128i here = load(&free[x]);
            const __m128i near =
                _mm_or_si128(_mm_or_si128(load(&free[x - 1]), load(&free[x + 1])),
                             _mm_or_si128(_mm_slli_epi64(here, 1), _mm_srli_epi64(here, 1)));
            const __m128i cells = _mm_and_si128(near, load(&listed[x]));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(cells, _mm_setzero_si128())) == 0xFFFF) continue;
            std::array<ColumnBits, 2> pair;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pair.data()), cells);
            setLive(x, pair[0]);
            setLive(x + 1, pair[1]);
        }
#else
        for (int x = 1; x <= ARENA_WIDTH; ++x)
            setLive(x, (free[x - 1] | free[x + 1] | (free[x] << 1) | (free[x] >> 1)) & listed[x]);
#endif
    }
    // The marks of the cells numbered since the set-up: they were free, so their marks differed
    // from the fill's, and now they are the fill's.
    void Flush() {
        // Only rays take cells from free: without one since the set-up or the last flush, no
        // mark has changed.
        if (mv > 1 || !rayCast) return;
        rayCast = false;
        // A follower's marks differ from the filled map's by its flip on every free cell, so
        // the same cells change.
        for (int x = 0; x <= ARENA_WIDTH + 1; ++x) {
            const ColumnBits numbered = freeAtSetUp[x] & ~free[x];
            // Free cells only get fewer: with none numbered, the column's free cells are those
            // of the last flush.
            if (numbered == 0) continue;
            marks[x] ^= numbered;
            for (const Follower& b : follow) b.marks[x] ^= numbered;
            listed[x] |= numbered;
            freeAtSetUp[x] = free[x];
        }
    }
    // The mark that follower b gives the cells numbered now.
    uint8_t MarkOf(const Follower& b) const {
        return static_cast<uint8_t>(mv ^ b.flip);
    }
    // The first entry from i on that may have a free neighbour, or past when there is none
    // before past.
    int NextLive(int i, int past) const {
        int word = i >> 6;
        uint64_t bits = live[word] & (~uint64_t{0} << (i & 63));
        while (bits == 0) {
            if (++word > (past >> 6)) return past;
            bits = live[word];
        }
        return std::min(word * 64 + __builtin_ctzll(bits), past);
    }
    void ClearLive(int i) {
        live[i >> 6] &= ~(uint64_t{1} << (i & 63));
    }
    bool IsFree(int x, int y) const {
        return x >= 0 && x <= ARENA_WIDTH + 1 && y >= 0 && y < 64 && ((free[x] >> y) & 1);
    }

    // Which rays from (x, y) (bits 0-3: up, left, down, right) have a first cell to number.
    // Rays from one cell never cross, so this holds until each is cast. Only the target cell may
    // lie on the grid's edge, where OUTSIDE covers the columns and rows beyond it.
    unsigned OpenRays(int x, int y) const {
        const ColumnBits* const column = &free[static_cast<size_t>(x)];
        const unsigned upDown = static_cast<unsigned>((column[0] >> (y - 1)) & 0b101); // bits 0, 2
        const ColumnBits left = column[-1], right = column[1];
        if ((upDown | (((left | right) >> y) & 1)) == 0) return 0; // the common case once spread
        return upDown | static_cast<unsigned>(((left >> y) & 1) << 1) |
               static_cast<unsigned>(((right >> y) & 1) << 3);
    }

    // Casts the rays of entry (x, y) in the order up, left, down, right. A ray numbers every
    // cell up to the first one that is already numbered, outside the interior or wall-like
    // (worm segments do not stop it); every step, the last included, is a unit of work. The
    // budget is tested after each ray: the rays left when it is spent wait for the next call.
    // Returns the list's new count and the work done so far in the call; the pass keeps both
    // and writes the record once it ends. The list and the cells are written as whole words
    // through locals: a byte store may alias anything, so the counters would otherwise be
    // reloaded and stored again for every cell.
    struct Cast {
        int count;
        int work;
    };
    [[gnu::always_inline]] Cast CastRays(int x, int y, unsigned open, int count, int work) {
        rayCast = true;
        // Far enough from the budget no test after a ray can find it spent: the rays are cast
        // without them.
        if (work <= FILL_BUDGET - MOST_ENTRY_WORK) {
            if (open & 1) count = RayUp(x, y, count, work);
            if (open & 2) count = RaySideways(x, y, -1, count, work);
            if (open & 4) count = RayDown(x, y, count, work);
            if (open & 8) count = RaySideways(x, y, 1, count, work);
            return {count, work + 4};
        }
        do {
            if (open & 1) count = RayUp(x, y, count, work);
            if (++work > FILL_BUDGET) break;
            if (open & 2) count = RaySideways(x, y, -1, count, work);
            if (++work > FILL_BUDGET) break;
            if (open & 4) count = RayDown(x, y, count, work);
            if (++work > FILL_BUDGET) break;
            if (open & 8) count = RaySideways(x, y, 1, count, work);
            ++work;
        } while (false);
        return {count, work};
    }
    // A ray up or down: the run of numberable rows next to y, found at once. Each returns the
    // list's new count and adds the cells to work (the step that ends the ray is the caller's).
    [[gnu::always_inline]] int RayUp(int x, int y, int count, int& work) {
        const ColumnBits here = free[x];
        const int first = 64 - __builtin_clzll(~here & (Bit(y) - 1)); // below the stop
        const int last = y - 1;
        NumberColumn(x, last, first, -1, count);
        free[x] = here & ~((Bit(last) << 1) - Bit(first));
        work += last - first + 1;
        return count + last - first + 1;
    }
    [[gnu::always_inline]] int RayDown(int x, int y, int count, int& work) {
        const ColumnBits here = free[x];
        const int first = y + 1;
        const int last = __builtin_ctzll(~here & ~((Bit(y) << 1) - 1)) - 1;
        NumberColumn(x, first, last, 1, count);
        free[x] = here & ~((Bit(last) << 1) - Bit(first));
        work += last - first + 1;
        return count + last - first + 1;
    }
    // A ray left or right. The run of free cells is found first, the first of them free (see
    // OpenRays); then the cells are numbered in a counted loop, through locals only.
    int RaySideways(int x, int y, int dx, int count, int& work) {
        const ColumnBits bit = Bit(y);
        ColumnBits* const freeWords = free.data();
        // Two columns a step: the columns read stay within 0 to 81, as a step is taken only
        // when both lie inside the interior.
        const ColumnBits* stop = freeWords + x + 2 * dx;
        while (stop[0] & stop[dx] & bit) stop += 2 * dx;
        if (*stop & bit) stop += dx;
        const int n = static_cast<int>((stop - (freeWords + x)) * dx) - 1;
        WriteEntries(y << 8 | (x + dx), dx, n, count);
        WriteCells<true>(reinterpret_cast<char*>(&map[x + dx][y]),
                         dx * COLUMN * std::ptrdiff_t{sizeof(DistanceCell)}, n, count,
                         freeWords + x + dx, dx, bit);
        work += n;
        return count + n;
    }
    // The list entries after count for n cells, the first with entry value first and each next
    // one step on (1 or -1 for a column, 256 or -256 for a row): eight to a store, the last
    // store running past them into the list's unused end.
    void WriteEntries(int first, int step, int n, int count) {
        char* const entries = reinterpret_cast<char*>(list) + (count + 1) * sizeof(Position);
#if defined(__SSE2__)
        static_assert((ARENA_WIDTH - 2) * (ARENA_HEIGHT - 2) + 1 + 7 <= ARENA_CELLS,
                      "a run's last store of entries stays inside the list");
        __m128i entry = _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(first)),
                                      _mm_mullo_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                                      _mm_set1_epi16(static_cast<int16_t>(step))));
        const __m128i entryStep = _mm_set1_epi16(static_cast<int16_t>(8 * step));
        for (int k = 0; k < n; k += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(entries + k * sizeof(Position)), entry);
            entry = _mm_add_epi16(entry, entryStep);
        }
#else
        for (int k = 0; k < n; ++k) {
            const uint16_t entry = static_cast<uint16_t>(first + k * step);
            std::memcpy(entries + k * sizeof(Position), &entry, sizeof entry);
        }
#endif
    }
    // Numbers the rows from first to last (step 1 or -1) of column x as the list entries after
    // count, in this order.
    [[gnu::always_inline]] void NumberColumn(int x, int first, int last, int step, int count) {
        const int n = (last - first) * step + 1;
        WriteEntries(first << 8 | x, 256 * step, n, count);
#if defined(__SSE2__)
        // Short runs, the most of them once the fill has spread, are cheaper a cell at a time
        // than with the set-up of the wide stores.
        if (n <= SHORT_RUN) {
            NumberCells(x, first, step, n, count);
            return;
        }
        // Four cells to a store, in row order from the lowest row of the run up.
        const int low = std::min(first, last), high = std::max(first, last);
        const int lowDistance = count + 1 + (low - first) * step; // the lowest row's distance
        const __m128i lanes = step > 0 ? _mm_setr_epi32(0, 1, 2, 3) : _mm_setr_epi32(0, -1, -2, -3);
        const __m128i lowCells = _mm_add_epi32(_mm_set1_epi32(lowDistance), lanes);
        const __m128i cellStep = _mm_set1_epi32(4 * step);
        // The last store may reach the next column's first rows, which it leaves as they are.
        auto writeCells = [&](DistanceMap& into, uint8_t mark) {
            char* const cells =
                reinterpret_cast<char*>(into.data()) + x * COLUMN * sizeof(DistanceCell);
            __m128i cell = _mm_or_si128(lowCells, _mm_set1_epi32(static_cast<int>(mark) << 16));
            int row = low;
            for (; row + 3 <= high; row += 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + row * sizeof(DistanceCell)),
                                 cell);
                cell = _mm_add_epi32(cell, cellStep);
            }
            if (row <= high) {
                static constexpr std::array<std::array<int32_t, 4>, 4> KEEP = {
                    {{-1, -1, -1, -1}, {0, -1, -1, -1}, {0, 0, -1, -1}, {0, 0, 0, -1}}};
                const __m128i keep =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(KEEP[high - row + 1].data()));
                auto* const at = reinterpret_cast<__m128i*>(cells + row * sizeof(DistanceCell));
                const __m128i old = _mm_loadu_si128(at);
                _mm_storeu_si128(
                    at, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, cell)));
            }
        };
        writeCells(map, mv);
        for (const Follower& b : follow) writeCells(*b.map, MarkOf(b));
#else
        NumberCells(x, first, step, n, count);
#endif
    }
    // The cells of NumberColumn a cell at a time: n rows from first on, step apart.
    void NumberCells(int x, int first, int step, int n, int count) {
        WriteCells<false>(reinterpret_cast<char*>(&map[x][first]),
                          step * std::ptrdiff_t{sizeof(DistanceCell)}, n, count, nullptr, 0, 0);
    }
    // Numbers n cells from `cell` on, cellStep bytes apart, as the distances after count, in the
    // filled map and its followers; with CLEAR_FREE each cell's bit leaves the free words too,
    // from `column` on, columnStep words apart.
    template <bool CLEAR_FREE>
    [[gnu::always_inline]] void WriteCells(char* cell, std::ptrdiff_t cellStep, int n, int count,
                                           ColumnBits* column, int columnStep, ColumnBits bit) {
        // The followers' cells lie as far from their maps' starts as the filled map's from its,
        // and their values differ by their mark alone: a distance never reaches the mark's bit,
        // so flipping it is adding a constant.
        std::array<std::ptrdiff_t, FOLLOWERS> cellsApart{};
        std::array<uint32_t, FOLLOWERS> valueApart{};
        for (int k = 0; k < FOLLOWERS; ++k) {
            cellsApart[k] = reinterpret_cast<char*>(follow[k].map) - reinterpret_cast<char*>(&map);
            valueApart[k] = (static_cast<uint32_t>(MarkOf(follow[k])) << 16) -
                            (static_cast<uint32_t>(mv) << 16);
        }
        uint32_t value = static_cast<uint32_t>(count + 1) | static_cast<uint32_t>(mv) << 16;
#pragma GCC unroll 2
        for (int k = 0; k < n; ++k) {
            std::memcpy(cell, &value, sizeof value);
            for (int b = 0; b < FOLLOWERS; ++b) {
                const uint32_t theirs = value + valueApart[b];
                std::memcpy(cell + cellsApart[b], &theirs, sizeof theirs);
            }
            if constexpr (CLEAR_FREE) {
                *column &= ~bit;
                column += columnStep;
            }
            cell += cellStep;
            ++value;
        }
    }
};

bool SameRecord(const MapFill& f, const MapFill& g) {
    return f.target == g.target && f.markValue == g.markValue && f.count == g.count &&
           f.resume == g.resume && f.serial == g.serial && f.added == g.added;
}

// The cells in each map's list, a column to a word, for the fill to find the entries next to its
// free cells, and the list's version: maps with the same version hold the same entries 1 to
// count. Renewed from the list when the map's record is not the one its last call left (nothing
// but the fill writes a list while the fill's count stays above 0).
struct ListedCells {
    std::array<ColumnBits, ARENA_WIDTH + 2> cells{};
    const ComputerWorkAreas* areas = nullptr;
    MapFill fill;
    uint64_t version = 0;
};
std::array<ListedCells, ROUTE_MAPS + 1> listedCells;
uint64_t listVersions = 0; // the last version handed out

ListedCells& ListedCellsOf(int m) {
    ListedCells& l = listedCells[m];
    const MapFill& f = Match.level.fill[m];
    if (l.areas != Match.work.get() || !SameRecord(l.fill, f)) {
        l.cells.fill(0);
        const Position* const list = CellList(m).data();
        for (int i = 1; i <= f.count; ++i)
            if (list[i].x <= ARENA_WIDTH && list[i].y <= ARENA_HEIGHT)
                l.cells[list[i].x] |= Bit(list[i].y);
        l.areas = Match.work.get();
        l.fill = f;
        l.version = ++listVersions;
    }
    return l;
}

// The version of each map's marks, renewed by every call that writes them and by a restart for
// phasing, and the last version handed out.
std::array<uint64_t, ROUTE_MAPS + 1> marksVersion{};
uint64_t marksVersions = 0;

// Two maps a < b whose free cells were last found the same, or were numbered along in one call,
// which keeps them so: their marks differ just where their mark values do (by flip) outside the
// stops. That holds while neither map's marks are written, the stops stay as they were and the
// mark values differ as they did. Clearing the maps for a level sets every mark and every mark
// value to 0, which keeps it for a flip of 0.
struct Agreement {
    bool known = false;
    const ComputerWorkAreas* areas = nullptr;
    uint64_t marksOfA = 0, marksOfB = 0, blocked = 0;
    const ColumnBits* stops = nullptr;
    bool flip = false;
};
std::array<std::array<Agreement, ROUTE_MAPS + 1>, ROUTE_MAPS + 1> agreed;

void Agree(int a, int b, const ColumnBits* stops) {
    agreed[a][b] = {true,
                    Match.work.get(),
                    marksVersion[a],
                    marksVersion[b],
                    blockedVersion,
                    stops,
                    Match.level.fill[a].markValue != Match.level.fill[b].markValue};
}

bool StillAgree(int a, int b, const ColumnBits* stops) {
    const Agreement& k = agreed[a][b];
    return k.known && k.areas == Match.work.get() && k.marksOfA == marksVersion[a] &&
           k.marksOfB == marksVersion[b] && k.blocked == blockedVersion && k.stops == stops &&
           k.flip == (Match.level.fill[a].markValue != Match.level.fill[b].markValue);
}

// After map m's call: its list is a new version.
void KeepListedCells(ListedCells& l, int m) {
    l.areas = Match.work.get();
    l.fill = Match.level.fill[m];
    l.version = ++listVersions;
}

// The cells that stop the rays of map m's fill. Buddyworms never phase, and a phasing worm's
// fill treats no cell as wall-like.
const ColumnBits* StopsOf(int m, const BlockedColumns& blocked) {
    return m <= 2 && Match.worm[m].phased ? OUTSIDE.data() : blocked.data();
}

// One call of the fill of map m, with the cells that stop it, numbering the followers along.
template <int FOLLOWERS>
void Fill(int m, const BlockedColumns& blocked, const std::array<Follower, FOLLOWERS>& followers,
          const std::array<int, FOLLOWERS>& followerMaps) {
    MapFill& f = Match.level.fill[m];
    DistanceMap& map = RouteMap(m);
    ColumnBits* const marks = Match.work->markBits[m].data();
    // The map's owner, whose head a fill toward a worm or a random point looks out for: worm 1,
    // worm 2, or worm 3 for the buddyworms' map.
    const Worm& owner = Match.worm[m];
    const int headX = owner.body[1].x, headY = owner.body[1].y;
    const ColumnBits* const stops = StopsOf(m, blocked);
    ListedCells& listed = ListedCellsOf(m);
    FillWork<FOLLOWERS> w(f, CellList(m).data(), map, marks, listed.cells.data(), stops, followers);
    // The list entries the call writes lie from here to the longest the list grew: from the end
    // of the list on, or from 1 after a restart.
    int listFrom = f.count + 1, listTo = f.count;

    int work = 0;
    for (;;) {
        if (f.count == 0) {
            int x = 0, y = 0;
            if (!SeedCell(f, x, y)) break;
            w.Flush();
            f.markValue ^= 1;
            map[x][y] = {1, f.markValue}; // also when the target lies in a wall
            SetMark(marks, x, y, f.markValue);
            w.list[1] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            for (const Follower& b : followers) {
                const uint8_t mark = static_cast<uint8_t>(f.markValue ^ b.flip);
                (*b.map)[x][y] = {1, mark};
                SetMark(b.marks, x, y, mark);
            }
            listFrom = 1;
            listed.cells.fill(0);
            listed.cells[x] = Bit(y);
            f.count = f.serial = f.resume = 1;
        }

        // A pass over the list from resume to its present end.
        const int end = f.count;
        if (f.resume == 1)
            f.added = 0;
        else if (f.resume > 1)
            --f.resume;
        if (f.markValue != w.mv) w.SetUpFill(f.markValue); // a new fill, or the call's first
        // A fill toward a worm or a random point watches for the owner's head: numbered in this
        // pass, it was free at the pass's start and is no more at its end.
        const bool tracksHead = f.target != TARGET_BONUS;
        const bool headWasFree = tracksHead && w.IsFree(headX, headY);
        bool stopped = false;
        int last = f.resume;
        const Position* const list = w.list;
        int count = end; // the list's count as the pass numbers cells
        for (int i = f.resume; i <= end; ++i) {
            // The entries up to the next one that may have a free neighbour have none: a unit
            // each, and the call stops at the one that spends more than the budget.
            const int next = w.NextLive(i, end + 1);
            if (work + (next - i) > FILL_BUDGET) {
                i += FILL_BUDGET - work;
                work = FILL_BUDGET + 1;
                last = i;
                stopped = true;
                f.resume = static_cast<uint16_t>(i);
                break;
            }
            work += next - i;
            i = next;
            last = std::min(i, end);
            if (i > end) break;
            const int x = list[i].x, y = list[i].y;
            const unsigned open = w.OpenRays(x, y);
            if (open == 0) {
                w.ClearLive(i);
                ++work;
            } else {
                const auto cast = w.CastRays(x, y, open, count, work);
                count = cast.count;
                work = cast.work;
                if (work <= FILL_BUDGET) w.ClearLive(i); // every ray cast: nothing left free
            }
            if (work > FILL_BUDGET) {
                stopped = true;
                f.resume = static_cast<uint16_t>(i);
                break;
            }
        }
        f.added = static_cast<uint16_t>(f.added + (count - end));
        f.count = f.serial = static_cast<uint16_t>(count);
        listTo = std::max(listTo, count);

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
        if (headWasFree && !w.IsFree(headX, headY)) f.count = 0;
        if (stopped) break;
    }
    w.Flush();
    KeepListedCells(listed, m);
    marksVersion[m] = ++marksVersions;
    // The followers end where the filled map ends, each with its own mark. Their lists held the
    // same entries before the call, and the entries it wrote are copied.
    for (int k = 0; k < FOLLOWERS; ++k) {
        if (listTo >= listFrom)
            std::memcpy(&followers[k].list[listFrom], &w.list[listFrom],
                        static_cast<size_t>(listTo - listFrom + 1) * sizeof(Position));
        const int b = followerMaps[k];
        MapFill& g = Match.level.fill[b];
        g = f;
        g.markValue = static_cast<uint8_t>(f.markValue ^ followers[k].flip);
        listedCells[b].cells = listed.cells;
        KeepListedCells(listedCells[b], b);
        listedCells[b].version = listed.version;
        marksVersion[b] = ++marksVersions;
    }
    // The maps numbered together keep their free cells the same.
    for (int k = 0; k < FOLLOWERS; ++k) {
        Agree(m, followerMaps[k], stops);
        for (int j = k + 1; j < FOLLOWERS; ++j)
            Agree(std::min(followerMaps[k], followerMaps[j]),
                  std::max(followerMaps[k], followerMaps[j]), stops);
    }
}

// Whether fills toward the bonus of maps a and b, both before their call, number the same cells
// in the same way. The fill reads nothing of a map but its record, its cell list, which cells are
// free (its marks against its mark value) and the cells that stop it (the same for both here).
// A fill that restarts first reads neither its list nor its record beyond the mark value.
bool SameState(int a, int b, const ColumnBits* stops) {
    const MapFill& f = Match.level.fill[a];
    const MapFill& g = Match.level.fill[b];
    if (f.target != TARGET_BONUS || g.target != TARGET_BONUS) return false;
    const bool restarts = f.count == 0 && g.count == 0 && OnGrid(Match.bonus.x, Match.bonus.y);
    if (!restarts) {
        if (f.count != g.count || f.resume != g.resume || f.serial != g.serial ||
            f.added != g.added)
            return false;
        if (f.count != 0 && ListedCellsOf(a).version != ListedCellsOf(b).version &&
            std::memcmp(&CellList(a)[1], &CellList(b)[1], f.count * sizeof(Position)) != 0)
            return false;
    }
    // The same cells free: outside the stops, marks that differ just where the mark values do.
    if (StillAgree(a, b, stops)) return true;
    const ColumnBits flip = f.markValue != g.markValue ? ~ColumnBits{0} : 0;
    const ColumnBits* const marksOfA = Match.work->markBits[a].data();
    const ColumnBits* const marksOfB = Match.work->markBits[b].data();
    ColumnBits differ = 0;
    for (int x = 0; x <= ARENA_WIDTH + 1; ++x)
        differ |= (marksOfA[x] ^ marksOfB[x] ^ flip) & ~stops[x];
    if (differ != 0) return false;
    Agree(a, b, stops);
    return true;
}

} // namespace

void RestartMapForPhasing(int w) {
    if (!Match.work) return;
    const int m = MapOfWorm(w);
    MapFill& f = Match.level.fill[m];
    for (auto& column : RouteMap(m))
        for (DistanceCell& cell : column) cell.mark = f.markValue;
    Match.work->markBits[m].fill(f.markValue ? ~ColumnBits{0} : 0);
    marksVersion[m] = ++marksVersions;
    f.count = 0;
}

void FillStep(int m) {
    if (!Match.work) return; // no match running: nothing to fill
    const BlockedColumns& blocked = BuildBlocked();
    Fill<0>(m, blocked, {}, {});
}

void AdvanceRouteMaps() {
    if (!Match.work) return;
    // The content does not change while the three fills run.
    const BlockedColumns& blocked = BuildBlocked();
    // Toward the bonus the maps often stand in the same state (all three restart when a bonus
    // appears, and no map's fill depends on its owner then): a map that stands where an earlier
    // one stands follows that map's call, numbered along with it, instead of doing the same work
    // again.
    std::array<bool, ROUTE_MAPS + 1> followed{};
    for (int m = 1; m <= ROUTE_MAPS; ++m) {
        if (followed[m]) continue;
        std::array<Follower, ROUTE_MAPS - 1> followers{};
        std::array<int, ROUTE_MAPS - 1> maps{};
        int count = 0;
        for (int b = m + 1; b <= ROUTE_MAPS; ++b) {
            if (followed[b] || StopsOf(b, blocked) != StopsOf(m, blocked)) continue;
            if (SameState(m, b, StopsOf(m, blocked))) {
                followed[b] = true;
                followers[count] = {&RouteMap(b), CellList(b).data(),
                                    Match.work->markBits[b].data(),
                                    static_cast<uint8_t>(Match.level.fill[b].markValue ^
                                                         Match.level.fill[m].markValue)};
                maps[count++] = b;
            }
        }
        if (count == 0)
            Fill<0>(m, blocked, {}, {});
        else if (count == 1)
            Fill<1>(m, blocked, {followers[0]}, {maps[0]});
        else
            Fill<2>(m, blocked, followers, maps);
    }
}
