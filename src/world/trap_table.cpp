#include "world/trap_table.h"

#include "console/console.h"
#include "world/cell_drawing.h"
#include "world/match_state.h"

namespace {

bool HoldsTrap(int x, int y) {
    return OnGrid(x, y) && Match.content[x][y] == CONTENT_TRAP;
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

bool RestoreTrapAt(int x, int y) {
    if (!OnGrid(x, y) || Match.content[x][y] != CONTENT_EMPTY || TrapIndexAt(x, y) == 0)
        return false;
    Match.content[x][y] = CONTENT_TRAP;
    PutArenaGlyph(x, y, GLYPH_SUN, TRAP_COLOUR);
    return true;
}
