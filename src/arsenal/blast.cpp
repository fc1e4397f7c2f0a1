#include "arsenal/blast.h"

#include "arsenal/cell_drawing.h"
#include "arsenal/traps.h"
#include "computer/route_maps.h"
#include "match/bonus.h"
#include "match/level_end.h"
#include "match/match_state.h"

namespace {

constexpr std::array<int, 3> RING_COLOUR = {COLOUR_WHITE, COLOUR_YELLOW, COLOUR_LIGHT_RED};

// There is no bounds check: the candidates number 5 + 8 + 8 = 21, the size of the array, and
// callers test OnGrid before the coordinates are narrowed to uint8_t.
void Add(BlastArea& area, int x, int y, uint8_t ring) {
    area.cells[static_cast<size_t>(area.count++)] =
        BlastCell{static_cast<uint8_t>(x), static_cast<uint8_t>(y), ring};
}

} // namespace

bool WallLike(int x, int y) {
    return !OnGrid(x, y) || IsWallLike(Match.content[x][y]);
}

BlastArea BlastAreaOf(int x, int y) {
    BlastArea area;
    if (!OnGrid(x, y)) return area;
    Add(area, x, y, BLAST_RING_NEAR);
    for (int d = DIR_UP; d <= DIR_RIGHT; ++d) {
        const int nx = x + DIR_DX[d], ny = y + DIR_DY[d];
        if (OnGrid(nx, ny)) Add(area, nx, ny, BLAST_RING_NEAR);
    }
    for (int dx = -1; dx <= 1; dx += 2)
        for (int dy = -1; dy <= 1; dy += 2)
            if (OnGrid(x + dx, y + dy)) Add(area, x + dx, y + dy, BLAST_RING_MIDDLE);
    for (int d = DIR_UP; d <= DIR_RIGHT; ++d) {
        const int nx = x + 2 * DIR_DX[d], ny = y + 2 * DIR_DY[d];
        if (OnGrid(nx, ny) && !WallLike(nx, ny) && !WallLike(x + DIR_DX[d], y + DIR_DY[d]))
            Add(area, nx, ny, BLAST_RING_MIDDLE);
    }
    // A knight's-move cell is reached past the centre's neighbour on its long side or past the
    // diagonal neighbour next to it.
    for (int a = -1; a <= 1; a += 2)
        for (int b = -1; b <= 1; b += 2) {
            // With the centre at (10, 10) and a = b = 1, the first way reaches (11, 12) past (10,
            // 11) or (11, 11), the second (12, 11) past (11, 10) or (11, 11).
            const struct {
                int kx, ky, ox, oy, gx, gy;
            } ways[2] = {
                {x + a, y + 2 * b, x, y + b, x + a, y + b},
                {x + 2 * a, y + b, x + a, y, x + a, y + b},
            };
            for (const auto& k : ways)
                if (OnGrid(k.kx, k.ky) && !WallLike(k.kx, k.ky) &&
                    (!WallLike(k.ox, k.oy) || !WallLike(k.gx, k.gy)))
                    Add(area, k.kx, k.ky, BLAST_RING_OUTER);
        }
    return area;
}

void DrawBlast(int x, int y, char ch) {
    const BlastArea area = BlastAreaOf(x, y);
    const bool erase = ch == ' ';
    const auto glyph = static_cast<uint8_t>(ch);
    for (int i = 0; i < area.count; ++i) {
        const BlastCell& c = area.cells[static_cast<size_t>(i)];
        if (i > 0 && WallLike(c.x, c.y)) continue;
        PutArenaGlyph(c.x, c.y, glyph, erase ? COLOUR_LIGHT_GREY : RING_COLOUR[c.ring]);
    }
    if (!erase) return;
    // Starts at 1 because a trap that has gone off may still be in the content grid while its
    // blast is erased, and must not be drawn again.
    for (int i = 1; i < area.count; ++i) {
        const BlastCell& c = area.cells[static_cast<size_t>(i)];
        if (Match.content[c.x][c.y] == CONTENT_TRAP)
            PutArenaGlyph(c.x, c.y, GLYPH_SUN, TRAP_COLOUR);
    }
}

void ClearBlasts() {
    LevelState& level = Match.level;
    PendingExplosions& pending = level.pendingExplosions;
    const bool markers = level.blast[1].active || level.blast[2].active;
    if (pending.count == 0 && !markers) return;
    if (pending.count == 0) {
        for (int p = 1; p <= 2; ++p) {
            BlastMarker& marker = level.blast[static_cast<size_t>(p)];
            if (!marker.active) continue;
            DrawBlast(marker.x, marker.y, ' ');
            // An Atomizer that stopped over a trap leaves it lying there, and visible.
            if (OnGrid(marker.x, marker.y) && Match.content[marker.x][marker.y] == CONTENT_TRAP)
                PutArenaGlyph(marker.x, marker.y, GLYPH_SUN, TRAP_COLOUR);
            marker.active = false;
        }
    } else {
        for (int i = 1; i <= pending.count; ++i) {
            const int index = pending.index[static_cast<size_t>(i)];
            if (index < 1 || index > TRAP_COUNT) continue;
            const TrapEntry& trap = level.traps[static_cast<size_t>(index)];
            DrawBlast(trap.x, trap.y, ' ');
            // A Blocker that landed on the trap after it went off keeps its wall block.
            if (WallLike(trap.x, trap.y)) DrawArenaCellAt(trap.x, trap.y);
            // The trap leaves the table; its cell is freed unless a worm has moved onto it since.
            RemoveTrap(index);
        }
        pending.count = 0;
    }
    // A bonus placed anew inside a blast was blanked with it.
    RedrawBonus();
    RedrawWorms(false);
}
