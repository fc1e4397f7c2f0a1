#include "arsenal/traps.h"

#include "arsenal/blast.h"
#include "arsenal/cell_drawing.h"
#include "arsenal/damage.h"
#include "console/console.h"
#include "match/bonus.h"
#include "match/match_state.h"

#include <cstdint>
#include <cstring>

namespace {

bool HoldsTrap(int x, int y) {
    return OnGrid(x, y) && Match.content[x][y] == CONTENT_TRAP;
}

// A chance of 1 in n: the draw gives its highest value.
bool OneIn(int n) {
    return Random(n) == n - 1;
}

// A trap at (x, y) goes off with chance 1 in n; only a cell holding a trap draws a number.
void TryTrap(int x, int y, int n) {
    if (HoldsTrap(x, y) && OneIn(n)) ExplodeTrap(x, y);
}

bool InArea(const BlastArea& area, int x, int y) {
    for (int i = 0; i < area.count; ++i) {
        const BlastCell& c = area.cells[static_cast<size_t>(i)];
        if (c.x == x && c.y == y) return true;
    }
    return false;
}

bool HasSegmentIn(int w, const BlastArea& area) {
    const Worm& worm = Match.worm[w];
    for (int i = 1; i <= worm.length; ++i) {
        const Position& p = worm.body[static_cast<size_t>(i)];
        if (p != PARKED && InArea(area, p.x, p.y)) return true;
    }
    return false;
}

} // namespace

