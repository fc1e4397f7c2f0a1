// Writing single arena cells for the arsenal: a glyph in a colour on black, the arena's own cell,
// and the repair of a cell something has left. Only cells that change are written.
#pragma once

#include "console/console.h"
#include "world/match_state.h"

#include <cstdint>

constexpr int TRAP_COLOUR = COLOUR_RED;

// The glyph in colour on black at (x, y) of the screen, written only when the cell differs.
inline void PutScreenGlyph(int x, int y, uint8_t glyph, int colour) {
    SetTextBackground(0);
    SetTextColor(colour);
    if (CellAt(x, y) == ScreenCell{glyph, Console.textAttr}) return;
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
}

// The glyph in colour on black at (x, y) of the arena; nothing off the grid.
inline void PutArenaGlyph(int x, int y, uint8_t glyph, int colour) {
    if (!OnGrid(x, y)) return;
    SetTextBackground(0);
    SetTextColor(colour);
    if (CellAt(x, y) == ScreenCell{glyph, Console.textAttr}) return;
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
}

// The cell as the arena has it: its wall glyph in its attribute, or a blank.
inline void DrawArenaCellAt(int x, int y) {
    if (!OnGrid(x, y)) return;
    const ArenaCell& cell = Match.arena[x][y];
    SetTextColor((cell.attr & 15) | ((cell.attr & 0x80) ? 16 : 0));
    SetTextBackground((cell.attr >> 4) & 7);
    if (CellAt(x, y) != ScreenCell{cell.glyph, Console.textAttr}) {
        GotoXY(x, y);
        Write(static_cast<char>(cell.glyph));
    }
    SetTextBackground(0);
}

// A cell left free again: the trap lying there, or a blank.
inline void RepairFreeCell(int x, int y) {
    if (!OnGrid(x, y)) return;
    if (Match.content[x][y] == CONTENT_TRAP)
        PutArenaGlyph(x, y, GLYPH_SUN, TRAP_COLOUR);
    else
        PutArenaGlyph(x, y, ' ', COLOUR_LIGHT_GREY);
}
