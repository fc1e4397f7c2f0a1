/*
 * Turns the table's per-player placeholders into a real glyph or colour for player p; his dark
 * colour sits two places after his own in WORM_COLOUR.
 */
#include "arsenal/kinds.h"

#include "console/console.h"

uint8_t KindIconGlyph(int kind, int p) {
    const uint8_t icon = ARSENAL_TABLE[kind].icon;
    if (kind == KIND_SMASHER)
        return p == 1 ? kinds_detail::GLYPH_POINTER_RIGHT : kinds_detail::GLYPH_POINTER_LEFT;
    return icon;
}

uint8_t KindIconColour(int kind, int p) {
    const uint8_t colour = ARSENAL_TABLE[kind].iconColour;
    if (colour == ICON_PLAYER_COLOUR) return WORM_COLOUR[p];
    if (colour == ICON_PLAYER_DARK) return WORM_COLOUR[p + 2];
    return colour;
}