bool PlaceTrapAt(int x, int y) {
    if (!OnGrid(x, y)) return false;
    for (int i = 1; i <= TRAP_COUNT; ++i) {
        TrapEntry& trap = Match.level.traps[static_cast<size_t>(i)];
        if (trap.used) continue;
        trap = TrapEntry{true, static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        Match.content[x][y] = CONTENT_TRAP;
        return true;
    }
    return false;
}

bool PlaceTrap(int p) {
    const Worm& worm = Match.worm[p];
    if (worm.length == 0) return false;
    const Position tail = worm.body[worm.length];
    // A second trap on a cell would outlive the first as an entry whose cell holds nothing.
    if (tail == PARKED || HoldsTrap(tail.x, tail.y)) return false;
    return PlaceTrapAt(tail.x, tail.y);
}

int TrapIndexAt(int x, int y) {
    for (int i = 1; i <= TRAP_COUNT; ++i) {
        const TrapEntry& trap = Match.level.traps[static_cast<size_t>(i)];
        if (trap.used && trap.x == x && trap.y == y) return i;
    }
    return 0;
}

void RemoveTrap(int index) {
    if (index < 1 || index > TRAP_COUNT) return;
    TrapEntry& trap = Match.level.traps[static_cast<size_t>(index)];
    if (!trap.used) return;
    trap.used = false;
    if (HoldsTrap(trap.x, trap.y)) Match.content[trap.x][trap.y] = CONTENT_EMPTY;
}

void RemoveTrapAt(int x, int y) {
    RemoveTrap(TrapIndexAt(x, y));
}

void BuryTrapAt(int x, int y) {
    const int index = TrapIndexAt(x, y);
    const PendingExplosions& pending = Match.level.pendingExplosions;
    for (int i = 1; i <= pending.count; ++i)
        if (pending.index[static_cast<size_t>(i)] == index) return;
    RemoveTrap(index);
}

bool RestoreTrapAt(int x, int y) {
    if (!OnGrid(x, y) || Match.content[x][y] != CONTENT_EMPTY || TrapIndexAt(x, y) == 0)
        return false;
    Match.content[x][y] = CONTENT_TRAP;
    PutArenaGlyph(x, y, GLYPH_SUN, TRAP_COLOUR);
    return true;
}

void ExplodeTrap(int x, int y) {
    DrawBlast(x, y, '*');

    PendingExplosions& pending = Match.level.pendingExplosions;
    const int index = TrapIndexAt(x, y);
    if (index != 0 && pending.count < PENDING_EXPLOSIONS_CAP)
        pending.index[++pending.count] = static_cast<uint8_t>(index);

    const BlastArea area = BlastAreaOf(x, y);

    // A bonus in the blast is destroyed and appears elsewhere at once.
    BonusState& bonus = Match.bonus;
    if (bonus.x != 0 && InArea(area, bonus.x, bonus.y) &&
        Match.content[bonus.x][bonus.y] == CONTENT_BONUS) {
        Match.content[bonus.x][bonus.y] = CONTENT_EMPTY;
        PlaceBonus();
    }

    // Every worm in the blast is marked before any of them loses a segment.
    bool hit[WORM_COUNT + 1] = {};
    for (int w = 1; w <= WORM_COUNT; ++w) hit[w] = WormPresent(w) && HasSegmentIn(w, area);
    for (int w = 1; w <= WORM_COUNT; ++w) {
        if (!hit[w]) continue;
        const Worm& worm = Match.worm[w];
        for (int i = 0; i < BLAST_LOSS && worm.length > 0 && worm.status != WORM_DIED; ++i)
            LoseSegment(w);
    }
}

bool NoTrapsNear(int x, int y) {
    if (x < 3 || x > ARENA_WIDTH - 2 || y < 3 || y > ARENA_HEIGHT - 2) return false;
    static_assert(CONTENT_TRAP < 0x80);
    // Four rows of a column at once: a byte of (rows ^ TRAPS) is 0 exactly where a trap lies, and
    // (v - 0x01...) & ~v & 0x80... is not 0 exactly when some byte of v is 0.
    constexpr uint32_t TRAPS = 0x01010101u * CONTENT_TRAP;
    uint32_t found = 0;
    for (int cx = x - 2; cx <= x + 2; ++cx) {
        const auto& column = Match.content[cx];
        uint32_t rows = 0;
        std::memcpy(&rows, &column[static_cast<size_t>(y - 2)], sizeof rows);
        rows ^= TRAPS;
        found |= (rows - 0x01010101u) & ~rows & 0x80808080u;
        found |= column[y + 2] == CONTENT_TRAP;
    }
    return found == 0;
}

void CheckTrapsNear(int x, int y) {
    // The cells tried all lie within two steps, and a cell without a trap neither draws a number
    // nor goes off (the walls looked at between only decide whether a trap is tried).
    if (NoTrapsNear(x, y)) return;
    // Right beside the head, 1 in 2; on a diagonal, 1 in 3; from below round by the right.
    TryTrap(x, y + 1, 2);
    TryTrap(x + 1, y + 1, 3);
    TryTrap(x + 1, y, 2);
    TryTrap(x + 1, y - 1, 3);
    TryTrap(x, y - 1, 2);
    TryTrap(x - 1, y - 1, 3);
    TryTrap(x - 1, y, 2);
    TryTrap(x - 1, y + 1, 3);

    // Two cells straight away, 1 in 3, through the cell between; a knight's move away, 1 in 6,
    // through either the head's neighbour on its side or the diagonal next to it.
    auto straight = [x, y](int dx, int dy) {
        if (!WallLike(x + dx / 2, y + dy / 2)) TryTrap(x + dx, y + dy, 3);
    };
    auto knight = [x, y](int dx, int dy) {
        const bool tall = dy == 2 || dy == -2;
        const int ox = tall ? 0 : dx / 2, oy = tall ? dy / 2 : 0;
        const int gx = tall ? dx : dx / 2, gy = tall ? dy / 2 : dy;
        if (!WallLike(x + ox, y + oy) || !WallLike(x + gx, y + gy)) TryTrap(x + dx, y + dy, 6);
    };
    straight(0, 2);
    knight(1, 2);
    knight(2, 1);
    straight(2, 0);
    knight(2, -1);
    knight(1, -2);
    straight(0, -2);
    knight(-1, -2);
    knight(-2, -1);
    straight(-2, 0);
    knight(-2, 1);
    knight(-1, 2);
}
